/*
 * Works out, without widgets, the texts and counts that describe the member behind an order.
 * policy() reads member and dependants in one query and folds the rows into a Policy; joinLine()
 * and statusText() then word its dates and its status code for display. Nothing is kept between
 * calls, so the caller passes the parts of the Policy on itself.
 */
#include "tombstones/Views.h"

#include <cmath>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace tombstones {

// From 2019-01-10 to 2024-03-20 is 1896 days; 1896 / 30.4375 floors to 62 months, shown as 5 Years
// , 2 Months. If either date is invalid the count is 0.
QString joinLine(const QDate& joined, const QDate& changed) {
    const int months = joined.isValid() && changed.isValid() ? int(std::floor(joined.daysTo(changed) / 30.4375)) : 0;
    return (joined.isValid() ? ui::shortDate(joined) : QString()) + QLatin1Char(' ') + QString::number(months / 12) +
           QStringLiteral(" Years , ") + QString::number(months % 12) + QStringLiteral(" Months");
}

std::optional<QString> statusText(const QString& status) {
    static const std::pair<const char*, const char*> names[] = {{"3", "Active"},    {"4", "Fully Paid Up"}, {"6", "Cancelled"},
                                                                {"7", "Deceased"},  {"8", "Re-Joined"},     {"9", "Suspended"}};
    for (const auto& [code, text] : names)
        if (status == QLatin1String(code)) return QString::fromLatin1(text);
    return std::nullopt;
}

Policy policy(db::Connection& c, const QString& lidno) {
    Policy p;
    if (lidno.trimmed().isEmpty()) return p;
    // The member (its first row) with each dependant and the first member row
    // of the dependant's identity number, in one query.
    const db::Result r = c.query(
        QStringLiteral("select l.joindat, l.datadr, l.status as memberstatus, a.tranid as dep, a.status as depstatus, d.lidno, d.status, d.sur, "
                       "d.ini from lededata l left join afhank a on a.lidno = l.lidno "
                       "left join lededata d on d.tranid = (select min(x.tranid) from lededata x where x.idno = a.idno "
                       "and char_length(a.idno) = 13) "
                       "where l.tranid = (select min(y.tranid) from lededata y where y.lidno = ?) order by a.tranid"),
        {lidno});
    // The dependants are left joined, so a member without any still gives one row; no row at all
    // means no such member.
    if (r.empty()) return p;
    p.found = true;
    p.joined = r.first().date(u"joindat");
    p.changed = r.first().date(u"datadr");
    p.status = r.first().str(u"memberstatus");
    for (const db::Row& x : r) {
        // That single row has a null dep and must not count as a dependant.
        if (x.isNull(u"dep")) continue;
        ++p.dependants;
        const QString st = x.str(u"depstatus").toUpper();
        if (st == QLatin1String("ACTIVE") || st == QLatin1String("RE-JOINED")) ++p.active;
        // A dependant without a member row of their own is already in the counts above and only
        // lacks a line.
        if (x.isNull(u"lidno")) continue;
        const QString ms = x.str(u"status");
        // The cap limits the lines alone; both counts run on past four.
        if ((ms == QLatin1String("3") || ms == QLatin1String("8") || ms == QLatin1String("9")) && p.lines.size() < 4)
            p.lines << QStringList{x.str(u"lidno"), ms, x.str(u"sur"), x.str(u"ini")}.join(QLatin1Char(' '));
    }
    return p;
}

}  // namespace tombstones
