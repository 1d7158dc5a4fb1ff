// Statements: sent with their values bound and kept prepared, for many rows at once, or several in one round trip.
#include "platform/db/Internal.h"

#include <QtCore/QRegularExpression>
#include <algorithm>
#include <iterator>
#include <limits>

namespace db {

namespace detail {

// A statement's error; an error the server sends while rows are being
// fetched (a lock wait or deadlock on a locking read) is the connection's.
[[noreturn]] void failStmt(MYSQL_STMT* s, MYSQL* my) {
    // Only when the statement's own handle holds no error is the connection asked, so a statement
    // error is never hidden by an older one on the connection.
    if (mysql_stmt_errno(s) == 0 && my && mysql_errno(my) != 0)
        throw Error(mysql_errno(my), QString::fromUtf8(mysql_error(my)));
    // The function must throw whatever the handles say, so a failure that neither of them reports
    // goes out as an unknown error.
    if (mysql_stmt_errno(s) == 0) throw Error(CR_UNKNOWN_ERROR, QStringLiteral("Unknown error while reading the result"));
    throw Error(mysql_stmt_errno(s), QString::fromUtf8(mysql_stmt_error(s)));
}

}  // namespace detail

// A read outside a transaction whose node was given up as silent runs once
// more on the next node of the branch's list that takes work.
template <class F>
auto Connection::reading(const QStringList& sql, F&& run) -> decltype(run()) {
    try {
        return run();
    } catch (const Error& e) {
        // Taken before movedOn(), which may change the node: the old name is needed for the notice
        // below.
        const QString silent = node();
        if (!movedOn(e, sql)) throw;
        // This second run stands outside the try, so its error goes straight to the caller and
        // there is no third run. The notice of the move is sent only once it has succeeded.
        auto out = run();
        tell(Error(e).decided(silent, node()));
        return out;
    }
}

// Breaks the connection on purpose when faults asks for it. Before a statement is sent, shutting
// the socket down is enough, as the client library then fails by itself. Callers test that faults
// is set first, since it is called here without a check.
void Connection::injected(bool after, const QString& sql) {
    if (!faults(after, sql) || !d->my) return;
    ::shutdown(int(mysql_get_socket(d->my)), SHUT_RDWR);
    // The statement has already been answered here, so nothing further would fail: the error is
    // thrown by hand to give the caller a lost answer for work the server has done.
    if (after) throw Error(CR_SERVER_LOST, QStringLiteral("Lost connection to server during query"));
}

// Answers from lengths_ after the first call for a table, whatever the case of its name. The
// reference points into that hash, so use it before asking for another table, whose insert may
// move the entries.
const QHash<QString, int>& Connection::textLengths(const QString& table) {
    const QString key = table.toLower();
    auto it = lengths_.constFind(key);
    if (it != lengths_.constEnd()) return it.value();
    QHash<QString, int> out;
    for (const Row& r : query(QStringLiteral("select lower(column_name) as c, data_type as t, character_maximum_length as n, "
                                             "character_octet_length as o from information_schema.columns "
                                             "where table_schema = database() and table_name = ? "
                                             "and character_maximum_length is not null"),
                              {table})) {
        // For varchar and char this is already a count of characters. A TEXT column of 65535 bytes
        // gives 65535 / 4 = 16383 instead.
        qlonglong n = r.toInt(u"n");
        // TEXT columns count bytes; four of them hold any character.
        if (r.str(u"t").endsWith(QLatin1String("text"), Qt::CaseInsensitive)) n = r.toInt(u"o") / 4;
        // The cap keeps the number within an int. LONGTEXT, with 4294967295 bytes, comes to
        // 1073741823 and just fits under it.
        out.insert(r.str(u"c"), int(std::min<qlonglong>(n, 1 << 30)));
    }
    return lengths_.insert(key, out).value();
}

namespace {
// A table's columns in order, with what each takes; its table name follows.
const QString kColumnFacts = QStringLiteral(
    "select column_name as c, lower(data_type) as t, lower(column_type) as ct, character_maximum_length as n, "
    "character_octet_length as o, numeric_precision as p, numeric_scale as s from information_schema.columns "
    "where table_schema = database() and table_name = %1 order by ordinal_position");

// Turns one row of kColumnFacts into limits. A type not named here, such as a date, keeps the
// default kind, and only its unsigned mark is set.
ColumnRoom roomOf(const Row& r) {
    static const QHash<QString, int> wholeBits{{QStringLiteral("tinyint"), 8},   {QStringLiteral("smallint"), 16}, {QStringLiteral("mediumint"), 24},
                                               {QStringLiteral("int"), 32},      {QStringLiteral("bigint"), 64}};
    const QString t = r.str(u"t");
    ColumnRoom room;
    // The ending covers tinytext, text, mediumtext and longtext alike. Their limit is kept in
    // bytes, that of varchar and char in characters, so a check must look at the one that was set.
    if (t.endsWith(QLatin1String("text"))) {
        room.kind = ColumnRoom::Text;
        room.bytes = r.toInt(u"o");
    } else if (t == QLatin1String("varchar") || t == QLatin1String("char")) {
        room.kind = ColumnRoom::Text;
        room.chars = r.toInt(u"n");
    } else if (wholeBits.contains(t)) {
        room.kind = ColumnRoom::Whole;
        room.bits = wholeBits.value(t);
    } else if (t == QLatin1String("decimal")) {
        room.kind = ColumnRoom::Decimal;
        // For decimal(10,2) digits is 10 and scale 2: the digits count both sides of the point,
        // which leaves 8 before it.
        room.digits = int(r.toInt(u"p"));
        room.scale = int(r.toInt(u"s"));
    }
    // data_type says only "int"; the sign shows in column_type, as in "int(10) unsigned".
    room.isUnsigned = r.str(u"ct").contains(QLatin1String("unsigned"));
    return room;
}
}  // namespace

// Gives the column query as plain text, for use where no values can be bound, such as in a batch.
// The name becomes part of the SQL, so one with a quote, a backslash or a space is refused.
QString columnsRead(const QString& table) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(table).hasMatch()) throw Error(0, QStringLiteral("Not a table's name: %1").arg(table));
    return kColumnFacts.arg(QLatin1Char('\'') + table + QLatin1Char('\''));
}

