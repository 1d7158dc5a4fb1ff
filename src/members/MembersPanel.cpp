// Building the member panel and registering what the login fills in it.
#include "members/MembersPanel.h"

#include "shell/SharedPanels.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "members/NewMemberPanel.h"
#include "shell/Shell.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "members/Rights.h"
#include "shell/Shows.h"

namespace {

// Returns the edit itself, not the caption, so that callers can store it in their member.
QLineEdit* field(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 121) {
    return ui::captionLeft(parent, QString::fromLatin1(caption), ui::edit(parent, name, x, y, w));
}
// With freeText the user may type a value that isn't in the list. A fixed list starts at index -1,
// so that nothing looks chosen before a member is loaded.
QComboBox* list(QWidget* parent, const char* name, const char* caption, int x, int y, bool freeText, int w = 121) {
    auto* c = ui::captionLeft(parent, QString::fromLatin1(caption), ui::combo(parent, name, x, y, w, 21, freeText));
    if (!freeText) c->setCurrentIndex(-1);
    return c;
}
QDateEdit* dateField(QWidget* parent, const char* name, const char* caption, int x, int y) {
    return ui::captionLeft(parent, QString::fromLatin1(caption), ui::dateEdit(parent, name, x, y));
}

// The codes have gaps, so a position in this list is not the code: "17" stands at index 14 and
// "46" at 18. Take the number from the text, never from the index.
const char* const kCancelCodes[] = {
    "01 Insufficient Funds One", "02 Payment Stopped By You", "03 Account Closed",
    "04 Rejected By Bank - Incorrect Details", "05 Debits Not Allowed To Account", "06 Account Frozen",
    "07 No Authority To Debit", "08 Account Effects Not Cleared", "09 Cancellation From Branch",
    "10 Cancellation From Client", "11 Insufficient Funds Two", "12 Main Member Deceased",
    "13 Amendmend Cancellation", "14 No Such Account", "17 Cancelled By Goverment", "29 Prev. Stopped Via Advice",
    "34 Account Holder Deceased", "35 Cancelled By Head Office", "46 Acc Transfer ( Within Bank )",
};

}  // namespace

// The order of the steps matters. Pages must exist before buildHome adds the tabs, and buildHome
// makes every tab page, so it comes before the steps that fill them. The overlay panels are made
// after Pages and therefore stack above it. registerLoginTargets stores pointers to finished
// widgets, among them lists from buildPanels, so it follows all the building.
MembersPanel::MembersPanel(Shell& win) : QFrame(win.client), w(win) {
    setObjectName(QStringLiteral("Members"));
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    setGeometry(4, 8, 787, 495);
    buildTop();
    buildLookHist();
    Pages = ui::make<QTabWidget>(this, "Pages");
    Pages->setGeometry(4, 196, 781, 295);
    buildHome();
    buildContacts();
    buildDependants();
    buildOtherTabs();
    buildPanels();
    buildSearch();
    registerLoginTargets();
    hide();
}

// The grids made with make_unique are released with the members, before QFrame deletes the
// remaining child widgets through Qt's parent ownership.
MembersPanel::~MembersPanel() = default;

void MembersPanel::buildTop() {
    ui::label(this, "Label45", QStringLiteral("Member Nr :"), 8, 10);
    EditFind = ui::edit(this, "EditFind", 80, 6, 110);
    // Set before the change handler is connected below, so building the panel doesn't start a
    // member load.
    EditFind->setText(QStringLiteral("0000000"));
    EditFind->installEventFilter(this);
    // Holds the number of the member on screen, apart from what is being typed in EditFind.
    // currentMember and the search's short number check both read it.
    CurrentMem = ui::label(this, "CurrentMem", QString(), 196, 10, 110, 16);
    SearchMem = ui::button(this, "SearchMem", QStringLiteral("Search"), 310, 5);
    Label46 = ui::label(this, "Label46", QStringLiteral("Insurance Services"), 400, 10, 280, 16);
    Button9 = ui::button(this, "Button9", QStringLiteral("Close"), 706, 5);
    ui::onChange(EditFind, [this] { EditFindChange(EditFind); });
    ui::onClick(SearchMem, [this] { SearchMemClick(); });
    ui::onClick(Button9, [this] { Button9Click(); });
}

