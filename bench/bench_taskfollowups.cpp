// What the follow-ups of an open task cost over a branch's link, on
// 1 000 000 task rows, 100 000 of them with IR numbers, and 200 000
// attachments: Start Next Recurrence, the attachment list, an upload, viewing
// a stored attachment, and the IR list's views. Each runs through a proxy
// that adds 0, 1 and 20 ms of round trip and prints its median, statements
// and round trips beside the same statements sent bare.
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "platform/db/Db.h"
#include "platform/pdf/Pdf.h"
#include "shell/MainWindow.h"
#include "shell/SharedPanels.h"
#include "tasks/IrList.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace {

// A database of its own, because generate() empties tasks and taskimag whenever they hold too few
// rows.
const QString kDatabase = QStringLiteral("hvxbench_taskfollowups");
// The task insert in generate() writes this number out as "% 300" when it builds staff names, so
// the two must change together.
constexpr int kUsers = 300;
const int kTasks = bench::scaled(1000000), kAttachments = bench::scaled(200000);

// Reads the first column of the first row, which suits a count because that returns a row even for
// an empty table.
qlonglong countOf(db::Connection& c, const QString& sql) { return c.query(sql).first().value(0).toLongLong(); }

// The users are prepared on each start, the tasks and attachments only when either table falls
// short. More rows than asked for are accepted, because the recurrence action adds tasks to the
// table.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    // Placed before the check for early return, so a kept database also gets its users back to not
    // logged on and not expired.
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    bench::generateStaffUsers(c, kUsers);
    if (countOf(c, QStringLiteral("select count(*) from tasks")) >= kTasks && countOf(c, QStringLiteral("select count(*) from taskimag")) >= kAttachments)
        return;
    std::printf("Generating %d tasks and %d attachments ...\n", kTasks, kAttachments);
    std::fflush(stdout);
    // Truncating also restarts the numbering at 1, and the attachment insert below computes its
    // task numbers from 1 upwards.
    c.exec(QStringLiteral("truncate table tasks"));
    c.exec(QStringLiteral("truncate table taskimag"));
    // Every tenth task holds an IR number: counters 1 to 100 000 over five years.
    for (int from = 1; from <= kTasks; from += 200000)
        c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, taskorder, irnr) "
                              "select concat('Staff User ', lpad(1 + seq % 300, 3, '0')), concat('Staff User ', lpad(1 + seq * 7 % 300, 3, '0')), "
                              "concat('Task ', seq), now() - interval seq minute, now() + interval (seq % 90) day, "
                              "if(seq % 20 = 0, 'Completed', 'In Progress'), if(seq % 4 = 0, '1', '0'), '1', "
                              "if(seq % 10 = 0, concat(lpad(seq div 10, 5, '0'), '/', 20 + (seq div 10) div 20000), null) from seq_%1_to_%2")
                   .arg(from)
                   .arg(std::min(kTasks, from + 199999)));
    // Spreads the attachments over every fifth task: number 1 goes to task 6, number 2 to task 11
    // and, at full scale, number 200,000 wraps round to task 1. The content is just a PDF header
    // and 1000 filler characters, enough for size but not a document that can be shown.
    c.exec(QStringLiteral("insert into taskimag (taskid, imagedesc, `user`, dateup, imagetype, imag1) "
                          "select 1 + seq * 5 % %1, concat('Document ', seq), 'Staff User 001', now() - interval seq minute, '.pdf', "
                          "concat('%PDF-1.4 ', repeat('x', 1000)) from seq_1_to_%2")
               .arg(kTasks)
               .arg(kAttachments));
    // The recurring task that the actions open. It is inserted last, and its description is how
    // main() finds it again.
    c.exec(QStringLiteral("insert into tasks (taskfrom, taskto1, description, startdate, enddate, taskstat, recur, recura, recurdate1) "
                          "values ('Staff User 001', 'Administrator', 'Bench series', now(), now() + interval 900 day, 'In Progress', '1', '1', now())"));
    // Read before the attachment inserts below, which would replace the connection's last insert
    // number.
    const QString series = QString::number(c.lastInsertId());
    // Unlike the filler rows, the series gets real PDF documents, because the view action opens
    // one of them. The document must be finished before its bytes are taken.
    pdf::Document d(QStringLiteral("Bench attachment"));
    d.text(100, 100, QStringLiteral("Bench attachment"));
    d.finish();
    // Five attachments, which the list action counts on when it asks for six grid rows, the
    // heading included.
    for (int n = 1; n <= 5; ++n)
        c.exec(QStringLiteral("insert into taskimag (taskid, imagedesc, `user`, dateup, imagetype, imag1) values (?, ?, 'Administrator', now(), '.pdf', ?)"),
               {series, QStringLiteral("Bench quote %1").arg(n), d.bytes()});
    c.exec(QStringLiteral("analyze table tasks, taskimag, users"));
}

