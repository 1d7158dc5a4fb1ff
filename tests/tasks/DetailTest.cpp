// The task's detail: notes, people, the printout, the calendar day, search,
// the task reports and My Ideas.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "TaskFixture.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Cups.h"
#include "support/Screens.h"
#include "tasks/Assignees.h"
#include "tasks/MyIdeas.h"
#include "tasks/TaskCalendar.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskPrintout.h"
#include "tasks/TaskReports.h"
#include "tasks/TaskSearch.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;

namespace {

// These names stand for the other parties of a task. A test creates operator rows for them through
// other() only where the code under test has to find them in the users table; elsewhere they are
// plain text in a task's columns.
const QString kDetailMary = QStringLiteral("Mary Jones");
const QString kDetailPeter = QStringLiteral("Peter Brown");


// Each test gets its own report directory through HVX_REPORTS, so report files with the same name
// from two tests never meet. The variable belongs to the whole process, so the former value is
// kept and put back afterwards. The directory object outlives TearDown and deletes its files when
// the fixture is destroyed.
class DetailTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        reports = std::make_unique<QTemporaryDir>();
        oldReports = qgetenv("HVX_REPORTS");
        qputenv("HVX_REPORTS", reports->path().toLocal8Bit());
    }
    void TearDown() override {
        // qgetenv returns an empty array both for an unset variable and for an empty one, so in
        // either case the variable ends up unset.
        if (oldReports.isEmpty()) qunsetenv("HVX_REPORTS");
        else qputenv("HVX_REPORTS", oldReports);
        TaskTest::TearDown();
    }
    // Dereferences win, so a test must have logged in before it calls get(), status() or
    // openTask().
    template <class T> T& get() { return *win->get<T>(); }
    TaskStatusPanel& status() { return get<TaskStatusPanel>(); }
    // Reads the row afresh on every call, so a test sees what was really stored and not what a
    // panel still shows. A Row taken earlier does not follow later updates.
    db::Row row(int id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    // Opens the task directly by its number, without selecting it in the grid, so the task need
    // not be in the list that Open1Click shows. The task has to exist before the call.
    void openTask(int id, const QString& heading = QStringLiteral("To")) {
        panel().Open1Click();
        status().open(QString::number(id), heading);
    }
    // Adds an operator with every right. The first character of the rights string is the enabled
    // flag, followed by 140 ones, so enabled = false gives "0111..." and an operator who differs
    // only in being disabled.
    void other(const QString& name, const QString& code, bool enabled = true) {
        Operator o;
        o.code = code;
        o.name = name;
        o.rights = (enabled ? QStringLiteral("1") : QStringLiteral("0")) + QString(140, QLatin1Char('1'));
        givenOperator(o);
    }
    std::unique_ptr<QTemporaryDir> reports;
    QByteArray oldReports;
};

// ---- Notes

TEST(DetailRules, ANoteIsItsLinesAndASignatureEachEndedByTilde) {
    // Traced: "one" gives "one~", "a~b" gives "a~b~", the empty line gives a lone "~", and the
    // signature closes with its own. A tilde typed inside a line is not escaped, so it later reads
    // as a line break.
    EXPECT_EQ(tasks::noteText({QStringLiteral("one"), QStringLiteral("a~b"), QString()}, kUser, kNow),
              QStringLiteral("one~a~b~~John Smith 12/Jun/2024 10:00:00~"));
}

