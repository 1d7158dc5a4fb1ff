/*
 * Holds the task form's assignee selectors, recurrence options and extra-assignee panel, and
 * writes the assignee slots by itself when that panel is closed. Slot 1 is entered through either
 * a person box or a role box; picking in one empties the other and copies the choice into the
 * extra panel's first slot. Close checks the entries, settles any earlier Close with an unknown
 * outcome, then calls saveSlots with three values per slot. What was written goes through
 * slotWritten(), which updates the snapshots in TaskStatusPanel, so that its Save does not see
 * these writes as a conflict.
 */
#include "tasks/TaskStatusParts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/HeldSave.h"
#include "shell/Shell.h"
#include "tasks/Assignees.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"

// Runs before the TaskStatusPanel exists, so nothing here may use status; that panel's constructor
// sets it.
TaskStatusParts::TaskStatusParts(Shell& mw, TaskManPanel& taskman) : QObject(&taskman), w(mw) {
    setObjectName(QStringLiteral("TaskStatusParts"));
    QFrame* p = taskman.Panel79;
    // The label is storage for the open task's id: fill() writes it and Close parses it. One
    // already on the panel is used in place of a new one.
    Label1524 = p->findChild<QLabel*>(QStringLiteral("Label1524"));
    if (!Label1524) {
        Label1524 = ui::label(p, "Label1524", QString(), 560, 10);
        Label1524->hide();
    }
    ComboBox68 = ui::combo(p, "ComboBox68", 110, 36, 170);
    Label1515 = ui::label(p, "Label1515", QStringLiteral("Task To : "), 30, 39);
    ComboBox96 = ui::combo(p, "ComboBox96", 288, 36, 170);
    // lineEdit() is null on a combo box that is not editable, so both boxes have to remain
    // editable.
    for (QComboBox* b : {ComboBox68, ComboBox96}) {
        b->setMaxCount(100000);
        b->lineEdit()->setMaxLength(100);
    }
    Button310 = ui::button(p, "Button310", QStringLiteral("More"), 466, 34, 60);

    CheckBox323 = ui::check(p, "CheckBox323", QStringLiteral("Every Day"), 8, 216, 200);
    CheckBox324 = ui::check(p, "CheckBox324", QStringLiteral("Every Weekday"), 8, 236, 200);
    CheckBox325 = ui::check(p, "CheckBox325", QStringLiteral("Every Day Except Sunday"), 8, 256, 200);
    CheckBox326 = ui::check(p, "CheckBox326", QStringLiteral("Day"), 8, 276, 52);
    Edit342 = ui::edit(p, "Edit342", 62, 274, 30);
    Edit342->setMaxLength(2);
    ui::label(p, "Label2995", QStringLiteral("of every month."), 98, 277);
    CheckBox328 = ui::check(p, "CheckBox328", QStringLiteral("Last day of every month"), 8, 296, 200);
    CheckBox331 = ui::check(p, "CheckBox331", QStringLiteral("Every"), 280, 216, 60);
    ComboBox72 = ui::combo(p, "ComboBox72", 344, 214, 120, 21, false);
    ComboBox72->addItems(tasks::weekdayNames());
    CheckBox375 = ui::check(p, "CheckBox375", QStringLiteral("Every"), 280, 240, 60);
    Edit418 = ui::edit(p, "Edit418", 344, 238, 40);
    Edit418->setMaxLength(3);
    ui::label(p, "Label2996", QStringLiteral("Months"), 390, 241);
    CheckBox431 = ui::check(p, "CheckBox431", QStringLiteral("Weekly"), 280, 264, 120);
    CheckBox432 = ui::check(p, "CheckBox432", QStringLiteral("Monthly"), 280, 286, 120);

    // The names come in three runs of five, 141, 280 and 298 onwards. Their order is the slot
    // order: the first box is taskto1 and the last taskto15.
    Panel126 = new tasks::ExtraAssignees(p, "Panel126",
                                         {"ComboBox141", "ComboBox142", "ComboBox143", "ComboBox144", "ComboBox145", "ComboBox280",
                                          "ComboBox281", "ComboBox282", "ComboBox283", "ComboBox284", "ComboBox298", "ComboBox299",
                                          "ComboBox300", "ComboBox301", "ComboBox302"},
                                         "Button309", 205, 5);

    const auto opts = options();
    // The index is captured by value because the loop variable is gone by the time a box is
    // clicked.
    for (int i = 0; i < tasks::kOptions; ++i) ui::onClick(opts[i], [this, i] { optionClick(i); });
    tasks::onPick(ComboBox68, [this] { combobox68Change(); });
    tasks::onPick(ComboBox96, [this] { combobox96Change(); });
    ui::onClick(Button310, [this] { Button310Click(); });
    ui::onClick(Panel126->Close, [this] { Button309Click(); });
}

