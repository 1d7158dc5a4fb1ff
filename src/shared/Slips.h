#pragma once
// Rules every receipt slip shares, whichever subsystem writes it.
#include <QtCore/QDate>

namespace slips {

// The coming year's greeting applies from 25 November to 8 January.
bool festiveSeason(const QDate& today);
// The year the greeting wishes prosperity for.
int comingYear(const QDate& today);

}  // namespace slips
