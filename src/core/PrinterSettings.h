#pragma once
// Settings > "Printers": the line pitches of receipts and reports, the queue
// each logical printer goes to, and the menu switch that turns receipt
// printing on and off.
#include <QtWidgets/QFrame>
#include <optional>

class Shell;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PrinterSettingsPanel : public QFrame {
public:
    explicit PrinterSettingsPanel(Shell& w);

    QLabel* Title;
    QGroupBox* PrinterSetup;   // "Printer Settings"
    QLineEdit* RecSpace;       // "Receipt Spacing"
    QLineEdit* Repspace;       // "Report Spacing"
    QLineEdit* Edit343;        // "Only this session :"
    QPushButton* Button607;    // "Update"
    QPushButton* SavePrintSetup;
    QPushButton* ClosePrintSetup;
    // Which printer queue each logical printer goes to, or that it is missing.
    QGroupBox* PrinterQueues;
    QLabel *QueueReceipt, *QueueReport, *QueueCard;
    // The queue of this workstation that "Receipt" and "Report" go to (kept in hvx.conf).
    QComboBox *ReceiptQueue, *ReportQueue;
    QPushButton* SaveQueues;   // "Use"
    QPushButton* CloseSett;    // closes the panel, also once "Update" has put the settings away
    QAction* Print1 = nullptr; // Settings > "Print Receipts On", a check item

    // Connects the menu entries Settings > "Printers" and "Print Receipts On".
    void attachMenu(QAction* printers, QAction* printReceiptsOn);
    // Registers the panel (built when first opened), the workstation's
    // queues at start-up and the Settings menu's printer entries.
    static void install(Shell& w);

    void Printer1Click();
    void ClosePrintSetupClick();
    void SavePrintSetupClick();
    void Button607Click();
    void Print1Click();
    void CloseSettClick();
    void showQueues();
    void SaveQueuesClick();

private:
    // The field as a whole number; reports a conversion error and gives nullopt otherwise.
    std::optional<int> integer(QLineEdit* e);
    Shell& w;
};

// A line pitch that "Save" accepts.
inline bool validPitch(int v) { return v > 0 && v < 300; }
