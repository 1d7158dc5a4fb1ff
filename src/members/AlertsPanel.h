#pragma once
// The "Alerts" panel (Tasks > Branch Alert) that sets a member's alert flags,
// with the flags' history; and on the member's Home tab the comment panel of
// an alert or dependant warning and the list of every comment.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

#include "members/Alerts.h"

class Shell;
class MembersPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

class AlertsPanel : public QFrame {
public:
    AlertsPanel(Shell& w, MembersPanel& m);
    ~AlertsPanel() override;

    std::array<QCheckBox*, alerts::kFlags> checks;   // CheckPost ... CheckBox586, by flag position
    QPushButton *AlertOk, *AlertCancel, *AlHist;
    QLabel* Label1995;                               // the flags when the panel opened, "1" or "0" each
    QFrame* Panel33;                                 // "Alert History"
    std::unique_ptr<ui::StringGrid> stg6;
    QPushButton* AlClose;

    // On the member's Home tab.
    QLabel *Label1613, *Label1614, *Label1615, *Label1256;
    QLineEdit* Edit260;
    QPushButton *AddCommAler, *CanCommAler, *CheckAlerts, *CloseAlerts;
    std::unique_ptr<ui::StringGrid> SG11;

    void AlertsClick();
    void AlertOkClick();
    void AlertCancelClick();
    void AlHistClick();
    void AlCloseClick();
    // A click on a Home label that takes comments (Label165Click ... Label2619Click).
    void LabelClick(QLabel* label);
    void AddCommAlerClick();
    void CanCommAlerClick();
    void CheckAlertsClick();
    void CloseAlertsClick();

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    MembersPanel& m;
    alerts::States loaded_{};   // the flags the panel opened with
    void buildHome();
    // The panel filled from the Home tab's alert labels.
    void open();
};
