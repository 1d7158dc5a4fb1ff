// Payment-file imports against the database: each kind on a small file with
// paid, unpaid, unknown-member and malformed lines; the result file, counts
// and audit row; a second import; the check run; Cancel and continue; a line
// the database refuses half-way.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QRegularExpression>
#include <atomic>

#include "../members/MembersFixture.h"
#include "ImportLines.h"
#include "payments/ImportRun.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"
#include "support/FileLimit.h"

using namespace testing_hvx;
using imports::Kind;
using imports::Outcome;

namespace {

// Aggregate filled positionally by the tests, so the order of its fields is part of its use: {no,
// 100, "2024/5/31", 4} sets number, premium, paid-until date and status and leaves company, plan
// and insurer's part at their defaults. A new field belongs at the end, otherwise the existing
// initialisers would shift onto the wrong members.
struct Policy {
    QString lidno;
    int premium = 100;          // 0: none on file
    // The last day of a month. In the debit-order expectations a policy paid until a day up to the
    // 15th moves to the end of that same month, a later one to the end of the next: 2024/3/14
    // becomes 2024-03-31, 2024/3/16 becomes 2024-04-30.
    QString bettot = QStringLiteral("2024/5/31");
    // The status decides whether a payment is taken, and the kinds differ. Debit orders pay 3 and
    // 8 and turn 4 away as not active, stop orders turn 6 away, while the pensioner run pays a 4
    // and reports a 1 as not found.
    int status = 3;
    int company = 1, plan = 1;
    // Stored in insurercontr, and expected again in the InsurerContr column of the receipt row,
    // the ninth value in each line that receipts() builds.
    int insurer = 0;
};

// The parameter is the number of lines posted in one transaction (0: by the file's size).
class ImportTest : public MembersTest, public ::testing::WithParamInterface<int> {
protected:
    // The base set-up has to run first, because the lines after it use the database and the
    // temporary folder. The two receipt counters start far apart, 500 for Head Office and 70 for
    // Borelo, so a number in an expectation tells which branch issued it.
    void SetUp() override {
        MembersTest::SetUp();
        givenBranches({QStringLiteral("Head Office")});
        db().exec(QStringLiteral("update branch set nextrec = 500 where branchname = 'Head Office'"));
        db().exec(QStringLiteral("update branch set nextrec = 70 where branchname = 'Borelo'"));
        s.UserName = QStringLiteral("John Smith");
        s.UserBranch = QStringLiteral("Borelo");
        s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
        // The path is only put together here and no folder is made. Tests of refused imports and
        // of the check run rely on that when they expect the folder not to exist afterwards.
        reports = QDir(tmp->path()).filePath(QStringLiteral("reports"));
    }

    // The premium goes into both initialpayment and premie, and givenMember returns the key of the
    // new row. That key, not the member number, selects the row for the update, because some tests
    // give one number several policies.
    void policy(const Policy& p) {
        Member m;
        m.lidno = p.lidno;
        m.status = p.status;
        m.initialpayment = p.premium;
        m.premie = p.premium;
        m.bettot = p.bettot;
        m.company = p.company;
        m.plan = p.plan;
        const QString id = givenMember(m);
        // A premium of 0 becomes NULL in initialpayment, which is how the tests state that no
        // premium is on file. With Policy's 100 the nullif changes nothing.
        db().exec(QStringLiteral("update lededata set insurercontr = ?, initialpayment = nullif(initialpayment, 0) where tranid = ?"),
                  {p.insurer, id});
    }
    // One name fills both name columns, so a test need not care which of them an import compares.
    // The default Dat1 lies years before the dates used here. A row dated today is inserted by
    // hand in the group test, since such a member does not count towards the group yet.
    void debitOrder(const QString& lidno, const QString& name, const QString& dat1 = QStringLiteral("2020/1/1")) {
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, PayerName, Dat1) values (?, ?, ?, ?)"), {lidno, name, name, dat1});
    }
    // Builds one extrapol row with as many numbered slots as the test names. Two slots give the
    // columns mainpol, secpol1, secpol1premie, secpol2, secpol2premie and five question marks. The
    // parameters are appended in the same order, main number first, and must stay in step with the
    // columns.
    void extra(const QString& main, const std::vector<std::pair<QString, QString>>& slots) {
        QString cols = QStringLiteral("mainpol"), marks = QStringLiteral("?");
        db::Params p{main};
        for (size_t i = 0; i < slots.size(); ++i) {
            cols += QStringLiteral(", secpol%1, secpol%1premie").arg(i + 1);
            marks += QStringLiteral(", ?, ?");
            p << slots[i].first << slots[i].second;
        }
        // Just the column names, which come from the loop index, and the marks are put into the
        // statement text. Numbers and premiums travel as parameters, so an empty premium arrives
        // as an empty string.
        db().exec(QStringLiteral("insert into extrapol (%1) values (%2)").arg(cols, marks), p);
    }
    // Ends each line with CR LF, the last one included, and encodes it as Windows-1252. Tests that
    // need other line ends, another encoding or no final line end build their bytes themselves and
    // call rawFile.
    QString file(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& l : lines) bytes += win1252::encode(l) + "\r\n";
        return rawFile(bytes);
    }
    // The counter gives each file a name of its own, in1.txt, in2.txt and so on. Writing the same
    // lines twice therefore yields two paths with equal content, which the tests of repeated
    // imports need.
    QString rawFile(const QByteArray& bytes) {
        const QString path = QDir(tmp->path()).filePath(QStringLiteral("in%1.txt").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile is closed, and with that flushed, when it goes out of scope on return. The
        // import opens the path only after that and sees the whole content.
        f.write(bytes);
        return path;
    }
    // Takes the options by value and fills in what the tests share: the reports folder, the member
    // number expected in the audit row, and the size of the groups. The caller's own options
    // object stays as it was and can be used for a second run.
    Outcome run(Kind k, const QString& path, imports::Options o = {}) {
        o.reportsFolder = reports;
        o.member = QStringLiteral("00000001");
        // A size chosen by the test wins over the parameter. The suites run with TEST_F have no
        // parameter, and GetParam may not be called there, so their options must carry a size
        // other than 0. With the parameter 0 the value stays 0 and the import picks the size
        // itself.
        if (!o.linesPerTransaction) o.linesPerTransaction = GetParam();
        return imports::importFile(db(), s, k, path, o);
    }
    // A file that cannot be opened comes back as one line naming its path, so a failed comparison
    // shows which file was absent instead of an empty list.
    static QStringList lines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(no file %1)").arg(path)};
        QStringList out = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        // Text that ends with CR LF splits into one empty item too many, and that one is dropped.
        // One item at most goes, so a blank line before the end would still show up in a
        // comparison.
        if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
        return out;
    }
    // Builds the nine closing lines of a result file. The three trailing counts default to 0, so
    // most expectations name just successes, unpaid, not found and not correct.
    static QStringList summary(int success, int unpaid, int notFound, int notCorrect, int notSaved = 0, int repeated = 0, int notRead = 0) {
        // Lines not read stay out of the total and so out of the percentage. The division is in
        // whole numbers: summary(2, 1, 1, 5) has a total of 9 and gives 200 / 9 = 22%. A total of
        // 0 is caught before the division and gives 0%.
        const int total = success + unpaid + notFound + notCorrect + notSaved + repeated;
        return {QStringLiteral("Success : %1").arg(success), QStringLiteral("Unpaid : %1").arg(unpaid),
                QStringLiteral("Failed, Member number not found : %1").arg(notFound),
                QStringLiteral("Failed, Member details not correct : %1").arg(notCorrect), QStringLiteral("Failed, Not saved : %1").arg(notSaved),
                QStringLiteral("Failed, Already imported : %1").arg(repeated), QStringLiteral("Total Entries : %1").arg(total),
                QStringLiteral("Lines not read : %1").arg(notRead), QStringLiteral("%1% Imported Correctly").arg(total ? success * 100 / total : 0)};
    }
    // The receipt rows: member, number, amount, description, method, premium,
    // company, plan, insurer's part, paid-until.
    QStringList receipts() {
        QStringList out;
        // Ordering by the key gives the rows in the order they were inserted, which the expected
        // lists rely on to check that payments are posted in file order.
        for (const db::Row& r : db().query(QStringLiteral("select * from lidkwit order by tranid"))) {
            QStringList cells;
            for (const char* c : {"LIDNO", "KWITNO", "BEDRAG", "DESCR", "BETMET", "Premium", "OrgID", "GroupID", "InsurerContr"})
                cells << r.str(QString::fromLatin1(c));
            cells << r.date(u"Bettot").toString(Qt::ISODate);
            out << cells.join(QStringLiteral(" | "));
            // These checks run for each row whenever a test calls receipts(), even when the test
            // just wants the size of the list. A receipt written without its operator, workstation
            // or time therefore fails in whichever test meets it.
            EXPECT_EQ(r.str(u"Operator"), QStringLiteral("John Smith"));
            EXPECT_EQ(r.str(u"mac"), QStringLiteral("AA-BB-CC-DD-EE-01"));
            EXPECT_TRUE(r.dateTime(u"datemod").isValid());
        }
        return out;
    }
    // A bank file paying R100 for members 00001001 on, each on file with its debit order.
    QStringList paidDebits(int n) {
        QStringList text = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")};
        for (int i = 1; i <= n; ++i) {
            // The number has room for one digit, so n may be 9 at most; a tenth member would get
            // nine digits.
            const QString no = QStringLiteral("0000100%1").arg(i);
            // Paid until the end of March, so one posted payment moves the policy to 2024-04-30
            // and a second one to 2024-05-31. That makes a line posted twice visible in the date
            // as well as in the receipt rows.
            policy({no, 100, QStringLiteral("2024/3/31")});
            debitOrder(no, QStringLiteral("J DOE"));
            text << debitLine(no, QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful"));
        }
        return text;
    }
    int nextRecOf(const QString& branch) { return count(QStringLiteral("select nextrec from branch where branchname = ?"), {branch}); }
    // Looks at the first policy of the number by key, and expects there to be one. A test of a
    // number with several policies has to read the other rows itself.
    QDate paidUntil(const QString& lidno) {
        return db().query(QStringLiteral("select bettot from lededata where lidno = ? order by tranid limit 1"), {lidno}).first().date(u"bettot");
    }

    Session s;
    // Handed to every import started through run(). A test that calls importFile directly has to
    // copy it into its options.
    QString reports;
    int files = 0;
};

// 0: the program's own grouping, a small file in one transaction.
INSTANTIATE_TEST_SUITE_P(PerLineAndGrouped, ImportTest, ::testing::Values(1, 50, 0));

