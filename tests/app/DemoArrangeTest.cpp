// The demo's arrangements are what the wizard writes: each one, reopened and
// priced by its pages, comes to the totals stored with it; its deceased has
// an identity number of his or her own; the authorised ones' goods left stock
// once, and a cancel puts back exactly what left.
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <map>

#include "app/Demo.h"
#include "core/ChangePassPanel.h"
#include "core/Demo.h"
#include "funerals/ArrangePanel.h"
#include "funerals/AuthCancel.h"
#include "funerals/FunReceipt.h"
#include "members/MemberRules.h"
#include "platform/sysinfo/SysInfo.h"
#include "stock/Api.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class DemoArrangeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        demo::prepareDemoFolder(folder());
        app::seedDemo(db(), QStringLiteral("qlm"), folder());
    }
    // A demo operator's first login, with its password change.
    std::unique_ptr<MainWindow> firstLogin(const QString& code, const QString& password) {
        auto w = makeWindow();
        login(*w, code, password);
        auto* p = w->get<ChangePassPanel>();
        p->Edit436->setText(QStringLiteral("73915"));
        p->Edit756->setText(QStringLiteral("4411"));
        p->Edit757->setText(QStringLiteral("5522"));
        p->Newpass->setText(QStringLiteral("pw47xy"));
        p->NewPass1->setText(QStringLiteral("pw47xy"));
        p->ChangePassNowClick();
        EXPECT_TRUE(w->session.loggedIn);
        return w;
    }
    using OnHand = std::map<QString, qlonglong>;   // code@branch -> on hand
    OnHand onHand() {
        OnHand out;
        for (const db::Row& r : db().query(QStringLiteral("select StockCode, Branch, OnHand from stock")))
            out[r.str(u"StockCode") + QLatin1Char('@') + r.str(u"Branch")] += r.toInt(u"OnHand");
        return out;
    }
    // What the arrangement's "Funeral : " rows (or its cancel's) moved, by code@branch.
    OnHand moved(const db::Row& f, const char* prefix) {
        OnHand out;
        const QString reason = QString::fromLatin1(prefix) + f.str(u"DecName") + QLatin1Char(' ') + f.str(u"LidNo");
        for (const db::Row& m : db().query(QStringLiteral("select StockCode, Branch, MoveAmount from stockmove where Description = ?"), {reason}))
            out[m.str(u"StockCode") + QLatin1Char('@') + m.str(u"Branch")] += m.str(u"MoveAmount").toLongLong();
        return out;
    }
};

TEST_F(DemoArrangeTest, EachArrangementReopenedPricesToItsStoredTotals) {
    const db::Result rows = db().query(QStringLiteral("select tranid, DecName, Branch, sub, vat, invamount, Balance, Rec1Am, Rec2Am, Rec3Am "
                                                      "from funeral order by tranid"));
    ASSERT_GE(rows.size(), 8u);
    // Borelo's cashier steps Borelo's (page 2 offers the programmes of the
    // operator's own branch), Head Office the others.
    auto borelo = firstLogin(QStringLiteral("BORELO"), QStringLiteral("borelo1"));
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    auto admin = firstLogin(QStringLiteral("ADMIN"), QStringLiteral("admin1"));
    for (const db::Row& f : rows) {
        SCOPED_TRACE(f.str(u"DecName").toStdString());
        MainWindow& w = f.str(u"Branch") == QLatin1String("Borelo") ? *borelo : *admin;
        auto* v = w.get<ViewArrange>();
        w.action(QStringLiteral("ViewArrangements1"))->trigger();
        ASSERT_TRUE(v->FunGridSelectCell(f.toInt(u"tranid")));
        v->FunArr->hide();
        v->FunArrP2->show();
        v->NextP2Click();
        ASSERT_FALSE(v->FunArrP3->isHidden());
        EXPECT_EQ(v->Label883->text(), f.str(u"sub"));
        EXPECT_EQ(v->Label886->text(), f.str(u"vat"));
        EXPECT_EQ(v->Total->text().mid(12), f.str(u"invamount"));
        // The receipts taken lowered the balance from the total.
        qlonglong paid = 0;
        for (const char* c : {"Rec1Am", "Rec2Am", "Rec3Am"}) paid += f.str(QString::fromLatin1(c)).toLongLong();
        EXPECT_EQ(funerals::funrec::centsOf(f.str(u"Balance")).value_or(-1) + paid, funerals::funrec::centsOf(f.str(u"invamount")).value_or(-2));
        v->CancelP3Click();
    }
    EXPECT_EQ(dialogs.errors, QStringList());
}

