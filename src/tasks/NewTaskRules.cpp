/*
 * Date and text rules for a new task, working on their arguments alone. The form cleans the day
 * field with dayFieldLeft as it is left and asks optionRefused at Save; firstOccurrence then
 * relies on a day of 1 to 28 or a weekday of 1 to 7 and returns an invalid date for others.
 */
#include "tasks/NewTaskRules.h"

namespace tasks {

const QStringList& weekdayNames() {
    static const QStringList names{QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    return names;
}

// A name not found gives index -1 and so 0; the others match QDate::dayOfWeek().
int weekdayNumber(const QString& name) { return int(weekdayNames().indexOf(name)) + 1; }

QDate firstOccurrence(const QDate& start, Option o, int day, int weekday) {
    QDate d = start;
    switch (o) {
    case Option::EveryDay:
    case Option::EveryNMonths:
        return d;
    case Option::EveryWeekday:
        // Saturday becomes Sunday here and Monday on the next line; a Sunday becomes Monday at
        // once.
        if (d.dayOfWeek() >= 6) d = d.addDays(1);
        if (d.dayOfWeek() == 7) d = d.addDays(1);
        return d;
    case Option::ExceptSunday:
        return d.dayOfWeek() == 7 ? d.addDays(1) : d;
    case Option::DayN:
        // A day outside 1-28 never comes round in every month: refused before.
        if (day < 1 || day > 28) return {};
        // From 10 March, day 15 gives 15 March and day 5 gives 5 April.
        return d.day() <= day ? QDate(d.year(), d.month(), day) : QDate(d.year(), d.month(), 1).addMonths(1).addDays(day - 1);
    case Option::LastDay:
    case Option::Monthly:
        return QDate(d.year(), d.month(), d.daysInMonth());
    case Option::Weekday:
        if (weekday < 1 || weekday > 7) return {};
        // From a Wednesday (3) to Monday (1) is (1 - 3 + 7) % 7 = 5 days; the same weekday gives
        // 0.
        return d.addDays((weekday - d.dayOfWeek() + 7) % 7);
    case Option::Weekly:
        return d.addDays((7 - d.dayOfWeek()) % 7);
    }
    return d;
}

QString dayFieldLeft(const QString& typed) {
    QString digits;
    for (QChar ch : typed)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
    // Compared as a number of any length: "007" is 7, "123456789012345678901" above 28.
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0')) ++lead;
    const QString value = digits.mid(lead);
    // The length is tested first, so toInt sees two digits at most and cannot overflow.
    if (value.size() > 2 || (!value.isEmpty() && value.toInt() > 28)) return QStringLiteral("28");
    return digits;
}

std::optional<QString> optionRefused(Option o, const QString& day, const QString& weekday, const QString& months) {
    bool ok = false;
    switch (o) {
    case Option::DayN: {
        const int n = day.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 28) return kDayRefused;
        return std::nullopt;
    }
    case Option::Weekday:
        if (weekdayNumber(weekday) == 0) return kWeekdayRefused;
        return std::nullopt;
    case Option::EveryNMonths: {
        const QString t = months.trimmed();
        const int n = t.toInt(&ok);
        // toInt accepts a leading plus, so "+3" needs its own test.
        if (!ok || n < 1 || t.startsWith(QLatin1Char('+'))) return kMonthsRefused;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool acceptedEntry(const QString& text, bool chosen) {
    if (text.isEmpty()) return true;
    const QChar first = text.at(0);
    if (first >= QLatin1Char('a') && first <= QLatin1Char('z')) return false;
    return chosen;
}

}  // namespace tasks