// The author's own seen flags stay "Y" and the flags of the other parties are emptied, which marks
// the note as new for them. An author may be a party in several places at once, as creator and as
// assignee in more than one slot, and each of those places must be kept and stamped.
TEST_F(DetailTest, ANoteClearsEveryOtherPartysSeenFlagAndStampsTheAuthors) {
    struct Case {
        const char* who;
        QString author;
        std::vector<int> keptSlots;   // seen flags left ("Y"); 0 stands for the creator's
        std::vector<int> stamped;     // note times set; 0 the creator's
        // True when taskreset must be filled, which happens only if the author is a party to the
        // task. A supervisor from outside clears the flags but sets neither taskreset nor a note
        // time.
        bool reset;
    };
    const Case cases[] = {
        {"creator", kDetailMary, {0}, {0}, true},
        {"assignee in slots 2 and 5", kUser, {2, 5}, {2, 5}, true},
        {"supervisor outside the task", QStringLiteral("Orin Halvest"), {}, {}, false},
        {"creator holding slot 3 too", kDetailPeter, {0, 3}, {0, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Slots 2 and 5 both hold John Smith, so a lookup that stops at the first match would fail
        // the second case. For Peter the creator changes too, and slot 3 is added below, which
        // makes him creator and assignee at once.
        Cols cols{{"taskfrom", c.author == kDetailPeter ? kDetailPeter : kDetailMary}, {"taskto1", QStringLiteral("Anna Lee")}, {"taskto2", kUser},
                  {"taskto5", kUser}, {"tasknote", QStringLiteral("old~")}, {"newtf", QStringLiteral("Y")}};
        if (c.author == kDetailPeter) cols.push_back({"taskto3", kDetailPeter});
        for (const char* f : {"newt1", "newt2", "newt3", "newt5"}) cols.push_back({f, QStringLiteral("Y")});
        const int id = ownOnce(cols);
        // The text is appended exactly as given behind "old~". Signing and the closing tildes are
        // the work of noteText, so a caller has to pass text that already ends in a tilde or the
        // next note would run on in the same line.
        ASSERT_TRUE(tasks::appendNote(db(), QString::number(id), c.author, QStringLiteral("hello~sig~")));
        const db::Row r = row(id);
        EXPECT_EQ(r.str(u"tasknote"), QStringLiteral("old~hello~sig~"));
        EXPECT_EQ(r.str(u"emailcomm"), QStringLiteral("1"));
        auto has = [](const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); };
        EXPECT_EQ(r.str(u"newtf"), has(c.keptSlots, 0) ? QStringLiteral("Y") : QString());
        EXPECT_EQ(r.isNull(u"comadddate"), !has(c.stamped, 0));
        // Only these four slots were given a "Y" beforehand, so only here does an empty flag prove
        // that it was cleared. In the first case all four must be empty, in the second 2 and 5
        // keep theirs.
        for (int n : {1, 2, 3, 5}) {
            EXPECT_EQ(r.str(QStringLiteral("newt%1").arg(n)), has(c.keptSlots, n) ? QStringLiteral("Y") : QString()) << n;
            EXPECT_EQ(r.isNull(QStringLiteral("comadddate%1").arg(n)), !has(c.stamped, n)) << n;
        }
        EXPECT_EQ(r.isNull(u"taskreset"), !c.reset);
    }
}

TEST_F(DetailTest, TheNotesPanelSavesShowsAndRefusesAGoneTask) {
    const int id = ownOnce({{"tasknote", QStringLiteral("first~Mary Jones 1/Jun/2024 9:00:00~")}});
    logIn();
    openTask(id);
    auto& n = get<TaskNotesPanel>();
    // For display each tilde becomes a line break, except that the last one leaves no empty line
    // at the end.
    EXPECT_EQ(n.RichEdit19->toPlainText(), QStringLiteral("first\nMary Jones 1/Jun/2024 9:00:00"));
    n.Button169Click();
    EXPECT_FALSE(n.Panel80->isHidden());
    n.Button585Click();
    EXPECT_EQ(n.Button585->text(), QStringLiteral("Cancel"));
    n.RichEdit24->setPlainText(QStringLiteral("line one\nline two"));
    n.Button585Click();   // Cancel keeps the text; Save still stores it
    n.Button171Click();
    EXPECT_TRUE(n.Panel80->isHidden());
    // The signature is added on saving, from the logged-in operator and the test's fixed time, so
    // the two typed lines become three stored ones behind the old note.
    EXPECT_EQ(row(id).str(u"tasknote"), QStringLiteral("first~Mary Jones 1/Jun/2024 9:00:00~line one~line two~John Smith 12/Jun/2024 10:00:00~"));
    EXPECT_TRUE(n.RichEdit19->toPlainText().endsWith(QStringLiteral("line one\nline two\nJohn Smith 12/Jun/2024 10:00:00")));

    // The task vanishes while its panel is open, as when another workstation deletes it. The save
    // must then leave the panel open with the typed text in it, give the reason, and not add the
    // note to the displayed ones, so that the operator loses nothing.
    db().exec(QStringLiteral("delete from tasks where tranid = ?"), {id});
    n.Button169Click();
    n.Button585Click();
    n.RichEdit24->setPlainText(QStringLiteral("too late"));
    n.Button171Click();
    EXPECT_FALSE(n.Panel80->isHidden());
    EXPECT_EQ(n.Label80Why->text(), QStringLiteral("The task no longer exists; the note was not saved."));
    EXPECT_EQ(n.RichEdit24->toPlainText(), QStringLiteral("too late"));
    EXPECT_FALSE(n.RichEdit19->toPlainText().contains(QStringLiteral("too late")));
}

// Appending has to be a single step in the database. If appendNote read the note, joined the text
// and wrote it back unprotected, two writers could start from the same old text and one note would
// be lost. Five rounds make such an overlap more likely to show.
TEST_F(DetailTest, NotesFromTwoWorkstationsAtOnceAreBothKept) {
    const int id = ownOnce();
    for (int round = 0; round < 5; ++round) {
        // Empties the note so that the count of tildes starts from zero in each round.
        db().exec(QStringLiteral("update tasks set tasknote = '' where tranid = ?"), {id});
        std::atomic<int> failures{0};
        std::vector<std::thread> ts;
        for (int k = 0; k < 2; ++k)
            ts.emplace_back([&, k] {
                // An exception that leaves a thread's function ends the whole program, so it is
                // caught and counted here. The counter is atomic because both threads may raise
                // it, and it is read only after both are joined.
                try {
                    // Each thread works on a connection of its own, which makes the two behave
                    // like separate workstations and avoids sharing db() between threads.
                    auto c = newConnection();
                    for (int i = 0; i < 10; ++i)
                        tasks::appendNote(*c, QString::number(id), QStringLiteral("W%1").arg(k), QStringLiteral("n%1-%2~").arg(k).arg(i));
                } catch (...) {
                    ++failures;
                }
            });
        for (auto& t : ts) t.join();
        ASSERT_EQ(failures.load(), 0);
        // Two threads append ten notes each and every note holds exactly one tilde, so 20 tildes
        // mean that none was lost. The order of the notes is left open.
        EXPECT_EQ(row(id).str(u"tasknote").count(QLatin1Char('~')), 20) << round;
    }
}

// ---- People

TEST(DetailRules, ChangedSlotsMustBeEntriesOfTheirLists) {
    // Slots 1 to 5 take names from the people list, the later ones tried here take roles. The
    // match is exact, so "mary jones" is refused although "Mary Jones" is an entry.
    const QStringList people{kUser, kDetailMary, kDetailPeter}, roles{QStringLiteral("HOD"), QStringLiteral("Manager")};
    struct Case { int slot; const char* text; bool refused; };
    const Case cases[] = {
        {2, "Mary Jones", false}, {7, "HOD", false}, {3, "HOD", true}, {4, "mary jones", true}, {9, "Nobody Here", true},
        {5, "", false},   // emptied: freed
        {1, "", true},    // a task keeps its first assignee
        {6, "Manager", false},
    };
    for (const Case& c : cases) {
        std::array<QString, 15> stored, shown;
        stored.fill(QString());
        stored[0] = kUser;
        stored[4] = kDetailPeter;
        shown = stored;
        // Slots are numbered from 1 and the arrays from 0. Each case changes a single slot of an
        // otherwise stored state, so the result can only be that slot's number or nothing; slot 5
        // holds Peter beforehand, so emptying it is a real change.
        shown[c.slot - 1] = QLatin1String(c.text);
        const auto r = tasks::refusedSlots(shown, stored, people, roles);
        EXPECT_EQ(r, c.refused ? std::vector<int>{c.slot} : std::vector<int>{}) << c.slot << " " << c.text;
    }
    // A slot that still shows its stored role passes.
    std::array<QString, 15> stored;
    // "HOD" is no entry of the people list, yet it is accepted in slot 1 because shown and stored
    // agree. Only changed slots are checked, so older tasks with a role there can still be saved.
    stored[0] = QStringLiteral("HOD");
    EXPECT_TRUE(tasks::refusedSlots(stored, stored, people, roles).empty());
}

TEST_F(DetailTest, PeopleUpdateWritesChangedSlotsOnlyAndNamesRefusedOnes) {
    other(kDetailMary, QStringLiteral("MARY1"));
    other(kDetailPeter, QStringLiteral("PETER1"));
    givenCodes(43, {QStringLiteral("HOD"), QStringLiteral("Manager")});
    // Slot 6 is filled with a finished role so that the test can tell whether an update that does
    // not concern it would reset its status.
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kDetailMary}, {"taskto5", kDetailPeter}, {"taskstat5", QStringLiteral("In Progress")},
                            {"taskto6", QStringLiteral("Manager")}, {"taskstat6", QStringLiteral("Completed")}});
    logIn();
    openTask(id);
    auto& pp = get<TaskPeoplePanel>();
    pp.Button587Click();
    EXPECT_TRUE(pp.Button589->isEnabled());
    auto& slots = status().people;
    // a person in slot 2, a role in slot 7, slot 5 emptied; slot 6 as stored
    slots[1]->setCurrentText(kDetailPeter);
    slots[6]->setCurrentText(QStringLiteral("HOD"));
    slots[4]->setCurrentText(QString());
    slots[2]->setCurrentText(QStringLiteral("HOD"));   // a role in slots 1 to 5 is refused
    pp.Button589Click();
    // Only the first 40 characters of the message are compared with refusalText; the slot it names
    // is checked separately on the next line.
    EXPECT_EQ(pp.Label173Why->text().left(40), tasks::refusalText({3}).left(40));
    EXPECT_TRUE(pp.Label173Why->text().contains(QStringLiteral("slot 3 ")));
    // One refused slot stops the whole update: the valid change in slot 2 is not written either
    // until slot 3 is corrected.
    EXPECT_TRUE(row(id).str(u"taskto2").isEmpty());

    slots[2]->setCurrentText(QString());
    pp.Button589Click();
    EXPECT_EQ(pp.Label173Why->text(), QStringLiteral("Saved."));
    const db::Row r = row(id);
    EXPECT_EQ(r.str(u"taskto2"), kDetailPeter);
    // A newly filled slot starts as "Not Started" and gets its date, while an emptied slot loses
    // its name and its status together. Both become null, not empty text.
    EXPECT_EQ(r.str(u"taskstat2"), QStringLiteral("Not Started"));
    EXPECT_FALSE(r.isNull(u"task2date"));
    EXPECT_EQ(r.str(u"taskto7"), QStringLiteral("HOD"));
    EXPECT_TRUE(r.isNull(u"taskto5"));
    EXPECT_TRUE(r.isNull(u"taskstat5"));
    EXPECT_EQ(r.str(u"taskstat6"), QStringLiteral("Completed"));   // unchanged slot untouched
    EXPECT_EQ(r.str(u"taskto1"), kDetailMary);
    EXPECT_EQ(status().slotStatus[1]->text(), QStringLiteral("Not Started"));
    // The lists are filled once, however often the panel opens.
    const int entries = slots[0]->count();
    pp.Button588Click();
    pp.Button587Click();
    EXPECT_EQ(slots[0]->count(), entries);
    // Slot 1 offers people only and slot 7 offers roles, so "HOD" is missing from the first list
    // and present in the other.
    EXPECT_EQ(slots[0]->findText(QStringLiteral("HOD")), -1);
    EXPECT_GE(slots[6]->findText(QStringLiteral("HOD")), 0);
    // The extra-assignee box follows a slot the operator picks.
    pp.slotChange(1);
    EXPECT_EQ(get<TaskStatusParts>().Panel126->slot[1]->currentText(), kDetailPeter);
}

