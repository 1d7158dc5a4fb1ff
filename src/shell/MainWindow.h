#pragma once
// The one window: it owns the login state, the database connection and the
// client area every panel lies over. Panels are siblings; opening one is
// show() and raise(), closing it is hide(). It knows no subsystem's panel:
// each subsystem installs itself through Shell.
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/Shell.h"

class QMenuBar;
class QTimer;
class WelcomePanel;
class PdfPanel;
class PleaseWaitPanel;
class ViewImagePanel;
class ReceiptProblemNotice;
class WaitingPanel;
namespace ui { class Ticker; }

class MainWindow : public QMainWindow, public Shell {
public:
    explicit MainWindow(const QString& programFolder);
    ~MainWindow() override;

    db::Connection& db() override;
    bool hasConnection() const override { return bool(conn); }
    void connect(const db::Settings& s) override;
    void report(const QString& text) override;
    void openPanel(QWidget* p) override;
    void closePanel(QWidget* p) override;
    QWidget* frontPanel() const override;
    QWidget* home() override;
    QStringList unsavedPanels() const override;
    bool wire(const QString& name, std::function<void()> handler) override;
    QAction* action(const QString& name) const override;
    void setShown(const QString& name, bool shown) override;
    void setEnabled(const QString& name, bool enabled) override;
    void withNameIndex(const std::function<void()>& fn) override;
    void setMainMenuShown(bool shown) override;
    bool mainMenuShown() const override;
    QString caption() const override { return windowTitle(); }
    void setCaption(const QString& text) override { setWindowTitle(text); }
    void setTicker(const QString& text, bool shown) override;
    void startTimer() override;

    // Entries and buttons whose panel is not built yet stay disabled; the
    // login gates never enable them.
    static void markUnwired(QObject* o);
    static bool unwired(const QObject* o);

    // Runs the start-up steps once every subsystem is installed.
    void start();

    // A shared panel, built when first used (as a panel registered with
    // later() is): use it as the pointer it stands for.
    template <class T> class Panel {
    public:
        explicit Panel(Shell& s) : s_(s) {}
        T* get() const { return s_.get<T>(); }
        operator T*() const { return get(); }
        T* operator->() const { return get(); }

    private:
        Shell& s_;
    };

    std::unique_ptr<db::Connection> conn;
    // Shown while the connection waits for its server or node.
    WaitingPanel* waitingPanel = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QTimer* Timer1 = nullptr;
    // The shared panels.
    Panel<WelcomePanel> welcome{*this};
    Panel<PdfPanel> pdfPan{*this};
    Panel<PleaseWaitPanel> pleaseWait{*this};
    Panel<ViewImagePanel> viewImage{*this};
    Panel<ReceiptProblemNotice> panel98{*this};
    ui::Ticker* ALScrollingText1 = nullptr;   // the reminder ticker
    QAction* GetF9number1 = nullptr;
    QAction* AlarmCodes1 = nullptr;

    struct NameIndex;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    template <class F> void forName(const QString& name, F&& fn);
    // Handlers for the welcome panel's buttons, wired when it is built.
    std::vector<std::pair<QString, std::function<void()>>> welcomeWires_;
    std::unique_ptr<NameIndex> names_;
    // What each panel the operator touched held just before the first touch.
    class Watch;
    friend class Watch;
    Watch* watch_ = nullptr;
    using Held = std::vector<std::pair<QPointer<QWidget>, QString>>;
    std::unordered_map<QWidget*, Held> touched_;
};

// Builds the main menu (entries with the system's names and captions).
void buildMainMenu(MainWindow& w);
