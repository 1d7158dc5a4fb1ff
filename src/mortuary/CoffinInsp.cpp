/*
 * Turns a branch's coffin stock into inspection lines and stores the finished ones in coffininsp.
 * `load` leaves out an item that already has a row there for the same branch today, so what `save`
 * inserts shortens the next list.
 */
#include "mortuary/CoffinInsp.h"

#include "platform/db/Db.h"

namespace mortuary::coffins {

const QStringList& conditions() {
    static const QStringList c = {kGood, QStringLiteral("Coffin is at branch and needs repair"), QStringLiteral("Coffin is not at branch"), kProblem};
    return c;
}

std::vector<Line> load(db::Connection& c, const QString& branch, const QDate& today) {
    // The left join keeps a stock row that has no free item, with a null itemnr. The date range
    // runs from midnight up to, but not including, the next midnight, so an inspection at any time
    // today counts.
    const db::Result rows = c.query(
        QStringLiteral("select s.tranid, s.Description, s.OnHand, i.itemnr, "
                       "exists(select 1 from coffininsp k where k.stockitem = i.itemnr and k.branch = s.Branch "
                       "and k.datedone >= ? and k.datedone < ?) as done "
                       "from stock s left join stockitem i on i.stockcode = s.StockCode and i.branch = s.Branch and i.used is null "
                       "where s.Branch = ? and s.OnHand > 0 and s.StockCode like 'CF%' order by s.StockCode, s.tranid, i.tranid"),
        {QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)), branch});
    std::vector<Line> out;
    // The inner loop moves i past all rows of one tranid; this relies on the query's order keeping
    // them together.
    for (size_t i = 0; i < rows.size();) {
        const db::Row& head = rows[i];
        const qlonglong key = head.toInt(u"tranid");
        const QString onHand = head.str(u"OnHand"), description = head.str(u"Description");
        int items = 0;
        for (; i < rows.size() && rows[i].toInt(u"tranid") == key; ++i) {
            if (rows[i].isNull(u"itemnr")) continue;
            ++items;
            if (!rows[i].toInt(u"done")) out.push_back({rows[i].str(u"itemnr"), onHand, description, {}, {}, {}});
        }
        // Items already inspected today count too, so they don't return as "Unknown". With 7 on
        // hand and 2 items, min(4, 5) adds 4 lines; with 2 on hand and 3 items the result is -1
        // and none are added.
        const int missing = std::min(4, int(head.toInt(u"OnHand")) - items);
        for (int k = 0; k < missing; ++k) out.push_back({kUnknown, onHand, description, {}, {}, {}});
    }
    return out;
}

QStringList descriptions(db::Connection& c, const QString& branch) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select Description from stock where Branch = ? and StockCode like 'CF%' order by tranid"), {branch}))
        out << r.str(u"Description");
    return out;
}

void save(db::Connection& c, const QString& user, const QString& branch, const std::vector<Line>& lines) {
    if (lines.empty()) return;
    // Seven values a line; the database supplies datedone, and onHand is not stored.
    db::Rows rows(7);
    for (const Line& l : lines) rows << user << branch << l.item << l.description << l.cond << l.newItem << l.ir;
    db::inSave(c, [&] {
        c.execRows(QStringLiteral("insert into coffininsp (`user`, branch, stockitem, description, datedone, cond, newstocknr, irnr) "
                                  "values (?, ?, ?, ?, current_timestamp, ?, ?, ?)"),
                   rows);
    });
}

}  // namespace mortuary::coffins
