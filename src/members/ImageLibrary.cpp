/*
 * Keeps a member's documents and recordings as table rows paired with files on the scans share.
 * The member number picks the table and the share subfolder through tableSuffix, and sharePath
 * derives the file name from the row's own values, so a row finds its file without storing a path.
 * Saving writes the file before the row, and deleting moves the file aside before the row goes, so
 * a failure between the two steps can be undone. The rows of kUpdateMember take a separate way:
 * publish signs them and saveProgramFile checks the signature before writing to the program
 * folder.
 */
#include "members/ImageLibrary.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "shared/Update.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/FileSave.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace images {

namespace {

// QChar::isDigit also accepts digits of other scripts, so the comparison with '9' narrows it to 0
// to 9. The size test comes first because QString::at must not be called past the end.
bool digitsAt(const QString& s, int from) {
    return s.size() >= from + 2 && s.at(from).isDigit() && s.at(from).unicode() <= '9' && s.at(from + 1).isDigit() &&
           s.at(from + 1).unicode() <= '9';
}

// Every table the suffix rule can name; the schema creates exactly these.
const QStringList& tableNames() {
    // Built once, on first use: the plain name and then "imagelibrary00" to "imagelibrary99", 101
    // names in all. table() hands the list to db::quoteIdent as the names it may quote.
    static const QStringList all = [] {
        QStringList t{QStringLiteral("imagelibrary")};
        for (int i = 0; i < 100; ++i) t << QStringLiteral("imagelibrary%1").arg(i, 2, 10, QLatin1Char('0'));
        return t;
    }();
    return all;
}

// The lists are static, so the returned reference stays valid after the call. They serve both
// accepted() and the SQL filter, so a type added here is accepted for upload and listed as well.
const QStringList& typesOf(Kind k) {
    static const QStringList documents{QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("pdf")};
    static const QStringList recordings{QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("mp4")};
    return k == Kind::Document ? documents : recordings;
}

// Gives, for documents, ('jpg', 'bmp', 'pdf'). The text goes straight into the SQL, which is
// possible because it comes from the fixed lists above and not from input.
QString typeList(Kind k) {
    // The column's collation compares without regard to case.
    return QStringLiteral("('") + typesOf(k).join(QStringLiteral("', '")) + QStringLiteral("')");
}

// The table name is joined into the statement and cannot be a parameter, so t has to be the quoted
// result of table().
QStringList descriptionsOf(db::Connection& c, const QString& t, const QString& member, Kind k) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select Description from ") + t +
                                        QStringLiteral(" where LidNo = ? and ImageType in ") + typeList(k),
                                    {member}))
        out << r.str(u"Description");
    return out;
}

// A free description: neither a row of the member nor a file on the share.
QString freeDescription(const QString& description, const QStringList& rows, const Share& share, const QString& member,
                        const QString& type) {
    // Rows are compared by description alone: a stored "Letter" of type pdf also takes the name
    // "letter" from a new jpg. A description that gives no share path counts as free here, so
    // callers have to test sharePath again on the result.
    return uniqueDescription(description, [&](const QString& d) {
        if (rows.contains(d, Qt::CaseInsensitive)) return true;
        const QString path = sharePath(share, member, d, type);
        return !path.isEmpty() && QFileInfo::exists(path);
    });
}

QString noShareCopy(const Share& share, const QString& description) {
    if (share.root.trimmed().isEmpty()) return QStringLiteral("The scans share is not set (ScansShare in hvx.conf).");
    return QStringLiteral("The description \"%1\" gives no usable file name on the scans share.").arg(description);
}

}  // namespace

// Positions count from 0 and the rightmost pair is tried first. "ABC12345" has digits at 6 and 7
// and gives "45"; "AB12345" is too short for that, so positions 5 and 6 give "45" too.
// kUpdateMember needs its own case because none of its pairs are digits. Its empty suffix means
// the plain table, whereas nullopt means there is no table.
std::optional<QString> tableSuffix(const QString& member) {
    if (member == kUpdateMember) return QString();
    for (int from : {6, 5, 4})
        if (digitsAt(member, from)) return member.mid(from, 2);
    return std::nullopt;
}

// Throws before any SQL is built, so a number without a table stops the calling function at this
// point.
QString table(const QString& member) {
    const auto suffix = tableSuffix(member);
    if (!suffix)
        throw files::FileError(QStringLiteral("The member number \"%1\" has no image library: its documents cannot be stored or read.").arg(member));
    return db::quoteIdent(QStringLiteral("imagelibrary") + *suffix, tableNames());
}

