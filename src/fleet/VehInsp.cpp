// The vehicle inspection checklist: 109 items answered Y or N, a defect
// report for every new defect, the inspection row with its licence-disc
// check, and the inspection reports.
#include "fleet/VehInsp.h"

#include <QtCore/QDir>
#include <algorithm>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Records.h"
#include "fleet/Registers.h"
#include "fleet/Stores.h"
#include "fleet/VehiclePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shared/Fits.h"
#include "shared/Session.h"
#include "shell/Shell.h"

using namespace fleet::parts;

namespace fleet::insp {

// The place of an item in this list is its identity: it is the index of its two check boxes and of
// its character in the stored answers. "Engine : Oil" is 0, "Front Lights : Left Side" is 6 after
// Engine's six items, and "Exterior : Tint" is 108, the last. An item put in or taken out in the
// middle shifts all later ones, and answers already stored would then be read against the wrong
// captions. Cab and Exterior each stand twice in the table for the same reason of order;
// buildChecklist joins them by name.
const std::array<Item, kItems>& items() {
    // Built once, at the first call, and shared afterwards. The entries keep bare pointers, which
    // stay valid after the lambda's local table is gone because they point at string literals.
    static const std::array<Item, kItems> all = [] {
        std::array<Item, kItems> a{};
        struct G { const char* group; int tab; std::vector<const char*> items; };
        const G groups[] = {
            {"Engine", 1, {"Oil", "Water", "Brake Fluid", "Power Steering Fluid", "Windscreen Water", "Battery Test"}},
            {"Front Lights", 1, {"Left Side", "Right Side", "Dim Bright L/S", "Dim Bright R/S", "Park Lights", "Indicators L/S R/S"}},
            {"Back Lights", 1, {"Left O/Side", "Right O/Side", "Brake Lights", "Park Lights", "Indicators R/S", "Indicators L/S", "Reverse Lights",
                                "Number Plate Light"}},
            {"Bonnet", 1, {"L/S", "Middle", "R/S"}},
            {"WindScreen", 1, {"L/S", "Middle", "R/S", "Windscreen Wipers"}},
            {"Front Bumper", 1, {"L/S", "Middle", "R/S", "Grill", "Number Plate"}},
            {"Back Bumper", 1, {"L/S", "Middle", "R/S", "Number Plate"}},
            {"Right Front Panel", 2, {"L/S", "Middle", "R/S"}},
            {"Left Front Panel", 2, {"L/S", "Middle", "R/S"}},
            {"Right Back Panel", 2, {"L/S", "Middle", "R/S", "Window", "Fuel Lid / Cap"}},
            {"Left Back Panel", 2, {"L/S", "Middle", "R/S", "Window", "Fuel Lid / Cap"}},
            {"Left Front Door", 2, {"L/S", "Middle", "R/S", "Window", "Side Mirror", "Inside Seats", "Inside Lining", "Inside Dashboard", "Under Panel"}},
            {"Right Front Door", 2, {"L/S", "Middle", "R/S", "Window", "Side Mirror", "Inside Mirror", "Inside Handbrake", "Inside Seats",
                                     "Inside Lining", "Inside Dashboard", "Under Panel"}},
            {"Right Back Door", 3, {"L/S", "Middle", "R/S", "Window", "Inside Seats", "Inside Lining", "Under Panel"}},
            {"Left Back Door", 3, {"L/S", "Middle", "R/S", "Window", "Inside Seats", "Inside Lining", "Under Panel"}},
            {"Back Hatch", 3, {"L/S", "Middle", "R/S", "Window", "Spare Wheel", "Jack /  Spanners", "Exhaust"}},
            {"Exterior", 3, {"Roof", "Radio Antenna"}},
            {"Tyres", 3, {"Right Front Wheel", "Left Front Wheel", "Wheel Nuts Caps R/S", "Wheel Nuts Caps L/S", "Right Rear Wheel", "Left Rear Wheel"}},
            {"Cab", 3, {"Extra Body Bags", "Extra Gloves", "Water", "Bush Knive / Gloves"}},
            {"Canopy", 3, {"Bolts / Nuts", "Door / Hinges"}},
            {"Cab", 3, {"Chamois"}},
            {"Exterior", 3, {"Tint"}},
        };
        // n runs on across the groups and turns the nested table into one flat list. The table has
        // to hold exactly kItems captions: one more would write past the array, one fewer would
        // leave an entry with null pointers.
        int n = 0;
        for (const G& g : groups)
            for (const char* i : g.items) a[size_t(n++)] = {g.group, i, g.tab};
        return a;
    }();
    return all;
}

// Index 0 gives "Engine : Oil". The group is needed because captions such as "L/S", "Window" and
// "Water" repeat. The text is also a key: it is stored as whatwrong in vehhist and compared there
// by defectOpen, so a changed caption or separator no longer matches defects already on file. The
// index must lie from 0 to kItems - 1; it is not checked here.
QString label(int index) {
    const Item& i = items()[size_t(index)];
    return QString::fromLatin1(i.group) + QStringLiteral(" : ") + QString::fromLatin1(i.caption);
}

// Writes the inspection and, when the licence date differs from the one on file, an event in the
// vehicle's history. Both statements run inside one inSave, so they belong to the same save. The
// vehicle's own record is not touched.
void save(db::Connection& c, const Session& s, const Inspection& i) {
    db::inSave(c, [&] {
        fleet::insert(c, "vehinsp",
                      {{"user", s.UserName}, {"vehreg", i.vehreg}, {"driver", i.driver}, {"branch", s.UserBranch}, {"insp", i.answers},
                       {"report", i.report}, {"reso", i.reso}, {"resu", i.resu}, {"licexp", fleet::date(i.licexp)}, {"insdate", {}, true},
                       {"irnr", i.irnr}});
        // storedLicexp is the vehicle's regdate as combobox60Exit read it, licexp the date left in
        // the visible picker. With 31 May 2009 on file and 31 May 2010 picked, an event is
        // written; with the date left alone, none. The "not exists" makes the insert do nothing
        // while an earlier event is still unfixed, which is why the registration is passed twice,
        // first as the value and last for the test.
        if (i.licexp != i.storedLicexp)
            // One open "Registration" event a vehicle; it carries no odometer reading.
            c.exec(QStringLiteral("insert into vehhist (vehreg, kmread, detail, reporter, whatwrong, daterep, driver, fixed) "
                                  "select ?, '', ?, ?, 'Registration', ?, ?, 'N' from dual where not exists "
                                  "(select 1 from vehhist where vehreg = ? and whatwrong = 'Registration' and fixed = 'N')"),
                   {i.vehreg, ui::shortDate(i.licexp), s.UserName, sysinfo::now(), i.driver, i.vehreg});
    });
}

// Only an event still marked 'N' counts, so an item that was repaired and fails again can be
// reported anew. One row is enough for the answer, hence the limit.
bool defectOpen(db::Connection& c, const QString& vehreg, const QString& label) {
    return !c.query(QStringLiteral("select tranid from vehhist where vehreg = ? and whatwrong = ? and fixed = 'N' limit 1"), {vehreg, label}).empty();
}

// Storing fixed as 'N' is what makes the event visible to defectOpen at the next inspection. The
// function does not look for an earlier report itself; CheckBox110Click asks before it opens the
// form that leads here.
void reportDefect(db::Connection& c, const Session& s, const QString& vehreg, const QString& label, const QString& detail, const QString& km,
                  const QString& driver) {
    fleet::insert(c, "vehhist",
                  {{"vehreg", vehreg}, {"kmread", km}, {"detail", detail}, {"reporter", s.UserName}, {"whatwrong", label},
                   {"daterep", sysinfo::now()}, {"driver", driver}, {"fixed", QStringLiteral("N")}});
}

// Characters other than letters, digits, blank and hyphen become "_", so a slash cannot turn into
// a folder. A percent sign goes the same way, and the arg() calls that follow cannot take the
// vehicle's text for a place marker. Numbers are not padded, but the separators keep them apart:
// "AB 12/3" on 7 May 2009 at 09:05:03 gives "vehinsp_AB 12_3_2009_5_7-9_5_3".
QString reportName(const QString& vehicle, const QDateTime& now) {
    QString safe;
    for (QChar ch : vehicle) safe += ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('-') ? ch : QLatin1Char('_');
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("vehinsp_%1_%2_%3_%4-%5_%6_%7").arg(safe).arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

// Text without a comma, quote or line break passes unchanged, empty text included. Otherwise it is
// wrapped in quotes and the quotes inside are doubled: cracked, "left" becomes "cracked,
// ""left""". Without this a comma typed in the remarks would push all later columns one place to
// the right.
QString csvField(const QString& v) {
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r'))) return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Gives the heading line first, then one line for each inspection in the order of tranid. A period
// without inspections, or one whose end lies before its start, gives the heading alone.
QStringList reportLines(db::Connection& c, const QString& vehicle, const QDate& from, const QDate& to) {
    QStringList out = {QStringLiteral("Operator , Driver , Branch , Results , Remarks , Lic Exp , Ins Date , Report , 1 , 2 , 3 , 4 ,5 ,6 ,7 ,8 ,9, 10")};
    const QString cols = QStringLiteral("select `user`, driver, branch, reso, resu, licexp, insdate, report, insp from vehinsp where ");
    // The end bound is midnight after the last day and is itself excluded. From 1 May to 7 May
    // reads from 1 May 00:00 up to, but not including, 8 May 00:00, so an inspection at 16:30 on
    // the 7th is in.
    const db::Params span = {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
    // "All" is compared as text with the entry Button125Click puts at the top of the vehicle box;
    // the two spellings have to stay equal. The vehicle goes in as a parameter, ahead of the two
    // dates, in the order of the question marks.
    const db::Result rows =
        vehicle == QLatin1String("All")
            ? c.query(cols + QStringLiteral("insdate >= ? and insdate < ? order by tranid"), span)
            : c.query(cols + QStringLiteral("vehreg = ? and insdate >= ? and insdate < ? order by tranid"), {vehicle, span[0], span[1]});
    for (const db::Row& r : rows) {
        const QDateTime at = r.dateTime(u"insdate");
        QString line = csvField(r.str(u"user")) + QStringLiteral(" , ") + csvField(r.str(u"driver")) + QStringLiteral("  , ") + csvField(r.str(u"branch")) +
                       QStringLiteral(" , ") + csvField(r.str(u"reso")) + QStringLiteral(" , ") + csvField(r.str(u"resu")) + QStringLiteral(" , ") +
                       ui::shortDate(r.date(u"licexp")) + QStringLiteral(" , ") + fleet::regs::dateTime(at) + QStringLiteral(" , ") +
                       csvField(r.str(u"report")) + QStringLiteral(" ,");
        const QString insp = r.str(u"insp");
        // The numbered columns are filled from the left with the captions of items stored as '0';
        // column 1 is the first such item, not item 1. The test against insp.size() guards rows
        // whose answers are shorter than the list. The captions skip csvField because none of them
        // holds a comma or a quote.
        for (int i = 0; i < kItems && i < insp.size(); ++i)
            if (insp.at(i) == QLatin1Char('0')) line += label(i) + QStringLiteral(" , ");
        out << line;
    }
    return out;
}

}  // namespace fleet::insp

namespace fi = fleet::insp;

// Panel68 is the checklist with its four tabs, Panel70 the defect report that opens over it when N
// is ticked, and Panel69 the choice of a printed report. An inspection goes from Button124Click
// through the check boxes, with Panel70 in between for each new defect, to Button127Click.
VehInspPanel::VehInspPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "vehinsp", 4, 8, 787, 495);
    hide();
    ui::title(this, "vehinspTitle", QStringLiteral("Vehicle Inspection"), 16, 6, 11);
    Button124 = ui::button(this, "Button124", QStringLiteral("New"), 16, 40);
    Button125 = ui::button(this, "Button125", QStringLiteral("Reports"), 16, 72);
    Button123 = ui::button(this, "Button123", QStringLiteral("Close"), 16, 104);
    ui::onClick(Button124, [this] { Button124Click(); });
    ui::onClick(Button125, [this] { Button125Click(); });
    ui::onClick(Button123, [this] { Button123Click(); });

    Panel68 = ui::hiddenPanel(this, "Panel68", 2, 2, 783, 491);
    ui::title(Panel68, "Panel68Title", QStringLiteral("New Vehicle Inspection"), 8, 4);
    PageControl3 = ui::make<QTabWidget>(Panel68, "PageControl3");
    PageControl3->setGeometry(4, 26, 775, 461);
    QWidget* tabs[4] = {ui::page(PageControl3, "TabSheet8", QStringLiteral("Engine, Lighs, Bonnet, Windscreen, Bumpers")),
                        ui::page(PageControl3, "TabSheet9", QStringLiteral("Panels. Front Doors")),
                        ui::page(PageControl3, "TabSheet10", QStringLiteral("Back Doors, Back Hatch, Windscreen, Exterior, Tyres")),
                        ui::page(PageControl3, "TabSheet11", QStringLiteral("Reports"))};
    // Creates the check boxes behind yes and no, and also Edit320, Edit321 and dt27, which stand
    // inside group boxes. The other handlers use these pointers without testing them.
    buildChecklist(tabs);
    dt28 = ui::dateEdit(Panel68, "dt28", 600, 4);
    // Never shown by the code here: it only holds the licence date on file, so that the save can
    // compare it with the visible dt27.
    dt28->hide();
    Button130 = ui::button(tabs[0], "Button130", QStringLiteral("Cancel"), 680, 400);
    Button131 = ui::button(tabs[1], "Button131", QStringLiteral("Cancel"), 680, 400);
    Button126 = ui::button(tabs[2], "Button126", QStringLiteral("Cancel"), 680, 400);
    for (QPushButton* b : {Button130, Button131, Button126}) ui::onClick(b, [this] { CancelClick(); });

    QWidget* rep = tabs[3];
    ComboBox60 = comboField(rep, "ComboBox60", QStringLiteral("Vehicle registration :"), 150, 10, 160, {}, false);
    ComboBox61 = comboField(rep, "ComboBox61", QStringLiteral("Driver :"), 150, 38, 160, {}, false);
    Edit689 = field(rep, "Edit689", QStringLiteral("Ir Nr"), 150, 66, 120);
    Label1430 = ui::label(rep, "Label1430", QString(), 340, 12, 400);
    ui::setRed(Label1430, true);
    ui::label(rep, "InspNote1", QStringLiteral("This report is not compulsory."), 8, 100);
    ui::label(rep, "InspNote2", QStringLiteral("You do not have to complete this report."), 8, 118);
    RichEdit14 = memo(rep, "RichEdit14", 8, 140, 600, 200);
    Label1439 = ui::label(rep, "Label1439", QStringLiteral("Some items have not been completed."), 8, 350);
    Label1440 = ui::label(rep, "Label1440", QStringLiteral("Please check again !"), 8, 370);
    ui::setRed(Label1439, true);
    ui::setRed(Label1440, true);
    Label1439->hide();
    Label1440->hide();
    Button127 = ui::button(rep, "Button127", QStringLiteral("Save"), 600, 400);
    Button132 = ui::button(rep, "Button132", QStringLiteral("Cancel"), 680, 400);
    ui::onClick(Button127, [this] { Button127Click(); });
    ui::onClick(Button132, [this] { CancelClick(); });
    // activated comes only from a choice made by the user. The setCurrentIndex(-1) calls in
    // Button124Click therefore run neither the prompt nor the query for the licence date. For the
    // vehicle both steps are needed; for the driver only the prompt changes.
    QObject::connect(ComboBox60, &QComboBox::activated, this, [this](int) {
        combobox60Change();
        combobox60Exit();
    });
    QObject::connect(ComboBox61, &QComboBox::activated, this, [this](int) { combobox60Change(); });
    // Connected after the pages and the two warning labels exist: adding the first page already
    // changes the current tab, and the handler uses both labels.
    QObject::connect(PageControl3, &QTabWidget::currentChanged, this, [this](int) { PageControl3Change(); });

    Panel70 = ui::hiddenPanel(this, "Panel70", 190, 110, 420, 280);
    ui::title(Panel70, "Panel70Title", QStringLiteral("Vehicle Report"), 8, 4);
    QLabel* l1 = ui::label(Panel70, "Panel70Must", QStringLiteral("You must complete this vehicle report."), 8, 28);
    QLabel* l2 = ui::label(Panel70, "Panel70Supply", QStringLiteral("Please supply details about vehicle defects."), 8, 46);
    ui::setRed(l1);
    ui::setRed(l2);
    Label1434 = ui::label(Panel70, "Label1434", QString(), 8, 64, 400);
    RichEdit15 = memo(Panel70, "RichEdit15", 8, 86, 404, 120);
    Edit322 = field(Panel70, "Edit322", QStringLiteral("Km Reading :"), 100, 214, 100);
    Button135 = ui::button(Panel70, "Button135", QStringLiteral("Save"), 250, 246);
    Button134 = ui::button(Panel70, "Button134", QStringLiteral("Cancel"), 335, 246);
    ui::onClick(Button135, [this] { Button135Click(); });
    ui::onClick(Button134, [this] { Button134Click(); });

    Panel69 = ui::hiddenPanel(this, "Panel69", 200, 120, 340, 170);
    ui::title(Panel69, "Panel69Title", QStringLiteral("Vehicle Reports"), 8, 4);
    ComboBox59 = comboField(Panel69, "ComboBox59", QStringLiteral("Vehicle :"), 80, 32, 160, {}, false);
    DT92 = dateField(Panel69, "DT92", QStringLiteral("From"), 80, 62);
    dt93 = dateField(Panel69, "dt93", QStringLiteral("To"), 80, 92);
    Button129 = ui::button(Panel69, "Button129", QStringLiteral("Run"), 170, 132);
    Button128 = ui::button(Panel69, "Button128", QStringLiteral("Close"), 255, 132);
    ui::onClick(Button129, [this] { Button129Click(); });
    ui::onClick(Button128, [this] { Button128Click(); });
}

namespace {

// The checklist's layout: each group in a box with its "Y" and "N" headings;
// the groups of one kind (the lights, the bumpers, the panels, the doors) in
// a box of their own. Boxes flow down four columns a tab.
constexpr int kRow = 16, kTop = 32, kColW = 188, kGap = 4, kBottom = 394, kColumns = 4, kOuterTop = 18, kOuterPad = 5;
struct Kind {
    const char* title;
    std::vector<const char*> groups;
};
// The names must match the group names in items() letter for letter; a group not found here simply
// gets a box of its own. Groups of one kind also have to follow each other in that list, since
// buildChecklist gathers them in one run.
const Kind kKinds[] = {
    {"Lights", {"Front Lights", "Back Lights"}},
    {"Bumpers", {"Front Bumper", "Back Bumper"}},
    {"Panels", {"Right Front Panel", "Left Front Panel", "Right Back Panel", "Left Back Panel"}},
    {"Front Doors", {"Left Front Door", "Right Front Door"}},
    {"Back Doors", {"Right Back Door", "Left Back Door"}},
};
// Returns the address of the table entry, so two groups are of one kind when the pointers are
// equal. Null means the group stands alone.
const Kind* kindOf(const QString& group) {
    for (const Kind& k : kKinds)
        for (const char* g : k.groups)
            if (group == QLatin1String(g)) return &k;
    return nullptr;
}
// The fields some groups carry under their items.
int extraOf(const QString& group) {
    // The heights must leave room for what groupBox puts below the last item. In Engine the second
    // field starts 26 pixels below the items, inside the 48 kept here.
    if (group == QLatin1String("Engine")) return 48;       // "Result :" and "Remarks :"
    if (group == QLatin1String("WindScreen")) return 40;   // "License Expire Date" over its picker
    return 0;
}
struct Group {
    QString name;
    std::vector<int> items;
    // Engine, with six items, needs 32 + 16 * 6 + 48 + 4 = 180 pixels; Bonnet, with three and no
    // extra fields, 32 + 48 + 4 = 84. groupBox sizes its box by the same function, so the space
    // reserved and the box drawn agree.
    int height() const { return kTop + kRow * int(items.size()) + extraOf(name) + 4; }
};

}  // namespace

// Works through three tabs in two steps: gather the tab's items into groups, then place each
// group, or each kind with its groups inside, in the first column with room. On the first tab
// Engine takes 4 to 184 in column one; Lights is 323 high and no longer fits below it, so it goes
// to column two; Bonnet, 84 high, still goes under Engine.
void VehInspPanel::buildChecklist(QWidget* const* tabs) {
    const auto& all = fi::items();
    for (int tab = 1; tab <= 3; ++tab) {
        QWidget* page = tabs[tab - 1];
        // The tab's groups in item order; an item joins its group's box wherever it stands in the list.
        std::vector<Group> groups;
        for (int i = 0; i < fi::kItems; ++i) {
            if (all[size_t(i)].tab != tab) continue;
            const QString g = QString::fromLatin1(all[size_t(i)].group);
            // Searching by name, not comparing with the previous group, is what brings "Chamois"
            // (107) into the Cab box with items 101 to 104, and "Tint" (108) into Exterior.
            auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == g; });
            if (it == groups.end()) groups.push_back({g, {i}});
            else it->items.push_back(i);
        }
        // y holds the next free top of each column, counted anew for each tab.
        int y[kColumns] = {kGap, kGap, kGap, kGap};
        // The first columns from the left where a block `cols` wide and `h` high fits.
        auto place = [&](int cols, int h) {
            // The start value lies above any real top, so the first column tried is always taken
            // as a candidate. When no place ends by kBottom, the block goes where its top would be
            // highest on the page, even though it then reaches below the limit.
            int best = 0, bestTop = 1 << 20;
            for (int c = 0; c + cols <= kColumns; ++c) {
                // A block over two columns has to start below the lower of both.
                const int top = *std::max_element(y + c, y + c + cols);
                if (top + h <= kBottom) {
                    best = c;
                    bestTop = top;
                    break;
                }
                if (top < bestTop) best = c, bestTop = top;
            }
            // Columns under the block get the same new top, so nothing placed later can overlap a
            // wide one.
            for (int c = best; c < best + cols; ++c) y[c] = bestTop + h + kGap;
            return QPoint(2 + best * (kColW + kGap), bestTop);
        };
        for (size_t gi = 0; gi < groups.size();) {
            const Kind* kind = kindOf(groups[gi].name);
            if (!kind) {
                const QPoint at = place(1, groups[gi].height());
                groupBox(page, groups[gi].name, groups[gi].items, at.x(), at.y(), kColW);
                ++gi;
                continue;
            }
            std::vector<const Group*> members;
            // Takes the whole run of groups of this kind and moves gi past them; the outer loop
            // has no step of its own. The pointers stay valid because groups no longer grows.
            for (; gi < groups.size() && kindOf(groups[gi].name) == kind; ++gi) members.push_back(&groups[gi]);
            int stacked = 0;
            // Each member adds a gap, so the total holds one gap too many, and the formulas below
            // take it off again.
            for (const Group* m : members) stacked += m->height() + kGap;
            // One column when the kind fits in it, else two side by side.
            const int cols = kOuterTop + stacked - kGap + kOuterPad <= kBottom ? 1 : 2;
            int colH[2] = {0, 0};
            // Side by side, members alternate: first and third left, second and fourth right. The
            // front doors show why two columns can be needed: 180 and 212 pixels stacked come to
            // 18 + 400 - 4 + 5 = 419, over the limit of 394. Side by side the box is 18 + 216 - 4
            // + 5 = 235 high.
            for (size_t k = 0; k < members.size(); ++k) colH[cols == 1 ? 0 : k % 2] += members[k]->height() + kGap;
            const int h = kOuterTop + std::max(colH[0], colH[1]) - kGap + kOuterPad;
            const int w = cols * kColW + (cols - 1) * kGap;
            const QPoint at = place(cols, h);
            auto* outer = ui::make<QGroupBox>(page, (QStringLiteral("InspKind") + QString::fromLatin1(kind->title).remove(QLatin1Char(' '))).toLatin1().constData());
            outer->setTitle(QString::fromLatin1(kind->title));
            outer->setGeometry(at.x(), at.y(), w, h);
            // What is left after the padding and the gap is shared out: a box of 380 for two
            // columns gives (380 - 10 - 4) / 2 = 183 each, one of 188 for a single column gives
            // 178.
            const int innerW = (w - 2 * kOuterPad - (cols - 1) * kGap) / cols;
            int inY[2] = {kOuterTop, kOuterTop};
            for (size_t k = 0; k < members.size(); ++k) {
                const int c = cols == 1 ? 0 : int(k % 2);
                groupBox(outer, members[k]->name, members[k]->items, kOuterPad + c * (innerW + kGap), inY[c], innerW);
                inY[c] += members[k]->height() + kGap;
            }
        }
    }
}

