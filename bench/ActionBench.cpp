#include "ActionBench.h"

#include <mysql.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSaveFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QStringList>
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <thread>
#include <utility>
#include <deque>
#include <map>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "BareRead.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace bench {

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

qlonglong scanned(db::Connection& admin) {
    return admin.query(QStringLiteral("show global status like 'Handler_read_rnd_next'")).first().str(u"Value").toLongLong();
}

// The stage whose server log is to be put back, also when a bench stops (exits).
Stage* logged = nullptr;

[[noreturn]] void stop(const std::string& action, const QString& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "bench stopped at \"%s\": %s\n", action.c_str(), qPrintable(why));
    std::exit(2);
}

// The values of an array execute, column by column as the client sent them.
struct Values {
    struct Column {
        enum_field_types type = MYSQL_TYPE_NULL;
        std::vector<char> indicators;
        std::vector<long long> ints;
        std::vector<double> doubles;
        std::vector<QByteArray> texts;
    };
    unsigned rows = 0;
    std::vector<Column> columns;
};

// The statements one program run sent, each round trip as it went.
struct Trip {
    // Execute: a statement the program executed prepared, without values
    // of its own (the log fills them in); Connect: a session the run opened.
    enum Kind { Query, Ping, Array, Connect, Execute } kind = Query;
    QByteArray text;
    std::shared_ptr<Values> values = {};   // Array: the rows
};
// A file the run wrote for the operator: its name in the reports folder and its bytes.
struct Written {
    QString name;
    QByteArray bytes;
};
struct Sent {
    std::vector<Trip> trips;
    int statements = 0, prepares = 0;
    QSet<QString> inserted;   // tables it inserted into, lower case
    QSet<QString> called;     // procedures it called, lower case
    std::vector<Written> files;
};

// The files of the reports folder (HVX_REPORTS, the bench's own) as they
// stand: a file put in its place anew, or changed, differs in inode,
// size or time.
using Folder = std::map<QString, std::tuple<quint64, qint64, qint64, qint64>>;
QString filesFolder() { return qEnvironmentVariable("HVX_REPORTS"); }
Folder folderNow() {
    Folder out;
    const QString root = filesFolder();
    if (root.isEmpty()) return out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            out[path] = {quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
    }
    return out;
}
// What a run wrote there, read back untimed.
std::vector<Written> writtenSince(const Folder& before) {
    std::vector<Written> out;
    const QDir root(filesFolder());
    for (const auto& [path, stamp] : folderNow()) {
        const auto was = before.find(path);
        if (was != before.end() && was->second == stamp) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;   // gone again (a viewer's copy taken back)
        out.push_back({root.relativeFilePath(path), f.readAll()});
    }
    return out;
}

// The program joins a batch's statements with ";\n" and binds every value, so
// a batch splits there.
const QByteArray kJoin = ";\n";

// Inside the bare side's one transaction the program's own transaction
// control must neither commit nor end it: a transaction begun is a savepoint,
// its COMMIT a statement that does nothing, its ROLLBACK one to the savepoint.
QList<QByteArray> statementsOf(const QByteArray& text) {
    QList<QByteArray> out;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(kJoin, from)) >= 0; from = at + kJoin.size()) out << text.mid(from, at - from);
    out << text.mid(from);
    return out;
}

QByteArray harmless(const QByteArray& statement) {
    const QByteArray s = statement.simplified().toLower();
    if (s == "start transaction" || s == "begin" || s == "begin work") return "SAVEPOINT hvx_bare";
    if (s == "commit" || s == "commit work") return "DO 0";
    if (s == "rollback" || s == "rollback work") return "ROLLBACK TO SAVEPOINT hvx_bare";
    static const QRegularExpression autocommit(QStringLiteral("^set (session |@@session\\.|@@)?autocommit ?= ?[01]$"));
    if (autocommit.match(QString::fromLatin1(s)).hasMatch()) return "DO 0";
    return statement;
}