void MembersPanel::buildLookHist() {
    LookHist = ui::panel(this, "LookHist", 4, 34, 781, 160);
    QWidget* p = LookHist;
    MTitle = field(p, "MTitle", "Title", 60, 6, 60);
    Ini = field(p, "Ini", "Initials", 180, 6, 104);   // wide enough for "No such member !"
    Sur = field(p, "Sur", "Surname", 340, 6, 150);
    Id = field(p, "Id", "ID Number", 580, 6, 120);
    Gender = list(p, "Gender", "Gender", 60, 32, false, 80);
    Gender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // Filling an empty combo box makes Qt select its first entry, so the index goes back to -1
    // after the items are added. Without this a member with no gender loaded would look like
    // "Male".
    Gender->setCurrentIndex(-1);
    MemDob = dateField(p, "MemDob", "Date Of Birth", 230, 32);
    MemDob->setAutoFillBackground(true);
    MemAge = field(p, "MemAge", "Age", 370, 32, 50);
    EMail = field(p, "EMail", "E-Mail Address", 520, 32, 180);
    Marry = list(p, "Marry", "Marriage Status", 100, 58, false, 100);
    Langu = list(p, "Langu", "Language", 270, 58, false, 90);
    Comp = list(p, "Comp", "Company Name", 450, 58, false, 130);
    PolType = list(p, "PolType", "Policy Type", 100, 84, false, 150);
    TypeDate = dateField(p, "TypeDate", "Policy Date", 330, 84);
    Status = list(p, "Status", "Status", 480, 84, false, 100);
    StatusDay = dateField(p, "StatusDay", "Status Date", 660, 84);
    Recruit = list(p, "Recruit", "Recruiter", 100, 110, true, 130);
    Rdate = ui::dateEdit(p, "Rdate", 236, 110);
    CanCode = list(p, "CanCode", "Cancell Code", 430, 110, true, 170);
    // The list accepts free text, so a reason outside these codes can be typed as well.
    for (const char* c : kCancelCodes) CanCode->addItem(QString::fromLatin1(c));
    CanCode->setCurrentIndex(-1);
    ComboBox76 = list(p, "ComboBox76", "Grocery Money", 700, 110, true, 70);
    ComboBox76->addItems({QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("2000")});
    ComboBox76->setCurrentIndex(-1);
    Label1546 = ui::label(p, "Label1546", QString(), 700, 134, 60, 16);
    Label1546->hide();
    TotPrem = field(p, "TotPrem", "Premium", 60, 134, 60);
    AllPremie = field(p, "AllPremie", "Total Premium", 210, 134, 60);
    // Only code writes this total; the single premium beside it stays open to typing.
    AllPremie->setReadOnly(true);
    SaveMem = ui::button(p, "SaveMem", QStringLiteral("Save"), 290, 132);
    MemPrint = ui::button(p, "MemPrint", QStringLiteral("Print"), 370, 132);
    Button20 = ui::button(p, "Button20", QStringLiteral("View History"), 530, 132, 85);
    Button529 = ui::button(p, "Button529", QStringLiteral("Amend"), 620, 132);
    // Stays hidden until showAmendByRight or BitBtn1Click applies the user's PolicyAmend right.
    Button529->hide();

    ui::onClick(SaveMem, [this] { SaveMemClick(); });
    // editingFinished fires on Enter or on leaving the field, so a half-typed id number isn't
    // handled at each key.
    connect(Id, &QLineEdit::editingFinished, this, [this] { IdExit(); });
    // Markers of an unsaved policy change: only the user's own changes count.
    connect(Comp, &QComboBox::activated, this, [this] { CompChange(); });
    connect(PolType, &QComboBox::activated, this, [this] { PolTypeChange(); });
    connect(Status, &QComboBox::activated, this, [this] { StatusChange(); });
    // Unlike activated, dateChanged also fires when code sets a different date, as showDeceased
    // does with StatusDay. These two handlers can't take a call as proof that the user changed
    // something.
    connect(TypeDate, &QDateEdit::dateChanged, this, [this] { TypeDateChange(); });
    connect(StatusDay, &QDateEdit::dateChanged, this, [this] { StatusDayChange(); });
}

