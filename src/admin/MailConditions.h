#pragma once
// The mailing list's file lines and the condition typed to look at it.
// Plain rules, no database.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <optional>

namespace maillist {

// The columns in the order of the file's fields.
const QStringList& columns();

// A line's eleven fields: the first ten each end at the next comma, the
// eleventh at a further comma or the line's end (what follows is ignored).
// Nothing when the line has fewer than ten commas.
std::optional<QStringList> splitLine(const QString& line);

// A condition: the columns above compared with values (=, <>, !=, <, >, <=,
// >=, like, not like), joined by and, or, not and brackets, words in any
// letter case, values in single or double quotes or plain numbers. The SQL
// names each column checked against the list and binds every value.
struct Condition {
    QString sql;              // empty: every row
    QVector<QVariant> values;
};
// The condition, or why not (naming the word it stopped at) in `why`.
std::optional<Condition> parseCondition(const QString& text, QString* why);

}  // namespace maillist
