#include "shared/Edits.h"

namespace edits {

namespace {
QString shown(const QString& v) { return v.isEmpty() ? QStringLiteral("empty") : QLatin1Char('"') + v + QLatin1Char('"'); }
}  // namespace

QString Conflict::text(const QString& what, const QString& button) const {
    return QStringLiteral("%1 was changed by someone else since you opened it: %2. Nothing was saved; your entries are kept. Press %3 "
                          "again to save them over these changes.")
        .arg(what, said.join(QStringLiteral("; ")), button);
}

std::optional<Saved> Plan::settled() const {
    if (conflict.any()) return Saved{Saved::Changed, conflict};
    if (!changed) return Saved{Saved::Unchanged, {}};
    return std::nullopt;
}

Plan plan(const std::vector<Field>& fields, const Values& loaded, const Values& entered, const Values& opened, const Values& current) {
    Plan p;
    for (const Field& f : fields) {
        const QString mine = entered.value(f.key);
        if (mine == loaded.value(f.key)) continue;
        p.changed = true;
        const QString is = current.value(f.key);
        // Somebody else made the same change: nothing to write.
        if (is == mine) continue;
        if (is != opened.value(f.key)) {
            p.conflict.said << QStringLiteral("%1 is now %2").arg(f.caption, shown(is));
            p.conflict.now.insert(f.key, is);
            continue;
        }
        p.writes << f.key;
    }
    return p;
}

}  // namespace edits
