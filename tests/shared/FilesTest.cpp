// hvx.conf and the workstation's line files: what is written is read back,
// and what the write does not change keeps its bytes.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <functional>

#include "shared/Config.h"
#include "shared/Files.h"
#include "support/FileLimit.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void put(const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes(const char* name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FilesTest, ConfigWriteChangesEveryLineOfTheKeyAndKeepsTheBytesOfTheOthers) {
    const struct Case {
        const char* name;
        QByteArray before;
        QHash<QString, QString> write;
        QByteArray after;
    } cases[] = {
        // Read keeps the last of a repeated key: every line of it gets the new value.
        {"repeated key", "DbPort=1\nDbPort=2\n", {{"DbPort", "3311"}}, "DbPort=3311\nDbPort=3311\n"},
        {"key in other case, blanks kept", "  dbport = 1\r\n# DbPort=9\r\n", {{"DbPort", "84"}}, "  dbport =84\r\n# DbPort=9\r\n"},
        // A Windows editor's line stays Windows-1252.
        {"Windows-1252 kept", "AdminName=Jos\xE9\r\nDbPort=1\r\n", {{"DbPort", "2"}}, "AdminName=Jos\xE9\r\nDbPort=2\r\n"},
        {"new value in Windows-1252", "AdminName=x\r\n", {{"AdminName", "Ren\u00E9 \u2013 O\u2019Neil"}},
         "AdminName=Ren\xE9 \x96 O\x92Neil\r\n"},
        // A value the code page cannot hold: UTF-8 after its mark, the other lines' text as it was.
        {"becomes UTF-8", "AdminName=Jos\xE9\r\n", {{"ReceiptPrinter", "\u0141\u00F3d\u017A"}},
         "\xEF\xBB\xBF" "AdminName=Jos\xC3\xA9\r\nReceiptPrinter=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"},
        {"stays UTF-8", "\xEF\xBB\xBF" "A=\xC5\x81\nB=1\n", {{"B", "\u00E9"}}, "\xEF\xBB\xBF" "A=\xC5\x81\nB=\xC3\xA9\n"},
        {"added after a last line without its end", "A=1", {{"B", "2"}}, "A=1\r\nB=2\r\n"},
        {"added in a new file", "", {{"B", "2"}, {"A", "1"}}, "A=1\r\nB=2\r\n"},
        // Windows-1252 bytes that would read as UTF-8's mark.
        {"not read as a mark", "", {{"\u00EF\u00BB\u00BFA", "1"}}, "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF" "A=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("hvx.conf", c.before);
        EXPECT_EQ(Config::write(dir.path(), c.write), QString());
        EXPECT_EQ(bytes("hvx.conf"), c.after);
        const Config read = Config::load(dir.path());
        for (auto it = c.write.begin(); it != c.write.end(); ++it) EXPECT_EQ(read.value(it.key()), it.value());
    }
    put("hvx.conf", "AdminName=Jos\xE9\r\n");
    EXPECT_EQ(Config::load(dir.path()).value(QStringLiteral("AdminName")), QStringLiteral("Jos\u00E9"));
}

