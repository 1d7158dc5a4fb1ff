#pragma once
// Rows typed out in a test, put into a grid through its one fill.
#include <QtCore/QStringList>
#include <vector>

#include "platform/ui/Ui.h"

inline void fillRows(ui::StringGrid& g, const std::vector<QStringList>& rows, int minRows = 2) {
    ui::GridBlock b = g.block();
    for (const QStringList& r : rows) b.addRow(r);
    g.fill(std::move(b), minRows);
}
