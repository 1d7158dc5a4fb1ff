/*
 * Issues a desk receipt together with the premium credit it may earn a member, then shows and
 * prints that credit. issueWithCredit does the database work in one save, so the receipt, the
 * credit and the audit rows stand or fall together. RecFune::afterCredit takes the credit's result
 * and brings the member window up to date if it shows that member. It then builds the slip with
 * creditSlip and prints it, so it must run after the save.
 */
#include "funerals/MemberCredit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "funerals/FunReceiptPanel.h"
#include "funerals/ReceiptDesk.h"
#include "members/Api.h"
#include "payments/ReceiptRules.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shared/Slips.h"
#include "shell/Shell.h"

namespace funerals::credit {

DeskOutcome issueWithCredit(db::Connection& c, const Session& s, const funrec::DeskReceipt& d, StockApi* stock, PaymentsApi* payments,
                            const QString& card, const QString& shownMember, const DeskAudit& audit, DeskOutcome* attempted) {
    // A refusal found in the save takes back the number it took.
    struct NotIssued {
        // Carries the refusal out of the save, so the caller still learns why nothing was issued.
        DeskOutcome o;
    };
    try {
    return db::inSave(c, [&] {
        // Cleared on entry and filled as the last step inside the save, so the caller still holds
        // the outcome if inSave throws after that.
        if (attempted) *attempted = {};
        DeskOutcome o;
        funrec::DeskReceipt with = d;
        // The arrangement of the deceased captured within 60 days whose
        // referring member has not been credited yet, read locked with the
        // receipt's number.
        if (d.kind == funrec::Kind::Funeral && payments) with.referralSince = sysinfo::today().addDays(-60);
        if (d.kind == funrec::Kind::Goods) with.card = card;
        o.receipt = funrec::issueDesk(c, s, with, stock);
        // An exception is used because a plain return would end the save normally.
        if (o.receipt.result != funrec::Result::Issued) throw NotIssued{o};
        QStringList rows = audit.before;
        if (payments) {
            // A funeral credits the referring member, and only for a number of exactly 8
            // characters; goods credit the card's member and pass no referral row.
            if (d.kind == funrec::Kind::Funeral && o.receipt.referralMember.size() == 8)
                o.credit = payments->creditMember(c, s, o.receipt.referralMember, shownMember, o.receipt.referralTranid, &rows,
                                                  &o.receipt.member);
            else if (d.kind == funrec::Kind::Goods && !card.isEmpty())
                o.credit = payments->creditMember(c, s, card, shownMember, QString(), &rows, &o.receipt.member);
        }
        // The order is kept on purpose: the caller's first rows, those the credit added, then the
        // rest. afterCredit goes in only when the credit was done.
        rows << audit.after;
        if (o.credit && o.credit->done) rows << audit.afterCredit;
        rows << audit.tail;
        // Uses the save's own connection, so a failure before the end leaves no audit rows for a
        // receipt that does not exist.
        audit::write(c, s, shownMember, rows);
        if (attempted) *attempted = o;
        return o;
    });
    } catch (const NotIssued& n) {
        return n.o;
    }
}

QStringList creditSlip(const slips::Who& who, const QString& lidno, const MemberCredited& m, const QString& installName, bool referral) {
    QStringList l = who.header;
    l << QStringLiteral(" ") << QStringLiteral("Branch :  ") + who.branch << QStringLiteral("Tel :  ") + who.tel
      << QStringLiteral("Cashier :  ") + who.cashier << QStringLiteral(" Member Nr : ") + lidno << QStringLiteral(" Company :    Policy : ")
      << QStringLiteral(" Receipt Nr : ") + m.number << QStringLiteral(" Payment Received : R") + QString::number(m.premium)
      << QStringLiteral(" Paid On : ") + ui::shortDate(who.today) << QStringLiteral(" ") << QStringLiteral(" Your policy is now paid until : ")
      << QStringLiteral("        ") + db::sqlDate(m.paidUntil) << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ")
      << QStringLiteral("Thank you for your support.  ") << QStringLiteral(" ") << who.footer;
    // The seasonal lines depend on the slip's date, and one branch is left out by name.
    if (who.branch != QLatin1String("Hanlow") && slips::festiveSeason(who.today)) {
        const QString indent = referral ? QStringLiteral("     ") : QString(8, QLatin1Char(' '));
        l << QStringLiteral(" ") << QStringLiteral(" ") << indent + installName + QStringLiteral(" wishes you a  ")
          << QStringLiteral("   wonderful festive season")
          << QStringLiteral("    and a prosperous %1.").arg(slips::comingYear(who.today)) << QStringLiteral(" ")
          << QStringLiteral("Please take note of our office  ") << QStringLiteral("hours during December. ")
          << QStringLiteral("  16 December - Closed") << QStringLiteral("  24 December - 08H00 - 12H00")
          << QStringLiteral("  25 December - Closed") << QStringLiteral("  26 December - Closed")
          << QStringLiteral("  31 December - 08H00 - 12H00 ") << QStringLiteral("  01 January - Closed")
          << QStringLiteral("  02 January - 08H00 - 11H00 ") << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" .");
    }
    return l;
}

}  // namespace funerals::credit

// A credit that was not done leaves the receipt standing: the operator is told why, and no slip is
// built.
void RecFune::afterCredit(const MemberCredited& m, bool referral) {
    if (!m.done) {
        dialogs::current().message(QStringLiteral("The receipt is saved. ") + m.why);
        return;
    }
    const QString shown = funerals::funrec::currentMember(w);
    // The member window shows the credit only when it holds the credited member.
    QWidget* top = window();
    auto* members = w.get<MembersApi>();
    // An empty member number must not match an empty member window, so it is ruled out first.
    const bool open = members && !m.lidno.isEmpty() && shown == m.lidno;
    if (open) {
        members->showPaidTo(m.paidUntil);
        if (auto* l = top->findChild<QLabel*>(QStringLiteral("Label530")))
            l->setText(QStringLiteral("This Policy Paid Until : ") + receipts::displayForm(m.paidUntil));
        if (auto* e = top->findChild<QLineEdit*>(QStringLiteral("Payment"))) e->setText(QString::number(m.premium));
        if (auto* e = top->findChild<QLineEdit*>(QStringLiteral("RecNr"))) e->setText(m.number);
    }
    slips::Who who = slips::who(w.session, sysinfo::today());
    // Kept before printing, so the slip is there even if the printer fails.
    lastCreditSlip = funerals::credit::creditSlip(who, m.lidno, m, w.session.installName, referral);
    // A referral credit goes to the "Receipt" printer, a card credit to the printer in use at
    // login.
    if (funerals::funrec::printSlip(w, lastCreditSlip, slips::Layout::Authorised, funerals::funrec::longName(w), !referral,
                                    QStringLiteral("Member discount receipt ") + m.number))
        pending << QStringLiteral("Receipt Print Completed.");
    // Does not depend on the print: the credit is saved, so the panel closes either way.
    if (open)
        if (auto* p = top->findChild<QWidget*>(QStringLiteral("PanNewRec"))) p->hide();
    if (!tailSaved) pending << QStringLiteral("Receipt issued done.");
}
