#pragma once
// The page-2 step's rules that need no widgets: storage days and the
// storage fee by the deceased's age, the after-hours intake fee, the coffin
// stock items' fixed variants by coffin type (held as data, in passes), the
// package deals that fix the coffin item, and the escaped prefix of the
// coffin item query.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace funerals::page2 {

// Whole days from the mortuary date to the mortuary-to-home date, plus one.
qint64 storageDays(const QDate& mortOut, const QDate& mortToHome);

// The birth date in an identity number's first six characters (YYMMDD); the
// century is the 1900s when YY is above this year's two digits. None when
// they make no date.
std::optional<QDate> birthDate(const QString& idNumber, const QDate& today);
// Whole years, a year counted as 365.25 days.
int ageYears(const QDate& born, const QDate& today);
// Rands a day: 25 under 8 years, 35 from 8 to 14, 45 from 15.
int storageRate(int age);
// The storage fee ("135.00"), or none: an identity number of five
// characters or fewer, or one without a valid birth date, charges nothing.
std::optional<QString> storageFee(qint64 days, const QString& idNumber, const QDate& today);

// A body taken in out of hours: Monday to Friday from 17:00 or before 07:00,
// Saturday from 14:00 or before 07:00, Sunday at any time.
bool afterHoursIntake(const QDateTime& scan);
inline const QString kAfterHoursFee = QStringLiteral("350.00");

// The coffin item variants by coffin type. Pass 'N' builds a new
// arrangement's list, 'C' a child painted-coffin package's list, 'A' is the
// final pass of every step. Items of every row of the upper-cased type that
// applies in the pass, in order; `applies` tells whether any row applied.
struct Variants {
    QStringList items;
    bool applies = false;
};
Variants variants(const QString& coffinType, char pass);

// The coffin item a package deal fixes (the list is then locked), if any.
std::optional<QString> packageItem(const QString& package);
// The child painted-coffin packages that build their list anew.
bool childPaintedPackage(const QString& package);

// The first n characters of the coffin type as a LIKE prefix: the typed
// text's own %, _ and \ match only themselves.
QString prefixPattern(const QString& coffinType, int n);

}  // namespace funerals::page2
