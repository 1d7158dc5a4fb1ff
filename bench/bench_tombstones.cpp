// What the tombstone panel costs over a branch's link: 200,000 orders of 20
// branches (most erected, the rest spread over the work queues), 6,000
// stock rows and 2,000,000 funeral receipts. Each action runs through a proxy that adds 0, 1 and 20 ms of
// round trip and prints its median, statements and round trips beside the
// same statements sent bare, the samples interleaved, and the rows the server
// read by scanning whole tables. The order lists, the call list and the
// returned stones are measured beside their one statement read bare as the
// program reads it (prepared, binary, streamed row by row), with the list
// goal beside them.
#include <mysql.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "core/Demo.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/MainWindow.h"
#include "tombstones/Marketing.h"
#include "tombstones/NoStock.h"
#include "tombstones/Orders.h"
#include "tombstones/StepPanel.h"
#include "tombstones/TombPanel.h"

namespace {

[[noreturn]] void stopList(const std::string& list, const QString& why) {
    std::fprintf(stderr, "%s: %s\n", list.c_str(), qPrintable(why));
    std::exit(2);
}

// A list's statement read as the program reads it: prepared once on a plain
// connection through the proxy, then each run executed with its values bound
// and its rows fetched one by one in the binary protocol, never held.
class StreamedBare {
public:
    StreamedBare(bench::DelayProxy& proxy, const QString& database, const tombstones::ListQuery& q, std::string list)
        : q_(q), list_(std::move(list)) {
        const db::Settings s = bench::server();
        m_ = mysql_init(nullptr);
        unsigned proto = MYSQL_PROTOCOL_TCP;
        mysql_optionsv(m_, MYSQL_OPT_PROTOCOL, &proto);
        mysql_optionsv(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(m_, "127.0.0.1", s.user.toUtf8().constData(), s.password.toUtf8().constData(), database.toUtf8().constData(),
                                proxy.port(), nullptr, 0))
            stopList(list_, QStringLiteral("the bare side cannot connect: ") + QString::fromUtf8(mysql_error(m_)));
        st_ = mysql_stmt_init(m_);
        const QByteArray sql = q_.sql.toUtf8();
        if (mysql_stmt_prepare(st_, sql.constData(), sql.size()) != 0) fail();
        // The values, bound once: texts and dates as the program binds them.
        texts_.reserve(size_t(q_.params.size()));
        dates_.resize(size_t(q_.params.size()));
        binds_.assign(size_t(q_.params.size()), MYSQL_BIND{});
        for (int i = 0; i < q_.params.size(); ++i) {
            MYSQL_BIND& b = binds_[size_t(i)];
            const QVariant& v = q_.params[i];
            if (v.isNull()) {
                b.buffer_type = MYSQL_TYPE_NULL;
            } else if (v.metaType().id() == QMetaType::QDate) {
                const QDate d = v.toDate();
                MYSQL_TIME& t = dates_[size_t(i)];
                t = MYSQL_TIME{};
                t.year = unsigned(d.year());
                t.month = unsigned(d.month());
                t.day = unsigned(d.day());
                t.time_type = MYSQL_TIMESTAMP_DATE;
                b.buffer_type = MYSQL_TYPE_DATE;
                b.buffer = &t;
            } else {
                texts_.push_back(v.toString().toUtf8());
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts_.back().data();
                b.buffer_length = static_cast<unsigned long>(texts_.back().size());
            }
        }
        if (!binds_.empty() && mysql_stmt_bind_param(st_, binds_.data()) != 0) fail();
    }
    ~StreamedBare() {
        if (st_) mysql_stmt_close(st_);
        if (m_) mysql_close(m_);
    }
    // One run: its rows.
    qlonglong run() {
        if (mysql_stmt_execute(st_) != 0) fail();
        MYSQL_RES* meta = mysql_stmt_result_metadata(st_);
        if (!meta) fail();
        const unsigned n = mysql_num_fields(meta);
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
        std::vector<MYSQL_BIND> out(n, MYSQL_BIND{});
        std::vector<long long> ints(n);
        std::vector<MYSQL_TIME> times(n);
        std::vector<std::array<char, 256>> texts(n);
        std::vector<unsigned long> lengths(n);
        std::vector<my_bool> nulls(n), errors(n);
        for (unsigned i = 0; i < n; ++i) {
            MYSQL_BIND& b = out[i];
            b.length = &lengths[i];
            b.is_null = &nulls[i];
            b.error = &errors[i];
            switch (fields[i].type) {
            case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONGLONG:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &ints[i];
                break;
            case MYSQL_TYPE_DATE: case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &times[i];
                b.buffer_length = sizeof(MYSQL_TIME);
                break;
            default:
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[i].data();
                b.buffer_length = static_cast<unsigned long>(texts[i].size());
            }
        }
        mysql_free_result(meta);
        if (mysql_stmt_bind_result(st_, out.data()) != 0) fail();
        qlonglong rows = 0;
        for (;;) {
            const int rc = mysql_stmt_fetch(st_);
            if (rc == MYSQL_NO_DATA) break;
            if (rc == 1) fail();
            ++rows;   // a long text comes truncated (MYSQL_DATA_TRUNCATED): the bare side needs none of it
        }
        mysql_stmt_free_result(st_);
        // A procedure's CALL ends with a status of its own, in the same answer.
        while (mysql_stmt_more_results(st_)) {
            const int rc = mysql_stmt_next_result(st_);
            if (rc > 0) fail();
            if (rc < 0) break;
            mysql_stmt_free_result(st_);
        }
        return rows;
    }

private:
    [[noreturn]] void fail() {
        stopList(list_, QStringLiteral("the bare statement failed (%1 %2): %3")
                            .arg(mysql_stmt_errno(st_))
                            .arg(QString::fromUtf8(mysql_stmt_error(st_)), q_.sql.left(300)));
    }
    tombstones::ListQuery q_;
    std::string list_;
    MYSQL* m_ = nullptr;
    MYSQL_STMT* st_ = nullptr;
    std::vector<QByteArray> texts_;
    std::vector<MYSQL_TIME> dates_;
    std::vector<MYSQL_BIND> binds_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A list of the panel: the filter it is shown with, its statement, how a run
// of it is pressed, and the grid it fills.
struct ShownList {
    std::string name;
    QString filter;
    std::function<tombstones::ListQuery()> query;
    std::function<void()> click;
    ui::StringGrid* grid;
};

ShownList orderList(TombPan& t, std::string name, const QString& filter, tombstones::Queue queue, void (TombPan::*click)()) {
    return {std::move(name), filter, [=] { return tombstones::queueQuery(queue, filter, sysinfo::today()); }, [&t, click] { (t.*click)(); },
            t.StoneGrid.get()};
}

// Each list at 0, 1 and 20 ms, at least ten samples a side at every delay,
// program and bare interleaved (program, bare, bare, program ...). The bench
// stops when the bare side's rows or round trips differ from the program's.
void measureLists(const std::vector<ShownList>& lists, TombPan& t, bench::DelayProxy& proxy, const QString& database) {
    const std::string only = qEnvironmentVariable("HVX_BENCH_ONLY").toStdString();
    for (double rtt : bench::roundTrips())
        for (const ShownList& l : lists) {
            if (!only.empty() && l.name.find(only) == std::string::npos) continue;
            proxy.setRoundTrip(0);
            t.ComboBox147->setEditText(l.filter);
            StreamedBare bare(proxy, database, l.query(), l.name);
            const auto shown = [&l] {
                const int n = l.grid->rowCount() - 1;
                return qlonglong(n == 1 && l.grid->cell(0, 1).isEmpty() ? 0 : n);
            };
            // Once each, untimed: the program's statement prepared on its connection, as the bare one is.
            l.click();
            const qlonglong rows = bare.run();
            if (shown() != rows)
                stopList(l.name, QStringLiteral("the program shows %1 rows and the bare statement reads %2").arg(shown()).arg(rows));
            proxy.setRoundTrip(rtt);
            const int samples = 10;
            std::vector<double> program, bareMs, programCpu, bareCpu, programProc, bareProc;
            long programTrips = 0, bareTrips = 0;
            for (int i = 0; i < 4 * samples; ++i) {
                const bool own = i % 4 == 0 || i % 4 == 3;
                proxy.resetRoundTrips();
                QElapsedTimer timer;
                timer.start();
                const double c0 = bench::threadCpuMs(), p0 = bench::processCpuMs();
                qlonglong got = 0;
                if (own) {
                    l.click();
                    got = shown();
                } else {
                    got = bare.run();
                }
                const double ms = timer.nsecsElapsed() / 1e6, cpu = bench::threadCpuMs() - c0, proc = bench::processCpuMs() - p0;
                const long trips = proxy.roundTrips();
                if (got != rows) stopList(l.name, QStringLiteral("a run read %1 rows, not %2").arg(got).arg(rows));
                (own ? program : bareMs).push_back(ms);
                (own ? programCpu : bareCpu).push_back(cpu);
                (own ? programProc : bareProc).push_back(proc);
                (own ? programTrips : bareTrips) += trips;
            }
            const double n = 2.0 * samples;
            if (programTrips != bareTrips)
                stopList(l.name, QStringLiteral("the program took %1 round trips a run and the bare side %2").arg(programTrips / n).arg(bareTrips / n));
            const double p = median(program), b = median(bareMs);
            const double goal = rows <= 2000 ? 1.2 * b + 10 : 1.5 * b;
            std::printf("%-34s %3.0f ms rtt %7lld rows  program %8.2f ms  bare %8.2f ms  %5.2fx (+%7.2f ms)  goal %8.2f ms %s  "
                        "client cpu %7.2f / %6.2f ms  process cpu %7.2f / %6.2f ms  round trips %4.1f (bare %4.1f)\n",
                        l.name.c_str(), rtt, rows, p, b, b > 0 ? p / b : 0.0, p - b, goal, p <= goal ? "met" : "MISSED", median(programCpu),
                        median(bareCpu), median(programProc), median(bareProc), programTrips / n, bareTrips / n);
            std::fflush(stdout);
        }
    proxy.setRoundTrip(0);
}

// HVX_BENCH_DB: another database, so that two checkouts do not share one.
const QString kDatabase = qEnvironmentVariable("HVX_BENCH_DB", QStringLiteral("hvxbench_tombstones"));
const int kOrders = bench::scaled(200000);
constexpr int kStock = 6000;
const int kReceipts = bench::scaled(2000000);

// Receipts of every kind, a tenth of them tombstone receipts of the orders by
// their job number, a tenth desk receipts by the deceased's identity number.
void receipts(db::Connection& c) {
    if (c.query(QStringLiteral("select count(*) as n from funrec")).first().toInt(u"n") == kReceipts) return;
    std::printf("Generating %d funeral receipts ...\n", kReceipts);
    std::fflush(stdout);
    c.exec(QStringLiteral("truncate table funrec"));
    c.exec(QStringLiteral("insert into funrec (recnr, recnrkey, branch, datemod, amount, payer, recdate, balance, `user`, comments, what, "
                          "jobnr, decid) select seq, seq, 'Borelo', now() - interval (seq mod 3000) day, '100', 'Bench Payer', curdate(), "
                          "'0', 'Bench Clerk', 'None', if(seq mod 10 = 0, 'Tombstone', 'Funeral'), "
                          "if(seq mod 10 = 0, concat('J-', seq mod %1), null), if(seq mod 10 = 1, lpad(seq mod %1, 13, '0'), null) "
                          "from seq_1_to_%2")
               .arg(kOrders)
               .arg(kReceipts));
    c.exec(QStringLiteral("update tombstone set JobNo = concat('J-', tranid)"));
    c.exec(QStringLiteral("update branch set funrec = %1").arg(kReceipts + 1));
    c.exec(QStringLiteral("analyze table funrec"));
}

void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    // The receipts name the orders' job numbers: made once the orders stand.
    if (c.query(QStringLiteral("select count(*) as n from tombstone")).first().toInt(u"n") == kOrders &&
        c.query(QStringLiteral("select count(*) as n from stock")).first().toInt(u"n") == kStock) {
        receipts(c);
        return;
    }
    std::printf("Generating %d orders and %d stock rows ...\n", kOrders, kStock);
    std::fflush(stdout);
    for (const char* t : {"tombstone", "stock", "tombauth"}) c.exec(QStringLiteral("truncate table ") + QString::fromLatin1(t));
    c.exec(QStringLiteral("insert ignore into branch (branchname) select concat('Bench Branch ', lpad(seq, 2, '0')) from seq_1_to_14"));
    // Twenty branches: the demo's eight and fourteen more, less two that take no orders.
    const auto branchOf = [](const QString& n) {
        return QStringLiteral("elt(1 + (%1) mod 20, 'Borelo', 'Castry', 'Davelo', 'Gorvik', 'Hanlow', 'Head Office', "
                              "'Bench Branch 01', 'Bench Branch 02', 'Bench Branch 03', 'Bench Branch 04', 'Bench Branch 05', "
                              "'Bench Branch 06', 'Bench Branch 07', 'Bench Branch 08', 'Bench Branch 09', 'Bench Branch 10', "
                              "'Bench Branch 11', 'Bench Branch 12', 'Bench Branch 13', 'Bench Branch 14')")
            .arg(n);
    };
    const QString branch = branchOf(QStringLiteral("seq"));
    // Every 100th order is still on its road: its step is seq / 100 mod 8.
    c.exec(QStringLiteral("insert into tombstone (Deceased, decid, Branch, StoneNr, Destination, DateDeath, ErectDate, Purchaser, PurTelC, "
                          "yard, roadacc, obsam, stoneam, InvAmount, balance, Claimed, AuthName, StoneCut, Stonedone, transname, StoneErect, "
                          "retname, AuthNo, compdate, `user`) "
                          "select concat('Bench Deceased ', seq), lpad(seq, 13, '0'), %1, concat('ST0', lpad(1 + seq mod 50, 2, '0')), "
                          "if(seq mod 3 = 0, 'Branch', 'Erection'), curdate() - interval (seq mod 2000) day, "
                          "curdate() - interval (seq mod 1500) day, 'Bench Purchaser', '0820000000', 'Private', 'Tar', '150', '4500', '6000', '0', "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 = 0, 'None', 'Bench Clerk'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 1, 'None', 'Bench Manager'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 2, 'None', 'Bench Cutter'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 2, 'None', if(seq mod 100 = 0 and (seq div 100) mod 8 = 3, 'N', 'Bench Cutter')), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 4, 'None', 'Bench Driver'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 <= 6, 'None', 'Bench Erector'), "
                          "if(seq mod 100 = 0 and (seq div 100) mod 8 = 6 and seq mod 3 = 0, 'Bench Driver', 'None'), "
                          "concat('TS-', seq), now() - interval (seq mod 2000) day, 'Bench Clerk' from seq_1_to_%2")
               .arg(branch)
               .arg(kOrders));
    // Stones, bases, curbing and ledgers at every branch (each code once a
    // branch: 200 codes, then the next branch), then other goods.
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice) "
                          "select concat(elt(1 + (seq - 1) mod 4, 'ST0', 'BA0', 'CU0', 'LE0'), lpad(1 + ((seq - 1) div 4) mod 50, 2, '0')), "
                          "%1, concat('Bench item ', seq), 1 + seq mod 7, '450000' from seq_1_to_4000")
               .arg(branchOf(QStringLiteral("(seq - 1) div 200"))));
    c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice) "
                          "select concat('GD', lpad(seq, 5, '0')), %1, concat('Bench goods ', seq), 3, '10000' from seq_1_to_%2")
               .arg(branch)
               .arg(kStock - 4000));
    c.exec(QStringLiteral("analyze table tombstone, stock"));
    c.exec(QStringLiteral("truncate table funrec"));
    receipts(c);
}

