#pragma once
// Whether a panel looks whole on the screens the program runs on: every
// caption shows whole, no two controls overlap, nothing reaches out of the
// control that holds it. Each subsystem's tests call it for their panels:
//
//   for (QSize screen : checkedScreens()) {
//       sysinfo::setScreenSize(screen);       // the login lays the window out for it
//       ...log in, open the panel as a user would...
//       EXPECT_WHOLE(panel);
//   }
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class QWidget;

namespace testing_hvx {

// 1024 x 600, 1366 x 768 and 1920 x 1080.
const std::vector<QSize>& checkedScreens();

// What is wrong with the visible controls of a panel as it shows now, one
// line each; empty when it looks whole. The panel is painted first, as the
// screen would, so labels have sized themselves to their texts. Every tab of
// a tab control is looked at in turn and left as it was.
QStringList screenFaults(QWidget* panel);

// The buttons an operator can see and click now: shown, and the widget the
// pointer finds at their centre is their own (nothing lies over them). Each
// as the path of named widgets from `top` down, as "BranchNew/AccNewMem/RefreshNewMem".
QStringList reachableButtons(QWidget* top);

// The controls of a panel an operator can see now (buttons, boxes, fields,
// lists, tab bars; every tab of a tab control in turn) whose click would go
// to another widget: the one under the pointer at the centre of the control's
// shown part is neither the control nor a part of it, nor a panel laid over
// it. Each as "path covered by path". The window must be shown.
QStringList coveredControls(QWidget* panel);

// Writes a picture of the widget as <name>.png into the folder named by
// HVX_SCREENSHOTS, when that is set, for a person to look at.
void screenshot(QWidget* widget, const QString& name);

}  // namespace testing_hvx

#define EXPECT_WHOLE(panel) EXPECT_EQ(::testing_hvx::screenFaults(panel), QStringList()) << "at " << ::testing_hvx::describeScreen()

namespace testing_hvx {
// The screen the program now takes itself to run on, as "1366 x 768".
std::string describeScreen();
}  // namespace testing_hvx
