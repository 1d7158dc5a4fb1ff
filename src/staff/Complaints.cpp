/*
 * Reads and writes complaints in the complain table, keyed by tranid, and composes the
 * acknowledgement and the printout as numbered lines. Details and notes are lists of lines in
 * memory and one text in the table, with "}" ending each line; joinLines() and splitLines()
 * convert between the two. A save of the details locks the row and compares the values loaded,
 * entered and now stored, all in the keyed form valuesOf() gives, before it writes the changed
 * fields. Documents lie in numbered slots of two columns each, and upload() picks a free slot
 * within its own statement.
 */
#include "staff/Complaints.h"

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shared/Session.h"

namespace staff::complaints {

namespace {

// Ends each stored line. It is not escaped, so a "}" typed in a line splits that line in two when
// it is read back.
const QChar kSep(u'}');

// The complaint's columns without its documents.
const QString kColumns = QStringLiteral(
    "tranid, `user`, branch, member, mid, mname, maddress, mtelhome, mtelwork, mtelcell, cname, cid, caddress, ctellhome, ctellwork, "
    "ctellcell, relate, bodynr, comcat, subdate, comdet, notes, letter1, letter2, postsend, letter1by, letter1send, letter2by, "
    "letter2send, resolved");

// Slot 1 gives imag1 for the document and imag1desc for its description. The name goes into the
// SQL text itself, so slot has to be a number within 1 to kSlots.
QString slotColumn(int slot, bool description) {
    return QStringLiteral("imag%1%2").arg(slot).arg(description ? QStringLiteral("desc") : QString());
}

// A slot is empty while it holds neither a document nor a description.
QString emptySlot(const QString& table, int slot) {
    // A missing description and an empty one count the same. A slot with a description but no
    // document is still taken, so an upload does not write over it.
    return QStringLiteral("(%1.%2 is null and coalesce(%1.%3, '') = '')").arg(table, slotColumn(slot, false), slotColumn(slot, true));
}

// Numbers are printed without padding: five past nine comes out as 9:5, and March as 3.
QString noLeadingZeros(const QDateTime& t) {
    return QStringLiteral("%1/%2/%3  %4:%5")
        .arg(t.date().day())
        .arg(t.date().month())
        .arg(t.date().year())
        .arg(t.time().hour())
        .arg(t.time().minute());
}

}  // namespace

// Built on the first call and kept for the program's run, so the reference stays valid for
// callers.
const QStringList& categories() {
    static const QStringList list = {QStringLiteral("Funeral"), QStringLiteral("Insurance"), QStringLiteral("Tombstone")};
    return list;
}

// The lines "a" and "b" become a}b}. Ending each line, instead of only parting them, lets an empty
// last line survive: "a" and "" become a}}, which splitLines() turns back into the same two. No
// lines give an empty text.
QString joinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) out += l + kSep;
    return out;
}

// a}b} splits into "a", "b" and an empty rest, which is dropped. A text without the final
// separator, such as a}b, gives the same two lines. An empty text gives no lines, where split()
// alone would give one empty line.
QStringList splitLines(const QString& stored) {
    if (stored.isEmpty()) return {};
    QStringList out = stored.split(kSep);
    if (out.last().isEmpty()) out.removeLast();   // the separator after the last line
    return out;
}

// Follows the same rule as splitLines() for text from a memo: one line break at the end adds no
// line, while two leave one empty line. Typed and stored text thus come to comparable lists.
QStringList memoLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList out = text.split(QLatin1Char('\n'));
    if (out.last().isEmpty()) out.removeLast();
    return out;
}

