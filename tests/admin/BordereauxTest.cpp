/*
 * Tests the CSV exports of policies in force and of claims by writing them to a temporary folder
 * and reading the files back. The fixture pins the clock and seeds the lookup lists, and its
 * helpers insert policies, changes and dependants as plain SQL rows. Most tests then call the
 * writer directly with a reference date and compare fields by position, so a new or moved column
 * shifts the indexes used throughout. The last test goes through the admin panel's buttons
 * instead, to check which reference date the panel passes and what it tells the operator.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "admin/Bordereaux.h"
#include "admin/SysadminPanel.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/ReportPanel.h"
#include "shared/Config.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace bord = admin::bordereaux;

namespace {

// The export's file name is built from this moment without zero padding: 7 March, 09:05:42 gives
// AllActive_3_7_9-5-42.csv. Changing it means changing the expected name too.
const QDateTime kBordNow(QDate(2016, 3, 7), QTime(9, 5, 42));

// The members with defaults come last so that a test can leave them off the braced list; a sixth
// value sets the sex, as for 00000007.
struct BordPolicy {
    const char* lidno;
    int status;
    int plan;
    QDate joined;
    // Stored in datadr and written as the field after the status. It also decides whether a
    // cancelled policy is looked at: 00000009 has a change in August 2015, but its 2008 date keeps
    // it out.
    QDate statusDate;
    const char* sex = "1";
    int premium = 120;
};

class BordereauxTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        dir = std::make_unique<QTemporaryDir>();
        // The exports land in the folder this variable names, so it has to be set before a writer
        // runs.
        qputenv("HVX_REPORTS", dir->path().toUtf8());
        sysinfo::setNow(kBordNow);
        // Group 32 names the organisation and group 33 the plan. Ids absent here, such as plan 99
        // or organisation 77, serve as the unknown codes in the tests.
        code(32, 1, "Acme");
        code(33, 1, "AA Plan A Economy");
        code(33, 2, "BB Plan B Luxury");
        code(33, 5, "Plan F \u2013 Fixed");
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a later test would otherwise inherit
        // the path of a folder that is deleted with this fixture.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    void code(int group, int id, const QString& text) {
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (?, ?, ?)"), {group, id, text});
    }
    // The organisation is fixed at 1, which prints as Acme; a test needing another one updates the
    // row afterwards. The join date fills both joindat and aanstdat.
    void policy(const BordPolicy& p) {
        db().exec(QStringLiteral("insert into lededata (lidno, status, lidtipe, orgid, joindat, datadr, Initialpayment, sur, ini, idno, sex, "
                                 "gebdat, aanstdat) values (?, ?, ?, 1, ?, ?, ?, 'Smith', 'J', '8001015009087', ?, '1980-01-01', ?)"),
                  {p.lidno, p.status, p.plan, p.joined, p.statusDate, p.premium, p.sex, p.joined});
    }
    // Records one change of a policy. Kind "3" is a status change and kind "2" a plan change, and
    // prev holds the value before the change, not the new one. So a policy now on plan 1 with a
    // later move of kind "2" and prev "2" is expected on plan 2 at the cut-off.
    void move(const char* lidno, const char* kind, const char* prev, const QDate& on) {
        db().exec(QStringLiteral("insert into lidbeweeg (Lidno, LidBeweegKode, Prev, BeweegDatum) values (?, ?, ?, ?)"), {lidno, kind, prev, on});
    }
    void dependant(const char* lidno, const char* status, int rel, int sex, const QDate& born, const QDate& joined = QDate(2012, 1, 1)) {
        db().exec(QStringLiteral("insert into afhank (lidno, status, verwskap, sex, gebdat, joindate, premie) values (?, ?, ?, ?, ?, ?, 10)"),
                  {lidno, status, rel, sex, born, joined});
    }
    // A failed open is reported but does not stop the test; the result is then empty, and lines()
    // turns that into an empty list rather than crashing.
    QByteArray bytes(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    QStringList lines(const QString& path) {
        // Decoding comes first because the file is in Windows-1252, not UTF-8. The text ends with
        // CR LF, so the split leaves one empty last piece, which is taken off and checked.
        QStringList l = win1252::decode(bytes(path)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(l.takeLast(), QString());   // every line ends with CR LF
        return l;
    }
    // Rows by policy number (field 11), in file order.
    QMultiMap<QString, QStringList> rowsByPolicy(const QStringList& l) {
        QMultiMap<QString, QStringList> out;
        // Starts at 1 to skip the header line.
        for (int i = 1; i < l.size(); ++i) {
            const QStringList f = l[i].split(QLatin1Char(','));
            // Index 10 is the eleventh field. For a policy with several rows, the map's values()
            // returns the last inserted first, so the file order reads backwards there.
            out.insert(f.value(10), f);
        }
        return out;
    }
    std::unique_ptr<QTemporaryDir> dir;
};

// kJoined lies years before the period, so such a policy is not new business. kRef falls between
// the August and September changes and the November ones; the cut-off itself is 1 October, the
// join date that keeps 00000008 out.
const QDate kJoined(2010, 1, 5), kRef(2015, 10, 20);

TEST_F(BordereauxTest, InForceRowsOfEveryKind) {
    // Steady in force; its plan changed after the cut-off, so it is written with the plan held then.
    policy({"00000001", 3, 1, kJoined, QDate(2010, 1, 5)});
    move("00000001", "2", "2", QDate(2015, 11, 1));
    // Changed in force, its only change on or before the reference date: written with its current status.
    policy({"00000002", 8, 1, kJoined, QDate(2015, 8, 10)});
    move("00000002", "3", "9", QDate(2015, 8, 10));
    // Changed after the reference date: the status before that change.
    policy({"00000003", 3, 1, kJoined, QDate(2015, 11, 5)});
    move("00000003", "3", "9", QDate(2015, 11, 5));
    move("00000003", "2", "2", QDate(2015, 11, 5));
    // Changed after the reference date from cancelled: not written.
    policy({"00000004", 3, 1, kJoined, QDate(2015, 11, 5)});
    move("00000004", "3", "6", QDate(2015, 11, 5));
    // Lapsed with changes only before the cut-off: not written.
    policy({"00000005", 6, 1, kJoined, QDate(2015, 9, 1)});
    move("00000005", "3", "3", QDate(2015, 9, 1));
    // Left after the cut-off: in force at it, and again as left.
    policy({"00000006", 7, 2, kJoined, QDate(2015, 11, 10)});
    move("00000006", "3", "3", QDate(2015, 11, 10));
    // Plan code no list knows; a policy joined on the cut-off (not written); an old cancellation (not examined).
    policy({"00000007", 4, 99, kJoined, kJoined, "2"});
    policy({"00000008", 3, 1, QDate(2015, 10, 1), QDate(2015, 10, 1)});
    policy({"00000009", 6, 1, kJoined, QDate(2008, 9, 1)});
    move("00000009", "3", "3", QDate(2015, 8, 1));
    // New business, en dash plan, gender left empty.
    policy({"00000010", 9, 5, QDate(2015, 7, 1), QDate(2015, 7, 1), ""});

    const bord::Written w = bord::writeInForce(db(), bord::Settings::from(Config()), kRef, {});
    EXPECT_EQ(QFileInfo(w.path).fileName(), QStringLiteral("AllActive_3_7_9-5-42.csv"));
    // The rows carry names and identity numbers, so neither the group nor other users may read the
    // file.
    EXPECT_EQ(QFileInfo(w.path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QStringList l = lines(w.path);
    EXPECT_EQ(l.value(0), QString::fromLatin1(bord::kInForceHeader));
    EXPECT_TRUE(l.value(0).endsWith(QStringLiteral("Dependant 4 type,")));
    const auto rows = rowsByPolicy(l);
    // Counts rows, not policies, and leaves out the header: 00000006 adds two.
    EXPECT_EQ(w.rows, rows.size());

    EXPECT_EQ(l.value(1), QStringLiteral("20150825,20150401,20150630,Acme,Brenvale Life Limited,R562,HVX,501, ,BB Plan B Luxury,00000001,20100105,"
                                         "A,20100105,N,999,120,120,12,17000,Smith,J,J,8001015009087,M,19800101, , , , N,0,0,0, , , , , U,00000000"));

    // A count of 0 means the policy must be absent, and its other members are not looked at. The
    // triple member holds just the first of the three leading dates.
    struct Case { const char* lidno; int count; const char* triple; const char* plan; const char* status; const char* sum; const char* newBusiness; const char* gender; };
    // 00000006 is missing here because it has two rows and is checked on its own below. An unknown
    // plan prints its bare code, 99, with zeros as its sum, and an empty sex prints as F.
    const Case cases[] = {
        {"00000001", 1, "20150825", "BB Plan B Luxury", "A", "17000", "N", "M"},
        {"00000002", 1, "20151016", "AA Plan A Economy", "R", "12000", "N", "M"},
        {"00000003", 1, "20151016", "BB Plan B Luxury", "SUSPENDED", "17000", "N", "M"},
        {"00000004", 0, "", "", "", "", "", ""},
        {"00000005", 0, "", "", "", "", "", ""},
        {"00000007", 1, "20150825", "99", "A", "000000000000000000000000", "N", "F"},
        {"00000008", 0, "", "", "", "", "", ""},
        {"00000009", 0, "", "", "", "", "", ""},
        {"00000010", 1, "20150825", "Plan F \u2013 Fixed", "SUSPENDED", "10000", "Y", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lidno);
        const QString no = QString::fromLatin1(c.lidno);
        // Stops the test on a wrong count, since value() on a missing policy would give an empty
        // row and a string of misleading failures.
        ASSERT_EQ(rows.count(no), c.count);
        if (!c.count) continue;
        const QStringList f = rows.value(no);
        EXPECT_EQ(f.value(0), QString::fromLatin1(c.triple));
        // The plan is read as UTF-8 because one name has an en dash; Latin-1 would turn its three
        // bytes into three characters.
        EXPECT_EQ(f.value(9), QString::fromUtf8(c.plan));
        EXPECT_EQ(f.value(12), QString::fromLatin1(c.status));
        EXPECT_EQ(f.value(14), QString::fromLatin1(c.newBusiness));
        EXPECT_EQ(f.value(19), QString::fromLatin1(c.sum));
        EXPECT_EQ(f.value(24), QString::fromLatin1(c.gender));
        // 39 is the length of a row without dependants; each listed dependant adds three more
        // fields.
        EXPECT_EQ(f.size(), 39);
    }
    // The policy that left: first as in force at the cut-off, then as left with its current plan.
    const QList<QStringList> left = rows.values(QStringLiteral("00000006"));   // newest first
    ASSERT_EQ(left.size(), 2);
    // Five fields from index 9: plan, number, join date, status and status date. Both rows carry
    // the leaving date 20151110, even the one still written as A.
    EXPECT_EQ(left.value(1).mid(9, 5).join(QLatin1Char(',')),
              QStringLiteral("BB Plan B Luxury,00000006,20100105,A,20151110"));
    EXPECT_EQ(left.value(0).mid(9, 5).join(QLatin1Char(',')),
              QStringLiteral("BB Plan B Luxury,00000006,20100105,D,20151110"));
    // The en dash is the code page's 0x96.
    EXPECT_TRUE(bytes(w.path).contains(QByteArray("Plan F \x96 Fixed,00000010")));
}

TEST_F(BordereauxTest, SpouseAndEveryListedDependant) {
    policy({"00000020", 3, 1, kJoined, kJoined});
    dependant("00000020", "ACTIVE", 1, 2, QDate(1982, 3, 4));        // spouse, female
    dependant("00000020", "RE-JOINED", 2, 1, QDate(2001, 5, 6));
    dependant("00000020", "FULLY PAID UP", 2, 2, QDate(2002, 5, 6));
    dependant("00000020", "ACTIVE", 7, 1, QDate(2003, 5, 6));
    dependant("00000020", "ACTIVE", 4, 1, QDate(1979, 1, 2));        // a second spouse code: adult too
    dependant("00000020", "ACTIVE", 8, 2, QDate(2004, 5, 6));
    dependant("00000020", "CANCELLED", 2, 1, QDate(2005, 5, 6));     // not listed
    dependant("00000020", "ACTIVE", 2, 1, QDate(2006, 5, 6), QDate(2015, 10, 1));   // joined on the cut-off: not listed
    policy({"00000021", 3, 1, kJoined, kJoined});
    dependant("00000021", "ACTIVE", 3, 1, QDate(1970, 1, 1));        // spouse, male

    const bord::Written w = bord::writeInForce(db(), bord::Settings::from(Config()), kRef, {});
    const auto rows = rowsByPolicy(lines(w.path));
    const QStringList six = rows.value(QStringLiteral("00000020"));
    // Six of the eight dependants are listed, at three fields each: sex, birth date and type.
    ASSERT_EQ(six.size(), 39 + 18);
    // Two adults (codes 1 and 4) and four children (codes 2, 2, 7 and 8) give the 2 and 4. The
    // spouse's sex and birth date close the fixed part, here from code 1 although code 4 is an
    // adult too.
    EXPECT_EQ(six.mid(29, 10).join(QLatin1Char(',')), QStringLiteral(" Y,2,4,0, , , , , F,19820304"));
    // The spouse appears again as the first dependant, and the rest follow in the order they were
    // inserted.
    EXPECT_EQ(six.mid(39).join(QLatin1Char(',')),
              QStringLiteral("F,19820304,A,M,20010506,C,F,20020506,C,M,20030506,C,M,19790102,A,F,20040506,C"));
    const QStringList one = rows.value(QStringLiteral("00000021"));
    EXPECT_EQ(one.mid(29).join(QLatin1Char(',')), QStringLiteral(" Y,1,0,0, , , , , M,19700101,M,19700101,A"));
}

TEST_F(BordereauxTest, ReferenceDateLeftAtTheFormValue) {
    // Before the window every change counts: the status before the earliest change since its start.
    policy({"00000030", 3, 1, kJoined, QDate(2015, 9, 1)});
    move("00000030", "3", "9", QDate(2015, 8, 1));
    move("00000030", "3", "8", QDate(2015, 9, 1));
    move("00000030", "3", "4", QDate(2015, 6, 1));   // before the window: not read
    // This date is earlier than every change here. Of the two changes read, 1 August is the
    // earlier, so its previous status 9 gives SUSPENDED; taking the September one would give
    // status 8, written as R.
    const bord::Written w = bord::writeInForce(db(), bord::Settings::from(Config()), QDate(2006, 10, 18), {});
    EXPECT_EQ(rowsByPolicy(lines(w.path)).value(QStringLiteral("00000030")).value(12), QStringLiteral("SUSPENDED"));
}

TEST_F(BordereauxTest, ClaimsOfTheQuarter) {
    policy({"00000040", 3, 1, kJoined, kJoined});
    policy({"00000041", 3, 42, QDate(2011, 2, 3), kJoined});
    // policy() fixes the organisation at 1, so an unknown one has to be set afterwards.
    db().exec(QStringLiteral("update lededata set orgid = 77 where lidno = '00000041'"));
    auto claim = [&](const char* lidno, const QDate& on, const QDate& death) {
        db().exec(QStringLiteral("insert into claims (LidNo, ClaimDate, DateOfDeath) values (?, ?, ?)"), {lidno, on, death});
    };
    claim("00000040", QDate(2012, 4, 1), QDate(2012, 3, 30));   // on the bounds: not written
    claim("00000040", QDate(2012, 7, 1), QDate(2012, 6, 30));
    claim("00000040", QDate(2012, 4, 2), QDate(2012, 3, 31));
    claim("00000040", QDate(2012, 6, 30), QDate(2012, 6, 29));  // a second claim on the policy
    claim("00000041", QDate(2012, 5, 5), QDate(2012, 5, 1));    // codes no list knows
    claim("00099999", QDate(2012, 5, 6), QDate(2012, 5, 2));    // member gone

    const bord::Written w = bord::writeClaims(db(), bord::Settings::from(Config()), {});
    EXPECT_EQ(QFileInfo(w.path).fileName(), QStringLiteral("all_claims.csv"));
    const QString lead = QStringLiteral("20120810, 20120401, 20120630 ,");
    const QString block = QStringLiteral(" , Brenvale Life Limited , R562 , HVX , 501 , , ");
    // Compares the whole file, so order counts: rows run by date, which puts the second claim on
    // 00000040 last although it was inserted before the others. Unlike the in-force export,
    // unknown codes are left blank here, and a claim whose member is gone still gets a row with
    // its own two dates.
    EXPECT_EQ(lines(w.path), (QStringList{
                                 QString::fromLatin1(bord::kClaimsHeader),
                                 lead + "Acme" + block + "AA Plan A Economy , 00000040 , 20100105,20120331,20120402,",
                                 lead + block + " , 00000041 , 20110203,20120501,20120505,",
                                 lead + block + " ,  , ,20120502,20120506,",
                                 lead + "Acme" + block + "AA Plan A Economy , 00000040 , 20100105,20120629,20120630,",
                             }));
}

TEST_F(BordereauxTest, TheButtonsWriteTheFilesAndTellWhere) {
    policy({"00000050", 3, 1, kJoined, kJoined});
    Operator o;
    o.code = QStringLiteral("ORIN");
    o.name = QStringLiteral("Orin Admin");
    givenOperator(o);
    for (QSize screen : checkedScreens()) {
        // Set before the window is made, so that each pass builds its panels for that screen size.
        sysinfo::setScreenSize(screen);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        w->session.config.set(QStringLiteral("SpecialReportUsers"), o.code);   // the tools are the system administrators'
        SysadminPanel& p = *w->get<SysadminPanel>();
        p.SystemAdmin1Click();
        // The Report panel not yet built: the form's date.
        p.tool("Button231")->click();
        EXPECT_EQ(p.Edit7->text(), QStringLiteral("Reference date 18/Oct/2006"));
        EXPECT_EQ(p.Edit6->text(), QStringLiteral("00000050"));
        EXPECT_TRUE(p.Edit8->text().startsWith(QStringLiteral("Export HVX: 1 rows written to "))) << p.Edit8->text().toStdString();
        // Once the Report panel has been opened, its date.
        w->get<ReportPanel>()->Reports1Click();
        // Moves the date well away from the default, so the next export shows that the panel now
        // reads it from the Report panel.
        w->get<ReportPanel>()->date("ActiveTo")->setDate(QDate(2015, 12, 1));
        p.SystemAdmin1Click();
        p.tool("Button231")->click();
        EXPECT_EQ(p.Edit7->text(), QStringLiteral("Reference date 01/Dec/2015"));
        // This test adds no claims, yet the export must still report that it is done and leave a
        // file.
        p.tool("Button312")->click();
        EXPECT_EQ(p.Edit6->text(), QStringLiteral("Export Claims: done."));
        EXPECT_TRUE(QFile::exists(QDir(dir->path()).filePath(QStringLiteral("all_claims.csv"))));
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
