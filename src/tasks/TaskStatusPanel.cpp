/*
 * Shows one row of the tasks table as an editable form and writes the operator's changes back
 * without silently overwriting somebody else's. open() reads the row and hands it to fill(), which
 * sets the controls, decides which of them the operator may use and ends by taking two snapshots:
 * loaded, the form's own values, and stored, the row's values. Save reads the form again through
 * fields() and passes it with both snapshots to saveStatus. TaskStatusParts shares those snapshots
 * and moves them on when its own Close writes assignees. A save with an unknown outcome is held
 * per task id and settled at the next press.
 */
#include "tasks/TaskStatusPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/HeldSave.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "tasks/Assignees.h"
#include "tasks/TaskHooks.h"
#include "tasks/NewTask.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskSchema.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusParts.h"

namespace {
// These texts are the stored values as well as the entries of ComboBox69. fill() selects by
// position in this list, so a status spelled differently gives -1 and leaves the box empty.
const QStringList kStatuses = {QStringLiteral("Not Started"), QStringLiteral("In Progress"), QStringLiteral("Completed"),
                               QStringLiteral("Waiting On Someone Else"), QStringLiteral("Deferred")};
// An invalid time gives an empty string, so a label is cleared when the row has no date for it.
QString dateText(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : QString(); }
// The inverse of the loop in fields(), which ends every line with "~": "a~b~" splits into "a", "b"
// and "", and the dropped last piece leaves "a" and "b" on two lines. split() returns at least one
// piece even for empty text, so removeLast() has something to remove.
QString tildeLines(const QString& text) {
    QStringList out = text.split(QLatin1Char('~'));
    out.removeLast();   // what follows the last "~" is not a line
    return out.join(QLatin1Char('\n'));
}
}  // namespace

