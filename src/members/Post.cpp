/*
 * Follows a posted item through one postsend row: send inserts it with recby 'nobody', handOver
 * replaces that with the user's name, and mark fills the return or scan columns. The reading
 * functions share one column list and turn rows into Item through itemOf, so callers work on plain
 * values. send, mark, handOver and answerMove each do their work inside db::inSave. mark and
 * handOver repeat the expected state in their where clause, so a second writer changes no row
 * instead of overwriting the first.
 */
#include "members/Post.h"

#include "members/NewMemberSave.h"
#include "members/Rights.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/Session.h"

namespace post {

namespace {
// The trailing blank lets items append a where clause directly. itemOf asks for these columns by
// name, so a field added there needs its column here too.
const QString kColumns = QStringLiteral(
    "select tranid, lidno, lidbranch, datesend, sendby, whatsend, recby, recdate, recbranch, brref, formback, "
    "formbackdate, scanby, scandate, cellnr, add1, add2, add3, add4 from postsend ");

// The condition and the order by come in as text, the values through p for the ? marks.
std::vector<Item> items(db::Connection& c, const QString& where, const db::Params& p) {
    std::vector<Item> out;
    for (const db::Row& r : c.query(kColumns + where, p)) out.push_back(itemOf(r));
    return out;
}
}  // namespace

// refOf reads the number back from the front of this text. The blank ends it: 57 and "2nd Card"
// give "57 2nd Card", where without the blank the reference would read as 572.
QString Item::label() const { return QString::number(tranid) + QLatin1Char(' ') + whatsend; }

Item itemOf(const db::Row& r) {
    Item i;
    i.tranid = r.toInt(u"tranid");
    i.lidno = r.str(u"lidno");
    i.lidbranch = r.str(u"lidbranch");
    i.sendby = r.str(u"sendby");
    i.whatsend = r.str(u"whatsend");
    i.recby = r.str(u"recby");
    i.recbranch = r.str(u"recbranch");
    i.brref = r.str(u"brref");
    i.formback = r.str(u"formback");
    i.scanby = r.str(u"scanby");
    i.cellnr = r.str(u"cellnr");
    i.add1 = r.str(u"add1");
    i.add2 = r.str(u"add2");
    i.add3 = r.str(u"add3");
    i.add4 = r.str(u"add4");
    i.datesend = r.dateTime(u"datesend");
    i.recdate = r.dateTime(u"recdate");
    i.formbackdate = r.dateTime(u"formbackdate");
    i.scandate = r.dateTime(u"scandate");
    return i;
}

// Ignores letter case so that it agrees with the queries' recby = 'nobody'. An empty recby does
// not count as waiting.
bool waiting(const Item& i) { return i.recby.compare(QLatin1String("nobody"), Qt::CaseInsensitive) == 0; }

// "recby = 'nobody'" relies on the case-insensitive collation: rows written
// as "Nobody" wait too.
std::vector<Item> waitingItems(db::Connection& c, const QString& lidno) {
    // The order matters beyond display: moveOffer judges the front item, and answerMove picks its
    // row by the same order.
    return items(c, QStringLiteral("where lidno = ? and recby = 'nobody' order by tranid"), {lidno});
}

std::vector<Item> history(db::Connection& c, const QString& lidno) {
    return items(c, QStringLiteral("where lidno = ? order by tranid"), {lidno});
}

std::vector<Item> atBranch(db::Connection& c, const QString& branch) {
    // Compared exactly, so "all" in small letters would be taken as a branch name.
    if (branch == QLatin1String("All"))
        return items(c, QStringLiteral("where recby = 'nobody' order by lidno, tranid"), {});
    return items(c, QStringLiteral("where lidbranch = ? and recby = 'nobody' order by lidno, tranid"), {branch});
}

std::optional<Item> lookup(db::Connection& c, const QString& ref) {
    bool ok = false;
    // The whole text must be a number: " 57 " gives 57, while an empty text or "57 Card" leaves ok
    // false and no query is run.
    const qlonglong id = ref.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    auto v = items(c, QStringLiteral("where tranid = ?"), {id});
    if (v.empty()) return std::nullopt;
    return v.front();
}

QString holdingBranch(const QString& memberBranch, const QString& recruiter) {
    // "Gorvik" has six characters and is used as it is; an empty text or one of five characters
    // gives the recruiter.
    return memberBranch.size() > 5 ? memberBranch : recruiter;
}

bool typeChosen(int index, const QString& text) {
    return index != -1 && !text.isEmpty() && text != QLatin1String(" ");
}

Sent send(db::Connection& c, const Session& s, const QString& lidno, const QString& holding, const QString& what) {
    return db::inSave(c, [&] {
        Sent out;
        // Without a counter value the item is still sent, with an empty brref.
        if (auto n = counters::take(c, QStringLiteral("nextpostref"), holding)) out.brref = QString::number(*n);
        c.exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby, brref) "
                              "values (?, ?, current_timestamp, ?, ?, 'nobody', ?)"),
               {lidno, holding, s.UserName, what, out.brref});
        // Read before the audit row is written, since another insert on this connection could
        // replace the last insert id.
        out.tranid = static_cast<qlonglong>(c.lastInsertId());
        noteUnsent(c, s, lidno, what);
        return out;
    });
}

