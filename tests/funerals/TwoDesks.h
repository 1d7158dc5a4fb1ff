#pragma once
// One table over a subsystem's editors: two logged-in desks on one record.
// B changes a field A leaves alone and saves, A changes another and saves:
// both stand. Then both change one field: A, saving last, is told and writes
// nothing; A's second press writes.
#include <functional>

#include <gtest/gtest.h>

#include "support/Fixture.h"

namespace testing_hvx {

// A field of the record as an editor on a desk changes it.
struct DeskField {
    QString caption;                                       // as a conflict names it
    std::function<void(MainWindow&, const QString&)> set;  // types the value on the desk's open form
    std::function<void(MainWindow&)> save;                 // presses the button that saves it
    std::function<QString()> stored;                       // the row's value now
};

struct DeskEditor {
    const char* name;
    std::function<void(MainWindow&)> open;   // opens the record on a desk
    DeskField a, b;
};

// `said`: what the desk shows besides its messages (a red line), if anything.
inline void twoDesks(const DeskEditor& e, MainWindow& a, MainWindow& b, ScriptedDialogs& d,
                     const std::function<QString(MainWindow&)>& said = {}) {
    SCOPED_TRACE(e.name);
    auto told = [&] { return (d.messages + d.errors).join(QLatin1Char('\n')) + QLatin1Char('\n') + (said ? said(a) : QString()); };
    e.open(a);
    e.open(b);
    e.b.set(b, QStringLiteral("B's own"));
    e.b.save(b);
    e.a.set(a, QStringLiteral("A's own"));
    e.a.save(a);
    EXPECT_EQ(e.a.stored(), QStringLiteral("A's own"));
    EXPECT_EQ(e.b.stored(), QStringLiteral("B's own")) << "A's save wrote back a field it did not change";

    e.open(a);
    e.open(b);
    d.messages.clear();
    d.errors.clear();
    e.a.set(b, QStringLiteral("B first"));
    e.a.save(b);
    e.a.set(a, QStringLiteral("A later"));
    e.a.save(a);
    EXPECT_EQ(e.a.stored(), QStringLiteral("B first")) << "A wrote over B's change without being told";
    EXPECT_TRUE(told().contains(e.a.caption + QStringLiteral(" is now \"B first\""))) << told().toStdString();
    e.a.save(a);
    EXPECT_EQ(e.a.stored(), QStringLiteral("A later")) << "the second press did not write";
    EXPECT_EQ(e.b.stored(), QStringLiteral("B's own"));
}

}  // namespace testing_hvx
