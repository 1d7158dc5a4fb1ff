/*
 * Checks the files exchanged with the bank and the pension agency, and the database changes that
 * go with them. Tests seed policies, notes and debit orders, write input files into temporary
 * folders, then call the bankfiles functions directly or click the panel's buttons, and compare
 * outputs line by line. Direct calls take their folders from the fixture's cfg, while a window
 * gets the same folders from a written configuration, so both routes meet in the same places. A
 * second fixture builds a list of over a thousand lines to test stopped, repeated and simultaneous
 * runs.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/BankFiles.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "support/Fixture.h"
#include "support/Race.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// The expected texts hang on this day: the header carries 20240612, and new start dates and the
// deduction month fall in July 2024.
const QDate kBankDay(2024, 6, 12);

class BankFilesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        exchange = std::make_unique<QTemporaryDir>();
        root = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        // The time of day matters too: 9:04:07 becomes the 9-4-7 in the debit order file's name,
        // without leading zeros.
        sysinfo::setNow(QDateTime(kBankDay, QTime(9, 4, 7)));
        cfg.set(QStringLiteral("ExchangeFolder"), exchange->path());
        cfg.set(QStringLiteral("ExchangeRoot"), root->path());
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // One policy row; a null premium or date is given as -1 or an invalid date.
    void member(const QString& lidno, int status, int betmet, int premium, const QDate& bettot = {}, const QString& idno = {},
                const QDate& firstdate = {}, const QString& branch = {}) {
        // The fixed values turn up in expected lines: Mokoena and T, the joining date 2001/02/03,
        // the status date 2020/05/06, and the birth date behind the age 74.44. Nothing here stops
        // a second row with the same lidno; tests add one on purpose and tell the two apart by
        // tranid.
        db().exec(QStringLiteral("insert into lededata (lidno, status, betmet, initialpayment, bettot, idno, firstdate, branch, sur, ini, lidtipe, "
                                 "joindat, gebdat, datadr) values (?, ?, ?, ?, ?, ?, ?, ?, 'Mokoena', 'T', 2, '2001-02-03', '1950-01-01', '2020-05-06')"),
                  {lidno, status, betmet, premium < 0 ? db::Value() : db::Value(premium), bettot.isValid() ? db::Value(bettot) : db::Value(),
                   idno.isEmpty() ? db::Value() : db::Value(idno), firstdate.isValid() ? db::Value(firstdate) : db::Value(),
                   branch.isEmpty() ? db::Value() : db::Value(branch)});
    }
    // The fixed user Lerato lets a test tell a note that was there before from one a tool adds
    // under its own user.
    void note(const QString& lidno, const QString& subject) {
        db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranUserID) values (?, current_timestamp, ?, 'Lerato')"),
                  {lidno, subject});
    }
    void input(const QString& folder, const QString& name, const QStringList& lines) { files::writeLines(folder, name, lines); }
    // The lines of a written file, checking every one ends with CR LF.
    static QStringList linesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray all = f.readAll();
        // An empty file is a valid result and gives an empty list; without this return it would
        // fail the check for a closing CR LF.
        if (all.isEmpty()) return {};
        EXPECT_TRUE(all.endsWith("\r\n")) << path.toStdString();
        QStringList out = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
        out.removeLast();
        // The split is at CR LF, so a line ended by LF alone would stay inside a piece and is
        // caught here.
        for (const QString& l : out) EXPECT_FALSE(l.contains(QLatin1Char('\n'))) << l.toStdString();
        return out;
    }
    QString ex(const char* name) const { return QDir(exchange->path()).filePath(QString::fromLatin1(name)); }
    // Positions count from 1 while the string counts from 0, so position 9 sets index 8. The first
    // flag is set whatever is asked for.
    std::unique_ptr<MainWindow> openReports(std::initializer_list<int> positions) {
        Operator o;
        o.code = QStringLiteral("PAUL01");
        o.name = QStringLiteral("Paul Pension");
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = QLatin1Char('1');
        for (int p : positions) o.rights[p - 1] = QLatin1Char('1');
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        // PensionerFileUsers holds the operator's name, not the code. The folders are those of
        // cfg, so ex() finds what the window writes.
        Config::write(folder(), {{QStringLiteral("PensionerFileUsers"), QStringLiteral("Paul Pension")},
                                 {QStringLiteral("ExchangeFolder"), exchange->path()},
                                 {QStringLiteral("ExchangeRoot"), root->path()}});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    Config cfg;
    std::unique_ptr<QTemporaryDir> reportsDir, exchange, root;
};

// Each member stands for one rule of the export. Four of the ten reach the file of the 5th, with
// 100, 50, 120 and 100, which add up to the 370 in its last line.
TEST_F(BankFilesTest, TheDebitOrderFileLineByLine) {
    const QDate monthAgo = kBankDay.addMonths(-1);
    member("10000001", 3, 3, 100, QDate(2024, 5, 31));
    member("10000002", 8, 3, 50, monthAgo);                 // exactly a month behind: not doubled
    member("10000003", 3, 3, 60, monthAgo.addDays(-1));     // a day more: doubled
    member("10000004", 3, 3, 40, QDate(2024, 6, 30));       // deducted on the 15th
    member("10000005", 3, 3, 70, QDate(2024, 6, 30));       // pays an additional policy
    member("10000006", 3, 3, 20, QDate(2024, 6, 30));       // paid with a lower-numbered policy
    member("10000007", 3, 1, 30, QDate(2024, 6, 30));
    member("10000008", 6, 3, 90, QDate(2024, 6, 30));       // cancelled
    member("10000009", 3, 1, 90, QDate(2024, 6, 30));       // pays cash
    member("10000010", 3, 3, -1, QDate(2024, 6, 30));       // no premium
    struct Order { const char* lidno; const char* kere; const char* type; };
    for (const Order& o : {Order{"10000001", "5", "CHEQUE"}, Order{"10000002", "05", "savings"}, Order{"10000003", "05", "current"},
                           Order{"10000004", "15", "CHEQUE"}, Order{"10000005", "5", "Transmission"}, Order{"10000006", "5", "CHEQUE"},
                           Order{"10000008", "5", "CHEQUE"}, Order{"10000009", "5", "CHEQUE"}, Order{"10000010", "5", "CHEQUE"}})
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Kere, Tipe_Rek, TakKode, Rek_No, Rek_Naam) values (?, ?, ?, '250655', ?, ?)"),
                  {QString::fromLatin1(o.lidno), QString::fromLatin1(o.kere), QString::fromLatin1(o.type), QStringLiteral("62") + o.lidno,
                   QStringLiteral("Holder ") + o.lidno});
    // A later debit-order row of a member is not the one used.
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, Kere, Tipe_Rek) values ('10000004', '5', 'CHEQUE')"));
    // The 30 of 10000007 is added to the 70 of 10000005, giving 100. The number 1000001 has seven
    // digits and matches no policy here, so it adds nothing.
    db().exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol3) values ('10000005', '10000007', '1000001')"));
    db().exec(QStringLiteral("insert into extrapol (mainpol, secpol2) values ('10000006', '10000001')"));

    auto w = openReports({9});
    ReportPanel& p = *w->get<ReportPanel>();
    struct Case { QDate day; QStringList file; };
    // A day without debit orders still gives a file, with its first and last line and a count and
    // total of zero.
    const Case cases[] = {
        {QDate(2024, 7, 5),
         {"H,508213,4,240705,240705", "T, 1,250655,1,6210000001,100,240705,36,10000001,Holder 10000001, , ,10000001",
          "T, 2,250655,2,6210000002,50,240705,36,10000002,Holder 10000002, , ,10000002",
          "T, 3,250655,?????,6210000003,120,240705,36,10000003,Holder 10000003, , ,10000003",
          "T, 4,250655,3,6210000005,100,240705,36,10000005,Holder 10000005, , ,10000005", "F,4,240705,240705,370"}},
        {QDate(2024, 7, 20), {"H,508213,0,240720,240720", "F,0,240720,240720,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        p.box("CheckBox545")->setChecked(true);
        p.date("dt259")->setDate(c.day);
        p.RunRepClick();
        ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
        // The clock stands still, so both rounds write to this one name, and the second must
        // replace the longer file of the first.
        const QString bank = QDir(reportsDir->path()).filePath(QStringLiteral("debir_export-9-4-7.csv"));
        EXPECT_EQ(linesOf(bank), c.file);
        // The work file holds the same lines but the header.
        EXPECT_EQ(linesOf(QDir(reportsDir->path()).filePath(QStringLiteral("temp-debit.csv"))), c.file.mid(1));
        EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Policies : debit order export "));
        // The member without a premium is named, not exported (the 20th has no debit orders at all).
        EXPECT_EQ(p.lastRun().lines.join(QLatin1Char('\n')).contains(QStringLiteral("10000010 (no premium)")), c.day.day() == 5);
    }
}

// Covers who is exported, for how much and from which start date. A member is found by a note or
// by paying as a pensioner (betmet 10). The premium goes down to a whole ten: 75 is sent as 7000
// cents and 85 as 8000, while 95 becomes 90 and is over the limit. A start date that is missing or
// too old is moved to the first of the next month.
TEST_F(BankFilesTest, ThePensionerDeductionFile) {
    member("01000001", 3, 1, 75, {}, "5001015009087", QDate(2010, 3, 15));
    member("01000002", 3, 10, 80, {}, "4911205009", QDate(2006, 5, 1));      // short ID, start date before 2007
    member("01000003", 9, 1, 85, {}, "4911205009081", QDate(2012, 8, 9));
    member("01000004", 3, 1, 90, {}, "4911205009082", QDate(2012, 8, 9));    // over the limit
    member("01000005", 3, 1, 50, {}, "49112050090812", QDate(2012, 8, 9));   // ID of 14 characters
    member("01000006", 3, 1, -1, {}, "4911205009083", QDate(2012, 8, 9));    // no premium
    member("01000007", 4, 1, 50, {}, "4911205009084", QDate(2012, 8, 9));    // fully paid up
    member("06000001", 8, 10, 45, {}, "3001015009080", {});                  // no start date
    member("06000002", 3, 10, 60, {}, "3001015009081", QDate(2015, 1, 20));  // on both lists, two notes
    member("06000003", 3, 10, 50, {}, "3001015009082", QDate(2015, 1, 20));  // refused by the agency
    member("06000004", 3, 10, 95, {}, "3001015009083", QDate(2015, 1, 20));  // refused, and over the limit
    member("06000005", 6, 10, 50, {}, "3001015009084", QDate(2015, 1, 20));
    member("01000002", 3, 10, 80, {}, "4911205009", QDate(2006, 5, 1));      // a second policy row, not exported
    member("01000008", 3, 1, 40, {}, "4911205009085", QDate(2012, 8, 9));    // found by its notes, a failed note too: exported
    member("06000006", 3, 10, 50, {}, "3001015009085", QDate(2005, 2, 1));   // refused, an old start date: moved all the same
    member("06000007", 3, 10, 95, {}, "3001015009086", QDate(2005, 2, 1));   // over the limit, an old start date: moved all the same
    // Apart from 01000002, 01000008 and the 06 members, whose notes follow, these members have
    // betmet 1 and are found by this note alone.
    for (const char* n : {"01000001", "01000003", "01000004", "01000005", "01000006", "01000007"}) note(QString::fromLatin1(n), "Pensioner Deduction");
    note("01000002", "Authority signed");
    note("06000002", "Pensioner Deduction");
    note("06000002", "PENS again");
    note("06000003", "Failed Pensioner");
    note("06000004", "Failed Pensioner Deduction");
    note("01000008", "Pensioner Deduction");
    note("01000008", "Failed Pensioner");
    note("06000006", "Failed Pensioner");

    const bankfiles::PensionOutcome o = bankfiles::pensionerExport(db(), cfg, kBankDay);
    const QString blank20(20, QLatin1Char(' ')), blank6(6, QLatin1Char(' '));
    const QStringList out = linesOf(ex("Pens_Out.Txt"));
    // After the D come the member number, the ID filled with zeros to 13 characters, the cents in
    // seven digits and the first of the start month. The digits after HVX are the deduction month
    // and the member number again: 2407 and 01000001, not the date 240701. The T line holds the
    // sum, 37000 cents, and the count, 6. The last line repeats the sum beside the premiums before
    // rounding: 75 + 80 + 85 + 40 + 60 + 45 = 385.
    EXPECT_EQ(out, (QStringList{
                       "K2917305T620240612DORVALE LIFE           " + blank20,
                       "D010000015001015009087000700020100301HVX   240701000001" + blank6,
                       "D010000024911205009000000800020240701HVX   240701000002" + blank6,
                       "D010000034911205009081000800020120801HVX   240701000003" + blank6,
                       "D010000084911205009085000400020120801HVX   240701000008" + blank6,
                       // found by its notes first, then the members paying as pensioners
                       "D060000023001015009081000600020150101HVX   240706000002" + blank6,
                       "D060000013001015009080000400020240701HVX   240706000001" + blank6,
                       "T000000000037000" + QStringLiteral("0000000006") + QString(15, QLatin1Char('0')) + blank20,
                       "37000   385",
                   }));
    // The last line is left out because it alone has no fixed width; the others must be exactly 61
    // characters.
    for (const QString& l : out.mid(0, out.size() - 1)) EXPECT_EQ(l.size(), 61) << l.toStdString();
    // These are the members over the limit, with the amount already rounded: 90 and both 95s show
    // 0009000. The member 06000004 is listed though the agency had refused it as well.
    EXPECT_EQ(linesOf(ex("Pens_Failed.Txt")),
              (QStringList{"D0100000449112050090820009000201208010000", "D0600000430010150090830009000201501010000",
                           "D0600000730010150090860009000202407010000"}));
    // A moved start date is listed even if the member is not exported, as with 06000006 and
    // 06000007. The ID stands here as it is on file, without the added zeros.
    EXPECT_EQ(linesOf(ex("Pens_New.Txt")), (QStringList{"01000002 , 4911205009 , 20240701", "06000001 , 3001015009080 , 20240701",
                                                         "06000006 , 3001015009085 , 20240701", "06000007 , 3001015009086 , 20240701"}));
    // The lines ending in 10 name the members that both searches find, 01000002 and 06000002. They
    // are reported here and still exported once.
    EXPECT_EQ(linesOf(ex("pen_err.Txt")), (QStringList{"01000002 , 10", "01000005 , ID number longer than 13 characters: 49112050090812",
                                                        "01000006 , no premium", "06000002 , 10"}));
    // The two counts are independent: six D lines went out, while four start dates were moved, two
    // of them for members not exported.
    EXPECT_EQ(o.exported, 6);
    EXPECT_EQ(o.started, 4);
    // The date of 01000001 stays at 15 March 2010 on file; the 20100301 sent is worked out for the
    // line and not saved.
    for (const auto& [n, d] : {std::pair{"01000002", QDate(2024, 7, 1)}, std::pair{"06000001", QDate(2024, 7, 1)},
                               std::pair{"01000001", QDate(2010, 3, 15)}, std::pair{"06000006", QDate(2024, 7, 1)},
                               std::pair{"06000007", QDate(2024, 7, 1)}})
        EXPECT_EQ(db().query(QStringLiteral("select firstdate from lededata where lidno = ? order by tranid"), {QString::fromLatin1(n)}).first().date(u"firstdate"), d) << n;
    // The start date is set on the row exported, not on the member's other policy row.
    EXPECT_EQ(db().query(QStringLiteral("select firstdate from lededata where lidno = '01000002' order by tranid desc")).first().date(u"firstdate"),
              QDate(2006, 5, 1));

    // In December the start date and the deduction month roll into the next year.
    db().exec(QStringLiteral("update lededata set firstdate = '2005-01-01' where lidno = '01000001'"));
    bankfiles::pensionerExport(db(), cfg, QDate(2024, 12, 3));
    EXPECT_EQ(linesOf(ex("Pens_Out.Txt")).at(1), "D010000015001015009087000700020250101HVX   250101000001" + blank6);
}

// With nobody to export, the file is still written with its K and T lines and a total of zero.
TEST_F(BankFilesTest, NoPensionersGivesAnEmptyFile) {
    bankfiles::pensionerExport(db(), cfg, kBankDay);
    EXPECT_EQ(linesOf(ex("Pens_Out.Txt")), (QStringList{"K2917305T620240612DORVALE LIFE           " + QString(20, QLatin1Char(' ')),
                                                          "T" + QString(40, QLatin1Char('0')) + QString(20, QLatin1Char(' ')), "0   0"}));
    // linesOf expects the file to open, so these three must exist, and an empty list means no
    // content.
    for (const char* f : {"Pens_Failed.Txt", "Pens_New.Txt", "pen_err.Txt"}) EXPECT_EQ(linesOf(ex(f)), QStringList()) << f;
}

// A reason is posted as a receipt of amount 0 that carries the member's paid-to date and leaves
// that date on the policy alone. The second round finds it recorded today and adds none.
TEST_F(BankFilesTest, FailCpsRecordsEachReasonOnce) {
    member("06000001", 3, 10, 50, QDate(2024, 5, 31));
    // The first eight characters are taken as the member number, so a number one digit short takes
    // the comma with it, as the fault text "0600001," shows.
    input(exchange->path(), QStringLiteral("fail_imp.csv"),
          {"06000001,Deceased", "06000009,Unknown account", "0600001,short number", "06", "0600000X,Bad"});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const bankfiles::ToolOutcome o = bankfiles::failCps(db(), cfg, QStringLiteral("Paul Pension"), kBankDay);
        const QStringList log = linesOf(ex("fail_2.txt"));
        // Just the first line is compared, because the second round adds an already recorded line
        // to the log.
        EXPECT_EQ(log.mid(0, 1), QStringList{"06000001_Deceased"});
        EXPECT_EQ(log.contains(QStringLiteral("06000001 already recorded today: CPS : Deceased")), round == 2);
        EXPECT_EQ(o.faults.lines(), (QStringList{"fail_imp.csv line 3: the member number \"0600001,\" is not of eight digits", "fail_imp.csv line 4: too short (\"06\")",
                                         "fail_imp.csv line 5: the member number \"0600000X\" is not of eight digits",
                                         "fail_imp.csv line 2: member 06000009 is not on file"}));
        // The query has no condition, so a receipt posted twice, or one for a refused line, would
        // show in the row count.
        const db::Result r = db().query(QStringLiteral("select BEDRAG, BETMET, Bettot, DATUM, DESCR, KWITNO, Operator from lidkwit"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.first().str(u"BEDRAG"), QStringLiteral("0"));
        EXPECT_EQ(r.first().str(u"DESCR"), QStringLiteral("CPS : Deceased"));
        EXPECT_EQ(r.first().str(u"KWITNO"), QStringLiteral("000000"));
        EXPECT_EQ(r.first().date(u"Bettot"), QDate(2024, 5, 31));
        EXPECT_EQ(r.first().date(u"DATUM"), kBankDay);
        EXPECT_EQ(r.first().str(u"Operator"), QStringLiteral("Paul Pension"));
        EXPECT_EQ(db().query(QStringLiteral("select bettot from lededata")).first().date(u"bettot"), QDate(2024, 5, 31));
    }
}

// The agency's list is posted a run of a thousand lines at a time, each run in
// one save. A run stopped part way (the server refuses a line of the second
// thousand) keeps the first thousand; each run after it, and two runs at the
// same time, post only the lines not on file yet: every line stands once.
class FailCpsOnceTest : public BankFilesTest {
protected:
    // More than one run of a thousand lines, so that a stop in the second run leaves the first one
    // saved.
    static constexpr int kMembers = 1500;
    void SetUp() override {
        BankFilesTest::SetUp();
        // The values are added one after another, four to a row, in the order of the columns in
        // the insert below.
        db::Rows members(4);
        QStringList lines;
        for (int i = 1; i <= kMembers; ++i) {
            const QString lidno = QStringLiteral("0610%1").arg(i, 4, 10, QLatin1Char('0'));
            members << lidno << 3 << 10 << QStringLiteral("2024-05-31");
            lines << lidno + QStringLiteral(",Deceased");
            // True for members 2, 502 and 1002; the next condition is true for 3, 503 and 1003.
            // Both kinds therefore occur in the first thousand lines and in the rest.
            if (i % 500 == 2) lines << lidno + QStringLiteral(",Account closed");   // a second reason: a receipt of its own
            if (i % 500 == 3) lines << lidno + QStringLiteral(",Deceased");         // the same line again: none
        }
        db().execRows(QStringLiteral("insert into lededata (lidno, status, betmet, bettot) values (?, ?, ?, ?)"), members);
        input(exchange->path(), QStringLiteral("fail_imp.csv"), lines);
    }
    // Receipts on file, and the member-and-reason pairs on file more than once.
    std::pair<int, QStringList> posted() {
        QStringList twice;
        for (const db::Row& r : db().query(QStringLiteral("select LIDNO, DESCR from lidkwit group by LIDNO, DESCR having count(*) > 1")))
            twice << r.str(u"LIDNO") + QLatin1Char(' ') + r.str(u"DESCR");
        // The list of pairs must stay empty; the count alone would not tell a doubled receipt from
        // a missing one that evens it out.
        return {int(db().query(QStringLiteral("select count(*) n from lidkwit")).first().toInt(u"n")), twice};
    }
    // 1500 first reasons and three second ones make 1503 receipts. The three repeated lines count
    // as lines but not as receipts, hence 1506 lines.
    static constexpr int kReceipts = kMembers + 3;   // with the three second reasons
    static constexpr int kLines = kMembers + 6;
};

TEST_F(FailCpsOnceTest, AStoppedRunAndItsReRunsPostEachLineOnce) {
    db().exec(QStringLiteral("create trigger failcps_refuse before insert on lidkwit for each row if new.LIDNO = '06101200' then "
                             "signal sqlstate '45000' set message_text = 'refused here'; end if"));
    EXPECT_THROW(bankfiles::failCps(db(), cfg, QStringLiteral("Paul Pension"), kBankDay), db::Error);
    db().exec(QStringLiteral("drop trigger failcps_refuse"));
    // The first thousand lines' save stood: they hold two second reasons and two repeated lines.
    const int first = 998;
    // Members 1 to 996 with their two second reasons and two repeats fill the first thousand
    // lines. The repeats post nothing, which leaves 996 + 2 = 998 receipts.
    EXPECT_EQ(posted(), std::make_pair(first, QStringList()));
    // The first run after the stop posts the remaining 505, the second finds nothing left to do.
    for (const int done : {kReceipts - first, 0}) {
        const bankfiles::ToolOutcome o = bankfiles::failCps(db(), cfg, QStringLiteral("Paul Pension"), kBankDay);
        EXPECT_EQ(o.done, done);
        // In the first of these runs that is 1506 - 505 = 1001 lines: the thousand saved before
        // the stop, and the repeat for member 1003.
        EXPECT_EQ(o.lines, kLines);
        // Every line not posted is on file already, from this run or before.
        EXPECT_EQ(linesOf(ex("fail_2.txt")).filter(QStringLiteral("already recorded today")).size(), kLines - done);
        EXPECT_EQ(posted(), std::make_pair(kReceipts, QStringList()));
    }
}

TEST_F(FailCpsOnceTest, TwoRunsAtOnceFromTwoWorkstations) {
    auto ws = workstations(2);
    // Each thread writes its own element, so the counts need no lock.
    int done[2] = {0, 0};
    race(2, [&](int t) { done[t] = bankfiles::failCps(*ws[t], cfg, QStringLiteral("Paul Pension"), kBankDay).done; });
    // How the receipts are shared out between the two runs is left open; the sum shows that
    // neither counts a line the other posted.
    EXPECT_EQ(done[0] + done[1], kReceipts);
    EXPECT_EQ(posted(), std::make_pair(kReceipts, QStringList()));
}

// The agency's list is read a run of lines at a time; the refused lines
// beyond the first thousand are counted, and a list above MaxImportMB is
// refused before it is read.
TEST_F(BankFilesTest, FailCpsListsTheFirstThousandRefusedAndRefusesAFileAboveTheLimit) {
    member("06000001", 3, 10, 50, QDate(2024, 5, 31));
    QStringList lines;
    for (int i = 0; i < 2500; ++i) lines << (i == 1700 ? QStringLiteral("06000001,Deceased") : QStringLiteral("0600001,short number"));
    input(exchange->path(), QStringLiteral("fail_imp.csv"), lines);
    const bankfiles::ToolOutcome o = bankfiles::failCps(db(), cfg, QStringLiteral("Paul Pension"), kBankDay);
    EXPECT_EQ(o.lines, 2500);
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(o.faults.count(), 2499);
    const QStringList listed = o.faults.lines();
    // A thousand faults and a closing line that counts the rest: 2499 - 1000 = 1499.
    ASSERT_EQ(listed.size(), 1001);
    EXPECT_EQ(listed.first(), QStringLiteral("fail_imp.csv line 1: the member number \"0600001,\" is not of eight digits"));
    EXPECT_EQ(listed.last(), QStringLiteral("... and 1499 more faults, not listed."));
    EXPECT_EQ(linesOf(ex("fail_2.txt")), QStringList{"06000001_Deceased"});

    // The limit is lowered in a copy, which leaves the fixture's cfg as it is.
    Config small = cfg;
    small.set(QStringLiteral("MaxImportMB"), QStringLiteral("1"));
    files::saveWhole(ex("fail_imp.csv"), QByteArray(3 * 1024 * 1024 / 2, 'x'));
    // Written as try and catch, not EXPECT_THROW, because the message is compared too: it must
    // name the file, its size, the limit and the setting.
    try {
        bankfiles::failCps(db(), small, QStringLiteral("Paul Pension"), kBankDay);
        ADD_FAILURE() << "a list above the limit was read";
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.message, QStringLiteral("%1 is 1.5 MB: files read by the imports and tools are limited to 1 MB (MaxImportMB in hvx.conf). "
                                            "Nothing was read.")
                                 .arg(QDir::toNativeSeparators(ex("fail_imp.csv"))));
    }
    // The one receipt is that of the first list; the refused file added none.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from lidkwit")).first().toInt(u"n"), 1);
}

// A refused member with a deduction note has that note reworded, and it keeps its user Lerato. One
// without gets a new note under the user who ran the tool. The second round finds both marked and
// writes an empty file.
TEST_F(BankFilesTest, PensFailedMarksTheRefused) {
    note("06000001", "Pensioner Deduction");
    note("05000001", "Other");
    // The input numbers have nine digits, with a zero before the member number. The repeat of
    // 006000002 must give one note, and 005000003 gives neither a note nor a line.
    input(root->path(), QStringLiteral("fix_pens_now_fail.csv"), {"006000001", "006000002", "005000003", "006000002"});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        bankfiles::pensFailed(db(), cfg, QStringLiteral("Paul Pension"));
        EXPECT_EQ(linesOf(QDir(root->path()).filePath(QStringLiteral("read_pens_fail.csv"))),
                  (round == 1 ? QStringList{"Update : 06000001", "06000002"} : QStringList{}));
        const db::Result notes = db().query(QStringLiteral("select lidno, TranDescr, TranUserID from tblcomments order by lidno, tranid"));
        QStringList got;
        for (const db::Row& r : notes) got << r.str(u"lidno") + " " + r.str(u"TranDescr") + " " + r.str(u"TranUserID");
        EXPECT_EQ(got, (QStringList{"05000001 Other Lerato", "06000001 Failed Pensioner Deduction Lerato", "06000002 Failed Pensioner Paul Pension"}));
    }
}

// Runs four tools on one set of members, so each of them also meets rows that it has to leave
// alone.
TEST_F(BankFilesTest, TheSmallTools) {
    member("06000001", 3, 10, 50, {}, "3001015009080", QDate(2005, 3, 1));
    member("06000001", 3, 10, 50, {}, "3001015009080", QDate(2005, 3, 1));   // a second policy row, not listed
    member("06000002", 3, 10, 60, {}, "3001015009081", QDate(2006, 1, 1));
    member("06000003", 8, 10, 70, {}, "3001015009082", QDate(2015, 1, 1), "Borelo Pensioners");
    member("06000004", 9, 10, 70, {}, "3001015009083", QDate(2015, 1, 1), "Castry Pensioners");
    member("06000005", 3, 10, 70, {}, "3001015009084", QDate(2015, 1, 1), "Castry Pensioners");
    member("06000006", 6, 10, 70, {}, "3001015009085", QDate(2015, 1, 1), "Castry Pensioners");
    note("06000004", "Failed Pensioner");
    note("06000005", "auth signed");
    // The id 2 is the lidtipe that member() gives to each policy; this description is what the
    // tools print for it.
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, 2, 'Family Plan')"));
    // Two of the four are counted in gre_Out.Csv: the active one from 2020 and the one who
    // rejoined in March 2024. The third joins after kBankDay and the fourth is cancelled.
    struct Dep { const char* status; QDate joined; };
    for (const Dep& d : {Dep{"Active", QDate(2020, 1, 1)}, Dep{"re-joined", QDate(2024, 3, 1)}, Dep{"ACTIVE", QDate(2025, 1, 1)},
                         Dep{"CANCELLED", QDate(2020, 1, 1)}})
        db().exec(QStringLiteral("insert into afhank (lidno, status, joindate) values ('06000003', ?, ?)"), {QString::fromLatin1(d.status), d.joined});

    // UpLede: only a start date before 2006 is set, and the date set is logged.
    input(exchange->path(), QStringLiteral("pens.txt"), {"006000001", "006000002", "006000099"});
    bankfiles::upLede(db(), cfg, QStringLiteral("yyyy/MM/dd"), nullptr);
    // The member 06000002 starts on 1 January 2006 exactly, which is not before 2006, and
    // 006000099 is not on file, so neither gives a line.
    EXPECT_EQ(linesOf(ex("New.csv")), QStringList{"06000001 , 3001015009080 , 50 , 2001/02/03 , 2010/01/01 , 2"});
    EXPECT_EQ(db().query(QStringLiteral("select firstdate from lededata where lidno = '06000001' order by tranid")).first().date(u"firstdate"), QDate(2010, 1, 1));
    // The later row of the same member keeps its date; the one set is the row with the lowest
    // tranid.
    EXPECT_EQ(db().query(QStringLiteral("select firstdate from lededata where lidno = '06000001' order by tranid desc")).first().date(u"firstdate"), QDate(2005, 3, 1));
    EXPECT_EQ(db().query(QStringLiteral("select firstdate from lededata where lidno = '06000002'")).first().date(u"firstdate"), QDate(2006, 1, 1));

    input(exchange->path(), QStringLiteral("pol_tipe.csv"), {"006000003,00045", "006000099,00045", "006000001,4x"});
    const bankfiles::ToolOutcome t = bankfiles::getTipe(db(), cfg);
    // The amount is copied as the text it came in, with its zeros. The unknown member 06000099
    // gives no line and no fault, while an amount that is not a number is reported.
    EXPECT_EQ(linesOf(ex("sendme.csv")), QStringList{"06000003,3001015009082 , 00045,Family Plan"});
    EXPECT_EQ(t.faults.lines(), QStringList{"pol_tipe.csv line 3: the amount \"4x\" is not a number"});

    input(exchange->path(), QStringLiteral("greta.csv"), {"006000003,120"});
    bankfiles::sendGre(db(), cfg, QStringLiteral("yyyy/MM/dd"), kBankDay);
    // 120 is the payment from the input file, not the premium of 70 on the policy.
    EXPECT_EQ(linesOf(ex("gre_Out.Csv")), (QStringList{"Ini , Surname, IdNo , Memb No, Memb Type, No Depen, Payment Rec , StatusDate, Age",
                                                        "T , Mokoena , 3001015009082 , 06000003 , Family Plan , 2 , 120 , 2020/05/06 ,  74.44"}));

    bankfiles::noPensNote(db());
    // This list goes to the reports folder, not to the exchange folder. Of the members with a
    // pensioners' branch, 06000004 and 06000005 have a note and 06000006 has status 6, which
    // leaves 06000003.
    EXPECT_EQ(linesOf(QDir(reportsDir->path()).filePath(QStringLiteral("Pens_Check.csv"))),
              (QStringList{"Member No. , Branch , Surname , Initials, Status", "06000003 , Borelo Pensioners , Mokoena , T , 8"}));

    // A missing input file is a file fault, named.
    QFile::remove(ex("greta.csv"));
    EXPECT_THROW(bankfiles::sendGre(db(), cfg, QStringLiteral("yyyy/MM/dd"), kBankDay), files::FileError);
}

// The text is a blank and the years, cut off at six characters and not rounded: 16523 days are
// 45.2375 years and give 45.23, and 2740 days are 7.5017 years and give 7.501. A younger age
// therefore shows one more decimal.
TEST_F(BankFilesTest, AgeText) {
    struct Case { QDate born; const char* text; };
    for (const Case& c : {Case{kBankDay.addDays(-qint64(45.237 * 365.25) - 1), " 45.23"}, Case{kBankDay.addDays(-2740), " 7.501"}})
        EXPECT_EQ(bankfiles::ageText(c.born, kBankDay), QString::fromLatin1(c.text));
}

TEST_F(BankFilesTest, ThePensionersTabFromItsButtons) {
    for (QSize screen : checkedScreens()) {
        SCOPED_TRACE(screen.width());
        // The rounds share one database, so without this the second screen size would find two
        // policies and export a different result.
        clearTables();
        member("01000001", 3, 1, 75, {}, "5001015009087", QDate(2010, 3, 15));
        note("01000001", "Pensioner Deduction");
        // Makes sure that the Fail_Cps click below meets a missing file.
        QFile::remove(ex("fail_imp.csv"));
        sysinfo::setScreenSize(screen);
        auto w = openReports({9});
        ReportPanel& p = *w->get<ReportPanel>();
        p.PageControl1->setCurrentWidget(p.TabSheet6);
        p.TabSheet6->findChild<QPushButton*>(QStringLiteral("Button63"))->click();
        auto* result = p.TabSheet6->findChild<QPlainTextEdit*>(QStringLiteral("PensResult"));
        EXPECT_TRUE(result->toPlainText().startsWith(QStringLiteral("Export Pensioners: 1 exported (7000 cents)"))) << result->toPlainText().toStdString();
        // The K line, one member, the T line and the totals.
        EXPECT_EQ(linesOf(ex("Pens_Out.Txt")).size(), 4);
        // A missing input file is said, as a file's fault.
        p.TabSheet6->findChild<QPushButton*>(QStringLiteral("Fail_Cps"))->click();
        // The panel shows a short text while the fault itself goes to an error dialog, and that
        // dialog must name the file.
        EXPECT_EQ(result->toPlainText(), QStringLiteral("Fail_Cps did not finish: see the message."));
        ASSERT_FALSE(dialogs.errors.isEmpty());
        EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("fail_imp.csv"))) << dialogs.errors.last().toStdString();
        EXPECT_WHOLE(&p);
        screenshot(&p, QStringLiteral("pensioners-%1").arg(screen.width()));
    }
}

// Every button of the Pensioners tab asks at the click for a pensioner-file
// user not held to a branch: the agency's files are head office's.
TEST_F(BankFilesTest, EveryPensionersButtonAsksWhoMayAtTheClick) {
    // The data and input files give the tools something to work on, so that an unchanged state
    // comes from the refusal and not from a lack of work.
    member("06000001", 3, 10, 50, {}, "3001015009080", QDate(2005, 3, 1));
    note("06000001", "Pensioner Deduction");
    input(exchange->path(), QStringLiteral("fail_imp.csv"), {"06000001,Deceased"});
    input(exchange->path(), QStringLiteral("pens.txt"), {"006000001"});
    input(exchange->path(), QStringLiteral("pol_tipe.csv"), {"006000001,00045"});
    input(exchange->path(), QStringLiteral("greta.csv"), {"006000001,120"});
    input(root->path(), QStringLiteral("fix_pens_now_fail.csv"), {"006000001"});
    // A snapshot of the file names in the three folders, the numbers of notes and receipts, and
    // the start date. A button that did its work in spite of the refusal would add a file or
    // change one of these values.
    auto everything = [&] {
        QStringList out;
        for (const auto& dir : {exchange.get(), root.get(), reportsDir.get()})
            for (const QString& f : QDir(dir->path()).entryList(QDir::Files)) out << f;
        for (const char* sql : {"select count(*) from tblcomments", "select count(*) from lidkwit", "select firstdate from lededata"})
            out << db().query(QString::fromLatin1(sql)).first().str(0);
        return out;
    };
    const QStringList before = everything();
    struct Case { const char* what; bool listed; const char* lock; const char* reason; };
    const Case cases[] = {
        {"not a pensioner-file user", false, "", "only the pensioner-file users (PensionerFileUsers in hvx.conf) may use the Pensioners tab"},
        {"held to a branch", true, "Castry", "it is a head-office file and you are held to branch Castry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // openReports sets up the same operator in each round, so the user of the round before is
        // removed first.
        db().exec(QStringLiteral("delete from users where Code = 'PAUL01'"));
        auto w = openReports({9});
        // Both changes are made after the login and with the panel already open. A button that
        // relied on what was known at login would let the click through.
        if (!c.listed) w->session.config.set(QStringLiteral("PensionerFileUsers"), QStringLiteral("Somebody Else"));
        db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {QString::fromLatin1(c.lock), w->session.userId});
        ReportPanel& p = *w->get<ReportPanel>();
        p.PageControl1->setCurrentWidget(p.TabSheet6);
        auto* result = p.TabSheet6->findChild<QPlainTextEdit*>(QStringLiteral("PensResult"));
        // The result box is cleared before each click, so that the refusal read afterwards belongs
        // to this button and not to the one before.
        for (const char* b : {"Button63", "Button60", "Pens_Fail", "SendGre", "uplede", "GetTipe", "Fail_Cps", "Button137"}) {
            SCOPED_TRACE(b);
            result->clear();
            p.TabSheet6->findChild<QPushButton*>(QString::fromLatin1(b))->click();
            EXPECT_TRUE(result->toPlainText().startsWith(QStringLiteral("You may not "))) << result->toPlainText().toStdString();
            // The end of the text is compared as well, to show that the refusal came for the
            // reason of this case and not for another one.
            EXPECT_TRUE(result->toPlainText().endsWith(QString::fromLatin1(c.reason) + QLatin1Char('.'))) << result->toPlainText().toStdString();
            EXPECT_EQ(everything(), before);
        }
    }
}

}  // namespace

namespace {

// The start date of 2005 is one the export would move, so a date still unchanged after the failure
// shows that nothing was saved without its file.
TEST_F(BankFilesTest, AnUnwritableExchangeFolderChangesNoStartDate) {
    member("06000001", 3, 10, 50, {}, "3001015009080", QDate(2005, 3, 1));
    QFile blocker(QDir(root->path()).filePath(QStringLiteral("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder that cannot be made: a file holds its parent's name.
    cfg.set(QStringLiteral("ExchangeFolder"), QDir(blocker.fileName()).filePath(QStringLiteral("temp1")));
    EXPECT_THROW(bankfiles::pensionerExport(db(), cfg, kBankDay), files::FileError);
    // The date must be the old one even though the call got as far as throwing: the database may
    // not run ahead of the files.
    EXPECT_EQ(db().query(QStringLiteral("select firstdate from lededata")).first().date(u"firstdate"), QDate(2005, 3, 1));
}

}  // namespace