Registered registerComplaint(db::Connection& c, const Session& s, const NewComplaint& n, Registered* attempted) {
    return db::inSave(c, [&] {
        // The eighteen values go by position: user and branch, member number, six for the member,
        // six for the complainant, then relation, body number and category. The two parties differ
        // in order: the member's ID comes before the name, the complainant's name before the ID.
        const db::Result r = c.query(QStringLiteral("call complaint_register(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                     {s.UserName, s.UserBranch, n.member, n.m.id, n.m.name, n.m.address, n.m.home, n.m.work, n.m.cell,
                                      n.c.name, n.c.id, n.c.address, n.c.home, n.c.work, n.c.cell, n.relation, n.bodyNr, n.category});
        // Thrown inside the save, so a call that returns no row is treated as a failed
        // registration, not as one without a reference.
        if (r.empty()) throw db::Error(0, QStringLiteral("The register gave no reference for the complaint"));
        Registered out{r.first().toInt(u"tranid"), r.first().dateTime(u"subdate"), r.first().date(u"letter1")};
        // Handed out before the save is finished. If its end then fails or stays unconfirmed,
        // nothing is returned, but the caller still has the reference the server gave.
        if (attempted) *attempted = out;
        return out;
    });
}

// The name has to match in full, capitals included. acknowledgement() prints the telephone lines
// for these branches alone.
bool namesTelephone(const QString& branch) {
    static const QStringList towns = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"), QStringLiteral("Davelo"),
                                      QStringLiteral("Gorvik")};
    return towns.contains(branch);
}

// Each entry is a line number, a font size and a text; printPaged() works out the position from
// the line number. The caller needs the values registerComplaint() returned, as the reference, the
// date and the response date come from the server.
PrintPage acknowledgement(const Session& s, const NewComplaint& n, const Registered& r) {
    PrintPage p = {
        {1, 22, s.RecTline1},
        {3, 22, s.RecTLine2},
        {5, 22, s.RecTLine3},
        {7, 10, QStringLiteral(" ")},
        {8, 10, QStringLiteral(" ")},
        {9, 10, QStringLiteral("  Your complaint has been received : ")},
        {10, 10, QStringLiteral("   Your Reference number : ") + QString::number(r.tranid)},
        {11, 10, QStringLiteral("  Policy Nr : ") + n.member},
        {12, 10, QStringLiteral("  Complainant  : ") + n.c.name},
        {13, 10, QStringLiteral("  Tel Nr Home : ") + n.c.home},
        {14, 10, QStringLiteral("  Tel Nr Work : ") + n.c.work},
        {15, 10, QStringLiteral("  Tel Nr Cell : ") + n.c.cell},
        {16, 10, QStringLiteral("  ")},
        {17, 10, QStringLiteral("  Complaint reported by : ") + s.UserName},
        {18, 10, QStringLiteral("  Branch : ") + s.UserBranch},
        {19, 10, QStringLiteral("  Date : ") + noLeadingZeros(r.subdate)},
        {20, 10, QStringLiteral("  Body Nr : ") + n.bodyNr},
        {21, 10, QStringLiteral(" Complaint response will be before : ")},
        {22, 10, QStringLiteral("      ") + ui::shortDate(r.letter1)},
        {23, 10, QStringLiteral("  ")},
        {24, 10, QStringLiteral(" ")},
        {25, 10, QStringLiteral(" ") + QString(39, QLatin1Char('_'))},
        {26, 10, QStringLiteral("        Complainant Signature ")},
        {27, 10, QStringLiteral(" ")},
    };
    if (namesTelephone(s.UserBranch)) {
        p.push_back({28, 10, QStringLiteral(" For any queries, phone ") + s.installTel});
        p.push_back({29, 10, QStringLiteral(" and ask for the complaints department.")});
    }
    for (int n = 30; n <= 32; ++n) p.push_back({n, 10, QStringLiteral(" ")});
    return p;
}

// The one parameter is the flag as stored, which resolvedFlag() gives. fillList() picks the
// columns by these names.
QString listSql() {
    return QStringLiteral("select tranid, subdate, branch, cname, member from complain where resolved = ? order by tranid");
}

