#include "core/Timer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "core/LoginPanel.h"
#include "platform/db/NotEditors.h"
#include "shared/CashRegister.h"
#include "shell/Shell.h"
#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Api.h"
#include "members/Api.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "tasks/Api.h"

#include <QtCore/QMetaObject>
#include <thread>

namespace timer {

QString caption(Tenant t, const QString& mymac, int nowlogged, int loginDay) {
    QString prefix;
    switch (t) {
    case Tenant::Korvel6: prefix = QStringLiteral("HVX - INTRANET   Ver : 1.6.0.2      "); break;
    case Tenant::MyComp: prefix = QStringLiteral("MyComp - INTRANET Ver : 1.6.0.2      "); break;
    case Tenant::Qrt: prefix = QStringLiteral("QRT - INTRANET   Ver : 1.6.0.2      "); break;
    case Tenant::None: return {};
    }
    return prefix + mymac + QString(16, QLatin1Char(' ')) + QString::number(nowlogged) + QStringLiteral(" / ") +
           QString::number(loginDay);
}

}  // namespace timer

namespace {
// A connection used this recently is taken as alive while its socket is
// open: the tick's own statements find out soon enough.
constexpr int kIdleMs = 30000;
}  // namespace

CoreTimer::CoreTimer(Shell& w) : w(w) {}

void CoreTimer::Reminders1Click() {
    w.session.touch();
    w.remindersChecked = !w.remindersChecked;
    if (QAction* a = w.action(QStringLiteral("Reminders1"))) a->setChecked(w.remindersChecked);
    w.setTicker(w.tickerText, w.remindersChecked);
}

// What the tick's database steps found, for the window.
struct CoreTimer::Found {
    QString user;                                 // whose tick it was
    std::optional<QString> text;                  // the ticker's text, when the operator has one
    std::optional<qlonglong> cash;                // a cashier's register
    std::vector<ReportsApi::MonitorRow> monitor;
    QString error;                                // why the database could not be reached
    QString outageAt;                             // the node of an outage the check met, if that was why
};

// The tick's database steps on a thread and a connection of their own: the
// window never waits for them, and what they find comes back to the
// window's thread as a queued call to `back`.
struct CoreTimer::Check {
    QObject back;
    db::Settings settings;                 // of the connection below
    std::unique_ptr<db::Connection> c;     // used on the thread alone, one check at a time
    std::thread thread;
    bool running = false;                  // from the start of a check until the window has its findings
    ~Check() {
        if (thread.joinable()) thread.join();
    }
};

CoreTimer::~CoreTimer() = default;

bool CoreTimer::checking() const { return check_ && check_->running; }

namespace {
bool sameServer(const db::Settings& a, const db::Settings& b) {
    return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user && a.password == b.password &&
           a.nodes == b.nodes && a.timeoutSeconds == b.timeoutSeconds;
}
}  // namespace

