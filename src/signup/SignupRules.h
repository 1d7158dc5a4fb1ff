#pragma once
// The rules of a branch sign-up that need no widgets: identity numbers and
// ages, join and deduction dates, the plan's premium and the plans allowed at
// an age, the first receipt's months and paid-until date, and the slips.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

class Config;
struct Session;

namespace signup {

// The second company's branch: its own plans, fixed premiums and joining fee.
inline const QString kSecondCompanyBranch = QStringLiteral("Hanlow");
// The configured signing branches (hvx.conf SigningBranches).
QStringList signingBranches(const Config& c);
// The administrator (AdminName) and the operators of the signing branches sign on the pad.
bool signsOnPad(const Config& c, const QString& userName, const QString& userBranch);

// --- identity numbers and ages ---
// Thirteen digits whose last is the check digit of the rest.
bool idNumberValid(const QString& id);
// The birth date in the first six digits (YYMMDD): the 1900s when YY lies
// after this year's two digits, else the 2000s. None when they make no date.
std::optional<QDate> birthFromId(const QString& id, const QDate& today);
// Days from the birth date to today over 365.25.
double ageOn(const QDate& birth, const QDate& today);
// The age from an identity number, 0 when it holds no date.
double ageFromId(const QString& id, const QDate& today);
// As shown: two decimals, truncated (34.50); under ten a leading blank and three decimals.
QString ageText(double age);

// --- the compliance pages ---
// Page 1: the record of advice's three answers ("Yes", "No" or none), the
// other policies' details and how many of the eight points under "Important
// Information For Client" and "General" are ticked.
struct AdvicePage {
    QString objective, afford, other, details;
    int ticked = 0;
};
// Why page 1 does not pass, or empty when it does.
QString adviceRefusal(const AdvicePage& p);
// Whether the other policies' details are what page 1 is missing.
bool adviceWantsDetails(const AdvicePage& p);
// Page 2: how many of its ten points are ticked and the three declaration answers.
struct DeclarationPage {
    int ticked = 0;
    QStringList answers;
};
// Why page 2 does not pass, or empty when it does.
QString declarationRefusal(const DeclarationPage& p);

// --- dates ---
// The join date the capture opens with: the first of this month up to the
// 14th, else the first of the next month.
QDate openingJoinDate(const QDate& today);
// The join date once the compliance pages pass: the first of this month up
// to the 15th, else the first of the next.
QDate complianceJoinDate(const QDate& today);
// The first deduction month of a mandate: a stop order moves on after the
// 9th, a debit order after the 8th; always the first of a month.
QDate mandateStart(bool stopOrder, const QDate& today);

// --- the plan's premium ---
// The fixed premium of a plan of the second company's branch; none for another name.
std::optional<int> secondCompanyPremium(const QString& plan);
// The second company's plans, in list order.
QStringList secondCompanyPlans();
bool isChild(const QString& relation);
// R10 for every child beyond the sixth.
int childSurcharge(int children);

// The plans that an applicant and the dependants of these ages may join.
struct Ages {
    double applicant = 0;
    std::vector<double> dependants;   // the shown rows, 0 for a row without a date
    bool firstDependantNamed = false;
};
bool planAllowed(const QString& plan, const Ages& a);

// --- the first receipt ---
struct ReceiptInput {
    QString amount;       // as typed
    int due = 0;          // the premium, plus the joining fee when it is taken
    bool fee = false;
    bool secondCompany = false;
};
// The whole months the amount pays; none when the amount is not the amount
// due or a whole number of it ("Amount not correct !").
std::optional<int> monthsPaid(const ReceiptInput& r);
// The paid-until date: the join month plus the months paid, less one when
// the policy joins before the 15th, carried into later years; the month's
// real last day.
QDate firstPaidUntil(const QDate& join, int months);
// The paid-until date that a month paid into gives the branch's receipts:
// the month's real last day (29 February in a leap year).
QDate paidMonthEnd(int year, int month);
// The receipt numbers tried in order: the identity number, then with "1", then with "12".
QStringList receiptNumberCandidates(const QString& id);

// The lines of the first receipt's slip.
struct SlipInput {
    QStringList header, footer;    // four lines each
    QString branch, tel, cashier;
    QString idNo, company, plan, receiptNo, amount;
    QDate today, paidUntil;
};
// The slip's lines of the operator's workstation: header, footer, branch, telephone, cashier.
SlipInput slipOf(const Session& s);
QStringList receiptSlip(const SlipInput& s);       // the branch's first receipt
QStringList applicationSlip(const SlipInput& s);   // the signed application's first payment

// --- the head-office queue ---
inline const QStringList kStatuses{QStringLiteral("Completed"), QStringLiteral("Waiting"), QStringLiteral("Busy"),
                                   QStringLiteral("Rejected")};
// A rejection note signed with its author and time.
QString signedRejectNote(const QString& note, const QString& user, const QDateTime& now);
// A rejection needs a note of more than five characters.
bool rejectNoteLongEnough(const QString& note);

}  // namespace signup
