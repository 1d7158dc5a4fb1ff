#pragma once
// Stocktakes and trial stocktakes without widgets: a branch counts its
// coffins nineteen at a time; each count is recorded beside the quantity the
// system holds and the row is marked counted in the branch's marker column
// of stock (its stem; the stem followed by "demo" for a trial), so the list
// moves on. Counting never changes a quantity.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace db { class Connection; }

namespace stock::stocktake {

inline constexpr int kRows = 19;
inline constexpr int kStocktakeRight = 112;   // "Stocktake" (index from 0)

// The stem of a branch's marker columns: its first three characters as spelled.
QString stem(const QString& branch);
// Whether a stem can name a column (it is quoted wherever it is used).
bool usableStem(const QString& stem);
// Adds the real and the trial marker of every branch present that lacks them.
void addCountMarkers(db::Connection& c);

// The Monday rule of the trial: on a Monday, outside "Finance" and "Head
// Office", a trial opens only once a real count of the branch was recorded
// after this time (today at 00:01); none on other days.
std::optional<QDateTime> mondayAfter(const QDate& today, const QString& branch);

// A count field holds digits only (empty counts as not filled in).
bool digitsOnly(const QString& text);

struct Count {
    QString description;   // as listed
    int counted = 0;
};

enum class State { Listed, NoMarkers, Monday };
struct Listing {
    State state = State::Listed;
    QStringList descriptions;   // the first nineteen still to count, by code
};

// The list of the branch's coffins still to count, in one round trip.
Listing open(db::Connection& c, const QString& user, const QString& branch, bool trial, const QDate& today);
// Records the counts (one save), then the list as it stands after them.
Listing record(db::Connection& c, const QString& user, const QString& branch, bool trial, const std::vector<Count>& counts,
               const QDate& today);

// A real count without the "Stocktake" right (a trial needs none).
inline const QString kNoRightText = QStringLiteral("You may not record stocktakes (\"Stocktake\"): nothing was recorded.");
// What the operator reads when a stocktake does not open.
QString noMarkersText(const QString& branch);
extern const QString kMondayText;

}  // namespace stock::stocktake
