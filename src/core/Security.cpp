#include "core/Security.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/db/Db.h"
#include "members/Api.h"
#include "platform/db/NotEditors.h"
#include "shell/Shell.h"
#include "core/Passwords.h"
#include "core/Rights.h"
#include "shell/WelcomePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "shared/Audit.h"
#include "shell/Allow.h"

namespace security {

QString rightsString(const std::vector<bool>& ticked) {
    QString s;
    for (bool t : ticked) s += t ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

std::vector<bool> rightsOf(const QString& stored, int count) {
    std::vector<bool> out(size_t(count), false);
    for (int i = 0; i < count && i < stored.size(); ++i) out[size_t(i)] = stored.at(i) == QLatin1Char('1');
    return out;
}

QString proposedLogin(const QString& name) {
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

}  // namespace security

namespace {
constexpr allow::Right kCreateUsers{security::createUsers, "Create Users"}, kLogOffUsers{security::logOffUsers, "Log Off Users"};
const char* const tabOrder[] = {"Policies", "Claims / Funerals", "Stock / Reports", "Tombstone", "Vehicles", "Tasks", "Misc", "Other"};
const int boxesPerColumn = 9;
// Combo items of operators carry their key and display name.
const int keyRole = Qt::UserRole;
const int nameRole = Qt::UserRole + 1;

// The chosen operator of a combo: the item whose text the combo shows.
int chosen(const QComboBox* c) {
    const int i = c->currentIndex();
    return i >= 0 && c->itemText(i) == c->currentText() && !c->currentText().isEmpty() ? i : -1;
}

// The operator's row as the details edit it. The rights string is one field.
const edits::Row& userRow() {
    static const edits::Row r{
        QStringLiteral("users"),
        QStringLiteral("tranid"),
        {{QStringLiteral("Name"), QStringLiteral("Name")},
         {QStringLiteral("Code"), QStringLiteral("Login")},
         {QStringLiteral("BirthDay"), QStringLiteral("Birth Date"),
          [](const QString& v) { return v.isEmpty() ? QVariant() : QVariant(QDate::fromString(v.left(10), Qt::ISODate)); }},
         {QStringLiteral("Branch"), QStringLiteral("Branch")},
         {QStringLiteral("LidNo"), QStringLiteral("The rights string")},
         {QStringLiteral("UserLock"), QStringLiteral("UserLock")},
         {QStringLiteral("role1"), QStringLiteral("Role 1")},
         {QStringLiteral("role2"), QStringLiteral("Role 2")}}};
    return r;
}

void addOperator(QComboBox* c, const QString& name, const QString& code, const QVariant& key) {
    c->addItem(code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')'));
    c->setItemData(c->count() - 1, key, keyRole);
    c->setItemData(c->count() - 1, name, nameRole);
}
}  // namespace

SecurityPanel::SecurityPanel(Shell& mw) : QFrame(mw.client), w(mw) {
    ui::initPanel(this, "Security", 0, 0, 797, 517);
    hide();

    UserGrid = new ui::StringGrid(this, "UserGrid", 5, 10);
    UserGrid->setGeometry(8, 8, 420, 220);
    UserGrid->setColWidth(4, 40);
    ui::label(this, "NameCaption", QStringLiteral("Name :"), 440, 12);
    Newname = ui::edit(this, "Newname", 520, 10, 180);
    ui::label(this, "LoginCaption", QStringLiteral("Login :"), 440, 38);
    NewLogin = ui::edit(this, "NewLogin", 520, 36, 180);
    ui::label(this, "BirthCaption", QStringLiteral("Birth Date :"), 440, 64);
    NewDate = ui::make<QDateEdit>(this, "NewDate");
    NewDate->setDisplayFormat(ui::kShortDate);
    NewDate->setGeometry(520, 62, 120, 21);
    // An operator without a birthday shows none (the earliest date stands for it).
    NewDate->setMinimumDate(QDate(1899, 12, 30));
    NewDate->setSpecialValueText(QStringLiteral(" "));
    NewDate->setDate(NewDate->minimumDate());
    ui::label(this, "BranchCaption", QStringLiteral("Branch :"), 440, 90);
    UBranch = ui::combo(this, "UBranch", 520, 88, 180);
    ui::label(this, "Role1Caption", QStringLiteral("Role 1 :"), 440, 116);
    ComboBox79 = ui::combo(this, "ComboBox79", 520, 114, 180);
    ui::label(this, "Role2Caption", QStringLiteral("Role 2 :"), 440, 142);
    ComboBox80 = ui::combo(this, "ComboBox80", 520, 140, 180);
    Label268 = ui::label(this, "Label268", QStringLiteral("You must select a branch."), 520, 166);
    ui::setRed(Label268);
    Label268->hide();
    UserPass = ui::button(this, "UserPass", QStringLiteral("Password"), 440, 196, 72);
    ReleaseUser = ui::button(this, "ReleaseUser", QStringLiteral("Release"), 516, 196, 66);
    SaveUser = ui::button(this, "SaveUser", QStringLiteral("Save"), 586, 196, 66);
    NewUser = ui::button(this, "NewUser", QStringLiteral("New"), 656, 196, 66);
    ExitUser = ui::button(this, "ExitUser", QStringLiteral("Exit"), 726, 196, 66);
    // Nothing to save until an operator is open.
    SaveUser->setEnabled(false);

    // The rights editor: one box per position, on the tab the position belongs to.
    PageControl2 = ui::make<QTabWidget>(this, "PageControl2");
    PageControl2->setGeometry(8, 236, 781, 273);
    QHash<QString, QWidget*> pages;
    QHash<QString, int> placed;
    for (const char* t : tabOrder) {
        auto* page = new QWidget;
        PageControl2->addTab(page, QString::fromLatin1(t));
        pages.insert(QString::fromLatin1(t), page);
    }
    for (const rights::Position& r : rights::positions()) {
        const QString tab = QString::fromLatin1(r.tab);
        const int n = placed[tab]++;
        rights.push_back(ui::check(pages.value(tab), r.checkBox, QString::fromLatin1(r.caption),
                                   8 + (n / boxesPerColumn) * 190, 8 + (n % boxesPerColumn) * 22, 185));
    }
    QWidget* misc = pages.value(QStringLiteral("Misc"));
    ui::label(misc, "UserLockCaption", QStringLiteral("UserLock"), 590, 10);
    ComboBox29 = ui::combo(misc, "ComboBox29", 590, 28, 160);
    auto* codes = new QWidget;
    PageControl2->addTab(codes, QStringLiteral("Codes"));
    sg203 = new ui::StringGrid(codes, "sg203", 4, 2);
    sg203->setGeometry(8, 8, 560, 220);
    sg203->setHeadings({QStringLiteral("Name"), QStringLiteral("Branch"), QStringLiteral("Code")});
    Button608 = ui::button(codes, "Button608", QStringLiteral("Load"), 590, 8);

    // UserRel: release and password
    UserRel = ui::panel(this, "UserRel", 200, 100, 400, 200);
    RelTitle = ui::label(UserRel, "RelTitle", QString(), 16, 10, 360);
    RelPrompt = ui::label(UserRel, "RelPrompt", QString(), 16, 40, 360);
    ComboBox13 = ui::combo(UserRel, "ComboBox13", 16, 60, 250);
    Edit10 = ui::passwordEdit(UserRel, "Edit10", 16, 90, 180);
    RelNow = ui::button(UserRel, "RelNow", QStringLiteral("OK"), 280, 60);
    okpass = ui::button(UserRel, "okpass", QStringLiteral("OK"), 280, 60);
    CloseRel = ui::button(UserRel, "CloseRel", QStringLiteral("Close"), 300, 160);
    Label825 = ui::label(UserRel, "Label825", QStringLiteral("Done !"), 16, 130);
    Label826 = ui::label(UserRel, "Label826", QStringLiteral("Not logged on !"), 16, 130);
    ui::setGreen(Label825, true);
    ui::setRed(Label826, true);
    // One of each pair shows, by what the sub-panel is opened for.
    for (QWidget* alternate : {static_cast<QWidget*>(RelNow), static_cast<QWidget*>(okpass), static_cast<QWidget*>(Label825),
                               static_cast<QWidget*>(Label826)})
        alternate->hide();
    UserRel->hide();

    // Panel84: create and delete
    Panel84 = ui::panel(this, "Panel84", 150, 60, 500, 260);
    ui::label(Panel84, "CreateCaption", QStringLiteral("Create User"), 16, 8);
    ui::label(Panel84, "UserNameCaption", QStringLiteral("User Name"), 16, 36);
    Edit766 = ui::edit(Panel84, "Edit766", 110, 34, 180);
    ui::label(Panel84, "LoginNameCaption", QStringLiteral("Login Name"), 16, 62);
    Edit767 = ui::edit(Panel84, "Edit767", 110, 60, 180);
    ui::label(Panel84, "PasswordCaption", QStringLiteral("Password"), 16, 88);
    Edit768 = ui::passwordEdit(Panel84, "Edit768", 110, 86, 180);
    ui::label(Panel84, "NewBranchCaption", QStringLiteral("Branch"), 16, 114);
    ComboBox308 = ui::combo(Panel84, "ComboBox308", 110, 112, 180);
    Label2701 = ui::label(Panel84, "Label2701", QStringLiteral("Too short !"), 300, 62);
    Label2702 = ui::label(Panel84, "Label2702", QStringLiteral("Select branch !"), 300, 114);
    ui::setRed(Label2701);
    ui::setRed(Label2702);
    Button620 = ui::button(Panel84, "Button620", QStringLiteral("Create"), 110, 142);
    ui::label(Panel84, "DeleteCaption", QStringLiteral("Delete User"), 16, 180);
    ui::label(Panel84, "SelectCaption", QStringLiteral("Select user"), 16, 206);
    ComboBox336 = ui::combo(Panel84, "ComboBox336", 110, 204, 250);
    Button34 = ui::button(Panel84, "Button34", QStringLiteral("Delete"), 370, 202);
    Button621 = ui::button(Panel84, "Button621", QStringLiteral("Cancel"), 410, 230);
    Panel84->hide();

    UserGrid->onSelectCell([this](int c, int r) { UserGridSelectCell(c, r); });
    ui::onClick(SaveUser, [this] { SaveUserClick(); });
    ui::onClick(ExitUser, [this] { ExitUserClick(); });
    ui::onClick(NewUser, [this] { NewUserClick(); });
    ui::onClick(UserPass, [this] { UserPassClick(); });
    ui::onClick(ReleaseUser, [this] { ReleaseUserClick(); });
    ui::onClick(RelNow, [this] { RelNowClick(); });
    ui::onClick(okpass, [this] { okpassClick(); });
    ui::onClick(CloseRel, [this] { CloseRelClick(); });
    ui::onClick(Button620, [this] { Button620Click(); });
    ui::onClick(Button34, [this] { Button34Click(); });
    ui::onClick(Button621, [this] { Button621Click(); });
    ui::onClick(Button608, [this] { Button608Click(); });
    ui::onClick(box(14), [this] { AccClaimClick(); });
    ui::onClick(box(13), [this] { SubClaimClick(); });
    ui::onChange(Edit767, [this] { Edit767Change(); });
    Edit766->installEventFilter(this);

    // The login fills the branch lists.
    w.targets.branchLists.push_back({UBranch, {QString()}});
    w.targets.branchLists.push_back({ComboBox29, {}});
}

bool SecurityPanel::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit766 && e->type() == QEvent::FocusOut) Edit766Exit();
    return QFrame::eventFilter(o, e);
}

