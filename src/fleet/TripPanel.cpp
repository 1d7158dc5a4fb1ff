// The trip panel and its trip form: capture, load, authorise, cancel, save,
// print; the vigil list, driver km, the reports, the recent trips and the
// passenger check.
#include "fleet/TripPanel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Registers.h"
#include "fleet/Stores.h"
#include "fleet/Trips.h"
#include "tombstones/Api.h"
#include "members/Api.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shared/Windows1252.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

using namespace fleet::parts;
namespace tr = fleet::trips;

namespace {

// Users of these two branches are offered the available vehicles and licensed drivers of the other
// branches too; fillLists holds anybody else to their own branch.
const QString kHeadOffice = QStringLiteral("Head Office"), kWorkshop = QStringLiteral("Workshop");

// Marks a field as wrong by its text colour. The mark is for the eye only: whether a body tag
// blocks a save is decided by tagRed_, which is set beside this call.
void setEditColor(QWidget* e, bool red) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, red ? Qt::red : Qt::black);
    e->setPalette(p);
}

// A stored value into a pick list: added when the list does not hold it.
void put(QComboBox* c, const QString& t) {
    // A pick list that cannot be typed into shows only entries it holds. A stored driver whose
    // licence has since run out is no longer in the list built by fillLists, so without this the
    // form would show a blank and read back a blank.
    if (!c->isEditable() && !t.isEmpty() && c->findText(t) < 0) c->addItem(t);
    setText(c, t);
}

// An invalid time gives an empty text, so a label can be set without asking first whether the time
// was ever recorded.
QString stamp(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")) : QString(); }

}  // namespace

// Builds the panel with its two trip grids and its buttons, then the overlay views and the trip
// form, which start hidden. Nothing is read from the database here: ripAuth1Click fills the list
// when the panel is opened. The two grids take the same rectangle, so showing one means hiding the
// other.
TripAuth::TripAuth(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "tripauth", 4, 8, 787, 495);
    hide();
    ui::title(this, "TripTitle", QStringLiteral("Vehicle movement"), 10, 6, 11);
    Label1370 = ui::label(this, "Label1370", QStringLiteral("Trips Not Completed "), 220, 10);
    ComboBox204 = ui::combo(this, "ComboBox204", 480, 6, 180, 21, true);
    sg34 = fleet::regs::grid(this, "sg34", {QStringLiteral("Auth Nr"), QStringLiteral("Branch"), QStringLiteral("Date"), QStringLiteral("Auth By"), QStringLiteral("Driver"),
                               QStringLiteral("Vehicle"), QStringLiteral("Start Time"), QStringLiteral("Reason"), QString()},
                {50, 80, 80, 90, 100, 80, 62, 110, 10}, 8, 34, 660, 418);
    sg35 = fleet::regs::grid(this, "sg35", {QStringLiteral("Auth Nr"), QStringLiteral("Branch"), QStringLiteral("Date"), QStringLiteral("Auth By"), QStringLiteral("Driver"),
                               QStringLiteral("Vehicle"), QStringLiteral("Start Time"), QStringLiteral("Reason")},
                {45, 89, 74, 80, 81, 109, 124, 65}, 8, 34, 660, 418);
    sg35->setVisible(false);
    // The names, captions and member pointers run in parallel: index i must mean the same button
    // in all three. The buttons stand 32 pixels apart, from y = 34 for New Trip to y = 34 + 6 * 32
    // = 226 for Show Passengers.
    const char* names[] = {"Button103", "Button114", "Button182", "Button343", "Button596", "Button106", "Button133"};
    const QString captions[] = {QStringLiteral("New Trip"), QStringLiteral("Refresh"), QStringLiteral("Completed"), QStringLiteral("Vigil"),
                                QStringLiteral("Driver Km"), QStringLiteral("Reports"), QStringLiteral("Show Passengers")};
    QPushButton** buttons[] = {&Button103, &Button114, &Button182, &Button343, &Button596, &Button106, &Button133};
    for (int i = 0; i < 7; ++i) *buttons[i] = ui::button(this, names[i], captions[i], 676, 34 + i * 32, 104);
    Button102 = ui::button(this, "Button102", QStringLiteral("Close"), 700, 462);

    // Turns a name and a member function without parameters into a click callback that runs
    // through w.guard. Handlers that take an argument, such as Button182Click, need a lambda of
    // their own.
    auto run = [this](const char* name, auto fn) { return [this, name, fn] { w.guard(name, [this, fn] { (this->*fn)(); }); }; };
    ui::onClick(Button103, run("Button103Click", &TripAuth::Button103Click));
    // Refresh is the same call as opening the panel, so it also closes the trip form and the
    // reports and brings the open trips back.
    ui::onClick(Button114, run("Button114Click", &TripAuth::ripAuth1Click));
    ui::onClick(Button182, [this] { w.guard("Button182Click", [this] { Button182Click(false); }); });
    ui::onClick(Button343, run("Button343Click", &TripAuth::Button343Click));
    ui::onClick(Button596, run("Button596Click", &TripAuth::Button596Click));
    ui::onClick(Button106, run("Button106Click", &TripAuth::Button106Click));
    ui::onClick(Button133, run("Button133Click", &TripAuth::Button133Click));
    ui::onClick(Button102, run("Button102Click", &TripAuth::Button102Click));
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // fillRecent can reset the box without starting the filter again.
    QObject::connect(ComboBox204, &QComboBox::activated, this, [this](int) { w.guard("ComboBox204Change", [this] { Button182Click(true); }); });
    sg34->onSelectCell([this](int c, int r) { w.guard("sg34SelectCell", [&] { sg34SelectCell(c, r); }); });
    sg35->onSelectCell([this](int c, int r) { w.guard("sg35SelectCell", [&] { sg35SelectCell(c, r); }); });
    buildViews();
    buildForm();
}

TripAuth::~TripAuth() = default;

