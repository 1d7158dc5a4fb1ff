#pragma once
// One signing: the flow that started it, the page it puts on the pad and the
// window, and what its OK files. The signature window records the signing when
// it starts and hands the OK to that signing only, so one flow never files
// another flow's document.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <optional>
#include <vector>

#include "platform/pad/Pad.h"
#include "signature/Pages.h"

namespace signature {

// What the OK hands to the flow.
struct Signed {
    QImage signature;                    // the rendered signature picture
    std::vector<pad::PenData> samples;   // the page's pen samples, in tablet units
    pad::Capability capability;
};

struct Signing {
    QString kind;                        // "arrears", "newmember", …
    QString title;                       // the window's title while the page is built
    bool keepMandatePanels = false;      // the mandate panels keep the visibility the caller gave them
    // The page's window lines and pad texts; none leaves the pad with its buttons only.
    std::function<std::optional<Page>()> page;
    // Builds and files the documents; throws to report an error.
    std::function<void(const Signed&)> ok;
};

}  // namespace signature
