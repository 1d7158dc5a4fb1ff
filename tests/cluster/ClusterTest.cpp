// The program on a three-node MariaDB Galera cluster: workstations spread over
// the nodes, each save one transaction, write conflicts between nodes arriving
// as deadlocks and run again. Needs the cluster scripts/test starts when
// galera-4 is installed; without it every test here is skipped and says why.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/Subsystems.h"
#include "core/Demo.h"
#include "core/LoginPanel.h"
#include "core/Timer.h"
#include "core/Passwords.h"
#include "payments/ReceiptSave.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shared/SaveHold.h"
#include "shared/Schema.h"
#include "support/Cashiers.h"
#include "support/Fixture.h"
#include "support/HoldProxy.h"
#include "support/Outages.h"
#include "support/StoredRights.h"
#include "support/Race.h"
#include "tombstones/SaveCall.h"

using namespace testing_hvx;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<Cluster> cluster;

QString clusterDatabase() { return QStringLiteral("hvxc_%1").arg(QCoreApplication::applicationPid()); }

class ClusterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cluster = Cluster::fromEnvironment();
        if (!cluster) return;
        auto server = cluster->open(0, serverSettings());
        server->exec(QStringLiteral("drop database if exists `") + clusterDatabase() + QLatin1Char('`'));
        schema::createDatabase(*server, clusterDatabase());
        app::initDatabase(*cluster->open(0, settings()));
    }
    static void TearDownTestSuite() {
        if (!cluster) return;
        try {
            cluster->open(0, serverSettings())->exec(QStringLiteral("drop database if exists `") + clusterDatabase() + QLatin1Char('`'));
        } catch (const db::Error&) {
        }
        cluster.reset();
    }
    static db::Settings settings() {
        db::Settings s = serverSettings();
        s.database = clusterDatabase();
        return s;
    }

    void SetUp() override {
        if (!cluster)
            GTEST_SKIP() << "No three-node cluster: HVX_CLUSTER_DIR is not set (scripts/test starts one with "
                            "scripts/cluster when galera-4 is installed).";
        check = node(0);
        // Reads wait until this node has applied what the others committed.
        check->exec(QStringLiteral("set session wsrep_sync_wait = 1"));
        for (const char* t : {"lidkwit", "lededata", "branch", "savekeys", "accesslog", "tbldebitorder", "lidbeweeg", "tblpremium", "users"})
            check->exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    }
    // Waits until node 1 has applied what every node has committed: a causal
    // read, sent as plain text (the wait is not taken for prepared statements).
    void caughtUp() { check->exec(QStringLiteral("select count(*) from branch")); }
    // A workstation on node i, once that node has caught up.
    std::unique_ptr<db::Connection> node(int i) {
        auto c = cluster->open(i, settings());
        c->exec(QStringLiteral("set session wsrep_sync_wait = 1"));
        c->exec(QStringLiteral("select count(*) from branch"));
        c->exec(QStringLiteral("set session wsrep_sync_wait = 0"));
        return c;
    }
    // Cashier t works on node t % 3.
    std::vector<db::Connection*> cashiers(int n) {
        for (int t = 0; t < n; ++t) conns.push_back(node(t % 3));
        std::vector<db::Connection*> out;
        for (auto& c : conns) out.push_back(c.get());
        return out;
    }

    std::unique_ptr<db::Connection> check;
    std::vector<std::unique_ptr<db::Connection>> conns;
};

TEST_F(ClusterTest, EightCashiersOnThreeNodesIssueTwoThousandWholeReceipts) {
    Cashiers k;
    k.seed(*check);
    const Cashiers::Result r = k.run(cashiers(8));
    QStringList told;
    for (const QStringList& e : r.errors) told += e;
    EXPECT_EQ(r.errorCount(), 0) << told.join(QLatin1Char('\n')).toStdString();
    caughtUp();
    int onFile = 0;
    EXPECT_EQ(k.problems(*check, r, &onFile), QStringList());
    EXPECT_EQ(onFile, 2000);
}

// A node cut off from the others refuses the receipt's call before its
// COMMIT (1047): nothing stands, and the cashier is told so at once, not
// "may have been saved" once the node could not be asked in time. The node
// answers for its own session's variables even while it is cut off.
TEST_F(ClusterTest, AReceiptACutOffNodeRefusesIsToldNotSavedAtOnce) {
    Cashiers k;
    k.seed(*check);
    auto c = node(1);
    c->exec(QStringLiteral("select 1"));
    ASSERT_TRUE(testing_hvx::isolate(*cluster, settings(), 1, true));
    Session s;
    s.UserName = QStringLiteral("Cashier 0");
    s.UserBranch = k.branch;
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-00");
    storedAs(s, QString(141, QLatin1Char('1')));
    receipts::NewReceipt r;
    r.member = QStringLiteral("00000001");
    r.amount = r.premium = k.premium;
    QString said;
    QElapsedTimer took;
    took.start();
    try {
        const receipts::Issued is = receipts::issue(*c, s, r);
        said = QStringLiteral("issued ") + is.number;
    } catch (const db::Error& e) {
        said = db::explainSave(e, QStringLiteral("The receipt"));
    }
    const qint64 ms = took.elapsed();
    ASSERT_TRUE(testing_hvx::isolate(*cluster, settings(), 1, false));
    // The node back with the others has applied what they committed meanwhile.
    node(1);
    caughtUp();
    EXPECT_TRUE(said.startsWith(QStringLiteral("The receipt was not saved: "))) << said.toStdString();
    EXPECT_LT(ms, 5000) << said.toStdString();
    EXPECT_EQ(check->query(QStringLiteral("select count(*) as n from lidkwit")).first().toInt(u"n"), 0);
}