// The three characters are taken without looking for a dot: "scan.jpeg" gives "peg", which
// accepted() refuses for an ordinary member.
QString fileType(const QString& fileName) { return fileName.right(3); }

bool accepted(Kind k, const QString& fileName, const QString& member) {
    if (member == kUpdateMember) return true;
    return typesOf(k).contains(fileType(fileName), Qt::CaseInsensitive);
}

// The characters are dropped, not replaced: "12/03 scan?" becomes "1203 scan".
QString cleanDescription(const QString& typed) {
    QString d = typed;
    d.remove(QLatin1Char('\\'));
    d.remove(QLatin1Char('/'));
    d.remove(QLatin1Char('?'));
    return d;
}

// Each number is added to the original description, so suffixes do not pile up: "Letter", "Letter
// 01", "Letter 02". Two digits is the least width, so " 99" is followed by " 100". The loop has no
// upper limit and ends when taken() answers false.
QString uniqueDescription(const QString& description, const std::function<bool(const QString&)>& taken) {
    if (!taken(description)) return description;
    for (int n = 1;; ++n) {
        const QString d = description + QLatin1Char(' ') + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!taken(d)) return d;
    }
}

Share shareOf(const Session& s) { return {s.config.value(QStringLiteral("ScansShare")), s.databasename}; }

// With database "main", member "AB12345", description "ID copy" and type "pdf", and names that
// safeFileName leaves as they are, the path is main/45/AB12345 ID copy.pdf under the root. fetch
// and remove rebuild the path from the stored row, so changing this layout would cut existing rows
// off from their files.
QString sharePath(const Share& share, const QString& member, const QString& description, const QString& type) {
    const auto suffix = tableSuffix(member);
    const QString database = files::safeFileName(share.database);
    const QString who = files::safeFileName(member), what = files::safeFileName(description), ext = files::safeFileName(type);
    if (share.root.trimmed().isEmpty() || !suffix || database.isEmpty() || who.isEmpty() || what.isEmpty() || ext.isEmpty())
        return {};
    const QString name = who + QLatin1Char(' ') + what + QLatin1Char('.') + ext;
    QString folder = QDir(share.root).filePath(database);
    // The rows of kUpdateMember have an empty suffix, so their path lies directly in the database
    // folder.
    if (!suffix->isEmpty()) folder = QDir(folder).filePath(*suffix);
    const QString path = QDir(folder).filePath(name);
    // A last check on the assembled path, after the parts were cleaned one by one: a path that
    // leaves the share's root is given back as empty.
    return files::withinFolder(path, share.root) ? path : QString();
}

// Failures of the folder or the save come back as text, so each caller decides whether to throw or
// to report. mkpath also succeeds when the folder is already there.
QString writeNew(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("The scans share folder %1 cannot be reached.").arg(folder);
    // Set by saveNew to tell a name already in use from other failures, which keep their own
    // message.
    bool taken = false;
    try {
        files::saveNew(path, bytes, false, &taken);
    } catch (const files::FileError& e) {
        return taken ? QStringLiteral("A file named %1 is already on the scans share.").arg(path) : e.message;
    }
    return {};
}

std::vector<Item> list(db::Connection& c, const QString& member, Kind k) {
    std::vector<Item> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, `user`, Datemod, Description, ImageType from ") + table(member) +
                                        QStringLiteral(" where LidNo = ? and ImageType in ") + typeList(k) +
                                        QStringLiteral(" order by tranid"),
                                    {member}))
        out.push_back({r.toInt(u"tranid"), r.str(u"user"), r.dateTime(u"Datemod"), r.str(u"Description"), r.str(u"ImageType")});
    return out;
}

