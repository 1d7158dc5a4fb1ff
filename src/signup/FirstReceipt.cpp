// "New Member Receipt": the first premium of an application taken at the
// counter of a branch that does not sign on the pad. The application row
// carries the receipt's number and amount to head office, whose take-on
// issues the member's receipts; the branch prints the slip.
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "payments/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Shell.h"
#include "signup/BranchNewPanel.h"
#include "signup/SignupRules.h"

// Builds the receipt panel hidden inside the capture panel; DoNewRecClick shows it. The premium
// box is read-only because OKNewMemRecClick reads the price to check against back from it, so only
// DoNewRecClick and JoinFeeClick change it.
void BranchNewPanel::buildReceipt() {
    NewMemRec = ui::panel(this, "NewMemRec", 220, 110, 360, 250);
    QWidget* p = NewMemRec;
    ui::title(p, "", QStringLiteral("New Member Receipt"), 16, 8, 10);
    ui::label(p, "", QStringLiteral("Premium"), 16, 46);
    NewAmPrem = ui::edit(p, "NewAmPrem", 110, 43, 90);
    NewAmPrem->setReadOnly(true);
    ui::label(p, "", QStringLiteral("Amount"), 16, 76);
    NewAmPaid = ui::edit(p, "NewAmPaid", 110, 73, 90);
    NewAmPaid->setMaxLength(5);
    // The pattern admits up to five digits but also an empty box, so the validator does not spare
    // OKNewMemRecClick its check of the amount.
    NewAmPaid->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), NewAmPaid));
    JoinFee = ui::check(p, "JoinFee", QStringLiteral("Member must pay joining fee."), 16, 104, 320, 18);
    Label491 = ui::label(p, "Label491", QString(), 16, 130, 330, 18);
    ui::setRed(Label491, true);
    Label491->hide();
    ui::label(p, "", QStringLiteral("You may not change member details "), 16, 156);
    ui::label(p, "", QStringLiteral("  after this receipt has been issued !"), 16, 174);
    OKNewMemRec = ui::button(p, "OKNewMemRec", QStringLiteral("OK"), 170, 212, 85, 25);
    CancelNewmemRec = ui::button(p, "CancelNewmemRec", QStringLiteral("Cancel"), 262, 212, 85, 25);
    NewMemRec->hide();
    ui::onClick(JoinFee, [this] { w.guard("JoinFeeClick", [this] { JoinFeeClick(); }); });
    ui::onClick(OKNewMemRec, [this] { w.guard("OKNewMemRecClick", [this] { OKNewMemRecClick(); }); });
    ui::onClick(CancelNewmemRec, [this] { CancelNewmemRecClick(); });
}

// Opens the receipt panel once the capture holds a policy type, a surname, first names and an id
// number. A failed check shows its reason in Label490 on the capture panel and leaves the receipt
// panel unopened.
void BranchNewPanel::DoNewRecClick() {
    w.session.touch();
    if (signingUser() || idInUse()) return;
    Label491->hide();
    if (Brpol->currentIndex() < 0) {
        Label490->setText(QStringLiteral("You must select a policy type !"));
        Label490->show();
        return;
    }
    if (BrSur->text().isEmpty() || brfirst->text().isEmpty() || brid->text().isEmpty()) {
        Label490->setText(QStringLiteral("You must enter the new member name, and id number !"));
        Label490->show();
        return;
    }
    Label490->hide();
    // The panel is reused, so what an earlier opening left behind is undone: JoinFeeClick may have
    // raised the premium and locked the amount.
    JoinFee->setChecked(false);
    NewAmPrem->setText(brPrem->text());
    NewAmPaid->clear();
    NewAmPaid->setReadOnly(false);
    OKNewMemRec->setEnabled(true);
    NewMemRec->show();
    NewMemRec->raise();
    NewAmPaid->setFocus();
}

// Ticking the box adds the fee to the premium shown, and clearing it starts again from brPrem.
// Repeated clicks therefore do not pile up fees: with a premium of 80 and a fee of 150 the box
// goes 80, 230, 80.
void BranchNewPanel::JoinFeeClick() {
    w.session.touch();
    if (!JoinFee->isChecked()) {
        NewAmPrem->setText(brPrem->text());
        NewAmPaid->setText(brPrem->text());
        NewAmPaid->setReadOnly(false);
        return;
    }
    const int due = NewAmPrem->text().toInt();
    // The second company's branch has a fixed fee of 100, so 80 becomes 180. The amount is neither
    // filled in nor locked here, unlike the other branches below.
    if (w.session.UserBranch == signup::kSecondCompanyBranch) {
        NewAmPrem->setText(QString::number(due + 100));
        return;
    }
    // Elsewhere the fee comes from the premium table by the plan's code. The sum is filled in as
    // the amount and locked, so fee and first premium are paid together; when no row is found,
    // both boxes keep their values.
    const auto r = w.db().query(QStringLiteral("select PremInitialPremium from tblpremium where GroupID = ? limit 1"), {newmempol.toInt()});
    if (r.empty()) return;
    NewAmPrem->setText(QString::number(r.first().toInt(u"PremInitialPremium") + due));
    NewAmPaid->setText(NewAmPrem->text());
    NewAmPaid->setReadOnly(true);
}

