// The vehicle inspection checklist: 109 items answered Y or N, a defect
// report for every new defect, the inspection row with its licence-disc
// check, and the inspection reports.
#include "fleet/VehInsp.h"

#include <QtCore/QDir>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "fleet/PanelParts.h"
#include "fleet/Records.h"
#include "fleet/Registers.h"
#include "fleet/Stores.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shell/Shell.h"

using namespace fleet::parts;

namespace fleet::insp {

const std::array<Item, kItems>& items() {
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
        int n = 0;
        for (const G& g : groups)
            for (const char* i : g.items) a[size_t(n++)] = {g.group, i, g.tab};
        return a;
    }();
    return all;
}

QString label(int index) {
    const Item& i = items()[size_t(index)];
    return QString::fromLatin1(i.group) + QStringLiteral(" : ") + QString::fromLatin1(i.caption);
}

void save(db::Connection& c, const Session& s, const Inspection& i) {
    db::inSave(c, [&] {
        fleet::insert(c, "vehinsp",
                      {{"user", s.UserName}, {"vehreg", i.vehreg}, {"driver", i.driver}, {"branch", s.UserBranch}, {"insp", i.answers},
                       {"report", i.report}, {"reso", i.reso}, {"resu", i.resu}, {"licexp", fleet::date(i.licexp)}, {"insdate", {}, true},
                       {"irnr", i.irnr}});
        if (i.licexp != i.storedLicexp)
            // One open "Registration" event a vehicle; it carries no odometer reading.
            c.exec(QStringLiteral("insert into vehhist (vehreg, kmread, detail, reporter, whatwrong, daterep, driver, fixed) "
                                  "select ?, '', ?, ?, 'Registration', ?, ?, 'N' from dual where not exists "
                                  "(select 1 from vehhist where vehreg = ? and whatwrong = 'Registration' and fixed = 'N')"),
                   {i.vehreg, ui::shortDate(i.licexp), s.UserName, sysinfo::now(), i.driver, i.vehreg});
    });
}

bool defectOpen(db::Connection& c, const QString& vehreg, const QString& label) {
    return !c.query(QStringLiteral("select tranid from vehhist where vehreg = ? and whatwrong = ? and fixed = 'N' limit 1"), {vehreg, label}).empty();
}

void reportDefect(db::Connection& c, const Session& s, const QString& vehreg, const QString& label, const QString& detail, const QString& km,
                  const QString& driver) {
    fleet::insert(c, "vehhist",
                  {{"vehreg", vehreg}, {"kmread", km}, {"detail", detail}, {"reporter", s.UserName}, {"whatwrong", label},
                   {"daterep", sysinfo::now()}, {"driver", driver}, {"fixed", QStringLiteral("N")}});
}

QString reportName(const QString& vehicle, const QDateTime& now) {
    QString safe;
    for (QChar ch : vehicle) safe += ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('-') ? ch : QLatin1Char('_');
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("vehinsp_%1_%2_%3_%4-%5_%6_%7").arg(safe).arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString csvField(const QString& v) {
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r'))) return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList reportLines(db::Connection& c, const QString& vehicle, const QDate& from, const QDate& to) {
    QStringList out = {QStringLiteral("Operator , Driver , Branch , Results , Remarks , Lic Exp , Ins Date , Report , 1 , 2 , 3 , 4 ,5 ,6 ,7 ,8 ,9, 10")};
    const QString cols = QStringLiteral("select `user`, driver, branch, reso, resu, licexp, insdate, report, insp from vehinsp where ");
    const db::Params span = {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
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
        for (int i = 0; i < kItems && i < insp.size(); ++i)
            if (insp.at(i) == QLatin1Char('0')) line += label(i) + QStringLiteral(" , ");
        out << line;
    }
    return out;
}

}  // namespace fleet::insp

