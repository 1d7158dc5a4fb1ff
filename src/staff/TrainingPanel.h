#pragma once
// "Staff Training": the active users with their first four training flags,
// and all eleven flags of the chosen account to tick and store.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>
#include <vector>

class Shell;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace ui { class StringGrid; }

namespace staff {

class TrainingPanel : public QFrame {
public:
    explicit TrainingPanel(Shell& w);
    ~TrainingPanel() override;

    std::unique_ptr<ui::StringGrid> sg103;
    QLabel *UserLabel, *Status;
    QComboBox* Branch;
    std::array<QCheckBox*, 11> flags;
    QPushButton *Button337, *Button338;

    void raining1Click();
    void sg103SelectCell(int col, int row);
    void Button337Click();
    void Button338Click();

private:
    Shell& w;
    qlonglong account_ = 0;
    std::array<bool, 11> loaded_{};   // the account's flags as read: what the operator changed is what differs
};

}  // namespace staff
