// An answer's rows read: the binary reader of prepared statements, the text protocol's rows, stream's one at a time.
#include "platform/db/Internal.h"

#include <QtCore/QByteArrayView>
#include <bit>
#include <functional>
#include <memory>

namespace db {

namespace {

Stamp fromMysqlTime(const MYSQL_TIME& t) {
    if (t.year == 0 && t.month == 0 && t.day == 0) {
        if (t.time_type == MYSQL_TIMESTAMP_TIME) {
            const QTime at(int(t.hour), int(t.minute), int(t.second));
            return Stamp{QDate(2000, 1, 1), at.isValid() ? at : QTime(0, 0)};
        }
        return {};
    }
    // A time of day out of range reads as midnight, as QDateTime makes it.
    QTime at(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000));
    return Stamp{QDate(int(t.year), int(t.month), int(t.day)), at.isValid() ? at : QTime(0, 0)};
}

bool isBinary(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR:
        return f.charsetnr == 63;
    default:
        return false;
    }
}

bool isInteger(enum_field_types t) {
    return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG ||
           t == MYSQL_TYPE_INT24 || t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_YEAR;
}

bool isTime(enum_field_types t) {
    return t == MYSQL_TYPE_DATE || t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP ||
           t == MYSQL_TYPE_TIME || t == MYSQL_TYPE_NEWDATE;
}

struct ColBuf {
    QByteArray data;
    long long i = 0;
    MYSQL_TIME t{};
    unsigned long len = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    enum { Text, Int, Time, Blob } kind = Text;
};

}  // namespace

namespace {

// Each distinct date and time of a result held once: a list's dates repeat,
// and a local date-time asked for is then made once. Found by an open table
// of the packed parts (a list of 10,000 rows looks up 20,000 times), after
// the column's last time. A column whose times nearly all differ (receipt
// date-times, birth dates on a large book) stops looking them up: the table
// only grew, and cost a list of such columns a tenth of its run. Streamed,
// such a column's time then takes its one place in the block row after row,
// so the block stays the size of a row.
struct TimeTable {
    // Looked up this often with nearly every look a miss (fewer than one in
    // eight found): the column's times are taken as they come.
    static constexpr unsigned kApartAfter = 1024;

    struct Column {
        quint64 lastKey = 0;   // the column's last time (0: none that can be met again) and its index
        int lastAt = -1;
        int place = -1;        // streamed, apart: the index the column's time takes each row
        unsigned looks = 0, misses = 0;
        bool apart = false;
    };

    explicit TimeTable(bool streamed = false) : streamed_(streamed) {}

    // The next rows go into a block of their own: what pointed into the old
    // one goes; what was learnt of the columns stays.
    void newBlock() {
        keys_.clear();
        at_.clear();
        used_ = 0;
        for (Column& c : cols_) {
            c.lastKey = 0;
            c.lastAt = c.place = -1;
        }
    }

    // The index of column `col`'s time in b.times; -1 for a zero date (read as NULL).
    int add(Block& b, const MYSQL_TIME& t, unsigned col) {
        if (t.year == 0 && t.month == 0 && t.day == 0 && t.time_type != MYSQL_TIMESTAMP_TIME) return -1;
        const bool plain = (t.time_type == MYSQL_TIMESTAMP_DATE || t.time_type == MYSQL_TIMESTAMP_DATETIME) && !t.neg &&
                           t.second_part == 0 && t.year < 10000 && t.month < 16 && t.day < 32 && t.hour < 24 && t.minute < 64 &&
                           t.second < 64;
        const quint64 k = plain ? (quint64(t.year) << 32 | quint64(t.month) << 27 | quint64(t.day) << 22 | quint64(t.hour) << 16 |
                                   quint64(t.minute) << 8 | quint64(t.second) << 1 | 1)
                                : 0;
        if (col >= cols_.size()) cols_.resize(col + 1);
        Column& c = cols_[col];
        if (k && k == c.lastKey) return c.lastAt;
        int* known = nullptr;
        if (k && !c.apart) {
            ++c.looks;
            known = slot(k);
            if (*known >= 0) return remember(c, k, *known);
            if (++c.misses >= kApartAfter && c.misses > c.looks / 8 * 7) c.apart = true;
        }
        const Stamp st = fromMysqlTime(t);
        if (!st.date.isValid()) return -1;   // the slot stays -1: the same parts are looked at again, and refused again
        if (!known && streamed_) {
            // Only this row points into the block: the column's place takes the new time.
            if (c.place < 0) {
                b.times.push_back(st);
                c.place = int(b.times.size()) - 1;
            } else {
                b.times[size_t(c.place)] = st;
                if (size_t(c.place) < b.locals.size()) b.locals[size_t(c.place)] = QDateTime();
            }
            return remember(c, k, c.place);
        }
        b.times.push_back(st);
        const int index = int(b.times.size()) - 1;
        if (known) *known = index;
        return remember(c, k, index);
    }

private:
    static int remember(Column& c, quint64 k, int index) {
        c.lastKey = k;
        c.lastAt = index;
        return index;
    }

