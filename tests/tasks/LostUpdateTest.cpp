// Two workstations on one task: each Save writes only what its operator
// changed, a change by the other to other fields stays, and a change to the
// same field is told, with the entries kept for a second Save. Every road is
// run several times over, the two Saves in either order.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "shared/Session.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"

using namespace testing_hvx;

namespace {

const QString kLostAnna = QStringLiteral("Anna Brown");
const QString kLostOrin = QStringLiteral("Orin Halvest");   // a task supervisor

class LostUpdateTest : public TaskTest {
protected:
    // The second workstation, its operator logged in there.
    MainWindow& other(const QString& name, const QString& role = {}) {
        Operator o;
        o.code = QStringLiteral("OTHER%1").arg(++others_);
        o.name = name;
        o.role1 = role;
        givenOperator(o);
        second = makeWindow();
        second->session.mymac = QStringLiteral("77-77-77-77-77-%1").arg(others_, 2, 10, QLatin1Char('0'));
        login(*second, o.code, o.password);
        EXPECT_TRUE(second->session.loggedIn);
        second->get<TaskManPanel>()->Open1Click();
        return *second;
    }
    static TaskStatusPanel& open(MainWindow& w, int id, const char* heading) {
        TaskStatusPanel& p = *w.get<TaskStatusPanel>();
        p.open(QString::number(id), QLatin1String(heading));
        EXPECT_FALSE(w.get<TaskManPanel>()->Panel79->isHidden());
        return p;
    }
    db::Row row(int id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    std::unique_ptr<MainWindow> second;
    int others_ = 0;
};

TEST_F(LostUpdateTest, TheCreatorsStaleFormKeepsTheAssigneesCompletion) {
    logIn();
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostAnna}, {"taskprior", QStringLiteral("Normal")}});
        TaskStatusPanel& mine = open(*win, id, "To");
        TaskStatusPanel& hers = open(anna, id, "From");
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers.Button167->click();
        mine.ComboBox70->setCurrentText(QStringLiteral("High"));
        mine.Button167->click();
        EXPECT_TRUE(panel().Panel79->isHidden()) << mine.Label2999->text().toStdString();
        const db::Row r = row(id);
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskprior"), QStringLiteral("High"));
    }
}

TEST_F(LostUpdateTest, TheAssigneesStaleFormKeepsTheCreatorsChangesAndIsToldOfHerStatus) {
    logIn();
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Different fields: both stand.
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostAnna}, {"description", QStringLiteral("Call the family")}});
        TaskStatusPanel& mine = open(*win, id, "To");
        TaskStatusPanel& hers = open(anna, id, "From");
        mine.Edit340->setText(QStringLiteral("Call the family back"));
        mine.ComboBox70->setCurrentText(QStringLiteral("High"));
        mine.Button167->click();
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers.Button167->click();
        EXPECT_TRUE(anna.get<TaskManPanel>()->Panel79->isHidden()) << hers.Label2999->text().toStdString();
        db::Row r = row(id);
        EXPECT_EQ(r.str(u"description"), QStringLiteral("Call the family back"));
        EXPECT_EQ(r.str(u"taskprior"), QStringLiteral("High"));
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));

        // The same field: the second is told, keeps her entry, and a second Save writes it.
        const int two = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostAnna}});
        TaskStatusPanel& mine2 = open(*win, two, "To");
        TaskStatusPanel& hers2 = open(anna, two, "From");
        mine2.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
        mine2.Button167->click();
        hers2.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers2.Button167->click();
        EXPECT_FALSE(anna.get<TaskManPanel>()->Panel79->isHidden());
        EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1),
                  QStringLiteral("Task %1 was changed by someone else since you opened it: Status is now \"Deferred\". Nothing was saved; your "
                                 "entries are kept. Press Save again to save them over these changes.")
                      .arg(two));
        EXPECT_EQ(hers2.Label2999->text(), QStringLiteral("Not saved: task %1 was changed by someone else meanwhile. Your entries are kept; "
                                                          "press Save again to save them over it.")
                                               .arg(two));
        EXPECT_EQ(hers2.ComboBox69->currentText(), QStringLiteral("Completed"));
        EXPECT_EQ(row(two).str(u"taskstat"), QStringLiteral("Deferred"));
        hers2.Button167->click();
        EXPECT_TRUE(anna.get<TaskManPanel>()->Panel79->isHidden()) << hers2.Label2999->text().toStdString();
        r = row(two);
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
    }
}

