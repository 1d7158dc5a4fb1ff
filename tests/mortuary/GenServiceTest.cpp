// The next service, inspections, services and repairs with their parts.
#include "GenFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Drives the generator panel's handlers as a user would and compares what they store with what the
// panel shows. SetUp stores two generators and three stock rows, opens the panel and picks GEN-1,
// whose key stays in g for later queries. A test then opens a dialog through its button, fills the
// fields, clicks save and reads genserv, geninsp or generat back. The grid sg48 holds the parts of
// the service being edited and sg51 the stored services; add() and partsShown() write and read the
// first of them.
class GenServiceTest : public GenTest {
protected:
    // The tranid of GEN-1, set in SetUp; a genserv row stored by hand needs it in its generat
    // column to belong to the picked generator.
    qlonglong g = 0;
    void SetUp() override {
        GenTest::SetUp();
        // The runmin of 301 is there to be found again: a saved service must carry the generator's
        // figure in its own row.
        g = givenGenerator(QStringLiteral("GEN-1"), QStringLiteral("Borelo"), QStringLiteral("runmin = 301"));
        givenGenerator(QStringLiteral("GEN-2"));
        // Two codes start with "ve" in different case and in different branches, the third with
        // "CF". The parts list is expected to offer the first two and leave the coffin out.
        db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values "
                                 "('ve001', 'Borelo', 'Engine oil 5L', 4), ('Veh07', 'Castry', 'Air filter', 2), ('CF001', 'Borelo', 'Coffin', 1)"));
        open();
        pick(g);
    }
    // The part is typed, not chosen from the list, so a part that is not in stock, such as "Spark
    // plug", can be added the same way.
    void add(const QString& part, const QString& amount) {
        p->ComboBox208->setEditText(part);
        p->Edit657->setText(amount);
        p->Button492Click();
    }
    // Starts at row 1 because row 0 holds the headings. An empty slot comes out as a bare "=",
    // which makes gaps between parts visible.
    QStringList partsShown() {
        QStringList out;
        for (int r = 1; r < p->sg48->rowCount(); ++r) out << p->sg48->cell(0, r) + QLatin1Char('=') + p->sg48->cell(1, r);
        return out;
    }
};

TEST_F(GenServiceTest, ANewServiceSavesItsPartsInSlotOrder) {
    p->Button489Click();
    ASSERT_FALSE(p->Panel156->isHidden());
    EXPECT_EQ(p->sg51->rowCount(), 1) << "headings only";
    p->Button495Click();
    ASSERT_FALSE(p->Panel155->isHidden());
    EXPECT_EQ(p->Label2337->text(), "Generator Service");
    QStringList picks;
    for (int i = 0; i < p->ComboBox208->count(); ++i) picks << p->ComboBox208->itemText(i);
    // The order is that of the stock codes and not of the descriptions, or "Air filter" would
    // stand first.
    EXPECT_EQ(picks, (QStringList{QStringLiteral("Engine oil 5L"), QStringLiteral("Air filter")}));
    EXPECT_EQ(p->ComboBox207->count(), 2);
    p->Edit656->setText(QStringLiteral("Borelo Motors"));
    p->ComboBox207->setEditText(QStringLiteral("GEN-2"));
    p->dt221->setDate(QDate(2015, 3, 5));
    p->dt222->setDate(QDate(2015, 3, 9));
    add(QStringLiteral("X"), QStringLiteral("1"));
    EXPECT_EQ(p->sg48->rowCount(), 1) << "a one-character part is not added";
    EXPECT_FALSE(p->GenServMsg->text().isEmpty());
    add(QStringLiteral("Engine oil 5L"), QStringLiteral("1"));
    add(QStringLiteral("Spark plug"), QStringLiteral("2"));
    add(QStringLiteral("Air filter"), QStringLiteral("1"));
    // Row 2 is "Spark plug", since the headings take row 0. "Air filter" moves up into its place,
    // so it is saved as part2 and leaves no gap.
    p->sg48SelectCell(0, 2);   // removes the middle one
    EXPECT_EQ(partsShown(), (QStringList{QStringLiteral("Engine oil 5L=1"), QStringLiteral("Air filter=1")}));
    p->Button493Click();
    EXPECT_TRUE(p->Panel155->isHidden());
    const db::Row r = db().query(QStringLiteral("select * from genserv")).first();
    // Several columns are joined into one text to check them at once: servrep "Serv", servby
    // "Borelo Motors" and loangen "GEN-2".
    EXPECT_EQ(r.str(u"servrep") + r.str(u"servby") + r.str(u"loangen"), "ServBorelo MotorsGEN-2");
    // Ends with part3, which must be empty: the removed part may not linger in the third slot.
    EXPECT_EQ(r.str(u"part1") + r.str(u"am1") + r.str(u"part2") + r.str(u"am2") + r.str(u"part3"), "Engine oil 5L1Air filter1");
    EXPECT_EQ(r.date(u"servdate"), QDate(2015, 3, 5));
    EXPECT_EQ(r.str(u"runmin"), "301");
    // Columns 1 to 4 of the first stored service: the date from dt221, who did it, the date from
    // dt222 and the kind, where the stored "Serv" reads "Service".
    EXPECT_EQ(p->sg51->cell(1, 1) + p->sg51->cell(2, 1) + p->sg51->cell(3, 1) + p->sg51->cell(4, 1), "05/Mar/2015Borelo Motors09/Mar/2015Service");
}

