#pragma once
// Program updates and system files distributed through the database: version
// numbers, the update signature and the rows of the pseudo-member "00getnew".
// No widgets here; the panels call these.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace db { class Connection; }

namespace update {

inline const QString kMember = QStringLiteral("00getnew");
inline const QString kSystemFile = QStringLiteral("System File");
inline const QString kSystemUpdate = QStringLiteral("System Update");
// The downloaded program in the program folder, until the updater moves it
// over the running one.
inline const QString kNewProgram = QStringLiteral("hvx.new");
// The updater, installed beside the program.
inline const QString kUpdater = QStringLiteral("hvx-updater");

// The numbers of a version text ("Ver 1.6.0.10" -> 1, 6, 0, 10), taken from
// the first run of digits and points after "Ver" (anywhere when there is no
// "Ver"); each part without leading zeros; empty when there is no digit.
QStringList versionParts(const QString& text);
// Compares part by part as numbers; a missing part counts as 0, a text
// without digits as version 0. Returns <0, 0 or >0.
int compareVersions(const QString& a, const QString& b);
// The running program's version text: the start of the window caption, before
// the workstation identifier that the login appends.
QString runningVersion(const QString& caption);

// A system file's name from the database is accepted only as a plain file
// name inside the program folder: no folders, no "..", nothing absolute.
bool isPlainFileName(const QString& name);

// Ed25519 keys: a public key in hvx.conf (hex or base64), a secret key file
// (hex) that only head office holds.
std::optional<QByteArray> parsePublicKey(const QString& text);
std::optional<QByteArray> parseSecretKey(const QString& text);
struct KeyPair { QByteArray publicKey, secretKey; };
KeyPair makeKeyPair();

// What a signature covers: the row's marker, its description and the bytes,
// each with its length, so a signed file cannot be relabelled as another file
// or another version, nor its bytes shifted into its name.
QByteArray signedMessage(const QString& marker, const QString& description, const QByteArray& content);
QString sign(const QByteArray& secretKey, const QString& marker, const QString& description, const QByteArray& content);

enum class Verdict { Accepted, NoKey, BadSignature, BadName };
Verdict check(const QString& publicKeyText, const QString& marker, const QString& description,
              const QByteArray& content, const QString& signature);
// The message for a refused row.
QString refusal(Verdict v, const QString& marker, const QString& description);

// Writes the bytes to the path through a temporary file, so a failed write
// leaves the old file as it was. Returns an error text, empty on success.
QString writeFile(const QString& path, const QByteArray& bytes, bool executable = false);

// Stores a signed row for the pseudo-member (head office's publishing step);
// a system file replaces the earlier rows of the same name. Returns its tranid.
qint64 publish(db::Connection& c, const QByteArray& secretKey, const QString& marker, const QString& description,
               const QByteArray& content, const QString& imageType);

}  // namespace update
