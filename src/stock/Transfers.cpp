/*
 * Reads and writes the stockman rows behind stock transfers: the filtered list, one request in
 * full, and its creation, assignment, comments, cancelling and two inspection sign-offs. A request
 * starts as Waiting in create, gets its item, driver and vehicle through assign, and can be signed
 * by signOff only once an assignment and a vehicle are recorded. Writes run inside db::inSave and
 * test the stored state either in the update's where clause or under a row lock, so a change made
 * meanwhile at another workstation is noticed. Refusals of a request come back as text in the
 * result. Stock itself moves only on a receipt with its six checks ticked.
 */
#include "stock/Transfers.h"

#include <algorithm>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "stock/Posting.h"
#include "stock/Saves.h"
#include "stock/Rules.h"

namespace stock::transfers {

QString text::gone(qlonglong tranid) { return QStringLiteral("Transfer request %1 no longer exists.").arg(tranid); }
QString text::saved(qlonglong tranid) { return QStringLiteral("Saved as transfer request %1.").arg(tranid); }
QString text::alreadySigned(const QString& signer) {
    return QStringLiteral("This inspection was signed off already, by %1.").arg(signer);
}
QString text::notYourBranch(const QString& branch) {
    return QStringLiteral("Only %1, Head Office or Workshop may sign this inspection off.").arg(branch);
}
QString text::noStockRow(const QString& branch, const QString& description) {
    return QStringLiteral("%1 has no stock row for %2: nothing was signed off or moved.").arg(branch, description);
}
QString text::notWaiting(const QString& status) {
    return QStringLiteral("This transfer is no longer waiting (%1): it was not cancelled.").arg(status);
}

QStringList branchNames(const Config& conf) { return conf.list(QString::fromLatin1(kBranches)); }

bool requestUser(const Session& s) { return userlists::nameListed(s.config, kRequestUsers, s.UserName); }

namespace {

// A filter text found here, compared exactly, narrows the list; any other text leaves the list
// open to every status.
const QStringList kStatuses = {QStringLiteral("Completed"), QStringLiteral("Waiting"), QStringLiteral("Cancelled"),
                               QStringLiteral("Damaged")};

QString listDate(const QDateTime& t) {
    return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm")) : QString();
}

// Leaves a save's transaction with its refusal: nothing it wrote stays.
struct Refused {
    // Becomes Signed::refusal once signOff has caught it outside the save.
    QString why;
};

}  // namespace

// --- the list ---

std::vector<ListRow> list(db::Connection& c, const QString& branch, const QString& status) {
    // Both halves of the union share these columns. The final order by sorts the combined result,
    // so tranid has to stay among them.
    const QString columns = QStringLiteral("select frombranch, trandate, `user`, tranwhat, tranid from stockman");
    const bool oneStatus = kStatuses.contains(status);
    const QString andStatus = oneStatus ? QStringLiteral(" and status1 = ?") : QString();
    QString sql;
    db::Params p;
    if (branch == QLatin1String("All")) {
        sql = columns + (oneStatus ? QStringLiteral(" where status1 = ?") : QString()) + QStringLiteral(" order by tranid");
        if (oneStatus) p << status;
    } else {
        // Each half finds its rows by its own index; a request from and to
        // the same branch comes once.
        sql = QStringLiteral("(") + columns + QStringLiteral(" where frombranch = ?") + andStatus + QStringLiteral(") union all (") +
              columns + QStringLiteral(" where tobranch = ?") + andStatus +
              QStringLiteral(" and not (frombranch <=> ?)) order by tranid");
        // The values follow the question marks from left to right: with a status the order is
        // branch, status, branch, status, branch; without one it is the branch three times. The
        // null-safe <=> keeps a request whose frombranch is null in the second half, where a plain
        // = would yield null and drop it.
        p << branch;
        if (oneStatus) p << status;
        p << branch;
        if (oneStatus) p << status;
        p << branch;
    }
    std::vector<ListRow> out;
    for (const db::Row& r : c.query(sql, p))
        out.push_back({r.str(u"frombranch"), listDate(r.dateTime(u"trandate")), r.str(u"user"), r.str(u"tranwhat"), r.toInt(u"tranid")});
    return out;
}

// --- one request ---

std::optional<Request> load(db::Connection& c, qlonglong tranid) {
    const auto rows = c.query(QStringLiteral("select * from stockman where tranid = ?"), {tranid});
    // No row is an answer of its own, which signOff turns into the "no longer exists" text.
    if (rows.empty()) return std::nullopt;
    const db::Row& r = rows.first();
    Request q;
    q.tranid = r.toInt(u"tranid");
    q.user = r.str(u"user");
    q.what = r.str(u"tranwhat");
    q.quantity = r.str(u"tranquan");
    q.from = r.str(u"frombranch");
    q.to = r.str(u"tobranch");
    q.status = r.str(u"status1");
    q.comment = r.str(u"comment");
    q.type = r.str(u"trantype");
    // The two dates are easily swapped: create stamps datedone with the time of entry, while
    // trandate carries the before value of the new request.
    q.done = r.dateTime(u"datedone");
    q.before = r.dateTime(u"trandate");
    // Item, driver and vehicle are handed over as stored. Whether they count as assigned depends
    // on itemwho and workwho, which assign tests with made().
    q.item = r.str(u"stockitem");
    q.itemwho = r.str(u"itemwho");
    q.itemwhen = r.dateTime(u"itemwhen");
    q.driver = r.str(u"stdriver");
    q.vehicle = r.str(u"stveh");
    q.workwho = r.str(u"workwho");
    q.workwhen = r.dateTime(u"workwhen");
    q.depart = r.dateTime(u"depart");
    q.senduser = r.str(u"senduser");
    q.senddate = r.dateTime(u"senddate");
    q.sendstr = r.str(u"sendstr");
    q.sendir = r.str(u"sendir");
    q.recuser = r.str(u"recuser");
    q.recdate = r.dateTime(u"recdate");
    q.recstr = r.str(u"recstr");
    q.recir = r.str(u"recir");
    return q;
}

// Descriptions come in the order of the stock rows, and one that occurs twice at the branch is
// listed twice.
QStringList coffins(db::Connection& c, const QString& branch) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select Description from stock where Branch = ? and StockCode like 'CF%' order by tranid"),
                                    {branch}))
        out << r.str(u"Description");
    return out;
}

