// The body register's lists, the row click, "Check Data" and the search.
#include <QtWidgets/QTableWidget>

#include "BodyFixture.h"
#include "funerals/Api.h"
#include "funerals/ArrangePanel.h"
#include "funerals/Arrangement.h"
#include "funerals/Register.h"
#include "members/Api.h"
#include "members/MembersPanel.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

class BodiesTest : public BodyTest {
protected:
    // Bodies of two branches: a receipt inside and one outside the window, a
    // main member, a dependant, an arrangement, a transferred body and one at another place.
    void givenRegister() {
        givenBody({.tag = QStringLiteral("PBO0000001")});
        givenReceipt(QStringLiteral("PBO0000001"), QDate(2023, 12, 2));
        givenBody({.tag = QStringLiteral("PBO0000002"), .idno = QStringLiteral("5001015009081"), .set = QStringLiteral("ismember = '00001234'")});
        givenReceipt(QStringLiteral("PBO0000002"), QDate(2023, 12, 1));
        givenMember(QStringLiteral("00001234"), QStringLiteral("5001015009081"), QStringLiteral("3"));
        givenBody({.tag = QStringLiteral("PBO0000003"), .inmort = QStringLiteral("N"), .set = QStringLiteral("receiptnr = '99999'")});
        givenBody({.tag = QStringLiteral("PCA0000004"), .branch = QStringLiteral("Castry"), .inmort = QStringLiteral("O"),
                   .set = QStringLiteral("locat = 'Avalon chapel'")});
        givenBody({.tag = QStringLiteral("PBO0000005"), .idno = QStringLiteral("8001015009087"), .set = QStringLiteral("ismember = '00001234'")});
        givenDependant(QStringLiteral("00001234"), QStringLiteral("8001015009087"), QStringLiteral("DECEASED"));
        givenBody({.tag = QStringLiteral("PBO0000006"), .idno = QStringLiteral("6001015009083"), .set = QStringLiteral("havefun = '55'")});
        givenFuneral(QStringLiteral("6001015009083"), QStringLiteral("A77"));
    }
};

