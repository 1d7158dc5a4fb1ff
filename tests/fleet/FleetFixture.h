#pragma once
// Branches, vehicles and an operator logged in with the vehicle register open.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "fleet/VehiclePanel.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

namespace testing_hvx {

class FleetTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A vehicle in use; more columns with `set` ("odometer = '12000'").
    qlonglong givenVehicle(const QString& regnr, const QString& branch = QStringLiteral("Borelo"), const QString& set = {});
    // Logs the operator in (Head Office unless said) and opens the register.
    VehiclePan* open(Operator o = headOffice());
    static Operator headOffice();
    // Loads the listed vehicle into the record dialog as a click on its row does.
    void load(const QString& regnr);
    QString col(const QString& regnr, const QString& column);
    QDate day(const QString& regnr, const QString& column);
    qlonglong count(const QString& sql, const db::Params& p = {});
    static void pick(QComboBox* c, const QString& text);

    std::unique_ptr<MainWindow> win;
    VehiclePan* p = nullptr;
};

}  // namespace testing_hvx
