// The workbook writer module over libxlsxwriter (see Xlsx.h).
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/office/Xlsx.h"

namespace {

// Sheet names Excel accepts: at most 31 characters, none of []:*?/\ .
QString sheetName(QString name, int index) {
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet%1").arg(index + 1) : name;
}

QString write(const office::Workbook& book, const QByteArray& file, const QString& where) {
    struct Closing {
        lxw_workbook* wb = nullptr;
        ~Closing() {
            if (wb) workbook_close(wb);
        }
    } s;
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
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const office::xlsx::Api* hvx_xlsx_backend() {
    static const office::xlsx::Api api = {&write};
    return &api;
}
