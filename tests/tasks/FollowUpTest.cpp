// The follow-ups of an open task: Start Next Recurrence, the link button and
// labels with their back-link, PDF attachments with the share copy and the
// viewer, and the IR-number list with its views, colours and opener.
#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "platform/pdf/Pdf.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "shell/SharedPanels.h"
#include "support/Screens.h"
#include "tasks/IrList.h"
#include "tasks/NewTask.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/NextRecurrence.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskLinks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

using namespace testing_hvx;
using tasks::Option;

namespace {

const QString kFollowNotStarted = QStringLiteral("Not Started");
const QString kFollowDone = QStringLiteral("Completed");

class FollowUpTest : public TaskTest {
protected:
    TaskStatusPanel& status() { return *win->get<TaskStatusPanel>(); }
    TaskStatusParts& parts() { return *win->get<TaskStatusParts>(); }
    db::Row row(qlonglong id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    qlonglong number(const QString& sql, const db::Params& p = {}) { return db().query(sql, p).first().str(0).toLongLong(); }
    QStringList audits(const char* like) {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select Member, Description from accesslog where Description like ? order by Member, Description, tranid"),
                                           {QLatin1String(like)}))
            out << r.str(u"Member") + QStringLiteral(": ") + r.str(u"Description");
        return out;
    }
    // A series as the New Task save leaves it, occurrences in slots 1 and 3.
    int series(const QDateTime& occurrence, const Cols& extra = {}) {
        Cols c = {{"taskfrom", QStringLiteral("Mary Jones")}, {"taskto1", kUser}, {"taskto2", QStringLiteral("Ann Dube")},
                  {"taskto12", QStringLiteral("Sipho Nkosi")}, {"description", QStringLiteral("Check the generator")},
                  {"recur", QStringLiteral("1")}, {"taskprior", QStringLiteral("High")}, {"taskstat", QStringLiteral("In Progress")},
                  {"taskfull", QStringLiteral("Read the log~Sign it~")},
                  {"startdate", QDateTime(QDate(2016, 1, 1), QTime(8, 0))}, {"enddate", QDateTime(QDate(2016, 12, 31), QTime(17, 0))},
                  {"recurdate1", occurrence}, {"recurdate3", occurrence.addDays(-4)}};
        for (const auto& e : extra) c.push_back(e);
        return task(c);
    }
    QString pdfFile(const QString& name, const QString& body) {
        const QString path = QDir(tmp.path()).filePath(name);
        pdf::Document d(body);
        d.text(100, 100, body);
        d.finish();
        d.save(path);
        return path;
    }
    QString taskFolder() { return QDir(share.path()).filePath(win->session.databasename + QStringLiteral("/tasks")); }
    QTemporaryDir tmp, share;
};

