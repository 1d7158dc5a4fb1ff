/*
 * Scrolls one line of text leftwards with a repeating timer. Each timeout moves the offset and
 * asks for a repaint, which draws the text there. Text, visibility and enabled state decide
 * together whether the timer runs, so a change to one of them goes through updateTimer().
 */
#include "platform/ui/Ticker.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

namespace ui {

Ticker::Ticker(QWidget* parent, const char* name) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 128));   // teal
    setPalette(p);
    timer_->setInterval(speed_);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { advance(); });
}

void Ticker::setText(const QString& text) {
    // One line high: a line break would draw two lines, both cut.
    text_ = text;
    text_.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text_.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text_.replace(QLatin1Char('\r'), QLatin1Char(' '));
    offset_ = width();
    updateTimer();
    update();
}

void Ticker::setSpeed(int speed) {
    speed_ = speed;
    timer_->setInterval(speed);
}

bool Ticker::scrolling() const { return timer_->isActive(); }

void Ticker::advance() {
    offset_ -= step_;
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    // With a width of 300, a text 100 wide and step 2, the offset runs from 300 to -100, and the
    // next step, to -102, puts it back at 300.
    if (offset_ + textWidth < 0) offset_ = width();
    update();
}

void Ticker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(offset_, 0, fontMetrics().horizontalAdvance(text_) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text_);
}

void Ticker::updateTimer() {
    if (!isHidden() && isEnabled() && !text_.isEmpty()) {
        // Starting an active timer would begin its interval again, so frequent new texts would
        // hold up the scrolling.
        if (!timer_->isActive()) timer_->start();
    } else {
        timer_->stop();
    }
}

void Ticker::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // Only after the base call does isHidden() give the new state.
    updateTimer();
}
void Ticker::click() {
    if (click_ && !isHidden() && isEnabled()) click_();
}

void Ticker::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    click();
}

void Ticker::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) updateTimer();
    QWidget::changeEvent(e);
}

}  // namespace ui
