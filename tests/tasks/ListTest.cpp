// The default list's sections and the ticker's list on a table of tasks, and
// the grid's pure rules: the trim, the colours, the note time.
#include <functional>

#include "TaskFixture.h"

using namespace testing_hvx;
using tasks::Builder;

namespace {

// Counts how often an id appears, not just whether it does: a task that names the user in two
// slots must still be listed once, and a task kept out must give 0.
int times(const std::vector<int>& ids, int id) { return int(std::count(ids.begin(), ids.end(), id)); }

// Midnight is the first moment outside today. A start at 23:59:30 today is still listed by the
// opening and the rebuild, a start at this value by none of the three builders.
const QDateTime kTomorrow(kNow.date().addDays(1), QTime(0, 0));

}  // namespace

// The tasks of the table below go in together and each builder then runs once over the mixture, so
// a case also shows that its task is picked out correctly among the others. The slot's own status
// decides for all three builders, while the overall status and the rest of today count for the
// opening and the rebuild but not for the ticker.
TEST_F(TaskTest, OwnTasksFollowEachBuildersBoundsSlotsAndExactNames) {
    const QString other = QStringLiteral("Peter Brown");
    struct Case {
        const char* what;
        // Held as a function so that the row is written when the loop below calls it, not while
        // the array is being built.
        std::function<int()> make;
        // The ticker parts from the other two in two ways. A start one second ahead gives 1, 1, 0,
        // because it wants the start reached by now. An overall status that is completed or
        // missing gives 0, 0, 1, because it does not look at that column.
        int opening, rebuild, ticker;   // times listed
    };
    // Each case overrides just the columns it is about; the other values come from ownOnce or
    // ownRecurring. The order matters, since the last check of the test picks two cases by their
    // index.
    const Case cases[] = {
        {"one-off open in slot 1", [&] { return ownOnce(); }, 1, 1, 1},
        {"one-off starting this second", [&] { return ownOnce({{"startdate", kNow}}); }, 1, 1, 1},
        {"one-off starting a second later", [&] { return ownOnce({{"startdate", kNow.addSecs(1)}}); }, 1, 1, 0},
        {"one-off starting at 23:59:30 today", [&] { return ownOnce({{"startdate", QDateTime(kNow.date(), QTime(23, 59, 30))}}); }, 1, 1, 0},
        {"one-off starting tomorrow 00:00", [&] { return ownOnce({{"startdate", kTomorrow}}); }, 0, 0, 0},
        {"one-off completed as a whole", [&] { return ownOnce({{"taskstat", QStringLiteral("Completed")}}); }, 0, 0, 1},
        {"one-off without an overall status", [&] { return ownOnce({{"taskstat", QVariant()}}); }, 0, 0, 1},
        {"one-off whose only slot is completed", [&] { return ownOnce({{"taskstat1", QStringLiteral("Completed")}}); }, 0, 0, 0},
        {"one-off whose slot status is empty", [&] { return ownOnce({{"taskstat1", QString()}}); }, 1, 1, 1},
        {"one-off in slot 15", [&] { return ownOnce({{"taskto1", other}, {"taskto15", kUser}}); }, 1, 1, 1},
        {"one-off in two slots, one completed",
         [&] { return ownOnce({{"taskto2", kUser}, {"taskstat2", QStringLiteral("Completed")}, {"taskto7", kUser}}); }, 1, 1, 1},
        {"one-off naming the user in small letters", [&] { return ownOnce({{"taskto1", QStringLiteral("john smith")}}); }, 0, 0, 0},
        {"one-off naming the user with a trailing blank", [&] { return ownOnce({{"taskto1", kUser + QLatin1Char(' ')}}); }, 0, 0, 0},
        {"one-off without recur", [&] { return ownOnce({{"recur", QVariant()}}); }, 0, 0, 0},
        {"recurring due an hour ago", [&] { return ownRecurring(); }, 1, 1, 1},
        {"recurring due this second", [&] { return ownRecurring({{"recurdate1", kNow}}); }, 1, 1, 1},
        {"recurring due a second later", [&] { return ownRecurring({{"recurdate1", kNow.addSecs(1)}}); }, 0, 0, 0},
        {"recurring due at its end", [&] { return ownRecurring({{"enddate", kNow.addSecs(-3600)}}); }, 0, 0, 0},
        {"recurring without a due date", [&] { return ownRecurring({{"recurdate1", QVariant()}}); }, 0, 0, 0},
        {"recurring without an end", [&] { return ownRecurring({{"enddate", QVariant()}}); }, 0, 0, 0},
        {"recurring starting tomorrow", [&] { return ownRecurring({{"startdate", kTomorrow}}); }, 0, 0, 0},
        {"recurring completed as a whole", [&] { return ownRecurring({{"taskstat", QStringLiteral("Completed")}}); }, 0, 0, 1},
        {"recurring whose slot is completed", [&] { return ownRecurring({{"taskstat1", QStringLiteral("Completed")}}); }, 0, 0, 0},
        {"recurring due in slot 10",
         [&] { return ownRecurring({{"taskto1", other}, {"taskto10", kUser}, {"recurdate10", kNow.addDays(-1)}}); }, 1, 1, 1},
        {"recurring due in two slots",
         [&] { return ownRecurring({{"taskto3", kUser}, {"recurdate3", kNow.addDays(-1)}}); }, 1, 1, 1},
        {"recurring naming the user in capitals", [&] { return ownRecurring({{"taskto1", kUser.toUpper()}}); }, 0, 0, 0},
        {"recurring with recur 2", [&] { return ownRecurring({{"recur", QStringLiteral("2")}}); }, 0, 0, 0},
    };
    // The pointers go into the cases array, which is filled once and outlives this vector, so they
    // stay valid. The rows are made before any list is read; otherwise the three builders would
    // see different tables.
    std::vector<std::pair<const Case*, int>> made;
    for (const Case& c : cases) made.push_back({&c, c.make()});
    const std::vector<int> opening = listed(query(Builder::Opening));
    const std::vector<int> rebuild = listed(query(Builder::Rebuild));
    const std::vector<int> ticker = listed(query(Builder::Ticker));
    // The label after each check names the case and the builder, as the ids alone would not tell
    // which rule failed.
    for (const auto& [c, id] : made) {
        EXPECT_EQ(times(opening, id), c->opening) << c->what << " (opening)";
        EXPECT_EQ(times(rebuild, id), c->rebuild) << c->what << " (rebuild)";
        EXPECT_EQ(times(ticker, id), c->ticker) << c->what << " (ticker)";
    }
    // One-off tasks come before the recurring ones.
    const int firstRecurring = made[14].second, lastOnce = made[10].second;
    // Index 10 is "one-off in two slots, one completed" and index 14 is "recurring due an hour
    // ago"; a case inserted above them shifts both. The two must be cases that the opening lists,
    // since std::find gives end() for a missing id and the comparison would then say nothing about
    // order.
    EXPECT_LT(std::find(opening.begin(), opening.end(), lastOnce), std::find(opening.begin(), opening.end(), firstRecurring));
}

