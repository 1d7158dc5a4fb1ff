// The task manager's other lists on tables of tasks and person choices: by
// me open and completed, to me completed, new and updated, the future list
// with its horizon and sections; and on the panel: the box switching, the
// untick order, the count on every path, the cells a shorter list reuses.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <functional>

#include "TaskFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"
#include "tasks/FilterLists.h"
#include "tasks/TaskManPanel.h"

using namespace testing_hvx;
using tasks::Filter;

namespace {

// The Mary columns in the tables below rest on ownOnce and ownRecurring naming her as creator
// unless a case sets taskfrom. Peter is the assignee of the tasks that byMe makes.
const QString kMary = QStringLiteral("Mary Jones"), kPeter = QStringLiteral("Peter Brown");
const QString kDone = QStringLiteral("Completed"), kBusy = QStringLiteral("In Progress");

// Gives a number and not a yes or no, so a row that a list returns twice fails a case that expects
// 1.
int countOf(const std::vector<int>& ids, int id) { return int(std::count(ids.begin(), ids.end(), id)); }

}  // namespace

// The list tests insert rows with byMe or the fixture's makers, describe a list with filter() and
// read its rows with ids(). The panel tests use the same rows but go through the check boxes and
// the grid.
class FilterTest : public TaskTest {
protected:
    // An empty person means no person filter, and "All" sets no horizon. The two roles are left
    // unset, so a test that wants the role sections fills them in on the returned query.
    tasks::FilterQuery filter(Filter f, const QString& person = {}, const QString& horizon = QStringLiteral("All")) {
        tasks::FilterQuery q;
        q.list = f;
        q.user = kUser;
        q.person = person;
        q.horizon = horizon;
        q.branch = QStringLiteral("Borelo");
        // The query carries the real column names of the tasks table. The branch cases turn on
        // this: borelorecur and castryrecur are columns there, while Pennard has none.
        q.columns = db::columnNames(db(), QStringLiteral("tasks"));
        q.now = kNow;
        return q;
    }
    // Reads the task numbers from column 0 in list order, so callers can compare the order as well
    // as the content. The count a list reports is checked against its rows on each call.
    std::vector<int> ids(const tasks::FilterQuery& q) {
        const tasks::Listed l = tasks::buildFilterList(db(), q);
        std::vector<int> out;
        for (int r = 0; r < l.block.rows(); ++r) out.push_back(l.block.text(0, r).toInt());
        EXPECT_EQ(int(out.size()), l.count);
        return out;
    }
    // A task the operator created for Peter Brown.
    int byMe(const Cols& extra = {}) {
        // The defaults make an open one-off task with Peter in slot 1, started yesterday and due
        // in three days. Cases name just the columns in which they differ.
        Cols c{{"taskfrom", kUser}, {"taskto1", kPeter}, {"taskstat1", kBusy}, {"description", QStringLiteral("Order flowers")},
               {"recur", QStringLiteral("0")}, {"taskstat", kBusy}, {"startdate", kNow.addDays(-1)}, {"enddate", kNow.addDays(3)}};
        // An extra column replaces the default of the same name, so a column is not handed on
        // twice: taskstat set to Completed overwrites In Progress, while taskto9 has no default
        // and is appended. Names are compared by their characters. Extras are taken in order, so
        // the last value for a column wins.
        for (const auto& e : extra) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& x) { return qstrcmp(x.first, e.first) == 0; });
            if (it != c.end()) it->second = e.second;
            else c.push_back(e);
        }
        return task(c);
    }
    // `n` assignees in slots 1 to n, the first `done` of them completed.
    static Cols assignees(int n, int done) {
        // assignees(3, 2) gives slots 1 and 2 Completed and slot 3 In Progress. The name tables
        // hold seven entries, so n must not exceed 7. Passed to byMe, the result overwrites slot
        // 1, and Peter is then no longer on the task.
        Cols c;
        static const char* const to[] = {"taskto1", "taskto2", "taskto3", "taskto4", "taskto5", "taskto6", "taskto7"};
        static const char* const st[] = {"taskstat1", "taskstat2", "taskstat3", "taskstat4", "taskstat5", "taskstat6", "taskstat7"};
        for (int i = 0; i < n; ++i) {
            c.push_back({to[i], QStringLiteral("Assignee %1").arg(i + 1)});
            c.push_back({st[i], i < done ? kDone : kBusy});
        }
        return c;
    }
};

