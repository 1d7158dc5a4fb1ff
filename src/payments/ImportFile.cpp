#include "payments/ImportFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <thread>

#include "platform/digest/Sha256.h"
#include "shared/Windows1252.h"

namespace imports {

namespace {

constexpr int kLinesPerMark = 1024;
// A line of more bytes than this holds more than kMaxLine characters in
// either encoding (a character takes at most three bytes of UTF-8, a mark at
// its start three more); the first this many bytes hold its first kMaxLine + 1.
constexpr qsizetype kHeadBytes = 4 * (qsizetype(kMaxLine) + 2);
QString sha256(QByteArrayView b) { return QString::fromLatin1(digest::Sha256::of(b).toHex()); }

// The bytes whose Windows-1252 character is a blank (the ASCII ones alike in UTF-8).
const std::array<bool, 256>& blankBytes() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = win1252::decode(QByteArray(1, char(b))).at(0).isSpace();
        return t;
    }();
    return table;
}

// Whether every byte is a blank or, in UTF-8, beyond ASCII (then
// `beyondAscii` is set): the loop a long line spends its time in.
bool blankBytesOnly(QByteArrayView line, bool utf8, bool& beyondAscii) {
    const auto& blanks = blankBytes();
    // Runs of spaces, eight at a time.
    qsizetype at = 0;
    for (quint64 word; at + 8 <= line.size(); at += 8) {
        std::memcpy(&word, line.data() + at, 8);
        if (word != 0x2020202020202020ull) break;
    }
    for (const char c : line.sliced(at)) {
        const auto b = static_cast<unsigned char>(c);
        if (utf8 && b >= 0x80) beyondAscii = true;
        else if (!blanks[b]) return false;
    }
    return true;
}

// Where the line from `from` ends (its CR or LF, or the end): `lf` and `cr`
// hold the next of each found so far, so that each is looked for once.
qsizetype lineEnd(QByteArrayView bytes, qsizetype from, qsizetype& lf, qsizetype& cr) {
    if (from >= bytes.size()) return bytes.size();
    const auto next = [&](char c) {
        const void* p = std::memchr(bytes.data() + from, c, size_t(bytes.size() - from));
        return p ? static_cast<const char*>(p) - bytes.data() : bytes.size();
    };
    if (lf < from) lf = next('\n');
    if (cr < from) cr = next('\r');
    return std::min(lf, cr);
}

constexpr qsizetype kHashAsideFrom = 1 << 20;

// The line without its surrounding blanks and a line end, as UTF-8, in pieces
// so that a long line is not held twice more.
void addTrimmed(digest::Sha256& h, const QString& line) {
    const QStringView v = QStringView(line).trimmed();
    if (v.isEmpty()) return;
    for (qsizetype at = 0; at < v.size();) {
        qsizetype n = std::min<qsizetype>(v.size() - at, 1 << 16);
        // A character of two halves stays in one piece.
        if (at + n < v.size() && v[at + n - 1].isHighSurrogate()) --n;
        h.add(v.sliced(at, n).toUtf8());
        at += n;
    }
    h.add(QByteArrayView("\n", 1));
}

}  // namespace

