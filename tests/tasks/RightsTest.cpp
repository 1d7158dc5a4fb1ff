// Who may act in the task manager, asked when each writing button is
// pressed: an operator without the right, without a part in the task or
// held to another branch presses the real button, nothing is written and the
// message says why; with it, the write happens. A right is withdrawn, and
// granted back, in the users row while the operator stays logged in.
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "platform/pdf/Pdf.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "support/StoredRights.h"
#include "support/Cups.h"
#include "tasks/MyIdeas.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskLinks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskPrintout.h"
#include "tasks/TaskReports.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;

namespace {

// The reason shared by the refusals that turn on having a part in the task. A case puts "You may
// not ...: " before it and a full stop after it, and the result is compared whole, so a change of
// wording here must match the wording the panels show.
const QString kNoPart = QStringLiteral("only its creator, its assignees, the holders of its role and the task supervisors may");

class RightsTest : public TaskTest {
protected:
    // Dereferences without a check, so the window and the panel asked for must exist by then; the
    // tests log in first.
    template <class T>
    T& get() { return *win->get<T>(); }
    TaskStatusPanel& status() { return get<TaskStatusPanel>(); }
    TaskStatusParts& parts() { return get<TaskStatusParts>(); }
    // First column of the first row as text. No row at all reads as an empty string, the same as
    // an empty value, so a before and after comparison cannot tell those two apart.
    QString one(const QString& sql, const db::Params& p = {}) {
        const db::Result r = db().query(sql, p);
        return r.empty() ? QString() : r.first().str(0);
    }
    // The column name is pasted into the SQL, because a placeholder can stand for a value but not
    // for a column; pass literals from the test here. The id is bound.
    QString taskCol(int id, const char* col) { return one(QStringLiteral("select %1 from tasks where tranid = ?").arg(QLatin1String(col)), {id}); }
    void setRight(int index, bool granted) { setInLoginCopy(win->session, index, granted); }
    // A right withdrawn or granted in the users row while the operator stays
    // logged in: the press asks the row, not the login's copy.
    void storeRight(int index, bool granted) { storeRights(win->session.userId, {index}, granted); }
    // A task the operator has a part in (an assignee, or its creator), or none.
    int given(bool part, bool creator = false, Cols extra = {}) {
        // Without a part the task runs from Mary Jones to Anna Brown and names the operator
        // nowhere. given(true) puts the operator in taskto1, given(true, true) in taskfrom with
        // Anna Brown as assignee. The creator flag counts only together with part: given(false,
        // true) is still a task of others.
        Cols c = {{"taskfrom", creator && part ? kUser : QStringLiteral("Mary Jones")},
                  {"taskto1", part && !creator ? kUser : QStringLiteral("Anna Brown")}};
        c.insert(c.end(), extra.begin(), extra.end());
        return ownOnce(c);
    }
    // Opened as the IR list opens a task: in the assignee's view.
    void openTask(int id) { status().open(QString::number(id), QStringLiteral("IR Nr")); }
    // A PDF to upload.
    QString minutesPdf() {
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("minutes.pdf"));
        pdf::Document d(QStringLiteral("minutes"));
        d.text(100, 100, QStringLiteral("minutes"));
        d.finish();
        d.save(path);
        return path;
    }
    // Removed with its contents when the fixture object goes, so the PDF and the reports written
    // under it do not outlive the test.
    QTemporaryDir tmp;
};