// All rows are inserted before the four lists are built, so each case is checked among the others
// and a row that leaks into the wrong list shows up.
TEST_F(FilterTest, AssignedByMeSplitsOpenAndCompletedByEveryTakenSlot) {
    struct Case {
        const char* what;
        std::function<int()> make;
        int open, done;                 // no person
        int openPeter, donePeter;       // Peter Brown chosen
    };
    // A task is completed when its overall status says so or when each taken slot is completed.
    // With assignees(3, 2) slot 3 is still open, which gives open 1 and done 0; both Peter numbers
    // are 0 because "Assignee 1" took his slot. A task with no overall status falls into neither
    // list.
    const Case cases[] = {
        {"open, Peter's slot open", [&] { return byMe(); }, 1, 0, 1, 0},
        {"completed as a whole", [&] { return byMe({{"taskstat", kDone}}); }, 0, 1, 0, 1},
        {"three assignees all completed", [&] { return byMe(assignees(3, 3)); }, 0, 1, 0, 0},
        {"three assignees, two completed", [&] { return byMe(assignees(3, 2)); }, 1, 0, 0, 0},
        {"seven assignees, the first five completed", [&] { return byMe(assignees(7, 5)); }, 1, 0, 0, 0},
        {"seven assignees all completed", [&] { return byMe(assignees(7, 7)); }, 0, 1, 0, 0},
        {"Peter in slot 9 of seven completed ones",
         [&] {
             // Slots 1 to 7 are filled by others and slot 8 stays empty, so Peter is found here
             // only if the person filter looks beyond both the seventh slot and the gap.
             Cols c = assignees(7, 7);
             c.push_back({"taskto9", kPeter});
             c.push_back({"taskstat9", kDone});
             return byMe(c);
         },
         0, 1, 0, 1},
        {"a short name in a slot is an assignee",
         [&] { return byMe({{"taskstat1", kDone}, {"taskto2", QStringLiteral("Bob")}, {"taskstat2", kBusy}}); }, 1, 0, 1, 0},
        {"no assignee at all", [&] { return byMe({{"taskto1", QVariant()}, {"taskstat1", QVariant()}}); }, 1, 0, 0, 0},
        {"without an overall status", [&] { return byMe({{"taskstat", QVariant()}}); }, 0, 0, 0, 0},
        {"Peter created it for the operator", [&] { return byMe({{"taskfrom", kPeter}, {"taskto1", kUser}}); }, 0, 0, 0, 0},
        {"created by the operator's name in small letters", [&] { return byMe({{"taskfrom", kUser.toLower()}}); }, 0, 0, 0, 0},
        {"Peter in small letters", [&] { return byMe({{"taskto1", kPeter.toLower()}}); }, 1, 0, 0, 0},
    };
    // Keeps each case beside the number of the task it made. The pointers refer to elements of the
    // local array, which lives until the end of the test.
    std::vector<std::pair<const Case*, int>> made;
    for (const Case& c : cases) made.push_back({&c, c.make()});
    const auto open = ids(filter(Filter::ByMeOpen)), done = ids(filter(Filter::ByMeDone));
    const auto openPeter = ids(filter(Filter::ByMeOpen, kPeter)), donePeter = ids(filter(Filter::ByMeDone, kPeter));
    for (const auto& [c, id] : made) {
        EXPECT_EQ(countOf(open, id), c->open) << c->what;
        EXPECT_EQ(countOf(done, id), c->done) << c->what;
        EXPECT_EQ(countOf(openPeter, id), c->openPeter) << c->what << " (Peter)";
        EXPECT_EQ(countOf(donePeter, id), c->donePeter) << c->what << " (Peter)";
    }
    // Column 1 shows the first assignee under "To".
    const tasks::Listed l = tasks::buildFilterList(db(), filter(Filter::ByMeOpen));
    // The first row must be a task with Peter in slot 1, such as the one from the first case, and
    // not one of those filled by assignees().
    EXPECT_EQ(l.block.text(1, 0), kPeter);
}

// One-off tasks are judged by the operator's own slot, whatever the overall status says. Recurring
// ones count as completed once their occurrence lies past the end, or when they have no occurrence
// and the slot is completed.
TEST_F(FilterTest, AssignedToMeCompletedListsOneOffThenRecurring) {
    // The double quotes would end a quoted literal if the name were pasted into the statement as
    // it stands.
    const QString quoted = QStringLiteral("Peter \"PB\" Brown");
    struct Case {
        const char* what;
        std::function<int()> make;
        int all, mary;
    };
    // The recurring tasks end 100 days after kNow. An occurrence at day 101 is past the end and is
    // listed; one at day 100 equals the end and is not, because the comparison is strict.
    const Case cases[] = {
        {"one-off, the operator's slot completed, the task open",
         [&] { return ownOnce({{"taskstat1", kDone}}); }, 1, 1},
        {"one-off in two slots, one completed",
         [&] { return ownOnce({{"taskto4", kUser}, {"taskstat4", kDone}}); }, 1, 1},
        {"one-off whose slot is open, the task completed",
         [&] { return ownOnce({{"taskstat", kDone}}); }, 0, 0},
        {"one-off completed by a name in capitals",
         [&] { return ownOnce({{"taskto1", kUser.toUpper()}, {"taskstat1", kDone}}); }, 0, 0},
        {"recurring, open, its occurrence past the end",
         [&] { return ownRecurring({{"recurdate1", kNow.addDays(101)}}); }, 1, 1},
        {"recurring, open, its occurrence at the end",
         [&] { return ownRecurring({{"recurdate1", kNow.addDays(100)}}); }, 0, 0},
        {"recurring without an occurrence, completed",
         [&] { return ownRecurring({{"recurdate1", QVariant()}, {"taskstat1", kDone}}); }, 1, 1},
        {"recurring without an occurrence, open", [&] { return ownRecurring({{"recurdate1", QVariant()}}); }, 0, 0},
        {"no recurrence flag", [&] { return ownOnce({{"recur", QVariant()}, {"taskstat1", kDone}}); }, 0, 0},
        {"created by a name holding quotes",
         [&] { return ownOnce({{"taskfrom", quoted}, {"taskstat1", kDone}}); }, 1, 0},
    };
    std::vector<std::pair<const Case*, int>> made;
    for (const Case& c : cases) made.push_back({&c, c.make()});
    const auto all = ids(filter(Filter::ToMeDone)), mary = ids(filter(Filter::ToMeDone, kMary));
    for (const auto& [c, id] : made) {
        EXPECT_EQ(countOf(all, id), c->all) << c->what;
        EXPECT_EQ(countOf(mary, id), c->mary) << c->what;
    }
    // made[9] is the task created by the quoted name. Comparing the whole vector also shows that
    // no other creator's task gets through.
    EXPECT_EQ(ids(filter(Filter::ToMeDone, quoted)), std::vector<int>{made[9].second});
    // The one-off tasks first, whatever their numbers.
    const int lateOnce = ownOnce({{"tranid", 9000}, {"taskstat1", kDone}});
    const auto order = ids(filter(Filter::ToMeDone));
    // The iterators compare by position. made[4] is the recurring task whose occurrence is past
    // its end, already counted once above, so its place in the list is a real one.
    EXPECT_LT(std::find(order.begin(), order.end(), lateOnce), std::find(order.begin(), order.end(), made[4].second));
}

