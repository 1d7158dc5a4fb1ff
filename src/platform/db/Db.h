#pragma once
// The database layer over MariaDB Connector/C. Every value is bound through a
// prepared statement; rows are read by column name without regard to case.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct st_mysql;

namespace db {

using Value = QVariant;   // a null QVariant is SQL NULL
using Params = QVector<Value>;

// A server or client error, carrying the server's own message for the panels.
class Error : public std::runtime_error {
public:
    Error(unsigned code, const QString& message);
    unsigned code() const { return code_; }
    QString message() const { return message_; }
    // A deadlock or lock-wait timeout (a write conflict between cluster nodes
    // arrives as a deadlock, or is found by the transaction guard; a deadlock
    // met while taking an auto-increment value, as INSERT ... SELECT does
    // under load, arrives as 1467); on a cluster node also a transaction the
    // cluster could not replicate (1180, the node cut off aside) or a session whose prepared
    // statements the node dropped with it (1243): nothing of the attempt
    // stands, and it may be run again from its start.
    bool isRetryable() const {
        return code_ == 1213 || code_ == 1205 || code_ == 1467 || (code_ == 1180 && !isNodeCutOff()) || code_ == 1243;
    }
    // The connection is gone (server restarted or down, network lost, killed,
    // given up as silent, or its wait cancelled).
    bool isConnectionLost() const;
    // The workstation's cluster node is joining, leaving or cut off from the
    // other nodes: "not ready" (1047), or a write the node could not send to
    // them, "Not connected to Primary Component" (1180 and kin). The
    // connection stands, the node takes no work.
    bool isNodeCutOff() const;
    // The server or node gave no sign of life for Settings::timeoutSeconds
    // and the statement was given up (a connection lost).
    bool givenUp() const { return why_ == Why::GivenUp; }
    // The operator cancelled the wait for the statement's answer (a connection lost).
    bool cancelled() const { return why_ == Why::Cancelled; }
    // A save whose COMMIT got no answer, and whose key could not be looked up:
    // it may or may not have been written.
    bool outcomeUnknown() const { return unknown_; }
    Error& markOutcomeUnknown(const QString& saveKey = {}) {
        unknown_ = true;
        saveKey_ = saveKey;
        return *this;
    }
    // The key of that save, to be looked up later (SaveKey::lookUp).
    const QString& saveKey() const { return saveKey_; }
    // Thrown out of a save (inSave) that wrote nothing: its transaction was
    // rolled back or never committed.
    bool failedASave() const { return failedASave_; }
    Error& markFailedSave() {
        failedASave_ = true;
        return *this;
    }
    // Why a connection was lost, where the program knows better than the
    // client library: given up, cancelled, or its node cut off from the
    // others (then also isNodeCutOff()).
    enum class Why : quint8 { Server, GivenUp, Cancelled, CutOff };
    Error& because(Why why) {
        why_ = why;
        return *this;
    }
    // An outage (the connection lost, the node silent or cut off) and what
    // the program does about it, as the window's connection decided: it goes
    // on through another node of the branch's list (`through`), or waits
    // until the node it met the outage on (`at`, "host:port") is back.
    bool isOutage() const { return (isConnectionLost() && !cancelled()) || isNodeCutOff(); }
    Error& decided(const QString& at, const QString& through = {}) {
        at_ = at;
        through_ = through;
        return *this;
    }
    const QString& outageAt() const { return at_; }
    const QString& through() const { return through_; }
private:
    unsigned code_;
    QString message_;
    bool unknown_ = false;
    bool failedASave_ = false;
    Why why_ = Why::Server;
    QString saveKey_;
    QString at_, through_;
};

// What the operator reads for a database error: one plain sentence (naming
// the action when one is given, else the column the server names), then a
// detail line with the server's own text.
QString explain(const Error& e, const QString& action = {});
// The same for a save (`what`: "The receipt"): "... was not saved: ...", or
// that it may have been saved when its outcome is unknown.
QString explainSave(const Error& e, const QString& what);
// What the operator reads when a save's COMMIT answer was lost and its key
// was found (`what`: "Deposit 12"): it is saved.
QString savedAfterLostAnswer(const QString& what);
// What the operator hears when the work went on through another node of
// the branch's list after the outage `e` on its node.
QString goesOnThrough(const Error& e);

// What a column takes, as the schema says.
struct ColumnRoom {
    enum Kind : quint8 { Other, Text, Whole, Decimal };
    Kind kind = Other;
    qlonglong chars = 0;        // Text counted in characters (CHAR, VARCHAR)
    qlonglong bytes = 0;        // Text counted in UTF-8 bytes (the TEXT types)
    bool isUnsigned = false;    // Whole, Decimal
    int bits = 0;               // Whole: 8 to 64
    int digits = 0, scale = 0;  // Decimal: all its digits, those after the point
};

struct Columns {
    QVector<QString> names;
    QHash<QString, int> index;   // lower-cased name -> position
    int find(QStringView name) const;
};

struct Block;

// A date and time as the server sent it, without a time zone: lists show
// and sort by its parts, and only a caller that asks gets a local QDateTime
// (making one costs a time-zone lookup).
struct Stamp {
    QDate date;
    QTime time;
    QDateTime local() const { return date.isValid() ? QDateTime(date, time) : QDateTime(); }
};

// One value of a fetched row where it lies: a whole number, a date and time
// (an index into the result's distinct times), or a text (UTF-8) or bytes
// as the server sent them. Valid as long as the row it came from.
struct Field {
    enum Kind : quint8 { Null, Int, Time, Text, Bytes };
    Kind kind = Null;
    qint64 i = 0;           // Int; Time: the index of its time
    QByteArrayView bytes;   // Text and Bytes
};

// A row of a result. Rows of one result share one block of storage: values
// are made into Qt types only when they are read.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> c, const QVector<Value>& v);   // a row of given values
    bool has(QStringView name) const;
    Value value(QStringView name) const;          // throws when the column is absent
    Value value(int i) const;                     // NULL when there is no such column
    QString str(QStringView name) const;          // NULL reads as empty text
    qlonglong toInt(QStringView name) const;      // NULL or non-numeric text reads as 0
    double toDouble(QStringView name) const;
    QDateTime dateTime(QStringView name) const;   // NULL or zero date reads as invalid
    QDate date(QStringView name) const;           // NULL or zero date reads as invalid
    QByteArray bytes(QStringView name) const;
    bool isNull(QStringView name) const;
    int size() const;
    const Columns& columns() const;
    // The fast path for lists: a value by position as it lies, and the time
    // a Time field stands for (each distinct time of a result held once).
    Field field(int i) const;
    const Stamp& stamp(qint64 index) const;
    QDateTime time(qint64 index) const;   // made once per distinct time, when first asked
    QString str(int i) const;
    qlonglong toInt(int i) const;   // as toInt by name
private:
    friend struct Block;
    friend class Connection;
    int at(QStringView name) const;   // throws when absent
    std::shared_ptr<const Block> b_;
    int row_ = 0;
};