// The two tasks made without a creator come from Mary Jones by the fixture's default, so the
// filter can be tried on a one-off and a recurring task alike.
TEST_F(TaskTest, TheRebuildFollowsThePersonChosenExactly) {
    const int mary = ownOnce();
    const int peter = ownOnce({{"taskfrom", QStringLiteral("Peter Brown")}});
    const int maryRecurring = ownRecurring();
    // Differs from the chosen name in its capitals alone. It must drop out under the filter and
    // come back without it, which shows that the names are compared by case.
    const int lower = ownRecurring({{"taskfrom", QStringLiteral("mary jones")}});
    tasks::ListQuery q = query(Builder::Rebuild);
    q.creator = QStringLiteral("Mary Jones");
    // Compared as a vector, so the order is checked as well: the one-off first, then the recurring
    // task.
    EXPECT_EQ(listed(q), (std::vector<int>{mary, maryRecurring}));
    q.creator.clear();
    // An empty creator means no filter, not a search for tasks without a creator, so all four
    // tasks return.
    EXPECT_EQ(listed(q), (std::vector<int>{mary, peter, maryRecurring, lower}));
    // The opening takes no creator.
    q = query(Builder::Opening);
    EXPECT_EQ(listed(q).size(), 4u);
}

TEST_F(TaskTest, RoleBlocksListTheBranchsOpenAndDueRoleTasksInTheirOrder) {
    // Makes an open role task that started two days ago, with the role in slot 1. The columns in
    // extra replace a default of the same name or are added when there is none.
    auto role = [&](const QString& who, const char* recur, const Cols& extra) {
        Cols c{{"taskfrom", QStringLiteral("Head Office Clerk")}, {"taskto1", who}, {"recur", QString::fromLatin1(recur)},
               {"taskstat", QStringLiteral("In Progress")}, {"startdate", kNow.addDays(-2)}, {"enddate", kNow.addDays(2)}};
        for (const auto& e : extra) {
            // Column names are compared by their text. Replacing a match in place keeps a column
            // from standing twice in the row that is handed to task().
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& x) { return qstrcmp(x.first, e.first) == 0; });
            if (it != c.end()) it->second = e.second;
            else c.push_back(e);
        }
        return task(c);
    };
    const QString hod = QStringLiteral("HOD"), cashier = QStringLiteral("Cashier");
    // The order key works within one role's block: "5" comes before "1", then "0", then the task
    // without a key.
    const int hodLow = role(hod, "0", {{"borelostat", QStringLiteral("Open")}, {"taskorder", QStringLiteral("1")}});
    const int hodHigh = role(hod, "0", {{"borelostat", QStringLiteral("Open")}, {"taskorder", QStringLiteral("5")}});
    // An empty branch status counts as open, so this task is listed. Compare hodNull below, where
    // the column is never set and the task stays out.
    const int cashierOnce = role(cashier, "0", {{"borelostat", QString()}});
    const int hodDone = role(hod, "0", {{"borelostat", QStringLiteral("Completed")}});
    const int hodNull = role(hod, "0", {});
    // Neither another branch's status nor the overall status closes a role task here: with
    // borelostat open it is still listed, last among the HOD one-offs because it has no order key.
    const int hodOtherBranchDone = role(hod, "0", {{"borelostat", QStringLiteral("Open")}, {"castrystat", QStringLiteral("Completed")},
                                                   {"taskstat", QStringLiteral("Completed")}});
    // One second ahead is too late for a role task, although the user's own one-off tasks are
    // listed for the whole of today.
    const int hodLater = role(hod, "0", {{"borelostat", QStringLiteral("Open")}, {"startdate", kNow.addSecs(1)}});
    const int cashierDue = role(cashier, "1", {{"borelorecur", kNow.addSecs(-60)}});
    // Due exactly now counts as due. A completed overall status and an end nine days past do not
    // keep a recurring role task out, whereas the user's own recurring tasks are held back by both
    // in the opening and the rebuild.
    const int hodDue = role(hod, "1", {{"borelorecur", kNow}, {"taskstat", QStringLiteral("Completed")}, {"enddate", kNow.addDays(-9)}});
    const int hodNotDue = role(hod, "1", {{"borelorecur", kNow.addSecs(1)}});
    const int smallHod = role(QStringLiteral("hod"), "0", {{"borelostat", QStringLiteral("Open")}});
    // The role stands in slot 2 here, and the role blocks match slot 1 alone, so the task is in
    // none of the expected lists.
    const int hodInSlot2 = task({{"taskto1", QStringLiteral("Somebody")}, {"taskto2", hod}, {"recur", QStringLiteral("0")},
                                 {"taskstat", QStringLiteral("In Progress")}, {"startdate", kNow.addDays(-2)},
                                 {"borelostat", QStringLiteral("Open")}});
    // A role task that names the user too: listed in both sections.
    const int both = role(hod, "0", {{"borelostat", QStringLiteral("Open")}, {"taskto2", kUser}, {"taskorder", QStringLiteral("0")}});
    (void)hodDone, (void)hodNull, (void)hodLater, (void)hodNotDue, (void)smallHod, (void)hodInSlot2;

    // Order keys are texts, highest first; a task without one comes last.
    const std::vector<int> expected{cashierOnce, hodHigh, hodLow, both, hodOtherBranchDone, cashierDue, hodDue, both};
    // The expected order is the second role's one-offs, the first role's one-offs, the second
    // role's recurring tasks, the first role's recurring tasks, then the user's own. That is why
    // "both" appears twice, once by its role and once by its slot 2.
    for (Builder b : {Builder::Opening, Builder::Rebuild}) {
        std::vector<int> got = listed(query(b, hod, cashier));
        // Within one order key the rows come as the task numbers run.
        EXPECT_EQ(got, expected) << int(b);
    }
    // Either label: the second role's blocks come first.
    EXPECT_EQ(listed(query(Builder::Opening, cashier, hod)),
              (std::vector<int>{hodHigh, hodLow, both, hodOtherBranchDone, cashierOnce, hodDue, cashierDue, both}));
    // The second role alone; and the same role twice lists its tasks twice.
    EXPECT_EQ(listed(query(Builder::Opening, QStringLiteral("Clerk"), cashier)), (std::vector<int>{cashierOnce, cashierDue, both}));
    // Each role block runs once for either label, so the cashier's tasks double. The task "both"
    // is an HOD task and comes in by the user's name alone, hence once.
    EXPECT_EQ(listed(query(Builder::Opening, cashier, cashier)), (std::vector<int>{cashierOnce, cashierOnce, cashierDue, cashierDue, both}));
    // Roles compare exactly; the ticker lists no role tasks.
    EXPECT_EQ(listed(query(Builder::Opening, QStringLiteral("hod"), QStringLiteral("Manager "))), (std::vector<int>{both}));
    EXPECT_EQ(listed(query(Builder::Ticker, hod, cashier)), (std::vector<int>{both}));
}

