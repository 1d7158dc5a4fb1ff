// The generator list and details, the runs, the safety checks, the sign-offs
// and the authorisation numbers.
#include "mortuary/GenPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "mortuary/GenParts.h"
#include "mortuary/GenRules.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

using namespace mortuary;
using namespace mortuary::genparts;

namespace {

constexpr int kGeneratorRight = 100;     // "Generator"
constexpr int kConfirmRight = 107;       // "Confirm gen run"

const char* const kSafetyLines[] = {
    "Before generator is started",
    "1.Check the fuel level before starting the generator.",
    "2.Check the oil level before starting the generator.",
    "3.Make sure the fuel line tap is open.",
    "4.Pull choke out.",
    "5.Make sure that the engine switch on the Generator is in the “ON” position.",
    "6.Make sure that the electricity breaker on the Generator is in the “OFF” position.",
    "7.Start the Generator.",
    "8.Push the choke lever back.",
    "9.Switch all the switches off on the DV Board one by one, make sure you switch off the main and earth switch last, ",
    "after all of the other switches have been switched off.",
    "10.Make sure that the mains breaker on the wall is switched to “Generator”.",
    "11.Insert electricity point into the generator.",
    "12.Put the generator breaker “ON”.",
    "13.Switch the main and earth switch on and only then the switches that are needed may be switched on.",
    "14.Check every 40 – 50 minutes that the fuel level on the Generator to make sure that the Generator does not run out of petrol. ",
    "Otherwise this procedure must be repeated.",
    "After use – Switching off",
    "1.When the power returns put all the switches on the DV Board off one by one, remember to switch the main and earth switch off last.",
    "2.Switch the Generator Breaker off and remove the electricity point from the Generator.",
    "3.Close the fuel line tap and wait for the Generator to switch off by itself when it runs out of fuel.",
    "4.Turn the mains breaker on the wall from “GENERATOR” to “ON” position.",
    "5.Switch the main and earth switches to the on position and the only switch all the other switched on one by one.",
    "6.Wait for the generator to cool down before storing.",
    "NOTE:",
    "The power must be stable for at least 15 minutes before steps to switch off the generator may followed.",
    "Estimated running time with 1l of fuel is between 45min to 60min",
};

// Shows a stored sign-off: a name of five or more characters ticks and
// disables the box with the name and time beside it; otherwise the box is
// unticked with an empty label. True when it was signed.
bool showSign(QCheckBox* box, QLabel* label, const QString& name, const QDateTime& when) {
    if (gen::isSigned(name)) {
        box->setChecked(true);
        box->setEnabled(false);
        label->setText(gen::signText(name, when));
        return true;
    }
    box->setChecked(false);
    label->clear();
    return false;
}

}  // namespace

GenPanel::GenPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Generate", 4, 8, 787, 495);
    hide();
    buildList();
    buildDetails();
    buildRun();
    buildSafety();
    buildFuel();
    buildService();
}

GenPanel::~GenPanel() = default;

qlonglong GenPanel::selected() const { return Label117Key->text().toLongLong(); }

void GenPanel::buildList() {
    ui::title(this, "GenTitle", QStringLiteral("Generators"), 8, 6, 11);
    sg27 = grid(this, "sg27", {QStringLiteral("ID"), QStringLiteral("Asset"), QStringLiteral("Branch"), QStringLiteral("Branch Fuel"),
                               QStringLiteral("Run Time")},
                {0, 75, 85, 75, 65}, 8, 32, 322, 400);
    sg27->hideColumn(0);
    sg27->onSelectCell([this](int c, int r) { sg27SelectCell(c, r); });
    ComboBox206 = ui::combo(this, "ComboBox206", 8, 440, 110, 25, false);
    Button486 = ui::button(this, "Button486", QStringLiteral("Next Auth"), 124, 440, 80);
    Edit654 = ui::edit(this, "Edit654", 210, 442, 120);
    Edit654->setReadOnly(true);
    Button272 = ui::button(this, "Button272", QStringLiteral("Close"), 700, 462);
    ui::onClick(Button486, [this] { Button486Click(); });
    ui::onClick(Button272, [this] { w.session.touch(); w.closePanel(this); });
}

