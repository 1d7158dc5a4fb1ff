// Two desks on one member's tab editors: what one desk saved stays when the
// other saves another field; the same field changed on both is told to the
// later one, nothing of it written, and its second press writes it. An on/off
// field has no other value: the same switch on both desks is made once.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include "MembersFixture.h"
#include "members/AdditionalsPanel.h"
#include "members/AlertsPanel.h"
#include "members/NotesTab.h"
#include "members/PolicySettingsPanel.h"
#include "support/TwoDesks.h"

using namespace testing_hvx;

namespace {

const QString kSwitchedMember = QStringLiteral("00001234");

// An editor of on/off fields: `a` switches field A on a desk (`back`: the
// other way) and saves, `b` switches field B and saves; `readA`/`readB` as
// the database holds them.
struct Switches {
    const char* name;
    std::function<void(MainWindow&)> open;
    std::function<void(MainWindow&, bool back)> a;
    std::function<void(MainWindow&)> b;
    std::function<QString()> readA, readB;
    QString switchedA, backA, switchedB;
};

class TabEditsTest : public MembersTest {
protected:
    static MembersPanel& panel(MainWindow& d) { return *d.get<MembersPanel>(); }
    QString one(const QString& sql, const db::Params& p = {}) {
        const db::Result r = db().query(sql, p);
        return r.empty() ? QStringLiteral("<none>") : r.first().str(0);
    }
    QString lidnoOf(const QString& table, qlonglong id) {
        return one(QStringLiteral("select lidno from %1 where tranid = ?").arg(table), {id});
    }

