#pragma once
// Reopening a saved arrangement into the wizard pages and the register's
// side panels: the row is read whole, the lists it chooses from are read in
// one more statement, and each value is written after the values a page
// rule could recompute, so the pages end up holding the saved row.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class Shell;
class ViewArrange;
class QCheckBox;
namespace db { class Row; }

namespace funerals::reopen {

// Page rules of the field-rule files that the reopening runs where it
// changes their controls, as an operator's change would. Each does nothing
// until the file that owns the rule sets it (from its install). A rule that
// is already bound to its control's change or toggle signal runs by itself
// and needs no hook.
struct Hooks {
    std::function<void(ViewArrange&, QCheckBox* box)> coffinSize;    // a size box CheckBox1..5 was ticked
    std::function<void(ViewArrange&, QCheckBox* box)> commission;    // CheckBox36, 37, 352 or 354 was ticked
    std::function<void(ViewArrange&)> subTrip;                       // CheckBox280 changed
    std::function<void(ViewArrange&)> flowerAmount;                  // FlowerAm changed
    std::function<void(ViewArrange&)> packageOptions;                // CheckBox541 or CheckBox542 changed
    std::function<void(ViewArrange&)> kilometres;                    // KmIn1Exit then KmOut1Exit, at the end
    // The follow-up panels' own controls: the workshop's acknowledgement and
    // update (with the bookings), the authorisation buttons and the tracked
    // kilometres (with the transfers).
    std::function<void(ViewArrange&, const db::Row&)> workshop;
    std::function<void(ViewArrange&, const db::Row&)> tracked;
};
Hooks& hooks();

// Loads the arrangement `tranid`; false when there is no such row (the
// operator is told, and the pages keep what they held).
bool load(Shell& w, ViewArrange& v, qlonglong tranid);
// The first arrangement (by tranid) of a deceased's identity number, read
// and loaded in the same two statements; its tranid, or 0 with nothing
// changed and nothing said when there is none or the number is empty.
qlonglong loadOfDeceased(Shell& w, ViewArrange& v, const QString& decid);
// Loads a row read whole from funeral.
bool loadRow(Shell& w, ViewArrange& v, const db::Row& row);

// The actual-coffin variants of a coffin (compared upper-cased); none for
// a coffin without variants.
QStringList coffinVariants(const QString& coffin);

// The stock the actual-coffin list is read from: how many leading
// characters of the coffin text its descriptions begin with (0: every coffin).
int coffinPrefix(const QString& coffin);

}  // namespace funerals::reopen
