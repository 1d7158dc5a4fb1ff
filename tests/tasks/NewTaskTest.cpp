// New Task: the row it writes, its refusals, the IR number, the link and the
// selectors of both task panels with their extra assignees.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <gtest/gtest.h>
#include <set>

#include "TaskFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "support/Race.h"
#include "support/Screens.h"
#include "tasks/Assignees.h"
#include "tasks/NewTask.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/NewTaskRules.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;
using tasks::Option;

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

// Each row gives the option, the start, the day number and the weekday, then the date expected;
// day matters to the DayN rows and weekday to the Weekday rows, the others pass 0. The first
// occurrence is the earliest fitting date on or after the start, so a start that fits is returned
// unchanged: Day 15 from 15 March stays there, from 20 March it moves to 15 April. Weekdays count
// from Monday as 1, so 5 is Friday.
TEST(NewTaskRules, FirstOccurrenceFromEachStart) {
    struct Case { Option o; QDate start; int day, weekday; QDate first; };
    // Month ends are where a careless step goes wrong. Day 28 from 31 January must give 28
    // February, although adding a month to the 31st has no such day to land on. Weekly means the
    // next Sunday, Wednesday 2 March giving 6 March; Monthly means the last day of the month, like
    // LastDay; EveryNMonths begins on the start date itself.
    const Case cases[] = {
        {Option::EveryDay, d(2016, 3, 5), 0, 0, d(2016, 3, 5)},
        {Option::EveryWeekday, d(2016, 3, 5), 0, 0, d(2016, 3, 7)},    // Saturday
        {Option::EveryWeekday, d(2016, 3, 6), 0, 0, d(2016, 3, 7)},    // Sunday
        {Option::EveryWeekday, d(2016, 3, 2), 0, 0, d(2016, 3, 2)},    // Wednesday
        {Option::ExceptSunday, d(2016, 3, 6), 0, 0, d(2016, 3, 7)},
        {Option::ExceptSunday, d(2016, 3, 5), 0, 0, d(2016, 3, 5)},
        {Option::DayN, d(2016, 3, 20), 15, 0, d(2016, 4, 15)},
        {Option::DayN, d(2016, 3, 10), 15, 0, d(2016, 3, 15)},
        {Option::DayN, d(2016, 3, 15), 15, 0, d(2016, 3, 15)},
        {Option::DayN, d(2016, 12, 29), 28, 0, d(2017, 1, 28)},        // over the year's end
        {Option::DayN, d(2016, 1, 31), 28, 0, d(2016, 2, 28)},
        {Option::LastDay, d(2016, 2, 3), 0, 0, d(2016, 2, 29)},        // a leap February
        {Option::LastDay, d(2015, 2, 3), 0, 0, d(2015, 2, 28)},
        {Option::LastDay, d(2016, 1, 31), 0, 0, d(2016, 1, 31)},
        {Option::Weekday, d(2016, 3, 4), 0, 5, d(2016, 3, 4)},         // Friday from a Friday
        {Option::Weekday, d(2016, 3, 5), 0, 5, d(2016, 3, 11)},
        {Option::Weekday, d(2016, 12, 31), 0, 1, d(2017, 1, 2)},
        {Option::EveryNMonths, d(2016, 11, 30), 0, 0, d(2016, 11, 30)},
        {Option::Weekly, d(2016, 3, 2), 0, 0, d(2016, 3, 6)},
        {Option::Weekly, d(2016, 3, 6), 0, 0, d(2016, 3, 6)},
        {Option::Monthly, d(2016, 2, 3), 0, 0, d(2016, 2, 29)},
        {Option::Monthly, d(2016, 4, 30), 0, 0, d(2016, 4, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tasks::firstOccurrence(c.start, c.o, c.day, c.weekday), c.first) << int(c.o) << " from " << c.start.toString().toStdString();
}

TEST(NewTaskRules, FieldsAndEntries) {
    // The digits are gathered from the whole text and then capped: "3x1" leaves 31, which becomes
    // 28, and would leave 3 if reading stopped at the x. Leading zeros survive in "07" but not
    // once the cap applies, as in "0029". The twenty-digit entry must also end at 28, so a number
    // too large for an integer may not be read as nothing. A 0 is left as typed, because refusing
    // it is the work of optionRefused.
    const std::pair<const char*, const char*> days[] = {{"3x1", "28"}, {"07", "07"}, {"0", "0"}, {"", ""}, {"28", "28"},
                                                        {"29", "28"}, {"a", ""}, {"0029", "28"}, {"99999999999999999999", "28"}};
    for (const auto& [typed, left] : days) EXPECT_EQ(tasks::dayFieldLeft(QString::fromLatin1(typed)), QString::fromLatin1(left)) << typed;

    // An empty why means the entry is accepted: value_or turns the missing refusal into an empty
    // string, which compares equal to it.
    struct Refusal { Option o; const char *day, *weekday, *months; QString why; };
    // The field belonging to the chosen option decides, so "0" in the day field is no matter for
    // EveryDay. Days run from 1 to 28, weekday names must match in case ("monday" is refused,
    // "Sunday" passes), and months must be a whole number above zero, which rules out "1.5" and
    // "-1" as well as an empty field.
    const Refusal refusals[] = {
        {Option::DayN, "0", "", "", tasks::kDayRefused},     {Option::DayN, "31", "", "", tasks::kDayRefused},
        {Option::DayN, "", "", "", tasks::kDayRefused},      {Option::DayN, "1", "", "", {}},
        {Option::DayN, "28", "", "", {}},                    {Option::Weekday, "", "monday", "", tasks::kWeekdayRefused},
        {Option::Weekday, "", "", "", tasks::kWeekdayRefused}, {Option::Weekday, "", "Sunday", "", {}},
        {Option::EveryNMonths, "", "", "0", tasks::kMonthsRefused}, {Option::EveryNMonths, "", "", "-1", tasks::kMonthsRefused},
        {Option::EveryNMonths, "", "", "", tasks::kMonthsRefused},  {Option::EveryNMonths, "", "", "1.5", tasks::kMonthsRefused},
        {Option::EveryNMonths, "", "", "3", {}},             {Option::EveryDay, "0", "", "", {}},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(tasks::optionRefused(r.o, QString::fromLatin1(r.day), QString::fromLatin1(r.weekday), QString::fromLatin1(r.months))
                      .value_or(QString()),
                  r.why)
            << int(r.o) << " " << r.day << r.weekday << r.months;

    // The accepted-entry rule: empty, or chosen and not beginning with a lower-case letter.
    struct Entry { const char* text; bool chosen, accepted; };
    // Two conditions are tried apart: "hod" is refused although chosen, for its first letter, and
    // "Nobody" is refused although it begins with a capital, because it was not chosen. "Ärger"
    // shows that the letter rule holds beyond ASCII, which is why this table is read as UTF-8
    // where the ones above use Latin-1.
    const Entry entries[] = {{"", false, true},         {"HOD", true, true},      {"hod", true, false},   {"Nobody", false, false},
                             {"zed", false, false},     {"Mary Jones", true, true}, {"1st", false, false}, {"Ärger", true, true}};
    for (const Entry& e : entries) EXPECT_EQ(tasks::acceptedEntry(QString::fromUtf8(e.text), e.chosen), e.accepted) << e.text;
}

// The selectors are expected to list people by name and then the roles in the order given here,
// which is not alphabetical. Changing either list changes what TheAssigneePairsAndTheirMirrors
// expects.
const QStringList kPeople = {QStringLiteral("Anna Botha"), QStringLiteral("Mary Jones"), QStringLiteral("Zola Khumalo")};
const QStringList kRoles = {QStringLiteral("HOD"), QStringLiteral("Cashier"), QStringLiteral("Manager"), QStringLiteral("PA Director")};

}  // namespace

namespace testing_hvx {

// Tests here mostly work the real widgets and then read the tasks table back. open() logs in and
// leaves a cleared New Task panel, pick() and type() stand in for the operator at a combo box,
// fillOneOff() enters the least that can be saved, and tasksOnFile() and lastTask() show what
// reached the database. The window, the database and the recorded dialogs come from TaskTest; the
// two race tests go round the panel and call saveNewTask directly.
class NewTaskTest : public TaskTest {
public:
    // Lays down the roles, three people who can be chosen and one who cannot, before a test logs
    // in. The assignee list is kept once read, so an operator added after open() would not be a
    // sure entry in the selectors.
    void SetUp() override {
        TaskTest::SetUp();
        givenCodes(43, kRoles);
        int n = 0;
        for (const QString& name : kPeople) {
            Operator o;
            // The running number keeps the operator codes apart: PEOPLE1, PEOPLE2, PEOPLE3.
            o.code = QStringLiteral("PEOPLE%1").arg(++n);
            o.name = name;
            givenOperator(o);
        }
        Operator off;
        off.code = QStringLiteral("GONE1");
        off.name = QStringLiteral("Bob Gone");
        // The first right is off and the 140 after it are on.
        // TheAssigneeListIsReadOnceInOneRoundTrip relies on this operator being left out of the
        // selectors.
        off.rights = QStringLiteral("0") + QString(140, QLatin1Char('1'));
        givenOperator(off);
    }
    // Logs in, opens the task manager and presses New Task, so the assignee list has been read and
    // the panel cleared by the time it returns. By default the rights string has 145 rights, each
    // of them on. The panel is reached through win, so after win.reset() a test must call open()
    // again and drop the old reference.
    NewTaskPanel& open(const QString& branch = QStringLiteral("Borelo"), const QString& rights = QString(145, QLatin1Char('1'))) {
        logIn({}, {}, branch, rights);
        panel().Open1Click();
        NewTaskPanel& p = *win->get<NewTaskPanel>();
        p.Button162->click();
        return p;
    }
    TaskStatusParts& status() { return *win->get<TaskStatusParts>(); }
    // Chooses an entry as a user would. QComboBox sends activated only for a user's choice, not
    // for setCurrentIndex, so the signal is sent by hand; without it the handlers that mirror or
    // empty the partner boxes would not run. A missing entry ends this helper with a failure but
    // not the calling test, because ASSERT returns from the function it stands in.
    static void pick(QComboBox* b, const QString& text) {
        const int i = b->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        b->setCurrentIndex(i);
        Q_EMIT b->activated(i);
    }
    // Types text without choosing an entry. Index -1 drops an earlier choice, which would
    // otherwise still count as the selection under the new text, and it must come first because
    // changing the index also changes the edit text. QLineEdit sends textEdited only for a user's
    // typing, not for setText, so it is sent by hand too.
    static void type(QComboBox* b, const QString& text) {
        b->setCurrentIndex(-1);
        b->lineEdit()->setText(text);
        Q_EMIT b->lineEdit()->textEdited(text);
    }
    // A task for Mary Jones with a summary: what passes every check.
    void fillOneOff(NewTaskPanel& p, const QString& summary = QStringLiteral("Call")) {
        pick(p.ComboBox65, QStringLiteral("Mary Jones"));
        // The default summary has four letters for a reason: three are refused, as the "summary of
        // 3" case shows.
        p.Edit339->setText(summary);
    }
    int tasksOnFile() { return int(db().query(QStringLiteral("select count(*) as n from tasks")).first().toInt(u"n")); }
    // The highest key is taken as the newest row, so call this straight after the save in question
    // and before another task is inserted.
    db::Row lastTask() { return db().query(QStringLiteral("select * from tasks order by tranid desc limit 1")).first(); }
};

// Pins the row of a plain task, including the columns the operator never sees. Empty text and NULL
// are told apart throughout: irnr and taskto2 must hold an empty string, while taskstat1, comadd1
// and linkup1 must be NULL. A change to the insert that swaps one for the other fails here even
// where the screen would look the same.
TEST_F(NewTaskTest, AOneOffTaskIsWrittenColumnByColumn) {
    NewTaskPanel& p = open();
    EXPECT_FALSE(p.isHidden());
    EXPECT_TRUE(panel().Panel78->isHidden());
    fillOneOff(p);
    // Line breaks are stored as "~", with one more after the last line, so these two lines come
    // back as two pieces that each end in "~". The quotes must arrive as typed.
    p.RichEdit17->setPlainText(QStringLiteral("first line\nsecond \"quoted\" line"));
    p.Button165->click();
    EXPECT_TRUE(p.isHidden());
    ASSERT_EQ(tasksOnFile(), 1);
    const db::Row r = lastTask();
    // The times are the panel's defaults, 8:00 to 9:00 on today's date; the time of day in kNow
    // plays no part.
    const QDateTime start(kNow.date(), QTime(8, 0)), end(kNow.date(), QTime(9, 0));
    // The day field starts at 12 and is written even though the task does not recur, hence
    // recurday "12". A branch task has taskorder "1"; a Head Office task gets "5", tested further
    // down.
    const std::pair<const char*, QString> texts[] = {
        {"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}, {"description", QStringLiteral("Call")},
        {"recur", QStringLiteral("0")}, {"taskprior", QStringLiteral("Normal")}, {"taskstat", QStringLiteral("Not Started")},
        {"taskfull", QStringLiteral("first line~second \"quoted\" line~")}, {"recurday", QStringLiteral("12")},
        {"recdayofweek", QString()}, {"taskorder", QStringLiteral("1")}, {"taskby", kUser}, {"taskuser", kUser},
        {"recurgam", QString()}, {"irnr", QString()}, {"borelostat", QString()}, {"castrystat", QString()},
        {"fenmarstat", QString()}, {"davelostat", QString()}, {"gorvikstat", QString()}, {"workshopstat", QString()},
    };
    for (const auto& [col, value] : texts) {
        // This check is what separates an empty column from a NULL one; comparing the text alone
        // might not.
        EXPECT_FALSE(r.isNull(QString::fromLatin1(col))) << col;
        EXPECT_EQ(r.str(QString::fromLatin1(col)), value) << col;
    }
    // One flag per recurrence option, a to i, and none is set while recur is "0".
    for (const char* f : {"recura", "recurb", "recurc", "recurd", "recure", "recurf", "recurg", "recurh", "recuri"})
        EXPECT_EQ(r.str(QString::fromLatin1(f)), QStringLiteral("0")) << f;
    EXPECT_EQ(r.dateTime(u"startdate"), start);
    EXPECT_EQ(r.dateTime(u"enddate"), end);
    for (int n = 1; n <= 15; ++n) {
        const QString s = QString::number(n);
        // There are fifteen assignee slots but only ten recurrence dates to fill: 1 to 10 take the
        // start, 11 to 15 must hold no date.
        EXPECT_EQ(r.dateTime(QStringLiteral("recurdate") + s), n <= 10 ? start : QDateTime()) << n;
        // Slot 1 holds Mary Jones and is checked in the table above; the fourteen others must be
        // empty text, not NULL.
        if (n >= 2) {
            EXPECT_EQ(r.str(QStringLiteral("taskto") + s), QString()) << n;
            EXPECT_FALSE(r.isNull(QStringLiteral("taskto") + s)) << n;
        }
        EXPECT_TRUE(r.isNull(QStringLiteral("taskstat") + s)) << n;
        EXPECT_TRUE(r.isNull(QStringLiteral("statusday") + s)) << n;
        EXPECT_TRUE(r.dateTime(QStringLiteral("task%1date").arg(n)).isValid()) << n;
        EXPECT_EQ(r.str(QStringLiteral("newt") + s), QStringLiteral("Y")) << n;
        EXPECT_TRUE(r.isNull(QStringLiteral("comadd") + s)) << n;
    }
    EXPECT_EQ(r.str(u"newtf"), QStringLiteral("Y"));
    EXPECT_TRUE(r.isNull(u"comaddf"));
    // Six branches have a recurrence date and it starts out equal to the task's start. Head Office
    // has the same kind of columns but they stay NULL, as the next loop checks.
    for (const char* c : {"borelorecur", "castryrecur", "fenmarrecur", "davelorecur", "gorvikrecur", "workshoprecur"})
        EXPECT_EQ(r.dateTime(QString::fromLatin1(c)), start) << c;
    for (const char* c : {"HeadOfficestat", "HeadOfficerecur", "borelowhen", "borelowho", "recurmail", "tasknote"})
        EXPECT_TRUE(r.isNull(QString::fromLatin1(c))) << c;
    EXPECT_TRUE(r.dateTime(u"taskdate").isValid());
    EXPECT_TRUE(r.dateTime(u"statusday").isValid());
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(r.isNull(QStringLiteral("linkup%1").arg(n))) << n;
    // No audit row, and the lists keep what they showed.
    EXPECT_TRUE(audits().empty() || audits().back().description == QLatin1String("Task manager opened."));
}

// Saves one recurring task per option from the same panel. The option number does three jobs: it
// is the index into options(), the position of the flag and the letter of its column, so 3 ticks
// the fourth box and must set recurd alone. Reordering the boxes without the columns breaks this
// test.
TEST_F(NewTaskTest, EachOptionWritesItsFlagAndFirstOccurrence) {
    struct Case { int option; QDate start; const char *day, *weekday, *months; QDate first; };
    const Case cases[] = {
        {0, d(2024, 6, 15), "", "", "", d(2024, 6, 15)},         // Every Day, a Saturday
        {1, d(2024, 6, 15), "", "", "", d(2024, 6, 17)},         // Every Weekday: Monday
        {2, d(2024, 6, 16), "", "", "", d(2024, 6, 17)},         // Except Sunday
        {3, d(2024, 6, 20), "15", "", "", d(2024, 7, 15)},       // Day 15
        {4, d(2024, 2, 3), "", "", "", d(2024, 2, 29)},          // last day, leap February
        {5, d(2024, 6, 12), "", "Friday", "", d(2024, 6, 14)},   // Every Friday
        {6, d(2024, 5, 31), "", "", "3", d(2024, 5, 31)},        // Every 3 months
        {7, d(2024, 6, 12), "", "", "", d(2024, 6, 16)},         // Weekly: Sunday
        {8, d(2024, 6, 12), "", "", "", d(2024, 6, 30)},         // Monthly
    };
    NewTaskPanel& p = open();
    int saved = 0;
    for (const Case& c : cases) {
        // Each round must start from a cleared panel. click() toggles, so a "Recurrence" box still
        // ticked from the round before would be switched off by the click below; the assertion
        // after it guards against that.
        p.Button162->click();
        fillOneOff(p, QStringLiteral("Option %1").arg(c.option));
        p.CheckBox313->click();
        ASSERT_TRUE(p.CheckBox313->isChecked());
        p.options()[c.option]->setChecked(true);
        p.Edit341->setText(QString::fromLatin1(c.day));
        p.ComboBox71->setCurrentText(QString::fromLatin1(c.weekday));
        p.Edit419->setText(QString::fromLatin1(c.months));
        // The start entered and the first occurrence part ways from here. For Day 15 from 20 June,
        // startdate keeps 20 June at 7:30, while recurdate1 and the branch dates get 15 July at
        // 7:30. The end lies six months on, well past the first occurrence of each case.
        p.dt46->setDate(c.start);
        p.dt48->setDate(c.start.addMonths(6));
        p.dt47->setTime(QTime(7, 30));
        p.Button165->click();
        // Counting up by one per round shows that each press wrote exactly one row; the refusal
        // text is printed if it did not.
        ASSERT_EQ(tasksOnFile(), ++saved) << c.option << " " << p.Label2994->text().toStdString();
        const db::Row r = lastTask();
        const QDateTime first(c.first, QTime(7, 30));
        EXPECT_EQ(r.str(u"recur"), QStringLiteral("1"));
        // Compares the nine flags one by one, so a second flag set by mistake is caught as well as
        // a missing one.
        for (int i = 0; i < tasks::kOptions; ++i)
            EXPECT_EQ(r.str(QStringLiteral("recur") + QChar(u'a' + i)), i == c.option ? QStringLiteral("1") : QStringLiteral("0"))
                << c.option << " flag " << i;
        EXPECT_EQ(r.dateTime(u"startdate"), QDateTime(c.start, QTime(7, 30))) << c.option;
        // First and last of the ten dates, then first and last of the six branch columns, stand
        // for the rest; the one-off test goes through them singly.
        EXPECT_EQ(r.dateTime(u"recurdate1"), first) << c.option;
        EXPECT_EQ(r.dateTime(u"recurdate10"), first) << c.option;
        EXPECT_EQ(r.dateTime(u"borelorecur"), first) << c.option;
        EXPECT_EQ(r.dateTime(u"workshoprecur"), first) << c.option;
        // After the save the panel also shows the first occurrence that was worked out.
        EXPECT_EQ(p.dt53->date(), c.first) << c.option;
        // Checked only where the case types a day; what the other options leave in this column is
        // not fixed here.
        if (*c.day) {
            EXPECT_EQ(r.str(u"recurday"), QString::fromLatin1(c.day));
        }
        EXPECT_EQ(r.str(u"recdayofweek"), QString::fromLatin1(c.weekday)) << c.option;
        EXPECT_EQ(r.str(u"recurgam"), QString::fromLatin1(c.months)) << c.option;
    }
}

// Each case spoils one thing in an entry that would otherwise pass, then presses Save. The panel
// has to stay open with the reason showing, the details untouched and the table empty.
TEST_F(NewTaskTest, EachRefusalSaysWhyKeepsTheDetailsAndWritesNothing) {
    struct Case {
        const char* what;
        // The test itself is handed in because fillOneOff belongs to the fixture; the lambdas
        // capture nothing.
        std::function<void(NewTaskTest&, NewTaskPanel&)> enter;
        QString text;
    };
    const QString typedText = QStringLiteral("Task to not correct. Please do not type in the assign to field.");
    // Which message appears depends on how much was typed: a single "M" counts as an unfilled
    // field, "Mary Smith" as a name not chosen from the list. An extra assignee is checked even
    // though its panel was not opened. The long summary is 21846 euro signs of three UTF-8 bytes
    // each, 65538 bytes, just over the limit of 65535 that 21845 of them would meet exactly; its
    // length in characters is far below it.
    const Case cases[] = {
        {"summary of 3", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p, QStringLiteral("Abc")); }, QStringLiteral("You must complete all the fields.")},
        {"nobody", [](NewTaskTest&, NewTaskPanel& p) { p.Edit339->setText(QStringLiteral("Call them")); }, QStringLiteral("You must complete all the fields.")},
        {"one typed letter", [](NewTaskTest&, NewTaskPanel& p) { type(p.ComboBox65, QStringLiteral("M")); p.Edit339->setText(QStringLiteral("Call them")); },
         QStringLiteral("You must complete all the fields.")},
        {"typed name", [](NewTaskTest&, NewTaskPanel& p) { type(p.ComboBox65, QStringLiteral("Mary Smith")); p.Edit339->setText(QStringLiteral("Call them")); }, typedText},
        {"typed extra", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); type(p.Panel116->slot[6], QStringLiteral("Nobody Here")); }, typedText},
        {"no option", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); p.CheckBox313->click(); }, QStringLiteral("Check task recurrence")},
        {"day 0", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); p.CheckBox313->click(); p.CheckBox317->click(); p.Edit341->setText(QStringLiteral("0")); }, tasks::kDayRefused},
        {"day 31", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); p.CheckBox313->click(); p.CheckBox317->click(); p.Edit341->setText(QStringLiteral("31")); }, tasks::kDayRefused},
        {"no weekday", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); p.CheckBox313->click(); p.CheckBox330->click(); }, tasks::kWeekdayRefused},
        {"no months", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); p.CheckBox313->click(); p.CheckBox376->click(); p.Edit419->setText(QStringLiteral("0")); }, tasks::kMonthsRefused},
        {"summary too long for the task", [](NewTaskTest& t, NewTaskPanel& p) { t.fillOneOff(p); p.Edit339->setText(QString(QChar(0x20AC)).repeated(21846)); },
         QStringLiteral("Task Summary is too long: at most 65535 characters, fewer with accented letters or symbols. Nothing was saved.")},
    };
    NewTaskPanel& p = open();
    for (const Case& c : cases) {
        // Clears what the last case entered and hides its message, so a text found below belongs
        // to this case. The details are typed after this, since the reset would wipe them.
        p.Button162->click();
        c.enter(*this, p);
        p.RichEdit17->setPlainText(QStringLiteral("keep me"));
        p.Button165->click();
        EXPECT_FALSE(p.isHidden()) << c.what;
        EXPECT_FALSE(p.Label2994->isHidden()) << c.what;
        EXPECT_EQ(p.Label2994->text(), c.text) << c.what;
        EXPECT_EQ(p.RichEdit17->toPlainText(), QStringLiteral("keep me")) << c.what;
        EXPECT_EQ(tasksOnFile(), 0) << c.what;
    }
}