Uploaded upload(db::Connection& c, const Session& s, const Upload& u) {
    Uploaded out;
    // Both texts need at least six characters. The description is measured as typed, before
    // cleanDescription shortens it.
    if (u.description.size() <= 5 || u.file.size() <= 5) {
        out.refused = Refusal::TooShort;
        return out;
    }
    if (!accepted(u.kind, u.file, u.member)) {
        out.refused = Refusal::NotSupported;
        return out;
    }
    // Fills the result through the reference and returns a copy of it, so a failing step can leave
    // upload in one statement.
    const auto fail = [&](const QString& why) {
        out.refused = Refusal::Failed;
        out.message = why;
        return out;
    };
    if (const QString big = files::uploadRefusal(u.file, s.config.integer(QStringLiteral("MaxUploadMB"))); !big.isEmpty())
        return fail(big);
    QFile in(u.file);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("The file %1 cannot be read: %2").arg(u.file, in.errorString()));
    // The whole file is in memory before the share or the table is touched, so an unreadable
    // source leaves nothing behind.
    const QByteArray bytes = in.readAll();
    in.close();

    const QString t = table(u.member);
    const Share share = shareOf(s);
    out.type = fileType(u.file);
    out.description = cleanDescription(u.description);
    // Documents are renamed until the name is free. A recording keeps its description, and a file
    // already under that name makes writeNew refuse the upload.
    if (u.kind == Kind::Document)
        out.description = freeDescription(out.description, descriptionsOf(c, t, u.member, u.kind), share, u.member, out.type);
    const QString path = sharePath(share, u.member, out.description, out.type);
    // Needed even after freeDescription, which takes an unusable path for a free name.
    if (path.isEmpty()) return fail(noShareCopy(share, out.description));

    // The QRT installation keeps the documents in the database as well.
    const bool keepBytes = u.kind == Kind::Document && s.tenant == Tenant::Qrt;
    // The share copy goes with the row: removed again only when the row is
    // known not to have been written.
    files::Journal copies;
    try {
        // The file comes first, then the row, then the audit row, and an exception from one of
        // them abandons the save.
        out.id = files::inSave(c, copies, [&] {
            const QString err = writeNew(path, bytes);
            // Turned into an exception so that inSave sees the failure; the catch below turns it
            // back into a refusal.
            if (!err.isEmpty()) throw files::FileError(err, path);
            // Noted once the write has succeeded. Noted earlier, a file of the same name that was
            // already there could be taken for this upload's copy and removed.
            copies.created(path);
            c.exec(QStringLiteral("insert into ") + t +
                       QStringLiteral(" (LidNo, Description, ImageType, `user`, Datemod, ImageBlob) values (?, ?, ?, ?, current_timestamp, ?)"),
                   {u.member, out.description, out.type, s.UserName, keepBytes ? db::Value(bytes) : db::Value()});
            // Read straight after the insert, because the audit row written next goes through the
            // same connection and could change the last id.
            const qint64 id = qint64(c.lastInsertId());
            audit::write(c, s, u.member,
                         (u.kind == Kind::Document ? QStringLiteral("Image Uploaded : ") : QStringLiteral("Voice uploaded : ")) +
                             out.description);
            return id;
        });
    } catch (const files::FileError& e) {
        // File errors become a refusal with their text. Other exceptions, such as those of the
        // database, pass on to the caller.
        return fail(e.message);
    }
    return out;
}

Filed file(db::Connection& c, const Session& s, const QString& member, const QByteArray& bytes, const QString& description,
           const QString& type, bool withBytes) {
    return file(c, shareOf(s), s.UserName, member, bytes, description, type, withBytes);
}

Filed file(db::Connection& c, const Share& share, const QString& user, const QString& member, const QByteArray& bytes,
           const QString& description, const QString& type, bool withBytes) {
    // Opens no transaction and writes no audit row; both are left to the caller. Should the caller
    // roll back after a successful return, out.path names the share copy that was made.
    Filed out;
    const QString t = table(member);
    out.description = freeDescription(description, descriptionsOf(c, t, member, Kind::Document), share, member, type);
    out.path = sharePath(share, member, out.description, type);
    if (out.path.isEmpty()) {
        out.error = noShareCopy(share, out.description);
        return out;
    }
    out.error = writeNew(out.path, bytes);
    if (!out.error.isEmpty()) {
        // The path is emptied so that a result with an error does not point at a file this call
        // did not write.
        out.path.clear();
        return out;
    }
    try {
        c.exec(QStringLiteral("insert into ") + t +
                   QStringLiteral(" (LidNo, Description, ImageType, `user`, Datemod, ImageBlob) values (?, ?, ?, ?, current_timestamp, ?)"),
               {member, out.description, type, user, withBytes ? db::Value(bytes) : db::Value()});
        out.id = qint64(c.lastInsertId());
    } catch (...) {
        // Without its row the new copy would lie unlisted on the share and keep the name taken, so
        // it is removed before the exception goes on.
        QFile::remove(out.path);
        throw;
    }
    return out;
}

