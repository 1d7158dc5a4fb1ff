/*
 * Checks two reports on cancelled receipts against one shared table of receipts and cancellations.
 * The first selects by the date of the receipt and lists its cancellations whenever they came; the
 * second selects by the date of the cancellation and lists every row of that receipt. Each test
 * logs in, runs one report through the panel and compares the file it wrote with lines built from
 * the same table. The fixture registers the reports and stores the rows before a window is opened.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/CancelledReceipts.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

QDateTime canAt(int m, int d, int h, int mi, int s = 0) { return QDateTime(QDate(2024, m, d), QTime(h, mi, s)); }
QString canText(const QDateTime& t) { return ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()); }

// A receipt has a positive bedrag and its cancellation a negative one; rows with the same kwitno
// belong together. The tests refer to rows of the table by index, so inserting or reordering rows
// changes what they expect.
struct CanRow {
    const char* kwitno;
    const char* bedrag;
    const char* op;
    QDateTime when;
};

// Receipts and their cancellations in and around May 2024.
const CanRow kCanRows[] = {
    {"K1", "150", "Ann", canAt(5, 1, 0, 0)},           // at the first midnight: outside
    {"K1", "-150", "Ben", canAt(5, 2, 10, 0)},
    {"K2", "160", "Ann", canAt(5, 31, 23, 58)},         // inside; cancelled a month later
    {"K2", "-160", "Ben", canAt(6, 30, 9, 0)},
    {"K3", "170", "Ann", canAt(5, 31, 23, 59, 30)},     // past 23:59: outside
    {"K3", "-170", "Ben", canAt(5, 31, 23, 59, 40)},
    {"K4", "180", "Cara", canAt(5, 10, 9, 0)},          // cancelled twice
    {"K4", "-180", "Ben", canAt(5, 11, 8, 0)},
    {"K4", "-180", "Dan", canAt(5, 12, 8, 0)},
    {"K5", "190", "Cara", canAt(5, 15, 9, 0)},          // never cancelled
};

class CancelledReceiptsTest : public AppTest {
protected:
    // Each row gets the member number "M" plus its receipt number, and the same time in both DATUM
    // and datemod. The clock is set in June, outside the May window, so a May date in a file name
    // must come from the chosen dates.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(9, 4, 7)));
        reports::registerCancelledReceipts();
        for (const CanRow& r : kCanRows)
            db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, Operator, datemod) values (?, ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("M") + QString::fromLatin1(r.kwitno), r.kwitno, r.when, r.bedrag, QStringLiteral("Premium"), r.op, r.when});
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Any earlier user with this code is deleted first, because one test opens a window three
    // times with a different branch each time. Only rights 0 and 40 are granted.
    std::unique_ptr<MainWindow> open(const QString& branch) {
        Operator o;
        o.code = QStringLiteral("CANC01");
        o.name = QStringLiteral("Cleo Cancel");
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = o.rights[40] = QLatin1Char('1');
        o.branch = branch;
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Unticks every catalogue box the panel has before ticking the wanted one, so no other
    // catalogued report runs with it; entries without a box on the panel are passed over. The
    // dates are not put in order, which lets a test pass a reversed window.
    void run(ReportPanel& p, const char* box, const char* first, const char* last, QDate from, QDate to) {
        for (const auto& b : reports::catalogue()) if (p.box(b.name)) p.box(b.name)->setChecked(false);
        p.box(box)->setChecked(true);
        p.date(first)->setDate(from);
        p.date(last)->setDate(to);
        p.Button156Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
    }
    // A file that fails to open is reported and gives an empty list, so the caller's comparison
    // goes on without a crash. The last line is dropped only if empty, which it is when the text
    // ends in CRLF.
    QStringList file(const QString& rel) {
        QFile f(QDir(reportsDir->path()).filePath(rel));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    // The expected line of row i of kCanRows; `recOf`: the receipt row whose operator and time close it.
    static QString canLine(int i, int recOf) {
        const CanRow& r = kCanRows[i];
        const CanRow& rec = kCanRows[recOf];
        return QStringList{QString::fromLatin1(r.kwitno), QStringLiteral("M") + QString::fromLatin1(r.kwitno), canText(r.when),
                           QString::fromLatin1(r.bedrag), QString::fromLatin1(r.op), QString::fromLatin1(rec.op), canText(rec.when)}
            .join(QStringLiteral(" , "));
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(CancelledReceiptsTest, CancellationsOfTheReceiptsOfAWindow) {
    struct Case {
        const char* branch;
        const char* folder;
    };
    // The folder is used only for an exact match, so fenmar writes to the top directory just as
    // Head Office does. The lines are the same for all three branches.
    const Case cases[] = {{"Fenmar", "Fenmar/"}, {"Head Office", ""}, {"fenmar", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        auto w = open(QString::fromLatin1(c.branch));
        ReportPanel& p = *w->get<ReportPanel>();
        run(p, "CheckBox33", "Candate2", "CanDate3", QDate(2024, 5, 1), QDate(2024, 5, 31));
        // The name holds the first day of the window as day and month: 1 May gives 1_5.
        const QStringList lines = file(QString::fromLatin1(c.folder) + QStringLiteral("Canrec1_5.csv"));
        // K4 twice (its two cancellations), then K2 with its later cancellation.
        const QStringList expected{QStringLiteral("Receipt Nr , Member , Date , Amount , Operator , Rec Operator , Rec Date"),
                                   canLine(7, 6), canLine(8, 6), canLine(3, 2)};
        EXPECT_EQ(lines, expected);
        // The last two cases write to the same path, so without the removal the third could pass
        // on the file of the second.
        QFile::remove(QDir(reportsDir->path()).filePath(QString::fromLatin1(c.folder) + QStringLiteral("Canrec1_5.csv")));
    }
}

TEST_F(CancelledReceiptsTest, EveryRowOfTheReceiptsCancelledInAWindow) {
    auto w = open(QStringLiteral("Fenmar"));
    ReportPanel& p = *w->get<ReportPanel>();
    // K2 is absent because it was cancelled on 30 June, and K3 because its cancellation falls
    // after 23:59 on the last day.
    run(p, "CheckBox40", "Dr1", "Dr2", QDate(2024, 5, 1), QDate(2024, 5, 31));
    const QStringList lines = file(QStringLiteral("Fenmar/Canrec_Date_9_4_7.csv"));
    // Each row is its own Rec Operator and Rec Date, and carries its description.
    auto own = [](int i) { return canLine(i, i) + QStringLiteral(" , Premium"); };
    // K1's cancellation; K4's first and second: K4's three rows once for each.
    const QStringList expected{QStringLiteral("Receipt Nr , Member , Date , Amount , Operator , Rec Operator , Rec Date, Description"),
                               own(0), own(1), own(6), own(7), own(8), own(6), own(7), own(8)};
    EXPECT_EQ(lines, expected);

    // A window whose first day is after its last: the header only.
    sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(10, 0, 0)));
    run(p, "CheckBox40", "Dr1", "Dr2", QDate(2024, 5, 31), QDate(2024, 5, 1));
    EXPECT_EQ(file(QStringLiteral("Fenmar/Canrec_Date_10_0_0.csv")).size(), 1);
}

}  // namespace
