/*
 * Builds the main window with its menu and panels, and owns the session and the database
 * connection they share. The constructor loads the configuration, creates the panels, wires menu
 * entries to handlers and ends with FormCreate, which prepares the login panel from the
 * configuration, the tenant settings and DataSet.Ini. LoginPanel then calls connect, and after its
 * checks completeLogin, which fills lists and labels from the database and swaps the login panel
 * for the welcome panel. Until connect has succeeded, db() throws.
 */
#include "app/MainWindow.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "app/ChangePassPanel.h"
#include "app/Gates.h"
#include "app/HelpPanel.h"
#include "app/LoginPanel.h"
#include "app/PrinterSettings.h"
#include "app/Layout.h"
#include "app/SharedPanels.h"
#include "app/SignWindow.h"
#include "app/Tenant.h"
#include "app/UpdatePanel.h"
#include "app/VersionPanel.h"
#include "app/WelcomePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"

// The order matters: client comes before the panels placed in it, the menu before the wire and
// action calls that look entries up by name, and the panels before FormCreate, which writes to
// their widgets.
MainWindow::MainWindow(const QString& programFolder) {
    setObjectName(QStringLiteral("TForm1"));
    session.curdir = QDir::cleanPath(programFolder);
    session.config = Config::load(session.curdir);
    session.tenant = tenant::fromFolder(session.curdir);
    setWindowTitle(tenant::designedCaption);
    QFont f(QStringLiteral("Arial"), 8);
    setFont(f);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Leaves a margin of 4 pixels around the login panel: 4 + 789 + 4 = 797 and 4 + 509 + 4 = 517.
    client->setFixedSize(797, 517);
    setCentralWidget(client);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    buildMainMenu(*this);

    welcome = new WelcomePanel(*this);
    createSharedPanels(*this);
    alarmcode = new AlarmCodePanel(*this);
    changePass = new ChangePassPanel(*this);
    printerSettings = new PrinterSettingsPanel(*this);
    UpdateProg = new UpdatePanel(*this);
    ghelp = new HelpPanel(*this);
    Verpan = new VersionPanel(*this);
    createSubsystemPanels(*this);
    login = new LoginPanel(*this);
    dialogs::setParentWindow(this);
    Timer1 = new QTimer(this);
    // 120000 milliseconds are two minutes. The timer stands still until completeLogin starts it.
    Timer1->setInterval(120000);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    wire(QStringLiteral("AlarmCodes1"), [this] { alarmcode->AlarmCodes1Click(); });
    printerSettings->attachMenu(action(QStringLiteral("Printer1")), action(QStringLiteral("Print1")));
    wire(QStringLiteral("VersionInformation2"), [this] { Verpan->VersionInformation1Click(); });
    wire(QStringLiteral("Reminders1"), [this] { Reminders1Click(); });
    layout::centre(*this);

    FormCreate();
}

// Widgets with a Qt parent are deleted by that parent; TForm3 is deleted by hand. Deleting a null
// pointer does nothing.
MainWindow::~MainWindow() { delete TForm3; }

// Throws instead of returning a null pointer, so callers need no test of their own. The reference
// is valid only until the next connect(), which destroys the object behind it.
db::Connection& MainWindow::db() {
    if (!conn) throw db::Error(2006, QStringLiteral("Not connected to the database"));
    return *conn;
}

// Host and database come from the caller, while user, password and port come from the
// configuration loaded at start-up.
db::Settings MainWindow::connectionSettings(const QString& host, const QString& database) const {
    db::Settings s;
    s.host = host;
    s.database = database;
    s.user = session.config.value(QStringLiteral("DbUser"));
    s.password = session.config.value(QStringLiteral("DbPassword"));
    s.port = unsigned(session.config.integer(QStringLiteral("DbPort")));
    s.compress = true;
    return s;
}

void MainWindow::connect(const db::Settings& s) {
    // The old connection is dropped first. If open throws, conn stays empty and db() reports that,
    // so no query can run on the previously chosen database.
    conn.reset();
    conn = db::Connection::open(s);
}

void MainWindow::report(const QString& text) { dialogs::error(text); }

