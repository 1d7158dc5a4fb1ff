// The steps of an open tombstone order: each button asks its question, OK
// stamps the step in one transaction (re-checking the right that shows the
// button), prints the transport or erection slip, and enables the next step.
#include "tombstones/StepPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "stock/Api.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

namespace {

// What each step does, as a refusal names it.
QString doing(T::Step s) {
    switch (s) {
    case T::Step::Claim: return QStringLiteral("claim this order");
    case T::Step::Authorise: return QStringLiteral("authorise this order");
    case T::Step::Cut: return QStringLiteral("record this stone as cut");
    case T::Step::Done: return QStringLiteral("record this stone as completed");
    case T::Step::Transport: return QStringLiteral("record this stone as transported");
    case T::Step::Erect: return QStringLiteral("record this stone as erected or collected");
    case T::Step::Received: return QStringLiteral("record the original documents as received");
    case T::Step::Return: return QStringLiteral("record this stone as returned to the workshop");
    case T::Step::Reuse: return QStringLiteral("record this stone as re-used");
    }
    // Reached only by a value outside the cases above. With no default case, a compiler that
    // checks switches can point out a step added without its words.
    return QStringLiteral("take this step");
}

}  // namespace

// Builds the strip and its question box, both hidden. The step buttons, except the one for the
// documents, lead to ask, and the question's OK leads to StoneNextClick, which does the storing.
StepStrip::StepStrip(Shell& shell, TombPan& pan) : QFrame(&pan), w(shell), t(pan) {
    ui::initPanel(this, "Panel115", 405, 30, 380, 478);
    setProperty("hvxOverlay", true);
    setAutoFillBackground(true);
    hide();
    ui::title(this, "Panel115Title", QStringLiteral("Action"), 10, 6);
    int y = 32;
    // A box, its name field and its button on each line.
    auto line = [&](const char* box, const QString& caption, QCheckBox** b, const char* field, QLineEdit** f, const char* button,
                    const QString& buttonCaption, QPushButton** p) {
        // The documents line has no box: it passes null for both box and b, so b may be followed
        // only inside this test. The boxes are disabled because they show what is stored and are
        // not for the operator to tick.
        if (box) {
            *b = ui::check(this, box, caption, 10, y + 4, 140);
            (*b)->setEnabled(false);
        }
        *f = ui::edit(this, field, 152, y, 112);
        (*f)->setReadOnly(true);
        *p = ui::button(this, button, buttonCaption, 270, y, 100);
        // y is captured by reference, so the order of the calls below is the order on the strip.
        // It starts at 32 and ends at 366 after the last line, which leaves StepSaid, 44 high,
        // clear of the buttons at 444. A further line of 32 would bring it down to 442.
        y += 32;
    };
    line("ClaimedBox", QStringLiteral("Claimed"), &ClaimedBox, "ClaimUser", &ClaimUser, "ClaimNow", QStringLiteral("Claim"), &ClaimNow);
    line("AuthorizedBox", QStringLiteral("Authorized"), &AuthorizedBox, "AuthName", &AuthName, "AuthNow", QStringLiteral("Authorize"),
         &AuthNow);
    line("StoneCutBox", QStringLiteral("Stone Cut"), &StoneCutBox, "CutName", &CutName, "CutNow", QStringLiteral("Cut"), &CutNow);
    line("StoneDoneBox", QStringLiteral("Stone Done"), &StoneDoneBox, "Edit205", &Edit205, "BlastStone", QStringLiteral("Done"),
         &BlastStone);
    // Unlike the boxes made by line, this one is not disabled: the operator ticks it, and
    // BlastStoneClick refuses to ask until it is ticked.
    CheckBox423 = ui::check(this, "CheckBox423", QStringLiteral("I have inspected this stone, and it is correct."), 10, y, 360);
    y += 26;
    line("TransportedBox", QStringLiteral("Transported"), &TransportedBox, "Edit496", &Edit496, "Button279", QStringLiteral("Transport"),
         &Button279);
    line("ErectedBox", QStringLiteral("Erected / Collected"), &ErectedBox, "ErectName", &ErectName, "ErectNow",
         QStringLiteral("Erect / Collect"), &ErectNow);
    ui::label(this, "Label115Docs", QStringLiteral("Original documents received from branch"), 10, y, 360);
    y += 20;
    line(nullptr, QString(), nullptr, "Edit500", &Edit500, "Button280", QStringLiteral("Received"), &Button280);
    line("NotCollectedBox", QStringLiteral("Not Collected"), &NotCollectedBox, "Edit502", &Edit502, "Button281",
         QStringLiteral("Return to WS"), &Button281);
    line("ReUsedBox", QStringLiteral("Re-Used"), &ReUsedBox, "Edit506", &Edit506, "Button282", QStringLiteral("Re-Use"), &Button282);
    StepSaid = ui::make<QLabel>(this, "StepSaid");
    StepSaid->setGeometry(10, y, 360, 44);
    StepSaid->setWordWrap(true);
    ui::setRed(StepSaid, true);
    PrintTomb = ui::button(this, "PrintTomb", QStringLiteral("Print"), 164, 444, 100);
    Button276 = ui::button(this, "Button276", QStringLiteral("Close"), 270, 444, 100);

    // The question is a child of the panel, not of the strip, so hiding the strip does not hide
    // it; whoever ends a question must hide ActNow itself.
    ActNow = new QFrame(&pan);
    ui::initPanel(ActNow, "ActNow", 200, 180, 380, 120);
    ActNow->setProperty("hvxOverlay", true);
    ActNow->setAutoFillBackground(true);
    ActNow->setFrameShape(QFrame::Box);
    ActNow->hide();
    Label326 = ui::label(ActNow, "Label326", QString(), 16, 14, 350);
    StoneNext = ui::button(ActNow, "StoneNext", QStringLiteral("OK"), 100, 84);
    CancelStoneNext = ui::button(ActNow, "CancelStoneNext", QStringLiteral("Cancel"), 200, 84);
    // No member keeps this label. ask finds it by its object name and uses the result unchecked,
    // so the name must stay the same in both places.
    auto* said = ui::make<QLabel>(ActNow, "ActNowSaid");
    said->setGeometry(16, 38, 350, 40);
    said->setWordWrap(true);
    ui::setRed(said, true);

    ui::onClick(ClaimNow, [this] { ClaimNowClick(); });
    ui::onClick(AuthNow, [this] { AuthNowClick(); });
    ui::onClick(CutNow, [this] { CutNowClick(); });
    ui::onClick(BlastStone, [this] { BlastStoneClick(); });
    ui::onClick(Button279, [this] { Button279Click(); });
    ui::onClick(ErectNow, [this] { ErectNowClick(); });
    ui::onClick(Button280, [this] { Button280Click(); });
    ui::onClick(Button281, [this] { Button281Click(); });
    ui::onClick(Button282, [this] { Button282Click(); });
    ui::onClick(StoneNext, [this] { StoneNextClick(); });
    ui::onClick(CancelStoneNext, [this] { CancelStoneNextClick(); });
    ui::onClick(Button276, [this] { t.Button276Click(); });
    // Stays off until load finds an order that may be printed or stamped records an authorisation.
    PrintTomb->setEnabled(false);
}

