// Repatriation transport: one trip a claim, opened from the claim, planned,
// listed by status and printed.
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QRadioButton>

#include "FleetFixture.h"
#include "fleet/RepatTrans.h"
#include "funerals/Api.h"
#include "platform/print/Recording.h"
#include "platform/print/Printers.h"

using namespace testing_hvx;

namespace {

// Takes the trip form through its two entrances, the claim (repatTrip) and the status list
// (Button54Click, then ScGridSelectCell), and compares what the form shows with what the repattrip
// row holds. A test calls plan() before it touches r, because that opens the window and fetches
// the form. givenClaim supplies the claimsrepat row whose names and towns come back in the list
// and on the printed pages. A fixed printer list stands in for the machine's own during each test.
class RepatTransTest : public FleetTest {
protected:
    // The base class is set up first. The fixed names keep the printing test from depending on
    // which printers the machine has.
    void SetUp() override {
        FleetTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    // The list is held outside the fixture, so it is cleared here; otherwise the three names would
    // carry over into later tests.
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        FleetTest::TearDown();
    }
    // The form is borrowed from win, so r holds good only as long as that window does.
    RepatTrans* plan() {
        open();
        r = win->get<RepatTrans>();
        return r;
    }
    // Returns the key of the claim just inserted, which has to be read before another insert on
    // the connection replaces it.
    qlonglong givenClaim(const QString& fam = QStringLiteral("Mary Mahlangu")) {
        db().exec(QStringLiteral("insert into claimsrepat (LidNo, DecName, DecId, FamName, TownDeath, TownBurial) values "
                                 "('00001234', 'Peter Mahlangu', '5001015009087', ?, 'Kestrel', 'Fenmar')"),
                  {fam});
        return qlonglong(db().lastInsertId());
    }
    QString one(const QString& sql) {
        const db::Result x = db().query(sql);
        return x.empty() ? QStringLiteral("<none>") : x.first().value(0).toString();
    }
    RepatTrans* r = nullptr;
};

TEST_F(RepatTransTest, OneTripAClaimSavedLoadedAndUpdatedByItsKey) {
    const qlonglong claim = givenClaim();
    plan();
    win->get<RepatTripApi>()->repatTrip(claim);
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->Edit123->text(), QString::number(claim));
    // No status is chosen on a new trip, yet the row is expected to be stored as Waiting.
    EXPECT_EQ(r->ComboBox19->currentIndex(), -1);
    EXPECT_TRUE(r->NewTrip);
    EXPECT_TRUE(r->Button58->isHidden());
    r->Edit124->setText(QStringLiteral("HVX 505 GP"));
    // Readings 0 and 2 are filled and reading 1 is left alone: the total shown on reopening is
    // 1180 - 1000 = 180, so the gap must not spoil it.
    r->km[0]->setText(QStringLiteral("1000"));
    r->km[2]->setText(QStringLiteral("1180"));
    r->ColDate->setTime(QTime(10, 30));
    r->OkTransportClick();
    EXPECT_TRUE(r->isHidden());
    // One string compares four columns at once. concat_ws leaves out nulls, so a column that was
    // not stored shortens the string and fails the check. Just the time of CollDate is taken, as
    // the test sets no date.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', claimnr, RegNr, Status, time(CollDate)) from repattrip")),
              QString::number(claim) + QStringLiteral("|HVX 505 GP|Waiting|10:30:00"));

    // Opened again from the claim: its status and time come back, and the total.
    win->get<RepatTripApi>()->repatTrip(claim);
    EXPECT_FALSE(r->NewTrip);
    EXPECT_FALSE(r->Button58->isHidden());
    EXPECT_FALSE(r->Button59->isHidden());
    EXPECT_EQ(r->ComboBox19->currentText(), QStringLiteral("Waiting"));
    EXPECT_EQ(r->Label814->text(), QStringLiteral("180"));
    r->km[6]->setText(QStringLiteral("1400"));
    // Index 1 is the status stored as Busy, which the last check of this test reads back.
    r->ComboBox19->setCurrentIndex(1);
    r->OkTransportClick();
    // Saving a trip that is already on file leaves the form open, whereas the first save of a new
    // one closed it.
    EXPECT_FALSE(r->isHidden());
    // "New Trip" keeps the claim number: refused with the reason, the claim's trip neither doubled nor overwritten.
    r->Button53Click();
    EXPECT_EQ(r->Edit123->text(), QString::number(claim));
    r->Edit124->setText(QStringLiteral("HVX 606 GP"));
    r->OkTransportClick();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Claim %1 has a trip already; open it from the list to change it.").arg(claim));
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(one(QStringLiteral("select count(*) from repattrip")), QStringLiteral("1"));
    // HVX 505 GP with Busy shows both halves: the earlier update reached the row, and the refused
    // save with HVX 606 GP did not.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', RegNr, Status) from repattrip")), QStringLiteral("HVX 505 GP|Busy"));
}

