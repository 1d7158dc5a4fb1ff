/*
 * Turns task rows into comma-separated report lines and runs the panel that picks whose tasks they
 * cover. The two report functions query the tasks and pass each row to taskLine, which lays out
 * the cells that match their headings. The panel's handlers keep the person, role and branch
 * choices from mixing when one is picked from its list. A run then reads the boxes, applies the
 * operator's rights, and writes one file for each of the three that still holds text.
 */
#include "tasks/TaskReports.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"

namespace tasks {

namespace {

// Holding this right narrows what the operator may do. allow::right answers with an empty text
// when the right is held, so the isEmpty() tests on it below mean "restricted to the own name".
constexpr allow::Right kOwnOnly{82, "Report own only"};

QString reportTime(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : QString(); }
// Each field goes through csvLine alone, so that taskLine can set the separators itself: some are
// a bare comma, others a comma between blanks.
QString q(const QString& field) { return files::csvLine({field}); }

// What a report line reads of the wide row, and no more.
QString reportColumns(const QString& prefix) {
    // The prefix matters in the branch report, where users and tasks are joined and both have a
    // tranid: without "t." that column would be ambiguous. The list comes to 18 named columns plus
    // 15 pairs, 48 in all, and a field that taskLine or intervalText newly reads has to be added
    // here too.
    QStringList c;
    for (const char* n : {"tranid", "taskfrom", "description", "startdate", "enddate", "recur", "recura", "recurb", "recurc", "recurd",
                          "recure", "recurf", "recurg", "recurh", "recuri", "recurday", "recdayofweek", "recurgam"})
        c << prefix + QLatin1String(n);
    for (int n = 1; n <= 15; ++n) c << prefix + QStringLiteral("taskto%1").arg(n) << prefix + QStringLiteral("recurdate%1").arg(n);
    return c.join(QStringLiteral(", "));
}

// Builds one line whose cells must stay in the order of the caller's heading: seven cells, or
// eight when withAssignee puts the first assignee after the creator.
QString taskLine(const db::Row& r, const QString& subject, bool withAssignee) {
    // Slots count from 1, so 0 means that no slot holds the subject, and the next recurrence is
    // then left empty. The loop runs to the end, so the last matching slot decides: a subject in
    // slots 1 and 4 gets recurdate4.
    int slot = 0;
    for (int n = 1; n <= 15; ++n)
        if (r.str(QStringLiteral("taskto%1").arg(n)) == subject) slot = n;
    const QString next = slot ? reportTime(r.dateTime(QStringLiteral("recurdate%1").arg(slot))) : QString();
    QString line = q(r.str(u"taskfrom")) + QLatin1Char(',');
    if (withAssignee) line += q(r.str(u"taskto1")) + QLatin1Char(',');
    return line + q(r.str(u"description")) + QLatin1Char(',') + q(reportTime(r.dateTime(u"startdate"))) + QStringLiteral(" , ") +
           q(reportTime(r.dateTime(u"enddate"))) + QStringLiteral(" , ") + q(r.str(u"recur")) + QStringLiteral(" , ") + q(next) +
           QLatin1Char(',') + q(intervalText(r));
}

}  // namespace

// The flags are tested in turn and each one set overwrites the text before it, so the order of the
// lines is a ranking. With recura and recurd both "1" and a recurday of 5, the result is "Day 5 of
// every month", not "Every Day".
QString intervalText(const db::Row& r) {
    QString out;
    auto on = [&](const char16_t* f) { return r.str(f) == QLatin1String("1"); };
    if (on(u"recura")) out = QStringLiteral("Every Day");
    if (on(u"recurb")) out = QStringLiteral("Every Weekday");
    if (on(u"recurc")) out = QStringLiteral("Every Day Except Sunday");
    if (on(u"recurd")) out = QStringLiteral("Day ") + r.str(u"recurday") + QStringLiteral(" of every month");
    if (on(u"recure")) out = QStringLiteral("Last Day of every month");
    if (on(u"recurf")) out = QStringLiteral("Every ") + r.str(u"recdayofweek");
    if (on(u"recurg")) out = QStringLiteral("Every ") + r.str(u"recurgam") + QStringLiteral(" Months");
    if (on(u"recurh")) out = QStringLiteral("Weekly");
    if (on(u"recuri")) out = QStringLiteral("Monthly");
    return out;
}

// Asks for lines without the assignee, to fit the seven headings. The tranid in the order settles
// ties, so tasks with the same start come out in the same order on each run.
QStringList subjectReport(db::Connection& c, const QString& subject) {
    QStringList out{QStringLiteral("Task From , Description, Start Date, End Date, Recur , Next Recurrence, Recur Interval")};
    for (const db::Row& r : c.query(QStringLiteral("select ") + reportColumns({}) + QStringLiteral(" from tasks where taskto1 = ? order by startdate, tranid"), {subject}))
        out << taskLine(r, subject, false);
    return out;
}

// The inner join leaves out users who have no matching task, so they get no line at all. The
// user's name travels in each row as report_subject, since taskLine needs it to find the slot
// whose recurrence it prints.
QStringList branchReport(db::Connection& c, const QString& branch, const QString& status) {
    QStringList out{QStringLiteral("Task From , Task To, Description, Start Date, End Date, Recur , Next Recurrence, recur interval")};
    QString sql = QStringLiteral("select u.name as report_subject, ") + reportColumns(QStringLiteral("t.")) +
                  QStringLiteral(" from users u join tasks t on t.taskto1 = u.name where u.lidno like '1%' and u.branch = ?");
    // Values are bound by position: the branch belongs to the first "?", and the status is added
    // only together with its own clause.
    db::Params p{branch};
    if (!status.isEmpty() && status != QLatin1String("All")) {
        sql += QStringLiteral(" and t.taskstat = ?");
        p << status;
    }
    for (const db::Row& r : c.query(sql + QStringLiteral(" order by u.name, u.tranid, t.startdate, t.tranid"), p))
        out << taskLine(r, r.str(u"report_subject"), true);
    return out;
}

// The time parts are not padded with zeros: a run at 09:05:07 ends the name in "_9_5_7".
QString reportBase(const QString& selection, const QTime& at) {
    // A name's blanks become "_", as the parts of the name are joined.
    QString name = files::safeFileName(selection);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("Task_") + name + QStringLiteral("_%1_%2_%3").arg(at.hour()).arg(at.minute()).arg(at.second());
}

}  // namespace tasks

