/*
 * Adds an urn and a headstone at Borelo, then barcodes, then drawn catalogue pictures, all in one
 * transaction. New stock rows start at zero and get their quantity through post, as in
 * seedDemoStock. Each part first looks for what is there, so a repeat run fills gaps and keeps
 * existing values. It belongs after seedDemoStock: most of the barcodes are for codes which that
 * function inserts, and a stock row added here first would make it do nothing.
 */
#include "stock/DemoSales.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "platform/db/Db.h"
#include "stock/Posting.h"

namespace stock {

namespace {

// A plain picture of the item: a coloured shape on white with its name under it.
QByteArray demoPicture(const QString& name, const QColor& colour, bool upright) {
    // A new QImage has undefined pixels, so it is filled before anything is drawn. The format has
    // no transparency, and neither has JPEG.
    QImage img(560, 320, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is saved.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour.darker(160), 4));
        p.setBrush(colour);
        // Both shapes stay clear of the name, which starts at 270: the upright one ends at 250 and
        // the lying coffin at 210.
        if (upright) {
            p.drawRoundedRect(QRectF(200, 30, 160, 220), 60, 40);
        } else {
            const QPointF coffin[] = {{60, 140}, {140, 70}, {500, 90}, {520, 140}, {500, 190}, {140, 210}};
            p.drawPolygon(coffin, 6);
        }
        p.setPen(Qt::black);
        QFont f = p.font();
        f.setPointSize(16);
        p.setFont(f);
        p.drawText(QRectF(0, 270, 560, 40), Qt::AlignCenter, name);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return bytes;
}

}  // namespace

void seedDemoSales(db::Connection& c) {
    db::inTransaction(c, [&] {
        struct Extra { const char* code; const char* description; const char* buy; const char* sell; int onHand; };
        const Extra extras[] = {{"UR001", "Brass Urn", "35000", "65000", 3}, {"ST001", "Granite Headstone Grey", "250000", "480000", 1}};
        std::vector<Line> lines;
        for (const Extra& e : extras) {
            const QString code = QString::fromLatin1(e.code);
            // An item already at Borelo skips the posting as well as the insert, or a repeat run
            // would post its opening stock again.
            if (!c.query(QStringLiteral("select tranid from stock where StockCode = ? and Branch = 'Borelo'"), {code}).empty()) continue;
            c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, Creator, built, "
                                  "minstock, minfloor) values (?, 'Borelo', ?, 0, ?, ?, 'Administrator', 'N', 1, 2)"),
                   {code, QString::fromLatin1(e.description), QString::fromLatin1(e.buy), QString::fromLatin1(e.sell)});
            Line l;
            l.key = code;
            l.branch = QStringLiteral("Borelo");
            // The row was inserted with 0 on hand, so the change is the whole opening quantity: 3
            // for the urn, 1 for the headstone.
            l.change = e.onHand;
            l.journal = Journal{QString::number(e.onHand), QStringLiteral("Opening stock"), {}, {}, {}, {}, {}, {}, {}};
            lines.push_back(l);
        }
        // The list is empty here when both items were present already.
        post(c, QStringLiteral("Administrator"), lines);

        // One barcode a product, the same at every branch that stocks it.
        const std::pair<const char*, const char*> barcodes[] = {
            {"CF001", "6009000000011"}, {"CF002", "6009000000028"}, {"SH001", "6009000000035"}, {"PR001", "6009000000042"},
            {"WR001", "6009000000059"}, {"UR001", "6009000000066"}, {"ST001", "6009000000073"}};
        // The null test keeps a barcode that was entered earlier, and a code without a stock row
        // changes nothing.
        for (auto [code, barcode] : barcodes)
            c.exec(QStringLiteral("update stock set barcode = ? where StockCode = ? and barcode is null"),
                   {QString::fromLatin1(barcode), QString::fromLatin1(code)});

        struct Pic { const char* description; const char* file; QColor colour; bool upright; };
        const Pic pics[] = {{"Pine Casket Standard", "pine.jpg", QColor(222, 184, 135), false},
                            {"Oak Casket Deluxe", "oak.jpg", QColor(139, 90, 43), false},
                            {"Brass Urn", "urn.jpg", QColor(205, 160, 60), true},
                            {"Granite Headstone Grey", "granite.jpg", QColor(128, 128, 128), true}};
        for (const Pic& p : pics) {
            const QString description = QString::fromLatin1(p.description);
            // The column is called stockcode but holds the description, by which the catalogue
            // looks up its pictures.
            if (!c.query(QStringLiteral("select tranid from stockpic where stockcode = ? limit 1"), {description}).empty()) continue;
            // The file names end in .jpg because the catalogue chooses the decoder by extension,
            // and demoPicture returns JPEG bytes.
            c.exec(QStringLiteral("insert into stockpic (stockcode, filname, stpic) values (?, ?, ?)"),
                   {description, QString::fromLatin1(p.file), demoPicture(description, p.colour, p.upright)});
        }
    });
}

}  // namespace stock
