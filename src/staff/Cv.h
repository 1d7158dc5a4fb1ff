#pragma once
// The CV register without widgets: a CV captured at a branch or at head
// office, the branch's result, the three head-office stages each recorded
// once, the lists by branch, position and status, the search by the start of
// an identity number, and the scanned CV.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>

#include "platform/db/Db.h"
#include "staff/Edits.h"

struct Session;

namespace staff::cv {

// The positions applied for, in the order the lists show them.
const QStringList& positions();
// The branch interview's results.
const QStringList& branchResults();
// The status filter's items.
const QStringList& statuses();

// The head-office stages, in the order they follow each other.
enum class Stage { Telephone, Driving, Final };
inline constexpr std::array<Stage, 3> kStages{Stage::Telephone, Stage::Driving, Stage::Final};
// The results a stage's list offers.
const QStringList& stageResults(Stage s);

// An identity number is taken as 13 digits.
bool idGood(const QString& id);
inline const QString kIdWrong = QStringLiteral("ID Wrong !");
inline const QString kRegistered = QStringLiteral("CV allready registered !");
// A name has six characters or more.
inline constexpr int kShortestName = 6;

struct Capture {
    qlonglong tranid = 0;   // 0: a new CV
    QString name, id, position;
    QDate received;         // the "Date" picker (head office's receipt date; the CV's date on a branch result)
    QDate interview;        // the branch interview's day
    QString result;         // the branch result (an opened CV)
};

// Unchanged: the operator changed nothing; Changed: somebody else changed
// what the operator changed since the form was filled.
enum class Outcome { Stored, WrongId, ShortName, NoPosition, Registered, Gone, Unchanged, Changed };
// What the operator reads for an outcome other than Stored.
QString message(Outcome o);

// Stores a new CV: a branch's receipt date is now, head office's the day
// picked with the time of capture. Nothing is stored for a wrong identity
// number, a short name or a number already registered.
Outcome add(db::Connection& c, const Session& s, const Capture& cv, const QDateTime& now);

struct StageRow {
    QString user, result;
    QDate date;
    bool done() const { return !user.isEmpty(); }
};
struct Details {
    qlonglong tranid = 0;
    QString name, id, position, note, branch;
    QString recuser;
    QDateTime received, captured;   // cvdate, datedone
    QDateTime interview;            // brintday
    QString brintres, brintuser;
    std::array<StageRow, 3> stages;
    bool scanned = false;
};
// The CV (no scan read); none when it is gone.
std::optional<Details> load(db::Connection& c, qlonglong tranid);
// "Received By :" and "Branch Interview :" as the details panel shows them.
QString receivedBy(const Details& d);
QString branchInterview(const Details& d);

// Records a stage once, with its audit row: false when it was done already
// (by another workstation too) or the CV is gone; the stage as it stands is
// in *now.
bool recordStage(db::Connection& c, const Session& s, qlonglong tranid, Stage st, const QString& result, const QDate& day, StageRow* now);

// A stage's audit row: "CV Telephonic interview : 12 Thandi Mokoena Recommend".
QString stageText(const QString& stage, qlonglong tranid, const QString& name, const QString& result);

struct Edit {
    QString name, id, position, note;
    std::array<QString, 3> results;
};
// The details by field key: as the details panel holds them, or as stored.
// A stage not done shows no result, and counts with the result stored.
edits::Values values(const Edit& e);
edits::Values values(const Details& d);
// An opened CV as the details panel filled it and as the operator leaves it.
struct DetailsEdit {
    Edit loaded, entered;
    edits::Values opened;   // the CV's values the panel was filled from
};
struct EditSaved {
    Outcome outcome = Outcome::Stored;
    edits::Conflict conflict;   // Changed
};
// Stores the fields the operator changed, in one save on the row read under
// a lock, each only while nobody else changed it meanwhile; a stage done
// keeps its result.
EditSaved saveDetails(db::Connection& c, qlonglong tranid, const DetailsEdit& e);

// The capture panel's fields by key, the two dates as days.
edits::Values values(const Capture& cv);
// A stored CV as the capture panel shows it.
Capture captureOf(const Details& d);
// An opened CV as the capture panel filled it and as the operator leaves it.
struct ResultEdit {
    Capture loaded, entered;
    edits::Values opened;   // the CV's values the panel was filled from
};
// Stores what the operator changed of an opened CV and its branch result,
// in one save on the row read under a lock, each field only while nobody
// else changed it meanwhile. A result stored stamps the operator, with an
// audit row; a day received that changes loses its time.
EditSaved branchResult(db::Connection& c, const Session& s, const ResultEdit& e);

// The statements of the lists, with their values.
struct ListQuery {
    QString sql;
    db::Params params;
};
// The branch's CVs waiting for their branch result: tranid, cvname, cvid, cvdate, brintday.
ListQuery branchList(const QString& branch);
// Head office's lists: tranid, cvname, cvid, datedone, brintres, cvcat,
// recbranch. Opening: the CVs without a recorded branch result; the filters:
// a position and a status (empty: any).
ListQuery waitingList();
ListQuery filtered(const QString& position, const QString& status);

// Up to three CVs whose identity number begins with the text: "tranid name".
QStringList search(db::Connection& c, const QString& idStart);

// The scanned CV; none when there is none.
std::optional<QByteArray> scan(db::Connection& c, qlonglong tranid);
// Stores the scan; false when the CV is gone.
bool storeScan(db::Connection& c, qlonglong tranid, const QByteArray& pdf);

}  // namespace staff::cv
