/*
 * Fills a MariaDB database with made-up members, receipts, funerals, claims and vehicles, nearly
 * all worked out on the server from its seq_1_to_N sequence tables. Each value is arithmetic on a
 * running number, so the same counts give the same keys and links again, and rows of different
 * tables meet because they use the same formula. generateMembers() and movements() each keep a
 * marker table of the counts they last finished and skip work already done. The fillers from
 * arrangements() on only append rows; holds() tells whether tables are full enough and empties
 * them if not, so it belongs before them. Those that spread rows over branches need the branch
 * rows first.
 */
#include "Generator.h"

#include <algorithm>

#include <QtCore/QElapsedTimer>
#include <cstdio>

#include "core/Demo.h"
#include "platform/db/Db.h"

namespace bench {
namespace {

// The most rows one generating insert takes from the sequence, and also the width of the id ranges
// receiptBranches() updates.
constexpr int kBatch = 250000;

// Runs `sql` (which reads `seq` from the sequence table named by %SEQ%) over
// 1..total in batches; `seq` is then the running number.
void batched(db::Connection& c, const char* what, int total, const QString& sql) {
    // The placeholder %SEQ% outlives the callers' arg() calls because arg() only replaces a %
    // followed by a digit. For the same reason a modulo in these statements needs a space after
    // its %: "seq % 10", not "seq %10".
    QElapsedTimer t;
    t.start();
    // A total of 600,000 makes three statements, of 250,000, 250,000 and 100,000 rows; a total of
    // 0 makes none and only prints its line.
    for (int from = 0; from < total; from += kBatch) {
        const int n = std::min(kBatch, total - from);
        // A fresh copy for each batch, since replace() changes the string in place and the next
        // batch needs the placeholder again.
        QString s = sql;
        // The sequence always starts at 1 and the offset is added inside, so the second batch
        // yields 250001 and up. The alias q lets a statement with a second sequence say q.seq
        // where a bare seq would be ambiguous.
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

// As 7919 and 2000 share no factor, 2,000 consecutive members get 2,000 different name codes.
// Member 6 is a sixth one and takes common name 1 + 1, Nkosi; member 7 has code 55433 % 2000 =
// 1433, which picks Pi, ba and la: Pibala. The template brackets its argument, so n may be a whole
// expression such as "1 + seq % 500".
QString surnameExpr(const QString& n) { return kSurname.arg(n, QStringLiteral("(%1) * 7919 % 2000").arg(n)); }

// Member n's status and plan as generated: the movements end in them.
QString statusExpr(const QString& n) {
    // The first match wins: member 170 gets 6 though 17 divides it too, and 391 (17 * 23) gets 9.
    // The argument is not bracketed here, so pass a plain column: "1 + seq" would become "1 + seq
    // % 10".
    return QStringLiteral("case when %1 % 10 = 0 then 6 when %1 % 17 = 0 then 9 when %1 % 23 = 0 then 8 else 3 end").arg(n);
}
// Plans run from 1 to 4; member 5 has plan 2. As in statusExpr(), n must be a plain column.
QString planExpr(const QString& n) { return QStringLiteral("1 + %1 % 4").arg(n); }

// The policy movements a book gathers, as the member save writes them: none
// to six a member (three on average), newest first a status ("3"), plan
// ("2") or grocery ("4") change by turns, over the two years up to the last
// generated day; each kind's changes go back and forth between the member's
// value and another, the newest ending in the member's own. One member in
// eleven has its two newest changes on one day, made in one save.
void movements(db::Connection& c, int members) {
    // The marker holds the member count the movements were made for. That count is all they depend
    // on, so they can stay when only the receipts or dependants are generated anew.
    c.exec(QStringLiteral("create table if not exists bench_generated_moves (members int)"));
    if (!c.query(QStringLiteral("select 1 from bench_generated_moves where members = ?"), {members}).empty()) return;
    // Those the benches wrote before the generator did ("Bench") go too: a
    // bench that wants its own beside these writes them again.
    c.exec(QStringLiteral("delete from lidbeweeg where `User` like 'Clerk %' or `User` = 'Bench'"));
    // Emptied before the inserts, so that a run broken off midway leaves no count behind and the
    // next call deletes the partial rows and starts again.
    c.exec(QStringLiteral("truncate table bench_generated_moves"));
    // Qualified with q because the insert below joins a second sequence, k, which has a seq column
    // too.
    const QString n = QStringLiteral("q.seq"), status = statusExpr(n), plan = planExpr(n);
    // k.seq: the movement's place from the newest; k.seq div 3: its place
    // among its kind's, whose Now is the member's value at even places.
    const QString kind = QStringLiteral("elt(1 + (q.seq + k.seq) % 3, '3', '2', '4')");
    // Marker %2 is the condition under which the member's own value is given. Otherwise status 3
    // turns into 9 and any other status into 3, the plan becomes the next one round (4 goes to 1),
    // and grocery becomes '0', so the two sides of a change always differ.
    const QString value = QStringLiteral("case %1 when '3' then if(%2, %3, if(%3 = 3, 9, 3)) when '2' then if(%2, %4, 1 + (q.seq + 1) % 4) "
                                         "else if(%2, if(q.seq % 12 = 0, '1000', '500'), '0') end");
    // Places 0 to 2 are the newest change of each kind and 3 to 5 the one before it, as k.seq and
    // k.seq + 3 give the same kind.
    const QString ours = QStringLiteral("(k.seq div 3) % 2 = 0");
    // NOT binds looser than =, so putting it in front turns the whole comparison round. Prev at
    // one place is then Now three places further back, which makes each kind's changes a chain.
    const QString now = value.arg(kind, ours, status, plan), prev = value.arg(kind, QStringLiteral("not ") + ours, status, plan);
    // The bracketed comparison counts as 1 or 0 and pulls every place but the newest one step
    // nearer. Member 11 has a step of 111 days: places 0 and 1 both fall 11 days before the end,
    // place 2 falls 122 days before it.
    const QString day = QStringLiteral("date_sub('2024-06-14', interval q.seq % 45 + (k.seq - (q.seq % 11 = 0 and k.seq > 0)) * (100 + q.seq % 50) day)");
    // q.seq * 31 % 7 is the number of movements: member 1 has 3, member 2 has 6 and member 7 none.
    // Within a member the oldest goes in first (k.seq descending), so insertion order follows
    // time.
    batched(c, "members moved", members,
            QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp, CurrPrem, CurrDep) "
                           "select %1, lpad(q.seq, 8, '0'), case %1 when '3' then %2 when '4' then %3 end, %3, %4, %5, "
                           "concat('Clerk ', 1 + q.seq % 25), %5 + interval 8 + (q.seq + k.seq) % 9 hour, 100 + q.seq % 150, q.seq % 5 "
                           "from %SEQ% join seq_0_to_5 k on k.seq < q.seq * 31 % 7 order by q.seq, k.seq desc")
                .arg(kind, plan, now, prev, day));
    // Brings the optimizer's statistics up to date after the bulk insert, so that query plans rest
    // on the new row counts.
    c.exec(QStringLiteral("analyze table lidbeweeg"));
    std::printf("generated %lld movements\n", c.query(QStringLiteral("select count(*) n from lidbeweeg where `User` like 'Clerk %'")).first().toInt(u"n"));
    std::fflush(stdout);
    // Written last: its presence means every batch went in.
    c.exec(QStringLiteral("insert into bench_generated_moves values (?)"), {members});
}

}  // namespace

// The same form as lpad(seq, 8, '0') in the inserts, so 42 gives 00000042. Above 99,999,999 the
// two part ways: lpad cuts to eight characters, this grows longer.
QString memberNumber(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// Lets the server work out the very expression the inserts use, so the name cannot drift from the
// stored one. The number is bound once, as x.n, because the expression repeats it many times.
QString surnameOf(db::Connection& c, int n) {
    return c.query(QStringLiteral("select ") + surnameExpr(QStringLiteral("x.n")) + QStringLiteral(" as s from (select ? as n) x"), {n})
        .first()
        .str(u"s");
}

// The environment variable wins over the argument whenever it is set; text that is not a number
// counts as 0.
int scaledMembers(int otherwise) {
    return qEnvironmentVariableIsSet("HVX_BENCH_MEMBERS") ? qEnvironmentVariableIntValue("HVX_BENCH_MEMBERS") : otherwise;
}

// Scales a count meant for a million members: with 200,000 members, 3,000,000 becomes 600,000. The
// product is taken in 64 bits because it would overflow an int, and the result is at least 1.
int scaled(int full) { return int(std::max<qint64>(1, qint64(full) * scaledMembers() / 1000000)); }

// Returns true when it generated the data and false when the database already held exactly these
// four counts. A difference in one count rebuilds all the tables emptied below.
bool generateMembers(db::Connection& c, const Scale& s) {
    c.exec(QStringLiteral("create table if not exists bench_generated_v2 (members int, dependants int, receipts int, branches int)"));
    if (!c.query(QStringLiteral("select members from bench_generated_v2 where members = ? and dependants = ? and receipts = ? and branches = ?"),
                 {s.members, s.dependants, s.receipts, s.branches})
             .empty()) {
        movements(c, s.members);   // a database made before the generator wrote them
        return false;
    }
    std::printf("Generating %d members, %d dependants and %d receipts ...\n", s.members, s.dependants, s.receipts);
    std::fflush(stdout);
    // The marker goes with the data and comes back only after the last insert, so a run that stops
    // among the inserts is not taken for a finished one.
    for (const char* t : {"lededata", "afhank", "lidkwit", "extrapol", "postsend", "tbldebitorder", "tblpremium", "bench_generated_v2"})
        c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    demo::seedDemo(c);
    // InnoDB may then put off uniqueness checks on secondary indexes during the load, so the
    // expressions below must not produce duplicate keys. It holds for this connection only.
    c.exec(QStringLiteral("set session unique_checks = 0"));

    // The branch table is not emptied above, so only names it lacks are added. Two digits carry up
    // to 99 branches, as lpad cuts a longer number short.
    c.exec(QStringLiteral("insert into branch (branchname, funbr) select concat('Branch ', lpad(seq, 2, '0')), 'Y' from seq_1_to_%1 "
                          "where concat('Branch ', lpad(seq, 2, '0')) not in (select branchname from branch)")
               .arg(s.branches));
    // Two organisations by four groups by nine member types make 72 rows, one for each
    // combination. Group 4 with type 8 costs 20 + 30 + 40 = 90 and covers 8000.
    c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, InsurerContr, CoverAmount) "
                          "select 1 + o.seq % 2, 1 + g.seq % 4, t.seq, 0, 99, 20 + 10 * (g.seq % 4) + 5 * t.seq, 2 + t.seq, 5000 + 1000 * (g.seq % 4) "
                          "from seq_0_to_1 o join seq_0_to_3 g join seq_0_to_8 t"));

    const QString branch = QStringLiteral("concat('Branch ', lpad(1 + seq % %1, 2, '0'))").arg(s.branches);
    // Each arg() call fills only the literal it hangs on, before the pieces are joined, so marker
    // numbers start from %1 again in every piece. With 20 branches, member 42 is 00000042, surname
    // Zulu, plan 3, status 3, in Branch 03. Plan and status must come from the same functions
    // movements() uses, or the history would not end in the member's values.
    batched(c, "members", s.members,
            QStringLiteral("insert into lededata (lidno, sur, ini, shortname, idno, sex, gebdat, orgid, lidtipe, aanstdat, troustat, taal, "
                           "status, datadr, recruiter, premie, initialpayment, insurercontr, mndagter, coveramount, aantafh, betmet, bettot, "
                           "krediet, joindat, branch, cardsprinted, pobox, street, city, zip, physline1, physline2, physcode, telh, opmaak, "
                           "newprelidno, grocery) "
                           "select lpad(seq, 8, '0'), ") +
                surnameExpr(QStringLiteral("seq")) +
                QStringLiteral(", elt(1 + seq % 8, 'A', 'TJ', 'M', 'S', 'PN', 'B', 'K', 'LM'), elt(1 + seq % 3, 'Mr', 'Mrs', 'Ms'), "
                               "concat(lpad(seq % 100, 2, '0'), '0101', lpad(seq, 7, '0')), if(seq % 2, '1', '2'), "
                               "date_sub('2004-01-01', interval seq % 20000 day), 1 + seq % 2, %1, '2015-03-01', "
                               "1 + seq % 4, 1 + seq % 2, %2, "
                               "'2015-03-01', 'Office', 100 + seq % 150, 100 + seq % 150, 3, 5 + seq % 7, '10000', 2, 1 + seq % 9, "
                               "last_day(date_sub('2024-06-01', interval seq % 24 month)), 0, '2015-03-01', ")
                    .arg(planExpr(QStringLiteral("seq")), statusExpr(QStringLiteral("seq"))) +
                branch +
                QStringLiteral(", seq % 3, concat('c/o ', seq), concat('PO Box ', seq % 9000), elt(1 + seq % 5, 'Borelo', 'Castry', "
                               "'Davelo', 'Gorvik', 'Hanlow'), lpad(seq % 9999, 4, '0'), concat(seq % 400, ' Main Road'), 'Extension 4', "
                               "lpad(seq % 9999, 4, '0'), concat('012 ', seq % 1000000), concat('082 ', seq % 10000000), "
                               "if(seq % 40 = 0, 'YNNNNNNNN', 'NNNNNNNNN'), if(seq % 12 = 0, '1000', null) from %SEQ%"));
    // Dependants go round the members: with 1,000 members, number 2500 belongs to member 501. The
    // surname is built from that same expression, so a dependant shares the member's surname. The
    // member count must be above 0, since a modulo by 0 gives null.
    batched(c, "dependants", s.dependants,
            QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, idno, joinage, premie, insurercontr, status, joindate, statusdate) "
                           "select lpad(1 + seq % %1, 8, '0'), ")
                    .arg(s.members) +
                surnameExpr(QStringLiteral("1 + seq % %1").arg(s.members)) +
                QStringLiteral(", elt(1 + seq % 6, 'Thabo', 'Lerato', 'Sipho', 'Naledi', 'Kagiso', 'Ayanda'), "
                               "date_sub('2020-01-01', interval seq % 25000 day), 1 + seq % 8, 1 + seq % 2, "
                               "concat(lpad(seq % 100, 2, '0'), '0202', lpad(seq, 7, '0')), 0, 10 + seq % 40, 2, "
                               "if(seq % 9 = 0, 'CANCELLED', 'ACTIVE'), '2015-03-01', '2015-03-01' from %SEQ%"));
    // Receipts go round the members in the same way and reach back 2,000,000 minutes, nearly four
    // years. The R before the number is what receiptBranches() looks for.
    batched(c, "receipts", s.receipts,
            QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, "
                           "InsurerContr, Bettot, II, mac, datemod, cardused) "
                           "select lpad(1 + seq % %1, 8, '0'), concat('R', seq), date_sub('2024-06-14 16:00', interval seq % 2000000 minute), "
                           "100 + seq % 150, '', 1 + seq % 3, 0, concat('Cashier ', 1 + seq % 60), 100 + seq % 150, 1 + seq % 2, 1 + seq % 4, 3, "
                           "last_day(date_sub('2024-06-01', interval seq % 60 month)), '', 'AA-BB-CC-DD-EE-01', "
                           "date_sub('2024-06-14 16:00', interval seq % 2000000 minute), 'N' from %SEQ%")
                .arg(s.members));
    // Every third member. The division rounds down, so seq * 3 never passes the last member: 1,000
    // members give 333 rows, ending at member 999.
    batched(c, "debit orders", s.members / 3,
            QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere, SalNr) "
                           "select lpad(seq * 3, 8, '0'), 'Account holder', concat('62', lpad(seq, 9, '0')), 'Savings', 'Bank', '250655', "
                           "'2015-03-01', '25', concat('S', seq) from %SEQ%"));
    // Every fiftieth member is a main policy and the two numbers after it are its secondary ones:
    // 50 has 51 and 52.
    batched(c, "additional", s.members / 50,
            QStringLiteral("insert into extrapol (mainpol, secpol1, secpol1premie, secpol2, secpol2premie) "
                           "select lpad(seq * 50, 8, '0'), lpad(seq * 50 + 1, 8, '0'), '90', lpad(seq * 50 + 2, 8, '0'), '80' from %SEQ%"));
    // Every thirtieth member; odd rows are marked as received by Nobody, even ones by Clerk.
    batched(c, "post", s.members / 30,
            QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby, brref) "
                           "select lpad(seq * 30, 8, '0'), ") +
                QStringLiteral("concat('Branch ', lpad(1 + seq % %1, 2, '0'))").arg(s.branches) +
                QStringLiteral(", '2024-01-01', 'Head Office', 'Membership card', if(seq % 2, 'Nobody', 'Clerk'), seq from %SEQ%"));
    c.exec(QStringLiteral("analyze table lededata, afhank, lidkwit, extrapol, postsend, tbldebitorder"));
    movements(c, s.members);
    // Comes after the movements too, so a matching row stands for the whole set.
    c.exec(QStringLiteral("insert into bench_generated_v2 values (?, ?, ?, ?)"), {s.members, s.dependants, s.receipts, s.branches});
    return true;
}

