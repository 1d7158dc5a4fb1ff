#include "tasks/TaskHooks.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <vector>

#include "shell/Shell.h"
#include "tasks/Assignees.h"

namespace tasks {

namespace {
class ExitHook : public QObject {
public:
    ExitHook(QWidget* target, QObject* owner, std::function<void()> fn) : QObject(owner), fn_(std::move(fn)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // A list's own drop-down takes the focus and gives it back: that is no exit.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) fn_();
        return false;
    }

private:
    std::function<void()> fn_;
};

// The assignee boxes by name: the pairs of both panels, the extra assignees
// of both, and the People panel's ten.
QStringList assigneeBoxNames() {
    QStringList out{QStringLiteral("ComboBox65"), QStringLiteral("ComboBox95"), QStringLiteral("ComboBox68"), QStringLiteral("ComboBox96")};
    for (int n : {136, 137, 138, 139, 140, 275, 276, 277, 278, 279, 303, 304, 305, 306, 307,
                  141, 142, 143, 144, 145, 280, 281, 282, 283, 284, 298, 299, 300, 301, 302})
        out << QStringLiteral("ComboBox%1").arg(n);
    return out;
}
}  // namespace

void onExit(QWidget* target, QObject* owner, std::function<void()> fn) { new ExitHook(target, owner, std::move(fn)); }

void onPick(QComboBox* box, std::function<void()> fn) {
    QObject::connect(box, &QComboBox::activated, box, [fn](int) { fn(); });
    if (QLineEdit* e = box->lineEdit()) QObject::connect(e, &QLineEdit::textEdited, box, [fn](const QString&) { fn(); });
}

void loadAssignees(Shell& w, QWidget& taskman) {
    const QStringList entries = readAssignees(w.db());
    std::vector<QComboBox*> boxes;
    for (const QString& n : assigneeBoxNames())
        if (auto* b = taskman.findChild<QComboBox*>(n)) boxes.push_back(b);
    for (QComboBox* b : taskman.findChildren<QComboBox*>())
        if (b->property("hvxAssigneeBox").toBool()) boxes.push_back(b);
    fillAssignees(boxes, entries);
}

}  // namespace tasks
