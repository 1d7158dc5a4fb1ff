/*
 * Judges whether a temperature and meter reading is acceptable, and writes and reads the rows of
 * morttemp. The functions keep no state beyond constant lists, so the order is up to the caller:
 * normalise the meters, test them as whole numbers, then insert. The insert repeats none of the
 * tests and stores the Reading as it was filled.
 */
#include "mortuary/MortTemp.h"

#include "platform/db/Db.h"

namespace mortuary::temp {

const QStringList& sites() {
    static const QStringList s = {QStringLiteral("Borelo"),      QStringLiteral("Castry"),       QStringLiteral("Castry House"),
                                  QStringLiteral("Gorvik"),      QStringLiteral("Davelo"),       QStringLiteral("Fenmar"),
                                  QStringLiteral("Head Office"), QStringLiteral("Workshop"),     QStringLiteral("Gerrit House"),
                                  QStringLiteral("Silas House"), QStringLiteral("Tobi House")};
    return s;
}

const QStringList& lightStates() {
    static const QStringList s = {QStringLiteral("All 4 lights are on"), QStringLiteral("3 of the 4 lights are on"),
                                  QStringLiteral("2 of the four lights are on"), QStringLiteral("1 of the four lights are on"),
                                  QStringLiteral("0 of the lights are on")};
    return s;
}

bool centralUser(const QString& b) {
    static const QStringList g = {QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Branch 1"), QStringLiteral("Branch 2")};
    return g.contains(b);
}

bool mortuaryBranch(const QString& b) {
    static const QStringList g = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"), QStringLiteral("Davelo"),
                                  QStringLiteral("Gorvik")};
    return g.contains(b);
}

bool waterOnly(const QString& s) {
    static const QStringList g = {QStringLiteral("Gerrit House"), QStringLiteral("Tobi House"), QStringLiteral("Silas House"),
                                  QStringLiteral("Head Office"), QStringLiteral("Workshop")};
    return g.contains(s);
}

// Only two answers are exempt, so an empty or unknown text needs the number too. Case is ignored.
bool needsIr(const QString& state) {
    const QString u = state.toUpper();
    return u != QLatin1String("ALL 4 LIGHTS ARE ON") && u != QLatin1String("Y");
}

// A listed state passes whatever `ir` holds; its length counts only for a "NO".
bool lightsAnswered(const QString& state, const QString& ir) {
    const QString u = state.toUpper();
    for (const QString& s : lightStates())
        if (u == s.toUpper()) return true;
    if (u == QLatin1String("Y")) return true;
    return u == QLatin1String("NO") && ir.size() >= 3;
}

namespace {
void dropFirst(QString& s, QChar c) {
    const qsizetype i = s.indexOf(c);
    if (i >= 0) s.remove(i, 1);
}
}  // namespace

// Takes out at most two dots, two commas and one space: "1.234.567" becomes "1234567", while a
// third dot stays and makes wholeNumber refuse the text.
QString normaliseFirst(QString s) {
    for (QChar c : {QChar(u'.'), QChar(u'.'), QChar(u','), QChar(u','), QChar(u' ')}) dropFirst(s, c);
    return s;
}

// Each character of the marker goes once, in either case: "12345 (BOR)" loses its space first,
// then the letters and brackets, and leaves "12345".
QString normaliseSecond(QString s) {
    s = normaliseFirst(s);
    for (char16_t c : {u'b', u'o', u'r', u'[', u']', u'B', u'O', u'R', u'(', u')'}) dropFirst(s, QChar(c));
    return s;
}

// An empty text fails, and so does a number too large for 64 bits.
bool wholeNumber(const QString& s) {
    bool ok = false;
    s.toLongLong(&ok);
    return ok;
}

bool number(const QString& s) {
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok && !s.trimmed().isEmpty();
}

void insert(db::Connection& c, const Reading& r) {
    // With serverTime both stamps come from the database, and `saved` and `taken` are ignored.
    db::inSave(c, [&] {
        if (r.serverTime)
            c.exec(QStringLiteral("insert into morttemp (`user`, `date`, branch, temp, temptime, surgep, surgeir, waterm, waterm2) "
                                  "values (?, current_timestamp, ?, ?, current_timestamp, ?, ?, ?, ?)"),
                   {r.user, r.site, r.temp, r.lights, r.ir, r.meter1, r.meter2});
        else
            c.exec(QStringLiteral("insert into morttemp (`user`, `date`, branch, temp, temptime, surgep, surgeir, waterm, waterm2) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.user, r.saved, r.site, r.temp, r.taken, r.lights, r.ir, r.meter1, r.meter2});
    });
}

// The window opens at midnight seven days back: for the 15th, readings after 00:00 on the 8th
// count. It has no upper end, so a reading of today is found as well.
std::optional<Latest> latest(db::Connection& c, const QString& site, const QDate& today) {
    const db::Result r = c.query(QStringLiteral("select waterm, waterm2 from morttemp where branch = ? and temptime > ? "
                                                "order by temptime desc limit 1"),
                                 {site, QDateTime(today.addDays(-7), QTime(0, 0))});
    if (r.empty()) return std::nullopt;
    return Latest{r.first().str(u"waterm"), r.first().str(u"waterm2")};
}

}  // namespace mortuary::temp