// Sets the whole strip from one order row: names, boxes, and which buttons are open. It also
// clears StepSaid, so a caller with something to say must say it after this call, as stamped does.
void StepStrip::load(const db::Row& r) {
    const T::Strip s = T::strip(r, sysinfo::today());
    ClaimUser->setText(s.claimName);
    AuthName->setText(s.authName);
    CutName->setText(s.cutName);
    Edit205->setText(s.doneName);
    Edit496->setText(s.transName);
    ErectName->setText(s.erectName);
    Edit500->setText(s.docName);
    Edit502->setText(s.retName);
    Edit506->setText(s.reuseName);
    // The inspection tick follows stoneDone, so a tick made for one order is not carried over to
    // the next: a stone not yet done always loads unticked.
    const std::pair<QCheckBox*, bool> boxes[] = {{ClaimedBox, s.claimed},         {AuthorizedBox, s.authorised}, {StoneCutBox, s.stoneCut},
                                                 {StoneDoneBox, s.stoneDone},     {CheckBox423, s.stoneDone},    {TransportedBox, s.transported},
                                                 {ErectedBox, s.erected},         {NotCollectedBox, s.notCollected}, {ReUsedBox, s.reused}};
    for (const auto& [b, on] : boxes) b->setChecked(on);
    const struct { QPushButton* b; T::Step step; bool open; } buttons[] = {
        {ClaimNow, T::Step::Claim, s.claim},        {AuthNow, T::Step::Authorise, s.authorise}, {CutNow, T::Step::Cut, s.cut},
        {BlastStone, T::Step::Done, s.done},        {Button279, T::Step::Transport, s.transport}, {ErectNow, T::Step::Erect, s.erect},
        {Button280, T::Step::Received, s.received}, {Button281, T::Step::Return, s.returnWs},     {Button282, T::Step::Reuse, s.reuse}};
    // Two conditions go in for each button: the right of its step, and whether the order has come
    // far enough for it. The right is asked again at the click, when it may have changed.
    for (const auto& k : buttons) shows::enabled(k.b, w.session, T::stepRight(k.step), k.open);
    // The printed order is for an authorised order.
    PrintTomb->setEnabled(s.print);
    StepSaid->clear();
    // A question left open from the order before must go: its OK takes the order number at the
    // press, and would stamp the order now loaded.
    ActNow->hide();
}

