// The arrangements panel's pages and side panels: their controls, captions
// and places. The handlers are in ArrangeFlow.cpp.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/FuneralRecord.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace {

// The pages lie over the panel below its top line, one over another.
constexpr int kPageX = 2, kPageY = 30, kPageW = 783, kPageH = 463;
// A page row is this many pixels below the one before: on page 1, which starts at 36, row 3 lies
// at 36 + 3 * 26 = 114.
constexpr int kRow = 26;          // one line of fields
// With a page height of 463 this leaves 29 pixels for the buttons, so the rows of a page have to
// end above 434.
constexpr int kButtonsY = 434;    // the page's move buttons

// An empty caption places none. Callers use that for a field whose caption needs a name, made with
// namedCaption, or for one that stands beside another control.
QLineEdit* field(QWidget* p, const char* name, const QString& caption, int x, int y, int w = 150) {
    QLineEdit* e = ui::edit(p, name, x, y, w);
    if (!caption.isEmpty()) ui::placeCaptionLeft(p, caption, e);
    return e;
}

// A list that also takes typed text; entering a text adds no entry.
QComboBox* list(QWidget* p, const char* name, const QString& caption, int x, int y, int w = 150, const QStringList& items = {}) {
    QComboBox* c = ui::combo(p, name, x, y, w);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Adding entries to an empty list makes Qt select the first, so the choice is taken back. A
    // list made here therefore starts with nothing chosen, whatever entries it was given.
    c->setCurrentIndex(-1);
    if (!caption.isEmpty()) ui::placeCaptionLeft(p, caption, c);
    return c;
}

// The field starts with whatever date the toolkit gives it; Arrangements1Click sets the real
// starting date at each opening.
QDateEdit* date(QWidget* p, const char* name, const QString& caption, int x, int y) {
    QDateEdit* d = ui::dateEdit(p, name, x, y);
    if (!caption.isEmpty()) ui::placeCaptionLeft(p, caption, d);
    return d;
}

