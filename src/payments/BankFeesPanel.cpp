/*
 * Runs two separate entry panels for the member on show: this frame records a fee charged to the
 * member, and Panel124 on the Receipts tab issues the bank-fee receipt against a one-time number.
 * OK on Panel124 first settles a save whose outcome stayed unknown, then issues the receipt, and
 * only after that fills the number into the receipts panel and prints the slip. A refused number
 * is counted as a wrong code unless codes are locked out already.
 */
#include "payments/BankFeesPanel.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "payments/AuthNumbers.h"
#include "payments/BankFees.h"
#include "payments/ReceiptsPanel.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "payments/Rights.h"
#include "shell/Allow.h"

namespace {
// A caption to the left of a control, right-aligned in room enough for the
// larger font the member panel gets on large screens.
template <class W>
W* captioned(QWidget* parent, const QString& caption, W* control) {
    // The place is taken from the control, which must therefore be positioned already: a control
    // at x 150 gets a caption from 4 to 144, six pixels clear of it. Returning the control lets
    // creation, caption and assignment stand in one statement.
    auto* l = ui::label(parent, "", caption, control->x() - 146, control->y() + 2, 140, 18);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return control;
}
}  // namespace

// The members subsystem must be there before this panel is built: its panel becomes the parent and
// the reference to it is kept.
BankFeesPanel::BankFeesPanel(Shell& shell) : QFrame(shell.get<MembersApi>()->panel()), w(shell), m(*shell.get<MembersApi>()) {
    ui::initPanel(this, "LoadBank", 160, 150, 420, 230);
    hide();
    ui::title(this, "", QStringLiteral("Bank Fees"), 12, 8, 11);
    FeesAmount = captioned(this, QStringLiteral("Amount"), ui::edit(this, "FeesAmount", 150, 40, 80));
    FeesAmount->setMaxLength(4);
    // The pattern also accepts an empty field, so a missing amount is caught only on saving, by
    // bankfees::record.
    FeesAmount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), FeesAmount));
    FeesDate = captioned(this, QStringLiteral("Month"), ui::dateEdit(this, "FeesDate", 150, 68, 110));
    FeesDate->setDisplayFormat(QStringLiteral("MMM/yyyy"));
    FeesDescr = captioned(this, QStringLiteral("Description"), ui::edit(this, "FeesDescr", 150, 96, 250));
    FeesCan = ui::check(this, "FeesCan", QStringLiteral("Cancel Fees"), 150, 126);
    Label398 = ui::label(this, "Label398", QStringLiteral("Fees load done !"), 150, 152, 200, 18);
    ui::setGreen(Label398, true);
    Label398->hide();
    FeesSave = ui::button(this, "FeesSave", QStringLiteral("Save"), 150, 188);
    FeesCancel = ui::button(this, "FeesCancel", QStringLiteral("Close"), 240, 188);
    ui::onClick(FeesSave, [this] { FeesSaveClick(); });
    ui::onClick(FeesCancel, [this] { FeesCancelClick(); });

    QWidget* tab = m.area(QStringLiteral("Receipts"));
    Button300 = ui::button(tab, "Button300", QStringLiteral("Bank Fee"), 680, 160);
    Panel124 = ui::hiddenPanel(tab, "Panel124", 100, 20, 400, 200);
    QWidget* p = Panel124;
    ui::title(p, "", QStringLiteral("Bank Fees"), 12, 8, 11);
    Edit523 = captioned(p, QStringLiteral("Bank fees received :"), ui::edit(p, "Edit523", 160, 40, 80));
    // Display only, and the text printed on the slip; the amount booked is the 10 set in
    // bankfees::issueReceipt, so the two must change together.
    Edit523->setText(QStringLiteral("10"));
    Edit523->setEnabled(false);
    Edit12 = captioned(p, QStringLiteral("Auth Nr :"), ui::edit(p, "Edit12", 160, 70, 80));
    ComboBox146 = captioned(p, QStringLiteral("Payment Method :"), ui::combo(p, "ComboBox146", 160, 100, 130, 21, false));
    ComboBox146->addItems({QStringLiteral("Cash"), QStringLiteral("Debit Order")});
    Label1880 = ui::label(p, "Label1880", QStringLiteral("Code Not Correct !"), 250, 73, 140, 18);
    ui::setRed(Label1880);
    Label1880->hide();
    Button301 = ui::button(p, "Button301", QStringLiteral("OK"), 160, 150);
    Button302 = ui::button(p, "Button302", QStringLiteral("Cancel"), 250, 150);
    ui::onClick(Button300, [this] { Button300Click(); });
    ui::onClick(Button301, [this] { Button301Click(); });
    ui::onClick(Button302, [this] { Button302Click(); });
    // Both panels hold entries meant for one member, so they are put away when the member panel
    // signals an opening.
    m.onOpening([this] {
        Panel124->hide();
        hide();
    });
    // The overlays are registered only with a receipts panel that exists by now, so that one has
    // to be built first.
    if (auto* receipts = w.get<ReceiptsPanel>()) {
        receipts->overlays->add(this);
        receipts->overlays->add(Panel124);
    }
}

// --- the fee record ---