// Reads the answer to the columnsRead() statement. Keys are lower-cased, so look a column up by
// its lower-case name.
QHash<QString, ColumnRoom> roomsOf(const Result& r) {
    QHash<QString, ColumnRoom> rooms;
    for (const Row& row : r) rooms.insert(row.str(u"c").toLower(), roomOf(row));
    return rooms;
}

const QHash<QString, ColumnRoom>& Connection::columnRooms(const QString& table) {
    auto it = rooms_.constFind(table.toLower());
    if (it != rooms_.constEnd()) return it.value();
    // Called for its side effect: it hands the rooms it read to keepRooms(), which files them
    // under the same lower-case key that is read next. A table without columns leaves an empty
    // entry, so it is not asked for again.
    columnNames(*this, table);
    return rooms_[table.toLower()];
}

void Connection::keepRooms(const QString& table, QHash<QString, ColumnRoom> rooms) { rooms_.insert(table.toLower(), std::move(rooms)); }

// The values as the client library sends them; bufs holds what the binds point at.
static void fillBinds(const Params& params, std::vector<MYSQL_BIND>& binds, std::vector<ParamBuf>& bufs) {
    // Both vectors get their full size before any address is taken, since the binds point into
    // bufs and a later resize would leave them dangling. The caller must keep both alive until the
    // statement has been executed.
    binds.assign(params.size(), MYSQL_BIND{});
    bufs.assign(params.size(), ParamBuf{});
    for (int i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        MYSQL_BIND& b = binds[i];
        ParamBuf& p = bufs[i];
        if (v.isNull() || !v.isValid()) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Long: case QMetaType::Short: case QMetaType::Bool:
            p.i = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &p.i;
            break;
        case QMetaType::Double: case QMetaType::Float:
            p.d = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &p.d;
            break;
        case QMetaType::QByteArray:
            p.data = v.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            break;
        case QMetaType::QDate:
            // Dates travel as text in the server's own order, for example 2024-03-05, and the
            // server converts them to the column's type.
            p.data = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        case QMetaType::QDateTime:
            // Parts of a second are dropped: 12:30:45.678 is sent as 12:30:45.
            p.data = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        default:
            p.data = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
        }
        // The pointers are taken only now that p.data has its final content. The length is in
        // bytes of UTF-8, not in characters.
        if (b.buffer_type == MYSQL_TYPE_STRING || b.buffer_type == MYSQL_TYPE_BLOB) {
            p.len = p.data.size();
            b.buffer = p.data.data();
            b.buffer_length = p.len;
            b.length = &p.len;
        }
    }
}