// Builds the one form that serves three uses: a new trip (Button103Click), a stored trip picked
// from a list, and a trip shown for the vigil (both loadTrip). Those methods decide what is
// visible and enabled, so a control whose state one of them changes must be set back by the
// others.
void TripAuth::buildForm() {
    Panel60 = ui::hiddenPanel(this, "Panel60", 2, 2, 782, 490);
    QFrame* f = Panel60;
    ui::title(f, "Label1371", QStringLiteral("Trip Authorization"), 10, 6, 11);
    Label1777 = ui::label(f, "Label1777", QString(), 200, 8, 570);
    ui::setRed(Label1777, true);
    const int x = 175;
    ComboBox52 = comboField(f, "ComboBox52", QStringLiteral("Vehicle Registration Nr :"), x, 34, 130, {}, false);
    ComboBox53 = comboField(f, "ComboBox53", QStringLiteral("Driver :"), x, 58, 130, {}, false);
    ComboBox200 = comboField(f, "ComboBox200", QStringLiteral("Other Person"), x, 82, 130, {}, false);
    Edit293 = field(f, "Edit293", QStringLiteral("Start Km :"), x, 106, 80);
    Edit294 = field(f, "Edit294", QStringLiteral("End Km :"), x, 130, 80);
    DT33 = dateField(f, "DT33", QStringLiteral(" Start Time :"), x, 154, 104);
    dt331 = timeField(f, "dt331", x + 108, 154, 60);
    Label2286 = ui::label(f, "Label2286", QString(), x + 172, 157, 170);
    dt34 = dateField(f, "dt34", QStringLiteral(" End Time :"), x, 178, 104);
    dt341 = timeField(f, "dt341", x + 108, 178, 60);
    Label2287 = ui::label(f, "Label2287", QString(), x + 172, 181, 170);
    ComboBox54 = comboField(f, "ComboBox54", QStringLiteral("Reason For Trip :"), x, 202, 170, tr::reasons(), true);
    Edit503 = field(f, "Edit503", QStringLiteral("Tr Number"), x, 226, 80);
    Edit688 = field(f, "Edit688", QStringLiteral("TC Nr"), 380, 226, 100);
    ComboBox149 = comboField(f, "ComboBox149", QStringLiteral("New Driver"), x, 250, 130, {}, false);
    Edit536 = field(f, "Edit536", QStringLiteral("Liters  00.00"), x, 274, 60);
    Edit580 = field(f, "Edit580", QStringLiteral("Re-Fuel Auth"), 380, 274, 100);
    Edit686 = field(f, "Edit686", QStringLiteral("2nd Re-Fuel Auth"), x, 298, 80);
    Edit687 = field(f, "Edit687", QStringLiteral("2nd Liters 00.00"), 420, 298, 60);
    ui::label(f, "RouteCaption", QStringLiteral("Specify Route :"), 10, 324);
    RichEdit13 = memo(f, "RichEdit13", 10, 342, 500, 58);
    CheckBox78 = ui::check(f, "CheckBox78", QStringLiteral("Out of municipal area"), 10, 406, 160);
    ComboBox111 = comboField(f, "ComboBox111", QStringLiteral("Place :"), 330, 404, 180, {}, false);
    CheckBox505 = ui::check(f, "CheckBox505", QStringLiteral("Cancel Trip"), 10, 432, 90);
    Label2399 = ui::label(f, "Label2399", QString(), 104, 432, 406);

    GroupDeceased = ui::make<QGroupBox>(f, "GroupDeceased", QStringLiteral("Deceased"));
    GroupDeceased->setGeometry(524, 30, 250, 196);
    QWidget* g = GroupDeceased;
    Edit297 = field(g, "Edit297", QStringLiteral("Deceased :"), 96, 20, 146);
    Edit298 = field(g, "Edit298", QStringLiteral("Mortuary Nr :"), 96, 44, 100);
    Edit299 = field(g, "Edit299", QStringLiteral("Member Nr :"), 96, 68, 100);
    CheckBox281 = ui::check(g, "CheckBox281", QStringLiteral("Body Collection"), 10, 94, 140);
    CheckBox372 = ui::check(g, "CheckBox372", QStringLiteral("Branch Transfer"), 10, 114, 140);
    CheckBox282 = ui::check(g, "CheckBox282", QStringLiteral("Mortuary To Home"), 10, 134, 140);
    CheckBox283 = ui::check(g, "CheckBox283", QStringLiteral("Home To Church"), 10, 154, 140);
    CheckBox284 = ui::check(g, "CheckBox284", QStringLiteral("Church To Grave"), 10, 174, 140);

    GroupPassengers = ui::make<QGroupBox>(f, "GroupPassengers", QStringLiteral("Indemnity Passengers"));
    GroupPassengers->setGeometry(524, 230, 250, 200);
    // Passenger line i + 1 lives in pass[i]: pass[0] is Edit311 and pass[8] is Edit319, 20 pixels
    // apart.
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "Edit" + QByteArray::number(311 + i);
        pass[size_t(i)] = ui::edit(GroupPassengers, name.constData(), 10, 18 + i * 20, 230, 19);
    }
    Label2276 = ui::label(f, "Label2276", QStringLiteral("Trip Authorized by :"), 524, 436);
    Label2277 = ui::label(f, "Label2277", QString(), 638, 436, 136);
    Label2278 = ui::label(f, "Label2278", QString(), 638, 454, 136);

    Button104 = ui::button(f, "Button104", QStringLiteral("OK"), 10, 458);
    Button105 = ui::button(f, "Button105", QStringLiteral("Cancel"), 90, 458);
    Button113 = ui::button(f, "Button113", QStringLiteral("Authorize"), 170, 458);
    Button257 = ui::button(f, "Button257", QStringLiteral("Re-Print"), 250, 458);
    Button345 = ui::button(f, "Button345", QStringLiteral("Vigil"), 330, 458);

    auto run = [this](const char* name, auto fn) { return [this, name, fn] { w.guard(name, [this, fn] { (this->*fn)(); }); }; };
    ui::onClick(Button104, run("Button104Click", &TripAuth::Button104Click));
    ui::onClick(Button105, run("Button105Click", &TripAuth::Button105Click));
    ui::onClick(Button113, run("Button113Click", &TripAuth::Button113Click));
    ui::onClick(Button257, run("Button257Click", &TripAuth::Button257Click));
    ui::onClick(Button345, run("Button345Click", &TripAuth::Button345Click));
    QObject::connect(CheckBox505, &QCheckBox::clicked, this, run("CheckBox505Click", &TripAuth::CheckBox505Click));
    // This signal also fires when code changes the reason, so emptyForm and loadTrip run
    // ComboBox54Change as well, and must set the fields it clears after the reason.
    QObject::connect(ComboBox54, &QComboBox::currentTextChanged, this, [this](const QString&) { ComboBox54Change(); });
    // Eight boxes are connected, not nine: a filled line reveals the next one, and the ninth has
    // none after it. passengerChange counts its lines from 1, hence i + 1.
    for (int i = 0; i < 8; ++i) ui::onChange(pass[size_t(i)], [this, i] { passengerChange(i + 1); });
    // Branch Transfer (CheckBox372) is left out, so it can be ticked beside any of these four
    // legs.
    for (QCheckBox* b : {CheckBox281, CheckBox282, CheckBox283, CheckBox284})
        QObject::connect(b, &QCheckBox::toggled, this, [this, b](bool on) {
            // Unticking is ignored. legClick unticks the other boxes, which sends this same signal
            // with false, and reacting to that would start legClick over again.
            if (on) legClick(b);
        });
    // Sent when Enter is pressed or the field loses the focus, so the tag is completed and looked
    // up once per entry and not at each key.
    QObject::connect(Edit298, &QLineEdit::editingFinished, this, [this] { w.guard("Edit298Exit", [this] { Edit298Exit(); }); });
    QObject::connect(Edit536, &QLineEdit::editingFinished, this, [this] { Edit536Exit(); });
}

// Builds the overlays: vigil list and its confirmation, driver km, reports and passengers. Each
// stays hidden until its button shows it. The confirmation (Panel137) is a child of the main panel
// and not of the vigil list, so it can be raised over the trip form.
void TripAuth::buildViews() {
    auto run = [this](const char* name, auto fn) { return [this, name, fn] { w.guard(name, [this, fn] { (this->*fn)(); }); }; };
    // The vigil list and confirmation.
    Panel136 = ui::hiddenPanel(this, "Panel136", 8, 30, 660, 420);
    ui::title(Panel136, "Label2216", QStringLiteral("Vigil confirm trip"), 10, 6);
    sg111 = fleet::regs::grid(Panel136, "sg111", {QStringLiteral("Auth"), QStringLiteral("Branch"), QStringLiteral("Date"), QStringLiteral("Auth By"),
                                     QStringLiteral("Driver"), QStringLiteral("Start Time"), QStringLiteral("Reason"), QStringLiteral("End Time"), QString()},
                 {40, 70, 110, 80, 80, 110, 80, 110, 10}, 8, 30, 644, 350);
    sg111->setRowCount(9);
    Button344 = ui::button(Panel136, "Button344", QStringLiteral("Close"), 576, 388);
    Panel137 = ui::hiddenPanel(this, "Panel137", 200, 120, 340, 250);
    ui::title(Panel137, "Label2217", QStringLiteral("Vigil confirm trip"), 10, 6);
    CheckBox460 = ui::check(Panel137, "CheckBox460", QStringLiteral("Trip ok"), 10, 30, 100);
    CheckBox461 = ui::check(Panel137, "CheckBox461", QStringLiteral("Trip not ok"), 120, 30, 100);
    Memo6 = memo(Panel137, "Memo6", 10, 54, 320, 100);
    Label2219 = ui::label(Panel137, "Label2219", QString(), 10, 160, 320);
    Label2220 = ui::label(Panel137, "Label2220", QString(), 10, 180, 320);
    Button346 = ui::button(Panel137, "Button346", QStringLiteral("Save"), 170, 214);
    Button347 = ui::button(Panel137, "Button347", QStringLiteral("Cancel"), 255, 214);
    ui::onClick(Button344, run("Button344Click", &TripAuth::Button344Click));
    ui::onClick(Button346, run("Button346Click", &TripAuth::Button346Click));
    ui::onClick(Button347, run("Button347Click", &TripAuth::Button347Click));
    sg111->onSelectCell([this](int c, int r) { w.guard("sg111SelectCell", [&] { sg111SelectCell(c, r); }); });

    // Driver km.
    Panel175 = ui::hiddenPanel(this, "Panel175", 8, 30, 660, 420);
    ui::title(Panel175, "Label2500", QStringLiteral("Driver Km Travelled"), 10, 6);
    sg118 = fleet::regs::grid(Panel175, "sg118", {QStringLiteral("Name"), QStringLiteral("Branch"), QStringLiteral("30 Days"), QStringLiteral("60 Days"),
                                     QStringLiteral("90 Days"), QStringLiteral("All")},
                 {160, 110, 80, 80, 80, 90}, 8, 30, 644, 350);
    Button597 = ui::button(Panel175, "Button597", QStringLiteral("Close"), 576, 388);
    ui::onClick(Button597, [this] { Button597Click(); });   // leaves the idle counter alone

    // Trip reports.
    Panel61 = ui::hiddenPanel(this, "Panel61", 160, 80, 380, 230);
    ui::title(Panel61, "Label1375", QStringLiteral("Trip Reports"), 10, 6);
    ComboBox55 = comboField(Panel61, "ComboBox55", QStringLiteral("Branch :"), 90, 36, 180, {}, false);
    ComboBox56 = comboField(Panel61, "ComboBox56", QStringLiteral("Vehicle :"), 90, 64, 180, {}, false);
    dt37 = dateField(Panel61, "dt37", QStringLiteral("From :"), 90, 92, 110);
    dt38 = dateField(Panel61, "dt38", QStringLiteral("To :"), 90, 120, 110);
    Label1379 = ui::label(Panel61, "Label1379", QString(), 10, 152, 360);
    ui::setRed(Label1379);
    Button107 = ui::button(Panel61, "Button107", QStringLiteral("Run"), 210, 190);
    Button108 = ui::button(Panel61, "Button108", QStringLiteral("Close"), 295, 190);
    ui::onClick(Button107, run("Button107Click", &TripAuth::Button107Click));
    ui::onClick(Button108, run("Button108Click", &TripAuth::Button108Click));

    // Passengers.
    Panel100 = ui::hiddenPanel(this, "Panel100", 8, 30, 660, 420);
    ui::title(Panel100, "Label2000", QStringLiteral("Passengers"), 10, 6);
    sg110 = fleet::regs::grid(Panel100, "sg110", {QStringLiteral("Name"), QStringLiteral("Branch"), QStringLiteral("Date"), QString(), QString()},
                 {194, 102, 107, 10, 10}, 8, 30, 644, 350);
    // The two hidden columns carry the trip number and the name of the check column.
    // sg110SelectCell reads both back from the clicked row, so they must stay filled although
    // nobody sees them.
    sg110->hideColumn(3);
    sg110->hideColumn(4);
    Button136 = ui::button(Panel100, "Button136", QStringLiteral("Close"), 576, 388);
    ui::onClick(Button136, run("Button136Click", &TripAuth::Button136Click));
    sg110->onSelectCell([this](int c, int r) { w.guard("sg110SelectCell", [&] { sg110SelectCell(c, r); }); });
}

