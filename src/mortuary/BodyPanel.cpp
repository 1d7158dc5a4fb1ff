// The body register: its lists, the row click, the record with its scans,
// the search, and the actions that change bodies.
#include "mortuary/BodyPanel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include "members/Api.h"
#include "mortuary/Api.h"
#include "mortuary/Bodies.h"
#include "mortuary/BodyReport.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

using namespace mortuary;

namespace {
// The name and ID number as the form compares them, filled or entered: trimmed.
edits::Values detailsOf(const QLineEdit* name, const QLineEdit* idno) {
    // The keys must be the column names that details() knows. Both sides of a comparison go
    // through this trim, so a name shown as "Smith" and entered as "Smith " counts as the same
    // value and is not written.
    return {{QStringLiteral("name"), name->text().trimmed()}, {QStringLiteral("idno"), idno->text().trimmed()}};
}
}  // namespace

namespace {

// These three texts are also the record's state: ChBodClick reads Label920 back and compares it
// with kIn and kOut to learn which way to move. The label must therefore be set from these
// constants, not from a second copy of the wording.
const QString kIn = QStringLiteral("This body is in the mortuary.");
const QString kOut = QStringLiteral("This body is not in the mortuary.");
const QString kAt = QStringLiteral("This body is at :");
// The overlays share this rectangle: the grid's height and its right part, since 392 + 387 = 779
// is also the grid's right edge (8 + 771). The first four columns take 390 pixels from x = 8, so
// tag, name, ID number and branch stay clickable beside an open panel.
constexpr int kOverX = 392, kOverY = 56, kOverW = 387, kOverH = 372;

// Gives a widget name such as "Label916" for ("Label", 916). The array is returned by value, so a
// constData() taken from it holds only until the end of the calling statement.
QByteArray nameOf(const char* stem, int n) { return QByteArray(stem) + QByteArray::number(n); }

// Makes a panel that starts hidden, with its title. The title's own name is built from the
// panel's, so "Panel14" gives "Panel140Title". The caller still has to add the panel to overlays_,
// which BitBtn16Click uses to close them together.
QFrame* overlay(QWidget* parent, const char* name, const QString& title) {
    QFrame* p = ui::hiddenPanel(parent, name, kOverX, kOverY, kOverW, kOverH);
    ui::title(p, nameOf(name, 0).append("Title").constData(), title, 8, 6);
    return p;
}

// An index of -1 gives an empty string, which the callers take as "nothing chosen" and answer with
// a message or an early return.
QString chosen(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentText() : QString(); }

}  // namespace

// overlays_ has to exist before the build methods run, because four of them add their panels to
// it. No bodies are read here: the list is filled by BitBtn16Click, when the register is opened.
BodyMan::BodyMan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "bodyman", 4, 8, 787, 495);
    hide();
    overlays_ = std::make_unique<ui::OverlayGroup>(this);
    buildList();
    buildRecord();
    buildEdits();
    buildTransfer();
    buildSearch();
    shownList_ = List::Opening;
}

BodyMan::~BodyMan() = default;

void BodyMan::buildList() {
    ui::title(this, "BodTitle", QStringLiteral("Body Management"), 16, 6, 11);
    RadioButton1 = ui::make<QRadioButton>(this, "RadioButton1", QStringLiteral("In Mortuary"));
    RadioButton1->setGeometry(16, 32, 110, 17);
    RadioButton2 = ui::make<QRadioButton>(this, "RadioButton2", QStringLiteral("Not In Mortuary"));
    RadioButton2->setGeometry(132, 32, 130, 17);
    ComboBox40 = ui::combo(this, "ComboBox40", 380, 30, 150);
    ui::placeCaptionLeft(this, QStringLiteral("Select Branch :"), ComboBox40);
    Label1078 = ui::label(this, "Label1078", QString(), 545, 33, 60);

    BG1 = std::make_unique<ui::StringGrid>(this, "BG1", 15, 15);
    BG1->setGeometry(8, 56, 771, 372);
    BG1->setHeadings({QStringLiteral("Body Tag"), QStringLiteral("Name"), QStringLiteral("ID Nr"), QStringLiteral("Branch"),
                      QStringLiteral("Mortuary"), QStringLiteral("Funeral"), QStringLiteral("Member"), QString(), QString(),
                      QStringLiteral("Last Scan"), QStringLiteral("Rec"), QStringLiteral("Amount"), QStringLiteral("Receipt Date"),
                      QStringLiteral("Auth No"), QStringLiteral("Oversize")});
    // Columns 7 and 8 have width 0 and are hidden below, but they carry data: SomethingClick puts
    // the arrangement found in 7 and the policy number in 8, and a click on the Member column
    // reads 8 to know which member to open. The column numbers used across this class depend on
    // this order.
    const int widths[] = {80, 140, 100, 70, 60, 55, 60, 0, 0, 135, 55, 60, 135, 70, 60};
    for (int c = 0; c < 15; ++c) BG1->setColWidth(c, widths[c]);
    BG1->hideColumn(7);
    BG1->hideColumn(8);
    BG1->widget()->verticalHeader()->setDefaultSectionSize(18);
    BG1->onSelectCell([this](int c, int r) { BG1SelectCell(c, r); });
    // rowIds runs beside the grid: the entry at a grid row's number is that body's tranid, and 0
    // means no body there. Index 0 belongs to the heading row. Code that changes the number or the
    // order of rows must keep the two in step.
    rowIds.fill(0, 15);

    BodMsg = ui::label(this, "BodMsg", QString(), 8, 432, 770, 15);
    ui::setRed(BodMsg);
    BG1More = ui::label(this, "BG1More", QString(), 400, 432, 379, 15);
    BG1More->hide();

    newBod = ui::button(this, "newBod", QStringLiteral("New Body"), 8, 460, 80);
    Something = ui::button(this, "Something", QStringLiteral("Check Data"), 93, 460, 80);
    BodPrint = ui::button(this, "BodPrint", QStringLiteral("Print"), 178, 460, 80);
    Button157 = ui::button(this, "Button157", QStringLiteral("Search"), 263, 460, 80);
    Button379 = ui::button(this, "Button379", QStringLiteral("Transfer"), 348, 460, 80);
    Button90 = ui::button(this, "Button90", QStringLiteral("Close"), 699, 460, 80);

    // clicked comes from the operator's own click and not from setChecked, so the setChecked calls
    // in BitBtn16Click and in the two handlers do not read the list a second time.
    QObject::connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    QObject::connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    // activated is sent when the operator picks an entry, not when the index is set from code, so
    // resetting the box in fillBranchLists starts no query.
    QObject::connect(ComboBox40, &QComboBox::activated, this, [this] { combobox40Change(); });
    // Here the signal also comes when code sets the text, so the focus test lets through what
    // happens while the operator is in the box. Typing a branch name reads the list again with
    // each change of the text.
    QObject::connect(ComboBox40, &QComboBox::editTextChanged, this, [this] {
        if (ComboBox40->hasFocus()) combobox40Change();
    });
    ui::onClick(newBod, [this] { newBodClick(); });
    ui::onClick(Something, [this] { SomethingClick(); });
    ui::onClick(BodPrint, [this] { BodPrintClick(); });
    ui::onClick(Button157, [this] { Button157Click(); });
    ui::onClick(Button379, [this] { Button379Click(); });
    ui::onClick(Button90, [this] { Button90Click(); });
}

