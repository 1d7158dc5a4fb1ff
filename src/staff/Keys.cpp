/*
 * Keeps the register of company keys: the catalogue in generics (group 40), the issues to holders
 * in pkeys and the daily checks in pkeyinf. A key is catalogued first, then give copies its
 * number, description and branch into an issue, and receive stamps that same issue with who took
 * it back and when, so the history stays in pkeys. An issue is open while isopen is 1, a column
 * these statements test but do not set themselves. Issues read back from the table feed the two
 * signing documents, whose lines are laid out on numbered pages, while the CSV reports stream
 * their rows straight into a file.
 */
#include "staff/Keys.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace staff::keys {

namespace {

// The most key cells a person's row and the most holder cells a key's row get in the overview
// grids, not counting the cells that name the row.
constexpr int kPeopleKeys = 10, kKeyHolders = 8;
constexpr int kPageLines = 55;

// Reads the columns by name, so the row must come from a query that selects kIssueColumns.
Issue issueOf(const db::Row& r) {
    Issue i;
    i.tranid = r.toInt(u"tranid");
    i.user = r.str(u"user");
    i.userrec = r.str(u"userrec");
    i.keyrec = r.str(u"keyrec");
    i.keydesc = r.str(u"keydesc");
    i.keybranch = r.str(u"keybranch");
    i.userback = r.str(u"userback");
    i.daterec = r.dateTime(u"daterec");
    i.dateback = r.dateTime(u"dateback");
    return i;
}

// The select list behind issueOf. issuesOf, give and dayOf splice it in through %1, so a new field
// of Issue has to be added both here and in issueOf.
const QString kIssueColumns = QStringLiteral("tranid, `user`, userrec, keyrec, keydesc, keybranch, userback, daterec, dateback");

// Lines put one after another on pages of 55 lines: a line that would lie
// beyond the last begins a new page at line 1.
class Pages {
public:
    // Sets an absolute line and skips the page check, which suits the fixed head of a document.
    // The next() calls that follow count on from this line.
    void at(int n, int size, const QString& text) {
        n_ = n;
        put(size, text);
    }
    void next(int gap, int size, const QString& text) {
        n_ += gap;
        if (paging_ && n_ > kPageLines) {
            pages_.emplace_back();
            n_ = 1;
        }
        put(size, text);
    }
    // Until this is called next() does not break pages; the documents call it once their fixed
    // head is written.
    void startPaging() { paging_ = true; }
    int line() const { return n_; }
    // Has to be the last call: the pages are moved out, and put() would then find no last page to
    // write to.
    std::vector<PrintPage> done() { return std::move(pages_); }

private:
    void put(int size, const QString& text) { pages_.back().push_back({n_, size, text}); }
    // Begins with one empty page, because put() writes to the last page without checking that
    // there is one.
    std::vector<PrintPage> pages_{1};
    int n_ = 0;
    bool paging_ = false;
};

void heading(Pages& p, const Session& s) {
    p.at(1, 15, s.RecTline1);
    p.at(3, 15, s.RecTLine2);
    p.at(5, 15, s.RecTLine3);
    p.at(7, 10, QStringLiteral("Key Control"));
}

// The procedure the holder signs for, line by line; the installation's name
// goes where it stands.
QStringList procedureText(const QString& inst) {
    // Each list item becomes one line of the printed document, so the breaks are set by hand here.
    // Paging counts items and not their width: a long installation name widens the three lines it
    // stands in without adding a line.
    return {
        inst + QStringLiteral(" - Operational procedures and "),
        QStringLiteral("requirements relating to keys/locks/"), QStringLiteral("alarm codes (systems) and remote devises."),
        QStringLiteral("By signing and acceptance of allocated "), QStringLiteral("operational keys/safe and alarm codes"),
        QStringLiteral("or remote devises, the recipient hereby"), QStringLiteral(" acknowledges receipt of the operational"),
        QStringLiteral(" procedures/ requirements to the foresaid "), QStringLiteral("and undertakes to abide with such procedures,"),
        QStringLiteral("including personal liability for "), QStringLiteral("violation and/or non compliance with "),
        QStringLiteral("regards to the following procedures:"),
        QStringLiteral("1. Any and all intended issuing and/or "), QStringLiteral("change and/or withdrawal and/or acceptance"),
        QStringLiteral(" of keys/safe codes/alarm codes and remote "), QStringLiteral("devises requires approval and signing off "),
        QStringLiteral("by Senior Management."), QStringLiteral("No employee is permitted to be in possession "),
        QStringLiteral("of company key/s and or safe/alarm codes  "), QStringLiteral("and/or remote devises, without official "),
        QStringLiteral("approval and allocation."),
        QStringLiteral("2. Operational allocated keys and remote  "), QStringLiteral("devises are to be kept safe at all times "),
        QStringLiteral("for security purposes and/or prevention "), QStringLiteral("of loss/damage and/or unauthorized usage "),
        QStringLiteral("and is not permitted to be left lying "), QStringLiteral("around or handed over/out to any other "),
        QStringLiteral("person."),
        QStringLiteral("3. Only utilize safe and alarm codes in "), QStringLiteral("strict privacy. Never disclose personal "),
        QStringLiteral("user codes and immediately report and "), QStringLiteral("register a IR in the event of knowledge or"),
        QStringLiteral("suspicion of such a security breach."),
        QStringLiteral("4. Any loss and/or damage and/or breakage "), QStringLiteral("and/or malfunction of key/s or remote devises"),
        QStringLiteral("or alarm control panels(including passive "), QStringLiteral("eyes/beams and cables), requires immediate"),
        QStringLiteral("IR registration and report submission."),
        QStringLiteral("5. Immediately report any troubleshooting "), QStringLiteral("with locks and/or doors and/or key/s, "),
        QStringLiteral("including signs of wear and tear thru "), QStringLiteral("excessive usage, via IR registration and "),
        QStringLiteral("report submission."),
        QStringLiteral("6.Any unauthorized possession/usage and/or "), QStringLiteral("loss and/or damage and/or breakage and/or "),
        QStringLiteral("malfunction of doors and/or locks and/or "), QStringLiteral("key/s and/or safes and/or alarm systems"),
        QStringLiteral("(including all connected devises and cabling)"), QStringLiteral(", not reported and found via inspections, is "),
        QStringLiteral("subject to departmental investigation and "), QStringLiteral("might lead to dismissal due to violation of "),
        QStringLiteral("safety protocol."),
        QStringLiteral("7. For safety and security purposes all "), QStringLiteral("allocated keys are specially marked by the "),
        QStringLiteral("company and only such special marked keys are "), QStringLiteral("permitted to be in possession and utilized by "),
        QStringLiteral("recipients of company keys."),
        QStringLiteral("8. All key and/or alarm and safe codes and/or "), QStringLiteral("remote devises are allocated to recipients via"),
        QStringLiteral("control of the ") + inst + QStringLiteral(" intranet system, therefore:"),
        QStringLiteral("a) No employee is permitted to be in possession"), QStringLiteral("of a non officially allocated items or codes. "),
        QStringLiteral("b) Keys and/or codes and/or remote devises "), QStringLiteral("must be availed, on request, for inspection by"),
        QStringLiteral("authorized company officials. c) Are subject"), QStringLiteral("to be returned to the company by means of being"),
        QStringLiteral("booked back via the ") + inst + QStringLiteral(" intranet system and  "),
        QStringLiteral("required signatories. Special note: Upon"), QStringLiteral("termination of employment, allocated keys/"),
        QStringLiteral("remote devises/codes are not permitted to be"), QStringLiteral("handed over too or left for fellow employees"),
        QStringLiteral("to find, as this act is a violation of"), QStringLiteral("required safety and security protocol. The"),
        QStringLiteral("return is subject to :a) Handing over to a "), QStringLiteral("authorized Head Office supervisor on request "),
        QStringLiteral("or b) At least 72 hours prior to the "), QStringLiteral("commencement of the employees last official "),
        QStringLiteral("shift."),
        QStringLiteral("9. The recipient is hereby informed and agrees "), QStringLiteral("that any act in contravention of this procedure "),
        QStringLiteral("and requirements or the negligent damage/loss "), QStringLiteral("or breakage of the mentioned items will be paid"),
        QStringLiteral("by the recipient and the recipient hereby "), QStringLiteral("agrees too and authorizes the company to deduct"),
        QStringLiteral("the replacement costs of the items, including "), QStringLiteral("directly linked service provider costing, from "),
        QStringLiteral("the recipients remuneration or any monies due "), QStringLiteral("to the recipient from the employer."),
        QStringLiteral("10. The recipient is hereby informed and agrees"), QStringLiteral("that the company may take, within reason, any "),
        QStringLiteral("action that is required at the time in order"), QStringLiteral("to safeguard and restore security that is "),
        QStringLiteral("affected on/in company premises, due to "), QStringLiteral("negligent loss and/or breakage and/or damage"),
        QStringLiteral("and/or violation of the operational procedures"), QStringLiteral("/requirements."),
        QStringLiteral("11. The recipient is hereby informed that the"), QStringLiteral("current cost of replacement, including direct "),
        QStringLiteral("related costs of service providers, as per the "), QStringLiteral("month of May 2014 is as following and subject "),
        QStringLiteral("to price increase by service providers: 2 "), QStringLiteral("lever key - R20, 3 lever key - R30, 2 lever "),
        QStringLiteral("lockset - R120, 3 lever lockset - R230, "), QStringLiteral("stainless steel circle padlock - R280,30 mm "),
        QStringLiteral("padlock - R70, 40 mm padlock - R90, 50 mm "), QStringLiteral("padlock - R180,padlock key - R20, 1 button "),
        QStringLiteral("remote devise - R150, 4 button remote devise "), QStringLiteral("- R250, locksmith call out - R450, locksmith "),
        QStringLiteral("a/hrs call out - R900, locksmith travel p/km,"), QStringLiteral("- R16 locksmith hr. rate - R450, alarm  "),
        QStringLiteral("technician call out - R600, alarm technician"), QStringLiteral("travel p/km - R16, alarm technician hr. rate -"),
        QStringLiteral(" R600, security guarding service - R650 per 8 "), QStringLiteral("hr. shift."),
        QStringLiteral("12. Any act or violation of the abovementioned"), QStringLiteral(" procedure will be seen as a risk and violation "),
        QStringLiteral("of  company safety protocol."),
    };
}

}  // namespace