OnHand onHand(db::Connection& c, const QString& description, const QString& from, const QString& to) {
    OnHand out;
    for (const db::Row& r : c.query(QStringLiteral("select Branch, OnHand from stock where Description = ? and Branch in (?, ?) "
                                                   "order by tranid"),
                                    {description, from, to})) {
        const QString b = r.str(u"Branch");
        const int n = int(r.toInt(u"OnHand"));
        // One query serves both sides, so each row is matched to its branch here, ignoring case
        // because the database may have matched the name that way too. When both branches are the
        // same, one row fills both sides. A side without a row keeps its initial value.
        if (!out.from && b.compare(from, Qt::CaseInsensitive) == 0) out.from = n;
        if (!out.to && b.compare(to, Qt::CaseInsensitive) == 0) out.to = n;
    }
    return out;
}

QStringList drivers(db::Connection& c, const QDate& today) {
    QStringList out;
    // The comparison is strict: a driver whose driverex is today is left out, and so is one
    // without a date, since a comparison with null is not true.
    for (const db::Row& r : c.query(QStringLiteral("select Name from users where driver = 'Y' and driverex > ? order by Name"), {today}))
        out << r.str(u"Name");
    return out;
}

QStringList vehicles(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle where available = 'Y' order by regnr"))) out << r.str(u"regnr");
    return out;
}

