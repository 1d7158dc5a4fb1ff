#pragma once
// "Branch New Members" (BranchNew): a branch captures a new member's
// application, works through the two compliance pages where it signs on the
// pad, saves it (plainly, or signed page by page with its mandate) or takes
// its first premium, and hands it to head office on Close. Head office's
// queue of applications (AccNewMem) lies on the same panel.
#include <QtWidgets/QFrame>
#include <array>

#include "signup/SignupSave.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui { class StringGrid; }
namespace signature { struct Applicant; }

class BranchNewPanel : public QFrame {
public:
    explicit BranchNewPanel(Shell& w);
    ~BranchNewPanel() override;

    // --- the applicant ---
    QComboBox *ComboBox314, *ComboBox315, *ComboBox316;   // title, gender, marital status
    QLineEdit *BrSur, *brfirst, *brid, *Edit11;            // surname, first names, ID number, age
    QLineEdit *Brcell, *brtelhome, *brtelwork, *Brco, *BrBox, *Brcity, *Brcode;
    QComboBox* Brpol;                                      // "Policy Tipe"
    QDateEdit* brdate;
    QLineEdit* brPrem;
    QComboBox* ComboBox313;                                // payment method
    QLineEdit *Edit786, *Edit787, *Edit788;                // beneficiary
    QLineEdit* Edit5;                                      // the first receipt's number

    // --- dependant rows 1 to 9 ---
    struct DependantRow {
        QLineEdit *surname, *names, *id;
        QComboBox *relation, *gender;
        QLabel* age;                                       // "ID Nr", then the age
    };
    std::array<DependantRow, 9> rows;

    QLabel *Label2811, *Label529, *Label490;
    QLabel* Label2796;                                     // the page to sign next (hidden)
    QFrame* IDErr1;                                        // "ID Error"
    QPushButton* OkIDErr;
    QPushButton *SaveBrNew, *DoNewRec, *CloseBrNew;

    // --- compliance page 1, "Record of Advice" ---
    QFrame* Panel185;
    QComboBox *ComboBox317, *ComboBox318, *ComboBox319;
    QLineEdit* Edit789;
    std::array<QCheckBox*, 13> page1Boxes;                 // CheckBox560 … CheckBox572
    QLabel* Label2794;
    QPushButton *Button641, *Button643;
    // --- compliance page 2, "General" and "Client Declaration" ---
    QFrame* Panel187;
    std::array<QCheckBox*, 10> page2Boxes;                 // CheckBox573 … CheckBox581, CheckBox583
    QComboBox *ComboBox322, *ComboBox323, *ComboBox324;
    QLabel* Label2795;
    QPushButton *Button645, *Button644;

    // --- the mandate page, "Change Payment Method" ---
    QFrame* Panel188;
    QLineEdit *Edit798, *Edit800, *Edit801, *Edit802, *Edit803, *Edit804, *Edit805, *Edit806, *Edit807, *Edit808;
    QDateEdit* dt302;
    QLabel* Label2807;
    QPushButton* Button649;

    // --- the first receipt, "New Member Receipt" ---
    QFrame* NewMemRec;
    QLineEdit *NewAmPrem, *NewAmPaid;
    QCheckBox* JoinFee;
    QLabel* Label491;
    QPushButton *OKNewMemRec, *CancelNewmemRec;

    // --- head office's queue, "Completed Applications" ---
    QFrame* AccNewMem;
    ui::StringGrid* NewMemGrid;
    QComboBox* ComboBox334;
    QPushButton *RefreshNewMem, *OverRide, *NewAppClose;
    QFrame* StatOverRide;                                  // "Status Override"
    QComboBox *ComboBox5, *ComboBox12;
    QPlainTextEdit* Memo36;
    QPushButton *SaveOverride, *CloseOverride;

    // The company's names and the head office's numbers, from the install row at login.
    QString longName = QStringLiteral("Insurance Services");
    QString insurerNames, installTel, installFax;

    // The application this capture wrote, and the plan's code.
    bool NewmemSaved = false;
    qlonglong newmemid = 0;
    edits::Memory written_;   // what this capture last wrote into its row
    QString newmempol = QStringLiteral("0");

    // The capture.
    void BranchNew1Click();
    void Button643Click();
    void Button641Click();
    void Button645Click();
    void Button644Click();
    void BrpolChange();
    void bridExit();
    void OkIDErrClick();
    void EditSurnameExit(int row);      // Edit1Exit … Edit34Exit: rows 1 to 8 (from 0)
    void Edit4Change(int row);          // any dependant's ID number (from 0)
    void CloseBrNewClick();
    // Saving and signing.
    void SaveBrNewClick();
    void Button649Click();
    // The first receipt.
    void DoNewRecClick();
    void JoinFeeClick();
    void OKNewMemRecClick();
    void CancelNewmemRecClick();
    // Head office.
    void NewMembers1Click();
    void ComboBox334Change();
    void RefreshNewMemClick();
    void NewMemGridSelectCell(int col, int row);
    void OverRideClick();
    void SaveOverrideClick();
    void CloseOverrideClick();
    void NewAppCloseClick();

    // What the capture holds, as the application row keeps it.
    signup::Application application() const;
    // A dependant's ID number is marked as in use.
    bool idInUse() const;
    bool signingUser() const;
    // Captions and boxes grow to their text (after the larger font of large screens).
    void fitText();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Shell& w;
    std::vector<qlonglong> overrideIds_;   // the override's entries, in order
    std::array<QLabel*, 11> mandateCaptions_{};   // Edit798 … Edit808 and dt302, in page order
    std::array<QWidget*, 11> mandateFields_{};

    void build();
    void buildCompliance();
    void buildMandatePage();
    void buildReceipt();
    void buildQueue();
    void openMandatePage();
    void startSigning();
    void plainSave();
    // The documents of the signed pages "5", "debit" and "stop".
    void signedDocument(const QString& state, const QImage& signature);
    void fileApplication(const QImage& signature);
    void fileMandate(const QString& state, const QImage& signature);
    signature::Applicant padApplicant() const;
    void listQueue(const std::vector<signup::QueueRow>& rows, bool paid);
    void showOverride();
};
