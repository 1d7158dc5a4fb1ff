#include "shell/MainWindow.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <algorithm>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <utility>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/Ui.h"
#include "shared/Tenant.h"
#include "shell/GridColumns.h"
#include "shell/SharedPanels.h"
#include "shell/WaitingPanel.h"
#include "shell/Stretch.h"
#include "shell/WelcomePanel.h"

namespace {

// A panel's title: its first bold caption, else its name.
QString titleOf(const QWidget* panel) {
    for (QObject* o : panel->children())
        if (auto* l = qobject_cast<QLabel*>(o); l && l->font().bold() && !l->text().trimmed().isEmpty()) return l->text().trimmed();
    return panel->objectName();
}

}  // namespace

// Watches every widget of the program: a grid keeps its columns fitting its
// texts from its first showing; the operator's first key or click on a panel
// notes what the panel's inputs held just before.
class MainWindow::Watch : public QObject {
public:
    explicit Watch(MainWindow& w) : QObject(&w), w_(w) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Polish:
            if (auto* t = qobject_cast<QTableView*>(o)) layout::keepColumnsFitting(t);
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            if (QWidget* panel = panelOf(o); panel && !w_.touched_.count(panel)) {
                Held h;
                for (QWidget* c : panel->findChildren<QWidget*>())
                    if (QString v = ui::entry(c); !v.isNull()) h.emplace_back(c, v);
                w_.touched_[panel] = std::move(h);
            }
            break;
        case QEvent::Hide:
            if (o->isWidgetType() && static_cast<QWidget*>(o)->parentWidget() == w_.client) w_.touched_.erase(static_cast<QWidget*>(o));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The panel of the client area a widget lies on (not the welcome panel).
    QWidget* panelOf(QObject* o) const {
        if (!o->isWidgetType()) return nullptr;
        auto* wd = static_cast<QWidget*>(o);
        while (wd && wd->parentWidget() != w_.client) wd = wd->parentWidget();
        return wd && wd != w_.built<WelcomePanel>() ? wd : nullptr;
    }
    MainWindow& w_;
};

