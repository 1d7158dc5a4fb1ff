// The details page's receipts: "Issue Receipt" takes a payment against the
// order's balance and prints its slip twice; "View Receipts" lists them.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include "funerals/Api.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Slips.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "tombstones/Receipts.h"
#include "tombstones/Rights.h"
#include "tombstones/SaveCall.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

namespace {
namespace R = tombstones::rights;
// The right that the Issue Receipt button depends on. The save asks for the same right again by
// itself, together with the order's branch.
constexpr allow::Right kReceiptRight = R::Receipt;
}

// Creates the buttons, the list and the receipt page once and connects their clicks. It has to run
// before receiptsOnOpen, which uses both buttons without testing them. The list and the page start
// hidden and are children of the panel, while the buttons belong to the details page.
void TombPan::buildReceipts() {
    QWidget* d = StoneDet;
    // This comes to 439 and is shared by both buttons, which keeps them on one line.
    const int yb = 22 + 11 * 37 + 10;
    NewTombRec = ui::button(d, "NewTombRec", QStringLiteral("Issue Receipt"), 420, yb, 85);
    Button10 = ui::button(d, "Button10", QStringLiteral("View Receipts"), 510, yb, 85);
    // The list and the receipt page lie over the order pages.
    StoneRecGrid = std::make_unique<ui::StringGrid>(this, "StoneRecGrid", 3, 7);
    StoneRecGrid->setGeometry(400, 250, 290, 190);
    StoneRecGrid->widget()->setProperty("hvxOverlay", true);
    StoneRecGrid->setColWidth(0, 90);
    StoneRecGrid->setColWidth(1, 80);
    StoneRecGrid->setColWidth(2, 95);
    StoneRecGrid->setVisible(false);

    TombReceipt = new QFrame(this);
    ui::initPanel(TombReceipt, "TombReceipt", 190, 90, 400, 250);
    TombReceipt->setProperty("hvxOverlay", true);
    // Without its own background a child frame lets the widgets beneath show through.
    TombReceipt->setAutoFillBackground(true);
    TombReceipt->setFrameShape(QFrame::Box);
    TombReceipt->hide();
    QWidget* p = TombReceipt;
    ui::title(p, "TombReceiptTitle", QStringLiteral("Issue Tombstone Receipt"), 12, 8);
    TombRecNr = ui::captionLeft(p, QStringLiteral("Receipt Nr "), ui::edit(p, "TombRecNr", 120, 44, 140));
    // The number is given out by the save, so the field is never typed in.
    TombRecNr->setEnabled(false);
    TombRecDate = ui::captionLeft(p, QStringLiteral("Date"), ui::dateEdit(p, "TombRecDate", 120, 76, 120));
    // The receipt always takes today's date.
    TombRecDate->setReadOnly(true);
    tombamount = ui::captionLeft(p, QStringLiteral("Amount"), ui::edit(p, "tombamount", 120, 108, 100));
    TombRecCom = ui::captionLeft(p, QStringLiteral("Comments"), ui::edit(p, "TombRecCom", 120, 140, 260));
    // One label serves for every refusal on this page. Later messages replace this text and can be
    // longer, hence the word wrap and the room for more than one line.
    Label144 = ui::label(p, "Label144", QStringLiteral("You must enter a valid amount"), 12, 172, 376);
    Label144->setWordWrap(true);
    Label144->setMinimumHeight(34);
    ui::setRed(Label144, true);
    TombRecSave = ui::button(p, "TombRecSave", QStringLiteral("Save"), 220, 212);
    TombRecCan = ui::button(p, "TombRecCan", QStringLiteral("Cancel"), 305, 212);

    ui::onClick(NewTombRec, [this] { NewTombRecClick(); });
    ui::onClick(Button10, [this] { Button10Click(); });
    ui::onClick(TombRecSave, [this] { TombRecSaveClick(); });
    ui::onClick(TombRecCan, [this] { TombRecCanClick(); });
    StoneRecGrid->onSelectCell([this](int c, int r) { StoneRecGridSelectCell(c, r); });
}

