#pragma once
// The IR-number list (Panel190) on the task manager: the next IR number and
// the tasks that carry one, newest number first by year and counter, open
// tasks' descriptions in blue; a row opens its task.
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <memory>

class Shell;
class TaskManPanel;
class TaskStatusPanel;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
namespace ui { class StringGrid; }
namespace db { class Connection; }

namespace tasks {
// The views of the list, in the box's order.
enum class IrView { InProgress, Last20, Last100, All };
// The list's statement for a view: rows with an IR number by year, then
// counter, descending, through the index on both.
QString irListQuery(IrView v);
}  // namespace tasks

class IrListPanel : public QFrame {
public:
    IrListPanel(Shell& w, TaskManPanel& taskman, TaskStatusPanel& status);
    ~IrListPanel() override;

    QPushButton* Button660;   // "Ir Numbers" on the task manager
    QLabel* Label2850;        // "Next IR Nr : "
    QComboBox* ComboBox335;   // "Select View"
    std::unique_ptr<ui::StringGrid> sg82;
    QPushButton* Button661;   // "Close"

    void Button660Click();
    void ComboBox335Change();
    void sg82DrawCell(QPainter& p, const QRect& r, int col, int row);
    void sg82SelectCell(int col, int row);
    void Button661Click();

private:
    Shell& w;
    TaskManPanel& taskman;
    TaskStatusPanel& status;
};
