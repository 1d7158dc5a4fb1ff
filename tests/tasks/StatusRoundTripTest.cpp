// What a status Save costs and leaves on every path: at most three round
// trips with its COMMIT (two inside an enclosing save, whose COMMIT is the
// caller's), the writes of each path, and the IR number taken as the save
// ends: once after a lost answer, refused with nothing written when no
// branch row holds it.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <functional>
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"
#include "tasks/WriteBatch.h"

using namespace testing_hvx;

namespace {

class StatusSavePathTest : public TaskTest {
protected:
    TaskStatusPanel& status() { return *win->get<TaskStatusPanel>(); }
    db::Row taskRow(int id) { return db().query(QStringLiteral("select * from tasks where tranid = ?"), {id}).first(); }
    int taskCount() { return int(db().query(QStringLiteral("select count(*) as n from tasks")).first().toInt(u"n")); }
    QStringList nextIrs() {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select nextir from branch order by tranid"))) out << r.str(u"nextir");
        return out;
    }
    QString irnr(qlonglong n) {
        return QStringLiteral("%1/%2").arg(n, 4, 10, QLatin1Char('0')).arg(sysinfo::now().date().year() - 2000, 2, 10, QLatin1Char('0'));
    }
    // Opens the task as the operator, lets `change` set the panel, and
    // returns the round trips of the Save alone (the list refill left out).
    quint64 saveOnPanel(int id, const char* heading, const std::function<void(TaskStatusPanel&)>& change) {
        TaskStatusPanel& p = status();
        p.open(QString::number(id), QLatin1String(heading));
        change(p);
        panel().currentList = TaskManPanel::List::None;
        const quint64 before = win->db().stats().roundTrips;
        p.Button167Click();
        EXPECT_TRUE(panel().Panel79->isHidden()) << p.Label2999->text().toStdString();
        return win->db().stats().roundTrips - before;
    }
};

TEST_F(StatusSavePathTest, EverySaveTakesAtMostThreeRoundTrips) {
    logIn(QStringLiteral("HOD"));
    panel().Open1Click();
    // The first save of a connection sweeps old keys apart from any save.
    saveOnPanel(ownOnce(), "From", [](TaskStatusPanel& p) { p.ComboBox69->setCurrentText(QStringLiteral("Deferred")); });

    struct Case {
        const char* name;
        const char* heading;
        Cols cols;
        std::function<void(TaskStatusPanel&)> change;
        std::function<void(int id, const db::Row& r)> check;
        int rowsAdded = 0;
        QString user = {};   // the operator, when not the usual one
    };
    const auto setStatus = [](const char* s) { return [s](TaskStatusPanel& p) { p.ComboBox69->setCurrentText(QLatin1String(s)); }; };
    const QString ir = irnr(db().query(QStringLiteral("select nextir from branch order by tranid limit 1")).first().toInt(u"nextir"));
    const Case cases[] = {
        {"one assignee", "From", {}, setStatus("Deferred"),
         [](int, const db::Row& r) { EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Deferred")); }},
        {"the last of several assignees", "From",
         {{"taskto1", QStringLiteral("Anna Brown")}, {"taskstat1", QStringLiteral("Completed")}, {"taskto2", kUser}},
         setStatus("Completed"),
         [](int, const db::Row& r) {
             EXPECT_EQ(r.str(u"taskstat2"), QStringLiteral("Completed"));
             EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
         }},
        {"a role task at a branch", "From", {{"taskto1", QStringLiteral("HOD")}}, setStatus("Completed"),
         [](int, const db::Row& r) { EXPECT_EQ(r.str(u"borelostat"), QStringLiteral("Completed")); }},
        {"a recurring completion", "From",
         {{"recur", QStringLiteral("1")}, {"recura", QStringLiteral("1")}, {"taskto1", QStringLiteral("Anna Brown")}, {"taskto12", kUser},
          {"recurdate12", kNow}},
         setStatus("Completed"),
         [](int, const db::Row& r) { EXPECT_EQ(r.dateTime(u"recurdate12"), kNow.addDays(1)); }, 1},
        {"a recurring completion ending the series", "From",
         {{"recur", QStringLiteral("1")}, {"recura", QStringLiteral("1")}, {"recurdate1", kNow}, {"enddate", kNow.addSecs(60)}},
         setStatus("Completed"),
         [](int, const db::Row& r) {
             EXPECT_EQ(r.str(u"taskstat1"), QStringLiteral("Completed"));
             EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Completed"));
         },
         1},
        {"the creator's change", "To", {{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}},
         [](TaskStatusPanel& p) {
             p.Edit340->setText(QStringLiteral("Order flowers"));
             p.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
         },
         [](int, const db::Row& r) {
             EXPECT_EQ(r.str(u"description"), QStringLiteral("Order flowers"));
             EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Deferred"));
             EXPECT_EQ(r.str(u"irnr"), QString());
         }},
        {"the creator's change with an IR number", "To", {{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}},
         [](TaskStatusPanel& p) {
             p.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
             p.CheckBox585->setChecked(true);
         },
         [&](int, const db::Row& r) {
             EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Deferred"));
             EXPECT_EQ(r.str(u"irnr"), ir);
         }},
        {"the creator's recurring completion", "To",
         {{"taskfrom", kUser}, {"recur", QStringLiteral("1")}, {"recura", QStringLiteral("1")}, {"recurdate1", kNow}},
         setStatus("Completed"),
         [](int, const db::Row& r) { EXPECT_EQ(r.dateTime(u"recurdate1"), kNow.addDays(1)); }, 1},
        // A supervisor in the assignee's view writes the dates and the status.
        {"a supervisor's dates and status", "From", {{"taskto1", QStringLiteral("Orin Halvest")}},
         [](TaskStatusPanel& p) {
             p.dt103->setDate(kNow.date().addDays(40));
             p.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
         },
         [](int, const db::Row& r) {
             EXPECT_EQ(r.date(u"enddate"), kNow.date().addDays(40));
             EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("Deferred"));
         },
         0, QStringLiteral("Orin Halvest")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win->session.UserName = c.user.isEmpty() ? kUser : c.user;
        const int id = ownOnce(c.cols);
        const int before = taskCount();
        EXPECT_LE(saveOnPanel(id, c.heading, c.change), 3u);
        EXPECT_EQ(taskCount(), before + c.rowsAdded);
        c.check(id, taskRow(id));
    }
}

// Inside an enclosing save the status save joins it: the locked read and the
// writes, the IR number with them, nothing committed until the caller does.
TEST_F(StatusSavePathTest, InsideAnEnclosingSaveItTakesTwoRoundTrips) {
    logIn();
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}});
    const QStringList nextBefore = nextIrs();
    const qlonglong first = nextBefore.first().toLongLong();
    tasks::StatusSave in;
    in.tranid = QString::number(id);
    in.creatorView = true;
    in.loaded.status = QStringLiteral("In Progress");
    in.now.status = QStringLiteral("Deferred");
    in.now.description = QStringLiteral("Inside");
    in.now.to[0] = QStringLiteral("Mary Jones");
    in.requestIr = true;
    in.now.start = kNow;
    in.now.end = kNow.addDays(3);
    db::Connection& c = win->db();
    const QStringList columns = db::columnNames(c, QStringLiteral("tasks"));
    {
        db::Transaction tx(c);
        const quint64 before = c.stats().roundTrips;
        const tasks::StatusSaved saved = tasks::saveStatus(c, win->session, in, columns);
        EXPECT_EQ(c.stats().roundTrips - before, 2u);
        EXPECT_EQ(saved.irnr, irnr(first));
        auto other = newConnection();
        EXPECT_EQ(other->query(QStringLiteral("select description from tasks where tranid = ?"), {id}).first().str(u"description"),
                  QStringLiteral("Call the family"));
        tx.commit();
    }
    const db::Row r = taskRow(id);
    EXPECT_EQ(r.str(u"description"), QStringLiteral("Inside"));
    EXPECT_EQ(r.str(u"irnr"), irnr(first));
    for (const QString& n : nextIrs()) EXPECT_EQ(n.toLongLong(), first + 1);
}

