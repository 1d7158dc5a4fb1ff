/*
 * Reads and writes the staff documents of three registers, their index entries and attached files,
 * and the logs of who has read and signed them. A docs::Kind is turned by registerOf into table
 * names, a flags column and audit phrases, and the queries are built from these. Document text
 * goes through rtf::toLines on the way out and rtf::fromLines on the way in, while the raw text is
 * kept beside it for saving. Writes run inside db::inSave, and where an audit row is written here
 * it belongs to the same save as the change. The readlog half later finds audit rows by the
 * register's opening phrases, so those phrases must match what was logged.
 */
#include "staff/Docs.h"

#include <QtCore/QDir>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "staff/Rtf.h"

namespace staff::docs {

namespace {

// The branches that a document marked "Admin" is open to in visible(); kFuneral does the same for
// "Funeral". The comparison is exact, so the spelling must match the user's branch.
const QStringList kAdmin = {QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Pennard"), QStringLiteral("Finance")};
const QStringList kFuneral = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                              QStringLiteral("Fenmar")};

// Fills on the right up to three characters so that visible() can read positions 0 to 2 without
// running off the end. "1" becomes "100" and an empty string "000"; a longer string is left as it
// is.
QString padded(QString flags) {
    while (flags.size() < 3) flags += QLatin1Char('0');
    return flags;
}

// A placeholder cannot stand for a table name, so the name is spliced into the SQL text. It comes
// from the fixed registers below and not from input.
QString table(Kind k) { return QString::fromLatin1(registerOf(k).table); }

}  // namespace

// The registers are function statics, so the returned reference stays valid while the program
// runs. Training has null for its flags column and its saved phrase, so code that uses either must
// allow for that: auditRows skips a null phrase, and listEntry needs one of the other two kinds.
const Register& registerOf(Kind k) {
    static const Register ops{"ops", "opsread", "opsec", "OP Opened", "OP viewed : ", "OP Edit Started : ", "OP Updates Saved : ",
                              "OP created : ", "OP deleted : ", "OP Closed : "};
    static const Register instruct{"instruct", "insread", "insec", "Instruct Opened", "instruct viewed : ", "instruct Edit Started : ",
                                   "instruct Updates Saved : ", "instruct created : ", "instruct deleted : ", "Instruct Closed : "};
    static const Register training{"trainme", "trainread", nullptr, "Training Opened", "Training viewed : ", "Training Edit Started : ",
                                   nullptr, "Training created : ", "Training deleted : ", "Training Closed : "};
    // Training leaves the switch and is returned at the end, which gives every path a result.
    switch (k) {
    case Kind::Procedures: return ops;
    case Kind::Instructions: return instruct;
    case Kind::Training: break;
    }
    return training;
}

// Grants are tried in turn and one is enough: a branch choice, then a shared security position,
// then seesAll. Reader flags "01" and document flags "110" are compared as "010" and "110"; both
// have '1' in the second position, so the document shows. Flags "1" against "011" share none.
bool visible(const Listed& d, const Reader& r) {
    const QString flags = padded(r.flags), secure = padded(d.secure);
    for (const QString& choice : {d.branch, d.branch1, d.branch2}) {
        if (choice == QLatin1String("All")) return true;
        if (choice == QLatin1String("Admin") && kAdmin.contains(r.branch)) return true;
        if (choice == QLatin1String("Funeral") && kFuneral.contains(r.branch)) return true;
        // Unused choices are empty, and without the emptiness test they would match a reader whose
        // own branch is empty.
        if (!choice.isEmpty() && choice == r.branch) return true;
    }
    for (int i = 0; i < 3; ++i)
        if (flags.at(i) == QLatin1Char('1') && secure.at(i) == QLatin1Char('1')) return true;
    return r.seesAll;
}

// Takes the first character, and the second too unless it is a space or a dot. "6 Cooling" and
// "6.1 Cooling" both give "6", and "10 Branch Level Quotations" gives "10". Numbers stop at two
// characters, so a "123" entry would give "12".
QString entryNumber(const QString& entry) {
    if (entry.isEmpty()) return {};
    QString n = entry.left(1);
    if (entry.size() > 1 && entry.at(1) != QLatin1Char(' ') && entry.at(1) != QLatin1Char('.')) n += entry.at(1);
    return n;
}

// Lists the documents under one index entry that this user may see. SQL narrows by number and
// fetches the user's flags with each row; visible() then decides in code. If several users share
// the name, the flags come from the one with the lowest tranid.
QStringList listEntry(db::Connection& c, Kind k, const QString& entry, const Session& s) {
    const Register& reg = registerOf(k);
    const QString sql = QStringLiteral("select opname, secure, branch, branch1, branch2, "
                                       "(select %1 from users where Name = ? order by tranid limit 1) as flags "
                                       "from %2 where opname like ? order by opname")
                            .arg(QLatin1String(reg.userFlags), table(k));
    QStringList out;
    // The dot after the number keeps neighbours apart: entry "6 Cooling" searches for "6.%", which
    // finds "6.1 Cooling" but neither "16.1" nor "60.1". The escape makes a % or _ in the entry
    // match only itself.
    for (const db::Row& r : c.query(sql, {s.UserName, db::likeEscape(entryNumber(entry)) + QStringLiteral(".%")})) {
        const Listed d{r.str(u"opname"), r.str(u"secure"), r.str(u"branch"), r.str(u"branch1"), r.str(u"branch2")};
        // allow::right answers with a string, and an empty one is taken to mean that the right is
        // held.
        if (visible(d, {s.UserBranch, r.str(u"flags"), allow::right(s, rights::SeesAll).isEmpty()})) out << d.name;
    }
    return out;
}

// Fills the grid block with the training manuals for one branch. The branch is first mapped to a
// group: "Workshop" gives "Admin", while a branch outside the three named, such as "Castry", gives
// "Funeral". A manual qualifies when one of its three branch columns holds "All", the group or the
// branch itself.
ui::GridBlock manuals(db::Connection& c, const QString& branch, ui::GridBlock into) {
    const QString group = QStringList{QStringLiteral("Finance"), QStringLiteral("Head Office"), QStringLiteral("Workshop")}.contains(branch)
                              ? QStringLiteral("Admin")
                              : QStringLiteral("Funeral");
    ui::ListRows rows(std::move(into), {ui::text(QStringLiteral("opname")), ui::text(QStringLiteral("opdesc"))});
    // The nine values are the same three repeated, once for each branch column, and must stay in
    // step with the placeholders. The test on opname drops null names as well as empty ones, since
    // a comparison with null is not true in SQL.
    c.stream(QStringLiteral("select opname, opdesc from trainme where opname <> '' and "
                            "(branch in (?, ?, ?) or branch1 in (?, ?, ?) or branch2 in (?, ?, ?)) order by opname"),
             {QStringLiteral("All"), group, branch, QStringLiteral("All"), group, branch, QStringLiteral("All"), group, branch},
             [&](const db::Columns& cols) { rows.columns(cols); }, [&](const db::Row& r) { rows.add(r); });
    return rows.take();
}

// Names may repeat, and the lowest tranid wins, the same rule storeManual follows. The result
// carries the text twice, as lines for reading and raw for comparing on save.
std::optional<Document> byName(db::Connection& c, Kind k, const QString& name) {
    const db::Result r = c.query(QStringLiteral("select tranid, opname, opdesc, optext from %1 where opname = ? order by tranid limit 1").arg(table(k)),
                                 {name});
    if (r.empty()) return std::nullopt;
    const db::Row& d = r.first();
    return Document{d.toInt(u"tranid"), d.str(u"opname"), d.str(u"opdesc"), rtf::toLines(d.str(u"optext")), d.str(u"optext")};
}

// Strips the style marker from the front of a line. A marker takes four characters, the last being
// a separator that is dropped unread: "/.b Heading" gives "Heading". A second marker may follow
// the bold one, so "/.b /.u Total" gives "Total" underlined.
std::optional<Styled> markup(const QString& line) {
    if (line.startsWith(QLatin1String("/.b")) && line.size() >= 4) {
        Styled s{line.mid(4), true, false};
        if (s.text.startsWith(QLatin1String("/.")) && s.text.size() >= 4) {
            s.underline = s.text.at(2) == QLatin1Char('u');
            s.text = s.text.mid(4);
        }
        return s;
    }
    // A line that opens with "/." and a third character other than b gives no value, so "/.u
    // Total" alone is not returned as text. A bare "/.b" is too short for the bold branch and
    // comes back as ordinary text.
    if (line.size() >= 3 && line.startsWith(QLatin1String("/.")) && line.at(2) != QLatin1Char('b')) return std::nullopt;
    return Styled{line};
}

// Reads the whole register and matches in code, so the search is case-sensitive whatever the
// database collation. A document is reported once, at the first place that matches: name, then
// description, then text. An empty search string is contained in every name and so returns all
// documents.
std::vector<Found> search(db::Connection& c, Kind k, const QString& text) {
    std::vector<Found> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, opname, opdesc, optext from %1 order by tranid").arg(table(k)))) {
        QString where;
        if (r.str(u"opname").contains(text)) where = QStringLiteral("In Name");
        else if (r.str(u"opdesc").contains(text)) where = QStringLiteral("In Desc");
        else {
            // The text is searched as lines, not as stored, so formatting codes do not produce
            // hits, and a phrase split over two lines is not found.
            for (const QString& l : rtf::toLines(r.str(u"optext")))
                if (l.contains(text)) {
                    where = QStringLiteral("In Text");
                    break;
                }
        }
        if (!where.isEmpty()) out.push_back({r.toInt(u"tranid"), r.str(u"opname"), where});
    }
    return out;
}

