#pragma once
// The Accounts tab of the member panel: the tab's loader, the debit-order
// panel PanDebit and the stop-order panel PanStop shown by payment method,
// and the tab's save.
#include <QtCore/QObject>

#include "members/Api.h"
#include "payments/PaymentMethod.h"
#include "shared/SaveHold.h"

class Shell;
class MembersApi;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class AccountsTab : public QObject, public PaymentShownApi {
public:
    explicit AccountsTab(Shell& w);

    // PanDebit
    QFrame* PanDebit;
    QLineEdit *AccName, *AccNr, *BankName, *BranchNr, *BankDay;
    QComboBox *AccTipe, *GroupSc;
    QDateEdit* StartDate;
    QLabel* Label846;            // "Member ... has the same bank acc nr !"
    QPushButton* Switch1;
    QPushButton* Button21;   // "Bank Fees": the member's bank-fee record
    // PanStop
    QFrame* PanStop;
    QComboBox *Empname1, *EmpName2;
    QLineEdit *EmpSal, *EmpPayer, *EmpPayerId;
    QDateEdit* EmpStartDate;
    QPushButton* Switch2;

    bool DebitLoaded = false;    // the debit controls hold the open member's details
    bool StopLoaded = false;     // the stop controls hold them

    bool AccountClick();   // false when the read did not complete
    void PayMethChange(QObject* sender);
    void Switch1Click();
    void Switch2Click();
    void AccSaveClick();
    void EmpName2Change();
    PaymentShown paymentShown() const override;

private:
    Shell& w;
    MembersApi& m;
    SaveHold hold_;   // a save whose outcome stayed unknown
    // What the tab was filled from: the policy's columns, and the details of
    // each part as its panel was loaded.
    edits::Memory member_, details_;
    accounts::Changes changes() const;
    void rememberDetails(const accounts::Details& d, bool debit, bool stop);
    void showDisplay(const accounts::Display& d);
    void showDebit(const accounts::Details& d);
    void showStop(const accounts::Details& d);
    accounts::Debit debit() const;
    accounts::Stop stop() const;
};
