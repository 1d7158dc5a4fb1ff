#pragma once
// Writes that may run outside a keyed save. A press whose answer was lost is
// pressed again; a write in a keyed save (db::inSave) is then found on file
// and not sent twice. The writes below have no key because sending them twice
// leaves what sending them once leaves, or the key would guard nothing; a
// write site opens a Keyless scope naming its entry while it sends one.
// Everything else a press or the timer's tick writes runs in a keyed save
// (the tests fail any other: db::checkKeyedWrites).
#include <array>
#include <string_view>

namespace db {
namespace keyless {

enum Why {
    LoginState,
    PayrollListHold,
    AuditTrail,
    ProcedureRead,
    Repricing,
    ImportLines,
    Count
};

struct Reason {
    Why why;
    std::string_view name;
    std::string_view reason;
};

inline constexpr std::array<Reason, Count> reasons{{
    {LoginState, "LoginState",
     "who is logged in where and since when (the log-in, the timer's and the update's log-off, and their audit rows): "
     "each sets it as it stands, so a second one sets the same"},
    {PayrollListHold, "PayrollListHold",
     "a payroll run holds and frees its list of lines by setting a mark: setting it twice is setting it once, and the run's "
     "posting is keyed"},
    {AuditTrail, "AuditTrail",
     "a row of the audit trail written on its own (a record opened, a list shown or printed, and the marks that it was "
     "seen; a refusal; what a press did): a press that ran again did so again, and its second row says so. An audit row "
     "of a save is written in the save's transaction and goes with its key"},
    {ProcedureRead, "ProcedureRead",
     "a stored procedure called with nothing to write, only for what it lists (the stocktake's list, asked without "
     "counts): a call that writes nothing cannot write twice"},
    {Repricing, "Repricing",
     "a member's opening writes back the premiums its additional policies have now: it sets each to the value read, so a "
     "second opening sets the same, and a key would cost an opening two round trips for nothing"},
    {ImportLines, "ImportLines",
     "a payment file's run: each group claims every line by its own key (the file and the line's bytes) in the group's "
     "transaction, with the group's counts and result lines; a group sent again finds its lines claimed and posts none "
     "twice, and the run's own row is set as it stands"},
}};

// Every entry has its reason, in the enum's order.
constexpr bool complete() {
    for (int i = 0; i < Count; ++i)
        if (reasons[size_t(i)].why != i || reasons[size_t(i)].reason.empty()) return false;
    return true;
}
static_assert(complete(), "every keyless write has its reason, in the enum's order");

}  // namespace keyless

// While one lives on a thread, the writes it sends are the named entry's:
// the check lets them pass outside a keyed save.
class Keyless {
public:
    explicit Keyless(keyless::Why why);
    ~Keyless();
    Keyless(const Keyless&) = delete;
    Keyless& operator=(const Keyless&) = delete;
    // The innermost scope open on the calling thread, or nullptr.
    static const keyless::Reason* open();

private:
    const keyless::Reason* outer_;
};

}  // namespace db
