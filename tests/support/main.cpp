#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include "platform/db/Db.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A statement run in place on the window's thread while the operator waits
    // fails the test in hand with its words, and runs on: an exception from it
    // would pass through Qt's event loop and end the test program.
    db::checkWindowThread = true;
    db::windowThreadFault = [](const char* text) { ADD_FAILURE() << text; };
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
