// The vehicle register: the list, the record dialog with its header, the
// loading of a vehicle with its history grids, Save and Remove, the service
// list, and the administrative tabs (branch, odometer, licence, finance with
// the logbook and COR, insurance, info).
#include "fleet/VehiclePanel.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Rules.h"
#include "members/Api.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

using namespace fleet::parts;
namespace frules = fleet::rules;

namespace {

// Used twice: putVehicle enables NewSold, and Save for a sold vehicle, by this right, and
// NewVehSaveClick asks for it again before writing, because an enabled control alone is no check.
constexpr allow::Right kSellRight{105, "Sell Vehicles"};
// Offered in NewVehBr, whose text can also be typed. The record takes the combo's current text, so
// a branch outside this list is accepted there too.
const QStringList kBranches = {QStringLiteral("Quendor"), QStringLiteral("Borelo"), QStringLiteral("Finance"), QStringLiteral("Head Office"),
                               QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"), QStringLiteral("Workshop")};

// Builds a list with one column per heading. The widths list may be shorter than the headings:
// sg24 has four headings and three widths, and its fourth column is the hidden one. A hidden index
// of -1 hides nothing.
std::unique_ptr<ui::StringGrid> grid(QWidget* p, const char* name, const QStringList& heads, const QVector<int>& widths, int x, int y, int w, int h,
                                     int hidden = -1) {
    // Two rows to begin with: row 0 carries the headings and row 1 is empty. The loops over these
    // grids therefore start at row 1.
    auto g = std::make_unique<ui::StringGrid>(p, name, int(heads.size()), 2);
    g->setGeometry(x, y, w, h);
    g->setHeadings(heads);
    for (int c = 0; c < widths.size(); ++c) g->setColWidth(c, widths[c]);
    if (hidden >= 0) g->hideColumn(hidden);
    g->widget()->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

// Where each history grid puts its date, key and cells.
struct GridPlace {
    // Column that takes the day of the history row.
    int dateCol;        // -1: none
    // Adds hours and minutes to the day, so two entries of one day can be told apart. In placeOf
    // only the test drives ask for it.
    bool withTime;
    // Column that takes the history row's key as a number in text form.
    int keyCol;         // -1: none
    // Target columns for the row's remaining cells, by position: cell i goes to column
    // cellCols[i].
    QVector<int> cellCols;
};
// Maps a kind of history to the layout of its grid, and must change together with the headings
// given to grid(). For Damage the key goes to the hidden column 0, the date to column 1, and cells
// 0 to 3 to columns 2 to 5. A kind without a case gets no columns, so its rows would come out
// blank.
GridPlace placeOf(fleet::Grid g) {
    using namespace fleet;
    switch (g) {
    case Damage: return {1, false, 0, {2, 3, 4, 5}};
    case Netstar: return {0, false, 3, {1, 2}};
    case Battery: return {0, false, 6, {1, 2, 3, 4, 5, 7}};
    case Tyres: return {0, false, 7, {1, 2, 3, 4, 5, 6}};
    case Service: return {0, false, 4, {1, 2, 3}};
    case BranchGrid: return {0, false, -1, {1, 2, 3}};
    // The date stands fourth in sg32, so the cells go round it: cells 0, 1 and 2 keep their own
    // positions and cell 3 lands in column 4.
    case Consumables: return {3, false, -1, {0, 1, 2, 4}};
    case Parts: return {-1, false, 4, {0, 1, 2, 3, 5}};
    case Warranty: return {0, false, -1, {1, 2, 3, 4, 5}};
    case TestDrive: return {0, true, -1, {1, 2, 3}};
    default: return {-1, false, -1, {}};
    }
}

}  // namespace

// The order matters: buildRecord creates NewVeh and PageControl4, and buildAdminTabs adds its
// pages to that tab control and hangs its panels on NewVeh. Pages appear in the order they are
// added, so moving a call also moves its tabs.
VehiclePan::VehiclePan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Vehicle", 4, 8, 787, 495);
    hide();
    buildList();
    buildRecord();
    buildAdminTabs();
    buildCareTabs();
    buildFleetTest();
    buildStores();
    buildImages();
    buildEditors();
}

// Deletes the files still listed in tempFiles_ when the panel goes. A file that cannot be deleted
// is passed over, as the result of remove is not looked at.
VehiclePan::~VehiclePan() {
    for (const QString& f : tempFiles_) QFile::remove(f);
}

// Builds the list side of the panel. VehGrid and ScGrid share one place, and so do the four narrow
// lists at x 486, so visibility decides which one the user sees; showLists switches the narrow
// ones.
void VehiclePan::buildList() {
    ui::title(this, "VehTitle", QStringLiteral("Vehicles"), 16, 6, 11);
    VehGrid = grid(this, "VehGrid", {QStringLiteral("Reg Nr"), QStringLiteral("Branch"), QStringLiteral("Available"), QStringLiteral("Funeral"),
                                     QStringLiteral("Type"), QStringLiteral("Description")},
                   {75, 80, 68, 60, 70, 95}, 8, 32, 470, 420);
    // A heading and six vehicle rows. The same 7 is handed to fleet::list and is the floor that
    // RemVehNowClick keeps, so the three belong together.
    VehGrid->setRowCount(7);
    VehGrid->onSelectCell([this](int c, int r) { VehGridSelectCell(c, r); });
    ScGrid = grid(this, "ScGrid", {QStringLiteral("Vehicle"), QStringLiteral("Date"), QStringLiteral("Place"), QStringLiteral("Deceased"),
                                    QStringLiteral("ID")},
                  {80, 78, 189, 202, 64}, 8, 32, 470, 420);
    ScGrid->setRowCount(8);
    ScGrid->widget()->hide();
    sg25 = grid(this, "sg25", {QStringLiteral("Veh Reg"), QStringLiteral("Km"), QStringLiteral("To Next")}, {70, 60, 55}, 486, 32, 196, 420);
    sg21 = grid(this, "sg21", {QStringLiteral("Reg Nr"), QStringLiteral("Next Check"), QStringLiteral("Last Result")}, {60, 75, 80}, 486, 32, 196, 420);
    sg22 = grid(this, "sg22", {QStringLiteral("Reg Nr"), QStringLiteral("Next Check"), QStringLiteral("Last Result")}, {60, 75, 80}, 486, 32, 196, 420);
    // The fourth column has no heading and is hidden, so the list shows only registration, part
    // and quantity.
    sg24 = grid(this, "sg24", {QStringLiteral("Reg Nr"), QStringLiteral("Part"), QStringLiteral("Quantity"), QString()}, {55, 75, 60}, 486, 32, 196, 420, 3);
    for (auto* g : {sg25.get(), sg21.get(), sg22.get(), sg24.get()}) g->setVisible(false);
    sg24->onSelectCell([this](int c, int r) { sg24SelectCell(c, r); });

    CreateVeh = ui::button(this, "CreateVeh", QStringLiteral("New"), 692, 32, 88);
    DelVeh = ui::button(this, "DelVeh", QStringLiteral("Remove"), 692, 62, 88);
    Button237 = ui::button(this, "Button237", QStringLiteral("Fleet Test"), 692, 92, 88);
    Button261 = ui::button(this, "Button261", QStringLiteral("Consumable"), 692, 122, 88);
    Button207 = ui::button(this, "Button207", QStringLiteral("Images"), 692, 152, 88);
    VehClose = ui::button(this, "VehClose", QStringLiteral("Close"), 700, 462);
    CheckBox501 = ui::check(this, "CheckBox501", QStringLiteral("Show Sold"), 8, 462, 90);
    CheckBox403 = ui::check(this, "CheckBox403", QStringLiteral("Vehicle Services"), 102, 462, 125);
    CheckBox382 = ui::check(this, "CheckBox382", QStringLiteral("Show battery check"), 232, 462, 145);
    CheckBox383 = ui::check(this, "CheckBox383", QStringLiteral("Show tyre check"), 382, 462, 125);
    CheckBox401 = ui::check(this, "CheckBox401", QStringLiteral("Receive parts"), 512, 462, 110);
    CheckBox401->hide();
    ui::onClick(CreateVeh, [this] { CreateVehClick(); });
    ui::onClick(DelVeh, [this] { DelVehClick(); });
    ui::onClick(VehClose, [this] { VehCloseClick(); });
    ui::onClick(Button237, [this] { Button237Click(); });
    ui::onClick(Button261, [this] { Button261Click(); });
    ui::onClick(Button207, [this] { Button207Click(); });
    // The boxes are wired to clicked, which Qt sends for a user's click but not for setChecked.
    // That lets showLists and Vehicles1Click clear boxes without running these handlers.
    QObject::connect(CheckBox501, &QCheckBox::clicked, this, [this] { CheckBox501Click(); });
    QObject::connect(CheckBox403, &QCheckBox::clicked, this, [this] { CheckBox403Click(); });
    QObject::connect(CheckBox382, &QCheckBox::clicked, this, [this] { CheckBox382Click(); });
    QObject::connect(CheckBox383, &QCheckBox::clicked, this, [this] { CheckBox383Click(); });
    QObject::connect(CheckBox401, &QCheckBox::clicked, this, [this] { CheckBox401Click(); });

    // The removal dialog lies over the list. DelVehClick prepares and shows it; RemVehNowClick
    // does the work and reports in RemMsg, which wraps so that a longer refusal fits.
    RemVehPan = ui::hiddenPanel(this, "RemVehPan", 200, 120, 360, 175);
    ui::title(RemVehPan, "RemVehTitle", QStringLiteral("Remove Vehicle"), 8, 6);
    ui::label(RemVehPan, "RemVehCaption", QStringLiteral("Select vehicle to remove"), 8, 30);
    SelectRem = ui::combo(RemVehPan, "SelectRem", 8, 50, 200, 21, false);
    YesDel = ui::check(RemVehPan, "YesDel", QStringLiteral(" I Am Sure !"), 8, 80, 150);
    RemMsg = ui::label(RemVehPan, "RemMsg", QString(), 8, 102, 340, 34);
    RemMsg->setWordWrap(true);
    ui::setRed(RemMsg);
    RemVehNow = ui::button(RemVehPan, "RemVehNow", QStringLiteral("Remove"), 190, 142);
    CanRem = ui::button(RemVehPan, "CanRem", QStringLiteral("Cancel"), 275, 142);
    ui::onClick(RemVehNow, [this] { RemVehNowClick(); });
    ui::onClick(CanRem, [this] { CanRemClick(); });

    Panel112 = ui::hiddenPanel(this, "Panel112", 250, 150, 300, 130);
    ui::title(Panel112, "Panel112Title", QStringLiteral("Receive Parts"), 8, 6);
    Label1795 = ui::label(Panel112, "Label1795", QString(), 8, 30);
    ui::label(Panel112, "Panel112Question", QStringLiteral("Has this part been received ?"), 8, 52);
    Label1796 = ui::label(Panel112, "Label1796", QString(), 8, 70, 10, 10);
    Label1796->hide();
    Button269 = ui::button(Panel112, "Button269", QStringLiteral("Yes"), 8, 95);
    Button270 = ui::button(Panel112, "Button270", QStringLiteral("No"), 100, 95);
    ui::onClick(Button269, [this] { Button269Click(); });
    ui::onClick(Button270, [this] { Button270Click(); });
}

// Builds the record dialog: the header fields on top and PageControl4 with the tabs below. The
// same dialog serves a new vehicle, with the tabs hidden, and an existing one; NewVehicle tells
// the two apart.
void VehiclePan::buildRecord() {
    NewVeh = ui::hiddenPanel(this, "NewVeh", 2, 2, 783, 491);
    QWidget* p = NewVeh;
    NewVehTitle = ui::title(p, "NewVehTitle", QStringLiteral("Edit Vehicle"), 8, 4);
    NewReg = field(p, "NewReg", QStringLiteral("Registration Nr :"), 115, 28, 95);
    NewReg->setMaxLength(30);
    NewVehBr = comboField(p, "NewVehBr", QStringLiteral("Branch"), 265, 28, 115, kBranches);
    NewVehBr->lineEdit()->setMaxLength(60);
    NewVehType = comboField(p, "NewVehType", QStringLiteral("Type"), 420, 28, 90,
                            {QStringLiteral("2 X 4"), QStringLiteral("4 X 4"), QStringLiteral("Executive")});
    NewVehType->lineEdit()->setMaxLength(30);
    NewDesc = field(p, "NewDesc", QStringLiteral("Description"), 590, 28, 185);
    NewMake = field(p, "NewMake", QStringLiteral("Vehicle Make"), 115, 56, 95);
    NewModel = field(p, "NewModel", QStringLiteral("Vehicle Model"), 310, 56, 95);
    NewRadio = field(p, "NewRadio", QStringLiteral("2 Way Radio"), 495, 56, 85);
    NewPolish = dateField(p, "NewPolish", QStringLiteral("Last Polish"), 670, 56, 105);
    NewLicExp = dateField(p, "NewLicExp", QStringLiteral("Lic Exp :"), 115, 84, 100);
    // The expiry date is only shown here. It is changed through the renewal panel, which Button75
    // opens, and Button241Click writes the new date back into this field.
    NewLicExp->setEnabled(false);
    Button75 = ui::button(p, "Button75", QStringLiteral("Update"), 220, 82, 60);
    Edit463 = field(p, "Edit463", QStringLiteral("Odometer"), 355, 84, 80);
    Button236 = ui::button(p, "Button236", QStringLiteral("Update"), 440, 82, 60);
    NewVehAvail = ui::check(p, "NewVehAvail", QStringLiteral("Available"), 10, 112, 80);
    NewVehFun = ui::check(p, "NewVehFun", QStringLiteral("Funeral"), 95, 112, 75);
    NewChBat = ui::check(p, "NewChBat", QStringLiteral("Battery Check"), 175, 112, 110);
    NewChTyr = ui::check(p, "NewChTyr", QStringLiteral("Tyre Check"), 290, 112, 95);
    NewChNet = ui::check(p, "NewChNet", QStringLiteral("Netstar Test"), 390, 112, 100);
    NewChSer = ui::check(p, "NewChSer", QStringLiteral("Service"), 495, 112, 75);
    NewSold = ui::check(p, "NewSold", QStringLiteral("This vehicle has been sold !"), 575, 112, 205);
    NewVehMsg = ui::label(p, "NewVehMsg", QString(), 10, 136, 560, 18);
    ui::setRed(NewVehMsg);
    NewVehMsg->hide();
    // Holds the tranid of the loaded vehicle, unseen by the user; key() reads it back for the
    // writes. It is empty while a new vehicle is entered.
    Label1711 = ui::label(p, "Label1711", QString(), 600, 4, 10, 10);
    Label1711->hide();
    NewVehSave = ui::button(p, "NewVehSave", QStringLiteral("Save"), 620, 134);
    NewVehCancel = ui::button(p, "NewVehCancel", QStringLiteral("Close"), 700, 134);
    ui::onClick(NewVehSave, [this] { NewVehSaveClick(); });
    ui::onClick(NewVehCancel, [this] { NewVehCancelClick(); });
    ui::onClick(Button75, [this] { Button75Click(); });
    ui::onClick(Button236, [this] { Button236Click(); });
    // Picking from the list and typing send different signals, so both are needed to catch every
    // change by the user. Neither is sent when code sets the text, so NewVehBrChange can put the
    // old branch back without calling itself.
    QObject::connect(NewVehBr, &QComboBox::activated, this, [this](int) { NewVehBrChange(); });
    QObject::connect(NewVehBr->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { NewVehBrChange(); });

    PageControl4 = ui::make<QTabWidget>(p, "PageControl4");
    PageControl4->setGeometry(4, 164, 775, 323);
    QWidget* damage = ui::page(PageControl4, "TabSheet13", QStringLiteral("Damage"));
    // Column 0 has width 0 and is hidden: it carries the key of each damage entry, as placeOf lays
    // down.
    sgd6 = grid(damage, "sgd6", {QString(), QStringLiteral("Date"), QStringLiteral("Km Read"), QStringLiteral("Repaired"), QStringLiteral("Amount"),
                                 QStringLiteral("Detail")},
                {0, 85, 70, 150, 80, 330}, 4, 4, 755, 280, 0);
    TabSheet14 = ui::page(PageControl4, "TabSheet14", QStringLiteral("Netstar"));
    TabSheet15 = ui::page(PageControl4, "TabSheet15", QStringLiteral("Battery"));
    TabSheet16 = ui::page(PageControl4, "TabSheet16", QStringLiteral("Tyres"));
    TabSheet17 = ui::page(PageControl4, "TabSheet17", QStringLiteral("Service"));
    // TabSheet25 is created later, in buildAdminTabs. The member is read when the signal arrives,
    // not when it is connected, so the comparison sees the finished page.
    QObject::connect(PageControl4, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl4->currentWidget() == TabSheet25) TabSheet25Enter();
    });
}

