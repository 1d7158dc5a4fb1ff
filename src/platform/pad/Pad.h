#pragma once
// The signature pad: find the attached pads, open one, read its screen size
// and tablet range, clear it, write a page image to it, and receive its pen
// samples as events on the user-interface thread. A driver finds the pads; the
// program installs the on-screen pad when hvx.conf asks for it, tests install
// the scripted pad, and with none installed no pad is attached.
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

class QImage;
class QByteArray;

namespace pad {

// One pen sample as the pad reports it (TMyPenData).
struct PenData {
    bool rdy = false;        // pen in range
    quint8 sw = 0;           // pen switch: nonzero while the pen touches
    quint16 pressure = 0;
    quint16 x = 0, y = 0;    // tablet units, 0 to the tablet maximum
};

struct Capability {
    int screenWidth = 0, screenHeight = 0;   // pixels
    int tabletMaxX = 0, tabletMaxY = 0;      // largest x and y the pen reports
};

struct Information {
    QString modelName;
    QString firmware;
};

struct UsbDevice {
    quint16 idVendor = 0;
    quint16 idProduct = 0;
    QString name;
};

// Product ids with their own layout or colour.
constexpr int kProductButtonColumn = 0xA2;   // buttons stacked at the right
constexpr int kProductColour = 0xA3;         // colour screen
// Encoding modes of writeImage: one bit per pixel, 16-bit colour, 16-bit colour over the bulk pipe.
constexpr int kEncoding1bit = 0;
constexpr int kEncoding16bit = 2;
constexpr int kEncoding16bitBulk = 0x12;

class Error : public std::runtime_error {
public:
    explicit Error(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// An opened pad (the SDK's tablet object). Every call throws Error on failure.
class Tablet {
public:
    Tablet();
    virtual ~Tablet();
    Tablet(const Tablet&) = delete;
    Tablet& operator=(const Tablet&) = delete;

    virtual void usbConnect(const UsbDevice& device, bool exclusive) = 0;
    virtual Capability getCapability() = 0;
    virtual Information getInformation() = 0;
    virtual bool supportsWrite() = 0;
    // Shows a full-screen page prepared by flatten().
    virtual void writeImage(int encodingMode, const QByteArray& data) = 0;
    virtual void setClearScreen() = 0;
    // 1: the pad draws the pen's trace itself; 0: it does not.
    virtual void setInkingMode(int mode) = 0;

    using PenHandler = std::function<void(const PenData&)>;
    using ErrorHandler = std::function<void(const QString&)>;
    void onPenData(PenHandler h) { pen_ = std::move(h); }
    void onReportException(ErrorHandler h) { error_ = std::move(h); }

protected:
    // Hands a sample (or a reported error) to the handler on the user-interface
    // thread; from another thread it is queued there, in arrival order.
    void penData(const PenData& p);
    void reportException(const QString& message);

private:
    PenHandler pen_;
    ErrorHandler error_;
    std::shared_ptr<Tablet*> self_;   // lets queued deliveries see that the tablet is gone
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual QList<UsbDevice> usbDevices() = 0;
    virtual std::unique_ptr<Tablet> createTablet() = 0;
};

// The installed driver; with none, no pad is attached.
Driver& driver();
// Installs a driver (not owned); nullptr restores "no pad".
void install(Driver* d);

// The page in the pad's own format: resized to the screen and flattened to one
// bit per pixel, or to 16-bit colour for a colour pad (the SDK's protocol helper).
QByteArray flatten(const QImage& page, QSize screen, bool colour);
// A written page back as an image, for pads drawn on the monitor and for tests.
QImage unflatten(const QByteArray& data, int encodingMode, QSize screen);

// The three touch buttons of a page (TMyButton), in the order OK, Clear, Cancel.
struct Bounds {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const Bounds&) const = default;
};
struct Button {
    Bounds bounds;
    QString text;
    std::function<void()> click;
};
using Buttons = std::array<Button, 3>;

// Buttons by product: a column in the right quarter for kProductButtonColumn,
// a row along the bottom seventh for every other pad. Clicks are left empty.
Buttons layoutButtons(int productId, int screenWidth, int screenHeight);
int buttonFontSize(int productId);
bool isColour(int productId);
int encodingMode(int productId, bool supportsWrite);
// Edges belong to the button.
bool pointInButton(const Bounds& b, QPoint p);
// A sample in pad-screen pixels (whole numbers, truncated).
QPoint penToScreen(const PenData& p, const Capability& c);
// The tablet position that penToScreen maps back onto the pad-screen pixel.
QPoint screenToPen(QPoint screen, const Capability& c);
// A sample in range at a pad-screen pixel, touching or not.
PenData penAt(QPoint screen, const Capability& c, bool touching, quint16 pressure);

}  // namespace pad
