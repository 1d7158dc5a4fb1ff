#include "shared/Slips.h"

namespace slips {

bool festiveSeason(const QDate& today) {
    return (today.month() == 11 && today.day() >= 25) || today.month() == 12 || (today.month() == 1 && today.day() <= 8);
}

int comingYear(const QDate& today) { return today.month() == 1 ? today.year() : today.year() + 1; }

}  // namespace slips