// Needs at least one item, as the box takes its name from the first. Names count from 1 while
// indexes count from 0, so item 0 has CheckBox1Y and CheckBox1N. Each pair is entered in yes and
// no at the item's own index, whatever the order in which boxes are placed.
void VehInspPanel::groupBox(QWidget* parent, const QString& group, const std::vector<int>& items, int x, int y, int width) {
    const int first = items.front();
    auto* box = ui::make<QGroupBox>(parent, QStringLiteral("InspGroup%1").arg(first + 1).toLatin1().constData());
    box->setTitle(group);
    box->setGeometry(x, y, width, Group{group, items}.height());
    const int nX = width - 26;
    ui::label(box, QStringLiteral("InspHeadY%1").arg(first + 1).toLatin1().constData(), QStringLiteral("Y"), 8, 16);
    ui::label(box, QStringLiteral("InspHeadN%1").arg(first + 1).toLatin1().constData(), QStringLiteral("N"), nX, 16);
    int ry = kTop;
    for (int i : items) {
        yes[size_t(i)] = ui::check(box, QStringLiteral("CheckBox%1Y").arg(i + 1).toLatin1().constData(), QString::fromLatin1(fi::items()[size_t(i)].caption), 6,
                                   ry, nX - 10, 16);
        no[size_t(i)] = ui::check(box, QStringLiteral("CheckBox%1N").arg(i + 1).toLatin1().constData(), QString(), nX, ry, 20, 16);
        // toggled also fires when the code changes a box, not only on a click. That is why the
        // handlers and the reset block a box's signals before they change it. The index is
        // captured by value, since the loop variable is gone by the time a click arrives.
        QObject::connect(yes[size_t(i)], &QCheckBox::toggled, this, [this, i](bool) { CheckBox85Click(i); });
        QObject::connect(no[size_t(i)], &QCheckBox::toggled, this, [this, i](bool) { CheckBox110Click(i); });
        ry += kRow;
    }
    if (group == QLatin1String("Engine")) {
        Edit320 = field(box, "Edit320", QStringLiteral("Result :"), 66, ry + 2, width - 72);
        Edit321 = field(box, "Edit321", QStringLiteral("Remarks :"), 66, ry + 26, width - 72);
    }
    if (group == QLatin1String("WindScreen")) {
        ui::label(box, "dt27Caption", QStringLiteral("License Expire Date"), 8, ry + 2);
        dt27 = ui::dateEdit(box, "dt27", 8, ry + 18, 110);
    }
}