// The two flags work apart: an empty comadd1 keeps a task in the new list, an empty newt1 keeps it
// in the updated list. With newt1 alone set to Y a task is new but not updated, and with comadd1
// alone it is the reverse.
TEST_F(FilterTest, NewAndUpdatedTasksByTheOperatorsFlags) {
    struct Case {
        const char* what;
        std::function<int()> make;
        int fresh, updated, freshMary, updatedMary;
    };
    const QString y = QStringLiteral("Y");
    // Choosing a person adds a condition to the new list that the updated list does not have: the
    // task must have started today, later than 00:01. So a start at 00:02 gives freshMary 1, a
    // start at exactly 00:01 gives 0, and both give updatedMary 1. A completed task leaves the new
    // list but stays in the updated one when the operator is an assignee; as its creator the
    // operator loses it from both.
    const Case cases[] = {
        {"never opened, never seen", [&] { return ownOnce(); }, 1, 1, 0, 1},
        {"never opened, seen", [&] { return ownOnce({{"newt1", y}}); }, 1, 0, 0, 0},
        {"opened and seen", [&] { return ownOnce({{"newt1", y}, {"comadd1", y}}); }, 0, 0, 0, 0},
        {"opened, a note since", [&] { return ownOnce({{"comadd1", y}}); }, 0, 1, 0, 1},
        {"started today, never opened", [&] { return ownOnce({{"startdate", QDateTime(kNow.date(), QTime(0, 2))}}); }, 1, 1, 1, 1},
        {"started at 00:01 today", [&] { return ownOnce({{"startdate", QDateTime(kNow.date(), QTime(0, 1))}}); }, 1, 1, 0, 1},
        {"completed, matched through slot 2",
         [&] { return ownOnce({{"taskto1", kPeter}, {"taskto2", kUser}, {"taskstat", kDone}}); }, 0, 1, 0, 1},
        {"completed, matched through slot 1", [&] { return ownOnce({{"taskstat", kDone}}); }, 0, 1, 0, 1},
        // The person's new tasks started today, whichever slot matched.
        {"open, matched through slot 2, started before today",
         [&] { return ownOnce({{"taskto1", kPeter}, {"taskto2", kUser}}); }, 1, 1, 0, 1},
        {"the operator's slot completed", [&] { return ownOnce({{"taskstat1", kDone}}); }, 0, 0, 0, 0},
        {"no overall status", [&] { return ownOnce({{"taskstat", QVariant()}}); }, 1, 1, 0, 1},
        {"created by the operator, flags empty", [&] { return byMe(); }, 1, 1, 0, 0},
        {"created by the operator, completed", [&] { return byMe({{"taskstat", kDone}}); }, 0, 0, 0, 0},
        {"named in small letters", [&] { return ownOnce({{"taskto1", kUser.toLower()}}); }, 0, 0, 0, 0},
    };
    std::vector<std::pair<const Case*, int>> made;
    for (const Case& c : cases) made.push_back({&c, c.make()});
    const auto fresh = ids(filter(Filter::New)), updated = ids(filter(Filter::Updated));
    const auto freshMary = ids(filter(Filter::New, kMary)), updatedMary = ids(filter(Filter::Updated, kMary));
    for (const auto& [c, id] : made) {
        EXPECT_EQ(countOf(fresh, id), c->fresh) << c->what;
        EXPECT_EQ(countOf(updated, id), c->updated) << c->what;
        EXPECT_EQ(countOf(freshMary, id), c->freshMary) << c->what << " (Mary)";
        EXPECT_EQ(countOf(updatedMary, id), c->updatedMary) << c->what << " (Mary)";
    }
}

