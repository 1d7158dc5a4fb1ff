// Opening a task on the Task Status panel and saving its status: the views,
// the seen flags, the completion rule, role tasks per branch and the next
// occurrence.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "support/Screens.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;
using tasks::Option;

namespace {

QDate day(int y, int m, int d) { return QDate(y, m, d); }

TEST(StatusRules, NextOccurrenceForEachOption) {
    struct Case { Option o; bool completed; QDate from; int n; QDate next; };
    const Case cases[] = {
        {Option::EveryDay, true, day(2016, 3, 4), 0, day(2016, 3, 5)},
        {Option::EveryWeekday, true, day(2016, 3, 4), 0, day(2016, 3, 7)},
        {Option::EveryWeekday, false, day(2016, 3, 5), 0, day(2016, 3, 7)},
        {Option::EveryWeekday, true, day(2016, 3, 6), 0, day(2016, 3, 7)},
        {Option::ExceptSunday, true, day(2016, 3, 5), 0, day(2016, 3, 7)},
        {Option::LastDay, true, day(2016, 1, 31), 0, day(2016, 2, 29)},
        {Option::LastDay, false, day(2016, 2, 29), 0, day(2016, 3, 31)},
        {Option::DayN, true, day(2016, 3, 3), 15, day(2016, 4, 15)},
        {Option::DayN, false, day(2016, 3, 3), 15, day(2016, 4, 3)},
        {Option::DayN, true, day(2016, 1, 10), 31, day(2016, 2, 29)},   // beyond the month's end: its last day
        {Option::Weekday, true, day(2016, 3, 2), 5, day(2016, 3, 11)},
        {Option::Weekday, false, day(2016, 3, 2), 5, day(2016, 3, 9)},
        {Option::EveryNMonths, true, day(2016, 11, 30), 3, day(2017, 2, 28)},
        {Option::Weekly, true, day(2016, 3, 2), 0, day(2016, 3, 9)},
        {Option::Weekly, false, day(2016, 3, 2), 0, day(2016, 3, 9)},
        {Option::Monthly, true, day(2016, 1, 15), 0, day(2016, 2, 29)},
        {Option::Monthly, false, day(2016, 2, 29), 0, day(2016, 3, 31)},
    };
    for (const Case& c : cases) {
        const QDate got = tasks::nextOccurrence(c.from, c.o, c.completed, c.n, c.n, c.n);
        EXPECT_EQ(got, c.next) << int(c.o) << " " << c.completed << " " << c.from.toString().toStdString();
    }
}

TEST(StatusRules, TheCreatorsViewNeedsATitleNotFromAndTheCreator) {
    struct Case { const char* heading; const char* from; bool creator; };
    const Case cases[] = {
        {"To", "John Smith", true},  {"To >", "John Smith", true}, {"To<", "John Smith", true},
        {"From", "John Smith", false}, {"From >", "John Smith", false}, {"To", "Mary Jones", false},
        {"IR Nr", "Mary Jones", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tasks::creatorView(QLatin1String(c.heading), QLatin1String(c.from), kUser), c.creator) << c.heading << " " << c.from;
}

class StatusTest : public TaskTest {
protected:
    TaskStatusPanel& status() { return *win->get<TaskStatusPanel>(); }
    TaskStatusParts& parts() { return *win->get<TaskStatusParts>(); }
    TaskStatusPanel& openAs(const QString& branch = QStringLiteral("Borelo"), const QString& rights = QString(145, QLatin1Char('1'))) {
        logIn({}, {}, branch, rights);
        panel().Open1Click();
        return status();
    }
    db::Row row(int id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    int count() { return int(db().query(QStringLiteral("select count(*) as n from tasks")).first().toInt(u"n")); }
    void setStatus(const QString& s) { status().ComboBox69->setCurrentText(s); }
    // The same save as another operator, straight through the save.
    void saveAs(const QString& user, const QString& branch, int id, const QString& to, bool recur = false) {
        Session s = win->session;
        s.UserName = user;
        s.UserBranch = branch;
        s.role1 = QStringLiteral("HOD");
        tasks::StatusSave in;
        in.tranid = QString::number(id);
        in.loaded.status = QStringLiteral("In Progress");
        in.now.status = to;
        in.now.recur = in.loaded.recur = recur;
        in.occurrence = kNow;
        tasks::saveStatus(db(), s, in, db::columnNames(db(), QStringLiteral("tasks")));
    }
};

TEST_F(StatusTest, EachViewFromEachHeading) {
    struct Case { const char* heading; const char* from; bool creator; };
    const Case cases[] = {{"To", "John Smith", true}, {"To >", "John Smith", true}, {"From", "John Smith", false},
                          {"From <", "Mary Jones", false}, {"To", "Mary Jones", false}};
    TaskStatusPanel& p = openAs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const int id = ownOnce({{"taskfrom", QLatin1String(c.from)}, {"taskto1", QStringLiteral("Mary Jones")}, {"taskto2", kUser},
                                {"taskfull", QStringLiteral("one~two~tail")}});
        p.open(QString::number(id), QLatin1String(c.heading));
        EXPECT_FALSE(panel().Panel79->isHidden());
        EXPECT_EQ(p.creatorView, c.creator);
        EXPECT_EQ(parts().Label1515->text(), c.creator ? QStringLiteral("Task To : ") : QStringLiteral("Task From : "));
        EXPECT_EQ(parts().ComboBox68->currentText(), c.creator ? QStringLiteral("Mary Jones") : QLatin1String(c.from));
        EXPECT_EQ(p.Edit340->isEnabled(), c.creator);
        EXPECT_EQ(p.RichEdit18->isReadOnly(), !c.creator);
        EXPECT_EQ(parts().Button310->isVisibleTo(panel().Panel79), c.creator);
        EXPECT_TRUE(p.ComboBox69->isEnabled());
        EXPECT_EQ(p.RichEdit18->toPlainText(), QStringLiteral("one\ntwo"));
        EXPECT_EQ(p.Label1514->text(), QStringLiteral("Task Status %1").arg(id));
        EXPECT_EQ(parts().Label1524->text(), QString::number(id));
    }
}

TEST_F(StatusTest, OpeningSetsTheSeenFlagsOfEverySlotTheOperatorHolds) {
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}, {"taskto3", kUser}, {"taskto7", kUser},
                            {"taskto12", kUser}, {"taskstat3", QStringLiteral("Deferred")}, {"taskstat7", QStringLiteral("Not Started")},
                            {"taskstat12", QStringLiteral("Completed")}});
    TaskStatusPanel& p = openAs();
    p.open(QString::number(id), QStringLiteral("From"));
    const db::Row r = row(id);
    for (int n = 1; n <= 15; ++n) {
        const bool mine = n == 3 || n == 7 || n == 12;
        EXPECT_EQ(r.str(QStringLiteral("newt%1").arg(n)), mine ? QStringLiteral("Y") : QString()) << n;
        EXPECT_EQ(r.str(QStringLiteral("comadd%1").arg(n)), mine ? QStringLiteral("Y") : QString()) << n;
        EXPECT_EQ(r.isNull(QStringLiteral("lastopen%1").arg(n)), !mine) << n;
    }
    EXPECT_EQ(r.str(u"newtf"), QStringLiteral("Y"));
    EXPECT_EQ(r.str(u"comaddf"), QStringLiteral("Y"));
    EXPECT_FALSE(r.isNull(u"lastopen"));
    // Slots 6–15 are looked at before 2–5, the last match taking the box; the hidden own status takes the last slot.
    EXPECT_EQ(p.ComboBox69->currentText(), QStringLiteral("Deferred"));
    EXPECT_EQ(p.Label1527->text(), QStringLiteral("Completed"));
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from accesslog where Description = ?"),
                         {QStringLiteral("Task opened : %1").arg(id)}).first().toInt(u"n"), 1);
}