bool VehInspPanel::chosen(QComboBox* c) const { return c->currentIndex() >= 0; }

// Called only once something is stored; the text passed in says what, so that a list that fails to
// refresh is not taken for a save that failed. When the vehicle panel has not been built there is
// nothing to refresh.
void VehInspPanel::refreshDamage(const QString& saved) {
    // The vehicle's damage events, where its record is open.
    if (auto* v = w.built<VehiclePan>())
        fleet::afterSave(w, saved, QStringLiteral("the vehicle's damage list could not be refreshed"),
                         [&] { v->refresh(ComboBox60->currentText(), fleet::Damage); });
}

void VehInspPanel::InspectVehicle1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Inspect)) return;
        w.openPanel(this);
        Panel68->hide();
        Panel70->hide();
        Panel69->hide();
    });
}

void VehInspPanel::Button123Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// Shared by the Cancel buttons of the four tabs. It only hides the form; defects already reported
// through Panel70 stay on file, and Button124Click clears the rest at the next start.
void VehInspPanel::CancelClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel68->hide(); });
}

// Starts a blank inspection. The last one's ticks, texts and warnings are cleared here and not at
// the save or at Cancel, so this is the one place that has to know a new field that needs
// emptying.
void VehInspPanel::Button124Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Inspect)) return;
        Panel68->show();
        Panel68->raise();
        Panel70->hide();
        Label1430->setText(QStringLiteral("Select vehicle registration first !"));
        Label1439->hide();
        Label1440->hide();
        for (QLineEdit* e : {Edit689, Edit320, Edit321}) e->clear();
        RichEdit14->clear();
        // The last tab comes first because vehicle and driver are chosen there, and
        // CheckBox110Click accepts no N before both are known.
        PageControl3->setCurrentIndex(3);
        for (int i = 0; i < fi::kItems; ++i) {
            // Blocked signals keep each cleared box from running its click handler; one recolour()
            // at the end does for the whole list. The N boxes are enabled again because a defect
            // report left open when the form was closed leaves them locked.
            QSignalBlocker a(yes[size_t(i)]), b(no[size_t(i)]);
            yes[size_t(i)]->setChecked(false);
            no[size_t(i)]->setChecked(false);
            no[size_t(i)]->setEnabled(true);
        }
        db::Connection& c = w.db();
        ComboBox60->setCurrentIndex(-1);
        // The list is read again only while it holds fewer than three entries, otherwise it is
        // kept from the last time. The choice is cleared again after filling, since a filled box
        // selects its first entry by itself.
        if (ComboBox60->count() < 3) {
            ComboBox60->clear();
            for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle order by regnr"))) ComboBox60->addItem(r.str(u"regnr"));
            ComboBox60->setCurrentIndex(-1);
        }
        ComboBox61->setCurrentIndex(-1);
        if (ComboBox61->count() < 3) {
            ComboBox61->clear();
            // Only drivers whose driverex lies after today are offered; one whose date is today is
            // left out. As the list is kept once filled, the test is made at the time of filling.
            for (const db::Row& r : c.query(QStringLiteral("select name from users where driver = 'Y' and driverex > ? order by name"), {sysinfo::today()}))
                ComboBox61->addItem(r.str(u"name"));
            ComboBox61->setCurrentIndex(-1);
        }
        recolour();
    });
}

