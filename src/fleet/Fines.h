#pragma once
// Drivers' fines (panel "driverinf", Funerals > Drivers), incident reports
// (panel "accidentrep", Tasks > Incident Report) and the branch inspection
// page (panel "branchinsp", Tasks > Inspections > Branch).
#include <QtCore/QDate>
#include <QtWidgets/QFrame>
#include <memory>

#include "fleet/Checks.h"
#include "platform/db/Db.h"

class Shell;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
namespace ui { class StringGrid; }

namespace fleet::fines {
inline const QString kWholePoints = QStringLiteral("The points lost must be a whole number.");
// The driver's 15 points less those of the fines not yet expired on `today`.
qlonglong pointsLeft(db::Connection& c, const QString& driver, const QDate& today);
}

class FinesPanel : public QFrame {
public:
    explicit FinesPanel(Shell& w);
    ~FinesPanel() override;
    QComboBox *ComboBox154, *ComboBox155;
    QLabel* Label2011;
    std::unique_ptr<ui::StringGrid> sg200;
    QLineEdit *Edit558, *Edit559;
    QDateEdit *dt200, *dt201;
    QPushButton *Button362, *Button361;

    void Drivers1Click();
    void ComboBox154Change();
    void Button362Click();
    void Button361Click();

private:
    Shell& w;
    fleet::NewRows added_;   // a fine whose outcome stayed unknown
    void listFines();   // the chosen driver's fines and points
};

class IncidentPanel : public QFrame {
public:
    explicit IncidentPanel(Shell& w);
    ~IncidentPanel() override;
    std::unique_ptr<ui::StringGrid> sg47;
    QPushButton *Button352, *Button351;
    QFrame* Panel139;
    QLineEdit *Edit546, *Edit547, *Edit548;
    QPlainTextEdit *Memo7, *Memo8;
    QDateEdit *dt126, *dt127;
    QTimeEdit *dt128, *dt129;
    QLabel *Label1986, *Label1987, *Label1988;
    QPushButton *Button349, *Button350;

    void IncidentReport1Click();
    void Button352Click();
    void Button350Click();
    void Button351Click();
    void sg47SelectCell(int col, int row);
    void Button349Click();

private:
    Shell& w;
    bool mayView() const;
    void emptyForm();
    void fillList();
    fleet::RowEditor comments_;   // the opened report's management comments
    fleet::NewRows added_;        // a new report whose outcome stayed unknown
};

class BranchInspPanel : public QFrame {
public:
    explicit BranchInspPanel(Shell& w);
    QPushButton* CanBrInsp;
    void BranchInspection1Click();
    void CanBrInspClick();

private:
    Shell& w;
};
