#include "staff/Rtf.h"

#include <vector>

#include "shared/Windows1252.h"

namespace staff::rtf {

namespace {

// The closing blank ends \fs20; the reader swallows it, so it does not become the first character
// of the text.
const char* const kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 ";

void escape(QString& out, QChar ch) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
        out += QLatin1Char('\\');
        out += ch;
    } else if (u == '\t') {
        out += QStringLiteral("\\tab ");
    } else if (u >= 0x20 && u < 0x7f) {
        out += ch;
    } else {
        const QByteArray b = win1252::encode(QStringView(&ch, 1));
        if (b.size() == 1 && b[0] != '?' && u >= 0x80) {
            out += QStringLiteral("\\'%1").arg(uchar(b[0]), 2, 16, QLatin1Char('0'));
        } else {
            // A 16-bit signed value, then the fallback a reader without \u shows.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
}

// Destinations whose text is not the document's.
bool skipped(const QString& word) {
    static const QStringList words = {QStringLiteral("fonttbl"),  QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
                                      QStringLiteral("info"),     QStringLiteral("pict"),     QStringLiteral("object"),
                                      QStringLiteral("header"),   QStringLiteral("footer"),   QStringLiteral("headerl"),
                                      QStringLiteral("headerr"),  QStringLiteral("footerl"),  QStringLiteral("footerr"),
                                      QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("themedata"),
                                      QStringLiteral("latentstyles"), QStringLiteral("datastore"), QStringLiteral("xmlnstbl"),
                                      QStringLiteral("rsidtbl"), QStringLiteral("generator"), QStringLiteral("fldinst")};
    return words.contains(word);
}

struct State {
    bool skip = false;
    int uc = 1;
};

}  // namespace

QString fromLines(const QStringList& lines) {
    QString out = QString::fromLatin1(kHead);
    for (int i = 0; i < lines.size(); ++i) {
        // The line feed ends the control word in place of a blank, and the reader ignores it, so
        // blanks at the start of a line survive the round trip.
        if (i > 0) out += QStringLiteral("\\par\n");
        for (QChar ch : lines[i]) escape(out, ch);
    }
    out += QLatin1Char('}');
    return out;
}

QStringList toLines(const QString& stored) {
    if (!stored.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        if (stored.isEmpty()) return {};
        QString t = stored;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // One closing line break ends the last line and does not start another: "a\r\nb\r\n" gives
        // two lines, a and b.
        if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
        return t.split(QLatin1Char('\n'));
    }
    QString text;
    // The bottom State is not popped, so stack.back() stays valid even with too many closing
    // braces. An inner group starts with a copy of the outer one and thus inherits its skip and
    // uc.
    std::vector<State> stack{State{}};
    bool groupStart = false;   // the next control word opens a group
    int fallback = 0;          // characters still to skip after a \u
    const int n = int(stored.size());
    auto emit = [&](QChar ch) {
        if (fallback > 0) {
            --fallback;
            return;
        }
        if (!stack.back().skip) text += ch;
    };
    for (int i = 0; i < n; ++i) {
        const QChar ch = stored.at(i);
        if (ch == QLatin1Char('{')) {
            State inner = stack.back();
            if (stack.size() < 1000) stack.push_back(inner);
            groupStart = true;
            fallback = 0;
            continue;
        }
        if (ch == QLatin1Char('}')) {
            if (stack.size() > 1) stack.pop_back();
            groupStart = false;
            fallback = 0;
            continue;
        }
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) continue;
        if (ch != QLatin1Char('\\')) {
            groupStart = false;
            emit(ch);
            continue;
        }
        if (i + 1 >= n) break;
        const QChar next = stored.at(i + 1);
        if (!next.isLetter() || next.unicode() > 0x7f) {
            // A control symbol.
            ++i;
            const bool opened = groupStart;
            groupStart = false;
            switch (next.unicode()) {
            case '\\': case '{': case '}': emit(next); break;
            case '~': emit(QChar(0xa0)); break;
            case '_': emit(QLatin1Char('-')); break;
            case '-': break;
            case '*':
                if (opened) stack.back().skip = true;
                break;
            case '\r': case '\n': emit(QLatin1Char('\n')); break;
            case '\'': {
                bool ok = false;
                // Here i stands on the quote, so the two hex digits follow it. If they are not
                // valid, i stays there and what follows is read as ordinary text.
                const int v = stored.mid(i + 1, 2).toInt(&ok, 16);
                if (ok && i + 2 < n) {
                    i += 2;
                    const char byte = char(v);
                    const QString c = win1252::decode(QByteArrayView(&byte, 1));
                    if (!c.isEmpty()) emit(c.at(0));
                }
                break;
            }
            default: break;
            }
            continue;
        }
        // A control word: letters, an optional signed number, an optional blank.
        int j = i + 1;
        while (j < n && j - i <= 32 && stored.at(j).unicode() < 0x80 && stored.at(j).isLetter()) ++j;
        const QString word = stored.mid(i + 1, j - i - 1);
        bool hasParam = false;
        long long param = 0;
        int k = j;
        if (k < n && stored.at(k) == QLatin1Char('-')) ++k;
        const int digitsFrom = k;
        while (k < n && k - digitsFrom < 10 && stored.at(k).isDigit() && stored.at(k).unicode() < 0x80) ++k;
        // A minus without digits is not part of the word: j stays before it, and it is read as
        // text.
        if (k > digitsFrom) {
            hasParam = true;
            param = stored.mid(j, k - j).toLongLong();
            j = k;
        }
        // Just one blank belongs to the control word; a second one is text. i then stops one short
        // because the loop adds one.
        if (j < n && stored.at(j) == QLatin1Char(' ')) ++j;
        i = j - 1;
        const bool opened = groupStart;
        groupStart = false;
        if (opened && skipped(word)) {
            stack.back().skip = true;
            continue;
        }
        if (word == QLatin1String("par") || word == QLatin1String("line")) {
            // Cleared first, or a pending fallback count would swallow the line break.
            fallback = 0;
            emit(QLatin1Char('\n'));
        } else if (word == QLatin1String("tab")) {
            fallback = 0;
            emit(QLatin1Char('\t'));
        } else if (word == QLatin1String("uc") && hasParam) {
            stack.back().uc = int(qBound(0LL, param, 10LL));
        } else if (word == QLatin1String("u") && hasParam) {
            fallback = 0;
            emit(QChar(char16_t(quint16(qint16(param)))));
            fallback = stack.back().uc;
        } else if (word == QLatin1String("emdash")) {
            emit(QChar(0x2014));
        } else if (word == QLatin1String("endash")) {
            emit(QChar(0x2013));
        } else if (word == QLatin1String("bullet")) {
            emit(QChar(0x2022));
        } else if (word == QLatin1String("lquote")) {
            emit(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            emit(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            emit(QChar(0x201c));
        } else if (word == QLatin1String("rdblquote")) {
            emit(QChar(0x201d));
        }
    }
    // Splitting an empty string would give one empty line, so a list holding a single empty line
    // comes back as no lines.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

}  // namespace staff::rtf
