/*
 * Checks, saves and shows changes to the fifteen people slots of a task. Button589Click compares
 * the boxes with `stored` through refusedSlots, looks up any earlier Update with unknown outcome,
 * and then calls saveSlots, which decides on the locked row what may be written. `stored` is the
 * text the form counts as unchanged, while `opened` is what the row was last known to hold; they
 * start equal and part after a conflict or when a slot is written elsewhere while its box holds an
 * unsaved entry. Slots are 0-based in the arrays and 1-based in column names and messages.
 */
#include "tasks/TaskPeople.h"

#include <algorithm>

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/HeldSave.h"
#include "shell/Shell.h"
#include "tasks/Assignees.h"
#include "tasks/TaskHooks.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskRights.h"
#include "tasks/TaskStatus.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"

namespace {
// Shared by the check before a save and the refusal after one, so the operator reads the same
// words in both.
const QString kChangePeople = QStringLiteral("change the people of this task");
}  // namespace

namespace tasks {

// Only changed slots are judged, so a name that has since left the lists does not block a save of
// other slots. Index 5 is slot 6, the first that may hold a role. A role typed into slot 3 returns
// 3, the same role in slot 6 passes, and clearing slot 1 returns 1.
std::vector<int> refusedSlots(const std::array<QString, 15>& shown, const std::array<QString, 15>& stored,
                              const QStringList& people, const QStringList& roles) {
    std::vector<int> out;
    for (int n = 0; n < 15; ++n) {
        const QString& t = shown[n];
        if (t == stored[n]) continue;
        if (t.isEmpty()) {
            if (n == 0) out.push_back(1);
            continue;
        }
        const bool ok = people.contains(t, Qt::CaseSensitive) || (n >= 5 && roles.contains(t, Qt::CaseSensitive));
        if (!ok) out.push_back(n + 1);
    }
    return out;
}

QString refusalText(const std::vector<int>& slots) {
    QStringList names;
    for (int s : slots) names << QString::number(s);
    return QStringLiteral("Nothing was saved: slot %1 holds no one of its list (slots 1 to 5 take a person, 6 to 15 a person or a role; slot 1 cannot be empty).")
        .arg(names.join(QStringLiteral(", ")));
}

namespace {
// Built once and shared. The keys must match those of slotValues, and saveSlots takes the slot
// number from what follows the six letters of "taskto".
const std::vector<edits::Field>& slotFields() {
    static const std::vector<edits::Field> fields = [] {
        std::vector<edits::Field> f;
        for (int n = 1; n <= 15; ++n) f.push_back({QStringLiteral("taskto%1").arg(n), QStringLiteral("Slot %1").arg(n)});
        return f;
    }();
    return fields;
}

edits::Values slotValues(const std::array<QString, 15>& slots) {
    edits::Values v;
    for (int n = 0; n < 15; ++n) v.insert(QStringLiteral("taskto%1").arg(n + 1), slots[n]);
    return v;
}
}  // namespace

// The creator and all slots are read and judged under one row lock, and the update follows under
// the same lock, so no other save can slip in between the comparison and the write. Each early
// return leaves `written` empty, which is what keeps the key from being committed.
SlotsSaved saveSlots(db::Connection& c, const QString& tranid, const QString& user, bool supervisor, const SlotEdit& e, bool restart) {
    const edits::Values loaded = slotValues(e.loaded), entered = slotValues(e.entered), opened = slotValues(e.opened);
    // A save that writes nothing (a conflict, no right, the row gone) commits no key.
    const auto wrote = [](const SlotsSaved& s) { return s.kind == SlotsSaved::Written && !s.written.empty(); };
    return held::inSaveIfWritten(c, [&] {
        SlotsSaved out;
        // The creator is read together with the slots, so the right is judged on the row as it is
        // now and not on what the form shows.
        QStringList cols{QStringLiteral("taskfrom")};
        for (const edits::Field& f : slotFields()) cols << f.key;
        const db::Result r = c.query(QStringLiteral("select %1 from tasks where tranid = ? for update").arg(cols.join(QStringLiteral(", "))), {tranid});
        if (r.empty()) {
            out.kind = SlotsSaved::Gone;
            return out;
        }
        const db::Row& row = r.first();
        if (!supervisor && row.str(u"taskfrom") != user) {
            out.kind = SlotsSaved::NotAllowed;
            return out;
        }
        edits::Values now;
        for (const edits::Field& f : slotFields()) now.insert(f.key, row.str(f.key));
        const edits::Plan p = edits::plan(slotFields(), loaded, entered, opened, now);
        if (const auto settled = p.settled()) {
            out.kind = settled->kind == edits::Saved::Changed ? SlotsSaved::Changed : SlotsSaved::Unchanged;
            out.conflict = settled->conflict;
            return out;
        }
        // Kind stays Written with an empty `written`, so the caller treats the entries as settled
        // but knows that this save did not write them.
        if (p.writes.isEmpty()) return out;   // someone else made the same change
        QStringList sets;
        db::Params v;
        for (const QString& key : p.writes) {
            // "taskto12" without its first six letters is 12.
            const int n = key.mid(6).toInt();
            const QString who = entered.value(key);
            // For slot 7 given Ann this adds "taskstat7 = ?, task7date = current_timestamp,
            // taskto7 = ?" with the values "Not Started" and "Ann". For an emptied slot all three
            // columns become null. The date is part of the statement text, so just two values are
            // bound per slot.
            if (restart) {
                // The status and date are set before the assignee: the server assigns in order.
                sets << QStringLiteral("taskstat%1 = ?, task%1date = %2, taskto%1 = ?").arg(n).arg(who.isEmpty() ? QStringLiteral("null")
                                                                                                               : QStringLiteral("current_timestamp"));
                v << (who.isEmpty() ? QVariant() : QVariant(QStringLiteral("Not Started"))) << (who.isEmpty() ? QVariant() : QVariant(who));
            } else {
                // The slot's status and date stay as they are.
                sets << key + QStringLiteral(" = ?");
                v << who;
            }
            out.written.push_back(n - 1);
        }
        // Bound last because the where clause comes after all the assignments.
        v << tranid;
        // Only the slots planned: an editor's write.
        const db::EditorWrite planned;
        c.exec(QStringLiteral("update tasks set %1 where tranid = ?").arg(sets.join(QStringLiteral(", "))), v);
        return out;
    }, wrote);
}

QString slotConflictText(const QString& tranid, const edits::Conflict& conflict, const QString& button) {
    return conflict.text(QStringLiteral("Task %1").arg(tranid), button);
}

}  // namespace tasks