// Fetches both lists in one batch and folds the joined rows into grid rows. The left joins keep
// users without an open key and keys without a holder, as one row with a null in the joined
// column. The order by clauses matter: the folding compares a row's tranid with the one before it,
// so the rows of one user or key must lie next to each other.
void overview(db::Connection& c, bool mainTenant, ui::GridBlock& people, ui::GridBlock& keys) {
    const std::vector<db::Result> r = c.queryBatch(
        {QStringLiteral("select u.tranid, u.Name, u.Branch, p.keyrec, p.keydesc from users u "
                        "left join pkeys p on p.`user` = u.Name and p.isopen = 1 where u.%1 "
                        "order by u.Branch, u.Name, u.tranid, p.tranid")
             .arg(QLatin1String(kActive)),
         QStringLiteral("select g.tranid, g.GenericDescriptionAFR as nr, p.`user` from generics g "
                        "left join pkeys p on p.keyrec = g.GenericDescriptionAFR and p.isopen = 1 where g.GenGroupID = 40 "
                        "order by g.tranid, p.tranid")});
    // A row per user or key, its issues after it in the cells it has.
    qlonglong last = -1;
    // Counts the cells already filled in the current row, the naming cells included, so it can be
    // compared directly with peopleCells or keyCells.
    int cells = 0;
    // The name and branch plus ten keys make 12 cells, fewer when the grid is narrower.
    const int peopleCells = std::min(2 + kPeopleKeys, people.cols());
    for (const db::Row& row : r[0]) {
        // A new tranid closes the row before it and starts the next. A user holding two keys
        // arrives as two rows: the first writes name, branch and one key, the second just adds a
        // key cell.
        if (row.toInt(u"tranid") != last) {
            last = row.toInt(u"tranid");
            people.endRow();
            people << row.str(u"Name") << row.str(u"Branch");
            cells = 2;
        }
        // keyrec is null for a user with no open issue. Keys beyond the last cell are left out, so
        // with 12 cells an eleventh key does not show.
        if (!row.isNull(u"keyrec") && cells < peopleCells) {
            people << row.str(u"keyrec") + QLatin1Char(' ') + row.str(u"keydesc");
            ++cells;
        }
    }
    // The loop closes a row when the next one begins, so the last user's row still has to be
    // closed here.
    people.endRow();
    if (mainTenant)
        for (const QString& spare : {kSpareWorkshop, kSpareSM}) {
            // The spare holders follow the users as rows with just their name, without a branch or
            // keys.
            people << spare;
            people.endRow();
        }
    // The second result counts by the tranid of another table. Without the reset, a first key
    // whose tranid equalled that of the last user would not start a row of its own.
    last = -1;
    // The key number plus eight holders make 9 cells, again limited by the grid's width.
    const int keyCells = std::min(1 + kKeyHolders, keys.cols());
    for (const db::Row& row : r[1]) {
        if (row.toInt(u"tranid") != last) {
            last = row.toInt(u"tranid");
            keys.endRow();
            keys << row.str(u"nr");
            cells = 1;
        }
        if (!row.isNull(u"user") && cells < keyCells) {
            keys << row.str(u"user");
            ++cells;
        }
    }
    keys.endRow();
}

