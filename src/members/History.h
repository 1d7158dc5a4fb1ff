#pragma once
// A policy's movement history (lidbeweeg): the list shown under "View
// History", its printout, and the removal of a wrong entry into histrem.
#include <QtCore/QString>
#include <vector>

namespace db { class Connection; }
namespace print { class Canvas; }
struct Session;

namespace history {

// One line of the history grid. Movements other than plan (2), status (3)
// and grocery (4) changes give an empty line, with no key to remove it by.
struct Line {
    QString from, to, date, op, changeDate;
    QString tranid;
};

// The member's movements, newest first; plan and status codes as their texts
// (code lists 33 and 10), grocery changes as stored.
std::vector<Line> list(db::Connection& c, const QString& lidno);

// The grid shows at least four lines: the list padded with empty ones.
constexpr int kShownLines = 4;
std::vector<Line> padded(std::vector<Line> lines);

// The printout: title, heading line and one line per grid line, each at a
// line pitch; a line that would pass the page's foot starts a new page.
void print(print::Canvas& cv, const QString& lidno, const std::vector<Line>& gridLines, int pitch);
// The text of one printed line.
QString printLine(const Line& l);

enum class Removal { Removed, NotAllowed, NotFound };
// Moves the movement `tranid` of member `lidno` into histrem in one
// transaction, with an audit row naming it; only for the "Del Pol Hist" right.
Removal remove(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid);
QString removalText(Removal r);

}  // namespace history
