#pragma once
// The Import panel on the member area: head office chooses a payment file and
// its kind, and runs the import (receipts, result file, counts) or the check
// run (names that differ from the records). The bar moves as lines are saved;
// Cancel stops the run between lines.
#include <QtWidgets/QFrame>

class Shell;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class ImportPanel : public QFrame {
public:
    explicit ImportPanel(Shell& w);

    QLineEdit* ImportFile;
    QPushButton* lookFile;
    QComboBox* ImportTipe;
    QCheckBox* UpdateMode;
    QPushButton *StartImport, *CancelImport, *ExitImport;
    QProgressBar* Probar1;
    QLabel* Label368;        // "Please wait !"
    QLabel* Label367;        // "Import finished !"
    QLabel* ImportSummary;   // the counts and the result file of the last run

    // Import > Payments.
    void ImportDebitOrder1Click();
    void lookFileClick();
    void StartImportClick();
    void CancelImportClick();
    void ExitImportClick();
    bool busy() const { return busy_; }

private:
    void checkRun();
    void importRun();
    void setBusy(bool on);
    void fitLabels();

    Shell& w;
    bool busy_ = false;
    bool cancel_ = false;
};