// Create puts this line at the end of a new request's history; the time is the caller's, not the
// database's.
QString stampLine(const QString& user, const QDateTime& now) {
    return user + QLatin1Char(' ') + ui::shortDate(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
}

// Returns the whole comment as stored after the append, so entries added by others in the meantime
// are included. No value means the request was not found.
std::optional<QString> appendComment(db::Connection& c, qlonglong tranid, const QString& entry) {
    // An append is not safe to send twice: in a save of its own, so a lost
    // answer is looked up rather than told "not saved".
    if (db::inSave(c, [&] {
            const db::NotAnEditor note(db::noteditor::Appended);
            // The joining is done by the database on the current text, so an entry saved elsewhere
            // is not overwritten by an older copy. nullif turns an empty comment into null and
            // concat_ws skips nulls: "A" plus "B" becomes two lines, while an empty comment plus
            // "B" becomes just "B" without a leading line break.
            return c.exec(QStringLiteral("update stockman set comment = concat_ws(?, nullif(comment, ''), ?) where tranid = ?"),
                          {QStringLiteral("\n"), entry, tranid});
        }) == 0)
        return std::nullopt;
    const auto rows = c.query(QStringLiteral("select comment from stockman where tranid = ?"), {tranid});
    if (rows.empty()) return std::nullopt;
    return rows.first().str(u"comment");
}

Created create(db::Connection& c, const Session& s, const NewRequest& n, const QDateTime& now) {
    Created out;
    // Being on the list of request users is not enough; the right must be granted as well. Either
    // one missing gives the same refusal.
    if (!requestUser(s) || !grantedNow(s, kManagementTransfer)) {
        out.refusal = text::kNotRequestUser;
        return out;
    }
    if (n.what.isEmpty() || n.from.isEmpty() || n.to.isEmpty()) {
        out.refusal = text::kIncomplete;
        return out;
    }
    const QString stamp = stampLine(s.UserName, now);
    // The same text goes into the row and back to the caller, so the history can be shown without
    // another read. Typed text comes first and the stamp on the line below it; without typed text
    // the stamp stands alone.
    out.history = n.history.isEmpty() ? stamp : n.history + QLatin1Char('\n') + stamp;
    out.tranid = db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into stockman (`user`, datedone, tranwhat, tranquan, frombranch, tobranch, status1, comment, trandate, "
                              "trantype) values (?, current_timestamp, ?, ?, ?, ?, 'Waiting', ?, ?, ?)"),
               {s.UserName, n.what, n.quantity, n.from, n.to, out.history, n.before, n.type});
        // The id belongs to the last insert on this connection, so it is read inside the save,
        // before another insert can replace it.
        return qlonglong(c.lastInsertId());
    });
    return out;
}

