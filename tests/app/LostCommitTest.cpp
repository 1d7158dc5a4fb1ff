// Every save that writes several rows, with its COMMIT under each fault: an
// answer lost after the server committed, a connection lost before COMMIT
// reached it, and an answer lost with the server out of reach. The save
// finds out by its key what happened; nothing is doubled, and the share
// copies that go with its rows are where the rows are.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <array>
#include <functional>

#include "members/CardRequests.h"
#include "members/DocRequests.h"
#include "members/ImageLibrary.h"
#include "members/NewMemberSave.h"
#include "members/Notes.h"
#include "members/NumberChange.h"
#include "payments/Deposit.h"
#include "payments/ReceiptSave.h"
#include "shared/Session.h"
#include "signup/AmendStore.h"
#include "support/Fixture.h"
#include "support/StoredRights.h"

using namespace testing_hvx;

namespace {

// Fixture for both tests. It holds the signed-in session, a scratch share and the paths the saves
// move files between. Each Save works on these members, so one table of cases can run under
// different faults without passing anything along.
class LostCommitTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The share lies in the fixture's temporary folder, so the tests can remove it whole
        // between saves.
        share = tmp->filePath(QStringLiteral("scans"));
        s.UserName = QStringLiteral("Anna Cashier");
        s.UserBranch = QStringLiteral("Borelo");
        s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
        s.SecureString = QString(145, QLatin1Char('1'));
        // Comes after the name, branch and SecureString are filled in, because both calls are
        // handed the session as it stands at this moment.
        storedAs(s, loginCopy(s));
        s.databasename = QStringLiteral("pelcora");   // where the F9 change is offered
        s.config.set(QStringLiteral("ScansShare"), share);
    }
    // Takes the first column of the first row, so the SQL must return a row, as select count(*)
    // does even on an empty table. It asks over db(), not over the connection given the fault, so
    // the fault cannot touch the check.
    int count(const QString& sql) { return int(db().query(sql).first().value(0).toLongLong()); }
    void file(const QString& path) {
        // QFile::open creates no folders, so the folder is made first. A failed ASSERT below
        // leaves only this helper: the test is marked failed, but its caller goes on.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JPEGDATA");
    }
    // Where a file is: at its old path, its new one, both or neither.
    static QString where(const QString& old, const QString& now) {
        // An empty path does not exist, so a save with no old place, such as the upload, can only
        // answer "new" or "none".
        const bool a = QFileInfo::exists(old), b = QFileInfo::exists(now);
        return a && b ? QStringLiteral("both") : a ? QStringLiteral("old") : b ? QStringLiteral("new") : QStringLiteral("none");
    }

    // One case of the table. The cases are written as plain brace lists, so the order of these
    // fields is the order of the values in saves(). given must run on cleared tables before run.
    struct Save {
        const char* name;
        std::function<void()> given;
        std::function<bool(db::Connection&)> run;   // saved as asked, nothing refused
        const char* onFile;                         // counts the save's rows: 1 once saved
        // Left empty when the save has no share copies; the tests check for that before they call
        // it or read placed.
        std::function<QString()> files;             // where its share copies are
        // Indexed by the position of the fault in the faults array of the first test, so the two
        // orders must agree. The first entry also serves as the outcome of a save that met no
        // fault.
        std::array<const char*, 3> placed;          // ... after Lost, NotSent, Unknown
    };
    // Every save that writes several rows, each with what it needs on file.
    std::vector<Save> saves();

    Session s;
    QString share;
    // One moment for the whole fixture: the deposit's receipts are dated a day before it and
    // gathered as of it, so their age does not depend on the hour the test runs.
    const QDateTime now{QDate::currentDate(), QTime(13, 0)};
    // Filled by saves(); the cases read them only later, when they run.
    QString oldCopy, newCopy, upload, scan;
    // Set by the third vote's given, since the id is known only once its row is inserted, and read
    // by its run.
    qlonglong request = 0;
};

