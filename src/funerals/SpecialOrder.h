#pragma once
// A special-order coffin: a one-off coffin stock row at a branch, numbered
// from the special-order counter that all branches share.
#include <QtCore/QString>
#include <optional>

namespace db { class Connection; }
struct Session;
class StockApi;

namespace funerals::specialorder {

// A selling price as typed, in cents: whole rands above 0, else none.
std::optional<qint64> priceCents(const QString& price);
// What Panel34 needs before it creates anything: empty when it may go on,
// else what the operator must fix.
QString missing(const QString& name, const QString& price, const QString& branch);

// Creates the row in one transaction with its save key; returns its number.
// The price is one that priceCents reads.
qlonglong create(db::Connection& c, const Session& s, StockApi& stock, const QString& branch, const QString& price);

}  // namespace funerals::specialorder