TaskPeoplePanel::TaskPeoplePanel(Shell& mw, TaskManPanel& tm, TaskStatusPanel& st, TaskStatusParts& ps)
    : QObject(&tm), w(mw), taskman(tm), status(st), parts(ps) {
    setObjectName(QStringLiteral("TaskPeoplePanel"));
    QFrame* p = status.Panel173;
    ui::label(p, "Label173Title", QStringLiteral("People assigned to this task"), 10, 404);
    Button587 = ui::button(taskman.Panel79, "Button587", QStringLiteral("People"), 458, 440, 60);
    Button589 = ui::button(p, "Button589", QStringLiteral("Update"), 270, 400, 75);
    Button588 = ui::button(p, "Button588", QStringLiteral("Close"), 355, 400, 75);
    // Stays off until Button587Click has found the operator to be a supervisor or the creator.
    Button589->setEnabled(false);
    Label173Why = ui::label(p, "Label173Why", QString(), 10, 428);
    Label173Why->setWordWrap(true);
    Label173Why->setFixedSize(420, 30);
    // Makes room for the message label, which starts at 428 and is 30 high, so it ends at 458.
    p->resize(p->width(), 460);
    // Slots 6 to 15 take the opener's list of people and roles.
    for (int n = 5; n < 15; ++n) status.people[n]->setProperty("hvxAssigneeBox", true);
    for (int n = 0; n < 15; ++n) tasks::onPick(status.people[n], [this, n] { slotChange(n); });
    ui::onClick(Button587, [this] { Button587Click(); });
    ui::onClick(Button589, [this] { Button589Click(); });
    ui::onClick(Button588, [this] { Button588Click(); });
    // Runs with the row a form is filled from: from here on no slot counts as changed, and a
    // message about the previous task is gone.
    status.filled.push_back([this](const db::Row& r) {
        for (int n = 0; n < 15; ++n) stored[n] = opened[n] = r.str(QStringLiteral("taskto%1").arg(n + 1));
        Label173Why->clear();
    });
    parts.slotsWritten.push_back([this](int n, const QString& who) { slotWritten(n, who); });
}