TEST_F(FilesTest, ConfigWriteRefusesWhatCannotStandOnOneLineAndSaysWhy) {
    const QByteArray before = "ReceiptPrinter=Receipt\r\n";
    const struct Case {
        QHash<QString, QString> write;
        const char* why;
    } cases[] = {
        {{{"ReceiptPrinter", "Epson\nDbPassword=x"}}, "The value of ReceiptPrinter cannot stand on one line of hvx.conf. Nothing was written."},
        {{{"Db=Port", "1"}}, "\"Db=Port\" cannot be a key of hvx.conf. Nothing was written."},
        {{{"#DbPort", "1"}}, "\"#DbPort\" cannot be a key of hvx.conf. Nothing was written."},
        {{{" ", "1"}}, "\" \" cannot be a key of hvx.conf. Nothing was written."},
        {{{"DbPort", "1"}, {"dbport", "2"}}, "DbPort is given twice for hvx.conf. Nothing was written."},
    };
    for (const Case& c : cases) {
        put("hvx.conf", before);
        const QString why = Config::write(dir.path(), c.write);
        // Which of two spellings is named depends on the hash's order.
        EXPECT_EQ(why.toLower(), QString::fromUtf8(c.why).toLower());
        EXPECT_EQ(bytes("hvx.conf"), before);
    }
    // A key that cannot be written is named even when the file cannot be read.
    QFile::remove(dir.filePath(QStringLiteral("hvx.conf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("hvx.conf")));
    EXPECT_EQ(Config::write(dir.path(), {{QStringLiteral("Db=Port"), QStringLiteral("1")}}),
              QStringLiteral("\"Db=Port\" cannot be a key of hvx.conf. Nothing was written."));
    EXPECT_TRUE(Config::write(dir.path(), {{QStringLiteral("DbPort"), QStringLiteral("1")}}).startsWith(QStringLiteral("hvx.conf in ")));
    const QString missing = dir.filePath(QStringLiteral("gone"));
    EXPECT_TRUE(Config::write(missing, {{QStringLiteral("A"), QStringLiteral("1")}}).startsWith(
        QStringLiteral("hvx.conf in %1 cannot be written: ").arg(QDir::toNativeSeparators(missing))));
}

TEST_F(FilesTest, LinesComeBackAsTheyWereWritten) {
    const QStringList cases[] = {
        // A leading U+FEFF is text, not the file's mark.
        {QStringLiteral("\uFEFFfirst"), QStringLiteral("second")},
        {QStringLiteral("Caf\u00E9 \u2013 O\u2019Neil"), QString(), QStringLiteral("30")},
        {QStringLiteral("\u0141\u00F3d\u017A"), QStringLiteral("\u00E9")},
        {QStringLiteral("\u00EF\u00BB\u00BFx")},
        {QStringLiteral("ends in CR\r"), QString()},
        {},
    };
    for (const QStringList& lines : cases) {
        files::writeLines(dir.path(), QStringLiteral("Rec.Ini"), lines);
        EXPECT_EQ(files::readLines(dir.path(), QStringLiteral("rec.ini")), lines);
        // Read and written again: nothing lost on the way.
        files::writeLines(dir.path(), QStringLiteral("Rec.Ini"), files::readLines(dir.path(), QStringLiteral("Rec.Ini")));
        EXPECT_EQ(files::readLines(dir.path(), QStringLiteral("Rec.Ini")), lines);
    }
    files::writeLines(dir.path(), QStringLiteral("Rec.Ini"), {QStringLiteral("Caf\u00E9")});
    EXPECT_EQ(bytes("Rec.Ini"), QByteArray("Caf\xE9\r\n"));
    // Written on Windows: Windows-1252, CR LF or LF.
    put("lastlog.ini", "Ren\xE9\r\nO\x92Neil\n");
    EXPECT_EQ(files::readLines(dir.path(), QStringLiteral("lastlog.ini")),
              QStringList({QStringLiteral("Ren\u00E9"), QStringLiteral("O\u2019Neil")}));
    EXPECT_EQ(files::line(dir.path(), QStringLiteral("lastlog.ini"), 2), QStringLiteral("O\u2019Neil"));
}

// A report's lines in the code page, a character it has not as "?", each
// ended by CR LF; a second report of the same name keeps the first.
TEST_F(FilesTest, AReportIsWrittenInTheCodePageUnderANameOfItsOwn) {
    qputenv("HVX_REPORTS", dir.path().toUtf8());
    const QStringList lines{QStringLiteral("User , Date Rec"), QStringLiteral("Caf\u00E9 \u2013 \u0141\u00F3d\u017A"), QString()};
    const QString first = files::writeReport(QStringLiteral("key_keys-1-2-3"), QStringLiteral(".csv"), lines);
    const QString second = files::writeReport(QStringLiteral("key_keys-1-2-3"), QStringLiteral(".csv"), {QStringLiteral("x")});
    qunsetenv("HVX_REPORTS");
    EXPECT_EQ(first, path("key_keys-1-2-3.csv"));
    EXPECT_EQ(second, path("key_keys-1-2-3_2.csv"));
    EXPECT_EQ(bytes("key_keys-1-2-3.csv"), QByteArray("User , Date Rec\r\nCaf\xE9 \x96 ?\xF3" "d?\r\n\r\n"));
    EXPECT_EQ(bytes("key_keys-1-2-3_2.csv"), QByteArray("x\r\n"));
}

// A write that fails half-way (a disk full, a file larger than allowed)
// leaves the file as it was, or none, and names the file and the reason.
TEST_F(FilesTest, AFileThatCannotBeWrittenWholeIsRefusedByNameAndLeftAsItWas) {
    put("Rec.Ini", "old\r\n");
    const QStringList many(4000, QStringLiteral("a line of the file"));
    const QString report = QDir(dir.path()).filePath(QStringLiteral("key_people-9-5-3.csv"));
    qputenv("HVX_REPORTS", dir.path().toUtf8());
    struct Case {
        const char* name;
        std::function<void()> write;
        QString path;
    } cases[] = {
        {"lines", [&] { files::writeLines(dir.path(), QStringLiteral("Rec.Ini"), many); }, path("Rec.Ini")},
        {"report", [&] { files::writeReport(QStringLiteral("key_people-9-5-3"), QStringLiteral(".csv"), many); }, report},
        {"whole", [&] { files::saveWhole(path("doc.pdf"), QByteArray(100000, 'x')); }, path("doc.pdf")},
        {"new", [&] { files::saveNew(path("new.pdf"), QByteArray(100000, 'x')); }, path("new.pdf")},
        {"personal", [&] { files::saveWhole(path("doc.pdf"), QByteArray(100000, 'x'), true); }, path("doc.pdf")},
    };
    put("doc.pdf", "earlier");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            testing_hvx::FileSizeLimit limit(16 * 1024);
            c.write();
            ADD_FAILURE() << "a file larger than allowed was taken as written";
        } catch (const files::FileError& e) {
            EXPECT_TRUE(e.message.startsWith(QStringLiteral("The file \"%1\" could not be written").arg(QDir::toNativeSeparators(c.path))))
                << e.message.toStdString();
            EXPECT_TRUE(e.message.contains(QStringLiteral("File too large"))) << e.message.toStdString();
            EXPECT_FALSE(e.message.contains(QStringLiteral("Unknown error")));
            EXPECT_EQ(e.path, c.path);
        }
    }
    // A copy for a viewer, under a name of its own: nothing is left of it.
    try {
        testing_hvx::FileSizeLimit limit(16 * 1024);
        files::saveCopy(dir.path(), QStringLiteral("tombimage-7"), QStringLiteral(".jpg"), QByteArray(100000, 'x'));
        ADD_FAILURE() << "a copy larger than allowed was taken as written";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(e.message.contains(QStringLiteral("File too large"))) << e.message.toStdString();
    }
    // hvx.conf says why in its own words.
    put("hvx.conf", "DbPort=1\n");
    {
        testing_hvx::FileSizeLimit limit(4);
        const QString why = Config::write(dir.path(), {{QStringLiteral("DbPort"), QStringLiteral("3311")}});
        EXPECT_TRUE(why.contains(QStringLiteral("hvx.conf"))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("File too large"))) << why.toStdString();
    }
    qunsetenv("HVX_REPORTS");
    EXPECT_EQ(bytes("Rec.Ini"), QByteArray("old\r\n"));
    EXPECT_EQ(bytes("doc.pdf"), QByteArray("earlier"));
    EXPECT_EQ(bytes("hvx.conf"), QByteArray("DbPort=1\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase), (QStringList{"doc.pdf", "hvx.conf", "Rec.Ini"}));
}

// A new file never takes the place of one, and is whole when it is there;
// a file of ID numbers is the owner's alone.
TEST_F(FilesTest, ANewFileNeverReplacesOneAndAPersonalFileIsTheOwnersAlone) {
    put("taken.pdf", "earlier");
    bool taken = false;
    try {
        files::saveNew(path("taken.pdf"), "later", false, &taken);
        ADD_FAILURE() << "a file of that name was replaced";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(taken);
        EXPECT_TRUE(e.message.contains(QStringLiteral("already there"))) << e.message.toStdString();
    }
    EXPECT_EQ(bytes("taken.pdf"), QByteArray("earlier"));
    EXPECT_EQ(files::saveNew(path("fresh.pdf"), "fresh"), path("fresh.pdf"));
    EXPECT_EQ(bytes("fresh.pdf"), QByteArray("fresh"));

    // Modes: a personal file 0600 however it is written; another as the system makes new files.
    const auto mode = [](const QString& p) { return QFile::permissions(p) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther); };
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    put("plain.txt", "x");
    const QFileDevice::Permissions plain = mode(path("plain.txt"));
    const QString copy = files::saveCopy(dir.path(), QStringLiteral("tempFile"), QStringLiteral(".pdf"), "c", true);
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("tempFile-"))) << copy.toStdString();
    const struct Case {
        const char* name;
        QString path;
        QFileDevice::Permissions mode;
    } cases[] = {
        {"whole, personal", files::saveWhole(path("id.csv"), "6001015009087", true), owner},
        {"new, personal", files::saveNew(path("idnew.csv"), "6001015009087", true), owner},
        {"copy, personal", copy, owner},
        {"whole", files::saveWhole(path("plain2.txt"), "x"), plain},
        {"new", files::saveNew(path("plain3.txt"), "x"), plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mode(c.path), c.mode);
    }
    // A personal file written over a plain one takes the owner's mode too.
    files::saveWhole(path("plain.txt"), "6001015009087", true);
    EXPECT_EQ(mode(path("plain.txt")), owner);
}