// The lambdas capture by reference and outlive this call. That holds because they use only fixture
// members; a local of this function used in one of them would dangle by the time it ran.
std::vector<LostCommitTest::Save> LostCommitTest::saves() {
    // The folder is the seventh and eighth characters of the number: 34 for F00000345678, 00 for
    // F90000000123 and 78 for 00001278. A number change therefore moves the copy to another
    // folder, not just another name.
    oldCopy = share + QStringLiteral("/pelcora/34/F00000345678 Id copy.jpg");
    newCopy = share + QStringLiteral("/pelcora/00/F90000000123 Id copy.jpg");
    upload = share + QStringLiteral("/pelcora/78/00001278 Passport copy.jpg");
    scan = tmp->filePath(QStringLiteral("passport.jpg"));
    // Written once, outside the share, so it outlasts the removal of the share before each round
    // and is there again for the retry.
    file(scan);
    return {
        {"deposit",
         [&] {
             givenBranches({QStringLiteral("Borelo"), QStringLiteral("Head Office")});
             db().exec(QStringLiteral("update branch set banklid = 100100, bankleft = 10 where branchname = 'Borelo'"));
             for (const char* n : {"100100", "100101"})
                 db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG) values ('00001234', ?, ?, 150)"),
                           {QString::fromLatin1(n), now.addDays(-1)});
         },
         [&](db::Connection& c) {
             const deposits::Saved d =
                 deposits::save(c, s, {QStringLiteral("100101"), QStringLiteral("Standard Bank"), deposits::gather(c, s.UserBranch, now)}, now);
             // Two receipts of 150 make 300, which total carries in hundredths: 30000.
             return d.refused == deposits::Refusal::None && d.total == 30000;
         },
         "select count(*) from banki", {}, {}},
        {"F9 number change",
         [&] {
             givenBranches({QStringLiteral("Head Office")});
             db().exec(QStringLiteral("update branch set nextmember = 90000000123"));
             db().exec(QStringLiteral("insert into lededata (lidno, idno) values ('F00000345678', '7001015009087')"));
             db().exec(QStringLiteral("insert into imagelibrary34 (LidNo, Description, ImageType) values ('F00000345678', 'Id copy', 'jpg')"));
             // Made anew each round, because the share was removed just before. With the outcome
             // unknown both copies must remain, as either number may be the one on file.
             file(oldCopy);
         },
         [&](db::Connection& c) {
             const f9::Changed r = f9::change(c, s, QStringLiteral("F00000345678"));
             // The retry after NotSent must get this same number, so the attempt that failed may
             // not have used up nextmember.
             return r.refused == f9::Refusal::None && r.number == QLatin1String("F90000000123");
         },
         "select count(*) from lededata where lidno = 'F90000000123'", [&] { return where(oldCopy, newCopy); }, {"new", "old", "both"}},
        {"third vote applying the change",
         [&] {
             givenBranches({QStringLiteral("Borelo"), QStringLiteral("Head Office")});
             db().exec(QStringLiteral("update branch set namend = 70 where branchname = 'Head Office'"));
             db().exec(QStringLiteral("insert into lededata (lidno, status, initialpayment) values ('00001234', 3, 100)"));
             // Read before the next insert, which would replace it; the request row refers to the
             // policy by this id.
             const qlonglong policy = qlonglong(db().lastInsertId());
             db().exec(QStringLiteral("insert into branchchanges (lidno, poltranid, changetype, changedate1, branch, operator, status, "
                                      "vote1, vote1res, vote1date, vote2, vote2res, vote2date) values ('00001234', ?, '13', '2024-08-01', "
                                      "'Borelo', 'John Smith', 'Waiting', 'Voter A', 'Accept', current_timestamp, 'Voter B', 'Accept', "
                                      "current_timestamp)"),
                       {policy});
             request = qlonglong(db().lastInsertId());
         },
         [&](db::Connection& c) {
             // A copy, so the other cases keep their own user. The name differs from Voter A and
             // Voter B, who have already accepted, which leaves the third vote to decide.
             Session voter = s;
             voter.UserName = QStringLiteral("Voter C");
             const amend::VoteResult r = amend::castVote(c, voter, request, 3, true, QStringLiteral("Checked, documents in order"));
             // A vote that is recorded but does not apply the change counts as a failure here.
             return r.refusal == amend::Refusal::None && r.applied;
         },
         "select count(*) from lidbeweeg where `Now` = '7'", {}, {}},
        {"new member",
         [&] {
             givenBranches({QStringLiteral("Borelo")});
             db().exec(QStringLiteral("update branch set nextmember = 1000"));
         },
         [&](db::Connection& c) {
             newmember::Capture in;
             in.initials = QStringLiteral("A");
             in.surname = QStringLiteral("Khumalo");
             in.idno = QStringLiteral("8001015009087");
             in.company = in.plan = in.payCode = 1;
             in.joinDate = QDate(2024, 6, 1);
             const newmember::Outcome out = newmember::save(c, in, {s.UserName, s.UserBranch, s.mymac, QStringLiteral("hvxlive"), share});
             // given sets nextmember to 1000 each round and the number is compared exactly, so a
             // retry that moved on to a further number would fail.
             return out.saved && out.number == QLatin1String("00000993");
         },
         "select count(*) from lededata where idno = '8001015009087'", {}, {}},
        {"upload",
         [] {},
         [&](db::Connection& c) {
             // The file and its row go together: after NotSent no file may be left on the share,
             // while after an unknown outcome it stays, since the row may be there.
             return images::upload(c, s, {QStringLiteral("00001278"), scan, QStringLiteral("Passport copy"), images::Kind::Document}).refused ==
                    images::Refusal::None;
         },
         "select count(*) from imagelibrary78", [&] { return where(QString(), upload); }, {"new", "none", "new"}},
        {"note",
         [] {},
         [&](db::Connection& c) {
             return notes::create(c, s, QStringLiteral("00001234"), QStringLiteral("Called about the debit order"), QDate(2024, 6, 3)) ==
                    notes::Result::Done;
         },
         "select count(*) from tblcomments", {}, {}},
        {"card fee",
         [&] {
             givenBranches({QStringLiteral("Borelo")});
             db().exec(QStringLiteral("update branch set cardrec = 500"));
             db().exec(QStringLiteral("insert into lededata (lidno, status) values ('00001234', 3)"));
         },
         [&](db::Connection& c) {
             const cardrequests::Paid p = cardrequests::requestPaid(c, s, QStringLiteral("00001234"), QStringLiteral("50"));
             return p.refused == cardrequests::Refusal::None && !p.number.isEmpty();
         },
         "select count(*) from cardreceipt", {}, {}},
        {"document request",
         [&] {
             givenBranches({QStringLiteral("Borelo")});
             db().exec(QStringLiteral("update branch set otherrec = 700"));
         },
         [&](db::Connection& c) {
             const docrequests::Taken t = docrequests::take(c, s, QStringLiteral("00001234"));
             return t.refused == docrequests::Refusal::None && !t.number.isEmpty();
         },
         "select count(*) from docrequest", {}, {}},
    };
}