TEST_F(LostUpdateTest, TwoAssigneesFromStaleFormsBothCompleteAndCloseTheTask) {
    logIn();
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int id = ownOnce({{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", kUser}, {"taskto2", kLostAnna}});
        TaskStatusPanel& mine = open(*win, id, "From");
        TaskStatusPanel& hers = open(anna, id, "From");
        mine.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        // Either one first.
        (round % 2 ? mine : hers).Button167->click();
        (round % 2 ? hers : mine).Button167->click();
        EXPECT_TRUE(panel().Panel79->isHidden()) << mine.Label2999->text().toStdString();
        EXPECT_TRUE(anna.get<TaskManPanel>()->Panel79->isHidden()) << hers.Label2999->text().toStdString();
        const db::Row r = row(id);
        EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskstat2"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
    }
}

TEST_F(LostUpdateTest, ASupervisorsDatesKeepTheCreatorsAndAreToldOfTheSameDate) {
    logIn();
    panel().Open1Click();
    MainWindow& orin = other(kLostOrin);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QDateTime start = kNow.addDays(-1), end = kNow.addDays(5);
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostOrin}, {"startdate", start}, {"enddate", end}});
        TaskStatusPanel& mine = open(*win, id, "To");
        TaskStatusPanel& his = open(orin, id, "From");
        mine.dt101->setDate(start.date().addDays(-2));
        mine.Button167->click();
        his.dt103->setDate(end.date().addDays(10));
        his.Button167->click();
        EXPECT_TRUE(orin.get<TaskManPanel>()->Panel79->isHidden()) << his.Label2999->text().toStdString();
        db::Row r = row(id);
        EXPECT_EQ(r.date(u"startdate"), start.date().addDays(-2));
        EXPECT_EQ(r.date(u"enddate"), end.date().addDays(10));

        // Both move the end: the supervisor is told, and his second Save stands.
        TaskStatusPanel& mine2 = open(*win, id, "To");
        TaskStatusPanel& his2 = open(orin, id, "From");
        mine2.dt103->setDate(end.date().addDays(20));
        mine2.Button167->click();
        his2.dt103->setDate(end.date().addDays(30));
        his2.Button167->click();
        EXPECT_FALSE(orin.get<TaskManPanel>()->Panel79->isHidden());
        EXPECT_TRUE(dialogs.messages.value(dialogs.messages.size() - 1).contains(QStringLiteral("End Date is now %1").arg(ui::shortDate(end.date().addDays(20)))))
            << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(row(id).date(u"enddate"), end.date().addDays(20));
        his2.Button167->click();
        EXPECT_TRUE(orin.get<TaskManPanel>()->Panel79->isHidden()) << his2.Label2999->text().toStdString();
        r = row(id);
        EXPECT_EQ(r.date(u"enddate"), end.date().addDays(30));
        EXPECT_EQ(r.date(u"startdate"), start.date().addDays(-2));
    }
}

// An occurrence of a role task recorded by one head of department is not
// recorded again by another whose form opened on it: the second is told, and
// a second Save works on the occurrence now due at the branch.
TEST_F(LostUpdateTest, AnOccurrenceIsRecordedOnceFromTwoForms) {
    logIn(QStringLiteral("HOD"));
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna, QStringLiteral("HOD"));
    const auto tasks = [&] { return int(db().query(QStringLiteral("select count(*) as n from tasks")).first().toInt(u"n")); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int id = ownRecurring({{"taskto1", QStringLiteral("HOD")}, {"recura", QStringLiteral("1")}, {"borelorecur", kNow}});
        const int before = tasks();
        TaskStatusPanel& mine = open(*win, id, "From");
        TaskStatusPanel& hers = open(anna, id, "From");
        mine.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        (round % 2 ? mine : hers).Button167->click();
        TaskStatusPanel& late = round % 2 ? hers : mine;
        late.Button167->click();
        EXPECT_EQ(row(id).dateTime(u"borelorecur"), kNow.addDays(1));
        EXPECT_EQ(tasks(), before + 1);
        EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1),
                  QStringLiteral("Task %1 was changed by someone else since you opened it: the occurrence at your branch is now %2 %3. "
                                 "Nothing was saved; your entries are kept. Press Save again to save them over these changes.")
                      .arg(id)
                      .arg(ui::shortDate(kNow.date().addDays(1)), ui::longTime(kNow.time())));
        EXPECT_EQ(late.dt106->date(), kNow.date().addDays(1));
        late.Button167->click();
        EXPECT_EQ(row(id).dateTime(u"borelorecur"), kNow.addDays(2));
        EXPECT_EQ(tasks(), before + 2);
    }
}

}  // namespace