bool SecurityPanel::allowed(bool logOffToo) const {
    const Session& s = w.session;
    // Asked under the guard: a failed read of the rights is told as the database's error, and nothing is done.
    bool may = false;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString why = logOffToo ? allow::anyRight(s, {kCreateUsers, kLogOffUsers}) : allow::right(s, kCreateUsers);
        may = why.isEmpty();
        if (!may) dialogs::error(allow::refusal(QStringLiteral("administer operators"), {why}));
    });
    return may;
}

void SecurityPanel::SecureClick() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        db::Connection& c = w.db();
        if (allow::anyRight(s, {kCreateUsers, kLogOffUsers}).isEmpty()) {
            UserGrid->clearRows();
            UserGrid->setRowCount(10);
            w.openPanel(this);
            Panel84->hide();
            ComboBox29->setEditText(QStringLiteral("1"));
            ComboBox79->setEditText(QString());
            ComboBox80->setEditText(QString());
            UserGrid->setHeadings({QStringLiteral("Name"), QStringLiteral("Login"), QStringLiteral("BirthDate"), QStringLiteral("Branch"), QString()});
            UserGrid->fill(c, QStringLiteral("select tranid, Name, Code, BirthDay, Branch from users where lidno like '1%' order by name"), {},
                           {ui::text(QStringLiteral("Name")), ui::text(QStringLiteral("Code")), ui::date(QStringLiteral("BirthDay")),
                            ui::text(QStringLiteral("Branch")), ui::text(QStringLiteral("tranid"))},
                           10);
            audit::write(c, s, members::current(w), QStringLiteral("Operators viewed."));
        }
        if (ComboBox79->count() < 2)
            for (const db::Row& r : c.query(QStringLiteral("select GenericDescriptionENG from generics where GenGroupID = 43 order by GenericID"))) {
                ComboBox79->addItem(r.str(u"GenericDescriptionENG"));
                ComboBox80->addItem(r.str(u"GenericDescriptionENG"));
            }
        // The list is read again and no operator is open until one is chosen in it.
        closeUser();
    });
}

