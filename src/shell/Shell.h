#pragma once
// What panels and subsystems see of the main window: the login state, the
// database, error reports, the client area every panel lies over, opening and
// closing panels, menu entries and welcome buttons by name, the tables that
// subsystems add their rows to (login, timer, gates, layout), the handler
// guard, and a typed registry of the subsystems' APIs and panels.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shared/Session.h"
#include "shell/Gates.h"
#include "shell/Layout.h"

class QAction;
class QComboBox;
class QWidget;
namespace db { class Connection; class Error; class Result; class Row; struct Settings; }

// What the login fills in the panels of every subsystem; each subsystem adds
// its rows from its install.
struct LoginTargets {
    std::vector<std::pair<int, QComboBox*>> codeLists;    // code list group -> selection list
    std::vector<QComboBox*> planBranchNames;              // list 33's BranchDesc (Brpol)
    struct BranchList { QComboBox* box; QStringList leading; };
    std::vector<BranchList> branchLists;                  // in the order the login appends to them
    std::vector<std::function<void()>> startup;           // the tenant's settings were read at start-up
    std::vector<std::function<void()>> eachAttempt;       // resets at every attempt (hidden columns ...)
    std::vector<std::function<void(bool afterPasswordChange)>> completed;  // resets when the login completes
    std::vector<std::function<void(const db::Row*)>> install;   // the install row, or nullptr
    std::vector<std::function<void(const db::Row&)>> operatorFound;  // the users row after the password check
    std::vector<std::function<void(bool masked)>> memberSearchMask; // hvx4.ini
    // Reads without values a subsystem needs once the login completes: they go
    // to the server with the login's own lists, all in one round trip, and
    // each answer reaches its `use` in the order added.
    struct Read { QString sql; std::function<void(const db::Result&)> use; };
    std::vector<Read> reads;
};

// What the window has been through so far: a panel built later is given the
// same (see Shell::later). The core's start-up and login note it here.
struct Progress {
    bool started = false;          // the onStart rows ran
    bool startupRan = false;       // LoginTargets::startup ran
    bool laidOut = false;          // the layout was applied (at a press of Enter)
    bool attempted = false;        // LoginTargets::eachAttempt ran
    std::shared_ptr<const db::Row> user;   // the users row the last login found
    // The gate steps applied since the last layout, in order (step, after a password change).
    std::vector<std::pair<gates::Step, bool>> gates;
    // The last completed login: its answers (code lists, branches, install row,
    // then each LoginTargets::Read), and whether it followed a password change.
    bool completed = false;
    bool afterPasswordChange = false;
    std::shared_ptr<const std::vector<db::Result>> answers;
    bool masked = false;
    // While a panel built later catches up: the gates and the layout act only
    // on the widgets under these, and note nothing here.
    std::vector<QWidget*> scope;
};

// What the two-minute timer asks of the subsystems.
struct TimerHooks {
    std::vector<std::function<void()>> steps;       // the tick, in order (the core adds its own)
    std::vector<std::function<bool()>> keepAwake;   // a panel in use holds the idle log-off back
    std::vector<std::function<bool()>> exempt;      // the operator is exempt from the idle log-off
};

class Shell {
public:
    Shell();
    virtual ~Shell();

    Session session;
    QWidget* client = nullptr;       // the area all panels lie over
    LoginTargets targets;
    TimerHooks timer;
    std::vector<gates::Gate> gateRows;
    // Runs once every subsystem is installed (the core's start-up first).
    std::vector<std::function<void()>> onStart;
    layout::Rows layoutRows;

    // The open connection; throws db::Error when there is none.
    virtual db::Connection& db() = 0;
    virtual bool hasConnection() const = 0;
    virtual void connect(const db::Settings& s) = 0;
    // The account from hvx.conf for a host and database chosen on the login panel.
    db::Settings connectionSettings(const QString& host, const QString& database) const;
    // Once the operator's branch is known: the connection moves to the
    // first node of the branch's node list (hvx.conf Nodes.<branch>) that
    // takes work. Reported, never thrown, when none can be reached.
    void useBranchNodes();

