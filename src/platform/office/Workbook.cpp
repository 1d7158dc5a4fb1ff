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

void write(const Workbook& book, const QString& path) {
    const QString where = QDir::toNativeSeparators(path);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) throw Error(QStringLiteral("The workbook \"%1\" could not be made.").arg(where));
    std::vector<lxw_worksheet*> sheets;
    const QStringList names = book.sheets.isEmpty() ? QStringList{QString()} : book.sheets;
    QStringList used;
    for (int i = 0; i < names.size(); ++i) {
        QString n = sheetName(names[i], i);
        if (used.contains(n, Qt::CaseInsensitive)) n = QStringLiteral("Sheet%1").arg(i + 1);
        used << n;
        lxw_worksheet* ws = workbook_add_worksheet(wb, n.toUtf8().constData());
        if (!ws) {
            workbook_close(wb);
            QFile::remove(path);
            throw Error(QStringLiteral("The workbook \"%1\" could not take the sheet \"%2\".").arg(where, n));
        }
        if (book.landscape) worksheet_set_landscape(ws);
        sheets.push_back(ws);
    }
    for (const Cell& c : book.cells) {
        if (c.sheet < 0 || c.sheet >= int(sheets.size()) || c.row < 0 || c.col < 0) {
            workbook_close(wb);
            QFile::remove(path);
            throw Error(QStringLiteral("The workbook \"%1\" has no cell at sheet %2, row %3, column %4.")
                            .arg(where).arg(c.sheet + 1).arg(c.row + 1).arg(c.col + 1));
        }
        const lxw_error e = worksheet_write_string(sheets[size_t(c.sheet)], lxw_row_t(c.row), lxw_col_t(c.col), c.text.toUtf8().constData(), nullptr);
        if (e != LXW_NO_ERROR) {
            workbook_close(wb);
            QFile::remove(path);
            throw Error(QStringLiteral("The workbook \"%1\" could not take the text of sheet %2, row %3, column %4: %5")
                            .arg(where).arg(c.sheet + 1).arg(c.row + 1).arg(c.col + 1).arg(QString::fromUtf8(lxw_strerror(e))));
        }
    }
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(path);
        throw Error(QStringLiteral("The workbook \"%1\" could not be written: %2").arg(where, QString::fromUtf8(lxw_strerror(e))));
    }
}

bool open(const QString& path) { return opener()(path); }

QString show(const Workbook& book, const QString& stem) {
    QTemporaryFile t(QDir(QDir::tempPath()).filePath(stem + QStringLiteral("-XXXXXX.xlsx")));
    t.setAutoRemove(false);
    if (!t.open()) throw Error(QStringLiteral("No temporary workbook could be made in \"%1\": %2").arg(QDir::toNativeSeparators(QDir::tempPath()), t.errorString()));
    const QString path = t.fileName();
    t.close();
    write(book, path);
    if (!opener()(path))
        throw Error(QStringLiteral("The workbook \"%1\" is written, but no spreadsheet program could open it.").arg(QDir::toNativeSeparators(path)));
    return path;
}

}  // namespace office
