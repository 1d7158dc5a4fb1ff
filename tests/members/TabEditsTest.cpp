// Two desks on one member's tab editors: what one desk saved stays when the
// other saves another field; the same field changed on both is told to the
// later one, nothing of it written, and its second press writes it.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include "MembersFixture.h"
#include "members/AdditionalsPanel.h"
#include "members/AlertsPanel.h"
#include "members/NotesTab.h"
#include "members/PolicySettingsPanel.h"

using namespace testing_hvx;

namespace {

const QString kEditedMember = QStringLiteral("00001234");

class TabEditsTest : public MembersTest {
protected:
    static MembersPanel& panel(MainWindow& d) { return *d.get<MembersPanel>(); }
    static void openMember(MainWindow& d) { openOn(d, kEditedMember); }
    QString one(const QString& sql, const db::Params& p = {}) { return db().query(sql, p).first().str(0); }

    // The note in grid row `row` opened into the memo.
    static void openNote(MainWindow& d, int row) {
        MembersPanel& p = panel(d);
        p.NoteList->click(0, row);
    }
    static void enterNotes(MainWindow& d) {
        openMember(d);
        panel(d).Pages->setCurrentWidget(panel(d).Home);
        panel(d).Pages->setCurrentWidget(panel(d).Notes);
        openNote(d, 1);
    }

    std::vector<TabEditor> editors() {
        const QStringList noteA{QStringLiteral("Card sent"), QStringLiteral("Card posted"), QStringLiteral("Card collected")};
        const QStringList coverA{QStringLiteral("R 6000"), QStringLiteral("R 7000"), QStringLiteral("R 8000")};
        return {
            {"notes: one note's text, another note's text", enterNotes,
             [noteA](MainWindow& d, int v) { panel(d).NotesDet->setPlainText(noteA[v]); },
             [](MainWindow& d) {
                 openNote(d, 2);
                 panel(d).NotesDet->setPlainText(QStringLiteral("Called back"));
             },
             [](MainWindow& d) { panel(d).SaveNote->click(); },
             [this] { return one(QStringLiteral("select TranComment from tblcomments where TranDescr = 'Card'")); },
             [this] { return one(QStringLiteral("select TranComment from tblcomments where TranDescr = 'Call'")); }, noteA,
             QStringLiteral("Called back"), QStringLiteral("The note's text")},
            {"alerts: postal address flag, ID number flag",
             [](MainWindow& d) {
                 openMember(d);
                 d.action(QStringLiteral("BranchAlert1"))->trigger();
             },
             [](MainWindow& d, int v) { d.get<AlertsPanel>()->checks[0]->setChecked(v == 0); },
             [](MainWindow& d) { d.get<AlertsPanel>()->checks[1]->setChecked(true); },
             [](MainWindow& d) { d.get<AlertsPanel>()->AlertOk->click(); },
             [this] { return one(QStringLiteral("select substr(newprelidno, 1, 1) from lededata where lidno = ?"), {kEditedMember}); },
             [this] { return one(QStringLiteral("select substr(newprelidno, 2, 1) from lededata where lidno = ?"), {kEditedMember}); },
             {QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N")}, QStringLiteral("Y"), QString()},
            // Field A: policy 00002002 on the list (removed, then added back); field B: 00002001 removed.
            {"additional policies: the second policy, the first policy",
             [](MainWindow& d) {
                 openMember(d);
                 d.action(QStringLiteral("Additionals1"))->trigger();
             },
             [](MainWindow& d, int v) {
                 AdditionalsPanel* a = d.get<AdditionalsPanel>();
                 if (v == 0) {
                     a->removes[1]->click();
                     return;
                 }
                 a->AddAdd->click();
                 a->PolToAdd->setText(QStringLiteral("00002002"));
                 a->AddAddPolNow->click();
             },
             [](MainWindow& d) { d.get<AdditionalsPanel>()->removes[0]->click(); }, [](MainWindow&) {},
             [this] { return slotsHolding(QStringLiteral("00002002")); }, [this] { return slotsHolding(QStringLiteral("00002001")); },
             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}, QStringLiteral("0"), QString()},
            {"premium table: cover amount, age to",
             [](MainWindow& d) {
                 d.action(QStringLiteral("PolicyInformation1"))->trigger();
                 d.get<PolicySettingsPanel>()->PolGrid->click(0, 1);
             },
             [coverA](MainWindow& d, int v) { d.get<PolicySettingsPanel>()->PolCover->setText(coverA[v]); },
             [](MainWindow& d) { d.get<PolicySettingsPanel>()->PolAgeTo->setText(QStringLiteral("70")); },
             [](MainWindow& d) { d.get<PolicySettingsPanel>()->OkNewPol->click(); },
             [this] { return one(QStringLiteral("select CoverAmount from tblpremium")); },
             [this] { return one(QStringLiteral("select PremAgeTo from tblpremium")); }, coverA, QStringLiteral("70"),
             QStringLiteral("Cover Amount")},
        };
    }
    QString slotsHolding(const QString& number) {
        QStringList cols;
        for (int k = 1; k <= 10; ++k) cols << QStringLiteral("coalesce(secpol%1 = ?, 0)").arg(k);
        return one(QStringLiteral("select ") + cols.join(QStringLiteral(" + ")) + QStringLiteral(" from extrapol where mainpol = ?"),
                   db::Params(10, number) << kEditedMember);
    }
    void givenRecords() {
        givenMember({});
        for (int i = 1; i <= 2; ++i) {
            Member x;
            x.lidno = QStringLiteral("0000200%1").arg(i);
            givenMember(x);
        }
        db().exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol1premie, secpol2, secpol2premie) "
                                 "values (?, '00002001', '100', '00002002', '100')"),
                  {kEditedMember});
        db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) values "
                                 "(?, '2016/1/8', 'Card', 'Wants a card', 'Peter'), (?, '2016/1/9', 'Call', 'Call him', 'Peter')"),
                  {kEditedMember, kEditedMember});
        db().exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, "
                                 "PremActiveAfterNoM, InsurerContr, CoverAmount, comision) values (1, 2, 1, 18, 65, 30, 6, '5', 'R 5000', '')"));
    }
};

TEST_F(TabEditsTest, AnotherDesksSaveStaysAndTheSameFieldIsToldBeforeItIsWrittenOver) {
    loginAs();
    MainWindow& a = *win;
    MainWindow& b = secondDesk();
    // Each editor keeps to its own rows.
    givenRecords();
    editsOnTwoDesks(editors(), a, b);
}

}  // namespace
