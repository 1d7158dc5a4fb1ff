#pragma once
// What the login's copy of the rights may decide: whether a control shows or
// can be pressed, nothing else. It gives no answer a handler could act on; a
// press asks the users row as it stands (allow::right).
#include <initializer_list>

#include "shell/Allow.h"

class QWidget;
class QAction;
class QTabWidget;
struct Session;

namespace shows {

// A rights position (from 0), or a right by its caption's entry.
struct Which {
    int index;
    Which(int i) : index(i) {}
    Which(const allow::Right& r) : index(r.index) {}
};

// Shown (or enabled) when the login's copy grants the right (any one of
// them) and `also` holds.
void visible(QWidget* w, const Session& s, Which right, bool also = true);
void visible(QWidget* w, const Session& s, std::initializer_list<Which> anyOf, bool also = true);
void visible(QAction* a, const Session& s, Which right, bool also = true);
void enabled(QWidget* w, const Session& s, Which right, bool also = true);
void enabled(QWidget* w, const Session& s, std::initializer_list<Which> anyOf, bool also = true);
// Shown unless the login's copy expressly refuses the right ("0"): the rights
// an older users row does not reach yet stay on.
void visibleUnlessRefused(QWidget* w, const Session& s, Which right, bool also = true);
void enabledUnlessRefused(QWidget* w, const Session& s, Which right, bool also = true);
void tabEnabled(QTabWidget* t, int tab, const Session& s, Which right, bool also = true);

}  // namespace shows
