// A report run whose file cannot be written, or whose audit row is refused
// after the file is in place: no file is left cut or under its final name,
// an earlier file of that name stays as it was, and the summary says of each
// file what is on disk.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <map>
#include <sys/stat.h>

#include "platform/office/Workbook.h"
#include "platform/office/ZipCheck.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "support/FileLimit.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

const QDate kDay(2024, 4, 9);

class FileFailuresTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(kDay, QTime(14, 3, 5)));
        office::setOpener([](const QString&) { return true; });
        db().exec(QStringLiteral("insert into funrec (recnr, amount, `user`, comments, datemod, branch, deceased, decid) values "
                                 "('F1', '800', 'Thandi', 'fun', ?, 'Head Office', 'Zulu', '5501015009081')"),
                  {QDateTime(kDay, QTime(9, 0))});
        db().exec(QStringLiteral("insert into funeral (LidNo, DecName, LowerDate, authno, Branch) values ('50000001', 'Zulu', ?, '', 'Head Office')"),
                  {QDateTime(kDay.addDays(-3), QTime(10, 0))});
    }
    void TearDown() override {
        db().exec(QStringLiteral("drop trigger if exists accesslog_refused"));
        office::setOpener({});
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    std::unique_ptr<MainWindow> open() {
        Operator o;
        o.code = QStringLiteral("THANDI1");
        o.name = QStringLiteral("Thandi Branch");
        o.rights = QString(141, QLatin1Char('1'));
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Every file under the reports folder, by its path there.
    QStringList onDisk() const {
        QStringList out;
        QDirIterator it(reportsDir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(reportsDir->path()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    QString at(const QString& name) const { return QDir(reportsDir->path()).filePath(name); }
    void put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(at(name)).absolutePath());
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes(const QString& name) const {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

struct Writer {
    const char* box;
    const char* run;        // its tab's Run button
    QString file;           // the file it writes (of several, the one checked for an earlier copy)
    const char* audit;      // its audit row, written after its files
};

std::vector<Writer> writers(db::Connection& c) {
    const QDate today = c.query(QStringLiteral("select curdate() as d")).rows.at(0).date(u"d");
    return {
        {"CheckBox63", "Button156", QStringLiteral("FunePay_Head Office_4_9-14_3_5.csv"), "Report, Funeral payments."},
        {"CheckBox469", "Button156", QStringLiteral("Funeral_arrang_2024-4-9.xlsx"), "Report, Branch : Funeral arrangements."},
        {"FunLastWeek", "Button156", QStringLiteral("FuneralLastWeek_4_9.xlsx"), "Report, Branch : Funeral last week."},
        {"FunPast", "Button197", QStringLiteral("FuneralPast_%1_%2.csv").arg(today.month()).arg(today.day()), "Funeral past"},
    };
}

void runAlone(ReportPanel& p, const Writer& w) {
    for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
    for (auto it = p.dates.begin(); it != p.dates.end(); ++it) it.value()->setDate(kDay);
    p.box(w.box)->setChecked(true);
    p.findChild<QPushButton*>(QString::fromLatin1(w.run))->click();
}

TEST_F(FileFailuresTest, AFullDiskLeavesNoFileAndTheEarlierOneAsItWas) {
    auto win = open();
    ReportPanel& p = *win->get<ReportPanel>();
    for (const Writer& w : writers(db())) {
        SCOPED_TRACE(w.box);
        for (const QString& f : onDisk()) QFile::remove(at(f));
        put(w.file, "earlier");
        {
            FileSizeLimit limit(16);
            runAlone(p, w);
        }
        const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(p.lastRun().failed) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("failed, its file is not written: "))) << summary.toStdString();
        EXPECT_EQ(p.lastRun().files, QStringList());
        EXPECT_EQ(onDisk(), QStringList{w.file});
        EXPECT_EQ(bytes(w.file), QByteArray("earlier"));
        EXPECT_NE(lastAudit().description, QString::fromLatin1(w.audit));
    }
}

// The parts of a workbook as its zip's table gives them: name, unpacked size and checksum.
struct ZipPart {
    QString name;
    qint64 size;
    quint32 crc;
};
std::vector<ZipPart> zipParts(const QByteArray& zip) {
    std::vector<ZipPart> out;
    const auto le = [&](qsizetype at, int n) {
        qint64 v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | quint8(zip[at + i]);
        return v;
    };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) return out;
    qsizetype at = le(end + 16, 4);
    for (int i = 0, n = int(le(end + 10, 2)); i < n && at + 46 <= zip.size(); ++i) {
        const qint64 nameLength = le(at + 28, 2);
        out.push_back({QString::fromUtf8(zip.mid(at + 46, nameLength)), le(at + 24, 4), quint32(le(at + 16, 4))});
        at += 46 + nameLength + le(at + 30, 2) + le(at + 32, 2);
    }
    return out;
}

// A workbook holds each part as the whole run made it (the creation time
// in its properties aside).
QString notAsMade(const QByteArray& now, const QByteArray& whole) {
    const std::vector<ZipPart> a = zipParts(now), b = zipParts(whole);
    if (a.size() != b.size()) return QStringLiteral("%1 parts where the whole one has %2").arg(a.size()).arg(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].size != b[i].size || (a[i].crc != b[i].crc && a[i].name != QLatin1String("docProps/core.xml")))
            return QStringLiteral("part %1 (%2 bytes) where the whole one has %3 (%4 bytes)").arg(a[i].name).arg(a[i].size).arg(b[i].name).arg(b[i].size);
    return {};
}

// A disk that fills while a workbook is made: at every part's size and one
// byte short of it (a part cut by its last byte is sound XML), and at its
// zip's, the workbook goes in place with every part as it was made or not at
// all, the earlier one stays, and the summary tells the system's word for it.
TEST_F(FileFailuresTest, AWorkbookCutWhileItIsMadeNeverReplacesTheEarlierOne) {
    auto win = open();
    ReportPanel& p = *win->get<ReportPanel>();
    // A short week, whose zip is smaller than its theme part, then a week
    // large enough for a sheet that packs smaller than it is.
    for (const int added : {0, 1500}) {
        SCOPED_TRACE(added);
        QStringList tuples;
        db::Params v;
        for (int i = 0; i < added; ++i) {
            tuples << QStringLiteral("(?, ?, '12 Mokoena-Dlamini street', ?, ?, ?, 'A1', 'Head Office', 'Westpark')");
            v << QStringLiteral("5%1").arg(i, 7, 10, QLatin1Char('0')) << QStringLiteral("Deceased number %1 of the week").arg(i)
              << QDateTime(kDay.addDays(-(i % 7)), QTime(8 + i % 9, 0)) << QDateTime(kDay.addDays(-(i % 7) - 1), QTime(9, 0))
              << kDay.addDays(-(i % 7) - 3);
        }
        if (added > 0)
            db().exec(QStringLiteral("insert into funeral (LidNo, DecName, DeathAddress, LowerDate, DateRec, DeathDate, authno, Branch, dectown) "
                                     "values ") +
                          tuples.join(QStringLiteral(", ")),
                      v);
        for (const Writer& w : writers(db())) {
            if (!w.file.endsWith(QLatin1String(".xlsx"))) continue;
            SCOPED_TRACE(w.box);
            for (const QString& f : onDisk()) QFile::remove(at(f));
            runAlone(p, w);
            const QByteArray whole = bytes(w.file);
            ASSERT_FALSE(office::zipFault(whole).any());
            std::vector<qint64> limits;
            qint64 largest = 0;
            for (const ZipPart& part : zipParts(whole)) {
                limits.push_back(part.size - 1);
                limits.push_back(part.size);
                largest = std::max(largest, part.size);
            }
            limits.push_back(whole.size() - 1);
            limits.push_back(whole.size() + 65536);
            int cut = 0;
            for (qint64 limit : limits) {
                SCOPED_TRACE(limit);
                for (const QString& f : onDisk()) QFile::remove(at(f));
                put(w.file, "earlier");
                {
                    FileSizeLimit l{rlim_t(limit)};
                    runAlone(p, w);
                }
                const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
                const QByteArray now = bytes(w.file);
                if (now == "earlier") {
                    EXPECT_TRUE(p.lastRun().failed) << summary.toStdString();
                    EXPECT_TRUE(summary.contains(QLatin1String("File too large"))) << summary.toStdString();
                    if (summary.contains(QLatin1String("could not be written whole: its part"))) ++cut;
                } else {
                    EXPECT_FALSE(office::zipFault(now).any()) << summary.toStdString();
                    EXPECT_EQ(notAsMade(now, whole), QString()) << summary.toStdString();
                    EXPECT_FALSE(p.lastRun().failed) << summary.toStdString();
                }
            }
            // A part larger than the whole zip was cut while it was made, and told.
            if (largest > whole.size()) {
                EXPECT_GE(cut, 1);
            }
        }
    }
}

TEST_F(FileFailuresTest, ARefusedAuditRowLeavesTheFilesWrittenAndSaysSo) {
    auto win = open();
    ReportPanel& p = *win->get<ReportPanel>();
    for (const Writer& w : writers(db())) {
        SCOPED_TRACE(w.box);
        for (const QString& f : onDisk()) QFile::remove(at(f));
        put(w.file, "earlier");
        db().exec(QStringLiteral("drop trigger if exists accesslog_refused"));
        db().exec(QStringLiteral("create trigger accesslog_refused before insert on accesslog for each row "
                                 "if new.Description = '%1' then signal sqlstate '45000' set message_text = 'no audit today'; end if")
                      .arg(QString::fromLatin1(w.audit)));
        runAlone(p, w);
        const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(p.lastRun().failed) << summary.toStdString();
        // Every file the summary names is on disk, and every file on disk is named.
        QStringList named;
        for (const QString& f : p.lastRun().files) {
            named << QDir(reportsDir->path()).relativeFilePath(f);
            EXPECT_TRUE(summary.contains(f)) << f.toStdString();
        }
        named.sort();
        EXPECT_EQ(named, onDisk()) << summary.toStdString();
        EXPECT_TRUE(named.contains(w.file));
        EXPECT_NE(bytes(w.file), QByteArray("earlier"));
        EXPECT_TRUE(summary.contains(QStringLiteral(": failed after writing "))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("its audit row \"%1\" could not be written").arg(QString::fromLatin1(w.audit))))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("no audit today"))) << summary.toStdString();
        EXPECT_FALSE(summary.contains(QStringLiteral("not written"))) << summary.toStdString();
    }
}

