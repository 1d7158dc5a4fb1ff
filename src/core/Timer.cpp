#include "core/Timer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "core/LoginPanel.h"
#include "shared/CashRegister.h"
#include "shell/Shell.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Api.h"
#include "members/Api.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "tasks/Api.h"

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

void CoreTimer::databaseSteps() {
    Session& s = w.session;
    db::Connection& c = w.db();
    // A tick never waits for an outage (it goes on the ticker) and opens
    // no box: a slow answer is waited for without the waiting panel.
    const db::Connection::Quiet quiet(c);
    c.ensureConnected(kIdleMs, false);
    const QDateTime now = sysinfo::now();
    QString text;
    if (!s.UserName.isEmpty()) {
        if (auto* tasks = w.get<TasksApi>()) text = tasks->tickerText(c, {s.UserName, s.role1, s.role2, s.UserBranch, now});
        if (text.size() >= 5) w.setTicker(text, w.remindersChecked);
        else w.setTicker(QString(), false);
    }
    if (s.role1 == QLatin1String("Cashier") || s.role2 == QLatin1String("Cashier")) {
        std::optional<qlonglong> cash = cashregister::cashierFigure(c, s.UserName, now.date());
        if (cash && *cash > cashregister::cashLimit) {
            const QString n = QString::number(*cash);
            w.setTicker(text + QStringLiteral("     Too much money in your register : R ") + n + QStringLiteral(" !"), true);
            const auto* members = w.built<MembersApi>();   // no member is open on a panel not built
            audit::write(c, s, members ? members->currentMember() : QString(),
                         QStringLiteral("Cashier too much money warning. R") + n);
        }
        ui::pump();
    }
    if (auto* reports = w.built<ReportsApi>()) reports->refreshMonitor();   // a monitor not opened yet has nothing to refresh
}

void CoreTimer::tick() {
    Session& s = w.session;
    auto* login = w.get<LoginPanel>();
    if (login && !login->isHidden()) return;

    if (onUpdateWatch) onUpdateWatch();
    // The Close command stays off: closeEvent refuses it.
    ui::pump();

    // The database steps; when the server cannot be reached the log-off still happens.
    const QString earlierFailure = pendingTickError;
    bool reached = false;
    // A tick let in while an action's statement waits for its answer leaves
    // the connection to it: its database steps come with the next tick.
    const bool skipped = w.hasConnection() && w.db().busy() && !w.db().waitingForServer();
    if (!skipped) {
        try {
            databaseSteps();
            reached = true;
        } catch (const db::Error& e) {
            pendingTickError = db::explain(e);
        }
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
    if (skipped) {
        // Nothing learnt this tick.
    } else if (!reached) {
        // One line: the ticker is one line high.
        w.setTicker(QStringLiteral("The database cannot be reached : ") + pendingTickError.simplified(), true);
    } else if (!earlierFailure.isEmpty()) {
        pendingTickError.clear();
        if (s.UserName.isEmpty()) w.setTicker(QString(), false);
    }
}
