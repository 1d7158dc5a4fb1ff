#pragma once
// The coffin inspection's list and save, without widgets.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace db { class Connection; }

namespace mortuary::coffins {

const QStringList& conditions();
inline const QString kUnknown = QStringLiteral("Unknown");
inline const QString kGood = QStringLiteral("Coffin is at branch and in good condition");
inline const QString kProblem = QStringLiteral("There is a problem with this coffin");

struct Line {
    QString item, onHand, description, cond, newItem, ir;
};

// The coffins to inspect at the branch: every item in stock there not yet
// inspected there today, then, where the count on hand exceeds the items,
// up to four "Unknown" lines. One statement.
std::vector<Line> load(db::Connection& c, const QString& branch, const QDate& today);
// The descriptions of the branch's coffin rows.
QStringList descriptions(db::Connection& c, const QString& branch);
// Stores the lines in one transaction, all or none.
void save(db::Connection& c, const QString& user, const QString& branch, const std::vector<Line>& lines);

}  // namespace mortuary::coffins