void BodyMan::buildRecord() {
    Panel14 = overlay(this, "Panel14", QStringLiteral("Mortuary Information"));
    Label930 = ui::label(Panel14, "Label930", QStringLiteral("Warning !"), 250, 4);
    Label931 = ui::label(Panel14, "Label931", QStringLiteral("This body is not in"), 250, 22);
    Label932 = ui::label(Panel14, "Label932", QStringLiteral("your mortuary !"), 250, 40);
    for (QLabel* l : {Label930, Label931, Label932}) ui::setRed(l, true);
    Label910 = ui::label(Panel14, "Label910", QString(), 90, 32, 140);
    ui::placeCaptionLeft(Panel14, QStringLiteral("Tag :"), Label910);
    Label921 = ui::label(Panel14, "Label921", QString(), 90, 56, 285);
    ui::placeCaptionLeft(Panel14, QStringLiteral("Name :"), Label921);
    Label922 = ui::label(Panel14, "Label922", QString(), 90, 76, 200);
    ui::placeCaptionLeft(Panel14, QStringLiteral("ID Nr :"), Label922);
    Label923 = ui::label(Panel14, "Label923", QString(), 90, 96, 200);
    ui::placeCaptionLeft(Panel14, QStringLiteral("Branch :"), Label923);
    Label920 = ui::label(Panel14, "Label920", QString(), 8, 124, 370);
    // Captions are Label914 to Label919 and values Label924 to Label929, 22 pixels apart. Scan 3
    // (k = 2) is Label916 beside Label926 at y = 196. The arrays count from 0 while the scan
    // numbers shown count from 1.
    for (int k = 0; k < 6; ++k) {
        ScanCaption[k] = ui::label(Panel14, nameOf("Label", 914 + k).constData(), QStringLiteral("Scan %1 :").arg(k + 1), 8, 152 + 22 * k, 70);
        ScanValue[k] = ui::label(Panel14, nameOf("Label", 924 + k).constData(), QString(), 90, 152 + 22 * k, 200);
    }
    // The caption is only a starting value: showRecord and ChBodClick change it to name what the
    // next click does for the body shown.
    ChBod = ui::button(Panel14, "ChBod", QStringLiteral("Take Out"), 8, 340, 90);
    ClBodDet = ui::button(Panel14, "ClBodDet", QStringLiteral("Close"), 304, 340);
    ui::onClick(ChBod, [this] { ChBodClick(); });
    ui::onClick(ClBodDet, [this] { ClBodDetClick(); });
    overlays_->add(Panel14);
}

void BodyMan::buildEdits() {
    // Body Details: name and ID number.
    Panel15 = overlay(this, "Panel15", QStringLiteral("Body Details"));
    Label938 = ui::label(Panel15, "Label938", QStringLiteral("Warning !"), 250, 4);
    Label939 = ui::label(Panel15, "Label939", QStringLiteral("This body is not in"), 250, 22);
    Label940 = ui::label(Panel15, "Label940", QStringLiteral("your mortuary !"), 250, 40);
    for (QLabel* l : {Label938, Label939, Label940}) ui::setRed(l, true);
    Label937 = ui::label(Panel15, "Label937", QString(), 90, 56, 140);
    ui::placeCaptionLeft(Panel15, QStringLiteral("Tag :"), Label937);
    Edit173 = ui::captionLeft(Panel15, QStringLiteral("Name :"), ui::edit(Panel15, "Edit173", 90, 84, 280));
    Edit174 = ui::captionLeft(Panel15, QStringLiteral("ID Nr :"), ui::edit(Panel15, "Edit174", 90, 112, 160));
    OkName = ui::button(Panel15, "OkName", QStringLiteral("OK"), 8, 340);
    CloseName = ui::button(Panel15, "CloseName", QStringLiteral("Close"), 304, 340);
    ui::onClick(OkName, [this] { OkNameClick(); });
    ui::onClick(CloseName, [this] { CloseNameClick(); });
    overlays_->add(Panel15);

    // New Body.
    Panel16 = overlay(this, "Panel16", QStringLiteral("New Body"));
    Edit177 = ui::captionLeft(Panel16, QStringLiteral("Tag :"), ui::edit(Panel16, "Edit177", 90, 40, 160));
    Edit175 = ui::captionLeft(Panel16, QStringLiteral("Name :"), ui::edit(Panel16, "Edit175", 90, 68, 280));
    Edit176 = ui::captionLeft(Panel16, QStringLiteral("ID No :"), ui::edit(Panel16, "Edit176", 90, 96, 160));
    ComboBox31 = ui::captionLeft(Panel16, QStringLiteral("Branch :"), ui::combo(Panel16, "ComboBox31", 90, 124, 160, 21, false));
    BD1 = ui::make<QDateTimeEdit>(Panel16, "BD1");
    BD1->setGeometry(90, 152, 160, 21);
    BD1->setDisplayFormat(QStringLiteral("dd/MMM/yyyy HH:mm"));
    BD1->setCalendarPopup(true);
    ui::placeCaptionLeft(Panel16, QStringLiteral("Date In :"), BD1);
    // Refusals of a new body are shown here, inside the panel, and not in BodMsg under the list,
    // so the entries and the reason stay together until OK succeeds or the panel is opened again.
    Label947 = ui::label(Panel16, "Label947", QString(), 8, 190, 370);
    ui::setRed(Label947, true);
    Label947->hide();
    OKNewBod = ui::button(Panel16, "OKNewBod", QStringLiteral("OK"), 8, 340);
    CanNewBod = ui::button(Panel16, "CanNewBod", QStringLiteral("Cancel"), 304, 340);
    ui::onClick(OKNewBod, [this] { OKNewBodClick(); });
    ui::onClick(CanNewBod, [this] { CanNewBodClick(); });
    overlays_->add(Panel16);

    // Membership: a policy for a body without one.
    Panel17 = overlay(this, "Panel17", QStringLiteral("Membership"));
    ui::label(Panel17, "Label949", QStringLiteral("This body has no policy assigned to it."), 8, 36);
    ui::label(Panel17, "Label950", QStringLiteral("You may now assign a policy to this body :"), 8, 56);
    Label951 = ui::label(Panel17, "Label951", QString(), 90, 84, 140);
    ui::placeCaptionLeft(Panel17, QStringLiteral("Tag :"), Label951);
    Edit178 = ui::captionLeft(Panel17, QStringLiteral("Policy Nr :"), ui::edit(Panel17, "Edit178", 90, 108, 120));
    Label952 = ui::label(Panel17, "Label952", QStringLiteral("Policy number does not exist !"), 8, 140);
    ui::setRed(Label952, true);
    Label952->hide();
    OkBodpol = ui::button(Panel17, "OkBodpol", QStringLiteral("Ok"), 8, 340);
    canBodpol = ui::button(Panel17, "canBodpol", QStringLiteral("Cancel"), 304, 340);
    ui::onClick(OkBodpol, [this] { OkBodpolClick(); });
    ui::onClick(canBodpol, [this] { canBodpolClick(); });
    overlays_->add(Panel17);

    // Body Transfer: the branch whose mortuary holds the body.
    Panel18 = overlay(this, "Panel18", QStringLiteral("Body Transfer"));
    Label954 = ui::label(Panel18, "Label954", QString(), 90, 40, 140);
    ui::placeCaptionLeft(Panel18, QStringLiteral("Tag :"), Label954);
    ui::captionAbove(Panel18, QStringLiteral("Transfer body to branch :"), 8, 100);
    ComboBox32 = ui::combo(Panel18, "ComboBox32", 8, 100, 200, 21, false);
    OkTranBod = ui::button(Panel18, "OkTranBod", QStringLiteral("OK"), 8, 340);
    CloseTranBod = ui::button(Panel18, "CloseTranBod", QStringLiteral("Close"), 304, 340);
    ui::onClick(OkTranBod, [this] { OkTranBodClick(); });
    ui::onClick(CloseTranBod, [this] { CloseTranBodClick(); });
    overlays_->add(Panel18);
}

