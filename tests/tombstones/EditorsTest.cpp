// Two workstations on one order: each extra page writes only what its
// operator changed, a change made meanwhile at the other desk stays, and a
// field both changed is told before anything is written over it.
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "TombFixture.h"
#include "platform/print/Printers.h"
#include "shared/Session.h"
#include "support/TwoDesks.h"

using namespace testing_hvx;

namespace {

// Drives the tombstone panel through its own buttons and then reads the tombstone table, so a
// check covers both what the operator sees and what was stored. A Page value describes one field
// without being tied to a desk, which lets the first test use the same descriptions at two main
// windows and leave the order of steps to twodesks::run. The second test works at one desk and
// makes a later opening fail while text is still unsaved. Both start from openOrder, which puts
// the order into the grid and confirms that StoneRow took it.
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
        // Row 0 of the grid is the heading, so the single row filled here is row 1, with the
        // order's number in column 0, where the click lands.
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGrid->click(0, 1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would carry on with whatever order the panel held before.
        ASSERT_EQ(t.StoneRow, id);
    }
};

// One field of an extra page: how a desk types it and saves it.
struct Page {
    // Put into the SQL text by field() below, so it must be the exact name of a column of
    // tombstone.
    const char* column;
    std::function<void(TombPan&, const QString&)> type;   // opens its page and types the value
    // A pointer to member, not a widget: it is resolved with ->* or .* at the moment of use, so
    // one Page serves the panels of both desks.
    QPushButton* TombPan::*save;
    QLabel* TombPan::*said;
};

const Page kPlan{"workplan",
                  [](TombPan& t, const QString& v) {
                      t.Button332->click();
                      t.Memo4->setPlainText(v);
                  },
                  &TombPan::Button335, &TombPan::Panel133Said};
const Page kComments{"mancomm",
                      [](TombPan& t, const QString& v) {
                          t.Button428->click();
                          t.MgmtMemo->setPlainText(v);
                      },
                      &TombPan::Button430, &TombPan::MgmtSaid};
// Shares its save button with kPayer, so one press of Button534 covers both fields. That is the
// case where a change to one could carry a stale value of the other along.
const Page kAmount{"ordnr",
                    [](TombPan& t, const QString& v) {
                        t.Button365->click();
                        t.Edit560->setText(v);
                    },
                    &TombPan::Button534, &TombPan::Label24Said};
const Page kPayer{"ordpay",
                   [](TombPan& t, const QString& v) {
                       t.Button365->click();
                       ui::choose(t.ComboBox238, v);
                   },
                   &TombPan::Button534, &TombPan::Label24Said};
// On the same page as the amount and the payer and with the same label, but saved by a button of
// its own.
const Page kPastel{"pastord",
                    [](TombPan& t, const QString& v) {
                        t.Button365->click();
                        t.Edit708->setText(v);
                    },
                    &TombPan::Button366, &TombPan::Label24Said};

// The lines the extra pages tell a desk.
QString redLines(MainWindow& w) {
    const TombPan& t = *w.get<TombPan>();
    QStringList said;
    // Three pages are enough: kPayer and kPastel report on the same label as kAmount, and adding
    // them would only repeat its line.
    for (const Page* p : {&kPlan, &kComments, &kAmount}) said << (t.*p->said)->text();
    return said.join(QLatin1Char('\n'));
}

