// Who may act on an order is asked at the click: every writing button of the
// tombstone panel, pressed through its widget by an operator who lacks its
// right (or is not of the party that may, or is held to another branch),
// writes nothing and says why; with it, the write happens. The right is
// taken away in the users row after the order is opened, while the operator
// stays logged in, so a button left enabled is met by the check itself and
// the login's copy does not count; granted back there, the press writes
// although the login's copy now lacks it. The audit rows name the order's member, never the
// member panel's.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "support/StoredRights.h"
#include "TombFixture.h"
#include "members/Api.h"
#include "platform/print/Printers.h"
#include "shared/Session.h"
#include "tombstones/StepPanel.h"

using namespace testing_hvx;

namespace {

class RightsTest : public TombTest {
protected:
    void SetUp() override {
        TombTest::SetUp();
        win.reset();
    }
    // The order on the pages as a click on its row opens it.
    void openByClick(TombPan& t, qlonglong id) {
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGrid->click(0, 1);
        ASSERT_EQ(t.StoneRow, id);
    }
    // Every refusal the panel shows, on its labels or in a message box.
    QStringList said(TombPan& t) {
        QStringList out = dialogs.messages;
        for (const QLabel* l : t.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("You may not"))) out << l->text();
        return out;
    }
    QTemporaryDir files_;
};

struct Case {
    const char* button;
    int right;   // taken away before the click; -1: the party (the senior or management users) is left instead
    QHash<QString, QString> order;
    std::function<void(TombPan&, qlonglong)> ready;   // the clicks up to the one that writes (on the order given)
    std::function<void(TombPan&)> press;   // the click that writes
    QString state;                         // what that click changes (:id the order)
    QString why;                           // the refusal names it
};

void act(TombPan& t, qlonglong = 0) {
    t.Button275->click();
    ASSERT_FALSE(t.Panel115->isHidden());
}

void ok(TombPan& t, QPushButton* step) {
    step->click();
    ASSERT_FALSE(t.Panel115->ActNow->isHidden());
    t.Panel115->StoneNext->click();
}

QString stored(const char* c) { return QStringLiteral("select coalesce(`%1`, '<null>') from tombstone where tranid = :id").arg(QString::fromLatin1(c)); }

