/*
 * Builds the form for a new task, keeps its boxes consistent while the operator fills it, and on
 * Save checks the entries and hands them to tasks::saveNewTask. The New Task button and linkFrom
 * both set the hidden parent label Label2852 first and then run the same reset(). Save turns the
 * widgets into one tasks::NewTask through entered() once the form's own refusals have passed, and
 * hold_ stands before the write so that a save whose outcome stayed unknown is looked up before
 * another is made. The form and the list taskman.Panel78 take turns: opening hides the list, and
 * Cancel or a finished save shows it again.
 */
#include "tasks/NewTaskPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Fits.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "tasks/Assignees.h"
#include "tasks/NewTask.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"

namespace {
const QString kComplete = QStringLiteral("You must complete all the fields.");
const QString kTyped = QStringLiteral("Task to not correct. Please do not type in the assign to field.");
const QString kRecurrence = QStringLiteral("Check task recurrence");
const QString kSaveNew = QStringLiteral("save a new task");
}  // namespace

NewTaskPanel::NewTaskPanel(Shell& mw, TaskManPanel& tm) : QFrame(&tm), w(mw), taskman(tm) {
    ui::initPanel(this, "Panel77", 8, 8, 560, 457);
    hide();
    // A child of the task manager and not of this frame, so it does not disappear with the form
    // when the form is hidden.
    Button162 = ui::button(&taskman, "Button162", QStringLiteral("New Task"), 620, 456, 100);

    Label2990 = ui::title(this, "Label2990", QStringLiteral("New Task"), 8, 8);
    ComboBox94 = ui::captionLeft(this, QStringLiteral("Task From :"), ui::combo(this, "ComboBox94", 110, 36, 200));
    ComboBox94->lineEdit()->setMaxLength(100);
    ComboBox65 = ui::captionLeft(this, QStringLiteral("Assign To :"), ui::combo(this, "ComboBox65", 110, 62, 170));
    ComboBox95 = ui::combo(this, "ComboBox95", 288, 62, 170);
    for (QComboBox* b : {ComboBox65, ComboBox95}) {
        b->setMaxCount(100000);
        b->lineEdit()->setMaxLength(100);
    }
    Button307 = ui::button(this, "Button307", QStringLiteral("More"), 466, 60, 60);
    Edit339 = ui::captionLeft(this, QStringLiteral("Task Summary :"), ui::edit(this, "Edit339", 110, 88, 348));
    Edit785 = ui::captionLeft(this, QStringLiteral("IR Nr"), ui::edit(this, "Edit785", 110, 114, 100));
    Edit785->setReadOnly(true);
    CheckBox584 = ui::check(this, "CheckBox584", QStringLiteral("Request IR Nr"), 220, 116, 130);

    dt46 = ui::captionLeft(this, QStringLiteral("Start Date"), ui::dateEdit(this, "dt46", 110, 140, 110));
    dt47 = ui::make<QTimeEdit>(this, "dt47");
    dt47->setDisplayFormat(QStringLiteral("HH:mm"));
    dt47->setGeometry(226, 140, 70, 21);
    dt48 = ui::captionLeft(this, QStringLiteral("End Date"), ui::dateEdit(this, "dt48", 110, 166, 110));
    dt49 = ui::make<QTimeEdit>(this, "dt49");
    dt49->setDisplayFormat(QStringLiteral("HH:mm"));
    dt49->setGeometry(226, 166, 70, 21);
    ComboBox66 = ui::captionLeft(this, QStringLiteral("Priority"), ui::combo(this, "ComboBox66", 390, 140, 90, 21, false));
    // The space at the end of "Low " is part of the value: entered() passes the box's text on
    // untrimmed.
    ComboBox66->addItems({QStringLiteral("Low "), QStringLiteral("Normal"), QStringLiteral("High")});
    ComboBox67 = ui::combo(this, "ComboBox67", 390, 166, 120, 21, false);
    ComboBox67->addItems({QStringLiteral("Not Started"), QStringLiteral("In Progress"), QStringLiteral("Completed"),
                          QStringLiteral("Waiting On Someone Else"), QStringLiteral("Deferred")});
    Label2993 = ui::label(this, "Label2993", QStringLiteral("Status"), 340, 169);
    dt53 = ui::dateEdit(this, "dt53", 400, 8, 100);
    dt53->hide();
    // Carries the parent's task number as text between linkFrom and Save; empty means that the new
    // task follows up no other.
    Label2852 = ui::label(this, "Label2852", QString(), 520, 8);
    Label2852->hide();

    CheckBox313 = ui::check(this, "CheckBox313", QStringLiteral("Recurrence"), 8, 194, 120);
    CheckBox314 = ui::check(this, "CheckBox314", QStringLiteral("Every Day"), 8, 216, 200);
    CheckBox315 = ui::check(this, "CheckBox315", QStringLiteral("Every Weekday"), 8, 236, 200);
    CheckBox316 = ui::check(this, "CheckBox316", QStringLiteral("Every Day Except Sunday"), 8, 256, 200);
    CheckBox317 = ui::check(this, "CheckBox317", QStringLiteral(" Day"), 8, 276, 52);
    Edit341 = ui::edit(this, "Edit341", 62, 274, 30);
    Edit341->setMaxLength(2);
    Label2991 = ui::label(this, "Label2991", QStringLiteral("of every month."), 98, 277);
    CheckBox327 = ui::check(this, "CheckBox327", QStringLiteral("Last day of every month"), 8, 296, 200);
    CheckBox330 = ui::check(this, "CheckBox330", QStringLiteral("Every"), 280, 216, 60);
    ComboBox71 = ui::combo(this, "ComboBox71", 344, 214, 120, 21, false);
    ComboBox71->addItems(tasks::weekdayNames());
    CheckBox376 = ui::check(this, "CheckBox376", QStringLiteral("Every"), 280, 240, 60);
    Edit419 = ui::edit(this, "Edit419", 344, 238, 40);
    Edit419->setMaxLength(3);
    Label2992 = ui::label(this, "Label2992", QStringLiteral("Months"), 390, 241);
    CheckBox433 = ui::check(this, "CheckBox433", QStringLiteral("Weekly"), 280, 264, 120);
    CheckBox434 = ui::check(this, "CheckBox434", QStringLiteral("Monthly"), 280, 286, 120);

    RichEdit17 = ui::make<QPlainTextEdit>(this, "RichEdit17");
    RichEdit17->setGeometry(8, 320, 544, 90);
    Label2994 = ui::label(this, "Label2994", kComplete, 8, 414, 340, 36);
    Label2994->setWordWrap(true);   // the longer refusals take two lines beside Save
    ui::setRed(Label2994);
    Label2994->hide();
    Button165 = ui::button(this, "Button165", QStringLiteral("Save"), 360, 420);
    Button164 = ui::button(this, "Button164", QStringLiteral("Cancel"), 450, 420);

    // The fifteen boxes become slot[0] to slot[14], standing for assignees 1 to 15. The first one
    // mirrors the person box of the form, and entered() reads the other fourteen.
    Panel116 = new tasks::ExtraAssignees(this, "Panel116",
                                         {"ComboBox136", "ComboBox137", "ComboBox138", "ComboBox139", "ComboBox140", "ComboBox275",
                                          "ComboBox276", "ComboBox277", "ComboBox278", "ComboBox279", "ComboBox303", "ComboBox304",
                                          "ComboBox305", "ComboBox306", "ComboBox307"},
                                         "Button308", 205, 5);

    ui::onClick(Button162, [this] { Button162Click(); });
    ui::onClick(CheckBox313, [this] { CheckBox313Click(); });
    const auto opts = options();
    // The index i is captured by value, so each box reports its own place in options(), which is
    // also its tasks::Option number.
    for (int i = 0; i < tasks::kOptions; ++i) ui::onClick(opts[i], [this, i] { optionClick(i); });
    tasks::onExit(dt46, this, [this] { dt46Exit(); });
    tasks::onExit(dt47, this, [this] { dt47Exit(); });
    tasks::onExit(Edit341, this, [this] { Edit341Exit(); });
    tasks::onPick(ComboBox65, [this] { combobox65Change(); });
    tasks::onPick(ComboBox95, [this] { combobox95Change(); });
    ui::onClick(Button307, [this] { Button307Click(); });
    ui::onClick(Panel116->Close, [this] { Button308Click(); });
    ui::onClick(Button165, [this] { Button165Click(); });
    ui::onClick(Button164, [this] { Button164Click(); });
}

