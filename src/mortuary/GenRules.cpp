/*
 * Works out run figures, reads typed litres, shapes sign-off texts and decides user rights from
 * the session. Unusable figures or entries give an empty string or nullopt, so callers test the
 * result instead of catching an error.
 */
#include "mortuary/GenRules.h"

#include <QtCore/QRegularExpression>

#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shared/UserLists.h"

namespace mortuary::gen {

QString minutesPerLitre(qlonglong r, qlonglong f) {
    if (r <= 0 || f <= 0) return {};
    // With r = 21 and f = 20 the whole part is 1 and the rest is 1 * 100 / 20 = 5, padded to give
    // 1.05.
    return QString::number(r / f) + QLatin1Char('.') + QStringLiteral("%1").arg((r % f) * 100 / f, 2, 10, QLatin1Char('0'));
}

QString litresPerHour(qlonglong r, qlonglong f) {
    if (r <= 0 || f <= 0) return {};
    // f / (r / 60) in hundredths, in whole numbers: the cut-off is exact.
    const qlonglong h = f * 6000 / r;
    // 10 litres in 45 minutes give h = 60000 / 45 = 1333, shown as 13.33.
    return QString::number(h / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(h % 100, 2, 10, QLatin1Char('0'));
}

std::optional<int> litres(const QString& typed) {
    // Seven digits at most keep the number within an int, so toInt cannot overflow.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,7}$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch()) return std::nullopt;
    const int n = t.toInt();
    if (n <= 0) return std::nullopt;
    return n;
}

std::optional<qlonglong> runMinutes(const QDateTime& start, const QDateTime& end) {
    if (!start.isValid() || !end.isValid() || end <= start) return std::nullopt;
    // Seconds are cut off: 90 seconds count as 1 minute, and 30 seconds give 0, which is a value
    // and not none.
    return start.secsTo(end) / 60;
}

QDateTime toMinute(const QDate& d, const QTime& t) { return QDateTime(d, QTime(t.hour(), t.minute())); }

bool isSigned(const QString& name) { return name.trimmed().size() >= 5; }

QString signText(const QString& name, const QDateTime& when) {
    return name + QLatin1Char(' ') + ui::shortDate(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

bool isOfficial(const Session& s) {
    return s.UserBranch == QLatin1String("Workshop") || s.UserBranch == QLatin1String("Head Office");
}

bool isAdministrator(const Session& s) {
    return isOfficial(s) || userlists::nameListed(s.config, userlists::AdministratorUser, s.UserName);
}

bool isFuelApprover(const Session& s) { return userlists::nameListed(s.config, kFuelApprovers, s.UserName); }
bool isRunCloser(const Session& s) { return userlists::nameListed(s.config, kRunClosers, s.UserName); }

}  // namespace mortuary::gen