void MainWindow::closeEvent(QCloseEvent* e) {
    // The program ends only through Exit, the update and the timer's log-off.
    e->ignore();
}

// Panels share one parent and overlap, so showing is not enough. raise() also moves the panel to
// the end of the parent's child list, which frontPanel relies on.
void MainWindow::openPanel(QWidget* p) {
    p->show();
    p->raise();
}

void MainWindow::closePanel(QWidget* p) {
    p->hide();
    ui::pump();
}

// Returns the first menu action with exactly this name, or null if there is none.
QAction* MainWindow::action(const QString& name) const {
    for (QAction* a : MainMenu1->findChildren<QAction*>(name)) return a;
    return nullptr;
}

// Looks for a menu action first and then for a push button of that name, and returns false if
// neither exists. For an action, a second call with the same name adds a handler and does not
// replace the first.
bool MainWindow::wire(const QString& name, std::function<void()> handler) {
    QObject* o = action(name);
    if (!o) o = findChild<QPushButton*>(name);
    if (!o) return false;
    if (auto* a = qobject_cast<QAction*>(o)) QObject::connect(a, &QAction::triggered, this, [handler] { handler(); });
    else ui::onClick(static_cast<QPushButton*>(o), handler);
    // Enables only what markUnwired had disabled. An item that is disabled for another reason
    // stays so.
    if (unwired(o)) {
        o->setProperty("hvxUnwired", false);
        if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(true);
        else static_cast<QWidget*>(o)->setEnabled(true);
    }
    return true;
}

// Disables an item without a handler and notes the reason in a dynamic property, so that wire can
// tell it from items disabled elsewhere.
void MainWindow::markUnwired(QObject* o) {
    o->setProperty("hvxUnwired", true);
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(false);
    else if (auto* wd = qobject_cast<QWidget*>(o)) wd->setEnabled(false);
}

// An object that was never marked lacks the property; the invalid QVariant then reads as false.
bool MainWindow::unwired(const QObject* o) { return o->property("hvxUnwired").toBool(); }

void MainWindow::setMainMenuShown(bool shown) { MainMenu1->setVisible(shown); }
// isVisible() would also be false while the main window itself is not shown. isHidden() tells only
// whether the menu bar itself is hidden.
bool MainWindow::mainMenuShown() const { return !MainMenu1->isHidden(); }

// Qt keeps sibling widgets in stacking order with the topmost last, so the walk goes backwards and
// the first frame not hidden is the front one. Returns null when there is none.
QWidget* MainWindow::frontPanel() const {
    const auto kids = client->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* wd = qobject_cast<QFrame*>(*it);   // panels, not the ticker
        if (wd && !wd->isHidden()) return wd;
    }
    return nullptr;
}

