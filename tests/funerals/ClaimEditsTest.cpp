// The claim screens keep what another desk saved, and save only a record
// they wholly show: claims, claim notifications and repatriation claims.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "../members/MembersFixture.h"
#include "TwoDesks.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/ClaimPanel.h"
#include "funerals/Repat.h"
#include "members/MembersPanel.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/WelcomePanel.h"

using namespace testing_hvx;

namespace {

class ClaimEditsTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        givenMember({});
        db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimStatus, AccountNr, Comments, cashfuneral, ClaimApp, paid) "
                                 "values ('00001234', '7', 'Waiting', '111', 'first comment', '0', 'N', 'N')"));
        claim = qlonglong(db().lastInsertId());
        db().exec(QStringLiteral("insert into claimnotify (BranchClaim, LidNo, Deceased, CauseDeath, CheckList, Accepted, PersonReport, "
                                 "Claimant, branch, claimtype, datedone) values ('BC-1', '00001234', 'TJ Mokoena MainMember', "
                                 "'Natural Causes', '000000000000000000', '0', 'Lerato', 'Sipho', 'Borelo', 'Cash', current_timestamp)"));
        notice = qlonglong(db().lastInsertId());
        db().exec(QStringLiteral("insert into claimsrepat (LidNo, DateReceived, ReportBy, CompName, ClaimStatus) "
                                 "values ('00001234', current_timestamp, 'Reporter', 'Company', 'Waiting')"));
        repat = qlonglong(db().lastInsertId());
    }
    std::function<QString()> stored(const char* table, const char* column, const qlonglong& key) {
        return [this, table, column, &key] {
            const db::Result r = db().query(QStringLiteral("select `%1` as v from %2 where tranid = ?").arg(QLatin1String(column), QLatin1String(table)),
                                            {key});
            return r.empty() ? QStringLiteral("<none>") : r.first().str(u"v");
        };
    }
    qlonglong claim = 0, notice = 0, repat = 0;
};

MembersPanel& member(MainWindow& w) { return *w.get<MembersPanel>(); }

// The member open on the desk, its Claims tab entered again.
void onClaimsTab(MainWindow& w) {
    MembersPanel& m = member(w);
    if (m.isHidden()) w.welcome->BitBtn1->click();
    if (m.EditFind->text() == QStringLiteral("00001234")) m.EditFindChange(m.EditFind);
    else m.EditFind->setText(QStringLiteral("00001234"));
    m.Pages->setCurrentWidget(m.Home);
    m.Pages->setCurrentWidget(m.Claims);
}

// The claim chosen in the member's claims list (as listed, or read again first).
void openClaim(MainWindow& w, qlonglong tranid, bool listAgain = true) {
    if (listAgain) onClaimsTab(w);
    ui::StringGrid* g = member(w).claimGrid();
    for (int row = 1; row < g->rowCount(); ++row)
        if (g->cell(6, row) == QString::number(tranid)) {
            w.get<ClaimDet>()->ClaimGridSelectCell(0, row);
            return;
        }
    ADD_FAILURE() << "claim " << tranid << " is not listed";
}

void openNotification(MainWindow& w) {
    onClaimsTab(w);
    w.action(QStringLiteral("ClaimNotification1"))->trigger();
}

QString redLines(MainWindow& w) { return w.get<ClaimDet>()->ClaimSaid->text() + QLatin1Char('\n') + w.get<ClaimNot>()->ErrorMess->text(); }

