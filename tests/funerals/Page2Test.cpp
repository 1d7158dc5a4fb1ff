// The travel page's "Next >>": storage days and fees, the after-hours
// intake, the lowering moment, the coffin stock items with their variants
// and the package's locked item, the stock notices, and the other tenants.
#include "SaveFixture.h"
#include "funerals/RulesPage2.h"
#include "funerals/RulesVehiclesPanel.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

class Page2Test : public SaveTest {
protected:
    // Looked up from v at each call, so it follows the page in use.
    funerals::PageRules* rules() { return funerals::PageRules::of(v); }
    // A new cash funeral on the travel page, its coffin type given.
    void travelPage(const QString& coffin = QStringLiteral("Pine Casket")) {
        // The page is put back by hand, with FunArr showing and FunArrP2 hidden. A swap seen after
        // nextpag2Click() is then the step's own work.
        arrange();
        v->FunArrP2->hide();
        v->FunArr->show();
        v->Coffin->setEditText(coffin);
        v->ProgQuan->clear();
    }
};

TEST_F(Page2Test, StorageDaysAndTheFeeByAge) {
    // A fixed clock, since the age and the century are worked out against today. In 2016 the year
    // "10" reads as 2010, but "17" would lie ahead and reads as 1917.
    sysinfo::setNow(QDateTime(QDate(2016, 6, 10), QTime(10, 0)));
    struct Case {
        const char* funeral;
        const char* id;
        const char* fee;
    };
    // The fee is the daily rate times the storage days. 1 to 3 June counts both ends, so 3 days: 3
    // x 45 = 135, 3 x 25 = 75, 3 x 35 = 105. A policy funeral gets no fee, though its id number is
    // that of the first row.
    const Case cases[] = {
        {"Cash Funeral", "5005125009087", "135.00"},   // born 1950: 45 a day
        {"Cash Funeral", "1005125009087", "75.00"},    // born 2010: 25 a day
        {"Cash Funeral", "0801015009087", "105.00"},   // 8 years: 35 a day
        {"Cash Funeral", "1701015009087", "135.00"},   // "17" after 2016 is 1917
        {"Cash Funeral", "5013125009087", "kept"},     // no such month: no fee, the step goes on
        {"Cash Funeral", "50051", "kept"},
        {"HVX Policy", "5005125009087", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        travelPage();
        v->FunTipe->setEditText(QString::fromLatin1(c.funeral));
        v->FunId->setText(QString::fromLatin1(c.id));
        v->MortOut->setDate(QDate(2016, 6, 1));
        v->MortToHome->setDate(QDate(2016, 6, 3));
        // Not an amount, so finding it afterwards proves that the step left the field alone.
        v->MortAm->setText(QStringLiteral("kept"));
        v->nextpag2Click();
        EXPECT_FALSE(v->FunArrP2->isHidden());
        EXPECT_TRUE(v->FunArr->isHidden());
        // The days are counted in every case, also where no fee is charged.
        EXPECT_EQ(v->MortDesc->text(), QStringLiteral("3"));
        EXPECT_EQ(v->MortAm->text(), QString::fromLatin1(c.fee));
        EXPECT_TRUE(items(v->ProgTipe).contains(QStringLiteral("Programmes 100")));   // the step ran to its end
        const bool policy = QString::fromLatin1(c.funeral) == QLatin1String("HVX Policy");
        // A policy funeral locks the coffin and flower fields and shows ComboBox189 instead; a
        // cash funeral has it the other way round.
        for (QWidget* w : std::initializer_list<QWidget*>{v->Coffin, v->CoffinAm, v->Flower, v->FlowerAm}) EXPECT_EQ(w->isEnabled(), !policy);
        EXPECT_EQ(v->ComboBox189->isHidden(), !policy);
    }
    // A saved arrangement keeps its stored fee.
    travelPage();
    // The id number is the one that earned a fee in the first case above; with the arrangement
    // marked as loaded, the amount must stay.
    v->state.loaded(1);
    v->FunId->setText(QStringLiteral("5005125009087"));
    v->MortAm->setText(QStringLiteral("kept"));
    v->nextpag2Click();
    EXPECT_EQ(v->MortAm->text(), QStringLiteral("kept"));
}

TEST_F(Page2Test, TheAfterHoursIntakeByTheBodysFirstScan) {
    struct Case { QDateTime scan; bool fee; };
    // 5 July 2024 is a Friday, the 6th a Saturday, the 7th a Sunday and the 1st a Monday. The day
    // starts at 07:00 sharp, so 06:59 pays and 07:00 does not. Saturday ends at 14:00 sharp, and
    // Sunday noon pays. For a weekday the table only puts the end after 16:59 and no later than
    // 17:30. An invalid time, a body never scanned, pays nothing.
    const Case cases[] = {
        {QDateTime(QDate(2024, 7, 5), QTime(17, 30)), true},  {QDateTime(QDate(2024, 7, 5), QTime(16, 59)), false},
        {QDateTime(QDate(2024, 7, 6), QTime(13, 59)), false}, {QDateTime(QDate(2024, 7, 6), QTime(14, 0)), true},
        {QDateTime(QDate(2024, 7, 7), QTime(12, 0)), true},   {QDateTime(QDate(2024, 7, 1), QTime(6, 59)), true},
        {QDateTime(QDate(2024, 7, 1), QTime(7, 0)), false},   {QDateTime(QDate(2024, 7, 6), QTime(6, 30)), true},
        {QDateTime(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(funerals::page2::afterHoursIntake(c.scan), c.fee) << c.scan.toString().toStdString();

    // The rule itself is tried on all the cases above; the page needs only one that pays, one that
    // does not and one without a scan.
    for (const Case& c : {cases[0], cases[1], cases[8]}) {
        // Leaves the row inserted next as the only body, so no earlier scan can answer for it.
        db().exec(QStringLiteral("delete from body"));
        // An invalid time is stored as a null, not as a date.
        db().exec(QStringLiteral("insert into body (bodytag, idno, branch, scan1) values ('Bo0001234', '5003120123081', 'Borelo', ?)"),
                  {c.scan.isValid() ? QVariant(c.scan) : QVariant()});
        travelPage();
        v->AhInAm->setText(QStringLiteral("kept"));
        v->nextpag2Click();
        // 350.00 is written only when the fee is due; otherwise the field is not touched, not even
        // cleared.
        EXPECT_EQ(v->AhInAm->text(), c.fee ? QStringLiteral("350.00") : QStringLiteral("kept"));
    }
}

TEST_F(Page2Test, TheLoweringMomentComesFromTheLastUsedLegAndItsFreeDevices) {
    // Another funeral holds the device from 09:00 to 10:00 on the day used below.
    db().exec(QStringLiteral("insert into funeral (LowerPlace, LowerDate, lowerfin) values ('LD-BO-01', '2024-07-07 09:00:00', '2024-07-07 10:00:00')"));
    travelPage();
    // With these three values, the lowering date and time are taken from HomeToChurch and T3, as
    // the checks below show.
    v->Edit188->setText(QStringLiteral("0"));
    v->Edit189->setText(QStringLiteral("12"));
    v->Edit190->setText(QStringLiteral("30"));
    v->HomeToChurch->setDate(QDate(2024, 7, 7));
    v->T3->setTime(QTime(9, 30));
    v->nextpag2Click();
    EXPECT_EQ(v->LowerDate->date(), QDate(2024, 7, 7));
    EXPECT_EQ(v->T4->time(), QTime(9, 30));
    // 09:30 falls within the other funeral's hour, so no device is offered.
    EXPECT_EQ(v->LowerDev->count(), 0);   // listed for the moment shown, when the device is out
    // 10:30 is past the other funeral's end, so the second pass must build the list anew and offer
    // the device.
    v->T3->setTime(QTime(10, 30));
    v->nextpag2Click();
    EXPECT_EQ(items(v->LowerDev), QStringList{QStringLiteral("LD-BO-01")});
    EXPECT_EQ(v->LowerDev->currentText(), QStringLiteral("LD-BO-01"));   // the chosen device stays
}

TEST_F(Page2Test, TheCoffinItemListHoldsEachVariantOnce) {
    // CF101 goes in before CF100 on purpose: the expected list follows the stock codes, neither
    // the order of entry nor the names. CF102 has another size and CF103 belongs to another
    // branch, so neither may appear.
    givenStockQty(QStringLiteral("CF101"), QStringLiteral("Borelo"), QStringLiteral("Painted Coffin - 6ft Maluti"), 1);
    givenStockQty(QStringLiteral("CF100"), QStringLiteral("Borelo"), QStringLiteral("Painted Coffin - 6ft Plain"), 1);
    givenStockQty(QStringLiteral("CF102"), QStringLiteral("Borelo"), QStringLiteral("Painted Coffin - 5ft"), 1);
    givenStockQty(QStringLiteral("CF103"), QStringLiteral("Castry"), QStringLiteral("Painted Coffin - 6ft Castry"), 1);
    travelPage(QStringLiteral("Painted Coffin - 6ft"));
    // The items in stock come first, then the four fixed variants for this coffin text.
    const QStringList expected{QStringLiteral("Painted Coffin - 6ft Plain"), QStringLiteral("Painted Coffin - 6ft Maluti"),
                               QStringLiteral("Chip - 6ft - Flat Lid - Shell - Maluti"), QStringLiteral("Chip - 6ft - Flat Lid - Shell - Wallnut"),
                               QStringLiteral("Chip - 6ft - Scall - Shell - Kiaat"), QStringLiteral("Chip - 6ft - Scall - Shell - Ironwood")};
    v->nextpag2Click();
    EXPECT_EQ(items(v->ComboBox189), expected);
    EXPECT_TRUE(v->ComboBox189->isEnabled());
    // Pressing the step twice must not add the entries a second time.
    v->nextpag2Click();
    EXPECT_EQ(items(v->ComboBox189), expected);
    // A saved arrangement's list is only extended, still once each.
    v->state.loaded(1);
    v->nextpag2Click();
    EXPECT_EQ(items(v->ComboBox189), expected);

    // The coffin text's own wildcards match only themselves.
    givenStockQty(QStringLiteral("CF104"), QStringLiteral("Borelo"), QStringLiteral("Casket_% Deluxe"), 1);
    // In a LIKE pattern "_" stands for one character and "%" for any run of them. Unescaped,
    // "Casket_%" would also find "CasketXY Deluxe".
    givenStockQty(QStringLiteral("CF105"), QStringLiteral("Borelo"), QStringLiteral("CasketXY Deluxe"), 1);
    travelPage(QStringLiteral("Casket_%"));
    v->nextpag2Click();
    EXPECT_EQ(items(v->ComboBox189), QStringList{QStringLiteral("Casket_% Deluxe")});
    // The text has 13 characters, fewer than the 18 passed, so it is kept whole and a single "%"
    // follows.
    EXPECT_EQ(funerals::page2::prefixPattern(QStringLiteral("Casket - Dome"), 18), QStringLiteral("Casket - Dome%"));
}

TEST_F(Page2Test, APackagesCoffinItemStaysLocked) {
    // Both coffins begin with the package's coffin text, so the list has a real choice from which
    // the first must be taken.
    givenStockQty(QStringLiteral("CF200"), QStringLiteral("Borelo"), QStringLiteral("Plain Deal Coffin - 6ft"), 1);
    givenStockQty(QStringLiteral("CF201"), QStringLiteral("Borelo"), QStringLiteral("Plain Deal Coffin - 6ft Rope"), 1);
    travelPage(QStringLiteral("Plain Deal Coffin - 6ft"));
    v->ComboBox259->show();
    // findText() gives -1 for a text not in the list, which would leave no package chosen. The
    // package names must match the list's exactly.
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Adult Plain Deal Coffin")));
    v->nextpag2Click();
    EXPECT_FALSE(v->FunArrP2->isHidden());
    EXPECT_FALSE(v->Coffin->isEnabled());
    EXPECT_FALSE(v->ComboBox189->isHidden());
    // The lock holds the first entry, the plain coffin, even though further entries are added
    // behind it.
    EXPECT_EQ(v->ComboBox189->currentIndex(), 0);
    EXPECT_EQ(v->ComboBox189->currentText(), QStringLiteral("Plain Deal Coffin - 6ft"));
    EXPECT_EQ(items(v->ComboBox189).last(), QStringLiteral("Chip - 6ft - Scall - Plain - Rope"));   // the final pass still adds its variant
    EXPECT_FALSE(v->ComboBox189->isEnabled());

    // A child painted-coffin package builds its own list and leaves it open.
    givenStockQty(QStringLiteral("CF210"), QStringLiteral("Borelo"), QStringLiteral("Painted Coffin - 5ft White"), 1);
    travelPage(QStringLiteral("Painted Coffin - 5ft"));
    v->ComboBox259->show();
    v->ComboBox259->setCurrentIndex(v->ComboBox259->findText(QStringLiteral("Child Painted Coffin 5ft")));
    v->nextpag2Click();
    // The list is compared whole: the stock item and one variant of the package's own, with none
    // of the variants seen for the adult coffins.
    EXPECT_EQ(items(v->ComboBox189), (QStringList{QStringLiteral("Painted Coffin - 5ft White"), QStringLiteral("Scall - 4ft6 - Pine - Light Stain - Shell")}));
    EXPECT_TRUE(v->ComboBox189->isEnabled());
}

TEST_F(Page2Test, StockNoticesAndTheBookingWarning) {
    // On file with a quantity of nothing. Together with "Nowhere Casket", which this test never
    // puts in stock, it shows that an empty shelf and an unknown item give the same notice.
    givenStockQty(QStringLiteral("CF300"), QStringLiteral("Borelo"), QStringLiteral("Empty Casket"), 0);
    struct Case { const char* item; bool notInStock; };
    for (const Case& c : {Case{"Pine Casket", false}, Case{"Empty Casket", true}, Case{"Nowhere Casket", true}}) {
        travelPage();
        v->ComboBox189->setEditText(QString::fromLatin1(c.item));
        v->nextpag2Click();
        EXPECT_EQ(!v->Label2067->isHidden(), c.notInStock) << c.item;
    }
    struct Programme { const char* quantity; bool noStock; };
    // 120 is the largest quantity that passes without the notice; 121 brings it up.
    for (const Programme& p : {Programme{"50", false}, Programme{"120", false}, Programme{"121", true}}) {
        travelPage();
        v->ProgTipe->setEditText(QStringLiteral("Programmes 100"));
        v->ProgQuan->setText(QString::fromLatin1(p.quantity));
        v->nextpag2Click();
        EXPECT_EQ(!rules()->Label2612->isHidden(), p.noStock) << p.quantity;
    }
    travelPage();
    v->ProgTipe->setEditText(QStringLiteral("Programmes 100"));
    // The second character is the letter O, not a zero.
    v->ProgQuan->setText(QStringLiteral("5O"));
    v->nextpag2Click();
    // The whole list of errors is compared and was not cleared before, so the passes above must
    // not have raised an error either.
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("'5O' is not a valid whole number.")});

    // A new arrangement whose vehicle is booked stays on the travel page; its list still gets the final pass.
    travelPage(QStringLiteral("Casket - Dome"));
    // Showing this label is enough to hold a new arrangement back; no booking is made here.
    v->Label1500->show();
    v->nextpag2Click();
    EXPECT_TRUE(v->FunArrP2->isHidden());
    EXPECT_FALSE(v->FunArr->isHidden());
    EXPECT_TRUE(items(v->ComboBox189).contains(QStringLiteral("Casket - Dome - Polished Pine")));
}

TEST_F(Page2Test, TheOtherTenants) {
    givenStockQty(QStringLiteral("CF400"), QStringLiteral("Borelo"), QStringLiteral("Flat Lid"), 1);
    travelPage();
    // Set after travelPage(), so only the step itself runs under this tenant.
    win->session.tenant = Tenant::Qrt;
    v->Coffin->clear();
    // A single entry is too few to count as a filled list, so the step fills it. The coffin field
    // is also disabled below, to show that the step opens it again.
    v->Coffin->addItem(QStringLiteral("Special Order"));
    v->Coffin->setEditText(QStringLiteral("Flat Lid"));
    v->Coffin->setEnabled(false);
    v->MortAm->setText(QStringLiteral("kept"));
    v->nextpag2Click();
    // The old entry stays and four are appended, 1 + 4 = 5. "Special Order" stands there twice
    // because the step does not look for entries already present.
    EXPECT_EQ(items(v->Coffin), (QStringList{QStringLiteral("Special Order"), QStringLiteral("Special Order"), QStringLiteral("Pine Casket"),
                                             QStringLiteral("Oak Casket Deluxe"), QStringLiteral("Flat Lid")}));
    EXPECT_EQ(v->Coffin->currentText(), QStringLiteral("Flat Lid"));
    EXPECT_TRUE(v->Coffin->isEnabled());
    EXPECT_TRUE(v->ComboBox189->isHidden());
    EXPECT_FALSE(v->FunArrP2->isHidden());
    // This tenant gets neither the storage fee nor the count of storage days.
    EXPECT_EQ(v->MortAm->text(), QStringLiteral("kept"));
    EXPECT_EQ(v->MortDesc->text(), QString());
    v->nextpag2Click();
    EXPECT_EQ(v->Coffin->count(), 5);   // three or more entries are left alone

    travelPage();
    // For this tenant the step does not move on: the travel page stays in view.
    win->session.tenant = Tenant::MyComp;
    v->nextpag2Click();
    EXPECT_TRUE(v->FunArrP2->isHidden());
    EXPECT_FALSE(v->FunArr->isHidden());
}

}  // namespace
