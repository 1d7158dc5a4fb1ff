#pragma once
// The funeral record's columns and the wizard fields that hold them: one
// table that the save reads the pages by and the reopening writes them back
// by. Columns that no page shows (the key, the creator, the authorisation,
// the register's receipts and tracked kilometres) have no row here.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <vector>

class QWidget;
namespace db { class Row; }

namespace funerals::record {

// How a column's value lives on the pages.
enum class Form {
    Text,          // an edit's, a list's or a memo's text; a label's caption
    Choice,        // a list's shown text; reopening chooses the entry equal to it
    Date,          // a date field (the column holds the date)
    DateTime,      // the date of one field and the time of another, to the minute
    DateTimeSec,   // the same with seconds
    Flag,          // a check box: "Y" ticked, "N" not
    Flag10,        // a check box: "1" ticked, "0" not
    SizeGroup,     // the five coffin-size boxes as one digit (CheckBox1 to CheckBox5)
    TotalAmount,   // the caption of the total label from its 14th character
    TotalBlank,    // the same from its 13th (one blank before the amount)
};

// When the save writes a column.
enum class Saved {
    Always,
    FirstOnly,        // only the save that creates the row
    LaterOnly,        // only saves of a reopened row (the first save numbers it)
    CremationFirst,   // the first save for a cremation only; every later save
    Never,            // kept by the register's own panels; the reopening shows it
};

// What the reopening writes back.
enum class Shown {
    Whole,      // the value into its field (both fields of a date and time)
    TimeOnly,   // only the time, into the time field
    No,         // not shown (a copy of another column, or kept for the register)
};

struct Field {
    const char* column;
    const char* control;                 // the field; the date field of a date and time
    Form form = Form::Text;
    const char* timeControl = nullptr;   // DateTime and DateTimeSec: the field giving the time
    Saved saved = Saved::Always;
    Shown shown = Shown::Whole;
};

const std::vector<Field>& fields();

// Every column of the funeral record the map names, once each.
QStringList mappedColumns();

// The wizard's fields by name, looked up once.
class Controls {
public:
    explicit Controls(QWidget* root);
    QWidget* find(const char* name) const;   // nullptr when there is none
    template <class W> W* get(const char* name) const { return qobject_cast<W*>(find(name)); }
private:
    QHash<QString, QWidget*> byName_;
};

// The value the save writes for a field, read from the pages; a null QVariant
// is SQL NULL (a date field showing no date).
QVariant read(const Field& f, const Controls& c);
// The pages' values by control name, for a save made without widgets (the
// demo): a QString, a QDate, a QTime or a bool (a check box), as the control
// holds it; a control not named holds nothing.
using Page = QHash<QString, QVariant>;
QVariant read(const Field& f, const Page& p);
// A control's text as the save reads it (an edit's, a list's, a memo's, a label's).
QString textOf(QWidget* w);
// Writes a stored row's value of the field into the pages.
void show(const Field& f, const db::Row& row, const Controls& c);

// "y/m/d" and "y/m/d h:m[:s]" without leading zeros, as the pages' dates and times are stored.
QString dateText(const QDate& d);
QString dateTimeText(const QDate& d, const QTime& t, bool seconds);

}  // namespace funerals::record
