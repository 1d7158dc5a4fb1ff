/*
 * Moves signed files from the imagelibrary table to the workstation and ends the operator's
 * session around a program update. Two paths replace the program: the menu check, which offers a
 * version that Button66Click() then installs, and BitBtn11Click(), which looks for one while
 * leaving. Both log the operator off first, pick a row with newerProgram(), have
 * downloadAndStart() verify and write it, and then quit so that the updater can replace the
 * running file. The session carries the state between calls: pcname decides the exemption,
 * checkupdate limits Button66Click() to one attempt, and tryupdate with updatetimes drives the
 * countdown in updateWatch().
 */
#include "core/UpdatePanel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/LoginPanel.h"
#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "members/Api.h"
#include "platform/db/NotEditors.h"
#include "shell/Shell.h"
#include "shared/Update.h"
#include "shell/WelcomePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"

UpdatePanel::UpdatePanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "UpdateProg", 200, 150, 400, 150);
    ui::title(this, "UpdateProgTitle", QStringLiteral("Program Updates"), 8, 6);
    Label831 = ui::label(this, "Label831", QString(), 16, 50, 368, 36);
    Label831->setWordWrap(true);
    Button66 = ui::button(this, "Button66", QStringLiteral("Update"), 120, 110);
    Button65 = ui::button(this, "Button65", QStringLiteral("Cancel"), 205, 110);
    ui::onClick(Button66, [this] { Button66Click(); });
    ui::onClick(Button65, [this] { Button65Click(); });
    hide();

    // Panel2 is a child of the client area, not of this panel, so the two open and close
    // independently. They share one position and are shown in turn.
    Panel2 = ui::panel(win.client, "Panel2", 200, 150, 400, 170);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setAutoFillBackground(true);
    ui::title(Panel2, "Panel2Title", QStringLiteral("Receive Files"), 8, 6);
    ui::label(Panel2, "ReceiveChecking", QStringLiteral("Checking database for file updates."), 16, 45);
    ReceiveWait = ui::label(Panel2, "ReceiveWait", QStringLiteral("Please wait ..."), 16, 75);
    ui::setRed(ReceiveWait);
    ReceiveDone = ui::label(Panel2, "ReceiveDone", QStringLiteral("File download done ..."), 16, 100);
    ui::setGreen(ReceiveDone);
    ReceiveOk = ui::button(Panel2, "ReceiveOk", QStringLiteral("OK"), 120, 130);
    Button69 = ui::button(Panel2, "Button69", QStringLiteral("Cancel"), 205, 130);
    ui::onClick(Button69, [this] { Button69Click(); });
    Panel2->hide();

    updaterPath = QDir(QCoreApplication::applicationDirPath()).filePath(update::kUpdater);
    programPath = QCoreApplication::applicationFilePath();
    // downloadAndStart() launches the updater through this member rather than calling sysinfo
    // directly, so the launcher can be replaced.
    start = sysinfo::startProgram;

}

QString UpdatePanel::folderPath(const QString& name) const { return QDir(w.session.curdir).filePath(name); }

// The empty test matters: every string starts with an empty prefix, so without it an unset
// UpdateExemptPrefix would exempt every workstation. With the prefix "KIOSK", a computer named
// "kiosk-07" is exempt, as case is ignored.
bool UpdatePanel::exempt() const {
    const QString prefix = w.session.config.value(QStringLiteral("UpdateExemptPrefix"));
    return !prefix.isEmpty() && w.session.pcname.startsWith(prefix, Qt::CaseInsensitive);
}

void UpdatePanel::logOff(bool stampLastLog) {
    db::Connection& c = w.db();
    // Both scope objects must live until the end of the function, so that they cover the audit
    // entry as well as the users update.
    const db::Keyless loggingOff(db::keyless::LoginState);
    const db::NotAnEditor loginState(db::noteditor::LoginState);
    c.ensureConnected();
    c.exec(stampLastLog ? QStringLiteral("update users set LoggedOn = 'N', lastlog = current_timestamp where tranid = ?")
                        : QStringLiteral("update users set LoggedOn = 'N' where tranid = ?"),
           {w.get<LoginPanel>()->userId});
    audit::write(c, w.session, QStringLiteral("Operator logged off."));
}

