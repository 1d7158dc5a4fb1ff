#pragma once
// Workbooks for the desktop's spreadsheet program: sheets of text cells,
// written as a temporary .xlsx and opened for the user to look at, print or
// save. A layout is a plain list of cell writes.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace office {

// A workbook that cannot be written or opened: the message names the file.
struct Error : std::runtime_error {
    explicit Error(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

struct Cell {
    int sheet;   // from 0
    int row;     // from 0
    int col;     // from 0
    QString text;
};

struct Workbook {
    QStringList sheets;          // their names, in order; at least one
    std::vector<Cell> cells;     // later writes to a cell win
    bool landscape = true;
    void set(int sheet, int row, int col, const QString& text) { cells.push_back({sheet, row, col, text}); }
};

// The workbook's .xlsx bytes, for the caller to write through its file
// writer; throws Error (`name` names it in the message).
QByteArray bytes(const Workbook& book, const QString& name);
// Writes it as a new temporary .xlsx (the name begins with `stem`) and opens
// it with the desktop's spreadsheet program. Returns the file; throws Error.
QString show(const Workbook& book, const QString& stem);
// Opens a written workbook with the desktop's spreadsheet program; false
// when none opened it.
bool open(const QString& path);

// Who opens a written workbook: the desktop by default (an empty opener
// puts it back); tests record it.
using Opener = std::function<bool(const QString& path)>;
void setOpener(Opener opener);

}  // namespace office