void GenPanel::buildDetails() {
    Panel117 = ui::hiddenPanel(this, "Panel117", 338, 8, 443, 448);
    Label117Key = hiddenKey(Panel117, "Label117Key");
    Label117FuelIn = hiddenKey(Panel117, "Label117FuelIn");
    GenFuelBr = ui::label(Panel117, "GenFuelBr", QString(), 8, 8);
    GenRunTime = ui::label(Panel117, "GenRunTime", QString(), 220, 8);
    GenMinLit = ui::label(Panel117, "GenMinLit", QString(), 8, 28);
    GenLitHour = ui::label(Panel117, "GenLitHour", QString(), 220, 28);
    GenLastInsp = ui::label(Panel117, "GenLastInsp", QString(), 8, 48);
    Edit329 = field(Panel117, "Edit329", QStringLiteral("Next Service"), 84, 72, 150);
    dt220 = ui::dateEdit(Panel117, "dt220", 240, 72, 110);
    Button112 = ui::button(Panel117, "Button112", QStringLiteral("Update"), 358, 70);
    Button285 = ui::button(Panel117, "Button285", QStringLiteral("Run"), 8, 100);
    Button287 = ui::button(Panel117, "Button287", QStringLiteral("Fuel"), 89, 100);
    Button320 = ui::button(Panel117, "Button320", QStringLiteral("Inspect"), 170, 100);
    Button489 = ui::button(Panel117, "Button489", QStringLiteral("Service"), 251, 100);
    Button490 = ui::button(Panel117, "Button490", QStringLiteral("Repair"), 332, 100);
    Button319 = ui::button(Panel117, "Button319", QStringLiteral("I confirm this generator is running"), 8, 130, 260);
    Button319->hide();
    sg44 = grid(Panel117, "sg44", {QStringLiteral("Time 1"), QStringLiteral("Time 2"), QStringLiteral("User"), QStringLiteral("What"),
                                   QStringLiteral("M/L"), QString()},
                {125, 125, 80, 70, 40, 0}, 8, 160, 427, 250);
    sg44->hideColumn(5);
    sg44->onSelectCell([this](int c, int r) { sg44SelectCell(c, r); });
    Button283 = ui::button(Panel117, "Button283", QStringLiteral("Close"), 360, 418);
    NextServMsg = ui::label(Panel117, "NextServMsg", QString(), 8, 414, 344, 30);
    NextServMsg->setWordWrap(true);
    ui::setRed(NextServMsg);
    ui::onClick(Button112, [this] { Button112Click(); });
    ui::onClick(Button285, [this] { Button285Click(); });
    ui::onClick(Button287, [this] { Button287Click(); });
    ui::onClick(Button320, [this] { Button320Click(); });
    ui::onClick(Button489, [this] { Button489Click(); });
    ui::onClick(Button490, [this] { Button489Click(); });
    ui::onClick(Button319, [this] { Button319Click(); });
    ui::onClick(Button283, [this] { w.session.touch(); Panel117->hide(); });
}

void GenPanel::buildRun() {
    Panel118 = ui::hiddenPanel(this, "Panel118", 150, 40, 500, 290);
    Label118Key = hiddenKey(Panel118, "Label118Key");
    ui::title(Panel118, "RunTitle", QStringLiteral("Run Generator"), 8, 6);
    ui::label(Panel118, "RunCaption", QStringLiteral("Generator run time"), 8, 28);
    dt112 = ui::dateEdit(Panel118, "dt112", 90, 50, 110);
    ui::placeCaptionLeft(Panel118, QStringLiteral("Start time"), dt112);
    dt113 = timeField(Panel118, "dt113", 206, 50);
    dt114 = ui::dateEdit(Panel118, "dt114", 90, 76, 110);
    ui::placeCaptionLeft(Panel118, QStringLiteral("End time"), dt114);
    dt116 = timeField(Panel118, "dt116", 206, 76);
    Edit507 = field(Panel118, "Edit507", QStringLiteral("Notes"), 90, 102, 260);
    Edit650 = ui::edit(Panel118, "Edit650", 90, 128, 110);
    Label2297 = ui::label(Panel118, "Label2297", QStringLiteral("Start Auth"), 8, 130);
    Edit652 = field(Panel118, "Edit652", QStringLiteral("End Auth"), 280, 128, 110);
    Edit653 = field(Panel118, "Edit653", QStringLiteral("Ir Nr"), 90, 154, 110);
    Button487 = ui::button(Panel118, "Button487", QStringLiteral("Safety First"), 8, 184, 100);
    Button284 = ui::button(Panel118, "Button284", QStringLiteral("Update"), 114, 184);
    Label1824 = ui::label(Panel118, "Label1824", QString(), 198, 188);
    CheckBox496 = ui::check(Panel118, "CheckBox496", QStringLiteral("Safety procedures explained"), 8, 216, 210);
    Label2298 = ui::label(Panel118, "Label2298", QString(), 222, 216);
    CheckBox497 = ui::check(Panel118, "CheckBox497", QStringLiteral("Closed by sm / pa"), 8, 238, 210);
    Label2299 = ui::label(Panel118, "Label2299", QString(), 222, 238);
    Button286 = ui::button(Panel118, "Button286", QStringLiteral("Close"), 417, 260);
    // Leaving a start field keeps the end equal to the start.
    QObject::connect(dt112, &QDateEdit::editingFinished, this, [this] { dt112Exit(); });
    QObject::connect(dt113, &QTimeEdit::editingFinished, this, [this] { dt113Exit(); });
    ui::onClick(Button284, [this] { Button284Click(); });
    ui::onClick(Button487, [this] { Button487Click(); });
    ui::onClick(Button286, [this] { w.session.touch(); Panel118->hide(); });
    // Only the user's own tick signs; showing a stored sign-off writes nothing.
    QObject::connect(CheckBox496, &QCheckBox::clicked, this, [this] { CheckBox496Click(); });
    QObject::connect(CheckBox497, &QCheckBox::clicked, this, [this] { CheckBox497Click(); });
}

