#pragma once
// A logged-in operator on the member panel, with the code lists and helpers
// that put members, dependants and premiums on file.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "members/MembersPanel.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

namespace testing_hvx {

struct Member {
    QString lidno = QStringLiteral("00001234");
    QString sur = QStringLiteral("Mokoena");
    QString ini = QStringLiteral("TJ");
    QString idno = QStringLiteral("8001015009087");
    int status = 3;
    QString datadr = QStringLiteral("2020/1/1");
    QString branch = QStringLiteral("Borelo");
    int initialpayment = 100;
    int premie = 100;
    int mndagter = 10;
    int plan = 1;
    int company = 1;
    QString gebdat = QStringLiteral("1980/1/1");
    QString flags;
    QString bettot = QStringLiteral("2024/5/31");
    QString grocery;
    int betmet = 1;
};

struct Dependant {
    QString lidno = QStringLiteral("00001234");
    QString ini = QStringLiteral("Thabo");
    QString sur = QStringLiteral("Mokoena");
    int rel = 2;
    QString status = QStringLiteral("ACTIVE");
    int premie = 30;
    QString idno;
    QString gebdat = QStringLiteral("2010/3/4");
};

class MembersTest : public AppTest {
protected:
    void SetUp() override;
    // Logs the operator in and opens the member panel from the welcome panel.
    void loginAs(const Operator& o = {}, const QString& userLock = {});
    QString givenMember(const Member& m);    // the row's tranid
    QString givenDependant(const Dependant& d);
    void givenPremium(int company, int plan, int memberType, int premium, int insurer, const QString& cover = QStringLiteral("5000"));
    // Types the number, or reopens when the field already holds it.
    void open(const QString& number) {
        if (m->EditFind->text() == number) m->EditFindChange(m->EditFind);
        else m->EditFind->setText(number);
    }
    // Opens the member on a desk's member panel, from the welcome panel.
    static void openOn(MainWindow& desk, const QString& number);
    db::Row memberRow(const QString& tranid);
    int count(const QString& sql, const db::Params& p = {});
    // Opens the new dependant's form of the open member and fills it.
    void typeDependant(const QString& name);
    // Opens the comments of the open member's seventh alert (shown).
    void openAlertComments();
    // Types a new premium row (a Brenvale plan A spouse) on the policy settings panel.
    void typePremiumRow();

    std::unique_ptr<MainWindow> win;
    MembersPanel* m = nullptr;
};

}  // namespace testing_hvx