std::optional<PaymentFile> PaymentFile::open(const QString& path, QString* why) {
    QFile f(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty() || !f.exists()) {
        *why = QStringLiteral("The file %1 was not found. Nothing was imported.").arg(shown);
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("The file %1 is too large for a payment file. Nothing was imported.").arg(shown);
    if (f.size() > kMaxFile) {
        *why = tooLarge;
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("The file %1 could not be read (%2). Nothing was imported.").arg(shown, f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *why = QStringLiteral("The file %1 could not be read (%2). Nothing was imported.").arg(shown, f.errorString());
        return std::nullopt;
    }
    // It grew since its size was asked.
    if (bytes.size() > kMaxFile) {
        *why = tooLarge;
        return std::nullopt;
    }
    // A large file's bytes are hashed while the lines are found; a small
    // one's in less time than a thread takes to start.
    const bool aside = bytes.size() >= kHashAsideFrom;
    auto hash = std::async(aside ? std::launch::async : std::launch::deferred, [&bytes] { return sha256(bytes); });
    PaymentFile p(bytes);
    p.bytesHash_ = hash.get();
    return p;
}

QString PaymentFile::bytesHash() const {
    if (bytesHash_.isEmpty()) bytesHash_ = sha256(bytes_);
    return bytesHash_;
}

PaymentFile::PaymentFile(QByteArray bytes) : bytes_(std::move(bytes)) {
    utf8_ = bytes_.startsWith(win1252::kUtf8Mark);
    const char* d = bytes_.constData();
    const qsizetype n = bytes_.size();
    qsizetype at = utf8_ ? win1252::kUtf8Mark.size() : 0;
    qsizetype lf = -1, cr = -1;
    int count = 0, filled = 0;
    while (at < n) {
        if (count % kLinesPerMark == 0) marks_.push_back(at);
        const qsizetype end = lineEnd(bytes_, at, lf, cr);
        ++count;
        if (!blank(QByteArrayView(d + at, end - at))) filled = count;
        at = end + (end + 1 < n && d[end] == '\r' && d[end + 1] == '\n' ? 2 : 1);
    }
    lines_ = filled;
}

QString PaymentFile::decode(QByteArrayView line) const { return utf8_ ? QString::fromUtf8(line) : win1252::decode(line); }

bool PaymentFile::blank(QByteArrayView line) const {
    bool beyondAscii = false;
    if (!blankBytesOnly(line, utf8_, beyondAscii)) return false;
    return !beyondAscii || decode(line).trimmed().isEmpty();
}

PaymentFile::Cursor PaymentFile::from(int line) const {
    if (line >= lines_ || line < 0) return Cursor(*this, bytes_.size(), std::max(line, lines_));
    Cursor c(*this, marks_[size_t(line / kLinesPerMark)], line - line % kLinesPerMark);
    while (c.line_ < line) c.take();
    return c;
}

QByteArrayView PaymentFile::Cursor::take() {
    if (line_ >= f_->lines_) return {};
    const char* d = f_->bytes_.constData();
    const qsizetype n = f_->bytes_.size();
    const qsizetype end = lineEnd(f_->bytes_, at_, lf_, cr_);
    const QByteArrayView line(d + at_, end - at_);
    at_ = end + (end + 1 < n && d[end] == '\r' && d[end + 1] == '\n' ? 2 : 1);
    ++line_;
    return line;
}

QString PaymentFile::Cursor::next() {
    if (line_ >= f_->lines_) return {};
    const QByteArrayView line = take();
    if (line.size() <= kHeadBytes) return f_->decode(line);
    QString head = f_->decode(line.first(kHeadBytes));
    if (head.size() <= kMaxLine) return f_->decode(line);
    head.truncate(kMaxLine + 1);
    if (head.trimmed().isEmpty() && !f_->blank(line)) head.back() = QLatin1Char('x');
    return head;
}

QString PaymentFile::Cursor::nextWhole() { return line_ >= f_->lines_ ? QString() : f_->decode(take()); }

QString PaymentFile::contentHash(Kind kind, std::vector<std::optional<Line>>* read) const {
    // A large file's lines are read on a few threads, a slice each, and
    // their keys hashed in order.
    const int n = lines_;
    const int parts = n < 4000 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    const bool keep = read && n <= kLinesKept;
    if (keep) read->assign(size_t(n), std::nullopt);
    std::vector<std::future<QList<QByteArray>>> slices;
    for (int part = 0; part < parts; ++part) {
        const int first = int(qint64(n) * part / parts), last = int(qint64(n) * (part + 1) / parts);
        slices.push_back(std::async(part == 0 ? std::launch::deferred : std::launch::async, [this, kind, first, last, keep, read] {
            QList<QByteArray> keys;
            Cursor c = from(first);
            for (int i = first; i < last; ++i) {
                auto l = readLine(kind, c.next(), i + 1);
                if (l && !l->key.isEmpty()) keys << l->key;
                if (keep) (*read)[size_t(i)] = std::move(l);
            }
            return keys;
        }));
    }
    digest::Sha256 h;
    bool any = false;
    for (auto& slice : slices)
        for (const QByteArray& k : slice.get()) {
            h.add(k);
            any = true;
        }
    if (!any) {
        h.add(kindText(kind).toUtf8());
        Cursor c = from(0);
        for (int i = 0; i < n; ++i) addTrimmed(h, c.nextWhole());
    }
    return QString::fromLatin1(h.result().toHex());
}

}  // namespace imports