// A transaction the node ends without a word (as it does with one it aborted
// for another node's write): the statements after it must not commit on
// their own; the guard takes the end for a deadlock and the save runs again.
TEST_F(ClusterTest, ATransactionEndedUnannouncedRunsAgainWhole) {
    auto c = node(1);
    int attempts = 0;
    db::inSave(*c, [&] {
        ++attempts;
        c->exec(QStringLiteral("insert into branch (branchname) values (?)"), {QStringLiteral("First %1").arg(attempts)});
        if (attempts == 1) c->exec(QStringLiteral("ROLLBACK"));   // the node's silent end, on the first run only
        c->exec(QStringLiteral("insert into branch (branchname) values (?)"), {QStringLiteral("Second %1").arg(attempts)});
    });
    caughtUp();
    EXPECT_EQ(attempts, 2);
    QStringList names;
    for (const db::Row& r : check->query(QStringLiteral("select branchname from branch order by branchname"))) names << r.str(u"branchname");
    EXPECT_EQ(names, QStringList({QStringLiteral("First 2"), QStringLiteral("Second 2")}));
    // Outside a save the session commits each statement as before.
    c->exec(QStringLiteral("insert into branch (branchname) values ('Alone')"));
    caughtUp();
    EXPECT_EQ(check->query(QStringLiteral("select count(*) as n from branch where branchname = 'Alone'")).first().toInt(u"n"), 1);
}

// A node that loses the others while a COMMIT is on its way reports a
// conflict, yet the others may have committed the save. Here a call commits
// its key and its row, then reports a deadlock: the save stands, with the
// row once. A conflict that wrote nothing runs again under the same key.
TEST_F(ClusterTest, ASaveReportedAsAConflictAfterItsCommitStandsOnce) {
    check->exec(QStringLiteral("drop procedure if exists hvx_stands"));
    check->exec(QStringLiteral(
        "create procedure hvx_stands(in p_key char(32), in p_name varchar(60), in p_commits int) begin "
        "  if p_commits = 0 and not exists (select 1 from branch where branchname = concat(p_name, ' tried')) then "
        "    insert into branch (branchname) values (concat(p_name, ' tried')); "
        "  else "
        "    insert into savekeys (savekey, saved, made) values (p_key, current_timestamp, p_name); "
        "    insert into branch (branchname) values (p_name); "
        "    if p_commits = 0 then select p_name as made; end if; "
        "  end if; "
        "  if p_commits = 1 or not exists (select 1 from savekeys where savekey = p_key) then "
        "    signal sqlstate '40001' set mysql_errno = 1213, message_text = 'Deadlock found when trying to get lock'; "
        "  end if; "
        "end"));
    auto c = node(1);
    const tombstones::Called stood =
        tombstones::callSave(*c, QStringLiteral("call hvx_stands(?, ?, ?)"), {QStringLiteral("Stood"), 1}, QStringLiteral("The save"));
    EXPECT_TRUE(stood.lost);
    EXPECT_EQ(stood.made, QStringLiteral("Stood"));
    EXPECT_TRUE(c->savedAfterLostAnswer());
    const tombstones::Called again =
        tombstones::callSave(*c, QStringLiteral("call hvx_stands(?, ?, ?)"), {QStringLiteral("Again"), 0}, QStringLiteral("The save"));
    EXPECT_FALSE(again.lost);
    ASSERT_FALSE(again.answer.empty());
    EXPECT_EQ(again.answer.first().str(u"made"), QStringLiteral("Again"));
    caughtUp();
    auto count = [&](const QString& name) {
        return check->query(QStringLiteral("select count(*) as n from branch where branchname = ?"), {name}).first().toInt(u"n");
    };
    EXPECT_EQ(count(QStringLiteral("Stood")), 1);
    EXPECT_EQ(count(QStringLiteral("Again")), 1);
    EXPECT_EQ(count(QStringLiteral("Again tried")), 1);
    EXPECT_EQ(check->query(QStringLiteral("select count(*) as n from savekeys")).first().toInt(u"n"), 2);
    check->exec(QStringLiteral("drop procedure hvx_stands"));
}

// What a workstation does after a failed save before the next one: the
// handler guard's connection check, which reconnects, and waits without a word
// while its node is joining or cut off from the others. While the server is
// down the check fails at once; the cashier tries again.
bool nextSaveReady(db::Connection& c) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 180000) {
        try {
            c.ensureConnected();
            return true;
        } catch (const db::Error& e) {
            if (!e.isConnectionLost()) return false;
        }
        std::this_thread::sleep_for(250ms);
    }
    return false;
}

