/*
 * Runs the two premium increases against a test database and checks what they leave in the
 * policies, the price rows and the slots of extrapol. Rows go in through the fixture's connection,
 * the run is applied, and the same tables are read back. Three tests give the run a separate,
 * hooked connection on which a chosen statement or COMMIT fails; they pin down that a run advances
 * plan by plan and can be taken up again. The button test reads the same result texts from the
 * panel.
 */
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "admin/PremiumIncrease.h"
#include "admin/SysadminPanel.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace prem = admin::premiums;

namespace {

class PremiumIncreaseTest : public AppTest {
protected:
    // Both amounts start at 1, which no plan in these tests gives, so "1/1" after a run means that
    // the policy was left alone.
    void policy(const char* lidno, int plan, int betmet = 3, int status = 3) {
        db().exec(QStringLiteral("insert into lededata (lidno, lidtipe, betmet, status, premie, initialpayment) values (?, ?, ?, ?, 1, 1)"),
                  {lidno, plan, betmet, status});
    }
    void dependant(const char* lidno, const char* status, int premie) {
        db().exec(QStringLiteral("insert into afhank (lidno, status, premie) values (?, ?, ?)"), {lidno, status, premie});
    }
    void priceRow(int plan, int type, int amount) {
        db().exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremPremium) values (1, ?, ?, ?)"), {plan, type, amount});
    }
    // premie and initialpayment of a policy row, "premie/initialpayment".
    QString premium(const char* lidno) {
        // With several rows for one number the lowest tranid is read. An unknown number gives an
        // empty string, so the comparison fails without touching a missing row.
        const auto r = db().query(QStringLiteral("select premie, initialpayment from lededata where lidno = ? order by tranid"), {lidno});
        return r.empty() ? QString() : r.first().str(u"premie") + QLatin1Char('/') + r.first().str(u"initialpayment");
    }
    QString priceOf(int plan, int type) {
        return db().query(QStringLiteral("select PremPremium from tblpremium where GroupID = ? and MemberTypeID = ?"), {plan, type}).first().str(u"PremPremium");
    }
    QStringList slots() {
        const auto r = db().query(QStringLiteral("select * from extrapol order by tranid")).first();
        QStringList out;
        for (int i = 1; i <= 8; ++i) out << r.str(QStringLiteral("secpol%1premie").arg(i));
        return out;
    }
    // The progress callback keeps the last text for field 8, because a run that stops throws and
    // has no return value to carry it. So edit8 is filled on both ways out. Only db::Error becomes
    // "failed"; another exception still fails the test.
    QString run(db::Connection& c, const prem::Run& r, QString* edit8 = nullptr) {
        QString eight;
        try {
            const QString line = prem::apply(c, r, {[&](int f, const QString& t) { if (f == 8) eight = t; }, {}});
            if (edit8) *edit8 = eight;
            return line;
        } catch (const db::Error&) {
            if (edit8) *edit8 = eight;
            return QStringLiteral("failed");
        }
    }
};

