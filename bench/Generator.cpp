#include "Generator.h"

#include <QtCore/QElapsedTimer>
#include <cstdio>

#include "core/Demo.h"
#include "platform/db/Db.h"

namespace bench {
namespace {

constexpr int kBatch = 250000;

// Runs `sql` (which reads `seq` from the sequence table named by %SEQ%) over
// 1..total in batches; `seq` is then the running number.
void batched(db::Connection& c, const char* what, int total, const QString& sql) {
    QElapsedTimer t;
    t.start();
    for (int from = 0; from < total; from += kBatch) {
        const int n = std::min(kBatch, total - from);
        QString s = sql;
        s.replace(QStringLiteral("%SEQ%"),
                  QStringLiteral("(select seq + %1 as seq from seq_1_to_%2) q").arg(from).arg(n));
        c.exec(s);
    }
    std::printf("generated %-12s %9d rows in %6.1f s\n", what, total, t.elapsed() / 1000.0);
    std::fflush(stdout);
}

// Surnames as they fall in a real book: one member in six carries one of ten
// common names (each shared by thousands), the rest one of 2,000 names built
// from three syllables (each on about eighty members).
const QString kSurname = QStringLiteral(
    "if((%1) % 6 = 0, elt(1 + ((%1) div 6) % 10, 'Dlamini','Nkosi','Ndlovu','Khumalo','Mokoena','Mahlangu','Sithole','Zulu',"
    "'Mthembu','Naidoo'), "
    "concat(elt(1 + (%2) % 20, 'Mo','Ndla','Kha','Zu','Ma','Ba','Se','Tsha','Ra','Di','Ngu','Mthe','Le','Pi','Vu','Ga','Ho','Ja','Ke','Lu'), "
    "elt(1 + ((%2) div 20) % 20, 'ko','la','thu','be','ne','si','ma','ngo','phe','di','lo','ba','tse','mo','we','zi','ku','ri','yo','na'), "
    "elt(1 + ((%2) div 400) % 5, 'na','ni','ze','la','ka')))");

QString surnameExpr(const QString& n) { return kSurname.arg(n, QStringLiteral("(%1) * 7919 % 2000").arg(n)); }

}  // namespace

QString memberNumber(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

QString surnameOf(db::Connection& c, int n) {
    return c.query(QStringLiteral("select ") + surnameExpr(QStringLiteral("x.n")) + QStringLiteral(" as s from (select ? as n) x"), {n})
        .first()
        .str(u"s");
}

bool generateMembers(db::Connection& c, const Scale& s) {
    c.exec(QStringLiteral("create table if not exists bench_generated_v2 (members int, dependants int, receipts int, branches int)"));
    if (!c.query(QStringLiteral("select members from bench_generated_v2 where members = ? and dependants = ? and receipts = ? and branches = ?"),
                 {s.members, s.dependants, s.receipts, s.branches})
             .empty())
        return false;
    for (const char* t : {"lededata", "afhank", "lidkwit", "extrapol", "postsend", "tbldebitorder", "tblpremium", "bench_generated_v2"})
        c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    demo::seedDemo(c);
    c.exec(QStringLiteral("set session unique_checks = 0"));

    c.exec(QStringLiteral("insert into branch (branchname, funbr) select concat('Branch ', lpad(seq, 2, '0')), 'Y' from seq_1_to_%1 "
                          "where concat('Branch ', lpad(seq, 2, '0')) not in (select branchname from branch)")
               .arg(s.branches));
    c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, InsurerContr, CoverAmount) "
                          "select 1 + o.seq % 2, 1 + g.seq % 4, t.seq, 0, 99, 20 + 10 * (g.seq % 4) + 5 * t.seq, 2 + t.seq, 5000 + 1000 * (g.seq % 4) "
                          "from seq_0_to_1 o join seq_0_to_3 g join seq_0_to_8 t"));

    const QString branch = QStringLiteral("concat('Branch ', lpad(1 + seq % %1, 2, '0'))").arg(s.branches);
    batched(c, "members", s.members,
            QStringLiteral("insert into lededata (lidno, sur, ini, shortname, idno, sex, gebdat, orgid, lidtipe, aanstdat, troustat, taal, "
                           "status, datadr, recruiter, premie, initialpayment, insurercontr, mndagter, coveramount, aantafh, betmet, bettot, "
                           "krediet, joindat, branch, cardsprinted, pobox, street, city, zip, physline1, physline2, physcode, telh, opmaak, "
                           "newprelidno, grocery) "
                           "select lpad(seq, 8, '0'), ") +
                surnameExpr(QStringLiteral("seq")) +
                QStringLiteral(", elt(1 + seq % 8, 'A', 'TJ', 'M', 'S', 'PN', 'B', 'K', 'LM'), elt(1 + seq % 3, 'Mr', 'Mrs', 'Ms'), "
                               "concat(lpad(seq % 100, 2, '0'), '0101', lpad(seq, 7, '0')), if(seq % 2, '1', '2'), "
                               "date_sub('2004-01-01', interval seq % 20000 day), 1 + seq % 2, 1 + seq % 4, '2015-03-01', "
                               "1 + seq % 4, 1 + seq % 2, case when seq % 10 = 0 then 6 when seq % 17 = 0 then 9 when seq % 23 = 0 then 8 else 3 end, "
                               "'2015-03-01', 'Office', 100 + seq % 150, 100 + seq % 150, 3, 5 + seq % 7, '10000', 2, 1 + seq % 9, "
                               "last_day(date_sub('2024-06-01', interval seq % 24 month)), 0, '2015-03-01', ") +
                branch +
                QStringLiteral(", seq % 3, concat('c/o ', seq), concat('PO Box ', seq % 9000), elt(1 + seq % 5, 'Borelo', 'Castry', "
                               "'Davelo', 'Gorvik', 'Hanlow'), lpad(seq % 9999, 4, '0'), concat(seq % 400, ' Main Road'), 'Extension 4', "
                               "lpad(seq % 9999, 4, '0'), concat('012 ', seq % 1000000), concat('082 ', seq % 10000000), "
                               "if(seq % 40 = 0, 'YNNNNNNNN', 'NNNNNNNNN'), if(seq % 12 = 0, '1000', null) from %SEQ%"));
    batched(c, "dependants", s.dependants,
            QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, idno, joinage, premie, insurercontr, status, joindate, statusdate) "
                           "select lpad(1 + seq % %1, 8, '0'), ")
                    .arg(s.members) +
                surnameExpr(QStringLiteral("1 + seq % %1").arg(s.members)) +
                QStringLiteral(", elt(1 + seq % 6, 'Thabo', 'Lerato', 'Sipho', 'Naledi', 'Kagiso', 'Ayanda'), "
                               "date_sub('2020-01-01', interval seq % 25000 day), 1 + seq % 8, 1 + seq % 2, "
                               "concat(lpad(seq % 100, 2, '0'), '0202', lpad(seq, 7, '0')), 0, 10 + seq % 40, 2, "
                               "if(seq % 9 = 0, 'CANCELLED', 'ACTIVE'), '2015-03-01', '2015-03-01' from %SEQ%"));
    batched(c, "receipts", s.receipts,
            QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, "
                           "InsurerContr, Bettot, II, mac, datemod, cardused) "
                           "select lpad(1 + seq % %1, 8, '0'), concat('R', seq), date_sub('2024-06-14 16:00', interval seq % 2000000 minute), "
                           "100 + seq % 150, '', 1 + seq % 3, 0, concat('Cashier ', 1 + seq % 60), 100 + seq % 150, 1 + seq % 2, 1 + seq % 4, 3, "
                           "last_day(date_sub('2024-06-01', interval seq % 60 month)), '', 'AA-BB-CC-DD-EE-01', "
                           "date_sub('2024-06-14 16:00', interval seq % 2000000 minute), 'N' from %SEQ%")
                .arg(s.members));
    batched(c, "debit orders", s.members / 3,
            QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere, SalNr) "
                           "select lpad(seq * 3, 8, '0'), 'Account holder', concat('62', lpad(seq, 9, '0')), 'Savings', 'Bank', '250655', "
                           "'2015-03-01', '25', concat('S', seq) from %SEQ%"));
    batched(c, "additional", s.members / 50,
            QStringLiteral("insert into extrapol (mainpol, secpol1, secpol1premie, secpol2, secpol2premie) "
                           "select lpad(seq * 50, 8, '0'), lpad(seq * 50 + 1, 8, '0'), '90', lpad(seq * 50 + 2, 8, '0'), '80' from %SEQ%"));
    batched(c, "post", s.members / 30,
            QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby, brref) "
                           "select lpad(seq * 30, 8, '0'), ") +
                QStringLiteral("concat('Branch ', lpad(1 + seq % %1, 2, '0'))").arg(s.branches) +
                QStringLiteral(", '2024-01-01', 'Head Office', 'Membership card', if(seq % 2, 'Nobody', 'Clerk'), seq from %SEQ%"));
    c.exec(QStringLiteral("analyze table lededata, afhank, lidkwit, extrapol, postsend, tbldebitorder"));
    c.exec(QStringLiteral("insert into bench_generated_v2 values (?, ?, ?, ?)"), {s.members, s.dependants, s.receipts, s.branches});
    return true;
}

}  // namespace bench