static Error countError(unsigned long expected, int given) {
    return Error(0, QStringLiteral("Statement expects %1 values, %2 given").arg(expected).arg(given));
}

// Executes the statement and returns its handle with the result still unread. The handle belongs
// to the cache, so the caller reads from it but must not close it. The cache is keyed by the exact
// SQL text: a different space means another prepared statement.
MYSQL_STMT* Connection::Impl::run(const QString& sql, const Params& params, std::vector<MYSQL_BIND>& binds,
                                  std::vector<ParamBuf>& bufs, Stats& stats) {
    fillBinds(params, binds, bufs);
    auto it = cache.constFind(sql);
    if (it != cache.constEnd()) {
        MYSQL_STMT* s = it.value();
        const unsigned long expected = mysql_stmt_param_count(s);
        // Checked before binding, because the library reads as many binds as the statement has
        // parameters and would run past the end of a shorter vector.
        if (expected != unsigned(params.size())) throw countError(expected, params.size());
        if (!params.isEmpty() && mysql_stmt_bind_param(s, binds.data())) failStmt(s, my);
        ++stats.statements;
        ++stats.roundTrips;
        if (mysql_stmt_execute(s)) {
            if (mysql_stmt_errno(s) == 1243) {
                // The server no longer knows this session's statements: prepare them afresh.
                const Error lost(1243, QString::fromUtf8(mysql_stmt_error(s)));
                // The error text is copied out above first, as the handle must not be touched once
                // the cache is dropped. All cached statements go, not just this one, since the
                // session that knew them is gone.
                dropCache();
                throw lost;
            }
            failStmt(s, my);
        }
        return s;
    }
    requireOpen();
    makeRoom();
    MYSQL_STMT* s = mysql_stmt_init(my);
    if (!s) fail();
    try {
        unsigned count = unsigned(params.size());
        // Tells the library how many values there are before the statement is prepared. That lets
        // the values be bound first, which a prepare and execute in one call needs.
        mysql_stmt_attr_set(s, STMT_ATTR_PREBIND_PARAMS, &count);
        if (count && mysql_stmt_bind_param(s, binds.data())) failStmt(s, my);
        const QByteArray text = sql.toUtf8();
        ++stats.statements;
        ++stats.roundTrips;
        // Without direct prepare the same call costs two exchanges, so a first run then counts as
        // two round trips and one prepare.
        if (!directPrepare) {
            ++stats.prepares;
            ++stats.roundTrips;
        }
        if (mariadb_stmt_execute_direct(s, text.constData(), size_t(text.size()))) {
            // Refused for the number of its values: say how many it wants.
            if (mysql_stmt_errno(s) == CR_INVALID_PARAMETER_NO || mysql_stmt_errno(s) == 1210) {
                // A second handle is prepared only to learn the number of parameters. If that
                // fails, or the number was right after all, the first handle's own error is
                // reported below.
                MYSQL_STMT* probe = mysql_stmt_init(my);
                const bool known = probe && mysql_stmt_prepare(probe, text.constData(), text.size()) == 0;
                const unsigned long expected = known ? mysql_stmt_param_count(probe) : 0;
                if (probe) mysql_stmt_close(probe);
                if (known && expected != count) throw countError(expected, params.size());
            }
            failStmt(s, my);
        }
    } catch (...) {
        // Not in the cache yet, so it has to be closed here; after keep() the cache owns it.
        mysql_stmt_close(s);
        throw;
    }
    keep(sql, s);
    return s;
}

namespace detail {

// A stored procedure's CALL ends with a status of its own after its result:
// read it (and any further result), so the statement is free for the next run.
void drainResults(MYSQL_STMT* s, MYSQL* my) {
    // For a CALL that returns one result this runs once, for the closing status, which has no
    // fields and so nothing to fetch. Rows of any further result are read and thrown away.
    while (mysql_stmt_more_results(s)) {
        const int rc = mysql_stmt_next_result(s);
        if (rc > 0) failStmt(s, my);
        if (rc < 0) break;
        if (mysql_stmt_field_count(s) > 0) fetchAll(s, my);
        mysql_stmt_free_result(s);
    }
}

}  // namespace detail

