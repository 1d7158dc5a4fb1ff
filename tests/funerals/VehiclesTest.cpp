// The travel page's rules: transport amounts per tenant, the leg dates, the
// vehicle and lowering-device clashes at their boundaries, the place check,
// the transfers and the kilometre costs.
#include "SaveFixture.h"
#include "funerals/RulesDeceased.h"
#include "funerals/RulesVehiclesPanel.h"
#include "shell/SharedPanels.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Drives the travel page's rule handlers directly: a test fills the widgets, calls a handler and
// reads back fields, lists, warnings or dialogs.errors. What a rule looks up is written to the
// database first, because vehicles, bookings, other arrangements, devices and trips all come from
// there. arrange() runs before the page is touched, and the branch of an Operator passed to it
// widens the lists that are offered. State carries over from one case to the next, so the loops
// reset the fields and rows they depend on.
class VehiclesTest : public SaveTest {
protected:
    funerals::PageRules* rules() { return funerals::PageRules::of(v); }
    // Every moment built here lies in July 2024, so a case gives only the day. The 2nd is a
    // Tuesday, the 5th a Friday and the 6th a Saturday, which the after-hours cases rely on.
    static QDateTime at(int day, int h, int m = 0) { return QDateTime(QDate(2024, 7, day), QTime(h, m)); }
    void leg(QLineEdit* estimate, const char* km, QDateEdit* date, QTimeEdit* time, const QDateTime& when) {
        estimate->setText(QString::fromLatin1(km));
        date->setDate(when.date());
        time->setTime(when.time());
    }
    void givenVehicle(const QString& reg, const QString& branch, const QString& type = QStringLiteral("Executive")) {
        db().exec(QStringLiteral("insert into vehicle (regnr, branch, type, available, funeral) values (?, ?, ?, 'Y', 'Y')"), {reg, branch, type});
    }
    // The church-to-grave leg on Saturday 6 July from 10:00 to 12:00.
    void churchToGrave() {
        v->ChurchToGrave->setDate(QDate(2024, 7, 6));
        v->T5->setTime(QTime(10, 0));
        v->DateTimePicker3->setTime(QTime(12, 0));
    }
};

