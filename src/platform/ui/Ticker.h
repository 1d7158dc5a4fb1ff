#pragma once
// A line of text scrolling from right to left along the window's bottom.
#include <QtWidgets/QWidget>
#include <functional>

class QTimer;

namespace ui {

class Ticker : public QWidget {
public:
    Ticker(QWidget* parent, const char* name);

    void setText(const QString& text);
    QString text() const { return text_; }
    // Moves `step` pixels every `speed` milliseconds while shown and enabled.
    void setSpeed(int speed);
    int speed() const { return speed_; }
    void setStep(int step) { step_ = step; }
    int step() const { return step_; }
    bool scrolling() const;
    // Where the text starts, in pixels from the left edge.
    int offset() const { return offset_; }
    // One step; the text comes back in from the right once it has left.
    void advance();
    void setVisible(bool visible) override;
    // The click handler: runs while the ticker shows and takes clicks.
    void onClick(std::function<void()> fn) { click_ = std::move(fn); }
    void click();

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void updateTimer();
    QTimer* timer_;
    QString text_;
    int speed_ = 80;
    int step_ = 2;
    int offset_ = 0;
    std::function<void()> click_;
};

}  // namespace ui
