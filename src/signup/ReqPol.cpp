/*
 * Turns a branch's request to change a member's policy into database rows and slip text. Unpaid
 * requests go straight through submit, which writes one row and returns its key as the reference.
 * For paid ones the caller gets a price from rejoinPrice or policyTypePrice, turns the amount into
 * months with monthsPaid, and builds the date and the paid-until text. submitPaid then takes a
 * receipt number and writes the receipt and the request together. The slip functions come last,
 * because they print the receipt number and reference these calls return.
 */
#include "signup/ReqPol.h"

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "signup/SignupRules.h"

namespace reqpol {

namespace {

// An empty text passes as well, so a caller must rule that out itself; monthsPaid does so through
// positive().
bool allDigits(const QString& s) {
    for (QChar ch : s)
        if (!ch.isDigit()) return false;
    return true;
}

// Working from day 1 keeps addMonths from shortening the day, and the year carries over: 20
// December with next set gives 1 January.
QDate firstOfMonth(const QDate& d, bool next) {
    const QDate first(d.year(), d.month(), 1);
    return next ? first.addMonths(1) : first;
}

// A whole number above 0, else 0.
int positive(const QString& text) {
    bool ok = false;
    // A number too large for an int fails the conversion and gives 0, like text that is not a
    // number. A leading plus sign is accepted here, which is why monthsPaid also checks the
    // digits.
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

}  // namespace

// Column names and values are collected side by side and must be appended in the same order, since
// the question marks are counted from the values alone. datemod is added in the statement itself
// because it takes no parameter.
qlonglong submit(db::Connection& c, const Session& s, const Request& r) {
    QStringList cols{QStringLiteral("lidno"), QStringLiteral("changetype")};
    db::Params p{r.member, QString::number(r.code)};
    // Values go to cv1 to cv4 by position; a fifth would be dropped.
    for (int i = 0; i < r.values.size() && i < 4; ++i) {
        cols << QStringLiteral("cv%1").arg(i + 1);
        p << r.values[i];
    }
    if (r.date1.isValid()) {
        cols << QStringLiteral("Changedate1");
        p << db::sqlDate(r.date1);
    }
    if (r.date2.isValid()) {
        cols << QStringLiteral("Changedate2");
        p << db::sqlDate(r.date2);
    }
    cols << QStringLiteral("operator") << QStringLiteral("status") << QStringLiteral("MemberTranId");
    p << s.UserName << QStringLiteral("Waiting") << r.memberTranid;
    return db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into branchchanges (") + cols.join(QStringLiteral(", ")) + QStringLiteral(", datemod) values (") +
                   QStringList(int(p.size()), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(", current_timestamp)"),
               p);
        // The row just written, whatever another workstation writes for the member meanwhile.
        return qlonglong(c.lastInsertId());
    });
}

// The cheap tests come first: an empty or six-character text passes without a look-up, and the
// database is asked only about a number that idValid accepts.
IdCheck checkNewDependantId(db::Connection& c, const QString& id) {
    if (id.isEmpty() || id.size() == 6) return IdCheck::Ok;
    if (!members::idValid(id)) return IdCheck::Wrong;
    // The statement has no outer table and so returns exactly one row, which is why first() needs
    // no test for empty. A number found in lededata counts whatever that member's status; the
    // status conditions apply to dependants only.
    const auto r = c.query(
        QStringLiteral("select exists (select 1 from lededata where idno = ?) or exists (select 1 from afhank a "
                       "join lededata l on l.lidno = a.lidno where a.idno = ? and a.status in ('ACTIVE', 'RE-JOINED') "
                       "and l.status in (3, 8, 9)) as insured"),
        {id, id});
    return r.first().toInt(u"insured") ? IdCheck::Insured : IdCheck::Ok;
}

// 15 March gives 1 March, 16 March gives 1 April.
QDate rejoinDate(const QDate& today) { return firstOfMonth(today, today.day() > 15); }

// The 15th falls on the other side than in rejoinDate: 14 March gives 1 March, but 15 March
// already gives 1 April.
QDate changeDate(const QDate& paidTo) { return firstOfMonth(paidTo, paidTo.day() >= 15); }

QString paidUntil(const QDate& d, int months) {
    // From the first of a month, that month is itself the first one paid: 1 March with one month
    // gives the end of March. From a later day the count starts with the next month: 31 March with
    // one month gives 30 April.
    const QDate month = QDate(d.year(), d.month(), 1).addMonths(months - (d.day() == 1 ? 1 : 0));
    return db::sqlDate(signup::paidMonthEnd(month.year(), month.month()));
}

QStringList plans(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select BranchDesc from generics where GenGroupID = 33 and BranchDesc <> '' "
                                                   "order by GenericID, tranid")))
        out << r.str(u"BranchDesc");
    return out;
}

Price rejoinPrice(db::Connection& c, const QString& plan) {
    Price p;
    const auto r = c.query(QStringLiteral("select GenericDescriptionAFR from generics where BranchDesc = ? order by tranid limit 1"), {plan});
    p.shown = r.empty() ? QStringLiteral("9999") : r.first().str(u"GenericDescriptionAFR");
    p.value = positive(p.shown);
    return p;
}

