#pragma once
// The rights positions of the tombstone register, with their captions in the
// rights editor, as the handlers ask for them at the click.
#include "shell/Allow.h"

namespace tombstones::rights {

inline constexpr allow::Right View{27, "View Tombstones"};
inline constexpr allow::Right New{28, "New Tombstone"};
inline constexpr allow::Right Authorise{29, "Authorize Tombstone"};
inline constexpr allow::Right Cut{30, "Cut Tombstone"};
inline constexpr allow::Right Erect{31, "Erect Tombstone"};
inline constexpr allow::Right Receipt{32, "TombStone Receipt"};
inline constexpr allow::Right ReturnUndelivered{99, "Reurn undelivered"};
inline constexpr allow::Right Marketing{101, "Marketing"};
inline constexpr allow::Right BackToStock{106, "Stones back to stock"};
inline constexpr allow::Right PrintOrder{110, "Print Order"};
inline constexpr allow::Right LateFees{128, "Tombstone late fees"};

}  // namespace tombstones::rights
