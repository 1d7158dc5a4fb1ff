#pragma once
// The generators' rules without widgets: the run figures, the litres a
// movement takes, a run's minutes, who may sign what.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <optional>

struct Session;

namespace mortuary::gen {

// Named-user lists in hvx.conf (display names).
inline const char* const kFuelApprovers = "GenFuelApprovers";
inline const char* const kRunClosers = "GenRunClosers";

// "Minutes / Litre": r / f as whole minutes, a point and two digits of
// hundredths; empty unless both are above 0.
QString minutesPerLitre(qlonglong runMinutes, qlonglong litres);
// "Litre / Hour": f / (r / 60) with two decimals, further digits cut off;
// empty unless both are above 0.
QString litresPerHour(qlonglong runMinutes, qlonglong litres);

// Litres as a movement takes them: a whole number above 0 (none otherwise).
std::optional<int> litres(const QString& typed);

// The whole minutes from start to end (a run over midnight counts its days);
// none when the end is not after the start.
std::optional<qlonglong> runMinutes(const QDateTime& start, const QDateTime& end);

// A date-time as the run pickers give it: to the minute.
QDateTime toMinute(const QDate& d, const QTime& t);

// A stored sign-off counts when its name has five or more characters.
bool isSigned(const QString& name);
// What a sign-off label shows: the name, the date and the time.
QString signText(const QString& name, const QDateTime& when);

bool isAdministrator(const Session& s);    // Workshop, Head Office, the administrator user
bool isOfficial(const Session& s);         // Workshop, Head Office
bool isFuelApprover(const Session& s);
bool isRunCloser(const Session& s);

}  // namespace mortuary::gen
