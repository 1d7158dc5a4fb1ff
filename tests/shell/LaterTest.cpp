// Panels built when first opened: the login shows without them, a name
// lookup or a typed lookup builds them, and a panel built after the login
// has what it would have had if built at start-up: its gates, its layout and
// the login's lists.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include "core/LoginPanel.h"
#include "members/MembersPanel.h"
#include "payments/ReceiptsPanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WelcomePanel.h"
#include "signup/BranchNewPanel.h"
#include "stock/StockPanel.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class LaterTest : public AppTest {};

QWidget* named(MainWindow& w, const char* name) { return w.findChild<QWidget*>(QLatin1String(name)); }

TEST_F(LaterTest, TheLoginShowsWithoutTheOtherPanels) {
    auto w = makeWindow();
    EXPECT_FALSE(w->get<LoginPanel>()->isHidden());
    for (const char* name : {"Members", "PanNewRec", "PanNewMem", "BranchNew", "StockMain", "Security", "Report", "CardPrint", "Banking", "Sysadmin"})
        EXPECT_EQ(named(*w, name), nullptr) << name << " is built before the login";
    EXPECT_GT(w->panelsWaiting(), 0);

    // A typed lookup builds the panel with the panels of its screen.
    ASSERT_TRUE(w->get<MembersPanel>());
    EXPECT_TRUE(named(*w, "Members") && named(*w, "PanNewRec") && named(*w, "PanNewMem"));
    EXPECT_EQ(w->built<ReceiptsPanel>(), w->get<ReceiptsPanel>());
    EXPECT_EQ(named(*w, "StockMain"), nullptr);

    // A name lookup builds the panel that holds the name.
    w->setEnabled(QStringLiteral("Label873"), false);
    ASSERT_TRUE(named(*w, "StockMain"));
    EXPECT_FALSE(named(*w, "Label873")->isEnabled());
}

// What an operator sees of a control: where it is, whether it shows and can
// be used, its font and the entries of its list.
QString look(QWidget* wd) {
    QString s = QStringLiteral("%1,%2 %3x%4").arg(wd->x()).arg(wd->y()).arg(wd->width()).arg(wd->height());
    s += wd->isHidden() ? QStringLiteral(" hidden") : QStringLiteral(" shown");
    if (wd->testAttribute(Qt::WA_Disabled)) s += QStringLiteral(" disabled");
    s += QStringLiteral(" %1pt").arg(wd->font().pointSize());
    if (auto* box = qobject_cast<QComboBox*>(wd))
        for (int i = 0; i < box->count(); ++i) s += QLatin1Char('|') + box->itemText(i);
    return s;
}

QStringList looks(MainWindow& w) {
    QStringList out;
    for (QWidget* wd : w.client->findChildren<QWidget*>())
        if (!wd->objectName().isEmpty() && !wd->objectName().startsWith(QLatin1String("qt_")))
            out << wd->objectName() + QLatin1Char(' ') + look(wd);
    for (QAction* a : w.MainMenu1->findChildren<QAction*>())
        out << a->objectName() + (a->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden")) +
                   (a->isEnabled() ? QString() : QStringLiteral(" disabled"));
    out.sort();
    return out;
}

TEST_F(LaterTest, APanelBuiltAfterTheLoginHasItsGatesLayoutAndLists) {
    // Rights refused that gate controls of the member, receipt and stock panels.
    Operator o;
    for (int i : {1, 4, 5, 7, 15, 83, 112, 125}) o.rights[i] = QLatin1Char('0');
    o.branch = QStringLiteral("Head Office");
    givenOperator(o);
    givenBranches({QStringLiteral("Borelo"), QStringLiteral("Head Office")});
    givenCodes(3, {QStringLiteral("Cash"), QStringLiteral("Debit Order")});
    for (const QSize screen : {QSize(1920, 1080), QSize(1024, 768), QSize(1024, 600)}) {
        SCOPED_TRACE(screen.width());
        sysinfo::setScreenSize(screen);
        // Every panel built before the login, as at start-up ...
        auto early = makeWindow();
        early->buildPanels();
        login(*early, o.code, o.password);
        ASSERT_TRUE(early->session.loggedIn);
        early->welcome->BitBtn1->click();
        // ... and each built after it, at its first opening.
        auto late = makeWindow();
        login(*late, o.code, o.password);
        ASSERT_TRUE(late->session.loggedIn);
        EXPECT_EQ(named(*late, "Members"), nullptr);
        late->welcome->BitBtn1->click();
        late->buildPanels();

        MembersPanel* m = late->get<MembersPanel>();
        EXPECT_TRUE(m->findChild<QWidget*>(QStringLiteral("SaveMem"))->isHidden());
        EXPECT_TRUE(named(*late, "NewRec")->isHidden());
        EXPECT_FALSE(named(*late, "CancRec")->isEnabled());
        EXPECT_GT(late->get<ReceiptsPanel>()->RecMeth->count(), 0);   // a code list the login fills
        EXPECT_GT(late->get<StockMain>()->ComboBox23->count(), 1);    // "All" and the branches

        const QStringList a = looks(*early), b = looks(*late);
        EXPECT_EQ(a.size(), b.size());
        QStringList differ;
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) differ << a[i] + QStringLiteral("  <>  ") + b[i];
        EXPECT_TRUE(differ.isEmpty()) << differ.mid(0, 20).join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
