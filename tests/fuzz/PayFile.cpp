// A payment file of one kind (FUZZ_KIND), read as the import reads it. Its
// lines, what readLine makes of them and the file's identity are checked
// against the plain reading: every line a string of its own.
#include <QtCore/QCryptographicHash>

#include "Fuzz.h"
#include "payments/ImportFile.h"
#include "shared/Windows1252.h"

using namespace imports;

namespace {

constexpr Kind kKind = Kind::FUZZ_KIND;

// The file's lines, each with the bytes it ended with.
struct ByteLine {
    QByteArrayView text, end;
};
std::vector<ByteLine> byteLines(const QByteArray& bytes, bool utf8) {
    std::vector<ByteLine> out;
    const QByteArrayView all(bytes);
    qsizetype from = utf8 ? 3 : 0, lf = -1, cr = -1;
    const auto find = [&](char c) {
        const qsizetype at = all.indexOf(c, from);
        return at < 0 ? all.size() : at;
    };
    while (from < all.size()) {
        if (lf < from) lf = find('\n');
        if (cr < from) cr = find('\r');
        const qsizetype end = std::min(lf, cr);
        const qsizetype next = end + (end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n' ? 2 : 1);
        out.push_back({all.sliced(from, end - from), all.sliced(end, std::min(next, all.size()) - end)});
        from = next;
    }
    return out;
}

// Every line decoded, without the blank lines at the end.
QStringList plainLines(const QByteArray& bytes) {
    const bool utf8 = bytes.startsWith(win1252::kUtf8Mark);
    QStringList lines;
    for (const ByteLine& l : byteLines(bytes, utf8)) lines << (utf8 ? QString::fromUtf8(l.text) : win1252::decode(l.text));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

// The identity of a file without a line read whole: its lines that are not
// blank, trimmed; a line of more bytes than four times the longest a kind
// reads (with its end) is taken as its bytes, marked apart.
QString plainHash(const QByteArray& bytes, const QStringList& lines) {
    constexpr qsizetype kRawFrom = 4 * (qsizetype(kMaxLine) + 2);
    const std::vector<ByteLine> raw = byteLines(bytes, bytes.startsWith(win1252::kUtf8Mark));
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(kindText(kKind).toUtf8());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView b = raw[size_t(i)].text;
        if (b.size() > kRawFrom) {
            h.addData(QByteArrayView("\0", 1));
            h.addData(b);
            h.addData(QByteArrayView("\n", 1));
        } else if (!lines[i].trimmed().isEmpty()) {
            h.addData((lines[i].trimmed() + QLatin1Char('\n')).toUtf8());
        }
    }
    return QString::fromLatin1(h.result().toHex());
}

bool sameLine(const std::optional<Line>& a, const std::optional<Line>& b) {
    if (!a || !b) return !a && !b;
    return a->number == b->number && a->error == b->error && a->member == b->member && a->group == b->group &&
           a->reference == b->reference && a->amountText == b->amountText && a->amount == b->amount && a->name == b->name &&
           a->status == b->status && a->paid == b->paid && a->reason == b->reason && a->others == b->others && a->unread == b->unread &&
           a->key == b->key;
}

// The characters of `part` stand in `text` in that order.
bool within(const QString& part, const QString& text) {
    qsizetype at = 0;
    for (QChar c : part) {
        at = text.indexOf(c, at);
        if (at < 0) return false;
        ++at;
    }
    return true;
}

// What readLine promises of a line it read.
void checkLine(const Line& l, const QString& text, int number) {
    const auto detail = [&] { return fuzz::shown(text); };
    FUZZ_CHECK(l.number == number, "the line's number", detail());
    if (l.unread) FUZZ_CHECK(!l.error.isEmpty(), "a line not read says why", detail());
    if (!l.error.isEmpty()) {
        FUZZ_CHECK(l.key.isEmpty(), "a refused line has no payment key", detail());
        return;
    }
    FUZZ_CHECK(text.size() <= kMaxLine, "a line read whole is not too long", detail());
    FUZZ_CHECK(l.key.size() == 32 && l.key == paymentKey(kKind, text), "a line read whole has its payment key", detail());
    FUZZ_CHECK(l.amount >= 0, "an amount is not negative", detail());
    if (kKind != Kind::DebitOrderRejections) {
        // The amount prints back as the file wrote it.
        QString digits = l.amountText;
        digits.remove(QLatin1Char(' '));
        while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
        FUZZ_CHECK(QString::number(l.amount) == digits, "the amount prints back as read", detail() + QStringLiteral(" amount ") + l.amountText);
        FUZZ_CHECK(within(l.amountText.trimmed(), text), "the amount's text is the file's", detail());
    }
    if (l.group) FUZZ_CHECK(kKind == Kind::DebitOrders && l.member.startsWith(QLatin1String("GS")), "a group code", detail());
    else FUZZ_CHECK(validMemberNumber(l.member), "a line read whole names a valid member number", detail() + QStringLiteral(" member ") + l.member);
    for (const QString& o : l.others) FUZZ_CHECK(validMemberNumber(o), "further policies are valid member numbers", detail());
}

// An input that begins with 0xFF stands for a file with one line stretched
// to between 16,000 and 18,040 bytes, so that lines longer than any kind
// reads come from small inputs. The next bytes say which line (from 0), how
// far beyond 16,000 (eight bytes a step), the byte repeated and where in the
// line it goes. A line end as that byte would make thousands of blank lines
// instead, costing a run a hundred times more: it stands for a blank.
QByteArray fileOf(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.size() < 5 || uchar(bytes[0]) != 0xFF) return bytes;
    int line = uchar(bytes[1]);
    const qsizetype length = 16000 + 8 * uchar(bytes[2]);
    const char fill = bytes[3] == '\n' || bytes[3] == '\r' ? ' ' : bytes[3];
    const qsizetype at = uchar(bytes[4]);
    bytes.remove(0, 5);
    qsizetype from = 0;
    for (; line > 0 && from < bytes.size(); --line) {
        while (from < bytes.size() && bytes[from] != '\n' && bytes[from] != '\r') ++from;
        ++from;
    }
    from = std::min(from, bytes.size());
    qsizetype end = from;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    if (end - from < length) bytes.insert(from + std::min(at, end - from), QByteArray(length - (end - from), fill));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fileOf(data, size);
    const PaymentFile file(bytes);
    const QStringList plain = plainLines(bytes);
    FUZZ_CHECK(file.lines() == plain.size(), "the number of lines", QStringLiteral("%1 against %2").arg(file.lines()).arg(plain.size()));
    // The identity of the lines as the plain reading makes it, from what readLine made of them.
    QCryptographicHash keys(QCryptographicHash::Sha256);
    bool anyKey = false;
    PaymentFile::Cursor cut = file.from(0), whole = file.from(0);
    for (int i = 0; i < file.lines(); ++i) {
        const QString text = cut.next(), all = whole.nextWhole();
        FUZZ_CHECK(all == plain[i], "a line read whole is the line", fuzz::shown(all) + QStringLiteral(" against ") + fuzz::shown(plain[i]));
        const auto read = readLine(kKind, all, i + 1);
        if (text.size() != all.size())
            FUZZ_CHECK(sameLine(readLine(kKind, text, i + 1), read), "readLine makes of the line as read what it makes of the line",
                       fuzz::shown(text.left(40)));
        else
            FUZZ_CHECK(text == all, "a line that is not too long is read whole", fuzz::shown(text));
        if (!read) continue;
        checkLine(*read, all, i + 1);
        if (!read->key.isEmpty()) {
            keys.addData(read->key);
            anyKey = true;
        }
    }
    FUZZ_CHECK(cut.next().isNull() && whole.nextWhole().isNull(), "nothing after the last line");
    if (file.lines() > 0) {
        const int k = int(size_t(bytes.size()) % size_t(file.lines()));
        FUZZ_CHECK(file.from(k).nextWhole() == plain[k], "reading from a line in the middle");
    }
    // The file's identity and the same lines with other line ends are checked
    // on every fourth run each: each check reads every line again.
    if (bytes.size() % 4 == 1)
        FUZZ_CHECK(file.contentHash(kKind) == (anyKey ? QString::fromLatin1(keys.result().toHex()) : plainHash(bytes, plain)),
                   "the file's identity is that of its lines");

    // The same lines with other line ends and blank lines after them: the same
    // lines, so the same payments and the same identity.
    if (bytes.size() % 4 != 0) return 0;
    const bool utf8 = bytes.startsWith(win1252::kUtf8Mark);
    QByteArray again = utf8 ? win1252::kUtf8Mark.toByteArray() : QByteArray();
    for (const ByteLine& l : byteLines(bytes, utf8)) {
        again += l.text;
        again += l.end == "\n" ? "\r\n" : "\n";
    }
    again += "\r\n \t\r\n";
    const PaymentFile other(again);
    FUZZ_CHECK(other.lines() == file.lines(), "other line ends make no other lines");
    PaymentFile::Cursor o = other.from(0);
    for (int i = 0; i < other.lines(); ++i) FUZZ_CHECK(o.nextWhole() == plain[i], "other line ends make no other lines");
    return 0;
}
