#pragma once
// The Branch tab's payment lists: one branch's other receipts with the funeral
// receipts of the same days, and the funeral receipts of the operator's branch.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }
namespace reports { class LineSink; }

namespace reports::branchpay {

// Header, the branch's other receipts, then every branch's funeral receipts,
// written on the days from..to (both included).
// `heldTo`: the branch a locked operator is held to; its funeral receipts only (empty: every branch's).
// Each line written to `out` as its row arrives.
void branchOtherLines(db::Connection& c, const QString& branch, const QDate& from, const QDate& to, const QString& heldTo, LineSink& out);
// Header and the funeral receipts from 01:00 of `from` to 23:59:00 of `to`;
// a head-office operator gets every branch.
void funeralPaymentLines(db::Connection& c, const QString& userBranch, bool allBranches, const QDate& from, const QDate& to, LineSink& out);
// The branch report folder a funeral payments file goes to: one of the five
// branches by exact name, else the reports folder itself (empty).
QString funeralPaymentFolder(const QString& userBranch);

void install();

}  // namespace reports::branchpay
