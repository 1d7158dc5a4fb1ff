#pragma once
// Bank fees on the member panel: the fee record `LoadBank` (opened from the
// debit-order details' "Bank Fees"), and on the Receipts tab the "Bank Fee"
// button with `Panel124`, the R10 receipt against a one-time number.
#include <QtWidgets/QFrame>

#include "shared/SaveHold.h"

class Shell;
class MembersApi;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class BankFeesPanel : public QFrame {
public:
    explicit BankFeesPanel(Shell& w);

    // --- LoadBank ("Bank Fees") ---
    QLineEdit* FeesAmount;
    QDateEdit* FeesDate;
    QLineEdit* FeesDescr;
    QCheckBox* FeesCan;       // "Cancel Fees"
    QLabel* Label398;         // "Fees load done !"
    QPushButton *FeesSave, *FeesCancel;

    // --- the Receipts tab ---
    QPushButton* Button300;   // "Bank Fee"
    QFrame* Panel124;
    QLineEdit *Edit523, *Edit12;
    QComboBox* ComboBox146;   // "Cash", "Debit Order"
    QLabel* Label1880;        // a refused number
    QPushButton *Button301, *Button302;

    void Button21Click();     // the debit-order details' "Bank Fees"
    void FeesSaveClick();
    void FeesCancelClick();
    void Button300Click();
    void Button301Click();
    void Button302Click();

private:
    Shell& w;
    MembersApi& m;
    SaveHold hold_;   // a bank-fee receipt whose outcome stayed unknown
};
