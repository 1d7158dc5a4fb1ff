#pragma once
// A written workbook read back before it is put in place: every part of the
// zip is unpacked and checked against its size and checksum, every XML part
// must end as it began, and each part must be, byte for byte, what the writer
// made of it. The writer makes each part in a temporary file and does not
// check that write, so a disk that fills leaves a zip that is sound as a zip
// around a part cut short (by its last byte as well as in the middle).
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <vector>

namespace office {

// A part as the writer made it, in the order it made them: the size and
// checksum (CRC-32) of the bytes it wrote, and the system's word when the
// file holding them did not take them all.
struct PartMade {
    qint64 size = 0;
    quint32 crc = 0;
    QString failed;
};

struct ZipFault {
    QString part;   // the part at fault, or empty for the zip as a whole
    QString what;   // empty when the zip is whole
    bool any() const { return !what.isEmpty(); }
};

ZipFault zipFault(const QByteArray& zip);
// The same, and each part of the zip against the one the writer made in its place.
ZipFault zipFault(const QByteArray& zip, const std::vector<PartMade>& made);

}  // namespace office
