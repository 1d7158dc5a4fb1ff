#pragma once
// The reports panel: six report tabs; the "Monitor" tab holds the cashier
// monitor, the cash-up receipt number and the money removed from a register.
#include <QtWidgets/QFrame>

#include "reports/Api.h"
#include "reports/Catalogue.h"
#include "reports/CashierTimes.h"
#include <QtCore/QHash>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ui/Ui.h"
#include "shared/KeptThread.h"
#include "shell/Allow.h"

class Shell;
struct StoredRights;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QCheckBox;
class QTabWidget;
class QPlainTextEdit;
class QDateEdit;
namespace db { class Connection; }

namespace reports {
// The whole rands of a typed removal: an optional "R", digits (blanks may
// group them) and cents after a "," or "." that are dropped; "R 1 200,50"
// is 1200. None, and why in `why`, for anything else ("abc", "-50").
std::optional<qlonglong> removalAmount(const QString& typed, QString* why = nullptr);

// The rights the report panel asks at the click.
namespace rights {
inline constexpr allow::Right Policies{8, "Print Reports Policies"};
inline constexpr allow::Right Financial{38, "Print Reports Financial"};
inline constexpr allow::Right Other{39, "Print Reports Other"};
inline constexpr allow::Right Branch{40, "Print Reports Branch"};
inline constexpr allow::Right Monitor{46, "Monitor Cashiers"};
}  // namespace rights
}

class ReportPanel : public QFrame, public ReportsApi {
public:
    explicit ReportPanel(Shell& w);
    ~ReportPanel() override;

    QLabel* Label364;
    QPlainTextEdit* RunSummary;   // what the last run wrote and skipped, one line a report
    QPushButton* CancelRun;  // shown while a run works
    QPushButton* CloseRep;
    QTabWidget* PageControl1;
    QWidget *TabPol, *TabFin, *TabOther, *TabBranch, *TabMon, *TabSheet6;

    // The report tabs: every box and input of the catalogue, by name.
    QHash<QString, QCheckBox*> boxes;
    QHash<QString, QDateEdit*> dates;
    QHash<QString, QLineEdit*> edits;
    QHash<QString, QComboBox*> combos;
    QPushButton *RunRep, *Button138, *Button197, *Button156;
    QPushButton *Button83, *Button76, *Button84;
    QComboBox *CashierName, *combobox78, *ComboBox190, *ComboBox192, *ComboBox158, *ComboBox24;
    QCheckBox* box(const char* name) const { return boxes.value(QString::fromLatin1(name)); }
    QDateEdit* date(const char* name) const { return dates.value(QString::fromLatin1(name)); }
    QLineEdit* textEdit(const char* name) const { return edits.value(QString::fromLatin1(name)); }
    QComboBox* combo(const char* name) const { return combos.value(QString::fromLatin1(name)); }

    // Monitor tab
    QCheckBox* CashMon;
    QComboBox* combobox17;
    QLineEdit* Edit69;
    QPushButton* Button27;
    QLineEdit* Edit401;
    QPushButton* Button198;
    QPushButton* AddGrid;
    QPushButton* Button47;
    ui::StringGrid* Mongrid;
    QLabel* Label722;
    QFrame* Panel11;
    QPushButton* CashDen;

    // Opens the panel (welcome "Reports", Export > "Reports").
    void Reports1Click();
    void CloseRepClick();
    // The four Run buttons and the three single-report buttons.
    void RunRepClick() { runTab(reports::Tab::Policies); }
    void Button138Click() { runTab(reports::Tab::Financial); }
    void Button197Click() { runTab(reports::Tab::Other); }
    void Button156Click() { runTab(reports::Tab::Branch); }
    void Button83Click() { runSingle(0); }
    void Button76Click() { runSingle(1); }
    void Button84Click() { runSingle(2); }
    void CancelRunClick();
    bool running() const { return running_; }
    // What the last run wrote (in order) and whether it ended whole.
    struct RunOutcome {
        QStringList files;
        QStringList lines;   // the summary's lines
        bool failed = false, cancelled = false;
    };
    const RunOutcome& lastRun() const { return lastRun_; }
    void PageControl1Change();
    void AddGridClick();
    void MongridSelectCell(int col, int row);
    void Button47Click();
    void Button27Click();
    void Button198Click();
    void CashDenClick();
    // The refresh of the Cash column, all three steps on the window's connection.
    void refreshMonitor();
    std::vector<MonitorRow> monitorCashiers() override;
    void showMonitor(const std::vector<MonitorRow>& rows) override;
    QDate activeTo() const override;

private:
    Shell& w;
    bool cashierChosen() const;
    // The users row the Monitor's cashier entry names (by the key it carries);
    // none, and why, for a text that is not an entry.
    std::optional<reports::Cashier> chosenCashier(QString* why);
    // The Monitor tab's right and a cashier chosen from the list, or said why not.
    bool mayRecord(const QString& what);
    void buildReportTabs();
    struct Job {
        QString name, caption;
        reports::ReportFn fn;
    };
    void runTab(reports::Tab tab);
    void runSingle(int index);
    // Runs the jobs in a worker on its own connection; returns when it ended.
    // `stood`: the users row as the press read it (rights and branch lock).
    void runJobs(std::vector<Job> jobs, QStringList skipped, const QString& finished, const StoredRights& stood);
    reports::Inputs readInputs() const;
    // Tells the run to stop, and stops the statement it has in hand.
    void stopRun();
    bool running_ = false;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<db::Connection> runDb_;   // used by the worker alone
    // The run's connection while its worker runs, for Cancel to stop the
    // statement in hand; whether Cancel cut one off on its way.
    std::mutex runMutex_;
    db::Connection* inHand_ = nullptr;
    std::atomic<bool> cut_{false};
    RunOutcome lastRun_;
    // The runs' worker, kept from run to run (ended before the connection it uses).
    KeptThread runThread_;
};
