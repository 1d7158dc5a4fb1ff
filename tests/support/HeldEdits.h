#pragma once
// An editor's Save of one field under each fault at its COMMIT, the field
// typed over again before the next press: a save that stood is on file and
// told so; one held and found on file keeps what was typed since, tells it
// and the press after writes it; one held and not on file is told so, and
// the press saves what the form holds. Whatever came of it, the field ends
// as typed last, and a press after writes nothing and meets no clash with
// the desk's own save.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStackedWidget>
#include <functional>
#include <string>
#include <vector>

#include "shared/HeldSave.h"
#include "support/Fixture.h"

namespace testing_hvx {

struct HeldEdit {
    const char* what;
    std::function<void()> open;                  // the record on its form, as the operator opens it
    std::function<void(int)> enter;              // types the n-th value into the field
    std::function<QString(int)> entered;         // the n-th value as the row holds it
    std::function<QString()> stored;             // the field as on file now
    std::function<QAbstractButton*()> save;
    std::function<QString()> listed = {};        // where a list shows the field: what it shows
};

inline void heldEditsUnderEachFault(db::Connection& c, ScriptedDialogs& d, const std::vector<HeldEdit>& rows) {
    const struct {
        CommitFault fault;
        const char* name;
    } faults[] = {{CommitFault::Lost, "answer lost after COMMIT"},
                  {CommitFault::NotSent, "lost before COMMIT"},
                  {CommitFault::Unknown, "outcome unknown, committed"},
                  {CommitFault::UnknownNotSent, "outcome unknown, not committed"}};
    // A button on a tab page is offered once its page is brought to the front, as the operator does.
    const auto offered = [](QAbstractButton* b) {
        for (QWidget* w = b; w && w->parentWidget(); w = w->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget())) pages->setCurrentWidget(w);
        return b->isVisibleTo(b->window()) && b->isEnabled();
    };
    const auto told = [&d] { return (d.errors + d.messages).join(QLatin1Char('\n')); };
    const auto clear = [&d] {
        d.errors.clear();
        d.messages.clear();
    };
    for (const HeldEdit& e : rows) {
        int n = 0;
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(e.what) + ", " + f.name);
            const int first = ++n, later = ++n;
            const bool stood = f.fault == CommitFault::Lost || f.fault == CommitFault::Unknown;
            const bool held = f.fault == CommitFault::Unknown || f.fault == CommitFault::UnknownNotSent;
            e.open();
            const QString before = e.stored();
            e.enter(first);
            clear();
            injectCommitFault(c, f.fault);
            if (!held) {
                // The save's own COMMIT meets it; what follows runs as usual.
                auto once = std::move(c.faults);
                c.faults = [once, met = false](bool after, const QString& sql) mutable { return !met && (met = once(after, sql)); };
            }
            e.save()->click();
            c.faults = nullptr;
            EXPECT_EQ(e.stored(), stood ? e.entered(first) : before) << told().toStdString();
            const QString said = told();
            if (held) {
                EXPECT_TRUE(said.contains(QLatin1String("may have been saved"))) << said.toStdString();
            } else {
                EXPECT_EQ(said.contains(QLatin1String("not saved")), !stood) << said.toStdString();
            }

            // The operator types on; a form its save closed is opened again.
            if (!held && !offered(e.save())) e.open();
            e.enter(later);
            clear();
            e.save()->click();
            if (f.fault == CommitFault::Unknown) {
                // Found on file: the later entry stays, told, and is not on file yet.
                EXPECT_TRUE(told().contains(QLatin1String("found on file")) && told().contains(held::kLaterKept)) << told().toStdString();
                EXPECT_EQ(e.stored(), e.entered(first)) << told().toStdString();
                if (e.listed) {
                    EXPECT_EQ(e.listed(), e.stored());
                }
                clear();
                e.save()->click();
            } else if (f.fault == CommitFault::UnknownNotSent) {
                EXPECT_TRUE(told().contains(QLatin1String(" was not saved: it was looked up and is not on file, so this press saves the entries as they are now.")))
                    << told().toStdString();
            } else {
                EXPECT_FALSE(told().contains(QLatin1String("looked up"))) << told().toStdString();
            }
            EXPECT_EQ(e.stored(), e.entered(later)) << told().toStdString();
            EXPECT_FALSE(told().contains(QLatin1String(" is now "))) << told().toStdString();
            EXPECT_TRUE(d.errors.isEmpty()) << told().toStdString();
            if (e.listed) {
                EXPECT_EQ(e.listed(), e.stored());
            }

            // Pressed once more: written once, no clash with this desk's own save.
            if (!offered(e.save())) continue;
            clear();
            e.save()->click();
            EXPECT_EQ(e.stored(), e.entered(later)) << told().toStdString();
            EXPECT_FALSE(told().contains(QLatin1String(" is now "))) << told().toStdString();
            EXPECT_TRUE(d.errors.isEmpty()) << told().toStdString();
        }
    }
}

}  // namespace testing_hvx