// An item is red while neither box is ticked and dark green once one is. Only the Y box is
// coloured because it carries the caption; the N box has no text.
void VehInspPanel::recolour() {
    for (int i = 0; i < fi::kItems; ++i) {
        QCheckBox* y = yes[size_t(i)];
        QPalette p = y->palette();
        p.setColor(QPalette::WindowText, y->isChecked() || no[size_t(i)]->isChecked() ? QColor(Qt::darkGreen) : QColor(Qt::red));
        y->setPalette(p);
    }
}

// Y and N exclude each other, but both may be blank, so they are plain check boxes and not a radio
// pair. Clearing N with its signals blocked avoids a second pass through CheckBox110Click. Taking
// the Y away again leaves the item unanswered and red.
void VehInspPanel::CheckBox85Click(int item) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (yes[size_t(item)]->isChecked()) {
            QSignalBlocker b(no[size_t(item)]);
            no[size_t(item)]->setChecked(false);
        }
        recolour();
    });
}

// A ticked N passes three gates: vehicle and driver must be chosen, the defect must not be open
// already, and only then does the report form appear. Unticking N only recolours; it takes back no
// report already stored.
void VehInspPanel::CheckBox110Click(int item) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        QCheckBox* n = no[size_t(item)];
        if (!n->isChecked()) return recolour();
        // A defect is stored with the vehicle and the driver, so without them the tick is undone
        // and the operator is taken to the tab where they are chosen.
        if (!chosen(ComboBox60) || !chosen(ComboBox61)) {
            PageControl3->setCurrentIndex(3);
            QSignalBlocker b(n);
            n->setChecked(false);
            return recolour();
        }
        {
            QSignalBlocker b(yes[size_t(item)]);
            yes[size_t(item)]->setChecked(false);
        }
        recolour();
        const QString label = fi::label(item);
        Label1434->setText(label);
        // The N stays ticked, but a defect already on file and not fixed is not asked about a
        // second time.
        if (fi::defectOpen(w.db(), ComboBox60->currentText(), label)) return;
        Panel70->show();
        Panel70->raise();
        RichEdit15->clear();
        Edit322->clear();
        // Panel70 works on one item, the one named in Label1434. Locking all N boxes until it is
        // saved or cancelled keeps a second tick from replacing that name halfway through.
        for (int i = 0; i < fi::kItems; ++i) no[size_t(i)]->setEnabled(false);
    });
}

