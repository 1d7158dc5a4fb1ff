#pragma once
// The tombstone panel "TombPan": the order grid with its work queues and
// branch filter, head office's stock warning and stock grid, and the order
// pages (details "StoneDet", items and wording "Panel127", "More Words").
#include <QtCore/QDateTime>
#include <QtWidgets/QFrame>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shared/Edits.h"
#include "shared/SaveHold.h"
#include "tombstones/Orders.h"
#include "tombstones/Receipts.h"
#include "tombstones/Steps.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace ui { class StringGrid; }
class StepStrip;

class TombPan : public QFrame {
public:
    explicit TombPan(Shell& w);
    ~TombPan() override;

    // The list side.
    std::unique_ptr<ui::StringGrid> StoneGrid, StoneStock;
    QRadioButton *WaitAuth, *WaitCut, *WaitClaim, *RadioButton3, *RadioButton15, *WaitErect, *WaitCollect, *StDone, *RadioButton16,
        *RadioButton17;
    QComboBox* ComboBox147;
    QPushButton *NewStone, *CloseStone, *ReturnStock;
    QLabel* StockWarn;

    // The order pages.
    QTabWidget* StonePages;
    QWidget *StoneDet, *Panel127, *MoreWords;
    QLineEdit *Deceased, *DecId, *BranchClaim, *TRNr, *BranchRef, *StoneNr, *Edit494, *OrderNr, *JobNr, *Edit501;
    QComboBox *StoneBranch, *StoneDest, *combobox114, *GraveClean, *GraveCover;
    QCheckBox *YardSpecial, *YardInformed;
    QDateEdit *TombDeath, *DateFun, *DateRec, *dt74, *Unveil, *ErectDate;
    QLabel *ColLabel, *ErectLabel;
    QLineEdit *ErectAddr, *ArrangeName, *ArrangeTel, *StoneInv, *StoneAmount, *StoneBal, *Purchaser, *PurTelW, *PurTelH, *PurTelC;
    QLineEdit *StClaimed, *StAuth, *StCut, *StErect;
    QLabel *NoStockLabel, *AuthHereLabel, *StoneStockMsg, *StoneSaid;
    QLabel* Panel127Said;   // what Save says, on the page it is pressed on
    QLineEdit* StoneAuth;
    QPushButton *Button214, *Button6;
    // The steps strip of an open order, and the senior users' two corrections.
    QPushButton *Button275, *Button617, *Button580;
    StepStrip* Panel115 = nullptr;
    // Receipts against the order's balance.
    QPushButton *NewTombRec, *Button10;
    std::unique_ptr<ui::StringGrid> StoneRecGrid;
    QFrame* TombReceipt;
    QLineEdit *TombRecNr, *tombamount, *TombRecCom;
    QDateEdit* TombRecDate;
    QLabel* Label144;
    QPushButton *TombRecSave, *TombRecCan;
    // Stones outside the stock flow: no-stock numbers and returned stones.
    QPushButton* Button221;
    QFrame* Panel102;
    QLineEdit* Edit439;
    QLabel* Label1924;
    QPushButton *Button314, *Button222;
    QFrame *Panel128, *Panel129;
    std::unique_ptr<ui::StringGrid> sg45;
    QLabel *Label1933, *Label1934, *Label1935;
    QCheckBox *CheckBox442, *CheckBox443;
    QPushButton *Button318, *Button317, *Button316;
    // The workshop's plan and the order-request amount of the open order.
    QPushButton *Button332, *Button365;
    QFrame *Panel133, *Panel24;
    QLabel* Panel133Said;
    QPlainTextEdit* Memo4;
    QLineEdit* Edit560;
    QComboBox* ComboBox238;
    QLabel *Label2279, *Label2280;
    QPushButton *Button335, *Button534, *Button333, *Button367;

    QLineEdit* LateFee;
    QComboBox *combobox115, *combobox132, *combobox133, *combobox116, *combobox117, *combobox134;
    QLineEdit *Edit491, *Edit330, *Edit524, *Edit492, *Edit493, *Edit525, *Edit495, *Edit497, *Edit498, *Edit499, *Edit526;
    QLabel *ObsLabel, *RoadLabel;
    QLineEdit *OdoEst, *RoadAcc, *AddWork, *GpsE, *GpsS;
    QCheckBox* CheckBox402;
    QDateEdit *LaybDate1, *LaybDate2, *StoneDate1, *StoneDate2;
    QLineEdit *StoneName, *StoneMess, *StoneMess2;
    QLabel* MessLen;
    QPlainTextEdit* StoneComment;
    QPushButton* Button8;
    QLineEdit *WordBase, *WordPill, *WordLedg;

