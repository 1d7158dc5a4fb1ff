#pragma once
// Claim notifications without widgets: the 18-character document checklist,
// the documents still outstanding, and the lines of the acknowledgement slip.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <utility>
#include <vector>

namespace claimnot {

// The 17 document boxes, positions 2 to 18 of the checklist, in order.
using Ticks = std::array<bool, 17>;

// Position 1 the claim type ("1" for "Funeral"); a ticked box "1"; an
// unticked one "0", but "1" at 10, 11 and 17 while that document is not
// required (10 and 17 for a cash claim, 11 for an unnatural death).
QString checklist(const Ticks& ticked, const QString& claimType, const QString& cause);
// The boxes as a stored checklist shows them (a short text reads as unticked).
Ticks ticksOf(const QString& checklist);
// The slip's lines of the documents still outstanding, in checklist order.
QStringList outstanding(const Ticks& ticked, const QString& claimType, const QString& cause);

struct Slip {
    QString header1, header2, header3, user, reference, member, deceased, claimType, reporting, claimant;
    QDate dateOfDeath;
    QDateTime now;
    QStringList outstanding;
};
// (line number, text) of every line drawn.
std::vector<std::pair<int, QString>> slipLines(const Slip& s);

}  // namespace claimnot
