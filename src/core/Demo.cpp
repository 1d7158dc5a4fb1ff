#include "core/Demo.h"

#include <QtCore/QDir>
#include <QtCore/QSize>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

#include "core/Passwords.h"
#include "platform/db/Db.h"
#include "shared/Config.h"
#include "shared/Files.h"

namespace demo {
namespace {

void writeIfMissing(const QString& folder, const QString& name, const QStringList& lines) {
    if (!QFile::exists(files::find(folder, name))) files::writeLines(folder, name, lines);
}

void glyph(const QString& path, const QString& text, QColor color, QSize size = QSize(32, 32)) {
    if (QFile::exists(path)) return;
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(std::max(13, size.height() / 12));
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    img.save(path, "BMP");
}

}  // namespace

void prepareFolder(const QString& folder, const FolderSettings& s) {
    QDir().mkpath(folder);
    writeIfMissing(folder, QStringLiteral("DataSet.Ini"), {s.database, s.host, QStringLiteral("30"), QStringLiteral("30")});
    writeIfMissing(folder, QStringLiteral("Rec.Ini"),
                   {QStringLiteral("HVX Funeral Services"), QStringLiteral("Premium Receipt"), QString(), QString(),
                    QStringLiteral("Thank you for your payment"), QString(), QString(), QString()});
    writeIfMissing(folder, QStringLiteral("hvx2.ini"), {s.workstation});
    writeIfMissing(folder, QStringLiteral("hvx4.ini"), {QStringLiteral("N")});
    writeIfMissing(folder, QStringLiteral("lastlog.ini"), {QStringLiteral("ADMIN")});
    QHash<QString, QString> conf{{QStringLiteral("DbPort"), QString::number(s.port)},
                                 {QStringLiteral("DbUser"), s.user},
                                 {QStringLiteral("KorvelLocalHost"), s.host}};
    if (!s.password.isEmpty()) conf.insert(QStringLiteral("DbPassword"), s.password);
    Config::write(folder, conf);
    const struct { const char* file; const char* text; QRgb color; } glyphs[] = {
        {"secu2.bmp", "Se", 0x455a64}, {"5.bmp", "Me", 0x00796b},    {"repo7.bmp", "Re", 0x5d4037},
        {"sale1.bmp", "Sa", 0x1976d2}, {"cal1.bmp", "Ta", 0x7b1fa2}, {"tomb3.bmp", "To", 0x616161},
        {"gofun.bmp", "Fu", 0x303f9f}, {"bod2.bmp", "Bo", 0x455a64}, {"asset1.bmp", "As", 0x388e3c},
        {"stock1.bmp", "St", 0xf57c00}, {"ord1.bmp", "Or", 0xc2185b}, {"help1.bmp", "?", 0x0288d1},
        {"exit1.bmp", "Ex", 0xd32f2f},
    };
    for (const auto& g : glyphs) glyph(QDir(folder).filePath(QString::fromLatin1(g.file)), QString::fromLatin1(g.text), QColor(g.color));
    // The membership cards: the barcode's place and plain pictures for the card sides.
    writeIfMissing(folder, QStringLiteral("barset.ini"), {QStringLiteral("150"), QStringLiteral("40"), QStringLiteral("6000"), QStringLiteral("150")});
    glyph(QDir(folder).filePath(QStringLiteral("card1.BMP")), QString(), QColor(0xe3f2fd), QSize(360, 40));
    glyph(QDir(folder).filePath(QStringLiteral("card2.BMP")), QString(), QColor(0xfff3e0), QSize(360, 40));
    glyph(QDir(folder).filePath(QStringLiteral("logo.bmp")), QStringLiteral("HVX"), QColor(0x00796b), QSize(240, 80));
}


void seedDemo(db::Connection& c) {
    db::inTransaction(c, [&] {
        if (c.query(QStringLiteral("select tranid from branch limit 1")).empty()) {
            const char* branches[] = {"Head Office", "Finance", "Workshop", "Borelo", "Castry", "Davelo", "Gorvik", "Hanlow"};
            int i = 0;
            for (const char* b : branches) {
                c.exec(QStringLiteral("insert into branch (branchname, BranchTel, BranchFax, funbr, nextmember, nextrec) "
                                      "values (?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(b), QStringLiteral("012 555 01%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("012 555 02%1").arg(i, 2, 10, QLatin1Char('0')), i >= 3 ? QStringLiteral("Y") : QStringLiteral("N"),
                        (i + 1) * 100000, 1});
                ++i;
            }
        }
        if (c.query(QStringLiteral("select tranid from generics limit 1")).empty()) {
            const std::pair<int, QStringList> lists[] = {
                {3, {"Cash", "Direct deposit", "Debit Order", "Postal Payment", "External Payments", "Stop Order",
                     "Debit + Stop Order", "Debit", "Staff Payment"}},
                {10, {"New", "Pending", "Active", "Fully Paid Up", "Lapsed", "Cancelled", "Deceased", "Re-Joined", "Suspended"}},
                {11, {"English", "Afrikaans", "Zulu", "Xhosa", "Sotho", "Tswana"}},
                {12, {"Single", "Married", "Divorced", "Widowed"}},
                {14, {"Spouse", "Child", "Parent", "Parent-in-law", "Brother", "Sister", "Grandchild", "Other"}},
                {32, {"HVX", "Brenvale Life"}},
                {33, {"Basic Plan", "Family Plan", "Premium Plan", "Pensioner Plan"}},
                {35, {"Office", "Agent A", "Agent B"}},
                {41, {"Borelo", "Castry", "Davelo", "Gorvik", "Hanlow"}},
                {43, {"Cashier", "HOD", "Manager", "Driver", "Workshop"}},
            };
            for (const auto& [group, items] : lists)
                for (int i = 0; i < items.size(); ++i)
                    // A plan's branch name and its price for the branch sign-up.
                    c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG, BranchDesc, "
                                          "GenericDescriptionAFR) values (?, ?, ?, ?, ?)"),
                           {group, i + 1, items[i], group == 33 ? items[i] : QString(),
                            group == 33 ? QString::number(QList<int>{85, 150, 220, 60}.value(i)) : QString()});
        }
        if (c.query(QStringLiteral("select tranid from install limit 1")).empty())
            c.exec(QStringLiteral("insert into install (LongName, inst_naam, inst_naam2, inst_tel, inst_fax, inst_id, canrecauth, Km_Rate) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("HVX Funeral Services"), QStringLiteral("Brenvale"), QString(), QStringLiteral("012 555 0000"),
                    QStringLiteral("012 555 0001"), QStringLiteral("7391"), QStringLiteral("4820"), QStringLiteral("4.50")});
        if (c.query(QStringLiteral("select tranid from users where Code = 'ADMIN'")).empty())
            c.exec(QStringLiteral("insert into users (Name, Code, PassW, Expire, LidNo, Branch, UserLock, LoggedOn, Logout) "
                                  "values (?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
                   {QStringLiteral("Administrator"), QStringLiteral("ADMIN"), passwords::hash(QStringLiteral("admin1")),
                    QStringLiteral("2013/01/01"), QString(141, QLatin1Char('1')), QStringLiteral("Head Office"),
                    QStringLiteral("1"), 30});
    });
}

}  // namespace demo