// The order gives a tick its meaning, because entered() and Button165Click cast the index to
// tasks::Option: CheckBox317 at index 3 is DayN, CheckBox327 at index 4 is LastDay. Two boxes
// swapped here would save a different recurrence without any error.
std::array<QCheckBox*, tasks::kOptions> NewTaskPanel::options() const {
    return {CheckBox314, CheckBox315, CheckBox316, CheckBox317, CheckBox327, CheckBox330, CheckBox376, CheckBox433, CheckBox434};
}

// Empties the parent label before the reset. Otherwise the number left by an earlier linkFrom
// would make an unrelated task a follow-up of that parent.
void NewTaskPanel::Button162Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2852->clear();
        reset();
    });
}

// reset() does not touch Label2852, so the number set here lasts until the form is next opened. It
// is checked at Save, where the operator's part in the parent is looked up and entered() turns the
// text into a number.
void NewTaskPanel::linkFrom(const QString& parent) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2852->setText(parent);
        reset();
    });
}

// Puts the defaults of a fresh task in place and swaps the list for the form. It runs at each
// opening and not on closing, so Cancel and a finished save can simply hide the form.
void NewTaskPanel::reset() {
    for (QCheckBox* b : {taskman.CheckBox320, taskman.CheckBox321, taskman.CheckBox332, taskman.CheckBox319, taskman.CheckBox318,
                         taskman.CheckBox548, taskman.CheckBox549})
        b->setChecked(false);
    // After the boxes: unticking "New Tasks" or "Updated Tasks" shows the list again.
    taskman.Panel78->hide();
    Label2990->setText(QStringLiteral("New Task"));
    Edit341->setText(QString::number(sysinfo::now().date().day()));
    Label2993->hide();
    ComboBox67->hide();
    // The hidden box is still read by entered(), so this text is the status that a new task is
    // saved with.
    ComboBox67->setCurrentText(QStringLiteral("Not Started"));
    taskman.Panel79->hide();
    // Found by its object name, and passed over when the task manager has no such child.
    if (auto* notes = taskman.findChild<QWidget*>(QStringLiteral("Panel80"))) notes->hide();
    ComboBox95->setEditText(QString());
    // The assignees are loaded while the person box holds fewer than two entries; with two or
    // more, reopening the form keeps the lists it has.
    if (ComboBox65->count() < 2) tasks::loadAssignees(w, taskman);
    ComboBox94->setEditText(w.session.UserName);
    shows::enabled(ComboBox94, w.session, tasks::kTaskForOthers);
    CheckBox313->setChecked(false);
    CheckBox313Click();   // runs when code unticks it too, ticked or not
    ComboBox66->setCurrentText(QStringLiteral("Normal"));
    for (QCheckBox* b : {CheckBox327, CheckBox330, CheckBox317}) b->setChecked(false);
    Edit419->clear();
    ComboBox71->setCurrentIndex(-1);
    RichEdit17->clear();
    const QDate today = sysinfo::now().date();
    dt46->setDate(today);
    dt48->setDate(today);
    dt47->setTime(QTime(8, 0));
    dt49->setTime(QTime(9, 0));
    ComboBox65->setCurrentIndex(-1);
    ComboBox65->setEditText(QString());
    for (QComboBox* b : Panel116->slot) {
        b->setCurrentIndex(-1);
        b->setEditText(QString());
    }
    Panel116->refusal->clear();
    Edit339->clear();
    Edit785->clear();
    show();
    Panel116->hide();
    Label2994->hide();
    // Comes after show() so that the form lies on top of the other widgets of the task manager.
    raise();
}

