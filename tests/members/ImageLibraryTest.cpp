/*
 * Checks how members' scans, recordings and generated documents are stored, shown and deleted, and
 * how program files are signed and saved. The first two tests exercise the naming rules without a
 * database. The others run against a fixture with a temporary scans share, a fixed clock and a
 * session whose tenant and settings each test may change. An upload is checked, copied to the
 * share and recorded in a table chosen by the member number, with an audit row. Later calls find
 * it by member and row id, and refused calls are followed by checks that nothing was left behind.
 */
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "shared/Update.h"
#include "members/ImageLibrary.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "support/Fixture.h"

using namespace testing_hvx;
using images::Kind;
using images::Refusal;

namespace {

// A file that cannot be opened reads as empty, so comparing with expected content also fails when
// the file is missing.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder nothing can be written to: a read-only folder, or for root (whom
// permissions do not stop) the kernel's /sys.
QString readOnlyFolder(const QString& base) {
    // Root passes permission checks on ordinary folders, so a read-only folder would not stop the
    // upload; base is then not even created.
    if (geteuid() == 0) return QStringLiteral("/sys");
    QDir().mkpath(base);
    // The owner may read and enter the folder but has no write permission, so nothing can be
    // created in it.
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return base;
}

// Gives each test its own share, reports folder and program folder under the temporary directory.
// The session starts as a tenant that keeps documents on the share only; tests that need the bytes
// in the database switch it to Qrt.
class ImageLibraryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The clock stands still because names of temporary files are built from it;
        // tempFile73_953.jpg in the viewing test depends on this moment.
        sysinfo::setNow(QDateTime(QDate(2016, 3, 7), QTime(9, 5, 3)));
        // Only the path is set. The folder is not created here, so a test can tell from its
        // existence whether an upload wrote anything.
        share = tmp->filePath(QStringLiteral("scans"));
        reports = tmp->filePath(QStringLiteral("reports"));
        // fetch writes database copies into this folder, so it has to exist beforehand.
        QDir().mkpath(reports);
        s.UserName = QStringLiteral("John Smith");
        s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
        s.databasename = QStringLiteral("hvxlive");
        s.tenant = Tenant::Korvel6;
        s.curdir = tmp->filePath(QStringLiteral("program"));
        QDir().mkpath(s.curdir);
        s.config.set(QStringLiteral("ScansShare"), share);
    }
    // Writes the bytes under the temporary directory and returns the full path. The same name
    // again replaces the earlier content, and the file is closed when f goes out of scope.
    QString localFile(const QString& name, const QByteArray& bytes) {
        const QString p = tmp->filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    images::Uploaded upload(const QString& member, const QString& file, const QString& description, Kind k = Kind::Document) {
        return images::upload(db(), s, {member, file, description, k});
    }
    // The text is appended to the select as it stands, so callers can add a where clause after the
    // table name.
    int rows(const QString& table) { return int(db().query(QStringLiteral("select count(*) from ") + table).first().value(0).toLongLong()); }

    Session s;
    QString share, reports;
};

