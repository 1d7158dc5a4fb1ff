#pragma once
// A statement that runs on its own (autocommit) and may meet a deadlock: an
// INSERT ... SELECT ... WHERE NOT EXISTS under load meets one, often while
// taking its auto-increment value. The server undid the whole statement, so
// it runs again as a transaction would, without the two round trips a
// transaction of its own would add. Inside a caller's transaction the error
// goes to the caller, whose transaction runs again.
#include "platform/db/Db.h"

namespace retry {

template <class F>
auto statement(db::Connection& c, F&& fn) -> decltype(fn()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return fn();
        } catch (const db::Error& e) {
            if (!db::detail::retryAfter(c, e, attempt)) throw;
        }
    }
}

}  // namespace retry
