#pragma once
// A subsystem's editors on two workstations, one table row each: a change the
// other desk saved to a field this desk did not touch stays, and a change to
// the same field is told, not overwritten, until this desk saves again.
#include <QtCore/QString>
#include <functional>
#include <vector>

#include "support/Fixture.h"

namespace testing_hvx::twodesks {

// One field of an editor: typed on a desk, saved with its button there, and
// read back from the row; two values of its own, neither the stored one.
struct Field {
    std::function<void(MainWindow&, const QString&)> type;
    std::function<void(MainWindow&)> save;
    std::function<QString(qlonglong)> stored;
    QString one, two;
};

struct Editor {
    const char* name = "";
    std::function<qlonglong(MainWindow& a, MainWindow& b)> open;   // a record of its own, open on both desks
    Field a, b;                                                     // b.type unset: an editor of one field
};

// A record stored, then opened on each desk.
inline std::function<qlonglong(MainWindow&, MainWindow&)> onBoth(std::function<qlonglong()> given,
                                                                 std::function<void(MainWindow&, qlonglong)> open) {
    return [given, open](MainWindow& a, MainWindow& b) {
        const qlonglong id = given();
        open(a, id);
        open(b, id);
        return id;
    };
}

inline void run(ScriptedDialogs& dialogs, MainWindow& a, MainWindow& b, const std::vector<Editor>& editors) {
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        if (e.b.type) {
            // B changes a field A leaves alone, A another: both stand.
            const qlonglong id = e.open(a, b);
            e.b.type(b, e.b.one);
            e.b.save(b);
            e.a.type(a, e.a.one);
            e.a.save(a);
            EXPECT_EQ(e.a.stored(id), e.a.one);
            EXPECT_EQ(e.b.stored(id), e.b.one);
        }
        // Both change the same field: A is told and nothing of A's is written; A's second press writes.
        const qlonglong id = e.open(a, b);
        e.a.type(b, e.a.two);
        e.a.save(b);
        EXPECT_EQ(e.a.stored(id), e.a.two);
        dialogs.messages.clear();
        e.a.type(a, e.a.one);
        e.a.save(a);
        EXPECT_EQ(e.a.stored(id), e.a.two);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.value(0).contains(QLatin1String("was changed by someone else")))
            << dialogs.messages.join(QLatin1Char('|')).toStdString();
        e.a.save(a);
        EXPECT_EQ(e.a.stored(id), e.a.one);
    }
}

}  // namespace testing_hvx::twodesks
