/*
 * These tests drive the payroll import from end to end: a test writes a comma-separated list into
 * a temporary folder, runs the member or dependant import on the test database, then reads back
 * the log file, the policies in lededata and the receipts in lidkwit. A fixed clock and a receipt
 * counter reset to a known value let the checks compare exact text and numbers. The order matters:
 * branches and counter come first, then policies and the list, then the run. Later tests break a
 * run by lost connections, cancels or a rival run and check that a second run completes it without
 * booking a line twice.
 */
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "admin/PayrollImport.h"
#include "admin/PayrollLines.h"
#include "admin/SysadminPanel.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "admin/Tools.h"
#include "shared/Config.h"
#include "support/Fixture.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// The hour, minute and second are single digits on purpose of the checks below: the log name takes
// them unpadded, so 09:05:07 gives Pel_Res_9_5_7.csv, while the receipts' DATUM reads 2024-06-12
// 09:05:07.
const QDateTime kPayrollNow(QDate(2024, 6, 12), QTime(9, 5, 7));

// googletest builds a new fixture object for each test, so the folders, the session and its
// changes (another branch, a workstation address) do not carry over from one test to the next.
class PayrollImportTest : public AppTest {
protected:
    // The list goes into the first folder and the logs come out in the second, which the code
    // under test finds through HVX_REPORTS. Both folders are removed with the fixture object.
    QTemporaryDir exchange, reportsDir;
    Session s;
    void SetUp() override {
        AppTest::SetUp();
        sysinfo::setNow(kPayrollNow);
        qputenv("HVX_REPORTS", reportsDir.path().toUtf8());
        givenBranches({QStringLiteral("Head Office")});
        // Receipt numbers come from this counter, so the first receipt of a test is 5000 and a run
        // that books six leaves 5006. A test that calls clearTables must create the branch again,
        // and set the counter again if it checks exact numbers.
        db().exec(QStringLiteral("update branch set nextrec = 5000"));
        s.UserName = QStringLiteral("Orin Admin");
        s.UserBranch = QStringLiteral("Head Office");
    }
    void TearDown() override {
        // The variable belongs to the whole process; left set, it would name a folder that is gone
        // once this fixture is destroyed.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Writes the list in place of the one before, so a second call in a test imports just the new
    // lines. Both imports read this same file name. The last line gets its CRLF too, and a failed
    // ASSERT here leaves this helper but does not end the calling test.
    void givenList(const QStringList& lines) {
        QFile f(QDir(exchange.path()).filePath(QStringLiteral("pel_Imp.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    // Puts in a policy as if it had long been there. Its surname 'Old' and paid-until date
    // 2020-01-31 differ from what a run writes, so a check on bettot shows whether the run touched
    // the row.
    void givenPolicy(const QString& lidno, const QString& ini, int status) {
        db().exec(QStringLiteral("insert into lededata (lidno, sur, ini, status, bettot) values (?, 'Old', ?, ?, '2020-01-31')"), {lidno, ini, status});
    }
    // The defaults give lidtipe 2 for a member, from "Pension", and a paid-until date of
    // 2024-06-30. The start time is the same for each run of a test, so those runs share one log
    // name.
    payroll::RunOptions options(const QDate& month = QDate(2024, 6, 1), const QString& scheme = QStringLiteral("Pension")) {
        payroll::RunOptions o;
        o.month = month;
        o.scheme = scheme;
        o.folder = exchange.path();
        o.started = kPayrollNow;
        return o;
    }
    // The file ends in CRLF, so the split leaves one empty string at the end, which is dropped;
    // other empty lines stay and would fail a comparison. EXPECT is used because ASSERT cannot
    // return from a function with a result.
    QStringList logLines(const payroll::Outcome& out) {
        QFile f(out.log);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << out.log.toStdString();
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
        return l;
    }
    // Joins the chosen columns of the policy with the lowest tranid, or gives "(none)" when there
    // is none. The column list is pasted into the SQL, so pass literals. concat_ws leaves out NULL
    // values with their separator: a NULL column shortens the text instead of showing as an empty
    // field.
    QString row(const QString& lidno, const QString& cols) {
        const db::Result r = db().query(QStringLiteral("select concat_ws('|', %1) v from lededata where lidno = ? order by tranid").arg(cols), {lidno});
        return r.empty() ? QStringLiteral("(none)") : r.first().str(u"v");
    }
    // One text per receipt in tranid order, so an index in the list is the order of booking. Its
    // first two fields are the member and receipt numbers, its last three GroupID, Bettot and the
    // time, which the checks with startsWith, endsWith and section rely on.
    QStringList receipts() {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral(
                 "select concat_ws('|', LIDNO, KWITNO, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, Bettot, "
                 "date_format(DATUM, '%Y-%m-%d %H:%i:%s')) v from lidkwit order by tranid")))
            out << r.str(u"v");
        return out;
    }
};

// These rules are plain functions of their arguments, so they are checked here without a list or a
// run.
TEST_F(PayrollImportTest, LineRules) {
    // The day matters because an ID holds a two-digit year. 240612 is this very day and reads as
    // 2024; 250612 would lie in the future as 2025, so it reads as 1925.
    const QDate today(2024, 6, 12);
    // The first four are real dates, 29 February of a leap year among them. The others have month
    // 13, day 32, 30 February, a letter after the date digits, too few characters and month 00,
    // and give kNoBirthDate.
    struct { const char* id; QDate born; } ids[] = {
        {"8001015009087", QDate(1980, 1, 1)},  {"0402295009087", QDate(2004, 2, 29)}, {"2406125009087", QDate(2024, 6, 12)},
        {"2506125009087", QDate(1925, 6, 12)}, {"8013015009087", payroll::kNoBirthDate}, {"8001325009087", payroll::kNoBirthDate},
        {"8002305009087", payroll::kNoBirthDate}, {"800101500908A", payroll::kNoBirthDate}, {"80010", payroll::kNoBirthDate},
        {"8000015009087", payroll::kNoBirthDate},
    };
    for (const auto& c : ids) EXPECT_EQ(payroll::birthDate(QString::fromLatin1(c.id), today), c.born) << c.id;
    // The day within the month does not count: 5 December gives 31 December. February ends on the
    // 28th even in the leap year 2024, so this is not simply the last day of the month.
    struct { QDate month; QDate until; } months[] = {
        {QDate(2024, 2, 10), QDate(2024, 2, 28)}, {QDate(2023, 2, 1), QDate(2023, 2, 28)}, {QDate(2024, 4, 30), QDate(2024, 4, 30)},
        {QDate(2024, 12, 5), QDate(2024, 12, 31)}, {QDate(2024, 9, 1), QDate(2024, 9, 30)},
    };
    for (const auto& c : months) EXPECT_EQ(payroll::paidUntil(c.month), c.until) << c.month.toString().toStdString();
    // The first argument becomes two digits and the employee number is padded to ten: 1 and 123456
    // give 01 and 0000123456. A number longer than ten digits is kept whole, so the result can
    // exceed twelve characters, as the next check shows.
    EXPECT_EQ(payroll::memberNumber(1, QStringLiteral("123456")), QStringLiteral("010000123456"));
    EXPECT_EQ(payroll::memberNumber(12, QStringLiteral("12345678901")), QStringLiteral("1212345678901"));
    // Seven fields are kept and each must be closed by a comma or the line's end, so what follows
    // the seventh is dropped. Spaces stay as they are, and a comma at the end gives an empty
    // seventh field. Five commas make six fields, and the line gives no result.
    EXPECT_EQ(payroll::splitLine(QStringLiteral("a,b,c,d,e,f,g,h,i")), QStringList({"a", "b", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(payroll::splitLine(QStringLiteral(" a ,b,c,d,e,f,")), QStringList({" a ", "b", "c", "d", "e", "f", ""}));
    EXPECT_FALSE(payroll::splitLine(QStringLiteral("a,b,c,d,e,f")));
    // A dependant whose ID number is too short still goes through, with thirteen ones in its place
    // and idReplaced set. The member import differs: there the same "1234" refuses the line.
    const payroll::DependantLine replaced = payroll::dependantLine(QStringLiteral("123456,Dube,x,1234,Borelo,John Dube SON,30"));
    EXPECT_TRUE(replaced.idReplaced);
    EXPECT_EQ(replaced.idno, QStringLiteral("1111111111111"));
    // The last word of the name field is the relation code and the rest is the name. The code
    // comes back in the case it was typed in, yet lower-case "mot" still counts as female.
    const payroll::Dependant mot = payroll::dependant(QStringLiteral("Mary Dube mot"));
    EXPECT_EQ(mot.name, QStringLiteral("Mary Dube"));
    EXPECT_EQ(mot.code, QStringLiteral("mot"));
    EXPECT_TRUE(mot.female);
    EXPECT_FALSE(payroll::dependant(QStringLiteral("Sam SON")).female);
    // The plan depends on the text of the amount and not on its value: just "24" gives 4, while
    // "24.00" and " 24" give 3 like any other amount here. Turning the amount into a number first
    // would change the plan.
    for (auto [amount, plan] : {std::pair{"24", 4}, std::pair{"24.00", 3}, std::pair{" 24", 3}, std::pair{"30", 3}})
        EXPECT_EQ(payroll::dependantPlan(QString::fromLatin1(amount)), plan) << amount;
    // An empty scheme gets the same code as Provident, which is what a run has when nobody has
    // picked a scheme.
    EXPECT_EQ(payroll::schemeCode(QStringLiteral("Pension")), 2);
    EXPECT_EQ(payroll::schemeCode(QStringLiteral("Provident")), 1);
    EXPECT_EQ(payroll::schemeCode(QString()), 1);
}

TEST_F(PayrollImportTest, MemberImportCreatesRejoinsAndReceipts) {
    // Three policies in status 6, 7 and 3 show who rejoins: the one in status 6 is set to 8 and
    // logged as updated, while the other two are logged as not updated. All three still get a
    // receipt.
    givenPolicy(QStringLiteral("010000345678"), QStringLiteral("Cancelled"), 6);
    givenPolicy(QStringLiteral("010000456789"), QStringLiteral("Deceased"), 7);
    givenPolicy(QStringLiteral("010000567890"), QStringLiteral("Active"), 3);
    givenList({
        "polnr, sur ,first ,  id, sex ,  premie, branch",
        "12345,Five,Chars,8001015009087,M,100,Borelo",
        "123456,Dube,Sipho,8001015009087,m,150,Borelo",
        "234567,Ndlovu,Thandi,0402295009087,F,200,Gorvik,ignored",
        "345678,Old,Cancelled,7001015009087,M,100,Borelo",
        "456789,Old,Deceased,7001015009087,M,100,Borelo",
        "567890,Old,Active,7001015009087,M,100,Borelo",
        "678901,Bad,Month,8013015009087,M,90,Castry",
        "789012,Short,Line,123",
        "890123,Tiny,Id,1234,M,100,Borelo",
        "901234,Bad,Premium,8001015009087,M,R100,Borelo",
        "",
    });
    const payroll::Outcome out = payroll::importMembers(db(), s, options(QDate(2024, 2, 1)));
    EXPECT_EQ(logLines(out), QStringList({
                                 "Policy Created : 010000123456",
                                 "Policy Created : 010000234567",
                                 "Policy updated : 010000345678",
                                 "Policy not updated OK : 010000456789",
                                 "Policy not updated OK : 010000567890",
                                 "Policy Created : 010000678901",
                                 "Line 9 refused : fewer than six commas, so its fields have no end",
                                 "Line 10 refused : the ID number \"1234\" has fewer than five characters",
                                 "Line 11 refused : the premium \"R100\" is not a number",
                             }));
    EXPECT_TRUE(out.log.endsWith(QStringLiteral("Pel_Res_9_5_7.csv"))) << out.log.toStdString();
    EXPECT_EQ(out.created, 3);
    // Three created and three existing policies make six; the refused lines book nothing.
    EXPECT_EQ(out.receipts, 6);
    const QString cols = QStringLiteral("sur, ini, orgid, lidtipe, gebdat, idno, sex, krediet, bettot, joindat, status, betmet, initialpayment, "
                                        "branch, cardsprinted, troustat, taal, aanstdat, datadr");
    // The lower-case "m" gives sex 1, as a capital would, and the 2 after orgid is the Pension
    // scheme. The premium of 150 goes into initialpayment, the joining date is the month given to
    // the run, and bettot is the paid-until date of that month.
    EXPECT_EQ(row(QStringLiteral("010000123456"), cols),
              QStringLiteral("Dube|Sipho|1|2|1980-01-01|8001015009087|1|0|2024-02-28|2024-02-01|3|1|150|Borelo|0|1|1|2024-02-01|2024-02-01"));
    EXPECT_EQ(row(QStringLiteral("010000234567"), QStringLiteral("gebdat, sex, branch")), QStringLiteral("2004-02-29|2|Gorvik"));
    EXPECT_EQ(row(QStringLiteral("010000678901"), QStringLiteral("gebdat")), QStringLiteral("1911-11-11"));
    EXPECT_EQ(row(QStringLiteral("010000345678"), QStringLiteral("status, bettot")), QStringLiteral("8|2024-02-28"));
    // The paid-until date moves even though the status stays 7 and the log says "not updated":
    // that wording is about the status.
    EXPECT_EQ(row(QStringLiteral("010000456789"), QStringLiteral("status, bettot")), QStringLiteral("7|2024-02-28"));
    EXPECT_EQ(row(QStringLiteral("010000012345"), QStringLiteral("status")), QStringLiteral("(none)"));
    const QStringList r = receipts();
    ASSERT_EQ(r.size(), 6);
    // A member's receipt carries 9 in BEDRAG, InitialPayment and Premium, not the 150 of the list,
    // which is kept on the policy. The dependant import differs: its BEDRAG is the amount from the
    // list.
    EXPECT_EQ(r[0], QStringLiteral("010000123456|5000|9|Imported Payment|1|9|Orin Admin|9|1|2|2024-02-28|2024-06-12 09:05:07"));
    EXPECT_TRUE(r[5].startsWith(QStringLiteral("010000678901|5005|")));
    // 5000 plus six receipts. Refused and skipped lines take no number, so the series has no gaps.
    EXPECT_EQ(db().query(QStringLiteral("select nextrec from branch")).first().toInt(u"nextrec"), 5006);

    // Run again in April, neither scheme picked: nothing new, every policy receipted again.
    const payroll::Outcome again = payroll::importMembers(db(), s, options(QDate(2024, 4, 1), QString()));
    EXPECT_EQ(again.created, 0);
    // The policy that rejoined in the first run has status 8 by now and counts as unchanged along
    // with the other five.
    EXPECT_EQ(again.unchanged, 6);
    EXPECT_EQ(row(QStringLiteral("010000123456"), QStringLiteral("bettot")), QStringLiteral("2024-04-30"));
    // The 1 before the date is GroupID: with no scheme picked it falls back to 1, where the first
    // run under Pension wrote 2.
    EXPECT_TRUE(receipts().back().endsWith(QStringLiteral("|1|2024-04-30|2024-06-12 09:05:07")));
}

// Receipt numbers are shared by the whole branch, so a run must cope with others drawing from the
// same counter between its lines.
TEST_F(PayrollImportTest, AnotherWorkstationReceiptingMeanwhileGetsItsOwnNumber) {
    givenList({"123456,A,B,8001015009087,M,150,Borelo", "234567,C,D,8001015009087,M,150,Borelo", "345678,E,F,8001015009087,M,150,Borelo"});
    auto other = newConnection();
    QList<qlonglong> theirs;
    payroll::RunOptions o = options();
    // The hook is called as the run comes to a line. It lets a second connection draw a number in
    // a transaction of its own, so the run cannot count on from a value it read earlier.
    o.onLine = [&](int) {
        db::inTransaction(*other, [&] { theirs << *counters::take(*other, QStringLiteral("nextrec"), QStringLiteral("Head Office")); });
    };
    payroll::importMembers(db(), s, o);
    QList<qlonglong> ours;
    for (const db::Row& r : db().query(QStringLiteral("select KWITNO from lidkwit"))) ours << r.toInt(u"KWITNO");
    ASSERT_EQ(ours.size(), 3);
    for (qlonglong n : ours) EXPECT_FALSE(theirs.contains(n)) << n;
    // A set drops duplicates, so a size of three shows that the run's own numbers differ from one
    // another as well as from those drawn by the other connection.
    EXPECT_EQ(QSet<qlonglong>(ours.begin(), ours.end()).size(), 3);
}

TEST_F(PayrollImportTest, LostCommitAnswersAreResolvedAndAnUnknownOneStopsTheRun) {
    givenList({"123456,A,B,8001015009087,M,150,Borelo", "234567,C,D,8001015009087,M,150,Borelo"});
    auto c = newConnection();
    // The COMMIT stands but its answer does not come back. The run has to find out that it stood:
    // saving again would show up below as extra policies or receipts, giving up as an exception.
    injectCommitFault(*c, CommitFault::Lost);
    const payroll::Outcome out = payroll::importMembers(*c, s, options());
    c->faults = nullptr;
    EXPECT_EQ(out.created, 2);
    EXPECT_EQ(receipts().size(), 2);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata")).first().toInt(u"n"), 2);

    // Without the branch row the second run would fail for lack of receipt numbers, not for the
    // fault under test.
    clearTables();
    givenBranches({QStringLiteral("Head Office")});
    auto d = newConnection();
    // Here the run cannot learn whether the COMMIT stood, so it must end with an error that says
    // so. Going on could book a line twice or lose it.
    injectCommitFault(*d, CommitFault::Unknown);
    try {
        payroll::importMembers(*d, s, options());
        ADD_FAILURE() << "an unknown outcome goes on";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.outcomeUnknown());
    }
    d->faults = nullptr;
    QDir reports(reportsDir.path());
    // The exception leaves no Outcome to give the log's path, so it is opened by name. Both runs
    // have the same start time and share this name; that the text begins with "Stopped" shows the
    // second log replaced the first.
    QFile log(reports.filePath(QStringLiteral("Pel_Res_9_5_7.csv")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Stopped at line 1 : "))) << text.toStdString();
}

TEST_F(PayrollImportTest, DependantImportNumbersFindsAgainAndLogsMissingMainMembers) {
    // A dependant hangs on the main member, whose number starts with 01: without that policy the
    // line gets no policy. These two are the main members the list refers to.
    givenPolicy(QStringLiteral("010000123456"), QStringLiteral("Sipho"), 3);
    givenPolicy(QStringLiteral("010000222222"), QStringLiteral("Main"), 3);
    // Prefixes 02 to 07 are taken for 222222, so its next new dependant must get 08.
    for (int q = 2; q <= 7; ++q) givenPolicy(payroll::memberNumber(q, QStringLiteral("222222")), QStringLiteral("Child %1").arg(q), 3);
    // This row has two jobs. It holds prefix 03, so John Dube gets 04, and it is found again by
    // its name "Gone Dube", so that line updates it from status 6 to 8 instead of making a new
    // policy.
    givenPolicy(QStringLiteral("030000123456"), QStringLiteral("Gone Dube"), 6);
    givenList({
        "123456,Dube,x,8001015009087,Borelo,Mary Dube mot,24",
        "123456,Dube,x,12,Borelo,John Dube SON,24.00",
        "123456,Dube,x,12,Borelo,Gone Dube BRO,30",
        "999999,Nobody,x,8001015009087,Borelo,Nobody Here BRO,30",
        "222222,Eight,x,8001015009087,Davelo,Eighth Child SON,30",
        "222222,Eight,x,8001015009087,Davelo,Eighth Child SON,abc",
    });
    const payroll::Outcome out = payroll::importDependants(db(), s, options());
    // The fourth line names a main member who does not exist. It is logged with the padded number
    // without a prefix, is not counted as a refusal, and books nothing.
    EXPECT_EQ(logLines(out), QStringList({
                                 "Policy Created : 020000123456",
                                 "Policy Created : 040000123456",
                                 "Policy updated : 030000123456",
                                 "Oops ! Main member not found... 0000999999",
                                 "Policy Created : 080000222222",
                                 "Line 6 refused : the amount \"abc\" is not a number",
                             }));
    const QString cols = QStringLiteral("sur, ini, orgid, lidtipe, gebdat, idno, sex, bettot, joindat, status, betmet, initialpayment, branch");
    // Mary's amount is the exact text "24", hence lidtipe 4. Her name is stored without the
    // relation code, and "mot" gives sex 2.
    EXPECT_EQ(row(QStringLiteral("020000123456"), cols),
              QStringLiteral("Dube|Mary Dube|1|4|1980-01-01|8001015009087|2|2024-06-30|2024-06-01|3|1|24|Borelo"));
    EXPECT_EQ(row(QStringLiteral("040000123456"), QStringLiteral("ini, lidtipe, gebdat, idno, sex, initialpayment")),
              QStringLiteral("John Dube|3|1911-11-11|1111111111111|1|24"));
    EXPECT_EQ(row(QStringLiteral("030000123456"), QStringLiteral("status, bettot")), QStringLiteral("8|2024-06-30"));
    const QStringList r = receipts();
    // Two for the new dependants of 123456, one for the one who rejoined and one for 080000222222.
    // The line without a main member and the refused line have none.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0], QStringLiteral("020000123456|5000|24|Imported Payment|1|9|Orin Admin|9|1|4|2024-06-30|2024-06-12 09:05:07"));
    // BEDRAG keeps the amount as it was written in the list, "24.00" and not 24.
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("040000123456|5001|24.00|Imported Payment|1|9|Orin Admin|9|1|3|"))) << r[1].toStdString();

    // A rerun finds every dependant again, "08" included.
    givenList({"123456,Dube,x,8001015009087,Borelo,Mary Dube MOT,24", "222222,Eight,x,8001015009087,Davelo,Eighth Child SON,30"});
    // July is a new month, so the lines count as new payments and are not reported as posted
    // already. "MOT" finds the dependant first imported with "mot".
    const payroll::Outcome again = payroll::importDependants(db(), s, options(QDate(2024, 7, 1)));
    EXPECT_EQ(logLines(again), QStringList({"Policy OK : 020000123456", "Policy OK : 080000222222"}));
    // The main member, the six children put in above and the eighth from the first run. A ninth
    // would mean that the rerun had not recognised 08 and had handed out another prefix.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata where lidno like '%0000222222'")).first().toInt(u"n"), 8);
    EXPECT_EQ(row(QStringLiteral("080000222222"), QStringLiteral("bettot")), QStringLiteral("2024-07-31"));
}

TEST_F(PayrollImportTest, TheButtonsRunFromThePanelAndNameTheirProgress) {
    // The panel takes the folder of the list from the configuration, so the entry is written
    // before the window is made.
    Config::write(folder(), {{"ExchangeFolder", exchange.path()}});
    givenList({"123456,Dube,Sipho,8001015009087,M,150,Borelo", "234567,Ndlovu,Thandi,0402295009087,F,200,Gorvik"});
    Operator o;
    o.code = QStringLiteral("ORIN");
    o.name = QStringLiteral("Orin Admin");
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    w->session.config.set(QStringLiteral("SpecialReportUsers"), o.code);   // the tools are the system administrators'
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.SystemAdmin1Click();
    // No scheme is chosen at first. The import must run all the same and treat it as scheme 1,
    // which the lidtipe check below confirms.
    EXPECT_EQ(p.ComboBox64->currentIndex(), -1);
    // Any day stands for its month: 3 April gives a paid-until date of 30 April.
    p.Dt20->setDate(QDate(2024, 4, 3));
    p.tool("Button111")->click();
    EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("Imp_Pel : 2 lines, 2 policies created, 0 updated"))) << p.Edit6->text().toStdString();
    EXPECT_EQ(p.Edit8->text(), QStringLiteral("2"));
    EXPECT_EQ(row(QStringLiteral("010000123456"), QStringLiteral("lidtipe, bettot")), QStringLiteral("1|2024-04-30"));

    // The dependant button reads the same file name, so the member list is replaced. Its main
    // member 010000123456 exists because the first button has just created it.
    givenList({"123456,Dube,x,8001015009087,Borelo,Mary Dube MOT,24"});
    p.tool("Button155")->click();
    EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("Imp_Dep : 1 lines, 1 policies created"))) << p.Edit6->text().toStdString();

    // With the list gone, the failure must come back as text in Edit6 that names the file, not as
    // an exception leaving the click.
    QFile::remove(QDir(exchange.path()).filePath(QStringLiteral("pel_Imp.csv")));
    p.tool("Button111")->click();
    EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("Imp_Pel: stopped: "))) << p.Edit6->text().toStdString();
    EXPECT_TRUE(p.Edit6->text().contains(QStringLiteral("pel_Imp.csv"))) << p.Edit6->text().toStdString();
}


