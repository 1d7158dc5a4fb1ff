/*
 * Lists the stock descriptions of the catalogue, and fetches, caches and stores their pictures.
 * picture() takes the newest row for a description and uses the cached file while its MD5 matches
 * the database's; otherwise it fetches the bytes and renews the cache. upload() only adds rows, so
 * a new picture takes over by being the newest. The ending of the stored file name decides the
 * format on both ways.
 */
#include "stock/Catalogue.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "platform/db/Db.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace stock::catalogue {

namespace {

// Anything but Jpeg counts as a bitmap here, in kindName and in cacheFile, so picture() and
// upload() turn Kind::None away first.
const char* format(Kind k) { return k == Kind::Jpeg ? "JPG" : "BMP"; }

QString kindName(Kind k) { return k == Kind::Jpeg ? QStringLiteral("a JPEG picture") : QStringLiteral("a bitmap"); }

// The hex digits are in lower case, as MySQL's md5() gives them, so picture() can compare the two
// directly.
QByteArray md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

// Keeps the order of the query and any duplicates; only empty descriptions are dropped.
QStringList descriptions(const db::Result& rows) {
    QStringList out;
    for (const db::Row& r : rows) {
        const QString d = r.str(u"Description");
        if (!d.isEmpty()) out << d;
    }
    return out;
}

}  // namespace

QStringList categories() { return {QStringLiteral("Coffins"), QStringLiteral("Tombstones"), QStringLiteral("Urns")}; }

// The category must be spelled as categories() gives it; any other gives an empty list without a
// query. Only the fixed conditions are joined into the statement, while the branch is bound as a
// parameter.
QStringList items(db::Connection& c, const QString& category, const QString& branch) {
    QString where;
    if (category == QLatin1String("Coffins")) where = QStringLiteral("StockCode like 'Cf%' and canuse is null");
    else if (category == QLatin1String("Tombstones")) where = QStringLiteral("StockCode like 'St0%'");
    else if (category == QLatin1String("Urns")) where = QStringLiteral("StockCode like 'Ur%'");
    else return {};
    return descriptions(c.query(QStringLiteral("select Description from stock where ") + where +
                                    QStringLiteral(" and Branch = ? order by tranid"),
                                {branch}));
}

// Covers all branches, so a description stocked in two of them appears twice. Unlike items(), it
// also lists coffins whose canuse is set. The case expression puts the groups in the order of
// categories().
QStringList uploadList(db::Connection& c) {
    return descriptions(c.query(QStringLiteral("select Description from stock "
                                               "where StockCode like 'Cf%' or StockCode like 'St0%' or StockCode like 'Ur%' "
                                               "order by case when StockCode like 'Cf%' then 0 when StockCode like 'St0%' then 1 else 2 end, "
                                               "tranid")));
}

// With no AdminName configured nobody is administrator; without that test an empty user name would
// match it. Case is ignored.
bool isAdministrator(const Session& s) {
    const QString admin = s.config.value(QStringLiteral("AdminName"));
    return !admin.isEmpty() && s.UserName.toUpper() == admin.toUpper();
}

// Judges by the ending after the last dot, in any case: "Oak.Lid.JPG" is a JPEG. The content is
// not looked at here.
Kind kindOf(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return Kind::Jpeg;
    if (ext == QLatin1String("bmp")) return Kind::Bitmap;
    return Kind::None;
}

QString cacheFolder(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("Catalogue")); }

// The row's key is in the name, for example "stockpic-12.jpg", so a newer picture gets its own
// file and never collides with the old one.
QString cacheFile(const QString& programFolder, qlonglong tranid, Kind kind) {
    return QDir(cacheFolder(programFolder))
        .filePath(QStringLiteral("stockpic-%1.%2").arg(tranid).arg(kind == Kind::Jpeg ? QStringLiteral("jpg") : QStringLiteral("bmp")));
}

