#pragma once
// Policies at a date and their movements: the in-force and address lists,
// status changes, new members and plan changes, dependant movement and
// alerts, and the child and student age lists of the Policies tab.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <vector>

namespace db { class Connection; }

namespace reports {

// One plan ("2") or status ("3") movement of a policy.
struct Movement {
    QDate date;
    QString prev;
    qint64 key = 0;   // tranid: orders movements of one day
};

// A policy's plan or status at a date: the current value, or the Prev of the
// oldest movement dated after `at` (newest first, each later movement's Prev).
QString asAt(const QString& current, std::vector<Movement> moves, const QDate& at);

// The same as one SQL form: a derived table (Lidno, Prev) holding, per
// member, the Prev of the oldest movement of `kind` ("2" or "3") dated after
// the one bound value. Joined on Lidno; no row means the current value.
QString asAtTable(const char* kind);

// The same read by index, for lists over every member: a left join of
// lidbeweeg as `alias` to that oldest movement of the member number
// `member`, found by one key read per member (Lidno, LidBeweegKode,
// BeweegDatum, then tranid). `alias`.tranid is null where there is none.
// Takes the one bound value where it stands.
QString asAtJoin(const char* kind, const QString& alias, const QString& member);

// Age written in report lines: days between today and the birth date over
// 365.25, a leading blank, whole years and two decimals cut (one decimal for
// a birth year before 1908 when `oldForm`); a birth after today gives the
// same positive distance.
QString ageText(const QDate& birth, const QDate& today, bool oldForm = false);

// The calendar day before a date (1 March gives the last day of February).
QDate dayBefore(const QDate& d);

// Registers the reports of these lists by their box and button names.
void registerPolicyMovements();

// Demo rows on which every list of these reports has lines.
void seedDemoPolicyMovements(db::Connection& c);

}  // namespace reports
