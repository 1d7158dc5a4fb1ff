// Every save of the task manager under a cut connection. Cut right after its
// COMMIT (or the call that commits inside): it is told as saved whatever
// follows, and a second press, where the panel still offers one, takes no
// new number and writes nothing again. Cut with the answer lost and the
// server out of reach: "may have been saved" in one box, and the next press
// looks the save up (found: nothing again; not found: saved once). A held
// save belongs to its task, and two workstations starting the same
// occurrence start it once.
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "platform/pdf/Pdf.h"
#include "shared/Session.h"
#include "tasks/Assignees.h"
#include "tasks/MyIdeas.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/NextRecurrence.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;

namespace {

// SetUp stores an operator under this name before the login, and the cases below then pick it in
// the person boxes by its text.
const QString kBen = QStringLiteral("Ben Mokoena");
// Starts with a space because it follows the name of the save, as in "The note on task 7" +
// kWasFound. Most checks compare the end of a message with it, so the wording before it may differ
// from save to save.
const QString kWasFound = QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again.");

// Holds one table of saves that two tests run through under different faults, the helpers that
// read a save's result back as text, and the cleanup between runs. A save added to saves() is
// therefore tested both with the connection cut after its commit and with its outcome unknown.
class AfterCommitTest : public TaskTest {
protected:
    // The order matters: the base fixture comes first, Ben is on file before the login, and the
    // task manager is opened last, since Open1Click needs the window the login was made in.
    void SetUp() override {
        TaskTest::SetUp();
        Operator o;
        o.code = QStringLiteral("BEN1");
        o.name = kBen;
        givenOperator(o);
        logIn();
        panel().Open1Click();
    }
    template <class T> T& get() { return *win->get<T>(); }
    TaskStatusPanel& status() { return get<TaskStatusPanel>(); }
    TaskStatusParts& parts() { return get<TaskStatusParts>(); }
    // For a task known to exist, as it takes the first row without asking whether there is one.
    // state() below makes that check and suits a task that may be gone.
    db::Row row(int id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    // Hands the id back so that a case can create, open and keep a task in one expression. The
    // check is an EXPECT because googletest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    int open(int id, const char* heading = "To") {
        status().open(QString::number(id), QLatin1String(heading));
        EXPECT_FALSE(panel().Panel79->isHidden());
        return id;
    }
    // Gives the same path at each call, inside the fixture's temporary folder, so the file goes
    // when the test ends.
    QString pdfFile() {
        const QString path = QDir(files.path()).filePath(QStringLiteral("quote.pdf"));
        pdf::Document d(QStringLiteral("quote"));
        d.text(100, 100, QStringLiteral("quote"));
        d.finish();
        d.save(path);
        return path;
    }
    // What a save wrote and the numbers it took, as one text (:id the task).
    QString state(QString sql, int id) {
        // The number is put in as text, not bound, because :id may stand several times in a
        // statement and also inside a quoted pattern: for task 7, 'Task created from task : :id~%'
        // becomes 'Task created from task : 7~%'.
        const db::Result r = db().query(sql.replace(QStringLiteral(":id"), QString::number(id)));
        // No row reads as an empty text, so a missing task can be compared like any other state.
        return r.empty() ? QString() : r.first().str(0);
    }

