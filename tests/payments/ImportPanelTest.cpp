// The Import panel on the shell: Import > Payments, the file and its kind,
// Start, Cancel between lines and continuing, refusals, the check run's grid,
// and the panel on the screen sizes of the branches.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "../members/MembersFixture.h"
#include "ImportLines.h"
#include "payments/ImportPanel.h"
#include "payments/NameCorrectionPanel.h"
#include "payments/NameCorrections.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/WaitingPanel.h"
#include "support/Race.h"
#include "support/Ticks.h"

using namespace testing_hvx;

namespace {

// What the waiting panel says while a statement waits for a row another workstation holds.
const QString kLockWait = QStringLiteral(
    " answers: this action waits until another workstation's work on the same records is done, at most ");

class ImportPanelTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        reports = QDir(tmp->path()).filePath(QStringLiteral("reports"));
        qputenv("HVX_REPORTS", reports.toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        MembersTest::TearDown();
    }
    void open(Operator o = {}) {
        loginAs(o);
        p = win->get<ImportPanel>();
        ASSERT_TRUE(p);
        win->action(QStringLiteral("ImportDebitOrder1"))->trigger();
    }
    // A debit-order file paying `n` members of R100, each on file.
    QString debitFile(int n, const QString& name = QStringLiteral("debits.csv")) {
        QStringList lines = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")};
        db::Transaction tx(db());
        for (int i = 1; i <= n; ++i) {
            const QString no = QStringLiteral("%1").arg(5000 + i, 8, 10, QLatin1Char('0'));
            Member x;
            x.lidno = no;
            x.bettot = QStringLiteral("2024/3/31");
            givenMember(x);
            db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Dat1) values (?, 'J DOE', '2020/1/1')"), {no});
            lines << debitLine(no, QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful"));
        }
        tx.commit();
        const QString path = QDir(tmp->path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        return path;
    }
    void start(const QString& path, const QString& kind) {
        dialogs.files.push_back(path);
        p->lookFile->click();
        p->ImportTipe->setEditText(kind);
        p->StartImport->click();
    }

    ImportPanel* p = nullptr;
    QString reports;
};

TEST_F(ImportPanelTest, ImportPaymentsOpensThePanelOnTheMemberArea) {
    open();
    EXPECT_TRUE(!p->isHidden());
    EXPECT_EQ(p->parentWidget(), static_cast<QWidget*>(m));
    EXPECT_TRUE(!m->isHidden());
    EXPECT_TRUE(p->Probar1->isHidden());
    EXPECT_TRUE(p->Label367->isHidden());
    EXPECT_TRUE(p->Label368->isHidden());
    EXPECT_EQ(p->ImportTipe->count(), 8);
    EXPECT_EQ(p->ImportTipe->currentText(), QString());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import started."));

    p->ExitImport->click();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import cancelled."));
}

TEST_F(ImportPanelTest, WithoutTheReceiptRightNothingOpensButTheStartIsAudited) {
    Operator o;
    o.rights[7] = QLatin1Char('0');
    open(o);
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import started."));
}

TEST_F(ImportPanelTest, StartImportsTheFileAndShowsTheCounts) {
    open();
    const QString path = debitFile(3);
    start(path, QStringLiteral("Debit Orders"));
    EXPECT_EQ(p->ImportFile->text(), QDir::toNativeSeparators(path));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(!p->Label367->isHidden());
    EXPECT_TRUE(p->Label368->isHidden());
    EXPECT_TRUE(p->Probar1->isHidden());
    EXPECT_TRUE(p->StartImport->isEnabled());
    EXPECT_FALSE(p->CancelImport->isEnabled());
    EXPECT_TRUE(p->ImportSummary->text().startsWith(
        QStringLiteral("Receipted 3, unpaid 0, member not found 0, details not correct 0, not saved 0, already imported 0: 3 entries.\n"
                       "Lines not read : 0\nResult file: ")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit where BETMET = 3 and Operator = 'John Smith'")), 3);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import completed."));
    EXPECT_EQ(QDir(reports).entryList({QStringLiteral("ImportResult*")}).size(), 1);

    // The same file again is refused with when it was imported.
    p->StartImport->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("This file was imported on "))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 3);

    // A kind typed that is none of the list.
    p->ImportTipe->setEditText(QStringLiteral("debit orders"));
    p->StartImport->click();
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("\"debit orders\" is not a kind of payment file."));
}