// --- the panel ---------------------------------------------------------------

void TripAuth::ripAuth1Click() {
    w.session.touch();
    Panel100->hide();
    w.openPanel(this);
    raise();
    // The branch and the rights are asked at each opening, so the buttons follow the session as it
    // is now.
    const bool central = tr::workshopOrHeadOffice(w.session);
    Button596->setVisible(central);
    if (central) Button182->show();
    shows::visible(Button343, w.session, tr::kVigilRight);
    shows::visible(Button106, w.session, tr::kReportsRight);
    Panel175->hide();
    Panel60->hide();
    sg35->setVisible(false);
    sg34->setVisible(true);
    // The caption has to go back together with the grids, since Button182Click may have left it at
    // "Waiting". The button itself toggles on which grid is hidden and not on its caption.
    Button182->setText(QStringLiteral("Completed"));
    Panel61->hide();
    fillOpen();
}

void TripAuth::fillOpen() { tr::listOpenTrips(w.db(), w.session, *sg34, 2); }

void TripAuth::Button102Click() {
    w.session.touch();
    w.closePanel(this);
}

// --- the trip form: new trip and field rules -----------------------------------

void TripAuth::emptyForm() {
    for (QComboBox* c : {ComboBox52, ComboBox53, ComboBox54, ComboBox200, ComboBox111, ComboBox149}) {
        // A typed text can stay in an editable box whose index is -1 already, which is why the
        // edit text is emptied separately.
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
    }
    for (QLineEdit* e : {Edit293, Edit294, Edit297, Edit298, Edit299, Edit503, Edit536, Edit580, Edit688, Edit686, Edit687}) e->clear();
    for (QLineEdit* e : pass) e->clear();
    // The colour and tagRed_ belong together. Clearing only the colour would leave a refusal in
    // Button104Click with nothing red to explain it.
    setEditColor(Edit298, false);
    tagRed_ = false;
    RichEdit13->clear();
    for (QLabel* l : {Label2286, Label2287, Label2277, Label2278, Label2399}) l->clear();
    // Unticking by code is harmless here. The leg boxes ignore a change to false, and CheckBox505
    // listens to clicked, which setChecked does not send, so no trip is cancelled by emptying the
    // form.
    for (QCheckBox* b : {CheckBox281, CheckBox282, CheckBox283, CheckBox284, CheckBox372, CheckBox78, CheckBox505}) b->setChecked(false);
    ui::setColor(Label2399, "black");
    setEditColor(dt341, false);
}

void TripAuth::Button103Click() {
    w.session.touch();
    // The right is asked before the form is touched, so a refusal leaves a trip that is being
    // shown as it was.
    if (!fleet::allowed(w, fleet::rights::Trips)) return;
    Panel60->show();
    Panel60->raise();
    // OK can be disabled from the trip shown before, by the vigil view or by a missing right, and
    // a new trip needs it back.
    Button104->setEnabled(true);
    Button345->hide();
    Button113->hide();
    Button257->hide();
    Label1777->hide();
    emptyForm();
    CheckBox505->setEnabled(false);
    // loadTrip locks these fields for a stored trip. Without this a new trip started after viewing
    // one could not be filled in.
    for (QWidget* c : {static_cast<QWidget*>(ComboBox52), static_cast<QWidget*>(ComboBox53), static_cast<QWidget*>(ComboBox54),
                       static_cast<QWidget*>(Edit293), static_cast<QWidget*>(DT33), static_cast<QWidget*>(dt331), static_cast<QWidget*>(RichEdit13)})
        c->setEnabled(true);
    // One reading of the clock serves start and end, so they begin equal. Button104Click accepts
    // that, as it refuses only an end time before the start on the same day.
    const QDateTime now = sysinfo::now();
    DT33->setDate(now.date());
    dt34->setDate(now.date());
    dt331->setTime(now.time());
    dt341->setTime(now.time());
    showStone(false);
    showFuelFields(false, false);
    // Only the first passenger line is offered; passengerChange reveals the others one at a time
    // as names are typed.
    pass[0]->show();
    for (int i = 1; i < 9; ++i) pass[size_t(i)]->hide();
    // The mode that Button104Click works by: "100" is a new trip and "010" a stored one. It is
    // emptied after a new trip is saved, so that a further OK does nothing. Label1373 holds the
    // stored trip's number, with 0 for none.
    trips = QStringLiteral("100");
    Label1373 = 0;
    Label2276->hide();
    fillLists();
}

void TripAuth::fillLists() {
    db::Connection& c = w.db();
    const Session& s = w.session;
    // The vehicles are read afresh for each new trip, because their availability changes. The
    // three longer lists below are queried only while they hold fewer than two entries.
    ComboBox52->clear();
    const bool allVehicles = s.UserBranch == kHeadOffice || s.UserBranch == kWorkshop;
    const db::Result v = allVehicles ? c.query(QStringLiteral("select regnr from vehicle where available = 'Y' order by regnr"))
                                     : c.query(QStringLiteral("select regnr from vehicle where available = 'Y' and branch = ? order by regnr"), {s.UserBranch});
    for (const db::Row& r : v) ComboBox52->addItem(r.str(u"regnr"));
    // Adding the first item to an empty box selects it. Going back to -1 makes the user choose,
    // and Button104Click refuses a new trip while the index is still below 0.
    ComboBox52->setCurrentIndex(-1);
    if (ComboBox53->count() < 2) {
        ComboBox53->clear();
        // Offered for this one tenant, and only when allow::right returns an empty text.
        if (s.tenant == Tenant::Korvel6 && allow::right(s, {tr::kSeniorRight, "SM Trips"}).isEmpty()) ComboBox53->addItem(QStringLiteral("Senior Management"));
        // The licence date must lie after today, so a driver whose driverex is today is already
        // left out.
        const QDate today = sysinfo::today();
        const db::Result d = allVehicles ? c.query(QStringLiteral("select name from users where driver = 'Y' and driverex > ? order by name"), {today})
                                         : c.query(QStringLiteral("select name from users where branch = ? and driver = 'Y' and driverex > ? "
                                                                  "order by name"),
                                                   {s.UserBranch, today});
        const QStringList branchDrivers = tr::branchDrivers(s.config);
        for (const db::Row& r : d) ComboBox53->addItem(r.str(u"name"));
        // A shared branch driver account is offered to itself while it is a driver with a valid licence.
        if (branchDrivers.contains(s.UserName) && ComboBox53->findText(s.UserName) < 0 &&
            !c.query(QStringLiteral("select 1 from users where name = ? and driver = 'Y' and driverex > ? limit 1"), {s.UserName, today}).empty())
            ComboBox53->addItem(s.UserName);
        ComboBox53->setCurrentIndex(-1);
    }
    if (ComboBox200->count() < 2) {
        ComboBox200->clear();
        for (const db::Row& r : c.query(QStringLiteral("select name from users order by name"))) ComboBox200->addItem(r.str(u"name"));
        ComboBox200->setCurrentIndex(-1);
    }
    if (ComboBox111->count() < 2) {
        ComboBox111->clear();
        for (const db::Row& r : c.query(QStringLiteral("select genericdescriptioneng from generics where gengroupid = 37 order by genericdescriptioneng")))
            ComboBox111->addItem(r.str(u"genericdescriptioneng"));
        ComboBox111->setCurrentIndex(-1);
    }
}