// The boxes work in two pairs: choosing a branch in ComboBox159 fills ComboBox160 with the bodies
// it may hand over, and ComboBox161 fills ComboBox162 with those of the receiving branch.
// Button381Click needs a choice in each of the four.
void BodyMan::buildTransfer() {
    Panel52 = overlay(this, "Panel52", QStringLiteral("Body Transfer"));
    ComboBox159 = ui::captionLeft(Panel52, QStringLiteral("Branch :"), ui::combo(Panel52, "ComboBox159", 100, 40, 160, 21, false));
    ComboBox160 = ui::captionLeft(Panel52, QStringLiteral("Body Nr"), ui::combo(Panel52, "ComboBox160", 100, 68, 160, 21, false));
    ComboBox161 = ui::captionLeft(Panel52, QStringLiteral("To Branch"), ui::combo(Panel52, "ComboBox161", 100, 110, 160, 21, false));
    ComboBox162 = ui::captionLeft(Panel52, QStringLiteral("Body Nr :"), ui::combo(Panel52, "ComboBox162", 100, 138, 160, 21, false));
    Label955 = ui::label(Panel52, "Label955", QString(), 8, 176, 370, 34);
    Label955->setWordWrap(true);
    ui::setRed(Label955);
    Button381 = ui::button(Panel52, "Button381", QStringLiteral("Transfer"), 8, 340);
    Button380 = ui::button(Panel52, "Button380", QStringLiteral("Close"), 304, 340);
    QObject::connect(ComboBox159, &QComboBox::activated, this, [this] { ComboBox159Change(); });
    QObject::connect(ComboBox161, &QComboBox::activated, this, [this] { ComboBox161Change(); });
    ui::onClick(Button381, [this] { Button381Click(); });
    ui::onClick(Button380, [this] { Button380Click(); });
    overlays_->add(Panel52);
}

void BodyMan::buildSearch() {
    Panel74 = overlay(this, "Panel74", QStringLiteral("Body Search"));
    Edit331 = ui::captionLeft(Panel74, QStringLiteral("Body Tag :"), ui::edit(Panel74, "Edit331", 100, 32, 150));
    Edit332 = ui::captionLeft(Panel74, QStringLiteral("Surname :"), ui::edit(Panel74, "Edit332", 100, 56, 150));
    Edit333 = ui::captionLeft(Panel74, QStringLiteral("Id Nr :"), ui::edit(Panel74, "Edit333", 100, 80, 150));
    Button158 = ui::button(Panel74, "Button158", QStringLiteral("Search"), 270, 54, 80);
    Label1492 = ui::label(Panel74, "Label1492", QStringLiteral("Not Found !"), 270, 82);
    ui::setRed(Label1492, true);
    Label1492->hide();
    // The order of the captions is the order in which Button158Click fills Result: indexes 0 to 5
    // take the six text values and 6 to 10 take scans 1 to 5. The labels are named Label1481 to
    // Label1491.
    const char* captions[] = {"Name :", "ID Nr :", "Body Tag :", "Branch :", "Receipt :", "Member :",
                              "Scan 1 :", "Scan 2 :", "Scan 3 :", "Scan 4 :", "Scan 5 :"};
    for (int i = 0; i < 11; ++i) {
        Result[i] = ui::label(Panel74, nameOf("Label", 1481 + i).constData(), QString(), 100, 110 + 18 * i, 275);
        ui::placeCaptionLeft(Panel74, QString::fromLatin1(captions[i]), Result[i]);
    }
    ui::label(Panel74, "BodSearchAlso", QStringLiteral("Also :"), 8, 312);
    Label1665 = ui::label(Panel74, "Label1665", QString(), 100, 312, 110);
    Label1666 = ui::label(Panel74, "Label1666", QString(), 220, 312, 110);
    Button159 = ui::button(Panel74, "Button159", QStringLiteral("Close"), 304, 340);
    ui::onClick(Button158, [this] { Button158Click(); });
    ui::onClick(Button159, [this] { Button159Click(); });
    overlays_->add(Panel74);
}

