#pragma once

#include <optional>

#include "platform/db/Db.h"

namespace tombstones {

// A call of a procedure that is a save of its own: it gets a key the
// program made (first value) and commits. Run again on a deadlock; after a
// lost answer its key says whether it stands, and `made` is what it wrote
// with the key. Inside an enclosing save the key is null and the call is
// part of that save.
struct Called {
    db::Result answer;
    bool lost = false;   // the answer was lost and the key found
    QString made;
    static Called found(const QString& made) {
        Called c;
        c.lost = true;
        c.made = made;
        return c;
    }
};
// What a save stored under its key (a number, a key) once it is known to
// stand; empty when the key is not on file.
inline std::optional<QString> madeByKey(db::Connection& c, const QString& key) {
    const db::Result k = c.query(QStringLiteral("select made from savekeys where savekey = ?"), {key});
    return k.empty() ? std::optional<QString>() : std::optional<QString>(k.first().str(u"made"));
}

inline Called callSave(db::Connection& c, const QString& sql, db::Params p, const QString& what) {
    if (c.transactionDepth() > 0) {
        p.prepend(db::Value());
        Called out;
        out.answer = c.query(sql, p);
        if (out.answer.empty()) throw db::Error(0, what + QStringLiteral(": the database gave no answer."));
        return out;
    }
    p.prepend(QString());
    db::SaveKey key(c);
    const QString made = key.made();
    p[0] = made;
    for (int attempt = 1;; ++attempt) {
        auto byKey = [&] { return madeByKey(c, made); };
        try {
            Called out;
            out.answer = c.query(sql, p);
            if (!out.answer.empty()) return out;
            // No answer row: the key says whether it was written.
            const auto k = byKey();
            if (!k) throw db::Error(0, what + QStringLiteral(": the database gave no answer and holds no trace of it."));
            return Called::found(*k);
        } catch (const db::Error& e) {
            if (e.isConnectionLost() || e.isNodeCutOff()) {
                if (!key.committed(e)) throw;
                return Called::found(byKey().value_or(QString()));
            }
            const db::SaveKey::Next next = key.after(e, attempt, true);
            if (next == db::SaveKey::Stands) return Called::found(byKey().value_or(QString()));
            if (next == db::SaveKey::Fails) throw;
        }
    }
}


}  // namespace tombstones
