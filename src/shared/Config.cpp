#include "shared/Config.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>
#include <optional>
#include <vector>

#include "shared/Files.h"
#include "shared/Windows1252.h"

namespace {
struct Default { const char* key; const char* value; };
// The original's built-in values.
const Default defaults[] = {
    {"DbUser", "root"},
    {"DbPassword", "qrom5284bxe6"},
    {"DbPort", "84"},
    {"DbCompress", "N"},
    {"DbLockWaitSeconds", "10"},
    {"DbTimeoutSeconds", "5"},
    {"DbReadTimeoutSeconds", "600"},
    {"ShortDateFormat", "dd/MMM/yyyy"},
    {"KorvelLanHost", "192.168.0.10"},
    {"KorvelPublicHost", "hvx.dyndns.org"},
    {"KorvelLocalHost", "127.0.0.1"},
    {"MyCompLanHost", "192.168.0.10"},
    {"QrtLanHost", "192.168.1.10"},
    {"QrtPublicHost", "qrt.dyndns.org"},
    {"AdminLogin", ""},
    {"LogbookConfirmers", ""},
    {"SpecialReportUsers", ""},
    {"ImageDeleters", ""},
    {"AlarmCodeViewers", ""},
    {"ScansShare", ""},
    {"MaxUploadMB", "50"},
    {"MaxImportMB", "256"},
    {"MaxStockImportMB", "5"},
    {"AdminName", "Orin Halvest"},
    {"TaskSupervisors", "Orin Halvest,Tobi Varnell,Silas Varnell,Gerrit Varnell"},
    {"TaskSearchSupervisors", "Silas Varnell,Tobi Varnell,Gerrit Varnell,Orin Halvest,Mira Dostal"},
    {"CoffinPriceUsers", "Tobi Varnell,Silas Varnell,Gerrit Varnell"},
    {"SigningBranches", "Borelo,Castry,Davelo,Fenmar,Gorvik"},
    {"TransferRequestUsers", "Orin Halvest,Silas Varnell,Tobi Varnell"},
    {"TransferBranches", "Borelo,Castry,Gorvik,Davelo,Fenmar"},
    {"UpgradePriceUsers", "Silas Varnell,Tobi Varnell,Orin Halvest"},
    {"IdleExemptPhrase", "KL VOTA"},
    {"PensionerFileUsers", ""},
    {"UpdatePublicKey", ""},
    {"UpdateExemptPrefix", "NOUP"},
    {"HelpEditors", ""},
    {"ManagementUsers", "Tobi Varnell,Orin Halvest,Silas Varnell"},
    {"ClaimFinanceUsers", "Orin Halvest,Silas Varnell"},
    {"DamageDecisionUsers", "Orin Halvest,Tobi Varnell,Silas Varnell"},
    {"GenFuelApprovers", "Tobi Varnell,Silas Varnell,Orin Halvest"},
    {"GenRunClosers", "Tobi Varnell,Silas Varnell,Orin Halvest,Ilse Doorn,Wilma Strand"},
    {"OpIndexEditors", "Orin Halvest,Wilma Strand,Tobi Varnell"},
    {"ContactViewers", "Wilma Strand,Tobi Varnell,Silas Varnell,Ilse Doorn,Orin Halvest"},
    {"TombSeniorUsers", "Orin Halvest,Tobi Varnell,Silas Varnell"},
    // The tombstone purchase order's firm and supplier texts; a named
    // branch's street, town and postal code joined by "|".
    {"TombPoVat", "4120198765"},
    {"TombPoBox", "P.O. Box 1180"},
    {"TombPoTown", "Borelo 0300"},
    {"TombPoTel", "014 555 0100"},
    {"TombPoSupplier", "Granite Works Quarry"},
    {"TombPoAddrBorelo", "12 Church Street|Borelo|0300"},
    {"TombPoAddrDavelo", "4 Market Square|Davelo|0420"},
    {"TombPoAddrCastry", "88 Station Road|Castry|0350"},
    {"TombPoAddrFenmar", "21 Main Road|Fenmar|0510"},
    {"TombPoAddrGorvik", "7 Mill Street|Gorvik|0610"},
    // The bank's and the pension agency's files: codes and the exchange folders
    // (empty: the reports folder, and its subfolder temp1).
    {"BankUserCode", "508213"},
    {"PensionAgencyCode", "K2917305T6"},
    {"PensionUnderwriter", "DORVALE LIFE"},
    {"ExchangeFolder", ""},
    {"ExchangeRoot", ""},
    // The audit-trail archive: record numbers below these move on; the
    // administrator's printer test: the PDF queue, and the workstation whose
    // own name is no remote-desktop client; the compliance record's logo.
    {"AccessMoveBound", "543831254"},
    {"AccessMove2Bound", "5650001"},
    {"PdfPrinter", "PDF"},
    {"PrinterTestStation", ""},
    {"CompanyLogo", "logo1.bmp"},
    // The head office's number that the text messages end in (ten digits).
    {"SmsOfficeTel", "0145550100"},
};
}  // namespace

