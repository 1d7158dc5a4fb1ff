/*
 * Drives the dependants grid and its add and edit dialog on the member screen, and checks what
 * each action leaves in the tables, the audit rows and the figures on the page. The fixture stores
 * the premiums first; a test then logs in, stores its rows and opens the member, because the grid
 * is filled from what is stored at that moment. Adding and editing share one dialog and one save,
 * SaveDepenClick(), which also carries the premium change into the policy row. That row is read
 * back through tranid.
 */
#include <QtGui/QImage>

#include "MembersFixture.h"
#include "admin/SysadminPanel.h"

using namespace testing_hvx;

namespace {

class DependantsTest : public MembersTest {
protected:
    // Key of the policy row that openMember() stored; memberRow(tranid) reads that row back after
    // a save.
    QString tranid;
    void SetUp() override {
        MembersTest::SetUp();
        // The 30 and the 3 are the premium and the insurer's share that a saved child brings: a
        // policy at 100 and 10 becomes 130 and 13.
        givenPremium(1, 1, 2, 30, 3);   // a child on plan A
        givenPremium(2, 1, 1, 45, 4);   // a spouse on plan A, whatever the company
    }
    // A policy row stored after this call reaches the page only when open() is called again, as
    // the premium test does.
    void openMember(int initialpayment = 100) {
        Member x;
        x.initialpayment = initialpayment;
        tranid = givenMember(x);
        open(x.lidno);
    }
    // Index -1 leaves a combo box without a choice, which is how the refusal test leaves out the
    // relationship or the status. The surname is set on each call, so a test that needs another
    // one must set it afterwards.
    void fillDialog(const char* name, int rel, int status, const QString& id = {}) {
        m->NewDIni->setText(QString::fromLatin1(name));
        m->NewDSur->setText(QStringLiteral("Mokoena"));
        m->NewDRel->setCurrentIndex(rel);
        m->NewDGend->setCurrentIndex(0);
        m->NewDStatus->setCurrentIndex(status);
        m->NewDId->setText(id);
    }
    // Counts by text over the whole audit list, so a refused save can be shown to have left no
    // such row.
    int completed() {
        int n = 0;
        for (const auto& a : audits()) n += a.description == QStringLiteral("Dependants add / update completed.");
        return n;
    }
};

TEST_F(DependantsTest, MemberWithoutDependantsShowsSixEmptyRows) {
    loginAs();
    openMember();
    // One heading row and six empty ones. cell() takes the column first and then the row, with the
    // headings in row 0.
    EXPECT_EQ(m->Depen->rowCount(), 7);
    EXPECT_TRUE(m->Depen->cell(0, 1).isEmpty());
    EXPECT_EQ(m->NrDepen->text(), QStringLiteral("0"));
    EXPECT_EQ(m->NrADepen->text(), QStringLiteral("0"));
    EXPECT_EQ(m->Depen->cell(1, 0), QStringLiteral("Surname"));
    EXPECT_TRUE(m->Depen->columnHidden(10));
}

TEST_F(DependantsTest, GridListsRowsInStoredOrderAndGrows) {
    loginAs();
    for (int i = 0; i < 8; ++i) {
        Dependant d;
        d.ini = QStringLiteral("Child%1").arg(i);
        // The seven "re-joined" rows count as in force and the "Cancelled" one does not, so
        // NrDepen is 8 and NrADepen 7.
        d.status = i == 7 ? QStringLiteral("Cancelled") : QStringLiteral("re-joined");
        givenDependant(d);
    }
    Dependant elsewhere;
    elsewhere.lidno = QStringLiteral("00001234 ");   // not exactly the number: skipped
    givenDependant(elsewhere);
    openMember();
    // The heading and eight dependants: the grid grows past the seven rows it has when empty.
    EXPECT_EQ(m->Depen->rowCount(), 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m->Depen->cell(0, i + 1), QStringLiteral("Child%1").arg(i));
    EXPECT_EQ(m->Depen->cell(2, 1), QStringLiteral("04/Mar/2010"));
    EXPECT_EQ(m->Depen->cell(3, 1), QStringLiteral("Male"));
    EXPECT_EQ(m->Depen->cell(4, 1), QStringLiteral("CHILD"));
    EXPECT_EQ(m->Depen->cell(5, 1), QStringLiteral(" 14.28"));
    EXPECT_EQ(m->NrDepen->text(), QStringLiteral("8"));
    EXPECT_EQ(m->NrADepen->text(), QStringLiteral("7"));

    // Entering the tab again: no reload, another audit row.
    const size_t before = audits().size();
    m->Pages->setCurrentWidget(m->Dependants);
    EXPECT_EQ(audits().size(), before + 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Dependants Viewed."));
}

TEST_F(DependantsTest, AddingCarriesThePremiumIntoTheStoredMemberRow) {
    loginAs();
    Member further;   // a second policy under the number: "Total Premium" 150
    further.initialpayment = 50;
    openMember();
    // The key of this second row is not kept, so tranid still names the first policy, the one that
    // receives the new dependant's premium.
    givenMember(further);
    // Opening again brings the second policy into the total: 100 + 50 = 150.
    open(QStringLiteral("00001234"));
    EXPECT_EQ(m->AllPremie->text(), QStringLiteral("150"));

    m->AddDepenClick();
    EXPECT_FALSE(m->NewDepen->isHidden());
    EXPECT_EQ(m->Label98->text(), QStringLiteral("Add New Dependant"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Dependants add process started."));
    fillDialog("Thabo", 2, 2);
    m->TotPrem->setText(QStringLiteral("999"));   // the screen's figure is not what the carry uses
    m->SaveDepenClick();

    const db::Row d = db().query(QStringLiteral("select * from afhank")).first();
    EXPECT_EQ(d.str(u"status"), QStringLiteral("ACTIVE"));
    EXPECT_EQ(d.toInt(u"premie"), 30);
    EXPECT_EQ(d.toInt(u"insurercontr"), 3);
    EXPECT_EQ(d.toInt(u"verwskap"), 2);
    // The two choices are stored differently: gender index 0 becomes 1, while relationship index 2
    // stays 2.
    EXPECT_EQ(d.toInt(u"sex"), 1);
    const db::Row r = memberRow(tranid);
    // The stored 100 + 30; a carry based on the screen's 999 would give 1029. The insurer's share
    // goes from 10 to 13 and the total over both policies from 150 to 180.
    EXPECT_EQ(r.toInt(u"initialpayment"), 130);
    EXPECT_EQ(r.toInt(u"mndagter"), 13);
    EXPECT_EQ(r.toInt(u"aantafh"), 1);
    EXPECT_EQ(m->TotPrem->text(), QStringLiteral("130"));
    EXPECT_EQ(m->AllPremie->text(), QStringLiteral("180"));
    EXPECT_EQ(m->CurrMemInsCont, 13);
    EXPECT_TRUE(m->NewDepen->isHidden());
    EXPECT_EQ(m->Depen->cell(0, 1), QStringLiteral("Thabo"));
    EXPECT_EQ(m->NrADepen->text(), QStringLiteral("1"));
    EXPECT_TRUE(win->get<SysadminPanel>()->Edit6->text().contains(QStringLiteral("tblpremium")));
    win->get<SysadminPanel>()->SystemAdmin1Click();   // opening the panel starts it empty
    EXPECT_TRUE(win->get<SysadminPanel>()->Edit6->text().isEmpty());
    EXPECT_EQ(win->frontPanel(), win->get<SysadminPanel>());
    // Still the last audit row, so opening the sysadmin panel has added none after it.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Dependants add / update completed."));
}

TEST_F(DependantsTest, AddRefusals) {
    loginAs();
    Member other;
    other.lidno = QStringLiteral("00005555");
    other.idno = QStringLiteral("7512129999089");
    givenMember(other);
    Dependant held;
    held.lidno = other.lidno;
    held.idno = QStringLiteral("0502155009082");
    givenDependant(held);
    openMember();
    const int rowsBefore = count(QStringLiteral("select count(*) from afhank"));

    // Too short a name or surname, or no relationship: told why, nothing written.
    m->AddDepenClick();
    // Taken after AddDepenClick(), which writes its own "process started" row; the refused saves
    // below must not move this count.
    const size_t auditsBefore = audits().size();
    struct Short { const char *name, *surname; int rel; const char* told; };
    const Short shorts[] = {
        {"Tom", "Mokoena", 2, "The name needs at least 4 characters."},
        {"Thabo", "Mo", 2, "The surname needs at least 3 characters."},
        {"Thabo", "Mokoena", -1, "Choose the relationship."},
        {"Tom", "Mo", 2, "The name needs at least 4 characters. The surname needs at least 3 characters."},
    };
    for (const Short& c : shorts) {
        SCOPED_TRACE(c.told);
        // Cleared on each pass, so the comparison below asks for exactly one message. In the last
        // case both the name and the surname fail, and the two sentences come joined in that one
        // message.
        dialogs.messages.clear();
        fillDialog(c.name, c.rel, 2);
        // Has to follow fillDialog(), which would put the valid surname back.
        m->NewDSur->setText(QString::fromLatin1(c.surname));
        m->SaveDepenClick();
        EXPECT_EQ(dialogs.messages, QStringList{QString::fromLatin1(c.told)});
        EXPECT_FALSE(m->NewDepen->isHidden());
    }
    EXPECT_EQ(audits().size(), auditsBefore);
    EXPECT_EQ(count(QStringLiteral("select count(*) from afhank")), rowsBefore);

    // No status chosen: told why, nothing written, no "completed" row.
    dialogs.messages.clear();
    fillDialog("Thabo", 2, -1);
    m->SaveDepenClick();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.value(0).contains(QStringLiteral("Status")));
    EXPECT_FALSE(m->NewDepen->isHidden());
    EXPECT_EQ(completed(), 0);
    EXPECT_TRUE(m->SaveDepen->isEnabled());

    // An identity number in force elsewhere, on a dependant or on a member.
    for (const char* id : {"0502155009082", "7512129999089"}) {
        SCOPED_TRACE(id);
        fillDialog("Thabo", 2, 2, QString::fromLatin1(id));
        m->SaveDepenClick();
        EXPECT_FALSE(m->Label420->isHidden());
        EXPECT_FALSE(m->NewDepen->isHidden());
    }
    // A 12-digit number is not looked up.
    fillDialog("Thabo", 2, 2, QStringLiteral("050215500908"));
    m->SaveDepenClick();
    EXPECT_TRUE(m->NewDepen->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from afhank")), rowsBefore + 1);
    // 100 + 30, added once: none of the refused saves before it has left a premium behind.
    EXPECT_EQ(memberRow(tranid).toInt(u"initialpayment"), 130);
}

TEST_F(DependantsTest, EditingStatusAndPremium) {
    loginAs();
    Dependant d;
    d.premie = 30;
    // Stored before the member is opened, so that this dependant is row 1 of the grid.
    const QString dep = givenDependant(d);
    openMember(100);

    m->DepenSelectCell(1, 1);
    EXPECT_FALSE(m->NewDepen->isHidden());
    EXPECT_EQ(m->Label98->text(), QStringLiteral("Edit Dependant"));
    EXPECT_EQ(m->NewDIni->text(), QStringLiteral("Thabo"));
    EXPECT_EQ(m->NewDRel->currentText(), QStringLiteral("CHILD"));
    EXPECT_EQ(m->NewDBirth->date(), QDate(2010, 3, 4));
    EXPECT_EQ(m->DepenPrefStat, QStringLiteral("ACTIVE"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Dependants selected details."));

    // ACTIVE to CANCELLED: premium 0, the policy premium lowered by 30.
    m->NewDStatus->setCurrentIndex(5);
    m->SaveDepenClick();
    db::Row row = db().query(QStringLiteral("select * from afhank where tranid = ?"), {dep}).first();
    EXPECT_EQ(row.str(u"status"), QStringLiteral("CANCELLED"));
    EXPECT_EQ(row.toInt(u"premie"), 0);
    EXPECT_EQ(memberRow(tranid).toInt(u"initialpayment"), 70);
    EXPECT_EQ(memberRow(tranid).toInt(u"mndagter"), 10);   // an edit leaves the insurer's share alone
    // The cancelled row is still in the table, but aantafh counts only dependants in force.
    EXPECT_EQ(memberRow(tranid).toInt(u"aantafh"), 0);
    EXPECT_EQ(m->TotPrem->text(), QStringLiteral("70"));
    EXPECT_EQ(win->get<SysadminPanel>()->Edit7->text(), QStringLiteral("30"));
    EXPECT_EQ(m->Depen->cell(7, 1), QStringLiteral("CANCELLED"));

    // Back to ACTIVE with an empty number: unrelated rows without a number do not count.
    Dependant stranger;
    stranger.lidno = QStringLiteral("00009999");
    givenDependant(stranger);
    Member noId;
    noId.lidno = QStringLiteral("00009998");
    noId.idno = QString();
    givenMember(noId);
    m->DepenSelectCell(0, 1);
    m->NewDStatus->setCurrentIndex(2);
    m->SaveDepenClick();
    EXPECT_TRUE(m->Label420->isHidden());
    // 70 + 30: the cancelled row held premium 0, so the save has to work out the child's premium
    // afresh.
    EXPECT_EQ(memberRow(tranid).toInt(u"initialpayment"), 100);

    // Cancelled again, then back with the number of a member in force: refused.
    m->DepenSelectCell(0, 1);
    m->NewDStatus->setCurrentIndex(5);
    m->SaveDepenClick();
    m->DepenSelectCell(0, 1);
    m->NewDStatus->setCurrentIndex(2);
    m->NewDId->setText(QStringLiteral("8001015009087"));   // the member's own number, in force
    m->SaveDepenClick();
    EXPECT_FALSE(m->Label420->isHidden());
    EXPECT_FALSE(m->NewDepen->isHidden());
    // Read again, because row still holds the values fetched after the first save.
    row = db().query(QStringLiteral("select * from afhank where tranid = ?"), {dep}).first();
    EXPECT_EQ(row.str(u"status"), QStringLiteral("CANCELLED"));
}

TEST_F(DependantsTest, AnEditMovesThePagesPremiumsByTheChangeInEveryCase) {
    loginAs();
    Dependant d;
    d.premie = 30;
    givenDependant(d);
    openMember(20);   // a policy premium the change would take below zero
    ASSERT_EQ(m->AllPremie->text(), QStringLiteral("20"));
    m->DepenSelectCell(1, 1);
    m->NewDStatus->setCurrentIndex(5);   // CANCELLED: premium 30 to 0
    m->SaveDepenClick();
    // 20 - 30 would be -10, so the stored figure stays at 20 while the page goes on to show -10.
    // From here the two differ.
    EXPECT_EQ(memberRow(tranid).toInt(u"initialpayment"), 20);   // not stored below zero
    EXPECT_EQ(m->TotPrem->text(), QStringLiteral("-10"));
    EXPECT_EQ(m->AllPremie->text(), QStringLiteral("-10"));

    // Back in force, from the figure the page shows.
    m->TotPrem->setText(QStringLiteral("90"));
    m->DepenSelectCell(1, 1);
    m->NewDStatus->setCurrentIndex(2);
    m->SaveDepenClick();
    // Each figure moves by 30 from where it stood: stored 20 to 50, shown 90 to 120, and the total
    // from -10 to 20. The 90 typed on the page does not reach the table.
    EXPECT_EQ(memberRow(tranid).toInt(u"initialpayment"), 50);
    EXPECT_EQ(m->TotPrem->text(), QStringLiteral("120"));
    EXPECT_EQ(m->AllPremie->text(), QStringLiteral("20"));
}

TEST_F(DependantsTest, BirthDateFromTheIdNumber) {
    loginAs();
    openMember();
    m->AddDepenClick();
    m->NewDId->setText(QStringLiteral("0502155009082"));
    m->NewDIDExit();
    // The first six digits are read as year, month and day: 05 02 15 gives 15 February 2005.
    EXPECT_EQ(m->NewDBirth->date(), QDate(2005, 2, 15));
    // Five digits cannot hold a full date, so leaving the field keeps the date found before.
    m->NewDId->setText(QStringLiteral("05131"));
    m->NewDIDExit();
    EXPECT_EQ(m->NewDBirth->date(), QDate(2005, 2, 15));
}

TEST_F(DependantsTest, StatusStampsWhenTheBitmapExists) {
    loginAs();
    for (const char* st : {"Deceased", "CANCELLED", "ACTIVE"}) {
        Dependant d;
        d.status = QString::fromLatin1(st);
        givenDependant(d);
    }
    openMember();
    EXPECT_TRUE(m->DepenStamp(7, 1).isEmpty());   // no bitmap in the folder
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(QDir(folder()).filePath(QStringLiteral("DECEASED.BMP")), "BMP");
    // The same cell gave nothing before the file was written, so the folder is looked at on each
    // call and the member need not be opened again. The stored "Deceased" finds the file name in
    // capitals.
    EXPECT_TRUE(m->DepenStamp(7, 1).endsWith(QStringLiteral("DECEASED.BMP")));
    // Row 2 is CANCELLED, for which no bitmap was written; column 6 is not the status column, and
    // row 3 is ACTIVE.
    EXPECT_TRUE(m->DepenStamp(7, 2).isEmpty());
    EXPECT_TRUE(m->DepenStamp(6, 1).isEmpty());
    EXPECT_TRUE(m->DepenStamp(7, 3).isEmpty());
}

}  // namespace