Result Connection::query(const QString& sql, const Params& params) {
    // A procedure that writes (and commits) is called as a query.
    window::keyedOnly(keyed_ > 0, sql);
    // Marked before sending, so that a write whose answer gets lost is known to have been under
    // way. The second call is reached only when the statement was answered.
    writing(sql, false);
    Result r = queryOnce(sql, params);
    writing(sql, true);
    return r;
}

// Without values the statement goes as a batch of one, and its only result is moved out.
Result Connection::queryOnce(const QString& sql, const Params& params) {
    // Without values the plain protocol takes one round trip, prepared or not.
    if (params.isEmpty()) return std::move(readBatch({sql}).front());
    return reading({sql}, [&] { return prepared(sql, params, [&](MYSQL_STMT* s) { return fetchAll(s, d->my); }); });
}

// A write outside any transaction is a save of its own; an audit row is not.
void Connection::writing(const QString& sql, bool answered) {
    const QStringView s = QStringView(sql).trimmed();
    if (!changesData(s)) return;
    // A transaction that wrote is a save at its COMMIT; one that only read is none.
    if (txDepth_ > 0) {
        // Set before the answer is known: a write that may have reached the server counts as one.
        txWrote_ = true;
        return;
    }
    if (s.startsWith(QLatin1String("insert into accesslog"), Qt::CaseInsensitive)) return;
    if (answered) saveStood();
    else saving_ = true;
}

quint64 Connection::exec(const QString& sql, const Params& params) {
    window::keyedOnly(keyed_ > 0, sql);
    writing(sql, false);
    const quint64 n = execOnce(sql, params);
    writing(sql, true);
    return n;
}

quint64 Connection::execOnce(const QString& sql, const Params& params) {
    return noting([&]() -> quint64 {
        // Without values the text goes as it is, with nothing prepared or cached.
        if (params.isEmpty()) {
            d->requireOpen();
            QByteArray text = sql.toUtf8();
            if (faults) injected(false, sql);
            ++stats_.statements;
            ++stats_.roundTrips;
            if (mysql_real_query(d->my, text.constData(), text.size())) d->fail();
            // Rows that nobody asked for must still be read, or the connection would refuse the
            // next statement.
            if (MYSQL_RES* res = mysql_store_result(d->my)) mysql_free_result(res);
            // The insert id and the row count belong to the connection's latest statement, so both
            // are read before the guard or anything else can use the connection.
            lastInsertId_ = mysql_insert_id(d->my);
            const quint64 affected = mysql_affected_rows(d->my);
            d->used.start();
            if (cluster_ && txDepth_ > 0) guardTransaction();
            if (faults) injected(true, sql);
            return affected;
        }
        return prepared(sql, params, [](MYSQL_STMT* s) { return quint64(mysql_stmt_affected_rows(s)); });
    });
}

// At least one column, so that the remainder taken in next() never divides by zero.
Rows::Rows(int columns) : cols_(size_t(std::max(columns, 1))) {}

// Cells are given row by row and spread over the columns in turn: with three columns, cell 4
// (counted from 0) is the second column of the second row. All three vectors grow together, so one
// row number fits each of them.
Rows::Column& Rows::next() {
    Column& c = cols_[size_t(cells_ % int(cols_.size()))];
    ++cells_;
    c.indicators.push_back(STMT_INDICATOR_NONE);
    c.lengths.push_back(0);
    c.ints.push_back(0);
    return c;
}

// Leaves the column's kind alone and its length at 0. A column of nulls only stays Unset and is
// later sent as text.
Rows& Rows::null() {
    next().indicators.back() = STMT_INDICATOR_NULL;
    return *this;
}

Rows& Rows::operator<<(const QString& text) {
    Column& c = next();
    // Numbers 5 and 12 followed by "ab" become the data "512ab" with lengths 1, 2 and 2. The loop
    // stops short of the last cell, which is the new one, and nulls keep length 0.
    if (c.kind == Column::Int) {
        // Numbers came first: the column goes as text.
        for (size_t i = 0; i + 1 < c.ints.size(); ++i) {
            if (c.indicators[i] != STMT_INDICATOR_NONE) continue;
            const QByteArray digits = QByteArray::number(c.ints[i]);
            c.data += digits;
            c.lengths[i] = unsigned(digits.size());
        }
        c.kind = Column::Text;
    }
    if (c.kind == Column::Unset) c.kind = Column::Text;
    const qsizetype before = c.data.size();
    c.data += text.toUtf8();
    c.lengths.back() = unsigned(c.data.size() - before);
    return *this;
}

