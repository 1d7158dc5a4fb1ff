/*
 * Signs an operator in: the panel collects code, password, host and database, then GoInClick
 * connects, checks the users row and takes the login before completeLogin fills the lists and
 * opens the welcome panel. An expired password leads to ChangePassPanel instead, and
 * completeLogin(true) finishes the login after the change. State is shared through the Session and
 * w.progress, while the tables in w.targets hold the callbacks and boxes served at each stage.
 * FormCreate prepares the panel at start-up and decides whether GoIn may be used at all, so it has
 * to run before the first login attempt.
 */
#include "core/LoginPanel.h"

#include <future>

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "core/ChangePassPanel.h"
#include "platform/db/NotEditors.h"
#include "shell/Gates.h"
#include "shell/Layout.h"
#include "shared/Printing.h"
#include "shared/Tenant.h"
#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/print/Printers.h"
#include "shell/Shell.h"
#include "shell/WelcomePanel.h"
#include "core/Passwords.h"
#include "core/Rights.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"

namespace {

// Runs the rows a table holds now, each from a copy: a panel built meanwhile
// adds rows of its own, which its build runs (the stage is noted first).
template <class Rows, class... A>
void runRows(Rows& rows, const A&... a) {
    // The count is taken once, so rows appended by a callback are left out of this run; indexing
    // also keeps working if the append reallocates the table.
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i) {
        auto row = rows[i];
        row(a...);
    }
}

}  // namespace

LoginPanel::LoginPanel(Shell& win) : QFrame(win.client), w(win) {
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
        // The label has to grow to the 24 point font before its geometry is used for the placement
        // below.
        l->adjustSize();
    }
    // QRect::bottom() is top + height - 1, so adding 2 leaves one free pixel row: a label at y 40
    // with height 37 has its bottom at 76, and the second label starts at 78.
    Label2605->move(Label2605->x(), Label2604->geometry().bottom() + 2);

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
    // Adding items to an empty combo box selects the first one, so the selection and the text are
    // cleared to start without a database chosen.
    DataName->setCurrentIndex(-1);
    DataName->setEditText(QString());
    Button220 = ui::button(this, "Button220", QStringLiteral("Default"), 550, 380, 75, 25);
    // Hidden until the host or database text changes; GoInClick hides it again at each attempt
    // that gets past the layout.
    Button220->hide();

    Label1900 = ui::label(this, "Label1900", QString(), 240, 420, 400, 20);
    ui::setRed(Label1900);
    Label1901 = ui::label(this, "Label1901", QStringLiteral("Date format is not correct."), 240, 440, 400, 18);
    Label1902 = ui::label(this, "Label1902", QStringLiteral("Please exit and change the short "), 240, 458, 400, 18);
    Label1903 = ui::label(this, "Label1903", QStringLiteral("date format to dd/MMM/yyyy"), 240, 476, 400, 18);
    for (QLabel* l : {Label1901, Label1902, Label1903}) {
        ui::setRed(l);
        l->hide();
    }
    Label1904 = ui::label(this, "Label1904", QStringLiteral("Loading.    Please wait :"), 240, 280, 200, 18);
    ui::setGreen(Label1904);
    Label1904->hide();
    Label1905 = ui::label(this, "Label1905", QStringLiteral("Connecting : Please wait !"), 550, 320, 200, 18);
    ui::setRed(Label1905);
    Label1905->hide();
    Label1906 = ui::label(this, "Label1906", QStringLiteral("System Date Wrong !"), 240, 150, 300, 20);
    Label1906->hide();
    ui::setRed(Label1906, true);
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

    ui::onClick(GoIn, [this] { GoInClick(); });
    ui::onClick(ExitProg, [this] { ExitProgClick(); });
    ui::onClick(Button220, [this] { Button220Click(); });
    // Connected only after the boxes got their first contents, so that filling them above does not
    // show the "Default" button.
    connect(DataHost, &QComboBox::editTextChanged, this, [this] { DataHostChange(); });
    connect(DataName, &QComboBox::editTextChanged, this, [this] { DataNameChange(); });
    // Both edits pass their events through eventFilter, which is how Enter and the double click
    // reach the handlers below.
    UsersName1->installEventFilter(this);
    Password->installEventFilter(this);
}

