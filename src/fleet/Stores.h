#pragma once
// The files of the fleet's stores: reports under the reports folder and the
// documents opened with the desktop's own program.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <functional>

namespace fleet {
// Opens a file with the workstation's program for its type (tests replace it).
std::function<bool(const QString&)>& openExternally();
// The path of the report `base` + ".csv" in the folder, or, when an earlier
// report holds that name, `base` + "_2.csv", "_3.csv" ...
QString uniqueReport(const QString& folder, const QString& base);
// A report file name of the stem and the time that no earlier report holds.
QString reportFile(const QString& folder, const QString& stem, const QTime& now);
// Writes the lines in Windows-1252 with CR LF; throws files::FileError.
void writeReport(const QString& path, const QStringList& lines);
}  // namespace fleet
