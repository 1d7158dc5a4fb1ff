#pragma once
// Updates that are not an editor's. A press that writes values the operator
// edited in a form is an editor (edits::write): it writes only the fields
// the operator changed, each only while the row still holds what the form
// was filled from, and tells a clash. The updates below write no value a
// form was filled with, so they cannot put a stale one back over another
// desk's save; a site opens a NotAnEditor scope naming its entry while it
// sends one. Every other update a press or the timer's tick sends is an
// editor's (the tests fail any other: db::checkEditorWrites).
#include <array>
#include <atomic>
#include <string_view>

namespace db {
namespace noteditor {

enum Why {
    Stamp,
    Counter,
    StatusStep,
    Derived,
    Conditional,
    LoginState,
    Fresh,
    Appended,
    Attached,
    Count
};

struct Reason {
    Why why;
    std::string_view name;
    std::string_view reason;
};

inline constexpr std::array<Reason, Count> reasons{{
    {Stamp, "Stamp",
     "who did a step and when (a record marked seen, printed, sent, authorised or done, with its user and time): it records "
     "the press, not a value typed over another's"},
    {Counter, "Counter",
     "a number moved from what is on file (n = n + 1, a balance less an amount, the next of a series, a count taken from the "
     "rows): it adds to the row as it stands and sets no typed value over it"},
    {StatusStep, "StatusStep",
     "a record moved to its button's next state with the step's own fixed value (authorised, cancelled, closed, completed, "
     "posted, removed), or the decision its button records with who made it, not a field of a form"},
    {Derived, "Derived",
     "a figure or row that follows from what the press saved or recorded (a next check date, a total or premium worked out, a "
     "copy kept in step with its source, a key carried to the rows that name it): the press works it out, the operator does "
     "not type it"},
    {Conditional, "Conditional",
     "a value written only while the row still holds what the operator saw, the condition in the statement itself (where the "
     "column is what was read, a reading not below the one on file): it never writes over a change it did not see"},
    {LoginState, "LoginState",
     "who is logged in where and since when, and a user's own password: the log-in's and the log-off's, not a form's"},
    {Fresh, "Fresh",
     "a value typed anew into a field the row did not fill (the next fleet test set for every vehicle, a password given by "
     "the administrator): the form shows no earlier value of the row that it could put back"},
    {Appended, "Appended",
     "a note added after what the row already holds (concat on the row as it stands): it keeps every earlier note, another "
     "desk's among them"},
    {Attached, "Attached",
     "a file the operator chose to store (a scan, a manual, a slip): the file itself, never a value the form was filled with"},
}};

// Every entry has its reason, in the enum's order.
constexpr bool complete() {
    for (int i = 0; i < Count; ++i)
        if (reasons[size_t(i)].why != i || reasons[size_t(i)].reason.empty() || reasons[size_t(i)].name.empty()) return false;
    return true;
}
static_assert(complete(), "every update that is not an editor's has its reason, in the enum's order");

}  // namespace noteditor

// While a WindowWork lives on a thread (a press, the timer's tick), every
// UPDATE it sends, on any connection, is an editor's (an EditorWrite scope)
// or sent under a NotAnEditor scope naming its entry. With checkEditorWrites
// set (debug builds, and the tests) any other is handed to editorWriteFault
// (the tests fail the test in hand with its words) or, without one, logged;
// it runs on either way. Off (release builds) nothing is looked at.
extern std::atomic<bool> checkEditorWrites;
extern std::atomic<void (*)(const char* text)> editorWriteFault;

// While one lives on a thread, the updates it sends are the named entry's:
// the check lets them pass.
class NotAnEditor {
public:
    explicit NotAnEditor(noteditor::Why why);
    ~NotAnEditor();
    NotAnEditor(const NotAnEditor&) = delete;
    NotAnEditor& operator=(const NotAnEditor&) = delete;
    // The innermost scope open on the calling thread, or nullptr.
    static const noteditor::Reason* open();

private:
    const noteditor::Reason* outer_;
};

// While one lives on a thread, the updates it sends are an editor's: only
// the fields the operator changed, each while the row (read under its lock)
// still holds what the form was filled from. edits::write opens one around
// its update, and so does a save that plans with edits::plan and writes what
// that planned.
class EditorWrite {
public:
    EditorWrite();
    ~EditorWrite();
    EditorWrite(const EditorWrite&) = delete;
    EditorWrite& operator=(const EditorWrite&) = delete;
    static bool open();
};

}  // namespace db
