#pragma once
// The "Update Member Details" panel (UpdatePan), on which head office accepts
// or discards the names a check run found to differ from the recorded ones.
// The payment-method side owns the panel and provides this; the Import panel
// hands it the check run's lines.
#include <QtCore/QString>
#include <vector>

#include "payments/ImportRun.h"

namespace ui { class StringGrid; }

class NameCorrections {
public:
    virtual ~NameCorrections() = default;
    // `kind` is "Debit Orders" or "Stop Orders" (Label499); shows the panel in front.
    virtual void showNameDifferences(const QString& kind, const std::vector<imports::NameDifference>& rows) = 0;
};

namespace imports {
// Fills UpGrid: six rows emptied, the headings, then one row per line from
// row 1 on, the grid growing when the lines outnumber its rows.
void fillNameGrid(ui::StringGrid& grid, const std::vector<NameDifference>& rows);
}
