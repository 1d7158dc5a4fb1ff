#pragma once
// A subsystem's editors on a lone workstation, one table row each: the form
// stays open and is saved again and again with values its column holds
// otherwise than typed (a price "1000" as cents, trailing spaces, case, day
// zero, NULL against ''). The desk is never told of a clash with itself, each
// save goes in, and no field the operator did not touch is written.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

#include "support/Fixture.h"

namespace testing_hvx::onedesk {

struct Editor {
    const char* name = "";
    std::function<qlonglong(MainWindow&)> open;                // a record stored, then open on the desk
    std::function<void(MainWindow&, const QString&)> type;     // one entry of the field
    std::function<void(MainWindow&)> save;                     // its button
    std::function<QString(qlonglong)> stored;                  // the field as the row holds it
    QStringList typed;                                         // typed and saved in turn on the form still open
    std::function<QString(const QString&)> held = {};          // a typed value as the row holds it; the text itself when unset
    std::function<QString(qlonglong)> untouched = {};          // the fields no save of the table may write, raw (NULL told from '')
    std::function<QString(MainWindow&)> said = {};             // the editor's red line
};

inline void run(ScriptedDialogs& dialogs, MainWindow& w, const std::vector<Editor>& editors) {
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        const qlonglong id = e.open(w);
        const QString before = e.untouched ? e.untouched(id) : QString();
        for (const QString& v : e.typed) {
            SCOPED_TRACE(v.toStdString());
            dialogs.messages.clear();
            dialogs.errors.clear();
            e.type(w, v);
            e.save(w);
            const QString told = (dialogs.messages + dialogs.errors + QStringList{e.said ? e.said(w) : QString()}).join(QLatin1Char('\n'));
            EXPECT_FALSE(told.contains(QLatin1String("changed by someone else")) || told.contains(QLatin1String("changed at another")))
                << "a lone desk was told of a clash with itself: " << told.toStdString();
            EXPECT_EQ(e.stored(id), e.held ? e.held(v) : v) << told.toStdString();
            if (e.untouched) {
                EXPECT_EQ(e.untouched(id), before) << "a field the operator did not touch was written";
            }
        }
    }
}

}  // namespace testing_hvx::onedesk