TEST_F(GenServiceTest, AStoredRowShowsEverySlotAndKeepsAGapWhenSavedAgain) {
    // Slot 2 is left unset between slots 1 and 3, as a row not written through this dialog may
    // have it.
    db().exec(QStringLiteral("insert into genserv (servrep, generat, servdate, servby, part1, am1, part3, am3) "
                             "values ('Reps', ?, '2015-03-05', 'Workshop', 'Belt', '1', 'Oil', '2')"),
              {g});
    p->Button489Click();
    p->sg51SelectCell(2, 1);
    ASSERT_FALSE(p->Panel155->isHidden());
    EXPECT_EQ(p->Label2337->text(), "Generator Repair");
    // The grid runs to the last filled slot: the empty second slot keeps a row of its own, while
    // slots 4 to 10 add none.
    EXPECT_EQ(partsShown(), (QStringList{QStringLiteral("Belt=1"), QStringLiteral("="), QStringLiteral("Oil=2")}));
    p->Edit656->setText(QStringLiteral("Borelo Motors"));
    p->Button493Click();
    const db::Row r = db().query(QStringLiteral("select * from genserv")).first();
    // The bars keep the slots apart; without them "Belt" and "Oil" would read the same whether Oil
    // stayed in part3 or slid into part2.
    EXPECT_EQ(r.str(u"part1") + QLatin1Char('|') + r.str(u"part2") + QLatin1Char('|') + r.str(u"part3"), "Belt||Oil");
    EXPECT_EQ(r.str(u"servby") + r.str(u"servrep") + r.str(u"user"), "Borelo MotorsRepsWilma Strand");
    // Saving a row opened from the grid must update it; a second row would mean it was inserted as
    // new.
    EXPECT_EQ(count(QStringLiteral("select count(*) from genserv")), 1);
}

TEST_F(GenServiceTest, AnEleventhPartIsRefusedAtAdd) {
    p->Button489Click();
    p->Button496Click();
    // Parts 1 to 10 fill the slots and the eleventh add is the one refused, so the grid ends at
    // ten rows plus the headings, 11 in all.
    for (int i = 1; i <= 11; ++i) add(QStringLiteral("Part %1").arg(i), QString::number(i));
    EXPECT_EQ(p->sg48->rowCount(), 11);
    EXPECT_EQ(p->GenServMsg->text(), "A service holds ten parts at most: remove one before adding another.");
    p->Button493Click();
    const db::Row r = db().query(QStringLiteral("select * from genserv")).first();
    EXPECT_EQ(r.str(u"servrep"), "Reps");
    // "Part 10" followed by its amount "10": the refused eleventh part has not overwritten the
    // last slot.
    EXPECT_EQ(r.str(u"part10") + r.str(u"am10"), "Part 1010");
}