class Result {
public:
    std::vector<Row> rows;
    std::shared_ptr<const Columns> columns;
    bool empty() const { return rows.empty(); }
    size_t size() const { return rows.size(); }
    const Row& first() const { return rows.front(); }
    const Row& operator[](size_t i) const { return rows[i]; }
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }
};

// Called once for each row of a streamed result, as it arrives; the row is
// valid during the call (a copy kept beyond it stays valid too).
using RowSink = std::function<void(const Row&)>;

struct Settings {
    QString host = QStringLiteral("127.0.0.1");
    QString database;
    QString user = QStringLiteral("root");
    QString password;
    unsigned port = 84;
    bool compress = false;   // as the program connects unless hvx.conf says DbCompress=Y
    // How long a server or node, or the line to it, may stay silent before
    // it is given up (seconds): the connect and write timeouts, and the
    // watch over every statement waiting for its answer (a server that still
    // answers a second session meanwhile is slow, not gone, and is waited for).
    unsigned timeoutSeconds = 5;
    // The longest one statement may wait for its answer from a server that
    // answers otherwise (seconds): the read timeout.
    unsigned readTimeoutSeconds = 600;
    // Runs of a transaction that meets deadlocks or lock-wait timeouts, and the
    // longest random pause before the next run.
    int retryAttempts = 100;
    int retryPauseMaxMs = 400;
    // How long a save whose COMMIT answer was lost keeps trying to reconnect
    // and look for its key before it calls its outcome unknown.
    int outcomeWaitMs = 15000;
    // How long ensureConnected waits, without a word, for a cluster node that
    // is cut off from the others (after the operator was told once) before it
    // reports it again. A window's waiting panel waits until the operator
    // cancels it.
    int nodeWaitMs = 180000;
    // The cluster nodes a branch writes through, in order ("host" or
    // "host:port", DbPort otherwise): the first that takes work, a later one
    // only while those before it are down or cut off. Empty: host alone.
    QStringList nodes;
    // How often a workstation on a later node of its list looks whether an
    // earlier one takes work again.
    int homeProbeMs = 30000;
    // The longest a statement waits for a row another session holds on a
    // cluster node (seconds); the wait that runs out is run again as a
    // deadlock is.
    int lockWaitSeconds = 10;
};

