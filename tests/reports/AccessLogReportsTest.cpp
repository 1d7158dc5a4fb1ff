/*
 * Runs three reports from the reports panel and reads the files they leave: a member's access
 * history, the access log of a period, and the cancelled receipts of a day. Each test puts rows
 * straight into the tables, opens a logged-in window, enters a date or member number on the panel,
 * and compares the written lines with expected ones. The clock is fixed and the report folder is a
 * temporary one named in an environment variable. Both are set before any run, so file names taken
 * from the clock are known in advance.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/AccessLogReports.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

QDateTime accAt(int m, int d, int h, int mi, int s = 0) { return QDateTime(QDate(2024, m, d), QTime(h, mi, s)); }
// Time and member are joined by a bare comma, while the other separators have a blank on both
// sides. Date and time come from the ui helpers, so the expected text follows their format.
QString accLine(const char* user, const QDateTime& t, const char* member, const char* what) {
    return QString::fromLatin1(user) + QStringLiteral(" , ") + ui::shortDate(t.date()) + QStringLiteral(" , ") + ui::longTime(t.time()) +
           QLatin1Char(',') + QString::fromLatin1(member) + QStringLiteral(" , ") + QString::fromLatin1(what);
}

class AccessLogReportsTest : public AppTest {
protected:
    // The clock at 12 June gives the 6_12, month before day, in the access log's file names. Both
    // archive tables are emptied so that rows of another test cannot join a member's history.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(9, 4, 7)));
        for (const char* t : {"accesslogold", "accesslogold1"}) db().exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
    }
    // The variable belongs to the process, not to the fixture: left set, it would point later
    // tests at a folder that goes away with reportsDir.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // The rights are a string of 141 flags with those at indexes 0, 38 and 40 set. The caller must
    // keep the returned window alive for as long as it uses the panel it gets from it.
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("AUDREP1");
        o.name = QStringLiteral("Aud Reporter");
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = o.rights[38] = o.rights[40] = QLatin1Char('1');
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Boxes ticked by an earlier run in the same test are cleared first, otherwise their reports
    // would run again. A catalogue entry without a box on the panel is skipped, but a name passed
    // in boxes must exist, as it is used without a check.
    void runFin(ReportPanel& p, std::initializer_list<const char*> boxes) {
        for (const auto& b : reports::catalogue())
            if (p.box(b.name)) p.box(b.name)->setChecked(false);
        for (const char* b : boxes) p.box(b)->setChecked(true);
        p.Button138Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
    }
    void row(const char* table, const char* user, const QDateTime& when, const char* member, const char* what) {
        // The table name is put into the text because SQL takes no bound parameter there; the
        // values are bound.
        db().exec(QStringLiteral("insert into %1 (`user`, `date`, member, description, mac) values (?, ?, ?, ?, 'MAC')").arg(QString::fromLatin1(table)),
                  {QString::fromLatin1(user), when, QString::fromLatin1(member), QString::fromLatin1(what)});
    }
    QStringList file(const QString& rel) {
        QFile f(QDir(reportsDir->path()).filePath(rel));
        // A file that is not there comes back as one marker line, so a comparison fails with its
        // name in the message and a test can also expect its absence. The empty piece after the
        // last CR LF is dropped.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(rel)};
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

const QString kAccessHeader = QStringLiteral("Operator , Date , Time , Member , Description");

TEST_F(AccessLogReportsTest, AMembersHistoryReadsBothArchiveTiersThenTheLiveRows) {
    // Each tier in date order, whatever order the rows went in.
    row("accesslogold", "Ann", accAt(3, 2, 8, 0), "55010001", "old b");
    row("accesslogold", "Ann", accAt(3, 1, 8, 0), "55010001", "old a");
    // January comes after March in the expected list: the tiers follow one another and are not
    // merged by date.
    row("accesslogold1", "Ben", accAt(1, 5, 7, 6, 5), "55010001", "older");
    row("accesslogold1", "Ben", accAt(1, 5, 7, 6, 5), "55019999", "another member");
    row("accesslog", "Cara", accAt(6, 1, 12, 0), "55010001", "live");
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    struct Case { const char* member; QStringList lines; };
    const Case cases[] = {
        {"55010001", {kAccessHeader, accLine("Ann", accAt(3, 1, 8, 0), "55010001", "old a"), accLine("Ann", accAt(3, 2, 8, 0), "55010001", "old b"),
                      accLine("Ben", accAt(1, 5, 7, 6, 5), "55010001", "older"), accLine("Cara", accAt(6, 1, 12, 0), "55010001", "live")}},
        {"5501", {kAccessHeader}},
    };
    // Both rounds write the same file name, so the second also shows that the file is replaced.
    // 5501 is the start of a number on file and still finds nothing: the member number must match
    // whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        p.textEdit("Edit166")->setText(QString::fromLatin1(c.member));
        runFin(p, {"CheckBox31"});
        EXPECT_EQ(file(QStringLiteral("AccessLog_6_12.csv")), c.lines);
        EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Policies : Access log Member: ") + QString::fromLatin1(c.member));
        // The number stands in the audit row's description; its member column stays empty.
        EXPECT_EQ(lastAudit().member, QString());
    }
    // No member typed: nothing runs, no audit row.
    const auto before = audits().size();
    p.textEdit("Edit166")->clear();
    // The loop above left a file of this name, which would hide whether this run wrote one.
    QFile::remove(QDir(reportsDir->path()).filePath(QStringLiteral("AccessLog_6_12.csv")));
    runFin(p, {"CheckBox31"});
    EXPECT_EQ(audits().size(), before);
    EXPECT_EQ(file(QStringLiteral("AccessLog_6_12.csv")).value(0), QStringLiteral("<missing AccessLog_6_12.csv>"));
}

TEST_F(AccessLogReportsTest, ThePeriodTakesWholeDaysOfTheLiveTrail) {
    // One second either side of each limit: from 1 to 3 June, midnight of the 1st and 23:59:59 of
    // the 3rd are in, 23:59:59 of 31 May and midnight of the 4th are out.
    for (auto [when, what] : {std::pair{accAt(5, 31, 23, 59, 59), "before"}, {accAt(6, 1, 0, 0), "first"}, {accAt(6, 3, 23, 59, 59), "last"},
                              {accAt(6, 4, 0, 0), "after"}})
        row("accesslog", "Ann", when, "", what);
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    p.date("Log1")->setDate(QDate(2024, 6, 1));
    p.date("Log2")->setDate(QDate(2024, 6, 3));
    runFin(p, {"AccessLog"});
    const QStringList lines = file(QStringLiteral("AccessLog_6_12.csv"));
    // The run's own audit row is written before the selection, on the 12th.
    EXPECT_EQ(lines, (QStringList{kAccessHeader, accLine("Ann", accAt(6, 1, 0, 0), "", "first"), accLine("Ann", accAt(6, 3, 23, 59, 59), "", "last")}));
    EXPECT_EQ(audits().back().description, QStringLiteral("Report, Policies : Access log history."));

    // Both ticked: the member's file does not replace the period's; it is written under _2.
    p.textEdit("Edit166")->setText(QStringLiteral("X"));
    runFin(p, {"AccessLog", "CheckBox31"});
    // Still the header and the two rows of the period. Member X has no rows, so the second file
    // has its header alone.
    EXPECT_EQ(file(QStringLiteral("AccessLog_6_12.csv")).size(), 3);
    EXPECT_EQ(file(QStringLiteral("AccessLog_6_12_2.csv")), QStringList{kAccessHeader});
}

// The day chosen is that of the receipt, and the line written is that of its cancellation: A2,
// received on 9 March, appears with -110, Ben and 16 March.
TEST_F(AccessLogReportsTest, CancelledReceiptsOfADayWithTheirLaterCancellations) {
    struct K { const char* kwitno; const char* bedrag; const char* op; QDateTime when; };
    const K rows[] = {
        {"A1", "100", "Ann", accAt(3, 9, 0, 0)},           // at midnight: not after it
        {"A1", "-100", "Ben", accAt(3, 9, 10, 0)},          // a cancellation of the day: no line of its own
        {"A2", "110", "Ann", accAt(3, 9, 8, 0)},            // cancelled a week later
        {"A2", "-110", "Ben", accAt(3, 16, 9, 0)},
        {"A3", "120", "Ann", accAt(3, 8, 8, 0)},            // recorded the day before
        {"A3", "-120", "Ben", accAt(3, 9, 9, 0)},
        {"A4", "", "Cara", accAt(3, 9, 11, 0)},             // empty amount: a receipt
        {"A4", "-0", "Dan", accAt(3, 10, 11, 0)},
        {"A5", "130", "Cara", accAt(3, 9, 12, 0)},          // never cancelled
    };
    // DATUM and datemod get the same moment, and the member number is the receipt number with an M
    // before it, so A2 belongs to MA2.
    for (const K& k : rows)
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, Operator, datemod) values (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("M") + QString::fromLatin1(k.kwitno), k.kwitno, k.when, k.bedrag, k.op, k.when});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    p.date("candate")->setDate(QDate(2024, 3, 9));
    runFin(p, {"CheckBox32"});
    auto line = [&](int i) {
        const K& k = rows[i];
        return QStringList{QString::fromLatin1(k.kwitno), QStringLiteral("M") + QString::fromLatin1(k.kwitno),
                           ui::shortDate(k.when.date()) + QLatin1Char(' ') + ui::longTime(k.when.time()), QString::fromLatin1(k.bedrag),
                           QString::fromLatin1(k.op)}
            .join(QStringLiteral(" , "));
    };
    // This file has no header line, and its name holds the chosen day before the month, unlike the
    // access log's. Of the nine rows, indexes 3 and 7 remain, the cancellations of A2 and A4.
    EXPECT_EQ(file(QStringLiteral("CanrecDay9_3.csv")), (QStringList{line(3), line(7)}));
    // The Branch tab's cancelled receipts of the same day, in the same folder for
    // a head-office operator, keep their own file beside it.
    p.date("Candate2")->setDate(QDate(2024, 3, 9));
    p.date("CanDate3")->setDate(QDate(2024, 3, 9));
    p.box("CheckBox33")->setChecked(true);
    p.Button156->click();
    EXPECT_EQ(file(QStringLiteral("Canrec9_3.csv")).value(0), QStringLiteral("Receipt Nr , Member , Date , Amount , Operator , Rec Operator , Rec Date"));
    // Read again after the second report, to show that it left the first file as it was.
    EXPECT_EQ(file(QStringLiteral("CanrecDay9_3.csv")), (QStringList{line(3), line(7)}));
}

}  // namespace