// The right to enter a task for someone else decides whose name is stored. With it, the typed name
// is taken; without it, the logged-in operator is written whatever the box says; a name of blanks
// falls back to the operator too.
TEST_F(NewTaskTest, WithoutTheRightTheCreatorIsTheOperator) {
    struct Case { bool right; QString typed, creator; };
    const Case cases[] = {{false, QStringLiteral("Someone Else"), kUser},
                          {true, QStringLiteral("Someone Else"), QStringLiteral("Someone Else")},
                          {true, QStringLiteral("  "), kUser}};
    for (const Case& c : cases) {
        QString rights(145, QLatin1Char('1'));
        // Only this one right varies, the other 144 stay on, so a difference in the result can
        // come from nothing else.
        rights[tasks::kTaskForOthers] = c.right ? QLatin1Char('1') : QLatin1Char('0');
        NewTaskPanel& p = open(QStringLiteral("Borelo"), rights);
        EXPECT_EQ(p.ComboBox94->isEnabled(), c.right);
        EXPECT_EQ(p.ComboBox94->currentText(), kUser);
        // setEditText also works on a disabled box. That lets the first case put a foreign name
        // there and prove that the save does not lean on the box being greyed out.
        p.ComboBox94->setEditText(c.typed);
        fillOneOff(p);
        p.Button165->click();
        EXPECT_EQ(lastTask().str(u"taskfrom"), c.creator) << c.right << " " << c.typed.toStdString();
        // The rights are given at login, so the next case needs a new window and a new login.
        win.reset();
    }
}

