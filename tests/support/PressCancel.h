#pragma once
// Presses the waiting panel's Cancel as soon as the panel shows, as an
// operator tired of waiting would: through the button itself, on the
// window's thread, while the window waits for the database; at most `times`
// times (a panel shown after that is left to wait).
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace testing_hvx {

class PressCancel {
public:
    explicit PressCancel(QWidget& window, int times = 1000) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, &window, times] {
            if (pressed_ >= times) return;
            auto* cancel = window.findChild<QPushButton*>(QStringLiteral("CancelWait"));
            if (!cancel || !cancel->isVisible()) return;
            cancel->click();
            ++pressed_;
        });
        timer_.start();
    }
    // How often the panel showed and Cancel was pressed.
    int pressed() const { return pressed_; }

private:
    QTimer timer_;
    int pressed_ = 0;
};

}  // namespace testing_hvx
