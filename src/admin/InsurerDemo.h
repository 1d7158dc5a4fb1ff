#pragma once
namespace db { class Connection; }
namespace admin {
// An older book of policies on which the bordereaux and the premium runs
// have rows: joined before the bordereau's cut-off, claims in its quarter,
// policies of both runs' plans with dependants and an additional-policy slot.
void seedDemoInsurerTools(db::Connection& c);
}