TEST_F(ImportPanelTest, CancelStopsBetweenLinesAndStartContinuesWhereItStopped) {
    open();
    // Longer than one group of lines, which goes in one transaction.
    const int n = imports::kLinesPerGroup + 300;
    const QString path = debitFile(n);
    // Cancel as soon as the first lines are saved: the bar moves then, and
    // the click arrives with the window's next events. (The window also runs
    // its events while it waits for the database, before any line is saved.)
    bool pressed = false;
    const auto moved = QObject::connect(p->Probar1, &QProgressBar::valueChanged, p, [&](int value) {
        if (value == 0 || pressed) return;
        pressed = true;
        QMetaObject::invokeMethod(
            p,
            [this] {
                EXPECT_TRUE(!p->Label368->isHidden());
                EXPECT_FALSE(p->StartImport->isEnabled());
                EXPECT_TRUE(!p->Probar1->isHidden());
                p->CancelImport->click();
            },
            Qt::QueuedConnection);
    });
    start(path, QStringLiteral("Debit Orders"));
    QObject::disconnect(moved);
    EXPECT_TRUE(pressed);
    const int saved = count(QStringLiteral("select count(*) from lidkwit"));
    EXPECT_GT(saved, 0);
    EXPECT_LT(saved, n);
    EXPECT_TRUE(p->ImportSummary->text().contains(QStringLiteral(" Cancelled after line "))) << p->ImportSummary->text().toStdString();
    EXPECT_TRUE(p->Label367->isHidden()) << "a cancelled import is not finished";
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment import completed."));

    dialogs.answers.push_back(dialogs::Answer::Yes);
    p->StartImport->click();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].endsWith(QStringLiteral("\nContinue with the lines not yet imported?")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), n);
    EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit")), n);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where bettot = '2024-04-30'")), n);
    EXPECT_FALSE(p->Label367->isHidden());
}

TEST_F(ImportPanelTest, AnImportRunningOnAnotherWorkstationIsNotOfferedToContinue) {
    open();
    const QString path = debitFile(3);
    start(path, QStringLiteral("Debit Orders"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 3);
    // As another workstation leaves it while it saves its lines.
    db().exec(QStringLiteral("update payimport set state = 'running', linesdone = 3, runhost = 'BRANCH-PC-7', beat = current_timestamp"));
    p->StartImport->click();
    EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("This file is being imported right now by John Smith on workstation BRANCH-PC-7")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 3);
}

// The name-correction panel as its owner provides it.
class Corrections : public NameCorrections {
public:
    QString kind;
    std::vector<imports::NameDifference> rows;
    void showNameDifferences(const QString& k, const std::vector<imports::NameDifference>& r) override {
        kind = k;
        rows = r;
    }
};

TEST_F(ImportPanelTest, TheCheckRunHandsTheDifferingNamesToTheCorrectionPanel) {
    open();
    const QString path = debitFile(8);
    db().exec(QStringLiteral("update tbldebitorder set Rek_Naam = 'J  DOE'"));
    p->UpdateMode->setChecked(true);
    NameCorrections* panel = win->get<NameCorrections>();
    win->provide<NameCorrections>(static_cast<NameCorrections*>(nullptr));
    start(path, QStringLiteral("Debit Orders"));   // no correction panel on this workstation
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("8 names in the file differ from the recorded ones:\n00005001: \"J DOE\", recorded \"J  DOE\"")));

    Corrections c;
    win->provide<NameCorrections>(&c);
    p->StartImport->click();
    EXPECT_EQ(c.kind, QStringLiteral("Debit Orders"));
    EXPECT_EQ(c.rows.size(), 8u);
    EXPECT_TRUE(!p->Label367->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 0);
    win->provide<NameCorrections>(panel);
    panel->showNameDifferences(c.kind, c.rows);
    auto* u = win->get<NameCorrectionPanel>();
    EXPECT_FALSE(u->isHidden());
    EXPECT_EQ(u->Label499->text(), QStringLiteral("Debit Orders"));
    EXPECT_EQ(u->UpGrid->cell(0, 8), QStringLiteral("00005008"));

    // The grid: the headings, one row per name, grown past its six rows.
    QWidget holder;
    ui::StringGrid grid(&holder, "UpGrid", 5, 2);
    imports::fillNameGrid(grid, c.rows);
    EXPECT_EQ(grid.rowCount(), 9);
    EXPECT_EQ(grid.cell(0, 0), QStringLiteral("Member Nr"));
    EXPECT_EQ(grid.cell(3, 0), QStringLiteral("Member Name"));
    EXPECT_EQ(grid.cell(0, 8), QStringLiteral("00005008"));
    EXPECT_EQ(grid.cell(2, 8), QStringLiteral("J  DOE"));
    EXPECT_EQ(grid.cell(4, 8), QStringLiteral("8"));
    imports::fillNameGrid(grid, {});
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.cell(0, 1), QString());
}

