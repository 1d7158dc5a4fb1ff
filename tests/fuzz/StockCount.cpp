// The stock count file: nine lines of headings, then a record line
// (code,,,,quantity,...) and its description line for every item. A file is
// read whole or refused at its first bad line, and what is read is the file's.
#include "Fuzz.h"
#include "shared/Windows1252.h"
#include "stock/Rules.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const stock::Inventory inv = stock::readInventory(bytes);
    // The file's lines as the reader cuts them.
    QString text = win1252::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    if (inv.badLine > 0) {
        FUZZ_CHECK(inv.records.empty(), "a refused file gives no records");
        FUZZ_CHECK(!inv.why.isEmpty(), "a refusal says why");
        FUZZ_CHECK(inv.badLine >= 10 && inv.badLine % 2 == 0 && inv.badLine <= lines.size(), "the bad line is a record line of the file");
        return 0;
    }
    FUZZ_CHECK(inv.records.size() == size_t(std::max<qsizetype>(0, (lines.size() - 9 + 1) / 2)), "a record for every record line");
    QByteArray again = win1252::encode(lines.mid(0, 9).join(QStringLiteral("\r\n"))) + "\r\n";
    for (size_t i = 0; i < inv.records.size(); ++i) {
        const stock::InventoryRecord& r = inv.records[i];
        const int at = 9 + 2 * int(i);
        FUZZ_CHECK(r.line == at + 1, "a record's line number");
        const QStringList fields = lines[at].split(QLatin1Char(','));
        FUZZ_CHECK(r.code == fields.value(0) && !r.code.trimmed().isEmpty(), "the record's code is the file's");
        // The quantity prints back as the file wrote it.
        QString written = fields.value(4).trimmed();
        if (written.startsWith(QLatin1Char('+'))) written.remove(0, 1);
        const bool negative = written.startsWith(QLatin1Char('-'));
        if (negative) written.remove(0, 1);
        while (written.size() > 1 && written.front() == QLatin1Char('0')) written.remove(0, 1);
        FUZZ_CHECK(QString::number(r.onHand) == (negative && written != QLatin1String("0") ? QStringLiteral("-") : QString()) + written,
              "the quantity prints back as read", fuzz::shown(fields.value(4)));
        const QString d = lines.value(at + 1);
        FUZZ_CHECK(r.description == (d.size() >= 2 ? d.mid(1, d.size() - 2) : QString()), "the description is its line within its quotes");
        // The records written out again read the same.
        again += win1252::encode(r.code + QStringLiteral(",,,,") + QString::number(r.onHand) + QLatin1Char(',')) + "\r\n" +
                 win1252::encode(QLatin1Char('"') + r.description + QLatin1Char('"')) + "\r\n";
    }
    if (lines.size() >= 9) {
        const stock::Inventory back = stock::readInventory(again);
        FUZZ_CHECK(back.badLine == 0 && back.records.size() == inv.records.size(), "records written out again are read again");
        for (size_t i = 0; i < back.records.size(); ++i)
            FUZZ_CHECK(back.records[i].code == inv.records[i].code && back.records[i].onHand == inv.records[i].onHand &&
                      back.records[i].description == inv.records[i].description,
                  "a record written out again reads the same");
    }
    return 0;
}
