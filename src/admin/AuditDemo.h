#pragma once
// The demo's audit-trail archive and the rows the administrator's
// corrections work on.
namespace db { class Connection; }

namespace admin {
void seedDemoAuditTrail(db::Connection& c);
}
