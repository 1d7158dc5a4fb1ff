#pragma once
// A save made by a press of its button, under each fault at its COMMIT (or
// at its write, where one is sent outside a transaction): the answer lost
// after the server committed, the outcome unknown, the connection lost before
// COMMIT. What is on file and what the operator is told agree, and the next
// press writes nothing twice.
#include <QtWidgets/QAbstractButton>
#include <functional>
#include <string>
#include <vector>

#include "shared/HeldSave.h"
#include "support/Fixture.h"

namespace testing_hvx {

struct KeyedPress {
    const char* what;
    std::function<void()> ready;                 // the form as the operator fills it for the press
    std::function<QAbstractButton*()> button;    // the panel's own control
    QString onFile;                              // a number on file the save moves by one
    bool again = true;                           // false: each press is a new save by design
    // Where given: an entry changed on the form after a held press (outcome
    // unknown, committed), and whether the form still shows it.
    std::function<void()> since = {};
    std::function<bool()> kept = {};
};

inline qlonglong numberOnFile(const QString& sql) { return database().query(sql).first().value(0).toLongLong(); }

// `window`: the connection of the window pressed, as each row's ready leaves it.
inline void pressUnderEachFault(const std::function<db::Connection&()>& window, ScriptedDialogs& d, const std::vector<KeyedPress>& rows) {
    const struct {
        CommitFault fault;
        const char* name;
    } faults[] = {{CommitFault::Lost, "answer lost after COMMIT"}, {CommitFault::Unknown, "outcome unknown"},
                  {CommitFault::NotSent, "lost before COMMIT"}};
    for (const KeyedPress& k : rows) {
        // Once the save stood: a press the panel still offers writes nothing more.
        const auto offeredAgain = [&](QAbstractButton* b, qlonglong saved) {
            if (!k.again || !b->isVisibleTo(b->window()) || !b->isEnabled()) return;
            b->click();
            EXPECT_EQ(numberOnFile(k.onFile), saved) << "pressed again: " << (d.errors + d.messages).join(QLatin1Char('\n')).toStdString();
        };
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(k.what) + ", " + f.name);
            d.errors.clear();
            d.messages.clear();
            k.ready();
            if (::testing::Test::HasFatalFailure()) return;
            QAbstractButton* b = k.button();
            db::Connection& c = window();
            const qlonglong before = numberOnFile(k.onFile);
            injectCommitFault(c, f.fault, {}, true);
            if (f.fault != CommitFault::Unknown) {
                // The save's own COMMIT meets it; what follows the save runs as usual.
                auto first = std::move(c.faults);
                c.faults = [first, met = false](bool after, const QString& sql) mutable { return !met && (met = first(after, sql)); };
            }
            b->click();
            c.faults = nullptr;
            const QString said = (d.errors + d.messages).join(QLatin1Char('\n'));
            const bool stood = f.fault != CommitFault::NotSent;
            EXPECT_EQ(numberOnFile(k.onFile), before + (stood ? 1 : 0)) << said.toStdString();
            if (f.fault == CommitFault::Lost) {
                // Saved, and nothing said reads as if it had not been.
                EXPECT_FALSE(said.contains(QLatin1String("not saved")) || said.contains(QLatin1String("may have been"))) << said.toStdString();
                EXPECT_TRUE(!said.contains(QLatin1String("lost")) || said.contains(QLatin1String(", but "))) << said.toStdString();
                offeredAgain(b, before + 1);
                continue;
            }
            if (stood) {
                EXPECT_TRUE(said.contains(QLatin1String("may have been saved"))) << said.toStdString();
            } else {
                EXPECT_TRUE(said.contains(QLatin1String("connection to the database was lost"))) << said.toStdString();
                // And that what the press was saving was not saved.
                EXPECT_TRUE(said.contains(QLatin1String("not saved")) || said.contains(QLatin1String("Nothing was saved"))) << said.toStdString();
                EXPECT_FALSE(said.contains(QLatin1String("may have been")) || said.contains(QLatin1String(", but "))) << said.toStdString();
            }
            // The line is back: the next press finds a save that stood and
            // writes nothing again, or saves the one that did not, once.
            d.errors.clear();
            d.messages.clear();
            if (k.since && f.fault == CommitFault::Unknown) {
                // Entries changed since the held press: it is found, and they stay for the next press.
                k.since();
                b->click();
                const QString next = (d.errors + d.messages).join(QLatin1Char('\n'));
                EXPECT_EQ(numberOnFile(k.onFile), before + 1) << next.toStdString();
                EXPECT_TRUE(next.contains(QLatin1String("found on file")) && next.contains(held::kLaterKept)) << next.toStdString();
                EXPECT_TRUE(k.kept()) << next.toStdString();
                continue;
            }
            b->click();
            const QString next = (d.errors + d.messages).join(QLatin1Char('\n'));
            EXPECT_EQ(numberOnFile(k.onFile), before + 1) << next.toStdString();
            EXPECT_TRUE(d.errors.isEmpty()) << next.toStdString();
            if (stood) {
                EXPECT_TRUE(next.contains(QLatin1String("found on file"))) << next.toStdString();
            }
            offeredAgain(b, before + 1);
        }
    }
}

inline void pressUnderEachFault(db::Connection& c, ScriptedDialogs& d, const std::vector<KeyedPress>& rows) {
    pressUnderEachFault([&c]() -> db::Connection& { return c; }, d, rows);
}

}  // namespace testing_hvx
