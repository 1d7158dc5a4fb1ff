// Coffin inspections: the list against the stock on hand and its items,
// the condition and add panels, and the save (all lines or none).
#include "EquipFixture.h"
#include "mortuary/CoffinInspPanel.h"

using namespace testing_hvx;

namespace {

// Each test calls open() first: it logs in, opens the panel and sets p, which rows() and
// condition() then use without a check.
class CoffinInspTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // The base SetUp must run first, as this update changes the branch rows it creates.
        // Workshop and Finance are left as they were.
        db().exec(QStringLiteral("update branch set funbr = 'Y' where branchname in ('Borelo', 'Castry', 'Head Office')"));
    }
    // Stores one stock row and one stockitem row per number. The count on hand is not tied to the
    // number of items, so a test can have more coffins than numbered items, or fewer.
    void stock(const QString& code, const QString& branch, int onHand, const QStringList& items, const QStringList& used = {}) {
        db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values (?, ?, ?, ?)"),
                  {code, branch, QStringLiteral("Casket ") + code, onHand});
        // An item named in used gets a funeral reference, the others NULL, which is what marks
        // them as still free.
        for (const QString& i : items)
            db().exec(QStringLiteral("insert into stockitem (stockcode, branch, itemnr, used) values (?, ?, ?, ?)"),
                      {code, branch, i, used.contains(i) ? QVariant(QStringLiteral("FUN 12")) : QVariant()});
    }
    CoffinInspPan* open(const QString& branch = QStringLiteral("Borelo"), const QString& rights = {}) {
        Operator o;
        o.branch = branch;
        // An empty string keeps the rights that Operator starts with, so only a test about rights
        // has to pass any.
        if (!rights.isEmpty()) o.rights = rights;
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        p = win->get<CoffinInspPan>();
        p->Coffin1Click();
        return p;
    }
    // Joins the first six cells of each line with bars and skips row 0, the heading. Blank cells
    // keep their bars: a line not yet inspected reads "B-11|3|Casket CF001|||", with columns 3 to
    // 5 empty.
    QStringList rows() {
        QStringList out;
        for (int r = 1; r < p->sg105->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << p->sg105->cell(c, r);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Inspects one line as the operator would: select it, choose the condition, type the IR
    // number, confirm. The change handler is called by hand before the number is typed, and
    // Button576 comes last because it judges both. A refusal leaves the panel open for the test to
    // look at.
    void condition(int row, const QString& cond, const QString& ir = {}) {
        p->sg105SelectCell(0, row);
        pick(p->ComboBox258, cond);
        p->ComboBox258Change();
        p->Edit758->setText(ir);
        p->Button576Click();
    }
    CoffinInspPan* p = nullptr;
};

TEST_F(CoffinInspTest, ListsItemsOnHandWithUnknownLinesAndSkipsTodaysInspections) {
    // Three on hand with B-12 used leaves one free item, so B-11 and 3 - 1 = 2 unknown lines are
    // expected.
    stock(QStringLiteral("CF001"), QStringLiteral("Borelo"), 3, {QStringLiteral("B-11"), QStringLiteral("B-12")}, {QStringLiteral("B-12")});
    // Seven on hand and one item would need six unknown lines, but four are expected: the coffin
    // gets five lines in all.
    stock(QStringLiteral("CF002"), QStringLiteral("Borelo"), 7, {QStringLiteral("B-21")});
    // More free items than the one on hand: the items are still listed, with no unknown line. B-32
    // alone drops out, through the inspection below.
    stock(QStringLiteral("CF003"), QStringLiteral("Borelo"), 1, {QStringLiteral("B-31"), QStringLiteral("B-32"), QStringLiteral("B-33")});
    // Nothing on hand, so B-41 must not be listed although its item row exists.
    stock(QStringLiteral("CF004"), QStringLiteral("Borelo"), 0, {QStringLiteral("B-41")});
    // Neither this code, which does not begin with CF, nor the Castry stock of CF001 may show up
    // in the list for Borelo.
    stock(QStringLiteral("SH001"), QStringLiteral("Borelo"), 5, {QStringLiteral("B-51")});
    stock(QStringLiteral("CF001"), QStringLiteral("Castry"), 2, {QStringLiteral("C-11")});
    // B-32 was inspected here earlier today, B-33 today at another branch, B-31 yesterday.
    db().exec(QStringLiteral("insert into coffininsp (branch, stockitem, datedone, cond) values "
                             "('Borelo', 'B-32', concat(curdate(), ' 00:00:30'), 'x'), ('Castry', 'B-33', now(), 'x'), "
                             "('Borelo', 'B-31', concat(curdate() - interval 1 day, ' 23:59:30'), 'x')"));
    // An operator of Head Office may choose the branch; the next test shows the box disabled for
    // one of Borelo.
    open(QStringLiteral("Head Office"));
    EXPECT_TRUE(p->ComboBox257->isEnabled());
    EXPECT_EQ(p->Label2646->text(), QString()) << "nothing is listed yet to complete";
    pick(p->ComboBox257, QStringLiteral("Borelo"));
    p->ComboBox257Change();
    p->Button571Click();
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("You must complete all items."));
    EXPECT_EQ(rows(), (QStringList{
                          QStringLiteral("B-11|3|Casket CF001|||"), QStringLiteral("Unknown|3|Casket CF001|||"),
                          QStringLiteral("Unknown|3|Casket CF001|||"), QStringLiteral("B-21|7|Casket CF002|||"),
                          QStringLiteral("Unknown|7|Casket CF002|||"), QStringLiteral("Unknown|7|Casket CF002|||"),
                          QStringLiteral("Unknown|7|Casket CF002|||"), QStringLiteral("Unknown|7|Casket CF002|||"),
                          QStringLiteral("B-31|1|Casket CF003|||"), QStringLiteral("B-33|1|Casket CF003|||")}));
    // Hiding a column leaves its cells readable, so rows() still counts column 4 and its bar.
    EXPECT_TRUE(p->sg105->columnHidden(4));
}

