#pragma once
// The new-receipt panel PanNewRec on the member panel, and the controls of the
// Receipts tab it works with: the receipt list, the arrears declaration, the
// authorisations, the cancellation, the reprint, the cash drawer, the payment
// history and the receipt lookup.
#include <QtWidgets/QFrame>
#include <memory>

#include "payments/Slip.h"
#include "shared/SaveHold.h"

class Shell;
class MembersApi;
namespace ui { class StringGrid; class OverlayGroup; }
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QCheckBox;
class QDateEdit;

class ReceiptsPanel : public QFrame {
public:
    explicit ReceiptsPanel(Shell& w);
    ~ReceiptsPanel() override;

    // --- PanNewRec ("Issue New Receipt") ---
    QLineEdit *RecPrem, *RecPaidTo, *RecNr, *RecDesc, *Payment, *Edit145;
    QDateEdit* RecDate;
    QComboBox *RecMeth, *ComboBox20;
    QCheckBox* InitPay;
    QPushButton *SaveRec, *CancelRec;
    QLabel* Label495;          // "Amount not correct !"
    // AuthRec ("Authorize wrong payment amount !")
    QFrame* AuthRec;
    QLabel* Label527;          // "Code Not Correct !"
    QLineEdit* RecAuthCode;
    QPushButton *CanAuth, *OkAuth;

    // --- Panel191: the arrears declaration ---
    QFrame* Panel191;
    QLabel *Label2866, *Label2873, *Label2565;
    QLineEdit* Edit139;
    QComboBox* ComboBox337;
    QPushButton *Button36, *Button56;

    // --- Panel63: a receipt on a cancelled or deceased policy ---
    QLineEdit* Edit296;
    QPushButton *Button115, *Button116;

    // --- Receipts tab (on the member panel) ---
    std::unique_ptr<ui::StringGrid> Recs;
    QLineEdit* AccCredit;
    QLabel *Label691, *Label530;
    QPushButton *NewRec, *PrintRec;
    QPushButton* VieOld;       // in the member's details
    QFrame *Panel63, *RecLookUp;
    bool CRec = false;         // the receipt list of the open member is read
    QPushButton *CancRec, *Button29;
    QFrame* RePrint;
    QPushButton *Button32, *CancelRePrint;
    int reprintthis = 0;
    QFrame* CanRect;
    QComboBox* SelRec;
    QCheckBox* CanSure;
    QPushButton *OkCan, *Button1;
    QLineEdit *lookRec, *lookmem, *lookdate, *lookam;
    QPushButton *lookNow, *CloseLook;

    // The lines of the last slip built (RichEdit1).
    QStringList RichEdit1;
    // The panels over the member's receipts: one at a time, all closed when
    // the member is opened again or the member panel closes.
    std::unique_ptr<ui::OverlayGroup> overlays;

    // --- handlers ---
    void NewRecClick();
    void CancelRecClick();
    void PaymentExit();
    void SaveRecClick();
    void Button36Click();
    void Button56Click();
    void OkAuthClick();
    void CanAuthClick();
    void Button116Click();
    void Button115Click();
    // The signature pad's completion of the arrears declaration.
    void declarationSigned();

    void RecClick();
    QString RecsStamp(int col, int row) const;   // the stamp file drawn over a cell, empty when none
    void CancRecClick();
    void OkCanClick();
    void Button1Click();
    void VieOldClick();
    void ReceiptLookup1Click();
    void lookNowClick();
    void CloseLookClick();

    void RecsSelectCell(int col, int row);
    void Button32Click();
    void CancelRePrintClick();
    void Button29Click();
    void PrintRecClick();

    // Starts a signature on the pad for the sender's document.
    void sign_now(QObject* sender);

    // The slip of a receipt of the open member, and its printing; a missing
    // printer keeps the receipt and says so.
    receipts::SlipInfo slipInfo(const QString& number, const QString& amount, const QString& paidUntil);
    bool printSlip(const QStringList& lines, receipts::Layout layout, const QString& number);
    // The receipt a save key made ("Receipt 1234"), for a held save found on file.
    QString receiptOfKey(const QString& key);

private:
    Shell& w;
    MembersApi& m;
    bool saving_ = false;
    SaveHold hold_;         // a receipt whose outcome stayed unknown
    SaveHold cancelHold_;   // ... a receipt's cancellation
    bool heldReceiptLookedUp();
    // The amount the authorisation panel was opened for: the field is frozen
    // behind it, and OK issues this amount.
    int authAmount_ = 0;
    bool paymentWasReadOnly_ = false;
    void freezeAmount(bool frozen);

    void buildNewReceipt();
    void buildArrears();
    void buildAuthorise();
    void buildReceiptsTab();
    void buildCancel();
    void buildLookup();
    void registerLoginTargets();

    void showNewReceipt(bool focusPayment);
    void linkedPolicyCheck();
    void finishSave();
    // Audit rows written once receipt `number` is saved: a failure says the
    // receipt is saved and the entry is missing, never that it was not saved.
    void auditSaved(const QString& number, const QString& member, const QStringList& lines);
    void addGridRow(const QString& number, const QString& amount, const QString& paidUntil);
    // The row addGridRow put on top goes again: its receipt is not on file.
    void dropGridRow();
    void fillRow(int row, const QStringList& cells);
    QStringList over21();
    void setPaidTo(const QDate& d);
    bool isAdministrator() const;
    // Why receipt `number` may not be reprinted: it is not marked for reprint
    // and the users row does not grant "Re-Print Rec" now; or empty.
    QString reprintRefusal(const QString& number);
};
