// The order's three printouts, each on the printer that was current at login:
// the printed order (two copies), the payment acknowledgement and, from the
// order-request page, the purchase order to the stone supplier.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/print/Canvas.h"
#include "platform/print/PageUnits.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tombstones/Printouts.h"
#include "tombstones/Rights.h"
#include "tombstones/StepPanel.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

namespace {

namespace R = tombstones::rights;

// A date the order does not hold prints as nothing, never as day 0.
QDate held(const QDateEdit* e) { return e->date() == ui::kFirstDate ? QDate() : e->date(); }

// Copies what the pages show into a plain struct, so the drawing code needs no widgets. Nothing is
// read from the database: an entry not yet saved is printed as typed.
T::PrintedOrder printedOrder(const TombPan& t) {
    T::PrintedOrder o;
    o.tranid = t.StoneRow;
    // The date fields go through held(), which turns ui::kFirstDate into an invalid date.
    o.received = held(t.DateRec);
    o.branch = t.StoneBranch->currentText();
    o.stoneNr = t.StoneNr->text();
    o.purchaser = t.Purchaser->text();
    o.telW = t.PurTelW->text();
    o.telH = t.PurTelH->text();
    o.telC = t.PurTelC->text();
    o.destination = t.StoneDest->currentText();
    o.erectDate = held(t.ErectDate);
    o.collectDate = held(t.dt74);
    o.graveClean = t.GraveClean->currentText();
    o.graveCover = t.GraveCover->currentText();
    o.stoneName = t.StoneName->text();
    o.birth = held(t.StoneDate1);
    o.death = held(t.StoneDate2);
    o.mess1 = t.StoneMess->text();
    o.mess2 = t.StoneMess2->text();
    o.layby = t.CheckBox402->isChecked();
    o.deceased = t.Deceased->text();
    o.balance = t.StoneBal->text();
    o.arrangeName = t.ArrangeName->text();
    o.orderNr = t.OrderNr->text();
    o.trNr = t.TRNr->text();
    return o;
}

// The printer that was current at login, or the current one when it is gone.
QString loginPrinter(const Session& s) {
    // Looked up at each print, not once at login, so a printer removed during the session is
    // noticed and the current one used.
    const QString p = print::printerAt(s.iniprint);
    return p.isEmpty() ? print::currentPrinter() : p;
}

}  // namespace

// Panel127 and Panel115 must be built before this runs, as one is the parent of the new button and
// the other owns PrintTomb.
void TombPan::buildPrintouts() {
    const int row = 37;
    // With the second page's buttons: the details page has no room left.
    Button616 = ui::button(Panel127, "Button616", QStringLiteral("Print Acknowledgement"), 190, 22 + 11 * row + 10, 180);
    Button616->hide();
    ui::onClick(Button616, [this] { Button616Click(); });
    ui::onClick(Panel115->PrintTomb, [this] { PrintTombClick(); });
}

// Uses the panel's own connection, so a call made inside a save, as in Button366Click, becomes
// part of that save.
void TombPan::auditOrder(const QString& description) { audit::write(w.db(), w.session, member(), description); }

// Prints two separate jobs and records them with one audit row, written only when the printer took
// both. If the second fails, the first copy is already out, but the operator sees the reason and
// no row is written.
void TombPan::PrintTombClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (StoneRow <= 0) return;
        // Read once before the loop, so both copies carry the same values.
        const T::PrintedOrder o = printedOrder(*this);
        const QString printer = loginPrinter(s);
        for (int copy = 0; copy < 2; ++copy) {
            QString why;
            // Without a job, `why` is left to say the reason; with one, it stays empty unless
            // finish() fails. That makes the single test on `why` below cover both cases.
            auto job = printing::startJob(s, printer, QStringLiteral("Tomstone Order"), &why);
            if (job) {
                T::drawOrder(*job, s, o);
                if (!job->finish()) why = QStringLiteral("the printer %1 did not take it.").arg(printer);
            }
            if (!why.isEmpty()) {
                Panel115->StepSaid->setText(QStringLiteral("The tombstone order was not printed: ") + why);
                return;
            }
        }
        Panel115->StepSaid->clear();
        auditOrder(QStringLiteral("Tombstone printed : ") + Deceased->text());
    });
}