// The position is the meaning: fill() matches it with the flag columns and fields() turns it into
// a tasks::Option. Inserting or moving a box here changes which recurrence is saved.
std::array<QCheckBox*, tasks::kOptions> TaskStatusParts::options() const {
    return {CheckBox323, CheckBox324, CheckBox325, CheckBox326, CheckBox328, CheckBox331, CheckBox375, CheckBox431, CheckBox432};
}

// Ticking one box clears the other eight, much like radio buttons, but unticking the ticked one
// returns early and leaves none, which is a valid state.
void TaskStatusParts::optionClick(int i) {
    w.session.touch();
    const auto opts = options();
    if (!opts[i]->isChecked()) return;
    for (int o = 0; o < tasks::kOptions; ++o)
        if (o != i) opts[o]->setChecked(false);
}

// Nothing happens until an entry counts as chosen, so half-typed text does not empty the role box.
// A chosen person then replaces the role and becomes slot 1 in the extra panel too.
void TaskStatusParts::combobox68Change() {
    w.session.touch();
    if (!tasks::chosen(ComboBox68)) return;
    // The selection and the typed text are both cleared, since an editable box can hold text that
    // belongs to no entry.
    ComboBox96->setCurrentIndex(-1);
    ComboBox96->setEditText(QString());
    ui::choose(Panel126->slot[0], ComboBox68->currentText());
}

void TaskStatusParts::combobox96Change() {
    w.session.touch();
    if (!tasks::chosen(ComboBox96)) return;
    ComboBox68->setCurrentIndex(-1);
    ComboBox68->setEditText(QString());
    // The creator's save writes slot 1 from the first box: it follows the
    // role, not the person just emptied.
    ui::choose(Panel126->slot[0], ComboBox96->currentText());
}

// A refusal left from an earlier Close is cleared, as it may concern another task.
void TaskStatusParts::Button310Click() {
    w.session.touch();
    Panel126->refusal->clear();
    Panel126->show();
    Panel126->raise();
}

// Despite its place as a closing button, this writes to the database. The panel is hidden only
// when the slots are settled; on a refusal, an error or a conflict it stays open with the entries
// and the reason.
void TaskStatusParts::Button309Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("change the assignees of this task"), {tasks::peopleParty(taskfrom, w.session)}, Panel126->refusal))
            return;
        // The typed texts are matched before anything below judges or reads the boxes. Slot 1 is
        // represented by the role box, so the loop starts at slot 2, which is index 1.
        tasks::matchTyped(ComboBox96);
        for (int n = 2; n <= 15; ++n) tasks::matchTyped(Panel126->slot[n - 1]);
        const QString role = ComboBox96->currentText();
        const bool roleRefused = !tasks::acceptedEntry(role, tasks::chosen(ComboBox96));
        // The role and the slots are both checked before answering, so one message can cover all
        // refused entries.
        const std::vector<int> refused = Panel126->refused();
        if (roleRefused || !refused.empty()) {
            if (roleRefused && !role.isEmpty() && role.at(0) >= QLatin1Char('a') && role.at(0) <= QLatin1Char('z')) ComboBox96->setFocus();
            Panel126->showRefused(refused, roleRefused);
            return;
        }
        bool ok = false;
        // An empty or non-numeric label makes ok false and ends the Close. " 42 " gives 42 and
        // then the key "42", the same form for the lookup, the held edit and the save.
        const qlonglong tranid = Label1524->text().trimmed().toLongLong(&ok);
        if (!ok) {
            Panel126->refusal->setText(QStringLiteral("No task is open: nothing was written."));
            Panel126->refusal->show();
            return;
        }
        TaskStatusPanel& st = *status;
        // The role box stands for slot 1; left empty, slot 1 is not this panel's to write.
        tasks::SlotEdit e;
        const QString id = QString::number(tranid);
        // loaded is what the form showed, entered what it holds now, opened what the row held.
        // With no role chosen, entered for slot 1 is set equal to loaded, so slot 1 counts as
        // unchanged.
        for (int n = 0; n < 15; ++n) {
            e.loaded[n] = st.loaded.to[n];
            e.entered[n] = n == 0 ? (tasks::chosen(ComboBox96) ? role : st.loaded.to[0]) : Panel126->slot[n]->currentText();
            e.opened[n] = st.stored.value(QStringLiteral("taskto%1").arg(n + 1));
        }
        // The slots a Close wrote are the form's now.
        const auto wrote = [&](const tasks::SlotEdit& done) {
            // Slots whose entry equals loaded were not written and are skipped. The false means
            // their status was not restarted, so the taskstat values in stored stay. done is
            // separate from the panel's snapshot, which slotWritten() changes during the loop.
            for (int n = 0; n < 15; ++n)
                if (done.entered[n] != done.loaded[n]) slotWritten(n, done.entered[n], false);
        };
        const auto settled = [&](const tasks::SlotEdit& done) {
            wrote(done);
            Panel126->refusal->clear();
            Panel126->hide();
        };
        // A Close whose outcome stayed unknown is looked up before anything is written again.
        const tasks::SlotEdit held = heldEdit_[id];
        // held was copied first because the branches erase its entry, and the Save branch also
        // removes the empty one the lookup may have created.
        switch (holds_.before(w.db(), id, QStringList(e.entered.begin(), e.entered.end()))) {
        case SaveHold::Next::Save: heldEdit_.erase(id); break;
        case SaveHold::Next::WasSaved:
            heldEdit_.erase(id);
            // The held edit is applied and not the present one, because that is what reached the
            // database.
            settled(held);
            return;
        case SaveHold::Next::Kept:
            // The held Close stood; boxes changed since its press were not
            // part of it and stay open for the next Close (told).
            heldEdit_.erase(id);
            // The panel stays open, and the form's snapshot now includes the held write. The next
            // Close therefore compares the later changes with the right values.
            wrote(held);
            return;
        case SaveHold::Next::StillUnknown:
            Panel126->refusal->setText(QStringLiteral("Whether the last Close stands is not known yet: nothing was saved."));
            Panel126->refusal->show();
            return;
        }
        tasks::SlotsSaved s;
        try {
            s = tasks::saveSlots(w.db(), id, w.session.UserName, tasks::isSupervisor(w.session.config, w.session.UserName), e, false);
        } catch (const db::Error& err) {
            // Only a write that may or may not have happened is remembered. After a definite
            // failure the next Close starts afresh.
            if (err.outcomeUnknown()) {
                heldEdit_[id] = e;
                holds_.of(id).failed(err, QStringLiteral("The change to the assignees of task %1").arg(id));
            }
            Panel126->refusal->setText(db::explainSave(err, QStringLiteral("The assignees of the task")));
            Panel126->refusal->show();
            return;
        }
        switch (s.kind) {
        case tasks::SlotsSaved::Gone:
        case tasks::SlotsSaved::NotAllowed:
            Panel126->refusal->setText(s.kind == tasks::SlotsSaved::Gone
                                           ? QStringLiteral("Task %1 is no longer on file: nothing was written.").arg(tranid)
                                           : allow::refusal(QStringLiteral("change the assignees of this task"),
                                                            {tasks::peopleParty(QString(), w.session)}));
            Panel126->refusal->show();
            return;
        case tasks::SlotsSaved::Changed:
            // The entries stay; what the other save left is what a second Close writes over.
            for (auto it = s.conflict.now.begin(); it != s.conflict.now.end(); ++it) st.stored.insert(it.key(), it.value());
            dialogs::message(tasks::slotConflictText(id, s.conflict, QStringLiteral("Close")));
            Panel126->refusal->setText(QStringLiteral("Not saved: task %1 was changed by someone else meanwhile. Your entries are kept; "
                                                      "press Close again to save them over it.")
                                           .arg(id));
            Panel126->refusal->show();
            // The form's loaded values are not moved, so the entries still count as changes and a
            // second Close writes them, now measured against what the other save left.
            return;
        // Unchanged leaves the same way as Written: the panel closes.
        case tasks::SlotsSaved::Unchanged:
        case tasks::SlotsSaved::Written: break;
        }
        // Told on the task form's own status line, because the refusal label is hidden with this
        // panel a moment later.
        if (w.db().savedAfterLostAnswer())
            ui::tell(st.Label2999, db::savedAfterLostAnswer(QStringLiteral("The assignee list of task ") + id), true);
        settled(e);
    });
}

