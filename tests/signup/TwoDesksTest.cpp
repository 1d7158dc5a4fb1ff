// Two workstations on one record of each sign-up editor: a change the other
// desk saved to a field this desk did not touch stays, and a change to the
// same field is told, not overwritten, until this desk saves again.
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "SignupFixture.h"
#include "signup/AmendQueue.h"

using namespace testing_hvx;

namespace {

// One field of an editor: typed on a desk, saved there, and read back from
// the row; two values of its own, neither the stored one.
struct Field {
    std::function<void(MainWindow&, const QString&)> type;
    std::function<void(MainWindow&)> save;
    std::function<QString(qlonglong)> stored;
    QString one, two;
};

struct Editor {
    const char* name = "";
    std::function<qlonglong(MainWindow& a, MainWindow& b)> open;   // one record open on both desks
    Field a, b;                                                     // b.type unset: an editor of one field
};

class TwoDesksTest : public SignupTest {
protected:
    QString stored(const QString& table, const QString& col, qlonglong id) {
        const db::Result r = db().query(QStringLiteral("select coalesce(%1, '') as v from %2 where tranid = ?").arg(col, table), {id});
        return r.empty() ? QStringLiteral("<none>") : r.first().str(u"v");
    }

    std::vector<Editor> editors() {
        std::vector<Editor> out;

        // The branch application: only the capture that wrote it has it open;
        // another desk reaches its row through the database alone.
        const auto application = [this](const QString& col, QLineEdit* BranchNewPanel::*edit, const QString& one, const QString& two) {
            return Field{[col, edit](MainWindow& d, const QString& v) {
                             auto* c = d.get<BranchNewPanel>();
                             if (c->NewmemSaved) (c->*edit)->setText(v);
                             else d.db().exec(QStringLiteral("update branchmember set %1 = ? where Status in ('Waiting', 'Busy')").arg(col), {v});
                         },
                         [](MainWindow& d) {
                             auto* c = d.get<BranchNewPanel>();
                             if (c->NewmemSaved) c->SaveBrNew->click();
                         },
                         [this, col](qlonglong id) { return stored(QStringLiteral("branchmember"), col, id); }, one, two};
        };
        out.push_back({"branch application",
                       [this](MainWindow&, MainWindow&) {
                           db().exec(QStringLiteral("update branchmember set Status = 'Completed'"));
                           openCapture();
                           fillApplicant();
                           p->SaveBrNew->click();
                           return p->newmemid;
                       },
                       application(QStringLiteral("TelHome"), &BranchNewPanel::brtelhome, QStringLiteral("0125550199"), QStringLiteral("0125550177")),
                       application(QStringLiteral("TelCell"), &BranchNewPanel::Brcell, QStringLiteral("0825550199"), QStringLiteral("0825550177"))});

        // A policy amendment's notes at head office: the panel has no other field.
        out.push_back({"amendment notes",
                       [this](MainWindow& a, MainWindow& b) {
                           db().exec(QStringLiteral("insert into branchchanges (lidno, changetype, cv1, changedate1, branch, operator, status, notes) "
                                                    "values ('00001234', 5, 'Change plan to luxury', '2024-08-01', 'Kuruman', 'Ann Kuruman', "
                                                    "'Waiting', 'Documents checked')"));
                           const qlonglong id = qlonglong(db().lastInsertId());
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
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        if (e.b.type) {
            // B changes a field A leaves alone, A another: both stand.
            const qlonglong id = e.open(a, b);
            e.b.type(b, e.b.one);
            e.b.save(b);
            e.a.type(a, e.a.one);
            e.a.save(a);
            EXPECT_EQ(e.a.stored(id), e.a.one);
            EXPECT_EQ(e.b.stored(id), e.b.one);
        }
        // Both change the same field: A is told, nothing of A's is written; A's second press writes.
        const qlonglong id = e.open(a, b);
        e.a.type(b, e.a.two);
        e.a.save(b);
        EXPECT_EQ(e.a.stored(id), e.a.two);
        dialogs.messages.clear();
        e.a.type(a, e.a.one);
        e.a.save(a);
        EXPECT_EQ(e.a.stored(id), e.a.two);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.value(0).contains(QLatin1String("was changed by someone else"))) << dialogs.messages.join('|').toStdString();
        e.a.save(a);
        EXPECT_EQ(e.a.stored(id), e.a.one);
    }
}

}  // namespace
