/*
 * Lists what one cashier, or all of them, took between two dates and closes with a total, the
 * discounts and the amount to bank. The chosen name is first resolved to a users row and held
 * against the operator's branch lock; a refusal writes a short file of its own and ends the run.
 * Otherwise four sources are streamed one after another into the same file, and they add to the
 * same running sums. One flag separates the two registered variants, which differ in columns, in
 * some start times and in the wording of the total.
 */
#include "reports/CashierFunds.h"

#include <QtCore/QStringBuilder>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/CancelledReceipts.h"
#include "reports/CashierTimes.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/CashRegister.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports {

namespace {

// The stamp stops at the minute, so two runs for one cashier within the same minute ask for the
// same name.
QString cashFileName(const QString& cashier) {
    const QDateTime now = sysinfo::now();
    return QStringLiteral("Cashier_") + safePart(cashier) +
           fileName(QStringLiteral("_"), {now.date().month(), now.date().day(), now.time().hour(), now.time().minute()}, QStringLiteral("_"),
                    QStringLiteral(".csv"));
}

// A locked operator runs the report only for a cashier of the lock's own
// branch; "All" is refused. Returns the reason, empty when allowed.
QString cashLockRefusal(Context& ctx, const QString& cashier, const std::optional<Cashier>& found, const QString& notFound) {
    // The order of these tests matters. An empty name and "All" both arrive with `found` and
    // `notFound` empty, so if the `found` test came first it would return an empty reason, which
    // the caller reads as allowed.
    if (!branchLocked(ctx.session)) return {};
    if (cashier.isEmpty()) return QStringLiteral("no cashier given");
    if (cashier == u"All") return QStringLiteral("a branch-locked user cannot report on all cashiers");
    if (!found) return notFound;
    if (found->branch != lockOf(ctx.session).branch)
        return QStringLiteral("\"%1\" is not a cashier of %2").arg(cashier, lockOf(ctx.session).branch);
    return {};
}

// A refusal still leaves a file, with a header and the denial line, and no branch folder is passed
// for it. The reason itself goes to the notes, not into the file.
void cashRefusalFile(Context& ctx, const QString& cashier, bool memberBranch, const QString& why) {
    ReportFile f(cashFileName(cashier));
    f.line(memberBranch ? QStringLiteral("Operator , Amount , Member Nr , Receipt Date, Date Received, Time Received, Receipt Nr, "
                                         "Member Branch , Payer Name , Payer Relation")
                        : QStringLiteral("Operator , Amount , Member Nr , Receipt Date, Date Received, Time Received, Receipt Nr, "
                                         "Payer Name , Payer Relation, Description"));
    f.line(memberBranch ? QStringLiteral("Access Denied !") : QStringLiteral("Access denied !"));
    ctx.commit(f);
    ctx.notes << QStringLiteral("Cashier funds received refused: %1.").arg(why);
}

// Adds a whole-number amount; names a row whose amount is not one (`what`
// gives the row's name, made only then).
template <class What>
bool cashWhole(Context& ctx, const QString& text, const What& what, qint64& sum) {
    // "-150" adds -150, so a cancellation lowers the sum. "12.50" is noted, adds nothing and
    // returns false. An empty text adds nothing either but counts as success, without a note.
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) {
        ctx.notes << QStringLiteral("%1: \"%2\" is not a whole number; the totals leave it out.").arg(what(), text);
        return false;
    }
    sum += v;
    return true;
}

