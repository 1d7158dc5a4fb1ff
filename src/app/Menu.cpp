#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "app/MainWindow.h"

namespace {
QAction* entry(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}
QMenu* top(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}
}  // namespace

void buildMainMenu(MainWindow& w) {
    QMenu* file = top(w.MainMenu1, "File1", QStringLiteral("File"));
    w.GetF9number1 = entry(file, "GetF9number1", QStringLiteral("Get F9 number"));
    QMenu* help = top(w.MainMenu1, "Help1", QStringLiteral("Help"));
    w.AlarmCodes1 = entry(help, "AlarmCodes1", QStringLiteral("Alarm Codes"));
}
