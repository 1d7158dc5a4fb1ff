// Two workstations on one order: each extra page writes only what its
// operator changed, a change made meanwhile at the other desk stays, and a
// field both changed is told before anything is written over it.
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "TombFixture.h"
#include "platform/print/Printers.h"
#include "shared/Session.h"

using namespace testing_hvx;

namespace {

class EditorsTest : public TombTest {
protected:
    void SetUp() override {
        TombTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    void TearDown() override {
        print::setPrinterListForTests(std::nullopt);
        TombTest::TearDown();
    }
    static void openOrder(TombPan& t, qlonglong id) {
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGrid->click(0, 1);
        ASSERT_EQ(t.StoneRow, id);
    }
};

// One field of an extra page: how a desk types it and saves it.
struct Field {
    const char* column;
    std::function<void(TombPan&, const QString&)> type;   // opens its page and types the value
    QPushButton* TombPan::*save;
    QLabel* TombPan::*said;
};

const Field kPlan{"workplan",
                  [](TombPan& t, const QString& v) {
                      t.Button332->click();
                      t.Memo4->setPlainText(v);
                  },
                  &TombPan::Button335, &TombPan::Panel133Said};
const Field kComments{"mancomm",
                      [](TombPan& t, const QString& v) {
                          t.Button428->click();
                          t.MgmtMemo->setPlainText(v);
                      },
                      &TombPan::Button430, &TombPan::MgmtSaid};
const Field kAmount{"ordnr",
                    [](TombPan& t, const QString& v) {
                        t.Button365->click();
                        t.Edit560->setText(v);
                    },
                    &TombPan::Button534, &TombPan::Label24Said};
const Field kPayer{"ordpay",
                   [](TombPan& t, const QString& v) {
                       t.Button365->click();
                       ui::choose(t.ComboBox238, v);
                   },
                   &TombPan::Button534, &TombPan::Label24Said};
const Field kPastel{"pastord",
                    [](TombPan& t, const QString& v) {
                        t.Button365->click();
                        t.Edit708->setText(v);
                    },
                    &TombPan::Button366, &TombPan::Label24Said};

// The values of a field: B's change of it, A's own, B's and A's on the same field.
struct Editor {
    const char* name;
    Field a, b;
    QStringList valuesA;   // A's, then B's and A's again on the same field
    QString valueB;
};

TEST_F(EditorsTest, EachDeskKeepsWhatTheOtherSaved) {
    const Editor editors[] = {
        {"workshop plan", kPlan, kComments, {"Polish Monday", "Letters first", "Letters last"}, "Phone the family"},
        {"management comments", kComments, kPlan, {"Family phoned", "Call again", "Do not call"}, "Polish Friday"},
        {"order request amount", kAmount, kPayer, {"2100", "2200", "2300"}, "Client"},
        {"purchase order number", kPastel, kAmount, {"P-21", "P-22", "P-23"}, "4100"},
    };
    // Both are management users and may print the order.
    TombPan& a = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    Operator ob;
    ob.code = QStringLiteral("TOMBDESK");
    ob.name = QStringLiteral("Orin Halvest");
    ob.branch = QStringLiteral("Head Office");
    MainWindow& deskB = secondDesk(ob);
    TombPan& b = *deskB.get<TombPan>();
    b.TombStClick();
    for (MainWindow* d : {win.get(), &deskB}) d->session.PrinterOn = QStringLiteral("N");
    print::Recorder printed;
    auto column = [&](qlonglong id, const char* c) {
        return one(QStringLiteral("select coalesce(`%1`, '') from tombstone where tranid = ?").arg(QString::fromLatin1(c)), {id});
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        const qlonglong id = givenOrder({{"workplan", "Plan as taken"}, {"mancomm", "Comments as taken"}, {"ordnr", "1000"},
                                         {"ordpay", "Branch"}, {"pastord", "P-0"}});
        openOrder(a, id);
        openOrder(b, id);

        // B changes a field A leaves alone, A its own: both stand.
        e.b.type(b, e.valueB);
        (b.*e.b.save)->click();
        e.a.type(a, e.valuesA[0]);
        (a.*e.a.save)->click();
        EXPECT_EQ(column(id, e.b.column), e.valueB);
        EXPECT_EQ(column(id, e.a.column), e.valuesA[0]);

        // Both change the same field: A is told and writes nothing, until A presses again.
        openOrder(b, id);
        e.a.type(b, e.valuesA[1]);
        (b.*e.a.save)->click();
        ASSERT_EQ(column(id, e.a.column), e.valuesA[1]);
        e.a.type(a, e.valuesA[2]);
        (a.*e.a.save)->click();
        EXPECT_TRUE((a.*e.a.said)->text().contains(QStringLiteral(" is now \"%1\"").arg(e.valuesA[1])))
            << (a.*e.a.said)->text().toStdString();
        EXPECT_EQ(column(id, e.a.column), e.valuesA[1]);
        (a.*e.a.save)->click();
        EXPECT_EQ(column(id, e.a.column), e.valuesA[2]);
        EXPECT_EQ(column(id, e.b.column), e.valueB);
    }
}

// An opening that fails leaves no order on the pages: nothing of the order
// shown before can be written while another was asked for.
TEST_F(EditorsTest, AFailedOpeningLeavesNoOrderToWrite) {
    TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    const qlonglong shown = givenOrder({{"workplan", "Plan as taken"}});
    const struct {
        const char* what;
        std::function<void()> open;
        const char* said;
    } cases[] = {
        {"an order gone from the list",
         [&] {
             fillRows(*t.StoneGrid, {{QStringLiteral("999999"), QStringLiteral("x"), {}, {}, {}, {}, {}}});
             t.StoneGrid->click(0, 1);
         },
         "no longer on file"},
        {"an identity number not found",
         [&] {
             t.Edit441->setText(QStringLiteral("7001015800083"));
             t.Button224->click();
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openOrder(t, shown);
        t.Button332->click();
        t.Memo4->setPlainText(QStringLiteral("Typed before the other opening"));
        dialogs.messages.clear();
        c.open();
        EXPECT_TRUE(t.StonePages->isHidden());
        EXPECT_TRUE(t.Panel133->isHidden());
        EXPECT_FALSE(t.Button335->isVisibleTo(&t));
        EXPECT_EQ(t.StoneRow, 0);
        if (c.said) EXPECT_TRUE(dialogs.messages.value(0).contains(QLatin1String(c.said))) << dialogs.messages.value(0).toStdString();
        else EXPECT_FALSE(t.SearchNotFound->isHidden());
        EXPECT_EQ(one(QStringLiteral("select workplan from tombstone where tranid = ?"), {shown}), QStringLiteral("Plan as taken"));
    }
}

}  // namespace