// The columns all to typed hold the expected count for each horizon text. Both limits are
// exclusive: a task must start after kNow and before midnight of the horizon's last day.
TEST_F(FilterTest, TheFutureListsOwnTasksWithinTheHorizon) {
    const QDate today = kNow.date();
    // Counts days from today's midnight and not from kNow, because the horizon limits fall on
    // midnights. at(29, 23, 59, 59) is the last second inside "30 Days", and at(30) is the first
    // moment outside it.
    auto at = [&](int days, int h = 0, int m = 0, int s = 0) { return QDateTime(today.addDays(days), QTime(h, m, s)); };
    struct Case {
        const char* what;
        std::function<int()> make;
        int all, d30, d60, d90, typed;
    };
    // The end moves along with the start, so a task that begins on day 90 does not end before it
    // starts.
    auto once = [&](const QDateTime& start, const Cols& more = {}) {
        Cols c{{"startdate", start}, {"enddate", start.addDays(2)}};
        c.insert(c.end(), more.begin(), more.end());
        return ownOnce(c);
    };
    // The end at day 200 leaves room for the occurrences tried here. The extras come after it, and
    // the case with its end at day 5 relies on the later value replacing this one.
    auto recurring = [&](const QDateTime& next, const Cols& more = {}) {
        Cols c{{"recurdate1", next}, {"enddate", at(200)}};
        c.insert(c.end(), more.begin(), more.end());
        return ownRecurring(c);
    };
    // An overall status of Completed removes a one-off task but not a recurring one, which is
    // judged by the operator's slot. When the operator holds two slots, one open slot is enough:
    // slot 1 completed and slot 2 open still lists the task.
    const Case cases[] = {
        {"one-off starting now", [&] { return once(kNow); }, 0, 0, 0, 0, 0},
        {"one-off a second later", [&] { return once(kNow.addSecs(1)); }, 1, 1, 1, 1, 1},
        {"one-off on day 29 at 23:59:59", [&] { return once(at(29, 23, 59, 59)); }, 1, 1, 1, 1, 1},
        {"one-off at midnight of day 30", [&] { return once(at(30)); }, 1, 0, 1, 1, 1},
        {"one-off at midnight of day 60", [&] { return once(at(60)); }, 1, 0, 0, 1, 1},
        {"one-off at midnight of day 90", [&] { return once(at(90)); }, 1, 0, 0, 0, 1},
        {"one-off completed", [&] { return once(at(3), {{"taskstat", kDone}}); }, 0, 0, 0, 0, 0},
        {"one-off whose slot is completed", [&] { return once(at(3), {{"taskstat1", kDone}}); }, 0, 0, 0, 0, 0},
        {"one-off in two slots, one completed",
         [&] { return once(at(3), {{"taskto2", kUser}, {"taskstat1", kDone}}); }, 1, 1, 1, 1, 1},
        {"occurrence now", [&] { return recurring(kNow); }, 0, 0, 0, 0, 0},
        {"occurrence a second later", [&] { return recurring(kNow.addSecs(1)); }, 1, 1, 1, 1, 1},
        {"occurrence at midnight of day 30", [&] { return recurring(at(30)); }, 1, 0, 1, 1, 1},
        {"occurrence at the task's end", [&] { return recurring(at(5), {{"enddate", at(5)}}); }, 0, 0, 0, 0, 0},
        {"occurrence of a completed slot", [&] { return recurring(at(5), {{"taskstat1", kDone}}); }, 0, 0, 0, 0, 0},
        {"occurrence of a task completed as a whole", [&] { return recurring(at(5), {{"taskstat", kDone}}); }, 1, 1, 1, 1, 1},
        {"occurrence in a slot that names the operator in capitals",
         [&] { return recurring(at(5), {{"taskto1", kUser.toUpper()}}); }, 0, 0, 0, 0, 0},
    };
    std::vector<std::pair<const Case*, int>> made;
    for (const Case& c : cases) made.push_back({&c, c.make()});
    const auto all = ids(filter(Filter::Future)), d30 = ids(filter(Filter::Future, {}, QStringLiteral("30 Days")));
    const auto d60 = ids(filter(Filter::Future, {}, QStringLiteral("60 Days"))), d90 = ids(filter(Filter::Future, {}, QStringLiteral("90 Days")));
    // A text that is no entry of the box sets no limit, so the typed column equals the "All"
    // column throughout.
    const auto typed = ids(filter(Filter::Future, {}, QStringLiteral("30 Da")));
    for (const auto& [c, id] : made) {
        EXPECT_EQ(countOf(all, id), c->all) << c->what;
        EXPECT_EQ(countOf(d30, id), c->d30) << c->what << " (30)";
        EXPECT_EQ(countOf(d60, id), c->d60) << c->what << " (60)";
        EXPECT_EQ(countOf(d90, id), c->d90) << c->what << " (90)";
        EXPECT_EQ(countOf(typed, id), c->typed) << c->what << " (typed)";
    }
    // A person narrows both own sections to the tasks that person created.
    const int peters = ownOnce({{"taskfrom", kPeter}, {"startdate", at(4)}});
    const auto mary = ids(filter(Filter::Future, kMary));
    EXPECT_EQ(countOf(mary, peters), 0);
    // made[1] is the one-off task and made[10] the recurring one, each due a second after kNow, so
    // both own sections are covered.
    EXPECT_EQ(countOf(mary, made[1].second), 1);
    EXPECT_EQ(countOf(mary, made[10].second), 1);
    EXPECT_EQ(ids(filter(Filter::Future, kPeter)), std::vector<int>{peters});

    EXPECT_EQ(tasks::horizonBound(QStringLiteral("90 Days"), today), at(90));
    // The text must match in its letters too. The invalid date stands for no limit.
    EXPECT_FALSE(tasks::horizonBound(QStringLiteral("90 days"), today).isValid());
}

