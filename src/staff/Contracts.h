#pragma once
// Employment contracts without widgets: one PDF per employee, kept under the
// display name in the database with a copy on the scans share, in the folder
// Contracts of the database chosen at login.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

struct Session;
namespace db { class Connection; }

namespace ui { class StringGrid; }

namespace staff::contracts {

// A stored contract of this size or smaller is taken as missing.
inline constexpr int kSmallest = 100;

// The share's folder of contracts; empty when no scans share is set.
QString folder(const Session& s);
// The employee's share copy's file name: the name made safe as one file name
// (with a mark of the name as typed when it had to change, so two names
// never share a copy) and ".pdf".
QString shareName(const QString& employee);
// The employee's share copy; empty when there is no share.
QString sharePath(const Session& s, const QString& employee);

// The active users by name into the grid, each with "Y" when a contract is
// stored, "N" otherwise; one statement, no document read. Returns the names.
QStringList employees(db::Connection& c, ui::StringGrid& g);

// The employee's stored contract; none when there is none.
std::optional<QByteArray> stored(db::Connection& c, const QString& employee);

// An upload whose outcome could not be told leaves the earlier share copy
// aside beside the new one until it can.
struct Unsettled {
    QString path, aside;   // the new copy, and the earlier one set aside (none for a first contract)
    bool held() const { return !path.isEmpty(); }
};
// Replaces the employee's contract and its share copy in one save, with the
// upload's audit rows (`member`: the member panel's current member, `file`:
// the file as typed). The document was read and checked before. Throws
// files::FileError (the share copy could not be made) or db::Error; either
// way the earlier contract and its copy stand. A save that stands leaves no
// earlier copy on the share; one whose outcome is unknown leaves both copies
// and says where in *unsettled.
void upload(db::Connection& c, const Session& s, const QString& employee, const QString& file, const QByteArray& pdf, const QString& member,
            Unsettled* unsettled = nullptr);
// Once the outcome is known: the copy set aside goes (saved) or back (not saved).
void settle(const Unsettled& u, bool saved);

}  // namespace staff::contracts
