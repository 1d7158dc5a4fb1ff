// The editors of a saved arrangement keep what another desk saved: the
// pages, the workshop's bookings, the management comment and the tracked
// kilometres.
#include <QtGui/QAction>

#include "ArrangeFixture.h"
#include "TwoDesks.h"
#include "funerals/TrackedKm.h"
#include "funerals/Workshop.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

class FuneralEditsTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        db().exec(QStringLiteral("insert into funeral (DecName, DecId, Branch, ReportName, ReportPhone, bnveh, bnlowcomm, mancomm, netstkm1, "
                                 "chugpe) values ('Nomsa Khumalo', '5501010001088', 'Borelo', 'Sipho', '082', 'V1', 'note', 'comment', "
                                 "'100', '28.1')"));
        id = qlonglong(db().lastInsertId());
    }
    QString column(const char* c) {
        return db().query(QStringLiteral("select `%1` as v from funeral where tranid = ?").arg(QString::fromLatin1(c)), {id}).first().str(u"v");
    }
    // A management user of the head office logged in on the first desk.
    void manager() {
        Operator o;
        o.name = QStringLiteral("Tobi Varnell");
        o.branch = QStringLiteral("Head Office");
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        ASSERT_TRUE(win->session.loggedIn);
    }
    std::function<QString()> stored(const char* c) {
        return [this, c] { return column(c); };
    }
    qlonglong id = 0;
};

ViewArrange& pages(MainWindow& w) { return *w.get<ViewArrange>(); }
FunWorkshop& workshop(MainWindow& w) { return *w.get<FunWorkshop>(); }
FunTrackedKm& tracked(MainWindow& w) { return *w.get<FunTrackedKm>(); }

TEST_F(FuneralEditsTest, EachEditorKeepsWhatAnotherDeskSaved) {
    // Two management users of the head office: both update bookings and comments.
    manager();
    Operator other;
    other.code = QStringLiteral("MGR2");
    other.name = QStringLiteral("Orin Halvest");
    other.branch = QStringLiteral("Head Office");
    MainWindow& b = secondDesk(other);

    auto open = [this](MainWindow& w) {
        w.action(QStringLiteral("ViewArrangements1"))->trigger();
        ASSERT_TRUE(pages(w).FunGridSelectCell(id));
    };
    auto edit = [](const char* name) {
        return [name](MainWindow& w, const QString& t) { pages(w).findChild<QLineEdit*>(QString::fromLatin1(name))->setText(t); };
    };
    auto memo = [](const char* name) {
        return [name](MainWindow& w, const QString& t) { pages(w).findChild<QPlainTextEdit*>(QString::fromLatin1(name))->setPlainText(t); };
    };
    auto saveArrangement = [](MainWindow& w) { pages(w).SaveFunArr->click(); };
    auto saveBookings = [](MainWindow& w) {
        pages(w).Button353->click();
        workshop(w).Button355->click();
    };
    auto saveComment = [](MainWindow& w) {
        workshop(w).Button388->click();
        workshop(w).Button435->click();
    };
    auto saveKm = [](MainWindow& w) {
        pages(w).Button217->click();
        tracked(w).Button218->click();
    };
    const DeskField bookingNr{QStringLiteral("Vehicle Booking Nr"), edit("Edit549"), saveBookings, stored("bnveh")};
    const DeskEditor editors[] = {
        {"arrangement pages", open,
         {QStringLiteral("Person Reporting"), edit("ReportName"), saveArrangement, stored("ReportName")},
         {QStringLiteral("Contact Nr."), edit("ReportPhone"), saveArrangement, stored("ReportPhone")}},
        {"workshop bookings", open, bookingNr,
         {QStringLiteral("Lowering Booking Nr notes"), memo("Memo10"), saveBookings, stored("bnlowcomm")}},
        {"management comment", open, {QStringLiteral("Management Comments"), memo("Memo20"), saveComment, stored("mancomm")}, bookingNr},
        {"tracked kilometres", open,
         {QStringLiteral("Take To Mortuary OdoMeter 1"),
          [](MainWindow& w, const QString& t) {
              tracked(w).legs[0].odo1->setText(t);
              tracked(w).legs[0].filled->setChecked(true);
          },
          saveKm, stored("netstkm1")},
         {QStringLiteral("Church GPS East"), [](MainWindow& w, const QString& t) { tracked(w).Edit585->setText(t); }, saveKm,
          stored("chugpe")}},
    };
    for (const DeskEditor& e : editors) twoDesks(e, *win, b, dialogs);
}

// The register's opening of an arrangement no longer on file leaves the
// pages showing the one before: none of its panels saves them.
TEST_F(FuneralEditsTest, AFailedOpeningLeavesThePagesNothingToSave) {
    manager();
    db().exec(QStringLiteral("insert into funeral (DecName, Branch) values ('Gone Arrangement', 'Borelo')"));
    const qlonglong gone = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("delete from funeral where tranid = ?"), {gone});
    win->action(QStringLiteral("ViewArrangements1"))->trigger();
    ViewArrange& v = pages(*win);
    FunWorkshop& k = workshop(*win);
    ASSERT_TRUE(v.FunGridSelectCell(id));
    EXPECT_TRUE(v.SaveFunArr->isEnabled());
    EXPECT_FALSE(v.FunGridSelectCell(gone));
    EXPECT_FALSE(v.SaveFunArr->isEnabled()) << "Save stays on for pages that are not the arrangement chosen";
    struct Case { const char* column; std::function<void()> type; QPushButton* save; };
    const Case cases[] = {
        {"ReportName", [&] { v.ReportName->setText(QStringLiteral("changed")); }, v.SaveFunArr},
        {"bnveh", [&] { v.findChild<QLineEdit*>(QStringLiteral("Edit549"))->setText(QStringLiteral("changed")); }, k.Button355},
        {"mancomm", [&] { v.Memo20->setPlainText(QStringLiteral("changed")); }, k.Button435},
        {"chugpe", [&] { tracked(*win).Edit585->setText(QStringLiteral("changed")); }, tracked(*win).Button218},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString before = column(c.column);
        dialogs.messages.clear();
        dialogs.errors.clear();
        c.type();
        c.save->setEnabled(true);   // whatever turns it on again
        c.save->click();
        EXPECT_EQ(column(c.column), before);
        EXPECT_FALSE((dialogs.messages + dialogs.errors).join(QString()).isEmpty()) << "the refusal says nothing";
    }
}

}  // namespace