// The date shown comes from the chosen occurrence and the time of day from the task's start, so
// kNow's own time must not appear in the cell.
TEST_F(FilterTest, NextDateIsTheOperatorsEarliestQualifyingOccurrence) {
    const QTime start(8, 30);
    auto two = [&](const QDateTime& slot2, const QString& stat2, const QDateTime& slot5, const QString& stat5) {
        // Slot 1 belongs to Peter and holds tomorrow's occurrence, earlier than any future one the
        // operator has. A list that took the earliest date of all slots would show tomorrow and
        // fail each case.
        return ownRecurring({{"taskto1", kPeter}, {"startdate", QDateTime(kNow.date().addDays(-40), start)}, {"taskto2", kUser},
                             {"recurdate2", slot2}, {"taskstat2", stat2}, {"taskto5", kUser},
                             {"recurdate5", slot5.isValid() ? QVariant(slot5) : QVariant()}, {"taskstat5", stat5},
                             {"recurdate1", kNow.addDays(1)}, {"newt5", QStringLiteral("Y")}});
    };
    const QDateTime in3 = kNow.addDays(3), in7 = kNow.addDays(7), in40 = kNow.addDays(40);
    const struct {
        const char* what;
        QDateTime slot2;
        QString stat2;
        QDateTime slot5;
        QString stat5;
        const char* horizon;
        QDate shown;
    } cases[] = {
        {"both open: the earlier", in7, kBusy, in3, kBusy, "All", in3.date()},
        {"the earlier one completed", in7, kBusy, in3, kDone, "All", in7.date()},
        {"the higher slot past", in7, kBusy, kNow.addDays(-1), kBusy, "All", in7.date()},
        {"the earlier one outside the horizon", in3, kBusy, in40, kBusy, "30 Days", in3.date()},
        {"the higher slot without an occurrence", in7, kBusy, QDateTime(), kBusy, "All", in7.date()},
    };
    // An occurrence qualifies when its slot is open and its date lies in the future and within the
    // horizon. With slot 2 at day 7 and slot 5 at day 3 the cell shows day 3; once slot 5 is
    // completed it shows day 7. Under "30 Days" a slot at day 40 drops out and day 3 remains.
    for (const auto& c : cases) {
        // Emptying the table leaves one task per case, so row 0 below is the task just made.
        db().exec(QStringLiteral("delete from tasks"));
        const int id = two(c.slot2, c.stat2, c.slot5, c.stat5);
        const tasks::Listed l = tasks::buildFilterList(db(), filter(Filter::Future, {}, QString::fromLatin1(c.horizon)));
        ASSERT_EQ(l.count, 1) << c.what;
        EXPECT_EQ(l.block.text(0, 0), QString::number(id)) << c.what;
        EXPECT_EQ(l.block.text(3, 0), ui::shortDate(c.shown) + QStringLiteral(" 08:30:00")) << c.what;
        // The occurrence rows take the note time and the seen flag as every list does.
        EXPECT_EQ(l.block.text(6, 0), QStringLiteral("30/12/1899 0:0:0")) << c.what;
        // The Y sits in newt5, the higher of the operator's two slots, and must show even when
        // slot 2 supplies the date.
        EXPECT_EQ(l.block.text(7, 0), QStringLiteral("Y")) << c.what;
    }
}