TEST_F(BodiesTest, ListsShowReceiptsMarkersAndMemberCodes) {
    givenRegister();
    // A branch user opens on the own branch's bodies in the mortuary; head office on every branch's.
    open(at(QStringLiteral("Borelo")));
    EXPECT_EQ(tags(), QStringList({"PBO0000006", "PBO0000005", "PBO0000002", "PBO0000001"}));
    EXPECT_EQ(p->Label1078->text(), "4");
    EXPECT_EQ(p->BG1->rowCount(), 15);
    EXPECT_TRUE(p->RadioButton1->isChecked());
    EXPECT_TRUE(p->BG1->columnHidden(7) && p->BG1->columnHidden(8));
    win.reset();
    open();
    EXPECT_EQ(tags(), QStringList({"PCA0000004", "PBO0000006", "PBO0000005", "PBO0000002", "PBO0000001"}));

    const QString scan = QStringLiteral("20/Jun/2024 08:30:00");
    struct Case { const char* tag; QStringList opening, lists; };
    const Case cases[] = {
        {"PBO0000001",
         {"PBO0000001", "Jan Smit", "4405125087083", "Borelo", "Y", "N", "N", "", "", scan, "5001", "2500", "21/Jun/2024 11:00:00", "", ""},
         {"PBO0000001", "Jan Smit", "4405125087083", "Borelo", "Y", "N", "N", "", "", scan, "5001", "2500", "21/Jun/2024 11:00:00", "", ""}},
        // A receipt on the window's first day is outside it.
        {"PBO0000002",
         {"PBO0000002", "Jan Smit", "5001015009081", "Borelo", "Y", "N", "YA", "", "00001234", scan, "", "", "", "", ""},
         {"PBO0000002", "Jan Smit", "5001015009081", "Borelo", "Y", "N", "YA", "", "00001234", scan, "M", "", "", "", ""}},
        {"PBO0000005",
         {"PBO0000005", "Jan Smit", "8001015009087", "Borelo", "Y", "N", "YA", "", "00001234", scan, "", "", "", "", ""},
         {"PBO0000005", "Jan Smit", "8001015009087", "Borelo", "Y", "N", "YAD", "", "00001234", scan, "M", "", "", "", ""}},
        {"PBO0000006",
         {"PBO0000006", "Jan Smit", "6001015009083", "Borelo", "Y", "Y", "N", "55", "", scan, "", "", "", "A77", ""},
         {"PBO0000006", "Jan Smit", "6001015009083", "Borelo", "Y", "Y", "N", "55", "", scan, "M", "", "", "A77", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(rowCells(QString::fromLatin1(c.tag)), c.opening) << c.tag;
    p->RadioButton1->setChecked(true);
    p->RadioButton1Click();
    for (const Case& c : cases) EXPECT_EQ(rowCells(QString::fromLatin1(c.tag)), c.lists) << c.tag;

    // "Not In Mortuary": the transferred body is marked; a branch reorders by key.
    p->RadioButton2->setChecked(true);
    p->RadioButton2Click();
    EXPECT_EQ(tags(), QStringList({"PBO0000003"}));
    EXPECT_EQ(p->BG1->cell(10, 1), "T");
    pick(p->ComboBox40, QStringLiteral("Castry"));
    p->combobox40Change();
    EXPECT_EQ(tags(), QStringList());
    EXPECT_FALSE(p->RadioButton1->isChecked());
}

TEST_F(BodiesTest, ALongListGrowsTheGrid) {
    for (int i = 1; i <= 20; ++i) givenBody({.tag = QStringLiteral("PBO%1").arg(i, 7, 10, QLatin1Char('0'))});
    open();
    EXPECT_EQ(p->BG1->rowCount(), 21);
    EXPECT_EQ(p->Label1078->text(), "20");
}

TEST_F(BodiesTest, EachColumnOfARowOpensItsPanel) {
    givenRegister();
    givenBody({.tag = QStringLiteral("PBO0000007"), .idno = QStringLiteral("7001015009085")});
    const qlonglong funeral = givenFuneral(QStringLiteral("7001015009085"));
    open(at(QStringLiteral("Borelo")));
    p->RadioButton1Click();

    // The record: tag, state, the scans used; the warning only for another branch's body.
    p->BG1SelectCell(0, row(QStringLiteral("PBO0000001")));
    EXPECT_TRUE(shows(p->Panel14));
    EXPECT_EQ(p->Label910->text(), "PBO0000001");
    EXPECT_EQ(p->Label920->text(), "This body is in the mortuary.");
    EXPECT_EQ(p->ChBod->text(), "Take Out");
    EXPECT_TRUE(p->ChBod->isEnabled());
    EXPECT_EQ(p->ScanValue[0]->text(), "20/Jun/2024  08:30:00");
    EXPECT_FALSE(shows(p->ScanValue[1]));
    EXPECT_FALSE(shows(p->Label930));
    p->BG1SelectCell(4, row(QStringLiteral("PBO0000002")));
    EXPECT_FALSE(p->ChBod->isEnabled());

    p->BG1SelectCell(1, row(QStringLiteral("PBO0000005")));
    EXPECT_TRUE(shows(p->Panel15));
    EXPECT_FALSE(shows(p->Panel14));
    EXPECT_EQ(p->Edit174->text(), "8001015009087");

    p->BG1SelectCell(3, row(QStringLiteral("PBO0000001")));
    EXPECT_TRUE(shows(p->Panel18));
    EXPECT_EQ(p->Label954->text(), "PBO0000001");

    p->BG1SelectCell(6, row(QStringLiteral("PBO0000001")));
    EXPECT_TRUE(shows(p->Panel17));
    EXPECT_FALSE(shows(p->Label952));

    // A linked member opens on the member panel.
    p->BG1SelectCell(6, row(QStringLiteral("PBO0000002")));
    EXPECT_EQ(win->get<MembersApi>()->currentMember(), "00001234");

    // An arrangement gone since the list was read is said so; one on file opens in the wizard.
    db().exec(QStringLiteral("delete from funeral where tranid = ?"), {funeral});
    p->BG1SelectCell(5, row(QStringLiteral("PBO0000007")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().startsWith("No arrangement found for body PBO0000007")) << dialogs.messages.front().toStdString();
    p->BG1SelectCell(5, row(QStringLiteral("PBO0000006")));
    const funerals::Arrangement& arr = win->get<FuneralsApi>()->arrangement();
    EXPECT_FALSE(arr.NewFun);
    EXPECT_EQ(arr.FunSel, db().query(QStringLiteral("select tranid from funeral where DecId = '6001015009083'")).first().toInt(u"tranid"));
    p->BG1SelectCell(5, row(QStringLiteral("PBO0000001")));
    EXPECT_TRUE(arr.NewFun);
}

// A click on a row sets the wizard and the member panel through their own
// calls: the balance emptied and the policy types read anew on any click,
// the register's buttons and the member's "Amend" as the user may.
TEST_F(BodiesTest, AClickSetsTheWizardAndTheMemberPanelAsTheUserMay) {
    givenRegister();
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, BranchDesc) values (33, 1, 'Gold Plan'), (33, 2, 'Silver Plan')"));
    struct Case { const char* branch; bool amend; bool buttons; };
    for (const Case& c : {Case{"Borelo", false, false}, Case{"Head Office", true, true}}) {
        SCOPED_TRACE(c.branch);
        win.reset();
        Operator o = at(QString::fromLatin1(c.branch));
        o.rights[119] = c.amend ? QLatin1Char('1') : QLatin1Char('0');
        open(o);
        p->RadioButton1Click();
        auto* v = win->get<ViewArrange>();
        v->FunBal->setText(QStringLiteral("1234.00"));
        v->PolTipe->clear();
        p->BG1SelectCell(0, row(QStringLiteral("PBO0000001")));
        EXPECT_EQ(v->FunBal->text(), QString());
        EXPECT_EQ(v->PolTipe->count(), 2);
        EXPECT_EQ(v->PolTipe->itemText(1), QStringLiteral("Silver Plan"));

        // No arrangement: a new one on page 1, the register's buttons by branch.
        v->Label2003->show();
        p->BG1SelectCell(5, row(QStringLiteral("PBO0000001")));
        FunRegister* r = win->get<FunRegister>();
        EXPECT_EQ(!r->Button330->isHidden(), c.buttons);
        EXPECT_EQ(!r->Button389->isHidden(), c.buttons);
        EXPECT_TRUE(v->Label2003->isHidden());
        EXPECT_FALSE(v->FunArr->isHidden());
        EXPECT_TRUE(win->get<FuneralsApi>()->arrangement().NewFun);

        // A linked member: the member panel with "Amend" as the right "Policy Amend" allows.
        auto* m = win->get<MembersPanel>();
        m->Button529->setVisible(!c.amend);
        p->BG1SelectCell(6, row(QStringLiteral("PBO0000002")));
        EXPECT_EQ(!m->Button529->isHidden(), c.amend);
        EXPECT_EQ(m->currentMember(), QStringLiteral("00001234"));
    }
}

TEST_F(BodiesTest, CheckDataLinksTheNewestMatchesOnce) {
    const qlonglong a = givenBody({.tag = QStringLiteral("PBO0000001"), .idno = QStringLiteral("4405125087083")});
    const qlonglong b = givenBody({.tag = QStringLiteral("PBO0000002"), .idno = QStringLiteral("8001015009087")});
    const qlonglong unknown = givenBody({.tag = QStringLiteral("PBO0000003"), .idno = QStringLiteral("None")});
    open();
    givenFuneral(QStringLiteral("4405125087083"));
    const qlonglong newer = givenFuneral(QStringLiteral("4405125087083"));
    givenMember(QStringLiteral("00000011"), QStringLiteral("4405125087083"), QStringLiteral("1"));
    givenDependant(QStringLiteral("00000022"), QStringLiteral("8001015009087"), QStringLiteral("ACTIVE"));
    givenFuneral(QStringLiteral("None"));
    givenMember(QStringLiteral("00000033"), QStringLiteral("None"), QStringLiteral("1"));
    p->SomethingClick();
    EXPECT_EQ(col(a, "havefun"), QString::number(newer));
    EXPECT_EQ(col(a, "ismember"), "00000011");
    EXPECT_EQ(col(b, "havefun"), "");
    EXPECT_EQ(col(b, "ismember"), "00000022");
    EXPECT_EQ(col(unknown, "ismember"), "");
    EXPECT_EQ(rowCells(QStringLiteral("PBO0000001")).mid(5, 4), QStringList({"Y", "Y", QString::number(newer), "00000011"}));
    EXPECT_EQ(rowCells(QStringLiteral("PBO0000002")).mid(5, 4), QStringList({"N", "Y", "", "00000022"}));

    // Again: rows linked already are left alone.
    const qlonglong newest = givenFuneral(QStringLiteral("4405125087083"));
    p->SomethingClick();
    EXPECT_EQ(col(a, "havefun"), QString::number(newer));
    EXPECT_NE(col(a, "havefun"), QString::number(newest));
}

TEST_F(BodiesTest, SearchShowsTheFirstMatchAndTagsOfTwoMore) {
    for (int i = 1; i <= 4; ++i)
        givenBody({.tag = QStringLiteral("PBO000000%1").arg(i), .name = QStringLiteral("Dlamini %1").arg(i), .set = QStringLiteral("ismember = '00000011'")});
    givenBody({.tag = QStringLiteral("PCA0000009"), .name = QStringLiteral("100% Dlamini")});
    open();
    p->Button157Click();
    EXPECT_TRUE(shows(p->Panel74));
    struct Case { const char* tag; const char* sur; const char* id; const char* name; const char* more1; const char* more2; bool found; };
    const Case cases[] = {
        {"PCA0000009", "Dlamini", "", "100% Dlamini", "", "", true},      // the tag wins
        {"", "Dlamini", "", "Dlamini 1", "PBO0000002", "PBO0000003", true},
        {"", "100%", "", "100% Dlamini", "", "", true},
        {"", "1_0", "", "", "", "", false},                                // typed wildcards match themselves
        {"", "", "44051", "Dlamini 1", "PBO0000002", "PBO0000003", true},
        {"", "Nobody", "", "", "", "", false},
    };
    for (const Case& c : cases) {
        p->Edit331->setText(QString::fromLatin1(c.tag));
        p->Edit332->setText(QString::fromLatin1(c.sur));
        p->Edit333->setText(QString::fromLatin1(c.id));
        p->Button158Click();
        SCOPED_TRACE(std::string(c.tag) + c.sur + c.id);
        EXPECT_EQ(shows(p->Label1492), !c.found);
        EXPECT_EQ(p->Result[0]->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(shows(p->Label1665) ? p->Label1665->text() : QString(), QString::fromLatin1(c.more1));
        EXPECT_EQ(shows(p->Label1666) ? p->Label1666->text() : QString(), QString::fromLatin1(c.more2));
    }
    EXPECT_EQ(p->Result[5]->text(), "");
    EXPECT_EQ(p->Result[6]->text(), "");
}

// The wizard and the receipt desk ask about bodies inside their own
// statements: a tag known, and the first body of an ID number at a branch or
// at any branch.
TEST_F(BodiesTest, TheBodyQuestionsStandInACallersStatement) {
    const QString id = QStringLiteral("6001015009082");
    givenBody({.tag = QStringLiteral("PCA0000012"), .idno = id, .branch = QStringLiteral("Castry")});
    givenBody({.tag = QStringLiteral("PBO0000011"), .idno = id});
    givenBody({.tag = QStringLiteral("PBO0000013"), .idno = id});
    open();
    MortuaryApi* m = win->get<MortuaryApi>();
    ASSERT_NE(m, nullptr);
    struct Case { const char* tag; const char* idno; std::optional<QString> branch; int known; const char* first; };
    const Case cases[] = {
        {"PBO0000013", "6001015009082", QStringLiteral("Borelo"), 1, "PBO0000011"},
        {"PCA0000012", "6001015009082", std::nullopt, 1, "PCA0000012"},
        {"PBO0000099", "6001015009082", QStringLiteral("Castry"), 0, "PCA0000012"},
        {"", "7001015009080", QStringLiteral("Borelo"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.idno);
        const MortuaryApi::Query known = m->tagKnownQuery(QString::fromLatin1(c.tag));
        const MortuaryApi::Query first = m->bodyByIdQuery(QStringLiteral("select b.bodytag"), QString::fromLatin1(c.idno), c.branch);
        db::Params p;
        p << known.params << first.params;
        const db::Result r = db().query(QStringLiteral("select ") + known.sql + QStringLiteral(" as known, ") + first.sql + QStringLiteral(" as first"), p);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.first().toInt(u"known"), c.known);
        EXPECT_EQ(r.first().str(u"first"), QString::fromLatin1(c.first));
        EXPECT_EQ(m->tagKnown(db(), QString::fromLatin1(c.tag)), c.known == 1);
        // As one part of a union, the way the wizard batches it.
        const db::Result u = db().query(QStringLiteral("select 'a' as k union all ") + m->bodyByIdQuery(QStringLiteral("select b.bodytag"),
                                                                                                        QString::fromLatin1(c.idno), c.branch).sql,
                                        first.params);
        EXPECT_EQ(u.size(), *c.first ? 2u : 1u);
    }
}

}  // namespace
