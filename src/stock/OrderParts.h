#pragma once
// Small pieces the order request and asset panels share.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>

class QLabel;
class QWidget;
class Shell;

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
// Runs a save: a database error is told as that save's ("The order was not
// saved: ..." or that it may have been saved, when `panel` closes so that it
// is not saved twice). False when it did not complete.
bool saving(Shell& w, const QString& what, const std::function<void()>& fn, QWidget* panel = nullptr);

}  // namespace stock::orderparts
