/*
 * Prints one task on paper and records that it was printed. Button618Click checks the right, reads
 * the row again, gathers a PrintedTask and hands it to drawTask, which lays it out line by line
 * through TaskPage. People and dates come from the row as just read, while summary, description
 * and notes are taken from the boxes on screen. lastRefusal keeps the reason of the latest failure
 * and is empty after a press that passed.
 */
#include "tasks/TaskPrintout.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shell/Shell.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace tasks {

namespace {

QString printedTime(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : QString(); }

// A line broken at its blanks (or anywhere, for a word wider than the page) to fit `width`.
QStringList fitted(print::Canvas& c, const QString& line, int width) {
    if (line.isEmpty() || c.textWidth(line) <= width) return {line};
    QStringList out;
    QString cur;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString next = cur.isEmpty() ? word : cur + QLatin1Char(' ') + word;
        if (c.textWidth(next) <= width) {
            cur = next;
            continue;
        }
        // Empty when the very first word is already too wide; no blank line is put out for it.
        if (!cur.isEmpty()) out << cur;
        cur = word;
        while (cur.size() > 1 && c.textWidth(cur) > width) {
            // Never goes below one character, so the loop ends even where a single letter is wider
            // than the page.
            int n = cur.size() - 1;
            while (n > 1 && c.textWidth(cur.left(n)) > width) --n;
            out << cur.left(n);
            cur = cur.mid(n);
        }
    }
    out << cur;
    return out;
}

class TaskPage {
public:
    // A pitch of zero or less would put all lines on top of each other or off the page, so 30 is
    // used instead.
    TaskPage(print::Canvas& c, int pitch) : c_(c), pitch_(pitch > 0 ? pitch : 30) {}
    void line(const QString& text) {
        for (const QString& part : fitted(c_, text, c_.pageWidth() - 20)) {
            // A line is drawn only if a full pitch still fits below its position. With pitch 30
            // and height 1000, row 32 at 960 is the last, and row 33 would need 1020, so it goes
            // to row 2 of a new page.
            if ((k_ + 1) * pitch_ > c_.pageHeight()) {
                c_.newPage();
                k_ = 2;
            }
            c_.text(10, k_ * pitch_, part);
            ++k_;
        }
    }
    // Does not turn the page itself; the next line makes that test.
    void skip() { ++k_; }
    int k_ = 1;

private:
    print::Canvas& c_;
    int pitch_;
};

}  // namespace

void drawTask(print::Canvas& c, int pitch, const PrintedTask& t) {
    TaskPage p(c, pitch);
    print::Font f;
    f.name = QStringLiteral("Arial");
    f.size = 10;
    // The font has to be set before any line is drawn, as the breaking measures text on the same
    // canvas. The same goes for the smaller size below.
    c.setFont(f);
    p.line(t.heading + QString(19, QLatin1Char(' ')) + ui::shortDate(t.at.date()) + QLatin1Char(' ') + ui::longTime(t.at.time()));
    p.line(QStringLiteral("Task Manager Reference : ") + t.number);
    p.skip();
    f.size = 9;
    c.setFont(f);
    p.line(QStringLiteral("Task From : ") + t.row.str(u"taskfrom"));
    p.line(QStringLiteral("Task To 1 : ") + t.row.str(u"taskto1"));
    // Slot 1 is printed even when empty, the others only when occupied.
    for (int n = 2; n <= 15; ++n) {
        const QString to = t.row.str(QStringLiteral("taskto%1").arg(n));
        if (occupied(to)) p.line(QStringLiteral("Task To %1 : ").arg(n) + to);
    }
    p.skip();
    p.line(QStringLiteral("Start Date : ") + printedTime(t.row.dateTime(u"startdate")));
    p.line(QStringLiteral("End Date : ") + printedTime(t.row.dateTime(u"enddate")));
    p.line(QStringLiteral("Task Date : ") + printedTime(t.row.dateTime(u"taskdate")));
    p.skip();
    p.line(QStringLiteral("Summary :"));
    p.line(t.summary);
    p.line(QStringLiteral("Description :"));
    for (const QString& l : t.description) p.line(l);
    p.skip();
    p.line(QStringLiteral("Notes :"));
    for (const QString& l : t.notes) p.line(l);
}

}  // namespace tasks

TaskPrintButton::TaskPrintButton(Shell& mw, TaskManPanel& tm, TaskStatusPanel& st, TaskStatusParts& ps, TaskNotesPanel& np)
    : QObject(&tm), w(mw), taskman(tm), status(st), parts(ps), notes(np) {
    setObjectName(QStringLiteral("TaskPrintButton"));
    ui::onClick(taskman.Button618, [this] { Button618Click(); });
}

void TaskPrintButton::Button618Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Assigned on every press, so a reason from an earlier press does not linger.
        lastRefusal = allow::refusal(QStringLiteral("print this task"), {allow::right(w.session, tasks::kPrintTasks)});
        if (!lastRefusal.isEmpty()) {
            dialogs::message(lastRefusal);
            return;
        }
        const QString id = parts.Label1524->text();
        const db::Result r = w.db().query(QStringLiteral("select * from tasks where tranid = ?"), {id});
        if (r.empty()) {
            lastRefusal = tasks::kTaskNotFound + QStringLiteral(": nothing was printed.");
            dialogs::error(lastRefusal);
            return;
        }
        tasks::PrintedTask t;
        auto* m = w.get<MembersApi>();
        // Without the members module the heading is left empty and the task still prints.
        t.heading = m ? m->openPolicy().longName : QString();
        t.number = id;
        t.row = r.first();
        t.summary = status.Edit340->text();
        t.description = status.RichEdit18->toPlainText().split(QLatin1Char('\n'));
        t.notes = notes.RichEdit19->toPlainText().split(QLatin1Char('\n'));
        t.at = sysinfo::now();
        QString why;
        auto job = printing::startJob(w.session, printing::Report, QStringLiteral("Task ") + id, &why);
        if (job) {
            tasks::drawTask(*job, w.session.PrintSpaceRec, t);
            // The job can still fail at its end, after everything was drawn, so this result
            // decides whether the print counts.
            if (!job->finish()) why = QStringLiteral("the printer did not take it.");
        }
        if (!why.isEmpty()) {
            lastRefusal = QStringLiteral("The task was not printed: ") + why;
            dialogs::error(lastRefusal);
            return;
        }
        // Reached only while `why` is empty, so a print that failed with a reason leaves no audit
        // entry.
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("Task Printed : ") + id);
    });
}
