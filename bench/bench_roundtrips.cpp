// What each action costs over a branch's link: every action runs through a
// proxy that adds 0, 1 and 20 ms of round trip, and prints its median time,
// its statements (prepares apart) and its round trips, beside the same
// statements sent bare over a plain connection through the same proxy. Then
// eight cashiers issue receipts at once, on one branch and on eight, at 0 and
// 1 ms. The password check alone is timed too, as most of a login is hashing.
// First of all, at 0 and 1 ms, a lone statement as a press sends it, spaced
// 80 ms apart as single presses are and back to back: what handing it to the
// connection's thread and back costs beside the bare statement. Among the
// actions, a report run whose report sends one statement: the run's fixed cost.
// With HVX_BENCH_STATEMENTS set, each action's statements are printed once.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <cstdio>
#include <mysql.h>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "app/Subsystems.h"
#include "core/LoginPanel.h"
#include "core/Passwords.h"
#include "members/MembersPanel.h"
#include "members/NewMemberSave.h"
#include "payments/ImportRun.h"
#include "payments/ReceiptsPanel.h"
#include "platform/print/Printers.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/ReportFile.h"
#include "platform/db/WindowThread.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"
#include "shell/WelcomePanel.h"
#include "shared/Config.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_members");

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double p90(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() * 9 / 10];
}

// Eight cashiers, each on its own connection through the proxy, on one branch or on eight.
void cashiers(bench::DelayProxy& proxy, double rtt, bool oneBranch, const QStringList& members) {
    proxy.setRoundTrip(rtt);
    constexpr int count = 8, each = 150;
    db::Settings st = bench::server();
    st.database = kDatabase;
    st.port = proxy.port();
    std::vector<std::unique_ptr<db::Connection>> conns;
    for (int t = 0; t < count; ++t) conns.push_back(db::Connection::open(st));
    const bench::CashierRun run = bench::cashiers(conns, members, each, [oneBranch](int t) {
        return oneBranch ? QStringLiteral("Branch 01") : QStringLiteral("Branch %1").arg(t + 1, 2, 10, QLatin1Char('0'));
    });
    std::printf("%-28s %5.0f ms rtt  %8.1f receipts/s (%d receipts, %d refused or failed)\n",
                oneBranch ? "8 cashiers, one branch" : "8 cashiers, eight branches", rtt, run.perSecond, run.receipts, run.failed);
    std::fflush(stdout);
}

