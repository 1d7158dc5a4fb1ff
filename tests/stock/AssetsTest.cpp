// The asset register: the lists, adding, editing and moving assets, the
// refusals, and the report printed and filed.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <atomic>
#include <functional>

#include "OrdersFixture.h"
#include "platform/db/Db.h"
#include "platform/print/Recording.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Assets.h"
#include "support/Race.h"

using namespace testing_hvx;
namespace as = stock::assets;

namespace {

// Works the asset register through its panel and checks the outcome in the asset and assetmove
// tables, in the grid and in the recorded print job. Tests plant assets through the register's own
// add function, open the panel as some operator, choose a branch and then select a row or start a
// new form. A save either closes the form and refreshes the list or leaves the form open with a
// reason. Two tests go past the panel: one races the add function from eight workstations, one
// checks the report's page layout.
class AssetsTest : public OrdersTest {
protected:
    // Uses the same add as the panel, so a number already in use would be refused and fail the
    // check here. The serial number follows from the asset number: A1 gets SN-A1, which the report
    // test relies on.
    qlonglong givenAsset(const QString& nr, const QString& branch, const QString& description, std::array<QString, 7> parts = {},
                         std::array<QString, 7> serials = {}) {
        as::Asset x;
        x.nr = nr;
        x.branch = branch;
        x.description = description;
        x.serial = QStringLiteral("SN-") + nr;
        x.parts = parts;
        x.partSerials = serials;
        const auto s = as::add(db(), x);
        EXPECT_EQ(s.refusal, QString());
        return s.tranid;
    }
    // The handler is called directly after the text is set, so the list is filled by the time the
    // next line reads it.
    void filter(const QString& text) {
        a->ComboBox22->setEditText(text);
        a->combobox22Change();
    }
    // Blank rows are skipped because the grid keeps its empty rows when fewer assets are listed.
    QStringList numbers() {
        QStringList out;
        for (int r = 1; r < a->StringGrid3->rowCount(); ++r)
            if (!a->StringGrid3->cell(1, r).isEmpty()) out << a->StringGrid3->cell(1, r);
        return out;
    }
    // Gives 0, the heading row, when the number is not listed.
    int rowOf(const QString& nr) {
        for (int r = 1; r < a->StringGrid3->rowCount(); ++r)
            if (a->StringGrid3->cell(1, r) == nr) return r;
        return 0;
    }
    // The button comes first because it opens the form for a new asset; the three values are then
    // typed into it, and saving is left to the caller.
    void fillNew(const QString& branch, const QString& nr, const QString& description) {
        a->Butt76->click();
        a->ComboBox21->setEditText(branch);
        a->Edit160->setText(nr);
        a->Edit161->setText(description);
    }
    // Puts the whole move history into one string, oldest first, each move as number/new
    // branch/old branch/user. Comparing it checks the contents, the order and the number of moves
    // together.
    QString moves() {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select assetnr, branchnew, branchold, `user` from assetmove order by tranid")))
            out << QStringList{r.str(u"assetnr"), r.str(u"branchnew"), r.str(u"branchold"), r.str(u"user")}.join(QLatin1Char('/'));
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(AssetsTest, TheFilterListsAllOrOneBranchByAssetNumber) {
    // Planted out of order on purpose: B2 goes in before A1, so a list in order of entry would
    // show up as wrong.
    givenAsset(QStringLiteral("B2"), QStringLiteral("Borelo"), QStringLiteral("Desk"), {QStringLiteral("Drawer")});
    givenAsset(QStringLiteral("A9"), QStringLiteral("IT"), QStringLiteral("Server"));
    givenAsset(QStringLiteral("A1"), QStringLiteral("Borelo"), QStringLiteral("Chair"));
    for (int i = 0; i < 20; ++i) givenAsset(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Castry"), QStringLiteral("Lamp"));
    Operator none = clerk();
    // Rights are characters at numbered positions, and only the asset right is set to 0, so
    // nothing else about this clerk explains the refusal.
    none.rights[as::kAssetRight] = QLatin1Char('0');
    openAssets(none);
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("You may not use the asset register (\"Misc : Asset Management\")."));

    openAssets(manager());
    ASSERT_FALSE(a->isHidden());
    EXPECT_EQ(a->ComboBox22->currentText(), QStringLiteral("Select Branch"));
    EXPECT_EQ(a->ComboBox22->itemText(0), QStringLiteral("IT"));
    EXPECT_EQ(a->ComboBox22->itemText(1), QStringLiteral("All"));
    EXPECT_EQ(a->ComboBox21->itemText(0), QStringLiteral("IT"));
    EXPECT_EQ(a->ComboBox21->itemText(1), QStringLiteral("Borelo"));
    // One heading and fourteen blank rows: nothing is listed until a branch is chosen.
    EXPECT_EQ(a->StringGrid3->rowCount(), 15);
    EXPECT_TRUE(a->StringGrid3->columnHidden(0));
    EXPECT_EQ(numbers(), QStringList());
    filter(QStringLiteral("Borelo"));
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    // Row 2 is B2, after A1, and column 4 shows its first part.
    EXPECT_EQ(a->StringGrid3->cell(4, 2), QStringLiteral("Drawer"));
    filter(QStringLiteral("IT"));
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("A9")});
    filter(QStringLiteral("All"));
    // Two in Borelo, one in IT and twenty in Castry make 23. With the heading the grid needs 24
    // rows, so it has grown past its usual fifteen.
    EXPECT_EQ(numbers().size(), 23);
    EXPECT_EQ(numbers().mid(0, 3), (QStringList{QStringLiteral("A1"), QStringLiteral("A9"), QStringLiteral("B2")}));
    EXPECT_EQ(a->StringGrid3->rowCount(), 24);
    // The beginning of a branch name matches nothing; the filter wants the whole name.
    filter(QStringLiteral("Bor"));
    EXPECT_EQ(numbers(), QStringList());
}

TEST_F(AssetsTest, ANewAssetIsAddedOnceAndOpensFromTheList) {
    givenAsset(QStringLiteral("IT0001"), QStringLiteral("IT"), QStringLiteral("Server"));
    openAssets(manager());
    filter(QStringLiteral("IT"));
    // Each refusal says why and stores nothing.
    fillNew(QStringLiteral("Nowhere"), QStringLiteral("IT0002"), QStringLiteral("Laptop"));
    a->Button77Click();
    EXPECT_EQ(a->AssetMsg->text(), as::text::kChooseBranch);
    // The prompt text counts as no choice, just like an unknown branch.
    a->ComboBox21->setEditText(QStringLiteral("Select Branch"));
    a->Button77Click();
    EXPECT_EQ(a->AssetMsg->text(), as::text::kChooseBranch);
    a->ComboBox21->setEditText(QStringLiteral("IT"));
    a->Edit161->clear();
    a->Button77Click();
    EXPECT_EQ(a->AssetMsg->text(), as::text::kNoDescription);
    a->Edit161->setText(QStringLiteral("Laptop"));
    // A number in use is reported by its own label instead of the message line, so the earlier
    // message has to disappear. The form stays open, and the next step goes on from the entries
    // already in it.
    a->Edit160->setText(QStringLiteral("IT0001"));
    a->Button77Click();
    EXPECT_TRUE(a->Label870->isVisibleTo(a->Panel7));
    EXPECT_TRUE(a->AssetMsg->isHidden());
    EXPECT_FALSE(a->Panel7->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from asset")), 1);

    a->Edit160->setText(QStringLiteral("IT0002"));
    a->CheckBox29->click();
    a->parts[0]->setText(QStringLiteral("Charger"));
    a->partSerials[0]->setText(QStringLiteral("CH-1"));
    // Ticking this box shows the date field with today's date already in it, which is then stored
    // as asservdate beside the Y.
    a->CheckBox374->click();
    EXPECT_EQ(a->dt32->date(), sysinfo::today());
    EXPECT_FALSE(a->dt32->isHidden());
    a->ComboBox113->setEditText(QStringLiteral("Fair"));
    a->Button77Click();
    EXPECT_TRUE(a->Panel7->isHidden());
    const db::Row r = db().query(QStringLiteral("select * from asset where AssetNr = 'IT0002'")).first();
    EXPECT_EQ(r.str(u"Branch"), QStringLiteral("IT"));
    EXPECT_EQ(r.str(u"Part1"), QStringLiteral("Charger"));
    EXPECT_EQ(r.str(u"Part1Serial"), QStringLiteral("CH-1"));
    EXPECT_EQ(r.str(u"asscond"), QStringLiteral("Fair"));
    EXPECT_EQ(r.str(u"asserv"), QStringLiteral("Y"));
    EXPECT_EQ(r.date(u"asservdate"), sysinfo::today());
    // It stands in the list with its key, so it opens at once.
    const int row = rowOf(QStringLiteral("IT0002"));
    // IT0001 takes row 1, so the new asset belongs in row 2.
    ASSERT_EQ(row, 2);
    // The hidden first column carries the TranId. Without it the new row could be seen but not
    // opened by the selection below.
    EXPECT_EQ(a->StringGrid3->cell(0, row), r.str(u"TranId"));
    EXPECT_EQ(a->StringGrid3->cell(4, row), QStringLiteral("Charger"));
    a->StringGrid3SelectCell(1, row);
    ASSERT_FALSE(a->Panel7->isHidden());
    EXPECT_EQ(a->Edit161->text(), QStringLiteral("Laptop"));
    EXPECT_TRUE(a->CheckBox29->isChecked());
    EXPECT_TRUE(a->CheckBox374->isChecked());
}

TEST_F(AssetsTest, AnEditMovesTheAssetOnceAndRefusesANumberInUse) {
    // Only the second serial number is given, with no part names. Index 1 is the column
    // Part2Serial.
    givenAsset(QStringLiteral("X1"), QStringLiteral("Borelo"), QStringLiteral("Generator"), {}, std::array<QString, 7>{QString(), QStringLiteral("only a serial")});
    givenAsset(QStringLiteral("X2"), QStringLiteral("Borelo"), QStringLiteral("Tent"));
    openAssets(manager());
    filter(QStringLiteral("Borelo"));
    a->StringGrid3SelectCell(1, rowOf(QStringLiteral("X1")));
    ASSERT_FALSE(a->Panel7->isHidden());
    EXPECT_EQ(a->Label2159->text(), QStringLiteral("Borelo"));
    // Part serial numbers alone leave the parts hidden.
    EXPECT_FALSE(a->CheckBox29->isChecked());
    EXPECT_TRUE(a->parts[0]->isHidden());
    EXPECT_EQ(a->partSerials[1]->text(), QStringLiteral("only a serial"));

    a->ComboBox21->setEditText(QStringLiteral("Castry"));
    a->Button77Click();
    EXPECT_TRUE(a->Panel7->isHidden());
    EXPECT_EQ(moves(), QStringLiteral("X1/Castry/Borelo/Mike Manager"));
    // Moved away, it leaves Borelo's list and stands in Castry's.
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("X2")});
    filter(QStringLiteral("Castry"));
    a->StringGrid3SelectCell(1, rowOf(QStringLiteral("X1")));
    // Saved again with the branch unchanged: the asset already stands in Castry, so no second move
    // may be recorded.
    a->Button77Click();
    EXPECT_EQ(moves(), QStringLiteral("X1/Castry/Borelo/Mike Manager"));
    // The serial number was never visible in the form, because the parts were hidden, yet it must
    // survive both saves.
    EXPECT_EQ(db().query(QStringLiteral("select Branch, Part2Serial from asset where AssetNr = 'X1'")).first().str(u"Part2Serial"),
              QStringLiteral("only a serial"));

