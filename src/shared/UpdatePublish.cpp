// Head office's publishing step: the one part of the update rules that writes.
#include <stdexcept>

#include "platform/db/Db.h"
#include "shared/Update.h"

namespace update {

qint64 publish(db::Connection& c, const QByteArray& secretKey, const QString& marker, const QString& description,
               const QByteArray& content, const QString& imageType) {
    if (marker == kSystemFile && !isPlainFileName(description))
        throw std::runtime_error("a system file needs a plain file name");
    const QString signature = sign(secretKey, marker, description, content);
    return db::inSave(c, [&] {
        if (marker == kSystemFile)
            c.exec(QStringLiteral("delete from imagelibrary where LidNo = ? and `user` = ? and Description = ?"),
                   {kMember, marker, description});
        c.exec(QStringLiteral("insert into imagelibrary (LidNo, Description, ImageType, `user`, Datemod, ImageBlob, Signature) "
                              "values (?, ?, ?, ?, current_timestamp, ?, ?)"),
               {kMember, description, imageType, marker, content, signature});
        return qint64(c.lastInsertId());
    });
}

}  // namespace update
