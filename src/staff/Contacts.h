#pragma once
// Personal contacts without widgets: who sees which contact (the owner, the
// owner's branch when shared, everybody for the show-all list) and their
// storing, always under that same condition.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

#include "staff/Edits.h"

struct Session;
namespace db { class Connection; }
namespace ui { class StringGrid; }

namespace staff::contacts {

// comp, pers, telland, telcell, add1, add2, add3
using Fields = std::array<QString, 7>;

// Whether the operator may tick "Show all" (the hvx.conf list).
bool showsAll(const Session& s);
// The visible contacts by company and person, streamed into the grid: the
// seven fields, "Why" (the owner for one's own, else the contact's branch)
// and the key.
void list(db::Connection& c, const Session& s, bool all, ui::StringGrid& g);
struct Contact {
    Fields fields;
    QString owner;
};
// The contact with its owner when the operator sees it.
std::optional<Contact> load(db::Connection& c, const Session& s, qlonglong tranid, bool all);
// Sharing lets colleagues read a contact: its owner changes it, or an
// operator the configuration names for all contacts (ContactViewers).
bool mayChange(const Session& s, const QString& owner);
// Why the operator may not change another's contact (for allow::party).
QString ownerOnly(const QString& owner);
// A telephone number: digits, with blanks, "-", "(", ")" or "/" between
// them and "+" before them; empty is none.
bool isTelephone(const QString& typed);
// Why the fields are refused (a new contact needs a company or a person;
// the two telephones are numbers); empty when they may be stored.
QString refusal(const Fields& f, bool adding);
void add(db::Connection& c, const Session& s, const Fields& f, bool shared);
// The fields by column, as the contact panel shows them.
edits::Values values(const Fields& f);
// An opened contact as the panel filled it and as the operator leaves it.
struct Edit {
    Fields loaded, entered;
    edits::Values opened;   // the row's values the panel was filled from
};
// Stores the fields the operator changed of a contact they may change, in
// one save on the row read under a lock: Gone when there is none (gone, or
// no longer the operator's to change), Changed when someone else changed one
// of those fields meanwhile (nothing is written then).
edits::Saved update(db::Connection& c, const Session& s, qlonglong tranid, const Edit& e);

}  // namespace staff::contacts