TEST_P(ImportTest, DebitOrdersPaidUnpaidUnknownAndMalformedLines) {
    policy({QStringLiteral("00001001"), 100, QStringLiteral("2024/3/14")});
    policy({QStringLiteral("00001002"), 150, QStringLiteral("2024/3/15")});
    policy({QStringLiteral("00001003"), 100});
    policy({QStringLiteral("00001004"), 100, QStringLiteral("2024/5/31"), 4});
    policy({QStringLiteral("00001005"), 0});
    // Has a debit order but no premium, so its line must fail with its own message even though the
    // name matches. The amount 1100 in the file shows up as 11 in the result, as amounts without a
    // point are in cents.
    policy({QStringLiteral("00001006"), 120});
    policy({QStringLiteral("00001007"), 100, QStringLiteral("2023/12/20"), 8, 2, 2});
    // Covers three things at once: a status other than 3 that is still paid, a company and plan
    // that must be copied to the receipt, and a move across the year's end, from 2023/12/20 to
    // 2024-01-31.
    debitOrder(QStringLiteral("00001001"), QStringLiteral("J DOE"));
    debitOrder(QStringLiteral("00001002"), QStringLiteral("B SMITH"));
    debitOrder(QStringLiteral("00001003"), QStringLiteral("K DUBE"));
    debitOrder(QStringLiteral("00001004"), QStringLiteral("P NKOSI"));
    debitOrder(QStringLiteral("00001005"), QStringLiteral("Q ZULU"));
    debitOrder(QStringLiteral("00001006"), QStringLiteral("R MOLEFE"));
    debitOrder(QStringLiteral("00001007"), QStringLiteral("S NDLOVU"));
    // The references come in several shapes that must lead to the same eight digits: SN1002E is
    // 00001002 and N00001007 is 00001007. The amount 10000 and the amount 100.00 both mean 100.
    // The value 1O0 holds the letter O and cannot be read as a number, and K  DUBE has two blanks
    // where the record has one.
    const QString path = file({
        QStringLiteral("BANK RESULT FILE"), QStringLiteral("RUN 2024/06/01"), QStringLiteral("REFERENCE,NAME,..."),
        debitLine(QStringLiteral("00001001"), QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("SN1002E"), QStringLiteral("B SMITH"), QStringLiteral("15000"), QStringLiteral("UNPAID"), QStringLiteral(" Insufficient funds")),
        debitLine(QStringLiteral("00009999"), QStringLiteral("X"), QStringLiteral("10000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00001001"), QStringLiteral("J DOE"), QStringLiteral("1O0"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00001003"), QStringLiteral("K  DUBE"), QStringLiteral("10000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00001004"), QStringLiteral("P NKOSI"), QStringLiteral("10000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00001005"), QStringLiteral("Q ZULU"), QStringLiteral("1100"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00001006"), QStringLiteral("R MOLEFE"), QStringLiteral("10000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("N00001007"), QStringLiteral("S NDLOVU"), QStringLiteral("100.00"), QStringLiteral("Successful")),
        QStringLiteral("T,TRAILER,0000000000000000000000000000000000000000000000000000000000000000000000000000000"),
    });
    const Outcome o = run(Kind::DebitOrders, path);
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    // The parts of the time are written without leading zeros, so ten o'clock exactly ends in
    // 10_0_0. The clock is fixed for the tests, which is why the full name can be compared.
    EXPECT_EQ(o.resultFile, QDir(reports).filePath(QStringLiteral("ImportResult2024_6_15_10_0_0.Txt")));
    // The line with the unreadable amount is among the five counted as not correct, together with
    // 00001003, 00001004, 00001005 and 00001006. It does not appear under lines not read, which
    // stays 0.
    EXPECT_EQ(lines(o.resultFile), QStringList({
                                       "Debit Orders",
                                       "00001001 100 J DOE Import Receipt Nr : 70",
                                       "00001002 150 B SMITH UnPaid : Insufficient funds",
                                       "*** 00009999 100 X Member number not found.",
                                       "Line 7 not read : the amount is not a number.",
                                       "*** 00001003 100 K  DUBE Account information not correct.",
                                       "00001004 100 P NKOSI Member Not Active !",
                                       "*** 00001005 11 Q ZULU Member premium not on file.",
                                       "*** 00001006 100 R MOLEFE Premie amount not correct. No extra policies.",
                                       "00001007 100 S NDLOVU Import Receipt Nr : 71",
                                   }) + summary(2, 1, 1, 5));
    // An unpaid line still gets a row, with number 00000, amount 0 and the paid-until date
    // unchanged. It uses up no receipt number, so 00001007 follows 00001001 directly with 71.
    EXPECT_EQ(receipts(), QStringList({
                              "00001001 | 70 | 100 | Imported Payment | 3 | 100 | 1 | 1 | 0 | 2024-03-31",
                              "00001002 | 00000 | 0 | UnPaid : Insufficient funds | 3 | 150 | 1 | 1 | 0 | 2024-03-15",
                              "00001007 | 71 | 100 | Imported Payment | 3 | 100 | 2 | 2 | 0 | 2024-01-31",
                          }));
    EXPECT_EQ(paidUntil(QStringLiteral("00001002")), QDate(2024, 3, 15));
    EXPECT_EQ(paidUntil(QStringLiteral("00001004")), QDate(2024, 5, 31));
    // Two receipts were issued from 70, so the next number is 72. The other branch's counter is
    // checked as well, because some kinds draw from it and debit orders must not.
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 72);
    EXPECT_EQ(nextRecOf(QStringLiteral("Head Office")), 500);
    EXPECT_EQ(o.counts.total(), 9);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import completed."));
    EXPECT_EQ(lastAudit().member, QStringLiteral("00000001"));
    // The trace of the lines taken, in file order.
    const QStringList trace = lines(QDir(reports).filePath(QStringLiteral("test11.txt")));
    // One trace line for each of the nine counted lines, among them the one whose amount could not
    // be read. The reference is traced without its letters and without padding, 1002, and the
    // reason without its leading blank.
    ASSERT_EQ(trace.size(), 9);
    EXPECT_EQ(trace[1], QStringLiteral("\"1002\" , \"150\" , \"B SMITH\" , \"UNPAID\" , \"Insufficient funds\""));
}

// The bank's texts reach the receipt rows as they stand, whatever their
// characters: quotes, a backslash, a tab, an accented letter.
// A member number carrying several policy rows and several debit orders is
// paid on the first of each by key, whatever order the server reads them in.
// A line longer than any kind reads is refused on its own and hashed a block
// at a time: the same file again is the same import, one that differs only
// at the long line's end is another.
TEST_P(ImportTest, AFileOfOneLongLineIsKnownByItsBytes) {
    // A single line of 1,048,576 equal bytes without a line end. The first run adds CR LF and the
    // second does not, and both must count as the same file.
    const QByteArray line(1 << 20, 'x');
    const Outcome first = run(Kind::Pensioners, rawFile(line + "\r\n"));
    // The run ends as done although its one line could not be read. A line refused for its length
    // is a result like others and does not stop the import.
    EXPECT_EQ(first.status, Outcome::Status::Done) << first.message.toStdString();
    EXPECT_TRUE(lines(first.resultFile).contains(QStringLiteral("Line 1 not read : the line is too long.")))
        << lines(first.resultFile).join(QLatin1Char('|')).toStdString();
    const Outcome again = run(Kind::Pensioners, rawFile(line));
    EXPECT_EQ(again.status, Outcome::Status::Refused);
    EXPECT_TRUE(again.message.startsWith(QStringLiteral("This file was imported on "))) << again.message.toStdString();
    // Same length, and different in the last byte only. If the hash covered just the beginning of
    // an overlong line, this file would be refused as imported already.
    const Outcome other = run(Kind::Pensioners, rawFile(line.chopped(1) + "y"));
    EXPECT_EQ(other.status, Outcome::Status::Done) << other.message.toStdString();
    EXPECT_EQ(receipts().size(), 0);
}

// The second policy has another premium and the second debit order another name. Picking the wrong
// row of either table would make the amount or the name fail, so the one success proves that both
// first rows were used.
TEST_P(ImportTest, AMemberOfSeveralPoliciesAndDebitOrdersIsPaidOnTheFirstOfEach) {
    policy({QStringLiteral("00000900"), 100, QStringLiteral("2024/3/14")});
    policy({QStringLiteral("00000900"), 250, QStringLiteral("2024/1/14")});
    debitOrder(QStringLiteral("00000900"), QStringLiteral("J DOE"));
    debitOrder(QStringLiteral("00000900"), QStringLiteral("X OTHER"));
    const Outcome o = run(Kind::DebitOrders, file({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                                                   debitLine(QStringLiteral("00000900"), QStringLiteral("J DOE"), QStringLiteral("10000"),
                                                             QStringLiteral("Successful"))}));
    ASSERT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    EXPECT_EQ(o.counts.success, 1);
    QStringList until;
    // Reads both policies in key order, since paidUntil() shows the first one only. The first
    // moves from 2024/3/14 to the month's end and the second must keep 2024/1/14.
    for (const db::Row& r : db().query(QStringLiteral("select bettot from lededata where lidno = ? order by tranid"), {QStringLiteral("00000900")}))
        until << r.date(u"bettot").toString(Qt::ISODate);
    EXPECT_EQ(until, QStringList({QStringLiteral("2024-03-31"), QStringLiteral("2024-01-14")}));
    EXPECT_EQ(receipts(), QStringList({QStringLiteral("00000900 | 70 | 100 | Imported Payment | 3 | 100 | 1 | 1 | 0 | 2024-03-31")}));
}

TEST_P(ImportTest, AReturnedDebitsReasonIsRecordedAsItStands) {
    policy({QStringLiteral("00001002"), 150, QStringLiteral("2024/3/15")});
    debitOrder(QStringLiteral("00001002"), QStringLiteral("B SMITH"));
    // Holds an accented letter, double quotes, a backslash and a tab, characters that quoting or
    // splitting could damage. The file line puts one blank before the text, which is dropped,
    // while the tab inside it has to survive.
    const QString reason = QStringLiteral("Refus\u00e9 \"stop\" \\ by\tpayer");
    const Outcome o = run(Kind::DebitOrders, file({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                                                   debitLine(QStringLiteral("00001002"), QStringLiteral("B SMITH"), QStringLiteral("15000"),
                                                             QStringLiteral("UNPAID"), QStringLiteral(" ") + reason)}));
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    EXPECT_EQ(receipts(), QStringList({QStringLiteral("00001002 | 00000 | 0 | UnPaid : ") + reason + QStringLiteral(" | 3 | 150 | 1 | 1 | 0 | 2024-03-15")}));
}

// The lines posted already are looked up key by key: a group locks no line
// of another import that its own payments do not repeat.
TEST_P(ImportTest, AGroupLocksOnlyTheEarlierLinesItsPaymentsRepeat) {
    const QString path = file(paidDebits(2));
    // Puts three lines of a made-up import 999 on file, posted a day ago and thus recent enough to
    // count as earlier payments. Their keys are hashes of 1 to 3 and match none of the payments in
    // the file, so the import has no reason to lock them. The rows come from the server's sequence
    // table seq_1_to_3.
    db().exec(QStringLiteral("insert into payimportline (linekey, importid, lineno, lidno, amount, posted) "
                             "select unhex(md5(seq)), 999, seq, '00009999', '1', now() - interval 1 day from seq_1_to_3"));
    const qlonglong earlier = count(QStringLiteral("select tranid from payimportline where importid = 999 and lineno = 2"));
    auto other = newConnection();
    // A row held by the import then shows as an error after one second, instead of the test
    // waiting for the server's usual and much longer limit.
    other->exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    int checks = 0;
    QString refused;
    // The hook is called before each statement with after false and again once the server has done
    // it with after true; returning true makes the connection fail at that point. Here it returns
    // false throughout and only serves as the moment to look at the locks, while the group's
    // transaction is still open.
    db().faults = [&](bool after, const QString& sql) {
        // Lines are claimed by the claim or in the write that posts them.
        if (!after || !(sql.contains(QLatin1String("import_claim")) || sql.contains(QLatin1String("import_write")))) return false;
        ++checks;
        try {
            db::Transaction tx(*other);
            other->exec(QStringLiteral("update payimportline set amount = '2' where tranid = ?"), {earlier});
        } catch (const db::Error& e) {
            refused = e.message();
        }
        return false;
    };
    const Outcome o = run(Kind::DebitOrders, path);
    // The hook captures locals of the test by reference, so it is taken off as soon as the run is
    // over and before the test uses the connection for anything else.
    db().faults = nullptr;
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    // Without this, a run that never met the expected statements would leave the refused text
    // empty and pass without having tested a lock.
    EXPECT_GT(checks, 0);
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
}

// A group locks the policies its lines pay, with those the first additional
// policy of each member names, and no row it only reads.
TEST_P(ImportTest, AGroupLocksThePoliciesItPaysAndNoOthers) {
    // The payment of 150 equals the main premium of 100 plus the 50 from the first extrapol row.
    // The second row, for the same main policy, would add 70 and make the amount wrong, so the
    // success also shows that it was left out.
    policy({QStringLiteral("00004000"), 100, QStringLiteral("2024/3/31")});
    policy({QStringLiteral("00004001"), 50, QStringLiteral("2024/3/31")});
    policy({QStringLiteral("00004002"), 70, QStringLiteral("2024/3/31")});   // named by the member's later additional policy
    policy({QStringLiteral("00004003"), 80, QStringLiteral("2024/3/31")});
    extra(QStringLiteral("00004000"), {{"00004001", "50"}});
    extra(QStringLiteral("00004000"), {{"00004002", "70"}});
    debitOrder(QStringLiteral("00004000"), QStringLiteral("A MAIN"));
    const QString path = file({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                               debitLine(QStringLiteral("00004000"), QStringLiteral("A MAIN"), QStringLiteral("15000"), QStringLiteral("Successful"))});
    struct Probe {
        const char *table, *column, *value;
    };
    // The order matters, because the locked rows are collected in this order and compared as a
    // list. Four policies are tried, then the debit order and the extrapol row, which the import
    // reads but should not hold.
    const Probe probes[] = {{"lededata", "lidno", "00004000"},      {"lededata", "lidno", "00004001"}, {"lededata", "lidno", "00004002"},
                            {"lededata", "lidno", "00004003"},      {"tbldebitorder", "lidno", "00004000"},
                            {"extrapol", "mainpol", "00004000"}};
    auto other = newConnection();
    other->exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    QStringList locked;
    // Looks just before the write is sent, when the locking reads are done. Each probe asks for
    // its row with FOR UPDATE on the second connection, and an error there, the wait running out,
    // counts as the row being held. Each probe has a transaction of its own, so one failure does
    // not affect the next.
    db().faults = [&](bool after, const QString& sql) {
        // Before the write, the group holds what it read to write.
        if (after || !sql.contains(QLatin1String("import_write"))) return false;
        for (const Probe& p : probes) {
            try {
                db::Transaction tx(*other);
                other->query(QStringLiteral("select 1 from %1 where %2 = ? for update").arg(QLatin1String(p.table), QLatin1String(p.column)),
                             {QString::fromLatin1(p.value)});
            } catch (const db::Error&) {
                locked << QStringLiteral("%1 %2").arg(QLatin1String(p.table), QLatin1String(p.value));
            }
        }
        return false;
    };
    const Outcome o = run(Kind::DebitOrders, path);
    db().faults = nullptr;
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    EXPECT_EQ(o.counts.success, 1);   // paid with the first additional policy's premium
    EXPECT_EQ(locked, QStringList({QStringLiteral("lededata 00004000"), QStringLiteral("lededata 00004001")}));
}

// Follows three main policies and one group through a file. A main policy and its additional
// policies share one receipt number, while each group member takes its own. The counts go by file
// line and not by receipt, so the group payment with three receipts is one success.
TEST_P(ImportTest, DebitOrdersForMainPoliciesWithAdditionalPoliciesAndForGroups) {
    policy({QStringLiteral("00002000"), 100, QStringLiteral("2024/3/31")});
    policy({QStringLiteral("00002001"), 50, QStringLiteral("2024/3/10"), 3, 2, 2, 5});
    policy({QStringLiteral("00002002"), 70, QStringLiteral("2024/3/20")});
    policy({QStringLiteral("00002003"), 30});
    // The payment must equal 100 + 50 + 70 = 220. The third slot has no premium, so 00002003 adds
    // nothing, gets no receipt and keeps its date although it is in force.
    extra(QStringLiteral("00002000"), {{"00002001", "50"}, {"00002002", "70"}, {"00002003", ""}});
    debitOrder(QStringLiteral("00002000"), QStringLiteral("A MAIN"));
    policy({QStringLiteral("00002100"), 100});
    // Not in force, so its 50 is not added and the expected sum for 00002100 is 100. The file pays
    // 150, and the line is refused as a whole: neither policy gets a row.
    policy({QStringLiteral("00002101"), 50, QStringLiteral("2024/5/31"), 4});
    extra(QStringLiteral("00002100"), {{"00002101", "50"}});
    debitOrder(QStringLiteral("00002100"), QStringLiteral("B MAIN"));
    // The unpaid case of a main policy: both it and its additional policy get a row with number
    // 00000 and amount 0, and neither paid-until date moves.
    policy({QStringLiteral("00002200"), 100, QStringLiteral("2024/4/30")});
    policy({QStringLiteral("00002201"), 50});
    extra(QStringLiteral("00002200"), {{"00002201", "50"}});
    debitOrder(QStringLiteral("00002200"), QStringLiteral("C MAIN"));
    // Group GS01: three members whose debit orders run, one that starts today.
    const char* group[][3] = {{"00003001", "100", "2024/3/15"}, {"00003002", "120", "2024/3/16"}, {"00003003", "80", "2024/12/20"},
                              {"00003004", "90", "2024/3/31"}};
    for (auto& g : group) {
        policy({QString::fromLatin1(g[0]), QString::fromLatin1(g[1]).toInt(), QString::fromLatin1(g[2])});
        db().exec(QStringLiteral("update lededata set groupsc = 'GS01' where lidno = ?"), {QString::fromLatin1(g[0])});
    }
    // Stops at the third member on purpose. The fourth gets its debit order from the insert below,
    // dated the server's current day, and so must not be counted: the group's total is 100 + 120 +
    // 80 = 300 without its 90.
    for (int i = 0; i < 3; ++i) debitOrder(QString::fromLatin1(group[i][0]), QStringLiteral("GROUP"));
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Dat1) values ('00003004', 'GROUP', current_date)"));

    // The group is named twice, once as SGS01E with the right total of 300 and once as GS01 with
    // 290, which must be refused without a receipt. GS09 has no members and is counted as not
    // found.
    const QString path = file({
        QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
        debitLine(QStringLiteral("00002000"), QStringLiteral("A MAIN"), QStringLiteral("22000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00002100"), QStringLiteral("B MAIN"), QStringLiteral("15000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("00002200"), QStringLiteral("C MAIN"), QStringLiteral("15000"), QStringLiteral("Unpaid"), QStringLiteral(" Account closed")),
        debitLine(QStringLiteral("SGS01E"), QStringLiteral("GROUP"), QStringLiteral("30000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("GS01"), QStringLiteral("GROUP"), QStringLiteral("29000"), QStringLiteral("Successful")),
        debitLine(QStringLiteral("GS09"), QStringLiteral("GROUP"), QStringLiteral("10000"), QStringLiteral("Successful")),
    });
    const Outcome o = run(Kind::DebitOrders, path);
    EXPECT_EQ(lines(o.resultFile), QStringList({
                                       "Debit Orders",
                                       "00002000 220 A MAIN Main Policy Import Receipt Nr : 70",
                                       "00002001 50 2024/3/31 Additional Policy Import Receipt Nr : 70",
                                       "00002002 70 2024/4/30 Additional Policy Import Receipt Nr : 70",
                                       "*** 00002100 150 B MAIN Premie amount not correct. Extra policies amount wrong.",
                                       "00002200 150 C MAIN UnPaid : Account closed",
                                       "00002201 50 2024/5/31 UnPaid : Account closed",
                                       "Group : GS01 GroupAmount : 300 Member : 00003001 Member Amount : 100Import Receipt Nr : 71",
                                       "Group : GS01 GroupAmount : 300 Member : 00003002 Member Amount : 120Import Receipt Nr : 72",
                                       "Group : GS01 GroupAmount : 300 Member : 00003003 Member Amount : 80Import Receipt Nr : 73",
                                       "Group payment total incorrect : GS01 , Paid : 290 Total : 300",
                                       "Group not found : GS09 , Paid : 100",
                                   }) + summary(2, 1, 1, 2));
    // The additional rows carry the premium, company, plan and insurer's part of their own policy,
    // not those of the main one, as the 2, 2 and 5 of 00002001 show. Each policy also moves by its
    // own date: 00002001 to the end of March, 00002002 to the end of April.
    EXPECT_EQ(receipts(), QStringList({
                              "00002000 | 70 | 100 | Imported Payment Main Policy | 3 | 100 | 1 | 1 | 0 | 2024-04-30",
                              "00002001 | 70 | 50 | Imported Payment : Additional Policy | 3 | 50 | 2 | 2 | 5 | 2024-03-31",
                              "00002002 | 70 | 70 | Imported Payment : Additional Policy | 3 | 70 | 1 | 1 | 0 | 2024-04-30",
                              "00002200 | 00000 | 0 | UnPaid : Account closed | 3 | 100 | 1 | 1 | 0 | 2024-04-30",
                              "00002201 | 00000 | 0 | UnPaid : Account closed | 3 | 50 | 1 | 1 | 0 | 2024-05-31",
                              "00003001 | 71 | 100 | Imported Payment | 3 | 100 | 1 | 1 | 0 | 2024-03-31",
                              "00003002 | 72 | 120 | Imported Payment | 3 | 120 | 1 | 1 | 0 | 2024-04-30",
                              "00003003 | 73 | 80 | Imported Payment | 3 | 80 | 1 | 1 | 0 | 2025-01-31",
                          }));
    // The slot without a premium was not summed and is not receipted.
    EXPECT_EQ(paidUntil(QStringLiteral("00002003")), QDate(2024, 5, 31));
    EXPECT_EQ(paidUntil(QStringLiteral("00003001")), QDate(2024, 3, 31));
    // Unmoved, although the member belongs to the group that was paid. The three members that were
    // paid each moved by their own starting date.
    EXPECT_EQ(paidUntil(QStringLiteral("00003004")), QDate(2024, 3, 31));
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 74);
}

// Shows where stop orders differ from debit orders: a single heading line, amounts in whole rands
// with leading zeros, payment method 6 on the receipt, and runs of blanks in a name taken as one,
// so DOE  J matches DOE J.
TEST_P(ImportTest, StopOrders) {
    policy({QStringLiteral("00004001"), 120, QStringLiteral("2015/3/31")});
    policy({QStringLiteral("00004002"), 100, QStringLiteral("2015/12/20")});
    policy({QStringLiteral("00004003"), 100});
    policy({QStringLiteral("00004004"), 100});
    policy({QStringLiteral("00004010"), 100, QStringLiteral("2015/3/10")});
    // The additional policy's own premium is 45 while the slot in the extrapol row says 50. The
    // sum and the receipt amount use the 50, and the receipt's Premium column shows the 45.
    policy({QStringLiteral("00004011"), 45, QStringLiteral("2015/3/31"), 3, 2, 2, 4});
    // Not in force, so its 30 is not part of the sum. For 00004010 that makes 100 + 50 = 150 right
    // and 180 wrong, and the file holds one line of each.
    policy({QStringLiteral("00004012"), 30, QStringLiteral("2015/3/31"), 4});
    policy({QStringLiteral("00004020"), 100, QStringLiteral("2015/3/31"), 6});
    extra(QStringLiteral("00004010"), {{"00004011", "50"}, {"00004012", "30"}});
    debitOrder(QStringLiteral("00004001"), QStringLiteral("DOE J"));
    debitOrder(QStringLiteral("00004002"), QStringLiteral("MOKOENA T"));
    debitOrder(QStringLiteral("00004003"), QStringLiteral("SMITH A"));
    debitOrder(QStringLiteral("00004010"), QStringLiteral("MAIN P"));
    debitOrder(QStringLiteral("00004020"), QStringLiteral("DEAD D"));
    const QString path = file({
        QStringLiteral("HEADER OF THE STOP ORDER FILE"),
        stopLine(QStringLiteral("4001"), QStringLiteral("0120"), QStringLiteral("DOE  J")),
        stopLine(QStringLiteral("A4002"), QStringLiteral("0100"), QStringLiteral("MOKOENA T")),
        stopLine(QStringLiteral("4003"), QStringLiteral("0100"), QStringLiteral("SMITH B")),
        stopLine(QStringLiteral("4004"), QStringLiteral("0100"), QStringLiteral("NGUBANE S")),
        stopLine(QStringLiteral("4999"), QStringLiteral("0100"), QStringLiteral("NOBODY X")),
        stopLine(QStringLiteral("4010"), QStringLiteral("0150"), QStringLiteral("MAIN P")),
        stopLine(QStringLiteral("4010"), QStringLiteral("0180"), QStringLiteral("MAIN P")),
        stopLine(QStringLiteral("4020"), QStringLiteral("0100"), QStringLiteral("DEAD D")),
        QStringLiteral("6012345 SHORT"),
    });
    const Outcome o = run(Kind::StopOrders, path);
    // A name that differs and a missing debit order give different texts: 00004003 has a record
    // under another name, 00004004 has none and reads like the unknown 00004999. The short last
    // line is counted among the four not correct, so lines not read stays 0.
    EXPECT_EQ(lines(o.resultFile), QStringList({
                                       "00004001 0120 DOE J Import Receipt Nr : 70",
                                       "00004002 0100 MOKOENA T Import Receipt Nr : 71",
                                       "00004003 0100 SMITH B Payment method not correct.",
                                       "00004004 0100 NGUBANE S Member number not correct.",
                                       "00004999 0100 NOBODY X Member number not correct.",
                                       "00004010 0150 MAIN P Main Policy Import Receipt Nr : 72",
                                       "00004011 50 2015/4/30 Additional Policy Import Receipt Nr : 72",
                                       "00004010 0180 MAIN P Extra policies amount not correct : 150",
                                       "00004020 0100 DEAD D Member Not Active !",
                                       "Line 10 not read : the line is too short.",
                                   }) + summary(3, 0, 2, 4));
    // The amounts of single policies keep the file's leading zero, 0120, as the text is stored as
    // it came. For a main policy with additional ones, amounts from the records are stored
    // instead, 100 and 50.
    EXPECT_EQ(receipts(), QStringList({
                              "00004001 | 70 | 0120 | Imported Payment | 6 | 120 | 1 | 1 | 0 | 2015-04-30",
                              "00004002 | 71 | 0100 | Imported Payment | 6 | 100 | 1 | 1 | 0 | 2016-01-31",
                              "00004010 | 72 | 100 | Imported Payment Main Policy | 6 | 100 | 1 | 1 | 0 | 2015-03-31",
                              "00004011 | 72 | 50 | Imported Payment : Additional Policy | 6 | 45 | 2 | 2 | 4 | 2015-04-30",
                          }));
    // The policy not in force was not summed: no row, no move.
    EXPECT_EQ(paidUntil(QStringLiteral("00004012")), QDate(2015, 3, 31));
    EXPECT_EQ(paidUntil(QStringLiteral("00004002")), QDate(2016, 1, 31));
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 73);
}

TEST_P(ImportTest, PensionersReceiptAsHeadOfficeWithoutMovingTheOperator) {
    // The premium on file is 65 and the deduction 60, and the line is still accepted, with 60 as
    // the premium on the receipt. For 00005004 the gap is 10, 70 against 60, and that line is
    // refused.
    policy({QStringLiteral("00005001"), 65, QStringLiteral("2015/3/31"), 8, 1, 2});
    policy({QStringLiteral("00005002"), 60, QStringLiteral("2015/3/31"), 1});
    policy({QStringLiteral("00005003"), 60});
    // A second policy under the same number. This kind does not pick the first one as debit orders
    // do, but refuses the line.
    policy({QStringLiteral("00005003"), 60});
    policy({QStringLiteral("00005004"), 70});
    policy({QStringLiteral("00005005"), 70, QStringLiteral("2015/5/10"), 4});
    const QStringList text = {
        QStringLiteral("PENSION DEDUCTIONS MARCH 2015"),
        pensionerLine(QStringLiteral("00005001"), QStringLiteral("60")),
        pensionerLine(QStringLiteral("00005002"), QStringLiteral("60")),
        pensionerLine(QStringLiteral("00005003"), QStringLiteral("60")),
        pensionerLine(QStringLiteral("00005004"), QStringLiteral("60")),
        pensionerLine(QStringLiteral("00005005"), QStringLiteral("70")),
        QStringLiteral("END"),
    };
    const Outcome o = run(Kind::BrenvalePensioners, file(text));
    EXPECT_EQ(lines(o.resultFile), QStringList({
                                       "Line 1 not read : the amount is not a number.",
                                       "00005001  60  Success !",
                                       "00005002  60  Member Not Found !",
                                       "00005003  60  More then one policy with this id !",
                                       "00005004  60  Pay amount wrong !",
                                       "00005005  70  Success !",
                                       "Line 7 not read : the line is too short.",
                                   }) + summary(2, 0, 2, 2, 0, 0, 1));
    // The numbers come from Head Office's counter, 500 and 501, although the session belongs to
    // Borelo. The checks that follow make sure that the session's branch and Borelo's counter are
    // as they were.
    EXPECT_EQ(receipts(), QStringList({
                              "00005001 | 500 | 60 | Imported Payment | 10 | 60 | 1 | 2 | 0 | 2015-04-30",
                              "00005005 | 501 | 70 | Imported Payment | 10 | 70 | 1 | 1 | 0 | 2015-05-31",
                          }));
    EXPECT_EQ(nextRecOf(QStringLiteral("Head Office")), 502);
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 70);
    EXPECT_EQ(s.UserBranch, QStringLiteral("Borelo"));
    // The first policy given in the test has key 1. Its company is still 1 after this kind of run,
    // which is the state the next run is compared with.
    EXPECT_EQ(memberRow(QStringLiteral("1")).str(u"orgid"), QStringLiteral("1"));

    // "Pensioners" also moves the member to company 3, payment method 10 and the deducted premium.
    const Outcome p = run(Kind::Pensioners, file({pensionerLine(QStringLiteral("00005001"), QStringLiteral("60"))}));
    EXPECT_EQ(lines(p.resultFile).first(), QStringLiteral("00005001  60  Success !"));
    // Reads the same policy again after the second kind of run. The premium has changed from 65 to
    // the deducted 60 in both premium fields, and the date moved on from April to the end of May,
    // so both deductions were posted.
    const db::Row m = memberRow(QStringLiteral("1"));
    EXPECT_EQ(m.str(u"orgid"), QStringLiteral("3"));
    EXPECT_EQ(m.str(u"betmet"), QStringLiteral("10"));
    EXPECT_EQ(m.str(u"premie"), QStringLiteral("60"));
    EXPECT_EQ(m.str(u"initialpayment"), QStringLiteral("60"));
    EXPECT_EQ(m.date(u"bettot"), QDate(2015, 5, 31));
    EXPECT_EQ(s.UserBranch, QStringLiteral("Borelo"));
}

TEST_P(ImportTest, DebitOrderRejectionsRecordTheReasonOnThePolicyAndItsAdditionalPolicies) {
    policy({QStringLiteral("12345678"), 100, QStringLiteral("2024/4/30")});
    // Four slots for three cases. A slot without a premium still gets a rejection row, unlike in a
    // payment, where it is passed over. The slot holding just 123 gets none. With the main policy
    // that makes four rows.
    extra(QStringLiteral("12345678"), {{"12345679", "50"}, {"12345680", ""}, {"12345681", "20"}, {"123", "10"}});
    // Puts the reason at the column where this layout has it. A change to the length of the
    // reference in front of it would move the reason and has to be made up for here.
    const QString pad(91, QLatin1Char(' '));
    const QString path = file({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                               QStringLiteral(" DX12345678E ") + pad + QStringLiteral("ACCOUNT CLOSED"),
                               QStringLiteral(" 12345S ") + pad + QStringLiteral("     NO AUTHORITY"), QStringLiteral("  BLANK LINE")});
    const Outcome o = run(Kind::DebitOrderRejections, path);
    // The member number is taken from between the marks: DX12345678E gives 12345678, while 12345S
    // is filled with zeros to 0012345S and not found. The last line, which starts with two blanks,
    // is neither reported nor counted.
    EXPECT_EQ(lines(o.resultFile), QStringList({"12345678 Rejection recorded : ACCOUNT CLOSED", "0012345S Member Not Found !"}) +
                                       summary(1, 0, 1, 0));
    QStringList expected;
    // No policies are on file for the additional numbers, yet each gets a row, with the main
    // policy's date and empty premium, company, plan and insurer columns. A rejection records the
    // reason and moves no date.
    for (const char* no : {"12345678", "12345679", "12345680", "12345681"})
        expected << QString::fromLatin1(no) + QStringLiteral(" | 00000 | 0 | ACCOUNT CLOSED | 3 |  |  |  |  | 2024-04-30");
    EXPECT_EQ(receipts(), expected);
    EXPECT_EQ(paidUntil(QStringLiteral("12345678")), QDate(2024, 4, 30));
}

TEST_P(ImportTest, GrantAndConservationFiles) {
    policy({QStringLiteral("00012345"), 120, QStringLiteral("2024/5/14")});
    policy({QStringLiteral("00012346"), 110});
    // The heading also starts with QR, so it is read as a payment and fails on its amount, and it
    // counts among the three not correct. The amount sits after XX with leading zeros, 000120 for
    // 120; the last line has the letter O in place of the final zero.
    const Outcome g = run(Kind::Sassa, file({QStringLiteral("QR HEADER LINE OF THE GRANT FILE"),
                                             QStringLiteral("QR 0001 PAY ID800101500908712345   XX000120 JUNE"),
                                             QStringLiteral("QR 0002 PAY ID800101500908712346   XX000120 JUNE"),
                                             QStringLiteral("QR 0003 PAY ID800101500908799999   XX000120 JUNE"),
                                             QStringLiteral("QR 0004 PAY ID800101500908712345   XX00012O JUNE")}));
    EXPECT_EQ(lines(g.resultFile), QStringList({"Line 1 not read : the amount is not a number.",
                                                "Receipt issued : 00012345 500 120 2024/5/31",
                                                "Pay amount wrong : 00012346 120 110",
                                                "Pol not found : 00099999 120",
                                                "Line 5 not read : the amount is not a number."}) +
                                       summary(1, 0, 1, 3));
    // One second later, so that the second result file gets a plain name of its own and not one
    // with a suffix for a name already taken.
    sysinfo::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0, 1)));
    // The member number is the part before the slash, 12345. The line starting with NZ is passed
    // over without a word or a count, though its member exists and the amount would fit.
    const Outcome n = run(Kind::NatureConservation, file({QStringLiteral("NY,A,B,12345/67890,C,120.00"), QStringLiteral("NZ,A,B,12346,C,110")}));
    EXPECT_EQ(n.resultFile, QDir(reports).filePath(QStringLiteral("ImportResult2024_6_15_10_0_1.Txt")));
    EXPECT_EQ(lines(n.resultFile), QStringList({"Receipt issued : 00012345 501 120 2024/6/30"}) + summary(1, 0, 0, 0));
    EXPECT_EQ(receipts(), QStringList({"00012345 | 500 | 120 |  | 6 |  |  |  |  | 2024-05-31",
                                       "00012345 | 501 | 120 |  | 6 |  |  |  |  | 2024-06-30"}));
    EXPECT_EQ(nextRecOf(QStringLiteral("Head Office")), 502);
}

