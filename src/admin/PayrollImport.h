#pragma once
// The payroll group's member and dependant imports (System Admin, "Imp_Pel"
// and "Imp_Dep"): each line of pel_Imp.csv in the exchange folder becomes a
// policy (created, set to re-joined or left as it is) and one receipt, a
// thousand lines a transaction; a result log Pel_Res_<h>_<m>_<s>.csv goes to the
// reports folder. The list is read a run of lines at a time. Each line posted
// is keyed by the import's kind, the payment month and the line itself, so
// that a run again after a stop, a second run of the list or a run of another
// copy of it posts no line twice (the log says "posted already"); one run at
// a time holds the list, and a second run of it meanwhile is refused.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>

namespace db { class Connection; }
struct Session;
class SysadminPanel;

namespace payroll {

struct RunOptions {
    QDate month;               // Dt20: the payment month
    QString scheme;            // ComboBox64's text: "Pension", "Provident" or neither
    QString folder;            // where pel_Imp.csv lies
    QDateTime started;         // names the result log
    // Told of each line's number before it is handled (also where it may stop the run).
    std::function<void(int line)> onLine;
    // Told of each receipt written (number, member, amount), once its group of lines is saved.
    std::function<void(const QString& text)> onReceipt;
    // Told of the line a run stopped at: the lines before it are handled, from it on none.
    std::function<void(int line)> onStopped;
};

struct Outcome {
    int lines = 0, created = 0, updated = 0, unchanged = 0, refused = 0, missing = 0, receipts = 0;
    int repeated = 0;   // lines posted already (by an earlier run or another copy of the list), not posted again
    QString log;        // the result log's path
    QString refusal;    // why nothing was run (another run holds the list); then nothing else is set
};

// Scheme code of the combo's text: "2" Pension, "1" Provident, and "1" for neither.
int schemeCode(const QString& comboText);

// Both throw as the database or the files do; the log then holds the lines
// handled and the line the run stopped at, and the error says it too. A list
// larger than MaxImportMB is refused before it is read.
Outcome importMembers(db::Connection& c, const Session& s, const RunOptions& o);
Outcome importDependants(db::Connection& c, const Session& s, const RunOptions& o);

// The two buttons of the "Pelcora Imports" box.
void registerPayrollTools(SysadminPanel* panel);

}  // namespace payroll