TEST_F(VehiclesTest, TheTransportAmountFollowsEachTenantsRates) {
    arrange();
    v->ComboBox259->show();
    // The four estimates are kilometres as typed, and the moments belong to the last three legs.
    // An expected 55.00 equals the amount set just before the call, so it means that the rule left
    // the field alone.
    struct Case {
        Tenant tenant;
        const char* funeral;
        const char* vehicle;
        const char *toMort, *toHome, *toChurch, *toGrave;
        QDateTime home, church, grave;
        bool package;
        const char* expected;
    };
    // fridayFour is 16:59, one minute before fridayFive, so the two stand on either side of 17:00.
    const QDateTime tuesdayNoon = at(2, 12), fridayFive = at(5, 17), fridayFour = at(5, 16, 59), saturdayEight = at(6, 8), saturdayHalfEight = at(6, 8, 30);
    // Some amounts can be traced. For Qrt, 120 km on the first leg gives 70.00, which is 3.50 for
    // each of the 20 km beyond 100. For Korvel6, a cash 2 X 4 over 20 + 30 + 40 + 30 = 120 km
    // gives 780.00, or 6.50 a kilometre; under HVX Policy 300 km give 0 and 350 km give 325.00, so
    // 50 km are charged. In the package rows 40 km give 0 and 70 km give 180.00, which fits 6.00
    // for each of the 30 km above 40.
    const Case cases[] = {
        // Second tenant: pairs of legs, kilometres beyond 100, after-hours legs.
        {Tenant::Qrt, "Cash Funeral", "LDV", "0", "0", "150", "30", tuesdayNoon, saturdayEight, saturdayHalfEight, false, "2675.00"},
        {Tenant::Qrt, "Cash Funeral", "LDV", "0", "40", "0", "0", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "0"},
        {Tenant::Qrt, "Cash Funeral", "LDV", "0", "10", "10", "10", fridayFive, fridayFour, tuesdayNoon, false, "3500.00"},
        {Tenant::Qrt, "Cash Funeral", "LDV", "120", "0", "0", "0", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "70.00"},
        // Main tenant.
        {Tenant::Korvel6, "Cash Funeral", "2 X 4", "20", "30", "40", "30", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "780.00"},
        {Tenant::Korvel6, "Cash Funeral", "Executive", "0", "0", "0", "150", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "15.00"},
        {Tenant::Korvel6, "Cash Funeral", "Executive", "0", "0", "0", "250", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "390.00"},
        {Tenant::Korvel6, "HVX Policy", "2 X 4", "100", "100", "100", "0", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "0"},
        {Tenant::Korvel6, "HVX Policy", "2 X 4", "100", "100", "100", "50", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "325.00"},
        {Tenant::Korvel6, "Cash Funeral", "Executive", "0", "0", "0", "40", tuesdayNoon, tuesdayNoon, tuesdayNoon, true, "0"},
        {Tenant::Korvel6, "HVX Policy", "LDV", "0", "0", "0", "70", tuesdayNoon, tuesdayNoon, tuesdayNoon, true, "180.00"},
        {Tenant::Korvel6, "Cash Funeral", "2 X 4", "1", "0", "0", "0", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "0"},
        // A type without a rate keeps the amount: kilometres are never written as cents.
        {Tenant::Korvel6, "Cash Funeral", "LDV", "0", "0", "0", "120", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "55.00"},
        {Tenant::Korvel6, "HVX Policy", "Executive", "0", "0", "0", "350", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "55.00"},
        {Tenant::MyComp, "Cash Funeral", "2 X 4", "20", "30", "40", "30", tuesdayNoon, tuesdayNoon, tuesdayNoon, false, "55.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicle) + " " + c.expected);
        win->session.tenant = c.tenant;
        v->FunTipe->setEditText(QString::fromLatin1(c.funeral));
        v->VehTipe->setEditText(QString::fromLatin1(c.vehicle));
        v->ComboBox259->setCurrentIndex(c.package ? 0 : -1);
        if (!c.package) v->ComboBox259->setEditText(QStringLiteral("Not a package deal"));
        v->Edit191->setText(QString::fromLatin1(c.toMort));
        leg(v->Edit190, c.toHome, v->MortToHome, v->T2, c.home);
        leg(v->Edit189, c.toChurch, v->HomeToChurch, v->T3, c.church);
        leg(v->Edit188, c.toGrave, v->ChurchToGrave, v->T5, c.grave);
        v->Edit194->setText(QStringLiteral("55.00"));
        rules()->Edit191Exit();
        EXPECT_EQ(v->Edit194->text(), QString::fromLatin1(c.expected));
    }
    // Empty estimates count as "0" and are written so; elsewhere nothing is touched.
    win->session.tenant = Tenant::Korvel6;
    // The other estimates still hold 20, 40 and 30 from the last case. Blanking only this one
    // shows that Korvel6 fills in the 0, while MyComp, whose amount also stayed at 55.00 in the
    // table, leaves it blank.
    v->Edit190->clear();
    rules()->Edit191Exit();
    EXPECT_EQ(v->Edit190->text(), QStringLiteral("0"));
    win->session.tenant = Tenant::MyComp;
    v->Edit190->clear();
    rules()->Edit191Exit();
    EXPECT_EQ(v->Edit190->text(), QString());
    // An estimate that is not a whole number is named and nothing is written.
    win->session.tenant = Tenant::Korvel6;
    // The call for Korvel6 above had valid numbers and could write an amount, so 55.00 is put back
    // before the bad estimate goes in. The message quotes the text as it was typed.
    v->Edit194->setText(QStringLiteral("55.00"));
    v->Edit189->setText(QStringLiteral("12km"));
    rules()->Edit191Exit();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors.first(), QStringLiteral("'12km' is not a valid whole number."));
    EXPECT_EQ(v->Edit194->text(), QStringLiteral("55.00"));
}