void GenPanel::buildSafety() {
    Panel154 = ui::hiddenPanel(this, "Panel154", 4, 4, 779, 487);
    ui::title(Panel154, "SafetyTitle", QStringLiteral("Generator Safety Checks "), 8, 6);
    SafetyText = ui::make<QPlainTextEdit>(Panel154, "SafetyText");
    SafetyText->setGeometry(8, 28, 763, 320);
    SafetyText->setReadOnly(true);
    QStringList lines;
    for (const char* l : kSafetyLines) lines << QString::fromUtf8(l);
    SafetyText->setPlainText(lines.join(QLatin1Char('\n')));
    CheckBox500 = ui::check(Panel154, "CheckBox500",
                            QStringLiteral("The following safety instructions were explained to me by the workshop official"), 8, 356, 600);
    Label2307 = ui::label(Panel154, "Label2307", QString(), 28, 376);
    CheckBox502 = ui::check(Panel154, "CheckBox502", QStringLiteral("Explained By Workshop Official"), 8, 400, 300);
    Label2359 = ui::label(Panel154, "Label2359", QString(), 28, 420);
    SafetyMsg = ui::label(Panel154, "SafetyMsg", QString(), 8, 444);
    ui::setRed(SafetyMsg);
    Button488 = ui::button(Panel154, "Button488", QStringLiteral("Close"), 696, 456);
    QObject::connect(CheckBox500, &QCheckBox::clicked, this, [this] { CheckBox500Click(); });
    QObject::connect(CheckBox502, &QCheckBox::clicked, this, [this] { CheckBox502Click(); });
    ui::onClick(Button488, [this] { w.session.touch(); Panel154->hide(); });
}

void GenPanel::Messages2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("open the generators"), {allow::right(w.session, {kGeneratorRight, "Generator"})})) return;
        w.openPanel(this);
        for (QFrame* f : {Panel117, Panel154, Panel156, Panel119, Panel118, Panel130, Panel155}) f->hide();
        const bool admin = gen::isAdministrator(w.session);
        for (QWidget* c : {static_cast<QWidget*>(Button486), static_cast<QWidget*>(ComboBox206), static_cast<QWidget*>(Edit654)})
            c->setVisible(admin);
        ComboBox206->clear();
        Edit654->clear();
        ui::GridBlock list = sg27->block();
        for (const gen::ListRow& g : gen::list(w.db())) {
            list.addRow({QString::number(g.tranid), g.assetnr, g.branch, g.fuelatbr, g.runmin});
            ComboBox206->addItem(g.assetnr);
        }
        sg27->fill(std::move(list));
        ComboBox206->setCurrentIndex(-1);
    });
}

bool GenPanel::mayChange(QLabel* say, QCheckBox* untick) {
    // The right as it stands at the press: one withdrawn since the login counts.
    const QString why = allow::refusal(QStringLiteral("change the generators"), {allow::right(w.session, {kGeneratorRight, "Generator"})});
    if (why.isEmpty()) return true;
    if (untick) untick->setChecked(false);
    if (say) say->setText(why);
    else dialogs::message(why);
    return false;
}

