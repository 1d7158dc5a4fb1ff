#pragma once
// The vehicle event log (Panel176 over the vehicle panel) with its event
// dialog Panel177.
#include <QtWidgets/QFrame>
#include <memory>

#include "fleet/Checks.h"
#include "platform/db/Db.h"

class Shell;
class VehiclePan;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct Session;
namespace ui { class StringGrid; }

namespace fleet::vehlog {
inline const QString kBadRef = QStringLiteral("This vehicle's next event number is not a number; correct it on the vehicle first.");
// A new event with the vehicle's next reference number, taken and written
// in the event's own transaction. Empty, or the refusal.
QString add(db::Connection& c, const Session& s, const QString& vehreg, const QString& categ, const QString& desc, const QString& task, int year);
// The waiting (null whoconf) or the done events, newest first, streamed into
// the grid; one query.
void list(db::Connection& c, ui::StringGrid& g, bool done, int minRows);
}  // namespace fleet::vehlog

class VehLogPanel : public QFrame {
public:
    VehLogPanel(Shell& w, VehiclePan& v);
    ~VehLogPanel() override;

    QPushButton* Button600;                   // on the vehicle panel
    std::unique_ptr<ui::StringGrid> sg209;
    QRadioButton *RadioButton18, *RadioButton19;
    QPushButton *Button599, *Button598;
    QFrame* Panel177;
    QComboBox *ComboBox290, *ComboBox291;
    QLineEdit* Edit545;
    QPlainTextEdit* Memo32;
    QLabel *Label2669, *Label2670;
    QPushButton *Button601, *Button602, *Button603;

    void Button600Click();
    void RadioButton18Click();
    void RadioButton19Click();
    void sg209SelectCell(int col, int row);
    void Button599Click();
    void Button601Click();
    void Button602Click();
    void Button603Click();
    void Button598Click();

private:
    Shell& w;
    void fillVehicles();
    void refill(bool done);
    bool mayComplete() const;
    fleet::RowEditor event_;   // the event opened from the list
    edits::Values eventForm() const;
    bool saveOpened(const QString& button, bool done);
};