// Shows or hides the tombstone number with its caption. The caption is found through its
// hvxCaptionOf property, which holds the field it belongs to, so no pointer to the label is kept.
// Button104Click relies on this visibility: the number is required of a new trip only while the
// field is shown.
void TripAuth::showStone(bool shown) {
    Edit503->setVisible(shown);
    for (QLabel* l : Panel60->findChildren<QLabel*>())
        if (l->property("hvxCaptionOf").value<QWidget*>() == Edit503) l->setVisible(shown);
}

// The fuel fields come in two groups, each moved with its captions: the first flag covers the new
// driver, the litres and the re-fuel authority, the second the second re-fuel and its litres.
void TripAuth::showFuelFields(bool shown, bool second) {
    for (QWidget* f : {static_cast<QWidget*>(ComboBox149), static_cast<QWidget*>(Edit536), static_cast<QWidget*>(Edit580)}) {
        f->setVisible(shown);
        for (QLabel* l : Panel60->findChildren<QLabel*>())
            if (l->property("hvxCaptionOf").value<QWidget*>() == f) l->setVisible(shown);
    }
    for (QWidget* f : {static_cast<QWidget*>(Edit686), static_cast<QWidget*>(Edit687)}) {
        f->setVisible(second);
        for (QLabel* l : Panel60->findChildren<QLabel*>())
            if (l->property("hvxCaptionOf").value<QWidget*>() == f) l->setVisible(second);
    }
}

// Fits the form to the reason. Tombstone Erection asks for the stone's number, Re-Fuel and Long
// Distance for the fuel details, and another reason hides both. It runs for reasons typed, picked
// or set by code, and it clears fields on the way, so values of a stored trip must be filled in
// after it.
void TripAuth::ComboBox54Change() {
    w.session.touch();
    // Compared in capitals, so the case in which a reason was typed or stored makes no difference.
    const QString r = ComboBox54->currentText().toUpper();
    if (r == QLatin1String("TOMBSTONE ERECTION")) {
        showFuelFields(false, false);
        showStone(true);
    } else if (r == QLatin1String("RE-FUEL") || r == QLatin1String("LONG DISTANCE")) {
        showStone(false);
        showFuelFields(true, true);
        ComboBox149->setCurrentIndex(-1);
        Edit536->clear();
        // Without a connection the list stays as it is. Otherwise it is filled once and reused as
        // long as it holds three names or more.
        if (ComboBox149->count() < 3 && w.hasConnection()) {
            ComboBox149->clear();
            for (const db::Row& x : w.db().query(QStringLiteral("select name from users where driver = 'Y' and LidNo like '1%' order by name")))
                ComboBox149->addItem(x.str(u"name"));
            ComboBox149->setCurrentIndex(-1);
        }
    } else {
        showStone(false);
        showFuelFields(false, false);
        Edit536->clear();
        Edit503->clear();
    }
}

void TripAuth::passengerChange(int line) {
    w.session.touch();
    if (line < 1 || line > 8) return;
    const QString t = pass[size_t(line - 1)]->text();
    // A single blank counts as empty, so it does not open another line.
    pass[size_t(line)]->setVisible(!t.isEmpty() && t != QLatin1String(" "));
}

// Keeps one leg ticked at most: ticking Home To Church while Body Collection is ticked leaves Home
// To Church alone. It runs when a leg is ticked and not when one is unticked, so having no leg at
// all remains possible.
void TripAuth::legClick(QCheckBox* box) {
    w.session.touch();
    for (QCheckBox* b : {CheckBox281, CheckBox282, CheckBox283, CheckBox284})
        if (b != box) b->setChecked(false);
}

void TripAuth::Edit298Exit() {
    w.session.touch();
    // The tag is completed with the user's branch before the lookup, and the field shows the
    // completed form, so what is checked is also what gets saved.
    const QString tag = tr::completeTag(Edit298->text(), w.session.UserBranch);
    Edit298->setText(tag);
    MortuaryApi* m = w.get<MortuaryApi>();
    // Without the mortuary module nothing can be looked up and the tag counts as unknown.
    const bool known = m && m->tagKnown(w.db(), tag);
    setEditColor(Edit298, !known);
    // Kept for Button104Click, which tests this flag and not the colour of the field.
    tagRed_ = !known;
    if (!known) Edit298->setFocus();
}

void TripAuth::Edit536Exit() {
    w.session.touch();
    Edit536->setText(tr::completeLitres(Edit536->text()));
}

void TripAuth::Button105Click() {
    // Closes the form and undoes nothing. A trip cancelled through CheckBox505 stays cancelled,
    // because that was written at the click.
    w.session.touch();
    Panel60->hide();
}

// --- loading, saving, authorising, cancelling ----------------------------------

void TripAuth::sg34SelectCell(int col, int row) {
    w.session.touch();
    if (row < 1 || row >= sg34->rowCount()) return;
    // A cell that holds no number converts to 0, so a click on a blank row ends at the test below.
    const qlonglong id = sg34->cell(0, row).toLongLong();
    // The reason column picks nothing: the form keeps the trip it shows.
    if (col == 7 || id <= 0) return;
    loadTrip(id, false);
}

