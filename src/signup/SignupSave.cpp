/*
 * Stores sign-up applications and their mandates as rows of branchmember, and reads them back for
 * head office's lists and status changes. One table of capture fields drives the insert, the
 * update and the comparison with what was last written, so the three cover the same columns.
 * writeApplication creates or changes a row and returns its key, which handOver, writeMandate,
 * statusOf and overrideStatus then take. A key of 0 means no row throughout. Once a row is
 * Completed the branch's writes pass it by, and overrideStatus will not move it to another status.
 * Where a lost connection leaves an insert or a mandate in doubt, the database is asked whether it
 * arrived before an error is raised.
 */
#include "signup/SignupSave.h"

#include <QtCore/QCryptographicHash>
#include <functional>
#include <utility>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "signup/SignupRules.h"

namespace signup {

namespace {

using Columns = std::vector<std::pair<QString, db::Value>>;

// The status that closes a row to the branch. The queries compare it through coalesce(Status, ''),
// because a NULL status compared directly would yield NULL and the row would be skipped.
const QString kCompleted = QStringLiteral("Completed");

db::Value dateOrNull(const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); }

// The capture's fields, one table for every writer: applicant, plan,
// dependants, and the details head office takes on. Values as texts, the
// join date as its ISO date (none while not set).
struct CaptureField {
    // The column goes into the SQL as a name, while the text is both what gets compared and,
    // through bound, what gets stored.
    QString column, caption;
    std::function<QString(const Application&)> text;
};

// Built once and shared, in a fixed order of 13 + 36 + 7 + 9 = 65 fields. writeApplication relies
// on these being the leading columns of its list, so a field added here reaches every write
// without further change.
const std::vector<CaptureField>& captureFields() {
    static const std::vector<CaptureField> fields = [] {
        using A = const Application&;
        std::vector<CaptureField> f{
            {QStringLiteral("SurName"), QStringLiteral("Surname"), [](A a) { return a.surname; }},
            {QStringLiteral("FirstName"), QStringLiteral("First names"), [](A a) { return a.names; }},
            {QStringLiteral("IdNo"), QStringLiteral("ID number"), [](A a) { return a.id; }},
            {QStringLiteral("TelHome"), QStringLiteral("Tel home"), [](A a) { return a.telHome; }},
            {QStringLiteral("TelWork"), QStringLiteral("Tel work"), [](A a) { return a.telWork; }},
            {QStringLiteral("TelCell"), QStringLiteral("Cell"), [](A a) { return a.cell; }},
            {QStringLiteral("Address1"), QStringLiteral("Care of"), [](A a) { return a.careOf; }},
            {QStringLiteral("Address2"), QStringLiteral("Box"), [](A a) { return a.box; }},
            {QStringLiteral("Address3"), QStringLiteral("City"), [](A a) { return a.city; }},
            {QStringLiteral("AddressCode"), QStringLiteral("Postal code"), [](A a) { return a.code; }},
            {QStringLiteral("PolTipe"), QStringLiteral("Policy type"), [](A a) { return a.plan; }},
            {QStringLiteral("JoinDate"), QStringLiteral("Join date"), [](A a) { return a.join.isValid() ? a.join.toString(Qt::ISODate) : QString(); }},
            {QStringLiteral("Premium"), QStringLiteral("Premium"), [](A a) { return a.premium; }},
        };
        // The application must have nine dependant slots, as all nine are read whether filled or
        // not. Index 0 gives Depen1Sur. The lambdas capture i by value because they outlive the
        // loop.
        for (size_t i = 0; i < 9; ++i) {
            const QString n = QString::number(i + 1);
            const QString who = QStringLiteral("Dependant %1 ").arg(n);
            f.push_back({QStringLiteral("Depen%1Sur").arg(n), who + QStringLiteral("surname"), [i](A a) { return a.deps[i].surname; }});
            f.push_back({QStringLiteral("Depen%1Name").arg(n), who + QStringLiteral("names"), [i](A a) { return a.deps[i].names; }});
            f.push_back({QStringLiteral("Depen%1Id").arg(n), who + QStringLiteral("ID number"), [i](A a) { return a.deps[i].id; }});
            f.push_back({QStringLiteral("Depen%1Relation").arg(n), who + QStringLiteral("relation"),
                         [i](A a) { return QString::number(a.deps[i].relation); }});
        }
        const std::vector<CaptureField> details{
            {QStringLiteral("title"), QStringLiteral("Title"), [](A a) { return a.title; }},
            {QStringLiteral("paymeth"), QStringLiteral("Payment method"), [](A a) { return a.payMethod; }},
            {QStringLiteral("maingend"), QStringLiteral("Gender"), [](A a) { return a.gender; }},
            {QStringLiteral("married"), QStringLiteral("Marital status"), [](A a) { return a.married; }},
            {QStringLiteral("benname"), QStringLiteral("Beneficiary name"), [](A a) { return a.benName; }},
            {QStringLiteral("benrel"), QStringLiteral("Beneficiary relation"), [](A a) { return a.benRel; }},
            {QStringLiteral("benid"), QStringLiteral("Beneficiary ID number"), [](A a) { return a.benId; }},
        };
        f.insert(f.end(), details.begin(), details.end());
        for (size_t i = 0; i < 9; ++i)
            f.push_back({QStringLiteral("dep%1gend").arg(i + 1), QStringLiteral("Dependant %1 gender").arg(i + 1),
                         [i](A a) { return a.deps[i].gender; }});
        return f;
    }();
    return fields;
}

// Must stay equal to the column name in captureFields: it is how bound recognises the one field
// that is not stored as text.
const QString kJoinDate = QStringLiteral("JoinDate");

// An empty join date becomes an empty value rather than an empty string. Parsing uses the ISO form
// that captureFields writes.
db::Value bound(const QString& column, const QString& text) {
    if (column != kJoinDate) return text;
    return text.isEmpty() ? db::Value() : db::Value(QDate::fromString(text, Qt::ISODate));
}

// The capture's row as an edited row: addressed by its key while head office has not taken it on.
const edits::Row& captureRow() {
    // The placeholder in the extra condition is filled by the {kCompleted} passed with each
    // edits::write and edits::read, so the two must change together.
    static const edits::Row row = [] {
        edits::Row r{QStringLiteral("branchmember"), QStringLiteral("tranid"), {}, QStringLiteral("and coalesce(Status, '') <> ?")};
        // The column name is copied into the function, which lives as long as the static row.
        for (const CaptureField& f : captureFields())
            r.fields.push_back({f.column, f.caption, [col = f.column](const QString& t) { return QVariant(bound(col, t)); }});
        return r;
    }();
    return row;
}

// The plain texts keyed by column, for comparing; captureColumns gives the same fields as typed
// values, for storing.
edits::Values captureValues(const Application& a) {
    edits::Values v;
    for (const CaptureField& f : captureFields()) v.insert(f.column, f.text(a));
    return v;
}

// Keeps the order of captureFields, which writeApplication needs when it cuts these columns off
// the front.
Columns captureColumns(const Application& a) {
    Columns c;
    for (const CaptureField& f : captureFields()) c.push_back({f.column, bound(f.column, f.text(a))});
    return c;
}

// Puts each column name in place of the % and joins the results: "% = ?" gives "SurName = ?,
// FirstName = ?", and "?" gives just the placeholders. Names become part of the SQL text, so they
// must come from literals in the code; the data travels through values in the same order.
QString names(const Columns& cols, const QString& pattern) {
    QStringList out;
    for (const auto& c : cols) out << QString(pattern).replace(QLatin1Char('%'), c.first);
    return out.join(QStringLiteral(", "));
}

db::Params values(const Columns& cols) {
    db::Params p;
    for (const auto& c : cols) p << c.second;
    return p;
}

// The MySQL client's codes for a server that has gone away and for a connection lost during a
// query. After either, the statement may or may not have been carried out.
bool connectionLost(const db::Error& e) { return e.code() == 2006 || e.code() == 2013; }

// Lower-case hex, the form MySQL's md5() returns, so a document can be compared on the server
// without being fetched.
QString md5(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()); }

