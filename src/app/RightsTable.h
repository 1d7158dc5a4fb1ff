#pragma once
// Every position of the rights string with the editor tab, caption and check
// box that edits it, in index order (index N is the (N+1)-th character).
#include <vector>

struct RightInfo {
    int index;
    const char* tab;
    const char* caption;
    const char* checkBoxName;
};

// The 141 positions the rights editor writes.
const std::vector<RightInfo>& rightsTable();