edits::Values SecurityPanel::userShown() const {
    std::vector<bool> ticked;
    for (const QCheckBox* b : rights) ticked.push_back(b->isChecked());
    const QDate born = NewDate->date();
    return {{QStringLiteral("Name"), Newname->text()},
            {QStringLiteral("Code"), NewLogin->text()},
            {QStringLiteral("BirthDay"), born == NewDate->minimumDate() ? QString() : born.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
            {QStringLiteral("Branch"), UBranch->currentText()},
            {QStringLiteral("LidNo"), security::rightsString(ticked)},
            {QStringLiteral("UserLock"), ComboBox29->currentText()},
            {QStringLiteral("role1"), ComboBox79->currentText()},
            {QStringLiteral("role2"), ComboBox80->currentText()}};
}

void SecurityPanel::closeUser() {
    CUser.clear();
    opened_.clear();
    SaveUser->setEnabled(false);
    Newname->clear();
    NewLogin->clear();
    NewDate->setDate(NewDate->minimumDate());
    for (QComboBox* box : {UBranch, ComboBox79, ComboBox80}) {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
    for (QCheckBox* b : rights) b->setChecked(false);
    ComboBox29->setEditText(QStringLiteral("1"));
}

void SecurityPanel::UserGridSelectCell(int, int row) {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("open an operator"), {allow::right(s, kCreateUsers)})) return;
        Label268->hide();
        db::Connection& c = w.db();
        // Whatever was open is no longer what the list points at.
        closeUser();
        if (row >= 1 && !UserGrid->cell(1, row).isEmpty()) {
            PageControl2->setCurrentIndex(0);
            const QString key = UserGrid->cell(4, row);
            const std::optional<edits::Values> u = edits::read(c, userRow(), key);
            if (!u) {
                dialogs::message(QStringLiteral("Operator %1 is no longer on file; read the list again.").arg(UserGrid->cell(1, row)));
            } else {
                // The details as the row holds them now.
                Newname->setText(u->value(QStringLiteral("Name")));
                NewLogin->setText(u->value(QStringLiteral("Code")));
                const QDate born = QDate::fromString(u->value(QStringLiteral("BirthDay")).left(10), Qt::ISODate);
                NewDate->setDate(born.isValid() ? born : NewDate->minimumDate());
                ComboBox79->setEditText(u->value(QStringLiteral("role1")));
                ComboBox80->setEditText(u->value(QStringLiteral("role2")));
                const std::vector<bool> granted = security::rightsOf(u->value(QStringLiteral("LidNo")), int(rights.size()));
                for (size_t i = 0; i < rights.size(); ++i) rights[i]->setChecked(granted[i]);
                ComboBox29->setEditText(u->value(QStringLiteral("UserLock")));
                UBranch->setEditText(u->value(QStringLiteral("Branch")));
                URow = row;
                CUser = key;
                opened_.fill(*u, userShown());
                SaveUser->setEnabled(true);
            }
        }
        audit::write(c, s, members::current(w), QStringLiteral("Operator details viewed."));
    });
}

