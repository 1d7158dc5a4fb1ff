#pragma once
// The vehicle inspection checklist (panel "vehinsp") with its defect report
// and the inspection reports dialog.
#include <QtCore/QDate>
#include <QtWidgets/QFrame>
#include <array>
#include <vector>

#include "fleet/Checks.h"
#include "platform/db/Db.h"
#include "shared/SaveHold.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct Session;

namespace fleet::insp {

constexpr int kItems = 109;      // answered Y or N
constexpr int kRequired = 107;   // the last two may stay open
struct Item {
    const char* group;
    const char* caption;
    int tab;                     // 1 to 3
};
const std::array<Item, kItems>& items();
// "group : caption", the damage event's summary and the reports' name of an item.
QString label(int index);

struct Inspection {
    QString vehreg, driver, answers, report, reso, resu, irnr;
    QDate licexp, storedLicexp;
};
// The inspection's row and, when the licence-disc date changed and the
// vehicle has no open "Registration" event, that event: one transaction.
void save(db::Connection& c, const Session& s, const Inspection& i);
// Whether the vehicle has an open damage event with this summary.
bool defectOpen(db::Connection& c, const QString& vehreg, const QString& label);
// The defect report's damage event.
void reportDefect(db::Connection& c, const Session& s, const QString& vehreg, const QString& label, const QString& detail, const QString& km,
                  const QString& driver);

// The report: its file name, and its lines for one vehicle or "All" from
// the first day to the last (whole days). One query.
QString reportName(const QString& vehicle, const QDateTime& now);
QStringList reportLines(db::Connection& c, const QString& vehicle, const QDate& from, const QDate& to);
// A field as the report writes it: quoted when it holds a comma, quote or line break.
QString csvField(const QString& v);

}  // namespace fleet::insp

class VehInspPanel : public QFrame {
public:
    explicit VehInspPanel(Shell& w);

    QPushButton *Button124, *Button125, *Button123;
    QFrame* Panel68;
    QTabWidget* PageControl3;
    std::array<QCheckBox*, fleet::insp::kItems> yes{}, no{};
    QLineEdit *Edit320, *Edit321, *Edit689;
    QDateEdit *dt27, *dt28;
    QComboBox *ComboBox60, *ComboBox61;
    QLabel *Label1430, *Label1439, *Label1440;
    QPlainTextEdit* RichEdit14;
    QPushButton *Button127, *Button132, *Button130, *Button131, *Button126;
    // the defect report
    QFrame* Panel70;
    QPlainTextEdit* RichEdit15;
    QLineEdit* Edit322;
    QLabel* Label1434;
    QPushButton *Button135, *Button134;
    // the reports dialog
    QFrame* Panel69;
    QComboBox* ComboBox59;
    QDateEdit *DT92, *dt93;
    QPushButton *Button129, *Button128;

    void InspectVehicle1Click();
    void Button124Click();
    void Button123Click();
    void CancelClick();            // the Cancel of each tab
    void CheckBox85Click(int item);
    void CheckBox110Click(int item);
    void combobox60Change();
    void combobox60Exit();
    void PageControl3Change();
    void Button127Click();
    void Button135Click();
    void Button134Click();
    void Button125Click();
    void Button129Click();
    void Button128Click();
    QString lastReport;            // the file the last Run wrote

private:
    Shell& w;
    fleet::NewRows hold_;   // an inspection whose outcome stayed unknown
    fleet::NewRows defect_;   // a defect report whose outcome stayed unknown
    void recolour();
    bool chosen(QComboBox* c) const;
    void refreshDamage(const QString& saved);
    void buildChecklist(QWidget* const* tabs);
    void groupBox(QWidget* parent, const QString& group, const std::vector<int>& items, int x, int y, int width);
};
