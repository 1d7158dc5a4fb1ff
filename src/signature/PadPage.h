#pragma once
// The page shown on the pad: white, the three touch buttons laid out for the
// pad's product, and the page's texts; with the same page converted into the
// pad's own image format for writing.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <optional>

#include "platform/pad/Pad.h"

namespace signature {

struct PadText {
    int x = 0, y = 0;   // top-left of the text, in pad-screen pixels
    QString text;
    bool operator==(const PadText&) const = default;
};

struct PadPage {
    QImage bitmap;            // the page as shown on the pad, without ink
    QByteArray imageData;     // the page in the pad's format
    int encodingMode = 0;
    bool colour = false;
    pad::Buttons buttons;     // OK, Clear, Cancel, without their clicks
};

// The texts every page carries: the signature line, "Please sign on the above
// line", the page title at (50, 330) and, when there is one, the subject line
// (the signer's name or the change being signed) at (subjectX, 370).
QList<PadText> pageFrame(const QString& title, const std::optional<QString>& subject, int subjectX = 40);

// Draws the page for a pad of this product and screen, and converts it.
PadPage buildPadPage(int productId, const pad::Capability& c, bool supportsWrite, const QList<PadText>& texts);

}  // namespace signature
