/*
 * Reads the on-screen pad's settings from the configuration, keeping the defaults of
 * ScreenPadSettings where a value is absent or malformed.
 */
#include "signature/PadConfig.h"

#include <QtCore/QRegularExpression>

#include "shared/Config.h"

namespace signature {

std::optional<pad::ScreenPadSettings> screenPadSettings(const Config& c) {
    if (c.value(QStringLiteral("SignaturePad")).compare(QLatin1String("screen"), Qt::CaseInsensitive) != 0) return std::nullopt;
    pad::ScreenPadSettings s;
    // Each side needs two to four digits; "800 X 480" matches, "800" does not.
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d{2,4})\\s*[xX]\\s*(\\d{2,4})\\s*$"));
    if (const auto m = size.match(c.value(QStringLiteral("SignaturePadSize"))); m.hasMatch())
        s.screen = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    bool ok = false;
    const QString product = c.value(QStringLiteral("SignaturePadProduct"));
    // "0xA5" and "165" both give 165.
    const int id = product.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? product.mid(2).toInt(&ok, 16) : product.toInt(&ok);
    if (ok && id > 0 && id <= 0xFFFF) s.productId = id;
    return s;
}

}  // namespace signature