void GenPanel::idlePickers() {
    const QDateTime now = sysinfo::now();
    dt112->setDate(now.date());
    dt114->setDate(now.date());
    dt113->setTime(now.time());
    dt116->setTime(now.time());
    Edit507->clear();
}

void GenPanel::sg27SelectCell(int, int row) {
    if (row < 1 || row >= sg27->rowCount() || sg27->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const auto g = gen::load(w.db(), sg27->cell(0, row).toLongLong());
        if (!g) return;
        w.openPanel(this);
        Panel117->show();
        Panel117->raise();
        for (QFrame* f : {Panel130, Panel118, Panel119, Panel156, Panel155}) f->hide();
        Label117Key->setText(QString::number(g->tranid));
        showGenerator(*g);
        GenMinLit->setText(QStringLiteral("Minutes / Litre : ") + gen::minutesPerLitre(g->runmin, g->fuelingen));
        GenLitHour->setText(QStringLiteral("Litre / Hour : ") + gen::litresPerHour(g->runmin, g->fuelingen));
        GenLastInsp->setText(QStringLiteral("Last Inspection : ") + (g->lastinsp.isValid() ? ui::shortDate(g->lastinsp.date()) : QString()));
        Edit329->setText(g->nextserv);
        dt220->setDate(g->servdate.isValid() && g->servdate.year() > 2000 ? g->servdate : sysinfo::today());
        nextServ_.fill(gen::nextServiceValues(g->nextserv, g->servdate), gen::nextServiceValues(Edit329->text(), dt220->date()));
        NextServMsg->clear();
        seenSauser_ = g->sauser;
        seenSawuser_ = g->sawuser;
        SafetyMsg->clear();
        if (!g->running()) {
            Edit652->clear();
            Label2307->clear();
            Label2359->clear();
            Button319->hide();
            CheckBox500->setChecked(false);
            CheckBox500->setEnabled(true);
            CheckBox502->setChecked(false);
            CheckBox502->setEnabled(gen::isOfficial(w.session));
            Button284->setEnabled(false);
        } else {
            if (!showSign(CheckBox500, Label2307, g->sauser, g->satime)) CheckBox500->setEnabled(true);
            if (!showSign(CheckBox502, Label2359, g->sawuser, g->sawtime)) CheckBox502->setEnabled(true);
            shows::visible(Button319, w.session, kConfirmRight, g->manconf == QLatin1String("N"));
            // A run under way can be ended without a new tick.
            Button284->setEnabled(true);
        }
        fillEvents(g->tranid);
    });
}

// The totals, the status and the pickers of the generator as it stands.
void GenPanel::showGenerator(const gen::Generator& g) {
    GenFuelBr->setText(QStringLiteral("Fuel At Branch : ") + QString::number(g.fuelatbr));
    Label117FuelIn->setText(QString::number(g.fuelingen));
    GenRunTime->setText(QStringLiteral("Total Run Time : ") + QString::number(g.runmin));
    Label1824->show();
    if (!g.running()) {
        Label1824->setText(QStringLiteral("Start generator ?"));
        idlePickers();
    } else {
        dt112->setDate(g.laststart.date());
        dt114->setDate(g.laststart.date());
        dt113->setTime(g.laststart.time());
        dt116->setTime(g.laststart.time());
        Edit507->setText(g.lastnote);
        Label1824->setText(QStringLiteral("Waiting for end time."));
    }
}

void GenPanel::refresh() {
    if (const auto g = gen::load(w.db(), selected())) refresh(*g);
}

void GenPanel::refresh(const gen::Generator& g) {
    showGenerator(g);
    fillEvents(g.tranid);
}

void GenPanel::fillEvents(qlonglong generator) {
    // An end before 1981 is no end; a run shows its minutes, fuel its litres.
    sg44->fill(w.db(),
               QStringLiteral("select tranid, starttime, case when year(endtime) > 1980 then endtime end as endtime, genuser, genwhat, "
                              "if(binary genwhat = 'RUN', cast(avrun as char), quan) as ml from genevent "
                              "where generat = ? and genwhat in ('FUEL GEN', 'FUEL BRA', 'RUN') order by starttime desc, tranid desc"),
               {generator},
               {ui::dateTime(QStringLiteral("starttime")), ui::dateTime(QStringLiteral("endtime")), ui::text(QStringLiteral("genuser")),
                ui::text(QStringLiteral("genwhat")), ui::text(QStringLiteral("ml")), ui::text(QStringLiteral("tranid"))});
}

