#pragma once
// Small pieces the order request and asset panels share.
#include <QtCore/QDateTime>
#include <QtCore/QString>

class QLabel;
class QWidget;

namespace stock::orderparts {

// A label that shows a value in a fixed place: a value wider than the label
// ends in "…" and shows whole as its tool tip.
QLabel* dataLabel(QWidget* p, const char* name, int x, int y, int w, int h = 18);
void setData(QLabel* l, const QString& text);
// The whole value of a data label.
QString dataOf(const QLabel* l);
// A word-wrapped message, hidden until there is one.
QLabel* messageLabel(QWidget* p, const char* name, int x, int y, int w, int h);
// year/month/day hour:minute, without leading zeros.
QString plainTime(const QDateTime& t);
// Who marked an invoice received and when: "<who> <short date> <time>".
QString invoiceText(const QString& who, const QDateTime& when);

}  // namespace stock::orderparts
