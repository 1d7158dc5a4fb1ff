#pragma once
// The document information of a finished PDF, replaced by an update appended
// to its bytes. Plain bytes in and out: no drawing, no widgets.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace pdf {

// What a reader shows as the document's properties.
struct Info {
    QString title, author, creator;
    QDateTime created;   // now when invalid
};

// The highest object number a PDF may hold.
inline constexpr qint64 kMaxObject = 8388607;

// Appends an update to a finished PDF that replaces its document information
// (title, author, creator, creation date); the original bytes stay as they are.
// The information becomes the object numbered by the last trailer's /Size,
// and the update's trailer has /Size one more, /Prev the last startxref.
// Returns the bytes unchanged when they hold no trailer to update (no trailer,
// /Root or startxref, or a /Size that is no object number a PDF may hold).
QByteArray withInfo(const QByteArray& pdf, const Info& info);

}  // namespace pdf
