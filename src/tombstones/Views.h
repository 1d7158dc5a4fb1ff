#pragma once
// What the policy view shows of the order's member, without widgets.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace db { class Connection; }

namespace tombstones {

// "dd/MMM/yyyy 5 Years , 2 Months": the join date and the whole years and
// months (of 30.4375 days) until the last status change.
QString joinLine(const QDate& joined, const QDate& changed);
// The status as the view names it; none for a status it does not name.
std::optional<QString> statusText(const QString& status);

struct Policy {
    bool found = false;
    QDate joined, changed;
    QString status;
    int dependants = 0, active = 0;
    QStringList lines;   // at most four: "Lidno status sur ini" of dependants who are members in good standing
};
// The member and its dependants in one query.
Policy policy(db::Connection& c, const QString& lidno);

}  // namespace tombstones