void seeded(db::Connection& c) {
    demo::seedDemo(c);
    // Runs after the seeding so that the users just added are covered, and changes every row of
    // the table, not only the demo ones.
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
}

void receiptBranches(db::Connection& c) {
    // A remaining R number is the sign that work is left, so a second call returns at once and a
    // call after a broken-off run finishes the rest.
    if (c.query(QStringLiteral("select 1 from lidkwit where KWITNO like 'R%' limit 1")).empty()) return;
    std::printf("Numbering the receipts by branch ...\n");
    std::fflush(stdout);
    const qint64 last = c.query(QStringLiteral("select max(tranid) as n from lidkwit")).first().toInt(u"n");
    // Steps through id ranges, open below and closed above: 1 to 250000, then 250001 to 500000.
    // Gaps in the ids only make a step smaller. Receipt id 12 becomes number 312 (branch digit 1 +
    // 12 % 5 = 3, then the id), paid by card and without a discount.
    for (qint64 from = 0; from <= last; from += kBatch)
        c.exec(QStringLiteral("update lidkwit set KWITNO = concat(1 + tranid % 5, tranid), cardused = if(tranid % 4 = 0, 'Y', 'N'), "
                              "discount = if(tranid % 50 = 0, '5', null) where tranid > ? and tranid <= ? and KWITNO like 'R%'"),
               {from, from + kBatch});
}

