/*
 * Fits the main window to the screen it runs on. apply sorts the screen size into a class; the
 * wide and medium classes go through large, which works through the tables of panels, places,
 * columns, captions, heights and fonts, while a screen 600 high gets only smaller member fields.
 * Controls are looked up by name, and one that is absent is skipped. The steps in large run in a
 * fixed order, so a later one overrides what an earlier one set on the same control. centre is
 * separate and moves the window itself, so it replaces the position large chose if it runs
 * afterwards.
 */
#include "app/Layout.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>

#include "app/MainWindow.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ticker.h"

namespace layout {

namespace {

// Because this value means "unchanged", a table entry cannot ask for a real coordinate of -1. In
// the column table the same number has another meaning: it hides the column.
constexpr int K = -1;   // keep the design value

// Fields left out stay at K, so {700, 400} moves a control without resizing it, {K, K, 500, 450}
// resizes it in place, and {} leaves it alone in that layout.
struct R { int x = K, y = K, w = K, h = K; };

// A control's place in the wide and the medium layout.
struct Place {
    const char* name;
    R wide;
    R medium;
};
Place both(const char* name, R r) { return {name, r, r}; }
Place each(const char* name, R wide, R medium) { return {name, wide, medium}; }

// The full-size panels; `atTwo` marks those the medium layout puts at 2, 2 instead of 10, 10.
struct FullPanel { const char* name; bool atTwo; };
// The flag matters in the medium layout only; the wide one puts every panel listed here at 2, 2.
// Position and size come from large, so a new panel needs just its name and flag.
const FullPanel fullPanels[] = {
    {"accidentrep", true}, {"Banking", true}, {"carwash", true}, {"cofcat", true}, {"coffininsp", true},
    {"contact", true}, {"cvreg", true}, {"driverinf", true}, {"Keys", true}, {"Panel123", true},
    {"paywrong", true}, {"postbook", true}, {"stocktake", true}, {"stocktrans", true}, {"Training", true},
    {"traman", true}, {"vehcheckkm", true},
    {"assetman", false}, {"bankfees", false}, {"bodyman", false}, {"branchinsp", false}, {"BranchNew", false},
    {"CardPrint", false}, {"ChangePass", false}, {"ClaimNot", false}, {"claimnotif", false},
    {"complainnew", false}, {"complaint", false}, {"contracts", false}, {"Gazebo", false}, {"Generate", false},
    {"ghelp", false}, {"HeadChange", false}, {"Instruct", false}, {"Lower", false}, {"lowerinsp", false},
    {"maillist", false}, {"Members", false}, {"morttemp", false}, {"opPanel", false}, {"OrderPan", false},
    {"Panel94", false}, {"PanSett", false}, {"PdfPan", false}, {"printrepcard", false}, {"recfune", false},
    {"Report", false}, {"ReqPol", false}, {"SalesPan", false}, {"Security", false}, {"smsexport", false},
    {"StockMain", false}, {"Sysadmin", false}, {"taskman", false}, {"Telesales", false}, {"TombPan", false},
    {"tripauth", false}, {"vehbook", false}, {"Vehicle", false}, {"vehinsp", false}, {"ViewArrange", false},
    {"ViewImage", false}, {"Welcome", false},
};

// Dialogs that change, sub-panels, and the controls placed by hand for the
// 984 x 650 working area. Applied in order.
std::vector<Place> places() {
    // Coordinates are relative to each control's parent, as in any Qt geometry. The list is
    // applied after the full panels, so an entry here would override the rectangle a panel got
    // there, and a name entered twice would end with its last entry.
    return {
        both("Verpan", {K, K, 500, 450}),
        both("Alert", {K, K, 400, 350}),
        both("Addpoly", {K, K, 400, 400}),
        both("Panel92", {700, 400}),
        // shared panels and the welcome panel
        both("AcroPDF1", {4, 4, 964, 600}),
        both("ClosePdf", {910, 620}),
        both("ScrollBox1", {4, 40, 900, 540}),
        both("CloseImage", {840, 620}),
        both("PrintImage", {910, 620}),
        both("DelImage", {920}),
        both("BitBtn11", {894, 590}),
        both("Label1900", {27}),
        // member records
        both("Pages", {5, 320, 974, 325}),
        both("LookHist", {5, 40, 974, 260}),
        both("AccessDenied", {2, 2, 984, 610}),
        each("ClaimDet", {0, 40, 1340, 610}, {0, 40, 984, 610}),
        both("Button9", {915}),
        both("MemPrint", {850}),
        both("Button529", {785}),
        both("PanNewMem", {5, 42, 974, 610}),
        both("Label426", {130, 8}),
        // other subsystems
        each("Panel132", {K, K, 1336, 621}, {K, K, 980, 617}),
        both("PageControl1", {8, 32, 968, 584}),
        both("CloseRep", {910, 625}),
        both("AccNewMem", {4, 2, 976, 606}),
        both("UserGrid", {K, K, 501, 240}),
        both("PageControl2", {K, 320, 770, 320}),
        both("ExitUser", {920, 610}),
        both("UserRel", {717, 471}),
        both("BG1", {K, K, 880, 400}),
        both("StoneDet", {2, 32, 980, 616}),
        both("CloseStone", {900, 600}),
        both("Panel68", {2, 32, 980, 616}),
        both("Panel73", {10, 10, 964, 630}),
        both("StringGrid3", {K, K, 840, 420}),
        both("FunArr", {2, 32, 980, 616}),
        both("FunArrP2", {2, 32, 980, 616}),
        both("FunArrP3", {2, 32, 980, 616}),
        both("CloseArr", {900, 600}),
        both("NewVeh", {2, 40, 980, 608}),
        both("VehClose", {900, 610}),
        both("NewLower", {669, 471}),
        both("StockGrid", {K, K, 620, 350}),
        // where the two layouts differ
        each("sg55", {K, K, 670, 470}, {K, K, 570, 400}),
        each("Panel78", {K, K, 700, 550}, {K, K, 600, 500}),
        each("Button166", {630, 520}, {530, 470}),
        each("CheckBox318", {920}, {620}),
        each("CheckBox319", {920}, {620}),
        each("CheckBox320", {920}, {620}),
        each("CheckBox321", {920}, {620}),
        each("CheckBox332", {920}, {620}),
        each("CheckBox548", {920}, {620}),
        each("CheckBox549", {920}, {620}),
        each("ComboBox292", {920}, {620}),
        each("Label1511", {910}, {610}),
        each("Label1512", {910}, {610}),
        each("mc11", {1094, K, 240}, {754, K, 220}),
        each("Panel77", {K, K, 590, 530}, {K, K, 560, 457}),
        each("Panel80", {K, K, 478}, {K, K, 385}),
        each("RichEdit19", {K, K, 450}, {K, K, 360}),
        each("RichEdit24", {K, K, 450}, {K, K, 360}),
        each("Panel116", {230, 40}, {205, 5}),
        each("Button618", {K, 538}, {K, 528}),
        each("Button164", {}, {450, 420}),
        each("Button165", {}, {360, 420}),
        each("Button307", {}, {480}),
        each("Button170", {}, {305}),
        each("Button171", {}, {250}),
        each("Panel173", {100, 100}, {}),
        each("Panel14", {642, 372}, {582, 332}),
        each("Panel15", {642, 372}, {582, 332}),
        each("Panel74", {642, 244}, {592, 184}),
        each("Button625", {1000, 600}, {800, 550}),
        each("Button596", {K, 560}, {K, 600}),
        each("Panel60", {323}, {183}),
        each("sg101", {K, K, 1250}, {K, K, 950}),
        each("CheckBox446", {K, 152}, {}),
        each("dt3", {K, 152}, {}),
        each("dt4", {K, 173}, {}),
        each("CheckBox488", {K, 115}, {K, 116}),
        each("CheckBox437", {}, {8}),
    };
}

// Grid column widths (-1 hides the column).
struct Column { const char* grid; int col; int wide; int medium; };
// Widths are in pixels, wide layout first. Column 3 of sg55 gets 160 or 110, while its column 6 is
// hidden in both. Column numbers count from 0, so inserting a column in a grid means renumbering
// its entries.
const Column columns[] = {
    {"stg6", 0, 120, 120}, {"stg6", 2, 100, 100},
    {"NewMemGrid", 1, 120, 120},
    {"CardGrid", 0, 90, 90}, {"CardGrid", 1, 120, 120}, {"CardGrid", 2, 90, 90},
    {"LowerGrid", 3, 120, 120}, {"LowerGrid", 4, 120, 120},
    {"HistGrid", 2, 75, 75}, {"HistGrid", 3, 105, 105}, {"HistGrid", 4, 75, 75},
    {"ClaimGrid", 1, 90, 90},
    {"Depen", 0, 140, 140}, {"Depen", 1, 140, 140}, {"Depen", 2, 90, 90}, {"Depen", 5, 60, 60},
    {"Depen", 7, 110, 110}, {"Depen", 8, 90, 90},
    {"st4", 2, 120, 120}, {"st4", 3, 120, 120},
    {"SG11", 0, 120, 120},
    {"sg29", 0, 90, 90}, {"sg29", 1, 110, 110}, {"sg29", 3, 110, 110}, {"sg29", 4, 90, 90},
    {"sg29", 6, 110, 110}, {"sg29", 7, 90, 90},
    {"ImageGrid", 1, 160, 160},
    {"NoteList", 1, 140, 140}, {"NoteList", 2, 250, 250},
    {"Recs", 0, 80, 80}, {"Recs", 1, 90, 90}, {"Recs", 5, 120, 120}, {"Recs", 6, 90, 90},
    {"Mongrid", 0, 120, 120},
    {"UserGrid", 0, 120, 120}, {"UserGrid", 2, 100, 100}, {"UserGrid", 3, 100, 100},
    {"StringGrid3", 1, 120, 120}, {"StringGrid3", 2, 120, 120}, {"StringGrid3", 4, 100, 100},
    {"StringGrid3", 5, 100, 100}, {"StringGrid3", 6, 100, 100}, {"StringGrid3", 7, 100, 100},
    {"sg55", 3, 160, 110}, {"sg55", 4, 160, 110}, {"sg55", 6, -1, -1},
};

// Hidden on every screen.
const Column hiddenAlways[] = {{"ImageGrid", 4, -1, -1}, {"Depen", 9, -1, -1}, {"ClaimGrid", 6, -1, -1},
                               {"ImageGrid", 0, -1, -1}};

struct Caption { const char* control; const char* text; };
const Caption captions[] = {
    {"CheckBox40", "Cancelled Rec By Date"},
    {"NewMem", "New Members"},
    {"StatChange", "Status Changes"},
    {"ActivePol", "Active Policies"},
    {"MonthIns", "Insurer Contr Active Pol"},
    {"CancelPrintFun", "Close"},
    {"CardPay", "Receipt"},
    {"Label426", " /  Active    :"},
    {"Button20", "History"},
};

// Single-line fields with a size limit.
const char* const maxHeight21[] = {
    "AccHold", "AllPremie", "AppDate", "BankDay", "BClaimNr", "CauseDeath", "CauseDeath2", "ClAccNr", "ClAccTipe",
    "ClaimAmm", "ClaimId", "ClaimNr", "ClaimRel", "Claimrelate", "Claimstats", "Clbank", "ClBrNr", "DateJoin",
    "DecID", "DecIni", "DecSur", "DOD", "EffDate", "EmpPayer", "EmpPayerId", "EmpSal", "FeesAmount", "FeesDescr",
    "FunAmount", "Groc", "ImportFile", "Payment", "PolDur", "Polrel", "Polstart", "RecDate", "RecDesc", "RecNr",
    "RecPaidTo", "TotPrem", "TypeDate", "BenefId", "RecPrem", "NewDId", "NewDIni", "NewDSur",
};
const char* const maxHeight19[] = {"BenId", "BenName", "BenRel", "Cell", "Cover", "MAdd1", "Madd2", "MCode",
                                   "NrDepen", "PAdd1", "PAdd2", "PAdd3", "PCode", "TelH", "TelW"};
// Made this high, without a lasting limit.
struct Height { const char* name; int h; };
const Height heightOnly[] = {{"AccTipe", 21}, {"GroupSc", 21}, {"madd3", 19}, {"StartDate", 21}};
const char* const minHeight21[] = {"PrintTo", "printFrom"};
const char* const readOnly[] = {"NrDepen", "NrADepen"};
const char* const broughtToFront[] = {"Probar1", "Label394", "Label395", "Label396", "Label397", "Label398", "FeesCan"};

// Panels whose data fields get the 9-point font (buttons keep theirs).
const char* const largerFont[] = {"Members", "BranchNew", "Report", "bodyman", "taskman", "ClaimNot",
                                  "recfune", "complainnew", "smsexport", "Addpoly", "Security", "CardPrint",
                                  "SalesPan", "ghelp", "morttemp", "Alert", "postlook", "complaint",
                                  "Panel92", "StockMain", "tagprint"};

// The member details fields made 16 high on a screen 600 pixels high.
const char* const high600[] = {"Comp", "PolType", "TypeDate", "CanCode", "Marry", "Langu", "Status",
                               "StatusDay", "Gender", "Recruit", "MTitle", "MemAge", "Id"};

// Searches the whole tree below the window and returns null when nothing has that name, so callers
// must test the result.
QWidget* find(MainWindow& w, const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); }

// Each field is decided on its own. A control at 300, 12 sized 80 x 25 that is given {915} ends at
// 915, 12 and is still 80 x 25.
void place(QWidget* wd, const R& r) {
    const QRect g = wd->geometry();
    wd->setGeometry(r.x == K ? g.x() : r.x, r.y == K ? g.y() : r.y, r.w == K ? g.width() : r.w,
                    r.h == K ? g.height() : r.h);
}

// Only a QTableWidget is accepted; a missing grid is passed over. Hiding is one-way: a positive
// width sets the width but does not show a column that was hidden before.
void setColumn(MainWindow& w, const Column& c, bool wide) {
    auto* grid = w.findChild<QTableWidget*>(QString::fromLatin1(c.grid));
    if (!grid) return;
    const int width = wide ? c.wide : c.medium;
    if (width < 0) grid->setColumnHidden(c.col, true);
    else grid->setColumnWidth(c.col, width);
}

// The base classes cover whole families: QAbstractSpinBox takes in the date and time editors, and
// QAbstractItemView the tables, lists and trees. A match also tells raiseFont not to look inside
// the widget.
bool isDataField(QWidget* wd) {
    return qobject_cast<QLabel*>(wd) || qobject_cast<QLineEdit*>(wd) || qobject_cast<QComboBox*>(wd) ||
           qobject_cast<QAbstractSpinBox*>(wd) || qobject_cast<QAbstractItemView*>(wd) ||
           qobject_cast<QPlainTextEdit*>(wd) || qobject_cast<QTextEdit*>(wd) || qobject_cast<QCalendarWidget*>(wd);
}

// Data fields, check boxes and radio buttons get the font; plain buttons keep
// theirs, so containers are walked, not given the font themselves.
void raiseFont(QWidget* parent) {
    // Fields, check boxes and radio buttons get the font and are not entered; plain buttons are
    // passed over entirely; anything else counts as a container and is walked in turn. Children
    // that are not widgets, such as layouts, are skipped. The size is set to 9 points whatever it
    // was before, so a panel reached twice, once by itself and once through an outer panel, ends
    // the same.
    for (QObject* o : parent->children()) {
        auto* wd = qobject_cast<QWidget*>(o);
        if (!wd) continue;
        auto* button = qobject_cast<QAbstractButton*>(wd);
        if (isDataField(wd) || qobject_cast<QCheckBox*>(wd) || qobject_cast<QRadioButton*>(wd)) {
            QFont f = wd->font();
            f.setPointSize(9);
            wd->setFont(f);
        } else if (!button) {
            raiseFont(wd);
        }
    }
}

// Labels and buttons, including check boxes and radio buttons, take the text; any other kind of
// widget is left unchanged.
void setText(QWidget* wd, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(wd)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(wd)) b->setText(text);
}