// The branch's name decides which status and recurrence columns the role blocks read, so a branch
// for which the table has none must still give the operator his own tasks.
TEST_F(TaskTest, ABranchWithoutItsColumnsSkipsTheRoleBlocks) {
    const int own = ownOnce();
    // The column carries the branch's name without its blank: "Head Office" reads HeadOfficestat.
    const int ho = task({{"taskto1", QStringLiteral("HOD")}, {"recur", QStringLiteral("0")}, {"startdate", kNow.addDays(-1)},
                         {"HeadOfficestat", QStringLiteral("Open")}});
    EXPECT_EQ(listed(query(Builder::Opening, QStringLiteral("HOD"), {}, QStringLiteral("Head Office"))), (std::vector<int>{ho, own}));
    // Pennard has no columns in the table: its role blocks are skipped, the own tasks stay.
    const tasks::ListQuery q = query(Builder::Rebuild, QStringLiteral("HOD"), {}, QStringLiteral("Pennard"));
    // The flag tells that the statement was built without its role blocks. Naming columns that do
    // not exist would fail the whole query and lose the own tasks too.
    EXPECT_FALSE(tasks::listStatement(q).roleBlocks);
    EXPECT_EQ(listed(q), (std::vector<int>{own}));
    // A branch name that is no column name never reaches the statement.
    const tasks::ListQuery odd = query(Builder::Rebuild, QStringLiteral("HOD"), {}, QStringLiteral("Bo`relo"));
    // Looking for the start of the name with its backtick also catches a doubled, escaped one, so
    // the name has to be absent altogether, not merely quoted.
    EXPECT_FALSE(tasks::listStatement(odd).sql.contains(QStringLiteral("Bo`")));
}

