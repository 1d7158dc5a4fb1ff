#pragma once
// The report boxes of the four report tabs, in the order each tab's run
// tests them, with their captions, inputs and rights; and the table of report
// functions, registered by box name.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/Db.h"

struct Session;

namespace reports {

// A user held to one branch (the users row's UserLock names it, as it stands
// when the run was pressed): such a user sees that branch's members only.
bool branchLocked(const Session& s);

// The branch lock in a report's selection: for an operator held to a branch
// each call gives " and <condition>" and adds its values to `p`; for any
// other operator it gives nothing. The branch is compared exactly, as the
// lock names it.
struct Lock {
    QString branch;   // empty: not locked
    bool on() const { return !branch.isEmpty(); }
    // A row whose branch column is the lock's.
    QString onBranch(const QString& column, db::Params& p) const;
    // A row of a member (by number) whose first policy row is at the lock's
    // branch; the column is named with its table, as a subquery reads it.
    QString onMember(const QString& lidnoColumn, db::Params& p) const;
};
Lock lockOf(const Session& s);

enum class Tab { Policies, Financial, Other, Branch };
enum class InputKind { Date, Edit, Combo };

struct Input {
    InputKind kind;
    const char* name;
};

struct Box {
    Tab run;          // the tab whose Run button tests it
    Tab shown;        // the tab it sits on
    const char* name;
    const char* caption;
    int right;        // rights position (from 1) tested with the box; 0: none
    std::vector<Input> inputs;
    bool needsFirstInput = false;   // runs only when its first input is not empty
    bool headOffice = false;        // a file for head office: not for an operator held to a branch
};

// Every box, each tab's in its run order (Policies, Financial, Other, Branch).
const std::vector<Box>& catalogue();
const Box* findBox(const QString& name);
// The three single-report buttons of the Policies tab (name, caption).
struct Single { const char* name; const char* caption; };
const std::vector<Single>& singles();

// What the run read of the panel before it started: dates as QDate, edits
// and combos as their text.
struct Inputs {
    QHash<QString, QDate> dates;
    QHash<QString, QString> texts;
    QHash<QString, qint64> keys;   // the row key a list's chosen entry carries
    QDate date(const char* name) const { return dates.value(QString::fromLatin1(name)); }
    QString text(const char* name) const { return texts.value(QString::fromLatin1(name)); }
    qint64 key(const char* name) const { return keys.value(QString::fromLatin1(name)); }
};

// A report that does not run, and why ("no dates given"): named in the
// run's summary; nothing is written for it.
struct Skip : std::runtime_error {
    explicit Skip(const QString& why) : std::runtime_error(why.toStdString()), reason(why) {}
    QString reason;
};
// The operator cancelled the run.
struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("cancelled") {}
};

class ReportFile;

// Whole days on a date-time column, as `column >= ? and column < ?` with
// these two values bound: the first moment of `from` and of the day after
// `to` (a range the column's index serves, unlike to_days(column)).
struct DayWindow {
    QDateTime from, until;
};
DayWindow days(const QDate& from, const QDate& to);

// What a report function is given: its own connection (the run's worker),
// the login state, the inputs, and the run's file and progress calls.
class Context {
public:
    virtual ~Context() = default;
    db::Connection& db;
    const Session& session;
    const Inputs& in;
    // The report's audit row (accesslog, no member).
    void audit(const QString& description);
    // Checks for Cancel; a report's row loop calls it per row.
    void check() const {
        if (cancel_.load()) throw Cancelled();
    }
    // Shows progress under the status label.
    virtual void progress(const QString& text) = 0;
    // Runs fn on the window's thread with the run's panel's control of that
    // name (a control a report reads or changes), and waits for it.
    template <typename T> void onControl(const char* name, const std::function<void(T*)>& fn) {
        onPanel(name, [&fn](QObject* o) {
            if (T* t = qobject_cast<T*>(o)) fn(t);
        });
    }
    // Puts a finished file in place under the name it took when it was made
    // (name_2 ... when this run wrote that name already); the summary names it.
    virtual QString commit(ReportFile& f) = 0;
    // A workbook opened with the spreadsheet program, for the summary.
    virtual void shown(const QString& path) = 0;
    // Lines the summary adds after the report's files (rows it left out, and why).
    QStringList notes;
    // The audit row that could not be written, when that is what stopped the report.
    QString auditFailed;

protected:
    Context(db::Connection& c, const Session& s, const Inputs& i, const std::atomic<bool>& cancel)
        : db(c), session(s), in(i), cancel_(cancel) {}
    virtual void onPanel(const char* name, const std::function<void(QObject*)>& fn) = 0;
    const std::atomic<bool>& cancel_;
};

// Where a list's lines go as its rows are read: a report's file, made line
// by line, or a list kept whole for a caller that wants every line.
class LineSink {
public:
    virtual ~LineSink() = default;
    // Each row as it arrives, before its lines: a run checks Cancel here.
    virtual void row() {}
    virtual void line(const QString& text) = 0;
};
// A report's file; with a context, Cancel is checked on every row.
class FileLines : public LineSink {
public:
    explicit FileLines(ReportFile& f, const Context* c = nullptr) : f_(f), c_(c) {}
    void row() override;
    void line(const QString& text) override;
private:
    ReportFile& f_;
    const Context* c_;
};
// Every line, kept.
struct ListLines : LineSink {
    QStringList lines;
    void line(const QString& text) override { lines << text; }
};
// Every line a list writes, kept: `list` is called with `args` and then the sink.
template <class... Params, class... Args>
QStringList keptLines(void (*list)(Params...), Args&&... args) {
    ListLines l;
    list(std::forward<Args>(args)..., l);
    return l.lines;
}

using ReportFn = std::function<void(Context&)>;

// Registers report functions by box (or single button) name:
//   reports::registerReports({{"NewMem", newMembers}, {"PolChange", planChanges}});
// A later row with the same name replaces the earlier; an empty function
// takes the name's report away.
void registerReports(std::initializer_list<std::pair<const char*, ReportFn>> rows);
// The registered function, empty when there is none.
ReportFn reportFor(const QString& box);

}  // namespace reports