// Returns false only when a file cannot be written; files written before that stay in place. A
// refused file is added to the list and the loop goes on, so the caller has to look at both
// results.
bool UpdatePanel::fetchSystemFiles(bool onlyMissing, QStringList& refused) {
    db::Connection& c = w.db();
    const QString key = w.session.config.value(QStringLiteral("UpdatePublicKey"));
    // The list is read without the blobs. Each blob is fetched by its own query below, so a file
    // skipped because it already exists costs no transfer.
    const auto rows = c.query(QStringLiteral("select tranid, Description from imagelibrary where LidNo = ? and `user` = ? order by tranid"),
                              {update::kMember, update::kSystemFile});
    for (const db::Row& r : rows) {
        const QString name = r.str(u"Description");
        const bool plain = update::isPlainFileName(name);
        const QString path = folderPath(name);
        if (plain && onlyMissing && QFile::exists(path)) continue;
        QByteArray bytes;
        QString signature;
        // A name that is not a plain file name never has its content read; it goes to the check
        // with empty bytes and an empty signature.
        if (plain) {
            const auto file = c.query(QStringLiteral("select ImageBlob, Signature from imagelibrary where tranid = ?"),
                                      {r.value(u"tranid")});
            // The row can disappear between the two queries; it is then passed over without a
            // refusal.
            if (file.empty()) continue;
            bytes = file.first().bytes(u"ImageBlob");
            signature = file.first().str(u"Signature");
        }
        const update::Verdict v = update::check(key, update::kSystemFile, name, bytes, signature);
        if (v != update::Verdict::Accepted) {
            refused << update::refusal(v, update::kSystemFile, name);
            continue;
        }
        ui::pump();
        const QString err = update::writeFile(path, bytes);
        if (!err.isEmpty()) {
            w.report(err);
            return false;
        }
        if (onlyMissing)
            audit::write(c, w.session, members::current(w), QStringLiteral("System file transferred : ") + path);
    }
    return true;
}

std::optional<UpdatePanel::Stored> UpdatePanel::newerProgram() {
    const auto rows = w.db().query(QStringLiteral("select tranid, Description from imagelibrary "
                                                  "where LidNo = ? and `user` = ? and Description like 'Ver%' order by tranid"),
                                   {update::kMember, update::kSystemUpdate});
    std::optional<Stored> best;
    for (const db::Row& r : rows) {
        const QString d = r.str(u"Description");
        // The rows come in tranid order and >= lets a later one replace an equal one: with the
        // same version under tranid 10 and 14, 14 is taken.
        if (!best || update::compareVersions(d, best->description) >= 0) best = Stored{r.toInt(u"tranid"), d};
    }
    // The running version is parsed from the window caption, so the version text there is more
    // than decoration. An equal version is not an update.
    if (best && update::compareVersions(best->description, update::runningVersion(w.caption())) > 0) return best;
    return std::nullopt;
}

// Empty means either that the row has gone, which is silent, or that the check refused it, which
// opens a message box.
std::optional<QByteArray> UpdatePanel::verifiedProgram(const Stored& s) {
    const auto rows = w.db().query(QStringLiteral("select ImageBlob, Signature from imagelibrary where tranid = ?"), {s.tranid});
    if (rows.empty()) return std::nullopt;
    QByteArray bytes = rows.first().bytes(u"ImageBlob");
    const update::Verdict v = update::check(w.session.config.value(QStringLiteral("UpdatePublicKey")), update::kSystemUpdate,
                                            s.description, bytes, rows.first().str(u"Signature"));
    if (v == update::Verdict::Accepted) return bytes;
    dialogs::message(update::refusal(v, update::kSystemUpdate, s.description));
    return std::nullopt;
}

bool UpdatePanel::downloadAndStart(const Stored& s, bool withAudit) {
    const auto bytes = verifiedProgram(s);
    if (!bytes) return false;
    const QString target = folderPath(update::kNewProgram);
    // The file is written only after the signature check, and a failed write returns before the
    // updater is started.
    const QString err = update::writeFile(target, *bytes, true);
    if (!err.isEmpty()) {
        w.report(err);
        return false;
    }
    ui::pump();
    if (withAudit)
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("System update, file transfer finished"));
    // The updater waits for this process to end, puts the new program in
    // place (keeping the old one) and starts it on the same program folder.
    start(updaterPath, {QString::number(QCoreApplication::applicationPid()), target, programPath,
                        QStringLiteral("--folder"), w.session.curdir});
    return true;
}

void UpdatePanel::readComputerName() {
    Session& s = w.session;
    if (s.pcname.size() < 3) {
        const QString host = sysinfo::hostName();
        if (!host.isEmpty()) s.pcname = host;
    }
    // A name still under four characters becomes the exempt prefix itself, so exempt() then holds
    // wherever a prefix is configured. A host called "PC1" is treated this way.
    if (s.pcname.size() < 4) s.pcname = s.config.value(QStringLiteral("UpdateExemptPrefix"));
}