// The prompt names what is still lacking. With neither chosen the text stays as Button124Click set
// it.
void VehInspPanel::combobox60Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const bool v = chosen(ComboBox60), d = chosen(ComboBox61);
        if (v && d) Label1430->setText(QStringLiteral("Now complete the vehicle inspection !"));
        else if (d) Label1430->setText(QStringLiteral("Now select the vehicle !"));
        else if (v) Label1430->setText(QStringLiteral("Now select the driver !"));
    });
}

// Puts the vehicle's regdate into both pickers. They start equal, so a difference at the save
// means the operator changed the visible one. A vehicle no longer on file leaves both as they
// were.
void VehInspPanel::combobox60Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!chosen(ComboBox60)) return;
        const db::Result r = w.db().query(QStringLiteral("select regdate from vehicle where regnr = ?"), {ComboBox60->currentText()});
        if (r.empty()) return;
        setDate(dt27, r.first().date(u"regdate"));
        setDate(dt28, r.first().date(u"regdate"));
    });
}

// The two warnings belong to the last press of Save. Once the operator moves to another tab to
// complete the items they go, and Button127Click brings them back if something is still blank.
void VehInspPanel::PageControl3Change() {
    Label1439->hide();
    Label1440->hide();
}

void VehInspPanel::Button135Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Inspect)) return;
        const QString text = RichEdit15->toPlainText();
        // The text needs at least six characters and the reading at least four: "Dent" or "850"
        // brings the message, "Dented" with "45210" goes on.
        if (text.size() <= 5 || Edit322->text().size() <= 3) {
            dialogs::message(QStringLiteral("Describe the defect and type the Km Reading."));
            return;
        }
        // The same list is handed to fleet::add as the report's content and read by the insert, so
        // what is remembered and what is written cannot differ. The order matters: form[0] to
        // form[4] are vehicle, label, detail, km and driver.
        const QStringList form = {ComboBox60->currentText(), Label1434->text(), text, Edit322->text(), ComboBox61->currentText()};
        const fleet::Added a = fleet::add(w, defect_, QStringLiteral("The defect report"), form,
                                          [&](db::Connection& c) { fi::reportDefect(c, w.session, form[0], form[1], form[2], form[3], form[4]); });
        if (a == fleet::Added::NotSaved) return;
        // Here the form stays open with its text and the N boxes stay locked; only the damage list
        // is read again.
        if (a == fleet::Added::Kept) return refreshDamage(QStringLiteral("The defect is reported"));
        Panel70->hide();
        for (int i = 0; i < fi::kItems; ++i) no[size_t(i)]->setEnabled(true);
        refreshDamage(QStringLiteral("The defect is reported"));
    });
}