// The row an insert whose answer was lost left behind, if it arrived: the
// operator's newest row of the last minutes carrying the same applicant,
// amount and document.
qlonglong findArrived(db::Connection& c, const Session& s, const Application& a, const Extras& x, const QString& status) {
    // The search follows a lost connection, so it needs a new one first.
    c.ensureConnected();
    // Both datemod and now() come from the server's clock, so a wrong clock at the workstation
    // does not shift the ten minutes. The result is 0 when nothing matches.
    const auto r = c.query(QStringLiteral("select tranid from branchmember where Operator = ? and IdNo = ? and SurName = ? "
                                          "and Status = ? and AmountPaid = ? and coalesce(md5(memsign), '') = ? "
                                          "and datemod >= now() - interval 10 minute order by tranid desc limit 1"),
                           {s.UserName, a.id, a.surname, status, x.amountPaid,
                            x.document.isEmpty() ? QString() : md5(x.document)});
    return r.empty() ? 0 : r.first().toInt(u"tranid");
}

// Fills the rows by position, so the order here must follow the members of QueueRow, and each
// query passed in must supply all ten columns under these names.
std::vector<QueueRow> queueRows(const db::Result& r) {
    std::vector<QueueRow> out;
    out.reserve(r.size());
    for (const db::Row& row : r)
        out.push_back({row.str(u"SurName"), row.str(u"FirstName"), row.str(u"IdNo"), row.str(u"PolTipe"), row.date(u"JoinDate"),
                       row.dateTime(u"datemod"), row.str(u"Operator"), row.str(u"Status"), row.str(u"AmountPaid"),
                       row.toInt(u"tranid")});
    return out;
}

