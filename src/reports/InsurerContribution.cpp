/*
 * Writes two CSV reports about the contribution a plan carries for its insurer, once
 * registerInsurerContribution has put them in the report registry. Both stop early when a date is
 * missing, stream one query narrowed by the operator's lock, write lines while the rows arrive and
 * commit the file last. The policy report works backwards from current values to those at the
 * start date. The receipt report works out a contribution from the months paid and carries two
 * running totals to its closing line. Money stays in whole cents until the two text functions set
 * the point.
 */
#include "reports/InsurerContribution.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports {

// Works on the characters without checking that they are digits: "1250" becomes "12.50", while
// "50" and a seven-character text come back as they are.
QString centsText(const QString& cents) {
    const qsizetype n = cents.size();
    if (n < 3 || n > 6) return cents;
    return cents.left(n - 2) + QLatin1Char('.') + cents.right(2);
}

// Separate from centsText because a total may be longer and a two-digit one gets a leading zero:
// 75 gives "0.75" and 123456 gives "1234.56". A minus sign counts as a character.
QString contributionTotalText(qint64 cents) {
    const QString t = QString::number(cents);
    const qsizetype n = t.size();
    if (n == 2) return QStringLiteral("0.") + t;
    if (n < 3 || n > 9) return {};
    return t.left(n - 2) + QLatin1Char('.') + t.right(2);
}

// The caller must bind in the order of the placeholders: the one inside the movesAfter text, then
// the join date, then those of `locked`. Status and plan are cast to text so that they can be
// compared and looked up as codes.
QString activePoliciesSql(const QString& locked) {
    return QStringLiteral("select m.lidno, m.ini, m.sur, cast(m.status as char) status, cast(m.lidtipe as char) lidtipe, %1 moves "
                          "from lededata m where m.joindat < ?%2 order by m.lidno, m.tranid")
        .arg(movesAfter(QStringLiteral("m.lidno")), locked);
}