    int* slot(quint64 k) {
        if (keys_.empty() || (used_ + 1) * 2 > keys_.size()) grow();
        const size_t mask = keys_.size() - 1;
        // The product's top bits: its lower ones do not depend on the date's
        // parts, which lie high in the key (a list's dates met one bucket in four).
        size_t i = size_t((k * 0x9E3779B97F4A7C15ull) >> shift_);
        while (keys_[i] && keys_[i] != k) i = (i + 1) & mask;
        if (!keys_[i]) {
            keys_[i] = k;
            at_[i] = -1;
            ++used_;
        }
        return &at_[i];
    }
    void grow() {
        std::vector<quint64> oldKeys = std::move(keys_);
        std::vector<int> oldAt = std::move(at_);
        const size_t n = oldKeys.empty() ? 256 : oldKeys.size() * 2;
        shift_ = 64 - std::countr_zero(n);
        keys_.assign(n, 0);
        at_.assign(n, -1);
        used_ = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i]) *slot(oldKeys[i]) = oldAt[i];
    }

    std::vector<quint64> keys_;   // 0: free
    std::vector<int> at_;
    size_t used_ = 0;
    int shift_ = 64;   // 64 less the bits of an index
    std::vector<Column> cols_;
    bool streamed_;   // rows one at a time into a block used again
};