TEST_P(ImportTest, StaffPoliciesReceiptEveryPolicyTheLinePays) {
    policy({QStringLiteral("00006001"), 150, QStringLiteral("2024/5/1")});
    policy({QStringLiteral("00006002"), 100, QStringLiteral("2024/5/2")});
    policy({QStringLiteral("00006003"), 50});
    // The amount must equal the premiums of all policies on the line: 150 + 100 + 50 = 300. The
    // 250 for the same three is refused under the first number, and in the last line the unknown
    // 6099 stops the whole payment, so 00006001 gets no further receipt.
    const Outcome o = run(Kind::StaffPolicies, file({QStringLiteral("EMP,001,JUNE,300,6001,6002,6003"),
                                                    QStringLiteral("EMP,002,JUNE,250,6001,6002,6003"),
                                                    QStringLiteral("EMP,003,JUNE,100,6001,6099")}));
    EXPECT_EQ(o.resultFile, QDir(reports).filePath(QStringLiteral("staff_res_2024_6_15_10_0_0.csv")));
    EXPECT_EQ(lines(o.resultFile), QStringList({"Receipt Issued : 500 , Member : 00006001", "Receipt Issued : 501 , Member : 00006002",
                                                "Receipt Issued : 502 , Member : 00006003", "Payment wrong, Member : 00006001",
                                                "Policy not found, Member : 00006099"}) +
                                       summary(1, 0, 1, 1));
    // The dates follow another rule than for debit orders. A policy paid until the 1st moves to
    // the end of the same month, but one paid until the 2nd already moves to the end of the next.
    EXPECT_EQ(receipts(), QStringList({"00006001 | 500 | 150 |  | 9 |  |  |  |  | 2024-05-31",
                                       "00006002 | 501 | 100 |  | 9 |  |  |  |  | 2024-06-30",
                                       "00006003 | 502 | 50 |  | 9 |  |  |  |  | 2024-06-30"}));
    EXPECT_FALSE(QFile::exists(QDir(reports).filePath(QStringLiteral("ImportResult2024_6_15_10_0_0.Txt"))));
    EXPECT_EQ(s.UserBranch, QStringLiteral("Borelo"));
}

