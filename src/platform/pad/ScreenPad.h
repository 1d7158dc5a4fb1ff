#pragma once
// A pad drawn on the monitor, for workstations without a USB pad: a window of
// the pad's screen size shows the page written to it and turns mouse, touch
// and stylus strokes into pen samples in tablet units.
#include <QtCore/QSize>

#include "platform/pad/Pad.h"

namespace pad {

struct ScreenPadSettings {
    int productId = 0xA5;
    QSize screen{800, 480};
    // Largest tablet x and y; 0 takes twelve tablet units a pixel.
    QSize tabletMax;
};

class ScreenPad : public Driver {
public:
    explicit ScreenPad(ScreenPadSettings s = {});
    QList<UsbDevice> usbDevices() override;
    std::unique_ptr<Tablet> createTablet() override;
    const ScreenPadSettings& settings() const { return s_; }

private:
    ScreenPadSettings s_;
};

}  // namespace pad
