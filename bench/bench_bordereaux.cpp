// The insurer bordereaux and a premium increase run over a branch's link, on
// 1 000 000 members, 2 000 000 dependants, 3 000 000 movements, 300 000
// additional-policy rows and 100 000 claims: each run beside the same
// statements sent bare (samples interleaved: program, bare, bare, program),
// with round trips, at 0, 1 and 20 ms.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "admin/Bordereaux.h"
#include "admin/PremiumIncrease.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "shared/Config.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_bordereaux");

// Movements since mid-2015: a plan change and a status change out and back per member.
void bordMovements(db::Connection& c, int members) {
    if (!c.query(QStringLiteral("select 1 from lidbeweeg having count(*) >= ?"), {3 * members}).empty()) return;
    std::printf("Generating movements ...\n");
    std::fflush(stdout);
    c.exec(QStringLiteral("delete from lidbeweeg"));
    c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, CurrPrem, CurrDep) "
                          "select case k.n when 1 then '2' else '3' end, m.lidno, m.lidtipe, "
                          "case k.n when 1 then m.lidtipe when 2 then '9' else '3' end, case k.n when 1 then '1' when 2 then '3' else '9' end, "
                          "'2015-05-01' + interval (m.tranid * 7 + k.n * 97) % 400 day, 'Bench', '150', '2' "
                          "from lededata m join (select 1 n union all select 2 union all select 3) k"));
    c.exec(QStringLiteral("analyze table lidbeweeg"));
}

void bordExtras(db::Connection& c, int members, int extras, int claims) {
    const int have = int(c.query(QStringLiteral("select count(*) n from extrapol")).first().toInt(u"n"));
    if (have < extras) {
        std::printf("Generating additional policies ...\n");
        std::fflush(stdout);
        c.exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol1premie, secpol3, secpol3premie) "
                              "select lpad(1 + (seq * 7) % %2, 8, '0'), lpad(1 + (seq * 13) % %2, 8, '0'), '90', lpad(1 + (seq * 29) % %2, 8, '0'), '80' "
                              "from seq_1_to_%1")
                   .arg(extras - have)
                   .arg(members));
    }
    if (c.query(QStringLiteral("select 1 from claims where ClaimDate < '2014-01-01' having count(*) >= ?"), {claims}).empty()) {
        std::printf("Generating claims ...\n");
        std::fflush(stdout);
        c.exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimDate, DateOfDeath, ClaimStatus) "
                              "select lpad(1 + (seq * 11) % %2, 8, '0'), concat('B', seq), '2011-06-01' + interval seq % 900 day, "
                              "'2011-05-28' + interval seq % 900 day, 'Completed' from seq_1_to_%1")
                   .arg(claims)
                   .arg(members));
    }
    c.exec(QStringLiteral("analyze table extrapol, claims"));
}

struct BordSide {
    long trips = 0;
    double ms = 0;
};

template <class F>
BordSide bordTimed(bench::DelayProxy& proxy, F&& f) {
    proxy.resetRoundTrips();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    BordSide s;
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    s.trips = proxy.roundTrips();
    return s;
}

double bordMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    auto admin = bench::database(kDatabase, false);
    const int members = qEnvironmentVariableIsSet("HVX_BENCH_MEMBERS") ? qEnvironmentVariableIntValue("HVX_BENCH_MEMBERS") : 1000000;
    const int samples = qEnvironmentVariableIsSet("HVX_BENCH_SAMPLES") ? qEnvironmentVariableIntValue("HVX_BENCH_SAMPLES") : 3;
    bench::Scale scale;
    scale.members = members;
    scale.dependants = 2 * members;
    scale.receipts = members / 10;
    std::printf("Generating %d members and twice as many dependants where missing ...\n", members);
    std::fflush(stdout);
    bench::generateMembers(*admin, scale);
    bench::seeded(*admin);
    bordMovements(*admin, members);
    bordExtras(*admin, members, members * 3 / 10, members / 10);

    bench::DelayProxy proxy(bench::server().host.toStdString(), static_cast<std::uint16_t>(bench::server().port));
    db::Settings via = bench::server();
    via.database = kDatabase;
    via.port = proxy.port();
    auto c = db::Connection::open(via);
    const auto s = admin::bordereaux::Settings::from(Config());
    const QDate reference(2015, 10, 20);
    auto [first, left] = admin::bordereaux::inForceStatements(s, reference);
    for (auto* st : {&first, &left}) st->sql.prepend(QLatin1String(admin::bordereaux::kWholeDerivedTables));
    const auto claims = admin::bordereaux::claimsStatement(s);
    // The premium run over the plans the generated members hold (1 to 4) at the Velto run's amounts.
    admin::premiums::Run run = admin::premiums::veltoRun(Config());
    run.plans = {{1, 30, {}}, {2, 30, {}}, {3, 45, {}}, {4, 50, 40}};

    auto discard = [](const db::Row&) {};
    struct Case {
        const char* name;
        std::function<void()> program, bare;
    };
    const std::vector<Case> cases = {
        {"Export HVX", [&] { admin::bordereaux::writeInForce(*c, s, reference, {}); },
         [&] {
             c->query(QString::fromLatin1(admin::bordereaux::kCodesQuery));
             c->stream(first.sql, first.params, {}, discard);
             c->stream(left.sql, left.params, {}, discard);
         }},
        {"Export Claims", [&] { admin::bordereaux::writeClaims(*c, s, {}); }, [&] { c->stream(claims.sql, claims.params, {}, discard); }},
        {"Prem Inc (4 plans)", [&] { admin::premiums::apply(*c, run, {[](int, const QString&) {}, {}}); },
         [&] {
             db::Transaction tx(*c);
             for (const members::PlanPremium& p : run.plans) members::applyPlanPremium(*c, p, run.excluded);
             // rolled back as it leaves
         }},
    };
    const QString only = qEnvironmentVariable("HVX_BENCH_ONLY");
    for (double ms : {0.0, 1.0, 20.0}) {
        proxy.setRoundTrip(ms);
        std::printf("-- %.0f ms round trip\n", ms);
        for (const Case& k : cases) {
            if (!only.isEmpty() && !QString::fromLatin1(k.name).contains(only)) continue;
            std::vector<double> prog, bare;
            long progTrips = 0, bareTrips = 0;
            for (int i = 0; i < samples; ++i) {
                // program, bare, bare, program ...
                const bool programFirst = i % 2 == 0;
                for (int side = 0; side < 2; ++side) {
                    const bool isProgram = (side == 0) == programFirst;
                    const BordSide r = bordTimed(proxy, isProgram ? k.program : k.bare);
                    (isProgram ? prog : bare).push_back(r.ms);
                    (isProgram ? progTrips : bareTrips) = r.trips;
                }
            }
            std::printf("   %-20s program %5ld round trips, median %9.1f ms | bare %5ld round trips, median %9.1f ms | ratio %.2f\n", k.name,
                        progTrips, bordMedian(prog), bareTrips, bordMedian(bare), bordMedian(bare) > 0 ? bordMedian(prog) / bordMedian(bare) : 0.0);
            std::fflush(stdout);
        }
    }
    return 0;
}