// Counts the calls to the server so that a change which adds a query per line is noticed. Twelve
// lines allow 5 + 3 * 12 = 41 round trips.
TEST_F(PayrollImportTest, ALineCostsAtMostThreeRoundTripsCommitIncluded) {
    // The second generated line is 100002, so the count covers a policy that rejoins as well as
    // eleven new ones.
    givenPolicy(QStringLiteral("010000100002"), QStringLiteral("Back"), 6);
    QStringList lines;
    for (int i = 1; i <= 12; ++i) lines << QStringLiteral("1%1,Sur,Ini,8001015009087,M,150,Borelo").arg(i, 5, 10, QLatin1Char('0'));
    givenList(lines);
    auto c = newConnection();
    // A first query before the count begins keeps the cost of opening the connection out of the
    // measure.
    c->query(QStringLiteral("select 1"));
    const quint64 before = c->stats().roundTrips;
    const payroll::Outcome out = payroll::importMembers(*c, s, options());
    EXPECT_EQ(out.receipts, 12);
    // The list taken and let go, one look-up for the lines and one for their keys, the connection's one sweep of
    // old save keys, then each line's save: its key and transaction, the call that takes the receipt number and
    // posts the line, the COMMIT.
    EXPECT_LE(c->stats().roundTrips - before, quint64(5 + 3 * 12));
}