TEST_F(VehiclesTest, TheVehicleTypeSetsItsCost) {
    arrange();
    struct Case { const char* type; const char* cost; };
    // 999 marks a cost the rule did not touch. HIRED in capitals is recognised, but EXECUTIVE is
    // not taken for Executive and keeps 999, as LDV does.
    for (const Case& c : {Case{"Own Vehicle", "375"}, Case{"HIRED", "375"}, Case{"Executive", "1500"}, Case{"EXECUTIVE", "999"}, Case{"LDV", "999"}}) {
        v->VehCost->setText(QStringLiteral("999"));
        v->VehTipe->setEditText(QString::fromLatin1(c.type));
        rules()->VehTipeChange();
        EXPECT_EQ(v->VehCost->text(), QString::fromLatin1(c.cost)) << c.type;
    }
}

TEST_F(VehiclesTest, LegDatesKeepTheirOrder) {
    arrange();
    const QDate third(2024, 7, 3), fifth(2024, 7, 5), ninth(2024, 7, 9);
    // The later legs start on the 3rd except HomeToChurch, which is put on the 9th, so one call
    // with the 5th shows both outcomes: dates before the 5th move up to it and the 9th stays.
    for (QDateEdit* d : {v->MortToHome, v->ChurchToGrave, v->HomeToChurch, v->dt51, v->LowerDate}) d->setDate(third);
    v->HomeToChurch->setDate(ninth);
    v->MortOut->setDate(fifth);
    rules()->MortOutExit();
    for (QDateEdit* d : {v->MortToHome, v->ChurchToGrave, v->dt51, v->LowerDate}) EXPECT_EQ(d->date(), fifth) << d->objectName().toStdString();
    EXPECT_EQ(v->HomeToChurch->date(), ninth);   // a later date stays
    EXPECT_EQ(v->MortOut->date(), fifth);

    // MortOut goes back to the 3rd so that it lies before the 7th. Leaving MortToHome lifts the
    // legs after it from the 5th to the 7th and does not reach back.
    v->MortOut->setDate(third);
    v->MortToHome->setDate(QDate(2024, 7, 7));
    rules()->MortToHomeExit();
    for (QDateEdit* d : {v->ChurchToGrave, v->dt51, v->LowerDate}) EXPECT_EQ(d->date(), QDate(2024, 7, 7)) << d->objectName().toStdString();
    EXPECT_EQ(v->HomeToChurch->date(), ninth);
    EXPECT_EQ(v->MortOut->date(), third);   // the earlier leg is not moved

    v->T2->setTime(QTime(8, 45));
    rules()->T2Exit();
    for (QTimeEdit* t : {v->dt52, v->T3, v->T5}) EXPECT_EQ(t->time(), QTime(8, 45));
    rules()->Label224Click();
    EXPECT_EQ(v->DateTimePicker2->time(), QTime(23, 15));
}