namespace {
// Needs a row with all of kColumns; load() and saveDetails() both select that list, so the loaded
// complaint and the row checked at the save are read the same way.
Complaint fromRow(const db::Row& x) {
    Complaint k;
    k.tranid = x.toInt(u"tranid");
    k.user = x.str(u"user");
    k.branch = x.str(u"branch");
    k.member = x.str(u"member");
    k.m = {x.str(u"mname"), x.str(u"mid"), x.str(u"maddress"), x.str(u"mtelhome"), x.str(u"mtelwork"), x.str(u"mtelcell")};
    k.c = {x.str(u"cname"), x.str(u"cid"), x.str(u"caddress"), x.str(u"ctellhome"), x.str(u"ctellwork"), x.str(u"ctellcell")};
    k.relation = x.str(u"relate");
    k.bodyNr = x.str(u"bodynr");
    k.category = x.str(u"comcat");
    k.subdate = x.dateTime(u"subdate");
    k.details = splitLines(x.str(u"comdet"));
    // The raw text is kept beside the lines, since the check before a save of the notes compares
    // them as stored.
    k.storedNotes = x.str(u"notes");
    k.notes = splitLines(k.storedNotes);
    k.letter1 = x.date(u"letter1");
    k.letter2 = x.date(u"letter2");
    // Two flags in one text, the first for letter 1 and the second for letter 2: "10" means that
    // letter 1 is sent and letter 2 is not. mid() gives an empty text past the end, so a short or
    // empty value reads as not sent.
    const QString flags = x.str(u"postsend");
    k.sent1 = flags.mid(0, 1) == QLatin1String("1");
    k.sent2 = flags.mid(1, 1) == QLatin1String("1");
    // "nobody" in the table stands for no sender and becomes an empty name.
    const auto who = [](const QString& by) { return by == QLatin1String("nobody") ? QString() : by; };
    k.by1 = who(x.str(u"letter1by"));
    k.by2 = who(x.str(u"letter2by"));
    // The time is taken only together with a sender. Otherwise it stays invalid, and the panel
    // shows a blank instead of whatever date the column holds.
    if (!k.by1.isEmpty()) k.sentOn1 = x.dateTime(u"letter1send");
    if (!k.by2.isEmpty()) k.sentOn2 = x.dateTime(u"letter2send");
    // Anything other than "Y" reads as not resolved.
    k.resolved = x.str(u"resolved") == QLatin1String("Y");
    return k;
}
}  // namespace

// No value means that the complaint is not in the table; a failing query is not reported this way.
std::optional<Complaint> load(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select %1 from complain where tranid = ?").arg(kColumns), {tranid});
    if (r.empty()) return std::nullopt;
    return fromRow(r.first());
}

