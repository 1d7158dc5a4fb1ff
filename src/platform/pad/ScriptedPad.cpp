#include "platform/pad/ScriptedPad.h"

#include <algorithm>

namespace pad {

class ScriptedPad::ScriptedTablet : public Tablet {
public:
    explicit ScriptedTablet(ScriptedPad& p) : pad_(&p) {}
    ~ScriptedTablet() override {
        if (pad_ && pad_->tablet_ == this) pad_->tablet_ = nullptr;
    }
    void usbConnect(const UsbDevice&, bool) override {
        pad().call("usbConnect");
        ++pad().connects;
    }
    Capability getCapability() override {
        pad().call("getCapability");
        return pad().capability;
    }
    Information getInformation() override {
        pad().call("getInformation");
        return {pad().device.name, QStringLiteral("1.0")};
    }
    bool supportsWrite() override {
        pad().call("supportsWrite");
        return pad().writable;
    }
    void writeImage(int mode, const QByteArray& data) override {
        pad().call("writeImage");
        pad().writes.push_back({mode, data});
        pad().blank = false;
    }
    void setClearScreen() override {
        pad().call("setClearScreen");
        ++pad().clears;
        pad().blank = true;
    }
    void setInkingMode(int mode) override {
        pad().call("setInkingMode");
        pad().inkingModes.push_back(mode);
    }
    void deliver(const PenData& p) { penData(p); }
    void deliverError(const QString& m) { reportException(m); }
    void detach() { pad_ = nullptr; }

private:
    ScriptedPad* pad_;
    ScriptedPad& pad() {
        if (!pad_) throw Error(QStringLiteral("The pad is no longer attached"));
        return *pad_;
    }
};

ScriptedPad::ScriptedPad() = default;

ScriptedPad::~ScriptedPad() {
    if (tablet_) tablet_->detach();
}

void ScriptedPad::call(const char* name) {
    if (unplugged) throw Error(QStringLiteral("The pad is not connected (%1)").arg(QLatin1String(name)));
    if (failOn == QLatin1String(name)) {
        failOn.clear();
        throw Error(QStringLiteral("The pad refused %1").arg(QLatin1String(name)));
    }
}

QList<UsbDevice> ScriptedPad::usbDevices() {
    QList<UsbDevice> list;
    for (int i = 0; i < attached; ++i) list << device;
    return list;
}

std::unique_ptr<Tablet> ScriptedPad::createTablet() {
    auto t = std::make_unique<ScriptedTablet>(*this);
    if (tablet_) tablet_->detach();
    tablet_ = t.get();
    ++tabletsCreated;
    return t;
}

QImage ScriptedPad::shown() const {
    if (blank || writes.isEmpty()) return {};
    return unflatten(writes.last().data, writes.last().mode, {capability.screenWidth, capability.screenHeight});
}

PenData ScriptedPad::at(QPoint s, bool down, quint16 pressure) const {
    return penAt(s, capability, down, pressure);
}

void ScriptedPad::sample(const PenData& p) {
    if (tablet_) tablet_->deliver(p);
}

void ScriptedPad::stroke(const QList<QPoint>& points) {
    for (const QPoint& pt : points) sample(at(pt, true));
    if (!points.isEmpty()) sample(at(points.last(), false));
}

void ScriptedPad::hover(QPoint pt) { sample(at(pt, false)); }

void ScriptedPad::press(int button) {
    const Buttons b = layoutButtons(device.idProduct, capability.screenWidth, capability.screenHeight);
    const Bounds& r = b.at(size_t(std::clamp(button, 0, 2))).bounds;
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    sample(at(centre, true));
    sample(at(centre, false));
}

void ScriptedPad::reportError(const QString& message) {
    if (tablet_) tablet_->deliverError(message);
}

}  // namespace pad
