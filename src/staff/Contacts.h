#pragma once
// Personal contacts without widgets: who sees which contact (the owner, the
// owner's branch when shared, everybody for the show-all list) and their
// storing, always under that same condition.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

struct Session;
namespace db { class Connection; }

namespace staff::contacts {

// comp, pers, telland, telcell, add1, add2, add3
using Fields = std::array<QString, 7>;

// Whether the operator may tick "Show all" (the hvx.conf list).
bool showsAll(const Session& s);
// The visible contacts by company and person: the seven fields, "Why" (the
// owner for one's own, else the contact's branch) and the key.
std::vector<QStringList> list(db::Connection& c, const Session& s, bool all);
// The contact's fields when the operator sees it.
std::optional<Fields> load(db::Connection& c, const Session& s, qlonglong tranid, bool all);
// Why a new contact is refused; empty when it may be added.
QString addRefusal(const Fields& f);
void add(db::Connection& c, const Session& s, const Fields& f, bool shared);
// Stores the fields of a contact the operator sees; false when none is.
bool update(db::Connection& c, const Session& s, qlonglong tranid, const Fields& f, bool all);

}  // namespace staff::contacts
