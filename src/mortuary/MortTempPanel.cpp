// The temperature and utilities log: a reading per site with its light state
// and water meters, and the two bar charts over the readings.
#include "mortuary/MortTempPanel.h"

#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "mortuary/MortTemp.h"
#include "mortuary/TempChartView.h"
#include "platform/module/Module.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Fits.h"
#include "shell/Shell.h"

namespace T = mortuary::temp;
namespace C = mortuary::chart;

namespace {
// Width of the temperature window and also the step of its arrow buttons, so that neighbouring
// windows meet at a shared day without a gap.
constexpr int kTempDays = 4;    // 96 hours
constexpr int kWaterDays = 7;   // 168 hours
}  // namespace

// The chart panels are built after the entry form because later children lie above earlier ones,
// and each panel covers the whole form. In both charts the "==" button runs the same handler as a
// choice in the branch box, which brings back the window ending today.
MortTempPan::MortTempPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "morttemp", 10, 10, 777, 477);
    hide();
    buildEntry();
    Panel73 = buildChart("Panel73", "Chart1", Chart1, "combobox62", combobox62, {&Button143, &Button145, &Button144, &Button150},
                         {"Button143", "Button145", "Button144", "Button150"});
    Panel150 = buildChart("Panel150", "Chart2", Chart2, "ComboBox202", ComboBox202, {&Button471, &Button473, &Button472, &Button474},
                          {"Button471", "Button473", "Button472", "Button474"});
    ui::onClick(Button145, [this] { combobox62Change(); });
    ui::onClick(Button143, [this] { Button143Click(); });
    ui::onClick(Button144, [this] { Button144Click(); });
    ui::onClick(Button150, [this] { Button150Click(); });
    ui::onClick(Button473, [this] { ComboBox202Change(); });
    ui::onClick(Button471, [this] { Button471Click(); });
    ui::onClick(Button472, [this] { Button472Click(); });
    ui::onClick(Button474, [this] { Button474Click(); });
    // The activated signal comes only from a choice by the user, so clearing and refilling the
    // boxes in code draws no chart.
    QObject::connect(combobox62, &QComboBox::activated, this, [this] { combobox62Change(); });
    QObject::connect(ComboBox202, &QComboBox::activated, this, [this] { ComboBox202Change(); });
}

void MortTempPan::buildEntry() {
    ui::title(this, "MortTempTitle", QStringLiteral("Mortuary Temperature"), 16, 10);
    constexpr int x = 300;
    DT75 = ui::captionLeft(this, QStringLiteral("Date :"), ui::dateEdit(this, "DT75", x, 50, 110));
    Dt76 = ui::make<QTimeEdit>(this, "Dt76");
    Dt76->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Dt76->setGeometry(x + 200, 50, 90, 21);
    ui::captionLeft(this, QStringLiteral("Time :"), Dt76);
    Edit328 = ui::captionLeft(this, QStringLiteral("Mortuary Temperature :"), ui::edit(this, "Edit328", x, 82, 80));
    ComboBox63 = ui::captionLeft(this, QStringLiteral("Branch"), ui::combo(this, "ComboBox63", x, 114, 180));
    ComboBox63->addItems(T::sites());
    ComboBox156 = ui::captionLeft(this, QStringLiteral("All lights on db surge protector is on :"), ui::combo(this, "ComboBox156", x, 146, 220));
    ComboBox156->addItems(T::lightStates());
    Edit561 = ui::edit(this, "Edit561", x, 178, 120);
    Label2018 = ui::placeCaptionLeft(this, QStringLiteral("You must have an ir number :"), Edit561);
    Label2018->setObjectName(QStringLiteral("MortIrCaption"));   // the member panel already has a Label2018
    Edit637 = ui::captionLeft(this, QStringLiteral("Water meter reading"), ui::edit(this, "Edit637", x, 210, 110));
    Label2284 = ui::label(this, "Label2284", QString(), x + 115, 212, 90);
    ui::setRed(Label2284, true);
    Edit648 = ui::edit(this, "Edit648", x + 215, 210, 110);
    Label2285 = ui::label(this, "Label2285", QString(), x + 330, 212, 90);
    ui::setRed(Label2285, true);
    Label1671 = ui::label(this, "Label1671", QString(), x, 244, 200);
    Button141 = ui::button(this, "Button141", QStringLiteral("Save"), x, 280);
    Button142 = ui::button(this, "Button142", QStringLiteral("Close"), x + 85, 280);
    Button151 = ui::button(this, "Button151", QStringLiteral("Graphs"), x + 170, 280);
    Button475 = ui::button(this, "Button475", QStringLiteral("Water"), x + 255, 280);
    DT17 = ui::dateEdit(this, "DT17", 16, 440, 100);
    dt18 = ui::dateEdit(this, "dt18", 130, 440, 100);
    // These two are never shown: they hold the start and end of the chart window, which the arrow
    // buttons move and the chart titles print.
    DT17->hide();
    dt18->hide();
    ui::onChange(ComboBox63, [this] { ComboBox63Change(); });
    ui::onChange(ComboBox156, [this] { ComboBox156Change(); });
    ui::onClick(Button141, [this] { Button141Click(); });
    ui::onClick(Button142, [this] { Button142Click(); });
    ui::onClick(Button151, [this] { Button151Click(); });
    ui::onClick(Button475, [this] { Button475Click(); });
}