// An empty string means the document may be created; otherwise the first rule broken is returned
// as the message.
QString createRefusal(Kind k, const NewDocument& d) {
    // This check must stay first, since reading the first character below needs a name that is not
    // empty.
    if (d.name.size() < 6) return QStringLiteral("The name needs six characters or more.");
    if (k != Kind::Training && !d.name.at(0).isDigit())
        return QStringLiteral("The name must begin with the number of its index entry (a digit), as 6.1 Cooling.");
    if (d.description.size() < 6) return QStringLiteral("The description needs six characters or more.");
    if (d.branch.isEmpty()) return QStringLiteral("Pick who may see it under Security (the first choice).");
    return {};
}

// Adds the document without text, which arrives later through update(). With a session, two audit
// rows are written, one ending in the description and one in the name; a null session writes none.
void create(db::Connection& c, Kind k, const NewDocument& d, const Session* s, const QString& created) {
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into %1 (opname, opdesc, branch, branch1, branch2) values (?, ?, ?, ?, ?)").arg(table(k)),
               {d.name, d.description, d.branch, d.branch1, d.branch2});
        if (s) audit::writeAll(c, *s, {created + d.description, created + d.name});
    });
}

namespace {
// One key serves the remembered values, the new values, the row description and the conflict
// lookup. It is also the column name, so these must agree.
const QString kText = QStringLiteral("optext");
}  // namespace

