/*
 * Checks the state of the main window as it starts, before an operator has logged in. Most tests
 * write ini lines, configuration values or a clock time first, then build the window and read the
 * login panel's widgets and the session. That order matters, because the folder and the clock are
 * inputs of the start. The last test instead runs the real event loop to see how the program ends.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/LoginPanel.h"
#include "signature/SignWindow.h"
#include "shell/WelcomePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "app/Subsystems.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class StartupTest : public AppTest {
protected:
    // Keeps index order, since QStringList equality compares positions as well as contents.
    QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
};

// KORVEL6 and korvel6 expect the same result, so case does not count. OTHER matches no tenant: it
// gets the HVX caption and database list, but no database is chosen.
TEST_F(StartupTest, TenantIsChosenByTheProgramFolder) {
    struct Case {
        const char* folder;
        const char* caption;
        const char* databaseText;
        QStringList databases;
        const char* loginLabel;
        bool logos;
    };
    const Case cases[] = {
        {"KORVEL6", "HVX - INTRANET   Ver : 1.6.0.2", "demo", {"kep", "pelcora", "demo"}, "HVX", true},
        {"korvel6", "HVX - INTRANET   Ver : 1.6.0.2", "demo", {"kep", "pelcora", "demo"}, "HVX", true},
        {"MYCOMP", "PVD - INTRANET Ver : 1.6.0.2", "MyComp", {"MyComp"}, "My Company", false},
        {"QRT", "QRT - INTRANET Ver : 1.6.0.2", "QRT", {"QRT"}, "Ostrelle Funeral Services", false},
        {"OTHER", "HVX - INTRANET   Ver : 1.6.0.2", "", {"kep", "pelcora", "demo"}, "HVX", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString f = makeFolder(QString::fromLatin1(c.folder));
        // The four lines are database, host and two pitches. MYCOMP and QRT expect their own
        // database although the file says demo, so for them the folder wins over the first line.
        files::writeLines(f, QStringLiteral("DataSet.Ini"), {QStringLiteral("demo"), QStringLiteral("10.0.0.9"), QStringLiteral("17"), QStringLiteral("23")});
        auto window = app::makeMainWindow(f);
    MainWindow& w = *window;
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(w.get<LoginPanel>()->DataName->currentText(), QString::fromLatin1(c.databaseText));
        EXPECT_EQ(items(w.get<LoginPanel>()->DataName), c.databases);
        EXPECT_EQ(w.get<LoginPanel>()->Label2604->text(), QString::fromLatin1(c.loginLabel));
        // isHidden() reflects the widget's own flag, whereas isVisible() would also be false
        // whenever the window around it is not on screen.
        EXPECT_EQ(!w.get<LoginPanel>()->Image6->isHidden(), c.logos);
        // For OTHER the 17 and 23 of the file are not taken up and both pitches stay 0.
        const bool matched = QString::fromLatin1(c.folder).toUpper() != QLatin1String("OTHER");
        EXPECT_EQ(w.session.PrintSpaceRec, matched ? 17 : 0);
        EXPECT_EQ(w.session.PrintSpaceRep, matched ? 23 : 0);
        EXPECT_EQ(w.frontPanel(), w.get<LoginPanel>());
        EXPECT_FALSE(w.mainMenuShown());
        EXPECT_FALSE(w.welcome->BitBtn1->isEnabled());
        EXPECT_TRUE(w.get<LoginPanel>()->Button220->isHidden());   // until the operator changes the host
    }
}

// File and configuration each name a host: the file's becomes the current text, the configured one
// heads the list.
TEST_F(StartupTest, MainTenantTakesHostFromTheFileAndAppendsItsHosts) {
    files::writeLines(folder(), QStringLiteral("DataSet.Ini"), {QStringLiteral("kep"), QStringLiteral("10.0.0.9"), QStringLiteral("5"), QStringLiteral("6")});
    Config::write(folder(), {{QStringLiteral("KorvelLanHost"), QStringLiteral("192.168.7.1")}});
    auto window = app::makeMainWindow(folder());
    MainWindow& w = *window;
    EXPECT_EQ(w.get<LoginPanel>()->DataHost->currentText(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(items(w.get<LoginPanel>()->DataHost).first(), QStringLiteral("192.168.7.1"));
    EXPECT_EQ(w.get<LoginPanel>()->DataHost->count(), 3);
}

TEST_F(StartupTest, DefaultRewritesHostAndDatabaseKeepingThePitches) {
    files::writeLines(folder(), QStringLiteral("DataSet.Ini"), {QStringLiteral("kep"), QStringLiteral("h1"), QStringLiteral("15"), QStringLiteral("44")});
    auto window = app::makeMainWindow(folder());
    MainWindow& w = *window;
    EXPECT_TRUE(w.get<LoginPanel>()->Button220->isHidden());
    w.get<LoginPanel>()->DataName->setEditText(QStringLiteral("pelcora"));
    w.get<LoginPanel>()->DataHost->setEditText(QStringLiteral("10.1.1.1"));
    EXPECT_FALSE(w.get<LoginPanel>()->Button220->isHidden());
    w.get<LoginPanel>()->Button220Click();
    // The first two lines are replaced, while 15 and 44 are carried over from the old file.
    EXPECT_EQ(files::readLines(folder(), QStringLiteral("DataSet.Ini")),
              (QStringList{QStringLiteral("pelcora"), QStringLiteral("10.1.1.1"), QStringLiteral("15"), QStringLiteral("44")}));
    // A second window on the same folder shows that a new start reads what was saved.
    auto again = app::makeMainWindow(folder());
    EXPECT_EQ(again->get<LoginPanel>()->DataName->currentText(), QStringLiteral("pelcora"));
    EXPECT_EQ(again->get<LoginPanel>()->DataHost->currentText(), QStringLiteral("10.1.1.1"));
}

// The third line is x where a number is expected. One error is reported and the host box stays
// without entries, yet the login button remains enabled.
TEST_F(StartupTest, BadPitchStopsTheTenantSettingsWithAReport) {
    files::writeLines(folder(), QStringLiteral("DataSet.Ini"), {QStringLiteral("kep"), QStringLiteral("h1"), QStringLiteral("x"), QStringLiteral("4")});
    auto window = app::makeMainWindow(folder());
    MainWindow& w = *window;
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(w.get<LoginPanel>()->DataHost->count(), 0);   // the host list was not applied
    EXPECT_TRUE(w.get<LoginPanel>()->GoIn->isEnabled());
}

// The window of a block is destroyed at its closing brace, so the next format or clock value meets
// a fresh start.
TEST_F(StartupTest, WrongDateFormatOrClockMakesLoginImpossible) {
    Config::write(folder(), {{QStringLiteral("ShortDateFormat"), QStringLiteral("dd/MM/yyyy")}});
    {
        auto w = makeWindow();
        EXPECT_FALSE(w->get<LoginPanel>()->GoIn->isEnabled());
        EXPECT_FALSE(w->get<LoginPanel>()->Label1901->isHidden());
        EXPECT_FALSE(w->get<LoginPanel>()->Label1903->isHidden());
        EXPECT_FALSE(w->mainMenuShown());
        givenOperator({});
        // Key 13 in the password box is a way to log in without the button, so disabling the
        // button alone would not be enough. No audit row may come of it.
        w->get<LoginPanel>()->UsersName1->setText(QStringLiteral("JSMITH1"));
        w->get<LoginPanel>()->Password->setText(QStringLiteral("ab12cd"));
        w->get<LoginPanel>()->PasswordKeyDown(13);
        EXPECT_TRUE(audits().empty());
    }
    Config::write(folder(), {{QStringLiteral("ShortDateFormat"), QStringLiteral("dd/MMM/yyyy")}});
    // The date format is right again, so this refusal comes from the clock alone: Label1906 shows
    // and Label1901 does not.
    sysinfo::setNow(QDateTime(QDate(2015, 3, 8), QTime(12, 0)));
    {
        auto w = makeWindow();
        EXPECT_FALSE(w->get<LoginPanel>()->GoIn->isEnabled());
        EXPECT_FALSE(w->get<LoginPanel>()->Label1906->isHidden());
        EXPECT_TRUE(w->get<LoginPanel>()->Label1901->isHidden());
    }
    // Noon on 8 March 2015 is refused and one minute past midnight on the 9th is accepted, so the
    // limit lies between the two.
    sysinfo::setNow(QDateTime(QDate(2015, 3, 9), QTime(0, 1)));
    {
        auto w = makeWindow();
        EXPECT_TRUE(w->get<LoginPanel>()->GoIn->isEnabled());
        EXPECT_TRUE(w->get<LoginPanel>()->Label1906->isHidden());
    }
}

TEST_F(StartupTest, LastUserRecallAndTheSignatureWindow) {
    auto w = makeWindow();
    files::writeLines(folder(), QStringLiteral("lastlog.ini"), {QStringLiteral("MBOTHA2")});
    w->get<LoginPanel>()->UsersName1DblClick();
    EXPECT_EQ(w->get<LoginPanel>()->UsersName1->text(), QStringLiteral("MBOTHA2"));
    // Without the file a double click must leave the typed name alone instead of emptying the box.
    QFile::remove(files::find(folder(), QStringLiteral("lastlog.ini")));
    w->get<LoginPanel>()->UsersName1->setText(QStringLiteral("kept"));
    w->get<LoginPanel>()->UsersName1DblClick();
    EXPECT_EQ(w->get<LoginPanel>()->UsersName1->text(), QStringLiteral("kept"));

    const signature::SignWindow* sign = w->get<signature::SignWindow>();
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->windowTitle(), QStringLiteral("Sign"));
    EXPECT_TRUE(sign->isHidden());
}

}  // namespace

namespace {
// The main window refuses to close, so ending the program must not go through
// closing the windows.
TEST_F(StartupTest, EndingTheProgramLeavesTheEventLoopDespiteTheRefusedClose) {
    auto w = makeWindow();
    w->show();
    sysinfo::setQuitHandler({});
    bool ended = false;
    // Queued with a zero delay so that it runs inside exec(); an exit requested before the loop
    // starts would have no effect.
    QTimer::singleShot(0, [] { sysinfo::quitProgram(); });
    QTimer::singleShot(3000, [] { QCoreApplication::exit(1); });   // guard: the test fails instead of hanging
    // exec() returns the code given to exit, so 0 means the quit request ended the loop and 1
    // means the guard did.
    ended = QCoreApplication::exec() == 0;
    sysinfo::setQuitHandler([] {});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(w->isVisible());
}
}  // namespace