// Builds one chart panel and fills the caller's members through the references and pointers. Both
// arrays must follow the order of the captions: back, today, forward, close.
QFrame* MortTempPan::buildChart(const char* panel, const char* chartName, QChartView*& chart, const char* list, QComboBox*& box,
                                std::array<QPushButton**, 4> buttons, std::array<const char*, 4> names) {
    QFrame* p = ui::hiddenPanel(this, panel, 0, 0, 777, 477);
    p->setProperty("hvxCovers", true);
    box = ui::captionLeft(p, QStringLiteral("Select Branch"), ui::combo(p, list, 110, 10, 160, 21, false));
    const char* captions[] = {"<<", "==", ">>", "Close"};
    // The buttons stand 85 apart: 290, 375, 460 and 545.
    for (int i = 0; i < 4; ++i) *buttons[size_t(i)] = ui::button(p, names[size_t(i)], QString::fromLatin1(captions[i]), 290 + i * 85, 8);
    // Without the charts' module the screen shows no chart and says why when one is asked for.
    const mortuary::chartview::Api* charts = mortuary::chartview::api(&chartsUnavailable_);
    // The chart may stay null. The panel and its buttons still work then: drawChart reports the
    // stored reason and shown returns an empty result.
    chart = charts ? charts->create(p) : nullptr;
    if (!chart) return p;
    QWidget* view = charts->widget(chart);
    view->setObjectName(QString::fromLatin1(chartName));
    view->setGeometry(10, 40, 600, 300);
    // The chart fills the panel whatever size the screen gives it.
    struct Fit : QObject {
        QWidget* v;
        Fit(QObject* parent, QWidget* view) : QObject(parent), v(view) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* pw = static_cast<QWidget*>(o);
                v->setGeometry(10, 40, std::max(200, pw->width() - 20), std::max(150, pw->height() - 50));
            }
            // The event goes on to the panel, which still does its own resizing.
            return false;
        }
    };
    // The filter is a child of the panel and is deleted with it. A panel of 777 by 477 gives a
    // view of 757 by 427; a very small one still leaves it 200 by 150.
    p->installEventFilter(new Fit(p, view));
    return p;
}

// --- the entry form ----------------------------------------------------------

