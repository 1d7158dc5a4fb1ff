/*
 * Lets an operator whose password has expired choose a new one before the login goes on, and shows
 * the two latest alarm codes of four branches. A press of OK runs the typed values through the
 * policy, then through the password history in the users row, and then saves password, branch
 * codes and audit rows together before the login panel completes the login. The password panel
 * reads userId and passwordAtLogin from the login panel, which must have set both beforehand. The
 * alarm codes it stores are the ones the second panel reads back.
 */
#include "core/ChangePassPanel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "core/LoginPanel.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shell/Shell.h"
#include "core/Passwords.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"

ChangePassPanel::ChangePassPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "ChangePass", 150, 40, 497, 430);
    ui::title(this, "Label1910", QStringLiteral("Password Change"), 16, 10, 14);
    ui::label(this, "Label1911", QStringLiteral("You must change your password !"), 16, 40);
    ui::label(this, "Label1912", QStringLiteral("Enter your new password , then retype exactly the same !"), 16, 60);
    RuleLine1 = ui::label(this, "Label1913", QStringLiteral("Your new password must have two alphabetical characters ( A to Z )"), 16, 84);
    RuleLine2 = ui::label(this, "Label1914", QStringLiteral("and two numbers ( 0 to 9 )."), 16, 102);
    ui::label(this, "Label1915", QStringLiteral("Your new password must be at least 5 characters long !"), 16, 124);
    ui::label(this, "Label1916", QStringLiteral("New password :"), 16, 160);
    Newpass = ui::passwordEdit(this, "Newpass", 180, 156, 150, 22);
    ui::label(this, "Label1921", QStringLiteral("Retype new password :"), 16, 190);
    NewPass1 = ui::passwordEdit(this, "NewPass1", 180, 186, 150, 22);
    Label1919 = ui::label(this, "Label1919", QStringLiteral("Branch alarm code"), 16, 224);
    Edit436 = ui::passwordEdit(this, "Edit436", 180, 220, 150, 22);
    Label2626 = ui::label(this, "Label2626", QStringLiteral("Safe Codes"), 16, 256);
    Edit756 = ui::edit(this, "Edit756", 180, 252, 70, 22);
    Edit757 = ui::edit(this, "Edit757", 260, 252, 70, 22);
    ChangePassNow = ui::button(this, "ChangePassNow", QStringLiteral("OK"), 180, 290, 75, 27);
    Label1917 = ui::label(this, "Label1917", QStringLiteral("This password allmost matches a previous used password."), 16, 330);
    Label1918 = ui::label(this, "Label1918", QStringLiteral("Please try a different password !"), 16, 348);
    Label2059 = ui::label(this, "Label2059", QStringLiteral("These passwords must be the same."), 16, 370);
    Label2060 = ui::label(this, "Label2060", QStringLiteral("Must contain 2 numbers and 2 letters."), 16, 390);
    CodeMissing = ui::label(this, "CodeMissing", QString(), 16, 410, 470, 18);
    // Where "allmost matches" stands: the two never show together.
    RuleBroken = ui::label(this, "RuleBroken", QString(), 16, 330, 470, 18);
    for (QLabel* l : {Label1917, Label1918, Label2059, Label2060, CodeMissing, RuleBroken}) {
        ui::setRed(l);
        l->hide();
    }
    hide();
    ui::onClick(ChangePassNow, [this] { ChangePassNowClick(); });
    connect(NewPass1, &QLineEdit::returnPressed, this, [this] { ChangePassNowClick(); });
}

void ChangePassPanel::showForExpiry() {
    w.openPanel(this);
    Newpass->setFocus();
    Label2059->hide();
    Label2060->hide();
    CodeMissing->hide();
    RuleBroken->hide();
}

