#pragma once
// The bank's debit-order file, the pension agency's deduction file and the
// tools that work through the agency's answers. The line rules are plain
// functions; the runs read in few round trips and write their files whole.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

#include "shared/Files.h"

class Config;
struct Session;
namespace db { class Connection; }
namespace reports { class Context; }

namespace bankfiles {

// --- debit orders ---
// YYMMDD of the action date (the year less 2000 as a plain number).
QString actionDate(const QDate& d);
// CHEQUE 1, SAVINGS 2, TRANSMISSION 3 in any letter case; "?????" otherwise.
QString accountType(const QString& tipeRek);
// The deduction day as stored ("5" or "05") against the picked day.
bool dayMatches(const QString& kere, const QDate& day);
// A member paid up to before the same day a month ago pays twice.
bool doubled(const QDate& paidUntil, const QDate& today);
// An additional policy's slot holds a policy only at exactly eight characters.
bool slotHolds(const QString& secpol);

struct DebitLine {
    QString lidno, takkode, tipeRek, rekNo, rekNaam;
    qlonglong amount = 0;
};
QString debitHeader(const QString& userCode, int count, const QDate& action);
QString debitLine(int seq, const DebitLine& l, const QDate& action);
QString debitFooter(int count, const QDate& action, qlonglong total);

// The Policies run's "Debit Order Export for day :" (box CheckBox545).
void debitExport(reports::Context& c);

// --- pensioner deductions ---
// The rands deducted: the premium, less 5 when its text ends in 5.
qlonglong deductionRands(qlonglong premium);
// Over the agency's limit of R 80.00.
inline bool overLimit(qlonglong rands) { return rands * 100 > 8000; }
// The start date of the deduction: the first of firstdate's month from 2007
// on; otherwise the first of next month, and `setNow` says it is to be written.
QDate startDate(const QDate& firstdate, const QDate& today, bool* setNow);

struct Pensioner {
    QString lidno, idno, betmet;
    std::optional<qlonglong> premium;   // none: empty
    QDate firstdate;
};
QString agencyHeader(const QString& agencyCode, const QString& underwriter, const QDate& today);
QString deductionRecord(const Pensioner& p, qlonglong rands, const QDate& start, const QDate& today);
QString failedRecord(const Pensioner& p, qlonglong rands, const QDate& start);
QString agencyTrailer(qlonglong cents, int count);

// The folders of the exchange with the agency (ExchangeFolder, ExchangeRoot
// of hvx.conf; empty: temp1 of the reports folder, and the reports folder).
QString exchangeFolder(const Config& c);
QString exchangeRoot(const Config& c);

struct PensionOutcome {
    int exported = 0, failed = 0, started = 0, errors = 0;
    qlonglong cents = 0;
    QStringList files;
};
// Export Pensioners: Pens_Out.Txt, Pens_Failed.Txt, Pens_New.Txt and
// pen_err.Txt in the exchange folder; the start dates set are written in one
// save before the files are put in place.
PensionOutcome pensionerExport(db::Connection& c, const Config& cfg, const QDate& today);

// --- the agency's answers ---
struct ToolOutcome {
    int lines = 0, done = 0;
    QStringList log;      // the tool's result file, as written
    files::Faults faults;   // input lines refused, with their number and why (the first thousand listed)
    QString output;       // the result file's path
};
// Fail_Cps: fail_imp.csv -> a zero receipt a line, fail_2.txt.
ToolOutcome failCps(db::Connection& c, const Config& cfg, const QString& operatorName, const QDate& today);
// Pens Failed: fix_pens_now_fail.csv -> failed notes, read_pens_fail.csv.
ToolOutcome pensFailed(db::Connection& c, const Config& cfg, const QString& userName);
// UpLede: pens.txt -> start dates of before 2006 set to 2010/01/01, New.csv.
// `shown` is told each member number and start date as they are read.
struct UpLedeShow {
    virtual ~UpLedeShow() = default;
    virtual void member(const QString& lidno) = 0;
    virtual void date(const QDate& d) = 0;
    virtual void set(const QString& lidno) = 0;
};
ToolOutcome upLede(db::Connection& c, const Config& cfg, const QString& shortDateFormat, UpLedeShow* shown);
// GetTipe: pol_tipe.csv -> sendme.csv with ID number and plan name.
ToolOutcome getTipe(db::Connection& c, const Config& cfg);
// SendGre: greta.csv -> gre_Out.Csv with member details.
ToolOutcome sendGre(db::Connection& c, const Config& cfg, const QString& shortDateFormat, const QDate& today);
// No Pens Note: Pens_Check.csv in the reports folder.
ToolOutcome noPensNote(db::Connection& c);

// The age text of SendGre: " 45.23" (two decimals over 10), " 7.500" (three).
QString ageText(const QDate& born, const QDate& today);

}  // namespace bankfiles