TEST_F(RightsTest, EveryWritingButtonAsksWhenPressed) {
    // Kept so the environment can be put back at the end; it belongs to the whole process, and
    // later tests would otherwise inherit a folder that is gone.
    const QByteArray oldReports = qgetenv("HVX_REPORTS");
    qputenv("HVX_REPORTS", QDir(tmp.path()).filePath(QStringLiteral("reports")).toLocal8Bit());
    // A second operator, whose name the cases pick in the assignee boxes and which stands as the
    // creator of the tasks that are not the operator's own.
    Operator mary;
    mary.code = QStringLiteral("MARY1");
    mary.name = QStringLiteral("Mary Jones");
    givenOperator(mary);
    logIn();
    storeRight(82, false);   // not held to reports on the operator's own name
    // Kept because the last case sets the session's id to 0 for its refused pass and needs the
    // real one back for the allowed pass.
    const int userId = win->session.userId;
    panel().Open1Click();
    const QString pdfPath = minutesPdf();
    // Counts the files in the reports folder, as text so it fits the written column. A folder not
    // made yet counts as 0, so the first report takes it from "0" to "1".
    const auto reportFiles = [&] { return QString::number(QDir(files::reportsFolder()).entryList(QDir::Files).size()); };
    // Set by prepare and read afterwards by written through a reference, so a case must be
    // prepared before anything is read back for it.
    int id = 0;   // the task of the case in hand

    // One button, run twice: refused, then allowed. The loop below calls prepare, written, press,
    // then written and said again. The functions hold references to this test's locals and must
    // not outlive it.
    struct Case {
        const char* button;
        // Compared as a whole string on the refused pass; the allowed pass only requires that the
        // message is a different one.
        QString refusal;
        std::function<void(bool allowed)> prepare;   // the right or the part, given or not
        std::function<void()> press;
        std::function<QString()> said;               // where the refusal shows
        std::function<QString()> written;            // what the press writes, read back
    };
    // Builds the reason for a missing right from its caption. The number is not used in the text;
    // it repeats the index that the case hands to storeRight.
    const auto right = [](const char* caption, int) {
        return QStringLiteral("the right \"%1\" is not granted").arg(QLatin1String(caption));
    };
    // The order of the cases matters. The allowed pass of "Task Reports: Run" leaves right 75
    // granted, so the branch case after it can be refused for the branch alone. "My Ideas" stands
    // last because it takes the user id out of the session, which storeRight and the branch case
    // need.
    const Case cases[] = {
        {"New Task: Save", QStringLiteral("You may not save a new task: ") + right("Assign Tasks", 68) + QLatin1Char('.'),
         [&](bool allowed) {
             // The right is the only thing that differs between the two passes. The refusal label
             // is read only while it is visible within its panel, so a hidden label counts as no
             // message whatever text it still holds.
             storeRight(68, allowed);
             get<NewTaskPanel>().Button162->click();
             ui::choose(get<NewTaskPanel>().ComboBox65, QStringLiteral("Mary Jones"));
             get<NewTaskPanel>().Edit339->setText(QStringLiteral("Order the wreaths"));
         },
         [&] { get<NewTaskPanel>().Button165->click(); },
         [&] { return get<NewTaskPanel>().Label2994->isVisibleTo(&get<NewTaskPanel>()) ? get<NewTaskPanel>().Label2994->text() : QString(); },
         [&] { return one(QStringLiteral("select count(*) from tasks where description = 'Order the wreaths'")); }},
        {"Task Status: Save", QStringLiteral("You may not change this task: ") + kNoPart + QLatin1Char('.'),
         [&](bool allowed) {
             // Allowed means the operator is the task's assignee. The chosen status is read back
             // from taskstat, which must not already be "Completed" or the allowed pass would see
             // no change.
             id = given(allowed);
             openTask(id);
             status().ComboBox69->setCurrentText(QStringLiteral("Completed"));
         },
         [&] { status().Button167->click(); }, [&] { return status().Label2999->text(); }, [&] { return taskCol(id, "taskstat"); }},
        {"Start Next Recurrence", QStringLiteral("You may not start the next occurrence of this task: ") + kNoPart + QLatin1Char('.'),
         [&](bool allowed) {
             // A recurring task due now. What is read back joins the number of tasks to this
             // task's recurdate1, so a new row or a moved date shows up as a change, and a refusal
             // must leave both alone.
             id = given(allowed, false, {{"recur", QStringLiteral("1")}, {"recura", QStringLiteral("1")}, {"recurdate1", kNow}});
             openTask(id);
         },
         [&] { status().Button609->click(); }, [&] { return status().Label2999->text(); },
         [&] { return one(QStringLiteral("select count(*) from tasks")) + taskCol(id, "recurdate1"); }},
        {"Link", QStringLiteral("You may not link a follow-up to this task: ") + kNoPart + QLatin1Char('.'),
         [&](bool allowed) {
             id = given(allowed);
             openTask(id);
             // Opening a task without a part already writes a message into this label, so it is
             // emptied and what is read later comes from the press.
             status().Label2999->clear();
             // Link stores nothing itself; its effect is the New Task panel appearing. Earlier
             // cases may have left that panel open, so it is hidden here to make the reading
             // before the press empty.
             get<NewTaskPanel>().hide();
         },
         [&] { get<TaskLinks>().Button655->click(); }, [&] { return status().Label2999->text(); },
         [&] { return get<NewTaskPanel>().isHidden() ? QString() : get<NewTaskPanel>().Label2852->text(); }},
        {"Notes: Save", QStringLiteral("You may not add a note to this task: ") + kNoPart + QLatin1Char('.'),
         [&](bool allowed) {
             id = given(allowed);
             openTask(id);
             TaskNotesPanel& n = get<TaskNotesPanel>();
             n.Button169->click();
             n.Button585->click();
             // Typed after the two buttons, just before the save, so what they do to the editor
             // cannot replace the text.
             n.RichEdit24->setPlainText(QStringLiteral("Called them back"));
         },
         [&] { get<TaskNotesPanel>().Button171->click(); }, [&] { return get<TaskNotesPanel>().Label80Why->text(); },
         [&] { return taskCol(id, "tasknote"); }},
        {"Images: Upload", QStringLiteral("You may not attach a file to this task: ") + kNoPart + QLatin1Char('.'),
         [&](bool allowed) {
             id = given(allowed);
             openTask(id);
             TaskAttachmentsPanel& a = get<TaskAttachmentsPanel>();
             a.Button610->click();
             a.Button612->click();
             // The path is typed into the field directly, so no file dialog is needed. The same
             // PDF serves both passes; the count is taken for the current task's id alone.
             a.Edit635->setText(pdfPath);
             a.Edit765->setText(QStringLiteral("Minutes"));
         },
         [&] { get<TaskAttachmentsPanel>().Button614->click(); }, [&] { return get<TaskAttachmentsPanel>().Panel180Status->text(); },
         [&] { return one(QStringLiteral("select count(*) from taskimag where taskid = ?"), {id}); }},
        {"People: Update", QStringLiteral("You may not change the people of this task: only its creator and the task supervisors may."),
         [&](bool allowed) {
             // The creator, or an assignee who finds Update open all the same.
             id = given(true, allowed);
             openTask(id);
             TaskPeoplePanel& pp = get<TaskPeoplePanel>();
             pp.Button587->click();
             // click() does nothing on a disabled button, so without this the refused press would
             // never reach the check and no message would appear.
             pp.Button589->setEnabled(true);
             // The list counts from 0 and the columns from 1: people[1] is read back as taskto2.
             ui::choose(status().people[1], QStringLiteral("Mary Jones"));
         },
         [&] { get<TaskPeoplePanel>().Button589->click(); }, [&] { return get<TaskPeoplePanel>().Label173Why->text(); },
         [&] { return taskCol(id, "taskto2"); }},
        {"Task To: Close", QStringLiteral("You may not change the assignees of this task: only its creator and the task supervisors may."),
         [&](bool allowed) {
             // The operator has a part in both passes, as assignee when refused and as creator
             // when allowed, which shows that being an assignee is not enough here.
             id = given(true, allowed);
             openTask(id);
             parts().Panel126->show();
             // Index 2 is the third slot, read back as taskto3. Closing the panel is the press
             // that writes it.
             ui::choose(parts().Panel126->slot[2], QStringLiteral("Mary Jones"));
         },
         [&] { parts().Panel126->Close->click(); }, [&] { return parts().Panel126->refusal->text(); }, [&] { return taskCol(id, "taskto3"); }},
        {"Print", QStringLiteral("You may not print this task: ") + right("Print Tasks", 127) + QLatin1Char('.'),
         [&](bool allowed) {
             storeRight(127, allowed);
             // The operator is the assignee in both passes, so only the print right can cause the
             // refusal.
             id = given(true);
             openTask(id);
             // Cleared after opening, so value(0) is the first message of the press itself; with
             // no message it gives an empty string. The write looked for is the "Task Printed" row
             // in accesslog, not the paper.
             dialogs.messages.clear();
         },
         [&] { panel().Button618->click(); }, [&] { return dialogs.messages.value(0); },
         [&] { return one(QStringLiteral("select count(*) from accesslog where Description = ?"), {QStringLiteral("Task Printed : %1").arg(id)}); }},
        {"Task Reports: Run", QStringLiteral("You may not write task reports: ") + right("Task Reports", 75) + QLatin1Char('.'),
         [&](bool allowed) {
             get<TaskReportsPanel>().Button147Click();
             // Changed after the panel has been opened, so the refusal has to come from asking at
             // the press.
             storeRight(75, allowed);
             ui::choose(get<TaskReportsPanel>().ComboBox77, kUser);
         },
         [&] { get<TaskReportsPanel>().Button179->click(); }, [&] { return get<TaskReportsPanel>().Label1551->text(); }, reportFiles},
        {"Task Reports: Run for a branch",
         QStringLiteral("You may not write task reports: you are held to branch Borelo and this belongs to Castry."),
         [&](bool allowed) {
             // The lock goes straight into the users row. Held to Borelo, the operator asks for
             // Castry and is refused; the allowed pass replaces the branch name, and the same
             // choice goes through.
             db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"),
                       {allowed ? QStringLiteral("1") : QStringLiteral("Borelo"), win->session.userId});
             get<TaskReportsPanel>().Button147Click();
             ui::choose(get<TaskReportsPanel>().ComboBox97, QStringLiteral("Castry"));
         },
         [&] { get<TaskReportsPanel>().Button179->click(); }, [&] { return get<TaskReportsPanel>().Label1551->text(); }, reportFiles},
        {"My Ideas: Save and Close",
         QStringLiteral("You may not save your ideas: they are kept in your own user row, and this login has none."),
         [&](bool allowed) {
             get<MyIdeasPanel>().Button639->click();
             // Changed only in the session; the row stays. That is why the ideas are read back by
             // name: with id 0 a lookup by the session's id would find nothing to compare.
             win->session.userId = allowed ? userId : 0;
             // Set after the panel's button, so whatever the panel loaded is replaced. The two
             // passes use different texts, so a refused text that got stored would show.
             get<MyIdeasPanel>().Memo35->setPlainText(allowed ? QStringLiteral("Ask the florists") : QStringLiteral("Never stored"));
         },
         [&] { get<MyIdeasPanel>().Button640->click(); }, [&] { return get<MyIdeasPanel>().Label184Why->text(); },
         [&] { return one(QStringLiteral("select myidea from users where Name = ?"), {kUser}); }},
    };
    const bool printers = CupsPdf::get().ready();
    for (const Case& c : cases) {
        // Refused comes first, so a right or id withdrawn for a case is back in place when the
        // next case starts.
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(std::string(c.button) + (allowed ? " allowed" : " refused"));
            // Only the allowed print needs a working printer; its refused pass runs everywhere.
            if (allowed && !printers && QLatin1String(c.button) == QLatin1String("Print")) continue;
            c.prepare(allowed);
            // Read after prepare, because prepare writes rows too. With 5 tasks stored, the
            // recurrence case makes a sixth, and a refused press must then leave 6.
            const QString before = c.written();
            c.press();
            if (allowed) {
                EXPECT_NE(c.written(), before);
                EXPECT_NE(c.said(), c.refusal);
            } else {
                EXPECT_EQ(c.written(), before);
                EXPECT_EQ(c.said(), c.refusal);
            }
        }
    }
    // The printout the allowed press made, so no later test takes it for its own.
    if (printers) {
        EXPECT_FALSE(CupsPdf::get().waitForPdf().isEmpty());
    }
    // An unset variable and an empty one both read as empty, and both end up unset. A failed
    // EXPECT does not leave the function, so this is still reached.
    if (oldReports.isEmpty()) qunsetenv("HVX_REPORTS");
    else qputenv("HVX_REPORTS", oldReports);
}