    // The numbers are joined in the order the assets were made, so a changed number alters the
    // string even if the count stays the same.
    const QString before = db().query(QStringLiteral("select group_concat(AssetNr order by TranId) as n from asset")).first().str(u"n");
    filter(QStringLiteral("Borelo"));
    a->StringGrid3SelectCell(1, rowOf(QStringLiteral("X2")));
    // The number and the branch are changed together, so the refusal has to stop both: no new
    // number and no move.
    a->Edit160->setText(QStringLiteral("X1"));
    a->ComboBox21->setEditText(QStringLiteral("IT"));
    a->Button77Click();
    EXPECT_TRUE(a->Label870->isVisibleTo(a->Panel7));
    a->Edit160->clear();
    a->Button77Click();
    EXPECT_EQ(a->AssetMsg->text(), as::text::kNoNumber);
    EXPECT_EQ(db().query(QStringLiteral("select group_concat(AssetNr order by TranId) as n from asset")).first().str(u"n"), before);
    EXPECT_EQ(moves(), QStringLiteral("X1/Castry/Borelo/Mike Manager"));

    // An empty list row opens nothing, and the form then saves nothing.
    a->StringGrid3SelectCell(1, 10);
    a->Edit160->setText(QStringLiteral("X9"));
    a->Button77Click();
    EXPECT_EQ(a->AssetMsg->text(), as::text::kNoAsset);
    EXPECT_EQ(count(QStringLiteral("select count(*) from asset where AssetNr = 'X9'")), 0);