void MortTempPan::MortuaryTemp1Click() {
    // Opens the form afresh: the fields are emptied, date and time are set to now, and the user's
    // branch decides what can be changed. A central user picks site and time and starts with the
    // temperature chart laid over the form; anyone else is held to their own branch and the
    // present time.
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        DT75->setDate(sysinfo::today());
        Dt76->setTime(sysinfo::now().time());
        for (QLineEdit* e : {Edit328, Edit561, Edit637, Edit648}) e->clear();
        ComboBox156->setCurrentIndex(-1);
        ComboBox156->setEditText(QString());
        Label1671->hide();
        Panel150->hide();
        const bool qrt = s.tenant == Tenant::Qrt;
        Button475->setEnabled(s.UserBranch == QLatin1String("Head Office") || qrt);
        // Where the second meter is hidden it stays empty from the clearing above, and
        // Button141Click accepts it empty.
        Edit648->setVisible(s.UserBranch == QLatin1String("Head Office") || s.UserBranch == QLatin1String("Borelo") || qrt);
        // The panel may still be hidden at this point, when isVisible would be false for each of
        // its children; isVisibleTo tells what will show once the panel is open.
        Label2285->setVisible(Edit648->isVisibleTo(this));
        const bool central = T::centralUser(s.UserBranch);
        w.openPanel(this);
        if (!central) {
            combobox62->setCurrentIndex(-1);
            Button151->setEnabled(false);
            Panel73->hide();
            {
                // Its handler runs once, below.
                const QSignalBlocker quiet(ComboBox63);
                // Set as text and not by index, since the user's branch need not be one of the
                // listed sites.
                ComboBox63->setEditText(s.UserBranch);
            }
            ComboBox63->setEnabled(false);
            DT75->setEnabled(false);
            Dt76->setEnabled(false);
        } else {
            Button151->setEnabled(true);
            combobox62->clear();
            combobox62->addItems(C::tempSites(s.tenant));
            combobox62->setCurrentIndex(-1);
            Panel73->show();
            Panel73->raise();
            ComboBox63->setEnabled(true);
            const QSignalBlocker quiet(ComboBox63);
            ComboBox63->setCurrentIndex(-1);
            ComboBox63->setEditText(QString());
            DT75->setEnabled(true);
            Dt76->setEnabled(true);
        }
        Edit328->setFocus();
        // Called directly because the box's signals were blocked above. It shows the site's last
        // meter readings, or empties both labels when no site is chosen.
        ComboBox63Change();
        // The emptied light state counts as one that needs an IR number, so the field is hidden
        // here until a state is chosen.
        Label2018->hide();
        Edit561->hide();
        audit::write(w.db(), s, QStringLiteral("Mort temp entered : "));
    });
}

void MortTempPan::ComboBox63Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        const QString site = ComboBox63->currentText();
        std::optional<T::Latest> l;
        // The box can be typed in, so a text of one or two characters is not looked up. The labels
        // are then emptied and do not keep the readings of another site.
        if (site.size() > 2) l = T::latest(w.db(), site, sysinfo::today());
        Label2284->setText(l ? l->meter1 : QString());
        Label2285->setText(l ? l->meter2 : QString());
    });
}

void MortTempPan::ComboBox156Change() {
    w.session.touch();
    // Choosing a state with all lights on hides the number again; any other text shows it.
    const bool need = T::needsIr(ComboBox156->currentText());
    Label2018->setVisible(need);
    Edit561->setVisible(need);
}

// Sets the general text only. A caller with a reason to give overwrites the label afterwards, so
// this has to be called first.
void MortTempPan::notSaved(bool withAudit) {
    if (withAudit) audit::write(w.db(), w.session, QStringLiteral("Mort temp not saved : "));
    Label1671->setText(QStringLiteral("Not Saved !"));
    ui::setRed(Label1671, true);
    Label1671->show();
}