// The panel is a child of the TaskManPanel and is destroyed with it. The parts object must exist
// already, since it is taken by reference and its controls are used from fill() on.
TaskStatusPanel::TaskStatusPanel(Shell& mw, TaskManPanel& tm, TaskStatusParts& ps) : QObject(&tm), w(mw), taskman(tm), parts(ps) {
    setObjectName(QStringLiteral("TaskStatusPanel"));
    // TaskStatusParts is built without knowing this panel. Its Close and slotWritten() go through
    // this pointer, so it has to be set before either can run.
    parts.status = this;
    QFrame* p = taskman.Panel79;
    if (auto* old = p->findChild<QLabel*>(QStringLiteral("Label1510"))) old->hide();
    Label1514 = ui::label(p, "Label1514", QStringLiteral("Task Status"), 8, 10);
    Edit340 = ui::captionLeft(p, QStringLiteral("Task Summary :"), ui::edit(p, "Edit340", 110, 64, 400));
    Edit809 = ui::captionLeft(p, QStringLiteral("IR Nr"), ui::edit(p, "Edit809", 110, 90, 80));
    Edit809->setReadOnly(true);
    CheckBox585 = ui::check(p, "CheckBox585", QStringLiteral("Request IR Nr"), 200, 92, 110);
    ui::label(p, "Label1521", QStringLiteral("Task Created :"), 320, 93);
    Label1522 = ui::label(p, "Label1522", QString(), 410, 93);
    RichEdit18 = ui::make<QPlainTextEdit>(p, "RichEdit18");
    RichEdit18->setGeometry(8, 116, 584, 76);
    CheckBox322 = ui::check(p, "CheckBox322", QStringLiteral("Recurrence"), 8, 196, 120);
    dt101 = ui::captionLeft(p, QStringLiteral("Start Date"), ui::dateEdit(p, "dt101", 80, 320));
    dt102 = ui::make<QTimeEdit>(p, "dt102");
    dt102->setGeometry(184, 320, 80, 21);
    dt103 = ui::captionLeft(p, QStringLiteral("End Date"), ui::dateEdit(p, "dt103", 80, 346));
    dt104 = ui::make<QTimeEdit>(p, "dt104");
    dt104->setGeometry(184, 346, 80, 21);
    ComboBox70 = ui::captionLeft(p, QStringLiteral("Priority"), ui::combo(p, "ComboBox70", 80, 372, 100, 21, false));
    // The blank at the end of the first entry belongs to the value: fill() looks a stored priority
    // up by its exact text, and fields() returns the text as it stands here.
    ComboBox70->addItems({QStringLiteral("Low "), QStringLiteral("Normal"), QStringLiteral("High")});
    ComboBox69 = ui::captionLeft(p, QStringLiteral("Status"), ui::combo(p, "ComboBox69", 80, 398, 180, 21, false));
    ComboBox69->addItems(kStatuses);
    Label1528 = ui::label(p, "Label1528", QString(), 266, 401);
    Label1527 = ui::label(p, "Label1527", QString(), 0, 0);
    Label1527->hide();
    Label1572 = ui::label(p, "Label1572", QStringLiteral("Taskto"), 0, 0);
    Label1572->hide();
    // These hidden editors are storage, not display: fill() puts the occurrence being worked on
    // into them, Save reads it back, and a conflict may replace it in between.
    dt106 = ui::dateEdit(p, "dt106", 0, 0);
    dt106->hide();
    dt107 = ui::make<QTimeEdit>(p, "dt107");
    dt107->hide();
    Label2847 = ui::label(p, "Label2847", QString(), 0, 0);
    Label2847->hide();
    ui::label(p, "Label2852x", QStringLiteral("Linked to"), 300, 320);
    // Two columns of five. For i = 7 the name is Label2860, in the second column (x = 480) and the
    // third row (y = 350).
    for (int i = 0; i < 10; ++i) {
        const QByteArray n = "Label" + QByteArray::number(2853 + i);
        links[i] = ui::label(p, n.constData(), QString(), 370 + (i / 5) * 110, 320 + (i % 5) * 15);
        links[i]->setCursor(Qt::PointingHandCursor);
    }
    Button167 = ui::button(p, "Button167", QStringLiteral("Save"), 8, 440, 60);
    Button168 = ui::button(p, "Button168", QStringLiteral("Cancel"), 72, 440, 60);
    Button609 = ui::button(p, "Button609", QStringLiteral("Start Next Recurrence"), 136, 440, 140);
    Button609->hide();
    Label2999 = ui::label(p, "Label2999", QString(), 8, 422);

    // The People panel's slot boxes, status and date labels, by generated names.
    Panel173 = ui::hiddenPanel(p, "Panel173", 150, 5, 440, 420);
    // Each array holds the first number of three runs of five names. For n = 7 the group is 1 and
    // the offset 2, which gives ComboBox287, Label2660 and Label2832. Slot n + 1 of the task is
    // shown at index n.
    const int boxes[3] = {264, 285, 293}, stats[3] = {2641, 2658, 2680}, dates[3] = {2825, 2830, 2835};
    for (int n = 0; n < 15; ++n) {
        const int g = n / 5, k = n % 5, y = 10 + n * 26;
        const QByteArray b = "ComboBox" + QByteArray::number(boxes[g] + k), dt = "Label" + QByteArray::number(dates[g] + k);
        QByteArray st = "Label" + QByteArray::number(stats[g] + k);
        if (st == "Label2661") st += "Slot";   // the post panel of the member screen holds that name
        people[n] = ui::combo(Panel173, b.constData(), 10, y, 170);
        slotStatus[n] = ui::label(Panel173, st.constData(), QString(), 190, y + 3);
        slotDate[n] = ui::label(Panel173, dt.constData(), QString(), 320, y + 3);
    }

    ui::onClick(Button167, [this] { Button167Click(); });
    ui::onClick(Button168, [this] { Button168Click(); });
    // The text in the list's heading row goes along because creatorView() uses it in choosing the
    // view. No back link is passed, so an opening from here empties Label2847.
    taskman.openTask = [this](const QString& id) { open(id, taskman.sg55->cell(1, 0)); };
}

