#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "platform/office/Workbook.h"
#include "shared/ReportFile.h"
#include "shared/Files.h"
#include "support/Fixture.h"

namespace {

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", dir->path().toUtf8());
    }
    void TearDown() override { qunsetenv("HVX_REPORTS"); }
    QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList files(const QString& sub = {}) const {
        return QDir(QDir(dir->path()).filePath(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    std::unique_ptr<QTemporaryDir> dir;
};

TEST_F(ReportFileTest, NamesAreUnpaddedAndTypedPartsSafe) {
    EXPECT_EQ(reports::fileName(QStringLiteral("NewMem_"), {7, 5}, QStringLiteral("_"), QStringLiteral(".csv")), QStringLiteral("NewMem_7_5.csv"));
    EXPECT_EQ(reports::fileName(QStringLiteral("debir_export-"), {9, 0, 3}, QStringLiteral("-"), QStringLiteral(".csv")),
              QStringLiteral("debir_export-9-0-3.csv"));
    const std::pair<const char*, const char*> typed[] = {
        {"Borelo", "Borelo"}, {"../etc/passwd", "__etc_passwd"}, {"a\\b:c*?", "a_b_c__"}, {".hidden", "_hidden"}, {"tab\there", "tab_here"}};
    for (const auto& [in, out] : typed) EXPECT_EQ(reports::safePart(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(ReportFileTest, LinesInTheWindowsCodePageWithCrLf) {
    reports::ReportFile f(QStringLiteral("dash.csv"));
    f.fields({QStringLiteral("Member"), QStringLiteral("Name")});
    f.line(QString::fromUtf8("1001,Nomsa \u2013 Dlamini \u00e9 \u20ac"));
    const QString path = f.commit();
    EXPECT_EQ(path, QDir(dir->path()).filePath(QStringLiteral("dash.csv")));
    EXPECT_EQ(bytes(path), QByteArray("Member,Name\r\n1001,Nomsa \x96 Dlamini \xe9 \x80\r\n"));
}

TEST_F(ReportFileTest, FailuresLeaveNothing) {
    // A character the code page has not: refused by name, the file never appears.
    try {
        reports::ReportFile f(QStringLiteral("polish.csv"));
        f.line(QStringLiteral("ok"));
        f.line(QString::fromUtf8("Wa\u0142\u0119sa"));
        ADD_FAILURE() << "written";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(e.message.contains(QString::fromUtf8("\"\u0142\" (U+0142) of line 2"))) << e.message.toStdString();
    }
    // The name is taken by a folder: the commit fails and no half file stays.
    QDir(dir->path()).mkdir(QStringLiteral("taken.csv"));
    try {
        reports::ReportFile f(QStringLiteral("taken.csv"));
        f.line(QStringLiteral("row"));
        f.commit();
        ADD_FAILURE() << "committed";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(e.message.contains(QStringLiteral("taken.csv"))) << e.message.toStdString();
    }
    // A report that ends early (an exception of its own) leaves nothing either.
    try {
        reports::ReportFile f(QStringLiteral("early.csv"));
        f.line(QStringLiteral("row"));
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(files(), QStringList());
}

TEST_F(ReportFileTest, BranchFoldersAndPersonalFiles) {
    reports::ReportFile f(QStringLiteral("cash.csv"), QStringLiteral("Castry"), true);
    f.line(QStringLiteral("8501015800086,Sipho"));
    const QString path = f.commit();
    EXPECT_EQ(files(QStringLiteral("Castry")), QStringList{"cash.csv"});
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::Permissions());
    // A replaced personal file stays owner-only as well.
    reports::ReportFile again(QStringLiteral("cash.csv"), QStringLiteral("Castry"), true);
    again.line(QStringLiteral("x"));
    again.commit();
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther);
}

TEST_F(ReportFileTest, AWorkbookReadBack) {
    office::Workbook book;
    book.sheets = {QStringLiteral("Arrangements"), QStringLiteral("Week 24"), QStringLiteral("Bad/Name")};
    book.set(0, 0, 0, QStringLiteral("Funeral"));
    book.set(0, 1, 2, QString::fromUtf8("Nomsa \u2013 \u0142"));
    book.set(1, 4, 1, QStringLiteral("12"));
    book.set(1, 0, 0, QString::fromUtf8("Nomsa \u2013 \u0142"));
    book.set(0, 1, 2, QStringLiteral("later wins"));
    QStringList opened;
    office::setOpener([&opened](const QString& p) {
        opened << p;
        return true;
    });
    const QString path = office::show(book, QStringLiteral("hvx-test"));
    office::setOpener({});
    ASSERT_EQ(opened, QStringList{path});
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx")));
    QProcess py;
    // Debian's openpyxl sits beside Debian's python, whatever else the path finds first.
    py.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print(ws.title, ws.page_setup.orientation)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None: print(' ', c.coordinate, c.value)
)"),
                                         path});
    ASSERT_TRUE(py.waitForFinished(60000));
    if (py.exitCode() != 0 && QString::fromUtf8(py.readAllStandardError()).contains(QStringLiteral("No module named")))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()),
              QString::fromUtf8("Arrangements landscape\n  A1 Funeral\n  C2 later wins\nWeek 24 landscape\n  A1 Nomsa \u2013 \u0142\n  B5 12\nBad_Name landscape\n"));
    QFile::remove(path);

    // A cell outside any sheet is refused by the workbook's name, and nothing is left of it.
    const QStringList before = QDir::temp().entryList({QStringLiteral("hvx-workbook-*")}, QDir::Files);
    office::Workbook wrong;
    wrong.sheets = {QStringLiteral("One")};
    wrong.set(1, 0, 0, QStringLiteral("x"));
    try {
        office::bytes(wrong, QStringLiteral("bad.xlsx"));
        ADD_FAILURE() << "a cell outside any sheet was taken";
    } catch (const office::Error& e) {
        EXPECT_TRUE(e.message.contains(QStringLiteral("\"bad.xlsx\""))) << e.message.toStdString();
    }
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("hvx-workbook-*")}, QDir::Files), before);
}

}  // namespace
