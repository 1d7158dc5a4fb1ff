#pragma once
// The new-member form PanNewMem on the member panel: captured by hand (menu
// Members > "New") or filled from a branch sign-up, saved by "Save".
#include <QtWidgets/QFrame>
#include <vector>

#include "shared/SaveHold.h"

class Shell;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class NewMemberPanel : public QFrame {
public:
    explicit NewMemberPanel(Shell& w);

    QLineEdit *NMemNo, *NTit, *NInit, *NSur, *NId, *NEmail, *NewMemAge, *NPrem, *NPHome, *NPWork, *NCell;
    QLineEdit *NPAdd1, *NPAdd2, *NPAddCode, *NPhAdd1, *NPhAdd2, *NPhAdd3, *NPhCode, *NBenName, *NBenId, *NBenRel;
    QComboBox *ComboBox93, *Gend, *NComp, *NPol, *NMarried, *NLang, *npadd3, *Recrui, *NewBranch, *NBetmet;
    QDateEdit *DOB, *PolDate, *DateJoin;
    QLabel *Label1616, *Label2753;
    QPushButton *AddMem, *NewMemCancel, *Button651, *Button650;

    // "Bank Detail" and "Stop Order", one over the other.
    QFrame* AddDebit;
    QLineEdit *NAcc, *NBank, *NBranch, *NAccNr, *NDayDeduct;
    QComboBox* NAccTipe;
    QDateEdit* NDebitStart;
    QPushButton* Switch3;
    QFrame* AddStop;
    QComboBox *NStopEmp1, *NStopEmp2;
    QLineEdit *NsalNr, *NPayName, *NPayId;
    QDateEdit* NStopStart;
    QPushButton* Switch4;

    // Messages: IDUsed and NewMemIdErr on the form, MemNrWrong on the member panel.
    QFrame *IDUsed, *NewMemIdErr, *MemNrWrong;
    QPushButton *IdUsedOk, *NewMemIdErrOk, *MemNoWrongOk;

    // The sign-up the form holds, and the total premium under the member number.
    bool addingfrombranch = false;
    qlonglong BranchMemid = 0;
    int PremAll = 0;
    qlonglong rejoinTranid = 0;   // the policy a re-join brings back

    void MemAddClick();
    void NBetmetChange();
    void NewMemCancelClick();
    void AddMemClick();
    void NIdExit();
    void NPolChange();
    void DateJoinChange();
    void PolDateChange();
    void Switch3Click();
    void Switch4Click();
    void IdUsedOkClick();
    void NewMemIdErrOkClick();
    void MemNoWrongOkClick();
    void npadd3Change();
    void Button651Click();
    void Button650Click();
    // Fills the form from a branch sign-up row, as the head-office queue does
    // when a waiting row is chosen. False when there is no such row.
    bool loadSignup(qlonglong tranid);

private:
    Shell& w;
    bool saving_ = false;
    SaveHold hold_;   // a save whose outcome stayed unknown
    void fitLengths();   // each edit takes what its column holds
    std::vector<QLineEdit*> edits_;    // emptied by MemAddClick
    std::vector<QComboBox*> lists_;

    void build();
    void buildPayment();
    void buildMessages();
    void showPaymentPanels();
    void showSignupDocument(const char* column);
    void birthFromId();
};