// The list's columns only: a row's signed documents stay on the server.
const QString kQueueColumns = QStringLiteral("select tranid, SurName, FirstName, IdNo, PolTipe, JoinDate, datemod, Operator, Status, "
                                             "AmountPaid from branchmember ");

// Applications not yet taken on.
const QString kOpenStatuses = QStringLiteral("('Waiting', 'Busy')");

// The left join in kOpenColumns starts from a one-row table, so the query always returns a row;
// when no open application exists, hvx_open is NULL and the key becomes 0.
OpenApplication openFrom(const db::Row& r) {
    OpenApplication o;
    o.tranid = r.isNull(u"hvx_open") ? 0 : r.toInt(u"hvx_open");
    o.status = r.str(u"hvx_status");
    o.branch = r.str(u"hvx_branch");
    o.operatorName = r.str(u"hvx_operator");
    o.changed = r.dateTime(u"hvx_changed");
    return o;
}

// The first open application of the ID number other than `own`, as columns hvx_open … hvx_changed.
const QString kOpenColumns = QStringLiteral(
    "o.tranid as hvx_open, o.Status as hvx_status, o.branch as hvx_branch, o.Operator as hvx_operator, o.datemod as hvx_changed "
    "from (select 1 as hvx_one) x left join (select tranid, Status, branch, Operator, datemod from branchmember "
    "where IdNo = ? and IdNo <> '' and tranid <> ? and Status in ") + kOpenStatuses + QStringLiteral(" order by tranid limit 1) o on 1 = 1");

}  // namespace