// allow::refusal answers with the reason as text, and an empty text means the right is there. The
// reason goes to the message line here, so a handler that gets false just returns.
bool BodyMan::allowed() {
    const QString why = allow::refusal(QStringLiteral("change bodies"), {allow::right(w.session, {kBodiesRight, "Bodies"})});
    if (why.isEmpty()) return true;
    say(why);
    return false;
}

// An empty text clears the line, which the handlers do after a success so that an earlier refusal
// does not stay on screen. The tooltip repeats the text because the label is a single line high.
// `done` marks a message that reports a result, not a refusal.
void BodyMan::say(const QString& text, bool done) {
    ui::tell(BodMsg, text, done);
    BodMsg->setToolTip(text);
}

// Grows the grid and rowIds first, so a row one past the end may be given: with 15 rows, row 15
// makes it 16. Cells beyond the end of the given list keep what they held, so a caller replacing a
// row passes the full 15.
void BodyMan::setRow(int row, const QStringList& cells, qlonglong id) {
    if (row >= BG1->rowCount()) BG1->setRowCount(row + 1);
    if (row >= rowIds.size()) rowIds.resize(row + 1);
    for (int c = 0; c < cells.size(); ++c) BG1->setCell(c, row, cells[c]);
    rowIds[row] = id;
}

// Row 0 is the heading, so it can stand for "not in the list"; callers test for a row above 0
// before they write to the grid. When a body is listed twice, the lowest of its rows on screen is
// found, since the search runs from the bottom.
int BodyMan::rowOf(qlonglong id) const {
    for (int r = int(rowIds.size()) - 1; r >= 1; --r)
        if (rowIds[r] == id) return r;
    return 0;
}

// Ends the work on one body: `shown`, the remembered name and ID number and the branch seen go
// together, so a later OK can not compare one body with another's values. Since it also disables
// the action buttons, callers set `shown` and enable their own button after this call, not before.
// New Body, Transfer and Search stay open because they do not depend on `shown`.
void BodyMan::closeRecord() {
    for (QFrame* f : {Panel14, Panel15, Panel17, Panel18}) f->hide();
    shown = 0;
    details_.clear();
    branchSeen_.clear();
    for (QPushButton* b : {ChBod, OkName, OkBodpol, OkTranBod}) b->setEnabled(false);
}

// `what` is the participle that ends the message, such as "moved" for "Nothing was moved.". A
// `shown` of 0 means no body is open, so the handlers ask here before they pass the key to the
// database.
bool BodyMan::bodyOpen(const QString& what) {
    if (shown != 0) return true;
    say(QStringLiteral("No body is open: choose one in the list first. Nothing was %1.").arg(what));
    return false;
}

void BodyMan::fill(List which, const QString& branch) {
    // The list read again: a panel of a body from the list before closes.
    closeRecord();
    shownList_ = which;
    // An empty branch asks for the bodies of every branch. Today's date is handed in because the
    // list uses it to decide which receipts still count.
    const Listed l = list(w.db(), which, branch, sysinfo::today());
    ui::GridBlock rows = BG1->block();
    for (const Body& b : l.bodies) rows.addRow(cells(b, which));
    BG1->fill(std::move(rows), 15);
    // rowIds takes its size from the grid after the fill, when the new number of rows is known,
    // and is zeroed so that blank rows have no body. The keys then go in from row 1 in the order
    // the rows were added: three bodies take rows 1 to 3.
    rowIds.fill(0, BG1->rowCount());
    int row = 1;
    for (const Body& b : l.bodies) rowIds[row++] = b.tranid;
    // This is the number of bodies shown, not of those on file: when the list is cut at kListCap
    // it reads 2000 and BG1More tells the operator that there are more.
    Label1078->setText(QString::number(l.bodies.size()));
    BG1More->setText(QStringLiteral("Only the first %1 bodies are shown: choose a branch or search.").arg(kListCap));
    BG1More->setVisible(l.more);
}

void BodyMan::fillBranchLists() {
    // The register may be opened many times, and each call would append the names again, so boxes
    // that already hold two or more entries are left alone. ComboBox40 stands for the five, which
    // are filled together.
    if (ComboBox40->count() >= 2) return;
    const db::Result r = w.db().query(QStringLiteral("select branchname from branch where funbr = 'Y' order by branchname"));
    for (const db::Row& b : r)
        for (QComboBox* box : {ComboBox40, ComboBox159, ComboBox161, ComboBox32, ComboBox31}) box->addItem(b.str(u"branchname"));
    // Qt selects the first entry by itself when items are added to an empty box. Without this
    // reset the first branch in the alphabet would look like the operator's choice and chosen()
    // would return it.
    for (QComboBox* box : {ComboBox159, ComboBox161, ComboBox32, ComboBox31}) box->setCurrentIndex(-1);
    ComboBox40->setCurrentIndex(-1);
    // ComboBox40 can be typed in, so its text is cleared as well as its index. The list handlers
    // read that text, and empty stands for every branch.
    ComboBox40->setEditText(QString());
}

void BodyMan::BitBtn16Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        // Without the right the panel is neither opened nor filled. With it the overlays are
        // closed and the old message is cleared first, so nothing from the last visit covers the
        // new list.
        if (allow::may(QStringLiteral("open the body register"), {allow::right(s, {kBodiesRight, "Bodies"})})) {
            w.openPanel(this);
            overlays_->closeAll();
            Label1492->hide();
            say(QString());
            RadioButton1->setChecked(true);
            RadioButton2->setChecked(false);
            // The opening list has its own kind and its own branch rule, although the first radio
            // button is shown as checked. Picking a branch or clicking a radio button afterwards
            // changes to the InMortuary or NotInMortuary list.
            fill(List::Opening, seesAllBranches(s.UserBranch) ? QString() : s.UserBranch);
        }
        fillBranchLists();
    });
}

void BodyMan::RadioButton1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel14->hide();
        Panel15->hide();
        if (!RadioButton1->isChecked()) return;
        RadioButton2->setChecked(false);
        // The branch is taken as text and not through chosen(), so a typed name works as well as a
        // picked one. Blanks around it are dropped, and an empty box lists every branch.
        fill(List::InMortuary, ComboBox40->currentText().trimmed());
    });
}

void BodyMan::RadioButton2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel14->hide();
        if (!RadioButton2->isChecked()) return;
        RadioButton1->setChecked(false);
        fill(List::NotInMortuary, ComboBox40->currentText().trimmed());
    });
}

// Reads the list that is selected again for the new branch by way of the radio button's own
// handler. With neither button checked nothing is read.
void BodyMan::combobox40Change() {
    if (RadioButton1->isChecked()) RadioButton1Click();
    else if (RadioButton2->isChecked()) RadioButton2Click();
}

