#pragma once
// The F9 member-number change of the Pelcora database: a member gets the next
// number of head office's "F9" series, and everything filed under the old
// number follows it, in one transaction.
#include <QtCore/QString>
#include <optional>
#include <utility>
#include <vector>

namespace db { class Connection; }
struct Session;

namespace f9 {

// The counter after c ("90000000" and a three-digit sequence): the sequence
// plus one. None when c is not of that form or the series is used up (999).
std::optional<QString> nextAfter(const QString& counter);

// Offered in the Pelcora database only; the change asks the "Update Members"
// right of the users row as it stands.
bool offered(const Session& s);

enum class Refusal { None, NotOffered, NoRight, NotValid, NoMember, NoCounter, SeriesFull };
QString refusalText(Refusal r);

struct Changed {
    Refusal refused = Refusal::None;
    QString number;                                   // the new member number
    std::vector<std::pair<QString, quint64>> rows;    // table (and column) -> rows renumbered
};
// Gives the member the next free F9 number: looks the member up, takes the
// number from head office's counter, renumbers every table filed by member
// number and writes the audit row, all in one transaction with a save key.
// The share copies of the member's documents move with their rows (and back
// when the change is known not to have been made); one that cannot move
// refuses the change with a files::FileError.
Changed change(db::Connection& c, const Session& s, const QString& oldNumber);

}  // namespace f9
