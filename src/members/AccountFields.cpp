// The member panel's side of the Accounts tab: the account fields that the
// premium side's loader and save read and fill.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/MembersPanel.h"
#include "platform/ui/Ui.h"
#include "shared/CodeLists.h"

// Carries the account fields between the tab's controls and an AccountFields value, and lets the
// premium side hook in its handlers. Fewer fields come in than go out: showAccountFields leaves
// the cancel code, the branch and the paid-to date alone.
AccountFields MembersPanel::accountFields() const {
    AccountFields f;
    f.join = JoinDat->date();
    f.claim = ClaimDat->date();
    f.benDate = dt233->date();
    f.benName = BenName->text();
    f.benId = BenId->text();
    f.benRel = BenRel->text();
    f.payPoint = Edit171->text();
    f.payMethodCode = codelists::codeOf(PayMeth);
    f.payMethod = PayMeth->currentText();
    f.cancelCode = CanCode->currentText();
    f.branch = MemberBranch->currentText();
    f.paidTo = PaidTo->date();
    f.paidToLoaded = paidToLoaded_;
    return f;
}

void MembersPanel::showAccountFields(const AccountFields& f) {
    JoinDat->setDate(f.join);
    ClaimDat->setDate(f.claim);
    // A date edit cannot be empty, so a missing date is shown as the minimum.
    dt233->setDate(f.benDate.isValid() ? f.benDate : dt233->minimumDate());
    BenName->setText(f.benName);
    BenId->setText(f.benId);
    BenRel->setText(f.benRel);
    Edit171->setText(f.payPoint);
    Edit171->show();
    // With a negative code the combo keeps its current choice.
    if (f.payMethodCode >= 0) codelists::select(PayMeth, f.payMethodCode);
    accountloaded = true;
}

void MembersPanel::onPayMethodChanged(std::function<void()> f) {
    // activated fires on the user's choice, not when code changes the index.
    connect(PayMeth, &QComboBox::activated, this, [f = std::move(f)] { f(); });
}

void MembersPanel::onAccountSave(std::function<void()> f) { ui::onClick(AccSave, std::move(f)); }