// Makes all the pages before filling the first, because the later build steps put their widgets on
// them. The order of these calls is the order of the tabs, and PagesChange counts on Home,
// Contacts and Dependants being the first three.
void MembersPanel::buildHome() {
    Home = ui::page(Pages, "Home", QStringLiteral("Home"));
    Contacts = ui::page(Pages, "Contacts", QStringLiteral("Contacts"));
    Dependants = ui::page(Pages, "Dependants", QStringLiteral("Dependants"));
    Accounts = ui::page(Pages, "Accounts", QStringLiteral("Accounts"));
    Receipts = ui::page(Pages, "Receipts", QStringLiteral("Receipts"));
    Notes = ui::page(Pages, "Notes", QStringLiteral("Notes"));
    Claims = ui::page(Pages, "Claims", QStringLiteral("Claims"));
    Images = ui::page(Pages, "Images", QStringLiteral("Images"));
    TabSheet7 = ui::page(Pages, "TabSheet7", QStringLiteral("Letters"));
    TabSheet12 = ui::page(Pages, "TabSheet12", QStringLiteral("Voice"));

    QWidget* p = Home;
    ReqCard = ui::button(p, "ReqCard", QStringLiteral("Request Membership Card"), 8, 8, 170);
    ReqChange = ui::button(p, "ReqChange", QStringLiteral("Request Policy Changes"), 8, 36, 170);
    SendPostNw = ui::button(p, "SendPostNw", QStringLiteral("Send Post"), 8, 64, 170);
    ComboBox50 = ui::combo(p, "ComboBox50", 8, 92, 170);
    struct Alert { const char* name; const char* text; };
    const Alert alerts[9] = {
        {"Label165", "Postal Address Incorrect"}, {"Label166", "Id Number Incorrect"},
        {"Label167", "CellPhone Number Incorrect"}, {"Label168", "Please Contact Head Office"},
        {"Label827", "Check Dependants"}, {"Label828", "Check Premiums"}, {"Label829", "Read Notes"},
        {"Label2650", "Stop Order Premium"}, {"Label2851", "Check Express Post"},
    };
    // All nine start hidden. Whichever are shown later are reported by warningsShown under their
    // object names, so those names must stay stable.
    for (int i = 0; i < 9; ++i) {
        alertLabels[i] = ui::label(p, alerts[i].name, QString::fromLatin1(alerts[i].text), 200, 8 + i * 18, 190, 16);
        alertLabels[i]->hide();
    }
    Label157 = ui::label(p, "Label157", QStringLiteral("Additional / Extra Policies"), 410, 4, 200, 16);
    Label159 = ui::label(p, "Label159", QStringLiteral("Policy Nr"), 410, 22, 80, 16);
    Label428 = ui::label(p, "Label428", QStringLiteral("Premie"), 500, 22, 50, 16);
    Label1618 = ui::label(p, "Label1618", QStringLiteral("Policy Nr"), 580, 22, 80, 16);
    Label1619 = ui::label(p, "Label1619", QStringLiteral("Premie"), 670, 22, 50, 16);
    // Ten pairs of policy number and premium, five to a column. Index 7, for example, lands in the
    // second column at x 580 and y 40 + 2 * 18 = 76.
    for (int i = 0; i < 10; ++i) {
        const int n = i + 1;
        // Object names are case-sensitive, and the spelling changes along the row: "EPol1", then
        // "Epol2" to "Epol7", then "epol8" to "epol10". The premium names follow their own
        // pattern, "Epol1Am" to "Epol7Am" and then "epol8am". A lookup by name must use exactly
        // these forms.
        const QString num = i == 0 ? QStringLiteral("EPol1") : n <= 7 ? QStringLiteral("Epol%1").arg(n) : QStringLiteral("epol%1").arg(n);
        const QString am = n <= 7 ? QStringLiteral("Epol%1Am").arg(n) : QStringLiteral("epol%1am").arg(n);
        const int x = i < 5 ? 410 : 580, y = 40 + (i % 5) * 18;
        slotNumbers[i] = ui::label(p, "", QString(), x, y, 90, 16);
        slotNumbers[i]->setObjectName(num);
        slotPremiums[i] = ui::label(p, "", QString(), x + 90, y, 60, 16);
        slotPremiums[i]->setObjectName(am);
        slotNumbers[i]->hide();
        slotPremiums[i]->hide();
    }
    Label1249 = ui::label(p, "Label1249", QStringLiteral("Extra Policy Total :"), 410, 134, 120, 16);
    Label1250 = ui::label(p, "Label1250", QString(), 540, 134, 60, 16);
    // The headings and the total start hidden like the slots. extraPolicyTotal treats a hidden
    // Label1250 as having no total.
    for (QLabel* l : {Label157, Label159, Label428, Label1618, Label1619, Label1249, Label1250}) l->hide();
    Label1269 = ui::label(p, "Label1269", QStringLiteral("Check Post "), 8, 124, 100, 16);
    ui::setRed(Label1269, true);
    Label1269->hide();
    Label2607 = ui::label(p, "Label2607", QStringLiteral("Check dependent over 21 : "), 8, 180, 760, 16);
    Label2608 = ui::label(p, "Label2608", QStringLiteral("Check dependent almost 21 : "), 8, 198, 760, 16);
    Label2609 = ui::label(p, "Label2609", QStringLiteral("Dependent id wrong : "), 8, 216, 760, 16);
    Label2619 = ui::label(p, "Label2619", QString(), 8, 234, 300, 16);
    // These four are also read by warningsShown, which skips a label with blank text. Label2619
    // starts without any, so showing it alone reports nothing.
    for (QLabel* l : {Label2607, Label2608, Label2609, Label2619}) {
        ui::setRed(l);
        l->hide();
    }
    // The six panels share one position and size, so if two are shown together the upper one
    // covers the other.
    Panel12 = ui::hiddenPanel(p, "Panel12", 200, 20, 300, 150);
    Panel47 = ui::hiddenPanel(p, "Panel47", 200, 20, 300, 150);
    Panel48 = ui::hiddenPanel(p, "Panel48", 200, 20, 300, 150);
    Panel93 = ui::hiddenPanel(p, "Panel93", 200, 20, 300, 150);
    Panel42 = ui::hiddenPanel(p, "Panel42", 200, 20, 300, 150);
    Panel43 = ui::hiddenPanel(p, "Panel43", 200, 20, 300, 150);
}

