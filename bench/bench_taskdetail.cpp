// The task's detail over a branch's link, on the million tasks and 300 users
// that bench_taskstatus generates (its database, used as it left it): a note,
// a People update, the calendar day, search by number and by summary, the
// three task reports and My Ideas. Each runs through a proxy that adds 0, 1
// and 20 ms of round trip and prints its median, statements and round trips
// beside the same statements sent bare.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "tasks/MyIdeas.h"
#include "tasks/TaskCalendar.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskReports.h"
#include "tasks/TaskSearch.h"
#include "tasks/TaskStatusPanel.h"

namespace {

// Must stay the name that bench_taskstatus fills, since prepare() generates no tasks beyond one
// row of its own.
const QString kDatabase = QStringLiteral("hvxbench_taskstatus");
// The least number of tasks that prepare() accepts. A database holding more passes as well.
const int kTasks = bench::scaled(1000000);

// Ends the program at the first step that did not do its work, so that no time is printed for an
// action that failed.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_taskdetail: %s\n", what);
    std::abort();
}

// Checks the database rather than building it, and adds the single task that the note, People and
// search actions work on. That task is inserted only when no row has its description, so repeated
// runs share one.
void prepare(db::Connection& c) {
    if (c.query(QStringLiteral("select count(*) as n from tasks")).first().toInt(u"n") < kTasks) {
        std::fprintf(stderr, "bench_taskdetail: run bench_taskstatus first; it generates the %d tasks this bench reads.\n", kTasks);
        // Leaves the program at once, because returning would let the stage go on to measure on
        // too few tasks.
        std::exit(1);
    }
    // The operator's own task of today, with notes and two slots.
    if (c.query(QStringLiteral("select 1 from tasks where description = 'Bench detail'")).empty())
        c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, taskto2, description, startdate, enddate, taskstat, recur, tasknote) "
                              "values ('Administrator', 'Administrator', 'Staff User 002', 'Bench detail', current_date() + interval 8 hour, "
                              "now() + interval 9 day, 'In Progress', '0', 'first~')"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the stage and so destroyed after it: the folder and the reports in it are
    // removed only once the window is gone.
    QTemporaryDir reports;
    // Set before the stage is built, so that code reading the variable from then on finds the
    // temporary folder.
    qputenv("HVX_REPORTS", reports.path().toLocal8Bit());
    bench::Stage stage = bench::stage(kDatabase, prepare);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    TaskManPanel& taskman = *w.get<TaskManPanel>();
    TaskStatusPanel& st = *w.get<TaskStatusPanel>();
    TaskNotesPanel& notes = *w.get<TaskNotesPanel>();
    TaskPeoplePanel& people = *w.get<TaskPeoplePanel>();
    TaskCalendar& cal = *w.get<TaskCalendar>();
    TaskSearchPanel& search = *w.get<TaskSearchPanel>();
    TaskReportsPanel& rep = *w.get<TaskReportsPanel>();
    MyIdeasPanel& ideas = *w.get<MyIdeasPanel>();
    // Every report, not only the operator's own: the right as the users row holds it.
    admin.exec(QStringLiteral("update users set LidNo = insert(LidNo, 83, 1, '0') where tranid = ?"), {w.session.userId});
    // The panel is opened and its assignees are loaded once, outside the timings, since the
    // actions below open tasks within it.
    taskman.Open1Click();
    tasks::loadAssignees(w, taskman);
    // Looked up by description because the row may come from an earlier run, with a number not
    // known here.
    const QString id = admin.query(QStringLiteral("select tranid from tasks where description = 'Bench detail'")).first().str(u"tranid");
    // Puts the task back to one note and no third person. It serves before a run and again before
    // the bare side: otherwise the note would grow with each sample, and a second People update
    // would find Staff User 003 already there and have nothing to change.
    const auto reset = [&] {
        admin.exec(QStringLiteral("update tasks set tasknote = 'first~', taskto3 = null, taskstat3 = null, task3date = null where tranid = ?"), {id});
    };
    // Opens the task and makes sure that it is the one shown, so that a failed opening is reported
    // here and not as a fault of the action that follows.
    const auto opened = [&] {
        st.open(id, QStringLiteral("To"));
        if (taskman.Panel79->isHidden() || st.openId != id) fail("the task did not open");
    };
    bench::Action note{"save a note", 20,
                       [&] {
                           // The reset comes first because the panel has to load the row as it
                           // stands after it.
                           reset();
                           opened();
                           notes.Button169Click();
                           notes.Button585Click();
                           notes.RichEdit24->setPlainText(QStringLiteral("A note of the bench"));
                       },
                       [&] {
                           notes.Button171Click();
                           // The note's panel closes when the note is saved, so a panel still open
                           // means that it was refused.
                           if (!notes.Panel80->isHidden()) fail("the note was not saved");
                       },
                       reset};
    bench::Action update{"People update", 20,
                         [&] {
                             reset();
                             opened();
                             people.Button587Click();
                             // Index 2 is the third person, the one whose columns reset() clears.
                             // The boxes belong to the status panel, while the buttons that open
                             // and save them belong to the people panel.
                             st.people[2]->setCurrentText(QStringLiteral("Staff User 003"));
                         },
                         [&] {
                             people.Button589Click();
                             // The panel states its result in this label, and a text other than
                             // "Saved." counts as a failure.
                             if (people.Label173Why->text() != QLatin1String("Saved.")) fail("the people were not saved");
                         },
                         reset};
    // The date is selected in the preparation, so the timed part is the click handler alone. At
    // least one task must be listed for the day.
    bench::Action day{"calendar day", 20, [&] { cal.mc11->setSelectedDate(QDate::currentDate()); }, [&] {
                          cal.mc11Click();
                          if (taskman.listed < 1) fail("the day listed nothing");
                      }};
    bench::Action byNumber{"search by number", 20,
                           [&] {
                               // The search is opened afresh before its field is filled, so that
                               // only the query itself is timed.
                               search.Button604Click();
                               search.Edit750->setText(id);
                           },
                           [&] { search.Button606Click(); }};
    bench::Action bySummary{"search by summary", 20,
                            [&] {
                                search.Button604Click();
                                // Only part of the prepared task's description, "Bench detail", so
                                // the search has to match within the text and not on the whole of
                                // it.
                                search.Edit764->setText(QStringLiteral("detail"));
                            },
                            [&] { search.Button606Click(); }};
    // Makes the preparation for one report: open the reports panel, then fill in the given box.
    // The box and the text are captured by value because the parameters are gone by the time the
    // lambda runs, while rep lives until main() ends.
    const auto report = [&](QComboBox* box, const QString& text) {
        return [&rep, box, text] {
            rep.Button147Click();
            box->setEditText(text);
        };
    };
    const auto run = [&] {
        rep.Button179Click();
        // A run must write exactly one report, so both a missing one and an extra one stop the
        // bench.
        if (rep.written.size() != 1) fail("the report was not written");
    };
    // The three reports share the same run and differ only in the box that is filled in: a person,
    // a role or a branch.
    bench::Action person{"person report", 10, report(rep.ComboBox77, QStringLiteral("Staff User 001")), run};
    bench::Action role{"role report", 10, report(rep.ComboBox103, QStringLiteral("HOD")), run};
    bench::Action branch{"branch report", 10, report(rep.ComboBox97, QStringLiteral("Head Office")), run};
    // Needs no preparation, because the click that opens the ideas is the whole of what is timed.
    bench::Action open{"My Ideas", 20, [] {}, [&] { ideas.Button639Click(); }};
    bench::Action save{"My Ideas Save and Close", 20,
                       [&] {
                           // Saving closes the panel, so every sample opens it again before
                           // entering its two lines.
                           ideas.Button639Click();
                           ideas.Memo35->setPlainText(QStringLiteral("one\ntwo"));
                       },
                       [&] { ideas.Button640Click(); }};
    // Takes the actions by address, so they must outlive the call, as locals of main() do.
    bench::ActionBench{kDatabase, 30}.measureAll({&note, &update, &day, &byNumber, &bySummary, &person, &role, &branch, &open, &save}, stage);
    return 0;
}