    // The search by identity number on the list side.
    QFrame* SearchBox;
    QLineEdit* Edit441;
    QPushButton* Button224;
    QLabel* SearchNotFound;   // "ID Not Found !"
    QLabel* SearchSaid;       // why a search made nothing

    // The printed order, the payment acknowledgement and the purchase order.
    QPushButton *Button616, *Button366;
    QLineEdit* Edit708;
    QLabel *Label2498, *Label2499, *Label24Said;

    // Scanned documents and pictures of the open order.
    QPushButton* Button225;
    QFrame *Panel103, *Panel104;
    std::unique_ptr<ui::StringGrid> sg33;
    QPushButton *Button227, *Button226, *Button230, *Button228, *Button229;
    QLineEdit *ImageDesc, *ImageFile;
    QLabel* ImageSaid;

    // The marketing call list.
    QPushButton* Button291;
    QFrame *Panel120, *Panel121;
    std::unique_ptr<ui::StringGrid> sg31;
    QPushButton *Button292, *Button293;
    QLineEdit* MarkNote;
    QPlainTextEdit* MarkHist;
    QCheckBox* MarkDont;
    QLabel *MarkKey, *MarkSaid;

    // The funeral and policy views and the extra pages' buttons.
    QPushButton *Button356, *Button377, *Button357, *Button358, *Button428, *Button273;
    QFrame* PolicyInfo;
    QLabel *PolJoin, *PolStatus, *PolDeps, *PolActive;
    QLabel *DepLine[4], *DepCaption[4];
    QPushButton* Button378;
    QFrame* Panel131;   // Management Comments
    QPlainTextEdit* MgmtMemo;
    QPushButton *Button430, *Button429;
    QLabel* MgmtSaid;
    // The order's member number and the stone the policy provides.
    QLabel *MemberNo, *MemberStone;

    // A new cash sale is on the pages, not yet stored; the key of the stored order on them.
    bool StoneNew = false;
    qlonglong StoneRow = 0;

    void TombStClick();
    void WaitAuthClick();
    void WaitCutClick();
    void WaitClaimClick();
    void RadioButton3Click();
    void RadioButton15Click();
    void WaitErectClick();
    void WaitCollectClick();
    void StDoneClick();
    void RadioButton16Click();
    void RadioButton17Click();
    void ShowStoneGrid(const tombstones::ListQuery& q);
    void StoneGridSelectCell(int col, int row);
    void ComboBox147Change();
    void CloseStoneClick();

    void NewStoneClick();
    void Button8Click();
    void Button6Click();
    void Edit494Exit();
    void combobox115Exit();
    void combobox132Exit();
    void combobox133Exit();
    void combobox116Exit();
    void combobox117Exit();
    void combobox134Exit();
    void combobox114Change();
    void StoneDestChange();
    void StoneNrExit();
    void StoneMessChange();
    void StoneMessExit();
    void CheckBox402Click();
    void UnveilExit();
    void ErectDateExit();
    void dt74Exit();
    void Button275Click();
    void Button617Click();
    void Button580Click();
    void NewTombRecClick();
    void TombRecCanClick();
    void TombRecSaveClick();
    void Button10Click();
    void StoneRecGridSelectCell(int col, int row);
    void Button221Click();
    void Button314Click();
    void Button222Click();
    void Button315Click();
    void sg45SelectCell(int col, int row);
    void CheckBox442Click();
    void CheckBox443Click();
    void Button318Click();
    void Button317Click();
    void Button316Click();
    void Button335Click();
    void Button534Click();