TEST_F(StatusTest, AnIdWithoutARowOpensNothing) {
    const int id = ownOnce();
    TaskStatusPanel& p = openAs();
    p.open(QString::number(id), QStringLiteral("From"));
    p.Button168Click();
    p.open(QStringLiteral("999999"), QStringLiteral("From"));
    EXPECT_TRUE(panel().Panel79->isHidden());
    EXPECT_FALSE(panel().Panel78->isHidden());
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.errors.back(), QStringLiteral("Task not found"));
}

TEST_F(StatusTest, OpeningFromTheGridTakesItsHeading) {
    const int id = ownOnce();
    openAs();
    ASSERT_EQ(gridIds(), std::vector<int>{id});
    panel().sg55SelectCell(0, 1);
    EXPECT_FALSE(panel().Panel79->isHidden());
    EXPECT_FALSE(status().creatorView);
    EXPECT_EQ(status().openId, QString::number(id));
}

TEST_F(StatusTest, AssigneeSavesAndTheCompletionRule) {
    // One assignee: the task takes the status at once.
    TaskStatusPanel& p = openAs();
    const int one = ownOnce();
    p.open(QString::number(one), QStringLiteral("From"));
    setStatus(QStringLiteral("Deferred"));
    const int meanwhile = ownOnce();
    p.Button167Click();
    EXPECT_TRUE(panel().Panel79->isHidden());
    // The list shown is built again: a task given meanwhile is listed.
    std::vector<int> ids = gridIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{one, meanwhile}));
    db::Row r = row(one);
    EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Deferred"));
    EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Deferred"));
    EXPECT_FALSE(r.isNull(u"statusday"));

    // Three assignees completing in every order: only the last closes the task.
    const QString people[3] = {QStringLiteral("Anna Brown"), QStringLiteral("Peter Green"), kUser};
    const int orders[][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
    for (const auto& order : orders) {
        const int id = ownOnce({{"taskto1", people[0]}, {"taskto2", people[1]}, {"taskto3", people[2]}, {"taskfull", QStringLiteral("keep~")}});
        for (int k = 0; k < 3; ++k) {
            saveAs(people[order[k]], QStringLiteral("Borelo"), id, QStringLiteral("Completed"));
            EXPECT_EQ(row(id).str(u"taskstat"), k == 2 ? QStringLiteral("Completed") : QStringLiteral("In Progress")) << k;
        }
        EXPECT_EQ(row(id).str(u"taskfull"), QStringLiteral("keep~"));
    }
}

