// Fuel: movements with their totals, the delivery plan and the exchange request.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "mortuary/GenPanel.h"
#include "mortuary/GenParts.h"
#include "mortuary/GenRules.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/Shell.h"

using namespace mortuary;
using namespace mortuary::genparts;

namespace {
// Shared by the fuel movements, the plan, the exchange request and its completion, so litres are
// refused in the same words everywhere on this panel.
const QString kLitresRefused = QStringLiteral("Type the litres as a whole number above 0.");
}

// Creates the fuel panel and stores its widgets in the members that the handlers below use without
// null checks, so it has to run before any of them.
void GenPanel::buildFuel() {
    QFrame* p = Panel119 = ui::hiddenPanel(this, "Panel119", 90, 10, 640, 470);
    // Holds the key of the open exchange request as text. Empty stands for no request, because
    // toLongLong() then gives 0, the value the handlers test for.
    Label119Key = hiddenKey(p, "Label119Key");
    ui::title(p, "FuelTitle", QStringLiteral("Fuel Movement"), 8, 6);
    ui::label(p, "FuelGenCap", QStringLiteral("Fuel to generator"), 8, 30);
    Edit508 = field(p, "Edit508", QStringLiteral("Liters into generator"), 150, 50, 60);
    dt121 = ui::dateEdit(p, "dt121", 218, 50, 110);
    dt122 = timeField(p, "dt122", 334, 50);
    Button288 = ui::button(p, "Button288", QStringLiteral("Update"), 412, 48);
    ui::label(p, "FuelBrCap", QStringLiteral("Fuel to branch"), 8, 80);
    Edit509 = field(p, "Edit509", QStringLiteral("Liters to branch"), 150, 100, 60);
    dt123 = ui::dateEdit(p, "dt123", 218, 100, 110);
    dt124 = timeField(p, "dt124", 334, 100);
    Button289 = ui::button(p, "Button289", QStringLiteral("Update"), 412, 98);
    ui::label(p, "FuelRemCap", QStringLiteral("Remove Fuel"), 8, 130);
    Edit696 = field(p, "Edit696", QStringLiteral("Liters to remove"), 150, 150, 60);
    dt136 = ui::dateEdit(p, "dt136", 218, 150, 110);
    Button527 = ui::button(p, "Button527", QStringLiteral("Update"), 412, 148);
    ui::label(p, "FuelPlanCap", QStringLiteral("Fuel Planning"), 8, 182);
    Edit529 = field(p, "Edit529", QStringLiteral("Fuel To branch"), 150, 202, 60);
    dt73 = ui::dateEdit(p, "dt73", 318, 202, 110);
    ui::placeCaptionLeft(p, QStringLiteral("Transport Date"), dt73);
    Button323 = ui::button(p, "Button323", QStringLiteral("Save"), 440, 200);
    Button324 = ui::button(p, "Button324", QStringLiteral("Deliver"), 522, 200);
    ui::label(p, "WaitCap", QStringLiteral("Waiting Delivery"), 8, 232);
    Label1946 = ui::label(p, "Label1946", QString(), 150, 232);
    ui::label(p, "LastCap", QStringLiteral("Last Delivery"), 8, 252);
    Label1944 = ui::label(p, "Label1944", QString(), 150, 252);
    Edit530 = field(p, "Edit530", QStringLiteral("Exchange fuel  : Litre"), 150, 282, 60);
    Edit651 = field(p, "Edit651", QStringLiteral("To where ?"), 290, 282, 140);
    Button485 = ui::button(p, "Button485", QStringLiteral("Exch"), 440, 280);
    Label2303 = ui::label(p, "Label2303", QString(), 8, 310);
    CheckBox498 = ui::check(p, "CheckBox498", QStringLiteral("Not Approved"), 8, 334, 290);
    CheckBox499 = ui::check(p, "CheckBox499", QStringLiteral("Approved"), 310, 334, 290);
    Button325 = ui::button(p, "Button325", QStringLiteral("Done"), 440, 360);
    FuelMsg = ui::label(p, "FuelMsg", QString(), 8, 396);
    ui::setRed(FuelMsg);
    Button290 = ui::button(p, "Button290", QStringLiteral("Close"), 557, 440);
    ui::onClick(Button288, [this] { Button288Click(); });
    ui::onClick(Button289, [this] { Button289Click(); });
    ui::onClick(Button527, [this] { Button527Click(); });
    ui::onClick(Button323, [this] { Button323Click(); });
    ui::onClick(Button324, [this] { Button324Click(); });
    ui::onClick(Button485, [this] { Button485Click(); });
    ui::onClick(Button325, [this] { Button325Click(); });
    ui::onClick(Button290, [this] { w.session.touch(); Panel119->hide(); });
    // clicked is emitted for the user's own clicks and not for setChecked(), so Button287Click can
    // tick a box to show a past decision without setting off a new one.
    QObject::connect(CheckBox498, &QCheckBox::clicked, this, [this] { CheckBox498Click(); });
    QObject::connect(CheckBox499, &QCheckBox::clicked, this, [this] { CheckBox499Click(); });
}

