#include "signature/Documents.h"

#include <QtGui/QFontMetricsF>
#include <algorithm>

#include "platform/pdf/Pdf.h"
#include "signature/Pages.h"

namespace signature {

namespace {

constexpr int kScale = 10;          // device units a point: a tenth of a point is fine enough
constexpr int kPageHeight = 842;    // A4 portrait, points

// Draws with the text's baseline at (x, y) points from the bottom-left corner.
class PointCanvas {
public:
    explicit PointCanvas(print::Canvas& c) : c_(c) {}
    void font(int size) {
        c_.setFont(print::Font{QStringLiteral("Arial"), size});
        QFont f = print::toQFont(c_.font());
        f.setPixelSize(size * kScale);
        ascent_ = QFontMetricsF(f).ascent();
    }
    void text(int x, int y, const QString& s) {
        c_.text(x * kScale, int((kPageHeight - y) * kScale - ascent_ + 0.5), s);
    }
    void image(int x, int y, int w, int h, const QImage& img) {
        c_.image(x * kScale, (kPageHeight - y - h) * kScale, (x + w) * kScale, (kPageHeight - y) * kScale, img);
    }

private:
    print::Canvas& c_;
    qreal ascent_ = 0;
};

// The signature as ink alone: each pixel split into its ink colour and how
// much of it lies over the white pad, so that the white lets the page's text
// show through and the ink looks over white paper as it did on the pad.
QImage inkOnly(const QImage& signature) {
    if (signature.isNull()) return signature;
    const QImage in = signature.convertToFormat(QImage::Format_ARGB32);
    QImage out(in.size(), QImage::Format_ARGB32);
    for (int y = 0; y < in.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const int r = qRed(src[x]), g = qGreen(src[x]), b = qBlue(src[x]);
            const int a = (255 - std::min({r, g, b})) * qAlpha(src[x]) / 255;
            // c = a * ink + (1 - a) * white, solved for the ink.
            auto ink = [a](int c) { return a == 0 ? 0 : std::clamp(255 - (255 - c) * 255 / a, 0, 255); };
            dst[x] = qRgba(ink(r), ink(g), ink(b), a);
        }
    }
    return out;
}

}  // namespace

QString monthName(const QDate& d) {
    static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    return d.isValid() ? QString::fromLatin1(names[d.month() - 1]) : QString();
}

QString monthYear(const QDate& d) { return d.isValid() ? monthName(d) + QLatin1Char(' ') + QString::number(d.year()) : QString(); }

QString stamp(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6").arg(d.year()).arg(d.month()).arg(d.day()).arg(h.hour()).arg(h.minute()).arg(h.second());
}

QStringList blockLines(const SignatureBlock& b, const QDateTime& now) {
    return {QStringLiteral("Signed at ") + b.branch + QStringLiteral(" on this ") + QString::number(now.date().day()) +
                QStringLiteral(" day of ") + b.month,
            QStringLiteral("Signed by : ") + b.signer, stamp(now)};
}

QByteArray onePageDocument(const OnePage& d) {
    pdf::Document doc(QString(), QPageSize(QPageSize::A4), 72 * kScale);
    PointCanvas c(doc);
    c.font(12);
    c.text(d.titleX, 800, d.title);
    c.font(10);
    int y = 770;
    for (const QString& line : d.body) {
        c.text(40, y, line);
        y -= 20;
    }
    for (const OnePage::Placed& l : d.placed) c.text(l.x, l.y, l.text);
    if (d.block) {
        const QStringList lines = blockLines(*d.block, d.now);
        c.text(320, 46, lines[0]);
        c.text(320, 28, lines[1]);
        c.text(320, 10, lines[2]);
    }
    c.image(300, 60, 200, 140, inkOnly(d.signature));
    if (!doc.finish()) throw std::runtime_error("The PDF document could not be written");
    return doc.bytes();
}

OnePage declarationContent(const Declaration& d, const QString& branch, const QDateTime& now, const QImage& signature) {
    OnePage p;
    p.title = QStringLiteral("HVX Group Client Declaration");
    p.titleX = 80;
    p.body = declarationOpening(d.memberNo);
    p.body << QString();
    const QList<QStringList> paragraphs = declarationParagraphs(d.kind);
    int n = 2;
    for (const QStringList& para : paragraphs) {
        for (int i = 0; i < para.size(); ++i) p.body << (i == 0 ? QStringLiteral("%1. ").arg(n) + para[i] : para[i]);
        p.body << QString();
        ++n;
    }
    // Only a known kind carries the signature block.
    if (!paragraphs.isEmpty()) p.block = SignatureBlock{branch, monthName(now.date()), d.payer};
    p.signature = signature;
    p.now = now;
    return p;
}

QString declarationFileName(const QString& memberNo, const QDateTime& now) {
    return QStringLiteral("client-dec-%1-%2-%3.pdf").arg(memberNo).arg(now.time().minute()).arg(now.time().second());
}

QString declarationDescription(const QDate& today) {
    return QStringLiteral("Client Declaration %1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day());
}

QByteArray placedDocument(const QList<PlacedText>& texts, const QImage& picture, int x, int y, int w, int h) {
    pdf::Document doc(QString(), QPageSize(QPageSize::A4), 72 * kScale);
    PointCanvas c(doc);
    int size = 0;
    for (const PlacedText& t : texts) {
        if (t.size != size) c.font(size = t.size);
        c.text(t.x, t.y, t.text);
    }
    // The picture may lie over text (the signature block): only its ink is drawn.
    c.image(x, y, w, h, inkOnly(picture));
    if (!doc.finish()) throw std::runtime_error("The PDF document could not be written");
    return doc.bytes();
}

}  // namespace signature
