#pragma once
// A written workbook read back before it is put in place: every part of the
// zip is unpacked and checked against its size and checksum, and every XML
// part must end as it began. The writer makes each part in a temporary file
// and does not check that write, so a disk that fills leaves a zip that is
// sound as a zip around a part cut in the middle.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace office {

struct ZipFault {
    QString part;   // the part at fault, or empty for the zip as a whole
    QString what;   // empty when the zip is whole
    bool any() const { return !what.isEmpty(); }
};

ZipFault zipFault(const QByteArray& zip);

}  // namespace office