TEST_F(ImportPanelTest, ThePanelIsWholeOnEveryScreen) {
    int n = 0;
    for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << " x " << screen.height());
        sysinfo::setScreenSize(screen);
        win.reset();
        Operator o;
        o.code = QStringLiteral("JSMITH%1").arg(++n);
        open(o);
        ASSERT_TRUE(!p->isHidden());
        p->ImportSummary->setText(QStringLiteral("Receipted 44000, unpaid 1000, member not found 3000, details not correct 2000, "
                                                 "not saved 0, already imported 1000: 51000 entries. Cancelled after line 51003 of 60000.\n"
                                                 "Lines not read : 8997\nResult file: ") +
                                  QDir::toNativeSeparators(QDir(reports).filePath(QStringLiteral("ImportResult2024_6_15_10_0_0.Txt"))));
        p->Label367->show();
        EXPECT_TRUE(m->rect().contains(p->geometry())) << p->geometry().x() << "," << p->geometry().y();
        for (QWidget* c : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(p->rect().contains(c->geometry())) << c->objectName().toStdString();
            auto* l = qobject_cast<QLabel*>(c);
            if (!l || l->text().isEmpty()) continue;
            if (l->wordWrap()) EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
            else EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
        const QByteArray shots = qgetenv("HVX_SCREENSHOTS");
        if (!shots.isEmpty())
            win->grab().save(QStringLiteral("%1/import_%2x%3.png").arg(QString::fromLocal8Bit(shots)).arg(screen.width()).arg(screen.height()));
    }
}

