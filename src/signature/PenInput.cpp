/*
 * Sorts pen samples into button presses and writing, storing the writing for the signature
 * picture.
 */
#include "signature/PenInput.h"

namespace signature {

void PenInput::feed(const pad::PenData& p, const pad::Capability& c, const pad::Buttons& buttons, const Ink& ink) {
    const QPoint at = pad::penToScreen(p, c);
    int touched = 0;
    for (size_t i = 0; i < buttons.size() && !touched; ++i)
        if (pad::pointInButton(buttons[i].bounds, at)) touched = int(i) + 1;

    if (p.sw != 0) {
        if (held_ == 0) held_ = touched ? touched : -1;
        // Must precede push_back, so that back() is still the previous sample.
        if (held_ == -1 && !samples_.empty() && ink) ink(pad::penToScreen(samples_.back(), c), at);
        if (held_ != -1) return;
        samples_.push_back(p);
        return;
    }
    if (held_ != 0) {
        const int began = held_;
        held_ = 0;
        // The click may free the samples (OK closes the window, Clear shows the page again).
        if (touched > 0 && touched == began && buttons[size_t(touched - 1)].click) buttons[size_t(touched - 1)].click();
    }
    // Lifted samples are kept once writing has begun; their zero sw separates the strokes in
    // renderSignature.
    if (!samples_.empty()) samples_.push_back(p);
}

}  // namespace signature