MainWindow::MainWindow(const QString& programFolder) {
    setObjectName(QStringLiteral("TForm1"));
    session.curdir = QDir::cleanPath(programFolder);
    session.config = Config::load(session.curdir);
    session.tenant = tenant::fromFolder(session.curdir);
    setWindowTitle(tenant::designedCaption);
    QFont f(QStringLiteral("Arial"), 8);
    setFont(f);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(797, 517);
    setCentralWidget(client);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    buildMainMenu(*this);

    // The welcome panel shows after the login: built then (or when first used).
    later<WelcomePanel>([this] {
        auto* p = new WelcomePanel(*this);
        provide(p);
        // The installation's name and logo, once the start-up has read the settings.
        targets.startup.push_back([this, p] { p->applyTenant(tenant::settingsFor(session.tenant, session.config)); });
        for (auto& [name, handler] : std::exchange(welcomeWires_, {})) wire(name, std::move(handler));
    });
    createSharedPanels(*this);
    dialogs::setParentWindow(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(120000);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    watch_ = new Watch(*this);
    qApp->installEventFilter(watch_);
    // The layout is for the screen this window stands on.
    sysinfo::setScreenSource([self = QPointer<QWidget>(this)]() -> QScreen* { return self ? self->screen() : nullptr; });
}

// The watch goes first: the panels closing as the window goes must not reach it.
MainWindow::~MainWindow() { delete watch_; }

void MainWindow::start() {
    layout::centre(*this);
    for (size_t i = 0; i < onStart.size(); ++i) onStart[i]();
    progress.started = true;
}

db::Connection& MainWindow::db() {
    if (!conn) throw db::Error(2006, QStringLiteral("Not connected to the database"));
    return *conn;
}

void MainWindow::connect(const db::Settings& s) {
    conn.reset();
    // Waits for the database keep the window painting behind this panel.
    if (!waitingPanel) waitingPanel = new WaitingPanel(this);
    conn = db::Connection::open(s, waitingPanel);
}

void MainWindow::report(const QString& text) { dialogs::error(text); }

void MainWindow::closeEvent(QCloseEvent* e) {
    // The program ends only through Exit, the update and the timer's log-off.
    e->ignore();
}

void MainWindow::openPanel(QWidget* p) {
    // Opened afresh: what it holds now is what the operator starts from.
    touched_.erase(p);
    // A panel that stands for a whole screen covers all of it: nothing of the screen shows beside it.
    if (p->property("hvxCovers").toBool() && p->parentWidget() && p->geometry() != p->parentWidget()->rect()) {
        p->setGeometry(p->parentWidget()->rect());
        layout::stretch::fit(p);
    }
    p->show();
    p->raise();
    // A panel laid over part of a screen comes to the front with its screen.
    QWidget* screen = p;
    while (screen->parentWidget() && screen->parentWidget() != client) screen = screen->parentWidget();
    if (screen != p && screen->parentWidget() == client && !screen->isHidden()) screen->raise();
}

void MainWindow::closePanel(QWidget* p) {
    p->hide();
    // What lay over the screen closes with it: it opens again as itself.
    for (QWidget* over : p->findChildren<QWidget*>())
        if (over->property("hvxOverlay").toBool() && !over->isHidden()) over->hide();
    ui::pump();
}

QWidget* MainWindow::home() { return welcome.get(); }

QStringList MainWindow::unsavedPanels() const {
    QStringList out;
    for (const auto& [panel, before] : touched_) {
        if (panel->isHidden()) continue;
        const bool changed = std::any_of(before.begin(), before.end(), [](const auto& h) { return h.first && ui::entry(h.first) != h.second; });
        if (changed) out << titleOf(panel);
    }
    out.sort();
    return out;
}

QAction* MainWindow::action(const QString& name) const {
    for (QAction* a : MainMenu1->findChildren<QAction*>(name)) return a;
    return nullptr;
}

bool MainWindow::wire(const QString& name, std::function<void()> handler) {
    // A welcome button waits for its panel, which the wiring does not build.
    if (!built<WelcomePanel>() && WelcomePanel::holds(name)) {
        welcomeWires_.emplace_back(name, std::move(handler));
        return true;
    }
    QObject* o = nullptr;
    // A button of a panel not built yet: built now.
    buildUntil([&] {
        o = action(name);
        if (!o) o = findChild<QPushButton*>(name);
        return o != nullptr;
    });
    if (!o) return false;
    if (auto* a = qobject_cast<QAction*>(o)) QObject::connect(a, &QAction::triggered, this, [handler] { handler(); });
    else ui::onClick(static_cast<QPushButton*>(o), handler);
    if (unwired(o)) {
        o->setProperty("hvxUnwired", false);
        if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(true);
        else static_cast<QWidget*>(o)->setEnabled(true);
    }
    return true;
}

void MainWindow::markUnwired(QObject* o) {
    o->setProperty("hvxUnwired", true);
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(false);
    else if (auto* wd = qobject_cast<QWidget*>(o)) wd->setEnabled(false);
}

bool MainWindow::unwired(const QObject* o) { return o->property("hvxUnwired").toBool(); }

// The first object of each name as findChild finds it: a parent's own
// children before their children's, in order.
struct MainWindow::NameIndex {
    QHash<QString, QAction*> actions;
    QHash<QString, QWidget*> widgets;
    QHash<QString, QTabWidget*> tabs;

    void addRoot(QWidget* root) {
        const QString n = root->objectName();
        if (!n.isEmpty()) {
            if (!widgets.contains(n)) widgets.insert(n, root);
            if (auto* t = qobject_cast<QTabWidget*>(root); t && !tabs.contains(n)) tabs.insert(n, t);
        }
        add(root);
    }

    void add(const QObject* parent) {
        const QObjectList& kids = parent->children();
        for (QObject* o : kids) {
            const QString n = o->objectName();
            if (n.isEmpty()) continue;
            if (auto* a = qobject_cast<QAction*>(o)) {
                if (!actions.contains(n)) actions.insert(n, a);
            } else if (o->isWidgetType()) {
                if (!widgets.contains(n)) widgets.insert(n, static_cast<QWidget*>(o));
                if (auto* t = qobject_cast<QTabWidget*>(o); t && !tabs.contains(n)) tabs.insert(n, t);
            }
        }
        for (QObject* o : kids) add(o);
    }
};

namespace {

using NameIndex = MainWindow::NameIndex;

template <class T>
T* find(const QWidget& w, const NameIndex* ix, const QHash<QString, T*> NameIndex::*map, const QString& name) {
    return ix ? (ix->*map).value(name) : w.findChild<T*>(name);
}

// A tab page given as "Tabs[n]": the tab control and the page's index.
std::pair<QTabWidget*, int> tabPage(const QWidget& w, const NameIndex* ix, const QString& name) {
    if (!name.endsWith(QLatin1Char(']'))) return {nullptr, -1};
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    auto m = re.match(name);
    if (!m.hasMatch()) return {nullptr, -1};
    auto* tabs = find(w, ix, &NameIndex::tabs, m.captured(1));
    int i = m.captured(2).toInt();
    if (!tabs || i >= tabs->count()) return {nullptr, -1};
    return {tabs, i};
}

// A page found by its own name inside a tab control.
std::pair<QTabWidget*, int> ownTab(QWidget* wd) {
    if (auto* stack = qobject_cast<QStackedWidget*>(wd->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) return {tabs, tabs->indexOf(wd)};
    return {nullptr, -1};
}

template <class F>
bool forTarget(const QWidget& w, const NameIndex* ix, const QString& name, F&& fn) {
    if (auto [tabs, i] = tabPage(w, ix, name); tabs) return fn(static_cast<QObject*>(tabs), tabs, i), true;
    if (auto* a = find(w, ix, &NameIndex::actions, name)) return fn(static_cast<QObject*>(a), nullptr, -1), true;
    if (auto* wd = find(w, ix, &NameIndex::widgets, name)) {
        auto [tabs, i] = ownTab(wd);
        return fn(static_cast<QObject*>(wd), i >= 0 ? tabs : nullptr, i), true;
    }
    return false;
}

}  // namespace

void MainWindow::withNameIndex(const std::function<void()>& fn) {
    if (names_) return fn();
    names_ = std::make_unique<NameIndex>();
    // A panel built later is given the gates alone.
    if (progress.scope.empty()) names_->add(this);
    for (QWidget* root : progress.scope) names_->addRoot(root);
    struct Drop {
        std::unique_ptr<NameIndex>& n;
        ~Drop() { n.reset(); }
    } drop{names_};
    fn();
}

// Outside the gates' index, a name that no built panel holds builds the
// waiting panels until one does; the gates give a panel built later its rows.
template <class F>
void MainWindow::forName(const QString& name, F&& fn) {
    if (names_) return void(forTarget(*this, names_.get(), name, fn));
    buildUntil([&] { return forTarget(*this, nullptr, name, fn); });
}

void MainWindow::setShown(const QString& name, bool shown) {
    forName(name, [&](QObject* o, QTabWidget* tabs, int i) {
        if (tabs) return tabs->setTabVisible(i, shown);
        if (auto* a = qobject_cast<QAction*>(o)) return a->setVisible(shown);
        static_cast<QWidget*>(o)->setVisible(shown);
    });
}

void MainWindow::setEnabled(const QString& name, bool enabled) {
    forName(name, [&](QObject* o, QTabWidget* tabs, int i) {
        if (tabs) return tabs->setTabEnabled(i, enabled);
        if (enabled && unwired(o)) return;
        if (auto* a = qobject_cast<QAction*>(o)) return a->setEnabled(enabled);
        static_cast<QWidget*>(o)->setEnabled(enabled);
    });
}

void MainWindow::setMainMenuShown(bool shown) { MainMenu1->setVisible(shown); }
bool MainWindow::mainMenuShown() const { return !MainMenu1->isHidden(); }

QWidget* MainWindow::frontPanel() const {
    const auto kids = client->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* wd = qobject_cast<QFrame*>(*it);   // panels, not the ticker
        if (wd && !wd->isHidden()) return wd;
    }
    return nullptr;
}

void MainWindow::setTicker(const QString& text, bool shown) {
    tickerText = text;
    tickerShown = shown;
    if (ui::Ticker* t = ALScrollingText1) {
        t->setText(text);
        t->setEnabled(shown);
        t->setVisible(shown);
    }
}

void MainWindow::startTimer() { Timer1->start(); }
