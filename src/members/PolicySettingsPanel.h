#pragma once
// The policy settings (Settings > Policy Information): the premium table's
// rows, a new or changed row, and a new plan.
#include <QtWidgets/QFrame>
#include <memory>
#include <vector>

#include "members/PremiumTable.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class PolicySettingsPanel : public QFrame {
public:
    explicit PolicySettingsPanel(Shell& w);
    ~PolicySettingsPanel() override;

    QFrame* PolSett;   // the panel itself
    std::unique_ptr<ui::StringGrid> PolGrid;
    QPushButton *ClosePolSett, *NewPolSett, *NewPolTipe;
    // NewPol: "New Policy Setting"
    QFrame* NewPol;
    QComboBox *PolOrg, *PolGroup, *PoloTipe;
    QLineEdit *PolAgeFrom, *PolAgeTo, *PolPrem, *PolActive, *PolContr, *PolComm, *PolCover;
    QLabel* Label359;   // "All fields are required !"
    QPushButton *OkNewPol, *CancelNewPol;
    // NewPolTT: "New Policy Tipe"
    QFrame* NewPolTT;
    QLineEdit* NewTipePol;
    QPushButton *AddPolTipe, *CancPolTipe;

    bool NewPolNow = false;   // the entry panel makes a new row
    int NewPolRow = 0;        // the grid row it edits otherwise

    void PolicyInformation1Click();
    void NewPolSettClick();
    void PolGridSelectCell(int col, int row);
    void OkNewPolClick();
    void CancelNewPolClick();
    void NewPolTipeClick();
    void AddPolTipeClick();
    void CancPolTipeClick();
    void ClosePolSettClick();

protected:
    // The list takes the panel's room on larger screens.
    void resizeEvent(QResizeEvent* e) override;

private:
    Shell& w;
    std::vector<premiums::Line> lines_;   // the listed rows, grid row n is line n - 1
    edits::Memory opened_;                // what the entry panel was filled from
    QString openedId_;                    // and the row's key
    premiums::Entry entry() const;
    void fillGrid();
    void fillLists();
};
