#pragma once
// The edit forms' Save: the form keeps what it was filled with, and under the
// row's lock only the fields the operator changed are written, each only
// while nobody else changed it since the form was filled.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace edits {

// A record's values by field key, as its form shows them.
using Values = QHash<QString, QString>;

struct Field {
    QString key;       // in Values
    QString caption;   // as the operator knows the field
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
};

struct Plan {
    QStringList writes;   // keys the save writes: changed by the operator, not yet so in the row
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

}  // namespace edits