// With no person chosen, the role goes into taskto1 in the person's place. The branch logged in to
// decides taskorder: "5" here against "1" for Borelo.
TEST_F(NewTaskTest, AHeadOfficeTaskSortsFirstAndARoleTaskTakesTheRole) {
    NewTaskPanel& p = open(QStringLiteral("Head Office"));
    pick(p.ComboBox95, QStringLiteral("HOD"));
    p.Edit339->setText(QStringLiteral("Approve leave"));
    p.Button165->click();
    const db::Row r = lastTask();
    EXPECT_EQ(r.str(u"taskorder"), QStringLiteral("5"));
    EXPECT_EQ(r.str(u"taskto1"), QStringLiteral("HOD"));
    EXPECT_TRUE(r.isNull(u"HeadOfficestat"));
}

// The number is padded to four digits and never cut: 12 gives 0012/24, while 10000 keeps its five
// digits. After each save the counter stands one higher in the branch rows, as many as there are.
TEST_F(NewTaskTest, IrNumbersArePaddedYearedAndHeldByEveryBranchRow) {
    struct Case { qlonglong counter; QString ir; };
    const Case cases[] = {{12, QStringLiteral("0012/24")}, {9999, QStringLiteral("9999/24")}, {10000, QStringLiteral("10000/24")}};
    NewTaskPanel& p = open();
    for (const Case& c : cases) {
        // Sets the counter in all the branch rows at once, since they are meant to hold the same
        // value.
        db().exec(QStringLiteral("update branch set nextir = ?"), {c.counter});
        p.Button162->click();
        fillOneOff(p, QStringLiteral("IR %1").arg(c.counter));
        p.CheckBox584->setChecked(true);
        p.Button165->click();
        EXPECT_EQ(lastTask().str(u"irnr"), c.ir);
        EXPECT_EQ(p.Edit785->text(), c.ir);
        // A single distinct value means that no branch row was left behind when the counter moved
        // on.
        const db::Result b = db().query(QStringLiteral("select distinct nextir from branch"));
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b.first().toInt(u"nextir"), c.counter + 1);
    }
    // "Request IR Nr" keeps its tick over a reset; unticked, no number is taken.
    p.Button162->click();
    EXPECT_TRUE(p.CheckBox584->isChecked());
    p.CheckBox584->setChecked(false);
    fillOneOff(p, QStringLiteral("No IR"));
    p.Button165->click();
    EXPECT_EQ(lastTask().str(u"irnr"), QString());
    // The last numbered task took 10000 and left 10001; the save without the tick must not have
    // moved it.
    EXPECT_EQ(db().query(QStringLiteral("select max(nextir) as n from branch")).first().toInt(u"n"), 10001);
}

