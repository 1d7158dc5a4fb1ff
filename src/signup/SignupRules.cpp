/*
 * Turns a sign-up's typed values into verdicts, dates, month counts and printable lines, keeping
 * no state between calls. The current day comes in as an argument, so nothing here reads the
 * clock. The page checks stop at the first point that fails and return its message, an empty
 * string meaning a pass. For a receipt, monthsPaid yields the count that firstPaidUntil turns into
 * a date, and the slip functions lay out a SlipInput that slipOf has only partly filled.
 */
#include "signup/SignupRules.h"

#include <cmath>

#include "platform/ui/Ui.h"
#include "shared/Config.h"
#include "shared/Session.h"

namespace signup {

QStringList signingBranches(const Config& c) { return c.list(QStringLiteral("SigningBranches")); }

// Without the emptiness test an unset AdminName would match an operator with an empty name. Names
// and branches compare exactly, case included.
bool signsOnPad(const Config& c, const QString& userName, const QString& userBranch) {
    const QString admin = c.value(QStringLiteral("AdminName"));
    return (!admin.isEmpty() && userName == admin) || signingBranches(c).contains(userBranch);
}

// --- identity numbers and ages ---

bool idNumberValid(const QString& id) {
    if (id.size() != 13) return false;
    // isDigit also accepts the digits of other scripts; the limit of 127 keeps the number to ASCII
    // 0 to 9.
    for (QChar ch : id)
        if (!ch.isDigit() || ch.unicode() > 127) return false;
    auto d = [&id](int i) { return id.at(i - 1).digitValue(); };
    const int a = d(1) + d(3) + d(5) + d(7) + d(9) + d(11);
    // The six digits at even positions are read as one number and doubled. Digits 0, 1, 1, 0, 9, 8
    // give 11098, doubled 22196, whose digits add up to 20; with an odd-position sum of 13 the
    // total is 33, so the check digit must be 7.
    const int b = (((((d(2) * 10 + d(4)) * 10 + d(6)) * 10 + d(8)) * 10 + d(10)) * 10 + d(12)) * 2;
    int c = 0;
    for (int n = b; n > 0; n /= 10) c += n % 10;
    const int rest = (a + c) % 10;
    return (rest == 0 ? 0 : 10 - rest) == d(13);
}

std::optional<QDate> birthFromId(const QString& id, const QDate& today) {
    if (id.size() < 6) return std::nullopt;
    bool ok = false;
    const int yy = id.left(2).toInt(&ok);
    if (!ok) return std::nullopt;
    const int mm = id.mid(2, 2).toInt(&ok);
    if (!ok) return std::nullopt;
    const int dd = id.mid(4, 2).toInt(&ok);
    if (!ok) return std::nullopt;
    // toInt also takes a sign or a leading blank, so "+1" gets past the conversions above and is
    // turned away here.
    for (QChar ch : id.left(6))
        if (!ch.isDigit()) return std::nullopt;
    // In 2025 a YY of 26 reads as 1926 but 25 as 2025, so someone aged a hundred or more reads as
    // born a century later.
    const int century = yy > today.year() - 2000 ? 1900 : 2000;
    const QDate d(century + yy, mm, dd);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// The average year makes ages approximate around a birthday: 1 January 2001 to 1 January 2019 is
// 6574 days, or 17.9986, which ageText shows as 17.99.
double ageOn(const QDate& birth, const QDate& today) { return double(birth.daysTo(today)) / 365.25; }

// The 0 can equally mean a birth today; birthFromId tells the two apart.
double ageFromId(const QString& id, const QDate& today) {
    const auto b = birthFromId(id, today);
    return b ? ageOn(*b, today) : 0.0;
}

QString ageText(double age) {
    if (age < 10) {
        // Cut before formatting, because rounding would lift 9.9996 to 10.000.
        const double t = std::trunc(age * 1000) / 1000;
        return QLatin1Char(' ') + QString::number(t, 'f', 3);
    }
    return QString::number(std::trunc(age * 100) / 100, 'f', 2);
}

// --- dates ---

namespace {
QDate firstOfMonth(const QDate& d, bool next) {
    const QDate first(d.year(), d.month(), 1);
    return next ? first.addMonths(1) : first;
}
}  // namespace

// The cut falls a day earlier than in complianceJoinDate: on 15 March this gives 1 April, the
// other 1 March.
QDate openingJoinDate(const QDate& today) { return firstOfMonth(today, today.day() >= 15); }
// --- the compliance pages ---

namespace {
// The answers are compared with these exactly, so any other text, "yes" included, counts as
// unanswered.
const QString kYes = QStringLiteral("Yes"), kNo = QStringLiteral("No");
const QString kDeclined = QStringLiteral("Application declined: %1. Click cancel to continue.");
}  // namespace

// The length is taken untrimmed, so blanks count towards it.
bool adviceWantsDetails(const AdvicePage& p) { return p.other == kYes && p.details.size() <= 3; }

// The order decides which message shows: a "No" on the objective or the premium declines before
// later questions are looked at, and the ticks are counted last.
QString adviceRefusal(const AdvicePage& p) {
    if (p.objective == kNo) return kDeclined.arg(QStringLiteral("funeral cover is not the client's objective"));
    if (p.objective != kYes) return QStringLiteral("Answer whether funeral cover is the client's objective.");
    if (p.afford == kNo) return kDeclined.arg(QStringLiteral("the client cannot afford the premium"));
    if (p.afford != kYes) return QStringLiteral("Answer whether the client can afford the premium.");
    if (p.other != kYes && p.other != kNo) return QStringLiteral("Answer whether the client has other funeral policies.");
    if (adviceWantsDetails(p)) return QStringLiteral("Give the details of the client's other funeral policies (more than three characters).");
    if (p.ticked < 8) return QStringLiteral("Tick each point under \"Important Information For Client\" and \"General\" once it is explained: "
                                            "%1 of 8 are ticked.").arg(p.ticked);
    return {};
}

// Judges just the answers it is given: an empty list passes once ten points are ticked, so the
// caller must supply one entry for each declaration.
QString declarationRefusal(const DeclarationPage& p) {
    if (p.ticked < 10) return QStringLiteral("Tick each of the points 4) to 13) once it is explained: %1 of 10 are ticked.").arg(p.ticked);
    for (int i = 0; i < p.answers.size(); ++i) {
        if (p.answers[i] == kNo) return kDeclined.arg(QStringLiteral("the client does not confirm declaration %1)").arg(i + 1));
        if (p.answers[i] != kYes) return QStringLiteral("Answer the client's declaration %1).").arg(i + 1);
    }
    return {};
}

QDate complianceJoinDate(const QDate& today) { return firstOfMonth(today, today.day() >= 16); }
// On the 9th a stop order still starts this month while a debit order already moves to the next.
QDate mandateStart(bool stopOrder, const QDate& today) { return firstOfMonth(today, today.day() > (stopOrder ? 9 : 8)); }

// --- the plan's premium ---

std::optional<int> secondCompanyPremium(const QString& plan) {
    // The same six names stand in secondCompanyPlans in another order; a plan added to one list
    // needs adding to the other. Matching is case-sensitive.
    static const std::pair<const char*, int> premiums[] = {{"Economy", 50},        {"Luxury", 100},  {"Economy Single", 30},
                                                          {"Luxury Single", 60}, {"Pensioner Single", 70}, {"Vintage", 70}};
    for (auto [name, premium] : premiums)
        if (plan == QLatin1String(name)) return premium;
    return std::nullopt;
}

QStringList secondCompanyPlans() {
    return {QStringLiteral("Economy"), QStringLiteral("Luxury"), QStringLiteral("Economy Single"),
            QStringLiteral("Pensioner Single"), QStringLiteral("Vintage"), QStringLiteral("Luxury Single")};
}

bool isChild(const QString& relation) { return relation.compare(QLatin1String("Child"), Qt::CaseInsensitive) == 0; }

// Eight children cost 20, six cost nothing.
int childSurcharge(int children) { return children > 6 ? (children - 6) * 10 : 0; }

bool planAllowed(const QString& plan, const Ages& a) {
    // One person over the limit, applicant or dependant, closes the plan for the whole
    // application. A row without a date counts as 0 and so never raises the oldest age.
    double oldest = a.applicant;
    for (double d : a.dependants) oldest = std::max(oldest, d);
    const bool standard = plan == QLatin1String("Economy") || plan == QLatin1String("Luxury");
    if (oldest > 74 && (standard || plan == QLatin1String("Pensioner"))) return false;
    // Ages carry fractions, so the limit is passed soon after the 64th birthday: 64.5 is refused.
    // Plan names not tested here are allowed at any age.
    if (oldest > 64 && standard) return false;
    if (plan == QLatin1String("Express")) {
        if (a.applicant > 29) return false;
        if (a.applicant < 30 && a.firstDependantNamed) return false;
    }
    return true;
}

// --- the first receipt ---

std::optional<int> monthsPaid(const ReceiptInput& r) {
    bool ok = false;
    const int amount = r.amount.trimmed().toInt(&ok);
    if (!ok || amount <= 0 || r.due <= 0) return std::nullopt;
    // A due of 60 takes 60, 120 or 180, but not 100. The test on due above keeps this from
    // dividing by zero.
    if (amount != r.due && amount % r.due != 0) return std::nullopt;
    // With the fee taken, due holds premium and fee together, so a multiple of it says nothing
    // about months and the receipt counts as one.
    int months = r.fee ? 1 : amount / r.due;
    // The second company's branch takes R100 beside the premiums.
    if (r.secondCompany && !r.fee) months = (amount - 100) / r.due;
    // At the second company's branch a due of 50 and an amount of 200 leave (200 - 100) / 50 = 2
    // months, while an amount of 100 leaves none and is refused here.
    if (months < 1) return std::nullopt;
    return months;
}

QDate firstPaidUntil(const QDate& join, int months) {
    // Joining on 1 November with 3 months paid gives 11 + 3 - 1 = 13, which the next line turns
    // into January of the following year. Taking one off before dividing keeps month 12 in its own
    // year.
    const int month = join.month() + months - (join.day() < 15 ? 1 : 0);
    return paidMonthEnd(join.year() + (month - 1) / 12, (month - 1) % 12 + 1);
}

QDate paidMonthEnd(int year, int month) {
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

QStringList receiptNumberCandidates(const QString& id) {
    return {id, id + QLatin1Char('1'), id + QStringLiteral("12")};
}

namespace {
QString slashDate(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); }

QStringList slip(const SlipInput& s, const QString& company, const QString& received, bool trailer) {
    // Header and footer are padded to four lines so that the lines between them keep their place;
    // longer ones are not cut.
    QStringList l = s.header;
    while (l.size() < 4) l << QString();
    l << QStringLiteral(" ") << QStringLiteral("Branch :  ") + s.branch << QStringLiteral("Tel :  ") + s.tel
      << QStringLiteral("Cashier :  ") + s.cashier << QStringLiteral(" Member Nr : ") + s.idNo << company
      << QStringLiteral(" Receipt Nr : ") + s.receiptNo << received
      << QStringLiteral(" Paid On : ") + ui::shortDate(s.today) << QStringLiteral(" ")
      << QStringLiteral(" Your policy is now paid until : ") << QString(8, QLatin1Char(' ')) + slashDate(s.paidUntil)
      << QString(32, QLatin1Char(' ')) + QChar(0x00A4) + QLatin1Char(' ') << QStringLiteral("Thank you for your support.  ")
      << QStringLiteral(" ");
    QStringList footer = s.footer;
    while (footer.size() < 4) footer << QString();
    l << footer;
    if (trailer) l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" .");
    return l;
}
}  // namespace

// Leaves the ID number, company, plan, receipt number, amount and both dates unset; they must be
// filled in before a slip is built.
SlipInput slipOf(const Session& s) {
    SlipInput in;
    in.header = {s.RecTline1, s.RecTLine2, s.RecTLine3, s.recTLine4};
    in.footer = {s.RecBLine1, s.RecBLine2, s.RecBLine3, s.RecBLine4};
    in.branch = s.UserBranch;
    in.tel = s.BrTel;
    in.cashier = s.UserName;
    return in;
}

QStringList receiptSlip(const SlipInput& s) {
    const QString company = s.branch == kSecondCompanyBranch
                                ? QStringLiteral(" Company : Quillmoor     Policy : ") + s.plan
                                : QStringLiteral(" Company : ") + s.company + QStringLiteral("     Policy : ") + s.plan;
    return slip(s, company, QStringLiteral(" Payment Received : R") + s.amount, false);
}

QStringList applicationSlip(const SlipInput& s) {
    return slip(s, QStringLiteral(" Company : HVX Group      Policy : ") + s.plan,
                QStringLiteral(" Payment Received : R ") + s.amount, true);
}

// --- the head-office queue ---

QString signedRejectNote(const QString& note, const QString& user, const QDateTime& now) {
    return note + QLatin1Char('\n') + user + QLatin1Char(' ') + ui::shortDate(now.date()) + QLatin1Char(' ') +
           now.time().toString(QStringLiteral("HH:mm"));
}

// Meant for the note as typed: signedRejectNote adds more than five characters itself, so a signed
// note would pass even when empty.
bool rejectNoteLongEnough(const QString& note) { return note.size() > 5; }

}  // namespace signup
