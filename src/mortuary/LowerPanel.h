#pragma once
// The lowering-device register (panel "Lower") with its dialogs NewLower
// (add a device or record a service) and RemDev (erase a device).
#include <QtWidgets/QFrame>
#include <memory>

#include "shared/Edits.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class LowerPan : public QFrame {
public:
    explicit LowerPan(Shell& w);
    ~LowerPan() override;

    std::unique_ptr<ui::StringGrid> LowerGrid;
    QPushButton *Button5, *DelDev, *Button4;
    QFrame* NewLower;
    QLabel *Label282, *Label287;
    QLineEdit *NewDevId, *NewDevServ;
    QComboBox* NewDevBr;
    QDateEdit* ServDate;
    QPushButton *NewLowerSave, *NewLowerCancel;
    QFrame* RemDev;
    QComboBox* SelDevRem;
    QCheckBox* SureDelDev;
    QPushButton *DelDevYes, *DelDevCancel;
    QLabel* RemDevMsg;    // why a removal did nothing
    bool NewLowDev = true;

    void LoweringDevices1Click();
    void Button5Click();
    void LowerGridSelectCell(int col, int row);
    void NewLowerSaveClick();
    void NewLowerCancelClick();
    void DelDevClick();
    void DelDevYesClick();
    void DelDevCancelClick();
    void Button4Click();

private:
    void resetGrid();
    void putRow(int row, const QStringList& cells);
    void refuse(const QString& why);
    Shell& w;
    // What the edit dialog was filled from.
    edits::Memory device_;
};
