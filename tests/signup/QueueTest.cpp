// Head office's queue: who gets it, the lists by status, selecting rows of
// each status, the rejection note and the status override.
#include <QtWidgets/QPlainTextEdit>

#include "SignupFixture.h"
#include "members/Api.h"
#include "members/NewMemberPanel.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {

class QueueTest : public SignupTest {
protected:
    qlonglong givenApplication(const QString& surname, const QString& status, const QString& datemod = QStringLiteral("2024-06-01 08:00:00"),
                               const QString& plan = QStringLiteral("Economy"), const QString& idno = idNr(QStringLiteral("800101500908"))) {
        db().exec(QStringLiteral("insert into branchmember (SurName, FirstName, IdNo, PolTipe, JoinDate, Premium, AmountPaid, Operator, "
                                 "Status, datemod, branch, paymeth, rejectnote) values (?, 'Sipho', ?, ?, '2024-06-01', '80', '80', "
                                 "'John Smith', ?, ?, 'Borelo', 'Cash', ?)"),
                  {surname, idno, plan, status, datemod,
                   status == QLatin1String("Rejected") ? db::Value(QStringLiteral("No copy of the ID")) : db::Value()});
        return qlonglong(db().lastInsertId());
    }
    QStringList column(int col) {
        QStringList out;
        for (int row = 1; row < p->NewMemGrid->rowCount(); ++row)
            if (!p->NewMemGrid->cell(col, row).isEmpty()) out << p->NewMemGrid->cell(col, row);
        return out;
    }
    void filter(const QString& status) {
        choose(p->ComboBox334, status);
        p->ComboBox334Change();
    }
    void headOffice() {
        operatorAt(QStringLiteral("Head Office"), QStringLiteral("HEAD1"), QStringLiteral("Mary Head"));
        win->action(QStringLiteral("NewMembers1"))->trigger();
    }
};

TEST_F(QueueTest, ListsByStatus) {
    givenApplication(QStringLiteral("Waiting"), QStringLiteral("Waiting"));
    givenApplication(QStringLiteral("Busy"), QStringLiteral("Busy"), QStringLiteral("2024-06-01 08:00:00"), QStringLiteral("Economy"),
                     idNr(QStringLiteral("700101500908")));
    givenApplication(QStringLiteral("Recent"), QStringLiteral("Completed"), QStringLiteral("2024-03-01 10:00:00"));
    givenApplication(QStringLiteral("Old"), QStringLiteral("Completed"), QStringLiteral("2024-01-20 10:00:00"));
    givenApplication(QStringLiteral("Rejected"), QStringLiteral("Rejected"), QStringLiteral("2020-01-01 10:00:00"), QStringLiteral("2"));

    // A branch gets no queue, only the audit row.
    operatorAt(QStringLiteral("Castry"));
    win->action(QStringLiteral("NewMembers1"))->trigger();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member import opened  "));

    headOffice();
    ASSERT_FALSE(p->AccNewMem->isHidden());
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Waiting"), QStringLiteral("Busy")}));
    EXPECT_EQ(p->NewMemGrid->cell(4, 1), QStringLiteral("01/Jun/2024"));
    EXPECT_EQ(p->NewMemGrid->cell(5, 1), QStringLiteral("01/Jun/2024 08:00:00"));
    EXPECT_EQ(p->NewMemGrid->cell(6, 1), QStringLiteral("John Smith"));
    filter(QStringLiteral("Completed"));
    EXPECT_EQ(column(0), QStringList{QStringLiteral("Recent")});   // the last four months only
    filter(QStringLiteral("Rejected"));
    EXPECT_EQ(column(0), QStringList{QStringLiteral("Rejected")});
    // Refresh: everything not completed, a plan code shown by its description, and no amount.
    p->RefreshNewMem->click();
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Waiting"), QStringLiteral("Busy"), QStringLiteral("Rejected")}));
    EXPECT_EQ(column(3), (QStringList{QStringLiteral("Economy"), QStringLiteral("Economy"), QStringLiteral("BB Plan B Luxury")}));
    EXPECT_TRUE(column(9).isEmpty());
}

