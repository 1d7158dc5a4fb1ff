#pragma once
// The staff training flags without widgets: eleven "0"/"1" characters in
// users.traini, flag 0 first; a short value reads "0" where it ends.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

struct Session;
namespace db { class Connection; }
namespace ui { class StringGrid; }

namespace staff::training {

inline constexpr int kFlags = 11;
using Flags = std::array<bool, kFlags>;

Flags parse(const QString& traini);
QString text(const Flags& f);   // always eleven characters
// The grid texts of flags 0 to 3 (empty where unset); flag 3 reads
// "Funerals" once updated, "Funeral" as listed.
QStringList shown(const Flags& f, bool updated);
QString shown(const Flags& f, int flag, bool updated);

// The active users by branch and name into the grid: name, branch, the four
// flag texts, and the account's key (a hidden column).
void users(db::Connection& c, ui::StringGrid& g);
struct Account {
    qlonglong tranid = 0;
    QString name, branch;
    Flags flags{};
};
// The account of that key; tranid 0 when it is gone.
Account account(db::Connection& c, qlonglong tranid);
// Stores on that account alone the flags the operator changed (`chosen`
// against `loaded`) over the flags as stored now, with the audit row of the
// change (this text) in the same save; the flags as they now stand, none when
// the account is gone.
std::optional<Flags> store(db::Connection& c, const Session& s, qlonglong tranid, const Flags& loaded, const Flags& chosen);
QString changedText(const QString& name, const QString& before, const QString& after);

}  // namespace staff::training
