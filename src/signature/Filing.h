#pragma once
// Filing a signed document: the operator's copy under the reports folder and
// the row among the member's documents, holding the same bytes.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace db { class Connection; }

namespace signature {

struct FiledDocument {
    QString memberNo;
    QString description;
    QString type = QStringLiteral("pdf");
    QString user;
    QByteArray bytes;
};

// Inserts the document into the member's image-library table (a name already
// checked against the tables that exist and quoted); returns the row's tranid.
qlonglong fileDocument(db::Connection& c, const QString& quotedTable, const FiledDocument& d);

// Writes the bytes to a file of the folder, creating the folder; the name is
// reduced to a plain file name; only the owner may read it. Returns the path;
// throws std::runtime_error (files::FileError when the file cannot be written).
QString writeCopy(const QString& folder, const QString& fileName, const QByteArray& bytes);

}  // namespace signature