TEST_F(NewTaskTest, AnIrNumberThatCannotBeHadSavesNothingAndSaysWhy) {
    struct Case { const char* what; QString before; QString error; };
    // The order matters: the second case deletes the branch rows, after which an update of the
    // counter would have nothing to set.
    const Case cases[] = {
        // The counter set back onto a number a task holds: the unique key refuses it.
        {"counter set back", QStringLiteral("update branch set nextir = 7"), QStringLiteral("the IR number counter gave a number another task holds already")},
        {"no branch row", QStringLiteral("delete from branch"), QStringLiteral("No branch row holds the IR number counter")},
    };
    NewTaskPanel& p = open();
    // Holds the number that a counter of 7 produces, so the first case collides with it. It is
    // also the one row that tasksOnFile() must still count after both failures.
    task({{"taskfrom", kUser}, {"description", QStringLiteral("Held")}, {"irnr", QStringLiteral("0007/24")}});
    for (const Case& c : cases) {
        db().exec(c.before);
        // Emptied for each case so that exactly one new error can be asked for. These failures
        // come up as an error dialog, unlike the refusals that are shown on the panel.
        dialogs.errors.clear();
        p.Button162->click();
        fillOneOff(p, QStringLiteral("Wants an IR number"));
        p.CheckBox584->setChecked(true);
        p.Button165->click();
        EXPECT_FALSE(p.isHidden()) << c.what;
        ASSERT_EQ(dialogs.errors.size(), 1) << c.what;
        EXPECT_TRUE(dialogs.errors.first().contains(c.error)) << c.what << ": " << dialogs.errors.first().toStdString();
        EXPECT_EQ(tasksOnFile(), 1) << c.what;
    }
    EXPECT_TRUE(db().query(QStringLiteral("select 1 from branch where nextir <> 7")).empty());
}