    // The right withdrawn while the register is open: the save says so and writes nothing.
    a->StringGrid3SelectCell(1, rowOf(QStringLiteral("X2")));
    a->ComboBox21->setEditText(QStringLiteral("Castry"));
    // Withdrawn after the form was opened and filled in, so the check at opening has already
    // passed and only one made at the save can refuse.
    storeRights(win->session.userId, {as::kAssetRight}, false);
    a->Button77->click();
    EXPECT_EQ(a->AssetMsg->text(), as::text::kNoRight);
    EXPECT_FALSE(a->Panel7->isHidden());
    EXPECT_EQ(db().query(QStringLiteral("select Branch from asset where AssetNr = 'X2'")).first().str(u"Branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(moves(), QStringLiteral("X1/Castry/Borelo/Mike Manager"));
}

// Eight workstations adding one asset number at once add it once; numbers of their own all.
TEST_F(AssetsTest, EightWorkstationsAddingAtOnceAddANumberOnce) {
    // Each thread adds through its own workstation, so the adds compete at the server and are not
    // queued on one shared connection.
    const auto ws = workstations(8);
    std::atomic<int> added{0};
    raceRounds(8, 6, [&](int t, int r) {
        // Each thread tries one number shared by all eight and one of its own: in round 2, thread
        // 5 tries R2 and R2-5.
        for (const QString& nr : {QStringLiteral("R%1").arg(r), QStringLiteral("R%1-%2").arg(r).arg(t)}) {
            as::Asset x;
            x.nr = nr;
            x.branch = QStringLiteral("Borelo");
            x.description = QStringLiteral("Desk");
            const as::Saved saved = as::add(*ws[size_t(t)], x);
            if (saved.refusal.isEmpty()) ++added;
            else EXPECT_EQ(saved.refusal, as::text::kInUse);
        }
    }, [&](int r) {
        // One winner for the shared number and eight own numbers make 9. Taking the count also
        // sets it back to zero for the next round.
        EXPECT_EQ(added.exchange(0), 9);
        // The pattern takes in the shared number and those built on it. Six rounds keep the round
        // number to one digit, so R1% cannot pick up assets of a later round.
        EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from asset where AssetNr like ?"), {QStringLiteral("R%1%").arg(r)}).first().toInt(u"n"), 9);
    });
}

TEST_F(AssetsTest, TheReportPrintsAndFilesTheListedAssets) {
    // The report's file name comes from the clock without leading zeros, so five past nine gives
    // asset_9_5.txt.
    sysinfo::setNow(QDateTime(sysinfo::today(), QTime(9, 5)));
    givenAsset(QStringLiteral("A1"), QStringLiteral("Borelo"), QStringLiteral("Caf\u00e9 fridge"),
               {QStringLiteral("Door"), {}, {}, {}, QStringLiteral("Shelf")});
    givenAsset(QStringLiteral("A2"), QStringLiteral("Borelo"), QStringLiteral("Kettle"), std::array<QString, 7>{QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("Plug")});
    // Written straight into the table, because the helper that plants assets takes no comment.
    db().exec(QStringLiteral("update asset set AssetComm = 'Kept in the kitchen' where AssetNr = 'A2'"));
    openAssets(manager());
    const QString path = QDir(reports()).filePath(QStringLiteral("asset_9_5.txt"));
    // Still "Select Branch": the file is made empty and nothing prints.
    a->PrintAssClick();
    EXPECT_TRUE(rec->jobs.empty());
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(a->AssetRepMsg->text().startsWith(QStringLiteral("No asset is listed")));

    filter(QStringLiteral("Borelo"));
    a->PrintAssClick();
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& job = *rec->jobs[0];
    EXPECT_EQ(job.printer, QStringLiteral("Receipt"));
    const QString gap(5, QLatin1Char(' '));
    // Parts are printed three to a line with five spaces between the columns, and a line with no
    // parts is left out. Door is part 1 and Shelf part 5, so they fill the first column of one
    // line and the middle column of the next. Plug, part 7, stands alone on a third line, the only
    // one the kettle prints.
    const QStringList lines = {QStringLiteral("Asset Report."),
                               QStringLiteral("Borelo") + gap + QStringLiteral("A1"),
                               QStringLiteral("Serial Nr   :   SN-A1"),
                               QStringLiteral("Description :   Caf\u00e9 fridge"),
                               QStringLiteral("Door") + gap + gap,
                               gap + QStringLiteral("Shelf") + gap,
                               QStringLiteral("Borelo") + gap + QStringLiteral("A2"),
                               QStringLiteral("Serial Nr   :   SN-A2"),
                               QStringLiteral("Description :   Kettle"),
                               QStringLiteral("Plug"),
                               QStringLiteral("Kept in the kitchen")};
    EXPECT_EQ(job.texts(), lines);
    // Line numbers times the pitch (30): the first asset at 4, the next at 4 + 3 + 2 parts lines + 2.
    const auto texts = job.of(print::Call::Op::Text);
    // The title has a fixed height of its own and does not follow the pitch of the lines below it.
    EXPECT_EQ(texts[0].y, 40);
    EXPECT_EQ(texts[0].font.size, 15);
    EXPECT_EQ(texts[1].y, 4 * 30);
    EXPECT_TRUE(texts[1].font.bold);
    EXPECT_FALSE(texts[2].font.bold);
    EXPECT_EQ(texts[6].y, 11 * 30);
    // The second asset starts at 11, followed by its serial number at 12, description at 13, part
    // at 14 and comment at 15.
    EXPECT_EQ(texts[10].y, 15 * 30);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file ends its lines with a carriage return and a line feed, and a blank line is written
    // as a single space.
    EXPECT_TRUE(bytes.startsWith("Asset Report.\r\n \r\nBorelo     A1\r\n"));
    // The accented letter is one byte here, as in Windows-1252; UTF-8 would take two.
    EXPECT_TRUE(bytes.contains("Caf\xe9 fridge\r\n"));
    EXPECT_TRUE(bytes.endsWith("Kept in the kitchen\r\n \r\n"));
}

TEST(AssetReport, ALongListStartsANewPageAfterLineSixty) {
    std::vector<as::Asset> list(12);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].nr = QStringLiteral("N%1").arg(i);
        list[i].branch = QStringLiteral("IT");
        list[i].parts[0] = QStringLiteral("P");
    }
    const as::Report r = as::report(list);
    // Each asset takes four lines and two more before the next: 4, 10, ... 58, 64 (> 60).
    EXPECT_EQ(r.pages, 2);
    std::vector<int> firstLines;
    // Only the line with the branch and number is bold, so the bold items mark where each asset
    // begins.
    for (const auto& it : r.items)
        if (it.bold) firstLines.push_back(it.line);
    EXPECT_EQ(firstLines[9], 58);
    EXPECT_EQ(firstLines[10], 3);
    // Ten assets of four items fill indexes 0 to 39, so item 40 is the first line of the eleventh.
    EXPECT_EQ(r.items[40].page, 2);
    print::RecordingCanvas cv;
    as::drawReport(cv, r, 30);
    EXPECT_EQ(cv.recording().pages(), 2);
    EXPECT_EQ(as::reportName(QTime(9, 5)), QStringLiteral("asset_9_5.txt"));
    // The euro sign is byte 80 in Windows-1252. The literal is split after it because a hex escape
    // takes in every hex digit that follows, and the 5 would become part of it.
    EXPECT_EQ(as::windows1252({QStringLiteral("\u20ac5 \u00e9")}), QByteArray("\x80" "5 \xe9\r\n"));
}