TEST_F(QueueTest, SelectingRowsOfEachStatus) {
    const qlonglong busy = givenApplication(QStringLiteral("Busy"), QStringLiteral("Busy"));
    const qlonglong rejected = givenApplication(QStringLiteral("Rejected"), QStringLiteral("Rejected"));
    headOffice();
    p->RefreshNewMem->click();
    // A busy row is still open at its branch: nothing is loaded.
    p->NewMemGridSelectCell(0, 1);
    EXPECT_TRUE(win->get<NewMemberPanel>()->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member select cell %1").arg(busy));
    // A rejected row shows its note for a further override.
    p->NewMemGridSelectCell(0, 2);
    EXPECT_FALSE(p->StatOverRide->isHidden());
    EXPECT_EQ(p->Memo36->toPlainText(), QStringLiteral("No copy of the ID"));
    EXPECT_EQ(p->ComboBox5->count(), 0);
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member select cell %1").arg(rejected));
    // An empty row: only the audit row.
    const size_t before = audits().size();
    p->NewMemGridSelectCell(0, 5);
    EXPECT_EQ(audits().size(), before + 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member select cell "));

    // A waiting row whose applicant is a member already is a re-join.
    Member member;
    member.idno = idNr(QStringLiteral("800101500908"));
    givenMember(member);
    db().exec(QStringLiteral("update branchmember set Status = 'Waiting' where tranid = ?"), {busy});
    p->NewMemGridSelectCell(0, 1);
    auto* form = win->get<NewMemberPanel>();
    ASSERT_FALSE(form->isHidden());
    EXPECT_EQ(form->Label2753->text(), QStringLiteral("ReJoin 00001234"));
}

TEST_F(QueueTest, StatusOverride) {
    const qlonglong waiting = givenApplication(QStringLiteral("Waiting"), QStringLiteral("Waiting"));
    const qlonglong completed = givenApplication(QStringLiteral("Done"), QStringLiteral("Completed"));
    headOffice();
    p->RefreshNewMem->click();   // lists the waiting one only
    p->OverRide->click();
    ASSERT_FALSE(p->StatOverRide->isHidden());
    ASSERT_EQ(p->ComboBox5->count(), 1);
    EXPECT_EQ(p->ComboBox5->itemText(0), QStringLiteral("Waiting Sipho"));

    // Nothing without an entry and a status; a rejection needs a note of more than five characters.
    p->SaveOverride->click();
    choose(p->ComboBox5, QStringLiteral("Waiting Sipho"));
    choose(p->ComboBox12, QStringLiteral("Rejected"));
    p->Memo36->setPlainText(QStringLiteral("no ID"));
    p->SaveOverride->click();
    EXPECT_FALSE(p->StatOverRide->isHidden());
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Waiting"));

    sysinfo::setNow(QDateTime(QDate(2024, 6, 15), QTime(11, 30)));
    p->Memo36->setPlainText(QStringLiteral("No copy of the ID"));
    p->SaveOverride->click();
    EXPECT_TRUE(p->StatOverRide->isHidden());
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Rejected"));
    EXPECT_EQ(applications()[0].str(u"rejectnote"), QStringLiteral("No copy of the ID\nMary Head 15/Jun/2024 11:30"));
    EXPECT_EQ(p->NewMemGrid->cell(7, 1), QStringLiteral("Rejected"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member status override %1 : Waiting to Rejected").arg(waiting));

    // Rejected again: the note grows by one signature line.
    p->NewMemGridSelectCell(0, 1);
    p->OverRide->click();
    p->Memo36->setPlainText(applications()[0].str(u"rejectnote") + QStringLiteral("\nStill no ID"));
    choose(p->ComboBox5, QStringLiteral("Waiting Sipho"));
    choose(p->ComboBox12, QStringLiteral("Rejected"));
    p->SaveOverride->click();
    EXPECT_EQ(applications()[0].str(u"rejectnote").split(QLatin1Char('\n')).size(), 4);

    // A completed application stays completed: another take-on would make a second member.
    filter(QStringLiteral("Completed"));
    p->OverRide->click();
    choose(p->ComboBox5, QStringLiteral("Done Sipho"));
    choose(p->ComboBox12, QStringLiteral("Waiting"));
    p->SaveOverride->click();
    EXPECT_EQ(dialogs.messages.value(0),
              QStringLiteral("Application %1 was taken on as a member: its status stays \"Completed\".").arg(completed));
    EXPECT_EQ(applications()[1].str(u"Status"), QStringLiteral("Completed"));

    // Back to waiting: head office may take it on again.
    filter(QStringLiteral("Rejected"));
    p->OverRide->click();
    choose(p->ComboBox5, QStringLiteral("Waiting Sipho"));
    choose(p->ComboBox12, QStringLiteral("Waiting"));
    p->SaveOverride->click();
    EXPECT_EQ(applications()[0].str(u"Status"), QStringLiteral("Waiting"));
    EXPECT_TRUE(column(0).isEmpty());   // the Rejected list made again
    p->NewAppClose->click();
    EXPECT_TRUE(p->isHidden());
}

// Two applications of one ID number (captured twice before the capture
// refused it): the first is taken on; the second is refused at the queue,
// and by the take-on itself when the form holds it already.
TEST_F(QueueTest, AnIdNumberIsTakenOnOnce) {
    // Two open applications of one ID number, as a database from before they
    // were kept unique may hold.
    const WithoutUniqueKey legacy(QStringLiteral("branchmember"), QStringLiteral("branchmember_openid"), QStringLiteral("openidno"));
    const qlonglong first = givenApplication(QStringLiteral("Dlamini"), QStringLiteral("Waiting"));
    const qlonglong second = givenApplication(QStringLiteral("Dlamini"), QStringLiteral("Waiting"));
    headOffice();
    p->RefreshNewMem->click();
    p->NewMemGridSelectCell(0, 1);
    auto* form = win->get<NewMemberPanel>();
    ASSERT_FALSE(form->isHidden());
    form->AddMemClick();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    const auto member = db().query(QStringLiteral("select lidno from lededata where idno = ?"), {idNr(QStringLiteral("800101500908"))});
    ASSERT_EQ(member.size(), 1u);
    const QString number = member.first().str(u"lidno");
    const int receipts = count(QStringLiteral("select count(*) from lidkwit"));

    const QString says = QStringLiteral("ID number %1 was taken on already: sign-up %2 became member %3. Sign-up %4 ")
                             .arg(idNr(QStringLiteral("800101500908")))
                             .arg(first)
                             .arg(number)
                             .arg(second);
    p->RefreshNewMem->click();
    ASSERT_EQ(p->NewMemGrid->cell(8, 1), QString::number(second));
    form->hide();
    p->NewMemGridSelectCell(0, 1);
    EXPECT_TRUE(form->isHidden());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(says)) << dialogs.messages[0].toStdString();

    // Held in the form from before: the take-on refuses it in its transaction.
    ASSERT_TRUE(win->get<MembersApi>()->loadSignup(second));
    form->AddMemClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(says)) << dialogs.errors[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), receipts);
    EXPECT_EQ(applications()[1].str(u"Status"), QStringLiteral("Waiting"));
}

}  // namespace
