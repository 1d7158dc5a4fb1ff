// Every fleet press that adds a row, with the answer to its save lost: after
// COMMIT (told saved), with the server out of reach (told it may have been
// saved; the next press looks it up) and before COMMIT (told not saved; the
// next press saves it). Whatever the operator presses next, the row is on
// file once.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStackedWidget>

#include "FleetFixture.h"
#include "fleet/Fines.h"
#include "fleet/RepatTrans.h"
#include "fleet/VehBook.h"
#include "fleet/VehInsp.h"
#include "platform/db/Db.h"
#include "shared/Config.h"
#include "shared/HeldSave.h"

using namespace testing_hvx;

namespace {

// Presses the save buttons of the fleet panels while the connection loses the answer to the save,
// then checks what the operator was told and how many rows are on file. The main test is a table:
// an entry pairs a button with a lambda that fills its form and a query that counts its rows, and
// one loop runs it under three faults. A round fills the form, brings the button to the front,
// arms the fault, presses, removes the fault and presses again if the button is still offered. The
// second test follows one fine whose form changes between the two presses.
class LostAnswerTest : public FleetTest {
protected:
    // The fault at a save's COMMIT; a write outside any transaction commits
    // by itself, so its answer is a COMMIT's too.
    static void loseAnswer(db::Connection& c, CommitFault f) {
        // Has to run first: the next statement copies the hook in c.faults and puts a wrapper in
        // its place, so a fault injected later would miss the wrapper.
        injectCommitFault(c, f);
        // The wrapper hands statements on to the copied hook, but shows it a lone write as COMMIT.
        // An insert at transaction depth 0 therefore meets the fault itself, while the same insert
        // inside a transaction passes under its own text and the COMMIT after it meets the fault.
        // The connection is captured by reference, so the hook may not outlive it.
        c.faults = [commit = c.faults, &c](bool after, const QString& sql) {
            static const QRegularExpression write(QStringLiteral("^\\s*(insert|update|delete|replace)\\s"), QRegularExpression::CaseInsensitiveOption);
            // Writes to savekeys and accesslog outside a transaction keep their own text, so the
            // fault falls on the save of the row under test and not on them.
            const bool alone = c.transactionDepth() == 0 && write.match(sql).hasMatch() && !sql.contains(QLatin1String("savekeys")) &&
                               !sql.contains(QLatin1String("accesslog"));
            return commit(after, alone ? QStringLiteral("COMMIT") : sql);
        };
    }
    // The tab pages that hold a button brought to the front, as the operator opens them.
    static void forward(QWidget* w) {
        // Climbs from the button to the window and, at a parent that is a page stack, makes the
        // child it came from the current page. Nested tabs are thus opened at all levels; a button
        // on a page behind would not count as visible in offered().
        for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(c->parentWidget())) pages->setCurrentWidget(c);
    }
    // A press the operator can make: the button shown and enabled.
    bool offered(QAbstractButton* b) const { return b->isVisibleTo(win.get()) && b->isEnabled(); }
    // The name may hold a subfolder, but opening a file does not create one, so the folder must
    // exist first. The file is closed on return, so its content is on disk before the path is
    // used.
    QString file(const QString& name) {
        const QString path = QDir(tmp->path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
        return path;
    }
};

// One window and one database serve all 51 rounds, 17 paths by 3 faults, so rows pile up and a
// round compares with its own count before the press. A failed ASSERT ends the rounds that would
// follow.
TEST_F(LostAnswerTest, EachNewRowIsToldTrulyAndOnFileOnce) {
    givenVehicle(QStringLiteral("LA 1 GP"));
    db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname = 'Borelo'"));
    db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, driver, driverex) values ('Borelo Clerk', 'BCLERK', 'Borelo', '1111', 'Y', "
                             "'2099-01-01')"));
    // The two document paths count rows in vehimage1, so the table is made before the first round.
    // Its number is the digit in LA 1 GP, as the documents of ABC 123 lie in vehimage123 in the
    // register's tests.
    db().exec(QStringLiteral("create table if not exists vehimage1 like vehimage"));
    const QString doc = file(QStringLiteral("disk.pdf"));
    QDir(tmp->path()).mkpath(QStringLiteral("scans"));
    // The mask matches the single file a.pdf, so an import adds one row and the same before + 1
    // holds for it as for the other paths.
    const QString scans = QDir(tmp->path()).filePath(QStringLiteral("scans/*.pdf"));
    file(QStringLiteral("scans/a.pdf"));
    Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("John Smith")}});
    open();
    // Loaded once for all rounds: the tyre, wheel, part and warranty entries name no vehicle
    // themselves and work on this record.
    load(QStringLiteral("LA 1 GP"));
    auto* fines = win->get<FinesPanel>();
    auto* incident = win->get<IncidentPanel>();
    auto* book = win->get<VehBookPanel>();
    auto* km = win->get<VehKmPanel>();
    auto* insp = win->get<VehInspPanel>();
    auto* repat = win->get<RepatTrans>();
    const auto upload = [&](const QString& path) {
        p->Button207Click();
        p->Button208Click();
        p->Edit404->setText(path);
        pick(p->ComboBox101, QStringLiteral("LA 1 GP"));
        pick(p->ComboBox102, QStringLiteral("General"));
    };
    // arrange runs again before each fault, so it must bring the form to a saveable state whatever
    // the round before left in it.
    const struct Path {
        const char* what;
        std::function<void()> arrange;
        QAbstractButton* button;
        // Seven paths write to vehevent, so their queries filter on vehwhat; a row of another kind
        // would otherwise hide a missing one.
        const char* onFile;
    } paths[] = {
        {"fine",
         [&] {
             fines->Drivers1Click();
             pick(fines->ComboBox154, QStringLiteral("Borelo Clerk"));
             fines->ComboBox155->setEditText(QStringLiteral("Speeding"));
             fines->Edit558->setText(QStringLiteral("3"));
         },
         fines->Button362, "select count(*) from fines"},
        {"incident report",
         [&] {
             incident->IncidentReport1Click();
             incident->Button352Click();
             incident->Edit546->setText(QStringLiteral("Borelo yard"));
             incident->Edit547->setText(QStringLiteral("Two drivers"));
             incident->Memo7->setPlainText(QStringLiteral("The hearse reversed into the gate."));
             incident->Edit548->setText(QStringLiteral("No guide"));
         },
         incident->Button349, "select count(*) from incident"},
        {"vehicle booking",
         [&] {
             book->VehicleBooking1Click();
             book->Button173Click();
             pick(book->ComboBox73, QStringLiteral("LA 1 GP"));
             pick(book->ComboBox74, QStringLiteral("Borelo"));
             pick(book->ComboBox75, QStringLiteral("Borelo Clerk"));
         },
         book->Button174, "select count(*) from bookings"},
        {"km check",
         [&] {
             db().exec(QStringLiteral("delete from vehkm"));   // one a day: the vehicle is offered again
             km->VehicleKm1Click();
             pick(km->ComboBox205, QStringLiteral("LA 1 GP"));
             km->Edit649->setText(QStringLiteral("12345"));
         },
         km->Button470, "select count(*) from vehkm"},
        {"tyre repair",
         [&] {
             p->Button497Click();
             pick(p->ComboBox209, QStringLiteral("Spare"));
             pick(p->ComboBox210, QStringLiteral("Fit Tube"));
             p->Edit658->setText(QStringLiteral("IR 5"));
             p->Edit659->setText(QStringLiteral("OR 6"));
         },
         p->Button499, "select count(*) from vehevent where vehwhat = '41'"},
        {"wheel alignment", [&] { p->Button497Click(); }, p->Button503, "select count(*) from vehevent where vehwhat = '42'"},
        {"wheel balancing", [&] { p->Button497Click(); }, p->Button504, "select count(*) from vehevent where vehwhat = '43'"},
        {"tracking unit replacement",
         [&] {
             p->Button258Click();
             p->Edit664->setText(QStringLiteral("IR 7"));
         },
         p->Button260, "select count(*) from vehevent where vehwhat = '1'"},
        {"Netstar test",
         [&] {
             p->Button505Click();
             p->ComboBox213->setCurrentIndex(1);
         },
         p->Button507, "select count(*) from vehevent where vehwhat = '111'"},
        {"fleet test result",
         [&] {
             p->Button237Click();
             // Added by hand after the click, so the pick below finds the vehicle whatever list
             // the panel has built.
             p->ComboBox124->addItem(QStringLiteral("LA 1 GP"));
             pick(p->ComboBox124, QStringLiteral("LA 1 GP"));
             pick(p->ComboBox125, QStringLiteral("Pass"));
         },
         p->Button240, "select count(*) from vehevent where vehwhat = '9'"},
        {"COR test",
         [&] {
             p->Button513Click();
             p->ComboBox218->setEditText(QStringLiteral("Pass"));
         },
         p->Button515, "select count(*) from vehevent where vehwhat = '22'"},
        {"part order",
         [&] {
             p->Edit480->setText(QStringLiteral("Brake pads"));
             p->Edit481->setText(QStringLiteral("2"));
             p->Edit482->setText(QStringLiteral("350"));
             p->Edit483->setText(QStringLiteral("PO 77"));
         },
         p->Button266, "select count(*) from vehpart"},
        {"warranty claim",
         [&] {
             p->Edit484->setText(QStringLiteral("10400"));
             p->Edit485->setText(QStringLiteral("Water pump"));
         },
         p->Button271, "select count(*) from vehwar"},
        {"defect report",
         [&] {
             db().exec(QStringLiteral("delete from vehhist"));   // an open defect is not reported again
             insp->InspectVehicle1Click();
             insp->Button124Click();
             pick(insp->ComboBox60, QStringLiteral("LA 1 GP"));
             pick(insp->ComboBox61, QStringLiteral("Borelo Clerk"));
             insp->no[0]->setChecked(true);
             insp->RichEdit15->setPlainText(QStringLiteral("Oil leaks at the sump"));
             insp->Edit322->setText(QStringLiteral("10400"));
         },
         insp->Button135, "select count(*) from vehhist"},
        {"document",
         [&] {
             upload(doc);
             p->Edit405->setText(QStringLiteral("Licence disk"));
         },
         p->Button210, "select count(*) from vehimage1"},
        {"document import", [&] { upload(scans); }, p->Button223, "select count(*) from vehimage1"},
        {"repatriation trip",
         [&] {
             repat->Button53Click();
             repat->Edit124->setText(QStringLiteral("HVX 505 GP"));
             repat->km[0]->setText(QStringLiteral("1000"));
         },
         repat->OkTransport, "select count(*) from repattrip"},
    };
    // The texts begin with a space because the name of the saved thing stands before them. None of
    // them contains another, so a wrong answer cannot match by chance.
    const struct {
        CommitFault fault;
        QString told;
    } faults[] = {
        {CommitFault::Lost, QStringLiteral(" was saved. The connection to the database was lost as it was confirmed")},
        {CommitFault::Unknown, QStringLiteral(" may have been saved")},
        {CommitFault::NotSent, QStringLiteral(" was not saved")},
    };
    for (const Path& k : paths)
        for (const auto& f : faults) {
            // Names the path and the fault in a failure, since all rounds fail on the same few
            // source lines.
            SCOPED_TRACE(std::string(k.what) + " / " + f.told.toStdString());
            k.arrange();
            forward(k.button);
            // click() does nothing on a disabled button, so a form that is not ready is caught
            // here and not later as a missing message.
            ASSERT_TRUE(offered(k.button));
            // Counted after arrange(), because the km and defect entries empty their tables there.
            // In the second km round the table goes from 1 row to 0; a count taken earlier would
            // expect 2 rows where 1 is right.
            const qlonglong before = count(QString::fromLatin1(k.onFile));
            dialogs.messages.clear();
            dialogs.errors.clear();
            // Armed last, so that nothing done while filling the form meets the fault.
            loseAnswer(win->db(), f.fault);
            k.button->click();
            // Must be gone before the second press, or the save or lookup made by that press could
            // meet the fault too.
            win->db().faults = nullptr;
            const QString told = (f.fault == CommitFault::Lost ? dialogs.messages : dialogs.errors).join(QLatin1Char('\n'));
            EXPECT_TRUE(told.contains(f.told)) << told.toStdString() << "\n" << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            // A row told as saved may not come with an error beside it, which would invite the
            // operator to enter it again.
            if (f.fault == CommitFault::Lost) {
                EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            }
            // The line is back; the operator presses again what the panel still offers.
            if (offered(k.button)) k.button->click();
            // Also proves that the button was still offered after the doubtful save: without a
            // second press nothing would have looked the row up.
            if (f.fault == CommitFault::Unknown) {
                EXPECT_TRUE(dialogs.messages.join(QLatin1Char('\n')).contains(QLatin1String("found on file"))) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
            }
            // The same sum holds for all three faults. With 4 rows before, Lost and Unknown write
            // the fifth at the first press and the second adds none; NotSent writes none at first
            // and the fifth at the second.
            EXPECT_EQ(count(QString::fromLatin1(k.onFile)), before + 1);
        }
}