// Looks a key up by its number; when the number is in the catalogue twice, the row with the lowest
// tranid is taken. None when the number is not there, which removeKey uses to tell its two
// refusals apart.
std::optional<CatalogueKey> catalogueKey(db::Connection& c, const QString& nr) {
    const db::Result r = c.query(QStringLiteral("select tranid, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc, origkey from generics "
                                                "where GenGroupID = 40 and GenericDescriptionAFR = ? order by tranid limit 1"),
                                 {nr});
    if (r.empty()) return std::nullopt;
    const db::Row& k = r.first();
    return CatalogueKey{k.toInt(u"tranid"), k.str(u"GenericDescriptionAFR"), k.str(u"GenericDescriptionENG"), k.str(u"BranchDesc"),
                        k.str(u"origkey")};
}

// The numbers come in the order the keys were catalogued, by tranid, and are not sorted as text.
QStringList keyNumbers(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select GenericDescriptionAFR as nr from generics where GenGroupID = 40 order by tranid")))
        out << r.str(u"nr");
    return out;
}

QStringList branchNames(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select branchname from branch order by branchname"))) out << r.str(u"branchname");
    return out;
}

// A key is a row of the shared generics table, marked by group 40: the AFR description holds its
// number and the ENG description its text. k.tranid is not used here.
void addKey(db::Connection& c, const CatalogueKey& k) {
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc, origkey) "
                              "values (40, 0, ?, ?, ?, ?)"),
               {k.nr, k.description, k.branch, k.original});
    });
}

