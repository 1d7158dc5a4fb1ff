/*
 * Exercises the receipt check: for each body that arrived in a recent window it must give one line
 * saying which receipt was found or why none was, and a further line where bodies share a receipt
 * number. The fixture fixes the clock at 1 October 2024 and sends reports to a temporary folder;
 * body() and receipt() place rows by their age in days from that date. Two tests call checkLines
 * directly and compare its lines, the last presses the button on the panel and reads back the
 * bytes of the file.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/ReceiptCheck.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

const QDate kCheckDay(2024, 10, 1);

class ReceiptCheckTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(kCheckDay, QTime(10, 0)));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a later test would otherwise inherit
        // the path of a folder that is gone.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // A body that arrived `ago` days before the check day at 08:00.
    void body(const char* tag, int ago, const char* receipt, const char* member = "") {
        // The identity number, name and branch are the same in every row, so bodies differ by tag,
        // arrival, receipt and member alone.
        db().exec(QStringLiteral("insert into body (bodytag, idno, name, branch, inmort, scan1, ismember, receiptnr) "
                                 "values (?, '7001015009081', 'Khumalo', 'Borelo', 'Y', ?, ?, ?)"),
                  {QString::fromLatin1(tag), QDateTime(kCheckDay.addDays(-ago), QTime(8, 0)), QString::fromLatin1(member),
                   QString::fromLatin1(receipt)});
    }
    void receipt(const char* tag, const char* nr, int ago) {
        db().exec(QStringLiteral("insert into funrec (mortno, recnr, amount, recdate) values (?, ?, '2500', ?)"),
                  {QString::fromLatin1(tag), QString::fromLatin1(nr), kCheckDay.addDays(-ago)});
    }
    QString arrived(int ago) const { return ui::shortDate(kCheckDay.addDays(-ago)) + QLatin1Char(' ') + ui::longTime(QTime(8, 0)); }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(ReceiptCheckTest, EachBodyWithItsReceiptOrWhyNot) {
    // With the windows used below, arrivals count from 10 September and receipts from 24 April.
    // F100 is dated 23 June and is found; F170 is dated 14 April, too old, so BO2 reads No
    // Receipt.
    body("BO1", 20, "R1");
    receipt("BO1", "F100", 100);
    body("BO2", 20, "None");
    receipt("BO2", "F170", 170);
    body("BO3", 5, "None", "M123456");
    body("BO4", 5, "99999");
    body("BO5", 5, "R9");
    body("BO6", 30, "None");   // arrived before the three weeks
    const QString head = QStringLiteral(",7001015009081,Khumalo,Borelo,");
    // recdate is given as a date with no time, so the line shows it at midnight.
    const QString at100 = ui::shortDate(kCheckDay.addDays(-100)) + QLatin1Char(' ') + ui::longTime(QTime(0, 0));
    EXPECT_EQ(reports::keptLines(reports::reccheck::checkLines, db(), kCheckDay.addDays(-21), kCheckDay.addDays(-160)),
              (QStringList{"BO1" + head + arrived(20) + ",F100,2500," + at100, "BO2" + head + arrived(20) + ", No Receipt",
                           "BO3" + head + arrived(5) + ",Member : M123456,None", "BO4" + head + arrived(5) + ",Transfer",
                           "BO5" + head + arrived(5) + ", Wrong Receipt : R9"}));
}

TEST_F(ReceiptCheckTest, SharedReceiptNumbers) {
    struct Case { const char* name; std::vector<std::pair<const char*, int>> others; const char* nr; QString problem; };
    // The other body must lie within the 160 days to count: 120 days back is inside and gives a
    // line, 180 is outside and gives none. 99999 is the number of a transfer, which bodies may
    // share without a line.
    const Case cases[] = {
        {"two recent bodies", {{"BO2", 3}}, "R5", "Receipt Problem : R5,BO1,BO2"},
        {"one four months ago", {{"BO2", 120}}, "R5", "Receipt Problem : R5,BO1,BO2"},
        {"one six months ago", {{"BO2", 180}}, "R5", ""},
        {"transfers", {{"BO2", 3}}, "99999", ""},
    };
    for (const Case& c : cases) {
        clearTables();
        body("BO1", 10, c.nr);
        for (const auto& [tag, ago] : c.others) body(tag, ago, c.nr);
        QStringList problems;
        for (const QString& l : reports::keptLines(reports::reccheck::checkLines, db(), kCheckDay.addDays(-21), kCheckDay.addDays(-160)))
            if (l.startsWith(QStringLiteral("Receipt Problem"))) problems << l;
        QStringList want;
        if (!c.problem.isEmpty()) want << c.problem;
        // Two recent bodies each name the shared number.
        if (std::string(c.name) == "two recent bodies") want << c.problem;
        EXPECT_EQ(problems, want) << c.name;
    }
}

TEST_F(ReceiptCheckTest, TheButtonWritesTheFileAndPassesEveryScreen) {
    body("BO1", 2, "None");
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        Operator o;
        o.code = QStringLiteral("LINDA1");
        o.name = QStringLiteral("Linda Check");
        o.rights = QString(141, QLatin1Char('1'));
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        // The Pensioners tab opens to its named users only.
        Config::write(folder(), {{QStringLiteral("PensionerFileUsers"), o.name}});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        ReportPanel& p = *w->get<ReportPanel>();
        p.Reports1Click();
        p.PageControl1->setCurrentWidget(p.TabSheet6);
        p.TabSheet6->findChild<QPushButton*>(QStringLiteral("Button137"))->click();
        // Against the set clock the page must show 10 September 2024 and 24 April 2024, the same
        // two windows the tests above pass by hand.
        EXPECT_EQ(p.TabSheet6->findChild<QDateEdit*>(QStringLiteral("rdt1"))->date(), kCheckDay.addDays(-21));
        EXPECT_EQ(p.TabSheet6->findChild<QDateEdit*>(QStringLiteral("rdt2"))->date(), kCheckDay.addDays(-160));
        QFile f(QDir(reportsDir->path()).filePath(QStringLiteral("Ch_Rec.csv")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), ("BO1,7001015009081,Khumalo,Borelo," + arrived(2) + ", No Receipt\r\n").toLatin1());
        EXPECT_WHOLE(&p);
        // The next screen stores its operator and logs in afresh, so the tables are emptied and
        // the one body put back before the loop comes round.
        clearTables();
        body("BO1", 2, "None");
    }
}

}  // namespace