// Only remembers the step and shows its question; nothing is checked or stored yet. StoneNextClick
// reads `asked`, so it must be set before the box can be answered.
void StepStrip::ask(T::Step s) {
    w.session.touch();
    asked = s;
    Label326->setText(T::question(s));
    ActNow->findChild<QLabel*>(QStringLiteral("ActNowSaid"))->clear();
    ActNow->show();
    // The question overlaps the strip (it reaches from 200 to 580 across, and the strip begins at
    // 405), so it has to be brought to the front each time.
    ActNow->raise();
}

void StepStrip::ClaimNowClick() { ask(T::Step::Claim); }
void StepStrip::AuthNowClick() { ask(T::Step::Authorise); }
void StepStrip::CutNowClick() { ask(T::Step::Cut); }
// The tick has to be tested before the question, because StoneNextClick does not look at it and
// the StepOrder it fills does not carry it.
void StepStrip::BlastStoneClick() {
    // Not inspected: nothing is asked, and the strip says why.
    if (!CheckBox423->isChecked()) {
        w.session.touch();
        StepSaid->setText(QStringLiteral("Tick \"I have inspected this stone, and it is correct.\" before the stone is recorded as done."));
        return;
    }
    StepSaid->clear();
    ask(T::Step::Done);
}
void StepStrip::Button279Click() { ask(T::Step::Transport); }
void StepStrip::ErectNowClick() { ask(T::Step::Erect); }
void StepStrip::Button281Click() { ask(T::Step::Return); }
void StepStrip::Button282Click() { ask(T::Step::Reuse); }

// Nothing has been stored at this point, so hiding the question is enough; `asked` keeps its value
// until the next ask overwrites it.
void StepStrip::CancelStoneNextClick() {
    w.session.touch();
    ActNow->hide();
}

// A step held after an unknown outcome is looked up first: found on file it
// is shown as saved, still unknown it is not taken again.
bool StepStrip::mayTakeStep() {
    const QString held = hold_.what();   // before() forgets it
    // StoneNextClick and Button280Click share this one hold, so the save looked up here may belong
    // to another step than the one now pressed. Only Next::Save lets the new step go on.
    switch (hold_.before(w.db(), ui::entries(this))) {
    case SaveHold::Next::Kept: return false;
    case SaveHold::Next::Save: return true;
    case SaveHold::Next::StillUnknown: return false;
    // False even though the lookup succeeded: the order is shown again with the earlier step on
    // it, and the operator decides from there what to press.
    case SaveHold::Next::WasSaved: reloadSaved(held); return false;
    }
    return false;
}