// Uses the same four column names as the row in updateKey; a field added to one has to be added to
// the other.
edits::Values keyValues(const CatalogueKey& k) {
    return {{QStringLiteral("GenericDescriptionAFR"), k.nr},
            {QStringLiteral("GenericDescriptionENG"), k.description},
            {QStringLiteral("BranchDesc"), k.branch},
            {QStringLiteral("origkey"), k.original}};
}

// Writes the four fields through the shared edit plan, with m as the editor's memory of what it
// was filled with. The extra condition on GenGroupID keeps a tranid from another group of generics
// from being changed here. The row description is static, so it is built once, on the first call.
edits::Saved updateKey(db::Connection& c, const CatalogueKey& k, const edits::Memory& m) {
    static const edits::Row row{QStringLiteral("generics"),
                                QStringLiteral("tranid"),
                                {{QStringLiteral("GenericDescriptionAFR"), QStringLiteral("Company Key Nr")},
                                 {QStringLiteral("GenericDescriptionENG"), QStringLiteral("Description")},
                                 {QStringLiteral("BranchDesc"), QStringLiteral("Branch")},
                                 {QStringLiteral("origkey"), QStringLiteral("Original key nr")}},
                                QStringLiteral("and GenGroupID = 40")};
    return db::inSave(c, [&] { return edits::write(c, row, k.tranid, keyValues(k), m); });
}

// The test for an open issue is part of the delete itself, so no separate check has to be kept in
// step with it. When no row was deleted, the lookup afterwards finds the reason: a number still in
// the catalogue is InUse, otherwise it is NotFound.
Removed removeKey(db::Connection& c, const QString& nr) {
    if (db::inSave(c, [&] {
            return c.exec(QStringLiteral("delete from generics where GenGroupID = 40 and GenericDescriptionAFR = ? "
                                         "and not exists (select 1 from pkeys where keyrec = ? and isopen = 1)"),
                          {nr, nr});
        }) > 0)
        return Removed::Done;
    return catalogueKey(c, nr) ? Removed::InUse : Removed::NotFound;
}

// The holder's issues, oldest first: the open ones, or with `all` the returned ones too.
std::vector<Issue> issuesOf(db::Connection& c, const QString& holder, bool all) {
    std::vector<Issue> out;
    const QString sql = QStringLiteral("select %1 from pkeys where `user` = ?%2 order by tranid")
                            .arg(kIssueColumns, all ? QString() : QStringLiteral(" and isopen = 1"));
    for (const db::Row& r : c.query(sql, {holder})) out.push_back(issueOf(r));
    return out;
}

