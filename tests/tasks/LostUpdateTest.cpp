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

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "TaskFixture.h"
#include "shared/Session.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskStatusParts.h"
#include "tasks/TaskStatusPanel.h"

using namespace testing_hvx;

namespace {

// Anna sits at a second workstation, as an assignee or as another head of department. Orin and
// Tobi log in without a role, and Ben and Cara never get a window: they are just names to choose
// for a slot.
const QString kLostAnna = QStringLiteral("Anna Brown");
const QString kLostOrin = QStringLiteral("Orin Halvest");   // a task supervisor
const QString kLostTobi = QStringLiteral("Tobi Varnell");   // another
const QString kLostBen = QStringLiteral("Ben Mokoena");
const QString kLostCara = QStringLiteral("Cara Jansen");

// Builds the expected message for one slot. The slot is counted from 1 while the panels' arrays
// count from 0, so people[3] is checked with slot 4. The button is the word the operator has to
// press again, "Update" or "Close".
QString slotConflict(int id, int slot, const QString& now, const char* button) {
    return QStringLiteral("Task %1 was changed by someone else since you opened it: Slot %2 is now \"%3\". Nothing was saved; your entries "
                          "are kept. Press %4 again to save them over these changes.")
        .arg(id)
        .arg(slot)
        .arg(now, QLatin1String(button));
}

// Adds further main windows to the fixture's own. All of them work on the same tasks, so a form
// opened in one goes stale as soon as another saves.
class LostUpdateTest : public TaskTest {
protected:
    // The second workstation, its operator logged in there.
    MainWindow& other(const QString& name, const QString& role = {}) {
        Operator o;
        // The counter is shared with person(), so codes never repeat within a test: a window made
        // first is OTHER1 and a person after it PERSON2.
        o.code = QStringLiteral("OTHER%1").arg(++others_);
        o.name = name;
        o.role1 = role;
        givenOperator(o);
        // The vector holds pointers, so a reference returned for one window stays good when a
        // later call makes the vector grow.
        seconds.push_back(makeWindow());
        MainWindow& second = *seconds.back();
        // Gives each workstation an address of its own, padded to two digits: the first is
        // 77-77-77-77-77-01.
        second.session.mymac = QStringLiteral("77-77-77-77-77-%1").arg(others_, 2, 10, QLatin1Char('0'));
        login(second, o.code, o.password);
        EXPECT_TRUE(second.session.loggedIn);
        second.get<TaskManPanel>()->Open1Click();
        return second;
    }
    // Opens the task in the window's one status panel. Opening another task in the same window
    // reuses that panel, so mine and mine2 in the tests below are the same object. Panel79 is
    // showing while a form is open, and the tests read its being hidden after a Save as the Save
    // having gone through.
    static TaskStatusPanel& open(MainWindow& w, int id, const char* heading) {
        TaskStatusPanel& p = *w.get<TaskStatusPanel>();
        p.open(QString::number(id), QLatin1String(heading));
        EXPECT_FALSE(w.get<TaskManPanel>()->Panel79->isHidden());
        return p;
    }
    // Reads the row from the table each time, so the checks see what was stored and not what a
    // form still shows.
    db::Row row(int id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    // A person the slot lists offer.
    void person(const QString& name) {
        Operator o;
        o.code = QStringLiteral("PERSON%1").arg(++others_);
        o.name = name;
        givenOperator(o);
    }
    // The extra windows must go before the fixture takes down what they share. Left to the
    // destructor, they would outlive the base TearDown, which runs earlier.
    void TearDown() override {
        seconds.clear();
        TaskTest::TearDown();
    }
    // Owns the further workstations until TearDown; other() hands out references into it.
    std::vector<std::unique_ptr<MainWindow>> seconds;
    int others_ = 0;
};

// Both forms are opened before either Save, so the creator's form still holds the old status when
// he saves a new priority.
TEST_F(LostUpdateTest, TheCreatorsStaleFormKeepsTheAssigneesCompletion) {
    logIn();
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A new task for each round, so no round starts from what the one before it left behind.
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostAnna}, {"taskprior", QStringLiteral("Normal")}});
        TaskStatusPanel& mine = open(*win, id, "To");
        TaskStatusPanel& hers = open(anna, id, "From");
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers.Button167->click();
        // He touches the priority alone. If his Save wrote the whole form, the status he read
        // earlier would undo Anna's completion.
        mine.ComboBox70->setCurrentText(QStringLiteral("High"));
        mine.Button167->click();
        EXPECT_TRUE(panel().Panel79->isHidden()) << mine.Label2999->text().toStdString();
        const db::Row r = row(id);
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
        // Anna is the sole assignee, so completing her slot completes the task as a whole too.
        EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskprior"), QStringLiteral("High"));
    }
}