    // Each save: its form made ready on a task of its own, its press, what
    // tells it saved, and a second press where the panel still offers one.
    struct Save {
        // Also the key by which the first test finds the save in its `reading` list, so a renamed
        // save must be renamed there too.
        const char* what;
        // Returns the task's number, or 0 for a save that has no task yet or none at all (new
        // task, my ideas); the state query of those two holds no :id.
        std::function<int()> ready;
        std::function<void()> press;
        // Has to be false until the save is known to stand: the second test expects false after a
        // press whose outcome is unknown, even when the row was in fact written.
        std::function<bool()> told;
        // Compared with the start of each statement, so "call task_new(" matches whatever
        // arguments follow. It must be the statement this form really commits by, or the fault is
        // not met and the second test stops at its check of `cut`.
        const char* commit;   // the statement that commits it
        QString state;        // what it writes and the numbers it takes
        // Null where the save closes its form or hides its button, which leaves nothing to press a
        // second time.
        std::function<void()> again;
    };
    // Nothing is created here: the tasks are made when `ready` runs, so each run of a save gets a
    // task of its own. The user code in the last state query is read at once, so this has to be
    // called after the login.
    std::vector<Save> saves() {
        // The counter that numbers are taken from. With it in the state text, a number used up by
        // a repeated save shows as a difference even when the task row itself is unchanged.
        const QString ir = QStringLiteral("(select nextir from branch order by tranid limit 1)");
        return {
            {"new task",
             [this] {
                 NewTaskPanel& p = get<NewTaskPanel>();
                 p.Button162->click();
                 ui::choose(p.ComboBox65, kBen);
                 p.Edit339->setText(QStringLiteral("Fix the pump"));
                 p.CheckBox584->setChecked(true);
                 return 0;
             },
             [this] { get<NewTaskPanel>().Button165->click(); }, [this] { return get<NewTaskPanel>().isHidden(); }, "call task_new(",
             QStringLiteral("select concat(count(*), '|', coalesce(max(irnr), ''), '|', %1) from tasks where description = 'Fix the pump'").arg(ir),
             nullptr},
            {"note",
             [this] {
                 const int id = open(ownOnce());
                 TaskNotesPanel& n = get<TaskNotesPanel>();
                 n.Button169->click();
                 n.Button585->click();
                 n.RichEdit24->setPlainText(QStringLiteral("Pump checked"));
                 return id;
             },
             [this] { get<TaskNotesPanel>().Button171->click(); }, [this] { return get<TaskNotesPanel>().Panel80->isHidden(); }, "COMMIT",
             QStringLiteral("select coalesce(tasknote, '') from tasks where tranid = :id"), nullptr},
            {"people",
             [this] {
                 const int id = open(ownOnce({{"taskfrom", kUser}}));
                 get<TaskPeoplePanel>().Button587->click();
                 // The boxes count from 0 and the columns from 1: people[2] is stored in taskto3,
                 // which the state query reads, and slot[3] of the next case in taskto4.
                 ui::choose(status().people[2], kBen);
                 return id;
             },
             [this] { get<TaskPeoplePanel>().Button589->click(); },
             [this] { return get<TaskPeoplePanel>().Label173Why->text() == QLatin1String("Saved."); }, "COMMIT",
             QStringLiteral("select concat_ws('|', taskto3, taskstat3, task3date) from tasks where tranid = :id"),
             [this] { get<TaskPeoplePanel>().Button589->click(); }},
            {"extra assignees",
             [this] {
                 const int id = open(ownOnce({{"taskfrom", kUser}}));
                 parts().Button310->click();
                 ui::choose(parts().Panel126->slot[3], kBen);
                 return id;
             },
             [this] { parts().Panel126->Close->click(); }, [this] { return parts().Panel126->isHidden(); }, "COMMIT",
             QStringLiteral("select concat_ws('|', taskto4, taskstat4, task4date) from tasks where tranid = :id"),
             [this] {
                 // Closing this panel is the press that saves, so a second press means opening it
                 // again and closing it with nothing changed.
                 parts().Button310->click();
                 parts().Panel126->Close->click();
             }},
            {"next occurrence",
             [this] { return open(ownRecurring({{"recura", QStringLiteral("1")}}), "From"); },
             [this] { status().Button609->click(); },
             [this] { return status().Label2999->text().contains(QLatin1String("was started")) && status().Button609->isHidden(); }, "COMMIT",
             QStringLiteral("select concat(count(*), '|', (select recurdate1 from tasks where tranid = :id)) from tasks "
                            "where taskfull like 'Task created from task : :id~%'"),
             nullptr},
            {"attachment",
             [this] {
                 const int id = open(ownOnce());
                 auto& a = get<TaskAttachmentsPanel>();
                 a.Button610->click();
                 a.Button612->click();
                 a.Edit635->setText(pdfFile());
                 a.Edit765->setText(QStringLiteral("Quote"));
                 return id;
             },
             [this] { get<TaskAttachmentsPanel>().Button614->click(); },
             [this] {
                 auto& a = get<TaskAttachmentsPanel>();
                 return a.Panel180->isHidden() && a.taskimagStatus->text().startsWith(QLatin1String("Quote is stored with the task."));
             },
             "call task_attach(", QStringLiteral("select count(*) from taskimag where taskid = :id"), nullptr},
            {"task status",
             [this] {
                 const int id = open(ownOnce({{"taskfrom", kUser}}));
                 status().Edit340->setText(QStringLiteral("Pump fixed"));
                 // The tick decides how the form commits: with it the save goes through
                 // task_status_ir_commit, without it through a plain COMMIT, as the status case of
                 // the later-entries test shows.
                 status().CheckBox585->setChecked(true);
                 return id;
             },
             [this] { status().Button167->click(); }, [this] { return panel().Panel79->isHidden(); }, "call task_status_ir_commit(",
             QStringLiteral("select concat_ws('|', description, coalesce(irnr, ''), %1) from tasks where tranid = :id").arg(ir), nullptr},
            {"my ideas",
             [this] {
                 auto& m = get<MyIdeasPanel>();
                 m.Button639->click();
                 m.Memo35->setPlainText(QStringLiteral("Fix the pump first"));
                 return 0;
             },
             [this] { get<MyIdeasPanel>().Button640->click(); }, [this] { return get<MyIdeasPanel>().Panel184->isHidden(); }, "COMMIT",
             QStringLiteral("select coalesce(myidea, '') from users where Code = '%1'").arg(win->session.UserCode), nullptr},
        };
    }
    // The answer to the save's commit lost (or the statement never reaching
    // the server), and its key not to be looked for until faults are cleared.
    void loseAnswer(const char* commit, bool reached, bool& cut) {
        // The handler keeps a reference to the caller's flag, so the flag must live until the
        // faults are cleared. Each caller clears them straight after the press.
        cut = false;
        win->db().faults = [commit, reached, &cut](bool after, const QString& sql) {
            // `after` tells whether the statement has already run. With `reached` true the commit
            // runs and then its answer fails, so the row is written; with false it fails before it
            // is sent, so nothing is. The assignment both records the cut and returns true, which
            // is what makes the statement fail.
            if (sql.startsWith(QLatin1String(commit)) && after == reached) return cut = true;
            // Held back until the cut, so that statements on savekeys sent before the commit go
            // through as usual. From then on a lookup of the key fails before it is sent, and the
            // press cannot learn its outcome.
            return cut && !after && sql.contains(QLatin1String("savekeys"));
        };
    }
    // The new task and the idea are not tied to a fresh task number, so what an earlier run left
    // would count in the next: a second 'Fix the pump' would start from a count of 1, and the same
    // idea saved again would look like no change.
    void reset() {
        dialogs.errors.clear();
        dialogs.messages.clear();
        db().exec(QStringLiteral("update users set myidea = null"));
        db().exec(QStringLiteral("delete from tasks where description = 'Fix the pump'"));
    }
    QTemporaryDir files;
};

TEST_F(AfterCommitTest, EverySaveThatStoodIsToldSavedAndNotMadeTwice) {
    // Calls that commit inside the server, named so the cut can follow them. A plain COMMIT is not
    // listed, yet saves that end with one, such as people, are expected to meet the cut too.
    const QStringList commits = {QStringLiteral("call task_new("), QStringLiteral("call task_attach("), QStringLiteral("call task_status_ir_commit(")};
    // The saves that read their list again after the COMMIT, and so meet the cut.
    const QStringList reading = {QStringLiteral("new task"), QStringLiteral("people"), QStringLiteral("next occurrence"), QStringLiteral("attachment"),
                                 QStringLiteral("task status")};
    for (const Save& k : saves()) {
        SCOPED_TRACE(k.what);
        reset();
        // Made ready before the fault is set, so that creating the task and filling in the form
        // run on a whole connection and the cut can fall on the press alone.
        const int id = k.ready();
        const QString before = state(k.state, id);
        dropAfterCommit(win->db(), commits);
        bool met = false;
        // Wraps the handler just installed to note whether any statement was really refused. The
        // capture copies the old handler before the assignment replaces it, so the wrapper calls
        // that one and not itself.
        win->db().faults = [&met, drop = win->db().faults](bool after, const QString& sql) {
            const bool cut = drop(after, sql);
            met = met || cut;
            return cut;
        };
        k.press();
        // Cleared before the second press below, which has to show what the panel does on a
        // working connection.
        win->db().faults = nullptr;
        const QString saved = state(k.state, id);
        EXPECT_NE(saved, before);
        // A save that sends nothing after its commit does not notice the cut: "note" must end with
        // met false and no error box, "people" with met true and one.
        EXPECT_EQ(met, reading.contains(QLatin1String(k.what)));
        // One box for the outage, and it says the save stands.
        EXPECT_EQ(dialogs.errors.size(), met ? 1 : 0) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        for (const QString& e : dialogs.errors) {
            EXPECT_TRUE(e.contains(QLatin1String(", but the list was not read again: "))) << e.toStdString();
            EXPECT_FALSE(e.contains(QLatin1String("not saved"))) << e.toStdString();
        }
        EXPECT_TRUE(k.told());
        if (k.again) {
            k.again();
            EXPECT_EQ(state(k.state, id), saved);
        }
    }
}

TEST_F(AfterCommitTest, AnUnknownOutcomeIsLookedUpAtTheNextPressAndNothingIsSavedTwice) {
    win->db().settings().outcomeWaitMs = 200;
    for (const Save& k : saves()) {
        // Both outcomes look alike to the operator after the first press; the second press has to
        // tell them apart.
        for (const bool reached : {true, false}) {
            SCOPED_TRACE(std::string(k.what) + (reached ? " committed" : " not committed"));
            reset();
            const int id = k.ready();
            const QString before = state(k.state, id);
            bool cut = false;
            loseAnswer(k.commit, reached, cut);
            k.press();
            win->db().faults = nullptr;
            // Without this a commit statement that no longer matches would let the case go on with
            // an undisturbed save, and the unknown outcome would go untested.
            ASSERT_TRUE(cut);
            ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String(" may have been saved: "))) << dialogs.errors[0].toStdString();
            const QString first = state(k.state, id);
            // Proves the fault did what the case says: the row changed if the commit ran, and is
            // as before if it did not.
            EXPECT_EQ(first != before, reached);
            EXPECT_FALSE(k.told());

            // The next press: found, told and nothing saved again; not found, saved once.
            k.press();
            // The list was not cleared after the first press, so a size of 1 means that the second
            // press added no box.
            EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            const QString after = state(k.state, id);
            EXPECT_NE(after, before);
            if (reached) {
                // Equality with the state after the first press covers the numbers taken as well
                // as the rows, so a second number drawn for the same save fails here.
                EXPECT_EQ(after, first);
                ASSERT_FALSE(dialogs.messages.isEmpty());
                EXPECT_TRUE(dialogs.messages.last().endsWith(kWasFound)) << dialogs.messages.last().toStdString();
            }
            EXPECT_TRUE(k.told());
        }
    }
}