TEST_F(FollowUpTest, StartNextRecurrenceSpawnsTheOccurrenceAndMovesTheSeries) {
    struct Case { std::optional<Option> o; const char* field; QDate from; QDate end; QDate next; bool closed; };
    const Case cases[] = {
        {Option::EveryDay, "", QDate(2016, 3, 7), QDate(2016, 12, 31), QDate(2016, 3, 8), false},
        {Option::EveryDay, "", QDate(2016, 3, 7), QDate(2016, 3, 8), QDate(2016, 3, 8), false},   // the end on the advanced date
        {Option::EveryDay, "", QDate(2016, 3, 7), QDate(2016, 3, 7), QDate(2016, 3, 8), true},    // the end before it
        {Option::EveryWeekday, "", QDate(2016, 3, 4), QDate(2016, 12, 31), QDate(2016, 3, 7), false},
        {Option::ExceptSunday, "", QDate(2016, 3, 5), QDate(2016, 12, 31), QDate(2016, 3, 7), false},
        {Option::DayN, "15", QDate(2016, 3, 3), QDate(2016, 12, 31), QDate(2016, 4, 15), false},
        {Option::DayN, "31", QDate(2016, 3, 31), QDate(2016, 12, 31), QDate(2016, 4, 30), false},   // April has no 31st
        {Option::LastDay, "", QDate(2016, 1, 31), QDate(2016, 12, 31), QDate(2016, 2, 29), false},
        {Option::Weekday, "Friday", QDate(2016, 3, 2), QDate(2016, 12, 31), QDate(2016, 3, 11), false},
        {Option::EveryNMonths, "3", QDate(2016, 11, 30), QDate(2017, 12, 31), QDate(2017, 2, 28), false},
        {Option::Weekly, "", QDate(2016, 3, 6), QDate(2016, 12, 31), QDate(2016, 3, 13), false},
        {Option::Monthly, "", QDate(2016, 1, 15), QDate(2016, 12, 31), QDate(2016, 2, 29), false},   // as the status save moves it
        {std::nullopt, "", QDate(2016, 3, 7), QDate(2016, 12, 31), QDate(2016, 3, 7), false},
    };
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.o ? int(*c.o) : -1));
        const int id = series(QDateTime(c.from, QTime(9, 30)));
        tasks::NextRecurrence in;
        in.tranid = QString::number(id);
        in.option = c.o;
        in.day = in.months = in.weekday = QLatin1String(c.field);
        in.endDate = c.end;
        const tasks::Spawned s = tasks::startNextRecurrence(db(), win->session, in);
        EXPECT_EQ(s.closed, c.closed);
        EXPECT_EQ(s.next, QDateTime(c.next, QTime(8, 0)));   // the series' start time

        const db::Row sp = row(s.spawned);
        EXPECT_EQ(sp.str(u"taskuser"), kUser);
        EXPECT_EQ(sp.str(u"taskfrom"), QStringLiteral("Mary Jones"));
        EXPECT_EQ(sp.str(u"taskto2"), QStringLiteral("Ann Dube"));
        EXPECT_EQ(sp.str(u"taskto12"), QStringLiteral("Sipho Nkosi"));
        EXPECT_EQ(sp.str(u"recur"), QStringLiteral("0"));
        EXPECT_EQ(sp.str(u"taskprior"), QStringLiteral("High"));
        EXPECT_EQ(sp.dateTime(u"startdate"), QDateTime(c.from, QTime(9, 30)));
        EXPECT_EQ(sp.dateTime(u"enddate"), QDateTime(c.from.addDays(5), QTime(17, 0)));
        EXPECT_EQ(sp.str(u"taskfull"), QStringLiteral("Task created from task : %1~Read the log~Sign it~").arg(id));
        for (int n = 0; n <= 10; ++n) EXPECT_EQ(sp.str(n ? QStringLiteral("taskstat%1").arg(n) : QStringLiteral("taskstat")), kFollowNotStarted) << n;
        for (const char* none : {"taskstat11", "irnr", "recura", "recurdate1", "newt1", "taskorder"}) EXPECT_TRUE(sp.isNull(QString::fromLatin1(none))) << none;

        const db::Row se = row(id);
        for (int n = 1; n <= 15; ++n) {
            EXPECT_EQ(se.dateTime(QStringLiteral("recurdate%1").arg(n)), s.next) << n;
            EXPECT_EQ(se.str(QStringLiteral("taskstat%1").arg(n)), c.closed ? kFollowDone : QString()) << n;
        }
        EXPECT_EQ(se.str(u"taskstat"), c.closed ? kFollowDone : QStringLiteral("In Progress"));
    }
}

