// The receipts on an arrangement: the receipt panel FunReceipt and the
// receipts list FunRecGrid of the totals page, and the printing of funeral slips.
#include "funerals/FunReceiptPanel.h"

#include <utility>

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "funerals/ArrangePanel.h"
#include "funerals/FunReceipt.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shared/Session.h"
#include "shared/Slips.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace funerals::funrec {

// An empty string when the shell gives no MembersApi, so the audit entry for a receipt can still
// be written without a member.
QString currentMember(Shell& w) {
    auto* m = w.get<MembersApi>();
    return m ? m->currentMember() : QString();
}

QString longName(Shell& w) {
    auto* m = w.get<MembersApi>();
    return m ? m->openPolicy().longName : QString();
}

// Meant for a record that is already committed: a print failure never undoes it, so the messages
// say the record is saved and then why no slip came out. True means the printer job finished;
// false covers both a failure, which has been told to the operator, and a switched-off printer,
// which is passed over silently.
bool printSlip(Shell& w, const QStringList& lines, slips::Layout layout, const QString& name, bool atLogin, const QString& what,
               const QString& again) {
    Session& s = w.session;
    if (s.PrinterOn != QLatin1String("Y")) return false;
    QString printer = printing::Receipt;
    // With atLogin the printer is the one the session's iniprint points to, and the current
    // printer when that gives no name; otherwise it stays the receipt printer set above.
    if (atLogin) {
        printer = print::printerAt(s.iniprint);
        if (printer.isEmpty()) printer = print::currentPrinter();
    }
    // The space is joined on here so that an empty hint leaves no trailing blank in the messages.
    const QString then = again.isEmpty() ? QString() : QLatin1Char(' ') + again;
    QString why;
    auto job = printing::startJob(s, printer, what, &why);
    if (!job) {
        dialogs::message(QStringLiteral("%1 is saved but was not printed: %2").arg(what, why) + then);
        return false;
    }
    slips::draw(*job, lines, layout, s.PrintSpaceRec, name);
    if (!job->finish()) {
        dialogs::message(QStringLiteral("%1 is saved but the printer \"%2\" did not take the slip.").arg(what, printer) + then);
        return false;
    }
    // Reached only after finish() succeeded, so a slip the printer refused leaves the drawer shut.
    if (slips::opensDrawer(layout)) print::openCashDrawer();
    return true;
}

}  // namespace funerals::funrec

namespace fr = funerals::funrec;

// The panel and the grid are children of the arrangement page, while this object only keeps
// references to the page and the shell. The click handlers capture this, so the object has to live
// as long as the page can send clicks.
FunReceipts::FunReceipts(Shell& w, ViewArrange& v) : w(w), v(v) {
    FunReceipt = ui::hiddenPanel(&v, "FunReceipt", 300, 120, 380, 270);
    ui::title(FunReceipt, nullptr, QStringLiteral("Issue Funeral Receipt"), 10, 8);
    FunRecNr = ui::captionLeft(FunReceipt, QStringLiteral("Receipt Nr"), ui::edit(FunReceipt, "FunRecNr", 110, 40, 140));
    // A placeholder in a disabled box: the real number is known only once the save returns it.
    FunRecNr->setText(QStringLiteral("< Auto Allocate >"));
    FunRecNr->setEnabled(false);
    FunRecDate = ui::captionLeft(FunReceipt, QStringLiteral("Date"), ui::dateEdit(FunReceipt, "FunRecDate", 110, 68));
    FunRecAm = ui::captionLeft(FunReceipt, QStringLiteral("Amount"), ui::edit(FunReceipt, "FunRecAm", 110, 96, 100));
    FunRecPayer = ui::captionLeft(FunReceipt, QStringLiteral("Payer"), ui::edit(FunReceipt, "FunRecPayer", 110, 124, 250));
    FunRecCom = ui::make<QPlainTextEdit>(FunReceipt, "FunRecCom");
    FunRecCom->setGeometry(110, 152, 250, 50);
    ui::captionLeft(FunReceipt, QStringLiteral("Comments"), FunRecCom);
    Label186 = ui::label(FunReceipt, "Label186", QStringLiteral("You must enter a valid amount"), 215, 98);
    Label189 = ui::label(FunReceipt, "Label189", QStringLiteral("You must enter the payer's name"), 110, 206);
    for (QLabel* l : {Label186, Label189}) {
        ui::setRed(l);
        l->hide();
    }
    FunRecSave = ui::button(FunReceipt, "FunRecSave", QStringLiteral("Save"), 110, 232);
    FunRecCan = ui::button(FunReceipt, "FunRecCan", QStringLiteral("Cancel"), 200, 232);

    FunRecGrid = new ui::StringGrid(&v, "FunRecGrid", 4, 7);
    FunRecGrid->setGeometry(250, 120, 420, 180);
    FunRecGrid->setVisible(false);

    ui::onClick(v.IssueFunRec, [this] { IssueFunRecClick(); });
    ui::onClick(v.ViewRec, [this] { ViewRecClick(); });
    ui::onClick(FunRecSave, [this] { FunRecSaveClick(); });
    ui::onClick(FunRecCan, [this] { FunRecCanClick(); });
    FunRecGrid->onSelectCell([this](int, int) { FunRecGridSelectCell(); });
}