// The window's side of a wait for the database: the wait goes on while the
// window paints and its timers fire, shows what it waits for and how long,
// and can be cancelled. A connection without one sleeps.
class Waiting {
public:
    // Made on the window's thread: that thread's statements wait through it.
    Waiting();
    virtual ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    // Work running on the connection's own thread: `finished(ms)` waits up
    // to ms for its end and says whether it has ended. The window goes on
    // until then; after a moment it shows `what` with the time waited and
    // Cancel (not when `quiet`), and Cancel calls `cancel` once (the work
    // then ends soon, and the wait with it).
    struct Work {
        QString what;
        std::function<bool(int ms)> finished;
        std::function<void()> cancel;
        bool quiet = false;
        // What the wait is as it stands now, a whole sentence, where the
        // connection has learnt better than `what` (empty: `what`).
        std::function<QString()> state;
    };
    virtual void during(const Work& work) = 0;
    // Waits `ms` with `what` and the time waited so far shown; false once
    // the operator has cancelled.
    virtual bool pause(const QString& what, qint64 waitedMs, int ms) = 0;
    // The wait is over.
    virtual void over() = 0;
    // Something the operator hears once, after the action in hand (the work
    // went on through another node).
    virtual void tell(const QString& text) = 0;
};

// The window's thread is doing what the operator waits for (a handler, the
// timer's tick) while one lives. No statement may then run in place on that
// thread, on a connection without the window's waiting: the window would
// take no event until the server answered. With checkWindowThread set (debug
// builds, and the tests) such a statement is caught: handed to
// windowThreadFault when one is set (the tests fail the test in hand, and the
// statement runs on), else not sent: it fails loudly, with a std::logic_error,
// never a db::Error a handler would tell as the database's.
class WindowWork {
public:
    WindowWork();
    ~WindowWork();
    WindowWork(const WindowWork&) = delete;
    WindowWork& operator=(const WindowWork&) = delete;
};
extern std::atomic<bool> checkWindowThread;
extern std::atomic<void (*)(const char* text)> windowThreadFault;

// While a WindowWork lives on a thread (a press, the timer's tick), every
// statement it sends that changes data, on any connection, runs in a keyed
// save (inSave, SaveHold: a lost answer is then decided by the key, and a
// second press writes nothing twice) or under a db::Keyless scope naming why
// sending it twice is harmless (platform/db/Keyless.h). With checkKeyedWrites
// set (debug builds, and the tests) any other is handed to keylessWriteFault
// (the tests fail the test in hand with its words) or, without one, logged;
// it runs on either way. Off (release builds) nothing is looked at.
extern std::atomic<bool> checkKeyedWrites;
extern std::atomic<void (*)(const char* text)> keylessWriteFault;

// The values of a statement that runs once per row, every row sent in one
// round trip (array binding). Filled row by row, a value a column in turn;
// every value is bound. A column holds text (UTF-8), bytes or whole numbers
// as its first value does; a number in a text column goes as its digits.
class Rows {
public:
    explicit Rows(int columns);
    Rows& operator<<(const QString& text);
    Rows& operator<<(QByteArrayView bytes);   // binary, as QByteArray values bind
    Rows& operator<<(qlonglong n);
    Rows& operator<<(int n) { return *this << qlonglong(n); }
    Rows& operator<<(const Value& v);         // as query() binds it; a null value is NULL
    Rows& null();
    int columns() const { return int(cols_.size()); }
    int count() const { return cells_ / columns(); }   // whole rows
    bool empty() const { return cells_ == 0; }
private:
    friend class Connection;
    struct Column {
        enum Kind { Unset, Text, Bytes, Int } kind = Unset;
        QByteArray data;                  // text and bytes, end to end
        std::vector<unsigned long> lengths;
        std::vector<long long> ints;
        std::vector<char> indicators;     // STMT_INDICATOR_NONE or _NULL
    };
    Column& next();
    std::vector<Column> cols_;
    int cells_ = 0;
};