// Two connections save at the same moment, six rounds long, each asking for an IR number. Taking
// the number and moving the counter have to be one step between workstations; if both could read
// the same value, one save would clash or two tasks would share a number.
TEST_F(NewTaskTest, TwoWorkstationsNeverShareAnIrNumber) {
    auto stations = workstations(2);
    Session s;
    s.UserName = kUser;
    s.UserBranch = QStringLiteral("Borelo");
    s.storedRights = [] { return QString(145, QLatin1Char('1')); };
    // The session is shared and only handed over, while each thread builds its own task and uses
    // its own connection.
    raceRounds(2, 6, [&](int thread, int round) {
        tasks::NewTask t;
        t.from = kUser;
        t.to[0] = QStringLiteral("Mary Jones");
        t.description = QStringLiteral("Race %1 %2").arg(round).arg(thread);
        t.start = t.end = kNow;
        t.requestIr = true;
        tasks::saveNewTask(*stations[thread], s, t);
    });
    // Two threads times six rounds make 12 tasks. count(distinct) passes over NULL, so a task that
    // got no number lowers the second figure just as a repeated number does.
    const db::Result r = db().query(QStringLiteral("select count(*) as n, count(distinct irnr) as d from tasks"));
    EXPECT_EQ(r.first().toInt(u"n"), 12);
    EXPECT_EQ(r.first().toInt(u"d"), 12);
}

// A follow-up's key is written into the parent's first empty linkup column, not after the last
// used one. The parent starts with slot 2 taken, so its two follow-ups must land in 1 and then 3.
TEST_F(NewTaskTest, ALinkGoesToTheParentsLowestFreeSlotByKey) {
    NewTaskPanel& p = open();
    // Two tasks of the same creator and summary: the link names the parent by its key.
    const int parent = task({{"taskfrom", kUser}, {"description", QStringLiteral("Follow up")}, {"linkup2", QStringLiteral("77")}});
    const int twin = task({{"taskfrom", kUser}, {"description", QStringLiteral("Follow up")}});
    const int full = task({{"taskfrom", kUser}, {"description", QStringLiteral("Full")}});
    // Fills the ten slots with 901 to 910, values that can be recognised afterwards if one was
    // overwritten.
    for (int n = 1; n <= 10; ++n) db().exec(QStringLiteral("update tasks set linkup%1 = ? where tranid = ?").arg(n), {QString::number(900 + n), full});

    struct Case { int parent; int slot; };
    // Slot 0 stands for no link. The loop below counts from 1, so for the full parent it compares
    // each slot as one that must not hold the new key.
    const Case cases[] = {{parent, 1}, {parent, 3}, {full, 0}};
    for (const Case& c : cases) {
        // Button162 must not be pressed between this and the save: it forgets the parent, as the
        // end of the test shows.
        p.linkFrom(QString::number(c.parent));
        EXPECT_EQ(p.Label2852->text(), QString::number(c.parent));
        fillOneOff(p, QStringLiteral("Follow up"));
        p.Button165->click();
        // The panel closes in the third case too: a parent without a free slot does not stop the
        // new task from being saved.
        ASSERT_TRUE(p.isHidden()) << p.Label2994->text().toStdString();
        const int made = int(lastTask().toInt(u"tranid"));
        const db::Row par = db().query(QStringLiteral("select * from tasks where tranid = ?"), {c.parent}).first();
        for (int n = 1; n <= 10; ++n) {
            if (n == c.slot) {
                EXPECT_EQ(par.str(QStringLiteral("linkup%1").arg(n)), QString::number(made));
            } else {
                EXPECT_NE(par.str(QStringLiteral("linkup%1").arg(n)), QString::number(made)) << n;
            }
        }
        // The link is kept on the parent alone; the follow-up's own ten slots stay NULL.
        const db::Row child = lastTask();
        for (int n = 1; n <= 10; ++n) EXPECT_TRUE(child.isNull(QStringLiteral("linkup%1").arg(n)));
    }
    // The eleventh leaves the ten as they were; the twin was never touched.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(db().query(QStringLiteral("select * from tasks where tranid = ?"), {full}).first().str(QStringLiteral("linkup%1").arg(n)),
                  QString::number(900 + n));
    const db::Row t = db().query(QStringLiteral("select * from tasks where tranid = ?"), {twin}).first();
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(t.isNull(QStringLiteral("linkup%1").arg(n)));
    // "New Task" after a link forgets the parent.
    p.Button162->click();
    EXPECT_EQ(p.Label2852->text(), QString());
}

// Two follow-ups to one parent are saved together. Finding the free slot and filling it must not
// be split, or both could settle on slot 1 and the later write would lose the earlier link.
TEST_F(NewTaskTest, TwoFollowUpsAtOnceTakeTwoSlots) {
    auto stations = workstations(2);
    Session s;
    s.UserName = kUser;
    s.UserBranch = QStringLiteral("Borelo");
    s.storedRights = [] { return QString(145, QLatin1Char('1')); };
    int parent = 0;
    // One element per thread, sized beforehand, so the two threads write to different places and
    // need no lock.
    std::vector<int> slots(2);
    raceRounds(
        2, 5,
        [&](int thread, int) {
            tasks::NewTask t;
            t.from = kUser;
            t.to[0] = QStringLiteral("Mary Jones");
            t.description = QStringLiteral("Follow up");
            t.start = t.end = kNow;
            t.parent = parent;
            slots[size_t(thread)] = tasks::saveNewTask(*stations[size_t(thread)], s, t).linkSlot;
        },
        [&](int round) {
            if (parent) {
                const db::Row p = db().query(QStringLiteral("select * from tasks where tranid = ?"), {parent}).first();
                // A set is compared because either thread may come first; what counts is that the
                // two slots reported are 1 and 2.
                EXPECT_EQ(std::set<int>(slots.begin(), slots.end()), (std::set<int>{1, 2})) << "round " << round;
                EXPECT_NE(p.str(u"linkup1"), p.str(u"linkup2")) << "round " << round;
                EXPECT_TRUE(p.isNull(u"linkup3")) << "round " << round;
            }
            parent = task({{"taskfrom", kUser}, {"description", QStringLiteral("Parent")}});
        });
}