// Compares three versions of each value: what the form showed, what the user entered and what the
// row holds now. The result's item and driver flags first mean "wanted" and, after the save,
// "written".
Assigned assign(db::Connection& c, const Session& s, const Assignment& a) {
    Assigned out;
    const bool item = grantedNow(s, kTransferItem), driver = grantedNow(s, kTransferDriver);
    if (!item && !driver) {
        out.refusal = text::kNoAssignRight;
        return out;
    }
    // A part the user has no right to is dropped without a refusal as long as the other part can
    // be saved. An empty choice counts as no change, so an assignment cannot be cleared this way.
    out.item = item && !a.item.isEmpty() && a.item != a.storedItem;
    // Driver and vehicle must both be filled in, and a change to either one writes both. The
    // departure time is written along with them but is not compared.
    out.driver = driver && !a.driver.isEmpty() && !a.vehicle.isEmpty() &&
                 (a.driver != a.storedDriver || a.vehicle != a.storedVehicle);
    if (!out.item && !out.driver) {
        out.refusal = text::kNothingChanged;
        return out;
    }
    // The item alone, the driver with the vehicle: a group is written only
    // while the request still holds what the detail showed of it.
    struct Group {
        bool wanted;
        std::vector<std::pair<QString, QString>> fields;   // key, caption
    };
    const Group groups[] = {{out.item, {{QStringLiteral("item"), QStringLiteral("Stock Item")}}},
                            {out.driver, {{QStringLiteral("driver"), QStringLiteral("Driver")}, {QStringLiteral("vehicle"), QStringLiteral("Vehicle")}}}};
    const edits::Values stored{{QStringLiteral("item"), a.storedItem}, {QStringLiteral("driver"), a.storedDriver},
                               {QStringLiteral("vehicle"), a.storedVehicle}};
    const edits::Values entered{{QStringLiteral("item"), a.item}, {QStringLiteral("driver"), a.driver}, {QStringLiteral("vehicle"), a.vehicle}};
    // The select for update locks the row until the transaction ends, so what is compared below is
    // still true when the update runs.
    return db::inSave(c, [&] {
        Assigned done = out;
        const db::Result r =
            c.query(QStringLiteral("select stockitem, itemwho, stdriver, stveh, workwho from stockman where tranid = ? for update"), {a.tranid});
        if (r.empty()) {
            // Resets the flags copied from out, so that a refusal does not also report parts as
            // written.
            done = {};
            done.refusal = text::gone(a.tranid);
            return done;
        }
        // An assignment not made counts as none, as the detail shows it.
        const db::Row& row = r.first();
        // A value without its maker is read as empty, which is what the form remembered for it.
        // Comparing the raw column instead would report a conflict over something the user was
        // never shown.
        const bool itemMade = made(row.str(u"itemwho")), workMade = made(row.str(u"workwho"));
        const edits::Values now{{QStringLiteral("item"), itemMade ? row.str(u"stockitem") : QString()},
                                {QStringLiteral("driver"), workMade ? row.str(u"stdriver") : QString()},
                                {QStringLiteral("vehicle"), workMade ? row.str(u"stveh") : QString()}};
        edits::Conflict conflict;
        // Indexed like groups: 0 is the item, 1 the driver with the vehicle.
        bool write[2] = {false, false};
        // Suppose the form showed no item and the user chose "A". If the row now holds "A", there
        // is nothing to write; if it is still empty, "A" is written; if it holds "B", the conflict
        // says that Stock Item is now "B".
        for (int g = 0; g < 2; ++g) {
            if (!groups[g].wanted) continue;
            bool asMine = true, asStored = true;
            for (const auto& [key, caption] : groups[g].fields) {
                asMine = asMine && now.value(key) == entered.value(key);
                asStored = asStored && now.value(key) == stored.value(key);
            }
            // Another workstation assigned the same already: nothing to write.
            if (asMine) continue;
            if (asStored) {
                write[g] = true;
                continue;
            }
            for (const auto& [key, caption] : groups[g].fields) {
                // Only the fields that really moved are named: if the vehicle was changed
                // elsewhere but the driver was not, the message speaks of the vehicle alone.
                if (now.value(key) == stored.value(key)) continue;
                const QString v = now.value(key);
                conflict.said << QStringLiteral("%1 is now %2").arg(caption, v.isEmpty() ? QStringLiteral("empty") : QLatin1Char('"') + v + QLatin1Char('"'));
                conflict.now.insert(key, v);
            }
        }
        // Tested after both groups have been compared and before anything is written, so a
        // conflict in one group also holds back the other.
        if (conflict.any()) {
            done = {};
            done.conflict = conflict;
            return done;
        }
        // From here the flags tell what this save writes. Both can be false without a refusal,
        // when another workstation had already stored the same values.
        done.item = write[0];
        done.driver = write[1];
        QStringList set;
        db::Params p;
        // Each piece of the set list and its values are added together and in the same order, and
        // tranid follows last for the where clause; a new column needs its value at the matching
        // place.
        if (done.item) {
            set << QStringLiteral("stockitem = ?, itemwho = ?, itemwhen = current_timestamp");
            p << a.item << s.UserName;
        }
        if (done.driver) {
            set << QStringLiteral("stdriver = ?, stveh = ?, workwho = ?, workwhen = current_timestamp, depart = ?");
            p << a.driver << a.vehicle << s.UserName << a.depart;
        }
        // Without a column to set, the update would not be valid SQL.
        if (set.isEmpty()) return done;
        p << a.tranid;
        // Only the groups changed, each while the row holds what the form showed (read under its lock above).
        const db::EditorWrite planned;
        c.exec(QStringLiteral("update stockman set ") + set.join(QStringLiteral(", ")) + QStringLiteral(" where tranid = ?"), p);
        return done;
    });
}

// An empty result means the request was cancelled; otherwise the text says why not.
QString cancel(db::Connection& c, const Session& s, qlonglong tranid) {
    if (!grantedNow(s, kCancelTransfer)) return text::kNoCancelRight;
    // The test for Waiting sits in the update itself, so a request that was completed or marked
    // damaged a moment earlier is left alone. The read afterwards only finds the reason to report.
    if (db::inSave(c, [&] {
            const db::NotAnEditor step(db::noteditor::StatusStep);
            return c.exec(QStringLiteral("update stockman set status1 = 'Cancelled' where tranid = ? and status1 = 'Waiting'"), {tranid});
        }) == 1)
        return {};
    const auto rows = c.query(QStringLiteral("select status1 from stockman where tranid = ?"), {tranid});
    return rows.empty() ? text::gone(tranid) : text::notWaiting(rows.first().str(u"status1"));
}