TEST_F(EditorsTest, EachDeskKeepsWhatTheOtherSaved) {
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
    // Not referred to again; it counts by staying alive until the test ends, after the run over
    // all editors.
    print::Recorder printed;
    // Makes a new order for each use, with all five columns filled, and opens it at both desks
    // before anyone types. Both therefore start from the same stored values, and the number
    // returned is what the reading function below looks the row up by.
    const auto order = [&](MainWindow& da, MainWindow& db) {
        const qlonglong id = givenOrder({{"workplan", "Plan as taken"}, {"mancomm", "Comments as taken"}, {"ordnr", "1000"},
                                         {"ordpay", "Branch"}, {"pastord", "P-0"}});
        openOrder(*da.get<TombPan>(), id);
        openOrder(*db.get<TombPan>(), id);
        return id;
    };
    // A page's field on a desk's order: this desk's value, the other desk's on
    // the same field, and this desk's over it.
    const auto field = [this](const Page& f, const char* one, const char* two = "", const char* three = "") {
        const char* column = f.column;
        // The Page is captured by copy and the panel is fetched from the window passed in, so the
        // finished Field depends on no local of this lambda and works at either desk.
        twodesks::Field field{[f](MainWindow& w, const QString& v) { f.type(*w.get<TombPan>(), v); },
                               [f](MainWindow& w) { (w.get<TombPan>()->*f.save)->click(); },
                               [this, column](qlonglong id) {
                                   // The parameter called one hides the fixture's method of that
                                   // name, hence this->one. A column name cannot be bound to a
                                   // question mark, so it goes in through arg, while the order's
                                   // number is bound. A null column reads as empty text.
                                   return this->one(QStringLiteral("select coalesce(`%1`, '') from tombstone where tranid = ?").arg(QLatin1String(column)),
                                                    {id});
                               },
                               QString::fromUtf8(one), QString::fromUtf8(two), QString(), true, QString::fromUtf8(three)};
        field.said = [f](MainWindow& w) { return (w.get<TombPan>()->*f.said)->text(); };
        return field;
    };
    // Each row pairs a field both desks fight over, with its three values, and a second field with
    // one value only. For the workshop plan, Polish Monday is this desk's text, Letters first the
    // other desk's, and Letters last is written over that. The amount is paired with the payer
    // behind the same save button, the purchase order number with a field behind a different one.
    const std::vector<twodesks::Editor> editors = {
        {"workshop plan", order, field(kPlan, "Polish Monday", "Letters first", "Letters last"), field(kComments, "Phone the family")},  // #57
        {"management comments", order, field(kComments, "Family phoned", "Call again", "Do not call"), field(kPlan, "Polish Friday")},  // #58
        {"order request amount", order, field(kAmount, "2100", "2200", "2300"), field(kPayer, "Client")},                            // #59
        {"purchase order number", order, field(kPastel, "P-21", "P-22", "P-23"), field(kAmount, "4100")},                              // #59
    };
    // The lambdas fetch the panel from the window anew each time, so it must still be the one that
    // open() prepared.
    ASSERT_EQ(&a, win->get<TombPan>());
    twodesks::run({dialogs, *win, deskB, redLines}, editors);
}

// An opening that fails leaves no order on the pages: nothing of the order
// shown before can be written while another was asked for.
TEST_F(EditorsTest, AFailedOpeningLeavesNoOrderToWrite) {
    TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    const qlonglong shown = givenOrder({{"workplan", "Plan as taken"}});
    // A null said means the failure is not told in a message; the SearchNotFound widget is checked
    // instead.
    const struct {
        const char* what;
        std::function<void()> open;
        const char* said;
    } cases[] = {
        {"an order gone from the list",
         [&] {
             // The grid offers a number for which this test made no order, like a list that has
             // gone out of date.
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
        // Needed in each round, since the case before it ends with StoneRow at 0.
        openOrder(t, shown);
        t.Button332->click();
        t.Memo4->setPlainText(QStringLiteral("Typed before the other opening"));
        // Emptied after the order is open, so that value(0) below can only be a message from the
        // failed opening.
        dialogs.messages.clear();
        c.open();
        EXPECT_TRUE(t.StonePages->isHidden());
        EXPECT_TRUE(t.Panel133->isHidden());
        // isVisibleTo also takes hidden parents below the panel into account, where isHidden looks
        // at the button's own flag alone.
        EXPECT_FALSE(t.Button335->isVisibleTo(&t));
        EXPECT_EQ(t.StoneRow, 0);
        if (c.said) EXPECT_TRUE(dialogs.messages.value(0).contains(QLatin1String(c.said))) << dialogs.messages.value(0).toStdString();
        else EXPECT_FALSE(t.SearchNotFound->isHidden());
        // The typed text was never saved, so the row must still hold its first value in both
        // rounds.
        EXPECT_EQ(one(QStringLiteral("select workplan from tombstone where tranid = ?"), {shown}), QStringLiteral("Plan as taken"));
    }
}

}  // namespace
