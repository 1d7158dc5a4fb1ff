// The vehicle record's editors at two workstations on one vehicle: what one
// desk saved stays when the other saves another field; the same field
// changed at both is told and written only on a second press. And a vehicle
// is written only while the record shows it whole.
#include <QtTest/QTest>
#include <functional>

#include "FleetFixture.h"
#include "support/HeldEdits.h"
#include "support/TwoDesks.h"

namespace testing_hvx {
namespace {

// One field of an editor: how a desk enters its n-th value, and that value
// as the row reads it.
struct Input {
    const char* column;
    const char* caption;
    std::function<void(VehiclePan&, int)> enter;
    std::function<QString(int)> stored;
};

Input text(const char* column, const char* caption, QLineEdit* VehiclePan::*f) {
    return {column, caption, [f, column](VehiclePan& p, int n) { (p.*f)->setText(QStringLiteral("%1 %2").arg(QLatin1String(column)).arg(n)); },
            [column](int n) { return QStringLiteral("%1 %2").arg(QLatin1String(column)).arg(n); }};
}
Input memo(const char* column, const char* caption, QPlainTextEdit* VehiclePan::*f) {
    return {column, caption, [f](VehiclePan& p, int n) { (p.*f)->setPlainText(QStringLiteral("line %1\nsecond line").arg(n)); },
            [](int n) { return QStringLiteral("line %1\nsecond line").arg(n); }};
}
Input date(const char* column, const char* caption, QDateEdit* VehiclePan::*f) {
    return {column, caption, [f](VehiclePan& p, int n) { (p.*f)->setDate(QDate(2030, 1, n)); },
            [](int n) { return QDate(2030, 1, n).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }};
}
Input number(const char* column, const char* caption, QLineEdit* VehiclePan::*f) {
    return {column, caption, [f](VehiclePan& p, int n) { (p.*f)->setText(QString::number(n + 10)); },
            [](int n) { return QString::number(n + 10); }};
}
Input combo(const char* column, const char* caption, QComboBox* VehiclePan::*f) {
    return {column, caption, [f](VehiclePan& p, int n) { (p.*f)->setEditText(QStringLiteral("Kind %1").arg(n)); },
            [](int n) { return QStringLiteral("Kind %1").arg(n); }};
}

// One editor: what a desk presses first to show its fields, field A, field
// B, and the button that saves; field B of another editor on the same row
// has its own.
struct Editor {
    const char* name;
    std::function<void(VehiclePan&)> show;
    Input a, b;
    QPushButton* VehiclePan::*save;
    std::function<void(VehiclePan&)> showB = {};
    QPushButton* VehiclePan::*saveB = nullptr;
};

void click(QPushButton* VehiclePan::*b, VehiclePan& p) { (p.*b)->click(); }

const std::vector<Editor>& editors() {
    using P = VehiclePan;
    static const auto none = [](P&) {};
    static const std::vector<Editor> rows = {
        {"header", none, text("description", "Description", &P::NewDesc), text("vehmake", "Vehicle Make", &P::NewMake), &P::NewVehSave},  // #10
        {"registration",  // #11
         [](P& p) { click(&P::Button75, p); },
         text("regpurord", "Purchase Order", &P::Edit465),
         {"regdate", "New Expiry Date",
          [](P& p, int n) {
              p.CheckBox385->setChecked(true);
              p.dt100->setDate(QDate(2030, 1, n));
          },
          [](int n) { return QDate(2030, 1, n).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }},
         &P::Button241},
        {"finance", none, text("accnr", "Account Number", &P::FinAcc), memo("regcom", "Notes", &P::FinNotes), &P::Button234},  // #12
        {"logbook", [](P& p) { click(&P::Button254, p); }, text("logbookinfo", "Logbook Info", &P::LogInfo),  // #16
         text("tranname", "Company Name", &P::LogCompany), &P::Button256},
        {"COR", [](P& p) { click(&P::Button513, p); }, memo("corcom", "Comments", &P::CorComments), date("cortest", "Re-Test Date", &P::dt95),  // #15
         &P::Button516},
        {"insurance", none, text("inspol", "Policy Nr", &P::InsPolicy), text("insam", "Amount Insured", &P::InsAmount), &P::Button235},  // #13
        {"info", none, date("warexpdate", "Warrantee Expire Date", &P::InfoWarDate), text("vehwei", "Weight", &P::InfoWeight), &P::Button336},  // #14
        {"tracking contract", none, text("netsys", "Netstar System :", &P::Edit344), date("contend", "Contract Start", &P::dt66), &P::Button70},  // #17
        {"battery", none, text("batnr", "Battery Nr", &P::Edit472), date("batwarex", "Warrantee Expire", &P::dt105), &P::Button73},  // #18
        {"service settings", none, number("servint", "Service Interval KM", &P::Edit467), combo("servtype", "Type", &P::ComboBox120),  // #19
         &P::Button232},
        {"tyre order", [](P& p) { click(&P::Button246, p); }, text("tyreord", "Order Nr", &P::Edit469),  // #20
         number("tyreordam", "Number of Tyres", &P::Edit470), &P::Button249},
        // A battery test keeps the comments; the other desk's battery number stays.
        {"battery test", [](P& p) {
             click(&P::Button252, p);
             p.Edit449->setText(QStringLiteral("12.6"));
         },
         memo("battcomm", "Comments", &P::Memo5), text("batnr", "Battery Nr", &P::Edit472), &P::Button251, none, &P::Button73},
        // A tyre check keeps the recommended pressure; a tyre size saved on the
        // tab "Info" at the other desk is not put back.
        {"tyre check", [](P& p) {
             p.Edit440->setText(QStringLiteral("2.1"));
             for (QLineEdit* e : {p.Edit452, p.Edit354, p.Edit435}) e->setText(QStringLiteral("5"));
             p.ComboBox118->setCurrentIndex(p.ComboBox118->findText(QStringLiteral("Left Front")));
         },
         text("tyrpres", "Recommended tyre pressure", &P::Edit540), text("tyrsize", "Tyre Size", &P::InfoTyre), &P::Button74, none, &P::Button336},
    };
    return rows;
}

}  // namespace

class VehicleEditsTest : public FleetTest {
protected:
    // Lists the vehicles at a desk and clicks the vehicle's row.
    static void openOn(VehiclePan& v, const QString& regnr) {
        v.Vehicles1Click();
        for (int r = 1; r < v.VehGrid->rowCount(); ++r)
            if (v.VehGrid->cell(0, r) == regnr) return v.VehGrid->click(0, r);
        ADD_FAILURE() << "not listed: " << regnr.toStdString();
    }
    // What a desk was told last.
    QString told() const { return dialogs.messages.value(dialogs.messages.size() - 1); }
};

TEST_F(VehicleEditsTest, EachEditorKeepsWhatAnotherDeskSaved) {
    open();
    MainWindow& b = secondDesk();
    // Each row on a vehicle of its own, listed and clicked on both desks.
    int vehicles = 0;
    const auto given = [this, &vehicles](MainWindow& da, MainWindow& db) {
        const qlonglong n = ++vehicles;
        const QString reg = QStringLiteral("EDT %1").arg(n);
        givenVehicle(reg, QStringLiteral("Borelo"), QStringLiteral("tyreordam = '4'"));
        openOn(*da.get<VehiclePan>(), reg);
        openOn(*db.get<VehiclePan>(), reg);
        return n;
    };
    // A field's n-th value: the first at each desk, then B's, A's over it and A's next on field A.
    const auto field = [this](const Editor& e, const Input& in, bool a) {
        const bool own = !a && e.saveB;
        twodesks::Field f{[show = own ? e.showB : e.show, in](MainWindow& w, const QString& v) {
                              VehiclePan& p = *w.get<VehiclePan>();
                              show(p);
                              in.enter(p, v.toInt());
                          },
                          [save = own ? e.saveB : e.save](MainWindow& w) { (w.get<VehiclePan>()->*save)->click(); },
                          [this, column = in.column](qlonglong n) { return col(QStringLiteral("EDT %1").arg(n), QLatin1String(column)); },
                          QStringLiteral("1"),
                          a ? QStringLiteral("2") : QString(),
                          QLatin1String(in.caption),
                          false,
                          a ? QStringLiteral("3") : QString(),
                          a ? QStringLiteral("4") : QString()};
        f.held = [stored = in.stored](const QString& v) { return stored(v.toInt()); };
        return f;
    };
    std::vector<twodesks::Editor> rows;
    for (const Editor& e : editors()) rows.push_back({e.name, given, field(e, e.a, true), field(e, e.b, false)});
    twodesks::run({dialogs, *win, b}, rows);
}

// Each editor's Save under each fault at its COMMIT, its field typed over
// before the next press: nothing typed is lost or written twice, and the
// list shows the vehicle as it is on file.
TEST_F(VehicleEditsTest, EachEditorKeepsWhatWasTypedAfterAHeldSave) {
    open();
    std::vector<HeldEdit> rows;
    int vehicles = 0;
    for (const Editor& e : editors()) {
        const QString reg = QStringLiteral("HLD %1").arg(++vehicles);
        givenVehicle(reg, QStringLiteral("Borelo"), QStringLiteral("tyreordam = '4'"));
        const auto listed = [this, reg] {
            for (int r = 1; r < p->VehGrid->rowCount(); ++r)
                if (p->VehGrid->cell(0, r) == reg) return p->VehGrid->cell(5, r);
            return QStringLiteral("<not listed>");
        };
        rows.push_back({e.name,
                        [this, e, reg] {
                            openOn(*p, reg);
                            e.show(*p);
                        },
                        [this, e](int n) {
                            e.show(*p);
                            e.a.enter(*p, n);
                        },
                        e.a.stored, [this, e, reg] { return col(reg, QLatin1String(e.a.column)); }, [this, e] { return (p->*e.save); },
                        QLatin1String(e.a.column) == QLatin1String("description") ? std::function<QString()>(listed) : std::function<QString()>()});
    }
    heldEditsUnderEachFault(win->db(), dialogs, rows);
}

// The record's header shows the list's row: a description saved at another
// desk after the list was read is not written back, and is told when changed.
TEST_F(VehicleEditsTest, HeaderKeepsWhatTheListDidNotShow) {
    givenVehicle(QStringLiteral("LST 1"));
    open();
    VehiclePan& b = *secondDesk().get<VehiclePan>();
    openOn(b, QStringLiteral("LST 1"));
    b.NewDesc->setText(QStringLiteral("Silver hearse"));
    b.NewVehSave->click();
    ASSERT_EQ(col(QStringLiteral("LST 1"), QStringLiteral("description")), QStringLiteral("Silver hearse"));
    p->VehGrid->click(0, 1);
    EXPECT_EQ(p->NewDesc->text(), QStringLiteral("Hearse"));
    p->NewMake->setText(QStringLiteral("Mercedes"));
    p->NewVehSave->click();
    EXPECT_EQ(col(QStringLiteral("LST 1"), QStringLiteral("vehmake")), QStringLiteral("Mercedes"));
    EXPECT_EQ(col(QStringLiteral("LST 1"), QStringLiteral("description")), QStringLiteral("Silver hearse"));
    p->NewDesc->setText(QStringLiteral("Black hearse"));
    p->NewVehSave->click();
    EXPECT_EQ(col(QStringLiteral("LST 1"), QStringLiteral("description")), QStringLiteral("Silver hearse"));
    EXPECT_TRUE(told().contains(QStringLiteral("Description is now \"Silver hearse\""))) << told().toStdString();
    p->NewVehSave->click();
    EXPECT_EQ(col(QStringLiteral("LST 1"), QStringLiteral("description")), QStringLiteral("Black hearse"));
}

// Only a vehicle the record shows whole is written: not while another
// registration is typed over it, not after its opening found nothing, not
// once it is gone.
TEST_F(VehicleEditsTest, OnlyAWholeRecordIsWritten) {
    givenVehicle(QStringLiteral("WHL 1"));
    givenVehicle(QStringLiteral("WHL 2"));
    givenVehicle(QStringLiteral("WHL 3"));
    open();
    VehiclePan& b = *secondDesk().get<VehiclePan>();
    auto remove = [&](const QString& reg) {
        b.Vehicles1Click();
        b.DelVeh->click();
        pick(b.SelectRem, reg);
        b.YesDel->setChecked(true);
        b.RemVehNow->click();
        ASSERT_EQ(count(QStringLiteral("select count(*) from vehicle where regnr = ?"), {reg}), 0);
    };

    // Nothing opened yet: nothing to save.
    EXPECT_FALSE(p->NewVehSave->isEnabled());
    EXPECT_FALSE(p->PageControl4->isEnabled());

    // Typing another registration: the tabs wait, Save (which saves it) stays.
    p->VehGrid->click(0, 1);
    const QString first = p->NewReg->text();
    EXPECT_TRUE(p->PageControl4->isEnabled());
    EXPECT_TRUE(p->Button236->isEnabled());
    QTest::keyClicks(p->NewReg, QStringLiteral("X"));
    EXPECT_FALSE(p->PageControl4->isEnabled());
    EXPECT_FALSE(p->Button236->isEnabled());
    EXPECT_FALSE(p->Panel108->isEnabled());
    EXPECT_TRUE(p->NewVehSave->isEnabled());
    EXPECT_FALSE(p->NewVehMsg->isHidden());
    QTest::keyClick(p->NewReg, Qt::Key_Backspace);
    EXPECT_EQ(p->NewReg->text(), first);
    EXPECT_TRUE(p->PageControl4->isEnabled());

    // "New": no vehicle is open for the tabs.
    p->CreateVeh->click();
    EXPECT_FALSE(p->PageControl4->isEnabled());
    EXPECT_TRUE(p->NewVehSave->isEnabled());

    // An opening that finds the vehicle removed: nothing to save, and why.
    auto click = [&](const QString& reg) {
        for (int r = 1; r < p->VehGrid->rowCount(); ++r)
            if (p->VehGrid->cell(0, r) == reg) p->VehGrid->click(0, r);
    };
    remove(QStringLiteral("WHL 2"));
    click(QStringLiteral("WHL 2"));
    EXPECT_FALSE(p->NewVehSave->isEnabled());
    EXPECT_FALSE(p->PageControl4->isEnabled());
    EXPECT_TRUE(p->NewVehMsg->text().contains(QStringLiteral("no longer on file"))) << p->NewVehMsg->text().toStdString();

    // A tab's Update and the Save of a vehicle removed meanwhile: refused
    // with the reason, nothing written.
    click(QStringLiteral("WHL 1"));
    remove(QStringLiteral("WHL 1"));
    p->InsPolicy->setText(QStringLiteral("POL 9"));
    p->Button235->click();
    EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), fleet::text::kGone + QStringLiteral(" Nothing was saved."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle where regnr = 'WHL 1'")), 0);
    EXPECT_FALSE(p->PageControl4->isEnabled());
    click(QStringLiteral("WHL 3"));
    ASSERT_TRUE(p->NewVehSave->isEnabled());
    remove(QStringLiteral("WHL 3"));
    const size_t auditsBefore = audits().size();
    p->NewDesc->setText(QStringLiteral("Silver hearse"));
    p->Edit445->setText(QStringLiteral("20000"));
    p->NewVehSave->click();
    EXPECT_EQ(p->NewVehMsg->text(), fleet::text::kGone);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehicle where regnr = 'WHL 3'")), 0);
    EXPECT_EQ(audits().size(), auditsBefore);
    EXPECT_FALSE(p->NewVehSave->isEnabled());
    EXPECT_FALSE(p->PageControl4->isEnabled());
}

}  // namespace testing_hvx