// The column decides what opens: tag or mortuary the record with its scans, name or ID number the
// details, branch the branch choice, funeral the arrangement, member the policy. Other columns
// open nothing. A click on the heading or outside the rows still hides the transfer panel, as that
// comes before the range test.
void BodyMan::BG1SelectCell(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A wizard not built yet holds nothing to reset: its opening fills it.
        if (BodyArrangementsApi* a = w.built<BodyArrangementsApi>()) a->bodyClicked();
        Panel52->hide();
        if (row < 1 || row >= BG1->rowCount()) return;
        // rowIds is tested for its own length because a grid row may lie beyond it. The result 0
        // means no body, and the cases below then skip the database read or stop.
        const qlonglong id = row < rowIds.size() ? rowIds[row] : 0;
        const QString tag = BG1->cell(0, row);
        const bool elsewhere = BG1->cell(3, row) != w.session.UserBranch;
        switch (col) {
        case 0:
        case 4:
            showRecord(row);
            break;
        case 1:
        case 2: {
            if (tag.isEmpty()) break;
            // The body as it stands: the grid may be older than another desk's change.
            const std::optional<edits::Values> now = id ? edits::read(w.db(), details(), id) : std::nullopt;
            // Called before the outcome is looked at: if the body is gone, the panel of the body
            // opened earlier must not stay under a message about this one.
            closeRecord();
            if (!now) {
                say(QStringLiteral("Body %1 is no longer on file: it can not be changed.").arg(tag));
                break;
            }
            say(QString());
            shown = id;
            Label937->setText(tag);
            Edit173->setText(now->value(QStringLiteral("name")));
            Edit174->setText(now->value(QStringLiteral("idno")));
            // The memory gets both the stored values and the values as the form gives them back.
            // Text that the form trims on its own can so be told apart from an edit by the
            // operator. It must run after both edits are filled, as detailsOf reads them.
            details_.fill(*now, detailsOf(Edit173, Edit174));
            OkName->setEnabled(true);
            for (QLabel* l : {Label938, Label939, Label940}) l->setVisible(elsewhere);
            Panel15->show();
            Panel15->raise();
            break;
        }
        case 3: {
            if (tag.isEmpty()) break;
            const std::optional<Body> b = id ? read(w.db(), id) : std::nullopt;
            closeRecord();
            if (!b) {
                say(QStringLiteral("Body %1 is no longer on file: it can not be changed.").arg(tag));
                break;
            }
            say(QString());
            shown = id;
            // The branch comes from the row just read and not from the grid, which may be older.
            // setBranch later writes only while the body is still at this branch, so a stale value
            // would be reported as a change made elsewhere.
            branchSeen_ = b->branch;
            OkTranBod->setEnabled(true);
            Label954->setText(tag);
            // No branch is preselected, so OK refuses until the operator has made a choice for
            // this body.
            ComboBox32->setCurrentIndex(-1);
            Panel18->show();
            Panel18->raise();
            break;
        }
        case 5: {
            if (id == 0) break;
            BodyArrangementsApi* f = w.get<BodyArrangementsApi>();
            if (!f) break;
            // "N" in the Funeral column means no arrangement is linked, so the click starts a new
            // one. Otherwise the existing arrangement is looked up below.
            if (BG1->cell(5, row) == QLatin1String("N")) {
                f->newArrangement();
                break;
            }
            // Finds the arrangement through the ID number stored on the body. Where several share
            // it, the lowest tranid is opened. An aggregate without grouping returns one row even
            // when nothing matches, with t as null, so the null test below is what recognises
            // "none found".
            const db::Result r = w.db().query(QStringLiteral("select min(f.tranid) as t from funeral f join body b on f.decid = b.idno "
                                                             "where b.tranid = ?"),
                                              {id});
            if (r.empty() || r.first().isNull(u"t")) {
                dialogs::message(QStringLiteral("No arrangement found for body %1 (ID Nr %2).").arg(tag, BG1->cell(2, row)));
                break;
            }
            f->openArrangement(r.first().toInt(u"t"));
            break;
        }
        case 6: {
            if (id == 0) break;
            const QString number = BG1->cell(8, row);
            // Three cases: a linked member with a number in hidden column 8 is opened in the
            // members panel, "N" opens the panel that assigns a policy, and a member mark without
            // a number does nothing.
            if (BG1->cell(6, row) != QLatin1String("N") && !number.isEmpty()) {
                if (MembersApi* m = w.get<MembersApi>()) {
                    m->showPanel();
                    m->showAmendByRight();
                    m->openMember(number);
                }
            } else if (BG1->cell(6, row) == QLatin1String("N")) {
                // closeRecord sets `shown` to 0 and disables OkBodpol, so it has to come before
                // the two lines that set them for this body.
                closeRecord();
                shown = id;
                OkBodpol->setEnabled(true);
                Label951->setText(tag);
                Edit178->clear();
                Label952->hide();
                Panel17->show();
                Panel17->raise();
                Edit178->setFocus();
            }
            break;
        }
        default:
            break;
        }
    });
}

// Fills the panel from the grid row first and then reads the body for its location and scans.
// Those two are not in the grid in full: it has only the last scan.
void BodyMan::showRecord(int row) {
    const QString tag = BG1->cell(0, row);
    if (tag.isEmpty()) return;
    closeRecord();
    shown = row < rowIds.size() ? rowIds[row] : 0;
    // Moving is offered only when the list shows a receipt: the Rec cell must have at least two
    // characters, so an empty or one-character cell leaves the button off. A different branch only
    // brings up the warning and does not disable the button.
    ChBod->setEnabled(shown != 0 && BG1->cell(10, row).size() >= 2);
    for (QLabel* l : {Label930, Label931, Label932}) l->setVisible(BG1->cell(3, row) != w.session.UserBranch);
    Panel14->show();
    Panel14->raise();
    Label910->setText(tag);
    Label921->setText(BG1->cell(1, row));
    Label922->setText(BG1->cell(2, row));
    Label923->setText(BG1->cell(3, row));
    const QString state = BG1->cell(4, row);
    // "N" is out and "O" is at another place; anything else, an empty cell included, reads as in
    // the mortuary. For "O" the button still says "Take Out", but ChBodClick turns the click away
    // because the label is neither kIn nor kOut.
    Label920->setText(state == QLatin1String("N") ? kOut : state == QLatin1String("O") ? kAt : kIn);
    ChBod->setText(state == QLatin1String("N") ? QStringLiteral("Put Back") : QStringLiteral("Take Out"));
    for (int k = 0; k < 6; ++k) {
        // Scans left from the body shown before are hidden first. The loop at the end shows again
        // just the slots that are used, so a body with two scans shows two lines.
        ScanCaption[k]->hide();
        ScanValue[k]->hide();
    }
    const std::optional<Body> b = read(w.db(), shown);
    if (!b) {
        // A failed opening leaves nothing to move.
        shown = 0;
        ChBod->setEnabled(false);
        say(QStringLiteral("Body %1 is no longer on file: it can not be moved.").arg(tag));
        return;
    }
    // The place is added after the read because the grid has only the letter "O". From here on the
    // label no longer equals kAt, which is why ChBodClick tests for kIn and kOut instead.
    if (Label920->text() == kAt) Label920->setText(kAt + QLatin1Char(' ') + b->locat);
    for (int k = 0; k < 6; ++k)
        if (slotUsed(b->scan[k])) {
            ScanValue[k]->setText(stamp(b->scan[k], 2));
            ScanCaption[k]->show();
            ScanValue[k]->show();
        }
}