TEST_F(LostCommitTest, EachSaveFindsOutByItsKeyWhatItSaved) {
    // Same order as Save::placed.
    const CommitFault faults[] = {CommitFault::Lost, CommitFault::NotSent, CommitFault::Unknown};
    for (const Save& k : saves()) {
        for (size_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(f));
            // Tables and share are both emptied before given, or rows and copies of the round
            // before would spoil the counts and places.
            clearTables();
            QDir(share).removeRecursively();
            k.given();
            // A new connection each round, so neither the fault nor the lost-answer mark carries
            // over. given has already run over db(), untouched by the fault.
            auto c = newConnection();
            injectCommitFault(*c, faults[f]);
            bool saved = false;
            std::optional<db::Error> error;
            try {
                saved = k.run(*c);
            } catch (const db::Error& e) {
                error = e;
            }
            // Taken off before the checks, because the retry after NotSent uses this same
            // connection and its COMMIT has to get through.
            c->faults = nullptr;
            switch (faults[f]) {
            case CommitFault::Lost:
                // Committed: it stands, once, and the operator is told so.
                EXPECT_FALSE(error) << error->message().toStdString();
                EXPECT_TRUE(saved);
                // Tells this success from an ordinary one: the COMMIT's answer never came and the
                // save was found by its key.
                EXPECT_TRUE(c->savedAfterLostAnswer());
                EXPECT_EQ(count(QString::fromLatin1(k.onFile)), 1);
                break;
            case CommitFault::NotSent:
                // Nothing written, said plainly; the next press saves it once.
                ASSERT_TRUE(error);
                EXPECT_TRUE(error->isConnectionLost());
                // What separates this from Unknown: the connection is lost in both, but here it is
                // certain that nothing was written, so pressing again is right.
                EXPECT_FALSE(error->outcomeUnknown());
                EXPECT_EQ(count(QString::fromLatin1(k.onFile)), 0);
                break;
            case CommitFault::Unknown:
                // The operator is told to look first; it had committed.
                ASSERT_TRUE(error);
                EXPECT_TRUE(error->outcomeUnknown());
                EXPECT_TRUE(db::explainSave(*error, QStringLiteral("It")).startsWith(QStringLiteral("It may have been saved: ")));
                // The row is there although the save threw, which is why the operator must not
                // simply press again.
                EXPECT_EQ(count(QString::fromLatin1(k.onFile)), 1);
                break;
            case CommitFault::UnknownNotSent:   // the panels' holds are tried with it
                break;
            }
            if (k.files) {
                EXPECT_EQ(k.files(), QString::fromLatin1(k.placed[f]));
            }
            if (faults[f] == CommitFault::NotSent) {
                // The fault cost this connection its session, so it is opened again before the
                // second press.
                c->ensureConnected();
                EXPECT_TRUE(k.run(*c));
                // This COMMIT was answered in the usual way, so the mark must not be set by the
                // attempt before it.
                EXPECT_FALSE(c->savedAfterLostAnswer());
                EXPECT_EQ(count(QString::fromLatin1(k.onFile)), 1);
                if (k.files) {
                    // The retry is a plain success, so the copies must lie where they do after
                    // Lost.
                    EXPECT_EQ(k.files(), QString::fromLatin1(k.placed[0]));
                }
            }
        }
    }
}

