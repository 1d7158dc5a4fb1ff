#pragma once
// Test support: a fresh database on the test server per test program, a
// program folder, scripted dialogs and the main window.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "core/LoginPanel.h"
#include "shell/MainWindow.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testing_hvx {

db::Settings serverSettings();     // from HVX_TEST_HOST, _PORT, _USER, _PASSWORD
// The database of this test program, created on first use with every table.
db::Connection& database();
QString databaseName();
std::unique_ptr<db::Connection> newConnection();   // a second workstation
// Empties every table.
void clearTables();

// A database from before a unique key, whose rows may repeat what the key
// keeps unique: the key is dropped while this lives, then the table's rows
// are removed and the key put back.
class WithoutUniqueKey {
public:
    WithoutUniqueKey(const QString& table, const QString& key, const QString& columns);
    ~WithoutUniqueKey();
    WithoutUniqueKey(const WithoutUniqueKey&) = delete;
    WithoutUniqueKey& operator=(const WithoutUniqueKey&) = delete;
private:
    QString table_, key_, columns_;
};

// A fault at a save's COMMIT: Lost, the server committed and the answer was
// lost on the way; NotSent, the connection went before COMMIT reached the
// server; Unknown, the answer was lost and the server cannot be asked in time;
// UnknownNotSent, the connection went before COMMIT and the server cannot be
// asked in time either.
enum class CommitFault { Lost, NotSent, Unknown, UnknownNotSent };
// Drops the connection at the fault (every COMMIT until c.faults is cleared).
// `calls`: procedures that commit inside; a call of one is a COMMIT too.
// `alone`: a write outside any transaction is a COMMIT too (a save that
// writes without a key meets the fault as its keyed form would).
void injectCommitFault(db::Connection& c, CommitFault f, const QStringList& calls = {}, bool alone = false);
// Drops the connection once, as the first statement after the next COMMIT
// is sent: the save stands and what follows it meets a lost connection.
// `commits`: how statements that commit by themselves begin (the call of a
// procedure that commits inside, a write outside a transaction): the answer
// to one is a COMMIT's too.
void dropAfterCommit(db::Connection& c, const QStringList& commits = {});
// As dropAfterCommit, where a save may also be one write outside any
// transaction: the first statement after either is the one that meets it.
void dropAfterSave(db::Connection& c);

// The last of what was said, or nothing: a case that said nothing fails its
// check instead of ending the program (read a list that may be empty so,
// and an entry by .value(i)).
inline QString lastOf(const QStringList& said) { return said.isEmpty() ? QString() : said.last(); }

class ScriptedDialogs : public dialogs::Dialogs {
public:
    QStringList messages, errors, questions;
    std::deque<dialogs::Answer> answers;          // default Yes
    QStringList inputs;                           // a null entry, or none left: cancelled
    std::deque<QString> files;
    void message(const QString& t) override { messages << t; }
    void error(const QString& t) override { errors << t; }
    dialogs::Answer question(const QString& t, bool) override {
        questions << t;
        if (answers.empty()) return dialogs::Answer::Yes;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> input(const QString&, const QString& prompt, const QString&) override {
        questions << prompt;
        if (inputs.isEmpty()) return std::nullopt;
        const QString v = inputs.takeFirst();
        if (v.isNull()) return std::nullopt;
        return v;
    }
    QString openFile(const QString&, const QString&) override { return next(); }
    QString saveFile(const QString&, const QString&) override { return next(); }
private:
    QString next() {
        if (files.empty()) return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

struct Operator {
    QString code = QStringLiteral("JSMITH1");
    QString name = QStringLiteral("John Smith");
    QString password = QStringLiteral("ab12cd");
    QString rights = QString(141, QLatin1Char('1'));
    QString branch = QStringLiteral("Borelo");
    QString expire = QStringLiteral("2099/01/01");
    QString loggedOn = QStringLiteral("N");
    QString lastMac;
    int logout = 10;
    QString role1, role2;
    bool clearPassword = false;   // store the password unhashed, as an old row would
};

struct AuditRow {
    QString user, member, description, mac;
};

// Base fixture: clean tables, a KORVEL6 program folder pointing at the test
// database, scripted dialogs, fixed workstation address and screen.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& db() { return database(); }
    QString folder() const { return folder_; }
    // A program folder with another name (tenant tests).
    QString makeFolder(const QString& name);
    std::unique_ptr<MainWindow> makeWindow(const QString& folder = {});
    int givenOperator(const Operator& o);
    // Withdraws (or grants) rights in the operator's users row, as the rights
    // editor stores them, while the operator stays logged in: the login's copy
    // keeps what it read.
    void storeRights(int userId, const std::vector<int>& indexes, bool granted);
    void givenBranches(const QStringList& names);
    void givenCodes(int group, const QStringList& descriptions);
    AuditRow lastAudit();
    std::vector<AuditRow> audits();
    // Types code and password and presses "Enter".
    void login(MainWindow& w, const QString& code, const QString& password);
    // Another workstation, its own operator (a code of its own, every right
    // unless `o` says otherwise) logged in there; it lives until the test
    // ends. For two desks editing one record.
    MainWindow& secondDesk(Operator o = {});
    // The two-minute timer's tick, then what its database check found (the
    // check runs on a thread of its own and reports to the window).
    void tick(MainWindow& w);

    ScriptedDialogs dialogs;
    std::vector<std::unique_ptr<MainWindow>> desks_;
    std::unique_ptr<QTemporaryDir> tmp;
    QString folder_;
};

}  // namespace testing_hvx