// The parameters come as holder, number but the text names the number first, hence the swapped
// arguments. Passing both to one arg() call fills them in a single pass, so a "%2" inside a key
// number stays as it is.
QString givenText(const QString& holder, const QString& nr) { return QStringLiteral("Key given : %1 to %2").arg(nr, holder); }
QString receivedText(const QString& holder, const QString& nr) { return QStringLiteral("Key received back : %1 from %2").arg(nr, holder); }

// Issues a catalogued key to the holder. `issue` may be null; otherwise it receives the stored
// row, with the date the database gave it. It is filled before the commit, so it counts for the
// caller when the result is Done.
Given give(db::Connection& c, const Session& s, const QString& holder, const QString& nr, Issue* issue) {
    qlonglong id = 0;
    try {
        // The issue and its audit row stand or fall together.
        id = db::inSave(c, [&]() -> qlonglong {
            // Insert and catalogue lookup are one statement: an unknown number selects nothing,
            // inserts nothing and gives 0. Number, description and branch are copied into the
            // issue, so it carries the wording the key had when it was given.
            const quint64 n = c.exec(QStringLiteral("insert into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch) "
                                                    "select ?, current_timestamp, ?, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc "
                                                    "from generics where GenGroupID = 40 and GenericDescriptionAFR = ? order by tranid limit 1"),
                                     {holder, s.UserName, nr});
            if (n == 0) return 0;
            // Taken before audit::write, because the audit row's own insert could replace the
            // connection's last id.
            const qlonglong made = qlonglong(c.lastInsertId());
            audit::write(c, s, givenText(holder, nr));
            // Read before COMMIT: nothing after it can fail the save.
            if (issue) {
                const db::Result r = c.query(QStringLiteral("select %1 from pkeys where tranid = ?").arg(kIssueColumns), {made});
                if (!r.empty()) *issue = issueOf(r.first());
            }
            return made;
        });
    } catch (const db::Error& e) {
        // 1062 is MySQL's duplicate-entry error. The insert throws before audit::write is reached,
        // so a refused issue leaves no audit row; other errors go on to the caller.
        if (e.code() == 1062) return Given::AlreadyHeld;   // the open issue's unique key
        throw;
    }
    // The save returns 0 just when the insert found no catalogue row.
    if (id == 0) return Given::NotInCatalogue;
    return Given::Done;
}

// Closes the holder's open issue of this key and returns how many rows were closed. It gives 0
// when there was none, and then no audit row is written. The isopen test also keeps earlier,
// already returned issues of the same key from being stamped again.
int receive(db::Connection& c, const Session& s, const QString& holder, const QString& nr) {
    return db::inSave(c, [&] {
        // A named local, so that it lasts until the end of the save and covers the update below;
        // an unnamed temporary would be gone before it.
        const db::NotAnEditor stamp(db::noteditor::Stamp);
        const int n = int(c.exec(
            QStringLiteral("update pkeys set dateback = current_timestamp, userback = ? where `user` = ? and keyrec = ? and isopen = 1"),
            {s.UserName, holder, nr}));
        if (n > 0) audit::write(c, s, receivedText(holder, nr));
        return n;
    });
}

// The holder's issues given or returned on one day, split into the two lists the documents are
// printed from. The day runs from span.from up to but not including span.to. A key given at 9:00
// and returned at 17:00 that day is in both lists; one given the day before is in the returned
// list alone.
Day dayOf(db::Connection& c, const QString& holder, const QDate& d) {
    const Span span = day(d);
    Day out;
    for (const db::Row& r : c.query(QStringLiteral("select %1 from pkeys where `user` = ? and "
                                                   "((daterec >= ? and daterec < ?) or (dateback >= ? and dateback < ?)) order by tranid")
                                        .arg(kIssueColumns),
                                    {holder, span.from, span.to, span.from, span.to})) {
        const Issue i = issueOf(r);
        // The query matches on either date, so each date is tested again to decide the list.
        if (i.daterec >= span.from && i.daterec < span.to) out.received.push_back(i);
        // An issue still out has no return date, hence the test for validity before comparing.
        if (i.dateback.isValid() && i.dateback >= span.from && i.dateback < span.to) out.returned.push_back(i);
    }
    return out;
}

