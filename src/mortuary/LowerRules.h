#pragma once
// The lowering-device register's statements, without widgets.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;

namespace mortuary::lower {

struct Device {
    QString devid, branch;
    int uses = 0;
    QDate servdate, prevserv;   // invalid: none on file
};

// Every device, in the register's order (one round trip).
std::vector<Device> list(db::Connection& c);
// Adds a device; false when a device with that ID is registered already.
bool add(db::Connection& c, const Device& d);
// A device as its edit dialog shows it: "branch", "lastserv", "servdate" (as
// the row reads them); none when no device has that ID.
edits::Values values(const QString& branch, int uses, const QDate& servdate);
std::optional<edits::Values> read(db::Connection& c, const QString& devid);
// Records a service or corrects branch and uses: only what the operator
// changed, each only while the row still holds what the dialog was filled
// from. The stored service date becomes the previous one only when a new one
// is written; `prevserv` is the one now on file.
struct Serviced {
    edits::Saved saved;
    QDate prevserv;
};
Serviced service(db::Connection& c, const QString& devid, const edits::Values& entered, const edits::Memory& m);
// Deletes the device; false when there was none with that ID.
bool remove(db::Connection& c, const QString& devid);

// A typed number of uses: whole and not negative.
std::optional<int> uses(const QString& text);

// Who changes the register: users of Head Office and
// Workshop holding a funeral right ("View Funerals" to "Funeral Receipt") as
// the users row holds it at the press.
bool mayChange(const Session& s);
extern const QString kMayNotChange;

}  // namespace mortuary::lower