// Serves both large screen classes: wide picks the first value of each pair, otherwise the medium
// one is used.
void large(MainWindow& w, bool wide) {
    // The window and its client area.
    w.client->setFixedSize(wide ? QSize(1344, 690) : QSize(1004, 690));
    // Has to follow the fixed client size, since the window takes its own size from its contents.
    w.adjustSize();
    w.move(wide ? QPoint(2, 2) : QPoint(5, 5));

    for (const FullPanel& p : fullPanels)
        if (QWidget* wd = find(w, p.name)) {
            // The right edge falls at 1342 in a client 1344 wide. In the medium client of 1004 it
            // falls at 986 or 994, depending on atTwo.
            if (wide) wd->setGeometry(2, 2, 1340, 654);
            else if (p.atTwo) wd->setGeometry(2, 2, 984, 650);
            else wd->setGeometry(10, 10, 984, 650);
        }
    for (const Place& p : places())
        if (QWidget* wd = find(w, p.name)) place(wd, wide ? p.wide : p.medium);

    if (w.ALScrollingText1) {
        // The text starts at 650 or 654, while the full panels reach down to 656 in the wide
        // layout and to 652 or 660 in the medium one. Raising it keeps it on top of any of them
        // that share its parent.
        w.ALScrollingText1->move(56, wide ? 650 : 654);
        w.ALScrollingText1->raise();
    }
    for (const Column& c : columns) setColumn(w, c, wide);
    for (const Caption& c : captions)
        if (QWidget* wd = find(w, c.control)) setText(wd, QString::fromLatin1(c.text));
    if (QWidget* l = find(w, "Label426")) {
        // Changing a copy of the current font keeps its family and size; a newly built QFont would
        // fall back to the application's defaults.
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    // The panels themselves keep their font, because a font set on a container would pass down to
    // its buttons as well.
    for (const char* name : largerFont)
        if (QWidget* wd = find(w, name)) raiseFont(wd);
    if (QWidget* l = find(w, "Label1900")) {
        QFont f = l->font();
        f.setPointSize(9);
        l->setFont(f);
    }

    // This is a ceiling: a taller field shrinks to 21 now, a lower one stays as it is, and later
    // resizing cannot go above 21.
    for (const char* name : maxHeight21)
        if (QWidget* wd = find(w, name)) wd->setMaximumHeight(21);
    for (const char* name : maxHeight19)
        if (QWidget* wd = find(w, name)) wd->setMaximumHeight(19);
    // resize sets the height once and keeps the width, so these fields can still grow later,
    // unlike those in the two lists above.
    for (const Height& h : heightOnly)
        if (QWidget* wd = find(w, h.name)) wd->resize(wd->width(), h.h);
    if (QWidget* sd = find(w, "StartDate")) {
        // The width is capped at 110, but the field may be narrower. Only the font family changes
        // below; size and weight stay.
        sd->setMaximumWidth(110);
        QFont f = sd->font();
        f.setFamily(QStringLiteral("Lucida Sans Typewriter"));
        sd->setFont(f);
    }
    for (const char* name : minHeight21)
        if (QWidget* wd = find(w, name)) wd->setMinimumHeight(21);
    // Applies to line edits only. The user can no longer type into them, but the program can still
    // set their text.
    for (const char* name : readOnly)
        if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name))) e->setReadOnly(true);
    if (auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PageControl2")))
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 140px; }"));
    // Each raise goes above the siblings raised before it, so the order of the list is the
    // stacking order and FeesCan ends on top where they share a parent.
    for (const char* name : broughtToFront)
        if (QWidget* wd = find(w, name)) wd->raise();
}

