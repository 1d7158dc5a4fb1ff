#pragma once
// The fleet's small registers (damage, inspections, the event log, the
// schedule, bookings and odometer checks, washes and fuel, fines, incidents,
// branch inspection): their install, demo rows and the builders they share.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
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
    g->setRowHeight(18);
    return g;
}
inline QString longTime(const QDateTime& t) { return t.isValid() ? ui::longTime(t.time()) : QString(); }
inline QString dateTime(const QDateTime& t, const QString& sep = QStringLiteral(" ")) {
    return t.isValid() ? ui::shortDate(t.date()) + sep + longTime(t) : QString();
}

}  // namespace regs
}  // namespace fleet
