#include "shared/Update.h"

#include <sodium.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <stdexcept>

#include "shared/Files.h"

namespace update {
namespace {

void initSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

// Both numbers without leading zeros: the longer is the larger.
int compareNumbers(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

std::optional<QByteArray> parseKey(const QString& text, int size) {
    const QString t = text.trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (t.size() == 2 * size && hex.match(t).hasMatch()) return QByteArray::fromHex(t.toLatin1());
    auto b64 = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == size) return b64.decoded;
    return std::nullopt;
}

}  // namespace

QStringList versionParts(const QString& text) {
    static const QRegularExpression run(QStringLiteral(R"(\d+(?:\.\d+)*)"));
    const qsizetype ver = text.indexOf(QLatin1String("Ver"));
    const auto m = run.match(text, ver < 0 ? 0 : ver);
    if (!m.hasMatch()) return {};
    QStringList parts = m.captured(0).split(QLatin1Char('.'));
    for (QString& p : parts) {
        qsizetype i = 0;
        while (i + 1 < p.size() && p.at(i) == QLatin1Char('0')) ++i;
        p = p.mid(i);
    }
    return parts;
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList pa = versionParts(a), pb = versionParts(b);
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString x = pa.value(i, QStringLiteral("0")), y = pb.value(i, QStringLiteral("0"));
        if (int c = compareNumbers(x, y)) return c;
    }
    return 0;
}

QString runningVersion(const QString& caption) { return caption.left(31); }

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar ch : name)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.unicode() < 0x20) return false;
    // Nothing Qt takes for an absolute path (":x" is one of its resources).
    return !QDir::isAbsolutePath(name);
}

std::optional<QByteArray> parsePublicKey(const QString& text) { return parseKey(text, crypto_sign_PUBLICKEYBYTES); }
std::optional<QByteArray> parseSecretKey(const QString& text) { return parseKey(text, crypto_sign_SECRETKEYBYTES); }

KeyPair makeKeyPair() {
    initSodium();
    KeyPair k;
    k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(k.publicKey.data()),
                        reinterpret_cast<unsigned char*>(k.secretKey.data()));
    return k;
}

QByteArray signedMessage(const QString& marker, const QString& description, const QByteArray& content) {
    // Each field with its length in front (eight bytes, high byte first), so
    // that no byte can move from one field into the next and still verify.
    QByteArray m("hvx-update-2");
    for (const QByteArray& field : {marker.toUtf8(), description.toUtf8(), content}) {
        const quint64 n = quint64(field.size());
        for (int shift = 56; shift >= 0; shift -= 8) m += char((n >> shift) & 0xff);
        m += field;
    }
    return m;
}

QString sign(const QByteArray& secretKey, const QString& marker, const QString& description, const QByteArray& content) {
    initSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) throw std::runtime_error("not an update secret key");
    const QByteArray m = signedMessage(marker, description, content);
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(m.constData()), m.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QString::fromLatin1(sig.toBase64());
}

Verdict check(const QString& publicKeyText, const QString& marker, const QString& description,
              const QByteArray& content, const QString& signature) {
    if (marker == kSystemFile && !isPlainFileName(description)) return Verdict::BadName;
    const auto key = parsePublicKey(publicKeyText);
    if (!key) return Verdict::NoKey;
    auto sig = QByteArray::fromBase64Encoding(signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || sig.decoded.size() != crypto_sign_BYTES) return Verdict::BadSignature;
    initSodium();
    const QByteArray m = signedMessage(marker, description, content);
    const bool ok = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.decoded.constData()),
                                                reinterpret_cast<const unsigned char*>(m.constData()), m.size(),
                                                reinterpret_cast<const unsigned char*>(key->constData())) == 0;
    return ok ? Verdict::Accepted : Verdict::BadSignature;
}

QString refusal(Verdict v, const QString& marker, const QString& description) {
    const QString what = (marker == kSystemFile ? QStringLiteral("System file \"%1\"") : QStringLiteral("Program update \"%1\""))
                             .arg(description);
    switch (v) {
    case Verdict::Accepted: return {};
    case Verdict::NoKey: return what + QStringLiteral(" refused: no valid update key is set (UpdatePublicKey in hvx.conf).");
    case Verdict::BadSignature: return what + QStringLiteral(" refused: it is not signed with the update key.");
    case Verdict::BadName: return what + QStringLiteral(" refused: its name is not a plain file name of the program folder.");
    }
    return {};
}

QString writeFile(const QString& path, const QByteArray& bytes, bool executable) {
    try {
        files::saveWhole(path, bytes);
    } catch (const files::FileError& e) {
        return QStringLiteral("Cannot write \"%1\": %2").arg(path, e.message);
    }
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                        QFileDevice::ExeOther | QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    return {};
}

}  // namespace update