// Full state transfers the nodes have sent, as their logs tell.
int fullTransfers() {
    int n = 0;
    for (int i = 1; i <= 3; ++i) {
        QFile log(QDir(cluster->dir).filePath(QStringLiteral("node%1/error.log").arg(i)));
        if (log.open(QIODevice::ReadOnly)) n += int(log.readAll().count("Flushing tables for SST"));
    }
    return n;
}

// One outage of node 2 in the middle of a run (stopped, killed, or cut off
// from the others), ended again by `back`: its cashiers are told once, the
// cashiers on the other nodes never, and every receipt comes out whole.
struct Outage {
    const char* name;
    std::function<bool(Cluster&)> begin, end;
    const char* told;   // how the save in flight fails
    bool mayBeUnknown;  // a save in flight may lose its answer after COMMIT
};

class ClusterOutageTest : public ClusterTest, public ::testing::WithParamInterface<Outage> {};

TEST_P(ClusterOutageTest, OnANodeTellsItsCashiersOnceAndLeavesEveryReceiptWhole) {
    const Outage& o = GetParam();
    Cashiers k;
    k.each = 120;
    k.seed(*check);
    constexpr int outNode = 1;   // node 2
    const Cashiers::Failed failed = [&](int, db::Connection& c, const db::Error&) { return nextSaveReady(c); };
    std::atomic<int> done{0};
    std::atomic<bool> over{false};
    Cashiers::Result r;
    const auto use = cashiers(6);
    int fullCopies = 0, atStart = 0;
    bool began = false, ended = false;
    // The cashiers on one thread, the outage on the other, in the middle of their run.
    race(2, [&](int t) {
        if (t == 0) {
            struct Over { std::atomic<bool>& f; ~Over() { f = true; } } mark{over};
            r = k.run(use, failed, &done);
            return;
        }
        while (done < 100 && !over) std::this_thread::sleep_for(20ms);
        fullCopies = fullTransfers();
        began = o.begin(*cluster);
        atStart = done;
        std::this_thread::sleep_for(2s);
        ended = o.end(*cluster);
    });
    ASSERT_TRUE(began);
    ASSERT_TRUE(ended);
    EXPECT_GT(done.load(), atStart);
    // Caught up by the writes it missed alone, not by a copy of everything
    // (for which a donor stops its own writes).
    EXPECT_EQ(fullTransfers(), fullCopies);
    caughtUp();

    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        const QString all = r.errors[t].join(QLatin1Char('\n'));
        // Every cashier went through the whole run.
        EXPECT_EQ(r.numbers[t].size() + r.errors[t].size(), k.each) << all.toStdString();
        if (t % 3 != outNode) {
            EXPECT_TRUE(r.errors[t].isEmpty()) << all.toStdString();
            continue;
        }
        // Once at most: a cashier between saves as the outage ends may never hear of it.
        EXPECT_LE(r.errors[t].size(), 1) << all.toStdString();
        // A node cut off refuses at once: nothing was saved, and it is said so.
        for (const QString& e : r.errors[t])
            EXPECT_TRUE(e.contains(QLatin1String(o.told)) ||
                        (o.mayBeUnknown && e.startsWith(QLatin1String("The receipt may have been saved: "))))
                << e.toStdString();
    }
    EXPECT_EQ(k.problems(*check, r), QStringList());
}

