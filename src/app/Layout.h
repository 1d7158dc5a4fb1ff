#pragma once
// Lays the main window and its panels out for the screen the program runs on:
// a wide and a medium layout for large screens, a small adjustment for
// screens 600 pixels high, the design layout for every other size.
#include <QtCore/QSize>

class MainWindow;

namespace layout {

enum class ScreenClass { None, Wide, Medium, High600 };

ScreenClass classify(QSize screen);
// Applied at every press of Enter on the login panel; every assignment is
// absolute, so applying it twice gives the same result.
void apply(MainWindow& w);
// The design size, centred on the screen (at start-up).
void centre(MainWindow& w);

}  // namespace layout