std::vector<PrintPage> receivedDocument(const Session& s, const QString& holder, const std::vector<Issue>& issues) {
    Pages p;
    heading(p, s);
    p.at(9, 8, QStringLiteral("Keys Received"));
    p.at(10, 8, QStringLiteral("I, ") + holder + QStringLiteral(" acknowledge receipt of"));
    p.at(11, 8, QStringLiteral("the following keys : "));
    p.startPaging();
    for (const Issue& i : issues) p.next(1, 8, i.keyrec + QLatin1Char(' ') + i.keydesc);
    p.next(1, 8, QString());
    for (const QString& line : procedureText(s.installName)) p.next(1, 8, line);
    // The giver and the date are taken from the first issue and stand for the whole list. An empty
    // list gives a blank issue, so the form can still be built.
    const Issue first = issues.empty() ? Issue{} : issues.front();
    p.next(2, 8, QStringLiteral("________________________"));
    p.next(2, 8, QStringLiteral("  Employee Sign"));
    p.next(2, 8, QStringLiteral("Keys given by : ") + first.userrec);
    p.next(2, 8, QStringLiteral("Date : ") + shortDateTime(first.daterec));
    p.next(2, 8, QStringLiteral("________________________"));
    p.next(1, 8, QStringLiteral(" Please sign"));
    return p.done();
}

// Builds the form for keys handed back. Here the acknowledging person is the user who took the
// keys, read from the first issue's userback, while the holder is the one returning them; with no
// issues that name stays blank.
std::vector<PrintPage> returnedDocument(const Session& s, const QString& holder, const std::vector<Issue>& issues) {
    Pages p;
    heading(p, s);
    const Issue first = issues.empty() ? Issue{} : issues.front();
    p.at(9, 8, QStringLiteral("Keys Returned"));
    p.at(10, 8, QStringLiteral("I, ") + first.userback + QStringLiteral(" acknowledge return of"));
    p.at(11, 8, QStringLiteral("the following keys : "));
    p.at(12, 8, QStringLiteral("Keys Returned form : ") + holder);
    p.startPaging();
    for (const Issue& i : issues) p.next(1, 8, i.keyrec + QLatin1Char(' ') + i.keydesc);
    // b, the line after the last key: the rule at b + 3.
    p.next(4, 8, QStringLiteral("________________________"));
    p.next(1, 8, QStringLiteral("  Employee Sign : ") + holder);
    p.next(2, 8, QStringLiteral("Keys given to : ") + holder);
    p.next(2, 8, QStringLiteral("________________________"));
    p.next(1, 8, QStringLiteral(" Please sign"));
    return p.done();
}

// The choices for a key's state at an inventory, with kGood first. The list is built on the first
// call and shared by reference afterwards.
const QStringList& conditions() {
    static const QStringList list = {kGood,
                                     QStringLiteral("Key is present but not working"),
                                     QStringLiteral("Key is not stamped"),
                                     QStringLiteral("Key is not present"),
                                     QStringLiteral("Key is damaged but working"),
                                     QStringLiteral("Key is damaged and not working"),
                                     QStringLiteral("Key requires attention but still works"),
                                     QStringLiteral("key requires attention and not working")};
    return list;
}

// The keys the holder has open now that have no inventory row dated on day d. A key counts as
// checked when a pkeyinf row of this holder names it in key1. For a past day the keys are still
// those open now, not those held then.
QStringList uncheckedKeys(db::Connection& c, const QString& holder, const QDate& d) {
    const Span span = day(d);
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select p.keyrec from pkeys p where p.`user` = ? and p.isopen = 1 and not exists "
                                                   "(select 1 from pkeyinf i where i.keyhold = p.`user` and i.key1 = p.keyrec "
                                                   "and i.infdate >= ? and i.infdate < ?) order by p.tranid"),
                                    {holder, span.from, span.to}))
        out << r.str(u"keyrec");
    return out;
}

// Stores a holder's checked keys through one call of a stored procedure, with the rows packed into
// a JSON array, and returns how many were stored. No rows means no call and 0.
int saveInventory(db::Connection& c, const Session& s, const QString& holder, const std::vector<Checked>& rows) {
    if (rows.empty()) return 0;
    QJsonArray lines;
    for (const Checked& r : rows) lines.append(QJsonObject{{QStringLiteral("key"), r.key}, {QStringLiteral("cond"), r.condition}, {QStringLiteral("ir"), r.ir}});
    const QString json = QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact));
    // The key is made once, outside the loop, so each attempt sends the same one and a call that
    // did commit can be recognised.
    db::SaveKey key(c);
    const QString made = key.made();
    // Has no end condition: the loop is left by a return or a throw, and otherwise goes round with
    // the next attempt number.
    for (int attempt = 1;; ++attempt) {
        try {
            const db::Result r = c.query(QStringLiteral("call key_inventory(?, ?, ?, ?)"), {made, s.UserName, holder, json});
            // The procedure's own count when it answers with a row, else the number of rows sent.
            return r.empty() ? int(rows.size()) : int(r.first().toInt(u"stored"));
        } catch (const db::Error& e) {
            // The call commits itself: without its answer, its key says whether it stands.
            if (e.isConnectionLost() || e.isNodeCutOff()) {
                // With the connection gone the error does not tell whether the rows were stored.
                // If the key is found committed, the save is reported as done; if not, the error
                // goes on to the caller.
                if (!key.committed(e)) throw;
                return int(rows.size());
            }
            // For other errors the key decides: Stands means the rows are stored, Fails passes the
            // error on, and any other answer tries again.
            const db::SaveKey::Next next = key.after(e, attempt, true);
            if (next == db::SaveKey::Stands) return int(rows.size());
            if (next == db::SaveKey::Fails) throw;
        }
    }
}