// The IR number's save: its answer lost, the number stands once and is
// told; no branch row holding the counter, the save is refused before
// anything stands.
TEST_F(StatusSavePathTest, TheIrNumberIsTakenOnceOrNotAtAll) {
    logIn();
    panel().Open1Click();
    TaskStatusPanel& p = status();
    const qlonglong first = nextIrs().first().toLongLong();
    const int id = ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}});
    p.open(QString::number(id), QStringLiteral("To"));
    p.Edit340->setText(QStringLiteral("Report the incident"));
    p.CheckBox585->setChecked(true);
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("task_status_ir_commit")});
    p.Button167Click();
    win->db().faults = nullptr;
    EXPECT_TRUE(panel().Panel79->isHidden()) << p.Label2999->text().toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(taskRow(id).str(u"irnr"), irnr(first));
    EXPECT_EQ(taskRow(id).str(u"description"), QStringLiteral("Report the incident"));
    for (const QString& n : nextIrs()) EXPECT_EQ(n.toLongLong(), first + 1);

    // Opened again the number is shown and not asked for twice.
    p.open(QString::number(id), QStringLiteral("To"));
    EXPECT_EQ(p.Edit809->text(), irnr(first));
    EXPECT_FALSE(p.CheckBox585->isEnabled());

    const int other = ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}});
    db().exec(QStringLiteral("delete from branch"));
    p.open(QString::number(other), QStringLiteral("To"));
    p.Edit340->setText(QStringLiteral("Never saved"));
    p.ComboBox69->setCurrentText(QStringLiteral("Deferred"));
    p.CheckBox585->setChecked(true);
    p.Button167Click();
    EXPECT_FALSE(panel().Panel79->isHidden());
    EXPECT_EQ(p.Label2999->text(), QStringLiteral("No branch row holds the next IR number; nothing was saved."));
    const db::Row r = taskRow(other);
    EXPECT_EQ(r.str(u"description"), QStringLiteral("Call the family"));
    EXPECT_EQ(r.str(u"taskstat"), QStringLiteral("In Progress"));
    EXPECT_EQ(r.str(u"irnr"), QString());
}

