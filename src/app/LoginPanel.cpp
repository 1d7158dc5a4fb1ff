/*
 * Builds the login panel and runs a login attempt from the first press of Enter to the hand-over
 * to the main window. The constructor connects the buttons, combo boxes and key filter to
 * handlers, and the Enter button and the Enter key in the password box both lead to GoInClick.
 * That method moves through session reset, layout, connection, operator checks, rights and
 * password expiry, and ends in MainWindow::completeLogin. Results go into w.session, which the
 * other panels share, and queries go through w.db(), which works only once w.connect has
 * succeeded. A failed check goes through refuse() and then end(), which makes the panel usable
 * again.
 */
#include "app/LoginPanel.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "app/ChangePassPanel.h"
#include "app/Gates.h"
#include "app/Layout.h"
#include "app/MainWindow.h"
#include "app/Passwords.h"
#include "app/Rights.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"

// The panel is a child of win.client, so client must exist first, and Qt deletes the panel
// together with it.
LoginPanel::LoginPanel(MainWindow& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "Login", 4, 4, 789, 509);

    Image6 = ui::label(this, "Image6", QString(), 40, 40, 120, 120);
    Image6->setFrameShape(QFrame::Box);
    Label2604 = ui::label(this, "Label2604", QStringLiteral("HVX"), 300, 40);
    Label2605 = ui::label(this, "Label2605", QStringLiteral("INTRANET"), 300, 80);
    for (QLabel* l : {Label2604, Label2605}) {
        QFont f = l->font();
        f.setPointSize(24);
        f.setBold(true);
        l->setFont(f);
        l->adjustSize();
    }

    ui::label(this, "LabelUser", QStringLiteral("UserName"), 240, 180);
    UsersName1 = ui::edit(this, "UsersName1", 340, 176, 160, 22);
    ui::label(this, "LabelPassword", QStringLiteral("Password"), 240, 212);
    Password = ui::passwordEdit(this, "Password", 340, 208, 160, 22);
    GoIn = ui::button(this, "GoIn", QStringLiteral("Enter"), 340, 244, 75, 27);
    ExitProg = ui::button(this, "ExitProg", QStringLiteral("Exit"), 425, 244, 75, 27);

    DataBaseGroup = ui::make<QGroupBox>(this, "DataBase", QStringLiteral("DataBase"));
    DataBaseGroup->setGeometry(240, 300, 300, 110);
    ui::label(DataBaseGroup, "LabelHost", QStringLiteral("Host"), 12, 28);
    DataHost = ui::combo(DataBaseGroup, "DataHost", 90, 24, 190, 22);
    ui::label(DataBaseGroup, "LabelDatabase", QStringLiteral("Database"), 12, 60);
    DataName = ui::combo(DataBaseGroup, "DataName", 90, 56, 190, 22);
    DataName->addItems({QStringLiteral("kep"), QStringLiteral("pelcora"), QStringLiteral("demo")});
    // Adding items to an empty combo box makes the first one current. Index -1 and an empty text
    // undo that, so no database is preselected here.
    DataName->setCurrentIndex(-1);
    DataName->setEditText(QString());
    Button220 = ui::button(this, "Button220", QStringLiteral("Default"), 550, 380, 75, 25);
    Button220->hide();

    Label1900 = ui::label(this, "Label1900", QString(), 240, 420, 400, 20);
    ui::setRed(Label1900);
    Label1901 = ui::label(this, "Label1901", QStringLiteral("Date format is not correct."), 240, 440, 400, 18);
    Label1902 = ui::label(this, "Label1902", QStringLiteral("Please exit and change the short "), 240, 458, 400, 18);
    Label1903 = ui::label(this, "Label1903", QStringLiteral("date format to dd/MMM/yyyy"), 240, 476, 400, 18);
    for (QLabel* l : {Label1901, Label1902, Label1903}) {
        ui::setRed(l);
        // Hidden until FormCreate finds a configured short date format other than the expected
        // one.
        l->hide();
    }
    Label1904 = ui::label(this, "Label1904", QStringLiteral("Loading.    Please wait :"), 240, 280, 200, 18);
    ui::setGreen(Label1904);
    Label1904->hide();
    Label1905 = ui::label(this, "Label1905", QStringLiteral("Connecting : Please wait !"), 550, 320, 200, 18);
    ui::setRed(Label1905);
    Label1905->hide();
    Label1906 = ui::label(this, "Label1906", QStringLiteral("System Date Wrong !"), 240, 150, 300, 20);
    ui::setRed(Label1906, true);
    Label1906->hide();
    ProgressBar1 = ui::make<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setGeometry(420, 280, 200, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    setTabOrder(UsersName1, Password);
    setTabOrder(Password, GoIn);
    setTabOrder(GoIn, ExitProg);
    setTabOrder(ExitProg, DataHost);
    setTabOrder(DataHost, DataName);
    setTabOrder(DataName, Button220);

    // Connected after the boxes are filled, so the edits made above do not run DataNameChange
    // while the panel is still being built.
    ui::onClick(GoIn, [this] { GoInClick(); });
    ui::onClick(ExitProg, [this] { ExitProgClick(); });
    ui::onClick(Button220, [this] { Button220Click(); });
    connect(DataHost, &QComboBox::editTextChanged, this, [this] { DataHostChange(); });
    connect(DataName, &QComboBox::editTextChanged, this, [this] { DataNameChange(); });
    // The filter sees key presses before the line edits do, which lets Enter move the focus or
    // start the login.
    UsersName1->installEventFilter(this);
    Password->installEventFilter(this);
}

