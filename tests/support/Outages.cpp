/*
 * Puts a cashier's window on one node of the cluster, breaks that node, its line or a row lock,
 * and records what two presses go through meanwhile. runOutage drives it: one receipt as a
 * baseline, the outage on a second thread, New Rec and Save on the window's thread, then one more
 * receipt. The two threads meet through the atomics begun and ended, and the thrown text is read
 * after the join. until polls a node's wsrep status through state, and is how isolate and
 * runOutage know that a node has left or rejoined. Told and two timers collect what the cashier
 * sees into OutageSeen, whose problem tells a spoiled run from a bad result.
 */
#include "support/Outages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <signal.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/Subsystems.h"
#include "core/Demo.h"
#include "core/LoginPanel.h"
#include "core/Passwords.h"
#include "payments/ReceiptSave.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Config.h"
#include "shell/MainWindow.h"
#include "support/HoldProxy.h"
#include "support/Ticks.h"

namespace testing_hvx {

QString Outage::name() const {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a Kind is added.
    switch (kind) {
    case Stop: return QStringLiteral("stopped (SIGSTOP)");
    case CutOff: return QStringLiteral("cut off");
    case Kill: return QStringLiteral("killed");
    case HeldLine: return QStringLiteral("held line");
    case LockWait: return QStringLiteral("lock wait");
    }
    return {};
}

namespace {

using namespace std::chrono_literals;

// What the cashier is told, with the time of the first box.
class Told : public dialogs::Dialogs {
public:
    QStringList messages, errors;
    // Not valid until runOutage starts it just before the measured presses, so boxes from the
    // login or the baseline receipt leave first at -1.
    QElapsedTimer since;
    qint64 first = -1;
    void message(const QString& t) override { note(), messages << t; }
    void error(const QString& t) override { note(), errors << t; }
    // Questions are answered Yes at once, and the prompts below come back empty, so the run does
    // not wait for a person.
    dialogs::Answer question(const QString&, bool) override { return dialogs::Answer::Yes; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
private:
    // Keeps the time of the first box and ignores later ones: boxes at 5200 and 9000 ms leave
    // first at 5200.
    void note() {
        if (first < 0 && since.isValid()) first = since.elapsed();
    }
};

// Works on a copy of the account, so the caller's database and timeout stay as they were. Each
// reading opens a connection of its own with a two-second timeout and no database chosen; what it
// throws on a dead node is caught in until.
QString state(const Cluster& c, const db::Settings& account, int i, const char* variable) {
    db::Settings s = account;
    s.database.clear();
    s.timeoutSeconds = 2;
    return c.open(i, s)
        ->query(QStringLiteral("select variable_value as v from information_schema.global_status where variable_name = ?"),
                {QString::fromLatin1(variable)})
        .first()
        .str(u"v");
}

// Node i with the others again (Synced in a view of all three, for a
// second on end: a node let go after a stop says Synced until it finds out
// that the others left it), or cut off (ready OFF); waits up to two minutes.
bool until(const Cluster& c, const db::Settings& account, int i, bool synced) {
    // waited bounds the whole wait; steady measures the unbroken run of good readings. Good at 0
    // ms, an error at 700 and good again at 800 gives true no sooner than 1800.
    QElapsedTimer waited, steady;
    waited.start();
    // The limit is looked at between readings, so a slow last reading can carry the wait somewhat
    // past two minutes.
    while (waited.elapsed() < 120000) {
        bool now = false;
        try {
            // The && stops at the first answer that does not fit, which spares a node that is not
            // Synced the two further connections.
            now = synced ? state(c, account, i, "wsrep_local_state_comment") == QLatin1String("Synced") &&
                               state(c, account, i, "wsrep_cluster_size") == QLatin1String("3") &&
                               state(c, account, i, "wsrep_ready") == QLatin1String("ON")
                         : state(c, account, i, "wsrep_ready") == QLatin1String("OFF");
        } catch (const db::Error&) {
        }
        // A db::Error leaves now false as well, so a failed reading breaks the steady second just
        // like a wrong state. Cut off needs a single reading of OFF.
        if (!now) steady.invalidate();
        else if (!synced) return true;
        else if (!steady.isValid()) steady.start();
        else if (steady.elapsed() >= 1000) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}


// A killed node leaves its pid file and pids wrap: the number is signalled
// only while its command line still names that node's data folder.
bool signal(const Cluster& c, int i, int sig) {
    // Nodes count from 0 in the code and from 1 on disk: i = 1 is the folder node2.
    const QString node = QDir(c.dir).filePath(QStringLiteral("node%1").arg(i + 1));
    QFile f(node + QStringLiteral("/mysqld.pid"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const pid_t pid = pid_t(f.readAll().trimmed().toLongLong());
    // An empty or garbled pid file reads as 0. kill would take 0 as the caller's own process group
    // and a negative number as another group, so neither may get through.
    if (pid <= 0) return false;
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmd.open(QIODevice::ReadOnly)) return false;
    // The kernel separates the arguments in cmdline with NUL bytes. Comparing a whole argument
    // keeps a longer path that merely begins with this one from matching.
    const QByteArray want = "--datadir=" + QDir::cleanPath(node).toLocal8Bit() + "/db";
    if (!cmd.readAll().split('\0').contains(want)) return false;
    return ::kill(pid, sig) == 0;
}

// Lets the window run while `done` is not yet so.
void pumpUntil(const std::atomic<bool>& done) {
    // Returns only once done is set, so whoever sets it must do so on failure too; the outage
    // thread's catch blocks see to that.
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace

bool isolate(const Cluster& c, const db::Settings& account, int i, bool on) {
    // The retry is for db::Error from opening the connection or from the set itself: up to 20
    // attempts, 200 ms apart. until swallows its own database errors, and its false is returned
    // without another try.
    for (int attempt = 0; attempt < 20; ++attempt) {
        try {
            db::Settings s = account;
            s.database.clear();
            c.open(i, s)->exec(QStringLiteral("set global wsrep_provider_options = 'gmcast.isolate=%1'").arg(on ? 1 : 0));
            // Isolation on means waiting for the node to be not ready, hence the negation: on =
            // true waits for wsrep_ready OFF, on = false for a steady Synced.
            return until(c, account, i, !on);
        } catch (const db::Error&) {
            std::this_thread::sleep_for(200ms);
        }
    }
    return false;
}

OutageSeen runOutage(const Cluster& cluster, const db::Settings& base, const Outage& o) {
    OutageSeen seen;
    constexpr int at = 1;   // node 2
    // Every node with the others first (an earlier outage may still be ending).
    for (int i = 0; i < 3; ++i)
        if (!until(cluster, base, i, true)) {
            seen.problem = QStringLiteral("node %1 is not with the others before the outage").arg(i + 1);
            return seen;
        }
    Cashiers k;
    // Opened on node 1, which no outage here touches, so the same connection can set up the tables
    // and count the receipts at the end.
    auto check = cluster.open(0, base);
    // With this set, reads on this session wait until node 1 has applied what the cluster had
    // committed before them. The count at the end relies on it.
    check->exec(QStringLiteral("set session wsrep_sync_wait = 1"));
    // Emptied before the seeding, so that no receipt of an earlier run is counted at the end.
    for (const char* t : {"lidkwit", "lededata", "branch", "savekeys", "accesslog", "users"})
        check->exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    k.seed(*check);
    const QString code = QStringLiteral("JSMITH1"), password = QStringLiteral("ab12cd");
    // The row holds the hash of the password, while the login below types its plain text.
    check->exec(QStringLiteral("insert into users (Name, Code, PassW, Expire, LidNo, Branch, UserLock, LoggedOn, Logout) "
                               "values ('John Smith', ?, ?, '2099/01/01', ?, ?, '1', 'N', 100000)"),
                {code, passwords::hash(password), QString(141, QLatin1Char('1')), k.branch});

    // Made for a held line alone and null otherwise, which the port below and the collection of
    // its errors at the end both test. Declared before the window, so it outlives it on an early
    // return.
    std::unique_ptr<HoldProxy> line;
    if (o.kind == Outage::HeldLine) line = std::make_unique<HoldProxy>(base.host.toStdString(), std::uint16_t(cluster.ports[at]));
    QTemporaryDir tmp;
    const QString folder = QDir(tmp.path()).filePath(QStringLiteral("KORVEL6"));
    demo::FolderSettings f;
    f.host = QStringLiteral("127.0.0.1");
    f.port = line ? line->port() : cluster.ports[at];
    f.database = base.database;
    f.password = base.password;
    demo::prepareFolder(folder, f);
    QHash<QString, QString> conf{{QStringLiteral("DbPassword"), base.password},
                                 {QStringLiteral("DbTimeoutSeconds"), QString::number(o.timeoutSeconds)}};
    // With 0 the key is left out of the file, and the program's own value applies.
    if (o.lockWaitSeconds > 0) conf.insert(QStringLiteral("DbLockWaitSeconds"), QString::number(o.lockWaitSeconds));
    seen.at = QStringLiteral("127.0.0.1:%1").arg(f.port);
    seen.next = QStringLiteral("127.0.0.1:%1").arg(cluster.ports[0]);
    if (o.nodeList) {
        // Node 2 as the window reaches it (through the line), then the others.
        QStringList nodes{seen.at};
        // These are indexes into ports: 0 and 2 are nodes 1 and 3, so node 1 is next in the list
        // after the one that fails.
        for (int i : {0, 2}) nodes << QStringLiteral("127.0.0.1:%1").arg(cluster.ports[size_t(i)]);
        conf.insert(QStringLiteral("Nodes.") + k.branch, nodes.join(QLatin1Char(',')));
    }
    // Written before makeMainWindow is given the folder.
    Config::write(folder, conf);

    Told told;
    dialogs::install(&told);
    // The clock is fixed well before the user's Expire date, so the login does not depend on the
    // day the test runs.
    sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    sysinfo::setScreenSize(QSize(1280, 1024));
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    sysinfo::setQuitHandler([] {});
    // Undoes the hooks on the early returns too. It is declared after told and so destroyed before
    // it, which takes the pointer out of dialogs while told still exists; the window, declared
    // later still, goes before both.
    struct Restore {
        ~Restore() {
            dialogs::install(nullptr);
            sysinfo::setNow({});
            sysinfo::setAdapterAddress(std::nullopt);
            sysinfo::setScreenSize({});
        }
    } restore;

    auto win = app::makeMainWindow(folder);
    auto* login = win->get<LoginPanel>();
    login->DataHost->setEditText(QStringLiteral("127.0.0.1"));
    login->DataName->setEditText(base.database);
    login->UsersName1->setText(code);
    login->Password->setText(password);
    login->GoInClick();
    if (!win->session.loggedIn) {
        seen.problem = QStringLiteral("no login: ") + told.errors.join(QLatin1Char(' '));
        return seen;
    }
    // One tick a second gives the default outage of 20 seconds room for about twenty.
    win->Timer1->setInterval(1000);
    // What node 1 holds, before the outage.
    win->db().queryBatch({QStringLiteral("set session wsrep_sync_wait = 1"), QStringLiteral("select count(*) from branch"),
                          QStringLiteral("set session wsrep_sync_wait = 0")});
    // newRec and save both use member + 1 padded to eight digits, so member 0 is "00000001". save
    // moves it on, which gives a New Rec and the Save after it the same member.
    int member = 0;
    // New Rec's audit row, then Save, as the receipts panel does them.
    const auto newRec = [&] {
        win->guard("NewRecClick", [&] {
            audit::write(win->db(), win->session, QStringLiteral("%1").arg(member + 1, 8, 10, QLatin1Char('0')),
                         QStringLiteral("Issue receipt process started."));
        });
    };
    const auto save = [&] {
        // Without a connection nothing is issued and member stays, so the next save is for the
        // same member.
        if (!win->connectionReady()) return;
        receipts::NewReceipt r;
        r.member = QStringLiteral("%1").arg(member + 1, 8, 10, QLatin1Char('0'));
        r.amount = r.premium = k.premium;
        try {
            // An empty number means no receipt was given, so it is not counted among those the
            // cashier was told of.
            const QString n = receipts::issue(win->db(), win->session, r).number;
            if (!n.isEmpty()) seen.saidSaved << n;
        } catch (const db::Error& e) {
            // A failed save is told through the window and so reaches told.errors; member still
            // moves on afterwards.
            win->report(db::explainSave(e, QStringLiteral("The receipt")));
        }
        ++member;
    };
    newRec();
    save();
    // The baseline must be one receipt and no error box, or later faults could not be laid to the
    // outage.
    if (seen.saidSaved.size() != 1 || !told.errors.isEmpty()) {
        seen.problem = QStringLiteral("the receipt before the outage failed: ") + told.errors.join(QLatin1Char(' '));
        return seen;
    }

    // The outage begins and ends on a thread of its own: the window's thread
    // is the cashier's.
    std::atomic<bool> begun{false}, ended{false}, ok{true};
    std::string thrown;   // read once the thread has joined
    QElapsedTimer clock;
    std::unique_ptr<db::Connection> holder;   // the other workstation, for a held row
    // Opened on node 2 itself, not on another node: Galera does not pass row locks on to other
    // nodes before commit, so a lock held elsewhere would not make the window wait.
    if (o.kind == Outage::LockWait) holder = cluster.open(at, base);
    std::thread outage([&] {
        try {
            switch (o.kind) {
            case Outage::Stop: ok = signal(cluster, at, SIGSTOP); break;
            case Outage::CutOff: ok = isolate(cluster, base, at, true); break;
            case Outage::Kill: ok = cluster.node(QStringLiteral("kill-node"), at); break;
            case Outage::HeldLine: line->hold(true); break;
            case Outage::LockWait:
                holder->exec(QStringLiteral("START TRANSACTION"));
                // The row stays locked until the ROLLBACK below. An empty result means no such
                // branch, so nothing is held and the run counts as failed.
                ok = !holder->query(QStringLiteral("select branchname from branch where branchname = ? for update"), {k.branch}).empty();
                break;
            }
            clock.start();
            // Set once the outage stands, because the window's thread starts the measured presses
            // on it.
            begun = true;
            // A killed node is started again at once; its outage lasts as long as the restart
            // takes, and o.seconds has no part in it.
            if (o.kind != Outage::Kill) std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
            bool back = true;
            switch (o.kind) {
            case Outage::LockWait: holder->exec(QStringLiteral("ROLLBACK")); break;
            case Outage::Stop:
                // Let go, the node still takes itself for one of the three
                // for some seconds before it finds out that they left it.
                back = signal(cluster, at, SIGCONT);
                std::this_thread::sleep_for(8s);
                // When SIGCONT reached no process, back is false and the wait of up to two minutes
                // is skipped.
                back = back && until(cluster, base, at, true);
                break;
            case Outage::CutOff: back = isolate(cluster, base, at, false); break;
            case Outage::Kill: back = cluster.node(QStringLiteral("start-node"), at); break;
            case Outage::HeldLine: line->hold(false); break;
            }
            // ok is only ever lowered, so a good ending does not hide an outage that failed to
            // begin.
            if (!back) ok = false;
        } catch (const std::exception& e) {
            thrown = e.what();
            ok = false;
            // The window's thread may still be waiting for begun; without this an exception while
            // making the outage would leave it pumping for good.
            begun = true;
        } catch (...) {
            thrown = "an exception that is no std::exception";
            ok = false;
            begun = true;
        }
        ended = true;
    });
    // The window keeps handling events while the outage is made, which for a cut-off can take many
    // polls.
    pumpUntil(begun);
    // What the waiting panel says, looked at on the window's thread.
    QTimer panel;
    // The timer belongs to the window's thread, so it sees the panel only while the waiting code
    // lets events run.
    panel.setInterval(50);
    QObject::connect(&panel, &QTimer::timeout, [&] {
        auto* p = win->findChild<QDialog*>(QStringLiteral("WaitingPanel"));
        if (!p || !p->isVisible()) return;
        const QString text = p->findChild<QLabel*>(QStringLiteral("WaitWhat"))->text();
        if (!seen.panels.contains(text)) seen.panels << text;
    });
    // What the ticker says meanwhile (its tick's check runs on a connection of its own).
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (win->tickerShown && !win->tickerText.isEmpty() && !seen.tickers.contains(win->tickerText)) seen.tickers << win->tickerText;
    });
    ticker.start();
    panel.start();
    // Started right before the presses, so that the login and the baseline receipt do not count
    // towards the longest gap.
    Ticks ticks;
    told.since.start();
    QElapsedTimer took;
    took.start();
    newRec();
    // restart returns the time so far and begins again at zero, so New Rec at 5000 ms and Save at
    // 300 are reported as 5000 and 300, not 5300.
    seen.newRecMs = took.restart();
    save();
    seen.saveMs = took.elapsed();
    // Presses that finish early wait here for the end of the outage; the next receipt must come
    // after it.
    pumpUntil(ended);
    ticker.stop();
    outage.join();
    if (!ok) seen.problem = QStringLiteral("the outage could not be made or ended");
    if (!thrown.empty()) seen.problem += QStringLiteral(": ") + QString::fromStdString(thrown);
    // The receipt after the outage.
    const qsizetype before = seen.saidSaved.size();
    save();
    QCoreApplication::processEvents();
    seen.back = seen.saidSaved.size() == before + 1;
    panel.stop();
    seen.longestGapMs = ticks.longest();
    seen.firstWordMs = told.first;
    seen.errors = told.errors;
    seen.messages = told.messages;
    win->Timer1->stop();
    // The window is closed before the receipts are counted and before the line hands over what its
    // threads threw.
    win.reset();
    check->exec(QStringLiteral("select count(*) from lidkwit"));   // caught up with every node
    // Adding 0 makes the server sort by number: 9 before 10, where text would put 10 first.
    for (const db::Row& r : check->query(QStringLiteral("select KWITNO from lidkwit order by KWITNO + 0"))) seen.onFile << r.str(u"KWITNO");
    // What the line's own threads threw spoils the run like any other fault of it.
    if (line) {
        for (const std::string& t : line->takeThrown())
            seen.problem += (seen.problem.isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromStdString(t);
    }
    return seen;
}

}  // namespace testing_hvx
