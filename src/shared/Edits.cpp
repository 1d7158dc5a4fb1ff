#include "shared/Edits.h"

#include <algorithm>
#include <stdexcept>

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"

namespace edits {

namespace {
// A date or date and time as the row's text reads it is told as the screens
// show one ("05/Mar/1980", with its time when it has one).
QString asShown(const QString& v) {
    static const QRegularExpression stamp(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2}))?$"));
    const QRegularExpressionMatch m = stamp.match(v);
    if (!m.hasMatch()) return v;
    const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
    if (!d.isValid()) return v;
    // Day zero is how a form stores no date: the screens show it empty.
    if (d == QDate(1899, 12, 30)) return {};
    const QString t = m.captured(2);
    return t.isEmpty() || t == QLatin1String("00:00:00") ? ui::shortDate(d) : ui::shortDate(d) + QLatin1Char(' ') + t;
}
QString shown(const QString& v) {
    const QString s = asShown(v);
    return s.isEmpty() ? QStringLiteral("empty") : QLatin1Char('"') + s + QLatin1Char('"');
}
}  // namespace

QString Conflict::text(const QString& what, const QString& button) const {
    return QStringLiteral("%1 was changed by someone else since you opened it: %2. Nothing was saved; your entries are kept. Press %3 "
                          "again to save them over these changes.")
        .arg(what, said.join(QStringLiteral("; ")), button);
}

std::optional<Saved> Plan::settled() const {
    if (conflict.any()) return Saved{Saved::Changed, conflict, {}};
    if (!changed) return Saved{Saved::Unchanged, {}, {}};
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

namespace {
QString columnList(const Row& r) {
    QStringList cols;
    for (const Field& f : r.fields) cols << f.key;
    return cols.join(QStringLiteral(", "));
}
db::Params keyParams(const QVariant& key, const QVariantList& more) {
    db::Params p{key};
    for (const QVariant& v : more) p << v;
    return p;
}
}  // namespace

namespace {
QVariant bound(const Field& f, const QString& text) { return f.bind ? f.bind(text) : QVariant(text); }
QVariant bound(const Row& r, const QString& key, const Values& entered) {
    const auto f = std::find_if(r.fields.begin(), r.fields.end(), [&](const Field& x) { return x.key == key; });
    return bound(*f, entered.value(key));
}
}  // namespace

void fit(db::Connection& c, const Row& r, const Values& entered, const QStringList& keys) {
    std::vector<fits::Entry> entries;
    for (const Field& f : r.fields)
        if (entered.contains(f.key) && (keys.isEmpty() || keys.contains(f.key))) entries.push_back({f.key, f.caption, bound(f, entered.value(f.key))});
    fits::require(c, r.table, entries);
}

Values valuesOf(const db::Row& row, const std::vector<Field>& fields) {
    Values v;
    for (const Field& f : fields) v.insert(f.key, row.str(f.key));
    return v;
}

std::optional<Values> read(db::Connection& c, const Row& r, const QVariant& key, const QVariantList& more) {
    const db::Result res =
        c.query(QStringLiteral("select %1 from %2 where %3 = ? %4").arg(columnList(r), r.table, r.key, r.where), keyParams(key, more));
    if (res.empty()) return std::nullopt;
    return valuesOf(res.first(), r.fields);
}

Saved write(db::Connection& c, const Row& r, const QVariant& key, const Values& entered, const Memory& m, const QVariantList& more) {
    // The row's lock and the write are one save's, or a stale read could pass.
    if (c.transactionDepth() == 0) throw std::logic_error("edits::write runs inside a save");
    // What it sends is an editor's: the check of updates sent from a press lets it pass.
    const db::EditorWrite editor;
    const db::Result res = c.query(
        QStringLiteral("select %1 from %2 where %3 = ? %4 for update").arg(columnList(r), r.table, r.key, r.where), keyParams(key, more));
    if (res.empty()) return Saved{Saved::Gone, {}, {}};
    const Plan p = plan(r.fields, m.loaded, entered, m.opened, valuesOf(res.first(), r.fields));
    if (const auto settled = p.settled()) return *settled;
    Saved out;
    if (p.writes.isEmpty()) return out;
    fit(c, r, entered, p.writes);
    QStringList sets;
    db::Params v;
    for (const QString& k : p.writes) {
        sets << k + QStringLiteral(" = ?");
        v << bound(r, k, entered);
    }
    v << keyParams(key, more);
    c.exec(QStringLiteral("update %1 set %2 where %3 = ? %4").arg(r.table, sets.join(QStringLiteral(", ")), r.key, r.where), v);
    out.written = p.writes;
    return out;
}

}  // namespace edits