TEST_F(RepatTransTest, ATripGoneFromFileIsSaidSoOnOpeningAndOnSaving) {
    const qlonglong claim = givenClaim();
    db().exec(QStringLiteral("insert into repattrip (claimnr, RegNr, CollDate, Status) values (?, 'HVX 505 GP', '2015-03-07 08:00', 'Waiting')"), {claim});
    // The messages name the trip's own key and not the claim number, so it is kept for comparison.
    const qlonglong id = qlonglong(db().lastInsertId());
    plan();
    r->Rad1->setChecked(true);
    r->Button54Click();
    r->ScGridSelectCell(0, 1);
    EXPECT_FALSE(r->isHidden());
    // The row goes while the form still shows it, as if another user had removed it. The save must
    // notice that and must not insert the trip anew.
    db().exec(QStringLiteral("delete from repattrip"));
    r->Edit124->setText(QStringLiteral("HVX 606 GP"));
    r->OkTransportClick();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Trip %1 is no longer on file: it was not saved.").arg(id));
    EXPECT_EQ(one(QStringLiteral("select count(*) from repattrip")), QStringLiteral("0"));
    // Closes the form, so that finding it hidden at the end proves that the failed opening did not
    // show it. The list was not read again and still offers the deleted trip in row 1.
    r->CanTransportClick();
    r->ScGridSelectCell(0, 1);
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Trip %1 is no longer on file.").arg(id));
    EXPECT_TRUE(r->isHidden());
}

TEST_F(RepatTransTest, TheStatusListShowsEveryTripOfTheStatus) {
    for (int i = 0; i < 9; ++i) {
        const qlonglong claim = givenClaim();
        db().exec(QStringLiteral("insert into repattrip (claimnr, RegNr, CollDate, Status) values (?, ?, '2015-03-07 08:00', 'Waiting')"),
                  {claim, QStringLiteral("HVX %1 GP").arg(i)});
    }
    plan();
    r->Button54Click();
    EXPECT_EQ(p->ScGrid->cell(0, 1), QString());   // no status chosen
    r->Rad1->setChecked(true);
    r->Button54Click();
    EXPECT_FALSE(p->ScGrid->widget()->isHidden());
    // Nine trips and the heading row make ten. Cells are addressed as column, row, and trip i
    // stands in row i + 1, so row 9 holds HVX 8 GP and row 2 holds HVX 1 GP.
    EXPECT_EQ(p->ScGrid->rowCount(), 10);
    EXPECT_EQ((QStringList{p->ScGrid->cell(0, 9), p->ScGrid->cell(1, 9), p->ScGrid->cell(2, 9), p->ScGrid->cell(3, 9)}),
              (QStringList{QStringLiteral("HVX 8 GP"), QStringLiteral("07/Mar/2015"), QStringLiteral("Kestrel"), QStringLiteral("Peter Mahlangu")}));
    r->ScGridSelectCell(0, 2);
    EXPECT_FALSE(r->isHidden());
    EXPECT_EQ(r->Edit124->text(), QStringLiteral("HVX 1 GP"));
    // Button59 is hidden for a trip opened from the list, although the same button shows when a
    // saved trip is opened from its claim.
    EXPECT_TRUE(r->Button59->isHidden());
    r->CanTransportClick();
    // The column decides what a selection does: column 0 opened the trip of row 2, and column 3 of
    // the same row closes the list.
    r->ScGridSelectCell(3, 2);
    EXPECT_TRUE(p->ScGrid->widget()->isHidden());
}

TEST_F(RepatTransTest, TheScheduleAndTheLetter) {
    const qlonglong claim = givenClaim(QStringLiteral("M"));
    plan();
    win->get<RepatTripApi>()->repatTrip(claim);
    r->Edit129->setText(QStringLiteral("Borelo Driver 2"));
    r->km[0]->setText(QStringLiteral("61000"));
    r->OkTransportClick();
    // The first save closed the form, and Button58 is hidden on a new trip, so the trip is opened
    // again as a saved one before printing.
    win->get<RepatTripApi>()->repatTrip(claim);
    print::Recorder rec;
    r->Button58Click();
    r->Button59Click();
    // Stops the test here if a job is missing, because the checks below index the jobs directly.
    ASSERT_EQ(rec.jobs.size(), 3u);
    const int pitch = win->session.PrintSpaceRec;
    // Turns a text's position into a line number: y divided by the line pitch, so a y of 24
    // pitches gives 24. It gives -1 when the text is absent or does not start at x = 30, so one
    // comparison covers wording, margin and line.
    auto at = [&](size_t job, const QString& text) {
        const print::Call* c = rec.jobs[job]->findText(text);
        return c && c->x == 30 ? c->y / pitch : -1;
    };
    EXPECT_EQ(at(0, QStringLiteral("Name : Borelo Driver 2")), 24);
    EXPECT_EQ(at(0, QStringLiteral("QLM Claim number : ") + QString::number(claim)), 11);
    // The wording before the padding is 18 characters long, so the 18 blanks put "(Dispatch)" at
    // character 36 of the line.
    EXPECT_EQ(at(1, QStringLiteral("Km reading : 61000") + QString(18, QLatin1Char(' ')) + QStringLiteral("(Dispatch)")), 11);
    EXPECT_EQ(at(2, QStringLiteral("Full Names : Peter Mahlangu")), 12);
    EXPECT_EQ(at(2, QStringLiteral("None")), 22);
    EXPECT_EQ(at(2, QStringLiteral("Destination Fenmar")), 25);
    EXPECT_TRUE(rec.jobs[2]->findText(QStringLiteral("Destination Fenmar"))->font.bold);
}

}  // namespace