    void Button224Click();
    void PrintTombClick();
    void Button616Click();
    void Button365Click();
    void Button366Click();
    void Button367Click();
    void Button225Click();
    void Button227Click();
    void Button230Click();
    void Button228Click();
    void Button229Click();
    void Button226Click();
    void sg33SelectCell(int col, int row);
    void Button291Click();
    // The call list's fill, after the button's right check; `opening` writes the opening's audit row with it.
    void fillMarketing(bool opening);
    void sg31SelectCell(int col, int row);
    void Button293Click();
    void Button292Click();
    void Button356Click();
    void Button377Click();
    void Button378Click();
    void Button357Click();
    void Button358Click();
    void Button428Click();
    void Button430Click();
    void Button429Click();
    void Button332Click();
    void Button333Click();
    void Button276Click();
    void Button214Click();
    void Button273Click();

    // After a step: the details page shows the step, the list is read again.
    void stepTaken(tombstones::Step step, const QString& invNr);
    // The step names of the order as stored, on the details page.
    void stepFields(const db::Row& r);
    // The list the operator chose, read again (the opening list when none is).
    void refillList();
    // The same after a save that stood (`saved`: "Tombstone order 12 is
    // saved"): a failure is told as that save and the list not read again.
    void refillAfter(const QString& saved);
    // The branch the open order belongs to: as stored, or the page's while
    // it has none (an order made from a claim).
    QString orderBranch() const;

private:
    // The late fee and the authorisation numbers as the order opened.
    QStringList guardedTexts() const;
    QStringList opened_;
    // The stored order on the pages, as the grid and the search open it.
    void showOrder(const db::Row& r, bool searched);
    // After an opening that failed: no order on the pages, so nothing of the
    // one shown before is written while another was asked for.
    void closeOrder();
    void buildSearch();
    void buildPrintouts();
    void buildImages();
    void buildMarketing();
    void buildViews();
    void auditOrder(const QString& description);
    void runQueue(tombstones::Queue q, QRadioButton* radio);
    void headOfficeExtras();
    void fillItemLists();
    void itemPrice(QComboBox* item, QLineEdit* amount);
    void showDates();
    void erectionRule();
    void clearPages();
    void lockIdentity(bool locked);
    void showNoStock(bool shown);
    tombstones::Values values() const;
    std::vector<std::pair<QString, QLineEdit*>> amountFields() const;
    std::optional<qint64> totalNow(bool focus);
    void showValues(const db::Row& r);
    bool valid();
    bool mayOpen();
    // The member the open order names (its claim's member number), none for
    // a cash sale: what the order's audit rows carry.
    QString member() const;
    // Said on whichever order page is in front; with a field, its page comes
    // to the front with the cursor in it.
    void say(const QString& text, QWidget* field = nullptr);

    void saveNew();
    void saveStored();
    bool senior() const;
    void hideSteps();
    void buildReceipts();
    void receiptsOnOpen(const db::Row& r);
    // A receipt on file (saved now, or found saved): the balance and the
    // receipts list as they stand, and its slip.
    void receiptSaved(const tombstones::ReceiptOut& r, const QString& amount);
    void fillReceipts();   // the open order's receipts list
    SaveHold recHold_;
    void buildNoStock();
    void buildPlan();
    void planOnOpen(const db::Row& r);
    // The extra pages' fields of the open order (workshop plan, management
    // comments, order request), as they stand and as the order filled them.
    edits::Values extrasShown() const;
    edits::Memory extras_;
    // Writes the extra fields `keys` of the open order that the operator
    // changed, each only while the order still holds what the pages were
    // filled from; `then` runs in the same save unless it is Gone or Changed.
    // A conflict is told on `said` (`button` saves again); nothing then.
    edits::Saved saveExtras(const QStringList& keys, QLabel* said, const QString& button,
                            const std::function<void(const edits::Saved&)>& then);
    void fillReturned();
    // Wrong no-stock numbers typed at this workstation, and the time the save
    // takes numbers again after too many.
    int authWrong_ = 0;
    QDateTime authStopped_;

    Shell& w;
    SaveHold hold_, authHold_;
    std::vector<std::pair<QWidget*, const char*>> binds_;   // page field -> column
    std::vector<QRadioButton*> radios_;
    QString ismemb_ = QStringLiteral("N"), membstone_, branch_;
    QString returnedBranch_;   // the branch of the returned stone chosen
    QString authKey_;          // the save key of a no-stock number whose outcome is unknown
    SaveHold returnHold_;      // a returned stone's decision whose outcome is unknown
    QString recKey_, recAmount_;   // the same of a receipt, and its amount
};
