#pragma once
// The pen handler's bookkeeping: where the current touch began (a pad button
// or the writing area) and the samples of the page in arrival order. A touch
// that begins and ends on the same button runs that button; a touch in the
// writing area inks from the last stored sample.
#include <QtCore/QPoint>
#include <functional>
#include <vector>

#include "platform/pad/Pad.h"

namespace signature {

class PenInput {
public:
    // ink(from, to) draws a step in pad-screen pixels; buttons run through their clicks.
    using Ink = std::function<void(QPoint, QPoint)>;
    void feed(const pad::PenData& p, const pad::Capability& c, const pad::Buttons& buttons, const Ink& ink);

    const std::vector<pad::PenData>& samples() const { return samples_; }
    void freePenSamples() { samples_.clear(); }
    // 0 no touch, -1 a touch in the writing area, 1 to 3 a touch that began on that button.
    int held() const { return held_; }
    void resetHeld() { held_ = 0; }

private:
    std::vector<pad::PenData> samples_;
    int held_ = 0;
};

}  // namespace signature
