/*
 * Builds the text of payment slips as lists of lines, top to bottom, from the values in a
 * SlipInfo. The builders for new receipts share receiptLines and then append their own greetings
 * and notices, while the copy and the bank fee slip assemble their lines separately. Branch names
 * steer the wording: greetingBranch opens the seasonal and company texts, and "Hanlow" gets its
 * own company line and no data notices. The functions keep no state between calls and print
 * nothing themselves; the caller gets the finished list.
 */
#include "payments/Slip.h"

#include "payments/ReceiptRules.h"

namespace receipts {

namespace {
const QString kStars = QStringLiteral("*   *   *   *   *   *   * ");
const QString& kImportant = slips::kImportantNotice;

// For "Hanlow" the company name is fixed and s.company is ignored. The gap argument counts only
// there: new receipts pass four spaces and the copy passes three, while other branches always get
// three.
QString companyLine(const SlipInfo& s, const char* hanlowGap) {
    if (s.ownBranch == QLatin1String("Hanlow"))
        return QStringLiteral(" Company : Quillmo") + QString::fromLatin1(hanlowGap) + QStringLiteral("Policy : ") + s.policy;
    return QStringLiteral(" Company : ") + s.company + QStringLiteral("   Policy : ") + s.policy;
}

// The values are joined in as ready text, so the amount and both dates must already be formatted
// by whoever fills the SlipInfo.
void body(QStringList& l, const SlipInfo& s) {
    l << QStringLiteral(" Receipt Nr : ") + s.number << QStringLiteral(" Payment Received : R") + s.amount
      << QStringLiteral(" Paid On : ") + s.paidOn << QStringLiteral(" ") << QStringLiteral(" Your policy is now paid until : ")
      << QStringLiteral("        ") + s.paidUntil << QStringLiteral("                                \u00a4 ")
      << QStringLiteral("Thank you for your support.  ") << QStringLiteral(" ");
}

void who(QStringList& l, const SlipInfo& s) {
    l << QStringLiteral("Branch :  ") + s.branch << QStringLiteral("Tel :  ") + s.tel << QStringLiteral("Cashier :  ") + s.cashier
      << QStringLiteral(" Member Nr : ") + s.member;
}

QString prosperous(const QDate& today) {
    return QStringLiteral("    and a prosperous %1.").arg(comingYear(today));
}

// The short greeting of the copy and the authorised slip.
void greeting(QStringList& l, const SlipInfo& s) {
    // Both conditions must hold, otherwise the list stays as it was. The season test is
    // festiveSeason, not the plain month test standardSlip uses for its longer December text.
    if (!greetingBranch(s.ownBranch) || !festiveSeason(s.today)) return;
    l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral("     ") + s.shortName + QStringLiteral(" wishes you a  ")
      << QStringLiteral("   wonderful festive season") << prosperous(s.today) << QStringLiteral(" ") << QStringLiteral(" ")
      << QStringLiteral(" ") << QStringLiteral(" .");
}

// One block per wrong item of the member's data; false when none.
bool dataNotices(QStringList& l, const SlipInfo& s) {
    // The array order is the print order: postal address, ID number, cellphone. Each wrong item
    // adds five lines, so a member with a wrong ID and a wrong cellphone gets ten.
    const std::pair<bool, const char*> items[] = {
        {s.postalWrong, "correct postal address."}, {s.idWrong, "  correct ID Number."}, {s.cellWrong, "correct cellphone nr."}};
    bool any = false;
    for (const auto& [shown, text] : items) {
        if (!shown) continue;
        l << QStringLiteral(" ") << kStars << QStringLiteral(" We do not have your ") << QString::fromLatin1(text)
          << QStringLiteral("*   *   *   *   *   *   *  ");
        any = true;
    }
    // authorisedSlip uses this result to decide on its closing request; standardSlip ignores it.
    return any;
}
}  // namespace

bool greetingBranch(const QString& b) {
    // The match is exact, including case, so an empty or differently spelled name gets none of the
    // texts that depend on this list.
    for (const char* n : {"Borelo", "Castry", "Davelo", "Fenmar", "Gorvik"})
        if (b == QLatin1String(n)) return true;
    return false;
}

bool overTwentyOne(const QString& ageText, const QString& relationship, const QString& status) {
    // Only the part before the first point counts: "21.9" gives 21 and is not over, "22.0" gives
    // 22 and is. Empty or non-numeric text converts to 0 and so never qualifies.
    const int age = ageText.section(QLatin1Char('.'), 0, 0).toInt();
    const QString st = status.toUpper();
    // Age alone is not enough: the person must also be a child with one of these three statuses.
    // Case is ignored, but extra spaces would break the match.
    return age > 21 && relationship.toUpper() == QLatin1String("CHILD") &&
           (st == QLatin1String("ACTIVE") || st == QLatin1String("RE-JOINED") || st == QLatin1String("SUSPENDED"));
}

// Lines 0 to 22, shared by the slips of new receipts.
static QStringList receiptLines(const SlipInfo& s) {
    // A copy of the header, so the lines appended here do not reach the caller's SlipInfo.
    QStringList l = s.header;
    l << QStringLiteral(" ");
    who(l, s);
    l << companyLine(s, "    ");
    body(l, s);
    // The footer closes the shared part, so whatever standardSlip and authorisedSlip add appears
    // below it.
    l << s.footer;
    return l;
}

QStringList standardSlip(const SlipInfo& s) {
    QStringList l = receiptLines(s);
    const bool five = greetingBranch(s.ownBranch);
    // Applies from 1 to 31 December. The office hours are fixed text; only the year in the
    // greeting follows today's date.
    if (five && s.today.month() == 12)
        l << QStringLiteral("        HVX wishes you a  ") << QStringLiteral("   wonderful festive season") << prosperous(s.today)
          << QStringLiteral(" ") << QStringLiteral("Please take note of our office  ") << QStringLiteral("hours during December. ")
          << QStringLiteral("  16 December - Closed") << QStringLiteral("  24 December - 08H00 - 12H00")
          << QStringLiteral("  25 December - Closed") << QStringLiteral("  26 December - Closed")
          << QStringLiteral("  31 December - 08H00 - 12H00 ") << QStringLiteral("  01 January - Closed")
          << QStringLiteral("  02 January - 08H00 - 11H00 ") << QStringLiteral(" ") << QStringLiteral(" .");
    if (s.ownBranch != QLatin1String("Hanlow")) {
        dataNotices(l, s);
        // An empty list drops the whole block, heading included. Unlike authorisedSlip, this does
        // not ask checkDependants.
        if (!s.over21.isEmpty()) {
            l << QStringLiteral("   ") << kImportant << QStringLiteral("----------------------------------")
              << QStringLiteral("These dependants are older") << QStringLiteral("then 21 and are not covered :") << s.over21
              << QStringLiteral("Please note cover for children ") << QStringLiteral("between the ages of 21 and 29")
              << QStringLiteral("years is available on the") << QStringLiteral("express plan.")
              << QStringLiteral("Please consult the office for") << QStringLiteral("more information.") << QString()
              << QStringLiteral("Main member must make next") << QStringLiteral("premium payment at branch")
              << QStringLiteral("due to dependant becoming") << QStringLiteral("21 years of age.")
              << QStringLiteral("----------------------------------") << QString() << QString();
        }
    }
    // Added only when the slip is built with printing set, so the same receipt can yield a shorter
    // list otherwise.
    if (five && s.printing)
        l << QStringLiteral(" Please note that the funeral trust of") << QStringLiteral(" ") + s.longName + QStringLiteral(" at Borelo")
          << QStringLiteral(" is now the private company HVX.") << QStringLiteral(" Your policy and the terms and conditions")
          << QStringLiteral(" thereof remain exactly the same with") << QStringLiteral(" Brenvale life as the underwriter.");
    return l;
}

QStringList authorisedSlip(const SlipInfo& s) {
    QStringList l = receiptLines(s);
    greeting(l, s);
    if (s.ownBranch != QLatin1String("Hanlow")) {
        bool any = dataNotices(l, s);
        // Here the dependants appear only if checkDependants is set as well, in a shorter block
        // framed by stars.
        if (s.checkDependants && !s.over21.isEmpty()) {
            l << QStringLiteral("   ") << kStars << QStringLiteral("These dependants are older")
              << QStringLiteral("then 21 and are not covered :") << s.over21 << kStars;
            any = true;
        }
        // Printed once, however many notices came before it. With only the cellphone wrong, five
        // notice lines and these four follow the greeting.
        if (any) l << QStringLiteral(" ") << QStringLiteral("Please visit our offices to") << QStringLiteral(" correct this information. ") << QString();
    }
    return l;
}

// The copy mark stands both above the branch details and below the receipt body, before the
// footer. Data and dependant notices are left out; only the short greeting can follow.
QStringList copySlip(const SlipInfo& s) {
    const QString mark = QStringLiteral(" *****    Receipt Copy    *****");
    QStringList l = s.header;
    l << QStringLiteral(" ") << QStringLiteral(" ") << mark << QStringLiteral(" ");
    who(l, s);
    l << companyLine(s, "   ");
    body(l, s);
    l << mark << QStringLiteral(" ") << s.footer;
    greeting(l, s);
    return l;
}

// Does not use companyLine or body: the payment is worded as bank fees, and "Hanlow" gets no
// special company line.
QStringList bankFeeSlip(const SlipInfo& s) {
    QStringList l = s.header;
    l << QStringLiteral(" ");
    who(l, s);
    l << QStringLiteral(" Company : ") + s.company + QStringLiteral("   Policy : ") + s.policy
      << QStringLiteral(" Receipt Nr : ") + s.number << QStringLiteral(" Payment Received : R") + s.amount
      << QStringLiteral(" Paid On : ") + s.paidOn << QStringLiteral(" ") << QStringLiteral(" Payment received for bankfees.")
      << QStringLiteral(" Your Policy is paid until : ") << QStringLiteral("      ") + s.paidUntil << QStringLiteral(" ")
      << QStringLiteral("                                \u00a4 ") << QStringLiteral(" ") << s.footer;
    return l;
}

bool upgradeNoticeDue(const QString& branch, const QDate& today) {
    // The end date is exclusive: 31 January 2016 still qualifies, 1 February 2016 does not, nor
    // does any later day.
    return greetingBranch(branch) && today < QDate(2016, 2, 1);
}

// Each entry is one line of the slip, broken by hand, so a changed sentence has to be split again
// to the same width.
QStringList upgradeNotice() {
    // By line: the text starts on line 2 of the page.
    return {QString(), QString(), QStringLiteral("Electronic premium receipt system"), QStringLiteral("upgrade"), QString(),
            QStringLiteral("Upgrades to our electronic receipt"), QStringLiteral("system will take place in January "),
            QStringLiteral("2016 and be in operation from"), QStringLiteral(" 1 February 2016. The following"),
            QStringLiteral(" information is important to"), QStringLiteral("all members."),
            QStringLiteral("a. As currently required, premiums"), QStringLiteral(" for the current month is"),
            QStringLiteral(" required to be paid by the 7th"), QStringLiteral("of the month."),
            QStringLiteral("b. New additional : premiums paid"), QStringLiteral("from the 8 - 15th of the month"),
            QStringLiteral("will require confirmation that"), QStringLiteral("no deaths occured before premium"),
            QStringLiteral("acceptance."), QStringLiteral("c. new additional : All payments"),
            QStringLiteral("later then the 15th of the month"), QStringLiteral("will prompt the electronic "),
            QStringLiteral("system for a double payment, in "), QStringLiteral("order to prevent the policy to"),
            QStringLiteral("be in arrears."), QString(), QStringLiteral("We request kindly that members"),
            QStringLiteral("make sure their premiums are"), QStringLiteral("up to date by 1 February 2016."), QString(),
            QStringLiteral(".")};
}

}  // namespace receipts
