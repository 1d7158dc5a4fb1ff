/*
 * Exercises how report files and workbooks reach the disk. A ReportFile takes lines, encodes them
 * in the Windows code page and leaves its file at commit(); a refused character, a failed commit
 * or an early exit must leave nothing behind. The fixture points the reports folder at a temporary
 * one and gives helpers to read a file's bytes and list a folder. The workbook test stands apart:
 * it has a Python library read the file back, so the check does not rest on the code that wrote
 * it.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <sys/stat.h>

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
    // Gives a marker for a file that cannot be opened, so a missing file and an empty one compare
    // differently.
    QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList files(const QString& sub = {}) const {
        // Hidden files are listed too, so a leftover whose name begins with a dot would be
        // noticed; folders are not, which is why the folder taken.csv does not count in
        // FailuresLeaveNothing.
        return QDir(QDir(dir->path()).filePath(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    std::unique_ptr<QTemporaryDir> dir;
};

TEST_F(ReportFileTest, NamesAreUnpaddedAndTypedPartsSafe) {
    EXPECT_EQ(reports::fileName(QStringLiteral("NewMem_"), {7, 5}, QStringLiteral("_"), QStringLiteral(".csv")), QStringLiteral("NewMem_7_5.csv"));
    EXPECT_EQ(reports::fileName(QStringLiteral("debir_export-"), {9, 0, 3}, QStringLiteral("-"), QStringLiteral(".csv")),
              QStringLiteral("debir_export-9-0-3.csv"));
    // Separators and wildcard signs become underscores one for one, but leading dots do not: the
    // three characters ../ come out as two underscores.
    const std::pair<const char*, const char*> typed[] = {
        {"Borelo", "Borelo"}, {"../etc/passwd", "__etc_passwd"}, {"a\\b:c*?", "a_b_c__"}, {".hidden", "_hidden"}, {"tab\there", "tab_here"}};
    for (const auto& [in, out] : typed) EXPECT_EQ(reports::safePart(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(ReportFileTest, LinesInTheWindowsCodePageWithCrLf) {
    reports::ReportFile f(QStringLiteral("dash.csv"));
    f.fields({QStringLiteral("Member"), QStringLiteral("Name")});
    // The dash, the accented letter and the euro sign each take one byte in Windows-1252: U+2013
    // is 96, U+00E9 is E9 and U+20AC is 80, in hexadecimal.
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
        // line() itself must refuse, since no commit follows. Both U+0142 and U+0119 are absent
        // from the code page; the message names the first, and counts lines from one.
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

// Whatever writes into the reports folder, its file is the owner's alone: no
// writer has to remember it. A file the operator puts elsewhere keeps that
// place's usual mode.
TEST_F(ReportFileTest, EveryFileInTheReportsFolderIsTheOwnersAlone) {
    // With mask 022 an ordinary new file is readable by group and others, so the last case can
    // tell the usual mode from the owner's alone, whatever mask the test run started with.
    const mode_t usual = ::umask(022);
    // The mask is shared by the whole process; this guard puts the old one back on every way out
    // of the test.
    struct Back { mode_t m; ~Back() { ::umask(m); } } back{usual};
    QTemporaryDir elsewhere;
    const QString reports = dir->path();
    const struct {
        const char* writer;
        std::function<QString()> write;
        bool ownersOnly;
    } cases[] = {
        {"a report in a branch's folder",
         [] {
             reports::ReportFile f(QStringLiteral("cash.csv"), QStringLiteral("Castry"));
             f.line(QStringLiteral("8501015800086,Sipho"));
             return f.commit();
         },
         true},
        {"the same report replaced",
         [] {
             reports::ReportFile f(QStringLiteral("cash.csv"), QStringLiteral("Castry"));
             f.line(QStringLiteral("x"));
             return f.commit();
         },
         true},
        {"a letter saved whole", [&] { return files::saveWhole(QDir(reports).filePath(QStringLiteral("letter.pdf")), "%PDF"); }, true},
        {"a new file", [&] { return files::saveNew(QDir(reports).filePath(QStringLiteral("scan.jpg")), "JPEG"); }, true},
        {"a copy for a viewer", [&] { return files::saveCopy(reports, QStringLiteral("tempFile"), QStringLiteral(".pdf"), "%PDF"); }, true},
        {"a file the operator put elsewhere", [&] { return files::saveWhole(elsewhere.filePath(QStringLiteral("mine.csv")), "a"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        const QString path = c.write();
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        // For the reports folder none of the four bits may be set; for the file elsewhere at least
        // one must be, as the comparison is with the negated flag.
        EXPECT_EQ(bool(QFileInfo(path).permissions() & others), !c.ownersOnly) << path.toStdString();
    }
    EXPECT_EQ(files(QStringLiteral("Castry")), QStringList{"cash.csv"});
}

TEST_F(ReportFileTest, AWorkbookReadBack) {
    office::Workbook book;
    book.sheets = {QStringLiteral("Arrangements"), QStringLiteral("Week 24"), QStringLiteral("Bad/Name")};
    // Sheet, row and column count from zero: (0, 1, 2) is C2 of the first sheet and (1, 4, 1) is
    // B5 of the second.
    book.set(0, 0, 0, QStringLiteral("Funeral"));
    book.set(0, 1, 2, QString::fromUtf8("Nomsa \u2013 \u0142"));
    book.set(1, 4, 1, QStringLiteral("12"));
    book.set(1, 0, 0, QString::fromUtf8("Nomsa \u2013 \u0142"));
    // Writes C2 a second time. The replaced text is still used on the second sheet, so it must
    // come back from there and from nowhere else.
    book.set(0, 1, 2, QStringLiteral("later wins"));
    QStringList opened;
    office::setOpener([&opened](const QString& p) {
        opened << p;
        return true;
    });
    const QString path = office::show(book, QStringLiteral("hvx-test"));
    // The opener refers to the local list, so it is taken away before the ASSERT below can leave
    // the test.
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
    // Index 1 with a single sheet: set() is expected to take it, and the refusal comes when the
    // bytes are made.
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
