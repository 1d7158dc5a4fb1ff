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
#include "support/TwoDesks.h"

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

TEST_F(EditorsTest, EachDeskKeepsWhatTheOtherSaved) {
    Operator a;
    givenOperator(a);
    auto deskA = makeWindow();
    login(*deskA, a.code, a.password);
    MainWindow& deskB = secondDesk();
    for (MainWindow* d : {deskA.get(), &deskB})
        d->session.config.set(QStringLiteral("HelpEditors"), a.name + QStringLiteral(",") + deskB.session.UserName);
    // Bea Smith and the help page open on both desks: as first stored for a
    // row's first round, as that round left them for its second.
    int rounds = 0;
    const auto stored = [this, &rounds](std::function<void(MainWindow&)> open) {
        return [this, open, &rounds](MainWindow& da, MainWindow& db) {
            if (rounds++ % 2) {
                open(da);
                open(db);
                return qlonglong(0);
            }
            this->db().exec(QStringLiteral("delete from users where Code = 'BSMITH1'"));
            Operator bea;
            bea.code = QStringLiteral("BSMITH1");
            bea.name = QStringLiteral("Bea Smith");
            bea.role1 = QStringLiteral("Cashier");
            givenOperator(bea);
            this->db().exec(QStringLiteral("delete from systemhelp"));
            this->db().exec(QStringLiteral("insert into systemhelp (helpname, helpdesc, nrpages, pagesw) values ('Receipts', 'Issuing a receipt', 2, 600)"));
            open(da);
            open(db);
            return qlonglong(0);
        };
    };
    // A field: typed, saved, read as SQL; this desk's value, the other desk's on it, and this desk's over it.
    const auto field = [this](std::function<void(MainWindow&, const QString&)> set, std::function<QPushButton*(MainWindow&)> save, const char* read,
                              const char* one, const char* two = "", const char* three = "", const char* caption = "") {
        return twodesks::Field{set,
                               [save](MainWindow& w) { save(w)->click(); },
                               [this, read](qlonglong) { return this->one(QString::fromLatin1(read)); },
                               QString::fromLatin1(one),
                               QString::fromLatin1(two),
                               QString::fromLatin1(caption),
                               false,
                               QString::fromLatin1(three)};
    };
    const auto saveUser = [](MainWindow& w) { return w.get<SecurityPanel>()->SaveUser; };
    const auto savePage = [](MainWindow& w) { return w.get<HelpPanel>()->Button152; };
    twodesks::Field rights = field(
        [](MainWindow& w, const QString& v) {
            auto* p = w.get<SecurityPanel>();
            for (int i : {46, 47}) p->box(i)->setChecked(v.contains(QString::number(i)));
        },
        saveUser, "select substr(LidNo, 47, 2) from users where Code = 'BSMITH1'", "46", "47", "46 47", "The rights string");
    // The rights' flags as the row holds them.
    rights.held = [](const QString& v) {
        return QString::number(int(v.contains(QLatin1String("46")))) + QString::number(int(v.contains(QLatin1String("47"))));
    };
    const std::vector<twodesks::Editor> editors = {
        {"operator details", stored([](MainWindow& w) { openOperator(w); }),  // #60
         field([](MainWindow& w, const QString& v) { w.get<SecurityPanel>()->Newname->setText(v); }, saveUser,
               "select Name from users where Code = 'BSMITH1'", "Bea Jones", "Bea Brown", "Bea Green", "Name"),
         field([](MainWindow& w, const QString& v) { w.get<SecurityPanel>()->ComboBox79->setEditText(v); }, saveUser,
               "select role1 from users where Code = 'BSMITH1'", "HOD")},
        {"operator rights", stored([](MainWindow& w) { openOperator(w); }), rights,  // #60
         field([](MainWindow& w, const QString& v) { w.get<SecurityPanel>()->UBranch->setEditText(v); }, saveUser,
               "select Branch from users where Code = 'BSMITH1'", "Castry")},
        {"help page", stored([](MainWindow& w) { openPage(w); }),  // #61
         field([](MainWindow& w, const QString& v) { w.get<HelpPanel>()->Edit351->setText(v); }, savePage,
               "select nrpages from systemhelp where helpname = 'Receipts'", "3", "4", "5", "Pages"),
         field([](MainWindow& w, const QString& v) { w.get<HelpPanel>()->Edit349->setText(v); }, savePage,
               "select helpdesc from systemhelp where helpname = 'Receipts'", "Issuing and cancelling a receipt")},
    };
    twodesks::run({dialogs, *deskA, deskB}, editors);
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