// A prepared statement's rows read one at a time into a block, each value
// where the client library puts it: no allocation per value.
class BinaryReader {
public:
    // `streamed`: each row goes into a block used again once the row before
    // is done with (newBlock when it was kept).
    BinaryReader(MYSQL_STMT* s, MYSQL* my, bool streamed = false) : s_(s), my_(my), times_(streamed) {
        cols_ = std::make_shared<Columns>();
        MYSQL_RES* meta = mysql_stmt_result_metadata(s);
        if (!meta) return;
        n_ = mysql_num_fields(meta);
        MYSQL_FIELD* fields = mysql_fetch_fields(meta);
        binds_.assign(n_, MYSQL_BIND{});
        bufs_.resize(n_);
        for (unsigned i = 0; i < n_; ++i) {
            QString name = QString::fromUtf8(fields[i].name);
            const QString lower = name.toLower();
            cols_->names.push_back(name);
            if (!cols_->index.contains(lower)) cols_->index.insert(lower, int(i));
            ColBuf& c = bufs_[i];
            MYSQL_BIND& b = binds_[i];
            b.is_null = &c.isNull;
            b.error = &c.error;
            b.length = &c.len;
            if (isInteger(fields[i].type)) {
                c.kind = ColBuf::Int;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &c.i;
                b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) != 0;
            } else if (isTime(fields[i].type)) {
                c.kind = ColBuf::Time;
                b.buffer_type = fields[i].type == MYSQL_TYPE_TIME ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
                b.buffer = &c.t;
                b.buffer_length = sizeof(MYSQL_TIME);
            } else {
                c.kind = isBinary(fields[i]) ? ColBuf::Blob : ColBuf::Text;
                c.data.resize(256);
                b.buffer_type = c.kind == ColBuf::Blob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
                b.buffer = c.data.data();
                b.buffer_length = c.data.size();
            }
        }
        mysql_free_result(meta);
        if (mysql_stmt_bind_result(s, binds_.data())) failStmt(s, my);
    }
    bool hasColumns() const { return n_ > 0; }
    const std::shared_ptr<Columns>& columns() const { return cols_; }
    unsigned width() const { return n_; }
    // The next rows go into a block whose times start empty.
    void newBlock() { times_.newBlock(); }

    // The next row's values appended to b; false after the last row.
    bool next(Block& b) {
        const int rc = mysql_stmt_fetch(s_);
        if (rc == MYSQL_NO_DATA) return false;
        if (rc == 1) failStmt(s_, my_);
        for (unsigned i = 0; i < n_; ++i) {
            ColBuf& c = bufs_[i];
            if (c.isNull) {
                b.addNull();
                continue;
            }
            switch (c.kind) {
            case ColBuf::Int:
                b.addInt(c.i);
                break;
            case ColBuf::Time:
                b.addTime(times_.add(b, c.t, i));
                break;
            case ColBuf::Text:
            case ColBuf::Blob: {
                const Field::Kind kind = c.kind == ColBuf::Blob ? Field::Bytes : Field::Text;
                if (c.len > unsigned(c.data.size())) {
                    // Longer than the column's buffer: fetched straight into the block.
                    const size_t at = b.bytes.size();
                    b.bytes.resize(at + c.len);
                    MYSQL_BIND one{};
                    unsigned long got = 0;
                    one.buffer_type = binds_[i].buffer_type;
                    one.buffer = b.bytes.data() + at;
                    one.buffer_length = c.len;
                    one.length = &got;
                    if (mysql_stmt_fetch_column(s_, &one, i, 0)) failStmt(s_, my_);
                    b.cells.push_back(Block::Cell{at, quint32(c.len), kind});
                } else {
                    b.addBytes(kind, c.data.constData(), c.len);
                }
                break;
            }
            }
        }
        return true;
    }

private:
    MYSQL_STMT* s_;
    MYSQL* my_;
    unsigned n_ = 0;
    std::shared_ptr<Columns> cols_;
    std::vector<MYSQL_BIND> binds_;
    std::vector<ColBuf> bufs_;
    TimeTable times_;
};

Result resultOf(const std::shared_ptr<Block>& b, size_t rows) {
    Result r;
    r.columns = b->cols;
    r.rows.reserve(rows);
    const std::shared_ptr<const Block> shared = b;
    for (size_t k = 0; k < rows; ++k) r.rows.push_back(Block::row(shared, int(k)));
    return r;
}

// A date, date and time, or time as the text protocol writes it.
bool parseTime(QByteArrayView t, bool timeOnly, MYSQL_TIME& out) {
    out = MYSQL_TIME{};
    qsizetype k = 0;
    auto number = [&](int digits, unsigned& v) {
        v = 0;
        int got = 0;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9' && (digits < 0 || got < digits)) {
            v = v * 10 + unsigned(t[k++] - '0');
            ++got;
        }
        return got > 0;
    };
    auto sep = [&](char ch) { return k < t.size() && t[k] == ch && ++k; };
    auto clock = [&] {
        unsigned part = 0;
        if (!number(-1, out.hour) || !sep(':') || !number(2, out.minute) || !sep(':') || !number(2, out.second)) return false;
        if (sep('.')) {
            const qsizetype from = k;
            if (!number(6, part)) return false;
            for (qsizetype d = k - from; d < 6; ++d) part *= 10;
            out.second_part = part;
        }
        return true;
    };
    if (timeOnly) {
        out.time_type = MYSQL_TIMESTAMP_TIME;
        out.neg = sep('-');
        return clock();
    }
    if (!number(4, out.year) || !sep('-') || !number(2, out.month) || !sep('-') || !number(2, out.day)) return false;
    out.time_type = MYSQL_TIMESTAMP_DATE;
    if (sep(' ') || sep('T')) {
        if (!clock()) return false;
        out.time_type = MYSQL_TIMESTAMP_DATETIME;
    }
    return true;
}

}  // namespace

