/*
 * Keeps a member's alert flags and the comments on them in the database; no widget is touched
 * here. The flags live as one string of Y and N in a policy row, and a flag's position in that
 * string also picks its date column and its row in the table of captions. Saving merges the
 * operator's switches into the string read under a row lock, then writes the row and an audit line
 * together. The history is read back out of those audit lines, so the audit text and the history
 * query must keep the same shape. Comments are rows of their own, found by member number and key.
 */
#include "members/Alerts.h"

#include "members/Rights.h"
#include "members/TabFormats.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace alerts {

namespace {

// The order is the storage format: row 0 is the first letter of newprelidno and belongs to
// aldate1. Moving a row would give stored flags another meaning, and the first kDated rows must
// stay the ones with a date column. The last row has an empty key, and the panel relies on that
// one being last when it picks the labels that take comments.
constexpr Flag kFlagTable[kFlags] = {
    {"CheckPost", "Postal Address Incorrect", "Label165", "Postal Address Incorrect", "Postal Address Incorrect", false},
    {"CheckID", "ID Nr Incorrect", "Label166", "Id Number Incorrect", "ID Number Incorrect", false},
    {"CheckCell", "CellPhone Nr Incorrect", "Label167", "CellPhone Number Incorrect", "Cell Phone Nr Incorrect", false},
    {"CheckHome", "Contact Head Office", "Label168", "Please Contact Head Office", "Please Contact Head Office", true},
    {"CheckBox18", "Check Dependants", "Label827", "Check Dependants", "Check Dependants", true},
    {"CheckBox19", "Check Premiums", "Label828", "Check Premiums", "Check Premiums", true},
    {"CheckBox20", "Read Notes", "Label829", "Read Notes", "Read Notes", true},
    {"CheckBox546", "Stop Order Premium", "Label2650", "Stop Order Premium", "Stop Order Premium", false},
    {"CheckBox586", "Check Express Post", "Label2851", "Check Express Post", "", false},
};

// The two age warnings keep the keys their comments were always stored under,
// crossed with their captions.
constexpr Commented kCommented[] = {
    {"Label165", "Postal Address Incorrect"}, {"Label166", "ID Number Incorrect"},
    {"Label167", "Cell Phone Nr Incorrect"},  {"Label168", "Please Contact Head Office"},
    {"Label827", "Check Dependants"},         {"Label828", "Check Premiums"},
    {"Label829", "Read Notes"},               {"Label2650", "Stop Order Premium"},
    {"Label2607", "Dependent allmost 21"},    {"Label2608", "Dependent over 21"},
    {"Label2609", "Dependent id wrong"},      {"Label2619", "Confirm beneficiary details"},
};

const QString kOffDate = QStringLiteral("1960/01/01");
// history() finds these audit rows by the leading "Alerts" and cuts the flags out after the
// prefix's 17 characters, so a change of this text must be made there too.
const QString kAuditPrefix = QStringLiteral("Alerts Updated : ");
}  // namespace

std::span<const Flag> flags() { return kFlagTable; }
std::span<const Commented> commentedLabels() { return kCommented; }

bool knownKey(const QString& key) {
    for (const Commented& c : kCommented)
        if (key == QLatin1String(c.key)) return true;
    return false;
}

// Accepts a string of whatever length: "YN" gives the first flag on and the other eight off, and
// letters past the ninth are ignored. Only a capital Y counts as on.
States parse(const QString& stored) {
    States s{};
    for (int i = 0; i < kFlags; ++i) s[i] = i < stored.size() && stored.at(i) == QLatin1Char('Y');
    return s;
}

// The result has one letter per flag whatever the length of the string parsed before, so callers
// may index it by flag position.
QString flagString(const States& s) {
    QString out;
    for (bool on : s) out += on ? QLatin1Char('Y') : QLatin1Char('N');
    return out;
}

// Saved and Unchanged have an empty text because neither is a refusal to tell the operator about.
QString resultText(Result r) {
    switch (r) {
    case Result::Saved: return {};
    case Result::NotAllowed: return QStringLiteral("You may not issue alerts: the right \"Issue Alerts\" is not granted.");
    case Result::NoMember: return QStringLiteral("This member is not on file any more. Nothing was saved.");
    case Result::TooShort: return QStringLiteral("A comment needs more than 3 characters.");
    case Result::Unchanged: return {};
    }
    return {};
}

namespace {
// Each flag is a field of its own: "Y" or "N".
const std::vector<edits::Field>& flagFields() {
    // The key of a field is its flag position as text, "0" to "8". valuesOf() uses the same keys,
    // and save() turns the planned ones back into positions with toInt().
    static const std::vector<edits::Field> f = [] {
        std::vector<edits::Field> out;
        for (int i = 0; i < kFlags; ++i) out.push_back({QString::number(i), QString::fromLatin1(kFlagTable[i].boxCaption)});
        return out;
    }();
    return f;
}
edits::Values valuesOf(const States& s) {
    edits::Values v;
    for (int i = 0; i < kFlags; ++i) v.insert(QString::number(i), s[i] ? QStringLiteral("Y") : QStringLiteral("N"));
    return v;
}
}  // namespace