// This hides the panel and leaves `shown` as it is; the next record opened or the next list read
// resets it through closeRecord.
void BodyMan::ClBodDetClick() { Panel14->hide(); }

void BodyMan::Button90Click() { w.closePanel(this); }

void BodyMan::ChBodClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed() || !bodyOpen(QStringLiteral("moved"))) return;
        // The direction comes from the label, that is from what the operator sees. mortuary::move
        // is given that direction and checks it against the stored state, so a body that was moved
        // meanwhile comes back as Elsewhere and is not stamped twice.
        const QString state = Label920->text();
        if (state != kIn && state != kOut) {
            say(QStringLiteral("This body is at another place: it is not moved from here."));
            return;
        }
        const bool out = state == kIn;
        const QString tag = Label910->text();
        const Moved m = mortuary::move(w.db(), w.session, shown, tag, out, members::current(w));
        // Brings the Mortuary column of the open body's row up to date without reading the list
        // again. An empty state leaves the cell as it is.
        auto showState = [&](const QString& inmort) {
            for (int r = 1; r < BG1->rowCount(); ++r)
                if (rowIds.value(r) == shown && !inmort.isEmpty()) BG1->setCell(4, r, inmort);
        };
        switch (m.outcome) {
        case Moved::Done:
            say(QString());
            Label920->setText(out ? kOut : kIn);
            // The button offers what the next click does.
            ChBod->setText(out ? QStringLiteral("Put Back") : QStringLiteral("Take Out"));
            // Slots are numbered from 1 and the labels from 0: a stamp in slot 3 goes to
            // ScanValue[2]. The range test keeps a slot of 0, the value of a Moved that stamped
            // nothing, from reaching index -1.
            if (m.slot >= 1 && m.slot <= 6) {
                ScanValue[m.slot - 1]->setText(stamp(m.at, 2));
                ScanCaption[m.slot - 1]->show();
                ScanValue[m.slot - 1]->show();
            }
            showState(out ? QStringLiteral("N") : QStringLiteral("Y"));
            break;
        case Moved::Gone:
            say(QStringLiteral("Body %1 is no longer on file: nothing was moved.").arg(tag));
            break;
        case Moved::NoAnswer:
            say(QStringLiteral("The server sent no answer to the move of body %1 and holds no trace of it: nothing was moved.").arg(tag));
            break;
        case Moved::Full:
            say(QStringLiteral("All six scans of body %1 are used: nothing was moved.").arg(tag));
            break;
        case Moved::Elsewhere:
            say(QStringLiteral("Body %1 was moved on another workstation meanwhile: nothing was changed.").arg(tag));
            // The panel takes over the state found in the database, so the button and the next
            // click start from there. A state other than "N" or "Y" shows kAt without the place,
            // because Moved carries only the letter.
            Label920->setText(m.inmort == QLatin1String("N") ? kOut : m.inmort == QLatin1String("Y") ? kIn : kAt);
            ChBod->setText(m.inmort == QLatin1String("N") ? QStringLiteral("Put Back") : QStringLiteral("Take Out"));
            showState(m.inmort);
            break;
        }
    });
}

// Starts an empty form with the date set to now. It does not touch `shown`, so a record open at
// the time stays the current body.
void BodyMan::newBodClick() {
    w.session.touch();
    for (QLineEdit* e : {Edit177, Edit175, Edit176}) e->clear();
    ComboBox31->setCurrentIndex(-1);
    BD1->setDateTime(sysinfo::now());
    Label947->hide();
    Panel16->show();
    Panel16->raise();
}

void BodyMan::OKNewBodClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed()) return;
        // Writes the reason into the panel and returns nothing, so that a check can refuse and
        // leave the handler in one statement. The entries stay for correction.
        auto refuse = [&](const QString& text) {
            Label947->setText(text);
            Label947->show();
        };
        const QString tag = Edit177->text().trimmed(), name = Edit175->text().trimmed(), idno = Edit176->text().trimmed();
        if (name.isEmpty() || idno.isEmpty()) return refuse(QStringLiteral("You must enter a name !"));
        // "AB1234" passes. "AB123" is too short, and "A12345" fails because its second character
        // is a digit.
        if (!tagFormatOk(tag)) return refuse(QStringLiteral("Tag format wrong !"));
        const QString branch = chosen(ComboBox31);
        if (branch.isEmpty()) return refuse(QStringLiteral("You must select a branch !"));
        // Checks the entries against the columns of the body table before anything is written. It
        // needs the database, so it comes after the checks that need only the form.
        if (!fits::formFits(w.db(), QStringLiteral("body"),
                            {{Edit177, QStringLiteral("bodytag")}, {Edit175, QStringLiteral("name")}, {Edit176, QStringLiteral("idno")}},
                            QStringLiteral("The body")))
            return;
        qlonglong id = 0;
        // Whether the tag is free is decided by registerBody as part of saving, not by a look at
        // the list, which may be cut or limited to one branch. On success `id` holds the new key,
        // which the grid row needs.
        if (registerBody(w.db(), tag, name, idno, branch, BD1->dateTime(), &id) == NewBody::TagTaken)
            return refuse(QStringLiteral("Tag %1 is registered already !").arg(tag));
        Label947->hide();
        Panel16->hide();
        // Looks for the first row without a tag. With bodies in rows 1 to 4 the new one goes to
        // row 5; when the grid is full the loop ends at rowCount() and setRow adds the row.
        int row = 1;
        while (row < BG1->rowCount() && !BG1->cell(0, row).isEmpty()) ++row;
        QStringList c(15);
        // A new body starts in the mortuary with neither arrangement nor policy. The two "N" marks
        // let Check Data pick it up and let clicks on those columns offer to create the links. The
        // Rec cell stays empty, so showRecord keeps the move button off.
        c[0] = tag, c[1] = name, c[2] = idno, c[3] = branch, c[4] = QStringLiteral("Y"), c[5] = QStringLiteral("N"), c[6] = QStringLiteral("N");
        setRow(row, c, id);
    });
}