// Two halves on separate tasks: changes to different fields must both stand, and a change to the
// same field must be refused once and then accepted.
TEST_F(LostUpdateTest, TheAssigneesStaleFormKeepsTheCreatorsChangesAndIsToldOfHerStatus) {
    logIn();
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Different fields: both stand.
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostAnna}, {"description", QStringLiteral("Call the family")}});
        TaskStatusPanel& mine = open(*win, id, "To");
        // Opened before the creator saves, so this form knows neither the new description nor the
        // new priority.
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
        // For the creator the box sets the task's overall status, which is the value Anna is told
        // of below.
        mine2.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
        mine2.Button167->click();
        hers2.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers2.Button167->click();
        EXPECT_FALSE(anna.get<TaskManPanel>()->Panel79->isHidden());
        // QList::value gives an empty string for an index out of range, so with no message at all
        // the check fails instead of reading past the list.
        EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1),
                  QStringLiteral("Task %1 was changed by someone else since you opened it: Status is now \"Deferred\". Nothing was saved; your "
                                 "entries are kept. Press Save again to save them over these changes.")
                      .arg(two));
        // The form's own label gives the short version, without the field's new value; the message
        // box carries that.
        EXPECT_EQ(hers2.Label2999->text(), QStringLiteral("Not saved: task %1 was changed by someone else meanwhile. Your entries are kept; "
                                                          "press Save again to save them over it.")
                                               .arg(two));
        EXPECT_EQ(hers2.ComboBox69->currentText(), QStringLiteral("Completed"));
        // The refused Save has to leave the table as it was, with the creator's value still in it.
        EXPECT_EQ(row(two).str(u"taskstat"), QStringLiteral("Deferred"));
        // Pressed with nothing altered on the form: having been told of "Deferred", she now writes
        // over it.
        hers2.Button167->click();
        EXPECT_TRUE(anna.get<TaskManPanel>()->Panel79->isHidden()) << hers2.Label2999->text().toStdString();
        r = row(two);
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
    }
}

// The task closes when the last open slot is completed. Whoever saves second has a form on which
// the other slot is still open, so the overall status must come from the slots as they stand in
// the table at that moment.
TEST_F(LostUpdateTest, TwoAssigneesFromStaleFormsBothCompleteAndCloseTheTask) {
    logIn();
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna);
    // Four rounds run each order of the two Saves twice.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int id = ownOnce({{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", kUser}, {"taskto2", kLostAnna}});
        TaskStatusPanel& mine = open(*win, id, "From");
        TaskStatusPanel& hers = open(anna, id, "From");
        mine.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        // Both entries are made before the first Save, so neither form can pick up the other's
        // result.
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        // Either one first.
        (round % 2 ? mine : hers).Button167->click();
        (round % 2 ? hers : mine).Button167->click();
        EXPECT_TRUE(panel().Panel79->isHidden()) << mine.Label2999->text().toStdString();
        EXPECT_TRUE(anna.get<TaskManPanel>()->Panel79->isHidden()) << hers.Label2999->text().toStdString();
        const db::Row r = row(id);
        EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
        EXPECT_EQ(r.str(u"taskstat2"), QStringLiteral("Completed"));
        // Fails if the second Save judged by its stale form, since the other slot would then still
        // seem open.
        EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
    }
}