void MembersPanel::buildContacts() {
    QWidget* p = Contacts;
    ui::label(p, "", QStringLiteral("Physical Address"), 60, 6);
    PAdd1 = field(p, "PAdd1", "Line 1", 60, 24, 200);
    PAdd2 = field(p, "PAdd2", "Line 2", 60, 50, 200);
    PAdd3 = field(p, "PAdd3", "Line 3", 60, 76, 200);
    PCode = field(p, "PCode", "Code", 60, 102, 60);
    ui::label(p, "", QStringLiteral("Postal Address"), 350, 6);
    MAdd1 = field(p, "MAdd1", "Care Off", 350, 24, 200);
    Madd2 = field(p, "Madd2", "P.O. Box", 350, 50, 200);
    madd3 = list(p, "madd3", "Town", 350, 76, true, 200);
    MCode = field(p, "MCode", "Code", 350, 102, 60);
    dt232 = dateField(p, "dt232", "Date", 350, 128);
    ui::label(p, "", QStringLiteral("Telephone"), 640, 6);
    Cell = field(p, "Cell", "Cell Phone", 640, 24, 120);
    TelW = field(p, "TelW", "Tel Work", 640, 50, 120);
    TelH = field(p, "TelH", "Tel Home", 640, 76, 120);
    SaveCont = ui::button(p, "SaveCont", QStringLiteral("Save"), 640, 128);
    ui::onClick(SaveCont, [this] { SaveContClick(); });
    // The postal code follows the user's choice of town, not the loader's.
    connect(madd3, &QComboBox::activated, this, [this] { madd3Change(); });
    // Needs the town list to be editable: lineEdit() is null on a fixed combo box and the
    // connection would fail. Typing doesn't fire activated, so without this line a town typed by
    // hand would leave the postal code alone.
    connect(madd3->lineEdit(), &QLineEdit::textEdited, this, [this] { madd3Change(); });
}

void MembersPanel::buildDependants() {
    QWidget* p = Dependants;
    Depen = std::make_unique<ui::StringGrid>(p, "Depen", 11, 7);
    Depen->setGeometry(4, 4, 680, 255);
    // One width for each of the eleven columns; a column added to the grid needs an entry here and
    // a higher loop bound. The widths sum to 687. Column 9, 25 wide, is hidden at each login
    // attempt, and the remaining 662 fit the grid's 680.
    const int widths[11] = {97, 118, 69, 63, 78, 39, 39, 72, 68, 25, 19};
    for (int c = 0; c < 11; ++c) Depen->setColWidth(c, widths[c]);
    Depen->widget()->verticalHeader()->setDefaultSectionSize(15);
    ui::label(p, "", QStringLiteral("Dependants :"), 690, 8);
    NrDepen = ui::label(p, "NrDepen", QStringLiteral("0"), 690, 26, 60, 16);
    ui::label(p, "", QStringLiteral("Active"), 690, 48);
    NrADepen = ui::label(p, "NrADepen", QStringLiteral("0"), 690, 66, 60, 16);
    AddDep = ui::button(p, "AddDep", QStringLiteral("Add"), 690, 100);
    ui::onClick(AddDep, [this] { AddDepenClick(); });
    Depen->onSelectCell([this](int c, int r) { DepenSelectCell(c, r); });
    // Runs for every cell painted. DepenStamp names a picture file for the cell, or gives an empty
    // string for a cell without one. A file that can't be loaded gives a null pixmap, and the cell
    // keeps its normal look.
    Depen->onDrawCell([this](QPainter& painter, const QRect& rect, int col, int row) {
        const QString file = DepenStamp(col, row);
        if (file.isEmpty()) return;
        QPixmap pm(file);
        if (!pm.isNull()) painter.drawPixmap(rect.left(), rect.top() + 2, pm);
    });
}