// Translates raw events of the two edits into the KeyDown and DblClick handlers. Enter and the
// double click are consumed; other keys are reported to the handler and then still reach the edit,
// so typing works as usual.
bool LoginPanel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(e)->key();
        // Return and the keypad's Enter are both reported as 13, the one code the handlers test
        // for; any other key keeps its Qt value.
        int code = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : key;
        if (o == UsersName1) UsersName1KeyDown(code);
        if (o == Password) PasswordKeyDown(code);
        if (code == 13) return true;
    } else if (e->type() == QEvent::MouseButtonDblClick && o == UsersName1) {
        UsersName1DblClick();
        return true;
    }
    return QFrame::eventFilter(o, e);
}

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
    // An editable combo box keeps its index while text is typed over the entry, so the texts are
    // compared as well: with "demo" picked and then shortened to "dem", the index is still 2 but
    // the button is not shown.
    if (i < 0 || DataName->itemText(i) != DataName->currentText()) return;
    Button220->show();
}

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

void LoginPanel::PasswordKeyDown(int key) {
    w.session.touch();
    // The key does not go through the button, so its enabled state is tested here. Without this,
    // Enter would start a login that FormCreate has barred for a wrong date format or clock.
    if (key == 13 && GoIn->isEnabled()) {
        GoInClick();
        ui::pump();
    }
}

// Fills in the operator code kept in lastlog.ini and moves on to the password. This is a
// convenience only: a missing or unreadable file leaves the field as it was, without a message.
void LoginPanel::UsersName1DblClick() {
    QString path = files::find(w.session.curdir, QStringLiteral("lastlog.ini"));
    if (!QFile::exists(path)) return;
    try {
        UsersName1->setText(files::line(w.session.curdir, QStringLiteral("lastlog.ini"), 1));
        Password->setFocus();
    } catch (const files::FileError&) {
    }
}

void LoginPanel::progress(int v) {
    // completeLogin raises the value by one for each code row, starting from 10, so the 91st row
    // asks for 101 and is held at 100.
    ProgressBar1->setValue(std::min(v, 100));
    ui::pump();
}

// Shows the reason on the status line and records the refused attempt. It does not end the
// attempt: the caller still has to call end() to make the panel usable again.
void LoginPanel::refuse(const QString& message, const QString& auditText) {
    Session& s = w.session;
    Label1900->setText(message);
    Label1900->show();
    ui::pump();
    // The identifier is read afresh for the audit entry, with hvx2.ini as the fallback. If both
    // give nothing it stays empty, and the entry is still written.
    s.mymac = sysinfo::adapterAddress();
    if (s.mymac.isEmpty()) {
        try {
            s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
        } catch (const files::FileError&) {
        }
    }
    s.PrinterOn = QStringLiteral("Y");
    // The typed code is passed on because the session has no UserCode from this attempt yet when
    // the operator was not found or the password was wrong.
    audit::writeAs(w.db(), UsersName1->text(), s.mymac, auditText);
}

bool LoginPanel::takeLogin(bool lastLog) {
    const QString& mac = w.session.mymac;
    const db::Keyless login(db::keyless::LoginState);
    const db::NotAnEditor loginState(db::noteditor::LoginState);
    // Test and mark are one statement, so two workstations cannot both find the login free and
    // take it. If the row says 'Y' with LastMac A, a call from B matches no row and gives 0, hence
    // false, while a call from A updates one row and gives true. The identifier from the earlier
    // check counts too, since completeLogin may have read a different one after a password change.
    return w.db().exec(QStringLiteral("update users set LoggedOn = 'Y', LastMac = ?") +
                           (lastLog ? QStringLiteral(", lastlog = current_timestamp") : QString()) +
                           QStringLiteral(" where tranid = ? and (LoggedOn = 'N' or LastMac = ? or LastMac = ?)"),
                       {mac, userId, mac, macAtCheck_}) == 1;
}