// A vehicle is taken by any booking or other church-to-grave leg that
// overlaps the leg, ends included; the arrangement's own leg and booking
// never take it.
TEST_F(VehiclesTest, AVehicleIsTakenByAnythingOverlappingItsLeg) {
    // Only ABC123GP can pass for the list checked first: CAS999GP belongs to another branch,
    // LDV777GP has another type and OFF111GP is marked unavailable.
    givenVehicle(QStringLiteral("ABC123GP"), QStringLiteral("Borelo"));
    givenVehicle(QStringLiteral("CAS999GP"), QStringLiteral("Castry"));
    givenVehicle(QStringLiteral("LDV777GP"), QStringLiteral("Borelo"), QStringLiteral("LDV"));
    db().exec(QStringLiteral("insert into vehicle (regnr, branch, type, available, funeral) values ('OFF111GP', 'Borelo', 'Executive', 'N', 'Y')"));
    arrange();
    churchToGrave();
    v->VehTipe->setEditText(QStringLiteral("Executive"));
    rules()->VehTipeChange();
    EXPECT_EQ(items(v->VehReg), QStringList{QStringLiteral("ABC123GP")});   // the branch's available funeral vehicles of the type

    enum What { Booking, Leg };
    struct Case {
        What what;
        QDateTime start, end;
        bool taken;
    };
    // A booking from 12:00 touches the leg's end and takes the vehicle, while one from 12:01 does
    // not; before the leg, an end at 10:00 takes it and 09:59 does not. The week-long booking
    // neither starts nor ends on the leg's day, so comparing only those days would miss it.
    const Case cases[] = {
        {Booking, at(6, 9), at(6, 13), true},        // around the whole leg
        {Booking, at(6, 10, 30), at(6, 11, 30), true},
        {Booking, at(6, 12), at(6, 13), true},       // from the leg's end
        {Booking, at(6, 8), at(6, 10), true},        // up to its start
        {Booking, at(6, 12, 1), at(6, 13), false},
        {Booking, at(6, 8), at(6, 9, 59), false},
        {Booking, at(1, 8), at(8, 17), true},        // a week away on another trip
        {Leg, at(6, 11), at(6, 11), true},
        {Leg, at(6, 12, 1), at(6, 13), false},
        {Leg, at(6, 9), at(6, 10, 30), true},        // starts earlier, runs into the leg
        {Leg, at(6, 9), at(6, 9, 30), false},
        {Leg, at(5, 11), at(5, 13), false},          // the day before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + (c.what == Booking ? " booking" : " leg"));
        db().exec(QStringLiteral("delete from bookings"));
        db().exec(QStringLiteral("delete from funeral"));
        // A clash can come from either table: a booking names the vehicle in whatnr, a leg in
        // VehReg, with its start in ChurchToGrave and its end in tttimes3. The reference 77 is not
        // yet the page's own, so the row counts as another arrangement's.
        if (c.what == Booking)
            db().exec(QStringLiteral("insert into bookings (bookwhat, whatnr, starttime, endtime, bookref) values ('1', 'ABC123GP', ?, ?, '77')"),
                      {c.start, c.end});
        else
            db().exec(QStringLiteral("insert into funeral (VehReg, ChurchToGrave, tttimes3, MortNo) values ('ABC123GP', ?, ?, '77')"), {c.start, c.end});
        // The tick left by the case before would let the vehicle be shared, so it is removed
        // before the list is refilled.
        v->CheckBox280->setChecked(false);
        rules()->VehTipeChange();
        EXPECT_EQ(items(v->VehReg).contains(QStringLiteral("ABC123GP")), !c.taken);
        // A taken vehicle is missing from the refilled list, so it is put in by hand. That way the
        // warning for a chosen registration is checked apart from the filtering of the list.
        v->VehReg->clear();
        v->VehReg->addItem(QStringLiteral("ABC123GP"));
        v->VehReg->setCurrentIndex(0);
        rules()->VehRegChange();
        // isHidden() tells whether the label itself was hidden, and does not depend on the window
        // being on screen as isVisible() would.
        EXPECT_EQ(!v->Label1500->isHidden(), c.taken);
        // A sub-trip may share the vehicle.
        v->CheckBox280->setChecked(true);   // the tick runs the type's rule
        EXPECT_TRUE(items(v->VehReg).contains(QStringLiteral("ABC123GP")));
        v->VehReg->setCurrentIndex(v->VehReg->findText(QStringLiteral("ABC123GP")));
        rules()->VehRegChange();
        EXPECT_TRUE(v->Label1500->isHidden());
    }

    // The arrangement on the pages never clashes with its own leg or booking.
    db().exec(QStringLiteral("delete from bookings"));
    db().exec(QStringLiteral("delete from funeral"));
    // The same kinds of row that took the vehicle in the loop. The leg covers the whole 10:00 to
    // 12:00 and the booking touches its start, so either would clash if it were not recognised as
    // the arrangement's own.
    db().exec(QStringLiteral("insert into funeral (VehReg, ChurchToGrave, tttimes3, MortNo) values ('ABC123GP', ?, ?, '77')"), {at(6, 10), at(6, 12)});
    const qlonglong own = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("insert into bookings (bookwhat, whatnr, starttime, endtime, bookref) values ('1', 'ABC123GP', ?, ?, '77')"),
              {at(6, 10), at(6, 10)});
    // The record id and the number 77 tie both rows to the page. They are set before the box is
    // unticked, because the change of the tick refills the list.
    v->state.loaded(own);
    v->MortNo->setText(QStringLiteral("77"));
    v->CheckBox280->setChecked(false);
    EXPECT_TRUE(items(v->VehReg).contains(QStringLiteral("ABC123GP")));
    v->VehReg->setCurrentIndex(v->VehReg->findText(QStringLiteral("ABC123GP")));
    rules()->VehRegChange();
    EXPECT_TRUE(v->Label1500->isHidden());
    // No registration chosen: no warning.
    v->Label1500->show();
    v->VehReg->setCurrentIndex(-1);
    rules()->VehRegChange();
    EXPECT_TRUE(v->Label1500->isHidden());
}