namespace fi = fleet::insp;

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
    // The items in group boxes, flowing down three columns a tab.
    constexpr int kRow = 17, kColW = 250, kBottom = 395;
    int x[3] = {4, 4, 4}, y[3] = {4, 4, 4};
    QGroupBox* box = nullptr;
    QString boxName;
    int boxTab = 0, inBox = 0, extra = 0;
    const auto& all = fi::items();
    auto startBox = [&](int i) {
        const fi::Item& it = all[size_t(i)];
        const int t = it.tab - 1;
        int n = 0;
        for (int j = i; j < fi::kItems && all[size_t(j)].group == it.group && all[size_t(j)].tab == it.tab; ++j) ++n;
        const QString g = QString::fromLatin1(it.group);
        extra = g == QLatin1String("Engine") ? 52 : g == QLatin1String("WindScreen") ? 26 : 0;
        const int h = 20 + n * kRow + extra + 4;
        if (y[t] + h > kBottom) {
            x[t] += kColW + 4;
            y[t] = 4;
        }
        box = ui::make<QGroupBox>(tabs[t], QStringLiteral("GroupBox%1").arg(i).toLatin1().constData());
        box->setTitle(g);
        box->setGeometry(x[t], y[t], kColW, h);
        y[t] += h + 4;
        boxName = g;
        boxTab = it.tab;
        inBox = 0;
    };
    for (int i = 0; i < fi::kItems; ++i) {
        if (!box || all[size_t(i)].group != boxName || all[size_t(i)].tab != boxTab || (i == 107 || i == 108)) startBox(i);
        const int ry = 20 + inBox++ * kRow;
        yes[size_t(i)] = ui::check(box, QStringLiteral("CheckBox%1Y").arg(i + 1).toLatin1().constData(), QString::fromLatin1(all[size_t(i)].caption), 6,
                                   ry, 190, 16);
        no[size_t(i)] = ui::check(box, QStringLiteral("CheckBox%1N").arg(i + 1).toLatin1().constData(), QString(), 210, ry, 20, 16);
        QObject::connect(yes[size_t(i)], &QCheckBox::toggled, this, [this, i](bool) { CheckBox85Click(i); });
        QObject::connect(no[size_t(i)], &QCheckBox::toggled, this, [this, i](bool) { CheckBox110Click(i); });
        if (i == 5) {
            Edit320 = field(box, "Edit320", QStringLiteral("Result :"), 70, ry + kRow + 2, 170);
            Edit321 = field(box, "Edit321", QStringLiteral("Remarks :"), 70, ry + kRow + 26, 170);
        }
        if (i == 26) dt27 = dateField(box, "dt27", QStringLiteral("License Expire Date"), 130, ry + kRow + 2);
    }
    dt28 = ui::dateEdit(Panel68, "dt28", 600, 4);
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
    QObject::connect(ComboBox60, &QComboBox::activated, this, [this](int) {
        combobox60Change();
        combobox60Exit();
    });
    QObject::connect(ComboBox61, &QComboBox::activated, this, [this](int) { combobox60Change(); });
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

bool VehInspPanel::chosen(QComboBox* c) const { return c->currentIndex() >= 0; }

void VehInspPanel::InspectVehicle1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        Panel68->hide();
        Panel70->hide();
        Panel69->hide();
    });
}

void VehInspPanel::Button123Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

void VehInspPanel::CancelClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel68->hide(); });
}

void VehInspPanel::Button124Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel68->show();
        Panel68->raise();
        Panel70->hide();
        Label1430->setText(QStringLiteral("Select vehicle registration first !"));
        Label1439->hide();
        Label1440->hide();
        for (QLineEdit* e : {Edit689, Edit320, Edit321}) e->clear();
        RichEdit14->clear();
        PageControl3->setCurrentIndex(3);
        for (int i = 0; i < fi::kItems; ++i) {
            QSignalBlocker a(yes[size_t(i)]), b(no[size_t(i)]);
            yes[size_t(i)]->setChecked(false);
            no[size_t(i)]->setChecked(false);
            no[size_t(i)]->setEnabled(true);
        }
        db::Connection& c = w.db();
        ComboBox60->setCurrentIndex(-1);
        if (ComboBox60->count() < 3) {
            ComboBox60->clear();
            for (const db::Row& r : c.query(QStringLiteral("select regnr from vehicle order by regnr"))) ComboBox60->addItem(r.str(u"regnr"));
            ComboBox60->setCurrentIndex(-1);
        }
        ComboBox61->setCurrentIndex(-1);
        if (ComboBox61->count() < 3) {
            ComboBox61->clear();
            for (const db::Row& r : c.query(QStringLiteral("select name from users where driver = 'Y' and driverex > ? order by name"), {sysinfo::today()}))
                ComboBox61->addItem(r.str(u"name"));
            ComboBox61->setCurrentIndex(-1);
        }
        recolour();
    });
}