TEST_P(ImportTest, AFileIsImportedOnceAndTheResultFilesAreNeverOverwritten) {
    policy({QStringLiteral("00001001"), 100, QStringLiteral("2024/3/31")});
    debitOrder(QStringLiteral("00001001"), QStringLiteral("J DOE"));
    const QStringList text = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                              debitLine(QStringLiteral("00001001"), QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful"))};
    const QString path = file(text);
    const Outcome first = run(Kind::DebitOrders, path);
    ASSERT_EQ(first.status, Outcome::Status::Done);
    // Compared after the second run. A refused import must add no audit row, just as it adds no
    // receipt and moves no date.
    const size_t audited = audits().size();

    const Outcome again = run(Kind::DebitOrders, file(text));   // the same content under another name
    EXPECT_EQ(again.status, Outcome::Status::Refused);
    ASSERT_TRUE(again.earlier);
    EXPECT_TRUE(again.earlier->finished);
    EXPECT_EQ(again.earlier->user, QStringLiteral("John Smith"));
    EXPECT_TRUE(again.message.startsWith(QStringLiteral("This file was imported on "))) << again.message.toStdString();
    EXPECT_TRUE(again.message.endsWith(QStringLiteral(" by John Smith. It is not imported again."))) << again.message.toStdString();
    EXPECT_TRUE(again.resultFile.isEmpty());
    EXPECT_EQ(receipts().size(), 1);
    EXPECT_EQ(paidUntil(QStringLiteral("00001001")), QDate(2024, 4, 30));
    EXPECT_EQ(audits().size(), audited);

    // Another kind reads the same bytes its own way.
    const Outcome other = run(Kind::StopOrders, path);
    // The stop-order reading finds nothing to pay in a debit-order file, but the run counts as
    // done. The clock has not moved since the first run, so its result file gets the suffix _2.
    EXPECT_EQ(other.status, Outcome::Status::Done);
    EXPECT_EQ(other.resultFile, QDir(reports).filePath(QStringLiteral("ImportResult2024_6_15_10_0_0_2.Txt")));
    // The title, one receipt line and the nine summary lines. An unchanged length shows that the
    // later run did not write into the first result file.
    EXPECT_EQ(lines(first.resultFile).size(), 11);

    // A missing file is refused and leaves nothing.
    const Outcome missing = run(Kind::DebitOrders, QDir(tmp->path()).filePath(QStringLiteral("nofile.txt")));
    EXPECT_EQ(missing.status, Outcome::Status::Refused);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("The file "))) << missing.message.toStdString();
    EXPECT_EQ(QDir(reports).entryList(QDir::Files).size(), 3);   // two results and the trace
}

TEST_P(ImportTest, CancelStopsBetweenLinesAndTheRestIsImportedWhenContinued) {
    const QStringList text = paidDebits(5);
    const QString path = file(text);
    imports::Options o;
    // Set in the test and not taken from the parameter, because the points at which progress is
    // called depend on the size of the groups.
    o.linesPerTransaction = 1;
    std::vector<int> seen;
    // Called after each group with the lines dealt with so far. Returning false stops the run
    // before the next group: at 4 it goes on, at 5 it stops, with two payments posted and the
    // total of 8 made up of three headings and five payments.
    o.progress = [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 8);
        return done < 5;
    };
    const Outcome cut = run(Kind::DebitOrders, path, o);
    EXPECT_EQ(cut.status, Outcome::Status::Cancelled);
    EXPECT_EQ(seen, (std::vector<int>{4, 5}));   // the headings go with the first line
    EXPECT_EQ(cut.linesDone, 5);
    EXPECT_EQ(receipts().size(), 2);
    EXPECT_EQ(lines(cut.resultFile), QStringList({"Debit Orders", "00001001 100 J DOE Import Receipt Nr : 70",
                                                  "00001002 100 J DOE Import Receipt Nr : 71", "Import cancelled after line 5 of 8."}) +
                                         summary(2, 0, 0, 0));
    // A cancelled run leaves the same audit text as a finished one. What tells them apart is the
    // status and the line in the result file.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import completed."));

    const Outcome refused = run(Kind::DebitOrders, path);
    EXPECT_EQ(refused.status, Outcome::Status::Refused);
    ASSERT_TRUE(refused.earlier);
    EXPECT_FALSE(refused.earlier->finished);
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("did not finish: 5 of its 8 lines were dealt with."))) << refused.message.toStdString();

    sysinfo::setNow(QDateTime(QDate(2024, 6, 15), QTime(11, 0)));
    // Continuing has to be asked for. The plain attempt just before it was refused and merely
    // reported how far the first run came.
    o.resume = true;
    o.progress = nullptr;
    const Outcome rest = run(Kind::DebitOrders, path, o);
    EXPECT_EQ(rest.status, Outcome::Status::Done);
    // The receipt numbers go on at 72, after the two issued before the cancel. The summary covers
    // this run alone, three successes and not five.
    EXPECT_EQ(lines(rest.resultFile), QStringList({"Debit Orders", "Import continued from line 6 of 8.",
                                                   "00001003 100 J DOE Import Receipt Nr : 72", "00001004 100 J DOE Import Receipt Nr : 73",
                                                   "00001005 100 J DOE Import Receipt Nr : 74"}) +
                                          summary(3, 0, 0, 0));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(paidUntil(QStringLiteral("0000100%1").arg(i)), QDate(2024, 4, 30)) << i;
    // Asking to continue does not open a finished import again; without this refusal the five
    // payments could be posted a second time.
    EXPECT_EQ(run(Kind::DebitOrders, path, o).status, Outcome::Status::Refused);
}

