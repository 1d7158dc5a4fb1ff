/*
 * Checks the system administration tools against a real test database, both by calling their
 * functions directly and by clicking their buttons in the panel. The fixture fixes the clock,
 * sends reports to a temporary folder and empties the archive tables; each test then inserts its
 * rows, runs a tool and compares tables, status line, report files and audit rows. ToolRun stands
 * in for the panel where a run must be cancelled at an exact point. Tests that use the panel go
 * through openAdmin(), which logs in before it opens the tools.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "admin/AuditTools.h"
#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// The cashier test depends on this day: its receipts are dated to it or to the day before.
const QDate kAuditToolsDay(2024, 6, 12);

// A tool run outside the panel: Cancel is pressed when `cancelAfter` progress
// lines have been shown.
class ToolRun : public admin::ToolContext {
public:
    // Bases are built before members, so flag_ is handed over before its own initialiser has run;
    // the base may bind to it here but not read it yet. With the default of -1 no cancel comes,
    // because shown_ counts up from 1.
    ToolRun(db::Connection& c, const Session& s, int cancelAfter = -1) : ToolContext(c, s, flag_), cancelAfter_(cancelAfter) {}
    void status(int field, const QString& text) override {
        lines.push_back({field, text});
        // Only lines for field 6 count as progress. The flag is raised after the line is recorded,
        // so with cancelAfter 1 the first batch is already reported when the tool next looks at
        // it.
        if (field == 6 && ++shown_ == cancelAfter_) flag_ = true;
    }
    // Runs the function at once on the calling thread, as there is no window thread to hand it to.
    void onWindow(const std::function<void()>& fn) override { fn(); }
    std::vector<std::pair<int, QString>> lines;

private:
    std::atomic<bool> flag_{false};
    int cancelAfter_, shown_ = 0;
};

class AuditToolsTest : public AppTest {
protected:
    // The base fixture comes first because db() is used here. The two archive tables are emptied
    // since the tests compare counts of whole tables, and rows left by another test would spoil
    // them.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        // Sends report files to the temporary folder, where file() reads them back.
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(kAuditToolsDay, QTime(10, 0)));
        for (const char* t : {"accesslogold", "accesslogold1"}) db().exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
    }
    void TearDown() override {
        // The variable belongs to the whole process, so it is removed before the next test can
        // inherit a folder that is about to vanish.
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Logs in as ORIN and opens the administration panel. SpecialReportUsers is set after the
    // login and before SystemAdmin1Click(), so the panel opens with the operator already listed.
    // The window is returned to the caller, who must keep it for as long as its panel is used.
    std::unique_ptr<MainWindow> openAdmin(bool listed = true) {
        Operator o;
        o.code = QStringLiteral("ORIN");
        o.name = QStringLiteral("Orin Admin");
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->session.config.set(QStringLiteral("SpecialReportUsers"), listed ? o.code : QStringLiteral("SOMEONE"));
        w->get<SysadminPanel>()->SystemAdmin1Click();
        return w;
    }
    // Inserts one log row with a chosen record number, because the archive bounds are compared
    // with tranid. User and mac are the same in each row, so a test can check that they survive
    // the move; member may be null.
    void givenAccess(const char* table, qlonglong tranid, const QDateTime& when, const QVariant& member, const QString& what) {
        const bool live = QLatin1String(table) == QLatin1String("accesslog");
        db().exec(QStringLiteral("insert into %1 (tranid, %2, %3, %4, %5, mac) values (?, ?, ?, ?, ?, 'AA-BB')")
                      .arg(QString::fromLatin1(table), live ? QStringLiteral("`User`") : QStringLiteral("`user`"), QStringLiteral("`date`"),
                           QStringLiteral("member"), QStringLiteral("description")),
                  {tranid, QStringLiteral("Ann"), when, member, what});
    }
    // Reads the first column of the first row as a number, so it serves for min(tranid) as well as
    // for counts.
    qlonglong count(const QString& sql, const db::Params& p = {}) { return db().query(sql, p).first().str(0).toLongLong(); }
    // Reads a report back as lines. The break after the last line leaves an empty piece at the
    // end, which is dropped; an empty file likewise becomes an empty list and not a list of one
    // empty line.
    QStringList file(const QString& name) {
        QFile f(QDir(reportsDir->path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

TEST_F(AuditToolsTest, TheArchiveMovesWhatIsBelowItsBoundAndNothingTwice) {
    const QDateTime fifth(QDate(2024, 3, 5), QTime(9, 7, 3));
    // Each row has its own second, so a time that was rounded or replaced by the time of the move
    // would show in the check of row 1.
    for (int i = 1; i <= 12; ++i) givenAccess("accesslog", i, fifth.addSecs(i), QStringLiteral("M%1").arg(i), QStringLiteral("row %1").arg(i));
    givenAccess("accesslog", 13, fifth, QVariant(), QStringLiteral("no member"));
    givenAccess("accesslog", 20, fifth, QStringLiteral("M20"), QStringLiteral("at the bound"));
    givenAccess("accesslog", 21, fifth, QStringLiteral("M21"), QStringLiteral("above"));
    // Tier two first: only what is in the first tier already moves (nothing).
    EXPECT_EQ(admin::archiveAccessLog(db(), 2, 1000, 5, {}), 0);

    std::vector<qlonglong> batches;
    // The bound is exclusive: 1 to 13 lie below 20 and move, 20 and 21 stay. In batches of 5 that
    // is 1-5, 6-10 and 11-13, so the reported upper ends are 5, 10 and 13.
    EXPECT_EQ(admin::archiveAccessLog(db(), 1, 20, 5, [&](const admin::ArchiveProgress& p) { batches.push_back(p.hi); }), 13);
    EXPECT_EQ(batches, (std::vector<qlonglong>{5, 10, 13}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold")), 13);
    const db::Result first = db().query(QStringLiteral("select * from accesslogold where description = 'row 1'"));
    EXPECT_EQ(first.first().dateTime(u"date"), fifth.addSecs(1));   // to the second
    EXPECT_EQ(first.first().str(u"user"), QStringLiteral("Ann"));
    EXPECT_EQ(first.first().str(u"mac"), QStringLiteral("AA-BB"));
    // A null member arrives in the archive as an empty string.
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold where description = 'no member' and member = ''")), 1);

    // Empty below the bound: nothing happens.
    EXPECT_EQ(admin::archiveAccessLog(db(), 1, 20, 5, {}), 0);
    // Tier two takes the first tier's rows below its own bound (their new numbers).
    const qlonglong below = count(QStringLiteral("select min(tranid) from accesslogold")) + 4;
    // Archived rows are numbered afresh, so the bound is taken from the lowest new number: with
    // four numbers from min up to min + 3 below it, exactly four rows move on and 13 - 4 = 9
    // remain.
    EXPECT_EQ(admin::archiveAccessLog(db(), 2, below, 5000, {}), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold1 where description like 'row %'")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold")), 9);
}

TEST_F(AuditToolsTest, AFailureBetweenCopyAndDeleteLeavesBothTablesAsTheyWere) {
    for (int i = 1; i <= 7; ++i) givenAccess("accesslog", i, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QStringLiteral("M1"), QStringLiteral("r"));
    // The trigger lets the copy succeed and the delete fail, which is the moment when a row would
    // stand in both tables if the two steps were not one transaction.
    db().exec(QStringLiteral("create trigger accesslog_nodelete before delete on accesslog for each row "
                             "signal sqlstate '45000' set message_text = 'no deleting today'"));
    EXPECT_THROW(admin::archiveAccessLog(db(), 1, 100, 5, {}), db::Error);
    // Dropped before the checks so that it cannot block deletes on accesslog in later tests.
    db().exec(QStringLiteral("drop trigger accesslog_nodelete"));
    // Had the copy of the first batch stayed, accesslogold would hold 5 rows; 7 and 0 show that it
    // was rolled back.
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog")), 7);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold")), 0);
}

TEST_F(AuditToolsTest, ABatchWhoseCommitAnswerIsLostIsFoundByItsKeyAndNeverDoubled) {
    // left and archived add up to 7 in each case (0 + 7, 7 + 0, 2 + 5): whatever happens to the
    // commit, no row is lost and none is counted twice.
    struct Case {
        CommitFault fault;
        bool throws;
        qlonglong left, archived;
    };
    const Case cases[] = {
        {CommitFault::Lost, false, 0, 7},        // each batch committed: its key says so, the move goes on
        {CommitFault::NotSent, true, 7, 0},      // nothing committed: nothing moved, nothing in both
        {CommitFault::Unknown, true, 2, 5},      // the first batch committed, the server not asked in time: the move stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault));
        // The cases share the tables, so both are emptied before the seven rows go in again.
        db().exec(QStringLiteral("delete from accesslog"));
        db().exec(QStringLiteral("delete from accesslogold"));
        for (int i = 1; i <= 7; ++i) givenAccess("accesslog", i, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QStringLiteral("M1"), QStringLiteral("r"));
        // The fault is put on a connection of its own; db() stays undisturbed and can insert the
        // rows and count them afterwards.
        auto other = newConnection();
        injectCommitFault(*other, c.fault);
        bool threw = false;
        try {
            admin::archiveAccessLog(*other, 1, 100, 5, {});
        } catch (const db::Error&) {
            // Only noted here, so that the table counts are checked for the throwing cases too.
            threw = true;
        }
        // Takes the fault off the connection before it is used or closed further.
        other->faults = nullptr;
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog")), c.left);
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold")), c.archived);
    }
}

TEST_F(AuditToolsTest, TheArchiveButtonsStopAtCancelBetweenBatchesAndSayWhatMoved) {
    // Twelve inserts of 1000 rows give the record numbers 1 to 12000 without a statement for each
    // row.
    for (int i = 1; i <= 12000; i += 1000) {
        db::Rows rows(4);
        for (int j = i; j < i + 1000; ++j) rows << j << QStringLiteral("Ann") << QStringLiteral("M") << QStringLiteral("d");
        db().execRows(QStringLiteral("insert into accesslog (tranid, `User`, Member, Description, `Date`) values (?, ?, ?, ?, now())"), rows);
    }
    auto w = openAdmin();
    w->session.config.set(QStringLiteral("AccessMoveBound"), QStringLiteral("11000"));
    // Cancels at the first progress line, that is, after one full batch.
    ToolRun run(db(), w->session, 1);
    // The cancel is seen between batches, so the first 5000 rows stay moved and committed although
    // the tool ends with an exception; the audit row then names that number and the stop.
    EXPECT_THROW(admin::toolFor(QStringLiteral("MoveAccess"))(run), admin::Cancelled);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold")), admin::kArchiveBatch);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where tranid <= 5000")), 0);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Access log archive : 5000 rows moved to accesslogold, stopped."));

    // The rest below the bound through the panel.
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.tool("MoveAccess")->click();
    // Below 11000 lie 10999 rows; 5000 went in the cancelled run, so 5999 are left for this one.
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("5999 audit rows below record 11000 moved to accesslogold."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where tranid < 11000")), 0);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Access log archive : 5999 rows moved to accesslogold."));

    // Not a system administrator, or a bound that is not a number: nothing moves.
    struct Case { bool listed; const char* bound; const char* shown; };
    // The first case has a valid bound but an unlisted user, the second a listed user but a bound
    // with a letter in it, so each refusal has a single cause.
    const Case cases[] = {
        {false, "20000", "You may not archive the audit trail: only the system administrators (SpecialReportUsers in hvx.conf) may use "
                         "the System Admin tools."},
        {true, "56x", "MoveAccess2: stopped: AccessMove2Bound in hvx.conf is not a record number."},
    };
    for (const Case& c : cases) {
        w->session.config.set(QStringLiteral("SpecialReportUsers"), c.listed ? QStringLiteral("ORIN") : QStringLiteral("X"));
        w->session.config.set(QStringLiteral("AccessMove2Bound"), QString::fromLatin1(c.bound));
        // Button359 is the second tier, with a bound setting of its own; an empty accesslogold1
        // shows that neither refusal moved a row.
        p.tool("Button359")->click();
        EXPECT_EQ(p.Edit6->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslogold1")), 0);
    }
}

TEST_F(AuditToolsTest, TheRightsReportNamesGrantedRightsOfLoginEnabledUsers) {
    // The report covers all users, so only the five below may exist when its lines are compared.
    db().exec(QStringLiteral("delete from users"));
    // 110 zeros and a one put the set digit at position 111, counted from 1. Ed Eleven gets the
    // same string with its first digit turned to 1, which adds the login.
    const QString eleven = QString(110, QLatin1Char('0')) + QLatin1Char('1');
    QString some = QString(141, QLatin1Char('0'));
    // Positions count from 1, hence pos - 1. Position 1 is the login and 114 the last named right;
    // 115 is set as well but has no name, so Sam Some's list ends at Other : SM Trips.
    for (int pos : {1, 2, 39, 114, 115}) some[pos - 1] = QLatin1Char('1');
    struct U { const char* name; const char* branch; QString rights; };
    // Nora No has every right but the login and must be missing from the report. Bea Bare's string
    // is one digit long, which checks that a short string is read without the later positions.
    const U users[] = {
        {"Zed Zero", "Castry", QStringLiteral("1") + QString(140, QLatin1Char('0'))},
        {"Nora No", "Borelo", QStringLiteral("0") + QString(140, QLatin1Char('1'))},
        {"Ed Eleven", "Borelo", QStringLiteral("1") + eleven.mid(1)},
        {"Sam Some", "Castry", some},
        {"Bea Bare", "Davelo", QStringLiteral("1")},
    };
    for (const U& u : users)
        db().exec(QStringLiteral("insert into users (Name, Code, PassW, Branch, LidNo) values (?, ?, 'secret-hash', ?, ?)"),
                  {QString::fromLatin1(u.name), QStringLiteral("C") + QString::fromLatin1(u.name).left(3), QString::fromLatin1(u.branch), u.rights});
    const QStringList lines = admin::rightsReportLines(db());
    // Users come grouped by branch. Within Castry, Zed Zero stands before Sam Some, so names are
    // not sorted there. Each user takes a heading with the raw rights, a line for each named right
    // and a line holding one space.
    const QStringList expected{
        QStringLiteral("Ed Eleven,Borelo,") + users[2].rights, QStringLiteral("Login Enabled"), QStringLiteral("Tombstone : Print Order"), QStringLiteral(" "),
        QStringLiteral("Zed Zero,Castry,") + users[0].rights, QStringLiteral("Login Enabled"), QStringLiteral(" "),
        QStringLiteral("Sam Some,Castry,") + some, QStringLiteral("Login Enabled"), QStringLiteral("Policy : Update Contact"),
        QStringLiteral("Stock / Reports : Run Reports Finance"), QStringLiteral("Other : SM Trips"), QStringLiteral(" "),
        QStringLiteral("Bea Bare,Davelo,1"), QStringLiteral("Login Enabled"), QStringLiteral(" "),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(admin::rightNames().size(), 114);
    EXPECT_EQ(admin::rightNames().at(62), QStringLiteral("Vehicles : Auth Trip"));

    auto w = openAdmin();
    w->get<SysadminPanel>()->tool("Button360")->click();
    // The administrator was added by openAdmin() after the direct call, so the file is longer than
    // expected by that user's block: a heading, 114 rights and the closing line, 116 in all.
    const QStringList written = file(QStringLiteral("secure.csv"));
    // The administrator (every right) comes after Ed Eleven, of the same branch.
    EXPECT_EQ(written.size(), expected.size() + 116);
    EXPECT_TRUE(written.at(4).startsWith(QStringLiteral("Orin Admin,Borelo,111")));
    // The stored hash is read from the table, so the check also covers the password that the login
    // really used, besides the fixed text and the login code.
    const QString hash = db().query(QStringLiteral("select PassW from users where Code = 'ORIN'")).first().str(0);
    for (const QString& secret : {QStringLiteral("secret-hash"), hash, QStringLiteral("ORIN")})
        EXPECT_FALSE(written.join(QLatin1Char('\n')).contains(secret)) << secret.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Other : SM Trips")));
}

TEST_F(AuditToolsTest, TheReceiptAndMemberRowsRefuseWithAReasonAndSayDoneOnlyWhenARowChanged) {
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DATUM, Bettot) values ('12345678', 'R100', '150', '2024-06-01', '2024-05-31')"));
    // Two rows share one member number; the credit must reach both, which the count of 2 near the
    // end confirms.
    db().exec(QStringLiteral("insert into lededata (lidno, krediet, branch) values ('12345678', 0, 'Borelo'), ('12345678', 0, 'Borelo')"));
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    struct Case {
        const char* button;
        const char* member;
        const char* value;   // receipt or credit
        const char* refusal; // empty: done
    };
    // The order matters: R999 fails while R100 still holds its old date, and the one successful
    // case of each button comes last in its group. Twelve characters pass for a receipt's policy
    // number but not for a credit's member number, which needs 8.
    const Case cases[] = {
        {"Button24", "1234567", "R100", "Not updated: the policy number must have 8 or 12 characters (it has 7)."},
        {"Button24", "123456789", "R100", "Not updated: the policy number must have 8 or 12 characters (it has 9)."},
        {"Button24", "12345678", "R1", "Not updated: the receipt number must have more than 2 characters."},
        {"Button24", "12345678", "R999", "Not updated: policy 12345678 has no receipt R999, or it holds that date already."},
        {"Button24", "12345678", "R100", ""},
        {"Button39", "123456789012", "50", "Not updated: the member number must have 8 characters (it has 12)."},
        {"Button39", "12345678", "", "Not updated: no credit given."},
        {"Button39", "12345678", "12.50", "Not updated: the credit \"12.50\" is not a whole number of rands."},
        {"Button39", "87654321", "50", "Not updated: no member 87654321, or its credit is 50 already."},
        {"Button39", "12345678", "50", ""},
    };
    // Differs from the date R100 starts with, so the update changes a row; the same date would
    // count as nothing changed.
    p.SysDat1->setDate(QDate(2024, 7, 31));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.member + " " + c.value);
        const bool receipt = QLatin1String(c.button) == QLatin1String("Button24");
        // Both labels are made visible before each click, so finding one hidden afterwards proves
        // that the tool hid it.
        p.Label818->show();
        p.Label824->show();
        (receipt ? p.Edit138 : p.Edit140)->setText(QString::fromLatin1(c.member));
        (receipt ? p.Edit137 : p.Edit141)->setText(QString::fromLatin1(c.value));
        // Counting before the click shows that a refusal adds no audit row and a success exactly
        // one.
        const qsizetype auditsBefore = audits().size();
        p.tool(c.button)->click();
        // An empty refusal text marks a case that must succeed.
        const bool done = !*c.refusal;
        // The refusal stands in the status line itself.
        if (!done) {
            EXPECT_EQ(p.Edit6->text(), QString::fromLatin1(c.refusal));
        }
        EXPECT_EQ(p.Edit8->text(), QString());
        // A success leaves only the label of its own button showing; after a refusal both are
        // hidden.
        EXPECT_EQ(!p.Label818->isHidden(), done && receipt);
        EXPECT_EQ(!p.Label824->isHidden(), done && !receipt);
        EXPECT_EQ(qsizetype(audits().size()), auditsBefore + (done ? 1 : 0));
    }
    EXPECT_EQ(db().query(QStringLiteral("select Bettot from lidkwit where KWITNO = 'R100'")).first().date(u"Bettot"), QDate(2024, 7, 31));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = '12345678' and krediet = 50")), 2);
    const std::vector<AuditRow> rows = audits();
    // The receipt case succeeded before the credit case and each wrote one row, so they are the
    // last two.
    EXPECT_EQ(rows.at(rows.size() - 2).description, QStringLiteral("Updated receipt nr: R100 ,set date to: ") + ui::shortDate(QDate(2024, 7, 31)) + QStringLiteral(". "));
    EXPECT_EQ(rows.back().description, QStringLiteral("Updated Credit for : 12345678 , set to : 50"));
}

TEST_F(AuditToolsTest, PensionersPaidByManualReceiptsMoveToThePensionersBranch) {
    struct R { const char* lidno; const char* descr; int day; };
    // Inserted oldest first: record order is receipt order.
    const R receipts[] = {
        {"11110001", "Manual receipt", 5},                                                         // one receipt: moved
        {"11110002", "Premium", 1}, {"11110002", "MAN", 2}, {"11110002", "man 2", 3}, {"11110002", "Manual", 4},   // three newest manual: moved
        {"11110003", "MAN", 1}, {"11110003", "MAN", 2}, {"11110003", "Premium", 3},                // newest ordinary: stays
        {"11110004", "Manual", 2}, {"11110004", nullptr, 3},                                       // newest without text: stays
        {"11110005", "Manual", 2},                                                                 // already a pensioner: not listed
        {"11110006", "Ma", 2},                                                                     // not "Man": not looked at
    };
    // A missing description is stored as null and not as an empty text, which is the case 11110004
    // tests.
    for (const R& r : receipts)
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DESCR, DATUM) values (?, 'K', '10', ?, ?)"),
                  {QString::fromLatin1(r.lidno), r.descr ? QVariant(QString::fromLatin1(r.descr)) : QVariant(), QDateTime(QDate(2016, 1, r.day), QTime(9, 0))});
    for (const char* m : {"11110001", "11110002", "11110003", "11110004", "11110006"})
        db().exec(QStringLiteral("insert into lededata (lidno, branch) values (?, 'Gorvik')"), {QString::fromLatin1(m)});
    // Has a manual receipt like the others, so only its branch can keep it off the list.
    db().exec(QStringLiteral("insert into lededata (lidno, branch) values ('11110005', 'Borelo Pensioners')"));
    // Asked for before the panel runs, as the move itself would leave no candidates.
    const std::vector<admin::PensionerMove> found = admin::pensionerCandidates(db());
    QStringList who;
    for (const auto& m : found) who << m.lidno;
    EXPECT_EQ(who, (QStringList{QStringLiteral("11110001"), QStringLiteral("11110002")}));

    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.tool("Button659")->click();
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("2 policy rows moved to Borelo Pensioners; listed in br.csv."));
    // The file keeps the branch each policy came from, which the table no longer shows after the
    // move.
    EXPECT_EQ(file(QStringLiteral("br.csv")), (QStringList{QStringLiteral("11110001,Gorvik"), QStringLiteral("11110002,Gorvik")}));
    // The two moved policies and 11110005, which was there from the start.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where branch = 'Borelo Pensioners'")), 3);
    // Again: nothing left to move, an empty list.
    p.tool("Button659")->click();
    // The second run writes the file anew, so the two earlier lines are gone.
    EXPECT_EQ(file(QStringLiteral("br.csv")), QStringList());
}

TEST_F(AuditToolsTest, TheCashierRoleGoesToBranchUsersWhoIssuedReceiptsToday) {
    struct U { const char* name; const char* branch; const char* role; const char* after; };
    // after is the role expected at the end. Only Bo Branch changes: Ca Cashier has the role
    // already, Ho Office belongs to Head Office, and Ye Yesterday issued nothing today.
    const U users[] = {
        {"Bo Branch", "Castry", "Clerk", "Cashier"},
        {"Ca Cashier", "Fenmar", "Cashier", "Cashier"},
        {"Ho Office", "Head Office", "Clerk", "Clerk"},
        {"Ye Yesterday", "Gorvik", "Clerk", "Clerk"},
    };
    for (const U& u : users)
        db().exec(QStringLiteral("insert into users (Name, Code, Branch, role1, LidNo) values (?, ?, ?, ?, '1')"),
                  {QString::fromLatin1(u.name), QString::fromLatin1(u.name).left(2), QString::fromLatin1(u.branch), QString::fromLatin1(u.role)});
    // Bo Branch appears twice but may be named once in the message, and Nobody Known has receipts
    // without a user row, which must not disturb the run.
    for (const char* op : {"Bo Branch", "Ca Cashier", "Ho Office", "Nobody Known", "Bo Branch"})
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DATUM, Operator) values ('1', 'K', '1', ?, ?)"),
                  {QDateTime(kAuditToolsDay, QTime(8, 30)), QString::fromLatin1(op)});
    // 23:00 on the day before is only hours from the fixed clock, so this fails if the tool looks
    // back 24 hours and not at the calendar day.
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DATUM, Operator) values ('1', 'K', '1', ?, 'Ye Yesterday')"),
              {QDateTime(kAuditToolsDay.addDays(-1), QTime(23, 0))});
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.tool("CheckCashier")->click();
    // Ca Cashier is left out, since the message names only users whose role changed.
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Cashier role given to: Bo Branch."));
    for (const U& u : users)
        EXPECT_EQ(db().query(QStringLiteral("select role1 from users where Name = ?"), {QString::fromLatin1(u.name)}).first().str(0),
                  QString::fromLatin1(u.after))
            << u.name;
}

TEST_F(AuditToolsTest, BodyTagsOfARangeGetTheTextInOneSave) {
    // Bodies 9 and 13 lie just outside the range 10 to 12 used below, so a range that reached one
    // too far would show in their tags.
    for (int id = 9; id <= 13; ++id)
        db().exec(QStringLiteral("insert into body (tranid, bodytag, name) values (?, ?, 'X')"), {id, QStringLiteral("Bo%1").arg(id)});
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    // Reads all tags in record order, which lets each case compare the whole table and not just
    // its range.
    auto tags = [&] {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select bodytag from body order by tranid"))) out << r.str(0);
        return out;
    };
    struct Case {
        const char *from, *to, *text;
        const char* refusal;    // empty: done
        QStringList after;
    };
    // Taken once before the loop: the first four cases are refusals and must leave exactly this
    // list.
    const QStringList before = tags();
    // The cases build on each other. After the fifth the tags read Bo10/24, and the sixth appends
    // again to give Bo10/24/24, 10 characters. The last text has 14, so bodies 10 to 12 would
    // reach 24, above the limit of 20; Bo9 (17) and Bo13 (18) would fit, yet they stay as well,
    // because one tag too long stops the whole save.
    const Case cases[] = {
        {"", "12", "/24", "Not updated: \"from\" and \"to\" must be two whole record numbers.", before},
        {"10", "12 or 13", "/24", "Not updated: \"from\" and \"to\" must be two whole record numbers.", before},
        {"12", "10", "/24", "Not updated: \"from\" (12) is above \"to\" (10).", before},
        {"10", "12", "", "Not updated: \"Add Thsi\" is empty, no tag would change.", before},
        {"10", "12", "/24", "", {"Bo9", "Bo10/24", "Bo11/24", "Bo12/24", "Bo13"}},
        {"10", "12", "/24", "", {"Bo9", "Bo10/24/24", "Bo11/24/24", "Bo12/24/24", "Bo13"}},
        {"9", "13", "-0123456789abc", "No tag changed: 3 tags (the first of body 10) would be longer than 20 characters.",
         {"Bo9", "Bo10/24/24", "Bo11/24/24", "Bo12/24/24", "Bo13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " " + c.text);
        p.Edit420->setText(QString::fromLatin1(c.from));
        p.Edit421->setText(QString::fromLatin1(c.to));
        p.Edit422->setText(QString::fromLatin1(c.text));
        p.tool("Button216")->click();
        // For a case that succeeds the tags alone are compared, not the wording of the status
        // line.
        if (*c.refusal) {
            EXPECT_EQ(p.Edit6->text(), QString::fromLatin1(c.refusal));
        }
        EXPECT_EQ(p.Edit8->text(), QString());
        // Checked after refusals too, so a range changed only in part would be noticed.
        EXPECT_EQ(tags(), c.after);
    }
    // A tag that would become another body's: none changes.
    MortuaryApi& api = *w->get<MortuaryApi>();
    // Body 13 now holds the tag that Bo9 would become with an x appended.
    db().exec(QStringLiteral("update body set bodytag = 'Bo9x' where tranid = 13"));
    // Calls the mortuary's interface directly, so the number of changed tags and the reason can be
    // read apart from the panel's wording.
    const MortuaryApi::TagsAppended r = api.appendToTags(db(), 9, 9, QStringLiteral("x"));
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(r.refusal, QStringLiteral("No tag changed: a new tag would be the tag of another body."));
    EXPECT_EQ(tags().first(), QStringLiteral("Bo9"));
}

TEST_F(AuditToolsTest, TestClaimTwoWritesItsNumber) {
    auto w = openAdmin();
    SysadminPanel& p = *w->get<SysadminPanel>();
    // The field holds other text before the click, so the number found there afterwards was
    // written by the tool.
    p.Edit6->setText(QStringLiteral("KL VOTA"));
    p.tool("Button373")->click();
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("16711680"));
}

}  // namespace