TEST_F(StatusTest, TwoAssigneesCompletingAtOnceCloseTheTask) {
    openAs();
    for (int round = 0; round < 5; ++round) {
        const int id = ownOnce({{"taskto1", QStringLiteral("Anna Brown")}, {"taskto2", QStringLiteral("Peter Green")}});
        std::vector<std::string> faults(2);
        auto run = [&](int i, const QString& user) {
            try {
                auto c = newConnection();
                Session s = win->session;
                s.UserName = user;
                tasks::StatusSave in;
                in.tranid = QString::number(id);
                in.loaded.status = QStringLiteral("In Progress");
                in.now.status = QStringLiteral("Completed");
                tasks::saveStatus(*c, s, in, db::columnNames(*c, QStringLiteral("tasks")));
            } catch (const std::exception& e) {
                faults[i] = e.what();
            }
        };
        std::thread a(run, 0, QStringLiteral("Anna Brown")), b(run, 1, QStringLiteral("Peter Green"));
        a.join();
        b.join();
        EXPECT_EQ(faults, std::vector<std::string>(2));
        EXPECT_EQ(row(id).str(u"taskstat"), QStringLiteral("Completed")) << round;
    }
}

TEST_F(StatusTest, ARoleTaskIsDoneBranchByBranch) {
    openAs();
    const int id = ownOnce({{"taskto1", QStringLiteral("HOD")}});
    saveAs(QStringLiteral("Anna Brown"), QStringLiteral("Borelo"), id, QStringLiteral("Completed"));
    saveAs(QStringLiteral("Peter Green"), QStringLiteral("Head Office"), id, QStringLiteral("Deferred"));
    const db::Row r = row(id);
    EXPECT_EQ(r.str(u"borelostat"), QStringLiteral("Completed"));
    EXPECT_EQ(r.str(u"borelowho"), QStringLiteral("Anna Brown"));
    EXPECT_FALSE(r.isNull(u"borelowhen"));
    EXPECT_EQ(r.str(u"HeadOfficestat"), QStringLiteral("Deferred"));
    EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("In Progress"));
    // A branch without its columns: refused before anything is written.
    EXPECT_THROW(saveAs(QStringLiteral("Anna Brown"), QStringLiteral("Nowhere"), id, QStringLiteral("Deferred")), tasks::StatusRefused);
    EXPECT_EQ(row(id).str(u"borelostat"), QStringLiteral("Completed"));
}