// Node 2 cut off from the others (on), or back with them (off); returns once
// the node says so: not ready, or caught up.
bool isolate(Cluster& c, int on) {
    const db::Settings s = serverSettings();
    QElapsedTimer waited;
    waited.start();
    bool asked = false;
    // A connection to a node that is changing its state can fail on the way:
    // ask again until the node says where it stands.
    while (waited.elapsed() < 120000) {
        try {
            if (!asked) {
                c.open(1, s)->exec(QStringLiteral("set global wsrep_provider_options = 'gmcast.isolate=%1'").arg(on));
                asked = true;
            }
            const QString state = c.open(1, s)->query(QStringLiteral("show status like 'wsrep_local_state_comment'")).first().value(1).toString();
            const QString ready = c.open(1, s)->query(QStringLiteral("show status like 'wsrep_ready'")).first().value(1).toString();
            if (on ? ready == QLatin1String("OFF") : state == QLatin1String("Synced")) return true;
        } catch (const db::Error& e) {
            if (on && asked && e.isNodeCutOff()) return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

INSTANTIATE_TEST_SUITE_P(
    Outages, ClusterOutageTest,
    ::testing::Values(
        Outage{"Stopped", [](Cluster& c) { return c.node(QStringLiteral("stop-node"), 1); },
               [](Cluster& c) { return c.node(QStringLiteral("start-node"), 1); }, "The receipt was not saved: ", true},
        // A crash: started again, the node recovers its position and takes
        // only what it missed from the others.
        Outage{"Killed", [](Cluster& c) { return c.node(QStringLiteral("kill-node"), 1); },
               [](Cluster& c) { return c.node(QStringLiteral("start-node"), 1); }, "The receipt was not saved: ", true},
        Outage{"CutOff", [](Cluster& c) { return isolate(c, 1); }, [](Cluster& c) { return isolate(c, 0); },
               "The receipt was not saved: this workstation's database node is cut off from the other database nodes", false}),
    [](const ::testing::TestParamInfo<Outage>& i) { return std::string(i.param.name); });

// The earlier node of a branch's list is looked for beside the work and
// taken at a later check; cut off again in between, it is not kept: the
// check goes on through the node that takes work, and the statement after it
// is answered.
TEST_F(ClusterTest, AnEarlierNodeFoundBackAndCutOffAgainBeforeItIsTakenIsLeft) {
    const auto at = [&](int i) { return QStringLiteral("127.0.0.1:%1").arg(cluster->ports[size_t(i)]); };
    db::Settings s = settings();
    s.nodes = QStringList{at(1), at(0)};
    s.homeProbeMs = 0;
    ASSERT_TRUE(isolate(*cluster, 1));
    auto c = db::Connection::open(s);
    EXPECT_EQ(c->node(), at(0));
    ASSERT_TRUE(isolate(*cluster, 0));
    // The check looks for node 2 on another thread; its session is made
    // within a moment.
    c->ensureConnected(60000);
    EXPECT_EQ(c->node(), at(0));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(isolate(*cluster, 1));
    c->ensureConnected(60000);
    EXPECT_EQ(c->node(), at(0));
    try {
        EXPECT_EQ(c->query(QStringLiteral("select 7 as z")).first().toInt(u"z"), 7);
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    ASSERT_TRUE(isolate(*cluster, 0));
}

TEST_F(ClusterTest, FourWorkstationsOnThreeNodesSaveNewMembersOfOneBranch) {
    constexpr int stations = 4;
    Joiners j;
    const int fresh = j.fresh, rejoins = j.rejoins;
    j.seed(*check, stations);
    const Joiners::Result r = j.run(cashiers(stations), clusterDatabase());
    const std::vector<QStringList>& numbers = r.numbers;
    const std::vector<QStringList>& errors = r.errors;
    caughtUp();

    QStringList all;
    for (int w = 0; w < stations; ++w) {
        EXPECT_TRUE(errors[w].isEmpty()) << errors[w].join(QLatin1Char('\n')).toStdString();
        all += numbers[w];
    }
    QSet<QString> distinct(all.begin(), all.end());
    EXPECT_EQ(all.size(), stations * (fresh + rejoins));
    QStringList twice;
    for (const db::Row& d : check->query(QStringLiteral("select lidno, group_concat(concat(ini, ' ', sur)) as who from lededata "
                                                        "group by lidno having count(*) > 1")))
        twice << d.str(u"lidno") + QStringLiteral(": ") + d.str(u"who");
    EXPECT_EQ(distinct.size(), all.size()) << "member numbers given twice: " << twice.join(QStringLiteral("; ")).toStdString();
    auto count = [&](const QString& sql) { return int(check->query(sql).first().toInt(u"n")); };
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from lededata")), stations * (fresh + rejoins));
    EXPECT_EQ(count(QStringLiteral("select count(distinct lidno) as n from lededata")), stations * (fresh + rejoins));
    // Every member with its debit order; every re-joined one with its status
    // and plan movements.
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from lededata l where (select count(*) from tbldebitorder d "
                                   "where d.lidno = l.lidno) <> 1")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from lededata l where l.status = 8 and (select count(*) from lidbeweeg b "
                                   "where b.Lidno = l.lidno and b.LidBeweegKode in ('2', '3')) <> 2")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from lededata where status = 8")), stations * rejoins);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from lidbeweeg")), 2 * stations * rejoins);
    // The counter is the number after the last one given: each search starts
    // seven below it and finds that one free, so the numbers go down by six.
    EXPECT_EQ(count(QStringLiteral("select nextmember as n from branch")),
              count(QStringLiteral("select min(lidno + 0) + 1 as n from lededata where status = 3")));
}

// The script works on a cluster folder named relative to where it runs.
TEST_F(ClusterTest, ANodeStopsAndStartsByARelativeFolder) {
    const QFileInfo dir(cluster->dir);
    auto script = [&](const char* command) {
        QProcess p;
        p.setWorkingDirectory(dir.absolutePath());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QDir(cluster->dir).filePath(QStringLiteral("cluster")), {QString::fromLatin1(command), dir.fileName(), QStringLiteral("3")});
        const bool ended = p.waitForFinished(240000);
        const QString out = QString::fromLocal8Bit(p.readAll());
        EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << command << ": " << out.toStdString();
    };
    script("stop-node");
    EXPECT_THROW(cluster->open(2, serverSettings()), db::Error);
    QElapsedTimer took;
    took.start();
    script("start-node");
    EXPECT_LT(took.elapsed(), 90000);
    EXPECT_EQ(cluster->open(2, serverSettings())->query(QStringLiteral("show status like 'wsrep_local_state_comment'")).first().value(1).toString(),
              QStringLiteral("Synced"));
}

