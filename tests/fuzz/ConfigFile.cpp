// hvx.conf: a file of any bytes, then keys written into it. What was written
// is read back (without its surrounding blanks), every other key keeps its
// value, and the lines the write did not change keep their bytes. The bytes
// are worked on in memory; every sixteenth run also goes through the file, to
// show that load and write do with it what parse and rewrite do.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>

#include "Fuzz.h"
#include "shared/Config.h"
#include "shared/Windows1252.h"


namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's keys as load reads them, against parse.
bool sameKeys(const Config& a, const Config& b, const QList<QString>& keys) {
    for (const QString& k : keys)
        if (a.value(k) != b.value(k)) return false;
    return true;
}

// The file's lines without their ends.
QList<QByteArray> byteLines(QByteArray bytes) {
    if (bytes.startsWith(win1252::kUtf8Mark)) bytes.remove(0, 3);
    QList<QByteArray> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        out << bytes.sliced(from, end - from);
        from = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

QString lineText(const QByteArray& line, bool utf8) {
    if (!utf8) return win1252::decode(line);
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return d(line);
}

// The key a line gives, as Config reads it (empty for none).
QString keyOf(const QString& line) {
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (t.startsWith(QLatin1Char('#')) || eq <= 0) return {};
    return t.left(eq).trimmed().toLower();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // The values to write come first, so that the file may be any bytes.
    QHash<QString, QString> values;
    const int n = in.byte() % 4;
    for (int i = 0; i < n && !in.empty(); ++i) {
        const QString key = in.text();
        values.insert(key, in.text());
    }
    const QByteArray before = in.rest();
    const Config old = Config::parse(before);
    QByteArray after;
    const QString why = Config::rewrite(before, values, &after);
    if (size % 16 == 0) {
        // Through the file: the same keys, the same refusal, the same bytes.
        const QString folder = fuzz::scratch();
        const QString path = QDir(folder).filePath(QStringLiteral("hvx.conf"));
        {
            QFile f(path);
            FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be made");
            f.write(before);
        }
        QList<QString> keys = values.keys();
        for (const QByteArray& l : byteLines(before)) keys << keyOf(lineText(l, before.startsWith(win1252::kUtf8Mark)));
        FUZZ_CHECK(sameKeys(Config::load(folder), old, keys), "load reads the file as parse reads its bytes");
        FUZZ_CHECK(Config::write(folder, values) == why, "write refuses what rewrite refuses", why);
        FUZZ_CHECK(readAll(path) == (why.isEmpty() ? after : before), "write writes what rewrite makes");
    }
    if (!why.isEmpty()) {
        FUZZ_CHECK(after.isEmpty(), "a refused write makes nothing", why);
        // Refused only for a key or value that cannot stand on one line.
        bool oneLine = true;
        QSet<QString> keys;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString k = it.key().trimmed();
            if (k.isEmpty() || k.startsWith(QLatin1Char('#')) || k.contains(QLatin1Char('=')) || k.contains(QLatin1Char('\n')) ||
                k.contains(QLatin1Char('\r')) || it.value().contains(QLatin1Char('\n')) || it.value().contains(QLatin1Char('\r')) ||
                keys.contains(k.toLower()))
                oneLine = false;
            keys.insert(k.toLower());
        }
        FUZZ_CHECK(!oneLine, "a write refused for no reason", why);
        return 0;
    }
    const Config now = Config::parse(after);
    QSet<QString> written;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString key = it.key().trimmed();
        FUZZ_CHECK(now.value(key) == it.value().trimmed(), "a value is read back as written",
              fuzz::shown(key) + QStringLiteral(" = ") + fuzz::shown(now.value(key)));
        written.insert(it.key().trimmed().toLower());
    }
    // Every other key of the file keeps its value.
    const bool utf8 = before.startsWith(win1252::kUtf8Mark);
    for (const QByteArray& l : byteLines(before)) {
        const QString key = keyOf(lineText(l, utf8));
        if (!key.isEmpty() && !written.contains(key)) FUZZ_CHECK(now.value(key) == old.value(key), "another key keeps its value", fuzz::shown(key));
    }
    // The lines not written keep their bytes, in order, while the file keeps its encoding.
    if (after.startsWith(win1252::kUtf8Mark) == utf8) {
        const auto kept = [&](const QByteArray& bytes) {
            QList<QByteArray> out;
            const bool u = bytes.startsWith(win1252::kUtf8Mark);
            for (const QByteArray& l : byteLines(bytes))
                if (!written.contains(keyOf(lineText(l, u)))) out << l;
            return out;
        };
        FUZZ_CHECK(kept(after) == kept(before), "the lines not written keep their bytes");
    }
    // Written again with the same values: nothing changes.
    QByteArray again;
    FUZZ_CHECK(Config::rewrite(after, values, &again).isEmpty() && again == after, "writing the same values again changes nothing");
    return 0;
}
