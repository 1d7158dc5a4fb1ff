#pragma once
// The member panel: the search field, the member's details (LookHist) and the
// tabs Home, Contacts, Dependants, Accounts, Receipts, Notes, Claims, Images,
// Letters and Voice, with the panels that lie over them.
#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "members/Api.h"
#include "shared/Edits.h"
#include "shell/Allow.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QCheckBox;
class QDateEdit;
class QTabWidget;
class QAction;
class QPlainTextEdit;
namespace ui { class StringGrid; }
namespace db { class Row; class Result; }

class MembersPanel : public QFrame, public MembersApi {
public:
    explicit MembersPanel(Shell& w);
    ~MembersPanel() override;

    // --- search row ---
    QLineEdit* EditFind;
    QLabel* CurrentMem;
    QPushButton *SearchMem, *Button9;
    QLabel* Label46;

    // --- the member's details ---
    QFrame* LookHist;
    QLineEdit *Ini, *MTitle, *Sur, *Id, *EMail, *MemAge, *TotPrem, *AllPremie;
    QComboBox *Gender, *Marry, *Langu, *Comp, *PolType, *Status, *Recruit, *CanCode, *ComboBox76;
    QDateEdit *MemDob, *TypeDate, *StatusDay, *Rdate;
    QLabel* Label1546;   // the grocery amount as stored
    QPushButton *SaveMem, *MemPrint, *Button20, *Button529;

    // --- tabs ---
    QTabWidget* Pages;
    QWidget *Home, *Contacts, *Dependants, *Accounts, *Receipts, *Notes, *Claims, *Images, *TabSheet7, *TabSheet12;

    // Home
    QPushButton *ReqCard, *ReqChange, *SendPostNw;
    std::array<QLabel*, 9> alertLabels;   // Label165 ... Label2851, by flag position
    std::array<QLabel*, 10> slotNumbers;  // EPol1, Epol2 ... Epol7, epol8 ... epol10
    std::array<QLabel*, 10> slotPremiums; // Epol1Am ... Epol7Am, epol8am ... epol10am
    QLabel *Label157, *Label159, *Label428, *Label1618, *Label1619, *Label1249, *Label1250;
    QLabel *Label1269, *Label2607, *Label2608, *Label2609, *Label2619;
    QComboBox* ComboBox50;
    QFrame *Panel12, *Panel47, *Panel48, *Panel93, *Panel42, *Panel43;

    // Contacts
    QLineEdit *PAdd1, *PAdd2, *PAdd3, *PCode, *MAdd1, *Madd2, *MCode, *Cell, *TelW, *TelH;
    QComboBox* madd3;
    QDateEdit* dt232;
    QPushButton* SaveCont;

    // Dependants
    std::unique_ptr<ui::StringGrid> Depen;
    QLabel *NrDepen, *NrADepen;
    QPushButton* AddDep;

    // Accounts
    QLineEdit *Cover, *BenName, *BenId, *BenRel, *Edit171;
    QComboBox *PayMeth, *MemberBranch;
    QDateEdit *PaidTo, *dt233, *JoinDat, *ClaimDat;
    QFrame* PanDebit;
    QPushButton* AccSave;

    // Receipts (its receipt controls belong to the premium receipts)
    QFrame *Panel134, *Panel135, *Panel98;

    // Notes
    std::unique_ptr<ui::StringGrid> NoteList;
    QPlainTextEdit* NotesDet;
    QPushButton *NewNote, *SaveNote;
    QFrame* NewNoteDes;

    // Claims and images
    std::unique_ptr<ui::StringGrid> ClaimGrid;
    QPushButton *NewClaim, *ClaimSave, *NewRepat;
    std::unique_ptr<ui::StringGrid> ImageGrid;

    // Letters
    QCheckBox *CheckBox59, *CheckBox557, *CheckBox212;
    QLineEdit *Edit237, *Edit327;
    QPushButton* PrintMemb;

