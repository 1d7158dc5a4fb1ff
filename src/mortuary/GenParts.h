/*
 * Builds the captioned fields, time pickers, grids and hidden labels of the generator panels at
 * fixed pixel positions, so that the panel code gives just names, captions and places. Plain
 * widgets come back as raw pointers, while a grid comes back in a unique_ptr that the caller has
 * to keep.
 */
#pragma once
// Small builders the generator panels share.
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTimeEdit>
#include <memory>

#include "platform/ui/Ui.h"

namespace mortuary::genparts {

inline QLineEdit* field(QWidget* p, const char* name, const QString& caption, int x, int y, int w) {
    return ui::captionLeft(p, caption, ui::edit(p, name, x, y, w));
}
inline QTimeEdit* timeField(QWidget* p, const char* name, int x, int y, int w = 70) {
    auto* t = ui::make<QTimeEdit>(p, name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setGeometry(x, y, w, 21);
    return t;
}
inline std::unique_ptr<ui::StringGrid> grid(QWidget* p, const char* name, const QStringList& heads, const QVector<int>& widths, int x, int y,
                                            int w, int h) {
    auto g = std::make_unique<ui::StringGrid>(p, name, int(heads.size()), 2);
    g->setGeometry(x, y, w, h);
    g->setHeadings(heads);
    // Widths go to columns by position, so their order must follow heads; the services list gives
    // 0 for its id column.
    for (int c = 0; c < widths.size(); ++c) g->setColWidth(c, widths[c]);
    g->widget()->verticalHeader()->setDefaultSectionSize(18);
    return g;
}
inline QLabel* hiddenKey(QWidget* p, const char* name) {
    QLabel* l = ui::label(p, name, QString(), 0, 0);
    l->hide();
    return l;
}
// A date and time as the lists show them.
inline QString when(const QDateTime& t) {
    return ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace mortuary::genparts
