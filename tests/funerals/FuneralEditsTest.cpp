// The editors of a saved arrangement keep what another desk saved: the
// pages, the workshop's bookings, the management comment and the tracked
// kilometres.
#include <QtGui/QAction>

#include "ArrangeFixture.h"
#include "support/TwoDesks.h"
#include "funerals/TrackedKm.h"
#include "funerals/Workshop.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

// Holds one saved funeral row, on which both tests work. The row's starting values differ from
// what the tests type, so an overwritten or a lost value shows when the column is read back.
class FuneralEditsTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // Fills each column that column() reads in this file, so no check starts from an empty
        // field.
        db().exec(QStringLiteral("insert into funeral (DecName, DecId, Branch, ReportName, ReportPhone, bnveh, bnlowcomm, mancomm, netstkm1, "
                                 "chugpe) values ('Nomsa Khumalo', '5501010001088', 'Borelo', 'Sipho', '082', 'V1', 'note', 'comment', "
                                 "'100', '28.1')"));
        // Read straight after the insert: a later insert on the same connection would change what
        // lastInsertId() returns.
        id = qlonglong(db().lastInsertId());
    }
    // Reads the value from the database, not from a screen, so it shows what was really saved. The
    // name is put into the SQL text because a placeholder can stand for a value but not for a
    // column; pass only column names written in the tests.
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
        // A failed ASSERT ends this helper only and records the failure; the calling test runs on.
        ASSERT_TRUE(win->session.loggedIn);
    }
    qlonglong id = 0;
};

// These three take the window as an argument, so one and the same lambda can drive either desk.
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

    // The id comes through a lambda. The opening triggers the register's action before it selects
    // the row, and a selection that fails is a test failure here.
    const auto open = twodesks::onBoth([this] { return id; }, [](MainWindow& w, qlonglong arrangement) {
        w.action(QStringLiteral("ViewArrangements1"))->trigger();
        ASSERT_TRUE(pages(w).FunGridSelectCell(arrangement));
    });
    // Finds the field by object name at each call, in the window it is handed. The captured
    // pointer stays valid because the names are string literals. findChild() gives null for an
    // unknown name, so the name must match a line edit on the pages.
    auto edit = [](const char* name) {
        return [name](MainWindow& w, const QString& t) { pages(w).findChild<QLineEdit*>(QString::fromLatin1(name))->setText(t); };
    };
    // A twin of edit(): findChild() also matches on the type, so a QPlainTextEdit needs its own
    // lookup.
    auto memo = [](const char* name) {
        return [name](MainWindow& w, const QString& t) { pages(w).findChild<QPlainTextEdit*>(QString::fromLatin1(name))->setPlainText(t); };
    };
    auto saveArrangement = [](MainWindow& w) { pages(w).SaveFunArr->click(); };
    // The booking fields are typed on the pages, but their save button belongs to the workshop,
    // reached after Button353 on the pages.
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
    // The record is one for every row: each desk's values, and A's over B's.
    const auto field = [this](std::function<void(MainWindow&, const QString&)> set, std::function<void(MainWindow&)> save, const char* col,
                              const char* caption) {
        // The reader ignores the id it is given: column() reads the fixture's row.
        return twodesks::Field{set, save, [this, col](qlonglong) { return column(col); }, QStringLiteral("A's own"),
                               QStringLiteral("B first"), QString::fromLatin1(caption), true, QStringLiteral("A later")};
    };
    // Takes the field by value and changes the copy. That lets bookingNr serve twice below: as it
    // stands for the bookings, and with "B's own" for the management comment.
    const auto theirs = [](twodesks::Field f) {
        f.one = QStringLiteral("B's own");
        return f;
    };
    const twodesks::Field bookingNr = field(edit("Edit549"), saveBookings, "bnveh", "Vehicle Booking Nr");
    // Each editor pairs two different columns of the same row. The management comment is paired
    // with a booking number that goes through another save button, so the two saves must also
    // spare each other's columns.
    const std::vector<twodesks::Editor> editors = {
        {"arrangement pages", open, field(edit("ReportName"), saveArrangement, "ReportName", "Person Reporting"),  // #28
         theirs(field(edit("ReportPhone"), saveArrangement, "ReportPhone", "Contact Nr."))},
        {"workshop bookings", open, bookingNr, theirs(field(memo("Memo10"), saveBookings, "bnlowcomm", "Lowering Booking Nr notes"))},  // #33
        {"management comment", open, field(memo("Memo20"), saveComment, "mancomm", "Management Comments"), theirs(bookingNr)},  // #34
        {"tracked kilometres", open,  // #32
         field(
             [](MainWindow& w, const QString& t) {
                 tracked(w).legs[0].odo1->setText(t);
                 tracked(w).legs[0].filled->setChecked(true);
             },
             saveKm, "netstkm1", "Take To Mortuary OdoMeter 1"),
         theirs(field([](MainWindow& w, const QString& t) { tracked(w).Edit585->setText(t); }, saveKm, "chugpe", "Church GPS East"))},
    };
    // A conflict here is told in a message or an error box.
    twodesks::run({dialogs, *win, b, [](MainWindow&) { return QString(); }}, editors);
}

// The register's opening of an arrangement no longer on file leaves the
// pages showing the one before: none of its panels saves them.
TEST_F(FuneralEditsTest, AFailedOpeningLeavesThePagesNothingToSave) {
    manager();
    // Inserting a row and deleting it yields an id that was once real and is surely gone, with no
    // need to guess a free number.
    db().exec(QStringLiteral("insert into funeral (DecName, Branch) values ('Gone Arrangement', 'Borelo')"));
    const qlonglong gone = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("delete from funeral where tranid = ?"), {gone});
    win->action(QStringLiteral("ViewArrangements1"))->trigger();
    ViewArrange& v = pages(*win);
    FunWorkshop& k = workshop(*win);
    // A good opening comes first, so the pages still hold this row when the next one fails. A save
    // that slipped through would land in it, and column() reads this very row.
    ASSERT_TRUE(v.FunGridSelectCell(id));
    EXPECT_TRUE(v.SaveFunArr->isEnabled());
    EXPECT_FALSE(v.FunGridSelectCell(gone));
    EXPECT_FALSE(v.SaveFunArr->isEnabled()) << "Save stays on for pages that are not the arrangement chosen";
    // The lambdas refer to the test's locals, so the cases must not outlive it.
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
        // Emptied for each case, so the last check counts only this refusal's message.
        dialogs.messages.clear();
        dialogs.errors.clear();
        c.type();
        // click() does nothing on a disabled button. Turning it on makes the click reach the
        // handler, which has to refuse by itself.
        c.save->setEnabled(true);   // whatever turns it on again
        c.save->click();
        EXPECT_EQ(column(c.column), before);
        EXPECT_FALSE((dialogs.messages + dialogs.errors).join(QString()).isEmpty()) << "the refusal says nothing";
    }
}

}  // namespace