// The numbers have no leading zeros. On day 5 of month 3 at 14:07:09 a pdf document gives
// "tempFile53_1479.pdf". A recording made ready at that time gives "tempFile5_3_14_7" and its
// type, without the seconds.
QString tempFileName(Kind k, const QDateTime& now, const QString& type) {
    const QDate d = now.date();
    const QTime t = now.time();
    const QString stamp = k == Kind::Document
                              ? QStringLiteral("%1%2_%3%4%5").arg(d.day()).arg(d.month()).arg(t.hour()).arg(t.minute()).arg(t.second())
                              : QStringLiteral("%1_%2_%3_%4").arg(d.day()).arg(d.month()).arg(t.hour()).arg(t.minute());
    return files::safeFileName(QStringLiteral("tempFile") + stamp + QLatin1Char('.') + type);
}

Fetched fetch(db::Connection& c, const Session& s, const QString& reportsFolder, const QString& member, qint64 id, Kind k) {
    Fetched out;
    out.id = id;
    const QString t = table(member);
    // The database works out whether bytes are stored, so a large document is not transferred when
    // the share copy will do. An empty blob counts as not stored. Asking for LidNo as well keeps
    // an id from another member from being opened.
    const auto rows = c.query(QStringLiteral("select Description, ImageType, ImageBlob is not null and octet_length(ImageBlob) > 0 as stored from ") +
                                  t + QStringLiteral(" where tranid = ? and LidNo = ?"),
                              {id, member});
    if (rows.empty()) {
        out.error = QStringLiteral("This item is no longer in the member's library.");
        return out;
    }
    out.description = rows.first().str(u"Description");
    out.type = rows.first().str(u"ImageType");
    const QString what = out.description + QLatin1Char('.') + out.type;
    const bool document = k == Kind::Document;
    const QString onShare = sharePath(shareOf(s), member, out.description, out.type);
    QString found;
    // The share copy has precedence over the stored bytes, and a folder of that name does not
    // count as one.
    if (!onShare.isEmpty() && QFileInfo(onShare).isFile()) {
        out.path = onShare;
        found = (document ? QStringLiteral("Image found on server : ") : QStringLiteral("Voice found on server : ")) + what;
    } else if (rows.first().toInt(u"stored")) {
        // The id alone is enough here, since the query above has already tied it to the member.
        const auto blob = c.query(QStringLiteral("select ImageBlob from ") + t + QStringLiteral(" where tranid = ?"), {id});
        const QString path = QDir(reportsFolder).filePath(tempFileName(k, sysinfo::now(), out.type));
        const QByteArray bytes = blob.empty() ? QByteArray() : blob.first().bytes(u"ImageBlob");
        try {
            // A member's scans (ID copies, signed forms): the owner reads the copy alone.
            files::saveWhole(path, bytes, true);
        } catch (const files::FileError& e) {
            out.error = e.message;
            // Leaves out.path empty, which is how a caller recognises a failure.
            return out;
        }
        out.path = path;
        found = document ? QStringLiteral("Image found in database : ") + what + QLatin1Char(' ') + QString::number(id)
                         : QStringLiteral("Voice found in database : ") + what;
    } else {
        out.error = QStringLiteral("The file of \"%1\" is neither on the scans share nor in the database.").arg(what);
        return out;
    }
    // Reached when there is a file to show. One row records where it was found, the next that it
    // was viewed.
    audit::write(c, s, member, found);
    audit::write(c, s, member, QStringLiteral("Image viewed : ") + out.description);
    return out;
}

// The parts have no leading zeros, so sorting by name does not give the order of time: hour 10
// sorts before hour 9.
QString recordingFileName(const QDateTime& start) {
    const QDate d = start.date();
    const QTime t = start.time();
    return QStringLiteral("%1_%2_%3_%4_%5_%6.wav").arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString remove(db::Connection& c, const Session& s, const QString& member, qint64 id) {
    const QString t = table(member);
    const auto rows = c.query(QStringLiteral("select Description, ImageType from ") + t + QStringLiteral(" where tranid = ? and LidNo = ?"),
                              {id, member});
    if (rows.empty()) return QStringLiteral("This item is no longer in the member's library.");
    const QString path = sharePath(shareOf(s), member, rows.first().str(u"Description"), rows.first().str(u"ImageType"));
    // The share copy is moved aside first, so a failed delete can put it back.
    QString aside;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        aside = path + QStringLiteral(".deleting");
        // A leftover from an earlier delete would block the next step, because QFile::rename does
        // not overwrite an existing file.
        QFile::remove(aside);
        // Nothing has changed in the table yet, so a failed rename can simply end the delete.
        // Without a share copy this part is skipped and the row alone is deleted.
        if (!QFile::rename(path, aside))
            return QStringLiteral("The share copy %1 cannot be deleted (is the scans share read-only?); the item is kept.").arg(path);
    }
    try {
        // Its key tells a delete whose answer was lost from one that was not done.
        db::inSave(c, [&] {
            c.exec(QStringLiteral("delete from ") + t + QStringLiteral(" where tranid = ? and LidNo = ?"), {id, member});
            audit::write(c, s, QStringLiteral("Image deleted : ") + member + QStringLiteral(" Transaction : ") + QString::number(id));
        });
    } catch (...) {
        // Puts the file back under the name that sharePath gives for the row, then lets the caller
        // see the exception.
        if (!aside.isEmpty()) QFile::rename(aside, path);
        throw;
    }
    // The file is given up last, once the row's deletion has gone through.
    if (!aside.isEmpty()) QFile::remove(aside);
    return {};
}