TEST_F(RightsTest, EveryWritingButtonAsksAtTheClick) {
    const QString picture = files_.filePath(QStringLiteral("front.jpeg"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xff\xd8\xff\xe0 a small picture");
    }
    const QHash<QString, QString> payable = {{"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"}, {"yard", "Private"},
                                             {"roadacc", "Tar road"},        {"obsam", "150"},          {"stoneam", "4500"},
                                             {"InvAmount", "5350"},          {"balance", "5350"},       {"coldate", "2026-04-10"},
                                             {"AuthNo", "TR-1"}};
    const auto with = [&](std::initializer_list<std::pair<const char*, const char*>> more) {
        QHash<QString, QString> o = payable;
        for (const auto& [k, v] : more) o.insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return o;
    };
    const auto none = [](TombPan&, qlonglong) {};
    const Case cases[] = {
        {"Save of a new order", 28, {},
         [this](TombPan& t, qlonglong) {
             t.NewStone->click();
             typeCashSale(t);
         },
         [](TombPan& t) { t.Button8->click(); },
         QStringLiteral("select count(*) from tombstone where Deceased = 'Thandi Mokoena'"), QStringLiteral("New Tombstone")},
        {"Save of a stored order", 28, with({}), [](TombPan& t, qlonglong) { t.Deceased->setText(QStringLiteral("Changed Name")); },
         [](TombPan& t) { t.Button8->click(); }, stored("Deceased"), QStringLiteral("New Tombstone")},
        // Boxes the login disables, typed into anyway.
        {"Save of a late fee", 128, with({}), [](TombPan& t, qlonglong) { t.LateFee->setText(QStringLiteral("750")); },
         [](TombPan& t) { t.Button8->click(); }, stored("latefee"), QStringLiteral("Tombstone late fees")},
        {"Save of an authorisation number", 29, with({}), [](TombPan& t, qlonglong) { t.TRNr->setText(QStringLiteral("TR-2")); },
         [](TombPan& t) { t.Button8->click(); }, stored("AuthNo"), QStringLiteral("Authorize Tombstone")},
        {"Claim", 28, with({{"Claimed", "None"}}), act, [](TombPan& t) { ok(t, t.Panel115->ClaimNow); }, stored("Claimed"),
         QStringLiteral("New Tombstone")},
        {"Authorize", 29, with({}), act, [](TombPan& t) { ok(t, t.Panel115->AuthNow); }, stored("AuthName"),
         QStringLiteral("Authorize Tombstone")},
        {"Cut", 30, with({{"AuthName", "Auth Person"}}), act, [](TombPan& t) { ok(t, t.Panel115->CutNow); }, stored("StoneCut"),
         QStringLiteral("Cut Tombstone")},
        {"Done", 31, with({{"AuthName", "Auth Person"}, {"StoneCut", "Cut Person"}, {"Stonedone", "N"}}),
         [](TombPan& t, qlonglong) {
             act(t);
             t.Panel115->CheckBox423->click();
         },
         [](TombPan& t) { ok(t, t.Panel115->BlastStone); }, stored("Stonedone"), QStringLiteral("Erect Tombstone")},
        {"Transport", 31, with({{"AuthName", "Auth Person"}, {"StoneCut", "Cut Person"}, {"Stonedone", "Done Person"}}), act,
         [](TombPan& t) { ok(t, t.Panel115->Button279); }, stored("transname"), QStringLiteral("Erect Tombstone")},
        {"Erect / Collect", 31, with({{"transname", "Driver Person"}}), act, [](TombPan& t) { ok(t, t.Panel115->ErectNow); },
         stored("StoneErect"), QStringLiteral("Erect Tombstone")},
        {"Return to WS", 99, with({{"transname", "Driver Person"}, {"Destination", "Branch"}, {"ErectDate", "2025-08-01"}}), act,
         [](TombPan& t) { ok(t, t.Panel115->Button281); }, stored("retname"), QStringLiteral("Reurn undelivered")},
        {"Re-Use", 31, with({{"transname", "Driver Person"}, {"retname", "Return Person"}}), act,
         [](TombPan& t) { ok(t, t.Panel115->Button282); }, stored("reusewho"), QStringLiteral("Erect Tombstone")},
        {"Received", 29, with({}), act, [](TombPan& t) { t.Panel115->Button280->click(); }, stored("docrecwho"),
         QStringLiteral("Authorize Tombstone")},
        {"Reset Not Paid", -1, with({}), none, [](TombPan& t) { t.Button617->click(); }, stored("Claimed"),
         QStringLiteral("TombSeniorUsers")},
        {"Clear Amounts", -1, with({}), none, [](TombPan& t) { t.Button580->click(); }, stored("InvAmount"),
         QStringLiteral("TombSeniorUsers")},
        {"Auth Now", 29, with({}),
         [](TombPan& t, qlonglong) {
             t.Button221->click();
             t.Edit439->setText(QStringLiteral("Marble book ordered from the quarry"));
         },
         [](TombPan& t) { t.Button314->click(); }, QStringLiteral("select count(*) from tombauth"), QStringLiteral("Authorize Tombstone")},
        {"Update of a returned stone", 106, with({{"transname", "Driver Person"}, {"retname", "Return Person"}}),
         [](TombPan& t, qlonglong id) {
             t.ReturnStock->click();
             for (int r = 1; r < t.sg45->rowCount(); ++r)
                 if (t.sg45->cell(0, r) == QString::number(id)) t.sg45->click(1, r);
             if (!t.CheckBox443->isChecked()) t.CheckBox443->click();
         },
         [](TombPan& t) { t.Button318->click(); }, stored("wherestto"), QStringLiteral("Stones back to stock")},
        {"Save of a receipt", 32, with({}),
         [](TombPan& t, qlonglong) {
             t.NewTombRec->click();
             t.tombamount->setText(QStringLiteral("100"));
         },
         [](TombPan& t) { t.TombRecSave->click(); }, stored("Rec1Nr"), QStringLiteral("TombStone Receipt")},
        {"Save of the workshop plan", 30, with({}),
         [](TombPan& t, qlonglong) {
             t.Button332->click();
             t.Memo4->setPlainText(QStringLiteral("Polish on Monday"));
         },
         [](TombPan& t) { t.Button335->click(); }, stored("workplan"), QStringLiteral("Cut Tombstone")},
        {"Save of the order request", 110, with({}),
         [](TombPan& t, qlonglong) {
             t.Button365->click();
             t.Edit560->setText(QStringLiteral("2500"));
         },
         [](TombPan& t) { t.Button534->click(); }, stored("ordnr"), QStringLiteral("Print Order")},
        {"Print of the purchase order", 110, with({}),
         [](TombPan& t, qlonglong) {
             t.Button365->click();
             t.Edit560->setText(QStringLiteral("2500"));
             t.Edit708->setText(QStringLiteral("P-17"));
         },
         [](TombPan& t) { t.Button366->click(); }, stored("pastord"), QStringLiteral("Print Order")},
        {"Save of the management comments", -1, with({}),
         [](TombPan& t, qlonglong) {
             t.Button428->click();
             t.MgmtMemo->setPlainText(QStringLiteral("Phone the family"));
         },
         [](TombPan& t) { t.Button430->click(); }, stored("mancomm"), QStringLiteral("ManagementUsers")},
        {"Upload of an image", 30, with({}),
         [&picture](TombPan& t, qlonglong) {
             t.Button225->click();
             t.Button227->click();
             t.ImageDesc->setText(QStringLiteral("Front of the stone"));
             t.ImageFile->setText(picture);
         },
         [](TombPan& t) { t.Button228->click(); }, QStringLiteral("select count(*) from stoneimage"), QStringLiteral("Cut Tombstone")},
    };
    // Rights whose loss alone does not refuse (another of the button's rights stands) are taken away with it.
    const QHash<int, QList<int>> alsoTaken = {{28, {29}}, {30, {28, 29, 31, 32}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Tobi Varnell is a senior and a management user as the settings name them.
        TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
        win->session.PrinterOn = QStringLiteral("N");
        print::Recorder printed;
        for (const bool may : {false, true}) {
            SCOPED_TRACE(may ? "with it" : "without it");
            dialogs.messages.clear();
            qlonglong id = 0;
            if (!c.order.isEmpty()) {
                id = givenOrder(c.order);
                openByClick(t, id);
            }
            c.ready(t, id);
            Session& s = win->session;
            const QString rights = loginCopy(s), name = s.UserName;
            std::vector<int> taken;
            if (c.right >= 0) taken.push_back(c.right);
            for (int r : alsoTaken.value(c.right)) taken.push_back(r);
            if (!may && c.right < 0) s.UserName = QStringLiteral("Tomb Clerk");
            if (!may) storeRights(s.userId, taken, false);
            else
                for (int r : taken) setInLoginCopy(s, r, false);
            QString sql = c.state;
            sql.replace(QStringLiteral(":id"), QString::number(id));
            const QString before = one(sql);
            c.press(t);
            if (!may) storeRights(s.userId, taken, true);
            s.SecureString = rights;
            s.UserName = name;
            if (may) {
                EXPECT_NE(one(sql), before);
                continue;
            }
            EXPECT_EQ(one(sql), before);
            const QStringList told = said(t);
            EXPECT_TRUE(!told.isEmpty() && told.last().contains(c.why)) << told.join(QStringLiteral(" | ")).toStdString();
            if (c.order.isEmpty()) t.Button6->click();
        }
    }
}

// An operator held to one branch (UserLock) changes only that branch's orders.
TEST_F(RightsTest, ABranchLockedOperatorChangesOnlyItsBranchsOrders) {
    const qlonglong borelo = givenOrder({{"Branch", "Borelo"}, {"Claimed", "None"}});
    const qlonglong castry = givenOrder({{"Branch", "Castry"}, {"Claimed", "None"}});
    TombPan& t = open(QStringLiteral("Castry"));
    db().exec(QStringLiteral("update users set UserLock = 'Castry' where tranid = ?"), {win->session.userId});
    openByClick(t, borelo);
    act(t);
    ok(t, t.Panel115->ClaimNow);
    EXPECT_EQ(one(QStringLiteral("select Claimed from tombstone where tranid = ?"), {borelo}), QStringLiteral("None"));
    EXPECT_TRUE(t.Panel115->ActNow->isHidden());
    EXPECT_TRUE(t.Panel115->StepSaid->text().contains(QStringLiteral("held to branch Castry")));
    openByClick(t, castry);
    act(t);
    ok(t, t.Panel115->ClaimNow);
    EXPECT_EQ(one(QStringLiteral("select Claimed from tombstone where tranid = ?"), {castry}), win->session.UserName);
}

// A number issued at a branch is not spent there by an operator who may not
// authorise: the branch cannot authorise itself.
TEST_F(RightsTest, ABranchDoesNotSpendANumberItIssuedItself) {
    QString cashier(141, QLatin1Char('1'));
    cashier[29] = QLatin1Char('0');
    {
        TombPan& m = open(QStringLiteral("Borelo"));
        m.Button221->click();
        m.Edit439->setText(QStringLiteral("Marble book ordered from the quarry"));
        m.Button314->click();
        EXPECT_TRUE(m.Label1924->text().startsWith(QStringLiteral("Please provide branch with auth no : "))) << m.Label1924->text().toStdString();
    }
    const db::Row issued = db().query(QStringLiteral("select authno, username, branch, used from tombauth")).first();
    EXPECT_EQ(issued.str(u"username"), QStringLiteral("Tomb Clerk 1"));
    EXPECT_EQ(issued.str(u"branch"), QStringLiteral("Borelo"));
    const QString nr = issued.str(u"authno");
    for (const char* branch : {"Borelo", "Castry"}) {
        SCOPED_TRACE(branch);
        TombPan& t = open(QString::fromLatin1(branch), cashier);
        typeCashSale(t, QStringLiteral("12"));
        t.StoneAuth->setText(nr);
        t.Button8->click();
        const bool own = qstrcmp(branch, "Borelo") == 0;
        EXPECT_EQ(one(QStringLiteral("select count(*) from tombstone")), own ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(one(QStringLiteral("select used from tombauth")), own ? QStringLiteral("N") : QStringLiteral("Y"));
        if (own) {
            EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("your own branch"))) << t.StoneSaid->text().toStdString();
        }
    }
}

// The order's audit rows carry its member (the claim's member number), or
// none for a cash sale, whatever the member panel last showed; the two
// senior corrections of money write one row each.
TEST_F(RightsTest, AuditRowsNameTheOrdersMember) {
    const qlonglong claimed = givenOrder({{"Deceased", "Moses Sithole"}, {"ismemb", "00100005"}, {"balance", "5200"}, {"coldate", "2026-04-10"}});
    const qlonglong sale = givenOrder({{"Deceased", "Grace Dube"}, {"ismemb", "N"}});
    TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    auto* members = win->get<MembersApi>();
    ASSERT_NE(members, nullptr);
    auto* shown = members->panel()->findChild<QLabel*>(QStringLiteral("CurrentMem"));
    ASSERT_NE(shown, nullptr);
    shown->setText(QStringLiteral("00999999"));   // the member panel's last member, no order's
    const auto named = [&](const QString& like) {
        return one(QStringLiteral("select group_concat(concat(Member, '|', Description) order by tranid separator ';') from accesslog "
                                  "where Description like ?"),
                   {like});
    };
    openByClick(t, claimed);
    t.Button580->click();
    t.Button617->click();
    openByClick(t, sale);
    t.Button580->click();
    EXPECT_EQ(named(QStringLiteral("Tombstone opened : %")),
              QStringLiteral("00100005|Tombstone opened : Moses Sithole;|Tombstone opened : Grace Dube"));
    EXPECT_EQ(named(QStringLiteral("Tombstone amounts cleared : %")),
              QStringLiteral("00100005|Tombstone amounts cleared : Moses Sithole (amount 5200, balance 5200);"
                             "|Tombstone amounts cleared : Grace Dube (amount 5200, balance <null>)")
                  .replace(QStringLiteral("<null>"), QString()));
    EXPECT_EQ(named(QStringLiteral("Tombstone reset not paid : %")), QStringLiteral("00100005|Tombstone reset not paid : Moses Sithole"));
    // The search, found and not found.
    db().exec(QStringLiteral("update tombstone set decid = '5501015800089' where tranid = ?"), {claimed});
    t.Edit441->setText(QStringLiteral("5501015800089"));
    t.Button224->click();
    t.Edit441->setText(QStringLiteral("5501015800090"));
    t.Button224->click();
    EXPECT_EQ(named(QStringLiteral("Tombstone search %")),
              QStringLiteral("00100005|Tombstone search found : 5501015800089;|Tombstone search not found : 5501015800090"));
}

}  // namespace
