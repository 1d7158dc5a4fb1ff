#pragma once
// The underwriter's bordereaux: the policies in force on the reporting date
// (with those that left after the cut-off) and the claims of a quarter. The
// periods, cut-offs, insurer codes and sums insured come from hvx.conf.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <utility>
#include <functional>

class Config;
namespace db { class Connection; }

namespace admin::bordereaux {

struct Settings {
    QDate cutOff{2015, 10, 1};        // join dates before it; plans and statuses taken at it
    QDate windowStart{2015, 7, 1};    // movements after it count; new business from it
    QDate oldestLeft{2008, 9, 1};     // oldest status date of an out-of-force policy examined
    QStringList period{QStringLiteral("20150825"), QStringLiteral("20150401"), QStringLiteral("20150630")};
    QStringList changedPeriod{QStringLiteral("20151016"), QStringLiteral("20150701"), QStringLiteral("20151031")};
    QString insurer = QStringLiteral("Brenvale Life Limited");
    QString client = QStringLiteral("R562"), division = QStringLiteral("HVX"), risk = QStringLiteral("501");
    QHash<QString, QString> sumsInsured;   // plan name -> sum insured
    QDate claimsAfter{2012, 4, 1}, claimsBefore{2012, 7, 1};
    QStringList claimsPeriod{QStringLiteral("20120810"), QStringLiteral("20120401"), QStringLiteral("20120630")};

    // The built-in values, each replaced by its key in hvx.conf when set.
    static Settings from(const Config& conf);
};

// The sum-insured table as hvx.conf holds it: "name=amount" joined by ";".
QHash<QString, QString> parseSums(const QString& text);
QString defaultSums();

struct Progress {
    std::function<void(const QString& member)> member;   // the policy examined (called now and then)
    std::function<void()> check;                          // throws to stop
};

struct Written {
    QString path;
    int rows = 0;
    QString lastMember;
};

// YYYYMMDD; "00000000" for no date.
QString eightDigits(const QDate& d);

extern const char* const kInForceHeader;
extern const char* const kClaimsHeader;

// The statements a run sends after the code lists, with their values: the
// in-force selection and the policies that left; the claims of the quarter.
struct Statement {
    QString sql;
    QVector<QVariant> params;
};
std::pair<Statement, Statement> inForceStatements(const Settings& s);
Statement claimsStatement(const Settings& s);
extern const char* const kCodesQuery;

// AllActive_<month>_<day>_<hour>-<minute>-<second>.csv in the reports folder.
Written writeInForce(db::Connection& c, const Settings& s, const QDate& reference, const Progress& p);
// all_claims.csv in the reports folder.
Written writeClaims(db::Connection& c, const Settings& s, const Progress& p);

}  // namespace admin::bordereaux