void noteUnsent(db::Connection& c, const Session& s, const QString& lidno, const QString& what) {
    // send calls this as well, so the audit text is the same whether or not an item was recorded.
    audit::write(c, s, lidno, QStringLiteral("Post send : ") + what);
}

QString mayMark(const Session& s) { return allow::right(s, members::rights::PostBack); }

// The test for an empty mark and the write are one statement, so of two workstations only one
// changes a row and gets true. coalesce makes a null mark count as empty. An unknown tranid also
// gives false.
bool mark(db::Connection& c, const Session& s, qlonglong tranid, Mark m) {
    // A named object, so it lasts until the update below has run; a temporary would end at its own
    // semicolon.
    const db::NotAnEditor stamp(db::noteditor::Stamp);
    const QString sql = m == Mark::Returned
                            ? QStringLiteral("update postsend set formback = ?, formbackdate = current_timestamp "
                                             "where tranid = ? and coalesce(formback, '') = ''")
                            : QStringLiteral("update postsend set scanby = ?, scandate = current_timestamp "
                                             "where tranid = ? and coalesce(scanby, '') = ''");
    return db::inSave(c, [&] { return c.exec(sql, {s.UserName, tranid}); }) > 0;
}

qlonglong refOf(const QString& label) {
    // Counts the leading digits: "57 2nd Card" stops at the blank with n = 2 and gives 57. A text
    // without leading digits gives 0.
    int n = 0;
    while (n < label.size() && label.at(n).isDigit()) ++n;
    return label.left(n).toLongLong();
}

HandOverResult handOver(db::Connection& c, const Session& s, const QString& lidno, const QString& label, const Receiver& r,
                        const QByteArray& signedPdf) {
    return db::inSave(c, [&] {
        const db::NotAnEditor stamp(db::noteditor::Stamp);
        // The reference must belong to this member and still wait, so a repeated hand-over changes
        // no row. Filling formback and scanby here also means that a later mark finds both set and
        // returns false.
        const quint64 n = c.exec(
            QStringLiteral("update postsend set recby = ?, recbranch = ?, recdate = current_timestamp, "
                           "formbackdate = current_timestamp, scandate = current_timestamp, formback = 'System Scan', "
                           "scanby = 'System Scan', cellnr = ?, add1 = ?, add2 = ?, add3 = ?, add4 = ? "
                           "where tranid = ? and lidno = ? and recby = 'nobody'"),
            {s.UserName, s.UserBranch, r.cell, r.add1, r.add2, r.add3, r.add4, refOf(label), lidno});
        if (n == 0) return HandOverResult::NotWaiting;
        // Comes after the row check, so no page is filed for an item that was not waiting. The
        // table name is joined into the text because a ? can only stand for a value.
        if (!signedPdf.isEmpty())
            c.exec(QStringLiteral("insert into ") + newmember::imageTable(c, lidno) +
                       QStringLiteral(" (LidNo, Description, ImageType, `user`, Datemod, ImageBlob) "
                                      "values (?, ?, 'pdf', ?, current_timestamp, ?)"),
                   {lidno, QStringLiteral("Post : ") + label, s.UserName, signedPdf});
        return HandOverResult::Done;
    });
}

MoveOffer moveOffer(const std::vector<Item>& waitingItems, const QString& userBranch) {
    if (waitingItems.empty()) return MoveOffer::None;
    // The front item decides, so the list must be in tranid order, as waitingItems returns it.
    return waitingItems.front().lidbranch == userBranch ? MoveOffer::CheckPost : MoveOffer::Move;
}

bool answerMove(db::Connection& c, const Session& s, const QString& lidno, bool move) {
    return db::inSave(c, [&] {
        // The lock is held until the save ends, so two answers given at once cannot both work from
        // the same state of the row.
        auto first = c.query(QStringLiteral("select tranid, lidbranch from postsend where lidno = ? and recby = 'nobody' "
                                            "order by tranid limit 1 for update"),
                             {lidno});
        if (first.empty()) return false;
        const db::Row& r = first.first();
        // A "No" is recorded too, with mustmove N. origbranch is the branch read above, before the
        // update changes it.
        c.exec(QStringLiteral("insert into postmove (lidno, `user`, reqdate, origbranch, destbranch, mustmove) "
                              "values (?, ?, current_timestamp, ?, ?, ?)"),
               {lidno, s.UserName, r.str(u"lidbranch"), s.UserBranch, move ? QStringLiteral("Y") : QStringLiteral("N")});
        // Created after the insert into postmove, so its scope takes in only the update of
        // postsend.
        const db::NotAnEditor follows(db::noteditor::Derived);
        if (move)
            c.exec(QStringLiteral("update postsend set lidbranch = ? where tranid = ?"), {s.UserBranch, r.toInt(u"tranid")});
        return true;
    });
}

}  // namespace post
