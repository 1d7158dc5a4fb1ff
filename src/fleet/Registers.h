#pragma once
// The fleet's small registers (damage, inspections, the event log, the
// schedule, bookings and odometer checks, washes and fuel, fines, incidents,
// branch inspection): their install, demo rows and the builders they share.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "platform/ui/Ui.h"

class Shell;
namespace db { class Connection; }

namespace fleet {

void installFleetRegisters(Shell& w);
void seedDemoRegisters(db::Connection& c);

namespace regs {

inline std::unique_ptr<ui::StringGrid> grid(QWidget* p, const char* name, const QStringList& heads, const QVector<int>& widths, int x, int y,
                                            int w, int h, int hidden = -1) {
    auto g = std::make_unique<ui::StringGrid>(p, name, int(heads.size()), 2);
    g->setGeometry(x, y, w, h);
    g->setHeadings(heads);
    for (int c = 0; c < widths.size(); ++c) g->setColWidth(c, widths[c]);
    if (hidden >= 0) g->hideColumn(hidden);
    g->widget()->verticalHeader()->setDefaultSectionSize(18);
    return g;
}
// Writes the rows from row 1 on, the grid growing as needed; at least one data row.
inline void fill(ui::StringGrid& g, const std::vector<QStringList>& rows, int minRows = 2) {
    g.setRowCount(std::max<int>(minRows, int(rows.size()) + 1));
    for (int r = 1; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) g.setCell(c, r, QString());
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < g.colCount(); ++c) g.setCell(c, int(r) + 1, rows[r][c]);
}
inline QString longTime(const QDateTime& t) { return t.isValid() ? t.time().toString(QStringLiteral("HH:mm:ss")) : QString(); }
inline QString dateTime(const QDateTime& t, const QString& sep = QStringLiteral(" ")) {
    return t.isValid() ? ui::shortDate(t.date()) + sep + longTime(t) : QString();
}

}  // namespace regs
}  // namespace fleet
