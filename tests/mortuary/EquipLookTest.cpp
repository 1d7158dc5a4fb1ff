// The equipment panels look whole on every screen, with data loaded and
// their dialogs and charts shown.
#include "EquipFixture.h"
#include "mortuary/CoffinInspPanel.h"
#include "mortuary/EquipInspPanel.h"
#include "mortuary/LowerPanel.h"
#include "mortuary/MortTempPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Shows each equipment panel with data at each screen size, takes its picture and checks that it
// looks whole.
class EquipLookTest : public EquipTest {
protected:
    void TearDown() override {
        // The forced screen size is shared by the whole program, so it is cleared even when a test
        // fails.
        sysinfo::setScreenSize({});
        EquipTest::TearDown();
    }
    // The picture is taken before the check, so there is one to look at when the check fails.
    void whole(QWidget* shown, const QString& name) {
        screenshot(shown, name);
        EXPECT_WHOLE(shown) << ", " << name.toStdString();
    }
};

TEST_F(EquipLookTest, EveryEquipmentPanelLooksWholeOnEveryScreen) {
    db().exec(QStringLiteral("update branch set funbr = 'Y'"));
    // The number is padded to two digits, giving LD-WS-01 to LD-WS-09.
    for (int i = 1; i <= 9; ++i)
        db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate, Prevserv) values (?, 'Workshop', 31, curdate(), "
                                 "curdate() - interval 90 day)"),
                  {QStringLiteral("LD-WS-%1").arg(i, 2, 10, QLatin1Char('0'))});
    // Six on hand with two numbered items put HO-1001 and HO-1002 in rows 1 and 2 and an unknown
    // coffin in row 3, the row selected further down.
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values "
                             "('CF001', 'Head Office', 'Pine Casket Standard with brass handles', 6)"));
    db().exec(QStringLiteral("insert into stockitem (stockcode, branch, itemnr) values ('CF001', 'Head Office', 'HO-1001'), "
                             "('CF001', 'Head Office', 'HO-1002')"));
    db().exec(QStringLiteral("insert into gazebo (gaznr) values ('GZ-1001'), ('GZ-1002')"));
    // Eight days of three readings make 24 points for the charts. The temperature runs 2.5, 3 and
    // 3.5 through each day, and both meters rise towards today, as older days have more taken off.
    for (int d = 0; d < 8; ++d)
        for (int h : {8, 12, 16})
            db().exec(QStringLiteral("insert into morttemp (`user`, branch, temp, temptime, waterm, waterm2) values "
                                     "('X', 'Borelo', ?, curdate() - interval ? day + interval ? hour, ?, ?)"),
                      {QString::number(1.5 + h / 8.0), d, h, QString::number(182000 - d * 40 + h), QString::number(5000 - d * 3)});
    for (const QSize& screen : checkedScreens()) {
        // Set before the login, because the login creates the window that has to fit this size.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        logIn(QStringLiteral("Head Office"));

        auto* lower = win->get<LowerPan>();
        lower->LoweringDevices1Click();
        lower->LowerGridSelectCell(0, 1);
        // The message is put straight into the label, so its room is tested without provoking the
        // error.
        lower->Label287->setText(QStringLiteral("Uses After Last Service must be a whole number."));
        lower->Label287->show();
        whole(lower, QStringLiteral("Lower-") + size);
        // The first dialog is closed before the next one is opened, so each picture shows one of
        // them.
        lower->NewLowerCancelClick();
        lower->DelDevClick();
        lower->RemDevMsg->setText(QStringLiteral("No device LD-WS-01 is registered (erased elsewhere?)."));
        whole(lower, QStringLiteral("LowerRemove-") + size);

        auto* temp = win->get<MortTempPan>();
        temp->MortuaryTemp1Click();
        pick(temp->combobox62, QStringLiteral("Borelo"));
        temp->combobox62Change();
        whole(temp->Panel73, QStringLiteral("Panel73-") + size);
        temp->Button150Click();
        temp->ComboBox63->setEditText(QStringLiteral("Borelo"));
        temp->ComboBox156->setEditText(QStringLiteral("3 of the 4 lights are on"));
        temp->ComboBox156Change();
        temp->Button141Click();
        whole(temp, QStringLiteral("morttemp-") + size);
        temp->Button475Click();
        pick(temp->ComboBox202, QStringLiteral("Borelo"));
        temp->ComboBox202Change();
        whole(temp->Panel150, QStringLiteral("Panel150-") + size);

        auto* coffins = win->get<CoffinInspPan>();
        coffins->Coffin1Click();
        // The items must be loaded first: without them there is no row 3 to select, and the add
        // panel refuses to open.
        coffins->Button571Click();
        coffins->sg105SelectCell(0, 3);
        whole(coffins, QStringLiteral("coffininsp-") + size);
        coffins->Button577Click();
        coffins->Button573Click();
        whole(coffins, QStringLiteral("coffininspAdd-") + size);

        auto* machine = win->get<LowerInspPan>();
        machine->LoweringMachines1Click();
        // Pressed on an unfilled form, which is refused, so the picture includes the message and
        // nothing is printed.
        machine->Button294Click();
        whole(machine, QStringLiteral("lowerinsp-") + size);

        auto* gazebo = win->get<GazeboPan>();
        gazebo->Gazebo1Click();
        gazebo->Button297Click();
        whole(gazebo, QStringLiteral("Gazebo-") + size);
        // Drops the window, so the next size starts with a new one and a new operator.
        win.reset();
    }
}

}  // namespace
