#pragma once
// The tables of every subsystem, created or completed in subsystem order.
#include <QtCore/QString>
#include <vector>

namespace db { class Connection; }

namespace schema {
struct Part { const char* file; const char* sql; };
const std::vector<Part>& parts();
// Creates missing tables and adds missing columns and indexes; safe to run twice.
void apply(db::Connection& c);
// Creates the database when it does not exist (the connection has none chosen).
void createDatabase(db::Connection& c, const QString& name);
}