// Adds the administrative pages behind the ones from buildRecord, then the renewal, logbook and
// COR panels. Those three are children of NewVeh, so they lie over the tabs and vanish with the
// dialog.
void VehiclePan::buildAdminTabs() {
    QWidget* branch = ui::page(PageControl4, "TabSheet18", QStringLiteral("Branch"));
    ComboBox121 = comboField(branch, "ComboBox121", QStringLiteral("Transfer"), 80, 8, 150, {});
    dt69 = dateField(branch, "dt69", QStringLiteral("Date"), 80, 36);
    Edit454 = field(branch, "Edit454", QStringLiteral("Km"), 80, 64, 80);
    Button233 = ui::button(branch, "Button233", QStringLiteral("Update"), 8, 96);
    // The column order is relied on in two other places: placeOf for the stored transfers and the
    // row that Button233Click adds after a move.
    sg43 = grid(branch, "sg43", {QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Km"), QStringLiteral("To Branch")}, {85, 110, 70, 120},
                260, 8, 400, 275);
    ui::onClick(Button233, [this] { Button233Click(); });

    QWidget* fin = ui::page(PageControl4, "TabSheet19", QStringLiteral("Finance"));
    FinHouse = field(fin, "FinHouse", QStringLiteral("Finance House"), 120, 8, 170);
    FinAcc = field(fin, "FinAcc", QStringLiteral("Account Number"), 120, 36, 170);
    FinBank = field(fin, "FinBank", QStringLiteral("Bank"), 120, 64, 170);
    FinFinal = dateField(fin, "FinFinal", QStringLiteral("Final Payment"), 120, 92);
    FinOwner = field(fin, "FinOwner", QStringLiteral("Ownership"), 120, 120, 170);
    FinWarKm = field(fin, "FinWarKm", QStringLiteral("Warrantee KM"), 120, 148, 100);
    FinLogReq = dateField(fin, "FinLogReq", QStringLiteral("Logbook Requested"), 450, 8);
    FinLogRec = dateField(fin, "FinLogRec", QStringLiteral("Logbook Received"), 450, 36);
    ui::label(fin, "FinNotesCaption", QStringLiteral("Notes"), 330, 66);
    FinNotes = memo(fin, "FinNotes", 330, 84, 300, 90);
    CheckBox510 = ui::check(fin, "CheckBox510", QStringLiteral("Logbook Scanned"), 330, 182, 430);
    // Button513 and Button254 only open their panels, Panel67 and Panel108. Button234 is the one
    // that saves this page.
    Button513 = ui::button(fin, "Button513", QStringLiteral("COR"), 8, 200);
    Button254 = ui::button(fin, "Button254", QStringLiteral("Logbook"), 90, 200);
    Button234 = ui::button(fin, "Button234", QStringLiteral("Update"), 172, 200);
    ui::onClick(Button513, [this] { Button513Click(); });
    ui::onClick(Button254, [this] { Button254Click(); });
    ui::onClick(Button234, [this] { Button234Click(); });
    // Only the user's own tick records who scanned it.
    QObject::connect(CheckBox510, &QCheckBox::clicked, this, [this] { CheckBox510Click(); });

    QWidget* ins = ui::page(PageControl4, "TabSheet20", QStringLiteral("Insurance"));
    InsInsured = field(ins, "InsInsured", QStringLiteral("Insured"), 110, 8, 200);
    InsPolicy = field(ins, "InsPolicy", QStringLiteral("Policy Nr"), 110, 36, 200);
    InsPremium = field(ins, "InsPremium", QStringLiteral("Premium"), 110, 64, 120);
    InsAmount = field(ins, "InsAmount", QStringLiteral("Amount Insured"), 110, 92, 120);
    Button235 = ui::button(ins, "Button235", QStringLiteral("Update"), 8, 124);
    ui::onClick(Button235, [this] { Button235Click(); });

    QWidget* cons = ui::page(PageControl4, "TabSheet21", QStringLiteral("Consumables"));
    sg32 = grid(cons, "sg32", {QStringLiteral("Stock"), QStringLiteral("Amount"), QStringLiteral("User"), QStringLiteral("Date"), QStringLiteral("Km")},
                {220, 60, 120, 90, 70}, 4, 4, 600, 280);
    TabSheet22 = ui::page(PageControl4, "TabSheet22", QStringLiteral("Parts"));
    TabSheet23 = ui::page(PageControl4, "TabSheet23", QStringLiteral("Warrantee"));

    TabSheet25 = ui::page(PageControl4, "TabSheet25", QStringLiteral("Info"));
    QWidget* info = TabSheet25;
    InfoTyre = field(info, "InfoTyre", QStringLiteral("Tyre Size"), 150, 8, 120);
    InfoWeight = field(info, "InfoWeight", QStringLiteral("Weight"), 150, 36, 120);
    InfoLoad = field(info, "InfoLoad", QStringLiteral("Load Capacity"), 150, 64, 120);
    InfoWarDate = dateField(info, "InfoWarDate", QStringLiteral("Warrantee Expire Date"), 150, 92);
    InfoWarKm = field(info, "InfoWarKm", QStringLiteral("Warantee Expire Km"), 150, 120, 120);
    InfoAsset = field(info, "InfoAsset", QStringLiteral("Asset Nr"), 150, 148, 120);
    InfoYear = field(info, "InfoYear", QStringLiteral("Vehicle Year"), 150, 176, 120);
    ui::label(info, "InfoKm1Caption", QStringLiteral("Km 1 Months Back"), 330, 8);
    ui::label(info, "InfoKm2Caption", QStringLiteral("Km 2 Months Back"), 330, 36);
    ui::label(info, "InfoKm3Caption", QStringLiteral("Km 3 Months Back"), 330, 64);
    // These labels start empty, and an empty InfoKm1 is the sign that the figures have not been
    // worked out yet; see TabSheet25Enter.
    InfoKm1 = ui::label(info, "InfoKm1", QString(), 470, 8, 80);
    InfoKm2 = ui::label(info, "InfoKm2", QString(), 470, 36, 80);
    InfoKm3 = ui::label(info, "InfoKm3", QString(), 470, 64, 80);
    Button336 = ui::button(info, "Button336", QStringLiteral("Update"), 8, 210);
    ui::onClick(Button336, [this] { Button336Click(); });

    QWidget* test = ui::page(PageControl4, "TabSheet26", QStringLiteral("Test drive"));
    sg20 = grid(test, "sg20", {QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Start Km"), QStringLiteral("Branch")}, {140, 120, 80, 110},
                4, 4, 500, 280);

    // The licence renewal.
    Panel4 = ui::hiddenPanel(NewVeh, "Panel4", 200, 100, 380, 230);
    ui::title(Panel4, "Panel4Title", QStringLiteral("Vehicle Registration Update"), 8, 6);
    Edit465 = field(Panel4, "Edit465", QStringLiteral("Purchase Order"), 130, 30, 150);
    dt100 = dateField(Panel4, "dt100", QStringLiteral("New Expiry Date"), 130, 58);
    CheckBox385 = ui::check(Panel4, "CheckBox385", QStringLiteral("New Registration Complete"), 8, 88, 250);
    CheckBox387 = ui::check(Panel4, "CheckBox387", QStringLiteral("Placed On Vehicle"), 8, 110, 250);
    Button241 = ui::button(Panel4, "Button241", QStringLiteral("Update"), 210, 195);
    Button242 = ui::button(Panel4, "Button242", QStringLiteral("Close"), 295, 195);
    ui::onClick(Button241, [this] { Button241Click(); });
    ui::onClick(Button242, [this] { Button242Click(); });

    // The logbook.
    Panel108 = ui::hiddenPanel(NewVeh, "Panel108", 110, 160, 560, 320);
    QWidget* l = Panel108;
    ui::title(l, "Panel108Title", QStringLiteral("Logbook Info"), 8, 6);
    const QStringList yesNo = {QStringLiteral("Yes"), QStringLiteral("No")};
    LogOrig = comboField(l, "LogOrig", QStringLiteral("Original Logbook"), 140, 30, 70, yesNo);
    LogCopy = comboField(l, "LogCopy", QStringLiteral("Copy Logbook"), 140, 58, 70, yesNo);
    LogInfo = field(l, "LogInfo", QStringLiteral("Logbook Info"), 140, 86, 150);
    LogRegCh = ui::check(l, "LogRegCh", QStringLiteral("Registration Changed"), 8, 116, 160);
    LogOrdNr = field(l, "LogOrdNr", QStringLiteral("Order Nr"), 230, 142, 70);
    LogNewRec = ui::check(l, "LogNewRec", QStringLiteral("New Logbook Received"), 8, 170, 170);
    CheckBox392 = ui::check(l, "CheckBox392", QStringLiteral("Logbook received by management"), 8, 194, 240);
    ui::label(l, "OwnershipCaption", QStringLiteral("Change Of Ownership"), 320, 8);
    LogPreb = field(l, "LogPreb", QStringLiteral("Pre-Budget"), 430, 30, 120);
    LogCor = field(l, "LogCor", QStringLiteral("COR"), 430, 58, 120);
    LogCompl = field(l, "LogCompl", QStringLiteral("Completed"), 430, 86, 120);
    LogHr = field(l, "LogHr", QStringLiteral("Logbook to HR"), 430, 114, 120);
    LogIndex = field(l, "LogIndex", QStringLiteral("Index Signed Off"), 430, 142, 120);
    LogCompany = field(l, "LogCompany", QStringLiteral("Company Name "), 430, 170, 120);
    // The wide box leaves room for the name and date that are added to its caption once the
    // re-registration has been recorded.
    CheckBox511 = ui::check(l, "CheckBox511", QStringLiteral("Re-Registration complete"), 8, 226, 540);
    Button256 = ui::button(l, "Button256", QStringLiteral("Update"), 390, 285);
    Button255 = ui::button(l, "Button255", QStringLiteral("Close"), 475, 285);
    ui::onClick(Button256, [this] { Button256Click(); });
    ui::onClick(Button255, [this] { Button255Click(); });
    QObject::connect(CheckBox511, &QCheckBox::clicked, this, [this] { CheckBox511Click(); });

    // The roadworthiness (COR) tests.
    Panel67 = ui::hiddenPanel(NewVeh, "Panel67", 150, 160, 480, 310);
    QWidget* c = Panel67;
    ui::title(c, "Panel67Title", QStringLiteral("COR"), 8, 6);
    // The panel saves in two ways. The test date and result become a new line in vehevent through
    // Button515, while the re-test date and the comments belong to the vehicle itself and go
    // through Button516.
    dt94 = dateField(c, "dt94", QStringLiteral("Test Date"), 100, 30);
    ComboBox218 = comboField(c, "ComboBox218", QStringLiteral("Result"), 100, 58, 150, {QStringLiteral("Pass"), QStringLiteral("Fail")});
    dt95 = dateField(c, "dt95", QStringLiteral("Re-Test Date"), 100, 86);
    Button515 = ui::button(c, "Button515", QStringLiteral("Test"), 8, 116);
    sg52 = grid(c, "sg52", {QStringLiteral("Date"), QStringLiteral("Result"), QStringLiteral("User")}, {70, 65, 65}, 260, 30, 210, 150);
    ui::label(c, "CorCommentsCaption", QStringLiteral("Comments"), 8, 186);
    CorComments = memo(c, "CorComments", 8, 204, 300, 70);
    Button516 = ui::button(c, "Button516", QStringLiteral("Update"), 320, 278);
    Button514 = ui::button(c, "Button514", QStringLiteral("Close"), 400, 278);
    ui::onClick(Button515, [this] { Button515Click(); });
    ui::onClick(Button516, [this] { Button516Click(); });
    ui::onClick(Button514, [this] { Button514Click(); });
}

// The tranid of the vehicle in the dialog. Empty text converts to 0, which is what comes back for
// a new vehicle or one that was not found on file.
qlonglong VehiclePan::key() const { return Label1711->text().toLongLong(); }

QString VehiclePan::member() const { return members::current(w); }

// Writes the red line of the record dialog. It stays up until someone hides it, so a handler that
// succeeds later has to clear it, as Button236Click does.
void VehiclePan::message(const QString& text) {
    NewVehMsg->setText(text);
    NewVehMsg->show();
}

// Clears what may cover the list. Panels that are children of NewVeh disappear with it and need no
// entry here.
void VehiclePan::hideOverlays() {
    for (QWidget* o : {static_cast<QWidget*>(NewVeh), static_cast<QWidget*>(RemVehPan), static_cast<QWidget*>(Panel112),
                       static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel110), static_cast<QWidget*>(Panel99),
                       static_cast<QWidget*>(Panel97)})
        o->hide();
}

// Shows at most one of the four narrow lists and clears the boxes of the others, so that box and
// list agree. With nullptr all four lists are hidden and all four boxes cleared. The box of the
// list being shown is left to the caller.
void VehiclePan::showLists(QWidget* shown) {
    for (ui::StringGrid* g : {sg25.get(), sg21.get(), sg22.get(), sg24.get()}) {
        const bool on = g->widget() == shown;
        g->setVisible(on);
        if (on) g->widget()->raise();
    }
    if (shown != sg21->widget()) CheckBox382->setChecked(false);
    if (shown != sg22->widget()) CheckBox383->setChecked(false);
    if (shown != sg24->widget()) CheckBox401->setChecked(false);
    if (shown != sg25->widget()) CheckBox403->setChecked(false);
}

// Fills the vehicle list and brings the panel forward. It closes the record first, because VehRow
// points into the list that is about to be replaced.
void VehiclePan::listVehicles(bool withSold) {
    // The list read again: the record is opened from it anew.
    setRecordOpen(false);
    // The list also returns a moment for dt43 and dt71. When there is none, both keep what they
    // show.
    const QDateTime nettest = fleet::list(w.db(), *VehGrid, withSold, 7);
    if (nettest.isValid()) {
        dt43->setDate(nettest.date());
        dt71->setTime(nettest.time());
    }
    w.openPanel(this);
    VehGrid->widget()->raise();
}

// Opens the register from the shell. It starts without sold vehicles, so CheckBox501 is cleared to
// match the list, and no narrow list is left from an earlier visit.
void VehiclePan::Vehicles1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (fleet::allowed(w, fleet::rights::Register)) {
            hideOverlays();
            listVehicles(false);
            CheckBox501->setChecked(false);
            showLists(nullptr);
        }
        audit::write(w.db(), w.session, QStringLiteral("Vehicle opened"));
    });
}

