// The signature pad and signed documents: the signature window, a second
// top-level window hidden until a signature is taken.
#include "shell/Shell.h"
#include "signature/SignWindow.h"

namespace signature {

void install(Shell& w) {
    auto* sign = new SignWindow();
    w.provide(sign);
    // A top-level window of its own: it goes when the main window goes.
    QObject::connect(w.client, &QObject::destroyed, [sign] { delete sign; });
}

}  // namespace signature
