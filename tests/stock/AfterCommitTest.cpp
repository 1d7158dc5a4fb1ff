// Every save of the stock maintenance panel, cut off right after its COMMIT
// or left with an unknown outcome: a save that stood is told as saved and is
// never written twice by a second press; one whose outcome is unknown keeps
// its entries, and the next press looks it up before it saves anything again.
#include <functional>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Rules.h"

using namespace testing_hvx;

namespace {

class StockAfterCommitTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        sysinfo::setNow(QDateTime(QDate(2024, 6, 14), QTime(9, 30)));
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 2);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 0);
        givenStock(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 1);
        givenItems(QStringLiteral("CF001"), QStringLiteral("Borelo"), {QStringLiteral("P1"), QStringLiteral("P2")});
    }
    struct Save {
        const char* what;
        std::function<void()> ready;      // opens its panel and fills it in
        QPushButton* button;
        QWidget* panel;
        QString written;                  // a count the save raises by one
        QString says;                     // how the operator's messages name it
    };
    std::vector<Save> saves() {
        return {
            {"new stock code",
             [this] {
                 s->AddItem->click();
                 s->NewSCode->setText(QStringLiteral("NW001"));
                 s->NewSOH->setText(QStringLiteral("3"));
                 s->NewSDes->setText(QStringLiteral("New Widget"));
                 pick(s->ComboBox6, QStringLiteral("Borelo"));
                 s->Edit61->setText(QStringLiteral("10"));
                 s->Edit62->setText(QStringLiteral("20"));
             },
             s->AddOk, s->StockAdd, QStringLiteral("select count(*) from stock where StockCode = 'NW001'"), QStringLiteral("The stock item NW001")},
            {"booking in",
             [this] {
                 s->Button2->click();
                 s->InCode->setText(QStringLiteral("CF001"));
                 pick(s->StockInBr, QStringLiteral("Borelo"));
                 s->AmIn->setText(QStringLiteral("5"));
                 s->Descr->setText(QStringLiteral("Delivery AC"));
             },
             s->NewSave, s->StockIn, QStringLiteral("select count(*) from stockmove where Description = 'Delivery AC'"),
             QStringLiteral("The incoming stock")},
            {"booking out",
             [this] {
                 s->OutStock->click();
                 s->OutCode->setText(QStringLiteral("CF001"));
                 pick(s->StockOutBr, QStringLiteral("Borelo"));
                 s->OutCodeExit();
                 pick(s->ComboBox270, QStringLiteral("P1"));
                 s->DescrOut->setText(QStringLiteral("Damaged AC"));
             },
             s->OutSave, s->StockOut, QStringLiteral("select count(*) from stockmove where Description = 'Stock out :Damaged AC' or Description = 'Damaged AC'"),
             QStringLiteral("The outgoing stock")},
            {"transfer",
             [this] {
                 s->TranStock->click();
                 pick(s->ComboBox25, QStringLiteral("CF001"));
                 s->ComboBox25Change();
                 pick(s->ComboBox26, QStringLiteral("Borelo"));
                 s->ComboBox26Exit();
                 pick(s->ComboBox27, QStringLiteral("Castry"));
                 pick(s->ComboBox269, QStringLiteral("P2"));
             },
             s->TranNow, s->Panel9, QStringLiteral("select count(*) from stockmove where Description like 'Transferred to Castry%'"),
             QStringLiteral("The transfer")},
            {"built item",
             [this] {
                 s->BuilIt->click();
                 pick(s->BuiltBranch, QStringLiteral("Borelo"));
                 s->BuiltBranchChange();
                 pick(s->BuiltItem, QStringLiteral("CF002"));
                 s->BuiltItemChange();
                 pick(s->AddStock, QStringLiteral("CF001"));
                 s->AddAm->setText(QStringLiteral("1"));
                 s->AddNow->click();
             },
             s->BuiltSave, s->BuiltIt, QStringLiteral("select count(*) from stockbuilt"), QStringLiteral("The built item")},
            {"prices",
             [this] {
                 s->StockAdjust->click();
                 pick(s->ComboBox16, QStringLiteral("CF002"));
                 s->combobox16Change();
                 s->Edit63->setText(QStringLiteral("12.50"));
                 s->Edit64->setText(QStringLiteral("2500"));
             },
             s->OkStockAdj, s->EditStockAmount, QStringLiteral("select count(*) from stock where StockCode = 'CF002' and BuyPrice = '1250'"),
             QStringLiteral("The prices")},
        };
    }
};