QString Config::defaultValue(const QString& key) {
    for (const auto& d : defaults)
        if (key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0) return QString::fromLatin1(d.value);
    return {};
}

QStringList Config::defaultKeys() {
    QStringList out;
    for (const auto& d : defaults) out << QString::fromLatin1(d.key);
    return out;
}

namespace {

// A line as reading and writing both take it: its key in lower case and its
// value; nothing for blank lines, comments and lines without a key.
struct Entry {
    QString key, value;
    qsizetype eq = 0;   // where its "=" stands in the line
};
std::optional<Entry> entry(const QString& line) {
    qsizetype from = 0;
    while (from < line.size() && line.at(from).isSpace()) ++from;
    if (from == line.size() || line.at(from) == QLatin1Char('#')) return std::nullopt;
    const qsizetype eq = line.indexOf(QLatin1Char('='), from);
    if (eq < 0) return std::nullopt;
    Entry e{line.mid(from, eq - from).trimmed().toLower(), line.mid(eq + 1).trimmed(), eq};
    if (e.key.isEmpty()) return std::nullopt;
    return e;
}

// The file's lines as bytes, each with the end it had (CR LF, LF, CR or none).
struct RawLine {
    QByteArrayView text, end;
};
std::vector<RawLine> rawLines(QByteArrayView bytes) {
    std::vector<RawLine> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        qsizetype next = end;
        if (next < bytes.size()) next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
        out.push_back({bytes.sliced(from, end - from), bytes.sliced(end, next - end)});
        from = next;
    }
    return out;
}

QString decodeLine(QByteArrayView line, bool utf8) {
    if (!utf8) return win1252::decode(line);
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return d(line);
}

bool oneLine(const QString& s) { return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')) && s.isValidUtf16(); }

// The keys to write by their lower case, with their key and value; why they
// cannot be written, empty when they can.
QString givenKeys(const QHash<QString, QString>& values, QHash<QString, std::pair<QString, QString>>* given) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString key = it.key().trimmed();
        if (key.isEmpty() || key.startsWith(QLatin1Char('#')) || key.contains(QLatin1Char('=')) || !oneLine(key))
            return QStringLiteral("\"%1\" cannot be a key of hvx.conf. Nothing was written.").arg(it.key());
        if (!oneLine(it.value()))
            return QStringLiteral("The value of %1 cannot stand on one line of hvx.conf. Nothing was written.").arg(key);
        if (given->contains(key.toLower()))
            return QStringLiteral("%1 is given twice for hvx.conf. Nothing was written.").arg(key);
        given->insert(key.toLower(), {key, it.value()});
    }
    return {};
}

}  // namespace

Config Config::load(const QString& folder) {
    QFile f(QDir(folder).filePath(QStringLiteral("hvx.conf")));
    if (!f.open(QIODevice::ReadOnly)) return Config();
    return parse(f.readAll());
}

Config Config::parse(QByteArrayView bytes) {
    Config c;
    const bool utf8 = bytes.startsWith(win1252::kUtf8Mark);
    for (const RawLine& l : rawLines(QByteArrayView(bytes).sliced(utf8 ? win1252::kUtf8Mark.size() : 0)))
        if (const auto e = entry(decodeLine(l.text, utf8))) c.values_.insert(e->key, e->value);
    return c;
}