// A held save found on file at the next press: what was entered since the
// held press stays on the form and is told, and the press after writes it once.
TEST_F(AfterCommitTest, EntriesMadeAfterAHeldPressStayAndAreSavedOnce) {
    win->db().settings().outcomeWaitMs = 200;
    auto& notes = get<TaskNotesPanel>();
    auto& people = get<TaskPeoplePanel>();
    auto& images = get<TaskAttachmentsPanel>();
    struct Later {
        const char* what;
        std::function<int()> ready;    // the held press's entries
        std::function<void()> press;
        const char* commit;
        std::function<void()> enter;   // entered after the held press
        std::function<bool()> kept;    // on the form, and told so
        // Must give "0" after the press that finds the held save and "1" after the next. The
        // note's query counts by length: 'Valve ordered' has 13 characters, so taking it out of a
        // note that holds it once shortens the text by 13, and 13 div 13 is 1; written twice it
        // would give 26 div 13, which is 2.
        QString written;               // how many times the later entry is on file
        // Set for the task status alone; where it is unset, the message is checked by its ending
        // and not by its whole text.
        std::function<QString(int)> found = {};   // the held save as the operator is told it was found
    };
    const QString kept = QStringLiteral("Your later changes are kept: press again to save them.");
    const std::vector<Later> cases = {
        {"note",
         [&] {
             const int id = open(ownOnce());
             notes.Button169->click();
             notes.Button585->click();
             notes.RichEdit24->setPlainText(QStringLiteral("Pump checked"));
             return id;
         },
         [&] { notes.Button171->click(); }, "COMMIT", [&] { notes.RichEdit24->setPlainText(QStringLiteral("Valve ordered")); },
         [&] {
             // The two texts must have parted: the found note now shows among the task's notes,
             // while the box still holds the one typed after it.
             return !notes.Panel80->isHidden() && notes.RichEdit24->toPlainText() == QLatin1String("Valve ordered") &&
                    notes.RichEdit19->toPlainText().contains(QLatin1String("Pump checked"));
         },
         QStringLiteral("select (length(tasknote) - length(replace(tasknote, 'Valve ordered', ''))) div 13 from tasks where tranid = :id")},
        {"people",
         [&] {
             const int id = open(ownOnce({{"taskfrom", kUser}}));
             people.Button587->click();
             ui::choose(status().people[2], kBen);
             return id;
         },
         [&] { people.Button589->click(); }, "COMMIT", [&] { ui::choose(status().people[3], kUser); },
         [&] { return status().people[3]->currentText() == kUser; },
         QStringLiteral("select count(*) from tasks where tranid = :id and taskto4 = '%1' and taskstat4 = 'Not Started'").arg(kUser)},
        {"extra assignees",
         [&] {
             const int id = open(ownOnce({{"taskfrom", kUser}}));
             parts().Button310->click();
             ui::choose(parts().Panel126->slot[3], kBen);
             return id;
         },
         [&] { parts().Panel126->Close->click(); }, "COMMIT", [&] { ui::choose(parts().Panel126->slot[4], kUser); },
         [&] {
             return !parts().Panel126->isHidden() && parts().Panel126->slot[4]->currentText() == kUser;
         },
         QStringLiteral("select count(*) from tasks where tranid = :id and taskto5 = '%1'").arg(kUser)},
        {"task status",
         [&] {
             const int id = open(ownOnce({{"taskfrom", kUser}}));
             // CheckBox585 is left alone here, so this form commits by a plain COMMIT and the
             // fault below has to wait for that.
             status().Edit340->setText(QStringLiteral("Pump fixed"));
             return id;
         },
         [&] { status().Button167->click(); }, "COMMIT", [&] { status().ComboBox70->setCurrentText(QStringLiteral("High")); },
         [&] {
             return !panel().Panel79->isHidden() && status().ComboBox70->currentText() == QLatin1String("High") &&
                    status().Edit340->text() == QLatin1String("Pump fixed");
         },
         QStringLiteral("select count(*) from tasks where tranid = :id and taskprior = 'High' and description = 'Pump fixed'"),
         [](int id) { return QStringLiteral("Task %1's status").arg(id); }},
        {"attachment",
         [&] {
             const int id = open(ownOnce());
             images.Button610->click();
             images.Button612->click();
             images.Edit635->setText(pdfFile());
             images.Edit765->setText(QStringLiteral("Quote"));
             return id;
         },
         [&] { images.Button614->click(); }, "call task_attach(", [&] { images.Edit765->setText(QStringLiteral("Invoice")); },
         [&] {
             return !images.Panel180->isHidden() && images.Edit765->text() == QLatin1String("Invoice");
         },
         QStringLiteral("select count(*) from taskimag where taskid = :id and imagedesc = 'Invoice'")},
    };
    for (const Later& k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        const int id = k.ready();
        bool cut = false;
        // The commit runs in each of these cases, so the held save is on file and the next press
        // must find it.
        loseAnswer(k.commit, true, cut);
        k.press();
        win->db().faults = nullptr;
        ASSERT_TRUE(cut);
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        k.enter();
        // This press settles the held save and writes nothing of the later entry; the count below
        // is still "0".
        k.press();
        // Found on file, then the later entries told kept.
        ASSERT_GE(dialogs.messages.size(), 2);
        // The last two messages are read, counted from the end: first that the held save was
        // found, then that the later changes are kept.
        const QString found = dialogs.messages[dialogs.messages.size() - 2];
        EXPECT_TRUE(found.endsWith(kWasFound)) << found.toStdString();
        if (k.found) {
            EXPECT_EQ(found, k.found(id) + kWasFound);
        }
        EXPECT_EQ(dialogs.messages.last(), kept);
        EXPECT_TRUE(k.kept());
        EXPECT_EQ(state(k.written, id), QStringLiteral("0"));
        // The held save is settled by now, so this press is an ordinary save of what stands on the
        // form. The single error counted after it is still the one from the first press.
        k.press();
        EXPECT_EQ(state(k.written, id), QStringLiteral("1"));
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    }
}

