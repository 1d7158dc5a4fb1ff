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
        p.mine << f.key;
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

Values after(const Plan& p, const Values& current, const Values& back) {
    Values now;
    for (const QString& k : p.mine) now.insert(k, p.writes.contains(k) ? back.value(k) : current.value(k));
    return now;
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

namespace {
// The text a column reads back for a value bound to it, where that is sure
// without asking the row: a text column's text, a whole number's digits, a
// day as a date column reads it, NULL as empty. The column's kind is its
// facts' or, for a date, that of the value it holds now. None where only the
// row can tell: an ENUM's case, a CHAR's trailing spaces, a date with its
// time (DATE keeps only the day), a number written otherwise, a NULL in a
// column of another kind.
std::optional<QString> readsAs(const db::ColumnRoom* room, db::Field::Kind now, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    const db::ColumnRoom::Kind kind = room ? room->kind : db::ColumnRoom::Other;
    const int type = v.typeId();
    if (kind == db::ColumnRoom::Text) {
        if (type != QMetaType::QString) return std::nullopt;
        const QString t = v.toString();
        if (room->chars > 0 && t.endsWith(QLatin1Char(' '))) return std::nullopt;
        return t;
    }
    if (kind == db::ColumnRoom::Whole) {
        switch (type) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short: return QString::number(v.toLongLong());
        case QMetaType::QString: {
            static const QRegularExpression whole(QStringLiteral("^([+-]?)0*(\\d+)$"));
            const QRegularExpressionMatch m = whole.match(v.toString());
            if (!m.hasMatch()) return std::nullopt;
            const QString digits = m.captured(2);
            return m.captured(1) == QLatin1String("-") && digits != QLatin1String("0") ? QLatin1Char('-') + digits : digits;
        }
        default: return std::nullopt;
        }
    }
    if (kind != db::ColumnRoom::Other || now != db::Field::Time) return std::nullopt;
    QDate day;
    if (type == QMetaType::QDate) {
        day = v.toDate();
    } else if (type == QMetaType::QString) {
        static const QRegularExpression plain(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?: 00:00:00)?$"));
        const QRegularExpressionMatch m = plain.match(v.toString());
        if (m.hasMatch()) day = QDate::fromString(m.captured(1), Qt::ISODate);
    }
    if (!day.isValid()) return std::nullopt;
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}
}  // namespace

// The column's own form of what went in (a DECIMAL's scale, a date's
// digits, a CHAR without its trailing spaces, an ENUM's case), which no rule
// on this side would match for every column and bind.
Values reread(db::Connection& c, const Row& r, const QVariant& key, const QStringList& keys, const QVariantList& more) {
    if (keys.isEmpty()) return {};
    std::vector<Field> fields;
    for (const Field& f : r.fields)
        if (keys.contains(f.key)) fields.push_back(f);
    const db::Result res = c.query(
        QStringLiteral("select %1 from %2 where %3 = ? %4").arg(keys.join(QStringLiteral(", ")), r.table, r.key, r.where), keyParams(key, more));
    return res.empty() ? Values{} : valuesOf(res.first(), fields);
}

Saved write(db::Connection& c, const Row& r, const QVariant& key, const Values& entered, const Memory& m, const QVariantList& more) {
    // The row's lock and the write are one save's, or a stale read could pass.
    if (c.transactionDepth() == 0) throw std::logic_error("edits::write runs inside a save");
    // What it sends is an editor's: the check of updates sent from a press lets it pass.
    const db::EditorWrite editor;
    const db::Result res = c.query(
        QStringLiteral("select %1 from %2 where %3 = ? %4 for update").arg(columnList(r), r.table, r.key, r.where), keyParams(key, more));
    if (res.empty()) return Saved{Saved::Gone, {}, {}};
    const db::Row& row = res.first();
    const Values current = valuesOf(row, r.fields);
    const Plan p = plan(r.fields, m.loaded, entered, m.opened, current);
    if (const auto settled = p.settled()) return *settled;
    Saved out;
    out.now = after(p, current, {});
    if (p.writes.isEmpty()) return out;
    fit(c, r, entered, p.writes);
    QStringList sets;
    db::Params v;
    // What each written field reads back: known here for the kinds of column
    // the forms write, else read from the row in this save (one round trip).
    const QHash<QString, db::ColumnRoom>& rooms = c.columnRooms(r.table);
    Values back;
    QStringList ask;
    for (const QString& k : p.writes) {
        sets << k + QStringLiteral(" = ?");
        const QVariant b = bound(r, k, entered);
        v << b;
        const auto room = rooms.constFind(k.toLower());
        const int at = row.columns().find(k);
        const std::optional<QString> is =
            readsAs(room == rooms.constEnd() ? nullptr : &room.value(), at < 0 ? db::Field::Null : row.field(at).kind, b);
        if (is) back.insert(k, *is);
        else ask << k;
    }
    v << keyParams(key, more);
    c.exec(QStringLiteral("update %1 set %2 where %3 = ? %4").arg(r.table, sets.join(QStringLiteral(", ")), r.key, r.where), v);
    out.written = p.writes;
    back.insert(reread(c, r, key, ask, more));
    out.now = after(p, current, back);
    return out;
}

}  // namespace edits