// Reads the list again with or without the sold vehicles. The overlays go first, since an open
// record would belong to a row of the old list.
void VehiclePan::CheckBox501Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        hideOverlays();
        listVehicles(CheckBox501->isChecked());
    });
}

// Turns the record dialog into an empty form. Nothing is written here: NewVehicle sends the later
// press of Save down the path that creates a vehicle.
void VehiclePan::CreateVehClick() {
    w.session.touch();
    NewSold->setChecked(false);
    // A sale can only be entered for a vehicle already on file. putVehicle hands the box back to
    // the right when an existing vehicle is opened.
    NewSold->setEnabled(false);
    // Opening a sold vehicle may have left Save disabled for a user without the selling right;
    // that must not carry over to a new one.
    NewVehSave->setEnabled(true);
    NewVehTitle->setText(QStringLiteral("New Vehicle"));
    Panel97->hide();
    Panel99->hide();
    NewVehMsg->hide();
    // The tabs work on a stored vehicle by its key, and a new one has none yet.
    PageControl4->hide();
    fuelloaded = washloaded = false;
    NewVehicle = true;
    setRecordOpen(false);
    for (QLineEdit* e : {NewReg, NewDesc, NewMake, NewModel, NewRadio, Edit344, Edit445, InfoAsset, InfoYear}) e->clear();
    // The index and the text are both reset: no item stays chosen, and the text, which header()
    // reads, is empty. The checks in NewVehSaveClick then ask for a branch and a type.
    NewVehBr->setCurrentIndex(-1);
    NewVehBr->setEditText(QString());
    NewVehType->setCurrentIndex(-1);
    NewVehType->setEditText(QString());
    NewVehAvail->setChecked(false);
    NewVehFun->setChecked(false);
    dt61->setDate(sysinfo::today());
    NewPolish->setDate(sysinfo::today());
    // Makes key() give 0 and tells NewVehBrChange that no stored vehicle is shown.
    Label1711->clear();
    NewVeh->show();
    NewVeh->raise();
}