// A press that comes to write nothing (a conflict, the task gone) leaves no
// key on file, so that a lost answer looked up later never reads as saved.
TEST_F(AfterCommitTest, APressThatWritesNothingLeavesNoKey) {
    auto& notes = get<TaskNotesPanel>();
    auto& people = get<TaskPeoplePanel>();
    struct Nothing {
        const char* what;
        std::function<int()> ready;
        // Sent after the form is open and filled in, so the form still holds the task as it was
        // before this write.
        const char* meanwhile;   // another desk's write (:id the task)
        std::function<void()> press;
        std::function<bool()> told;
    };
    const std::vector<Nothing> cases = {
        {"people on a slot changed meanwhile",
         [&] {
             const int id = open(ownOnce({{"taskfrom", kUser}}));
             people.Button587->click();
             ui::choose(status().people[2], kBen);
             return id;
         },
         "update tasks set taskto3 = 'Mary Jones' where tranid = :id", [&] { people.Button589->click(); },
         [&] { return people.Label173Why->text().startsWith(QLatin1String("Not saved: ")); }},
        {"a note on a task gone meanwhile",
         [&] {
             const int id = open(ownOnce());
             notes.Button169->click();
             notes.Button585->click();
             notes.RichEdit24->setPlainText(QStringLiteral("Pump checked"));
             return id;
         },
         "delete from tasks where tranid = :id", [&] { notes.Button171->click(); },
         [&] { return !notes.Panel80->isHidden() && !notes.Label80Why->text().isEmpty(); }},
    };
    // Counts the whole table, so it is compared before and after the press and not with zero; keys
    // from saves made earlier do not disturb the check.
    const auto keys = [&] { return db().query(QStringLiteral("select count(*) from savekeys")).first().toInt(0); };
    for (const Nothing& k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        const int id = k.ready();
        db().exec(QString::fromLatin1(k.meanwhile).replace(QStringLiteral(":id"), QString::number(id)));
        const qlonglong before = keys();
        k.press();
        EXPECT_TRUE(k.told());
        EXPECT_EQ(keys(), before);
    }
}

