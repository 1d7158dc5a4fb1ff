// The vehicle record's care tabs: battery (tests, replacements, charges,
// water), tyres (checks, orders and replacements, repairs), service (settings,
// planning, completion, corrections), the tracking unit (contract,
// replacements, tests) and the fleet-wide tracking test.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Rules.h"
#include "fleet/VehiclePanel.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Fits.h"
#include "shell/Shell.h"

using namespace fleet::parts;
namespace frules = fleet::rules;
namespace code = fleet::rules::code;

namespace {

// The number of headings fixes the number of columns, and widths may be shorter: sg40 has four
// headings but three widths. The column given as hidden holds the key of the event behind the row,
// which the select handlers read back from the cell; a negative number hides none. When a column
// is added or moved, the hidden index and the cell numbers in the matching handler must move with
// it.
std::unique_ptr<ui::StringGrid> careGrid(QWidget* p, const char* name, const QStringList& heads, const QVector<int>& widths, int x, int y, int w,
                                         int h, int hidden) {
    auto g = std::make_unique<ui::StringGrid>(p, name, int(heads.size()), 2);
    g->setGeometry(x, y, w, h);
    g->setHeadings(heads);
    for (int c = 0; c < widths.size(); ++c) g->setColWidth(c, widths[c]);
    if (hidden >= 0) g->hideColumn(hidden);
    g->widget()->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

// The chosen text itself is stored in vehwheel, not an index, so a renamed wheel would no longer
// match the rows already on file. Button499Click also refuses a repair whose tyre is not found in
// this list.
const QStringList kWheels7 = {QStringLiteral("Left Front"), QStringLiteral("Left Back"), QStringLiteral("Left Back Inner"), QStringLiteral("Right Front"),
                              QStringLiteral("Right Back"), QStringLiteral("Right Back Inner"), QStringLiteral("Spare")};

// The panel starts hidden, and the handlers show it and then raise it, as it shares its parent
// with other widgets. Its title gets the panel's name with Title added, for example Panel106Title,
// so two overlays need two different names.
QFrame* overlay(QWidget* parent, const char* name, const QString& heading, int x, int y, int w, int h) {
    QFrame* f = ui::hiddenPanel(parent, name, x, y, w, h);
    ui::title(f, (QByteArray(name) + "Title").constData(), heading, 8, 6);
    return f;
}

// An invisible label used as a store for text. In most panels here it holds the key of the event
// being corrected, where empty means that Save adds a new event; Label1757 and Label1756 keep the
// tyre order and its count in the same way.
QLabel* keyLabel(QWidget* p, const char* name) {
    QLabel* l = ui::label(p, name, QString(), 2, 2, 4, 4);
    l->hide();
    return l;
}

}  // namespace

// First describes the event rows that can be corrected, then builds the four tabs with their
// overlays and connects the buttons. The other methods use these widgets without a null check, so
// this must run before the care tabs are reset, filled or clicked. The overlays are children of
// NewVeh and not of a tab page, so they are not tied to the page that opened them.
void VehiclePan::buildCareTabs() {
    // Gives the table, its key column, then each column that may be corrected with the wording for
    // it and, for dates, a converter. The column names must be the same as the keys that
    // tyreRepairForm returns, since the two are compared when a correction is saved. A field added
    // to one has to be added to the other.
    tyreRepair_.row = {QStringLiteral("vehevent"),
                       QStringLiteral("tranid"),
                       {{QStringLiteral("vehwhen"), QStringLiteral("Date repaired"), fleet::stampValue},
                        {QStringLiteral("vehwheel"), QStringLiteral("Tyre to repair")},
                        {QStringLiteral("vehres"), QStringLiteral("Type of repair")},
                        {QStringLiteral("ordnr"), QStringLiteral("Order Nr")},
                        {QStringLiteral("vehkm"), QStringLiteral("OdodMeter")},
                        {QStringLiteral("servcom"), QStringLiteral("Notes")},
                        {QStringLiteral("irnr"), QStringLiteral("Ir Nr")}}};
    unitTest_.row = {QStringLiteral("vehevent"),
                     QStringLiteral("tranid"),
                     {{QStringLiteral("vehwhen"), QStringLiteral("Netstar Test"), fleet::stampValue},
                      {QStringLiteral("vehres"), QStringLiteral("Result")},
                      {QStringLiteral("servcom"), QStringLiteral("Notes")}}};
    // Both times are converted as date with time, because a charge can start and end on the same
    // day; batteryChargeForm gives them in that form as well.
    batteryCharge_.row = {QStringLiteral("vehevent"),
                          QStringLiteral("tranid"),
                          {{QStringLiteral("vehwhen"), QStringLiteral("Start Time"), fleet::stampValue},
                           {QStringLiteral("vehwhen2"), QStringLiteral("End Time"), fleet::stampValue},
                           {QStringLiteral("vehres2"), QStringLiteral("Volt Meter before")},
                           {QStringLiteral("vehres3"), QStringLiteral("Volt Meter Next day")}}};
    // Seven of these columns serve other purposes in other kinds of event: vehres, for instance,
    // is a tread here, a voltage for a battery test and a repair type for a tyre repair. The
    // wording beside each column therefore holds for service events alone.
    serviceEvent_.row = {QStringLiteral("vehevent"),
                         QStringLiteral("tranid"),
                         {{QStringLiteral("vehwhen"), QStringLiteral("Planned Date"), fleet::dayValue},
                          {QStringLiteral("ordnr"), QStringLiteral("Order Nr")},
                          {QStringLiteral("servby"), QStringLiteral("Serviced By")},
                          {QStringLiteral("servtyp"), QStringLiteral("Type of service")},
                          {QStringLiteral("servddate"), QStringLiteral("Date Completed"), fleet::dayValue},
                          {QStringLiteral("servlrep"), QStringLiteral("Replaced")},
                          {QStringLiteral("linbra"), QStringLiteral("Brand")},
                          {QStringLiteral("servcom"), QStringLiteral("Notes")},
                          {QStringLiteral("mechrep"), QStringLiteral("Mechanical Report")},
                          {QStringLiteral("vehres"), QStringLiteral("Tyre Check O")},
                          {QStringLiteral("vehres2"), QStringLiteral("Tyre Check M")},
                          {QStringLiteral("vehres3"), QStringLiteral("Tyre Check I")},
                          {QStringLiteral("vehkm"), QStringLiteral("Vehicle Km")},
                          {QStringLiteral("vehwheel"), QStringLiteral("Type")}}};
    // In this kind of event servtyp carries Y or N for the tick in CheckBox397, where a service
    // event keeps the type of service in the same column.
    unitReplace_.row = {QStringLiteral("vehevent"),
                        QStringLiteral("tranid"),
                        {{QStringLiteral("vehwhen"), QStringLiteral("Replace Unit"), fleet::stampValue},
                         {QStringLiteral("ordnr"), QStringLiteral("Order Nr")},
                         {QStringLiteral("irnr"), QStringLiteral("IR Nr")},
                         {QStringLiteral("servtyp"), QStringLiteral("Unit has been replaced")},
                         {QStringLiteral("servcom"), QStringLiteral("Notes")}}};
    // --- tracking unit ---
    QWidget* n = TabSheet14;
    Edit344 = field(n, "Edit344", QStringLiteral("Netstar System :"), 120, 8, 160);
    ComboBox212 = comboField(n, "ComboBox212", QStringLiteral("Contract Type"), 120, 36, 160,
                             {QStringLiteral("Month to month"), QStringLiteral("36 Months")});
    dt66 = dateField(n, "dt66", QStringLiteral("Contract Start"), 120, 64);
    dt61 = dateField(n, "dt61", QStringLiteral("Contract Expire"), 120, 92);
    CheckBox503 = ui::check(n, "CheckBox503", QStringLiteral("Contract debit order changed on expire"), 8, 122, 280);
    Label2367 = ui::label(n, "Label2367", QString(), 8, 144, 280);
    Button70 = ui::button(n, "Button70", QStringLiteral("Update"), 8, 172);
    Button258 = ui::button(n, "Button258", QStringLiteral("Replace Unit"), 90, 172, 95);
    Button505 = ui::button(n, "Button505", QStringLiteral("Test"), 192, 172);
    // Column 3 has no heading and is hidden; it holds the event's key, and sg40SelectCell does
    // nothing on a row where it is empty.
    sg40 = careGrid(n, "sg40", {QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Result"), QString()}, {90, 130, 150}, 300, 8, 455, 275, 3);
    ui::onClick(Button70, [this] { Button70Click(); });
    ui::onClick(Button258, [this] { Button258Click(); });
    ui::onClick(Button505, [this] { Button505Click(); });
    // The clicked signal comes from the user and not from setChecked, so loading a vehicle cannot
    // stamp the contract by itself.
    QObject::connect(CheckBox503, &QCheckBox::clicked, this, [this] { CheckBox503Click(); });
    sg40->onSelectCell([this](int c, int r) { sg40SelectCell(c, r); });

    Panel109 = overlay(NewVeh, "Panel109", QStringLiteral("Netstar Unit Replacement"), 200, 80, 400, 300);
    dt120 = dateField(Panel109, "dt120", QStringLiteral("Replace Unit"), 110, 30);
    Edit476 = field(Panel109, "Edit476", QStringLiteral("Order Nr"), 110, 58, 120);
    Edit664 = field(Panel109, "Edit664", QStringLiteral("IR Nr"), 110, 86, 120);
    CheckBox397 = ui::check(Panel109, "CheckBox397", QStringLiteral("Unit has been replaced"), 8, 114, 200);
    Memo22 = memo(Panel109, "Memo22", 8, 140, 380, 110);
    Label2366 = keyLabel(Panel109, "Label2366");
    Button260 = ui::button(Panel109, "Button260", QStringLiteral("Save"), 230, 265);
    Button259 = ui::button(Panel109, "Button259", QStringLiteral("Cancel"), 315, 265);
    ui::onClick(Button260, [this] { Button260Click(); });
    ui::onClick(Button259, [this] { Button259Click(); });

    Panel159 = overlay(NewVeh, "Panel159", QStringLiteral("Netstar Test"), 200, 100, 380, 250);
    dt67 = dateField(Panel159, "dt67", QStringLiteral("Netstar Test :"), 110, 30);
    ComboBox213 = comboField(Panel159, "ComboBox213", QStringLiteral("Result"), 110, 58, 130,
                             {QStringLiteral("Pass"), QStringLiteral("Fail"), QStringLiteral("Unit Faulty")}, false);
    Memo24 = memo(Panel159, "Memo24", 8, 90, 360, 110);
    Label2398 = keyLabel(Panel159, "Label2398");
    Button507 = ui::button(Panel159, "Button507", QStringLiteral("Save"), 210, 215);
    Button506 = ui::button(Panel159, "Button506", QStringLiteral("Cancel"), 295, 215);
    ui::onClick(Button507, [this] { Button507Click(); });
    ui::onClick(Button506, [this] { Button506Click(); });

    // --- battery ---
    QWidget* b = TabSheet15;
    Edit472 = field(b, "Edit472", QStringLiteral("Battery Nr "), 125, 8, 130);
    dt105 = dateField(b, "dt105", QStringLiteral("Warrantee Expire"), 125, 36);
    Button73 = ui::button(b, "Button73", QStringLiteral("Update"), 240, 34, 60);
    Button252 = ui::button(b, "Button252", QStringLiteral("Test"), 8, 70);
    Button348 = ui::button(b, "Button348", QStringLiteral("Charge"), 90, 70);
    CheckBox458 = ui::check(b, "CheckBox458", QStringLiteral("Battery water checked"), 8, 104, 180);
    CheckBox459 = ui::check(b, "CheckBox459", QStringLiteral("Battery water topped up"), 8, 126, 190);
    dt208 = dateField(b, "dt208", QString(), 8, 150);
    Button342 = ui::button(b, "Button342", QStringLiteral("Update"), 125, 148);
    // Column 6 is the hidden key. sg38SelectCell also reads column 2, where the word Charged marks
    // the rows that can be opened, so these two positions must not shift.
    sg38 = careGrid(b, "sg38",
                    {QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Volt"), QStringLiteral("Hydro"), QStringLiteral("Load"),
                     QStringLiteral("Amount"), QStringLiteral("tranid"), QStringLiteral("Pass/Fail")},
                    {80, 70, 60, 80, 45, 58, 0, 68}, 310, 8, 450, 275, 6);
    ui::onClick(Button73, [this] { Button73Click(); });
    ui::onClick(Button252, [this] { Button252Click(); });
    ui::onClick(Button348, [this] { Button348Click(); });
    ui::onClick(Button342, [this] { Button342Click(); });
    sg38->onSelectCell([this](int c, int r) { sg38SelectCell(c, r); });

    Panel106 = overlay(NewVeh, "Panel106", QStringLiteral("Battery Test"), 150, 40, 500, 440);
    QWidget* t = Panel106;
    dt68 = dateField(t, "dt68", QStringLiteral("New Test Date"), 130, 30);
    Edit449 = field(t, "Edit449", QStringLiteral("Result Volt"), 130, 58, 80);
    ui::label(t, "HydroCaption", QStringLiteral("Result Hydro"), 8, 88);
    const QStringList gravities = {QStringLiteral("1.30"), QStringLiteral("1.28"), QStringLiteral("1.26"), QString(), QStringLiteral("1.24"),
                                   QStringLiteral("1.22"), QStringLiteral("1.20"), QStringLiteral("1.18"), QString(), QStringLiteral("1.16"),
                                   QStringLiteral("1.14"), QStringLiteral("1.12"), QStringLiteral("1.10")};
    // Makes ComboBox183 to ComboBox188 from left to right, 58 pixels apart and 55 wide: the last
    // one starts at 420 and ends at 475, inside the 500 of the panel. Their order in hydro is also
    // the order in which Button251Click joins the six readings into one text.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "ComboBox" + QByteArray::number(183 + i);
        hydro[size_t(i)] = comboField(t, name.constData(), QString(), 130 + 58 * i, 86, 55, gravities);
    }
    CheckBox457 = ui::check(t, "CheckBox457", QStringLiteral("Vehicle has been standing for 4 hours."), 8, 114, 300);
    Edit490 = field(t, "Edit490", QStringLiteral("Result Load"), 130, 138, 80);
    CheckBox24 = ui::check(t, "CheckBox24", QStringLiteral("Battery replaced"), 8, 166, 150);
    Edit450 = field(t, "Edit450", QStringLiteral("Battery Nr"), 130, 190, 110);
    Edit473 = field(t, "Edit473", QStringLiteral("Order Nr"), 130, 218, 110);
    dt108 = dateField(t, "dt108", QStringLiteral("Warrantee Expire"), 130, 246);
    Edit486 = field(t, "Edit486", QStringLiteral("Price"), 130, 274, 90);
    Edit538 = field(t, "Edit538", QStringLiteral("Make"), 340, 190, 150);
    Edit539 = field(t, "Edit539", QStringLiteral("Model"), 340, 218, 150);
    ComboBox214 = comboField(t, "ComboBox214", QStringLiteral("Test pass / fail"), 380, 246, 110, {QStringLiteral("Pass"), QStringLiteral("Fail")});
    Edit666 = field(t, "Edit666", QStringLiteral("Ir Nr"), 380, 274, 110);
    ui::label(t, "Memo5Caption", QStringLiteral("Comments"), 8, 304);
    Memo5 = memo(t, "Memo5", 8, 322, 300, 70);
    Button251 = ui::button(t, "Button251", QStringLiteral("Save"), 330, 405);
    Button250 = ui::button(t, "Button250", QStringLiteral("Close"), 415, 405);
    ui::onClick(Button251, [this] { Button251Click(); });
    ui::onClick(Button250, [this] { Button250Click(); });

    Panel158 = overlay(NewVeh, "Panel158", QStringLiteral("Battery Charge"), 200, 120, 380, 200);
    dt203 = dateField(Panel158, "dt203", QStringLiteral("Start Time"), 110, 30);
    dt204 = timeField(Panel158, "dt204", 225, 30);
    dt205 = dateField(Panel158, "dt205", QStringLiteral("End Time"), 110, 58);
    dt206 = timeField(Panel158, "dt206", 225, 58);
    Edit662 = field(Panel158, "Edit662", QStringLiteral("Volt Meter before"), 150, 86, 80);
    Edit665 = field(Panel158, "Edit665", QStringLiteral("Volt Meter Next day"), 150, 114, 80);
    Label2369 = keyLabel(Panel158, "Label2369");
    Button500 = ui::button(Panel158, "Button500", QStringLiteral("Save"), 210, 165);
    Button501 = ui::button(Panel158, "Button501", QStringLiteral("Cancel"), 295, 165);
    ui::onClick(Button500, [this] { Button500Click(); });
    ui::onClick(Button501, [this] { Button501Click(); });

    // --- tyres ---
    QWidget* y = TabSheet16;
    Edit540 = field(y, "Edit540", QStringLiteral("Recommended tyre pressure"), 180, 8, 75);
    dt50 = dateField(y, "dt50", QStringLiteral("Date Done"), 180, 36);
    Edit451 = field(y, "Edit451", QStringLiteral("Vehicle km"), 180, 64, 75);
    ui::label(y, "TreadCaption", QStringLiteral("Tyre Check MM"), 8, 92);
    Edit452 = field(y, "Edit452", QStringLiteral("O"), 30, 112, 40);
    Edit354 = field(y, "Edit354", QStringLiteral("M"), 100, 112, 40);
    Edit435 = field(y, "Edit435", QStringLiteral("I"), 165, 112, 40);
    ComboBox118 = comboField(y, "ComboBox118", QStringLiteral("Select Wheel"), 95, 140, 160, kWheels7);
    Edit440 = field(y, "Edit440", QStringLiteral("Tyre Pressure"), 95, 168, 60);
    Button497 = ui::button(y, "Button497", QStringLiteral("Repair"), 8, 200);
    Button246 = ui::button(y, "Button246", QStringLiteral("Replace"), 90, 200);
    Button74 = ui::button(y, "Button74", QStringLiteral("Update"), 172, 200);
    // Eight headings and seven widths: the last column is the hidden key. sg41SelectCell looks for
    // the word Repair in column 3 and for the key in column 7.
    sg41 = careGrid(y, "sg41",
                    {QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Result"), QStringLiteral("What"), QStringLiteral("Km"),
                     QStringLiteral("Wheel"), QStringLiteral("Price"), QString()},
                    {75, 65, 80, 58, 55, 80, 50}, 295, 8, 465, 275, 7);
    ui::onClick(Button497, [this] { Button497Click(); });
    ui::onClick(Button246, [this] { Button246Click(); });
    ui::onClick(Button74, [this] { Button74Click(); });
    sg41->onSelectCell([this](int c, int r) { sg41SelectCell(c, r); });

    Panel105 = overlay(NewVeh, "Panel105", QStringLiteral("Replace Tyre"), 200, 80, 420, 330);
    QWidget* rp = Panel105;
    Edit469 = field(rp, "Edit469", QStringLiteral("Order Nr"), 130, 30, 120);
    Edit470 = field(rp, "Edit470", QStringLiteral("Number of Tyres "), 130, 58, 60);
    Button249 = ui::button(rp, "Button249", QStringLiteral("Save"), 260, 56);
    // These two are not event keys. Label1757 remembers the tyre order number on file and
    // Label1756 how many of its tyres are still to be fitted; Button249Click starts them and
    // Button248Click counts down.
    Label1757 = keyLabel(rp, "Label1757");
    Label1756 = keyLabel(rp, "Label1756");
    CheckBox25 = ui::check(rp, "CheckBox25", QStringLiteral("Replace tyre"), 8, 90, 120);
    ComboBox119 = comboField(rp, "ComboBox119", QStringLiteral("Wheel"), 130, 114, 140,
                             {QStringLiteral("Left Front"), QStringLiteral("Left Back"), QStringLiteral("Right Front"), QStringLiteral("Right Back"),
                              QStringLiteral("Spare")});
    Edit487 = field(rp, "Edit487", QStringLiteral("Price per tyre"), 130, 142, 90);
    DateTimePicker29 = dateField(rp, "DateTimePicker29", QStringLiteral("Date Replaced"), 130, 170);
    Edit667 = field(rp, "Edit667", QStringLiteral("Tyre Brand"), 130, 198, 140);
    Edit668 = field(rp, "Edit668", QStringLiteral("Tyre Code"), 130, 226, 140);
    Edit669 = field(rp, "Edit669", QStringLiteral("MM On New Tyre"), 130, 254, 60);
    Button248 = ui::button(rp, "Button248", QStringLiteral("Replace"), 250, 295);
    Button247 = ui::button(rp, "Button247", QStringLiteral("Close"), 335, 295);
    ui::onClick(Button249, [this] { Button249Click(); });
    ui::onClick(Button248, [this] { Button248Click(); });
    ui::onClick(Button247, [this] { Button247Click(); });

    Panel157 = overlay(NewVeh, "Panel157", QStringLiteral("Tyre Repair"), 150, 50, 480, 420);
    QWidget* tr = Panel157;
    ComboBox209 = comboField(tr, "ComboBox209", QStringLiteral("Tyre to repair :"), 130, 30, 150, kWheels7);
    ComboBox210 = comboField(tr, "ComboBox210", QStringLiteral("Type of repair"), 130, 58, 150, {QStringLiteral("Fit Tube"), QStringLiteral("Mushroom Plug")});
    Edit658 = field(tr, "Edit658", QStringLiteral("Ir Nr"), 130, 86, 100);
    Edit659 = field(tr, "Edit659", QStringLiteral("Order Nr"), 130, 114, 100);
    dt202 = dateField(tr, "dt202", QStringLiteral("Date repaired"), 130, 142);
    Edit660 = field(tr, "Edit660", QStringLiteral("OdodMeter"), 130, 170, 100);
    Memo23 = memo(tr, "Memo23", 8, 198, 300, 60);
    Label2375 = keyLabel(tr, "Label2375");
    dt210 = dateField(tr, "dt210", QStringLiteral("Wheel Allignment"), 130, 270);
    Button503 = ui::button(tr, "Button503", QStringLiteral("Done"), 250, 268);
    dt211 = dateField(tr, "dt211", QStringLiteral("Wheel Balancing"), 130, 300);
    Button504 = ui::button(tr, "Button504", QStringLiteral("Done"), 250, 298);
    ComboBox215 = comboField(tr, "ComboBox215", QStringLiteral("Wheel"), 130, 328, 130,
                             {QStringLiteral("Left Front"), QStringLiteral("Right Front"), QStringLiteral("Left Back"), QStringLiteral("Right Back"),
                              QStringLiteral("Left Back Inner"), QStringLiteral("Right Back Inner")});
    Button499 = ui::button(tr, "Button499", QStringLiteral("Ok"), 310, 385);
    Button498 = ui::button(tr, "Button498", QStringLiteral("Cancel"), 395, 385);
    ui::onClick(Button503, [this] { Button503Click(); });
    ui::onClick(Button504, [this] { Button504Click(); });
    ui::onClick(Button499, [this] { Button499Click(); });
    ui::onClick(Button498, [this] { Button498Click(); });

    // --- service ---
    QWidget* s = TabSheet17;
    Edit445 = field(s, "Edit445", QStringLiteral("Next Service :"), 125, 8, 90);
    Edit453 = field(s, "Edit453", QStringLiteral("Vehicle Km"), 125, 36, 90);
    ComboBox120 = comboField(s, "ComboBox120", QString(), 125, 64, 110, {QStringLiteral("Minor"), QStringLiteral("Mayor"), QStringLiteral("Warrantee")});
    Label1724 = ui::placeCaptionLeft(s, QStringLiteral("Type"), ComboBox120);
    Label1724->setObjectName(QStringLiteral("Label1724"));
    ui::label(s, "IntervalCaption", QStringLiteral("Service Interval"), 8, 94);
    Edit467 = field(s, "Edit467", QStringLiteral("KM"), 125, 112, 70);
    Edit532 = field(s, "Edit532", QStringLiteral("Months"), 125, 140, 70);
    Edit709 = field(s, "Edit709", QStringLiteral("Brake Pad Replace"), 125, 168, 90);
    Button232 = ui::button(s, "Button232", QStringLiteral("Update"), 8, 200);
    Button245 = ui::button(s, "Button245", QStringLiteral("Service"), 90, 200);
    sg42 = careGrid(s, "sg42", {QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Km"), QStringLiteral("Type"), QStringLiteral("tranId")},
                    {85, 110, 70, 80, 0}, 300, 8, 370, 275, 4);
    ui::onClick(Button232, [this] { Button232Click(); });
    ui::onClick(Button245, [this] { Button245Click(); });
    QObject::connect(ComboBox120, &QComboBox::activated, this, [this](int) { combobox120Change(); });
    // A pick from the list and typing arrive by different signals, so both are connected.
    // lineEdit() is null on a combo box that is not editable, so ComboBox120 has to stay editable
    // for this line to work.
    QObject::connect(ComboBox120->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { combobox120Change(); });
    sg42->onSelectCell([this](int c, int r) { sg42SelectCell(c, r); });

    Panel5 = overlay(NewVeh, "Panel5", QStringLiteral("Service Vehicle"), 90, 20, 600, 465);
    QWidget* v = Panel5;
    dt55 = dateField(v, "dt55", QStringLiteral("Planned Date"), 130, 30);
    Edit466 = field(v, "Edit466", QStringLiteral("Order Nr"), 130, 58, 110);
    CheckBox389 = ui::check(v, "CheckBox389", QStringLiteral("I have read previous mechanical reports."), 8, 86, 300);
    CheckBox388 = ui::check(v, "CheckBox388", QStringLiteral("Service Done"), 8, 108, 130);
    Edit670 = field(v, "Edit670", QStringLiteral("Serviced By "), 130, 132, 150);
    ComboBox211 = comboField(v, "ComboBox211", QStringLiteral("Type of service"), 130, 160, 150,
                             {QStringLiteral("Minor"), QStringLiteral("Major"), QStringLiteral("Warrantee")});
    Edit672 = field(v, "Edit672", QStringLiteral("OdoMeter"), 130, 188, 100);
    DateTimePicker28 = dateField(v, "DateTimePicker28", QStringLiteral("Date Completed"), 130, 216);
    Edit543 = field(v, "Edit543", QStringLiteral("Estimate brake lining mm :"), 500, 30, 80);
    Edit544 = field(v, "Edit544", QStringLiteral("Estimate brake pads km :"), 500, 58, 80);
    CheckBox504 = ui::check(v, "CheckBox504", QStringLiteral("Replaced"), 330, 86, 100);
    Edit671 = ui::edit(v, "Edit671", 390, 108, 150);
    Label2380 = ui::placeCaptionLeft(v, QStringLiteral("Brand"), Edit671);
    Label2380->setObjectName(QStringLiteral("Label2380"));
    ui::label(v, "Memo21Caption", QStringLiteral("Notes"), 330, 136);
    Memo21 = memo(v, "Memo21", 330, 154, 260, 80);
    Label1765 = ui::label(v, "Label1765", QStringLiteral("Mechanical Report"), 8, 244);
    Memo1 = memo(v, "Memo1", 8, 262, 580, 120);
    ServMsg = ui::label(v, "ServMsg", QString(), 8, 390, 400, 34);
    ServMsg->setWordWrap(true);
    ui::setRed(ServMsg);
    Label2362 = keyLabel(v, "Label2362");
    Button244 = ui::button(v, "Button244", QStringLiteral("Save"), 430, 430);
    Button243 = ui::button(v, "Button243", QStringLiteral("Close"), 515, 430);
    ui::onClick(Button244, [this] { Button244Click(); });
    ui::onClick(Button243, [this] { Button243Click(); });
    ui::onClick(CheckBox504, [this] { CheckBox504Click(); });
}

// Builds the panel for the test of the whole fleet. Its parent is the vehicle panel itself and not
// NewVeh, as it does not depend on an opened vehicle. ComboBox124 starts empty here and gets its
// vehicles from CheckBox384Click.
void VehiclePan::buildFleetTest() {
    Panel3 = overlay(this, "Panel3", QStringLiteral("Netstar Fleet Test"), 150, 60, 440, 290);
    QWidget* p = Panel3;
    dt43 = dateField(p, "dt43", QStringLiteral("Next Test"), 110, 36);
    dt71 = timeField(p, "dt71", 225, 36);
    Button238 = ui::button(p, "Button238", QStringLiteral("Update"), 305, 34);
    dt72 = dateField(p, "dt72", QStringLiteral("Results"), 110, 76);
    CheckBox384 = ui::check(p, "CheckBox384", QStringLiteral("Enter Results Now"), 230, 78, 150);
    ComboBox124 = comboField(p, "ComboBox124", QStringLiteral("Vehicle"), 110, 106, 150, {}, false);
    ComboBox125 = comboField(p, "ComboBox125", QStringLiteral("Results"), 110, 134, 100, {QStringLiteral("Pass"), QStringLiteral("Fail")}, false);
    Button240 = ui::button(p, "Button240", QStringLiteral("Update"), 220, 132);
    Button239 = ui::button(p, "Button239", QStringLiteral("Close"), 350, 255);
    ui::onClick(Button238, [this] { Button238Click(); });
    ui::onClick(Button240, [this] { Button240Click(); });
    ui::onClick(Button239, [this] { Button239Click(); });
    ui::onClick(CheckBox384, [this] { CheckBox384Click(); });
}

// Clears the entry fields so that nothing typed for one vehicle is taken for the next. Edit470 and
// dt55 are also set by putCare, so this belongs before putCare in a load; run afterwards, it would
// wipe the tyre order's count and put today in place of the planned service date.
void VehiclePan::resetCare() {
    const QDate today = sysinfo::today();
    for (QLineEdit* e : {Edit480, Edit481, Edit482, Edit483, Edit451, Edit452, Edit354, Edit435, Edit440, Edit484, Edit485, Edit680, Edit681, Edit454,
                         Edit453, Edit449, Edit470})
        e->clear();
    // Taking away the selection and emptying the edit text are both done, so that neither a chosen
    // wheel nor a typed one stays behind. Button74Click goes by the text alone.
    ComboBox118->setCurrentIndex(-1);
    ComboBox118->setEditText(QString());
    for (QDateEdit* d : {dt50, dt57, dt69, dt55, dt68}) d->setDate(today);
    CheckBox25->setChecked(false);
    CheckBox24->setChecked(false);
    ui::setColor(Label1724, "black");
    ServMsg->clear();
}

// Fills the care tabs from a vehicle's row. A null row is allowed and stands for a blank vehicle:
// the two helpers then give an empty text and an invalid date, so the same lines clear the fields.
void VehiclePan::putCare(const db::Row* r) {
    auto s = [&](const char16_t* c) { return r ? r->str(c) : QString(); };
    auto d = [&](const char16_t* c) { return r ? r->date(c) : QDate(); };
    Edit344->setText(s(u"netsys"));
    setText(ComboBox212, s(u"conttype"));
    setDate(dt66, d(u"contend"));
    setDate(dt61, d(u"netexp"));
    setDate(dt120, d(u"netbat"));
    Edit476->setText(s(u"netbatord"));
    CheckBox397->setChecked(s(u"netbatcomp") == QLatin1String("Y"));
    const QString contUser = s(u"netcontuser");
    // Signals are held back while the box is set, so filling the form cannot be mistaken for a
    // change by the user.
    CheckBox503->blockSignals(true);
    // A name shorter than six characters counts as no confirmation: five characters leave the box
    // open to tick, six lock it and show who confirmed and when. The row is read directly in the
    // other branch, which is sound for a null row too, because a null row gives an empty name and
    // ends up here.
    if (contUser.size() < 6) {
        CheckBox503->setChecked(false);
        CheckBox503->setEnabled(true);
        Label2367->clear();
    } else {
        CheckBox503->setChecked(true);
        CheckBox503->setEnabled(false);
        const QDateTime when = r->dateTime(u"netcontdate");
        Label2367->setText(contUser + QLatin1Char(' ') + ui::shortDate(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm")));
    }
    CheckBox503->blockSignals(false);
    Edit472->setText(s(u"batnr"));
    Edit450->setText(s(u"batnr"));
    setDate(dt105, d(u"batwarex"));
    Edit473->setText(s(u"batord"));
    Memo5->setPlainText(s(u"battcomm"));
    Edit540->setText(s(u"tyrpres"));
    Edit469->setText(s(u"tyreord").trimmed());
    Edit470->setText(s(u"tyreordam"));
    // The label remembers the order on file, and Button249Click treats a form with that same
    // number as nothing new. An empty count is taken as 0, which makes Button248Click record a
    // tyre without counting it against an order.
    Label1757->setText(s(u"tyreord"));
    Label1756->setText(s(u"tyreorddone").isEmpty() ? QStringLiteral("0") : s(u"tyreorddone"));
    Edit445->setText(s(u"nextserv"));
    loadedNextserv = s(u"nextserv");
    Edit467->setText(s(u"servint"));
    // The name of the field itself can stand in the column as text. It is read as no value: 0
    // months here, and an empty field for brakerep below.
    Edit532->setText(s(u"servmon") == QLatin1String("Edit532") ? QStringLiteral("0") : s(u"servmon"));
    setText(ComboBox120, s(u"servtype"));
    Edit709->setText(s(u"brakerep") == QLatin1String("Edit709") ? QString() : s(u"brakerep"));
    Edit466->setText(s(u"servord").trimmed());
    CheckBox389->setChecked(s(u"mechread") == QLatin1String("Y"));
    // A service counts as planned when the stored order number has more than two characters, so
    // the single blank of an emptied column does not count. Completion and the mechanical report
    // are offered for a planned service and kept back otherwise.
    const bool planned = s(u"servord").size() > 2;
    if (planned) {
        setDate(dt55, d(u"servplan"));
        setText(ComboBox211, s(u"servtyp"));
    } else {
        Memo21->clear();
        ComboBox211->setCurrentIndex(-1);
        ComboBox211->setEditText(QString());
        dt55->setDate(sysinfo::today());
    }
    CheckBox388->setEnabled(planned);
    Label1765->setVisible(planned);
    Memo1->setVisible(planned);
}

// --- battery ---

void VehiclePan::Button252Click() {
    // Opens the panel for a new entry. The battery number is emptied although putCare had filled
    // it, so a replacement needs its number typed. The date in dt68 is not touched: it is today
    // after a reset, or the next test date after a save in this panel.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckBattery)) return;
        Panel106->show();
        Panel106->raise();
        for (QLineEdit* e : {Edit450, Edit486, Edit490, Edit538, Edit539, Edit666}) e->clear();
        for (QComboBox* c : hydro) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        ComboBox214->setCurrentIndex(-1);
        ComboBox214->setEditText(QString());
        // The warranty starts out at twelve months from today. It is used when a replacement is
        // saved and ignored for a test.
        dt108->setDate(sysinfo::today().addMonths(12));
    });
}

// One button saves either a test or a replacement, and CheckBox24 decides which: a test needs it
// unticked, a replacement ticked, so one press cannot record both. Each way writes a journal event
// together with the vehicle's next test date, and the screen is changed after that.
void VehiclePan::Button251Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckBattery)) return;
        const QString load = Edit490->text();
        // A voltage of at least two characters is needed. The load may be left empty; if given, it
        // needs three characters and the tick that the vehicle has stood. So 12.6 with no load is
        // a test, a load of 350 needs the tick, and a load of 75 is not accepted.
        const bool test = Edit449->text().size() >= 2 && !CheckBox24->isChecked() &&
                          (load.isEmpty() || (load.size() >= 3 && CheckBox457->isChecked()));
        // A replacement is accepted with a battery number and an order number of at least two
        // characters each; the voltage and price may be empty.
        const bool replace = CheckBox24->isChecked() && Edit450->text().size() >= 2 && Edit473->text().size() >= 2;
        // An incomplete entry writes nothing and leaves the panel open with what was typed.
        if (!test && !replace) {
            ServMsg->clear();
            return;
        }
        // Counted from the date on the form, or from today when that date is not valid. Both
        // branches store the result in nextbat and then show it in dt68, so the field turns from
        // the date of this test into the date of the next.
        const QDate next = frules::nextCheck(dateOf(dt68).isValid() ? dateOf(dt68) : sysinfo::today());
        db::Connection& c = w.db();
        // Checked before the save begins, so that an entry too long for its column is reported by
        // field and nothing is half written. Only the test goes through this check.
        if (test && !fits::formFits(c, QStringLiteral("vehevent"),
                                    {{Edit449, QStringLiteral("vehres")}, {Edit490, QStringLiteral("vehres3")}, {Edit666, QStringLiteral("irnr")}},
                                    QStringLiteral("The battery test")))
            return;
        if (test) {
            // Empty cells are joined too, so six cells give five separators: a cell left blank
            // shows as two blanks in a row and the later readings keep their place.
            QStringList h;
            for (QComboBox* cb : hydro) h << cb->currentText();
            // The comments are the vehicle's: written only when changed here, and
            // not over another desk's; the test's row and its next date go with them.
            const bool stood = saveEditor(EdBatteryTest, QStringLiteral("Save"), {}, [&](const edits::Saved&) {
                // Runs inside the save that saveEditor has opened, so the audit line, the test and
                // the vehicle's next date stand or fall with the comments. It returns true because
                // a test row has been written even when the comments are unchanged.
                audit::write(c, w.session, QStringLiteral("Vehicle battery test ") + NewReg->text());
                fleet::insert(c, "vehevent",
                              {{"vehreg", NewReg->text()}, {"vehwhat", code::BatteryTest}, {"vehwhen", fleet::date(dateOf(dt68))},
                               {"vehuser", w.session.UserName}, {"nowdate", {}, true}, {"vehres", Edit449->text()}, {"vehres2", h.join(QLatin1Char(' '))},
                               {"vehres3", load}, {"battpass", ComboBox214->currentText()}, {"irnr", Edit666->text()}});
                // Marks the update below as worked out from the test and not typed into an editor.
                // The object has to be in scope while the update runs, so it is a named variable
                // and comes before it.
                const db::NotAnEditor follows(db::noteditor::Derived);
                fleet::updateVehicle(c, key(), {{"nextbat", next}});
                return true;
            });
            // When the save did not stand, the grid, the date and the panel stay as they were and
            // the user can try again.
            if (!stood) return;
            addGridRow(*sg38, {ui::shortDate(sysinfo::today()), w.session.UserName, Edit449->text(), QStringLiteral("Test")}, {0, 1, 2, 3});
            dt68->setDate(next);
            Panel106->hide();
        }
        if (replace) {
            const QDate warranty = dateOf(dt108);
            // The event and the vehicle's battery number, warranty and next date go in one save,
            // so the journal cannot show a replacement that the vehicle does not.
            db::inSave(c, [&] {
                // For a replacement vehwhen holds the date the warranty expires, while nowdate
                // holds the day of entry. The make and model use vehres2 and vehres3, which hold
                // the hydro readings and the load in a test, so a reader of these columns has to
                // look at vehwhat first.
                fleet::insert(c, "vehevent",
                              {{"vehreg", NewReg->text()}, {"vehwhat", code::BatteryReplaced}, {"vehwhen", fleet::date(warranty)},
                               {"vehuser", w.session.UserName}, {"nowdate", sysinfo::today()}, {"vehres", Edit449->text()}, {"veham", Edit486->text()},
                               {"vehres2", Edit538->text()}, {"vehres3", Edit539->text()}});
                // The battery fitted now: its number and warranty are the event's, not the tab's form.
                const db::NotAnEditor follows(db::noteditor::Derived);
                fleet::updateVehicle(c, key(), {{"nextbat", next}, {"batnr", Edit450->text()}, {"batwarex", fleet::date(warranty)}});
                // The three batex columns are emptied when the new warranty ends after today. A
                // warranty that ends today, or an invalid date, leaves them as they are.
                if (warranty.isValid() && sysinfo::today() < warranty)
                    fleet::updateVehicle(c, key(), {{"batex3", {}}, {"batex1", {}}, {"batex0", {}}});
            });
            addGridRow(*sg38, {ui::shortDate(sysinfo::today()), w.session.UserName, Edit449->text(), QStringLiteral("Replace")}, {0, 1, 2, 3});
            dt68->setDate(next);
            setDate(dt105, warranty);
            Edit472->setText(Edit450->text());
            // The same two values have just been stored and put into the tab's fields. Noting them
            // here keeps the panel's idea of what is on file in step, so the tab does not appear
            // to hold an unsaved change.
            wrote({{QStringLiteral("batnr"), Edit450->text()}, {QStringLiteral("batwarex"), fleet::dateText(warranty)}});
            Panel106->hide();
        }
    });
}

