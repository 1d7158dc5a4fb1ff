#include "signup/Telesales.h"

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace telesales {

Check numberPhoned(db::Connection& c, const QString& number) {
    if (number.size() != 10) return {};
    const auto r = c.query(QStringLiteral("select datemod from telesales where telhome = ? or telwork = ? or telcell = ? "
                                          "order by tranid limit 1"),
                           {number, number, number});
    if (r.empty()) return {QStringLiteral("OK"), true};
    const QDate d = r.first().date(u"datemod");
    return {d.isValid() ? ui::shortDate(d) : QStringLiteral("Called before"), false};
}

Check identityNumber(db::Connection& c, const QString& id) {
    const int length = int(id.size());
    if (length < 13) return {QString::number(13 - length), false};
    if (length > 13) return {QStringLiteral("+") + QString::number(length - 13), false};
    // One round trip: the member's own number comes before a dependant's main member.
    const auto r = c.query(QStringLiteral("(select lidno, 0 as k, tranid from lededata where idno = ?) union all "
                                          "(select lidno, 1, tranid from afhank where idno = ?) order by k, tranid limit 1"),
                           {id, id});
    if (r.empty()) return {QStringLiteral("OK"), true};
    return {r.first().str(u"lidno"), false};
}

QString voiceFileName(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("%1_%2_%3_%4_%5_%6.wav").arg(d.year()).arg(d.month()).arg(d.day()).arg(h.hour()).arg(h.minute()).arg(h.second());
}

}  // namespace telesales