// --- the coffin inspections ---

QString boxesText(const Boxes& b) {
    // One letter for each box, in order: the first six ticked and the seventh not gives YYYYYYN.
    // The position is the meaning, so reordering the boxes would change how stored inspections
    // read.
    QString out;
    for (bool ticked : b) out += ticked ? QLatin1Char('Y') : QLatin1Char('N');
    return out;
}

Boxes boxesFrom(const QString& text) {
    Boxes b{};
    // The reverse of boxesText. Missing letters and anything other than a capital Y count as
    // unticked, so "YY" ticks the first two boxes and an empty text none.
    for (size_t i = 0; i < b.size(); ++i) b[i] = int(i) < text.size() && text.at(int(i)) == QLatin1Char('Y');
    return b;
}

bool allChecks(const Boxes& b) {
    // The seventh box is left out on purpose of the count: ticking it signals damage, not a passed
    // check.
    for (size_t i = 0; i < 6; ++i)
        if (!b[i]) return false;
    return true;
}

// YYYYYYN is undamaged; YYYYYNN is damaged by the missing check, and YYYYYYY by the seventh box.
bool damaged(const Boxes& b) { return !allChecks(b) || b[6]; }

// The same rule is written into the where clauses of signOff, so a change here has to be made
// there too.
bool mayInspect(const QString& userBranch, const QString& branch) {
    return userBranch == branch || userBranch == QLatin1String("Head Office") || userBranch == QLatin1String("Workshop");
}

namespace {

// What keeps a step from being signed off by this user, or empty.
QString hindrance(const Session& s, const QString& status, const QString& signer, const QString& workwho,
                  const QString& vehicle, const QString& branch) {
    // The order decides which reason is told when several apply: a cancelled request is reported
    // as cancelled even if it was also signed. The tests follow the conditions in signOff's
    // updates, so that a step refused there finds its explanation here.
    if (status == QLatin1String("Cancelled")) return text::kCancelled;
    if (signedBy(signer)) return text::alreadySigned(signer);
    if (!made(workwho) || vehicle.trimmed().isEmpty()) return text::kNoVehicle;
    if (!mayInspect(s.UserBranch, branch)) return text::notYourBranch(branch);
    return {};
}

}  // namespace

