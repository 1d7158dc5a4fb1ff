#include "shared/Schema.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include "platform/db/Db.h"

namespace schema {
namespace {

struct Table {
    QString name;
    QString create;          // the whole statement
    QStringList definitions; // one column or key a line
};

// A stored procedure: replaced whenever its text changes, so the server runs
// the one the program was built with.
struct Routine {
    QString name;
    QString create;          // the whole statement, marked with its text's digest
    QString mark;            // that digest, kept as the procedure's comment
};

struct Parsed {
    std::vector<Table> tables;
    std::vector<Routine> routines;
};

// A family of like tables is written once with a numbered name,
// "imagelibrary{00..99}": one table per number, as wide as the first number.
void expandFamily(Table t, std::vector<Table>& out) {
    static const QRegularExpression family(QStringLiteral(R"(\{(\d+)\.\.(\d+)\})"));
    const auto m = family.match(t.name);
    if (!m.hasMatch()) {
        out.push_back(std::move(t));
        return;
    }
    const int width = int(m.captured(1).size());
    for (int n = m.captured(1).toInt(); n <= m.captured(2).toInt(); ++n) {
        const QString number = QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        Table one = t;
        one.name.replace(m.capturedStart(), m.capturedLength(), number);
        one.create.replace(m.captured(0), number);
        out.push_back(std::move(one));
    }
}

Routine routine(const QString& name, const QStringList& lines) {
    const QString text = lines.join(QLatin1Char('\n'));
    const QString mark = QStringLiteral("hvx ") +
                         QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    QStringList marked = lines;
    for (int i = 0; i < marked.size(); ++i)
        if (marked[i].trimmed().compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0) {
            marked.insert(i, QStringLiteral("COMMENT '") + mark + QLatin1Char('\''));
            break;
        }
    QString create = marked.join(QLatin1Char('\n')).trimmed();
    create.chop(1);   // the closing ";"
    return {name.toLower(), create, mark};
}

// The schema files hold one CREATE TABLE statement after another, one column
// or key a line, each statement ending with ";" at the end of a line. A
// CREATE PROCEDURE runs from its BEGIN to a line "END;" that starts at the
// line's beginning (its inner statements end with ";" too).
Parsed parse(const QString& sql) {
    Parsed out;
    static const QRegularExpression head(QStringLiteral(R"(^\s*create\s+table\s+(?:if\s+not\s+exists\s+)?`?(\w+(?:\{\d+\.\.\d+\})?)`?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression proc(QStringLiteral(R"(^\s*create\s+procedure\s+`?(\w+)`?)"), QRegularExpression::CaseInsensitiveOption);
    QStringList current;
    QString procName;
    for (const QString& raw : sql.split(QLatin1Char('\n'))) {
        QString line = raw;
        int comment = line.indexOf(QStringLiteral("-- "));
        if (comment >= 0) line = line.left(comment);
        if (line.trimmed().isEmpty()) continue;
        if (current.isEmpty()) {
            const auto pm = proc.match(line);
            if (pm.hasMatch()) procName = pm.captured(1);
        }
        current << line;
        if (!procName.isEmpty()) {
            if (line.trimmed().compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0 && !line.at(0).isSpace()) {
                out.routines.push_back(routine(procName, current));
                current.clear();
                procName.clear();
            }
            continue;
        }
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            QString stmt = current.join(QLatin1Char('\n'));
            current.clear();
            auto m = head.match(stmt);
            if (!m.hasMatch()) throw db::Error(0, QStringLiteral("Schema: not a CREATE TABLE or PROCEDURE: ") + stmt.left(80));
            Table t{m.captured(1).toLower(), stmt, {}};
            QStringList lines = stmt.split(QLatin1Char('\n'));
            for (int i = 1; i + 1 < lines.size(); ++i) {
                QString d = lines[i].trimmed();
                if (d.endsWith(QLatin1Char(','))) d.chop(1);
                if (!d.isEmpty()) t.definitions << d;
            }
            expandFamily(std::move(t), out.tables);
        }
    }
    if (!current.isEmpty()) throw db::Error(0, QStringLiteral("Schema: unfinished statement: ") + current.join(QLatin1Char(' ')).left(80));
    return out;
}

QString firstName(const QString& def) {
    QString s = def;
    s.remove(QLatin1Char('`'));
    return s.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toLower();
}

bool isKey(const QString& def, QString* name) {
    static const QRegularExpression key(
        QStringLiteral(R"(^(primary\s+key|(?:unique\s+|fulltext\s+)?(?:key|index)\s+`?(\w+)`?|constraint))"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = key.match(def);
    if (!m.hasMatch()) return false;
    *name = m.captured(2).toLower();
    if (m.captured(1).startsWith(QLatin1String("primary"), Qt::CaseInsensitive)) *name = QStringLiteral("primary");
    return true;
}

// A cluster replicates row by row and needs a key to find each row on every
// node: a table without a primary key is refused before anything is applied.
bool hasPrimaryKey(const Table& t) {
    static const QRegularExpression inline_(QStringLiteral(R"(\bprimary\s+key\b)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& d : t.definitions)
        if (inline_.match(d).hasMatch()) return true;
    return false;
}

// A column type as a kind and a capacity, enough to tell whether one holds
// every value of the other.
struct ColumnType {
    enum Kind { Other, Integer, Number, Text } kind = Other;
    qint64 size = 0;   // integer: rank by width; text: characters
};

ColumnType typeOf(const QString& base, qint64 length) {
    static const QStringList integers = {QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                         QStringLiteral("int"), QStringLiteral("bigint")};
    const QString b = base.toLower() == QLatin1String("integer") ? QStringLiteral("int") : base.toLower();
    if (integers.contains(b)) return {ColumnType::Integer, integers.indexOf(b) + 1};
    if (b == QLatin1String("decimal") || b == QLatin1String("numeric") || b == QLatin1String("float") || b == QLatin1String("double"))
        return {ColumnType::Number, 0};
    if (b == QLatin1String("char") || b == QLatin1String("varchar")) return {ColumnType::Text, length};
    if (b == QLatin1String("tinytext")) return {ColumnType::Text, 255};
    if (b == QLatin1String("text")) return {ColumnType::Text, 65535};
    if (b == QLatin1String("mediumtext")) return {ColumnType::Text, 16777215};
    if (b == QLatin1String("longtext")) return {ColumnType::Text, Q_INT64_C(4294967295)};
    return {};
}

// The declared type of a column definition ("BEDRAG VARCHAR(20) NULL").
ColumnType declaredType(const QString& def) {
    static const QRegularExpression re(QStringLiteral(R"(^`?\w+`?\s+(\w+)(?:\s*\(\s*(\d+))?)"));
    const auto m = re.match(def.trimmed());
    return m.hasMatch() ? typeOf(m.captured(1), m.captured(2).toLongLong()) : ColumnType{};
}

// Whether a stored column should take its declared type: only when the
// declared type holds every value the stored one can (a number becoming
// text, a wider integer, a longer text), so no row loses anything.
bool widens(const ColumnType& stored, const ColumnType& declared) {
    if (stored.kind == ColumnType::Other || declared.kind == ColumnType::Other) return false;
    if (declared.kind == ColumnType::Text)
        return stored.kind == ColumnType::Text ? declared.size > stored.size : declared.size >= 20;
    if (declared.kind == ColumnType::Integer) return stored.kind == ColumnType::Integer && declared.size > stored.size;
    return false;
}

}  // namespace

void apply(db::Connection& c, const std::vector<Part>& parts) {
    std::vector<Parsed> parsed;
    for (const Part& p : parts) {
        parsed.push_back(parse(QString::fromUtf8(p.sql)));
        for (const Table& t : parsed.back().tables)
            if (!hasPrimaryKey(t))
                throw db::Error(0, QStringLiteral("Schema %1: table %2 has no primary key.").arg(QString::fromLatin1(p.file), t.name));
    }
    QSet<QString> tables;
    for (const QString& t : db::tableNames(c)) tables.insert(t);
    // Unique keys that rows already on file repeat: everything else is still
    // applied, then the keys are named.
    QStringList repeated;
    for (const auto& part : parsed) {
        for (const Table& t : part.tables) {
            if (!tables.contains(t.name)) {
                c.exec(t.create.trimmed().chopped(1));
                tables.insert(t.name);
                continue;
            }
            QSet<QString> keys;
            QHash<QString, ColumnType> cols;
            for (const auto& r : c.query(QStringLiteral("select lower(column_name) as c, data_type as t, character_maximum_length as n "
                                                        "from information_schema.columns where table_schema = database() and table_name = ?"),
                                         {t.name}))
                cols.insert(r.str(u"c"), typeOf(r.str(u"t"), r.toInt(u"n")));
            for (const auto& r : c.query(QStringLiteral("select distinct lower(index_name) as k from information_schema.statistics "
                                                        "where table_schema = database() and table_name = ?"),
                                         {t.name}))
                keys.insert(r.str(u"k"));
            const QString table = QLatin1Char('`') + t.name + QLatin1Char('`');
            for (const QString& d : t.definitions) {
                QString keyName;
                if (isKey(d, &keyName)) {
                    if (keyName.isEmpty() || keys.contains(keyName)) continue;
                    try {
                        c.exec(QStringLiteral("alter table ") + table + QStringLiteral(" add ") + d);
                    } catch (const db::Error& e) {
                        if (e.code() != 1062) throw;
                        repeated << QStringLiteral("%1 of table %2 (%3)").arg(keyName, t.name, e.message());
                    }
                } else if (!cols.contains(firstName(d))) {
                    c.exec(QStringLiteral("alter table ") + table + QStringLiteral(" add column ") + d);
                } else if (widens(cols.value(firstName(d)), declaredType(d))) {
                    c.exec(QStringLiteral("alter table ") + table + QStringLiteral(" modify column ") + d);
                }
            }
        }
    }
    // Procedures after every table they work on.
    QHash<QString, QString> marks;
    for (const auto& r : c.query(QStringLiteral("select lower(routine_name) as n, routine_comment as m from information_schema.routines "
                                                "where routine_schema = database() and routine_type = 'PROCEDURE'")))
        marks.insert(r.str(u"n"), r.str(u"m"));
    for (const auto& part : parsed)
        for (const Routine& r : part.routines) {
            if (marks.value(r.name) == r.mark) continue;
            c.exec(QStringLiteral("drop procedure if exists `") + r.name + QLatin1Char('`'));
            c.exec(r.create);
        }
    if (!repeated.isEmpty())
        throw db::Error(1062, QStringLiteral("These unique keys were not added, because rows on file repeat what they keep unique: %1. "
                                             "Remove or change the repeated rows and run the schema again.")
                                  .arg(repeated.join(QStringLiteral("; "))));
}

void createDatabase(db::Connection& c, const QString& name) {
    static const QRegularExpression ok(QStringLiteral(R"(^[A-Za-z0-9_]+$)"));
    if (!ok.match(name).hasMatch()) throw db::Error(0, QStringLiteral("Invalid database name: ") + name);
    c.exec(QStringLiteral("create database if not exists `") + name +
           QStringLiteral("` character set utf8mb4 collate utf8mb4_general_ci"));
}

}  // namespace schema
