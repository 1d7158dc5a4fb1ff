/*
 * Runs the body reports through the report panel and checks the CSV files they write, down to
 * separators and empty fields, then checks that the panel stays whole after a run on each test
 * screen. The fixture sends the output to a temporary directory through HVX_REPORTS and pins the
 * clock, which makes the file names predictable. Each test inserts its rows, logs in through
 * open(), ticks report boxes and presses Button138. The result is read from lastRun() and from the
 * files.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>

#include "platform/sysinfo/SysInfo.h"
#include "reports/BodyReports.h"
#include "reports/ReportPanel.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Month, day, hour, minute and second are all single digits, so the file names show that nothing
// is zero-padded: 7 March, 08:04:09 becomes 3_7_8-4-9.
const QDateTime kBodyNow(QDate(2024, 3, 7), QTime(8, 4, 9));

class BodyReportsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(kBodyNow);
    }
    void TearDown() override {
        // The variable belongs to the whole process; left set, it would point later tests at a
        // directory that is deleted with this fixture.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // The fixed idno, branch and receipt number reappear in the expected lines. Scan3 to Scan6 are
    // never filled, so their columns stay empty.
    void body(const QString& tag, const QString& name, const QString& inmort, const QVariant& scan1 = {}, const QVariant& scan2 = {}) {
        db().exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, scan1, scan2, receiptnr) "
                                 "values (?, ?, '8001015009087', 'Borelo', ?, ?, ?, 'R7')"),
                  {tag, name, inmort, scan1, scan2});
    }
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("THEMBA1");
        o.name = QStringLiteral("Themba Body");
        // Positions count from 0, so index 38 is the 39th of the 141 characters.
        QString rights(141, QLatin1Char('0'));
        rights[0] = QLatin1Char('1');
        rights[38] = QLatin1Char('1');   // the Financial tab and its reports
        o.rights = rights;
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        // ASSERT_TRUE can't be used here, because it returns void and this function returns a
        // window.
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    QStringList bodyFile(const QString& name) const {
        QFile f(QDir(reportsDir->path()).filePath(name));
        // A missing file comes back as one marker line, so a comparison fails showing the file's
        // name.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(name)};
        const QByteArray raw = f.readAll();
        EXPECT_TRUE(raw.endsWith("\r\n")) << name.toStdString();
        QStringDecoder dec("windows-1252");
        QString text = dec(raw);
        // Without dropping the final line break, split would add an empty last entry: "a\r\nb\r\n"
        // must give two lines, not three.
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// One body for each inmort value: only Y belongs in the InMort file, while All_Body lists Y, O and
// N and shows the value in its last column.
TEST_F(BodyReportsTest, TheThreeListsFromOneRun) {
    const QDateTime in(QDate(2024, 3, 1), QTime(10, 15, 0)), out(QDate(2024, 3, 2), QTime(9, 0, 30));
    body(QStringLiteral("BO0000001"), QStringLiteral("Mokoena, Jabu"), QStringLiteral("Y"), in);
    body(QStringLiteral("BO0000002"), QStringLiteral("Dube"), QStringLiteral("O"), in, out);
    body(QStringLiteral("BO0000003"), QStringLiteral("Sithole"), QStringLiteral("N"), in, out);
    db().exec(QStringLiteral("insert into bodyinv (Branch, `User`, `Date`, Bod1, Bod2) values ('Borelo', 'Anna', '2024/03/01', 'BO0000001', 'BO0000002')"));

    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    for (const char* b : {"CheckBox15", "CheckBox16", "CheckBox17"}) p.box(b)->setChecked(true);
    p.Button138Click();
    ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();

    // Empty scans stay empty fields; a comma in a value splits its field as it stands.
    const QString scan1 = QStringLiteral("2024-03-01 10:15:00"), scan2 = QStringLiteral("2024-03-02 09:00:30");
    struct Case { const char* file; QStringList lines; };
    const Case cases[] = {
        {"InMort_3_7_8-4-9.csv",
         {"Name , Idno , Tag , Scan1 , Scan2 , Scan3 , Scan4 , Scan5 , Scan6 , Branch ,  Receipt Nr",
          "Mokoena, Jabu , 8001015009087 , BO0000001 , " + scan1 + " ,  ,  ,  ,  ,  , Borelo , R7"}},
        {"All_Body_3_7_8-4-9.csv",
         {"Name , Idno , Tag , Scan1 , Scan2 , Scan3 , Scan4 , Scan5 , Scan6 , Branch ,  Receipt Nr, In Mortuary",
          "Mokoena, Jabu , 8001015009087 , BO0000001 , " + scan1 + " ,  ,  ,  ,  ,  , Borelo , R7 , Y",
          "Dube , 8001015009087 , BO0000002 , " + scan1 + " , " + scan2 + " ,  ,  ,  ,  , Borelo , R7 , O",
          "Sithole , 8001015009087 , BO0000003 , " + scan1 + " , " + scan2 + " ,  ,  ,  ,  , Borelo , R7 , N"}},
        {"Body_Inv_3_7_8-4-9.csv",
         {"Branch , User , Date , Body1 , Body2 , Body3 , Body4 , Body5 , Body6 , Body7 , Body8",
          "Borelo , Anna , 2024/03/01 , BO0000001 , BO0000002 ,  ,  ,  ,  ,  , "}},
    };
    // List equality also checks row order and count, so an extra or swapped row fails.
    for (const Case& c : cases) EXPECT_EQ(bodyFile(QString::fromLatin1(c.file)), c.lines) << c.file;

    // Run again in the same second with no bodies in the mortuary: the file is replaced, header only.
    db().exec(QStringLiteral("update body set inmort = 'N'"));
    p.Button138Click();
    ASSERT_FALSE(p.lastRun().failed);
    EXPECT_EQ(bodyFile(QStringLiteral("InMort_3_7_8-4-9.csv")).size(), 1);
    // Still three files: the pinned clock gives the second run the same names, so it overwrites
    // instead of adding.
    EXPECT_EQ(QDir(reportsDir->path()).entryList({QStringLiteral("*.csv")}, QDir::Files).size(), 3);
}

TEST_F(BodyReportsTest, ThePanelIsWholeAfterARunOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // Each round inserts the same body tag and operator code again, so the previous round's
        // rows must go first.
        clearTables();
        body(QStringLiteral("BO0000001"), QStringLiteral("Mokoena"), QStringLiteral("Y"));
        // Set before open(), so that the window is built for this screen size.
        sysinfo::setScreenSize(screen);
        auto w = open();
        ReportPanel& p = *w->get<ReportPanel>();
        p.box("CheckBox15")->setChecked(true);
        p.box("CheckBox17")->setChecked(true);
        p.Button138Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
