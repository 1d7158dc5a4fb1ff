// What page 1's price and identification rules and the totals page's extras
// cost over a branch's link, on a million arrangements, 200,000 vehicle
// bookings, 300,000 policies with 400,000 dependants and the stock of 20
// branches. Each rule runs through a proxy that adds 0, 1 and 20 ms of round
// trip and prints its median, statements and round trips beside the same
// statements sent bare, and the rows the server read by scanning whole tables.
// A rule that reads the database should take one round trip, one that only
// computes none. With HVX_BENCH_STATEMENTS set, each rule's statements are printed once.
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "funerals/ArrangePanel.h"
#include "funerals/RulesDeceased.h"
#include "funerals/RulesExtras.h"
#include "funerals/RulesPolicy.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/MainWindow.h"

namespace {

// Builds policies, dependants, bodies and coffin stock with predictable numbers, then runs the
// arrangement page's rules against them and checks the answers. Two page builders, policyPage and
// pageThree, put the form into a known state before a run; pageThree starts from policyPage. Rules
// are called directly on the policy, deceased and extras objects, or set off through a widget's
// signal. The expected prices, names and counts in the checks follow from the generated rows or
// the program's own tables, so a change to the generator has to be carried through to them.
const QString kDatabase = QStringLiteral("hvxbench_funeral_policy");
constexpr int kBranches = 20;
const int kFunerals = bench::scaled(1000000), kBookings = bench::scaled(200000), kMembers = bench::scaled(300000);

// The data comes in two parts with separate guards, so one can be rebuilt while the other is kept.
// The branches come first because the stock insert selects from them.
void generate(db::Connection& c) {
    bench::seeded(c);
    // The main installation's own name: its policy funeral and its list of policy types.
    c.exec(QStringLiteral("update install set inst_naam = 'HVX'"));
    bench::branches(c, kBranches);
    if (!bench::holds(c, {{"funeral", kFunerals}, {"bookings", 0}}, QStringLiteral("%1 arrangements and %2 bookings").arg(kFunerals).arg(kBookings))) {
        bench::arrangements(c, {.count = kFunerals, .branches = 0});
        bench::bookings(c, kBookings, 400);
    }
    // The policy count alone decides for the whole block: dependants, bodies, stock and stock
    // items are taken to be there when enough policies are.
    if (c.query(QStringLiteral("select count(*) as n from lededata")).first().toInt(u"n") < kMembers) {
        std::printf("Generating %d policies with their dependants and bodies ...\n", kMembers);
        // Flushed so that the notice is visible while the long inserts run, also when the output
        // is buffered.
        std::fflush(stdout);
        // Number, identity, status and plan all follow from the sequence. Row 1001 becomes policy
        // 00001001 with identity 7000000001001; 1001 % 4 and 1001 % 8 are both 1, so elt takes the
        // second entries, status 8 and plan 21. As 8 is a multiple of 4, a plan always comes with
        // the same status, so changing either list changes which combinations exist.
        c.exec(QStringLiteral("insert into lededata (lidno, ini, sur, idno, sex, status, lidtipe, betmet, branch) "
                              "select lpad(s.seq, 8, '0'), 'T', concat('Member ', s.seq), concat('70', lpad(s.seq, 11, '0')), '1', "
                              "elt(1 + s.seq % 4, 3, 8, 9, 4), elt(1 + s.seq % 8, 17, 21, 26, 31, 34, 39, 61, 63), "
                              "if(s.seq % 5 = 0, 10, 1), 'Borelo' from seq_1_to_%1 s").arg(kMembers));
        // The policy number is one above the row's remainder, so dependant 2001 belongs to policy
        // 00002002 and has identity 1000000002001. With 300,000 policies there are 400,000
        // dependants, so the first wrap gives 100,000 policies a second one. The multiplication
        // comes before the division because 4 / 3 alone would be 1 in whole numbers.
        c.exec(QStringLiteral("insert into afhank (lidno, ini, sur, idno, sex, status, verwskap, gebdat) "
                              "select lpad(1 + s.seq % %1, 8, '0'), 'N', concat('Dependant ', s.seq), concat('10', lpad(s.seq, 11, '0')), 2, "
                              "'ACTIVE', 1 + s.seq % 8, date(now()) - interval (s.seq % 9000) day from seq_1_to_%2 s")
                   .arg(kMembers)
                   .arg(kMembers * 4 / 3));
        // The bodies carry the identity numbers of the first 20,000 members, so member 1001 is
        // also found here. This count is fixed and does not follow the scale.
        c.exec(QStringLiteral("insert into body (bodytag, name, branch, inmort, idno) "
                              "select concat('Bo', lpad(s.seq, 7, '0')), concat('Body ', s.seq), 'Borelo', 'Y', concat('70', lpad(s.seq, 11, '0')) "
                              "from seq_1_to_20000 s"));
        // 300 models in 20 branches make 6,000 rows with the same three prices. The checks in main
        // rely on them: 4500.00 as the selling price and 3000.00 as the lower limit.
        c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, SellPrice, minsell, maxsell, Creator) "
                              "select concat('CF', lpad(k.seq, 3, '0')), b.branchname, concat('Casket model ', k.seq), 10, '4500.00', "
                              "'3000.00', '6000.00', 'Bench' from seq_1_to_300 k "
                              "cross join (select branchname from branch order by tranid limit %1) b").arg(kBranches));
        // Reads the stock rows just inserted and gives each 20 numbered items, such as
        // Bor-CF151-1. A model thus has 20 items in one branch but 400 over all branches.
        c.exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, daterec, branch) "
                              "select s.StockCode, s.Description, concat(left(s.Branch, 3), '-', s.StockCode, '-', i.seq), now(), s.Branch "
                              "from stock s cross join seq_1_to_20 i where s.StockCode like 'CF%'"));
        c.exec(QStringLiteral("analyze table lededata, afhank, body, stock, stockitem"));
    }
}