QString calledProcedure(const QByteArray& statement) {
    static const QRegularExpression call(QStringLiteral("^\\s*call\\s+`?([A-Za-z0-9_$]+)`?"), QRegularExpression::CaseInsensitiveOption);
    const auto m = call.match(QString::fromUtf8(statement.left(200)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString insertedTable(const QByteArray& statement) {
    static const QRegularExpression insert(
        QStringLiteral("^\\s*(?:insert|replace)\\s+(?:(?:low_priority|delayed|high_priority|ignore)\\s+)*(?:into\\s+)?`?([A-Za-z0-9_$]+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = insert.match(QString::fromUtf8(statement.left(200)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The placeholders of a statement, outside quoted text.
int placeholders(const QByteArray& sql) {
    int n = 0;
    char quote = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '?') {
            ++n;
        }
    }
    return n;
}

// An array execute's command (0xFA, statement, flags, the parameters' types
// when flag 128 is set, then per row each parameter's indicator and value).
// `types`: the statement's types from an earlier command when these omit them.
std::optional<Values> decode(const std::string& command, int params, std::vector<enum_field_types>& types) {
    const auto* p = reinterpret_cast<const unsigned char*>(command.data());
    const size_t end = command.size();
    size_t at = 7;
    if (end < at) return std::nullopt;
    const unsigned flags = p[5] | unsigned(p[6]) << 8;
    if (flags & 128) {
        if (end < at + 2 * size_t(params)) return std::nullopt;
        types.clear();
        for (int i = 0; i < params; ++i, at += 2) types.push_back(enum_field_types(p[at]));
    }
    if (int(types.size()) != params) return std::nullopt;
    auto lenenc = [&](unsigned long long* v) {
        if (at >= end) return false;
        const unsigned char b = p[at++];
        int bytes = b < 0xFB ? 0 : b == 0xFC ? 2 : b == 0xFD ? 3 : b == 0xFE ? 8 : -1;
        if (bytes < 0 || at + size_t(bytes) > end) return false;
        *v = bytes ? 0 : b;
        for (int i = 0; i < bytes; ++i) *v |= (unsigned long long)p[at++] << (8 * i);
        return true;
    };
    Values out;
    out.columns.resize(size_t(params));
    for (int i = 0; i < params; ++i) out.columns[size_t(i)].type = types[size_t(i)];
    while (at < end) {
        for (int i = 0; i < params; ++i) {
            Values::Column& c = out.columns[size_t(i)];
            if (at >= end) return std::nullopt;
            const char indicator = char(p[at++]);
            c.indicators.push_back(indicator);
            long long n = 0;
            double d = 0;
            QByteArray text;
            if (indicator == STMT_INDICATOR_NONE) {
                int fixed = 0;
                switch (c.type) {
                case MYSQL_TYPE_TINY: fixed = 1; break;
                case MYSQL_TYPE_SHORT: case MYSQL_TYPE_YEAR: fixed = 2; break;
                case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: fixed = 4; break;
                case MYSQL_TYPE_LONGLONG: fixed = 8; break;
                case MYSQL_TYPE_DOUBLE: fixed = -8; break;
                case MYSQL_TYPE_NULL: break;
                case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_BLOB:
                case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_NEWDECIMAL:
                case MYSQL_TYPE_JSON: {
                    unsigned long long length = 0;
                    if (!lenenc(&length) || at + length > end) return std::nullopt;
                    text = QByteArray(command.data() + at, qsizetype(length));
                    at += size_t(length);
                    break;
                }
                default: return std::nullopt;
                }
                if (fixed > 0) {
                    if (at + size_t(fixed) > end) return std::nullopt;
                    unsigned long long u = 0;
                    for (int b = 0; b < fixed; ++b) u |= (unsigned long long)p[at + size_t(b)] << (8 * b);
                    at += size_t(fixed);
                    n = fixed == 8 ? (long long)u : fixed == 4 ? (long long)(int)u : fixed == 2 ? (long long)(short)u : (long long)(signed char)u;
                } else if (fixed < 0) {
                    if (at + 8 > end) return std::nullopt;
                    std::memcpy(&d, command.data() + at, 8);
                    at += 8;
                }
            }
            c.ints.push_back(n);
            c.doubles.push_back(d);
            c.texts.push_back(text);
        }
        ++out.rows;
    }
    return out;
}

// What the connections through the proxy (the program's; not `bare`) sent
// since the log was emptied, in the order the server took it.
// The server's clock, to the microsecond, as its log stamps the rows.
QString serverNow(db::Connection& admin) { return admin.query(QStringLiteral("select cast(now(6) as char) as t")).first().str(u"t"); }

Sent sent(db::Connection& admin, DelayProxy& proxy, unsigned long bare, const std::string& action, const QString& from, const QString& to) {
    std::set<qlonglong> program;
    QStringList marks;
    db::Params ids;
    for (std::uint32_t id : proxy.connectionIds())
        if (id != bare) {
            program.insert(id);
            marks << QStringLiteral("?");
            ids << qlonglong(id);
        }
    if (ids.isEmpty()) return {};
    // The array executes by connection, in the order sent; their statements'
    // types by connection and statement.
    std::map<qlonglong, std::deque<std::string>> arrays;
    for (DelayProxy::Bulk& b : proxy.takeBulk()) arrays[b.connection].push_back(std::move(b.command));
    // The commands by connection, as the proxy saw them go: the pings the
    // log leaves out fall between the commands it holds.
    std::map<qlonglong, std::deque<unsigned char>> commands;
    for (const DelayProxy::Command& c : proxy.takeCommands()) commands[c.connection].push_back(c.code);
    static std::map<std::pair<qlonglong, std::uint32_t>, std::vector<enum_field_types>> types;
    Sent out;
    // The log may be shared with other clients of the server: only these
    // connections' rows of the run are read.
    ids << from << to;
    // A prepared statement whose table changed since it was prepared (the
    // running numbers put back between samples alter the table) is prepared
    // again by the server, which then logs its execute twice, the prepare
    // between: the second of two like executes of a connection with only a
    // prepare between (the program closes a statement before it prepares it
    // again), or a moment apart, is the same execute.
    struct Last {
        QByteArray text;
        double at = -1;
        bool prepared = false;
    };
    std::map<qlonglong, Last> lastExecute;
    for (const db::Row& r : admin.query(QStringLiteral("select thread_id, command_type, argument, unix_timestamp(event_time) as at "
                                                       "from mysql.general_log where thread_id in (%1) and event_time >= ? and event_time <= ?")
                                            .arg(marks.join(QLatin1Char(','))),
                                        ids)) {
        if (!program.count(r.toInt(u"thread_id"))) continue;
        const QString type = r.str(u"command_type");
        // An array execute is logged with its placeholders, by some servers
        // once for each of its rows: a row the proxy saw no execute go for
        // belongs to the array before it.
        if (type == QLatin1String("Execute") && placeholders(r.bytes(u"argument")) > 0) {
            const std::deque<unsigned char>& went = commands[r.toInt(u"thread_id")];
            const auto next = std::find_if(went.begin(), went.end(), [](unsigned char code) { return code != 0x0E; });
            if (next == went.end() || (*next != 0xFA && *next != 0x17)) continue;
        }
        if (type == QLatin1String("Execute") && placeholders(r.bytes(u"argument")) == 0) {
            Last& l = lastExecute[r.toInt(u"thread_id")];
            const QByteArray text = r.bytes(u"argument");
            const double at = r.str(u"at").toDouble();
            const bool again = l.at >= 0 && text == l.text && (l.prepared || at - l.at < 0.002);
            if (again) {
                // The server's own prepare between the two is no prepare of the program's.
                if (l.prepared) --out.prepares;
                l = Last{};
                continue;
            }
            l = Last{text, at};
        } else if (type == QLatin1String("Prepare")) {
            lastExecute[r.toInt(u"thread_id")].prepared = true;
        } else {
            lastExecute.erase(r.toInt(u"thread_id"));
        }
        std::deque<unsigned char>& went = commands[r.toInt(u"thread_id")];
        while (!went.empty() && went.front() == 0x0E && type != QLatin1String("Ping")) {
            went.pop_front();
            out.trips.push_back({Trip::Ping, {}});
        }
        static const QHash<QString, unsigned char> codes{{QStringLiteral("Query"), 0x03},      {QStringLiteral("Prepare"), 0x16},
                                                        {QStringLiteral("Close stmt"), 0x19}, {QStringLiteral("Reset stmt"), 0x1A},
                                                        {QStringLiteral("Quit"), 0x01},       {QStringLiteral("Ping"), 0x0E}};
        if (!went.empty() && (went.front() == codes.value(type, 0) || (type == QLatin1String("Execute") && (went.front() == 0x17 || went.front() == 0xFA))))
            went.pop_front();
        const QByteArray text = r.bytes(u"argument");
        if (type == QLatin1String("Query")) {
            const QList<QByteArray> statements = statementsOf(text);
            QByteArray trip;
            for (const QByteArray& s : statements) {
                if (!trip.isEmpty()) trip += kJoin;
                trip += harmless(s);
                const QString t = insertedTable(s);
                if (!t.isEmpty()) out.inserted.insert(t);
                const QString p = calledProcedure(s);
                if (!p.isEmpty()) out.called.insert(p);
            }
            out.statements += int(statements.size());
            out.trips.push_back({Trip::Query, trip});
        } else if (type == QLatin1String("Execute") && placeholders(text) > 0) {
            // Logged without its values: those of the connection's next array execute.
            ++out.statements;
            const qlonglong thread = r.toInt(u"thread_id");
            std::deque<std::string>& queue = arrays[thread];
            if (queue.empty()) stop(action, QStringLiteral("the values of an array execute were not seen: ") + QString::fromUtf8(text.left(300)));
            const std::string command = std::move(queue.front());
            queue.pop_front();
            const auto* c = reinterpret_cast<const unsigned char*>(command.data());
            const std::uint32_t statement = command.size() >= 5 ? std::uint32_t(c[1]) | std::uint32_t(c[2]) << 8 | std::uint32_t(c[3]) << 16 |
                                                                        std::uint32_t(c[4]) << 24
                                                                  : 0;
            auto values = decode(command, placeholders(text), types[{thread, statement}]);
            if (!values) stop(action, QStringLiteral("the values of an array execute could not be read: ") + QString::fromUtf8(text.left(300)));
            const QString t = insertedTable(text);
            if (!t.isEmpty()) out.inserted.insert(t);
            out.trips.push_back({Trip::Array, text, std::make_shared<Values>(std::move(*values))});
        } else if (type == QLatin1String("Execute")) {
            ++out.statements;
            const QString t = insertedTable(text);
            if (!t.isEmpty()) out.inserted.insert(t);
            const QString p = calledProcedure(text);
            if (!p.isEmpty()) out.called.insert(p);
            // Transaction control and calls go as text: the one is rewritten,
            // the other's commit is watched statement by statement.
            const QByteArray sent = harmless(text);
            out.trips.push_back({sent == text && p.isEmpty() ? Trip::Execute : Trip::Query, sent});
        } else if (type == QLatin1String("Prepare")) {
            ++out.prepares;
        } else if (type == QLatin1String("Ping")) {
            out.trips.push_back({Trip::Ping, {}});
        } else if (type == QLatin1String("Connect")) {
            out.trips.push_back({Trip::Connect, {}});
        } else if (type != QLatin1String("Quit") && type != QLatin1String("Close stmt") &&
                   type != QLatin1String("Reset stmt")) {
            stop(action, QStringLiteral("the program sent a command the bare side does not send: ") + type);
        }
    }
    for (const auto& [thread, went] : commands)
        if (program.count(thread))
            for (unsigned char code : went)
                if (code == 0x0E) out.trips.push_back({Trip::Ping, {}});
    return out;
}

// A name read from the server's own catalogue.
QString quoted(const QString& name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

// The rows a run inserted are found by their tables' running numbers: those
// at or above where each table stood before the run; those a procedure it
// called inserted too. Save keys, which have no running number, by the time
// they were saved.
class TakeBack {
public:
    explicit TakeBack(db::Connection& admin) : admin_(admin) {
        for (const db::Row& r : admin.query(QStringLiteral("select lower(table_name) as t, column_name as c from information_schema.columns "
                                                           "where table_schema = database() and extra like '%auto_increment%'")))
            column_.insert(r.str(u"t"), r.str(u"c"));
        for (const db::Row& r : admin.query(QStringLiteral("select lower(routine_name) as p, routine_definition as d from information_schema.routines "
                                                           "where routine_schema = database() and routine_type = 'PROCEDURE'"))) {
            const QByteArray body = r.str(u"d").toUtf8();
            Procedure& p = procedures_[r.str(u"p")];
            static const QRegularExpression insert(QStringLiteral("\\b(?:insert|replace)\\s+(?:ignore\\s+)?into\\s+`?([A-Za-z0-9_$]+)`?"),
                                                   QRegularExpression::CaseInsensitiveOption);
            for (auto it = insert.globalMatch(QString::fromUtf8(body)); it.hasNext();) p.inserts.insert(it.next().captured(1).toLower());
            static const QRegularExpression commit(QStringLiteral("\\bcommit\\b"), QRegularExpression::CaseInsensitiveOption);
            p.commits = commit.match(QString::fromUtf8(body)).hasMatch();
        }
    }
    // The tables a run writes rows to, its procedures' included.
    QSet<QString> written(const Sent& s) const {
        QSet<QString> out = s.inserted;
        for (const QString& p : s.called) out.unite(procedures_.value(p).inserts);
        return out;
    }
    // The procedures of the run that commit on their own.
    QStringList committing(const Sent& s) const {
        QStringList out;
        for (const QString& p : s.called)
            if (procedures_.value(p).commits) out << p;
        return out;
    }
    // Where the tables stand: every table the first time, then those the runs wrote to.
    void mark(const QSet<QString>& known) {
        from_.clear();
        since_ = admin_.query(QStringLiteral("select now() as t")).first().value(u"t");
        if (known.isEmpty()) {
            for (const db::Row& r : admin_.query(QStringLiteral("select lower(table_name) as t, auto_increment as n from information_schema.tables "
                                                                "where table_schema = database() and auto_increment is not null")))
                from_.insert(r.str(u"t"), r.toInt(u"n"));
            next_ = from_;
            return;
        }
        QStringList parts;
        db::Params names;
        for (const QString& t : known)
            if (column_.contains(t)) {
                parts << QStringLiteral("select ? as t, coalesce(max(%1), 0) + 1 as n from %2").arg(quoted(column_[t]), quoted(t));
                names << t;
            }
        if (parts.isEmpty()) return;
        for (const db::Row& r : admin_.query(parts.join(QStringLiteral(" union all ")), names)) from_.insert(r.str(u"t"), r.toInt(u"n"));
        // The running numbers, past rows taken back already.
        next_.clear();
        QStringList marks(names.size(), QStringLiteral("?"));
        for (const db::Row& r : admin_.query(QStringLiteral("select lower(table_name) as t, auto_increment as n from information_schema.tables "
                                                            "where table_schema = database() and lower(table_name) in (%1)")
                                                 .arg(marks.join(QLatin1Char(','))),
                                             names))
            next_.insert(r.str(u"t"), r.toInt(u"n"));
    }
    // The tables' running numbers put back where they stood before the run,
    // once its rows are gone: a replay of its inserts gets the numbers the
    // run got, and the statements after them that name those numbers find
    // their rows. A table's number never goes below its rows (the server's
    // own rule).
    void rewind(const QSet<QString>& written) {
        for (const QString& t : written)
            if (column_.contains(t) && next_.contains(t))
                admin_.exec(QStringLiteral("alter table %1 auto_increment = %2").arg(quoted(t)).arg(next_[t]));
    }
    void takeBack(const QSet<QString>& written) {
        for (const QString& t : written)
            if (column_.contains(t) && from_.contains(t))
                admin_.exec(QStringLiteral("delete from %1 where %2 >= ?").arg(quoted(t), quoted(column_[t])), {from_[t]});
        if (written.contains(QStringLiteral("savekeys"))) admin_.exec(QStringLiteral("delete from savekeys where saved >= ?"), {since_});
    }

private:
    struct Procedure {
        QSet<QString> inserts;
        bool commits = false;
    };
    db::Connection& admin_;
    QHash<QString, QString> column_;
    QHash<QString, Procedure> procedures_;
    QHash<QString, qlonglong> from_, next_;
    db::Value since_;
};

// The words of a statement outside quotes, comments and brackets, lower
// case (a quoted name without its quotes), each with where it begins and
// ends; a comma, a dot and a semicolon between them are words too.
struct Word {
    QByteArray text;
    qsizetype from = 0, to = 0;
    bool name = false;   // a name or keyword, not a sign
};
std::vector<Word> topWords(const QByteArray& s) {
    std::vector<Word> out;
    int depth = 0;
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    for (qsizetype i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            qsizetype j = i + 1;
            QByteArray text;
            for (; j < s.size(); ++j) {
                if (c != '`' && s[j] == '\\') {
                    ++j;
                    continue;
                }
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        text += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += s[j];
            }
            if (c == '`' && depth == 0) out.push_back({text.toLower(), i, j + 1, true});
            i = j + 1;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const qsizetype end = s.indexOf("*/", i + 2);
            i = end < 0 ? s.size() : end + 2;
        } else if (c == '#' || (c == '-' && i + 2 < s.size() && s[i + 1] == '-' && std::isspace(static_cast<unsigned char>(s[i + 2])))) {
            const qsizetype end = s.indexOf('\n', i);
            i = end < 0 ? s.size() : end + 1;
        } else if (c == '(') {
            ++depth, ++i;
        } else if (c == ')') {
            --depth, ++i;
        } else if (isWord(c)) {
            qsizetype j = i;
            while (j < s.size() && isWord(s[j])) ++j;
            if (depth == 0) out.push_back({s.mid(i, j - i).toLower(), i, j, true});
            i = j;
        } else {
            if (depth == 0 && (c == ',' || c == '.' || c == ';')) out.push_back({QByteArray(1, c), i, i + 1, false});
            ++i;
        }
    }
    return out;
}

// The rows of the tables a run updated or deleted, as they stood before it,
// put back once its rows are read from the log: the bare side's replay, and
// the next run, find them as the run found them, whatever the clock says (a
// stamp written in the same second, a flag a run sets, a counter). Read
// through a consistent snapshot begun, on a session of its own, before the
// run: the rows an UPDATE or DELETE could have met, by its WHERE read before
// and after the run; the whole table where no WHERE says which (a statement
// on several tables, an upsert, a REPLACE, an array of values, a procedure's
// writes). Each row by its primary key, every column as a literal, so that
// a value goes back exactly as it was; the rows the run inserted are left to
// TakeBack.
class KeptChanges {
public:
    KeptChanges(db::Connection& admin, const QString& database, std::string action) : admin_(admin), action_(std::move(action)) {
        db::Settings s = server();
        s.database = database;
        snapshot_ = db::Connection::open(s);
        snapshot_->exec(QStringLiteral("set session transaction isolation level repeatable read"));
        // Three reads of the catalogue, each of this database alone: joined in
        // one, the server opened every table of every database on it, seconds
        // for each action once the benches' databases were all there.
        QSet<QString> base;
        for (const db::Row& r : admin.query(QStringLiteral("select lower(table_name) as t from information_schema.tables "
                                                           "where table_schema = database() and table_type = 'BASE TABLE'")))
            base.insert(r.str(u"t"));
        QHash<QString, int> keyAt;   // table.column of the primary key: its place in the key
        for (const db::Row& r : admin.query(QStringLiteral("select lower(table_name) as t, column_name as c, ordinal_position as k "
                                                           "from information_schema.key_column_usage "
                                                           "where table_schema = database() and constraint_name = 'PRIMARY'")))
            keyAt.insert(r.str(u"t") + QLatin1Char('.') + r.str(u"c"), r.toInt(u"k"));
        struct Column {
            QString table, name, type;
            int key, place;
        };
        std::vector<Column> columns;
        for (const db::Row& r : admin.query(QStringLiteral("select lower(table_name) as t, column_name as c, data_type as d, ordinal_position as o "
                                                           "from information_schema.columns where table_schema = database() and is_generated = 'NEVER'"))) {
            if (!base.contains(r.str(u"t"))) continue;
            columns.push_back({r.str(u"t"), r.str(u"c"), r.str(u"d"), keyAt.value(r.str(u"t") + QLatin1Char('.') + r.str(u"c"), 0), r.toInt(u"o")});
        }
        // By table, its key's columns first in their order, then the others.
        std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
            if (a.table != b.table) return a.table < b.table;
            if ((a.key > 0) != (b.key > 0)) return a.key > 0;
            if (a.key != b.key) return a.key < b.key;
            return a.place < b.place;
        });
        for (const Column& c : columns) {
            Table& t = tables_[c.table];
            const QString name = quoted(c.name);
            static const QSet<QString> binary{QStringLiteral("binary"), QStringLiteral("varbinary"), QStringLiteral("tinyblob"),
                                              QStringLiteral("blob"), QStringLiteral("mediumblob"), QStringLiteral("longblob"),
                                              QStringLiteral("bit")};
            const QString literal = binary.contains(c.type.toLower())
                                        ? QStringLiteral("if(%1 is null, 'NULL', concat('x''', hex(%1), ''''))").arg(name)
                                        : QStringLiteral("convert(quote(%1) using utf8mb4)").arg(name);
            t.columns << name;
            t.literals << literal;
            // Compared only, never written back: the bytes as they stand,
            // without the conversion a literal needs (most of a hash's time).
            t.compared << QStringLiteral("cast(quote(%1) as binary)").arg(name);
            if (c.key > 0) {
                t.key << name;
                t.keyLiterals << literal;
            }
        }
        for (const db::Row& r : admin.query(QStringLiteral("select lower(routine_name) as p, routine_definition as d from information_schema.routines "
                                                           "where routine_schema = database() and routine_type = 'PROCEDURE'"))) {
            const QString body = r.str(u"d");
            static const QRegularExpression writes(QStringLiteral("\\b(update|delete\\s+from|replace(?:\\s+into)?|insert\\s+(?:ignore\\s+)?into)\\s+`?([A-Za-z0-9_$]+)`?"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const bool upserts = body.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
            for (auto it = writes.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                if (!m.captured(1).startsWith(QLatin1String("insert"), Qt::CaseInsensitive) || upserts)
                    procedures_[r.str(u"p")].insert(m.captured(2).toLower());
            }
        }
    }
    ~KeptChanges() {
        try {
            end();
        } catch (const db::Error&) {
        }
    }

    // Just before a run: what the rows are until it.
    void begin() {
        end();
        snapshot_->exec(QStringLiteral("start transaction with consistent snapshot"));
        open_ = true;
    }
    // After the run (its inserted rows taken back): every row it changed or
    // deleted is put back as the snapshot holds it.
    void putBack(const Sent& s) {
        again_.clear();
        std::map<QString, std::optional<QStringList>> touched;   // no WHERE list: the whole table
        auto whole = [&](const QString& t) {
            if (tables_.contains(t)) touched[t] = std::nullopt;
        };
        auto where = [&](const QString& t, const QString& select) {
            if (!tables_.contains(t)) return;
            auto it = touched.find(t);
            if (it == touched.end()) touched[t] = QStringList{select};
            else if (it->second) *it->second << select;
        };
        for (const Trip& trip : s.trips) {
            if (trip.kind == Trip::Ping || trip.kind == Trip::Connect) continue;
            for (const QByteArray& statement : statementsOf(trip.text)) note(statement, trip.kind == Trip::Array, whole, where);
        }
        for (const auto& [table, selects] : touched) {
            try {
                restore(table, selects);
            } catch (const db::Error& e) {
                // A table made or altered since the snapshot began cannot be
                // read through it: its rows stay as the run left them, and a
                // bare write that finds them so names itself.
                if (e.code() != 1412)
                    stop(action_, QStringLiteral("the rows the run changed in %1 could not be put back: %2").arg(table, e.message()));
            }
        }
        end();
        again();
    }
    // The same rows put back again (after a bare run whose procedure committed).
    void again() {
        try {
            for (const QString& sql : std::as_const(again_)) admin_.execScript(sql);
        } catch (const db::Error& e) {
            stop(action_, QStringLiteral("the rows the run changed could not be put back: ") + e.message());
        }
    }

private:
    struct Table {
        QStringList columns, literals, key, keyLiterals, compared;
    };
    void end() {
        if (open_) snapshot_->exec(QStringLiteral("commit"));
        open_ = false;
    }
    QString tableOf(const std::vector<Word>& w, size_t& k) const {
        if (k >= w.size() || !w[k].name) return {};
        QString t = QString::fromUtf8(w[k].text);
        if (k + 2 < w.size() && w[k + 1].text == "." && w[k + 2].name) {
            t = QString::fromUtf8(w[k + 2].text);
            k += 2;
        }
        ++k;
        return t;
    }
    // The tables one statement changes rows of, with the select of the rows
    // it could have met where its WHERE says which.
    template <class Whole, class Where>
    void note(const QByteArray& sql, bool array, Whole&& whole, Where&& where) const {
        const std::vector<Word> w = topWords(sql);
        if (w.empty() || !w[0].name) return;
        const QByteArray& verb = w[0].text;
        auto index = [&](const char* word, size_t from) {
            for (size_t i = from; i < w.size(); ++i)
                if (w[i].name && w[i].text == word) return i;
            return w.size();
        };
        // Every table named before `upTo`: each whole.
        auto allNamed = [&](size_t upTo) {
            for (size_t i = 1; i < upTo && i < w.size(); ++i)
                if (w[i].name && tables_.contains(QString::fromUtf8(w[i].text))) whole(QString::fromUtf8(w[i].text));
        };
        // The WHERE from word `at` (its index) to ORDER BY, LIMIT or the end.
        auto condition = [&](size_t at) -> QString {
            if (at >= w.size()) return {};
            qsizetype to = sql.size();
            for (size_t i = at + 1; i < w.size(); ++i)
                if ((w[i].text == "order" && i + 1 < w.size() && w[i + 1].text == "by") || w[i].text == "limit") {
                    to = w[i].from;
                    break;
                }
            const QString c = QString::fromUtf8(sql.mid(w[at].to, to - w[at].to)).trimmed();
            // What names the program's own session cannot be read on another.
            if (array || c.isEmpty() || c.contains(QLatin1Char('@')) || c.contains(QLatin1String("last_insert_id"), Qt::CaseInsensitive) ||
                c.contains(QLatin1String("connection_id"), Qt::CaseInsensitive))
                return {};
            return c;
        };
        auto keyed = [&](const QString& table, const QString& alias, const QString& cond) {
            if (cond.isEmpty() || !tables_.contains(table) || tables_[table].key.isEmpty()) return whole(table);
            where(table, QStringLiteral("from %1 %2 where %3").arg(quoted(table), alias, cond));
        };
        if (verb == "update") {
            size_t k = 1;
            while (k < w.size() && (w[k].text == "low_priority" || w[k].text == "ignore")) ++k;
            const QString table = tableOf(w, k);
            QString alias;
            if (k < w.size() && w[k].text == "as") ++k;
            if (k < w.size() && w[k].name && w[k].text != "set") alias = QString::fromUtf8(w[k++].text);
            if (table.isEmpty() || k >= w.size() || w[k].text != "set") return allNamed(index("set", 1));
            keyed(table, alias.isEmpty() ? QString() : quoted(alias), condition(index("where", k)));
        } else if (verb == "delete") {
            size_t k = 1;
            while (k < w.size() && (w[k].text == "low_priority" || w[k].text == "quick" || w[k].text == "ignore")) ++k;
            if (k >= w.size() || w[k].text != "from") return allNamed(index("where", 1));
            ++k;
            const QString table = tableOf(w, k);
            if (table.isEmpty() || (k < w.size() && w[k].text != "where" && w[k].text != "order" && w[k].text != "limit"))
                return allNamed(index("where", 1));
            keyed(table, QString(), condition(index("where", k)));
        } else if (verb == "replace") {
            whole(insertedTable(sql));
        } else if (verb == "insert") {
            for (size_t on = index("on", 1); on + 3 < w.size(); on = index("on", on + 1))
                if (w[on + 1].text == "duplicate" && w[on + 2].text == "key" && w[on + 3].text == "update") return whole(insertedTable(sql));
        } else if (verb == "call") {
            for (const QString& t : procedures_.value(calledProcedure(sql))) whole(t);
        }
    }
    // Rows keyed by their primary key's literals, each with its whole row's hash.
    QHash<QString, QByteArray> hashes(db::Connection& c, const QString& table, const QString& keys) const {
        const Table& t = tables_[table];
        QHash<QString, QByteArray> out;
        for (const db::Row& r : c.query(QStringLiteral("select concat_ws(',', %1) as k, md5(concat_ws(',', %2)) as h from %3%4")
                                            .arg(t.keyLiterals.join(QLatin1Char(',')), t.compared.join(QLatin1Char(',')), quoted(table),
                                                 keys.isEmpty() ? QString() : QStringLiteral(" where (%1) in (%2)").arg(t.key.join(QLatin1Char(',')), keys))))
            out.insert(r.str(u"k"), r.bytes(u"h"));
        return out;
    }
    void restore(const QString& table, const std::optional<QStringList>& selects) {
        const Table& t = tables_[table];
        if (t.key.isEmpty()) return;   // no row can be named: a bare write that meets it as the run left it names itself
        QList<QString> chunks;   // the rows to compare, as key tuples; none: the whole table
        QSet<QString> keys;
        bool all = !selects;
        try {
            for (const QString& from : selects.value_or(QStringList()))
                for (db::Connection* c : {snapshot_.get(), &admin_})
                    for (const db::Row& r : c->query(QStringLiteral("select concat('(', concat_ws(',', %1), ')') as k %2")
                                                         .arg(t.keyLiterals.join(QLatin1Char(',')), from)))
                        keys.insert(r.str(u"k"));
        } catch (const db::Error& e) {
            // A WHERE that reads what only the program's session has (a
            // temporary table of its own): the whole table is compared.
            if (e.code() == 1412) throw;
            all = true;
        }
        if (all) {
            chunks << QString();
        } else {
            if (keys.isEmpty()) return;
            const QStringList each(keys.begin(), keys.end());
            for (qsizetype i = 0; i < each.size(); i += 500) chunks << each.mid(i, 500).join(QLatin1Char(','));
        }
        for (const QString& keys : std::as_const(chunks)) {
            // A whole table as it stood before a run is the same before every
            // run of the action (each is put back): read through the
            // snapshot once. A row that drifted all the same only looks
            // changed, and is written as the snapshot holds it.
            if (keys.isEmpty() && !before_.contains(table)) before_.insert(table, hashes(*snapshot_, table, keys));
            const QHash<QString, QByteArray> was = keys.isEmpty() ? before_.value(table) : hashes(*snapshot_, table, keys);
            const QHash<QString, QByteArray> now = hashes(admin_, table, keys);
            QStringList changed;
            for (auto it = was.begin(); it != was.end(); ++it)
                if (now.value(it.key()) != it.value()) changed << QLatin1Char('(') + it.key() + QLatin1Char(')');
            if (changed.isEmpty()) continue;
            // The rows as the snapshot holds them, a chunk in one statement:
            // a run that changed a whole table (a premium increase) is put
            // back in a few hundred statements, not one a row.
            QStringList sets;
            for (const QString& c : t.columns)
                if (!t.key.contains(c)) sets << QStringLiteral("%1 = values(%1)").arg(c);
            const QString upsert = sets.isEmpty() ? QStringLiteral(" on duplicate key update %1 = %1").arg(t.key.first())
                                                  : QStringLiteral(" on duplicate key update ") + sets.join(QLatin1Char(','));
            for (qsizetype from = 0; from < changed.size(); from += 500) {
                QStringList rows;
                for (const db::Row& r : snapshot_->query(QStringLiteral("select %1 from %2 where (%3) in (%4)")
                                                             .arg(numbered(t), quoted(table), t.key.join(QLatin1Char(',')),
                                                                  changed.mid(from, 500).join(QLatin1Char(','))))) {
                    QStringList values;
                    for (int i = 0; i < t.columns.size(); ++i) values << r.str(QStringLiteral("v%1").arg(i));
                    rows << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
                }
                if (!rows.isEmpty())
                    again_ << QStringLiteral("insert into %1 (%2) values %3").arg(quoted(table), t.columns.join(QLatin1Char(',')), rows.join(QLatin1Char(','))) +
                                  upsert;
            }
        }
    }
    static QString numbered(const Table& t) {
        QStringList out;
        for (int i = 0; i < t.literals.size(); ++i) out << QStringLiteral("%1 as v%2").arg(t.literals[i]).arg(i);
        return out.join(QLatin1Char(','));
    }

    db::Connection& admin_;
    std::string action_;
    std::unique_ptr<db::Connection> snapshot_;
    bool open_ = false;
    QHash<QString, Table> tables_;
    QHash<QString, QSet<QString>> procedures_;
    QHash<QString, QHash<QString, QByteArray>> before_;   // whole tables' rows before a run, by table
    QStringList again_;
};

// Set as the program's connections set it.
const char* const kSessionMode = "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

class Bare {
public:
    Bare(DelayProxy& proxy, const QString& database, std::string action) : proxy_(proxy), database_(database.toUtf8()), action_(std::move(action)) {}
    ~Bare() { close(); }
    unsigned long id() const { return m_ ? mysql_thread_id(m_) : 0; }
    double cpu() const { return cpu_; }   // the process's CPU time in the last run's timed part

    // The statements of one run; returns its time and adds its round trips.
    // `connects`: the connection is made in the time too, as the program's
    // login makes one. `committing`: procedures that commit on their own; a
    // call of one ends the transaction, and a new one is begun untimed.
    double run(const Sent& s, bool connects, long* trips, const QStringList& committing = {}, long* rows = nullptr, long* affected = nullptr) {
        committing_ = committing;
        committed_ = false;
        unchanged_.clear();
        // What is not timed (the session's mode, the prepares, the
        // transaction's begin and rollback) goes without the link's delay:
        // at 20 ms those round trips cost more than many a sample.
        const double rtt = proxy_.roundTrip();
        QElapsedTimer t;
        double ms = 0, c0 = 0;
        cpu_ = 0;
        long handshake = 0;
        if (connects) {
            close();
            proxy_.resetRoundTrips();
            t.start();
            c0 = processCpuMs();
            connect();
            ms = t.nsecsElapsed() / 1e6;
            cpu_ += processCpuMs() - c0;
            handshake = proxy_.roundTrips();
            proxy_.setRoundTrip(0);
            mode();
        }
        proxy_.setRoundTrip(0);
        // The program keeps its statements prepared: these are prepared before the timing.
        QHash<QByteArray, MYSQL_STMT*> prepared;
        for (const Trip& trip : s.trips)
            if (trip.kind == Trip::Array && !prepared_.value(trip.text)) {
                MYSQL_STMT*& st = prepared_[trip.text];
                st = mysql_stmt_init(m_);
                if (mysql_stmt_prepare(st, trip.text.constData(), trip.text.size()) != 0) failStatement(st, trip.text);
            } else if (trip.kind == Trip::Execute && !prepared.contains(trip.text)) {
                MYSQL_STMT* st = mysql_stmt_init(m_);
                if (mysql_stmt_prepare(st, trip.text.constData(), trip.text.size()) != 0) {
                    mysql_stmt_close(st);
                    st = nullptr;   // sent as text
                }
                prepared.insert(trip.text, st);
            }
        for (const Written& w : s.files) QDir().mkpath(QFileInfo(scratch(w.name)).absolutePath());
        send("START TRANSACTION");
        proxy_.setRoundTrip(rtt);
        proxy_.resetRoundTrips();
        proxy_.resetRowsReturned();
        proxy_.resetRowsAffected();
        t.start();
        c0 = processCpuMs();
        long counted = handshake, got = 0, changed = 0;
        bool made = connects;   // the first session the run opened is this one
        for (const Trip& trip : s.trips) {
            if (trip.kind == Trip::Ping) {
                if (mysql_ping(m_) != 0) fail("(ping)");
                continue;
            }
            if (trip.kind == Trip::Connect) {
                // Another session of the program's (one that reads ahead): it
                // is opened as the program opens it, and its statements go on
                // this one, inside the transaction.
                if (std::exchange(made, false)) continue;
                MYSQL* other = open(server());
                mysql_close(other);
                continue;
            }
            if (trip.kind == Trip::Array) array(trip);
            else if (MYSQL_STMT* st = trip.kind == Trip::Execute ? prepared.value(trip.text) : nullptr) execute(st, trip.text);
            else send(trip.text);
            if (reopen_) {
                ms += t.nsecsElapsed() / 1e6;
                cpu_ += processCpuMs() - c0;
                counted += proxy_.roundTrips();
                got += proxy_.rowsReturned();
                changed += proxy_.rowsAffected();
                proxy_.setRoundTrip(0);
                if (mysql_real_query(m_, "START TRANSACTION", 17) != 0) fail("START TRANSACTION");
                proxy_.setRoundTrip(rtt);
                reopen_ = false;
                proxy_.resetRoundTrips();
                proxy_.resetRowsReturned();
                proxy_.resetRowsAffected();
                t.start();
                c0 = processCpuMs();
            }
        }
        // The files the program's run wrote, the same bytes, each whole and
        // put in its place as the program puts its own.
        for (const Written& w : s.files) {
            QSaveFile f(scratch(w.name));
            if (!f.open(QIODevice::WriteOnly) || f.write(w.bytes) != w.bytes.size() || !f.commit())
                stop(action_, QStringLiteral("the bare side could not write its copy of %1: %2").arg(w.name, f.errorString()));
        }
        ms += t.nsecsElapsed() / 1e6;
        cpu_ += processCpuMs() - c0;
        *trips += counted + proxy_.roundTrips();
        if (rows) *rows += got + proxy_.rowsReturned();
        if (affected) *affected += changed + proxy_.rowsAffected();
        proxy_.setRoundTrip(0);
        if (mysql_real_query(m_, "ROLLBACK", 8) != 0) fail("ROLLBACK");
        for (MYSQL_STMT* st : std::as_const(prepared))
            if (st) mysql_stmt_close(st);
        proxy_.setRoundTrip(rtt);
        return ms;
    }
    // A prepared statement executed and its rows read as the program reads them.
    void execute(MYSQL_STMT* st, const QByteArray& text) {
        if (mysql_stmt_execute(st) != 0 || fetchPrepared(st) < 0) failStatement(st, text);
        noteUnchanged(text, 0);
        if (ended()) stop(action_, QStringLiteral("a statement the bare side sent ended its transaction, so what it wrote stays: ") + statementOf(text, 0));
    }

    // Sends one round trip and reads every answer; a failing statement, or one
    // that ends the transaction (but a call of a procedure named committing),
    // stops the bench.
    void send(const QByteArray& text) {
        if (const auto why = attempt(text)) stop(action_, *why);
    }
    // The same, saying what went wrong instead of stopping.
    std::optional<QString> attempt(const QByteArray& text) {
        if (mysql_real_query(m_, text.constData(), text.size()) != 0) return failure(text, 0);
        // A call answers with its procedure's results, then its own status.
        const QList<QByteArray> statements = statementsOf(text);
        std::optional<QString> why;
        for (int at = 0;;) {
            MYSQL_RES* res = mysql_store_result(m_);
            if (!res && mysql_field_count(m_) > 0 && !why) why = failure(text, at);
            const bool status = !res;
            if (res) mysql_free_result(res);
            else if (!why) noteUnchanged(text, at);
            const QString procedure = calledProcedure(statements.value(at));
            if (ended() && !why) {
                if (procedure.isEmpty() || !committing_.contains(procedure))
                    why = QStringLiteral("a statement the bare side sent ended its transaction, so what it wrote stays: ") + statementOf(text, at);
                else
                    reopen_ = committed_ = true;
            }
            if (procedure.isEmpty() || status) ++at;
            const int rc = mysql_next_result(m_);
            if (rc == -1) break;
            if (rc > 0) {
                if (!why) why = failure(text, at);
                break;
            }
        }
        return why;
    }
    // An array execute as the program's: the statement prepared once on the
    // connection (before the timing), then all its rows in one round trip.
    void array(const Trip& trip) {
        MYSQL_STMT*& st = prepared_[trip.text];
        if (!st) {
            st = mysql_stmt_init(m_);
            if (mysql_stmt_prepare(st, trip.text.constData(), trip.text.size()) != 0) failStatement(st, trip.text);
        }
        const Values& v = *trip.values;
        std::vector<MYSQL_BIND> binds(v.columns.size(), MYSQL_BIND{});
        std::vector<std::vector<const char*>> at(v.columns.size());
        std::vector<std::vector<unsigned long>> lengths(v.columns.size());
        for (size_t i = 0; i < v.columns.size(); ++i) {
            const Values::Column& c = v.columns[i];
            MYSQL_BIND& b = binds[i];
            b.u.indicator = const_cast<char*>(c.indicators.data());
            switch (c.type) {
            case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_YEAR: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONGLONG:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = const_cast<long long*>(c.ints.data());
                break;
            case MYSQL_TYPE_DOUBLE:
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = const_cast<double*>(c.doubles.data());
                break;
            case MYSQL_TYPE_NULL:
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            default:
                b.buffer_type = c.type;
                for (const QByteArray& t : c.texts) {
                    at[i].push_back(t.constData());
                    lengths[i].push_back((unsigned long)t.size());
                }
                b.buffer = at[i].data();
                b.length = lengths[i].data();
            }
        }
        unsigned rows = v.rows;
        mysql_stmt_attr_set(st, STMT_ATTR_ARRAY_SIZE, &rows);
        if (mysql_stmt_bind_param(st, binds.data()) != 0 || mysql_stmt_execute(st) != 0) failStatement(st, trip.text);
        if (ended()) stop(action_, QStringLiteral("a statement the bare side sent ended its transaction, so what it wrote stays: ") + statementOf(trip.text, 0));
    }

    bool committed() const { return committed_; }
    // The last run's statements that matched rows they did not change (an
    // UPDATE's info text says so), as "changed M of N rows matched: ...".
    const QStringList& unchanged() const { return unchanged_; }
    void open() {
        if (m_) return;
        connect();
        mode();
    }

private:
    void connect() { m_ = open(server()); }
    // The bare side's copy of a file, in a folder of its own beside the
    // reports folder (the same disk), so that the program's folder stays as
    // the program left it.
    QString scratch(const QString& name) {
        if (!scratch_) {
            const QString root = QDir(filesFolder()).absolutePath();
            scratch_ = std::make_unique<QTemporaryDir>(QFileInfo(root).absolutePath() + QStringLiteral("/bare-XXXXXX"));
            if (!scratch_->isValid()) stop(action_, QStringLiteral("the bare side has no folder for its files: ") + scratch_->errorString());
        }
        return scratch_->filePath(name);
    }
    MYSQL* open(const db::Settings& s) {
        MYSQL* m = mysql_init(nullptr);
        unsigned long packet = 200ul * 1024 * 1024;
        mysql_optionsv(m, MYSQL_OPT_MAX_ALLOWED_PACKET, &packet);
        unsigned timeout = 10;
        mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        unsigned proto = MYSQL_PROTOCOL_TCP;
        mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &proto);
        if (!mysql_real_connect(m, "127.0.0.1", s.user.toUtf8().constData(), s.password.toUtf8().constData(), database_.constData(),
                                proxy_.port(), nullptr, CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS))
            stop(action_, QStringLiteral("the bare side cannot connect: ") + QString::fromUtf8(mysql_error(m)));
        return m;
    }
    // Untimed: the program's session mode, and the transaction's state told with every answer that changes it.
    void mode() {
        const QByteArray q = QByteArray(kSessionMode) + kJoin + "SET SESSION session_track_transaction_info = 'STATE'";
        if (mysql_real_query(m_, q.constData(), q.size()) != 0) fail(q);
        while (mysql_next_result(m_) == 0) {
        }
    }
    bool ended() {
        const char* data = nullptr;
        size_t len = 0;
        if (mysql_session_track_get_first(m_, SESSION_TRACK_TRANSACTION_STATE, &data, &len) != 0) return false;
        char state = len > 0 ? data[0] : '_';
        while (mysql_session_track_get_next(m_, SESSION_TRACK_TRANSACTION_STATE, &data, &len) == 0) state = len > 0 ? data[0] : '_';
        return state == '_';
    }
    void noteUnchanged(const QByteArray& text, int index) {
        const char* info = mysql_info(m_);
        unsigned long long matched = 0, changed = 0;
        if (info && std::sscanf(info, "Rows matched: %llu Changed: %llu", &matched, &changed) == 2 && changed < matched)
            unchanged_ << QStringLiteral("changed %1 of %2 rows matched: %3").arg(changed).arg(matched).arg(statementOf(text, index));
    }
    static QString statementOf(const QByteArray& text, int index) {
        return QString::fromUtf8(statementsOf(text).value(index, text).simplified().left(400));
    }
    void close() {
        for (MYSQL_STMT* st : std::as_const(prepared_)) mysql_stmt_close(st);
        prepared_.clear();
        if (m_) mysql_close(m_);
        m_ = nullptr;
    }
    [[noreturn]] void failStatement(MYSQL_STMT* st, const QByteArray& text) {
        stop(action_, QStringLiteral("the bare side's statement failed (%1 %2): %3")
                          .arg(mysql_stmt_errno(st))
                          .arg(QString::fromUtf8(mysql_stmt_error(st)), statementOf(text, 0)));
    }
    QString failure(const QByteArray& text, int index) {
        return QStringLiteral("the bare side's statement failed (%1 %2): %3")
            .arg(mysql_errno(m_))
            .arg(QString::fromUtf8(mysql_error(m_)), statementOf(text, index));
    }
    [[noreturn]] void fail(const QByteArray& text, int index = 0) { stop(action_, failure(text, index)); }

    DelayProxy& proxy_;
    QByteArray database_;
    std::string action_;
    MYSQL* m_ = nullptr;
    QStringList committing_;
    bool reopen_ = false, committed_ = false;
    QStringList unchanged_;
    double cpu_ = 0;
    QHash<QByteArray, MYSQL_STMT*> prepared_;
    std::unique_ptr<QTemporaryDir> scratch_;
};

// A program run that sent no statement where the action must send one (it
// was refused, or answered from what the window held) would be timed
// against a bare side that sends nothing either.
void quiet(const Action& a, const Sent& s) {
    if (s.statements == 0 && !a.sendsNothing)
        stop(a.name, QStringLiteral("the program's run sent no statement, so there is nothing to compare it with (refused before the "
                                    "database, or the capture missed its connection)"));
}

}  // namespace

void ActionBench::measure(const Action& a, DelayProxy& proxy, db::Connection& admin, double rtt) const {
    proxy.setRoundTrip(0);
    TakeBack back(admin);
    KeptChanges kept(admin, database, a.name);
    Bare bare(proxy, database, a.name);
    bare.open();
    proxy.keepArrays(true);
    proxy.setRoundTrip(rtt);
    const int samples = std::max(bench::minSamples(), rtt >= 20 ? a.samples / 5 : a.samples);
    std::vector<double> program, bareMs, programCpu, bareCpu;
    qlonglong statements = 0, prepares = 0, rows = 0, fileBytes = 0;
    long trips = 0, bareTrips = 0, returned = 0, bareReturned = 0, changed = 0, bareChanged = 0;
    long runTrips = 0, runReturned = 0, runChanged = 0;   // the last program run's
    QSet<QString> known;
    QStringList committing;
    Sent last;
    bool printed = rtt != 0 || qEnvironmentVariableIsEmpty("HVX_BENCH_STATEMENTS");
    // program, bare, program, bare ...: every program sample is followed by
    // its bare replay, which sends what that run sent, so that both sides'
    // figures cover the same work.
    // A first program run is not measured: what the program does once a
    // session on a thread of its own (the save-key sweep) must not fall into
    // a sample, nor be replayed as if the action sent it; nor what the
    // action before it left the window in (a first run after another action
    // can read more). Not timed, it runs without the link's delay.
    for (int i = -1; i < 2 * samples; ++i) {
        const bool warm = i < 0, own = warm || i % 2 == 0;
        if (!own) {
            // The rows it inserts get the numbers the program's got.
            back.rewind(back.written(last));
            long sampleTrips = 0, sampleRows = 0, sampleChanged = 0;
            const double ms = bare.run(last, a.connects, &sampleTrips, committing, &sampleRows, &sampleChanged);
            // Figures of different work are no comparison: a write that finds
            // nothing to change bare is as different as a missing round trip.
            if (sampleTrips != runTrips || sampleRows != runReturned || sampleChanged != runChanged || (ms <= 0 && runTrips > 0)) {
                std::fprintf(stderr, "the bare side sent the program run's %zu round trips as captured:\n", last.trips.size());
                for (const Trip& trip : last.trips)
                    std::fprintf(stderr, "    %s\n", trip.kind == Trip::Ping ? "(ping)" : trip.kind == Trip::Connect ? "(connect)" : qPrintable(QString::fromUtf8(trip.text).simplified().left(220)));
                // A write that found its rows yet changed none of them names itself.
                if (sampleChanged != runChanged && !bare.unchanged().isEmpty()) {
                    std::fprintf(stderr, "bare statements that changed fewer rows than they matched:\n");
                    for (const QString& u : bare.unchanged().mid(0, 10)) std::fprintf(stderr, "    %s\n", qPrintable(u));
                    if (bare.unchanged().size() > 10) std::fprintf(stderr, "    ... and %lld more\n", qlonglong(bare.unchanged().size() - 10));
                }
                stop(a.name, QStringLiteral("at %1 ms the bare side did other work than the program: round trips %2 (program %3), rows "
                                            "returned %4 (program %5), rows changed %6 (program %7), %8 ms")
                                 .arg(rtt)
                                 .arg(sampleTrips)
                                 .arg(runTrips)
                                 .arg(sampleRows)
                                 .arg(runReturned)
                                 .arg(sampleChanged)
                                 .arg(runChanged)
                                 .arg(ms, 0, 'f', 2));
            }
            bareMs.push_back(ms);
            bareCpu.push_back(bare.cpu());
            bareTrips += sampleTrips;
            bareReturned += sampleRows;
            bareChanged += sampleChanged;
            // What a procedure committed is put back as after the program's run.
            if (bare.committed()) {
                back.takeBack(back.written(last));
                kept.again();
                a.undo();
            }
            continue;
        }
        proxy.setRoundTrip(0);   // the setup is not timed either
        a.setup();
        proxy.setRoundTrip(warm ? 0 : rtt);
        back.mark(known);
        kept.begin();
        const QString from = serverNow(admin);
        proxy.takeBulk();   // the setup's own
        proxy.takeCommands();
        const qlonglong before = scanned(admin);
        const Folder filesBefore = folderNow();
        proxy.resetRoundTrips();
        proxy.resetRowsReturned();
        proxy.resetRowsAffected();
        QElapsedTimer t;
        t.start();
        const double c0 = processCpuMs();
        a.run();
        const double ms = t.nsecsElapsed() / 1e6, cpu = processCpuMs() - c0;
        const QString to = serverNow(admin);
        if (warm) {
            last = sent(admin, proxy, bare.id(), a.name, from, to);
            last.files = writtenSince(filesBefore);
            forgetLog(admin);
            quiet(a, last);
            const QSet<QString> written = back.written(last);
            known.unite(written);
            back.takeBack(written);
            kept.putBack(last);
            if (a.undo) a.undo();
            for (long seen = -1, k = 0; k < 50 && proxy.roundTrips() != seen; ++k) {
                seen = proxy.roundTrips();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        program.push_back(ms);
        programCpu.push_back(cpu);
        runTrips = proxy.roundTrips();
        runReturned = proxy.rowsReturned();
        runChanged = proxy.rowsAffected();
        trips += runTrips;
        returned += runReturned;
        changed += runChanged;
        rows += scanned(admin) - before;
        last = sent(admin, proxy, bare.id(), a.name, from, to);
        last.files = writtenSince(filesBefore);
        for (const Written& w : last.files) fileBytes += w.bytes.size();
        forgetLog(admin);
        quiet(a, last);
        statements += last.statements;
        prepares += last.prepares;
        const QSet<QString> written = back.written(last);
        known.unite(written);
        back.takeBack(written);
        kept.putBack(last);
        committing = back.committing(last);
        if (!committing.isEmpty() && !a.undo)
            stop(a.name, QStringLiteral("the run calls %1, which commits on its own: the bare side's call commits too, so the action needs an "
                                        "undo that puts back what the run changed")
                             .arg(committing.join(QStringLiteral(", "))));
        if (a.undo) a.undo();
        if (!printed) {
            printed = true;
            std::printf("--- %s: %d statements in %zu round trips\n", a.name.c_str(), last.statements, last.trips.size());
            for (const Trip& trip : last.trips)
                std::printf("    %s\n", trip.kind == Trip::Ping ? "(ping)" : trip.kind == Trip::Connect ? "(connect)" : qPrintable(QString::fromUtf8(trip.text).simplified().left(220)));
        }
    }
    proxy.keepArrays(false);
    proxy.takeBulk();
    proxy.takeCommands();
    proxy.setRoundTrip(0);
    // Every program sample has its replay: the two sides' figures cover the same runs.
    if (program.size() != bareMs.size())
        stop(a.name, QStringLiteral("%1 program samples against %2 bare ones").arg(program.size()).arg(bareMs.size()));
    const double n = double(program.size()) * a.per;
    const double p = median(program) / a.per, b = median(bareMs) / a.per;
    // Against a bare side that sent nothing a ratio says nothing.
    const QByteArray ratio = statements == 0 || b <= 0 ? QByteArray("    -") : QByteArray::number(p / b, 'f', 2).rightJustified(5);
    std::printf("%-*s %3.0f ms rtt  median %8.2f ms  bare %8.2f ms  ratio %s  process cpu %7.2f / %6.2f ms  statements %5.1f (+%3.1f prepares)  round trips %5.1f "
                "(bare %5.1f)  rows returned %.1f (bare %.1f)  rows changed %.1f (bare %.1f)  rows scanned %.0f  file bytes %.0f (both)  samples %zu+%zu\n",
                nameWidth, a.name.c_str(), rtt, p, b, ratio.constData(), median(programCpu) / a.per, median(bareCpu) / a.per, statements / n, prepares / n, trips / n, bareTrips / n,
                returned / n, bareReturned / n, changed / n, bareChanged / n, rows / n, fileBytes / n, program.size(), bareMs.size());
    std::fflush(stdout);
}

void ActionBench::selfCheck(DelayProxy& proxy, db::Connection& admin) const {
    proxy.setRoundTrip(0);
    auto fail = [](const char* what) {
        std::fprintf(stderr, "bench self-check failed: %s\n", what);
        std::exit(2);
    };
    admin.exec(QStringLiteral("create table if not exists bench_selfcheck (n int primary key)"));
    admin.exec(QStringLiteral("delete from bench_selfcheck"));
    Bare bare(proxy, database, "self-check");
    bare.open();
    // A run that commits, in the program's words, commits nothing here.
    Sent commits;
    commits.trips.push_back({Trip::Query, harmless("START TRANSACTION") + kJoin + "insert into bench_selfcheck (n) values (1)"});
    commits.trips.push_back({Trip::Query, harmless("COMMIT") + kJoin + harmless("SET autocommit = 1")});
    commits.trips.push_back({Trip::Query, harmless("START TRANSACTION") + kJoin + "insert into bench_selfcheck (n) values (2)"});
    commits.trips.push_back({Trip::Query, harmless("ROLLBACK")});
    long trips = 0;
    bare.run(commits, false, &trips);
    if (trips != 4) fail("the round trips of a run are not counted as sent");
    if (admin.query(QStringLiteral("select count(*) as n from bench_selfcheck")).first().toInt(u"n") != 0)
        fail("a bare run's writes stayed after its rollback");
    // A failing statement, alone or inside a batch, and one that ends the transaction, are met.
    if (bare.attempt("START TRANSACTION").has_value()) fail("the bare side cannot begin");
    if (!bare.attempt("select n from bench_selfcheck;\nselect n from bench_selfcheck_missing").value_or(QString()).contains(QLatin1String("bench_selfcheck_missing")))
        fail("a failing statement in a batch went unnoticed or unnamed");
    if (!bare.attempt("insert into bench_selfcheck (n) values (3), (3)").has_value()) fail("a failing statement went unnoticed");
    if (!bare.attempt("create table if not exists bench_selfcheck (n int primary key)").has_value())
        fail("a statement that ends the transaction went unnoticed");
    admin.exec(QStringLiteral("drop procedure if exists bench_selfcheck_commit"));
    admin.exec(QStringLiteral("create procedure bench_selfcheck_commit() begin start transaction; insert into bench_selfcheck (n) values (4); "
                              "commit; end"));
    if (bare.attempt("START TRANSACTION").has_value() || !bare.attempt("call bench_selfcheck_commit()").has_value())
        fail("a procedure that commits went unnoticed");
    bare.attempt("ROLLBACK");
    // Named as committing, its call is let through, and the run goes on in a transaction of its own.
    admin.exec(QStringLiteral("delete from bench_selfcheck"));
    Sent calls;
    calls.trips.push_back({Trip::Query, "call bench_selfcheck_commit()"});
    calls.trips.push_back({Trip::Query, "insert into bench_selfcheck (n) values (5)"});
    bare.run(calls, false, &trips, {QStringLiteral("bench_selfcheck_commit")});
    if (!bare.committed() || admin.query(QStringLiteral("select group_concat(n) as n from bench_selfcheck")).first().str(u"n") != QLatin1String("4"))
        fail("a committing procedure's call was not let through alone");
    admin.exec(QStringLiteral("drop procedure bench_selfcheck_commit"));
    admin.exec(QStringLiteral("drop table bench_selfcheck"));
}

namespace {

void restoreLog() {
    if (!logged || !logged->admin || logged->logWas.isEmpty()) return;
    Stage* s = std::exchange(logged, nullptr);
    try {
        s->admin->exec(QStringLiteral("set global general_log = ?"), {s->logWas.toInt()});
        s->admin->exec(QStringLiteral("set global log_output = ?"), {s->outputWas});
    } catch (const db::Error&) {
    }
}
}  // namespace

void forgetLog(db::Connection& admin) {
    if (logged && logged->logWas == QLatin1String("0")) admin.exec(QStringLiteral("truncate table mysql.general_log"));
}

Stage::Stage() = default;
Stage::Stage(Stage&& o) noexcept
    : admin(std::move(o.admin)), proxy(std::move(o.proxy)), database(std::move(o.database)), folder(std::move(o.folder)),
      window(std::move(o.window)), logWas(std::move(o.logWas)), outputWas(std::move(o.outputWas)) {
    if (logged == &o) logged = this;
}
Stage::~Stage() {
    // The server's log as it was before the bench.
    if (logged == this) restoreLog();
}

db::Settings Stage::viaProxy() const {
    db::Settings s = server();
    s.database = database;
    s.port = proxy->port();
    return s;
}

Stage stage(const QString& database, const std::function<void(db::Connection&)>& generate,
            const std::function<void(const QString& folder)>& beforeLogin) {
    Stage s;
    unattended();
    // What a run writes goes to a folder of the bench's own, never to the
    // reports folder of whoever runs it; the bare side writes it too.
    if (qEnvironmentVariableIsEmpty("HVX_REPORTS")) {
        static QTemporaryDir reports;
        qputenv("HVX_REPORTS", reports.path().toUtf8());
    }
    s.database = database;
    s.admin = bench::database(database, false);
    generate(*s.admin);
    // On for the whole bench: a capture reads its connections' rows of it,
    // and nothing switches it while another client may be reading it.
    const db::Row was = s.admin->query(QStringLiteral("select @@global.general_log as g, @@global.log_output as o")).first();
    s.logWas = QString::number(was.toInt(u"g"));
    s.outputWas = was.str(u"o");
    logged = &s;
    static const bool once = std::atexit(restoreLog) == 0;
    (void)once;
    // Every capture scans the whole log table (it has no index): with the
    // rows of earlier benches kept, a whole run slowed to a crawl. A log that
    // is off has no other bench reading it, so its old rows go.
    if (s.logWas == QLatin1String("0")) s.admin->exec(QStringLiteral("truncate table mysql.general_log"));
    s.admin->exec(QStringLiteral("set global log_output = 'TABLE'"));
    s.admin->exec(QStringLiteral("set global general_log = 1"));
    const db::Settings at = server();
    s.proxy = std::make_unique<DelayProxy>(at.host.toStdString(), std::uint16_t(at.port));
    s.folder = folder(database, s.proxy->port());
    if (beforeLogin) beforeLogin(s.folder);
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));
    s.window = loggedIn(s.folder, database);
    return s;
}

std::vector<double> roundTrips() {
    if (!qEnvironmentVariableIsSet("HVX_BENCH_RTT")) return {0.0, 1.0, 20.0};
    std::vector<double> out;
    for (const QString& r : qEnvironmentVariable("HVX_BENCH_RTT").split(QLatin1Char(','))) out.push_back(r.toDouble());
    return out;
}

void ActionBench::measureAll(const std::vector<const Action*>& actions, Stage& s) const {
    selfCheck(*s.proxy, *s.admin);
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : roundTrips())
        for (const Action* a : actions)
            if (only.empty() || a->name.find(only) != std::string::npos) measure(*a, *s.proxy, *s.admin, rtt);
}

void ActionBench::measureAll(const std::vector<Action>& actions, Stage& s) const {
    std::vector<const Action*> each;
    for (const Action& a : actions) each.push_back(&a);
    measureAll(each, s);
}

}  // namespace bench