void ChangePassPanel::ChangePassNowClick() {
    // The password stood: the login completes.
    const auto saved = [this] {
        // The login's plain password is dropped only now, because the history check and the hash
        // for prevpassw still read it. completeLogin comes last, after the typed fields are
        // emptied.
        w.get<LoginPanel>()->passwordAtLogin.clear();
        for (QLineEdit* e : {Newpass, NewPass1, Edit436, Edit756, Edit757}) e->clear();
        w.get<LoginPanel>()->completeLogin(true);
    };
    // Not saved, or not known to be: the panel is offered again for the next press.
    const auto offerAgain = [this] {
        w.get<LoginPanel>()->Label1904->hide();
        w.get<LoginPanel>()->ProgressBar1->hide();
        w.openPanel(this);
    };
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Ignores a second press while the first is still at work. The flag goes up after the
        // policy check, and the early return and the rethrow lower it themselves because they do
        // not reach the last line.
        if (running_) return;
        Session& s = w.session;
        s.touch();
        passwords::Input in;
        in.newPass = Newpass->text();
        in.retyped = NewPass1->text();
        in.loginCode = w.get<LoginPanel>()->UsersName1->text();
        // isHidden() asks about the field itself, not whether the panel round it shows. A hidden
        // code field is left out of the save below.
        in.alarmVisible = !Edit436->isHidden();
        in.alarm = Edit436->text();
        in.safeVisible = !Edit756->isHidden();
        in.safe1 = Edit756->text();
        in.safe2 = Edit757->text();
        passwords::Outcome o = passwords::checkPolicy(in);
        // Without counted the two rule lines keep the colour of the press before; with it they
        // turn red or go back to the panel's palette.
        if (o.counted) {
            for (QLabel* l : {RuleLine1, RuleLine2}) {
                if (o.ruleRed) ui::setRed(l);
                else l->setPalette(palette());
            }
        }
        running_ = true;
        // Marks the state before the save, so that the handlers below can tell an error before it
        // from one after it.
        const quint64 mark = w.savesStood();
        try {
            db::Connection& c = w.db();
            const int id = w.get<LoginPanel>()->userId;
            auto row = c.query(QStringLiteral("select PassW, PrevPassw, PrevPassw2, PrevPassw3 from users where tranid = ?"), {id});
            // The history is looked at only once the policy has passed. A match turns the outcome
            // into a refusal, so the block below handles both kinds.
            if (o.accepted && !row.empty()) {
                const db::Row& r = row.first();
                if (passwords::matchesHistory(in.newPass, w.get<LoginPanel>()->passwordAtLogin, r.str(u"PrevPassw"), r.str(u"PrevPassw2"),
                                              r.str(u"PrevPassw3")))
                    passwords::rejectAsAlmostMatching(o);
            }
            // Every complaint is set from this outcome, shown or hidden, so nothing from an
            // earlier press remains.
            if (!o.accepted) {
                Label2059->setVisible(o.mismatch);
                Label2060->setVisible(o.mustContain);
                Label1917->setVisible(o.almostMatch);
                Label1918->setVisible(o.almostMatch);
                RuleBroken->setText(o.rule);
                RuleBroken->setVisible(!o.rule.isEmpty());
                // The last text is also chosen when no code is missing, but then the next
                // statement hides the label.
                CodeMissing->setText(o.alarmMissing && o.safeMissing
                                         ? QStringLiteral("Enter the branch alarm code and both safe codes: 4 or more characters each.")
                                         : o.alarmMissing ? QStringLiteral("Enter the branch alarm code: 4 or more characters.")
                                                          : QStringLiteral("Enter both safe codes: 4 or more characters each."));
                CodeMissing->setVisible(o.alarmMissing || o.safeMissing);
                running_ = false;
                return;
            }
            hide();
            w.get<LoginPanel>()->Label1904->show();
            w.get<LoginPanel>()->ProgressBar1->show();
            const QString expiry = passwords::expiryText(sysinfo::today());
            const QString current = row.empty() ? QString() : row.first().str(u"PassW");
            // PassW may hold a hash or something else. In the second case the password typed at
            // login is hashed, so what enters the history is a hash either way.
            const QString currentHash = passwords::isHash(current) ? current : passwords::hash(w.get<LoginPanel>()->passwordAtLogin);
            const QString newHash = passwords::hash(in.newPass);
            db::inSave(c, [&] {
                // The operator's own password, not a form filled from the row.
                const db::NotAnEditor loginState(db::noteditor::LoginState);
                // MySQL carries out these assignments from left to right, so the oldest slot is
                // written first. With D as the password and C, B, A as the history, the row ends
                // with the new one, then D, C, B, and A drops out. Writing prevpassw first would
                // copy D into all three slots.
                c.exec(QStringLiteral("update users set prevpassw3 = PrevPassw2, prevpassw2 = PrevPassw, prevpassw = ?, "
                                      "expire = ?, passw = ? where tranid = ?"),
                       {currentHash, expiry, newHash, id});
                // The codes go to their own table; the audit row records only that one was entered.
                if (in.alarmVisible) {
                    // Adds a row each time instead of replacing one; AlarmCodes1Click needs the
                    // earlier row for its second column.
                    c.exec(QStringLiteral("insert into alarmcodes (`User`, Branch, Kind, Code1, `Date`) values (?, ?, 'Alarm', ?, current_timestamp)"),
                           {s.UserName, s.UserBranch, in.alarm});
                    audit::write(c, s, QStringLiteral("Alarm Code ") + s.UserBranch + QStringLiteral(" : entered"));
                }
                if (in.safeVisible) {
                    c.exec(QStringLiteral("insert into alarmcodes (`User`, Branch, Kind, Code1, Code2, `Date`) values (?, ?, 'Safe', ?, ?, current_timestamp)"),
                           {s.UserName, s.UserBranch, in.safe1, in.safe2});
                    audit::write(c, s, QStringLiteral("Safe Code ") + s.UserBranch + QStringLiteral(" : entered"));
                }
            });
            // Runs after the save but inside the try, so an error while the login completes also
            // reaches the handlers below.
            saved();
        } catch (const db::Error& e) {
            // Once the password stands, the panel is not offered again: the report alone tells
            // that the login did not complete.
            if (!w.savedSince(mark)) offerAgain();
            // An unknown outcome is the guard's to hold: the next press looks it up.
            if (e.outcomeUnknown() && !e.saveKey().isEmpty()) {
                // Lowered before the throw, or the panel would ignore the next press.
                running_ = false;
                throw;
            }
            w.reportSince(e, mark, QStringLiteral("The new password is saved, but the login did not complete"));
        } catch (const files::FileError& e) {
            w.reportSince(e, mark, QStringLiteral("The new password is saved, but the login did not complete"));
        }
        running_ = false;
    }, {this, [&] {
        // The guard's second action, for a save that turns out to have stood: the panel goes and
        // the login completes without a second update.
        hide();
        saved();
    }});
}

