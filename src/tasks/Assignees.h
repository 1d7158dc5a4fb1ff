#pragma once
// The assignee boxes of the task panels: one list (the enabled users by name,
// then the role names) read once in one round trip and given to every box,
// and the extra-assignee panel with a box for each of the fifteen slots, on
// the New Task panel as Panel116 and on the Task Status panel as Panel126.
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
namespace db { class Connection; }

namespace tasks {

// The entries of every assignee box, in one round trip.
QStringList readAssignees(db::Connection& c);
// Gives `entries` to each box, keeping no text.
void fillAssignees(const std::vector<QComboBox*>& boxes, const QStringList& entries);

// The box holds an entry chosen from its list (not only a text typed).
bool chosen(const QComboBox* box);
// Makes a typed text that equals an entry (capitals count) the chosen entry.
void matchTyped(QComboBox* box);

class ExtraAssignees : public QFrame {
public:
    // `names`: the boxes of slots 1 to 15; `close`: the Close button's name.
    ExtraAssignees(QWidget* parent, const char* name, const std::array<const char*, 15>& names, const char* close, int x, int y);

    std::array<QComboBox*, 15> slot;   // slot[0] is slot 1, shown only
    QPushButton* Close;
    QLabel* refusal;                   // names the refused boxes

    // The slots (1–15) among `from`..15 whose boxes the accepted-entry rule refuses.
    std::vector<int> refused(int from = 2) const;
    // After a refusal: the boxes that begin with a lower-case letter take the
    // focus in slot order (the last keeps it), and the message names them all.
    void showRefused(const std::vector<int>& slots, bool roleBoxRefused = false);
    std::vector<QComboBox*> boxes() const { return {slot.begin(), slot.end()}; }
};

}  // namespace tasks
