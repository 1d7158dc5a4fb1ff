#pragma once
// An arrangement of the Borelo branch filled in through its pages up to page
// 3, over stock, serial coffins and a lowering device of the branch.
#include "ArrangeFixture.h"

namespace testing_hvx {

class SaveTest : public ArrangeTest {
protected:
    void SetUp() override;
    void givenStockQty(const QString& code, const QString& branch, const QString& description, int onHand);
    // Opens a new arrangement (logging the operator in first when no one is) and
    // fills every page; leaves page 2 showing.
    void arrange(const Operator& o = {}, const QString& folder = {});
    // Page 2's Next, then Save.
    void saveFromPageTwo();
    qlonglong onlyFuneral();
    int onHand(const QString& code, const QString& branch = QStringLiteral("Borelo"));
    QString value(const QString& sql, const db::Params& p = {});
    // Reopens the saved arrangement, steps to page 3 and picks the coffin's stock number.
    void reopen(qlonglong tranid, const QString& item, const QString& authNo);
};

}  // namespace testing_hvx
