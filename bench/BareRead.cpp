/*
 * Drains the results of a statement already executed and counts their rows, so the bare side does
 * the client's reading work without using the values. The prepared path loops over the results and
 * leaves binding and fetching each one to a helper; the text path streams rows straight off the
 * connection. Both give -1 at the first error.
 */
#include "BareRead.h"

#include <vector>

namespace bench {

namespace {

// Each column bound as the program binds it: whole numbers as 64 bits, dates
// and times as times, the rest as text in a first 256 bytes, a longer value
// fetched whole on its own.
long fetchResult(MYSQL_STMT* st) {
    MYSQL_RES* meta = mysql_stmt_result_metadata(st);
    // No metadata is taken as a result without columns, such as an update's: 0 rows, not a
    // failure.
    if (!meta) return 0;
    const unsigned n = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    struct Column {
        long long i = 0;
        MYSQL_TIME t{};
        std::vector<char> text = std::vector<char>(256);
        unsigned long length = 0;
        my_bool null = 0, error = 0;
    };
    // Sized once and never grown: the binds keep raw pointers into these columns until the last
    // fetch.
    std::vector<Column> cols(n);
    std::vector<MYSQL_BIND> binds(n, MYSQL_BIND{});
    for (unsigned k = 0; k < n; ++k) {
        MYSQL_BIND& b = binds[k];
        Column& c = cols[k];
        b.is_null = &c.null;
        b.error = &c.error;
        b.length = &c.length;
        switch (fields[k].type) {
        case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.i;
            b.is_unsigned = (fields[k].flags & UNSIGNED_FLAG) != 0;
            break;
        case MYSQL_TYPE_DATE: case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_TIME: case MYSQL_TYPE_NEWDATE:
            b.buffer_type = fields[k].type == MYSQL_TYPE_TIME ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
            b.buffer = &c.t;
            b.buffer_length = sizeof c.t;
            break;
        default:
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c.text.data();
            b.buffer_length = c.text.size();
        }
    }
    mysql_free_result(meta);
    if (mysql_stmt_bind_result(st, binds.data())) return -1;
    long rows = 0;
    std::vector<char> whole;
    for (;;) {
        // A truncated fetch is neither 1 nor MYSQL_NO_DATA and goes on below: a text of 300 bytes
        // sets length to 300 against a buffer of 256, so that column alone is fetched again.
        const int rc = mysql_stmt_fetch(st);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) return -1;
        for (unsigned k = 0; k < n; ++k)
            if (!cols[k].null && binds[k].buffer_type == MYSQL_TYPE_STRING && cols[k].length > cols[k].text.size()) {
                whole.resize(cols[k].length);
                MYSQL_BIND one{};
                unsigned long got = 0;
                one.buffer_type = MYSQL_TYPE_STRING;
                one.buffer = whole.data();
                one.buffer_length = whole.size();
                one.length = &got;
                if (mysql_stmt_fetch_column(st, &one, k, 0)) return -1;
            }
        ++rows;
    }
    return rows;
}

}  // namespace

long fetchPrepared(MYSQL_STMT* st) {
    long rows = 0;
    for (;;) {
        const long got = fetchResult(st);
        if (got < 0) return -1;
        rows += got;
        // 0 means another result is ready, below zero that none is left, above zero an error.
        const int rc = mysql_stmt_next_result(st);
        if (rc < 0) break;
        if (rc > 0) return -1;
    }
    mysql_stmt_free_result(st);
    return rows;
}

long fetchText(MYSQL* m) {
    long rows = 0;
    for (;;) {
        if (MYSQL_RES* res = mysql_use_result(m)) {
            while (mysql_fetch_row(res)) ++rows;
            // mysql_fetch_row gives null at the end and on an error alike; the error number tells
            // them apart.
            const bool failed = mysql_errno(m) != 0;
            mysql_free_result(res);
            if (failed) return -1;
        } else if (mysql_field_count(m)) {
            // Columns without a result mean an error; without columns the statement had no rows to
            // give.
            return -1;
        }
        const int rc = mysql_next_result(m);
        if (rc < 0) break;
        if (rc > 0) return -1;
    }
    return rows;
}

}  // namespace bench