TEST_F(PremiumIncreaseTest, TheVeltoRunSetsBasesDependantsAndSlots) {
    policy("00000100", 2);                   // no dependants
    policy("00000101", 2, 3, 6);             // cancelled policies are recomputed too
    // Only three of these count towards the total: base 30 + ACTIVE 10 + RE-JOINED 5 + SUSPENDED 7
    // = 52. The lower-case "active" row shows that the status is compared with its letter case;
    // counting it would give 61.
    const std::pair<const char*, int> deps[] = {{"ACTIVE", 10}, {"RE-JOINED", 5}, {"SUSPENDED", 7}, {"FULLY PAID UP", 3}, {"CANCELLED", 4},
                                                {"DECEASED", 2}, {"ACTIVE", 0}, {"active", 9}};
    for (const auto& [status, amount] : deps) dependant("00000101", status, amount);
    policy("00046392", 2);                   // excluded
    dependant("00046392", "ACTIVE", 10);
    policy("00000102", 5);
    policy("00000103", 17);                  // a plan of the other run
    // Only the row with member type 0 carries the plan's base. The type 1 row of the same plan
    // must keep its 8.
    priceRow(2, 0, 25);
    priceRow(2, 1, 8);
    priceRow(5, 0, 35);
    priceRow(17, 0, 55);
    db().exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol3, secpol6, secpol7, secpol1premie, secpol3premie, secpol6premie, "
                             "secpol7premie) values ('00000999', '00000100', '00000101', '00046392', '00000100', '1', '1', '1', '1')"));

    const prem::Run velto = prem::veltoRun(Config());
    QString edit8;
    // The first number counts the plans in the run's table, whether or not they have policies; the
    // second counts policies. The 3 are 00000100, 00000101 and 00000102.
    EXPECT_EQ(run(db(), velto, &edit8), QStringLiteral("Prem Inc Velto: 8 plans set, 3 policies recomputed."));
    EXPECT_EQ(edit8, QStringLiteral("Plans set: 2, 5, 8, 16, 20, 25, 30, 67"));
    const std::pair<const char*, const char*> expected[] = {
        {"00000100", "30/30"}, {"00000101", "52/52"}, {"00046392", "1/1"}, {"00000102", "40/40"}, {"00000103", "1/1"}};
    for (const auto& [lidno, value] : expected) EXPECT_EQ(premium(lidno), QString::fromLatin1(value)) << lidno;
    EXPECT_EQ(priceOf(2, 0), QStringLiteral("30"));
    EXPECT_EQ(priceOf(2, 1), QStringLiteral("8"));
    EXPECT_EQ(priceOf(5, 0), QStringLiteral("40"));
    EXPECT_EQ(priceOf(17, 0), QStringLiteral("55"));
    // Slots 1 and 3 take the new totals of the policies they name. Slot 6 keeps 1 because its
    // policy is excluded, and slot 7 keeps 1 although it names the same policy as slot 1. Slots
    // without a policy stay empty.
    EXPECT_EQ(slots(), (QStringList{"30", "", "52", "", "", "1", "1", ""}));

    // A second run sets the same values.
    EXPECT_EQ(run(db(), velto), QStringLiteral("Prem Inc Velto: 8 plans set, 3 policies recomputed."));
    // Totals are built from the base again and not added to the stored premium: 00000101 stays at
    // 52 and does not become 82.
    for (const auto& [lidno, value] : expected) EXPECT_EQ(premium(lidno), QString::fromLatin1(value)) << lidno;
}

TEST_F(PremiumIncreaseTest, TheHvxRunTakesThePensionerBaseWhereThePlanHasOne) {
    struct Case { const char* lidno; int plan; int betmet; const char* total; };
    // Not const, because the first total is replaced below. A betmet of 10 selects the pensioner
    // base: plan 17 gives 50 with it and 60 without, while plan 39 gives 140 either way.
    Case cases[] = {
        {"00000200", 17, 10, "50/50"}, {"00000201", 17, 3, "60/60"}, {"00000202", 31, 10, "40/40"},
        {"00000203", 34, 10, "110/110"}, {"00000204", 39, 10, "140/140"}, {"00000205", 39, 3, "140/140"},
    };
    for (const Case& c : cases) policy(c.lidno, c.plan, c.betmet);
    dependant("00000200", "ACTIVE", 12);
    // Dependants are added to the pensioner base too: 50 + 12 = 62.
    cases[0].total = "62/62";
    EXPECT_EQ(run(db(), prem::hvxRun(Config())), QStringLiteral("Prem Inc HVX: 8 plans set, 6 policies recomputed."));
    for (const Case& c : cases) EXPECT_EQ(premium(c.lidno), QString::fromLatin1(c.total)) << c.lidno;
}

