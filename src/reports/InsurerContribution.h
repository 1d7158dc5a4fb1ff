#pragma once
// The Financial tab's insurer contribution reports: the contribution of the
// plan of every policy in force in a period, and the contribution each
// premium receipt of a period carries, with totals.
#include <QtCore/QString>

namespace reports {

// A contribution in cents as the files write it: "." before the last two
// characters of a text of 3 to 6 characters, others unchanged.
QString centsText(const QString& cents);
// The contribution total: "." before the last two digits (3 to 9
// characters), "0." and the digits (2), empty (1 or more than 9).
QString contributionTotalText(qint64 cents);
// The statement of the active-policies list: every policy row joined before
// To with lidno, ini, sur, its current status and plan (lidtipe) as text and
// its movements after From (moves, as MemberMoves reads them), by member
// number and row. Binds From, To, then what `locked` binds.
QString activePoliciesSql(const QString& locked = {});
void registerInsurerContribution();

}  // namespace reports
