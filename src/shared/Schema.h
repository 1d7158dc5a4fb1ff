#pragma once
// The tables of the subsystems, created or completed in subsystem order.
#include <QtCore/QString>
#include <vector>

namespace db { class Connection; }

namespace schema {
struct Part { const char* file; const char* sql; };
// Creates missing tables and adds missing columns and indexes; safe to run
// twice. Every table must have a primary key (a cluster replicates row by row):
// a part with a table without one throws before anything is applied. A
// stored procedure is created, or replaced when its text changed.
void apply(db::Connection& c, const std::vector<Part>& parts);
// Creates the database when it does not exist (the connection has none chosen).
void createDatabase(db::Connection& c, const QString& name);
}
