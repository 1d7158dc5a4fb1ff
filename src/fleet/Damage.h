#pragma once
// The damage register: the filters and "New Event" on the vehicle record's
// Damage tab, and the damage dialog Panel65 laid over the vehicle panel.
#include <QtCore/QDate>
#include <QtWidgets/QFrame>

#include "fleet/Checks.h"
#include "platform/db/Db.h"
#include "shared/SaveHold.h"

class Shell;
class VehiclePan;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct Session;

namespace ui { class StringGrid; }

namespace fleet::damage {

struct Event {
    qlonglong tranid = 0;        // 0: a new event
    QString vehreg, refnr, reqnr, amount, ordnr, repaired, kmread, detail, completion, reporter, driver, whatwrong, branchcomm, reprefnr, irnr;
    QDate reqdate, whenrep;
    bool fixed = false, saldeduc = false, netcheck = false;
    bool deductionDone = false;  // "Salary Deduction Done" ticked
};
struct Saved {
    qlonglong tranid = 0;
    bool deductionMarked = false;   // this save marked the deduction done
};
// Inserts a new event.
Saved save(db::Connection& c, const Session& s, const Event& e);
// A stored event as its dialog edits it: the row's fields and the form's
// values in the row's text.
const edits::Row& row();
edits::Values values(const Event& e);
// In the save of a stored event, after its changed fields: who saved it
// (when anything went in), and the salary deduction marked done once, with
// its audit row. True when the deduction was marked.
bool afterEdit(db::Connection& c, const Session& s, const Event& e, const QStringList& written);
// Records ("Y", "N") or withdraws (" ") the repair decision of a saved event.
void decide(db::Connection& c, const Session& s, qlonglong tranid, const QString& mustrep);
// The list of a vehicle into its grid: all, or those with fixed exactly "Y"
// or "N". One query, streamed.
void list(db::Connection& c, ui::StringGrid& g, const QString& vehreg, const QString& fixed, int minRows);

inline const QString kNotSaved = QStringLiteral("Save this event first: a decision is recorded on a saved event.");
inline const QString kNotDecider = QStringLiteral("Only management decides whether damage is repaired.");

}  // namespace fleet::damage

class DamagePanel : public QFrame {
public:
    DamagePanel(Shell& w, VehiclePan& v);

    // on the Damage tab
    QPushButton* Button122;
    QCheckBox *CheckBox134, *CheckBox200, *CheckBox201;
    // the dialog (this frame is Panel65)
    QLabel *Label1406, *Label1771, *Label1544, *Label1447;
    QLineEdit *Edit303, *Edit304, *Edit305, *Edit306, *Edit307, *Edit308, *Edit309, *Edit310, *Edit323, *Edit324, *Edit325, *Edit554, *Edit661;
    QDateEdit *dt31, *dt35;
    QPlainTextEdit* RichEdit16;
    QCheckBox *CheckBox109, *CheckBox339, *SalDone, *CheckBox456, *CheckBox394, *CheckBox395;
    QPushButton *Button121, *Button120;

    void Button122Click();
    void sgd6SelectCell(int col, int row);
    void Button121Click();
    void Button120Click();
    void CheckBox394Click();
    void CheckBox395Click();
    void CheckBox134Click();
    void CheckBox200Click();
    void CheckBox201Click();
    void Edit306DblClick();

private:
    Shell& w;
    fleet::NewRows hold_;   // a damage event whose outcome stayed unknown
    fleet::RowEditor event_;   // the stored event the dialog shows
    fleet::damage::Event entered() const;
    VehiclePan& v;
    bool decider() const;
    void decision(QCheckBox* box, const char* value);
    void filter(QCheckBox* box, const QString& fixed);
    void listDamage(const QString& fixed);
};
