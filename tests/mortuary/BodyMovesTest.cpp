// Moves in and out, new bodies, corrections and the transfer between branches.
#include <atomic>

#include "BodyFixture.h"
#include "mortuary/Bodies.h"
#include "platform/db/Db.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

class BodyMovesTest : public BodyTest {
protected:
    // Goes through the form as an operator would, so the form's checks run. The time entered, 9
    // March 2015, is far from the pinned clock, so a scan1 taken from the clock would show up in
    // the test.
    void newBody(const QString& tag, const QString& name, const QString& id, const QString& branch) {
        p->newBodClick();
        p->Edit177->setText(tag);
        p->Edit175->setText(name);
        p->Edit176->setText(id);
        pick(p->ComboBox31, branch);
        p->BD1->setDateTime(QDateTime(QDate(2015, 3, 9), QTime(14, 5)));
        p->OKNewBodClick();
    }
    // Each "is not null" yields 1 or 0, so the sum is the number of filled slots, 0 to 6. It does
    // not tell which slots they are, and the row must exist.
    int scansUsed(qlonglong id) {
        return int(db().query(QStringLiteral("select (scan1 is not null) + (scan2 is not null) + (scan3 is not null) + (scan4 is not null) "
                                             "+ (scan5 is not null) + (scan6 is not null) as n from body where tranid = ?"),
                              {id})
                       .first()
                       .toInt(u"n"));
    }
};