void LoginPanel::refuseLoggedOn() {
    // The loading signs may already be up when another workstation wins the login late, so they
    // are removed before the message is shown.
    Label1904->hide();
    ProgressBar1->hide();
    refuse(QStringLiteral("You are allready logged on !"), QStringLiteral("Login error : Operator allready logged in."));
}

// Undoes what GoInClick set up before connecting. Each exit after that point has to pass through
// here, otherwise the button stays disabled and running_ blocks further attempts.
void LoginPanel::end() {
    GoIn->setEnabled(true);
    w.session.iniprint = print::printerIndex(print::currentPrinter());
    running_ = false;
    ui::pump();
}

// Defined here and not in the header because destroying the vector of db::Result needs the
// complete type, which the header only declares.
LoginPanel::~LoginPanel() = default;

// Runs one login attempt from the typed fields to the welcome panel. The order of the checks is
// fixed: connection, operator, password, other workstation, enabled flag, expiry, and last the
// taking of the login. A refusal at one step leaves the later ones undone.
void LoginPanel::GoInClick() {
    // Once running_ is set below, a second click or Enter that arrives during the attempt stops
    // here.
    if (running_) return;
    // An attempt refused after its reads leaves their answers behind; they are dropped so that
    // completeLogin can only use those of the present attempt.
    prefetched_.clear();
    havePrefetched_ = false;
    Session& s = w.session;
    // A. Before the layout.
    s.touch();
    s.tombchst = false;
    s.iniprint = print::printerIndex(print::currentPrinter());
    s.defaultprinter = 999;
    s.databasename = DataName->currentText();
    s.barl = s.bart = s.barw = s.barh = QStringLiteral("0");
    s.tryupdate = false;
    s.updatetimes = 0;
    w.setShown(QStringLiteral("GetF9number1"), DataName->currentText() == QLatin1String("pelcora"));
    // "demo" in any letter case is replaced by "qlm" in the box itself, so the connection below
    // uses the new name too. The session name is therefore read again afterwards.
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
    w.progress.attempted = true;
    runRows(w.targets.eachAttempt);
    if (s.mymac.isEmpty()) {
        try {
            s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
        } catch (const files::FileError& e) {
            w.report(e.message);
            // No end() is needed here: the button has not been disabled and running_ is still
            // false.
            return;
        }
    }
    Label1900->hide();
    ui::pump();
    // From here until end() the panel counts as busy, so every return further down calls end()
    // first.
    GoIn->setEnabled(false);
    running_ = true;
    ui::pump();

    // D. Connection. A failure leaves the panel usable so host or database can be corrected.
    try {
        w.connect(w.connectionSettings(DataHost->currentText(), DataName->currentText()));
    } catch (const db::Error& e) {
        // The plain sentence on the status line, the server's text behind it.
        const QString text = db::explain(e);
        Label1900->setText(text.section(QLatin1Char('\n'), 0, 0));
        Label1900->setToolTip(text.section(QLatin1Char('\n'), 1));
        Label1900->show();
        end();
        return;
    }

    try {
        db::Connection& c = w.db();
        const db::Keyless login(db::keyless::LoginState);
        const db::NotAnEditor loginState(db::noteditor::LoginState);
        // E. Operator checks.
        // The operator's branch telephone comes with the row: one round trip less.
        auto found = c.query(QStringLiteral("select u.*, (select b.BranchTel from branch b where b.branchname = u.Branch "
                                            "order by b.tranid limit 1) as hvx_branchtel "
                                            "from users u where u.Code = ? order by u.tranid limit 1"),
                             {UsersName1->text()});
        if (found.empty()) {
            refuse(QStringLiteral("User Not Found."), QStringLiteral("Login error : Operator not found. "));
            return end();
        }
        const db::Row& u = found.first();
        // The password check is tens of milliseconds of work: the login's
        // reads travel meanwhile and wait for it to succeed.
        auto verified = std::async(std::launch::async, [stored = u.str(u"PassW"), typed = Password->text()] {
            return passwords::verify(stored, typed);
        });
        // Only stored at this point; nothing of these answers is shown or used until
        // completeLogin, which a wrong password never reaches.
        prefetched_ = c.queryBatch(loginReads(false));
        havePrefetched_ = true;
        if (!verified.get()) {
            refuse(QStringLiteral("Password Wrong"), QStringLiteral("Login error : Operator Password wrong. "));
            return end();
        }
        // Set only after the password matched, and needed before takeLogin, which finds the row by
        // this key.
        userId = int(u.toInt(u"tranid"));
        s.userId = userId;
        // An old row holding its passwords in clear has them hashed at its first use.
        {
            QStringList sets;
            db::Params values;
            for (const char16_t* col : {u"PassW", u"PrevPassw", u"PrevPassw2", u"PrevPassw3"}) {
                const QString v = u.str(col);
                // Values already hashed are skipped, so a second login does not hash them again.
                // Empty ones stay empty, because both verify and matchesHistory treat an empty
                // stored value as a case of its own.
                if (v.isEmpty() || passwords::isHash(v)) continue;
                sets << QString::fromUtf16(col) + QStringLiteral(" = ?");
                values << passwords::hash(v);
            }
            // With nothing to convert there would be no column after "set", so the statement is
            // sent only when the list holds something.
            if (!sets.isEmpty()) {
                values << userId;
                c.exec(QStringLiteral("update users set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where tranid = ?"), values);
            }
        }
        // The login time is stamped now whatever follows; on the way in it
        // goes with the statement that takes the login.
        bool stamped = false;
        auto stamp = [&] {
            if (stamped) return;
            stamped = true;
            c.exec(QStringLiteral("update users set lastlog = current_timestamp where tranid = ?"), {userId});
        };
        w.setEnabled(QStringLiteral("BitBtn1"), true);
        s.role1 = u.str(u"role1");
        s.role2 = u.str(u"role2");
        // A copy is kept because `found` ends with this block, while panels built later still ask
        // for the operator's row. A non-null pointer also tells the callback in FormCreate that an
        // operator has been accepted.
        w.progress.user = std::make_shared<db::Row>(u);
        runRows(w.targets.operatorFound, u);

        const QString loggedOn = u.str(u"LoggedOn");
        // Remembered for takeLogin, because s.mymac can be read again before the login is finally
        // taken.
        macAtCheck_ = s.mymac;
        // Anything other than "N", an empty value included, counts as logged on. The same
        // workstation may come back in, for example after a session that ended without logging
        // off.
        if (loggedOn != QLatin1String("N") && u.str(u"LastMac") != s.mymac) {
            stamp();
            refuseLoggedOn();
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
        s.BrTel = u.str(u"hvx_branchtel");
        // Step A runs before the enabled flag is tested, so it is applied for a disabled operator
        // as well; step B follows only when the flag is set, and step C waits for completeLogin.
        gates::apply(w, gates::Step::A);
        s.SecureString = rights::loginCopy(rights);
        // "Login Enabled", from the row just read.
        if (!rights.startsWith(QLatin1Char('1'))) {
            // Rights that are empty end up here too, since they do not begin with "1".
            stamp();
            refuse(QStringLiteral("Can Not Login"), QStringLiteral("Login error : Operator disabled "));
            return end();
        }
        gates::apply(w, gates::Step::B);

        // G. Password expiry (a missing date counts as expired).
        QDateTime expire = u.dateTime(u"Expire");
        // The moment of expiry itself already counts as expired, because the comparison includes
        // equality.
        if (!expire.isValid() || sysinfo::now() >= expire) {
            stamp();
            // The login is not taken on this path: the operator is marked as logged on only when
            // completeLogin(true) runs after the change. The typed password is kept for the change
            // panel, as the stored one may be a hash.
            passwordAtLogin = Password->text();
            w.get<ChangePassPanel>()->showForExpiry();
            ui::pump();
            return end();
        }

        // H. Successful login.
        Label1904->show();
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        ui::pump();
        // Another workstation may have taken the login since the check.
        if (!takeLogin(true)) {
            // The failed update changed no row, so the login time it would have carried is written
            // separately.
            stamp();
            refuseLoggedOn();
            return end();
        }
        progress(2);
        s.PrinterOn = QStringLiteral("Y");
        const QSize screen = sysinfo::screenSize();
        audit::writeAll(c, s,
                        {QStringLiteral("Operator logged on :  * ") + w.caption() + QStringLiteral(" * "),
                         QStringLiteral("Screen Res :  Width : %1 Height : %2 ").arg(screen.width()).arg(screen.height()) +
                             w.caption() + QStringLiteral(" * ")});
        completeLogin(false);
    } catch (const db::Error& e) {
        w.reportError(e);
    } catch (const files::FileError& e) {
        w.report(e.message);
    }
    end();
}

// Shows the login in a usable or a barred state, then applies the tenant's settings. The return
// statements on the way mean that the start-up rows run only with a tenant set and a readable
// DataSet.Ini.
void LoginPanel::FormCreate() {
    Session& s = w.session;
    s.Nowlogged = 0;
    s.writecon = false;
    // The welcome panel is built at the login.
    WelcomePanel* welcome = w.built<WelcomePanel>();

    if (s.config.value(QStringLiteral("ShortDateFormat")) == QLatin1String("dd/MMM/yyyy")) {
        ui::pump();
        w.openPanel(this);
        s.UserName.clear();
        UsersName1->setEnabled(true);
        UsersName1->show();
        w.setMainMenuShown(false);
        if (QWidget* fw = window()->focusWidget()) fw->clearFocus();
        // Members waits for the login, on a welcome panel built before it too.
        if (welcome) welcome->BitBtn1->setEnabled(false);
        else
            w.laterWith<WelcomePanel>([this] {
                // This runs when the welcome panel is built, which may be after an operator was
                // accepted; in that case the button is left as it is.
                if (!w.progress.user) w.built<WelcomePanel>()->BitBtn1->setEnabled(false);
            });
        ui::pump();
    } else {
        w.openPanel(this);
        w.setMainMenuShown(false);
        GoIn->setEnabled(false);
        Label1901->show();
        Label1902->show();
        Label1903->show();
        ui::pump();
    }

    // Tested apart from the date format, so either condition alone keeps GoIn disabled, and both
    // messages can be up together.
    if (sysinfo::today() < QDate(2015, 3, 9)) {
        GoIn->setEnabled(false);
        raise();
        Label1906->show();
        ui::pump();
    }

    const tenant::Settings t = tenant::settingsFor(s.tenant, s.config);
    // Without a tenant the caption, the lists and the start-up rows are all left alone, and
    // startupRan stays false.
    if (s.tenant == Tenant::None) return;
    // Filling the host and the database is no change by the operator: "Default" stays hidden.
    const QSignalBlocker hostQuiet(DataHost), nameQuiet(DataName);
    w.setCaption(t.caption);
    try {
        QStringList lines = files::readLines(s.curdir, QStringLiteral("DataSet.Ini"));
        // Reads one line as a whole number, ignoring spaces around it: " 12 " gives 12. A missing
        // line reads as empty, which is no number, so it throws and FormCreate stops after the
        // report.
        auto pitch = [&](int i) {
            bool ok = false;
            int v = lines.value(i).trimmed().toInt(&ok);
            if (!ok) throw files::FileError(QStringLiteral("'%1' is not a valid integer value").arg(lines.value(i)));
            return v;
        };
        // Set before the spacings are read, so the names from the file are in the boxes even when
        // a spacing turns out to be invalid.
        if (t.readsDataSetNames) {
            DataName->setEditText(lines.value(0));
            DataHost->setEditText(lines.value(1));
        }
        s.PrintSpaceRec = pitch(2);
        s.PrintSpaceRep = pitch(3);
    } catch (const files::FileError& e) {
        w.report(e.message);
        return;
    }
    if (!t.loginLabel.isEmpty()) Label2604->setText(t.loginLabel);
    // The welcome panel takes its own from the start-up rows, when it is built.
    if (t.labelX >= 0) {
        Label2604->adjustSize();
        Label2604->move(150, Label2604->y());
    }
    Image6->setVisible(t.logos);
    if (t.replaceHosts) {
        DataHost->clear();
        DataHost->addItems(t.hostList);
        DataHost->setEditText(t.hostText);
    } else {
        // Adding items to an empty box selects the first and overwrites the text, so the host
        // taken from the file is saved and put back.
        const QString host = DataHost->currentText();
        DataHost->addItems(t.hostList);
        DataHost->setEditText(host);
    }
    if (!t.databaseList.isEmpty()) {
        DataName->clear();
        DataName->addItems(t.databaseList);
        DataName->setEditText(t.databaseList.first());
    }
    w.progress.startupRan = true;
    runRows(w.targets.startup);
}

// Lists the queries whose answers completeLogin picks out by position: 0 is the code lists, 1 the
// branches, 2 the install row, and the subsystems' reads start at 3. A new fixed query would shift
// those numbers in completeLogin.
QStringList LoginPanel::loginReads(bool afterPasswordChange) const {
    QStringList reads{QStringLiteral("select GenGroupID, GenericDescriptionENG, BranchDesc from generics "
                                     "where GenGroupID in (32, 33, 12, 11, 10, 14, 3, 35) order by GenericID, tranid"),
                      afterPasswordChange ? QStringLiteral("select branchname from branch")
                                          : QStringLiteral("select branchname from branch order by branchname"),
                      QStringLiteral("select * from install order by tranid limit 1")};
    for (const auto& r : w.targets.reads) reads << r.sql;
    return reads;
}

// Turns an accepted operator into a working session. It may throw database and file errors to the
// caller; GoInClick catches both and then calls end().
void LoginPanel::completeLogin(bool afterPasswordChange) {
    Session& s = w.session;
    db::Connection& c = w.db();
    WelcomePanel* welcome = w.get<WelcomePanel>();
    if (afterPasswordChange) {
        s.mymac = sysinfo::adapterAddress();
        // If neither source gives an identifier, the file error leaves this method before the
        // login has been taken.
        if (s.mymac.isEmpty()) s.mymac = files::line(s.curdir, QStringLiteral("hvx2.ini"), 1);
        s.PrinterOn = QStringLiteral("Y");
    }
    // The first mark of this login: it must still be free. The login without a
    // password change took it already, with the same adapter.
    if (afterPasswordChange && !takeLogin()) {
        // Neither outcome here touches lastlog, as GoInClick stamped it before it sent the
        // operator to the password change.
        refuseLoggedOn();
        return end();
    }
    w.setCaption(w.caption() + QStringLiteral("        ") + s.mymac);
    progress(5);

    gates::apply(w, gates::Step::C, afterPasswordChange);
    w.progress.completed = true;
    w.progress.afterPasswordChange = afterPasswordChange;
    w.progress.answers.reset();   // until this login's lists are read, the login fills them
    runRows(w.targets.completed, afterPasswordChange);
    ui::pump();

    // The code lists, the branches, the install row and what the subsystems
    // read at login, in one round trip (the connection answered just now).
    progress(7);
    // The prefetched answers serve only the direct login; after a password change the branch query
    // differs and everything is read again. The result is shared because w.progress keeps it for
    // panels built after this method has returned.
    const std::shared_ptr<const std::vector<db::Result>> read = std::make_shared<const std::vector<db::Result>>(
        havePrefetched_ && !afterPasswordChange ? std::move(prefetched_) : c.queryBatch(loginReads(afterPasswordChange)));
    const std::vector<db::Result>& answers = *read;
    // A moved-from vector has no promised contents, so it is emptied explicitly along with its
    // flag.
    prefetched_.clear();
    havePrefetched_ = false;
    const db::Result& codes = answers[0];
    const db::Result& branches = answers[1];
    const db::Result& inst = answers[2];
    // Code lists: each list's descriptions in code order.
    progress(10);
    int step = 10;
    for (const db::Row& r : codes) {
        const int group = int(r.toInt(u"GenGroupID"));
        const QString text = r.str(u"GenericDescriptionENG");
        for (auto& [g, box] : w.targets.codeLists)
            if (g == group) box->addItem(text);
        // Rows of this group also feed the plan boxes, but only with a branch text of at least
        // three characters: "AB" is passed over, "ABC" is added.
        if (group == 33) {
            const QString br = r.str(u"BranchDesc");
            if (br.size() > 2)
                for (QComboBox* box : w.targets.planBranchNames) box->addItem(br);
        }
        progress(++step);
    }

    const QStringList rec = files::readLines(s.curdir, QStringLiteral("Rec.Ini"));
    QString* lines[] = {&s.RecTline1, &s.RecTLine2, &s.RecTLine3, &s.recTLine4,
                        &s.RecBLine1, &s.RecBLine2, &s.RecBLine3, &s.RecBLine4};
    for (int i = 0; i < 8; ++i) *lines[i] = rec.value(i);
    printing::reset(s);

    for (const auto& bl : w.targets.branchLists) {
        // The password change adds no "All" or "IT" entries; an empty first entry is always there.
        for (const QString& l : bl.leading)
            if (!afterPasswordChange || l.isEmpty()) bl.box->addItem(l);
        for (const db::Row& r : branches) bl.box->addItem(r.str(u"branchname"));
    }
    ui::pump();

    // Null when the install table is empty; the texts then become empty, and the install callbacks
    // below receive the null pointer and have to cope with it. The row itself lives in `read`.
    const db::Row* irow = inst.empty() ? nullptr : &inst.first();
    const QString naam = irow ? irow->str(u"inst_naam") : QString();
    const QString naam2 = irow ? irow->str(u"inst_naam2") : QString();
    s.installName = naam;
    s.installTel = irow ? irow->str(u"inst_tel") : QString();
    // A second name of fewer than two characters is left off: "A1" with "B2" shows "A1 / B2", but
    // "A1" with "B" shows just "A1".
    welcome->Label2692->setText(naam2.size() >= 2 ? naam + QStringLiteral(" / ") + naam2 : naam);
    welcome->Label2693->setText(naam);
    welcome->Label2694->setText(s.installTel);
    welcome->Label2695->setText(irow ? irow->str(u"inst_fax") : QString());
    // What a panel built from now on is given of this login.
    const bool masked = files::line(s.curdir, QStringLiteral("hvx4.ini"), 1) == QLatin1String("Y");
    w.progress.masked = masked;
    w.progress.answers = read;
    // Counted before the install rows run, since a panel they build may add reads this batch never
    // asked for. The bound in the loop covers reads added after the batch was sent: five answers
    // serve reads 0 and 1 only.
    const size_t reads = w.targets.reads.size();
    runRows(w.targets.install, irow);
    for (size_t i = 0; i < reads && 3 + i < answers.size(); ++i) {
        // Copied before the call because the callback may add to the table and so move its
        // elements.
        auto use = w.targets.reads[i].use;
        use(answers[3 + i]);
    }
    runRows(w.targets.memberSearchMask, masked);

    ui::pump();
    welcome->loadGlyphs(s.curdir);
    ui::pump();
    w.openPanel(welcome);
    hide();
    // The change panel exists only if it was needed, so it is looked up without building it.
    if (auto* change = w.built<ChangePassPanel>()) change->hide();
    welcome->raise();
    w.setMainMenuShown(true);
    Label1904->hide();
    ProgressBar1->hide();
    // Set near the very end, so an error thrown by any step above leaves the session not logged in
    // and the timer not started.
    s.loggedIn = true;
    w.useBranchNodes();
    w.startTimer();
}
