#pragma once
// The People panel (Panel173) of the Task Status panel: the fifteen slots of
// the open task, and "Update", which puts other people (in slots 6 to 15
// also a role) into them.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <map>
#include <vector>

#include "shared/Edits.h"
#include "tasks/TaskHolds.h"

class Shell;
class TaskManPanel;
class TaskStatusPanel;
class TaskStatusParts;
class QLabel;
class QPushButton;
namespace db { class Connection; }

namespace tasks {

// The slots (1–15) whose text changed from `stored` and is no entry of its
// list: slots 1 to 5 take a person, slots 6 to 15 a person or a role. An
// emptied slot passes, except slot 1, which a task cannot lose.
std::vector<int> refusedSlots(const std::array<QString, 15>& shown, const std::array<QString, 15>& stored,
                              const QStringList& people, const QStringList& roles);
QString refusalText(const std::vector<int>& slots);

// The fifteen slots of the open task in one of its forms: as the form was
// filled, as the operator leaves it, and as the row held them when the form
// was filled (after a conflict: as the other save left them).
struct SlotEdit {
    std::array<QString, 15> loaded, entered, opened;
};

struct SlotsSaved {
    enum Kind { Written, Unchanged, Gone, NotAllowed, Changed } kind = Written;
    edits::Conflict conflict;   // Changed
    std::vector<int> written;   // the slots written, 0-based
};

// One save on the row read under its lock: only the slots the operator
// changed, each only while the row still holds what the form was filled
// from; a slot someone else changed meanwhile is a conflict and nothing is
// written. `restart`: a slot given a person starts again "Not Started" on
// today's date, an emptied one is freed (the People panel); else only the
// assignee is written (the extra assignees). The creator (compared exactly)
// or a supervisor only, as the row holds it.
SlotsSaved saveSlots(db::Connection& c, const QString& tranid, const QString& user, bool supervisor, const SlotEdit& e, bool restart);
// What the operator reads of a conflict; `button` the one that saves.
QString slotConflictText(const QString& tranid, const edits::Conflict& conflict, const QString& button);

}  // namespace tasks

class TaskPeoplePanel : public QObject {
public:
    TaskPeoplePanel(Shell& w, TaskManPanel& taskman, TaskStatusPanel& status, TaskStatusParts& parts);

    QPushButton* Button587;   // "People" on the Task Status panel
    QPushButton* Button589;   // "Update"
    QPushButton* Button588;   // "Close"
    QLabel* Label173Why;      // what "Update" did or why it did not

    void Button587Click();
    void Button589Click();
    void Button588Click();
    // A slot's text changed by the operator: copied to its extra-assignee box.
    void slotChange(int slot);   // 0-based
    void ComboBox264Change() { slotChange(0); }
    void ComboBox265Change() { slotChange(1); }
    void ComboBox266Change() { slotChange(2); }
    void ComboBox267Change() { slotChange(3); }
    void ComboBox268Change() { slotChange(4); }
    void ComboBox285Change() { slotChange(5); }
    void ComboBox286Change() { slotChange(6); }
    void ComboBox287Change() { slotChange(7); }
    void ComboBox288Change() { slotChange(8); }
    void ComboBox289Change() { slotChange(9); }
    void ComboBox293Change() { slotChange(10); }
    void ComboBox294Change() { slotChange(11); }
    void ComboBox295Change() { slotChange(12); }
    void ComboBox296Change() { slotChange(13); }
    void ComboBox297Change() { slotChange(14); }

    std::array<QString, 15> stored;   // the slots as the form shows them unchanged
    std::array<QString, 15> opened;   // the row's slots the form was filled from
    // Slot `n` (0-based) now holds `who`, written by this operator here or on
    // the extra assignees: the form takes it where its box was left alone.
    void slotWritten(int n, const QString& who);

private:
    tasks::TaskHolds holds_;   // an Update whose outcome stayed unknown, per task
    std::map<QString, std::array<QString, 15>> heldTo_;   // the slots that Update wrote
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusPanel& status;
    TaskStatusParts& parts;
};
