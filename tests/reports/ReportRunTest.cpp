#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

const QDate kRunDay(2024, 6, 12);

// Builds a rights string of 141 flags. Positions count from 1, so position 9 sets index 8, and
// they must lie within 1 to 141. An empty list leaves the login right alone.
QString rights(std::initializer_list<int> positions) {
    QString r(141, QLatin1Char('0'));
    r[0] = QLatin1Char('1');   // the login right
    for (int p : positions) r[p - 1] = QLatin1Char('1');
    return r;
}

class ReportRunTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(kRunDay, QTime(9, 4, 7)));
        // Two of the three branches carry funbr 'Y'. Lists that show only those can thus be told
        // from ComboBox24, which shows all three.
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Davelo")});
        db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname in ('Borelo', 'Castry')"));
    }
    void TearDown() override {
        reports::registerReports({{"NewMem", {}}, {"PolChange", {}}, {"StatChange", {}}, {"CheckBox31", {}}, {"TombPay", {}},
                                  {"OtherPaym", {}}, {"Button83", {}}});
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Logs an operator in and opens the report panel. The user row is deleted and written anew, so
    // one test can call this several times with other rights. The branch lock goes into the row
    // before the login. The caller owns the window and must keep it alive while using the panel.
    std::unique_ptr<MainWindow> open(const QString& rightsString, const QString& branch, const QString& name = QStringLiteral("Rita Report"),
                                     const QString& folder = {}, const QString& userLock = {}) {
        Operator o;
        o.code = QStringLiteral("RITA01");
        o.name = name;
        o.rights = rightsString;
        o.branch = branch;
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        const int id = givenOperator(o);
        if (!userLock.isEmpty()) db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {userLock, id});
        auto w = makeWindow(folder);
        login(*w, o.code, o.password);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns one.
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    QStringList reportFiles() const { return QDir(reportsDir->path()).entryList(QDir::Files, QDir::Name); }
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// A report that writes its audit row first, then one file of its rows.
reports::ReportFn lines(const char* prefix, QStringList rows, const char* description) {
    // The rows are copied into the function, but prefix and description are kept as bare pointers:
    // pass string literals, or text that outlives the registration.
    return [prefix, rows, description](reports::Context& c) {
        c.audit(QString::fromLatin1(description));
        // The numbers 4 and 7 are fixed here and equal the minute and second of the fixture's
        // clock, so the prefix NewMem_ gives NewMem_4_7.csv.
        reports::ReportFile f(reports::fileName(QString::fromLatin1(prefix), {4, 7}, QStringLiteral("_"), QStringLiteral(".csv")));
        for (const QString& r : rows) {
            // Throws once the run is cancelled; asked before each row so that Cancel does not wait
            // for the whole report.
            c.check();
            f.line(r);
        }
        // The commit goes through the context, and the run's summary line then names the path. A
        // report that commits nothing is summed up as "done, no file."
        c.commit(f);
    };
}

TEST_F(ReportRunTest, OpeningForRightsAndBranches) {
    struct Case {
        const char* what;
        std::vector<int> positions;
        const char* branch;
        bool shown;
        std::vector<bool> enabled;   // Policies, Financial, Other, Branch
        const char* active;
        bool branchComboEnabled;
        const char* branchCombo;
    };
    // Position 9 opens Policies, 39 Financial, 40 Other and 41 Branch. The tab in front is decided
    // apart from these: with 39 alone at Finance the Branch tab comes to the front though it is
    // disabled. In the Castry case the branch combo is fixed to the operator's own branch.
    const Case cases[] = {
        {"every right at head office", {9, 39, 40, 41}, "Head Office", true, {true, true, true, true}, "TabPol", true, "Borelo"},
        {"policies only at a branch", {9}, "Castry", true, {true, false, false, false}, "TabBranch", false, "Castry"},
        {"finance sees branches, opens on Branch", {39}, "Finance", true, {false, true, false, false}, "TabBranch", true, "Borelo"},
        {"workshop", {40, 41}, "Workshop", true, {false, false, true, true}, "TabBranch", true, "Borelo"},
        {"no report right", {}, "Borelo", false, {}, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearTables();
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        db().exec(QStringLiteral("update branch set funbr = 'Y'"));
        QString r = rights({});
        for (int p : c.positions) r[p - 1] = QLatin1Char('1');
        auto w = open(r, QString::fromLatin1(c.branch));
        ReportPanel& p = *w->get<ReportPanel>();
        EXPECT_EQ(w->frontPanel() == &p, c.shown);
        // The branch lists fill once per program run, with or without a right.
        EXPECT_EQ(items(p.combobox78), (QStringList{"Borelo", "Castry"}));
        EXPECT_EQ(items(p.ComboBox190), (QStringList{"Borelo", "Castry"}));
        EXPECT_EQ(p.ComboBox190->currentText(), QString());
        // The panel has not come to the front here, and the case has no enabled entries, so the
        // indexing below would run past an empty vector.
        if (!c.shown) continue;
        QWidget* tabs[] = {p.TabPol, p.TabFin, p.TabOther, p.TabBranch};
        for (int t = 0; t < 4; ++t) EXPECT_EQ(p.PageControl1->isTabEnabled(p.PageControl1->indexOf(tabs[t])), c.enabled[size_t(t)]) << t;
        EXPECT_EQ(p.PageControl1->currentWidget()->objectName(), QString::fromLatin1(c.active));
        // Asked relative to TabBranch, so the combo's own state is seen even where the tab around
        // it is disabled, as in the Finance case.
        EXPECT_EQ(p.ComboBox158->isEnabledTo(p.TabBranch), c.branchComboEnabled);
        EXPECT_EQ(p.ComboBox158->currentText(), QString::fromLatin1(c.branchCombo));
        EXPECT_EQ(p.date("NewMemFrom")->date(), kRunDay);
        EXPECT_EQ(p.date("candate")->date(), kRunDay);
        EXPECT_EQ(p.Label364->text(), QStringLiteral("Select reports, then hit run to start"));
    }
}

TEST_F(ReportRunTest, ListsOnceAndThePensionersTab) {
    Config::write(folder(), {{QStringLiteral("PensionerFileUsers"), QStringLiteral("Rita Report,Paul Pension")}});
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    EXPECT_TRUE(p.PageControl1->isTabVisible(p.PageControl1->indexOf(p.TabSheet6)));
    // Closing and opening again must not fill the lists a second time; a repeat would show each
    // branch twice below.
    p.CloseRepClick();
    EXPECT_TRUE(p.isHidden());
    p.Reports1Click();
    EXPECT_EQ(items(p.combobox78), (QStringList{"Borelo", "Castry"}));
    EXPECT_EQ(items(p.CashierName), (QStringList{"All", "Rita Report"}));
    EXPECT_EQ(items(p.combobox17), (QStringList{"Rita Report"}));
    // The login fills the Branch tab's other-payments list with every branch, its text empty.
    EXPECT_EQ(items(p.ComboBox24), (QStringList{"Borelo", "Castry", "Davelo"}));
    EXPECT_EQ(p.ComboBox24->currentText(), QString());

    // The name must match exactly; the QRT tenant hides the tab for everybody.
    struct Case { const char* name; const char* folder; bool visible; };
    for (const Case& c : {Case{"rita report", "KORVEL6", false}, Case{"Rita Report", "QRT", false}}) {
        SCOPED_TRACE(c.folder);
        clearTables();
        givenBranches({QStringLiteral("Borelo")});
        const QString f = QString::fromLatin1(c.folder) == QLatin1String("KORVEL6") ? folder() : makeFolder(QString::fromLatin1(c.folder));
        Config::write(f, {{QStringLiteral("PensionerFileUsers"), QStringLiteral("Rita Report")}});
        auto w2 = open(rights({9}), QStringLiteral("Head Office"), QString::fromLatin1(c.name), f);
        ReportPanel& p2 = *w2->get<ReportPanel>();
        EXPECT_EQ(p2.PageControl1->isTabVisible(p2.PageControl1->indexOf(p2.TabSheet6)), c.visible);
    }
}

TEST_F(ReportRunTest, RunWithNothingTickedWritesNothing) {
    auto w = open(rights({9, 39, 40, 41}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    const size_t before = audits().size();
    struct Case { QPushButton* run; const char* finished; };
    for (const Case& c : {Case{p.RunRep, "Finished reports, select another report to run ?"}, Case{p.Button138, "Done ..."},
                          Case{p.Button197, "Done ..."}, Case{p.Button156, "Done ..."}}) {
        c.run->click();
        EXPECT_EQ(p.Label364->text(), QString::fromLatin1(c.finished));
        QLabel green;
        // A throwaway label is coloured by the same helper, so the test compares with whatever
        // green the program uses and holds no colour value itself.
        ui::setGreen(&green);
        EXPECT_EQ(p.Label364->palette().color(QPalette::WindowText), green.palette().color(QPalette::WindowText));
    }
    EXPECT_EQ(reportFiles(), QStringList());
    EXPECT_EQ(audits().size(), before);
}

TEST_F(ReportRunTest, EveryBoxAndButtonHasItsReport) {
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    // The window comes first because making it registers the real reports; every catalogue box and
    // single button must then find a function, or pressing it would have nothing to run.
    for (const reports::Box& b : reports::catalogue()) EXPECT_TRUE(reports::reportFor(QString::fromLatin1(b.name))) << b.name;
    for (const reports::Single& one : reports::singles()) EXPECT_TRUE(reports::reportFor(QString::fromLatin1(one.name))) << one.name;
}

TEST_F(ReportRunTest, TheRunFrameInCatalogueOrder) {
    // Position 40 missing: TombPay needs it. CheckBox31 runs only with a member.
    auto w = open(rights({9, 39, 41}), QStringLiteral("Head Office"));
    // The stand-ins replace what the window registered.
    reports::registerReports({
        {"NewMem", lines("NewMem_", {"Member,Name", "1001,Sipho"}, "Report, Policies : New members.")},
        {"StatChange", lines("StatChange_", {"Member,Status", "1001,CANCELLED"}, "Report, Policies : Status changes.")},
        {"TombPay", lines("Tomb_", {"x"}, "Report, Financial : Tombstone payments.")},
        {"OtherPaym", [](reports::Context& c) { throw reports::Skip(QStringLiteral("no payments file for ") + c.in.date("OtherPay1").toString(Qt::ISODate)); }},
    });
    ReportPanel& p = *w->get<ReportPanel>();
    // Ticked in reverse: the summary below must still list New Members first, since the run
    // follows the catalogue and not the order of ticking.
    for (const char* b : {"StatChange", "NewMem"}) p.box(b)->setChecked(true);
    p.RunRep->click();
    EXPECT_EQ(p.Label364->text(), QStringLiteral("Finished reports, select another report to run ?"));
    EXPECT_EQ(p.lastRun().lines, (QStringList{
        QStringLiteral("New Members     From: ") + QDir(reportsDir->path()).filePath("NewMem_4_7.csv"),
        QStringLiteral("Status Changes   From: ") + QDir(reportsDir->path()).filePath("StatChange_4_7.csv"),
    }));
    EXPECT_EQ(p.RunSummary->toPlainText(), p.lastRun().lines.join(QLatin1Char('\n')));
    auto a = audits();
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[a.size() - 2].description, QStringLiteral("Report, Policies : New members."));
    EXPECT_EQ(a.back().description, QStringLiteral("Report, Policies : Status changes."));
    EXPECT_EQ(a.back().user, QStringLiteral("Rita Report"));
    // Boxes stay ticked; the Branch run does not read "include member branch".
    EXPECT_TRUE(p.box("NewMem")->isChecked());

    // NewMem and StatChange are still ticked, yet this button must run its own tab's boxes alone.
    // Each of the three ends in a different way without a file: a missing right, a missing member,
    // and a Skip thrown by the report, whose text follows "not run,".
    for (const char* b : {"TombPay", "OtherPaym", "CheckBox31"}) p.box(b)->setChecked(true);
    p.Button138Click();
    EXPECT_EQ(p.Label364->text(), QStringLiteral("Done ..."));
    EXPECT_EQ(p.lastRun().lines, (QStringList{
        "TombStone Payments: not run, the right \"Print Reports Other\" is not granted.",
        "Member Access for member :: not run, Edit166 is empty.",
        "Other Payments        From: not run, no payments file for 2024-06-12",
    }));
    EXPECT_EQ(reportFiles(), (QStringList{"NewMem_4_7.csv", "StatChange_4_7.csv"}));

    // The Branch run leaves "include member branch" to the Policies run; a
    // report changes a control on the window's thread.
    bool onWindowThread = false;
    reports::registerReports({{"CheckBox63", [&](reports::Context& c) {
                                   // The change is handed to the thread that owns the widget,
                                   // since Qt widgets may be touched from there alone, while the
                                   // report itself runs on the worker.
                                   c.onControl<QLineEdit>("Edit166", [&](QLineEdit* e) {
                                       onWindowThread = QThread::currentThread() == p.thread();
                                       e->setText(QStringLiteral("00100001"));
                                   });
                               }}});
    p.box("CheckBox63")->setChecked(true);
    p.Button156Click();
    reports::registerReports({{"CheckBox63", {}}});
    EXPECT_EQ(p.lastRun().lines, QStringList{"Funeral Payments: done, no file."});
    EXPECT_TRUE(onWindowThread);
    EXPECT_EQ(p.textEdit("Edit166")->text(), QStringLiteral("00100001"));
}

// The later of two reports of one run that want one name takes name_2 from
// its start: each summary line names the file that holds its own report.
TEST_F(ReportRunTest, ARepeatedNameInOneRunKeepsBoth) {
    reports::registerReports({{"NewMem", lines("Same_", {"first"}, "one")}, {"StatChange", lines("Same_", {"second"}, "two")}});
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    for (const char* b : {"NewMem", "StatChange"}) p.box(b)->setChecked(true);
    p.RunRepClick();
    EXPECT_EQ(reportFiles(), (QStringList{"Same_4_7.csv", "Same_4_7_2.csv"}));
    const QString firstPath = QDir(reportsDir->path()).filePath("Same_4_7.csv"), secondPath = QDir(reportsDir->path()).filePath("Same_4_7_2.csv");
    EXPECT_EQ(p.lastRun().lines, (QStringList{QStringLiteral("New Members     From: ") + firstPath, QStringLiteral("Status Changes   From: ") + secondPath}));
    QFile first(firstPath), second(secondPath);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("first\r\n"));
    EXPECT_EQ(second.readAll(), QByteArray("second\r\n"));
    // A later run replaces the file of an earlier one, as the name says.
    p.RunRepClick();
    // Names are taken afresh in each run, so there is no Same_4_7_3.csv.
    EXPECT_EQ(reportFiles(), (QStringList{"Same_4_7.csv", "Same_4_7_2.csv"}));
}

// Each Run button and the single-report buttons ask their tab's right when
// pressed, whatever the tab shows; a head-office file is not for an operator
// held to a branch.
TEST_F(ReportRunTest, TheRunButtonsAskTheirRightAtTheClick) {
    struct Case {
        const char* what;
        int right;          // the position taken away after opening (0: none)
        const char* lock;
        const char* button;
        const char* box;    // ticked; its stand-in writes Box_4_7.csv
        const char* refusal;   // Label364 or the summary; none: written
    };
    // The first five take a right away after the panel is open. The next two show what a branch
    // lock stops, and "Financial with its right" shows that it does not stop every report: it
    // carries the same lock and still writes.
    const Case cases[] = {
        {"Policies without its right", 9, "", "RunRep", "CheckBox543",
         "You may not run the Policies reports: the right \"Print Reports Policies\" is not granted."},
        {"Financial without its right", 39, "", "Button138", "CheckBox540",
         "You may not run the Financial reports: the right \"Print Reports Financial\" is not granted."},
        {"Other without its right", 40, "", "Button197", "CheckBox550",
         "You may not run the Other reports: the right \"Print Reports Other\" is not granted."},
        {"Branch without its right", 41, "", "Button156", "CheckBox33",
         "You may not run the Branch reports: the right \"Print Reports Branch\" is not granted."},
        {"a single report without the Policies right", 9, "", "Button84", nullptr,
         "You may not run \"Child Almost 21\": the right \"Print Reports Policies\" is not granted."},
        {"the bank's file, held to a branch", 0, "Castry", "RunRep", "CheckBox545",
         "Debit Order Export for day :: not run, it is a head-office file and you are held to branch Castry."},
        {"the in-force list, held to a branch", 0, "Castry", "RunRep", "ActivePol",
         "All active policies    from: not run, it is a head-office file and you are held to branch Castry."},
        {"Policies with its right", 0, "", "RunRep", "CheckBox543", nullptr},
        {"Financial with its right", 0, "Castry", "Button138", "CheckBox540", nullptr},
        {"Other with its right", 0, "", "Button197", "CheckBox550", nullptr},
        {"Branch with its right", 0, "", "Button156", "CheckBox33", nullptr},
        {"a single report with its right", 0, "", "Button84", nullptr, nullptr},
    };
    const char* const stood[] = {"CheckBox543", "CheckBox540", "CheckBox550", "CheckBox33", "CheckBox545", "ActivePol", "Button84"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : reportFiles()) QFile::remove(QDir(reportsDir->path()).filePath(f));
        auto w = open(rights({9, 39, 40, 41}), QStringLiteral("Head Office"), QStringLiteral("Rita Report"), {}, QString::fromLatin1(c.lock));
        for (const char* b : stood) reports::registerReports({{b, lines("Box_", {"a row"}, "Report : stand-in")}});
        // Withdrawn in the users row while the operator stays logged in.
        if (c.right) storeRights(w->session.userId, {c.right - 1}, false);
        ReportPanel& p = *w->get<ReportPanel>();
        for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
        if (c.box) p.box(c.box)->setChecked(true);
        // Counted just before the press, after the window has opened and the right has been
        // withdrawn, so the difference is what the press wrote.
        const size_t before = audits().size();
        p.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        if (c.refusal) {
            // The sentence may stand in either place: on the label, or as a line of the summary.
            EXPECT_TRUE(p.Label364->text() == QString::fromLatin1(c.refusal) || p.lastRun().lines.contains(QString::fromLatin1(c.refusal)))
                << p.Label364->text().toStdString() << " / " << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(reportFiles(), QStringList());
            EXPECT_EQ(audits().size(), before);
        } else {
            EXPECT_EQ(reportFiles(), QStringList{"Box_4_7.csv"});
            EXPECT_EQ(audits().size(), before + 1);
        }
        // Granted back there, still without a new login: the next press writes.
        if (c.right) {
            // storeRights counts from zero and the cases from one, hence the minus one: position 9
            // is index 8.
            storeRights(w->session.userId, {c.right - 1}, true);
            p.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            EXPECT_EQ(reportFiles(), QStringList{"Box_4_7.csv"}) << "granted back";
        }
    }
    // None of these names is in TearDown's list, so they are withdrawn here.
    for (const char* b : stood) reports::registerReports({{b, {}}});
}

// The program's own refusal is told as its sentence, never as the server refusing a statement.
TEST_F(ReportRunTest, TheProgramsOwnRefusalIsToldAsItsSentence) {
    // An Error with code 0 stands here for a refusal raised by the program itself; compare
    // AFailingReportLeavesNoFileAndStopsTheRun, where an error from the server is introduced by
    // "the database refused".
    reports::registerReports({{"NewMem", [](reports::Context&) {
                                   throw db::Error(0, QStringLiteral("The list's column \"x\" is not among its query's columns."));
                               }}});
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    p.box("NewMem")->setChecked(true);
    p.RunRepClick();
    ASSERT_FALSE(p.lastRun().lines.isEmpty());
    EXPECT_TRUE(p.lastRun().lines[0].endsWith(QStringLiteral("The list's column \"x\" is not among its query's columns.")))
        << p.lastRun().lines[0].toStdString();
    EXPECT_FALSE(p.lastRun().lines[0].contains(QStringLiteral("database refused")));
}

TEST_F(ReportRunTest, AFailingReportLeavesNoFileAndStopsTheRun) {
    reports::registerReports({
        {"NewMem", [](reports::Context& c) {
             reports::ReportFile f(QStringLiteral("Broken_1.csv"));
             f.line(QStringLiteral("Member"));
             // The server refuses the unknown column, so the commit below is never reached and the
             // ReportFile is destroyed with its line unwritten.
             c.db.query(QStringLiteral("select nosuchcolumn from accesslog"));
             c.commit(f);
         }},
        {"StatChange", lines("After_", {"x"}, "never")},
    });
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    for (const char* b : {"NewMem", "StatChange"}) p.box(b)->setChecked(true);
    p.RunRepClick();
    EXPECT_TRUE(p.lastRun().failed);
    EXPECT_EQ(p.Label364->text(), QStringLiteral("Reports stopped at a fault: see the lines below"));
    ASSERT_EQ(p.lastRun().lines.size(), 2);
    EXPECT_TRUE(p.lastRun().lines[0].startsWith(QStringLiteral("New Members     From: failed, its file is not written: the database refused")));
    EXPECT_EQ(p.lastRun().lines[1], QStringLiteral("Not run: Status Changes   From."));
    EXPECT_EQ(reportFiles(), QStringList());

    // The next run works on the same worker as before: nothing of the failed
    // run is left there (the name its file took is free again).
    reports::registerReports({{"NewMem", [](reports::Context& c) {
                                   reports::ReportFile f(QStringLiteral("Broken_1.csv"));
                                   f.line(QStringLiteral("Member"));
                                   c.commit(f);
                               }}});
    p.RunRepClick();
    EXPECT_FALSE(p.lastRun().failed);
    EXPECT_EQ(reportFiles(), (QStringList{"After_4_7.csv", "Broken_1.csv"}));
}

TEST_F(ReportRunTest, CancelMidRunAndASecondRunRefused) {
    std::atomic<bool> started{false};
    reports::registerReports({{"NewMem", [&started](reports::Context& c) {
                                   reports::ReportFile f(QStringLiteral("Long.csv"));
                                   started = true;
                                   // Never ends by itself: check() throwing after Cancel is the
                                   // one way out, so a lost Cancel would hang the test.
                                   for (int i = 0;; ++i) {
                                       c.check();
                                       f.line(QString::number(i));
                                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                   }
                               }},
                              {"StatChange", lines("After_", {"x"}, "never")}});
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    for (const char* b : {"NewMem", "StatChange"}) p.box(b)->setChecked(true);
    // Three rounds in one window show that a cancelled run leaves nothing that hinders the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        started = false;
        dialogs.messages.clear();
        bool sawBusy = false, keptAwake = false;
        // Once the worker is at its rows: a second run, then Cancel.
        QTimer poll;
        bool acted = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!started || acted) return;
            // Set before the calls below, so that a tick delivered while they work cannot act a
            // second time.
            acted = true;
            // These states hold only while the run is on, so they are taken here and judged after
            // it ends.
            sawBusy = p.running() && !p.CancelRun->isHidden() && p.Label364->text() == QStringLiteral("Processing reports, please wait");
            keptAwake = std::any_of(w->timer.keepAwake.begin(), w->timer.keepAwake.end(), [](const auto& f) { return f(); });
            p.RunRepClick();   // refused while the first works
            p.CancelRun->click();
        });
        poll.start(5);
        // Returns when the run is over, yet the timer fires in the meantime: the click has to keep
        // serving events while the worker writes.
        p.RunRepClick();
        EXPECT_TRUE(sawBusy);
        EXPECT_TRUE(keptAwake);
        EXPECT_FALSE(p.running());
        EXPECT_EQ(dialogs.messages.value(0),
                  QStringLiteral("A report run is still working: wait for it to end, or press Cancel, before you run reports again."));
        EXPECT_TRUE(p.lastRun().cancelled);
        EXPECT_EQ(p.lastRun().lines, (QStringList{"New Members     From: cancelled; its file is not written.", "Not run: Status Changes   From."}));
        EXPECT_EQ(p.Label364->text(), QStringLiteral("Reports cancelled: see the lines below"));
        EXPECT_EQ(reportFiles(), QStringList());
        EXPECT_TRUE(p.CancelRun->isHidden());
    }
}

