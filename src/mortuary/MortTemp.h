#pragma once
// The mortuary temperature and utilities log: who records what for which
// site, the meters' normalising and one reading's save, without widgets.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace db { class Connection; }
struct Session;

namespace mortuary::temp {

// The sites of the entry form, the same for every installation.
const QStringList& sites();
const QStringList& lightStates();
// Users of these branches record for any site, with the time they pick.
bool centralUser(const QString& branch);
// Readings by users of a mortuary branch carry the server's time.
bool mortuaryBranch(const QString& branch);
// Sites that need only the first water meter.
bool waterOnly(const QString& site);
// A light state whose answer needs an incident report number.
bool needsIr(const QString& state);
// The light state answers the question (a "NO" only with an IR number of three or more).
bool lightsAnswered(const QString& state, const QString& ir);

// The meters as typed, with separators (and, on the second, a site marker
// such as "(BOR)") taken out.
QString normaliseFirst(QString s);
QString normaliseSecond(QString s);
// A meter is a whole number; a temperature a number.
bool wholeNumber(const QString& s);
bool number(const QString& s);

struct Reading {
    QString user, site, temp, lights, ir, meter1, meter2;
    bool serverTime = false;      // else `saved` and `taken` as given
    QDateTime saved, taken;
};
void insert(db::Connection& c, const Reading& r);

// The latest meter readings of a site in the week before today.
struct Latest { QString meter1, meter2; };
std::optional<Latest> latest(db::Connection& c, const QString& site, const QDate& today);

}  // namespace mortuary::temp
