#include "shell/Shows.h"

#include <QtGui/QAction>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <algorithm>

#include "shared/Session.h"

namespace shows {

namespace {
bool any(const Session& s, std::initializer_list<Which> anyOf) {
    return std::any_of(anyOf.begin(), anyOf.end(), [&](const Which& r) { return s.granted(r.index); });
}
}  // namespace

void visible(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setVisible(also && s.granted(right.index));
}
void visible(QWidget* w, const Session& s, std::initializer_list<Which> anyOf, bool also) {
    if (w) w->setVisible(also && any(s, anyOf));
}
void visible(QAction* a, const Session& s, Which right, bool also) {
    if (a) a->setVisible(also && s.granted(right.index));
}
void enabled(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setEnabled(also && s.granted(right.index));
}
void enabled(QWidget* w, const Session& s, std::initializer_list<Which> anyOf, bool also) {
    if (w) w->setEnabled(also && any(s, anyOf));
}
void visibleUnlessRefused(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setVisible(also && !s.refused(right.index));
}
void enabledUnlessRefused(QWidget* w, const Session& s, Which right, bool also) {
    if (w) w->setEnabled(also && !s.refused(right.index));
}
void tabEnabled(QTabWidget* t, int tab, const Session& s, Which right, bool also) {
    if (t) t->setTabEnabled(tab, also && s.granted(right.index));
}

}  // namespace shows