// Sets the buttons for the order just read. A receipt needs an authorisation number on the order;
// viewing has no such condition.
void TombPan::receiptsOnOpen(const db::Row& r) {
    const Session& s = w.session;
    NewTombRec->show();
    Button10->show();
    bool on = !r.str(u"AuthNo").isEmpty();
    // A layby whose last payment is more than a month past takes no more.
    const QDate last = r.date(u"laybdate2");
    // The day exactly one month back still counts: on 15 June a last payment date of 15 May keeps
    // the button on, 14 May turns it off. A layby without a valid date is not stopped here.
    if (r.str(u"layb") == QLatin1String("Y") && last.isValid() && last < sysinfo::today().addMonths(-1)) on = false;
    shows::enabled(NewTombRec, s, kReceiptRight, on);
}

// Opens an empty receipt page and clears the message of an earlier try. It leaves recKey_ alone,
// so a save whose outcome is unknown is still looked up at the next Save, even after the page was
// closed and opened again.
void TombPan::NewTombRecClick() {
    w.session.touch();
    Label144->hide();
    TombRecNr->setText(QStringLiteral("< Auto Allocate >"));
    TombRecNr->setEnabled(false);
    TombRecDate->setDate(sysinfo::today());
    tombamount->clear();
    TombRecCom->clear();
    TombReceipt->show();
    // The order pages are children of the same panel, so the frame has to be brought to the front
    // after it is shown.
    TombReceipt->raise();
    tombamount->setFocus();
}

void TombPan::TombRecCanClick() {
    w.session.touch();
    TombReceipt->hide();
}

// Runs the checks from cheap to costly: the right and branch, the needed module and an open order,
// an earlier save still in doubt, the amount, and last the save itself. A refusal leaves the page
// open with its text in Label144, so the entries can be corrected.
void TombPan::TombRecSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("issue a tombstone receipt"), {allow::right(s, R::Receipt), allow::branch(s, orderBranch())}, Label144))
            return;
        // The pointer is dereferenced for the save below, so its absence must be caught here. A
        // StoneRow of zero or less means that no order is open.
        auto* funerals = w.get<FuneralsApi>();
        if (!funerals || StoneRow <= 0) {
            Label144->setText(QStringLiteral("The funeral receipts are not available here; nothing was stored."));
            Label144->show();
            return;
        }
        const QString what = QStringLiteral("The receipt for tombstone order %1").arg(StoneRow);
        // A receipt whose outcome stayed unknown is looked up first: when it
        // stands, it is printed and shown as a receipt just saved is.
        const QString heldKey = recKey_, heldAmount = recAmount_;
        // Of the four answers only Save goes on to a new receipt. The others end the click, so a
        // payment that may already stand is not followed by a second one. The key was copied first
        // because the WasSaved case clears recKey_ before using it to find the number.
        switch (recHold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved: {
            recKey_.clear();
            const QString number = T::madeByKey(w.db(), heldKey).value_or(QString());
            // The slip gets the amount kept with the held save, since the field may have been
            // changed in the meantime.
            receiptSaved(T::receiptOnFile(w.db(), s, StoneRow, number), heldAmount);
            return;
        }
        }
        recKey_.clear();
        const QString amount = tombamount->text();
        // This measures the amount against the balance on the page, which may be out of date. The
        // procedure checks it again against the one on file and can still answer AboveBalance.
        if (const QString refused = T::amountRefusal(amount, StoneBal->text()); !refused.isEmpty()) {
            Label144->setText(refused);
            Label144->show();
            return;
        }
        T::ReceiptIn in;
        in.tranid = StoneRow;
        in.amount = amount;
        in.comment = TombRecCom->text().trimmed();
        in.member = member();
        T::ReceiptOut r;
        try {
            r = T::issueReceipt(w.db(), s, *funerals, in, sysinfo::today());
        } catch (const db::Error& e) {
            // Only an unknown outcome keeps the key and the amount, because the receipt may have
            // been committed. After a plain failure recKey_ stays empty and there is nothing to
            // look up.
            if (e.outcomeUnknown()) {
                recKey_ = e.saveKey();
                recAmount_ = amount;
            }
            recHold_.failed(e, what);
            return;
        }
        QString refusal;
        // An empty refusal after this switch means that the receipt was issued.
        switch (r.outcome) {
        case T::ReceiptOut::Issued: break;
        case T::ReceiptOut::Gone: refusal = QStringLiteral("This order is no longer on file; no receipt was issued."); break;
        case T::ReceiptOut::SlotsFull:
            refusal = QStringLiteral("This order already holds six receipts; no receipt was issued.");
            break;
        case T::ReceiptOut::BadBalance:
            refusal = QStringLiteral("The order's balance is not a whole number of rands; no receipt was issued.");
            break;
        case T::ReceiptOut::NoCounter:
            refusal = QStringLiteral("The branch %1 has no receipt counter; no receipt was issued.").arg(s.UserBranch);
            break;
        // The fixed "0" passes the digit check and fails the one after it, which yields the text
        // about one rand or more. The empty balance is never reached.
        case T::ReceiptOut::Zero: refusal = T::amountRefusal(QStringLiteral("0"), QString()); break;
        case T::ReceiptOut::AboveBalance:
            // Paid meanwhile at another workstation: the page shows the balance on file.
            refusal = T::aboveBalance(QString::number(amount.toLongLong()), r.balance);
            // The next try is then measured against the new figure: if 800 stood on the page and
            // 300 is owed, an amount of 500 is now refused before any call to the database.
            StoneBal->setText(QString::number(r.balance));
            break;
        }
        if (!refusal.isEmpty()) {
            Label144->setText(refusal);
            Label144->show();
            return;
        }
        // The receipt stands although the first answer was lost. The user is told its number, and
        // the rest runs as after any other save.
        if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what + QStringLiteral(", number ") + r.number));
        receiptSaved(r, amount);
    });
}

