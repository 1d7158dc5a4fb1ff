#pragma once
// A cashier logged in on the member panel with a member open, slips going to
// a recording "Receipt" printer.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include "../members/MembersFixture.h"
#include "payments/ReceiptsPanel.h"
#include "platform/print/Printers.h"

namespace testing_hvx {

class PaymentsTest : public MembersTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Logs in (Borelo by default) and opens the member with the Receipts tab.
    void cashier(const Operator& o = {}, const Member& x = {});
    // Types the amount and presses "Save" after "New Rec".
    void receipt(const QString& amount);
    int nextRec(const QString& branch = QStringLiteral("Borelo"));
    std::vector<db::Row> receiptRows();
    QStringList descriptionsSince(size_t from);
    // A second policy row under the open member's number, opened from the search list.
    QString openSecondPolicy(const Member& x);

    std::unique_ptr<print::Recorder> rec;
    ReceiptsPanel* r = nullptr;
    QString tranid;
};

}  // namespace testing_hvx
