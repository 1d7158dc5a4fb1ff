// The connection itself: a session made with a server, taken on and set up, and closed.
#include "platform/db/Internal.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace db {

namespace detail {

// A new session with one server. It touches nothing but what it makes, so
// it may run on another thread while the window goes on. With `ready`, it
// also asks whether the server takes work (a cluster node that is cut off
// from the others does not): false then, the session made all the same.
MYSQL* dial(const Settings& s, const QString& host, unsigned port, std::optional<Error>& failed, bool* ready) {
    // Sessions are made on several threads at once (the watch, the look for
    // an earlier node): the library is set up once, first.
    static const bool ready0 = mysql_library_init(0, nullptr, nullptr) == 0;
    (void)ready0;
    MYSQL* my = mysql_init(nullptr);
    if (!my) {
        failed = Error(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory"));
        return nullptr;
    }
    unsigned long packet = 200ul * 1024 * 1024;
    mysql_optionsv(my, MYSQL_OPT_MAX_ALLOWED_PACKET, &packet);
    // A server or line that stays silent is given up: at connecting, and
    // for every write; a read waits as long as a statement may run (the
    // watch gives up a server that answers nothing else either).
    unsigned timeout = std::max(1u, s.timeoutSeconds), reading = std::max(timeout, s.readTimeoutSeconds);
    mysql_optionsv(my, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(my, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    mysql_optionsv(my, MYSQL_OPT_READ_TIMEOUT, &reading);
    if (s.compress) mysql_optionsv(my, MYSQL_OPT_COMPRESS, nullptr);
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    unsigned proto = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &proto);
    const QByteArray h = host.toUtf8(), user = s.user.toUtf8(), pw = s.password.toUtf8(), dbname = s.database.toUtf8();
    if (!mysql_real_connect(my, h.constData(), user.constData(), pw.constData(), dbname.isEmpty() ? nullptr : dbname.constData(),
                            port, nullptr, CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
        failed = Error(mysql_errno(my), QString::fromUtf8(mysql_error(my)));
        mysql_close(my);
        return nullptr;
    }
    if (ready) {
        *ready = true;
        static const char ask[] = "show status like 'wsrep_ready'";
        if (mysql_real_query(my, ask, sizeof ask - 1) == 0) {
            if (MYSQL_RES* res = mysql_store_result(my)) {
                if (MYSQL_ROW row = mysql_fetch_row(res))
                    *ready = row[1] && QByteArray(row[1]).compare("ON", Qt::CaseInsensitive) == 0;
                mysql_free_result(res);
            }
        } else {
            failed = Error(mysql_errno(my), QString::fromUtf8(mysql_error(my)));
            mysql_close(my);
            return nullptr;
        }
    }
    return my;
}

}  // namespace detail

Connection::Connection(const Settings& s) : d(std::make_unique<Impl>()), settings_(s) {
    age_.start();
    d->clock.start();
    d->watch->add(d->flight);
}

Connection::~Connection() {
    if (d->probe.valid())
        if (MYSQL* my = d->probe.get().my) mysql_close(my);
    close();
    d->watch->remove(d->flight.get());
}

void Connection::close() {
    if (!d->my) return;
    // The watch lets go of the socket before it is closed (its number may be
    // another's next).
    d->flying(false);
    d->dropCache();
    mysql_close(d->my);
    d->my = nullptr;
}

std::unique_ptr<Connection> Connection::open(const Settings& s, Waiting* waiting) {
    std::unique_ptr<Connection> c(new Connection(s));
    c->waiting = waiting;
    c->connectNow();
    return c;
}

void Connection::adopt(MYSQL* my, const Node& n) {
    close();
    d->my = my;
    on_ = n;
    cutOff_ = false;
    // It answered: no longer avoided.
    hung_.erase(std::remove_if(hung_.begin(), hung_.end(), [&](const auto& h) { return h.first == n; }), hung_.end());
    {
        std::lock_guard<std::mutex> hold(d->flight->m);
        d->flight->node = settings_;
        d->flight->node.host = n.host;
        d->flight->node.port = n.port;
        d->flight->node.nodes.clear();
    }
    try {
        setUp();
        endDropped();
    } catch (...) {
        close();
        throw;
    }
}

void Connection::setUp() {
    MYSQL* my = d->my;
    const Settings& s = settings_;
    unsigned long caps = 0, extended = 0;
    mariadb_get_infov(my, MARIADB_CONNECTION_SERVER_CAPABILITIES, &caps);
    mariadb_get_infov(my, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
    // The client library sends them apart on a compressed connection.
    d->directPrepare = !(caps & CLIENT_MYSQL) && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) && !s.compress;
    d->arrays = !(caps & CLIENT_MYSQL) && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
    // Dates are written as year/month/day text; keep the server strict otherwise.
    // A lock wait lasts what the settings say on any server, so that the
    // waiting panel can say how long a save waits at most. All go in one
    // round trip; the mode is set before the check can fail.
    try {
        auto answers = queryBatch({QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION', "
                                                  "innodb_lock_wait_timeout = %1")
                                       .arg(std::max(1, s.lockWaitSeconds)),
                                   QStringLiteral("select coalesce(@@wsrep_on, 0) as w")});
        cluster_ = answers.size() == 2 && !answers[1].empty() && answers[1].first().toInt(u"w") == 1;
    } catch (const Error& e) {
        if (e.code() != 1193) throw;   // a server without the variable (MySQL) is no cluster node
        cluster_ = false;
    }
    // On a Galera cluster a transaction is replicated once, at COMMIT, and
    // certified there against what the other nodes committed meanwhile: two
    // saves that wrote the same row cannot both commit. That holds only for
    // rows written: a save that takes a number writes its counter row first
    // (a locked read alone stays on its own node), and the guard below
    // (guardTransaction) catches a transaction the node ended for a conflict
    // without saying so. The server reports the session's transaction state
    // with every answer that changes it; whether the node takes work at all
    // is read in the same round trip.
    // A lock held longer than a few seconds on a node is a conflict the
    // transaction's retry settles sooner than the server's own 50 s wait.
    if (!cluster_) return;
    const auto answers = batch({QStringLiteral("SET SESSION session_track_transaction_info = 'STATE', innodb_lock_wait_timeout = %1")
                                    .arg(std::max(1, s.lockWaitSeconds)),
                                QStringLiteral("show status like 'wsrep_ready'")},
                               std::numeric_limits<int>::max());
    if (answers.size() == 2 && !answers[1].empty() &&
        answers[1].first().value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0)
        cutOff_ = true;
}

bool Connection::isOpen() const { return d->my != nullptr; }

QString Connection::serverInfo() const {
    d->requireOpen();
    return QString::fromUtf8(mysql_get_server_info(d->my));
}

}  // namespace db