void TaskStatusPanel::sg55SelectCell(int col, int row) { taskman.sg55SelectCell(col, row); }

// The list is hidden before the row is read, so both failure paths have to show it again or the
// operator would be left with neither panel. The form is raised only after fill() has finished,
// and it then covers whatever was shown before.
void TaskStatusPanel::open(const QString& tranid, const QString& heading, const QString* backLink) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Label2847->setText(backLink ? *backLink : QString());
        taskman.Panel78->hide();
        // The assignee names are loaded when the box holds fewer than two entries. Later openings
        // reuse them.
        if (parts.ComboBox68->count() < 2) tasks::loadAssignees(w, taskman);
        std::optional<db::Row> r;
        try {
            // The error is caught here, inside the guard, because the list must come back before
            // the message is shown.
            r = tasks::openTaskRow(w.db(), w.session, tranid);
        } catch (const db::Error& e) {
            taskman.Panel78->show();
            dialogs::error(QStringLiteral("The task could not be opened: ") + e.message());
            return;
        }
        if (!r) {
            taskman.Panel78->show();
            dialogs::error(tasks::kTaskNotFound);
            return;
        }
        fill(*r, tasks::creatorView(heading, r->str(u"taskfrom"), w.session.UserName));
        // The neighbouring panels are put away only once the row is in the form. A failed opening
        // leaves them as they were.
        if (auto* np = taskman.findChild<QWidget*>(QStringLiteral("Panel77"))) np->hide();
        if (auto* im = taskman.findChild<QWidget*>(QStringLiteral("taskimag"))) im->hide();
        parts.Panel126->hide();
        Panel173->hide();
        taskman.Panel79->show();
        taskman.Panel79->raise();
    });
}

