// The update checks: version texts compared as numbers, system file names,
// keys, and signatures, of which only the one made with the key over the
// row's own marker, name and bytes is accepted.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Fuzz.h"
#include "shared/Update.h"


namespace {

// The size of a comparison's result does not count here: 5 one way and -3 the other are still
// opposite answers.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Checks that compareVersions puts three texts in one consistent order: a text equals itself,
// swapping two turns the answer round, and the order carries over from a to b to c.
void checkVersions(const QString& a, const QString& b, const QString& c) {
    const auto detail = [&] { return fuzz::shown(a) + QStringLiteral(" / ") + fuzz::shown(b) + QStringLiteral(" / ") + fuzz::shown(c); };
    for (const QString& v : {a, b, c}) {
        FUZZ_CHECK(update::compareVersions(v, v) == 0, "a version is its own", detail());
        for (const QString& p : update::versionParts(v)) {
            FUZZ_CHECK(!p.isEmpty(), "a version part is a number", detail());
            for (QChar ch : p) FUZZ_CHECK(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'), "a version part is digits", detail());
            FUZZ_CHECK(p.size() == 1 || p.front() != QLatin1Char('0'), "a version part has no leading zeros", detail());
        }
    }
    const int ab = sign(update::compareVersions(a, b)), bc = sign(update::compareVersions(b, c)), ac = sign(update::compareVersions(a, c));
    FUZZ_CHECK(ab == -sign(update::compareVersions(b, a)), "comparing the other way round gives the other answer", detail());
    // Applies when the three happen to rise: with ab = -1 and bc = 0, ac may be -1 or 0 but not 1.
    // It would still let ac = -1 pass when ab and bc are both 0, which the next check rules out.
    if (ab <= 0 && bc <= 0) FUZZ_CHECK(ac <= 0, "versions are in one order", detail());
    if (ab == 0 && bc == 0) FUZZ_CHECK(ac == 0, "equal versions are equal", detail());
    // Text around the numbers does not count.
    FUZZ_CHECK(update::compareVersions(QStringLiteral("Ver ") + update::versionParts(a).join(QLatin1Char('.')), a) == 0 ||
              update::versionParts(a).isEmpty(),
          "a version is its numbers", detail());
}

}  // namespace

// The order of the reads from in is the input's layout: three texts, the choice byte, the
// description, the given text, then the content as the rest. Moving a read gives stored inputs
// another meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const QString a = in.text(), b = in.text(), c = in.text();
    checkVersions(a, b, c);

    // A system file's name stays inside the program folder.
    if (update::isPlainFileName(a)) {
        const QString folder = QStringLiteral("/hvx/program");
        FUZZ_CHECK(QFileInfo(QDir(folder).filePath(a)).absolutePath() == folder, "a plain file name stays in the folder", fuzz::shown(a));
        // Where a backslash is an ordinary character, the path check above would take a\b for one
        // name, so both kinds of slash are ruled out by themselves.
        FUZZ_CHECK(!a.contains(QLatin1Char('/')) && !a.contains(QLatin1Char('\\')) && a != QLatin1String("..") && a != QLatin1String("."),
              "a plain file name names no folder", fuzz::shown(a));
    }

    // A key as hvx.conf may hold it.
    if (const auto key = update::parsePublicKey(b)) {
        FUZZ_CHECK(key->size() == 32, "a public key is 32 bytes", fuzz::shown(b));
        // 32 bytes are 64 hex digits or 44 base64 characters. The comparison is between optionals,
        // so a spelling that does not parse fails as well.
        FUZZ_CHECK(update::parsePublicKey(QString::fromLatin1(key->toHex())) == key, "a key in hex reads the same", fuzz::shown(b));
        FUZZ_CHECK(update::parsePublicKey(QString::fromLatin1(key->toBase64())) == key, "a key in base64 reads the same", fuzz::shown(b));
    }

    // Signatures: the row's own is accepted, anything else refused. One
    // change to the row a run, the input's choice (a verification is dear).
    static const update::KeyPair keys = update::makeKeyPair();
    const QString publicKey = QString::fromLatin1(keys.publicKey.toHex());
    // One byte makes two choices: its parity picks the marker, and half of it modulo 3 picks the
    // change tried below. With 5 the marker is kSystemFile, and 5 / 2 % 3 = 2 leads to the swapped
    // marker.
    const uint8_t choice = in.byte();
    const QString marker = choice % 2 ? update::kSystemFile : update::kSystemUpdate;
    const QString description = in.text();
    const QString given = in.text();
    const QByteArray content = in.rest();
    const QString signature = update::sign(keys.secretKey, marker, description, content);
    const update::Verdict v = update::check(publicKey, marker, description, content, signature);
    // The name rule holds for kSystemFile alone. A bad name gives BadName even with a matching
    // signature, and the run then ends, because the checks below expect a name that passes.
    const bool named = marker != update::kSystemFile || update::isPlainFileName(description);
    FUZZ_CHECK(v == (named ? update::Verdict::Accepted : update::Verdict::BadName), "the row's own signature is accepted",
               fuzz::shown(description));
    if (!named) return 0;
    switch (choice / 2 % 3) {
    case 0:
        FUZZ_CHECK(update::check(publicKey, marker, description, content + 'x', signature) == update::Verdict::BadSignature,
                   "other bytes are refused");
        break;
    case 1:
        // Description "ab" with content "c" becomes "a" with "bc": the joined bytes are the same,
        // so the signature has to cover where the name ends. The shortened name may also break the
        // name rule, hence no particular refusal is expected.
        if (!description.isEmpty())
            FUZZ_CHECK(update::check(publicKey, marker, description.chopped(1), description.right(1).toUtf8() + content, signature) !=
                           update::Verdict::Accepted,
                       "no byte moves from the name into the bytes");
        break;
    default:
        FUZZ_CHECK(update::check(publicKey, marker == update::kSystemFile ? update::kSystemUpdate : update::kSystemFile, description,
                                 content, signature) != update::Verdict::Accepted,
                   "a file is not taken for an update");
    }
    // The same signature may be written in more than one way; another one is refused.
    const auto givenBytes = QByteArray::fromBase64Encoding(given.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The real signature in another spelling matches neither this branch nor the next and goes
    // unchecked, since its bytes are rightly accepted.
    if (givenBytes && givenBytes.decoded.size() == 64 && givenBytes.decoded != QByteArray::fromBase64(signature.toLatin1()))
        FUZZ_CHECK(update::check(publicKey, marker, description, content, given) != update::Verdict::Accepted, "a signature given is refused",
                   fuzz::shown(given));
    else if (!givenBytes || givenBytes.decoded.size() != 64)
        FUZZ_CHECK(update::check(publicKey, marker, description, content, given) == update::Verdict::BadSignature,
                   "what is no signature is refused", fuzz::shown(given));
    // Only the update key accepts.
    if (const auto key = update::parsePublicKey(given); !key)
        FUZZ_CHECK(update::check(given, marker, description, content, signature) == update::Verdict::NoKey, "no key, no update",
                   fuzz::shown(given));
    else
        FUZZ_CHECK(update::check(given, marker, description, content, signature) ==
                       (*key == keys.publicKey ? update::Verdict::Accepted : update::Verdict::BadSignature),
                   "only the update key accepts", fuzz::shown(given));
    FUZZ_CHECK(!update::refusal(update::Verdict::BadSignature, marker, description).isEmpty(), "a refusal says why");
    return 0;
}
