#include "tasks/Demo.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QVariant>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "tasks/MyIdeas.h"
#include "tasks/NewTask.h"
#include "tasks/TaskNotes.h"
#include "tasks/TaskSchema.h"
#include "platform/pdf/Pdf.h"
#include "shared/Files.h"
#include "tasks/TaskAttachments.h"
#include <QtCore/QTemporaryDir>
#include <QtCore/QFile>

namespace tasks {

namespace {
using Cols = std::vector<std::pair<const char*, QVariant>>;

void add(db::Connection& c, const Cols& cols) {
    QStringList names, marks;
    db::Params values;
    for (const auto& [n, v] : cols) {
        names << QString::fromLatin1(n);
        marks << QStringLiteral("?");
        values << v;
    }
    c.exec(QStringLiteral("insert into tasks (%1) values (%2)").arg(names.join(u','), marks.join(u',')), values);
}
}  // namespace

void seedDemoTasks(db::Connection& c) {
    // The branches were made after the schema was applied: their role-task columns.
    ensureBranchColumns(c);
    if (!c.query(QStringLiteral("select 1 from tasks limit 1")).empty()) return;
    // ADMIN is head of department at head office, BORELO Borelo's cashier.
    c.exec(QStringLiteral("update users set role1 = 'HOD' where Code = 'ADMIN'"));
    c.exec(QStringLiteral("update users set role1 = 'Cashier' where Code = 'BORELO'"));
    const QDateTime now = sysinfo::now();
    const QDateTime today(now.date(), QTime(8, 0));
    const QString admin = QStringLiteral("Administrator"), clerk = QStringLiteral("Head Office Clerk"),
                  borelo = QStringLiteral("Borelo Cashier");
    const QString busy = QStringLiteral("In Progress"), done = QStringLiteral("Completed");
    auto once = [&](const QString& from, const QString& to, const char* what, const QDateTime& start, const QDateTime& end, Cols more = {}) {
        Cols cols{{"taskfrom", from}, {"taskto1", to},   {"description", QString::fromLatin1(what)}, {"startdate", start},
                  {"enddate", end},   {"taskdate", start}, {"taskprior", QStringLiteral("Normal")}, {"taskstat", busy},
                  {"recur", QStringLiteral("0")}, {"taskorder", QStringLiteral("1")}, {"newtf", QStringLiteral("Y")}};
        for (auto& m : more) {
            auto it = std::find_if(cols.begin(), cols.end(), [&](const auto& c) { return qstrcmp(c.first, m.first) == 0; });
            if (it != cols.end()) it->second = m.second;
            else cols.push_back(std::move(m));
        }
        add(c, cols);
    };
    // ADMIN's own: overdue, due within three days with an unseen note, due later, and one that starts this evening.
    once(clerk, admin, "Sign Borelo's monthly cash report", today.addDays(-3), today.addDays(-1));
    once(admin, borelo, "Count the coffins at Borelo", today.addDays(-1), today.addDays(2),
         {{"taskto2", admin}, {"comadddate1", now.addSecs(-3600)}, {"newt1", QStringLiteral("Y")}});
    once(clerk, admin, "Renew the hearse licences", today.addDays(-2), today.addDays(20), {{"newt1", QStringLiteral("Y")}});
    once(borelo, admin, "Call the Mokoena family back", QDateTime(now.date(), QTime(23, 0)), today.addDays(1));
    once(clerk, admin, "File the June bordereaux", today.addDays(-20), today.addDays(-10), {{"taskstat1", done}, {"taskstat", done}});
    // A recurring task with today's occurrence due.
    once(clerk, admin, "Check the generator log", today.addDays(-30), today.addDays(60),
         {{"recur", QStringLiteral("1")}, {"recurdate1", now.addSecs(-3600)}, {"recura", QStringLiteral("1")}});
    // Role tasks: head office's heads of department, Borelo's cashiers.
    once(clerk, QStringLiteral("HOD"), "Approve the training schedule", today.addDays(-2), today.addDays(5),
         {{"taskorder", QStringLiteral("5")}, {"HeadOfficestat", QStringLiteral("Open")}, {"borelostat", QStringLiteral("Open")}});
    once(clerk, QStringLiteral("Cashier"), "Bank the takings", today.addDays(-30), today.addDays(300),
         {{"recur", QStringLiteral("1")}, {"borelorecur", now.addSecs(-1800)}, {"HeadOfficerecur", today.addDays(1)}});
    // BORELO's own, from ADMIN.
    once(admin, borelo, "Send the tombstone photographs", today.addDays(-1), today.addDays(4));
    // For the other list boxes: a task ADMIN gave and saw completed; ADMIN's
    // tasks still to come (one-off in ten days, a recurring one whose next
    // occurrence is in 45 days); head office's HOD tasks ahead.
    once(admin, clerk, "Order the new price lists", today.addDays(-15), today.addDays(-5),
         {{"taskstat1", done}, {"taskstat", done}});
    once(clerk, admin, "Prepare the year-end stock count", today.addDays(10), today.addDays(12));
    once(clerk, admin, "Service the hearses", today.addDays(-60), today.addDays(200),
         {{"recur", QStringLiteral("1")}, {"recurdate1", today.addDays(45)}, {"recura", QStringLiteral("1")}});
    once(clerk, QStringLiteral("HOD"), "Interview the new drivers", today.addDays(5), today.addDays(6),
         {{"HeadOfficestat", QStringLiteral("Open")}});
    once(clerk, QStringLiteral("HOD"), "Inspect the branch vehicles", today.addDays(-30), today.addDays(300),
         {{"recur", QStringLiteral("1")}, {"recurdate1", today.addDays(7)}, {"HeadOfficerecur", today.addDays(7)}});

    // The task's detail: a note from Borelo's cashier on the coffin count,
    // ADMIN's notepad, and ADMIN free of "Report own only" so that every
    // task report runs (the other operators keep it).
    if (const db::Result coffins = c.query(QStringLiteral("select tranid from tasks where description = 'Count the coffins at Borelo'"));
        !coffins.empty())
        appendNote(c, coffins.first().str(u"tranid"), borelo,
                   noteText({QStringLiteral("Twelve in the store room, two on order.")}, borelo, now.addSecs(-3600)));
    c.exec(QStringLiteral("update users set LidNo = concat(left(LidNo, 82), '0', substring(LidNo, 84)) where Code = 'ADMIN'"));
    if (const db::Result me = c.query(QStringLiteral("select tranid from users where Code = 'ADMIN'")); !me.empty()) {
        const int id = int(me.first().toInt(u"tranid"));
        edits::Memory m;
        const QString was = readIdeas(c, id);
        m.fill(ideasValues(was), ideasValues(was));
        saveIdeas(c, id, ideasToStore(QStringLiteral("Ask the florists for a yearly price.\nMove the cash-up to 16:00.")), m);
    }

    // New tasks as the New Task panel saves them: a weekly one with an IR
    // number, and a follow-up of the hearse licences in its first link slot.
    Session s;
    s.UserName = admin;
    s.UserBranch = QStringLiteral("Head Office");
    s.storedRights = [] { return QString(145, QLatin1Char('1')); };
    NewTask weekly;
    weekly.from = admin;
    weekly.to[0] = clerk;
    weekly.to[1] = borelo;
    weekly.description = QStringLiteral("Report the week's incidents");
    weekly.details = QStringLiteral("List every incident with its IR number~");
    weekly.recur = true;
    weekly.option = Option::Weekly;
    weekly.day = QString::number(now.date().day());
    weekly.start = today;
    weekly.end = today.addDays(90);
    weekly.requestIr = true;
    saveNewTask(c, s, weekly);
    const db::Result licences = c.query(QStringLiteral("select tranid from tasks where description = 'Renew the hearse licences'"));
    if (licences.empty()) return;
    NewTask followUp;
    followUp.from = admin;
    followUp.to[0] = clerk;
    followUp.description = QStringLiteral("Book the hearses for their roadworthy tests");
    followUp.start = today.addDays(1);
    followUp.end = today.addDays(8);
    followUp.day = weekly.day;
    followUp.parent = licences.first().toInt(u"tranid");
    saveNewTask(c, s, followUp);

    // The IR list across two years' turns: counter 12 of two years ago lists
    // below counter 5 of last year; open tasks' descriptions show in blue.
    // The clerk's own, so ADMIN opens them in the assignee's view.
    const int yy = now.date().year() - 2000;
    once(clerk, clerk, "Report the broken hearse window", today.addDays(-400), today.addDays(-390),
         {{"irnr", QStringLiteral("0012/%1").arg(yy - 2, 2, 10, QLatin1Char('0'))}, {"taskstat1", done}, {"taskstat", done}});
    once(clerk, clerk, "Report the chapel flood", today.addDays(-200), today.addDays(30),
         {{"irnr", QStringLiteral("0005/%1").arg(yy - 1, 2, 10, QLatin1Char('0'))}});
    // A quote attached to the hearse licences as the upload stores it.
    pdf::Document quote(QStringLiteral("Roadworthy quote"));
    quote.text(100, 100, QStringLiteral("Roadworthy tests for three hearses: R 2 400"));
    quote.finish();
    // A folder of this set-up's own: two demos set up at once never share the file.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("hvx-demo-XXXXXX")));
    if (!folder.isValid()) return;   // the demo goes without the quote
    const QString file = folder.filePath(QStringLiteral("roadworthy-quote.pdf"));
    try {
        files::saveWhole(file, quote.bytes());
        attachFile(c, s, licences.first().str(u"tranid"), QStringLiteral("Roadworthy quote"), file, false);
    } catch (const files::FileError&) {
        // The demo goes without the quote.
    }
}

}  // namespace tasks