// Uses the raw column text and not the lines turned back by rtf::fromLines, which might differ in
// spelling from what the row holds.
edits::Values storedText(const Document& d) { return {{kText, d.stored}}; }
edits::Values textOf(const QStringList& lines) { return {{kText, rtf::fromLines(lines)}}; }

// Saves the text of one document against the memory of what the editor was filled from. The caller
// has to act on the returned kind, because a Changed result carries a conflict in place of a plain
// save.
edits::Saved update(db::Connection& c, const Session& s, Kind k, qlonglong tranid, const QStringList& lines, const edits::Memory& m,
                    const QString& audited) {
    const edits::Row row{table(k), QStringLiteral("tranid"), {{kText, QStringLiteral("The text")}}};
    edits::Saved out = db::inSave(c, [&] {
        edits::Saved r = edits::write(c, row, tranid, textOf(lines), m);
        // An empty written list means no field was stored, so a save that changed nothing leaves
        // no audit row.
        if (!r.written.isEmpty()) audit::write(c, s, audited);
        return r;
    });
    // The operator reads the text as lines, not as stored.
    if (out.kind == edits::Saved::Changed) {
        const QStringList now = rtf::toLines(out.conflict.now.value(kText));
        // Lines are joined with " / " and cut to 200 characters so that the message stays short.
        // Stored lines "Wear gloves" and "Log the time" read as: the text is now "Wear gloves /
        // Log the time".
        out.conflict.said = {QStringLiteral("the text is now \"%1\"").arg(now.join(QStringLiteral(" / ")).left(200))};
    }
    return out;
}