TEST_F(BodyMovesTest, NewBodiesAreCheckedInOrderAndATagIsRegisteredOnce) {
    open();
    struct Case { const char* tag; const char* name; const char* id; const char* branch; const char* refusal; };
    // The cases share one database and build on each other: the last is refused because the
    // seventh saved the same tag. An empty ID number gets the message about the name. The refused
    // tags have one letter, a leading digit, just two digits or nothing at all, while two letters
    // with four digits and three letters with seven pass.
    const Case cases[] = {
        {"PBO0001234", "Jan Smit", "", "Borelo", "You must enter a name !"},
        {"P1234567", "Jan Smit", "4405125087083", "Borelo", "Tag format wrong !"},
        {"1PBO23", "Jan Smit", "4405125087083", "Borelo", "Tag format wrong !"},
        {"PBO12", "Jan Smit", "4405125087083", "Borelo", "Tag format wrong !"},
        {"", "Jan Smit", "4405125087083", "Borelo", "Tag format wrong !"},
        {"PBO0001234", "Jan Smit", "4405125087083", "", "You must select a branch !"},
        {"PBO0001234", "Jan Smit", "4405125087083", "Borelo", nullptr},
        {"AB1234", "Mary Smit", "4405125087084", "Castry", nullptr},
        {"PBO0001234", "Piet Smit", "4405125087085", "Borelo", "Tag PBO0001234 is registered already !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        newBody(QString::fromLatin1(c.tag), QString::fromLatin1(c.name), QString::fromLatin1(c.id), QString::fromLatin1(c.branch));
        // A null refusal becomes a null QString, which compares equal to the empty one used when
        // the label is hidden.
        EXPECT_EQ(shows(p->Label947) ? p->Label947->text() : QString(), QString::fromLatin1(c.refusal));
        EXPECT_EQ(shows(p->Panel16), c.refusal != nullptr);
    }
    const db::Result r = db().query(QStringLiteral("select bodytag, name, branch, inmort, scan1, receiptnr from body order by tranid"));
    // Stops the test here on a wrong count, since r[0] below needs a row. Two of the nine cases
    // are saved.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].str(u"name"), "Jan Smit");
    EXPECT_EQ(r[0].dateTime(u"scan1"), QDateTime(QDate(2015, 3, 9), QTime(14, 5)));
    EXPECT_EQ(r[0].str(u"inmort"), "Y");
    EXPECT_EQ(r[0].str(u"receiptnr"), "None");
    EXPECT_EQ(rowCells(QStringLiteral("AB1234")).mid(0, 7), QStringList({"AB1234", "Mary Smit", "4405125087084", "Castry", "Y", "N", "N"}));
    EXPECT_EQ(row(QStringLiteral("PBO0001234")), 1);
}

// Eight workstations registering one tag at once register it once; tags of their own all.
TEST_F(BodyMovesTest, EightWorkstationsRegisteringATagAtOnceRegisterItOnce) {
    const auto ws = workstations(8);
    // Atomic because the eight workstations count at the same time.
    std::atomic<int> saved{0}, taken{0};
    raceRounds(8, 6, [&](int t, int r) {
        // Every workstation tries two tags per round. In round 3 all eight try PBO1000003, and
        // workstation 5 also tries PBO2000305, which no other one uses.
        for (const QString& tag : {QStringLiteral("PBO100000%1").arg(r), QStringLiteral("PBO2000%1%2").arg(r).arg(t, 2, 10, QLatin1Char('0'))})
            (mortuary::registerBody(*ws[size_t(t)], tag, QStringLiteral("Jan Smit"), QStringLiteral("4405125087083"), QStringLiteral("Borelo"),
                                    QDateTime(QDate(2015, 3, 9), QTime(14, 5))) == mortuary::NewBody::Saved ? saved : taken)++;
    }, [&](int r) {
        // Of the 16 attempts in a round, the eight own tags and one shared one are saved and the
        // other seven are refused. exchange also sets the counter back to 0 for the next round.
        EXPECT_EQ(saved.exchange(0), 9);
        EXPECT_EQ(taken.exchange(0), 7);
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from body where bodytag = ?"), {QStringLiteral("PBO100000%1").arg(r)}).first().toInt(u"n"), 1);
    });
    // Six rounds of nine saved tags make 54 rows, so no refused attempt left a row behind.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from body")).first().toInt(u"n"), 6 * 9);
}

TEST_F(BodyMovesTest, MovesStampTheSlotsInTurnUntilAllSixAreUsed) {
    const qlonglong id = givenBody({.tag = QStringLiteral("PBO0000001")});
    givenReceipt(QStringLiteral("PBO0000001"), QDate(2024, 6, 1));
    // Clears the time in that givenBody sets by default, for the last part of this test.
    const qlonglong elsewhere = givenBody({.tag = QStringLiteral("PBO0000002"), .set = QStringLiteral("scan1 = null")});
    givenReceipt(QStringLiteral("PBO0000002"), QDate(2024, 6, 1), QStringLiteral("5002"));
    open();
    p->BG1SelectCell(0, row(QStringLiteral("PBO0000001")));
    // The body starts in the mortuary, so the first click takes it out and the moves alternate
    // from there.
    const QStringList states = {"N", "Y", "N", "Y", "N"};
    for (int k = 0; k < 5; ++k) {
        p->ChBodClick();
        EXPECT_EQ(col(id, "inmort"), states[k]) << k;
        // scan1 is filled from the start, so the first click (k = 0) makes two used slots and the
        // fifth (k = 4) makes six. ScanValue counts from 0, which makes k + 1 the slot just
        // stamped.
        EXPECT_EQ(scansUsed(id), k + 2);
        EXPECT_EQ(p->BG1->cell(4, row(QStringLiteral("PBO0000001"))), states[k]);
        EXPECT_TRUE(shows(p->ScanValue[k + 1]));
        // The button offers what the next click does.
        EXPECT_EQ(p->ChBod->text(), states[k] == QLatin1String("N") ? "Put Back" : "Take Out");
    }
    EXPECT_EQ(p->Label920->text(), "This body is not in the mortuary.");
    // The sixth click would put the body back, but no slot is left to record it, so inmort has to
    // stay at N.
    p->ChBodClick();
    EXPECT_EQ(col(id, "inmort"), "N");
    EXPECT_EQ(p->BodMsg->text(), "All six scans of body PBO0000001 are used: nothing was moved.");
    int removed = 0;
    for (const AuditRow& a : audits()) removed += a.description == QLatin1String("Body removed : PBO0000001");
    // The five moves went out, in, out, in, out, which makes three removals.
    EXPECT_EQ(removed, 3);

    // A body registered elsewhere without a time in gets its first move in scan1.
    p->BG1SelectCell(0, row(QStringLiteral("PBO0000002")));
    p->ChBodClick();
    EXPECT_FALSE(db().query(QStringLiteral("select scan1 from body where tranid = ?"), {elsewhere}).first().isNull(u"scan1"));
    // A count of one, with scan1 no longer null, proves that the move filled the first slot and
    // did not also stamp the second.
    EXPECT_EQ(scansUsed(elsewhere), 1);
}

TEST_F(BodyMovesTest, ABodyAnotherWorkstationMovedIsNotFlippedBack) {
    const qlonglong id = givenBody({.tag = QStringLiteral("PBO0000001")});
    givenReceipt(QStringLiteral("PBO0000001"), QDate(2024, 6, 1));
    open();
    p->BG1SelectCell(0, row(QStringLiteral("PBO0000001")));
    // The other workstation takes it out first.
    auto other = newConnection();
    // Runs after the body was selected, so the panel still shows it as in the mortuary with one
    // scan used. The click below starts from that outdated state.
    other->exec(QStringLiteral("update body set inmort = 'N', scan2 = now() where tranid = ?"), {id});
    p->ChBodClick();
    EXPECT_EQ(col(id, "inmort"), "N");
    // These are scan1 and the scan2 of the other workstation; the refused click stamped nothing.
    EXPECT_EQ(scansUsed(id), 2);
    EXPECT_EQ(p->BodMsg->text(), "Body PBO0000001 was moved on another workstation meanwhile: nothing was changed.");
    // A refusal also reloads the panel and the grid row, so the operator sees the state that the
    // next click will act on.
    EXPECT_EQ(p->Label920->text(), "This body is not in the mortuary.");
    EXPECT_EQ(p->BG1->cell(4, row(QStringLiteral("PBO0000001"))), "N");
    // The next click acts on the state as it is: it puts the body back.
    p->ChBodClick();
    EXPECT_EQ(col(id, "inmort"), "Y");
    EXPECT_EQ(scansUsed(id), 3);
}

TEST_F(BodyMovesTest, CorrectionsChangeOnlyTheClickedBody) {
    // A database whose rows repeated a tag before tags were kept unique has
    // no unique key on them (the schema names it and goes on).
    const WithoutUniqueKey legacy(QStringLiteral("body"), QStringLiteral("body_tagonce"), QStringLiteral("bodytag"));
    const qlonglong first = givenBody({.tag = QStringLiteral("PBO0000001")});
    // The second insert of the same tag relies on the unique key being away, so legacy has to be
    // declared before it.
    const qlonglong twin = givenBody({.tag = QStringLiteral("PBO0000001"), .name = QStringLiteral("Other Body")});
    givenMember(QStringLiteral("00001234"), QStringLiteral("5001015009081"), QStringLiteral("1"));
    open();
    const int r = row(QStringLiteral("PBO0000001"));
    // Both rows carry the same tag and their order in the grid is not assumed. rowIds gives the
    // tranid behind the row, and the test works out from it which body is the twin.
    const qlonglong clicked = p->rowIds[r];
    const qlonglong other = clicked == first ? twin : first;

    // The column decides which correction opens: 1 the name and ID number, 6 the policy, 3 the
    // branch.
    p->BG1SelectCell(1, r);
    p->Edit173->setText(QStringLiteral("Jan Smith"));
    // With the ID number empty, OK must leave the panel open; name and number are then accepted
    // together.
    p->Edit174->clear();
    p->OkNameClick();
    EXPECT_TRUE(shows(p->Panel15));
    p->Edit174->setText(QStringLiteral("4405125087099"));
    p->OkNameClick();
    EXPECT_FALSE(shows(p->Panel15));
    EXPECT_EQ(col(clicked, "name"), "Jan Smith");
    EXPECT_EQ(col(clicked, "idno"), "4405125087099");
    // Not equal, instead of a fixed name, because the twin is "Jan Smit" or "Other Body" depending
    // on which row was clicked.
    EXPECT_NE(col(other, "name"), "Jan Smith");

    // A policy: eight characters, and a member on file.
    p->BG1SelectCell(6, r);
    // The first number has seven characters; the second has eight but belongs to no member.
    // 00001234 passes further down because givenMember put it on file.
    for (const char* n : {"1234567", "99999999"}) {
        p->Edit178->setText(QString::fromLatin1(n));
        p->OkBodpolClick();
        EXPECT_TRUE(shows(p->Panel17));
    }
    EXPECT_TRUE(shows(p->Label952));
    p->Edit178->setText(QStringLiteral("00001234"));
    p->OkBodpolClick();
    EXPECT_FALSE(shows(p->Panel17));
    EXPECT_EQ(col(clicked, "ismember"), "00001234");
    EXPECT_EQ(col(other, "ismember"), "");
    // Column 6 tells whether there is a policy and column 8 holds its number, so both have to
    // follow the save.
    EXPECT_EQ(p->BG1->cell(6, r), "Y");
    EXPECT_EQ(p->BG1->cell(8, r), "00001234");

    // The branch: the same branch again changes nothing.
    p->BG1SelectCell(3, r);
    pick(p->ComboBox32, QStringLiteral("Borelo"));
    p->OkTranBodClick();
    EXPECT_TRUE(shows(p->Panel18));
    pick(p->ComboBox32, QStringLiteral("Castry"));
    p->OkTranBodClick();
    EXPECT_FALSE(shows(p->Panel18));
    EXPECT_EQ(col(clicked, "branch"), "Castry");
    EXPECT_EQ(col(other, "branch"), "Borelo");
    EXPECT_EQ(p->BG1->cell(3, r), "Castry");
}

TEST_F(BodyMovesTest, TransferListsHoldSixtyDaysAndATransferHappensOnce) {
    // 30 Jun: 2 May is 59 days back, 30 Apr 61.
    const qlonglong source = givenBody({.tag = QStringLiteral("PBO0000001"), .set = QStringLiteral("scan1 = '2024-05-02 09:00'")});
    givenBody({.tag = QStringLiteral("PBO0000002"), .set = QStringLiteral("scan1 = '2024-04-30 09:00'")});
    givenBody({.tag = QStringLiteral("PBO0000003"), .idno = QStringLiteral("None")});
    givenBody({.tag = QStringLiteral("PBO0000004"), .set = QStringLiteral("receiptnr = '99999'")});
    givenBody({.tag = QStringLiteral("PCA0000001"), .branch = QStringLiteral("Castry")});
    givenBody({.tag = QStringLiteral("PCA0000002"), .branch = QStringLiteral("Castry"), .inmort = QStringLiteral("N")});
    open();
    p->Button379Click();
    EXPECT_TRUE(shows(p->Panel52));
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    pick(p->ComboBox159, QStringLiteral("Borelo"));
    // Choosing a branch fills the list of tags beside it: ComboBox159 fills 160 and ComboBox161
    // fills 162.
    p->ComboBox159Change();
    EXPECT_EQ(items(p->ComboBox160), QStringList({"PBO0000001"}));
    pick(p->ComboBox161, QStringLiteral("Castry"));
    p->ComboBox161Change();
    EXPECT_EQ(items(p->ComboBox162), QStringList({"PCA0000001"}));

    // Pressed before the tags are picked: the panel stays open and the source body keeps its
    // receipt "None".
    p->Button381Click();
    EXPECT_TRUE(shows(p->Panel52));
    EXPECT_EQ(col(source, "receiptnr"), "None");
    pick(p->ComboBox160, QStringLiteral("PBO0000001"));
    pick(p->ComboBox162, QStringLiteral("PCA0000001"));
    // Another workstation transfers it first: said, and nothing changes again.
    auto other = newConnection();
    // The target PGO0000001 differs from the PCA0000001 picked here, so the check on transto would
    // reveal an overwrite.
    other->exec(QStringLiteral("update body set receiptnr = '99999', inmort = 'N', transto = 'PGO0000001' where tranid = ?"), {source});
    p->Button381Click();
    EXPECT_TRUE(shows(p->Panel52));
    EXPECT_EQ(col(source, "transto"), "PGO0000001");
    // Undoes the other transfer, so the same click with the same picks can now succeed.
    other->exec(QStringLiteral("update body set receiptnr = 'None', inmort = 'Y', transto = null where tranid = ?"), {source});
    p->Button381Click();
    EXPECT_FALSE(shows(p->Panel52));
    // A transfer writes three things to the source body: receipt 99999, out of the mortuary, and
    // the target's tag in transto.
    EXPECT_EQ(col(source, "receiptnr"), "99999");
    EXPECT_EQ(col(source, "inmort"), "N");
    EXPECT_EQ(col(source, "transto"), "PCA0000001");
    p->ComboBox159Change();
    // The transferred body has left the source list, so it cannot be picked a second time.
    EXPECT_EQ(items(p->ComboBox160), QStringList());
}

TEST_F(BodyMovesTest, EveryActionAsksForTheRightAgain) {
    const qlonglong id = givenBody({.tag = QStringLiteral("PBO0000001")});
    givenReceipt(QStringLiteral("PBO0000001"), QDate(2024, 6, 1));
    open();
    p->BG1SelectCell(0, row(QStringLiteral("PBO0000001")));
    // The right is taken away after the register was opened and the body selected, so it takes a
    // check at the click itself to refuse the move.
    storeRights(win->session.userId, {53}, false);
    p->ChBodClick();
    EXPECT_EQ(col(id, "inmort"), "Y");
    EXPECT_EQ(p->BodMsg->text(), "You may not change bodies: the right \"Bodies\" is not granted.");
    // Without the right the register does not open, and says why.
    p->hide();
    p->BitBtn16Click();
    // The panel was hidden before the click, so it would be showing here just if that click had
    // opened it.
    EXPECT_FALSE(shows(p));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

}  // namespace