// Gives up the report and with it the N that asked for it, so that no new defect stands ticked
// without one. The item is found by its label, which is unique in the list, and turns red again as
// unanswered. All N boxes are unlocked, not only this one.
void VehInspPanel::Button134Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        for (int i = 0; i < fi::kItems; ++i) {
            if (fi::label(i) == Label1434->text() && no[size_t(i)]->isChecked()) {
                QSignalBlocker b(no[size_t(i)]);
                no[size_t(i)]->setChecked(false);
            }
            no[size_t(i)]->setEnabled(true);
        }
        recolour();
        Panel70->hide();
    });
}

// Goes from cheap to costly: the right, completeness, the length of the texts, then the save. Each
// refusal leaves the form as it is, so nothing has to be typed twice.
void VehInspPanel::Button127Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Inspect)) return;
        bool complete = chosen(ComboBox60) && chosen(ComboBox61);
        // Stops at the first unanswered item, as one is enough to refuse. Only items with an index
        // below kRequired must be answered.
        for (int i = 0; i < fi::kRequired && complete; ++i) complete = yes[size_t(i)]->isChecked() || no[size_t(i)]->isChecked();
        if (!complete) {
            Label1439->show();
            Label1440->show();
            return;
        }
        fi::Inspection in;
        // One character an item, in the order of items(): '1' when Y is ticked, '0' otherwise.
        // With Oil on Y and Water on N the text begins "10". reportLines reads it back by the same
        // positions.
        for (int i = 0; i < fi::kItems; ++i) in.answers += yes[size_t(i)]->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        in.vehreg = ComboBox60->currentText();
        in.driver = ComboBox61->currentText();
        in.report = RichEdit14->toPlainText();
        in.reso = Edit320->text();
        in.resu = Edit321->text();
        in.irnr = Edit689->text();
        // Checks the typed texts against the table's columns before anything is written; on false
        // the checklist stays open for shortening.
        if (!fits::formFits(w.db(), QStringLiteral("vehinsp"),
                            {{RichEdit14, QStringLiteral("report"), QStringLiteral("The report")}, {Edit320, QStringLiteral("reso")},
                             {Edit321, QStringLiteral("resu")}, {Edit689, QStringLiteral("irnr")}},
                            QStringLiteral("The inspection of ") + in.vehreg))
            return;
        in.licexp = dateOf(dt27);
        in.storedLicexp = dateOf(dt28);
        // Holds each value of the inspection that the save uses, both dates included, because the
        // date on file decides whether a history event is written.
        const QStringList form{in.vehreg, in.driver, in.answers, in.report, in.reso, in.resu, in.irnr, in.licexp.toString(Qt::ISODate),
                               in.storedLicexp.toString(Qt::ISODate)};
        // Any outcome other than NotSaved closes the checklist.
        if (fleet::held(w, hold_, QStringLiteral("The inspection of %1").arg(in.vehreg), form, [&] { fi::save(w.db(), w.session, in); }) ==
            SaveHold::Ran::NotSaved)
            return;
        Panel68->hide();
        // The save itself can add a "Registration" event to the vehicle's history, so the damage
        // list may have changed even when no defect was reported.
        refreshDamage(QStringLiteral("The inspection is saved"));
    });
}