// Dirties the panel field by field, presses New Task and expects the defaults again. A field added
// to the panel belongs in both halves of this test, otherwise a value carried over from the last
// task would go unnoticed.
TEST_F(NewTaskTest, NewTaskStartsFromAClearPanel) {
    NewTaskPanel& p = open();
    // Whatever the last task left behind ...
    pick(p.ComboBox65, QStringLiteral("Mary Jones"));
    // Set as text and not through pick(), because choosing a role empties the person box and the
    // test wants both filled.
    p.ComboBox95->setEditText(QStringLiteral("HOD"));
    p.Edit339->setText(QStringLiteral("Old summary"));
    p.Edit785->setText(QStringLiteral("0009/24"));
    p.RichEdit17->setPlainText(QStringLiteral("old details"));
    p.CheckBox313->click();
    p.CheckBox317->click();
    p.ComboBox66->setCurrentText(QStringLiteral("High"));
    p.dt46->setDate(d(2024, 1, 1));
    p.dt49->setTime(QTime(17, 0));
    pick(p.Panel116->slot[4], QStringLiteral("Anna Botha"));
    // The one entry meant to outlive the reset; the checks below expect it still ticked.
    p.CheckBox584->setChecked(true);
    p.Label2852->setText(QStringLiteral("12"));
    // This box sits on the task manager panel, not on New Task, and is cleared by the same press.
    panel().CheckBox548->setChecked(true);
    p.Button162->click();
    EXPECT_TRUE(panel().Panel78->isHidden());
    // ... a new one starts from nothing but today.
    EXPECT_EQ(p.ComboBox65->currentText(), QString());
    EXPECT_EQ(p.ComboBox95->currentText(), QString());
    EXPECT_EQ(p.Edit339->text(), QString());
    EXPECT_EQ(p.Edit785->text(), QString());
    EXPECT_EQ(p.RichEdit17->toPlainText(), QString());
    EXPECT_FALSE(p.CheckBox313->isChecked());
    EXPECT_FALSE(p.CheckBox317->isChecked());
    // With "Recurrence" unticked the option boxes are hidden as well as cleared.
    EXPECT_TRUE(p.CheckBox317->isHidden());
    EXPECT_EQ(p.ComboBox66->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(p.ComboBox67->currentText(), QStringLiteral("Not Started"));
    EXPECT_EQ(p.dt46->date(), kNow.date());
    EXPECT_EQ(p.dt48->date(), kNow.date());
    EXPECT_EQ(p.dt47->time(), QTime(8, 0));
    EXPECT_EQ(p.dt49->time(), QTime(9, 0));
    // Not empty but 12, the value the day field starts from, and the one a task stores if nobody
    // touches it.
    EXPECT_EQ(p.Edit341->text(), QStringLiteral("12"));
    EXPECT_EQ(p.Panel116->slot[4]->currentText(), QString());
    EXPECT_TRUE(p.CheckBox584->isChecked());
    EXPECT_EQ(p.Label2852->text(), QString());
    EXPECT_FALSE(panel().CheckBox548->isChecked());
    EXPECT_EQ(p.ComboBox94->currentText(), kUser);
    EXPECT_TRUE(p.Label2994->isHidden());
    EXPECT_TRUE(p.Panel116->isHidden());
}

// Leaving New Task, by Cancel or by a save, brings back the list it covered;
// after a save that list is read again and holds the new task.
TEST_F(NewTaskTest, TheListComesBackAfterNewTask) {
    // One task of the operator's own gives the list something to show before New Task covers it.
    const int mine = ownOnce();
    NewTaskPanel& p = open();
    TaskManPanel& m = panel();
    ASSERT_EQ(gridIds(), std::vector<int>{mine});
    struct Case {
        const char* how;
        bool save;
    };
    // Cancel runs first and must leave the list as it was; the save then adds one task to that
    // same list.
    for (const Case& c : {Case{"Cancel", false}, Case{"Save", true}}) {
        SCOPED_TRACE(c.how);
        const std::vector<int> before = gridIds();
        p.Button162->click();
        ASSERT_TRUE(m.Panel78->isHidden());
        if (c.save) {
            // Assigned to the operator himself, because the list in view holds tasks assigned to
            // him and would not show one made for Mary Jones.
            pick(p.ComboBox65, kUser);
            p.Edit339->setText(QStringLiteral("Count the chairs"));
            p.Button165->click();
        } else {
            p.Button164->click();
        }
        EXPECT_TRUE(p.isHidden());
        EXPECT_FALSE(m.Panel78->isHidden());
        EXPECT_EQ(m.Label1513->text(), QStringLiteral("Tasks assigned to me : In Progress"));
        std::vector<int> now = before;
        // The new key is expected at the end of the list, so the order of the rows is checked
        // along with their number.
        if (c.save) now.push_back(lastTask().toInt(u"tranid"));
        EXPECT_EQ(gridIds(), now);
        EXPECT_EQ(m.Label2672->text(), QString::number(now.size()));
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Covers a commit whose answer does not arrive. The operator must learn the task's number, and the
// task must be stored once, whether the doubt is settled at once (Lost) or only on the next press
// (Unknown).
TEST_F(NewTaskTest, ALostCommitAnswerTellsTheTaskNumberAndSavesOnce) {
    NewTaskPanel& p = open();
    fillOneOff(p);
    p.CheckBox584->setChecked(true);
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("task_new")});
    p.Button165->click();
    // The fault is taken away before anything else uses the window's connection, so it touches
    // this one save.
    win->db().faults = nullptr;
    ASSERT_EQ(tasksOnFile(), 1);
    const db::Row r = lastTask();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.back().contains(QStringLiteral("Task %1 (IR number %2)").arg(r.toInt(u"tranid")).arg(r.str(u"irnr"))))
        << dialogs.messages.back().toStdString();
    EXPECT_TRUE(p.isHidden());

    // The answer lost and the server out of reach: the next press looks the key up first.
    p.Button162->click();
    fillOneOff(p, QStringLiteral("Second"));
    // Here the first press ends in an error and the panel keeps its entries, because at that point
    // it is not known whether the task was stored.
    injectCommitFault(win->db(), CommitFault::Unknown, {QStringLiteral("task_new")});
    p.Button165->click();
    win->db().faults = nullptr;
    ASSERT_FALSE(dialogs.errors.isEmpty());
    // Pressed again with no reset between: this is still the same task, and its key is what lets
    // the save find the row instead of writing another. The count must therefore be 2, not 3.
    p.Button165->click();
    EXPECT_EQ(tasksOnFile(), 2);
    // Found by its key, it is told by its number and its IR number.
    const db::Row second = lastTask();
    ASSERT_FALSE(second.str(u"irnr").isEmpty());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Task %1 (IR number %2) was saved: it was looked up and found on file. Nothing was saved again.")
                                           .arg(second.toInt(u"tranid"))
                                           .arg(second.str(u"irnr")));
    EXPECT_TRUE(p.isHidden());
}