// The creator moves the start (dt101) and the supervisor the end (dt103), so the first pair of
// Saves does not clash. The second pair moves the end from both sides.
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
        // His form still shows the old start, which must not be written back over the creator's.
        his.dt103->setDate(end.date().addDays(10));
        his.Button167->click();
        EXPECT_TRUE(orin.get<TaskManPanel>()->Panel79->isHidden()) << his.Label2999->text().toStdString();
        db::Row r = row(id);
        EXPECT_EQ(r.date(u"startdate"), start.date().addDays(-2));
        EXPECT_EQ(r.date(u"enddate"), end.date().addDays(10));

        // Both move the end: the supervisor is told, and his second Save stands.
        TaskStatusPanel& mine2 = open(*win, id, "To");
        // Both forms are opened again so that they begin from the same saved dates; the clash
        // below is then about the end date alone.
        TaskStatusPanel& his2 = open(orin, id, "From");
        mine2.dt103->setDate(end.date().addDays(20));
        mine2.Button167->click();
        his2.dt103->setDate(end.date().addDays(30));
        his2.Button167->click();
        EXPECT_FALSE(orin.get<TaskManPanel>()->Panel79->isHidden());
        // The message has to name the date in the table, 20 days on, and not the 30 days the
        // supervisor entered.
        EXPECT_TRUE(dialogs.messages.value(dialogs.messages.size() - 1).contains(QStringLiteral("End Date is now %1").arg(ui::shortDate(end.date().addDays(20)))))
            << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(row(id).date(u"enddate"), end.date().addDays(20));
        his2.Button167->click();
        EXPECT_TRUE(orin.get<TaskManPanel>()->Panel79->isHidden()) << his2.Label2999->text().toStdString();
        r = row(id);
        EXPECT_EQ(r.date(u"enddate"), end.date().addDays(30));
        // The start moved in the first half also survives the repeated Save, which writes over the
        // end date and no more.
        EXPECT_EQ(r.date(u"startdate"), start.date().addDays(-2));
    }
}

// An occurrence of a role task recorded by one head of department is not
// recorded again by another whose form opened on it: the second is told, and
// a second Save works on the occurrence now due at the branch.
TEST_F(LostUpdateTest, AnOccurrenceIsRecordedOnceFromTwoForms) {
    // Both operators are heads of department, so the role in slot 1 lets each of them record the
    // same occurrence.
    logIn(QStringLiteral("HOD"));
    panel().Open1Click();
    MainWindow& anna = other(kLostAnna, QStringLiteral("HOD"));
    // Counts the rows of the whole table. Recording an occurrence adds one task, so the difference
    // from "before" is the number of occurrences recorded.
    const auto tasks = [&] { return int(db().query(QStringLiteral("select count(*) as n from tasks")).first().toInt(u"n")); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The branch's due moment is kNow, and with this recurrence each recorded occurrence moves
        // it on by one day.
        const int id = ownRecurring({{"taskto1", QStringLiteral("HOD")}, {"recura", QStringLiteral("1")}, {"borelorecur", kNow}});
        const int before = tasks();
        TaskStatusPanel& mine = open(*win, id, "From");
        TaskStatusPanel& hers = open(anna, id, "From");
        mine.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        hers.ComboBox69->setCurrentText(QStringLiteral("Completed"));
        (round % 2 ? mine : hers).Button167->click();
        // The form pressed second: in round 0 Anna goes first and the fixture's operator is late,
        // in round 1 the other way round.
        TaskStatusPanel& late = round % 2 ? hers : mine;
        late.Button167->click();
        // One day on and one row more although two Saves were pressed. Two days would mean the
        // same occurrence had been recorded twice.
        EXPECT_EQ(row(id).dateTime(u"borelorecur"), kNow.addDays(1));
        EXPECT_EQ(tasks(), before + 1);
        EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1),
                  QStringLiteral("Task %1 was changed by someone else since you opened it: the occurrence at your branch is now %2 %3. "
                                 "Nothing was saved; your entries are kept. Press Save again to save them over these changes.")
                      .arg(id)
                      .arg(ui::shortDate(kNow.date().addDays(1)), ui::longTime(kNow.time())));
        // The refusal also brings the late form up to the new occurrence, so the operator sees
        // what a second Save will record.
        EXPECT_EQ(late.dt106->date(), kNow.date().addDays(1));
        // This Save stands for the next occurrence, not the one already recorded: the due moment
        // goes to two days on and a second row is added.
        late.Button167->click();
        EXPECT_EQ(row(id).dateTime(u"borelorecur"), kNow.addDays(2));
        EXPECT_EQ(tasks(), before + 2);
    }
}

