// Two workstations on one operator or one help page: each Save writes only
// what its operator changed, a change made meanwhile at the other desk stays,
// and a field both changed is told before anything is written over it. The
// operator details save only an operator the panel wholly shows.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "core/HelpPanel.h"
#include "core/Security.h"
#include "shell/WelcomePanel.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class EditorsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        givenCodes(43, {QStringLiteral("Cashier"), QStringLiteral("HOD")});
    }
    QString one(const QString& sql) { return db().query(sql).first().str(0); }
    static int rowOf(const ui::StringGrid& g, int col, const QString& text) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(col, r) == text) return r;
        return 0;
    }
};

// Opens the operator BSMITH1 on a desk's Security panel.
SecurityPanel& openOperator(MainWindow& w) {
    w.welcome->BitBtn9->click();
    auto& p = *w.get<SecurityPanel>();
    const int row = [&] {
        for (int r = 1; r < p.UserGrid->rowCount(); ++r)
            if (p.UserGrid->cell(1, r) == QLatin1String("BSMITH1")) return r;
        return 0;
    }();
    p.UserGrid->click(0, row);
    return p;
}

// Opens the help page "Receipts" for editing on a desk.
HelpPanel& openPage(MainWindow& w) {
    w.welcome->BitBtn20->click();
    auto& h = *w.get<HelpPanel>();
    for (int r = 1; r < h.sg78->rowCount(); ++r)
        if (h.sg78->cell(0, r) == QLatin1String("Receipts")) h.sg78->click(1, r);
    return h;
}

struct Editor {
    const char* name;
    std::function<void(MainWindow&)> open;
    std::function<void(MainWindow&, const QString&)> setA, setB;
    std::function<QPushButton*(MainWindow&)> save;
    const char *readA, *readB;   // the fields as the row holds them
    QStringList a;               // A's value, then B's and A's on the same field
    QString b;
};

TEST_F(EditorsTest, EachDeskKeepsWhatTheOtherSaved) {
    const Editor editors[] = {
        {"operator details", [](MainWindow& w) { openOperator(w); },
         [](MainWindow& w, const QString& v) { w.get<SecurityPanel>()->Newname->setText(v); },
         [](MainWindow& w, const QString& v) { w.get<SecurityPanel>()->ComboBox79->setEditText(v); },
         [](MainWindow& w) { return w.get<SecurityPanel>()->SaveUser; },
         "select Name from users where Code = 'BSMITH1'", "select role1 from users where Code = 'BSMITH1'",
         {"Bea Jones", "Bea Brown", "Bea Green"}, "HOD"},
        {"operator rights", [](MainWindow& w) { openOperator(w); },
         [](MainWindow& w, const QString& v) {
             auto* p = w.get<SecurityPanel>();
             for (int i : {46, 47}) p->box(i)->setChecked(v.contains(QString::number(i)));
         },
         [](MainWindow& w, const QString& v) { w.get<SecurityPanel>()->UBranch->setEditText(v); },
         [](MainWindow& w) { return w.get<SecurityPanel>()->SaveUser; },
         "select substr(LidNo, 47, 2) from users where Code = 'BSMITH1'", "select Branch from users where Code = 'BSMITH1'",
         {"46", "47", "46 47"}, "Castry"},
        {"help page", [](MainWindow& w) { openPage(w); },
         [](MainWindow& w, const QString& v) { w.get<HelpPanel>()->Edit351->setText(v); },
         [](MainWindow& w, const QString& v) { w.get<HelpPanel>()->Edit349->setText(v); },
         [](MainWindow& w) { return w.get<HelpPanel>()->Button152; },
         "select nrpages from systemhelp where helpname = 'Receipts'", "select helpdesc from systemhelp where helpname = 'Receipts'",
         {"3", "4", "5"}, "Issuing and cancelling a receipt"},
    };
    const QString rightsRead[] = {QStringLiteral("10"), QStringLiteral("01"), QStringLiteral("11")};
    Operator a;
    givenOperator(a);
    auto deskA = makeWindow();
    login(*deskA, a.code, a.password);
    MainWindow& deskB = secondDesk();
    for (MainWindow* d : {deskA.get(), &deskB})
        d->session.config.set(QStringLiteral("HelpEditors"), a.name + QStringLiteral(",") + deskB.session.UserName);
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        const bool rights = QString::fromLatin1(e.name) == QLatin1String("operator rights");
        auto valueA = [&](int i) { return rights ? rightsRead[i] : e.a[i]; };
        db().exec(QStringLiteral("delete from users where Code = 'BSMITH1'"));
        Operator bea;
        bea.code = QStringLiteral("BSMITH1");
        bea.name = QStringLiteral("Bea Smith");
        bea.role1 = QStringLiteral("Cashier");
        givenOperator(bea);
        db().exec(QStringLiteral("delete from systemhelp"));
        db().exec(QStringLiteral("insert into systemhelp (helpname, helpdesc, nrpages, pagesw) values ('Receipts', 'Issuing a receipt', 2, 600)"));
        e.open(*deskA);
        e.open(deskB);

        // B changes a field A leaves alone, A its own: both stand.
        e.setB(deskB, e.b);
        e.save(deskB)->click();
        e.setA(*deskA, e.a[0]);
        e.save(*deskA)->click();
        EXPECT_EQ(one(QString::fromLatin1(e.readB)), e.b);
        EXPECT_EQ(one(QString::fromLatin1(e.readA)), valueA(0));

        // Both change the same field: A is told and writes nothing, until A presses again.
        e.open(*deskA);
        e.open(deskB);
        e.setA(deskB, e.a[1]);
        e.save(deskB)->click();
        ASSERT_EQ(one(QString::fromLatin1(e.readA)), valueA(1));
        dialogs.messages.clear();
        e.setA(*deskA, e.a[2]);
        e.save(*deskA)->click();
        EXPECT_TRUE(dialogs.messages.value(0).contains(QStringLiteral(" is now "))) << dialogs.messages.value(0).toStdString();
        EXPECT_EQ(one(QString::fromLatin1(e.readA)), valueA(1));
        e.save(*deskA)->click();
        EXPECT_EQ(one(QString::fromLatin1(e.readA)), valueA(2));
        EXPECT_EQ(one(QString::fromLatin1(e.readB)), e.b);
    }
}

