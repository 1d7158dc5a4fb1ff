// The sign-up's editors on two workstations, one table row each.
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "SignupFixture.h"
#include "support/TwoDesks.h"
#include "signup/AmendQueue.h"

using namespace testing_hvx;

namespace {

using twodesks::Editor;
using twodesks::Field;

// Puts the sign-up's editors through one shared scenario in which two workstations change the same
// table row. editors() describes each case as a name, a function that prepares a row and returns
// its id, and up to two fields, each with functions to type a value, save it and read it back. The
// test logs in one desk at a branch, opens a second at head office and hands both with the cases
// to twodesks::run, which does the driving and the checking. Reading back goes through stored(),
// which asks the table and not a panel.
class TwoDesksTest : public SignupTest {
protected:
    QString stored(const QString& table, const QString& col, qlonglong id) {
        const db::Result r = db().query(QStringLiteral("select coalesce(%1, '') as v from %2 where tranid = ?").arg(col, table), {id});
        return r.empty() ? QStringLiteral("<none>") : r.first().str(u"v");
    }

    std::vector<Editor> editors() {
        std::vector<Editor> out;

        // The branch application: only the capture that wrote it has it open;
        // another desk reaches its row through the database alone. Saved
        // again plainly, or by the first receipt.
        using Save = std::function<void(BranchNewPanel&)>;
        const auto application = [this](const QString& col, QLineEdit* BranchNewPanel::*edit, const Save& save, const QString& one,
                                        const QString& two) {
            // The inner functions copy what they capture, because the Field is used after this
            // call and its reference parameters are gone.
            return Field{[col, edit](MainWindow& d, const QString& v) {
                             auto* c = d.get<BranchNewPanel>();
                             // NewmemSaved tells the desk that captured the application from the
                             // other one. The other desk writes at once by status, so its later
                             // save step has nothing to do.
                             if (c->NewmemSaved) (c->*edit)->setText(v);
                             else d.db().exec(QStringLiteral("update branchmember set %1 = ? where Status in ('Waiting', 'Busy')").arg(col), {v});
                         },
                         [save](MainWindow& d) {
                             auto* c = d.get<BranchNewPanel>();
                             if (c->NewmemSaved) save(*c);
                         },
                         [this, col](qlonglong id) { return stored(QStringLiteral("branchmember"), col, id); }, one, two};
        };
        const auto saved = [this](MainWindow&, MainWindow&) {
            // Closes the applications of earlier cases, so that the update by status above cannot
            // touch their rows.
            db().exec(QStringLiteral("update branchmember set Status = 'Completed'"));
            openCapture();
            fillApplicant();
            p->SaveBrNew->click();
            return p->newmemid;
        };
        const Save plain = [](BranchNewPanel& c) { c.SaveBrNew->click(); };
        const Save receipt = [](BranchNewPanel& c) {
            // The receipt form is opened and the amount typed just once: when a save is pressed
            // again with the form still open, it goes straight to OK.
            if (c.NewMemRec->isHidden()) {
                c.DoNewRec->click();
                c.NewAmPaid->setText(QStringLiteral("80"));
            }
            c.OKNewMemRec->click();
        };
        for (const auto& [name, save] : {std::pair{"branch application", plain}, std::pair{"branch application's first receipt", receipt}})
            out.push_back({name, saved,  // #44
                           application(QStringLiteral("TelHome"), &BranchNewPanel::brtelhome, save, QStringLiteral("0125550199"),
                                       QStringLiteral("0125550177")),
                           application(QStringLiteral("TelCell"), &BranchNewPanel::Brcell, save, QStringLiteral("0825550199"),
                                       QStringLiteral("0825550177"))});

        // A policy amendment's notes at head office: the panel has no other field.
        out.push_back({"amendment notes",  // #45
                       [this](MainWindow& a, MainWindow& b) {
                           db().exec(QStringLiteral("insert into branchchanges (lidno, changetype, cv1, changedate1, branch, operator, status, notes) "
                                                    "values ('00001234', 5, 'Change plan to luxury', '2024-08-01', 'Kuruman', 'Ann Kuruman', "
                                                    "'Waiting', 'Documents checked')"));
                           const qlonglong id = qlonglong(db().lastInsertId());
                           // Both desks load the request before either types, so both start from
                           // the same stored notes.
                           for (MainWindow* d : {&a, &b}) EXPECT_TRUE(d->get<AmendDetailPanel>()->showRequest(id));
                           return id;
                       },
                       {[](MainWindow& d, const QString& v) { d.get<AmendDetailPanel>()->Comments->setPlainText(v); },
                        [](MainWindow& d) { d.get<AmendDetailPanel>()->Button544->click(); },
                        [this](qlonglong id) { return stored(QStringLiteral("branchchanges"), QStringLiteral("notes"), id); },
                        QStringLiteral("Documents checked\nID copy on file"), QStringLiteral("Documents checked, member phoned")},
                       {}});
        return out;
    }
};

TEST_F(TwoDesksTest, AnotherDesksChangeStaysAndTheSameFieldIsToldThenWrittenOnTheSecondPress) {
    operatorAt(QStringLiteral("Kuruman"), QStringLiteral("ANN1"), QStringLiteral("Ann Kuruman"));
    MainWindow& a = *win;
    Operator o;
    o.branch = QStringLiteral("Head Office");
    MainWindow& b = secondDesk(o);
    twodesks::run({dialogs, a, b}, editors());
}

}  // namespace