TEST_F(StockAfterCommitTest, EverySaveThatStoodIsToldSavedAndNotMadeTwice) {
    open();
    for (const Save& k : saves()) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        k.ready();
        ASSERT_TRUE(k.button->isVisibleTo(s) && k.button->isEnabled());
        const qlonglong before = count(k.written);
        const QString stock = snapshot();
        dropAfterSave(win->db());
        k.button->click();
        win->db().faults = nullptr;
        win->db().ensureConnected();   // as the next click's guard does
        EXPECT_EQ(count(k.written), before + 1);
        for (const QString& e : dialogs.errors) {
            EXPECT_TRUE(e.contains(QStringLiteral(", but "))) << e.toStdString();
            EXPECT_FALSE(e.contains(QStringLiteral("not saved")) || e.contains(QStringLiteral("may have been"))) << e.toStdString();
        }
        if (k.panel->isHidden()) continue;
        // Still offered: a second press writes no second row.
        const QString saved = snapshot();
        EXPECT_NE(saved, stock);
        k.button->click();
        EXPECT_EQ(count(k.written), before + 1) << "pressed again";
    }
}

// The answer to the COMMIT is lost and the server cannot be asked: the panel
// keeps its entries, and the next press looks the save up. Found on file, it
// is told so and nothing is written again; not on file, it is saved then, once.
TEST_F(StockAfterCommitTest, AnUnknownOutcomeIsLookedUpBeforeAnythingIsSavedAgain) {
    const struct {
        const char* fault;
        CommitFault f;
        bool onFile;
    } faults[] = {{"answer lost", CommitFault::Unknown, true}, {"never reached the server", CommitFault::UnknownNotSent, false}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        clearTables();
        SetUp();
        open();
        for (const Save& k : saves()) {
            SCOPED_TRACE(k.what);
            dialogs.errors.clear();
            dialogs.messages.clear();
            k.ready();
            const qlonglong before = count(k.written);
            injectCommitFault(win->db(), f.f);
            k.button->click();
            win->db().faults = nullptr;
            win->db().settings().outcomeWaitMs = 15000;
            ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(dialogs.errors[0].startsWith(k.says + QStringLiteral(" may have been saved"))) << dialogs.errors[0].toStdString();
            EXPECT_EQ(count(k.written), before + (f.onFile ? 1 : 0));
            // Still on screen with what was entered, and not saved again by the look-up.
            ASSERT_FALSE(k.panel->isHidden());
            k.button->click();
            EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(count(k.written), before + 1);
            if (f.onFile) {
                ASSERT_FALSE(dialogs.messages.isEmpty());
                EXPECT_EQ(dialogs.messages.last(), k.says + QStringLiteral(" was saved: it was looked up and found on file. Nothing was saved again."));
                EXPECT_TRUE(k.panel->isHidden());
            }
        }
        win.reset();
    }
}

// The rights are asked as they stand when Save is pressed: withdrawn in the
// users row while the operator stays logged in, no save writes anything.
TEST_F(StockAfterCommitTest, ARightWithdrawnWhileLoggedInStopsEverySave) {
    open();
    storeRights(win->session.userId, {stock::kEditStock, stock::kTransferStock}, false);
    for (const Save& k : saves()) {
        SCOPED_TRACE(k.what);
        k.ready();
        const QString before = snapshot();
        k.button->click();
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(k.panel->isHidden());
    }
}

}  // namespace
