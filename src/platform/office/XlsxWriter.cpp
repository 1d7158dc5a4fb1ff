// The workbook writer module over libxlsxwriter (see Xlsx.h).
#include <xlsxwriter.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "platform/office/Xlsx.h"

namespace {

// The parts of the workbook being written on this thread, as they are made.
thread_local std::vector<office::PartMade>* made = nullptr;

// A part's temporary file: the writer's bytes go to the file as they come,
// and their size and checksum are kept apart from it, with the system's word
// when the file did not take them all. The writer does not look at its own
// writes; the zip it makes of the file is read back against these.
struct Part {
    int fd = -1;
    off64_t at = 0;          // where the writer is in the file
    qint64 size = 0;         // what it wrote, in order from the start
    uLong crc = crc32(0L, Z_NULL, 0);
    bool again = false;      // it wrote over what it had written: its bytes are not known
    int failed = 0;          // errno of the first write the file did not take
    std::vector<office::PartMade>* into = nullptr;
};

ssize_t partWrite(void* cookie, const char* data, size_t n) {
    Part& p = *static_cast<Part*>(cookie);
    if (p.at == p.size) {
        p.crc = crc32(p.crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        p.size += qint64(n);
    } else {
        p.again = true;
    }
    for (size_t done = 0; done < n && !p.failed;) {
        const ssize_t w = pwrite(p.fd, data + done, n - done, p.at + off64_t(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) p.failed = w < 0 ? errno : ENOSPC;
        else done += size_t(w);
    }
    // Taken whole in the writer's eyes: what the file lost is told at the end.
    p.at += off64_t(n);
    return ssize_t(n);
}

ssize_t partRead(void* cookie, char* data, size_t n) {
    Part& p = *static_cast<Part*>(cookie);
    for (;;) {
        const ssize_t r = pread(p.fd, data, n, p.at);
        if (r < 0 && errno == EINTR) continue;
        if (r > 0) p.at += r;
        return r;
    }
}

int partSeek(void* cookie, off64_t* offset, int whence) {
    Part& p = *static_cast<Part*>(cookie);
    const off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? p.at : off64_t(p.size);
    if (from + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    p.at = from + *offset;
    *offset = p.at;
    return 0;
}

int partClose(void* cookie) {
    auto* p = static_cast<Part*>(cookie);
    if (p->into) {
        office::PartMade m{p->size, quint32(p->crc), {}};
        if (p->failed) m.failed = QString::fromLocal8Bit(strerror(p->failed));
        else if (p->again) m.failed = QStringLiteral("the part was written over while it was made");
        p->into->push_back(m);
    }
    ::close(p->fd);
    delete p;
    return 0;
}

}  // namespace

// libxlsxwriter makes each part in a file it takes from here: this one,
// loaded ahead of the library's own, keeps what it writes (see Part).
extern "C" __attribute__((visibility("default"))) FILE* lxw_tmpfile(char* tmpdir) {
    QByteArray name = (tmpdir && *tmpdir ? QByteArray(tmpdir) : QFile::encodeName(QDir::tempPath())) + "/hvx-part-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    ::unlink(name.constData());
    auto* p = new Part;
    p->fd = fd;
    p->into = made;
    FILE* f = fopencookie(p, "w+", cookie_io_functions_t{&partRead, &partWrite, &partSeek, &partClose});
    if (!f) {
        ::close(fd);
        delete p;
    }
    return f;
}

namespace {

// Sheet names Excel accepts: at most 31 characters, none of []:*?/\ .
QString sheetName(QString name, int index) {
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet%1").arg(index + 1) : name;
}

QString write(const office::Workbook& book, const QByteArray& file, const QString& where, std::vector<office::PartMade>& parts) {
    struct Closing {
        lxw_workbook* wb = nullptr;
        ~Closing() {
            if (wb) workbook_close(wb);
            made = nullptr;
        }
    } s;
    parts.clear();
    made = &parts;
    // Its parts are made beside the workbook's own temporary file, in the
    // program's temporary folder (not the C library's fixed one).
    QByteArray dir = file.left(file.lastIndexOf('/'));
    if (dir.isEmpty()) dir = ".";
    lxw_workbook_options options{};
    options.tmpdir = dir.data();
    s.wb = workbook_new_opt(file.constData(), &options);
    if (!s.wb) return QStringLiteral("The workbook \"%1\" could not be made.").arg(where);
    std::vector<lxw_worksheet*> sheets;
    const QStringList names = book.sheets.isEmpty() ? QStringList{QString()} : book.sheets;
    QStringList used;
    for (int i = 0; i < names.size(); ++i) {
        QString n = sheetName(names[i], i);
        if (used.contains(n, Qt::CaseInsensitive)) n = QStringLiteral("Sheet%1").arg(i + 1);
        used << n;
        lxw_worksheet* ws = workbook_add_worksheet(s.wb, n.toUtf8().constData());
        if (!ws) return QStringLiteral("The workbook \"%1\" could not take the sheet \"%2\".").arg(where, n);
        if (book.landscape) worksheet_set_landscape(ws);
        sheets.push_back(ws);
    }
    for (const office::Cell& c : book.cells) {
        if (c.sheet < 0 || c.sheet >= int(sheets.size()) || c.row < 0 || c.col < 0)
            return QStringLiteral("The workbook \"%1\" has no cell at sheet %2, row %3, column %4.")
                .arg(where).arg(c.sheet + 1).arg(c.row + 1).arg(c.col + 1);
        const lxw_error e = worksheet_write_string(sheets[size_t(c.sheet)], lxw_row_t(c.row), lxw_col_t(c.col), c.text.toUtf8().constData(), nullptr);
        if (e != LXW_NO_ERROR)
            return QStringLiteral("The workbook \"%1\" could not take the text of sheet %2, row %3, column %4: %5")
                .arg(where).arg(c.sheet + 1).arg(c.row + 1).arg(c.col + 1).arg(QString::fromUtf8(lxw_strerror(e)));
    }
    errno = 0;
    const lxw_error e = workbook_close(s.wb);
    const int system = errno;
    s.wb = nullptr;
    if (e != LXW_NO_ERROR) {
        // The writer's own words say only that the zip failed: the system's say why.
        QString why = QString::fromUtf8(lxw_strerror(e));
        if (system != 0) why += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(strerror(system)));
        return QStringLiteral("The workbook \"%1\" could not be written: %2").arg(where, why);
    }
    // Parts the writer made in files of its own could not be read back against what it made.
    if (parts.empty()) return QStringLiteral("The workbook \"%1\" could not be checked: its parts were not seen as they were made.").arg(where);
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const office::xlsx::Api* hvx_xlsx_backend() {
    static const office::xlsx::Api api = {&write};
    return &api;
}
