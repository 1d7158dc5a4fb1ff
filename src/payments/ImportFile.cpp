#include "payments/ImportFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <thread>

#include "platform/digest/Sha256.h"
#include "shared/Files.h"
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

}  // namespace

// A device's lines from a byte on, a block at a time: each line handed over
// in one or more pieces of its bytes, without its end (CR LF, LF or CR).
class Blocks {
public:
    static constexpr qint64 kBlock = 1 << 20;
    // `seen`: every block as it is read.
    Blocks(std::unique_ptr<QIODevice> in, std::function<void(const QByteArray&)> seen = {}) : in_(std::move(in)), seen_(std::move(seen)) {
        at_ = in_->pos();
    }
    qint64 at() const { return at_; }   // where the next line begins
    // The next line's bytes to `piece`; false at the end of the file.
    template <class F> bool line(F&& piece) {
        if (!fill()) return false;
        for (;;) {
            const char* d = block_.constData() + pos_;
            const qsizetype left = block_.size() - pos_;
            const void* lf = std::memchr(d, '\n', size_t(left));
            const qsizetype upTo = lf ? static_cast<const char*>(lf) - d : left;
            const void* cr = std::memchr(d, '\r', size_t(upTo));
            const qsizetype end = cr ? static_cast<const char*>(cr) - d : upTo;
            if (end > 0) piece(QByteArrayView(d, end));
            if (end < left) {
                const bool wasCr = d[end] == '\r';
                pos_ += end + 1;
                at_ += end + 1;
                // A CR LF whose LF begins the next block.
                if (wasCr && fill() && block_[pos_] == '\n') {
                    ++pos_;
                    ++at_;
                }
                return true;
            }
            pos_ += left;
            at_ += left;
            if (!fill()) return true;   // the last line, without an end
        }
    }

private:
    // Bytes to read at pos_; false at the end of the file.
    bool fill() {
        if (pos_ < block_.size()) return true;
        // The block before stays, so that the last line's pieces stay valid
        // until the next line is asked for; the one before that is read
        // into again unless `seen` still holds it.
        QByteArray next = std::move(last_);
        last_ = std::move(block_);
        if (!next.isDetached()) next = QByteArray();
        next.resize(kBlock);
        const qint64 n = in_->read(next.data(), kBlock);
        next.resize(std::max<qint64>(n, 0));
        block_ = std::move(next);
        pos_ = 0;
        if (block_.isEmpty()) {
            if (auto* f = qobject_cast<QFileDevice*>(in_.get()); f && f->error() != QFileDevice::NoError)
                throw files::FileError(QStringLiteral("The file %1 could not be read (%2).")
                                           .arg(QDir::toNativeSeparators(f->fileName()), files::reason(*f)),
                                       f->fileName());
            return false;
        }
        if (seen_) seen_(block_);
        return true;
    }

    std::unique_ptr<QIODevice> in_;
    std::function<void(const QByteArray&)> seen_;
    QByteArray block_, last_;
    qsizetype pos_ = 0;
    qint64 at_ = 0;
};

namespace {

// Whether a line given in pieces is blank.
class Blank {
public:
    explicit Blank(bool utf8) : utf8_(utf8) {}
    void add(QByteArrayView piece) {
        if (!blank_) return;
        bool beyondAscii = false;
        if (!blankBytesOnly(piece, utf8_, beyondAscii)) {
            blank_ = false;
            return;
        }
        if (!beyondAscii && !decoder_) return;
        // As QString::fromUtf8 reads the line: a mark at its start is no character.
        if (!decoder_) decoder_.emplace(QStringDecoder::Utf8);
        spaces((*decoder_)(piece));
    }
    bool blank() {
        // A character cut off at the line's end reads as one that is not blank.
        if (blank_ && decoder_) {
            QString tail = (*decoder_)(QByteArrayView("\n", 1));
            if (tail.endsWith(QLatin1Char('\n'))) tail.chop(1);
            spaces(tail);
            decoder_.reset();
        }
        return blank_;
    }

private:
    void spaces(const QString& text) {
        for (const QChar c : text)
            if (!c.isSpace()) blank_ = false;
    }
    bool utf8_;
    bool blank_ = true;
    std::optional<QStringDecoder> decoder_;
};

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
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty() || !info.exists()) {
        *why = QStringLiteral("The file %1 was not found. Nothing was imported.").arg(shown);
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("The file %1 is too large for a payment file. Nothing was imported.").arg(shown);
    if (info.size() > kMaxFile) {
        *why = tooLarge;
        return std::nullopt;
    }
    PaymentFile p;
    p.path_ = path;
    p.size_ = info.size();
    p.modified_ = info.lastModified();
    try {
        p.scan(p.device(), true);
    } catch (const files::FileError& e) {
        *why = e.message + QStringLiteral(" Nothing was imported.");
        return std::nullopt;
    }
    // It grew since its size was asked.
    if (p.size_ > kMaxFile) {
        *why = tooLarge;
        return std::nullopt;
    }
    return p;
}