// One-off role tasks are listed by their start date, recurring ones by the occurrence in the
// column named after the branch. The operator's own tasks fall between the two groups.
TEST_F(FilterTest, RoleSectionsFollowTheRolesAndTheBranchsColumn) {
    // The assignee in slot 1 is a role name and not a person. The defaults end in 300 days with
    // recurdate1 two days ahead, so a recurring row is still running unless a case says otherwise.
    auto role = [&](const QString& r, const char* recur, const Cols& more) {
        Cols c{{"taskfrom", QStringLiteral("Head Office Clerk")}, {"taskto1", r}, {"recur", QString::fromLatin1(recur)},
               {"taskstat", kBusy}, {"startdate", QDateTime(kNow.date().addDays(-30), QTime(7, 15))}, {"enddate", kNow.addDays(300)},
               {"recurdate1", kNow.addDays(2)}};
        for (const auto& e : more) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& x) { return qstrcmp(x.first, e.first) == 0; });
            if (it != c.end()) it->second = e.second;
            else c.push_back(e);
        }
        return task(c);
    };
    const QString hod = QStringLiteral("HOD"), cashier = QStringLiteral("Cashier");
    // The start 400 days ahead lies beyond every horizon, so finding this task under "30 Days"
    // further down shows that the role sections ignore it.
    const int hodOnce = role(hod, "0", {{"startdate", kNow.addDays(400)}});
    const int hodOnceStarted = role(hod, "0", {{"startdate", kNow}});
    const int cashierOnce = role(cashier, "0", {{"startdate", kNow.addDays(2)}});
    // The two branch columns differ on purpose. Here both are in the future, so the task is listed
    // for either branch; the next one passed a second ago in Borelo and is due tomorrow in Castry,
    // so it appears for Castry alone.
    const int hodRecur = role(hod, "1", {{"borelorecur", kNow.addDays(9)}, {"castryrecur", kNow.addDays(1)}});
    const int hodRecurPast = role(hod, "1", {{"borelorecur", kNow.addSecs(-1)}, {"castryrecur", kNow.addDays(1)}});
    // Its recurdate1 equals the end date, which closes the task although the Borelo occurrence is
    // still nine days off.
    const int hodRecurEnded = role(hod, "1", {{"borelorecur", kNow.addDays(9)}, {"recurdate1", kNow.addDays(300)}});
    const int own = ownOnce({{"startdate", kNow.addDays(1)}});
    (void)hodOnceStarted, (void)hodRecurPast, (void)hodRecurEnded;

    // Peter created none of these rows, so with him as the person the operator's own task stays
    // out and the result holds role rows alone.
    auto future = [&](const QString& r1, const QString& r2, const QString& branch, const QString& horizon = QStringLiteral("All")) {
        tasks::FilterQuery q = filter(Filter::Future, kPeter, horizon);   // neither person nor horizon touches the role sections
        q.role1 = r1;
        q.role2 = r2;
        q.branch = branch;
        return ids(q);
    };
    const struct {
        const char* what;
        QString r1, r2, branch;
        std::vector<int> expected;
    } cases[] = {
        {"two roles: once first role first, recurring second role first", hod, cashier, QStringLiteral("Borelo"),
         {hodOnce, cashierOnce, hodRecur}},
        {"both roles equal: each role section twice", hod, hod, QStringLiteral("Borelo"), {hodOnce, hodOnce, hodRecur, hodRecur}},
        {"a branch without its column: no recurring role rows", hod, {}, QStringLiteral("Pennard"), {hodOnce}},
        {"no branch: no recurring role rows", hod, {}, QString(), {hodOnce}},
        {"another branch's occurrence", hod, {}, QStringLiteral("Castry"), {hodOnce, hodRecur, hodRecurPast}},
        {"a role in other letters is no role", QStringLiteral("hod"), QStringLiteral("Cashier "), QStringLiteral("Borelo"), {}},
    };
    // Whole vectors are compared, so order and repeats count: with HOD in both roles hodOnce and
    // hodRecur are each expected twice, and dropping the duplicates would fail.
    for (const auto& c : cases) EXPECT_EQ(future(c.r1, c.r2, c.branch), c.expected) << c.what;
    // The operator's own one-off task follows the role one-off sections without the person filter.
    tasks::FilterQuery q = filter(Filter::Future, {}, QStringLiteral("30 Days"));
    q.role1 = hod;
    EXPECT_EQ(ids(q), (std::vector<int>{hodOnce, own, hodRecur}));
    // The branch's next occurrence shows under "Next Date" at the start's time.
    const tasks::Listed l = tasks::buildFilterList(db(), q);
    // Row 2 is hodRecur. recurdate1 would give day 2 and castryrecur day 1, so day 9 can only come
    // from borelorecur; 07:15 is the time of its start date.
    EXPECT_EQ(l.block.text(3, 2), ui::shortDate(kNow.date().addDays(9)) + QStringLiteral(" 07:15:00"));
    // An odd branch name never reaches the statement.
    q.branch = QStringLiteral("Bo`relo");
    EXPECT_FALSE(tasks::filterStatement(q).sql.contains(QStringLiteral("Bo`")));
}