void TaskPeoplePanel::slotChange(int n) { parts.Panel126->slot[n]->setCurrentText(status.people[n]->currentText()); }

void TaskPeoplePanel::Button587Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        status.Panel173->show();
        status.Panel173->raise();
        Label173Why->clear();
        // Slots 1 to 5 take people only, filled once.
        if (status.people[0]->count() == 0) {
            QStringList names;
            for (const db::Row& u : w.db().query(QStringLiteral("select name from users where lidno like '1%' order by name")))
                names << u.str(u"name");
            for (int n = 0; n < 5; ++n) {
                QComboBox* b = status.people[n];
                // Adding items to an empty box selects the first of them, which would replace the
                // person shown. The text is therefore kept, the selection cleared and the text put
                // back, with signals blocked so that none of this looks like a change by the
                // operator.
                const QString shown = b->currentText();
                const QSignalBlocker quiet(b);
                b->addItems(names);
                b->setCurrentIndex(-1);
                b->setEditText(shown);
            }
        }
        const bool supervisor = tasks::isSupervisor(w.session.config, w.session.UserName);
        const db::Result r = w.db().query(QStringLiteral("select taskfrom from tasks where tranid = ?"), {parts.Label1524->text()});
        // With the row gone only a supervisor gets the button; saveSlots then reports the task as
        // not found.
        Button589->setEnabled(supervisor || (!r.empty() && r.first().str(u"taskfrom") == w.session.UserName));
        for (QComboBox* b : status.people) tasks::matchTyped(b);
    });
}

