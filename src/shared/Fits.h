#pragma once
// Whether entered values fit the columns they go to, checked before a save
// sends them: a value that does not fit is refused in the words of the field
// the operator typed it into, never in the database's.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <vector>

class QWidget;

namespace db {
class Connection;
struct ColumnRoom;
}  // namespace db

namespace fits {

// One entered value (as it is bound for the write) and its column.
struct Entry {
    QString column;
    QString caption;   // as the form shows it ("Points Lost :")
    QVariant value;
};

// Why the value does not fit the column ("Points Lost is too long: at most
// 10 characters."); empty when it fits or the column's kind is not checked.
QString refusal(const db::ColumnRoom& room, const QString& caption, const QVariant& value);
// The same for a table's columns (read once per connection), every entry that
// does not fit in one sentence; columns the table does not have are passed over.
QString refusal(db::Connection& c, const QString& table, const std::vector<Entry>& entries);
// A form's field: its control's text (a line edit, a combo, a memo) goes to
// `column`; it is named by the caption placed beside it, or by `caption`
// where it has none.
struct Field {
    QWidget* control;
    QString column;
    QString caption = {};
};
// The refusal of a form's entries before they are written, as refusal above.
QString formRefusal(db::Connection& c, const QString& table, const std::vector<Field>& fields);

// Whether a form's entries fit; when not, the operator reads "<what> was not
// saved. <why>" and the handler writes nothing.
bool formFits(db::Connection& c, const QString& table, const std::vector<Field>& fields, const QString& what);

// Inside a save: refuses it as the program's own (a db::Error without a
// server code) when an entry does not fit, before anything is sent.
void require(db::Connection& c, const QString& table, const std::vector<Entry>& entries);

}  // namespace fits