// One long run in which each step builds on the lines left by the one before, so the steps cannot
// be reordered.
TEST_F(CoffinInspTest, ConditionsAddedCoffinsAndTheSave) {
    // Two free items and three on hand give B-11, B-12 and 3 - 2 = 1 unknown line, in rows 1 to 3.
    stock(QStringLiteral("CF001"), QStringLiteral("Borelo"), 3, {QStringLiteral("B-11"), QStringLiteral("B-12")});
    open();
    EXPECT_FALSE(p->ComboBox257->isEnabled());
    // Saving an empty inspection stores nothing and says it is done: work
    // done reads green, a refusal red.
    const auto colour = [&] { return p->Label2646->palette().color(QPalette::WindowText); };
    p->Button572Click();
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("Done."));
    EXPECT_EQ(colour(), QColor(Qt::darkGreen));
    p->Button573Click();
    // isVisibleTo asks whether the panel would show if p did, so the answer does not depend on the
    // window itself being on screen.
    EXPECT_FALSE(p->Panel174->isVisibleTo(p));
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("Load the items before adding one."));
    EXPECT_EQ(colour(), QColor(Qt::red));
    p->Button571Click();
    // The heading and three lines. The steps below address rows by number, so a different count
    // ends the test here.
    ASSERT_EQ(p->sg105->rowCount(), 4);
    // An unknown coffin is a problem, with an IR number of four characters or more.
    p->sg105SelectCell(2, 3);
    // Selecting the unknown line sets its condition and locks the box; only the IR number is left
    // to type.
    EXPECT_EQ(p->ComboBox258->currentText(), QStringLiteral("There is a problem with this coffin"));
    EXPECT_FALSE(p->ComboBox258->isEnabled());
    EXPECT_TRUE(p->Edit758->isVisibleTo(p->Panel170));
    p->Edit758->setText(QStringLiteral("IR1"));
    p->Button576Click();
    EXPECT_TRUE(p->Panel170->isVisibleTo(p));
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("Type the IR number, four characters or more."));
    p->Edit758->setText(QStringLiteral("IR12"));
    p->Button576Click();
    EXPECT_FALSE(p->Panel170->isVisibleTo(p));
    // Rows 1 and 2 still have no condition.
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("There are more items to do."));
    condition(1, QStringLiteral("Coffin is at branch and in good condition"));
    EXPECT_EQ(p->sg105->cell(3, 1), QStringLiteral("Coffin is at branch and in good condition"));
    // Row 2 is still blank, and that one line holds back the two finished ones: the count stays 0.
    p->Button572Click();
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("Not saved, you must complete all items !"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from coffininsp")), 0);
    condition(2, QStringLiteral("Coffin is not at branch"), QStringLiteral("IR9"));
    EXPECT_TRUE(p->Panel170->isVisibleTo(p));   // three characters are too few here
    p->Edit758->setText(QStringLiteral("IR99"));
    p->Button576Click();
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("All done, click update to continue"));
    // The add panel takes a coffin with an IR number of three characters.
    p->Button573Click();
    ASSERT_TRUE(p->Panel174->isVisibleTo(p));
    pick(p->ComboBox272, QStringLiteral("Casket CF001"));
    pick(p->ComboBox273, QStringLiteral("Coffin is at branch and needs repair"));
    // Everything but the IR number is valid here, and "IR" is one character short, so the refusal
    // can only come from its length. "IR7" then passes.
    p->Edit762->setText(QStringLiteral("B-9"));
    p->Edit763->setText(QStringLiteral("IR"));
    p->Button594Click();
    EXPECT_TRUE(p->Panel174->isVisibleTo(p));
    EXPECT_EQ(p->Label2646->text(),
              QStringLiteral("Pick the item and its condition, and type an item number and an IR number of three characters or more."));
    p->Edit763->setText(QStringLiteral("IR7"));
    p->Button594Click();
    EXPECT_FALSE(p->Panel174->isVisibleTo(p));
    // The added coffin goes below the three loaded lines, as row 4, with 1 in the on-hand column.
    EXPECT_EQ(p->sg105->cell(0, 4), QStringLiteral("B-9"));
    EXPECT_EQ(p->sg105->cell(1, 4), QStringLiteral("1"));

    // A save whose statement loses its answer stores nothing and keeps the lines.
    db::Connection& c = win->db();
    // Fails the insert after it has run, so a row may already be written when the error arrives.
    // The count of 0 below shows that the save takes it back.
    c.faults = [](bool after, const QString& sql) { return after && sql.startsWith(QLatin1String("insert into coffininsp")); };
    p->Button572Click();
    // The hook stays on the connection until it is cleared; left in place, it would fail the next
    // save too.
    c.faults = nullptr;
    EXPECT_EQ(count(QStringLiteral("select count(*) from coffininsp")), 0);
    EXPECT_EQ(p->sg105->cell(0, 4), QStringLiteral("B-9"));
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("Not saved."));

    // Nothing is typed again: the lines kept from the failed save are enough for this one.
    p->Button572Click();
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("Done."));
    EXPECT_EQ(p->sg105->cell(0, 1), QString());
    // concat_ws drops a NULL together with its bar, so the bar at the end of r[0] shows that the
    // missing IR number is stored as an empty string. Ordering by tranid gives the lines in the
    // order they were saved.
    const db::Result r = db().query(QStringLiteral("select concat_ws('|', `user`, branch, stockitem, cond, irnr) as l, "
                                                   "timestampdiff(second, datedone, now()) as ago from coffininsp order by tranid"));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].str(u"l"), QStringLiteral("John Smith|Borelo|B-11|Coffin is at branch and in good condition|"));
    EXPECT_EQ(r[2].str(u"l"), QStringLiteral("John Smith|Borelo|Unknown|There is a problem with this coffin|IR12"));
    EXPECT_EQ(r[3].str(u"l"), QStringLiteral("John Smith|Borelo|B-9|Coffin is at branch and needs repair|IR7"));
    EXPECT_LT(r[0].toInt(u"ago"), 60);
    // Inspected today, the items drop out of the next list; the unknown line comes back.
    p->Button571Click();
    // Three on hand less the two items still makes one unknown line, whatever was stored under the
    // name Unknown. B-9 was added to the inspection only and has no stockitem row, so it does not
    // appear.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Unknown|3|Casket CF001|||")});

    // A COMMIT whose answer is lost and cannot be looked up is not called
    // "not saved": the line stays, and the next Save looks it up first.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        p->Button571->click();
        // Both passes start from this one line, since an unknown coffin returns to the list even
        // when inspected today.
        ASSERT_EQ(rows(), QStringList{QStringLiteral("Unknown|3|Casket CF001|||")});
        condition(1, QStringLiteral("There is a problem with this coffin"), QStringLiteral("IR55"));
        // Four rows in the first pass and five in the second, so the checks below expect five and
        // then six.
        const int before = count(QStringLiteral("select count(*) from coffininsp"));
        dialogs.errors.clear();
        dialogs.messages.clear();
        injectCommitFault(c, fault);
        p->Button572->click();
        c.faults = nullptr;
        EXPECT_EQ(p->Label2646->text(), QStringLiteral("The coffin inspection may have been saved: the next Save looks it up first."));
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The coffin inspection may have been saved: "))) << dialogs.errors[0].toStdString();
        EXPECT_EQ(p->sg105->cell(0, 1), QStringLiteral("Unknown"));

        // If the first commit went through, this press finds the row and stores nothing; if not,
        // it stores the line now. Either way there is one row more than before, and no second
        // error.
        p->Button572->click();
        EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p->Label2646->text(), QStringLiteral("Done."));
        EXPECT_EQ(p->sg105->cell(0, 1), QString());
        EXPECT_EQ(count(QStringLiteral("select count(*) from coffininsp")), before + 1);
        if (committed) {
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The coffin inspection was saved: it was looked up and found on file. Nothing was "
                                                                "saved again."));
        }
    }
}