// Old keys are swept apart from any save, on a session of their own: a
// connection's first save sends no sweep (on a cluster node a sweep there
// met other nodes' saves), and stands once.
TEST_F(LostCommitTest, AFirstSaveSendsNoSweepOfOldKeysAndStands) {
    std::vector<Save> all = saves();
    // The receipt joins the shared cases for this test only; it has no share copies, so its last
    // two fields stay empty.
    all.push_back({"receipt",
                   [&] {
                       givenBranches({QStringLiteral("Borelo")});
                       db().exec(QStringLiteral("insert into lededata (lidno, bettot, status, branch) values ('00001234', '2024/5/31', 3, 'Borelo')"));
                   },
                   [&](db::Connection& c) {
                       receipts::NewReceipt r;
                       r.member = QStringLiteral("00001234");
                       r.amount = r.premium = 100;
                       const receipts::Issued is = receipts::issue(c, s, r);
                       return is.refused == receipts::Refusal::None && !is.number.isEmpty();
                   },
                   "select count(*) from lidkwit", {}, {}});
    for (const Save& k : all) {
        SCOPED_TRACE(k.name);
        clearTables();
        QDir(share).removeRecursively();
        k.given();
        // The test is about a connection's first save, so each case needs a connection that has
        // saved nothing yet.
        auto c = newConnection();
        int sweeps = 0;
        // Called around the statements with their SQL; after is false before one is sent, so a
        // sweep is stopped before it reaches the server.
        c->faults = [&](bool after, const QString& sql) {
            // The comparison minds case, so this prefix has to match the text of the sweep as it
            // is sent.
            if (!after && sql.startsWith(QLatin1String("delete from savekeys"))) {
                ++sweeps;
                // 1213 is MySQL's deadlock error, the answer a sweep could get when it met another
                // node's save.
                throw db::Error(1213, QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"));
            }
            return false;
        };
        bool saved = false;
        try {
            saved = k.run(*c);
        } catch (const db::Error& e) {
            // Records the failure without leaving the test, so the remaining saves are still
            // tried.
            ADD_FAILURE() << db::explainSave(e, QStringLiteral("It")).toStdString();
        }
        // The hook refers to sweeps, which goes out of scope before c does, so it is dropped here.
        c->faults = nullptr;
        // Checked apart from saved: a save that swept, met the deadlock and still succeeded must
        // fail the test too.
        EXPECT_EQ(sweeps, 0);
        EXPECT_TRUE(saved);
        EXPECT_FALSE(c->savedAfterLostAnswer());
        EXPECT_EQ(count(QString::fromLatin1(k.onFile)), 1);
        if (k.files) {
            EXPECT_EQ(k.files(), QString::fromLatin1(k.placed[0]));
        }
    }
}

}  // namespace