// The rule is enforced twice: saveSlots checks the operator against the database, and the panel
// disables its Update button. The check in saveSlots has to hold by itself, whatever state the
// button is in.
TEST_F(DetailTest, OnlyTheCreatorOrASupervisorChangesPeople) {
    const int id = ownOnce({{"taskfrom", kDetailMary}});
    tasks::SlotEdit e;
    // Slot 1 is the same in all three arrays and so counts as unchanged; the only change asked for
    // is Peter in slot 2.
    e.loaded[0] = e.opened[0] = e.entered[0] = kUser;
    e.entered[1] = kDetailPeter;
    const QString task = QString::number(id);
    EXPECT_EQ(tasks::saveSlots(db(), task, kUser, false, e, true).kind, tasks::SlotsSaved::NotAllowed);
    // The creator is compared with exact capitals, so "mary jones" is not the creator "Mary
    // Jones".
    EXPECT_EQ(tasks::saveSlots(db(), task, QStringLiteral("mary jones"), false, e, true).kind, tasks::SlotsSaved::NotAllowed);
    EXPECT_TRUE(row(id).str(u"taskto2").isEmpty());
    EXPECT_EQ(tasks::saveSlots(db(), task, kUser, true, e, true).kind, tasks::SlotsSaved::Written);
    EXPECT_EQ(row(id).str(u"taskto2"), kDetailPeter);
    // Mary is not passed as a supervisor here, and the answer for a missing task is still Gone,
    // not NotAllowed. The panel can therefore tell the two apart.
    EXPECT_EQ(tasks::saveSlots(db(), QStringLiteral("999999"), kDetailMary, false, e, true).kind, tasks::SlotsSaved::Gone);
    logIn();
    openTask(id);
    get<TaskPeoplePanel>().Button587Click();
    EXPECT_FALSE(get<TaskPeoplePanel>().Button589->isEnabled());
}