void TaskPeoplePanel::Button589Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // An early answer from the creator the panel knows. The binding check is the one saveSlots
        // makes on the locked row.
        if (!allow::may(kChangePeople, {tasks::peopleParty(parts.taskfrom, w.session)}, Label173Why)) return;
        std::array<QString, 15> to;
        for (int n = 0; n < 15; ++n) to[n] = status.people[n]->currentText();
        QStringList people, roles;
        for (int i = 0; i < status.people[0]->count(); ++i) people << status.people[0]->itemText(i);
        // The sixth box lists people and roles together, so what is not among the people of the
        // first box counts as a role.
        for (int i = 0; i < status.people[5]->count(); ++i) {
            const QString t = status.people[5]->itemText(i);
            if (!people.contains(t, Qt::CaseSensitive)) roles << t;
        }
        const std::vector<int> refused = tasks::refusedSlots(to, stored, people, roles);
        if (!refused.empty()) {
            for (int s : refused) status.people[s - 1]->setFocus();
            ui::tell(Label173Why, tasks::refusalText(refused), false);
            return;
        }
        const bool supervisor = tasks::isSupervisor(w.session.config, w.session.UserName);
        const QString id = parts.Label1524->text().trimmed();
        // Every slot the operator changed holds their entry now: written here,
        // or made the same by someone else meanwhile.
        const auto settled = [&](const std::array<QString, 15>& to, const std::vector<int>& written) {
            const QString stamp = ui::shortDate(sysinfo::now().date()) + QLatin1Char(' ') + ui::longTime(sysinfo::now().time());
            for (int n = 0; n < 15; ++n) {
                // Must be compared before slotWritten runs for this slot, since that can move
                // `stored` to the new text.
                if (to[n] == stored[n]) continue;
                const bool wrote = std::find(written.begin(), written.end(), n) != written.end();
                if (wrote) {
                    status.slotStatus[n]->setText(to[n].isEmpty() ? QString() : QStringLiteral("Not Started"));
                    status.slotDate[n]->setText(to[n].isEmpty() ? QString() : stamp);
                }
                parts.slotWritten(n, to[n], wrote);
            }
        };
        const QString saved = QStringLiteral("The people of task %1 are saved, but the list was not read again").arg(id);
        // An Update whose outcome stayed unknown is looked up before anything is written again.
        const std::array<QString, 15> heldTo = heldTo_[id];
        switch (holds_.before(w.db(), id, QStringList(to.begin(), to.end()))) {
        case SaveHold::Next::Save: heldTo_.erase(id); break;
        case SaveHold::Next::WasSaved:
        // Both answers mean that the earlier Update stands, so its slots are settled from what it
        // sent, not from what the boxes show now. Then the handler returns without saving, and
        // entries made since need another press.
        case SaveHold::Next::Kept: {
            heldTo_.erase(id);
            // The held Update stood: its slots start again as it wrote them.
            std::vector<int> wrote;
            for (int n = 0; n < 15; ++n)
                if (heldTo[n] != stored[n]) wrote.push_back(n);
            settled(heldTo, wrote);
            // Entries made since its press were not part of it: they stay for the next Update (told).
            if (to == heldTo) ui::tell(Label173Why, QStringLiteral("Saved."), true);
            w.afterSave(saved, [&] { status.refill(); });
            return;
        }
        case SaveHold::Next::StillUnknown:
            ui::tell(Label173Why, QStringLiteral("Whether the last Update stands is not known yet: nothing was saved."), false);
            return;
        }
        tasks::SlotsSaved s;
        try {
            // In SlotEdit's order: what the form was filled with, what the operator leaves, what
            // the row was last known to hold.
            s = tasks::saveSlots(w.db(), id, w.session.UserName, supervisor, {stored, to, opened}, true);
        } catch (const db::Error& e) {
            if (e.outcomeUnknown()) {
                // Both are recorded for the same task: the hold to look the outcome up, and the
                // slots to settle the form if it turns out to stand.
                heldTo_[id] = to;
                holds_.of(id).failed(e, QStringLiteral("The change to the people of task %1").arg(id));
            }
            ui::tell(Label173Why, db::explainSave(e, QStringLiteral("The people of the task")), false);
            return;
        }
        switch (s.kind) {
        case tasks::SlotsSaved::Gone: ui::tell(Label173Why, tasks::kTaskNotFound + QStringLiteral(": nothing was saved."), false); return;
        // The creator changed since the panel was opened. The one the panel knows already passed
        // the check at the top, so the refusal is asked for with an empty creator. Update stays
        // off until Button587Click checks again.
        case tasks::SlotsSaved::NotAllowed:
            Button589->setEnabled(false);
            ui::tell(Label173Why, allow::refusal(kChangePeople, {tasks::peopleParty(QString(), w.session)}), false);
            return;
        case tasks::SlotsSaved::Changed:
            // The entries stay; what the other save left is what a second Update writes over.
            for (int n = 0; n < 15; ++n) {
                const QString key = QStringLiteral("taskto%1").arg(n + 1);
                if (s.conflict.now.contains(key)) opened[n] = s.conflict.now.value(key);
            }
            dialogs::message(tasks::slotConflictText(id, s.conflict, QStringLiteral("Update")));
            ui::tell(Label173Why,
                     QStringLiteral("Not saved: task %1 was changed by someone else meanwhile. Your entries are kept; press Update again to save "
                                    "them over it.")
                         .arg(id),
                     false);
            return;
        case tasks::SlotsSaved::Unchanged: ui::tell(Label173Why, QStringLiteral("Nothing was changed: nothing was saved."), true); return;
        case tasks::SlotsSaved::Written: break;
        }
        // With an empty `written` this still takes the entries over as unchanged text, but touches
        // no status or date.
        settled(to, s.written);
        ui::tell(Label173Why, w.db().savedAfterLostAnswer() ? db::savedAfterLostAnswer(QStringLiteral("The people of task ") + id) : QStringLiteral("Saved."),
                 true);
        // The list behind shows the task's people as they now are.
        w.afterSave(saved, [&] { status.refill(); });
    });
}

// `opened` follows the row in every case, but the box and `stored` only where no other entry is
// waiting. If `stored` is Ann and Bob was written, a box showing Ann turns to Bob, while a box
// showing Cy keeps Cy and still counts as changed.
void TaskPeoplePanel::slotWritten(int n, const QString& who) {
    opened[n] = who;
    QComboBox* b = status.people[n];
    if (b->currentText() == stored[n] || b->currentText() == who) {
        // Blocked so that setting the text does not come back through slotChange as if the
        // operator had picked it.
        const QSignalBlocker quiet(b);
        b->setCurrentText(who);
        stored[n] = who;
    }
}

// Entries not yet saved stay in their boxes.
void TaskPeoplePanel::Button588Click() { status.Panel173->hide(); }