void VehiclePan::Button250Click() {
    w.session.touch();
    Panel106->hide();
}

// Opens the panel for a new charge, with start and end both set to the present moment. The right
// to save is checked later, in Button500Click.
void VehiclePan::Button348Click() {
    w.session.touch();
    Panel158->show();
    Panel158->raise();
    // The key label and the opened event are cleared together. A key left from an earlier click in
    // the list would send the next Save down the correction path.
    Label2369->clear();
    batteryCharge_.close();
    Edit662->clear();
    Edit665->clear();
    const QDateTime now = sysinfo::now();
    for (QDateEdit* d : {dt203, dt205}) d->setDate(now.date());
    for (QTimeEdit* t : {dt204, dt206}) t->setTime(now.time());
}

void VehiclePan::Button500Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        const QDateTime start(dateOf(dt203), dt204->time()), end(dateOf(dt205), dt206->time());
        db::Connection& c = w.db();
        // An empty key label means a new charge; otherwise the charge opened by sg38SelectCell is
        // corrected.
        if (Label2369->text().isEmpty()) {
            db::inSave(c, [&] {
                // The result text Charged is what sg38SelectCell looks for when a row is clicked.
                // A different text here would make new charges impossible to open from the list.
                fleet::insert(c, "vehevent",
                              {{"vehreg", NewReg->text()}, {"vehwhat", code::BatteryCharged}, {"vehwhen", start}, {"vehwhen2", end},
                               {"vehuser", w.session.UserName}, {"nowdate", {}, true}, {"vehres", QStringLiteral("Charged")},
                               {"vehres2", Edit662->text()}, {"vehres3", Edit665->text()}});
                // The vehicle keeps the end of the charge as its charge date, not the moment of
                // entry, along with the user who entered it. The stamp is in the same save as the
                // event.
                const db::NotAnEditor stamp(db::noteditor::Stamp);
                fleet::updateVehicle(c, key(), {{"batchargedate", end}, {"batchargeuser", w.session.UserName}});
            });
        } else {
            // A correction that is not saved leaves the panel open with its entries. One with no
            // difference is reported and then treated like a saved one: the panel closes and the
            // list is read again.
            const fleet::Edited r =
                fleet::saveEdit(w, batteryCharge_, batteryChargeForm(), QStringLiteral("Battery charge %1").arg(Label2369->text()), QStringLiteral("Save"));
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the battery charge is as it was."));
        }
        Panel158->hide();
        // The refresh comes after the save and outside it, with a text for each, so a list that
        // cannot be read again is not mistaken for a charge that was not stored.
        fleet::afterSave(w, QStringLiteral("The battery charge is saved"), QStringLiteral("the battery list could not be refreshed"),
                         [&] { refill(fleet::Battery); });
    });
}