// For a stored vehicle every edit of the branch is replaced by loadedBranch at once, so the combo
// only displays it. For a new vehicle, or when Label1711 is empty, the text is left alone.
void VehiclePan::NewVehBrChange() {
    w.session.touch();
    // A branch move is made on the tab "Branch", which records it.
    if (!NewVehicle && !Label1711->text().isEmpty()) setText(NewVehBr, loadedBranch);
}

// Collects the header from the dialog. Registration, branch, type and next service lose
// surrounding blanks, so a registration of only spaces counts as empty in NewVehSaveClick; the
// other texts go as typed. The sold mark is not part of it and is handled by Save itself.
fleet::Header VehiclePan::header() const {
    fleet::Header h;
    h.regnr = NewReg->text().trimmed();
    h.branch = NewVehBr->currentText().trimmed();
    h.type = NewVehType->currentText().trimmed();
    h.description = NewDesc->text();
    h.make = NewMake->text();
    h.model = NewModel->text();
    h.radio = NewRadio->text();
    h.netsys = Edit344->text();
    h.nextserv = Edit445->text().trimmed();
    // Asset number and year stand on the Info tab but travel with the header, which is why
    // CreateVehClick clears them although the tabs are hidden then.
    h.assetnr = InfoAsset->text();
    h.vehyear = InfoYear->text();
    h.available = NewVehAvail->isChecked();
    h.funeral = NewVehFun->isChecked();
    h.chbat = NewChBat->isChecked();
    h.chtyr = NewChTyr->isChecked();
    h.chnet = NewChNet->isChecked();
    h.chser = NewChSer->isChecked();
    h.regdate = dateOf(NewLicExp);
    h.netexp = dateOf(dt61);
    h.lpoli = dateOf(NewPolish);
    return h;
}

// Writes one vehicle into the list without reading it again. An available vehicle that is not for
// funerals gets "Y" in column 2 and "N" in column 3, the same letters VehGridSelectCell turns back
// into ticks.
void VehiclePan::setListRow(int row, const fleet::Header& h) {
    const QString cells[] = {h.regnr, h.branch, h.available ? QStringLiteral("Y") : QStringLiteral("N"),
                             h.funeral ? QStringLiteral("Y") : QStringLiteral("N"), h.type, h.description};
    for (int c = 0; c < 6; ++c) VehGrid->setCell(c, row, cells[c]);
}