// The common end of a fresh save and of a held one found on file. The amount comes separately
// because it is the text that was typed. The page and balance are brought up to date first and
// printing comes last, so a printer failure leaves the screen correct.
void TombPan::receiptSaved(const T::ReceiptOut& r, const QString& amount) {
    Session& s = w.session;
    TombReceipt->hide();
    StoneBal->setText(QString::number(r.balance));
    s.BrTel = r.tel;
    // The receipts list, when it is shown, holds the new one too; the receipt
    // stands whatever its reading meets.
    if (!StoneRecGrid->isHidden())
        w.afterSave(QStringLiteral("Receipt %1 is saved, but the receipts list was not read again").arg(r.number), [&] { fillReceipts(); });
    // Printing follows the commit: a slip that fails never unsaves the receipt.
    if (s.PrinterOn != QLatin1String("Y")) return;
    const QStringList lines = T::receiptSlip(s, r, amount, sysinfo::today(), sysinfo::now().time());
    auto* m = w.get<MembersApi>();
    // Without the members module the name stays empty and the slip is still printed.
    const QString longName = m ? m->openPolicy().longName : QString();
    for (int copy = 0; copy < 2; ++copy) {
        // A copy that fails ends the loop, so the second is not tried after a failed first. Each
        // printed copy gets its own audit entry, and a failure to write one is reported as such,
        // not as a failed receipt.
        if (!slips::print(s, lines, slips::Layout::Tombstone, longName, QStringLiteral("Receipt ") + r.number)) return;
        w.afterSave(QStringLiteral("Receipt %1 is saved and printed, but its audit entry was not written").arg(r.number),
                    [&] { audit::write(w.db(), s, member(), QStringLiteral("Receipt Print Completed.")); });
    }
}

// Works as a switch: a second click closes the list without reading anything.
void TombPan::Button10Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (!StoneRecGrid->isHidden()) {
            StoneRecGrid->setVisible(false);
            return;
        }
        if (StoneRow <= 0) return;
        StoneRecGrid->setHeadings({QStringLiteral("Receipt Nr"), QStringLiteral("Amount"), QStringLiteral("Date")});
        // The list is filled before it is shown, so a read that throws leaves it hidden.
        fillReceipts();
        StoneRecGrid->setVisible(true);
        StoneRecGrid->raise();
    });
}

// Replaces the whole content. It sets no headings: the refresh after a save runs only when the
// list is already open, and Button10Click has set them by then.
void TombPan::fillReceipts() {
    ui::GridBlock rows = StoneRecGrid->block();
    T::receiptRows(w.db(), StoneRow, rows);
    // receiptRows delivers six rows or more, which with the heading make the seven the grid was
    // created with.
    StoneRecGrid->fill(std::move(rows), 7);
}

// The cell does not matter; a click on any of them closes the list.
void TombPan::StoneRecGridSelectCell(int, int) {
    w.session.touch();
    StoneRecGrid->setVisible(false);
}