// Cancel stops the statement the run has in hand, at the server too, and
// the report it was writing is left unwritten, whatever that report does
// after; the summary names what the run wrote before it.
TEST_F(ReportRunTest, CancelStopsTheStatementInHandAndLeavesItsReportUnwritten) {
    db().exec(QStringLiteral("insert into accesslog (User, Date, Description, mac) values ('held', '2024-06-01 10:00:00', 'x', 'm')"));
    struct Case {
        const char* what;
        const char* sql;
        bool sentAfterCancel;   // Cancel comes between two statements
        bool goesOn;            // the report writes its file after the statement failed
    };
    // Each sleep has its own length, so each statement's text is unique and the process list
    // cannot confuse one case with another.
    const Case cases[] = {
        {"it waits for a row another workstation holds", "select * from accesslog where User = 'held' lock in share mode", false, false},
        {"the server works long on it", "select sleep(30) as z", false, false},
        {"it is sent after Cancel was pressed", "select sleep(29) as z", true, false},
        {"the report writes its file after the statement failed", "select sleep(28) as z", false, true},
    };
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    for (const char* b : {"NewMem", "PolChange", "StatChange"}) p.box(b)->setChecked(true);
    // A second session, since a transaction does not block itself. Its FOR UPDATE lock on the
    // 'held' row stays through all cases and makes the share-mode select of the first case wait.
    auto holder = newConnection();
    holder->exec(QStringLiteral("start transaction"));
    holder->query(QStringLiteral("select * from accesslog where User = 'held' for update"));
    // The statement as the server runs it, from any session.
    const auto running = [this](const char* sql) {
        // The match is on the whole text, so this query, whose own text merely contains the
        // statement or a placeholder, does not count itself.
        return db().query(QStringLiteral("select count(*) as n from information_schema.processlist where info = ?"),
                          {QString::fromLatin1(sql)}).first().toInt(u"n");
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& f : reportFiles()) QFile::remove(QDir(reportsDir->path()).filePath(f));
        // reached tells the timer that the report is about to send its statement; pressed tells
        // the report that Cancel is done.
        std::atomic<bool> reached{false}, pressed{false};
        reports::registerReports({{"NewMem", lines("Before_", {"a"}, "Report before.")},
                                  {"PolChange", [&k, &reached, &pressed](reports::Context& c) {
                                       reports::ReportFile f(QStringLiteral("Cut_1.csv"));
                                       f.line(QStringLiteral("Member"));
                                       // Set before the wait, as the timer presses nothing until
                                       // it sees this; set after it, the two would wait for each
                                       // other.
                                       reached = true;
                                       while (k.sentAfterCancel && !pressed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                       try {
                                           c.db.query(QString::fromLatin1(k.sql));
                                       } catch (const db::Error&) {
                                           // In the goesOn case the error is swallowed and the
                                           // report carries on to its commit, which must still not
                                           // leave Cut_1.csv in the folder.
                                           if (!k.goesOn) throw;
                                       }
                                       f.line(QStringLiteral("after"));
                                       c.commit(f);
                                   }},
                                  {"StatChange", lines("After_", {"x"}, "never")}});
        // Cancel once the statement runs at the server (or, for the one sent
        // after it, once the report is about to send it).
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The server is asked only once the report is near its statement, and not at all for
            // the case sent after Cancel, whose statement cannot be running yet.
            if (pressed || !reached || (!k.sentAfterCancel && running(k.sql) == 0)) return;
            p.CancelRun->click();
            // After the click, not before: the waiting report sends its statement as soon as it
            // sees this, and that must come after Cancel.
            pressed = true;
        });
        poll.start(10);
        QElapsedTimer took;
        took.start();
        p.RunRep->click();
        poll.stop();
        EXPECT_TRUE(pressed);
        // The sleeps last 28 to 30 seconds, so ending within ten shows that the statement was
        // broken off and not waited out.
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_TRUE(p.lastRun().cancelled);
        // The report finished before Cancel keeps its file and its line; the one in hand loses its
        // file, and the one after it is never started.
        EXPECT_EQ(p.lastRun().lines, (QStringList{QStringLiteral("New Members     From: ") + QDir(reportsDir->path()).filePath("Before_4_7.csv"),
                                                  QStringLiteral("Policy  plan changes: cancelled; its file is not written."),
                                                  QStringLiteral("Not run: Status Changes   From.")}));
        EXPECT_EQ(p.RunSummary->toPlainText(), p.lastRun().lines.join(QLatin1Char('\n')));
        EXPECT_EQ(p.Label364->text(), QStringLiteral("Reports cancelled: see the lines below"));
        EXPECT_EQ(reportFiles(), QStringList{"Before_4_7.csv"});
        // Nothing of the statement is left running at the server.
        QElapsedTimer gone;
        // The server may take a moment to drop the statement, so it gets up to three seconds
        // before the count is judged.
        gone.start();
        while (running(k.sql) > 0 && gone.elapsed() < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(running(k.sql), 0);
    }
    // Dropping the connection ends its open transaction and so frees the row lock, which had to
    // last through the loop.
    holder.reset();
}

