#pragma once
// The database layer over MariaDB Connector/C. Every value is bound through a
// prepared statement; rows are read by column name without regard to case.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {

using Value = QVariant;   // a null QVariant is SQL NULL
using Params = QVector<Value>;

// A server or client error, carrying the server's own message for the panels.
class Error : public std::runtime_error {
public:
    Error(unsigned code, const QString& message);
    unsigned code() const { return code_; }
    QString message() const { return message_; }
    bool isRetryable() const { return code_ == 1213 || code_ == 1205; }
private:
    unsigned code_;
    QString message_;
};

struct Columns {
    QVector<QString> names;
    QHash<QString, int> index;   // lower-cased name -> position
    int find(QStringView name) const;
};

class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> c, QVector<Value> v) : cols_(std::move(c)), vals_(std::move(v)) {}
    bool has(QStringView name) const;
    Value value(QStringView name) const;          // throws when the column is absent
    Value value(int i) const { return vals_.value(i); }
    QString str(QStringView name) const;          // NULL reads as empty text
    qlonglong toInt(QStringView name) const;      // NULL or non-numeric text reads as 0
    double toDouble(QStringView name) const;
    QDateTime dateTime(QStringView name) const;   // NULL or zero date reads as invalid
    QDate date(QStringView name) const { return dateTime(name).date(); }
    QByteArray bytes(QStringView name) const;
    bool isNull(QStringView name) const;
    int size() const { return vals_.size(); }
    const Columns& columns() const { return *cols_; }
private:
    std::shared_ptr<const Columns> cols_;
    QVector<Value> vals_;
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

struct Settings {
    QString host = QStringLiteral("127.0.0.1");
    QString database;
    QString user = QStringLiteral("root");
    QString password;
    unsigned port = 84;
    bool compress = true;
    unsigned connectTimeoutSeconds = 10;
};

class Connection {
public:
    static std::unique_ptr<Connection> open(const Settings& s);   // throws Error
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Result query(const QString& sql, const Params& params = {});
    // Runs a statement, returns the affected rows.
    quint64 exec(const QString& sql, const Params& params = {});
    quint64 lastInsertId() const { return lastInsertId_; }
    // Runs several statements separated by ";" without parameters (DDL scripts).
    void execScript(const QString& sql);

    bool isOpen() const;
    // Reconnects when the server has gone away (the system's "connected again").
    void ensureConnected();
    const Settings& settings() const { return settings_; }
    QString serverInfo() const;

    int transactionDepth() const { return txDepth_; }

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
    explicit Connection(const Settings& s);
    struct Impl;
    std::unique_ptr<Impl> d;
    Settings settings_;
    quint64 lastInsertId_ = 0;
    int txDepth_ = 0;
    Stats stats_;
    friend class Transaction;
};

// Begins a transaction; rolls back when it leaves scope uncommitted.
// Nested use joins the outer transaction.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Connection& c_;
    bool outer_;
    bool done_ = false;
};

// Runs fn inside a transaction, retrying a few times on deadlock or lock-wait
// timeout (a write conflict on a Galera cluster arrives as a deadlock too).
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
            if (!e.isRetryable() || attempt >= 5 || c.transactionDepth() > 0) throw;
        }
    }
}

// Quotes an identifier built at run time after checking it against the names
// that may exist; throws Error when it is not among them.
QString quoteIdent(const QString& name, const QStringList& allowed);
// The tables of the current database (lower case).
QStringList tableNames(Connection& c);
QStringList columnNames(Connection& c, const QString& table);

// Escapes % _ and \ so that typed text matches itself inside a bound LIKE pattern.
QString likeEscape(const QString& typed);

// Dates as the system writes them into SQL: year/month/day without padding.
QString sqlDate(const QDate& d);

}  // namespace db