// If a number of six or more characters ends in two digits, those are the suffix: 00001278 gives
// 78. Otherwise the two before them serve: 000123A4 gives 23 and ABCD12XY gives 12. Five
// characters are too few, and 0000 1 2 gives none although it begins with zeros. 00getnew uses the
// plain imagelibrary table, which is different from having no table.
TEST(ImageLibraryRules, TheSuffixRuleNamesTheTable) {
    struct Case { const char* member; const char* suffix; };   // nullptr: no table
    const Case cases[] = {
        {"00001278", "78"}, {"F00000452345", "45"}, {"00getnew", ""}, {"000123A4", "23"}, {"ABCD12XY", "12"},
        {"12345A78", "78"}, {"123456", "56"}, {"ABCDEFGH", nullptr}, {"12345", nullptr}, {"", nullptr},
        {"0000 1 2", nullptr}, {"ABCD\u0663\u0664\u0665\u0666", nullptr},
    };
    for (const Case& c : cases) {
        // The text is read as UTF-8 because one case ends in Arabic-Indic digits. They are digits
        // in Unicode, yet give no suffix.
        const auto suffix = images::tableSuffix(QString::fromUtf8(c.member));
        if (!c.suffix) {
            EXPECT_FALSE(suffix) << c.member;
            // table reports a missing suffix by throwing where tableSuffix returns nothing.
            // ADD_FAILURE is reached only if table returns a name after all.
            try {
                images::table(QString::fromUtf8(c.member));
                ADD_FAILURE() << c.member << " was given a table";
            } catch (const files::FileError& e) {
                EXPECT_TRUE(e.message.contains(QLatin1String("has no image library"))) << c.member;
            }
            continue;
        }
        // Stops the test before an empty optional would be dereferenced on the next line.
        ASSERT_TRUE(suffix) << c.member;
        EXPECT_EQ(*suffix, QString::fromLatin1(c.suffix));
        // The name comes back already in backticks, ready to be put into SQL.
        EXPECT_EQ(images::table(QString::fromUtf8(c.member)), QStringLiteral("`imagelibrary%1`").arg(QString::fromLatin1(c.suffix)));
    }
}

TEST(ImageLibraryRules, FileTypesDescriptionsAndNames) {
    struct T { const char* file; Kind kind; const char* member; bool ok; };
    // Documents may be jpg, pdf or bmp and recordings wav or mp4, in either case of letters; jpeg
    // is not taken as jpg. Under 00getnew a file without an extension is accepted too.
    const T types[] = {
        {"c:/scan.jpg", Kind::Document, "00001278", true}, {"scan.JPG", Kind::Document, "00001278", true},
        {"scan.PDF", Kind::Document, "00001278", true},    {"scan.bmp", Kind::Document, "00001278", true},
        {"scan.jpeg", Kind::Document, "00001278", false},  {"scan.wav", Kind::Document, "00001278", false},
        {"note.WAV", Kind::Recording, "00001278", true},   {"note.mp4", Kind::Recording, "00001278", true},
        {"note.WMA", Kind::Recording, "00001278", false},  {"hvx-program", Kind::Document, "00getnew", true},
    };
    for (const T& t : types) EXPECT_EQ(images::accepted(t.kind, QString::fromLatin1(t.file), QString::fromLatin1(t.member)), t.ok) << t.file;
    // The type keeps the case of the file name, so PDF and pdf remain different texts.
    EXPECT_EQ(images::fileType(QStringLiteral("scan.PDF")), QStringLiteral("PDF"));

    // Slashes, backslashes and question marks are dropped but spaces stay, which leaves two spaces
    // where " / " stood.
    EXPECT_EQ(images::cleanDescription(QStringLiteral("ID / passport\\copy?")), QStringLiteral("ID  passportcopy"));
    QStringList taken{QStringLiteral("Passport"), QStringLiteral("Passport 01")};
    // The callback decides what counts as taken. Here it ignores case, so "passport" and "passport
    // 01" are both in use and 02 is the first free number. The result keeps the spelling that was
    // asked for.
    EXPECT_EQ(images::uniqueDescription(QStringLiteral("passport"), [&](const QString& d) { return taken.contains(d, Qt::CaseInsensitive); }),
              QStringLiteral("passport 02"));
    EXPECT_EQ(images::uniqueDescription(QStringLiteral("Lease"), [&](const QString& d) { return taken.contains(d); }), QStringLiteral("Lease"));

    const images::Share sh{QStringLiteral("/srv/scans"), QStringLiteral("hvxlive")};
    // The path is the share root, the database name, the table suffix and then the member number
    // and description: 00001278 goes into folder 78.
    EXPECT_EQ(images::sharePath(sh, QStringLiteral("00001278"), QStringLiteral("Passport"), QStringLiteral("jpg")),
              QStringLiteral("/srv/scans/hvxlive/78/00001278 Passport.jpg"));
    // Dots and slashes are taken out of the description, so the file stays in the member's folder
    // and is called rootx.
    EXPECT_EQ(images::sharePath(sh, QStringLiteral("00001278"), QStringLiteral("../../../root/x"), QStringLiteral("jpg")),
              QStringLiteral("/srv/scans/hvxlive/78/00001278 rootx.jpg"));
    // Parent steps in the database name are not cleaned away; the whole path comes back empty, as
    // it does for a missing root or a member without a table.
    EXPECT_EQ(images::sharePath({QStringLiteral("/srv/scans"), QStringLiteral("../..")}, QStringLiteral("00001278"), QStringLiteral("Passport"),
                                QStringLiteral("jpg")),
              QString());
    EXPECT_EQ(images::sharePath({QString(), QStringLiteral("hvxlive")}, QStringLiteral("00001278"), QStringLiteral("Passport"), QStringLiteral("jpg")),
              QString());
    EXPECT_EQ(images::sharePath(sh, QStringLiteral("ABCDEFGH"), QStringLiteral("Passport"), QStringLiteral("jpg")), QString());

    // A document's name joins day and month, then hour, minute and second, without leading zeros:
    // 7 March at 9:05:03 gives 73 and 953.
    EXPECT_EQ(images::tempFileName(Kind::Document, QDateTime(QDate(2016, 3, 7), QTime(9, 5, 3)), QStringLiteral("jpg")),
              QStringLiteral("tempFile73_953.jpg"));
    // A recording's name separates the same parts with underscores and leaves out the seconds.
    EXPECT_EQ(images::tempFileName(Kind::Recording, QDateTime(QDate(2016, 3, 7), QTime(9, 5, 3)), QStringLiteral("wav")),
              QStringLiteral("tempFile7_3_9_5.wav"));
}

