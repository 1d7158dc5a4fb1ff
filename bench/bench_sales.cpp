// What selling at the branch costs over a branch's link: 20 branches of 300
// codes each with barcodes, a million journal rows and catalogue pictures.
// A sale of ten lines, a barcode and a list look-up, and a catalogue picture
// (cached and not) each run through a proxy that adds 0, 1 and 20 ms of round
// trip; each prints its median, statements and round trips beside the same
// statements sent bare through the proxy, samples interleaved (program, bare,
// bare, program ...), and the rows the server read by scanning whole tables.
// With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <mysql.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"
#include "stock/Catalogue.h"
#include "stock/CataloguePanel.h"
#include "stock/SalesPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_sales");
constexpr int kBranches = 20, kCodes = 300, kPictures = 20;
const int kMovesPerRow = bench::scaled(167);

QString barcodeOf(int n) { return QStringLiteral("600%1").arg(n, 10, 10, QLatin1Char('0')); }

// A picture of about 100 KB, as a phone's photograph scaled down.
QByteArray photo(int n) {
    QImage img(620, 362, QImage::Format_RGB32);
    QRandomGenerator g{quint32(n)};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x + n * 7) % 256, (y * 3) % 256, int(g.bounded(64))));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 90);
    return bytes;
}

// The stock of 20 branches; kept between runs once it holds this scale.
void generate(db::Connection& c) {
    bench::seeded(c);
    if (bench::holds(c, {{"stock", kBranches * kCodes}, {"stockmove", kBranches * kCodes * kMovesPerRow}, {"stockpic", kPictures}, {"stockitem", 0}, {"stockbuilt", 0}, {"otherkwit", 0}},
                    QStringLiteral("%1 stock rows, %2 journal rows and %3 pictures").arg(kBranches * kCodes).arg(kBranches * kCodes * kMovesPerRow).arg(kPictures)))
        return;
    bench::branches(c, kBranches);
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, minstock, minfloor, Creator, barcode) "
                          "select concat('CF', lpad(k.seq, 4, '0')), b.branchname, concat('Casket model ', k.seq), 100000, '180000', '4500', "
                          "1, 2, 'Bench', concat('600', lpad(k.seq, 10, '0')) "
                          "from seq_1_to_%1 k cross join (select branchname from branch order by tranid limit %2) b")
               .arg(kCodes)
               .arg(kBranches));
    c.exec(QStringLiteral("insert into stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`) "
                          "select s.StockCode, '1', 'Opening', now() - interval ((s.tranid * 7 + m.seq * 13) % 900) day, s.Branch, 1000, 'Bench' "
                          "from stock s cross join seq_1_to_%1 m")
               .arg(kMovesPerRow));
    for (int n = 1; n <= kPictures; ++n)
        c.exec(QStringLiteral("insert into stockpic (stockcode, filname, stpic) values (?, ?, ?)"),
               {QStringLiteral("Casket model %1").arg(n), QStringLiteral("model%1.jpg").arg(n), photo(n)});
    c.exec(QStringLiteral("analyze table stock, stockmove, stockpic"));
}

using bench::Action;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Slips are drawn as on a slip printer, and kept.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt")}, QStringLiteral("Receipt"));
    print::Recorder printed;
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    SalesPan& p = *w.get<SalesPan>();
    CofCat& cat = *w.get<CofCat>();
    w.session.PrintSpaceRec = 30;

    int next = 0;
    auto code = [](int n) { return QStringLiteral("CF%1").arg(1 + n % kCodes, 4, 10, QLatin1Char('0')); };
    auto choose = [&](const QString& c) { p.ComboBox15->setCurrentIndex(p.ComboBox15->findText(c)); };
    Action sale{"sale of ten lines", 40,
                [&] {
                    p.Sales1Click();
                    for (int i = 0; i < 10; ++i) {
                        choose(code(next++));
                        p.MaskEdit2->setText(QStringLiteral("1"));
                        p.AddSalesItemClick();
                    }
                    p.Edit60->setText(p.Label693->text());
                },
                [&] {
                    p.OkSaleClick();
                    if (!p.lines().empty()) std::abort();
                }};
    Action barcode{"barcode look-up", 100,
                   [&] {
                       p.ComboBox15->setCurrentIndex(-1);
                       p.ComboBox15->setEditText(QString());
                   },
                   [&] {
                       p.ComboBox15->setEditText(barcodeOf(1 + next++ % kCodes));
                       if (!p.stockScan) std::abort();
                   }};
    Action listed{"list look-up", 100, [&] { p.ComboBox15->setCurrentIndex(-1); },
                  [&] {
                      choose(code(next++));
                      if (p.Label677->text().isEmpty()) std::abort();
                  }};
    int pic = 0;
    auto pictureName = [](int n) { return QStringLiteral("Casket model %1").arg(1 + n % kPictures); };
    auto showPicture = [&] {
        cat.ComboBox172->setCurrentIndex(cat.ComboBox172->findText(pictureName(pic++)));
        if (cat.Image7->pixmap().isNull()) std::abort();
    };
    Action cached{"catalogue picture, cached", 60,
                  [&] {
                      // Seen once on this workstation, then another item chosen.
                      cat.ComboBox172->setCurrentIndex(cat.ComboBox172->findText(pictureName(pic)));
                      cat.ComboBox172->setCurrentIndex(-1);
                  },
                  showPicture};
    Action fetched{"catalogue picture, fetched", 60,
                   [&] {
                       QDir(stock::catalogue::cacheFolder(w.session.curdir)).removeRecursively();
                       cat.ComboBox172->setCurrentIndex(-1);
                   },
                   showPicture};

    w.action(QStringLiteral("Sales1"))->trigger();
    // The first save of a connection sweeps old save keys once; not part of a sale.
    sale.setup();
    sale.run();
    w.action(QStringLiteral("CoffinCatalogue1"))->trigger();
    cat.ComboBox171->setCurrentIndex(0);
    cat.ComboBox171Select();
    bench::ActionBench{kDatabase, 30}.measureAll({&sale, &barcode, &listed, &cached, &fetched}, stage);
    return 0;
}