Price policyTypePrice(db::Connection& c, const QString& plan) {
    Price p;
    // The inner select yields one row even for an unknown plan, whose code is then 0, so first()
    // has a row to return. A plan without a premium shows up as a null price.
    const auto r = c.query(
        QStringLiteral("select g.code, (select PremPremium from tblpremium where GroupID = g.code and MemberTypeID = 0 "
                       "order by tranid limit 1) as price from (select coalesce((select GenericID from generics where "
                       "GenGroupID = 33 and BranchDesc = ? order by tranid limit 1), 0) as code) g"),
        {plan});
    const db::Row& row = r.first();
    p.planCode = int(row.toInt(u"code"));
    p.shown = row.isNull(u"price") ? QStringLiteral("999") : row.str(u"price");
    p.value = positive(p.shown);
    return p;
}

std::optional<int> monthsPaid(const QString& amount, int price) {
    const int a = positive(amount);
    // The price is tested before the remainder is taken, so there is no division by zero. At a
    // price of 150, an amount of 450 gives 3 months, while 400 and "+450" give none.
    if (price <= 0 || a <= 0 || !allDigits(amount.trimmed()) || a % price != 0) return std::nullopt;
    return a / price;
}

QString noCounterText(const QString& branch) {
    return QStringLiteral("Branch %1 has no receipt numbers. Nothing was written and no receipt was issued.").arg(branch);
}

// Counter, receipt and request row stand or fall together in one transaction. A branch without a
// counter comes back as refused; other errors pass through to the caller.
PaidDone submitPaid(db::Connection& c, const Session& s, const Paid& p) {
    struct NoCounter {};
    try {
        return db::inSave(c, [&] {
            const auto n = counters::take(c, QStringLiteral("nextrec"), s.UserBranch);
            // Leaving by exception makes inSave abandon the transaction; a normal return would end
            // it as a success. The type is local, so the catch below cannot take in another
            // failure.
            if (!n) throw NoCounter{};
            PaidDone out;
            out.receipt = QString::number(*n);
            const QString descr = p.code == Rejoin ? QStringLiteral("Re_Joined From Branch") : QStringLiteral("Policy Type Change From Branch");
            // The receipt is booked on the member's present plan; the chosen plan goes only into
            // the request row. The amount received is bound twice, as BEDRAG and as Premium.
            c.exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, "
                                  "OrgID, GroupID, InsurerContr, Bettot, mac, datemod) values (?, ?, current_timestamp, ?, ?, 3, 0, ?, ?, "
                                  "?, ?, 0, ?, ?, current_timestamp)"),
                   {p.member, out.receipt, p.amount, descr, s.UserName, p.amount, p.company, p.currentPlan, p.paidUntil, s.mymac});
            // The receipt number travels as cv2 beside the plan in cv1, which ties the request to
            // its receipt. The empty last date leaves Changedate2 out of the row.
            out.reference = submit(c, s, {p.member, p.memberTranid, p.code, {p.plan, out.receipt}, p.date, {}});
            return out;
        });
    } catch (const NoCounter&) {
        PaidDone refused;
        refused.refused = true;
        return refused;
    }
}

namespace {
QStringList head(const SlipHead& h) {
    QStringList l = h.header;
    l << QStringLiteral(" ") << QStringLiteral("Branch :  ") + h.branch << QStringLiteral("Tel :  ") + h.tel
      << QStringLiteral("Cashier :  ") + h.cashier << QStringLiteral(" Member Nr : ") + h.member
      << QStringLiteral(" Company : ") + h.company + QStringLiteral("   Policy : ") + h.policy;
    return l;
}

// The wording knows two cases only: a re-join, or a policy change for the rest. requestSlip passes
// false, so the unpaid kinds get the second text.
QStringList closing(const SlipHead& h, bool rejoin, qlonglong reference) {
    QStringList l;
    l << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ");
    if (rejoin)
        l << QStringLiteral("Your Re-Join request has been processed.") << QStringLiteral("Your reference number is :") + QString::number(reference);
    else
        l << QStringLiteral("Your Policy Change request has been processed.")
          << QStringLiteral("Your reference number is : ") + QString::number(reference);
    l << QStringLiteral("Thank you for your support.  ") << QStringLiteral(" ") << h.footer;
    return l;
}
}  // namespace

QStringList requestSlip(const SlipHead& h, const QStringList& body, qlonglong reference) {
    QStringList l = head(h);
    l << QStringLiteral(" ") << body << QStringLiteral("Changes requested on :") + ui::shortDate(h.today);
    return l + closing(h, false, reference);
}

// Prints the paid-until text exactly as the request carries it, so slip and receipt row show the
// same date.
QStringList paidSlip(const SlipHead& h, const Paid& p, const QString& receipt, qlonglong reference) {
    QStringList l = head(h);
    l << QStringLiteral(" Receipt Nr : ") + receipt << QStringLiteral(" Payment Received : R") + QString::number(p.amount)
      << QStringLiteral(" Paid On : ") + ui::shortDate(h.today) << QStringLiteral(" ")
      << QStringLiteral(" Re-Join Date : ") + ui::shortDate(p.date) << QStringLiteral(" Your Policy is now paid until : ")
      << QString(8, QLatin1Char(' ')) + p.paidUntil;
    return l + closing(h, p.code == Rejoin, reference);
}

}  // namespace reqpol
