// A bare Qt window for bench_startup to compare the program's start-up with:
// a main window of the login panel's size with a menu bar and a label, shown
// on whatever display it is given, until it is ended.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("Members"));
    w.setCentralWidget(new QLabel(QStringLiteral("Login"), &w));
    w.resize(797, 537);
    w.show();
    return app.exec();
}