// An operator whose branch has no row gets no receipt numbers: the run stops at
// its first line, saying why, and that line leaves nothing behind.
TEST_F(PayrollImportTest, ABranchWithoutItsRowStopsTheRunAtItsFirstLine) {
    // The first line of the list belongs to this policy and would move it to status 8. Finding 6
    // and 2020-01-31 afterwards shows that the change was undone or not made.
    givenPolicy(QStringLiteral("010000100002"), QStringLiteral("Back"), 6);
    givenList({"100002,Sur,Ini,8001015009087,M,150,Borelo", "123456,A,B,8001015009087,M,150,Borelo"});
    s.UserBranch = QStringLiteral("Nowhere");
    try {
        payroll::importMembers(db(), s, options());
        ADD_FAILURE() << "a run without receipt numbers went on";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("No receipt numbers: the branch \"Nowhere\" of user Orin Admin has no row in the branch list."));
    }
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(row(QStringLiteral("010000100002"), QStringLiteral("status, bettot")), QStringLiteral("6|2020-01-31"));
    // payrollline records the lines that are posted. A row left here would make a later run take
    // the line for posted although it has no receipt.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from payrollline")).first().toInt(u"n"), 0);
    // The counter of Head Office stays as it was: the run does not fall back on another branch's
    // numbers.
    EXPECT_EQ(db().query(QStringLiteral("select nextrec from branch")).first().toInt(u"nextrec"), 5000);
}

