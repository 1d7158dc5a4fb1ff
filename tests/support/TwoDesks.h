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
// read back from the row. `one` is this desk's value, `two` the other desk's
// on the same field, `three` this desk's over it (`one` when unset: a record
// opened afresh), `next` a change after that, saved at once when set.
struct Field {
    std::function<void(MainWindow&, const QString&)> type;
    std::function<void(MainWindow&)> save;
    std::function<QString(qlonglong)> stored;
    QString one, two;
    QString caption = {};   // as a conflict names it: "<caption> is now ..."
    bool named = false;     // the conflict quotes the other desk's value as typed
    QString three = {}, next = {};
    std::function<QString(const QString&)> held = {};   // a typed value as the row holds it; the text itself when unset
    std::function<QString(MainWindow&)> said = {};      // the red line its conflict is told on; the table's when unset
};

struct Editor {
    const char* name = "";
    std::function<qlonglong(MainWindow& a, MainWindow& b)> open;   // a record open on both desks
    Field a, b;                                                     // b.type unset: an editor of one field
};

// The two desks and what a table checks besides the fields.
struct Desks {
    ScriptedDialogs& dialogs;
    MainWindow& a;
    MainWindow& b;
    std::function<QString(MainWindow&)> said = {};   // a desk's red lines; unset: a conflict is one message
    std::function<QString()> untouched = {};         // rows a refused save leaves as they are
    std::function<int()> audited = {};               // audit rows: none for a refused save, one for the second press
    bool quiet = false;                              // a save that stands says nothing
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

inline QString heldAs(const Field& f, const QString& typed) { return f.held ? f.held(typed) : typed; }

inline void run(const Desks& d, const std::vector<Editor>& editors) {
    MainWindow& a = d.a;
    MainWindow& b = d.b;
    const auto lines = [&](MainWindow& w) { return d.said ? d.said(w) : QString(); };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        const Field& fa = e.a;
        const Field& fb = e.b;
        if (fb.type) {
            // B changes a field A leaves alone, A another: both stand.
            const qlonglong id = e.open(a, b);
            const qsizetype said = d.dialogs.messages.size();
            fb.type(b, fb.one);
            fb.save(b);
            EXPECT_EQ(fb.stored(id), heldAs(fb, fb.one)) << lines(b).toStdString();
            const QString was = fa.stored(id);
            fa.type(a, fa.one);
            fa.save(a);
            EXPECT_EQ(fa.stored(id), heldAs(fa, fa.one)) << lines(a).toStdString();
            EXPECT_NE(was, heldAs(fa, fa.one)) << "the row held A's value before A saved it";
            EXPECT_EQ(fb.stored(id), heldAs(fb, fb.one)) << "A's save wrote back a field it did not change";
            if (d.quiet) {
                EXPECT_EQ(d.dialogs.messages.mid(said), QStringList());
            }
        }
        // Both change the same field: A is told and nothing of A's is written; A's second press writes.
        const qlonglong id = e.open(a, b);
        fa.type(b, fa.two);
        fa.save(b);
        ASSERT_EQ(fa.stored(id), heldAs(fa, fa.two)) << lines(b).toStdString();
        const QString bWas = fb.type ? fb.stored(id) : QString();
        const QString rows = d.untouched ? d.untouched() : QString();
        const int audits = d.audited ? d.audited() : 0;
        d.dialogs.messages.clear();
        d.dialogs.errors.clear();
        const QString mine = fa.three.isEmpty() ? fa.one : fa.three;
        fa.type(a, mine);
        fa.save(a);
        EXPECT_EQ(fa.stored(id), heldAs(fa, fa.two)) << "A wrote over B's change without being told";
        if (fb.type) {
            EXPECT_EQ(fb.stored(id), bWas);
        }
        if (d.untouched) {
            EXPECT_EQ(d.untouched(), rows);
        }
        if (d.audited) {
            EXPECT_EQ(d.audited(), audits) << "an audit row for a value that did not go in";
        }
        const auto& line = fa.said ? fa.said : d.said;
        const QString told = line ? (d.dialogs.messages + d.dialogs.errors + QStringList{line(a)}).join(QLatin1Char('\n'))
                                  : d.dialogs.messages.value(0);
        if (!line) {
            EXPECT_EQ(d.dialogs.messages.size(), 1) << d.dialogs.messages.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_TRUE(told.contains(QLatin1String("was changed by someone else"))) << told.toStdString();
        if (!fa.caption.isEmpty()) {
            EXPECT_TRUE(told.contains(fa.caption + QStringLiteral(" is now"))) << told.toStdString();
        }
        if (fa.named) {
            EXPECT_TRUE(told.contains(QStringLiteral("%1 is now \"%2\"").arg(fa.caption, fa.two))) << told.toStdString();
        }
        fa.save(a);
        EXPECT_EQ(fa.stored(id), heldAs(fa, mine)) << "the second press did not write";
        if (fb.type) {
            EXPECT_EQ(fb.stored(id), bWas);
        }
        if (d.audited) {
            EXPECT_EQ(d.audited(), audits + 1);
        }
        if (!fa.next.isEmpty()) {
            // A's next change goes in at once: the desk knows what it saved.
            fa.type(a, fa.next);
            fa.save(a);
            EXPECT_EQ(fa.stored(id), heldAs(fa, fa.next));
        }
    }
}

// A table whose conflicts are told in one message, with no more to check.
inline void run(ScriptedDialogs& dialogs, MainWindow& a, MainWindow& b, const std::vector<Editor>& editors) { run(Desks{dialogs, a, b}, editors); }

}  // namespace testing_hvx::twodesks