void SecurityPanel::SaveUserClick() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        db::Connection& c = w.db();
        if (!allow::may(QStringLiteral("change operators"), {allow::right(s, {security::createUsers, "Create Users"})})) return;
        if (CUser.isEmpty() || !opened_.filled) {
            SaveUser->setEnabled(false);
            dialogs::message(QStringLiteral("No operator is open: choose one in the list first. Nothing was saved."));
            return;
        }
        const QString adminLogin = s.config.value(QStringLiteral("AdminLogin"));
        if (!adminLogin.isEmpty() && NewLogin->text() == adminLogin.toLower()) s.UserBranch = UBranch->currentText();
        if (UBranch->currentText().isEmpty()) {
            Label268->show();
            return;
        }
        Label268->hide();
        // A login changed here must be nobody else's.
        if (NewLogin->text() != opened_.loaded.value(QStringLiteral("Code")) &&
            !c.query(QStringLiteral("select tranid from users where Code = ? and tranid <> ?"), {NewLogin->text(), CUser}).empty()) {
            dialogs::message(QStringLiteral("The login name %1 is already in use !").arg(NewLogin->text()));
            return;
        }
        const edits::Values entered = userShown();
        const edits::Saved r = db::inSave(c, [&] {
            const edits::Saved out = edits::write(c, userRow(), CUser, entered, opened_);
            if (out.kind == edits::Saved::Written && !out.written.isEmpty())
                audit::write(c, s, members::current(w), QStringLiteral("User add / update complete."));
            return out;
        });
        switch (r.kind) {
        case edits::Saved::Gone:
            closeUser();
            dialogs::message(QStringLiteral("This operator is no longer on file; nothing was saved."));
            return;
        case edits::Saved::Changed:
            // The entries stay; a second Save writes them over what is on file now.
            opened_.told(r.conflict);
            dialogs::message(r.conflict.text(QStringLiteral("Operator ") + NewLogin->text()));
            return;
        case edits::Saved::Unchanged: dialogs::message(QStringLiteral("Nothing was changed: the operator is stored as it was.")); return;
        case edits::Saved::Written: opened_.saved(entered, r.now); return;
        }
    });
}