// The list behind the panel shows the people as Update left them.
TEST_F(DetailTest, PeopleUpdateRefreshesTheListBehind) {
    other(kDetailMary, QStringLiteral("MARY1"));
    other(kDetailPeter, QStringLiteral("PETER1"));
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", kDetailMary}});
    logIn();
    panel().Open1Click();
    panel().CheckBox321->click();
    ASSERT_EQ(panel().sg55->cell(1, 1), kDetailMary);
    status().open(QString::number(id), QStringLiteral("To"));
    auto& pp = get<TaskPeoplePanel>();
    // Real clicks and ui::choose are used here instead of calling the handlers, so the connections
    // between the widgets and their handlers are tested too.
    pp.Button587->click();
    ui::choose(status().people[0], kDetailPeter);
    pp.Button589->click();
    EXPECT_EQ(pp.Label173Why->text(), QStringLiteral("Saved."));
    // The grid cell changes from Mary to Peter without the list being opened again, so the save
    // itself has to refresh it.
    EXPECT_EQ(panel().sg55->cell(1, 1), kDetailPeter);
}

// ---- Printout

TEST_F(DetailTest, ALongTaskPrintsEverySectionOnItsPages) {
    // Slot 3 holds a person and slot 2 a role; both must appear in the printed head with their
    // slot numbers, next to John Smith, whom ownOnce puts in slot 1.
    const int id = ownOnce({{"taskfrom", kDetailMary}, {"taskto2", QStringLiteral("HOD")}, {"taskto3", kDetailPeter}, {"taskdate", kNow.addDays(-2)}});
    tasks::PrintedTask t;
    t.heading = QStringLiteral("Korvel Funerals");
    t.number = QString::number(id);
    t.row = row(id);
    t.summary = QStringLiteral("Call the family");
    for (int i = 0; i < 90; ++i) t.description << QStringLiteral("description line %1").arg(i);
    t.description << QString(400, QLatin1Char('w'));   // wider than the page: broken, not run off
    for (int i = 0; i < 40; ++i) t.notes << QStringLiteral("note %1").arg(i);
    t.at = kNow;
    print::RecordingCanvas c;
    c.setUnitsPerInch(print::kUnitsPerInch);
    const int pitch = 40;
    tasks::drawTask(c, pitch, t);
    const print::Recording& r = c.recording();
    EXPECT_GE(r.pages(), 3);
    const QStringList texts = r.texts();
    EXPECT_EQ(texts[1], QStringLiteral("Task Manager Reference : %1").arg(id));
    EXPECT_TRUE(texts.contains(QStringLiteral("Task To 1 : ") + kUser));
    EXPECT_TRUE(texts.contains(QStringLiteral("Task To 3 : ") + kDetailPeter));
    EXPECT_TRUE(texts.contains(QStringLiteral("Task To 2 : HOD")));   // a role is an assignee too
    // mid(0, 90) leaves out the line of 400 letters: it is broken into pieces, so its full text is
    // not found in any single call.
    for (const QString& l : t.description.mid(0, 90) + t.notes) EXPECT_TRUE(texts.contains(l)) << l.toStdString();
    // Checks the page limits for every text drawn. y is the top of a line, so y + pitch is its
    // lower edge, and 10 is the left margin, so 10 plus the width is its right edge.
    for (const print::Call& call : r.of(print::Call::Op::Text)) {
        EXPECT_LE(call.y + pitch, c.pageHeight()) << call.text.toStdString();
        EXPECT_LE(10 + c.textWidth(call.text), c.pageWidth()) << call.text.left(20).toStdString();
    }
    EXPECT_EQ(r.findText(QStringLiteral("Task Manager Reference : %1").arg(id))->font.size, 10);
    EXPECT_EQ(r.findText(QStringLiteral("note 0"))->font.size, 9);
}