// A held fine found on file at the next press, with the points changed since:
// the change stays on the form and is told, and the press after saves it once.
TEST_F(LostAnswerTest, AHeldFineFoundOnFileKeepsWhatWasTypedSince) {
    db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, driver, driverex) values ('Borelo Clerk', 'BCLERK', 'Borelo', '1111', 'Y', "
                             "'2099-01-01')"));
    open();
    auto* fines = win->get<FinesPanel>();
    fines->Drivers1Click();
    pick(fines->ComboBox154, QStringLiteral("Borelo Clerk"));
    fines->ComboBox155->setEditText(QStringLiteral("Speeding"));
    fines->Edit558->setText(QStringLiteral("3"));
    loseAnswer(win->db(), CommitFault::Unknown);
    fines->Button362->click();
    win->db().faults = nullptr;
    // Changed between the presses, so the form no longer matches the row that the first press
    // wrote with 3 points.
    fines->Edit558->setText(QStringLiteral("4"));
    // This press settles the held fine and saves nothing new, which is why the count below stays
    // at 1.
    fines->Button362->click();
    EXPECT_EQ(lastOf(dialogs.messages), held::kLaterKept);
    EXPECT_EQ(fines->Edit558->text(), QStringLiteral("4"));
    EXPECT_EQ(fines->ComboBox155->currentText(), QStringLiteral("Speeding"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines")), 1);
    // Nothing is held any more, so this is an ordinary save of the form with 4 points.
    fines->Button362->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines where whatpoint = '4'")), 1);
    // Two rows in all and one of them with 4 points: the fine with 3 points was neither
    // overwritten nor doubled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from fines")), 2);
    // An ordinary save empties the form, unlike the press before it, which had to keep the 4.
    EXPECT_EQ(fines->Edit558->text(), QString());
}

}  // namespace
