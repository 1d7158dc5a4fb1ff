#pragma once
// Small pieces the stock panels share.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <functional>

#include "platform/ui/Ui.h"

namespace stock::parts {

// A red message, hidden until a refusal shows it.
inline QLabel* redLabel(QWidget* p, const char* name, const QString& text, int x, int y) {
    QLabel* l = ui::label(p, name, text, x, y);
    ui::setRed(l);
    l->hide();
    return l;
}

// A list to choose from (no free text).
inline QComboBox* list(QWidget* p, const char* name, int x, int y, int w = 160) { return ui::combo(p, name, x, y, w, 21, false); }

// A list's handler runs when the user picks an entry; filling it from code runs none.
inline void onPick(QComboBox* c, std::function<void()> fn) {
    QObject::connect(c, &QComboBox::activated, c, [fn = std::move(fn)](int) { fn(); });
}

// The entry chosen from a list, empty when none is.
inline QString chosen(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

inline void fillList(QComboBox* c, const QStringList& entries) {
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
}

inline void refuse(QLabel* l, const QString& why) {
    l->setText(why);
    l->show();
}

}  // namespace stock::parts
