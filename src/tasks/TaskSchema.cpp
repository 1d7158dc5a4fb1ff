#include "tasks/TaskSchema.h"

#include <QtCore/QSet>

#include "platform/db/Db.h"

namespace tasks {

namespace {
struct Suffix { const char* name; const char* type; };
const Suffix suffixes[] = {
    {"stat", "TEXT NULL"},   // a wide table: text keeps the row small
    {"recur", "DATETIME NULL"},
    {"when", "DATETIME NULL"},
    {"who", "TEXT NULL"},
};
}  // namespace

QString branchStem(const QString& branch) {
    return branch == QLatin1String("Head Office") ? QStringLiteral("HeadOffice") : branch;
}

QStringList branchColumns(const QString& branch) {
    QStringList out;
    for (const Suffix& s : suffixes) out << branchStem(branch) + QLatin1String(s.name);
    return out;
}

QString columnsRead() { return db::columnsRead(QStringLiteral("tasks")); }

QStringList ensureBranchColumns(db::Connection& c) {
    auto answers = c.queryBatch({columnsRead(), QStringLiteral("select distinct branchname from branch")});
    const db::Result& columns = answers[0];
    const db::Result& branches = answers[1];
    QSet<QString> have;
    for (const db::Row& r : columns) have.insert(r.str(u"c").toLower());
    // Only names built from the branches that exist may become columns.
    QStringList allowed;
    for (const db::Row& r : branches)
        if (!r.str(u"branchname").trimmed().isEmpty()) allowed << branchColumns(r.str(u"branchname"));
    QStringList added, clauses;
    for (int i = 0; i < allowed.size(); ++i) {
        const QString& name = allowed[i];
        // MariaDB names hold at most 64 characters and may not end in a blank.
        if (have.contains(name.toLower()) || name.size() > 64 || name.endsWith(QLatin1Char(' '))) continue;
        clauses << QStringLiteral("add column ") + db::quoteIdent(name, allowed) + QLatin1Char(' ') +
                       QLatin1String(suffixes[i % 4].type);
        have.insert(name.toLower());
        added << name;
    }
    // One statement for them all: each alter of its own rewrites the table's
    // definition again (about 80 for a new database of twenty branches).
    if (!clauses.isEmpty()) c.exec(QStringLiteral("alter table tasks ") + clauses.join(QStringLiteral(", ")));
    return added;
}

}  // namespace tasks
