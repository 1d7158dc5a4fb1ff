#include "platform/office/Workbook.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <xlsxwriter.h>

namespace office {
namespace {

bool desktopOpen(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

Opener& opener() {
    static Opener o = desktopOpen;
    return o;
}

// Sheet names Excel accepts: at most 31 characters, none of []:*?/\ .
QString sheetName(QString name, int index) {
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet%1").arg(index + 1) : name;
}

}  // namespace

void setOpener(Opener o) { opener() = o ? std::move(o) : Opener(desktopOpen); }

namespace {

// libxlsxwriter writes only to a named file: a temporary one of this
// process, read back and removed.
struct Scratch {
    QTemporaryFile file{QDir(QDir::tempPath()).filePath(QStringLiteral("hvx-workbook-XXXXXX.xlsx"))};
    lxw_workbook* wb = nullptr;
    ~Scratch() {
        if (wb) workbook_close(wb);
    }
};

}  // namespace

QByteArray bytes(const Workbook& book, const QString& name) {
    const QString where = QDir::toNativeSeparators(name);
    Scratch s;
    if (!s.file.open())
        throw Error(QStringLiteral("The workbook \"%1\" could not be made: no temporary file in \"%2\" (%3).")
                        .arg(where, QDir::toNativeSeparators(QDir::tempPath()), s.file.errorString()));
    s.file.close();
    const QByteArray file = QFile::encodeName(s.file.fileName());
    s.wb = workbook_new(file.constData());
    if (!s.wb) throw Error(QStringLiteral("The workbook \"%1\" could not be made.").arg(where));
    std::vector<lxw_worksheet*> sheets;
    const QStringList names = book.sheets.isEmpty() ? QStringList{QString()} : book.sheets;
    QStringList used;
    for (int i = 0; i < names.size(); ++i) {
        QString n = sheetName(names[i], i);
        if (used.contains(n, Qt::CaseInsensitive)) n = QStringLiteral("Sheet%1").arg(i + 1);
        used << n;
        lxw_worksheet* ws = workbook_add_worksheet(s.wb, n.toUtf8().constData());
        if (!ws) throw Error(QStringLiteral("The workbook \"%1\" could not take the sheet \"%2\".").arg(where, n));
        if (book.landscape) worksheet_set_landscape(ws);
        sheets.push_back(ws);
    }
    for (const Cell& c : book.cells) {
        if (c.sheet < 0 || c.sheet >= int(sheets.size()) || c.row < 0 || c.col < 0)
            throw Error(QStringLiteral("The workbook \"%1\" has no cell at sheet %2, row %3, column %4.")
                            .arg(where).arg(c.sheet + 1).arg(c.row + 1).arg(c.col + 1));
        const lxw_error e = worksheet_write_string(sheets[size_t(c.sheet)], lxw_row_t(c.row), lxw_col_t(c.col), c.text.toUtf8().constData(), nullptr);
        if (e != LXW_NO_ERROR)
            throw Error(QStringLiteral("The workbook \"%1\" could not take the text of sheet %2, row %3, column %4: %5")
                            .arg(where).arg(c.sheet + 1).arg(c.row + 1).arg(c.col + 1).arg(QString::fromUtf8(lxw_strerror(e))));
    }
    const lxw_error e = workbook_close(s.wb);
    s.wb = nullptr;
    if (e != LXW_NO_ERROR)
        throw Error(QStringLiteral("The workbook \"%1\" could not be written: %2").arg(where, QString::fromUtf8(lxw_strerror(e))));
    if (!s.file.open())
        throw Error(QStringLiteral("The workbook \"%1\" could not be read back: %2").arg(where, s.file.errorString()));
    QByteArray out = s.file.readAll();
    if (s.file.error() != QFileDevice::NoError || out.isEmpty())
        throw Error(QStringLiteral("The workbook \"%1\" could not be read back: %2").arg(where, s.file.errorString()));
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