// A role task's series is kept per branch: the press moves each branch on
// from its own occurrence by the series' rule, ahead or behind the series,
// leaves a branch without one out, and the new task is open in the role list
// of every branch that takes part.
TEST_F(FollowUpTest, StartNextRecurrenceMovesEachBranchFromItsOwnDateAndTheNewTaskReachesTheRoleLists) {
    logIn(QStringLiteral("HOD"));
    const QDateTime at = kNow.addDays(-1);
    const int id = series(at, {{"recura", QStringLiteral("1")}, {"borelorecur", at.addDays(2)},
                               {"HeadOfficerecur", at.addDays(-1)}, {"castryrecur", at}, {"gorvikrecur", QVariant()},
                               {"borelostat", QString()}, {"HeadOfficestat", QString()}, {"castrystat", QString()}});
    db().exec(QStringLiteral("update tasks set taskto1 = 'HOD', enddate = ? where tranid = ?"), {kNow.addDays(100), id});
    panel().Open1Click();
    status().open(QString::number(id), QStringLiteral("From"));
    status().Button609->click();
    EXPECT_TRUE(status().Label2999->text().contains(QStringLiteral("was started for this occurrence"))) << status().Label2999->text().toStdString();
    const QTime startTime(8, 0);   // the series' start time
    const db::Row se = row(id);
    EXPECT_EQ(se.dateTime(u"recurdate1"), QDateTime(at.date().addDays(1), startTime));
    EXPECT_EQ(se.dateTime(u"borelorecur"), QDateTime(at.date().addDays(3), startTime));
    EXPECT_EQ(se.dateTime(u"HeadOfficerecur"), QDateTime(at.date(), startTime));
    EXPECT_EQ(se.dateTime(u"castryrecur"), QDateTime(at.date().addDays(1), startTime));
    EXPECT_TRUE(se.isNull(u"gorvikrecur"));
    // The operator works on the occurrence now due at their own branch.
    EXPECT_EQ(status().dt106->date(), at.date().addDays(3));

    const int spawned = int(number(QStringLiteral("select max(tranid) from tasks")));
    ASSERT_GT(spawned, id);
    const db::Row sp = row(spawned);
    for (const char* open : {"borelostat", "HeadOfficestat", "castrystat"}) {
        EXPECT_FALSE(sp.isNull(QString::fromLatin1(open))) << open;
        EXPECT_NE(sp.str(QString::fromLatin1(open)), kFollowDone) << open;
    }
    EXPECT_TRUE(sp.isNull(u"gorvikstat"));
    for (const char* branch : {"Borelo", "Head Office", "Castry"}) {
        const std::vector<int> shown = listed(query(tasks::Builder::Opening, QStringLiteral("HOD"), {}, QLatin1String(branch)));
        EXPECT_NE(std::find(shown.begin(), shown.end(), spawned), shown.end()) << branch;
    }
    const std::vector<int> gorvik = listed(query(tasks::Builder::Opening, QStringLiteral("HOD"), {}, QStringLiteral("Gorvik")));
    EXPECT_EQ(std::find(gorvik.begin(), gorvik.end(), spawned), gorvik.end());
}