// Brings up the login panel and then applies the tenant's settings. Without a tenant it stops
// early and the design caption, labels and lists stay. An unreadable DataSet.Ini is reported and
// ends the method before the labels and lists are changed.
void MainWindow::FormCreate() {
    Session& s = session;
    s.Nowlogged = 0;
    s.writecon = false;
    // Changing a window flag hides a window that is already on screen, so this is done while the
    // window is being constructed.
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    // The comparison is exact, letter case included: "dd/MM/yyyy" takes the other branch, which
    // disables GoIn and shows the three hint labels. PasswordKeyDown tests the same button, so the
    // Enter key is blocked as well.
    if (s.config.value(QStringLiteral("ShortDateFormat")) == QLatin1String("dd/MMM/yyyy")) {
        ui::pump();
        openPanel(login);
        s.UserName.clear();
        login->UsersName1->setEnabled(true);
        login->UsersName1->show();
        setMainMenuShown(false);
        if (QWidget* fw = focusWidget()) fw->clearFocus();
        welcome->BitBtn1->setEnabled(false);
        ui::pump();
    } else {
        openPanel(login);
        setMainMenuShown(false);
        login->GoIn->setEnabled(false);
        login->Label1901->show();
        login->Label1902->show();
        login->Label1903->show();
        ui::pump();
    }

    // The limit day itself passes; an earlier system date disables GoIn whatever the date format
    // check decided.
    if (sysinfo::today() < QDate(2015, 3, 9)) {
        login->GoIn->setEnabled(false);
        login->raise();
        login->Label1906->show();
        ui::pump();
    }

    const tenant::Settings t = tenant::settingsFor(s.tenant, s.config);
    if (s.tenant == Tenant::None) return;
    setWindowTitle(t.caption);
    try {
        QStringList lines = files::readLines(s.curdir, QStringLiteral("DataSet.Ini"));
        // toInt returns 0 for text that is no number, so ok is needed to tell a real "0" from a
        // bad line. " 12 " gives 12; a missing line reads as empty and throws, which leads to the
        // report below.
        auto pitch = [&](int i) {
            bool ok = false;
            int v = lines.value(i).trimmed().toInt(&ok);
            if (!ok) throw files::FileError(QStringLiteral("'%1' is not a valid integer value").arg(lines.value(i)));
            return v;
        };
        // Set before the pitches are parsed, so both names stay filled in even if a pitch turns
        // out to be invalid.
        if (t.readsDataSetNames) {
            login->DataName->setEditText(lines.value(0));
            login->DataHost->setEditText(lines.value(1));
        }
        s.PrintSpaceRec = pitch(2);
        s.PrintSpaceRep = pitch(3);
    } catch (const files::FileError& e) {
        report(e.message);
        return;
    }
    if (!t.loginLabel.isEmpty()) login->Label2604->setText(t.loginLabel);
    if (!t.welcomeLabel.isEmpty()) welcome->Label2602->setText(t.welcomeLabel);
    if (t.labelX >= 0) {
        login->Label2604->adjustSize();
        welcome->Label2602->adjustSize();
        login->Label2604->move(150, login->Label2604->y());
        welcome->Label2602->move(340, welcome->Label2602->y());
    }
    login->Image6->setVisible(t.logos);
    welcome->Image1->setVisible(t.logos);
    if (t.replaceHosts) {
        login->DataHost->clear();
        login->DataHost->addItems(t.hostList);
        login->DataHost->setEditText(t.hostText);
    } else {
        // Adding items to an empty combo box selects the first one and overwrites the edit text.
        // The host read from DataSet.Ini is therefore saved and put back.
        const QString host = login->DataHost->currentText();
        login->DataHost->addItems(t.hostList);
        login->DataHost->setEditText(host);
    }
    // A tenant with its own database list starts on its first entry, which replaces a name read
    // from DataSet.Ini.
    if (!t.databaseList.isEmpty()) {
        login->DataName->clear();
        login->DataName->addItems(t.databaseList);
        login->DataName->setEditText(t.databaseList.first());
    }
    if (!t.companyLabel.isEmpty())
        if (auto* l = findChild<QLabel*>(QStringLiteral("Label46"))) l->setText(t.companyLabel);
    // Looked up by name and tested for null, so a window without this box is no error.
    if (auto* g = findChild<QComboBox*>(QStringLiteral("GraveClean"))) g->addItem(t.graveClean);
}

