#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <atomic>
#include <thread>

#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

const QDate kAdminDay(2024, 6, 12);

class SysadminTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sysinfo::setNow(QDateTime(kAdminDay, QTime(10, 0)));
    }
    void TearDown() override {
        admin::registerTools({{"MoveAccess", {}}, {"Button360", {}}});
        AppTest::TearDown();
    }
    std::unique_ptr<MainWindow> openAdmin() {
        Operator o;
        o.code = QStringLiteral("ORIN");
        o.name = QStringLiteral("Orin Admin");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<SysadminPanel>()->SystemAdmin1Click();
        return w;
    }
};

TEST_F(SysadminTest, OpeningClearsWhatItListsAndKeepsTheRest) {
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    EXPECT_EQ(w->frontPanel(), &p);
    for (QLineEdit* e : {p.Edit137, p.Edit138, p.Edit6, p.Edit7, p.Edit8, p.Edit140, p.Edit141, p.Edit420, p.Edit422}) e->setText(QStringLiteral("kept?"));
    p.Label818->show();
    p.Label824->show();
    p.SysDat1->setDate(QDate(2020, 1, 1));
    p.Dt20->setDate(QDate(2021, 3, 4));
    p.ComboBox64->setCurrentIndex(1);
    p.CloseAdminClick();
    EXPECT_TRUE(p.isHidden());
    p.SystemAdmin1Click();
    for (QLineEdit* e : {p.Edit137, p.Edit138, p.Edit6, p.Edit7, p.Edit8, p.Edit140, p.Edit141}) EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    for (QLineEdit* e : {p.Edit420, p.Edit422}) EXPECT_EQ(e->text(), QStringLiteral("kept?"));
    EXPECT_TRUE(p.Label818->isHidden());
    EXPECT_TRUE(p.Label824->isHidden());
    EXPECT_EQ(p.SysDat1->date(), kAdminDay);
    EXPECT_EQ(p.Dt20->date(), QDate(2021, 3, 4));
    EXPECT_EQ(p.ComboBox64->currentText(), QStringLiteral("Provident"));
    EXPECT_TRUE(p.Date1->isHidden());

    AdminApi& api = *w->get<AdminApi>();
    api.setStatus(8, QStringLiteral("line 31"));
    api.setDate1(QDate(2005, 2, 1));
    EXPECT_EQ(p.Edit8->text(), QStringLiteral("line 31"));
    EXPECT_EQ(api.status(8), QStringLiteral("line 31"));
    EXPECT_EQ(p.Date1->date(), QDate(2005, 2, 1));
}

TEST_F(SysadminTest, ToolsRunInAWorkerOneAtATime) {
    std::atomic<bool> started{false};
    admin::registerTools({{"MoveAccess", [&started](admin::ToolContext& c) {
                               const auto n = c.db.query(QStringLiteral("select count(*) n from accesslog")).first().str(u"n");
                               c.status(7, QStringLiteral("rows ") + n);
                               started = true;
                               for (int i = 0;; ++i) {
                                   c.check();
                                   c.status(8, QString::number(i));
                                   std::this_thread::sleep_for(std::chrono::milliseconds(2));
                               }
                               return QString();
                           }},
                          {"Button360", [](admin::ToolContext& c) {
                               c.db.query(QStringLiteral("select 1"));
                               return QStringLiteral("Rights report written.");
                           }}});
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();

    p.tool("Button360")->click();
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Rights report written."));
    admin::registerTools({{"Button303", {}}});   // a tool taken away
    p.tool("Button303")->click();
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Prem Inc Velto: this tool is not built yet."));
    admin::registerTools({{"Button368", [](admin::ToolContext& c) {
                               c.db.query(QStringLiteral("select nosuchcolumn from users"));
                               return QString();
                           }}});
    p.tool("Button368")->click();
    admin::registerTools({{"Button368", {}}});
    EXPECT_TRUE(p.Edit6->text().startsWith(QStringLiteral("Test printer: stopped, the database refused a statement (the server said: ")))
        << p.Edit6->text().toStdString();

    bool keptAwake = false;
    // Once the worker is at its rows: a second run, then Cancel.
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!started || acted) return;
        acted = true;
        keptAwake = std::any_of(w->timer.keepAwake.begin(), w->timer.keepAwake.end(), [](const auto& f) { return f(); });
        p.tool("Button360")->click();   // refused while MoveAccess works
        p.CancelTool->click();
    });
    poll.start(5);
    p.tool("MoveAccess")->click();
    EXPECT_TRUE(keptAwake);
    EXPECT_FALSE(p.running());
    EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("A tool is still working: wait for it to end, or press Cancel, before you start \"Rep users\"."));
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("MoveAccess: cancelled."));
    EXPECT_TRUE(p.Edit7->text().startsWith(QStringLiteral("rows ")));
    EXPECT_TRUE(p.CancelTool->isHidden());
}

TEST_F(SysadminTest, ThePanelIsWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        clearTables();
        sysinfo::setScreenSize(screen);
        auto w = openAdmin();
        SysadminPanel& p = *w->get<SysadminPanel>();
        p.Edit6->setText(QStringLiteral("insert into lidkwit (kwitno, lidno, bedrag) values (\"1000234\", \"5501\", \"120\")"));
        p.Edit8->setText(QStringLiteral("31"));
        p.Label818->show();
        EXPECT_WHOLE(&p);
        screenshot(&p, QStringLiteral("sysadmin-%1").arg(screen.width()));
    }
}

}  // namespace