// Goes through the 81 pairs of boxes on both panels. A click ticks its box and clears the others
// of the same panel, a second click on the same box leaves none ticked, and the other panel is not
// affected. With 3 clicked and then 5, only 5 is ticked; with 3 clicked twice, nothing is.
TEST_F(NewTaskTest, TheOptionsOfEachPanelAreOneChoice) {
    NewTaskPanel& p = open();
    TaskStatusParts& s = status();
    p.CheckBox313->click();
    const auto mine = p.options();
    const auto theirs = s.options();
    for (int first = 0; first < tasks::kOptions; ++first)
        for (int then = 0; then < tasks::kOptions; ++then) {
            // Cleared with setChecked, which sends no clicked signal, so the clean-up does not
            // count as an operator's click.
            for (auto* b : mine) b->setChecked(false);
            for (auto* b : theirs) b->setChecked(false);
            theirs[first]->click();
            mine[first]->click();
            mine[then]->click();
            for (int i = 0; i < tasks::kOptions; ++i) {
                const bool on = first == then ? false : i == then;
                EXPECT_EQ(mine[i]->isChecked(), on) << first << ">" << then << " new task box " << i;
                EXPECT_EQ(theirs[i]->isChecked(), i == first) << first << ">" << then << " status box " << i;
            }
            // The same pair again with the panels changing places, as each has its own handlers to
            // get wrong.
            for (auto* b : theirs) b->setChecked(false);
            for (auto* b : mine) b->setChecked(false);
            mine[first]->click();
            theirs[first]->click();
            theirs[then]->click();
            for (int i = 0; i < tasks::kOptions; ++i) {
                EXPECT_EQ(theirs[i]->isChecked(), first == then ? false : i == then) << first << ">" << then << " status box " << i;
                EXPECT_EQ(mine[i]->isChecked(), i == first) << first << ">" << then << " new task box " << i;
            }
        }
    // "Recurrence" unticked hides them; the months box keeps its tick, hidden.
    for (auto* b : mine) b->setChecked(false);
    mine[6]->click();
    p.CheckBox313->click();
    EXPECT_FALSE(p.CheckBox313->isChecked());
    EXPECT_TRUE(mine[6]->isChecked());
    for (auto* b : mine) EXPECT_TRUE(b->isHidden());
}

// The end is kept one hour after the start. Leaving the start time moves the end time and pushes
// the end date on only if it would otherwise fall before the new end.
TEST_F(NewTaskTest, TheStartPickersDriveTheEnd) {
    NewTaskPanel& p = open();
    struct Case { QDate start; QTime at; QDate endBefore; QDate end; QTime endAt; };
    // From 23:30 the end is 0:30, which belongs to the next day, so 12 June becomes 13 June. A
    // start at 23:00 ends at 0:00 sharp and also counts as the next day, here over the year's end.
    const Case cases[] = {
        {d(2024, 6, 12), QTime(23, 30), d(2024, 6, 12), d(2024, 6, 13), QTime(0, 30)},   // past midnight
        {d(2024, 6, 12), QTime(8, 15), d(2024, 6, 12), d(2024, 6, 12), QTime(9, 15)},
        {d(2024, 12, 31), QTime(23, 0), d(2024, 12, 31), d(2025, 1, 1), QTime(0, 0)},
        {d(2024, 6, 12), QTime(23, 30), d(2024, 6, 20), d(2024, 6, 20), QTime(0, 30)},  // a later end date stays
    };
    for (const Case& c : cases) {
        p.dt46->setDate(c.start);
        p.dt48->setDate(c.endBefore);
        p.dt47->setTime(c.at);
        // The exit handlers are called directly in place of moving the focus, here and for the
        // other fields below.
        p.dt47Exit();
        EXPECT_EQ(p.dt49->time(), c.endAt);
        EXPECT_EQ(p.dt48->date(), c.end);
    }
    // Leaving the start date puts the end date on it.
    p.dt48->setDate(d(2024, 7, 1));
    // The end stands at 1 July and is pulled back to 20 June, so leaving the start date moves the
    // end to an earlier day as well; this differs from the start time, which leaves a later end
    // date alone.
    p.dt46->setDate(d(2024, 6, 20));
    p.dt46Exit();
    EXPECT_EQ(p.dt48->date(), d(2024, 6, 20));
    // Leaving the day field: its digits, no more than 28, while " Day" is ticked.
    p.CheckBox313->click();
    p.CheckBox317->click();
    p.Edit341->setText(QStringLiteral("3x"));
    p.Edit341Exit();
    EXPECT_EQ(p.Edit341->text(), QStringLiteral("3"));
    p.Edit341->setText(QStringLiteral("29"));
    p.Edit341Exit();
    EXPECT_EQ(p.Edit341->text(), QStringLiteral("28"));
}

// A person and a role exclude each other, and box 1 of the extra assignees follows the main boxes.
// The panels differ on one point: on New Task a role is not copied into box 1, on Task Status it
// is.
TEST_F(NewTaskTest, TheAssigneePairsAndTheirMirrors) {
    NewTaskPanel& p = open();
    TaskStatusParts& s = status();
    // The operator's own name sorts between Anna and Mary. Bob Gone is missing, and the roles keep
    // the order of kRoles.
    const QStringList entries = QStringList{QStringLiteral("Anna Botha"), kUser, QStringLiteral("Mary Jones"), QStringLiteral("Zola Khumalo")} + kRoles;
    // The main pair and the first and last of the fifteen extra boxes on each panel, so a box
    // skipped when the lists are filled shows up at either end.
    for (QComboBox* b : {p.ComboBox65, p.ComboBox95, s.ComboBox68, s.ComboBox96, p.Panel116->slot[0], p.Panel116->slot[14],
                         s.Panel126->slot[0], s.Panel126->slot[14]}) {
        QStringList items;
        for (int i = 0; i < b->count(); ++i) items << b->itemText(i);
        EXPECT_EQ(items, entries) << b->objectName().toStdString();
    }
    // New Task: a person mirrored into box 1; a role empties the person, box 1 keeps him.
    pick(p.ComboBox65, QStringLiteral("Mary Jones"));
    EXPECT_EQ(p.Panel116->slot[0]->currentText(), QStringLiteral("Mary Jones"));
    pick(p.ComboBox95, QStringLiteral("Cashier"));
    EXPECT_EQ(p.ComboBox65->currentText(), QString());
    EXPECT_EQ(p.Panel116->slot[0]->currentText(), QStringLiteral("Mary Jones"));
    pick(p.ComboBox65, QStringLiteral("Anna Botha"));
    EXPECT_EQ(p.ComboBox95->currentText(), QString());
    // A typed text that is no entry changes nothing else.
    pick(p.ComboBox95, QStringLiteral("HOD"));
    // Typing half a name must not wipe the role already chosen; the boxes react once the text is
    // an entry.
    type(p.ComboBox65, QStringLiteral("Someone"));
    EXPECT_EQ(p.ComboBox95->currentText(), QStringLiteral("HOD"));
    EXPECT_EQ(p.Panel116->slot[0]->currentText(), QStringLiteral("Anna Botha"));
    // Task Status: the person and the role each mirrored into box 1.
    pick(s.ComboBox68, QStringLiteral("Zola Khumalo"));
    EXPECT_EQ(s.Panel126->slot[0]->currentText(), QStringLiteral("Zola Khumalo"));
    pick(s.ComboBox96, QStringLiteral("Manager"));
    EXPECT_EQ(s.ComboBox68->currentText(), QString());
    EXPECT_EQ(s.Panel126->slot[0]->currentText(), QStringLiteral("Manager"));
}

// Logs in by hand instead of through open(), which presses New Task itself and would use up the
// first read before the counting starts.
TEST_F(NewTaskTest, TheAssigneeListIsReadOnceInOneRoundTrip) {
    logIn();
    panel().Open1Click();
    NewTaskPanel& p = *win->get<NewTaskPanel>();
    const quint64 before = win->db().stats().roundTrips;
    p.Button162Click();
    // People and roles come together in one exchange with the server; a second query sent on its
    // own would make this 2.
    EXPECT_EQ(win->db().stats().roundTrips - before, 1u);
    const quint64 again = win->db().stats().roundTrips;
    p.Button162Click();
    // The second press fills the selectors from the list already held and asks the server nothing.
    EXPECT_EQ(win->db().stats().roundTrips - again, 0u);
    EXPECT_EQ(p.ComboBox65->findText(QStringLiteral("Bob Gone")), -1);
}