// A window of the program on the cluster: its program folder points at a
// node, hvx.conf holds what the test adds; the dialogs are scripted.
class ClusterWindowTest : public ClusterTest {
protected:
    void SetUp() override {
        ClusterTest::SetUp();
        if (IsSkipped()) return;
        dialogs::install(&dialogs);
        sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
        sysinfo::setScreenSize(QSize(1280, 1024));
        sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
        sysinfo::setQuitHandler([] {});
        k.seed(*check);
        const Operator o;
        check->exec(QStringLiteral("insert into users (Name, Code, PassW, Expire, LidNo, Branch, UserLock, LoggedOn, Logout) "
                                   "values (?, ?, ?, ?, ?, ?, '1', 'N', 100000)"),
                    {o.name, o.code, passwords::hash(o.password), o.expire, o.rights, k.branch});
    }
    void TearDown() override {
        if (win) win->Timer1->stop();
        win.reset();
        dialogs::install(nullptr);
        sysinfo::setNow({});
        sysinfo::setAdapterAddress(std::nullopt);
        sysinfo::setScreenSize({});
        ClusterTest::TearDown();
    }
    // Logged in on node `at` (through the line on `through` when given).
    MainWindow& loggedIn(int at, const QHash<QString, QString>& conf = {}, unsigned through = 0) {
        const QString folder = QDir(tmp.path()).filePath(QStringLiteral("KORVEL6"));
        demo::FolderSettings f;
        f.port = through ? through : cluster->ports[size_t(at)];
        f.database = clusterDatabase();
        f.password = serverSettings().password;
        demo::prepareFolder(folder, f);
        QHash<QString, QString> values = conf;
        values.insert(QStringLiteral("DbPassword"), serverSettings().password);
        Config::write(folder, values);
        win = app::makeMainWindow(folder);
        auto* login = win->get<LoginPanel>();
        login->DataHost->setEditText(QStringLiteral("127.0.0.1"));
        login->DataName->setEditText(clusterDatabase());
        const Operator o;
        login->UsersName1->setText(o.code);
        login->Password->setText(o.password);
        login->GoInClick();
        EXPECT_TRUE(win->session.loggedIn) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        // It reads what node 1 holds.
        win->db().queryBatch({QStringLiteral("set session wsrep_sync_wait = 1"), QStringLiteral("select count(*) from branch"),
                              QStringLiteral("set session wsrep_sync_wait = 0")});
        return *win;
    }
    QString port(int i) const { return QStringLiteral("127.0.0.1:%1").arg(cluster->ports[size_t(i)]); }
    // A cashier's Save as the receipts panel does it: the connection check,
    // the receipt, a refusal reported. The number, or empty.
    QString receipt(int member) {
        if (!win->connectionReady()) return {};
        receipts::NewReceipt r;
        r.member = QStringLiteral("%1").arg(member + 1, 8, 10, QLatin1Char('0'));
        r.amount = r.premium = k.premium;
        try {
            return receipts::issue(win->db(), win->session, r).number;
        } catch (const db::Error& e) {
            win->report(db::explainSave(e, QStringLiteral("The receipt")));
        }
        return {};
    }
    // Save as the Receipts panel does it when a save may be held: the held
    // receipt looked up first (nothing saved when it is found or cannot be
    // told), a failure told and held when its outcome is unknown.
    QString heldReceipt(int member) {
        if (!win->connectionReady()) return {};
        const auto number = [&](const QString& key) -> QString {
            const auto k = win->db().query(QStringLiteral("select made from savekeys where savekey = ? and made is not null"), {key});
            return k.empty() ? QString() : QStringLiteral("Receipt ") + k.first().str(u"made");
        };
        if (hold.before(win->db(), {QString::number(member)}, number) != SaveHold::Next::Save) return {};
        receipts::NewReceipt r;
        r.member = QStringLiteral("%1").arg(member + 1, 8, 10, QLatin1Char('0'));
        r.amount = r.premium = k.premium;
        try {
            return receipts::issue(win->db(), win->session, r).number;
        } catch (const db::Error& e) {
            hold.failed(e, QStringLiteral("The receipt"));
        }
        return {};
    }
    SaveHold hold;
    QStringList onFile() {
        caughtUp();
        QStringList out;
        for (const db::Row& r : check->query(QStringLiteral("select KWITNO from lidkwit order by KWITNO + 0"))) out << r.str(u"KWITNO");
        return out;
    }

    Cashiers k;
    ScriptedDialogs dialogs;
    QTemporaryDir tmp;
    std::unique_ptr<MainWindow> win;
};