namespace {
constexpr allow::Right kReceiptRight{26, "Funeral Receipt"};
}

// The right is asked at the click, as the users row holds it: the button is
// enabled by the login's copy only when the totals page is shown.
bool FunReceipts::mayIssue() { return allow::may(QStringLiteral("issue a funeral receipt"), {allow::right(w.session, kReceiptRight)}); }

void FunReceipts::IssueFunRecClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!mayIssue()) return;
        // A full arrangement is refused here, before anything is typed or numbered.
        if (!v.state.NewFun && v.state.FunSel != 0) {
            // An early check only. A new arrangement has no row to read and a missing row gives no
            // slots; in both cases the panel still opens and the save does the refusing. The slots
            // can also fill while the operator types, so the save's own result is checked again.
            const auto s = fr::slots(w.db(), v.state.FunSel);
            if (s && fr::freeSlot(*s) < 0) {
                dialogs::current().error(fr::refusalText(fr::Result::SlotsFull, w.session.UserBranch));
                return;
            }
        }
        FunReceipt->show();
        FunReceipt->raise();
        Label186->hide();
        Label189->hide();
        FunRecNr->setEnabled(false);
        FunRecDate->setDate(sysinfo::today());
        FunRecAm->clear();
        FunRecPayer->clear();
        FunRecCom->clear();
    });
}

// Only hides the panel. A save whose outcome is still unknown stays in hold_ and held_.
void FunReceipts::FunRecCanClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { FunReceipt->hide(); });
}

// Checks run from cheap to costly: the payer, the amount, the right, a saved arrangement, then any
// earlier save with an unknown outcome. Only after these is a number taken. Each refusal leaves
// the panel open with what was typed.
void FunReceipts::FunRecSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label186->hide();
        Label189->hide();
        if (FunRecPayer->text().trimmed().isEmpty()) {
            Label189->show();
            return;
        }
        // Whole rands only: "150" gives 150, while "0" and "150.50" give nothing and show the red
        // label.
        const auto rands = fr::wholeRands(FunRecAm->text());
        if (!rands) {
            Label186->show();
            return;
        }
        // Asked again because the panel may have stood open since the click that opened it.
        if (!mayIssue()) return;
        if (v.state.NewFun || v.state.FunSel == 0) {
            dialogs::current().error(QStringLiteral("Save the arrangement before issuing a receipt on it: no receipt was issued."));
            return;
        }
        // Must come before issuing: after a lost connection the first receipt may already be on
        // file, and a blind retry would fill a second slot and lower the balance twice.
        // StillUnknown keeps held_ for the next attempt; the other answers drop it.
        switch (hold_.before(w.db(), ui::entries(FunReceipt))) {
        case SaveHold::Next::Kept: held_.reset(); return;
        case SaveHold::Next::Save: held_.reset(); break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved: {
            // Found on file: shown and printed as after a plain save.
            const auto h = std::exchange(held_, std::nullopt);
            // The number is empty when the failed save broke off before its statements gave a
            // receipt; then there is nothing to print and only the balance is refreshed from the
            // row below.
            if (h && h->second.result == fr::Result::Issued && !h->second.number.isEmpty()) {
                issued(h->first, h->second);
                return;
            }
            FunReceipt->hide();
            const auto r = w.db().query(QStringLiteral("select Balance from funeral where tranid = ?"), {v.state.FunSel});
            if (!r.empty()) v.FunBal->setText(r.first().str(u"Balance"));
            return;
        }
        }
        fr::OnArrangement in;
        in.tranid = v.state.FunSel;
        in.rands = *rands;
        in.payer = FunRecPayer->text();
        in.comments = FunRecCom->toPlainText();
        in.date = FunRecDate->date();
        // Read before the save, since issued() overwrites this field with the new balance.
        in.shownBalance = v.FunBal->text();
        fr::Issued o, attempted;
        try {
            o = fr::issueOnArrangement(w.db(), w.session, in, &attempted);
        } catch (const db::Error& e) {
            hold_.failed(e, QStringLiteral("The receipt of R%1 from %2 on the funeral of %3").arg(in.rands).arg(in.payer, v.FunName->text()));
            // The input is kept together with the attempted receipt, so a save found later is
            // printed with the amount, payer and date it was made with.
            if (hold_.held()) held_.emplace(in, attempted);
            return;
        }
        if (o.result != fr::Result::Issued) {
            dialogs::current().error(fr::refusalText(o.result, w.session.UserBranch));
            return;
        }
        if (w.db().savedAfterLostAnswer())
            dialogs::current().message(db::savedAfterLostAnswer(QStringLiteral("Funeral receipt %1").arg(o.number)));
        issued(in, o);
    });
}

