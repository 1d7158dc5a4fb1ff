#pragma once
// Importing a payment file: every line matched to its member and posted as
// premium receipts, every line's verdict in a result file under the reports
// folder, the counts and an audit row at the end. And the check run, which
// lists the account holders' names that differ from the recorded ones and
// writes nothing. No widgets: the Import panel drives these.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>
#include <optional>
#include <vector>

#include "payments/ImportFormats.h"

namespace db { class Connection; }
struct Session;

namespace imports {

struct Counts {
    int success = 0;
    int unpaid = 0;       // debits the bank returned, recorded as unpaid
    int notFound = 0;     // member or policy not found
    int notCorrect = 0;   // amount, account details or line not right
    int notSaved = 0;     // the database refused the line's rows
    int repeated = 0;     // the same payment was posted already, from an earlier file or line
    int notRead = 0;      // blank or cut-off lines where payments stand: no entries, counted apart
    int total() const { return success + unpaid + notFound + notCorrect + notSaved + repeated; }
    Counts& operator+=(const Counts& o);
};

// An earlier import of the same file (same kind, same payments).
struct Earlier {
    QDateTime started;
    QString user, branch;
    int lines = 0;        // lines of the file
    int linesDone = 0;    // lines dealt with
    bool finished = false;
    // Not finished, and a workstation is running it right now (it has saved
    // lines lately): who, where and since when.
    bool running = false;
    QString runUser, runHost;
    QDateTime runSince;
};

// Lines posted in one transaction unless the options say otherwise: a small
// file goes in one, a large one in steps short enough for Cancel and the
// progress bar. A file of many groups takes larger steps, up to
// kLinesPerLargeGroup, in about ten of them: each step costs its round
// trips to the server and its COMMIT, whatever its size.
constexpr int kLinesPerGroup = 1000;
constexpr int kLinesPerLargeGroup = 5000;

struct Options {
    QString reportsFolder;
    QString member;             // the member shown on the member panel, for the audit row
    bool resume = false;        // continue an earlier import of this file that stopped
    int linesPerTransaction = 0;   // 0: kLinesPerGroup, more for a large file
    // Called after each group of lines is saved, with the lines of the file
    // dealt with so far; false stops the run there (Cancel).
    std::function<bool(int done, int lines)> progress;
};

struct Outcome {
    enum class Status { Done, Cancelled, Stopped, Refused };
    Status status = Status::Refused;
    QString message;            // why it was refused or stopped, for the operator
    std::optional<Earlier> earlier;   // refused: the earlier import of this file
    Counts counts;
    QString resultFile;
    int lines = 0;              // lines of the file
    int linesDone = 0;          // lines dealt with when the run ended
};

// Imports the file; a file already imported (or one whose earlier import
// stopped, unless options.resume, or is running) is refused with the earlier
// import. The same payments are the same file whatever its line ends,
// headings and blank lines; a line whose payment was posted from another file
// lately is refused on its own.
Outcome importFile(db::Connection& c, const Session& s, Kind kind, const QString& path, const Options& o);

// The text of a refusal for an earlier import.
QString earlierText(const Earlier& e);

// A line of the check run: columns 0 to 4 of the name grid.
struct NameDifference {
    QString member, nameInFile, nameOnFile, memberName, tranid;
};
// The lines of a debit- or stop-order file whose name differs from the one on
// the member's debit- or stop-order record; nothing when the file is missing.
std::optional<std::vector<NameDifference>> checkNames(db::Connection& c, Kind kind, const QString& path);

// "ImportResult" with the date and time and the year, never an existing name.
QString resultFileName(const QString& folder, const QString& stem, const QString& ext, const QDateTime& at);

}  // namespace imports