    // A member of its own each round, with two notes: A edits the first, B the second.
    std::vector<twodesks::Editor> editors() {
        const auto noteOf = [this](qlonglong id, const char* description) {
            return one(QStringLiteral("select TranComment from tblcomments where lidno = ? and TranDescr = ?"),
                       {lidnoOf(QStringLiteral("tblcomments"), id), QString::fromLatin1(description)});
        };
        const auto premium = [this](const char* column) {
            return [this, column](qlonglong id) {
                return one(QStringLiteral("select %1 from tblpremium where tranid = ?").arg(QLatin1String(column)), {id});
            };
        };
        const auto settings = [](MainWindow& d) { return d.get<PolicySettingsPanel>(); };
        return {
            {"notes: one note's text, another note's text",
             [this](MainWindow& a, MainWindow& b) {
                 const QString lidno = QStringLiteral("0000%1").arg(3000 + ++round_);
                 Member x;
                 x.lidno = lidno;
                 givenMember(x);
                 db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) values "
                                          "(?, '2016/1/8', 'Card', 'Wants a card', 'Peter'), (?, '2016/1/9', 'Call', 'Call him', 'Peter')"),
                           {lidno, lidno});
                 const qlonglong id = one(QStringLiteral("select tranid from tblcomments where lidno = ? and TranDescr = 'Card'"), {lidno})
                                          .toLongLong();
                 for (MainWindow* d : {&a, &b}) {
                     openOn(*d, lidno);
                     panel(*d).Pages->setCurrentWidget(panel(*d).Home);
                     panel(*d).Pages->setCurrentWidget(panel(*d).Notes);
                     panel(*d).NoteList->click(0, 1);
                 }
                 return id;
             },
             {[](MainWindow& d, const QString& v) { panel(d).NotesDet->setPlainText(v); },
              [](MainWindow& d) { panel(d).SaveNote->click(); }, [noteOf](qlonglong id) { return noteOf(id, "Card"); },
              QStringLiteral("Card sent"), QStringLiteral("Card posted")},
             {[](MainWindow& d, const QString& v) {
                  panel(d).NoteList->click(0, 2);
                  panel(d).NotesDet->setPlainText(v);
              },
              [](MainWindow& d) { panel(d).SaveNote->click(); }, [noteOf](qlonglong id) { return noteOf(id, "Call"); },
              QStringLiteral("Called back"), QStringLiteral("Call again")}},
            {"premium table: cover amount, age to",
             [this, settings](MainWindow& a, MainWindow& b) {
                 db().exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, "
                                          "PremActiveAfterNoM, InsurerContr, CoverAmount, comision) "
                                          "values (1, 2, 1, 18, 65, 30, 6, '5', 'R 5000', '')"));
                 const qlonglong id = qlonglong(db().lastInsertId());
                 for (MainWindow* d : {&a, &b}) {
                     d->action(QStringLiteral("PolicyInformation1"))->trigger();
                     const ui::StringGrid& g = *settings(*d)->PolGrid;
                     int row = 1;
                     while (row < g.rowCount() && g.cell(9, row) != QString::number(id)) ++row;
                     settings(*d)->PolGrid->click(0, row);
                 }
                 return id;
             },
             {[settings](MainWindow& d, const QString& v) { settings(d)->PolCover->setText(v); },
              [settings](MainWindow& d) { settings(d)->OkNewPol->click(); }, premium("CoverAmount"), QStringLiteral("R 6000"),
              QStringLiteral("R 7000")},
             {[settings](MainWindow& d, const QString& v) { settings(d)->PolAgeTo->setText(v); },
              [settings](MainWindow& d) { settings(d)->OkNewPol->click(); }, premium("PremAgeTo"), QStringLiteral("70"),
              QStringLiteral("71")}},
        };
    }

    std::vector<Switches> switches() {
        return {
            {"alerts: postal address flag, ID number flag",
             [](MainWindow& d) {
                 openOn(d, kSwitchedMember);
                 d.action(QStringLiteral("BranchAlert1"))->trigger();
             },
             [](MainWindow& d, bool back) {
                 d.get<AlertsPanel>()->checks[0]->setChecked(!back);
                 d.get<AlertsPanel>()->AlertOk->click();
             },
             [](MainWindow& d) {
                 d.get<AlertsPanel>()->checks[1]->setChecked(true);
                 d.get<AlertsPanel>()->AlertOk->click();
             },
             [this] { return one(QStringLiteral("select substr(newprelidno, 1, 1) from lededata where lidno = ?"), {kSwitchedMember}); },
             [this] { return one(QStringLiteral("select substr(newprelidno, 2, 1) from lededata where lidno = ?"), {kSwitchedMember}); },
             QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("Y")},
            // Field A: policy 00002002 removed (back: added again); field B: 00002001 removed.
            {"additional policies: the second policy, the first policy",
             [](MainWindow& d) {
                 openOn(d, kSwitchedMember);
                 d.action(QStringLiteral("Additionals1"))->trigger();
             },
             [](MainWindow& d, bool back) {
                 AdditionalsPanel* a = d.get<AdditionalsPanel>();
                 if (!back) {
                     a->removes[1]->click();
                     return;
                 }
                 a->AddAdd->click();
                 a->PolToAdd->setText(QStringLiteral("00002002"));
                 a->AddAddPolNow->click();
             },
             [](MainWindow& d) { d.get<AdditionalsPanel>()->removes[0]->click(); },
             [this] { return slotsHolding(QStringLiteral("00002002")); }, [this] { return slotsHolding(QStringLiteral("00002001")); },
             QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")},
        };
    }
    QString slotsHolding(const QString& number) {
        QStringList cols;
        for (int k = 1; k <= 10; ++k) cols << QStringLiteral("coalesce(secpol%1 = ?, 0)").arg(k);
        return one(QStringLiteral("select ") + cols.join(QStringLiteral(" + ")) + QStringLiteral(" from extrapol where mainpol = ?"),
                   db::Params(10, number) << kSwitchedMember);
    }
    void givenSwitchedMember() {
        givenMember({});
        for (int i = 1; i <= 2; ++i) {
            Member x;
            x.lidno = QStringLiteral("0000200%1").arg(i);
            givenMember(x);
        }
        db().exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol1premie, secpol2, secpol2premie) "
                                 "values (?, '00002001', '100', '00002002', '100')"),
                  {kSwitchedMember});
    }
    int round_ = 0;
};

TEST_F(TabEditsTest, AnotherDesksSaveStaysAndTheSameFieldIsToldBeforeItIsWrittenOver) {
    loginAs();
    MainWindow& a = *win;
    MainWindow& b = secondDesk();
    twodesks::run(dialogs, a, b, editors());
}

TEST_F(TabEditsTest, AnotherDesksSwitchStaysAndTheSameSwitchOnBothDesksIsMadeOnce) {
    loginAs();
    MainWindow& a = *win;
    MainWindow& b = secondDesk();
    givenSwitchedMember();
    for (const Switches& e : switches()) {
        SCOPED_TRACE(e.name);
        // B switches a field A leaves alone; A's save of another field keeps it.
        e.open(a);
        e.open(b);
        e.b(b);
        e.a(a, false);
        EXPECT_EQ(e.readA(), e.switchedA);
        EXPECT_EQ(e.readB(), e.switchedB) << "the other desk's switch was lost";
        // Both switch field A back: no clash, and nothing made twice.
        e.open(a);
        e.open(b);
        e.a(b, true);
        dialogs.messages.clear();
        e.a(a, true);
        EXPECT_EQ(e.readA(), e.backA);
        EXPECT_EQ(e.readB(), e.switchedB);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    }
}

}  // namespace