void screen600(MainWindow& w) {
    // The fields are searched for inside LookHist, not in the whole window, so controls elsewhere
    // with names like Id or Status keep their height.
    QWidget* details = find(w, "LookHist");
    if (!details) return;
    for (const char* name : high600)
        if (auto* wd = details->findChild<QWidget*>(QString::fromLatin1(name))) wd->resize(wd->width(), 16);
}

}  // namespace

ScreenClass classify(QSize s) {
    // 1366 x 768 is Wide, 1024 x 768 is Medium and 800 x 600 is High600. Widths from 1200 to 1359
    // belong to neither large class, so 1280 x 1024 gives None and keeps the design layout. Both
    // large classes need a height of 768, so the test for exactly 600 cannot clash with them.
    if (s.width() >= 1360 && s.height() >= 768) return ScreenClass::Wide;
    if (s.width() >= 1024 && s.width() < 1200 && s.height() >= 768) return ScreenClass::Medium;
    if (s.height() == 600) return ScreenClass::High600;
    return ScreenClass::None;
}

void apply(MainWindow& w) {
    const ScreenClass c = classify(sysinfo::screenSize());
    if (c == ScreenClass::Wide || c == ScreenClass::Medium) large(w, c == ScreenClass::Wide);
    // Runs for every class, None included. The flag passed makes no difference, as these entries
    // hold -1 for both layouts.
    for (const Column& col : hiddenAlways) setColumn(w, col, true);
    if (c == ScreenClass::High600) screen600(w);
}

void centre(MainWindow& w) {
    const QSize screen = sysinfo::screenSize();
    // Settles the window's size before it is measured; centring on an outdated size would leave it
    // off centre.
    w.adjustSize();
    const QSize size = w.frameGeometry().size();
    // The frame is measured too, so the title bar counts. A frame 1020 wide on a 1024 screen
    // starts at 2; on an 800 screen the sum gives -110, and the limit of 0 keeps the top left
    // corner on the screen.
    w.move(std::max(0, (screen.width() - size.width()) / 2), std::max(0, (screen.height() - size.height()) / 2));
}

}  // namespace layout