// Takes one of two ways. A dispatch, or a receipt with a check missing, only stamps the request; a
// receipt with its six checks ticked also moves stock and therefore needs a longer transaction. A
// failed step leaves its reason in refusal.
Signed signOff(db::Connection& c, const Session& s, qlonglong tranid, Step step, const Boxes& boxes, const QString& ir) {
    Signed out;
    // An inspection with nothing ticked is taken as not filled in, rather than as a damaged
    // coffin.
    if (std::none_of(boxes.begin(), boxes.end(), [](bool b) { return b; })) {
        out.refusal = text::kNoBoxes;
        return out;
    }
    const bool dispatch = step == Step::Dispatch;
    const QString str = boxesText(boxes);
    const bool hurt = damaged(boxes);
    // A receipt that comes this way lacks a check, so it becomes Damaged and no stock moves. A
    // dispatch with YYYYYYN keeps its present status.
    if (dispatch || !allChecks(boxes)) {
        // One statement that signs only a step still open, of a request not
        // cancelled that has its vehicle, for the user's branch.
        const QString sql =
            dispatch ? QStringLiteral("update stockman set senduser = ?, senddate = current_timestamp, sendstr = ?, sendir = ?, "
                                      "status1 = if(?, 'Damaged', status1) where tranid = ? and trim(coalesce(senduser, '')) = '' "
                                      "and coalesce(status1, '') <> 'Cancelled' and char_length(workwho) > 5 "
                                      "and trim(coalesce(stveh, '')) <> '' and (frombranch = ? or ?)")
                     : QStringLiteral("update stockman set recuser = ?, recdate = current_timestamp, recstr = ?, recir = ?, "
                                      "status1 = if(?, 'Damaged', status1) where tranid = ? and trim(coalesce(recuser, '')) = '' "
                                      "and coalesce(status1, '') <> 'Cancelled' and char_length(workwho) > 5 "
                                      "and trim(coalesce(stveh, '')) <> '' and (tobranch = ? or ?)");
        // Bound as 1 to the last question mark, this makes the branch condition true whatever the
        // request's branch is.
        const bool anyBranch = s.UserBranch == QLatin1String("Head Office") || s.UserBranch == QLatin1String("Workshop");
        if (db::inSave(c, [&] {
                const db::NotAnEditor stamp(db::noteditor::Stamp);
                return c.exec(sql, {s.UserName, str, ir, hurt ? 1 : 0, tranid, s.UserBranch, anyBranch ? 1 : 0});
            }) == 1) {
            // Set only when the status was changed; an undamaged dispatch leaves it unset.
            if (hurt) out.status = QStringLiteral("Damaged");
            return out;
        }
        // No row was signed, but the update cannot say which condition failed. The request is read
        // again to find out, for dispatch against the sending branch and for receipt against the
        // receiving one.
        const auto q = load(c, tranid);
        if (!q) {
            out.refusal = text::gone(tranid);
        } else {
            out.refusal = dispatch ? hindrance(s, q->status, q->senduser, q->workwho, q->vehicle, q->from)
                                   : hindrance(s, q->status, q->recuser, q->workwho, q->vehicle, q->to);
            // The obstacle may have gone between the update and this read. An empty refusal would
            // pass for a successful sign-off, so one is always filled in.
            if (out.refusal.isEmpty()) out.refusal = text::gone(tranid);
        }
        return out;
    }
    // A full receipt: the stored request moves one unit and its serial item,
    // checked and written in one transaction.
    try {
        // The six checks are known to be ticked here, so only the seventh box decides: YYYYYYN
        // completes the request, while YYYYYYY still moves the stock but marks it Damaged.
        out.status = hurt ? QStringLiteral("Damaged") : QStringLiteral("Completed");
        db::inSave(c, [&] {
            // The lock makes a second receipt of the same request wait; when it gets the row,
            // recuser is filled and hindrance refuses it, so the unit is not moved twice.
            const auto rows = c.query(QStringLiteral("select tranwhat, frombranch, tobranch, stockitem, recuser, status1, stveh, workwho "
                                                     "from stockman where tranid = ? for update"),
                                      {tranid});
            if (rows.empty()) throw Refused{text::gone(tranid)};
            const db::Row& r = rows.first();
            const QString what = r.str(u"tranwhat"), from = r.str(u"frombranch"), to = r.str(u"tobranch"), item = r.str(u"stockitem");
            const QString why = hindrance(s, r.str(u"status1"), r.str(u"recuser"), r.str(u"workwho"), r.str(u"stveh"), to);
            if (!why.isEmpty()) throw Refused{why};
            // The sending branch loses one unit and the receiving branch gains one, both found by
            // description. The serial item travels with the outgoing line, and only if one was
            // assigned.
            Line out1;
            out1.by = By::Description;
            out1.key = what;
            out1.branch = from;
            out1.change = -1;
            if (!item.trimmed().isEmpty()) {
                out1.item = item;
                out1.itemTo = to;
            }
            Line in1;
            in1.by = By::Description;
            in1.key = what;
            in1.branch = to;
            in1.change = 1;
            const auto posted = post(c, s.UserName, {out1, in1});
            // The results stand in the order of the lines, 0 for the sending branch and 1 for the
            // receiving one. They are known only after posting, so throwing here is what takes
            // back a movement that succeeded on one side alone.
            if (!posted[0].found) throw Refused{text::noStockRow(from, what)};
            if (!posted[1].found) throw Refused{text::noStockRow(to, what)};
            if (!posted[0].itemMoved) throw Refused{stock::text::itemGone(item, from)};
            // Signed while the step was open (checked under the row's lock above).
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            c.exec(QStringLiteral("update stockman set recuser = ?, recdate = current_timestamp, recstr = ?, recir = ?, status1 = ? "
                                  "where tranid = ?"),
                   {s.UserName, str, ir, out.status, tranid});
        });
        // Reached only when the save has returned normally. It is set for a Damaged receipt as
        // well, since the stock has moved in that case too.
        out.completed = true;
    } catch (const Refused& r) {
        // Clears the status chosen before the save, so a refused receipt does not report one.
        // Other exceptions are not caught here and reach the caller.
        out = {};
        out.refusal = r.why;
    }
    return out;
}

}  // namespace stock::transfers
