#include "platform/sysinfo/SysInfo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtCore/QSysInfo>
#include <cstdlib>
#include <optional>

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <unistd.h>

namespace sysinfo {
namespace {
// Without TZ the C library looks at /etc/localtime again (a file-system
// lookup) on every local-time conversion, and a long list converts tens of
// thousands of dates; TZ naming that file has it read once. Qt takes
// ":/etc/localtime" for the system's own zone. Set before main, while no
// other thread can read the environment.
const bool zoneKept = [] {
    if (std::getenv("TZ") == nullptr && ::access("/etc/localtime", R_OK) == 0) ::setenv("TZ", ":/etc/localtime", 0);
    return true;
}();

QDateTime fixedNow;
QSize fixedScreen;
QRect fixedArea;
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
    if (!fixedScreen.isEmpty()) return fixedArea.isEmpty() ? QRect(QPoint(0, 0), fixedScreen) : fixedArea;
    if (QScreen* s = screen()) return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void setScreenSize(const QSize& s) {
    fixedScreen = s;
    if (s.isEmpty()) fixedArea = QRect();
}
void setAvailableArea(const QRect& r) { fixedArea = r; }
void setScreenSource(std::function<QScreen*()> source) { screenSource = std::move(source); }

QString adapterAddress() {
    if (fixedAdapter) return *fixedAdapter;
    // The interfaces' link-layer entries, in the kernel's order (read here
    // rather than through Qt Network, which the program need not load).
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return {};
    QString found;
    for (const ifaddrs* i = all; i && found.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
        if (ll->sll_halen != 6) continue;
        const QByteArray hw = QByteArray(reinterpret_cast<const char*>(ll->sll_addr), 6);
        if (hw == QByteArray(6, '\0')) continue;
        found = QString::fromLatin1(hw.toHex('-').toUpper());
    }
    freeifaddrs(all);
    return found;
}
void setAdapterAddress(const std::optional<QString>& fixed) { fixedAdapter = fixed; }

QString hostName() { return QSysInfo::machineHostName(); }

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