// A list of refused lines gives a log of the first thousand and a count of the
// rest, however long the list; the lines that stood follow as ever.
TEST_F(PayrollImportTest, TheLogKeepsTheFirstThousandRefusedLinesAndCountsTheRest) {
    QStringList list(1500, QStringLiteral("323456,Neg,Zero,8001015009087,M,-1,Borelo"));
    list << QStringLiteral("723456,Good,Line,8001015009087,M,150,Borelo");
    givenList(list);
    const payroll::Outcome out = payroll::importMembers(db(), s, options());
    EXPECT_EQ(out.refused, 1500);
    const QStringList log = logLines(out);
    // 1000 refusals, the one policy created and the closing count of the remaining 500. The
    // Outcome still counts all 1500 refusals.
    ASSERT_EQ(log.size(), 1002);
    EXPECT_EQ(log[0], QStringLiteral("Line 1 refused : the premium \"-1\" is below zero"));
    EXPECT_EQ(log[999], QStringLiteral("Line 1000 refused : the premium \"-1\" is below zero"));
    EXPECT_EQ(log[1000], QStringLiteral("Policy Created : 010000723456"));
    EXPECT_EQ(log[1001], QStringLiteral("... and 500 more faults, not listed."));
}

// What no policy may come of: a minus sign, a NUL byte, a control character in the member number.
TEST_F(PayrollImportTest, NegativeAmountsAndControlCharactersAreRefused) {
    // The receipts must carry this value in their mac column, which the last loop checks.
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
    givenPolicy(QStringLiteral("010000123456"), QStringLiteral("Main"), 3);
    // Made from QChar so that the zero becomes part of the string; inside a plain C literal it
    // would end the text.
    const QString nul(QChar(0)), bell(QChar(7));
    // -0.4 is refused although it would round to zero. A NUL refuses the line wherever it stands,
    // in the number or in the name, while the bell is tried in the employee number.
    givenList({
        "223456,Neg,Premium,8001015009087,M,-150,Borelo",
        "323456,Neg,Zero,8001015009087,M,-0.4,Borelo",
        "4234" + nul + "56,Nul,In number,8001015009087,M,150,Borelo",
        "523456,Nul,In" + nul + "name,8001015009087,M,150,Borelo",
        "6234" + bell + "56,Bell,In number,8001015009087,M,150,Borelo",
        "723456,Good,Line,8001015009087,M,150,Borelo",
    });
    const payroll::Outcome out = payroll::importMembers(db(), s, options());
    EXPECT_EQ(logLines(out), QStringList({
                                 "Line 1 refused : the premium \"-150\" is below zero",
                                 "Line 2 refused : the premium \"-0.4\" is below zero",
                                 "Line 3 refused : the line holds a NUL byte",
                                 "Line 4 refused : the line holds a NUL byte",
                                 "Line 5 refused : the employee number holds the control character U+0007",
                                 "Policy Created : 010000723456",
                             }));
    // Sam gets prefix 02 even though two lines come before him: a refused dependant uses up no
    // prefix.
    givenList({
        "123456,Dube,x,8001015009087,Borelo,Mary Dube MOT,-24",
        "1234" + nul + "56,Dube,x,8001015009087,Borelo,Nul Dube MOT,24",
        "123456,Dube,x,8001015009087,Borelo,Sam Dube SON,24",
    });
    const payroll::Outcome deps = payroll::importDependants(db(), s, options());
    EXPECT_EQ(logLines(deps), QStringList({
                                  "Line 1 refused : the amount \"-24\" is below zero",
                                  "Line 2 refused : the line holds a NUL byte",
                                  "Policy Created : 020000123456",
                              }));
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata where lidno like concat('%', char(0 using utf8mb4), '%')"))
                  .first().toInt(u"n"), 0);
    // Every receipt booked is dated for the cashier monitor and names the workstation, as the others do.
    const db::Result r = db().query(QStringLiteral("select LIDNO, BEDRAG, datemod, mac from lidkwit order by tranid"));
    // One receipt from each of the two runs, for the single good line in each list.
    ASSERT_EQ(r.size(), 2u);
    for (const db::Row& row : r) {
        EXPECT_FALSE(row.isNull(u"datemod")) << row.str(u"LIDNO").toStdString();
        EXPECT_EQ(row.str(u"mac"), s.mymac);
        EXPECT_FALSE(row.str(u"BEDRAG").startsWith(QLatin1Char('-')));
    }
}