namespace {
// Appends the time without leading zeros: 9:05:07 turns "key_people-" into "key_people-9-5-7". The
// date is not part of the name.
QString stamp(const QString& base, const QTime& now) {
    return base + QStringLiteral("%1-%2-%3").arg(now.hour()).arg(now.minute()).arg(now.second());
}
}  // namespace

// The reports are written as their rows arrive, each column found once: a
// large book's keys are not held.
QString peopleReport(db::Connection& c, const QTime& now) {
    // Unlike the overview, this report has no test for active users or open issues, so former
    // users and returned keys are listed too.
    files::ReportLines out(stamp(QStringLiteral("key_people-"), now), QStringLiteral(".csv"));
    out.line(QStringLiteral("Key Nr , Description , Date Rec, Branch , Have Key"));
    qlonglong last = -1;
    // The order must match the list of names below, because the positions are filled in by
    // counting; at[] needs one place for each. daterec is not among them and is read by name.
    enum { Uid, Name, Branch, Pid, Keyrec, Keydesc, Keybranch, Userback };
    int at[8] = {};
    QString line;
    c.stream(QStringLiteral("select u.tranid as uid, u.Name, u.Branch, p.tranid as pid, p.keyrec, p.keydesc, p.daterec, "
                            "p.keybranch, p.userback from users u left join pkeys p on p.`user` = u.Name "
                            "order by u.Branch, u.Name, u.tranid, p.tranid"),
             {},
             [&](const db::Columns& cols) {
                 int k = 0;
                 for (const char16_t* n : {u"uid", u"Name", u"Branch", u"pid", u"keyrec", u"keydesc", u"keybranch", u"userback"})
                     at[k++] = cols.find(n);
             },
             [&](const db::Row& r) {
                 // Each user starts with a separating line and a line of name and branch; the
                 // issues follow. This relies on the query's order, which keeps a user's rows
                 // together.
                 if (const qlonglong uid = r.toInt(at[Uid]); uid != last) {
                     last = uid;
                     out.line(QStringLiteral(" "));
                     // One string serves every line, emptied before each use. The `true` goes with
                     // the first field of a line.
                     line.resize(0);
                     files::csvAppend(line, r.str(at[Name]), true);
                     files::csvAppend(line, r.str(at[Branch]));
                     out.line(line);
                 }
                 // A null pid comes from the left join: the user has had no key, and the name line
                 // is all that is written.
                 if (r.field(at[Pid]).kind == db::Field::Null) return;
                 line.resize(0);
                 files::csvAppend(line, r.str(at[Keyrec]), true);
                 files::csvAppend(line, r.str(at[Keydesc]));
                 files::csvAppend(line, ui::shortDate(r.date(u"daterec")));
                 files::csvAppend(line, r.str(at[Keybranch]));
                 // receive fills userback, so an empty one means that the key is still with the
                 // user.
                 files::csvAppend(line, r.str(at[Userback]).isEmpty() ? u"Y" : u"N");
                 out.line(line);
             });
    // Reached after the last row has been streamed; an error during the stream leaves the function
    // before the commit.
    return out.commit();
}