// Returns false when no row had this tranid, for instance because someone else deleted it first.
// In that case no audit row is written, even with a session.
bool erase(db::Connection& c, Kind k, qlonglong tranid, const Session* s, const QString& audited) {
    return db::inSave(c, [&] {
        const bool gone = c.exec(QStringLiteral("delete from %1 where tranid = ?").arg(table(k)), {tranid}) > 0;
        if (s && gone) audit::write(c, *s, audited);
        return gone;
    });
}

QStringList names(db::Connection& c, Kind k) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select opname from %1 order by opname").arg(table(k)))) out << r.str(u"opname");
    return out;
}

// The order is that of text and not of numbers, so an entry "10 ..." comes before "6 ...". Group
// 39 marks the procedure index in generics, and the queries below rely on the same number.
QStringList procedureIndex(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select GenericDescriptionENG as t from generics where GenGroupID = 39 order by GenericDescriptionENG")))
        out << r.str(u"t");
    return out;
}

// This index is fixed in code, unlike that of the procedures. The leading number is what ties
// documents to an entry: listEntry turns "12 Leave Accrual (Amend to 3.6)" into a search for
// "12.%". Renumbering a line would therefore cut it off from its documents.
const QStringList& instructionIndex() {
    static const QStringList list = {
        QStringLiteral("6 Cooling Facilities (Dials)"),
        QStringLiteral("7 Completion of Documents for Submission:  Corrections"),
        QStringLiteral("8 Confirmation to Insurance Co. relating to Cadavers"),
        QStringLiteral("9 Company Banking"),
        QStringLiteral("10 Branch Level Quotations"),
        QStringLiteral("11 Funeral Checklists"),
        QStringLiteral("12 Leave Accrual (Amend to 3.6)"),
        QStringLiteral("13 Marrent NFDA Membership Cards"),
        QStringLiteral("14 Change in Co. vehicle travelling Speeds"),
        QStringLiteral("15 Preventative Maint & Cleanliness Insp (Vehicles)"),
        QStringLiteral("16 Travelling Speed on Gravel Roads & Tyre Deteriations"),
        QStringLiteral("17 NFDA Removal Fees for Members & Non Members"),
        QStringLiteral("18 Submission / Approval / Receivement of F/C/L"),
        QStringLiteral("19 Loading of F/C/L s on Intranet System"),
        QStringLiteral("20 Vehicle Inspections (Push Dents)"),
    };
    return list;
}

// The group comes from the caller; an entry shows in the procedure index only if that is 39.
void addIndexEntry(db::Connection& c, int group, const QString& text) {
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (?, 1, ?)"), {group, text});
    });
}

// Same rows and order as procedureIndex, but with the tranid, so that a rename can aim at one row
// even when two entries read alike.
std::vector<IndexEntry> procedureIndexEntries(db::Connection& c) {
    std::vector<IndexEntry> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, GenericDescriptionENG as t from generics where GenGroupID = 39 "
                                                   "order by GenericDescriptionENG")))
        out.push_back({r.toInt(u"tranid"), r.str(u"t")});
    return out;
}

// Builds both the remembered and the new value, so the two sides use the same column key.
edits::Values indexValues(const QString& text) { return {{QStringLiteral("GenericDescriptionENG"), text}}; }

// Renames the entry only and leaves document names alone. Since documents hang on the number,
// changing "6 Cooling" to "16 Cooling" makes the entry list the "16." documents from then on.
edits::Saved renameIndexEntry(db::Connection& c, qlonglong tranid, const QString& to, const edits::Memory& m) {
    // The extra condition confines the edit to the procedure index, as generics also holds rows of
    // other groups.
    static const edits::Row row{QStringLiteral("generics"), QStringLiteral("tranid"),
                                {{QStringLiteral("GenericDescriptionENG"), QStringLiteral("The entry")}}, QStringLiteral("and GenGroupID = 39")};
    return db::inSave(c, [&] { return edits::write(c, row, tranid, indexValues(to), m); });
}