// The writes sent together keep every value as it was bound: quotes, marks,
// backslashes, JSON's own characters, other scripts, long text and NULL.
TEST_F(StatusSavePathTest, WritesSentTogetherKeepEveryValue) {
    logIn();
    const QString texts[] = {QStringLiteral("O'Brien \"Mac\" ?"), QStringLiteral("C:\\share\\n; drop"), QStringLiteral("[\"a\", {\"b\": 1}]"),
                             QStringLiteral("Ngiyabonga éè 中文 😀"), QString(5000, QLatin1Char('x')) + QStringLiteral("~end")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const int id = ownOnce();
        tasks::WriteBatch w;
        w.add(QStringLiteral("update tasks set description = ?, taskfull = ? where tranid = ?"), {text, text + QStringLiteral("?"), id});
        w.add(QStringLiteral("update tasks set irnr = ?, taskprior = 'It''s ?' where tranid = ?"), {QVariant(), id});
        const quint64 before = win->db().stats().roundTrips;
        const db::Result r = w.send(win->db(), QStringLiteral("select 'done' as answer"));
        EXPECT_EQ(win->db().stats().roundTrips - before, 1u);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.first().str(u"answer"), QStringLiteral("done"));
        const db::Row row = taskRow(id);
        EXPECT_EQ(row.str(u"description"), text);
        EXPECT_EQ(row.str(u"taskfull"), text + QStringLiteral("?"));
        EXPECT_TRUE(row.isNull(u"irnr"));
        EXPECT_EQ(row.str(u"taskprior"), QStringLiteral("It's ?"));
    }
    // Typed values read back as the server stores them: truth as 1, times to the second.
    const int id = ownOnce();
    const QDateTime at(QDate(2024, 6, 12), QTime(9, 30, 15));
    tasks::WriteBatch w;
    w.add(QStringLiteral("update tasks set enddate = ?, recura = ? where tranid = ?"), {at, true, id});
    w.add(QStringLiteral("update tasks set startdate = ? where tranid = ?"), {at.date(), id});
    w.send(win->db(), {});
    const db::Row row = taskRow(id);
    EXPECT_EQ(row.dateTime(u"enddate"), at);
    EXPECT_EQ(row.str(u"recura"), QStringLiteral("1"));
    EXPECT_EQ(row.dateTime(u"startdate"), QDateTime(at.date(), QTime(0, 0)));
}

}  // namespace