TEST_F(FilterTest, TheBoxesSwitchInTheirOrderAndEveryPathSetsTheCount) {
    Operator mary;
    mary.code = QStringLiteral("MJONES1");
    mary.name = kMary;
    // The person box is searched for Mary's name further down, so she has to be an operator before
    // the log-in.
    givenOperator(mary);
    // The five tasks are chosen so that the first four lists below each hold exactly one of them.
    // The new and updated lists share three: mine counts because the operator created it, fresh
    // and later because their flags are empty.
    const int mine = byMe();
    const int doneByMe = byMe({{"taskstat", kDone}});
    const int doneToMe = ownOnce({{"taskstat1", kDone}});
    const int fresh = ownOnce();
    const int later = ownOnce({{"startdate", kNow.addDays(40)}});
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();

    const struct {
        QCheckBox* box;
        QString title;
        QString col1, col3;
        std::vector<int> ids;
    } lists[] = {
        {p.CheckBox321, QStringLiteral("Tasks assigned by me : In Progress"), QStringLiteral("To"), QStringLiteral("Start Date"), {mine}},
        {p.CheckBox318, QStringLiteral("Tasks assigned by me : Completed"), QStringLiteral("To"), QStringLiteral("Start Date"), {doneByMe}},
        {p.CheckBox319, QStringLiteral("Tasks assigned to me : Completed"), QStringLiteral("From"), QStringLiteral("Start Date"), {doneToMe}},
        {p.CheckBox332, QStringLiteral("Tasks assigned to me : In The Future"), QStringLiteral("From"), QStringLiteral("Next Date"), {later}},
        {p.CheckBox548, QStringLiteral("New Tasks"), QStringLiteral("From"), QStringLiteral("Start Date"), {mine, fresh, later}},
        {p.CheckBox549, QStringLiteral("Updated Tasks"), QStringLiteral("From"), QStringLiteral("Start Date"), {mine, fresh, later}},
    };
    for (const auto& l : lists) {
        l.box->click();
        EXPECT_TRUE(l.box->isChecked());
        // Every list says what it shows, never the title of the list before.
        EXPECT_EQ(p.Label1513->text(), l.title) << l.box->objectName().toStdString();
        EXPECT_EQ(p.sg55->cell(1, 0), l.col1);
        EXPECT_EQ(p.sg55->cell(3, 0), l.col3);
        EXPECT_EQ(gridIds(), l.ids) << l.box->objectName().toStdString();
        EXPECT_EQ(p.Label2672->text(), QString::number(l.ids.size())) << l.box->objectName().toStdString();
        EXPECT_FALSE(p.Panel78->isHidden());
        // Looks at all check boxes on the panel, so a tick left over from the previous round is
        // caught as well.
        for (QCheckBox* other : p.findChildren<QCheckBox*>())
            EXPECT_TRUE(other == l.box || !other->isChecked()) << other->objectName().toStdString();
        // Clicking the ticked box unticks it: the rows stay, the count is set again.
        p.Label2672->clear();
        // The label has just been emptied, so the count read afterwards must have been set by this
        // click.
        l.box->click();
        EXPECT_FALSE(l.box->isChecked());
        EXPECT_EQ(gridIds(), l.ids);
        EXPECT_EQ(p.Label2672->text(), QString::number(l.ids.size()));
    }

    // Two boxes ticked behind the handlers' backs: a third unticks them in the group's order.
    QStringList unticked;
    for (QCheckBox* b : {p.CheckBox320, p.CheckBox321, p.CheckBox332, p.CheckBox319, p.CheckBox318, p.CheckBox548, p.CheckBox549})
        QObject::connect(b, &QCheckBox::toggled, b, [&unticked, b](bool on) {
            if (!on) unticked << b->objectName();
        });
    // With signals blocked the boxes change without running their handlers, which would untick one
    // another. They are ticked in the order 549, 332, 320, almost the reverse of the expected one,
    // so the result cannot simply echo the order of ticking.
    for (QCheckBox* b : {p.CheckBox549, p.CheckBox332, p.CheckBox320}) {
        const QSignalBlocker quiet(b);
        b->setChecked(true);
    }
    p.CheckBox318->click();
    EXPECT_EQ(unticked, (QStringList{"CheckBox320", "CheckBox332", "CheckBox549"}));
    EXPECT_EQ(gridIds(), std::vector<int>{doneByMe});

    // The person filter rebuilds the ticked list; a typed text that is no entry changes nothing.
    p.CheckBox319->click();
    p.ComboBox274->setCurrentIndex(p.ComboBox274->findText(kMary));
    // The creator changes while the row is on show. Mary's filter then matches nothing, and the
    // empty grid proves that the table was read again.
    db().exec(QStringLiteral("update tasks set taskfrom = 'Someone Else' where tranid = ?"), {doneToMe});
    p.ComboBox274Change();
    EXPECT_TRUE(gridIds().empty());
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("0"));
    p.ComboBox274->setCurrentIndex(0);   // "All"
    p.ComboBox274Change();
    EXPECT_EQ(gridIds(), std::vector<int>{doneToMe});

    // The horizon rebuilds the future list while its box is ticked, and only sets the count otherwise.
    p.CheckBox332->click();
    EXPECT_EQ(gridIds(), std::vector<int>{later});
    p.ComboBox292->setCurrentIndex(1);
    // Setting the index from code does not make a combo box emit activated, so the test emits it
    // as a user's choice would. The one task starts in 40 days and falls outside the entry chosen
    // here.
    Q_EMIT p.ComboBox292->activated(1);
    EXPECT_TRUE(gridIds().empty());
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("0"));
    p.CheckBox321->click();
    // Emptied so that the 1 below must come from the horizon change, although that change leaves
    // the rows alone.
    p.Label2672->clear();
    p.ComboBox292->setCurrentIndex(0);
    Q_EMIT p.ComboBox292->activated(0);
    EXPECT_EQ(gridIds(), std::vector<int>{mine});
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("1"));

    // Close hides the list panel; the next list shows it again.
    p.Button166->click();
    EXPECT_TRUE(p.Panel78->isHidden());
    // Closing keeps the tick, so the next click has to switch the list and also bring the hidden
    // panel back.
    EXPECT_TRUE(p.CheckBox321->isChecked());
    p.CheckBox318->click();
    EXPECT_FALSE(p.Panel78->isHidden());
}

