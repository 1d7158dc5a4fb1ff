/*
 * Writes the offline member lists into a temporary folder and compares them byte for byte with the
 * expected text. Members are inserted with chosen branch, payment method, status and flags;
 * offline::write then sorts them into one CSV file per branch or pensioner branch, and the tests
 * read these back. Further tests cover the character encoding, a failed write, file permissions
 * and a large member table. The rules that map a branch to a list and flags to marks are also
 * tested without a database.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "RecordsFixture.h"
#include "members/OfflineLists.h"
#include "shared/Files.h"
#include "support/FileLimit.h"

#include <sys/stat.h>

using namespace testing_hvx;

namespace {

// Gives each test its own empty output folder beside the records database, so a file found there
// was put there by that test.
class OfflineListsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ensureNotes();
        out = std::make_unique<QTemporaryDir>();
    }
    // Returns the row's tranid. The defaults describe a member who belongs on a list: status 3 and
    // no flags. The short name is set by tranid, which touches this row alone, and shows up behind
    // the surname as "Mokoena Mr".
    QString member(const QString& lidno, const QString& branch, int method, const QString& flags = {}, int status = 3,
                   const QString& sur = QStringLiteral("Mokoena")) {
        Member x;
        x.lidno = lidno;
        x.branch = branch;
        x.betmet = method;
        x.flags = flags;
        x.status = status;
        x.sur = sur;
        const QString tranid = givenMember(x);
        db().exec(QStringLiteral("update lededata set shortname = 'Mr' where tranid = ?"), {tranid});
        return tranid;
    }
    // Opened without text mode, so the CR LF line ends stay visible to the comparison. A missing
    // file fails the expectation here, which is what sets it apart from an empty one, as both
    // return no bytes.
    QByteArray file(const char* name) {
        QFile f(QDir(out->path()).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    // Puts CR LF after the last line too. It converts through Latin-1, so it can't build expected
    // text with characters outside that set.
    static QByteArray lines(const QStringList& l) {
        QByteArray b;
        for (const QString& s : l) b += s.toLatin1() + "\r\n";
        return b;
    }
    // Owns the folder; the directory and the lists in it are deleted when this is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> out;
};

// The uneven spaces around the commas are part of the expected bytes, so they must not be tidied.
const QString kHead = QStringLiteral(
    "Member No, Id No., Initials, Surname, Member Tipe, Paid Until, Pay Amount, Cards Printed, Man Receipt , HOD / Sup Sign");
// Fields 2 to 8 of every member below.
const QString kBody = QStringLiteral(" , 8001015009087 , TJ , Mokoena Mr , Plan A , 31/May/2024 , 100 , 0");

TEST_F(OfflineListsTest, EachListGetsItsMembersInNumberOrder) {
    // Inserted before 00000001 on purpose: the list must come out in number order, not in the
    // order of insertion.
    member(QStringLiteral("00000020"), QStringLiteral("Borelo"), 1);
    member(QStringLiteral("00000001"), QStringLiteral("Borelo"), 1, QStringLiteral("YNYNNNNNN"));
    // Post still waiting, with recby "Nobody", puts an asterisk before the member number; 00000020
    // has post that was received and gets none.
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, recby, whatsend) values ('00000001', 'Borelo', 'Nobody', 'Card'), "
                             "('00000020', 'Borelo', 'Mary', 'Card')"));
    member(QStringLiteral("00000002"), QStringLiteral("Borelo"), 3);                                 // debit order
    // On the pensioner lists the third flag gives the C mark. The next member has the branch name
    // in capitals and just two flags, which is too short to give a mark.
    member(QStringLiteral("00000003"), QStringLiteral("Borelo Pensioners"), 1, QStringLiteral("NNY"));
    member(QStringLiteral("00000004"), QStringLiteral("BORELO PENSIONERS"), 10, QStringLiteral("YY"));
    // The note "Failed Pensioner" puts a Y in the extra field of the pensioner list. The other
    // note also contains the word Pensioner but must leave that field blank.
    db().exec(QStringLiteral("insert into tblcomments (lidno, TranDescr) values ('00000004', 'Failed Pensioner'), "
                             "('00000003', 'Pensioner fine')"));
    // A comma inside a surname would shift the later fields, so the list is expected to show a
    // semicolon: "Van Wyk; Jr".
    member(QStringLiteral("00000005"), QStringLiteral("Castry"), 1, {}, 3, QStringLiteral("Van Wyk, Jr"));
    member(QStringLiteral("00000006"), QStringLiteral("Borelo"), 1, {}, 5);                          // lapsed
    member(QStringLiteral("00000007"), QStringLiteral("X"), 1);                                      // no branch
    // Status 8 here and 9 on the next line still count as in force, unlike 5 above.
    member(QStringLiteral("00000008"), QStringLiteral("Fenmar"), 1, {}, 8);
    member(QStringLiteral("00000009"), QStringLiteral("Hanlow"), 1, {}, 9);
    member(QStringLiteral("00000010"), QStringLiteral("Gorvik"), 1);
    // The lower-case branch name must still reach the Davelo list.
    member(QStringLiteral("00000011"), QStringLiteral("davelo"), 1);
    member(QStringLiteral("00000012"), QStringLiteral("Borelo"), 42);                                // method without a description
    member(QStringLiteral("00000013"), QStringLiteral("Davelo Pensioners"), 1);

    const auto counts = offline::write(db(), s, out->path());
    // Members 6 and 12 are absent along with the debit order member: one for its status, the other
    // for its payment method.
    EXPECT_EQ(file("Bor_Offline.csv"),
              lines({kHead, QStringLiteral("*00000001") + kBody + QStringLiteral(",AC"), QStringLiteral("00000020") + kBody + ","}));
    EXPECT_EQ(file("Cas_Offline.csv"), lines({kHead, QStringLiteral("00000005 , 8001015009087 , TJ , Van Wyk; Jr Mr , Plan A , "
                                                                    "31/May/2024 , 100 , 0,")}));
    EXPECT_EQ(file("Gor_Offline.csv"), lines({kHead, QStringLiteral("00000010") + kBody + ","}));
    EXPECT_EQ(file("Dav_Offline.csv"), lines({kHead, QStringLiteral("00000011") + kBody + ","}));
    EXPECT_EQ(file("Fen_Offline.csv"), lines({kHead, QStringLiteral("00000008") + kBody + ","}));
    EXPECT_EQ(file("Hlw_Offline.csv"), lines({kHead, QStringLiteral("00000009") + kBody + ","}));
    EXPECT_EQ(file("Bor_Pen_Offline.csv"),
              lines({kHead, QStringLiteral("00000003") + kBody + QStringLiteral(" , ,C"), QStringLiteral("00000004") + kBody + " , Y,"}));
    EXPECT_EQ(file("Dav_Pen_Offline.csv"), lines({kHead, QStringLiteral("00000013") + kBody + " , ,"}));
    // This file is created but stays empty, without even the heading line.
    EXPECT_EQ(file("all_Offline.csv"), QByteArray());
    // The counts are indexed by list, 0 for Borelo and 6 for its pensioners, and leave out the
    // heading.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[6], 2);
    // One run writes one audit row for the lists together, tied to no member.
    EXPECT_EQ(descriptions(), QStringList{"Report, Policies : All active policies addresses."});
    EXPECT_TRUE(lastAudit().member.isEmpty());
}

// The branches open the lists on Windows: Windows-1252, and a character it
// cannot hold is a question mark rather than a broken line.
TEST_F(OfflineListsTest, NamesAreWrittenAsWindows1252) {
    // Holds two characters that Windows-1252 has and Latin-1 lacks (U+2019 and U+2013), one that
    // both have, and one that neither has.
    member(QStringLiteral("00000005"), QStringLiteral("Castry"), 1, {}, 3, QStringLiteral("O\u2019Neil \u2013 M\u00FCller \u0141ukasz"));
    offline::write(db(), s, out->path());
    // The expected bytes are spelled out because lines() would lose the quote and the dash: they
    // become 0x92 and 0x96, the u umlaut is 0xFC, and the Polish letter becomes a question mark.
    EXPECT_EQ(file("Cas_Offline.csv"), lines({kHead}) + QByteArray("00000005 , 8001015009087 , TJ , O\x92Neil \x96 M\xFCller ?ukasz Mr , Plan A , "
                                                               "31/May/2024 , 100 , 0,\r\n"));
}

TEST_F(OfflineListsTest, NoPoliciesInForceLeavesTheHeadingsOnly) {
    member(QStringLiteral("00000001"), QStringLiteral("Borelo"), 1, {}, 6);
    offline::write(db(), s, out->path());
    // Stops one short of the end because all_Offline.csv gets no heading and is checked
    // separately.
    for (int i = 0; i < offline::kFileCount - 1; ++i) EXPECT_EQ(file(offline::kFiles[i]), lines({kHead})) << offline::kFiles[i];
    EXPECT_EQ(file("all_Offline.csv"), QByteArray());
}

TEST_F(OfflineListsTest, AFolderThatCannotBeWrittenStopsBeforeTheAuditRow) {
    // The missing folder is not created for the caller. The audit row must come after the writing,
    // or a failed run would be recorded as a report.
    EXPECT_THROW(offline::write(db(), s, QDir(out->path()).filePath(QStringLiteral("missing"))), files::FileError);
    EXPECT_TRUE(audits().empty());
}

// A list that cannot be written whole is not written: its earlier copy stays
// as it was and nothing cut is left; written, the lists are the owner's alone
// (they hold ID numbers).
TEST_F(OfflineListsTest, AListThatCannotBeWrittenKeepsItsEarlierCopyAndWrittenTheyAreTheOwnersAlone) {
    // One member keeps the Borelo list far below the size limit used further down, so that list
    // can be finished before the next one fails.
    member(QStringLiteral("00000001"), QStringLiteral("Borelo"), 1);
    // Forty lines of 78 bytes are about 3 KB, well over the limit of 1024. seq_1_to_40 is a
    // virtual table of MariaDB's sequence engine that yields the numbers 1 to 40.
    db().exec(QStringLiteral("insert into lededata (lidno, idno, ini, sur, shortname, status, branch, betmet, lidtipe, bettot, "
                             "initialpayment, cardsprinted) select lpad(100 + seq, 8, '0'), '8001015009087', 'TJ', 'Mokoena', 'Mr', "
                             "3, 'Castry', 1, 1, '2024-05-31', 100, 0 from seq_1_to_40"));
    const QString earlier = QDir(out->path()).filePath(QStringLiteral("Cas_Offline.csv"));
    {
        // The inner block closes the file, so its content is on disk before the lists are written.
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    try {
        // Lives inside the try block, so the limit is lifted before the checks and the second
        // write, which needs the full size.
        FileSizeLimit limit(1024);
        offline::write(db(), s, out->path());
        ADD_FAILURE() << "a list larger than allowed was taken as written";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(e.message.contains(QStringLiteral("Cas_Offline.csv"))) << e.message.toStdString();
        // This is the system's own text for a file over the size limit, which shows that the write
        // failed for the intended reason.
        EXPECT_TRUE(e.message.contains(QStringLiteral("File too large"))) << e.message.toStdString();
    }
    EXPECT_EQ(file("Cas_Offline.csv"), QByteArray("earlier"));
    // Hidden files are listed too, so that a leftover temporary file can't go unnoticed. Allowed
    // are the finished first list and the earlier Castry copy.
    for (const QString& f : QDir(out->path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(f == QLatin1String(offline::kFiles[0]) || f == QStringLiteral("Cas_Offline.csv")) << f.toStdString();

    // The same folder is used again, so the Castry file, created above with default permissions,
    // must also end up restricted.
    offline::write(db(), s, out->path());
    for (const char* name : offline::kFiles) {
        // The word struct is needed because a function of the same name hides the type.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(out->path()).filePath(QString::fromLatin1(name))).constData(), &st), 0) << name;
        // The mask drops the file type bits; 0600 leaves reading and writing to the owner and
        // nothing to group or others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

TEST_F(OfflineListsTest, ALargeBookIsReadInBatchesAndKeepsNumberOrder) {
    // 5003 cash members of Borelo, inserted in descending number order.
    db().exec(QStringLiteral("insert into lededata (lidno, idno, ini, sur, shortname, status, branch, betmet, lidtipe, bettot, "
                             "initialpayment, cardsprinted) select lpad(10000 - seq, 8, '0'), '8001015009087', 'TJ', 'Mokoena', 'Mr', "
                             "3, 'Borelo', 1, 1, '2024-05-31', 100, 0 from seq_1_to_5003"));
    const auto counts = offline::write(db(), s, out->path());
    EXPECT_EQ(counts[0], 5003);
    const QList<QByteArray> got = file("Bor_Offline.csv").split('\n');
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(got.size(), 5005);   // heading, 5003 lines, the empty rest after the last CR LF
    // The numbers run from 10000 - 5003 = 4997 up to 10000 - 1 = 9999, so these are the first and
    // last members. Splitting at the line feed leaves the carriage return at the end of each line.
    EXPECT_EQ(got[1], (QStringLiteral("00004997") + kBody + ",\r").toLatin1());
    EXPECT_EQ(got[5003], (QStringLiteral("00009999") + kBody + ",\r").toLatin1());
}

// -1 means that the branch has no list of that kind. Letter case is ignored; "Borelo North" is not
// taken for Borelo, whereas "ca" is enough for the Castry list.
TEST(OfflineRules, BranchesAndAlertMarks) {
    struct Case {
        const char* branch;
        int list, pensioner;
    } cases[] = {{"Borelo", 0, -1},  {"BORELO", 0, -1},           {"Borelo North", -1, -1},     {"Castry", 1, -1},
                 {"ca", 1, -1},      {"Gorvik", 2, -1},           {"Davelo", 3, -1},            {"Fenmar", 4, -1},
                 {"Hanlow", 5, -1},  {"Borelo Pensioners", -1, 6}, {"davelo pensioners", -1, 7}, {"Head Office", -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(offline::branchList(QString::fromLatin1(c.branch)), c.list) << c.branch;
        EXPECT_EQ(offline::pensionerList(QString::fromLatin1(c.branch)), c.pensioner) << c.branch;
    }
    // The first flag gives A and the third gives C. Fewer than three characters give no marks at
    // all, even when the first is Y, and characters after the third change nothing here.
    EXPECT_EQ(offline::alertMarks(QStringLiteral("YNY")), QStringLiteral("AC"));
    EXPECT_EQ(offline::alertMarks(QStringLiteral("NNY000000")), QStringLiteral("C"));
    EXPECT_EQ(offline::alertMarks(QStringLiteral("YNN")), QStringLiteral("A"));
    EXPECT_EQ(offline::alertMarks(QStringLiteral("YY")), QString());
    EXPECT_EQ(offline::alertMarks(QString()), QString());
}

}  // namespace