TEST_F(DemoArrangeTest, EveryDeceasedHasAValidIdNumberOfTheirOwn) {
    QMap<QString, QString> whose;
    for (const db::Row& f : db().query(QStringLiteral("select DecName, DecId from funeral"))) {
        const QString id = f.str(u"DecId"), name = f.str(u"DecName");
        EXPECT_TRUE(members::idValid(id)) << name.toStdString() << " " << id.toStdString();
        EXPECT_EQ(whose.value(id, name), name) << id.toStdString();
        whose.insert(id, name);
    }
    // A body with one of them is that deceased's own.
    for (const db::Row& b : db().query(QStringLiteral("select f.DecName, b.name, b.bodytag from funeral f join body b on b.idno = f.DecId")))
        EXPECT_EQ(b.str(u"name"), b.str(u"DecName")) << b.str(u"bodytag").toStdString();
}

TEST_F(DemoArrangeTest, AuthorisedGoodsLeftStockOnceAndACancelPutsBackWhatLeft) {
    const db::Result authorised =
        db().query(QStringLiteral("select tranid, DecName, LidNo, authcan, stockdone, cofitem, Branch from funeral where authno is not null"));
    ASSERT_GE(authorised.size(), 3u);
    for (const db::Row& f : authorised) {
        SCOPED_TRACE(f.str(u"DecName").toStdString());
        const OnHand out = moved(f, "Funeral : ");
        EXPECT_GE(out.size(), 3u);   // the coffin, the shroud and the flowers at least
        const QString used = db().query(QStringLiteral("select coalesce(used, '') as u from stockitem where itemnr = ? and branch = ?"),
                                        {f.str(u"cofitem"), f.str(u"Branch")})
                                 .first()
                                 .str(u"u");
        if (f.str(u"authcan") == QLatin1String("Y")) {
            EXPECT_EQ(moved(f, "Funeral cancelled : "), out);
            EXPECT_TRUE(f.isNull(u"stockdone"));
            EXPECT_EQ(used, QString());
        } else {
            EXPECT_EQ(f.str(u"stockdone"), QStringLiteral("Y"));
            EXPECT_EQ(used, QStringLiteral("funeral : ") + f.str(u"DecName"));
        }
    }

    // Head Office cancels Nomsa Khumalo's: what left comes back, nothing else moves.
    const db::Row nomsa = db().query(QStringLiteral("select tranid, DecName, LidNo from funeral where DecName = 'Nomsa Khumalo'")).first();
    const OnHand before = onHand(), left = moved(nomsa, "Funeral : ");
    auto w = firstLogin(QStringLiteral("ADMIN"), QStringLiteral("admin1"));
    const funerals::authcancel::Outcome o = funerals::authcancel::cancel(db(), w->session, *w->get<StockApi>(), nomsa.toInt(u"tranid"),
                                                                         QStringLiteral("Demo"), w->session.installName + QStringLiteral(" Policy"));
    ASSERT_EQ(o.result, funerals::authcancel::Result::Done);
    EXPECT_EQ(o.notFound, QStringList());
    const OnHand after = onHand();
    for (const auto& [key, n] : after) EXPECT_EQ(n - before.at(key), left.count(key) ? left.at(key) : 0) << key.toStdString();
}

}  // namespace
