#pragma once
// The per-branch columns of role tasks: each branch keeps its own status,
// next occurrence, time and user of its last change, named by its stem.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; class Result; }

namespace tasks {

// The stem of a branch's columns: the branch name, "Head Office" written "HeadOffice".
QString branchStem(const QString& branch);
// The four column names of a branch: stem + "stat", "recur", "when", "who".
QStringList branchColumns(const QString& branch);
// Adds the missing columns of every branch in `branch`; returns the names
// added. The schema step runs it, and whatever makes branches after it.
QStringList ensureBranchColumns(db::Connection& c);
// The tasks table's columns, as the lists read them at login.
QString columnsRead();

}  // namespace tasks
