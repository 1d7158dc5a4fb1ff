#pragma once
// Claims on the member window: the Claims tab's handlers, the choose-deceased
// panel (SelectClaim), the claim detail panel (ClaimDet) with its finance
// panel (Panel13), and the claims register by status (ClaimPan).
#include <QtCore/QDate>
#include <QtWidgets/QFrame>

#include "funerals/Claims.h"
#include "shared/SaveHold.h"

class Shell;
class MembersApi;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace db { class Row; }
namespace ui { class StringGrid; }

class ClaimDet : public QFrame {
public:
    explicit ClaimDet(Shell& w);
    ~ClaimDet() override;

    // The choose-deceased panel, on the Claims tab.
    QFrame* SelectClaim;
    QComboBox* SelectDec;
    QPushButton *StartClaim, *Button17;

    // The detail panel.
    QLineEdit *DecIni, *DecSur, *DecID, *CauseDeath;
    QComboBox *Claimrelate, *CauseDeath2;
    QDateEdit *DOD, *AppDate, *EffDate, *DateClaim;
    QLineEdit *Clbank, *ClBrNr, *ClAccTipe, *AccHold, *ClAccNr;
    QLineEdit *BenefName, *BenefId, *ClaimName, *ClaimId, *ClaimRel;
    QLineEdit *Edit208, *Edit209, *Edit210, *Edit211;
    QComboBox *ClaimStatus, *ComboBox104, *PayTipe, *ComboBox193;
    QLineEdit *ClaimNr, *ClaimAmm, *Groc, *FunAmount, *Edit759;
    QLabel *Label2635, *Label2636, *ClaimSaid;
    QLineEdit *claimedtype, *Polstart, *Claimstats, *Edit2, *PolDur;
    QCheckBox *ClaimApp, *ClaimSet;
    QPlainTextEdit* ClaimNote;
    QPushButton *Button363, *ClaimSave, *ClaimCancel;
    // The finance panel.
    QFrame* Panel13;
    QCheckBox *claimpaid, *CheckBox467;
    QLabel *Label2013, *Label2014;
    QPushButton* Button364;

    // Working fields.
    bool NewClaimed = false;
    QString ClaimFrom;         // "M": opened from the tab's grid; "S": from the register
    int ClaimR = 0;
    QString cclaimnr;
    qlonglong openTranid = 0;  // the saved claim open here
    QString UpdateStats;

    // The Claims tab.
    void ClaimsEnter();
    void ClaimGridSelectCell(int col, int row);
    void selClaim();
    void Button17Click();
    void Goselect();
    // The detail panel.
    void PayTipeChange();
    void ComboBox193Change();
    void ClaimStatusChange();
    void ClaimSaveClick();
    void ClaimCancelClick();
    void Button363Click();
    void Button364Click();
    void claimpaidClick();
    void CheckBox467Click();
    // Opens the claim `tranid` (from the register: `from` "S"); false when not found.
    bool openClaim(qlonglong tranid, const QString& from, int row);

private:
    MembersApi& m();
    void emptyFields();
    void load(const db::Row& r);
    void showMark(QCheckBox* box, QLabel* label, bool paid, const QString& who, const QDateTime& when);
    bool financeUser() const;
    void mark(bool claim);
    QString refusal();
    bool mayUpdate();
    // The claim as the panel holds it, as the save writes it.
    claims::Claim formClaim() const;
    Shell& w;
    SaveHold hold_;
    edits::Memory memory_;   // what the open claim was filled from
    std::vector<QStringList> dependants_;
    int dependantRelation_ = 0;
};

class ClaimPan : public QFrame {
public:
    ClaimPan(Shell& w, ClaimDet& det);
    ~ClaimPan() override;
    ui::StringGrid* ClaimsGrid;
    QRadioButton *ClaimWait, *ClaimAcc, *ClaimComp, *ClaimSett, *ClaimAll;
    QLabel* ClaimsMore;
    QPushButton* CloseClSum;

    void Claims1Click();
    void ClaimWaitClick();
    void ClaimAccClick();
    void ClaimCompClick();
    void ClaimSettClick();
    void ClaimAllClick();
    void ClaimsGridSelectCell(int col, int row);
    void CloseClSumClick();

    // A list shows at most this many claims, the newest first.
    static constexpr int kListCap = 2000;

private:
    void list(QRadioButton* chosen, const QString& where, const QString& value);
    Shell& w;
    ClaimDet& det_;
};
