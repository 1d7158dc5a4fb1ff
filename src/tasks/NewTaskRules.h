#pragma once
// The rules of a new task that need no widgets: the recurrence options, the
// first occurrence of a series, the day field and the assignee boxes' check.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace tasks {

// The nine recurrence options in the order of their flags recura … recuri.
enum class Option { EveryDay, EveryWeekday, ExceptSunday, DayN, LastDay, Weekday, EveryNMonths, Weekly, Monthly };
inline constexpr int kOptions = 9;

// "Monday" (1) … "Sunday" (7), the exact names; 0 for any other text.
int weekdayNumber(const QString& name);
const QStringList& weekdayNames();

// The first occurrence of a series starting on `start`, never before it.
// `day` (1–28) for DayN, `weekday` (1–7) for Weekday.
QDate firstOccurrence(const QDate& start, Option o, int day = 0, int weekday = 0);

// The day field as it is left: its digits only, above 28 lowered to "28".
QString dayFieldLeft(const QString& typed);

// The parameters of the ticked option, checked before anything is written:
// the refusal's text, or nothing when they hold.
std::optional<QString> optionRefused(Option o, const QString& day, const QString& weekday, const QString& months);
inline const QString kDayRefused = QStringLiteral("The day of the month must be a number from 1 to 28.");
inline const QString kWeekdayRefused = QStringLiteral("Choose the weekday from the list, Monday to Sunday.");
inline const QString kMonthsRefused = QStringLiteral("The number of months must be a whole number from 1.");

// An assignee box's text is accepted when empty, or when it does not begin
// with a lower-case a–z and is an entry chosen from the box's list.
bool acceptedEntry(const QString& text, bool chosen);

}  // namespace tasks
