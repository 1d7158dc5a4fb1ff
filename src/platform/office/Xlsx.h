#pragma once
// The .xlsx writer of the workbooks: libxlsxwriter, in a module loaded when
// the first workbook is written (see platform/module/Module.h).
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

#include "platform/office/Workbook.h"
#include "platform/office/ZipCheck.h"

namespace office::xlsx {

struct Api {
    // Writes the workbook into `file`; returns what failed (the message names
    // the workbook as `where`), or an empty text when it is written. `made`:
    // its parts as the writer made them, for the zip to be read back against.
    QString (*write)(const Workbook& book, const QByteArray& file, const QString& where, std::vector<PartMade>& made);
};

// The module's offer; nullptr (with the reason in why) when it cannot be loaded.
const Api* api(QString* why = nullptr);

}  // namespace office::xlsx

// The module's entry point.
extern "C" const office::xlsx::Api* hvx_xlsx_backend();
