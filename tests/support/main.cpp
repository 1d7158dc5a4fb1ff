#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <string>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"

namespace {

// A test that names no reports folder writes into one of this run's own, not
// into the reports folder of whoever runs the tests; tests that set their own
// unset it as they end, so it is put back before each test.
class ReportsSandbox : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        if (qEnvironmentVariableIsEmpty("HVX_REPORTS")) qputenv("HVX_REPORTS", QDir(dir_.path()).filePath(QStringLiteral("reports")).toUtf8());
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A statement run in place on the window's thread while the operator waits
    // fails the test in hand with its words, and runs on: an exception from it
    // would pass through Qt's event loop and end the test program.
    db::checkWindowThread = true;
    db::windowThreadFault = [](const char* text) { ADD_FAILURE() << text; };
    // So does a write a press or the timer's tick sends outside a keyed save
    // and off the keyless list.
    db::checkKeyedWrites = true;
    db::keylessWriteFault = [](const char* text) { ADD_FAILURE() << text; };
    // And an update a press sends that is neither an editor's nor named on the
    // list of updates that are not editors.
    db::checkEditorWrites = true;
    db::editorWriteFault = [](const char* text) { ADD_FAILURE() << text; };
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReportsSandbox);
    return RUN_ALL_TESTS();
}
