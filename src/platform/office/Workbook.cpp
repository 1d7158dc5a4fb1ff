#include "platform/office/Workbook.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/module/Module.h"
#include "platform/office/Xlsx.h"
#include "platform/office/ZipCheck.h"

namespace office {
namespace {

bool desktopOpen(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

Opener& opener() {
    static Opener o = desktopOpen;
    return o;
}

// Why a part could not be made in `dir`: the system's word on a write as
// large as the workbook may grow, or empty when such a write goes through now.
QString whyNoRoom(const QString& dir, qsizetype bytes) {
    const QByteArray path = QFile::encodeName(QDir(dir).filePath(QStringLiteral("hvx-room-XXXXXX")));
    QByteArray name = path;
    const int fd = mkstemp(name.data());
    if (fd < 0) return QString::fromLocal8Bit(strerror(errno));
    const QByteArray block(64 * 1024, '\0');
    QString why;
    for (qsizetype left = bytes; left > 0 && why.isEmpty();) {
        const ssize_t n = ::write(fd, block.constData(), size_t(qMin<qsizetype>(left, block.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = QString::fromLocal8Bit(strerror(n < 0 ? errno : ENOSPC));
        else left -= n;
    }
    ::close(fd);
    ::unlink(name.constData());
    return why;
}

}  // namespace

void setOpener(Opener o) { opener() = o ? std::move(o) : Opener(desktopOpen); }

// libxlsxwriter writes only to a named file: a temporary one of this
// process, read back and removed.
QByteArray bytes(const Workbook& book, const QString& name) {
#ifdef __GLIBC__
    // The writer takes and frees large buffers for every part of a workbook.
    // With glibc's default each free gave the top of the heap back to the
    // system and the next part took it again, faulted in and zeroed: three
    // quarters of a workbook's time. From the first workbook on, the heap
    // keeps up to 1 MB free at its top.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 1 << 20) == 1;
    (void)kept;
#endif
    const QString where = QDir::toNativeSeparators(name);
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("hvx-workbook-XXXXXX.xlsx")));
    if (!file.open())
        throw Error(QStringLiteral("The workbook \"%1\" could not be made: no temporary file in \"%2\" (%3).")
                        .arg(where, QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
    file.close();
    QString why;
    const xlsx::Api* writer = xlsx::api(&why);
    if (!writer) throw Error(QStringLiteral("The workbook \"%1\" could not be made: %2.").arg(where, why));
    std::vector<PartMade> made;
    if (const QString failed = writer->write(book, QFile::encodeName(file.fileName()), where, made); !failed.isEmpty()) throw Error(failed);
    if (!file.open())
        throw Error(QStringLiteral("The workbook \"%1\" could not be read back: %2").arg(where, file.errorString()));
    QByteArray out = file.readAll();
    if (file.error() != QFileDevice::NoError || out.isEmpty())
        throw Error(QStringLiteral("The workbook \"%1\" could not be read back: %2").arg(where, file.errorString()));
    // Read back part by part against the parts as the writer made them: a
    // part the writer could not make whole leaves a sound zip around a cut
    // part, which must not replace an earlier file.
    if (const ZipFault f = zipFault(out, made); f.any()) {
        const QString dir = QFileInfo(file.fileName()).absolutePath();
        // The system's word on the part's own write, else on one as large now.
        QString cause;
        for (const PartMade& m : made)
            if (cause.isEmpty()) cause = m.failed;
        if (cause.isEmpty()) cause = whyNoRoom(dir, 2 * out.size() + (1 << 20));
        const QString part = f.part.isEmpty() ? QStringLiteral("it") : QStringLiteral("its part \"%1\"").arg(f.part);
        throw Error(QStringLiteral("The workbook \"%1\" could not be written whole: %2 %3 (its parts are made in \"%4\": %5).")
                        .arg(where, part, f.what, QDir::toNativeSeparators(dir),
                             cause.isEmpty() ? QStringLiteral("that folder takes a file of its size again now") : cause));
    }
    return out;
}

bool open(const QString& path) { return opener()(path); }

QString show(const Workbook& book, const QString& stem) {
    const QByteArray xlsx = bytes(book, stem + QStringLiteral(".xlsx"));
    QTemporaryFile t(QDir(QDir::tempPath()).filePath(stem + QStringLiteral("-XXXXXX.xlsx")));
    if (!t.open()) throw Error(QStringLiteral("No temporary workbook could be made in \"%1\": %2").arg(QDir::toNativeSeparators(QDir::tempPath()), t.errorString()));
    const QString path = t.fileName();
    // Kept only once whole: a failed write takes the file away with it.
    if (t.write(xlsx) != xlsx.size() || !t.flush())
        throw Error(QStringLiteral("The workbook \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path), t.errorString()));
    t.setAutoRemove(false);
    t.close();
    if (!opener()(path))
        throw Error(QStringLiteral("The workbook \"%1\" is written, but no spreadsheet program could open it.").arg(QDir::toNativeSeparators(path)));
    return path;
}

}  // namespace office

HVX_MODULE_BYTES(xlsx)

const office::xlsx::Api* office::xlsx::api(QString* why) {
    using Entry = const Api* (*)();
    auto f = reinterpret_cast<Entry>(module::entry("xlsx", hvx_module_xlsx_begin, hvx_module_xlsx_end, "hvx_xlsx_backend", why));
    return f ? f() : nullptr;
}