TEST_F(FilterTest, AShorterListWritesTheUnseenMarkerOnlyOnItsOwnRows) {
    // A long default list of tasks with seen flags and notes, then the future list of one role task.
    for (int i = 0; i < 20; ++i) ownOnce({{"newt1", QStringLiteral("Y")}, {"comadddate", kNow.addDays(-1)}});
    // The role task has no flags or notes for the operator, and it comes first because role
    // one-off tasks precede the operator's own. It therefore lands in grid row 1, where the long
    // list had a Y.
    const int roleTask = task({{"taskfrom", kMary}, {"taskto1", QStringLiteral("HOD")}, {"recur", QStringLiteral("0")},
                               {"taskstat", kBusy}, {"startdate", kNow.addDays(2)}});
    const int seen = ownOnce({{"startdate", kNow.addDays(3)}, {"newt1", QStringLiteral("Y")}});
    logIn(QStringLiteral("HOD"));
    TaskManPanel& p = panel();
    p.Open1Click();
    ASSERT_EQ(gridIds().size(), 20u);
    // Makes sure there is an old Y in row 1 for the short list to clear; without it the check on
    // the empty cell would prove nothing.
    ASSERT_EQ(p.sg55->cell(7, 1), QStringLiteral("Y"));
    p.CheckBox332->click();
    EXPECT_EQ(gridIds(), (std::vector<int>{roleTask, seen}));
    EXPECT_EQ(p.sg55->cell(6, 1), QStringLiteral("30/12/1899 0:0:0"));   // nobody has noted on the role task
    EXPECT_EQ(p.sg55->cell(7, 1), QString());                            // nor is the operator a party to it
    EXPECT_EQ(p.sg55->cell(7, 2), QStringLiteral("Y"));
    // Row 0 holds the titles, rows 1 and 2 the two tasks, and row 3 is a blank closing row. Row 3
    // showed a task of the long list before, so each of its cells has to be cleared.
    EXPECT_EQ(p.sg55->rowCount(), 4);
    for (int c = 0; c < tasks::kGridCols; ++c) EXPECT_EQ(p.sg55->cell(c, 3), QString()) << c;
}

// The list that opens first has to give way even though its replacement never arrives: the grid
// empties, the count falls to 0, and the title names the list that was asked for.
TEST_F(FilterTest, ARefusedListLeavesNoOldRowsAndSaysWhy) {
    ownOnce({{"taskstat1", kDone}});
    byMe();
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();
    // The hook throws when it sees the condition on occurrences past the end, which belongs to the
    // completed list, on the call made with after false. Other statements get false.
    win->db().faults = [](bool after, const QString& sql) -> bool {
        if (!after && sql.contains(QLatin1String("recurdate1 > enddate"))) throw db::Error(1054, QStringLiteral("Unknown column"));
        return false;
    };
    p.CheckBox319->click();
    // Taken away again so that the click on CheckBox321 below meets a working database and shows
    // that the panel recovers from the error.
    win->db().faults = nullptr;
    EXPECT_TRUE(gridIds().empty());
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("0"));
    EXPECT_EQ(p.Label1513->text(), QStringLiteral("Tasks assigned to me : Completed"));
    EXPECT_FALSE(dialogs.errors.isEmpty());
    p.CheckBox321->click();
    EXPECT_EQ(gridIds().size(), 1u);
}

TEST_F(FilterTest, TheManagerIsWholeOnEveryScreenWithEachList) {
    // The starts run from day 1 to day 25, so all of the operator's own tasks are in the future.
    // Peter's tasks fill the other list, which gives 25 rows in each.
    for (int i = 0; i < 25; ++i) {
        ownOnce({{"description", QStringLiteral("Phone the supplier about the order of week %1").arg(i)}, {"startdate", kNow.addDays(i + 1)}});
        byMe({{"description", QStringLiteral("Collect the signed forms from branch %1").arg(i)}});
    }
    for (QSize screen : checkedScreens()) {
        // Set before the log-in, so that the panel opened afterwards is laid out for this screen.
        sysinfo::setScreenSize(screen);
        logIn(QStringLiteral("HOD"));
        TaskManPanel& p = panel();
        p.Open1Click();
        p.CheckBox332->click();
        EXPECT_EQ(gridIds().size(), 25u);
        EXPECT_WHOLE(&p);
        screenshot(&p, QStringLiteral("taskman-future-%1").arg(screen.width()));
        p.CheckBox321->click();
        EXPECT_EQ(gridIds().size(), 25u);
        EXPECT_WHOLE(&p);
        // Drops the window, so the next round logs in afresh under its own screen size.
        win.reset();
    }
    // The size is kept outside the fixture and would otherwise carry over into whichever test runs
    // next.
    sysinfo::setScreenSize({});
}