// A debit-order file of 1,200 lines, read ahead in groups on connections of
// their own, while another workstation holds one of its policy rows: the
// window's events never wait (a 10 ms timer keeps firing), the waiting panel
// stands with Cancel, and every line is posted once. Its Cancel ends the run
// there at once, saying so: the read in hand is ended at the server too, its
// locks let go, and Start continues with the lines left.
TEST_F(ImportPanelTest, ALargeImportWaitsBehindThePanelForARowHeldElsewhere) {
    struct Case {
        const char* name;
        int held;      // the member whose policy row the other workstation holds
        bool cancel;   // Cancel on the waiting panel; else the row is let go after 4 s
        int posted;    // receipts when the run ends
    };
    const Case cases[] = {
        {"a row of the first group, let go after 4 s", 500, false, 1200},
        {"a row of the group read ahead, Cancel while the window waits for it", 1100, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {   // a fresh start: the same members again
            TearDown();
            SetUp();
        }
        open();
        auto* waiting = win->findChild<WaitingPanel*>();
        ASSERT_TRUE(waiting);
        const QString path = debitFile(1200, QStringLiteral("debits%1.csv").arg(c.held));
        auto other = newConnection();
        other->exec(QStringLiteral("begin"));
        other->query(QStringLiteral("select tranid from lededata where lidno = ? for update"),
                     {QStringLiteral("%1").arg(5000 + c.held, 8, 10, QLatin1Char('0'))});
        std::atomic<bool> letGo{false};
        std::thread holder([&] {
            try {
                for (int ms = 0; ms < 4000 && !letGo; ms += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!c.cancel) other->exec(QStringLiteral("rollback"));
            } catch (const std::exception& e) {
                failTest(std::string("the other workstation: ") + e.what());
            }
        });
        // Cancel once the window waits for the group read ahead.
        bool panelShown = false, cancelled = false;
        QElapsedTimer sinceCancel;
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!waiting->isVisible() || !waiting->CancelWait->isEnabled()) return;
            panelShown = true;
            // The wait for the group read ahead tells the lock wait it is.
            if (c.cancel && !cancelled && waiting->WaitWhat->text().startsWith(QStringLiteral("The database server at ")) &&
                waiting->WaitWhat->text().contains(kLockWait)) {
                cancelled = true;
                sinceCancel.start();
                waiting->CancelWait->click();
            }
        });
        look.start();
        Ticks ticks;
        QElapsedTimer run;
        run.start();
        start(path, QStringLiteral("Debit Orders"));
        const qint64 longest = ticks.longest(), ran = run.elapsed();
        const qint64 afterCancel = sinceCancel.isValid() ? sinceCancel.elapsed() : 0;
        letGo = true;
        holder.join();
        look.stop();
        if (c.cancel) {
            // The rows the cancelled read had locked are free while the other
            // workstation still holds its own.
            auto third = newConnection();
            third->exec(QStringLiteral("set innodb_lock_wait_timeout = 2"));
            db::Transaction tx(*third);
            EXPECT_NO_THROW(third->query(QStringLiteral("select tranid from lededata where lidno = ? for update"),
                                         {QStringLiteral("%1").arg(5000 + c.held - 50, 8, 10, QLatin1Char('0'))}));
        }
        if (c.cancel) other->exec(QStringLiteral("rollback"));
        EXPECT_TRUE(panelShown);
        EXPECT_EQ(cancelled, c.cancel);
        EXPECT_LT(longest, 1000);
        EXPECT_GT(ticks.count(), ran / 50);
        if (c.cancel) {
            EXPECT_LT(afterCancel, 2000);
        }
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit where BETMET = 3")), c.posted);
        EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit where BETMET = 3")), c.posted);
        if (c.cancel) {
            EXPECT_TRUE(p->ImportSummary->text().contains(QStringLiteral(" Cancelled after line 1003 of 1203.")))
                << p->ImportSummary->text().toStdString();
            // Start again goes on with the lines left, each posted once.
            dialogs.answers.push_back(dialogs::Answer::Yes);
            p->StartImport->click();
            EXPECT_EQ(dialogs.questions.size(), 1);
            EXPECT_TRUE(p->ImportSummary->text().startsWith(QStringLiteral("Receipted 200,"))) << p->ImportSummary->text().toStdString();
            EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit where BETMET = 3")), 1200);
            EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit where BETMET = 3")), 1200);
        } else {
            EXPECT_TRUE(p->ImportSummary->text().startsWith(QStringLiteral("Receipted 1200,"))) << p->ImportSummary->text().toStdString();
        }
        p->ExitImport->click();
        win.reset();
    }
}