// Carries out the step that ask remembered: right and branch first, then a stored order, then any
// held save, and only then take. What take answers is shown by stamped.
void StepStrip::StoneNextClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // A refused step closes its question and says why on the strip: the
        // question asked again would only be refused again.
        if (!allow::may(doing(asked), {allow::right(s, T::stepRight(asked)), allow::branch(s, t.orderBranch())}, StepSaid)) {
            ActNow->hide();
            return;
        }
        if (t.StoneRow <= 0) {
            ActNow->hide();
            StepSaid->setText(QStringLiteral("No stored order is open; nothing was stored."));
            return;
        }
        const QString what = QStringLiteral("The step on tombstone order %1").arg(t.StoneRow);
        if (!mayTakeStep()) return;
        T::StepOrder o;
        o.tranid = t.StoneRow;
        o.invNr = t.StoneInv->text();
        o.stoneNr = t.StoneNr->text();
        o.deceased = t.Deceased->text();
        T::Taken r;
        try {
            r = T::take(w.db(), s, w.get<StockApi>(), asked, o, sysinfo::today());
        } catch (const db::Error& e) {
            // The question stays open after a database error, so OK can be pressed again;
            // mayTakeStep then consults the hold before anything is taken a second time. Errors of
            // other kinds pass on to the guard.
            hold_.failed(e, what);
            return;
        }
        // Told before stamped runs, because stamped may go on to print slips or read the order
        // again.
        if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what));
        stamped(asked, r);
    });
}

// The one step without a question: the click stores at once. It repeats the checks of
// StoneNextClick in the same order, and a change to those checks has to be made in both.
void StepStrip::Button280Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(doing(T::Step::Received), {allow::right(s, T::stepRight(T::Step::Received)), allow::branch(s, t.orderBranch())},
                        StepSaid))
            return;
        if (t.StoneRow <= 0) {
            StepSaid->setText(QStringLiteral("No stored order is open; nothing was stored."));
            return;
        }
        const QString what = QStringLiteral("The documents received on tombstone order %1").arg(t.StoneRow);
        if (!mayTakeStep()) return;
        // Only the order number is filled in, and take gets no StockApi, so the Received step must
        // not come to depend on the stock or on the other fields without a change here.
        T::StepOrder o;
        o.tranid = t.StoneRow;
        T::Taken r;
        try {
            r = T::take(w.db(), w.session, nullptr, T::Step::Received, o, sysinfo::today());
        } catch (const db::Error& e) {
            hold_.failed(e, what);
            return;
        }
        if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what));
        stamped(T::Step::Received, r);
    });
}

void StepStrip::reloadSaved(const QString& what) {
    // The held save stands (the operator was told): the order as it is now.
    ActNow->hide();
    // The words passed along say that the save stands, so that trouble in reading the order again
    // is not taken for a failed step and the step repeated.
    w.afterSave(what + QStringLiteral(" is saved, but the order was not read again"), [&] {
        const db::Result r = w.db().query(QStringLiteral("select * from tombstone where tranid = ?"), {t.StoneRow});
        if (!r.empty()) {
            load(r.first());
            t.stepFields(r.first());
        }
        // Outside the test, so the list is refreshed even when the order's row is gone.
        t.refillList();
    });
}