TEST_F(ClaimEditsTest, EachEditorKeepsWhatAnotherDeskSaved) {
    loginAs();
    Operator other;
    other.code = QStringLiteral("DESK2");
    other.name = QStringLiteral("Second Clerk");
    MainWindow& b = secondDesk(other);

    auto line = [](std::function<QLineEdit*(MainWindow&)> field) {
        return [field](MainWindow& w, const QString& t) { field(w)->setText(t); };
    };
    const DeskEditor editors[] = {
        {"claim", [this](MainWindow& w) { openClaim(w, claim); },
         {QStringLiteral("Comments"), [](MainWindow& w, const QString& t) { w.get<ClaimDet>()->ClaimNote->setPlainText(t); },
          [](MainWindow& w) { w.get<ClaimDet>()->ClaimSave->click(); }, stored("claims", "Comments", claim)},
         {QStringLiteral("Account Nr"), line([](MainWindow& w) { return w.get<ClaimDet>()->ClAccNr; }), [](MainWindow& w) { w.get<ClaimDet>()->ClaimSave->click(); },
          stored("claims", "AccountNr", claim)}},
        {"claim notification", openNotification,
         {QStringLiteral("Person Reporting Death"), line([](MainWindow& w) { return w.get<ClaimNot>()->Reporting; }), [](MainWindow& w) { w.get<ClaimNot>()->SaveNot->click(); },
          stored("claimnotify", "PersonReport", notice)},
         {QStringLiteral("Claimant"), line([](MainWindow& w) { return w.get<ClaimNot>()->Claimant; }), [](MainWindow& w) { w.get<ClaimNot>()->SaveNot->click(); },
          stored("claimnotify", "Claimant", notice)}},
        {"repatriation claim", [this](MainWindow& w) { w.get<RepatClaimPan>()->openClaim(repat); },
         {QStringLiteral("Reported By"), line([](MainWindow& w) { return w.get<RepatClaimPan>()->Edit70; }), [](MainWindow& w) { w.get<RepatClaimPan>()->SaveRepat->click(); },
          stored("claimsrepat", "ReportBy", repat)},
         {QStringLiteral("Company Name"), line([](MainWindow& w) { return w.get<RepatClaimPan>()->Edit71; }), [](MainWindow& w) { w.get<RepatClaimPan>()->SaveRepat->click(); },
          stored("claimsrepat", "CompName", repat)}},
    };
    for (const DeskEditor& e : editors) twoDesks(e, *win, b, dialogs, redLines);
}

// A screen whose last opening failed still shows the record before: its
// Save is off, and a Save that finds none open says so and writes nothing.
TEST_F(ClaimEditsTest, AFailedOpeningLeavesNothingToSave) {
    loginAs();
    db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimStatus) values ('00001234', '8', 'Waiting')"));
    const qlonglong gone = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("insert into claimsrepat (LidNo, ReportBy) values ('00001234', 'Gone')"));
    const qlonglong goneRepat = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("insert into claimnotify (BranchClaim, LidNo, Deceased, claimtype, datedone) "
                             "values ('BC-2', '00001234', 'Zola Mokoena', 'Cash', current_timestamp)"));
    const qlonglong goneNotice = qlonglong(db().lastInsertId());
    MainWindow& w = *win;
    struct Case {
        const char* name;
        std::function<void()> openFirst, openGone;
        QPushButton* save;
        std::function<void()> type;
        std::function<QString()> said;
        std::function<QString()> first;   // the record shown, on file
    };
    ClaimDet* d = w.get<ClaimDet>();
    ClaimNot* n = w.get<ClaimNot>();
    RepatClaimPan* r = w.get<RepatClaimPan>();
    const Case cases[] = {
        {"claim", [&] { openClaim(w, claim); },
         [&] {
             onClaimsTab(w);
             db().exec(QStringLiteral("delete from claims where tranid = ?"), {gone});
             openClaim(w, gone, false);
         },
         d->ClaimSave, [&] { d->ClAccNr->setText(QStringLiteral("999")); }, [&] { return d->ClaimSaid->text(); },
         stored("claims", "AccountNr", claim)},
        {"claim notification", [&] { openNotification(w); },
         [&] {
             db().exec(QStringLiteral("update claimnotify set Deceased = 'Renamed' where tranid = ?"), {goneNotice});
             n->ComboBox260->setCurrentIndex(1);
             n->ComboBox260->activated(1);   // as the operator picks it
         },
         n->SaveNot, [&] { n->Reporting->setText(QStringLiteral("999")); }, [&] { return n->ErrorMess->text(); },
         stored("claimnotify", "PersonReport", notice)},
        {"repatriation claim", [&] { r->openClaim(repat); },
         [&] {
             db().exec(QStringLiteral("delete from claimsrepat where tranid = ?"), {goneRepat});
             r->openClaim(goneRepat);
         },
         r->SaveRepat, [&] { r->Edit70->setText(QStringLiteral("999")); },
         [&] { return dialogs.errors.join(QLatin1Char('\n')); }, stored("claimsrepat", "ReportBy", repat)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.openFirst();
        const QString before = c.first();
        EXPECT_TRUE(c.save->isEnabled());
        c.openGone();
        EXPECT_FALSE(c.save->isEnabled()) << "Save stays on for a record that did not open";
        c.type();
        // Whatever turns the button on again, the Save finds no record open.
        c.save->setEnabled(true);
        c.save->click();
        EXPECT_EQ(c.first(), before);
        EXPECT_TRUE(c.said().contains(QStringLiteral(" is open: open one from its list first. Nothing was saved."))) << c.said().toStdString();
    }
}

}  // namespace
