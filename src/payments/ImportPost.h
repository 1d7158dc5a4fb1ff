#pragma once
// Inside an import run: a group of lines of one kind, with what they need read
// (and locked) from the database, posted in memory line by line and written
// with a few statements inside the caller's transaction. The receipt numbers
// are taken last, in one statement, so the branch's counter stays locked only
// for the receipt rows and the COMMIT.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "payments/ImportRun.h"
#include "payments/ReceiptSave.h"
#include "platform/db/Db.h"

namespace imports::detail {

// One policy row (lededata) as the import sees it.
struct Policy {
    qlonglong tranid = 0;
    QString lidno;
    int status = 0;
    QString premiumText;   // initialpayment as stored; empty when there is none
    int premium = 0;
    int org = 0, plan = 0, insurer = 0;
    QDate paidUntil;       // as on file, moved as the lines are posted
};

// Whether the kind writes receipt numbers, and whose counter it takes.
bool takesNumbers(Kind k);
QString counterBranch(Kind k, const Session& s);

// How long a payment line posted from one file refuses the same line from
// another: longer than any party takes to send a file again, shorter than the
// month after which a layout whose lines carry no date repeats them.
constexpr int kRepeatDays = 20;

struct NoCounter {};
struct Busy {};   // another run of the import is ahead of this one
struct Moved {};  // a line a group claimed in its write was posted already

// What a group's lines need that the import does not write (debit orders,
// additional policies), read ahead on a connection of its own.
struct Prefetched {
    QHash<QString, db::Row> debitOrders, extra;   // by member number as keys compare
};
Prefetched prefetch(db::Connection& c, Kind kind, const std::vector<Line>& lines);

// A group's verdict lines and counts as its write keeps them on file, and
// back: the lines with their receipt numbers (`first` the first taken).
QString keptVerdicts(const QStringList& verdicts);
QStringList foundVerdicts(const QString& kept, qlonglong first);
QString keptCounts(const Counts& n);
Counts foundCounts(const QString& kept);
// The kind's lines need such things.
bool readsAside(Kind k);

class Batch {
public:
    // `importId`: the import's payimport row, under which its lines are kept.
    Batch(Kind kind, const Session& s, qlonglong importId) : kind_(kind), s_(s), importId_(importId) {}
    // Marks the file's lines up to `to` as dealt with, where `saved` were
    // (throws Busy when another run is ahead), and reads the lines already
    // posted with the same payments, in one round trip.
    void claim(db::Connection& c, const std::vector<Line>& lines, int to, int saved);
    // Or claims them in the write's round trip: the write fails with Moved
    // when any line it posts turns out posted already (by another import, or
    // by this one, in this run or an earlier one): the group is then claimed
    // and read again with claim().
    void claimInWrite(int to, int saved);
    // The group ends the run: its write records the import finished, with
    // the result file and the audit row (`audit`, as audit::row gives it),
    // in its own transaction.
    void ending(const QString& resultFile, const QString& audit);
    // The write keeps the group's verdict lines and counts on file with it,
    // as the lines up to `linesTo`.
    void keeping(int linesTo) { keptTo_ = linesTo; }
    // The group's row of verdict lines, once it is written.
    qlonglong groupRow() const { return groupRow_; }
    bool ends() const { return ends_; }
    // Reads what the lines need: their policies (locked), debit orders,
    // additional policies and group members. `given`: the debit orders and
    // additional policies read ahead (for these lines or more), else they
    // are read here.
    void read(db::Connection& c, const std::vector<Line>& lines, const Prefetched* given = nullptr);
    // Posts one line in memory: its verdict lines, its count, its rows.
    void post(const Line& l);
    // Writes the paid-until dates, the lines posted, then takes the receipt
    // numbers and writes the receipt rows, in one round trip. Throws
    // NoCounter when the branch has no counter row any more (nothing of the
    // group is to stand).
    void write(db::Connection& c);
    // The lines are posted as the branch has no receipt numbers.
    void withoutNumbers() { noNumbers_ = true; }

    QStringList verdicts;
    Counts counts;

private:
    using Slot = std::pair<Policy*, int>;   // the policy and the premium it was summed with
    void debitOrder(const Line& l);
    void group(const Line& l);
    void stopOrder(const Line& l);
    void rejection(const Line& l);
    void pensioner(const Line& l);
    void grant(const Line& l);
    void staff(const Line& l);

    Policy* first(const QString& lidno);
    const db::Row* debitRecord(const QString& lidno) const;
    const db::Row* extraRow(const QString& lidno) const;
    // Writes the line's refusal when no receipt number can be taken.
    bool canNumber(const Line& l);
    // A mark for the next receipt number, made the number once it is taken.
    QString takeNumber();
    void numbered(qlonglong first);
    void paid(Policy* p, const QString& number, const QVariant& amount, const QVariant& description, int method,
              const QVariant& premium, const QVariant& insurer, const QDate& paidUntil);
    receipts::ReceiptRow unpaid(const Policy& p, const QString& reason, int method) const;

    // Refuses a line whose payment was posted already; true when it did.
    bool repeated(const Line& l);

    Kind kind_;
    const Session& s_;
    qlonglong importId_;
    std::vector<std::unique_ptr<Policy>> policies_;
    QHash<qlonglong, Policy*> byTranid_;
    QHash<QString, QList<Policy*>> byNumber_;
    QHash<QString, QList<Policy*>> groups_;
    QHash<QString, db::Row> debitOrders_, extra_;
    bool noNumbers_ = false;
    qlonglong taken_ = 0;
    int claimTo_ = -1, claimSaved_ = 0;   // claimed in the write when claimTo_ >= 0
    bool ends_ = false;
    QString resultFile_, audit_;
    int keptTo_ = 0;
    qlonglong groupRow_ = 0;

    // Where a payment was posted before: line and import, as the verdict names it.
    struct Posted {
        int line = 0;
        QString where;   // the earlier file with when and by whom; empty: this import
    };
    QHash<QByteArray, Posted> posted_;
    struct Kept {
        QByteArray key;
        int line;
        QString member, amount;
    };
    std::vector<Kept> kept_;

    std::vector<receipts::ReceiptRow> rows_;
    QHash<qlonglong, QDate> moved_;
    QHash<qlonglong, int> repriced_;
};

}  // namespace imports::detail