// A million funerals over ten years of deaths (every tenth without a stone,
// the first 200,000 by the identity numbers of the orders), and 500,000
// claims by other numbers, every fifth an accepted cash funeral.
const int kFunerals = bench::scaled(1000000);
const int kClaims = bench::scaled(500000);
void funeralsAndClaims(db::Connection& c) {
    if (c.query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n") != kFunerals) {
        std::printf("Generating %d funerals ...\n", kFunerals);
        std::fflush(stdout);
        c.exec(QStringLiteral("truncate table funeral"));
        c.exec(QStringLiteral("insert into funeral (DecId, DeathDate, StoneDesc, ReportName, ReportRel, ReportPhone, DecName, Branch) "
                              "select lpad(seq, 13, '0'), now() - interval (seq mod 3650) day, if(seq mod 10 = 0, '', 'ST003'), "
                              "'Bench Reporter', 'Son', '0820000000', concat('Bench Deceased ', seq), 'Borelo' from seq_1_to_%1")
                   .arg(kFunerals));
        c.exec(QStringLiteral("analyze table funeral"));
    }
    if (c.query(QStringLiteral("select count(*) as n from claims")).first().toInt(u"n") != kClaims) {
        std::printf("Generating %d claims ...\n", kClaims);
        std::fflush(stdout);
        c.exec(QStringLiteral("truncate table claims"));
        c.exec(QStringLiteral("insert into claims (DeceasedId, cashfuneral, ClaimStatus, DeceasedIni, DeceasedSur, tombnr, ClaimSur, claimtel, "
                              "LidNo, DateOfDeath) select lpad(5000000 + seq, 13, '0'), if(seq mod 5 = 0, '1', '0'), "
                              "if(seq mod 5 = 0, 'Accepted', 'Pending'), 'Bench', concat('Claim ', seq), 'ST003', 'Claimant', '0820000000', "
                              "concat('M', seq), curdate() - interval (seq mod 900) day from seq_1_to_%1")
                   .arg(kClaims));
        c.exec(QStringLiteral("analyze table claims"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    db::Connection& admin = *stage.admin;
    MainWindow& w = *stage.window;
    w.session.UserBranch = QStringLiteral("Head Office");
    TombPan& t = *w.get<TombPan>();
    using bench::Action;
    // The opening with the warning and the stock grid worked out again each time.
    Action opening{"open with warning and grid", 10, [&] { w.session.tombchst = false; }, [&] { t.TombStClick(); }};
    Action openingOnce{"open (warned already)", 10, [&] { w.session.tombchst = true; }, [&] { t.TombStClick(); }};
    Action auth{"Waiting Authorization", 10, [] {}, [&] { t.WaitAuthClick(); }};
    Action cut{"Stones to be cut", 10, [] {}, [&] { t.WaitCutClick(); }};
    Action claim{"Not yet claimed", 10, [] {}, [&] { t.WaitClaimClick(); }};
    Action todo{"Stones to be done", 10, [] {}, [&] { t.RadioButton3Click(); }};
    Action transport{"Stones to be transported", 10, [] {}, [&] { t.RadioButton15Click(); }};
    Action erect{"Stones to be erected", 10, [] {}, [&] { t.WaitErectClick(); }};
    Action collect{"Stones to be collected", 10, [] {}, [&] { t.WaitCollectClick(); }};
    Action back{"Return to workshop.", 10, [] {}, [&] { t.RadioButton16Click(); }};
    Action returned{"Back at workshop", 10, [] {}, [&] { t.RadioButton17Click(); }};
    Action erected{"Allready Erected (Borelo)", 5, [&] { t.ComboBox147->setEditText(QStringLiteral("Borelo")); },
                   [&] { t.StDoneClick(); }};
    Action open{"open an order", 20,
                [&] {
                    t.ComboBox147->setEditText(QStringLiteral("All"));
                    t.WaitCutClick();
                },
                [&] { t.StoneGridSelectCell(0, 1); }};
    Action cash{"new order (cash sale)", 20,
                [&] {
                    t.NewStoneClick();
                    t.Deceased->setText(QStringLiteral("Bench Sale"));
                    ui::choose(t.StoneBranch, QStringLiteral("Borelo"));
                    t.StoneNr->setText(QStringLiteral("ST003"));
                    ui::choose(t.StoneDest, QStringLiteral("Erection"));
                    t.StoneDestChange();
                    ui::choose(t.combobox114, QStringLiteral("Private"));
                    t.Purchaser->setText(QStringLiteral("Bench Purchaser"));
                    t.PurTelC->setText(QStringLiteral("0820000000"));
                    t.RoadAcc->setText(QStringLiteral("Tar road"));
                    t.Edit498->setText(QStringLiteral("150"));
                    t.Edit494->setText(QStringLiteral("4500"));
                    t.Edit494Exit();
                },
                [&] {
                    t.Button8Click();
                    if (!t.StonePages->isHidden()) std::abort();
                },
                // The save's call commits: the rows it wrote are taken back, nothing else changed.
                [] {}};
    // An authorised order without an invoice number, as the first save after
    // authorisation finds it: each run takes a number, and the row's
    // number, claim and the counter are put back after it.
    db::Row held;
    const auto keep = [&] {
        held = admin.query(QStringLiteral("select t.tranid, t.InvNr, t.Claimed, t.ClaimDate, b.tombinv from tombstone t "
                                          "join branch b on b.branchname = 'Head Office' where t.tranid = ?"),
                           {t.StoneRow})
                   .first();
    };
    Action update{"update an order", 20,
                  [&] {
                      t.WaitCutClick();
                      t.StoneGridSelectCell(0, 1);
                      keep();
                      t.Purchaser->setText(QStringLiteral("Bench Purchaser"));
                      t.PurTelC->setText(QStringLiteral("0820000000"));
                      ui::choose(t.combobox114, QStringLiteral("Private"));
                      t.RoadAcc->setText(QStringLiteral("Tar road"));
                      t.Edit498->setText(QStringLiteral("150"));
                  },
                  [&] {
                      t.Button8Click();
                      if (!t.StonePages->isHidden()) std::abort();
                  },
                  [&] {
                      admin.exec(QStringLiteral("update tombstone set InvNr = ?, Claimed = ?, ClaimDate = ? where tranid = ?"),
                                 {held.value(u"InvNr"), held.value(u"Claimed"), held.value(u"ClaimDate"), held.value(u"tranid")});
                      admin.exec(QStringLiteral("update branch set tombinv = ? where branchname = 'Head Office'"), {held.value(u"tombinv")});
                  }};
    // The steps: each opened from its queue, the question asked, OK timed;
    // the order (and the stock, the counter) put back after.
    StepStrip& strip = *t.Panel115;
    const auto openFirst = [&](void (TombPan::*queue)(), const char* stone) {
        t.ComboBox147->setEditText(QStringLiteral("All"));
        (t.*queue)();
        const qlonglong id = t.StoneGrid->cell(0, 1).toLongLong();
        if (stone) admin.exec(QStringLiteral("update tombstone set StoneNr = ? where tranid = ?"), {QString::fromLatin1(stone), id});
        t.StoneGridSelectCell(0, 1);
        if (t.StoneRow != id) std::abort();
        t.Button275Click();
    };
    const auto stamped = [&](QLineEdit* name) {
        if (name->text() != w.session.UserName || !strip.StepSaid->text().isEmpty()) std::abort();
    };
    Action stepClaim{"workflow: claim", 20,
                     [&] {
                         openFirst(&TombPan::WaitClaimClick, nullptr);
                         strip.ClaimNowClick();
                     },
                     [&] {
                         strip.StoneNextClick();
                         stamped(strip.ClaimUser);
                     },
                     [&] { admin.exec(QStringLiteral("update tombstone set Claimed = 'None', ClaimDate = null where tranid = ?"), {t.StoneRow}); }};
    qlonglong tombinv = 0;
    Action stepAuth{"workflow: authorise (invoice nr)", 20,
                    [&] {
                        openFirst(&TombPan::WaitAuthClick, nullptr);
                        tombinv = admin.query(QStringLiteral("select tombinv from branch where branchname = 'Head Office'")).first().toInt(u"tombinv");
                        strip.AuthNowClick();
                    },
                    [&] {
                        strip.StoneNextClick();
                        stamped(strip.AuthName);
                    },
                    [&] {
                        admin.exec(QStringLiteral("update tombstone set AuthName = 'None', AuthDate = null, InvNr = null where tranid = ?"),
                                   {t.StoneRow});
                        admin.exec(QStringLiteral("update branch set tombinv = ? where branchname = 'Head Office'"), {tombinv});
                    }};
    Action stepCut{"workflow: cut (stone and base)", 20,
                   [&] {
                       openFirst(&TombPan::WaitCutClick, "ST003");
                       strip.CutNowClick();
                   },
                   [&] {
                       strip.StoneNextClick();
                       stamped(strip.CutName);
                   },
                   [&] {
                       admin.exec(QStringLiteral("update tombstone set StoneCut = 'None', CutDate = null, Stonedone = 'None' where tranid = ?"),
                                  {t.StoneRow});
                       admin.exec(QStringLiteral("update stock set OnHand = OnHand + 1 where StockCode in ('ST003', 'BA003') and Branch = 'Head Office'"));
                   }};
    db::Row slots;
    qlonglong funrecCounter = 0;
    Action receipt{"workflow: receipt", 20,
                   [&] {
                       w.session.PrinterOn = QStringLiteral("N");
                       t.ComboBox147->setEditText(QStringLiteral("All"));
                       t.WaitCutClick();
                       // The order owes enough for the receipt (a generated one may owe nothing).
                       admin.exec(QStringLiteral("update tombstone set balance = '1000' where tranid = ?"), {t.StoneGrid->cell(0, 1)});
                       t.StoneGridSelectCell(0, 1);
                       slots = admin.query(QStringLiteral("select tranid, balance, Rec1Nr, Rec1Am, Rec1Date from tombstone where tranid = ?"),
                                           {t.StoneRow})
                                   .first();
                       funrecCounter = admin.query(QStringLiteral("select funrec from branch where branchname = 'Head Office'")).first().toInt(u"funrec");
                       t.NewTombRecClick();
                       t.tombamount->setText(QStringLiteral("100"));
                   },
                   [&] {
                       t.TombRecSaveClick();
                       if (!t.TombReceipt->isHidden()) {
                           std::fprintf(stderr, "the receipt was not saved: %s\n", qPrintable(t.Label144->text()));
                           std::abort();
                       }
                   },
                   [&] {
                       admin.exec(QStringLiteral("update tombstone set balance = ?, Rec1Nr = ?, Rec1Am = ?, Rec1Date = ? where tranid = ?"),
                                  {slots.value(u"balance"), slots.value(u"Rec1Nr"), slots.value(u"Rec1Am"), slots.value(u"Rec1Date"),
                                   slots.value(u"tranid")});
                       admin.exec(QStringLiteral("update branch set funrec = ? where branchname = 'Head Office'"), {funrecCounter});
                   }};
    Action receiptList{"workflow: receipts list", 20,
                       [&] {
                           t.ComboBox147->setEditText(QStringLiteral("All"));
                           t.WaitCutClick();
                           t.StoneGridSelectCell(0, 1);
                       },
                       [&] { t.Button10Click(); }};
    Action returnedList{"workflow: returned stones list", 20, [] {}, [&] { t.Button315Click(); }};
    // The search, the prefill, the call list, the images and the two views.
    funeralsAndClaims(admin);
    const QString found = QStringLiteral("0000000001234");
    int nextClaim = 0;
    Action search{"order views: search (order found)", 20,
                  [&] {
                      t.Button6Click();
                      t.Edit441->setText(found);
                  },
                  [&] {
                      t.Button224Click();
                      if (t.StonePages->isHidden()) std::abort();
                  },
                  // Its call commits: the rows it wrote are taken back, nothing else changed.
                  [] {}};
    Action prefill{"order views: search with the claim prefill", 20,
                   [&] {
                       t.Button6Click();
                       nextClaim += 5;
                       t.Edit441->setText(QStringLiteral("%1").arg(5000000 + nextClaim, 13, 10, QLatin1Char('0')));
                   },
                   [&] {
                       t.Button224Click();
                       if (t.StonePages->isHidden()) std::abort();
                   },
                  // Its call commits: the rows it wrote are taken back, nothing else changed.
                  [] {}};
    Action callList{"order views: call list", 5, [] {}, [&] { t.Button291Click(); }};
    Action images{"order views: images list", 20,
                  [&] {
                      t.Edit441->setText(found);
                      t.Button224Click();
                  },
                  [&] { t.Button225Click(); }};
    const QString scan = QDir(stage.folder).filePath(QStringLiteral("bench-scan.pdf"));
    {
        QFile f(scan);
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(200 * 1024, 'p'));
    }
    Action upload{"order views: upload an image", 20,
                  [&] {
                      t.Edit441->setText(found);
                      t.Button224Click();
                      t.Button225Click();
                      t.Button227Click();
                      t.ImageDesc->setText(QStringLiteral("Bench scan of the order"));
                      t.ImageFile->setText(scan);
                  },
                  [&] {
                      t.Button228Click();
                      if (!t.Panel104->isHidden()) std::abort();
                  },
                  // Its call commits: the rows it wrote are taken back, nothing else changed.
                  [] {}};
    Action funeralView{"order views: funeral view", 10,
                       [&] {
                           t.Edit441->setText(found);
                           t.Button224Click();
                       },
                       [&] { t.Button356Click(); }};
    // A member with three dependants behind the order.
    if (admin.query(QStringLiteral("select tranid from lededata where lidno = 'BENCH1'")).empty()) {
        admin.exec(QStringLiteral("insert into lededata (lidno, sur, ini, idno, status, joindat, datadr) "
                                  "values ('BENCH1', 'Bench', 'M', '5001015800080', 3, '2010-01-15', '2015-03-20')"));
        admin.exec(QStringLiteral("insert into afhank (lidno, idno, status) values ('BENCH1', '8001015800081', 'Active'), "
                                  "('BENCH1', '8101015800082', 'Active'), ('BENCH1', '12345', 'Cancelled')"));
    }
    admin.exec(QStringLiteral("update tombstone set ismemb = 'BENCH1' where decid = ?"), {found});
    Action policyView{"order views: policy view", 20,
                      [&] {
                          t.Edit441->setText(found);
                          t.Button224Click();
                      },
                      [&] { t.Button377Click(); }};
    t.TombStClick();
    // The order lists, small and large, the call list and the returned stones, on the one streamed fill.
    const QString callAudit = audit::row(admin, w.session, QString(), QStringLiteral("Tombstone marketing open"));
    measureLists({orderList(t, "orders: Waiting Authorization (All)", QStringLiteral("All"), tombstones::Queue::WaitAuth, &TombPan::WaitAuthClick),
                  orderList(t, "orders: Stones to be cut (Borelo)", QStringLiteral("Borelo"), tombstones::Queue::WaitCut, &TombPan::WaitCutClick),
                  orderList(t, "orders: Allready Erected (Borelo)", QStringLiteral("Borelo"), tombstones::Queue::Erected, &TombPan::StDoneClick),
                  orderList(t, "orders: Allready Erected (All)", QStringLiteral("All"), tombstones::Queue::Erected, &TombPan::StDoneClick),
                  // The list's own fill: the button also reads the operator's right as it
                  // stands now, timed with it by the action bench ("order views: call list").
                  {"views: call list", QStringLiteral("All"),
                   [&] { return tombstones::callListQuery(sysinfo::today(), callAudit); },
                   [&] { t.fillMarketing(true); }, t.sg31.get()},
                  // The list's own fill, as its button fills it: the button also reads the
                  // operator's right as it stands now, a round trip of its own that the
                  // action bench times with it ("workflow: returned stones list").
                  {"workflow: returned stones", QStringLiteral("All"),
                   [&] { return tombstones::returnedQuery(admin, w.session); },
                   [&] {
                       static const std::vector<ui::Show> shows = {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("Deceased")),
                                                                   ui::text(QStringLiteral("StoneNr")), ui::text(QStringLiteral("Branch"))};
                       const tombstones::ListQuery q = tombstones::returnedQuery(w.db(), w.session);
                       t.sg45->fill(w.db(), q.sql, q.params, shows);
                   },
                   t.sg45.get()}},
                 t, *stage.proxy, kDatabase);
    t.ComboBox147->setEditText(QStringLiteral("All"));
    bench::ActionBench{kDatabase, 30}.measureAll({&search, &prefill, &callList, &images, &upload, &funeralView, &policyView, &opening, &openingOnce, &auth, &cut, &claim, &todo, &transport, &erect, &collect, &back,
                                                  &returned, &erected, &open, &cash, &update, &stepClaim, &stepAuth, &stepCut, &receipt,
                                                  &receiptList, &returnedList},
                                                 stage);
    return 0;
}
