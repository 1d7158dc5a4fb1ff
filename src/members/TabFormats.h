#pragma once
// How the member tabs show stored dates, and how they bind a date that may
// be missing.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db { QString sqlDate(const QDate& d); }

namespace tabs {

inline const QString kShortDate = QStringLiteral("dd/MMM/yyyy");

// A date in the workstation's short form; empty when there is none.
inline QString showDate(const QDate& d) { return d.isValid() ? d.toString(kShortDate) : QString(); }
// A stored time: the date alone at midnight, else the date and the time.
inline QString showDateTime(const QDateTime& t) {
    if (!t.isValid()) return {};
    if (t.time() == QTime(0, 0)) return t.date().toString(kShortDate);
    return t.toString(kShortDate + QStringLiteral(" hh:mm:ss"));
}
// The year/month/day text the database takes, or NULL for a missing date.
inline QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(db::sqlDate(d)) : QVariant(); }

}  // namespace tabs