// Each block has its own p, so a widget can't land on the previous tab by mistake. Receipts gets
// only its two hidden notices here; what the tab loads comes through onTabEntered.
void MembersPanel::buildOtherTabs() {
    {
        QWidget* p = Accounts;
        JoinDat = dateField(p, "JoinDat", "Join Date", 90, 8);
        ClaimDat = dateField(p, "ClaimDat", "Claim Date", 90, 34);
        PaidTo = dateField(p, "PaidTo", "Paid Up To", 90, 60);
        Cover = field(p, "Cover", "Cover Amount", 90, 86, 100);
        PayMeth = list(p, "PayMeth", "Payment Method", 330, 8, false, 150);
        MemberBranch = list(p, "MemberBranch", "Branch", 330, 34, true, 150);
        Edit171 = field(p, "Edit171", "PayPoint", 330, 60, 150);
        BenName = field(p, "BenName", "Name", 600, 8, 150);
        BenId = field(p, "BenId", "Id Nr", 600, 34, 150);
        BenRel = field(p, "BenRel", "Relationship", 600, 60, 150);
        dt233 = dateField(p, "dt233", "Date", 600, 86);
        PanDebit = ui::hiddenPanel(p, "PanDebit", 4, 120, 500, 150);
        AccSave = ui::button(p, "AccSave", QStringLiteral("Save"), 680, 240);
    }
    {
        QWidget* p = Receipts;
        Panel134 = ui::hiddenPanel(p, "Panel134", 100, 20, 400, 200);
        Panel135 = ui::hiddenPanel(p, "Panel135", 100, 20, 400, 200);
        ui::label(Panel134, "", QStringLiteral("Check post first !"), 10, 10);
        ui::label(Panel135, "", QStringLiteral("This member has post at another branch."), 10, 10);
    }
    {
        QWidget* p = Notes;
        NoteList = std::make_unique<ui::StringGrid>(p, "NoteList", 4, 2);
        NoteList->setGeometry(4, 4, 500, 240);
        // The headings set after login name only the first three columns; the fourth holds data
        // the user doesn't see.
        NoteList->hideColumn(3);
        NotesDet = ui::make<QPlainTextEdit>(p, "NotesDet");
        NotesDet->setGeometry(510, 4, 260, 200);
        NewNote = ui::button(p, "NewNote", QStringLiteral("New"), 510, 210);
        SaveNote = ui::button(p, "SaveNote", QStringLiteral("Save"), 590, 210);
        SaveNote->hide();
        NewNoteDes = ui::hiddenPanel(p, "NewNoteDes", 100, 40, 300, 120);
    }
    {
        QWidget* p = Claims;
        ClaimGrid = std::make_unique<ui::StringGrid>(p, "ClaimGrid", 7, 2);
        ClaimGrid->setGeometry(4, 4, 600, 240);
        NewClaim = ui::button(p, "NewClaim", QStringLiteral("Add Claim"), 680, 8);
        NewClaim->hide();
        NewRepat = ui::button(p, "NewRepat", QStringLiteral("New Claim"), 680, 38);
        NewRepat->hide();
        ClaimSave = ui::button(p, "ClaimSave", QStringLiteral("Save"), 680, 68);
    }
    {
        ImageGrid = std::make_unique<ui::StringGrid>(Images, "ImageGrid", 5, 2);
        ImageGrid->setGeometry(4, 4, 600, 240);
    }
    {
        QWidget* p = TabSheet7;
        CheckBox59 = ui::check(p, "CheckBox59", QStringLiteral("Amendment"), 8, 8);
        Edit237 = ui::edit(p, "Edit237", 170, 6, 200);
        CheckBox212 = ui::check(p, "CheckBox212", QStringLiteral("Partner scheme amendment"), 8, 34, 160);
        Edit327 = ui::edit(p, "Edit327", 170, 32, 200);
        CheckBox557 = ui::check(p, "CheckBox557", QStringLiteral("This post was send to the member"), 8, 60, 220);
        PrintMemb = ui::button(p, "PrintMemb", QStringLiteral("Print"), 8, 90);
        PrintMemb->setEnabled(false);
    }
    // Connected only after all pages exist. Qt reports a change of tab when the first page is
    // added, and an earlier connection would run PagesChange on a half-built panel.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { PagesChange(); });
}

// The panels made here are children of the whole member panel, not of a tab, so they can cover any
// tab. Panel98 is the exception: it is fetched from the shell and shared, so changes to it show
// elsewhere too.
void MembersPanel::buildPanels() {
    Panel98 = w.get<ReceiptProblemNotice>();   // the shared "Receipt Problem" notice
    ClientHist = ui::hiddenPanel(this, "ClientHist", 100, 120, 580, 300);
    ui::label(ClientHist, "", QStringLiteral("Policy History"), 10, 8);

    AccessDenied = ui::hiddenPanel(this, "AccessDenied", 40, 48, 641, 393);
    ui::label(AccessDenied, "Label1123", QStringLiteral("Access Denied"), 10, 8);
    ui::label(AccessDenied, "Label1124", QStringLiteral("You may not access this member's information !"), 10, 34);
    ui::label(AccessDenied, "Label1125",
              QStringLiteral("Contact your head of department ,If you think you have received this message in error."), 10, 56);
    CloseAccess = ui::button(AccessDenied, "CloseAccess", QStringLiteral("Close"), 283, 340);
    ui::onClick(CloseAccess, [this] { CloseAccessClick(); });

    NewDepen = ui::hiddenPanel(this, "NewDepen", 200, 150, 400, 300);
    QWidget* d = NewDepen;
    Label98 = ui::label(d, "Label98", QStringLiteral("Add New Dependant"), 10, 6, 300, 18);
    NewDIni = field(d, "NewDIni", "Name", 110, 30, 180);
    NewDSur = field(d, "NewDSur", "Surname", 110, 56, 180);
    NewDId = field(d, "NewDId", "ID Number", 110, 82, 120);
    // Allows digits only, at most 13. Shorter and empty input passes as well, so the length still
    // has to be checked elsewhere. The edit is the validator's parent and deletes it.
    NewDId->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,13}")), NewDId));
    NewDBirth = dateField(d, "NewDBirth", "BirthDate", 110, 108);
    NewDJoin = dateField(d, "NewDJoin", "Join Date", 110, 134);
    NewDRel = list(d, "NewDRel", "Relationship", 110, 160, false, 150);
    NewDGend = list(d, "NewDGend", "Gender", 110, 186, false, 90);
    NewDGend->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    NewDGend->setCurrentIndex(-1);
    NewDStatus = list(d, "NewDStatus", "Status", 110, 212, true, 150);
    DepStatDate = dateField(d, "DepStatDate", "StatusDate", 110, 238);
    DepStatDate->setDate(QDate(2006, 10, 17));
    Label420 = ui::label(d, "Label420", QStringLiteral("ID number allready has a policy !"), 240, 84, 150, 16);
    ui::setRed(Label420);
    // Hidden until an id number turns out to be in use already.
    Label420->hide();
    SaveDepen = ui::button(d, "SaveDepen", QStringLiteral("Save"), 300, 230);
    ExitAddDepen = ui::button(d, "ExitAddDepen", QStringLiteral("Exit"), 300, 262);
    ui::onClick(SaveDepen, [this] { SaveDepenClick(); });
    ui::onClick(ExitAddDepen, [this] { ExitAddDepenClick(); });
    connect(NewDId, &QLineEdit::editingFinished, this, [this] { NewDIDExit(); });

    PanAskDepen = ui::hiddenPanel(this, "PanAskDepen", 250, 200, 280, 100);
    ui::label(PanAskDepen, "", QStringLiteral("Add dependants now ?"), 10, 10);
    AddDepen = ui::button(PanAskDepen, "AddDepen", QStringLiteral("Yes"), 40, 60);
    NoDepen = ui::button(PanAskDepen, "NoDepen", QStringLiteral("No"), 160, 60);
    // The same handler serves the Add button on the Dependants tab, so both ways lead into the one
    // entry panel.
    ui::onClick(AddDepen, [this] { AddDepenClick(); });
    ui::onClick(NoDepen, [this] { NoDepenClick(); });

    // Asks the user to decide about an id number that failed its check: Ok keeps it and Cancel
    // goes back to it, each through its own handler.
    IdErr = ui::hiddenPanel(this, "IdErr", 220, 150, 340, 130);
    ui::label(IdErr, "", QStringLiteral("This ID Nr is not valid."), 10, 8);
    ui::label(IdErr, "", QStringLiteral("To continue using this number click ok."), 10, 30);
    ui::label(IdErr, "", QStringLiteral("To go back and change the number click cancel"), 10, 50);
    IdErrOk = ui::button(IdErr, "IdErrOk", QStringLiteral("Ok"), 60, 90);
    IdErrCan = ui::button(IdErr, "IdErrCan", QStringLiteral("Cancel"), 200, 90);
    ui::onClick(IdErrOk, [this] { IdErrOkClick(); });
    ui::onClick(IdErrCan, [this] { IdErrCanClick(); });

    Panel92 = ui::hiddenPanel(this, "Panel92", 250, 150, 300, 150);
    Label1610 = ui::label(Panel92, "Label1610", QStringLiteral("Not Recording"), 10, 10, 200, 16);
    Edit399 = ui::edit(Panel92, "Edit399", 10, 34, 120);
}

