/*
 * Makes the labels the order screens use and turns times into text; setData keeps the whole value
 * in the property hvxValue and shows a shortened copy, so that dataOf can give back what was set
 * rather than what fitted.
 */
#include "stock/OrderParts.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>

#include "platform/ui/Ui.h"

namespace stock::orderparts {

QLabel* dataLabel(QWidget* p, const char* name, int x, int y, int w, int h) {
    auto* l = ui::make<QLabel>(p, name);
    l->setGeometry(x, y, w, h);
    return l;
}

void setData(QLabel* l, const QString& text) {
    l->setProperty("hvxValue", text);
    // Measured with the label's present width and font, so a later change of either needs setData
    // again.
    const QString shown = QFontMetrics(l->font()).elidedText(text, Qt::ElideRight, l->width() - 2);
    l->setText(shown);
    l->setToolTip(shown == text ? QString() : text);
}

QString dataOf(const QLabel* l) {
    // A label that never went through setData has no such property; its visible text is the value
    // then.
    const QVariant v = l->property("hvxValue");
    return v.isValid() ? v.toString() : l->text();
}

QLabel* messageLabel(QWidget* p, const char* name, int x, int y, int w, int h) {
    auto* l = ui::make<QLabel>(p, name);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setRed(l);
    l->hide();
    return l;
}

QString plainTime(const QDateTime& t) {
    // 9 March 2024, 07:05 comes out as 2024/3/9 7:5.
    if (!t.isValid()) return {};
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(t.date().year())
        .arg(t.date().month())
        .arg(t.date().day())
        .arg(t.time().hour())
        .arg(t.time().minute());
}

QString invoiceText(const QString& who, const QDateTime& when) {
    return who + QLatin1Char(' ') + ui::shortDate(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace stock::orderparts