// True when every table has at least its number of rows. On false the tables are empty and the
// caller has to fill them all. Table names go into the SQL as they are, so pass constants.
bool holds(db::Connection& c, std::initializer_list<std::pair<const char*, int>> tables, const QString& making) {
    bool all = true;
    for (const auto& [table, rows] : tables)
        all = all && c.query(QStringLiteral("select count(*) as n from ") + QLatin1String(table)).first().toInt(u"n") >= rows;
    if (all) return true;
    std::printf("Generating %s ...\n", qPrintable(making));
    std::fflush(stdout);
    // Empties the full ones as well: the tables are filled together, and leftovers would sit
    // beside the new rows.
    for (const auto& [table, rows] : tables) c.exec(QStringLiteral("truncate table ") + QLatin1String(table));
    return false;
}

// Tops the table up and removes nothing. It goes by the number of rows, whatever their names: with
// 5 present and a count of 8 it adds Branch 06, 07 and 08.
void branches(db::Connection& c, int count, bool funeral) {
    const int have = int(c.query(QStringLiteral("select count(*) as n from branch")).first().toInt(u"n"));
    for (int b = have + 1; b <= count; ++b)
        c.exec(QStringLiteral("insert into branch (branchname, nextrec, funbr) values (?, 1, ?)"),
               {QStringLiteral("Branch %1").arg(b, 2, 10, QLatin1Char('0')), funeral ? QStringLiteral("Y") : QVariant()});
}