TEST_F(ReportRunTest, DayWindowsHoldTheirBoundsExactly) {
    // The last second and the first on either side of two midnights, in a leap year; each stamp is
    // also stored as text in Description, by which the rows are recognised.
    for (const char* at : {"2024-02-28 23:59:59", "2024-02-29 00:00:00", "2024-02-29 23:59:59", "2024-03-01 00:00:00"})
        db().exec(QStringLiteral("insert into accesslog (User, Date, Description, mac) values ('x', ?, ?, 'm')"),
                  {QString::fromLatin1(at), QString::fromLatin1(at)});
    struct Case { QDate from, to; QStringList found; };
    const Case cases[] = {
        {QDate(2024, 2, 29), QDate(2024, 2, 29), {"2024-02-29 00:00:00", "2024-02-29 23:59:59"}},
        {QDate(2024, 2, 28), QDate(2024, 2, 28), {"2024-02-28 23:59:59"}},
        {QDate(2024, 2, 29), QDate(2024, 3, 1), {"2024-02-29 00:00:00", "2024-02-29 23:59:59", "2024-03-01 00:00:00"}},
        {QDate(2024, 3, 2), QDate(2024, 3, 1), {}},
    };
    for (const Case& c : cases) {
        // The window is half open: from is included, until is not. For 29 February alone, until
        // must lie after 23:59:59 and no later than 1 March 00:00:00, or the day's last second is
        // lost or the next midnight let in. A range whose ends are reversed finds nothing.
        const reports::DayWindow d = reports::days(c.from, c.to);
        QStringList found;
        for (const db::Row& r : db().query(QStringLiteral("select Description from accesslog where Date >= ? and Date < ? order by Date"),
                                           {d.from, d.until}))
            found << r.str(u"Description");
        EXPECT_EQ(found, c.found) << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(ReportRunTest, ASingleReportButton) {
    reports::registerReports({{"Button83", lines("Child21_", {"a"}, "Report, Policies : Child over 21.")}});
    auto w = open(rights({9}), QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    p.Button83->click();
    EXPECT_EQ(reportFiles(), QStringList{"Child21_4_7.csv"});
}

TEST_F(ReportRunTest, ThePanelIsWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        clearTables();
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        sysinfo::setScreenSize(screen);
        auto w = open(rights({9, 39, 40, 41}), QStringLiteral("Head Office"));
        ReportPanel& p = *w->get<ReportPanel>();
        // A run of ten reports: its summary shows whole on the widest screen.
        QStringList summary;
        for (int i = 1; i <= 10; ++i) summary << QStringLiteral("New Members     From: /home/rita/reports/NewMem_4_%1.csv").arg(i);
        p.RunSummary->setPlainText(summary.join(QLatin1Char('\n')));
        EXPECT_WHOLE(&p);
        // Narrower screens may scroll the summary; from 1920 pixels on, a scroll bar maximum of 0
        // means that all ten lines fit.
        if (screen.width() >= 1920) {
            // Rendering the panel makes Qt finish pending layout first, so the scroll bar's range
            // is up to date when it is read.
            p.grab();
            EXPECT_EQ(p.RunSummary->verticalScrollBar()->maximum(), 0) << screen.width();
        }
        screenshot(&p, QStringLiteral("report-%1").arg(screen.width()));
    }
}

}  // namespace