// A part the operator held when the task opened but lost before the press:
// the write asks the row as it stands, and nothing is written.
TEST_F(RightsTest, APartLostSinceTheTaskOpenedRefusesTheWrite) {
    logIn();
    panel().Open1Click();
    const QString pdfPath = minutesPdf();
    // There is no allowed flag, as both cases must be refused. The written column is plain SQL
    // with one placeholder, filled with the id of the task made in the loop.
    struct Case {
        const char* button;
        QString refusal;
        std::function<void()> prepare;
        std::function<void()> press;
        std::function<QString()> said;
        const char* written;   // read back by the task's id
    };
    const Case cases[] = {
        {"Notes: Save", QStringLiteral("You may not add a note to this task: ") + kNoPart + QLatin1Char('.'),
         [&] {
             TaskNotesPanel& n = get<TaskNotesPanel>();
             n.Button169->click();
             n.Button585->click();
             n.RichEdit24->setPlainText(QStringLiteral("Called them back"));
         },
         [&] { get<TaskNotesPanel>().Button171->click(); }, [&] { return get<TaskNotesPanel>().Label80Why->text(); },
         "select coalesce(tasknote, '') from tasks where tranid = ?"},
        {"Images: Upload", QStringLiteral("You may not attach a file to this task: ") + kNoPart + QLatin1Char('.'),
         [&] {
             TaskAttachmentsPanel& a = get<TaskAttachmentsPanel>();
             a.Button610->click();
             a.Button612->click();
             a.Edit635->setText(pdfPath);
             a.Edit765->setText(QStringLiteral("Minutes"));
         },
         [&] { get<TaskAttachmentsPanel>().Button614->click(); }, [&] { return get<TaskAttachmentsPanel>().Panel180Status->text(); },
         "select count(*) from taskimag where taskid = ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The operator starts as the assignee, so the panels open and fill as for someone with a
        // part. The update below then puts Anna Brown in taskto1 behind the open panel's back, and
        // since Mary Jones is the creator, no part is left.
        const int id = given(true);
        openTask(id);
        c.prepare();
        // Another workstation hands the task to somebody else meanwhile.
        db().exec(QStringLiteral("update tasks set taskto1 = 'Anna Brown' where tranid = ?"), {id});
        // Read after the hand-over, so the comparison covers the press alone.
        const QString before = one(QLatin1String(c.written), {id});
        c.press();
        EXPECT_EQ(one(QLatin1String(c.written), {id}), before);
        EXPECT_EQ(c.said(), c.refusal);
    }
}

}  // namespace