// Hands the login its lists to fill and the callbacks to run at its stages. The callbacks capture
// this panel and the lists are plain pointers, so the panel must live as long as the shell can
// still run a login.
void MembersPanel::registerLoginTargets() {
    LoginTargets& t = w.targets;
    t.codeLists.push_back({32, Comp});
    // The numbers pair a list with a code group. Groups 10 and 33 are the ones the search query
    // uses to describe a member's status and policy type.
    t.codeLists.push_back({33, PolType});
    t.codeLists.push_back({12, Marry});
    t.codeLists.push_back({11, Langu});
    t.codeLists.push_back({10, Status});
    // The same group as the member's own Status list, so both offer the same codes.
    t.codeLists.push_back({10, NewDStatus});
    t.codeLists.push_back({14, NewDRel});
    t.codeLists.push_back({3, PayMeth});
    t.codeLists.push_back({35, Recruit});
    t.branchLists.push_back({MemberBranch, {}});
    // Clears what an earlier login may have left in ComboBox50 and hides the columns meant for
    // code, such as the claim's id in column 6.
    t.eachAttempt.push_back([this] {
        ComboBox50->clear();
        Depen->hideColumn(9);
        ClaimGrid->hideColumn(6);
        ImageGrid->hideColumn(0);
        ImageGrid->hideColumn(4);
    });
    t.completed.push_back([this](bool) {
        Pages->setCurrentWidget(Home);
        // Marks nothing as loaded, so data fetched under the previous login isn't taken as
        // current. With CDepen false, for instance, dependantRows fetches the dependants again
        // before reading the grid.
        fromsearch = NewPolNow = PremieLoaded = PayLoaded = CDepen = NotesLoaded = CContact = NewDepLoaded = false;
        NewNoteDes->hide();
        // Its own screen's notices, by name within it: a name no built panel
        // holds would build every panel waiting.
        if (auto* notice = findChild<QWidget*>(QStringLiteral("MemNrWrong"))) notice->hide();
        ui::pump();
        NoteList->setHeadings({QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Description")});
        ClaimGrid->setHeadings({QStringLiteral("Claim Nr"), QStringLiteral("Claim Date"), QStringLiteral("Initials"),
                                QStringLiteral("SurName"), QStringLiteral("Death Date"), QStringLiteral("Status"), QStringLiteral("id")});
        ui::pump();
        if (auto* notice = findChild<QWidget*>(QStringLiteral("JoinDateWrong"))) notice->hide();
        PanDebit->hide();
    });
    t.install.push_back([this](const db::Row* r) {
        // The row may be null, in which case the general title stays.
        Label46->setText(r ? r->str(u"LongName") : QStringLiteral("Insurance Services"));
        // Comes after the row's name on purpose, as this branch's fixed title must win over it.
        if (w.session.UserBranch == QLatin1String("Hanlow")) Label46->setText(QStringLiteral("Quillmoor"));
    });
    t.memberSearchMask.push_back([this](bool masked) {
        // A false call changes nothing; it doesn't take an earlier mask away.
        if (!masked) return;
        // Hides the number on screen only: text() still returns what was typed, so the search
        // works as before. Character 42 is the asterisk.
        EditFind->setEchoMode(QLineEdit::Password);
        EditFind->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    });
}

// Every key press in the field counts as user activity for the session. The key isn't swallowed:
// after a clear it is passed on and still reaches the field.
bool MembersPanel::eventFilter(QObject* o, QEvent* e) {
    // EditFindKeyDown: P and the space bar start the field afresh (a card reader's prefix).
    if (o == EditFind && e->type() == QEvent::KeyPress) {
        w.session.touch();
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_P || key == Qt::Key_Space) EditFind->clear();
    }
    return QFrame::eventFilter(o, e);
}

QString MembersPanel::currentMember() const { return CurrentMem->text(); }

// Setting a text equal to the present one fires no change signal, so reopening the same number
// must call the handler directly. Any other number loads through the signal.
void MembersPanel::openMember(const QString& lidno) {
    if (EditFind->text() == lidno) EditFindChange();
    else EditFind->setText(lidno);
}

// Reloads without touching the text in EditFind. byKey_ must be set before the call, as that call
// does the loading.
void MembersPanel::reopen() {
    byKey_ = true;
    EditFindChange();
}

// The field and both remembered dates must move together. If one were left behind, a later
// comparison would see a difference the user never made. Pass a valid date: QDateEdit ignores an
// invalid one, while the copies would still take it.
void MembersPanel::showPaidTo(const QDate& d) {
    PaidTo->setDate(d);
    paidToLoaded_ = d;
    paidToOnFile_ = d;
}
// Writes the field captioned Premium; the read-only Total Premium field isn't touched.
void MembersPanel::showTotalPremium(int premium) { TotPrem->setText(QString::number(premium)); }

std::vector<QStringList> MembersPanel::dependantRows() {
    // The grid is filled only when its tab is first needed, so a caller may come before the user
    // has opened it.
    if (!CDepen) DepentClick();
    std::vector<QStringList> rows;
    // Row 0 holds the headings. No other row is filtered out, so callers must expect blank rows,
    // and the cells include the hidden column 9.
    for (int r = 1; r < Depen->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < Depen->colCount(); ++c) cells << Depen->cell(c, r);
        rows.push_back(cells);
    }
    return rows;
}

