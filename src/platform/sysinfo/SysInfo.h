#pragma once
// What the program asks of the workstation: clock, screen, adapter address,
// host name, the end of the program. Each can be overridden by tests.
#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <functional>
#include <optional>
#include <QtCore/QStringList>

class QScreen;

namespace sysinfo {

QDateTime now();
QDate today();
void setNow(const QDateTime& fixed);   // an invalid value restores the real clock

// The screen the main window lays itself out for: the one it stands on (see
// setScreenSource), else the primary one.
QSize screenSize();
// The part of that screen a window may take (without task bars and docks).
QRect availableGeometry();
void setScreenSize(const QSize& s);    // tests: a screen of that size, all of it available; empty restores the real one
// Tests: of the screen set above, only this part is available (a task bar
// takes the rest); an empty one makes all of it available again.
void setAvailableArea(const QRect& r);
// Where the main window stands.
void setScreenSource(std::function<QScreen*()> source);

// The first non-loopback adapter's address as six upper-case hexadecimal pairs
// joined by "-", or empty when there is none.
QString adapterAddress();
void setAdapterAddress(const std::optional<QString>& fixed);

QString hostName();

// Ends the program (the application is told to quit); tests install an observer.
void quitProgram();
void setQuitHandler(std::function<void()> h);

// Starts a detached program.
bool startProgram(const QString& program, const QStringList& args);

}  // namespace sysinfo