// Read twice for each correction: once when the charge is opened, as the state to compare with,
// and once when it is saved. Any rounding must therefore happen here, where it affects both
// readings alike.
edits::Values VehiclePan::batteryChargeForm() const {
    // The end is kept to the minute.
    const QDateTime end(dateOf(dt205), dt206->time());
    // The end loses its seconds, so 14:05:37 becomes 14:05:00, while the start is passed on as the
    // field holds it. The keys are column names and must match those listed for batteryCharge_ in
    // buildCareTabs.
    return {{QStringLiteral("vehwhen"), fleet::stampText(QDateTime(dateOf(dt203), dt204->time()))},
            {QStringLiteral("vehwhen2"), fleet::stampText(QDateTime(end.date(), QTime(end.time().hour(), end.time().minute())))},
            {QStringLiteral("vehres2"), Edit662->text()},
            {QStringLiteral("vehres3"), Edit665->text()}};
}

void VehiclePan::Button501Click() {
    w.session.touch();
    Panel158->hide();
}

// Opens a charge for correction. Clicks on the heading row, on tests, replacements and water
// checks, and on rows without a key are ignored. Rows put in by addGridRow after a save have no
// key in column 6.
void VehiclePan::sg38SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg38->cell(2, row) != QLatin1String("Charged") || sg38->cell(6, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2369->setText(sg38->cell(6, row));
        const db::Result r = w.db().query(QStringLiteral("select tranid, vehwhen, vehwhen2, vehres2, vehres3 from vehevent where tranid = ?"),
                                          {Label2369->text().toLongLong()});
        // A charge no longer on file leaves nothing open to correct.
        batteryCharge_.close();
        if (r.empty()) {
            dialogs::message(QStringLiteral("Battery charge %1 is no longer on file.").arg(Label2369->text()));
            return;
        }
        const db::Row& e = r.first();
        dt203->setDate(e.dateTime(u"vehwhen").date());
        dt204->setTime(e.dateTime(u"vehwhen").time());
        dt205->setDate(e.dateTime(u"vehwhen2").date());
        dt206->setTime(e.dateTime(u"vehwhen2").time());
        Edit662->setText(e.str(u"vehres2"));
        Edit665->setText(e.str(u"vehres3"));
        // Must come after the fields are filled, because batteryChargeForm reads them and its
        // result becomes the state that a later save compares with. Called earlier, it would take
        // the previous contents of the panel as the stored charge.
        batteryCharge_.opened(e.toInt(u"tranid"), e, batteryChargeForm());
        Panel158->show();
        Panel158->raise();
    });
}