    // Shows a platform or database error report.
    virtual void report(const QString& text) = 0;

    // Show and bring to the front, with the screen it lies on; a panel marked
    // "hvxCovers" (one that stands for its whole screen) takes all of that screen.
    virtual void openPanel(QWidget* p) = 0;
    virtual void closePanel(QWidget* p) = 0;    // hide, with the panels laid over it
    virtual QWidget* frontPanel() const = 0;    // the front-most visible panel
    virtual QWidget* home() = 0;                // the welcome panel
    // The titles of the panels still shown that hold input the operator
    // changed since first touching them after they were last opened.
    virtual QStringList unsavedPanels() const = 0;

    // Connects a menu entry or welcome button, found by name, to its handler;
    // an entry that waited for its panel is enabled. False when there is none.
    virtual bool wire(const QString& name, std::function<void()> handler) = 0;
    virtual QAction* action(const QString& name) const = 0;
    // Shows or enables a control, menu entry or tab page ("Pages[6]") by name,
    // as the gates do; an entry whose handler is not wired is never enabled.
    virtual void setShown(const QString& name, bool shown) = 0;
    virtual void setEnabled(const QString& name, bool enabled) = 0;
    // Runs fn with names looked up in one index of the window taken first:
    // the gates set hundreds of controls, each a search of the window otherwise.
    virtual void withNameIndex(const std::function<void()>& fn) = 0;
    virtual void setMainMenuShown(bool shown) = 0;
    virtual bool mainMenuShown() const = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;

    // The reminder ticker along the window's bottom.
    virtual void setTicker(const QString& text, bool shown) = 0;
    QString tickerText;
    bool tickerShown = false;
    bool remindersChecked = true;      // Settings > "Tasks" is checked
    // A click on the ticker (while it shows); the task manager sets it.
    std::function<void()> tickerClick;

    // The two-minute timer: started when the login completes; runs the steps.
    virtual void startTimer() = 0;
    void Timer1Timer();

    // The handler guard: resets the idle counter, refuses a second run of the
    // same handler that the user starts while one is busy (a click while a
    // save lets the message loop run; a handler calling itself is no second
    // run), and reports a database or file error instead of letting it escape.
    // False when the handler did not complete.
    // Before the outermost handler runs it makes sure the connection is alive,
    // reconnecting after a server restart or a lost connection.
    bool guard(const char* name, const std::function<void()>& handler);
    // A handler's form and what the panel does after its save. A held save
    // found on file at the next press is a save that stood: with the form's
    // entries as the held press left them, `saved` runs in place of the
    // handler; changed since, they stay on the form for the next press and
    // the operator is told so. Not on file with the entries changed since,
    // the operator is told what the press saves now. `what` names what the
    // handler saves ("The comment"): a failure before a save stood is told
    // as it not saved.
    struct HeldForm {
        const QWidget* form = nullptr;
        std::function<void()> saved;
        QString what = {};
    };
    bool guard(const char* name, const std::function<void()>& handler, const HeldForm& held);
    // The operator's rights and branch lock as they stand in the users row (by
    // its key): one read per press, shared by every check of the outermost
    // handler's run; outside a handler, a read of its own.
    // Session::storedRights calls it.
    StoredRights rightsAsStored();
    // The connection check of the guard, for the few handlers that run
    // outside it: false (and reported) when the server cannot be reached.
    bool connectionReady();
    // Reports an error the way the guard does (for handlers that go on): a
    // plain sentence, the server's own text on a detail line.
    void reportError(const std::exception& e);
    // Runs work that follows a save that stood (`savedBut`: "Claim 41 is
    // saved, but the member was not read again"): an error it meets, here or
    // in a handler it calls, is reported as that sentence and the reason,
    // never as if nothing was saved. False when the work did not complete.
    bool afterSave(const QString& savedBut, const std::function<void()>& work);
    // Saves that stood on the connection so far: a mark for savedSince.
    quint64 savesStood();
    // A save stood since `mark`, and no other began after it: an error now
    // comes from the work that follows the save, never "not saved".
    bool savedSince(quint64 mark);
    // The same since the outermost handler began (the guard's mark).
    bool savedInHandler();
    // Reports an error the way the guard does, for a handler that runs
    // outside it: as `savedBut` ("The dependant is saved, but the list was
    // not read again") when a save stood since `mark` and the error came after.
    void reportSince(const std::exception& e, quint64 mark, const QString& savedBut);
    // A save's error as the operator reads it (`what`: "The sale"; `since`:
    // savesStood() as the save began): not saved, or saved when it stood and
    // the error came from what followed it.
    QString explainSave(const db::Error& e, const QString& what, quint64 since);

