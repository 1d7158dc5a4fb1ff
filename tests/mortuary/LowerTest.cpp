// The lowering-device register: adding, servicing and erasing devices, the
// grid kept in place, and what the arrangement wizard asks of it.
#include <atomic>
#include <functional>

#include "EquipFixture.h"
#include "mortuary/Api.h"
#include "mortuary/LowerPanel.h"
#include "mortuary/LowerRules.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// Exercises the lowering-device panel and the rules behind it against the lowerdev table. Most
// tests go through the dialogs: open() loads the grid, add() fills and saves the dialog for a new
// device, and a click on a grid cell opens the same dialog for an edit. Refusals show in Label287
// for adding and editing and in RemDevMsg for erasing. The wizard test asks MortuaryApi instead,
// and the race test calls the add rule directly from eight threads.
class LowerTest : public EquipTest {
protected:
    LowerPan* open() {
        // Logs in once and keeps the window on later calls; a second open() in the same test thus
        // only loads the register again.
        if (!win) logIn();
        p = win->get<LowerPan>();
        p->LoweringDevices1Click();
        return p;
    }
    // Leaves the dialog open when the save is refused, so the caller can read the message and
    // check what is visible.
    void add(const QString& id, const QString& branch = QStringLiteral("Borelo"), const QString& uses = QStringLiteral("3"),
             QDate date = QDate(2015, 3, 9)) {
        p->Button5Click();
        p->NewDevId->setText(id);
        pick(p->NewDevBr, branch);
        p->NewDevServ->setText(uses);
        p->ServDate->setDate(date);
        p->NewLowerSaveClick();
    }
    // Includes the empty rows that pad a short grid, so the length of the result also tells how
    // many rows the grid has.
    QStringList column0() {
        QStringList out;
        for (int r = 1; r < p->LowerGrid->rowCount(); ++r) out << p->LowerGrid->cell(0, r);
        return out;
    }
    // Set by open(); a test that logs in by itself or needs no window must not use it.
    LowerPan* p = nullptr;
};