// A first group of lines mostly refused (members not on file, payments
// posted already from another file) before a group one of whose rows another
// workstation holds: the first group's good lines stand and the bar shows
// them while the row is still held, the waiting panel tells the lock wait,
// and Cancel says after which line the run stopped.
TEST_F(ImportPanelTest, AFirstGroupOfRefusedLinesIsPostedWhileTheNextWaitsForARowHeldElsewhere) {
    open();
    auto* waiting = win->findChild<WaitingPanel*>();
    ASSERT_TRUE(waiting);
    debitFile(204, QStringLiteral("members.csv"));   // members 5001 to 5204 with their debit orders
    auto no = [](int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); };
    auto fileOf = [&](const QString& name, const QStringList& members) {
        QStringList lines = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")};
        for (const QString& m : members) lines << debitLine(m, QStringLiteral("J DOE"), QStringLiteral("10000"), QStringLiteral("Successful"));
        const QString path = QDir(tmp->path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        return path;
    };
    start(fileOf(QStringLiteral("earlier.csv"), {no(5001), no(5002)}), QStringLiteral("Debit Orders"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 2);
    // Group one: two repeats, two good lines, 996 members not on file; group two: 200 good lines.
    QStringList members = {no(5001), no(5002), no(5003), no(5004)};
    for (int i = 0; i < 996; ++i) members << no(7000000 + i);
    for (int i = 5005; i <= 5204; ++i) members << no(i);
    const QString path = fileOf(QStringLiteral("mostly_refused.csv"), members);

    auto other = newConnection();
    other->exec(QStringLiteral("begin"));
    other->query(QStringLiteral("select tranid from lededata where lidno = ? for update"), {no(5100)});
    std::atomic<bool> letGo{false};
    std::thread holder([&] {
        try {
            for (int ms = 0; ms < 20000 && !letGo; ms += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            other->exec(QStringLiteral("rollback"));
        } catch (const std::exception& e) {
            failTest(std::string("the other workstation: ") + e.what());
        }
    });
    auto look = newConnection();
    int postedWhileHeld = -1, barWhileHeld = -1;
    qint64 waitedFor = -1;
    bool cancelled = false;
    QElapsedTimer run;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancelled || !waiting->isVisible() || !waiting->CancelWait->isEnabled()) return;
        if (!waiting->WaitWhat->text().startsWith(QStringLiteral("The database server at ")) || !waiting->WaitWhat->text().contains(kLockWait))
            return;
        waitedFor = run.elapsed();
        barWhileHeld = p->Probar1->value();
        std::thread count([&] {
            try {
                postedWhileHeld = int(look->query(QStringLiteral("select count(*) as n from lidkwit")).first().toInt(u"n"));
            } catch (const std::exception& e) {
                failTest(std::string("the look at the receipts: ") + e.what());
            }
        });
        count.join();
        cancelled = true;
        waiting->CancelWait->click();
    });
    poll.start();
    run.start();
    start(path, QStringLiteral("Debit Orders"));
    poll.stop();
    letGo = true;
    holder.join();
    ASSERT_TRUE(cancelled) << p->ImportSummary->text().toStdString();
    EXPECT_LT(waitedFor, 8000);
    EXPECT_EQ(postedWhileHeld, 4);
    EXPECT_EQ(barWhileHeld, 1003 * 100 / 1203);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(p->ImportSummary->text().startsWith(QStringLiteral("Receipted 2, ")) && p->ImportSummary->text().contains(QStringLiteral("already imported 2")))
        << p->ImportSummary->text().toStdString();
    EXPECT_TRUE(p->ImportSummary->text().contains(QStringLiteral(" Cancelled after line 1003 of 1203.")))
        << p->ImportSummary->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 4);

    // Start again goes on with the second group.
    dialogs.answers.push_back(dialogs::Answer::Yes);
    p->StartImport->click();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(p->ImportSummary->text().startsWith(QStringLiteral("Receipted 200,"))) << p->ImportSummary->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 204);
    EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit")), 204);
}

// Cancel on the waiting panel while the write of a group read ahead waits
// (another workstation holds the branch's counter row): the write in hand is
// stopped, the run ends there saying so, and Start continues with the lines
// left, each posted once.
TEST_F(ImportPanelTest, CancelWhileAGroupReadAheadIsWrittenStopsItThere) {
    open();
    auto* waiting = win->findChild<WaitingPanel*>();
    ASSERT_TRUE(waiting);
    const QString path = debitFile(1200);
    auto other = newConnection();
    // Once the first group stands, the other workstation takes the counter row.
    bool held = false;
    const auto moved = QObject::connect(p->Probar1, &QProgressBar::valueChanged, p, [&](int value) {
        if (value == 0 || held) return;
        held = true;
        std::thread take([&] {
            try {
                other->exec(QStringLiteral("begin"));
                other->query(QStringLiteral("select nextrec from branch where branchname = 'Borelo' for update"));
            } catch (const std::exception& e) {
                failTest(std::string("the other workstation: ") + e.what());
            }
        });
        take.join();
    });
    bool cancelled = false;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!held || cancelled || !waiting->isVisible() || !waiting->CancelWait->isEnabled()) return;
        cancelled = true;
        waiting->CancelWait->click();
    });
    look.start();
    Ticks ticks;
    start(path, QStringLiteral("Debit Orders"));
    const qint64 longest = ticks.longest();
    look.stop();
    QObject::disconnect(moved);
    EXPECT_TRUE(cancelled);
    EXPECT_LT(longest, 1000);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(p->ImportSummary->text().contains(QStringLiteral(" Cancelled after line 1003 of 1203.")))
        << p->ImportSummary->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 1000);
    other->exec(QStringLiteral("rollback"));

    dialogs.answers.push_back(dialogs::Answer::Yes);
    p->StartImport->click();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(p->ImportSummary->text().startsWith(QStringLiteral("Receipted 200,"))) << p->ImportSummary->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 1200);
    EXPECT_EQ(count(QStringLiteral("select count(distinct LIDNO) from lidkwit")), 1200);
    EXPECT_EQ(count(QStringLiteral("select count(*) from payimportline")), 1200);
}

}  // namespace
