#pragma once
// The key register "Keys": the People and Keys grids, and laid over them the
// catalogue panel ("Key Admin"), the holder panel ("Holder Admin"), the
// inventory with its condition panel, and the reports.
#include <QtWidgets/QFrame>
#include <memory>
#include <vector>

#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }
namespace staff::keys { struct CatalogueKey; }

class KeysPanel : public QFrame {
public:
    explicit KeysPanel(Shell& w);
    ~KeysPanel() override;

    std::unique_ptr<ui::StringGrid> sg64, sg65;   // People, Keys
    QPushButton *Button427, *Button519, *Button524, *Button426;
    // the catalogue
    QFrame* KeyAdmin;
    QLineEdit *KeyNr, *KeyDesc, *KeyOrig;
    QComboBox *KeyBranch, *KeyRemove;
    QLabel *KeyStatus, *KeyTranid;
    QPushButton *Button434, *Button482, *Button484;
    // the holder
    QFrame* HolderAdmin;
    QLabel *HolderName, *HolderStatus;
    std::unique_ptr<ui::StringGrid> HolderGrid;
    QComboBox *GiveKey, *ReceiveKey;
    QCheckBox *CheckBox516, *PrintNow;
    QPushButton *Button502, *Button517, *Button518;
    // the inventory
    QFrame* KeyInventory;
    QComboBox* ComboBox231;
    std::unique_ptr<ui::StringGrid> sg61;
    QLabel* InvStatus;
    QPushButton *Button522, *Button520;
    QFrame* KeyCondition;
    QLabel *CondKey, *IrNote, *CondStatus;
    QComboBox* ComboBox232;
    QLineEdit* IrNr;
    QPushButton *Button521, *Button523;
    // the reports
    QFrame* KeyReports;
    QCheckBox *ReportPeople, *ReportKeys, *ReportInventory;
    QDateEdit* ReportDay;
    QComboBox* ReportKey;
    QLabel *ReportStatus, *ReportWritten;
    QPushButton *Button526, *Button525;

    void Keys1Click();
    void Button427Click();
    void sg65SelectCell(int col, int row);
    void Button434Click();
    void Button482Click();
    void Button484Click();
    void sg64SelectCell(int col, int row);
    void Button502Click();
    void Button517Click();
    void CheckBox516Click();
    void Button518Click();
    void Button426Click();

    void Button519Click();
    void ComboBox231Change();
    void sg61SelectCell(int col, int row);
    void ComboBox232Change();
    void Button521Click();
    void Button523Click();
    void Button522Click();
    void Button520Click();
    void Button524Click();
    void Button526Click();
    void Button525Click();

private:
    void buildCatalogue();
    void buildHolder();
    void buildInventory();
    void buildReports();
    void fillOverview();
    void listHolder(bool all);
    void fillBranches();
    void fillRemoval();
    // The right "Keys" asked at the click; false once the refusal is said.
    bool may(const QString& what);
    // The key on the catalogue panel as the panel shows it.
    staff::keys::CatalogueKey shownKey() const;
    Shell& w;
    SaveHold inventoryHold_;
    edits::Memory editing_;   // what the catalogue panel was filled from
};