namespace {

// The first `n` branches numbered from 0 in their order, as `b` (branchname, n);
// none: Borelo alone, as 0.
QString branchTurns(int n) {
    // Numbering from 0 lets callers join on s.seq % n. The table needs at least n branches: with 3
    // rows and n = 5, turns 3 and 4 find no partner and the join drops those rows.
    return n > 0 ? QStringLiteral("(select branchname, row_number() over (order by tranid) - 1 as n from branch order by tranid limit %1) b").arg(n)
                 : QStringLiteral("(select 'Borelo' as branchname, 0 as n) b");
}

}  // namespace

void arrangements(db::Connection& c, const Arrangements& a) {
    // Around today, twenty arrangements in a row share a day, from 365 days back to 364 ahead:
    // numbers 7300 to 7319 fall on today. Otherwise each one goes a day further back, starting
    // over after 1,800.
    const QString day = a.aroundToday ? QStringLiteral("(current_date - interval 365 day + interval (s.seq div 20 % 730) day)")
                                      : QStringLiteral("(current_date - interval (s.seq % 1800) day)");
    // With vehicles, every arrangement gets fixed times for each leg, and its device and vehicle
    // take turns; without them, two times are spread over the day, two stay null, and one device
    // and one vehicle serve all.
    const bool legs = a.vehicles > 0;
    // Minutes after midnight, with %2 left open for them: 360 is 06:00, 600 is 10:00 and 750 is
    // 12:30.
    const QString at = QStringLiteral("%1 + interval %2 minute").arg(day);
    // Spreads over eleven hours: with 7 the times run from 07:00 to 17:59, and with 8 the same
    // arrangement falls an hour later.
    const QString spread = QStringLiteral("%1 + interval (s.seq % 660) minute + interval %2 hour").arg(day);
    // The order must match the column list of the insert below, since values meet columns by
    // position alone; add or move an entry in both.
    const QStringList values{
        QStringLiteral("s.seq"), QStringLiteral("b.branchname"), QStringLiteral("concat(left(b.branchname, 2), lpad(s.seq, 7, '0'))"), day,
        QStringLiteral("concat('Deceased ', s.seq)"), QStringLiteral("lpad(s.seq, 13, '0')"), QStringLiteral("'Cash Funeral'"),
        QStringLiteral("'Economy'"), QStringLiteral("'Reporter'"), QStringLiteral("'0825550000'"),
        legs ? at.arg(600) : spread.arg(7),                               // ChurchToGrave
        legs ? at.arg(720) : QStringLiteral("null"),                      // tttimes3
        at.arg(360), at.arg(540),                                         // MortToHome, HomeToChurch
        legs ? at.arg(750) : spread.arg(8),                               // LowerDate
        legs ? at.arg(840) : QStringLiteral("null"),                      // lowerfin
        legs ? QStringLiteral("concat('LD-', lpad(1 + s.seq % %1, 3, '0'))").arg(std::max(1, a.devices)) : QStringLiteral("'LD1'"),
        legs ? QStringLiteral("concat('BV', lpad(1 + s.seq % %1, 4, '0'), 'GP')").arg(a.vehicles) : QStringLiteral("'ND 1234'"),
        QStringLiteral("'Pine Casket'"), QStringLiteral("'1850.00'"), QStringLiteral("if(s.seq % 3 = 0, concat('A', s.seq), null)"),
        QStringLiteral("'Driver'"), QStringLiteral("'Assistant'"), QStringLiteral("if(s.seq % 10 = 0, '', '12')"),
        QStringLiteral("if(s.seq % 10 = 0, '', '5')"), QStringLiteral("if(s.seq % 10 = 0, '', '7')"), QStringLiteral("'Bench'"),
        QStringLiteral("now()")};
    // The lower bound of 1 on the modulo goes with branchTurns(): for 0 branches every number
    // gives turn 0, the single Borelo row, where a modulo by 0 would give null and match nothing.
    c.exec(QStringLiteral("insert into funeral (MortNo, Branch, bodytag, DateRec, DecName, DecId, FunType, MemType, ReportName, ReportPhone, "
                          "ChurchToGrave, tttimes3, MortToHome, HomeToChurch, LowerDate, lowerfin, LowerPlace, VehReg, Coffin, CofCost, AuthNo, "
                          "fundrv, funass, tohomeest, toShuEst, toGraEst, `user`, datedone) select ") +
           values.join(QStringLiteral(", ")) +
           QStringLiteral(" from seq_1_to_%1 s join %2 on b.n = s.seq % %3").arg(a.count).arg(branchTurns(a.branches)).arg(std::max(1, a.branches)));
    c.exec(QStringLiteral("analyze table funeral"));
}