// Shows what take did. No stone, or an order gone, leaves only a message; a step already taken
// reloads the order; a stamped step updates just its own line, opens the next and tells the panel.
void StepStrip::stamped(T::Step step, const T::Taken& r) {
    const Session& s = w.session;
    if (r.outcome == T::Taken::NoStone) {
        ActNow->hide();
        StepSaid->setText(r.notes.join(QLatin1Char(' ')));
        return;
    }
    if (r.outcome != T::Taken::Stamped) {
        ActNow->hide();
        if (r.outcome == T::Taken::Gone) {
            StepSaid->setText(QStringLiteral("Order %1 is no longer on file; nothing was stored.").arg(t.StoneRow));
            return;
        }
        // Taken already: said first, then the order as it now stands.
        // Not "another workstation" when it was this operator's own (a save
        // whose answer went missing).
        const QString told = r.by == s.UserName
                                 ? QStringLiteral("This step was already recorded under your name; nothing was changed.")
                                 : QStringLiteral("This step was already recorded by %1 at another workstation; nothing was changed.").arg(r.by);
        // Set before the query, so that the words stand even if the reading fails.
        StepSaid->setText(told);
        // The whole row is read, not just this step, because the other user may have taken further
        // steps since this page was loaded.
        const db::Result now = w.db().query(QStringLiteral("select * from tombstone where tranid = ?"), {t.StoneRow});
        if (!now.empty()) {
            load(now.first());
            t.stepFields(now.first());
        }
        // load has cleared the label, so the words are put back.
        StepSaid->setText(told);
        t.refillList();
        return;
    }
    ActNow->hide();
    StepSaid->setText(r.notes.join(QLatin1Char(' ')));
    const QString name = s.UserName;
    // Each case closes its own button and shows the step under the session's user without reading
    // the row again. Claim, Authorise, Cut and Done also open the step that follows; from
    // Transport on no further button is opened here, and the next load decides.
    switch (step) {
    case T::Step::Claim:
        ClaimNow->setEnabled(false);
        ClaimUser->setText(name);
        ClaimedBox->setChecked(true);
        // The right asked for is that of the next step, so a user who may claim but not authorise
        // is not offered Authorize.
        shows::enabled(AuthNow, s, T::stepRight(T::Step::Authorise));
        break;
    case T::Step::Authorise:
        AuthNow->setEnabled(false);
        AuthorizedBox->setChecked(true);
        AuthName->setText(name);
        shows::enabled(CutNow, s, T::stepRight(T::Step::Cut));
        PrintTomb->setEnabled(true);
        break;
    case T::Step::Cut:
        CutNow->setEnabled(false);
        StoneCutBox->setChecked(true);
        CutName->setText(name);
        shows::enabled(BlastStone, s, T::stepRight(T::Step::Done));
        break;
    case T::Step::Done:
        BlastStone->setEnabled(false);
        StoneDoneBox->setChecked(true);
        Edit205->setText(name);
        shows::enabled(Button279, s, T::stepRight(T::Step::Transport));
        break;
    case T::Step::Transport:
        Button279->setEnabled(false);
        TransportedBox->setChecked(true);
        Edit496->setText(name);
        // The step is stored before any slip is started, so trouble at the printer changes only
        // the message, not the order.
        printSlips(false);
        break;
    case T::Step::Erect:
        ErectNow->setEnabled(false);
        ErectedBox->setChecked(true);
        ErectName->setText(name);
        printSlips(true);
        break;
    case T::Step::Received:
        // This step has no box to tick, so its field carries the date along with the name.
        Edit500->setText(name + QLatin1Char(' ') + ui::shortDate(sysinfo::today()));
        Button280->setEnabled(false);
        break;
    case T::Step::Return:
        Button281->setEnabled(false);
        NotCollectedBox->setChecked(true);
        Edit502->setText(name);
        break;
    case T::Step::Reuse:
        Button282->setEnabled(false);
        ReUsedBox->setChecked(true);
        Edit506->setText(name);
        break;
    }
    // Comes last, after any slips, and is reached only when the step was stamped; the earlier
    // exits return before it.
    t.stepTaken(step, r.invNr);
}

// The slip is drawn from the fields on the page, not from the stored row, so the page must still
// show the order that was stamped.
void StepStrip::printSlips(bool erection) {
    Session& s = w.session;
    T::SlipOrder o;
    o.branch = t.StoneBranch->currentText();
    o.deceased = t.Deceased->text();
    o.stoneNr = t.StoneNr->text();
    o.trNr = t.TRNr->text();
    o.company = s.installName;
    const QString title = erection ? QStringLiteral("Tombstone erection") : QStringLiteral("Tombstone transport");
    // Two copies, each a document of its own, on the printer of the login.
    QString printer = print::printerAt(s.iniprint);
    // A login without a printer of its own falls back to the current one.
    if (printer.isEmpty()) printer = print::currentPrinter();
    for (int copy = 0; copy < 2; ++copy) {
        // Fresh for each copy. startJob can fill it, and so does a failed finish, so a single test
        // below covers both.
        QString why;
        auto job = printing::startJob(s, printer, title, &why);
        if (job) {
            T::drawSlip(*job, erection, s, o);
            if (!job->finish()) why = QStringLiteral("the printer %1 did not take it.").arg(printer);
        }
        if (!why.isEmpty()) {
            StepSaid->setText(QStringLiteral("The step is stored, but its slip was not printed: ") + why);
            // Leaves after the first failure: if the second copy fails, the first may already be
            // printed, and the message does not say which of them is lacking.
            return;
        }
    }
}

// ---- the details page's senior operations ----

bool TombPan::senior() const { return userlists::nameListed(w.session.config, userlists::TombSeniorUsers, w.session.UserName); }

namespace {
// Worded as part of a sentence, since both operations below pass it in as the reason within a
// refusal.
const QString kSeniorOnly = QStringLiteral("only the senior users that TombSeniorUsers in hvx.conf names may");
}

