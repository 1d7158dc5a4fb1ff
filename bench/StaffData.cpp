/*
 * Fills the users and accesslog tables on the server itself, with insert ... select over its
 * seq_1_to_N sequence tables, so no generated row crosses the connection. Both generators count
 * first and return early when enough rows exist; short of that, users are rebuilt whole while
 * audit rows are appended.
 */
#include "StaffData.h"

#include <algorithm>
#include <cstdio>

#include "platform/db/Db.h"

namespace bench {

namespace {
// The statement must alias its count as n, the name read here.
qlonglong rowsOf(db::Connection& c, const QString& sql) { return c.query(sql).first().toInt(u"n"); }
}  // namespace

void generateStaffUsers(db::Connection& c, int users) {
    if (rowsOf(c, QStringLiteral("select count(*) as n from users where Name like 'Staff User %'")) >= users) return;
    // Numbering restarts at 1, so a partial set left in place would be duplicated.
    c.exec(QStringLiteral("delete from users where Name like 'Staff User %'"));
    // Seq 12 gives Staff User 012, STAFF12, Branch 12, opsec 100 and insec 010.
    c.exec(QStringLiteral("insert into users (Name, Code, PassW, Expire, LidNo, Branch, UserLock, LoggedOn, opsec, insec) "
                          "select concat('Staff User ', lpad(seq, 3, '0')), concat('STAFF', seq), '', '2099/01/01', "
                          "concat('1', repeat('0', 40)), concat('Branch ', seq % 20), 'N', 'N', if(seq % 3 = 0, '100', '000'), "
                          "if(seq % 4 = 0, '010', '000') from seq_1_to_%1")
               .arg(users));
}

void generateAuditRows(db::Connection& c, qlonglong rows) {
    // Counts every audit row, generated or not.
    const qlonglong have = rowsOf(c, QStringLiteral("select count(*) as n from accesslog"));
    if (have >= rows) return;
    std::printf("Generating %lld audit rows ...\n", rows - have);
    std::fflush(stdout);
    // In slices of a million, so no transaction grows past what the server's log holds.
    for (qlonglong done = have; done < rows;) {
        const qlonglong n = std::min<qlonglong>(1000000, rows - done);
        // Numbering continues from the count: with 2,500,000 rows of 3,000,000, one slice runs
        // seq_2500001_to_3000000. Higher numbers are older, nine seconds apart.
        c.exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) "
                              "select concat('Staff User ', lpad(1 + seq % 300, 3, '0')), now() - interval (seq * 9) second, "
                              "lpad(seq % 1000000, 8, '0'), case seq % 50 when 0 then concat('OP viewed : ', seq % 2000, '.1 Procedure') "
                              "when 1 then concat('instruct viewed : ', seq % 2000, '.1 Instruction') "
                              "else concat('Member info opened. ', seq) end, 'AA-BB-CC-DD-EE-FF' from seq_%1_to_%2")
                   .arg(done + 1)
                   .arg(done + n));
        done += n;
    }
    // Refreshes the optimizer's statistics after the bulk insert.
    c.exec(QStringLiteral("analyze table accesslog"));
}

}  // namespace bench