// Stops the bench with a message, so that an action that did nothing never appears as a fast one.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_taskfollowups: %s\n", what);
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    TaskManPanel& taskman = *w.get<TaskManPanel>();
    TaskStatusPanel& st = *w.get<TaskStatusPanel>();
    TaskAttachmentsPanel& att = *w.get<TaskAttachmentsPanel>();
    IrListPanel& ir = *w.get<IrListPanel>();
    // Kept as a pointer, unlike the other panels, because the window may have no viewer. The view
    // action then runs without its check that the document was shown.
    auto* viewer = w.get<PdfPanel>();
    taskman.Open1Click();
    tasks::loadAssignees(w, taskman);
    // Queried again because generate() may have returned early without inserting the series. The
    // lowest number picks the original row even if a later task carries the same description.
    const QString series =
        admin.query(QStringLiteral("select tranid from tasks where description = 'Bench series' order by tranid limit 1")).first().str(u"tranid");
    db::Value seriesStart;   // the series' next date as the last opening set it
    const auto opened = [&] {
        // Makes the series due now and in progress again, so that an occurrence can be started in
        // every sample.
        admin.exec(QStringLiteral("update tasks set recurdate1 = now(), taskstat = 'In Progress' where tranid = ?"), {series});
        // now() is the server's time, so the stored value is read back. The recurrence action
        // needs exactly this value to give the bare side the same start.
        seriesStart = admin.query(QStringLiteral("select recurdate1 from tasks where tranid = ?"), {series}).first().value(u"recurdate1");
        st.open(series, QStringLiteral("From"));
        if (taskman.Panel79->isHidden() || st.openId != series) fail("the series did not open");
    };
    // Lives until main() ends, because the upload reads the file from it in every sample.
    QTemporaryDir tmp;
    const QString file = QDir(tmp.path()).filePath(QStringLiteral("upload.pdf"));
    {
        pdf::Document d(QStringLiteral("Bench upload"));
        d.text(100, 100, QStringLiteral("Bench upload"));
        // The document has to be finished before it can be saved.
        d.finish();
        d.save(file);
    }

    bench::Action next{"start next recurrence", 20, opened,
                       [&] {
                           // Goes through the button itself, and click() does nothing on a
                           // disabled button. In that case the button stays visible and the check
                           // below stops the bench.
                           st.Button609->click();
                           // Two signs are needed: the button has gone, and the label names the
                           // new task.
                           if (!st.Button609->isHidden() || !st.Label2999->text().startsWith(QLatin1String("Task "))) fail("no occurrence was started");
                       },
                       // The run moved the series on: the bare side starts from where the run started.
                       [&] {
                           admin.exec(QStringLiteral("update tasks set recurdate1 = ?, taskstat = 'In Progress' where tranid = ?"),
                                      {seriesStart, series});
                       }};
    bench::Action list{"attachment list", 20, opened, [&] {
                           att.Button610Click();
                           // One heading row and the five attachments from generate() make six.
                           // Uploads left from an earlier run may add to that, hence "at least".
                           if (att.sg178->rowCount() < 6) fail("the attachments are not listed");
                       }};
    bench::Action upload{"upload an attachment", 20,
                         [&] {
                             // The whole form is opened and filled in beforehand, so the timing
                             // covers only reading, sending and storing the file.
                             opened();
                             att.Button610Click();
                             att.Button612Click();
                             att.Edit635->setText(file);
                             att.Edit765->setText(QStringLiteral("Bench upload"));
                         },
                         [&] {
                             att.Button614Click();
                             if (!att.Panel180->isHidden()) fail("the upload was refused");
                         },
                         // The call commits: its row goes before the bare side sends it again.
                         [&] { admin.exec(QStringLiteral("delete from taskimag where imagedesc = 'Bench upload'")); }};
    bench::Action view{"view a stored attachment", 20,
                       [&] {
                           opened();
                           att.Button610Click();
                           // Hidden first, because a viewer still open from the last sample would
                           // pass the check below without showing anything.
                           if (viewer) viewer->hide();
                       },
                       [&] {
                           // Selects column 3 of the first row under the heading, which opens that
                           // attachment.
                           att.sg178SelectCell(3, 1);
                           if (viewer && viewer->isHidden()) fail("the attachment was not shown");
                       }};
    // Held in a vector because the four views differ only in their text and their number of
    // samples.
    std::vector<bench::Action> views;
    // The two views that begin with "A" get 5 samples and the two "Last" views 20, since the
    // former can list far more rows.
    for (const char* v : {"Last 20", "Last 100", "All tasks in progress", "All"})
        views.push_back({std::string("IR list: ") + v, v[0] == 'A' ? 5 : 20,
                         [&ir] {
                             ir.Button660Click();
                             // Emptied before each run, so that rows from the previous view cannot
                             // satisfy the check on the first cell.
                             ir.sg82->clearRows();
                         },
                         [&ir, v] {
                             // v is a pointer captured by value. It stays valid after the loop
                             // because it points to a string literal.
                             ir.ComboBox335->setEditText(QLatin1String(v));
                             ir.ComboBox335Change();
                             if (ir.sg82->cell(0, 1).isEmpty()) fail("the IR list is empty");
                         }});
    bench::ActionBench{kDatabase, 34}.measureAll({&next, &list, &upload, &view}, stage);
    // The IR list's views are measured after the first group has finished, in a call that takes
    // the vector itself and not a list of addresses.
    bench::ActionBench{kDatabase, 34}.measureAll(views, stage);
    return 0;
}
