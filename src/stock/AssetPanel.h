#pragma once
// The asset register: the list by branch, the entry form that adds and edits
// an asset, and the asset report printed and filed under the reports folder.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

#include "shared/Edits.h"
#include "shared/SaveHold.h"
#include "stock/Assets.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class AssetMan : public QFrame {
public:
    explicit AssetMan(Shell& w);
    ~AssetMan() override;

    QComboBox* ComboBox22;                         // the filter: "IT", "All" and the branches
    std::unique_ptr<ui::StringGrid> StringGrid3;
    QPushButton *Butt76, *PrintAss, *Button71;     // "Add New", "Print", "Close"
    QLabel* AssetRepMsg;                           // what the report printed and filed

    // --- Panel7: the entry form ---
    QFrame* Panel7;
    QLabel* Label850;                              // "Add Asset"
    QComboBox* ComboBox21;                         // branch: "IT" and the branches
    QLineEdit *Edit160, *Edit161, *Edit162, *Edit163, *Edit412;
    QCheckBox *CheckBox29, *CheckBox374;
    std::array<QLineEdit*, 7> parts{}, partSerials{};   // Edit146, 148 ... 158 and Edit147, 149 ... 159
    std::array<QLabel*, 14> partCaptions{};
    QComboBox* ComboBox113;                        // condition
    QDateEdit* dt32;
    QLabel *Label870, *Label2159, *AssetMsg;       // duplicate number, the opened asset's branch (hidden), other refusals
    QPushButton *Button77, *Button78;              // "Save", "Cancel"

    void BitBtn15Click();
    void combobox22Change();
    void StringGrid3SelectCell(int col, int row);
    void Butt76Click();
    void CheckBox29Click();
    void CheckBox374Click();
    void CheckBox374Exit();
    void Button77Click();
    void Button78Click();
    void Button71Click();
    void PrintAssClick();

    bool newMode() const { return newMode_; }

private:
    Shell& w;
    // A save whose outcome stayed unknown is looked up at its next press.
    SaveHold hold_;
    // What the form was filled from when an asset was opened.
    edits::Memory asset_;
    bool newMode_ = false;
    int row_ = 0;                                  // the list row last selected

    void buildForm();
    void clearList();
    void showParts(bool shown);
    // The asset as the form holds it.
    stock::assets::Asset fromForm() const;
    void writeRow(int row, const QString& key, const QString& nr, const QString& serial, const QString& description,
                  const std::array<QString, 7>& partNames);
};