QString Config::value(const QString& key) const {
    auto it = values_.constFind(key.toLower());
    return it != values_.constEnd() ? it.value() : defaultValue(key);
}

QStringList Config::list(const QString& key) const {
    QStringList out;
    for (const QString& s : value(key).split(QLatin1Char(','))) {
        QString t = s.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

int Config::integer(const QString& key) const { return value(key).toInt(); }

QString Config::write(const QString& folder, const QHash<QString, QString>& values) {
    // A key that cannot be written is refused before the file is read.
    QHash<QString, std::pair<QString, QString>> given;
    if (const QString why = givenKeys(values, &given); !why.isEmpty()) return why;
    const QString path = QDir(folder).filePath(QStringLiteral("hvx.conf"));
    QFile f(path);
    QByteArray bytes;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("hvx.conf in %1 cannot be read: %2").arg(QDir::toNativeSeparators(folder), f.errorString());
        bytes = f.readAll();
        f.close();
    }
    QByteArray written;
    if (const QString why = rewrite(bytes, values, &written); !why.isEmpty()) return why;
    try {
        files::saveWhole(path, written);
    } catch (const files::FileError& e) {
        return QStringLiteral("hvx.conf in %1 cannot be written: %2").arg(QDir::toNativeSeparators(folder), e.message);
    }
    return {};
}

QString Config::rewrite(QByteArrayView bytes, const QHash<QString, QString>& values, QByteArray* written) {
    QHash<QString, std::pair<QString, QString>> given;
    if (const QString why = givenKeys(values, &given); !why.isEmpty()) return why;

    const bool utf8 = bytes.startsWith(win1252::kUtf8Mark);
    const auto lines = rawLines(QByteArrayView(bytes).sliced(utf8 ? win1252::kUtf8Mark.size() : 0));
    // Each line as written: its bytes kept, or the new text of a changed line.
    struct Out {
        QByteArrayView bytes, end;
        std::optional<QString> text;
    };
    std::vector<Out> out;
    QSet<QString> found;
    for (const RawLine& l : lines) {
        Out o{l.text, l.end, {}};
        const QString text = decodeLine(l.text, utf8);
        if (const auto e = entry(text); e && given.contains(e->key)) {
            o.text = text.left(e->eq + 1) + given.value(e->key).second;
            found.insert(e->key);
        }
        out.push_back(o);
    }
    const QByteArrayView newline = lines.empty() || lines.front().end.isEmpty() ? QByteArrayView("\r\n") : lines.front().end;
    if (!out.empty() && out.back().end.isEmpty() && found.size() < given.size()) out.back().end = newline;
    // Added in a fixed order, so that the same values write the same file.
    QStringList added;
    for (auto it = given.begin(); it != given.end(); ++it)
        if (!found.contains(it.key())) added << it.key();
    added.sort();
    for (const QString& k : added) out.push_back({{}, newline, given.value(k).first + QLatin1Char('=') + given.value(k).second});

    // A Windows-1252 file stays one while it can hold the new lines.
    bool asUtf8 = utf8;
    for (const Out& o : out)
        if (o.text && !win1252::encodable(*o.text)) asUtf8 = true;
    QByteArray& file = *written;
    file.clear();
    if (asUtf8) file += win1252::kUtf8Mark.toByteArray();
    for (const Out& o : out) {
        if (o.text) file += asUtf8 ? o.text->toUtf8() : win1252::encode(*o.text);
        else if (asUtf8 && !utf8) file += win1252::decode(o.bytes).toUtf8();
        else file += o.bytes.toByteArray();
        file += o.end.toByteArray();
    }
    // Bytes that would read as the mark of a UTF-8 file are written as one.
    if (!asUtf8 && file.startsWith(win1252::kUtf8Mark)) file = win1252::kUtf8Mark.toByteArray() + win1252::decode(file).toUtf8();
    return {};
}
