#include "signature/SignWindow.h"

SignWindow::SignWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Sign"));
    resize(640, 480);
}
