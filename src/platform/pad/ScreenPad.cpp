#include "platform/pad/ScreenPad.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTabletEvent>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace pad {

namespace {

constexpr int kMaxPressure = 1023;

// The pad's screen on the monitor. Touch arrives as mouse events (Qt makes
// them from unhandled touches); a stylus brings its own pressure.
class PadWindow : public QWidget {
public:
    PadWindow(const Capability& c, std::function<void(const PenData&)> emit)
        : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), cap_(c), emit_(std::move(emit)) {
        setObjectName(QStringLiteral("ScreenPad"));
        setWindowTitle(QStringLiteral("Signature pad"));
        setFixedSize(c.screenWidth, c.screenHeight);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        page_ = QImage(size(), QImage::Format_RGB888);
        page_.fill(Qt::white);
    }
    void showPage(const QImage& img) {
        page_ = img.convertToFormat(QImage::Format_RGB888);
        down_ = false;
        update();
        show();
        raise();
    }
    void blank() {
        page_.fill(Qt::white);
        down_ = false;
        update();
        hide();
    }
    bool inking = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, page_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) pen(e->position().toPoint(), true, kMaxPressure / 2);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        pen(e->position().toPoint(), down_ && (e->buttons() & Qt::LeftButton), down_ ? kMaxPressure / 2 : 0);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) pen(e->position().toPoint(), false, 0);
    }
    // The pad goes when the program clears it, not by its own close button.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void tabletEvent(QTabletEvent* e) override {
        const bool touching = e->type() != QEvent::TabletRelease && e->pressure() > 0;
        pen(e->position().toPoint(), touching, quint16(e->pressure() * kMaxPressure));
        e->accept();
    }

private:
    Capability cap_;
    std::function<void(const PenData&)> emit_;
    QImage page_;
    bool down_ = false;
    QPoint last_;

    void pen(QPoint at, bool touching, quint16 pressure) {
        at.setX(std::clamp(at.x(), 0, cap_.screenWidth - 1));
        at.setY(std::clamp(at.y(), 0, cap_.screenHeight - 1));
        if (inking && touching && down_) {
            QPainter p(&page_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(last_, at);
            update();
        }
        down_ = touching;
        last_ = at;
        emit_(penAt(at, cap_, touching, pressure));
    }
};

class ScreenTablet : public Tablet {
public:
    explicit ScreenTablet(const ScreenPadSettings& s) : s_(s) {}
    ~ScreenTablet() override { delete window_; }

    void usbConnect(const UsbDevice&, bool) override {
        if (!window_) window_ = new PadWindow(getCapability(), [this](const PenData& d) { penData(d); });
    }
    Capability getCapability() override {
        const int w = s_.screen.width(), h = s_.screen.height();
        return {w, h, s_.tabletMax.width() > 0 ? s_.tabletMax.width() : w * 12,
                s_.tabletMax.height() > 0 ? s_.tabletMax.height() : h * 12};
    }
    Information getInformation() override { return {QStringLiteral("On-screen pad"), QString()}; }
    bool supportsWrite() override { return true; }
    void writeImage(int mode, const QByteArray& data) override {
        const QImage img = unflatten(data, mode, s_.screen);
        if (img.isNull()) throw Error(QStringLiteral("The page does not fit the pad's screen"));
        win().showPage(img);
    }
    void setClearScreen() override { win().blank(); }
    void setInkingMode(int mode) override { win().inking = mode != 0; }

private:
    ScreenPadSettings s_;
    PadWindow* window_ = nullptr;
    PadWindow& win() {
        if (!window_) throw Error(QStringLiteral("The pad is not connected"));
        return *window_;
    }
};

}  // namespace

ScreenPad::ScreenPad(ScreenPadSettings s) : s_(s) {}

QList<UsbDevice> ScreenPad::usbDevices() { return {UsbDevice{0x056A, quint16(s_.productId), QStringLiteral("On-screen pad")}}; }

std::unique_ptr<Tablet> ScreenPad::createTablet() { return std::make_unique<ScreenTablet>(s_); }

}  // namespace pad