// Reads each task back from the table and writes it into row 0 of a one-row check, where column 6
// is the note time and column 7 the seen flag. Notes by the user himself are passed over, whether
// he wrote them as creator or from a slot, and the latest of the remaining ones is shown.
TEST_F(TaskTest, TheRowWriterKeepsTheOperatorsSeenFlagAndTheOthersLatestNote) {
    const QDateTime early(QDate(2024, 6, 1), QTime(9, 3, 7)), late(QDate(2024, 6, 5), QTime(14, 0, 0));
    struct Case {
        const char* what;
        Cols cols;
        QString note, seen;
    };
    // In the first case the user is creator as well as in slot 3. His creator's note of 5 June is
    // skipped as his own, so slot 2's note of 1 June shows, and slot 3's "Y" wins over the
    // creator's "F".
    const Case cases[] = {
        {"creator and slot 3: the slot's flag", {{"taskfrom", kUser}, {"newtf", QStringLiteral("F")}, {"taskto3", kUser},
                                                  {"newt3", QStringLiteral("Y")}, {"comadddate", late}, {"comadddate2", early}},
         QStringLiteral("1/6/2024 9:3:7"), QStringLiteral("Y")},
        {"no notes: day 0", {{"taskfrom", QStringLiteral("Mary Jones")}, {"newt1", QStringLiteral("Y")}}, QStringLiteral("30/12/1899 0:0:0"),
         QStringLiteral("Y")},
        {"the creator's note is the latest", {{"taskfrom", QStringLiteral("Mary Jones")}, {"comadddate", late}, {"comadddate4", early}},
         QStringLiteral("5/6/2024 14:0:0"), QString()},
        {"the user's own note does not count", {{"taskfrom", QStringLiteral("Mary Jones")}, {"comadddate1", late}, {"comadddate9", early}},
         QStringLiteral("1/6/2024 9:3:7"), QString()},
    };
    for (const Case& c : cases) {
        // The user stands in slot 1 unless a case says otherwise, which is what makes comadddate1
        // his own note in the last case.
        Cols cols{{"taskto1", kUser}, {"recur", QStringLiteral("0")}, {"taskstat", QStringLiteral("In Progress")},
                  {"description", QStringLiteral("Task")}, {"startdate", QDateTime(QDate(2024, 6, 10), QTime(8, 5, 0))}};
        for (const auto& e : c.cols) {
            auto it = std::find_if(cols.begin(), cols.end(), [&](const auto& x) { return qstrcmp(x.first, e.first) == 0; });
            if (it != cols.end()) it->second = e.second;
            else cols.push_back(e);
        }
        const int id = task(cols);
        const db::Result r = db().query(QStringLiteral("select * from tasks where tranid = ?"), {id});
        ui::GridBlock b(tasks::kGridCols);
        tasks::writeRow(b, r.first(), kUser, true);
        EXPECT_EQ(b.text(6, 0), c.note) << c.what;
        EXPECT_EQ(b.text(7, 0), c.seen) << c.what;
        EXPECT_EQ(b.text(0, 0), QString::number(id)) << c.what;
        // The date columns are padded and name the month, while the note time in column 6 is a
        // plain 9:3:7 without leading zeros.
        EXPECT_EQ(b.text(3, 0), QStringLiteral("10/Jun/2024 08:05:00")) << c.what;
        // No case sets an end date, and a missing one is written as day 0, 30 December 1899,
        // instead of an empty cell.
        EXPECT_EQ(b.text(4, 0), QStringLiteral("30/Dec/1899 00:00:00")) << c.what;
        ui::GridBlock to(tasks::kGridCols);
        tasks::writeRow(to, r.first(), kUser, false);
        // With the last argument false, column 1 holds the person the task is for, here the user
        // from slot 1.
        EXPECT_EQ(to.text(1, 0), kUser) << c.what;
    }
}