std::optional<Earlier> earlier(db::Connection& c, const Complaint& k) {
    // Empty numbers name nobody: they would pair every two complaints without one.
    const QString cid = k.c.id.trimmed(), member = k.member.trimmed();
    // One subquery is added for each number that is filled in, and its parameters in the same
    // step, so the placeholders and p stay in the same order. Trimming decides only whether a
    // number is empty; the query compares it as stored.
    QStringList parts;
    db::Params p;
    if (!cid.isEmpty()) {
        // The parentheses tie the order and limit to this subquery; without them they could not
        // stand before a union. The complaint itself is left out by its tranid.
        parts << QStringLiteral("(select tranid, subdate from complain where cid = ? and tranid <> ? order by tranid desc limit 1)");
        p << k.c.id << k.tranid;
    }
    if (!member.isEmpty()) {
        parts << QStringLiteral("(select tranid, subdate from complain where member = ? and tranid <> ? order by tranid desc limit 1)");
        p << k.member << k.tranid;
    }
    if (parts.isEmpty()) return std::nullopt;
    // Each part gives at most one row, and the outer order keeps the higher number. If complaint
    // 50 shares its ID number with 31 and its member number with 44, the answer is 44.
    const db::Result r = c.query(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by tranid desc limit 1"), p);
    if (r.empty()) return std::nullopt;
    return Earlier{r.first().toInt(u"tranid"), r.first().dateTime(u"subdate")};
}

QString earlierNote(const Earlier& e) {
    return QStringLiteral("See complaint Ref : %1 Date : %2").arg(e.tranid).arg(ui::shortDate(e.subdate.date()));
}

namespace {

// The details' fields: the text ones are keyed by their column.
const std::vector<edits::Field>& detailFields() {
    // The keys must match those in valuesOf(). Most are also the column saveDetails() writes, but
    // letter1 and letter2 are not: as keys they mean the sent marks, while the columns of those
    // names hold the letters' due dates. The second text is the field's name for the operator.
    static const std::vector<edits::Field> f = {
        {QStringLiteral("member"), QStringLiteral("Member Nr")},
        {QStringLiteral("mname"), QStringLiteral("Client Name")},
        {QStringLiteral("mid"), QStringLiteral("Client ID Nr")},
        {QStringLiteral("maddress"), QStringLiteral("the member's Postal Address")},
        {QStringLiteral("mtelhome"), QStringLiteral("the member's Tel Nr Home")},
        {QStringLiteral("mtelwork"), QStringLiteral("the member's Tel Nr Work")},
        {QStringLiteral("mtelcell"), QStringLiteral("the member's Cell Nr")},
        {QStringLiteral("cname"), QStringLiteral("the complainant's Name")},
        {QStringLiteral("cid"), QStringLiteral("the complainant's ID Nr")},
        {QStringLiteral("caddress"), QStringLiteral("the complainant's Postal Address")},
        {QStringLiteral("ctellhome"), QStringLiteral("the complainant's Tel Nr Home")},
        {QStringLiteral("ctellwork"), QStringLiteral("the complainant's Tel Nr Work")},
        {QStringLiteral("ctellcell"), QStringLiteral("the complainant's Cell Nr")},
        {QStringLiteral("relate"), QStringLiteral("Relation")},
        {QStringLiteral("bodynr"), QStringLiteral("Body Nr")},
        {QStringLiteral("comcat"), QStringLiteral("Complaint Category")},
        {QStringLiteral("comdet"), QStringLiteral("Complaint Details")},
        {QStringLiteral("letter1"), QStringLiteral("Letter 1")},
        {QStringLiteral("letter2"), QStringLiteral("Letter 2")},
        {QStringLiteral("resolved"), QStringLiteral("Resolved")},
    };
    return f;
}

// Both overloads of values() come through here, so the panel's entries and a table row get the
// same keys and the same spelling. If they were built apart, a difference in form alone would look
// like a change.
edits::Values valuesOf(const QString& member, const Party& m, const Party& c, const QString& relation, const QString& bodyNr,
                       const QString& category, const QStringList& details, bool sent1, bool sent2, bool resolved) {
    // The marks are turned into words so that they can be compared as text like the other fields;
    // saveDetails() takes the real flags from Details when it writes.
    const auto sent = [](bool b) { return b ? QStringLiteral("sent") : QStringLiteral("not sent"); };
    return {
        {QStringLiteral("member"), member},
        {QStringLiteral("mname"), m.name},
        {QStringLiteral("mid"), m.id},
        {QStringLiteral("maddress"), m.address},
        {QStringLiteral("mtelhome"), m.home},
        {QStringLiteral("mtelwork"), m.work},
        {QStringLiteral("mtelcell"), m.cell},
        {QStringLiteral("cname"), c.name},
        {QStringLiteral("cid"), c.id},
        {QStringLiteral("caddress"), c.address},
        {QStringLiteral("ctellhome"), c.home},
        {QStringLiteral("ctellwork"), c.work},
        {QStringLiteral("ctellcell"), c.cell},
        {QStringLiteral("relate"), relation},
        {QStringLiteral("bodynr"), bodyNr},
        {QStringLiteral("comcat"), category},
        {QStringLiteral("comdet"), details.join(QLatin1Char('\n'))},
        {QStringLiteral("letter1"), sent(sent1)},
        {QStringLiteral("letter2"), sent(sent2)},
        {QStringLiteral("resolved"), resolved ? QStringLiteral("resolved") : QStringLiteral("not resolved")},
    };
}

}  // namespace

edits::Values values(const Details& d) {
    return valuesOf(d.member, d.m, d.c, d.relation, d.bodyNr, d.category, d.details, d.sent1, d.sent2, d.resolved);
}

edits::Values values(const Complaint& k) {
    return valuesOf(k.member, k.m, k.c, k.relation, k.bodyNr, k.category, k.details, k.sent1, k.sent2, k.resolved);
}

// Takes over the fields an operator can edit. The receiving user, the due dates and the senders
// are left behind, since a save of the details does not take them from the panel.
Details detailsOf(const Complaint& k) {
    Details d;
    d.member = k.member;
    d.m = k.m;
    d.c = k.c;
    d.relation = k.relation;
    d.bodyNr = k.bodyNr;
    d.category = k.category;
    d.sent1 = k.sent1;
    d.sent2 = k.sent2;
    d.resolved = k.resolved;
    d.details = k.details;
    return d;
}

// Writes the changed fields alone, so two people editing different fields of one complaint need
// not undo each other's work. The check, the update and the audit rows share one save.
edits::Saved saveDetails(db::Connection& c, const Session& s, qlonglong tranid, const Edit& e) {
    const Details& d = e.entered;
    const edits::Values loaded = values(e.loaded), entered = values(d);
    return db::inSave(c, [&] {
        edits::Saved out;
        // The row is locked until the save ends. Without the lock, someone else could write
        // between the comparison below and the update, and that change would be lost unnoticed.
        const db::Result was = c.query(QStringLiteral("select %1 from complain where tranid = ? for update").arg(kColumns), {tranid});
        if (was.empty()) {
            out.kind = edits::Saved::Gone;
            return out;
        }
        // The row is read again here, as it is now. The plan weighs it against opened, the values
        // the panel was filled from, and against what the operator changed between loaded and
        // entered.
        const edits::Plan p = edits::plan(detailFields(), loaded, entered, e.opened, values(fromRow(was.first())));
        // When the plan already settles the outcome, nothing is written and that outcome goes back
        // to the caller.
        if (const auto settled = p.settled()) return *settled;
        if (p.writes.isEmpty()) return out;
        QStringList sets, audits;
        db::Params v;
        // Adds a column and its value in one step, which keeps the placeholders and the values in
        // the same order.
        const auto set = [&](const QString& col, const db::Value& value) {
            sets << col + QStringLiteral(" = ?");
            v.push_back(value);
        };
        // The flags as stored, two characters, with the letters this save marks.
        QString flags = was.first().str(u"postsend").left(2).leftJustified(2, QLatin1Char('0'));
        // Both letters share the column postsend, so it is written once after the loop and only if
        // a letter changed. A stored "1" is padded to "10"; ticking letter 2 then makes it "11".
        bool letters = false;
        const bool sent[] = {d.sent1, d.sent2};
        for (const QString& key : p.writes) {
            // The details are compared with line breaks but stored with separators, so they are
            // joined from the lines and not taken from entered.
            if (key == QLatin1String("comdet")) {
                set(key, joinLines(d.details));
            } else if (key == QLatin1String("resolved")) {
                set(key, resolvedFlag(d.resolved));
                // Resolving and reopening each leave an audit text, which is written within this
                // same save.
                audits << QStringLiteral("Complaint marked %1 : %2").arg(d.resolved ? QStringLiteral("resolved") : QStringLiteral("not resolved")).arg(tranid);
            } else if (key == QLatin1String("letter1") || key == QLatin1String("letter2")) {
                // These keys have to be caught before the general case, which would write the word
                // "sent" into the due date column. i is 0 or 1, the letter's place in flags and
                // sent; the column names use i + 1.
                const int i = key == QLatin1String("letter1") ? 0 : 1;
                letters = true;
                // Only this letter's character changes; the other keeps its stored value, even if
                // it was changed since the panel was filled. Unmarking a letter leaves its sender
                // and time columns as they are.
                flags[i] = sent[i] ? QLatin1Char('1') : QLatin1Char('0');
                // Marked sent now: the stored flag was not, so the name and time are this save's.
                if (sent[i]) {
                    set(QStringLiteral("letter%1by").arg(i + 1), s.UserName);
                    // Goes into sets directly because it has no placeholder. A value added for it
                    // would shift all the later ones by one.
                    sets << QStringLiteral("letter%1send = current_timestamp").arg(i + 1);
                }
                audits << QStringLiteral("Complaint letter %1 marked %2 : %3")
                              .arg(i + 1)
                              .arg(sent[i] ? QStringLiteral("sent") : QStringLiteral("not sent"))
                              .arg(tranid);
            } else {
                set(key, entered.value(key));
            }
        }
        if (letters) set(QStringLiteral("postsend"), flags);
        // Has to come last, since the placeholder in the where clause follows those of the set
        // list.
        v.push_back(tranid);
        // Only the fields planned, with their stamps: an editor's write.
        const db::EditorWrite planned;
        c.exec(QStringLiteral("update complain set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), v);
        // Letters and the resolution are the complaint's record: each change has its row.
        if (!audits.isEmpty()) audit::write(c, s, d.member, audits);
        return out;
    });
}

namespace {
const QString kNotes = QStringLiteral("notes");
}  // namespace

// The notes exactly as the table holds them, for comparing with the row at the save.
edits::Values storedNotes(const Complaint& k) { return {{kNotes, k.storedNotes}}; }
// The same key and form, but made from lines, for what the memo shows or the operator typed.
edits::Values notesOf(const QStringList& lines) { return {{kNotes, joinLines(lines)}}; }

// Writes the single column notes and leaves the check against the memory to edits::write(), so a
// save of the notes does not collide with one of the details.
edits::Saved saveNotes(db::Connection& c, qlonglong tranid, const QStringList& lines, const edits::Memory& m) {
    static const edits::Row row{QStringLiteral("complain"), QStringLiteral("tranid"), {{kNotes, QStringLiteral("Notes")}}};
    edits::Saved out = db::inSave(c, [&] { return edits::write(c, row, tranid, notesOf(lines), m); });
    // The operator reads the notes as lines, not as stored.
    if (out.kind == edits::Saved::Changed) {
        // Only the wording is replaced: notes stored as a}b} are told as "a / b". conflict.now
        // keeps the stored form, which the panel's memory takes in for a second Save.
        const QStringList now = splitLines(out.conflict.now.value(kNotes));
        out.conflict.said = {now.isEmpty() ? QStringLiteral("Notes are now empty")
                                           : QStringLiteral("Notes are now \"%1\"").arg(now.join(QStringLiteral(" / ")))};
    }
    return out;
}

// Line numbers left out, such as 2, 4 and 6, are blank on the paper. The entries must stay in
// rising order, because printPaged() cannot go back to an earlier page.
PrintPage printout(const QString& heading, const Shown& k) {
    PrintPage p = {
        {1, 22, QString(20, QLatin1Char(' ')) + heading},
        {3, 16, QStringLiteral("      Complaint Details. ")},
        {5, 10, QStringLiteral("   Complaint received by : %1 at %2 branch, on %3.").arg(k.user, k.branch, k.received)},
        {7, 10, QStringLiteral("   Member Details :")},
        {8, 10, QStringLiteral("   Member Nr : ") + k.member},
        {9, 10, QStringLiteral("   Client Name : ") + k.m.name},
        {10, 10, QStringLiteral("   Client ID : ") + k.m.id},
        {11, 10, QStringLiteral("   Client Address : ") + k.m.address},
        {12, 10, QStringLiteral("   Tel Nr Home : ") + k.m.home},
        {13, 10, QStringLiteral("   Tel Nr Work : ") + k.m.work},
        {14, 10, QStringLiteral("   Tel Nr Cell : ") + k.m.cell},
        {17, 10, QStringLiteral("   Complainant Details")},
        {18, 10, QStringLiteral("   Complainant Name : ") + k.c.name},
        {19, 10, QStringLiteral("   Complainant ID : ") + k.c.id},
        {20, 10, QStringLiteral("   Complainant Address : ") + k.c.address},
        {21, 10, QStringLiteral("   Tel Nr Home : ") + k.c.home},
        {22, 10, QStringLiteral("   Tel Nr Work : ") + k.c.work},
        {23, 10, QStringLiteral("   Tel Nr Cell : ") + k.c.cell},
        {24, 10, QStringLiteral("   Relation : ") + k.relation},
        {26, 10, QStringLiteral("   3 Week Letter : ") + k.due1},
        {27, 10, QStringLiteral("       Send By : ") + k.by1 + QStringLiteral("   ") + k.on1},
        {28, 10, QStringLiteral("   6 Week Letter : ") + k.due2},
        {29, 10, QStringLiteral("       Send By : ") + k.by2 + QStringLiteral("   ") + k.on2},
        {31, 10, QStringLiteral("   Complaint Details :")},
    };
    const int d = int(k.details.size()), n = int(k.notes.size());
    const QString indent(5, QLatin1Char(' '));
    // From here the line numbers move down with the text. With two lines of details and one of
    // notes, the details take 33 and 34, the notes' heading 38, the note 39 and the closing
    // sentence 42. Details and notes may run on to further pages.
    for (int i = 0; i < d; ++i) p.push_back({33 + i, 10, indent + k.details[i]});
    p.push_back({36 + d, 10, QStringLiteral("   Notes : ")});
    for (int i = 0; i < n; ++i) p.push_back({37 + d + i, 10, indent + k.notes[i]});
    p.push_back({39 + d + n, 10,
                 k.resolved ? QStringLiteral("This complaint has been resolved.") : QStringLiteral("     This complaint has not been resolved.")});
    return p;
}

bool printPaged(Session& s, const PrintPage& lines, const QString& title, QString* why) {
    // When no job could be started, the reason comes back in why and nothing is printed.
    auto job = printing::startJob(s, print::currentPrinter(), title, why);
    if (!job) return false;
    // A spacing of 0 or less becomes 1, as it is a divisor below.
    const int pitch = std::max(1, s.PrintSpaceRec), offset = 10;
    // The lines a page holds, the last with a pitch of room below it.
    const int perPage = std::max(1, (job->pageHeight() - offset) / pitch - 1);
    print::Font f;   // Arial
    // A size of -1 matches no line, so the first one sets the font.
    int size = -1, page = 0;
    for (const PrintLine& l : lines) {
        const int onPage = (std::max(1, l.n) - 1) / perPage;
        // Pages only go forward. A gap in the numbers longer than a page gives an empty page
        // between.
        while (page < onPage) {
            job->newPage();
            ++page;
        }
        if (l.size != size) {
            f.size = size = l.size;
            job->setFont(f);
        }
        job->text(10, ((l.n - 1) % perPage + 1) * pitch + offset, l.text);
    }
    // The lines are handed over by now, but the printing counts as done only once finish()
    // succeeds.
    if (!job->finish()) {
        *why = QStringLiteral("the printer \"%1\" did not take it.").arg(print::currentPrinter());
        return false;
    }
    return true;
}

// No value means that the complaint is gone. Otherwise there is one text for each slot, empty
// where the slot has no description.
std::optional<Descriptions> descriptions(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select imag1desc, imag2desc, imag3desc, imag4desc, imag5desc from complain where tranid = ?"),
                                 {tranid});
    if (r.empty()) return std::nullopt;
    Descriptions out;
    // Slots count from 1 and the array from 0, so slot 1 is out[0].
    for (int i = 0; i < kSlots; ++i) out[size_t(i)] = r.first().str(slotColumn(i + 1, true));
    return out;
}

// Stores the document and its description in the first free slot, both in one statement, so
// neither is ever there without the other. The caller learns whether it was stored, no slot was
// free or the complaint is gone.
Upload upload(db::Connection& c, qlonglong tranid, const QByteArray& pdf, const QString& description) {
    // The slot is chosen from the row as the statement finds it, and written
    // only while it is still empty there.
    QStringList firstEmpty, sets, stillEmpty;
    // Three fragments are built for each slot: the one that finds the first free slot, the
    // assignments, and the check that it is still free. For slot 1 the assignment reads c.imag1 =
    // if(s.slot = 1, p.pdf, c.imag1), so the slots not chosen are set to what they already hold.
    for (int i = 1; i <= kSlots; ++i) {
        firstEmpty << QStringLiteral("when %1 then %2").arg(emptySlot(QStringLiteral("x"), i)).arg(i);
        sets << QStringLiteral("c.%1 = if(s.slot = %2, p.pdf, c.%1)").arg(slotColumn(i, false)).arg(i)
             << QStringLiteral("c.%1 = if(s.slot = %2, p.descr, c.%1)").arg(slotColumn(i, true)).arg(i);
        stillEmpty << QStringLiteral("when %1 then %2").arg(i).arg(emptySlot(QStringLiteral("c"), i));
    }
    // s.slot is the first free slot, or 0 when there is none; 0 matches no branch of the last
    // case, so no row is updated. The placeholders are, in order, the complaint, the document, the
    // description and the complaint again.
    const QString sql = QStringLiteral("update complain c "
                                       "join (select x.tranid, case %1 else 0 end as slot from complain x where x.tranid = ? for update) s "
                                       "on s.tranid = c.tranid "
                                       "join (select ? as pdf, ? as descr) p "
                                       "set %2 where c.tranid = ? and case s.slot %3 else false end")
                            .arg(firstEmpty.join(QLatin1Char(' ')), sets.join(QStringLiteral(", ")), stillEmpty.join(QLatin1Char(' ')));
    // Two counters, for two kinds of repeat. attempt counts database errors, and retryAfter()
    // decides when to stop by letting the error through; raced counts the runs that wrote nothing
    // and ends the loop at five.
    for (int attempt = 1, raced = 0; raced < 5;) {
        quint64 written = 0;
        try {
            // The save is opened anew on each run, so a run that failed leaves nothing behind for
            // the next.
            written = db::inSave(c, [&] {
                const db::NotAnEditor file(db::noteditor::Attached);
                return c.exec(sql, {tranid, pdf, description, tranid});
            });
        } catch (const db::Error& e) {
            if (!db::detail::retryAfter(c, e, attempt++)) throw;
            continue;
        }
        // The number of rows written tells success: the where clause lets the row through only if
        // the chosen slot was free.
        if (written > 0) return Upload::Stored;
        ++raced;
        // Nothing written: the complaint is gone, full, or its free slot was
        // taken after the statement chose it (then the next run chooses again).
        const db::Result free = c.query(QStringLiteral("select %1 or %2 or %3 or %4 or %5 as any_free from complain x where x.tranid = ?")
                                            .arg(emptySlot(QStringLiteral("x"), 1), emptySlot(QStringLiteral("x"), 2),
                                                 emptySlot(QStringLiteral("x"), 3), emptySlot(QStringLiteral("x"), 4),
                                                 emptySlot(QStringLiteral("x"), 5)),
                                        {tranid});
        if (free.empty()) return Upload::Gone;
        // Still a free slot here means that another upload was faster, so the loop goes round and
        // picks again.
        if (free.first().toInt(u"any_free") == 0) return Upload::Full;
    }
    return Upload::Full;
}

std::optional<QByteArray> document(db::Connection& c, qlonglong tranid, int slot) {
    // An unknown slot answers like an empty one. The check also keeps slotColumn() from naming a
    // column that does not exist.
    if (slot < 1 || slot > kSlots) return QByteArray();
    const db::Result r = c.query(QStringLiteral("select %1 as pdf from complain where tranid = ?").arg(slotColumn(slot, false)), {tranid});
    // Keeps a missing complaint apart from an empty slot, since the panel has a different message
    // for each.
    if (r.empty()) return std::nullopt;
    return r.first().bytes(u"pdf");
}

}  // namespace staff::complaints