// ---- The slots from two workstations

// People "Update" from two workstations, the creator and a supervisor or two
// supervisors, in either order: each writes only the slots its operator
// changed, and the same slot changed by both is told to the second, whose
// second press writes over it.
TEST_F(LostUpdateTest, PeopleUpdateFromTwoWorkstationsLosesNoSlot) {
    // The two must exist as operators before a slot can be set to their names.
    person(kLostBen);
    person(kLostCara);
    logIn();
    panel().Open1Click();
    MainWindow& orin = other(kLostOrin);
    MainWindow& tobi = other(kLostTobi);
    const struct { MainWindow* w; QString name; } creator{win.get(), kUser}, sup1{&orin, kLostOrin}, sup2{&tobi, kLostTobi};
    // The round number picks the pair and the order: round % 4 below 2 sets the creator against
    // Orin, otherwise Tobi against Orin, and odd rounds let the first of the pair press first.
    // Each of the four combinations comes up eight times.
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        const auto& a = round % 4 < 2 ? creator : sup2;
        const auto& b = sup1;
        const bool aFirst = round % 2;
        // Slot 2 begins as "In Progress" so that the check after the Update can tell a reset
        // status from one left over by Cara.
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostBen}, {"taskto2", kLostCara}, {"taskstat2", QStringLiteral("In Progress")}});
        TaskStatusPanel& sa = open(*a.w, id, "To");
        TaskStatusPanel& sb = open(*b.w, id, "To");
        TaskPeoplePanel& pa = *a.w->get<TaskPeoplePanel>();
        TaskPeoplePanel& pb = *b.w->get<TaskPeoplePanel>();
        // Both panels start editing before either one saves, so each holds the slots as they were
        // before the other's change.
        pa.Button587->click();
        pb.Button587->click();
        ASSERT_TRUE(pa.Button589->isEnabled());
        ASSERT_TRUE(pb.Button589->isEnabled());
        // Different slots: both stand.
        ui::choose(sb.people[1], b.name);
        // The array counts from 0: people[1] above is slot 2 and people[2] is slot 3.
        ui::choose(sa.people[2], a.name);
        (aFirst ? pa : pb).Button589->click();
        (aFirst ? pb : pa).Button589->click();
        EXPECT_EQ(pa.Label173Why->text(), QStringLiteral("Saved."));
        EXPECT_EQ(pb.Label173Why->text(), QStringLiteral("Saved."));
        db::Row r = row(id);
        // Slot 1 was touched by neither and must still hold Ben after both Updates.
        EXPECT_EQ(r.str(u"taskto1"), kLostBen);
        EXPECT_EQ(r.str(u"taskto2"), b.name);
        // Slot 2 now has a new person, so the status starts afresh instead of carrying on the "In
        // Progress" of the one replaced.
        EXPECT_EQ(r.str(u"taskstat2"), QStringLiteral("Not Started"));
        EXPECT_EQ(r.str(u"taskto3"), a.name);
        EXPECT_EQ(r.str(u"taskstat3"), QStringLiteral("Not Started"));

        // The same slot: the second is told what it holds now, keeps its entry, and a second press writes it.
        ui::choose(sa.people[3], kLostCara);
        ui::choose(sb.people[3], kLostBen);
        TaskPeoplePanel& early = aFirst ? pa : pb;
        TaskPeoplePanel& late = aFirst ? pb : pa;
        const QString earlyName = aFirst ? kLostCara : kLostBen, lateName = aFirst ? kLostBen : kLostCara;
        early.Button589->click();
        late.Button589->click();
        // Index 3 is slot 4, and the name told is the one the early Update stored.
        EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), slotConflict(id, 4, earlyName, "Update"));
        EXPECT_TRUE(late.Label173Why->text().startsWith(QStringLiteral("Not saved: task %1 was changed by someone else").arg(id)));
        EXPECT_EQ(row(id).str(u"taskto4"), earlyName);
        EXPECT_EQ((aFirst ? sb : sa).people[3]->currentText(), lateName);
        // The second press writes the late name, having been told of the early one.
        late.Button589->click();
        EXPECT_EQ(late.Label173Why->text(), QStringLiteral("Saved."));
        r = row(id);
        EXPECT_EQ(r.str(u"taskto4"), lateName);
        // Writing over slot 4 must not carry along older values for the slots changed earlier in
        // the round.
        EXPECT_EQ(r.str(u"taskto2"), b.name);
        EXPECT_EQ(r.str(u"taskto3"), a.name);
    }
}

