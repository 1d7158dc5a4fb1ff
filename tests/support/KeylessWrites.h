#pragma once
// What the keyed-writes check reports (db::keylessWriteFault), kept while one
// of these lives instead of failing the test in hand: for a test that looks
// at the reports, or one whose writes outside a keyed save are its point.
#include <string>
#include <vector>

#include "platform/db/Db.h"

namespace testing_hvx {

class KeylessWrites {
public:
    KeylessWrites() : before_(db::keylessWriteFault.exchange([](const char* text) { caught().emplace_back(text); })) { caught().clear(); }
    ~KeylessWrites() { db::keylessWriteFault = before_; }
    KeylessWrites(const KeylessWrites&) = delete;
    KeylessWrites& operator=(const KeylessWrites&) = delete;
    static std::vector<std::string>& caught() {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    void (*before_)(const char*);
};

}  // namespace testing_hvx
