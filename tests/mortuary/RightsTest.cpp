// Every writing press of the mortuary asks its right of the users row as it
// stands at the press, not of the login's copy.
#include <QtCore/QDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include "BodyFixture.h"
#include "mortuary/CoffinInspPanel.h"
#include "mortuary/GenPanel.h"
#include "mortuary/GenRules.h"
#include "mortuary/LowerPanel.h"
#include "mortuary/LowerRules.h"
#include "platform/db/Db.h"
#include "shared/Files.h"
#include "shared/Config.h"
#include "support/RightsTable.h"

using namespace testing_hvx;

namespace {

class MortuaryRightsTest : public BodyTest {
protected:
    // The query must return a row, since the first one is read unchecked. The counts do so by
    // nature, and the two plain selects below name rows stored at the start.
    qlonglong count(const QString& sql) { return db().query(sql).first().value(0).toLongLong(); }
};

// Rows are stored, the window opens, and a table of cases is run. A case holds its right numbers,
// the refusal expected, the preparing steps, the press, a number read from what the press writes
// and, where given, the line that tells the refusal. The cases share one set of data, so their
// order counts: some press on rows that an earlier case wrote.
TEST_F(MortuaryRightsTest, EachWritingPressAsksTheUsersRowAtThePress) {
    const QString tag = QStringLiteral("PBO0000001");
    givenBody({.tag = tag});
    givenReceipt(tag, QDate(2024, 6, 1));
    givenMember(QStringLiteral("00001234"), QStringLiteral("5001015009081"), QStringLiteral("1"));
    // This body and the Castry one below are the two sides of the transfer case.
    givenBody({.tag = QStringLiteral("PBO0000002")});
    givenBody({.tag = QStringLiteral("PCA0000001"), .branch = QStringLiteral("Castry")});
    // Shares its ID number with the member stored next, which is what lets the "body check data"
    // press put policy 00005678 on a body.
    givenBody({.tag = QStringLiteral("PBO0000003"), .idno = QStringLiteral("8001015009087")});
    givenMember(QStringLiteral("00005678"), QStringLiteral("8001015009087"), QStringLiteral("1"));
    db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname = 'Head Office'"));
    // One casket with one numbered item gives the coffin inspection something to select.
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values ('CF001', 'Head Office', 'Casket CF001', 1)"));
    db().exec(QStringLiteral("insert into stockitem (stockcode, branch, itemnr) values ('CF001', 'Head Office', 'H-11')"));
    // manconf starts at 'N' so that a confirmed run shows as a change, and the 40 and 100 give the
    // fuel cases something to draw on.
    db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart, manconf, fuelatbr, fuelingen) values ('GEN-1', 'Borelo', now(), 'N', 40, "
                             "100)"));
    // Read before idle() inserts more generators, and kept as text because pickOne compares it
    // with the text of a grid cell.
    const QString generator = QString::number(db().lastInsertId());
    // Idle generators for a run's start and its two safety ticks; one with a run to sign.
    const auto idle = [&](const char* asset) {
        db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart) values (?, 'Borelo', '1970-01-01')"), {QString::fromLatin1(asset)});
        return QString::number(db().lastInsertId());
    };
    // Separate generators, so that a tick or a start in one case leaves no mark on the row another
    // case presses on.
    const QString starting = idle("GEN-2"), acknowledged = idle("GEN-3"), explained = idle("GEN-4"), ran = idle("GEN-5");
    // The run has already ended and is stored without signatures, so the two signing cases at the
    // end of the table can both use it.
    db().exec(QStringLiteral("insert into genevent (generat, genwhat, starttime, endtime, genuser, avrun) values (?, 'RUN', '2024-06-05 10:15', "
                             "'2024-06-05 12:40', 'Op', 2)"),
              {ran});
    // Written before the window opens. The approving and closing cases have these names to go by
    // as well as the right, so a refusal there should come from the right alone.
    Config::write(folder(), {{QString::fromLatin1(mortuary::gen::kFuelApprovers), QStringLiteral("John Smith")},
                             {QString::fromLatin1(mortuary::gen::kRunClosers), QStringLiteral("John Smith")}});
    open();
    auto* gen = win->get<GenPanel>();
    // Lists the generators again before searching, since earlier presses may have changed them.
    // With no match ADD_FAILURE marks the test failed but lets it run on, with whatever generator
    // was selected before.
    const auto pickOne = [&](const QString& key) {
        gen->Messages2Click();
        for (int r = 1; r < gen->sg27->rowCount(); ++r)
            if (gen->sg27->cell(0, r) == key) return gen->sg27SelectCell(1, r);
        ADD_FAILURE() << "the generator is not listed";
    };
    const auto pickGenerator = [&] { pickOne(generator); };
    const auto fuel = [&] {
        pickGenerator();
        gen->Button287Click();
    };
    // Leaves the safety instructions open for the given generator; the order is select, Button285,
    // then Button487.
    const auto safety = [&](const QString& key) {
        pickOne(key);
        gen->Button285Click();
        gen->Button487Click();
    };
    const auto aRun = [&] {
        pickOne(ran);
        gen->sg44SelectCell(0, 1);
    };
    const QString generators = QStringLiteral("You may not change the generators: the right \"Generator\" is not granted.");
    const auto fuelLine = [&] { return gen->FuelMsg->text(); };
    const auto events = [&](const QString& where) { return count(QStringLiteral("select count(*) from genevent where ") + where); };
    auto* coffins = win->get<CoffinInspPan>();
    auto* lower = win->get<LowerPan>();
    // row(tag) is looked up when a case prepares, not when the lambda is made, because the list
    // may have been read again in between.
    const auto select = [&](int column) { p->BG1SelectCell(column, row(tag)); };
    const QString bodies = QStringLiteral("You may not change bodies: the right \"Bodies\" is not granted.");
    const auto bodyLine = [&] { return p->BodMsg->text(); };
    // The steps are lambdas that capture by reference, so nothing is pressed while the table is
    // built. They rely on the locals above staying alive until the run at the end.
    const std::vector<RightCase> cases = {
        {"body transfer", {53}, bodies,
         [&] {
             // On both sides the branch is picked and its Change run before the body: 159 before
             // 160, and 161 before 162.
             p->Button379Click();
             pick(p->ComboBox159, QStringLiteral("Borelo"));
             p->ComboBox159Change();
             pick(p->ComboBox161, QStringLiteral("Castry"));
             p->ComboBox161Change();
             pick(p->ComboBox160, QStringLiteral("PBO0000002"));
             pick(p->ComboBox162, QStringLiteral("PCA0000001"));
         },
         [&] { p->Button381->click(); }, [&] { return count(QStringLiteral("select count(*) from body where transto = 'PCA0000001'")); },
         bodyLine},
        {"body move", {53}, bodies, [&] { select(0); }, [&] { p->ChBod->click(); },
         [&] { return count(QStringLiteral("select (scan2 is not null) + (scan3 is not null) + (scan4 is not null) from body where bodytag = 'PBO0000001'")); },
         bodyLine},
        {"body name", {53}, bodies,
         [&] {
             // The column passed to select decides what opens: 0 the record for the move, 1 the
             // name, 3 the branch and 6 the policy.
             select(1);
             p->Edit173->setText(QStringLiteral("Jan Smith"));
             p->Edit174->setText(QStringLiteral("4405125087099"));
         },
         [&] { p->OkName->click(); }, [&] { return count(QStringLiteral("select count(*) from body where name = 'Jan Smith'")); }, bodyLine},
        {"body policy", {53}, bodies,
         [&] {
             select(6);
             // The policy of the first member stored at the start, so the number typed is one on
             // file.
             p->Edit178->setText(QStringLiteral("00001234"));
         },
         [&] { p->OkBodpol->click(); }, [&] { return count(QStringLiteral("select count(*) from body where ismember = '00001234'")); }, bodyLine},
        {"body branch", {53}, bodies,
         [&] {
             select(3);
             pick(p->ComboBox32, QStringLiteral("Castry"));
         },
         [&] { p->OkTranBod->click(); }, [&] { return count(QStringLiteral("select count(*) from body where branch = 'Castry'")); }, bodyLine},
        {"new body", {53}, bodies,
         [&] {
             p->newBodClick();
             // No body stored above has this tag, so a granted press adds a row and the plain
             // count of bodies goes up by one.
             p->Edit177->setText(QStringLiteral("PBO0000009"));
             p->Edit175->setText(QStringLiteral("Piet Smit"));
             p->Edit176->setText(QStringLiteral("4405125087085"));
             pick(p->ComboBox31, QStringLiteral("Borelo"));
             p->BD1->setDateTime(QDateTime(QDate(2024, 6, 29), QTime(14, 5)));
         },
         [&] { p->OKNewBod->click(); }, [&] { return count(QStringLiteral("select count(*) from body")); }, bodyLine},
        {"body check data", {53}, bodies, [] {}, [&] { p->Something->click(); },
         [&] { return count(QStringLiteral("select count(*) from body where ismember = '00005678'")); }, bodyLine},
        {"body report", {53}, bodies, [] {}, [&] { p->BodPrint->click(); },
         [&] { return qlonglong(QDir(files::reportsFolder()).entryList({QStringLiteral("body_*")}, QDir::Files).size()); }, bodyLine},
        {"coffin inspection", {124}, QStringLiteral("You may not save a coffin inspection: the right \"Coffin inspect\" is not granted."),
         [&] {
             coffins->Coffin1Click();
             coffins->Button571Click();
             coffins->sg105SelectCell(0, 1);
             pick(coffins->ComboBox258, QStringLiteral("Coffin is at branch and in good condition"));
             // Called by hand after the pick, as with the branches of the transfer, so that the
             // panel has taken in the choice before Button576Click.
             coffins->ComboBox258Change();
             coffins->Button576Click();
         },
         [&] { coffins->Button572->click(); }, [&] { return count(QStringLiteral("select count(*) from coffininsp")); },
         [&] { return coffins->Label2646->text(); }},
        {"lowering device", {22, 23, 24, 25, 26}, mortuary::lower::kMayNotChange,
         [&] {
             // This case and the next carry five right numbers where the others carry one, and the
             // whole list is granted or withdrawn together.
             lower->LoweringDevices1Click();
             lower->Button5Click();
             lower->NewDevId->setText(QStringLiteral("LD-7"));
             pick(lower->NewDevBr, QStringLiteral("Borelo"));
             lower->NewDevServ->setText(QStringLiteral("3"));
             lower->ServDate->setDate(QDate(2024, 6, 1));
         },
         [&] { lower->NewLowerSave->click(); }, [&] { return count(QStringLiteral("select count(*) from lowerdev")); },
         [&] { return lower->Label287->text(); }},
        {"lowering device erased", {22, 23, 24, 25, 26}, mortuary::lower::kMayNotChange,
         [&] {
             lower->LoweringDevices1Click();
             lower->DelDevClick();
             // LD-7 is there because the case before saved it, so the two must stay in this order.
             // The count is negated: erasing the one device takes it from -1 to 0, and a granted
             // press raises the number here as in the other cases.
             pick(lower->SelDevRem, QStringLiteral("LD-7"));
             lower->SureDelDev->setChecked(true);
         },
         [&] { lower->DelDevYes->click(); }, [&] { return -count(QStringLiteral("select count(*) from lowerdev")); },
         [&] { return lower->RemDevMsg->text(); }},
        {"generator run confirmed", {107}, QStringLiteral("You may not confirm a generator run: the right \"Confirm gen run\" is not granted."),
         pickGenerator, [&] { gen->Button319->click(); }, [&] { return count(QStringLiteral("select count(*) from generat where manconf <> 'N'")); }},
        {"generator fuelled", {100}, QStringLiteral("You may not change the generators: the right \"Generator\" is not granted."),
         [&] {
             // The count of events takes in the run stored at the start, so a fuelling shows as a
             // rise and not as the first row.
             pickGenerator();
             gen->Button287Click();
             gen->Edit508->setText(QStringLiteral("10"));
         },
         [&] { gen->Button288->click(); }, [&] { return count(QStringLiteral("select count(*) from genevent")); },
         [&] { return gen->FuelMsg->text(); }},
        {"fuel to the branch", {100}, generators,
         [&] {
             fuel();
             gen->Edit509->setText(QStringLiteral("10"));
         },
         [&] { gen->Button289->click(); }, [&] { return events(QStringLiteral("genwhat = 'FUEL BRA' and quan = '10'")); }, fuelLine},
        {"fuel removed", {100}, generators,
         [&] {
             fuel();
             // Typed as 5 but stored as -5 under the same 'FUEL BRA' as fuel brought to the
             // branch; the sign in quan keeps this count apart from the case above.
             gen->Edit696->setText(QStringLiteral("5"));
         },
         [&] { gen->Button527->click(); }, [&] { return events(QStringLiteral("genwhat = 'FUEL BRA' and quan = '-5'")); }, fuelLine},
        {"fuel delivery planned", {100}, generators,
         [&] {
             fuel();
             // Leaves a planned delivery behind. The next case types nothing and presses Button324
             // on that plan, which fills deluser.
             gen->Edit529->setText(QStringLiteral("50"));
         },
         [&] { gen->Button323->click(); }, [&] { return events(QStringLiteral("genwhat = 'FUEL PLAN'")); }, fuelLine},
        {"fuel delivered", {100}, generators, fuel, [&] { gen->Button324->click(); },
         [&] { return events(QStringLiteral("genwhat = 'FUEL PLAN' and deluser <> ''")); }, fuelLine},
        {"fuel exchange requested", {100}, generators,
         [&] {
             // First of a chain of three: the request writes 'Ech', the approval shows as appr =
             // 'Yes', and the exchange writes 'FUEL EXCH'. Without this case the next two have no
             // request to act on.
             fuel();
             gen->Edit530->setText(QStringLiteral("12"));
             gen->Edit651->setText(QStringLiteral("Castry"));
         },
         [&] { gen->Button485->click(); }, [&] { return events(QStringLiteral("genwhat = 'Ech'")); }, fuelLine},
        {"fuel exchange approved", {100}, generators, fuel, [&] { gen->CheckBox499->click(); },
         [&] { return events(QStringLiteral("appr = 'Yes'")); }, fuelLine},
        {"fuel exchange done", {100}, generators, fuel, [&] { gen->Button325->click(); },
         [&] { return events(QStringLiteral("genwhat = 'FUEL EXCH'")); }, fuelLine},
        {"next service", {100}, generators,
         [&] {
             pickGenerator();
             // The generators above are stored without a nextserv, so the count of 'Oil change'
             // starts from 0.
             gen->Edit329->setText(QStringLiteral("Oil change"));
         },
         [&] { gen->Button112->click(); }, [&] { return count(QStringLiteral("select count(*) from generat where nextserv = 'Oil change'")); }},
        {"generator inspection", {100}, generators,
         [&] {
             pickGenerator();
             gen->Button320Click();
             gen->Memo3->setPlainText(QStringLiteral("leaks found"));
         },
         [&] { gen->Button322->click(); }, [&] { return count(QStringLiteral("select count(*) from geninsp")); },
         [&] { return gen->InspMsg->text(); }},
        {"generator service", {100}, generators,
         [&] {
             pickGenerator();
             // The services are opened first and a new one begun with Button495, so the press is
             // expected to add a row to genserv rather than change one.
             gen->Button489Click();
             gen->Button495Click();
             gen->Edit656->setText(QStringLiteral("Borelo Motors"));
         },
         [&] { gen->Button493->click(); }, [&] { return count(QStringLiteral("select count(*) from genserv")); },
         [&] { return gen->GenServMsg->text(); }},
        {"authorisation number", {100}, generators,
         [&] {
             gen->Messages2Click();
             // Picked by asset number, not through the grid. The number read is nextauth itself,
             // with null as 0, so a granted press has to change the value instead of adding a row.
             pick(gen->ComboBox206, QStringLiteral("GEN-1"));
         },
         [&] { gen->Button486->click(); }, [&] { return count(QStringLiteral("select coalesce(nextauth, 0) from generat where assetnr = 'GEN-1'")); }},
        {"safety instructions acknowledged", {100}, generators, [&] { safety(acknowledged); }, [&] { gen->CheckBox500->click(); },
         [&] { return count(QStringLiteral("select count(*) from generat where sauser <> ''")); }, [&] { return gen->SafetyMsg->text(); }},
        {"safety instructions explained", {100}, generators, [&] { safety(explained); }, [&] { gen->CheckBox502->click(); },
         [&] { return count(QStringLiteral("select count(*) from generat where sawuser <> ''")); }, [&] { return gen->SafetyMsg->text(); }},
        {"generator run started", {100}, generators,
         [&] {
             safety(starting);
             // This tick is itself a press that asks the right, as "safety instructions
             // acknowledged" shows, so the preparing steps need the right granted. The count
             // starts at 1 and not 0, because GEN-1 was stored with laststart at now() and its
             // year is already past 1970.
             gen->CheckBox500->click();
             gen->Edit650->setText(QStringLiteral("A-17"));
         },
         [&] { gen->Button284->click(); }, [&] { return count(QStringLiteral("select count(*) from generat where year(laststart) > 1970")); }},
        {"run's safety procedures signed", {100}, generators, aRun, [&] { gen->CheckBox496->click(); },
         [&] { return events(QStringLiteral("safeuser <> ''")); }},
        {"run closed", {100}, generators, aRun, [&] { gen->CheckBox497->click(); }, [&] { return events(QStringLiteral("smuser <> ''")); }},
    };
    // The callback receives a case's whole list of rights with on for granted or withdrawn, and
    // stores it under the id of the user logged in here. The window stays open throughout, so a
    // press that trusted what was loaded at login would miss the change.
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); }, cases);
}

}  // namespace