// Saves the header in one of two ways. A new vehicle goes to saveNew and gets a row in the list.
// An existing one is written through the editor memory EdHeader, which allows a change made
// elsewhere in the meantime to be noticed. Each refusal leaves the dialog open with the entries in
// place.
void VehiclePan::NewVehSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        // Read once, before anything is written, so that the list row and the remembered
        // registration show exactly what was on screen at the press.
        const fleet::Header h = header();
        if (h.regnr.isEmpty()) return message(QStringLiteral("You must enter a registration Nr !"));
        if (h.branch.isEmpty()) return message(QStringLiteral("You must select a branch !"));
        if (h.type.isEmpty()) return message(QStringLiteral("You must select a type !"));
        if (NewVehicle) {
            const fleet::Saved s = fleet::saveNew(w.db(), w.session, h);
            if (!s.refusal.isEmpty()) return message(s.refusal);
            NewVeh->hide();
            // Takes the first row with an empty registration; 0 means none was found, as row 0 is
            // the heading. With vehicles in rows 1 to 4 of 7 the new one goes to row 5.
            int row = 0;
            for (int r = 1; r < VehGrid->rowCount() && !row; ++r)
                if (VehGrid->cell(0, r).isEmpty()) row = r;
            // The list is full: with 7 rows all in use the new row gets index 7 and the count
            // becomes 8.
            if (!row) {
                row = VehGrid->rowCount();
                VehGrid->setRowCount(row + 1);
            }
            setListRow(row, h);
            return;
        }
        // Any reason returned here ends the press before a value is compared or written.
        if (const QString why = notWhole(false); !why.isEmpty()) return message(why);
        // True only for the press that makes the sale: the box is ticked while the loaded vehicle
        // is not yet marked "Y".
        const bool sold = NewSold->isChecked() && loaded_.vehicle && loaded_.vehicle->str(u"vehsold") != QLatin1String("Y");
        // The selling right is asked both for a new sale and for any save of a vehicle already
        // sold. An unsold vehicle with the box clear passes without it.
        if ((sold || (loaded_.vehicle && loaded_.vehicle->str(u"vehsold") == QLatin1String("Y"))) && !allow::right(w.session, kSellRight).isEmpty())
            return message(QStringLiteral("Only a user with the right \"Sell Vehicles\" may save a sold vehicle."));
        // A reference, not a copy: what is told to m after a conflict has to be there still at the
        // next press.
        edits::Memory& m = memories_[EdHeader];
        edits::Values entered = formValues(EdHeader);
        // A sale is never undone by Save.
        if (!NewSold->isChecked()) entered.insert(QStringLiteral("vehsold"), m.loaded.value(QStringLiteral("vehsold")));
        // Filled by the lambda below. It has meaning only when that lambda ran, so it is read for
        // its outcome only under Ran::Saved.
        fleet::Saved s;
        // A held press found on file: the record and the list take the vehicle as it left it.
        const auto stood = [&](const edits::Values& held) {
            // From here on the held values count as the loaded ones, so the next Save is compared
            // with them and not with those of the first opening.
            remembered(EdHeader, held);
            loadedReg = held.value(QStringLiteral("regnr"));
            loadedNextserv = held.value(QStringLiteral("nextserv"));
            // Pairs of database column and list column. Column 1, the branch, is missing from the
            // table and stays as it is in the list.
            static const std::pair<const char*, int> listed[] = {{"regnr", 0}, {"available", 2}, {"funeral", 3}, {"type", 4}, {"description", 5}};
            // The row is checked against the current size of the list before it is touched, as an
            // index outside it must not be written.
            if (VehRow > 0 && VehRow < VehGrid->rowCount())
                for (const auto& [column, c] : listed) VehGrid->setCell(c, VehRow, held.value(QString::fromLatin1(column)));
        };
        // The save runs inside the hold for this editor, known by the key and the entered values.
        // NotSaved ends the press with the dialog open; Saved means s has to be examined;
        // otherwise an earlier press is already on file and stood has taken its values over.
        const SaveHold::Ran ran = fleet::held(w, holds_[EdHeader], key(), entered, editorName(EdHeader), stood, [&] {
            s = fleet::saveExisting(w.db(), w.session, key(), loadedReg, editRow(EdHeader), entered, m);
        });
        if (ran == SaveHold::Ran::NotSaved) return;
        if (ran == SaveHold::Ran::Saved) {
            // The vehicle no longer exists, so the record is closed for writing before the refusal
            // is shown; the dialog may stay open, but its fields have nothing left to be saved to.
            if (s.edit.kind == edits::Saved::Gone) setRecordOpen(false);
            if (!s.refusal.isEmpty()) return message(s.refusal);
            if (s.edit.kind == edits::Saved::Changed) {
                // The entries stay; the next press writes over what is on file now.
                // Told in full in a message: the red line holds one line.
                m.told(s.edit.conflict);
                message(QStringLiteral("Nothing was saved: the vehicle was changed at another workstation."));
                return dialogs::message(s.edit.conflict.text(editorName(EdHeader)));
            }
        }
        // A held save found on file was an earlier press: the next one finds its fields as entered.
        if (ran == SaveHold::Ran::Saved) remembered(entered, s.edit.now);
        // The registration itself may have been edited. The history grids are read by loadedReg,
        // so it has to follow the new number or refill would ask for the old one.
        loadedReg = h.regnr;
        loadedNextserv = h.nextserv;
        NewVeh->hide();
        if (VehRow > 0 && VehRow < VehGrid->rowCount()) setListRow(VehRow, h);
    });
}

// Closes the dialog without saving. Nothing needs restoring, because VehGridSelectCell loads every
// field afresh at the next opening.
void VehiclePan::NewVehCancelClick() {
    w.session.touch();
    NewVeh->hide();
    Panel157->hide();
    Panel158->hide();
}

// Prepares the removal dialog from the rows now in the list, skipping the empty ones. A sold
// vehicle can thus be chosen only while the list shows it.
void VehiclePan::DelVehClick() {
    w.session.touch();
    SelectRem->clear();
    for (int r = 1; r < VehGrid->rowCount(); ++r)
        if (!VehGrid->cell(0, r).isEmpty()) SelectRem->addItem(VehGrid->cell(0, r));
    // Adding items may select the first one. With no selection the user has to name the vehicle,
    // and the tick and the old message are cleared too, so no earlier answer carries over.
    SelectRem->setCurrentIndex(-1);
    YesDel->setChecked(false);
    RemMsg->clear();
    RemVehPan->show();
    RemVehPan->raise();
}

// Asks for the right, a chosen vehicle and the tick, in that order, and only then calls
// fleet::remove. A refusal is shown in RemMsg and the dialog stays open; the list changes only
// after the removal went through.
void VehiclePan::RemVehNowClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        const QString reg = SelectRem->currentText();
        if (reg.isEmpty()) return RemMsg->setText(QStringLiteral("Choose the vehicle to remove."));
        if (!YesDel->isChecked()) return RemMsg->setText(QStringLiteral("Tick \" I Am Sure !\" to remove it."));
        const QString refusal = fleet::remove(w.db(), w.session, reg);
        if (!refusal.isEmpty()) return RemMsg->setText(refusal);
        RemVehPan->hide();
        int row = 0;
        for (int r = 1; r < VehGrid->rowCount(); ++r)
            if (VehGrid->cell(0, r) == reg) row = r;
        // The vehicle is removed from the register but has no row here, so there is nothing to
        // take out of the list.
        if (!row) return;
        // Six rows or fewer keep their count with an empty row last.
        const int rows = VehGrid->rowCount();
        // The count is taken before this line because removing a row lowers it. With 7 rows it
        // drops to 6 and is set back to 7, which adds an empty row at the end; with 9 rows it
        // simply becomes 8.
        VehGrid->removeRow(row);
        if (rows <= 7) VehGrid->setRowCount(rows);
    });
}

void VehiclePan::CanRemClick() {
    w.session.touch();
    RemVehPan->hide();
}

void VehiclePan::VehCloseClick() {
    w.session.touch();
    w.closePanel(this);
}