TEST_F(FollowUpTest, AStartThatCannotFinishLeavesTheSeriesAsItWas) {
    logIn();
    const QDateTime at(QDate(2016, 3, 7), QTime(9, 0));
    const int id = series(at);
    const qlonglong before = number(QStringLiteral("select count(*) from tasks"));
    struct Case { Option o; const char* field; const char* refusal; };
    const Case refused[] = {{Option::DayN, "", "day of the month"}, {Option::DayN, "32", "day of the month"},
                            {Option::EveryNMonths, "x", "number of months"}, {Option::Weekday, "Funday", "weekday"}};
    for (const Case& c : refused) {
        tasks::NextRecurrence in{QString::number(id), c.o, QLatin1String(c.field), QLatin1String(c.field), QLatin1String(c.field), QDate(2016, 12, 31), {}, {}};
        try {
            tasks::startNextRecurrence(db(), win->session, in);
            ADD_FAILURE() << c.field;
        } catch (const tasks::StatusRefused& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.refusal))) << e.what();
        }
    }
    // The series' update fails after the new row was written: neither stays.
    db().exec(QStringLiteral("create trigger follow_up_refuses before update on tasks for each row "
                             "if new.recurdate1 <> old.recurdate1 then signal sqlstate '45000' set message_text = 'refused here'; end if"));
    tasks::NextRecurrence in{QString::number(id), Option::EveryDay, {}, {}, {}, QDate(2016, 12, 31), {}, {}};
    EXPECT_THROW(tasks::startNextRecurrence(db(), win->session, in), db::Error);
    db().exec(QStringLiteral("drop trigger follow_up_refuses"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from tasks")), before);
    EXPECT_EQ(row(id).dateTime(u"recurdate1"), at);
    in.tranid = QStringLiteral("999999");
    EXPECT_THROW(tasks::startNextRecurrence(db(), win->session, in), tasks::StatusRefused);
}

TEST_F(FollowUpTest, TheButtonShowsForASeriesAndHidesAfterItsPress) {
    logIn();
    panel().Open1Click();
    const int once = ownOnce();
    const int id = series(QDateTime(QDate(2016, 3, 7), QTime(9, 0)), {{"recura", QStringLiteral("1")}});
    TaskStatusPanel& p = status();
    p.open(QString::number(once), QStringLiteral("From"));
    EXPECT_TRUE(p.Button609->isHidden());
    p.open(QString::number(id), QStringLiteral("From"));
    ASSERT_FALSE(p.Button609->isHidden());
    p.Button609->click();
    EXPECT_TRUE(p.Button609->isHidden());
    const qlonglong spawned = number(QStringLiteral("select max(tranid) from tasks"));
    EXPECT_TRUE(p.Label2999->text().startsWith(QStringLiteral("Task %1 was started").arg(spawned))) << p.Label2999->text().toStdString();
    EXPECT_EQ(p.dt106->date(), QDate(2016, 3, 8));   // a Save after it works on the next occurrence
    EXPECT_EQ(row(id).dateTime(u"recurdate1"), QDateTime(QDate(2016, 3, 8), QTime(8, 0)));
}

TEST_F(FollowUpTest, LinkStartsAFollowUpListedInTheNextFreeSlot) {
    logIn();
    panel().Open1Click();
    const int parent = ownOnce({{"linkup1", QStringLiteral("901")}, {"linkup2", QStringLiteral("902")}, {"linkup3", QStringLiteral("903")}});
    status().open(QString::number(parent), QStringLiteral("From"));
    auto* links = win->get<TaskLinks>();
    auto* newTask = win->get<NewTaskPanel>();
    links->Button655->click();
    EXPECT_EQ(newTask->Label2852->text(), QString::number(parent));
    EXPECT_TRUE(panel().Panel79->isHidden());
    tasks::NewTask t;
    t.to[0] = kUser;
    t.description = QStringLiteral("Fetch the death certificate");
    t.start = t.end = kNow;
    t.parent = newTask->Label2852->text().toLongLong();
    const tasks::SavedTask saved = tasks::saveNewTask(db(), win->session, t);
    EXPECT_EQ(saved.linkSlot, 4);
    status().open(QString::number(parent), QStringLiteral("From"));
    EXPECT_EQ(status().links[3]->text(), QString::number(saved.tranid));
    // "New Task" after it forgets the parent.
    newTask->Button162->click();
    EXPECT_TRUE(newTask->Label2852->text().isEmpty());
}

TEST_F(FollowUpTest, LinkLabelsOpenTheirTasksAndKeepTheWayBack) {
    logIn();
    const int c = ownOnce({{"description", QStringLiteral("Third")}});
    const int b = ownOnce({{"description", QStringLiteral("Second")}, {"linkup1", QString::number(c)}});
    const int a = ownOnce({{"description", QStringLiteral("First")}, {"linkup1", QString::number(b)}, {"linkup2", QStringLiteral("999999")}});
    panel().Open1Click();
    ASSERT_TRUE(gridIds().size() >= 3u);
    TaskStatusPanel& p = status();
    auto* links = win->get<TaskLinks>();
    p.open(QString::number(a), panel().sg55->cell(1, 0));

    struct Step { int label; QString opened; QString back; };
    const Step steps[] = {{0, QString::number(b), QString::number(a)},    // a link: the task before is the way back
                          {0, QString::number(c), QString::number(b)}};   // two in a row: back to the first link's task
    for (const Step& s : steps) {
        links->Label2853Click(p.links[s.label]);
        EXPECT_EQ(parts().Label1524->text(), s.opened);
        EXPECT_EQ(p.Label2847->text(), s.back);
    }
    EXPECT_EQ(audits("Task opened : %").filter(QStringLiteral(": Task opened : %1").arg(c)).size(), 1);
    // An empty label opens nothing.
    const qlonglong opened = number(QStringLiteral("select count(*) from accesslog"));
    links->Label2853Click(p.links[5]);
    EXPECT_EQ(number(QStringLiteral("select count(*) from accesslog")), opened);
    // Cancel goes back to the task the first link reached.
    p.Button168->click();
    EXPECT_EQ(parts().Label1524->text(), QString::number(b));
    EXPECT_TRUE(p.Label2847->text().isEmpty());

    // A link to a task that is gone: said so, the task shown stays with its way back.
    p.open(QString::number(a), panel().sg55->cell(1, 0));
    links->Label2853Click(p.links[1]);
    EXPECT_EQ(lastOf(dialogs.errors), tasks::kTaskNotFound);
    EXPECT_EQ(parts().Label1524->text(), QString::number(a));
    EXPECT_EQ(p.Label2847->text(), QString::number(a));
}

TEST_F(FollowUpTest, UploadsTakePdfDocumentsOnlyAndCopyEachToTheShareUnderItsOwnNumber) {
    logIn();
    win->session.config.set(QStringLiteral("ScansShare"), share.path());
    win->session.config.set(QStringLiteral("MaxUploadMB"), QStringLiteral("1"));
    const int id = ownOnce();
    panel().Open1Click();
    status().open(QString::number(id), QStringLiteral("From"));
    auto* a = win->get<TaskAttachmentsPanel>();
    a->Button610->click();
    EXPECT_FALSE(a->isHidden());
    EXPECT_EQ(a->sg178->rowCount(), 2);   // headings and one empty row
    a->sg178->click(3, 1);                // which shows nothing
    EXPECT_TRUE(audits("Image found%").isEmpty());

    const QString text = QDir(tmp.path()).filePath(QStringLiteral("notes.pdf"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pdf at all");
    }
    const QString big = QDir(tmp.path()).filePath(QStringLiteral("big.pdf"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    struct Refused { QString file; const char* desc; const char* why; };
    const Refused refused[] = {{text, "Invoice", "is not a PDF document"},
                               {big, "Invoice", "uploads are limited to 1 MB"},
                               {pdfFile(QStringLiteral("ok.pdf"), QStringLiteral("ok")), "ab", "at least 3 characters"},
                               {QStringLiteral("/nowhere/missing.pdf"), "Invoice", "is not there"}};
    for (const Refused& r : refused) {
        a->Button612->click();
        a->Edit635->setText(r.file);
        a->Edit765->setText(QLatin1String(r.desc));
        a->Button614->click();
        EXPECT_TRUE(a->Panel180Status->text().contains(QLatin1String(r.why))) << a->Panel180Status->text().toStdString();
        EXPECT_FALSE(a->Panel180->isHidden());
    }
    EXPECT_EQ(number(QStringLiteral("select count(*) from taskimag")), 0);

    // The same description twice, two that read alike as file names, and one that tries to leave the folder.
    const QString first = pdfFile(QStringLiteral("first.pdf"), QStringLiteral("the first invoice"));
    const QString second = pdfFile(QStringLiteral("second.pdf"), QStringLiteral("the second invoice"));
    const std::pair<QString, QString> uploads[] = {{first, QStringLiteral("Invoice")}, {second, QStringLiteral("Invoice")},
                                                   {first, QStringLiteral("Inv/1")}, {second, QStringLiteral("Inv\\1")},
                                                   {first, QStringLiteral("..\\..\\Escape")}};
    for (const auto& [file, desc] : uploads) {
        a->Button612->click();
        dialogs.files.push_back(file);
        a->Button613->click();
        EXPECT_EQ(a->Edit635->text(), file);
        a->Edit765->setText(desc);
        a->Button614->click();
        EXPECT_TRUE(a->Panel180->isHidden()) << a->Panel180Status->text().toStdString();
    }
    ASSERT_EQ(a->sg178->rowCount(), 6);
    EXPECT_EQ(a->sg178->cell(3, 1), QStringLiteral("Invoice.pdf"));
    EXPECT_EQ(a->sg178->cell(2, 1), kUser);
    EXPECT_EQ(number(QStringLiteral("select count(*) from taskimag where taskid = ? and imagetype = '.pdf' and imag1 like '%PDF-%'"),
                     {QString::number(id)}), 5);
    // Each row has a copy of its own, named with its number.
    QStringList attachments;
    for (const db::Row& r : db().query(QStringLiteral("select tranid from taskimag order by tranid"))) attachments << r.str(u"tranid");
    ASSERT_EQ(attachments.size(), 5);
    QDir folder(taskFolder());
    QStringList copies{QStringLiteral("%1 Invoice (%2).pdf").arg(id).arg(attachments[0]), QStringLiteral("%1 Invoice (%2).pdf").arg(id).arg(attachments[1]),
                       QStringLiteral("%1 Inv1 (%2).pdf").arg(id).arg(attachments[2]), QStringLiteral("%1 Inv1 (%2).pdf").arg(id).arg(attachments[3]),
                       QStringLiteral("%1 Escape (%2).pdf").arg(id).arg(attachments[4])};
    copies.sort();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), copies);
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("%1 Inv1 (%2).pdf").arg(id).arg(attachments[3]))), bytesOf(second));

    // Each is viewed from its own copy; without its copy from the database.
    auto* viewer = win->get<PdfPanel>();
    for (int r = 1; r <= 5; ++r) {
        a->sg178->click(3, r);
        EXPECT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        if (r == 4) {
            EXPECT_EQ(bytesOf(viewer->src), bytesOf(second)) << "Inv\\1 opens its own document";
        }
        viewer->ClosePdfClick();
    }
    QFile::remove(folder.filePath(QStringLiteral("%1 Invoice (%2).pdf").arg(id).arg(attachments[0])));
    a->sg178->click(1, 1);
    viewer->ClosePdfClick();
    const QString member = QStringLiteral("Task %1: ").arg(id);
    QStringList expected(5, member + QStringLiteral("Image found on server"));
    expected.prepend(member + QStringLiteral("Image found in db"));
    EXPECT_EQ(audits("Image found%"), expected);
}