// The order matters: the option boxes are set before the fields that depend on them, the rights
// come after the values, and the snapshots come last. creatorView is set early because fields()
// consults it when the first snapshot is taken.
void TaskStatusPanel::fill(const db::Row& r, bool creator) {
    const QString user = w.session.UserName;
    openId = r.str(u"tranid");
    creatorView = creator;
    Label2999->clear();
    Label1514->setText(QStringLiteral("Task Status ") + openId);
    parts.Label1524->setText(openId);
    Edit340->setText(r.str(u"description"));

    // The flag columns are in the same order as options(), so one index serves both: "recurd" is
    // index 3 and ticks CheckBox326, the "Day" box. A change to either order must be made in both,
    // and in tasks::Option, to which fields() casts the index.
    const auto opts = parts.options();
    const char* flags[] = {"recura", "recurb", "recurc", "recurd", "recure", "recurf", "recurg", "recurh", "recuri"};
    for (QCheckBox* b : opts) b->setChecked(false);
    // Several flags on one row: the last stays ticked, as the boxes exclude each other.
    for (int i = tasks::kOptions - 1; i >= 0; --i)
        if (r.str(QString::fromLatin1(flags[i])) == QLatin1String("1")) {
            opts[i]->setChecked(true);
            break;
        }
    const bool recur = r.str(u"recur") == QLatin1String("1");
    CheckBox322->setChecked(recur);

    for (int n = 1; n <= 15; ++n) {
        // Columns count from 1 and the arrays from 0: taskto1 goes to index 0 of both the extra
        // assignees and the People panel.
        const QString who = r.str(QStringLiteral("taskto%1").arg(n));
        parts.Panel126->slot[n - 1]->setCurrentText(who);
        people[n - 1]->setCurrentText(who);
        // A slot holding any name or role is taken: it shows its date and status.
        const bool taken = tasks::occupied(who);
        const QDateTime at = r.dateTime(QStringLiteral("task%1date").arg(n));
        // A date is shown for a taken slot and from the year 2008 on. Otherwise the label is
        // emptied, so nothing remains of the previous task.
        slotDate[n - 1]->setText(taken && at.isValid() && at.date().year() > 2007 ? dateText(at) : QString());
        QString st = r.str(QStringLiteral("taskstat%1").arg(n));
        if (st.isEmpty() && taken) st = QStringLiteral("Not Started");
        slotStatus[n - 1]->setText(st);
    }
    // The months, and further down the weekday and the day of the month, are shown only while
    // their option is ticked. This reads the boxes set above, so it cannot move ahead of them.
    parts.Edit418->setText(parts.CheckBox375->isChecked() ? r.str(u"recurgam") : QString());
    const int slot = tasks::userSlot(r, user);
    // The operator's slot in this task, none when they hold none.
    Label1572->setText(slot ? user : QString());
    // A weekday only with its option; otherwise the box stands empty.
    parts.ComboBox72->setCurrentIndex(parts.CheckBox331->isChecked() ? parts.ComboBox72->findText(r.str(u"recdayofweek")) : -1);

    // Each slot has its own recurrence column: an operator in slot 4 reads recurdate4. One who
    // holds no slot (slot is 0) reads that of slot 1.
    const QString ownRecur = QStringLiteral("recurdate%1").arg(slot ? slot : 1);
    // A task that does not recur works on the present moment. A recurring one uses the operator's
    // slot column, unless slot 1 holds a role: then the column named after the operator's branch
    // replaces it.
    QDateTime occ = sysinfo::now();
    if (recur) {
        occ = r.dateTime(ownRecur);
        if (tasks::isTaskRole(r.str(u"taskto1"))) {
            const QString col = tasks::branchStem(w.session.UserBranch) + QStringLiteral("recur");
            // A branch without its columns shows the task without its occurrence.
            occ = r.has(col) ? r.dateTime(col) : QDateTime();
        }
    }
    // An occurrence that could not be determined is kept as kFirstDate at midnight, and Save
    // passes on exactly that.
    dt106->setDate(occ.isValid() ? occ.date() : ui::kFirstDate);
    dt107->setTime(occ.isValid() ? occ.time() : QTime(0, 0));
    Label1528->setText(dateText(recur ? r.dateTime(ownRecur) : r.dateTime(u"statusday")));
    parts.Edit342->setText(parts.CheckBox326->isChecked() ? r.str(u"recurday") : QString());

    // The last matching slot wins: an operator in slots 2 and 5 gets taskstat5. Without a match
    // the overall status stays. The status box below uses another order, so the two can differ for
    // somebody holding several slots.
    QString own = r.str(u"taskstat");
    for (int n = 1; n <= 15; ++n)
        if (r.str(QStringLiteral("taskto%1").arg(n)) == user) own = r.str(QStringLiteral("taskstat%1").arg(n));
    Label1527->setText(own);
    Label1522->setText(dateText(r.dateTime(u"taskdate")));
    RichEdit18->setPlainText(tildeLines(r.str(u"taskfull")));
    RichEdit18->moveCursor(QTextCursor::Start);
    const QDateTime start = r.dateTime(u"startdate"), end = r.dateTime(u"enddate");
    // A date editor cannot be empty, so a missing date appears as kFirstDate. The snapshot is read
    // from the same editor, which keeps an untouched date from counting as a change.
    dt101->setDate(start.isValid() ? start.date() : ui::kFirstDate);
    dt102->setTime(start.time());
    dt103->setDate(end.isValid() ? end.date() : ui::kFirstDate);
    dt104->setTime(end.time());
    // A priority the list does not hold leaves the box empty, not the last task's.
    ComboBox70->setCurrentIndex(ComboBox70->findText(r.str(u"taskprior")));
    Edit809->setText(r.str(u"irnr"));
    CheckBox585->setChecked(false);

    // The overall status, then each slot of the operator in the order 6 to
    // 15, 2 to 5, the last match taking it; slot 1 last, when a second is taken.
    QString box = r.str(u"taskstat");
    // For an operator in slots 3 and 8 the loop meets 8 first and 3 later, so the box shows
    // taskstat3.
    for (int n : {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 3, 4, 5})
        if (r.str(QStringLiteral("taskto%1").arg(n)) == user) box = r.str(QStringLiteral("taskstat%1").arg(n));
    // While taskto2 is free, slot 1's own status is not consulted and the box keeps what was found
    // above.
    if (tasks::occupied(r.str(u"taskto2")) && r.str(u"taskto1") == user) box = r.str(u"taskstat1");
    ComboBox69->setCurrentIndex(kStatuses.indexOf(box));

    // The view.
    parts.Label1515->setText(creator ? QStringLiteral("Task To : ") : QStringLiteral("Task From : "));
    // Both boxes are emptied because only one is filled afterwards. fields() takes the role box
    // when the person box is empty, so a name left from the last task would win over the role.
    parts.ComboBox68->setCurrentIndex(-1);
    parts.ComboBox96->setCurrentIndex(-1);
    parts.ComboBox68->setCurrentText(QString());
    parts.ComboBox96->setCurrentText(QString());
    const QString shown = creator ? r.str(u"taskto1") : r.str(u"taskfrom");
    (tasks::isTaskRole(shown) ? parts.ComboBox96 : parts.ComboBox68)->setCurrentText(shown);
    parts.Button310->setVisible(creator);
    // Who may change it: anybody else sees it read-only, and why.
    parts.taskfrom = r.str(u"taskfrom");
    parts.partyRefusal = tasks::taskParty(r, w.session);
    const bool party = parts.partyRefusal.isEmpty();
    // These fields are the creator's, and only while the creator may change the task. The status
    // box, the dates for a supervisor and the IR request follow other rules below, so those lines
    // must come after this loop.
    for (QWidget* c : std::initializer_list<QWidget*>{Edit340, parts.ComboBox68, CheckBox322, parts.CheckBox323, parts.CheckBox324, parts.CheckBox325,
                                                      parts.CheckBox326, parts.CheckBox328, parts.CheckBox331, parts.CheckBox375, parts.CheckBox431,
                                                      parts.CheckBox432, parts.ComboBox72, parts.Edit342, parts.Edit418, dt101, dt102, dt103,
                                                      dt104, ComboBox70})
        c->setEnabled(creator && party);
    // Slot 1's role: "Change Task From".
    shows::enabled(parts.ComboBox96, w.session, tasks::kTaskForOthers, creator && party);
    // Read-only rather than disabled, so that long text can still be scrolled and copied.
    RichEdit18->setReadOnly(!creator || !party);
    ComboBox69->setEnabled(party);
    // A supervisor may move the dates in either view, but still has to be allowed to change the
    // task.
    if (party && tasks::isSupervisor(w.session.config, user))
        for (QWidget* c : std::initializer_list<QWidget*>{dt101, dt102, dt103, dt104}) c->setEnabled(true);
    // An IR number can be requested only while the task has none.
    CheckBox585->setEnabled(party && Edit809->text().isEmpty());
    if (!party) ui::tell(Label2999, allow::refusal(tasks::kChangeTask, {parts.partyRefusal}), false);
    for (int i = 0; i < 10; ++i) links[i]->setText(r.str(QStringLiteral("linkup%1").arg(i + 1)));
    // Start Next Recurrence is for a recurring task, once per opening.
    Button609->setVisible(recur);
    Button167->setEnabled(true);
    // What a Save compares with: the fields as filled, and the row they came from.
    loaded = fields();
    // loaded is read from the controls and stored from the row, because a control may not show
    // what the row holds. A priority missing from the list reads as empty both now and at Save, so
    // it counts as untouched, while stored still keeps the row's real value.
    stored = tasks::storedValues(r);
    // The listeners run last, when the form and both snapshots already belong to the new task.
    for (const auto& f : filled) f(r);
}