void BodyMan::CanNewBodClick() { Panel16->hide(); }

void BodyMan::OkNameClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed() || !bodyOpen(QStringLiteral("changed"))) return;
        const edits::Values entered = detailsOf(Edit173, Edit174);
        // Both fields are needed, because the ID number is what arrangements and policies are
        // found by. The values are already trimmed, so blanks alone count as empty.
        if (entered.value(QStringLiteral("name")).isEmpty() || entered.value(QStringLiteral("idno")).isEmpty()) {
            say(QStringLiteral("Fill in the name and the ID number: nothing was changed."));
            return;
        }
        const QString tag = Label937->text();
        // details_ carries what the panel was filled from, so rename can write just the fields
        // that differ and notice a change made elsewhere. Gone and Changed return with the panel
        // open; Unchanged and Written go on to hide it.
        const edits::Saved r = rename(w.db(), shown, entered, details_);
        switch (r.kind) {
        case edits::Saved::Gone:
            say(QStringLiteral("Body %1 is no longer on file: nothing was changed.").arg(tag));
            return;
        case edits::Saved::Changed:
            // The entries stay; a second OK writes them over the change told.
            details_.told(r.conflict);
            say(r.conflict.text(QStringLiteral("Body ") + tag, QStringLiteral("OK")));
            return;
        case edits::Saved::Unchanged:
            say(QStringLiteral("Nothing was changed on body %1.").arg(tag), true);
            break;
        case edits::Saved::Written:
            details_.saved(entered, r.now);
            say(QString());
            break;
        }
        Panel15->hide();
    });
}

void BodyMan::CloseNameClick() { Panel15->hide(); }

void BodyMan::OkBodpolClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed() || !bodyOpen(QStringLiteral("assigned"))) return;
        const QString number = Edit178->text();
        // The length is tested on the text as typed, without trimming, so a blank at either end
        // counts as a character. A number of seven or nine characters is refused before the
        // database is asked.
        if (number.size() != 8) {
            say(QStringLiteral("A policy number has eight characters: nothing was assigned."));
            return;
        }
        switch (assignPolicy(w.db(), shown, number)) {
        case Assigned::NoMember:
            // An unknown policy number is reported inside the panel, which stays open with `shown`
            // intact, so the operator can correct the number and press OK again.
            Label952->show();
            return;
        case Assigned::Gone:
            say(QStringLiteral("Body %1 is no longer on file: nothing was assigned.").arg(Label951->text()));
            return;
        case Assigned::Done:
            break;
        }
        say(QString());
        Label952->hide();
        Panel17->hide();
        // The row gets the mark and the number together. A later click on the Member column then
        // finds "Y" with a number in column 8 and opens the member, where it offered to assign a
        // policy before.
        for (int r = 1; r < BG1->rowCount(); ++r)
            if (rowIds.value(r) == shown) {
                BG1->setCell(6, r, QStringLiteral("Y"));
                BG1->setCell(8, r, number);
            }
    });
}

void BodyMan::canBodpolClick() { Panel17->hide(); }

void BodyMan::OkTranBodClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed() || !bodyOpen(QStringLiteral("changed"))) return;
        const QString branch = chosen(ComboBox32);
        if (branch.isEmpty()) {
            say(QStringLiteral("Choose the branch the body is at: nothing was changed."));
            return;
        }
        const int row = rowOf(shown);
        const QString tag = Label954->text();
        // The choice is compared with the branch read from the database when the panel opened. An
        // equal branch ends here without a write.
        if (branch == branchSeen_) {
            say(QStringLiteral("Body %1 is at %2 already.").arg(tag, branch));
            return;
        }
        const edits::Saved r = setBranch(w.db(), shown, branch, branchSeen_);
        if (r.kind == edits::Saved::Gone) {
            say(QStringLiteral("Body %1 is no longer on file: nothing was changed.").arg(tag));
            return;
        }
        if (r.kind == edits::Saved::Changed) {
            // Moved on another desk meanwhile: a second OK moves it from there.
            branchSeen_ = r.conflict.now.value(QStringLiteral("branch"));
            // The grid takes the branch found, so the list agrees with the message. A body that is
            // not in the list gives row 0 and leaves the grid alone.
            if (row > 0) BG1->setCell(3, row, branchSeen_);
            say(r.conflict.text(QStringLiteral("Body ") + tag, QStringLiteral("OK")));
            return;
        }
        // Set only after the write went through, so branchSeen_ keeps matching the stored branch
        // if this body is transferred again.
        branchSeen_ = branch;
        say(QString());
        Panel18->hide();
        if (row > 0) BG1->setCell(3, row, branch);
    });
}

void BodyMan::CloseTranBodClick() { Panel18->hide(); }

void BodyMan::Button379Click() {
    w.session.touch();
    for (QComboBox* box : {ComboBox159, ComboBox161}) box->setCurrentIndex(-1);
    // The body boxes are emptied because their content belongs to a branch, and none is chosen
    // now. Picking a branch fills them again.
    for (QComboBox* box : {ComboBox160, ComboBox162}) box->clear();
    Label955->clear();
    Panel52->show();
    Panel52->raise();
}

void BodyMan::ComboBox159Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ComboBox160->clear();
        const QString branch = chosen(ComboBox159);
        if (branch.isEmpty()) return;
        // The tag is what the operator sees and the tranid travels as the item's data.
        // Button381Click uses that key for the source, so a tag that occurs twice still leads to
        // the body picked.
        for (const Choice& c : transferSources(w.db(), branch, sysinfo::today())) ComboBox160->addItem(c.tag, c.tranid);
        // Adding to an empty box selects its first entry, so the choice is cleared. Otherwise
        // Button381Click would accept a body that the operator did not pick.
        ComboBox160->setCurrentIndex(-1);
    });
}