// Shows or hides the option boxes together with Recurrence. An option may stay ticked while
// Recurrence is off, so a tick alone does not mean a series: code that reads the options has to
// look at CheckBox313 as well, as Button165Click does.
void NewTaskPanel::CheckBox313Click() {
    w.session.touch();
    const bool on = CheckBox313->isChecked();
    // The months "Every" box keeps its tick; ticked, Weekly and Monthly go too.
    for (QCheckBox* b : {CheckBox314, CheckBox315, CheckBox316, CheckBox317, CheckBox330, CheckBox327}) b->setChecked(false);
    if (on)
        for (QCheckBox* b : {CheckBox433, CheckBox434}) b->setChecked(false);
    for (QWidget* c : std::initializer_list<QWidget*>{CheckBox314, CheckBox315, CheckBox316, CheckBox317, CheckBox327, CheckBox330,
                                                      CheckBox376, CheckBox433, CheckBox434, Edit341, Label2991, ComboBox71, Edit419,
                                                      Label2992})
        c->setVisible(on);
    ui::pump();
}

// Makes the nine boxes one choice that may also be empty. Ticking a box unticks the other eight;
// unticking it stops at the early return and leaves none ticked, which Save refuses for a
// recurring task.
void NewTaskPanel::optionClick(int i) {
    w.session.touch();
    const auto opts = options();
    if (!opts[i]->isChecked()) return;
    for (int o = 0; o < tasks::kOptions; ++o)
        if (o != i) opts[o]->setChecked(false);
}

