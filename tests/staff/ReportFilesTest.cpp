// The staff registers' report files are written whole or not at all: a
// report that fails half-way leaves no file, and says which file and why.
#include <QtCore/QDir>

#include "StaffFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "staff/KeysPanel.h"
#include "support/FileLimit.h"

using namespace testing_hvx;

namespace {

class ReportFilesTest : public StaffTest {};

TEST_F(ReportFilesTest, AKeyReportThatFailsHalfWayLeavesNoFileAndNamesIt) {
    // Enough people for a report well above what may be written.
    QStringList rows;
    for (int i = 0; i < 150; ++i) rows << QStringLiteral("('Keyholder number %1 of the group', 'K%1', 'Borelo', '1111')").arg(i);
    db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo) values ") + rows.join(QStringLiteral(", ")));
    logIn();
    sysinfo::setNow(QDateTime(QDate::currentDate(), QTime(10, 11, 12)));
    KeysPanel& k = *win->get<KeysPanel>();
    k.Keys1Click();
    k.Button524->click();
    k.ReportPeople->setChecked(true);
    k.ReportKeys->setChecked(false);
    k.ReportInventory->setChecked(false);
    {
        FileSizeLimit limit(2048);
        k.Button526->click();
    }
    EXPECT_EQ(QDir(reports()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QString file = QDir::toNativeSeparators(QDir(reports()).filePath(QStringLiteral("key_people-10-11-12.csv")));
    EXPECT_TRUE(k.ReportStatus->text().contains(QStringLiteral("\"%1\"").arg(file))) << k.ReportStatus->text().toStdString();
    EXPECT_TRUE(k.ReportStatus->text().contains(QStringLiteral("File too large"))) << k.ReportStatus->text().toStdString();
    EXPECT_TRUE(k.ReportWritten->text().isEmpty());

    // Room again: the same press writes it whole.
    k.Button526->click();
    EXPECT_EQ(QDir(reports()).entryList(QDir::Files), QStringList{"key_people-10-11-12.csv"});
    EXPECT_GT(QFileInfo(QDir(reports()).filePath(QStringLiteral("key_people-10-11-12.csv"))).size(), 2048);
}

}  // namespace
