#include "app/Timer.h"

#include "platform/ui/Ticker.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app/LoginPanel.h"
#include "app/MainWindow.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/ReportPanel.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskSchema.h"

namespace timer {

const QStringList& tickerRoles() {
    static const QStringList roles = {
        QStringLiteral("HOD"), QStringLiteral("Manager"), QStringLiteral("Cashier"), QStringLiteral("Workshop_Admin"),
        QStringLiteral("Workshop_Officials"), QStringLiteral("Workshop_Official_on_call"),
        QStringLiteral("Workshop_Official_not_on_call")};
    return roles;
}

namespace {

const int slots = 15;

// "(a1 or a2 ... a15)" over the assignee slots, each with the operator's name bound.
QString anySlot(const QString& perSlot, const QString& user, db::Params& p, const QDateTime* now = nullptr) {
    QStringList parts;
    for (int n = 1; n <= slots; ++n) {
        parts << perSlot.arg(n);
        p << user;
        if (now) p << *now;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void append(QString& text, const db::Result& rows) {
    for (const db::Row& r : rows)
        text += r.str(u"taskfrom") + QStringLiteral(" : ") + r.str(u"description") + QString(13, QLatin1Char(' '));
}

}  // namespace

QString tickerText(db::Connection& c, const TickerInput& in) {
    QString text;
    const QString open = QStringLiteral("(taskstat%1 <> 'Completed' or taskstat%1 is null)");

    // Personal one-time tasks: open in a slot of the operator, and no slot of the operator completed.
    {
        db::Params p{in.now};
        QString sql = QStringLiteral("select taskfrom, description from tasks where recur = '0' and taskstat <> 'Completed' "
                                     "and startdate <= ? and ");
        sql += anySlot(QStringLiteral("(taskto%1 = ? and ") + open + QLatin1Char(')'), in.user, p);
        sql += QStringLiteral(" and not ") + anySlot(QStringLiteral("coalesce(taskto%1 = ? and taskstat%1 = 'Completed', 0)"), in.user, p);
        append(text, c.query(sql + QStringLiteral(" order by tranid"), p));
    }
    // Personal recurring tasks whose next occurrence in the operator's slot is due.
    {
        db::Params p{1, in.now};
        QString sql = QStringLiteral("select taskfrom, description from tasks where recur = ? and taskstat <> 'Completed' "
                                     "and startdate <= ? and ");
        sql += anySlot(QStringLiteral("(taskto%1 = ? and ") + open + QStringLiteral(" and recurdate%1 <= ? and recurdate%1 < enddate)"),
                       in.user, p, &in.now);
        append(text, c.query(sql + QStringLiteral(" order by tranid"), p));
    }

    // Role tasks, matched on the first slot, with the progress of the operator's branch.
    const QStringList columns = db::columnNames(c, QStringLiteral("tasks"));
    const QString stem = tasks::branchStem(in.branch);
    auto has = [&](const QString& name) { return columns.contains(name, Qt::CaseInsensitive); };
    // A branch without its columns has no role-task progress to show.
    if (in.branch.isEmpty() || !has(stem + QStringLiteral("stat")) || !has(stem + QStringLiteral("RECUR"))) return text;
    const QString stat = db::quoteIdent(stem + QStringLiteral("stat"), columns);
    const QString recur = db::quoteIdent(stem + QStringLiteral("RECUR"), columns);
    const bool role1 = tickerRoles().contains(in.role1);
    const bool role2 = tickerRoles().contains(in.role2);
    auto oneTime = [&](const QString& role) {
        append(text, c.query(QStringLiteral("select taskfrom, description from tasks where taskto1 = ? and recur = '0' "
                                            "and startdate <= ? and ") + stat + QStringLiteral(" <> 'Completed' order by tranid"),
                             {role, in.now}));
    };
    auto recurring = [&](const QString& role, bool openOnly) {
        append(text, c.query(QStringLiteral("select taskfrom, description from tasks where taskto1 = ? and recur = '1' "
                                            "and startdate <= ? and enddate >= ? and ") + recur + QStringLiteral(" <= ?") +
                                 (openOnly ? QStringLiteral(" and taskstat <> 'Completed'") : QString()) +
                                 QStringLiteral(" order by tranid"),
                             {role, in.now, in.now, in.now}));
    };
    if (role1) oneTime(in.role1);
    if (role2) oneTime(in.role2);
    if (role1) recurring(in.role1, false);
    if (role2) recurring(in.role2, true);
    return text;
}

qlonglong registerCash(db::Connection& c, const QString& cashier, const QString& cashup, const QDate& today) {
    // Receipt numbers are digits: "999" lies below "1000".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const bool numeric = digits.match(cashup).hasMatch();
    const QString after = numeric ? QStringLiteral("(case when kwitno regexp '^[0-9]+$' "
                                                   "then cast(kwitno as decimal(40,0)) > cast(? as decimal(40,0)) else kwitno > ? end)")
                                  : QStringLiteral("kwitno > ?");
    db::Params p{cashup};
    if (numeric) p << cashup;
    p << QDateTime(today, QTime(0, 0)) << cashier;
    auto r = c.query(QStringLiteral("select coalesce(sum(cast(bedrag as signed)), 0) as cash from lidkwit where ") + after +
                         QStringLiteral(" and datemod > ? and operator = ?"),
                     p);
    return r.empty() ? 0 : r.first().toInt(u"cash");
}

std::optional<qlonglong> cashierFigure(db::Connection& c, const QString& user, const QDate& today) {
    auto u = c.query(QStringLiteral("select cashup from users where name = ? order by tranid limit 1"), {user});
    if (u.empty()) return std::nullopt;
    qlonglong cash = registerCash(c, user, u.first().str(u"cashup"), today);
    auto removed = c.query(QStringLiteral("select regremove from users where name = ? and regremdate > ? order by tranid limit 1"),
                           {user, QDateTime(today, QTime(0, 0))});
    if (!removed.empty()) cash -= removed.first().toInt(u"regremove");
    return cash;
}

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

void setTicker(MainWindow& w, const QString& text, bool shown) {
    w.tickerText = text;
    w.tickerShown = shown;
    if (ui::Ticker* t = w.ALScrollingText1) {
        t->setText(text);
        t->setEnabled(shown);
        t->setVisible(shown);
    }
}

}  // namespace timer

namespace {
bool panelShown(const MainWindow& w, const char* name) {
    auto* p = w.findChild<QWidget*>(QString::fromLatin1(name));
    return p && !p->isHidden();
}
}  // namespace

void MainWindow::Reminders1Click() {
    session.touch();
    remindersChecked = !remindersChecked;
    if (auto* a = findChild<QAction*>(QStringLiteral("Reminders1"))) a->setChecked(remindersChecked);
    timer::setTicker(*this, tickerText, remindersChecked);
}

void MainWindow::Timer1Timer() {
    // A modal box inside a tick lets the next tick in; one tick at a time.
    if (ticking_) return;
    ticking_ = true;
    struct Guard { bool& b; ~Guard() { b = false; } } guard{ticking_};
    Session& s = session;
    if (login && !login->isHidden()) return;

    if (onUpdateWatch) onUpdateWatch();
    // The Close command stays off: closeEvent refuses it.
    ui::pump();
    auto* recorder = findChild<QWidget*>(QStringLiteral("Panel92"));
    auto* recording = findChild<QLabel*>(QStringLiteral("Label1610"));
    if (recorder && recording && recording->text() == QLatin1String("Recording") && recorder->isHidden()) recorder->show();

    // The database steps; when the server cannot be reached the log-off still happens.
    const QString earlierFailure = pendingTickError;
    bool reached = false;
    try {
        db::Connection& c = db();
        c.ensureConnected();
        const QDateTime now = sysinfo::now();
        const QString role1 = taskman ? taskman->Label1569->text() : QString();
        const QString role2 = taskman ? taskman->Label1570->text() : QString();
        QString text;
        if (!s.UserName.isEmpty()) {
            text = timer::tickerText(c, {s.UserName, role1, role2, s.UserBranch, now});
            if (text.size() >= 5) timer::setTicker(*this, text, remindersChecked);
            else timer::setTicker(*this, QString(), false);
        }
        if (role1 == QLatin1String("Cashier") || role2 == QLatin1String("Cashier")) {
            std::optional<qlonglong> cash = timer::cashierFigure(c, s.UserName, now.date());
            if (cash && *cash > timer::cashLimit) {
                const QString n = QString::number(*cash);
                timer::setTicker(*this, text + QStringLiteral("     Too much money in your register : R ") + n + QStringLiteral(" !"), true);
                audit::write(c, s, currentMemberNumber(*this), QStringLiteral("Cashier too much money warning. R") + n);
            }
            ui::pump();
        }
        if (Report) Report->refreshMonitor();
        reached = true;
    } catch (const db::Error& e) {
        pendingTickError = e.message();
    }

    const Config& conf = s.config;
    const QString admin = conf.value(QStringLiteral("AdminName")).toUpper();
    auto* edit6 = findChild<QLineEdit*>(QStringLiteral("Edit6"));
    const bool exempt = !admin.isEmpty() && s.UserName.toUpper() == admin && edit6 &&
                        edit6->text() == conf.value(QStringLiteral("IdleExemptPhrase"));
    bool quit = false;
    if (!exempt) {
        auto logOff = [&](const QString& description, bool rereadMac) {
            if (rereadMac && s.mymac.size() < 8) {
                s.mymac = sysinfo::adapterAddress();
                if (s.mymac.isEmpty()) s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
            }
            try {
                db::Connection& c = db();
                c.ensureConnected();
                c.exec(QStringLiteral("update users set loggedon = 'N' where tranid = ?"), {login->userId});
                audit::write(c, s, description);
            } catch (const db::Error& e) {
                pendingTickError = e.message();
                qWarning("%s: %s", qPrintable(description), qPrintable(e.message()));
            }
            ui::pump();
            quit = true;
        };
        if (s.Nowlogged > s.LoginDay && !panelShown(*this, "ghelp") && !panelShown(*this, "opPanel"))
            logOff(QStringLiteral("Operator forced log off."), true);
        if (s.Nowlogged > 11 && sysinfo::now().time().hour() > 16)
            logOff(QStringLiteral("Operator forced log off, after hours."), false);
    }

    ++s.Nowlogged;
    const QString cap = timer::caption(s.tenant, s.mymac, s.Nowlogged, s.LoginDay);
    if (!cap.isEmpty()) setWindowTitle(cap);
    ui::pump();
    if (quit) {
        sysinfo::quitProgram();
        return;
    }
    // The reason of a failed tick is shown once the database answers again.
    if (reached && !earlierFailure.isEmpty()) {
        pendingTickError.clear();
        report(earlierFailure);
    }
}