// Takes no caption, because the times stand in a column under a heading or beside a date that has
// one.
QTimeEdit* time(QWidget* p, const char* name, int x, int y, int w = 60) {
    auto* t = ui::make<QTimeEdit>(p, name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setGeometry(x, y, w, 21);
    return t;
}

// A caption with a name of its own (its colour tells a refusal).
QLabel* namedCaption(QWidget* p, const char* name, const QString& caption, QWidget* control) {
    // The name goes on the label after it is placed, so code and styles can find it. The pointer
    // returned is what NextP1Click recolours when a check fails.
    QLabel* l = ui::placeCaptionLeft(p, caption, control);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Built with its text in place and hidden, so a handler only has to show it. The handler that
// opens or leaves a page must hide it again, or the old message stays.
QLabel* notice(QWidget* p, const char* name, const QString& text, int x, int y) {
    QLabel* l = ui::label(p, name, text, x, y);
    ui::setRed(l, true);
    l->hide();
    return l;
}

// A caption that shows and hides with its field.
class CaptionFollows : public QObject {
public:
    // The field is the parent, so this object is deleted with it and a caller need not keep the
    // pointer. The first state is read with isHidden, because isVisible would be false for every
    // field while the page around it is still hidden.
    CaptionFollows(QWidget* field, QWidget* caption) : QObject(field), caption_(caption) {
        field->installEventFilter(this);
        caption->setVisible(!field->isHidden());
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // These two events report that the field itself was shown or hidden within its parent.
        // Showing or hiding the whole page does not send them, so turning pages leaves the
        // caption's own state alone.
        if (e->type() == QEvent::ShowToParent) caption_->show();
        else if (e->type() == QEvent::HideToParent) caption_->hide();
        // Returning false lets the field handle the event as usual; this filter only watches.
        return false;
    }

private:
    // Not owned: the caption belongs to the page it was placed on.
    QWidget* caption_;
};

// All five pages get the same rectangle and start hidden, so the page raised last covers the
// others. That is why the handlers raise a page and need not hide the one before it.
QFrame* page(QWidget* p, const char* name) {
    QFrame* f = ui::hiddenPanel(p, name, kPageX, kPageY, kPageW, kPageH);
    return f;
}

// A field hidden for good; its value only travels with the arrangement.
QLineEdit* hiddenField(QWidget* p, const char* name, int x, int y, int w = 80) {
    // Hidden controls keep their text and can be read and set as others can, so the value can be
    // loaded and saved without being shown.
    QLineEdit* e = ui::edit(p, name, x, y, w);
    e->hide();
    return e;
}

// Starts without text as well as hidden; the code that uses it must set the text and then show it.
QLabel* hiddenLabel(QWidget* p, const char* name, int x, int y) {
    QLabel* l = ui::label(p, name, QString(), x, y);
    l->hide();
    return l;
}

}  // namespace

// claimDecName belongs to the claim panel and is only borrowed here for the audit texts, so that
// panel has to be built first and must outlive this one's use of the field. The install function
// creates it just before this view.
ViewArrange::ViewArrange(Shell& shell, QLineEdit* claimDecName) : QFrame(shell.client), w(shell), claimDecName_(claimDecName) {
    ui::initPanel(this, "ViewArrange", 4, 8, 787, 495);
    ui::title(this, nullptr, QStringLiteral("Funeral Arrangements"), 10, 7);
    NewFunButton = ui::button(this, "NewFunButton", QStringLiteral("New Funeral"), 600, 3, 90);
    CloseArr = ui::button(this, "CloseArr", QStringLiteral("Close"), 700, 3);
    // Siblings created later lie above earlier ones in Qt, so the side panels start below the
    // pages. Showing one while a page is open needs a raise as well.
    buildSidePanels();
    buildPage1();
    buildCremation();
    buildTravel();
    buildPage2();
    buildPage3();
    // Comes after all the pages, since the connections use the button pointers that the build
    // methods fill in.
    wireHandlers();
    hide();
}

// Defaulted in this file, where the Controls type is complete; controls_ holds it by unique
// pointer, and deleting it needs the full type.
ViewArrange::~ViewArrange() = default;

// Made at the first call and kept, so later lookups by name use the same object. emptyFields and
// applyWrites go through it for controls that have no member or are known only by name.
const funerals::record::Controls& ViewArrange::controls() {
    if (!controls_) controls_ = std::make_unique<funerals::record::Controls>(this);
    return *controls_;
}

// Lays out two columns that share the row positions, with the deceased on the left and the person
// reporting, the policy and the kind of funeral on the right. Captions made with namedCaption are
// the ones a handler recolours or hides by pointer.
void ViewArrange::buildPage1() {
    FunArr = page(this, "FunArr");
    QFrame* p = FunArr;
    Label2066 = ui::label(p, "Label2066", QString(), 10, 8);
    ui::setRed(Label2066, true);

    // The deceased.
    const int lx = 120, rx = 530, y0 = 36;
    // Turns a row number into a y position, so a control moves by changing its row. Row 0 lies at
    // 36 and row 12 at 36 + 12 * 26 = 348, above the coffin sizes at 372.
    auto ly = [](int row) { return y0 + row * kRow; };
    // The empty caption is on purpose, as Label177 below is the caption and needs a pointer. The
    // entries come from the login's branch lists, for which ArrangeInstall registers this control.
    FunBranch = list(p, "FunBranch", QString(), lx, ly(0), 200);
    Label177 = namedCaption(p, "Label177", QStringLiteral("Branch"), FunBranch);
    FunRec = date(p, "FunRec", QStringLiteral("Date Received"), lx, ly(1));
    FunId = field(p, "FunId", QStringLiteral("Deceased ID Nr."), lx, ly(2), 200);
    FunName = field(p, "FunName", QStringLiteral("Deceased"), lx, ly(3), 200);
    FunGend = list(p, "FunGend", QStringLiteral("Gender"), lx, ly(4), 100, {QStringLiteral("Female"), QStringLiteral("Male")});
    FunCause = list(p, "FunCause", QStringLiteral("Cause Of Death"), lx, ly(5), 100, {QStringLiteral("Natural"), QStringLiteral("UnNatural")});
    DeathDate = date(p, "DeathDate", QStringLiteral("Date Of Death"), lx, ly(6));
    DeathAdres = field(p, "DeathAdres", QStringLiteral("Address : Street"), lx, ly(7), 200);
    Edit334 = field(p, "Edit334", QStringLiteral("Area :"), lx, ly(8), 200);
    Edit335 = field(p, "Edit335", QStringLiteral("Town :"), lx, ly(9), 200);
    // NextP1Click rewrites this field with the stored form of the tag and may turn its text red,
    // so its content can differ from what was typed.
    Edit338 = field(p, "Edit338", QStringLiteral("Body Tag"), lx, ly(10), 120);
    BrClaim = field(p, "BrClaim", QStringLiteral("Branch Claim Nr."), lx, ly(11), 120);
    MortNo = hiddenField(p, "MortNo", lx, ly(12));

    // The person reporting, the member and the kind of funeral.
    ReportName = field(p, "ReportName", QString(), rx, ly(0), 200);
    Label199 = namedCaption(p, "Label199", QStringLiteral("Person Reporting"), ReportName);
    ReportId = field(p, "ReportId", QStringLiteral("Id Nr."), rx, ly(1), 200);
    ReportRel = field(p, "ReportRel", QStringLiteral("Relation"), rx, ly(2), 200);
    ReportPhone = field(p, "ReportPhone", QString(), rx, ly(3), 200);
    Label202 = namedCaption(p, "Label202", QStringLiteral("Contact Nr."), ReportPhone);
    FunLidno = field(p, "FunLidno", QStringLiteral("Member No."), rx, ly(4), 120);
    // This entry is a placeholder until the install step clears the list and adds the cash funeral
    // and the installation's own policy type.
    FunTipe = list(p, "FunTipe", QStringLiteral("Funeral Type"), rx, ly(5), 150, {QStringLiteral("Cash Funeral")});
    ComboBox35 = list(p, "ComboBox35", QString(), rx + 156, ly(5), 80, {QStringLiteral("Cash"), QStringLiteral("Credit")});
    ComboBox35->hide();
    // These are starting entries. fillLists replaces them with the plans from the database, except
    // on the HVX installation, where they are left as they are.
    PolTipe = list(p, "PolTipe", QStringLiteral("Policy Type"), rx, ly(6), 150,
                   {QStringLiteral("Economy"), QStringLiteral("Luxury"), QStringLiteral("Pensioner"), QStringLiteral("Old Age"),
                    QStringLiteral("Executive"), QStringLiteral("Golden")});
    FunValue = field(p, "FunValue", QStringLiteral("Value"), rx, ly(7), 100);
    // Read-only stops typing but not setText, so code can still fill the value. Unlike a disabled
    // field it can also still be selected and copied.
    FunValue->setReadOnly(true);
    Edit169 = hiddenField(p, "Edit169", rx + 190, ly(7), 55);
    Label887 = ui::label(p, "Label887", QStringLiteral("Repatriation :"), rx + 110, ly(7) + 3);
    Label887->hide();
    // The chosen text goes as it stands into the benefits lookup of NextP1Click, so these words
    // are keys and not only captions.
    ComboBox33 = list(p, "ComboBox33", QStringLiteral("Dependant :"), rx, ly(8), 150,
                      {QStringLiteral("Main Member"), QStringLiteral("Spouse"), QStringLiteral("Child 14-21"), QStringLiteral("Child 6-13"),
                       QStringLiteral("Child 0-5"), QStringLiteral("Still Born")});
    // The handlers compare this text with the word Cremation to choose the page before and after,
    // so that entry must keep its exact spelling. Other text, an empty one too, leads to the
    // travel page.
    ComboBox34 = list(p, "ComboBox34", QStringLiteral("Funeral / Cremate"), rx, ly(9), 150, {QStringLiteral("Funeral"), QStringLiteral("Cremation")});
    // A chosen entry's text is the key for the package coffin presets, so rewording one here means
    // the same change in that table.
    ComboBox259 = list(p, "ComboBox259", QString(), rx, ly(10), 230,
                       {QStringLiteral("Adult Plain Deal Coffin"), QStringLiteral("Adult Painted Flat Lid Coffin"),
                        QStringLiteral("Adult Foil Flat Lid Coffin"), QStringLiteral("Adult Raised Open face"), QStringLiteral("Adult Foil 3 Tier"),
                        QStringLiteral("Adult Foil Crucifix"), QStringLiteral("Adult Foil Coffin Oversize"), QStringLiteral("Adult Casket Painted"),
                        QStringLiteral("Adult 3 Tier Casket"), QStringLiteral("Adult Dome Casket"), QStringLiteral("Adult Super Dome"),
                        QStringLiteral("Child Plain Deal 1,6ft"), QStringLiteral("Child Plain Deal 2,6ft"), QStringLiteral("Child Plain Deal 3,6ft"),
                        QStringLiteral("Child Plain Deal 5ft"), QStringLiteral("Child Painted Coffin 1,6ft"),
                        QStringLiteral("Child Painted Coffin 2,6ft"), QStringLiteral("Child Painted Coffin 3,6ft"),
                        QStringLiteral("Child Painted Coffin 5ft"), QStringLiteral("Dome Casket Tranquility"), QStringLiteral("Pine Quatro Coffin")});
    // Set after the list is built, which left the index at -1. The text is not one of the entries,
    // so it shows as a default without counting as a choice.
    ComboBox259->setEditText(QStringLiteral("Not a package deal"));
    Label2617 = namedCaption(p, "Label2617", QStringLiteral("Package"), ComboBox259);
    Edit755 = field(p, "Edit755", QString(), rx, ly(11), 120);
    Label2618 = namedCaption(p, "Label2618", QStringLiteral("Referred by member"), Edit755);
    // The package and referral controls start hidden, and Arrangements1Click hides them again at
    // each opening. While the package list is hidden NextP1Click ignores it.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ComboBox259, Label2617, Edit755, Label2618}) hidden->hide();
    CheckBox47 = ui::check(p, "CheckBox47", QStringLiteral("This is only a quote"), rx, ly(12) + 2, 160);

    GroupBox1 = ui::make<QGroupBox>(p, "GroupBox1", QStringLiteral("Coffin Size"));
    // The frame ends at 372 + 58 = 430, four pixels above the move buttons.
    GroupBox1->setGeometry(10, 372, 400, 58);
    // Each entry points at the member to fill, so one loop can create the boxes and set the
    // members. The names array below must keep the same order, or a member would point at a box
    // with another box's name.
    const std::pair<QCheckBox**, const char*> sizes[] = {
        {&CheckBox1, "OverSize"}, {&CheckBox2, "Adult"}, {&CheckBox3, "14-21 Years"},
        {&CheckBox4, "6-13 Years"}, {&CheckBox5, "0-5 Years"}, {&CheckBox39, "StillBorn"}};
    const char* names[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox39"};
    for (int i = 0; i < 6; ++i)
        *sizes[i].first = ui::check(GroupBox1, names[i], QString::fromLatin1(sizes[i].second), 10 + (i % 3) * 125, 18 + (i / 3) * 19, 115);

    // NextP1Click shows this when the tag already has an arrangement, and it is hidden again by
    // the opening and by the steps that return to page 1.
    Label2003 = notice(p, "Label2003", QStringLiteral("Duplicate. Allready done !!!"), 430, 404);
    Button3 = ui::button(p, "Button3", QStringLiteral("<< Previous"), 530, kButtonsY, 80);
    // The first page has nothing before it; the button is there so the row of buttons looks the
    // same on each page.
    Button3->setEnabled(false);
    NextP1 = ui::button(p, "NextP1", QStringLiteral("Next >>"), 615, kButtonsY);
    CancelP1 = ui::button(p, "CancelP1", QStringLiteral("Cancel"), 700, kButtonsY);
}

// This page stands between page 1 and the travel page and is shown when ComboBox34 says Cremation.
// Its fee fields are built by a loop, and emptyFields clears them through their members.
void ViewArrange::buildCremation() {
    Panel23 = page(this, "Panel23");
    QFrame* p = Panel23;
    ui::title(p, nullptr, QStringLiteral("Cremation"), 10, 8);
    const int x = 160, y0 = 40;
    const std::pair<QLineEdit**, const char*> fees[] = {
        {&Edit197, "1st Doctor Fees :"}, {&Edit198, "2nd Doctor Fees :"}, {&Edit199, "3rd Doctor Fees :"}, {&Edit200, "Cremation Fees :"},
        {&Edit201, "Chapel :"}, {&Edit202, "Pianist :"}, {&Edit203, "Attendance :"}};
    const char* names[] = {"Edit197", "Edit198", "Edit199", "Edit200", "Edit201", "Edit202", "Edit203"};
    // Seven fees fill rows 0 to 6, from y = 40 to 40 + 6 * 26 = 196, and the urn takes row 7 at
    // 222. A fee added to the arrays needs the loop's limit raised and the urn moved down a row.
    for (int i = 0; i < 7; ++i) *fees[i].first = field(p, names[i], QString::fromLatin1(fees[i].second), x, y0 + i * kRow, 120);
    // Built without entries, since the urns come from the stock table when NextP1Click fills them.
    ComboBox174 = list(p, "ComboBox174", QStringLiteral("Urn :"), x, y0 + 7 * kRow, 200);
    // No caption, as it stands on the urn's line: the list is 200 wide, so 206 leaves a gap of six
    // pixels.
    Edit204 = field(p, "Edit204", QString(), x + 206, y0 + 7 * kRow, 100);
    // Goes back to page 1, while Button82 closes the pages without the audit line that the page 1
    // cancel writes.
    Funback21 = ui::button(p, "Funback21", QStringLiteral("<< Previous"), 530, kButtonsY, 80);
    FunNext23 = ui::button(p, "FunNext23", QStringLiteral("Next >>"), 615, kButtonsY);
    Button82 = ui::button(p, "Button82", QStringLiteral("Cancel"), 700, kButtonsY);
}

// Builds the vehicles at the top, the table of legs below them, and the places on the right. The
// travel kilometres and Panel101 share the lower part of the page and both start hidden.
void ViewArrange::buildTravel() {
    Panel19 = page(this, "Panel19");
    QFrame* p = Panel19;

    GroupBox3 = ui::make<QGroupBox>(p, "GroupBox3", QStringLiteral("Funeral Vehicle"));
    GroupBox3->setGeometry(8, 4, 370, 84);
    // NextP1Click passes this text to the cash vehicle preset, so the entries serve as keys there.
    VehTipe = list(GroupBox3, "VehTipe", QStringLiteral("Type"), 60, 22, 120,
                   {QStringLiteral("LDV"), QStringLiteral("Executive"), QStringLiteral("Hired"), QStringLiteral("Own Vehicle")});
    CheckBox280 = ui::check(GroupBox3, "CheckBox280", QStringLiteral("This is a SubTrip"), 200, 24, 150);
    VehReg = list(GroupBox3, "VehReg", QStringLiteral("Reg Nr"), 60, 52, 120);
    VehCost = field(GroupBox3, "VehCost", QStringLiteral("R"), 215, 52, 80);

    auto* homeVehicle = ui::make<QGroupBox>(p, nullptr, QStringLiteral("Mortuary To Home"));
    homeVehicle->setObjectName(QStringLiteral("MortHomeVehicle"));
    homeVehicle->setGeometry(386, 4, 390, 84);
    ComboBox44 = list(homeVehicle, "ComboBox44", QStringLiteral("Type"), 60, 22, 120,
                      {QStringLiteral("2 X 4"), QStringLiteral("Executive"), QStringLiteral("Hired")});
    ComboBox45 = list(homeVehicle, "ComboBox45", QStringLiteral("Reg Nr"), 60, 52, 120);

    // The legs: date, start, end, estimate and the two odometer readings.
    const int cols[] = {120, 224, 288, 352, 416, 490};
    const char* heads[] = {"Date", "Start", "End", "Estimate", "OdoMeter 1", "OdoMeter 2"};
    for (int i = 0; i < 6; ++i) ui::label(p, nullptr, QString::fromLatin1(heads[i]), cols[i], 96);
    // The double pointers let the loop below fill the panel's members from a table. A leg without
    // an end time has null for both end and endName, and the loop has to test for that before it
    // writes through the pointer.
    struct Leg {
        const char* caption;
        QDateEdit** date; const char* dateName;
        QTimeEdit** start; const char* startName;
        QTimeEdit** end; const char* endName;
        QLineEdit **estimate, **odo1, **odo2; const char *estName, *odo1Name, *odo2Name;
    };
    // Each row pairs its member pointers with the object names of the same controls. The names are
    // what lookups by name go by, so a pointer and its name have to be changed together.
    const Leg legs[] = {
        {"Take To Mortuary", &MortOut, "MortOut", &T1, "T1", nullptr, nullptr, &Edit191, &Edit182, &Edit183, "Edit191", "Edit182", "Edit183"},
        {"Mortuary To Home", &MortToHome, "MortToHome", &T2, "T2", &t8, "t8", &Edit190, &Edit181, &Edit184, "Edit190", "Edit181", "Edit184"},
        {"Branch Transfer", &dt51, "dt51", &dt52, "dt52", &dt54, "dt54", &Edit415, &Edit413, &Edit414, "Edit415", "Edit413", "Edit414"},
        {"Home To Church", &HomeToChurch, "HomeToChurch", &T3, "T3", &DateTimePicker2, "DateTimePicker2", &Edit189, &Edit179, &Edit185,
         "Edit189", "Edit179", "Edit185"},
        {"Church To Grave", &ChurchToGrave, "ChurchToGrave", &T5, "T5", &DateTimePicker3, "DateTimePicker3", &Edit188, &Edit180, &Edit186,
         "Edit188", "Edit180", "Edit186"},
    };
    // The rows start at 114: i = 2, the branch transfer, lies at 114 + 2 * 26 = 166, and the last
    // leg at 218.
    for (int i = 0; i < 5; ++i) {
        const Leg& l = legs[i];
        const int y = 114 + i * kRow;
        // Index 3 is the leg from home to church, whose caption alone gets a name and a member. A
        // leg inserted before it would move that name to the wrong row unless both tests are
        // changed.
        QLabel* caption = ui::label(p, i == 3 ? "Label224" : nullptr, QString::fromLatin1(l.caption), 8, y + 3);
        if (i == 3) Label224 = caption;
        *l.date = ui::dateEdit(p, l.dateName, cols[0], y);
        *l.start = time(p, l.startName, cols[1], y);
        // Taking the body to the mortuary has no end time, so its third column stays empty.
        // Without the test this would write through a null pointer.
        if (l.end) *l.end = time(p, l.endName, cols[2], y);
        *l.estimate = ui::edit(p, l.estName, cols[3], y, 60);
        *l.odo1 = ui::edit(p, l.odo1Name, cols[4], y, 70);
        *l.odo2 = ui::edit(p, l.odo2Name, cols[5], y, 70);
    }
    // The trip register posts the readings of every leg but the branch transfer.
    for (QLineEdit* e : {Edit182, Edit183, Edit181, Edit184, Edit179, Edit185, Edit180, Edit186}) e->setReadOnly(true);

    ui::label(p, nullptr, QStringLiteral("Select Places For Transport"), 580, 96);
    const std::pair<QComboBox**, const char*> places[] = {
        {&ComboBox108, "Mortuary To Home"}, {&ComboBox109, "Home To Church"}, {&ComboBox110, "Church To Grave"}};
    const char* placeNames[] = {"ComboBox108", "ComboBox109", "ComboBox110"};
    // The caption is given the list's own position and is placed above it, so the lists need the
    // 42 pixels between them: they lie at 132, 174 and 216.
    for (int i = 0; i < 3; ++i) {
        ui::captionAbove(p, QString::fromLatin1(places[i].second), 580, 132 + i * 42);
        *places[i].first = list(p, placeNames[i], QString(), 580, 132 + i * 42, 195);
    }
    Label1664 = hiddenLabel(p, "Label1664", 580, 240);

    // The last leg starts at 218, so this line clears the table. The two notices below are set
    // from it as well and move along with it.
    const int y = 262;
    Edit194 = field(p, "Edit194", QStringLiteral("Amount :  R"), 90, y, 90);
    Edit336 = field(p, "Edit336", QStringLiteral("East :"), 240, y, 90);
    Edit337 = field(p, "Edit337", QStringLiteral("South :"), 390, y, 90);
    Button382 = ui::button(p, "Button382", QStringLiteral("Transfers"), 580, y - 2, 90);
    Button217 = ui::button(p, "Button217", QStringLiteral("Netstar Km"), 676, y - 2, 90);
    // Shown under the East field, with its twin under the South field. The travel page is opened
    // with both hidden, so an old message does not come back.
    Label1530 = notice(p, "Label1530", QStringLiteral("Not in SA !"), 240, y + 24);
    Label1531 = notice(p, "Label1531", QStringLiteral("Not in SA !"), 390, y + 24);
    // Hidden again by Arrangements1Click, so a clash found for one arrangement is not shown for
    // the next.
    Label1500 = notice(p, "Label1500", QStringLiteral("This vehicle has allready been booked !"), 8, 310);

    // The kilometres travelled in and out: never shown, kept with the arrangement.
    GroupBox2 = ui::make<QGroupBox>(p, "GroupBox2", QStringLiteral("Travel"));
    GroupBox2->setGeometry(386, 300, 390, 110);
    KmIn1 = field(GroupBox2, "KmIn1", QStringLiteral("Incoming Km."), 90, 20, 60);
    KmIn2 = field(GroupBox2, "KmIn2", QString(), 156, 20, 60);
    Label207 = ui::label(GroupBox2, "Label207", QStringLiteral("Total : "), 222, 23);
    KmInTot = field(GroupBox2, "KmInTot", QString(), 290, 20, 90);
    TravelInVeh = list(GroupBox2, "TravelInVeh", QString(), 90, 46, 126);
    KmOut1 = field(GroupBox2, "KmOut1", QStringLiteral("Outgoing Km."), 90, 72, 60);
    KmOut2 = field(GroupBox2, "KmOut2", QString(), 156, 72, 60);
    Label210 = ui::label(GroupBox2, "Label210", QStringLiteral("Total : "), 222, 75);
    KmOutTot = field(GroupBox2, "KmOutTot", QString(), 290, 72, 90);
    TravelOutVeh = list(GroupBox2, "TravelOutVeh", QString(), 222, 46, 158);
    // Hiding the group hides the fields in it without touching their own state or text, so they
    // can still be filled, saved and emptied.
    GroupBox2->hide();

    // Built empty and hidden. showTravelPage, PrevP2Click and the package route of NextP1Click
    // each hide it, so the travel page opens without it.
    Panel101 = ui::hiddenPanel(p, "Panel101", 8, 290, 560, 130);

    PrevPag = ui::button(p, "PrevPag", QStringLiteral("<< Previous"), 530, kButtonsY, 80);
    nextpag2 = ui::button(p, "nextpag2", QStringLiteral("Next >>"), 615, kButtonsY);
    // Wired to the same handler as the cancel of page 1, which hides all the pages.
    Button81 = ui::button(p, "Button81", QStringLiteral("Cancel"), 700, kButtonsY);
}

// Puts the items in two columns, each with a description or date and its amount on the same row.
// Several lists are built without entries, because fillLists loads them for the branch at each
// opening.
void ViewArrange::buildPage2() {
    FunArrP2 = page(this, "FunArrP2");
    QFrame* p = FunArrP2;
    Label2067 = notice(p, "Label2067", QStringLiteral("Coffin not in stock !"), 10, 10);
    // Starts without entries, and emptyFields removes whatever was added, so its content belongs
    // to one arrangement.
    ComboBox189 = list(p, "ComboBox189", QStringLiteral("Funeral Arrangements"), 520, 6, 256);

    // Two columns of items: a description (or its date) and its amount.
    const int ld = 110, la = 296, rd = 520, ra = 706, y0 = 44, step = 25;
    ui::label(p, nullptr, QStringLiteral("Amount R"), la, 28);
    ui::label(p, nullptr, QStringLiteral("Amount R"), ra, 28);
    // The step is 25 here and not kRow because the left column has fourteen rows: the last lies at
    // 44 + 13 * 25 = 369, which leaves room above the commissions at 400.
    auto ly = [](int row) { return y0 + row * step; };
    auto amount = [&](const char* name, int x, int row) { return ui::edit(p, name, x, ly(row), 70); };

    Coffin = list(p, "Coffin", QStringLiteral("Coffin"), ld, ly(0), 180);
    CoffinAm = amount("CoffinAm", la, 0);
    NameCof = field(p, "NameCof", QStringLiteral("Name On Coffin"), ld, ly(1), 180);
    NameCofAm = amount("NameCofAm", la, 1);
    Tent = date(p, "Tent", QStringLiteral("Tent / Chairs"), ld, ly(2));
    // Stands on the date's row; 106 + 74 makes 180, so it ends where the wider fields of the
    // column end.
    TT = time(p, "TT", ld + 106, ly(2), 74);
    TentAm = amount("TentAm", la, 2);
    // The location and the tent reference belong to the tent above and have no amounts, so the
    // amount column is blank in rows 3 and 4.
    Edit195 = field(p, "Edit195", QStringLiteral("Location :"), ld, ly(3), 180);
    Edit244 = field(p, "Edit244", QStringLiteral("Tent Ref :"), ld, ly(4), 180);
    PublicAdd = date(p, "PublicAdd", QStringLiteral("Public Address"), ld, ly(5));
    PublicAddAm = amount("PublicAddAm", la, 5);
    Toilet = date(p, "Toilet", QStringLiteral("Mobile Toilet"), ld, ly(6));
    ToiletAm = amount("ToiletAm", la, 6);
    MortDesc = field(p, "MortDesc", QStringLiteral("Mortuary"), ld, ly(7), 180);
    MortAm = amount("MortAm", la, 7);
    LowerDev = list(p, "LowerDev", QStringLiteral("Lowering Device"), ld, ly(8), 180);
    LowerAm = amount("LowerAm", la, 8);
    // The lowering date and its time T4 belong to the device in the row above, which carries the
    // amount.
    LowerDate = date(p, "LowerDate", QStringLiteral("Lowering date"), ld, ly(9));
    T4 = time(p, "T4", ld + 106, ly(9), 74);
    GraveTent = field(p, "GraveTent", QStringLiteral("Grave Tent"), ld, ly(10), 180);
    GraveTentAm = amount("GraveTentAm", la, 10);
    ProgTipe = list(p, "ProgTipe", QStringLiteral("Programs  Type"), ld, ly(11), 180);
    ProgAm = amount("ProgAm", la, 11);
    // The quantity has its own row, while the amount for the programmes stands beside their type
    // in row 11.
    ProgQuan = field(p, "ProgQuan", QStringLiteral("Quantity"), ld, ly(12), 60);
    Flower = list(p, "Flower", QStringLiteral("Flowers"), ld, ly(13), 180);
    FlowerAm = amount("FlowerAm", la, 13);

    Stone = field(p, "Stone", QStringLiteral("TombStone"), rd, ly(0), 180);
    StoneAm = amount("StoneAm", ra, 0);
    Shroud = list(p, "Shroud", QStringLiteral("Shroud"), rd, ly(1), 180);
    ShroudAm = amount("ShroudAm", ra, 1);
    Cross = field(p, "Cross", QStringLiteral("Wooden Cross"), rd, ly(2), 180);
    CrossAm = amount("CrossAm", ra, 2);
    BodyBag = field(p, "BodyBag", QStringLiteral("Body Bag"), rd, ly(3), 180);
    BodyBagAm = amount("BodyBagAm", ra, 3);
    Blanket = field(p, "Blanket", QStringLiteral("Blanket"), rd, ly(4), 180);
    BlanketAm = amount("BlanketAm", ra, 4);
    Admin = field(p, "Admin", QStringLiteral("Administration"), rd, ly(5), 180);
    AdminAm = amount("AdminAm", ra, 5);
    Hand = field(p, "Hand", QStringLiteral("Handling Fee"), rd, ly(6), 180);
    HandAm = amount("HandAm", ra, 6);
    Serv = field(p, "Serv", QStringLiteral("Service Fee"), rd, ly(7), 180);
    ServAm = amount("ServAm", ra, 7);
    // A shared caption for the two date rows, placed to the left of their own captions, so that
    // Incoming and Outgoing are read as after hours.
    ui::label(p, nullptr, QStringLiteral("After Hours"), 392, ly(8) + 3);
    AhIn = date(p, "AhIn", QStringLiteral("Incoming"), rd, ly(8));
    AhInAm = amount("AhInAm", ra, 8);
    AhOut = date(p, "AhOut", QStringLiteral("Outgoing"), rd, ly(9));
    AhOutAm = amount("AhOutAm", ra, 9);
    BodPrep = field(p, "BodPrep", QStringLiteral("Body Preparation"), rd, ly(10), 180);
    BodPrepAm = amount("BodPrepAm", ra, 10);
    GrocMon = field(p, "GrocMon", QStringLiteral("Grocery Money"), rd, ly(11), 180);
    GrocMonAm = amount("GrocMonAm", ra, 11);
    CofStand = field(p, "CofStand", QStringLiteral("Coffin Stand"), rd, ly(12), 180);
    CofStandAm = amount("CofStandAm", ra, 12);

    // Commissions.
    const int cy = 400;
    CheckBox36 = ui::check(p, "CheckBox36", QStringLiteral("Pay Commission"), 10, cy, 115);
    CheckBox37 = ui::check(p, "CheckBox37", QStringLiteral("Fixed Amount"), 130, cy, 100);
    CheckBox38 = ui::check(p, "CheckBox38", QStringLiteral("Coffin %"), 235, cy, 75);
    // Two pixels higher than the tick boxes so that the texts line up; this is the value field of
    // the first commission, as Edit353 is of the second.
    Edit168 = ui::edit(p, "Edit168", 312, cy - 2, 70);
    CheckBox352 = ui::check(p, "CheckBox352", QStringLiteral("2nd Commission"), 400, cy, 115);
    CheckBox354 = ui::check(p, "CheckBox354", QStringLiteral("Fixed Amount"), 520, cy, 100);
    CheckBox353 = ui::check(p, "CheckBox353", QStringLiteral("Coffin %"), 625, cy, 75);
    Edit353 = ui::edit(p, "Edit353", 704, cy - 2, 70);
    // Of the commission controls only CheckBox36 starts visible. Arrangements1Click unticks all of
    // the boxes and hides the three of the second commission again.
    for (QWidget* hidden : std::initializer_list<QWidget*>{CheckBox37, CheckBox38, Edit168, CheckBox352, CheckBox353, CheckBox354, Edit353})
        hidden->hide();
    OldCoffinam = hiddenField(p, "OldCoffinam", 10, 426);
    oldcoffinam2 = hiddenField(p, "oldcoffinam2", 100, 426);
    Label889 = hiddenLabel(p, "Label889", 200, 430);
    Label890 = hiddenLabel(p, "Label890", 260, 430);

    PrevP2 = ui::button(p, "PrevP2", QStringLiteral("<< Previous"), 530, kButtonsY, 80);
    NextP2 = ui::button(p, "NextP2", QStringLiteral("Next >>"), 615, kButtonsY);
    CancelP2 = ui::button(p, "CancelP2", QStringLiteral("Cancel"), 700, kButtonsY);
}

// Holds who made the arrangement and the authorisation on the left, and the totals with the member
// upgrade on the right. NextP1Click decides from the funeral type whether the upgrade controls
// show, long before the user gets here.
void ViewArrange::buildPage3() {
    FunArrP3 = page(this, "FunArrP3");
    QFrame* p = FunArrP3;
    const int lx = 150, y0 = 12;
    auto ly = [](int row) { return y0 + row * kRow; };
    Arrange = field(p, "Arrange", QStringLiteral("Arrangements Made By"), lx, ly(0), 200);
    Arrangerel = list(p, "Arrangerel", QStringLiteral("Relation"), lx, ly(1), 200,
                      {QStringLiteral("Daughter"), QStringLiteral("Father"), QStringLiteral("Mother"), QStringLiteral("Nephew"),
                       QStringLiteral("Niece"), QStringLiteral("Son")});
    ComboBox151 = list(p, "ComboBox151", QStringLiteral("Driver"), lx, ly(2), 200);
    ComboBox152 = list(p, "ComboBox152", QStringLiteral("Assistant"), lx, ly(3), 200);
    InvNo = field(p, "InvNo", QStringLiteral("Invoice Nr."), lx, ly(4), 100);
    // Disabled, so the user cannot type a number; code can still set the text.
    InvNo->setEnabled(false);
    AuthNo = field(p, "AuthNo", QStringLiteral("Auth No"), lx, ly(5), 100);
    FunauthAft = ui::button(p, "FunauthAft", QStringLiteral("2"), lx + 106, ly(5), 25, 21);
    FunauthAft->hide();
    Label1650 = hiddenLabel(p, "Label1650", lx + 140, ly(5) + 3);
    // Enabled or disabled at each opening according to the user, so its state here is not the
    // final one.
    Edit206 = field(p, "Edit206", QStringLiteral("Financial Auth No"), lx, ly(6), 100);
    // Built without entries and emptied of them at each opening, so stock numbers offered for one
    // coffin do not stay for the next arrangement.
    ComboBox236 = list(p, "ComboBox236", QString(), lx, ly(7), 150);
    Label2493 = namedCaption(p, "Label2493", QStringLiteral("Coffin Stock Nr"), ComboBox236);
    // Given the position of the comments field itself, as the helper places the caption above the
    // point it gets. Keep the two in step when moving the field.
    ui::captionAbove(p, QStringLiteral("Comments"), 8, 244);
    FunCom = ui::make<QPlainTextEdit>(p, "FunCom");
    FunCom->setGeometry(8, 244, 380, 56);
    CheckBox61 = ui::check(p, "CheckBox61", QStringLiteral("Additional Notes"), 8, 306, 130);
    RichEdit5 = ui::make<QPlainTextEdit>(p, "RichEdit5");
    RichEdit5->setGeometry(8, 326, 380, 44);
    // Starts hidden under its tick box. The text is cleared by emptyFields, so hidden notes do not
    // pass into a new arrangement.
    RichEdit5->hide();
    ViewRec = ui::button(p, "ViewRec", QStringLiteral("View Receipts"), 8, 376, 95);
    Button353 = ui::button(p, "Button353", QStringLiteral("Workshop"), 108, 376);
    Button62 = ui::button(p, "Button62", QStringLiteral("Print"), 188, 376);
    Button384 = ui::button(p, "Button384", QStringLiteral("Auth Cancel"), 268, 376, 85);
    Quote = ui::button(p, "Quote", QStringLiteral("Print Quote"), 8, 404, 95);
    IssueFunRec = ui::button(p, "IssueFunRec", QStringLiteral("Issue Receipt"), 108, 404, 95);
    for (QWidget* hidden : std::initializer_list<QWidget*>{Button353, Button62, Button384}) hidden->hide();

    // The totals and the member upgrade.
    const int cx = 420, vx = 520, ax = 660;
    ui::label(p, nullptr, QStringLiteral("Sub       :"), cx, 14);
    Label883 = ui::label(p, "Label883", QString(), vx, 14);
    ui::label(p, nullptr, QStringLiteral("Vat 14 % :"), cx, 34);
    Label886 = ui::label(p, "Label886", QString(), vx, 34);
    // The caption and the figure share this one label, so its text has to be set with the words in
    // front each time the total changes.
    Total = ui::label(p, "Total", QStringLiteral("Total      R "), cx, 54);
    FunBal = ui::edit(p, "FunBal", vx, 76, 100);
    // The balance is one of the controls NextP1Click shows for an upgrade funeral, and its caption
    // has no name or member, so the watcher ties the two together. FunBal becomes the watcher's
    // parent and deletes it.
    new CaptionFollows(FunBal, ui::placeCaptionLeft(p, QStringLiteral("Balance"), FunBal));
    CheckBox371 = ui::check(p, "CheckBox371", QStringLiteral("Sleep Out"), cx, 104, 90);
    Edit411 = ui::edit(p, "Edit411", vx, 102, 80);
    Edit411->hide();
    // These captions have members because NextP1Click shows and hides the block control by
    // control. A row added here has to be added to that list too, or it would stay in view for
    // other funeral types.
    Label1653 = ui::label(p, "Label1653", QStringLiteral("Member Upgrade"), cx, 132);
    Label1658 = ui::label(p, "Label1658", QStringLiteral("Amount"), ax, 132);
    Label1654 = ui::label(p, "Label1654", QStringLiteral("Coffin"), cx, 153);
    // Filled by fillLists with a blank first entry, then Special Order and the coffins of the
    // arrangement's branch.
    ComboBox105 = list(p, "ComboBox105", QString(), vx, 150, 130);
    Edit406 = ui::edit(p, "Edit406", ax, 150, 80);
    Label1655 = ui::label(p, "Label1655", QStringLiteral("Flowers"), cx, 179);
    ComboBox106 = list(p, "ComboBox106", QString(), vx, 176, 130);
    Edit407 = ui::edit(p, "Edit407", ax, 176, 80);
    Label1656 = ui::label(p, "Label1656", QStringLiteral("Family Vehicle"), cx, 205);
    ComboBox107 = list(p, "ComboBox107", QString(), vx, 202, 130);
    Edit409 = ui::edit(p, "Edit409", ax, 202, 80);
    Label1657 = ui::label(p, "Label1657", QStringLiteral("Km :"), vx - 30, 231);
    Edit408 = ui::edit(p, "Edit408", vx, 228, 60);
    Label1667 = ui::label(p, "Label1667", QStringLiteral("Shroud :"), cx, 257);
    ComboBox112 = list(p, "ComboBox112", QString(), vx, 254, 130);
    Edit410 = ui::edit(p, "Edit410", ax, 254, 80);
    Label1920 = ui::label(p, "Label1920", QStringLiteral("Wooden Cross"), cx, 283);
    Edit437 = ui::edit(p, "Edit437", ax, 280, 80);
    Label1926 = ui::label(p, "Label1926", QStringLiteral("Member Upgrade total :"), cx, 308);
    Label1927 = ui::label(p, "Label1927", QString(), ax, 308);
    Label1928 = ui::label(p, "Label1928", QStringLiteral("Vat"), cx, 328);
    Label1929 = ui::label(p, "Label1929", QString(), ax, 328);
    // This box and the next one are part of the upgrade block and show with it, although they
    // stand below its total.
    CheckBox441 = ui::check(p, "CheckBox441", QStringLiteral("Member do not want tent, please use funds here"), cx, 350, 350);
    CheckBox449 = ui::check(p, "CheckBox449", QStringLiteral("Member do not want groceries, please use here "), cx, 372, 350);
    CheckBox541 = ui::check(p, "CheckBox541", QStringLiteral("Add lowering to this package"), cx, 394, 300);
    CheckBox542 = ui::check(p, "CheckBox542", QStringLiteral("Upgrade package to executive vehicle"), cx, 414, 300);
    // Both start hidden, and the opening unticks them, so a tick left over from another
    // arrangement cannot count unseen.
    CheckBox541->hide();
    CheckBox542->hide();

    SaveFunArr = ui::button(p, "SaveFunArr", QStringLiteral("Save >>"), 615, 438);
    PrevP3 = ui::button(p, "PrevP3", QStringLiteral("<< Previous"), 530, 438, 80);
    CancelP3 = ui::button(p, "CancelP3", QStringLiteral("Cancel"), 700, 438);

    // A child of page 3, so it can be seen only while that page is. It is created after the page's
    // other controls and so lies over them when shown, and Arrangements1Click hides it again.
    DevProb = ui::hiddenPanel(p, "DevProb", 200, 120, 400, 150);
    const char* lines[] = {"Selected lowering device not found or", "device needs service.", "Click 'OK' to use this device anyway,",
                           "or click 'Cancel' to go back and select another device"};
    // Four lines, 20 pixels apart from 12 to 72, which leaves the buttons at 112 clear.
    for (int i = 0; i < 4; ++i) ui::label(DevProb, nullptr, QString::fromLatin1(lines[i]), 12, 12 + i * 20);
    LowDevOk = ui::button(DevProb, "LowDevOk", QStringLiteral("OK"), 110, 112);
    LowDevCan = ui::button(DevProb, "LowDevCan", QStringLiteral("Cancel"), 210, 112);
}

// These panels are children of the whole panel and not of a page, so one can stand over any page
// and outlast a change of page. Most of their fields have no member and are reached by object
// name, so the numbers in the tables below are part of the interface.
void ViewArrange::buildSidePanels() {
    // Branch transfers and ex-municipal trips.
    Panel72 = ui::hiddenPanel(this, "Panel72", 150, 60, 480, 220);
    ui::title(Panel72, nullptr, QStringLiteral("Branch Transfers"), 10, 8);
    const char* heads[] = {"Vehicle", "Start Odo", "End Odo", "Km"};
    const int cols[] = {110, 250, 330, 410};
    for (int i = 0; i < 4; ++i) ui::label(Panel72, nullptr, QString::fromLatin1(heads[i]), cols[i], 30);
    // The rows go with the number arrays below by position; a row added here needs an entry in
    // each of them and a higher limit in the loop.
    const char* rows[] = {"Transfer 1", "Transfer 2", "Transfer 3", "Ex Municipal 1", "Ex Municipal 2"};
    // Vehicles ComboBox163 to ComboBox167; readings and kilometres Edit565 to Edit579
    // (the ex-municipal rows keep their start readings in Edit574, Edit575).
    const int start[] = {565, 568, 571, 574, 575}, end[] = {566, 569, 572, 576, 577}, km[] = {567, 570, 573, 578, 579};
    // For i = 3, the first ex-municipal row, this makes ComboBox166 with Edit574, Edit576 and
    // Edit578 at y = 48 + 3 * 26 = 126. The numbers come from the arrays because the last two rows
    // break the pattern of three in a row.
    for (int i = 0; i < 5; ++i) {
        const int y = 48 + i * 26;
        ui::label(Panel72, nullptr, QString::fromLatin1(rows[i]), 10, y + 3);
        // The temporary holding the name lives until the end of this statement. Keeping the
        // pointer from constData in a variable for later use would leave it dangling.
        list(Panel72, QStringLiteral("ComboBox%1").arg(163 + i).toLatin1().constData(), QString(), cols[0], y, 134);
        ui::edit(Panel72, QStringLiteral("Edit%1").arg(start[i]).toLatin1().constData(), cols[1], y, 74);
        ui::edit(Panel72, QStringLiteral("Edit%1").arg(end[i]).toLatin1().constData(), cols[2], y, 74);
        ui::edit(Panel72, QStringLiteral("Edit%1").arg(km[i]).toLatin1().constData(), cols[3], y, 60);
    }
    // Hides the panel and keeps its readings, which stay part of the arrangement being edited.
    Button383 = ui::button(Panel72, "Button383", QStringLiteral("Close"), 395, 186);

    // Has the same place and size as the transfers panel, so the two cover each other when both
    // are shown. The opening hides both.
    Panel34 = ui::hiddenPanel(this, "Panel34", 150, 60, 480, 220);
    ui::title(Panel34, nullptr, QStringLiteral("Create Special Coffin"), 10, 8);

    Panel20 = ui::hiddenPanel(this, "Panel20", 150, 60, 480, 220);
    ui::title(Panel20, nullptr, QStringLiteral("Cancel Auth"), 10, 8);
    // Cleared at each opening along with Memo20, so a reason typed for one arrangement is not
    // shown for another.
    Memo16 = ui::make<QPlainTextEdit>(Panel20, "Memo16");
    Memo16->setGeometry(10, 34, 460, 120);
    Label2065 = ui::label(Panel20, "Label2065", QString(), 10, 162);

    Panel59 = ui::hiddenPanel(this, "Panel59", 150, 60, 480, 220);
    ui::title(Panel59, nullptr, QStringLiteral("Management Comments"), 10, 8);
    Memo20 = ui::make<QPlainTextEdit>(Panel59, "Memo20");
    Memo20->setGeometry(10, 34, 460, 170);

    // The workshop's booking numbers, each with its comments.
    Panel140 = ui::hiddenPanel(this, "Panel140", 40, 34, 708, 456);
    ui::title(Panel140, nullptr, QStringLiteral("Workshop Arrangements"), 10, 8);
    // The numbers are written out because they do not run on: the edits jump from 553 to 563 and
    // from 564 to 581, and the memos from 15 to 17. Computing them from the index would name the
    // wrong controls.
    struct Booking { const char* caption; int edit; int memo; };
    const Booking bookings[] = {{"Vehicle Booking Nr", 549, 9},      {"Lowering Booking Nr", 550, 10},       {"Tent Booking Nr", 551, 11},
                                {"Gazebo Booking Nr", 552, 12},      {"High Stands Booking Nr", 553, 13},    {"Coffin Stand Booking Nr", 563, 14},
                                {"Church Trolley Booking Nr ", 564, 15}, {"Chairs Booking Nr :", 581, 17}, {"Chair Covers Booking Nr :", 582, 18}};
    for (int i = 0; i < 9; ++i) {
        const int col = i % 2, row = i / 2;
        const int x = 10 + col * 350, y = 34 + row * 80;
        ui::label(Panel140, nullptr, QString::fromLatin1(bookings[i].caption), x, y + 3);
        ui::edit(Panel140, QStringLiteral("Edit%1").arg(bookings[i].edit).toLatin1().constData(), x + 170, y, 150);
        auto* memo = ui::make<QPlainTextEdit>(Panel140, QStringLiteral("Memo%1").arg(bookings[i].memo).toLatin1().constData());
        memo->setGeometry(x, y + 24, 320, 50);
    }
    // Nine bookings leave the right column free in the fifth line. The memo above ends at 274 + 24
    // + 50 = 348, so 360 clears it; a tenth booking would need this place.
    field(Panel140, "Edit143", QStringLiteral("Ex Mun Auth"), 430, 360, 100);
    field(Panel140, "Edit639", QStringLiteral("LTA"), 430, 386, 100);
}