// An upload whose outcome cannot be learnt is not offered again for the same file.
// An upload whose outcome stays unknown keeps its form as it was; the next
// Upload looks it up and stores nothing again.
TEST_F(FollowUpTest, AnUploadOfUnknownOutcomeIsLookedUpAtTheNextUpload) {
    logIn();
    const int id = ownOnce();
    panel().Open1Click();
    status().open(QString::number(id), QStringLiteral("From"));
    auto* a = win->get<TaskAttachmentsPanel>();
    a->Button610->click();
    a->Button612->click();
    a->Edit635->setText(pdfFile(QStringLiteral("quote.pdf"), QStringLiteral("quote")));
    a->Edit765->setText(QStringLiteral("Quote"));
    win->db().settings().outcomeWaitMs = 200;
    injectCommitFault(win->db(), CommitFault::Unknown, {QStringLiteral("task_attach")});
    a->Button614->click();
    win->db().faults = nullptr;
    EXPECT_FALSE(a->Panel180->isHidden());
    EXPECT_TRUE(a->Panel180Status->text().contains(QStringLiteral("may have been saved"))) << a->Panel180Status->text().toStdString();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("The attachment \"Quote\" of task %1 may have been saved").arg(id)))
        << dialogs.errors[0].toStdString();
    // Closed and opened again, the form offers the held upload as it was.
    a->Button615->click();
    a->Button612->click();
    EXPECT_EQ(a->Edit765->text(), QStringLiteral("Quote"));
    a->Button614->click();
    EXPECT_TRUE(a->Panel180->isHidden());
    EXPECT_EQ(number(QStringLiteral("select count(*) from taskimag where taskid = ?"), {QString::number(id)}), 1);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().endsWith(QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again.")))
        << dialogs.messages.last().toStdString();
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// A stored file of a type the program does not show is offered for saving,
// written whole where the operator says; no program of the desktop runs it.
TEST_F(FollowUpTest, OlderAttachmentsOfOtherTypesAreOfferedForSaving) {
    logIn();
    const int id = ownOnce();
    for (const char* type : {".docx", ".exe"})
        db().exec(QStringLiteral("insert into taskimag (taskid, imagedesc, `user`, dateup, imagetype, imag1) values (?, 'Letter', 'Mary Jones', now(), ?, 'PK')"),
                  {QString::number(id), QLatin1String(type)});
    panel().Open1Click();
    status().open(QString::number(id), QStringLiteral("From"));
    auto* a = win->get<TaskAttachmentsPanel>();
    a->Button610->click();
    const QString target = QDir(tmp.path()).filePath(QStringLiteral("letter.docx"));
    dialogs.files.push_back(target);
    a->sg178->click(3, 1);
    EXPECT_EQ(a->taskimagStatus->text(),
              QStringLiteral("\"Letter\" is a \".docx\" file, which is not shown here: it was saved as \"%1\".").arg(QDir::toNativeSeparators(target)));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("PK"));
    a->sg178->click(3, 2);   // the dialog cancelled
    EXPECT_EQ(a->taskimagStatus->text(), QStringLiteral("\"Letter\" is a \".exe\" file, which is not shown here; it was not saved either."));
    EXPECT_EQ(QDir(tmp.path()).entryList(QStringList{QStringLiteral("*.exe")}, QDir::Files), QStringList());
}