// Shared by a plain save and one found on file later. The branch telephone goes into the session
// first, because the slip's heading is built from that session.
void FunReceipts::issued(const fr::OnArrangement& in, const fr::Issued& o) {
    w.session.BrTel = o.tel;
    FunReceipt->hide();
    // The balance arrives in cents: 100000 is shown as "1000.00".
    v.FunBal->setText(fr::balanceText(o.balance));
    slips::Who who = slips::who(w.session, sysinfo::today());
    const QStringList lines = fr::arrangementSlip(who, v.FunLidno->text(), v.PolTipe->currentText(), o.number, in.rands, in.date,
                                                  sysinfo::now().time(), in.payer, v.FunName->text());
    // Kept before printing, so the slip's lines are there even when the printer is off or fails.
    lastSlip = lines;
    if (fr::printSlip(w, lines, slips::Layout::Funeral, QString(), true, QStringLiteral("Funeral receipt ") + o.number))
        w.afterSave(QStringLiteral("Funeral receipt %1 is saved and printed, but its audit entry was not written").arg(o.number),
                    [&] { audit::write(w.db(), w.session, fr::currentMember(w), QStringLiteral("Receipt Print Completed.")); });
}

// Lists the three slots, filled or not. When the arrangement has no row the grid appears with its
// headings alone, and the view is still audited.
void FunReceipts::ViewRecClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const auto s = fr::slots(w.db(), v.state.FunSel);
        FunRecGrid->setHeadings({QStringLiteral("Date"), QStringLiteral("Receipt Nr."), QStringLiteral("Amount"), QStringLiteral("Operator")});
        ui::GridBlock list = FunRecGrid->block();
        if (s) {
            for (int i = 0; i < 3; ++i) {
                const fr::Slot& slot = (*s)[size_t(i)];
                const bool filled = !slot.number.trimmed().isEmpty();
                // Stored in cents, shown in rands.
                const auto cents = fr::centsOf(slot.amount);
                // An empty slot shows no date. A stored "150000" appears as "1500.00"; an amount
                // without any digits is shown as it stands.
                list.addRow({filled ? ui::shortDate(slot.date) : QString(), slot.number, cents ? fr::balanceText(*cents) : slot.amount,
                             slot.operatorName});
            }
        }
        FunRecGrid->fill(std::move(list), 7);
        FunRecGrid->setVisible(true);
        FunRecGrid->widget()->raise();
        audit::write(w.db(), w.session, QStringLiteral("Funeral receipts viewed ") + QString::number(v.state.FunSel));
    });
}

// Selecting any cell closes the list.
void FunReceipts::FunRecGridSelectCell() {
    w.guard(__PRETTY_FUNCTION__, [&] { FunRecGrid->setVisible(false); });
}

namespace funerals {

void installReceiptDesk(Shell& w);

void installFunReceipts(Shell& w) {
    w.laterWith<ViewArrange, FunReceipts>([&w] {
        ViewArrange* v = w.built<ViewArrange>();
        // Created without a Qt parent, so the page's destroyed signal below is what frees it. Qt
        // sends that signal before it deletes the page's child widgets.
        auto* r = new FunReceipts(w, *v);
        w.provide(r);
        QObject::connect(v, &QObject::destroyed, [r] { delete r; });
    });
    // Runs at once, without waiting for the arrangement page.
    installReceiptDesk(w);
}

}  // namespace funerals