TEST_F(StatusTest, RecurringChangesRecordAnOccurrenceAndMoveOn) {
    struct Case { const char* flag; const char* field; const char* value; const char* status; QDate next; };
    // The occurrence is 12 June 2024 (a Wednesday).
    const Case cases[] = {
        {"recura", nullptr, nullptr, "Completed", day(2024, 6, 13)},
        {"recurb", nullptr, nullptr, "Deferred", day(2024, 6, 13)},
        {"recurd", "recurday", "20", "Completed", day(2024, 7, 20)},
        {"recurd", "recurday", "20", "Deferred", day(2024, 7, 12)},
        {"recure", nullptr, nullptr, "Completed", day(2024, 7, 31)},
        {"recurf", "recdayofweek", "Friday", "Completed", day(2024, 6, 21)},
        {"recurg", "recurgam", "2", "Deferred", day(2024, 8, 12)},
        {"recurh", nullptr, nullptr, "Deferred", day(2024, 6, 19)},
        {"recuri", nullptr, nullptr, "Completed", day(2024, 7, 31)},
    };
    TaskStatusPanel& p = openAs();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.status);
        Cols cols = {{c.flag, QStringLiteral("1")}, {"taskto1", QStringLiteral("Anna Brown")}, {"taskto12", kUser},
                     {"recurdate12", kNow}, {"enddate", kNow.addYears(1)}};
        if (c.field) cols.push_back({c.field, QLatin1String(c.value)});
        const int id = ownRecurring(cols);
        const int before = count();
        p.open(QString::number(id), QStringLiteral("From"));
        EXPECT_EQ(p.dt106->date(), kNow.date());
        setStatus(QLatin1String(c.status));
        p.Button167Click();
        EXPECT_EQ(count(), before + 1);
        const db::Row r = row(id);
        EXPECT_EQ(r.dateTime(u"recurdate12"), QDateTime(c.next, kNow.time()));
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("In Progress"));
        const db::Row o = db().query(QStringLiteral("select * from tasks order by tranid desc limit 1")).first();
        EXPECT_EQ(o.str(u"taskstat"), QLatin1String(c.status));
        EXPECT_EQ(o.str(u"recur"), QStringLiteral("0"));
        EXPECT_EQ(o.dateTime(u"startdate"), kNow);
        EXPECT_EQ(o.str(u"newt12"), QStringLiteral("Y"));
    }
    // The series ends past the end date: slot 12 completes, and with slot 1 done the task.
    const int id = ownRecurring({{"recura", QStringLiteral("1")}, {"taskto1", QStringLiteral("Anna Brown")}, {"taskstat1", QStringLiteral("Completed")},
                                 {"taskto12", kUser}, {"recurdate12", kNow}, {"enddate", kNow.addSecs(3600)}});
    p.open(QString::number(id), QStringLiteral("From"));
    setStatus(QStringLiteral("Completed"));
    p.Button167Click();
    const db::Row r = row(id);
    EXPECT_EQ(r.str(u"taskstat12"), QStringLiteral("Completed"));
    EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
    EXPECT_EQ(r.str(u"recurmail"), QStringLiteral("0"));
}

// The recurrence is the creator's: an assignee's Save moves their occurrence
// by the task's own option and count, whatever the disabled fields were made to hold.
TEST_F(StatusTest, AnAssigneeMovesOnByTheTasksOwnRecurrence) {
    TaskStatusPanel& p = openAs();
    const int id = ownRecurring({{"recurg", QStringLiteral("1")}, {"recurgam", QStringLiteral("2")}, {"recurdate1", kNow}});
    p.open(QString::number(id), QStringLiteral("From"));
    EXPECT_FALSE(parts().Edit418->isEnabled());
    parts().Edit418->setText(QStringLiteral("6"));
    parts().CheckBox323->setChecked(true);
    setStatus(QStringLiteral("Completed"));
    p.Button167->click();
    EXPECT_TRUE(panel().Panel79->isHidden()) << p.Label2999->text().toStdString();
    EXPECT_EQ(row(id).dateTime(u"recurdate1"), kNow.addMonths(2));
    EXPECT_EQ(row(id).str(u"recurgam"), QStringLiteral("2"));
}