void GenPanel::Button285Click() {
    w.session.touch();
    Panel118->show();
    Panel118->raise();
    Edit653->clear();
    Edit650->clear();
    Label118Key->clear();
    for (QWidget* c : {static_cast<QWidget*>(CheckBox496), static_cast<QWidget*>(CheckBox497), static_cast<QWidget*>(Label2298),
                       static_cast<QWidget*>(Label2299)})
        c->hide();
    // A run under way keeps its start; the end is now.
    const QDateTime now = sysinfo::now();
    if (Label1824->text() != QLatin1String("Waiting for end time.")) {
        dt112->setDate(now.date());
        dt113->setTime(now.time());
    }
    dt114->setDate(now.date());
    dt116->setTime(now.time());
}

void GenPanel::dt112Exit() {
    w.session.touch();
    dt114->setDate(dt112->date());
    dt116->setTime(dt113->time());
}

void GenPanel::dt113Exit() {
    w.session.touch();
    dt116->setTime(dt113->time());
}

void GenPanel::Button284Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!mayChange()) return;
        ui::setColor(Label2297, "black");
        if (Edit650->text().isEmpty()) {
            ui::setRed(Label2297);
            return;
        }
        const qlonglong g = selected();
        if (g == 0) return;
        gen::Run run;
        run.start = gen::toMinute(dt112->date(), dt113->time());
        run.end = gen::toMinute(dt114->date(), dt116->time());
        run.note = Edit507->text();
        run.startAuth = Edit650->text();
        run.endAuth = Edit652->text();
        run.irnr = Edit653->text();
        Label1824->show();
        if (run.start == run.end) {
            gen::startRun(w.db(), w.session, g, run);
            Label1824->setText(QStringLiteral("Waiting for end time."));
            return;
        }
        const auto after = gen::endRun(w.db(), w.session, g, run);
        if (!after) {
            Label1824->setText(QStringLiteral("The end time must be after the start time."));
            return;
        }
        refresh(*after);
    });
}

void GenPanel::sg44SelectCell(int, int row) {
    if (row < 1 || row >= sg44->rowCount() || sg44->cell(5, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel118->show();
        Panel118->raise();
        Button284->setEnabled(false);
        const auto e = gen::event(w.db(), sg44->cell(5, row).toLongLong());
        if (!e) return;
        Label118Key->setText(QString::number(e->tranid));
        for (QWidget* c : {static_cast<QWidget*>(CheckBox496), static_cast<QWidget*>(CheckBox497), static_cast<QWidget*>(Label2298),
                           static_cast<QWidget*>(Label2299)})
            c->show();
        if (e->start.isValid()) {
            dt112->setDate(e->start.date());
            dt113->setTime(e->start.time());
        }
        if (e->end.isValid()) {
            dt114->setDate(e->end.date());
            dt116->setTime(e->end.time());
        }
        Edit507->setText(e->note);
        Edit650->setText(e->irnr);
        Edit652->setText(e->endauth);
        Edit653->setText(e->irnr2);
        showSign(CheckBox500, Label2307, e->sauser, e->satime);
        showSign(CheckBox502, Label2359, e->sawuser, e->sawtime);
        if (!showSign(CheckBox496, Label2298, e->safeuser, e->safedate)) CheckBox496->setEnabled(gen::isAdministrator(w.session));
        if (!showSign(CheckBox497, Label2299, e->smuser, e->smdate)) CheckBox497->setEnabled(gen::isRunCloser(w.session));
    });
}

void GenPanel::Button487Click() {
    w.session.touch();
    Panel154->show();
    Panel154->raise();
}

