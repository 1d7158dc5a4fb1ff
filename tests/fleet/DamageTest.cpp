// The damage register: events, decisions, the salary deduction, the filters
// and the order raised from the dialog.
#include <QtWidgets/QCheckBox>

#include "FleetFixture.h"
#include "fleet/Damage.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/OrderPanel.h"

using namespace testing_hvx;

namespace {

// A test calls start() first, as it sets the panel pointer that the other helpers use. newEvent()
// saves through the dialog and returns the key, openRow() opens that key from the grid, and row()
// reads what is stored.
class DamageTest : public FleetTest {
protected:
    // Only the operator's name changes between tests; the rest comes from headOffice(). The
    // default name may take decisions, while John Smith may not.
    void start(const QString& name = QStringLiteral("Orin Halvest")) {
        givenVehicle(QStringLiteral("DMG 1 GP"));
        Operator o = headOffice();
        o.name = name;
        open(o);
        load(QStringLiteral("DMG 1 GP"));
        d = win->get<DamagePanel>();
    }
    qlonglong newEvent(const QString& ref, const QString& summary) {
        d->Button122Click();
        d->Edit303->setText(ref);
        d->Edit325->setText(summary);
        d->Button121Click();
        // The key is the highest tranid after the save, so it belongs to the new event only if the
        // save went through. A refused save would return the key of an earlier event.
        return db().query(QStringLiteral("select max(tranid) as k from vehhist")).first().toInt(u"k");
    }
    // Reads the table afresh on each call, so a check after a click sees what was stored and not
    // what the dialog shows.
    db::Row row(qlonglong k) { return db().query(QStringLiteral("select * from vehhist where tranid = ?"), {k}).first(); }
    void openRow(qlonglong k) {
        // Goes back to the CheckBox134 list first, so the key is looked up there whatever filter
        // the test had left on.
        d->CheckBox134->setChecked(true);
        d->CheckBox134Click();
        // Row 0 is skipped and column 0 holds the tranid. If the key is not found the failure is
        // recorded, but the test runs on with the dialog as it was.
        for (int r = 1; r < p->sgd6->rowCount(); ++r)
            if (p->sgd6->cell(0, r) == QString::number(k)) return d->sgd6SelectCell(1, r);
        ADD_FAILURE() << "not listed";
    }
    DamagePanel* d = nullptr;
};

TEST_F(DamageTest, NewEventNeedsReferenceAndSummaryAndDecisionsAreManagements) {
    start();
    // Without a reference nothing is stored; the dialog stays.
    d->Button122Click();
    d->Edit325->setText(QStringLiteral("Dent"));
    d->Button121Click();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Fill in the Reference Nr and the Report Summary."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehhist")), 0);
    EXPECT_FALSE(d->isHidden());
    // A decision on the unsaved event is refused, saying why.
    d->CheckBox394->setChecked(true);
    d->CheckBox394Click();
    // The box was ticked just above, so finding it unticked shows that the handler took the tick
    // back.
    EXPECT_FALSE(d->CheckBox394->isChecked());
    EXPECT_EQ(lastOf(dialogs.messages), fleet::damage::kNotSaved);
    const qlonglong k = newEvent(QStringLiteral("R1"), QStringLiteral("Front bumper"));
    const db::Row n = row(k);
    EXPECT_EQ(n.str(u"fixed"), QStringLiteral("N"));
    EXPECT_EQ(n.str(u"saldone"), QStringLiteral("N"));
    EXPECT_EQ(n.str(u"updateby"), QStringLiteral("Orin Halvest"));
    // mustrep has four stored forms: NULL for a new event, Y or N for a decision, and a single
    // space after a decision is withdrawn. Queries on undecided events have to cover both NULL and
    // the space.
    EXPECT_TRUE(n.isNull(u"netcheck"));
    EXPECT_TRUE(n.isNull(u"mustrep"));
    openRow(k);
    EXPECT_FALSE(d->CheckBox394->isHidden());
    EXPECT_EQ(d->Label1771->text(), QStringLiteral("Do you want to repair this ?"));
    // Once the event is stored, its summary can no longer be changed from the dialog.
    EXPECT_FALSE(d->Edit325->isEnabled());
    d->CheckBox394->setChecked(true);
    d->CheckBox394Click();
    d->CheckBox395->setChecked(true);
    d->CheckBox395Click();
    // Repair was ticked first and the opposite second; the last click wins, and the name of the
    // one who decided is stored with it.
    EXPECT_EQ(row(k).str(u"mustrep"), QStringLiteral("N"));
    EXPECT_EQ(row(k).str(u"mustrepwho"), QStringLiteral("Orin Halvest"));
    d->CheckBox395->setChecked(false);
    d->CheckBox395Click();
    EXPECT_EQ(row(k).str(u"mustrep"), QStringLiteral(" "));
    EXPECT_EQ(row(k).str(u"mustrepwho"), QStringLiteral(" "));
    d->CheckBox394->setChecked(true);
    d->CheckBox394Click();
    openRow(k);
    EXPECT_TRUE(d->Label1771->text().startsWith(QStringLiteral("This damage must be repaired : Orin Halvest ")));
    // Taken off the list of deciders while the row is open: the click is refused.
    win->session.config.set(QStringLiteral("DamageDecisionUsers"), QStringLiteral("Tobi Varnell"));
    // The setting changed after the row was opened, so the right to decide must be read at the
    // click. The tick returns and the stored Y stays.
    d->CheckBox394->setChecked(false);
    d->CheckBox394Click();
    EXPECT_TRUE(d->CheckBox394->isChecked());
    EXPECT_EQ(lastOf(dialogs.messages), fleet::damage::kNotDecider);
    EXPECT_EQ(row(k).str(u"mustrep"), QStringLiteral("Y"));
}