// Shows or hides the service list. The vehicles are read when the box is ticked for the first
// time; later ticks show the filled grid again.
void VehiclePan::CheckBox403Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!CheckBox403->isChecked()) {
            sg25->setVisible(false);
            return;
        }
        // Hides the other narrow lists and clears their boxes; sg25 belongs to this box, so it
        // keeps its tick.
        showLists(sg25->widget());
        CheckBox403->setChecked(true);
        if (serviceListFilled) return;
        std::vector<frules::ServiceDue> rows;
        // Only vehicles marked for service appear. Readings are stored as text, hence the
        // conversion below.
        for (const db::Row& r : w.db().query(QStringLiteral("select regnr, odometer, nextserv from vehicle where chser = 'Y'"))) {
            // A reading that is not a whole number counts as none.
            const qlonglong km = frules::whole(r.str(u"odometer")).value_or(0), next = frules::whole(r.str(u"nextserv")).value_or(0);
            // The third value is the distance left: at 48000 km with the next service at 50000 it
            // is 2000, and at 51000 it is -1000, so a negative figure means the service is
            // overdue.
            rows.push_back({r.str(u"regnr"), km, next - km});
        }
        frules::sortServiceList(rows);
        ui::GridBlock list = sg25->block();
        for (const auto& d : rows) list.addRow({d.regnr, QString::number(d.km), QString::number(d.toNext)});
        sg25->fill(std::move(list));
        // An empty answer does not count as filled, so the next tick asks the database again.
        serviceListFilled = !rows.empty();
    });
}

// --- loading ---

void VehiclePan::fillGrid(fleet::Grid g, const std::vector<fleet::HistRow>& rows) {
    // Indexed by the value of fleet::Grid, so the order here has to follow that enumeration
    // exactly. A new kind of history needs an entry here as well as a case in placeOf.
    ui::StringGrid* grids[] = {sgd6.get(), sg40.get(), sg38.get(), sg41.get(), sg42.get(), sg43.get(), sg32.get(), sg23.get(), sg26.get(), sg20.get()};
    ui::StringGrid& grid = *grids[g];
    const GridPlace place = placeOf(g);
    ui::GridBlock list = grid.block();
    for (const fleet::HistRow& h : rows) {
        // The vector from fleet::load holds the rows of all grids together, and each call picks
        // its own.
        if (h.grid != g) continue;
        QStringList cells;
        // One empty text per column first, so that put can fill the columns in any order and those
        // without a value stay blank.
        for (int c = 0; c < grid.colCount(); ++c) cells << QString();
        // Ignores a column outside the grid. That is what makes -1 work as "none" for the date
        // without a test at each call.
        const auto put = [&cells](int col, const QString& text) {
            if (col >= 0 && col < cells.size()) cells[col] = text;
        };
        // An invalid moment gives an empty cell. With the time wanted the cell reads as the short
        // date, a blank and for example 14:05; otherwise it holds the date alone.
        put(place.dateCol, h.when.isValid() ? (place.withTime ? ui::shortDate(h.when.date()) + QLatin1Char(' ') +
                                                                    h.when.time().toString(QStringLiteral("hh:mm"))
                                                              : ui::shortDate(h.when.date()))
                                            : QString());
        if (place.keyCol >= 0) put(place.keyCol, QString::number(h.key));
        // Stops at the shorter of the two lists: surplus cells are dropped and missing ones leave
        // their columns blank.
        for (int i = 0; i < place.cellCols.size() && i < h.cells.size(); ++i) put(place.cellCols[i], h.cells[i]);
        list.addRow(cells);
    }
    grid.fill(std::move(list));
}

// Reads one history again after a change. It asks by loadedReg and not by the text of NewReg,
// which may hold an edited registration that is not saved yet.
void VehiclePan::refill(fleet::Grid g) { fillGrid(g, fleet::history(w.db(), loadedReg, g)); }

// Lets a grid be refreshed by registration. It acts only if the dialog is open on that very stored
// vehicle, so a change to another vehicle cannot put its rows here. isHidden tells the dialog's
// own state, whatever its parent's is.
void VehiclePan::refresh(const QString& regnr, fleet::Grid g) {
    if (!NewVeh->isHidden() && !NewVehicle && loadedReg == regnr) refill(g);
}

// Opens the vehicle of the clicked row. The dialog is reset and filled with what the list knows,
// then the record and its histories are read and put in. The record is opened for writing as the
// very last step, so an error on the way leaves it closed.
void VehiclePan::VehGridSelectCell(int, int row) {
    w.session.touch();
    // The heading, a row outside the list and the empty filler rows open nothing, and a record
    // already shown is left untouched.
    if (row < 1 || row >= VehGrid->rowCount() || VehGrid->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Nothing of the vehicle shown before is written until this one is read whole.
        setRecordOpen(false);
        // The dialog and its tabs start afresh.
        for (QLabel* l : {InfoKm1, InfoKm2, InfoKm3}) l->clear();
        // A child panel that was shown keeps that state while its parent is hidden, so a renewal
        // or logbook panel left open would come back up with the next vehicle.
        for (QWidget* p : {Panel5, Panel105, Panel106, Panel97, Panel159, Panel67, Panel109, Panel108, Panel111, Panel4, Panel157, Panel158})
            p->hide();
        Panel99->hide();
        Button207->setText(QStringLiteral("Images"));
        fuelloaded = washloaded = false;
        NewVehTitle->setText(QStringLiteral("Edit Vehicle"));
        NewVehMsg->hide();
        resetCare();
        // Save uses this row later to bring the list up to date.
        VehRow = row;
        NewVehicle = false;
        // These come from the list first, so the dialog still names the vehicle if it turns out to
        // be gone. Type, description and the two ticks are taken from the list alone; the branch
        // is replaced by the one on file in putVehicle.
        NewReg->setText(VehGrid->cell(0, row));
        setText(NewVehBr, VehGrid->cell(1, row));
        setText(NewVehType, VehGrid->cell(4, row));
        NewDesc->setText(VehGrid->cell(5, row));
        NewVehAvail->setChecked(VehGrid->cell(2, row) == QLatin1String("Y"));
        NewVehFun->setChecked(VehGrid->cell(3, row) == QLatin1String("Y"));
        loaded_ = fleet::load(w.db(), w.session, member(), VehGrid->cell(0, row));
        // A missing vehicle is passed as nullptr, which empties the tab fields, so the values of
        // the vehicle shown before do not stay on screen.
        putVehicle(loaded_.vehicle ? &*loaded_.vehicle : nullptr);
        putCare(loaded_.vehicle ? &*loaded_.vehicle : nullptr);
        // One read supplies every history grid. A grid without rows is filled with none, which
        // clears the previous vehicle's entries.
        for (int g = 0; g < fleet::GridCount; ++g) fillGrid(fleet::Grid(g), loaded_.history);
        loadedReg = NewReg->text();
        PageControl4->show();
        PageControl4->setCurrentIndex(0);
        NewVeh->show();
        NewVeh->raise();
        // Leaves before setRecordOpen(true), so the dialog shows what the list knew while the
        // record stays closed for writing.
        if (!loaded_.vehicle)
            return message(QStringLiteral("Vehicle %1 is no longer on file: it was removed at another workstation. Nothing of it can be saved.")
                               .arg(loadedReg));
        // The loaded values must be remembered before the record opens, as every save compares the
        // entries with them.
        rememberLoaded(*loaded_.vehicle);
        setRecordOpen(true);
    });
    // A failed opening leaves nothing to write.
    updateWriters();
}

