// Every writing press of the mortuary asks its right of the users row as it
// stands at the press, not of the login's copy.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>

#include "BodyFixture.h"
#include "mortuary/CoffinInspPanel.h"
#include "mortuary/GenPanel.h"
#include "mortuary/LowerPanel.h"
#include "mortuary/LowerRules.h"
#include "platform/db/Db.h"
#include "support/RightsTable.h"

using namespace testing_hvx;

namespace {

class MortuaryRightsTest : public BodyTest {
protected:
    qlonglong count(const QString& sql) { return db().query(sql).first().value(0).toLongLong(); }
};

TEST_F(MortuaryRightsTest, EachWritingPressAsksTheUsersRowAtThePress) {
    const QString tag = QStringLiteral("PBO0000001");
    givenBody({.tag = tag});
    givenReceipt(tag, QDate(2024, 6, 1));
    givenMember(QStringLiteral("00001234"), QStringLiteral("5001015009081"), QStringLiteral("1"));
    givenBody({.tag = QStringLiteral("PBO0000002")});
    givenBody({.tag = QStringLiteral("PCA0000001"), .branch = QStringLiteral("Castry")});
    db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname = 'Head Office'"));
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values ('CF001', 'Head Office', 'Casket CF001', 1)"));
    db().exec(QStringLiteral("insert into stockitem (stockcode, branch, itemnr) values ('CF001', 'Head Office', 'H-11')"));
    db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart, manconf, fuelatbr, fuelingen) values ('GEN-1', 'Borelo', now(), 'N', 40, "
                             "100)"));
    const QString generator = QString::number(db().lastInsertId());
    open();
    auto* gen = win->get<GenPanel>();
    const auto pickGenerator = [&] {
        gen->Messages2Click();
        for (int r = 1; r < gen->sg27->rowCount(); ++r)
            if (gen->sg27->cell(0, r) == generator) return gen->sg27SelectCell(1, r);
        ADD_FAILURE() << "the generator is not listed";
    };
    auto* coffins = win->get<CoffinInspPan>();
    auto* lower = win->get<LowerPan>();
    const auto select = [&](int column) { p->BG1SelectCell(column, row(tag)); };
    const QString bodies = QStringLiteral("You may not change bodies: the right \"Bodies\" is not granted.");
    const auto bodyLine = [&] { return p->BodMsg->text(); };
    const std::vector<RightCase> cases = {
        {"body transfer", {53}, bodies,
         [&] {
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
             select(1);
             p->Edit173->setText(QStringLiteral("Jan Smith"));
             p->Edit174->setText(QStringLiteral("4405125087099"));
         },
         [&] { p->OkName->click(); }, [&] { return count(QStringLiteral("select count(*) from body where name = 'Jan Smith'")); }, bodyLine},
        {"body policy", {53}, bodies,
         [&] {
             select(6);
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
             p->Edit177->setText(QStringLiteral("PBO0000009"));
             p->Edit175->setText(QStringLiteral("Piet Smit"));
             p->Edit176->setText(QStringLiteral("4405125087085"));
             pick(p->ComboBox31, QStringLiteral("Borelo"));
             p->BD1->setDateTime(QDateTime(QDate(2024, 6, 29), QTime(14, 5)));
         },
         [&] { p->OKNewBod->click(); }, [&] { return count(QStringLiteral("select count(*) from body")); }, bodyLine},
        {"coffin inspection", {124}, QStringLiteral("You may not save a coffin inspection: the right \"Coffin inspect\" is not granted."),
         [&] {
             coffins->Coffin1Click();
             coffins->Button571Click();
             coffins->sg105SelectCell(0, 1);
             pick(coffins->ComboBox258, QStringLiteral("Coffin is at branch and in good condition"));
             coffins->ComboBox258Change();
             coffins->Button576Click();
         },
         [&] { coffins->Button572->click(); }, [&] { return count(QStringLiteral("select count(*) from coffininsp")); },
         [&] { return coffins->Label2646->text(); }},
        {"lowering device", {22, 23, 24, 25, 26}, mortuary::lower::kMayNotChange,
         [&] {
             lower->LoweringDevices1Click();
             lower->Button5Click();
             lower->NewDevId->setText(QStringLiteral("LD-7"));
             pick(lower->NewDevBr, QStringLiteral("Borelo"));
             lower->NewDevServ->setText(QStringLiteral("3"));
             lower->ServDate->setDate(QDate(2024, 6, 1));
         },
         [&] { lower->NewLowerSave->click(); }, [&] { return count(QStringLiteral("select count(*) from lowerdev")); },
         [&] { return lower->Label287->text(); }},
        {"generator run confirmed", {107}, QStringLiteral("You may not confirm a generator run: the right \"Confirm gen run\" is not granted."),
         pickGenerator, [&] { gen->Button319->click(); }, [&] { return count(QStringLiteral("select count(*) from generat where manconf <> 'N'")); }},
        {"generator fuelled", {100}, QStringLiteral("You may not change the generators: the right \"Generator\" is not granted."),
         [&] {
             pickGenerator();
             gen->Button287Click();
             gen->Edit508->setText(QStringLiteral("10"));
         },
         [&] { gen->Button288->click(); }, [&] { return count(QStringLiteral("select count(*) from genevent")); },
         [&] { return gen->FuelMsg->text(); }},
    };
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); }, cases);
}

}  // namespace
