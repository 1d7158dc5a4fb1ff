/*
 * Lists the descriptions a branch is to count and records its counts, both through the stored
 * procedure stocktake_count. open and record share run, which passes the counts as JSON, or none
 * for a plain listing, and turns the returned rows into a Listing. Apart from that path,
 * addCountMarkers gives the stock table a real and a trial column for each usable branch stem.
 */
#include "stock/Stocktakes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"

namespace stock::stocktake {

const QString kMondayText = QStringLiteral(
    "On a Monday the trial stocktake opens only once the branch's real stocktake of the day has been started.");

QString noMarkersText(const QString& branch) {
    return QStringLiteral("Branch %1 has no stocktake columns in the stock table yet: ask the administrator to add them "
                          "(hvx --init-db).")
        .arg(branch);
}

// The first three characters name the branch's columns: Durban gives Dur and Durdemo. Branches
// with the same stem share them.
QString stem(const QString& branch) { return branch.left(3); }

// The stem is put between backticks in an alter table statement, so a backtick or control
// character in it is refused. The blank test comes first because front and back need a non-empty
// string.
bool usableStem(const QString& s) {
    if (s.trimmed().isEmpty() || s.front().isSpace() || s.back().isSpace()) return false;
    for (QChar ch : s)
        if (ch == QLatin1Char('`') || ch.category() == QChar::Other_Control) return false;
    return true;
}

void addCountMarkers(db::Connection& c) {
    QStringList have = db::columnNames(c, QStringLiteral("stock"));
    auto has = [&have](const QString& name) { return have.contains(name, Qt::CaseInsensitive); };
    QStringList add;
    for (const db::Row& r : c.query(QStringLiteral("select branchname from branch order by tranid"))) {
        const QString s = stem(r.str(u"branchname"));
        if (!usableStem(s)) continue;
        for (const QString& col : {s, s + QStringLiteral("demo")})
            if (!has(col)) {
                add << QStringLiteral("add column `") + col + QStringLiteral("` VARCHAR(10) NULL");
                // Remembered at once, so a second branch with the same stem, in whatever case,
                // does not add the column twice and make the statement fail.
                have << col;
            }
    }
    if (!add.isEmpty()) c.exec(QStringLiteral("alter table stock ") + add.join(QStringLiteral(", ")));
}

// Gives 00:01 of today on a Monday; other days, Finance and Head Office give none, and run then
// passes an empty value.
std::optional<QDateTime> mondayAfter(const QDate& today, const QString& branch) {
    if (today.dayOfWeek() != 1 || branch == QLatin1String("Finance") || branch == QLatin1String("Head Office")) return std::nullopt;
    return QDateTime(today, QTime(0, 1));
}

bool digitsOnly(const QString& text) {
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

namespace {

Listing run(db::Connection& c, const QString& user, const QString& branch, bool trial, const std::vector<Count>& counts,
            const QDate& today) {
    // Left unset without counts; otherwise one array in the order given, such as
    // [{"d":"Oak","t":3}].
    db::Value json;
    if (!counts.empty()) {
        QJsonArray all;
        for (const Count& n : counts) all.append(QJsonObject{{QStringLiteral("d"), n.description}, {QStringLiteral("t"), n.counted}});
        json = QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
    }
    const auto after = trial ? mondayAfter(today, branch) : std::nullopt;
    const auto call = [&] {
        return c.query(QStringLiteral("call stocktake_count(?, ?, ?, ?, ?, ?)"),
                       {user, branch, trial ? 1 : 0, json, after ? db::Value(*after) : db::Value(), kRows});
    };
    // Counts are rows of their own: a lost answer is looked up by the save's
    // key, never counted twice. Without counts the call only lists.
    const auto rows = [&] {
        if (!counts.empty()) return db::inSave(c, call);
        const db::Keyless listing(db::keyless::ProcedureRead);
        return call();
    }();
    Listing out;
    for (const db::Row& r : rows) {
        // A row whose state is markers or monday carries the reason for having no list; other rows
        // add a description each, in the order returned.
        const QString state = r.str(u"state");
        if (state == QLatin1String("markers")) out.state = State::NoMarkers;
        else if (state == QLatin1String("monday")) out.state = State::Monday;
        else out.descriptions << r.str(u"Description");
    }
    return out;
}

}  // namespace

Listing open(db::Connection& c, const QString& user, const QString& branch, bool trial, const QDate& today) {
    return run(c, user, branch, trial, {}, today);
}

Listing record(db::Connection& c, const QString& user, const QString& branch, bool trial, const std::vector<Count>& counts,
               const QDate& today) {
    // With nothing counted there is nothing to save, so this only reads the list.
    if (counts.empty()) return open(c, user, branch, trial, today);
    return db::inSave(c, [&] { return run(c, user, branch, trial, counts, today); });
}

}  // namespace stock::stocktake