Uploaded publish(db::Connection& c, const Session& s, const QString& file, const QString& description, const QString& keyFile) {
    Uploaded out;
    if (description.size() <= 5 || file.size() <= 5) {
        out.refused = Refusal::TooShort;
        return out;
    }
    const auto fail = [&](const QString& why) {
        out.refused = Refusal::Failed;
        out.message = why;
        return out;
    };
    if (const QString big = files::uploadRefusal(file, s.config.integer(QStringLiteral("MaxUploadMB"))); !big.isEmpty())
        return fail(big);
    QFile key(keyFile);
    // An empty name, as when no key file was chosen, is refused here. The key is parsed before the
    // program file is read.
    if (keyFile.isEmpty() || !key.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Program files are stored signed: choose head office's update key file."));
    const auto secret = update::parseSecretKey(QString::fromLatin1(key.readAll()));
    if (!secret) return fail(QStringLiteral("%1 is not an update key file.").arg(keyFile));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("The file %1 cannot be read: %2").arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    // Trimmed but otherwise unaltered: the description serves later as version text or file name,
    // so an unsuitable one is refused below and not corrected.
    out.description = description.trimmed();
    out.type = fileType(file);
    const bool program = out.description.startsWith(QLatin1String("Ver"));
    if (program && update::versionParts(out.description).isEmpty())
        return fail(QStringLiteral("A program update is described \"Ver\" and its version, such as \"Ver 1.6.0.3\"."));
    if (!program && !update::isPlainFileName(out.description))
        return fail(QStringLiteral("A system file is described by its plain file name in the program folder."));
    // The signed row and its audit row are saved together or not at all. No share copy is written
    // here.
    out.id = db::inSave(c, [&] {
        const qint64 id = update::publish(c, *secret, program ? update::kSystemUpdate : update::kSystemFile, out.description, bytes, out.type);
        audit::write(c, s, kUpdateMember, QStringLiteral("Image Uploaded : ") + out.description);
        return id;
    });
    return out;
}

Saved saveProgramFile(db::Connection& c, const Session& s, qint64 id) {
    Saved out;
    // The plain table is named outright because kUpdateMember has the empty suffix.
    const auto rows = c.query(QStringLiteral("select Description, `user`, ImageBlob, Signature from imagelibrary where tranid = ? and LidNo = ?"),
                              {id, kUpdateMember});
    if (rows.empty()) {
        out.error = QStringLiteral("This item is no longer in the library.");
        return out;
    }
    const db::Row& r = rows.first();
    out.description = r.str(u"Description");
    const QString marker = r.str(u"user");
    const QByteArray bytes = r.bytes(u"ImageBlob");
    // The check covers the marker, the description and the bytes together, and comes before
    // anything is written, since the marker and description decide where the bytes go.
    const update::Verdict v =
        update::check(s.config.value(QStringLiteral("UpdatePublicKey")), marker, out.description, bytes, r.str(u"Signature"));
    const bool program = marker == update::kSystemUpdate;
    // A good signature is not enough: the marker must also be one of the two known kinds. An
    // accepted row with another marker is reported as a bad signature.
    if (v != update::Verdict::Accepted || (!program && marker != update::kSystemFile)) {
        out.error = update::refusal(v == update::Verdict::Accepted ? update::Verdict::BadSignature : v, marker, out.description);
        return out;
    }
    // A program update goes under the fixed name kNewProgram whatever its version; a system file
    // goes under its description.
    out.path = QDir(s.curdir).filePath(program ? update::kNewProgram : out.description);
    out.error = update::writeFile(out.path, bytes, program);
    if (!out.error.isEmpty()) return out;
    // Written after the file is in place, so a failed save leaves no audit row of a completed
    // update.
    audit::write(c, s, kUpdateMember, QStringLiteral("Manual update completed. ") + out.description);
    return out;
}

}  // namespace images