// Records the water check as events of their own. With neither box ticked nothing is written,
// though the boxes are cleared and the list is read again all the same.
void VehiclePan::Button342Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        QStringList results;
        if (CheckBox458->isChecked()) results << QStringLiteral("Water Checked");
        if (CheckBox459->isChecked()) results << QStringLiteral("Water Topped up");
        db::Connection& c = w.db();
        if (!results.isEmpty())
            db::inSave(c, [&] {
                // One event for each tick, both with the date in dt208: ticking the two boxes
                // gives a Water Checked and a Water Topped up row, saved together or not at all.
                for (const QString& res : results)
                    fleet::insert(c, "vehevent",
                                  {{"vehreg", NewReg->text()}, {"vehwhat", code::BatteryWater}, {"vehwhen", fleet::date(dateOf(dt208))},
                                   {"vehuser", w.session.UserName}, {"nowdate", sysinfo::today()}, {"vehres", res}});
            });
        CheckBox458->setChecked(false);
        CheckBox459->setChecked(false);
        fleet::afterSave(w, QStringLiteral("The battery water check is saved"), QStringLiteral("the battery list could not be refreshed"),
                         [&] { refill(fleet::Battery); });
    });
}

void VehiclePan::Button73Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckBattery)) return;
        // Saves through the EdBattery editor and hands it no further work, so a corrected number
        // or warranty adds no replacement to the journal here. An actual replacement goes through
        // Button251Click.
        saveEditor(EdBattery, QStringLiteral("Update"));
    });
}

