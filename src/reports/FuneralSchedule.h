#pragma once
// The funeral arrangement schedule of the Branch tab: one branch's transport
// legs of the seven days ending on a picked date, in nineteen half-hour slots
// (08:00 to 17:00), as day files and a seven-sheet workbook; and the weekly
// funeral returns (policy and cash funerals lowered in the week).
// The slot lines and the sheet layouts are plain functions, checkable without
// a database or a spreadsheet program.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <vector>

#include "platform/office/Workbook.h"

namespace db { class Connection; class Row; }

namespace reports::funsched {

// The three timed legs, in the order a row's legs are placed.
enum Leg { MortToHome = 0, HomeToChurch = 1, ChurchToGrave = 2 };

// What the schedule reads of one funeral arrangement.
struct Arrangement {
    qint64 tranid = 0;
    bool cancelled = false;   // authcan is set
    QString branch, bodytag, decname, coffin, vehreg, fundrv, funass, travmtoh, lowerplace, tentchaircost, authno;
    std::array<QDateTime, 3> start;   // invalid: not set
    std::array<QString, 3> estimate;  // tohomeest, toshuest, tograest
    std::array<bool, 3> positive{};   // the server found the estimate above 0
};

// "08:00" ... "17:00".
const QStringList& slotLabels();
// The slot a start time falls into (0 for 08:00 ... 18 for 17:00), -1 for none.
int slotOf(const QTime& t);
// The thirteen values of one placed leg, joined as the day file holds them.
QString entry(const Arrangement& a, Leg leg);
// Three times " ,", the label, eleven times " ,".
QString emptySlot(int slot);

struct Day {
    QStringList slots;    // nineteen slot lines
    QStringList faults;   // legs left out for an estimate that is not a whole number
};
// Whether the row is selected for the day: a leg starting after 00:01 and
// before 23:59 of the day with an estimate above 0.
bool selectedOn(const Arrangement& a, const QDate& day);
// The day's slot lines from the week's rows (in the order given).
Day daySchedule(const QString& branch, const QDate& day, const std::vector<Arrangement>& rows);
// The branch text the run uses: a text under five characters is "Borelo".
QString reportedBranch(const QString& comboText);
QString weekdayName(const QDate& d);
// Lines 1 to 23 of a day file.
QStringList dayFileLines(const QString& branch, const QDate& day, const QStringList& slots);
// The ordered cell writes of one day sheet (sheet from 0).
std::vector<office::Cell> daySheet(int sheet, const QString& branch, const QString& userBranch, const QDate& day,
                                   const QStringList& slots);

// The week's rows of a branch in two round trips at most: the three legs as
// one UNION ALL, each by its (Branch, leg) index; rows once, by tranid.
std::vector<Arrangement> weekRows(db::Connection& c, const QString& branch, const QDate& first, const QDate& last);

// Weekly returns.
struct Returns {
    office::Workbook book;      // sheet 1 members (policy), sheet 2 cash
    QStringList policyLines;    // FuneralLastWeek_cash...: header and one line per policy funeral
    QStringList memberLines;    // FuneralLastWeek_Pol...: the header only
};
// A head-office user gets every branch.
bool allBranches(const QString& userBranch);
// Lowered after 00:01 of `last` - 7 days and before 23:59 of `last`.
Returns weeklyReturns(db::Connection& c, const QString& userBranch, const QString& policyType, const QString& repatriation,
                      const QDate& last);

void install();

}  // namespace reports::funsched