TEST_F(PremiumIncreaseTest, AFailureInTheThirdPlanLeavesWholePlans) {
    policy("00000300", 2);
    policy("00000301", 5);
    policy("00000302", 8);
    policy("00000303", 16);
    // Only this connection carries the hook, so the checks through db() run undisturbed and see
    // what was committed.
    auto c = newConnection();
    int prices = 0;
    // The hook is called before and after a statement. A plan updates lededata once, so the third
    // such update is plan 8's, and throwing with after == false stops it before it is executed.
    // The counter is captured by reference and has to outlive the hook.
    c->faults = [&prices](bool after, const QString& sql) {
        // The third plan's policies fail after its premium table has changed.
        if (!after && sql.startsWith(QStringLiteral("update lededata")) && ++prices == 3) throw db::Error(1146, QStringLiteral("refused"));
        return false;
    };
    priceRow(8, 0, 44);
    QString edit8;
    EXPECT_EQ(run(*c, prem::veltoRun(Config()), &edit8), QStringLiteral("failed"));
    EXPECT_EQ(edit8, QStringLiteral("Stopped at plan 8, which keeps its old premiums: plans 2, 5 are set; plans 16, 20, 25, 30, 67 keep theirs too."));
    EXPECT_EQ(premium("00000300"), QStringLiteral("30/30"));
    EXPECT_EQ(premium("00000301"), QStringLiteral("40/40"));
    EXPECT_EQ(premium("00000302"), QStringLiteral("1/1"));
    // Still 44, so the price change was rolled back together with the plan's policies; 45 here
    // would mean a half-set plan.
    EXPECT_EQ(priceOf(8, 0), QStringLiteral("44"));
    EXPECT_EQ(premium("00000303"), QStringLiteral("1/1"));

    // The rerun completes it.
    c->faults = {};
    // The rerun starts at the first plan again, so the two policies already set are counted as
    // well: 4, not 2.
    EXPECT_EQ(run(*c, prem::veltoRun(Config())), QStringLiteral("Prem Inc Velto: 8 plans set, 4 policies recomputed."));
    EXPECT_EQ(premium("00000302"), QStringLiteral("45/45"));
    EXPECT_EQ(priceOf(8, 0), QStringLiteral("45"));
}

// The answer to the third plan's COMMIT is lost and the server cannot be
// asked: the next run looks that plan up first and goes on from it, or from
// the plan after it when it is on file.
TEST_F(PremiumIncreaseTest, APlanWhoseOutcomeIsUnknownIsLookedUpByTheNextRun) {
    policy("00000500", 2);
    policy("00000502", 8);
    policy("00000503", 16);
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        // The rows are shared by both rounds, so the second one has to start from 1/1 again.
        db().exec(QStringLiteral("update lededata set premie = 1, initialpayment = 1"));
        auto c = newConnection();
        injectCommitFault(*c, fault);
        int commits = 0;
        // The injected hook is copied into unknown before this one replaces it. The first two
        // COMMITs, for plans 2 and 5, are let through and counted; from then on the injected hook
        // decides, so the fault falls on plan 8.
        c->faults = [&commits, unknown = c->faults](bool after, const QString& sql) {
            if (commits < 2) {
                if (after && sql == QLatin1String("COMMIT")) ++commits;
                return false;
            }
            return unknown(after, sql);
        };
        // Carries the unsettled plan from the failed call to the next one, so the same object must
        // be passed to both.
        prem::Held held;
        QStringList eight;
        const prem::Progress p{[&](int f, const QString& t) { if (f == 8) eight << t; }, {}};
        EXPECT_THROW(prem::apply(*c, prem::veltoRun(Config()), p, &held), db::Error);
        c->faults = {};
        EXPECT_EQ(eight.value(eight.size() - 1), QStringLiteral("Stopped at plan 8, which may or may not be set: plans 2, 5 are set; plans 16, 20, 25, 30, 67 "
                                                               "keep their old premiums. The next run looks it up first and goes on from there."));
        EXPECT_EQ(premium("00000502"), committed ? QStringLiteral("45/45") : QStringLiteral("1/1"));

        eight.clear();
        // A marker value: if plan 2 were run again, it would turn back into 30.
        db().exec(QStringLiteral("update lededata set premie = 7, initialpayment = 7 where lidno = '00000500'"));
        // If plan 8 was committed, the run goes on at plan 16 and recomputes only 00000503;
        // otherwise it repeats plan 8 and recomputes two. The plan count covers the whole table in
        // both cases.
        EXPECT_EQ(prem::apply(*c, prem::veltoRun(Config()), p, &held),
                  QStringLiteral("Prem Inc Velto: 8 plans set, %1 policies recomputed.").arg(committed ? 1 : 2));
        EXPECT_EQ(eight.value(0), committed ? QStringLiteral("Plan 8 was set: it was looked up and found on file. The run goes on after it.")
                                            : QStringLiteral("Plan 8 was not set: the run goes on from it."));
        EXPECT_EQ(eight.value(eight.size() - 1), QStringLiteral("Plans set: 2, 5, 8, 16, 20, 25, 30, 67"));
        // The last digit tells the policies apart: 2 is on plan 8 with base 45, 3 is on plan 16
        // with base 50.
        for (const char* lidno : {"00000502", "00000503"}) EXPECT_EQ(premium(lidno), lidno[7] == '2' ? QStringLiteral("45/45") : QStringLiteral("50/50"));
        EXPECT_EQ(premium("00000500"), QStringLiteral("7/7"));   // plans before it are not run again
        // An empty key means that nothing is left to look up, so a later run would start from the
        // first plan.
        EXPECT_TRUE(held.key.isEmpty());
    }
}