Rows& Rows::operator<<(QByteArrayView bytes) {
    Column& c = next();
    if (c.kind == Column::Int) throw Error(0, QStringLiteral("Bytes given for a column of numbers"));
    // In a column that already holds text the bytes are just appended, and it goes on being sent
    // as text.
    if (c.kind == Column::Unset) c.kind = Column::Bytes;
    c.data += bytes;
    c.lengths.back() = unsigned(bytes.size());
    return *this;
}

Rows& Rows::operator<<(qlonglong n) {
    // The column is looked up without next(), because the text overload calls next() itself and
    // the cell would otherwise be counted twice.
    Column& c = cols_[size_t(cells_ % int(cols_.size()))];
    if (c.kind == Column::Text || c.kind == Column::Bytes) return *this << QString::number(n);
    next();
    c.kind = Column::Int;
    c.ints.back() = n;
    return *this;
}

Rows& Rows::operator<<(const Value& v) {
    if (v.isNull() || !v.isValid()) return null();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short: case QMetaType::Bool:
        return *this << v.toLongLong();
    case QMetaType::QByteArray:
        return *this << QByteArrayView(v.toByteArray());
    case QMetaType::QDate:
        return *this << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return *this << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Double: case QMetaType::Float:
        // There is no column kind for doubles, so they go as text. Seventeen significant digits
        // are enough to give the same double back.
        return *this << QString::number(v.toDouble(), 'g', 17);
    default:
        return *this << v.toString();
    }
}

quint64 Connection::execRows(const QString& sql, const Rows& rows) {
    // With no rows nothing is sent, and no save is noted either.
    if (rows.empty()) return 0;
    window::keyedOnly(keyed_ > 0, sql);
    writing(sql, false);
    const quint64 n = execRowsOnce(sql, rows);
    writing(sql, true);
    return n;
}