PaymentFile::PaymentFile(QByteArray bytes) : bytes_(std::move(bytes)) {
    size_ = bytes_.size();
    scan(device(), false);
}

std::unique_ptr<QIODevice> PaymentFile::device() const {
    if (path_.isEmpty()) {
        auto b = std::make_unique<QBuffer>();
        b->setData(bytes_);
        b->open(QIODevice::ReadOnly);
        return b;
    }
    auto f = std::make_unique<QFile>(path_);
    const QString shown = QDir::toNativeSeparators(path_);
    if (!f->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw files::FileError(QStringLiteral("The file %1 could not be read (%2).").arg(shown, files::reason(*f)), path_);
    // Read again for each run of lines: the same file as on opening, or none.
    const QFileInfo now(path_);
    if (!bytesHash_.isEmpty() && (now.size() != size_ || now.lastModified() != modified_))
        throw files::FileError(QStringLiteral("The file %1 changed while it was imported.").arg(shown), path_);
    return f;
}

void PaymentFile::scan(std::unique_ptr<QIODevice> in, bool hash) {
    utf8_ = in->peek(win1252::kUtf8Mark.size()) == win1252::kUtf8Mark;
    // The bytes are hashed as they are read, a large file's on a thread of
    // their own while the lines are found (one block at a time).
    digest::Sha256 h;
    std::future<void> hashing;
    const bool aside = size_ >= kHashAsideFrom;
    qint64 read = 0;
    auto seen = [&](const QByteArray& block) {
        read += block.size();
        if (!hash) return;
        if (!aside) return h.add(block);
        if (hashing.valid()) hashing.get();
        hashing = std::async(std::launch::async, [&h, block] { h.add(block); });
    };
    if (utf8_) {
        seen(in->read(win1252::kUtf8Mark.size()));
    }
    Blocks lines(std::move(in), seen);
    int count = 0, filled = 0;
    try {
        for (;;) {
            const qint64 at = lines.at();
            Blank b(utf8_);
            if (!lines.line([&b](QByteArrayView piece) { b.add(piece); })) break;
            if (count % kLinesPerMark == 0) marks_.push_back(at);
            ++count;
            if (!b.blank()) filled = count;
        }
    } catch (...) {
        if (hashing.valid()) hashing.wait();
        throw;
    }
    if (hashing.valid()) hashing.get();
    lines_ = filled;
    if (hash) bytesHash_ = QString::fromLatin1(h.result().toHex());
    if (!path_.isEmpty()) {
        const QFileInfo now(path_);
        if (now.size() != read || now.lastModified() != modified_)
            throw files::FileError(QStringLiteral("The file %1 changed while it was read.").arg(QDir::toNativeSeparators(path_)), path_);
    }
    size_ = read;
}

QString PaymentFile::bytesHash() const {
    if (bytesHash_.isEmpty()) bytesHash_ = sha256(bytes_);
    return bytesHash_;
}

QString PaymentFile::decode(QByteArrayView line) const { return utf8_ ? QString::fromUtf8(line) : win1252::decode(line); }

struct PaymentFile::Cursor::Scan : Blocks {
    using Blocks::Blocks;
};

PaymentFile::Cursor::Cursor(const PaymentFile& f, qint64 at, int line) : f_(&f), line_(line) {
    if (at < 0) return;
    auto in = f.device();
    if (!in->seek(at)) throw files::FileError(QStringLiteral("The file %1 could not be read.").arg(QDir::toNativeSeparators(f.path_)), f.path_);
    in_ = std::make_unique<Scan>(std::move(in));
}
PaymentFile::Cursor::Cursor(Cursor&&) noexcept = default;
PaymentFile::Cursor::~Cursor() = default;

PaymentFile::Cursor PaymentFile::from(int line) const {
    if (line >= lines_ || line < 0) return Cursor(*this, -1, std::max(line, lines_));
    Cursor c(*this, marks_[size_t(line / kLinesPerMark)], line - line % kLinesPerMark);
    while (c.line_ < line) c.take([](QByteArrayView) {});
    return c;
}

template <class F> void PaymentFile::Cursor::take(F&& piece) {
    if (!in_->line(piece))
        throw files::FileError(QStringLiteral("The file %1 changed while it was imported.").arg(QDir::toNativeSeparators(f_->path_)), f_->path_);
    ++line_;
}

QString PaymentFile::Cursor::next() {
    if (line_ >= f_->lines_) return {};
    // A line in one piece is decoded where it lies (the piece stays valid
    // until the next line is read); a longer one is gathered up to its head.
    QByteArrayView first;
    QByteArray head;
    qsizetype size = 0;
    Blank blank(f_->utf8_);
    take([&](QByteArrayView piece) {
        if (size == 0) first = piece;
        else if (head.isEmpty()) head = first.first(std::min(first.size(), kHeadBytes)).toByteArray();
        if (size > 0 && head.size() < kHeadBytes) head.append(piece.first(std::min(piece.size(), kHeadBytes - head.size())));
        size += piece.size();
        blank.add(piece);
    });
    const QByteArrayView bytes = size == first.size() ? first.first(std::min(size, kHeadBytes)) : QByteArrayView(head);
    if (size <= kHeadBytes) return f_->decode(bytes);
    QString h = f_->decode(bytes);
    h.truncate(kMaxLine + 1);
    if (h.trimmed().isEmpty() && !blank.blank()) h.back() = QLatin1Char('x');
    return h;
}

QString PaymentFile::Cursor::nextWhole() {
    if (line_ >= f_->lines_) return {};
    QByteArray line;
    take([&line](QByteArrayView piece) { line.append(piece); });
    return f_->decode(line);
}

void PaymentFile::Cursor::hashNext(digest::Sha256& h) {
    if (line_ >= f_->lines_) return;
    QByteArray head;
    bool raw = false;
    take([&](QByteArrayView piece) {
        if (!raw && head.size() + piece.size() <= kHeadBytes) return void(head.append(piece));
        if (!raw) {
            // Marked apart from the lines hashed as their text.
            h.add(QByteArrayView("\0", 1));
            h.add(head);
            head = QByteArray();
            raw = true;
        }
        h.add(piece);
    });
    if (raw) h.add(QByteArrayView("\n", 1));
    else addTrimmed(h, f_->decode(head));
}

QString PaymentFile::contentHash(Kind kind, std::vector<std::optional<Line>>* read) const {
    const int n = lines_;
    const bool keep = read && n <= kLinesKept;
    if (keep) read->assign(size_t(n), std::nullopt);
    // A large file's lines are read on a few threads, a slice each, and the
    // slices' keys hashed in order as they come: a few slices' keys are
    // held, never the file's.
    constexpr int kSlice = 16 * kLinesPerMark;
    const int threads = n < 4000 ? 0 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    auto slice = [this, kind, keep, read, n](int first) {
        QByteArray keys;   // one after the other, as they are hashed
        Cursor c = from(first);
        for (int i = first, last = std::min(n, first + kSlice); i < last; ++i) {
            auto l = readLine(kind, c.next(), i + 1);
            if (l && !l->key.isEmpty()) keys += l->key;
            if (keep) (*read)[size_t(i)] = std::move(l);
        }
        return keys;
    };
    std::deque<std::future<QByteArray>> slices;
    int next = 0;
    auto launch = [&] {
        slices.push_back(std::async(threads ? std::launch::async : std::launch::deferred, slice, next));
        next += kSlice;
    };
    while (next < n && int(slices.size()) < std::max(1, 2 * threads)) launch();
    digest::Sha256 h;
    bool any = false;
    while (!slices.empty()) {
        const QByteArray keys = slices.front().get();
        slices.pop_front();
        if (next < n) launch();
        if (keys.isEmpty()) continue;
        h.add(keys);
        any = true;
    }
    if (!any) {
        h.add(kindText(kind).toUtf8());
        Cursor c = from(0);
        for (int i = 0; i < n; ++i) c.hashNext(h);
    }
    return QString::fromLatin1(h.result().toHex());
}

}  // namespace imports