// "More" then "Close" on the creator's form while a supervisor changes the
// slots from another workstation: a Close with nothing changed writes
// nothing, a changed box writes its slot only, and the same slot changed by
// both is told to the second in either order.
TEST_F(LostUpdateTest, MoreThenCloseFromAStaleFormLosesNoSlot) {
    // "More" opens Panel126 with slot boxes of its own, and its "Close" is also what saves them. A
    // Close that is accepted hides the panel; a refused one leaves it open with the reason in its
    // refusal label.
    person(kLostBen);
    person(kLostCara);
    logIn();
    panel().Open1Click();
    MainWindow& orin = other(kLostOrin);
    TaskStatusParts& parts = *win->get<TaskStatusParts>();
    TaskPeoplePanel& his = *orin.get<TaskPeoplePanel>();
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        // Odd rounds press the creator's Close first, even rounds the supervisor's Update.
        const bool mineFirst = round % 2;
        const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostBen}, {"taskto2", kLostCara}});
        open(*win, id, "To");
        TaskStatusPanel& hisForm = open(orin, id, "To");
        // He starts editing before the creator opens "More", and both go on working from forms
        // opened at the start of the round.
        his.Button587->click();
        parts.Button310->click();
        ASSERT_FALSE(parts.Panel126->isHidden());
        // Nothing changed here: Close writes nothing, before or after his change.
        ui::choose(hisForm.people[3], kLostOrin);
        if (!mineFirst) his.Button589->click();
        // In even rounds slot 4 has just been filled behind this panel's back. A Close that wrote
        // its boxes as they stand would empty it again.
        parts.Panel126->Close->click();
        EXPECT_TRUE(parts.Panel126->isHidden()) << parts.Panel126->refusal->text().toStdString();
        if (mineFirst) his.Button589->click();
        EXPECT_EQ(his.Label173Why->text(), QStringLiteral("Saved."));
        db::Row r = row(id);
        EXPECT_EQ(r.str(u"taskto4"), kLostOrin);
        EXPECT_EQ(r.str(u"taskto2"), kLostCara);

        // Different slots: both stand.
        parts.Button310->click();
        // Index 4 is slot 5 on this side, and index 5 on his side is slot 6, so the two changes do
        // not meet.
        ui::choose(parts.Panel126->slot[4], kLostCara);
        ui::choose(hisForm.people[5], kLostBen);
        if (!mineFirst) his.Button589->click();
        parts.Panel126->Close->click();
        EXPECT_TRUE(parts.Panel126->isHidden()) << parts.Panel126->refusal->text().toStdString();
        if (mineFirst) his.Button589->click();
        EXPECT_EQ(his.Label173Why->text(), QStringLiteral("Saved."));
        r = row(id);
        EXPECT_EQ(r.str(u"taskto5"), kLostCara);
        EXPECT_EQ(r.str(u"taskto6"), kLostBen);
        // Slot 4 was filled after the creator's form was opened; it must survive his Close that
        // does write something.
        EXPECT_EQ(r.str(u"taskto4"), kLostOrin);

        // The same slot: the second is told, and its second press writes over it.
        parts.Button310->click();
        ui::choose(parts.Panel126->slot[6], kLostCara);
        ui::choose(hisForm.people[6], kLostOrin);
        // The two branches mirror each other, since the refusal appears in a different place
        // depending on who comes second: in the Update panel's label or in the "More" panel.
        if (mineFirst) {
            parts.Panel126->Close->click();
            EXPECT_TRUE(parts.Panel126->isHidden());
            his.Button589->click();
            EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), slotConflict(id, 7, kLostCara, "Update"));
            EXPECT_EQ(row(id).str(u"taskto7"), kLostCara);
            // His second press wins, so slot 7 ends with the supervisor's choice in this order and
            // with the creator's in the other.
            his.Button589->click();
            EXPECT_EQ(his.Label173Why->text(), QStringLiteral("Saved."));
            EXPECT_EQ(row(id).str(u"taskto7"), kLostOrin);
        } else {
            his.Button589->click();
            parts.Panel126->Close->click();
            // The panel has to stay open after a refusal, because closing it would throw away the
            // entry that the operator is told is kept.
            EXPECT_FALSE(parts.Panel126->isHidden());
            EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), slotConflict(id, 7, kLostOrin, "Close"));
            EXPECT_TRUE(parts.Panel126->refusal->text().startsWith(QStringLiteral("Not saved: task %1 was changed by someone else").arg(id)));
            EXPECT_EQ(row(id).str(u"taskto7"), kLostOrin);
            EXPECT_EQ(parts.Panel126->slot[6]->currentText(), kLostCara);
            parts.Panel126->Close->click();
            EXPECT_TRUE(parts.Panel126->isHidden()) << parts.Panel126->refusal->text().toStdString();
            EXPECT_EQ(row(id).str(u"taskto7"), kLostCara);
        }
        r = row(id);
        // Whichever way slot 7 was settled, the slots filled earlier in the round are unchanged.
        EXPECT_EQ(r.str(u"taskto4"), kLostOrin);
        EXPECT_EQ(r.str(u"taskto5"), kLostCara);
        EXPECT_EQ(r.str(u"taskto6"), kLostBen);
    }
}