// Device ids have the form arrangements() puts in LowerPlace, LD-001 and up, so a count equal to
// its number of devices covers every id it names.
void loweringDevices(db::Connection& c, int count, int branches) {
    c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) select concat('LD-', lpad(s.seq, 3, '0')), b.branchname, 0 "
                          "from seq_1_to_%1 s join %2 on b.n = s.seq % %3")
               .arg(count)
               .arg(branchTurns(branches))
               .arg(std::max(1, branches)));
}

void branchGoods(db::Connection& c, int branches) {
    // The same branches branchTurns() would pick, without their numbers, as each one gets every
    // item.
    const QString first = QStringLiteral("(select branchname from branch order by tranid limit %1) b").arg(branches);
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, Creator) "
                          "select concat('ST', lpad(k.seq, 4, '0')), b.branchname, concat('Stock model ', k.seq), 1000, '4500', 'Bench' "
                          "from seq_1_to_300 k cross join ") +
           first);
    // Six fixed codes on top of the 300 models, so ten branches end up with 3,060 stock rows.
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, Creator) "
                          "select g.code, b.branchname, g.d, 1000000, '4500', 'Bench' from (select 'CF900' as code, 'Bench Casket' as d "
                          "union all select 'PR900', 'Programmes 100' union all select 'W20079', 'Wooden Cross' "
                          "union all select 'FR900', 'Roses' union all select 'SH900', 'Shroud White' union all select 'BL900', 'BLANKETS') g "
                          "cross join ") +
           first);
    c.exec(QStringLiteral("analyze table stock"));
}