void GenPanel::CheckBox500Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        SafetyMsg->clear();
        if (!CheckBox500->isChecked() || !Label2307->text().isEmpty() || selected() == 0) return;
        if (!mayChange(SafetyMsg, CheckBox500)) return;
        if (!Label2359->text().isEmpty() && seenSawuser_ == w.session.UserName) {
            CheckBox500->setChecked(false);
            SafetyMsg->setText(QStringLiteral("The operator and the workshop official who explained the instructions must be two different users."));
            return;
        }
        if (!gen::signGenerator(w.db(), w.session, selected(), false, seenSauser_)) {
            CheckBox500->setChecked(false);
            SafetyMsg->setText(QStringLiteral("Another user acknowledged the safety instructions meanwhile: pick the generator again."));
            return;
        }
        seenSauser_ = w.session.UserName;
        Label2307->setText(gen::signText(w.session.UserName, sysinfo::now()));
        Button284->setEnabled(true);
    });
}

void GenPanel::CheckBox502Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        SafetyMsg->clear();
        if (!CheckBox502->isChecked() || !Label2359->text().isEmpty() || selected() == 0) return;
        if (!mayChange(SafetyMsg, CheckBox502)) return;
        QString refused;
        if (!gen::isOfficial(w.session))
            refused = QStringLiteral("Only a workshop official (a user of Workshop or Head Office) explains the safety instructions.");
        else if (!Label2307->text().isEmpty() && seenSauser_ == w.session.UserName)
            refused = QStringLiteral("The operator and the workshop official who explained the instructions must be two different users.");
        else if (!gen::signGenerator(w.db(), w.session, selected(), true, seenSawuser_))
            refused = QStringLiteral("Another official explained the safety instructions meanwhile: pick the generator again.");
        if (!refused.isEmpty()) {
            CheckBox502->setChecked(false);
            SafetyMsg->setText(refused);
            return;
        }
        seenSawuser_ = w.session.UserName;
        Label2359->setText(gen::signText(w.session.UserName, sysinfo::now()));
        Button284->setEnabled(true);
    });
}

void GenPanel::CheckBox496Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong ev = Label118Key->text().toLongLong();
        if (!CheckBox496->isChecked() || ev == 0) return;
        if (!mayChange(nullptr, CheckBox496)) return;
        if (!gen::isAdministrator(w.session)) {
            CheckBox496->setChecked(false);
            dialogs::message(QStringLiteral("Only a generator administrator (Workshop, Head Office or the administrator) signs \"Safety procedures explained\"."));
            return;
        }
        if (!gen::signRun(w.db(), w.session, ev, gen::RunSign::Safety)) {
            const auto e = gen::event(w.db(), ev);
            if (!showSign(CheckBox496, Label2298, e ? e->safeuser : QString(), e ? e->safedate : QDateTime())) CheckBox496->setChecked(false);
            dialogs::message(QStringLiteral("This run was signed meanwhile."));
            return;
        }
        Label2298->setText(gen::signText(w.session.UserName, sysinfo::now()));
        CheckBox496->setEnabled(false);
    });
}

void GenPanel::CheckBox497Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong ev = Label118Key->text().toLongLong();
        if (!CheckBox497->isChecked() || ev == 0) return;
        if (!mayChange(nullptr, CheckBox497)) return;
        if (!gen::isRunCloser(w.session)) {
            CheckBox497->setChecked(false);
            dialogs::message(QStringLiteral("Only a run closer named in the settings closes a run (\"Closed by sm / pa\")."));
            return;
        }
        if (!gen::signRun(w.db(), w.session, ev, gen::RunSign::Closed)) {
            const auto e = gen::event(w.db(), ev);
            if (!showSign(CheckBox497, Label2299, e ? e->smuser : QString(), e ? e->smdate : QDateTime())) CheckBox497->setChecked(false);
            dialogs::message(QStringLiteral("This run was closed meanwhile."));
            return;
        }
        Label2299->setText(gen::signText(w.session.UserName, sysinfo::now()));
        CheckBox497->setEnabled(false);
    });
}

void GenPanel::Button319Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!mayChange()) return;
        if (!allow::may(QStringLiteral("confirm a generator run"), {allow::right(w.session, {kConfirmRight, "Confirm gen run"})})) return;
        if (!gen::confirm(w.db(), w.session, selected())) dialogs::message(QStringLiteral("This run was confirmed meanwhile."));
        Button319->hide();
    });
}

void GenPanel::Button486Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString asset = ComboBox206->currentText();
        if (asset.isEmpty()) {
            Edit654->setText(QStringLiteral("Select Generator"));
            return;
        }
        if (!gen::isAdministrator(w.session) || !mayChange()) return;
        const auto n = gen::nextAuth(w.db(), asset);
        Edit654->setText(n ? QString::number(*n) : QStringLiteral("Error"));
    });
}
