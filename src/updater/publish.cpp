// Head office's update tool.
//   hvx-publish --make-key SECRETFILE
//       writes a new secret key to SECRETFILE (readable by its owner only) and
//       prints the UpdatePublicKey line for the workstations' hvx.conf.
//   hvx-publish --key SECRETFILE (--version 1.6.0.3 | --system-file NAME)
//               [--folder DIR] [--db-host HOST] [--db-port PORT] --db-name NAME FILE
//       signs FILE and stores it as a program update or a system file row;
//       the database account comes from DIR's hvx.conf.
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <cstdio>
#include <stdexcept>

#include "shared/Update.h"
#include "platform/db/Db.h"
#include "shared/Config.h"
#include "shared/Files.h"

namespace {

// Returns the exit code 1 so that callers can report and leave in one statement. Messages go to
// stderr, which keeps stdout for the key line and the stored row.
int fail(const QString& text) {
    std::fprintf(stderr, "hvx-publish: %s\n", qPrintable(text));
    return 1;
}

// Splits the new pair: the secret half goes to the file as hex, the public half to stdout. The
// early test gives a clear message before a key is made. Nothing is printed unless the file was
// written, so a public key never appears without its stored secret.
int makeKey(const QString& path) {
    if (QFile::exists(path)) return fail(QStringLiteral("%1 exists; not overwritten").arg(path));
    const update::KeyPair k = update::makeKeyPair();
    // Readable by its owner only, whole, never over an existing file.
    try {
        files::saveNew(path, k.secretKey.toHex() + '\n', true);
    } catch (const files::FileError& e) {
        return fail(e.message);
    }
    std::printf("UpdatePublicKey=%s\n", k.publicKey.toHex().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const auto opt = [&](const char* name, const char* help, const char* value = nullptr) {
        // An empty value name tells Qt that the option takes no argument; with a name, the next
        // word on the command line is its value.
        p.addOption({QString::fromLatin1(name), QString::fromLatin1(help), value ? QString::fromLatin1(value) : QString()});
    };
    opt("make-key", "Write a new secret key to FILE and print its public half.", "file");
    opt("key", "The secret key file.", "file");
    opt("version", "Store FILE as the program of this version.", "version");
    opt("system-file", "Store FILE as the system file of this name.", "name");
    opt("folder", "Folder whose hvx.conf holds the database account.", "dir");
    opt("db-host", "Database host.", "host");
    opt("db-port", "Database port.", "port");
    opt("db-name", "Database name.", "name");
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to publish."));
    // Ends the program by itself for --help, an unknown option or a missing option value.
    p.process(app);

    // Comes before the other checks because making a key needs no file, signing key or database.
    if (p.isSet(QStringLiteral("make-key"))) return makeKey(p.value(QStringLiteral("make-key")));

    const bool isUpdate = p.isSet(QStringLiteral("version"));
    // Equal answers mean both options or neither: true == true and false == false are both
    // refused.
    if (isUpdate == p.isSet(QStringLiteral("system-file"))) return fail(QStringLiteral("give either --version or --system-file"));
    if (p.positionalArguments().size() != 1 || !p.isSet(QStringLiteral("key")) || !p.isSet(QStringLiteral("db-name")))
        return fail(QStringLiteral("give --key, --db-name and one file (see --help)"));

    QFile keyFile(p.value(QStringLiteral("key")));
    if (!keyFile.open(QIODevice::ReadOnly)) return fail(keyFile.errorString());
    // Key, file and name are all checked before the database is opened, so a mistake in them
    // leaves it untouched.
    const auto secret = update::parseSecretKey(QString::fromLatin1(keyFile.readAll()));
    if (!secret) return fail(QStringLiteral("not an update secret key"));

    const QString path = p.positionalArguments().first();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1: %2").arg(path, in.errorString()));
    const QByteArray content = in.readAll();

    QString description;
    if (isUpdate) {
        const QString version = p.value(QStringLiteral("version"));
        static const QRegularExpression form(QStringLiteral(R"(^\d+(\.\d+)*$)"));
        if (!form.match(version).hasMatch()) return fail(QStringLiteral("a version is numbers joined by points"));
        description = QStringLiteral("Ver ") + version;
    } else {
        description = p.value(QStringLiteral("system-file"));
        if (!update::isPlainFileName(description)) return fail(QStringLiteral("a system file needs a plain file name"));
    }
    // The part after the last point, cut to 10 characters: tool.tar.gz gives gz. A name without a
    // suffix gives an empty type, which is stored as bin.
    const QString type = QFileInfo(path).suffix().left(10);

    const Config conf = Config::load(p.isSet(QStringLiteral("folder")) ? p.value(QStringLiteral("folder")) : QDir::currentPath());
    db::Settings s;
    // Host and port from the command line win over hvx.conf. User and password come from hvx.conf
    // alone, so they never stand on the command line.
    s.host = p.isSet(QStringLiteral("db-host")) ? p.value(QStringLiteral("db-host")) : conf.value(QStringLiteral("KorvelLocalHost"));
    s.port = p.isSet(QStringLiteral("db-port")) ? p.value(QStringLiteral("db-port")).toUInt() : unsigned(conf.integer(QStringLiteral("DbPort")));
    s.user = conf.value(QStringLiteral("DbUser"));
    s.password = conf.value(QStringLiteral("DbPassword"));
    s.database = p.value(QStringLiteral("db-name"));
    try {
        auto c = db::Connection::open(s);
        // The signing key goes in with the content, and the row number that comes back is printed
        // as confirmation.
        const qint64 id = update::publish(*c, *secret, isUpdate ? update::kSystemUpdate : update::kSystemFile, description,
                                          content, type.isEmpty() ? QStringLiteral("bin") : type);
        std::printf("Stored \"%s\" (%lld bytes) as row %lld.\n", qPrintable(description), qlonglong(content.size()), qlonglong(id));
        return 0;
    } catch (const db::Error& e) {
        // Database errors and other exceptions both end as one line on stderr and exit code 1.
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
