// The lists' states against the rows: which list shows a task whose slots
// hold roles and short names, the operator in two slots, the person filter
// with its started-today bound; and on the panel the count after every fill
// (the calendar and the search too), the headings a sort keeps and the
// summary search's pattern.
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "TaskFixture.h"
#include "tasks/FilterLists.h"
#include "tasks/TaskCalendar.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskSearch.h"

using namespace testing_hvx;
using tasks::Filter;

namespace {

const QString kListMary = QStringLiteral("Mary Jones"), kListAnna = QStringLiteral("Anna Brown");
const QString kListDone = QStringLiteral("Completed"), kListBusy = QStringLiteral("In Progress");

class ListStatesTest : public TaskTest {
protected:
    std::set<int> filtered(Filter f, const QString& person = {}) {
        tasks::FilterQuery q;
        q.list = f;
        q.user = kUser;
        q.person = person;
        q.horizon = QStringLiteral("All");
        q.branch = QStringLiteral("Borelo");
        q.columns = db::columnNames(db(), QStringLiteral("tasks"));
        q.now = kNow;
        const tasks::Listed l = tasks::buildFilterList(db(), q);
        std::set<int> out;
        for (int r = 0; r < l.block.rows(); ++r) out.insert(l.block.text(0, r).toInt());
        return out;
    }
};

TEST_F(ListStatesTest, EachListShowsTheRowsItsStateAsks) {
    struct Row {
        const char* name;
        Cols cols;
        std::set<std::string> in;   // the lists that show it
    };
    // The operator's own, opened and seen.
    const Cols mine = {{"taskfrom", kUser}, {"taskto1", kListAnna}, {"taskstat1", kListDone}, {"comaddf", QStringLiteral("Y")}, {"newtf", QStringLiteral("Y")}};
    auto with = [](Cols base, const Cols& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    const Row rows[] = {
        // A slot holding a role or a short name is taken: the task is open while it is.
        {"a role still open in slot 2", with(mine, {{"taskto2", QStringLiteral("HOD")}}), {"by me open"}},
        {"a short name still open in slot 2", with(mine, {{"taskto2", QStringLiteral("Bo Li")}}), {"by me open"}},
        {"a short name done in slot 2", with(mine, {{"taskto2", QStringLiteral("Bo Li")}, {"taskstat2", kListDone}}), {"by me done"}},
        {"a short name alone, done", with(mine, {{"taskto1", QStringLiteral("Ann")}}), {"by me done"}},
        // The operator in slots 3 and 7: listed once open by slot 7, once done by slot 3.
        {"the operator in two slots",
         {{"taskfrom", kListMary}, {"taskto1", kListAnna}, {"taskto3", kUser}, {"taskstat3", kListDone}, {"taskto7", kUser}, {"comadd3", QStringLiteral("Y")},
          {"comadd7", QStringLiteral("Y")}, {"newt3", QStringLiteral("Y")}, {"newt7", QStringLiteral("Y")}},
         {"to me open", "to me done"}},
        // The person's new tasks start after 00:01 today, whichever slot holds the operator.
        {"new from Mary, started yesterday, the operator in slot 2",
         {{"taskfrom", kListMary}, {"taskto1", kListAnna}, {"taskto2", kUser}, {"newt2", QStringLiteral("Y")}},
         {"to me open", "new"}},
        {"new from Mary, started today, the operator in slot 2",
         {{"taskfrom", kListMary}, {"taskto1", kListAnna}, {"taskto2", kUser}, {"newt2", QStringLiteral("Y")}, {"startdate", QDateTime(kNow.date(), QTime(9, 0))}},
         {"to me open", "new", "new from Mary"}},
        {"new from Mary, started today, the operator in slot 1",
         {{"taskfrom", kListMary}, {"taskto1", kUser}, {"newt1", QStringLiteral("Y")}, {"startdate", QDateTime(kNow.date(), QTime(9, 0))}},
         {"to me open", "new", "new from Mary"}},
        {"a note unseen",
         {{"taskfrom", kListMary}, {"taskto1", kUser}, {"comadd1", QStringLiteral("Y")}},
         {"to me open", "updated", "updated from Mary"}},
    };
    std::map<std::string, std::set<int>> expected;
    std::map<int, const char*> names;
    for (const Row& r : rows) {
        const int id = ownOnce(r.cols);
        names[id] = r.name;
        for (const std::string& list : r.in) expected[list].insert(id);
    }
    const std::map<std::string, std::set<int>> shown = {
        {"by me open", filtered(Filter::ByMeOpen)},
        {"by me done", filtered(Filter::ByMeDone)},
        {"to me done", filtered(Filter::ToMeDone)},
        {"new", filtered(Filter::New)},
        {"new from Mary", filtered(Filter::New, kListMary)},
        {"updated", filtered(Filter::Updated)},
        {"updated from Mary", filtered(Filter::Updated, kListMary)},
        {"to me open", [&] {
             const std::vector<int> v = listed(query(tasks::Builder::Rebuild));
             return std::set<int>(v.begin(), v.end());
         }()},
    };
    for (const auto& [list, ids] : shown) {
        std::string diff;
        for (int id : ids)
            if (!expected[list].count(id)) diff += std::string(" +") + names[id];
        for (int id : expected[list])
            if (!ids.count(id)) diff += std::string(" -") + names[id];
        EXPECT_EQ(diff, std::string()) << list;
    }
}

TEST_F(ListStatesTest, TheCountFollowsEveryFillAndASortKeepsTheHeadings) {
    const int soon = ownOnce({{"description", QStringLiteral("Collect the urn")}});
    ownOnce({{"description", QStringLiteral("Path c:\\forms\\urn")}});
    ownOnce({{"startdate", kNow.addDays(3)}, {"description", QStringLiteral("Visit the family")}});
    logIn();
    TaskManPanel& p = panel();
    p.Open1Click();
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("2"));

    // The calendar's day: the task that starts on it, counted.
    auto* cal = win->get<TaskCalendar>();
    cal->mc11->setSelectedDate(kNow.date().addDays(3));
    cal->mc11Click();
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("1"));

