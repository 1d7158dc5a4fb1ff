#pragma once
// Lays the main window and its panels out for the screen the program runs on.
class MainWindow;
namespace layout {
void apply(MainWindow& w);
}
