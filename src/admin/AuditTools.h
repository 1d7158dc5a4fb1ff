#pragma once
// The administrator's audit-trail and correction tools of the System Admin
// panel: the access-log archive, the rights report, the printer and PDF tests
// and the data corrections. The rules are plain functions over the database,
// so that a test can call them; installAuditTools registers the buttons.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <vector>

namespace db { class Connection; }
namespace print { class Canvas; }
struct Session;
class Config;
class QImage;
class Shell;
class SysadminPanel;

namespace admin {

// ---- The access-log archive
// Rows moved per transaction.
inline constexpr int kArchiveBatch = 5000;
struct ArchiveProgress {
    qlonglong hi = 0;        // the last record number moved
    QDateTime last;          // its date
    qint64 moved = 0;        // rows moved so far in this run
};
// Moves the rows of tier 1 (accesslog into accesslogold) or tier 2
// (accesslogold into accesslogold1) whose record number is below `bound`,
// batch by batch, each batch one save: copied and deleted together or not at
// all. `between` runs after each batch (progress, Cancel: it may throw).
// Returns the rows moved. Writes no audit row (see archiveAudit).
qint64 archiveAccessLog(db::Connection& c, int tier, qlonglong bound, int batch,
                        const std::function<void(const ArchiveProgress&)>& between);
// The audit row of a move (written even when a move stopped part-way).
QString archiveAuditText(int tier, qint64 moved, bool complete);

// ---- The rights report
// The right names of positions 1 to 114.
const QStringList& rightNames();
// The lines of secure.csv for the login-enabled users, by branch; one query.
QStringList rightsReportLines(db::Connection& c);

// ---- The data corrections
// Why a correction refused its input; empty when it may run.
QString receiptDateRefusal(const QString& member, const QString& receipt);
QString memberCreditRefusal(const QString& member, const QString& credit);
// The body range "from" and "to" as two whole numbers, from <= to; empty
// reason when they are.
QString bodyRangeRefusal(const QString& from, const QString& to);

struct PensionerMove {
    QString lidno, oldBranch;
    qlonglong tranid = 0;
};
// Members whose three newest receipts (fewer: the oldest again) are manual
// receipts ("MAN..."), among those with a "Man" receipt after 1 November
// 2015, whose policy rows are not yet in the pensioners' branch; one query.
std::vector<PensionerMove> pensionerCandidates(db::Connection& c);
// The branch users who issued receipts since `since` and are not cashiers yet,
// given the role "Cashier"; one save. Returns their names.
QStringList giveCashierRole(db::Connection& c, const QDateTime& since);

// ---- The printer and PDF tests
// What the printer test finds of the workstation's printers.
struct PrinterSurvey {
    std::array<QString, 5> examined;   // printers 1 to 5 as examined (empty: not examined)
    QString receipt;                   // the last examined printer whose name holds "Receip"
    QString client;                    // the computer, or the client of a redirected printer
    QString summary;                   // Edit6: count (computer) (client)
    QString names;                     // Edit7: () (printer 1) ... (printer 5)
};
// `station`: the workstation name whose own name is not a client (hvx.conf).
PrinterSurvey surveyPrinters(const QStringList& printers, const QString& computer, const QString& station);
// The test page, lines at multiples of the receipt line spacing.
void drawTestPage(print::Canvas& c, int space);
// The two PDF tests' documents, built in memory.
QByteArray compliancePdf(const Config& conf, const QImage& logo, const QDateTime& now);
struct WelcomeMember {
    QString lidno, title, ini, sur, add1, add2, add3, code;
};
QByteArray welcomeTestPdf(const Config& conf, const WelcomeMember& m, const QImage& logo, const QDateTime& now);

// The names of the buttons this file registers.
void installAuditTools(SysadminPanel& panel, Shell& w);

}  // namespace admin