// Two-hour bookings, one a day going back 1,800 days and then round again. Registrations have the
// form arrangements() writes (BV0001GP), without the spaces fleet() puts in. The vehicle count
// must be at least 1, or the modulo makes them null.
void bookings(db::Connection& c, int count, int vehicles) {
    c.exec(QStringLiteral("insert into bookings (bookwhat, branch, starttime, endtime, whatnr, bookref) select '1', 'Borelo', "
                          "now() - interval (s.seq % 1800) day - interval 5 hour, now() - interval (s.seq % 1800) day - interval 3 hour, "
                          "concat('BV', lpad(1 + s.seq % %2, 4, '0'), 'GP'), s.seq from seq_1_to_%1 s")
               .arg(count)
               .arg(vehicles));
    c.exec(QStringLiteral("analyze table bookings"));
}

void claims(db::Connection& c, int claims, int notifications, int branches) {
    // Numbers run per branch: every branch has its own 1, 2, 3 ...; one in forty waits, is accepted or is not valid.
    c.exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimDate, DateOfDeath, DeceasedIni, DeceasedSur, DeceasedId, ClaimStatus, "
                          "ClaimSettled, cashfuneral, paid, Grocery, ClaimAmount, FuneralAmount, claimuser, claimdone) "
                          "select lpad(s.seq div 3, 8, '0'), s.seq div %2, date(now()) - interval (s.seq % 900) day, "
                          "date(now()) - interval (s.seq % 900) day, 'AB', concat('Deceased ', s.seq), lpad(s.seq, 13, '0'), "
                          "case s.seq % 40 when 0 then 'Waiting' when 1 then 'Accepted' when 2 then 'InValid' else 'Completed' end, "
                          "if(s.seq % 50 = 0, '1', '0'), '0', 'Y', '0', '5000', '0', 'Bench', now() from seq_1_to_%1 s")
               .arg(claims)
               .arg(branches));
    // Branch names are built from the number and not looked up, so this relies on branches called
    // Branch 01 and up. Two notifications in a row share a member, and every hundredth is not
    // accepted.
    c.exec(QStringLiteral("insert into claimnotify (BranchClaim, DateDeath, LidNo, Deceased, CauseDeath, Relation, CheckList, Accepted, "
                          "`User`, branch, datedone, claimtype) "
                          "select concat('BC', s.seq), date(now()) - interval (s.seq % 900) day, lpad(s.seq div 2, 8, '0'), "
                          "concat('Deceased ', s.seq), 'Natural Causes', '0', '111111111111111111', if(s.seq % 100 = 0, '0', '1'), "
                          "'Bench', concat('Branch ', lpad(1 + s.seq % %2, 2, '0')), now() - interval (s.seq % 900) day, 'Funeral' "
                          "from seq_1_to_%1 s")
               .arg(notifications)
               .arg(branches));
    c.exec(QStringLiteral("analyze table claims, claimnotify"));
}