TEST_F(DetailTest, PrintGoesToTheReportPrinterAndIsLogged) {
    HVX_NEEDS_CUPS();
    const int id = ownOnce({{"taskfull", QStringLiteral("Bring the forms~")}});
    logIn();
    openTask(id);
    get<TaskPrintButton>().Button618Click();
    // A refused print would never produce a file, so this is asserted before waiting for one.
    ASSERT_EQ(get<TaskPrintButton>().lastRefusal, QString());
    const QString pdf = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(CupsPdf::queueOf(pdf), QStringLiteral("Report"));
    const PdfRead read = readPdf(pdf);
    EXPECT_NE(read.find(QStringLiteral("Task Manager Reference : %1").arg(id)), nullptr);
    EXPECT_NE(read.find(QStringLiteral("Bring the forms")), nullptr);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Task Printed : %1").arg(id));
}

// ---- Calendar day

TEST_F(DetailTest, TheDayRunsFromMidnightToMidnight) {
    // A day includes its own midnight and excludes the next one. With 86400 seconds in the day,
    // mid + 86399 is 23:59:59 and still belongs to it, while mid + 1 day already belongs to 21
    // June.
    const QDate day(2024, 6, 20);
    const QDateTime mid(day, QTime(0, 0));
    struct Case { const char* what; QDateTime start; bool listed; };
    const Case cases[] = {
        {"at midnight", mid, true},
        {"a minute past", mid.addSecs(60), true},
        {"at 23:59:59", mid.addSecs(86399), true},
        {"at the next midnight", mid.addDays(1), false},
        {"a second before", mid.addSecs(-1), false},
    };
    std::vector<int> expected;
    for (const Case& c : cases) {
        const int id = ownOnce({{"startdate", c.start}, {"description", QLatin1String(c.what)}});
        if (c.listed) expected.push_back(id);
    }
    // Occurrences of own recurring tasks by the same edges.
    for (const auto& [at, listed] : std::vector<std::pair<QDateTime, bool>>{{mid, true}, {mid.addSecs(86399), true}, {mid.addDays(1), false}}) {
        const int id = ownRecurring({{"recurdate1", at}});
        if (listed) expected.push_back(id);
    }
    tasks::DayQuery q;
    q.day = day;
    q.user = kUser;
    q.branch = QStringLiteral("Borelo");
    q.columns = db::columnNames(db(), QStringLiteral("tasks"));
    q.now = kNow;
    std::vector<int> got;
    const tasks::Listed l = tasks::buildDay(db(), q);
    for (int r = 0; r < l.block.rows(); ++r) got.push_back(l.block.text(0, r).toInt());
    // Order is not the subject here. Sorting by number matches the order in which expected was
    // filled, since later tasks get higher numbers.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST_F(DetailTest, TheDayListsRoleTasksSecondRoleFirstThenOwnTasks) {
    const QDate day = kNow.date();
    const QDateTime at(day, QTime(9, 0));
    // Creates a task addressed to a role instead of a person. It starts today at nine, so the
    // start date never explains why one is missing; that depends on the columns in extra.
    auto role = [&](const char* r, const char* recur, const Cols& extra) {
        Cols c{{"taskfrom", kDetailMary}, {"taskto1", QLatin1String(r)}, {"recur", QLatin1String(recur)}, {"startdate", at},
               {"enddate", at.addDays(30)}};
        c.insert(c.end(), extra.begin(), extra.end());
        // The default status is added only if extra does not set one, so that the column is not
        // named twice in the same insert.
        if (std::none_of(extra.begin(), extra.end(), [](const auto& e) { return qstrcmp(e.first, "taskstat") == 0; }))
            c.push_back({"taskstat", QStringLiteral("In Progress")});
        return task(c);
    };
    const int manager = role("Manager", "0", {{"borelostat", QStringLiteral("Open")}});
    // The task's own status is "Completed" but it must be listed all the same: for a role's task
    // the status of the operator's branch, borelostat, decides.
    const int cashier = role("Cashier", "0", {{"borelostat", QStringLiteral("Open")}, {"taskstat", QStringLiteral("Completed")}});
    role("Cashier", "0", {});                                               // no branch status: not listed
    role("Cashier", "0", {{"borelostat", QStringLiteral("Completed")}});   // done at the branch
    // A recurring role task is judged by the branch's next recurrence, borelorecur. A minute
    // before now it is due and listed, a minute after now it is not.
    const int cashierDue = role("Cashier", "1", {{"borelorecur", kNow.addSecs(-60)}});
    role("Cashier", "1", {{"borelorecur", kNow.addSecs(60)}});             // not due yet
    role("cashier", "0", {{"borelostat", QStringLiteral("Open")}});        // other capitals
    // John Smith also holds slot 1, which is still open, so the finished slot 2 does not hide the
    // task.
    const int own = ownOnce({{"startdate", at}, {"taskto2", kUser}, {"taskstat2", QStringLiteral("Completed")}});
    ownOnce({{"startdate", at}, {"taskstat1", QStringLiteral("Completed")}});   // the user's only slot is done
    logIn(QStringLiteral("Manager"), QStringLiteral("Cashier"));
    panel().Open1Click();
    auto& cal = get<TaskCalendar>();
    cal.mc11->setSelectedDate(day);
    cal.mc11Click();
    // The one-off role tasks come first, the second role (Cashier) before the first (Manager),
    // although Manager's was created earlier. The recurring role task follows, and the operator's
    // own task is last.
    EXPECT_EQ(gridIds(), (std::vector<int>{cashier, manager, cashierDue, own}));
    EXPECT_EQ(panel().Label1513->text(), QStringLiteral("Tasks assigned to me : 12/Jun/2024"));
    EXPECT_EQ(panel().sg55->cell(1, 0), QStringLiteral("From"));
    EXPECT_EQ(gridRows()[0][1], kDetailMary);
}