// A list run again, whether after a stop or whole, posts no line twice; the log says which were posted already.
TEST_F(PayrollImportTest, ARunAgainPostsNoLineTwice) {
    givenList({"123456,A,B,8001015009087,M,150,Borelo", "234567,C,D,8001015009087,M,150,Borelo", "bad line",
               "345678,E,F,8001015009087,M,150,Borelo"});
    payroll::RunOptions stop = options();
    stop.onLine = [](int line) {
        if (line == 3) throw admin::Cancelled();
    };
    EXPECT_THROW(payroll::importMembers(db(), s, stop), admin::Cancelled);
    EXPECT_EQ(receipts().size(), 2);

    const payroll::Outcome again = payroll::importMembers(db(), s, options());
    // The two lines posted before the stop are recognised and named with their first receipt
    // numbers, and just the line after the bad one is new.
    EXPECT_EQ(again.repeated, 2);
    EXPECT_EQ(again.created, 1);
    const QStringList log = logLines(again);
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Line 1 posted already : receipt 5000 for 010000123456 on "))) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith(QStringLiteral(", not posted again"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Line 2 posted already : receipt 5001 for 010000234567 on "))) << log[1].toStdString();
    EXPECT_EQ(log[2], QStringLiteral("Line 3 refused : fewer than six commas, so its fields have no end"));
    EXPECT_EQ(log[3], QStringLiteral("Policy Created : 010000345678"));

    // The whole list again, copied with other line ends and a heading: nothing more.
    QFile f(QDir(exchange.path()).filePath(QStringLiteral("pel_Imp.csv")));
    // Written by hand because givenList uses CRLF. The heading moves the lines down and the bytes
    // of the file differ, so the lines have to be recognised by their content, not by their
    // position or by the file as a whole.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("polnr,sur,first,id,sex,premie,branch\n123456,A,B,8001015009087,M,150,Borelo\n234567,C,D,8001015009087,M,150,Borelo\n"
            "345678,E,F,8001015009087,M,150,Borelo\n");
    // Closing writes out what is still buffered; the import would otherwise risk reading a list
    // cut short.
    f.close();
    const payroll::Outcome copy = payroll::importMembers(db(), s, options());
    EXPECT_EQ(copy.repeated, 3);
    EXPECT_EQ(copy.receipts, 0);
    EXPECT_EQ(receipts().size(), 3);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata")).first().toInt(u"n"), 3);
    // Another month is another payment.
    EXPECT_EQ(payroll::importMembers(db(), s, options(QDate(2024, 7, 1))).receipts, 3);
}