void funeralReceipts(db::Connection& c, int count, int branches) {
    // Quotient and remainder of the same division give number and branch, so no branch has a
    // number twice: with 10 branches, row 37 is receipt 4 of turn 7. Unlike arrangements(), this
    // needs at least one branch.
    c.exec(QStringLiteral("insert into funrec (recnr, branch, datemod, recdate, amount, payer, `user`, what, balance) "
                          "select s.seq div %2 + 1, b.branchname, now() - interval (s.seq % 730) day - interval 1 hour, "
                          "current_date - interval (s.seq % 730) day, '1500', concat('Payer ', s.seq), concat('Cashier ', s.seq % 40), "
                          "'Funeral', '0' from seq_1_to_%1 s join %3 on b.n = s.seq % %2")
               .arg(count)
               .arg(branches)
               .arg(branchTurns(branches)));
    // One past the highest number used: 100 receipts over 10 branches reach number 11, and funrec
    // becomes 12. It is set on every branch, also those without receipts.
    c.exec(QStringLiteral("update branch set funrec = %1").arg(count / branches + 2));
    c.exec(QStringLiteral("analyze table funrec"));
}

// Events and orders find their vehicle as 1 plus a modulo by the vehicle count, which must be at
// least 1. An event's code turns on the same number by 13, so vehicles meet all the codes only if
// their count is no multiple of 13. Parts orders divide by 10 first, as their numbers are all
// multiples of 10 and would otherwise miss vehicles: with 8 vehicles, order 30 names BV 0004 GP.
void fleet(db::Connection& c, int vehicles, int events, int orders) {
    c.exec(QStringLiteral("insert into vehicle (regnr, branch, available, funeral, type, description, odometer, nextserv, servint, chbat, chtyr, "
                          "chser, chnet, nextbat, nexttyr, tyreord, servord) "
                          "select concat('BV ', lpad(seq, 4, '0'), ' GP'), elt(1 + seq mod 5, 'Borelo', 'Castry', 'Gorvik', 'Davelo', 'Head Office'), "
                          "'Y', 'Y', '2 X 4', concat('Vehicle ', seq), 50000 + seq, 60000 + seq * 3, '15000', if(seq mod 4 = 0, 'Y', 'N'), "
                          "if(seq mod 4 = 1, 'Y', 'N'), if(seq mod 4 = 2, 'Y', 'N'), if(seq mod 10 = 0, 'Y', 'N'), current_date + interval seq mod 60 day, "
                          "current_date + interval seq mod 45 day, ' ', ' ' from seq_1_to_%1")
               .arg(vehicles));
    // Journal rows over the codes every tab shows.
    c.exec(QStringLiteral("insert into vehevent (vehreg, vehwhat, vehwhen, vehuser, nowdate, vehres, vehres2, vehres3, vehkm, vehwheel) "
                          "select concat('BV ', lpad(1 + (e.seq mod %1), 4, '0'), ' GP'), "
                          "elt(1 + e.seq mod 13, '1', '111', '2', '3', '10', '21', '4', '5', '41', '6', '7', '8', '9'), "
                          "now() - interval (e.seq mod 2000) day, 'Bench', now(), '12.6', '6', '5', '60000', 'Left Front' from seq_1_to_%2 e")
               .arg(vehicles)
               .arg(events));
    // Every tenth order a parts order naming a vehicle on lines 1 and 3.
    c.exec(QStringLiteral("insert into orders (OrdFrom, OrdTo, OrdDate, ordcat, Item1, Item1Quan, pr1, veh1, Item3, Item3Quan, pr3, veh3) "
                          "select 'Borelo', 'Head Office', current_date, if(seq mod 10 = 0, 'Parts', 'Stationery'), 'Brake pads', '2', '950', "
                          "if(seq mod 10 = 0, concat('BV ', lpad(1 + (seq div 10) mod %1, 4, '0'), ' GP'), null), 'Wiper', '1', '120', "
                          "if(seq mod 10 = 0, concat('BV ', lpad(1 + (seq div 10) mod %1, 4, '0'), ' GP'), null) from seq_1_to_%2")
               .arg(vehicles)
               .arg(orders));
    // Twenty consumables for each branch present at this moment; a branch added later has none.
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas, Creator) "
                          "select concat('ve', lpad(k.seq, 3, '0')), b.branchname, concat('Consumable ', k.seq), 1000000, 'Each', 'Bench' "
                          "from seq_1_to_20 k cross join branch b"));
    c.exec(QStringLiteral("analyze table vehicle, vehevent, orders, stock"));
}

}  // namespace bench