namespace {

// The name carries month and day but no year or time, so a second run on the same day asks for the
// same name.
QString insContFile(const char* prefix) {
    const QDate today = sysinfo::today();
    return fileName(QString::fromLatin1(prefix), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

// The caller lets through just the codes 3, 8 and 9, so there the last word stands for 9.
QString insStatusWord(const QString& code) {
    if (code == u"3") return QStringLiteral("ACTIVE");
    if (code == u"8") return QStringLiteral("RE-JOINED");
    return QStringLiteral("SUSPENDED");
}

// Every policy joined before To, with its status and plan as at From (its
// current values taken back through the movements after From), the plan's
// main-member contribution and its name: one query, which reads each
// member's movements after From in one range of their covering index
// instead of looking up its oldest plan and status movement apart.
void insurerActivePolicies(Context& ctx) {
    const QDate from = ctx.in.date("MonthInsFrom"), to = ctx.in.date("MonthInsTo");
    if (!from.isValid() || !to.isValid()) throw Skip(QStringLiteral("no dates given"));
    ctx.audit(QStringLiteral("Report, Financial : All active members, insurance contribution."));
    ReportFile out(insContFile("InsContAllActive_"));
    out.line(QStringLiteral("Member Nr , Policy Tipe, Status , Initials , Surname , Insurer Contribution"));
    // The plan's name and its main member's contribution come from two small
    // tables read once, not looked up for each of a million policies.
    const CodeTexts names = CodeTexts::names(ctx.db, {33});
    // The constant 0 is the group number under which the row callback asks for a contribution.
    // Plan names sit under group 33, so the same plan code serves both lookups.
    const CodeTexts contributions(ctx.db, QStringLiteral("select 0 grp, GroupID id, InsurerContr text from tblpremium "
                                                         "where MemberTypeID = 0 and GroupID is not null order by tranid"));
    // The two dates must be in the list before onBranch adds its own value, because the lock's
    // condition stands last in the statement.
    db::Params p{from, to};
    const QString locked = lockOf(ctx.session).onBranch(QStringLiteral("m.branch"), p);
    // The enumerators index the Positions list below, so the two must keep the same order.
    enum { Lidno, Ini, Sur, Status, Lidtipe, Moves };
    const Positions at({u"lidno", u"ini", u"sur", u"status", u"lidtipe", u"moves"});
    const QString sep = QStringLiteral(" , ");
    const MemberMoves::Day fromDay(from);
    ctx.db.stream(activePoliciesSql(locked), p, {}, [&](const db::Row& r) {
        ctx.check();
        at.find(r);
        const MemberMoves moves(at.field(r, Moves));
        // The first status movement after From tells what the status was on From; without one the
        // current status already held then. A policy now at 9 whose first later movement holds 3
        // is therefore listed as ACTIVE.
        const std::optional<db::Field> moved = moves.firstAfter('3', fromDay);
        const QString status = (moved ? MemberMoves::text(*moved) : r.str(at[Status])).trimmed();
        if (status != u"3" && status != u"8" && status != u"9") return;
        // The plan is taken back in the same way, through movements of kind 2. The code found here
        // picks both the plan name and the contribution, so the two belong to the same plan.
        const db::Field code = moves.firstAfter('2', fromDay).value_or(at.field(r, Lidtipe));
        out.line(r.str(at[Lidno]) + sep + names.text(33, code) + sep + insStatusWord(status) + sep + r.str(at[Ini]) + sep +
                 r.str(at[Sur]) + sep + centsText(contributions.text(0, code)));
    });
    ctx.commit(out);
}

// The receipts recorded on the days from InsDat1 to InsDat2, each joined to
// the first premium row of its plan: one query.
void insurerPayments(Context& ctx) {
    const QDate from = ctx.in.date("InsDat1"), to = ctx.in.date("InsDat2");
    if (!from.isValid() || !to.isValid()) throw Skip(QStringLiteral("no dates given"));
    // The query takes datemod from w.from on and before w.until, so the upper bound itself is
    // outside the window.
    const DayWindow w = days(from, to);
    ReportFile out(insContFile("Ins_Contribute_"));
    out.line(QStringLiteral(" Member Nr , Receipt Nr, Amount , Operator , Description , Insurer Contribution"));
    db::Params p{w.from, w.until};
    const QString locked = lockOf(ctx.session).onMember(QStringLiteral("k.LIDNO"), p);
    qint64 received = 0, contribution = 0;
    // Numbering the premium rows per plan and joining number 1 alone keeps a receipt from
    // appearing, and being added up, once for each premium row. The left join keeps receipts whose
    // plan has no premium row.
    ctx.db.stream(
        QStringLiteral("select k.LIDNO, k.KWITNO, k.BEDRAG, k.Operator, k.DESCR, k.InsurerContr, t.GroupID planRow, t.InsurerContr planContr, "
                       "t.PremPremium from lidkwit k left join (select GroupID, InsurerContr, PremPremium, "
                       "row_number() over (partition by GroupID order by tranid) insRn from tblpremium) t "
                       "on t.GroupID = k.GroupID and t.insRn = 1 where k.datemod >= ? and k.datemod < ?") +
            locked + QStringLiteral(" order by k.datemod, k.tranid"),
        p, {}, [&](const db::Row& r) {
            ctx.check();
            const QString bedrag = r.str(u"BEDRAG");
            // Starts as the text stored on the receipt and is replaced further down when a
            // contribution can be worked out from the plan.
            QString contrText = r.str(u"InsurerContr");
            qint64 value = 0;
            bool whole = false;
            const qint64 amount = bedrag.trimmed().toLongLong(&whole);
            // An amount that cannot be read still gets its line in the file, with the stored
            // contribution; it is left out of the sums alone.
            if (!whole) {
                ctx.notes << QStringLiteral("Receipt %1: its amount \"%2\" is not a whole number; the totals leave it out.")
                                 .arg(r.str(u"KWITNO"), bedrag);
            } else if (!r.isNull(u"planRow")) {
                // A premium that is not a whole number reads as 0 and so takes the same path as a
                // missing one.
                const qint64 premium = r.str(u"PremPremium").toLongLong();
                bool planWhole = false;
                const qint64 planContr = r.str(u"planContr").trimmed().toLongLong(&planWhole);
                // A plan row without a premium gives no months.
                const qint64 months = premium != 0 ? amount / premium : 0;
                // Months are whole: an amount of 250 at a premium of 100 gives 2, and a plan
                // contribution of 150 then gives 300, written "3.00". With no full month the
                // result is 0 whatever the plan's text holds, so an unreadable contribution is
                // noted just when it would have been multiplied.
                if (planWhole || months == 0) {
                    value = months == 0 ? 0 : planContr * months;
                    contrText = QString::number(value);
                } else {
                    ctx.notes << QStringLiteral("Receipt %1: its plan's contribution \"%2\" is not a whole number; the totals leave it out.")
                                     .arg(r.str(u"KWITNO"), r.str(u"planContr"));
                }
            }
            // The amount and the operator are joined by a bare comma.
            out.line(r.str(u"LIDNO") + QStringLiteral(" , ") + r.str(u"KWITNO") + QStringLiteral(" , ") + bedrag + QLatin1Char(',') +
                     r.str(u"Operator") + QStringLiteral(" , ") + r.str(u"DESCR") + QStringLiteral(" , ") + centsText(contrText));
            if (whole) received += amount;
            // Still 0 when nothing could be worked out, so such a receipt leaves this total
            // unchanged even though its line may show a stored contribution.
            contribution += value;
        });
    out.line(QStringLiteral("Total received , %1 , Insurer contribution , %2").arg(received).arg(contributionTotalText(contribution)));
    ctx.commit(out);
}

}  // namespace

void registerInsurerContribution() {
    const std::pair<const char*, ReportFn> rows[] = {{"MonthIns", insurerActivePolicies}, {"InsContru", insurerPayments}};
    // A name the registry already knows is passed over, so calling this again does not register
    // the reports twice.
    for (const auto& [name, fn] : rows)
        if (!reportFor(QString::fromLatin1(name))) registerReports({{name, fn}});
}

}  // namespace reports
