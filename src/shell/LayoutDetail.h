#pragma once
// The parts of the large layouts that follow rules rather than table rows:
// the contents of the panels placed in detail, the Close buttons of the
// full-size panels and the frames around panels and groups.
#include <QtWidgets/QWidget>
#include <vector>

#include "shell/Layout.h"

namespace layout::detail {

// The working area the large layouts place the panels' contents for.
constexpr int kWorkWidth = 984, kWorkHeight = 650;

// While set, the layout acts only on the widgets under these: the panels a
// late build gave, catching up with the layout the window has.
inline const std::vector<QWidget*>* scope = nullptr;

// The control of that name in the window (or in the scope).
template <class T = QWidget>
T* find(QWidget* top, const QString& name) {
    if (!scope) return top->findChild<T*>(name);
    for (QWidget* root : *scope) {
        if (auto* t = qobject_cast<T*>(root); t && root->objectName() == name) return t;
        if (auto* t = root->findChild<T*>(name)) return t;
    }
    return nullptr;
}

// A widget that holds controls of the panel, not a control made of parts.
bool holdsControls(const QWidget* w);

// Puts a panel and the controls under it back at their design places (noted
// at the first call), so that every layout starts from the design.
void restoreDesign(QWidget* panel);

// Lays the contents of the panels placed in detail (those whose fields get the
// larger font) out for the working area: every control at its design place
// scaled to the room its holder now has, single-line controls 21 high, check
// boxes wide enough for their text; a control the tables place keeps that
// place. Works from the design places kept at the first call, so a second
// press of Enter gives the same layout.
void placeContents(QWidget* top, const Rows& rows, bool wide);
// Keeps the design places of those panels before the layout moves anything.
void rememberDesign(QWidget* top, const Rows& rows);

// The Close, Exit or Cancel button at the bottom of each full-size panel moves
// to the bottom right of the working area.
void closeButtons(QWidget* top, const Rows& rows);

// A frame just inside each panel placed in detail and each group of it.
void frames(QWidget* top, const Rows& rows);

}  // namespace layout::detail
