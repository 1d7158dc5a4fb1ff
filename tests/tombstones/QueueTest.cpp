// The work queues for head office and branch users, the branch filter, head
// office's stock warning and stock grid, and what opening an order shows.
#include "TombFixture.h"

using namespace testing_hvx;

namespace {

// Stores orders at known steps of their road from authorisation to erection or return, opens the
// panel for a given branch and compares the ids each queue lists. The branch a user belongs to
// decides nearly everything checked here: the filter, the claim queue, the stock warning and grid,
// and whether an authorised order can be changed. Handlers are called directly, so after a filter
// is chosen its change handler has to be called too. Expected ids come from the map that givenRoad
// fills, so it must run before idsOf is used.
class QueueTest : public TombTest {
protected:
    QHash<QString, qlonglong> ids;
    // Keeps the order of the names given, as the grid's order is compared too. A name that was
    // never stored gives 0, which matches no order, so a slip in a test shows up as a failure.
    QStringList idsOf(const QStringList& names) {
        QStringList out;
        for (const QString& n : names) out << QString::number(ids.value(n));
        return out;
    }
    // Each order sets only the columns that differ from the fixture's defaults, and every letter
    // stands for one state. B, C and L belong to Castry, so a Borelo user must never see them.
    void givenRoad() {
        const QString none = QStringLiteral("None"), who = QStringLiteral("Step User");
        const QString recent = QStringLiteral("2026-03-01"), old = QStringLiteral("2025-07-15");
        using H = QHash<QString, QString>;
        const std::pair<QString, H> orders[] = {
            {"A", H{}},
            {"B", H{{"Branch", "Castry"}}},
            {"C", H{{"Branch", "Castry"}, {"Claimed", none}}},
            {"D", H{{"AuthName", who}}},
            {"E", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", "N"}}},
            {"F", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", who}}},
            {"G", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", who}, {"transname", who}}},
            {"H", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", who}, {"transname", who}, {"Destination", "Branch"},
                    {"retname", none}, {"ErectDate", recent}}},
            {"I", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", who}, {"transname", who}, {"Destination", "Branch"},
                    {"ErectDate", old}}},
            {"J", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", who}, {"transname", who}, {"StoneErect", who}}},
            {"K", H{{"AuthName", who}, {"StoneCut", who}, {"Stonedone", who}, {"transname", who}, {"Destination", "Branch"},
                    {"retname", who}, {"ErectDate", recent}}},
            {"L", H{{"Branch", "Castry"}, {"AuthName", ""}}},
        };
        for (const auto& [name, cols] : orders) {
            H c = cols;
            c.insert(QStringLiteral("Deceased"), QStringLiteral("Deceased ") + name);
            ids.insert(name, givenOrder(c));
        }
    }
};

TEST_F(QueueTest, EveryQueueForHeadOfficeAndForABranch) {
    givenRoad();
    // Holds pointers to members, not widgets, because the panel is opened anew for each branch and
    // the same table has to serve both.
    struct Case { void (TombPan::*click)(); QRadioButton* TombPan::*radio; QStringList all, borelo; };
    const Case cases[] = {
        {&TombPan::WaitAuthClick, &TombPan::WaitAuth, {"A", "B"}, {"A"}},
        {&TombPan::WaitCutClick, &TombPan::WaitCut, {"D", "L"}, {"D"}},   // an empty authoriser is not "None"
        {&TombPan::RadioButton3Click, &TombPan::RadioButton3, {"E"}, {"E"}},
        {&TombPan::RadioButton15Click, &TombPan::RadioButton15, {"E", "F"}, {"E", "F"}},
        {&TombPan::WaitErectClick, &TombPan::WaitErect, {"G"}, {"G"}},
        {&TombPan::WaitCollectClick, &TombPan::WaitCollect, {"H", "I"}, {"H", "I"}},
        {&TombPan::StDoneClick, &TombPan::StDone, {"J"}, {"J"}},
        {&TombPan::RadioButton16Click, &TombPan::RadioButton16, {"I"}, {"I"}},
        {&TombPan::RadioButton17Click, &TombPan::RadioButton17, {"K"}, {"K"}},
    };
    for (const QString& branch : {QStringLiteral("Head Office"), QStringLiteral("Borelo")}) {
        SCOPED_TRACE(branch.toStdString());
        TombPan& t = open(branch);
        const bool ho = branch == QLatin1String("Head Office");
        // Head office starts on All and may change the filter; a branch user is held to his own
        // branch.
        EXPECT_EQ(t.ComboBox147->currentText(), ho ? QStringLiteral("All") : branch);
        EXPECT_EQ(t.ComboBox147->isEnabled(), ho);
        EXPECT_EQ(t.WaitClaim->isVisibleTo(&t), ho);
        EXPECT_EQ(t.StoneGrid->cell(1, 0), QStringLiteral("Deceased"));
        // The opening list: orders with an empty authorisation name.
        EXPECT_EQ(column(*t.StoneGrid, 0), ho ? idsOf({"L"}) : QStringList());
        for (const Case& c : cases) {
            (t.*c.click)();
            // An order may stand in more than one queue: E and F share RadioButton15, yet only E
            // is in RadioButton3, where Stonedone is N.
            EXPECT_EQ(column(*t.StoneGrid, 0), idsOf(ho ? c.all : c.borelo)) << (t.*c.radio)->text().toStdString();
            EXPECT_TRUE((t.*c.radio)->isChecked());
            int checked = 0;
            // Counts the radio buttons of the whole panel, so a choice left standing from the
            // previous queue would make it two.
            for (QRadioButton* r : t.findChildren<QRadioButton*>()) checked += r->isChecked();
            EXPECT_EQ(checked, 1);
        }
        if (ho) {
            t.WaitClaimClick();
            EXPECT_EQ(column(*t.StoneGrid, 0), idsOf({"C"}));
            EXPECT_EQ(column(*t.StoneGrid, 1), QStringList{QStringLiteral("Deceased C")});
        }
    }
}

TEST_F(QueueTest, TheFilterRerunsTheQueueExceptTheWorkshopReturns) {
    givenRoad();
    TombPan& t = open(QStringLiteral("Head Office"));
    t.WaitAuthClick();
    EXPECT_EQ(column(*t.StoneGrid, 0), idsOf({"A", "B"}));
    ui::choose(t.ComboBox147, QStringLiteral("Castry"));
    t.ComboBox147Change();
    // Only B is left, which shows that the change handler ran the authorisation queue again with
    // the new branch and did not go back to the opening list.
    EXPECT_EQ(column(*t.StoneGrid, 0), idsOf({"B"}));
    EXPECT_EQ(column(*t.StoneGrid, 5), QStringList{QStringLiteral("Castry")});
    // Not yet claimed lists every branch whatever the filter.
    t.WaitClaimClick();
    EXPECT_EQ(column(*t.StoneGrid, 0), idsOf({"C"}));
    t.ComboBox147->setEditText(QStringLiteral("All"));
    t.RadioButton17Click();
    EXPECT_EQ(column(*t.StoneGrid, 0), idsOf({"K"}));
    ui::choose(t.ComboBox147, QStringLiteral("Castry"));
    t.ComboBox147Change();
    // K is not a Castry order, yet it stays listed after the filter changes.
    EXPECT_EQ(column(*t.StoneGrid, 0), idsOf({"K"}));
}

TEST_F(QueueTest, StockWarningAndGridFigures) {
    const QString who = QStringLiteral("Step User");
    givenOrder({});                                        // ST003, not authorised, not cut
    givenOrder({{"Branch", "Castry"}});
    givenOrder({{"AuthName", who}});                       // ST003 authorised, to be done
    givenOrder({{"StoneNr", "ST010"}, {"AuthName", who}});
    givenOrder({{"StoneNr", "ST010"}, {"AuthName", who}});
    givenOrder({{"StoneNr", "ST010"}, {"AuthName", who}, {"StoneCut", who}, {"Stonedone", "N"}});   // cut: neither figure
    TombPan& t = open(QStringLiteral("Head Office"));
    // The warning counts orders not yet cut, authorised or not and from every branch: ST003 needs
    // 1 + 1 + 1 = 3 against 2 on hand. ST010 needs 2 against 1, as its third order is already cut.
    // Stones with enough stock are left out.
    EXPECT_EQ(t.StockWarn->text(), QStringLiteral("Stock Warning :  ST003 : Needed 3 , On Hand 2 ST010 : Needed 2 , On Hand 1"));
    EXPECT_TRUE(win->session.tombchst);
    EXPECT_TRUE(t.StoneStock->widget()->isVisibleTo(&t));
    // The grid counts differently from the warning: its third column holds authorised orders only,
    // and the fourth is what they leave over. ST003 has 2 - 1 = 1 left and ST010 has 1 - 2 = -1,
    // so a shortage shows as a negative figure.
    const std::vector<QStringList> grid = {
        {"BA003", "5", "0", "5", "Base 900 mm"},       {"CU001", "7", "0", "7", "Curbing granite 2 m"},
        {"LE001", "3", "0", "3", "Ledger black"},      {"ST003", "2", "1", "1", "Granite headstone small"},
        {"ST010", "1", "2", "-1", "Granite headstone large"}, {"ST012", "0", "0", "0", "Marble book"}};
    // Six stock rows and the heading, which is why the cells below are read from row r + 1.
    ASSERT_EQ(t.StoneStock->rowCount(), 7);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(t.StoneStock->cell(c, r + 1), grid[r][c]) << r << "," << c;
    // Worked out once per login.
    givenOrder({{"StoneNr", "ST012"}});
    // The new ST012 order makes that stone short, but the warning stays as it was. The Finance
    // panel opened next does name it.
    t.TombStClick();
    EXPECT_EQ(t.StockWarn->text(), QStringLiteral("Stock Warning :  ST003 : Needed 3 , On Hand 2 ST010 : Needed 2 , On Hand 1"));

    // Finance is warned but sees no grid; a branch neither.
    TombPan& f = open(QStringLiteral("Finance"));
    EXPECT_TRUE(f.StockWarn->text().contains(QStringLiteral("ST012 : Needed 1 , On Hand 0")));
    EXPECT_FALSE(f.StoneStock->widget()->isVisibleTo(&f));
    TombPan& b = open(QStringLiteral("Borelo"));
    EXPECT_EQ(b.StockWarn->text(), QString());
    EXPECT_FALSE(b.StoneStock->widget()->isVisibleTo(&b));
}

TEST_F(QueueTest, OpeningAnOrderShowsItsStockAndTheBranchLock) {
    const QString who = QStringLiteral("Step User");
    // Three orders for three answers: ST010 has two authorised orders for one stone, ST012 has
    // none on hand, and ST003 has two on hand for a single order, so it gets no message.
    const qlonglong short10 = givenOrder({{"StoneNr", "ST010"}, {"AuthName", who}, {"Deceased", "Short Stone"}});
    givenOrder({{"StoneNr", "ST010"}, {"AuthName", who}});
    const qlonglong none12 = givenOrder({{"StoneNr", "ST012"}, {"osize", "10"}, {"stnostauth", "123456"}});
    const qlonglong free3 = givenOrder({{"StoneNr", "ST003"}, {"Claimed", "Clerk One"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    t.WaitCutClick();
    t.StoneGridSelectCell(0, 1);
    EXPECT_EQ(t.StoneRow, short10);
    EXPECT_FALSE(t.StonePages->isHidden());
    EXPECT_EQ(t.Deceased->text(), QStringLiteral("Short Stone"));
    EXPECT_EQ(t.StoneStockMsg->text(), QStringLiteral("Not enough stock for this stone !"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone opened : Short Stone"));
    t.WaitAuthClick();
    t.StoneGridSelectCell(0, 1);
    EXPECT_EQ(t.StoneRow, none12);
    EXPECT_EQ(t.StoneStockMsg->text(), QStringLiteral("This stone is not in stock !"));
    EXPECT_TRUE(t.YardSpecial->isChecked());
    EXPECT_FALSE(t.YardInformed->isChecked());
    // Asks whether the box would show inside StoneDet, whatever the state of the widgets around
    // it. Only the order that carries a number shows the box.
    EXPECT_TRUE(t.StoneAuth->isVisibleTo(t.StoneDet));
    EXPECT_EQ(t.StoneAuth->text(), QStringLiteral("123456"));
    t.StoneGridSelectCell(0, 2);
    EXPECT_EQ(t.StoneRow, free3);
    EXPECT_EQ(t.StoneStockMsg->text(), QString());
    EXPECT_FALSE(t.StoneAuth->isVisibleTo(t.StoneDet));
    // The heading row and an empty row change nothing.
    t.StoneGridSelectCell(0, 0);
    // Two orders are listed, so row 5 is empty. The order already open must stay open.
    t.StoneGridSelectCell(0, 5);
    EXPECT_EQ(t.StoneRow, free3);

    // A branch town's user may not change an authorised order.
    TombPan& b = open(QStringLiteral("Borelo"));
    b.WaitCutClick();
    b.StoneGridSelectCell(0, 1);
    // Opening an order sets the lock afresh each time: the authorised order disables the fields,
    // and the waiting one opened after it must enable them again.
    EXPECT_FALSE(b.Deceased->isEnabled());
    EXPECT_FALSE(b.Button8->isEnabled());
    EXPECT_EQ(b.StoneStockMsg->text(), QString());   // head office's stock check only
    b.WaitAuthClick();
    b.StoneGridSelectCell(0, 1);
    EXPECT_TRUE(b.Deceased->isEnabled());
    EXPECT_TRUE(b.Button8->isEnabled());
}

TEST_F(QueueTest, RightsOpenThePanelAndCloseWritesItsRow) {
    QString none(141, QLatin1Char('1'));
    // Every other right stays granted, so the refusal can only come from positions 27 to 32.
    for (int r = 27; r <= 32; ++r) none[r] = QLatin1Char('0');
    TombPan& t = open(QStringLiteral("Head Office"), none);
    EXPECT_TRUE(t.isHidden());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("View Tombstones")));
    QString one = none;
    // Position 31 alone is enough to open the panel, but not to start a new order, which asks for
    // a right of its own.
    one[31] = QLatin1Char('1');
    TombPan& u = open(QStringLiteral("Head Office"), one);
    EXPECT_FALSE(u.isHidden());
    u.NewStoneClick();   // a cash sale needs "New Tombstone"
    EXPECT_TRUE(u.StonePages->isHidden());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("New Tombstone")));
    u.CloseStoneClick();
    EXPECT_TRUE(u.isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Tombstone exit."));
    EXPECT_EQ(lastAudit().member, QString());
}

}  // namespace