// Deletes by text, so entries that read alike go together, and the count returned can be above
// one. Zero means that none matched. Documents under the entry are not touched.
int deleteIndexEntry(db::Connection& c, const QString& text) {
    return int(
        db::inSave(c, [&] { return c.exec(QStringLiteral("delete from generics where GenGroupID = 39 and GenericDescriptionENG = ?"), {text}); }));
}

// No value means either that the procedure has no row or that its image is null; the query treats
// both alike.
std::optional<QByteArray> forms(db::Connection& c, const QString& procedure) {
    const db::Result r = c.query(QStringLiteral("select image1 from opimage where opname = ? and image1 is not null"), {procedure});
    if (r.empty()) return std::nullopt;
    return r.first().bytes(u"image1");
}

// Inserts the first upload and replaces the file on later ones. This depends on a unique key in
// opimage that covers the procedure. A replacement changes image1 alone, so user and imagedate
// stay as the first upload set them.
void storeForms(db::Connection& c, const Session& s, const QString& procedure, const QByteArray& pdf) {
    db::inSave(c, [&] {
        return c.exec(QStringLiteral("insert into opimage (opname, `user`, imagedate, image1) values (?, ?, current_timestamp, ?) "
                                     "on duplicate key update image1 = values(image1)"),
                      {procedure, s.UserName, pdf});
    });
}

// Returns whether the manual exists, not whether bytes changed. MySQL can count no affected rows
// when the same file is stored again, so a zero count is followed by a lookup of the name before
// false is returned.
bool storeManual(db::Connection& c, const QString& name, const QByteArray& pdf) {
    return db::inSave(c,
                      [&] {
                          // Has to be constructed before the update and stay in scope while it
                          // runs.
                          const db::NotAnEditor file(db::noteditor::Attached);
                          // MySQL refuses to update a table that a subquery reads directly, so the
                          // select is wrapped in the derived table t. Among equal names the lowest
                          // tranid gets the file.
                          return c.exec(QStringLiteral("update trainme set imag1 = ? where tranid = (select t.tranid from "
                                                       "(select tranid from trainme where opname = ? order by tranid limit 1) t)"),
                                        {pdf, name});
                      }) > 0 ||
           !c.query(QStringLiteral("select tranid from trainme where opname = ? limit 1"), {name}).empty();
}

// No value means the row is gone. A row whose imag1 is null still returns a value, unlike forms(),
// so the caller must check the bytes too.
std::optional<QByteArray> manual(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select imag1 from trainme where tranid = ?"), {tranid});
    if (r.empty()) return std::nullopt;
    return r.first().bytes(u"imag1");
}

}  // namespace staff::docs

namespace staff::readlog {

using docs::Kind;
using docs::registerOf;

// kActive is a fixed condition placed in the SQL text, not a bound value.
void employees(db::Connection& c, ui::StringGrid& g, int minRows) {
    g.fill(c, QStringLiteral("select Name, Branch from users where %1 order by Name").arg(QLatin1String(kActive)), {},
           {ui::text(QStringLiteral("Name")), ui::text(QStringLiteral("Branch"))}, minRows);
}

// One employee's log in order of tranid. Rows are matched on the name alone, so employees who
// share a name share a list.
std::vector<Entry> entries(db::Connection& c, Kind k, const QString& employee) {
    std::vector<Entry> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, `date`, description, signdate from %1 where name = ? order by tranid")
                                        .arg(QLatin1String(registerOf(k).log)),
                                    {employee}))
        out.push_back({r.toInt(u"tranid"), r.dateTime(u"date"), r.str(u"description"), r.date(u"signdate")});
    return out;
}

// A new row starts unsigned, which takes two columns: hsign 'N' and the kUnsigned date. setSigned
// writes the same pair when a signature is withdrawn. Assigning a document twice adds two rows.
void assign(db::Connection& c, Kind k, const QString& employee, const QString& document) {
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into %1 (name, `date`, description, hsign, signdate) values (?, current_timestamp, ?, 'N', ?)")
                   .arg(QLatin1String(registerOf(k).log)),
               {employee, document, kUnsigned});
    });
}