// The connection lost before or after any statement of a run, then a second
// press: every employee has one policy and one receipt of the month.
TEST_F(PayrollImportTest, AStopAtAnyStatementThenASecondPressPostsNoLineTwice) {
    const QStringList list = {"123456,A,B,8001015009087,M,150,Borelo", "234567,C,D,8001015009087,M,150,Borelo",
                              "345678,E,F,8001015009087,M,150,Borelo"};
    // One of the three employees has an old policy in status 6, so the stops also fall on an
    // update and not just on new policies.
    givenPolicy(QStringLiteral("010000234567"), QStringLiteral("Back"), 6);
    givenList(list);
    // The statements of a run without a fault.
    int statements = 0;
    {
        auto c = newConnection();
        // The hook is called before and after a statement, told apart by its first argument, and
        // returning true causes the fault. This one just counts on the "before" call, so a
        // statement counts once.
        c->faults = [&](bool after, const QString&) {
            if (!after) ++statements;
            return false;
        };
        payroll::importMembers(*c, s, options());
        // Taken off before the connection closes, so that closing it adds nothing to the count.
        c->faults = nullptr;
    }
    // The list taken, its look-ups, the group's save (key, rows, call, COMMIT), the list let go.
    ASSERT_GE(statements, 8);
    // Each statement of the run is broken twice, once before it is sent and once after it was
    // carried out but its answer lost. The two differ in what the server has kept.
    for (int kill = 1; kill <= statements; ++kill) {
        for (const bool after : {false, true}) {
            SCOPED_TRACE(QStringLiteral("statement %1, %2").arg(kill).arg(after ? "answer lost" : "not sent").toStdString());
            // Each round starts from the same state. payrollline and payrollimport must be emptied
            // too, or the lines would count as posted, or the list as held, from the round before.
            for (const char* t : {"lidkwit", "lededata", "payrollline", "payrollimport"}) db().exec(QStringLiteral("delete from ") + QLatin1String(t));
            db().exec(QStringLiteral("update branch set nextrec = 5000"));
            givenPolicy(QStringLiteral("010000234567"), QStringLiteral("Back"), 6);
            {
                auto c = newConnection();
                c->settings().outcomeWaitMs = 300;
                int n = 0;
                // Because && stops early, n counts just the calls on the wanted side. The fault
                // strikes once, when n reaches kill; after that n is past it, so the statements
                // the run uses to recover go through.
                c->faults = [&](bool a, const QString&) { return a == after && ++n == kill; };
                try {
                    payroll::importMembers(*c, s, options());
                } catch (const std::exception&) {
                }
                // The hook refers to n, which is destroyed before c, so it must be gone before the
                // connection closes.
                c->faults = nullptr;
            }
            // A new connection stands for the second press. It must get hold of the list even when
            // the broken run had no chance to let it go.
            auto d = newConnection();
            const payroll::Outcome second = payroll::importMembers(*d, s, options());
            // How many lines the first run posted depends on where it was broken, but new and
            // repeated lines together must make three.
            EXPECT_EQ(second.receipts + second.repeated, 3);
            const db::Result r = db().query(QStringLiteral("select LIDNO, count(*) n from lidkwit group by LIDNO order by LIDNO"));
            ASSERT_EQ(r.size(), 3u);
            for (const db::Row& row : r) EXPECT_EQ(row.toInt(u"n"), 1) << row.str(u"LIDNO").toStdString();
            EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata")).first().toInt(u"n"), 3);
            EXPECT_EQ(row(QStringLiteral("010000234567"), QStringLiteral("status, bettot")), QStringLiteral("8|2024-06-30"));
        }
    }
}

