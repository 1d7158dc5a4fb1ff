#pragma once
// Code lists (generics): a selection list shows a group's descriptions in code
// order; the stored code is the chosen position plus one.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QComboBox;
namespace db { class Connection; }

namespace codelists {
QStringList descriptions(db::Connection& c, int group);
void fill(db::Connection& c, int group, QComboBox* box);
// The code to store for the box's choice: position + 1, or 0 when nothing is chosen.
int codeOf(const QComboBox* box);
// Shows a stored code: selects position code - 1 (nothing when out of range).
void select(QComboBox* box, int code);
// The description of a code, looked up in the table (reports).
QString text(db::Connection& c, int group, int code);
}
