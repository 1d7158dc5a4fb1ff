/*
 * Prepares demo data for the equipment forms: two pictures drawn into the program folder, then
 * rows for lowering devices, gazebos and daily readings. The pictures come before the database
 * check, so a missing one is drawn again even when the rows exist. The rows go in together in one
 * transaction, and a single morttemp row is enough to skip them all.
 */
#include "mortuary/DemoEquipment.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "platform/db/Db.h"

namespace mortuary {

namespace {

// A plain outline of a lowering machine, for the inspector to mark damages on.
void writePicture(const QString& file) {
    // An existing file is left alone, so a picture put there by the user is not overwritten.
    if (QFile::exists(file)) return;
    QImage img(420, 240, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(40, 60, 340, 40);                  // the frame
    for (int x : {60, 340}) p.drawLine(x, 100, x, 200);   // the legs
    p.drawLine(40, 200, 380, 200);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    for (int x : {120, 200, 280}) p.drawLine(x, 100, x, 190);   // the belts
    p.drawText(QRect(0, 10, 420, 30), Qt::AlignCenter, QStringLiteral("Lowering machine: mark damages"));
    // Painting has to be finished before the image is saved.
    p.end();
    img.save(file, "BMP");
}

// The front of a body tag: the group's emblem stands in for the picture a
// funeral group puts there.
void writeTagPicture(const QString& file) {
    if (QFile::exists(file)) return;
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 4));
    // Centre and radii: the circle spans y 30 to 150 and so stays clear of the caption, which
    // starts at 160.
    p.drawEllipse(QPoint(150, 90), 60, 60);
    p.drawLine(150, 50, 150, 130);
    p.drawLine(120, 75, 180, 75);
    p.drawText(QRect(0, 160, 300, 30), Qt::AlignCenter, QStringLiteral("Rest in peace"));
    p.end();
    img.save(file, "BMP");
}

}  // namespace

void seedDemoEquipment(db::Connection& c, const QString& programFolder) {
    // An empty path would make QDir use the current directory, so no pictures are drawn then; the
    // rows are still seeded.
    if (!programFolder.isEmpty()) {
        writePicture(QDir(programFolder).filePath(QStringLiteral("lower.BMP")));
        writeTagPicture(QDir(programFolder).filePath(QStringLiteral("body.BMP")));
    }
    if (!c.query(QStringLiteral("select tranid from morttemp limit 1")).empty()) return;
    const QDate today = QDate::currentDate();
    db::inTransaction(c, [&] {
        // The dates fill the placeholders in order: the Castry device's last and previous service,
        // then the workshop device's last service, which has no previous one.
        c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate, Prevserv) values "
                              "('LD-CA-01', 'Castry', 31, ?, ?), ('LD-WS-01', 'Workshop', 0, ?, null)"),
               {today.addMonths(-5), today.addMonths(-11), today.addDays(-3)});
        c.exec(QStringLiteral("insert into gazebo (gaznr) values ('GZ-1001'), ('GZ-1002'), ('GZ-1003')"));
        // Two readings a day at Borelo (one day missed), one a day at Head Office.
        db::Rows rows(7);
        qint64 borelo = 182000, borelo2 = 5300, head = 41000;
        for (int d = 14; d >= 0; --d) {
            const QDate day = today.addDays(-d);
            borelo += 14 + d % 3;
            borelo2 += 2;
            head += 6;
            // The meters have already moved on, so the skipped day shows as a larger step:
            // Borelo's first meter rises by 16 and then 15, 31 between the readings on either
            // side. The skip leaves out Head Office too.
            if (d == 5) continue;
            for (int h : {8, 16}) {
                // Mornings run from 2.5 to 4.0; afternoons are 3.0, or 5.5 when d divides by 5.
                // For d = 10 that gives 3.5 and 5.5.
                const QString temp = QString::number(h == 8 ? 2.5 + (d % 4) * 0.5 : 3.0 + (d % 5 == 0 ? 2.5 : 0.0));
                rows << QStringLiteral("Borelo Clerk") << QStringLiteral("Borelo") << temp
                     << QDateTime(day, QTime(h, 15)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     << QStringLiteral("All 4 lights are on") << QString::number(borelo) << QString::number(borelo2);
            }
            rows << QStringLiteral("Head Office Clerk") << QStringLiteral("Head Office") << QString()
                 << QDateTime(day, QTime(9, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << QString() << QString::number(head) << QString();
        }
        c.execRows(QStringLiteral("insert into morttemp (`user`, branch, temp, `date`, temptime, surgep, waterm, waterm2) "
                                  "values (?, ?, ?, null, ?, ?, ?, ?)"),
                   rows);
        // The insert leaves `date` null, and this copies temptime into it. It touches every row,
        // which is fine as the table was empty before.
        c.exec(QStringLiteral("update morttemp set `date` = temptime"));
    });
}

}  // namespace mortuary