// Closing checks the boxes and names the faulty ones by position counted from 1, so slot[2] and
// slot[4] are told as box 3 and box 5. "mary Jones" falls to its small first letter, and HOD in
// box 6 is not named.
TEST_F(NewTaskTest, TheNewTaskExtraAssigneesCloseOnlyWhenAccepted) {
    NewTaskPanel& p = open();
    p.Button307->click();
    EXPECT_FALSE(p.Panel116->isHidden());
    type(p.Panel116->slot[2], QStringLiteral("mary Jones"));
    type(p.Panel116->slot[4], QStringLiteral("Not Listed"));
    pick(p.Panel116->slot[5], QStringLiteral("HOD"));
    p.Panel116->Close->click();
    EXPECT_FALSE(p.Panel116->isHidden());
    EXPECT_EQ(p.Panel116->refusal->text(),
              QStringLiteral("Not chosen from the list: box 3, box 5. Choose each from the list, or empty it."));
    // Emptying a box settles it as well as choosing from the list does; the row later holds an
    // empty taskto3.
    type(p.Panel116->slot[2], QString());
    pick(p.Panel116->slot[4], QStringLiteral("Mary Jones"));
    p.Panel116->Close->click();
    EXPECT_TRUE(p.Panel116->isHidden());
    fillOneOff(p);
    p.Button165->click();
    const db::Row r = lastTask();
    // The same count from 1 applies to the columns: slot[4] is stored as taskto5.
    EXPECT_EQ(r.str(u"taskto5"), QStringLiteral("Mary Jones"));
    EXPECT_EQ(r.str(u"taskto6"), QStringLiteral("HOD"));
    EXPECT_EQ(r.str(u"taskto3"), QString());
}

// Closing the extra assignees of an existing task writes straight to its row, and only what was
// changed there. Boxes left alone keep their stored names, and a refusal writes nothing, not even
// the boxes that were in order.
TEST_F(NewTaskTest, TheStatusExtraAssigneesWriteWhatTheOperatorChanged) {
    logIn();
    panel().Open1Click();
    TaskStatusParts& s = status();
    const int id = task({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Cashier")}, {"taskto5", QStringLiteral("Anna Botha")},
                         {"taskto6", QStringLiteral("Zola Khumalo")}, {"taskstat5", QStringLiteral("In Progress")}});
    win->get<TaskStatusPanel>()->open(QString::number(id), QStringLiteral("To"));
    // The stored names must have been loaded before the boxes are edited, otherwise closing could
    // not tell a change from an untouched box.
    ASSERT_EQ(s.Panel126->slot[5]->currentText(), QStringLiteral("Zola Khumalo"));
    s.Button310->click();
    // "hod" typed: refused, focused, nothing written.
    type(s.Panel126->slot[2], QStringLiteral("hod"));
    s.Panel126->Close->click();
    EXPECT_FALSE(s.Panel126->isHidden());
    EXPECT_EQ(s.Panel126->refusal->text(), QStringLiteral("Not chosen from the list: box 3. Choose each from the list, or empty it."));
    EXPECT_EQ(db().query(QStringLiteral("select taskto5 from tasks where tranid = ?"), {id}).first().str(u"taskto5"), QStringLiteral("Anna Botha"));
    // "HOD" typed is matched; box 5 emptied frees the slot; the empty role box leaves slot 1.
    type(s.Panel126->slot[2], QStringLiteral("HOD"));
    type(s.Panel126->slot[4], QString());
    // Writes two changes together: HOD into taskto3 and an empty taskto5. Cashier stays in taskto1
    // since no role was chosen on the panel, and taskstat5 keeps its state although its assignee
    // is gone.
    s.Panel126->Close->click();
    EXPECT_TRUE(s.Panel126->isHidden()) << s.Panel126->refusal->text().toStdString();
    const db::Row r = db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first();
    EXPECT_EQ(r.str(u"taskto1"), QStringLiteral("Cashier"));
    EXPECT_EQ(r.str(u"taskto3"), QStringLiteral("HOD"));
    EXPECT_EQ(r.str(u"taskto5"), QString());
    EXPECT_EQ(r.str(u"taskto6"), QStringLiteral("Zola Khumalo"));
    EXPECT_EQ(r.str(u"taskstat5"), QStringLiteral("In Progress"));
    // A role chosen is written as slot 1; a typed role in lower case is refused by name.
    pick(s.ComboBox96, QStringLiteral("Manager"));
    s.Button310->click();
    s.Panel126->Close->click();
    EXPECT_EQ(db().query(QStringLiteral("select taskto1 from tasks where tranid = ?"), {id}).first().str(u"taskto1"), QStringLiteral("Manager"));
    type(s.ComboBox96, QStringLiteral("manager"));
    s.Button310->click();
    s.Panel126->Close->click();
    EXPECT_EQ(s.Panel126->refusal->text(), QStringLiteral("Not chosen from the list: the role box. Choose each from the list, or empty it."));
    // A task gone from the file is said so.
    pick(s.ComboBox96, QStringLiteral("Manager"));
    // The refusal above left the extra panel open, so Close can be pressed again at once. The row
    // is deleted behind the screen's back, and the write has to notice that it reached no task.
    db().exec(QStringLiteral("delete from tasks where tranid = ?"), {id});
    s.Panel126->Close->click();
    EXPECT_EQ(s.Panel126->refusal->text(), QStringLiteral("Task %1 is no longer on file: nothing was written.").arg(id));
}

// Looks at the layout in its fullest states: the recurrence boxes showing, the extra assignees
// open, and both refusal texts in place, since a message that appears later can push or cut what
// was laid out before it.
TEST_F(NewTaskTest, ThePanelsLookWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // Set before open(), so the window is built for this size; the reset at the end of the
        // loop makes the next size count too.
        sysinfo::setScreenSize(screen);
        NewTaskPanel& p = open();
        fillOneOff(p);
        p.CheckBox313->click();
        p.RichEdit17->setPlainText(QStringLiteral("details"));
        EXPECT_WHOLE(&p);
        p.Button307->click();
        EXPECT_WHOLE(p.Panel116);
        // Two faulty boxes bring up the refusal line, so the extra panel is measured a second time
        // with that text in it.
        type(p.Panel116->slot[3], QStringLiteral("someone typed"));
        type(p.Panel116->slot[9], QStringLiteral("another one"));
        p.Panel116->Close->click();
        EXPECT_WHOLE(p.Panel116);
        screenshot(&panel(), QStringLiteral("newtask-more-%1").arg(screen.width()));
        // Emptied again so that Close succeeds and the extra panel no longer covers New Task for
        // the next check.
        type(p.Panel116->slot[3], QString());
        type(p.Panel116->slot[9], QString());
        p.Panel116->Close->click();
        type(p.ComboBox65, QStringLiteral("Not In The List"));
        p.Button165->click();
        EXPECT_FALSE(p.Label2994->isHidden());
        EXPECT_WHOLE(&p);
        screenshot(&panel(), QStringLiteral("newtask-%1").arg(screen.width()));
        TaskStatusParts& s = status();
        p.hide();
        // Shows the status panel in place of the list without opening a task in it; the layout
        // alone is wanted here.
        panel().Panel78->hide();
        panel().Panel79->show();
        s.Button310->click();
        // Hidden first so the status panel is measured uncovered, then brought back by the same
        // button to be measured itself.
        s.Panel126->hide();
        EXPECT_WHOLE(panel().Panel79);
        s.Button310->click();
        EXPECT_WHOLE(s.Panel126);
        win.reset();
    }
    // Takes the screen size back, because it is held outside the fixture and would carry over into
    // tests that run after this one.
    sysinfo::setScreenSize({});
}

}  // namespace testing_hvx
