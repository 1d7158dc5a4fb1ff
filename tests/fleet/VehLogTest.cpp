// The vehicle event log and the vehicle schedule.
#include <QtWidgets/QRadioButton>

#include "FleetFixture.h"
#include "fleet/VehLog.h"
#include "fleet/VehSchedule.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

// Tests the vehicle event log, through its panel and through fleet::vehlog::add, and the schedule
// that fills the grid ScGrid. An event takes the number in the vehicle's nextref, which then moves
// on by one, and gets a reference made of registration, year and that number. The helpers follow
// this path: start() opens the log, add() fills in and saves the dialog, and refs() reads back
// what was stored.
class VehLogTest : public FleetTest {
protected:
    void start(Operator o = headOffice()) {
        open(o);
        l = win->get<VehLogPanel>();
        l->Button600Click();
    }
    // Needs start() first. A refused event leaves the dialog open, and the next call simply
    // presses Button599 again.
    void add(const QString& reg, const QString& text) {
        l->Button599Click();
        pick(l->ComboBox290, reg);
        pick(l->ComboBox291, QStringLiteral("Tyres"));
        l->Memo32->setPlainText(text);
        l->Button601Click();
    }
    // Sorted by tranid, so the tests can compare the list with the order in which they added the
    // events.
    QStringList refs() {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select refnr from vehlog order by tranid"))) out << r.str(u"refnr");
        return out;
    }
    // Null until start() runs; the test across years never calls it and works without a panel.
    VehLogPanel* l = nullptr;
};

TEST_F(VehLogTest, ReferencesCountPerVehicleAndEventsAreDoneOnceConfirmed) {
    givenVehicle(QStringLiteral("LOG 1 GP"));
    givenVehicle(QStringLiteral("LOG 2 GP"), QStringLiteral("Borelo"), QStringLiteral("nextref = '7'"));
    givenVehicle(QStringLiteral("SOLD 1 GP"), QStringLiteral("Borelo"), QStringLiteral("vehsold = 'Y'"));
    start();
    // Taken from the clock rather than fixed, so the expected references hold in any year.
    const QString year = QString::number(sysinfo::today().year());
    add(QStringLiteral("LOG 1 GP"), QStringLiteral("Front left tyre worn"));
    add(QStringLiteral("LOG 1 GP"), QStringLiteral("Spare tyre flat"));
    add(QStringLiteral("LOG 2 GP"), QStringLiteral("Rotate tyres"));
    // Incomplete: nothing, the dialog stays.
    add(QStringLiteral("LOG 2 GP"), QStringLiteral("x"));
    EXPECT_FALSE(l->Panel177->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("Choose the vehicle and the category, and describe the event."));
    EXPECT_EQ(l->ComboBox290->findText(QStringLiteral("SOLD 1 GP")), -1);
    // LOG 1 GP counts from 1, while LOG 2 GP starts at the 7 given in its nextref.
    EXPECT_EQ(refs(), (QStringList{QStringLiteral("LOG 1 GP/%1/1").arg(year), QStringLiteral("LOG 1 GP/%1/2").arg(year),
                                   QStringLiteral("LOG 2 GP/%1/7").arg(year)}));
    // Numbers 1 and 2 are used, so 3 is the next to give out.
    EXPECT_EQ(col(QStringLiteral("LOG 1 GP"), QStringLiteral("nextref")), QStringLiteral("3"));
    // A reference number that is no number refuses the event.
    db().exec(QStringLiteral("update vehicle set nextref = 'x1' where regnr = 'LOG 2 GP'"));
    add(QStringLiteral("LOG 2 GP"), QStringLiteral("Check pressure"));
    EXPECT_EQ(lastOf(dialogs.messages), fleet::vehlog::kBadRef);
    EXPECT_EQ(refs().size(), 3);
    // Confirmed by a user with a short name: done all the same.
    l->Button602Click();
    ASSERT_EQ(l->sg209->cell(1, 1), QStringLiteral("John Smith"));
    l->sg209SelectCell(0, 1);
    EXPECT_FALSE(l->Button603->isHidden());
    win->session.UserName = QStringLiteral("Al");
    l->Button603Click();
    // Three events were listed, and an empty third row shows that the confirmed one has left the
    // list.
    EXPECT_EQ(l->sg209->cell(5, 3), QString());
    l->RadioButton19->setChecked(true);
    // Called by hand after the button is checked; this view holds the completed event, which can
    // no longer be confirmed.
    l->RadioButton19Click();
    ASSERT_NE(l->sg209->cell(5, 1), QString());
    l->sg209SelectCell(0, 1);
    EXPECT_TRUE(l->Button603->isHidden());
    EXPECT_TRUE(l->Label2670->text().startsWith(QStringLiteral("Completed : Al ")));
}

TEST_F(VehLogTest, ReferencesKeepCountingAcrossYears) {
    givenVehicle(QStringLiteral("LOG 1 GP"), QStringLiteral("Borelo"), QStringLiteral("nextref = ''"));
    Session s;
    s.UserName = QStringLiteral("Other");
    // An empty nextref starts at 1. The year is the last argument, and an empty result means that
    // the event was stored.
    ASSERT_EQ(fleet::vehlog::add(db(), s, QStringLiteral("LOG 1 GP"), QStringLiteral("Parts"), QStringLiteral("first"), {}, 2015), QString());
    ASSERT_EQ(fleet::vehlog::add(db(), s, QStringLiteral("LOG 1 GP"), QStringLiteral("Parts"), QStringLiteral("second"), {}, 2016), QString());
    EXPECT_EQ(refs(), (QStringList{QStringLiteral("LOG 1 GP/2015/1"), QStringLiteral("LOG 1 GP/2016/2")}));
}

TEST_F(VehLogTest, TheScheduleShowsTheSixDaysEitherSide) {
    givenVehicle(QStringLiteral("SCH 1 GP"));
    // Days -7 and 7 lie just beyond the range, and day 0 belongs to neither side, so each view
    // must show two of the seven funerals.
    for (int d : {-7, -6, -1, 0, 1, 6, 7})
        db().exec(QStringLiteral("insert into funeral (VehReg, LowerDate, LowerPlace, DecName) values ('SCH 1 GP', current_date + interval ? day, 'Borelo', ?)"),
                  {d, QStringLiteral("Day %1").arg(d)});
    start();
    auto* s = win->get<VehSchedule>();
    auto names = [&] {
        QStringList out;
        for (int r = 1; r < p->ScGrid->rowCount(); ++r)
            if (!p->ScGrid->cell(3, r).isEmpty()) out << p->ScGrid->cell(3, r);
        out.sort();
        return out;
    };
    // Nothing is chosen yet, so the coming days are the default.
    s->ShowVehScheduleClick();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Day 1"), QStringLiteral("Day 6")}));
    EXPECT_FALSE(p->ScGrid->widget()->isHidden());
    s->VehLastWeek->setChecked(true);
    s->VehLastWeekClick();
    s->ShowVehScheduleClick();
    // Sorted as text, which puts Day -1 before Day -6.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Day -1"), QStringLiteral("Day -6")}));
    EXPECT_EQ(p->ScGrid->cell(4, 1), QString());
    s->VehNextWeek->setChecked(true);
    s->VehNextWeekClick();
    EXPECT_FALSE(s->VehLastWeek->isChecked());
}

}  // namespace
