#include "platform/module/Module.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryFile>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace module {

namespace {

struct Loaded {
    void* handle = nullptr;
    QString why;
};

bool writeAll(int fd, const unsigned char* at, const unsigned char* end) {
    while (at < end) {
        const ssize_t n = ::write(fd, at, size_t(end - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
    }
    return true;
}

// From an anonymous file in memory.
void* fromMemory(const char* name, const unsigned char* begin, const unsigned char* end, QString& why) {
    unsigned flags = MFD_CLOEXEC;
#ifdef MFD_EXEC
    flags |= MFD_EXEC;   // where anonymous files are not executable by default
#endif
    int fd = memfd_create(name, flags);
    if (fd < 0 && errno == EINVAL) fd = memfd_create(name, MFD_CLOEXEC);   // an older kernel
    if (fd < 0) {
        why = QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    void* h = nullptr;
    if (!writeAll(fd, begin, end)) why = QString::fromLocal8Bit(strerror(errno));
    else if (!(h = dlopen(("/proc/self/fd/" + QByteArray::number(fd)).constData(), RTLD_NOW | RTLD_LOCAL)))
        why = QString::fromLocal8Bit(dlerror());
    ::close(fd);   // a loaded module stays mapped
    return h;
}

// From a temporary file, where memory cannot hold it.
void* fromTemporaryFile(const char* name, const unsigned char* begin, const unsigned char* end, QString& why) {
    QTemporaryFile f(QDir::temp().filePath(QStringLiteral("hvx-%1-XXXXXX.so").arg(QLatin1String(name))));
    if (!f.open()) {
        why = f.errorString();
        return nullptr;
    }
    // Written past Qt's buffer, so that a full disk is told in the system's words.
    if (!writeAll(f.handle(), begin, end)) {
        why = QString::fromLocal8Bit(strerror(errno ? errno : ENOSPC));
        return nullptr;
    }
    void* h = dlopen(QFile::encodeName(f.fileName()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) why = QString::fromLocal8Bit(dlerror());
    return h;   // the file goes; a loaded module stays mapped
}

Loaded load(const char* name, const unsigned char* begin, const unsigned char* end) {
    Loaded l;
    QString inMemory, inFile;
    l.handle = fromMemory(name, begin, end, inMemory);
    if (!l.handle) l.handle = fromTemporaryFile(name, begin, end, inFile);
    if (!l.handle) {
        l.why = QStringLiteral("the program's %1 part cannot be loaded: it could not be written into memory (%2)").arg(QLatin1String(name), inMemory);
        if (!inFile.isEmpty())
            l.why += QStringLiteral(" nor into the temporary folder \"%1\" (%2)").arg(QDir::toNativeSeparators(QDir::tempPath()), inFile);
    }
    return l;
}

}  // namespace

void* entry(const char* name, const unsigned char* begin, const unsigned char* end, const char* entry, QString* why) {
    static QMutex lock;
    static QHash<QByteArray, Loaded> modules;   // loaded once, never unloaded
    QMutexLocker hold(&lock);
    auto it = modules.find(QByteArray(name));
    // A load that failed is tried again at the next use: its cause (a full
    // disk, a limit on file sizes) may have passed.
    if (it == modules.end() || !it->handle) it = modules.insert(QByteArray(name), load(name, begin, end));
    void* f = nullptr;
    if (it->handle && !(f = dlsym(it->handle, entry)) && it->why.isEmpty())
        it->why = QStringLiteral("the program's %1 part is incomplete: %2").arg(QLatin1String(name), QString::fromLocal8Bit(dlerror()));
    if (!f && why) *why = it->why;
    return f;
}

}  // namespace module