void BranchNewPanel::CancelNewmemRecClick() {
    w.session.touch();
    NewMemRec->hide();
}

// Issues the receipt in a fixed order: check the amount, find a number, write the application,
// lock the capture, print. The slip comes after writeApplication because that call can still
// refuse, and a refused application must not leave a printed receipt behind.
void BranchNewPanel::OKNewMemRecClick() {
    Session& s = w.session;
    s.touch();
    if (idInUse()) return;
    OKNewMemRec->setEnabled(false);
    // The button is off while the click is handled, so a second click cannot start another
    // receipt. The destructor turns it on again on each return below and also when a call throws.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{OKNewMemRec};

    const bool second = s.UserBranch == signup::kSecondCompanyBranch;
    const auto months = signup::monthsPaid({NewAmPaid->text(), NewAmPrem->text().toInt(), JoinFee->isChecked(), second});
    if (!months) {
        Label491->setText(QStringLiteral("Amount not correct !"));
        Label491->show();
        return;
    }
    PaymentsApi* pay = w.get<PaymentsApi>();
    db::Connection& c = w.db();
    // A null PaymentsApi gives an empty number and so ends in the same refusal as finding no free
    // number.
    const QString number = pay ? pay->freeReceiptNumber(c, signup::receiptNumberCandidates(brid->text())) : QString();
    if (number.isEmpty()) {
        Label491->setText(QStringLiteral("Can not issue receipt for new member !"));
        Label491->show();
        return;
    }
    const QDate paidUntil = signup::firstPaidUntil(brdate->date(), *months);
    // The list position of the policy type, not its text, is matched with OrgID, so the order of
    // the entries in Brpol has to follow those codes.
    const auto insurer = c.query(QStringLiteral("select InsurerContr from tblpremium where OrgID = ? and PremPremium = ? limit 1"),
                                 {Brpol->currentIndex(), brPrem->text().toInt()});
    signup::Extras x;
    x.receiptNo = number;
    // Going through a number drops leading zeros: "00150" is stored and printed as "150".
    x.amountPaid = QString::number(NewAmPaid->text().toInt());
    x.insurer = insurer.empty() || insurer.first().str(u"InsurerContr").isEmpty() ? QStringLiteral("0")
                                                                                   : insurer.first().str(u"InsurerContr");
    x.joiningFee = JoinFee->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    signup::OpenApplication other;
    edits::Conflict changed;
    // Passes the row's id if this application was saved before, else 0. The outcomes are tested in
    // turn below: another open application, a conflicting change, a key of 0, and otherwise the
    // key of the written row.
    const qlonglong key = signup::writeApplication(c, s, NewmemSaved ? newmemid : 0, signup::Writer::Receipt, application(), x, &other,
                                                   &written_, &changed);
    if (other.tranid) {
        dialogs::message(signup::openApplicationText(other) + QStringLiteral(" No receipt was issued."));
        return;
    }
    if (changed.any()) {
        written_.told(changed);
        dialogs::message(changed.text(QStringLiteral("Application %1").arg(newmemid), OKNewMemRec->text()) +
                         QStringLiteral(" No receipt was issued."));
        return;
    }
    if (!key) {
        Label491->setText(QStringLiteral("Application %1 was taken on at head office.").arg(newmemid));
        Label491->show();
        return;
    }
    // From here the capture stands for the written row, so a later save must carry this key. The
    // fields that identify the member, the plan and the join date are locked because the receipt
    // now rests on them.
    NewmemSaved = true;
    newmemid = key;
    for (QWidget* wd : {static_cast<QWidget*>(BrSur), static_cast<QWidget*>(brfirst), static_cast<QWidget*>(brid),
                        static_cast<QWidget*>(Brpol), static_cast<QWidget*>(brdate)})
        wd->setEnabled(false);
    Edit5->setText(number);
    // One receipt per application: the button that opens this panel goes off with the first.
    DoNewRec->setEnabled(false);

    signup::SlipInput slip = signup::slipOf(s);
    slip.idNo = brid->text();
    slip.company = s.installName;
    slip.plan = Brpol->currentText();
    slip.receiptNo = number;
    slip.amount = x.amountPaid;
    slip.today = sysinfo::today();
    slip.paidUntil = paidUntil;
    NewMemRec->hide();
    // The application already holds the receipt number, so with the printer off only the slip and
    // its audit row are left out. The audit row also depends on printPaymentSlip reporting
    // success.
    if (s.PrinterOn != QLatin1String("Y") || !pay) return;
    if (pay->printPaymentSlip(signup::receiptSlip(slip), QStringLiteral("Receipt %1").arg(number)))
        audit::write(c, s, QStringLiteral("New Member Receipt Printed "));
}