// Finishes a login for both routes: straight from GoInClick, or after a password change. It needs
// an open connection and a valid login->userId. Errors from the database or the ini files pass to
// the caller.
void MainWindow::completeLogin(bool afterPasswordChange) {
    Session& s = session;
    db::Connection& c = db();
    auto progress = [&](int v) {
        login->ProgressBar1->setValue(std::min(v, 100));
        ui::pump();
    };
    // GoInClick has already filled mymac on the direct route. Here it is read afresh, and unlike
    // in refuse(), a failed read of hvx2.ini is thrown and stops the login.
    if (afterPasswordChange) {
        s.mymac = sysinfo::adapterAddress();
        if (s.mymac.isEmpty()) s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
        s.PrinterOn = QStringLiteral("Y");
    }
    setWindowTitle(windowTitle() + QStringLiteral("        ") + s.mymac);
    // LastMac is stored together with the flag because the next login compares the two to decide
    // whether the operator is still logged on elsewhere.
    c.exec(QStringLiteral("update users set LoggedOn = 'Y', LastMac = ? where tranid = ?"), {s.mymac, login->userId});
    progress(5);

    gates::apply(*this, gates::Step::C, afterPasswordChange);
    // Called before the hooks and the queries below, which all depend on the connection.
    c.ensureConnected();
    for (auto& f : targets.completed) f(afterPasswordChange);
    ui::pump();

    // Code lists: each list's descriptions in code order.
    progress(7);
    auto codes = c.query(QStringLiteral("select GenGroupID, GenericDescriptionENG, BranchDesc from generics "
                                        "where GenGroupID in (32, 33, 12, 11, 10, 14, 3, 35) order by GenericID, tranid"));
    progress(10);
    // Each row moves the bar by one: the first gives 11, the 90th gives 100, and later rows stay
    // at 100 through the limit in progress.
    int step = 10;
    for (const db::Row& r : codes) {
        const int group = int(r.toInt(u"GenGroupID"));
        const QString text = r.str(u"GenericDescriptionENG");
        // The loop does not stop at a match, because several boxes can show the same group.
        for (auto& [g, box] : targets.codeLists)
            if (g == group) box->addItem(text);
        // Rows of this group also feed the branch name boxes, but only with names longer than two
        // characters: "AB" is skipped, "ABC" is added.
        if (group == 33) {
            const QString br = r.str(u"BranchDesc");
            if (br.size() > 2)
                for (QComboBox* box : targets.planBranchNames) box->addItem(br);
        }
        progress(++step);
    }

    const QStringList rec = files::readLines(s.curdir, QStringLiteral("Rec.Ini"));
    QString* lines[] = {&s.RecTline1, &s.RecTLine2, &s.RecTLine3, &s.recTLine4,
                        &s.RecBLine1, &s.RecBLine2, &s.RecBLine3, &s.RecBLine4};
    for (int i = 0; i < 8; ++i) *lines[i] = rec.value(i);
    s.PrinterSetTo.clear();

    auto branches = c.query(afterPasswordChange ? QStringLiteral("select branchname from branch")
                                                : QStringLiteral("select branchname from branch order by branchname"));
    for (const auto& bl : targets.branchLists) {
        // The fixed leading entries go in before the branch names so that they stand at the top of
        // the list. After a password change they are left out.
        if (!afterPasswordChange) bl.box->addItems(bl.leading);
        for (const db::Row& r : branches) bl.box->addItem(r.str(u"branchname"));
    }
    ui::pump();

    auto inst = c.query(QStringLiteral("select * from install order by tranid limit 1"));
    // Null when the table is empty, and the labels below then become empty. The install hooks
    // receive this pointer, so they must test it, and must not keep it, since it points into a
    // local result.
    const db::Row* irow = inst.empty() ? nullptr : &inst.first();
    const QString naam = irow ? irow->str(u"inst_naam") : QString();
    const QString naam2 = irow ? irow->str(u"inst_naam2") : QString();
    // A second name needs at least two characters: "Alpha" and "Beta" give "Alpha / Beta", while
    // "Alpha" and "-" give "Alpha".
    welcome->Label2692->setText(naam2.size() >= 2 ? naam + QStringLiteral(" / ") + naam2 : naam);
    welcome->Label2693->setText(naam);
    welcome->Label2694->setText(irow ? irow->str(u"inst_tel") : QString());
    welcome->Label2695->setText(irow ? irow->str(u"inst_fax") : QString());
    for (auto& f : targets.install) f(irow);

    // Only an exact "Y" turns the mask on; a lower case "y" leaves it off.
    const bool masked = files::line(s.curdir, QStringLiteral("hvx4.ini"), 1) == QLatin1String("Y");
    for (auto& f : targets.memberSearchMask) f(masked);

    ui::pump();
    welcome->loadGlyphs(s.curdir);
    ui::pump();
    // The welcome panel opens before the other two are hidden, so the client area is not left
    // empty in between.
    openPanel(welcome);
    login->hide();
    changePass->hide();
    welcome->raise();
    setMainMenuShown(true);
    login->Label1904->hide();
    login->ProgressBar1->hide();
    // Set after all the steps that can throw on a failed query or file, so a login that breaks off
    // above neither counts as logged in nor starts the timer.
    s.loggedIn = true;
    Timer1->start();
}