// Puts one vehicle row into the header, the finance, logbook, COR, insurance and info fields, and
// keeps the values that later saves and checks compare with. It writes nothing to the database.
void VehiclePan::putVehicle(const db::Row* r) {
    // Both readers give an empty value when there is no row, so the lines below need no test of
    // their own.
    auto s = [&](const char16_t* c) { return r ? r->str(c) : QString(); };
    auto d = [&](const char16_t* c) { return r ? r->date(c) : QDate(); };
    if (r) setDate(NewLicExp, d(u"regdate"));
    // From here on key() gives this vehicle; without a row it becomes 0.
    Label1711->setText(s(u"tranid"));
    // Only with a row: the branch set from the list is otherwise kept for display.
    if (r) setText(NewVehBr, s(u"branch"));
    NewMake->setText(s(u"vehmake"));
    NewModel->setText(s(u"vehmodel"));
    Edit463->setText(s(u"odometer"));
    NewRadio->setText(s(u"2radio"));
    setDate(NewPolish, d(u"lpoli"));
    NewChBat->setChecked(s(u"chbat") == QLatin1String("Y"));
    NewChTyr->setChecked(s(u"chtyr") == QLatin1String("Y"));
    NewChNet->setChecked(s(u"chnet") == QLatin1String("Y"));
    NewChSer->setChecked(s(u"chser") == QLatin1String("Y"));
    const bool sold = s(u"vehsold") == QLatin1String("Y");
    NewSold->setChecked(sold);
    // Taken from the combo after it was set, so it is exactly the text that NewVehBrChange puts
    // back and Button233Click compares with.
    loadedBranch = NewVehBr->currentText();
    // The reading as loaded; Button236Click judges a correction against it.
    loadedOdometer = s(u"odometer");
    // finance, logbook, COR
    FinHouse->setText(s(u"finhouse"));
    FinAcc->setText(s(u"accnr"));
    FinBank->setText(s(u"bank"));
    setDate(FinFinal, d(u"finalpay"));
    FinOwner->setText(s(u"ownera"));
    FinWarKm->setText(s(u"warrkm"));
    setDate(FinLogReq, d(u"logreq"));
    setDate(FinLogRec, d(u"logrec"));
    FinNotes->setPlainText(s(u"regcom"));
    setText(LogOrig, s(u"logbookorig"));
    setText(LogCopy, s(u"logbookcop"));
    LogInfo->setText(s(u"logbookinfo"));
    LogCompany->setText(s(u"tranname"));
    LogOrdNr->setText(s(u"regchord"));
    LogRegCh->setChecked(s(u"regch") == QLatin1String("Y"));
    LogNewRec->setChecked(s(u"lrec") == QLatin1String("Y"));
    CheckBox392->setChecked(s(u"lrecm") == QLatin1String("Y"));
    LogPreb->setText(s(u"preb"));
    LogCor->setText(s(u"cor"));
    LogCompl->setText(s(u"compl"));
    LogHr->setText(s(u"loghr"));
    LogIndex->setText(s(u"insig"));
    setDate(dt95, d(u"cortest"));
    CorComments->setPlainText(s(u"corcom"));
    InsInsured->setText(s(u"insure"));
    InsPolicy->setText(s(u"inspol"));
    InsPremium->setText(s(u"insprem"));
    InsAmount->setText(s(u"insam"));
    InfoTyre->setText(s(u"tyrsize"));
    InfoWeight->setText(s(u"vehwei"));
    InfoLoad->setText(s(u"vehload"));
    InfoWarKm->setText(s(u"warexkm"));
    setDate(InfoWarDate, d(u"warexpdate"));
    InfoAsset->setText(s(u"assetnr"));
    InfoYear->setText(s(u"vehyear"));
    Edit465->setText(s(u"regpurord"));
    // Recording boxes show who did it; loading writes nothing.
    auto doneBox = [](QCheckBox* box, const QString& who, const QDateTime& when, const QString& caption, int minimum) {
        // A name shorter than the minimum does not count as a record. With the minimum of 5 used
        // below, an empty name or one of three letters leaves the box open for ticking.
        const bool done = who.size() >= minimum;
        box->blockSignals(true);
        box->setChecked(done);
        // Once recorded the box is locked, so who did it and when cannot be replaced by another
        // click.
        box->setEnabled(!done);
        box->setText(done ? QStringLiteral("%1 : %2 %3").arg(caption, who, ui::shortDate(when.date())) : caption);
        box->blockSignals(false);
    };
    doneBox(CheckBox511, s(u"reregwho"), r ? r->dateTime(u"reregwhen") : QDateTime(), QStringLiteral("Re-Registration complete"), 5);
    doneBox(CheckBox510, s(u"logscanwho"), r ? r->dateTime(u"logscanwhen") : QDateTime(), QStringLiteral("Logbook Scanned"), 5);
    // The renewal panel starts from the expiry shown in the header. Button75Click replaces it with
    // a proposed date when the panel is opened.
    setDate(dt100, dateOf(NewLicExp));
    CheckBox385->setChecked(s(u"regdone") == QLatin1String("Y"));
    CheckBox387->setChecked(s(u"plonveh") == QLatin1String("Y"));
    // The marks as they are on file, kept apart from the boxes the user can change. Button241Click
    // and Button256Click compare the two to see whether something is really new.
    storedLrec = s(u"lrec");
    storedLrecm = s(u"lrecm");
    storedRegdone = s(u"regdone");
    storedPlonveh = s(u"plonveh");
    // Sale and rights.
    if (sold) shows::enabled(NewVehSave, w.session, kSellRight);
    else NewVehSave->setEnabled(true);
    // Also undoes the disabling done by CreateVehClick, for users who hold the right.
    shows::enabled(NewSold, w.session, kSellRight);
}

// --- the administrative tabs ---

void VehiclePan::Button233Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::BranchTransfer)) return;
        if (const QString why = notWhole(); !why.isEmpty()) return dialogs::message(why);
        const QString to = ComboBox121->currentText();
        // Nothing happens for the present branch, for a name of five characters or fewer, or
        // without a reading. The shortest names in kBranches, such as "Castry", have six and pass.
        if (to == loadedBranch || to.size() <= 5 || Edit454->text().isEmpty()) return;
        fleet::moveBranch(w.db(), w.session, key(), NewReg->text(), to, dateOf(dt69), Edit454->text(), loadedBranch);
        setText(NewVehBr, to);
        // The move is added to the grid directly, without reading the history again; the four
        // cells follow the headings of sg43.
        addGridRow(*sg43, {ui::shortDate(sysinfo::today()), w.session.UserName, Edit454->text(), to}, {0, 1, 2, 3});
    });
}

void VehiclePan::Button236Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Odometer)) return;
        if (const QString why = notWhole(); !why.isEmpty()) return dialogs::message(why);
        // The rule compares the typed reading with the one loaded and can refuse before the
        // database is touched. correctOdometer may still refuse afterwards, and both reasons
        // appear on the red line.
        if (const QString why = frules::odometerCorrectionRefusal(loadedOdometer, Edit463->text()); !why.isEmpty()) {
            message(why);
            return;
        }
        const QString refusal = fleet::correctOdometer(w.db(), w.session, key(), NewReg->text(), Edit463->text(), Edit454->text(), loadedBranch);
        if (!refusal.isEmpty()) message(refusal);
        else NewVehMsg->hide();   // taken: an earlier refusal no longer stands
    });
}

void VehiclePan::Button75Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Registration)) return;
        // Completion must be ticked anew for each renewal, since that tick is what lets
        // Button241Click take the new date.
        CheckBox385->setChecked(false);
        // Proposes the same day next year. From 29 February Qt gives the 28th, because that day is
        // missing in the following year.
        dt100->setDate(sysinfo::today().addMonths(12));
        Panel4->show();
        Panel4->raise();
    });
}

// One button for three separate steps: completing the renewal, noting the purchase order and
// recording that the disk was placed. Each is judged on its own, and a press with none of them
// does nothing.
void VehiclePan::Button241Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, {fleet::rights::Registration, fleet::rights::General})) return;
        const QDate expiry = dateOf(dt100);
        // The new date has to lie more than a month ahead: on 10 May, 10 June is refused and 11
        // June taken. A renewal already marked as done on file is not taken a second time.
        const bool renew =
            CheckBox385->isChecked() && expiry.isValid() && expiry > sysinfo::today().addMonths(1) && storedRegdone != QLatin1String("Y");
        // An order number needs at least three characters and counts only while completion is not
        // ticked, so renew and order never hold together.
        const bool order = Edit465->text().size() > 2 && !CheckBox385->isChecked();
        const bool placed = CheckBox387->isChecked() && storedPlonveh != QLatin1String("Y");
        if (!renew && !order && !placed) return;
        // A copy of the loaded values from before the save, used to put back the fields this press
        // does not take.
        const edits::Values loaded = memories_[EdRegistration].loaded;
        // The first function adjusts the entries before they are compared and written; the second
        // runs in the course of the save and reports whether it wrote something as well. The
        // placing has its own statement there, with the user's name and the time.
        const bool stood = saveEditor(
            EdRegistration, QStringLiteral("Update"),
            [&](edits::Values& v) {
                // What this press does not take stays as it was loaded.
                if (!renew) v.insert(QStringLiteral("regdate"), loaded.value(QStringLiteral("regdate")));
                // The order number goes with a renewal as well as on its own. If only the placing
                // is ticked, both the date and the number go back to their loaded values.
                if (!renew && !order) v.insert(QStringLiteral("regpurord"), loaded.value(QStringLiteral("regpurord")));
            },
            [&](const edits::Saved&) {
                // Who placed the disk is stamped once.
                return placed && w.db().exec(QStringLiteral("update vehicle set plonveh = 'Y', plonvehwho = ?, plonvehwhen = ? "
                                                            "where tranid = ? and (plonveh is null or plonveh <> 'Y')"),
                                             {w.session.UserName, sysinfo::now(), key()}) > 0;
            });
        // The panel stays open with its entries when the save did not stand.
        if (!stood) return;
        // The header shows the new expiry only after it was really saved, and only if this press
        // renewed.
        if (renew) setDate(NewLicExp, expiry);
        Panel4->hide();
    });
}

void VehiclePan::Button242Click() {
    w.session.touch();
    Panel4->hide();
}

void VehiclePan::Button234Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Finance)) return;
        saveEditor(EdFinance, QStringLiteral("Update"));
    });
}

void VehiclePan::Button254Click() {
    // The right is read from the users row: behind the guard, which reports a failed read.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Finance)) return;
        Panel108->show();
        Panel108->raise();
    });
}

