// hvx.conf: a file of any bytes, then keys written into it. What was written
// is read back (without its surrounding blanks), every other key keeps its
// value, and the lines the write did not change keep their bytes.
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
    const QString folder = fuzz::scratch();
    fuzz::Input in(data, size);
    const QString path = QDir(folder).filePath(QStringLiteral("hvx.conf"));
    // The values to write come first, so that the file may be any bytes.
    QHash<QString, QString> values;
    const int n = in.byte() % 4;
    for (int i = 0; i < n && !in.empty(); ++i) {
        const QString key = in.text();
        values.insert(key, in.text());
    }
    const QByteArray before = in.rest();
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be made");
        f.write(before);
    }
    const Config old = Config::load(folder);
    const QString why = Config::write(folder, values);
    const QByteArray after = readAll(path);
    if (!why.isEmpty()) {
        FUZZ_CHECK(after == before, "a refused write changes nothing", why);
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
    const Config now = Config::load(folder);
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
    FUZZ_CHECK(Config::write(folder, values).isEmpty() && readAll(path) == after, "writing the same values again changes nothing");
    return 0;
}
