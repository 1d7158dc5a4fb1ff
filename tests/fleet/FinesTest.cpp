// Drivers' fines, incident reports and the branch inspection page.
#include "FleetFixture.h"
#include "core/Demo.h"
#include "fleet/DemoFleet.h"
#include "fleet/Fines.h"
#include "fleet/VehInsp.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Adds nothing to the fixture; each test calls open() itself, because some change the operator's
// rights or seed data first.
class FinesTest : public FleetTest {};

TEST_F(FinesTest, PointsLeftCountOnlyUnexpiredWholeNumberFines) {
    open();
    // Every user becomes a driver before Drivers1Click, so John Smith can be picked from the list.
    db().exec(QStringLiteral("update users set driver = 'Y'"));
    auto* f = win->get<FinesPanel>();
    f->Drivers1Click();
    pick(f->ComboBox154, QStringLiteral("John Smith"));
    f->ComboBox154Change();
    EXPECT_EQ(f->Label2011->text(), QStringLiteral("Points left : 15"));
    struct Fine { const char* what; const char* points; int expiresIn; };
    // The unexpired fines take 3 + 4 = 7 points, leaving 15 - 7 = 8. The third expired yesterday;
    // counting it would leave 2.
    const Fine fines[] = {{"Speeding", "3", 30}, {"Red light", "4", 365}, {"Old", "6", -1}};
    for (const Fine& x : fines) {
        f->ComboBox155->setEditText(QString::fromLatin1(x.what));
        f->Edit558->setText(QString::fromLatin1(x.points));
        // Expiry is set relative to the program's own day, so the result does not depend on when
        // the test runs.
        f->dt201->setDate(sysinfo::today().addDays(x.expiresIn));
        f->Button362Click();
    }
    EXPECT_EQ(f->Label2011->text(), QStringLiteral("Points left : 8"));
    // The expired fine no longer costs points but is still listed.
    EXPECT_EQ(f->sg200->cell(0, 3), QStringLiteral("Old"));
    EXPECT_EQ(f->ComboBox155->currentText(), QString());
    f->ComboBox155->setEditText(QStringLiteral("Parking"));
    f->Edit558->setText(QStringLiteral("1.5"));
    f->Button362Click();
    EXPECT_EQ(lastOf(dialogs.messages), fleet::fines::kWholePoints);
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines")), 3);
    // The points are now a whole number, so the missing fine is the reason for this refusal, and
    // the message differs from the one before.
    f->ComboBox155->setEditText(QString());
    f->Edit558->setText(QStringLiteral("2"));
    f->Button362Click();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Select the driver and the fine to add."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines")), 3);
}