namespace detail {

Result fetchAll(MYSQL_STMT* s, MYSQL* my) {
    BinaryReader reader(s, my);
    auto b = std::make_shared<Block>();
    b->cols = reader.columns();
    b->width = int(reader.width());
    if (!reader.hasColumns()) return resultOf(b, 0);
    size_t rows = 0;
    while (reader.next(*b)) ++rows;
    return resultOf(b, rows);
}

// A result of the text protocol, with the values typed as fetchAll types them.
Result fetchText(MYSQL_RES* res) {
    auto b = std::make_shared<Block>();
    auto cols = std::make_shared<Columns>();
    b->cols = cols;
    if (!res) return resultOf(b, 0);
    const unsigned n = mysql_num_fields(res);
    b->width = int(n);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(fields[i].name);
        cols->names.push_back(name);
        if (!cols->index.contains(name.toLower())) cols->index.insert(name.toLower(), int(i));
    }
    TimeTable times;
    size_t rows = 0;
    // The whole result is here already: its cells are sized once.
    b->cells.reserve(size_t(mysql_num_rows(res)) * n);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned i = 0; i < n; ++i) {
            if (!row[i]) {
                b->addNull();
                continue;
            }
            const QByteArrayView bytes(row[i], qsizetype(lengths[i]));
            const MYSQL_FIELD& f = fields[i];
            if (isInteger(f.type)) {
                b->addInt((f.flags & UNSIGNED_FLAG) ? qint64(bytes.toByteArray().toULongLong()) : bytes.toByteArray().toLongLong());
            } else if (isTime(f.type)) {
                MYSQL_TIME t;
                b->addTime(parseTime(bytes, f.type == MYSQL_TYPE_TIME, t) ? times.add(*b, t, i) : -1);
            } else {
                b->addBytes(isBinary(f) ? Field::Bytes : Field::Text, row[i], lengths[i]);
            }
        }
        ++rows;
    }
    return resultOf(b, rows);
}

}  // namespace detail

quint64 Connection::stream(const QString& sql, const Params& params, const std::function<void(const Columns&)>& columns,
                           const RowSink& sink) {
    window::keyedOnly(keyed_ > 0, sql);
    bool handed = false;   // a row reached the sink: the read cannot run again
    try {
        return streamOnce(sql, params, columns, [&](const Row& r) {
            handed = true;
            sink(r);
        });
    } catch (const Error& e) {
        const QString silent = node();
        if (handed || !movedOn(e, {sql})) throw;
        const quint64 n = streamOnce(sql, params, columns, sink);
        tell(Error(e).decided(silent, node()));
        return n;
    }
}

quint64 Connection::streamOnce(const QString& sql, const Params& params, const std::function<void(const Columns&)>& columns,
                               const RowSink& sink) {
    return prepared(sql, params, [&](MYSQL_STMT* s) {
        quint64 n = 0;
        BinaryReader reader(s, d->my, true);
        if (columns) columns(*reader.columns());
        auto b = std::make_shared<Block>();
        b->cols = reader.columns();
        b->width = int(reader.width());
        Row row = Block::row(b, 0);
        while (reader.hasColumns()) {
            if (b.use_count() > 2) {
                // The sink kept a copy of the last row: the next goes into a block of its own,
                // with times of its own (a copy of every time seen so far, made for each kept
                // row, cost a report that keeps a member's rows minutes on a large book).
                auto fresh = std::make_shared<Block>();
                fresh->cols = b->cols;
                fresh->width = b->width;
                fresh->cells.reserve(b->cells.size());
                fresh->bytes.reserve(b->bytes.size());
                reader.newBlock();
                b = fresh;
                row = Block::row(b, 0);
            }
            b->cells.clear();
            b->bytes.clear();
            if (!reader.next(*b)) break;
            sink(row);
            ++n;
        }
        return n;
    });
}

}  // namespace db
