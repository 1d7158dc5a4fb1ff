/*
 * Gives the test program a database of its own, makes connections fail at chosen moments, and
 * builds the rows and windows the application tests work on. database() creates the database on
 * first use and the other helpers go through it; a static object drops it when the program ends.
 * SetUp empties the tables and puts replacements in place for dialogs, clock, screen and network
 * address before a test makes its windows, and TearDown takes them away after the extra desks are
 * gone. The fault helpers put a hook on one connection, which is asked before and after a
 * statement and answers true where the fault is to strike.
 */
#include "support/Fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Subsystems.h"
#include "core/Demo.h"
#include "core/Timer.h"
#include "core/LoginPanel.h"
#include "core/Passwords.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Schema.h"

namespace testing_hvx {

// No database is named here: database() has to connect once before its database exists, and the
// others fill in the name themselves.
db::Settings serverSettings() {
    db::Settings s;
    s.host = qEnvironmentVariable("HVX_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("HVX_TEST_PORT", QStringLiteral("3306")).toUInt();
    s.user = qEnvironmentVariable("HVX_TEST_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("HVX_TEST_PASSWORD");
    s.compress = false;
    return s;
}

// Shard index 0 of a program app-tests running as process 4711 gives hvxt_app_tests_part1_4711.
// The first call fixes the name, so the application's name must be set by then.
QString databaseName() {
    // A program run in parts (GoogleTest's shards) names its part: each has a database of its own.
    static const QString part = qEnvironmentVariableIsSet("GTEST_SHARD_INDEX")
                                    ? QStringLiteral("_part%1").arg(qEnvironmentVariableIntValue("GTEST_SHARD_INDEX") + 1)
                                    : QString();
    static const QString name = QStringLiteral("hvxt_%1%2_%3")
                                    .arg(QCoreApplication::applicationName().replace(QLatin1Char('-'), QLatin1Char('_')), part)
                                    .arg(QCoreApplication::applicationPid());
    return name;
}

namespace {
// Must stay above dropper: statics of one file are destroyed in reverse order, so the connection
// is still alive when the database is dropped.
std::unique_ptr<db::Connection> primary;

struct Dropper {
    ~Dropper() {
        if (!primary) return;
        // An exception leaving a destructor would end the program, so a failed drop is passed
        // over.
        try {
            primary->exec(QStringLiteral("drop database if exists `") + databaseName() + QLatin1Char('`'));
        } catch (...) {
        }
        primary.reset();
    }
} dropper;
}  // namespace

// Uses two connections: the first, without a database, drops a leftover of the same name and
// creates a new one, and the second works inside it. The null check has no lock, so make the first
// call before threads need it.
db::Connection& database() {
    if (!primary) {
        auto server = db::Connection::open(serverSettings());
        server->exec(QStringLiteral("drop database if exists `") + databaseName() + QLatin1Char('`'));
        schema::createDatabase(*server, databaseName());
        db::Settings s = serverSettings();
        s.database = databaseName();
        primary = db::Connection::open(s);
        app::initDatabase(*primary);
    }
    return *primary;
}

std::unique_ptr<db::Connection> newConnection() {
    // Called for its effect: the database must exist before a connection can name it.
    database();
    db::Settings s = serverSettings();
    s.database = databaseName();
    return db::Connection::open(s);
}

void clearTables() {
    db::Connection& c = database();
    // A table whose counter never moved holds no row and needs no truncate
    // (the hundred image library tables would cost a second a test).
    const auto untouched = c.query(QStringLiteral("select lower(table_name) as t from information_schema.tables "
                                                  "where table_schema = database() and auto_increment = 1"));
    QStringList skip;
    for (const auto& r : untouched) skip << r.str(u"t");
    // Tables without a counter have null there, so they are not in the skip list and are emptied
    // as well. Truncating also resets the counter, so row numbers start again at 1 in each test.
    for (const QString& t : db::tableNames(c))
        if (!skip.contains(t)) c.exec(QStringLiteral("truncate table `") + t + QLatin1Char('`'));
}

// Lets a test store duplicates while the object lives. `columns` is the key's column list, needed
// to build the key again.
WithoutUniqueKey::WithoutUniqueKey(const QString& table, const QString& key, const QString& columns)
    : table_(table), key_(key), columns_(columns) {
    database().exec(QStringLiteral("alter table `%1` drop index `%2`").arg(table_, key_));
}

WithoutUniqueKey::~WithoutUniqueKey() {
    try {
        // The rows go first, because duplicates among them would keep the unique key from being
        // added.
        database().exec(QStringLiteral("delete from `%1`").arg(table_));
        database().exec(QStringLiteral("alter table `%1` add unique key `%2` (%3)").arg(table_, key_, columns_));
    } catch (const std::exception& e) {
        // A destructor must not throw, so the failure is reported to the running test instead;
        // later tests would otherwise run without the key unnoticed.
        ADD_FAILURE() << "the unique key " << key_.toStdString() << " was not put back: " << e.what();
    }
}

namespace {
// A write sent outside any transaction: it commits as it is answered.
bool writtenAlone(db::Connection& c, const QString& sql) {
    static const QRegularExpression write(QStringLiteral("^\\s*(insert|update|delete|replace)\\s"), QRegularExpression::CaseInsensitiveOption);
    // Lines for the access log are left out, so an audit entry is not taken for the save under
    // test.
    return c.transactionDepth() == 0 && write.match(sql).hasMatch() && !sql.contains(QLatin1String("into accesslog"), Qt::CaseInsensitive);
}
}  // namespace

// Lost and Unknown strike after the commit, the other faults before it. The two unknown kinds also
// break each look-up of the save's key, so the caller cannot find out what happened. The hook is
// not used up: it strikes at every matching statement until it is replaced.
void injectCommitFault(db::Connection& c, CommitFault f, const QStringList& calls, bool alone) {
    const bool unknown = f == CommitFault::Unknown || f == CommitFault::UnknownNotSent;
    // Shortens the wait for an outcome that will not come. It changes the connection's own
    // settings and is not put back here.
    if (unknown) c.settings().outcomeWaitMs = 300;
    c.faults = [f, unknown, calls, alone, &c](bool after, const QString& sql) {
        const bool commits = sql == QLatin1String("COMMIT") || (alone && writtenAlone(c, sql)) ||
                             std::any_of(calls.begin(), calls.end(), [&](const QString& p) {
                                 // The opening bracket ends the name: with `save` in the list,
                                 // "call save(" matches and "call saveall(" does not.
                                 return sql.startsWith(QStringLiteral("call ") + p + QLatin1Char('('));
                             });
        if (commits) return after == (f == CommitFault::Lost || f == CommitFault::Unknown);
        // The save's look-up of its key, not the sweep of old keys.
        return unknown && !after && sql.startsWith(QLatin1String("select savekey from savekeys"));
    };
}

// Strikes once, at the first statement after a commit. The commit's own after-call only moves the
// state on, the next before-call answers true, and from then on everything passes. Entries in
// `commits` are matched as the beginning of a statement, not as procedure names.
void dropAfterCommit(db::Connection& c, const QStringList& commits) {
    enum { Before, Committed, Dropped };
    // Held through a pointer so that copies of the hook share one state; a captured int could not
    // be changed in a lambda that is not mutable.
    auto state = std::make_shared<int>(Before);
    c.faults = [state, commits](bool after, const QString& sql) {
        const bool commit = sql == QLatin1String("COMMIT") ||
                            std::any_of(commits.begin(), commits.end(), [&](const QString& p) { return sql.startsWith(p); });
        if (*state == Before && after && commit) *state = Committed;
        else if (*state == Committed && !after) {
            *state = Dropped;
            return true;
        }
        return false;
    };
}

// Like dropAfterCommit, but a single write outside a transaction counts as the save too, because
// it is final as soon as it is answered.
void dropAfterSave(db::Connection& c) {
    enum { Before, Stood, Dropped };
    auto state = std::make_shared<int>(Before);
    c.faults = [state, &c](bool after, const QString& sql) {
        if (*state == Stood && !after) {
            *state = Dropped;
            return true;
        }
        if (*state != Before || !after) return false;
        if (sql == QLatin1String("COMMIT") || writtenAlone(c, sql)) *state = Stood;
        return false;
    };
}

// The temporary folder has to exist before makeFolder builds the settings folder inside it. The
// empty quit handler keeps code under test from ending the test program.
void AppTest::SetUp() {
    clearTables();
    dialogs::install(&dialogs);
    sysinfo::setNow({});
    sysinfo::setScreenSize(QSize(1280, 1024));
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    sysinfo::setQuitHandler([] {});
    tmp = std::make_unique<QTemporaryDir>();
    folder_ = makeFolder(QStringLiteral("KORVEL6"));
}

// The check started by the timer reports through the event loop, so events are processed until it
// is done; without this a test would look at the result too early. A window without a CoreTimer is
// not waited for.
void AppTest::tick(MainWindow& w) {
    w.Timer1Timer();
    const CoreTimer* t = w.get<CoreTimer>();
    QElapsedTimer waited;
    waited.start();
    while (t && t->checking() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (t && t->checking()) ADD_FAILURE() << "the tick's check did not report within 30 s";
}

void AppTest::TearDown() {
    // The windows go first, while the dialogs and the other replacements they may use are still in
    // place.
    desks_.clear();
    dialogs::install(nullptr);
    sysinfo::setNow({});
    sysinfo::setAdapterAddress(std::nullopt);
    sysinfo::setScreenSize({});
}

QString AppTest::makeFolder(const QString& name) {
    QString f = QDir(tmp->path()).filePath(name);
    demo::FolderSettings s;
    db::Settings server = serverSettings();
    s.host = server.host;
    s.port = server.port;
    s.user = server.user;
    s.database = databaseName();
    s.workstation = QStringLiteral("11-22-33-44-55-66");
    demo::prepareFolder(f, s);
    // Written after prepareFolder has made the folder, as the settings given to it carry no
    // password.
    Config::write(f, {{QStringLiteral("DbPassword"), server.password}});
    return f;
}

std::unique_ptr<MainWindow> AppTest::makeWindow(const QString& f) {
    auto w = app::makeMainWindow(f.isEmpty() ? folder_ : f);
    // The test server, whatever the tenant's host list says.
    w->get<LoginPanel>()->DataHost->setEditText(serverSettings().host);
    w->get<LoginPanel>()->DataName->setEditText(databaseName());
    return w;
}

// With clearPassword the password is stored as typed, otherwise as its hash. The returned row
// number is what storeRights expects.
int AppTest::givenOperator(const Operator& o) {
    db().exec(QStringLiteral("insert into users (Name, Code, PassW, Expire, LidNo, Branch, UserLock, LoggedOn, LastMac, Logout, role1, role2) "
                             "values (?, ?, ?, ?, ?, ?, '1', ?, ?, ?, ?, ?)"),
              {o.name, o.code, o.clearPassword ? o.password : passwords::hash(o.password), o.expire, o.rights, o.branch,
               o.loggedOn, o.lastMac, o.logout, o.role1, o.role2});
    return int(db().lastInsertId());
}

void AppTest::storeRights(int userId, const std::vector<int>& indexes, bool granted) {
    const db::Result r = db().query(QStringLiteral("select LidNo from users where tranid = ?"), {userId});
    // This ends only the method, not the test, so the caller carries on after a missing row.
    ASSERT_FALSE(r.empty()) << "no users row " << userId;
    QString rights = r.first().str(u"LidNo");
    for (int i : indexes) {
        // Fills up with '0' so the index exists: setting right 5 in "11" first gives "110000" and
        // then "110001".
        if (rights.size() <= i) rights += QString(i + 1 - rights.size(), QLatin1Char('0'));
        rights[i] = granted ? QLatin1Char('1') : QLatin1Char('0');
    }
    db().exec(QStringLiteral("update users set LidNo = ? where tranid = ?"), {rights, userId});
}

void AppTest::givenBranches(const QStringList& names) {
    for (const QString& n : names)
        db().exec(QStringLiteral("insert into branch (branchname, BranchTel) values (?, ?)"), {n, QStringLiteral("tel ") + n});
}

void AppTest::givenCodes(int group, const QStringList& descriptions) {
    // Codes count from 1 in list order, so the first description gets GenericID 1.
    for (int i = 0; i < descriptions.size(); ++i)
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (?, ?, ?)"),
                  {group, i + 1, descriptions[i]});
}

std::vector<AuditRow> AppTest::audits() {
    std::vector<AuditRow> out;
    // Row order is the order of writing, which lastAudit relies on when it takes the last element.
    for (const auto& r : db().query(QStringLiteral("select * from accesslog order by tranid")))
        out.push_back({r.str(u"User"), r.str(u"Member"), r.str(u"Description"), r.str(u"mac")});
    return out;
}

AuditRow AppTest::lastAudit() {
    auto all = audits();
    return all.empty() ? AuditRow{} : all.back();
}

// Returns nothing about success; look at w.session.loggedIn, as secondDesk does.
void AppTest::login(MainWindow& w, const QString& code, const QString& password) {
    w.get<LoginPanel>()->UsersName1->setText(code);
    w.get<LoginPanel>()->Password->setText(password);
    w.get<LoginPanel>()->GoInClick();
}

// The test's own window counts as desk 1, so the first call makes DESK2 with an address ending in
// 02. An operator left at the default code gets a new one, so that two desks do not share it. The
// reference holds until TearDown clears desks_; adding more desks does not move the window.
MainWindow& AppTest::secondDesk(Operator o) {
    const int n = int(desks_.size()) + 2;
    if (o.code == Operator{}.code) {
        o.code = QStringLiteral("DESK%1").arg(n);
        o.name = QStringLiteral("Desk%1 Operator").arg(n);
    }
    givenOperator(o);
    desks_.push_back(makeWindow());
    MainWindow& w = *desks_.back();
    // Set before the login, so that the login already runs under this desk's own address.
    w.session.mymac = QStringLiteral("77-77-77-77-77-%1").arg(n, 2, 10, QLatin1Char('0'));
    login(w, o.code, o.password);
    EXPECT_TRUE(w.session.loggedIn) << "the second desk's operator " << o.code.toStdString() << " is not logged in";
    return w;
}

}  // namespace testing_hvx
