// A bare Qt window for bench_startup to compare the program's start-up with:
// a main window with a menu bar and a label, shown, until the label is painted.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

#include "StartupProbe.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("Members"));
    auto* label = new QLabel(QStringLiteral("Login"), &w);
    w.setCentralWidget(label);
    w.resize(797, 537);
    startup::whenPainted(label);
    w.show();
    app.exec();
    startup::report();
    return 0;
}