TEST_F(CoffinInspTest, WithoutTheRightThePanelStaysShutAndSaysWhy) {
    // Right 124 is the character at index 124, counted from 0. The others stay granted, so the
    // refusal can only come from this one.
    QString rights(141, QLatin1Char('1'));
    rights[124] = QLatin1Char('0');
    open(QStringLiteral("Borelo"), rights);
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("You may not open the coffin inspections: the right \"Coffin inspect\" is not granted.")});
}

// The right withdrawn after the panel opened: the save says why and stores nothing.
TEST_F(CoffinInspTest, TheSaveAsksForTheRightAgain) {
    // One on hand and one item make a single line. With its condition set the list is complete, so
    // only the missing right can stop the save.
    stock(QStringLiteral("CF001"), QStringLiteral("Borelo"), 1, {QStringLiteral("B-11")});
    open();
    p->Button571Click();
    condition(1, QStringLiteral("Coffin is at branch and in good condition"));
    // Changes the stored rights while the operator stays logged in with the panel open, so a save
    // relying on what was read at login would still go through.
    storeRights(win->session.userId, {124}, false);
    p->Button572Click();
    EXPECT_EQ(p->Label2646->text(), QStringLiteral("You may not save a coffin inspection: the right \"Coffin inspect\" is not granted."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from coffininsp")), 0);
    EXPECT_EQ(p->sg105->cell(0, 1), QStringLiteral("B-11"));
}

}  // namespace
