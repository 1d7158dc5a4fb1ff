/*
 * Stores a signed document either as a row in a database table or as a file in a folder. The two
 * functions share no state and neither calls the other, so a caller that needs both decides their
 * order and what to do when only one succeeds.
 */
#include "signature/Filing.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <stdexcept>

#include "platform/db/Db.h"
#include "shared/Files.h"

namespace signature {

qlonglong fileDocument(db::Connection& c, const QString& quotedTable, const FiledDocument& d) {
    try {
        c.exec(QStringLiteral("insert into ") + quotedTable +
                   QStringLiteral(" (LidNo, Description, ImageType, `user`, Datemod, ImageBlob) values (?, ?, ?, ?, current_timestamp, ?)"),
               {d.memberNo, d.description, d.type, d.user, d.bytes});
        return qlonglong(c.lastInsertId());
    } catch (const db::Error& e) {
        // The connection went while the row was on its way: find out whether it arrived.
        if (e.code() != 2006 && e.code() != 2013) throw;
        c.ensureConnected();
        // An insert whose reply was lost may still have been stored, and simply repeating it could
        // file the document twice. The row is matched on the MD5 of its bytes as well as member,
        // description and user, taking the newest of the last ten minutes.
        const auto rows = c.query(QStringLiteral("select tranid from ") + quotedTable +
                                      QStringLiteral(" where LidNo = ? and Description = ? and `user` = ? and md5(ImageBlob) = ? "
                                                     "and Datemod >= now() - interval 10 minute order by tranid desc limit 1"),
                                  {d.memberNo, d.description, d.user,
                                   QString::fromLatin1(QCryptographicHash::hash(d.bytes, QCryptographicHash::Md5).toHex())});
        if (rows.empty())
            throw db::Error(e.code(), QStringLiteral("The connection to the database was lost before the document was stored: ") + e.message());
        return rows.first().toInt(u"tranid");
    }
}

QString writeCopy(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    QString name = QFileInfo(fileName).fileName();
    name.remove(QLatin1Char('\\'));
    // Checked after the reductions above: ../x/copy.pdf has become copy.pdf, while a name ending
    // in a slash is now empty and throws before the folder is made.
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        throw std::runtime_error("No file name for the document");
    if (!QDir().mkpath(folder)) throw std::runtime_error(QStringLiteral("The folder %1 cannot be made").arg(folder).toStdString());
    const QString path = QDir(folder).filePath(name);
    // Signed applications and mandates hold ID numbers and accounts: the owner reads them alone.
    return files::saveWhole(path, bytes, true);
}

}  // namespace signature