void SecurityPanel::ExitUserClick() {
    w.session.touch();
    w.closePanel(this);
}

void SecurityPanel::fillDeleteList() {
    ComboBox336->clear();
    ComboBox336->setEditText(QString());
    for (const db::Row& r : w.db().query(QStringLiteral("select tranid, name, code from users order by name, tranid")))
        addOperator(ComboBox336, r.str(u"name"), r.str(u"code"), r.value(u"tranid"));
    ComboBox336->setEditText(QString());
}

void SecurityPanel::NewUserClick() {
    Session& s = w.session;
    s.touch();
    bool may = false;
    w.guard(__PRETTY_FUNCTION__, [&] { may = allow::may(QStringLiteral("add an operator"), {allow::right(s, kCreateUsers)}); });
    if (!may) return;
    w.openPanel(Panel84);
    Edit766->clear();
    Edit767->clear();
    Edit768->clear();
    ComboBox308->setEditText(QString());
    ComboBox336->setEditText(QString());
    Label2701->hide();
    Label2702->hide();
    if (ComboBox308->count() < 2)
        for (int i = 1; i < UBranch->count(); ++i) ComboBox308->addItem(UBranch->itemText(i));
    ComboBox308->setEditText(QString());
    w.guard(__PRETTY_FUNCTION__, [&] {
        fillDeleteList();
    });
}

