#pragma once
// The arrangement wizard's state: what the pages hold and how far the
// operator has come. Every handler of the wizard reads it; the opening sets
// it for a new arrangement and the reopening of a saved one for that row.
#include <QtCore/QString>

namespace funerals {

struct Arrangement {
    // The pages hold a new, unsaved arrangement (false: a saved row, FunSel).
    bool NewFun = false;
    // The tranid of the saved arrangement on the pages (0: none loaded).
    qlonglong FunSel = 0;
    // Page 2 has been passed or left backwards: page 1's Next then moves on
    // without its checks.
    bool page2done = false;
    // The operator accepted the lowering-device warning of the save.
    bool oklowerdev = false;
    // The coffin amounts as they stood before a commission box changed them;
    // "0" holds none.
    QString oldcoffin = QStringLiteral("0");
    QString oldcoffin2 = QStringLiteral("0");

    // A new arrangement opens with this state (FunSel keeps the row last loaded).
    void opened() {
        page2done = false;
        oldcoffin = QStringLiteral("0");
        oldcoffin2 = QStringLiteral("0");
        NewFun = true;
        oklowerdev = false;
    }
    // A saved arrangement was loaded into the pages.
    void loaded(qlonglong tranid) {
        NewFun = false;
        FunSel = tranid;
    }
};

}  // namespace funerals