TEST_F(ImageLibraryTest, UploadsAreCopiedToTheShareAndListedUnderUniqueDescriptions) {
    const QString scan = localFile(QStringLiteral("id scan.jpg"), "JPEGDATA");
    // The same file and description go up three times; each later round must get the next free
    // number, both in the result and on the share.
    for (const char* want : {"Passport", "Passport 01", "Passport 02"}) {
        const auto up = upload(QStringLiteral("00001278"), scan, QStringLiteral("Passport"));
        ASSERT_EQ(up.refused, Refusal::None) << up.message.toStdString();
        EXPECT_EQ(up.description, QString::fromLatin1(want));
        EXPECT_GT(up.id, 0);
        // The share copy is named after the description finally given, not after the local file
        // "id scan.jpg".
        EXPECT_EQ(read(share + QStringLiteral("/hvxlive/78/00001278 ") + QString::fromLatin1(want) + QStringLiteral(".jpg")), "JPEGDATA");
    }
    const QString pdf = localFile(QStringLiteral("policy.PDF"), "%PDF-1.4");
    EXPECT_EQ(upload(QStringLiteral("00001278"), pdf, QStringLiteral("Policy schedule")).type, QStringLiteral("PDF"));
    // Another member's rows live in another table.
    ASSERT_EQ(upload(QStringLiteral("F00000452345"), scan, QStringLiteral("Passport")).description, QStringLiteral("Passport"));
    // This number ends in 45, so its file gets another folder and its row another table, where
    // "Passport" is still free.
    EXPECT_TRUE(QFile::exists(share + QStringLiteral("/hvxlive/45/F00000452345 Passport.jpg")));

    const auto items = images::list(db(), QStringLiteral("00001278"), Kind::Document);
    // Three scans and the pdf, listed in the order of upload; the other member's upload is not
    // among them.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].description, QStringLiteral("Passport 01"));
    EXPECT_EQ(items[3].type, QStringLiteral("PDF"));
    EXPECT_EQ(items[0].user, QStringLiteral("John Smith"));
    EXPECT_TRUE(items[0].uploaded.isValid());
    // Documents and recordings share a table, so list has to separate them by kind.
    EXPECT_TRUE(images::list(db(), QStringLiteral("00001278"), Kind::Recording).empty());
    // Outside the QRT installation the file lives on the share only.
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78 where ImageBlob is not null")), 0);
    EXPECT_EQ(rows(QStringLiteral("imagelibrary45")), 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Image Uploaded : Passport"));
    // The last upload was the one for the other member, and its audit row carries that member's
    // number.
    EXPECT_EQ(lastAudit().member, QStringLiteral("F00000452345"));

    // For this tenant the row also keeps the file's bytes. The tenant changes only now, so that
    // the count of rows with bytes above covers the share-only uploads.
    s.tenant = Tenant::Qrt;
    const auto qrt = upload(QStringLiteral("00001278"), scan, QStringLiteral("Proof of address"));
    EXPECT_EQ(db().query(QStringLiteral("select ImageBlob from imagelibrary78 where tranid = ?"), {qrt.id}).first().bytes(u"ImageBlob"),
              "JPEGDATA");
}

TEST_F(ImageLibraryTest, RefusedUploadsWriteNothing) {
    const QString scan = localFile(QStringLiteral("id scan.jpg"), "JPEGDATA");
    struct Case { QString member, file, description; Refusal refused; const char* message; };
    // Both the description and the file path have a minimum length: "a.jpg" is refused although
    // "Passport" is long enough. "..//..//" is long enough but has nothing left after cleaning, so
    // no file name can be made.
    const Case cases[] = {
        {QStringLiteral("00001278"), scan, QStringLiteral("Short"), Refusal::TooShort, ""},
        {QStringLiteral("00001278"), QStringLiteral("a.jpg"), QStringLiteral("Passport"), Refusal::TooShort, ""},
        {QStringLiteral("00001278"), localFile(QStringLiteral("id.jpeg"), "x"), QStringLiteral("Passport"), Refusal::NotSupported, ""},
        {QStringLiteral("00001278"), tmp->filePath(QStringLiteral("gone.jpg")), QStringLiteral("Passport"), Refusal::Failed, "cannot be read"},
        {QStringLiteral("00001278"), scan, QStringLiteral("..//..//"), Refusal::Failed, "gives no usable file name"},
    };
    for (const Case& c : cases) {
        const auto up = upload(c.member, c.file, c.description);
        EXPECT_EQ(up.refused, c.refused) << c.description.toStdString();
        EXPECT_TRUE(up.message.contains(QLatin1String(c.message))) << up.message.toStdString();
    }
    // A member number without a table is an exception and not a refusal, so callers have to expect
    // both.
    EXPECT_THROW(upload(QStringLiteral("ABCDEFGH"), scan, QStringLiteral("Passport")), files::FileError);
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78")), 0);
    EXPECT_TRUE(audits().empty());
    // Not even the share folder was made, so every check comes before the first write.
    EXPECT_FALSE(QDir(share).exists());
}

// A file over the limit (MaxUploadMB, 50 unless set) is refused before it is
// read: the 300 MB file here is never read into memory.
TEST_F(ImageLibraryTest, UploadsOverTheLimitAreRefusedBeforeTheyAreRead) {
    // Makes a file of a given size at almost no cost: an empty file is stretched to the length
    // wanted.
    auto sized = [&](const QString& name, qint64 bytes) {
        const QString p = localFile(name, "");
        QFile f(p);
        f.resize(bytes);   // sparse: nothing to write
        return p;
    };
    const QString big = sized(QStringLiteral("scan big.jpg"), 300LL * 1024 * 1024);
    const QString mb = sized(QStringLiteral("scan 1mb.pdf"), 1024 * 1024);
    // One byte over 1 MB is enough for refusal, although the message rounds the size to 1.0 MB.
    const QString over = sized(QStringLiteral("call.wav"), 1024 * 1024 + 1);
    struct Case { const char* limit; QString file; Kind kind; const char* refusal; };
    // A null limit leaves the setting alone, so the first case runs on the default of 50 MB. The
    // last shows that "0" does not mean unlimited or nothing allowed, but falls back to 50.
    const Case cases[] = {
        {nullptr, big, Kind::Document, "scan big.jpg is 300.0 MB: uploads are limited to 50 MB (MaxUploadMB in hvx.conf)."},
        {"1", mb, Kind::Document, nullptr},
        {"1", over, Kind::Recording, "call.wav is 1.0 MB: uploads are limited to 1 MB (MaxUploadMB in hvx.conf)."},
        {"0", big, Kind::Document, "is 300.0 MB: uploads are limited to 50 MB"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        if (c.limit) s.config.set(QStringLiteral("MaxUploadMB"), QString::fromLatin1(c.limit));
        // The counter gives each upload its own description, so no case depends on the name an
        // earlier one used.
        const auto up = upload(QStringLiteral("00001278"), c.file, QStringLiteral("Document %1").arg(++n), c.kind);
        if (!c.refusal) {
            EXPECT_EQ(up.refused, Refusal::None);
            continue;
        }
        EXPECT_EQ(up.refused, Refusal::Failed);
        EXPECT_TRUE(up.message.contains(QLatin1String(c.refusal))) << up.message.toStdString();
    }
    // Only the file of exactly 1 MB was stored, so a size equal to the limit is still accepted.
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78")), 1);
    // A program file for "00getnew" too, before its key file is read.
    s.config.set(QStringLiteral("MaxUploadMB"), QString());
    // No key file is given either, yet the message speaks of the size. The size check must
    // therefore come before the key check.
    const auto program = images::publish(db(), s, big, QStringLiteral("Ver 1.6.0.3"), QString());
    EXPECT_TRUE(program.message.contains(QLatin1String("uploads are limited to 50 MB"))) << program.message.toStdString();
}

TEST_F(ImageLibraryTest, AShareThatIsMissingOrReadOnlyRecordsNothing) {
    const QString scan = localFile(QStringLiteral("id scan.jpg"), "JPEGDATA");
    struct Case { QString root; const char* message; };
    // The share is in turn not set, a plain file where a folder is needed, and a folder that
    // cannot be written to.
    const Case cases[] = {
        {QString(), "The scans share is not set (ScansShare in hvx.conf)."},
        {localFile(QStringLiteral("not-a-folder"), "x"), "cannot be reached"},
        {readOnlyFolder(tmp->filePath(QStringLiteral("ro"))), "cannot be reached"},
    };
    for (const Case& c : cases) {
        s.config.set(QStringLiteral("ScansShare"), c.root);
        for (Kind k : {Kind::Document, Kind::Recording}) {
            const QString file = k == Kind::Document ? scan : localFile(QStringLiteral("note.wav"), "RIFF");
            const auto up = upload(QStringLiteral("00001278"), file, QStringLiteral("Passport"), k);
            EXPECT_EQ(up.refused, Refusal::Failed) << c.root.toStdString();
            EXPECT_TRUE(up.message.contains(QLatin1String(c.message))) << up.message.toStdString();
        }
        // Generated documents go the same way to the share and must fail with the same message,
        // here in the error field.
        const auto filed = images::file(db(), s, QStringLiteral("00001278"), "%PDF", QStringLiteral("Welcome Letter"), QStringLiteral("pdf"), false);
        EXPECT_TRUE(filed.error.contains(QLatin1String(c.message))) << filed.error.toStdString();
    }
    // The share copy comes before the record: if it fails, neither a row nor an audit entry may
    // remain.
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78")), 0);
    EXPECT_TRUE(audits().empty());
}

TEST_F(ImageLibraryTest, RecordingsKeepNoBytesAndAreNotRenamed) {
    // Chosen because this tenant keeps the bytes of documents in the database, so the missing
    // bytes below are due to the kind and not to the tenant.
    s.tenant = Tenant::Qrt;
    const QString wav = localFile(QStringLiteral("call.wav"), "RIFFWAVE");
    const auto up = upload(QStringLiteral("00001278"), wav, QStringLiteral("Call about claim"), Kind::Recording);
    ASSERT_EQ(up.refused, Refusal::None);
    // The share path follows the same pattern as for documents, with the recording's own type at
    // the end.
    EXPECT_EQ(read(share + QStringLiteral("/hvxlive/78/00001278 Call about claim.wav")), "RIFFWAVE");
    EXPECT_EQ(lastAudit().description, QStringLiteral("Voice uploaded : Call about claim"));
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78 where ImageBlob is not null")), 0);
    EXPECT_EQ(upload(QStringLiteral("00001278"), localFile(QStringLiteral("x.wma"), "x"), QStringLiteral("Call about claim"), Kind::Recording).refused,
              Refusal::NotSupported);

    // The same description again would overwrite the share copy: refused, nothing recorded.
    const auto again = upload(QStringLiteral("00001278"), wav, QStringLiteral("Call about claim"), Kind::Recording);
    // A document would have become "Call about claim 01" here. A recording keeps its description,
    // so a name in use is a refusal.
    EXPECT_EQ(again.refused, Refusal::Failed);
    EXPECT_TRUE(again.message.contains(QLatin1String("already on the scans share")));
    // Exactly one recording is listed, so the refused second upload left no row.
    ASSERT_EQ(images::list(db(), QStringLiteral("00001278"), Kind::Recording).size(), 1u);
    EXPECT_TRUE(images::list(db(), QStringLiteral("00001278"), Kind::Document).empty());
}

TEST_F(ImageLibraryTest, ViewingUsesTheShareCopyElseTheDatabaseCopy) {
    s.tenant = Tenant::Qrt;
    // Uploaded as Qrt so that the row holds the bytes too; the second fetch below relies on them.
    const auto up = upload(QStringLiteral("00001278"), localFile(QStringLiteral("id.jpg"), "JPEGDATA"), QStringLiteral("Passport"));
    auto f = images::fetch(db(), s, reports, QStringLiteral("00001278"), up.id, Kind::Document);
    // The path on the share itself is returned; no temporary copy is made while that file exists.
    EXPECT_EQ(f.path, share + QStringLiteral("/hvxlive/78/00001278 Passport.jpg"));
    auto log = audits();
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter log would wrap
    // round.
    ASSERT_GE(log.size(), 2u);
    // A successful view writes two audit rows, first where the file was found and then that it was
    // viewed.
    EXPECT_EQ(log[log.size() - 2].description, QStringLiteral("Image found on server : Passport.jpg"));
    EXPECT_EQ(log.back().description, QStringLiteral("Image viewed : Passport"));

    // With the share copy gone, fetch has to turn to the bytes in the row.
    QFile::remove(f.path);
    f = images::fetch(db(), s, reports, QStringLiteral("00001278"), up.id, Kind::Document);
    // The bytes are written to the reports folder under a name made from the fixed clock.
    EXPECT_EQ(f.path, reports + QStringLiteral("/tempFile73_953.jpg"));
    EXPECT_EQ(read(f.path), "JPEGDATA");
    log = audits();
    // The entry for a database copy also ends with the row id, which the one for a share copy does
    // not.
    EXPECT_EQ(log[log.size() - 2].description, QStringLiteral("Image found in database : Passport.jpg %1").arg(up.id));

    // A row with its file neither on the share nor in the database shows nothing.
    s.tenant = Tenant::Korvel6;
    // As Korvel6 the row is stored without bytes, so removing the share copy next leaves nothing
    // to show.
    const auto bare = upload(QStringLiteral("00001278"), localFile(QStringLiteral("id2.jpg"), "JPEG2"), QStringLiteral("Birth certificate"));
    QFile::remove(share + QStringLiteral("/hvxlive/78/00001278 Birth certificate.jpg"));
    const size_t before = audits().size();
    f = images::fetch(db(), s, reports, QStringLiteral("00001278"), bare.id, Kind::Document);
    EXPECT_TRUE(f.path.isEmpty());
    EXPECT_EQ(f.error, QStringLiteral("The file of \"Birth certificate.jpg\" is neither on the scans share nor in the database."));
    // A fetch that finds no file returns its error without adding to the audit log.
    EXPECT_EQ(audits().size(), before);
    // Another member's row is not reachable through this member.
    EXPECT_FALSE(images::fetch(db(), s, reports, QStringLiteral("00002278"), up.id, Kind::Document).error.isEmpty());

    const auto wav = upload(QStringLiteral("00001278"), localFile(QStringLiteral("v.wav"), "RIFF"), QStringLiteral("Call on Monday"), Kind::Recording);
    f = images::fetch(db(), s, reports, QStringLiteral("00001278"), wav.id, Kind::Recording);
    // Recordings take the same steps, but their audit text begins with Voice instead of Image.
    EXPECT_EQ(audits()[audits().size() - 2].description, QStringLiteral("Voice found on server : Call on Monday.wav"));
}

TEST_F(ImageLibraryTest, DeletingRemovesTheRowAndItsShareCopy) {
    const auto up = upload(QStringLiteral("00001278"), localFile(QStringLiteral("id.jpg"), "JPEGDATA"), QStringLiteral("Passport"));
    const QString copy = share + QStringLiteral("/hvxlive/78/00001278 Passport.jpg");
    ASSERT_TRUE(QFile::exists(copy));
    // This member shares table 78 with the owner, so the refusal comes from the member check, and
    // the share copy must stay in place.
    EXPECT_EQ(images::remove(db(), s, QStringLiteral("00002278"), up.id), QStringLiteral("This item is no longer in the member's library."));
    EXPECT_TRUE(QFile::exists(copy));
    // remove returns the reason it could not delete, and an empty text when it succeeded.
    EXPECT_EQ(images::remove(db(), s, QStringLiteral("00001278"), up.id), QString());
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78")), 0);
    const AuditRow a = lastAudit();
    EXPECT_EQ(a.description, QStringLiteral("Image deleted : 00001278 Transaction : %1").arg(up.id));
    // The member number appears in the description only; the member field of the audit row stays
    // empty.
    EXPECT_EQ(a.member, QString());
    // The row is gone by now, so deleting the same id again reports a problem instead of passing
    // silently.
    EXPECT_FALSE(images::remove(db(), s, QStringLiteral("00001278"), up.id).isEmpty());
    // A share copy already gone does not keep the row.
    const auto second = upload(QStringLiteral("00001278"), localFile(QStringLiteral("id.jpg"), "JPEGDATA"), QStringLiteral("Passport"));
    // The second upload got the plain name Passport again, since the first left neither row nor
    // file, and so copy still names the right path.
    QFile::remove(copy);
    EXPECT_EQ(images::remove(db(), s, QStringLiteral("00001278"), second.id), QString());
}

TEST_F(ImageLibraryTest, GeneratedDocumentsAreFiledUnderAFreeName) {
    for (const char* want : {"Welcome Letter", "Welcome Letter 01"}) {
        // file runs inside a transaction that the caller opens and commits. The first letter is
        // committed before the second round, which must then find its name taken and use 01.
        db::Transaction tx(db());
        const auto f = images::file(db(), s, QStringLiteral("00001278"), "%PDF-1", QStringLiteral("Welcome Letter"), QStringLiteral("pdf"), false);
        tx.commit();
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        EXPECT_EQ(f.description, QString::fromLatin1(want));
        EXPECT_EQ(f.path, share + QStringLiteral("/hvxlive/78/00001278 ") + QString::fromLatin1(want) + QStringLiteral(".pdf"));
    }
    // With the last argument true the bytes go into the row as well, although this tenant
    // otherwise keeps documents on the share only.
    const auto signed_ = images::file(db(), s, QStringLiteral("00001278"), "%PDF-2", QStringLiteral("Post : 12 Letter"), QStringLiteral("pdf"), true);
    EXPECT_EQ(db().query(QStringLiteral("select ImageBlob from imagelibrary78 where tranid = ?"), {signed_.id}).first().bytes(u"ImageBlob"), "%PDF-2");
    // Two welcome letters and this one make three, all recorded under the session's user.
    EXPECT_EQ(rows(QStringLiteral("imagelibrary78 where ImageType = 'pdf' and `user` = 'John Smith'")), 3);
}

TEST_F(ImageLibraryTest, ProgramFilesAreStoredSignedAndSavedOnlyWhenTheSignatureHolds) {
    const update::KeyPair k = update::makeKeyPair();
    // The secret key is a file handed to publish, while the public key below comes from the
    // configuration. Signing needs the first and saving only the second.
    const QString key = localFile(QStringLiteral("update.key"), k.secretKey.toHex());
    s.config.set(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(k.publicKey.toHex()));
    const QString program = localFile(QStringLiteral("hvx-build"), "ELF program");

    auto up = images::publish(db(), s, program, QStringLiteral("Ver 1.6.0.3"), QString());
    EXPECT_EQ(up.message, QStringLiteral("Program files are stored signed: choose head office's update key file."));
    up = images::publish(db(), s, program, QStringLiteral("Version three"), key);
    EXPECT_EQ(up.refused, Refusal::Failed);
    up = images::publish(db(), s, program, QStringLiteral("../escape.sh"), key);
    EXPECT_EQ(up.refused, Refusal::Failed);
    // None of the three refused attempts may leave a row in the plain table that holds the program
    // files.
    EXPECT_EQ(rows(QStringLiteral("imagelibrary")), 0);

    up = images::publish(db(), s, program, QStringLiteral("Ver 1.6.0.3"), key);
    ASSERT_EQ(up.refused, Refusal::None) << up.message.toStdString();
    auto saved = images::saveProgramFile(db(), s, up.id);
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    // A program described by its version is saved under one fixed name in the program folder,
    // whatever the description says.
    EXPECT_EQ(saved.path, QDir(s.curdir).filePath(update::kNewProgram));
    EXPECT_EQ(read(saved.path), "ELF program");
    EXPECT_EQ(lastAudit().description, QStringLiteral("Manual update completed. Ver 1.6.0.3"));

    const auto help = images::publish(db(), s, localFile(QStringLiteral("help.doc"), "HELP"), QStringLiteral("HelpMeUpdate.Doc"), key);
    saved = images::saveProgramFile(db(), s, help.id);
    // The help document, in contrast, is saved under its own description.
    EXPECT_EQ(read(QDir(s.curdir).filePath(QStringLiteral("HelpMeUpdate.Doc"))), "HELP");

    // A row stored without the key, or changed since, is refused and writes nothing.
    db().exec(QStringLiteral("insert into imagelibrary (LidNo, Description, ImageType, `user`, ImageBlob) values ('00getnew', 'Upd tool', 'exe', 'John Smith', 'x')"));
    saved = images::saveProgramFile(db(), s, qint64(db().lastInsertId()));
    EXPECT_TRUE(saved.error.contains(QLatin1String("not signed"))) << saved.error.toStdString();
    // Changes the bytes after signing and leaves the rest of the row alone, so the stored
    // signature no longer fits them.
    db().exec(QStringLiteral("update imagelibrary set ImageBlob = 'evil' where tranid = ?"), {help.id});
    // The earlier successful save left this file behind. It has to go first, or the last check
    // could not show that the refused save wrote nothing.
    QFile::remove(QDir(s.curdir).filePath(QStringLiteral("HelpMeUpdate.Doc")));
    EXPECT_FALSE(images::saveProgramFile(db(), s, help.id).error.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(s.curdir).filePath(QStringLiteral("HelpMeUpdate.Doc"))));
}

}  // namespace