TEST_F(StatusTest, RefusalsAndAnUnchangedStatusWriteNothing) {
    TaskStatusPanel& p = openAs();
    const int id = ownRecurring({{"recurg", QStringLiteral("1")}, {"recurgam", QStringLiteral("x")}});
    const int before = count();
    p.open(QString::number(id), QStringLiteral("From"));
    const QDateTime was = row(id).dateTime(u"recurdate1");
    p.Button167Click();   // nothing changed
    EXPECT_EQ(count(), before);
    p.open(QString::number(id), QStringLiteral("From"));
    parts().Edit418->setText(QStringLiteral("x"));
    setStatus(QStringLiteral("Completed"));
    p.Button167Click();
    EXPECT_FALSE(panel().Panel79->isHidden());
    EXPECT_EQ(p.Label2999->text(), tasks::kMonthsRefused);
    EXPECT_EQ(count(), before);
    EXPECT_EQ(row(id).dateTime(u"recurdate1"), was);
}

TEST_F(StatusTest, ALostCommitAnswerOnARecurringCompletionSavesOnce) {
    TaskStatusPanel& p = openAs();
    const int id = ownRecurring({{"recura", QStringLiteral("1")}, {"recurdate1", kNow}});
    const int before = count();
    p.open(QString::number(id), QStringLiteral("From"));
    setStatus(QStringLiteral("Completed"));
    injectCommitFault(win->db(), CommitFault::Lost);
    p.Button167Click();
    win->db().faults = nullptr;
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(row(id).dateTime(u"recurdate1"), kNow.addDays(1));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(panel().Panel79->isHidden());
}

// The COMMIT of a completion: not sent, the save is not written and may be
// saved again; its outcome unknown, nothing is offered again until the task
// is opened anew; sent and found by its key, it stands once.
TEST_F(StatusTest, EveryCommitOutcomeOfACompletionLeavesOneOccurrenceAtMost) {
    struct Case {
        CommitFault fault;
        int rowsAfter;       // occurrence rows the faulted save leaves
        bool panelOpen;      // the panel still shows the task
        int rowsAfterRetry;  // after a second Save with the link back
    };
    const Case cases[] = {
        {CommitFault::NotSent, 0, true, 1},
        {CommitFault::UnknownNotSent, 0, true, 1},   // looked up at the second Save, not on file: saved once
        {CommitFault::Unknown, 1, true, 1},
        {CommitFault::Lost, 1, false, 1},
    };
    TaskStatusPanel& p = openAs();
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.fault));
        const int id = ownRecurring({{"recura", QStringLiteral("1")}, {"recurdate1", kNow}});
        const int before = count();
        p.open(QString::number(id), QStringLiteral("From"));
        setStatus(QStringLiteral("Completed"));
        injectCommitFault(win->db(), k.fault);
        p.Button167Click();
        win->db().faults = nullptr;
        win->db().settings().outcomeWaitMs = 15000;
        EXPECT_EQ(count(), before + k.rowsAfter);
        EXPECT_EQ(!panel().Panel79->isHidden(), k.panelOpen);
        if (k.panelOpen) {
            p.Button167Click();
            EXPECT_EQ(count(), before + k.rowsAfterRetry);
        }
    }
}