// The details' Save writes only the operator the panel shows whole: none
// open, an empty row picked, an operator gone before it opened or before
// its Save, each leaves Save off or refuses it with a reason.
TEST_F(EditorsTest, OperatorDetailsSaveOnlyAnOperatorShownWhole) {
    Operator admin;
    admin.code = QStringLiteral("ADMIN1");
    admin.name = QStringLiteral("Admin Person");
    givenOperator(admin);
    Operator bea;
    bea.code = QStringLiteral("BSMITH1");
    bea.name = QStringLiteral("Bea Smith");
    givenOperator(bea);
    auto w = makeWindow();
    login(*w, admin.code, admin.password);
    SecurityPanel& p = *w->get<SecurityPanel>();
    auto users = [&] { return one(QStringLiteral("select group_concat(concat(Code, '/', Name, '/', Branch) order by Code) from users")); };
    const QString stored = users();

    w->welcome->BitBtn9->click();
    EXPECT_FALSE(p.SaveUser->isEnabled()) << "none open";
    p.UserGrid->click(0, rowOf(*p.UserGrid, 1, QStringLiteral("BSMITH1")));
    EXPECT_TRUE(p.SaveUser->isEnabled());
    EXPECT_EQ(p.Newname->text(), QStringLiteral("Bea Smith"));

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* said;   // what the operator is told, if anything
    };
    const Case cases[] = {
        {"an empty row picked", [&] { p.UserGrid->click(0, rowOf(*p.UserGrid, 1, QString())); }, nullptr},
        {"the list read again", [&] { w->welcome->BitBtn9->click(); }, nullptr},
        {"an operator gone before it opened",
         [&] {
             db().exec(QStringLiteral("update users set tranid = tranid + 1000 where Code = 'BSMITH1'"));
             p.UserGrid->click(0, rowOf(*p.UserGrid, 1, QStringLiteral("BSMITH1")));
         },
         "no longer on file"},
        {"an operator gone before its Save",
         [&] {
             p.UserGrid->click(0, rowOf(*p.UserGrid, 1, QStringLiteral("BSMITH1")));
             ASSERT_TRUE(p.SaveUser->isEnabled());
             db().exec(QStringLiteral("update users set tranid = tranid + 1000 where Code = 'BSMITH1'"));
             p.Newname->setText(QStringLiteral("Bea Jones"));
             p.SaveUser->click();
         },
         "no longer on file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->welcome->BitBtn9->click();
        p.UserGrid->click(0, rowOf(*p.UserGrid, 1, QStringLiteral("ADMIN1")));
        dialogs.messages.clear();
        c.act();
        EXPECT_FALSE(p.SaveUser->isEnabled());
        EXPECT_TRUE(p.Newname->text().isEmpty());
        // Told why when something was refused; nothing said otherwise.
        EXPECT_EQ(c.said ? dialogs.messages.join(QLatin1Char(' ')).contains(QLatin1String(c.said)) : dialogs.messages.isEmpty(), true)
            << dialogs.messages.join(QLatin1Char(' ')).toStdString();
        p.Newname->setText(QStringLiteral("Somebody Else"));
        p.UBranch->setEditText(QStringLiteral("Castry"));
        p.SaveUser->click();
        EXPECT_EQ(users(), stored);
    }
}

}  // namespace