QString MembersPanel::searchText() const { return EditFind->text(); }

void MembersPanel::enableSearch(bool enabled) {
    EditFind->setEnabled(enabled);
    // Focus comes after enabling, since a disabled field can't take it.
    if (enabled) EditFind->setFocus();
}

bool MembersPanel::loadSignup(qlonglong tranid) { return w.get<NewMemberPanel>()->loadSignup(tranid); }

void MembersPanel::showPanel() {
    // Does nothing when the panel is already open, so a second call doesn't open it twice.
    if (isHidden()) w.openPanel(this);
}

void MembersPanel::showAmendByRight() { shows::visible(Button529, w.session, members::rights::PolicyAmend); }

// Returns true while the notice about post at another branch is up, and brings it to the front so
// the user sees what is waiting. isHidden stays false even when another tab covers the page, so
// the question still stands then.
bool MembersPanel::postQuestionStands() {
    if (Panel135->isHidden()) return false;
    Panel135->raise();
    // The button is looked up by name because it isn't built with the panel above; when it is
    // absent, the notice is only raised.
    if (auto* yes = Panel135->findChild<QPushButton*>(QStringLiteral("Button432"))) yes->setFocus();
    return true;
}

// Turns a name into a widget for callers outside this class. An unknown name gives null, which
// they must check. Not all of these are tab pages: LookHist and PanDebit are plain panels.
QWidget* MembersPanel::area(const QString& name) {
    if (name == QLatin1String("Receipts")) return Receipts;
    if (name == QLatin1String("LookHist")) return LookHist;
    if (name == QLatin1String("Accounts")) return Accounts;
    if (name == QLatin1String("PanDebit")) return PanDebit;
    if (name == QLatin1String("Claims")) return Claims;
    return nullptr;
}

QPushButton* MembersPanel::claimButton(const QString& name) {
    if (name == QLatin1String("NewClaim")) return NewClaim;
    if (name == QLatin1String("NewRepat")) return NewRepat;
    if (name == QLatin1String("ClaimSave")) return ClaimSave;
    return nullptr;
}

void MembersPanel::showDeceased(const QDate& statusDay) {
    // Status code 7, the list's position 6.
    if (Status->count() > 6) Status->setCurrentIndex(6);
    StatusDay->setDate(statusDay);
}