// Puts a stored trip on the form. From the trip lists it can be changed, saved and authorised as
// the rights allow; with fromVigil it is only shown, with OK disabled. When the trip is gone, the
// number is set to 0, and both Button104Click and Button113Click then refuse to work on what the
// form still shows.
void TripAuth::loadTrip(qlonglong id, bool fromVigil) {
    // Filled before the stored values go in. put() may add this trip's fuel driver to the list,
    // and a fill afterwards would clear it again.
    if (ComboBox149->count() < 3) {
        ComboBox149->clear();
        for (const db::Row& x : w.db().query(QStringLiteral("select name from users where driver = 'Y' order by name"))) ComboBox149->addItem(x.str(u"name"));
    }
    bool found = false;
    const db::Row t = tr::tripRow(w.db(), id, &found);
    if (!found) {
        // Whatever the form still shows is not a whole stored trip.
        Label1373 = 0;
        filled_.clear();
        setRedLine(QStringLiteral("Trip %1 is no longer on file.").arg(id));
        return;
    }
    // Number and mode are set together, and only after the row was found: Button104Click takes the
    // path of a stored trip only with "010" and a number above 0.
    Label1373 = id;
    trips = QStringLiteral("010");
    RichEdit13->clear();
    Panel60->show();
    Panel60->raise();
    // The way to the confirmation is offered only for a trip picked from the vigil list.
    Button345->setVisible(fromVigil);
    setEditColor(dt341, false);
    setEditColor(Edit298, false);
    tagRed_ = false;
    Label1777->hide();
    // The reason goes first. Setting it runs ComboBox54Change, which clears the litres, the fuel
    // driver and the tombstone number; filled in before it, those stored values would be lost from
    // the form.
    put(ComboBox54, t.str(u"reason"));
    put(ComboBox52, t.str(u"vehreg"));
    put(ComboBox53, t.str(u"driver"));
    put(ComboBox200, t.str(u"otherp"));
    put(ComboBox149, t.str(u"fueldriver"));
    Edit536->setText(t.str(u"fuell"));
    if (!fromVigil) Edit580->setText(t.str(u"fuelauth"));
    ComboBox52->setEnabled(false);
    ComboBox53->setEnabled(false);
    showStone(t.str(u"reason") == QLatin1String("Tombstone Erection"));
    const bool fuel = t.str(u"reason") == QLatin1String("Re-Fuel");
    for (QWidget* f : {static_cast<QWidget*>(ComboBox149), static_cast<QWidget*>(Edit536), static_cast<QWidget*>(Edit580)}) {
        f->setVisible(fuel);
        for (QLabel* l : Panel60->findChildren<QLabel*>())
            if (l->property("hvxCaptionOf").value<QWidget*>() == f) l->setVisible(fuel);
    }
    Edit293->setText(t.str(u"startkm"));
    // The start reading can be typed only while the trip has none, meaning 0 or empty. Once
    // recorded, it is locked here.
    Edit293->setEnabled(Edit293->text() == QLatin1String("0") || Edit293->text().isEmpty());
    Edit294->setText(t.str(u"endkm"));
    const QDateTime st = t.dateTime(u"timestart"), en = t.dateTime(u"timeend");
    DT33->setDate(st.date());
    dt331->setTime(st.time());
    // The columns count from 1 and the boxes from 0: pass1 goes into pass[0] and pass9 into
    // pass[8].
    for (int i = 0; i < 9; ++i) pass[size_t(i)]->setText(t.str(QStringLiteral("pass%1").arg(i + 1)));
    Edit688->setText(t.str(u"tcnr"));
    Edit686->setText(t.str(u"2fuel"));
    Edit687->setText(t.str(u"2lit"));
    put(ComboBox111, t.str(u"tplace"));
    Edit503->setText(t.str(u"trnr"));
    pass[0]->show();
    // A line shows when the one before it is filled. With two stored passengers the first three
    // boxes are visible and the other six hidden. This runs after the texts are set, as setting
    // them moves the boxes through passengerChange too.
    for (int i = 1; i < 9; ++i) pass[size_t(i)]->setVisible(!pass[size_t(i - 1)]->text().isEmpty());
    const bool central = tr::workshopOrHeadOffice(w.session);
    // A tripcanwho of fewer than five characters means the trip is not cancelled. The box can then
    // be ticked by the workshop or head office alone; on a cancelled trip it is ticked and locked.
    if (t.str(u"tripcanwho").size() < 5) {
        CheckBox505->setChecked(false);
        CheckBox505->setEnabled(central);
        Label2399->clear();
        ui::setColor(Label2399, "black");
    } else {
        Label2399->setText(t.str(u"tripcanwho") + QLatin1Char(' ') + stamp(t.dateTime(u"tripcanwhen")));
        ui::setRed(Label2399);
        CheckBox505->setChecked(true);
        CheckBox505->setEnabled(false);
    }
    CheckBox78->setChecked(t.str(u"canauth") == QLatin1String("1"));
    {
        // The stored legs as they are: the one-leg rule is for clicks, not for loading.
        const std::pair<QCheckBox*, const char16_t*> legs[] = {{CheckBox281, u"htom"}, {CheckBox282, u"mtoh"}, {CheckBox283, u"htoc"}, {CheckBox284, u"ctog"}};
        for (const auto& [box, column] : legs) {
            const QSignalBlocker quiet(box);
            box->setChecked(t.str(column) == QLatin1String("1"));
        }
        CheckBox372->setChecked(false);
    }
    // These two labels sit on the confirmation panel and not on this form. They are filled here
    // because Button345Click opens that panel for the loaded trip without reading the row again.
    Label2219->setText(QStringLiteral("Created : ") + stamp(t.dateTime(u"timeauth")));
    Label2220->setText(QStringLiteral("Updated : ") + stamp(t.dateTime(u"tup")));
    DT33->setEnabled(false);
    dt331->setEnabled(false);
    // An end in 2006 stands for a trip not yet ended. The form then proposes the present time for
    // a vigil trip and the start time otherwise, which passes the check of end against start in
    // Button104Click until the real end is typed.
    if (!en.isValid() || en.date().year() == 2006) {
        const QDateTime e = fromVigil ? sysinfo::now() : st;
        dt34->setDate(e.date());
        dt341->setTime(e.time());
    } else {
        dt34->setDate(en.date());
        dt341->setTime(en.time());
    }
    // A stamp missing or dated before 2007 is no real reading of the clock, so its label stays
    // blank.
    const QDateTime n1 = t.dateTime(u"nowtime1"), n2 = t.dateTime(u"nowtime2");
    Label2286->setText(n1.isValid() && n1.date().year() >= 2007 ? stamp(n1) : QString());
    Label2287->setText(n2.isValid() && n2.date().year() >= 2007 ? stamp(n2) : QString());
    ComboBox54->setEnabled(false);
    RichEdit13->setPlainText(t.str(u"route"));
    RichEdit13->setEnabled(false);
    Edit297->setText(t.str(u"deceased"));
    Edit298->setText(t.str(u"mortno"));
    Edit299->setText(t.str(u"member"));
    {
        const bool central = tr::workshopOrHeadOffice(w.session);
        // Remembers two pictures of the trip: the values on file and the values as the form shows
        // them. tr::save gets both through filled_, to tell the user's changes from those made at
        // another workstation. It has to run after the fields are set, because form() reads the
        // widgets.
        filled_.fill(edits::valuesOf(t, tr::editFields(central)), tr::values(form(), central));
    }
    // An authby of three characters or more counts as authorised.
    const bool authorised = t.str(u"authby").size() >= 3;
    if (fromVigil) {
        // Shown for the confirmation: nothing of it is saved from here.
        Button257->setVisible(!(CheckBox78->isChecked() && t.str(u"authby").size() < 6));
        Button104->setEnabled(false);
        Button113->hide();
        return;
    }
    if (authorised) {
        Button113->hide();
        Button257->show();
        Label2276->show();
        Label2277->setText(t.str(u"authby"));
        Label2278->setText(stamp(t.dateTime(u"authdate")));
        Label2277->show();
        Label2278->show();
        Button104->setEnabled(true);
    } else {
        // The route was locked above and is opened again only here, so it can be changed until the
        // trip is authorised.
        RichEdit13->setEnabled(true);
        Button257->hide();
        Label2276->hide();
        Label2277->clear();
        Label2278->clear();
        // An out of area trip asks for a right of its own. The same right governs both buttons:
        // while a trip is not authorised, OK is enabled by the right to authorise it. CheckBox78
        // must therefore be set before this point.
        const int authorises = CheckBox78->isChecked() ? tr::kExMunRight : tr::kAuthRight;
        shows::enabled(Button104, w.session, authorises);
        shows::visible(Button113, w.session, authorises);
    }
}

void TripAuth::setRedLine(const QString& text) {
    // An empty text hides the line, so one call both clears a message and removes it.
    Label1777->setText(text);
    Label1777->setVisible(!text.isEmpty());
}

// Reads the widgets into one value without checking anything. Button104Click saves from it and
// loadTrip uses it to remember what was shown, so a field missing here is missing from the save
// and from the comparison alike.
tr::Form TripAuth::form() const {
    tr::Form f;
    f.vehreg = ComboBox52->currentText();
    f.driver = ComboBox53->currentText();
    f.otherp = ComboBox200->currentText();
    f.startkm = Edit293->text();
    f.endkm = Edit294->text();
    f.reason = ComboBox54->currentText();
    f.route = RichEdit13->toPlainText();
    f.deceased = Edit297->text();
    f.mortno = Edit298->text();
    f.member = Edit299->text();
    f.tplace = ComboBox111->currentText();
    f.trnr = Edit503->text();
    f.fueldriver = ComboBox149->currentText();
    f.fuell = Edit536->text();
    f.fuelauth = Edit580->text();
    f.tcnr = Edit688->text();
    f.fuel2 = Edit686->text();
    f.lit2 = Edit687->text();
    // The start is cut to the whole minute, so 10:42:37 becomes 10:42:00. The end keeps the time
    // as the field holds it.
    f.start = QDateTime(DT33->date(), QTime(dt331->time().hour(), dt331->time().minute()));
    f.end = QDateTime(dt34->date(), dt341->time());
    f.outOfArea = CheckBox78->isChecked();
    for (int i = 0; i < 9; ++i) f.pass[size_t(i)] = pass[size_t(i)]->text();
    f.legs.bodyCollection = CheckBox281->isChecked();
    f.legs.toHome = CheckBox282->isChecked();
    f.legs.toChurch = CheckBox283->isChecked();
    f.legs.toGrave = CheckBox284->isChecked();
    f.legs.branchTransfer = CheckBox372->isChecked();
    return f;
}