    // --- panels over the tabs ---
    QFrame* AccessDenied;
    QPushButton* CloseAccess;
    QFrame* NewDepen;
    QLabel *Label98, *Label420;
    QLineEdit *NewDIni, *NewDSur, *NewDId;
    QDateEdit *NewDBirth, *NewDJoin, *DepStatDate;
    QComboBox *NewDRel, *NewDGend, *NewDStatus;
    QPushButton *SaveDepen, *ExitAddDepen;
    QFrame* PanAskDepen;
    QPushButton *AddDepen, *NoDepen;
    QFrame* SearchPan;
    QLineEdit *SearchId, *SearchSur, *SearchIni, *SearchBank, *SearchSal, *SearchMemno;
    QPushButton *SearchNow, *CloseSearch;
    std::unique_ptr<ui::StringGrid> SearchGrid;
    QFrame* IdErr;
    QPushButton *IdErrOk, *IdErrCan;
    QFrame* ClientHist;
    QFrame* Panel92;     // the voice recorder
    QLabel* Label1610;
    QLineEdit* Edit399;

    // --- the open member (set by the opening) ---
    QString cmemb;       // lededata.tranid of the open policy
    int CurrMemInsCont = 0, TotMemPrem = 0, CurrMemOrg = 0, CurrMemTipe = 0, CurrStatus = 0, currprem = 0;
    QString CurrPolDate, CurrStatusDate;
    bool HaveAdd = false;
    QString RemHist = QStringLiteral("0");
    bool changesaved = true;
    bool fromsearch = false;

    // --- tab-loaded flags: a loader reads the database only while its flag is false ---
    bool CContact = false, CDepen = false, accountloaded = false, ImagesLoaded = false, ClaimsLoaded = false,
         StopLoaded = false, DebitLoaded = false, NotesLoaded = false, voiceLoaded = false, BankLoaded = false,
         CRec = false, PremieLoaded = false, PayLoaded = false, NewDepLoaded = false, NewPolNow = false;

    // --- the dependant dialog ---
    bool NewDe = false;
    int DRow = 0, DCol = 0, DepenPrem = 0;
    QString DepenPrefStat;
    bool iderrordepen = false;

    // Loaders of the tabs that other parts of the program fill; each keeps
    // its own loaded flag and audit row.
    std::function<void()> accountLoader, notesLoader, claimsLoader, imagesLoader, voiceLoader;

    QString currentMember() const override;
    QString currentPolicy() const override { return cmemb; }
    ui::StringGrid* claimGrid() override { return ClaimGrid.get(); }
    QPushButton* claimButton(const QString& name) override;
    bool claimsLoaded() const override { return ClaimsLoaded; }
    void setClaimsLoaded(bool loaded) override { ClaimsLoaded = loaded; }
    void showDeceased(const QDate& statusDay) override;
    void forgetDependants() override { CDepen = false; }
    OpenPolicy openPolicy() const override;
    void openMember(const QString& lidno) override;
    void reopen() override;
    void showPaidTo(const QDate& d) override;
    void showTotalPremium(int premium) override;
    std::vector<QStringList> dependantRows() override;
    QString searchText() const override;
    void enableSearch(bool enabled) override;
    void showPanel() override;
    void showAmendByRight() override;
    QWidget* panel() override { return this; }
    QWidget* area(const QString& name) override;
    bool postQuestionStands() override;
    void onTabEntered(const QString& tab, std::function<void()> loader) override;
    void onOpening(std::function<void()> f) override { opening_.push_back(std::move(f)); }
    void onOpened(std::function<void(const OpenPolicy&)> f) override { opened_.push_back(std::move(f)); }
    AccountFields accountFields() const override;
    void showAccountFields(const AccountFields& f) override;
    bool accountsLoaded() const override { return accountloaded; }
    void onAccountRead(std::function<bool()> read) override { accountRead_ = std::move(read); }
    void onPayMethodChanged(std::function<void()> f) override;
    void onAccountSave(std::function<void()> f) override;
    QStringList warningsShown() const override;
    QString extraPolicyTotal() const override;
    void markAmendmentLetter(const QString& amendmentNo) override;
    bool loadSignup(qlonglong tranid) override;