// Both vehicles are listed although they belong to two different branches and neither to Head
// Office. The second list is checked after Button382 opens its panel, with no further choice made
// there.
TEST_F(VehiclesTest, HeadOfficeSeesEveryBranchsVehiclesAndTheMortuaryVehicleList) {
    givenVehicle(QStringLiteral("ABC123GP"), QStringLiteral("Borelo"), QStringLiteral("2 X 4"));
    givenVehicle(QStringLiteral("CAS999GP"), QStringLiteral("Castry"), QStringLiteral("2 X 4"));
    Operator o;
    o.branch = QStringLiteral("Head Office");
    arrange(o);
    v->ComboBox44->setEditText(QStringLiteral("2 X 4"));
    rules()->combobox44Change();
    EXPECT_EQ(items(v->ComboBox45), (QStringList{QStringLiteral("ABC123GP"), QStringLiteral("CAS999GP")}));
    rules()->Button382Click();
    EXPECT_FALSE(v->Panel72->isHidden());
    auto* transfer = v->findChild<QComboBox*>(QStringLiteral("ComboBox165"));
    EXPECT_EQ(items(transfer), (QStringList{QStringLiteral("ABC123GP"), QStringLiteral("CAS999GP")}));
}

// Another arrangement's lowering holds its device from its start to its end
// (ends included); without an end it holds its start; an end past midnight
// holds into the next day.
TEST_F(VehiclesTest, ALoweringDeviceIsTakenWhileAnotherLoweringLasts) {
    // A device of another branch, which must appear in none of the lists below.
    db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-CA-01', 'Castry', 0)"));
    arrange();
    struct Case {
        QDateTime from;
        QVariant to;
        QDateTime moment;
        bool offered;
    };
    // An end earlier than the start is read as the next day: 23:30 to 00:45, both dated the 6th,
    // holds the device until 00:45 on the 7th, so 00:15 is refused and 01:00 is free. A null end
    // gives a lowering without length, taken at 11:00 and free at 11:01.
    const Case cases[] = {
        {at(6, 10), at(6, 12), at(6, 11), false},
        {at(6, 10), at(6, 12), at(6, 12, 30), true},
        {at(6, 10), at(6, 12), at(6, 10), false},
        {at(6, 10), at(6, 12), at(6, 12), false},
        {at(6, 10), at(6, 12), at(6, 9, 59), true},
        {at(6, 11), QVariant(), at(6, 11), false},
        {at(6, 11), QVariant(), at(6, 11, 1), true},
        {at(6, 23, 30), at(6, 0, 45), at(7, 0, 15), false},
        {at(6, 23, 30), at(6, 0, 45), at(7, 1, 0), true},
        {at(5, 10), at(5, 12), at(6, 11), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString());
        db().exec(QStringLiteral("delete from funeral"));
        db().exec(QStringLiteral("insert into funeral (LowerPlace, LowerDate, lowerfin) values ('LD-BO-01', ?, ?)"), {c.from, c.to});
        v->LowerDate->setDate(c.moment.date());
        v->T4->setTime(c.moment.time());
        rules()->t7Exit();
        EXPECT_EQ(items(v->LowerDev), c.offered ? QStringList{QStringLiteral("LD-BO-01")} : QStringList());
        rules()->LowerDevEnter();
        EXPECT_EQ(items(v->LowerDev), c.offered ? QStringList{QStringLiteral("LD-BO-01")} : QStringList());
    }
    // The arrangement's own lowering does not take its device, and the device it holds stays in the field.
    const qlonglong own = qlonglong(db().query(QStringLiteral("select tranid from funeral")).first().toInt(u"tranid"));
    v->state.loaded(own);
    v->LowerDate->setDate(QDate(2024, 7, 5));
    v->T4->setTime(QTime(11, 0));
    v->LowerDev->setEditText(QStringLiteral("LD-BO-01"));
    rules()->t7Exit();
    EXPECT_EQ(items(v->LowerDev), QStringList{QStringLiteral("LD-BO-01")});
    EXPECT_EQ(v->LowerDev->currentText(), QStringLiteral("LD-BO-01"));
    // Entering the list refills it only for a new arrangement.
    v->LowerDev->clear();
    rules()->LowerDevEnter();
    EXPECT_EQ(v->LowerDev->count(), 0);
}

