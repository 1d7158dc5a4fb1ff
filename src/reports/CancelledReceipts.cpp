/*
 * Writes two CSV lists of cancelled receipts, a cancellation being a lidkwit row whose BEDRAG text
 * starts with a minus and which shares its KWITNO with the receipt. One list starts from receipts
 * recorded in the window and joins their cancellations; the other starts from cancellations
 * recorded in it and joins the rows of the same number. Both take their bounds from cancelWindow,
 * add the operator's branch lock to the query, stream rows into the file and commit it after the
 * last one.
 */
#include "reports/CancelledReceipts.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports {

namespace {

// Strict bounds on the record time: after the first day's midnight and
// before 23:59 of the last day.
struct CancelWindow {
    QDateTime after, before;
};

CancelWindow cancelWindow(Context& ctx, const char* first, const char* last) {
    const QDate from = ctx.in.date(first), to = ctx.in.date(last);
    if (!from.isValid() || !to.isValid()) throw Skip(QStringLiteral("no dates given"));
    // Picking 1 to 3 March gives 1 March 00:00 and 3 March 23:59. The queries compare with > and
    // <, so a row stamped exactly at either bound is left out; a first date later than the last
    // matches nothing.
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))};
}

// Gives an empty text when the column holds no valid date, so the line keeps its number of cells.
QString cancelTimeText(const Positions& at, const db::Row& r, int k) {
    const db::Stamp t = at.local(r, k);
    if (!t.date.isValid()) return {};
    return ui::shortDate(t.date) + QLatin1Char(' ') + ui::longTime(t.time);
}

const QString kCancelSep = QStringLiteral(" , ");

// One query: each receipt recorded in the window joined to its cancellations,
// in the receipts' record order.
void cancelledReceipts(Context& ctx) {
    const CancelWindow w = cancelWindow(ctx, "Candate2", "CanDate3");
    const QDate first = ctx.in.date("Candate2");
    ReportFile out(fileName(QStringLiteral("Canrec"), {first.day(), first.month()}, QStringLiteral("_"), QStringLiteral(".csv")),
                   cancelledReceiptsBranch(ctx.session));
    out.line(QStringLiteral("Receipt Nr , Member , Date , Amount , Operator , Rec Operator , Rec Date"));
    // The bounds go in before onMember receives p: placeholders are bound by position, and the
    // lock's condition follows the two dates in the SQL.
    db::Params p{w.after, w.before};
    const QString locked = lockOf(ctx.session).onMember(QStringLiteral("c.LIDNO"), p);
    enum { Kwitno, Lidno, Datum, Bedrag, Operator, RecOperator, RecDate };
    const Positions at({u"KWITNO", u"LIDNO", u"DATUM", u"BEDRAG", u"Operator", u"RecOperator", u"RecDate"});
    // The null test keeps receipts without an amount, which `not like` alone would drop, and the
    // minus test stops a cancellation from being paired with itself. A receipt cancelled twice
    // gives two lines, one never cancelled gives none.
    ctx.db.stream(
        QStringLiteral("select c.KWITNO, c.LIDNO, c.DATUM, c.BEDRAG, c.Operator, r.Operator as RecOperator, r.datemod as RecDate "
                       "from lidkwit r join lidkwit c on c.KWITNO = r.KWITNO and c.BEDRAG like '-%' "
                       "where r.datemod > ? and r.datemod < ? and (r.BEDRAG is null or r.BEDRAG not like '-%')") +
            locked + QStringLiteral(" order by r.datemod, r.tranid, c.tranid"),
        p, {}, [&](const db::Row& r) {
            ctx.check();
            at.find(r);
            out.line(r.str(at[Kwitno]) + kCancelSep + r.str(at[Lidno]) + kCancelSep + cancelTimeText(at, r, Datum) + kCancelSep +
                     r.str(at[Bedrag]) + kCancelSep + r.str(at[Operator]) + kCancelSep + r.str(at[RecOperator]) + kCancelSep +
                     cancelTimeText(at, r, RecDate));
        });
    ctx.commit(out);
}

// One query: each cancellation recorded in the window joined to every row
// bearing its receipt number.
void cancellationsByDate(Context& ctx) {
    const CancelWindow w = cancelWindow(ctx, "Dr1", "Dr2");
    const QTime now = sysinfo::now().time();
    ReportFile out(fileName(QStringLiteral("Canrec_Date_"), {now.hour(), now.minute(), now.second()}, QStringLiteral("_"),
                            QStringLiteral(".csv")),
                   cancelledReceiptsBranch(ctx.session));
    out.line(QStringLiteral("Receipt Nr , Member , Date , Amount , Operator , Rec Operator , Rec Date, Description"));
    db::Params p{w.after, w.before};
    const QString locked = lockOf(ctx.session).onMember(QStringLiteral("r.LIDNO"), p);
    enum { Kwitno, Lidno, Datum, Bedrag, Operator, Datemod, Descr };
    const Positions at({u"KWITNO", u"LIDNO", u"DATUM", u"BEDRAG", u"Operator", u"datemod", u"DESCR"});
    // Apart from the lock nothing restricts r, so the cancellation itself is written too: a
    // receipt and its one cancellation give two lines. With two cancellations in the window, the
    // three rows of that number are written once for each, six lines.
    ctx.db.stream(
        QStringLiteral("select r.KWITNO, r.LIDNO, r.DATUM, r.BEDRAG, r.Operator, r.datemod, r.DESCR "
                       "from lidkwit c join lidkwit r on r.KWITNO = c.KWITNO "
                       "where c.BEDRAG like '-%' and c.datemod > ? and c.datemod < ?") +
            locked + QStringLiteral(" order by c.datemod, c.tranid, r.tranid"),
        p, {}, [&](const db::Row& r) {
            ctx.check();
            at.find(r);
            const QString op = r.str(at[Operator]);
            out.line(r.str(at[Kwitno]) + kCancelSep + r.str(at[Lidno]) + kCancelSep + cancelTimeText(at, r, Datum) + kCancelSep +
                     r.str(at[Bedrag]) + kCancelSep + op + kCancelSep + op + kCancelSep + cancelTimeText(at, r, Datemod) + kCancelSep +
                     r.str(at[Descr]));
        });
    ctx.commit(out);
}

}  // namespace

QString cancelledReceiptsBranch(const Session& s) {
    static const QStringList five{QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Davelo"), QStringLiteral("Fenmar"),
                                  QStringLiteral("Gorvik")};
    return five.contains(s.UserBranch) ? s.UserBranch : QString();
}

void registerCancelledReceipts() {
    const std::pair<const char*, ReportFn> rows[] = {{"CheckBox33", cancelledReceipts}, {"CheckBox40", cancellationsByDate}};
    // A name that already has a report keeps it, so calling this again adds nothing.
    for (const auto& [name, fn] : rows)
        if (!reportFor(QString::fromLatin1(name))) registerReports({{name, fn}});
}

}  // namespace reports
