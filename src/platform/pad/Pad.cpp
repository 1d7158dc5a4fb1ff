#include "platform/pad/Pad.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <algorithm>
#include <cstring>

namespace pad {

namespace {

class NoPads : public Driver {
public:
    QList<UsbDevice> usbDevices() override { return {}; }
    std::unique_ptr<Tablet> createTablet() override { throw Error(QStringLiteral("No STU devices attached")); }
};

NoPads none;
Driver* active = &none;

bool onUiThread() {
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Runs fn on the user-interface thread, unless the tablet is gone by then.
template <class F>
void onUi(const std::shared_ptr<Tablet*>& self, F fn) {
    if (onUiThread()) {
        fn();
        return;
    }
    std::weak_ptr<Tablet*> weak = self;
    QTimer::singleShot(0, QCoreApplication::instance(), [weak, fn] {
        if (auto s = weak.lock(); s && *s) fn();
    });
}

}  // namespace

Tablet::Tablet() : self_(std::make_shared<Tablet*>(this)) {}
Tablet::~Tablet() { *self_ = nullptr; }

void Tablet::penData(const PenData& p) {
    onUi(self_, [this, p] {
        if (pen_) pen_(p);
    });
}

void Tablet::reportException(const QString& message) {
    onUi(self_, [this, message] {
        if (error_) error_(message);
    });
}

Driver& driver() { return *active; }
void install(Driver* d) { active = d ? d : &none; }

// 1 bit: rows of whole bytes, most significant bit first, a set bit is black.
// 16 bit: RGB565, little-endian, row after row.
QByteArray flatten(const QImage& page, QSize screen, bool colour) {
    QImage img = page.size() == screen ? page : page.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (colour) {
        img = img.convertToFormat(QImage::Format_RGB16);
        QByteArray out;
        out.reserve(screen.width() * screen.height() * 2);
        for (int y = 0; y < img.height(); ++y)
            out.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 2);
        return out;
    }
    img = img.convertToFormat(QImage::Format_Grayscale8);
    const int stride = (screen.width() + 7) / 8;
    QByteArray out(stride * screen.height(), '\0');
    for (int y = 0; y < img.height(); ++y) {
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            if (line[x] < 128) out[y * stride + x / 8] = char(uchar(out[y * stride + x / 8]) | (0x80 >> (x % 8)));
    }
    return out;
}

QImage unflatten(const QByteArray& data, int encodingMode, QSize screen) {
    const int w = screen.width(), h = screen.height();
    if ((encodingMode & 0x0F) == kEncoding16bit) {
        QImage img(w, h, QImage::Format_RGB16);
        if (data.size() < w * h * 2) return {};
        for (int y = 0; y < h; ++y) memcpy(img.scanLine(y), data.constData() + y * w * 2, size_t(w) * 2);
        return img.convertToFormat(QImage::Format_RGB888);
    }
    const int stride = (w + 7) / 8;
    if (data.size() < stride * h) return {};
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool black = uchar(data[y * stride + x / 8]) & (0x80 >> (x % 8));
            line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = black ? 0 : 255;
        }
    }
    return img;
}

Buttons layoutButtons(int productId, int W, int H) {
    Buttons b;
    if (productId == kProductButtonColumn) {
        const int x = (W * 3) / 4, w = W - x;
        const int h2 = H / 3, h3 = H / 3, h1 = H - h2 - h3;
        b[0].bounds = {x, 0, x + w, h1};
        b[1].bounds = {x, h1, x + w, h1 + h2};
        b[2].bounds = {x, h1 + h2, x + w, h1 + h2 + h3};
    } else {
        const int w2 = W / 3, w3 = W / 3, w1 = W - w2 - w3;
        const int y = (H * 6) / 7, h = H - y;
        b[0].bounds = {0, y, w1, y + h};
        b[1].bounds = {w1, y, w1 + w2, y + h};
        b[2].bounds = {w1 + w2, y, w1 + w2 + w3, y + h};
    }
    b[0].text = QStringLiteral("OK");
    b[1].text = QStringLiteral("Clear");
    b[2].text = QStringLiteral("Cancel");
    return b;
}

int buttonFontSize(int productId) { return productId == kProductButtonColumn ? 15 : 25; }

bool isColour(int productId) { return productId == kProductColour; }

int encodingMode(int productId, bool supportsWrite) {
    if (!isColour(productId)) return kEncoding1bit;
    return supportsWrite ? kEncoding16bitBulk : kEncoding16bit;
}

bool pointInButton(const Bounds& b, QPoint p) {
    return b.Left <= p.x() && p.x() <= b.Right && b.Top <= p.y() && p.y() <= b.Bottom;
}

QPoint penToScreen(const PenData& p, const Capability& c) {
    // A pad that reports no range maps every sample to its origin rather than dividing by zero.
    const quint32 mx = quint32(std::max(c.tabletMaxX, 0)), my = quint32(std::max(c.tabletMaxY, 0));
    const quint32 x = mx ? quint32(c.screenWidth) * p.x / mx : 0;
    const quint32 y = my ? quint32(c.screenHeight) * p.y / my : 0;
    return {int(x), int(y)};
}

PenData penAt(QPoint screen, const Capability& c, bool touching, quint16 pressure) {
    const QPoint t = screenToPen(screen, c);
    PenData d;
    d.rdy = true;
    d.sw = touching ? 1 : 0;
    d.pressure = touching ? pressure : 0;
    d.x = quint16(t.x());
    d.y = quint16(t.y());
    return d;
}

QPoint screenToPen(QPoint s, const Capability& c) {
    // The smallest tablet value whose pixel is the given one.
    auto unit = [](int px, int screen, int max) {
        if (screen <= 0 || max <= 0) return 0;
        const qint64 v = (qint64(std::max(px, 0)) * max + screen - 1) / screen;
        return int(std::min<qint64>(v, std::min(max, 65535)));
    };
    return {unit(s.x(), c.screenWidth, c.tabletMaxX), unit(s.y(), c.screenHeight, c.tabletMaxY)};
}

}  // namespace pad