// The look-ups that keep the operator waiting put the please-wait panel in
// front while they run and take it away after, the page still showing;
// nothing to look up shows nothing.
TEST_F(VehiclesTest, TheDeceasedAndDeviceLookUpsShowThePleaseWaitPanel) {
    arrange();
    QWidget* wait = win->get<PleaseWaitPanel>();
    ASSERT_TRUE(wait);
    // Counts the times the panel is shown, since it is hidden again before a look-up returns.
    // ShowToParent is sent for an explicit show even when the parent window is not on screen, so
    // no visible window is needed. Returning false lets the event go on to the panel.
    struct Shown : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ShowToParent) ++n;
            return false;
        }
    } shown;
    wait->installEventFilter(&shown);
    auto* deceased = win->get<funerals::DeceasedRules>();
    ASSERT_TRUE(deceased);
    v->Arrangements1Click();
    v->FunId->setText(QStringLiteral("8001015009087"));
    deceased->FunIdExit();
    EXPECT_EQ(shown.n, 1);
    EXPECT_TRUE(wait->isHidden());
    EXPECT_FALSE(v->FunArr->isHidden());
    rules()->LowerDevEnter();
    EXPECT_EQ(shown.n, 2);
    EXPECT_TRUE(wait->isHidden());
    EXPECT_EQ(items(v->LowerDev), QStringList{QStringLiteral("LD-BO-01")});
    // Eight digits start no look-up where thirteen did, and with NewFun off the device list is not
    // refilled, so neither call adds to the count of 2.
    v->FunId->setText(QStringLiteral("80010150"));
    deceased->FunIdExit();
    v->state.NewFun = false;
    rules()->LowerDevEnter();
    EXPECT_EQ(shown.n, 2);
    wait->removeEventFilter(&shown);
}

TEST_F(VehiclesTest, HeadOfficeListsTheDevicesOfEveryBranch) {
    db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-CA-01', 'Castry', 0)"));
    Operator o;
    o.branch = QStringLiteral("Workshop");
    arrange(o);
    rules()->t7Exit();
    EXPECT_EQ(items(v->LowerDev), (QStringList{QStringLiteral("LD-BO-01"), QStringLiteral("LD-CA-01")}));
}

