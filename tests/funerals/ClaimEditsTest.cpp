// The claim screens keep what another desk saved, and save only a record
// they wholly show: claims, claim notifications and repatriation claims.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "../members/MembersFixture.h"
#include "support/TwoDesks.h"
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
        // The member comes first, since the three records below hang on its LidNo and the screens
        // reach the claims through it.
        givenMember({});
        db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimStatus, AccountNr, Comments, cashfuneral, ClaimApp, paid) "
                                 "values ('00001234', '7', 'Waiting', '111', 'first comment', '0', 'N', 'N')"));
        // Each id is read straight after its own insert, because the next insert replaces it.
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
    // Setting a line edit to the text it already has emits no change signal, so the handler is
    // called directly when the number is already there.
    if (m.EditFind->text() == QStringLiteral("00001234")) m.EditFindChange(m.EditFind);
    else m.EditFind->setText(QStringLiteral("00001234"));
    // A tab widget signals only a change of page, so it goes to Home first; otherwise a desk
    // already on Claims would keep its old list.
    m.Pages->setCurrentWidget(m.Home);
    m.Pages->setCurrentWidget(m.Claims);
}

// The claim chosen in the member's claims list (as listed, or read again first).
void openClaim(MainWindow& w, qlonglong tranid, bool listAgain = true) {
    // With listAgain false the list is used as last read, which lets a test pick a claim that has
    // been deleted since.
    if (listAgain) onClaimsTab(w);
    ui::StringGrid* g = member(w).claimGrid();
    // Row 0 is the heading row, and column 6 holds the tranid that identifies the claim.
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

// Joins the red lines of both screens, so the shared runner can look for a message without knowing
// which editor is being tried.
QString redLines(MainWindow& w) { return w.get<ClaimDet>()->ClaimSaid->text() + QLatin1Char('\n') + w.get<ClaimNot>()->ErrorMess->text(); }

TEST_F(ClaimEditsTest, EachEditorKeepsWhatAnotherDeskSaved) {
    loginAs();
    Operator other;
    other.code = QStringLiteral("DESK2");
    other.name = QStringLiteral("Second Clerk");
    // The second desk logs in under its own name and works beside the first on the same database.
    MainWindow& b = secondDesk(other);

    // Turns a function that finds a line edit into one that types in it, so the field is looked up
    // in whichever desk's window is passed.
    auto line = [](std::function<QLineEdit*(MainWindow&)> field) {
        return [field](MainWindow& w, const QString& t) { field(w)->setText(t); };
    };
    // Each record is one for both of its rows: each desk's values, and A's over B's.
    const auto field = [this](std::function<void(MainWindow&, const QString&)> set, std::function<void(MainWindow&)> save, const char* table,
                              const char* column, const qlonglong& key, const char* caption) {
        const auto read = stored(table, column, key);
        return twodesks::Field{set, save, [read](qlonglong) { return read(); }, QStringLiteral("A's own"), QStringLiteral("B first"),
                               QString::fromLatin1(caption), true, QStringLiteral("A later")};
    };
    // Gives the second column a value of its own, so the result shows which desk's text reached
    // which column.
    const auto theirs = [](twodesks::Field f) {
        f.one = QStringLiteral("B's own");
        return f;
    };
    // Nothing is created for the editor, so the id is a plain 0 and both desks open the record
    // seeded in SetUp.
    const auto both = [](std::function<void(MainWindow&)> open) {
        return twodesks::onBoth([] { return qlonglong(0); }, [open](MainWindow& w, qlonglong) { open(w); });
    };
    const auto saveClaim = [](MainWindow& w) { w.get<ClaimDet>()->ClaimSave->click(); };
    const auto saveNotice = [](MainWindow& w) { w.get<ClaimNot>()->SaveNot->click(); };
    const auto saveRepat = [](MainWindow& w) { w.get<RepatClaimPan>()->SaveRepat->click(); };
    // Each editor names two columns of one row, so the desks can change different fields of a
    // record as well as the same one. A save that wrote the whole screen back would wipe out the
    // other desk's column.
    const std::vector<twodesks::Editor> editors = {
        {"claim", both([this](MainWindow& w) { openClaim(w, claim); }),  // #29
         field([](MainWindow& w, const QString& t) { w.get<ClaimDet>()->ClaimNote->setPlainText(t); }, saveClaim, "claims", "Comments", claim,
               "Comments"),
         theirs(field(line([](MainWindow& w) { return w.get<ClaimDet>()->ClAccNr; }), saveClaim, "claims", "AccountNr", claim, "Account Nr"))},
        {"claim notification", both(openNotification),  // #30
         field(line([](MainWindow& w) { return w.get<ClaimNot>()->Reporting; }), saveNotice, "claimnotify", "PersonReport", notice,
               "Person Reporting Death"),
         theirs(field(line([](MainWindow& w) { return w.get<ClaimNot>()->Claimant; }), saveNotice, "claimnotify", "Claimant", notice, "Claimant"))},
        {"repatriation claim", both([this](MainWindow& w) { w.get<RepatClaimPan>()->openClaim(repat); }),  // #31
         field(line([](MainWindow& w) { return w.get<RepatClaimPan>()->Edit70; }), saveRepat, "claimsrepat", "ReportBy", repat, "Reported By"),
         theirs(field(line([](MainWindow& w) { return w.get<RepatClaimPan>()->Edit71; }), saveRepat, "claimsrepat", "CompName", repat,
                      "Company Name"))},
    };
    twodesks::run({dialogs, *win, b, redLines}, editors);
}

// A screen whose last opening failed still shows the record before: its
// Save is off, and a Save that finds none open says so and writes nothing.
TEST_F(ClaimEditsTest, AFailedOpeningLeavesNothingToSave) {
    loginAs();
    // A second record of each kind is added to be lost before it is opened; the seeded one stays
    // on screen and must not be changed in its place.
    db().exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimStatus) values ('00001234', '8', 'Waiting')"));
    const qlonglong gone = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("insert into claimsrepat (LidNo, ReportBy) values ('00001234', 'Gone')"));
    const qlonglong goneRepat = qlonglong(db().lastInsertId());
    db().exec(QStringLiteral("insert into claimnotify (BranchClaim, LidNo, Deceased, claimtype, datedone) "
                             "values ('BC-2', '00001234', 'Zola Mokoena', 'Cash', current_timestamp)"));
    const qlonglong goneNotice = qlonglong(db().lastInsertId());
    MainWindow& w = *win;
    // The functions put the three screens on the same path: open a good record, fail to open
    // another, type, save, then compare what is on file and what was said.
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
             // Deleted after the list was read, so the claim is still listed and can be picked
             // although its row is gone.
             db().exec(QStringLiteral("delete from claims where tranid = ?"), {gone});
             openClaim(w, gone, false);
         },
         d->ClaimSave, [&] { d->ClAccNr->setText(QStringLiteral("999")); }, [&] { return d->ClaimSaid->text(); },
         stored("claims", "AccountNr", claim)},
        {"claim notification", [&] { openNotification(w); },
         [&] {
             // This row is renamed, not deleted: the list still offers the entry under the old
             // name, and that entry no longer opens.
             db().exec(QStringLiteral("update claimnotify set Deceased = 'Renamed' where tranid = ?"), {goneNotice});
             n->ComboBox260->setCurrentIndex(1);
             // Changing the index in code does not emit activated, which Qt sends only for a
             // choice by the user.
             n->ComboBox260->activated(1);   // as the operator picks it
         },
         n->SaveNot, [&] { n->Reporting->setText(QStringLiteral("999")); }, [&] { return n->ErrorMess->text(); },
         stored("claimnotify", "PersonReport", notice)},
        {"repatriation claim", [&] { r->openClaim(repat); },
         [&] {
             db().exec(QStringLiteral("delete from claimsrepat where tranid = ?"), {goneRepat});
             // This screen opens by key, so no list is needed to ask for the deleted row.
             r->openClaim(goneRepat);
         },
         r->SaveRepat, [&] { r->Edit70->setText(QStringLiteral("999")); },
         [&] { return dialogs.errors.join(QLatin1Char('\n')); }, stored("claimsrepat", "ReportBy", repat)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.openFirst();
        // Read after the good opening, as the value that must survive the Save below.
        const QString before = c.first();
        EXPECT_TRUE(c.save->isEnabled());
        c.openGone();
        EXPECT_FALSE(c.save->isEnabled()) << "Save stays on for a record that did not open";
        // Types 999 into the field whose column is being watched, so a Save that still aimed at
        // the first record would show up there.
        c.type();
        // Whatever turns the button on again, the Save finds no record open.
        c.save->setEnabled(true);
        // A click on a disabled button does nothing, so without the line above the Save's own
        // check would not be reached.
        c.save->click();
        EXPECT_EQ(c.first(), before);
        // The screens name different records at the start of the message, so only the common
        // ending is compared.
        EXPECT_TRUE(c.said().contains(QStringLiteral(" is open: open one from its list first. Nothing was saved."))) << c.said().toStdString();
    }
}

}  // namespace
