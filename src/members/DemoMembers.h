#pragma once
namespace db { class Connection; }
namespace members {
// A few members with dependants and a premium table, so the demo database can
// be searched, opened and receipted from the first login.
void seedDemoMembers(db::Connection& c);
}
