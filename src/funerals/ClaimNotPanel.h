#pragma once
// Claim notifications: the panel ClaimNot (a branch's first report of a
// death on the open member, its document checklist and the two-copy slip)
// and the list claimnotif of the notifications whose documents wait to be
// accepted. The arrangement wizard's audit rows end with the deceased's name
// typed here (DecName's text).
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <array>

#include "shared/Edits.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace db { class Row; }
namespace ui { class StringGrid; }

class ClaimNot : public QFrame {
public:
    explicit ClaimNot(Shell& w);
    ~ClaimNot() override;

    QLineEdit* BClaimNr;
    QComboBox *Branch, *DecNameList, *Cause, *ClaimType, *ComboBox260;
    QLineEdit* DecName;        // the deceased list's text
    QDateEdit *DateDeath, *DPaidTo, *ClamDat;
    QLineEdit *Edit233, *Edit234, *Edit636, *Edit638, *Reporting, *Claimant;
    QLabel *Label2218, *ErrorMess;
    QPlainTextEdit* DeathNote;
    // ClaimNoti, ClaimForm, OrderReq, IDDec, IDClaim, MarryCert, HVXAff, PolAff, MedRep,
    // DecPol, Still, ApplicForm, premEnq, Ammend, DeathCert, BI, FunCheck: positions 2-18.
    std::array<QCheckBox*, 17> boxes;
    QCheckBox *MedRep, *DecPol, *Accepted;
    QPushButton *Button574, *SaveNot, *CloseNot;

    QString currnoti = QStringLiteral("0");
    QString notiMember;        // the member of the notification on the panel

    void ClaimNotification1Click();
    void DeathRepClick();
    void Button574Click();
    void ComboBox260Change();
    void CauseChange();
    void ClaimTypeChange();
    void SaveNotClick();
    void CloseNotClick();
    // Loads a stored notification (also from the list).
    void load(const db::Row& r);

private:
    void clearPanel(bool keepOthers);
    // The open notification as the panel holds it, by column, as a save writes it.
    edits::Values entered() const;
    edits::Memory memory_;   // what the open notification was filled from
    void fillBranches();
    bool printSlip(const QString& reference, const QString& member);
    Shell& w;
    QString acceptedOnFile_ = QStringLiteral("0");
};

class ClaimNotif : public QFrame {
public:
    ClaimNotif(Shell& w, ClaimNot& panel);
    ~ClaimNotif() override;
    ui::StringGrid* St6;
    QCheckBox* CheckBox521;
    QPushButton* CloseClNote;

    // Algorithm of the opening (unaccepted only), and of "Show All".
    void open();
    void CheckBox521Click();
    void St6SelectCell(int col, int row);
    void CloseClNoteClick();

private:
    void fill(bool all, int minRows);
    Shell& w;
    ClaimNot& panel_;
};