QString openApplicationText(const OpenApplication& o) {
    QStringList who;
    for (const QString& part : {o.branch, o.operatorName})
        if (!part.isEmpty()) who << part;
    // Status and names go in through a single arg call, so a percent sign in a branch or operator
    // name is not taken for a placeholder. Waiting at a branch with a known operator reads "is
    // waiting (branch, operator)".
    return QStringLiteral("Application %1 for this ID number is %2%3: a second one is not taken.")
        .arg(o.tranid)
        .arg(o.status.toLower(), who.isEmpty() ? QString() : QStringLiteral(" (") + who.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// Answers both questions in one round trip. The ID number is bound twice, once for the membership
// and once for the open application. Passing own keeps the application being edited from being
// reported against itself; 0 excludes nothing.
Applicant checkApplicant(db::Connection& c, const QString& id, qlonglong own) {
    const db::Row r = c.query(QStringLiteral("select exists(select 1 from lededata where idno = ? and status in (3, 4)) as hvx_member, ") +
                                  kOpenColumns,
                              {id, id, own})
                          .first();
    return {r.toInt(u"hvx_member") == 1, openFrom(r)};
}

// Takes one of three ways: a key with a filled memory writes only the changed fields, a key
// without one writes the whole row, and no key inserts. A result of 0 means nothing was stored:
// the row is gone or completed, another save changed it (conflict says where), or the ID number
// already has an open application (open says which).
qlonglong writeApplication(db::Connection& c, const Session& s, qlonglong tranid, Writer w, const Application& a,
                           const Extras& x, OpenApplication* open, edits::Memory* written, edits::Conflict* conflict) {
    // Signed always gives Waiting and Receipt always Busy. A plain save gives Waiting for a new
    // row but Busy for an existing one.
    const QString status = w == Writer::Signed ? QStringLiteral("Waiting")
                           : w == Writer::Receipt || tranid ? QStringLiteral("Busy")
                                                            : QStringLiteral("Waiting");
    Columns cols = captureColumns(a);
    // A later plain save keeps what a receipt recorded: its number, amount and operator.
    if (!(w == Writer::Plain && tranid))
        for (auto& col : Columns{{QStringLiteral("RecNr"), x.receiptNo.isEmpty() ? a.id : x.receiptNo},
                                 {QStringLiteral("Operator"), s.UserName},
                                 {QStringLiteral("AmountPaid"), x.amountPaid.isEmpty() ? a.premium : x.amountPaid},
                                 {QStringLiteral("insurercontr"), x.insurer},
                                 {QStringLiteral("II"), x.joiningFee}})
            cols.push_back(std::move(col));
    // Appended after the capture's fields, as everything outside captureFields must be, so that
    // the cut further down separates the two groups.
    cols.push_back({QStringLiteral("Status"), status});
    if (w == Writer::Signed) cols.push_back({QStringLiteral("memsign"), x.document});

    // The amount gets the same default as the stored column; without it findArrived would look for
    // an empty AmountPaid and miss the row.
    Extras sent = x;
    if (sent.amountPaid.isEmpty()) sent.amountPaid = a.premium;
    const edits::Values entered = captureValues(a);
    // The row as this write left it, read under its lock: what the next write compares with.
    std::optional<edits::Values> after;
    std::optional<edits::Values> edited;   // an edit's fields changed, as the row reads them back
    try {
        const qlonglong saved = db::inSave(c, [&]() -> qlonglong {
            // Works on a copy so that each run starts from the caller's key. tranid itself stays
            // as passed and still tells a new application from an old one for the audit text and
            // the error handling below.
            qlonglong key = tranid;
            after.reset();
            edited.reset();
            if (key && written && written->filled) {
                // The capture's fields this capture changed since it last wrote the row,
                // each only while the row still holds what it wrote.
                const edits::Saved r = edits::write(c, captureRow(), key, entered, *written, {kCompleted});
                if (r.kind == edits::Saved::Gone) return 0;
                if (r.kind == edits::Saved::Changed) {
                    // The caller's memory is left as it was, so a repeated save meets the same
                    // conflict until the difference is settled.
                    if (conflict) *conflict = r.conflict;
                    return 0;
                }
                edited = r.now;
                // Drops the 65 capture columns, which edits::write has already dealt with. A later
                // plain save is left with Status alone, a receipt with six columns and a signed
                // application with seven.
                Columns rest(cols.begin() + std::ptrdiff_t(captureFields().size()), cols.end());
                db::Params p = values(rest);
                p << key;
                // The receipt, premium and status that follow from the capture.
                const db::NotAnEditor follows(db::noteditor::Derived);
                c.exec(QStringLiteral("update branchmember set ") + names(rest, QStringLiteral("% = ?")) + QStringLiteral(" where tranid = ?"), p);
            } else if (key) {
                // With no memory to compare against, the whole capture overwrites the row. The
                // completed test sits in the update itself, so a row taken on in the meantime is
                // not changed.
                db::Params p = values(cols);
                p << key << kCompleted;
                if (c.exec(QStringLiteral("update branchmember set ") + names(cols, QStringLiteral("% = ?")) +
                               QStringLiteral(" where tranid = ? and coalesce(Status, '') <> ?"),
                           p) == 0)
                    return 0;
            } else {
                // A copy: a deadlock runs this again from its start.
                Columns inserted = cols;
                // Set on insert only: the updates above do not carry the branch, so a row keeps
                // the one it was created at.
                inserted.push_back({QStringLiteral("branch"), s.UserBranch});
                // One open application an ID number: a second would be taken on
                // at head office beside the first, with a second first receipt.
                db::Params p = values(inserted);
                // One more value than there are columns, for the "not exists" test. That test
                // ignores empty ID numbers, so applications without one do not block each other.
                p << a.id;
                quint64 added = 0;
                try {
                    added = c.exec(QStringLiteral("insert into branchmember (") + names(inserted, QStringLiteral("%")) +
                                       QStringLiteral(", datemod) select ") + names(inserted, QStringLiteral("?")) +
                                       QStringLiteral(", current_timestamp from dual where not exists (select 1 from branchmember "
                                                      "where IdNo = ? and IdNo <> '' and Status in ") +
                                       kOpenStatuses + QStringLiteral(")"),
                                   p);
                } catch (const db::Error& e) {
                    // The unique key on the open applications' ID numbers: another workstation's stood first.
                    if (e.code() != 1062) throw;
                }
                // Both refusals end here: the select that found an open application, and the
                // duplicate key caught above, which leaves the count at 0.
                if (added == 0) {
                    const OpenApplication o =
                        openFrom(c.query(QStringLiteral("select ") + kOpenColumns, {a.id, qlonglong(0)}).first());
                    if (open) *open = o;
                    return qlonglong(0);
                }
                // Read before the audit entry is written, since a later insert on this connection
                // could replace the value.
                key = qlonglong(c.lastInsertId());
            }
            if (w == Writer::Receipt)
                audit::write(c, s, tranid ? QStringLiteral("New Member Updated ") : QStringLiteral("New Member Added "));
            // Not needed after an edit, for which edits::write has already returned the row's
            // values.
            if (written && !edited) after = edits::read(c, captureRow(), key, {kCompleted});
            return key;
        });
        // The memory moves on only once inSave has returned, so a failed save leaves the old basis
        // for comparison. After a result of 0 neither value is set and the memory stays unchanged.
        if (written && edited) written->saved(entered, *edited);
        else if (written && after) written->fill(*after, entered);
        return saved;
    } catch (const db::Error& e) {
        // An insert whose answer was lost may have arrived: the capture must
        // go on with that row rather than write a second one.
        if (tranid || !connectionLost(e)) throw;
        // Only an insert gets this far. A lost update is thrown on as it is, since its key is
        // known and the caller can save again without making a second row.
        if (const qlonglong key = findArrived(c, s, a, sent, status)) {
            if (written) {
                // Gives the memory the row as found, so that the next save compares fields just as
                // after a normal insert.
                if (const auto now = edits::read(c, captureRow(), key, {kCompleted})) written->fill(*now, entered);
            }
            return key;
        }
        // The code is kept, so callers can still recognise a lost connection by it.
        throw db::Error(e.code(), QStringLiteral("The connection to the database was lost before the application was stored: ") +
                                      e.message());
    }
}

// Moves any row that is not Completed to Waiting, a rejected one included. A missing or completed
// row is passed over without an error.
void handOver(db::Connection& c, qlonglong tranid) {
    db::inSave(c, [&] {
        const db::NotAnEditor step(db::noteditor::StatusStep);
        c.exec(QStringLiteral("update branchmember set Status = 'Waiting' where tranid = ? and coalesce(Status, '') <> ?"),
               {tranid, kCompleted});
    });
}

// Returns false when the update counts no row. An existing row is required, so the application has
// to be written first.
bool writeMandate(db::Connection& c, qlonglong tranid, const Mandate& m, const QByteArray& document) {
    Columns cols;
    // Only the chosen kind's columns are written; values stored earlier for the other kind remain
    // in the row.
    if (m.stopOrder)
        cols = {{QStringLiteral("emp1"), m.employer1},       {QStringLiteral("emp2"), m.employer2},
                {QStringLiteral("salnr"), m.salaryNr},       {QStringLiteral("payername"), m.payerName},
                {QStringLiteral("payerid"), m.payerId},      {QStringLiteral("startdatest"), dateOrNull(m.start)}};
    else
        cols = {{QStringLiteral("accholder"), m.holder},     {QStringLiteral("bankname"), m.bank},
                {QStringLiteral("branchnr"), m.branchNr},    {QStringLiteral("acctype"), m.accountType},
                {QStringLiteral("accnr"), m.account},        {QStringLiteral("startdate"), dateOrNull(m.start)},
                {QStringLiteral("daydeduct"), m.day},        {QStringLiteral("branchname"), m.bankBranch}};
    cols.push_back({QStringLiteral("memsignstop"), document});
    db::Params p = values(cols);
    // The key and the status follow the column values, in the order of the placeholders.
    p << tranid << kCompleted;
    // One statement: the columns and the document arrive together or not at all.
    try {
        return c.exec(QStringLiteral("update branchmember set ") + names(cols, QStringLiteral("% = ?")) +
                          QStringLiteral(" where tranid = ? and coalesce(Status, '') <> ?"),
                      p) > 0;
    } catch (const db::Error& e) {
        if (!connectionLost(e)) throw;
        c.ensureConnected();
        // Since columns and document go in one statement, finding the document under this key
        // proves that the columns arrived too.
        if (!c.query(QStringLiteral("select tranid from branchmember where tranid = ? and md5(memsignstop) = ?"), {tranid, md5(document)})
                 .empty())
            return true;
        throw db::Error(e.code(), QStringLiteral("The connection to the database was lost before the mandate was stored: ") +
                                      e.message());
    }
}

// --- head office ---

std::vector<QueueRow> openApplications(db::Connection& c) {
    // Spells out the two statuses of kOpenStatuses, so a further open status must be added in both
    // places.
    return queueRows(c.query(kQueueColumns + QStringLiteral("where Status = 'Busy' or Status = 'Waiting' order by tranid")));
}

// since limits only the Completed list; for other statuses it is ignored. It stands for midnight,
// so changes later on that same day are included.
std::vector<QueueRow> applicationsIn(db::Connection& c, const QString& status, const QDate& since) {
    if (status == kCompleted)
        return queueRows(c.query(kQueueColumns + QStringLiteral("where Status = ? and datemod > ? order by tranid"), {status, since}));
    return queueRows(c.query(kQueueColumns + QStringLiteral("where Status = ? order by tranid"), {status}));
}

// Lists rows of every status but Completed, those with a NULL status or a rejection among them.
// The empty AmountPaid is there because queueRows reads that column.
std::vector<QueueRow> unfinishedApplications(db::Connection& c) {
    // A plan stored as a code shows its description; a plan name shows as stored.
    return queueRows(c.query(QStringLiteral("select b.tranid, b.SurName, b.FirstName, b.IdNo, "
                                            "coalesce(g.GenericDescriptionENG, b.PolTipe) as PolTipe, b.JoinDate, b.datemod, "
                                            "b.Operator, b.Status, '' as AmountPaid from branchmember b "
                                            "left join generics g on g.GenGroupID = 33 and concat(g.GenericID) = b.PolTipe "
                                            "where coalesce(b.Status, '') <> ? order by b.tranid"),
                             {kCompleted}));
}

// Both extra columns come from subqueries that give NULL when nothing matches, and an empty ID
// number matches nothing. A missing row yields a default StatusRow.
StatusRow statusOf(db::Connection& c, qlonglong tranid) {
    // Another application of the ID number taken on, whose member is still in force.
    const auto r = c.query(
        QStringLiteral("select m.Status, m.rejectnote, (select b.tranid from branchmember b where b.IdNo = m.IdNo and m.IdNo <> '' and "
                       "b.tranid <> m.tranid and b.Status = ? order by b.tranid desc limit 1) as hvx_taken, "
                       "(select l.lidno from lededata l where l.idno = m.IdNo and m.IdNo <> '' and l.status in (3, 8, 9) order by l.tranid limit 1) "
                       "as hvx_member from branchmember m where m.tranid = ?"),
        {kCompleted, tranid});
    if (r.empty()) return {};
    const db::Row& row = r.first();
    StatusRow out;
    out.status = row.str(u"Status");
    out.note = row.str(u"rejectnote");
    // Set only as a pair: a taken-on application whose member is no longer in force is not
    // reported, nor is a member without such an application.
    if (!row.str(u"hvx_member").isEmpty() && !row.isNull(u"hvx_taken")) {
        out.takenOn = row.toInt(u"hvx_taken");
        out.member = row.str(u"hvx_member");
    }
    return out;
}

Override overrideStatus(db::Connection& c, const Session& s, qlonglong tranid, const QString& status, const QString& note) {
    return db::inSave(c, [&] {
        // "for update" locks the row for the rest of the save, so the status tested here is still
        // the one being replaced when the update runs.
        const auto r = c.query(QStringLiteral("select Status from branchmember where tranid = ? for update"), {tranid});
        if (r.empty()) return Override::Gone;
        const QString was = r.first().str(u"Status");
        // A taken-on application stays taken on: another take-on would make a second member.
        if (was == kCompleted && status != kCompleted) return Override::Completed;
        const db::NotAnEditor step(db::noteditor::StatusStep);
        // The note is stored with a rejection only; any other status leaves an earlier note in the
        // row.
        if (status == QLatin1String("Rejected"))
            c.exec(QStringLiteral("update branchmember set Status = ?, rejectnote = ? where tranid = ?"), {status, note, tranid});
        else
            c.exec(QStringLiteral("update branchmember set Status = ? where tranid = ?"), {status, tranid});
        // Written within the same save as the change, with the old status first, as in "New Member
        // status override 12 : Waiting to Busy".
        audit::write(c, s, QStringLiteral("New Member status override %1 : %2 to %3").arg(tranid).arg(was, status));
        return Override::Done;
    });
}

}  // namespace signup