TEST_F(LowerTest, NewDeviceNeedsEveryFieldAndAFreeId) {
    open();
    struct Case { QString id, branch, uses; QString message; };
    // The cases share one table and depend on their order: the fifth registers LD-1, which the
    // sixth then finds taken. A single blank is refused as an ID but two blanks are accepted, so
    // the length counts and not the content. Zero uses are a valid number, unlike an empty field.
    const Case cases[] = {
        {QStringLiteral(" "), QStringLiteral("Borelo"), QStringLiteral("3"), QStringLiteral("All fields are required !")},
        {QStringLiteral("LD-1"), QString(), QStringLiteral("3"), QStringLiteral("All fields are required !")},
        {QStringLiteral("LD-1"), QStringLiteral("Borelo"), QString(), QStringLiteral("All fields are required !")},
        {QStringLiteral("  "), QStringLiteral("Borelo"), QStringLiteral("3"), QString()},
        {QStringLiteral("LD-1"), QStringLiteral("Castry"), QStringLiteral("0"), QString()},
        {QStringLiteral("LD-1"), QStringLiteral("Borelo"), QStringLiteral("4"), QStringLiteral("Device ID LD-1 is registered already.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + "/" + c.branch.toStdString() + "/" + c.uses.toStdString());
        add(c.id, c.branch, c.uses);
        EXPECT_EQ(p->Label287->isVisibleTo(p), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(p->Label287->text(), c.message);
        }
        // A refusal leaves the dialog open for correction; a save closes it.
        EXPECT_EQ(p->NewLower->isVisibleTo(p), !c.message.isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from lowerdev")), 2);
    // The refused sixth case named Borelo, so Castry shows that it did not overwrite the device
    // already there.
    EXPECT_EQ(one(QStringLiteral("select branch from lowerdev where devid = 'LD-1'")), QStringLiteral("Castry"));
    // Two devices are listed and the third row is padding, hence the empty text.
    EXPECT_EQ(column0().mid(0, 3), (QStringList{QStringLiteral("  "), QStringLiteral("LD-1"), QString()}));
    EXPECT_EQ(p->LowerGrid->cell(3, 2), QStringLiteral("09/Mar/2015"));
}

TEST_F(LowerTest, ServiceMovesTheDateIntoPreviousOnlyWhenItChanges) {
    // Prevserv is left unset, so the first case can tell an untouched value from a date moved into
    // it.
    db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate) values ('LD-7', 'Borelo', 31, '2015-03-09')"));
    open();
    ASSERT_EQ(p->LowerGrid->cell(0, 1), QStringLiteral("LD-7"));
    struct Case { QDate date; QString uses; QDate serv, prev; };
    // Each case starts from the row the one before it left. The second changes the date from 9
    // March to 20 June, so 9 March moves into Prevserv. The third keeps 20 June and changes the
    // uses from 0 to 2; moving the date again would put 20 June into Prevserv and lose 9 March.
    const Case cases[] = {
        {QDate(2015, 3, 9), QStringLiteral("31"), QDate(2015, 3, 9), QDate()},                 // saved unchanged: no service
        {QDate(2015, 6, 20), QStringLiteral("0"), QDate(2015, 6, 20), QDate(2015, 3, 9)},      // a service
        {QDate(2015, 6, 20), QStringLiteral("2"), QDate(2015, 6, 20), QDate(2015, 3, 9)},      // a correction of the uses
    };
    for (const Case& c : cases) {
        p->LowerGridSelectCell(2, 1);
        ASSERT_TRUE(p->NewLower->isVisibleTo(p));
        // The ID finds the row to update, so it is locked while an existing device is edited.
        EXPECT_FALSE(p->NewDevId->isEnabled());
        EXPECT_EQ(p->Label282->text(), QStringLiteral("Edit Lowering Device"));
        p->ServDate->setDate(c.date);
        p->NewDevServ->setText(c.uses);
        p->NewLowerSaveClick();
        EXPECT_FALSE(p->NewLower->isVisibleTo(p));
        const db::Row r = db().query(QStringLiteral("select * from lowerdev where devid = 'LD-7'")).first();
        EXPECT_EQ(r.date(u"servdate"), c.serv);
        EXPECT_EQ(r.date(u"Prevserv"), c.prev);
        EXPECT_EQ(r.toInt(u"lastserv"), c.uses.toInt());
        // A device with no previous service shows an empty cell, not a formatted invalid date.
        EXPECT_EQ(p->LowerGrid->cell(4, 1), c.prev.isValid() ? ui::shortDate(c.prev) : QString());
        EXPECT_EQ(p->LowerGrid->cell(2, 1), c.uses);
    }
    // Uses that are no whole number are refused in an edit too.
    p->LowerGridSelectCell(0, 1);
    p->NewDevServ->setText(QString());
    p->NewLowerSaveClick();
    EXPECT_TRUE(p->Label287->isVisibleTo(p));
    // Still the 2 saved by the last case above: the refused edit wrote nothing.
    EXPECT_EQ(one(QStringLiteral("select lastserv from lowerdev")), QStringLiteral("2"));
    // A device erased elsewhere meanwhile: told, and the dialog stays.
    p->LowerGridSelectCell(0, 1);
    // Comes after the click that filled the dialog, so the panel still holds LD-7 and the save is
    // the first to notice that it is gone.
    db().exec(QStringLiteral("delete from lowerdev where devid = 'LD-7'"));
    p->NewDevServ->setText(QStringLiteral("4"));
    p->NewLowerSaveClick();
    EXPECT_TRUE(p->NewLower->isVisibleTo(p));
    EXPECT_TRUE(p->Label287->isVisibleTo(p));
    EXPECT_EQ(p->Label287->text(), QStringLiteral("No device LD-7 is registered (erased elsewhere?)."));
}

TEST_F(LowerTest, GridGrowsPastSixAndShrinksBackOnErase) {
    open();
    for (int i = 1; i <= 8; ++i) {
        add(QStringLiteral("LD-%1").arg(i));
        // One row of headings and at least six below it: up to six devices give 7 rows, the
        // seventh 8 and the eighth 9.
        EXPECT_EQ(p->LowerGrid->rowCount(), std::max(7, i + 1)) << i;
        EXPECT_EQ(p->LowerGrid->cell(0, i), QStringLiteral("LD-%1").arg(i));
    }
    // Without "I Am Sure" nothing is removed.
    p->DelDevClick();
    EXPECT_EQ(p->SelDevRem->count(), 8);
    // The list counts from 0, so index 1 is LD-2.
    p->SelDevRem->setCurrentIndex(1);
    p->DelDevYesClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lowerdev")), 8);
    EXPECT_EQ(p->RemDevMsg->text(), QStringLiteral("Tick \"I Am Sure\" to erase the device."));
    p->SureDelDev->setChecked(true);
    p->DelDevYesClick();
    EXPECT_FALSE(p->RemDev->isVisibleTo(p));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lowerdev where devid = 'LD-2'")), 0);
    // Seven devices are left and need eight rows with the headings, one fewer than before.
    EXPECT_EQ(p->LowerGrid->rowCount(), 8);
    EXPECT_EQ(p->LowerGrid->cell(0, 2), QStringLiteral("LD-3"));

    // Three devices: erasing the second leaves rows 1 and 2, the rest empty, seven rows.
    db().exec(QStringLiteral("delete from lowerdev"));
    add(QStringLiteral("A1"));
    add(QStringLiteral("A2"));
    add(QStringLiteral("A3"));
    open();
    p->DelDevClick();
    p->SelDevRem->setCurrentIndex(1);
    p->SureDelDev->setChecked(true);
    p->DelDevYesClick();
    EXPECT_EQ(p->LowerGrid->rowCount(), 7);
    // Six entries, as the headings are not among them: A3 has moved up to row 2 and four empty
    // rows keep the grid at its least height.
    EXPECT_EQ(column0(), (QStringList{QStringLiteral("A1"), QStringLiteral("A3"), QString(), QString(), QString(), QString()}));
    // A device erased elsewhere meanwhile: told, and the dialog stays.
    p->DelDevClick();
    // Runs after the list was filled, so index 1 still offers A3 although its row is gone.
    db().exec(QStringLiteral("delete from lowerdev where devid = 'A3'"));
    p->SelDevRem->setCurrentIndex(1);
    p->SureDelDev->setChecked(true);
    p->DelDevYesClick();
    EXPECT_TRUE(p->RemDev->isVisibleTo(p));
    EXPECT_FALSE(p->RemDevMsg->text().isEmpty());
}

TEST_F(LowerTest, WizardListsFreeDevicesAndReadsTheirUses) {
    logIn();
    db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-B1', 'Borelo', 30), ('LD-B2', 'Borelo', 2), "
                             "('LD-C1', 'Castry', 5)"));
    const QDateTime at(QDate(2026, 5, 4), QTime(11, 0));
    // The funeral holds LD-B1 from 10:30 to 11:30, with the time asked about, 11:00, in the
    // middle.
    db().exec(QStringLiteral("insert into funeral (LowerPlace, LowerDate, lowerfin) values ('LD-B1', ?, ?)"), {at.addSecs(-1800), at.addSecs(1800)});
    MortuaryApi* m = win->get<MortuaryApi>();
    ASSERT_NE(m, nullptr);
    // LD-B1 is taken at that time and LD-C1 belongs to Castry, which leaves LD-B2.
    EXPECT_EQ(m->freeDevices(db(), QStringLiteral("Borelo"), at, 0), QStringList{QStringLiteral("LD-B2")});
    // An empty branch asks for the devices of every branch, and a day later the funeral no longer
    // holds LD-B1.
    EXPECT_EQ(m->freeDevices(db(), QString(), at.addDays(1), 0),
              (QStringList{QStringLiteral("LD-B1"), QStringLiteral("LD-B2"), QStringLiteral("LD-C1")}));
    EXPECT_EQ(m->deviceUses(db(), QStringLiteral("LD-B1")), 30);
    // An unknown device gives no value, which the caller can tell apart from a device with 0 uses.
    EXPECT_EQ(m->deviceUses(db(), QStringLiteral("LD-X")), std::nullopt);
}

// The register changes only for Head Office and Workshop users with a
// funeral right, checked at the click: rights withdrawn, or another branch,
// add, service and erase nothing and say why.
TEST_F(LowerTest, OnlyHeadOfficeAndWorkshopWithAFuneralRightChangeDevices) {
    db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-9', 'Borelo', 2)"));
    open();
    const QString why = mortuary::lower::kMayNotChange;
    const int user = win->session.userId;
    struct Case { const char* what; std::function<void(Session&)> change; };
    // Each case breaks one condition and leaves the other met: the first withdraws the rights in
    // the database while the session stays as it was, the second changes the branch in the session
    // while the rights stay stored.
    const Case cases[] = {
        {"funeral rights withdrawn in the users row", [&](Session&) { storeRights(user, {22, 23, 24, 25, 26}, false); }},
        {"a branch user", [](Session& s) { s.UserBranch = QStringLiteral("Borelo"); }},
    };
    const Session kept = win->session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Session and rights are both put back first, so that a refusal is due to the present case
        // and not to the one before.
        win->session = kept;
        storeRights(user, {22, 23, 24, 25, 26}, true);
        c.change(win->session);
        add(QStringLiteral("LD-10"));
        EXPECT_EQ(p->Label287->text(), why);
        p->LowerGridSelectCell(0, 1);
        p->NewDevServ->setText(QStringLiteral("0"));
        p->NewLowerSaveClick();
        EXPECT_EQ(p->Label287->text(), why);
        p->DelDevClick();
        p->SureDelDev->setChecked(true);
        p->DelDevYesClick();
        EXPECT_EQ(p->RemDevMsg->text(), why);
    }
    // One device with 2 uses covers the three refusals at once: LD-10 was not added, LD-9 not
    // erased and its uses not set to 0.
    EXPECT_EQ(one(QStringLiteral("select concat(count(*), '/', max(lastserv)) from lowerdev")), QStringLiteral("1/2"));
    // One funeral right is enough.
    win->session = kept;
    // Withdraws four of the five rights and leaves 26 granted.
    storeRights(user, {22, 23, 24, 25}, false);
    add(QStringLiteral("LD-10"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lowerdev")), 2);
}

// Eight workstations adding one device ID at once register it once; devices of their own all.
TEST_F(LowerTest, EightWorkstationsAddingAtOnceRegisterAnIdOnce) {
    namespace L = mortuary::lower;
    // Each thread works on its own entry, so that the adds meet in the database and not in a
    // shared connection.
    const auto ws = workstations(8);
    std::atomic<int> added{0};
    raceRounds(8, 6, [&](int t, int r) {
        // The first ID is the same for the eight threads of a round, the second carries the thread
        // number and has no rival.
        for (const QString& id : {QStringLiteral("LD-%1").arg(r), QStringLiteral("LD-%1-%2").arg(r).arg(t)})
            added += L::add(*ws[size_t(t)], {id, QStringLiteral("Borelo"), 3, QDate(2015, 3, 9), {}}) ? 1 : 0;
    }, [&](int r) {
        // One success for the shared ID and eight for the threads' own make 9. The exchange also
        // sets the counter back to 0 for the next round.
        EXPECT_EQ(added.exchange(0), 9);
        // The pattern takes in the shared ID and those that extend it. With six rounds the round
        // numbers stay at one digit, so one round's pattern does not match another's IDs.
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from lowerdev where devid like ?"), {QStringLiteral("LD-%1%").arg(r)}).first().toInt(u"n"), 9);
    });
}

}  // namespace