// Replaces the end date whatever it held, so an end on a later day has to be entered after the
// start date.
void NewTaskPanel::dt46Exit() {
    w.session.touch();
    dt48->setDate(dt46->date());
    ui::pump();
}

// Proposes an end one hour after the start. A start at 14:15 gives 15:15 and leaves the end date
// alone; a start on 10 March at 23:30 gives 00:30 and moves an end date of 10 March to the 11th.
// An end date already later than that stays.
void NewTaskPanel::dt47Exit() {
    w.session.touch();
    // An hour after a late start falls on the next day: the end date moves with it.
    const QDateTime end = QDateTime(dt46->date(), dt47->time()).addSecs(3600);
    dt49->setTime(end.time());
    if (end.date() > dt48->date()) dt48->setDate(end.date());
    ui::pump();
}

// Person and role exclude each other as the first assignee, so a picked person empties the role
// box. Text that is not an entry of the list changes nothing here. The copy into slot[0] keeps the
// "More" panel in step; entered() takes assignee 1 from the form's own boxes.
void NewTaskPanel::combobox65Change() {
    w.session.touch();
    if (!tasks::chosen(ComboBox65)) return;
    ComboBox95->setCurrentIndex(-1);
    ComboBox95->setEditText(QString());
    ui::choose(Panel116->slot[0], ComboBox65->currentText());
}

// The counterpart of combobox65Change: the person box has to be emptied, because entered() prefers
// it over the role as long as it holds text.
void NewTaskPanel::combobox95Change() {
    w.session.touch();
    if (!tasks::chosen(ComboBox95)) return;
    ComboBox65->setCurrentIndex(-1);
    ComboBox65->setEditText(QString());
}

// Corrects the field while the day option is ticked and leaves it alone otherwise. "31" becomes
// "28"; text without a digit becomes empty, which optionRefused then turns down at Save.
void NewTaskPanel::Edit341Exit() {
    if (!CheckBox317->isChecked()) return;
    Edit341->setText(tasks::dayFieldLeft(Edit341->text()));
}

void NewTaskPanel::Button307Click() {
    w.session.touch();
    Panel116->refusal->clear();
    Panel116->show();
    Panel116->raise();
}

