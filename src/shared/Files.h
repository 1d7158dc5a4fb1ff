#pragma once
// The workstation's plain-text files: one value a line, read from the top,
// written with CR LF.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <stdexcept>

namespace files {

struct FileError : std::runtime_error {
    explicit FileError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// A file of the folder, its name compared without regard to case.
QString find(const QString& folder, const QString& name);
// All lines; throws FileError when the file is missing or unreadable.
QStringList readLines(const QString& folder, const QString& name);
// Line n (from 1), empty when the file is shorter; throws when the file is missing.
QString line(const QString& folder, const QString& name, int n);
void writeLines(const QString& folder, const QString& name, const QStringList& lines);

// Where reports, exports and viewed documents are written (HVX_REPORTS, by
// default reports/ in the home folder); created when missing.
QString reportsFolder();

}  // namespace files