void cashierFunds(Context& ctx, bool memberBranch) {
    const QString cashier = ctx.in.text("CashierName").trimmed();
    const QDate from = ctx.in.date("CashDateFrom"), to = ctx.in.date("CashDateTo");
    if (!from.isValid() || !to.isValid()) throw Skip(QStringLiteral("no dates given"));
    // The cashier is one users row (name and branch); the checks come first, the audit row after them.
    const bool all = cashier == u"All";
    QString notFound;
    bool shared = false;
    // A positive key from the list names one users row directly. Without it the text is looked up,
    // and `shared` turns true when the name exists at more than one branch; `found` is then empty
    // and `notFound` holds the reason.
    const std::optional<Cashier> found = cashier.isEmpty() || all ? std::nullopt : cashierOf(ctx.db, cashier, ctx.in.key("CashierName"), &notFound, &shared);
    // A locked operator who gives a name shared by two branches is refused here, because `found`
    // is empty; an unlocked one goes on to the Skip below.
    if (const QString why = cashLockRefusal(ctx, cashier, found, notFound); !why.isEmpty()) {
        cashRefusalFile(ctx, cashier, memberBranch, why);
        return;
    }
    // Two branches' cashiers of one name: their receipts are not added together.
    if (shared) throw Skip(notFound + QLatin1Char('.'));
    ctx.audit(QStringLiteral("Report, Branch : Cashier funds received."));
    if (cashier.isEmpty()) throw Skip(QStringLiteral("no cashier given"));

    // "All" is every operator in all four sources; a cashier's rows are its own (by name, and by branch
    // while another branch has a user of that name); a name no user has, by the name.
    auto byOperator = [&](const char* col, const QString& branchOf, db::Params& p) {
        // The result is a complete SQL condition, and its values are appended to p. The callers
        // put it ahead of their date conditions, so the dates must be added to p afterwards.
        if (all) return QStringLiteral("1 = 1");
        if (!found) {
            p << cashier;
            return QString::fromLatin1(col) + QStringLiteral(" = ?");
        }
        // ownRows supplies a continuation of a where clause, so it needs a condition in front of
        // it; 1 = 1 is that condition.
        return QStringLiteral("1 = 1") + cashregister::ownRows(found->name, found->branch, QString::fromLatin1(col), branchOf, p);
    };
    // Used with <=, so a receipt or fee stamped 23:59:00 on the last day counts and one at
    // 23:59:01 does not. Applications and card receipts use the exclusive end of `whole` instead.
    // Start times differ as well: applications begin at 00:00 with the member's branch and at
    // 01:00 without it, fees at 03:00 and 01:00.
    const QDateTime lastMinute(to, QTime(23, 59));
    const DayWindow whole = days(from, to);

    // Applications are listed by the applicant's ID number: only the owner reads the file.
    ReportFile out(cashFileName(cashier), cancelledReceiptsBranch(ctx.session));
    out.line(memberBranch ? QStringLiteral("Operator , Amount, Discount , Member Nr , Receipt Date, Date Received, Time Received, "
                                           "Receipt Nr, Member Branch , Payer Name , Payer Relation")
                          : QStringLiteral("Operator , Amount, Discount , Member Nr , Receipt Date, Date Received, Time Received, "
                                           "Receipt Nr, Payer Name , Payer Relation, Rec Description"));
    qint64 total = 0, discounts = 0;
    const QString sep = QStringLiteral(" , ");

    // Each source is written as it is read: its rows are not held.
    db::Params rp;
    const QString receiptsOf = byOperator("k.Operator", cashregister::memberBranchOf(QStringLiteral("k.LIDNO")), rp);
    // The values index the Positions list below, so both must keep the same order; a column added
    // to one goes at the same place in the other.
    enum { Operator, Bedrag, Discount, Lidno, Datum, Datemod, Kwitno, PayerName, PayerRel, Descr, MemberBranch };
    const Positions at({u"Operator", u"BEDRAG", u"discount", u"LIDNO", u"DATUM", u"datemod", u"KWITNO", u"Payer_Name", u"Payer_Rel", u"DESCR",
                        u"memberBranch"});
    // The branch subquery takes the member's first lededata row by tranid, so a member with
    // several rows there still yields one line per receipt instead of counting the amount
    // repeatedly.
    ctx.db.stream(
        QStringLiteral("select k.Operator, k.BEDRAG, k.discount, k.LIDNO, k.DATUM, k.datemod, k.KWITNO, k.Payer_Name, k.Payer_Rel, k.DESCR, "
                       "(select m.branch from lededata m where m.lidno = k.LIDNO order by m.tranid limit 1) memberBranch "
                       "from lidkwit k where %1 and k.datemod >= ? and k.datemod <= ? order by k.datemod, k.tranid")
            .arg(receiptsOf),
        rp << QDateTime(from, QTime(0, 0)) << lastMinute, {}, [&](const db::Row& r) {
            ctx.check();
            at.find(r);
            const QString number = r.str(at[Kwitno]), bedrag = r.str(at[Bedrag]), discount = r.str(at[Discount]);
            auto what = [&] { return QStringLiteral("Receipt %1").arg(number); };
            // The discount is added only when the amount was readable: a receipt left out of the
            // total must not lower the amount to bank through its discount.
            if (cashWhole(ctx, bedrag, what, total))
                cashWhole(ctx, discount, [&] { return what() + QStringLiteral(" (discount)"); }, discounts);
            QString line = r.str(at[Operator]) % sep % bedrag % QLatin1Char(',') % discount % sep % r.str(at[Lidno]) % sep %
                           at.shortDate(r, Datum) % sep % at.shortDate(r, Datemod) % sep % at.longTime(r, Datemod) % sep % number;
            // The branch cell goes before the payer and the description after it, as in the header
            // of each variant.
            if (memberBranch) line += sep % r.str(at[MemberBranch]);
            line += sep % r.str(at[PayerName]) % sep % r.str(at[PayerRel]);
            if (!memberBranch) line += sep % r.str(at[Descr]);
            out.line(line);
        });

    // Shared by the three sources other than receipts. Each query must keep %1 for the operator
    // condition ahead of its two date placeholders and return columns under the names passed in.
    // Amounts go to `total` alone, as these sources have no discount.
    auto other = [&](const QString& sql, const QString& branchOf, const db::Params& window, QStringView amountCol, QStringView memberCol,
                     QStringView numberCol, QStringView timeCol, const char* kind) {
        db::Params p;
        const QString whose = byOperator("operator", branchOf, p);
        enum { Op, Amount, Member, Number, Time };
        const Positions at({u"operator", amountCol, memberCol, numberCol, timeCol});
        ctx.db.stream(sql.arg(whose), p << window, {}, [&](const db::Row& r) {
            ctx.check();
            at.find(r);
            const QString amount = r.str(at[Amount]), number = r.str(at[Number]);
            cashWhole(ctx, amount, [&] { return QStringLiteral("%1 %2").arg(QString::fromLatin1(kind), number); }, total);
            const QString date = at.shortDate(r, Time);
            // The comma followed by the separator leaves the Discount cell empty. One time stamp
            // fills both date cells, and the line ends at the receipt number, without payer cells.
            out.line(r.str(at[Op]) % sep % amount % QStringLiteral(", ") % sep % r.str(at[Member]) % sep % date % sep % date % sep %
                     at.longTime(r, Time) % sep % number);
        });
    };
    // Applications and card receipts of the last day count whatever their time.
    other(QStringLiteral("select Operator operator, AmountPaid, IdNo, RecNr, datemod from branchmember where %1 and datemod >= ? and datemod < ? "
                         "order by datemod, tranid"),
          QStringLiteral("branch"), {memberBranch ? QDateTime(from, QTime(0, 0)) : QDateTime(from, QTime(1, 0)), whole.until}, u"AmountPaid", u"IdNo", u"RecNr", u"datemod",
          "Application");
    other(QStringLiteral("select operator, Amount, Lidno, receiptnr, `Date` from cardreceipt where %1 and `Date` >= ? and `Date` < ? "
                         "order by `Date`, tranid"),
          QStringLiteral("branch"), {whole.from, whole.until}, u"Amount", u"Lidno", u"receiptnr", u"Date", "Card receipt");
    // Express-plan fees at what was paid, in both variants.
    other(QStringLiteral("select operator, amountpaid, %2 member, cv1, datemod from branchchanges where changetype = '23' and "
                         "coalesce(status, '') <> 'Accepted' and %1 and datemod >= ? and datemod <= ? order by datemod, tranid")
              .arg(QStringLiteral("%1"), memberBranch ? QStringLiteral("lidno") : QStringLiteral("cv1")),
          cashregister::memberBranchOf(QStringLiteral("branchchanges.lidno")), {QDateTime(from, memberBranch ? QTime(3, 0) : QTime(1, 0)), lastMinute}, u"amountpaid", u"member", u"cv1", u"datemod",
          "Express-plan fee");

    if (memberBranch)
        out.line(QStringLiteral("Total : %1 , Discount : %2").arg(total).arg(discounts));
    else
        out.line(QStringLiteral("Total : %1, Discount ,%2").arg(total).arg(discounts));
    out.line(QStringLiteral("Bank : %1").arg(total - discounts));
    ctx.commit(out);
}

}  // namespace

void registerCashierFunds() {
    // Both names run the same function; the flag is fixed here, so a change to cashierFunds
    // reaches both reports.
    const std::pair<const char*, ReportFn> rows[] = {{"CashierFunds", [](Context& c) { cashierFunds(c, false); }},
                                                     {"CheckBox21", [](Context& c) { cashierFunds(c, true); }}};
    for (const auto& [name, fn] : rows)
        if (!reportFor(QString::fromLatin1(name))) registerReports({{name, fn}});
}

}  // namespace reports
