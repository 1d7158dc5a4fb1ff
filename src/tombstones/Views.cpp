#include "tombstones/Views.h"

#include <cmath>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace tombstones {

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
    const db::Result m = c.query(QStringLiteral("select joindat, datadr, status from lededata where lidno = ? order by tranid limit 1"), {lidno});
    if (m.empty()) return p;
    p.found = true;
    p.joined = m.first().date(u"joindat");
    p.changed = m.first().date(u"datadr");
    p.status = m.first().str(u"status");
    // Each dependant with the first member row of its identity number.
    const db::Result d = c.query(
        QStringLiteral("select a.status as depstatus, a.idno, l.lidno, l.status, l.sur, l.ini from afhank a "
                       "left join lededata l on l.tranid = (select min(x.tranid) from lededata x where x.idno = a.idno and char_length(a.idno) = 13) "
                       "where a.lidno = ? order by a.tranid"),
        {lidno});
    for (const db::Row& r : d) {
        ++p.dependants;
        const QString st = r.str(u"depstatus").toUpper();
        if (st == QLatin1String("ACTIVE") || st == QLatin1String("RE-JOINED")) ++p.active;
        if (r.isNull(u"lidno")) continue;
        const QString ms = r.str(u"status");
        if ((ms == QLatin1String("3") || ms == QLatin1String("8") || ms == QLatin1String("9")) && p.lines.size() < 4)
            p.lines << QStringList{r.str(u"lidno"), ms, r.str(u"sur"), r.str(u"ini")}.join(QLatin1Char(' '));
    }
    return p;
}

}  // namespace tombstones
