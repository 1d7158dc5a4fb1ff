#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include "platform/db/Db.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A statement run in place on the window's thread while the operator waits fails the test.
    db::checkWindowThread = true;
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
