#pragma once
// One save of a stock panel, run the same way by every panel: a save held
// with an unknown outcome is looked up first; a database error before the
// save stood is told as not saved (and held when its outcome is unknown); an
// error after it stood comes from what followed the COMMIT and is told as
// saved. The work that follows (a list read again) runs through afterSave,
// outside the save's error handling.
#include <QtCore/QString>
#include <functional>

class SaveHold;
class Shell;

namespace stock {

enum class Ran {
    Saved,      // it ran and stood (or ran into a refusal of its own: the caller looks)
    WasSaved,   // the save held unknown was found on file: nothing was saved again
    NotSaved,   // told why; a held save stays held
};
// `what` names the save as the operator reads it ("The sale").
Ran save(Shell& w, SaveHold& hold, const QString& what, const QStringList& form, const std::function<void()>& fn);
// Work after a save that stood: an error is told as "<what> is saved, but
// the list was not read again". False when the work did not complete.
bool afterSave(Shell& w, const QString& what, const std::function<void()>& work);

}  // namespace stock