    // --- handlers ---
    void BitBtn1Click();
    void Button9Click();
    void EditFindChange(QObject* sender = nullptr);
    void CloseAccessClick();
    void PagesChange();
    void ContClick();
    void SaveContClick();
    void madd3Change();
    void SaveMemClick();
    void CompChange();
    void PolTypeChange();
    void TypeDateChange();
    void StatusDayChange();
    void StatusChange();
    void IdExit();
    void IdErrOkClick();
    void IdErrCanClick();

    void DepentClick();
    // Fills the dependants grid without the audit row (the printout's own
    // load); from `given` when the rows were read already (the opening's).
    void loadDependantRows(const std::vector<db::Row>* given = nullptr);
    // The dependants grid filled (read once per opening), without the audit row.
    void showDependants(const std::vector<db::Row>* given = nullptr);
    void DepenSelectCell(int col, int row);
    // The stamp file drawn over a cell of the dependants grid, empty when none.
    QString DepenStamp(int col, int row) const;
    void AddDepenClick();
    void NoDepenClick();
    void ExitAddDepenClick();
    void SaveDepenClick();
    void NewDIDExit();

    void SearchMemClick();
    void SearchNowClick();
    void SearchGridSelectCell(int col, int row);
    void CloseSearchClick();

    void AccountClick();
    void RecClick();
    void NotesEnter();
    void ClaimsEnter();
    void ImagesEnter();
    void voiceenter();

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    bool saving_ = false;
    std::function<bool()> accountRead_;   // the Accounts tab's read, for the save
    bool byKey_ = false;           // the next opening reads the open row again by its key
    QString pickedKey_;            // the row the search grid picked, for the opening it starts
    QString shownFind_;            // the search text of the member shown (the last opening that ended)
    qlonglong credit_ = 0;         // krediet of the open row
    QDate paidToOnFile_;           // bettot of the open row as last read or written
    bool paidToKnown_ = false;
    bool memberShown_ = false;     // the last opening loaded a member
    QDate paidToLoaded_;           // the paid-until date as read or last written
    std::vector<std::pair<QWidget*, std::function<void()>>> tabLoaders_;
    std::vector<std::function<void()>> opening_;
    std::vector<std::function<void(const OpenPolicy&)>> opened_;
    // The menu's Branch Alert entry, looked up once: an opening enables it.
    QPointer<QAction> branchAlert_;
    bool branchAlertLooked_ = false;
    void enableBranchAlert(bool enabled);
    // What each editor was filled from: the member's details (by the
    // opening), the contacts (by their tab's load) and the dependant the
    // dialog edits (by picking it).
    edits::Memory personMemory_, contactMemory_, dependantMemory_;
    QString dependantKey_;         // afhank.tranid of the dependant the dialog edits
    // True when a whole member is open to write to; otherwise the operator
    // is told that `what` was not saved and why.
    bool memberOpenFor(const QString& what);
    // The press's right as the users row holds it, for a save that runs
    // outside the guard: false when it is not granted (the reason said) or
    // the row could not be read (the error reported).
    bool rightAtPress(const QString& what, const allow::Right& r);
    // Tells the operator how an editor's save ended (`what` names the
    // record); true when it wrote.
    bool tellSaved(const edits::Saved& r, const QString& what, edits::Memory& memory, const edits::Values& entered);
    // The buttons that write for the open member, off while none is shown whole.
    void enableWriters(bool editing);

    void buildTop();
    void buildLookHist();
    void buildHome();
    void buildContacts();
    void buildDependants();
    void buildOtherTabs();
    void buildPanels();
    void buildSearch();
    void registerLoginTargets();

    void fillMember(const db::Row& r, const db::Result& policies);
    // Nothing looked up (an empty or partly typed number) leaves the screen
    // quiet; a number looked up in vain, or refused, says "No such member !".
    void showNoMember(bool lookedUp);
    // An opening that failed once the screen began to change: no member
    // shown, nothing to save.
    void showNoneOpen();
    void loadAdditionalPolicies(const db::Row& r);
    void listOwnPolicies(int ownPremium, const db::Result& rows);
    void applyStatusRules();
    void pleaseWait(bool shown);
    void markUnsaved();
    QString depenPremiumQuery(int plan, int relationship) const;
};