// These rules need no table, so the test runs without the task fixture. The row counts fit one
// pattern: n + 2 while the old grid had more than n + 1 rows, otherwise n + 1. So 3 tasks in 17
// rows leave 5, 15 leave 17, and 20 grow the grid to 21.
TEST(TaskGridRules, TrimColoursAndNoteTime) {
    // rows after a list of n tasks replaced a grid of R rows
    const struct { int listed, before, after; } trims[] = {{3, 17, 5}, {0, 17, 2}, {16, 17, 17}, {20, 17, 21}, {15, 17, 17}, {0, 2, 2}, {1, 2, 2}};
    for (const auto& t : trims) EXPECT_EQ(tasks::rowsAfterList(t.listed, t.before), t.after) << t.listed << " in " << t.before;

    const QDate today(2024, 6, 12);
    const QColor violet(148, 0, 211), olive(153, 153, 0), teal(0, 128, 128);
    // With today at 12 June, an end before today is violet, today and the next three days are
    // olive, and from 16 June on it is teal. Day 0 falls under the past. A cell without a time or
    // with an unreadable date gets the invalid QColor, meaning no colour.
    const struct { const char* cell; QColor colour; } ends[] = {
        {"11/Jun/2024 23:59:59", violet}, {"12/Jun/2024 00:00:00", olive}, {"15/Jun/2024 08:00:00", olive},
        {"16/Jun/2024 00:00:00", teal},   {"30/Dec/1899 00:00:00", violet}, {"12/Jun/2024", QColor()},
        {"xx/Foo/2024 00:00:00", QColor()}, {"", QColor()}};
    for (const auto& e : ends) EXPECT_EQ(tasks::endDateColour(QString::fromLatin1(e.cell), today), e.colour) << e.cell;

    // An id is coloured when there is a note time and the seen flag is empty; a "Y" or a missing
    // note time leaves it plain.
    EXPECT_EQ(tasks::idColour(QStringLiteral("1/6/2024 9:3:7"), QString()), teal);
    EXPECT_EQ(tasks::idColour(QStringLiteral("1/6/2024 9:3:7"), QStringLiteral("Y")), QColor());
    EXPECT_EQ(tasks::idColour(QStringLiteral("1/1/2024 0:"), QString()), QColor());   // 11 characters: no note time
    EXPECT_EQ(tasks::idColour(QString(), QString()), QColor());
    // 5 January is used because day and month differ, so a swapped order would show as 1/5/2016.
    EXPECT_EQ(tasks::noteTime(QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7))), QStringLiteral("5/1/2016 9:3:7"));
    EXPECT_EQ(tasks::noteTime(QDateTime()), QStringLiteral("30/12/1899 0:0:0"));
}
