#pragma once
// The key register without widgets: the catalogue (lookup group 40), key
// issues (pkeys), the daily inventory (pkeyinf), the key reports and the
// acknowledgement documents.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

#include "staff/Common.h"
#include "staff/Edits.h"

struct Session;
namespace db { class Connection; }
namespace ui { class GridBlock; }

namespace staff::keys {

inline const QString kSpareWorkshop = QStringLiteral("Spare Keys Workshop");
inline const QString kSpareSM = QStringLiteral("Spare Keys SM");

// The two overview grids' rows, read in one round trip: the People grid
// (name, branch, up to ten open issues "keyrec keydesc"; the spare-key rows
// last on the main tenant) and the Keys grid (key number, up to eight holders).
void overview(db::Connection& c, bool mainTenant, ui::GridBlock& people, ui::GridBlock& keys);

struct CatalogueKey {
    qlonglong tranid = 0;
    QString nr, description, branch, original;
};
std::optional<CatalogueKey> catalogueKey(db::Connection& c, const QString& nr);
QStringList keyNumbers(db::Connection& c);
QStringList branchNames(db::Connection& c);
void addKey(db::Connection& c, const CatalogueKey& k);
// A catalogue key by field (column), as its row holds it or a form shows it.
edits::Values keyValues(const CatalogueKey& k);
// The fields of the key the operator changed against `m`, each only while
// nobody else changed it since the form was filled, in one save (Changed,
// nothing written, when somebody did); Gone when the row is gone.
edits::Saved updateKey(db::Connection& c, const CatalogueKey& k, const edits::Memory& m);
enum class Removed { Done, InUse, NotFound };
// Deletes the key's catalogue rows unless somebody holds it, in one statement.
Removed removeKey(db::Connection& c, const QString& nr);

struct Issue {
    qlonglong tranid = 0;
    QString user, userrec, keyrec, keydesc, keybranch, userback;
    QDateTime daterec, dateback;
    bool open() const { return userback.isEmpty(); }
};
// The holder's issues: the open ones, or all.
std::vector<Issue> issuesOf(db::Connection& c, const QString& holder, bool all);
enum class Given { Done, AlreadyHeld, NotInCatalogue };
// Gives the key to the holder: the catalogue read and the issue written in
// one statement; the unique open issue refuses a second one, whichever
// workstation gives it. *issue gets the new issue when done.
Given give(db::Connection& c, const Session& s, const QString& holder, const QString& nr, Issue* issue = nullptr);
// Receives the holder's open issues of the key; the issues closed. Each
// writes its audit row (these texts) in the same save.
QString givenText(const QString& holder, const QString& nr);
QString receivedText(const QString& holder, const QString& nr);
int receive(db::Connection& c, const Session& s, const QString& holder, const QString& nr);

// The acknowledgements: the holder's keys given and returned on the day.
struct Day {
    std::vector<Issue> received, returned;
};
Day dayOf(db::Connection& c, const QString& holder, const QDate& day);
// The documents, page by page (55 lines a page from the first key line on).
std::vector<PrintPage> receivedDocument(const Session& s, const QString& holder, const std::vector<Issue>& issues);
std::vector<PrintPage> returnedDocument(const Session& s, const QString& holder, const std::vector<Issue>& issues);

// The inventory.
const QStringList& conditions();
inline const QString kGood = QStringLiteral("Key is present and is working");
// The holder's open keys not checked on the day.
QStringList uncheckedKeys(db::Connection& c, const QString& holder, const QDate& day);
struct Checked {
    QString key, condition, ir;
};
// Stores the checked keys in one save (one round trip); the rows stored.
int saveInventory(db::Connection& c, const Session& s, const QString& holder, const std::vector<Checked>& rows);

// The reports: each a new file in the reports folder, its path returned.
QString peopleReport(db::Connection& c, const QTime& now);
QString keysReport(db::Connection& c, const QString& key, const QTime& now);   // key "All": every key
QString inventoryReport(db::Connection& c, const QDate& day, const QTime& now);

}  // namespace staff::keys
