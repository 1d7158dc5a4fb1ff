#pragma once
// "Request Policy Changes" (ReqPol) over the member panel: the older change
// requests, each kind with its form, the slip with the request's reference,
// and the re-join and plan change that take a payment.
#include <QtCore/QDate>
#include <QtWidgets/QFrame>
#include <array>

class Shell;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace reqpol { struct Paid; }

class ReqPolPanel : public QFrame {
public:
    ReqPolPanel(Shell& w, QWidget* memberPanel);

    QComboBox* ChangesPol;           // "Request Change For"
    QLabel* Label534;                // the member number beside "Policy Number :"
    QPushButton* CloseReqChange;

    // "Member Name / Id Nr."
    QFrame* UpdateMemName;
    QLineEdit *MaskEdit3, *Edit65, *Edit66, *Edit67;   // Id Nr., Title, Name, Surname
    std::array<QLabel*, 4> nameNow{};                  // the current values beside them
    QLabel* Label703;                                  // "This id number is wrong !"
    QPushButton *OkReqName, *CanReqName;

    // "Telephone Number Change"
    QFrame* UpdateTel;
    QLineEdit *Edit48, *Edit49, *Edit50;               // CellPhone, Tel Work, Tel Home
    std::array<QLabel*, 3> telNow{};
    QPushButton *UpdateTelOk, *UpdateTelCan;

    // "Address Change"
    QFrame* ChangeAdd;
    QLineEdit *Edit52, *Edit53, *Edit54, *Edit55;      // Postal Address 1-3, Postal Code
    std::array<QLabel*, 4> addNow{};
    QLabel* Label629;                                  // "You must enter a valid address !"
    QPushButton *OkAdd, *CancelAdd;

    // "Add / Remove Dependants": ten rows of initials, surname, relation,
    // status and the row's button.
    QFrame* ChangeDepen;
    struct DepRow {
        QLabel *ini, *sur, *relation, *status;
        QPushButton* button;                           // ChangeDepen1 ... ChangeDepen10
        qlonglong reference = 0;                       // the request this row stored
    };
    std::array<DepRow, 10> depRows{};
    QPushButton *Button45, *Button46;                  // "Add New", "Close"
    QFrame* NewBrDepen;                                // "Add Dependant"
    QLineEdit *BrNewName, *BrNewSur, *BrNewId;
    QDateEdit *BrNewDob, *NewBrJoin;
    QComboBox* BrNewDepen;                             // the relation list (code list 14)
    QLabel *Label663, *Label662, *Label647;
    QPushButton *OkNewDepen, *CanNewDepen;

    // "Policy Status to RE-JOIN"
    QFrame* RejoinNow;
    QComboBox* PolchangeTipe;
    QDateEdit* ReJoinDate;
    QLabel* Label554;
    QPushButton *OkReJoin, *CancelReJoin;
    QFrame* RejoinRec;
    QLabel* Label561;                                  // the price
    QLineEdit* RejoinAmount;
    QLabel* Label563;
    QPushButton *OkReJoinRec, *CanReJoinRec;
    QFrame* RejoinDone;
    QPushButton* OkDoneReq;

    // "Change Policy Type"
    QFrame* ChangePolType;
    QComboBox* ComboBox14;
    QDateEdit* ChDate1;
    QLabel* Label588;
    QPushButton *Button37, *Button35;
    QFrame* ChangeRec1;
    QLabel* Label586;                                  // the price
    QLineEdit* MaskEdit1;
    QLabel* Label587;
    QPushButton *Button40, *Button38;
    QFrame* ChangePolDone;
    QPushButton* Button41;

    // Keeps the panel inside the member panel, whatever size that has.
    void fitToParent();

    void ReqChangeClick();
    void ChangesPolChange();
    void CloseReqChangeClick();
    void MaskEdit3Exit();
    void OkReqNameClick();
    void CanReqNameClick();
    void UpdateTelOkClick();
    void UpdateTelCanClick();
    void OkAddClick();
    void CancelAddClick();
    void ChangeDepen1Click(int row);   // rows from 0
    void Button45Click();
    void Button46Click();
    void BrNewIdExit();
    void OkNewDepenClick();
    void CanNewDepenClick();
    void OkReJoinClick();
    void CancelReJoinClick();
    void OkReJoinRecClick();
    void CanReJoinRecClick();
    void OkDoneReqClick();
    void Button37Click();
    void Button35Click();
    void Button40Click();
    void Button38Click();
    void Button41Click();

private:
    Shell& w;
    std::array<QFrame*, 5> forms_{};   // the first forms of the six kinds but the telephone
    int rejoinPrice_ = 0, changePrice_ = 0;

    void showOnly(QFrame* form, bool front = true);
    void fillPlans(QComboBox* box);
    // Writes an unpaid request, then prints its slip; the reference.
    qlonglong request(int code, const QStringList& values, const QDate& date1, const QStringList& body,
                      const QDate& date2 = {});
    void printSlip(const QStringList& lines, qlonglong reference);
    // The controls of the re-join or the plan change, which share their steps.
    struct PaidForm {
        int code;
        QComboBox* plans;
        QLabel* noPlan;
        QFrame* receipt;
        QLabel* price;
        QLineEdit* amount;
        QLabel* wrong;
        QFrame* done;
        QDateEdit* date;
        int* value;                    // the price the amount must be a multiple of
    };
    PaidForm paidForm(int code);
    void priceClick(const PaidForm& f);
    void receiptClick(const PaidForm& f);
};