// ---- Saves that stood

// The connection drops as the first statement after a task save's commit is
// sent: the save is told as saved, and it is not offered to be made again.
TEST_F(LostUpdateTest, ASaveThatStoodIsToldSavedWhenTheConnectionDropsAfterIt) {
    person(kLostBen);
    logIn(QStringLiteral("HOD"));
    panel().Open1Click();
    TaskStatusPanel& st = *win->get<TaskStatusPanel>();
    TaskPeoplePanel& people = *win->get<TaskPeoplePanel>();
    TaskAttachmentsPanel& images = *win->get<TaskAttachmentsPanel>();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("minutes.pdf"));
    {
        // The file object lives in a block of its own so that it is closed, and its text written
        // out, before the attachment is read from disk.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    const auto count = [&](const QString& sql, int id) { return db().query(sql, {id}).first().str(0).toInt(); };
    // Set by each case's arrange and read by its other functions through the reference, so arrange
    // has to run first.
    int id = 0;
    // One entry for each kind of save, all driven by the same loop: arrange makes the task and
    // fills in the form, press is the button that saves, and the rest says what must be true after
    // the connection is lost.
    const struct {
        const char* what;
        std::function<void()> arrange;
        QPushButton* press;
        const char* last;      // the statement whose answer comes before the connection goes
        QString says;          // how the error after it begins
        std::function<int()> rows;   // what the save wrote: one row
        std::function<bool()> offered;   // the save still offered
    } cases[] = {
        {"status save",
         [&] {
             id = ownRecurring({{"recura", QStringLiteral("1")}});
             open(*win, id, "From");
             st.ComboBox69->setCurrentText(QStringLiteral("Completed"));
         },
         st.Button167, "COMMIT", QStringLiteral("Task %1 is saved, but the list was not read again"),
         [&] { return db().query(QStringLiteral("select count(*) from tasks where recur = '0' and description = 'Count the coffins'")).first().str(0).toInt(); },
         [&] { return !panel().Panel79->isHidden(); }},
        {"start next recurrence",
         [&] {
             id = ownRecurring({{"recura", QStringLiteral("1")}, {"taskto1", QStringLiteral("HOD")}, {"borelorecur", kNow.addSecs(-60)}});
             open(*win, id, "From");
         },
         st.Button609, "COMMIT", QStringLiteral("was started for this occurrence, but the list was not read again"),
         [&] { return count(QStringLiteral("select count(*) from tasks where taskfull like concat('Task created from task : ', ?, '~%')"), id); },
         [&] { return !st.Button609->isHidden(); }},
        {"people",
         [&] {
             id = ownOnce({{"taskfrom", kUser}, {"taskto1", kLostBen}});
             open(*win, id, "To");
             people.Button587->click();
             // Index 1 is slot 2, which is why the count below looks at taskto2. Ben already
             // stands in slot 1, so his name there proves nothing.
             ui::choose(st.people[1], kLostBen);
         },
         people.Button589, "COMMIT", QStringLiteral("The people of task %1 are saved, but the list was not read again"),
         [&] { return count(QStringLiteral("select count(*) from tasks where tranid = ? and taskto2 = 'Ben Mokoena'"), id); },
         [&] {
             // Pressed again: nothing is written again.
             const QDateTime at = row(id).dateTime(u"task2date");
             // The panel stays open after an Update, so whether the save is still pending is found
             // out by pressing again. It must report that nothing was changed and leave the slot's
             // date as it was.
             people.Button589->click();
             return people.Label173Why->text() != QStringLiteral("Nothing was changed: nothing was saved.") || row(id).dateTime(u"task2date") != at;
         }},
        {"attachment",
         [&] {
             id = ownOnce();
             open(*win, id, "From");
             images.Button610->click();
             images.Button612->click();
             images.Edit635->setText(pdf);
             images.Edit765->setText(QStringLiteral("Minutes"));
         },
         images.Button614, "call task_attach", QStringLiteral("Minutes is stored with the task, but the list was not read again"),
         [&] { return count(QStringLiteral("select count(*) from taskimag where taskid = ?"), id); },
         [&] { return !images.Panel180->isHidden(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.arrange();
        // Taken after arrange, which may itself add rows that the count would include.
        const int before = k.rows();
        // Leaves just the errors of this case for the loop at the end.
        dialogs.errors.clear();
        enum { Before, Answered, Dropped };
        auto state = std::make_shared<int>(Before);
        // Called before and after each statement; returning true makes the connection fail. The
        // state moves to Answered once the chosen statement has been answered, and the next one
        // about to be sent is dropped. So the save itself stands and the reading of the list after
        // it fails. From Dropped on it returns false, so the fault strikes once.
        win->db().faults = [state, last = QLatin1String(k.last)](bool after, const QString& sql) {
            if (*state == Before && after && sql.startsWith(last)) *state = Answered;
            else if (*state == Answered && !after) {
                *state = Dropped;
                return true;
            }
            return false;
        };
        k.press->click();
        const bool dropped = *state == Dropped;
        // The hook goes before the table is queried again, so the checks below run on an
        // undisturbed connection.
        win->db().faults = nullptr;
        win->db().ensureConnected();   // as the next click's guard does
        // Without a statement after the save there would be no drop, and the remaining checks
        // would prove nothing about it.
        EXPECT_TRUE(dropped);
        EXPECT_EQ(k.rows(), before + 1);
        // Some of the texts name the task and some do not, so the number is put in just where
        // there is a place for it.
        const QString says = k.says.contains(QLatin1String("%1")) ? k.says.arg(id) : k.says;
        // Stops here when no error was shown, since the loop below would pass on an empty list
        // without checking anything.
        ASSERT_FALSE(dialogs.errors.isEmpty());
        for (const QString& e : dialogs.errors) {
            EXPECT_TRUE(e.contains(says)) << e.toStdString();
            EXPECT_FALSE(e.contains(QStringLiteral("not saved"))) << e.toStdString();
        }
        EXPECT_FALSE(k.offered());
        // Counted again because asking whether the save is still offered may press the button once
        // more, and that press must not add a row.
        EXPECT_EQ(k.rows(), before + 1);
    }
}

}  // namespace