TEST_F(FollowUpTest, TheIrListOrdersByYearThenCounterAndOpensWithTheRightView) {
    struct Ir { const char* irnr; const char* status; const char* from; };
    const Ir rows[] = {{"0012/24", "Completed", "Mary Jones"}, {"0005/25", "In Progress", "John Smith"}, {"0100/24", "Not Started", "Mary Jones"},
                       {"0003/25", "Deferred", "Mary Jones"}, {"", "In Progress", "Mary Jones"}};
    std::map<QString, int> ids;
    for (const Ir& r : rows)
        ids[QLatin1String(r.irnr)] = ownOnce({{"irnr", QLatin1String(r.irnr)}, {"taskstat", QLatin1String(r.status)}, {"taskfrom", QLatin1String(r.from)},
                                              {"taskto1", QStringLiteral("Ann Dube")}, {"taskto2", kUser}});
    ownOnce({{"description", QStringLiteral("no number")}});
    db().exec(QStringLiteral("update branch set nextir = 13"));
    logIn();
    panel().Open1Click();
    auto* ir = win->get<IrListPanel>();
    ir->Button660->click();
    EXPECT_FALSE(ir->isHidden());
    EXPECT_TRUE(panel().Panel78->isHidden());
    EXPECT_EQ(ir->Label2850->text(), QStringLiteral("Next IR Nr : 13"));
    auto listed = [ir] {
        QStringList out;
        for (int r = 1; r < ir->sg82->rowCount(); ++r) out << ir->sg82->cell(0, r);
        return out;
    };
    struct View { const char* name; QStringList shown; };
    const View views[] = {{"All", {"0005/25", "0003/25", "0100/24", "0012/24", ""}},
                          {"All tasks in progress", {"0005/25", "0003/25", "0100/24", ""}},
                          {"Last 20", {"0005/25", "0003/25", "0100/24", "0012/24", ""}},
                          {"no such view", {"0005/25", "0003/25", "0100/24", "0012/24", ""}}};
    for (const View& v : views) {
        ir->ComboBox335->setEditText(QLatin1String(v.name));
        ir->ComboBox335Change();
        EXPECT_EQ(listed(), v.shown) << v.name;
    }
    // Open tasks' descriptions in blue, completed ones as drawn.
    auto blue = [ir](int r) {
        QImage img(146, 21, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        ir->sg82DrawCell(p, img.rect(), 4, r);
        p.end();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(Qt::blue)) return true;
        return false;
    };
    EXPECT_EQ(std::vector<bool>({blue(1), blue(2), blue(3), blue(4)}), std::vector<bool>({true, true, true, false}));
    EXPECT_EQ(ir->sg82->cell(1, 1), QString::number(ids["0005/25"]));

    // The creator gets the creator's view, anyone else the assignee's; no back-link.
    struct Open { int row; bool creator; };
    for (const Open& o : {Open{1, true}, Open{2, false}}) {
        status().Label2847->setText(QStringLiteral("77"));
        ir->sg82->click(2, o.row);
        EXPECT_EQ(parts().Label1524->text(), ir->sg82->cell(1, o.row));
        EXPECT_EQ(status().creatorView, o.creator);
        EXPECT_TRUE(status().Label2847->text().isEmpty());
        EXPECT_FALSE(panel().Panel79->isHidden());
    }
    // A row whose task is gone says so.
    db().exec(QStringLiteral("delete from tasks where tranid = ?"), {ids["0100/24"]});
    ir->sg82->click(1, 3);
    EXPECT_EQ(lastOf(dialogs.errors), tasks::kTaskNotFound);
}

