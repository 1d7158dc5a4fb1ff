#pragma once
// The coffin inspection panel "coffininsp" with its condition panel
// (Panel170) and add panel (Panel174).
#include <QtWidgets/QFrame>
#include <memory>

#include "shared/SaveHold.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class CoffinInspPan : public QFrame {
public:
    explicit CoffinInspPan(Shell& w);
    ~CoffinInspPan() override;

    QComboBox* ComboBox257;
    QPushButton *Button571, *Button572, *Button573, *Button570;
    std::unique_ptr<ui::StringGrid> sg105;
    QLabel* Label2646;
    QFrame* Panel170;
    QLabel *Label2616, *Label2631, *Label2617;
    QComboBox* ComboBox258;
    QLineEdit* Edit758;
    QPushButton *Button576, *Button577;
    QFrame* Panel174;
    QComboBox *ComboBox272, *ComboBox273;
    QLineEdit *Edit762, *Edit763;
    QPushButton *Button594, *Button593;

    void Coffin1Click();
    void ComboBox257Change();
    void Button571Click();
    void sg105SelectCell(int col, int row);
    void ComboBox258Change();
    void Button576Click();
    void Button577Click();
    void Button573Click();
    void Button594Click();
    void Button593Click();
    void Button572Click();
    void Button570Click();

private:
    void headings(bool misspelt);
    void emptyGrid();
    void addLine(const QStringList& cells, bool atEnd);
    Shell& w;
    bool newItemHidden_ = false;
    // An inspection whose outcome stayed unknown, looked up at the next
    // Save, and the grid's lines it held.
    SaveHold hold_;
    QStringList heldLines_;
};