void UpdatePanel::CheckforUpdates1Click() {
    w.session.touch();
    if (exempt()) return;
    w.openPanel(Panel2);
    ReceiveWait->show();
    ReceiveDone->hide();
    ReceiveOk->hide();
    ui::pump();
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.db().ensureConnected();
        QStringList refused;
        if (!fetchSystemFiles(false, refused)) return;
        ReceiveWait->hide();
        ReceiveDone->hide();
        ReceiveOk->show();
        w.closePanel(Panel2);
        ui::pump();
        if (!refused.isEmpty()) dialogs::message(refused.join(QLatin1Char('\n')));

        w.openPanel(this);
        Label831->setText(QStringLiteral("Checking server. Please wait ..."));
        ui::pump();
        bool offered = false;
        // The whole program is fetched and checked before it is offered, then dropped.
        // Button66Click() fetches and checks it again, so nothing verified here is relied on
        // later.
        if (auto s = newerProgram(); s && verifiedProgram(*s)) {
            Label831->setText(s->description + QStringLiteral(" is now available."));
            offered = true;
        }
        if (!offered) Label831->setText(QStringLiteral("No updates are available."));
        Button66->setEnabled(offered);
    });
}

void UpdatePanel::Button65Click() {
    w.session.touch();
    w.closePanel(this);
}

void UpdatePanel::Button69Click() {
    w.session.touch();
    w.closePanel(Panel2);
}

bool UpdatePanel::leaveAllTheSame() {
    const QStringList unsaved = w.unsavedPanels();
    if (unsaved.isEmpty()) return true;
    // Both values go into one arg() call, so a "%2" inside a panel's name is not taken for a
    // placeholder. The joiner closes and reopens the quotes: A and B read as "A", "B" hold.
    return dialogs::yes(QStringLiteral("\"%1\" %2 input that has not been saved. Leave the program all the same?")
                            .arg(unsaved.join(QStringLiteral("\", \"")), unsaved.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold")));
}

void UpdatePanel::Button66Click() {
    Session& s = w.session;
    s.touch();
    if (running_ || !leaveAllTheSame()) return;
    running_ = true;
    w.guard(__PRETTY_FUNCTION__, [&] {
        logOff(false);
        // Set before the attempt, so a download that fails is not tried again in this session.
        if (!s.checkupdate) {
            s.checkupdate = true;
            if (!exempt())
                if (auto p = newerProgram()) downloadAndStart(*p, false);
        }
    });
    running_ = false;
    // The operator asked to leave: the program ends even when a step failed.
    sysinfo::quitProgram();
}

void UpdatePanel::BitBtn11Click() {
    Session& s = w.session;
    s.touch();
    if (running_ || !leaveAllTheSame()) return;
    running_ = true;
    ui::pump();
    w.guard(__PRETTY_FUNCTION__, [&] {
        logOff(true);
        // Must come before exempt(), which compares the name filled in here.
        readComputerName();
        if (!exempt()) {
            bool ok = true;
            if (!QFile::exists(updaterPath)) {
                QStringList refused;
                ok = fetchSystemFiles(true, refused);
                if (!refused.isEmpty()) dialogs::message(refused.join(QLatin1Char('\n')));
            }
            // False only after a failed write. Refused files alone do not stop the program update.
            if (ok)
                if (auto p = newerProgram()) {
                    ui::pump();
                    // From here updateWatch() counts its calls, starting at zero.
                    s.tryupdate = true;
                    s.updatetimes = 0;
                    // The matching "finished" entry is written by downloadAndStart() only once the
                    // file is on disk, so a lone "started" marks a transfer that did not complete.
                    audit::write(w.db(), s, members::current(w), QStringLiteral("System update, file transfer started"));
                    downloadAndStart(*p, true);
                }
        }
    });
    running_ = false;
    sysinfo::quitProgram();
}

void UpdatePanel::updateWatch() {
    Session& s = w.session;
    // The count is raised before the comparison: calls one to three pass and the fourth quits. It
    // stands still while tryupdate is off.
    if (s.tryupdate && ++s.updatetimes > 3) sysinfo::quitProgram();
    readComputerName();
    const QString leftover = folderPath(update::kNewProgram);
    if (QFile::exists(leftover)) QFile::remove(leftover);
}
