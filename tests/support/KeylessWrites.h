#pragma once
// What a check of the writes a press sends reports (db::keylessWriteFault,
// db::editorWriteFault), kept while one of these lives instead of failing the
// test in hand: for a test that looks at the reports, or one whose writes
// the check would report are its point.
#include <atomic>
#include <string>
#include <vector>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"

namespace testing_hvx {

template <std::atomic<void (*)(const char*)>* Hook>
class KeptReports {
public:
    KeptReports() : before_(Hook->exchange([](const char* text) { caught().emplace_back(text); })) { caught().clear(); }
    ~KeptReports() { *Hook = before_; }
    KeptReports(const KeptReports&) = delete;
    KeptReports& operator=(const KeptReports&) = delete;
    static std::vector<std::string>& caught() {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    void (*before_)(const char*);
};

// Writes outside a keyed save.
using KeylessWrites = KeptReports<&db::keylessWriteFault>;
// Updates neither an editor's nor named on the list of those that are not.
using UneditedUpdates = KeptReports<&db::editorWriteFault>;

}  // namespace testing_hvx