void SecurityPanel::Edit766Exit() {
    if (Edit767->text().isEmpty()) Edit767->setText(security::proposedLogin(Edit766->text()));
}

void SecurityPanel::Edit767Change() { Label2701->setVisible(Edit767->text().size() <= 5); }

void SecurityPanel::Button620Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allowed()) return;
        const QString name = Edit766->text(), code = Edit767->text(), password = Edit768->text();
        const bool branchChosen = chosen(ComboBox308) >= 0;
        Label2701->setVisible(code.size() < 6);
        Label2702->setVisible(!branchChosen);
        if (name.size() < 6 || code.size() < 6 || password.size() < 2 || !branchChosen) return;
        Session& s = w.session;
        {
            db::Connection& c = w.db();
            if (!c.query(QStringLiteral("select tranid from users where Code = ?"), {code}).empty()) {
                dialogs::message(QStringLiteral("The login name %1 is already in use !").arg(code));
                return;
            }
            db::inSave(c, [&] {
                // Enabled with no other right, not logged on, and a password that must be changed at the first login.
                c.exec(QStringLiteral("insert into users (name, code, passw, lidno, branch, expire, loggedon, logout, userlock) "
                                      "values (?, ?, ?, '100000', ?, ?, 'N', 10, '1')"),
                       {name, code, passwords::hash(password), ComboBox308->currentText(), QDate(2013, 1, 1)});
                audit::write(c, s, members::current(w), QStringLiteral("Operator created : %1 (%2)").arg(name, code));
            });
        }
        Panel84->hide();
    }, {Panel84, [&] { Panel84->hide(); }});
}

void SecurityPanel::Button34Click() {
    if (!allowed()) return;
    const int i = chosen(ComboBox336);
    if (i < 0) return;
    const QVariant key = ComboBox336->itemData(i, keyRole);
    const QString name = ComboBox336->itemData(i, nameRole).toString();
    Session& s = w.session;
    w.guard(__PRETTY_FUNCTION__, [&] {
        db::Connection& c = w.db();
        db::inSave(c, [&] {
            if (c.exec(QStringLiteral("delete from users where tranid = ?"), {key}) > 0)
                audit::write(c, s, members::current(w), QStringLiteral("Operator deleted : ") + name);
        });
        fillDeleteList();
    });
}

void SecurityPanel::Button621Click() { Panel84->hide(); }

void SecurityPanel::openUserRel(const QString& title, const QString& prompt, bool password) {
    Label825->hide();
    Label826->hide();
    w.openPanel(UserRel);
    RelTitle->setText(title);
    RelPrompt->setText(prompt);
    Edit10->clear();
    Edit10->setVisible(password);
    ComboBox13->clear();
    for (int r = 1; r < UserGrid->rowCount(); ++r)
        if (!UserGrid->cell(0, r).isEmpty()) addOperator(ComboBox13, UserGrid->cell(0, r), UserGrid->cell(1, r), UserGrid->cell(4, r));
    ComboBox13->setEditText(QString());
    okpass->setVisible(password);
    RelNow->setVisible(!password);
}

