/*
 * Builds the SQL for the tombstone work lists, works out stock shortages and prices, and stores
 * orders through database procedures. A list is only described here: queueQuery returns text and
 * parameters for the caller to run, while the other reads run on the connection passed in. Both
 * saves follow one path: pageValues turns the page's values into a JSON object guided by
 * pageColumns, callSave sends it with an audit row, and the answer row, or what is known after a
 * lost answer, becomes the result struct. No state is kept between calls beyond the constant
 * tables.
 */
#include "tombstones/Orders.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <map>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "stock/Api.h"
#include "tombstones/Rights.h"
#include "tombstones/Rules.h"
#include "tombstones/SaveCall.h"

namespace tombstones {

namespace {

// Returns the where clause for a queue. queueQuery appends " and Branch = ?" to it, so an "or" has
// to stay inside parentheses, as in ToCollect, or the branch filter would bind to its last part
// only.
QString condition(Queue q) {
    switch (q) {
    case Queue::Opening: return QStringLiteral("AuthName = '' and Claimed <> 'None'");
    case Queue::WaitAuth: return QStringLiteral("AuthName = 'None' and Claimed <> 'None'");
    case Queue::WaitCut: return QStringLiteral("AuthName <> 'None' and StoneCut = 'None'");
    case Queue::WaitClaim: return QStringLiteral("Claimed = 'None'");
    case Queue::ToDo: return QStringLiteral("StoneCut <> '' and Stonedone = 'N'");
    case Queue::ToTransport: return QStringLiteral("Stonedone <> 'None' and transname = 'None'");
    case Queue::ToErect: return QStringLiteral("transname <> 'None' and StoneErect = 'None' and Destination = 'Erection'");
    case Queue::ToCollect:
        // The "is null" test is needed because SQL comparisons with null are never true: retname =
        // 'None' alone would drop orders whose retname was never filled.
        return QStringLiteral("transname <> 'None' and StoneErect = 'None' and Destination = 'Branch' and (retname = 'None' or retname is null)");
    case Queue::Erected: return QStringLiteral("StoneErect <> 'None'");
    case Queue::ReturnToWorkshop:
        // The only condition with a placeholder of its own; queueQuery supplies the date for it.
        return QStringLiteral("StoneErect = 'None' and Destination = 'Branch' and transname <> 'None' and ErectDate < ?");
    // An order with a null retname does not match here either, so it stays under ToCollect until a
    // name is stored.
    case Queue::BackAtWorkshop: return QStringLiteral("retname <> 'None' and Destination = 'Branch' and transname <> 'None'");
    }
    // Reached only by a value outside the enumeration; the list is then valid SQL that finds
    // nothing.
    return QStringLiteral("false");
}

// The grid reads stock codes starting with these; the warning alone reads just the ST0 codes.
const QStringList kStockPrefixes = {QStringLiteral("ST0"), QStringLiteral("BA0"), QStringLiteral("CU0"), QStringLiteral("LE0")};

}  // namespace

// The single table that decides which page values reach a save and how they are converted. The
// order of entries has no effect, since QJsonObject sorts its keys, but a column missing here is
// never sent, whatever the page holds. The InsertOnly entries are stnostauth, laybdate1 and
// laybdate2, so an update leaves them out of its JSON.
const std::vector<Column>& pageColumns() {
    using K = Kind;
    using W = When;
    static const std::vector<Column> cols = {
        {"Deceased", K::Text, W::Both},       {"decid", K::Text, W::Both},          {"BranchClaim", K::Text, W::Both},
        {"AuthNo", K::Text, W::Both},         {"BranchRef", K::Text, W::Both},      {"StoneNr", K::Text, W::Both},
        {"stoneam", K::Text, W::Both},        {"DateDeath", K::Date, W::Both},      {"Branch", K::Text, W::Both},
        {"TombStoneOrder", K::Text, W::Both}, {"JobNo", K::Text, W::Both},          {"Destination", K::Text, W::Both},
        {"baseam", K::Text, W::Both},   {"yard", K::Text, W::Both},           {"osize", K::Text, W::Both},
        {"DateFun", K::Date, W::Both},        {"DateRec", K::Date, W::Both},        {"GraveCleaned", K::Text, W::Both},
        {"GraveCover", K::Text, W::Both},     {"coldate", K::Date, W::Both},        {"UnVeilDate", K::Date, W::Both},
        {"ErectDate", K::Date, W::Both},      {"ErectionAddress", K::Text, W::Both}, {"ArrangeName", K::Text, W::Both},
        {"ArrangeContact", K::Text, W::Both}, {"InvAmount", K::Text, W::Both},      {"Purchaser", K::Text, W::Both},
        {"PurTelW", K::Text, W::Both},        {"PurTelH", K::Text, W::Both},        {"PurTelC", K::Text, W::Both},
        {"stnostauth", K::Text, W::InsertOnly}, {"latefee", K::Text, W::Both}, {"curb", K::Text, W::Both},
        {"curbam", K::Text, W::Both},         {"ledger2", K::Text, W::Both},        {"ledgeam2", K::Text, W::Both},
        {"ledger3", K::Text, W::Both},        {"ledgeam3", K::Text, W::Both},       {"ledger", K::Text, W::Both},
        {"ledgeam", K::Text, W::Both},        {"bass", K::Text, W::Both},           {"erecam", K::Text, W::Both},
        {"bass2", K::Text, W::Both},          {"baseam2", K::Text, W::Both},        {"wordam", K::Text, W::Both},
        {"transam", K::Text, W::Both},        {"obsam", K::Text, W::Both},          {"angam", K::Text, W::Both},
        {"odoest", K::Text, W::Both},         {"roadacc", K::Text, W::Both},        {"addworkam", K::Text, W::Both},
        {"addwork", K::Text, W::Both},        {"gpse", K::Text, W::Both},           {"gpss", K::Text, W::Both},
        {"layb", K::Text, W::Both},           {"laybdate1", K::Date, W::InsertOnly}, {"laybdate2", K::Date, W::InsertOnly},
        {"StoneName", K::Text, W::Both},      {"StoneDate1", K::Date, W::Both},     {"StoneDate2", K::Date, W::Both},
        {"StoneMess", K::Text, W::Both},      {"stonemess2", K::Text, W::Both},     {"Comment", K::Text, W::Both},
        {"wordbase", K::Text, W::Both},       {"wordpill", K::Text, W::Both},       {"wordledg", K::Text, W::Both},
    };
    return cols;
}

ListQuery queueQuery(Queue q, const QString& filter, const QDate& today) {
    ListQuery l;
    l.sql = QStringLiteral("select tranid, Deceased, DateDeath, StoneNr, ErectDate, Branch, AuthNo from tombstone where ") + condition(q);
    // Must be pushed before the branch, because its placeholder comes first in the text. addMonths
    // keeps to real dates: 31 August gives the last day of February.
    if (q == Queue::ReturnToWorkshop) l.params << today.addMonths(-6);
    // WaitClaim ignores the filter and lists unclaimed orders of every branch.
    if (q != Queue::WaitClaim && filter != QLatin1String("All")) {
        l.sql += QStringLiteral(" and Branch = ?");
        l.params << filter;
    }
    l.sql += QStringLiteral(" order by tranid");
    return l;
}

// Reads the open orders once into two tallies, then streams the stock rows once, feeding grid and
// warning from the same pass. With neither asked for, it returns before touching the database.
StockFigures stockFigures(db::Connection& c, bool warning, ui::GridBlock* grid) {
    StockFigures f;
    if (!warning && !grid) return f;
    // Both figures from one grouped read of the open orders: those not cut
    // (the warning) and those authorised but not done (the grid).
    std::map<QString, int> uncutByDigits;
    QHash<QString, int> todoByCode;
    for (const db::Row& r : c.query(QStringLiteral("select StoneNr, sum(StoneCut = 'None') as uncut, "
                                                   "sum(AuthName <> 'None' and Stonedone = 'None') as todo from tombstone "
                                                   "where StoneCut = 'None' or Stonedone = 'None' group by StoneNr"))) {
        const QString nr = r.str(u"StoneNr");
        // mid(2, 3) takes the three digits after the two letters: "ST012" gives "012". The tally
        // adds up, because several codes can share those digits.
        uncutByDigits[nr.mid(2, 3)] += int(r.toInt(u"uncut"));
        // Upper case here and on the stock code below makes the lookup independent of how either
        // was typed.
        todoByCode[nr.toUpper()] += int(r.toInt(u"todo"));
    }
    // The stock rows streamed: the grid's rows as they come, and what the
    // first row of each stone code has on hand for the warning.
    QStringList likes;
    db::Params p;
    // The warning looks only at ST001 to ST050, which the prefix ST0 covers, so the other prefixes
    // are read for the grid alone.
    for (const QString& prefix : grid ? kStockPrefixes : QStringList{QStringLiteral("ST0")}) {
        likes << QStringLiteral("StockCode like ?");
        p << db::likeEscape(prefix) + QLatin1Char('%');
    }
    QHash<QString, int> onHand;
    int have = 0, todo = 0;
    ui::ListRows rows(grid ? std::move(*grid) : ui::GridBlock(),
                      {ui::text(QStringLiteral("StockCode")), ui::text(QStringLiteral("OnHand")),
                       ui::computed([&todo](const db::Row&) { return QString::number(todo); }),
                       ui::computed([&have, &todo](const db::Row&) { return QString::number(have - todo); }),
                       ui::text(QStringLiteral("Description"))});
    c.stream(QStringLiteral("select StockCode, OnHand, Description from stock where ") + likes.join(QStringLiteral(" or ")) +
                 QStringLiteral(" order by StockCode, tranid"),
             p, [&](const db::Columns& cols) { rows.columns(cols); },
             [&](const db::Row& r) {
                 const QString code = r.str(0).toUpper();
                 const db::Field n = r.field(1);
                 // Anything but an integer, null included, counts as none on hand.
                 have = n.kind == db::Field::Int ? int(n.i) : 0;
                 // Rows come ordered by code and then tranid, so the row kept for a repeated code
                 // is the one with the lowest tranid. Without the contains test, insert would
                 // replace it with a later one.
                 if (warning && !onHand.contains(code)) onHand.insert(code, have);
                 if (!grid) return;
                 todo = todoByCode.value(code, 0);
                 rows.add(r);
             });
    if (grid) *grid = rows.take();
    if (!warning) return f;
    QString text;
    for (int n = 1; n <= 50; ++n) {
        // Pads to three digits, so 7 becomes "007" and matches the keys taken from the order
        // codes.
        const QString digits = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        const auto it = uncutByDigits.find(digits);
        if (it == uncutByDigits.end() || it->second <= 0) continue;
        const QString code = QStringLiteral("ST") + digits;
        const int had = onHand.value(code, 0);
        // Only a real shortfall is told: 5 uncut with 3 on hand adds " ST007 : Needed 5 , On Hand
        // 3", while 5 with 5 adds nothing.
        if (had < it->second) text += QStringLiteral(" %1 : Needed %2 , On Hand %3").arg(code).arg(it->second).arg(had);
    }
    if (text.size() > 2) f.warning = QStringLiteral("Stock Warning : ") + text;
    return f;
}

// An unknown code returns the default Stone, with found false and zeros, and skips the count of
// open orders.
Stone stone(db::Connection& c, StockApi& stock, const QString& code) {
    Stone s;
    const auto row = stock.find(c, {stock::By::Code, code, {}});
    if (!row) return s;
    s.found = true;
    s.rands = sellRands(row->code, row->sellPrice);
    s.onHand = row->onHand;
    const qlonglong open = c.query(QStringLiteral("select count(*) as n from tombstone where StoneNr = ? and AuthName <> 'None' "
                                                  "and Stonedone = 'None'"),
                                   {code})
                               .first()
                               .toInt(u"n");
    // Can go below zero when more authorised orders are open than stones are on hand: 5 on hand
    // and 7 open give -2.
    s.free = s.onHand - int(open);
    return s;
}

// A result of 0 can also be a price of zero; the caller cannot tell the two apart.
qint64 itemRands(db::Connection& c, StockApi& stock, const QString& description) {
    const auto row = stock.find(c, {stock::By::Description, description, {}});
    return row ? sellRands(row->code, row->sellPrice) : 0;
}

// Takes the JSON that audit::row makes with an empty member, adds one key and writes it out
// compact again.
QString orderAudit(db::Connection& c, const Session& s, const QString& description) {
    QJsonObject o = QJsonDocument::fromJson(audit::row(c, s, QString(), description).toUtf8()).object();
    // The lookup gives -1 when no length is known for the column, and the next line then sends 1
    // << 30, in effect no limit. A known length, 0 included, is sent as it is.
    const int room = c.textLengths(QStringLiteral("accesslog")).value(QStringLiteral("member"), -1);
    o.insert(QStringLiteral("memberroom"), room >= 0 ? room : 1 << 30);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<db::Row> open(db::Connection& c, const Session& s, qlonglong tranid) {
    // A named local, so it lives until the function returns and spans the call; an unnamed
    // temporary would end at its own semicolon.
    const db::Keyless trail(db::keyless::AuditTrail);
    const db::Result r = c.query(QStringLiteral("call tombstone_open(?, ?)"), {tranid, orderAudit(c, s, QStringLiteral("Tombstone opened : "))});
    if (r.empty()) return std::nullopt;
    return r.first();
}

namespace {

// The page's values as the procedures read them: one JSON object of the
// columns a save writes, texts as typed, a date as yyyy-mm-dd or null.
QString pageValues(const Values& v, When skipped, const QHash<QString, QString>& also = {}) {
    // A value in `also` wins over the page's. A column the page did not supply is still written,
    // as an empty text or a null date, so a caller must pass every column it wants kept.
    QJsonObject o;
    for (const Column& col : pageColumns()) {
        if (col.when == skipped) continue;
        const QString name = QString::fromLatin1(col.name);
        const QVariant x = v.value(name);
        if (also.contains(name)) {
            o.insert(name, also.value(name));
        } else if (col.kind == Kind::Date) {
            const QDate d = x.toDate();
            // ui::kFirstDate is treated as no date, just like an invalid one, and goes in as JSON
            // null.
            o.insert(name, d.isValid() && d != ui::kFirstDate ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue());
        } else {
            o.insert(name, x.toString());
        }
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

Inserted insert(db::Connection& c, const Session& s, const NewOrder& o) {
    // The number is consumed by the save that stores the order: a failed
    // insert gives it back, and of two workstations only one consumes it.
    const QString authNo = o.noStock ? o.authNo.trimmed() : QString();
    // The trimmed number replaces whatever the page holds under stnostauth; for a stone in stock
    // it is an empty text.
    const QString values = pageValues(o.values, When::UpdateOnly, {{QStringLiteral("stnostauth"), authNo}});
    const QString deceased = o.values.value(QStringLiteral("Deceased")).toString();
    // The third value is 1 when allow::right answers with an empty text for the Authorise right.
    // The fourth is a default db::Value unless noStock is set; with noStock, even a blank number
    // is passed as a text.
    const Called r = callSave(c, QStringLiteral("call tombstone_new(?, ?, ?, ?, ?, ?, ?)"),
                              {s.UserName, s.UserBranch, allow::right(s, rights::Authorise).isEmpty() ? 1 : 0,
                               o.noStock ? db::Value(authNo) : db::Value(), values,
                               audit::row(c, s, o.member, QStringLiteral("Tombstone new : ") + deceased)},
                              QStringLiteral("The tombstone order for ") + deceased);
    Inserted out;
    // There is no answer row to read after a lost answer, so this must return before first(). The
    // key arrives as text in r.made.
    if (r.lost) {
        out.tranid = r.made.toLongLong();
        return out;
    }
    const db::Row& a = r.answer.first();
    out.authRefused = a.str(u"outcome") == QLatin1String("refused");
    out.authOwnBranch = a.str(u"outcome") == QLatin1String("ownbranch");
    out.tranid = a.toInt(u"tranid");
    return out;
}

// Works like insert(), but r.made here carries the invoice number, as the order's key is already
// known.
Updated update(db::Connection& c, const Session& s, const StoredOrder& o) {
    const QString values = pageValues(o.values, When::InsertOnly);
    const Called r = callSave(c, QStringLiteral("call tombstone_update(?, ?, ?, ?, ?, ?, ?)"),
                              {o.tranid, o.branchTown ? 1 : 0, s.UserName, QStringLiteral("Head Office"), values,
                               audit::row(c, s, o.member,
                                          QStringLiteral("Tombstone updated : ") + o.values.value(QStringLiteral("Deceased")).toString())},
                              QStringLiteral("Tombstone order %1").arg(o.tranid));
    Updated out;
    if (r.lost) {
        out.invNr = r.made;
        return out;
    }
    const db::Row& a = r.answer.first();
    const QString outcome = a.str(u"outcome");
    // Any outcome other than "gone" or "locked" counts as Saved, so a new refusal in the procedure
    // needs its own case here.
    out.outcome = outcome == QLatin1String("gone") ? Updated::Gone : outcome == QLatin1String("locked") ? Updated::Locked : Updated::Saved;
    out.invNr = a.str(u"invnr");
    out.claimed = a.toInt(u"claimed") != 0;
    return out;
}

}  // namespace tombstones