// A lone statement as a press sends it: the window idle in its event loop
// for a while (as between an operator's presses), then a press through the
// guard that sends one statement; beside it the same statement over a plain
// connection through the proxy, after the same pause. Samples interleaved.
// With no pause the same, back to back, for comparison. Prints the medians
// and what the press costs beyond the bare statement, with the round trips
// the proxy counted per press.
void lone(bench::DelayProxy& proxy, MainWindow& w, const db::Settings& viaProxy, double rtt, int pauseMs, int samples) {
    proxy.setRoundTrip(rtt);
    MYSQL* bare = mysql_init(nullptr);
    unsigned proto = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(bare, MYSQL_OPT_PROTOCOL, &proto);
    if (!mysql_real_connect(bare, viaProxy.host.toUtf8().constData(), viaProxy.user.toUtf8().constData(),
                            viaProxy.password.toUtf8().constData(), viaProxy.database.toUtf8().constData(), viaProxy.port, nullptr, 0))
        std::abort();
    auto idle = [pauseMs] {
        if (pauseMs <= 0) return;
        QEventLoop loop;
        QTimer::singleShot(pauseMs, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Measured as the window hands it over: to the connection's own thread.
    if (!db::window::home(w.db().waiting)) std::abort();
    static const char sql[] = "select 1";
    std::vector<double> program, plain;
    long trips = 0;
    for (int i = 0; i < 2 * samples + 2; ++i) {
        const bool own = i % 2 == 0, warm = i < 2;
        idle();
        proxy.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        if (own) {
            if (!w.guard("Bench", [&] { w.db().query(QString::fromLatin1(sql)); })) std::abort();
        } else {
            if (mysql_real_query(bare, sql, sizeof sql - 1)) std::abort();
            MYSQL_RES* res = mysql_store_result(bare);
            if (!res) std::abort();
            mysql_free_result(res);
        }
        const double ms = t.nsecsElapsed() / 1e6;
        if (warm) continue;
        (own ? program : plain).push_back(ms);
        if (own) trips += proxy.roundTrips();
    }
    mysql_close(bare);
    const double p = median(program), b = median(plain);
    std::printf("%-28s %3.0f ms rtt  %s  median %6.3f ms  bare %6.3f ms  hand-off %+6.3f ms  (90%%: %6.3f, bare %6.3f ms)  round trips %4.2f  "
                "samples %d+%d\n",
                pauseMs > 0 ? "lone statement, spaced" : "lone statement, back to back", rtt,
                pauseMs > 0 ? qPrintable(QStringLiteral("%1 ms apart").arg(pauseMs, 3)) : "          ", p, b, p - b, p90(program),
                p90(plain), double(trips) / samples, samples, samples);
    std::fflush(stdout);
    proxy.setRoundTrip(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir reportsOut;
    qputenv("HVX_REPORTS", reportsOut.path().toUtf8());
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt")}, QStringLiteral("Receipt"));
    print::Recorder recorder(QSize(576, 3000), 203);
    const bench::Scale scale;
    bench::Stage stage = bench::stage(kDatabase, [&](db::Connection& c) {
        bench::generateMembers(c, scale);
        c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    });
    if (!stage.window) return 1;
    db::Connection* admin = stage.admin.get();
    bench::DelayProxy& proxy = *stage.proxy;
    const QString folder = stage.folder;
    const db::Settings server = bench::server();
    using bench::Action;

    QStringList inForce;
    for (const db::Row& r : admin->query(QStringLiteral("select lidno from lededata where status in (3, 8) and initialpayment > 0 "
                                                        "order by rand(7) limit 400")))
        inForce << r.str(u"lidno");
    QRandomGenerator rnd(4711);

    // The login, from a new window each time.
    std::unique_ptr<MainWindow> fresh;
    Action login{"login", 20,
                 [&] {
                     admin->exec(QStringLiteral("update users set LoggedOn = 'N'"));
                     fresh = app::makeMainWindow(folder);
                     auto* l = fresh->get<LoginPanel>();
                     l->DataHost->setEditText(server.host);
                     l->DataName->setEditText(kDatabase);
                     l->UsersName1->setText(QStringLiteral("ADMIN"));
                     l->Password->setText(QStringLiteral("admin1"));
                 },
                 [&] {
                     fresh->get<LoginPanel>()->GoInClick();
                     if (!fresh->session.loggedIn) std::abort();
                 }};
    login.connects = true;

    MainWindow& w = *stage.window;
    w.welcome->BitBtn1->click();
    MembersPanel& m = *w.get<MembersPanel>();
    w.session.PrinterOn = QStringLiteral("Y");

    // An opening re-prices the member's additional policies whose premium
    // changed: the premiums as they were are put back after each run, for the
    // bare side (and the next opening) to find them as the program did.
    QString number;
    db::Result premiums;
    Action open{"member open", 200,
                [&] {
                    m.EditFind->setText(QStringLiteral("0"));
                    number = bench::memberNumber(1 + int(rnd.bounded(scale.members)));
                    premiums = admin->query(QStringLiteral("select tranid, secpol1premie, secpol2premie, secpol3premie, secpol4premie, "
                                                           "secpol5premie, secpol6premie, secpol7premie from extrapol where mainpol = ?"),
                                            {number});
                },
                [&] {
                    m.EditFind->setText(number);
                    if (m.CurrentMem->text() != number) std::abort();
                },
                [&] {
                    for (const db::Row& r : premiums) {
                        db::Params back;
                        for (int i = 1; i <= 7; ++i) back << r.value(QStringLiteral("secpol%1premie").arg(i));
                        admin->exec(QStringLiteral("update extrapol set secpol1premie = ?, secpol2premie = ?, secpol3premie = ?, "
                                                   "secpol4premie = ?, secpol5premie = ?, secpol6premie = ?, secpol7premie = ? where tranid = ?"),
                                    back << r.value(u"tranid"));
                    }
                }};

    // Each kind of search, with what it is given.
    const int debitOrders = admin->query(QStringLiteral("select count(*) as n from tbldebitorder")).first().toInt(u"n");
    // Each row sets up the search it names: the search panel keeps the bank
    // and salary fields, and the last filled field decides, so every field
    // is cleared before the one searched by is filled.
    auto search = [&](const char* name, QLineEdit* field, std::function<QString()> value) {
        return Action{name, 100,
                      [&m, field, value] {
                          m.SearchMemClick();
                          for (QLineEdit* e : {m.SearchSur, m.SearchIni, m.SearchId, m.SearchMemno, m.SearchBank, m.SearchSal}) e->clear();
                          field->setText(value());
                      },
                      [&m] { m.SearchNowClick(); }};
    };
    const Action searches[] = {
        search("search: common surname", m.SearchSur, [] { return QStringLiteral("Dlamini"); }),
        search("search: surname", m.SearchSur, [&] { return bench::surnameOf(*admin, 1 + int(rnd.bounded(scale.members))); }),
        search("search: id number", m.SearchId,
               [&] {
                   const int n = 1 + int(rnd.bounded(scale.members));
                   return QStringLiteral("%1%2%3").arg(n % 100, 2, 10, QLatin1Char('0')).arg(QStringLiteral("0101")).arg(n, 7, 10, QLatin1Char('0'));
               }),
        search("search: member number", m.SearchMemno, [&] { return QString::number(1 + int(rnd.bounded(scale.members))); }),
        search("search: bank account", m.SearchBank,
               [&] { return QStringLiteral("62%1").arg(1 + int(rnd.bounded(debitOrders)), 9, 10, QLatin1Char('0')); }),
        search("search: salary number", m.SearchSal, [&] { return QStringLiteral("S%1").arg(1 + int(rnd.bounded(debitOrders))); }),
    };

    int next = 0;
    // A receipt from the members panel of a window: the member opened and
    // the amount typed untimed, then Save to the slip.
    auto receiptOn = [&](MainWindow& win, const char* name, int samples, std::function<void()> before) {
        MembersPanel& wm = *win.get<MembersPanel>();
        ReceiptsPanel& wr = *win.get<ReceiptsPanel>();
        // The paid-until dates the save moves, for the bare side to find them as the save did.
        auto paidUntil = std::make_shared<std::vector<std::pair<qlonglong, QVariant>>>();
        return Action{name, samples,
                      [&, before, paidUntil] {
                          if (before) before();
                          const QString member = inForce[next++ % inForce.size()];
                          paidUntil->clear();
                          for (const db::Row& r : admin->query(QStringLiteral("select tranid, bettot from lededata where lidno = ?"), {member}))
                              paidUntil->emplace_back(r.toInt(u"tranid"), r.value(u"bettot"));
                          wm.EditFind->setText(QStringLiteral("0"));
                          wm.EditFind->setText(member);
                          wm.Pages->setCurrentWidget(wm.Receipts);
                          wr.NewRecClick();
                          wr.Payment->setText(wm.AllPremie->text());
                          recorder.jobs.clear();
                          recorder.raw.clear();
                      },
                      [&] {
                          wr.SaveRecClick();
                          if (recorder.jobs.empty() || recorder.raw.empty()) std::abort();
                      },
                      [&, paidUntil] {
                          for (const auto& [tranid, until] : *paidUntil)
                              admin->exec(QStringLiteral("update lededata set bettot = ? where tranid = ?"), {until, tranid});
                      }};
    };
    Action receipt = receiptOn(w, "receipt save", 150, {});

    int serial = 0;
    const db::Settings viaProxy = stage.viaProxy();
    std::unique_ptr<db::Connection> saver;
    newmember::Capture capture;
    Action newMember{"new-member save", 100,
                     [&] {
                         if (!saver) saver = db::Connection::open(viaProxy);
                         capture = {};
                         capture.initials = QStringLiteral("B");
                         capture.surname = QStringLiteral("Benchmark");
                         capture.idno = QStringLiteral("BENCH%1%2").arg(QCoreApplication::applicationPid()).arg(serial++);
                         capture.company = capture.plan = capture.payCode = 1;
                         capture.joinDate = QDate(2024, 6, 1);
                     },
                     [&] {
                         if (!newmember::save(*saver, capture, {QStringLiteral("Bench"), QStringLiteral("Branch 01"), QString(),
                                                                kDatabase, QString()})
                                  .saved)
                             std::abort();
                     }};

    // A debit-order file of 200 lines from head office, 100 lines to a
    // transaction, through its own connection; figures per line. The
    // paid-until dates and rows it writes are put back at the end.
    if (admin->query(QStringLiteral("select tranid from branch where branchname = 'Head Office'")).empty())
        admin->exec(QStringLiteral("insert into branch (branchname) values ('Head Office')"));
    std::vector<std::pair<QString, int>> debits;
    for (const db::Row& d : admin->query(QStringLiteral("select d.lidno, l.initialpayment from tbldebitorder d "
                                                        "join lededata l on l.lidno = d.lidno where l.initialpayment > 0 "
                                                        "order by d.tranid limit 20000")))
        debits.emplace_back(d.str(u"lidno"), int(d.toInt(u"initialpayment")));
    const qlonglong firstReceipt = admin->query(QStringLiteral("select coalesce(max(tranid), 0) as m from lidkwit")).first().toInt(u"m");
    const qlonglong firstImport = admin->query(QStringLiteral("select coalesce(max(tranid), 0) as m from payimport")).first().toInt(u"m");
    admin->exec(QStringLiteral("drop table if exists bench_roundtrips_saved"));
    admin->exec(QStringLiteral("create table bench_roundtrips_saved (primary key (tranid)) "
                               "select l.tranid, l.bettot from lededata l join tbldebitorder d on d.lidno = l.lidno"));
    constexpr int kImportLines = 200;
    QTemporaryDir importDir;
    Session importer;
    importer.UserName = QStringLiteral("Bench importer");
    importer.UserBranch = QStringLiteral("Head Office");
    importer.mymac = QStringLiteral("AA-BB-CC-DD-EE-09");
    std::unique_ptr<db::Connection> importing;
    QString importFile;
    int importRun = 0;
    Action importLine{"payment import, a line", 20,
                      [&] {
                          if (!importing) importing = db::Connection::open(viaProxy);
                          importFile = QDir(importDir.path()).filePath(QStringLiteral("debits_%1.csv").arg(importRun));
                          QByteArray out = "BANK DEBIT ORDER RESULTS BENCH " + QByteArray::number(QCoreApplication::applicationPid()) + " " +
                                           QByteArray::number(importRun) + "\r\nRUN DATE\r\nREFERENCE,NAME,...\r\n";
                          for (int i = 0; i < kImportLines; ++i) {
                              const auto& [lidno, premium] = debits[size_t(importRun * kImportLines + i) % debits.size()];
                              out += lidno.toLatin1() + ",Account holder,01,250655," + QByteArray::number(premium * 100) +
                                     ",20240601,AB,1234567890,SAVINGS ACCOUNT OF THE MEMBER," +
                                     (i % 25 == 24 ? "UNPAID,00, Insufficient funds" : "Successful,00,") + "\r\n";
                          }
                          ++importRun;
                          QFile f(importFile);
                          if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) std::abort();
                      },
                      [&] {
                          imports::Options o;
                          o.reportsFolder = QDir(importDir.path()).filePath(QStringLiteral("reports"));
                          o.linesPerTransaction = 100;
                          if (imports::importFile(*importing, importer, imports::Kind::DebitOrders, importFile, o).status !=
                              imports::Outcome::Status::Done)
                              std::abort();
                      },
                      {},
                      false,
                      kImportLines};

    // The password check that a login makes, alone.
    const QString stored = admin->query(QStringLiteral("select PassW from users where Code = 'ADMIN'")).first().str(u"PassW");
    const bench::Figures hash = bench::measure(20, {}, [&] {
        if (!passwords::verify(stored, QStringLiteral("admin1"))) std::abort();
    });
    std::printf("%-28s          median %8.2f ms (the password check of a login)\n", "password check", hash.median);

    // HVX_BENCH_ONLY (a part of the names to run) and HVX_BENCH_RTT ("0,1")
    // narrow a run down while working on one action.
    const QString only = qEnvironmentVariable("HVX_BENCH_ONLY");
    // A lone statement's hand-off, spaced as single presses are and back to back.
    if (only.isEmpty() || QStringLiteral("lone statement").contains(only))
        for (double rtt : bench::roundTrips())
            if (rtt < 20)
                for (int pause : {80, 0}) lone(proxy, w, viaProxy, rtt, pause, 150);

    // A report run whose report sends one statement (its audit row) and
    // writes a small file: what a run costs beyond its statements.
    reports::registerReports({{"CheckBox464", [](reports::Context& c) {
                                   c.audit(QStringLiteral("Report, Policies : bench "));
                                   reports::ReportFile f(QStringLiteral("bench_small.csv"));
                                   f.line(QStringLiteral("Member,Branch"));
                                   c.commit(f);
                               }}});
    ReportPanel& rp = *w.get<ReportPanel>();
    rp.Reports1Click();
    for (const reports::Box& x : reports::catalogue())
        if (rp.box(x.name)) rp.box(x.name)->setChecked(false);
    rp.box("CheckBox464")->setChecked(true);
    Action report{"one-statement report", 50, [] {},
                  [&rp] {
                      rp.RunRepClick();
                      if (rp.lastRun().failed) {
                          std::fprintf(stderr, "%s\n", qPrintable(rp.lastRun().lines.join(QLatin1Char('\n'))));
                          std::abort();
                      }
                  }};

    std::vector<const Action*> actions{&login, &open, &report};
    for (const Action& a : searches) actions.push_back(&a);
    actions.push_back(&receipt);
    actions.push_back(&newMember);
    actions.push_back(&importLine);
    const std::vector<double> rtts = bench::roundTrips();
    const bench::ActionBench bench{kDatabase, 28};
    bench.selfCheck(proxy, *admin);
    for (double rtt : rtts)
        for (const Action* a : actions)
            if (only.isEmpty() || QString::fromStdString(a->name).contains(only)) bench.measure(*a, proxy, *admin, rtt);

    for (double rtt : rtts)
        if (rtt < 20 && (only.isEmpty() || QStringLiteral("8 cashiers").contains(only)))
            for (bool one : {true, false}) cashiers(proxy, rtt, one, inForce);
    // Over a slow line (20 ms, 1 Mbit/s each way): the login and a receipt
    // with the connection compressed and not, samples interleaved. A first
    // receipt on a new connection prepares its statements; later ones do not.
    if (only.isEmpty() || QStringLiteral("compression").contains(only)) {
        auto compress = [&](bool on) {
            Config::write(folder, {{QStringLiteral("DbCompress"), on ? QStringLiteral("Y") : QStringLiteral("N")}});
        };
        auto open = [&](bool on) {
            compress(on);
            admin->exec(QStringLiteral("update users set LoggedOn = 'N'"));
            auto win = bench::loggedIn(folder, kDatabase);
            if (win) {
                win->welcome->BitBtn1->click();
                win->session.PrinterOn = QStringLiteral("Y");
            }
            return win;
        };
        auto plainWindow = open(false);
        auto compressedWindow = open(true);
        if (!plainWindow || !compressedWindow) return 1;
        MainWindow* windows[2] = {plainWindow.get(), compressedWindow.get()};
        if (windows[0]->db().settings().compress || !windows[1]->db().settings().compress) std::abort();
        proxy.setRoundTrip(20);
        proxy.setBandwidth(1e6);
        auto reconnect = [](MainWindow* win) {
            return [win] {
                win->db().close();
                win->db().ensureConnected();
            };
        };
        for (int kind = 0; kind < 3; ++kind) {
            const char* names[3] = {"login", "receipt, first on a connection", "receipt"};
            Action one[2] = {login, login};
            if (kind > 0)
                for (int c = 0; c < 2; ++c)
                    one[c] = receiptOn(*windows[c], names[kind], 0, kind == 1 ? reconnect(windows[c]) : std::function<void()>());
            std::vector<double> ms[2];
            long trips[2] = {0, 0};
            constexpr int samples = 10;
            for (int i = 0; i < samples; ++i)
                for (int k = 0; k < 2; ++k) {
                    const int c = i % 2 == 0 ? k : 1 - k;
                    if (kind == 0) compress(c == 1);
                    one[c].setup();
                    proxy.resetRoundTrips();
                    QElapsedTimer t;
                    t.start();
                    one[c].run();
                    ms[c].push_back(t.nsecsElapsed() / 1e6);
                    trips[c] += proxy.roundTrips();
                }
            for (int c = 0; c < 2; ++c)
                std::printf("%-28s  20 ms rtt, 1 Mbit/s, %-10s  median %8.2f ms  round trips %5.1f\n", names[kind],
                            c ? "compressed" : "plain", median(ms[c]), double(trips[c]) / samples);
            std::fflush(stdout);
        }
        compress(true);
        proxy.setBandwidth(0);
    }
    proxy.setRoundTrip(0);
    fresh.reset();
    importing.reset();
    admin->exec(QStringLiteral("update users set LoggedOn = 'N'"));
    admin->exec(QStringLiteral("delete from lidkwit where tranid > ? and Operator = 'Bench importer'"), {firstReceipt});
    admin->exec(QStringLiteral("delete from payimport where tranid > ?"), {firstImport});
    admin->exec(QStringLiteral("delete from payimportline where importid > ?"), {firstImport});
    admin->exec(QStringLiteral("update lededata l join bench_roundtrips_saved b on b.tranid = l.tranid set l.bettot = b.bettot"));
    admin->exec(QStringLiteral("drop table bench_roundtrips_saved"));
    return 0;
}
