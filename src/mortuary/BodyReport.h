#pragma once
// The body report: the bodies in the five funeral branches' mortuaries, a
// count per branch, then each body with its receipt, member and first scans,
// as a text file in the reports folder.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db { class Connection; }
struct Session;

namespace mortuary {

// The lines of the report (without line ends); `inMortuary` false: none.
QStringList reportLines(db::Connection& c, const QString& userName, bool inMortuary, const QDateTime& now);
// "body_Y_M_D_h_m_s.txt", and "_2", "_3" ... before ".txt" for a later one in the same second.
QString reportName(const QDateTime& now, int n = 1);
// Writes the report as a new file (Windows-1252, CR LF) and returns its path;
// throws files::FileError when it cannot be written.
QString writeReport(db::Connection& c, const Session& s, bool inMortuary, const QDateTime& now);

}  // namespace mortuary