// Accounts has a single loader, and a later registration replaces it. For the other names loaders
// add up and run in the order they were registered. A name that area doesn't know is dropped
// silently, and one that isn't a tab page, such as LookHist, never fires.
void MembersPanel::onTabEntered(const QString& tab, std::function<void()> loader) {
    if (tab == QLatin1String("Accounts")) accountLoader = std::move(loader);   // AccountClick
    else if (QWidget* page = area(tab)) tabLoaders_.push_back({page, std::move(loader)});
}

// Opens the panel from the home screen with no member loaded. Both branches at the end run
// EditFindChange on an empty field: clearing a filled field fires the change signal, but an empty
// one fires none and needs the direct call.
void MembersPanel::BitBtn1Click() {
    w.session.touch();
    show();
    shows::visible(Button529, w.session, members::rights::PolicyAmend);
    // An invalid colour gives the tab its default text colour back.
    for (int i = 0; i < Pages->count(); ++i) Pages->tabBar()->setTabTextColor(i, QColor());
    w.home()->hide();
    raise();
    ui::pump();
    EditFind->setFocus();
    // An empty field: the screen opens quiet, waiting for a number.
    if (EditFind->text().isEmpty()) EditFindChange();
    else EditFind->setText(QString());
    // This tenant goes without policy change requests and the partner scheme letter. The controls
    // are only ever hidden here, never shown again.
    if (w.session.tenant == Tenant::Qrt) {
        ReqChange->hide();
        CheckBox212->hide();
        Edit327->hide();
    }
}

// The way back from BitBtn1Click: the panel closes first, then the home screen is shown and
// raised.
void MembersPanel::Button9Click() {
    w.session.touch();
    w.closePanel(this);
    w.home()->show();
    w.home()->raise();
    ui::pump();
}

void MembersPanel::CloseAccessClick() {
    w.session.touch();
    AccessDenied->hide();
    EditFind->setFocus();
}

void MembersPanel::PagesChange() {
    w.session.touch();
    // Takes any highlight off Home, Contacts and Dependants, whichever tab was entered; the other
    // tabs keep theirs.
    for (int i = 0; i < 3; ++i) Pages->tabBar()->setTabTextColor(i, QColor());
    QWidget* p = Pages->currentWidget();
    // All loading runs inside the shell's guard, under this method's name, so a new tab's loader
    // belongs inside the lambda too.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (p == Contacts) ContClick();
        else if (p == Dependants) DepentClick();
        else if (p == Accounts) AccountClick();
        else if (p == Notes) NotesEnter();
        else if (p == Claims) ClaimsEnter();
        else if (p == Images) ImagesEnter();
        else if (p == TabSheet12) voiceenter();
        // Registered loaders run after the tab's own, and on every entry, not just the first, so a
        // loader that should run once must keep its own flag. A loader must not register another
        // page loader while it runs: growing the list would break this loop.
        for (auto& [page, loader] : tabLoaders_)
            if (page == p) loader();
    });
}

// The tests matter here and in the four below: calling an empty std::function throws, so a tab
// whose loader isn't set yet simply does nothing.
void MembersPanel::AccountClick() { if (accountLoader) accountLoader(); }
void MembersPanel::NotesEnter() { if (notesLoader) notesLoader(); }
void MembersPanel::ClaimsEnter() { if (claimsLoader) claimsLoader(); }
void MembersPanel::ImagesEnter() { if (imagesLoader) imagesLoader(); }
void MembersPanel::voiceenter() { if (voiceLoader) voiceLoader(); }

void MembersPanel::pleaseWait(bool shown) {
    if (QWidget* p = w.get<PleaseWaitPanel>()) {
        p->setVisible(shown);
        if (shown) {
            p->raise();
            // Lets the panel be painted now; the work that follows may hold the event loop, and
            // the notice would otherwise appear too late.
            ui::pump();
        }
    }
}

// Gives object names, not texts, with the nine alerts first and the five others after them.
// isHidden is used rather than isVisible because a label on Home counts as not visible while
// another tab is open, though its warning still applies.
QStringList MembersPanel::warningsShown() const {
    QStringList out;
    std::vector<QLabel*> labels(alertLabels.begin(), alertLabels.end());
    labels.insert(labels.end(), {Label1269, Label2607, Label2608, Label2609, Label2619});
    for (QLabel* l : labels)
        if (!l->isHidden() && !l->text().trimmed().isEmpty()) out << l->objectName();
    return out;
}

// An empty string means that no total is shown; text left in the hidden label is never returned.
QString MembersPanel::extraPolicyTotal() const { return Label1250->isHidden() ? QString() : Label1250->text(); }

// Prepares the Letters tab for one of two companies, matched without regard to case. For any other
// company it returns early, and boxes ticked before stay as they are.
void MembersPanel::markAmendmentLetter(const QString& amendmentNo) {
    const QString company = Comp->currentText().toUpper();
    const bool hvx = company == QLatin1String("HVX"), velto = company == QLatin1String("VELTO");
    if (!hvx && !velto) return;
    // Both boxes are set each time, so exactly one ends up ticked. The number goes into the edit
    // beside the ticked box; the other edit keeps its text.
    CheckBox59->setChecked(hvx);
    CheckBox212->setChecked(velto);
    (hvx ? Edit237 : Edit327)->setText(amendmentNo);
}