void GenPanel::fuelMessage(const QString& text) { FuelMsg->setText(text); }

// Opens the panel for the selected generator and rebuilds its state from the database: first the
// plan, then the last delivery, then the exchange. The refusals that ask the user to open the
// panel again rely on this full reload.
void GenPanel::Button287Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong g = selected();
        if (g == 0) return;
        Panel119->show();
        Panel119->raise();
        FuelMsg->clear();
        for (QLineEdit* e : {Edit529, Edit530, Edit508, Edit509, Edit696}) e->clear();
        const QDateTime now = sysinfo::now();
        for (QDateEdit* d : {dt73, dt121, dt123, dt136}) d->setDate(now.date());
        for (QTimeEdit* t : {dt122, dt124}) t->setTime(now.time());
        db::Connection& c = w.db();
        // Save and Deliver exclude each other: with an open plan only Deliver is enabled, without
        // one only Save. This keeps a generator to one open plan at a time.
        if (const auto plan = gen::openPlan(c, g)) {
            Label1946->setText(plan->user + QLatin1Char(' ') + ui::shortDate(plan->start.date()));
            Button323->setEnabled(false);
            Button324->setEnabled(true);
        } else {
            Label1946->clear();
            Button323->setEnabled(true);
            Button324->setEnabled(false);
        }
        const auto last = gen::lastDelivery(c, g);
        // The latest delivery, by whom it was delivered (as "Deliver" shows it).
        Label1944->setText(last ? last->deluser + QLatin1Char(' ') + ui::shortDate(last->end.date()) : QString());
        // The panel is reused for every generator, so ticks and the approver's name added to a
        // caption by an earlier request must be removed before this one is shown.
        CheckBox498->setChecked(false);
        CheckBox499->setChecked(false);
        CheckBox498->setText(QStringLiteral("Not Approved"));
        CheckBox499->setText(QStringLiteral("Approved"));
        const auto ex = gen::openExchange(c, g);
        // Without an open request there is nothing to decide or complete, so only Exch stays
        // enabled. The cleared key makes the next Exch create a request instead of changing one.
        if (!ex) {
            Label119Key->clear();
            Edit530->clear();
            Edit651->clear();
            Label2303->clear();
            CheckBox498->setEnabled(false);
            CheckBox499->setEnabled(false);
            Button325->setEnabled(false);
            Button485->setEnabled(true);
            return;
        }
        Label119Key->setText(QString::number(ex->tranid));
        Edit530->setText(ex->quan);
        Edit651->setText(ex->note);
        // The values as read are kept beside the editable boxes. Button485Click passes them to
        // gen::request, so that a change made at another workstation can be noticed.
        exchangeQuan_ = ex->quan;
        exchangeNote_ = ex->note;
        Label2303->setText(ex->user + QLatin1Char(' ') + ui::shortDate(ex->start.date()));
        // Done is enabled even before a decision. The approval is tested by gen::done at the
        // click, which can answer NotApproved.
        Button325->setEnabled(true);
        const bool decided = !ex->appr.isEmpty();
        // A decided request no longer changes.
        Button485->setEnabled(!decided);
        if (ex->appr == QLatin1String("No")) {
            CheckBox498->setText(QStringLiteral("Not Approved ") + ex->smuser);
            CheckBox498->setChecked(true);
        } else if (ex->appr == QLatin1String("Yes")) {
            CheckBox499->setText(QStringLiteral("Approved ") + ex->smuser);
            CheckBox499->setChecked(true);
        }
        // The boxes open only for an undecided request and a user who is a fuel approver. With
        // appr "Yes", for example, the Approved box is ticked but both boxes are locked, even for
        // an approver.
        const bool open = !decided && gen::isFuelApprover(w.session);
        CheckBox498->setEnabled(open);
        CheckBox499->setEnabled(open);
    });
}

