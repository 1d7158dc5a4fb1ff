#pragma once
// The editors of saved funeral rows (the arrangement's panels, claims,
// notifications, repatriation claims): what a form was filled from and how
// a save's outcome is told. Form values are kept as the row reads them back
// as text, so a form's entry and the row compare like with like.
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "shared/Edits.h"

class QDate;
class QLabel;

namespace funerals::edit {

// A value as the row gives it back as text: a date or a date and time as
// the server shows it ("2024-07-02 10:00:00"), NULL as empty.
QString stored(const QVariant& v);
QString storedDate(const QDate& d);
// A date column's value for such a text: NULL for an empty one.
QVariant dateOrNull(const QString& text);
// Any other column that takes NULL for an empty text (a date and time).
QVariant textOrNull(const QString& text);

// After an editor's save: true when it stood (the memory then holds what was
// entered). Otherwise the operator is told why nothing was written (in a
// message, and in `status` when given): a conflict keeps the entries and
// lets a second press of `button` write over it; `what` names the record.
bool settle(const edits::Saved& r, edits::Memory& m, const edits::Values& entered, const QString& what, const QString& button,
            QLabel* status = nullptr);

// The refusal of a Save whose screen holds no whole record read from file.
QString noneOpen(const QString& what);

}  // namespace funerals::edit