// found tells that a picture row exists and is true along with an error as well. A caller has
// three cases to handle: nothing found, found with an error, found with an image.
Picture picture(db::Connection& c, const QString& programFolder, const QString& description) {
    Picture out;
    // Only the checksum is asked for at first; the picture itself crosses the network just when
    // the cache cannot serve it. The stockcode column holds the description, as upload() writes
    // it.
    const auto rows = c.query(QStringLiteral("select tranid, filname, md5(stpic) as version from stockpic where stockcode = ? "
                                             "order by tranid desc limit 1"),
                              {description});
    if (rows.empty()) return out;
    out.found = true;
    const db::Row& row = rows.first();
    const qlonglong tranid = row.toInt(u"tranid");
    const Kind kind = kindOf(row.str(u"filname"));
    if (kind == Kind::None) {
        out.error = QStringLiteral("The picture of %1 is stored as \"%2\", which is neither a JPEG picture (.jpg) nor a bitmap (.bmp).")
                        .arg(description, row.str(u"filname"));
        return out;
    }
    // md5() of a null column is null, so this catches a row without picture bytes before the cache
    // is tried.
    if (row.isNull(u"version")) {
        out.error = QStringLiteral("No picture is stored for %1.").arg(description);
        return out;
    }
    const QByteArray version = row.str(u"version").toLatin1();
    const QString path = cacheFile(programFolder, tranid, kind);
    {
        // The inner block closes the file before saveWhole writes the same path, which Windows can
        // refuse while it is open. A missing, altered or undecodable file simply falls through to
        // the fetch.
        QFile cached(path);
        if (cached.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = cached.readAll();
            if (md5(bytes) == version && out.image.loadFromData(bytes, format(kind))) return out;
        }
    }
    const auto stored = c.query(QStringLiteral("select stpic from stockpic where tranid = ?"), {tranid});
    // The row can vanish between the two queries; the empty bytes then fail to load and end in the
    // error below.
    const QByteArray bytes = stored.empty() ? QByteArray() : stored.first().bytes(u"stpic");
    if (!out.image.loadFromData(bytes, format(kind))) {
        out.error = QStringLiteral("The picture of %1 cannot be shown: it is not %2.").arg(description, kindName(kind));
        return out;
    }
    // A cache that cannot be written costs the next view a fetch, nothing more.
    QDir().mkpath(cacheFolder(programFolder));
    // Whole or none: a cut picture would be shown from the cache.
    try {
        files::saveWhole(path, bytes);
    } catch (const files::FileError&) {
    }
    return out;
}

// Returns an empty text on success, otherwise the reason to show.
QString upload(db::Connection& c, const Session& s, const QString& description, const QString& fileName, const QString& path) {
    if (!isAdministrator(s)) return text::kNotAdministrator;
    // Four characters are no more than an ending such as ".jpg", so "a.jpg" with five is the
    // shortest name that passes.
    if (description.isEmpty() || fileName.size() <= 4 || path.size() <= 4) return text::kIncomplete;
    const Kind kind = kindOf(fileName);
    if (kind == Kind::None) return text::kWrongKind;
    // Asked before the file is read, so a refused one is never loaded into memory.
    if (QString big = files::blobRefusal(path, s); !big.isEmpty()) return big;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so only error() tells a cut file
    // from a whole one.
    if (file.error() != QFileDevice::NoError) return QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString());
    // Decoded once as a trial, so that a file which is no picture is refused now and not at each
    // later view.
    if (QImage::fromData(bytes, format(kind)).isNull())
        return QStringLiteral("The file %1 is not %2, as the file name %3 says.").arg(path, kindName(kind), fileName);
    // In a save of its own: a lost answer is looked up, so a second press never stores the picture twice.
    db::inSave(c, [&] { c.exec(QStringLiteral("insert into stockpic (stockcode, filname, stpic) values (?, ?, ?)"), {description, fileName, bytes}); });
    return {};
}

}  // namespace stock::catalogue