// The common path of the three Update buttons; kind picks the litres box, the date fields and the
// booking. A refusal leaves the panel open with the typed text, while success empties the box,
// hides the panel and refreshes the list.
void GenPanel::fuelMove(gen::Fuel kind) {
    if (!mayChange(FuelMsg)) return;
    QLineEdit* box = kind == gen::Fuel::ToGenerator ? Edit508 : kind == gen::Fuel::ToBranch ? Edit509 : Edit696;
    if (box->text().isEmpty()) return fuelMessage(kLitresRefused);
    const auto litres = gen::litres(box->text());
    if (!litres) return fuelMessage(kLitresRefused);
    const qlonglong g = selected();
    if (g == 0) return;
    // Removal has a date field but no time field, so it is booked at midnight: a removal on 5
    // March gets 5 March 00:00. The other two combine their own date and time.
    const QDateTime when = kind == gen::Fuel::ToGenerator ? gen::toMinute(dt121->date(), dt122->time())
                         : kind == gen::Fuel::ToBranch    ? gen::toMinute(dt123->date(), dt124->time())
                                                          : QDateTime(dt136->date(), QTime(0, 0));
    // An empty result means the generator no longer exists, so it must be tested before it is
    // dereferenced for refresh() below.
    const auto after = gen::moveFuel(w.db(), w.session, g, kind, *litres, when);
    if (!after) return fuelMessage(QStringLiteral("The generator was removed meanwhile: open the list again."));
    box->clear();
    FuelMsg->clear();
    Panel119->hide();
    refresh(*after);
}

void GenPanel::Button288Click() { w.guard(__PRETTY_FUNCTION__, [&] { fuelMove(gen::Fuel::ToGenerator); }); }
void GenPanel::Button289Click() { w.guard(__PRETTY_FUNCTION__, [&] { fuelMove(gen::Fuel::ToBranch); }); }
void GenPanel::Button527Click() { w.guard(__PRETTY_FUNCTION__, [&] { fuelMove(gen::Fuel::Remove); }); }

void GenPanel::Button323Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right first: a refusal is said whatever the form holds.
        if (selected() == 0 || !mayChange(FuelMsg)) return;
        const auto litres = gen::litres(Edit529->text());
        if (!litres) return fuelMessage(kLitresRefused);
        // gen::plan has the last word, since another workstation may have planned a delivery after
        // this panel was opened. The buttons then switch to the state of an open plan, but
        // Label1946 keeps its text until the panel is reopened.
        if (!gen::plan(w.db(), w.session, selected(), *litres, dt73->date())) {
            Button323->setEnabled(false);
            Button324->setEnabled(true);
            return fuelMessage(QStringLiteral("A delivery is planned already: deliver it first."));
        }
        FuelMsg->clear();
        Button323->setEnabled(false);
        Label1946->setText(w.session.UserName + QLatin1Char(' ') + ui::shortDate(dt73->date()));
        Button324->setEnabled(true);
    }, {Panel119, [&] {
        // Sets the same labels and buttons as the success path above, so a change to one has to be
        // made in the other.
        FuelMsg->clear();
        Button323->setEnabled(false);
        Label1946->setText(w.session.UserName + QLatin1Char(' ') + ui::shortDate(dt73->date()));
        Button324->setEnabled(true);
    }});
}

void GenPanel::Button324Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (selected() == 0 || !mayChange(FuelMsg)) return;
        // A false answer means no plan was open any more, for instance because it was delivered
        // elsewhere after the panel was filled. The labels and buttons are then left as they are.
        if (!gen::deliver(w.db(), w.session, selected())) return fuelMessage(QStringLiteral("No delivery is planned."));
        FuelMsg->clear();
        Label1944->setText(w.session.UserName + QLatin1Char(' ') + ui::shortDate(sysinfo::today()));
        // With the plan delivered, the waiting line is emptied and the buttons swap back, so a new
        // delivery can be planned without reopening the panel.
        Label1946->clear();
        Button324->setEnabled(false);
        Button323->setEnabled(true);
    });
}

