#pragma once
// Debit-order and stop-order cut-off dates, kept for the staff's reference:
// the nine debit runs (1st, 15th, 25th) of this month and the next two, and
// the stop-order cut-offs of this month and the next four.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace db { class Connection; }
struct Session;

namespace cutoff {

struct DebitRun {
    QString key;        // "2016/3/15": the run's row
    QDate proposed;     // shown while the run has no row: the 9th of the month before
};
QVector<DebitRun> debitRuns(const QDate& today);

struct StopMonth {
    QString label;      // "2016/3"
    QDate first, last;  // the month's row is the one dated within
    QDate proposed;     // the 9th of the month itself
};
QVector<StopMonth> stopMonths(const QDate& today);

struct Dates {
    QVector<QDate> debit;   // nine, in the order of debitRuns
    QVector<QDate> stop;    // five, in the order of stopMonths
};
// The stored dates, or the proposed ones where a run or month has no row.
Dates load(db::Connection& c, const QDate& today);
// Writes every run (or month) with the operator and the time, inserting the
// rows that do not exist yet; each in one transaction.
void saveDebit(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates);
void saveStop(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates);

}  // namespace cutoff