void VehiclePan::CheckBox382Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!CheckBox382->isChecked()) {
            sg21->setVisible(false);
            return;
        }
        showLists(sg21->widget());
        // Set again after showLists, so that the box agrees with the list now on screen whatever
        // showLists did to the boxes.
        CheckBox382->setChecked(true);
        if (batteryListFilled) return;
        // Each vehicle's newest test with it, in one statement.
        const db::Result rows = w.db().query(QStringLiteral(
            "select v.regnr, v.nextbat, (select concat_ws(' ', coalesce(e.vehres, ''), coalesce(e.vehres2, ''), coalesce(e.vehres3, '')) "
            "from vehevent e where e.vehreg = v.regnr and e.vehwhat = '2' order by e.vehwhen desc, e.tranid desc limit 1) as lastres "
            "from vehicle v where v.chbat = 'Y' order by v.nextbat desc"));
        // The rows are gathered in a block and handed to the grid in one step. A vehicle without a
        // test has a null lastres and gets two blanks in that cell. Where a test exists but a part
        // of it is missing, the part counts as empty text: 12.6 with no hydro and a load of 350
        // reads 12.6, two blanks, 350.
        ui::GridBlock list = sg21->block();
        for (const db::Row& r : rows)
            list.addRow({r.str(u"regnr"), r.date(u"nextbat").isValid() ? ui::shortDate(r.date(u"nextbat")) : QString(),
                         r.isNull(u"lastres") ? QStringLiteral("  ") : r.str(u"lastres")});
        sg21->fill(std::move(list));
        // A list of two or more vehicles is kept for the next tick. With none or one the flag
        // stays false and the query runs again.
        batteryListFilled = rows.size() > 1;
    });
}

// --- tyres ---

void VehiclePan::Button74Click() {
    // The tab's Update can do several things in one save: store the recommended pressure, take an
    // odometer reading, record a tyre check and record a replacement set up in Panel105. What is
    // incomplete is left out without a message.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckTyre)) return;
        db::Connection& c = w.db();
        const QString reg = NewReg->text(), km = Edit451->text();
        // A check needs all of the measured pressure, the three treads and the wheel. With one of
        // them empty no check is recorded, but the other parts of the save still go ahead.
        const bool check = !Edit440->text().isEmpty() && !Edit452->text().isEmpty() && !Edit354->text().isEmpty() && !Edit435->text().isEmpty() &&
                           !ComboBox118->currentText().isEmpty();
        // Reads the Replace Tyre panel even when it is hidden, so a wheel chosen there with the
        // box ticked is recorded by this button.
        const bool replace = !ComboBox119->currentText().isEmpty() && CheckBox25->isChecked();
        QDate done = dateOf(dt50).isValid() ? dateOf(dt50) : sysinfo::today();
        // The recommended pressure and the tyre size are the vehicle's: written
        // only when changed here, and not over another desk's; the size only
        // with a recorded check. The measured pressure is the check's own.
        const bool stood = saveEditor(
            EdTyreCheck, QStringLiteral("Update"),
            [&](edits::Values& entered) {
                // Without a check the entered tyre size is put back to its loaded value, so the
                // editor sees no change in it and does not write it.
                if (!check) entered.insert(QStringLiteral("tyrsize"), memories_[EdTyreCheck].loaded.value(QStringLiteral("tyrsize")));
            },
            [&](const edits::Saved&) {
                // Tells saveEditor whether anything was written beyond the editor's own fields. It
                // becomes true when the reading is taken, when a check goes in or when a
                // replacement does; a refused reading alone leaves it false.
                bool any = fleet::setOdometer(c, key(), km).result == fleet::Reading::Taken;
                QDate d = done;
                const db::NotAnEditor follows(db::noteditor::Derived);
                if (check) {
                    fleet::insert(c, "vehevent",
                                  {{"vehreg", reg}, {"vehwhat", code::TyreCheck}, {"vehwhen", d}, {"vehuser", w.session.UserName},
                                   {"nowdate", sysinfo::today()}, {"vehres", Edit452->text()}, {"vehkm", km}, {"vehwheel", ComboBox118->currentText()},
                                   {"vehres2", Edit354->text()}, {"vehres3", Edit435->text()}, {"vehres4", Edit440->text()}});
                    // The next date is counted from the day of the check, not from the day of
                    // entry, so a check entered late does not push the next one back.
                    d = frules::nextCheck(d);
                    fleet::updateVehicle(c, key(), {{"nexttyr", d}});
                    any = true;
                }
                if (replace) {
                    // A replacement carries no battery figure: its result is the tyre brand.
                    fleet::insert(c, "vehevent",
                                  {{"vehreg", reg}, {"vehwhat", code::TyreReplaced}, {"vehwhen", d}, {"vehuser", w.session.UserName},
                                   {"nowdate", sysinfo::today()}, {"vehres", Edit667->text()}, {"vehkm", km}, {"vehwheel", ComboBox119->currentText()}});
                    d = frules::nextCheck(d);
                    fleet::updateVehicle(c, key(), {{"nexttyr", d}});
                    any = true;
                }
                // Carries the date out of the callback for dt50. The field is set after the save
                // has stood, so a failed save leaves the user's date in place.
                done = d;
                return any;
            });
        if (!stood) return;
        if (check) {
            // The list shows the three treads in a single cell: readings of 6, 5 and 6 appear as 6
            // 5 6, in the order in which they stand on the tab.
            const QString treads = QStringList{Edit452->text(), Edit354->text(), Edit435->text()}.join(QLatin1Char(' '));
            addGridRow(*sg41, {ui::shortDate(sysinfo::today()), w.session.UserName, km, treads, ComboBox118->currentText(), QStringLiteral("Check")},
                       {0, 1, 2, 3, 4, 5});
        }
        // The second list gives the columns for the values. Column 3 is passed over, so five
        // values go to columns 0, 1, 2, 4 and 5.
        if (replace)
            addGridRow(*sg41, {ui::shortDate(sysinfo::today()), w.session.UserName, km, ComboBox119->currentText(), QStringLiteral("Replace")},
                       {0, 1, 2, 4, 5});
        dt50->setDate(done);
    });
}

// Opens the panel for one tyre. The order number and the number of tyres are not cleared: they
// belong to the order on file and carry over from tyre to tyre.
void VehiclePan::Button246Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckTyre)) return;
        Panel105->show();
        Panel105->raise();
        ComboBox119->setCurrentIndex(-1);
        ComboBox119->setEditText(QString());
        Edit487->clear();
        DateTimePicker29->setDate(sysinfo::today());
        // Button74Click reads this box and ComboBox119 as well, so a tick left from an earlier
        // tyre could be recorded again from the tab.
        CheckBox25->setChecked(false);
        for (QLineEdit* e : {Edit667, Edit668, Edit669}) e->clear();
    });
}

void VehiclePan::Button249Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckTyre)) return;
        // The same order number as on file means there is no new order, and the press does
        // nothing. To change just the number of tyres is therefore not possible here without a new
        // order number.
        if (Edit469->text() == Label1757->text()) return;
        // The count is parsed before the save, since the countdown in Button248Click works with it
        // as a number. An empty field or a text such as 2.5 ends here with the message.
        const auto count = frules::whole(Edit470->text());
        if (!count) {
            dialogs::message(QStringLiteral("\"Number of Tyres \" must be a whole number."));
            return;
        }
        // A new order starts its count of tyres still to fit.
        const bool stood = saveEditor(EdTyreOrder, QStringLiteral("Save"), {}, [&](const edits::Saved& e) {
            // When the editor has written nothing, false is returned and the countdown is not
            // started again; otherwise tyres already fitted from this order would be forgotten.
            if (e.written.isEmpty()) return false;
            const db::NotAnEditor follows(db::noteditor::Derived);
            // Despite its name the column holds the tyres still to fit. An order for four starts
            // at 4, and each tyre that Button248Click records takes one off.
            fleet::updateVehicle(w.db(), key(), {{"tyreorddone", QString::number(*count)}});
            return true;
        });
        if (!stood) return;
        // The labels follow after the save has stood, because Button249Click and Button248Click
        // take them for what is on file.
        Label1757->setText(Edit469->text());
        Label1756->setText(QString::number(*count));
        Panel105->hide();
    });
}

// Records one fitted tyre and takes it off the open order. The panel stays open afterwards, so the
// tyres of one order can be entered one after another.
void VehiclePan::Button248Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::CheckTyre)) return;
        if (ComboBox119->currentText().isEmpty() || !CheckBox25->isChecked()) return;
        // A count that is not a whole number is treated as 0. The tyre is then recorded without an
        // order to count it against.
        const qlonglong left = frules::whole(Label1756->text()).value_or(0);
        db::Connection& c = w.db();
        // The tyre and the countdown go in one save; a tyre recorded without its count would leave
        // the order open for one tyre too many.
        db::inSave(c, [&] {
            fleet::insert(c, "vehevent",
                          {{"vehreg", NewReg->text()}, {"vehwhat", code::TyreReplaced}, {"vehwhen", fleet::date(dateOf(DateTimePicker29))},
                           {"vehuser", w.session.UserName}, {"nowdate", sysinfo::today()}, {"vehres", Edit667->text()}, {"vehkm", Edit451->text()},
                           {"vehwheel", ComboBox119->currentText()}, {"ordnr", Edit469->text()}, {"veham", Edit487->text()},
                           {"battpass", Edit667->text()}, {"tyrcode", Edit668->text()}, {"tyrmm", Edit669->text()}});
            if (left > 0) {
                const db::NotAnEditor counting(db::noteditor::Counter);
                fleet::updateVehicle(c, key(), {{"tyreorddone", QString::number(left - 1)}});
                // The last tyre closes the order by storing a single blank as its number. From a
                // count of 2, the first press stores 1 and keeps the number, the second stores 0
                // and blanks it. putCare trims the blank away when it shows the order.
                if (left == 1) fleet::updateVehicle(c, key(), {{"tyreord", QStringLiteral(" ")}});
            }
        });
        // Repeats on screen what the save has just done to the order. It uses the same count read
        // before the save, so the labels and the vehicle's row agree for the next tyre.
        if (left > 0) {
            if (left == 1) {
                Edit469->clear();
                Edit470->clear();
                Label1757->setText(QStringLiteral(" "));
                // Notes the blanked order number as the value on file, so the order editor does
                // not go on comparing with the closed order.
                wrote({{QStringLiteral("tyreord"), QStringLiteral(" ")}});
            }
            Label1756->setText(QString::number(left - 1));
        }
        addGridRow(*sg41, {ui::shortDate(sysinfo::today()), w.session.UserName, Edit451->text(), ComboBox119->currentText(), QStringLiteral("Replace")},
                   {0, 1, 2, 4, 5});
    });
}

