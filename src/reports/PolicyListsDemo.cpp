/*
 * Fills a demo database with one small, connected set of rows for the policy lists to find. It
 * takes the first six member numbers by tranid and hangs recruits, a cancellation, post, receipts,
 * a bank fee, notes and a scanned document on them by their position in that list, so one member
 * can turn up in several lists. Dates are counted back from a single reading of the clock. The
 * post table doubles as the mark that the work is done, and the rows are written through one
 * transaction.
 */
#include "members/ImageLibrary.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/PolicyLists.h"

namespace reports {

// Any row in postsend ends the call, whether it was made here or not, so a database that keeps its
// post gets these rows once.
void seedDemoLists(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from postsend limit 1")).empty()) return;
    QStringList m;
    for (const db::Row& r : c.query(QStringLiteral("select lidno from lededata order by tranid limit 6"))) m << r.str(0);
    // With fewer than six members nothing is written and postsend stays as it was, so a later call
    // tries again. The indexes used below run from 0 to 4.
    if (m.size() < 6) return;
    const QDateTime now = sysinfo::now();
    const QDate today = now.date();
    db::inTransaction(c, [&] {
        // Agent A recruited three members this month, Agent B one; one of Agent A's was cancelled this month.
        for (int i = 0; i < 4; ++i)
            c.exec(QStringLiteral("update lededata set recruiter = ?, recruitdate = ? where lidno = ?"),
                   {i < 3 ? QStringLiteral("Agent A") : QStringLiteral("Agent B"), QDateTime(today.addDays(-i), QTime(10, 0)), m[i]});
        // m[2] is among the three members the loop above gave to Agent A, so the cancelled member
        // is one of that agent's recruits.
        c.exec(QStringLiteral("update lededata set status = 6, joindat = ? where lidno = ?"), {today.addDays(-2), m[2]});
        c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp) "
                              "values ('3', ?, 'Status', '6', '3', ?, 'ADMIN', ?)"),
               {m[2], today, now});
        c.exec(QStringLiteral("update lededata set grocery = '5000' where lidno = ?"), {m[1]});
        // Post: waiting at the branch, its form back at head office, and collected.
        const QString post = QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby, recdate, formback, "
                                            "formbackdate, scanby, scandate) values (?, (select branch from lededata where lidno = ? limit 1), "
                                            "?, 'ADMIN', ?, ?, ?, ?, ?, ?, ?)");
        const QDateTime sent(today.addDays(-3), QTime(9, 30));
        c.exec(post, {m[0], m[0], sent, QStringLiteral("Policy document"), QStringLiteral("Nobody"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        c.exec(post, {m[3], m[3], sent, QStringLiteral("Membership card"), QStringLiteral("Nobody"), QVariant(), QStringLiteral("Head Office clerk"),
                      sent.addDays(2), QStringLiteral("Scanner ADMIN"), sent.addDays(2)});
        c.exec(post, {m[4], m[4], sent, QStringLiteral("Letter"), QStringLiteral("Mary Mokoena"), sent.addDays(1), QVariant(), QVariant(), QVariant(), QVariant()});
        // A premium after the post went out, and bank fees: one paid, one cancelled.
        const QString receipt = QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, Operator, Bettot, datemod) "
                                               "values (?, ?, ?, ?, ?, ?, 'ADMIN', ?, ?)");
        const QDateTime paid(today.addDays(-1), QTime(11, 0));
        c.exec(receipt, {m[0], QStringLiteral("900001"), paid, QStringLiteral("150"), QStringLiteral("Premium"), 1, today, paid});
        c.exec(receipt, {m[3], QStringLiteral("900002"), paid, QStringLiteral("15"), QStringLiteral("Bank Fees"), 3, today, paid});
        // The same receipt number as the fee before it with the amount negated: the two add up to
        // 15 - 15 = 0.
        c.exec(receipt, {m[3], QStringLiteral("900002"), paid, QStringLiteral("-15"), QStringLiteral("Cancelled Bank Fees"), 3, today, paid});
        c.exec(receipt, {m[3], QStringLiteral("900003"), paid, QStringLiteral("150"), QStringLiteral("Premium"), 3, today, paid});
        c.exec(QStringLiteral("insert into bankfees (lidno, feesmonth, feesamount, description, operator) values (?, ?, '15', 'Debit order fee', 'ADMIN')"),
               {m[3], QDate(today.year(), today.month(), 1)});
        // Notes and a scanned document.
        for (const char* subject : {"Post returned", "Post sent again"})
            c.exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID, datemod) values (?, ?, ?, '', 'ADMIN', ?)"),
                   {m[0], now, QString::fromLatin1(subject), now});
        // The suffix worked out from the member number picks the imagelibrary table that gets the
        // row; without one, the table ending in 00 is used.
        c.exec(QStringLiteral("insert into imagelibrary%1 (LidNo, Description, ImageType, `user`, Datemod) values (?, 'ID copy', 'jpg', 'ADMIN', ?)")
                   .arg(images::tableSuffix(m[0]).value_or(QStringLiteral("00"))),
               {m[0], now});
    });
}

}  // namespace reports