using bench::Action;

// Called inside the measured lambdas, so a rule that quietly did nothing stops the bench instead
// of showing a fast time. It is a plain function and not an assert, which a release build could
// remove.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "unexpected result: %s\n", what);
    std::abort();
}

// Sets a box without running the handlers connected to it, so that preparation does not set off
// the pricing that is to be measured. Signals are on again afterwards, whatever their state was
// before.
void tickQuietly(QCheckBox* b, bool on) {
    b->blockSignals(true);
    b->setChecked(on);
    b->blockSignals(false);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    ViewArrange& v = *w.get<ViewArrange>();
    auto& policy = *w.get<funerals::PolicyRules>();
    auto& deceased = *w.get<funerals::DeceasedRules>();
    auto& extras = *w.get<funerals::ExtrasRules>();
    w.session.UserBranch = QStringLiteral("Borelo");
    // A branch clerk: the price limits hold him.
    w.session.UserName = QStringLiteral("Bench Clerk");

    // Policy 1001 is in force (status 8) on plan 21 and is not paid by pension (the generator's cycles).
    const QString lidno = QStringLiteral("00001001");
    // The page is opened first and filled afterwards. Clearing the boxes and then ticking
    // CheckBox2 leaves it as the one ticked among the six, which the adult price of 1850.00
    // depends on.
    auto policyPage = [&] {
        v.Arrangements1Click();
        v.FunLidno->setText(lidno);
        v.FunTipe->setCurrentIndex(1);
        v.PolTipe->setCurrentIndex(0);   // Economy
        v.ComboBox33->setCurrentIndex(0);
        for (QCheckBox* b : {v.CheckBox1, v.CheckBox2, v.CheckBox3, v.CheckBox4, v.CheckBox5, v.CheckBox39}) tickQuietly(b, false);
        tickQuietly(v.CheckBox2, true);
    };
    Action prices{"policy type (prices)", 40, policyPage, [&] {
                      policy.PolTipeChange();
                      check(v.CoffinAm->text() == QLatin1String("1850.00"), "adult economy coffin");
                  }};
    Action size{"size box ticked (prices)", 40, [&] {
                    policyPage();
                    // With CheckBox2 cleared quietly, no size box is ticked when the measured part
                    // starts.
                    tickQuietly(v.CheckBox2, false);
                }, [&] {
                    // Here the tick itself starts the rule through its signal, unlike the
                    // neighbouring actions, which call the rule by name.
                    v.CheckBox3->setChecked(true);
                    check(v.CoffinAm->text() == QLatin1String("1200.00"), "youth economy coffin");
                }};
    Action benefit{"relationship (benefit)", 40, policyPage, [&] {
                       policy.combobox33Change();
                       check(v.FunValue->text() == QLatin1String("13000"), "economy benefit");
                   }};
    Action funeralType{"funeral type (computes)", 40, policyPage, [&] { policy.FunTipeChange(); }};
    Action cremation{"burial or cremation (computes)", 40, policyPage, [&] { policy.combobox34Change(); }};
    Action listCoffin{"coffin of the price list (computes)", 40, [&] {
                          policyPage();
                          v.Coffin->setEditText(QStringLiteral("Painted Coffin - 5ft"));
                      }, [&] {
                          policy.CoffinChange();
                          // Texts are compared exactly: the price list yields 750 without
                          // decimals, whereas a stock price arrives as 4500.00.
                          check(v.CoffinAm->text() == QLatin1String("750"), "listed coffin");
                      }};
    Action stockCoffin{"coffin from stock", 40, [&] {
                           policyPage();
                           // The model has to be in the list already; findText would otherwise
                           // give -1 and leave no coffin selected.
                           v.Coffin->setCurrentIndex(v.Coffin->findText(QStringLiteral("Casket model 150")));
                       }, [&] {
                           policy.CoffinChange();
                           check(v.CoffinAm->text() == QLatin1String("4500.00"), "stock coffin");
                       }};
    // The identity numbers of policy 1001 and of a child on policy 2002.
    Action member{"deceased by ID (main member)", 40, [&] {
                      v.Arrangements1Click();
                      // This is 70 followed by 1001 padded to eleven digits, as the generator
                      // writes it for policy 00001001.
                      v.FunId->setText(QStringLiteral("7000000001001"));
                  }, [&] {
                      deceased.FunIdExit();
                      // Checks both halves of the rule: the policy number was filled in from the
                      // identity, and a value was worked out for it.
                      check(v.FunLidno->text() == QLatin1String("00001001") && !v.FunValue->text().isEmpty(), "member found and priced");
                  }};
    Action child{"deceased by ID (dependant)", 40, [&] {
                     v.Arrangements1Click();
                     v.FunId->setText(QStringLiteral("1000000002001"));
                 }, [&] {
                     deceased.FunIdExit();
                     check(!v.FunName->text().isEmpty(), "dependant found");
                 }};
    Action nobody{"deceased by ID (nobody)", 40, [&] {
                      v.Arrangements1Click();
                      // Generated identities begin with 70 or 10, so this one matches none of them
                      // and measures a search that finds nothing.
                      v.FunId->setText(QStringLiteral("5555555555555"));
                  }, [&] { deceased.FunIdExit(); }};
    Action tag{"body tag", 40, [&] {
                   v.Arrangements1Click();
                   v.Edit338->setText(QStringLiteral("12345"));
               }, [&] {
                   deceased.Edit338Exit();
                   // The bare digits 12345 are padded to seven and given the prefix, which makes
                   // the tag of generated body 12345.
                   check(v.Edit338->text() == QLatin1String("Bo0012345"), "tag completed");
               }};
    Action referrer{"referring member (scanned)", 40, [&] {
                        v.Arrangements1Click();
                        v.ComboBox259->setCurrentIndex(0);
                        // Set again before every run, so that each starts from the same count even
                        // if the rule changes it.
                        w.session.cardcount = 1;
                        v.Edit755->setText(QStringLiteral("00001001"));
                    }, [&] {
                        deceased.Edit755Exit();
                        check(v.Edit755->text() == QLatin1String("00001001"), "referrer kept");
                    }};
    // Page 3 of a policy funeral, the upgrade coffin chosen.
    auto pageThree = [&] {
        // Fills page 1 again before moving on, so that an upgrade chosen or an amount corrected by
        // an earlier run does not carry over.
        policyPage();
        v.Coffin->setEditText(QStringLiteral("Casket model 150"));
        v.CoffinAm->setText(QStringLiteral("1850.00"));
        v.FunArr->hide();
        v.FunArrP2->show();
        v.NextP2Click();
        // Chosen after NextP2Click, and a different model from the coffin on page 1, so that it
        // counts as an upgrade.
        v.ComboBox105->setCurrentIndex(v.ComboBox105->findText(QStringLiteral("Casket model 151")));
    };
    Action upgrade{"upgrade coffin chosen (+ totals)", 30, pageThree, [&] {
                       v.combobox105Change();
                       check(v.Edit406->text() == QLatin1String("4500.00"), "upgrade price");
                   }};
    Action limits{"upgrade amount limits (+ totals)", 30, [&] {
                      pageThree();
                      // Lies below the model's lower limit, so leaving the field has to raise it:
                      // 2000 becomes 3000.00.
                      v.Edit406->setText(QStringLiteral("2000"));
                  }, [&] {
                      v.Edit406Exit();
                      check(v.Edit406->text() == QLatin1String("3000.00"), "upgrade held");
                  }};
    // The two actions before this one include the totals; taking this figure from theirs leaves
    // the cost of the rule itself.
    Action totals{"the totals alone (for comparison)", 30, pageThree, [&] { v.NextP2Click(); }};
    Action items{"coffin stock numbers", 40, pageThree, [&] {
                     extras.ComboBox236Enter();
                     // Twenty is the number for one model in one branch; a lookup that ignored the
                     // branch would bring 400.
                     check(v.ComboBox236->count() == 20, "twenty items");
                 }};
    Action afterHours{"after-hours number (audited)", 40, [&] {
                          pageThree();
                          // The number contains the time, so the clock is set to make it
                          // predictable: AH, then day 14, month 3 without a leading zero, year
                          // 2026 and time 2015.
                          sysinfo::setNow(QDateTime(QDate(2026, 3, 14), QTime(20, 15)));
                      }, [&] {
                          extras.FunauthAftClick();
                          check(v.AuthNo->text() == QLatin1String("AH14320262015"), "after-hours number");
                      }};
    // Turns the box to its opposite because setChecked with an unchanged state emits no signal,
    // and the run would then measure nothing.
    Action notes{"additional notes (computes)", 40, pageThree, [&] { v.CheckBox61->setChecked(!v.CheckBox61->isChecked()); }};
    // These rules only compute from the page: a run rightly sends nothing.
    // The price list is the program's own table.
    for (Action* a : {&funeralType, &cremation, &listCoffin, &notes}) a->sendsNothing = true;
    bench::ActionBench{kDatabase, 36}.measureAll({&prices, &size, &benefit, &funeralType, &cremation, &listCoffin, &stockCoffin, &member, &child, &nobody, &tag,
                                &referrer, &upgrade, &limits, &totals, &items, &afterHours, &notes}, stage);
    return 0;
}
