#pragma once
// The payroll group's list (pel_Imp.csv): one employee or dependant a line,
// seven fields split at commas without quoting. Plain rules, no database.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace payroll {

// The seven fields of a line: the first six each end at the next comma, the
// seventh at a further comma or the line's end (what follows is ignored);
// blanks belong to the field. Nothing when the line has fewer than six
// commas (`why` says so).
std::optional<QStringList> splitLine(const QString& line, QString* why = nullptr);

// "01" (or the dependant's sequence) and the employee number left-padded with
// "0" to ten characters; a longer employee number is used whole.
QString paddedEmployee(const QString& employee);
QString memberNumber(int sequence, const QString& employee);
// The sequence written with two digits below 10 ("02" ... "09", "10").
QString sequenceText(int sequence);

// The birth date an ID number gives: all digits, a real month and day in
// characters 3-6; the year "20" + characters 1-2 when they are not after this
// year's two digits, else "19". Any other ID number gives 11 November 1911.
QDate birthDate(const QString& idno, const QDate& today);
inline const QDate kNoBirthDate(1911, 11, 11);

// The paid-until date of the payment month: its last day, the 28th in every February.
QDate paidUntil(const QDate& month);
// The first of the payment month.
QDate monthStart(const QDate& month);

// A premium or amount: a number (blanks around it allowed), as whole rands
// rounded; nothing when it is no number.
std::optional<int> rands(const QString& field);

// The dependant's field 6: the name without its last four characters, the
// relationship code its last three.
struct Dependant {
    QString name, code;
    bool female = false;   // "MOT" or "AUN" in any case
};
Dependant dependant(const QString& field);
// Plan code of a dependant's amount: "4" for exactly "24", else "3".
int dependantPlan(const QString& amount);

// What the member import makes of a line: the line to skip (an employee
// number of fewer than six characters, which is the heading), a refusal with
// its reason, or the employee's fields checked.
struct MemberLine {
    enum Kind { Skip, Refused, Valid } kind = Skip;
    QString why;
    QString employee, sur, ini, idno, branch;
    bool male = false;
    int premium = 0;
};
MemberLine memberLine(const QString& line);

struct DependantLine {
    enum Kind { Skip, Refused, Valid } kind = Skip;
    QString why;
    QString employee, sur, idno, branch, amount;
    bool idReplaced = false;   // fewer than five characters: thirteen ones, and no birth date
    Dependant dep;
    int plan = 3;
    int amountRands = 0;
};
DependantLine dependantLine(const QString& line);

}  // namespace payroll