// Maps both Enter keys to 13 and passes other Qt key codes on unchanged. A login started from the
// password box runs entirely inside this call, through PasswordKeyDown and GoInClick.
bool LoginPanel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(e)->key();
        int code = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : key;
        if (o == UsersName1) UsersName1KeyDown(code);
        if (o == Password) PasswordKeyDown(code);
        // Enter is consumed even when the handler did nothing, for example while GoIn is disabled.
        if (code == 13) return true;
    } else if (e->type() == QEvent::MouseButtonDblClick && o == UsersName1) {
        // Returning true also keeps the line edit from its own double-click action, selecting a
        // word.
        UsersName1DblClick();
        return true;
    }
    return QFrame::eventFilter(o, e);
}

// Runs at each change of the host text, typed or set by code such as FormCreate. It does not
// connect; it offers the button that stores the current host and database.
void LoginPanel::DataHostChange() {
    w.session.touch();
    Label1905->show();
    ui::pump();
    Button220->show();
    Label1905->hide();
    ui::pump();
}

void LoginPanel::DataNameChange() {
    w.session.touch();
    // Typed text (no entry picked) does nothing more.
    int i = DataName->currentIndex();
    // While the user types, currentIndex can still point at the last pick, so the texts are
    // compared too. With "kep" picked and "kepx" typed, the index is still 0 but the texts differ,
    // and the method returns.
    if (i < 0 || DataName->itemText(i) != DataName->currentText()) return;
    Button220->show();
}

// Stores the database as the first line and the host as the second, the order in which FormCreate
// reads them back. The third and fourth lines hold the two pitches and are carried over from the
// old content; value() gives an empty string if one is missing.
void LoginPanel::Button220Click() {
    w.session.touch();
    try {
        QStringList old = files::readLines(w.session.curdir, QStringLiteral("Dataset.Ini"));
        ui::pump();
        files::writeLines(w.session.curdir, QStringLiteral("Dataset.Ini"),
                          {DataName->currentText(), DataHost->currentText(), old.value(2), old.value(3)});
        ui::pump();
    } catch (const files::FileError& e) {
        w.report(e.message);
    }
}

void LoginPanel::ExitProgClick() { sysinfo::quitProgram(); }

void LoginPanel::UsersName1KeyDown(int key) {
    w.session.touch();
    if (key == 13) {
        Password->setFocus();
        ui::pump();
    }
}

// A key press does not go through the button, so its enabled state is tested here. That way a
// disabled GoIn also blocks the keyboard route.
void LoginPanel::PasswordKeyDown(int key) {
    w.session.touch();
    if (key == 13 && GoIn->isEnabled()) {
        GoInClick();
        ui::pump();
    }
}

// Fills in the user name from lastlog.ini. A missing file or a failed read leaves the box and the
// focus as they were.
void LoginPanel::UsersName1DblClick() {
    QString path = files::find(w.session.curdir, QStringLiteral("lastlog.ini"));
    if (!QFile::exists(path)) return;
    try {
        UsersName1->setText(files::line(w.session.curdir, QStringLiteral("lastlog.ini"), 1));
        Password->setFocus();
    } catch (const files::FileError&) {
    }
}