// A note held on one task neither holds nor is told on another; back on its
// own task, the next Save looks it up.
TEST_F(AfterCommitTest, AHeldNoteBelongsToItsTask) {
    win->db().settings().outcomeWaitMs = 200;
    // Both tasks exist before the fault is set, so creating them cannot meet it.
    const int first = ownOnce(), second = ownOnce();
    TaskNotesPanel& n = get<TaskNotesPanel>();
    // Opens the task anew each time, so moving between the two tasks goes through the same steps
    // an operator would take, Save included.
    const auto write = [&](int id, const char* text) {
        open(id);
        n.Button169->click();
        n.Button585->click();
        n.RichEdit24->setPlainText(QLatin1String(text));
        n.Button171->click();
    };
    const QString notes = QStringLiteral("select coalesce(tasknote, '') from tasks where tranid = :id");
    bool cut = false;
    loseAnswer("COMMIT", true, cut);
    write(first, "Pump checked");
    win->db().faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The note on task %1 may have been saved").arg(first))) << dialogs.errors[0].toStdString();
    // Kept as the row holds it, since the stored note may have more in it than the typed words.
    // The last check compares with this whole text, so a note added twice would show.
    const QString held = state(notes, first);
    EXPECT_TRUE(held.contains(QLatin1String("Pump checked")));

    write(second, "Valve ordered");
    EXPECT_TRUE(n.Panel80->isHidden());
    EXPECT_TRUE(state(notes, second).contains(QLatin1String("Valve ordered")));
    EXPECT_EQ(dialogs.errors.size(), 1);
    // The save on the second task must not settle the first one's held note in passing: no message
    // about it may appear yet.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    // Types the same words as the held press, so there are no later changes to keep and one
    // message is expected, not two.
    write(first, "Pump checked");
    EXPECT_TRUE(n.Panel80->isHidden());
    EXPECT_EQ(state(notes, first), held);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("The note on task %1").arg(first) + kWasFound);
}