TEST_F(DamageTest, TheDecisionTicksFollowTheEventOpened) {
    start();
    // The four stored forms of a decision, with the ticks each must show. A space and NULL both
    // mean that neither box is ticked.
    const struct { QString mustrep; bool repair, dont; } cases[] = {
        {QStringLiteral("Y"), true, false}, {QStringLiteral("N"), false, true}, {QStringLiteral(" "), false, false}, {QString(), false, false}};
    std::vector<qlonglong> keys;
    for (const auto& c : cases) {
        keys.push_back(newEvent(QStringLiteral("R%1").arg(keys.size()), QStringLiteral("Dent")));
        // A null text is passed as an empty QVariant so that the column becomes NULL, which keeps
        // this case apart from the space. Writing to the table directly avoids the rules of the
        // dialog.
        db().exec(QStringLiteral("update vehhist set mustrep = ? where tranid = ?"), {c.mustrep.isNull() ? QVariant() : QVariant(c.mustrep), keys.back()});
    }
    // Opened one after the other, each event shows its own decision, never the one before.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < keys.size(); ++i) {
            // The first round opens N after Y, the space after N and NULL after the space. The
            // second round adds Y after NULL. The trace names the case that failed.
            SCOPED_TRACE(i);
            openRow(keys[i]);
            EXPECT_EQ(d->CheckBox394->isChecked(), cases[i].repair);
            EXPECT_EQ(d->CheckBox395->isChecked(), cases[i].dont);
        }
    // A click on one decision takes the other tick back.
    openRow(keys[0]);
    d->CheckBox395->setChecked(true);
    d->CheckBox395Click();
    EXPECT_FALSE(d->CheckBox394->isChecked());
    EXPECT_EQ(row(keys[0]).str(u"mustrep"), QStringLiteral("N"));
    d->CheckBox394->setChecked(true);
    d->CheckBox394Click();
    EXPECT_FALSE(d->CheckBox395->isChecked());
    EXPECT_EQ(row(keys[0]).str(u"mustrep"), QStringLiteral("Y"));
}

TEST_F(DamageTest, OthersWaitForManagement) {
    // The rights are the same as in the other tests, so the hidden boxes and the waiting text
    // follow from the name alone.
    start(QStringLiteral("John Smith"));
    const qlonglong k = newEvent(QStringLiteral("R1"), QStringLiteral("Scratch"));
    openRow(k);
    EXPECT_TRUE(d->CheckBox394->isHidden());
    EXPECT_TRUE(d->CheckBox395->isHidden());
    EXPECT_EQ(d->Label1771->text(), QStringLiteral("Please wait for management decision !"));
}

