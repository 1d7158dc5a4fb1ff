#pragma once
// Lays the main window and its panels out for the screen the program runs on:
// a wide and a medium layout for large screens, a small adjustment for
// screens 600 pixels high, the design layout for every other size. Each
// subsystem adds the rows of its own panels and controls.
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <utility>
#include <vector>

class Shell;

namespace layout {

enum class ScreenClass { None, Wide, Medium, High600 };

ScreenClass classify(QSize screen);

constexpr int K = -1;   // keep the design value

struct R { int x = K, y = K, w = K, h = K; };

// A control's place in the wide and the medium layout.
struct Place { QString name; R wide; R medium; };
inline Place both(const char* name, R r) { return {QString::fromLatin1(name), r, r}; }
inline Place each(const char* name, R wide, R medium) { return {QString::fromLatin1(name), wide, medium}; }

// A full-size panel; `atTwo` marks those the medium layout puts at 2, 2 instead of 10, 10.
struct FullPanel { QString name; bool atTwo; };
// A grid column's width in the wide and the medium layout (-1 hides it).
struct Column { QString grid; int col; int wide; int medium; };

struct Rows {
    std::vector<FullPanel> fullPanels;
    std::vector<Place> places;                          // applied in order
    std::vector<Column> columns;
    std::vector<Column> hiddenAlways;                   // hidden on every screen
    std::vector<std::pair<QString, QString>> captions;  // control, caption
    QStringList maxHeight21, maxHeight19, minHeight21;  // single-line fields with a size limit
    std::vector<std::pair<QString, int>> heightOnly;    // made this high, without a lasting limit
    QStringList readOnly;
    QStringList broughtToFront;
    QStringList largerFont;                             // panels whose data fields get 9 points
    QStringList high600;                                // member details made 16 high on 600-high screens
    QString high600Parent;                              // the frame that holds them
    std::vector<std::function<void(bool wide)>> large;  // steps no table row expresses
    // Steps that follow the client area whenever its size changes.
    std::vector<std::function<void(QSize client, ScreenClass)>> follow;
};

// Applied at every press of Enter on the login panel; every layout starts
// from the design, so applying it twice gives the same result. On every
// screen the window takes the screen it stands on (maximised once shown);
// the full-size panels fill its client area and their grids, fields and
// sub-panels take the room they have (shell/Stretch.h); the dialogs keep
// their size and their place to the window's middle. A large layout first
// places the contents from its tables for its working area.
void apply(Shell& w);
// The client area: what the window system and the menu bar leave of the
// screen the window stands on.
QSize clientArea(Shell& w);
// The design size, centred in the room the screen gives (at start-up).
void centre(QWidget& window);

}  // namespace layout