// Saves the form along one of two paths chosen by trips: a stored trip goes through tr::save, a
// new one through tr::capture. A failed check writes its reason on the red line and leaves the
// entries standing. Once something is saved, the lists are read again through refreshLists.
void TripAuth::Button104Click() {
    w.session.touch();
    if (!fleet::allowed(w, fleet::rights::Trips)) return;
    // The times are compared only when both dates are the same: a trip from 22:00 to 02:00 the
    // next day has an earlier end time and is still right.
    if (dt34->date() == DT33->date() && dt341->time() < dt331->time()) {
        setEditColor(dt341, true);
        dt341->setFocus();
        return;
    }
    setEditColor(dt341, false);
    const tr::Form f = form();
    // isHidden tells whether the field itself was hidden by showStone, whatever the state of the
    // panels around it.
    const bool stoneShown = !Edit503->isHidden();
    if (trips == QLatin1String("010") && Label1373 > 0) {
        const qlonglong id = Label1373;
        // Both come back empty when the text is not a whole number, so they may be read only after
        // the first check below has passed.
        const auto start = tr::wholeNumber(f.startkm), end = tr::wholeNumber(f.endkm);
        QString why;
        // The first check that fails gives the reason. An end of 0 means the vehicle is still out
        // and skips the comparisons. With a start of 84160 an end of 84160 is refused, 85159 (999
        // km) passes and 85160 (1000 km) is refused.
        if (!start || !end) why = QStringLiteral("Start Km and End Km must be whole numbers.");
        else if (*end != 0 && *start >= *end) why = QStringLiteral("The end reading must be above the start reading (or 0 while the vehicle is out).");
        else if (*end != 0 && *end - *start >= 1000) why = QStringLiteral("The end reading is 1000 km or more above the start: check it.");
        else if (tagRed_ && !f.mortno.isEmpty() && f.mortno.size() != 9) why = QStringLiteral("The mortuary number is not a registered body tag.");
        else if (f.vehreg.size() < 5 || f.driver.size() < 5 || f.startkm.size() < 3 || f.reason.size() < 5)
            why = QStringLiteral("Vehicle, driver, start km and reason must be filled in.");
        if (!why.isEmpty()) {
            setRedLine(why);
            return;
        }
        FuneralsApi* funerals = w.get<FuneralsApi>();
        tr::SaveOutcome r;
        // Found on file after an unknown outcome: the form goes as after a save.
        const auto wasSaved = [&] {
            Panel60->hide();
            refreshLists(QStringLiteral("Trip %1 is saved").arg(id));
        };
        const edits::Values entered = tr::values(f, tr::workshopOrHeadOffice(w.session));
        // Used when a held save turns out to be on file: its values become both the stored and the
        // shown picture, so a later comparison starts from what was really written.
        const auto stood = [&](const edits::Values& held) { filled_.saved(held, held); };
        // The answer tells whether the save ran, was found on file, or did not happen. Ran::Saved
        // does not yet mean that the trip was written: r.result, looked at further down, can still
        // be a refusal.
        switch (fleet::held(w, edited_, id, entered, QStringLiteral("Trip %1").arg(id), stood,
                            [&] { r = tr::save(w.db(), w.session, id, f, funerals, std::nullopt, w.get<TombstonesApi>(), &filled_); })) {
        case SaveHold::Ran::Saved: break;
        case SaveHold::Ran::WasSaved: return wasSaved();
        case SaveHold::Ran::NotSaved: return;
        }
        // A closed trip is corrected only when that is meant, against its readings as they are then.
        for (int asked = 0; r.result == tr::SaveResult::CorrectionToConfirm && asked < 3; ++asked) {
            // The question shows both the readings on file and the corrected ones, since agreeing
            // posts to the odometer and the funeral legs a second time.
            const QString question =
                QStringLiteral("Trip %1 is closed already with start %2 km and end %3 km, posted to the vehicle's odometer and the funeral legs. "
                               "Correct it to start %4 km and end %5 km, and post the corrected readings?")
                    .arg(id)
                    .arg(r.onFile.start)
                    .arg(r.onFile.end)
                    .arg(r.corrected.start)
                    .arg(r.corrected.end);
            if (!dialogs::yes(question)) {
                setRedLine(QStringLiteral("Nothing was saved: trip %1 keeps its readings (start %2 km, end %3 km).").arg(id).arg(r.onFile.start).arg(r.onFile.end));
                return;
            }
            // The readings the user has just agreed to replace go back into tr::save. When the
            // file holds others by then, the result is CorrectionToConfirm once more and the loop
            // asks again with the new ones, three times at most. It is a copy because the lambda
            // overwrites r.
            const tr::Readings agreed = r.onFile;
            switch (fleet::held(w, edited_, id, entered, QStringLiteral("The correction of trip %1").arg(id), stood,
                                [&] { r = tr::save(w.db(), w.session, id, f, funerals, agreed, w.get<TombstonesApi>(), &filled_); })) {
            case SaveHold::Ran::Saved: break;
            case SaveHold::Ran::WasSaved: return wasSaved();
            case SaveHold::Ran::NotSaved: return;
            }
        }
        QString said;
        // Cases that return have saved nothing. Those that fill said have saved the other details
        // but not the end reading, and they go on to the common end below.
        switch (r.result) {
        case tr::SaveResult::Gone: setRedLine(QStringLiteral("Trip %1 is no longer on file.").arg(id)); return;
        case tr::SaveResult::Changed:
            // The entries stay; a second OK writes them over what the other save left.
            filled_.told(r.conflict);
            setRedLine(QStringLiteral("Nothing was saved: trip %1 was changed at another workstation.").arg(id));
            dialogs::message(r.conflict.text(QStringLiteral("Trip %1").arg(id), QStringLiteral("OK")));
            return;
        case tr::SaveResult::Unchanged:
            Panel60->hide();
            dialogs::message(QStringLiteral("Nothing was changed: trip %1 is as it was.").arg(id));
            return;
        case tr::SaveResult::NoRight:
            setRedLine(QStringLiteral("You may not save this trip: it is not authorised and you may not authorise it (rights 130 or 140)."));
            return;
        case tr::SaveResult::CorrectionOutOfBounds:
            setRedLine(QStringLiteral("Nothing was saved: a closed trip's end reading must stay above its start by less than 1000 km."));
            return;
        case tr::SaveResult::CorrectionToConfirm:
            setRedLine(QStringLiteral("Nothing was saved: trip %1 kept changing at another workstation.").arg(id));
            return;
        case tr::SaveResult::CancelledEndKept: said = QStringLiteral("The trip is cancelled: the end reading was not recorded."); break;
        case tr::SaveResult::NotAuthorisedEndKept: said = QStringLiteral("The trip is not authorised: the end reading was not recorded."); break;
        case tr::SaveResult::ClosedEndKept:
            said = QStringLiteral("Trip %1 was closed already (start %2 km, end %3 km): the other details are saved, the readings typed were not recorded.")
                       .arg(id)
                       .arg(r.onFile.start)
                       .arg(r.onFile.end);
            break;
        case tr::SaveResult::Saved: case tr::SaveResult::Closed: case tr::SaveResult::Corrected: break;
        }
        // Moves the remembered pictures on to what was just saved. The form stays open when said
        // is filled, and a second OK would otherwise be compared with the values from before this
        // save.
        filled_.saved(entered, r.now);
        const QString what = r.result == tr::SaveResult::Closed      ? QStringLiteral("Trip %1 is closed").arg(id)
                             : r.result == tr::SaveResult::Corrected ? QStringLiteral("Trip %1 is corrected").arg(id)
                                                                     : QStringLiteral("Trip %1 is saved").arg(id);
        if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Trip %1").arg(id)));
        if (!said.isEmpty()) {
            // The rest is saved; the form stays so the operator sees why the reading is not.
            setRedLine(said);
        } else {
            Panel60->hide();
        }
        refreshLists(what);
        return;
    }
    // Reached when the number is 0, which loadTrip sets when the picked trip is no longer on file.
    if (trips == QLatin1String("010")) {
        setRedLine(QStringLiteral("Nothing was saved: no stored trip is open on the form. Pick the trip from the list again."));
        return;
    }
    // After a new trip is saved the mode is empty, and OK does nothing until a trip is loaded or
    // started.
    if (trips != QLatin1String("100")) return;
    QString why;
    // The index is tested and not the text, so that both names come from the lists. The end
    // reading is not checked for a new trip, as the vehicle has yet to leave. A start of "99" is
    // refused for its length and "12a" for not being a number, while "100" passes.
    if (ComboBox52->currentIndex() < 0 || ComboBox53->currentIndex() < 0) why = QStringLiteral("Pick the vehicle and the driver from their lists.");
    else if (tagRed_ && !f.mortno.isEmpty()) why = QStringLiteral("The mortuary number is not a registered body tag.");
    else if (f.vehreg.size() < 5 || f.driver.size() < 5 || f.reason.size() < 5) why = QStringLiteral("Choose the reason for the trip.");
    else if (f.route.size() < 5) why = QStringLiteral("Specify the route.");
    else if (stoneShown && f.trnr.size() < 3) why = QStringLiteral("Type the tombstone's number (Tr Number).");
    else if (f.startkm.size() < 3 || !tr::wholeNumber(f.startkm)) why = QStringLiteral("Start Km must be a whole number of three or more digits.");
    if (!why.isEmpty()) {
        setRedLine(why);
        return;
    }
    // A copy, so that a tombstone number left in the hidden field is not stored with a trip for
    // another reason.
    tr::Form g = f;
    if (!stoneShown) g.trnr.clear();
    tr::NewOutcome o;
    // The whole entry as a list of texts, by which held knows this trip when OK is pressed again.
    // A field added to tr::Form belongs here too, or two entries that differ only in that field
    // look the same. The ticks are packed into one number, a bit each: out of area (1) with Home
    // To Church (8) gives 9.
    QStringList form{g.vehreg, g.driver, g.otherp, g.startkm, g.endkm, g.reason, g.route, g.deceased, g.mortno, g.member, g.tplace, g.trnr,
                     g.fueldriver, g.fuell, g.fuelauth, g.tcnr, g.fuel2, g.lit2, g.start.toString(Qt::ISODate), g.end.toString(Qt::ISODate),
                     QString::number(int(g.outOfArea) | int(g.legs.bodyCollection) << 1 | int(g.legs.toHome) << 2 | int(g.legs.toChurch) << 3 |
                                     int(g.legs.toGrave) << 4 | int(g.legs.branchTransfer) << 5)};
    for (const QString& p : g.pass) form << p;
    switch (fleet::held(w, hold_, QStringLiteral("The new trip of %1").arg(f.vehreg), form,
                        [&] { o = tr::capture(w.db(), w.session, g, w.get<TombstonesApi>()); })) {
    case SaveHold::Ran::Saved: break;
    case SaveHold::Ran::NotSaved: return;
    case SaveHold::Ran::WasSaved:
        // Found on file: the form goes as after a save, and takes no second number.
        Panel60->hide();
        trips.clear();
        refreshLists(QStringLiteral("The new trip of %1 is saved").arg(f.vehreg));
        return;
    }
    // A refusal leaves the form open and the mode at "100", so the user can correct the entry and
    // press OK again.
    switch (o.result) {
    case tr::NewResult::NoVehicle: setRedLine(QStringLiteral("Vehicle %1 is not on file.").arg(f.vehreg)); return;
    case tr::NewResult::NoTombstone: setRedLine(QStringLiteral("No tombstone has the number %1.").arg(f.trnr)); return;
    case tr::NewResult::Unfinished: setRedLine(QStringLiteral("There are previous unfinished trips !")); return;
    case tr::NewResult::Netstar: setRedLine(QStringLiteral("Netstar check not done !")); return;
    case tr::NewResult::Saved: break;
    }
    if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Trip %1").arg(o.tranid)));
    setRedLine(QString());
    Panel60->hide();
    // Without this a further OK would capture the same entries as a second trip.
    trips.clear();
    refreshLists(QStringLiteral("Trip %1 is saved").arg(o.tranid));
}