// Creates an exchange request or changes the open one, depending on the key in Label119Key. The
// step passed with Panel119 reloads everything through Button287Click, because the key returned
// here is local to the body and would have to be read back.
void GenPanel::Button485Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (selected() == 0 || !mayChange(FuelMsg)) return;
        const auto litres = gen::litres(Edit530->text());
        if (!litres) return fuelMessage(kLitresRefused);
        const qlonglong key = gen::request(w.db(), w.session, selected(), Label119Key->text().toLongLong(), *litres, Edit651->text(),
                                           exchangeQuan_, exchangeNote_);
        // Zero is the refusal, not a key. Exch is locked because the values on the panel are out
        // of date and another try would start from the same old ones.
        if (key == 0) {
            Button485->setEnabled(false);
            return fuelMessage(QStringLiteral("The request was decided or changed at another workstation meanwhile, so it was not changed: "
                                              "open the fuel panel again to see it."));
        }
        FuelMsg->clear();
        // The values just sent become the ones to compare with next time. After asking for 20
        // litres and then 30, the second click passes 20 as the old quantity.
        exchangeQuan_ = QString::number(*litres);
        exchangeNote_ = Edit651->text();
        // The request stays the open one: a second "Exch" changes it.
        Label119Key->setText(QString::number(key));
        Button325->setEnabled(true);
        Label2303->setText(w.session.UserName + QLatin1Char(' ') + ui::shortDate(sysinfo::today()));
        // A fuel approver may decide at once, without reopening the panel; for anyone else both
        // boxes stay locked.
        const bool approver = gen::isFuelApprover(w.session);
        CheckBox498->setEnabled(approver);
        CheckBox499->setEnabled(approver);
    }, {Panel119, [&] { Button287Click(); }});
}

// Handles both decision boxes; approved tells which one was clicked. Once a decision is stored,
// both boxes and Exch are locked while Done keeps its state, since completing the exchange is the
// step that follows.
void GenPanel::decision(bool approved) {
    QCheckBox* box = approved ? CheckBox499 : CheckBox498;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong key = Label119Key->text().toLongLong();
        // A click that takes a tick away leaves the box unchecked and ends here, so unticking does
        // not store a decision.
        if (!box->isChecked() || key == 0 || !mayChange(FuelMsg, box)) return;
        // The right is tested again at the click, although the boxes are enabled only for
        // approvers. The tick is taken back because nothing was stored.
        if (!gen::isFuelApprover(w.session)) {
            box->setChecked(false);
            CheckBox498->setEnabled(false);
            CheckBox499->setEnabled(false);
            return fuelMessage(QStringLiteral("Only a fuel approver named in the settings decides an exchange."));
        }
        // Someone else decided first. The tick is removed so that it does not pass for the stored
        // decision, and the controls are locked until the panel is opened again.
        if (!gen::decide(w.db(), w.session, key, approved)) {
            box->setChecked(false);
            CheckBox498->setEnabled(false);
            CheckBox499->setEnabled(false);
            Button485->setEnabled(false);
            return fuelMessage(QStringLiteral("The request was decided meanwhile: open the fuel panel again to see how."));
        }
        FuelMsg->clear();
        box->setText((approved ? QStringLiteral("Approved ") : QStringLiteral("Not approved ")) + w.session.UserName);
        CheckBox498->setEnabled(false);
        CheckBox499->setEnabled(false);
        Button485->setEnabled(false);
    });
}

void GenPanel::CheckBox498Click() { decision(false); }
void GenPanel::CheckBox499Click() { decision(true); }

// Completes the open exchange with the litres in Edit530 at the moment of the click. Without a key
// or a selected generator it does nothing.
void GenPanel::Button325Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const qlonglong key = Label119Key->text().toLongLong();
        if (key == 0 || selected() == 0 || !mayChange(FuelMsg)) return;
        const auto litres = gen::litres(Edit530->text());
        if (!litres) return fuelMessage(kLitresRefused);
        // Only Done::Done leaves the switch and goes on to hide the panel and refresh the list.
        // The other two answers return with a message and keep the panel open.
        switch (gen::done(w.db(), w.session, selected(), key, *litres)) {
        case gen::Done::NotApproved:
            return fuelMessage(QStringLiteral("The exchange is not approved, so it cannot be done."));
        case gen::Done::Gone:
            return fuelMessage(QStringLiteral("The exchange was done or changed meanwhile: open the fuel panel again."));
        case gen::Done::Done:
            break;
        }
        FuelMsg->clear();
        Panel119->hide();
        refresh();
    });
}