// Saves the logbook panel. Two marks get extra care: management's receipt needs a confirmer, and
// the arrival of the new logbook is stamped along with the save.
void VehiclePan::Button256Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Finance)) return;
        const QString lrec = LogNewRec->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        // Compared below with storedLrecm, where anything but "Y" counts as "N". An empty mark on
        // file with a clear box is therefore no change, and any finance user may save the other
        // fields.
        const QString lrecm = CheckBox392->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        // Only a logbook confirmer says management has the logbook; the box is
        // enabled for them alone, and asked again here.
        if (lrecm != (storedLrecm == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N")) &&
            !allow::may(QStringLiteral("record that management received the logbook"),
                        {allow::unless(!userlists::codeListed(w.session.config, userlists::LogbookConfirmers, w.session.UserCode),
                                       QStringLiteral("only the logbook confirmers (LogbookConfirmers in hvx.conf) may"))}))
            return;
        // The stamp follows only when this save changed lrec, and changed it to "Y". Saving
        // another field later leaves the first arrival time as it was.
        saveEditor(EdLogbook, QStringLiteral("Update"), {}, [&](const edits::Saved& e) {
            // The new logbook's arrival is stamped when it is recorded.
            if (!e.written.contains(QStringLiteral("lrec")) || lrec != QLatin1String("Y")) return false;
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            fleet::updateVehicle(w.db(), key(), {{"newlogrec", {}, true}});
            return true;
        });
    });
}

void VehiclePan::Button255Click() {
    w.session.touch();
    Panel108->hide();
}

// Ticking the box is itself the save; no Update button is needed. Each refusal takes the tick away
// again, so the box does not claim something that was not recorded.
void VehiclePan::CheckBox510Click() {
    // Clearing the box writes nothing and only counts as activity of the user.
    if (!CheckBox510->isChecked()) return w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return CheckBox510->setChecked(false);
        if (const QString why = notWhole(); !why.isEmpty()) {
            CheckBox510->setChecked(false);
            return dialogs::message(why);
        }
        db::Connection& c = w.db();
        // Name and time go in one update, so one is not stored without the other.
        db::inSave(c, [&] {
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            fleet::updateVehicle(c, key(), {{"logscanwho", w.session.UserName}, {"logscanwhen", {}, true}});
        });
        // Locked only after the write went through; if that fails, this line is not reached.
        CheckBox510->setEnabled(false);
        CheckBox510->setText(QStringLiteral("Logbook scanned : %1 %2").arg(w.session.UserName, ui::shortDate(sysinfo::today())));
    });
}

// Works like the box for the scanned logbook, but asks for the finance right and stamps the
// re-registration columns.
void VehiclePan::CheckBox511Click() {
    if (!CheckBox511->isChecked()) return w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Finance)) return CheckBox511->setChecked(false);
        if (const QString why = notWhole(); !why.isEmpty()) {
            CheckBox511->setChecked(false);
            return dialogs::message(why);
        }
        db::Connection& c = w.db();
        db::inSave(c, [&] {
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            fleet::updateVehicle(c, key(), {{"reregwho", w.session.UserName}, {"reregwhen", {}, true}});
        });
        // From now on the box shows a recorded fact. At the next loading doneBox brings it to the
        // same locked state from the stored name.
        CheckBox511->setEnabled(false);
        CheckBox511->setText(QStringLiteral("Re-Registration complete : %1 %2").arg(w.session.UserName, ui::shortDate(sysinfo::today())));
    });
}

// Lists the COR tests of this vehicle in the order they were entered, not by test date. A test
// saved by Button515Click shows up only if its vehwhat is the value asked for here.
void VehiclePan::fillCor() {
    sg52->fill(w.db(), QStringLiteral("select vehwhen, vehres, vehuser from vehevent where vehreg = ? and vehwhat = '22' order by tranid"),
               {NewReg->text()}, {ui::date(QStringLiteral("vehwhen")), ui::text(QStringLiteral("vehres")), ui::text(QStringLiteral("vehuser"))});
}

// Opens the COR panel ready for a new test: today's date, no result chosen, and the earlier tests
// listed. Looking asks for no right; the two saving buttons do.
void VehiclePan::Button513Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel67->show();
        Panel67->raise();
        ComboBox218->setCurrentIndex(-1);
        ComboBox218->setEditText(QString());
        dt94->setDate(sysinfo::today());
        fillCor();
    });
}

void VehiclePan::Button515Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        if (const QString why = notWhole(); !why.isEmpty()) return dialogs::message(why);
        // Both offered results, "Pass" and "Fail", have exactly four characters, so this turns
        // away an empty or half typed one without a message.
        if (ComboBox218->currentText().size() < 4) return;
        // The values are fixed here, so the key of the press and the row written from it hold the
        // same data.
        const QString reg = NewReg->text(), result = ComboBox218->currentText();
        const QDate when = dateOf(dt94);
        // Registration, day and result identify the entry, and added_ keeps a separate state for
        // this button. The lambda does the insert; the answer tells a new save from one that did
        // not happen, and any other answer goes straight to the list.
        const fleet::Added a = fleet::add(w, added_[Button515], QStringLiteral("The COR test"), {reg, fleet::dayText(when), result}, [&](db::Connection& c) {
            fleet::insert(c, "vehevent",
                          {{"vehreg", reg}, {"vehwhat", frules::code::Roadworthy}, {"vehwhen", fleet::date(when)}, {"vehuser", w.session.UserName},
                           {"nowdate", {}, true}, {"vehres", result}});
        });
        if (a == fleet::Added::NotSaved) return;
        if (a == fleet::Added::Saved) {
            // Saved: the result is not offered again as a new test.
            ComboBox218->setCurrentIndex(-1);
            ComboBox218->setEditText(QString());
        }
        // Reading the list is kept apart from the save: if it fails, the user is told that the
        // test is saved and only the list is old, and has no cause to enter it twice.
        fleet::afterSave(w, QStringLiteral("The COR test is saved"), QStringLiteral("its list could not be refreshed"), [&] { fillCor(); });
    });
}

void VehiclePan::Button516Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        // The panel closes only when the save stood; otherwise the comments and the re-test date
        // stay visible for another press.
        if (saveEditor(EdCor, QStringLiteral("Update"))) Panel67->hide();
    });
}

void VehiclePan::Button514Click() {
    w.session.touch();
    Panel67->hide();
}

void VehiclePan::Button235Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Insurance)) return;
        saveEditor(EdInsurance, QStringLiteral("Update"));
    });
}

void VehiclePan::Button336Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        saveEditor(EdInfo, QStringLiteral("Update"));
    });
}

// Works out the distances driven in the last three periods when the Info tab is opened, so that
// opening a vehicle does not have to wait for the trips.
void VehiclePan::TabSheet25Enter() {
    // A filled first label means the figures are there for this vehicle; VehGridSelectCell empties
    // it for the next one. A new vehicle has no trips to add up.
    if (!InfoKm1->text().isEmpty() || NewVehicle) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QDate today = sysinfo::today();
        // A month here is 30 days, counted from midnight. A trip that started 45 days ago falls
        // between d60 and d30 and counts for the second figure. Its distance is the end reading
        // less the start reading, 120 for 1000 to 1120; cancelled trips and readings that are not
        // plain digits are left out.
        const QDateTime d30(today.addDays(-30), QTime(0, 0)), d60(today.addDays(-60), QTime(0, 0)), d90(today.addDays(-90), QTime(0, 0));
        // The three figures in one statement, by the trips' start.
        const db::Result r = w.db().query(
            QStringLiteral("select "
                           "sum(if(timestart > ?, km, 0)) as k1, sum(if(timestart > ? and timestart < ?, km, 0)) as k2, "
                           "sum(if(timestart > ? and timestart < ?, km, 0)) as k3 from ("
                           "select timestart, cast(endkm as signed) - cast(startkm as signed) as km from trip "
                           "where vehreg = ? and timestart > ? and tripcan is null and endkm regexp '^[0-9]+$' and startkm regexp '^[0-9]+$' "
                           "and endkm <> '0') t"),
            {d30, d60, d30, d90, d60, NewReg->text(), d90});
        // Sums without grouping always give exactly one row, even if no trip matches, so there is
        // a first row to read.
        const db::Row& k = r.first();
        // This text also marks the figures as done, so coming back to the tab does not ask the
        // database again.
        InfoKm1->setText(QString::number(k.toInt(u"k1")));
        InfoKm2->setText(QString::number(k.toInt(u"k2")));
        InfoKm3->setText(QString::number(k.toInt(u"k3")));
    });
}

// Puts one entry into the first free row of a grid, or into a new row at the end, so a saved entry
// can be shown without reading the history again.
void VehiclePan::addGridRow(ui::StringGrid& g, const QStringList& cells, const QVector<int>& cols) {
    int row = 0;
    // Only column 0 decides whether a row is free, so callers have to fill it; otherwise the next
    // entry would take the same row.
    for (int r = 1; r < g.rowCount() && !row; ++r)
        if (g.cell(0, r).isEmpty()) row = r;
    if (!row) {
        row = g.rowCount();
        g.setRowCount(row + 1);
    }
    // Cell i goes to column cols[i], and the shorter of the two lists sets the end. Columns that
    // are not named keep what they hold.
    for (int i = 0; i < cols.size() && i < cells.size(); ++i) g.setCell(cols[i], row, cells[i]);
}
