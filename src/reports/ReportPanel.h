#pragma once
// The reports panel: six report tabs; the "Monitor" tab holds the cashier
// monitor, the cash-up receipt number and the money removed from a register.
#include <QtWidgets/QFrame>

#include "reports/Api.h"
#include <optional>

#include "platform/ui/Ui.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QCheckBox;
class QTabWidget;

namespace reports {
// The whole rands of a typed removal: its digits up to the first "," or ".";
// none when it holds no digit.
std::optional<qlonglong> removalAmount(const QString& typed);
}

class ReportPanel : public QFrame, public ReportsApi {
public:
    explicit ReportPanel(Shell& w);

    QLabel* Label364;
    QPushButton* CloseRep;
    QTabWidget* PageControl1;
    QWidget *TabPol, *TabFin, *TabOther, *TabBranch, *TabMon, *TabSheet6;

    // Monitor tab
    QCheckBox* CashMon;
    QComboBox* combobox17;
    QLineEdit* Edit69;
    QPushButton* Button27;
    QLineEdit* Edit401;
    QPushButton* Button198;
    QPushButton* AddGrid;
    QPushButton* Button47;
    ui::StringGrid* Mongrid;
    QLabel* Label722;
    QFrame* Panel11;
    QPushButton* CashDen;

    // Opens the panel (welcome "Reports", Export > "Reports").
    void Reports1Click();
    void CloseRepClick();
    void PageControl1Change();
    void AddGridClick();
    void MongridSelectCell(int col, int row);
    void Button47Click();
    void Button27Click();
    void Button198Click();
    void CashDenClick();
    // The two-minute timer's refresh of the Cash column.
    void refreshMonitor() override;

private:
    Shell& w;
    bool cashierChosen() const;
};