TEST_F(DetailTest, TheCalendarStartsOnMondayWithTheAprilDaysBold) {
    logIn();
    auto& cal = get<TaskCalendar>();
    EXPECT_EQ(cal.mc11->firstDayOfWeek(), Qt::Monday);
    cal.mc11->setCurrentPage(2025, 4);
    for (int d = 1; d <= 30; ++d)
        EXPECT_EQ(cal.mc11->dateTextFormat(QDate(2025, 4, d)).fontWeight() == QFont::Bold, d == 3 || d == 21 || d == 28) << d;
    // 3 May is checked because 3 April is bold: the format must belong to the date and not to the
    // day number on whichever page is shown.
    cal.mc11->setCurrentPage(2025, 5);
    EXPECT_NE(cal.mc11->dateTextFormat(QDate(2025, 5, 3)).fontWeight(), QFont::Bold);
}

// ---- Search

TEST_F(DetailTest, SearchFindsOwnTasksAndSupervisorsAnyByNumber) {
    const int own = ownOnce({{"description", QStringLiteral("Order 50% more_flowers")}});
    const int created = ownOnce({{"taskfrom", kUser}, {"taskto1", kDetailMary}, {"description", QStringLiteral("Order wreaths")}});
    const int foreign = ownOnce({{"taskto1", kDetailPeter}, {"description", QStringLiteral("Order coffins")}});
    // Assigned to a role and not to a person. Its summary also contains "Order", so it would turn
    // up in the summary cases if roles counted as own tasks.
    const int byRole = ownOnce({{"taskto1", QStringLiteral("HOD")}, {"description", QStringLiteral("Order chairs")}});
    ownOnce({{"taskto1", QStringLiteral("john smith")}, {"description", QStringLiteral("Order tents")}});   // other capitals
    struct Case { const char* what; QString number, summary; bool supervisor; std::vector<int> found; };
    const Case cases[] = {
        {"own by number", QString::number(own), {}, false, {own}},
        {"another's by number", QString::number(foreign), {}, false, {}},
        {"another's by number, supervisor", QString::number(foreign), {}, true, {foreign}},
        {"number with more text", QString::number(own) + QStringLiteral(" or 1=1"), {}, true, {}},
        {"summary, own only even for a supervisor", {}, QStringLiteral("Order"), true, {own, created}},
        {"both: by number first, then twice", QString::number(own), QStringLiteral("Order"), false, {own, own, created}},
        {"typed % is a wildcard", {}, QStringLiteral("50%flowers"), false, {own}},
        {"typed _ is a wildcard", {}, QStringLiteral("more_flowers"), false, {own}},
        {"nothing typed", {}, {}, false, {}},
    };
    (void)byRole;
    // The results are compared in order and with repeats. In the case with both fields, the number
    // finds own and the summary then finds own and created, so own is expected twice. The typed
    // number must be a number as a whole: a valid one followed by other text finds nothing, even
    // for a supervisor.
    for (const Case& c : cases) {
        tasks::SearchQuery q{c.number, c.summary, kUser, c.supervisor};
        const tasks::Listed l = tasks::search(db(), q);
        std::vector<int> got;
        for (int r = 0; r < l.block.rows(); ++r) got.push_back(l.block.text(0, r).toInt());
        EXPECT_EQ(got, c.found) << c.what;
    }
}