// Used for the snapshot in fill() and again at Save, so both sides of the comparison pass through
// the same conversions.
tasks::StatusFields TaskStatusPanel::fields() const {
    tasks::StatusFields f;
    f.status = ComboBox69->currentText();
    f.description = Edit340->text();
    const QString text = RichEdit18->toPlainText();
    // "a" and "b" on two lines become "a~b~". Empty text stays empty instead of becoming a single
    // "~", which would stand for one blank line.
    if (!text.isEmpty())
        for (const QString& l : text.split(QLatin1Char('\n'))) f.details += l + QLatin1Char('~');
    f.priority = ComboBox70->currentText();
    f.start = QDateTime(dt101->date(), dt102->time());
    f.end = QDateTime(dt103->date(), dt104->time());
    f.recur = CheckBox322->isChecked();
    // With no box ticked, option keeps the default of StatusFields.
    const auto opts = parts.options();
    for (int i = 0; i < tasks::kOptions; ++i)
        if (opts[i]->isChecked()) f.option = tasks::Option(i);
    f.day = parts.Edit342->text();
    f.weekday = parts.ComboBox72->currentText();
    f.months = parts.Edit418->text();
    for (int n = 0; n < 15; ++n) f.to[n] = parts.Panel126->slot[n]->currentText();
    // In the creator's view slot 1 is what the two visible boxes show, the person before the role.
    // In the other view those boxes show who the task is from, so slot 1 must come from the extra
    // assignees or the sender would be taken for an assignee.
    if (creatorView) f.to[0] = parts.ComboBox68->currentText().isEmpty() ? parts.ComboBox96->currentText() : parts.ComboBox68->currentText();
    return f;
}

