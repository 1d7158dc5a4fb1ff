/*
 * Drives the funeral and other-payment reports against rows seeded by each test, checking the time
 * window, the branch filter, the exact text of the lines and the files left on disk. Two tests
 * call the line builder directly through keptLines; the other two open a window, log in, tick
 * boxes on the report panel and press its button. The fixture pins the clock and points
 * HVX_REPORTS at a temporary directory, so file names holding the time can be written out in full.
 * Rows and any branch lock have to be stored before the panel runs.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/BranchPayments.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace bp = reports::branchpay;

namespace {

// File names write this day as 4_9, month before day.
const QDate kBranchDay(2024, 4, 9);

QDateTime branchAt(const QDate& d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); }

class BranchPaymentsTest : public AppTest {
protected:
    // The pinned time 14:03:05 comes back without zero padding as 14_3_5 in the funeral file
    // names, so changing it means changing those names too.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(branchAt(kBranchDay, 14, 3, 5));
    }
    // Unsets the variable so that it does not outlive the test. The directory itself goes later,
    // when the fixture and its unique_ptr are destroyed.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Amount, user, comment and deceased are fixed, so tests tell rows apart by number, branch and
    // time only.
    void funrec(const char* nr, const char* branch, const QDateTime& at) {
        db().exec(QStringLiteral("insert into funrec (recnr, amount, `user`, comments, datemod, branch, deceased) values (?, '800', 'Thandi', 'fun', ?, ?, 'Zulu')"),
                  {QString::fromLatin1(nr), at, QString::fromLatin1(branch)});
    }
    void otherRec(const char* nr, const char* branch, const QDateTime& at) {
        db().exec(QStringLiteral("insert into otherkwit (RecNr, RecAmount, Comments, `User`, DateMod, Branch) values (?, '20', 'doc', 'Thandi', ?, ?)"),
                  {QString::fromLatin1(nr), at, QString::fromLatin1(branch)});
    }
    // Stores the operator, logs in and has the panel open its reports before handing the window
    // back. A non-empty lock is written to the user's row before the login, so it is already in
    // place when the session starts.
    std::unique_ptr<MainWindow> open(const QString& branch, const QString& lock = {}) {
        Operator o;
        o.code = QStringLiteral("THANDI1");
        o.name = QStringLiteral("Thandi Branch");
        o.rights = QString(141, QLatin1Char('1'));
        o.branch = branch;
        const int id = givenOperator(o);
        if (!lock.isEmpty()) db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {lock, id});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Returns the lines of a CRLF file. A file that can't be opened yields one marker line with
    // its name, so the comparison that fails shows which file was absent. The chop drops the final
    // CRLF and relies on the file ending in one; otherwise the last line would lose two
    // characters.
    QStringList branchFile(const QString& name) const {
        QFile f(QDir(reportsDir->path()).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(name)};
        QString text = QString::fromLatin1(f.readAll());
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// F1 at 0:30 on the first day is left out while F2 at 1:00 is kept; on the last day 23:59:00 is
// kept and 23:59:30 is not.
TEST_F(BranchPaymentsTest, FuneralPaymentsWindowAndBranch) {
    funrec("F1", "Borelo", branchAt(kBranchDay, 0, 30));
    funrec("F2", "Borelo", branchAt(kBranchDay, 1, 0));
    funrec("F3", "Castry", branchAt(kBranchDay.addDays(1), 23, 59, 0));
    funrec("F4", "Borelo", branchAt(kBranchDay.addDays(1), 23, 59, 30));
    funrec("F5", "HEAD OFFICE", branchAt(kBranchDay, 9, 0));
    funrec("F6", "Head Office", branchAt(kBranchDay, 9, 1));
    struct Case { const char* branch; bool all; QStringList nrs; };
    // With the all flag set the branch is ignored and rows come in time order, so F3 of the next
    // day is last. Without it the match is case-sensitive: HEAD OFFICE finds F5 but not F6.
    const Case cases[] = {{"Head Office", true, {"F2", "F5", "F6", "F3"}}, {"Borelo", false, {"F2"}}, {"HEAD OFFICE", false, {"F5"}}};
    for (const Case& c : cases) {
        const QStringList lines = reports::keptLines(bp::funeralPaymentLines, db(), QString::fromLatin1(c.branch), c.all, kBranchDay, kBranchDay.addDays(1));
        QStringList nrs;
        // Skips the header and keeps the text before the first " , ", which is the receipt number.
        for (const QString& l : lines.mid(1)) nrs << l.section(QStringLiteral(" , "), 0, 0);
        EXPECT_EQ(nrs, c.nrs) << c.branch;
    }
    // The folder lookup is case-sensitive as well: castry gets an empty name.
    EXPECT_EQ(bp::funeralPaymentFolder(QStringLiteral("Castry")), QStringLiteral("Castry"));
    EXPECT_EQ(bp::funeralPaymentFolder(QStringLiteral("castry")), QString());
}

// Fields are written unquoted, so the comma in "Zulu, J" stays bare and a reader can't split on
// commas alone. Nulls become empty fields with their separators kept, and the date is written
// without its time. The uneven spacing of the header is part of the expected text.
TEST_F(BranchPaymentsTest, FuneralPaymentLinesAsWritten) {
    db().exec(QStringLiteral("insert into funrec (recnr, amount, `user`, datemod, deceased, decid, payer, mortno, branch, payercont, stonenr, jobnr, "
                             "item, what) values ('F1', '800', 'Thandi', ?, 'Zulu, J', 'D1', 'Mary', 'BO1', 'Borelo', '0821', 'ST3', 'J9', 'Pine', 'Coffin'), "
                             "('F2', null, null, ?, null, null, null, null, 'Borelo', null, null, null, null, null)"),
              {branchAt(kBranchDay, 9, 0), branchAt(kBranchDay, 10, 0)});
    const QString day = ui::shortDate(kBranchDay);
    EXPECT_EQ(reports::keptLines(bp::funeralPaymentLines, db(), QStringLiteral("Borelo"), false, kBranchDay, kBranchDay),
              (QStringList{"Receipt , Amount , User , Date , Deceased, Deceased ID , Payer , BodyTag , branch, Contact, Stone Nr , Job Nr, Item , What",
                           "F1 , 800 , Thandi , " + day + " , Zulu, J , D1 , Mary , BO1 , Borelo , 0821 , ST3 , J9 , Pine , Coffin",
                           "F2 ,  ,  , " + day + " ,  ,  ,  ,  , Borelo ,  ,  ,  ,  , "}));
}

TEST_F(BranchPaymentsTest, ALockedOperatorGetsTheLockedBranch) {
    otherRec("O1", "Castry", branchAt(kBranchDay, 0, 0));
    otherRec("O2", "Borelo", branchAt(kBranchDay, 10, 0));
    otherRec("O3", "Castry", branchAt(kBranchDay.addDays(1), 0, 0));
    funrec("F1", "Borelo", branchAt(kBranchDay, 23, 59, 59));
    funrec("F2", "Gorvik", branchAt(kBranchDay, 16, 0));
    funrec("F3", "Castry", branchAt(kBranchDay, 12, 0));
    auto w = open(QStringLiteral("Castry"), QStringLiteral("Castry"));
    ReportPanel& p = *w->get<ReportPanel>();
    // Another branch is typed in on purpose; after the run the box must read Castry again, and
    // neither O2 nor F1 of Borelo may be listed.
    p.ComboBox24->setEditText(QStringLiteral("Borelo"));
    // All four dates are the same, giving a one-day window. For other payments it includes
    // midnight at its start, so O1 is listed, while O3 at the next midnight is not.
    for (const char* d : {"OthPay1", "OthPay2", "FunPayFrom", "FunPayTo"}) p.date(d)->setDate(kBranchDay);
    p.box("CheckBox35")->setChecked(true);
    p.box("CheckBox63")->setChecked(true);
    p.Button156Click();
    ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
    EXPECT_EQ(p.ComboBox24->currentText(), QStringLiteral("Castry"));
    const QString day = ui::shortDate(kBranchDay);
    // The funeral receipts too are Castry's only.
    EXPECT_EQ(branchFile(QStringLiteral("Other_Pay_4_9.csv")),
              (QStringList{" Receipt Nr , Amount , Operator , Comments , Date , Time ", "O1 , 20,Thandi , doc , " + day + " , " + ui::longTime(QTime(0, 0)),
                           "F3 , 800,Thandi , fun , " + day}));
    // The Castry operator's funeral payments stand in the Castry folder and list none of Gorvik's.
    const QStringList fune = branchFile(QStringLiteral("Castry/FunePay_Castry_4_9-14_3_5.csv"));
    // Stops the test before fune[1] is read if there is no second line, which also covers the
    // single marker line of a missing file.
    ASSERT_EQ(fune.size(), 2) << fune.join(u'\n').toStdString();
    EXPECT_TRUE(fune[1].startsWith(QStringLiteral("F3 , "))) << fune[1].toStdString();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Funeral payments."));
}

TEST_F(BranchPaymentsTest, ThePanelIsWholeAfterARunOnEveryScreen) {
    // Tables are cleared on each pass so that F1 is not stored again on top of the last one, and
    // the screen size is set before the window is built.
    for (QSize screen : checkedScreens()) {
        clearTables();
        funrec("F1", "Borelo", branchAt(kBranchDay, 9, 0));
        sysinfo::setScreenSize(screen);
        auto w = open(QStringLiteral("Head Office"));
        ReportPanel& p = *w->get<ReportPanel>();
        p.box("CheckBox35")->setChecked(true);
        p.box("CheckBox63")->setChecked(true);
        p.Button156Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_TRUE(QFile::exists(QDir(reportsDir->path()).filePath(QStringLiteral("FunePay_Head Office_4_9-14_3_5.csv"))));
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
