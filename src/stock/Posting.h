#pragma once
// The one posting of stock quantities and the look-ups of stock rows and
// serial items, as StockApi offers them (stock/Api.h says what each does).
#include "stock/Api.h"

namespace stock {

std::vector<Posted> post(db::Connection& c, const QString& user, const std::vector<Line>& lines);
// The same after the caller's own procedure has written its row (StockApi::postAfter).
std::vector<Posted> postAfter(db::Connection& c, const QString& user, const QString& procedure, const QVector<QVariant>& values,
                              const std::vector<Line>& lines);
QStringList freeItems(db::Connection& c, const Find& f);
bool useItem(db::Connection& c, const QString& itemnr, const QString& branch, const QString& used);
std::optional<Row> find(db::Connection& c, const Find& f);
QString addSpecialOrder(db::Connection& c, const QString& user, const QString& branch, qint64 priceCents);

// The order request capture for a vehicle's damage record (OrderPanel.cpp).
bool orderForVehicle(Shell& w, const QString& regnr, qlonglong damage, std::function<void(const StockApi::VehicleOrder&)> saved);

// The service other subsystems reach through the shell.
StockApi& api();

}  // namespace stock