TEST_F(FinesTest, IncidentsAreReportedByAnyoneAndCommentedByViewers) {
    Operator o = headOffice();
    // Without right 109 the same menu call opens an empty report, with the comment box hidden.
    o.rights[109] = QLatin1Char('0');
    open(o);
    auto* i = win->get<IncidentPanel>();
    i->IncidentReport1Click();
    ASSERT_FALSE(i->Panel139->isHidden());
    EXPECT_TRUE(i->Memo8->isHidden());
    i->Edit546->setText(QStringLiteral("Borelo yard"));
    i->Edit547->setText(QStringLiteral("Two drivers"));
    i->Memo7->setPlainText(QStringLiteral("The hearse reversed into the gate."));
    // All four texts are filled, yet this one of five characters is refused as if it were missing,
    // while the eight of No guide pass below.
    i->Edit548->setText(QStringLiteral("Blind"));
    i->Button349Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from incident")), 0);
    // The form stays open after the refusal with its entries, so only the short text is entered
    // again.
    EXPECT_FALSE(i->Panel139->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Say where the incident happened, who was present, what happened and why."));
    i->Edit548->setText(QStringLiteral("No guide"));
    i->dt126->setDate(QDate(2015, 3, 5));
    i->dt128->setTime(QTime(7, 5));
    i->Button349Click();
    const db::Row r = db().query(QStringLiteral("select * from incident")).first();
    EXPECT_EQ(r.dateTime(u"whenst"), QDateTime(QDate(2015, 3, 5), QTime(7, 5)));
    EXPECT_EQ(r.str(u"branch"), QStringLiteral("Head Office"));
    EXPECT_TRUE(i->isHidden());
    // A viewer lists it and adds comments; the other fields stay as reported.
    storeRights(win->session.userId, {109}, true);
    // With the right stored, the same call now shows the list instead of the empty report, without
    // the program being opened again.
    i->IncidentReport1Click();
    EXPECT_TRUE(i->Panel139->isHidden());
    ASSERT_EQ(i->sg47->cell(4, 1), r.str(u"tranid"));
    i->sg47SelectCell(0, 1);
    EXPECT_FALSE(i->Memo8->isHidden());
    EXPECT_TRUE(i->Label1987->text().startsWith(QStringLiteral("Reported By : John Smith , from Head Office branch, on ")));
    i->Edit546->setText(QStringLiteral("Changed"));
    i->Memo8->setPlainText(QStringLiteral("Fit a reversing camera."));
    i->Button349Click();
    const db::Row after = db().query(QStringLiteral("select * from incident")).first();
    EXPECT_EQ(after.str(u"repcomm"), QStringLiteral("Fit a reversing camera."));
    // The place was changed on the form before the save, but a viewer's save writes the comment
    // and leaves the reported text alone.
    EXPECT_EQ(after.str(u"repwhere"), QStringLiteral("Borelo yard"));
    // Saving a comment keeps the dialog open, whereas sending a new report closed it.
    EXPECT_FALSE(i->isHidden());

    auto* b = win->get<BranchInspPanel>();
    b->BranchInspection1Click();
    EXPECT_FALSE(b->isHidden());
    b->CanBrInspClick();
    EXPECT_TRUE(b->isHidden());
}

TEST_F(FinesTest, TheDemosDriversAreTheOnesTheDriverListsOffer) {
    // Both seeds run before open(), so the program starts with the demo data in place.
    demo::seedDemo(db());
    fleet::seedDemoFleet(db());
    open();
    auto* f = win->get<FinesPanel>();
    f->Drivers1Click();
    auto* insp = win->get<VehInspPanel>();
    insp->Button124Click();
    const struct { const char* sql; QComboBox* list; } rows[] = {
        {"select distinct driver from fines", f->ComboBox154},
        {"select distinct driver from vehinsp", insp->ComboBox61},
    };
    for (const auto& k : rows) {
        const db::Result r = db().query(QString::fromLatin1(k.sql));
        // An empty result would let the loop below pass without checking a single driver.
        ASSERT_FALSE(r.empty()) << k.sql;
        // findText returns -1 for a name the list lacks, so each stored driver must be found at 0
        // or above.
        for (const db::Row& d : r) EXPECT_GE(k.list->findText(d.str(u"driver")), 0) << k.sql << ": " << d.str(u"driver").toStdString();
    }
    // The demo fine reads as the program's own save writes it.
    pick(f->ComboBox154, db().query(QStringLiteral("select driver from fines")).first().str(u"driver"));
    f->ComboBox154Change();
    EXPECT_EQ(f->sg200->cell(0, 1), QStringLiteral("Speeding"));
}

// A fine held by a lost answer and not on file at the next press, with the
// points changed since: the press says the earlier fine was not saved and
// saves the one on the form, once.
TEST_F(FinesTest, AHeldFineNotOnFileIsToldAndTheFormSavedOnce) {
    open();
    db().exec(QStringLiteral("update users set driver = 'Y'"));
    auto* f = win->get<FinesPanel>();
    f->Drivers1Click();
    pick(f->ComboBox154, QStringLiteral("John Smith"));
    f->ComboBox155->setEditText(QStringLiteral("Speeding"));
    f->Edit558->setText(QStringLiteral("3"));
    // The commit ends with an unknown outcome and the fine does not reach the table, so the
    // program can only say that it may have been saved.
    injectCommitFault(win->db(), CommitFault::UnknownNotSent);
    f->Button362->click();
    // The fault is lifted before the second press, so that its lookup and its save run normally.
    win->db().faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The fine may have been saved"))) << dialogs.errors[0].toStdString();
    f->Edit558->setText(QStringLiteral("4"));
    // Cleared so that value(0) is the first message of the second press.
    dialogs.messages.clear();
    f->Button362->click();
    EXPECT_EQ(dialogs.messages.value(0),
              QStringLiteral("The fine was not saved: it was looked up and is not on file, so this press saves the entries as they are now."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines")), 1);
    // One fine in total and one with 4 points: the held fine with 3 points was not stored
    // alongside it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines where whatpoint = '4'")), 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
}

}  // namespace

