#pragma once
// The one window: it owns the login state, the database connection and every
// panel. Panels are siblings over the client area; opening one is show() and
// raise(), closing it is hide().
#include <QtWidgets/QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Db.h"
#include "shared/Session.h"

class QComboBox;
class QMenuBar;
class QAction;
class QLabel;
class LoginPanel;
class ChangePassPanel;
class AlarmCodePanel;
class WelcomePanel;
class SignWindow;
class SecurityPanel;
class TaskManPanel;
class ReportPanel;
class QTimer;
class PrinterSettingsPanel;
class UpdatePanel;
class HelpPanel;
class VersionPanel;
class PdfPanel;
class PleaseWaitPanel;
class ViewImagePanel;
class ReceiptProblemNotice;
namespace ui { class Ticker; }
class MembersPanel;
class NewMemberPanel;
class SysadminPanel;
class ReceiptsPanel;

// What the login fills in the panels of other subsystems; each subsystem adds
// its own rows when its panel is created.
struct LoginTargets {
    std::vector<std::pair<int, QComboBox*>> codeLists;    // code list group -> selection list
    std::vector<QComboBox*> planBranchNames;              // list 33's BranchDesc (Brpol)
    struct BranchList { QComboBox* box; QStringList leading; };
    std::vector<BranchList> branchLists;                  // in the order the login appends to them
    std::vector<std::function<void()>> eachAttempt;       // resets at every attempt (hidden columns ...)
    std::vector<std::function<void(bool afterPasswordChange)>> completed;  // resets when the login completes
    std::vector<std::function<void(const db::Row*)>> install;   // the install row, or nullptr
    std::vector<std::function<void(const db::Row&)>> operatorFound;  // the users row after the password check
    std::vector<std::function<void(bool masked)>> memberSearchMask; // hvx4.ini
};

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const QString& programFolder);
    ~MainWindow() override;

    Session session;
    std::unique_ptr<db::Connection> conn;
    db::Connection& db();            // the open connection (throws when there is none)
    void connect(const db::Settings& s);
    db::Settings connectionSettings(const QString& host, const QString& database) const;

    QWidget* client = nullptr;       // the area all panels lie over
    QMenuBar* MainMenu1 = nullptr;
    QString caption() const { return windowTitle(); }

    LoginPanel* login = nullptr;
    ChangePassPanel* changePass = nullptr;
    AlarmCodePanel* alarmcode = nullptr;
    WelcomePanel* welcome = nullptr;
    SignWindow* TForm3 = nullptr;    // the signature window, hidden until a signature is taken
    PrinterSettingsPanel* printerSettings = nullptr;   // PanSett
    UpdatePanel* UpdateProg = nullptr;   // program updates, system files and Exit
    HelpPanel* ghelp = nullptr;          // help pages
    VersionPanel* Verpan = nullptr;      // version history
    // Shared panels.
    PdfPanel* pdfPan = nullptr;
    PleaseWaitPanel* pleaseWait = nullptr;
    ViewImagePanel* viewImage = nullptr;
    ReceiptProblemNotice* panel98 = nullptr;
    ui::Ticker* ALScrollingText1 = nullptr;   // the reminder ticker

    // Panels of the other subsystems (created by createSubsystemPanels).
    SecurityPanel* Security = nullptr;
    TaskManPanel* taskman = nullptr;
    ReportPanel* Report = nullptr;
    MembersPanel* members = nullptr;
    NewMemberPanel* newMember = nullptr;   // PanNewMem, on the member panel
    SysadminPanel* sysadmin = nullptr;
    ReceiptsPanel* receipts = nullptr;   // PanNewRec and the Receipts tab

    LoginTargets targets;


    // Menu entries the core itself uses; the rest of the menu lives in Menu.cpp.
    QAction* GetF9number1 = nullptr;
    QAction* AlarmCodes1 = nullptr;
    // A main-menu entry (or submenu) by its name, nullptr when there is none.
    QAction* action(const QString& name) const;
    // Connects a menu entry or button, found by name, to its handler; an entry
    // that waited for its panel is enabled. False when there is no such control.
    bool wire(const QString& name, std::function<void()> handler);
    // Entries and buttons whose panel is not built yet stay disabled; the
    // login gates never enable them.
    static void markUnwired(QObject* o);
    static bool unwired(const QObject* o);

    void FormCreate();
    void openPanel(QWidget* p);      // show and bring to the front
    void closePanel(QWidget* p);     // hide
    void setMainMenuShown(bool shown);
    bool mainMenuShown() const;
    // The front-most visible panel (tests and the timer ask).
    QWidget* frontPanel() const;

    // The steps of a completed login shared by the login and the password change.
    void completeLogin(bool afterPasswordChange);
    // Shows a platform or database error report.
    void report(const QString& text);

    // The two-minute timer (Timer.cpp), running from the login on.
    QTimer* Timer1 = nullptr;
    void Timer1Timer();
    void Reminders1Click();            // Settings > "Tasks"
    bool remindersChecked = true;      // "Tasks" is checked: the ticker shows the tasks
    QString tickerText;                // the scrolling ticker's text (ALScrollingText1)
    bool tickerShown = false;
    // The program update's part of each tick; nothing when empty.
    std::function<void()> onUpdateWatch;
    // Why the last tick could not reach the database; shown when it answers again.
    QString pendingTickError;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool ticking_ = false;
};

// Builds the main menu (entries with the system's names and captions).
void buildMainMenu(MainWindow& w);
// Creates the panels of the other subsystems and registers what the login
// fills in them; defined beside the program, which links every subsystem.
void createSubsystemPanels(MainWindow& w);
// The number of the member open on the member panel (the caption of
// CurrentMem), empty when none; defined beside createSubsystemPanels.
QString currentMemberNumber(const MainWindow& w);
