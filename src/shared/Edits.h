#pragma once
// The edit forms' Save: the form keeps what it was filled with, and under the
// row's lock only the fields the operator changed are written, each only
// while nobody else changed it since the form was filled.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Row;
}

namespace edits {

// A record's values by field key, as its form shows them.
using Values = QHash<QString, QString>;

struct Field {
    QString key;       // in Values; for a row's editor (Row), its column
    QString caption;   // as the operator knows the field
    // For a row's editor: the value written for an entered text (an empty
    // date or number as NULL); the text itself when not set.
    std::function<QVariant(const QString&)> bind = {};
};

// The fields someone else changed meanwhile, which the operator changed too.
struct Conflict {
    QStringList said;   // "<caption> is now <value>"
    Values now;         // those fields as the row holds them now
    bool any() const { return !said.isEmpty(); }
    // The operator's message; `what` names the record ("Complaint 12"),
    // `button` the one that saves it.
    QString text(const QString& what, const QString& button = QStringLiteral("Save")) const;
};


// The result of an edit form's Save.
struct Saved {
    enum Kind { Written, Unchanged, Gone, Changed } kind = Written;
    Conflict conflict;    // Changed
    QStringList written;  // Written: the keys that went in (none when others had made the same change)
    // Written: each field the operator changed as the row reads it back after
    // the save (a price "1000" as "1000.00"), what the memory keeps as opened.
    Values now = {};
};

struct Plan {
    QStringList writes;   // keys the save writes: changed by the operator, not yet so in the row
    QStringList mine;     // every key the operator changed (the writes among them)
    bool changed = false; // the operator changed any field
    Conflict conflict;    // when any: nothing may be written
    // What the save comes to without writing (a conflict, or nothing
    // changed); none when it goes on to write.
    std::optional<Saved> settled() const;
};

// `loaded` and `entered`: the form as it was filled and as the operator
// leaves it; `opened` and `current`: the row's values the form was filled
// from and as read now under the lock. A field the operator did not change
// is not written; one the row holds another value of than `opened` (and
// not the operator's) is a conflict.
Plan plan(const std::vector<Field>& fields, const Values& loaded, const Values& entered, const Values& opened, const Values& current);

// What an edit form was filled from: the row's values as read (`opened`)
// and the form's own values right after filling (`loaded`). A panel keeps
// one per record it edits.
struct Memory {
    Values opened, loaded;
    bool filled = false;
    void fill(const Values& rowValues, const Values& formValues) {
        opened = rowValues;
        loaded = formValues;
        filled = true;
    }
    void clear() { *this = Memory{}; }
    // After a conflict was told: a second press writes over what is now on
    // file (the entries stay as they are).
    void told(const Conflict& c) {
        for (auto it = c.now.begin(); it != c.now.end(); ++it) opened.insert(it.key(), it.value());
    }
    // After a save stood: the form holds `form` (its fields as it compares
    // them, the same way as `loaded`) and the row `now` (Saved::now: what it
    // reads back for each field the operator changed). Remembering the typed
    // text instead would tell a lone desk of a clash with itself, and an
    // entry the form shows otherwise than typed would be written again.
    void saved(const Values& form, const Values& now) {
        for (auto it = form.begin(); it != form.end(); ++it) loaded.insert(it.key(), it.value());
        for (auto it = now.begin(); it != now.end(); ++it) opened.insert(it.key(), it.value());
    }
};

// One record's row that a form edits: its table, its key column and the
// columns the form shows (Field::key). Names are the program's own.
struct Row {
    QString table;
    QString key;
    std::vector<Field> fields;
    QString where = {};   // more of the row's condition ("and branch = ?"), its values after the key
};

// The row's fields as texts (NULL as empty), as a form's `opened`; none when
// no row has the key.
std::optional<Values> read(db::Connection& c, const Row& r, const QVariant& key, const QVariantList& more = {});
Values valuesOf(const db::Row& row, const std::vector<Field>& fields);
// The fields `keys` of the row as read now: inside the save that wrote
// them, what Saved::now holds for them.
Values reread(db::Connection& c, const Row& r, const QVariant& key, const QStringList& keys, const QVariantList& more = {});
// Saved::now of a save that planned `p` on the row read as `current`, the
// written fields as `back` (reread) holds them.
Values after(const Plan& p, const Values& current, const Values& back);

// The Save of a row's editor, inside the caller's save (db::inSave; it
// refuses to run outside a transaction): reads the row under its lock,
// plans, writes only the fields planned and reads them back (Saved::now). Gone when the row is not on
// file (or no longer meets `where`); Changed with nothing written when
// someone else changed a field the operator changed too. An entered value its
// column cannot hold is refused before anything is written (fits::require:
// a db::Error without a server code, naming the field by its caption).
Saved write(db::Connection& c, const Row& r, const QVariant& key, const Values& entered, const Memory& m, const QVariantList& more = {});
// The check write makes, for a new row's form whose fields a Row describes:
// an entered value (of `keys`, or of every field) that its column cannot hold
// is refused before anything is written, naming the field by its caption.
void fit(db::Connection& c, const Row& r, const Values& entered, const QStringList& keys = {});

}  // namespace edits