// A node cut off from the others: the receipt in hand is refused at once as
// not saved; the next one waits behind the waiting panel, past the time that
// used to end such a wait (200 s, here shortened), while the window goes on
// and its timer fires; once the node is back it is issued, and nothing more
// was said.
TEST_F(ClusterWindowTest, ACutOffNodeRefusesOnceAndTheNextReceiptWaitsBehindThePanel) {
    MainWindow& w = loggedIn(1);
    ASSERT_EQ(receipt(0), QStringLiteral("1"));
    w.db().settings().nodeWaitMs = 300;
    w.Timer1->setInterval(20);
    ASSERT_TRUE(isolate(*cluster, 1));

    QElapsedTimer took;
    took.start();
    EXPECT_EQ(receipt(1), QString());
    EXPECT_LT(took.elapsed(), 5000);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(
        QStringLiteral("The receipt was not saved: this workstation's database node is cut off from the other database nodes")))
        << dialogs.errors[0].toStdString();

    bool shown = false, rejoined = false;
    QString what;
    int ticks = 0;
    std::thread back;
    QTimer::singleShot(1500, &w, [&] {
        auto* p = w.findChild<QDialog*>(QStringLiteral("WaitingPanel"));
        shown = p && p->isVisible() && p->isModal();
        if (p) what = p->findChild<QLabel*>(QStringLiteral("WaitWhat"))->text();
        ticks = w.session.Nowlogged;
        back = std::thread([&] {
            try {
                rejoined = isolate(*cluster, 0);
            } catch (...) {
                rejoined = false;
            }
        });
    });
    took.restart();
    const QString second = receipt(1);
    if (back.joinable()) back.join();
    EXPECT_TRUE(rejoined);
    EXPECT_EQ(second, QStringLiteral("2"));
    EXPECT_GT(took.elapsed(), 1500);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(what.startsWith(QStringLiteral("This workstation's database node %1 is cut off from the other database nodes.").arg(port(1))))
        << what.toStdString();
    EXPECT_GT(ticks, 5);
    EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(onFile(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

// A branch writes through the first node of its list that takes work: the
// login's node is left for it, a stopped one for the next, and the first is
// taken again once it is back.
TEST_F(ClusterWindowTest, ABranchWritesThroughItsHomeNodeAndReturnsToItOnceItIsBack) {
    MainWindow& w = loggedIn(0, {{QStringLiteral("Nodes.Borelo"), port(1) + QLatin1Char(',') + port(2) + QLatin1Char(',') + port(0)}});
    EXPECT_EQ(w.db().node(), port(1));
    EXPECT_EQ(receipt(0), QStringLiteral("1"));
    w.db().settings().homeProbeMs = 0;

    ASSERT_TRUE(cluster->node(QStringLiteral("stop-node"), 1));
    EXPECT_EQ(receipt(1), QStringLiteral("2"));
    EXPECT_EQ(w.db().node(), port(2));

    // Looked for beside the operator's actions, not before them: the next
    // checks find it back.
    ASSERT_TRUE(cluster->node(QStringLiteral("start-node"), 1));
    QElapsedTimer waited;
    waited.start();
    while (w.db().node() != port(1) && waited.elapsed() < 30000) {
        EXPECT_TRUE(w.connectionReady());
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(w.db().node(), port(1));
    EXPECT_EQ(receipt(2), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(onFile(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// The tick's check has a connection of its own: with the branch's node list
// it meets the cut-off node before the window does, and goes on through the
// next node as the window will. The ticker tells no outage of its own; the
// window's box is the one word of it.
TEST_F(ClusterWindowTest, TheTicksCheckGoesOnThroughTheNextNodeAndTellsNoOutageOfItsOwn) {
    MainWindow& w = loggedIn(1, {{QStringLiteral("Nodes.Borelo"), port(1) + QLatin1Char(',') + port(0)}});
    ASSERT_EQ(w.db().node(), port(1));
    w.Timer1->stop();
    const auto tick = [&] {
        w.Timer1Timer();
        const CoreTimer* t = w.get<CoreTimer>();
        QElapsedTimer waited;
        waited.start();
        while (t->checking() && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(t->checking());
    };
    tick();   // the check's connection on node 2 too
    ASSERT_TRUE(isolate(*cluster, 1));
    tick();
    EXPECT_FALSE(w.tickerText.contains(QLatin1String("cannot be reached"))) << w.tickerText.toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(isolate(*cluster, 0));
}

// A node cut off from the others while a receipt's call waits for its last
// row: the COMMIT after it is refused (the handler's ROLLBACK too), nothing
// was written, and the cashier is told so at once, not "may have been saved"
// after a wait for a node that is not coming.
TEST_F(ClusterWindowTest, ACutOffThatRefusesTheReceiptsCommitIsToldAtOnceAsNotSaved) {
    MainWindow& w = loggedIn(1, {{QStringLiteral("DbLockWaitSeconds"), QStringLiteral("40")}});
    ASSERT_EQ(receipt(0), QStringLiteral("1"));
    // Another session on node 2 holds the save keys, so that the call waits
    // at its key, the step before its COMMIT; the node is cut off meanwhile,
    // then the session lets go.
    std::atomic<bool> holding{false}, cut{false};
    std::string thrown;   // read once the thread has joined
    std::thread other([&] {
        try {
            auto holder = node(1);
            db::Transaction tx(*holder);
            holder->query(QStringLiteral("select savekey from savekeys for update"));
            holding = true;
            std::this_thread::sleep_for(1s);
            cut = isolate(*cluster, 1);
            holder->close();
        } catch (const db::Error& e) {
            thrown = e.message().toStdString();
            holding = true;
        } catch (const std::exception& e) {
            thrown = e.what();
            holding = true;
        } catch (...) {
            thrown = "an exception that is no std::exception";
            holding = true;
        }
    });
    while (!holding) std::this_thread::sleep_for(10ms);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(receipt(1), QString());
    other.join();
    EXPECT_EQ(thrown, std::string());
    ASSERT_TRUE(cut);
    EXPECT_LT(took.elapsed(), 30000);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(
        QStringLiteral("The receipt was not saved: this workstation's database node is cut off from the other database nodes")))
        << dialogs.errors[0].toStdString();
    ASSERT_TRUE(isolate(*cluster, 0));
    EXPECT_EQ(onFile(), QStringList({QStringLiteral("1")}));
    EXPECT_EQ(receipt(1), QStringLiteral("2"));
    EXPECT_EQ(onFile(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    (void)w;
}

// A branch without a node list: a receipt's answer held by a hung line
// while its node is cut off from the others. The save cannot ask whether it
// was written and says it may have been saved; the next Save, once the node
// is back, looks its key up, finds it on file and saves nothing again.
TEST_F(ClusterWindowTest, AReceiptCaughtByACutOffNodeIsFoundOnFileAtTheNextSave) {
    std::string lineThrew;
    HoldProxy line("127.0.0.1", std::uint16_t(cluster->ports[1]), [&](const std::string& e) { lineThrew += e; });
    MainWindow& w = loggedIn(1, {{QStringLiteral("DbTimeoutSeconds"), QStringLiteral("2")}}, line.port());
    ASSERT_EQ(heldReceipt(0), QStringLiteral("1"));
    w.db().settings().outcomeWaitMs = 8000;
    std::atomic<bool> cut{false}, held{false};
    std::string thrown;   // read once the thread has joined
    // The call reaches the node and commits; its answer waits on the line.
    w.db().faults = [&](bool after, const QString& sql) {
        if (!after && !held && sql.startsWith(QLatin1String("call receipt_issue"))) {
            line.hold(true, true);
            held = true;
        }
        return false;
    };
    std::thread other([&] {
        try {
            while (!held) std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(500ms);
            cut = isolate(*cluster, 1);
        } catch (const std::exception& e) {
            thrown = e.what();
        } catch (...) {
            thrown = "an exception that is no std::exception";
        }
        line.hold(false);
    });
    EXPECT_EQ(heldReceipt(1), QString());
    held = true;   // the thread ends even if the call was never sent
    other.join();
    w.db().faults = nullptr;
    EXPECT_EQ(thrown, std::string());
    ASSERT_TRUE(cut);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The receipt may have been saved: "))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(hold.held());

    ASSERT_TRUE(isolate(*cluster, 0));
    EXPECT_EQ(heldReceipt(1), QString());
    EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Receipt 2 was saved: it was looked up and found on file. Nothing was saved again."));
    EXPECT_EQ(onFile(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // Settled: the next Save is a receipt of its own.
    EXPECT_EQ(heldReceipt(2), QStringLiteral("3"));
    EXPECT_EQ(onFile(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(lineThrew, std::string());
}

// A cashier's window on node 2 through each outage of the node or of its
// line, with and without the branch's node list, and through a row another
// workstation holds there, in the middle of New Rec and Save: the window's
// events never wait as long as a second, the cashier hears of each outage in
// exactly one box, saying what the program does (goes on through node 1, or
// waits until node 2 is back), the waiting panel names the node by host and
// port, and exactly the receipts the cashier was given are on file.
struct Fault {
    const char* name;
    testing_hvx::Outage outage;
    // The one box, in each of the ways the outage may be met (New Rec's
    // statement, the Save, a move the save made); %1 node 2 as the window
    // reaches it, %2 node 1. Empty: no box.
    QStringList box;
    const char* panel;   // what the waiting panel must have said at some point, or empty
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// An outage told by the statement of an action without a name, or by the Save.
QStringList told(const QString& reason, const QString& doing, bool nothingDone = false) {
    QString first = reason;
    first[0] = first[0].toUpper();
    return {first + (nothingDone ? QStringLiteral(": nothing was done, and ") : QStringLiteral(": ")) + doing + QLatin1Char('.'),
            QStringLiteral("The receipt was not saved: ") + reason + QStringLiteral("; ") + doing + QLatin1Char('.')};
}

class ClusterFaultTest : public ClusterTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(ClusterFaultTest, TheWindowGoesOnAndTheCashierIsToldOnceAndTruly) {
    const Fault& f = GetParam();
    const testing_hvx::Outage& o = f.outage;
    const testing_hvx::OutageSeen s = runOutage(*cluster, settings(), o);
    std::cout << f.name << ": the window's events waited " << s.longestGapMs << " ms at most; New Rec " << s.newRecMs
              << " ms, Save " << s.saveMs << " ms\n";
    ASSERT_TRUE(s.problem.isEmpty()) << s.problem.toStdString();
    EXPECT_LT(s.longestGapMs, 1000);
    const QString all = (s.errors + s.messages + s.panels).join(QLatin1Char('\n'));
    const auto fill = [&](QString text) { return text.replace(QLatin1String("%1"), s.at).replace(QLatin1String("%2"), s.next); };
    const QStringList said = s.errors + s.messages;
    if (f.box.isEmpty()) {
        EXPECT_TRUE(said.isEmpty()) << all.toStdString();
    } else {
        ASSERT_EQ(said.size(), 1) << all.toStdString();
        EXPECT_TRUE(std::any_of(f.box.begin(), f.box.end(), [&](const QString& w) {
            return said[0] == fill(w) || said[0].startsWith(fill(w) + QStringLiteral("\nDetails: "));
        })) << said[0].toStdString();
    }
    // The panel names the node it waits for by host and port.
    for (const QString& p : s.panels)
        EXPECT_TRUE(p.contains(s.at) || p.contains(s.next)) << p.toStdString();
    if (*f.panel) { EXPECT_TRUE(s.panels.contains(fill(QString::fromUtf8(f.panel)))) << all.toStdString(); }
    // One outage, one story: where the window went on through another node,
    // the ticker does not say the program waits for the one it left.
    if (o.nodeList) {
        for (const QString& t : s.tickers)
            EXPECT_FALSE(t.contains(QLatin1String("waits until")) || t.contains(QLatin1String("nothing was done"))) << t.toStdString();
    }
    EXPECT_TRUE(s.back) << all.toStdString();
    EXPECT_EQ(s.saidSaved, s.onFile) << all.toStdString();
}

using K = testing_hvx::Outage;
const QString kWaits = QStringLiteral("the program waits until %1 is back");
const QString kGoesOn = QStringLiteral("this workstation goes on through %2");
const QString kSilent = QStringLiteral("the database server does not answer");
const QString kCutOff = QStringLiteral("this workstation's database node is cut off from the other database nodes");
const QString kLost = QStringLiteral("the connection to the database was lost");
// A save that met the outage and went on through node 1.
const QString kMovedSilent = QStringLiteral("The database node %1 does not answer: this workstation goes on through %2.");
// The program's lock wait, 10 s a try, and one of 1 s a try.
constexpr const char* kLocked =
    "The database server at %1 answers: this action waits until another workstation's work on the same records is done, at most "
    "30 seconds in all. If that work is not done by then, nothing is saved and you are told so.";
constexpr const char* kLockedQuick =
    "The database server at %1 answers: this action waits until another workstation's work on the same records is done, at most "
    "3 seconds in all. If that work is not done by then, nothing is saved and you are told so.";

INSTANTIATE_TEST_SUITE_P(
    Outages, ClusterFaultTest,
    ::testing::Values(
        Fault{"Stopped", {K::Stop, false, 6, 2}, told(kSilent, kWaits), ""},
        Fault{"StoppedWithNodeList", {K::Stop, true, 6, 2}, told(kSilent, kGoesOn) << kMovedSilent, ""},
        Fault{"CutOff", {K::CutOff, false, 6, 2}, told(kCutOff, kWaits, true),
              "This workstation's database node %1 is cut off from the other database nodes. The program goes on as soon as it "
              "answers again."},
        Fault{"CutOffWithNodeList", {K::CutOff, true, 6, 2},
              told(kCutOff, kGoesOn, true)
                  << QStringLiteral("The database node %1 is cut off from the other database nodes: this workstation goes on "
                                    "through %2."),
              ""},
        Fault{"Killed", {K::Kill, false, 6, 2},
              told(QStringLiteral("the database server cannot be reached"), kWaits) + told(kLost, kWaits),
              "The database server at %1 cannot be reached. The program goes on as soon as it answers again."},
        // Found by the check before New Rec, or by a statement.
        Fault{"KilledWithNodeList", {K::Kill, true, 6, 2},
              told(kLost, kGoesOn) << QStringLiteral("The database node %1 cannot be reached: this workstation goes on through %2.")
                                   << QStringLiteral("The connection to the database node %1 was lost: this workstation goes on "
                                                     "through %2."),
              ""},
        Fault{"HeldLine", {K::HeldLine, false, 6, 2}, told(kSilent, kWaits), ""},
        Fault{"HeldLineWithNodeList", {K::HeldLine, true, 6, 2}, told(kSilent, kGoesOn) << kMovedSilent, ""},
        // Another workstation's row: the server answers, the save waits for it
        // and goes on once it is let go, or says so once the wait runs out.
        Fault{"LockWait", {K::LockWait, false, 3, 2}, {}, kLocked},
        Fault{"LockWaitRunsOut", {K::LockWait, false, 8, 2, 1},
              {QStringLiteral("The receipt was not saved: other workstations kept the same records busy; nothing was written, "
                              "try again.")},
              kLockedQuick}),
    [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

}  // namespace