void MortTempPan::Button141Click() {
    // Normalises the meters, checks the form and saves by one of two routes: a site that needs
    // only its water meter is stored at once, while any other reading must be complete. Each
    // refusal returns before an insert and leaves the typed values in place.
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // A visible field means that the light state asks for a number; while it is hidden, an
        // empty one is no obstacle.
        if (Edit561->isVisibleTo(this) && Edit561->text().isEmpty()) return notSaved(false);
        // The normalised meters are written back to the fields, so the checks, the insert and the
        // operator all see the same text.
        Edit637->setText(T::normaliseFirst(Edit637->text()));
        Edit648->setText(T::normaliseSecond(Edit648->text()));
        const QString site = ComboBox63->currentText();
        // A branch records its own mortuary only, whatever the box was made to hold.
        if (!T::centralUser(s.UserBranch) && site != s.UserBranch) {
            notSaved(false);
            Label1671->setText(QStringLiteral("Not Saved ! %1 records the readings of %1 only.").arg(s.UserBranch));
            return;
        }
        const QString m1 = Edit637->text(), m2 = Edit648->text();
        // A reason that is not empty ends the save. This stands before both routes, so neither can
        // insert a form that was refused here.
        if (const QString why = fits::formRefusal(w.db(), QStringLiteral("morttemp"),
                                                  {{Edit328, QStringLiteral("temp")}, {Edit561, QStringLiteral("surgeir"), QStringLiteral("The IR number")},
                                                   {Edit637, QStringLiteral("waterm")}, {Edit648, QStringLiteral("waterm2"), QStringLiteral("The second water meter reading")}});
            !why.isEmpty()) {
            notSaved(false);
            Label1671->setText(QStringLiteral("Not Saved ! ") + why);
            return;
        }
        // The second meter may be left empty; the first may not, as wholeNumber refuses an empty
        // text.
        const bool metersWhole = T::wholeNumber(m1) && (m2.isEmpty() || T::wholeNumber(m2));
        // The row starts with serverTime false: `saved` is the present time and `taken` is what
        // the date and time fields hold.
        T::Reading r{s.UserName, site, Edit328->text(), ComboBox156->currentText(), Edit561->text(), m1, m2, false,
                     sysinfo::now(), QDateTime(DT75->date(), Dt76->time())};
        const auto saved = [this] {
            Label1671->setText(QStringLiteral("Saved"));
            ui::setGreen(Label1671, true);
            Label1671->show();
        };
        // Temperature and lights are not asked for here, and the picked time is kept. For Head
        // Office a meter of "12345" is stored at once, while "12" falls through and is refused
        // below, where three characters are needed too.
        if (T::sites().contains(site) && T::waterOnly(site) && m1.size() > 2 && metersWhole) {
            T::insert(w.db(), r);
            return saved();
        }
        // The box is disabled for users tied to their own branch, whose name need not be in the
        // list; a text from an enabled box must match a listed site.
        const bool siteGiven = ComboBox63->isEnabled() ? T::sites().contains(site) : !site.isEmpty();
        const bool complete = T::lightsAnswered(r.lights, r.ir) && !r.temp.isEmpty() && T::number(r.temp) && siteGiven && m1.size() > 2 &&
                              metersWhole;
        if (!complete) return notSaved(true);
        // Set only after the water-only route has returned, so it affects complete readings alone.
        r.serverTime = T::mortuaryBranch(s.UserBranch);
        T::insert(w.db(), r);
        // With the temperature gone, a second press finds the form incomplete and does not store
        // the same reading twice.
        Edit328->clear();
        saved();
    }, {this, [&] {
        Edit328->clear();
        Label1671->setText(QStringLiteral("Saved"));
        ui::setGreen(Label1671, true);
        Label1671->show();
    }});
}

void MortTempPan::Button142Click() {
    w.session.touch();
    w.closePanel(this);
}

void MortTempPan::Button151Click() {
    w.session.touch();
    Panel73->show();
    Panel73->raise();
    Label2018->hide();
    Edit561->hide();
    // Emptied as well as hidden, because Button141Click stores its text whether the field shows or
    // not.
    Edit561->clear();
}

void MortTempPan::Button475Click() {
    w.session.touch();
    Panel150->show();
    Panel150->raise();
    // The list depends on the tenant and is refilled at each opening. With no entry selected, the
    // chart's buttons draw nothing until a branch is chosen.
    ComboBox202->clear();
    ComboBox202->addItems(C::waterSites(w.session.tenant));
    ComboBox202->setCurrentIndex(-1);
    Label2018->hide();
    Edit561->hide();
    Edit561->clear();
}

// --- the charts --------------------------------------------------------------

void MortTempPan::drawChart(QChartView* chart, const QString& title, const std::vector<C::Bar>& bars) {
    if (!chart) {
        w.report(QStringLiteral("The chart cannot be drawn: %1.").arg(chartsUnavailable_));
        return;
    }
    mortuary::chartview::api()->draw(chart, title, bars);
    ui::pump();
}

// Asks the charts' module what the chart holds. A null chart, or a module that gives no backend,
// yields an empty title and no bars.
MortTempPan::Shown MortTempPan::shown(QChartView* chart) {
    const mortuary::chartview::Api* charts = chart ? mortuary::chartview::api() : nullptr;
    if (!charts) return {};
    return {charts->title(chart), charts->bars(chart)};
}