    template <class T> void provide(T* p) { registry_[std::type_index(typeid(T))] = p; }
    // nullptr until the subsystem that provides it is installed. A panel
    // registered with later() that provides T is built now.
    template <class T> T* get() const {
        auto it = registry_.find(std::type_index(typeid(T)));
        if (it == registry_.end() && buildFor(std::type_index(typeid(T)))) it = registry_.find(std::type_index(typeid(T)));
        return it == registry_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // As get(), but never builds: nullptr while the panel waits.
    template <class T> T* built() const {
        auto it = registry_.find(std::type_index(typeid(T)));
        return it == registry_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Panels built when first needed, so that the login shows without them.
    // `build` creates the panel (or the few panels of one screen), provides
    // them and adds their login rows; the menu entries, gates and layout rows
    // stay in install. The shell builds it on the first get() of a type in T,
    // on a name lookup (wire, setShown, setEnabled, panel()) that finds nothing
    // built, or with buildPanels(); then the new panels catch up with what the
    // window has been through (Progress): the start-up rows, the layout, the
    // gate steps and the login's lists, as if they had been built at start-up.
    template <class... T> void later(std::function<void()> build) {
        addLater({std::type_index(typeid(T))...}, std::nullopt, std::move(build));
    }
    // As later(), for panels that lie in the screen of the panel providing
    // Host: built together with it (at once when it is built already).
    template <class Host, class... T> void laterWith(std::function<void()> build) {
        addLater({std::type_index(typeid(T))...}, std::type_index(typeid(Host)), std::move(build));
    }
    // Builds every panel still waiting (a test that walks the whole window).
    void buildPanels();
    // Builds waiting panels, in the order they were registered, until
    // `found` holds; false when it never does.
    bool buildUntil(const std::function<bool()>& found);
    int panelsWaiting() const;
    Progress progress;

private:
    struct Later;
    void addLater(std::vector<std::type_index> types, std::optional<std::type_index> host, std::function<void()> build);
    bool buildFor(std::type_index t) const;
    void build(Later& l);
    struct Marks;
    Marks marks() const;
    void catchUp(const Marks& from, const Marks& to, const std::vector<QWidget*>& roots);
    std::vector<std::unique_ptr<Later>> later_;
    int building_ = 0;

    std::unordered_map<std::type_index, void*> registry_;
    struct Busy { const char* name; int depth; };
    std::vector<Busy> busy_;
    // A handler's save whose outcome stayed unknown and reached the guard:
    // its key, by the handler's name, looked up at that handler's next press
    // before it runs again.
    struct HeldSave {
        QString key;
        QStringList entries;   // the form's, as the held press left them
    };
    std::unordered_map<std::string, HeldSave> heldSaves_;
    enum class Held { None, Found, Unknown };
    Held heldSave(const char* name, const HeldForm& held, bool& laterKept);
    QStringList afterSave_;
    quint64 stoodMark_ = 0;
    bool ticking_ = false;
    std::optional<StoredRights> pressRights_;   // the stored rights and lock as this press read them
};
