#pragma once
// Finding an order by the deceased's identity number, and making it from an
// accepted cash-funeral claim when none exists yet; with the two rules the
// search shows: the birth date an identity number gives, and the late fee.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>

#include "platform/db/Db.h"

struct Session;

namespace tombstones {

// The birth date in an identity number (YYMMDD first): the century is 19
// when YY is later than this year's two digits, else 20. yearOk is false
// when the first two characters are not a number; date is invalid when the
// month or day is no calendar date.
struct Birth {
    bool yearOk = false;
    QDate date;
    QString text;   // century, YY, "/", MM, "/", DD as the number holds them
};
Birth birthFromId(const QString& id, const QDate& today);

// The late-fee tier of an order whose funeral lies more than 366 days back:
// 1, plus one for each calendar year the current year is past the year of
// the first anniversary, at most 5; 0 when no fee is due.
int lateFeeTier(const QDate& funeral, const QDate& today);
// The fee of the tier for the stone, empty for other stones or tier 0.
QString lateFee(const QString& stoneNr, int tier);

struct Searched {
    enum Outcome { Found, Made, NotFound, BadYear } outcome = NotFound;
    std::optional<db::Row> order;   // Found and Made: the order as opening it reads it
    qlonglong tranid = 0;
    bool lost = false;              // the answer was lost; the key says the order stands (opened by its key)
};
// One call of tombstone_search: the first order of the number; when there
// is none, the first accepted cash-funeral claim locked and an order made
// from it only while still no order has the number (two searches at once
// make one), committed with its save key; the found or not-found audit row
// (naming the order's member, or none).
Searched search(db::Connection& c, const Session& s, const QString& id, const QDate& today);

}  // namespace tombstones