TEST_F(StatusTest, TheCreatorSavesTheTaskAndASupervisorItsDates) {
    TaskStatusPanel& p = openAs();
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}});
    p.open(QString::number(id), QStringLiteral("To"));
    p.Edit340->setText(QStringLiteral("New summary"));
    p.RichEdit18->setPlainText(QStringLiteral("a\nb"));
    setStatus(QStringLiteral("Deferred"));
    p.Button167Click();
    db::Row r = row(id);
    EXPECT_EQ(r.str(u"description"), QStringLiteral("New summary"));
    EXPECT_EQ(r.str(u"taskfull"), QStringLiteral("a~b~"));
    EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Deferred"));
    EXPECT_EQ(r.str(u"taskto1"), QStringLiteral("Mary Jones"));

    // Both assignee boxes emptied: refused, the row as it was.
    p.open(QString::number(id), QStringLiteral("To"));
    parts().ComboBox68->setCurrentText(QString());
    p.Edit340->setText(QStringLiteral("Lost summary"));
    p.Button167Click();
    EXPECT_FALSE(panel().Panel79->isHidden());
    EXPECT_FALSE(p.Label2999->text().isEmpty());
    EXPECT_EQ(row(id).str(u"description"), QStringLiteral("New summary"));
    EXPECT_EQ(row(id).str(u"taskto1"), QStringLiteral("Mary Jones"));

    // A supervisor in the assignee's view: the dates open and are saved.
    win->session.UserName = QStringLiteral("Orin Halvest");
    const int other = ownOnce({{"taskto1", QStringLiteral("Orin Halvest")}});
    p.open(QString::number(other), QStringLiteral("From"));
    EXPECT_TRUE(p.dt101->isEnabled());
    EXPECT_FALSE(p.Edit340->isEnabled());
    p.dt103->setDate(kNow.date().addDays(30));
    p.Button167Click();
    EXPECT_EQ(row(other).date(u"enddate"), kNow.date().addDays(30));
}

TEST_F(StatusTest, ASummaryTooLongForTheTaskIsRefusedInTheFieldsWordsAndOneAtTheLimitSaved) {
    TaskStatusPanel& p = openAs();
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}, {"description", QStringLiteral("Old summary")}});
    const QString euro(QChar(0x20AC));
    const QString details = row(id).str(u"taskfull");
    p.open(QString::number(id), QStringLiteral("To"));
    p.Edit340->setText(euro.repeated(21846));
    p.RichEdit18->setPlainText(QStringLiteral("New details"));
    p.Button167->click();
    EXPECT_EQ(p.Label2999->text(),
              QStringLiteral("The summary is too long: at most 65535 characters, fewer with accented letters or symbols. Nothing was saved."));
    EXPECT_EQ(row(id).str(u"description"), QStringLiteral("Old summary"));
    EXPECT_EQ(row(id).str(u"taskfull"), details);
    p.Edit340->setText(euro.repeated(21845));
    p.Button167->click();
    EXPECT_EQ(row(id).str(u"description"), euro.repeated(21845));
    EXPECT_TRUE(row(id).str(u"taskfull").startsWith(QStringLiteral("New details")));
}

TEST_F(StatusTest, CancelGoesBackByTheLinkOrRefillsTheList) {
    const int a = ownOnce(), b = ownOnce();
    TaskStatusPanel& p = openAs();
    p.open(QString::number(b), QStringLiteral("From"));
    p.Label2847->setText(QString::number(a));
    p.Button168Click();
    EXPECT_EQ(p.openId, QString::number(a));
    EXPECT_FALSE(panel().Panel79->isHidden());
    p.Button168Click();
    EXPECT_TRUE(panel().Panel79->isHidden());
    EXPECT_FALSE(panel().Panel78->isHidden());
    EXPECT_EQ(gridIds(), (std::vector<int>{a, b}));
}

TEST_F(StatusTest, ThePanelIsWholeOnEveryScreen) {
    const int id = ownRecurring({{"taskfrom", kUser}, {"taskto2", QStringLiteral("Anna Brown")}, {"linkup1", QStringLiteral("12")}});
    // Somebody else's: read-only, the reason on the status line.
    const int theirs = ownOnce({{"taskto1", QStringLiteral("Anna Brown")}});
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        TaskStatusPanel& p = openAs();
        for (const char* heading : {"From", "To"}) {
            p.open(QString::number(id), QLatin1String(heading));
            EXPECT_WHOLE(panel().Panel79);
            screenshot(panel().Panel79, QStringLiteral("taskstatus-%1-%2").arg(QLatin1String(heading)).arg(screen.width()));
        }
        p.open(QString::number(theirs), QStringLiteral("IR Nr"));
        EXPECT_FALSE(p.Label2999->text().isEmpty());
        EXPECT_WHOLE(panel().Panel79);
        screenshot(panel().Panel79, QStringLiteral("taskstatus-readonly-%1").arg(screen.width()));
    }
}

}  // namespace
