// The body report's file: its lines, its name, and no overwriting.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <sys/stat.h>

#include "BodyFixture.h"
#include "mortuary/BodyReport.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

// Sends the reports to a temporary directory that belongs to the one test and is deleted with it.
// The variable is set before a report is printed and unset afterwards, so later tests in the same
// process are not pointed at a deleted directory.
class BodyReportTest : public BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        qputenv("HVX_REPORTS", reports.path().toUtf8());
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        BodyTest::TearDown();
    }
    QByteArray bytes(const QString& name) {
        QFile f(QDir(reports.path()).filePath(name));
        // A missing file and an empty one both give an empty array, which is why the test checks
        // separately that the second report exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir reports;
};

TEST_F(BodyReportTest, TheReportCountsAndListsTheFiveBranches) {
    // Castry's tags are inserted in reverse to show that the report sorts them. A body with inmort
    // "O" is counted, one with "N" is not, and Hanlow is not among the five branches, so the total
    // is 1 + 2 = 3.
    givenBody({.tag = QStringLiteral("PCA0000002"), .name = QStringLiteral("Nomsa Sithole"), .branch = QStringLiteral("Castry"),
               .set = QStringLiteral("ismember = '00001234', scan2 = '2024-06-21 09:00', scan3 = '2024-06-22 10:30:15', scan4 = '2024-06-23 10:00'")});
    givenBody({.tag = QStringLiteral("PCA0000001"), .branch = QStringLiteral("Castry"), .inmort = QStringLiteral("O")});
    givenBody({.tag = QStringLiteral("PBO0000001"), .name = QStringLiteral("Zoë Mokoena"), .set = QStringLiteral("receiptnr = null")});
    givenBody({.tag = QStringLiteral("PBO0000009"), .inmort = QStringLiteral("N")});
    givenBody({.tag = QStringLiteral("PHA0000001"), .branch = QStringLiteral("Hanlow")});
    open(at(QStringLiteral("Borelo")));
    pick(p->ComboBox40, QStringLiteral("Borelo"));
    p->combobox40Change();
    p->BodPrintClick();
    // The name comes from the pinned clock, 30 June 2024 10:15:00, without leading zeros.
    const QByteArray file = bytes(QStringLiteral("body_2024_6_30_10_15_0.txt"));
    const QStringList expected = {
        "Body Report", "", "Bodies In Mortuary", "Report done by : John Smith   On : 30/Jun/2024  10:15:00", "", "Summary :", "",
        "Borelo : 1", "Castry : 2", "Gorvik : 0", "Davelo : 0", "Fenmar : 0", "Total : 3", " ", "Details : ", " ",
        "Borelo : ", "", "Tag : PBO0000001   Name : Zo\u00eb Mokoena   ID Nr : 4405125087083", "Receipt :    Member : ",
        "Scan 1 : 20/Jun/2024 08:30:00", " ",
        "Castry : ", "", "Tag : PCA0000001   Name : Jan Smit   ID Nr : 4405125087083", "Receipt : None   Member : ",
        "Scan 1 : 20/Jun/2024 08:30:00",
        "", "Tag : PCA0000002   Name : Nomsa Sithole   ID Nr : 4405125087083", "Receipt : None   Member : 00001234",
        "Scan 1 : 20/Jun/2024 08:30:00    Scan 2 : 21/Jun/2024 09:00:00    Scan 3 : 22/Jun/2024 10:30:15", " ",
        "Gorvik : ", " ", "Davelo : ", " ", "Fenmar : ", " ", "       End Report ! "};
    QByteArray want;
    // The file is Latin-1, so the ë is a single byte, and every line, the last included, ends in
    // CR LF.
    for (const QString& l : expected) want += l.toLatin1() + "\r\n";
    EXPECT_EQ(file, want);
    // Names and ID numbers of the deceased: the owner's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(reports.path()).filePath(QStringLiteral("body_2024_6_30_10_15_0.txt"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second report in the same second gets a name of its own; with
    // "Not In Mortuary" the file is empty.
    p->RadioButton2->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand.
    p->RadioButton2Click();
    p->BodPrintClick();
    // The first report must still hold the same bytes after the second was printed.
    EXPECT_EQ(bytes(QStringLiteral("body_2024_6_30_10_15_0.txt")), want);
    EXPECT_TRUE(QFile::exists(QDir(reports.path()).filePath(QStringLiteral("body_2024_6_30_10_15_0_2.txt"))));
    EXPECT_EQ(bytes(QStringLiteral("body_2024_6_30_10_15_0_2.txt")), QByteArray());
}

}  // namespace
