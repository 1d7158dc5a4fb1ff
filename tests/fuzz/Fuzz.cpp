/*
 * Takes a fuzz input apart from the front and reports failed checks. Each read moves at_ on and
 * lowers left_ by the same amount, so the order of a target's calls decides which bytes mean what.
 * A failed check aborts the process.
 */
#include "Fuzz.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString shown(const QString& text) {
    QString out = QLatin1Char('"') + text.left(200) + QStringLiteral("\" [");
    for (QChar c : text.left(60)) out += QString::number(c.unicode(), 16) + QLatin1Char(' ');
    return out + QLatin1Char(']');
}

QString scratch() {
    // Made on the first call and shared by every later run in the process, so files of earlier
    // runs are still there.
    static const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                       ? QStringLiteral("/dev/shm/hvx-fuzz-XXXXXX")
                                       : QDir::temp().filePath(QStringLiteral("hvx-fuzz-XXXXXX")));
    if (!dir.isValid()) fail("no folder for the target's files");
    return dir.path();
}

uint8_t Input::byte() {
    if (left_ == 0) return 0;
    --left_;
    return uint8_t(*at_++);
}

QByteArray Input::piece() {
    // min takes left_ by reference, so it is compared after byte() has taken off the length: 05 61
    // 62 gives min(5, 2) = 2 bytes.
    const size_t n = std::min<size_t>(byte(), left_);
    QByteArray out(at_, qsizetype(n));
    at_ += n;
    left_ -= n;
    return out;
}

// Ends even without a limit being reached, since each text uses up at least its length byte; a
// zero length adds an empty text.
QStringList Input::texts(int most) {
    QStringList out;
    while (!empty() && out.size() < most) out << text();
    return out;
}

QByteArray Input::rest() {
    QByteArray out(at_, qsizetype(left_));
    at_ += left_;
    left_ = 0;
    return out;
}

}  // namespace fuzz
