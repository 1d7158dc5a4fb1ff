// A fleet save that stood is said to stand when the connection dies right
// after its last statement (its COMMIT) was answered, while the lists it
// changes are read again: never "the connection was lost" alone, as if
// nothing had been saved.
#include <QtWidgets/QCheckBox>

#include "FleetFixture.h"
#include "fleet/Damage.h"
#include "fleet/Fines.h"
#include "fleet/VehBook.h"
#include "fleet/VehInsp.h"
#include "fleet/VehLog.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

class AfterCommitTest : public FleetTest {};

TEST_F(AfterCommitTest, EachSaveSaysItStoodWhenItsListCannotBeReadAgain) {
    givenVehicle(QStringLiteral("ACM 1 GP"));
    // Prepares what the four forms need to pick from: a branch marked for them, and a clerk who is
    // a driver with a date far in the future.
    db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname = 'Borelo'"));
    db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, driver, driverex) values ('Borelo Clerk', 'BCLERK', 'Borelo', '1111', 'Y', "
                             "'2099-01-01')"));
    open();
    load(QStringLiteral("ACM 1 GP"));
    auto* fines = win->get<FinesPanel>();
    auto* damage = win->get<DamagePanel>();
    auto* book = win->get<VehBookPanel>();
    auto* log = win->get<VehLogPanel>();
    // arrange fills the form while the connection works; act is the save alone. says is the
    // beginning of the expected message, and onFile counts the rows that must have been kept.
    const struct {
        const char* what;
        std::function<void()> arrange, act;
        QString says;
        const char* onFile;
        const char* last;   // the save's last statement: its answer comes, then the connection goes
    } cases[] = {
        {"fine",
         [&] {
             fines->Drivers1Click();
             pick(fines->ComboBox154, QStringLiteral("Borelo Clerk"));
             fines->ComboBox155->setEditText(QStringLiteral("Speeding"));
             fines->Edit558->setText(QStringLiteral("3"));
         },
         [&] { fines->Button362Click(); }, QStringLiteral("The fine is saved, but"), "select count(*) from fines", "COMMIT"},
        {"damage event",
         [&] {
             damage->Button122Click();
             damage->Edit303->setText(QStringLiteral("DM-5"));
             damage->Edit325->setText(QStringLiteral("Scratched door"));
         },
         [&] { damage->Button121Click(); }, QStringLiteral("Damage event "), "select count(*) from vehhist where refnr = 'DM-5'", "COMMIT"},
        {"booking",
         [&] {
             book->VehicleBooking1Click();
             book->Button173Click();
             pick(book->ComboBox73, QStringLiteral("ACM 1 GP"));
             pick(book->ComboBox74, QStringLiteral("Borelo"));
             pick(book->ComboBox75, QStringLiteral("Borelo Clerk"));
         },
         [&] { book->Button174Click(); }, QStringLiteral("The booking of ACM 1 GP is saved, but"), "select count(*) from bookings", "COMMIT"},
        {"vehicle log event",
         [&] {
             log->Button600Click();
             log->Button599Click();
             pick(log->ComboBox290, QStringLiteral("ACM 1 GP"));
             log->ComboBox291->setCurrentIndex(0);
             log->Memo32->setPlainText(QStringLiteral("Rattle in the dashboard"));
         },
         [&] { log->Button601Click(); }, QStringLiteral("The event is saved, but"), "select count(*) from vehlog", "COMMIT"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        k.arrange();
        bool committed = false;
        // The hook is asked before and after each statement, and true drops the connection. When
        // COMMIT has been answered it notes that and still returns false, so the save stands. The
        // next statement is then refused before it runs, which is the first read of the list.
        win->db().faults = [&](bool after, const QString& sql) {
            if (after && sql.startsWith(QLatin1String(k.last))) committed = true;
            return committed && !after;
        };
        // Runs the save as a click would, so that the failure ends in an error dialog instead of
        // leaving the test.
        win->guard(k.what, k.act);
        // The hook refers to variables of this round, and it would go on failing statements, so it
        // goes before the reconnect and the count.
        win->db().faults = nullptr;
        win->db().ensureConnected();   // as the next click's guard does
        // Exactly one row: the save was neither lost with the connection nor carried out twice.
        EXPECT_EQ(count(QString::fromLatin1(k.onFile)), 1);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors.last().startsWith(k.says)) << dialogs.errors.last().toStdString();
        EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("the connection to the database was lost"))) << dialogs.errors.last().toStdString();
    }
}

// An inspection that stood is told as saved when the vehicle's damage list
// cannot be read again, and its form is gone, so it is not offered again.
TEST_F(AfterCommitTest, AnInspectionThatStoodIsToldSavedAndNotOfferedAgain) {
    givenVehicle(QStringLiteral("ACM 2 GP"));
    open();
    // Without a where clause, so the logged-on operator becomes a driver too and can be picked
    // below as John Smith. It comes before load.
    db().exec(QStringLiteral("update users set driver = 'Y', driverex = '2099-01-01'"));
    load(QStringLiteral("ACM 2 GP"));
    auto* insp = win->get<VehInspPanel>();
    insp->InspectVehicle1Click();
    insp->Button124Click();
    pick(insp->ComboBox60, QStringLiteral("ACM 2 GP"));
    // The change and exit steps of the vehicle box are called by hand, in the order an operator
    // would cause them.
    insp->combobox60Change();
    insp->combobox60Exit();
    pick(insp->ComboBox61, QStringLiteral("John Smith"));
    // All required points are answered, so that the save is not held back by an incomplete form.
    for (int i = 0; i < fleet::insp::kRequired; ++i) insp->yes[size_t(i)]->setChecked(true);
    dialogs.errors.clear();
    // Set only now, since filling the form needs a working connection; from here on the first
    // COMMIT is the one of the save.
    dropAfterCommit(win->db());
    insp->Button127->click();
    win->db().faults = nullptr;
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehinsp")), 1);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The inspection is saved, but the vehicle's damage list could not be refreshed")))
        << dialogs.errors[0].toStdString();
    // A form left open would invite a second save of an inspection that is already stored.
    EXPECT_TRUE(insp->Panel68->isHidden());
}

}  // namespace