// Takes back a claim on an order not yet authorised. The operator must be a senior user and also
// have the order's branch.
void TombPan::Button617Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        const QString refused = allow::refusal(QStringLiteral("reset this order as not paid"),
                                               {allow::party(senior(), kSeniorOnly), allow::branch(s, orderBranch())});
        if (!refused.isEmpty()) {
            say(refused);
            return;
        }
        if (StoneRow <= 0) return;
        // "None" puts the order back in the claim queue; an authorised order
        // keeps its claim. The claim taken back is money's business: its row.
        const QString deceased = Deceased->text();
        // The update tests the authorisation itself, so one stored at another workstation after
        // this page was loaded still blocks the reset. A null, empty or 'None' AuthName counts as
        // not authorised. The audit row is written in the same save, and only when the update met
        // a row.
        const bool reset = db::inSave(w.db(), [&] {
            // Named so that it lives until the end of the block; an unnamed temporary would be
            // gone before the update ran.
            const db::NotAnEditor step(db::noteditor::StatusStep);
            if (w.db().exec(QStringLiteral("update tombstone set Claimed = 'None', ClaimDate = null where tranid = ? and "
                                           "coalesce(AuthName, 'None') in ('None', '')"),
                            {StoneRow}) == 0)
                return false;
            audit::write(w.db(), s, member(), QStringLiteral("Tombstone reset not paid : ") + deceased);
            return true;
        });
        if (!reset) {
            say(QStringLiteral("The order has been authorised or is no longer on file; its claim was not reset."));
            return;
        }
        // The page is changed only after the save has gone through, so it does not show a reset
        // that failed.
        Button617->hide();
        StClaimed->setText(QStringLiteral("None"));
        refillAfter(QStringLiteral("The claim of order %1 is reset").arg(StoneRow));
    });
}

void TombPan::Button580Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        const QString refused = allow::refusal(QStringLiteral("clear this order's amounts"),
                                               {allow::party(senior(), kSeniorOnly), allow::branch(s, orderBranch())});
        if (!refused.isEmpty()) {
            say(refused);
            return;
        }
        if (StoneRow <= 0) return;
        // The amounts cleared are named in the row, as they stood under the lock.
        const QString deceased = Deceased->text();
        // Three answers come back: nothing when the order is gone, an empty text when both amounts
        // were already "0", and otherwise the amounts that were replaced.
        const std::optional<QString> was = db::inSave(w.db(), [&]() -> std::optional<QString> {
            // The lock holds until the save ends, so nobody can change the amounts between this
            // reading and the update, and the audit row names exactly what was replaced.
            const db::Result r = w.db().query(QStringLiteral("select InvAmount, balance from tombstone where tranid = ? for update"), {StoneRow});
            if (r.empty()) return std::nullopt;
            // Cleared already (a second press, or another workstation): nothing to write.
            if (r.first().str(u"InvAmount") == QLatin1String("0") && r.first().str(u"balance") == QLatin1String("0")) return QString();
            const db::NotAnEditor step(db::noteditor::StatusStep);
            w.db().exec(QStringLiteral("update tombstone set InvAmount = '0', balance = '0' where tranid = ?"), {StoneRow});
            // r was read before the update, so it still holds the old amounts.
            const QString amounts = QStringLiteral("amount %1, balance %2").arg(r.first().str(u"InvAmount"), r.first().str(u"balance"));
            audit::write(w.db(), s, member(), QStringLiteral("Tombstone amounts cleared : %1 (%2)").arg(deceased, amounts));
            return amounts;
        });
        if (!was) {
            say(QStringLiteral("Order %1 is no longer on file; nothing was cleared.").arg(StoneRow));
            return;
        }
        // No return here: the order has no amounts left in either case, so the fields on the page
        // are emptied as well.
        if (was->isEmpty()) say(QStringLiteral("The amounts of order %1 are cleared already; nothing was written.").arg(StoneRow));
        Edit494->clear();
        StoneAmount->clear();
        StoneBal->clear();
    });
}

// Opens the strip for a stored order only, as a new one has no row to stamp. It does not load
// anything: the strip shows what the last load or step left on it. The click itself gets an audit
// row, whether or not a step follows.
void TombPan::Button275Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (StoneRow <= 0 || StoneNew) return;
        Panel115->show();
        Panel115->raise();
        auditOrder(QStringLiteral("Tombstone action clicked : ") + Deceased->text());
    });
}
