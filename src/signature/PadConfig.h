#pragma once
// Which pad this workstation uses, from hvx.conf: "SignaturePad=screen" draws
// the pad on the monitor; "SignaturePadSize" (800x480) and
// "SignaturePadProduct" (165) describe it. Anything else: no pad.
#include <optional>

#include "platform/pad/ScreenPad.h"

class Config;

namespace signature {

std::optional<pad::ScreenPadSettings> screenPadSettings(const Config& c);

}  // namespace signature