// Works the other way round from PrintTombClick: the audit row is written first, so it records the
// press even when the printing fails.
void TombPan::Button616Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (StoneRow <= 0) return;
        auditOrder(QStringLiteral("Tombstone debt ack printed ") + QString::number(StoneRow));
        const QString printer = loginPrinter(s);
        QString why;
        auto job = printing::startJob(s, printer, QStringLiteral("Tombstone Payment"), &why);
        if (job) {
            T::drawAcknowledgement(*job, s, printedOrder(*this), sysinfo::now());
            if (!job->finish()) why = QStringLiteral("the printer %1 did not take it.").arg(printer);
        }
        say(why.isEmpty() ? QString() : QStringLiteral("The payment acknowledgement was not printed: ") + why);
    });
}

// Only shows the page and records the click; the rights are asked later, by the page's Save and
// Print buttons.
void TombPan::Button365Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (StoneRow <= 0) return;
        // The amount saved stays shown, so the purchase order prints what was saved.
        Label24Said->clear();
        Panel24->show();
        // The pages are siblings that overlap, so this one has to be brought to the front as well
        // as shown.
        Panel24->raise();
        Edit560->setFocus();
        auditOrder(QStringLiteral("Tombstone order req clicked : ") + Deceased->text());
    });
}

// Goes through refusal, save and print in that order, so a purchase order is not printed unless
// its number and payer are on file. Once the operator is allowed and an order is open, each way
// through writes one audit row: on refusal, inside the save, or after a save that did not go in.
void TombPan::Button366Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("print the purchase order"), {allow::right(s, R::PrintOrder), allow::branch(s, orderBranch())},
                        Label24Said))
            return;
        if (StoneRow <= 0) return;
        const QString deceased = Deceased->text();
        // Judged from the number and the amount before anything is stored; a refused press changes
        // no column of the order.
        const QString refusal = T::purchaseRefusal(Edit708->text(), Edit560->text());
        if (!refusal.isEmpty()) {
            Label24Said->setText(refusal);
            auditOrder(QStringLiteral("Tombstone order req print : ") + deceased);
            return;
        }
        // The number and payer the operator changed, who printed and the
        // press's audit row in one save; the printing follows it.
        const edits::Saved stored = saveExtras({QStringLiteral("pastord"), QStringLiteral("ordpay")}, Label24Said, QStringLiteral("Print"),
                                               [&](const edits::Saved&) {
                                                   // The outcome is not looked at here, unlike in
                                                   // Button534Click: printing again with the same
                                                   // number and payer still renews the user and time.
                                                   const db::NotAnEditor stamp(db::noteditor::Stamp);
                                                   w.db().exec(QStringLiteral("update tombstone set pastordwho = ?, pastordwhen = "
                                                                              "current_timestamp where tranid = ?"),
                                                               {s.UserName, StoneRow});
                                                   auditOrder(QStringLiteral("Tombstone order req print : ") + deceased);
                                               });
        // In these two cases saveExtras did not run the callback, so the audit row has to be
        // written here. For Changed the conflict text is already shown and is left standing.
        if (stored.kind == edits::Saved::Gone || stored.kind == edits::Saved::Changed) {
            if (stored.kind == edits::Saved::Gone)
                Label24Said->setText(QStringLiteral("Order %1 is no longer on file; the purchase order was not printed.").arg(StoneRow));
            auditOrder(QStringLiteral("Tombstone order req print : ") + deceased);
            return;
        }
        // Taken once, so the label and the date on the purchase order agree even around midnight.
        const QDateTime now = sysinfo::now();
        Label2498->setText(s.UserName);
        Label2499->setText(ui::shortDate(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss")));
        T::PurchaseOrder p;
        p.order = printedOrder(*this);
        // The amount is taken from the field as shown; ordnr is not among the keys this press
        // saves, as it has its own Save button.
        p.amount = Edit560->text().trimmed();
        p.today = now.date();
        const QString printer = loginPrinter(s);
        QString why;
        auto job = printing::startJob(s, printer, QStringLiteral("Purchase Order"), &why);
        if (job) {
            // Drawing and finishing both go through this wrapper, so finish() is called on it and
            // not on the job.
            print::PageUnits page(*job);
            T::drawPurchaseOrder(page, T::firm(s.config, p.order.branch), p);
            if (!page.finish()) why = QStringLiteral("the printer %1 did not take it.").arg(printer);
        }
        if (!why.isEmpty()) {
            // The save is already done and is not taken back when printing fails. The page stays
            // open, so Print can be pressed again.
            Label24Said->setText(QStringLiteral("The Pastel order number is stored, but the purchase order was not printed: ") + why);
        } else {
            Label24Said->clear();
            Panel24->hide();
        }
    });
}

// Hides the page without resetting its fields, so unsaved entries are still there when it is shown
// again, until planOnOpen fills them for an opened order.
void TombPan::Button367Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel24->hide();
        auditOrder(QStringLiteral("Tombstone order req cancel : ") + Deceased->text());
    });
}