// Works in two stages: rights and the row key are checked first, then the row is locked, merged
// and written in one transaction. The row is found by tranid; lidno goes only into the audit line.
Result save(db::Connection& c, const Session& s, const QString& tranid, const QString& lidno, const States& loaded, const States& wanted,
            QString* saved) {
    // Asked of the users row as it stands at the press.
    if (!allow::right(s, members::rights::IssueAlerts).isEmpty()) return Result::NotAllowed;
    if (tranid.isEmpty()) return Result::NoMember;
    States asked = wanted;
    const bool others = allow::right(s, members::rights::OtherAlerts).isEmpty();
    // Putting the loaded value back makes a flag the operator may not change look untouched, so it
    // drops out of the plan while the other switches are still saved.
    for (int i = 0; i < kFlags; ++i)
        if (kFlagTable[i].others && !others) asked[i] = loaded[i];
    return db::inSave(c, [&] {
        // "for update" holds the row until the transaction ends. Without it another desk could
        // write its flags between this read and the update below, and the whole string written
        // here would undo them.
        auto r = c.query(QStringLiteral("select newprelidno from lededata where tranid = ? for update"), {tranid});
        if (r.empty()) return Result::NoMember;
        const States stored = parse(r.first().str(u"newprelidno"));
        // A flag is on or off: another desk's switch of a flag is the same switch, never a clash.
        const edits::Plan p = edits::plan(flagFields(), valuesOf(loaded), valuesOf(asked), valuesOf(loaded), valuesOf(stored));
        // Starts from the stored flags, not the wanted ones. With loaded NNN, wanted YNN and
        // stored NYN in the first three places, only position 0 is written and the result is YYN:
        // the other desk's second flag survives.
        States next = stored;
        for (const QString& k : p.writes) next[k.toInt()] = asked[k.toInt()];
        const QString text = flagString(next);
        // Filled before the Unchanged return, so the caller can show the current flags even when
        // nothing was written.
        if (saved) *saved = text;
        if (p.writes.isEmpty()) return Result::Unchanged;
        QString sql = QStringLiteral("update lededata set newprelidno = ?");
        db::Params params{text};
        for (const QString& k : p.writes) {
            const int i = k.toInt();
            // Positions 7 and 8 have no date column; their change goes into the flag string alone.
            if (i >= kDated) continue;
            if (next[i]) {
                // Columns count from 1 and positions from 0: position 2 stamps aldate3. Only
                // switched flags come through this loop, so a flag that was already on keeps its
                // earlier date.
                sql += QStringLiteral(", aldate%1 = current_timestamp").arg(i + 1);
            } else {
                sql += QStringLiteral(", aldate%1 = ?").arg(i + 1);
                params << kOffDate;
            }
        }
        // The parameters must follow the order of the question marks: the flag string, one off
        // date for each dated flag switched off, and the row key last.
        sql += QStringLiteral(" where tranid = ?");
        params << tranid;
        // The flags edits::plan chose, merged into the row read under its lock.
        const db::EditorWrite planned;
        c.exec(sql, params);
        audit::write(c, s, lidno, kAuditPrefix + text);
        return Result::Saved;
    });
}

// Oldest change first. The cut starts right after the audit prefix and takes seven letters, so
// "Alerts Updated : YNNNNNNNY" gives "YNNNNNN" and the last two flags do not appear.
std::vector<Change> history(db::Connection& c, const QString& lidno) {
    std::vector<Change> out;
    for (const db::Row& r : c.query(QStringLiteral("select `User` as u, `Date` as d, Description from accesslog "
                                                   "where Member = ? and Description like 'Alerts%' order by tranid"),
                                    {lidno}))
        out.push_back({r.str(u"u"), tabs::showDateTime(r.dateTime(u"d")), r.str(u"Description").mid(17, 7)});
    return out;
}

// The descending tranid settles the order of comments with the same whena, so the three picked
// stay the latest entered.
std::vector<QString> lastComments(db::Connection& c, const QString& lidno, const QString& key) {
    std::vector<QString> out;
    for (const db::Row& r : c.query(QStringLiteral("select `user` as u, whena, comments from alert where lidno = ? and what = ? "
                                                   "order by whena desc, tranid desc limit 3"),
                                    {lidno, key}))
        out.push_back(tabs::showDate(r.date(u"whena")) + QStringLiteral(" - ") + r.str(u"u") + QStringLiteral(" - ") +
                      r.str(u"comments"));
    return out;
}

// The length is taken as typed, blanks included: "abc" is refused and "abcd" goes in. The insert
// names no whena, which leaves the time to the table.
Result addComment(db::Connection& c, const Session& s, const QString& lidno, const QString& key, const QString& comment) {
    if (comment.size() <= 3) return Result::TooShort;
    if (lidno.isEmpty() || !knownKey(key)) return Result::NoMember;
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into alert (lidno, `user`, what, comments) values (?, ?, ?, ?)"), {lidno, s.UserName, key, comment});
    });
    return Result::Saved;
}

// Every comment of the member, whatever its key, in the order entered. The numbers in the time are
// not padded with zeros, and a whena that is not a valid time gives an empty text instead of a
// date made of invalid parts.
std::vector<Comment> allComments(db::Connection& c, const QString& lidno) {
    std::vector<Comment> out;
    for (const db::Row& r : c.query(QStringLiteral("select `user` as u, whena, what, comments from alert where lidno = ? order by tranid"),
                                    {lidno})) {
        const QDateTime t = r.dateTime(u"whena");
        const QString when = t.isValid() ? QStringLiteral("%1/%2/%3  %4:%5")
                                               .arg(t.date().year())
                                               .arg(t.date().month())
                                               .arg(t.date().day())
                                               .arg(t.time().hour())
                                               .arg(t.time().minute())
                                         : QString();
        out.push_back({r.str(u"u"), when, r.str(u"what"), r.str(u"comments")});
    }
    return out;
}

}  // namespace alerts