class Connection {
public:
    // Throws Error; `waiting`: as the member of that name.
    static std::unique_ptr<Connection> open(const Settings& s, Waiting* waiting = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Result query(const QString& sql, const Params& params = {});
    // Runs a query and hands its rows to `sink` one by one as they arrive,
    // without holding the result: a long list fills as it is read. The
    // columns are given first (before any row). Returns the rows read.
    quint64 stream(const QString& sql, const Params& params, const std::function<void(const Columns&)>& columns,
                   const RowSink& sink);
    // Runs a statement, returns the affected rows.
    quint64 exec(const QString& sql, const Params& params = {});
    quint64 lastInsertId() const { return lastInsertId_; }
    // Runs a statement written for one row (`insert ... values (?, ?)`)
    // once for each of the rows, all in one round trip; returns the affected
    // rows. A row the server refuses fails the statement, as one statement.
    // A server without array binding gets the rows one round trip each.
    quint64 execRows(const QString& sql, const Rows& rows);
    // Runs several statements separated by ";" without parameters (DDL scripts).
    void execScript(const QString& sql);

    bool isOpen() const;
    // The server is a node of a Galera cluster.
    bool onCluster() const { return cluster_; }
    // Reconnects when the server has gone away (the system's "connected again").
    // Costs no round trip while the socket is open and the connection was used
    // within `idleMs`; otherwise pings. Throws Error when the server cannot be
    // reached (the connection then stays closed and the next call tries again).
    // On a cluster node that is cut off from the others (a statement met
    // "not ready", or the node was found so as it reconnected) it waits
    // quietly until the node is back, up to Settings::nodeWaitMs: the operator
    // has been told once, by the error that found the outage.
    // With `waiting` set (a window's connection) every outage, a server that
    // cannot be reached too, is told once; after that the check waits behind
    // the waiting panel until the server or node is back or the operator
    // cancels. Without `mayWait` (the timer's tick) it never waits: the
    // outage is thrown.
    void ensureConnected(int idleMs = 0, bool mayWait = true);
    // The window's side of waits; nullptr: they sleep. With it, every call
    // that waits for the network, made on the window's thread (where the
    // waiting was made), runs on the connection's own thread while
    // the window goes on; a call made there meanwhile (a timer, a handler the
    // wait let in) is refused at once. A row sink of stream() then runs on
    // that thread too: it touches no widget.
    Waiting* waiting = nullptr;
    // A call of the window's waits for the database: its statement runs on
    // the connection's thread, or the window waits out a pause.
    bool busy() const { return laneBusy_; }
    // The window waits behind the waiting panel for the server or node to
    // answer again (a check meanwhile throws the outage).
    bool waitingForServer() const { return waiting_; }
    // While one lives, waits show no panel (the timer's log-off opens no box).
    class Quiet {
    public:
        explicit Quiet(Connection& c) : c_(c) { ++c_.quiet_; }
        ~Quiet() { --c_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    private:
        Connection& c_;
    };
    // Waits ms; on the window's thread the window goes on meanwhile.
    void pause(int ms);
    // A save runs again after its lock wait ran out: the waiting panel keeps
    // telling the lock wait until the save commits or gives up.
    void lockWaitRunsAgain(bool on);
    bool lockWaitRunsAgain() const;
    // Waits for work of the window's that runs on another thread
    // (`finished(ms)` as Waiting::Work says): on the window's thread behind
    // the waiting panel, whose Cancel calls `cancel` once; elsewhere plainly.
    // `state`, when given, says what the wait is as it stands (Waiting::Work).
    void await(const QString& what, const std::function<bool(int ms)>& finished, const std::function<void()>& cancel,
               const std::function<QString()>& state = {});
    // From any thread: the statement in flight waits for a row or table
    // another session holds.
    bool waitsForLock() const;
    // What the operator is told while a statement waits for such a lock.
    QString lockWaitText() const;
    // The node the session is on ("host:port").
    QString node() const;
    // The branch's list names another node to go on through.
    bool hasOtherNodes() const { return nodes().size() > 1; }
    // The branch's node list (Settings::nodes): the session moves to the
    // first that takes work, unless it is on it already.
    void useNodes(const QStringList& nodes);
    // The node was found cut off from the others and has not been seen back.
    bool nodeCutOff() const { return cutOff_; }
    // Drops the connection (the next ensureConnected opens a new one).
    void close();
    // From any thread (a run's Cancel on the window): the statement waiting
    // for its answer ends at once as cancelled, its session dropped, and so
    // does every statement sent after it until stop(false). True when a
    // statement was waiting: the next session (ensureConnected) ends it at
    // the server too, as after the waiting panel's Cancel.
    bool stop(bool on = true);
    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }
    QString serverInfo() const;

    int transactionDepth() const { return txDepth_; }
    // A keyed save runs on this connection (a SaveKey lives): its writes are
    // found again by the key after a lost answer.
    bool inKeyedSave() const { return keyed_ > 0; }
    // Saves that stood on this connection (a transaction's COMMIT, found
    // after a lost answer, or a write outside any transaction; audit rows
    // are not saves), and whether one has begun since the last stood: an
    // error after a save stood and before the next began comes from the
    // work that follows the save, which never makes it "not saved".
    quint64 savesStood() const { return saves_; }
    bool saveUnderWay() const { return saving_; }
    void saveStood() {
        ++saves_;
        saving_ = false;
    }
    // The last save lost the answer to its COMMIT and found its key: it
    // stands, and the operator is told so.
    bool savedAfterLostAnswer() const { return savedAfterLoss_; }

    // Text columns of a table and how many characters each holds, read once
    // per connection.
    const QHash<QString, int>& textLengths(const QString& table);
    // Every column of a table and what it takes, by lower-case name, read
    // once per connection (and again with each columnNames of the table).
    const QHash<QString, ColumnRoom>& columnRooms(const QString& table);
    void keepRooms(const QString& table, QHash<QString, ColumnRoom> rooms);

    // Test seam for injected faults: called before a statement is sent
    // (after = false) and once it has answered (after = true). Returning true
    // drops the connection there; after the statement the answer counts as
    // lost, as when a server dies between doing the work and saying so. An
    // Error it throws stands for the server's refusal (a deadlock).
    std::function<bool(bool after, const QString& sql)> faults;

    // Statements sent and round trips waited for since the connection was
    // made. A statement seen for the first time is prepared and executed in
    // one round trip and kept prepared for the next time.
    struct Stats {
        quint64 statements = 0;
        quint64 roundTrips = 0;
        quint64 prepares = 0;    // prepares that cost a round trip of their own
    };
    const Stats& stats() const { return stats_; }

    // Statements without values, sent together in one round trip; one result
    // each (empty for a statement that returns no rows). Values read as query() reads them.
    std::vector<Result> queryBatch(const QStringList& statements);

private:
    struct Node {
        QString host;
        unsigned port = 0;
        bool operator==(const Node& o) const { return port == o.port && host.compare(o.host, Qt::CaseInsensitive) == 0; }
    };
    explicit Connection(const Settings& s);
    bool onWindow() const;
    template <class F> auto onLane(const QString& what, F&& run) -> decltype(run());
    void awaitLane(const QString& what);
    template <class F> auto watched(F&& run) -> decltype(run());
    template <class F> auto reading(const QStringList& sql, F&& run) -> decltype(run());
    bool movedOn(const Error& e, const QStringList& sql);
    quint64 streamOnce(const QString& sql, const Params& params, const std::function<void(const Columns&)>& columns,
                       const RowSink& sink);
    void tell(const QString& silent);
    void tell(const Error& moved);
    QString awaited() const;
    void decide(Error& e);
    bool withOthers();
    bool hung(const Node& n) const;
    std::vector<Node> nodes() const;
    st_mysql* dialNode(const Node& n, std::optional<Error>& failed, bool* ready);
    void adopt(st_mysql* my, const Node& n);
    void endDropped();
    void setUp();
    void connectNow();
    void waitForNode();
    size_t rank(const Node& n) const;
    bool homeDue() const;
    void goHome();
    void homeward();
    void takeHome(st_mysql* my, const Node& n);
    void sweepKeys();
    void injected(bool after, const QString& sql);
    std::vector<Result> batch(const QStringList& statements, int guardFrom);
    void guardTransaction();
    template <class F> auto noting(F&& run) -> decltype(run());
    template <class F> auto prepared(const QString& sql, const Params& params, F&& read);
    struct Impl;
    std::unique_ptr<Impl> d;
    Settings settings_;
    quint64 lastInsertId_ = 0;
    int txDepth_ = 0;
    QHash<QString, QHash<QString, int>> lengths_;
    QHash<QString, QHash<QString, ColumnRoom>> rooms_;
    bool keysSwept_ = false;
    bool cluster_ = false;
    bool cutOff_ = false;
    bool told_ = false;      // the operator has heard of the outage in hand
    bool waiting_ = false;   // a wait for the server or node runs
    Node promised_;          // the node an outage's error said the work goes on through
    int staying_ = 0;   // the session stays on its node: a Transaction alive (to its rollback), a check
    Node on_;
    QElapsedTimer probed_;   // since the last look for an earlier node of the list
    bool savedAfterLoss_ = false;
    quint64 saves_ = 0;
    bool saving_ = false;
    void writing(const QString& sql, bool answered);
    quint64 execOnce(const QString& sql, const Params& params);
    Result queryOnce(const QString& sql, const Params& params);
    bool txWrote_ = false;
    int keyed_ = 0;   // SaveKeys alive
    std::vector<Result> readBatch(const QStringList& statements);
    quint64 execRowsOnce(const QString& sql, const Rows& rows);
    bool laneBusy_ = false;   // a call of the window's runs on the connection's thread
    int quiet_ = 0;
    std::vector<std::pair<Node, qint64>> hung_;   // nodes given up as silent, and when (ms since the connection was made)
    QElapsedTimer age_;
    Stats stats_;
    friend class Transaction;
    friend class SaveKey;
};

// Begins a transaction; rolls back when it leaves scope uncommitted.
// Nested use joins the outer transaction. Statements without values given as
// `with` go in the round trip that begins it; their answers are in opened().
class Transaction {
public:
    explicit Transaction(Connection& c, const QStringList& with = {});
    ~Transaction();
    void commit();
    const std::vector<Result>& opened() const { return opened_; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    void rollback();
    Connection& c_;
    // Counted from before its first statement until after its rollback.
    struct Live {
        Connection& c;
        explicit Live(Connection& on) : c(on) { ++c.staying_; }
        ~Live() { --c.staying_; }
    } live_;
    bool outer_;
    bool wasSaving_;
    bool done_ = false;
    std::vector<Result> opened_;
};

namespace detail {
// After a failed run of a transaction: whether to run it again (a deadlock or
// lock-wait timeout with attempts left, outside any enclosing transaction),
// after a short random pause that grows with the attempts.
bool retryAfter(Connection& c, const Error& e, int attempt);
}

// Runs fn inside a transaction, running it again from its start on a deadlock
// or lock-wait timeout; the error reaches the caller only when the attempts
// run out, with nothing of any attempt left behind.
template <class F>
auto inTransaction(Connection& c, F&& fn) -> decltype(fn()) {
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(c);
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                tx.commit();
                return;
            } else {
                auto r = fn();
                tx.commit();
                return r;
            }
        } catch (const Error& e) {
            if (!detail::retryAfter(c, e, attempt)) throw;
        }
    }
}

