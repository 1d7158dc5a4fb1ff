#pragma once
// Policies at a date and their movements: the in-force and address lists,
// status changes, new members and plan changes, dependant movement and
// alerts, and the child and student age lists of the Policies tab.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <limits>
#include <optional>
#include <vector>

#include "platform/db/Db.h"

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

// A member's plan ("2") and status ("3") movements dated after the one bound
// value, as one text read from a single range of the covering index
// (Lidno, LidBeweegKode, BeweegDatum, tranid, Prev): a list over every
// member reads it instead of one look-up per as-at date.
QString movesAfter(const QString& member);

// The movements `movesAfter` gave one member, read where they lie.
class MemberMoves {
public:
    explicit MemberMoves(const db::Field& text);   // throws when the text is not whole
    // A date as the movements give theirs, made once for a list of many rows.
    struct Day {
        explicit Day(const QDate& d);
        char text[11];
    };
    // The Prev of the oldest movement of `kind` dated after `at` (Null where
    // its Prev is NULL); nothing when there is none: the current value stands.
    std::optional<db::Field> firstAfter(char kind, const Day& at) const;
    std::optional<db::Field> firstAfter(char kind, const QDate& at) const { return firstAfter(kind, Day(at)); }
    bool any(char kind, const Day& after) const { return firstAfter(kind, after).has_value(); }
    bool any(char kind, const QDate& after) const { return any(kind, Day(after)); }
    static QString text(const db::Field& prev) { return prev.kind == db::Field::Text ? QString::fromUtf8(prev.bytes) : QString(); }
private:
    struct One {
        char kind = 0;
        QByteArrayView date;   // yyyy-MM-dd
        db::Field prev;
    };
    // The movement at `k`, moving `k` past it; false at the end or where the text is broken.
    static bool next(QByteArrayView b, qsizetype& k, One& m);
    QByteArrayView moves_;   // by kind, date and tranid
};

// Texts by code, read once for a report of many rows: a look-up per row
// costs the server a million index reads on a large book. `sql` gives rows
// (grp, id, text); the first row of a repeated code counts. A code is
// matched as the server compares a text with a number (its leading number;
// an empty text is 0).
class CodeTexts {
public:
    CodeTexts(db::Connection& db, const QString& sql, const db::Params& params = {});
    // The descriptions of code-list (generics) groups.
    static CodeTexts names(db::Connection& db, std::initializer_list<int> groups);
    // The text, or nothing where the server's look-up would give NULL.
    std::optional<QString> of(int group, const db::Field& code) const;
    // The text, empty where there is none; of a row's column by its name.
    QString text(int group, const db::Field& code) const { return of(group, code).value_or(QString()); }
    QString text(int group, const db::Row& r, QStringView column) const;
private:
    static quint64 key(int group, qint64 id) { return (quint64(quint32(group)) << 32) | quint32(qint32(id)); }
    QHash<quint64, std::optional<QString>> texts_;
};

// The positions of the columns a report reads in each of many rows, found
// in its first row; a column the row lacks throws as a read by name does.
class Positions {
public:
    Positions(std::initializer_list<QStringView> names) : names_(names) {}
    explicit Positions(std::vector<QStringView> names) : names_(std::move(names)) {}
    void find(const db::Row& r) const;
    int operator[](int k) const { return at_[size_t(k)]; }
    db::Field field(const db::Row& r, int k) const { return r.field(at_[size_t(k)]); }
    QDate date(const db::Row& r, int k) const;   // as Row::date reads it by name
    // The column as Row::str reads it, added to a line: a plain text or a
    // number makes no text of its own.
    void append(QString& line, const db::Row& r, int k) const;
    // The date and time as Row::dateTime's local date-time shows them (an
    // invalid date for none), from the server's parts: a local date-time is
    // made only on a day the local clocks move, where a time may shift.
    db::Stamp local(const db::Row& r, int k) const;
    // Its short date and long time, each empty where there is none.
    QString shortDate(const db::Row& r, int k) const;
    QString longTime(const db::Row& r, int k) const;
private:
    std::vector<QStringView> names_;
    mutable std::vector<int> at_;
    mutable QHash<qint64, bool> steadyDays_;   // by Julian day: the local offset holds all day
    mutable qint64 lastDay_ = std::numeric_limits<qint64>::min();   // rows of one day come together
    mutable bool lastSteady_ = false;
};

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