// Reports have a right of their own, apart from the one for making inspections. Both dates start
// at today, so pressing Run at once covers the current day in full.
void VehInspPanel::Button125Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::InspectReport)) return;
        Panel69->show();
        Panel69->raise();
        ComboBox59->setCurrentIndex(-1);
        DT92->setDate(sysinfo::today());
        dt93->setDate(sysinfo::today());
        if (ComboBox59->count() < 3) {
            ComboBox59->clear();
            // Must stay first and spelled this way: reportLines takes this text as the sign to
            // leave the vehicle out of its condition.
            ComboBox59->addItem(QStringLiteral("All"));
            for (const db::Row& r : w.db().query(QStringLiteral("select regnr from vehicle order by regnr"))) ComboBox59->addItem(r.str(u"regnr"));
            ComboBox59->setCurrentIndex(-1);
        }
    });
}

// Asks the right again, as the box can stay open. The lines are read before a file name is made,
// so a query that fails leaves lastReport as it was.
void VehInspPanel::Button129Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::InspectReport)) return;
        if (!chosen(ComboBox59)) {
            dialogs::message(QStringLiteral("Choose the vehicle (or All) for the report."));
            return;
        }
        const QString vehicle = ComboBox59->currentText();
        const QStringList lines = fi::reportLines(w.db(), vehicle, DT92->date(), dt93->date());
        // The name goes down to the second only, so uniqueReport settles the name within the
        // reports folder. The result is kept in lastReport and is the path written to.
        lastReport = fleet::uniqueReport(files::reportsFolder(), fi::reportName(vehicle, sysinfo::now()));
        fleet::writeReport(lastReport, lines);
    });
}

void VehInspPanel::Button128Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel69->hide(); });
}