// Settles a held save of this task first, then tries a new one. The form is left for the list only
// when a save is known to stand and nothing newer is waiting in the form; every other way out
// keeps the entries on screen.
void TaskStatusPanel::Button167Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        // The button stays enabled for those who may only read the task, so this check is what
        // stops them, and Label2999 tells them why.
        if (!allow::may(tasks::kChangeTask, {parts.partyRefusal}, Label2999)) return;
        const QString notRead = QStringLiteral("Task %1 is saved, but the list was not read again").arg(openId);
        // The list behind the panel, once the task is saved.
        const auto saved = [&] {
            // What an earlier press left unsettled is settled now.
            Label2999->clear();
            taskman.Panel79->hide();
            if (auto* notes = taskman.findChild<QWidget*>(QStringLiteral("Panel80"))) notes->hide();
            taskman.Panel78->show();
            w.afterSave(notRead, [&] { refill(); });
        };
        // A Save whose outcome stayed unknown is looked up before anything is written again.
        const HeldSave held = held_[openId];
        // held is a copy because the branches erase its entry. Looking it up creates an empty
        // entry when there was none, which the Save branch removes again. The present entries are
        // passed along to tell an unchanged form (WasSaved) from one edited since the held press
        // (Kept).
        switch (holds_.before(w.db(), openId, tasks::entriesOf(fields()))) {
        case SaveHold::Next::Save: held_.erase(openId); break;
        case SaveHold::Next::WasSaved:
            held_.erase(openId);
            saved();
            return;
        case SaveHold::Next::Kept: {
            held_.erase(openId);
            // The held Save stood: the form compares with what it wrote, and
            // what was entered since its press stays for the next Save.
            loaded = held.now;
            // Only the columns the held save changed are refreshed in stored. Without this the
            // next Save would take the operator's own write for somebody else's; refreshing all
            // columns would hide a real foreign change.
            const db::Result r = w.db().query(QStringLiteral("select * from tasks where tranid = ?"), {openId});
            if (!r.empty())
                for (const QString& col : tasks::changedColumns(held.loaded, held.now))
                    if (r.first().has(col)) stored.insert(col, r.first().str(col));
            // The form stays open here, unlike after an ordinary save, because it still holds
            // entries that are not written.
            w.afterSave(notRead, [&] { refill(); });
            return;
        }
        case SaveHold::Next::StillUnknown:
            // The held entry is not erased, so the next press looks the outcome up again.
            ui::tell(Label2999, QStringLiteral("Whether the last save of task %1 stands is not known yet: nothing was saved.").arg(openId), false);
            return;
        }
        // loaded against now shows what the operator changed; stored is what the row is expected
        // to hold still. A conflict is a difference from the latter.
        tasks::StatusSave in;
        in.tranid = openId;
        in.creatorView = creatorView;
        in.loaded = loaded;
        in.now = fields();
        in.stored = stored;
        in.occurrence = QDateTime(dt106->date(), dt107->time());
        in.requestIr = CheckBox585->isChecked();
        try {
            const tasks::StatusSaved s = tasks::saveStatus(w.db(), w.session, in, taskman.taskColumns);
            if (s.afterLostAnswer) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("The task")));
        } catch (const tasks::StatusConflict& e) {
            // The entries stay; what the other save left becomes what a second Save writes over.
            for (auto it = e.now.begin(); it != e.now.end(); ++it) stored.insert(it.key(), it.value());
            // The occurrence was recorded meanwhile: a second Save works on the one now due.
            if (e.occurrence.isValid()) {
                dt106->setDate(e.occurrence.date());
                dt107->setTime(e.occurrence.time());
            }
            // What changed is told in full; the status line keeps the gist while the entries wait.
            dialogs::message(e.text());
            ui::tell(Label2999,
                     QStringLiteral("Not saved: task %1 was changed by someone else meanwhile. Your entries are kept; press Save again to "
                                    "save them over it.")
                         .arg(openId),
                     false);
            // loaded is left alone on purpose: the entries still differ from it, so the second
            // press writes the same fields, this time measured against the updated stored.
            return;
        } catch (const tasks::StatusRefused& e) {
            ui::tell(Label2999, e.text(), false);
            return;
        } catch (const db::Error& e) {
            // Only an unknown outcome is held, with both sides of the comparison, so that the Kept
            // branch can work out which columns it wrote. After a plain failure nothing is held
            // and the next press simply saves.
            if (e.outcomeUnknown()) {
                held_[openId] = {in.loaded, in.now};
                holds_.of(openId).failed(e, QStringLiteral("Task %1's status").arg(openId));
            }
            ui::tell(Label2999, db::explainSave(e, QStringLiteral("The task")), false);
            return;
        }
        saved();
    });
}