namespace {
// Signs or unsigns one row with the audit row naming who signed what, in one
// save; false when the row is gone (nothing written).
bool setSigned(db::Connection& c, const Session& s, Kind k, qlonglong tranid, bool signing, const QDate& today) {
    const QString log = QLatin1String(registerOf(k).log);
    return db::inSave(c, [&] {
        // The lock holds the row until the save ends, so the name and document put in the audit
        // row are those of the row being updated.
        const db::Result r = c.query(QStringLiteral("select name, description from %1 where tranid = ? for update").arg(log), {tranid});
        if (r.empty()) return false;
        const db::NotAnEditor decided(db::noteditor::StatusStep);
        // The flag and the date change together: signing writes 'Y' with today, unsigning writes
        // 'N' with kUnsigned.
        c.exec(QStringLiteral("update %1 set hsign = ?, signdate = ? where tranid = ?").arg(log),
               {signing ? QStringLiteral("Y") : QStringLiteral("N"), signing ? today : kUnsigned, tranid});
        audit::write(c, s, signedText(r.first().str(u"name"), r.first().str(u"description"), signing));
        return true;
    });
}
}  // namespace

// The three values are filled in by one arg call, so a "%2" inside a document name stays as text.
// Signing "6.1 Cooling" for "Clerk" gives "Read and sign : Clerk signed 6.1 Cooling".
QString signedText(const QString& employee, const QString& document, bool signing) {
    return QStringLiteral("Read and sign : %1 %2 %3").arg(employee, signing ? QStringLiteral("signed") : QStringLiteral("unsigned"), document);
}

bool sign(db::Connection& c, const Session& s, Kind k, qlonglong tranid, const QDate& today) { return setSigned(c, s, k, tranid, true, today); }

// Passes an empty date because setSigned does not read it when unsigning.
bool unsign(db::Connection& c, const Session& s, Kind k, qlonglong tranid) { return setSigned(c, s, k, tranid, false, {}); }

// Finds a register's audit rows by how their descriptions begin, there being no register column in
// the query. Parameters must be added in the order of the placeholders: the two dates, the
// phrases, then the user.
std::vector<AuditLine> auditRows(db::Connection& c, Kind k, const QDate& from, const QDate& to, const QString& user) {
    const docs::Register& reg = registerOf(k);
    const Span span = days(from, to);
    db::Params p{span.from, span.to};
    QStringList likes;
    for (const char* t : {reg.opened, reg.viewed, reg.editStarted, reg.updated, reg.created, reg.deleted, reg.closed}) {
        // Training has no saved phrase, so it yields six conditions where the other registers
        // yield seven.
        if (!t) continue;
        likes << QStringLiteral("Description like ?");
        p << db::likeEscape(QString::fromLatin1(t)) + QLatin1Char('%');
    }
    // The end of the span is exclusive, so a row stamped exactly at span.to is left out. MySQL
    // rejects the query if the index accesslog_date does not exist, so renaming that index means
    // changing this text.
    QString sql = QStringLiteral("select `Date`, `User`, Description from accesslog force index (accesslog_date) "
                                 "where `Date` >= ? and `Date` < ? and (%1)")
                      .arg(likes.join(QStringLiteral(" or ")));
    // Both an empty user and "All" mean no filter.
    if (!user.isEmpty() && user != QLatin1String("All")) {
        sql += QStringLiteral(" and `User` = ?");
        p << user;
    }
    // The tranid settles the order of rows that carry the same time.
    sql += QStringLiteral(" order by `Date`, tranid");
    std::vector<AuditLine> out;
    for (const db::Row& r : c.query(sql, p)) out.push_back({r.dateTime(u"Date"), r.str(u"User"), r.str(u"Description")});
    return out;
}

// Writes a heading and one line per row, in the order user, date, description, which is not the
// field order of AuditLine. The time goes into the name without leading zeros, so 09:05:07 gives
// "op_rep9_5_7". No date is included, so the same second on another day gives the same base name.
QString writeAuditFile(const std::vector<AuditLine>& rows, const QTime& now) {
    QStringList lines{QStringLiteral("User, Date, Description")};
    for (const AuditLine& a : rows) lines << files::csvLine({a.user, shortDateTime(a.date), a.description});
    return files::writeReport(QStringLiteral("op_rep%1_%2_%3").arg(now.hour()).arg(now.minute()).arg(now.second()), QStringLiteral(".csv"), lines);
}

}  // namespace staff::readlog