// Faults are kept to the cap and the rest counted, in one line.
TEST_F(FilesTest, FaultsKeepTheFirstAndCountTheRest) {
    files::Faults f(2);
    EXPECT_TRUE(f.add(QStringLiteral("a")));
    EXPECT_TRUE(f.add(QStringLiteral("b")));
    EXPECT_EQ(f.more(), QString());
    EXPECT_FALSE(f.add(QStringLiteral("c")));
    EXPECT_FALSE(f.add(QStringLiteral("d")));
    EXPECT_EQ(f.count(), 4);
    EXPECT_EQ(f.lines(), (QStringList{"a", "b", "... and 2 more faults, not listed."}));
}

// The lines of a file read a line at a time are the lines readLines reads.
TEST_F(FilesTest, ALineReaderReadsAsReadLinesDoes) {
    const QByteArray cases[] = {
        "", "a", "a\n", "a\r\nb\r\n", "a\n\nb", "a\n\n", "\r\n", "ends in CR\r", "CR\rinside\n", "Ren\xE9\r\nO\x92Neil\n",
        "\xEF\xBB\xBF" "\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n\xEF\xBB\xBFsecond mark kept\n", "\xEF\xBB\xBF", QByteArray("nul\0byte\n", 9),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        put("in.txt", bytes);
        files::LineReader in(path("in.txt"), 1);
        QStringList read;
        QString line;
        for (int n = 1; in.next(line); ++n) {
            read << line;
            EXPECT_EQ(in.number(), n);
            EXPECT_FALSE(in.cut());
        }
        EXPECT_EQ(read, files::linesOfFile(bytes));
        in.rewind();
        EXPECT_EQ(in.next(line), !read.isEmpty());
        if (!read.isEmpty()) {
            EXPECT_EQ(line, read.first());
        }
    }
}