TEST_P(ImportTest, ALineTheDatabaseRefusesHalfWayIsReportedAndLeavesNothing) {
    const QStringList text = paidDebits(3);
    // The receipt row goes in, then the paid-until date is refused.
    db().exec(QStringLiteral("create trigger import_test_refuse before update on lededata for each row "
                             "if new.lidno = '00001002' then signal sqlstate '45000' set message_text = 'Disk quota reached'; end if"));
    const Outcome o = run(Kind::DebitOrders, file(text));
    // The trigger belongs to the database and would refuse updates in whatever runs next, so it is
    // dropped before the results are looked at.
    db().exec(QStringLiteral("drop trigger import_test_refuse"));
    EXPECT_EQ(o.status, Outcome::Status::Done);
    // The failed line uses up no number: 00001003 gets 71, the one that 00001002 would have had.
    // The expectation holds for each parameter, so a group that fails as a whole must end the same
    // way as lines posted singly.
    EXPECT_EQ(lines(o.resultFile), QStringList({"Debit Orders", "00001001 100 J DOE Import Receipt Nr : 70",
                                                "Line 5 not saved : Disk quota reached", "00001003 100 J DOE Import Receipt Nr : 71"}) +
                                       summary(2, 0, 0, 0, 1));
    EXPECT_EQ(receipts(), QStringList({"00001001 | 70 | 100 | Imported Payment | 3 | 100 | 1 | 1 | 0 | 2024-04-30",
                                       "00001003 | 71 | 100 | Imported Payment | 3 | 100 | 1 | 1 | 0 | 2024-04-30"}));
    EXPECT_EQ(paidUntil(QStringLiteral("00001002")), QDate(2024, 3, 31));
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 72);
}

TEST_P(ImportTest, ACounterGoneDuringTheImportRefusesTheLinesStillToComeAndLeavesThemUntouched) {
    const QStringList text = paidDebits(4);
    imports::Options o;
    o.linesPerTransaction = 2;
    o.progress = [&](int done, int) {
        if (done == 5) db().exec(QStringLiteral("update branch set branchname = 'Borelo (closed)' where branchname = 'Borelo'"));
        return true;
    };
    const Outcome out = run(Kind::DebitOrders, file(text), o);
    // Gives the branch its name back, since the check of the counter at the end looks it up by
    // that name. It must read 72, the two numbers issued and no more.
    db().exec(QStringLiteral("update branch set branchname = 'Borelo' where branchname = 'Borelo (closed)'"));
    EXPECT_EQ(out.status, Outcome::Status::Done) << out.message.toStdString();
    EXPECT_EQ(lines(out.resultFile),
              QStringList({"Debit Orders", "00001001 100 J DOE Import Receipt Nr : 70", "00001002 100 J DOE Import Receipt Nr : 71",
                           "Line 6 not imported : Branch Borelo has no receipt numbers. No receipt was issued.",
                           "Line 7 not imported : Branch Borelo has no receipt numbers. No receipt was issued."}) +
                  summary(2, 0, 0, 0, 2));
    EXPECT_EQ(receipts().size(), 2);
    EXPECT_EQ(paidUntil(QStringLiteral("00001003")), QDate(2024, 3, 31));
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 72);
}

// A branch without its receipt counter row: the import is refused before
// anything is written; a kind that takes no numbers goes ahead all the same.
TEST_P(ImportTest, ABranchWithoutItsCounterIsRefusedBeforeAnythingIsWritten) {
    const QString path = file(paidDebits(2));
    s.UserBranch = QStringLiteral("Nowhere");
    const Outcome o = run(Kind::DebitOrders, path);
    EXPECT_EQ(o.status, Outcome::Status::Refused);
    EXPECT_EQ(o.message, QStringLiteral("Branch Nowhere has no receipt numbers. Nothing was imported."));
    // Goes through the tables an import writes to, the audit log included. A refusal at this stage
    // must not even register the file, or a later attempt would find an earlier import.
    for (const char* t : {"lidkwit", "payimport", "payimportline", "accesslog"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0) << t;
    EXPECT_FALSE(QDir(reports).exists());

    const QString pad(91, QLatin1Char(' '));
    // Uses the same session without a counter. Rejection rows carry the number 00000, so nothing
    // is drawn, and the import goes through. The count of one finished import afterwards also
    // shows that the refused run left no entry.
    const Outcome rejections = run(Kind::DebitOrderRejections, file({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                                                                      QStringLiteral(" DX00001001E ") + pad + QStringLiteral("ACCOUNT CLOSED")}));
    EXPECT_EQ(rejections.status, Outcome::Status::Done) << rejections.message.toStdString();
    EXPECT_EQ(rejections.counts.success, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from payimport where state = 'done'")), 1);
}

TEST_P(ImportTest, AConnectionLostBetweenLinesIsFoundOutAndEveryLinePostedOnce) {
    const QStringList text = paidDebits(4);
    auto other = newConnection();
    imports::Options o;
    o.linesPerTransaction = 2;
    qlonglong killed = 0;
    o.progress = [&](int done, int) {
        if (done == 5) {   // the server drops the import's connection
            // Asks the import's own connection for its id, then has the second connection kill it,
            // as a connection cannot well be used to report its own end. The loss falls between
            // two groups, when the first one is already committed.
            killed = db().query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
            other->exec(QStringLiteral("kill connection %1").arg(killed));
        }
        return true;
    };
    const Outcome out = run(Kind::DebitOrders, file(text), o);
    EXPECT_EQ(out.status, Outcome::Status::Done) << out.message.toStdString();
    EXPECT_EQ(out.counts.success, 4);
    // A different id means the run went on over a new connection. Without it, a kill that had no
    // effect would look the same as a successful recovery.
    EXPECT_NE(db().query(QStringLiteral("select connection_id() as id")).first().toInt(u"id"), killed);
    EXPECT_EQ(receipts().size(), 4);
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 74);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import completed."));
}

TEST_P(ImportTest, TheCheckRunListsDifferingNamesAndWritesNothing) {
    policy({QStringLiteral("00001001")});
    policy({QStringLiteral("00001002")});
    policy({QStringLiteral("00001003")});
    debitOrder(QStringLiteral("00001001"), QStringLiteral("J DOE"));
    debitOrder(QStringLiteral("00001002"), QStringLiteral("B SMITH"));
    // Each line covers one case: a name that differs by a trailing blank is listed, an equal name
    // is not, and a member without a debit order is not listed either, as there is no name to
    // compare with. One row remains.
    const QString debit = file({QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                                debitLine(QStringLiteral("00001001"), QStringLiteral("J DOE "), QStringLiteral("10000"), QStringLiteral("Successful")),
                                debitLine(QStringLiteral("00001002"), QStringLiteral("B SMITH"), QStringLiteral("10000"), QStringLiteral("Successful")),
                                debitLine(QStringLiteral("00001003"), QStringLiteral("NO RECORD"), QStringLiteral("10000"), QStringLiteral("Successful"))});
    auto rows = imports::checkNames(db(), Kind::DebitOrders, debit);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const imports::NameDifference& d = rows->front();
    EXPECT_EQ((QStringList{d.member, d.nameInFile, d.nameOnFile, d.memberName}),
              (QStringList{"00001001", "J DOE ", "J DOE", "Mokoena TJ"}));
    EXPECT_EQ(d.tranid, QStringLiteral("1"));

    // For stop orders, runs of blanks are taken as one before the comparison, which is why DOE  J
    // is reported as DOE J. It still differs from the recorded J DOE in the order of the words.
    const QString stop = file({stopLine(QStringLiteral("1001"), QStringLiteral("0100"), QStringLiteral("DOE  J")),
                               stopLine(QStringLiteral("1002"), QStringLiteral("0100"), QStringLiteral("SMITH A"))});
    rows = imports::checkNames(db(), Kind::StopOrders, stop);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].nameInFile, QStringLiteral("DOE J"));
    EXPECT_EQ((*rows)[1].nameOnFile, QStringLiteral("B SMITH"));

    // A file that cannot be read gives no result at all, while a kind without names to compare
    // gives an empty list. Callers can tell the two apart.
    EXPECT_FALSE(imports::checkNames(db(), Kind::DebitOrders, QDir(tmp->path()).filePath(QStringLiteral("none.txt"))));
    EXPECT_TRUE(imports::checkNames(db(), Kind::Sassa, debit)->empty());
    for (const char* t : {"lidkwit", "payimport", "accesslog"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 70);
    EXPECT_FALSE(QDir(reports).exists());
}

// The same payments sent again are the same file, whatever their line ends,
// headings, blank lines and blanks at the ends of lines.
TEST_P(ImportTest, TheSamePaymentsSentAgainAreTheSameFileWhateverItsBytes) {
    const QStringList text = paidDebits(2);
    ASSERT_EQ(run(Kind::DebitOrders, file(text)).status, Outcome::Status::Done);
    // The lines after the three headings. The cases below put other headings before them, and the
    // payments alone decide whether the file is the same.
    const QStringList payments = text.mid(3);
    // Adds the given end after each line, the last one included. Passing blanks together with the
    // line end is how one of the cases gets trailing blanks on its lines.
    auto joined = [](const QStringList& l, const char* end) {
        QByteArray b;
        for (const QString& s : l) b += win1252::encode(s) + end;
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"LF line ends", joined(text, "\n")},
        {"CR line ends", joined(text, "\r")},
        {"other headings", joined(QStringList{"RESENT", "RUN 2024/06/03", "REFERENCE"} + payments, "\r\n")},
        {"a heading more", joined(QStringList{"H0", "H1", "H2", "H3"} + payments, "\r\n")},
        {"blanks at the ends", joined(text, "   \r\n") + "\r\n\r\n  \r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + joined(text, "\r\n")},
    };
    // Each case must be refused with the message for a file imported before. Being refused line by
    // line as repeated payments would not do, since the run would then end as done.
    for (const Case& c : cases) {
        const Outcome again = run(Kind::DebitOrders, rawFile(c.bytes));
        EXPECT_EQ(again.status, Outcome::Status::Refused) << c.what;
        EXPECT_TRUE(again.message.startsWith(QStringLiteral("This file was imported on "))) << c.what << ": " << again.message.toStdString();
    }
    EXPECT_EQ(receipts().size(), 2);
    EXPECT_EQ(paidUntil(QStringLiteral("00001001")), QDate(2024, 4, 30));
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 72);
}

// A file that is not the same file but holds a payment posted from another
// lately, or one payment twice, posts the rest and names where each was posted.
TEST_P(ImportTest, APaymentPostedAlreadyIsRefusedLineByLine) {
    const QStringList text = paidDebits(3);
    const QString first = file({text[0], text[1], text[2], text[3]});
    ASSERT_EQ(run(Kind::DebitOrders, first).status, Outcome::Status::Done);
    // The message quotes the time stored by the server, so the expected text is built from the
    // same column and not from the fixed clock of the tests.
    const QString started = db().query(QStringLiteral("select started from payimport")).first().dateTime(u"started").toString(
        QStringLiteral("dd/MMM/yyyy 'at' hh:mm"));

    const Outcome o = run(Kind::DebitOrders, file({QStringLiteral("OTHER RUN"), text[1], text[2], text[3], text[4], text[4], text[5]}));
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    EXPECT_EQ(lines(o.resultFile),
              QStringList({"Debit Orders",
                           QStringLiteral("Line 4 not imported : the same payment was posted already, from line 4 of %1, imported on %2 by John Smith.")
                               .arg(QDir::toNativeSeparators(first), started),
                           "00001002 100 J DOE Import Receipt Nr : 71",
                           "Line 6 not imported : the same payment was posted already by this import, from line 5.",
                           "00001003 100 J DOE Import Receipt Nr : 72"}) +
                  summary(2, 0, 0, 0, 0, 2));
    EXPECT_EQ(o.counts.repeated, 2);
    for (const char* no : {"00001001", "00001002", "00001003"}) EXPECT_EQ(paidUntil(QString::fromLatin1(no)), QDate(2024, 4, 30)) << no;
    EXPECT_EQ(receipts().size(), 3);

    // Weeks later the same line is another month's payment (a layout may
    // carry no date); a line posted lately is still refused.
    db().exec(QStringLiteral("update payimportline set posted = posted - interval 21 day where lidno = '00001001'"));
    // Payment 1 was moved back by 21 days and is accepted again, so its policy goes on to the end
    // of May. Payment 3 was posted a moment ago and is refused, so its policy stays at the end of
    // April.
    const Outcome later = run(Kind::DebitOrders, file({QStringLiteral("H1"), text[1], text[2], text[3], text[5]}));
    EXPECT_EQ(later.counts.success, 1);
    EXPECT_EQ(later.counts.repeated, 1);
    EXPECT_EQ(paidUntil(QStringLiteral("00001001")), QDate(2024, 5, 31));
    EXPECT_EQ(paidUntil(QStringLiteral("00001003")), QDate(2024, 4, 30));
}