void TripAuth::refreshLists(const QString& saved) {
    // The lists a trip shows in, whichever is on show; a failure here leaves the save standing.
    fleet::afterSave(w, saved, QStringLiteral("the trip lists could not be refreshed"), [&] {
        fillOpen();
        // The recent and vigil lists are read only while they are on show; their buttons read them
        // again when they are opened.
        if (!sg35->widget()->isHidden()) fillRecent();
        if (!Panel136->isHidden()) tr::listVigilTrips(w.db(), *sg111, 9);
    });
}

void TripAuth::Button113Click() {
    w.session.touch();
    // The number is 0 on a new trip and after a failed load, and there is then nothing stored to
    // authorise.
    if (Label1373 <= 0) {
        setRedLine(QStringLiteral("No stored trip is open on the form: pick the trip from the list again."));
        return;
    }
    // The trip is read and the right asked before its keyed save: a refusal writes no key.
    switch (tr::authorise(w.db(), w.session, Label1373)) {
    case tr::AuthResult::Refused:
        setRedLine(QStringLiteral("You may not authorise this trip (rights 130 or 140)."));
        return;
    case tr::AuthResult::NotOpen:
        setRedLine(QStringLiteral("Trip %1 is cancelled or authorised already.").arg(Label1373));
        return;
    case tr::AuthResult::Authorised: break;
    }
    // Only the trip number went to tr::authorise. Entries typed on the form but not saved with OK
    // are not written, and they leave the screen with it.
    Panel60->hide();
    refreshLists(QStringLiteral("Trip %1 is authorised").arg(Label1373));
}

void TripAuth::CheckBox505Click() {
    w.session.touch();
    // Only the workshop and head office can cancel; for anybody else the click writes nothing.
    if (!tr::workshopOrHeadOffice(w.session)) {
        ui::setColor(Label2399, "black");
        return;
    }
    if (!CheckBox505->isChecked()) {
        ui::setColor(Label2399, "black");
        return;
    }
    // The cancellation is written at once and does not wait for OK. When it is refused the box is
    // unticked, so it does not show something that is not on file; setChecked does not send
    // clicked, so this method is not entered again.
    if (Label1373 <= 0 || !tr::cancel(w.db(), w.session, Label1373)) {
        CheckBox505->setChecked(false);
        setRedLine(QStringLiteral("Only a stored trip not cancelled yet can be cancelled."));
        return;
    }
    // The label is put together from the session and the clock instead of reading the trip again.
    // The stored name and time appear when the trip is next loaded.
    Label2399->setText(w.session.UserName + QLatin1Char(' ') + stamp(sysinfo::now()));
    ui::setRed(Label2399);
    refreshLists(QStringLiteral("Trip %1 is cancelled").arg(Label1373));
}

// --- printouts ---------------------------------------------------------------

void TripAuth::Button257Click() {
    w.session.touch();
    Session& s = w.session;
    tr::PrintForm p;
    MembersApi* m = w.get<MembersApi>();
    // Without the members module the policy's long name is empty, and printing goes on.
    p.longName = m ? m->openPolicy().longName : QString();
    p.branch = s.UserBranch;
    p.vehicle = ComboBox52->currentText();
    p.driver = ComboBox53->currentText();
    p.startkm = Edit293->text();
    p.start = dt331->time();
    p.reason = ComboBox54->currentText();
    p.deceased = Edit297->text();
    p.mortno = Edit298->text();
    p.member = Edit299->text();
    p.user = s.UserName;
    p.today = sysinfo::today();
    const QString route = RichEdit13->toPlainText();
    // Splitting an empty text gives a list with one empty line, so an empty route is turned into
    // an empty list first.
    p.route = route.isEmpty() ? QStringList() : route.split(QLatin1Char('\n'));
    for (int i = 0; i < 9; ++i) p.pass[size_t(i)] = pass[size_t(i)]->text();
    // Three steps to a printer: the one set for this session, then the current printer, and the
    // page printer when neither gives a name.
    QString printer = print::printerAt(s.iniprint);
    if (printer.isEmpty()) printer = print::currentPrinter();
    if (printer.isEmpty()) printer = printing::Report;   // no default printer: the page printer
    const std::pair<QString, std::vector<tr::Line>> docs[] = {{QStringLiteral("Trip Authorization"), tr::authorisationLines(p)},
                                                             {QStringLiteral("Indemnity Agreement"), tr::indemnityLines(p)}};
    for (const auto& [title, lines] : docs) {
        // A document for which no lines were made is passed over, and the loop goes on to the
        // next.
        if (lines.empty()) continue;
        QString why;
        auto job = printing::startJob(s, printer, title, &why);
        // A job that cannot start ends the whole printout, so when the authorization fails the
        // indemnity is not tried either.
        if (!job) {
            dialogs::message(QStringLiteral("The %1 was not printed: %2").arg(title, why));
            return;
        }
        for (const tr::Line& l : lines) {
            print::Font f;
            f.size = l.size;
            job->setFont(f);
            job->text(10, l.n * s.PrintSpaceRec + (l.bare ? 0 : 10), l.text);
        }
        if (!job->finish()) {
            dialogs::message(QStringLiteral("The printer did not take the %1.").arg(title));
            return;
        }
    }
}

// --- vigil ---------------------------------------------------------------------

void TripAuth::Button343Click() {
    // Also called after a confirmation, so the list is read from the database each time and the
    // confirmed trip can drop out.
    w.session.touch();
    Panel136->show();
    Panel136->raise();
    tr::listVigilTrips(w.db(), *sg111, 9);
}

void TripAuth::Button344Click() {
    w.session.touch();
    Panel136->hide();
}

void TripAuth::sg111SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || row >= sg111->rowCount()) return;
    const qlonglong id = sg111->cell(0, row).toLongLong();
    if (id <= 0) return;
    // The trip to confirm has a number of its own. Button346Click uses this one and not Label1373,
    // which belongs to the trip form.
    Label1977 = id;
    loadTrip(id, true);
}

void TripAuth::Button345Click() {
    w.session.touch();
    Panel137->show();
    Panel137->raise();
    // Both boxes and the remark start empty, so an answer given for the last trip cannot be saved
    // for this one.
    CheckBox460->setChecked(false);
    CheckBox461->setChecked(false);
    Memo6->clear();
}