TEST_F(FilesTest, ALineReaderHoldsOneLineNeverTheFile) {
    // A line longer than any is kept cut, and the next line is read whole.
    put("long.txt", QByteArray(files::LineReader::kMaxLine * 3, 'x') + "\r\nnext\r\n");
    files::LineReader in(path("long.txt"), 1);
    QString line;
    ASSERT_TRUE(in.next(line));
    EXPECT_TRUE(in.cut());
    EXPECT_EQ(line.size(), files::LineReader::kMaxLine);
    ASSERT_TRUE(in.next(line));
    EXPECT_FALSE(in.cut());
    EXPECT_EQ(line, QStringLiteral("next"));
    EXPECT_EQ(in.number(), 2);
    EXPECT_FALSE(in.next(line));

    // A file above the limit is refused before it is read, naming it, its size and the limit.
    put("big.txt", QByteArray(3 * 1024 * 1024 / 2, 'y'));
    try {
        files::LineReader big(path("big.txt"), 1);
        ADD_FAILURE() << "a file above the limit was opened";
    } catch (const files::FileError& e) {
        EXPECT_EQ(e.message, QStringLiteral("%1 is 1.5 MB: files read by the imports and tools are limited to 1 MB (MaxImportMB in hvx.conf). "
                                            "Nothing was read.")
                                 .arg(QDir::toNativeSeparators(path("big.txt"))));
    }
    EXPECT_THROW(files::LineReader(path("missing.txt"), 1), files::FileError);
    Config c;
    EXPECT_EQ(files::importLimitMB(c), 256);
    c.set(QStringLiteral("MaxImportMB"), QStringLiteral("12"));
    EXPECT_EQ(files::importLimitMB(c), 12);
    c.set(QStringLiteral("MaxImportMB"), QStringLiteral("none"));
    EXPECT_EQ(files::importLimitMB(c), 256);

    // Faults beyond the first ones are counted, not kept.
    files::Faults f(3);
    for (int i = 1; i <= 5; ++i) f.add(QStringLiteral("fault %1").arg(i));
    EXPECT_EQ(f.count(), 5);
    EXPECT_EQ(f.lines(), QStringList({"fault 1", "fault 2", "fault 3", "... and 2 more faults, not listed."}));
}

// A name from outside (a description, an employee's name) becomes one file
// name that stays in its folder.
TEST_F(FilesTest, SafeFileNamesStayInTheirFolder) {
    struct N { const char* in; const char* out; };
    const N names[] = {
        {"00001278 Passport.jpg", "00001278 Passport.jpg"}, {"../../etc/passwd", "etcpasswd"}, {"a..b", "a.b"},
        {"x\x01y\tz", "xyz"}, {"C:\\temp|<a>*\"?", "Ctempa"}, {"name. . ", "name"}, {"..", ""}, {".hidden", "hidden"},
    };
    for (const N& n : names) EXPECT_EQ(files::safeFileName(QString::fromLatin1(n.in)), QString::fromLatin1(n.out)) << n.in;
    EXPECT_TRUE(files::withinFolder(QStringLiteral("/srv/scans/db/Contracts/a.pdf"), QStringLiteral("/srv/scans/db/Contracts")));
    EXPECT_FALSE(files::withinFolder(QStringLiteral("/srv/scans/db/Contracts/../b.pdf"), QStringLiteral("/srv/scans/db/Contracts")));
    EXPECT_FALSE(files::withinFolder(QStringLiteral("/srv/scans/db/Contracts2/a.pdf"), QStringLiteral("/srv/scans/db/Contracts")));
}

}  // namespace
