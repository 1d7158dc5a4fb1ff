#pragma once
// Signature ink: anti-aliased segments between consecutive pen samples, each
// pixel blended into the picture beneath it; the same drawing serves the live
// ink on the signature window and the signature pictures of the documents.
#include <QtCore/QPoint>
#include <QtGui/QImage>
#include <vector>

#include "platform/pad/Pad.h"

namespace signature {

// The colour value of the ink: red in the low byte, blue in the high byte.
constexpr quint32 kInkBlue = 0xFF0000;

// Xiaolin Wu's line from (x0, y0) to (x1, y1); pixels outside the image are skipped.
void drawInkLine(QImage& img, quint32 colour, double x0, double y0, double x1, double y1);
// One pen step: five lines, a to b, then shifted 1 right, 1 down, 2 right, 2 down.
void drawInkStep(QImage& img, QPoint a, QPoint b, quint32 colour = kInkBlue);
// The signature picture of a page: the pad screen's width and the top 80 % of
// its height, white, with a step drawn from every sample taken while the pen
// touched to the sample after it.
QImage renderSignature(const std::vector<pad::PenData>& samples, const pad::Capability& c);

}  // namespace signature