void BodyMan::ComboBox161Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ComboBox162->clear();
        const QString branch = chosen(ComboBox161);
        if (branch.isEmpty()) return;
        // These are bodies already registered at the receiving branch. The transfer joins the
        // source to one of them and does not create a new body there.
        for (const Choice& c : transferTargets(w.db(), branch, sysinfo::today())) ComboBox162->addItem(c.tag, c.tranid);
        ComboBox162->setCurrentIndex(-1);
    });
}

void BodyMan::Button381Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed()) return;
        for (QComboBox* box : {ComboBox159, ComboBox160, ComboBox161, ComboBox162})
            if (box->currentIndex() < 0) {
                Label955->setText(QStringLiteral("Choose a branch and a body on both sides: nothing was transferred."));
                return;
            }
        const qlonglong source = ComboBox160->currentData().toLongLong();
        // The same branch may be chosen on both sides and then offer the same body twice. The keys
        // are compared, not the tags, as they identify the row.
        if (source == ComboBox162->currentData().toLongLong()) {
            Label955->setText(QStringLiteral("A body is not transferred to itself: choose the body the other branch registered."));
            return;
        }
        // The source goes by key and the target by its tag. If another workstation has handed over
        // the source since the box was filled, nothing is written and the panel stays open with
        // the message.
        if (transfer(w.db(), source, ComboBox162->currentText()) == Transferred::AlreadyGone) {
            Label955->setText(QStringLiteral("Body %1 was transferred on another workstation meanwhile: nothing was changed.")
                                  .arg(ComboBox160->currentText()));
            return;
        }
        Panel52->hide();
    });
}

void BodyMan::Button380Click() { Panel52->hide(); }

void BodyMan::SomethingClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed()) return;
        std::vector<Link> links;
        for (int r = 1; r < BG1->rowCount(); ++r) {
            // Blank rows and rows without a key are passed over, as there is no body to write a
            // link to.
            if (BG1->cell(0, r).isEmpty() || rowIds.value(r) == 0) continue;
            Link l;
            l.tranid = rowIds[r];
            // Each link is looked for only where the grid shows "N". A body that has both is left
            // out of the work, so existing links are not looked up again.
            l.wantFuneral = BG1->cell(5, r) == QLatin1String("N");
            l.wantMember = BG1->cell(6, r) == QLatin1String("N");
            if (l.wantFuneral || l.wantMember) links.push_back(l);
        }
        // The results come back in the same vector: `funeral` and `member` are filled where
        // something was found and stay empty otherwise.
        checkData(w.db(), links);
        int funerals = 0, policies = 0;
        // The list again with the links found marked, the same row selected.
        ui::GridBlock rows = BG1->block();
        // The rows are rebuilt from the cells on screen and not from a new query. They keep their
        // order and number, blank rows included, so rowIds remains valid without being touched.
        for (int r = 1; r < BG1->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < BG1->colCount(); ++c) cells << BG1->cell(c, r);
            for (const Link& l : links) {
                if (rowIds.value(r) != l.tranid) continue;
                if (!l.funeral.isEmpty()) {
                    cells[5] = QStringLiteral("Y");
                    // The number goes into hidden column 7 and the mark into column 5, and
                    // likewise 8 and 6 for a policy. Mark and number have to change together,
                    // because a click on the Member column needs both.
                    cells[7] = l.funeral;
                }
                if (!l.member.isEmpty()) {
                    cells[6] = QStringLiteral("Y");
                    cells[8] = l.member;
                }
            }
            rows.addRow(cells);
        }
        // The selection is read before the fill replaces the rows and put back afterwards. The row
        // number still means the same body, since the order did not change.
        const int selected = BG1->selectedRow();
        BG1->fill(std::move(rows), BG1->rowCount());
        BG1->selectRow(selected);
        // A test for a found link adds 1 or 0. Three bodies of which two found an arrangement and
        // one a policy give "linked 2 bodies to arrangements and 1 to policies".
        for (const Link& l : links) {
            funerals += !l.funeral.isEmpty();
            policies += !l.member.isEmpty();
        }
        say(QStringLiteral("Check Data linked %1 bodies to arrangements and %2 to policies.").arg(funerals).arg(policies), true);
    });
}

void BodyMan::Button157Click() {
    w.session.touch();
    for (QLineEdit* e : {Edit331, Edit332, Edit333}) e->clear();
    // Results of the last search are cleared along with the entries, and the "Not Found !" label
    // is hidden, so an opened panel shows nothing about an earlier body.
    for (QLabel* l : Result) l->clear();
    for (QLabel* l : {Label1665, Label1666, Label1492}) l->hide();
    Panel74->show();
    Panel74->raise();
}

void BodyMan::Button158Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label1665->hide();
        Label1666->hide();
        const QString tag = Edit331->text().trimmed(), sur = Edit332->text().trimmed(), id = Edit333->text().trimmed();
        if (tag.isEmpty() && sur.isEmpty() && id.isEmpty()) {
            say(QStringLiteral("Type a tag, a surname or an ID number to search for."));
            return;
        }
        say(QString());
        // With several fields filled the tag decides, then the surname, then the ID number: a tag
        // and a surname together search by tag alone.
        const std::vector<Body> found = search(w.db(), tag, sur, id);
        // Cleared after the search and before the test for an empty result, so "Not Found !" does
        // not stand beside the values of the body found before.
        for (QLabel* l : Result) l->clear();
        if (found.empty()) {
            Label1492->show();
            return;
        }
        Label1492->hide();
        // The first body found is shown in full. Up to two more appear just as tags after "Also
        // :", for the operator to search by tag.
        const Body& b = found.front();
        const QString values[] = {b.name, b.idno, b.bodytag, b.branch, b.receiptnr, b.ismember};
        for (int i = 0; i < 6; ++i) Result[i]->setText(values[i]);
        // Scans 1 to 5 go to indexes 6 to 10. An unused slot gives an empty text, so its line
        // stays blank beside its caption.
        for (int k = 0; k < 5; ++k) Result[6 + k]->setText(stamp(b.scan[k], 2));
        if (found.size() > 1) {
            Label1665->setText(found[1].bodytag);
            Label1665->show();
        }
        if (found.size() > 2) {
            Label1666->setText(found[2].bodytag);
            Label1666->show();
        }
    });
}

void BodyMan::Button159Click() { Panel74->hide(); }

void BodyMan::BodPrintClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed()) return;
        // The first radio button picks which of the two lists the report covers; the branch typed
        // above the list is not passed on. The message names the file returned, so the operator
        // knows where to find it.
        const QString file = mortuary::writeReport(w.db(), w.session, RadioButton1->isChecked(), sysinfo::now());
        say(QStringLiteral("The body report was written to %1.").arg(file), true);
    });
}