void TripAuth::Button346Click() {
    w.session.touch();
    if (!fleet::allowed(w, fleet::rights::Vigil)) return;
    if (Label1977 <= 0) {
        dialogs::message(QStringLiteral("Pick a trip from the vigil list first."));
        return;
    }
    // Only the state of Trip ok is handed to saveVigil, so with neither box ticked the trip would
    // be stored as not ok without anybody having said so.
    if (!CheckBox460->isChecked() && !CheckBox461->isChecked()) {
        dialogs::message(QStringLiteral("Tick Trip ok or Trip not ok."));
        return;
    }
    if (!tr::saveVigil(w.db(), Label1977, CheckBox460->isChecked(), Memo6->toPlainText())) {
        dialogs::message(QStringLiteral("Trip %1 was not confirmed: it was confirmed at another workstation meanwhile, or is no longer on "
                                        "file. The vigil list is read again.")
                             .arg(Label1977));
        Panel137->hide();
        // Reads the list again, so the trip that could not be confirmed is not picked a second
        // time from old rows.
        Button343Click();
        return;
    }
    Panel137->hide();
    Panel60->hide();
    // The confirmation is already stored here. A failure while the list is read is reported as
    // that and does not make the save look failed.
    fleet::afterSave(w, QStringLiteral("Trip %1 is confirmed").arg(Label1977), QStringLiteral("the vigil list could not be refreshed"),
                     [&] { Button343Click(); });
}

void TripAuth::Button347Click() {
    w.session.touch();
    Panel137->hide();
}

// --- driver km -----------------------------------------------------------------

void TripAuth::Button596Click() {
    Panel175->show();
    Panel175->raise();
    tr::listDriverKm(w.db(), *sg118, sysinfo::now(), 2);
}

void TripAuth::Button597Click() { Panel175->hide(); }

// --- reports -------------------------------------------------------------------

void TripAuth::Button106Click() {
    w.session.touch();
    Panel61->show();
    Panel61->raise();
    // Both choices start empty, because Button107Click writes a report for each box that has one.
    ComboBox55->setCurrentIndex(-1);
    ComboBox56->setCurrentIndex(-1);
    Label1379->hide();
    dt37->setDate(sysinfo::today());
    dt38->setDate(sysinfo::today());
    ComboBox56->clear();
    // coalesce keeps vehicles whose vehsold is null: in SQL null <> 'Y' is not true, and they
    // would be missing from the list without it.
    for (const db::Row& r : w.db().query(QStringLiteral("select regnr from vehicle where upper(coalesce(vehsold, '')) <> 'Y' order by regnr")))
        ComboBox56->addItem(r.str(u"regnr"));
    ComboBox56->setCurrentIndex(-1);
    if (ComboBox55->count() < 2) {
        ComboBox55->clear();
        // "All" goes to branchReport as a text, just like the name of a branch.
        ComboBox55->addItem(QStringLiteral("All"));
        for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch order by branchname"))) ComboBox55->addItem(r.str(u"branchname"));
        ComboBox55->setCurrentIndex(-1);
    }
}

void TripAuth::Button107Click() {
    w.session.touch();
    if (!fleet::allowed(w, fleet::rights::TripReports)) return;
    if (ComboBox55->currentIndex() < 0 && ComboBox56->currentIndex() < 0) {
        fleet::say(Label1379, QStringLiteral("Choose a branch or a vehicle."), false);
        Label1379->show();
        return;
    }
    fleet::say(Label1379, QStringLiteral("Report running. Please Wait !"), false);
    Label1379->show();
    // Lets the waiting message be painted, as the reports run on this same thread and hold up the
    // window until they are done.
    ui::pump();
    const QString folder = files::reportsFolder();
    QStringList written;
    // The name comes from the time of day, so two reports written close together can ask for the
    // same one. uniqueReport then gives the second a number, such as "_2", and the first is not
    // overwritten.
    auto write = [&](const QStringList& lines) {
        const QString path = fleet::uniqueReport(folder, tr::reportName(sysinfo::now().time()));
        fleet::writeReport(path, lines);
        written << QFileInfo(path).fileName();
    };
    // The two choices are independent: with a branch and a vehicle both picked, two files are
    // written for the same dates, the branch report first.
    if (ComboBox55->currentIndex() >= 0) write(tr::branchReport(w.db(), ComboBox55->currentText(), dt37->date(), dt38->date()));
    if (ComboBox56->currentIndex() >= 0) write(tr::vehicleReport(w.db(), ComboBox56->currentText(), dt37->date(), dt38->date()));
    // Reached only when the files were written, because writeReport throws when it fails.
    fleet::say(Label1379, QStringLiteral("Written: ") + written.join(QStringLiteral(", ")), true);
}

void TripAuth::Button108Click() {
    w.session.touch();
    Panel61->hide();
}

// --- recent trips and passengers -----------------------------------------------

void TripAuth::Button182Click(bool fromFilter) {
    w.session.touch();
    // A choice in the vehicle filter must end on the recent trips. Setting the open trips on show
    // first makes the switch below go that way, even when the recent trips were already showing.
    if (fromFilter) {
        sg34->setVisible(true);
        sg35->setVisible(false);
    }
    // The hidden grid decides the direction: with the open trips hidden the button brings them
    // back, otherwise it goes on to the recent ones.
    if (sg34->widget()->isHidden()) {
        sg34->setVisible(true);
        sg35->setVisible(false);
        Button182->setText(QStringLiteral("Completed"));
        return;
    }
    Button182->setText(QStringLiteral("Waiting"));
    sg34->setVisible(false);
    sg35->setVisible(true);
    sg35->widget()->raise();
    Panel61->hide();
    fillRecent();
}

void TripAuth::fillRecent() {
    // No choice in the filter gives an empty vehicle, for a list that is not filtered.
    const QString vehicle = ComboBox204->currentIndex() >= 0 ? ComboBox204->currentText() : QString();
    const int listed = int(tr::listRecentTrips(w.db(), *sg35, sysinfo::today(), vehicle));
    if (ComboBox204->count() < 2) {
        // The vehicles of the list, each once, in the list's order.
        QSet<QString> seen;
        for (int i = 0; i < ComboBox204->count(); ++i) seen.insert(ComboBox204->itemText(i));
        QStringList add;
        // Data starts at row 1, below the headings, and ends at the number of trips listed, so
        // blank rows of the grid add no empty vehicle.
        for (int r = 1; r <= listed; ++r) {
            QString v = sg35->cell(5, r);
            if (!seen.contains(v)) {
                // The insert must come first: the move on the next line leaves v without its text.
                seen.insert(v);
                add << std::move(v);
            }
        }
        ComboBox204->addItems(add);
        // Filling an empty box selects its first vehicle, which would filter the next reading by a
        // vehicle nobody chose.
        if (vehicle.isEmpty()) ComboBox204->setCurrentIndex(-1);
    }
}

void TripAuth::sg35SelectCell(int col, int row) {
    w.session.touch();
    if (row < 1 || row >= sg35->rowCount()) return;
    if (col == 7) {
        sg35->setVisible(false);
        return;
    }
    const qlonglong id = sg35->cell(0, row).toLongLong();
    if (id > 0) loadTrip(id, false);
}

void TripAuth::Button133Click() {
    w.session.touch();
    Panel60->hide();
    Panel61->hide();
    Panel100->show();
    Panel100->raise();
    // Read on each call, so a passenger just checked by sg110SelectCell no longer has to come from
    // old rows.
    tr::listPassengers(w.db(), *sg110, 2);
}

void TripAuth::sg110SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || row >= sg110->rowCount() || sg110->cell(0, row).isEmpty()) return;
    // The column is one of the nine check columns, known by its line number.
    const QString col = sg110->cell(4, row);
    int line = 0;
    for (int i = 1; i <= 9; ++i)
        if (tr::checkColumn(i) == col) line = i;
    // A name that matches none of the nine columns leaves line at 0, and nothing is written.
    if (line == 0) return;
    if (!fleet::allowed(w, fleet::rights::Passengers)) return;
    db::Connection& c = w.db();
    db::inSave(c, [&] { tr::checkPassenger(c, sg110->cell(3, row).toLongLong(), line); });
    // The name is taken from the grid before Button133Click fills it again; afterwards the same
    // row may hold another passenger.
    fleet::afterSave(w, QStringLiteral("%1 is checked").arg(sg110->cell(0, row)), QStringLiteral("the passenger list could not be refreshed"),
                     [&] { Button133Click(); });
}

void TripAuth::Button136Click() {
    w.session.touch();
    Panel100->hide();
}
