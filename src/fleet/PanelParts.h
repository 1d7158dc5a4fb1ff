/*
 * Builds input widgets at fixed places on a parent and moves dates and texts in and out of them.
 * dateOf and setDate belong together: both treat ui::kFirstDate as the missing date, so a panel
 * that fills a field with one should read it with the other.
 */
#pragma once
// Small builders the fleet's panels share: a captioned field in one line,
// dates that may be missing, grid rows.
#include <QtCore/QDate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTimeEdit>

#include "platform/ui/Ui.h"

namespace fleet::parts {

inline QLineEdit* field(QWidget* p, const char* name, const QString& caption, int x, int y, int w) {
    return ui::captionLeft(p, caption, ui::edit(p, name, x, y, w));
}
inline QDateEdit* dateField(QWidget* p, const char* name, const QString& caption, int x, int y, int w = 110) {
    QDateEdit* d = ui::dateEdit(p, name, x, y, w);
    if (!caption.isEmpty()) ui::placeCaptionLeft(p, caption, d);
    return d;
}
// The index is set to -1 after the items are added, because Qt selects the first item of a filled
// combo by itself.
inline QComboBox* comboField(QWidget* p, const char* name, const QString& caption, int x, int y, int w, const QStringList& items,
                             bool freeText = true) {
    QComboBox* c = ui::combo(p, name, x, y, w, 21, freeText);
    c->addItems(items);
    c->setCurrentIndex(-1);
    if (!caption.isEmpty()) ui::placeCaptionLeft(p, caption, c);
    return c;
}
inline QTimeEdit* timeField(QWidget* p, const char* name, int x, int y, int w = 70) {
    auto* t = ui::make<QTimeEdit>(p, name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setGeometry(x, y, w, 21);
    return t;
}
inline QPlainTextEdit* memo(QWidget* p, const char* name, int x, int y, int w, int h) {
    auto* m = ui::make<QPlainTextEdit>(p, name);
    m->setGeometry(x, y, w, h);
    return m;
}
// A date field's date, none for the missing date.
inline QDate dateOf(const QDateEdit* d) { return d->date() == ui::kFirstDate ? QDate() : d->date(); }
// An invalid date is swapped for ui::kFirstDate, since QDateEdit ignores an invalid one and would
// keep its old value.
inline void setDate(QDateEdit* d, const QDate& v) { d->setDate(v.isValid() ? v : ui::kFirstDate); }
// The text a combo shows.
inline QString textOf(const QComboBox* c) { return c->currentText(); }
// A text not in the list gives index -1; an editable combo still shows it.
inline void setText(QComboBox* c, const QString& t) {
    c->setCurrentIndex(c->findText(t));
    if (c->isEditable()) c->setEditText(t);
}

}  // namespace fleet::parts