HVX_MODULE_BYTES(tempchart)

const mortuary::chartview::Api* mortuary::chartview::api(QString* why) {
    using Entry = const Api* (*)();
    // The cast checks nothing: the entry must really take no argument and return a pointer to Api.
    // `why` is passed on so that the caller can keep the reason for a failed load.
    auto f = reinterpret_cast<Entry>(module::entry("tempchart", hvx_module_tempchart_begin, hvx_module_tempchart_end, "hvx_tempchart_backend", why));
    return f ? f() : nullptr;
}

// `open` is handed on to tempBars: true for the window ending today, false for one reached with
// the arrows.
void MortTempPan::drawTemp(bool open) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString title = QStringLiteral("Mortuary Temperature  ") + ui::shortDate(DT17->date()) + QStringLiteral(" To ") +
                              ui::shortDate(dt18->date());
        // Drawn without bars first, so the old ones are gone and the new title stands before the
        // query for the new bars runs.
        drawChart(Chart1, title, {});
        drawChart(Chart1, title, C::tempBars(w.db(), combobox62->currentText(), {DT17->date(), dt18->date(), open}));
    });
}

void MortTempPan::combobox62Change() {
    w.session.touch();
    if (combobox62->currentIndex() < 0) return;
    // On the 15th the window runs from the 11th to the 15th.
    dt18->setDate(sysinfo::today());
    DT17->setDate(sysinfo::today().addDays(-kTempDays));
    drawTemp(true);
}

void MortTempPan::Button143Click() {
    w.session.touch();
    // The end takes over the old start before the start moves: the 11th to the 15th becomes the
    // 7th to the 11th.
    dt18->setDate(DT17->date());
    if (combobox62->currentIndex() < 0) return;
    DT17->setDate(dt18->date().addDays(-kTempDays));
    drawTemp(false);
}

void MortTempPan::Button144Click() {
    w.session.touch();
    if (combobox62->currentIndex() < 0) return;
    // Both ends move by the same step, so the width stays four days: the 11th to the 15th becomes
    // the 15th to the 19th. Nothing stops the window at today.
    DT17->setDate(DT17->date().addDays(kTempDays));
    dt18->setDate(dt18->date().addDays(kTempDays));
    drawTemp(false);
}

// Only the start of the window goes to waterBars; the end appears in the title alone. `lookBack`
// is true only for the window ending today.
void MortTempPan::drawWater(bool lookBack) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString title = QStringLiteral("Water Meter  ") + ui::shortDate(DT17->date()) + QStringLiteral(" To ") + ui::shortDate(dt18->date());
        drawChart(Chart2, title, {});
        drawChart(Chart2, title, C::waterBars(w.db(), ComboBox202->currentText(), DT17->date(), lookBack));
    });
}

void MortTempPan::ComboBox202Change() {
    w.session.touch();
    if (ComboBox202->currentIndex() < 0) return;
    dt18->setDate(sysinfo::today());
    // On the 15th the window runs from the 8th to the 15th.
    DT17->setDate(dt18->date().addDays(-kWaterDays));
    drawWater(true);
}

void MortTempPan::Button471Click() {
    w.session.touch();
    if (ComboBox202->currentIndex() < 0) return;
    // The end moves first and the start is worked out from it, so the order matters: the 8th to
    // the 15th becomes the 1st to the 8th.
    dt18->setDate(dt18->date().addDays(-kWaterDays));
    DT17->setDate(dt18->date().addDays(-kWaterDays));
    drawWater(false);
}

void MortTempPan::Button472Click() {
    w.session.touch();
    if (ComboBox202->currentIndex() < 0) return;
    // The same order as when stepping back: the 8th to the 15th becomes the 15th to the 22nd, also
    // past today.
    dt18->setDate(dt18->date().addDays(kWaterDays));
    DT17->setDate(dt18->date().addDays(-kWaterDays));
    drawWater(false);
}

void MortTempPan::Button150Click() {
    w.session.touch();
    // Hiding the chart uncovers the entry form beneath it; the panel itself stays open.
    Panel73->hide();
}

void MortTempPan::Button474Click() {
    w.session.touch();
    Panel150->hide();
}
