#pragma once
// The release history shown under Help > "Version Information": fixed text
// built into the program, newest release first.
#include <QtCore/QStringList>
#include <vector>

namespace versions {

struct Release {
    const char* version;             // four parts joined by points
    const char* date;                // dd/mm/yyyy
    std::vector<const char*> notes;  // one line each
};

// Newest first; each release adds its row at the top.
const std::vector<Release>& releases();

// A header "Version v Release d", 41 hyphens, the notes, then one empty line;
// two after the newest release and none after the oldest.
QStringList lines(const std::vector<Release>& rs);

}  // namespace versions