void VehiclePan::Button247Click() {
    w.session.touch();
    Panel105->hide();
}

// Prepares the panel for a new repair. The same panel also takes wheel alignment and balancing,
// each with its own date and button, so those fields are reset as well.
void VehiclePan::Button497Click() {
    w.session.touch();
    for (QComboBox* c : {ComboBox209, ComboBox210, ComboBox215}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* e : {Edit660, Edit658, Edit659}) e->clear();
    Memo23->clear();
    Label2375->clear();
    tyreRepair_.close();
    // sg41SelectCell disables this button when the clicked repair is gone. Without this line the
    // user could not add a new repair after such a click.
    Button499->setEnabled(true);
    dt210->setDate(sysinfo::today());
    dt211->setDate(sysinfo::today());
    Panel157->show();
    Panel157->raise();
}

// Used when a repair is opened and again when it is saved, and the two results are compared. The
// keys must be the columns listed for tyreRepair_, and the fields must hold the stored values
// before the first reading.
edits::Values VehiclePan::tyreRepairForm() const {
    return {{QStringLiteral("vehwhen"), fleet::dayText(dateOf(dt202))},   {QStringLiteral("vehwheel"), ComboBox209->currentText()},
            {QStringLiteral("vehres"), ComboBox210->currentText()},       {QStringLiteral("ordnr"), Edit659->text()},
            {QStringLiteral("vehkm"), Edit660->text()},                   {QStringLiteral("servcom"), Memo23->toPlainText()},
            {QStringLiteral("irnr"), Edit658->text()}};
}

void VehiclePan::Button499Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        // The combo box accepts typed text, so the tyre is looked up in its list; an empty or
        // unknown name is refused. The same rule holds for a new repair and for a correction.
        if (ComboBox209->findText(ComboBox209->currentText()) < 0 || Edit658->text().isEmpty() || Edit659->text().isEmpty()) {
            dialogs::message(QStringLiteral("Choose the tyre and fill in the Ir Nr and the Order Nr."));
            return;
        }
        db::Connection& c = w.db();
        if (Label2375->text().isEmpty()) {
            if (!fits::formFits(c, QStringLiteral("vehevent"),
                                {{Edit659, QStringLiteral("ordnr")}, {Edit660, QStringLiteral("vehkm")},
                                 {Memo23, QStringLiteral("servcom"), QStringLiteral("Notes")}, {Edit658, QStringLiteral("irnr")}},
                                QStringLiteral("The tyre repair")))
                return;
            const QDate when = dateOf(dt202);
            // Takes all entries as text once, and the insert below reads from this list, so what
            // is remembered about the entry and what is stored are the same. The vehicle's number
            // is part of it, which makes an equal repair on another vehicle a different entry. The
            // positions matter: form[2] is the wheel, form[7] the Ir Nr.
            const QStringList form = {NewReg->text(), fleet::dayText(when), ComboBox209->currentText(), ComboBox210->currentText(),
                                      Edit659->text(), Edit660->text(), Memo23->toPlainText(), Edit658->text()};
            const fleet::Added a = fleet::add(w, added_[Button499], QStringLiteral("The tyre repair"), form, [&](db::Connection& c) {
                fleet::insert(c, "vehevent",
                              {{"vehreg", form[0]}, {"vehwhat", code::TyreRepair}, {"vehwhen", fleet::date(when)}, {"vehuser", w.session.UserName},
                               {"nowdate", {}, true}, {"vehwheel", form[2]}, {"vehres", form[3]}, {"ordnr", form[4]}, {"vehkm", form[5]},
                               {"servcom", form[6]}, {"irnr", form[7]}});
            });
            if (a == fleet::Added::NotSaved) return;
            // Kept is handled apart from a fresh save: the list is read again but the panel stays
            // open with its entries. After Saved the code runs on to the lines that close the
            // panel.
            if (a == fleet::Added::Kept) {
                fleet::afterSave(w, QStringLiteral("The tyre repair is saved"), QStringLiteral("the tyre list could not be refreshed"), [&] { refill(fleet::Tyres); });
                return;
            }
        } else {
            const fleet::Edited r = fleet::saveEdit(w, tyreRepair_, tyreRepairForm(), QStringLiteral("Tyre repair %1").arg(Label2375->text()),
                                                    QStringLiteral("Ok"));
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the tyre repair is as it was."));
        }
        Panel157->hide();
        fleet::afterSave(w, QStringLiteral("The tyre repair is saved"), QStringLiteral("the tyre list could not be refreshed"), [&] { refill(fleet::Tyres); });
    });
}

// Shared by the alignment and the balancing button, which differ in wording, event code and date.
// Each button has its own entry in added_, so recording an alignment does not make a balancing
// with the same details look like a repeat. It has no guard of its own, so callers must run it
// inside one, as both do.
void VehiclePan::wheelEvent(QPushButton* button, const QString& what, const QString& vehwhat, const QDate& when) {
    if (!fleet::allowed(w, fleet::rights::Register)) return;
    // The order number, odometer, notes and type of repair come from the repair fields of the same
    // panel. No field is required here, unlike for a repair.
    const QStringList form = {NewReg->text(), fleet::dayText(when), ComboBox215->currentText(), ComboBox210->currentText(),
                              Edit659->text(), Edit660->text(), Memo23->toPlainText()};
    const fleet::Added a = fleet::add(w, added_[button], what, form, [&](db::Connection& c) {
        fleet::insert(c, "vehevent",
                      {{"vehreg", form[0]}, {"vehwhat", vehwhat}, {"vehwhen", fleet::date(when)}, {"vehuser", w.session.UserName},
                       {"nowdate", {}, true}, {"vehwheel", form[2]}, {"vehres", form[3]}, {"ordnr", form[4]}, {"vehkm", form[5]}, {"servcom", form[6]}});
    });
    // Any other outcome leaves the panel open, so the entries are still there to try again.
    if (a == fleet::Added::Saved) Panel157->hide();
}

void VehiclePan::Button503Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { wheelEvent(Button503, QStringLiteral("The wheel alignment"), code::WheelAlign, dateOf(dt210)); });
}

void VehiclePan::Button504Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { wheelEvent(Button504, QStringLiteral("The wheel balancing"), code::WheelBalance, dateOf(dt211)); });
}

void VehiclePan::Button498Click() {
    w.session.touch();
    Panel157->hide();
    Panel158->hide();
}

// Opens a repair for correction. Rows for checks and replacements are ignored, as they do not have
// Repair in column 3, and so are rows without a key.
void VehiclePan::sg41SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg41->cell(3, row) != QLatin1String("Repair") || sg41->cell(7, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        dt210->setDate(sysinfo::today());
        dt211->setDate(sysinfo::today());
        ComboBox215->setCurrentIndex(-1);
        ComboBox215->setEditText(QString());
        // The panel comes up before the query runs, so it is already on screen when the repair
        // turns out to be gone. That is why the save button is switched off below instead of the
        // panel being kept shut.
        Panel157->show();
        Panel157->raise();
        const db::Result r = w.db().query(QStringLiteral("select * from vehevent where tranid = ?"), {sg41->cell(7, row).toLongLong()});
        // A repair no longer on file leaves nothing open to correct.
        tyreRepair_.close();
        Button499->setEnabled(!r.empty());
        if (r.empty()) {
            dialogs::message(QStringLiteral("Tyre repair %1 is no longer on file.").arg(sg41->cell(7, row)));
            return;
        }
        const db::Row& e = r.first();
        // A filled key label is what makes Button499Click correct this repair and not add a new
        // one.
        Label2375->setText(e.str(u"tranid"));
        setDate(dt202, e.date(u"vehwhen"));
        setText(ComboBox209, e.str(u"vehwheel"));
        setText(ComboBox210, e.str(u"vehres"));
        Edit659->setText(e.str(u"ordnr"));
        Edit660->setText(e.str(u"vehkm"));
        Edit658->setText(e.str(u"irnr"));
        Memo23->setPlainText(e.str(u"servcom"));
        // Comes last on purpose: tyreRepairForm reads the fields just filled, and its result is
        // the state against which a later save finds the changes.
        tyreRepair_.opened(e.toInt(u"tranid"), e, tyreRepairForm());
    });
}

void VehiclePan::CheckBox383Click() {
    // Works like CheckBox382Click for the battery list: ticking shows the list and fills it if
    // that has not been done yet, unticking hides it and keeps its rows.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!CheckBox383->isChecked()) {
            sg22->setVisible(false);
            return;
        }
        showLists(sg22->widget());
        CheckBox383->setChecked(true);
        if (tyreListFilled) return;
        // The newest five checks of every listed vehicle, in one statement:
        // each a step back along the vehicle's own journal index.
        QString treads;
        // The number k is both the offset and the column's name, so t0 is the newest check and t4
        // the fifth newest. A vehicle with three checks has null in t3 and t4. Rows of the same
        // day are put in order by tranid, the later entry first.
        for (int k = 0; k < 5; ++k)
            treads += QStringLiteral(", (select e.vehres from vehevent e where e.vehreg = v.regnr and e.vehwhat = '4' "
                                     "order by e.vehwhen desc, e.tranid desc limit 1 offset %1) as t%1")
                          .arg(k);
        const db::Result rows = w.db().query(QStringLiteral("select v.regnr, v.nexttyr") + treads +
                                             QStringLiteral(" from vehicle v where v.chtyr = 'Y' order by v.nexttyr desc"));
        ui::GridBlock list = sg22->block();
        for (const db::Row& r : rows) {
            QStringList newest;
            // Nulls are left out, so lastTreads gets between none and five readings, newest first.
            // The loop must cover the same five names as the query above.
            for (int k = 0; k < 5; ++k)
                if (!r.isNull(QStringLiteral("t%1").arg(k))) newest << r.str(QStringLiteral("t%1").arg(k));
            list.addRow({r.str(u"regnr"), r.date(u"nexttyr").isValid() ? ui::shortDate(r.date(u"nexttyr")) : QString(), frules::lastTreads(newest)});
        }
        sg22->fill(std::move(list));
        // As in the battery list, a result of none or one does not count as filled, and the next
        // tick reads it again.
        tyreListFilled = rows.size() > 1;
    });
}

// --- service ---

void VehiclePan::Button232Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Service)) return;
        // The odometer by its rule, in the same save, when a reading is typed.
        QString refused;
        saveEditor(EdService, QStringLiteral("Update"), {}, [&](const edits::Saved&) {
            // An empty field means no new reading: the settings are still saved and the odometer
            // is left alone. Returning false says that nothing was written beyond the editor's
            // fields.
            if (Edit453->text().trimmed().isEmpty()) return false;
            const fleet::OdometerSet r = fleet::setOdometer(w.db(), key(), Edit453->text());
            // The text is kept in a variable outside the callback and shown after saveEditor has
            // returned, so no message box holds the save open while it waits for the user.
            refused = fleet::odometerRefusal(r, NewReg->text(), Edit453->text());
            return r.result == fleet::Reading::Taken;
        });
        if (!refused.isEmpty()) dialogs::message(refused);
    });
}