// Binds the click of taskman.Button147, so the task manager must have made that button before this
// panel is built. ComboBox98 gets no pick handler, because a status narrows a branch's report and
// displaces no other choice.
TaskReportsPanel::TaskReportsPanel(Shell& mw, TaskManPanel& tm) : QObject(&tm), w(mw), taskman(tm) {
    setObjectName(QStringLiteral("TaskReportsPanel"));
    taskrep = ui::hiddenPanel(&taskman, "taskrep", 150, 60, 400, 260);
    ui::label(taskrep, "Label1550", QStringLiteral("Task Reports"), 10, 8);
    ComboBox77 = ui::captionLeft(taskrep, QStringLiteral("Select People"), ui::combo(taskrep, "ComboBox77", 120, 40, 200));
    ComboBox103 = ui::captionLeft(taskrep, QStringLiteral("Select Role :"), ui::combo(taskrep, "ComboBox103", 120, 70, 200));
    ComboBox97 = ui::captionLeft(taskrep, QStringLiteral("Select Branch"), ui::combo(taskrep, "ComboBox97", 120, 100, 200));
    ComboBox97->addItems({QStringLiteral("Borelo"), QStringLiteral("Finance"), QStringLiteral("Head Office"), QStringLiteral("Castry"),
                          QStringLiteral("Gorvik"), QStringLiteral("Davelo"), QStringLiteral("Fenmar"), QStringLiteral("Workshop")});
    ComboBox98 = ui::captionLeft(taskrep, QStringLiteral("Tasks for :"), ui::combo(taskrep, "ComboBox98", 120, 130, 200));
    ComboBox98->addItems({QStringLiteral("All"), QStringLiteral("In Progress"), QStringLiteral("Completed"), QStringLiteral("Not Started"),
                          QStringLiteral("Deferred"), QStringLiteral("Waiting On Someone Else")});
    Label1551 = ui::label(taskrep, "Label1551", QString(), 10, 164);
    Label1551->setWordWrap(true);
    Label1551->setFixedWidth(380);
    Button179 = ui::button(taskrep, "Button179", QStringLiteral("Run"), 120, 222);
    Button178 = ui::button(taskrep, "Button178", QStringLiteral("Close"), 205, 222);
    ui::onClick(taskman.Button147, [this] { Button147Click(); });
    ui::onClick(Button179, [this] { Button179Click(); });
    ui::onClick(Button178, [this] { Button178Click(); });
    tasks::onPick(ComboBox77, [this] { combobox77Change(); });
    tasks::onPick(ComboBox103, [this] { combobox103Change(); });
    tasks::onPick(ComboBox97, [this] { combobox97Change(); });
}

