#pragma once
// A pad for tests: it lists the devices it is told to, records what the
// program writes to it and plays pen strokes and button presses. Samples are
// delivered at once when played on the user-interface thread.
#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include "platform/pad/Pad.h"

namespace pad {

class ScriptedPad : public Driver {
public:
    ScriptedPad();
    ~ScriptedPad() override;

    // --- the pad ---
    UsbDevice device{0x056A, 0xA5, QStringLiteral("Scripted pad")};
    int attached = 1;                  // devices listed
    Capability capability{800, 480, 9600, 6000};
    bool writable = true;              // supportsWrite
    QString failOn;                    // the next call of this name throws once ("usbConnect", "writeImage", ...)
    bool unplugged = false;            // every call throws, as with a pad pulled out

    // --- what the program did ---
    struct Write {
        int mode = 0;
        QByteArray data;
    };
    int tabletsCreated = 0;
    int connects = 0;
    int clears = 0;
    QList<int> inkingModes;
    QList<Write> writes;
    bool blank = true;                 // cleared since the last page was written
    // The last page written, as the pad shows it.
    QImage shown() const;

    // --- the pen ---
    // A sample at a point of the pad screen, in tablet units.
    PenData at(QPoint screen, bool down, quint16 pressure = 512) const;
    void sample(const PenData& p);
    // Pen down at every point, lifted at the last.
    void stroke(const QList<QPoint>& screenPoints);
    void hover(QPoint screen);
    // Touches and lifts at the centre of button 0 (OK), 1 (Clear) or 2 (Cancel)
    // of the layout this pad's product gets.
    void press(int button);
    void reportError(const QString& message);
    bool open() const { return tablet_ != nullptr; }

    QList<UsbDevice> usbDevices() override;
    std::unique_ptr<Tablet> createTablet() override;

private:
    class ScriptedTablet;
    friend class ScriptedTablet;
    ScriptedTablet* tablet_ = nullptr;
    void call(const char* name);
};

}  // namespace pad
