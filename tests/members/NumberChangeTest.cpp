/*
 * Runs f9::change against a test database and checks how a member's number is swapped for the next
 * free F9 number. The fixture files rows under the old number in many tables, counts them before
 * and after, and reads the counter kept in the Head Office branch row. A successful change has to
 * carry the rows, documents and share files over, move the counter on and write one audit row; a
 * refusal or an exception has to leave them as they were. The counter row must exist before a
 * change is asked for, so SetUp inserts it.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "support/StoredRights.h"
#include "RecordsFixture.h"
#include "members/NumberChange.h"
#include "shared/Files.h"

using namespace testing_hvx;

namespace {

const QString kOld = QStringLiteral("F00000345678");   // its documents sit in imagelibrary34

// Adds to the records fixture a counter row, a way to file rows under a number in each table of
// interest, and a way to count them again. Comparing two such counts shows whether a change was
// complete or left no trace.
class NumberChangeTest : public RecordsTest {
protected:
    // The base SetUp comes first because the statements after it need the open database.
    void SetUp() override {
        RecordsTest::SetUp();
        ensureNotes();
        // fileEverything inserts into claims, so the table has to exist by then; "if not exists"
        // lets SetUp run again for the next test.
        db().exec(QStringLiteral("create table if not exists claims (tranid bigint not null auto_increment, LidNo varchar(20), "
                                 "primary key (tranid))"));
        // The counter holds digits without the leading F: 90000000123 stands for member number
        // F90000000123.
        db().exec(QStringLiteral("insert into branch (branchname, nextmember) values ('Head Office', 90000000123)"));
    }
    // Read back as text, so the tests compare the digits exactly.
    QString counter() { return value(QStringLiteral("select nextmember from branch where branchname = 'Head Office'")); }

    // One row under the old number in every table that files by member number,
    // and one under another number that must stay as it is.
    void fileEverything(const QString& number) {
        Member m;
        m.lidno = number;
        givenMember(m);
        // Because of this second row, later checks expect a count of 2 in lededata, which proves
        // that a change takes along more than one policy.
        givenMember(m);   // a second policy under the same number
        Dependant d;
        d.lidno = number;
        givenDependant(d);
        // Each statement has exactly one placeholder, which takes the number. extrapol gets two
        // rows, one with the number as mainpol and one with it as secpol3 under another main
        // policy, so both columns must be rewritten.
        const QString sqls[] = {
            "insert into lidkwit (LIDNO, KWITNO, BEDRAG) values (?, '1', 100)",
            "insert into tblcomments (lidno, TranDescr) values (?, 'Note')",
            "insert into lidbeweeg (Lidno, LidBeweegKode) values (?, '2')",
            "insert into tbldebitorder (lidno, Rek_No) values (?, '123')",
            "insert into extrapol (mainpol) values (?)",
            "insert into extrapol (mainpol, secpol3) values ('00000077', ?)",
            "insert into postsend (lidno, recby) values (?, 'nobody')",
            "insert into postmove (lidno, mustmove) values (?, 'Y')",
            "insert into cardrequest (lidno, status) values (?, 'Waiting')",
            "insert into cardreceipt (Lidno, receiptnr) values (?, '1')",
            "insert into cards (lidno, cardNr) values (?, '1')",
            "insert into docrequest (lidno, status) values (?, 'Waiting')",
            "insert into oldkwit (LidNo, KwitNo) values (?, '9')",
            "insert into claims (LidNo) values (?)",
            "insert into imagelibrary34 (LidNo, Description, ImageType, ImageBlob) values (?, 'Id copy', 'jpg', 'JPEGDATA')",
        };
        for (const QString& sql : sqls) db().exec(sql, {number});
    }
    // How many rows each table holds under a number.
    QStringList filedUnder(const QString& number) {
        // The order matters: the first test overwrites entries 16 and 17, the two image tables, by
        // index. A new probe therefore belongs at the end, or those indexes must change too.
        const char* probes[] = {
            "lededata where lidno = ?", "afhank where lidno = ?",        "lidkwit where LIDNO = ?",      "tblcomments where lidno = ?",
            "lidbeweeg where Lidno = ?", "tbldebitorder where lidno = ?", "extrapol where mainpol = ?",   "extrapol where secpol3 = ?",
            "postsend where lidno = ?", "postmove where lidno = ?",      "cardrequest where lidno = ?",  "cardreceipt where Lidno = ?",
            "cards where lidno = ?",    "docrequest where lidno = ?",    "oldkwit where LidNo = ?",      "claims where LidNo = ?",
            "imagelibrary34 where LidNo = ?", "imagelibrary00 where LidNo = ?",
        };
        QStringList out;
        // The label is the probe's text up to its first space, so "lededata where lidno = ?" with
        // two rows gives "lededata=2". The two extrapol probes share a label and are told apart by
        // position alone.
        for (const char* p : probes)
            out << QString::fromLatin1(p).section(QLatin1Char(' '), 0, 0) + QLatin1Char('=') +
                       QString::number(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(p), {number}));
        return out;
    }
};

TEST_F(NumberChangeTest, EverythingFiledUnderTheOldNumberFollowsTheNextFreeF9Number) {
    fileEverything(kOld);
    fileEverything(QStringLiteral("F00000345679"));   // another member, left alone
    // With F90000000123 taken, the change has to step past the counter's value instead of using it
    // blindly.
    Member taken;
    taken.lidno = QStringLiteral("F90000000123");      // the counter's own number is in use
    givenMember(taken);
    // Both snapshots must be taken before the change, as they are the yardstick for what arrives
    // under the new number and for what the other member keeps.
    const QStringList before = filedUnder(kOld);
    const QStringList otherBefore = filedUnder(QStringLiteral("F00000345679"));

    const f9::Changed r = f9::change(db(), s, kOld);
    ASSERT_EQ(r.refused, f9::Refusal::None);
    // 123 is taken, so 124 is given out and the counter is left one past it, at 125.
    EXPECT_EQ(r.number, QStringLiteral("F90000000124"));
    EXPECT_EQ(counter(), QStringLiteral("90000000125"));

    // The documents move from the old number's table to the new one's.
    QStringList expected = before;
    // Before the change these entries were imagelibrary34=1 and imagelibrary00=0. In both numbers
    // the seventh and eighth characters match the table: 34 in F00000345678, 00 in F90000000124.
    expected[16] = QStringLiteral("imagelibrary34=0");
    expected[17] = QStringLiteral("imagelibrary00=1");
    EXPECT_EQ(filedUnder(r.number), expected);
    // The equals sign is part of the suffix, so a count such as 10 would not pass as zero.
    for (const QString& t : filedUnder(kOld)) EXPECT_TRUE(t.endsWith(QLatin1String("=0"))) << t.toStdString();
    EXPECT_EQ(filedUnder(QStringLiteral("F00000345679")), otherBefore);
    // The row counts can't show whether the content came along, so the image data and its
    // description are read from the new table.
    EXPECT_EQ(value(QStringLiteral("select ImageBlob from imagelibrary00 where LidNo = ?"), {r.number}), QStringLiteral("JPEGDATA"));
    EXPECT_EQ(value(QStringLiteral("select Description from imagelibrary00 where LidNo = ?"), {r.number}), QStringLiteral("Id copy"));

    // The size is asserted first because lastAudit needs a row to read. The entry is filed under
    // the new number, while its text keeps the old one.
    ASSERT_EQ(audits().size(), 1u);
    EXPECT_EQ(lastAudit().member, r.number);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Member number changed from F00000345678 to F90000000124."));

    // An F9 number is renumbered again to the next free one.
    const f9::Changed again = f9::change(db(), s, r.number);
    EXPECT_EQ(again.number, QStringLiteral("F90000000125"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = ?"), {again.number}), 2);
    EXPECT_EQ(counter(), QStringLiteral("90000000126"));
}

TEST_F(NumberChangeTest, AChangeThatFailsHalfWayLeavesEverythingAsItWas) {
    fileEverything(kOld);
    const QStringList before = filedUnder(kOld);
    // The post table refuses the update, after the member, receipts, notes and dependants were rewritten.
    db().exec(QStringLiteral("create trigger postsend_refuse before update on postsend for each row "
                             "signal sqlstate '45000' set message_text = 'refused'"));
    // The trigger fires because fileEverything put a postsend row under the old number; without
    // such a row the update would touch nothing and the change would go through.
    EXPECT_THROW(f9::change(db(), s, kOld), db::Error);
    // Dropped before the checks, so that the trigger does not stay behind and break later updates
    // of postsend.
    db().exec(QStringLiteral("drop trigger postsend_refuse"));
    // Rows, counter and audit are checked together: a number used up or an audit row written for a
    // failed change would be as wrong as a half-moved member.
    EXPECT_EQ(filedUnder(kOld), before);
    EXPECT_EQ(counter(), QStringLiteral("90000000123"));
    EXPECT_TRUE(audits().empty());
}

// The share copies of the member's documents and recordings are renamed
// into the new number's folder with their rows, and stay where they were
// when the change fails; a copy that cannot move refuses the change.
TEST_F(NumberChangeTest, TheShareCopiesMoveWithTheirRows) {
    const QString share = tmp->filePath(QStringLiteral("scans"));
    s.config.set(QStringLiteral("ScansShare"), share);
    const QString oldDir = share + QStringLiteral("/pelcora/34/"), newDir = share + QStringLiteral("/pelcora/00/");
    // The folder is made first, since opening a QFile for writing does not create missing
    // directories.
    auto put = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("DATA");
    };
    // A share file is named by the member number followed by one of these, so the leading space
    // belongs to the name: "F00000345678 Id copy.jpg".
    const QStringList names = {QStringLiteral(" Id copy.jpg"), QStringLiteral(" Call.wav")};
    // Gives one yes or no per name, in the order of the list: "no yes" means that the recording
    // exists and the Id copy does not.
    auto at = [&](const QString& dir, const QString& number) {
        QStringList out;
        for (const QString& n : names) out << (QFileInfo::exists(dir + number + n) ? QStringLiteral("yes") : QStringLiteral("no"));
        return out.join(QLatin1Char(' '));
    };
    // The fault runs just before the change. A null error means that no exception is expected;
    // otherwise it is a piece of the message to look for.
    struct Case { const char* what; std::function<void()> fault; bool changed; const char* error; };
    // In the last case the clash is on the second name, so the Id copy has a free target and must
    // still be found in its old place afterwards.
    const Case cases[] = {
        {"the change is made", [] {}, true, nullptr},
        {"a table refuses its update",
         [&] {
             db().exec(QStringLiteral("create trigger postsend_refuse before update on postsend for each row "
                                      "signal sqlstate '45000' set message_text = 'refused'"));
         },
         false, "refused"},
        {"a file of the new name is on the share already", [&] { put(newDir + QStringLiteral("F90000000123 Call.wav")); }, false,
         "F90000000123 Call.wav: a file of that name is already there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from the same state. Without the counter row put back at 123, a round
        // after the successful one would not expect F90000000123.
        clearTables();
        db().exec(QStringLiteral("insert into branch (branchname, nextmember) values ('Head Office', 90000000123)"));
        QDir(share).removeRecursively();
        fileEverything(kOld);
        // fileEverything files a row for the Id copy only; this one gives the recording its row,
        // so that both share files have one.
        db().exec(QStringLiteral("insert into imagelibrary34 (LidNo, Description, ImageType) values (?, 'Call', 'wav')"), {kOld});
        for (const QString& n : names) put(oldDir + kOld + n);
        // Has to follow the wiping of the share, which would otherwise delete the clashing file
        // this step puts there.
        c.fault();
        QString error;
        try {
            // In the failing cases change throws before the comparison is made, so the expected
            // number counts for the successful case alone.
            EXPECT_EQ(f9::change(db(), s, kOld).number, QStringLiteral("F90000000123"));
        } catch (const db::Error& e) {
            error = e.message();
        } catch (const files::FileError& e) {
            error = e.message;
        }
        // "if exists" because one case alone creates the trigger; left in place it would make the
        // next round's change fail too.
        db().exec(QStringLiteral("drop trigger if exists postsend_refuse"));
        EXPECT_EQ(at(oldDir, kOld), c.changed ? QStringLiteral("no no") : QStringLiteral("yes yes"));
        // Looks at the first name only. In the clash case the recording is in the new folder by
        // set-up, giving "no yes", which rightly counts as not moved.
        EXPECT_EQ(at(newDir, QStringLiteral("F90000000123")).startsWith(QLatin1String("yes")), c.changed);
        EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = ?"), {kOld}), c.changed ? 0 : 2);
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        } else {
            EXPECT_EQ(error, QString());
        }
    }
}

TEST_F(NumberChangeTest, RefusalsChangeNothing) {
    fileEverything(kOld);
    Session other = s;
    other.databasename = QStringLiteral("kep");
    // Works on a copy of the session. The right is cleared in the copy's login rights first and
    // then passed to storedAs, so that the stored rights agree with it.
    Session noRight = s;
    setInLoginCopy(noRight, 4, false);
    storedAs(noRight, loginCopy(noRight));
    // A null text means that the exact wording is not checked, just that there is some. The first
    // two numbers have 11 and 13 characters where a member number has 12; the third has the right
    // length but belongs to nobody.
    struct Case {
        const Session* session;
        QString number;
        f9::Refusal refusal;
        const char* text;
    } cases[] = {
        {&s, QStringLiteral("F0000123456"), f9::Refusal::NotValid, "Member number not valid !"},
        {&s, QStringLiteral("F000003456788"), f9::Refusal::NotValid, "Member number not valid !"},
        {&s, QStringLiteral("F00009999999"), f9::Refusal::NoMember, "No Such Member !"},
        {&other, kOld, f9::Refusal::NotOffered, nullptr},
        {&noRight, kOld, f9::Refusal::NoRight, "You may not change member numbers: the right \"Update Members\" is not granted."},
    };
    for (const Case& c : cases) {
        const f9::Changed r = f9::change(db(), *c.session, c.number);
        EXPECT_EQ(r.refused, c.refusal) << c.number.toStdString();
        if (c.text) {
            EXPECT_EQ(f9::refusalText(r.refused), QString::fromLatin1(c.text));
        }
        EXPECT_FALSE(f9::refusalText(r.refused).isEmpty());
    }
    // A refusal must not use up a number, so the counter still stands where SetUp put it.
    EXPECT_EQ(counter(), QStringLiteral("90000000123"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = ?"), {kOld}), 2);

    // These two refusals depend on the counter row rather than on the session or the number, so
    // the row is removed and then put back at the end of its series.
    db().exec(QStringLiteral("delete from branch where branchname = 'Head Office'"));
    EXPECT_EQ(f9::change(db(), s, kOld).refused, f9::Refusal::NoCounter);
    db().exec(QStringLiteral("insert into branch (branchname, nextmember) values ('Head Office', 90000000999)"));
    // No member here holds F90000000999, yet the change is refused: nextAfter has no value after
    // 90000000999 for the counter to move on to.
    EXPECT_EQ(f9::change(db(), s, kOld).refused, f9::Refusal::SeriesFull);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = ?"), {kOld}), 2);
    EXPECT_TRUE(audits().empty());
}

// The counter keeps its eleven digits when it carries, as in 009 to 010, and ends at 999. Values
// that are too short, too long or start with another digit have no successor.
TEST(F9Rules, NextCounterValue) {
    struct Case {
        const char* counter;
        const char* next;   // nullptr: none
    } cases[] = {
        {"90000000123", "90000000124"}, {"90000000009", "90000000010"}, {"90000000000", "90000000001"},
        {"90000000998", "90000000999"}, {"90000000999", nullptr},       {"123", nullptr},
        {"9000000012", nullptr},        {"80000000123", nullptr},       {"900000001234", nullptr},
    };
    for (const Case& c : cases) {
        const auto n = f9::nextAfter(QString::fromLatin1(c.counter));
        if (c.next) {
            // value_or turns a missing result into a plain mismatch in the report instead of
            // reading an empty optional.
            EXPECT_EQ(n.value_or(QStringLiteral("none")), QString::fromLatin1(c.next)) << c.counter;
        } else {
            EXPECT_FALSE(n) << c.counter;
        }
    }
}

}  // namespace