void VehInspPanel::recolour() {
    for (int i = 0; i < fi::kItems; ++i) {
        QCheckBox* y = yes[size_t(i)];
        QPalette p = y->palette();
        p.setColor(QPalette::WindowText, y->isChecked() || no[size_t(i)]->isChecked() ? QColor(Qt::darkGreen) : QColor(Qt::red));
        y->setPalette(p);
    }
}

void VehInspPanel::CheckBox85Click(int item) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (yes[size_t(item)]->isChecked()) {
            QSignalBlocker b(no[size_t(item)]);
            no[size_t(item)]->setChecked(false);
        }
        recolour();
    });
}

void VehInspPanel::CheckBox110Click(int item) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        QCheckBox* n = no[size_t(item)];
        if (!n->isChecked()) return recolour();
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
        if (fi::defectOpen(w.db(), ComboBox60->currentText(), label)) return;
        Panel70->show();
        Panel70->raise();
        RichEdit15->clear();
        Edit322->clear();
        for (int i = 0; i < fi::kItems; ++i) no[size_t(i)]->setEnabled(false);
    });
}

void VehInspPanel::combobox60Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const bool v = chosen(ComboBox60), d = chosen(ComboBox61);
        if (v && d) Label1430->setText(QStringLiteral("Now complete the vehicle inspection !"));
        else if (d) Label1430->setText(QStringLiteral("Now select the vehicle !"));
        else if (v) Label1430->setText(QStringLiteral("Now select the driver !"));
    });
}

void VehInspPanel::combobox60Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!chosen(ComboBox60)) return;
        const db::Result r = w.db().query(QStringLiteral("select regdate from vehicle where regnr = ?"), {ComboBox60->currentText()});
        if (r.empty()) return;
        setDate(dt27, r.first().date(u"regdate"));
        setDate(dt28, r.first().date(u"regdate"));
    });
}

void VehInspPanel::PageControl3Change() {
    Label1439->hide();
    Label1440->hide();
}

void VehInspPanel::Button135Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString text = RichEdit15->toPlainText();
        if (text.size() <= 5 || Edit322->text().size() <= 3) {
            dialogs::message(QStringLiteral("Describe the defect and type the Km Reading."));
            return;
        }
        fi::reportDefect(w.db(), w.session, ComboBox60->currentText(), Label1434->text(), text, Edit322->text(), ComboBox61->currentText());
        Panel70->hide();
        for (int i = 0; i < fi::kItems; ++i) no[size_t(i)]->setEnabled(true);
    });
}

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

void VehInspPanel::Button127Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        bool complete = chosen(ComboBox60) && chosen(ComboBox61);
        for (int i = 0; i < fi::kRequired && complete; ++i) complete = yes[size_t(i)]->isChecked() || no[size_t(i)]->isChecked();
        if (!complete) {
            Label1439->show();
            Label1440->show();
            return;
        }
        fi::Inspection in;
        for (int i = 0; i < fi::kItems; ++i) in.answers += yes[size_t(i)]->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        in.vehreg = ComboBox60->currentText();
        in.driver = ComboBox61->currentText();
        in.report = RichEdit14->toPlainText();
        in.reso = Edit320->text();
        in.resu = Edit321->text();
        in.irnr = Edit689->text();
        in.licexp = dateOf(dt27);
        in.storedLicexp = dateOf(dt28);
        fi::save(w.db(), w.session, in);
        Panel68->hide();
    });
}

void VehInspPanel::Button125Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel69->show();
        Panel69->raise();
        ComboBox59->setCurrentIndex(-1);
        DT92->setDate(sysinfo::today());
        dt93->setDate(sysinfo::today());
        if (ComboBox59->count() < 3) {
            ComboBox59->clear();
            ComboBox59->addItem(QStringLiteral("All"));
            for (const db::Row& r : w.db().query(QStringLiteral("select regnr from vehicle order by regnr"))) ComboBox59->addItem(r.str(u"regnr"));
            ComboBox59->setCurrentIndex(-1);
        }
    });
}

void VehInspPanel::Button129Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!chosen(ComboBox59)) {
            dialogs::message(QStringLiteral("Choose the vehicle (or All) for the report."));
            return;
        }
        const QString vehicle = ComboBox59->currentText();
        const QStringList lines = fi::reportLines(w.db(), vehicle, DT92->date(), dt93->date());
        lastReport = fleet::uniqueReport(files::reportsFolder(), fi::reportName(vehicle, sysinfo::now()));
        fleet::writeReport(lastReport, lines);
    });
}

void VehInspPanel::Button128Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel69->hide(); });
}
