#pragma once
// Debit-order and stop-order cut-off dates, kept for the staff's reference:
// the nine debit runs (1st, 15th, 25th) of this month and the next two, and
// the stop-order cut-offs of this month and the next four.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "shared/Edits.h"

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
    // What the panel is filled from, each run or month a field: the date
    // shown, the one on file or the proposed one where it has no row.
    edits::Memory debitMemory, stopMemory;
};
// The stored dates, or the proposed ones where a run or month has no row.
Dates load(db::Connection& c, const QDate& today);
// The dates as entered, by run key or month label (the fields of the memories).
edits::Values debitValues(const QDate& today, const QVector<QDate>& dates);
edits::Values stopValues(const QDate& today, const QVector<QDate>& dates);
// Writes the runs (or months) whose date the operator changed against `m`,
// with the operator and the time, each while its row still holds the date the
// panel was filled from, and inserts the shown date of each run (or month)
// that still has no row; one transaction. Changed (nothing written) when
// another save changed a date the operator changed too; Unchanged when
// nothing was to be written.
edits::Saved saveDebit(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates, const edits::Memory& m);
edits::Saved saveStop(db::Connection& c, const Session& s, const QDate& today, const QVector<QDate>& dates, const edits::Memory& m);

}  // namespace cutoff