// Lists the holders of one key, or of the whole catalogue when `key` is the word "All". Returned
// issues are included, marked N in the last column.
QString keysReport(db::Connection& c, const QString& key, const QTime& now) {
    files::ReportLines out(stamp(QStringLiteral("key_keys-"), now), QStringLiteral(".csv"));
    out.line(QStringLiteral("User , Date Rec, Branch , Have Key"));
    const bool all = key == QLatin1String("All");
    // The optional condition brings its own placeholder, so the parameter list passed to stream()
    // must be chosen by the same test: none for "All", one otherwise.
    const QString sql = QStringLiteral("select g.tranid as gid, g.GenericDescriptionAFR as nr, g.GenericDescriptionENG as descr, g.BranchDesc, "
                                       "p.tranid as pid, p.`user`, p.daterec, p.keybranch, p.userback from generics g "
                                       "left join pkeys p on p.keyrec = g.GenericDescriptionAFR where g.GenGroupID = 40%1 "
                                       "order by g.tranid, p.tranid")
                            .arg(all ? QString() : QStringLiteral(" and g.GenericDescriptionAFR = ?"));
    qlonglong last = -1;
    // As in peopleReport, these names and the list of columns below must stay in the same order.
    enum { Gid, Nr, Descr, BranchDesc, Pid, User, Keybranch, Userback };
    int at[8] = {};
    QString line;
    c.stream(
        sql, all ? db::Params{} : db::Params{key},
        [&](const db::Columns& cols) {
            int k = 0;
            for (const char16_t* n : {u"gid", u"nr", u"descr", u"BranchDesc", u"pid", u"user", u"keybranch", u"userback"}) at[k++] = cols.find(n);
        },
        [&](const db::Row& r) {
            // A new catalogue row opens a block with its number, description and branch, before
            // the holders.
            if (const qlonglong gid = r.toInt(at[Gid]); gid != last) {
                last = gid;
                out.line(QStringLiteral(" "));
                line.resize(0);
                files::csvAppend(line, r.str(at[Nr]), true);
                files::csvAppend(line, r.str(at[Descr]));
                files::csvAppend(line, r.str(at[BranchDesc]));
                out.line(line);
            }
            // A key without any issue has its heading line and nothing below it.
            if (r.field(at[Pid]).kind == db::Field::Null) return;
            line.resize(0);
            files::csvAppend(line, r.str(at[User]), true);
            files::csvAppend(line, ui::shortDate(r.date(u"daterec")));
            files::csvAppend(line, r.str(at[Keybranch]));
            files::csvAppend(line, r.str(at[Userback]).isEmpty() ? u"Y" : u"N");
            out.line(line);
        });
    return out.commit();
}

// Sets, for each inventory row of the day, the keys the holder should have had beside those
// recorded.
QString inventoryReport(db::Connection& c, const QDate& d, const QTime& now) {
    const Span span = day(d);
    files::ReportLines out(stamp(QStringLiteral("key_inf-"), now), QStringLiteral(".csv"));
    out.line(QStringLiteral("Key Inventory , ") + db::sqlDate(d));
    // A control character as separator, so that a comma or blank within a key number does not
    // split it.
    const QString sep(QChar(0x1f));
    // What each holder had that day: the keys held at any time of it.
    const QString sql = QStringLiteral("select i.keyhold, i.key1, i.key2, i.key3, i.key4, i.key5, i.key6, i.key7, i.key8, i.key9, i.key10, "
                                       "(select group_concat(p.keyrec order by p.tranid separator '%1') from pkeys p where p.`user` = i.keyhold "
                                       "and p.daterec < ? and (p.dateback is null or p.dateback >= ?)) as held "
                                       "from pkeyinf i where i.infdate >= ? and i.infdate < ? order by i.tranid")
                            .arg(sep);
    // The values follow the order of the question marks: the first two belong to the subselect. A
    // key counts as held if it was received before the day ended and not returned before it began:
    // given on the 3rd and returned on the 5th, it is due on the 3rd, 4th and 5th but not on the
    // 6th.
    c.stream(sql, {span.to, span.from, span.from, span.to}, {}, [&](const db::Row& r) {
        out.line(QStringLiteral(" "));
        out.line(files::csvLine({r.str(u"keyhold")}));
        QStringList must{QStringLiteral("Must have ")};
        const QString held = r.str(u"held");
        // held is empty when the holder had no key that day. Splitting an empty string would add
        // one empty field, hence the test.
        if (!held.isEmpty()) must += held.split(sep);
        out.line(files::csvLine(must));
        // The ten key columns are written whether filled or not, so a row with one key still ends
        // in nine empty fields.
        QStringList now_;
        for (int k = 1; k <= 10; ++k) now_ << r.str(QStringLiteral("key%1").arg(k));
        // The label carries its own comma and stays outside csvLine, which handles just the key
        // fields.
        out.line(QStringLiteral("Now have , ") + files::csvLine(now_));
    });
    return out.commit();
}

}  // namespace staff::keys