// The panel closes once none of its boxes is refused. Until then it stays open and marks the
// refused ones, so that the operator corrects them where they were entered.
void NewTaskPanel::Button308Click() {
    w.session.touch();
    const std::vector<int> refused = Panel116->refused();
    if (refused.empty()) {
        Panel116->refusal->clear();
        Panel116->hide();
        return;
    }
    Panel116->showRefused(refused);
}

// Clears no entries, as reset() does so at the next opening. hold_ is left alone too, so closing
// the form does not forget a save whose outcome is unknown.
void NewTaskPanel::Button164Click() {
    w.session.touch();
    hide();
    // The list the form covered comes back as it was.
    taskman.Panel78->show();
}

void NewTaskPanel::refuse(const QString& text) {
    Label2994->setText(text);
    Label2994->show();
}

// Copies the widgets without judging them; the refusals in Button165Click have to come first.
tasks::NewTask NewTaskPanel::entered() const {
    tasks::NewTask t;
    t.from = ComboBox94->currentText();
    t.to[0] = ComboBox65->currentText().isEmpty() ? ComboBox95->currentText() : ComboBox65->currentText();
    // Assignee n sits at index n - 1 on both sides, so assignee 2 goes from slot[1] to to[1].
    for (int n = 2; n <= 15; ++n) t.to[n - 1] = Panel116->slot[n - 1]->currentText();
    t.description = Edit339->text();
    const QString text = RichEdit17->toPlainText();
    // Lines "a" and "b" become "a~b~". The test for empty text is needed because splitting an
    // empty string yields one empty part, which would save a lone "~" as the details.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n'))) t.details += line + QLatin1Char('~');
    t.priority = ComboBox66->currentText();
    t.status = ComboBox67->currentText();
    t.recur = CheckBox313->isChecked();
    const auto opts = options();
    for (int i = 0; i < tasks::kOptions; ++i)
        if (opts[i]->isChecked()) t.option = tasks::Option(i);
    // The times are rebuilt from hour and minute, so no seconds get in that the HH:mm fields do
    // not show.
    t.start = QDateTime(dt46->date(), QTime(dt47->time().hour(), dt47->time().minute()));
    t.end = QDateTime(dt48->date(), QTime(dt49->time().hour(), dt49->time().minute()));
    t.day = Edit341->text();
    t.weekday = ComboBox71->currentText();
    t.months = Edit419->text();
    t.requestIr = CheckBox584->isChecked();
    bool ok = false;
    // An empty label fails the conversion and leaves the parent unset, as does a number of zero or
    // below.
    const qlonglong parent = Label2852->text().trimmed().toLongLong(&ok);
    if (ok && parent > 0) t.parent = parent;
    return t;
}