bool CoreTimer::startCheck() {
    if (!check_) check_ = std::make_unique<Check>();
    Check& ch = *check_;
    if (ch.running) return false;
    if (ch.thread.joinable()) ch.thread.join();   // ended: its findings are in
    const db::Settings settings = w.db().settings();
    const Session s = w.session;                  // the check reads its own copy
    const QDateTime now = sysinfo::now();
    TasksApi::TickerReader ticker = nullptr;
    if (!s.UserName.isEmpty())
        if (auto* tasks = w.get<TasksApi>()) ticker = tasks->tickerReader();
    const bool cashier = s.role1 == QLatin1String("Cashier") || s.role2 == QLatin1String("Cashier");
    const auto* members = w.built<MembersApi>();   // no member is open on a panel not built
    const QString member = members ? members->currentMember() : QString();
    Found in;
    in.user = s.UserName;
    if (auto* reports = w.built<ReportsApi>()) in.monitor = reports->monitorCashiers();   // a monitor not opened yet has nothing to refresh
    ch.running = true;
    ch.thread = std::thread([this, &ch, settings, s, now, ticker, cashier, member, f = std::move(in)]() mutable {
        bool wrote = false;
        const auto run = [&] {
            db::Connection& c = *ch.c;
            if (ticker) f.text = ticker(c, {s.UserName, s.role1, s.role2, s.UserBranch, now});
            if (cashier) {
                f.cash = cashregister::cashierFigure(c, s.UserName, now.date());
                if (f.cash && *f.cash > cashregister::cashLimit) {
                    wrote = true;
                    audit::write(c, s, member, QStringLiteral("Cashier too much money warning. R") + QString::number(*f.cash));
                }
            }
            for (ReportsApi::MonitorRow& m : f.monitor) m.cash = cashregister::monitorCash(c, m.cashier, m.branch, now.date());
        };
        try {
            if (!ch.c || !sameServer(ch.settings, settings)) {
                ch.c.reset();
                ch.settings = settings;
                ch.c = db::Connection::open(settings);
            } else {
                ch.c->ensureConnected(kIdleMs, false);
            }
            try {
                run();
            } catch (const db::Error& e) {
                // A branch with a node list goes on through the next node, as
                // the window does: the outage of the one it left is the
                // window's to tell, never a second story on the ticker. A
                // warning that may have been written is not written again.
                if (!e.isOutage() || wrote || !ch.c->hasOtherNodes()) throw;
                ch.c->ensureConnected(0, false);
                run();
            }
        } catch (const db::Error& e) {
            f.error = db::explain(e);
            if (e.isOutage()) f.outageAt = e.outageAt().isEmpty() ? ch.c ? ch.c->node() : QString() : e.outageAt();
        } catch (const std::exception& e) {
            f.error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            &ch.back,
            [this, f = std::move(f)] {
                check_->running = false;
                report(f);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// What the check found, on the window's thread; no box opens.
void CoreTimer::report(const Found& f) {
    Session& s = w.session;
    if (f.user != s.UserName) return;   // the operator changed meanwhile: the next tick is theirs
    if (!f.error.isEmpty()) {
        // An outage of a node the window's own connection has left behind
        // (it goes on through another node of the branch, and said so in its
        // box) is not this workstation's outage: the ticker says nothing of it.
        if (!f.outageAt.isEmpty() && w.db().isOpen() && w.db().node() != f.outageAt) return;
        pendingTickError = f.error;
        // One line: the ticker is one line high.
        w.setTicker(QStringLiteral("The database cannot be reached : ") + pendingTickError.simplified(), true);
        return;
    }
    QString text;
    if (f.text) {
        text = *f.text;
        if (text.size() >= 5) w.setTicker(text, w.remindersChecked);
        else w.setTicker(QString(), false);
    }
    if (f.cash && *f.cash > cashregister::cashLimit)
        w.setTicker(text + QStringLiteral("     Too much money in your register : R ") + QString::number(*f.cash) + QStringLiteral(" !"), true);
    if (!f.monitor.empty())
        if (auto* reports = w.built<ReportsApi>()) reports->showMonitor(f.monitor);
    if (!pendingTickError.isEmpty()) {
        pendingTickError.clear();
        if (s.UserName.isEmpty()) w.setTicker(QString(), false);
    }
}

void CoreTimer::tick() {
    Session& s = w.session;
    auto* login = w.get<LoginPanel>();
    if (login && !login->isHidden()) return;

    if (onUpdateWatch) onUpdateWatch();
    // The Close command stays off: closeEvent refuses it.
    ui::pump();

    // The database steps run on the check's own thread and report when they
    // end; a check still running from the last tick is left to end. When the
    // server cannot be reached the log-off still happens.
    bool failed = false;
    try {
        startCheck();
    } catch (const db::Error& e) {
        pendingTickError = db::explain(e);
        failed = true;
    }

    const bool exempt = std::any_of(w.timer.exempt.begin(), w.timer.exempt.end(), [](const auto& f) { return f(); });
    bool quit = false;
    if (!exempt) {
        auto logOff = [&](const QString& description, bool rereadMac) {
            if (rereadMac && s.mymac.size() < 8) {
                // The identifier held since start-up stays when neither source gives one.
                QString mac = sysinfo::adapterAddress();
                if (mac.isEmpty()) {
                    try {
                        mac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
                    } catch (const files::FileError&) {
                    }
                }
                if (!mac.isEmpty()) s.mymac = mac;
            }
            try {
                db::Connection& c = w.db();
                if (c.busy()) {
                    // Not the server's answer: the connection is still held by the action in hand.
                    pendingTickError =
                        QStringLiteral("The log-off was not recorded: the database connection was still busy with the action in hand.");
                    qWarning("%s: the connection was busy", qPrintable(description));
                } else {
                    const db::Connection::Quiet quiet(c);
                    const db::Keyless loggingOff(db::keyless::LoginState);
                    const db::NotAnEditor loginState(db::noteditor::LoginState);
                    c.ensureConnected(kIdleMs, false);
                    c.exec(QStringLiteral("update users set loggedon = 'N' where tranid = ?"), {s.userId});
                    audit::write(c, s, description);
                }
            } catch (const db::Error& e) {
                pendingTickError = db::explain(e);
                qWarning("%s: %s", qPrintable(description), qPrintable(e.message()));
            }
            ui::pump();
            quit = true;
        };
        const bool held = std::any_of(w.timer.keepAwake.begin(), w.timer.keepAwake.end(), [](const auto& f) { return f(); });
        if (s.Nowlogged > s.LoginDay && !held) logOff(QStringLiteral("Operator forced log off."), true);
        if (s.Nowlogged > 11 && sysinfo::now().time().hour() > 16)
            logOff(QStringLiteral("Operator forced log off, after hours."), false);
    }

    ++s.Nowlogged;
    const QString cap = timer::caption(s.tenant, s.mymac, s.Nowlogged, s.LoginDay);
    if (!cap.isEmpty()) w.setCaption(cap);
    ui::pump();
    if (quit) {
        sysinfo::quitProgram();
        return;
    }
    // No box opens inside a tick: the reason of a failed tick stands on the
    // ticker until the database answers again.
    if (failed) w.setTicker(QStringLiteral("The database cannot be reached : ") + pendingTickError.simplified(), true);
}