// An import that stopped, continued from another copy of the same payments
// whose lines stand elsewhere: read from its start, nothing posted twice.
TEST_P(ImportTest, ACopyWithItsLinesElsewhereContinuesWithoutPostingALineTwice) {
    QStringList payments;
    for (int i = 1; i <= 4; ++i) {
        const QString no = QStringLiteral("0000400%1").arg(i);
        policy({no, 100, QStringLiteral("2024/3/31")});
        debitOrder(no, QStringLiteral("DOE J"));
        payments << stopLine(QString::number(4000 + i), QStringLiteral("0100"), QStringLiteral("DOE J"));
    }
    imports::Options o;
    o.linesPerTransaction = 1;
    o.progress = [](int done, int) { return done < 4; };
    const Outcome cut = run(Kind::StopOrders, file(QStringList{"HEADER ONE", "HEADER TWO"} + payments), o);
    ASSERT_EQ(cut.status, Outcome::Status::Cancelled);
    ASSERT_EQ(cut.counts.success, 2);

    o.progress = nullptr;
    o.resume = true;
    const Outcome rest = run(Kind::StopOrders, file(QStringList{"HEADER"} + payments), o);
    EXPECT_EQ(rest.status, Outcome::Status::Done) << rest.message.toStdString();
    EXPECT_EQ(lines(rest.resultFile), QStringList({"Import continued from line 1 of 5.",
                                                   "Line 2 not imported : the same payment was posted already by this import, from line 3.",
                                                   "Line 3 not imported : the same payment was posted already by this import, from line 4.",
                                                   "00004003 0100 DOE J Import Receipt Nr : 72", "00004004 0100 DOE J Import Receipt Nr : 73"}) +
                                          summary(2, 0, 0, 0, 0, 2));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(paidUntil(QStringLiteral("0000400%1").arg(i)), QDate(2024, 4, 30)) << i;
    EXPECT_EQ(receipts().size(), 4);
}

// The files of the parties are Windows-1252, and so are the result files.
TEST_P(ImportTest, FilesAreReadAndWrittenAsWindows1252) {
    policy({QStringLiteral("00001001"), 100, QStringLiteral("2024/3/31")});
    debitOrder(QStringLiteral("00001001"), QStringLiteral("J O\u2019BRIEN \u2013 \u201CJO\u201D"));
    const QByteArray line = win1252::encode(debitLine(QStringLiteral("00001001"), QStringLiteral("J O\u2019BRIEN \u2013 \u201CJO\u201D"),
                                                      QStringLiteral("10000"), QStringLiteral("Successful")));
    // Makes sure the input really holds the single bytes 92, 96, 93 and 94 before anything is
    // concluded from the import. The literal is split after \x92 because the B that follows is a
    // hexadecimal digit and would be read as part of the escape.
    ASSERT_TRUE(line.contains("J O\x92" "BRIEN \x96 \x93JO\x94"));
    const QString path = rawFile("H1\r\nH2\r\nH3\r\n" + line + "\r\n");
    const Outcome o = run(Kind::DebitOrders, path);
    EXPECT_EQ(o.counts.success, 1) << lines(o.resultFile).join(QLatin1Char('|')).toStdString();
    QFile result(o.resultFile);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // Reads the raw bytes of the result, not the decoded text from lines(), as a wrong encoding on
    // both sides could otherwise cancel out.
    EXPECT_TRUE(result.readAll().contains("00001001 100 J O\x92" "BRIEN \x96 \x93JO\x94 Import Receipt Nr : 70"));

    // The check run hands on the name as the file means it.
    db().exec(QStringLiteral("update tbldebitorder set Rek_Naam = 'J O''BRIEN'"));
    const auto rows = imports::checkNames(db(), Kind::DebitOrders, path);
    ASSERT_TRUE(rows && rows->size() == 1u);
    EXPECT_EQ(rows->front().nameInFile, QStringLiteral("J O\u2019BRIEN \u2013 \u201CJO\u201D"));
}

// Blank and cut-off lines where payments stand are counted and named; the
// blank lines after the last line are no lines of the file.
TEST_P(ImportTest, LinesNotReadAreCountedWithTheOthers) {
    const QStringList text = paidDebits(2);
    const Outcome o = run(Kind::DebitOrders, file({text[0], text[1], text[2], text[3], QString(), text[4].left(50), QStringLiteral("   "), text[4],
                                                   QString(), QString()}));
    EXPECT_EQ(o.status, Outcome::Status::Done);
    EXPECT_EQ(o.lines, 8);
    EXPECT_EQ(lines(o.resultFile), QStringList({"Debit Orders", "00001001 100 J DOE Import Receipt Nr : 70", "Line 5 not read : the line is blank.",
                                                "Line 6 not read : the line is too short.", "Line 7 not read : the line is blank.",
                                                "00001002 100 J DOE Import Receipt Nr : 71"}) +
                                       summary(2, 0, 0, 0, 0, 0, 3));
    EXPECT_EQ(o.counts.notRead, 3);
    // Lines not read are not traced, so the two payments are all the trace holds. A line whose
    // amount is no number does get traced, as the first test shows.
    EXPECT_EQ(lines(QDir(reports).filePath(QStringLiteral("test11.txt"))).size(), 2);
}

// A connection that stays lost: what stands and how to go on, in plain words,
// the server's own text only as the detail; then the import is continued.
TEST_P(ImportTest, ALostConnectionSaysWhatWasPostedAndThatTheImportCanBeContinued) {
    const QStringList text = paidDebits(4);
    const QString path = file(text);
    bool lost = false;
    imports::Options o;
    o.linesPerTransaction = 2;
    o.progress = [&](int done, int) {
        lost = done == 5;
        return true;
    };
    db().faults = [&](bool after, const QString&) { return lost && !after; };
    const Outcome out = run(Kind::DebitOrders, path, o);
    db().faults = nullptr;
    EXPECT_EQ(out.status, Outcome::Status::Stopped);
    const QStringList said = out.message.split(QLatin1Char('\n'));
    ASSERT_EQ(said.size(), 2) << out.message.toStdString();
    EXPECT_EQ(said[0], QStringLiteral("The connection to the database was lost during the import. The first 5 of the file's 7 lines were dealt "
                                      "with and stay posted (2 receipted). The import can be continued: start it again with the same file "
                                      "once the database can be reached."));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("Details: "))) << said[1].toStdString();
    // The title and the two receipt lines come first, so items 3 and 4 are the reason for the stop
    // and its detail, the same texts as in the message.
    EXPECT_EQ(lines(out.resultFile).mid(3, 2), QStringList({QStringLiteral("Import stopped : ") + said[0], said[1]}));

    // This workstation's own run is no longer running: it is offered to continue.
    db().ensureConnected();
    o.progress = nullptr;
    // Tried without asking to continue. The interrupted run must not be taken for one still at
    // work, although it ended without the database hearing of it.
    const Outcome refused = run(Kind::DebitOrders, path, o);
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("did not finish: 5 of its 7 lines were dealt with."))) << refused.message.toStdString();
    o.resume = true;
    EXPECT_EQ(run(Kind::DebitOrders, path, o).status, Outcome::Status::Done);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(paidUntil(QStringLiteral("0000100%1").arg(i)), QDate(2024, 4, 30)) << i;
    EXPECT_EQ(receipts().size(), 4);
}

// Another workstation is told who is running the import right now, and is
// not offered to run it as well; an import whose run ended without saying
// so is one that did not finish.
TEST_P(ImportTest, AnImportRunningElsewhereIsToldApartFromOneThatStopped) {
    const QStringList text = paidDebits(4);
    const QString path = file(text);
    auto other = newConnection();
    // A copy of the session with another user name. The message has to name the user who started
    // the import, not the one who is asking.
    Session mary = s;
    mary.UserName = QStringLiteral("Mary Jones");
    imports::Options theirs;
    // This run calls importFile directly and not through run(), so the reports folder must be set
    // here. Continuing is asked for from the start, to show that it does not get past an import
    // still running.
    theirs.reportsFolder = reports;
    theirs.resume = true;
    Outcome seen;
    imports::Options o;
    o.linesPerTransaction = 2;
    o.progress = [&](int done, int) {
        if (done == 5) {
            // Both runs live in one process and so on one workstation. Rewriting the host in the
            // import's row makes the running one look like that of another machine. It happens
            // inside progress, between the two groups, while the first import is under way.
            other->exec(QStringLiteral("update payimport set runhost = 'BRANCH-PC-7'"));
            seen = imports::importFile(*other, mary, Kind::DebitOrders, path, theirs);
        }
        return true;
    };
    EXPECT_EQ(run(Kind::DebitOrders, path, o).status, Outcome::Status::Done);
    EXPECT_EQ(seen.status, Outcome::Status::Refused);
    ASSERT_TRUE(seen.earlier);
    EXPECT_TRUE(seen.earlier->running);
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("This file is being imported right now by John Smith on workstation BRANCH-PC-7, since ")))
        << seen.message.toStdString();
    EXPECT_TRUE(seen.message.endsWith(QStringLiteral(": 5 of its 7 lines are dealt with so far. Wait for that import to finish.")))
        << seen.message.toStdString();
    EXPECT_EQ(receipts().size(), 4);

    // A run that ended without a word, minutes ago.
    db().exec(QStringLiteral("update payimport set state = 'running', linesdone = 5, beat = current_timestamp - interval 10 minute"));
    // Nothing is to be posted this time, the point is just the message. The beat is ten minutes
    // old, and with that the row marked as running counts as an import that did not finish.
    theirs.resume = false;
    const Outcome stale = imports::importFile(*other, mary, Kind::DebitOrders, path, theirs);
    ASSERT_TRUE(stale.earlier);
    EXPECT_FALSE(stale.earlier->running);
    EXPECT_TRUE(stale.message.endsWith(QStringLiteral("did not finish: 5 of its 7 lines were dealt with."))) << stale.message.toStdString();
}

// Large groups: each group's policies are read and locked while the one
// before it is written. The later group reads what the earlier one wrote, a
// payment the earlier one posted is refused, a run cancelled leaves the group
// read ahead unposted, and a group the database refuses is posted line by
// line down to the line at fault while the group read ahead waits.
class ImportReadAheadTest : public ImportTest {
protected:
    // Eight digits with leading zeros: no(1) is 00005001 and no(1100) is 00006100.
    static QString no(int i) { return QStringLiteral("%1").arg(5000 + i, 8, 10, QLatin1Char('0')); }
    // 1,100 members paying R100 each, in groups of 500.
    QStringList members() {
        QStringList text = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")};
        for (int i = 1; i <= 1100; ++i) {
            policy({no(i), 100, QStringLiteral("2024/3/31")});
            debitOrder(no(i), QStringLiteral("J DOE"));
            text << debitLine(no(i), QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful"));
        }
        return text;
    }
    imports::Options grouped() {
        imports::Options o;
        // Has to be set, as these tests run without a parameter for run() to fall back on.
        o.linesPerTransaction = 500;
        return o;
    }
};

TEST_F(ImportReadAheadTest, EveryLineIsPostedOnceAcrossGroupsReadAhead) {
    QStringList text = members();
    // In the last group: member 600 returned unpaid, member 700's payment again.
    text << debitLine(no(600), QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("UNPAID"), QStringLiteral(" Insufficient funds"));
    text << text[3 + 699];
    const QString path = file(text);
    imports::Options o = grouped();
    o.progress = [](int, int) { return false; };
    const Outcome cut = run(Kind::DebitOrders, path, o);
    EXPECT_EQ(cut.status, Outcome::Status::Cancelled);
    EXPECT_EQ(cut.linesDone, 503);
    EXPECT_EQ(receipts().size(), 500);
    EXPECT_EQ(paidUntil(no(501)), QDate(2024, 3, 31));

    o.progress = nullptr;
    o.resume = true;
    const Outcome rest = run(Kind::DebitOrders, path, o);
    EXPECT_EQ(rest.status, Outcome::Status::Done) << rest.message.toStdString();
    EXPECT_EQ(rest.counts.success, 600);
    EXPECT_EQ(rest.counts.unpaid, 1);
    EXPECT_EQ(rest.counts.repeated, 1);
    EXPECT_TRUE(lines(rest.resultFile)
                    .contains(QStringLiteral("Line 1105 not imported : the same payment was posted already by this import, from line 703.")));
    // 500 from the first run, 600 from the second and one row for the returned payment. That last
    // one takes no number, so the counter moves by 1100 and not by 1101.
    EXPECT_EQ(receipts().size(), 1101);
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 1170);
    for (int i : {1, 500, 501, 600, 1000, 1001, 1100}) EXPECT_EQ(paidUntil(no(i)), QDate(2024, 4, 30)) << i;
    // The unpaid row carries the date the group before it moved.
    EXPECT_EQ(db().query(QStringLiteral("select Bettot from lidkwit where LIDNO = ? and KWITNO = '00000'"), {no(600)}).first().date(u"Bettot"),
              QDate(2024, 4, 30));
}

// A group read ahead claims its lines as it writes them: a payment another
// import posted meanwhile, in a group read ahead and in the first, is found
// there and refused line by line, each posted once.
TEST_F(ImportReadAheadTest, APaymentPostedElsewhereInAGroupReadAheadIsRefused) {
    const QStringList text = members();
    const QString other = file({QStringLiteral("OTHER"), text[1], text[2], text[3 + 49], text[3 + 599], text[3 + 1049]});
    ASSERT_EQ(run(Kind::DebitOrders, other, grouped()).counts.success, 3);
    const Outcome o = run(Kind::DebitOrders, file(text), grouped());
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    EXPECT_EQ(o.counts.success, 1097);
    EXPECT_EQ(o.counts.repeated, 3);
    const QStringList result = lines(o.resultFile);
    for (int line : {53, 603, 1053})
        EXPECT_EQ(result.filter(QRegularExpression(QStringLiteral("^Line %1 not imported : the same payment was posted already, from line \\d of %2")
                                                       .arg(line)
                                                       .arg(QRegularExpression::escape(QDir::toNativeSeparators(other)))))
                      .size(),
                  1)
            << line;
    EXPECT_EQ(receipts().size(), 1100);
    for (int i : {1, 50, 600, 1050, 1100}) EXPECT_EQ(paidUntil(no(i)), QDate(2024, 4, 30)) << i;
}

