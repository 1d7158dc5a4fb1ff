// The insurer bordereaux and a premium increase run over a branch's link, on
// 1 000 000 members, 2 000 000 dependants, 3 000 000 movements, 300 000
// additional-policy rows and 100 000 claims: each run beside the statements
// it sent sent bare (samples interleaved: program, bare, program, bare ...), with
// round trips and rows returned, at 0, 1 and 20 ms.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <vector>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "Generator.h"
#include "admin/Bordereaux.h"
#include "admin/PremiumIncrease.h"
#include "platform/db/Db.h"
#include "shared/Config.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_bordereaux");

// Movements since mid-2015, beside the generator's: a plan change and a status change out and back per member.
void bordMovements(db::Connection& c, int members) {
    if (!c.query(QStringLiteral("select 1 from lidbeweeg where `User` = 'Bench' having count(*) >= ?"), {3 * members}).empty()) return;
    std::printf("Generating movements ...\n");
    std::fflush(stdout);
    c.exec(QStringLiteral("delete from lidbeweeg where `User` = 'Bench'"));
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::unattended();
    QTemporaryDir out;
    qputenv("HVX_REPORTS", out.path().toUtf8());
    const int members = bench::scaledMembers();
    bench::Stage stage = bench::stage(kDatabase, [members](db::Connection& admin) {
        bench::Scale scale;
        scale.members = members;
        scale.dependants = 2 * members;
        scale.receipts = members / 10;
        bench::generateMembers(admin, scale);
        bench::seeded(admin);
        bordMovements(admin, members);
        bordExtras(admin, members, members * 3 / 10, members / 10);
    });
    if (!stage.window) return 1;
    auto c = db::Connection::open(stage.viaProxy());
    const auto s = admin::bordereaux::Settings::from(Config());
    const QDate reference(2015, 10, 20);
    // The premium run over the plans the generated members hold (1 to 4) at
    // the Velto run's amounts: the same amounts every run, so a run finds
    // what the one before it left.
    admin::premiums::Run run = admin::premiums::veltoRun(Config());
    run.plans = {{1, 30, {}}, {2, 30, {}}, {3, 45, {}}, {4, 50, 40}};
    // Each beside the statements its run sent sent bare.
    const std::vector<bench::Action> actions{
        {"Export HVX", 10, [] {}, [&] { admin::bordereaux::writeInForce(*c, s, reference, {}); }},
        {"Export Claims", 10, [] {}, [&] { admin::bordereaux::writeClaims(*c, s, {}); }},
        {"Prem Inc (4 plans)", 10, [] {}, [&] { admin::premiums::apply(*c, run, {[](int, const QString&) {}, {}}); }},
    };
    bench::ActionBench{kDatabase, 20}.measureAll(actions, stage);
    return 0;
}
