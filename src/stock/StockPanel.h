#pragma once
// The stock maintenance panel: the stock list with its movement history and
// statistics, and the smaller panels laid over it: adding and deleting rows,
// booking stock in and out, transfers between branches, built items, price
// adjustment and the inventory import.
#include <QtWidgets/QFrame>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "shared/Edits.h"
#include "shared/SaveHold.h"
#include "stock/Saves.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui { class StringGrid; }

class StockMain : public QFrame {
public:
    explicit StockMain(Shell& w);
    ~StockMain() override;

    // --- the list ---
    QLabel *Label324, *Label873, *Label2610;
    QComboBox* ComboBox23;                         // branch filter
    std::unique_ptr<ui::StringGrid> StockGrid, StockGridAll;
    QPushButton* Button569;                        // "Load Stats"
    QGroupBox *Maintenance, *Movement;
    QPushButton *AddItem, *DelItem, *StockAdjust, *BuilIt, *ImpStock;
    QPushButton *Button2, *OutStock, *TranStock;   // "Incoming", "Outgoing", "Transfer"
    QPushButton* Button7;                          // "Close"

    // --- StockAdd: adding a row ---
    QFrame* StockAdd;
    QLineEdit *NewSCode, *NewSOH, *NewSDes, *Edit61, *Edit62;
    QComboBox* ComboBox6;
    QLabel *Label257, *Label270;
    QPushButton *AddOk, *AddCancel;

    // --- DelSItem: deleting a row ---
    QFrame* DelSItem;
    QLineEdit* Selectdel;
    QComboBox* DelBranch;
    QCheckBox* CheckBox6;                          // "I Am Sure"
    QLabel* Label256;
    QPushButton *DelSt, *DelCan;

    // --- StockIn: booking in ---
    QFrame* StockIn;
    QLineEdit *InCode, *AmIn, *Descr;
    QDateEdit* InDate;
    QComboBox* StockInBr;
    std::array<QLineEdit*, 6> ItemNrs{};           // Edit702 to Edit707
    QLabel* Label273;
    QPushButton *NewSave, *NewCan;

    // --- StockOut: booking out ---
    QFrame* StockOut;
    QLineEdit *OutCode, *AmOut, *DescrOut;
    QDateEdit* OutDate;
    QComboBox *StockOutBr, *ComboBox270;
    QLabel* Label275;
    QPushButton *OutSave, *OutCan;

    // --- Panel9: transfers ---
    QFrame* Panel9;
    QComboBox *ComboBox25, *ComboBox26, *ComboBox27, *ComboBox269;
    QLabel *Label2204, *Label882;
    QLineEdit *Edit167, *Edit631, *Edit632, *Edit633;
    QPushButton *TranNow, *Button79;

    // --- BuiltIt: built items ---
    QFrame* BuiltIt;
    QComboBox *BuiltBranch, *BuiltItem, *AddStock, *DelStock;
    std::unique_ptr<ui::StringGrid> BuildGrid;
    QLineEdit* AddAm;
    QLabel* BuiltMsg;
    QPushButton *AddNow, *RemNow, *BuiltSave, *BuiltExit;

    // --- EditStockAmount: prices ---
    QFrame* EditStockAmount;
    QComboBox* ComboBox16;
    QLabel *Label684, *Label685, *Label686;
    QLineEdit *Edit63, *Edit64;
    QPushButton *OkStockAdj, *CanStockAdj;

    // --- Panel10: the inventory import ---
    QFrame* Panel10;
    QLineEdit* Edit170;
    QComboBox* ComboBox28;
    QLabel* ImpMsg;
    QProgressBar* ImpProgress;                     // shown while an import runs
    QPushButton *StartImp, *CanStockImp;           // "Cancel" stops a running import

    void Maintenance1Click();
    void combobox23Change();
    void StockGridSelectCell(int col, int row);
    void StockGridAllSelectCell(int col, int row);
    void Button569Click();
    void Button7Click();
    void AddItemClick();
    void AddCancelClick();
    void AddOkClick();
    void DelItemClick();
    void DelCanClick();
    void DelStClick();

    void Button2Click();
    void NewSaveClick();
    void NewCanClick();
    void OutStockClick();
    void OutCodeExit();
    void StockOutBrExit();
    void OutSaveClick();
    void OutCanClick();
    void TranStockClick();
    void ComboBox25Change();
    void ComboBox26Exit();
    void TranNowClick();
    void Button79Click();

    void BuilItClick();
    void BuiltBranchChange();
    void BuiltItemChange();
    void AddNowClick();
    void RemNowClick();
    void BuiltSaveClick();
    void BuiltExitClick();

    void StockAdjustClick();
    void combobox16Change();
    void OkStockAdjClick();
    void CanStockAdjClick();

    void ImpStockClick();
    void StartImpClick();
    void CanStockImpClick();

    // The folder the inventory file is read from (hvx.conf StockImportFolder, else the program folder).
    QString importFolder() const;

private:
    Shell& w;

    void buildList();
    void buildAdd();
    void buildDelete();
    void buildIn();
    void buildOut();
    void buildTransfer();
    void buildBuilt();
    void buildPrices();
    void buildImport();
    void writeHeadings();
    void removeListRow(int row);
    void setOnHand(const QString& code, const QString& branch, int onHand);
    // Fills the list again as it was last chosen (the operator's rows or the branch filter's).
    void reloadList();
    std::optional<QString> listBranch_;            // the filter's branch ("" all); none: the operator's rows
    bool importing_ = false, cancelImport_ = false;
    int billRows() const;
    // One hold a save of the panel: a save whose outcome stayed unknown is
    // looked up at its next press before anything is saved again.
    SaveHold addHold_, inHold_, outHold_, transferHold_, billHold_, pricesHold_;
    // What the built item and the price panels were filled from (the code
    // each shows; none while none is chosen).
    edits::Memory bill_, prices_;
    QString billCode_, pricesCode_;
    // The built item's lines as the grid shows them, line n in slot n.
    std::vector<stock::BillLine> billLines() const;
    // Runs a save (stock::save): a held save found on file closes `panel`
    // and reads the list again; one still unknown keeps the panel and its
    // entries. True when `fn` ran and stood.
    bool saving(SaveHold& hold, const QString& what, QWidget* panel, const std::function<void()>& fn);
};