// Closing the panel hides only the panel; the grid keeps the search result, so the operator can go
// on working with the tasks found.
TEST_F(DetailTest, TheSearchPanelFillsTheGridAndStaysOpen) {
    const int own = ownOnce({{"description", QStringLiteral("Fetch the hearse")}});
    logIn();
    panel().Open1Click();
    auto& s = get<TaskSearchPanel>();
    s.Button604Click();
    s.Edit764->setText(QStringLiteral("hearse"));
    s.Button606Click();
    EXPECT_EQ(gridIds(), (std::vector<int>{own}));
    EXPECT_FALSE(s.Panel178->isHidden());
    s.Button605Click();
    EXPECT_TRUE(s.Panel178->isHidden());
    EXPECT_EQ(gridIds(), (std::vector<int>{own}));
}

// ---- Reports

TEST_F(DetailTest, ReportFilesAreQuotedWindows1252WithCrLf) {
    other(kDetailMary, QStringLiteral("MARY1"));
    db().exec(QStringLiteral("update users set branch = 'Castry' where name = ?"), {kDetailMary});
    // A disabled operator of the same branch. The branch report further down must leave his task
    // out.
    other(QStringLiteral("Old Timer"), QStringLiteral("OLD1"), false);
    db().exec(QStringLiteral("update users set branch = 'Castry' where name = 'Old Timer'"));
    givenCodes(43, {QStringLiteral("HOD"), QStringLiteral("Manager")});
    ownOnce({{"taskto1", QStringLiteral("HOD")}, {"description", QStringLiteral("Café, \"urgent\"")}, {"recur", QStringLiteral("1")},
             {"recurh", QStringLiteral("1")}, {"recurdate1", kNow}});
    ownOnce({{"taskto1", kDetailMary}, {"taskfrom", kUser}, {"description", QStringLiteral("Plan")}, {"taskstat", QStringLiteral("Completed")}});
    ownOnce({{"taskto1", QStringLiteral("Old Timer")}, {"description", QStringLiteral("Retired")}});
    // logIn gives every right by default, and with this one the report is limited to the
    // operator's own tasks. It has to be taken away before a role or a branch can be chosen.
    QString rights(145, QLatin1Char('1'));
    rights[82] = QLatin1Char('0');   // not "Report own only"
    logIn({}, {}, QStringLiteral("Borelo"), rights);
    panel().Open1Click();
    auto& rp = get<TaskReportsPanel>();
    rp.Button147Click();
    EXPECT_FALSE(rp.taskrep->isHidden());
    rp.ComboBox103->setCurrentIndex(rp.ComboBox103->findText(QStringLiteral("HOD")));
    rp.Button179Click();
    EXPECT_EQ(rp.Label1551->text(), QStringLiteral("Done ! New Report ?"));
    ASSERT_EQ(rp.written.size(), 1);
    // The time in the name is written without leading zeros, so 10:00:00 becomes 10_0_0.
    EXPECT_EQ(QFileInfo(rp.written[0]).fileName(), QStringLiteral("Task_HOD_10_0_0.csv"));
    QFile f(rp.written[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The expected bytes are exact. The accented letter is the single byte E9 of Windows-1252,
    // where UTF-8 would need two. The description is quoted because it holds a comma and quotes,
    // and its inner quotes are doubled; fields without them stay bare. recurh = 1 appears as
    // "Weekly".
    EXPECT_EQ(bytes,
              QByteArray("Task From , Description, Start Date, End Date, Recur , Next Recurrence, Recur Interval\r\n"
                         "Mary Jones,\"Caf\xe9, \"\"urgent\"\"\",11/Jun/2024 10:00:00 , 17/Jun/2024 10:00:00 , 1 , 12/Jun/2024 10:00:00,Weekly\r\n"));

    // The same selection in the same second keeps the first file.
    rp.Button179Click();
    EXPECT_EQ(QFileInfo(rp.written[0]).fileName(), QStringLiteral("Task_HOD_10_0_0_2.csv"));

    // A branch: its enabled users' tasks by status in one file; a name made safe.
    rp.ComboBox97->setEditText(QStringLiteral("Castry"));
    // The role chosen for the first report is cleared, so that this report is selected by branch
    // and status alone.
    rp.ComboBox103->setEditText(QString());
    rp.ComboBox98->setCurrentText(QStringLiteral("Completed"));
    rp.Button179Click();
    ASSERT_EQ(rp.written.size(), 1);
    QFile b(rp.written[0]);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = b.readAll().split('\n');
    // Splitting at the line feed gives the heading, one task and an empty piece after the last
    // line end. Only "Plan" remains, being completed and assigned to an enabled user of Castry.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("John Smith,Mary Jones,Plan,"));
    EXPECT_EQ(tasks::reportBase(QStringLiteral("../a/b"), QTime(9, 5, 3)).left(5), QStringLiteral("Task_"));
    EXPECT_FALSE(tasks::reportBase(QStringLiteral("../a/b"), QTime(9, 5, 3)).contains(QLatin1Char('/')));
    EXPECT_TRUE(tasks::reportBase(QStringLiteral("Manager"), QTime(9, 5, 3)) == QStringLiteral("Task_Manager_9_5_3"));
    EXPECT_EQ(tasks::reportBase(QStringLiteral("Borelo Cashier"), QTime(9, 5, 3)), QStringLiteral("Task_Borelo_Cashier_9_5_3"));
}

TEST_F(DetailTest, ReportOwnOnlyWritesTheOwnReportWhateverIsSelected) {
    ownOnce({{"description", QStringLiteral("Mine")}});
    ownOnce({{"taskto1", kDetailMary}, {"description", QStringLiteral("Hers")}});
    logIn();   // every right, "Report own only" too
    panel().Open1Click();
    auto& rp = get<TaskReportsPanel>();
    rp.Button147Click();
    EXPECT_FALSE(rp.ComboBox77->isEnabled());
    EXPECT_EQ(rp.ComboBox77->currentText(), kUser);
    // The box is disabled, but its text can still be set by code. The report must take the name
    // from the session, so neither Mary's name nor the branch set below may change what is
    // written.
    rp.ComboBox77->setEditText(kDetailMary);   // whatever the box is made to show
    rp.ComboBox97->setEditText(QStringLiteral("Borelo"));
    rp.Button179Click();
    ASSERT_EQ(rp.written.size(), 1);
    EXPECT_EQ(QFileInfo(rp.written[0]).fileName(), QStringLiteral("Task_John_Smith_10_0_0.csv"));
    QFile f(rp.written[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.contains("Mine"));
    EXPECT_FALSE(all.contains("Hers"));
}

// ---- My Ideas

TEST_F(DetailTest, MyIdeasBelongToTheOperatorNotToTheName) {
    // Two operators share the name John Smith, so ideas stored or read by name would mix. The row
    // has to be found by the session's user id.
    Operator twin;
    twin.code = QStringLiteral("TWIN1");
    twin.name = kUser;
    const int twinId = givenOperator(twin);
    db().exec(QStringLiteral("update users set myidea = 'the twin\\'s' where tranid = ?"), {twinId});
    logIn();
    panel().Open1Click();
    auto& m = get<MyIdeasPanel>();
    m.Button639Click();
    EXPECT_EQ(m.Memo35->toPlainText(), QString());
    m.Memo35->setPlainText(QStringLiteral("one\ntwo, \"three\""));
    m.Button640Click();
    EXPECT_TRUE(m.Panel184->isHidden());
    // Line breaks are stored as CR LF although the memo uses a bare LF, and turned back on
    // reading, so the text returns unchanged. The twin's row is checked next because an update by
    // name would have overwritten it.
    EXPECT_EQ(db().query(QStringLiteral("select myidea from users where tranid = ?"), {win->session.userId}).first().str(u"myidea"),
              QStringLiteral("one\r\ntwo, \"three\""));
    EXPECT_EQ(db().query(QStringLiteral("select myidea from users where tranid = ?"), {twinId}).first().str(u"myidea"),
              QStringLiteral("the twin's"));
    m.Button639Click();
    EXPECT_EQ(m.Memo35->toPlainText(), QStringLiteral("one\ntwo, \"three\""));
    // CR, LF and CR LF each count as one break; CR LF must not give an empty line between c and d.
    EXPECT_EQ(tasks::ideasForMemo(QStringLiteral("a\rb\nc\r\nd")), QStringLiteral("a\nb\nc\nd"));
}

// ---- Screens

TEST_F(DetailTest, EveryDetailPanelIsWholeOnEveryScreen) {
    other(kDetailMary, QStringLiteral("MARY1"));
    givenCodes(43, {QStringLiteral("HOD"), QStringLiteral("Manager")});
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto2", kDetailMary}, {"tasknote", QStringLiteral("a note~")}});
    // Twenty tasks for today give the calendar's day list enough rows to fill the grid when its
    // layout is checked.
    for (int i = 0; i < 20; ++i) ownOnce({{"description", QStringLiteral("Task of the day %1").arg(i)}, {"startdate", kNow}});
    for (QSize screen : checkedScreens()) {
        // The size must be set before logIn, because the window is built for the screen known at
        // that moment.
        sysinfo::setScreenSize(screen);
        logIn();
        openTask(id);
        get<TaskNotesPanel>().Button169Click();
        EXPECT_WHOLE(get<TaskNotesPanel>().Panel80);
        // Each panel is closed again before the next one opens, so that every check sees its panel
        // without the previous one on top.
        get<TaskNotesPanel>().Button170Click();
        get<TaskPeoplePanel>().Button587Click();
        EXPECT_WHOLE(panel().Panel79);
        get<TaskPeoplePanel>().Button588Click();
        EXPECT_WHOLE(panel().Panel79);
        get<TaskCalendar>().mc11->setSelectedDate(kNow.date());
        get<TaskCalendar>().mc11Click();
        EXPECT_WHOLE(&panel());
        get<TaskSearchPanel>().Button604Click();
        EXPECT_WHOLE(get<TaskSearchPanel>().Panel178);
        get<TaskReportsPanel>().Button147Click();
        EXPECT_WHOLE(get<TaskReportsPanel>().taskrep);
        get<TaskReportsPanel>().Button178Click();
        get<TaskSearchPanel>().Button605Click();
        get<MyIdeasPanel>().Button639Click();
        EXPECT_WHOLE(get<MyIdeasPanel>().Panel184);
        screenshot(&panel(), QStringLiteral("taskdetail-%1").arg(screen.width()));
        // Destroys the window so that the next round builds a new one for its own screen size.
        win.reset();
    }
    // The size is kept outside the fixture, so it is cleared here; otherwise later tests in this
    // process would run with the last screen checked.
    sysinfo::setScreenSize({});
}

}  // namespace
