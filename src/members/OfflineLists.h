#pragma once
// The offline lists: comma-separated lists of the policies in force, one per
// branch of the cash-paying members and one per pensioner branch, for the
// branches to work from when the link is down.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>

namespace db { class Connection; }
struct Session;

namespace offline {

// The nine files in the order they are opened; the last stays empty.
inline constexpr int kFileCount = 9;
extern const std::array<const char*, kFileCount> kFiles;
extern const QString kHeading;

// A policy in force as the lists read it.
struct Source {
    QString flags;               // newprelidno
    QString lidno, idno, ini, sur, shortname, branch;
    QString plan, method;        // descriptions of code lists 33 and 3
    QDate paidUntil;
    QString premium, cards;      // initialpayment, cardsprinted
    bool post = false;           // post waiting for the member
    bool failed = false;         // a note beginning "Fail"
};

// The branch list (0 to 5) a branch's cash members go to; -1 for none.
int branchList(const QString& branch);
// The pensioner list (6 or 7) of a pensioner branch; -1 for none.
int pensionerList(const QString& branch);
// "A" for a wrong postal address, then "C" for a wrong cell number.
QString alertMarks(const QString& flags);
QString branchLine(const Source& s);
QString pensionerLine(const Source& s);

// Writes the nine files into the folder. Throws files::FileError, writing
// nothing and no audit row, when a file cannot be written; `progress` runs
// between the batches read.
std::array<int, kFileCount> write(db::Connection& c, const Session& s, const QString& folder,
                                  const std::function<void()>& progress = {});

}  // namespace offline