TEST_F(GenServiceTest, InspectionsAndTheNextService) {
    p->Button320Click();
    p->Memo3->setPlainText(QStringLiteral("leaks"));
    p->Button322Click();
    EXPECT_FALSE(p->Panel130->isHidden()) << "five characters do nothing";
    EXPECT_EQ(p->InspMsg->text(), "Describe the problems in six characters or more.");
    EXPECT_EQ(count(QStringLiteral("select count(*) from geninsp")), 0);
    // The line break is the sixth character. It counts towards the minimum and is stored as typed,
    // so the text is not trimmed before either step.
    p->Memo3->setPlainText(QStringLiteral("leaks\n"));
    p->Edit655->setText(QStringLiteral("20"));
    p->Button322Click();
    EXPECT_TRUE(p->Panel130->isHidden());
    EXPECT_EQ(db().query(QStringLiteral("select inswhat from geninsp")).first().str(u"inswhat"), "leaks\n");
    // Saving an inspection writes two tables: the geninsp row and the lastinsp date of the
    // generator itself.
    EXPECT_EQ(db().query(QStringLiteral("select lastinsp from generat where tranid = ?"), {g}).first().date(u"lastinsp"), QDate::currentDate());
    p->Edit329->setText(QStringLiteral("Oil change"));
    p->dt220->setDate(QDate(2015, 6, 1));
    p->Button112Click();
    EXPECT_TRUE(p->Panel117->isHidden());
    EXPECT_EQ(col(g, QStringLiteral("nextserv")), "Oil change");
    // Picking the generator again makes the panel show the stored values, not those left over in
    // the fields.
    pick(g);
    EXPECT_EQ(p->dt220->date(), QDate(2015, 6, 1));
    EXPECT_EQ(p->GenLastInsp->text(), "Last Inspection : " + ui::shortDate(QDate::currentDate()));
}

// The right "Generator" withdrawn after the panel opened: the inspection,
// the next service, a service, a run's start and its safety tick each say
// why and write nothing.
TEST_F(GenServiceTest, WithTheRightWithdrawnNoHandlerWrites) {
    // Withdrawn where the rights editor stores it; the login's copy still grants it.
    storeRights(win->session.userId, {100}, false);
    const QString why = QStringLiteral("You may not change the generators: the right \"Generator\" is not granted.");
    p->Button320Click();
    p->Memo3->setPlainText(QStringLiteral("leaks found"));
    p->Button322Click();
    EXPECT_EQ(p->InspMsg->text(), why);
    p->Edit329->setText(QStringLiteral("Oil change"));
    p->Button112Click();
    // The next service reports through a message box and the inspection through its own label, so
    // this is the first message collected.
    EXPECT_EQ(dialogs.messages.value(0), why);
    p->Button495Click();
    add(QStringLiteral("Engine oil 5L"), QStringLiteral("450"));
    p->Button493Click();
    EXPECT_EQ(p->GenServMsg->text(), why);
    p->Button285Click();
    // The box is ticked before its handler runs, so a refusal also has to take the tick back, as
    // checked below.
    tick(p->CheckBox500, [&] { p->CheckBox500Click(); });
    EXPECT_EQ(p->SafetyMsg->text(), why);
    EXPECT_FALSE(p->CheckBox500->isChecked());
    p->Edit650->setText(QStringLiteral("AUTH1"));
    p->Button284Click();
    // The second message collected, after the one for the next service; the refusals in between
    // went to labels.
    EXPECT_EQ(dialogs.messages.value(1), why);
    // A table name cannot be bound as a query value, so it is put into the text.
    for (const char* table : {"geninsp", "genserv", "genevent"}) EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(col(g, QStringLiteral("nextserv")) + col(g, QStringLiteral("sauser")), QString());
}

}  // namespace