TEST_F(PremiumIncreaseTest, ALostAnswerToAPlansCommitIsLookedUp) {
    policy("00000400", 2);
    auto c = newConnection();
    injectCommitFault(*c, CommitFault::Lost);
    // Every plan's COMMIT answer is lost; each plan's key is found, so the run goes on.
    EXPECT_EQ(run(*c, prem::veltoRun(Config())), QStringLiteral("Prem Inc Velto: 8 plans set, 1 policies recomputed."));
    EXPECT_EQ(premium("00000400"), QStringLiteral("30/30"));
}

TEST_F(PremiumIncreaseTest, APlanTableThatCannotBeReadChangesNothing) {
    // In order: an entry without a base, a pensioner base that is no number, a plan that is no
    // number, and one field too many.
    for (const char* bad : {"2:30,5", "2:30:x", "a:1", "2:1:2:3"}) EXPECT_THROW(prem::parsePlans(QString::fromLatin1(bad)), std::runtime_error) << bad;
    const auto plans = prem::parsePlans(QStringLiteral("17:60:50, 34:110"));
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].pensionerBase, 50);
    EXPECT_FALSE(plans[1].pensionerBase.has_value());
}

TEST_F(PremiumIncreaseTest, TheButtonRunsInTheWorkerAndSaysWhatItSet) {
    policy("00000500", 2);
    Operator o;
    o.code = QStringLiteral("ORIN");
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    // Set after the login, on the live session's configuration, and before the tools are opened.
    w->session.config.set(QStringLiteral("SpecialReportUsers"), o.code);   // the tools are the system administrators'
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.SystemAdmin1Click();
    p.tool("Button303")->click();
    // Read straight after click(), so the run has to be finished by the time the click returns.
    EXPECT_EQ(p.Edit6->text(), QStringLiteral("Prem Inc Velto: 8 plans set, 1 policies recomputed."));
    EXPECT_EQ(p.Edit8->text(), QStringLiteral("Plans set: 2, 5, 8, 16, 20, 25, 30, 67"));
    EXPECT_EQ(premium("00000500"), QStringLiteral("30/30"));
    // Checked with both result texts in place, since they are what has to fit on the panel.
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        EXPECT_WHOLE(&p);
    }
}

}  // namespace