quint64 Connection::execRowsOnce(const QString& sql, const Rows& rows) {
    const int cols = rows.columns();
    // Seven cells in three columns are refused, as the last row would lack values that the binds
    // promise.
    if (rows.cells_ % cols) throw Error(0, QStringLiteral("The rows end part-way through a row"));
    const unsigned n = unsigned(rows.count());
    // Each column's values where the client library looks for them: numbers
    // in a row, text and bytes as a pointer and a length each.
    std::vector<MYSQL_BIND> binds(size_t(cols), MYSQL_BIND{});
    // Holds the pointer arrays that the binds refer to, so it has to outlive the execution below.
    std::vector<std::vector<const char*>> at(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
        const Rows::Column& c = rows.cols_[size_t(i)];
        MYSQL_BIND& b = binds[size_t(i)];
        b.u.indicator = const_cast<char*>(c.indicators.data());
        if (c.kind == Rows::Column::Int) {
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = const_cast<long long*>(c.ints.data());
            continue;
        }
        b.buffer_type = c.kind == Rows::Column::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        std::vector<const char*>& p = at[size_t(i)];
        p.resize(n);
        const char* from = c.data.constData();
        // The cells lie end to end without separators, so each start is the sum of the lengths
        // before it. "512ab" with lengths 1, 2 and 2 gives offsets 0, 1 and 3.
        for (unsigned r = 0; r < n; ++r) {
            p[r] = from;
            from += c.lengths[r];
        }
        b.buffer = p.data();
        b.length = const_cast<unsigned long*>(c.lengths.data());
    }
    // The prefix keeps this handle apart from the one run() caches for the same SQL: the array
    // size set on a handle stays with it and would spoil a single run.
    const QString key = QStringLiteral("rows\n") + sql;
    return noting([&]() -> quint64 {
        d->requireOpen();
        if (faults) injected(false, sql);
        MYSQL_STMT* s = d->cache.value(key);
        try {
            if (!s) {
                s = mysql_stmt_init(d->my);
                if (!s) d->fail();
                const QByteArray text = sql.toUtf8();
                ++stats_.prepares;
                ++stats_.roundTrips;
                if (mysql_stmt_prepare(s, text.constData(), text.size())) {
                    const Error e(mysql_stmt_errno(s), QString::fromUtf8(mysql_stmt_error(s)));
                    mysql_stmt_close(s);
                    throw e;
                }
                d->keep(key, s);
            }
            const unsigned long expected = mysql_stmt_param_count(s);
            if (expected != unsigned(cols)) throw countError(expected, cols);
            auto failed = [&] {
                if (mysql_stmt_errno(s) == 1243) {
                    const Error lost(1243, QString::fromUtf8(mysql_stmt_error(s)));
                    d->dropCache();
                    throw lost;
                }
                failStmt(s, d->my);
            };
            quint64 affected = 0;
            // With array support all rows go in one execution and one round trip; otherwise each
            // row costs its own.
            if (d->arrays) {
                unsigned size = n;
                mysql_stmt_attr_set(s, STMT_ATTR_ARRAY_SIZE, &size);
                if (mysql_stmt_bind_param(s, binds.data())) failStmt(s, d->my);
                ++stats_.statements;
                ++stats_.roundTrips;
                if (mysql_stmt_execute(s)) failed();
                affected = mysql_stmt_affected_rows(s);
            } else {
                // Row by row, each row's values bound alone.
                std::vector<MYSQL_BIND> one(binds.size(), MYSQL_BIND{});
                std::vector<my_bool> isNull(binds.size(), 0);
                // Should row r fail, the rows before it have already been executed, and only a
                // rollback of the surrounding transaction takes them back.
                for (unsigned r = 0; r < n; ++r) {
                    for (size_t i = 0; i < binds.size(); ++i) {
                        const Rows::Column& c = rows.cols_[i];
                        MYSQL_BIND& b = one[i];
                        b = MYSQL_BIND{};
                        b.buffer_type = binds[i].buffer_type;
                        // The indicators serve array binding only, so a null is passed here
                        // through is_null. The binds are cleared and filled anew for each row.
                        isNull[i] = c.indicators[r] == STMT_INDICATOR_NULL;
                        b.is_null = &isNull[i];
                        if (c.kind == Rows::Column::Int) {
                            b.buffer = const_cast<long long*>(&c.ints[r]);
                        } else {
                            b.buffer = const_cast<char*>(at[i][r]);
                            b.buffer_length = c.lengths[r];
                            b.length = const_cast<unsigned long*>(&c.lengths[r]);
                        }
                    }
                    if (mysql_stmt_bind_param(s, one.data())) failStmt(s, d->my);
                    ++stats_.statements;
                    ++stats_.roundTrips;
                    if (mysql_stmt_execute(s)) failed();
                    affected += mysql_stmt_affected_rows(s);
                }
            }
            lastInsertId_ = mysql_stmt_insert_id(s);
            d->used.start();
            if (cluster_ && txDepth_ > 0) guardTransaction();
            if (faults) injected(true, sql);
            return affected;
        } catch (...) {
            // After any failure, the guard's included, the handle is forgotten, so the next call
            // prepares a new one instead of reusing one in an unclear state.
            d->forget(key);
            throw;
        }
    });
}

std::vector<Result> Connection::queryBatch(const QStringList& statements) {
    // Every statement is checked before the first is sent, so a refused one leaves nothing half
    // done.
    for (const QString& sql : statements) window::keyedOnly(keyed_ > 0, sql);
    return readBatch(statements);
}

std::vector<Result> Connection::readBatch(const QStringList& statements) {
    // In a transaction on a cluster, 0 has the guard look from the first statement on; otherwise
    // the largest int is never reached and the guard stays out.
    return reading(statements, [&] { return batch(statements, cluster_ && txDepth_ > 0 ? 0 : std::numeric_limits<int>::max()); });
}

