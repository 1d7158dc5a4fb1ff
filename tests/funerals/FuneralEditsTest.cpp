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
    Operator o;
    o.name = QStringLiteral("Tobi Varnell");
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    win = makeWindow();
    login(*win, o.code, o.password);
    ASSERT_TRUE(win->session.loggedIn);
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
         {QStringLiteral("ReportName"), edit("ReportName"), saveArrangement, stored("ReportName")},
         {QStringLiteral("ReportPhone"), edit("ReportPhone"), saveArrangement, stored("ReportPhone")}},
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

}  // namespace
