// A payment file is read in bounded memory: the import of a 64 MB file of
// short lines runs in a process of its own whose resident memory may grow by
// less than half the file's size at its peak.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include "../members/MembersFixture.h"
#include "payments/ImportRun.h"
#include "shared/Session.h"

using namespace testing_hvx;

namespace {

const char* const kFileVar = "HVX_IMPORT_MEMORY_FILE";
const char* const kDatabaseVar = "HVX_IMPORT_MEMORY_DATABASE";

qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field)) return l.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Runs only as the child of the test below.
TEST(ImportMemoryChild, ImportsWithinItsLimit) {
    const QString path = qEnvironmentVariable(kFileVar);
    if (path.isEmpty()) GTEST_SKIP() << "run by ImportMemoryTest";
    db::Settings settings = serverSettings();
    settings.database = qEnvironmentVariable(kDatabaseVar);
    auto c = db::Connection::open(settings);
    Session s;
    s.UserName = QStringLiteral("John Smith");
    s.UserBranch = QStringLiteral("Borelo");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
    imports::Options o;
    o.reportsFolder = QFileInfo(path).dir().filePath(QStringLiteral("reports"));
    // The peak from here on is the import's own.
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    }
    const qint64 before = statusKb("VmRSS:");
    ASSERT_GT(before, 0);
    const imports::Outcome out = imports::importFile(*c, s, imports::Kind::StopOrders, path, o);
    const qint64 peak = statusKb("VmHWM:");
    EXPECT_EQ(out.status, imports::Outcome::Status::Done) << out.message.toStdString();
    EXPECT_EQ(out.lines, int(QFileInfo(path).size() / 3));
    EXPECT_LT((peak - before) * 1024, QFileInfo(path).size() / 2) << "grew by " << (peak - before) / 1024 << " MB";
}

class ImportMemoryTest : public MembersTest {};

TEST_F(ImportMemoryTest, AFileOfShortLinesIsReadInBoundedMemory) {
    givenBranches({QStringLiteral("Borelo")});
    db().exec(QStringLiteral("update branch set nextrec = 70 where branchname = 'Borelo'"));
    // 64 MB of lines of one character that a stop-order file passes over.
    const QString path = QDir(tmp->path()).filePath(QStringLiteral("short_lines.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray piece = QByteArray("x\r\n").repeated(1 << 18);
        for (int i = 0; i < 64 * 4 / 3; ++i) f.write(piece);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFileVar), path);
    env.insert(QString::fromLatin1(kDatabaseVar), databaseName());
    // The child runs its one test whatever part of the program this one is.
    for (const char* var : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"}) env.remove(QString::fromLatin1(var));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ImportMemoryChild.*")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