TEST_F(FollowUpTest, TheIrListUsesItsIndexAndShortensWithTheView) {
    for (int n = 1; n <= 25; ++n)
        ownOnce({{"irnr", QStringLiteral("%1/25").arg(n, 4, 10, QLatin1Char('0'))}});
    const db::Result plan = db().query(QStringLiteral("explain ") + tasks::irListQuery(tasks::IrView::Last20));
    EXPECT_EQ(plan.first().str(u"key"), QStringLiteral("tasks_irorder"));
    EXPECT_FALSE(plan.first().str(u"Extra").contains(QLatin1String("filesort")));
    logIn();
    panel().Open1Click();
    auto* ir = win->get<IrListPanel>();
    ir->Button660->click();
    for (const auto& [view, rows] : {std::pair{"All", 27}, std::pair{"Last 20", 22}}) {
        ir->ComboBox335->setEditText(QLatin1String(view));
        ir->ComboBox335Change();
        EXPECT_EQ(ir->sg82->rowCount(), rows) << view;
        EXPECT_TRUE(ir->sg82->cell(0, rows - 1).isEmpty());
    }
    EXPECT_EQ(ir->sg82->cell(0, 1), QStringLiteral("0025/25"));
    EXPECT_EQ(ir->sg82->cell(0, 20), QStringLiteral("0006/25"));
}

