#pragma once
// What a fleet handler checks when it runs and how it tells the outcome: the
// rights asked again at the click (a button enabled at login proves nothing
// once the handler is called), the work after a save that must not undo its
// "saved", and messages that are red only when something was refused.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class QDate;
class QDateTime;
class QLabel;
class QWidget;
struct Session;
namespace db { class Connection; class Row; }

namespace fleet {

// A right of the user editor: one position (index from 0), or a range of
// which any one opens the way.
struct Right {
    int index;
    const char* caption;
    int last = -1;                     // a range index..last
    bool notRefused = false;           // the range counts a character other than "0"
    const char* lastCaption = nullptr;
};

namespace rights {
inline constexpr Right Register{22, "View Funerals", 26, true};   // any funeral right opens the vehicles
inline constexpr Right Trips{62, "Create Trip", 63, false, "Admin Trip"};
inline constexpr Right TripReports{63, "Admin Trip"};
inline constexpr Right Inspect{65, "Inspect Vehicle"};
inline constexpr Right InspectReport{66, "Vehicle Report"};
inline constexpr Right ManualTrips{74, "Manual trips"};
inline constexpr Right Passengers{81, "Trip Passengers"};
inline constexpr Right CheckBattery{84, "Check Battery"};
inline constexpr Right CheckTyre{85, "Check Tyre"};
inline constexpr Right Warranty{86, "Warrantee Claims"};
inline constexpr Right AddDamages{87, "Add Damages"};
inline constexpr Right Service{88, "Service"};
inline constexpr Right BranchTransfer{89, "Branch Transfer"};
inline constexpr Right Finance{90, "Update finance"};
inline constexpr Right Insurance{91, "Update Insurance"};
inline constexpr Right Consumables{92, "Consumables"};
inline constexpr Right OrderParts{93, "Order Parts"};
inline constexpr Right NetstarBattery{94, "Netstar Battery"};
inline constexpr Right NetstarTest{95, "Netstar test"};
inline constexpr Right General{96, "Update general"};
inline constexpr Right Registration{97, "Update registration"};
inline constexpr Right Odometer{98, "Update odometer"};
inline constexpr Right Vigil{108, "Vigil trips"};
}  // namespace rights

// Why the user may not: the right's caption, or the funeral rights for the register.
QString refusal(const Right& r);
// Granted as the users row holds it at the press (a right withdrawn or given
// while the operator stays logged in counts at once); otherwise the refusal
// is said and false returned. A failed read of the rights is the database's
// error, and nothing is done.
bool allowed(Shell& w, const Right& r);
bool allowed(Shell& w, std::initializer_list<Right> all);
// The menu entries shown only to Workshop and Head Office, asked again at the click.
bool allowedCentral(Shell& w, const QString& what);

// Work after a save's COMMIT (a list refilled, an audit row): a failure there
// is reported as "<saved>, but <what> ..." and never as the save's own failure.
void afterSave(Shell& w, const QString& saved, const QString& what, const std::function<void()>& work);

// A save held by its panel (SaveHold): a save of the panel whose outcome
// stayed unknown is looked up first, and nothing is saved again unless it is
// found not on file. When this save's outcome stays unknown (the COMMIT's
// answer lost and its key not found in time) that is said, naming what the
// save was about, and its key is held for the next press. Any other failure
// of the save is told as what was not saved, naming it.

// An editor's save held so, with the entries of the press it held.
struct EditHold {
    SaveHold hold;
    QVariant key;            // the record the held press saved
    edits::Values entries;   // as the held press sent them
};
// `held` for an editor's Save of `entered` into the record `key`. Found on
// file, the held press's entries are what the row holds: `stood` gets them
// (the editor's memory takes them; not when another record is open now) and WasSaved is returned when the form still holds them;
// entries changed since stay on the form for the next press, which writes
// them: that is told and NotSaved returned. Not on file with entries changed
// since, the operator is told what this press saves.
SaveHold::Ran held(Shell& w, EditHold& h, const QVariant& key, const edits::Values& entered, const QString& what,
                   const std::function<void(const edits::Values& held)>& stood, const std::function<void()>& save);

// A press that adds rows (a fine, an event, a booking, a document): its
// writes in one keyed save, held by its panel when the outcome stays unknown,
// so that the next press looks it up first and never adds them twice.
struct NewRows {
    SaveHold hold;
    QStringList form;   // the entries of the last press that saved
};
enum class Added {
    Saved,      // written now, or held and found on file with the entries as they were: go on as after the save
    Kept,       // held and found on file, the entries changed since: they stay on the form (told)
    NotSaved,   // told why
};
// `form`: the entries this press saves; `what` names the save ("The fine").
// A save that stood once its lost answer was looked up is told as saved.
Added add(Shell& w, NewRows& n, const QString& what, const QStringList& form, const std::function<void(db::Connection&)>& write);
// A press that adds rows through a save of its own (its checks and keyed
// transaction inside `save`), held as `add` holds one: a held press found on
// file with the entries changed since returns NotSaved, the later entries
// kept on the form and told; one not on file says so and saves them now.
SaveHold::Ran held(Shell& w, NewRows& n, const QString& what, const QStringList& form, const std::function<void()>& save);

// One opened row on an editor: what its form was filled from, the row's
// key, and a save of it whose outcome stayed unknown. A form that shows no
// whole row (a failed opening, a cleared key) has none open and saves nothing.
struct RowEditor {
    edits::Row row;
    QVariant key;            // invalid: none open
    edits::Memory memory;
    EditHold hold;
    // The form was filled from `r` and reads `form` right after.
    void opened(const QVariant& k, const db::Row& r, const edits::Values& form);
    void close();
    bool isOpen() const { return key.isValid() && memory.filled; }
};
enum class Edited { Written, Unchanged, NotSaved };
// The Save of the open row: under its lock only the fields changed on the
// form, each while the row still holds what the form was filled from; one
// transaction with `more` (stamps and rows that follow from what went in:
// it gets the keys written, none when nothing was, and says whether it
// wrote anything itself). A field someone else changed too is told and
// nothing is written; the entries stay, and a second press writes over it.
// `what` names the record ("Trip 12"), `button` the one that saves it.
// Gone, changed and unknown outcomes are told; nothing written is said.
Edited saveEdit(Shell& w, RowEditor& e, const edits::Values& entered, const QString& what, const QString& button = QStringLiteral("Save"),
                const std::function<bool(db::Connection&, const QStringList& written)>& more = {});
// The refusal of a Save that finds no whole record open.
void noneOpen(const QString& what);

// A day and a time as the row's text reads them (empty for none), and back.
QString dayText(const QDate& d);
QString stampText(const QDateTime& t);
QVariant dayValue(const QString& text);
QVariant stampValue(const QString& text);

// A panel's message line: red for a refusal, green for what was done.
void say(QLabel* line, const QString& text, bool done);

}  // namespace fleet