TEST_F(DamageTest, DeductionIsMarkedOnceAndFiltersListByRepair) {
    start();
    const qlonglong k = newEvent(QStringLiteral("R1"), QStringLiteral("Mirror"));
    newEvent(QStringLiteral("R2"), QStringLiteral("Tyre"));
    openRow(k);
    d->CheckBox339->setChecked(true);
    d->CheckBox456->setChecked(true);
    d->CheckBox109->setChecked(true);
    d->Button121Click();
    // The event is saved with its three boxes and opened again before SalDone is looked at, since
    // the box is offered on the stored event.
    openRow(k);
    EXPECT_FALSE(d->SalDone->isHidden());
    d->SalDone->setChecked(true);
    d->Button121Click();
    const db::Row r = row(k);
    EXPECT_EQ(r.str(u"saldone"), QStringLiteral("Y"));
    EXPECT_EQ(r.str(u"salwho"), QStringLiteral("Orin Halvest"));
    EXPECT_EQ(r.str(u"netcheck"), QStringLiteral("Y"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Salary deduction done : DMG 1 GP damage event %1, Netstar checked :Y").arg(k));
    // With the deduction already marked, another save must not write a second audit entry, so the
    // count is taken before the row is opened again.
    const auto before = audits().size();
    openRow(k);
    EXPECT_FALSE(d->Label1544->isHidden());
    EXPECT_TRUE(d->Label1544->text().startsWith(QStringLiteral("Orin Halvest  ")));
    d->Button121Click();
    EXPECT_EQ(audits().size(), before);
    // The repaired and the open rows under their filters.
    d->CheckBox201->setChecked(true);
    d->CheckBox201Click();
    EXPECT_FALSE(d->CheckBox134->isChecked());
    EXPECT_EQ(p->sgd6->cell(0, 1), QString::number(k));
    EXPECT_EQ(p->sgd6->cell(0, 2), QString());
    // The grid keeps nine rows even with one event listed, so the end of the list is seen from an
    // empty cell and not from rowCount().
    EXPECT_EQ(p->sgd6->rowCount(), 9);
    d->CheckBox200->setChecked(true);
    d->CheckBox200Click();
    // The second event was saved right after the first, so its key is k + 1, and it is the one
    // still open.
    EXPECT_EQ(p->sgd6->cell(0, 1), QString::number(k + 1));
}

TEST_F(DamageTest, AnOrderFromTheDialogIsWrittenBack) {
    // The stock item is stored before start() opens the program, so it is there when the order
    // panel offers its descriptions.
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values ('Veh002', 'Borelo', 'Tyre 195', 4)"));
    start();
    const qlonglong k = newEvent(QStringLiteral("R1"), QStringLiteral("Tyre"));
    openRow(k);
    d->Edit306DblClick();
    auto* o = win->get<OrderPan>();
    ASSERT_FALSE(o->Panel25->isHidden());
    EXPECT_EQ(o->ComboBox42->currentText(), QStringLiteral("DMG 1 GP"));
    pick(o->ComboBox36, QStringLiteral("Workshop"));
    pick(o->ComboBox37, QStringLiteral("Tyre 195"));
    // The handler is called by hand after the pick, before the quantity and price are entered.
    o->combobox37Change();
    o->Edit207->setText(QStringLiteral("1"));
    o->Edit242->setText(QStringLiteral("850.50"));
    o->AddOrdItemClick();
    o->Edit243->setText(QStringLiteral("Tyre World"));
    // Confirming the order fills its number, price and supplier into the damage dialog.
    o->OkOrdClick();
    const QString order = QString::number(db().query(QStringLiteral("select max(tranid) as k from orders")).first().toInt(u"k"));
    EXPECT_EQ(d->Edit306->text(), order);
    EXPECT_EQ(d->Edit305->text(), QStringLiteral("850.50"));
    EXPECT_EQ(d->Edit307->text(), QStringLiteral("Tyre World"));
    // Button121 has not been pressed since the order was made, so the order number reached the
    // stored event without a save of the dialog.
    EXPECT_EQ(row(k).str(u"ordnr"), order);
    // A row with an order starts none; "New Event" lets the new one start its own.
    d->Edit306DblClick();
    EXPECT_FALSE(o->fromveh);
    d->Button122Click();
    EXPECT_EQ(d->Label1447->text(), QString());
}

}  // namespace
