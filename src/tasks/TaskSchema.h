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
// Adds the missing columns of every branch in `branch`; returns the names added.
QStringList ensureBranchColumns(db::Connection& c);
// The same in two steps, for a caller that sends the two reads with others:
// the table's columns and the branches, then the columns added from their answers.
QString columnsRead();
QString branchesRead();
QStringList addBranchColumns(db::Connection& c, const db::Result& columns, const db::Result& branches);

}  // namespace tasks