TEST_F(VehiclesTest, KilometresTransfersAndThePlaceCheck) {
    db().exec(QStringLiteral("update install set Km_Rate = '450'"));
    arrange();
    struct Km { const char *first, *second, *label, *cost; };
    // The rate of 450 is in cents: 100 km times 450 is 45000 cents, written 450.00. Readings that
    // run backwards are not refused and give a negative total and cost. Without a first reading
    // there is no total, and the cost keeps what it held.
    for (const Km& k : {Km{"1000", "1100", "Total : 100", "450.00"}, Km{"1000", "1000", "Total : 0", "0.00"},
                        Km{"1100", "1000", "Total : -100", "-450.00"}, Km{"", "1000", "Total : ", "kept"}}) {
        v->KmIn1->setText(QString::fromLatin1(k.first));
        v->KmIn2->setText(QString::fromLatin1(k.second));
        v->KmInTot->setText(QStringLiteral("kept"));
        rules()->KmIn1Exit();
        EXPECT_EQ(v->Label207->text(), QString::fromLatin1(k.label));
        EXPECT_EQ(v->KmInTot->text(), QString::fromLatin1(k.cost));
    }
    v->KmOut1->setText(QStringLiteral("2000"));
    v->KmOut2->setText(QStringLiteral("2o50"));
    rules()->KmOut1Exit();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("'2o50' is not a valid whole number.")});
    v->KmOut2->setText(QStringLiteral("2050"));
    rules()->KmOut1Exit();
    EXPECT_EQ(v->Label210->text(), QStringLiteral("Total : 50"));
    EXPECT_EQ(v->KmOutTot->text(), QStringLiteral("225.00"));

    auto edit = [&](int n) { return v->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); };
    // Each row names the edits for the first reading, the second reading and the difference: 1085
    // - 1000 = 85. Clearing a reading must clear the difference too, or the old 85 would stay
    // beside it.
    const int rows[3][3] = {{565, 566, 567}, {568, 569, 570}, {571, 572, 573}};
    for (int r = 0; r < 3; ++r) {
        edit(rows[r][0])->setText(QStringLiteral("1000"));
        edit(rows[r][1])->setText(QStringLiteral("1085"));
        rules()->TransferExit(r);
        EXPECT_EQ(edit(rows[r][2])->text(), QStringLiteral("85"));
        edit(rows[r][0])->clear();
        rules()->TransferExit(r);
        EXPECT_EQ(edit(rows[r][2])->text(), QString());
    }

    // The place check holds the estimate against the average trip to the place.
    v->ComboBox108->clear();
    v->ComboBox108->addItem(QStringLiteral("Westpark"));
    v->ComboBox108->setCurrentIndex(0);
    v->Edit190->setText(QStringLiteral("50"));
    struct Place { std::vector<std::pair<int, int>> trips; const char* shown; };
    // For an estimate of 50, averages of 38 and 60 km pass, 61 calls the estimate too small and 37
    // too big. Trips of 30 and 90 km average 60. In the last row only the 200 km trip counts;
    // taking in the 0 and the -100 would give an average of about 33 and the opposite warning.
    const Place places[] = {
        {{}, ""},
        {{{1000, 1061}}, "Mort to home too small !"},
        {{{1000, 1060}}, ""},
        {{{1000, 1038}}, ""},
        {{{1000, 1037}}, "Mort to home too big !"},
        {{{1000, 1030}, {2000, 2090}}, ""},                      // average 60
        {{{1000, 1200}, {0, 0}, {500, 400}}, "Mort to home too small !"},   // open and backward trips do not count
    };
    for (const Place& p : places) {
        db().exec(QStringLiteral("delete from trip"));
        for (const auto& [s, e] : p.trips)
            db().exec(QStringLiteral("insert into trip (tplace, startkm, endkm) values ('Westpark', ?, ?)"), {QString::number(s), QString::number(e)});
        rules()->combobox108Change();
        EXPECT_EQ(v->Label1664->isHidden() ? QString() : v->Label1664->text(), QString::fromLatin1(p.shown));
    }
}

}  // namespace