// Two administrators importing one list at once: one run holds it and the
// other is refused, or runs after it and finds every line posted.
TEST_F(PayrollImportTest, TwoRunsOfOneListAtOnceBookNothingTwice) {
    QStringList list;
    for (int i = 0; i < 40; ++i) list << QStringLiteral("7%1,Sur,Ini,8001015009087,M,150,Borelo").arg(i, 5, 10, QLatin1Char('0'));
    givenList(list);
    const auto ws = workstations(2);
    // Two copies of the session under different names, so a refusal can name the run that holds
    // the list.
    Session admins[2] = {s, s};
    admins[0].UserName = QStringLiteral("Admin One");
    admins[1].UserName = QStringLiteral("Admin Two");
    payroll::Outcome outs[2];
    // Five rounds with two runs at once. Each round takes another month, January to May, so the
    // same forty lines are new payments each time.
    raceRounds(2, 5, [&](int t, int round) {
        outs[t] = payroll::importMembers(*ws[size_t(t)], admins[t], options(QDate(2024, 1 + round, 1)));
    }, [&](int round) {
        const QDate until = payroll::paidUntil(QDate(2024, 1 + round, 1));
        // Bettot picks out the receipts of this round's month, since those of the earlier rounds
        // are still in the table.
        const db::Result r = db().query(QStringLiteral("select LIDNO, count(*) n from lidkwit where Bettot = ? group by LIDNO"), {until});
        EXPECT_EQ(r.size(), 40u) << "round " << round;
        for (const db::Row& row : r) EXPECT_EQ(row.toInt(u"n"), 1) << row.str(u"LIDNO").toStdString();
        EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata")).first().toInt(u"n"), 40);
        // One run books all forty. The other adds none, either because it was refused or because
        // it came later and found the lines posted.
        EXPECT_EQ(outs[0].receipts + outs[1].receipts, 40);
        for (const payroll::Outcome& o : outs) {
            // A held list is reported in the Outcome and not by an exception, so both threads come
            // back normally.
            if (!o.refusal.isEmpty()) {
                EXPECT_TRUE(o.refusal.startsWith(QStringLiteral("This list is being imported right now by Admin "))) << o.refusal.toStdString();
            }
        }
    });
}

// A list another workstation is importing is refused at the button, with who and where.
TEST_F(PayrollImportTest, TheButtonRefusesAListAnotherRunHolds) {
    Config::write(folder(), {{"ExchangeFolder", exchange.path()}});
    givenList({"123456,Dube,Sipho,8001015009087,M,150,Borelo"});
    QFile list(QDir(exchange.path()).filePath(QStringLiteral("pel_Imp.csv")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // A held list is known by the SHA-256 of the file's bytes, in lower-case hex, along with the
    // kind and the month. The row below must carry the same hash, or the run would not see itself
    // as a rival.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(list.readAll(), QCryptographicHash::Sha256).toHex());
    // The month is stored as its first day, though the panel is set to 3 April. The beat comes
    // from the server's clock, so it is fresh whatever time the test has set.
    db().exec(QStringLiteral("insert into payrollimport (kind, month, filehash, state, runuser, runhost, runsince, runtoken, beat) "
                             "values ('members', '2024-04-01', ?, 'running', 'Other Admin', 'WS9', '2024-06-12 09:00:00', 'x', current_timestamp)"),
              {hash});
    Operator o;
    o.code = QStringLiteral("ORIN");
    o.name = QStringLiteral("Orin Admin");
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    w->session.config.set(QStringLiteral("SpecialReportUsers"), o.code);   // the tools are the system administrators'
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.SystemAdmin1Click();
    p.Dt20->setDate(QDate(2024, 4, 3));
    p.tool("Button111")->click();
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Imp_Pel: not run: This list is being imported right now by Other Admin on workstation WS9, since "
                                              "12/Jun/2024 at 09:00. Nothing was imported: wait for that import to end."));
    // The refusal comes before anything is booked.
    EXPECT_EQ(receipts().size(), 0);
    // Once that run is no longer heard of, the list is free again.
    db().exec(QStringLiteral("update payrollimport set beat = current_timestamp - interval 1 hour"));
    // With a beat an hour old the other run counts as dead, and the same button now takes the list
    // over, though its row still says 'running'.
    p.tool("Button111")->click();
    EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("Imp_Pel : 1 lines, 1 policies created"))) << p.Edit6->text().toStdString();
    EXPECT_EQ(receipts().size(), 1);
}

}  // namespace

namespace {

// Line i has the employee number 7 followed by i in five digits: the first is 700000 and the
// 1199th 701198. The numbers differ, so each line means a policy of its own.
QStringList payrollMembers(int lines) {
    QStringList l;
    for (int i = 0; i < lines; ++i) l << QStringLiteral("7%1,Sur,Ini,8001015009087,M,150,Borelo").arg(i, 5, 10, QLatin1Char('0'));
    return l;
}

// Lines of one policy in one group: each is decided on what the lines before
// it did, as if each had been saved alone, and the same line again is posted once.
TEST_F(PayrollImportTest, LinesOfOnePolicyInOneGroupSeeWhatTheLinesBeforeThemDid) {
    givenPolicy(QStringLiteral("010000100002"), QStringLiteral("Back"), 6);
    givenList({
        "123456,A,B,8001015009087,M,150,Borelo",
        "123456,A,B,8001015009087,M,200,Borelo",
        "100002,C,D,8001015009087,M,150,Borelo",
        "123456,A,B,8001015009087,M,150,Borelo",
        "100002,C,D,8001015009087,M,180,Borelo",
    });
    const payroll::Outcome members = payroll::importMembers(db(), s, options());
    EXPECT_EQ(logLines(members), QStringList({
                                     "Policy Created : 010000123456",
                                     "Policy not updated OK : 010000123456",
                                     "Policy updated : 010000100002",
                                     "Line 4 posted already : receipt 5000 for 010000123456 on 12/Jun/2024 09:05, not posted again",
                                     "Policy not updated OK : 010000100002",
                                 }));
    EXPECT_EQ(members.receipts, 4);
    EXPECT_EQ(members.repeated, 1);
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata where lidno = '010000123456'")).first().toInt(u"n"), 1);
    QStringList numbers;
    for (const QString& r : receipts()) numbers << r.section(QLatin1Char('|'), 0, 1);
    // The repeated line takes no number, so the four receipts run from 5000 to 5003 in list order.
    EXPECT_EQ(numbers, QStringList({"010000123456|5000", "010000123456|5001", "010000100002|5002", "010000100002|5003"}));

    givenList({
        "123456,Dube,x,8001015009087,Borelo,Mary Dube mot,24",
        "123456,Dube,x,8001015009087,Borelo,Mary Dube MOT,30",
        "123456,Dube,x,8001015009087,Borelo,John Dube SON,24",
        "123456,Dube,x,8001015009087,Borelo,Mary Dube mot,24",
    });
    const payroll::Outcome deps = payroll::importDependants(db(), s, options());
    EXPECT_EQ(logLines(deps), QStringList({
                                  "Policy Created : 020000123456",
                                  "Policy OK : 020000123456",
                                  "Policy Created : 030000123456",
                                  "Line 4 posted already : receipt 5004 for 020000123456 on 12/Jun/2024 09:05, not posted again",
                              }));
    // The underscore stands for one character, so the pattern takes in the main member 01 and the
    // dependants 02 and 03.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata where lidno like '0_0000123456'")).first().toInt(u"n"), 3);
}

// A list of several groups costs each group its two look-ups and one save
// (its key, its rows, the call that posts them, the COMMIT), whatever its length.
TEST_F(PayrollImportTest, AThousandLinesAreOneSave) {
    // 2500 lines make three groups: two of a thousand and one of five hundred.
    givenList(payrollMembers(2500));
    auto c = newConnection();
    c->query(QStringLiteral("select 1"));
    const quint64 before = c->stats().roundTrips;
    const payroll::Outcome out = payroll::importMembers(*c, s, options());
    EXPECT_EQ(out.created, 2500);
    // Three groups; the list taken and let go, the connection's one sweep of old save keys.
    EXPECT_LE(c->stats().roundTrips - before, quint64(3 * 6 + 4));
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lidkwit")).first().str(u"n"),
              QStringLiteral("2500"));
    // 5000 plus 2500: numbers drawn for a whole group at once still leave no gap in the series.
    EXPECT_EQ(db().query(QStringLiteral("select nextrec from branch")).first().toInt(u"nextrec"), 7500);
    // The save uses payrollstage as a passing place for its rows, and nothing may stay behind in
    // it once the run is over.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from payrollstage")).first().toInt(u"n"), 0);
}