TEST_F(ImportReadAheadTest, AGroupTheDatabaseRefusesIsPostedAroundTheLineAtFault) {
    const QStringList text = members();
    db().exec(QStringLiteral("create trigger import_test_refuse before update on lededata for each row "
                             "if new.lidno = '%1' then signal sqlstate '45000' set message_text = 'Disk quota reached'; end if")
                  .arg(no(777)));
    const Outcome o = run(Kind::DebitOrders, file(text), grouped());
    db().exec(QStringLiteral("drop trigger import_test_refuse"));
    EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
    EXPECT_EQ(o.counts.success, 1099);
    EXPECT_EQ(o.counts.notSaved, 1);
    const QStringList result = lines(o.resultFile);
    EXPECT_TRUE(result.contains(QStringLiteral("Line 780 not saved : Disk quota reached")));
    // File order kept across the halves and the group after them.
    const auto at = [&](int i) { return result.indexOf(QRegularExpression(QStringLiteral("%1 100 J DOE Import Receipt Nr : .*").arg(no(i)))); };
    EXPECT_LT(at(776), at(778));
    EXPECT_LT(at(1000), at(1001));
    EXPECT_EQ(receipts().size(), 1099);
    // The line at fault costs no number, even though its group was tried before it was split up.
    EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 70 + 1099);
    EXPECT_EQ(paidUntil(no(777)), QDate(2024, 3, 31));
    for (int i : {1, 776, 778, 1001, 1100}) EXPECT_EQ(paidUntil(no(i)), QDate(2024, 4, 30)) << i;
}

// A fault in the middle of a group read ahead, on the connection it is read
// and written on: its COMMIT's answer lost after the server committed, its
// COMMIT lost on the way, its write's answer lost before the COMMIT; of a
// group in the middle and of the last one, whose write records the end of
// the import too. The run finds out what the server kept; a run that stops
// is continued; every line is posted once and none is lost, and the import
// is recorded finished once, with its counts once.
TEST_F(ImportReadAheadTest, AFaultInTheMiddleOfAGroupReadAheadPostsEveryLineOnce) {
    struct Case {
        const char* name;
        const char* sql;   // the statement met by the fault
        bool after;        // once the server did it (its answer lost), else before it is sent
        int group;         // of the group: 2 in the middle, 3 the last
        bool away = false; // and nothing reaches the server until the run ends
    };
    const Case cases[] = {
        {"the COMMIT's answer lost", "COMMIT", true, 2},
        {"the COMMIT's answer lost, the server away", "COMMIT", true, 2, true},
        {"the COMMIT lost on the way", "COMMIT", false, 2},
        {"the write's answer lost", "call import_write", true, 2},
        {"the last group's COMMIT answer lost", "COMMIT", true, 3},
        {"the last group's COMMIT lost on the way", "COMMIT", false, 3},
        {"the last group's write answer lost", "call import_write", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once for the whole test. From the second case on it is
        // taken down and set up again by hand, so that each case starts with an empty database and
        // counters at their first values.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        const QString path = file(members());
        // Atomic because statements of a group read ahead may reach the hook from another thread
        // than the test's.
        std::atomic<int> seen{0};
        std::atomic<bool> away{false};
        db().faults = [&](bool after, const QString& sql) {
            // While the server is away each statement fails before it is sent. The calls after a
            // statement are let through, as nothing was sent that could lose an answer.
            if (away) return !after;
            // The count goes up only for statements that match in text and phase, so the fault
            // strikes once, at the chosen group. The comma expression first sets whether the
            // server stays away and then returns true to cut the connection.
            if (after == c.after && sql.startsWith(QLatin1String(c.sql)) && ++seen == c.group) return away = c.away, true;
            return false;
        };
        Outcome o = run(Kind::DebitOrders, path, grouped());
        away = false;
        db().faults = nullptr;
        EXPECT_GE(seen, c.group);
        int success = o.counts.success;
        int runs = 1;
        QStringList said = lines(o.resultFile);
        // Some faults can be cleared up within the run, others end it as stopped. In the second
        // case the import is continued, and successes and result lines of both runs are added up,
        // so the checks below are the same for both.
        if (o.status == Outcome::Status::Stopped) {
            db().ensureConnected();
            imports::Options again = grouped();
            again.resume = true;
            o = run(Kind::DebitOrders, path, again);
            success += o.counts.success;
            said += lines(o.resultFile);
            ++runs;
        }
        EXPECT_EQ(o.status, Outcome::Status::Done) << o.message.toStdString();
        EXPECT_EQ(success, 1100);
        // Every receipt named once across the result files.
        QSet<QString> named;
        // Uses the text from the receipt mark to the line's end as the key, so the same number in
        // two result files is caught as well as one named twice in a single file.
        for (const QString& l : std::as_const(said)) {
            const qsizetype at = l.indexOf(QLatin1String("Receipt Nr : "));
            if (at < 0) continue;
            EXPECT_FALSE(named.contains(l.mid(at))) << l.toStdString();
            named.insert(l.mid(at));
        }
        EXPECT_EQ(named.size(), 1100);
        // A line posted by the interrupted group and then tried again would end up here as a
        // repeat. Zero means the run learnt what was kept before it sent anything again.
        EXPECT_EQ(o.counts.repeated, 0);
        EXPECT_EQ(receipts().size(), 1100);
        EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit")), 1100);
        EXPECT_EQ(count(QStringLiteral("select count(*) from payimportline")), 1100);
        EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 70 + 1100);
        for (int i : {1, 500, 501, 1000, 1001, 1100}) EXPECT_EQ(paidUntil(no(i)), QDate(2024, 4, 30)) << i;
        // A single row holds the figures of the whole import across its runs: 1103 lines with the
        // headings, and 1100 successes even when a second run was needed.
        const db::Row row = db().query(QStringLiteral("select state, linesdone, success, unpaid, notfound from payimport")).first();
        EXPECT_EQ(row.str(u"state"), QStringLiteral("done"));
        EXPECT_EQ(row.toInt(u"linesdone"), 1103);
        EXPECT_EQ(row.toInt(u"success"), 1100);
        EXPECT_EQ(row.toInt(u"unpaid") + row.toInt(u"notfound"), 0);
        // A run the server was away from at its end could not record it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where Description = 'Payment import completed.'")), runs - (c.away ? 1 : 0));
    }
}

