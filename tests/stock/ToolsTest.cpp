/*
 * Drives three stock tools through their widgets (the bill of a built item, the price adjustment
 * and the inventory import) and checks the outcome in the messages, the grids and the database.
 * The fixture seeds the stock rows, and its helpers turn a user's steps into one call, while
 * others read a result back as short strings such as "CF001=3". The tests work on the window
 * behind s, so open() has to come before a helper that touches a widget. Import tests write
 * borinv.txt into the test folder first and then run the import, whose result can be read as soon
 * as the helper returns.
 */
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtWidgets/QProgressBar>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "shared/Config.h"
#include "stock/Saves.h"

using namespace testing_hvx;

namespace {

// Seeds twelve codes at Borelo and CF001 a second time at Castry, so that one code exists at two
// branches. Counts in the tests rest on this seed: a Borelo total of 14 after an import is these
// twelve rows plus two added ones, so a code added here changes expected values further down.
class ToolsTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        for (const char* code : {"BX001", "CF001", "HD001", "LN001", "SC001", "NL001", "GL001", "VN001", "WD001", "PT001", "RB001", "TR001"})
            givenStock(QString::fromLatin1(code), QStringLiteral("Borelo"), QStringLiteral("Part ") + QString::fromLatin1(code), 1);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Part CF001"), 1);
    }
    // Branch comes before item because the item list is disabled until a branch has been chosen.
    // The change handlers are called here directly after the picks. Choosing a bill again loads it
    // from the database, which the tests use to check what was really saved.
    void chooseBill(const QString& branch, const QString& code) {
        pick(s->BuiltBranch, branch);
        s->BuiltBranchChange();
        pick(s->BuiltItem, code);
        s->BuiltItemChange();
    }
    // Changes the bill in the window; the stockbuilt row follows when BuiltSave is clicked.
    void addLine(const QString& code, const QString& amount) {
        pick(s->AddStock, code);
        s->AddAm->setText(amount);
        s->AddNow->click();
    }
    // The code is picked from DelStock, which lists the lines of the current bill, so it has to be
    // one of them.
    void removeLine(const QString& code) {
        pick(s->DelStock, code);
        s->RemNow->click();
    }
    // Starts at row 1 because row 0 is the heading. Unused rows are included and read as "=", so
    // an empty bill gives four such entries, not an empty list.
    QStringList lines() {
        QStringList out;
        for (int r = 1; r < s->BuildGrid->rowCount(); ++r) out << s->BuildGrid->cell(0, r) + QLatin1Char('=') + s->BuildGrid->cell(1, r);
        return out;
    }
    // Reads the saved bill by code alone, without a branch. The columns count from 1 and the list
    // from 0: item8 and amount8 are found at index 7, and a cleared slot reads "=".
    QStringList slots(const QString& code) {
        const db::Row b = db().query(QStringLiteral("select * from stockbuilt where stockcode = ?"), {code}).first();
        QStringList out;
        for (int n = 1; n <= 10; ++n)
            out << b.str(QStringLiteral("item%1").arg(n)) + QLatin1Char('=') + b.str(QStringLiteral("amount%1").arg(n));
        return out;
    }
    // Unlike the bill, the built flag belongs to one stock row, so the branch is needed here.
    QString built(const QString& code, const QString& branch) {
        return db().query(QStringLiteral("select built from stock where StockCode = ? and Branch = ?"), {code, branch}).first().str(u"built");
    }
    void writeInventory(const QStringList& records) {
        QFile f(QDir(folder()).filePath(QStringLiteral("borinv.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 9; ++i) f.write("Inventory listing header " + QByteArray::number(i) + "\r\n");
        for (const QString& r : records) f.write(r.toLatin1() + "\r\n");
    }
    void import(const QString& branch) {
        s->ImpStock->click();
        pick(s->ComboBox28, branch);
        s->StartImp->click();
    }
};

TEST_F(ToolsTest, ABillKeepsAllTenSlotsAndARemovedLineClearsItsSlot) {
    open();
    s->BuilIt->click();
    ASSERT_FALSE(s->BuiltIt->isHidden());
    EXPECT_FALSE(s->BuiltItem->isEnabled());
    chooseBill(QStringLiteral("Borelo"), QStringLiteral("BX001"));
    EXPECT_TRUE(s->BuiltItem->isEnabled());
    // One heading row plus four lines is the smallest grid; three parts fit without making it
    // grow.
    EXPECT_EQ(s->BuildGrid->rowCount(), 5);
    const char* parts[] = {"CF001", "HD001", "LN001", "SC001", "NL001", "GL001", "VN001", "WD001", "PT001", "RB001"};
    for (int i = 0; i < 3; ++i) addLine(QString::fromLatin1(parts[i]), QString::number(i + 1));
    EXPECT_EQ(s->BuildGrid->rowCount(), 5);
    s->BuiltSave->click();
    EXPECT_EQ(s->BuiltMsg->text(), QStringLiteral("The bill of BX001 is saved."));
    // The fourth slot is checked too, to show that the slots after the last line are left empty.
    EXPECT_EQ(slots(QStringLiteral("BX001")).mid(0, 4), (QStringList{QStringLiteral("CF001=1"), QStringLiteral("HD001=2"),
                                                                    QStringLiteral("LN001=3"), QStringLiteral("=")}));
    EXPECT_EQ(built(QStringLiteral("BX001"), QStringLiteral("Borelo")), QStringLiteral("Y"));

    // Ten lines: the fifth goes in a fifth row, every one is saved and loaded again.
    for (int i = 3; i < 10; ++i) addLine(QString::fromLatin1(parts[i]), QStringLiteral("1"));
    // Ten lines and the heading row. NL001 is the fifth part added and therefore stands in row 5.
    EXPECT_EQ(s->BuildGrid->rowCount(), 11);
    EXPECT_EQ(s->BuildGrid->cell(0, 5), QStringLiteral("NL001"));
    s->BuiltSave->click();
    // Choosing the bill again replaces what the grid held with the saved row, so the checks below
    // cover loading as well as saving.
    chooseBill(QStringLiteral("Borelo"), QStringLiteral("BX001"));
    EXPECT_EQ(lines().size(), 10);
    EXPECT_EQ(lines().last(), QStringLiteral("RB001=1"));
    EXPECT_EQ(s->DelStock->count(), 10);

    // An eleventh is refused; nothing changes.
    addLine(QStringLiteral("TR001"), QStringLiteral("1"));
    s->BuiltSave->click();
    EXPECT_EQ(s->BuiltMsg->text(), QStringLiteral("A built item holds at most ten items !"));
    // TR001 is taken out so that the next steps start from the ten saved lines.
    removeLine(QStringLiteral("TR001"));

    // Removing lines moves the rest up; their slots are cleared on saving.
    removeLine(QStringLiteral("HD001"));
    removeLine(QStringLiteral("RB001"));
    // Ten lines less HD001 and RB001. LN001 moves from index 2 to 1 and PT001 from 8 to 7, which
    // leaves slots 9 and 10 to be emptied by the save.
    EXPECT_EQ(lines().size(), 8);
    EXPECT_EQ(lines()[1], QStringLiteral("LN001=3"));
    s->BuiltSave->click();
    EXPECT_EQ(slots(QStringLiteral("BX001"))[1], QStringLiteral("LN001=3"));
    EXPECT_EQ(slots(QStringLiteral("BX001"))[7], QStringLiteral("PT001=1"));
    EXPECT_EQ(slots(QStringLiteral("BX001"))[8], QStringLiteral("="));
    EXPECT_EQ(slots(QStringLiteral("BX001"))[9], QStringLiteral("="));
    // Saving repeatedly has updated the same row and not inserted further ones.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockbuilt")), 1);

    // The grid shrinks back to four rows; an empty bill is deleted and the row is no longer built.
    while (s->DelStock->count() > 0) removeLine(s->DelStock->itemText(0));
    EXPECT_EQ(s->BuildGrid->rowCount(), 5);
    EXPECT_EQ(lines(), QStringList(4, QStringLiteral("=")));
    s->BuiltSave->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockbuilt")), 0);
    EXPECT_EQ(built(QStringLiteral("BX001"), QStringLiteral("Borelo")), QStringLiteral("N"));
    // Saving and deleting a bill changes no quantities, so nothing is journalled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 0);
}

// One bill a code: saved at one branch, not shown at another, but a save there updates it.
TEST_F(ToolsTest, ACodeHasOneBillWhicheverBranchSavesIt) {
    open();
    s->BuilIt->click();
    chooseBill(QStringLiteral("Borelo"), QStringLiteral("CF001"));
    addLine(QStringLiteral("HD001"), QStringLiteral("2"));
    s->BuiltSave->click();
    chooseBill(QStringLiteral("Castry"), QStringLiteral("CF001"));
    // The grid is empty at Castry although stockbuilt already holds a row for CF001.
    EXPECT_EQ(lines(), QStringList(4, QStringLiteral("=")));
    addLine(QStringLiteral("CF001"), QStringLiteral("5"));
    s->BuiltSave->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockbuilt")), 1);
    // The save at Castry has replaced HD001=2, saved at Borelo, in the one row they share.
    EXPECT_EQ(slots(QStringLiteral("CF001"))[0], QStringLiteral("CF001=5"));
    EXPECT_EQ(built(QStringLiteral("CF001"), QStringLiteral("Castry")), QStringLiteral("Y"));
}

TEST_F(ToolsTest, APriceAdjustmentSetsEveryBranchOfTheCode) {
    // A third branch for CF001, next to Borelo and Castry; the count of 3 at the end of the test
    // relies on it.
    givenStock(QStringLiteral("CF001"), QStringLiteral("Head Office"), QStringLiteral("Part CF001"), 0);
    // The stock price is stored in cents, so 1250 appears as 12.50 in the edit field. A coffin's
    // sales price is stored in whole rands instead, so the same kind of number is read differently
    // in the two columns.
    db().exec(QStringLiteral("update stock set BuyPrice = '1250' where StockCode = 'CF001'"));
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    s->StockAdjust->click();
    ASSERT_FALSE(s->EditStockAmount->isHidden());
    EXPECT_TRUE(s->Label685->isHidden());
    s->OkStockAdj->click();
    EXPECT_FALSE(s->Label685->isHidden());
    EXPECT_EQ(s->Label685->text(), QStringLiteral("You must select an item first !"));
    pick(s->ComboBox16, QStringLiteral("CF001"));
    s->combobox16Change();
    EXPECT_EQ(s->Label684->text(), QStringLiteral("Part CF001"));
    EXPECT_EQ(s->Edit63->text(), QStringLiteral("12.50"));
    EXPECT_EQ(s->Edit64->text(), QStringLiteral("2000.00"));   // a coffin's sales price: whole rands
    s->Edit64->setText(QStringLiteral("9"));
    s->OkStockAdj->click();
    EXPECT_EQ(s->Label686->text(), QStringLiteral("You must enter the stock and sales price !"));
    EXPECT_TRUE(s->Label685->isHidden());
    // Taken before the two badly written prices that follow and compared after both, to show that
    // a refusal leaves the data as it was.
    const QString before = snapshot();
    s->Edit64->setText(QStringLiteral("9.999"));
    s->OkStockAdj->click();
    EXPECT_EQ(s->Label686->text(), QStringLiteral("A price must be an amount such as 12.50 !"));
    s->Edit63->setText(QStringLiteral("12.50"));
    s->Edit64->setText(QStringLiteral("99,9"));
    s->OkStockAdj->click();
    EXPECT_EQ(s->Label686->text(), QStringLiteral("A coffin's sales price is whole rands, such as 4500 !"));
    EXPECT_EQ(snapshot(), before);

    // Unchanged, the stock price stays 1250; 4500 becomes the coffin's 4500 rands.
    s->Edit63->setText(QStringLiteral("12.50"));
    s->Edit64->setText(QStringLiteral("4500"));
    s->OkStockAdj->click();
    EXPECT_TRUE(s->EditStockAmount->isHidden());
    // The adjustment reaches all three rows of the code, not just the one of the operator's
    // branch. The stock price has to survive the way from 1250 to 12.50 and back without change.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode = 'CF001' and BuyPrice = '1250' and SellPrice = '4500'")), 3);
    for (int r = 1; r < s->StockGrid->rowCount(); ++r)
        if (s->StockGrid->cell(0, r) == QLatin1String("CF001")) {
            EXPECT_EQ(s->StockGrid->cell(6, r), QStringLiteral("4500.00"));
        }
}

// A count is posted as its difference, with its journal row: a second run of
// the same file changes nothing and journals nothing.
TEST_F(ToolsTest, TheImportCountsQuantitiesAddsRowsAndRunsTwiceAlike) {
    // Starting from 7, a count of 3 must be journalled as a movement of -4; with the seeded
    // quantity of 1 the difference would be 2.
    db().exec(QStringLiteral("update stock set OnHand = 7 where StockCode = 'CF001' and Branch = 'Borelo'"));
    // The fifth field is the quantity and the quoted line after a record is its description. ZZ100
    // occurs twice to show that the last quantity, 6, counts while the first description stays.
    // ZZ200 ends the file without a description line and is still added, with an empty one.
    writeInventory({QStringLiteral("CF001,x,y,z,3,tail"), QStringLiteral("\"Ignored for an existing code\""),
                    QStringLiteral("ZZ100,x,y,z,4,"), QStringLiteral("\"Brass Handles, pair\""),
                    QStringLiteral("ZZ100,x,y,z,6,"), QStringLiteral("\"Second mention\""), QStringLiteral("ZZ200,x,y,z,1,")});
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    import(QString());
    EXPECT_EQ(s->ImpMsg->text(), QStringLiteral("Choose the branch to import into !"));
    EXPECT_EQ(s->ImpMsg->palette().color(QPalette::WindowText), QColor("red"));
    for (int run = 0; run < 2; ++run) {
        import(QStringLiteral("Borelo"));
        // An added code also counts as changed: CF001, ZZ100 and ZZ200 make three changed, two of
        // them added.
        EXPECT_EQ(s->ImpMsg->text(), run == 0 ? QStringLiteral("3 stock codes of Borelo counted: 3 changed, 2 added.")
                                              : QStringLiteral("3 stock codes of Borelo counted: 0 changed, 0 added."));
        EXPECT_TRUE(s->ImpProgress->isHidden());
        EXPECT_EQ(s->ImpMsg->palette().color(QPalette::WindowText), QColor("green"));   // success is not said in red
        EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Borelo")), 3);
        // The import touches the chosen branch; the same code at Castry keeps its seeded quantity.
        EXPECT_EQ(onHand(QStringLiteral("CF001"), QStringLiteral("Castry")), 1);
        EXPECT_EQ(onHand(QStringLiteral("ZZ100"), QStringLiteral("Borelo")), 6);
        EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode like 'ZZ%'")), 2);
    }
    const db::Row added = db().query(QStringLiteral("select * from stock where StockCode = 'ZZ100'")).first();
    // The comma inside the quotes belongs to the description and does not split it.
    EXPECT_EQ(added.str(u"Description"), QStringLiteral("Brass Handles, pair"));
    EXPECT_EQ(added.str(u"built"), QStringLiteral("N"));
    EXPECT_EQ(added.str(u"BuyPrice"), QStringLiteral("1"));
    EXPECT_EQ(added.str(u"SellPrice"), QStringLiteral("1"));
    EXPECT_EQ(added.str(u"Creator"), QStringLiteral("John Smith"));
    EXPECT_EQ(db().query(QStringLiteral("select Description from stock where StockCode = 'ZZ200'")).first().str(u"Description"), QString());
    EXPECT_EQ(db().query(QStringLiteral("select Description from stock where StockCode = 'CF001' and Branch = 'Borelo'")).first().str(u"Description"),
              QStringLiteral("Part CF001"));
    // Read after both runs, so exactly three rows show that the second run journalled nothing.
    // ZZ100 has a single movement of 6, with no trace of its first quantity of 4.
    QStringList moves;
    for (const db::Row& m : db().query(QStringLiteral("select StockCode, Branch, MoveAmount, StockOnHand, Description, `User` from stockmove "
                                                      "order by tranid")))
        moves << QStringList{m.str(u"StockCode"), m.str(u"Branch"), m.str(u"MoveAmount"), m.str(u"StockOnHand"), m.str(u"Description"),
                             m.str(u"User")}
                     .join(QLatin1Char('|'));
    const QString why = QStringLiteral("|Stock count imported from borinv.txt|John Smith");
    EXPECT_EQ(moves, (QStringList{QStringLiteral("CF001|Borelo|-4|3") + why, QStringLiteral("ZZ100|Borelo|6|6") + why,
                                  QStringLiteral("ZZ200|Borelo|1|1") + why}));
    // The list shows the counts at once.
    for (int r = 1; r < s->StockGrid->rowCount(); ++r)
        if (s->StockGrid->cell(0, r) == QLatin1String("CF001") && s->StockGrid->cell(4, r) == QLatin1String("Borelo")) {
            EXPECT_EQ(s->StockGrid->cell(2, r), QStringLiteral("3"));
        }
    // The twelve seeded codes of Borelo plus ZZ100 and ZZ200.
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where Branch = 'Borelo'")), 14);
}

// A large file is refused by its size before it is read, and a running
// import stops at Cancel after the portion under way, keeping what it counted.
TEST_F(ToolsTest, TheImportIsLimitedInSizeAndCanBeCancelled) {
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    const QString path = QDir(folder()).filePath(QStringLiteral("borinv.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The qint64 is needed: 2600 * 1024 * 1024 is 2,726,297,600, more than a 32-bit int can
        // hold.
        ASSERT_TRUE(f.resize(qint64(2600) * 1024 * 1024));   // sparse: nothing to read quickly
    }
    QElapsedTimer t;
    t.start();
    import(QStringLiteral("Borelo"));
    // The time limit is what shows that the size is checked before the content; the message alone
    // would not tell.
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(s->ImpMsg->text(), QStringLiteral("The inventory file %1 is 2600.0 MB: an import is limited to 5 MB (MaxStockImportMB in "
                                                "hvx.conf). Nothing was imported.")
                                     .arg(path));
    QFile::remove(path);

    QStringList records;
    // With a portion of 250 this makes 510 codes, two full portions and a rest of 10. Quantities
    // run from 1 to 5 in turn, so five successive codes add up to 15.
    for (int i = 0; i < 2 * stock::kImportPortion + 10; ++i)
        records << QStringLiteral("QQ%1,x,y,z,%2,").arg(i, 4, 10, QLatin1Char('0')).arg(i % 5 + 1) << QStringLiteral("\"Counted %1\"").arg(i);
    writeInventory(records);
    int cancels = 0;
    // Cancel is clicked from inside the running import, at the moment the progress reaches the
    // first portion, which makes the stopping point exact without timing. The connection outlives
    // the first run, and the counter keeps the second one from being cancelled at the same value.
    QObject::connect(s->ImpProgress, &QProgressBar::valueChanged, s, [&](int done) {
        if (done == stock::kImportPortion && cancels++ == 0) s->CanStockImp->click();
    });
    import(QStringLiteral("Borelo"));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(s->Panel10->isHidden());
    EXPECT_EQ(s->ImpMsg->text(), QStringLiteral("Cancelled: 250 of 510 stock codes of Borelo were counted (to line 508), 250 of them changed "
                                                "and 250 added. Start the import again to count the rest."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode like 'QQ%'")), 250);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove where StockCode like 'QQ%'")), 250);
    EXPECT_TRUE(s->StartImp->isEnabled());
    // Started again it counts the rest; the first portion's counts stand unchanged.
    import(QStringLiteral("Borelo"));
    // The 250 codes already counted show no difference now, which leaves 260 to change and add.
    // The journal likewise ends with one row a code, 510 in all.
    EXPECT_EQ(s->ImpMsg->text(), QStringLiteral("510 stock codes of Borelo counted: 260 changed, 260 added."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove where StockCode like 'QQ%'")), 510);
    // 102 groups of five codes at 15 each, 1530 together.
    EXPECT_EQ(count(QStringLiteral("select sum(OnHand) from stock where StockCode like 'QQ%'")), 510 / 5 * 15);
    // Not running, Cancel closes the panel.
    s->CanStockImp->click();
    EXPECT_TRUE(s->Panel10->isHidden());
}

TEST_F(ToolsTest, AMalformedInventoryImportsNothingAndNamesItsLine) {
    Operator ho;
    ho.branch = QStringLiteral("Head Office");
    open(ho);
    const QString path = QDir(folder()).filePath(QStringLiteral("borinv.txt"));
    import(QStringLiteral("Borelo"));
    // No inventory has been written yet. The reason after the colon is left out of the comparison,
    // and the message is printed if the check fails.
    EXPECT_TRUE(s->ImpMsg->text().startsWith(QStringLiteral("The inventory file %1 can not be read: ").arg(path))) << s->ImpMsg->text().toStdString();
    const QString before = snapshot();
    const std::pair<QStringList, QString> bad[] = {
        {{QStringLiteral("CF001,x,y,z,3,"), QStringLiteral("\"A\""), QStringLiteral("ZZ300,x,y,9"), QStringLiteral("\"B\"")},
         QStringLiteral("Line 12 of %1: it holds fewer than five commas. Nothing was imported.")},
        {{QStringLiteral("CF001,x,y,z,3,"), QStringLiteral("\"A\""), QStringLiteral("ZZ300,x,y,z,lots,"), QStringLiteral("\"B\"")},
         QStringLiteral("Line 12 of %1: its quantity \"lots\" is not a whole number of 0 or more. Nothing was imported.")},
        {{QStringLiteral("CF001,x,y,z,7,"), QStringLiteral("\"A\""), QStringLiteral("CF001,x,y,z,-40,"), QStringLiteral("\"A\"")},
         QStringLiteral("Line 12 of %1: its quantity \"-40\" is not a whole number of 0 or more. Nothing was imported.")},
        {{QStringLiteral("CF001,x,y,z,2.5,"), QStringLiteral("\"A\"")},
         QStringLiteral("Line 10 of %1: its quantity \"2.5\" is not a whole number of 0 or more. Nothing was imported.")},
        {{QStringLiteral("ZZ30012345678901234567890123456789,x,y,z,3,"), QStringLiteral("\"A\"")},
         QStringLiteral("Line 10 of %1: its stock code is too long. Nothing was imported.")},
    };
    for (const auto& [records, text] : bad) {
        writeInventory(records);
        import(QStringLiteral("Borelo"));
        EXPECT_EQ(s->ImpMsg->text(), text.arg(path));
    }
    // One comparison after the loop covers all the cases, because none of them may change
    // anything.
    EXPECT_EQ(snapshot(), before);

    // The folder comes from hvx.conf.
    QDir(folder()).mkdir(QStringLiteral("imports"));
    Config::write(folder(), {{QStringLiteral("StockImportFolder"), QDir(folder()).filePath(QStringLiteral("imports"))}});
    // The open window works with the configuration in its session, so the rewritten file has to be
    // loaded into it before importFolder() can return the new folder.
    win->session.config = Config::load(folder());
    EXPECT_EQ(s->importFolder(), QDir(folder()).filePath(QStringLiteral("imports")));
}

}  // namespace
