#pragma once
// "Update Member Details" (UpdatePan): the account-holder or payer names that
// a payment-file import found to differ from the stored ones, accepted or
// discarded one at a time.
#include <QtWidgets/QFrame>
#include <memory>

#include "payments/NameCorrections.h"

class Shell;
class QLabel;
class QPushButton;
namespace ui { class StringGrid; }

class NameCorrectionPanel : public QFrame, public NameCorrections {
public:
    explicit NameCorrectionPanel(Shell& w);
    ~NameCorrectionPanel() override;

    std::unique_ptr<ui::StringGrid> UpGrid;
    QLabel* Label499;   // "Debit Orders" or "Stop Orders": the kind of file compared
    QPushButton *Button22, *Button23, *CloseUpdate;

    // For the import: starts a list of the kind, adds its rows, shows the panel.
    void startList(const QString& kind);
    void addRow(const QString& member, const QString& nameInFile, const QString& nameInDb, const QString& memberName,
                const QString& debitOrderKey);
    void showList();
    // The names a check run found, in one go.
    void showNameDifferences(const QString& kind, const std::vector<imports::NameDifference>& rows) override;

    void Button22Click();
    void Button23Click();
    void CloseUpdateClick();

private:
    Shell& w;
    int rows_ = 0;    // data rows filled
    void removeFirst();
};
