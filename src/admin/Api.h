#pragma once
// What other subsystems may ask of the administration tools.
#include <QtCore/QString>
#include <functional>
#include <utility>

#include "shell/AdminTrace.h"

namespace db { class Connection; }

namespace admin {
// What the administrator's tools take from the member screen and the
// mortuary. Both reach the administrator's trace field, so the tools cannot
// include them: the composition root fills these in.
struct Reach {
    std::function<QString()> currentMember;      // the member number on the member screen (CurrentMem)
    std::function<qlonglong()> openPolicyRow;     // the key of its policy row, 0: none
    // Appends a text to the tags of the bodies from one record number to
    // another, in one save: (bodies changed, why nothing changed).
    std::function<std::pair<int, QString>(db::Connection&, qlonglong, qlonglong, const QString&)> appendToTags;
};
Reach& reach();
}  // namespace admin
