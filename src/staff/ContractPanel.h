#pragma once
// "My Contract": every user reads the own employment contract; the contracts
// administrator (right "Upload Contracts") also gets this panel with the
// employees, the upload and the viewer for any employee.
#include <QtWidgets/QFrame>
#include <memory>

#include "shared/SaveHold.h"
#include "staff/Contracts.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

namespace staff {

class ContractPanel : public QFrame {
public:
    explicit ContractPanel(Shell& w);
    ~ContractPanel() override;

    QComboBox* ContractUser;    // "Username"
    QLineEdit* ContractFile;    // "Contract File"
    QLabel* Status;
    QPushButton *Button274, *Button277, *Button329, *Button278;
    std::unique_ptr<ui::StringGrid> ContractGrid;

    void ReadMyContract1Click();
    void Button274Click();
    void Button277Click();
    void Button329Click();
    void Button278Click();
    // A row of the list picks its employee in "Username".
    void ContractGridSelectCell(int col, int row);

private:
    void listEmployees();
    // Tells the operator on the panel when it shows, else in a message.
    void tell(const QString& text, bool done);
    Shell& w;
    SaveHold hold_;
    contracts::Unsettled unsettled_;   // the copies of the upload the hold waits on
};

}  // namespace staff