void SecurityPanel::ReleaseUserClick() {
    w.session.touch();
    openUserRel(QStringLiteral("Change user logged in status"), QStringLiteral("Select user to Log Off"), false);
}

void SecurityPanel::UserPassClick() {
    w.session.touch();
    openUserRel(QStringLiteral("Change user password."), QStringLiteral("Select user to change password :"), true);
}

void SecurityPanel::RelNowClick() {
    Session& s = w.session;
    s.touch();
    const int i = chosen(ComboBox13);
    if (i < 0 || !allowed(true)) return;
    const QVariant key = ComboBox13->itemData(i, keyRole);
    const QString name = ComboBox13->itemData(i, nameRole).toString();
    Label825->hide();
    Label826->hide();
    w.guard(__PRETTY_FUNCTION__, [&] {
        db::Connection& c = w.db();
        bool released = false;
        db::inSave(c, [&] {
            auto u = c.query(QStringLiteral("select loggedOn from users where tranid = ? for update"), {key});
            released = !u.empty() && u.first().str(u"LoggedOn") != QLatin1String("N");
            if (released) {
                const db::NotAnEditor loginState(db::noteditor::LoginState);
                c.exec(QStringLiteral("update users set loggedOn = 'N' where tranid = ?"), {key});
                audit::write(c, s, members::current(w), QStringLiteral("Operator Status Logged of: ") + name);
            } else {
                audit::write(c, s, members::current(w), QStringLiteral("Operator Status NOT logged of: ") + name + QLatin1Char('.'));
            }
        });
        (released ? Label825 : Label826)->show();
    });
}

void SecurityPanel::okpassClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        const int i = chosen(ComboBox13);
        if (i < 0 || Edit10->text().size() < 5 || !allowed()) return;
        const QVariant key = ComboBox13->itemData(i, keyRole);
        const QString name = ComboBox13->itemData(i, nameRole).toString();
        Label825->hide();
        Label826->hide();
        {
            db::Connection& c = w.db();
            db::inSave(c, [&] {
                // An expiry in the past: the operator chooses a new password at the next login.
                const db::NotAnEditor fresh(db::noteditor::Fresh);
                c.exec(QStringLiteral("update users set passw = ?, Expire = ? where tranid = ?"),
                       {passwords::hash(Edit10->text()), QDate(2007, 5, 1), key});
                audit::write(c, s, members::current(w), QStringLiteral("Operator password changed : ") + name);
            });
        }
        Edit10->clear();
        Label825->show();
    }, {UserRel, [&] {
        Edit10->clear();
        Label825->show();
    }});
}

void SecurityPanel::CloseRelClick() {
    w.session.touch();
    UserRel->hide();
}

void SecurityPanel::AccClaimClick() {
    if (box(14)->isChecked() && !box(13)->isChecked()) box(13)->setChecked(true);
}

void SecurityPanel::SubClaimClick() {
    w.session.touch();
    if (box(14)->isChecked() && !box(13)->isChecked()) box(13)->setChecked(true);
}

void SecurityPanel::Button608Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        sg203->clearRows();
        ui::GridBlock rows = sg203->block();
        for (const db::Row& r : w.db().query(QStringLiteral("select name, branch, lidno from users where lidno like '1%' order by branch, name"))) {
            const QString rightsText = r.str(u"lidno").leftJustified(130, QLatin1Char('0'));
            const std::pair<int, const char*> codes[] = {{83, "Alarm"}, {125, "Safe"}};
            for (const auto& [index, kind] : codes)
                if (rightsText.at(index) == QLatin1Char('1')) rows.addRow({r.str(u"name"), r.str(u"branch"), QString::fromLatin1(kind)});
        }
        sg203->fill(std::move(rows));
    });
}