// A save that must know whether it happened. It runs as inTransaction does,
// and writes a key of its own (table savekeys) in the round trip that begins
// its transaction (the server makes the key, so no value is sent; on a
// cluster node, as its own last statement before COMMIT). When the answer to COMMIT is lost it reconnects and looks for
// the key: found, the save stands and its result is returned; not found, the
// error is thrown as for any save that wrote nothing; when the server cannot
// be asked in time, the error is thrown with outcomeUnknown() set.
class SaveKey {
public:
    // The connection counts as in a keyed save while the key lives.
    explicit SaveKey(Connection& c);
    ~SaveKey();
    SaveKey(const SaveKey&) = delete;
    SaveKey& operator=(const SaveKey&) = delete;
    // What the transaction sends as it begins, and taking the key from its answers.
    QStringList opening();
    void opened(const std::vector<Result>& answers);
    void closing();   // after the save's statements, before COMMIT
    // A key the program makes, for a save whose own statement writes it and
    // commits (a stored procedure): committed() then looks for this one.
    QString made();
    // After COMMIT failed with a lost connection: true when the save committed,
    // false when it did not; throws `lost` marked unknown when it cannot tell.
    // With `fence`, a key not found is written in the save's stead: the
    // save, should it still reach the server (a line that held it, a node
    // that hung), fails on it, so "not saved" stays true; the save then
    // needs a new key (renew()).
    bool committed(const Error& lost, bool fence = false);
    // A fresh key for the next attempt of a save whose key was fenced.
    QString renew();
    // Looks a key up once, later (the key of an error whose outcome was
    // unknown): whether that save stands; nothing while the server cannot be
    // asked.
    static std::optional<bool> lookUp(Connection& c, const QString& key);
    // After an attempt failed with e, one key serving every attempt (`sent`:
    // the attempt's writes may have left for the other nodes, as at COMMIT or
    // in a call that commits itself): Again after the pause before the next
    // attempt, Fails when e is the save's outcome, Stands when the attempt
    // was committed all the same. A cluster node that loses the others while
    // a COMMIT is on its way reports a conflict or a replication failure, and
    // the others may have committed it: the key is looked up before anything
    // runs again, and if no node can say, e is thrown marked unknown.
    enum Next { Again, Stands, Fails };
    Next after(const Error& e, int attempt, bool sent);
    bool committing = false;
    // After an attempt given up with its silent node (`silent`, where it
    // was) and found not on file: whether it runs again, now that the
    // connection is on another node of the list.
    bool moveOn(const Error& e, int attempt, const QString& silent);
    // The save stands: a move to another node on its way is told.
    void settled();
    // Throws e, with what the program does about an outage met on `at`.
    [[noreturn]] void fail(const Error& e, const QString& at);
private:
    bool moveOn(const Error& e, int attempt, const QString& silent, bool unsent);
    bool readyAgain(const Error& e, int attempt, const QString& at);
    bool onFile(bool fence = false);   // the key looked up on this connection's node
    bool standing();
    Connection& c_;
    QString key_;
    int lockWaits_ = 0;
    std::optional<Error> moved_;   // the outage the save left its node for
};