// The group that takes a run to the file's end records the end of the
// import with its lines, in their transaction. A fault in the middle of it
// (the COMMIT's answer lost after the server committed, the COMMIT lost on
// the way, the write's answer lost), in a file of one group and in the last
// of two: the run finds out what the server kept and says so; the end is
// recorded once, with the counts once, and every line is posted once.
TEST_F(ImportReadAheadTest, AFaultInTheWriteThatEndsTheImportRecordsTheEndOnce) {
    struct Case {
        const char* name;
        int per;           // lines per transaction
        const char* sql;   // the statement of the last group met by the fault
        bool after;        // once the server did it (its answer lost), else before it is sent
        // With one group the first matching statement is the one that ends the import, and with
        // two groups of two payments the second is.
        int nth;           // that statement's turn in the run
    };
    const Case cases[] = {
        {"one group, the COMMIT's answer lost", 1000, "COMMIT", true, 1},
        {"one group, the COMMIT lost on the way", 1000, "COMMIT", false, 1},
        {"one group, the write's answer lost", 1000, "call import_write", true, 1},
        {"the last of two, the COMMIT's answer lost", 2, "COMMIT", true, 2},
        {"the last of two, the COMMIT lost on the way", 2, "COMMIT", false, 2},
        {"the last of two, the write's answer lost", 2, "call import_write", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        const QStringList text = paidDebits(4);
        imports::Options o;
        o.linesPerTransaction = c.per;
        int seen = 0;
        // Counts matching statements and is true for a single one of them, so the connection works
        // again straight after the fault and the run can look up what the server kept.
        db().faults = [&](bool after, const QString& sql) { return after == c.after && sql.startsWith(QLatin1String(c.sql)) && ++seen == c.nth; };
        const Outcome out = run(Kind::DebitOrders, file(text), o);
        db().faults = nullptr;
        EXPECT_GE(seen, c.nth);
        // Found standing, or not sent and written again: the run finished.
        EXPECT_EQ(out.status, Outcome::Status::Done) << out.message.toStdString();
        EXPECT_EQ(out.counts.success, 4);
        // The lines are the same as in a run without a fault: no stop, no gap in the numbers and
        // nothing named twice.
        EXPECT_EQ(lines(out.resultFile),
                  QStringList({"Debit Orders", "00001001 100 J DOE Import Receipt Nr : 70", "00001002 100 J DOE Import Receipt Nr : 71",
                               "00001003 100 J DOE Import Receipt Nr : 72", "00001004 100 J DOE Import Receipt Nr : 73"}) +
                      summary(4, 0, 0, 0));
        EXPECT_EQ(receipts().size(), 4);
        EXPECT_EQ(count(QStringLiteral("select count(*) from payimportline")), 4);
        EXPECT_EQ(nextRecOf(QStringLiteral("Borelo")), 74);
        const db::Row row = db().query(QStringLiteral("select state, linesdone, success, resultfile from payimport")).first();
        EXPECT_EQ(row.str(u"state"), QStringLiteral("done"));
        EXPECT_EQ(row.toInt(u"linesdone"), 7);
        EXPECT_EQ(row.toInt(u"success"), 4);
        EXPECT_EQ(row.str(u"resultfile"), QDir::toNativeSeparators(out.resultFile));
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where Description = 'Payment import completed.'")), 1);
        EXPECT_EQ(lastAudit().member, QStringLiteral("00000001"));
    }
}

// Three groups of two payments, posted by a run the server is lost to at a
// chosen statement; the operator presses again (and continues) until the
// import is done, as the Import panel lets them.
class ImportOutageTest : public ImportTest {
protected:
    // Three groups of two. The receipt numbers are therefore 70 to 75 for a run that starts from a
    // fresh counter.
    static constexpr int kPayments = 6;
    // The file of the kind, its members on file with their debit- and stop-order records.
    QString threeGroups(Kind k) {
        QStringList text = k == Kind::DebitOrders ? QStringList{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")}
                                                  : QStringList{QStringLiteral("HEADER ONE"), QStringLiteral("HEADER TWO")};
        for (int i = 1; i <= kPayments; ++i) {
            const QString no = QStringLiteral("0000400%1").arg(i);
            // A test may build the files of both kinds on the same members. Adding a policy again
            // would give a number two policies and two debit orders, so members already on file
            // are left as they are.
            if (!count(QStringLiteral("select count(*) from lededata where lidno = ?"), {no})) {
                policy({no, 100, QStringLiteral("2024/3/31")});
                debitOrder(no, QStringLiteral("DOE J"));
            }
            text << (k == Kind::DebitOrders ? debitLine(no, QStringLiteral("DOE J"), QStringLiteral("10000"), QStringLiteral("Successful"))
                                            : stopLine(QString::number(4000 + i), QStringLiteral("0100"), QStringLiteral("DOE J")));
        }
        return file(text);
    }
    static imports::Options groups() {
        imports::Options o;
        o.linesPerTransaction = 2;
        return o;
    }
    // Nothing of an import on file, and no result file.
    void fresh() {
        // The hook goes first and the connection is restored next, as the deletes that follow
        // would otherwise be cut by what the previous case left behind.
        db().faults = nullptr;
        db().ensureConnected();
        for (const char* t : {"lidkwit", "payimport", "payimportline", "payimportgroup"}) db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec(QStringLiteral("update lededata set bettot = '2024/3/31'"));
        db().exec(QStringLiteral("update branch set nextrec = 70 where branchname = 'Borelo'"));
        QDir(reports).removeRecursively();
    }
    // Presses Start until the import is done (a refusal names the import
    // done): after a stop or an error the connection is back, and the run
    // is continued. The outcomes, an error as a stop.
    std::vector<Outcome> untilDone(Kind k, const QString& path, const imports::Options& first) {
        std::vector<Outcome> runs;
        // Four presses at most, so that a fault that never clears ends in a failed check and not
        // in an endless loop. The first press uses the options given, later ones ask to continue.
        for (int press = 0; press < 4; ++press) {
            imports::Options o = press ? groups() : first;
            o.resume = press > 0;
            try {
                db().ensureConnected();
                runs.push_back(run(k, path, o));
            } catch (const db::Error& e) {
                Outcome said;
                said.status = Outcome::Status::Stopped;
                said.message = e.message();
                runs.push_back(said);
            }
            // Taken off after each press, so the fault belongs to the first run and the later ones
            // meet a working server.
            db().faults = nullptr;
            if (runs.back().status == Outcome::Status::Done || runs.back().status == Outcome::Status::Refused) break;
        }
        return runs;
    }
    // The result files, the import's counts and the receipts on file agree:
    // each receipt on file once, named once across the result files, whose
    // summaries add up to the import's successes.
    void agree(int lines) {
        db().ensureConnected();   // as the next press does
        // Both maps count how often a receipt number occurs. Comparing them as lists such as 70 x1
        // shows a missing number and a doubled one in the same failure message.
        QMap<QString, int> named, onFile;
        int summed = 0;
        const QRegularExpression nr(QStringLiteral("Receipt Nr : (\\d+)$"));
        for (const QString& f : QDir(reports).entryList({QStringLiteral("ImportResult*")}, QDir::Files)) {
            // Needs the class name in front, because the parameter of the same name hides the
            // method here.
            for (const QString& l : ImportTest::lines(QDir(reports).filePath(f))) {
                const auto m = nr.match(l);
                if (m.hasMatch()) ++named[m.captured(1)];
                // The prefix is ten characters long and what follows is the number. Each result
                // file has its own summary, so the sum over the files has to give the import's
                // total.
                if (l.startsWith(QLatin1String("Success : "))) summed += l.mid(10).toInt();
            }
        }
        for (const db::Row& r : db().query(QStringLiteral("select KWITNO from lidkwit"))) ++onFile[r.str(u"KWITNO")];
        auto listed = [](const QMap<QString, int>& m) {
            QStringList out;
            for (auto it = m.cbegin(); it != m.cend(); ++it) out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
            return out;
        };
        QStringList once;
        for (int i = 0; i < kPayments; ++i) once << QStringLiteral("%1 x1").arg(70 + i);
        EXPECT_EQ(listed(onFile), once);
        EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit")), kPayments);
        EXPECT_EQ(listed(named), once);
        EXPECT_EQ(summed, kPayments);
        const db::Row row = db().query(QStringLiteral("select state, linesdone, success, unpaid, notfound, notcorrect, notsaved, repeated from payimport"))
                                .first();
        EXPECT_EQ(row.str(u"state"), QStringLiteral("done"));
        // The number of lines in the file with its headings, 3 + 6 = 9 for debit orders and 2 + 6
        // = 8 for stop orders.
        EXPECT_EQ(row.toInt(u"linesdone"), lines);
        EXPECT_EQ(row.toInt(u"success"), kPayments);
        EXPECT_EQ(row.toInt(u"unpaid") + row.toInt(u"notfound") + row.toInt(u"notcorrect") + row.toInt(u"notsaved") + row.toInt(u"repeated"), 0);
    }
};

// The server lost at every statement of a three-group run in turn: before
// the statement reaches it or after it did the statement (its answer lost),
// back at once or out of reach until the run gave up. Pressed again
// until done, every receipt is on file once, in one result file's lines
// once, and counted once.
TEST_F(ImportOutageTest, AConnectionLostAtAnyStatementEndsWithFilesCountsAndReceiptsAgreeing) {
    const QString path = threeGroups(Kind::DebitOrders);
    std::atomic<int> statements{0};
    // A first run without faults counts the statements, each one before it is sent. That number is
    // the range for the loop below, so the loop follows along when the import sends more or fewer.
    db().faults = [&](bool after, const QString&) {
        if (!after) ++statements;
        return false;
    };
    ASSERT_EQ(run(Kind::DebitOrders, path, groups()).status, Outcome::Status::Done);
    db().faults = nullptr;
    // Guards against a hook that is not being called, in which case the loop below would test
    // little or nothing.
    ASSERT_GE(statements, 6);
    RecordProperty("statements", int(statements));
    struct Mode {
        const char* name;
        bool after;   // the server did the statement, its answer lost
        bool away;    // and nothing reaches it until the run ends
    };
    const Mode modes[] = {{"lost before", false, false},
                          {"lost before, server away", false, true},
                          {"answer lost", true, false},
                          {"answer lost, server away", true, true}};
    for (const Mode& m : modes) {
        for (int at = 1; at <= statements; ++at) {
            SCOPED_TRACE(QStringLiteral("%1 at statement %2").arg(QLatin1String(m.name)).arg(at).toStdString());
            fresh();
            std::atomic<int> seen{0};
            std::atomic<bool> away{false};
            db().faults = [&](bool after, const QString&) {
                // One flag for each thread. The answer to be lost is that of the statement chosen
                // before it was sent, and another thread's answer may arrive in between and must
                // not be taken for it.
                thread_local bool armed = false;
                if (away) return !after;
                // Counts each statement as it is about to be sent. To lose it beforehand the cut
                // is made here; to lose its answer the statement is let through and the flag set,
                // and the cut follows when the same thread comes back with after true.
                if (!after && ++seen == at) {
                    if (!m.after) return away = m.away, true;
                    armed = true;
                    return false;
                }
                if (after && armed) {
                    armed = false;
                    away = m.away;
                    return true;
                }
                return false;
            };
            const std::vector<Outcome> runs = untilDone(Kind::DebitOrders, path, groups());
            ASSERT_FALSE(runs.empty());
            // Done; or found done, when the run that ended it never learnt so.
            const Outcome& last = runs.back();
            EXPECT_TRUE(last.status == Outcome::Status::Done || (last.earlier && last.earlier->finished)) << last.message.toStdString();
            agree(9);
        }
    }
}

// Group 2's COMMIT answer lost and the server out of reach until the run
// gives up: the run says what stands and that lines 6 to 7 are not known;
// the continuation finds them posted and writes their lines before its own.
TEST_F(ImportOutageTest, AGroupWhoseCommitAnswerWasLostWithTheServerAwayIsWrittenByTheContinuation) {
    for (const Kind k : {Kind::DebitOrders, Kind::StopOrders}) {
        SCOPED_TRACE(imports::kindText(k).toStdString());
        fresh();
        const QString path = threeGroups(k);
        const int heads = k == Kind::DebitOrders ? 3 : 2;
        const int lines = heads + kPayments;
        std::atomic<int> commits{0};
        std::atomic<bool> away{false};
        db().faults = [&](bool after, const QString& sql) {
            if (away) return !after;
            // The second COMMIT has reached the server, but its answer is thrown away and nothing
            // gets through after that. The run cannot look up whether the group stands.
            if (after && sql.startsWith(QLatin1String("COMMIT")) && ++commits == 2) return away = true;
            return false;
        };
        const Outcome first = run(k, path, groups());
        away = false;
        db().faults = nullptr;
        ASSERT_EQ(first.status, Outcome::Status::Stopped);
        const QString said = first.message.split(QLatin1Char('\n')).front();
        EXPECT_EQ(said, QStringLiteral("The connection to the database was lost during the import. The first %1 of the file's %2 lines were dealt "
                                       "with and stay posted (2 receipted). Whether lines %3 to %4 were posted could not be found out: "
                                       "continuing the import finds out, and writes their results if they were. The import can be continued: "
                                       "start it again with the same file once the database can be reached.")
                            .arg(heads + 2)
                            .arg(lines)
                            .arg(heads + 3)
                            .arg(heads + 4));
        const QStringList before = ImportTest::lines(first.resultFile);
        // The result file names two receipts while the table holds four, as the count below shows.
        // That gap is what the next run has to close.
        EXPECT_EQ(before.filter(QStringLiteral("Receipt Nr")).size(), 2) << before.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(before.contains(QStringLiteral("Import stopped : ") + said)) << before.join(QLatin1Char('\n')).toStdString();
        db().ensureConnected();
        EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 4);

        imports::Options o = groups();
        o.resume = true;
        const Outcome next = run(k, path, o);
        ASSERT_EQ(next.status, Outcome::Status::Done) << next.message.toStdString();
        const QStringList after = ImportTest::lines(next.resultFile);
        // Searched for and not expected at a set place, because a debit-order result starts with a
        // title line and a stop-order result does not.
        const qsizetype at = after.indexOf(QStringLiteral("Import continued from line %1 of %2.").arg(heads + 5).arg(lines));
        ASSERT_GE(at, 0) << after.join(QLatin1Char('\n')).toStdString();
        const QStringList numbers = after.mid(at + 2, 4);
        ASSERT_EQ(numbers.size(), 4);
        EXPECT_EQ(after[at + 1], QStringLiteral("Results of lines posted by an earlier run that could not record them as written:"));
        // Numbers 72 and 73 belong to the group posted by the first run, 74 and 75 to this one.
        // They must stand in that order, the earlier results before the new ones.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(numbers[i].endsWith(QStringLiteral("Receipt Nr : %1").arg(72 + i))) << numbers[i].toStdString();
        // The last nine lines are the summary. It counts four successes, the two found posted and
        // the two of this run, so that the summaries of both files add up to six.
        EXPECT_EQ(after.mid(after.size() - 9), summary(4, 0, 0, 0));
        EXPECT_EQ(next.counts.success, 4);
        agree(lines);
    }
}

// A result file that cannot be put in place (the disk full) is told, never
// as a database error: the import stands with its counts, and the next press
// on the file writes the results of its lines into a file of their own, once.
TEST_F(ImportOutageTest, AResultFileNotWrittenIsToldAndTheNextPressWritesItsLines) {
    const QString path = threeGroups(Kind::DebitOrders);
    Outcome first;
    {
        // The limit lasts for the block alone, so the next press can write its file again.
        const FileSizeLimit full(200);
        first = run(Kind::DebitOrders, path, groups());
    }
    EXPECT_EQ(first.status, Outcome::Status::Done);
    EXPECT_TRUE(first.message.startsWith(QStringLiteral("The lines dealt with stay posted, but the result file was not written: ")))
        << first.message.toStdString();
    // The outcome still gives the name the file would have had, but nothing may be left under it.
    // A cut-off file there could be taken for the full result.
    EXPECT_FALSE(QFile::exists(first.resultFile));
    EXPECT_EQ(first.counts.success, kPayments);

    // The import is finished, so the press is refused and posts nothing. It still writes the
    // results that were missing, which is why a refusal carries a result file here.
    const Outcome again = run(Kind::DebitOrders, path, groups());
    EXPECT_EQ(again.status, Outcome::Status::Refused);
    ASSERT_TRUE(again.earlier && again.earlier->finished);
    EXPECT_TRUE(again.message.endsWith(QStringLiteral("The results of its lines not written in a result file when they were posted are in %1.")
                                           .arg(QDir::toNativeSeparators(again.resultFile))))
        << again.message.toStdString();
    QStringList expected = {QStringLiteral("Results of lines of this import not written in a result file when they were posted:")};
    for (int i = 1; i <= kPayments; ++i) expected << QStringLiteral("0000400%1 100 DOE J Import Receipt Nr : %2").arg(i).arg(69 + i);
    EXPECT_EQ(lines(again.resultFile), expected + summary(kPayments, 0, 0, 0));
    agree(9);

    // By now the lines have been written, so a further press names no result file and the folder
    // keeps the one it has.
    const Outcome third = run(Kind::DebitOrders, path, groups());
    EXPECT_EQ(third.status, Outcome::Status::Refused);
    EXPECT_TRUE(third.resultFile.isEmpty());
    EXPECT_EQ(QDir(reports).entryList({QStringLiteral("ImportResult*")}, QDir::Files).size(), 1);
}

// The delete of a finished import's kept result lines cut: the run tries it
// again on a new connection; cut for the rest of the run, the next press on
// the same file, or the next import of any file, removes them.
TEST_F(ImportOutageTest, KeptResultLinesOfAFinishedImportDoNotStayOnFile) {
    struct Case {
        const char* name;
        bool away;          // every delete of the run is cut
        const char* next;   // then: "same" file again, an "other" file
    };
    const Case cases[] = {{"cut once", false, nullptr}, {"cut for the run, the same file again", true, "same"},
                          {"cut for the run, another file", true, "other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const QString path = threeGroups(Kind::DebitOrders);
        std::atomic<bool> cutting{true};
        db().faults = [&](bool after, const QString& sql) {
            // Cuts the delete of the kept lines before it is sent. In the first case the hook
            // disarms itself after one cut, so the run's second attempt gets through; in the
            // others each attempt is cut until the hook is taken off.
            if (after || !cutting || !sql.startsWith(QLatin1String("delete from payimportgroup"))) return false;
            if (!c.away) cutting = false;
            return true;
        };
        const Outcome first = run(Kind::DebitOrders, path, groups());
        db().faults = nullptr;
        EXPECT_EQ(first.status, Outcome::Status::Done) << first.message.toStdString();
        db().ensureConnected();
        if (!c.next) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from payimportgroup")), 0);
            agree(9);
            continue;
        }
        // Shows that the cut left rows behind. Otherwise the final count of 0 would say nothing
        // about the next press having removed them.
        ASSERT_GT(count(QStringLiteral("select count(*) from payimportgroup")), 0);
        const bool same = QLatin1String(c.next) == QLatin1String("same");
        // Another file here means the stop-order file for the same six members. It is a different
        // import and does get posted, so agree() is called only when the same file was pressed
        // again.
        const Outcome next = same ? run(Kind::DebitOrders, path, groups()) : run(Kind::StopOrders, threeGroups(Kind::StopOrders), groups());
        if (same) {
            EXPECT_EQ(next.status, Outcome::Status::Refused);
            EXPECT_TRUE(next.resultFile.isEmpty());   // its lines are in the first run's file
            agree(9);
        }
        db().ensureConnected();
        EXPECT_EQ(count(QStringLiteral("select count(*) from payimportgroup")), 0) << next.message.toStdString();
    }
}

TEST(ImportResultFile, NameCarriesTheYearAndNeverAnExistingName) {
    QTemporaryDir dir;
    const QDateTime at(QDate(2016, 3, 7), QTime(9, 5, 12));
    const QString first = imports::resultFileName(dir.path(), QStringLiteral("ImportResult"), QStringLiteral(".Txt"), at);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("ImportResult2016_3_7_9_5_12.Txt"));
    // The temporary object creates the empty file and closes it at the end of the statement. The
    // name is then taken, and the next call with the same time has to add _2.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(imports::resultFileName(dir.path(), QStringLiteral("ImportResult"), QStringLiteral(".Txt"), at)).fileName(),
              QStringLiteral("ImportResult2016_3_7_9_5_12_2.Txt"));
    // The closing _2 in this name is the second of the time and not a suffix. No other file has
    // this name, so none is added.
    EXPECT_EQ(QFileInfo(imports::resultFileName(dir.path(), QStringLiteral("ImportResult"), QStringLiteral(".Txt"),
                                                QDateTime(QDate(2017, 11, 12), QTime(10, 15, 2))))
                  .fileName(),
              QStringLiteral("ImportResult2017_11_12_10_15_2.Txt"));
}

}  // namespace