// Opens the panel to plan or complete a service. For the Warrantee type the vehicle must still be
// under its warranty kilometres, or the panel does not open.
void VehiclePan::Button245Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Service)) return;
        // An empty figure is written as 0 into the field itself, so the user sees what the
        // warranty test below works with. With both fields empty the test compares 0 with 0 and
        // counts the warranty as used up.
        if (FinWarKm->text().isEmpty()) FinWarKm->setText(QStringLiteral("0"));
        if (Edit453->text().isEmpty()) Edit453->setText(QStringLiteral("0"));
        Label2362->clear();
        serviceEvent_.close();
        if (ComboBox120->currentText() == QLatin1String("Warrantee")) {
            const auto km = frules::whole(Edit453->text()), limit = frules::whole(FinWarKm->text());
            if (!km || !limit) {
                dialogs::message(QStringLiteral("\"Vehicle Km\" and \"Warrantee KM\" must be whole numbers."));
                return;
            }
            // Reaching the limit is enough: with a limit of 100000, a reading of 99999 opens the
            // panel and 100000 turns the caption red. The caption is the only sign given.
            if (*km >= *limit) {
                ui::setRed(Label1724);
                return;
            }
        }
        ui::setColor(Label1724, "black");
        Panel5->show();
        Panel5->raise();
        // The brand is asked for when brake parts were replaced, so it stays hidden until
        // CheckBox504 is ticked. The order number, planned date and type of service are not
        // cleared here, as those are the plan that putCare loads.
        Label2380->hide();
        Edit671->hide();
        Edit671->clear();
        CheckBox504->setChecked(false);
        Edit543->clear();
        Edit544->clear();
        DateTimePicker28->setDate(sysinfo::today());
        Memo1->clear();
        Memo21->clear();
        ServMsg->clear();
    });
}

// Takes back the red warning set by Button245Click once another type is chosen. It does not turn
// the caption red itself; that waits until the Service button tests the kilometres.
void VehiclePan::combobox120Change() {
    w.session.touch();
    if (ComboBox120->currentText() != QLatin1String("Warrantee")) ui::setColor(Label1724, "black");
}

void VehiclePan::CheckBox504Click() {
    Label2380->setVisible(CheckBox504->isChecked());
    Edit671->setVisible(CheckBox504->isChecked());
}

// One button with three ways through. A service opened from the list is corrected and nothing else
// happens; with Service Done unticked the plan is saved; with it ticked the service is completed.
// The order of the tests matters, as an opened service must not be completed a second time.
void VehiclePan::Button244Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Service)) return;
        db::Connection& c = w.db();
        ServMsg->clear();
        // The key label is set by sg42SelectCell and emptied by Button245Click, so it tells a past
        // service from the present plan.
        if (!Label2362->text().isEmpty()) {
            // A service opened from the list: only what was changed here goes in.
            const fleet::Edited r = fleet::saveEdit(w, serviceEvent_, serviceEventForm(), QStringLiteral("Service %1").arg(Label2362->text()));
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the service is as it was."));
            Panel5->hide();
            return;
        }
        if (!CheckBox388->isChecked()) {
            // The planned service is the vehicle's: only what was changed here goes in.
            if (!saveEditor(EdServicePlan, QStringLiteral("Save"))) return;
            Edit463->setText(Edit672->text());
            Panel5->hide();
        }
        // This point is reached after saving a plan as well as with the box ticked. An order
        // number of four characters, such as A123, opens completion for the next time; A12 does
        // not. For a saved plan the method ends just below, with the panel already closed.
        const bool mayComplete = Edit466->text().size() >= 4;
        CheckBox388->setEnabled(mayComplete);
        Label1765->setVisible(mayComplete);
        Memo1->setVisible(mayComplete);
        if (!CheckBox388->isChecked()) return;
        // Both estimates go into the figures worked out below, so neither may be left empty. The
        // message appears in the panel, which stays open.
        if (Edit543->text().isEmpty() || Edit544->text().isEmpty()) {
            ServMsg->setText(QStringLiteral("Enter both brake estimates to complete the service."));
            return;
        }
        // The values are passed by position: interval, next service, Edit463, the odometer,
        // lining, pads, months and planned date. Swapping two of them would still compile, since
        // seven are plain text. A refusal is shown and nothing has been written up to this point.
        const frules::ServiceFigures f = frules::serviceFigures({Edit467->text(), Edit445->text(), Edit463->text(), Edit672->text(), Edit543->text(),
                                                                 Edit544->text(), Edit532->text(), dateOf(dt55)});
        if (!f.refusal.isEmpty()) {
            ServMsg->setText(f.refusal);
            return;
        }
        // Gathers everything into plain values, so completeService does not need the widgets. The
        // three treads come from the tyre tab and not from this panel, so whatever stands there
        // goes in with the service. The next service, due figures and next date are those worked
        // out above, not the user's entries.
        fleet::Completion d;
        d.regnr = NewReg->text();
        d.tread1 = Edit452->text();
        d.tread2 = Edit354->text();
        d.tread3 = Edit435->text();
        d.odometer = Edit672->text().trimmed();
        d.serviceType = ComboBox211->currentText();
        d.order = Edit466->text();
        d.report = Memo1->toPlainText();
        d.notes = Memo21->toPlainText();
        d.servicedBy = Edit670->text();
        d.brand = Edit671->text();
        d.lining = Edit543->text();
        d.pads = Edit544->text();
        d.brakesReplaced = CheckBox504->isChecked();
        d.planned = dateOf(dt55);
        d.completed = dateOf(DateTimePicker28);
        d.nextService = QString::number(f.nextService);
        d.liningDue = f.liningDue;
        d.padsDue = f.padsDue;
        d.nextDate = f.nextDate;
        // From here on the service is stored, and the lines below bring the screen into line with
        // it. If this call throws, they are skipped and the panel keeps its entries.
        fleet::completeService(c, w.session, key(), d);
        Edit445->setText(d.nextService);
        // The next service figure is held in the field, in the noted values and in loadedNextserv.
        // All three are set together, so the new figure is taken as the one on file and not as a
        // change by the user.
        wrote({{QStringLiteral("nextserv"), d.nextService}});
        loadedNextserv = d.nextService;
        // The plan is used up: the order number is emptied and the planned date moves to a week
        // from today, ready for a new plan.
        Edit466->clear();
        dt55->setDate(sysinfo::today().addDays(7));
        // The row has no key in column 4, so a click on it opens nothing until the list is read
        // again.
        addGridRow(*sg42, {ui::shortDate(sysinfo::today()), w.session.UserName, Edit453->text(), ComboBox120->currentText()}, {0, 1, 2, 3});
        Panel5->hide();
    });
}

void VehiclePan::Button243Click() {
    w.session.touch();
    Panel5->hide();
}

// Opens a completed service for correction in the same panel that plans new ones. Label2362 tells
// Button244Click which of the two it is.
void VehiclePan::sg42SelectCell(int, int row) {
    w.session.touch();
    if (row < 1) return;
    // The label is set before the test for an empty key. A click on a row without one thus also
    // drops the service opened before, and the next Save is not taken for its correction.
    Label2362->setText(sg42->cell(4, row));
    if (Label2362->text().isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        serviceEvent_.close();
        const db::Result r = w.db().query(QStringLiteral("select * from vehevent where tranid = ?"), {Label2362->text().toLongLong()});
        if (r.empty()) {
            dialogs::message(QStringLiteral("Service %1 is no longer on file.").arg(Label2362->text()));
            // The key is removed again, so that Button244Click does not try to correct a service
            // that is no longer there.
            Label2362->clear();
            return;
        }
        const db::Row& e = r.first();
        Panel5->show();
        Panel5->raise();
        setDate(dt55, e.date(u"vehwhen"));
        // The service's treads go into the tyre tab's fields, and its kilometres and type into
        // those of the service tab, in place of what stood there. serviceEventForm reads them from
        // the same fields.
        Edit452->setText(e.str(u"vehres"));
        Edit354->setText(e.str(u"vehres2"));
        Edit435->setText(e.str(u"vehres3"));
        Edit453->setText(e.str(u"vehkm"));
        setText(ComboBox120, e.str(u"vehwheel"));
        Edit466->setText(e.str(u"ordnr"));
        Memo1->setPlainText(e.str(u"mechrep"));
        Memo1->show();
        Label1765->show();
        setDate(DateTimePicker28, e.date(u"servddate"));
        setText(ComboBox211, e.str(u"servtyp"));
        Memo21->setPlainText(e.str(u"servcom"));
        Edit670->setText(e.str(u"servby"));
        Edit543->setText(e.str(u"brlin"));
        Edit544->setText(e.str(u"brpad"));
        // Stored as Y or N. The brand shows up, and is filled, when the answer is Y; otherwise it
        // is emptied, so an earlier service's brand does not stay in the hidden field.
        const bool replaced = e.str(u"servlrep") == QLatin1String("Y");
        CheckBox504->setChecked(replaced);
        Label2380->setVisible(replaced);
        Edit671->setVisible(replaced);
        Edit671->setText(replaced ? e.str(u"linbra") : QString());
        // Called after the fields are filled, since the form read here is what the later save is
        // compared with. Done before, it would make stored values look like the user's changes.
        serviceEvent_.opened(e.toInt(u"tranid"), e, serviceEventForm());
    });
}

// Five of these values are not on Panel5: the three treads are on the tyre tab, the kilometres and
// the type on the service tab. While a service is open, a change in those fields counts as a
// change to it. The keys must match the columns listed for serviceEvent_.
edits::Values VehiclePan::serviceEventForm() const {
    return {{QStringLiteral("vehwhen"), fleet::dayText(dateOf(dt55))},
            {QStringLiteral("ordnr"), Edit466->text()},
            {QStringLiteral("servby"), Edit670->text()},
            {QStringLiteral("servtyp"), ComboBox211->currentText()},
            {QStringLiteral("servddate"), fleet::dayText(dateOf(DateTimePicker28))},
            {QStringLiteral("servlrep"), CheckBox504->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("linbra"), Edit671->text()},
            {QStringLiteral("servcom"), Memo21->toPlainText()},
            {QStringLiteral("mechrep"), Memo1->toPlainText()},
            {QStringLiteral("vehres"), Edit452->text()},
            {QStringLiteral("vehres2"), Edit354->text()},
            {QStringLiteral("vehres3"), Edit435->text()},
            {QStringLiteral("vehkm"), Edit453->text()},
            {QStringLiteral("vehwheel"), ComboBox120->currentText()}};
}

// --- tracking unit ---

void VehiclePan::Button70Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::NetstarBattery)) return;
        // The contract details go through the EdTracking editor alone. The confirmation in
        // CheckBox503 is not part of this button; it is stored by its own click.
        saveEditor(EdTracking, QStringLiteral("Update"));
    });
}

// A confirmation works one way: a tick stores the user and the time at once, without an Update,
// and the box is then locked. Unticking, or a click when a confirmation is already shown, stores
// nothing.
void VehiclePan::CheckBox503Click() {
    if (!CheckBox503->isChecked() || !Label2367->text().isEmpty()) return w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Without the right the tick is taken back, so the box does not show a confirmation that
        // was never stored. This does not call the handler again, as setChecked does not send
        // clicked.
        if (!fleet::allowed(w, fleet::rights::Register)) return CheckBox503->setChecked(false);
        db::Connection& c = w.db();
        db::inSave(c, [&] {
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            fleet::updateVehicle(c, key(), {{"netcontuser", w.session.UserName}, {"netcontdate", {}, true}});
        });
        CheckBox503->setEnabled(false);
        const QDateTime now = sysinfo::now();
        // Built in the same layout as in putCare, so the line looks alike now and after the
        // vehicle is loaded again. The time here is from sysinfo, while a later load shows the
        // stored netcontdate.
        Label2367->setText(w.session.UserName + QLatin1Char(' ') + ui::shortDate(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm")));
    });
}