// A group's COMMIT whose answer is lost (it stood) or that never reached the
// server (nothing of it stands), then a run again: every line of the list is
// posted once, and the first run's log says where it stopped.
TEST_F(PayrollImportTest, AGroupsLostCommitAndARunAgainPostEachLineOnce) {
    struct Case {
        CommitFault fault;
        int posted;          // by the first run
        QString stopped;     // the first run's last log line; empty: it ran to its end
    };
    const Case cases[] = {
        {CommitFault::Lost, 1500, QString()},
        {CommitFault::NotSent, 0, QStringLiteral("Stopped at line 1 : ")},
    };
    QStringList list = payrollMembers(1500);
    list.insert(700, QStringLiteral("bad line"));
    for (const Case& t : cases) {
        SCOPED_TRACE(int(t.fault));
        // The second case must not find the lines of the first, or they would count as posted
        // already.
        clearTables();
        givenBranches({QStringLiteral("Head Office")});
        db().exec(QStringLiteral("update branch set nextrec = 5000"));
        givenList(list);
        {
            auto c = newConnection();
            c->settings().outcomeWaitMs = 300;
            injectCommitFault(*c, t.fault);
            try {
                const payroll::Outcome out = payroll::importMembers(*c, s, options());
                // Reaching this point is right just for the lost answer, where the COMMIT stood
                // and the run could go on to its end.
                EXPECT_TRUE(t.stopped.isEmpty());
                EXPECT_EQ(out.created, t.posted);
                const QStringList log = logLines(out);
                ASSERT_EQ(log.size(), 1501);
                EXPECT_EQ(log[700], QStringLiteral("Line 701 refused : fewer than six commas, so its fields have no end"));
            } catch (const db::Error&) {
                EXPECT_FALSE(t.stopped.isEmpty());
                QFile log(QDir(reportsDir.path()).filePath(QStringLiteral("Pel_Res_9_5_7.csv")));
                ASSERT_TRUE(log.open(QIODevice::ReadOnly));
                EXPECT_TRUE(QString::fromLatin1(log.readAll()).startsWith(t.stopped));
            }
            c->faults = nullptr;
        }
        EXPECT_EQ(receipts().size(), t.posted);
        auto d = newConnection();
        const payroll::Outcome again = payroll::importMembers(*d, s, options());
        // The second run recognises exactly what the first one left posted: all 1500 lines in one
        // case, none in the other.
        EXPECT_EQ(again.repeated, t.posted);
        EXPECT_EQ(again.created, 1500 - t.posted);
        // Three equal counts show that no member has two receipts and that no receipt number was
        // given twice.
        const db::Result r = db().query(QStringLiteral("select count(*) n, count(distinct LIDNO) members, count(distinct KWITNO) numbers from lidkwit"));
        EXPECT_EQ(r.first().toInt(u"n"), 1500);
        EXPECT_EQ(r.first().toInt(u"members"), 1500);
        EXPECT_EQ(r.first().toInt(u"numbers"), 1500);
        EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lededata")).first().toInt(u"n"), 1500);
    }
}


// Cancel in the middle of a group: the lines before it are posted, and the
// log says so; a run again posts the rest.
TEST_F(PayrollImportTest, ACancelInAGroupPostsTheLinesBeforeIt) {
    givenList(payrollMembers(1500));
    payroll::RunOptions stop = options();
    stop.onLine = [](int line) {
        if (line == 1200) throw admin::Cancelled();
    };
    int stoppedAt = 0;
    // The hook reports the line at which the run stopped, the first one that was not posted.
    stop.onStopped = [&](int line) { stoppedAt = line; };
    EXPECT_THROW(payroll::importMembers(db(), s, stop), admin::Cancelled);
    EXPECT_EQ(stoppedAt, 1200);
    // The thousand lines of the first group and the 199 before the cancel in the second. Saving
    // just whole groups would leave 1000.
    EXPECT_EQ(receipts().size(), 1199);
    QFile log(QDir(reportsDir.path()).filePath(QStringLiteral("Pel_Res_9_5_7.csv")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1200);
    EXPECT_EQ(lines[1198], QStringLiteral("Policy Created : 010000701198"));
    EXPECT_EQ(lines[1199], QStringLiteral("Stopped at line 1200 : cancelled by the operator"));
    const payroll::Outcome again = payroll::importMembers(db(), s, options());
    EXPECT_EQ(again.repeated, 1199);
    EXPECT_EQ(again.created, 301);
}

}  // namespace
