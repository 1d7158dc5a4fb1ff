#pragma once
// A member's alert flags (lededata.newprelidno with the dates aldate1 to
// aldate7), their history from the audit trail, and the comments that answer
// an alert or a dependant warning (table alert).
#include <QtCore/QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }
struct Session;

namespace alerts {

constexpr int kFlags = 9;
constexpr int kDated = 7;   // alerts 1 to 7 carry a date column

struct Flag {
    const char* checkBox;      // on the "Alerts" panel
    const char* boxCaption;
    const char* label;         // on the member's Home tab
    const char* labelCaption;
    const char* key;           // comment key; empty: the label takes no comments
    bool others;               // needs the "Other Alerts" right to change
};
// The nine flags in the order of the flag string.
std::span<const Flag> flags();

// A Home label that takes comments, with its key (the alert labels and the
// dependant warnings).
struct Commented {
    const char* label;
    const char* key;
};
std::span<const Commented> commentedLabels();
bool knownKey(const QString& key);

using States = std::array<bool, kFlags>;
// A stored flag string: "Y" is on, anything else (or a missing place) off.
States parse(const QString& stored);
QString flagString(const States& s);

enum class Result { Saved, NotAllowed, NoMember, TooShort, Unchanged };
QString resultText(Result r);

// Writes the flags the operator switched (`wanted` against `loaded`, the
// flags the panel opened with) onto the flags stored now; a flag the operator
// left is never written, so another desk's switch of it stays. For alerts 1
// to 7 a flag switched on stamps its date, one switched off gets
// "1960/01/01". One transaction with the audit row "Alerts Updated : " and
// the flags, only when a flag went in (else Unchanged). Without the "Other
// Alerts" right the flags that need it are not switched. `saved` receives the
// flags stored afterwards.
Result save(db::Connection& c, const Session& s, const QString& tranid, const QString& lidno, const States& loaded, const States& wanted,
            QString* saved = nullptr);

struct Change {
    QString user, date, alerts;   // alerts: the first seven flags of the saved string
};
std::vector<Change> history(db::Connection& c, const QString& lidno);

// The last three comments on a key, newest first, each "date - user - comment".
std::vector<QString> lastComments(db::Connection& c, const QString& lidno, const QString& key);
// A comment needs more than three characters.
Result addComment(db::Connection& c, const Session& s, const QString& lidno, const QString& key, const QString& comment);

struct Comment {
    QString user, when, what, comments;   // when: "2016/1/8  9:5"
};
std::vector<Comment> allComments(db::Connection& c, const QString& lidno);

}  // namespace alerts