// Two workstations on one series press Start Next Recurrence: the first
// starts the occurrence, the second finds the series moved on, is told so
// and writes nothing; at once or one after the other, in either order.
TEST_F(AfterCommitTest, TwoWorkstationsStartingTheSameOccurrenceStartItOnce) {
    // The ~ closes the number in the pattern: for task 7 it matches "7~" and not the text of a
    // task started from 71.
    const QString spawned = QStringLiteral("select count(*) from tasks where taskfull like 'Task created from task : :id~%'");
    // The second workstation: the same person under a login of their own.
    Operator o;
    o.code = QStringLiteral("TWIN2");
    o.name = kUser;
    givenOperator(o);
    auto second = makeWindow();
    second->session.mymac = QStringLiteral("77-77-77-77-77-01");
    login(*second, o.code, o.password);
    ASSERT_TRUE(second->session.loggedIn);
    second->get<TaskManPanel>()->Open1Click();
    // Even rounds press the buttons of two open forms, odd rounds run the call in two threads.
    // That gives 16 of each, and the repeats let the threads meet at different points.
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        // A new series each round, so the count of started occurrences begins at none.
        const int id = ownRecurring({{"recura", QStringLiteral("1")}});
        // The day after the date it was an hour before kNow, at the time of day of ten days
        // earlier. With kNow at 5 March 10:00 that is 6 March 10:00; at 5 March 00:30 the hour
        // back falls on 4 March, so it is 5 March 00:30.
        const QDateTime next = QDateTime(kNow.addSecs(-3600).date().addDays(1), kNow.addDays(-10).time());
        if (round % 2 == 0) {
            // Forms on both, pressed one after the other.
            TaskStatusPanel& mine = status();
            TaskStatusPanel& theirs = *second->get<TaskStatusPanel>();
            open(id, "From");
            // Both forms are opened before either button is pressed, so the later one still holds
            // the occurrence that the earlier one starts.
            theirs.open(QString::number(id), QStringLiteral("From"));
            // Among the even rounds the order alternates: round 0 gives 0 and the second
            // workstation presses first, round 2 gives 2 and this one does.
            TaskStatusPanel& early = round % 4 ? mine : theirs;
            TaskStatusPanel& late = round % 4 ? theirs : mine;
            early.Button609->click();
            late.Button609->click();
            EXPECT_TRUE(early.Label2999->text().contains(QLatin1String("was started"))) << early.Label2999->text().toStdString();
            EXPECT_TRUE(late.Label2999->text().startsWith(QStringLiteral("Task %1 was moved on at another workstation since it was opened").arg(id)))
                << late.Label2999->text().toStdString();
            EXPECT_TRUE(late.Button609->isHidden());
        } else {
            // Both calls at once, each from the series as it was read.
            const QString loaded = row(id).str(u"recurdate1");
            std::vector<std::string> faults(2);
            // Each thread writes its own element, so no lock is needed. This holds for int but
            // would not for vector<bool>, whose neighbouring elements share storage.
            std::vector<int> moved(2, 0);
            auto run = [&](int i) {
                try {
                    // Each thread opens a connection of its own, so the two calls meet in the
                    // database and not on a shared connection.
                    auto c = newConnection();
                    tasks::NextRecurrence in;
                    in.tranid = QString::number(id);
                    in.option = tasks::Option::EveryDay;
                    in.endDate = kNow.date().addDays(100);
                    // Both calls carry the value read before the threads began. It is what lets
                    // the slower one see that the series has moved on.
                    in.loaded = loaded;
                    tasks::startNextRecurrence(*c, win->session, in);
                } catch (const tasks::SeriesMoved&) {
                    // The expected refusal, counted apart from other failures. Nothing may leave
                    // the thread as an exception, since that would end the test program.
                    moved[i] = 1;
                } catch (const std::exception& e) {
                    faults[i] = e.what();
                }
            };
            std::thread a(run, 0), b(run, 1);
            // Both are joined before the results are read and before the locals that `run` refers
            // to go out of scope.
            a.join();
            b.join();
            EXPECT_EQ(faults, std::vector<std::string>(2));
            // Either thread may come second, so the sum is checked and not which of them was
            // refused.
            EXPECT_EQ(moved[0] + moved[1], 1);
        }
        EXPECT_EQ(state(spawned, id), QStringLiteral("1"));
        // The series itself must have moved on by one step, whichever workstation started the
        // occurrence.
        EXPECT_EQ(row(id).dateTime(u"recurdate1"), next);
    }
}

}  // namespace