// An asset added or moved, cut off right after it stood, is told as saved
// and its form closes; one added with an unknown outcome keeps its form, and
// the next press finds it on file and adds nothing again.
TEST_F(AssetsTest, AnAssetIsNeverSavedTwiceWhateverItsCommitMet) {
    givenAsset(QStringLiteral("M1"), QStringLiteral("Borelo"), QStringLiteral("Tent"));
    openAssets(manager());
    // Each case keeps filling in the form apart from arming the fault, so the fault can be set at
    // the last moment before the click.
    const struct {
        const char* what;
        std::function<void()> ready;
        std::function<void()> fault;
        QString written;   // a count the save raises by one
        bool unknown;
    } cases[] = {
        {"added, cut off after it stood", [&] { fillNew(QStringLiteral("Borelo"), QStringLiteral("N1"), QStringLiteral("Desk")); },
         [&] { dropAfterSave(win->db()); }, QStringLiteral("select count(*) from asset where AssetNr = 'N1'"), false},
        {"moved, cut off after it stood",
         [&] {
             // The list has to show Borelo before M1 can be selected, and the new branch is typed
             // only once the asset is open, since opening fills the form.
             filter(QStringLiteral("Borelo"));
             a->StringGrid3SelectCell(1, rowOf(QStringLiteral("M1")));
             a->ComboBox21->setEditText(QStringLiteral("Castry"));
         },
         [&] { dropAfterSave(win->db()); }, QStringLiteral("select count(*) from assetmove where assetnr = 'M1'"), false},
        {"added, outcome unknown", [&] { fillNew(QStringLiteral("Borelo"), QStringLiteral("N2"), QStringLiteral("Chair")); },
         [&] { injectCommitFault(win->db(), CommitFault::Unknown); }, QStringLiteral("select count(*) from asset where AssetNr = 'N2'"), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        k.ready();
        ASSERT_FALSE(a->Panel7->isHidden());
        // Counted after the form is filled in and before the fault is armed, so the rise by one
        // can come only from the click.
        const qlonglong before = count(k.written);
        k.fault();
        a->Button77->click();
        // The fault is lifted and the connection restored before going on, so the second press
        // meets a server that answers.
        win->db().faults = nullptr;
        win->db().settings().outcomeWaitMs = 15000;
        win->db().ensureConnected();
        EXPECT_EQ(count(k.written), before + 1);
        if (!k.unknown) {
            EXPECT_EQ(dialogs.errors.size(), 1);   // the list read after it met the cut
            // The message must say that the asset is saved and that only the list failed; wording
            // that left the save in doubt would invite a second entry.
            for (const QString& e : dialogs.errors)
                EXPECT_TRUE(e.startsWith(QStringLiteral("The asset is saved, but the list was not read again"))) << e.toStdString();
            EXPECT_TRUE(a->Panel7->isHidden());
            // The form has closed, so there is nothing left to press again.
            continue;
        }
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The asset may have been saved"))) << dialogs.errors[0].toStdString();
        ASSERT_FALSE(a->Panel7->isHidden());
        // The same entries are sent again. The press has to look up the first save before adding,
        // so the count stays where it was and the form closes with a message, not an error.
        a->Button77->click();
        EXPECT_EQ(count(k.written), before + 1);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages.last(), QStringLiteral("The asset was saved: it was looked up and found on file. Nothing was saved again."));
        EXPECT_TRUE(a->Panel7->isHidden());
    }
}

}  // namespace
