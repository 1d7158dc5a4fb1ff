/*
 * Checks the update path from its rules up to its processes: version comparison, file names and
 * signatures as plain functions, then a logged-on window, then the publishing tool and the updater
 * where their macros are defined. The fixture makes a key pair, puts the public half into the
 * window's configuration and signs imagelibrary rows with the secret half. It swaps the process
 * start and the quit for recorders, so a click on Exit or Update leaves its arguments and a count
 * behind while the test process lives on. Cases in a loop share one database, so each loop resets
 * what its next case depends on.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/LoginPanel.h"
#include "core/PrinterSettings.h"
#include "shared/Update.h"
#include "core/UpdatePanel.h"
#include "shell/WelcomePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "core/Timer.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

const QString kMacCaption = QStringLiteral("HVX - INTRANET   Ver : 1.6.0.2        11-22-33-44-55-66");
// Expected both when nothing newer is stored and when a newer program is refused; a refusal shows
// in the dialog messages, not in this label.
const QString kNoUpdates = QStringLiteral("No updates are available.");

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// Tests that need absence ask QFile::exists instead.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so earlier content is replaced. A failed ASSERT_TRUE leaves
// this helper alone; the calling test is marked failed but goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(UpdateRules, VersionsCompareByTheirPartsAsNumbers) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"1.6.0.10", "1.6.0.9", 1},
        {"1.0.2.55", "1.6.0.2", -1},
        {"Ver 2.0", "1.6.0.2", 1},
        {"Ver 1.6.0.2", "HVX - INTRANET   Ver : 1.6.0.2", 0},
        {"Ver : 1.0.2.01", "1.0.2.1", 0},
        {"1.6", "1.6.0.0", 0},
        {"Version", "1.6.0.2", -1},              // no digits: version 0
        {"Ver 1.6.0.3 (build 7)", "1.6.0.2", 1}, // the first run of numbers counts
        {"Ver 123456789012345678901.0", "Ver 9.9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int r = update::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, because the size of a non-zero result is not part of
        // what is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // Swapping the arguments must flip the sign, and an equal pair must stay equal both ways;
        // choosing the newest of several versions relies on such a consistent order.
        const int back = update::compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
    // the workstation identifier behind the caption's version does not count
    EXPECT_EQ(update::compareVersions(update::runningVersion(kMacCaption), QStringLiteral("1.6.0.2")), 0);
}

TEST(UpdateRules, SystemFilesMustBePlainNamesOfTheProgramFolder) {
    struct Case { const char* name; bool ok; };
    // Refusal goes by the whole name or by certain characters: "." and ".." fail but "..x" passes,
    // a backslash counts as a separator just as a slash does, and an empty name or one with a line
    // break fails.
    const Case cases[] = {
        {"readme.txt", true}, {"hvx.conf", true}, {"..x", true},      {"../x", false}, {"..\\x", false},
        {"/etc/passwd", false}, {"sub/x.bmp", false}, {"c:\\x", false}, {".", false},  {"..", false},
        {"", false},          {"a\nb", false},
        // Qt takes a name beginning with ":" for one of its resources, not a file of the folder.
        {":x", false},        {"x:y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(update::isPlainFileName(QString::fromLatin1(c.name)), c.ok);
    }
}

TEST(UpdateRules, TheSignatureCoversMarkerNameAndBytes) {
    const update::KeyPair k = update::makeKeyPair();
    const update::KeyPair other = update::makeKeyPair();
    const QString pub = QString::fromLatin1(k.publicKey.toHex());
    const QString sig = update::sign(k.secretKey, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program");
    // The signed bytes hold a line break of their own, which the cases below need to shift text
    // across the border between name and bytes.
    const QString lines = update::sign(k.secretKey, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "MZ\nbody");
    using V = update::Verdict;
    // One call of update::check per case: the key as text, the marker, name and bytes as they
    // would be stored, the signature, and the verdict. Apart from the accepted cases, an entry
    // departs from what was signed or from a usable key.
    struct Case { const char* what; QString key; QString marker; QString desc; QByteArray bytes; QString sig; V verdict; };
    const Case cases[] = {
        {"as signed", pub, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program", sig, V::Accepted},
        {"key in base64", QString::fromLatin1(k.publicKey.toBase64()), update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"),
         "program", sig, V::Accepted},
        {"tampered bytes", pub, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "programme", sig, V::BadSignature},
        {"relabelled", pub, update::kSystemUpdate, QStringLiteral("Ver 9.0"), "program", sig, V::BadSignature},
        {"as a system file", pub, update::kSystemFile, QStringLiteral("Ver 1.6.0.3"), "program", sig, V::BadSignature},
        {"another key", QString::fromLatin1(other.publicKey.toHex()), update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"),
         "program", sig, V::BadSignature},
        {"no signature", pub, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program", QString(), V::BadSignature},
        {"no key", QString(), update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program", sig, V::NoKey},
        {"garbled key", QStringLiteral("abc"), update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program", sig, V::NoKey},
        {"path as name", pub, update::kSystemFile, QStringLiteral("../x"), "program", sig, V::BadName},
        // The fields are signed with their lengths: no text moves between them.
        {"bytes' first line moved into the name", pub, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3\nMZ"), "body", lines,
         V::BadSignature},
        {"name's end moved into the bytes", pub, update::kSystemUpdate, QStringLiteral("Ver 1.6.0."), "3\nMZ\nbody", lines,
         V::BadSignature},
        {"lines as signed", pub, update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "MZ\nbody", lines, V::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "../x" must give BadName although its signature does not match either, so the name
        // verdict comes first for system files. A program's description with a line break gives
        // BadSignature instead: it is a version label, not a file name.
        EXPECT_EQ(update::check(c.key, c.marker, c.desc, c.bytes, c.sig), c.verdict);
    }
}

// The tests share this state: the key pair that signs the rows, the operator's id, the number of
// quits and the recorded process start. A test that loops over cases resets quits and started
// itself where a case could change them.
class UpdateTest : public AppTest {
protected:
    // The base class goes first because the branch and the operator are stored in its database.
    // The quit handler then counts instead of ending the process, which lets a test look at the
    // state after Exit.
    void SetUp() override {
        AppTest::SetUp();
        keys = update::makeKeyPair();
        sysinfo::setQuitHandler([this] { ++quits; });
        givenBranches({QStringLiteral("Borelo")});
        userId = givenOperator({});
    }
    // The handler set in SetUp captures this object, so it is replaced before the fixture goes
    // away; a later quit would otherwise write to a dead counter.
    void TearDown() override {
        sysinfo::setQuitHandler([] {});
        AppTest::TearDown();
    }

    // A logged-on workstation that knows the update key; the updater is not
    // installed and nothing is really started.
    std::unique_ptr<MainWindow> loggedOn() {
        auto w = makeWindow();
        // The public key is stored as hex text, one of the two forms update::check takes. A test
        // that wants no key has to clear it after this helper has returned.
        w->session.config.set(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(keys.publicKey.toHex()));
        // Both paths lie in a bin folder under the temporary folder. Whether a file exists at
        // updaterPath decides if Exit fetches system files, so a test can install an updater by
        // writing any file there.
        w->get<UpdatePanel>()->updaterPath = QDir(tmp->path()).filePath(QStringLiteral("bin/hvx-updater"));
        w->get<UpdatePanel>()->programPath = QDir(tmp->path()).filePath(QStringLiteral("bin/hvx"));
        // Program and arguments go into one flat list, program first, so a single comparison
        // covers both. Returning true makes the panel believe the updater was started.
        w->get<UpdatePanel>()->start = [this](const QString& p, const QStringList& a) {
            started << p;
            started << a;
            return true;
        };
        login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns the window.
        EXPECT_TRUE(w->session.loggedIn);
        w->session.pcname = QStringLiteral("BRANCH-PC1");   // as after the first timer tick
        return w;
    }
    // Stores a correctly signed row and returns its tranid, with which the refusal cases change
    // the row behind its signature.
    qint64 publish(const QString& marker, const QString& desc, const QByteArray& bytes) {
        return update::publish(db(), keys.secretKey, marker, desc, bytes, QStringLiteral("bin"));
    }
    // Writes the row by plain SQL and leaves the Signature column out. The marker goes into the
    // `user` column, which tells programs from system files.
    void storeUnsigned(const QString& marker, const QString& desc, const QByteArray& bytes) {
        db().exec(QStringLiteral("insert into imagelibrary (LidNo, Description, ImageType, `user`, Datemod, ImageBlob) "
                                 "values ('00getnew', ?, 'bin', ?, now(), ?)"),
                  {desc, marker, bytes});
    }
    // Every file under the temporary folder (the program folder and beside it).
    QMap<QString, QByteArray> files() {
        QMap<QString, QByteArray> out;
        QDirIterator it(tmp->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            out.insert(p, readAll(p));
        }
        return out;
    }
    // Reads the row anew on each call, so it shows the state after the latest click.
    db::Row operatorRow() { return db().query(QStringLiteral("select * from users where tranid = ?"), {userId}).first(); }
    QStringList descriptions() {
        QStringList out;
        for (const AuditRow& a : audits()) out << a.description;
        return out;
    }

    update::KeyPair keys;
    // Counts across all windows of a test, hence the resets to 0 before a case that expects
    // exactly one quit.
    int quits = 0;
    int userId = 0;
    QStringList started;
};

TEST_F(UpdateTest, ExitAndUpdateLogTheOperatorOffByKeyAndEndTheProgram) {
    Operator namesake;   // the same display name, logged on elsewhere
    namesake.code = QStringLiteral("JSMITH2");
    const int other = givenOperator(namesake);
    struct Case { const char* what; bool exit; };
    for (const Case& c : {Case{"Exit", true}, Case{"Update", false}}) {
        SCOPED_TRACE(c.what);
        // Only the namesake starts out as logged on. A log-off that went by the display name would
        // turn that Y into N as well.
        db().exec(QStringLiteral("update users set LoggedOn = if(tranid = ?, 'Y', 'N')"), {other});
        quits = 0;
        auto w = loggedOn();
        // Pins lastlog to a known date after the logon, so a change can come only from the click:
        // Exit must write it, Update must leave it.
        db().exec(QStringLiteral("update users set lastlog = '2001-01-01 00:00:00'"));
        // Counted after the logon, so that the one extra row expected below belongs to the click.
        const int before = int(audits().size());

        if (c.exit) w->welcome->BitBtn11->click();
        else w->get<UpdatePanel>()->Button66->click();

        EXPECT_EQ(operatorRow().str(u"LoggedOn"), QStringLiteral("N"));
        EXPECT_EQ(operatorRow().dateTime(u"lastlog") != QDateTime(QDate(2001, 1, 1), QTime(0, 0)), c.exit);
        EXPECT_EQ(db().query(QStringLiteral("select LoggedOn from users where tranid = ?"), {other}).first().str(u"LoggedOn"),
                  QStringLiteral("Y"));
        const auto rows = audits();
        // Stops the test here if the count is wrong, before rows.back() is used on a list that
        // might be empty.
        ASSERT_EQ(int(rows.size()), before + 1);
        EXPECT_EQ(rows.back().description, QStringLiteral("Operator logged off."));
        EXPECT_EQ(rows.back().user, QStringLiteral("John Smith"));
        EXPECT_EQ(rows.back().member, QString());
        EXPECT_EQ(quits, 1);
        // No program is stored in this test, so both buttons log off and quit without handing
        // anything to the updater.
        EXPECT_TRUE(started.isEmpty());
    }
}

// Exit asks first while a shown panel holds input the operator changed; a
// "No" keeps the program and the operator logged on.
TEST_F(UpdateTest, ExitAsksWhileAPanelHoldsUnsavedInput) {
    using dialogs::Answer;
    struct Case {
        const char* what;
        QString typed;        // into a field of the settings panel (null: nothing typed)
        bool closedAfter;     // the panel closed before Exit
        std::optional<Answer> answer;   // none: nothing is asked
        bool quits;
    };
    // The "\b" case types 7 and then Backspace, which brings the field back to what it held. No
    // question is expected, so what counts is the difference from the held text, not the fact that
    // keys were pressed.
    const Case cases[] = {
        {"nothing typed", QString(), false, std::nullopt, true},
        {"typed, answered No", QStringLiteral("7"), false, Answer::No, false},
        {"typed, answered Yes", QStringLiteral("7"), false, Answer::Yes, true},
        {"typed, then the panel closed", QStringLiteral("7"), true, std::nullopt, true},
        {"typed back to what it held", QStringLiteral("\b"), false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quits = 0;
        dialogs.questions.clear();
        auto w = loggedOn();
        auto* p = w->get<PrinterSettingsPanel>();
        w->openPanel(p);
        const QString held = p->RecSpace->text();
        if (!c.typed.isNull()) {
            // The operator's keys: the first notes what the panel held.
            auto key = [&](const QString& text) {
                const int code = text == QLatin1String("\b") ? Qt::Key_Backspace : Qt::Key_7;
                // A real key event rather than setText, because the change is noticed by way of
                // the key press. sendEvent delivers it at once and needs no focus; Backspace
                // carries no text of its own.
                QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text == QLatin1String("\b") ? QString() : text);
                QCoreApplication::sendEvent(p->RecSpace, &press);
            };
            key(QStringLiteral("7"));
            if (c.typed == QLatin1String("\b")) key(c.typed);
            // Makes sure the keys reached the field: after 7 alone the text must differ from the
            // held one, after 7 and Backspace it must be equal. Without this a field that ignored
            // the keys could pass for an unchanged one.
            EXPECT_EQ(p->RecSpace->text() == held, c.typed == QLatin1String("\b"));
        }
        if (c.closedAfter) w->closePanel(p);
        // Queued before the click, since the question is asked and answered while click() is still
        // running.
        if (c.answer) dialogs.answers.push_back(*c.answer);

        w->welcome->BitBtn11->click();

        ASSERT_EQ(dialogs.questions.size(), c.answer ? 1 : 0);
        if (c.answer) { EXPECT_TRUE(dialogs.questions.front().contains(QLatin1String("has not been saved"))) << dialogs.questions.front().toStdString(); }
        EXPECT_EQ(quits, c.quits ? 1 : 0);
        EXPECT_EQ(operatorRow().str(u"LoggedOn"), c.quits ? QStringLiteral("N") : QStringLiteral("Y"));
        // After a "No" the operator is still logged on; the answers and the flag are cleared so
        // that the next case begins with a fresh logon.
        dialogs.answers.clear();
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    }
}

TEST_F(UpdateTest, CheckForUpdatesComparesTheStoredVersionWithTheRunningOne) {
    struct Case { const char* stored; QString status; bool offered; };
    const Case cases[] = {
        {"Ver 1.6.0.3", QStringLiteral("Ver 1.6.0.3 is now available."), true},
        {"Ver 1.6.0.10", QStringLiteral("Ver 1.6.0.10 is now available."), true},
        {"Ver 1.6.0.2", kNoUpdates, false},
        {"Ver 1.0.2.55", kNoUpdates, false},
        {"Version", kNoUpdates, false},
        {nullptr, kNoUpdates, false},
    };
    // One window serves all cases, so each check has to read the table again and set both the
    // label and the button anew, also back to disabled.
    auto w = loggedOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        db().exec(QStringLiteral("delete from imagelibrary"));
        if (c.stored) publish(update::kSystemUpdate, QString::fromLatin1(c.stored), "program");
        w->get<UpdatePanel>()->CheckforUpdates1Click();
        EXPECT_EQ(w->frontPanel(), w->get<UpdatePanel>());
        EXPECT_TRUE(w->get<UpdatePanel>()->Panel2->isHidden());
        EXPECT_EQ(w->get<UpdatePanel>()->Label831->text(), c.status);
        EXPECT_EQ(w->get<UpdatePanel>()->Button66->isEnabled(), c.offered);
        // Closing the panel here makes the frontPanel check of the next round prove that the click
        // opened it again.
        w->get<UpdatePanel>()->Button65->click();
        EXPECT_TRUE(w->get<UpdatePanel>()->isHidden());
    }
    // the newest of several stored programs counts
    db().exec(QStringLiteral("delete from imagelibrary"));
    for (const char* v : {"Ver 1.6.0.9", "Ver 1.6.0.11", "Ver 1.6.0.10"}) publish(update::kSystemUpdate, QString::fromLatin1(v), "p");
    w->get<UpdatePanel>()->CheckforUpdates1Click();
    EXPECT_EQ(w->get<UpdatePanel>()->Label831->text(), QStringLiteral("Ver 1.6.0.11 is now available."));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdateTest, ASignedNewerProgramIsDownloadedAndHandedToTheUpdater) {
    struct Case { const char* what; bool exit; QStringList audits; };
    // Both ways download and start the updater, but the two transfer rows are written by Exit
    // alone. The order of the list is the order in which the rows must appear, log-off first.
    const Case cases[] = {
        {"Exit", true,
         {QStringLiteral("Operator logged off."), QStringLiteral("System update, file transfer started"),
          QStringLiteral("System update, file transfer finished")}},
        {"Update", false, {QStringLiteral("Operator logged off.")}},
    };
    publish(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "the new program");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("delete from accesslog"));
        started.clear();
        quits = 0;
        auto w = loggedOn();
        // Cleared again after the logon, so the list compared below holds just the rows written by
        // the click.
        db().exec(QStringLiteral("delete from accesslog"));
        const QString target = QDir(folder()).filePath(QStringLiteral("hvx.new"));

        if (c.exit) w->welcome->BitBtn11->click();
        else w->get<UpdatePanel>()->Button66Click();

        EXPECT_EQ(readAll(target), QByteArray("the new program"));
        // The download must be made executable, since it takes the place of the program.
        EXPECT_TRUE(QFileInfo(target).isExecutable());
        // The updater's arguments are the process to wait for, the downloaded file and the program
        // to replace; what follows, here --folder and its value, is passed on to the new program
        // when it is started.
        EXPECT_EQ(started, QStringList({w->get<UpdatePanel>()->updaterPath, QString::number(QCoreApplication::applicationPid()), target,
                                        w->get<UpdatePanel>()->programPath, QStringLiteral("--folder"), folder()}));
        EXPECT_EQ(descriptions(), c.audits);
        // Exit sets tryupdate, the flag that the timer's update watch acts on; Update leaves it
        // unset.
        EXPECT_EQ(w->session.tryupdate, c.exit);
        EXPECT_EQ(quits, 1);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // Without this the second case would find the first one's download and pass without
        // fetching anything.
        QFile::remove(target);
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    }
}

TEST_F(UpdateTest, UnsignedTamperedOrUnverifiableUpdatesAreRefusedAndTheFolderStaysAsItWas) {
    // store runs inside the loop, after the table has been emptied, so each case sees its own row
    // only. withKey false clears the public key after the logon.
    struct Case { const char* what; std::function<void()> store; bool withKey; QString message; };
    const QString refused = QStringLiteral("Program update \"Ver 1.6.0.3\" refused: it is not signed with the update key.");
    const Case cases[] = {
        {"unsigned", [&] { storeUnsigned(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "evil"); }, true, refused},
        {"tampered",
         [&] {
             const qint64 id = publish(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "good");
             db().exec(QStringLiteral("update imagelibrary set ImageBlob = 'evil' where tranid = ?"), {id});
         },
         true, refused},
        {"relabelled",
         [&] {
             const qint64 id = publish(update::kSystemUpdate, QStringLiteral("Ver 1.0.0.1"), "old");
             db().exec(QStringLiteral("update imagelibrary set Description = 'Ver 1.6.0.3' where tranid = ?"), {id});
         },
         true, refused},
        {"first line of the program moved into its name",
         [&] {
             const qint64 id = publish(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "\nevil");
             db().exec(QStringLiteral("update imagelibrary set Description = 'Ver 1.6.0.3\\n', ImageBlob = 'evil' where tranid = ?"),
                       {id});
         },
         true, QStringLiteral("Program update \"Ver 1.6.0.3\n\" refused: it is not signed with the update key.")},
        {"no key set", [&] { publish(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "good"); }, false,
         QStringLiteral("Program update \"Ver 1.6.0.3\" refused: no valid update key is set (UpdatePublicKey in hvx.conf).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("delete from imagelibrary"));
        db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
        c.store();
        dialogs.messages.clear();
        quits = 0;
        auto w = loggedOn();
        if (!c.withKey) w->session.config.set(QStringLiteral("UpdatePublicKey"), QString());
        // Taken after the logon and before the clicks, so the comparison covers exactly what the
        // check and Exit do to the folder.
        const auto before = files();

        w->get<UpdatePanel>()->CheckforUpdates1Click();
        EXPECT_EQ(w->get<UpdatePanel>()->Label831->text(), kNoUpdates);
        EXPECT_FALSE(w->get<UpdatePanel>()->Button66->isEnabled());
        w->welcome->BitBtn11->click();

        // The same message twice: once from the check and once from Exit, which tests the stored
        // row again for itself.
        EXPECT_EQ(dialogs.messages, QStringList({c.message, c.message}));
        EXPECT_EQ(files(), before);
        EXPECT_TRUE(started.isEmpty());
        // A refused update does not keep the operator in the program; Exit still ends it.
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(descriptions().contains(QStringLiteral("System update, file transfer finished")));
    }
}

TEST_F(UpdateTest, SystemFilesAreWrittenOnlyWhenSignedAndNamedInsideTheProgramFolder) {
    publish(update::kSystemFile, QStringLiteral("greeting.txt"), "hello");
    publish(update::kSystemFile, QStringLiteral("readme.txt"), "read me");
    storeUnsigned(update::kSystemFile, QStringLiteral("unsigned.txt"), "evil");
    // Inserted by hand with a signature that is valid for this very name and content, so the name
    // rule alone can refuse it.
    db().exec(QStringLiteral("insert into imagelibrary (LidNo, Description, `user`, ImageBlob, Signature) values ('00getnew', '../x', ?, 'evil', ?)"),
              {update::kSystemFile, update::sign(keys.secretKey, update::kSystemFile, QStringLiteral("../x"), "evil")});
    auto w = loggedOn();
    const QString dir = folder();
    const int auditsBefore = int(audits().size());

    // Check for Updates rewrites every accepted file, present or not, without audit rows.
    writeAll(QDir(dir).filePath(QStringLiteral("greeting.txt")), "local");
    w->get<UpdatePanel>()->CheckforUpdates1Click();
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("greeting.txt"))), QByteArray("hello"));
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("readme.txt"))), QByteArray("read me"));
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("unsigned.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(tmp->path()).filePath(QStringLiteral("x"))));
    // Both refusals arrive in one message, joined by a line break in the order the rows were
    // stored, rather than as two dialogs.
    EXPECT_EQ(dialogs.messages,
              QStringList({QStringLiteral("System file \"unsigned.txt\" refused: it is not signed with the update key.\n"
                                          "System file \"../x\" refused: its name is not a plain file name of the program folder.")}));
    EXPECT_EQ(int(audits().size()), auditsBefore);

    // Exit fetches only the missing files, one audit row each, while the updater is missing.
    writeAll(QDir(dir).filePath(QStringLiteral("greeting.txt")), "local");
    // One file is present with local content and one is missing, which separates Exit from the
    // check: Exit must leave the first alone and fetch the second.
    QFile::remove(QDir(dir).filePath(QStringLiteral("readme.txt")));
    w->welcome->BitBtn11->click();
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("greeting.txt"))), QByteArray("local"));
    EXPECT_EQ(readAll(QDir(dir).filePath(QStringLiteral("readme.txt"))), QByteArray("read me"));
    // mid() skips the rows written before, leaving the log-off and a single transfer row for the
    // one file that was missing.
    EXPECT_EQ(descriptions().mid(auditsBefore),
              QStringList({QStringLiteral("Operator logged off."),
                           QStringLiteral("System file transferred : ") + QDir(dir).filePath(QStringLiteral("readme.txt"))}));

    // With the updater installed Exit fetches no system file.
    QDir().mkpath(QFileInfo(w->get<UpdatePanel>()->updaterPath).path());
    // The content does not matter, as the start is only recorded; that the file exists is what
    // makes the updater count as installed.
    writeAll(w->get<UpdatePanel>()->updaterPath, "updater");
    QFile::remove(QDir(dir).filePath(QStringLiteral("readme.txt")));
    // The same window can be left a second time because the quit handler merely counts.
    w->welcome->BitBtn11->click();
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("readme.txt"))));
}

TEST_F(UpdateTest, AnExemptWorkstationTakesNoPartInUpdates) {
    publish(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program");
    publish(update::kSystemFile, QStringLiteral("greeting.txt"), "hello");
    auto w = loggedOn();
    // The name begins with the exempt prefix NOUP. It replaces the name set by loggedOn(), which
    // does not.
    w->session.pcname = QStringLiteral("NOUP-07");
    const auto before = files();
    db().exec(QStringLiteral("delete from accesslog"));

    w->get<UpdatePanel>()->CheckforUpdates1Click();
    // For an exempt workstation the check does not even open the panel, so no status is shown and
    // no file is rewritten.
    EXPECT_TRUE(w->get<UpdatePanel>()->isHidden());
    EXPECT_TRUE(w->get<UpdatePanel>()->Panel2->isHidden());
    w->welcome->BitBtn11->click();

    EXPECT_EQ(files(), before);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(descriptions(), QStringList({QStringLiteral("Operator logged off.")}));
    EXPECT_EQ(quits, 1);
}

TEST_F(UpdateTest, BeforeTheFirstTickOnlyExitReadsTheComputerName) {
    publish(update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3"), "program");
    auto w = loggedOn();
    w->session.pcname = QStringLiteral("aa");   // as the login leaves it
    // this computer, whatever its name, is exempt once its name is read
    const QString host = sysinfo::hostName();
    // The exempt prefix becomes the first four characters of this computer's own name; a computer
    // called BRANCH-PC1 would give BRAN. The test thus works on any named machine, and NOUP is
    // used where no name is found.
    w->session.config.set(QStringLiteral("UpdateExemptPrefix"), host.isEmpty() ? QStringLiteral("NOUP") : host.left(4));

    // The check goes by the name in the session, still "aa", which does not match the prefix, so
    // the update is offered. Exit reads the real name first, finds the workstation exempt and
    // downloads nothing.
    w->get<UpdatePanel>()->CheckforUpdates1Click();
    EXPECT_EQ(w->get<UpdatePanel>()->Label831->text(), QStringLiteral("Ver 1.6.0.3 is now available."));
    w->welcome->BitBtn11->click();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("hvx.new"))));
    EXPECT_EQ(quits, 1);
}

TEST_F(UpdateTest, TheTimerEndsTheProgramAfterAStartedUpdateAndRemovesALeftover) {
    auto w = loggedOn();
    w->session.pcname = QStringLiteral("aa");
    // The window must have set this callback; the test stops here rather than call an empty one.
    ASSERT_TRUE(w->get<CoreTimer>()->onUpdateWatch);
    const QString leftover = QDir(folder()).filePath(QStringLiteral("hvx.new"));
    writeAll(leftover, "old download");
    w->get<CoreTimer>()->onUpdateWatch();
    EXPECT_FALSE(QFile::exists(leftover));
    // "aa" has two characters, so a length of four or more shows that the tick replaced it.
    EXPECT_GE(w->session.pcname.size(), 4);   // the computer name, or the exempt prefix
    EXPECT_EQ(quits, 0);

    w->session.tryupdate = true;
    w->session.updatetimes = 0;
    // With the counter starting at 0, ticks 1 to 3 leave the program running and tick 4 ends it,
    // giving a started update some time first.
    for (int tick = 1; tick <= 4; ++tick) {
        w->get<CoreTimer>()->onUpdateWatch();
        EXPECT_EQ(quits, tick > 3 ? 1 : 0) << "tick " << tick;
    }
}

#ifdef HVX_PUBLISH
TEST_F(UpdateTest, ThePublishingToolMakesAKeyAndStoresSignedRows) {
    const QString secret = QDir(tmp->path()).filePath(QStringLiteral("update.key"));
    QProcess make;
    make.start(QStringLiteral(HVX_PUBLISH), {QStringLiteral("--make-key"), secret});
    ASSERT_TRUE(make.waitForFinished(10000));
    ASSERT_EQ(make.exitCode(), 0);
    const QString line = QString::fromLatin1(make.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("UpdatePublicKey=")));
    // Neither the group nor others may read the secret key file; the masked permissions must come
    // out empty.
    EXPECT_EQ(QFile::permissions(secret) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_NE(QProcess::execute(QStringLiteral(HVX_PUBLISH), {QStringLiteral("--make-key"), secret}), 0);   // never overwritten

    const QString file = QDir(tmp->path()).filePath(QStringLiteral("hvx"));
    writeAll(file, "the new program");
    const db::Settings server = serverSettings();
    const QStringList common = {QStringLiteral("--key"), secret, QStringLiteral("--folder"), folder(), QStringLiteral("--db-host"),
                                server.host, QStringLiteral("--db-port"), QString::number(server.port),
                                QStringLiteral("--db-name"), databaseName()};
    struct Case { QStringList args; int rc; };
    // A path as system file name and a version without any number must both end with code 1. The
    // other two cases store one row each.
    const Case cases[] = {
        {QStringList{QStringLiteral("--version"), QStringLiteral("1.6.0.3")}, 0},
        {QStringList{QStringLiteral("--system-file"), QStringLiteral("hvx.txt")}, 0},
        {QStringList{QStringLiteral("--system-file"), QStringLiteral("../hvx.txt")}, 1},
        {QStringList{QStringLiteral("--version"), QStringLiteral("new")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(QProcess::execute(QStringLiteral(HVX_PUBLISH), common + c.args + QStringList{file}), c.rc);
    }

    const auto rows = db().query(QStringLiteral("select * from imagelibrary order by tranid"));
    // Two of the four calls succeed, so exactly two rows may exist; the check also guards the
    // indexing below.
    ASSERT_EQ(rows.size(), 2u);
    // "UpdatePublicKey=" is 16 characters long, so the rest of the line is the key as a
    // configuration would hold it.
    const QString key = line.mid(16);
    const QString expected[][2] = {{update::kSystemUpdate, QStringLiteral("Ver 1.6.0.3")}, {update::kSystemFile, QStringLiteral("hvx.txt")}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[i].str(u"LidNo"), QStringLiteral("00getnew"));
        EXPECT_EQ(rows[i].str(u"user"), expected[i][0]);
        EXPECT_EQ(rows[i].str(u"Description"), expected[i][1]);
        EXPECT_EQ(update::check(key, expected[i][0], expected[i][1], rows[i].bytes(u"ImageBlob"), rows[i].str(u"Signature")),
                  update::Verdict::Accepted);
    }
}
#endif

#ifdef HVX_UPDATER
TEST(Updater, PutsTheNewProgramInPlaceOnceTheOldOneHasEnded) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("prog")), fresh = dir.filePath(QStringLiteral("prog.new"));
    const QByteArray oldProgram = "#!/bin/sh\necho old\n";
    // The new program writes its first argument to a file beside itself, which proves both that it
    // was started and that the argument was passed on.
    const QByteArray newProgram = "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/started\"\n";
    writeAll(target, oldProgram);
    // Written as an ordinary file without the executable bit, so the check further down shows that
    // the updater sets it.
    writeAll(fresh, newProgram);

    // the old program: a process still running when the updater starts
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("0.5")});
    ASSERT_TRUE(old.waitForStarted());
    QProcess updater;
    // The old process is still asleep at this point, so the updater has to wait for its id to end
    // before it replaces the target.
    updater.start(QStringLiteral(HVX_UPDATER), {QString::number(old.processId()), fresh, target, QStringLiteral("hello")});
    ASSERT_TRUE(updater.waitForFinished(10000));
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();
    old.waitForFinished();

    EXPECT_EQ(readAll(target), newProgram);
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    // The replaced program is kept beside the new one with .old added, while the download is moved
    // away rather than copied.
    EXPECT_EQ(readAll(target + QStringLiteral(".old")), oldProgram);
    EXPECT_FALSE(QFile::exists(fresh));
    const QString marker = dir.filePath(QStringLiteral("started"));
    // The new program runs on its own after the updater has ended, so its file may come late. This
    // waits at most 100 times 50 ms, 5 seconds, and an empty read also covers a file created but
    // not yet written.
    for (int i = 0; i < 100 && readAll(marker).isEmpty(); ++i) QThread::msleep(50);
    EXPECT_EQ(readAll(marker), QByteArray("hello\n"));

    // nothing to install: the program stays as it is
    const int rc = QProcess::execute(QStringLiteral(HVX_UPDATER), {QStringLiteral("0"), fresh, target});
    EXPECT_NE(rc, 0);
    EXPECT_EQ(readAll(target), newProgram);
}
#endif

}  // namespace