// Starts a new replacement by dropping any opened one. The date, order number and box are not
// cleared, because putCare loads them from the vehicle's own columns.
void VehiclePan::Button258Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::NetstarBattery)) return;
        Label2366->clear();
        unitReplace_.close();
        Panel109->show();
        Panel109->raise();
    });
}

void VehiclePan::Button260Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::NetstarBattery)) return;
        const QString replaced = CheckBox397->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        db::Connection& c = w.db();
        // Made before the new and the correction paths part, so both are held to the column widths
        // and an entry that does not fit leaves the panel open.
        if (!fits::formFits(c, QStringLiteral("vehevent"),
                            {{Memo22, QStringLiteral("servcom"), QStringLiteral("Notes")}, {Edit664, QStringLiteral("irnr")}, {Edit476, QStringLiteral("ordnr")}},
                            QStringLiteral("The tracking unit replacement")))
            return;
        if (Label2366->text().isEmpty()) {
            const QDate when = dateOf(dt120);
            const QStringList form = {NewReg->text(), fleet::dayText(when), Memo22->toPlainText(), Edit664->text(), Edit476->text(), replaced};
            const fleet::Added a = fleet::add(w, added_[Button260], QStringLiteral("The tracking unit replacement"), form, [&](db::Connection& c) {
                // Covers the vehicle update, which notes the state, the user and the time of the
                // replacement. The event is inserted in the same callback, so neither is stored
                // without the other.
                const db::NotAnEditor stamp(db::noteditor::Stamp);
                fleet::updateVehicle(c, key(), {{"netbatcomp", replaced}, {"netbatdone", w.session.UserName}, {"netbatwhen", {}, true}});
                fleet::insert(c, "vehevent",
                              {{"vehreg", form[0]}, {"vehwhat", code::UnitReplaced}, {"vehwhen", fleet::date(when)}, {"vehuser", w.session.UserName},
                               {"nowdate", {}, true}, {"vehres", QStringLiteral("Replaced")}, {"servcom", form[2]}, {"irnr", form[3]},
                               {"ordnr", form[4]}, {"servtyp", replaced}});
            });
            // The panel closes for a fresh save alone; after a failure or a repeated entry it
            // stays open with its fields.
            if (a != fleet::Added::Saved) return;
        } else {
            // A correction writes only what was changed on the form, over a replacement it shows whole.
            if (!unitReplace_.isOpen()) return fleet::noneOpen(QStringLiteral("The tracking unit replacement"));
            const fleet::Edited r = fleet::saveEdit(w, unitReplace_, unitReplaceForm(),
                                                    QStringLiteral("Tracking unit replacement %1").arg(Label2366->text()), QStringLiteral("Save"));
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the tracking unit replacement is as it was."));
        }
        Panel109->hide();
    });
}

void VehiclePan::Button259Click() {
    w.session.touch();
    Panel109->hide();
}

// Prepares the panel for a new test. Button507 is enabled again because sg40SelectCell switches it
// off and turns it back on just for a test it has found.
void VehiclePan::Button505Click() {
    w.session.touch();
    dt67->setDate(sysinfo::today());
    ComboBox213->setCurrentIndex(-1);
    Memo24->clear();
    Label2398->clear();
    unitTest_.close();
    Button507->setEnabled(true);
    Panel159->show();
    Panel159->raise();
}

// The tick is turned into Y or N, the same text that the insert in Button260Click stores in
// servtyp. Another spelling here would make an untouched replacement look changed.
edits::Values VehiclePan::unitReplaceForm() const {
    return {{QStringLiteral("vehwhen"), fleet::dayText(dateOf(dt120))},
            {QStringLiteral("ordnr"), Edit476->text()},
            {QStringLiteral("irnr"), Edit664->text()},
            {QStringLiteral("servtyp"), CheckBox397->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("servcom"), Memo22->toPlainText()}};
}

// The date is given as a day without a time, since the panel has no time field. The three keys are
// the columns listed for unitTest_.
edits::Values VehiclePan::unitTestForm() const {
    return {{QStringLiteral("vehwhen"), fleet::dayText(dateOf(dt67))}, {QStringLiteral("vehres"), ComboBox213->currentText()},
            {QStringLiteral("servcom"), Memo24->toPlainText()}};
}

void VehiclePan::Button507Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        if (Label2398->text().isEmpty()) {
            // The box offers fixed results, so the index shows whether one was picked. The test
            // applies to a new entry; a correction starts from the result on file.
            if (ComboBox213->currentIndex() < 0) {
                dialogs::message(QStringLiteral("Choose the result of the test."));
                return;
            }
            const QDate when = dateOf(dt67);
            const QStringList form = {NewReg->text(), fleet::dayText(when), ComboBox213->currentText(), Memo24->toPlainText()};
            const fleet::Added a = fleet::add(w, added_[Button507], QStringLiteral("The Netstar test"), form, [&](db::Connection& c) {
                fleet::insert(c, "vehevent",
                              {{"vehreg", form[0]}, {"vehwhat", code::UnitTested}, {"vehwhen", fleet::date(when)}, {"vehuser", w.session.UserName},
                               {"nowdate", {}, true}, {"vehres", form[2]}, {"servcom", form[3]}});
            });
            if (a != fleet::Added::Saved) return;
            ComboBox213->setCurrentIndex(-1);
        } else {
            const fleet::Edited r =
                fleet::saveEdit(w, unitTest_, unitTestForm(), QStringLiteral("Netstar test %1").arg(Label2398->text()), QStringLiteral("Save"));
            if (r == fleet::Edited::NotSaved) return;
            if (r == fleet::Edited::Unchanged) dialogs::message(QStringLiteral("Nothing was changed: the Netstar test is as it was."));
        }
        Panel159->hide();
    });
}

void VehiclePan::Button506Click() {
    w.session.touch();
    Panel159->hide();
}

// The list holds replacements and tests together, and the event's own vehwhat decides which panel
// opens. An event of another kind, or one no longer on file, opens neither.
void VehiclePan::sg40SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg40->cell(3, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Both panels get the key before the kind of event is known, but only the matching editor
        // is opened further down. The other panel is then left with a key and nothing open:
        // Button260Click meets this with its isOpen test, and the test panel with its disabled
        // save button.
        Label2366->setText(sg40->cell(3, row));
        Label2398->setText(sg40->cell(3, row));
        const db::Result r = w.db().query(QStringLiteral("select * from vehevent where tranid = ?"), {sg40->cell(3, row).toLongLong()});
        // The test panel corrects only a test it shows whole.
        unitTest_.close();
        unitReplace_.close();
        Button507->setEnabled(false);
        if (r.empty()) return;
        const db::Row& e = r.first();
        if (e.str(u"vehwhat") == code::UnitReplaced) {
            setDate(dt120, e.date(u"vehwhen"));
            Edit476->setText(e.str(u"ordnr"));
            Edit664->setText(e.str(u"irnr"));
            CheckBox397->setChecked(e.str(u"servtyp") == QLatin1String("Y"));
            Memo22->setPlainText(e.str(u"servcom"));
            unitReplace_.opened(e.toInt(u"tranid"), e, unitReplaceForm());
            Panel109->show();
            Panel109->raise();
        } else if (e.str(u"vehwhat") == code::UnitTested) {
            setDate(dt67, e.date(u"vehwhen"));
            // A stored result that is not in the list gives an index of -1, which leaves the box
            // without a selection instead of showing a wrong result.
            ComboBox213->setCurrentIndex(ComboBox213->findText(e.str(u"vehres")));
            Memo24->setPlainText(e.str(u"servcom"));
            unitTest_.opened(e.toInt(u"tranid"), e, unitTestForm());
            Button507->setEnabled(true);
            Panel159->show();
            Panel159->raise();
        }
    });
}

// --- the fleet test ---

void VehiclePan::Button237Click() {
    // Opens the fleet test with no vehicles listed; ticking CheckBox384 brings them in for the
    // chosen day. Opening is written to the audit, as closing is in Button239Click.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::NetstarTest)) return;
        Panel3->show();
        Panel3->raise();
        dt72->setDate(sysinfo::today());
        CheckBox384->setChecked(false);
        ComboBox124->clear();
        ComboBox125->setCurrentIndex(-1);
        audit::write(w.db(), w.session, member(), QStringLiteral("Vehicle fleet test opened  "));
    });
}

void VehiclePan::Button238Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::NetstarTest)) return;
        // The seconds are dropped, so a time of 09:30:45 is stored as 09:30:00.
        const QDateTime next(dateOf(dt43), QTime(dt71->time().hour(), dt71->time().minute()));
        db::inSave(w.db(), [&] {
            const db::NotAnEditor fresh(db::noteditor::Fresh);
            // There is no condition on purpose of the panel: the next test is one date for the
            // fleet, so each vehicle row gets it, and the notice flag goes back to n with it. The
            // audit line is in the same save.
            w.db().exec(QStringLiteral("update vehicle set nettest = ?, nettestnotice = 'n'"), {next});
            audit::write(w.db(), w.session, QStringLiteral("Vehicle fleet test updated"));
        });
    });
}

void VehiclePan::CheckBox384Click() {
    // Runs on ticking and on unticking alike and builds the list afresh each time. A later change
    // of the day in dt72 does not refill it by itself.
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The fleet-test vehicles still without a result for the day.
        const QDate day = dateOf(dt72);
        ComboBox124->clear();
        // The day is a range from its midnight up to, but not including, the next one, so a result
        // stored with a time such as 23:59 still counts for that day. A vehicle with a result in
        // that range is left out.
        for (const db::Row& r : w.db().query(QStringLiteral("select v.regnr from vehicle v where v.chnet = 'Y' and not exists "
                                                            "(select 1 from vehevent e where e.vehreg = v.regnr and e.vehwhat = '9' "
                                                            "and e.vehwhen >= ? and e.vehwhen < ?) order by v.regnr"),
                                             {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))}))
            ComboBox124->addItem(r.str(u"regnr"));
        // Qt selects the first item added to an empty combo box. Taking the selection away makes
        // the user choose, so a result is not saved for the first vehicle by accident.
        ComboBox124->setCurrentIndex(-1);
    });
}

void VehiclePan::Button240Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::NetstarTest)) return;
        const QString reg = ComboBox124->currentText(), result = ComboBox125->currentText();
        if (reg.isEmpty() || result.isEmpty()) {
            dialogs::message(QStringLiteral("Choose the vehicle and its result first."));
            return;
        }
        const QDate day = dateOf(dt72);
        // The vehicle, result and day together identify the entry. Another result for the same
        // vehicle and day is thus a different entry.
        const fleet::Added a = fleet::add(w, added_[Button240], QStringLiteral("The fleet test result of %1").arg(reg), {reg, result, fleet::dayText(day)},
                                          [&](db::Connection& c) {
                                              fleet::insert(c, "vehevent",
                                                            {{"vehreg", reg}, {"vehwhat", code::FleetTest}, {"vehwhen", fleet::date(day)},
                                                             {"vehuser", w.session.UserName}, {"nowdate", {}, true}, {"vehres", result}});
                                          });
        if (a != fleet::Added::Saved) return;
        // The vehicle now has its result and leaves the list, as it would if the list were read
        // again. It must go before the selection is cleared, because the index is what finds it.
        // The result in ComboBox125 stays for the next vehicle.
        ComboBox124->removeItem(ComboBox124->currentIndex());
        ComboBox124->setCurrentIndex(-1);
    });
}

// Hides the panel before writing the audit line, so it closes even if the audit fails. The guard
// is needed here, unlike for a plain Cancel, because the line goes to the database.
void VehiclePan::Button239Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel3->hide();
        audit::write(w.db(), w.session, QStringLiteral("vehicle fleet test closed"));
    });
}