void TaskReportsPanel::Button147Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (!allow::may(QStringLiteral("write task reports"), {allow::right(w.session, tasks::kTaskReports)})) return;
        taskrep->show();
        Label1551->hide();
        taskrep->raise();
        for (QComboBox* b : {ComboBox77, ComboBox97, ComboBox98, ComboBox103}) {
            // Blocked signals keep this reset from being taken for a change made by the operator.
            const QSignalBlocker quiet(b);
            b->setCurrentIndex(-1);
            b->setEditText(QString());
        }
        // Once the list holds three names or more it is not read again, so a user added later does
        // not show up while this panel lives.
        if (ComboBox77->count() < 3) {
            const QSignalBlocker quiet(ComboBox77);
            for (const db::Row& u : w.db().query(QStringLiteral("select name from users order by name"))) ComboBox77->addItem(u.str(u"name"));
            // Qt selects the first item added to an empty combo box; this takes that selection
            // back, so that no person is chosen unasked.
            ComboBox77->setCurrentIndex(-1);
        }
        // Must come after the names are loaded, as the setCurrentIndex(-1) above would wipe the
        // name put in here. Disabling the boxes is only what the operator sees: Button179Click
        // tests the right again and ignores their text.
        if (allow::right(w.session, tasks::kOwnOnly).isEmpty()) {
            ComboBox77->setEditText(w.session.UserName);
            for (QComboBox* b : {ComboBox77, ComboBox97, ComboBox98, ComboBox103}) b->setEnabled(false);
        }
        if (ComboBox103->count() < 2) {
            const QSignalBlocker quiet(ComboBox103);
            for (const db::Row& g : w.db().query(QStringLiteral("select GenericDescriptionENG as d from generics where GenGroupID = 43 order by tranid")))
                ComboBox103->addItem(g.str(u"d"));
            ComboBox103->setCurrentIndex(-1);
        }
    });
}

namespace {
void emptyBox(QComboBox* b) {
    const QSignalBlocker quiet(b);
    b->setCurrentIndex(-1);
    b->setEditText(QString());
}
// True only while the visible text is the selected entry itself. With "Finance" selected and the
// text cut down to "Fin", it is false, so half-typed text does not empty the other boxes.
bool picked(const QComboBox* b) { return b->currentIndex() >= 0 && b->itemText(b->currentIndex()) == b->currentText(); }
}  // namespace

// Picking a person empties the other three boxes, the status included, since it has no bearing on
// a person's report. emptyBox blocks signals, so the handlers do not set each other off.
void TaskReportsPanel::combobox77Change() {
    w.session.touch();
    if (!picked(ComboBox77)) return;
    for (QComboBox* b : {ComboBox103, ComboBox97, ComboBox98}) emptyBox(b);
}

void TaskReportsPanel::combobox103Change() {
    w.session.touch();
    if (!picked(ComboBox103)) return;
    for (QComboBox* b : {ComboBox77, ComboBox97, ComboBox98}) emptyBox(b);
}

// Leaves ComboBox98 as it is: the status filters the branch report and may be chosen before or
// after the branch.
void TaskReportsPanel::combobox97Change() {
    w.session.touch();
    if (!picked(ComboBox97)) return;
    for (QComboBox* b : {ComboBox103, ComboBox77}) emptyBox(b);
}

// Works from the text of the boxes, not from their selection, so a typed name that is in no list
// is reported on as well, and several filled boxes give several files.
void TaskReportsPanel::Button179Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        written.clear();
        QString person = ComboBox77->currentText().trimmed(), role = ComboBox103->currentText().trimmed(),
                branch = ComboBox97->currentText().trimmed();
        // "Report own only": the person report on the operator's own name, whatever the lists show.
        if (allow::right(w.session, tasks::kOwnOnly).isEmpty()) {
            person = w.session.UserName;
            role.clear();
            branch.clear();
        }
        // A branch's report is for an operator held to no branch, or to that one.
        if (!allow::may(QStringLiteral("write task reports"),
                        {allow::right(w.session, tasks::kTaskReports), branch.isEmpty() ? QString() : allow::branch(w.session, branch)}, Label1551))
            return;
        ui::tell(Label1551, QStringLiteral("Please Wait !"), false);
        Label1551->show();
        ui::pump();
        // Taken once, so that the files of one run carry the same time in their names.
        const QTime at = sysinfo::now().time();
        try {
            if (!role.isEmpty()) written << files::writeReport(tasks::reportBase(role, at), QStringLiteral(".csv"), tasks::subjectReport(w.db(), role));
            if (!person.isEmpty())
                written << files::writeReport(tasks::reportBase(person, at), QStringLiteral(".csv"), tasks::subjectReport(w.db(), person));
            // The one report that heeds the status box; the role and person reports above cover
            // tasks of every status.
            if (!branch.isEmpty())
                written << files::writeReport(tasks::reportBase(branch, at), QStringLiteral(".csv"),
                                              tasks::branchReport(w.db(), branch, ComboBox98->currentText()));
        } catch (const files::FileError& e) {
            // A failed write ends the run at that point. Files finished before it stay on disk and
            // in `written`; other kinds of exception pass on to the guard.
            ui::tell(Label1551, e.message, false);
            return;
        }
        ui::tell(Label1551, QStringLiteral("Done ! New Report ?"), true);
        Label1551->setToolTip(written.join(QLatin1Char('\n')));
        ui::pump();
    });
}

void TaskReportsPanel::Button178Click() {
    w.session.touch();
    taskrep->hide();
    ui::pump();
}
