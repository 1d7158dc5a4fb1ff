#include "shell/WaitingPanel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <chrono>
#include <thread>

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"

WaitingPanel::WaitingPanel(QWidget* window) : QDialog(window) {
    setObjectName(QStringLiteral("WaitingPanel"));
    setWindowTitle(QStringLiteral("Waiting for the database"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(420, 130);
    WaitWhat = ui::label(this, "WaitWhat", QString(), 16, 14, 388, 40);
    WaitWhat->setWordWrap(true);
    WaitTime = ui::label(this, "WaitTime", QString(), 16, 60, 388, 18);
    CancelWait = ui::button(this, "CancelWait", QStringLiteral("Cancel"), 172, 92, 75, 25);
    ui::onClick(CancelWait, [this] { CancelWaitClick(); });
}

void WaitingPanel::CancelWaitClick() {
    cancelled_ = true;
    hide();
}

QString WaitingPanel::waited(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("Waited %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void WaitingPanel::showWaiting(const QString& what) { showSaying(what + QStringLiteral(" The program goes on as soon as it answers again.")); }

void WaitingPanel::showSaying(const QString& text) {
    if (WaitWhat->text() != text) WaitWhat->setText(text);
    tick();
    if (!isVisible() && !cancelled_) {
        if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
        show();
    }
}

void WaitingPanel::tick() { WaitTime->setText(waited(base_ + step_.elapsed())); }

void WaitingPanel::during(const Work& work) {
    step_.start();
    bool told = false;   // Cancel passed on
    bool shown = false;  // the panel stands for this wait
    // The window's events run between short waits for the work: it paints
    // and its timers fire. Until the panel shows, clicks and keys wait for
    // the work to end; once it shows, it takes them (it is modal).
    while (!work.finished(10)) {
        // What the wait is, as the connection knows it now.
        const QString now = work.state ? work.state() : QString();
        const QString text = now.isEmpty() ? work.what + QStringLiteral(". The program goes on as soon as it answers again.") : now;
        if (!work.quiet && step_.elapsed() > 400 && !isVisible() && !cancelled_) {
            showSaying(text);
            shown = true;
        } else if (isVisible() && (shown || !now.isEmpty()) && WaitWhat->text() != text) {
            // A panel a wait before it put up keeps its words unless this wait knows better.
            WaitWhat->setText(text);
        }
        if (isVisible()) tick();
        if (isVisible()) ui::pump();
        else ui::pumpWithoutInput();
        if (cancelled_ && !told && !work.quiet) {
            told = true;
            work.cancel();
        }
    }
    base_ += step_.elapsed();
}

bool WaitingPanel::pause(const QString& what, qint64 waitedMs, int ms) {
    if (cancelled_) return false;
    base_ = waitedMs;
    step_.start();
    showWaiting(what);
    while (!cancelled_ && step_.elapsed() < ms) {
        tick();
        ui::pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    base_ += step_.elapsed();
    return !cancelled_;
}

void WaitingPanel::over() {
    hide();
    cancelled_ = false;
    base_ = 0;
}

void WaitingPanel::tell(const QString& text) {
    // After the action in hand: not in the middle of its work, nor inside a tick.
    QTimer::singleShot(0, this, [text] { dialogs::message(text); });
}