// Each refusal shows its text in Label2994 and returns with the form open and its entries kept.
// Checks on the form alone come before those that ask the database, and the write comes last, so a
// refused press leaves nothing to undo.
void NewTaskPanel::Button165Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2994->hide();
        if (!allow::may(kSaveNew, {allow::right(w.session, tasks::kAssignTasks)}, Label2994)) return;
        // 1. A typed name in an assignee box is no assignee.
        bool typed = ComboBox65->currentText().size() >= 2 && !tasks::chosen(ComboBox65);
        for (int n = 2; n <= 15; ++n) {
            const QComboBox* b = Panel116->slot[n - 1];
            if (b->currentText().size() >= 2 && !tasks::chosen(b)) typed = true;
        }
        if (typed) return refuse(kTyped);
        // 2. A series needs its option, with what the option takes.
        const auto opts = options();
        // optionClick leaves at most one box ticked, so the loop finds that one or nothing.
        std::optional<tasks::Option> option;
        for (int i = 0; i < tasks::kOptions; ++i)
            if (opts[i]->isChecked()) option = tasks::Option(i);
        if (CheckBox313->isChecked() && !option) return refuse(kRecurrence);
        // The line above has returned when no option is ticked, so *option holds a value here.
        if (CheckBox313->isChecked())
            if (auto why = tasks::optionRefused(*option, Edit341->text(), ComboBox71->currentText(), Edit419->text())) return refuse(*why);
        // 3. Somebody to do it, and a summary.
        if ((!tasks::chosen(ComboBox65) && !tasks::chosen(ComboBox95)) || Edit339->text().size() <= 3) return refuse(kComplete);
        // 4. What is typed fits where it is kept.
        if (const QString why = fits::formRefusal(w.db(), QStringLiteral("tasks"),
                                                  {{ComboBox94, QStringLiteral("taskfrom")}, {Edit339, QStringLiteral("description")},
                                                   {RichEdit17, QStringLiteral("taskfull"), QStringLiteral("The details")}});
            !why.isEmpty())
            return refuse(why + QStringLiteral(" Nothing was saved."));

        // A follow-up is written into its parent: the operator needs a part in that task.
        if (const QString parent = Label2852->text().trimmed(); !parent.isEmpty()) {
            // taskParty judges by the fields of the parent's row, so the row is read at this
            // moment and not taken from what the list shows.
            const db::Result r = w.db().query(QStringLiteral("select * from tasks where tranid = ?"), {parent});
            if (!r.empty() && !allow::may(QStringLiteral("link a follow-up to task %1").arg(parent), {tasks::taskParty(r.first(), w.session)}, Label2994))
                return;
        }
        // A save held unknown is looked up first, and told by its number and IR number.
        const tasks::NewTask t = entered();
        // Looks up a held save by its key. It also puts the IR number found into Edit785, and
        // returns an empty text when the key led to no task, that is when tranid is 0.
        const auto found = [&](const QString& key) {
            const tasks::SavedTask held = tasks::savedByKey(w.db(), key, t.parent);
            Edit785->setText(held.irnr);
            return held.tranid ? tasks::savedText(held) : QString();
        };
        // The first occurrence is shown before the entries are taken, so that a held press compares them alike.
        dt53->setDate(tasks::firstOccurrence(t).date());
        // Save is the one answer that goes on to the write. WasSaved closes the form as a finished
        // save does; the other two leave it open with its entries.
        switch (hold_.before(w.db(), ui::entries(this), found)) {
        case SaveHold::Next::Save: break;
        case SaveHold::Next::WasSaved: hide(); taskman.Panel78->show(); return;
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::StillUnknown: return;
        }
        tasks::SavedTask saved;
        try {
            saved = tasks::saveNewTask(w.db(), w.session, t);
        } catch (const db::Error& e) {
            // 1062 is MySQL's duplicate key error. The index name tells a taken IR number from
            // other duplicates, which go to hold_.failed below. The row was refused outright here,
            // so there is no unknown outcome to hold.
            if (e.code() == 1062 && e.message().contains(QLatin1String("tasks_irtaken"))) {
                // The counter stands behind a number a task holds (set back by hand): said plainly.
                dialogs::error(QStringLiteral("The new task \"%1\" was not saved: the IR number counter gave a number another task "
                                              "holds already. Nothing was written; the counter needs setting past the highest IR number."
                                              "\nDetails: %2")
                                   .arg(t.description, e.message()));
                return;
            }
            // Hands the error to hold_, which the next press asks through before() ahead of any
            // new write.
            hold_.failed(e, QStringLiteral("The new task \"%1\"").arg(t.description));
            return;
        }
        Edit785->setText(saved.irnr);
        if (saved.afterLostAnswer) dialogs::message(db::savedAfterLostAnswer(tasks::savedText(saved)));
        hide();
        Label2994->hide();
        taskman.Panel78->show();
        // Reads the list again through afterSave, so that an error in the reading is told as a
        // list not refreshed and not as a task not saved.
        w.afterSave(tasks::savedText(saved) + QStringLiteral(" is saved, but the list was not read again"), [&] { taskman.rebuildShown(); });
    });
}