// The statements from `guardFrom` on run inside a transaction the guard
// watches (a negative one: the first statement only, before a COMMIT).
std::vector<Result> Connection::batch(const QStringList& statements, int guardFrom) {
    return noting([&] {
        std::vector<Result> out;
        // Counts the results read so far. After an error in the middle of a batch it tells how
        // many statements were answered.
        d->answered = 0;
        if (statements.isEmpty()) return out;
        d->requireOpen();
        const QString joined = statements.join(QStringLiteral(";\n"));
        const QByteArray text = joined.toUtf8();
        if (faults) injected(false, joined);
        stats_.statements += statements.size();
        ++stats_.roundTrips;
        // Reports an error of the first statement only; one in a later statement shows up in
        // mysql_next_result().
        if (mysql_real_query(d->my, text.constData(), text.size())) d->fail();
        // Read before moving on, so this is the first statement's insert id, not the last one's.
        lastInsertId_ = mysql_insert_id(d->my);
        for (int i = 0;; ++i) {
            MYSQL_RES* res = mysql_store_result(d->my);
            // No result is normal for a statement that returns no rows. Only when fields were
            // announced does it mean that reading failed.
            if (!res && mysql_field_count(d->my) > 0) d->fail();
            // Pushed for statements without rows too, so that out[i] belongs to statement i.
            out.push_back(fetchText(res));
            if (res) mysql_free_result(res);
            ++d->answered;
            // The rest of the batch is read off the socket before the guard's
            // error is thrown, so the session stays usable for the rollback.
            if ((guardFrom < 0 ? i == 0 : i >= guardFrom) && !res) {
                try {
                    guardTransaction();
                } catch (const Error&) {
                    // Reads and discards whatever is left, until there is no more or an error ends
                    // it.
                    while (mysql_next_result(d->my) == 0)
                        if (MYSQL_RES* rest = mysql_store_result(d->my)) mysql_free_result(rest);
                    throw;
                }
            }
            const int rc = mysql_next_result(d->my);
            if (rc == -1) break;
            if (rc > 0) d->fail();
        }
        d->used.start();
        if (faults) injected(true, joined);
        return out;
    });
}

void Connection::execScript(const QString& sql) {
    window::keyedOnly(keyed_ > 0, sql);
    noting([&] {
        d->requireOpen();
        QByteArray text = sql.toUtf8();
        ++stats_.statements;
        ++stats_.roundTrips;
        if (mysql_real_query(d->my, text.constData(), text.size())) d->fail();
        for (;;) {
            if (MYSQL_RES* res = mysql_store_result(d->my)) mysql_free_result(res);
            // 0 means another result follows, -1 that there is none, and above 0 that the next
            // statement failed. The server stops there: earlier statements have run, later ones do
            // not.
            int rc = mysql_next_result(d->my);
            if (rc == -1) break;
            if (rc > 0) d->fail();
        }
        d->used.start();
    });
}

QString quoteIdent(const QString& name, const QStringList& allowed) {
    for (const QString& a : allowed)
        if (a.compare(name, Qt::CaseInsensitive) == 0) {
            // The spelling from the allowed list is used, never the caller's. A backtick inside is
            // doubled, so a`b becomes `a``b`.
            QString q = a;
            q.replace(QLatin1Char('`'), QStringLiteral("``"));
            return QLatin1Char('`') + q + QLatin1Char('`');
        }
    throw Error(0, QStringLiteral("Unknown name: %1").arg(name));
}

QStringList tableNames(Connection& c) {
    QStringList out;
    for (const Row& r : c.query(QStringLiteral(
             "select lower(table_name) as t from information_schema.tables where table_schema = database()")))
        out << r.str(u"t");
    return out;
}

QStringList columnNames(Connection& c, const QString& table) {
    QStringList out;
    QHash<QString, ColumnRoom> rooms;
    for (const Row& r : c.query(kColumnFacts.arg(QLatin1Char('?')), {table})) {
        out << r.str(u"c");
        // Filed under the lower-case name, while the list returned keeps the spelling of the
        // table.
        rooms.insert(out.back().toLower(), roomOf(r));
    }
    // What each column takes comes with its name, for the checks of entered values.
    c.keepRooms(table, std::move(rooms));
    return out;
}

// Makes typed text match literally in a LIKE: 50%_a becomes 50\%\_a. The caller adds its own
// wildcards afterwards, and should bind the outcome as a value, since a quoted literal would use
// up a backslash itself.
QString likeEscape(const QString& typed) {
    QString out;
    out.reserve(typed.size() + 4);
    for (QChar ch : typed) {
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString sqlDate(const QDate& d) {
    // No zeros are filled in: 5 March 2024 gives 2024/3/5. It has to reach the server quoted or
    // bound, as bare SQL would read it as two divisions.
    return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace db