TEST_F(FollowUpTest, TheFollowUpPanelsLookWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        logIn();
        const int child = ownOnce({{"description", QStringLiteral("A follow-up with a long summary that fills its row")}});
        const int id = series(kNow, {{"recura", QStringLiteral("1")}, {"linkup1", QString::number(child)}, {"linkup6", QStringLiteral("123456")}});
        for (int n = 0; n < 30; ++n)
            db().exec(QStringLiteral("insert into taskimag (taskid, imagedesc, `user`, dateup, imagetype) values (?, ?, ?, now(), '.pdf')"),
                      {QString::number(id), QStringLiteral("Quotation number %1 from the stone supplier").arg(n), kUser});
        panel().Open1Click();
        status().open(QString::number(id), QStringLiteral("From"));
        EXPECT_FALSE(status().Button609->isHidden());
        EXPECT_WHOLE(panel().Panel79);
        auto* a = win->get<TaskAttachmentsPanel>();
        a->Button610->click();
        EXPECT_WHOLE(a);
        a->Button612->click();
        a->Panel180Status->setText(QStringLiteral("The file \"/home/someone/a rather long folder name/quotation.pdf\" is not a PDF document: You may only upload pdf documents."));
        EXPECT_WHOLE(a->Panel180);
        screenshot(&panel(), QStringLiteral("task-attachments-%1").arg(screen.width()));
        auto* ir = win->get<IrListPanel>();
        ir->Button660->click();
        ir->ComboBox335->setEditText(QStringLiteral("All"));
        ir->ComboBox335Change();
        EXPECT_WHOLE(ir);
        screenshot(&panel(), QStringLiteral("task-ir-list-%1").arg(screen.width()));
        db().exec(QStringLiteral("delete from tasks"));
        db().exec(QStringLiteral("delete from taskimag"));
        win.reset();
    }
    sysinfo::setScreenSize({});
}

}  // namespace