// QProgressBar ignores a value outside its range, so larger values are cut to 100 to keep the bar
// full.
void LoginPanel::progress(int v) {
    ProgressBar1->setValue(std::min(v, 100));
    ui::pump();
}

// Shows the reason on the panel and writes it to the audit under the typed name, since the attempt
// may fail before the session has an operator. It needs an open connection, because w.db() throws
// without one. It does not unlock the panel: the caller must call end() afterwards.
void LoginPanel::refuse(const QString& message, const QString& auditText) {
    Session& s = w.session;
    Label1900->setText(message);
    Label1900->show();
    ui::pump();
    s.mymac = sysinfo::adapterAddress();
    // With no adapter address the value comes from hvx2.ini. If that read fails too, mymac stays
    // empty and the refusal is still audited.
    if (s.mymac.isEmpty()) {
        try {
            s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
        } catch (const files::FileError&) {
        }
    }
    s.PrinterOn = QStringLiteral("Y");
    audit::writeAs(w.db(), UsersName1->text(), s.mymac, auditText);
}

// Undoes the lock that GoInClick sets before connecting. Session values written during the attempt
// stay as they are.
void LoginPanel::end() {
    GoIn->setEnabled(true);
    running_ = false;
    ui::pump();
}

// running_ turns away a second call while an attempt is still under way. The order of the stages
// matters: each one relies on session values or the connection set up before it.
void LoginPanel::GoInClick() {
    if (running_) return;
    Session& s = w.session;
    // A. Before the layout.
    s.touch();
    s.tombchst = false;
    s.iniprint = 0;
    s.defaultprinter = 999;
    s.databasename = DataName->currentText();
    s.barl = s.bart = s.barw = s.barh = QStringLiteral("0");
    s.tryupdate = false;
    s.updatetimes = 0;
    if (w.GetF9number1) w.GetF9number1->setVisible(DataName->currentText() == QLatin1String("pelcora"));
    // "Demo" in any letter case becomes "qlm". The name is read into the session again below, so
    // that databasename holds the replaced text and not the typed one.
    if (DataName->currentText().toUpper() == QLatin1String("DEMO")) DataName->setEditText(QStringLiteral("qlm"));
    s.databasename = DataName->currentText();
    ui::pump();

    // B. Layout.
    layout::apply(w);

    // C. After the layout.
    s.lettersloaded = false;
    s.fromveh = false;
    s.cardcount = 10;
    s.pcname = QStringLiteral("aa");
    s.checkupdate = false;
    ui::pump();
    Button220->hide();
    ui::pump();
    // These hooks run before this attempt connects, so on a first attempt a hook that calls w.db()
    // gets an exception.
    for (auto& f : w.targets.eachAttempt) f();
    // A value from an earlier attempt is kept. The return on failure needs no end(), because the
    // panel is not locked yet.
    if (s.mymac.isEmpty()) {
        try {
            s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
        } catch (const files::FileError& e) {
            w.report(e.message);
            return;
        }
    }
    Label1900->hide();
    ui::pump();
    gates::setShown(w, QStringLiteral("NewClaim"), true);
    gates::setShown(w, QStringLiteral("NewRepat"), DataName->currentText() == QLatin1String("qlm"));
    // From here on each return must go through end(), or GoIn stays disabled and running_ blocks
    // later attempts.
    GoIn->setEnabled(false);
    running_ = true;
    ui::pump();

    // D. Connection. A failure leaves the panel usable so host or database can be corrected.
    try {
        w.connect(w.connectionSettings(DataHost->currentText(), DataName->currentText()));
    } catch (const db::Error& e) {
        Label1900->setText(e.message());
        Label1900->show();
        end();
        return;
    }

    try {
        db::Connection& c = w.db();
        // E. Operator checks.
        auto found = c.query(QStringLiteral("select * from users where Code = ? order by tranid limit 1"), {UsersName1->text()});
        // If several rows share a Code, the query yields the one with the lowest tranid.
        if (found.empty()) {
            refuse(QStringLiteral("User Not Found."), QStringLiteral("Login error : Operator not found. "));
            return end();
        }
        const db::Row& u = found.first();
        const QString stored = u.str(u"PassW");
        if (!passwords::verify(stored, Password->text())) {
            refuse(QStringLiteral("Password Wrong"), QStringLiteral("Login error : Operator Password wrong. "));
            return end();
        }
        // Kept as a member because completeLogin uses it to update the same row. It is set only
        // once the password has been verified.
        userId = int(u.toInt(u"tranid"));
        // An old row holding its password in clear is hashed on its first use.
        if (!stored.isEmpty() && !passwords::isHash(stored))
            c.exec(QStringLiteral("update users set PassW = ? where tranid = ?"), {passwords::hash(stored), userId});
        // Stamped before the checks below, so an attempt with the right password that is refused
        // later also changes lastlog.
        c.exec(QStringLiteral("update users set lastlog = current_timestamp where tranid = ?"), {userId});
        gates::setEnabled(w, QStringLiteral("BitBtn1"), true);
        // The password is right at this point, but the attempt can still be refused, so a hook
        // must not take the login as complete.
        for (auto& f : w.targets.operatorFound) f(u);

        const QString loggedOn = u.str(u"LoggedOn");
        // "N" passes from any machine. Other values, an empty one included, pass only if LastMac
        // equals this machine's value: with "Y" and LastMac "A1", a machine with "B2" is refused
        // while "A1" gets in again.
        if (loggedOn != QLatin1String("N") && u.str(u"LastMac") != s.mymac) {
            refuse(QStringLiteral("You are allready logged on !"), QStringLiteral("Login error : Operator allready logged in."));
            return end();
        }

        // F. Login state and gates.
        s.UserName = u.str(u"Name");
        s.UserCode = UsersName1->text();
        s.UserBranch = u.str(u"Branch");
        s.UserLock = u.str(u"UserLock");
        s.LoginDay = int(u.toInt(u"Logout"));
        s.touch();
        QString rights = u.str(u"LidNo");
        auto tel = c.query(QStringLiteral("select BranchTel from branch where branchname = ? order by tranid limit 1"), {s.UserBranch});
        // A branch without a row gives an empty number and does not stop the login.
        s.BrTel = tel.empty() ? QString() : tel.first().str(u"BranchTel");
        gates::apply(w, gates::Step::A);
        s.SecureString = rights::loginCopy(rights);
        // Asked only after SecureString has been replaced with this operator's rights. Step B of
        // the gates is applied only when this right is granted.
        if (!s.granted(0)) {
            refuse(QStringLiteral("Can Not Login"), QStringLiteral("Login error : Operator disabled "));
            return end();
        }
        gates::apply(w, gates::Step::B);

        // G. Password expiry (a missing date counts as expired).
        QDateTime expire = u.dateTime(u"Expire");
        // The moment of expiry itself already counts as expired.
        if (!expire.isValid() || sysinfo::now() >= expire) {
            // The password just entered is kept for the change that follows. This route leaves
            // before LoggedOn is set and before the logon is audited.
            passwordAtLogin = Password->text();
            w.changePass->showForExpiry();
            ui::pump();
            return end();
        }

        // H. Successful login.
        Label1904->show();
        // Reset before it is shown, so the bar does not appear with the value of an earlier
        // attempt.
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        ui::pump();
        c.exec(QStringLiteral("update users set LoggedOn = 'Y' where tranid = ?"), {userId});
        progress(2);
        s.PrinterOn = QStringLiteral("Y");
        audit::write(c, s, QStringLiteral("Operator logged on :  * ") + w.caption() + QStringLiteral(" * "));
        // A screen of 1024 by 768 is audited as "Screen Res :  Width : 1024 Height : 768 ",
        // followed by the caption.
        const QSize screen = sysinfo::screenSize();
        audit::write(c, s, QStringLiteral("Screen Res :  Width : %1 Height : %2 ").arg(screen.width()).arg(screen.height()) +
                               w.caption() + QStringLiteral(" * "));
        // Throws db::Error or files::FileError on failure; the handlers below report it and the
        // panel becomes usable again.
        w.completeLogin(false);
    } catch (const db::Error& e) {
        w.report(e.message());
    } catch (const files::FileError& e) {
        w.report(e.message);
    }
    // Reached after success as well, so the hidden panel is left unlocked.
    end();
}
