#pragma once
// Generated staff data the staff registers' benches share: active users over
// the branches and audit rows over the last years. Each call tops the table
// up to the count asked for and leaves a table that holds it as it is.
#include <QtCore/QtGlobal>

namespace db { class Connection; }

namespace bench {

// Active users "Staff User 001" ..., each at one of 20 branches.
void generateStaffUsers(db::Connection& c, int users);
// Audit rows over the last three years, one in fifty a document register's row.
void generateAuditRows(db::Connection& c, qlonglong rows);

}  // namespace bench