// The files of the deceased are the owner's alone.
TEST_F(FileFailuresTest, TheDeceasedsFilesAreTheOwnersAlone) {
    auto win = open();
    ReportPanel& p = *win->get<ReportPanel>();
    for (const Writer& w : writers(db())) {
        SCOPED_TRACE(w.box);
        runAlone(p, w);
        ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(p.lastRun().files.isEmpty());
        for (const QString& f : p.lastRun().files) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0) << f.toStdString();
            EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
        }
    }
}

// Every report box, run alone over members, dependants, debit orders,
// funerals and funeral receipts that hold a name, an ID number or a bank
// account: each file that holds one is the owner's alone.
TEST_F(FileFailuresTest, EveryReportFileWithANameAnIdNumberOrAnAccountIsTheOwnersAlone) {
    const QString id = QStringLiteral("6001015009087"), account = QStringLiteral("4070123456789");
    const QDateTime at(kDay, QTime(10, 0));
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Borelo")});
    db().exec(QStringLiteral("insert into lededata (lidno, branch, status, betmet, initialpayment, grocery, aldate1, recruiter, recruitdate, "
                             "lidtipe, joindat, bettot, sur, ini, idno, gebdat, pobox, street, city, zip) values ('50000001', 'Borelo', 3, 3, "
                             "'100', '5000', '2024-01-01', 'Rec A', ?, 65, ?, '2024-07-31', 'Dube', 'S', ?, '1960-01-01', 'Box 1', '1 Main', "
                             "'Town', '1234')"),
              {kDay, kDay, id});
    db().exec(QStringLiteral("insert into afhank (lidno, status, statusdate, joindate, gebdat, verwskap, ini, sur, idno) values "
                             "('50000001', 'ACTIVE', ?, ?, '1990-01-01', 2, 'C', 'Child', ?)"),
              {at, at, id});
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, TakKode, Dat1, Kere) values "
                             "('50000001', 'S Dube', ?, 'CHEQUE', '632005', ?, '9')"),
              {account, kDay});
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DESCR, DATUM, datemod, Operator) values "
                             "('50000001', 'K1', '100', 'Bank Fees', ?, ?, 'Thandi Branch')"),
              {at, at});
    db().exec(QStringLiteral("update funrec set decid = ?"), {id});
    db().exec(QStringLiteral("update funeral set DecId = ?"), {id});
    // A funeral this week with its vehicle, and one whose mortuary leg ran far
    // past its estimate: the vehicle schedule and the wrong estimates name them.
    db().exec(QStringLiteral("insert into funeral (LidNo, DecName, LowerDate, LowerPlace, VehReg, authno, Branch, daterec, tomortodo1, "
                             "tomortodo2, tomortest) values ('50000001', 'Zulu', curdate() + interval 2 day, 'Town', 'ABC123', '', "
                             "'Head Office', ?, '100', '300', '20')"),
              {at});
    auto win = open();
    ReportPanel& p = *win->get<ReportPanel>();
    const std::map<reports::Tab, const char*> runs = {{reports::Tab::Policies, "RunRep"}, {reports::Tab::Financial, "Button138"},
                                                  {reports::Tab::Other, "Button197"}, {reports::Tab::Branch, "Button156"}};
    std::vector<std::pair<QString, QString>> presses;   // box (none: a button of its own), button
    for (const reports::Box& b : reports::catalogue()) presses.push_back({QString::fromLatin1(b.name), QString::fromLatin1(runs.at(b.run))});
    for (const reports::Single& one : reports::singles()) presses.push_back({QString(), QString::fromLatin1(one.name)});
    int holding = 0;
    QStringList reached;
    for (const auto& [box, button] : presses) {
        SCOPED_TRACE((box.isEmpty() ? button : box).toStdString());
        for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
        for (auto it = p.dates.begin(); it != p.dates.end(); ++it) it.value()->setDate(kDay);
        p.textEdit("Edit235")->setText(QStringLiteral("2"));
        p.textEdit("Edit236")->setText(QStringLiteral("2024"));
        if (!box.isEmpty()) p.box(box.toLatin1().constData())->setChecked(true);
        p.findChild<QPushButton*>(button)->click();
        for (const QString& f : p.lastRun().files) {
            QFile in(f);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << f.toStdString();
            const QByteArray text = in.readAll();
            const bool named = text.contains("Dube") || text.contains("Zulu");
            if (!named && !text.contains(id.toLatin1()) && !text.contains(account.toLatin1())) continue;
            reached << QFileInfo(f).fileName().section(QLatin1Char('_'), 0, 0);
            ++holding;
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0) << f.toStdString();
            EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
        }
    }
    // The fixture reaches the files it is about.
    EXPECT_GT(holding, 3);
    for (const char* name : {"Est", "VehSchedule"}) EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;
}

}  // namespace