template <class F>
auto inSave(Connection& c, F&& fn) -> decltype(fn()) {
    using R = decltype(fn());
    if (c.transactionDepth() > 0) return fn();   // part of an enclosing save
    if constexpr (std::is_void_v<R>) {
        inSave(c, [&] {
            fn();
            return true;
        });
    } else {
        SaveKey key(c);
        for (int attempt = 1;; ++attempt) {
            std::optional<R> r;
            key.committing = false;
            try {
                Transaction tx(c, key.opening());
                key.opened(tx.opened());
                r.emplace(fn());
                key.closing();
                key.committing = true;
                tx.commit();
                key.settled();
                return std::move(*r);
            } catch (const Error& e) {
                try {
                    if (key.committing && e.isConnectionLost()) {
                        const QString silent = c.node();
                        if (key.committed(e)) {
                            c.saveStood();
                            return std::move(*r);
                        }
                        if (key.moveOn(e, attempt, silent)) continue;
                        key.fail(e, silent);
                    }
                    // A COMMIT the node refused as not ready (1047) sent nothing to the others.
                    const SaveKey::Next next = key.after(e, attempt, key.committing && e.code() != 1047);
                    if (next == SaveKey::Stands) {
                        c.saveStood();
                        return std::move(*r);
                    }
                    if (next == SaveKey::Fails) throw;
                } catch (Error& failed) {
                    // What leaves the save wrote nothing, unless its outcome is unknown.
                    if (!failed.outcomeUnknown()) failed.markFailedSave();
                    throw;
                }
            }
        }
    }
}

// Quotes an identifier built at run time after checking it against the names
// that may exist; throws Error when it is not among them.
QString quoteIdent(const QString& name, const QStringList& allowed);
// The tables of the current database (lower case).
QStringList tableNames(Connection& c);
QStringList columnNames(Connection& c, const QString& table);
// The statement columnNames sends, with the (program's own) table name in it,
// for a batch; and what its answer says each column takes, for keepRooms.
QString columnsRead(const QString& table);
QHash<QString, ColumnRoom> roomsOf(const Result& r);

// Escapes % _ and \ so that typed text matches itself inside a bound LIKE pattern.
QString likeEscape(const QString& typed);

// Dates as the system writes them into SQL: year/month/day without padding.
QString sqlDate(const QDate& d);

}  // namespace db
