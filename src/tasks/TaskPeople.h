#pragma once
// The People panel (Panel173) of the Task Status panel: the fifteen slots of
// the open task, and "Update", which puts other people (in slots 6 to 15
// also a role) into them.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <vector>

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

enum class PeopleSaved { Saved, Gone, NotAllowed };
// Writes every slot whose stored assignee differs from `to` in one statement:
// the new assignee starts "Not Started" on today's date, an emptied slot is
// freed. The creator (compared exactly) or a supervisor only, checked in the
// statement itself.
PeopleSaved savePeople(db::Connection& c, const QString& tranid, const QString& user, bool supervisor,
                       const std::array<QString, 15>& to);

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

    std::array<QString, 15> stored;   // the slots as the task opened

private:
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusPanel& status;
    TaskStatusParts& parts;
};
