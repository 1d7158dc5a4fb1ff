#pragma once
// The stock fixture with the stocktake markers of its branches, and an
// operator logged in without opening a panel.
#include "StockFixture.h"
#include "stock/StocktakePanel.h"
#include "stock/TransferPanel.h"

namespace testing_hvx {

class CountingTest : public StockTest {
protected:
    void SetUp() override;
    // Logs the operator in (with every right unless the operator says otherwise).
    void logIn(const Operator& o);
    // An operator of a branch, by a name of its own.
    static Operator at(const QString& branch, const QString& code, const QString& name);
    // The rows of a query, each as its values joined by "|".
    QStringList rows(const QString& sql, const db::Params& p = {});

    StocktakePanel* take = nullptr;
    StockTransPanel* trans = nullptr;
};

}  // namespace testing_hvx
