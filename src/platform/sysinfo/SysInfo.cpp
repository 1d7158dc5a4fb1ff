#include "platform/sysinfo/SysInfo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtNetwork/QNetworkInterface>
#include <QtNetwork/QHostInfo>
#include <optional>

namespace sysinfo {
namespace {
QDateTime fixedNow;
QSize fixedScreen;
std::function<QScreen*()> screenSource;
std::optional<QString> fixedAdapter;
std::function<void()> quitHandler;
}  // namespace

QDateTime now() { return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setNow(const QDateTime& fixed) { fixedNow = fixed; }

QScreen* screen() {
    if (screenSource)
        if (QScreen* s = screenSource()) return s;
    return QGuiApplication::primaryScreen();
}

QSize screenSize() {
    if (!fixedScreen.isEmpty()) return fixedScreen;
    if (QScreen* s = screen()) return s->size();
    return {1024, 768};
}

QRect availableGeometry() {
    if (!fixedScreen.isEmpty()) return QRect(QPoint(0, 0), fixedScreen);
    if (QScreen* s = screen()) return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void setScreenSize(const QSize& s) { fixedScreen = s; }
void setScreenSource(std::function<QScreen*()> source) { screenSource = std::move(source); }

QString adapterAddress() {
    if (fixedAdapter) return *fixedAdapter;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : all) {
        if (i.flags() & QNetworkInterface::IsLoopBack) continue;
        QString hw = i.hardwareAddress();
        if (hw.size() != 17 || hw == QLatin1String("00:00:00:00:00:00")) continue;
        return hw.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return {};
}
void setAdapterAddress(const std::optional<QString>& fixed) { fixedAdapter = fixed; }

QString hostName() { return QHostInfo::localHostName(); }

void quitProgram() {
    if (quitHandler) quitHandler();
    // exit() ends the event loop directly; quit() would first ask every window
    // to close, and the main window refuses to be closed.
    else QCoreApplication::exit(0);
}
void setQuitHandler(std::function<void()> h) { quitHandler = std::move(h); }

bool startProgram(const QString& program, const QStringList& args) {
    return QProcess::startDetached(program, args);
}

}  // namespace sysinfo