void TaskStatusPanel::refill() { taskman.rebuildShown(); }

// Leaves without writing; the entries are dropped. The way back depends on how the task was
// opened: to the task whose link was followed, or else to the list.
void TaskStatusPanel::Button168Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        taskman.Panel79->hide();
        for (const char* n : {"Panel189", "Panel80"})
            if (auto* pnl = taskman.findChild<QWidget*>(QLatin1String(n))) pnl->hide();
        taskman.Panel78->show();
        // Taken before open() runs, which empties Label2847 when called without a back link. A
        // second Cancel therefore goes to the list and not round in a circle.
        const QString back = Label2847->text();
        if (!back.isEmpty()) {
            // Row 0 is the heading, so the search starts at 1. When the linked task is not in the
            // list, the list stays on screen as it is.
            for (int row = 1; row < taskman.sg55->rowCount(); ++row)
                if (taskman.sg55->cell(0, row) == back) {
                    open(back, taskman.sg55->cell(1, 0));
                    return;
                }
            return;
        }
        // No list has been chosen yet. setChecked() does not emit a click, so the handler is
        // called by hand to build the one behind CheckBox320.
        if (taskman.currentList == TaskManPanel::List::None) {
            taskman.CheckBox320->setChecked(true);
            taskman.CheckBox320Click();
        } else {
            refill();
        }
    });
}