AlarmCodePanel::AlarmCodePanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "alarmcode", 250, 100, 300, 220);
    ui::label(this, "Label2400", QStringLiteral("Alarm Codes"), 16, 10);
    ui::label(this, "Label2401", QStringLiteral("Last"), 120, 36);
    ui::label(this, "Label2402", QStringLiteral("Prev"), 185, 36);
    // These names, the label members and the prefixes in AlarmCodes1Click belong together by
    // index, so a fifth branch needs an entry in each and a higher loop limit.
    const char* branches[] = {"Borelo", "Castry", "Davelo", "Gorvik"};
    const char* names[] = {"Label2405", "Label2406", "Label2407", "Label2408"};
    QLabel** values[] = {&Label2405, &Label2406, &Label2407, &Label2408};
    for (int i = 0; i < 4; ++i) {
        ui::label(this, QByteArray("LabelBranch" + QByteArray::number(i)).constData(), QString::fromLatin1(branches[i]), 16, 60 + i * 26);
        *values[i] = ui::label(this, names[i], QString(), 120, 60 + i * 26, 170, 18);
    }
    Button508 = ui::button(this, "Button508", QStringLiteral("Close"), 110, 180);
    ui::onClick(Button508, [this] { Button508Click(); });
    hide();
}

void AlarmCodePanel::AlarmCodes1Click() {
    w.session.touch();
    w.openPanel(this);
    const char* prefixes[] = {"Bo", "Ca", "Da", "Go"};
    QLabel* values[] = {Label2405, Label2406, Label2407, Label2408};
    w.guard(__PRETTY_FUNCTION__, [&] {
        for (int i = 0; i < 4; ++i) {
            auto rows = w.db().query(QStringLiteral("select Code1 from alarmcodes where Kind = 'Alarm' and Branch like ? "
                                                    "order by tranid desc limit 2"),
                                     {QVariant(QString::fromLatin1(prefixes[i]) + QLatin1Char('%'))});
            QString text;
            // Only the last five characters show. With 204417 as the newest code and 88120 before
            // it the text is 04417, six blanks, 88120; without rows it is empty and clears what
            // stood there.
            if (rows.size() >= 1) text = rows[0].str(u"Code1").right(5);
            if (rows.size() >= 2) text += QStringLiteral("      ") + rows[1].str(u"Code1").right(5);
            values[i]->setText(text);
        }
    });
}

void AlarmCodePanel::Button508Click() {
    w.session.touch();
    w.closePanel(this);
}
