/*
 * Turns the login's copy of the rights into the visible or enabled state of widgets, menu actions
 * and tabs. Each call sets the state either way, so a repeat call replaces the earlier result; a
 * null control is skipped.
 */
#include "shell/Shows.h"

#include <QtGui/QAction>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <algorithm>

#include "shell/ShowsReader.h"

namespace shows {

namespace {
// An empty list grants nothing, so the control ends up hidden or disabled.
bool any(const Session& s, std::initializer_list<Which> anyOf) {
    return std::any_of(anyOf.begin(), anyOf.end(), [&](const Which& r) { return Reader::granted(s, r.index); });
}
}  // namespace

void visible(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setVisible(also && Reader::granted(s, right.index));
}
void visible(QWidget* w, const Session& s, std::initializer_list<Which> anyOf, bool also) {
    if (w) w->setVisible(also && any(s, anyOf));
}
void visible(QAction* a, const Session& s, Which right, bool also) {
    if (a) a->setVisible(also && Reader::granted(s, right.index));
}
void enabled(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setEnabled(also && Reader::granted(s, right.index));
}
void enabled(QWidget* w, const Session& s, std::initializer_list<Which> anyOf, bool also) {
    if (w) w->setEnabled(also && any(s, anyOf));
}
// With rights "10", index 5 is past the end, neither granted nor refused: the control shows here,
// while visible() would hide it.
void visibleUnlessRefused(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setVisible(also && !Reader::refused(s, right.index));
}
void enabledUnlessRefused(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setEnabled(also && !Reader::refused(s, right.index));
}
// Disabling the current page makes Qt switch to another enabled one, if there is one.
void tabEnabled(QTabWidget* t, int tab, const Session& s, Which right, bool also) {
    if (t) t->setTabEnabled(tab, also && Reader::granted(s, right.index));
}

}  // namespace shows
