#pragma once
// Document numbers from the branch counters. A number is taken inside the
// caller's transaction with a row lock, so no two workstations share one and a
// failed save gives its number back.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <optional>

namespace db {
class Connection;
class Row;
}

namespace counters {
// Moves the counter of the branch row on by one and returns the number it
// held, in one statement; the row stays locked until the caller's
// transaction ends. Nothing when the branch has no row.
std::optional<qlonglong> take(db::Connection& c, const QString& counter, const QString& branch);
// The same inside another update: `table` (with its alias) is joined to the
// branch row, `set` assigns its columns and `where` picks its rows; `values`
// bind the marks of `set`, then of `where`. Nothing is changed, and nothing
// returned, when the branch row or the other rows are not found.
std::optional<qlonglong> takeWith(db::Connection& c, const QString& counter, const QString& branch, const QString& table,
                                  const QString& set, const QString& where, const QVector<QVariant>& values);
// nextir and specialord: one value held alike in every row.
std::optional<qlonglong> takeSystemWide(db::Connection& c, const QString& counter);
// Reads without taking (displays).
std::optional<qlonglong> peek(db::Connection& c, const QString& counter, const QString& branch);
// Reads under a row lock held until the caller's transaction ends, without
// taking (the member counter, which moves to the number found plus one). On a
// cluster node the row is written first (its claims): a lock stays on its own
// node, a written row is certified against every node's saves at COMMIT.
std::optional<qlonglong> lock(db::Connection& c, const QString& counter, const QString& branch);
// The same, reading more columns in the same statement (`also`, written
// against the branch row; the counter comes back as n). Nothing when the
// branch has no row.
std::optional<db::Row> lockReading(db::Connection& c, const QString& counter, const QString& branch, const QString& also);
// Sets the counter (the member counter moves to the number found plus one); never moves it back.
void raiseTo(db::Connection& c, const QString& counter, const QString& branch, qlonglong next);
// Sets the counter to the value given, lower than before or not.
void set(db::Connection& c, const QString& counter, const QString& branch, qlonglong next);
}