void BankFeesPanel::Button21Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        show();
        raise();
        Label398->hide();
        FeesAmount->clear();
        FeesDate->setDate(sysinfo::today());
        FeesDescr->clear();
        FeesAmount->setFocus();
    });
}

void BankFeesPanel::FeesSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString member = m.currentMember();
        if (member.isEmpty()) return;
        // False means only that the amount is empty or not all digits; a database error leaves as
        // an exception and goes to the guard.
        if (!bankfees::record(w.db(), w.session,
                              {member, FeesDate->date(), FeesAmount->text(), FeesCan->isChecked(), FeesDescr->text()})) {
            dialogs::message(QStringLiteral("Enter the amount of the fee."));
            FeesAmount->setFocus();
            return;
        }
        Label398->show();
    }, {this, [&] { Label398->show(); }});
}

void BankFeesPanel::FeesCancelClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { hide(); });
}

// --- the bank-fee receipt ---

void BankFeesPanel::Button300Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        if (!allow::may(QStringLiteral("issue receipts"), {allow::right(s, payments::rights::IssueReceipt)})) return;
        // Compared in upper case, so "Active" passes too; with any other status the click ends
        // without a message.
        const QString status = m.openPolicy().status.toUpper();
        if (status != QLatin1String("ACTIVE") && status != QLatin1String("RE-JOINED")) return;
        Edit12->clear();
        Label1880->hide();
        const bool office = s.UserBranch == QLatin1String("Finance") || s.UserBranch == QLatin1String("Head Office");
        // The index follows the order of the items added in the constructor: Finance and Head
        // Office start on Debit Order and may change it, other branches are fixed on Cash.
        ComboBox146->setCurrentIndex(office ? 1 : 0);
        ComboBox146->setEnabled(office);
        Panel124->show();
        Panel124->raise();
        Edit12->setFocus();
    });
}

void BankFeesPanel::Button301Click() {
    const QString number = Edit12->text();
    // Any other length does nothing at all: no message, and no wrong code counted against the
    // operator.
    if (number.size() != 6) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        const OpenPolicy pol = m.openPolicy();
        auto* receipts = w.get<ReceiptsPanel>();
        // A receipt whose outcome stayed unknown is looked up first: found, nothing is issued again.
        switch (hold_.before(w.db(), ui::entries(Panel124), [&](const QString& key) { return receipts->receiptOfKey(key); })) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved:
            Label1880->hide();
            Panel124->hide();
            return;
        }
        receipts::Issued is;
        // Only the issue is inside the try, so that hold_ learns of its database errors; those of
        // the later steps go to the guard.
        try {
            is = bankfees::issueReceipt(w.db(), s,
                                        {pol.lidno, ComboBox146->currentText() == QLatin1String("Debit Order"), pol.companyCode, pol.planCode, number});
        } catch (const db::Error& e) {
            hold_.failed(e, QStringLiteral("The bank-fee receipt"));
            return;
        }
        if (is.refused == receipts::Refusal::NoReceipt) {
            // The number is taken only while codes are not refused for wrong
            // ones: a right code then costs no read more than before.
            using authnumbers::Kind;
            // The refusal does not tell a wrong number from a lock-out, so the tries are read to
            // decide. During a lock-out the operator gets the waiting time and the code is not
            // counted.
            const authnumbers::Tries before = authnumbers::tries(w.db(), s);
            if (before.locked()) {
                dialogs::message(authnumbers::lockedText(before));
                return;
            }
            Label1880->show();
            // Counts this code on top of the tries just read: with four by this operator in the
            // window it is the fifth, which reaches kMaxWrongCodes, so the lock-out text follows
            // the red label.
            const authnumbers::Tries now = authnumbers::wrongCode(w.db(), s, Kind::BankFee, pol.lidno, before);
            if (now.locked()) dialogs::message(authnumbers::lockedText(now));
            return;
        }
        // The remaining refusals have nothing to do with the code typed, so they are told without
        // counting a try.
        if (is.refused != receipts::Refusal::None) {
            dialogs::message(receipts::refusalText(is.refused, s.UserBranch));
            return;
        }
        Label1880->hide();
        // Set before the printer is looked at, so the operator sees the number even where no slip
        // is printed.
        receipts->RecNr->setText(is.number);
        if (s.PrinterOn != QLatin1String("Y")) return;   // the panel stays; the number is used
        // The receipt stands: the slip's failure is told as that alone, and the panel closes however it ends.
        w.afterSave(QStringLiteral("Receipt %1 is saved, but its slip was not printed").arg(is.number), [&] {
            // The destructor hides the panel when the lambda ends, whether the printing returns or
            // throws.
            struct Close {
                QFrame* p;
                ~Close() { p->hide(); }
            } close{Panel124};
            receipts::SlipInfo info = receipts->slipInfo(is.number, Edit523->text(), ui::shortDate(is.paidUntil));
            // The slip is kept in the receipts panel and printed from there.
            receipts->RichEdit1 = receipts::bankFeeSlip(info);
            receipts->printSlip(receipts->RichEdit1, receipts::Layout::BankFee, is.number);
        });
    });
}

void BankFeesPanel::Button302Click() {
    // Leaves hold_ as it is, so a receipt of unknown outcome is still looked up at a later OK.
    w.guard(__PRETTY_FUNCTION__, [&] { Panel124->hide(); });
}