// Called for a slot already written to the database, to bring the form in line. n counts from 0,
// so the column is taskto and n + 1.
void TaskStatusParts::slotWritten(int n, const QString& who, bool restarted) {
    TaskStatusPanel& st = *status;
    // stored follows the database in every case, even when the box keeps the operator's own entry.
    // Otherwise the next Save would report this write as a foreign change.
    st.stored.insert(QStringLiteral("taskto%1").arg(n + 1), who);
    // A restarted slot begins again at "Not Started", or with no status when it was emptied.
    if (restarted) st.stored.insert(QStringLiteral("taskstat%1").arg(n + 1), who.isEmpty() ? QString() : QStringLiteral("Not Started"));
    // A box the operator left alone shows the slot as it now is; the Save
    // compares with that.
    const QString shown = st.fields().to[n];
    // Say loaded is A and B was written. A box still showing A moves to B, and so does loaded. A
    // box showing C keeps it and loaded stays A, so C still counts as the operator's change at the
    // next Save.
    if (shown == st.loaded.to[n] || shown == who) {
        // In the creator's view fields() reads slot 1 from these two boxes, so updating the extra
        // panel alone would make the next Save write the old name back.
        if (n == 0 && st.creatorView) {
            ComboBox68->setCurrentIndex(-1);
            ComboBox96->setCurrentIndex(-1);
            ComboBox68->setCurrentText(QString());
            ComboBox96->setCurrentText(QString());
            (tasks::isTaskRole(who) ? ComboBox96 : ComboBox68)->setCurrentText(who);
        }
        Panel126->slot[n]->setCurrentText(who);
        st.loaded.to[n] = who;
    }
    // The listeners are told even when the box kept another entry, since the slot itself has
    // changed.
    for (const auto& f : slotsWritten) f(n, who);
}