    // The search: its title says what was looked for, the count what it found.
    auto* s = win->get<TaskSearchPanel>();
    s->Button604->click();
    s->Edit764->setText(QStringLiteral("urn"));
    s->Button606->click();
    EXPECT_EQ(p.Label1513->text(), QStringLiteral("Tasks found : summary \"urn\""));
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("2"));
    // A typed backslash is itself, not the pattern's escape.
    s->Edit764->setText(QStringLiteral("c:\\forms"));
    s->Button606->click();
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("1"));
    // A number that is no number: said why, an empty list under its own title and count.
    s->Edit764->clear();
    s->Edit750->setText(QStringLiteral("abc"));
    s->Button606->click();
    EXPECT_EQ(s->Label178Why->text(), QStringLiteral("A task number is digits only: \"abc\" finds no task by its number."));
    EXPECT_EQ(p.Label1513->text(), QStringLiteral("Tasks found : number abc"));
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("0"));
    s->Edit750->setText(QString::number(soon));
    s->Button606->click();
    EXPECT_EQ(s->Label178Why->text(), QString());
    EXPECT_EQ(p.Label1513->text(), QStringLiteral("Tasks found : number %1").arg(soon));
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("1"));

    // The future list's "Next Date" stays through a sort.
    p.CheckBox332->click();
    EXPECT_EQ(p.Label2672->text(), QStringLiteral("1"));
    p.sg55FixedCellClick(3, 0);
    EXPECT_EQ(p.sg55->cell(3, 0), QStringLiteral("Next Date>"));
    p.sg55FixedCellClick(2, 0);
    EXPECT_EQ(p.sg55->cell(3, 0), QStringLiteral("Next Date"));
    EXPECT_EQ(p.sg55->cell(2, 0), QStringLiteral("Description>"));
}

}  // namespace
