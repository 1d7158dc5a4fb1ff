// Employment contracts: one's own contract, the administrator's upload that
// replaces row and share copy together (a bad file or a failed copy keeps
// the old), share names that stay in their folder, the view's fallback and
// audit rows, and the panel on every screen.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include "StaffFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/SharedPanels.h"
#include "staff/ContractPanel.h"
#include "staff/Contracts.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace K = staff::contracts;

namespace {

// Drives the contract panel through a logged-in window, with a test database and a temporary
// folder in the place of the scans share. Most tests log in through admin(), open the panel with
// ReadMyContract1Click and send a file with upload(). They then compare what one upload leaves
// behind: the row in the contracts table, the file on the share, the status text and the audit
// rows. Row and share copy must hold the same bytes after a success and after a refused or lost
// upload, so the tests read both directly and do not rely on the panel's messages alone.
class ContractsTest : public StaffTest {
protected:
    // The tests count on exactly two active users, Ann Dube from here and John Smith from the base
    // fixture. Gone Away is inactive and must not turn up in the grid or the pick list, so another
    // active user added here would change the expected rows and counts.
    void SetUp() override {
        StaffTest::SetUp();
        share_ = std::make_unique<QTemporaryDir>();
        givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
        givenUser(QStringLiteral("Gone Away"), QStringLiteral("Borelo"), false);
    }
    // The administrator (every right unless refused) with the scans share set.
    staff::ContractPanel* admin(std::initializer_list<int> refused = {}, bool withShare = true) {
        // The login comes first because the share is set in the session of the window it leaves in
        // win. Another call therefore sets the share again, in the same folder.
        logIn(QStringLiteral("Head Office"), QStringLiteral("John Smith"), refused);
        if (withShare) win->session.config.set(QStringLiteral("ScansShare"), share_->path());
        return win->get<staff::ContractPanel>();
    }
    // The database name is a folder of its own under the share, so the expected paths hold
    // whatever the test database is called.
    QString contracts() const { return QDir(share_->path()).filePath(databaseName() + QStringLiteral("/Contracts")); }
    // The marker keeps a file that cannot be opened apart from an empty one. storedOf() gives the
    // same marker for a missing row, so comparing the two proves something only when one side is
    // known to exist.
    QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Reads only the first row for the name. That there is no second one is checked by a count in
    // the upload test.
    QByteArray storedOf(const QString& name) {
        const db::Result r = db().query(QStringLiteral("select contr from contracts where empname = ?"), {name});
        return r.empty() ? QByteArray("<none>") : r.first().bytes(u"contr");
    }
    // Every file under the share, relative to it.
    QStringList shareFiles() {
        QStringList out;
        // Hidden files are listed too, so a set-aside or half-written copy with a leading dot
        // would also show up as an extra entry.
        QDirIterator it(share_->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(share_->path()).relativeFilePath(it.next());
        // QDirIterator promises no order, and the tests compare whole lists.
        out.sort();
        return out;
    }
    // Sets employee and file anew each time because a successful upload clears both. The path goes
    // straight into the field, without the file dialog.
    void upload(staff::ContractPanel* p, const QString& who, const QString& file) {
        pick(p->ContractUser, who);
        p->ContractFile->setText(file);
        p->Button277Click();
    }
    // Matches by prefix, so the choice of text matters: "Contract" also takes the upload rows that
    // begin with "Contracts :", while "Contract found" takes only those of a successful view.
    QStringList auditTexts(const char* start) {
        QStringList out;
        for (const AuditRow& a : audits())
            if (a.description.startsWith(QLatin1String(start))) out << a.description;
        return out;
    }
    // Made anew in SetUp for each test. QTemporaryDir deletes the folder with its contents when
    // the pointer lets go of it.
    std::unique_ptr<QTemporaryDir> share_;
};

TEST_F(ContractsTest, AnUploadReplacesTheRowAndTheShareCopyTogether) {
    auto* p = admin();
    p->ReadMyContract1Click();
    ASSERT_TRUE(p->isVisibleTo(win->client));
    EXPECT_EQ(rows(*p->ContractGrid), (std::vector<QStringList>{{QStringLiteral("Ann Dube"), QStringLiteral("N")},
                                                               {QStringLiteral("John Smith"), QStringLiteral("N")}}));
    EXPECT_EQ(p->ContractUser->count(), 2);   // active users only

    const QString first = pdfFile(QStringLiteral("ann-1.pdf"), "first contract");
    // The answer for the file dialog has to be queued before the button that opens it is pressed.
    dialogs.files.push_back(first);
    p->Button274Click();
    EXPECT_EQ(p->ContractFile->text(), first);
    pick(p->ContractUser, QStringLiteral("Ann Dube"));
    p->Button277Click();
    EXPECT_TRUE(p->Status->text().contains(QLatin1String("is stored"))) << p->Status->text().toStdString();
    EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), bytesOf(first));
    EXPECT_EQ(shareFiles(), QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")});
    EXPECT_EQ(bytesOf(QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"))), bytesOf(first));
    // The grid follows the save.
    EXPECT_EQ(rows(*p->ContractGrid)[0], (QStringList{QStringLiteral("Ann Dube"), QStringLiteral("Y")}));
    EXPECT_EQ(p->ContractUser->currentIndex(), -1);
    EXPECT_TRUE(p->ContractFile->text().isEmpty());
    // Each audit row of this upload ends with the employee and the full path, so the six texts
    // differ only in their first part. "Not found" and "Inserted new" are there because Ann Dube
    // had no row yet.
    const QString what = QStringLiteral(" Ann Dube ") + first;
    EXPECT_EQ(auditTexts("Contracts"), (QStringList{QStringLiteral("Contracts : Fields correct") + what, QStringLiteral("Contracts : Not found") + what,
                                                    QStringLiteral("Contracts : Inserted new") + what, QStringLiteral("Contracts : Selected new") + what,
                                                    QStringLiteral("Contracts : Upload started") + what,
                                                    QStringLiteral("Contracts : Upload finished") + what}));

    // The next upload replaces both; one row, one copy.
    const QString second = pdfFile(QStringLiteral("ann-2.pdf"), "second contract");
    upload(p, QStringLiteral("Ann Dube"), second);
    EXPECT_EQ(count(QStringLiteral("select count(*) from contracts")), 1);
    EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), bytesOf(second));
    EXPECT_EQ(shareFiles(), QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")});
    EXPECT_EQ(bytesOf(QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"))), bytesOf(second));
}

TEST_F(ContractsTest, ABadFileOrAFailedShareCopyKeepsTheOldContract) {
    auto* p = admin();
    p->ReadMyContract1Click();
    const QString good = pdfFile(QStringLiteral("ann.pdf"), "the contract that stays");
    upload(p, QStringLiteral("Ann Dube"), good);
    // The bytes are taken from the source file and checked against the row at once. Every later
    // comparison in this test rests on them, hence the ASSERT.
    const QByteArray old = bytesOf(good);
    ASSERT_EQ(storedOf(QStringLiteral("Ann Dube")), old);

    // The name ends in .pdf but the content does not begin like a PDF, so only a look into the
    // file can refuse it.
    const QString words = QDir(tmp->path()).filePath(QStringLiteral("words.pdf"));
    {
        QFile f(words);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no document at all");
    }
    const QString big = QDir(tmp->path()).filePath(QStringLiteral("big.pdf"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The PDF header lets this file pass as a document, which leaves its size as the reason
        // for refusal: 9 + 2,097,152 bytes against a limit of 1 MB.
        f.write("%PDF-1.4\n");
        f.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    // Set only after the good contract is stored. The limit then holds for the rest of this test.
    win->session.config.set(QStringLiteral("MaxUploadMB"), QStringLiteral("1"));
    struct Case {
        QString file;
        const char* said;
    };
    // Each case pairs a file with a fragment of the message it must bring. The fragments differ by
    // reason, so a file refused on the wrong ground fails the test.
    const Case cases[] = {
        {words, "not a PDF"},
        {QDir(tmp->path()).filePath(QStringLiteral("missing.pdf")), "is not there"},
        {tmp->path(), "is not there"},   // a folder
        {big, "MB"},
        {QStringLiteral("x.pdf"), "Choose the contract's file"},   // five characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        upload(p, QStringLiteral("Ann Dube"), c.file);
        EXPECT_TRUE(p->Status->text().contains(QLatin1String(c.said))) << p->Status->text().toStdString();
        EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), old);
        EXPECT_EQ(bytesOf(QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"))), old);
    }
    // Exactly one such row after five refusals: only the too short path counts as a field not
    // completed, and the other four leave no row with this text.
    EXPECT_EQ(auditTexts("Contracts : fields not completed"), QStringList{QStringLiteral("Contracts : fields not completed Ann Dube x.pdf")});

    // The database refuses the row after the new copy was written: the old copy is back.
    const QString newer = pdfFile(QStringLiteral("ann-new.pdf"), "a newer contract");
    // The trigger fires on update only. It catches this upload because Ann Dube already has a row;
    // a first contract would be inserted and pass by it.
    db().exec(QStringLiteral("create trigger contracts_refuse before update on contracts for each row "
                             "signal sqlstate '45000' set message_text = 'refused for the test'"));
    upload(p, QStringLiteral("Ann Dube"), newer);
    // Dropped before the next upload, so that one can fail only because of the folder.
    db().exec(QStringLiteral("drop trigger contracts_refuse"));
    EXPECT_FALSE(p->Status->text().contains(QLatin1String("is stored"))) << p->Status->text().toStdString();
    EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), old);
    EXPECT_EQ(bytesOf(QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"))), old);
    // A single file also shows that the earlier copy was moved back and not left beside its own
    // name.
    EXPECT_EQ(shareFiles(), QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")});

    // The contracts folder is a file: the copy cannot be made, nothing is stored.
    QDir(contracts()).removeRecursively();
    {
        QFile f(contracts());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    upload(p, QStringLiteral("Ann Dube"), newer);
    // The old share copy went with the folder above, so the contract that still stands here is the
    // database row, and only that is compared.
    EXPECT_TRUE(p->Status->text().contains(QLatin1String("the earlier one stands"))) << p->Status->text().toStdString();
    EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), old);
}

TEST_F(ContractsTest, AnAnswerLostOnTheWayTellsWhetherTheContractStands) {
    auto* p = admin();
    p->ReadMyContract1Click();
    const QString before = pdfFile(QStringLiteral("before.pdf"), "before");
    upload(p, QStringLiteral("Ann Dube"), before);
    const QString path = QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"));
    // The order matters. The unsent pass must leave the contract from before in place, which could
    // not be checked once the sent pass had replaced it.
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "lost after the server stored it" : "lost before it reached the server");
        const QString file = pdfFile(sent ? QStringLiteral("sent.pdf") : QStringLiteral("unsent.pdf"), sent ? "sent" : "unsent");
        // Shared through a pointer, so each copy of the function sees the same flag. The fault
        // strikes once, and what the panel asks afterwards to learn the outcome gets through.
        auto once = std::make_shared<bool>(false);
        win->db().faults = [once, sent](bool after, const QString& sql) {
            // The hook is asked before and after a statement. With sent false it fails the call
            // beforehand, so nothing is stored; with sent true it fails afterwards, when the row
            // is already written and only the answer is lost.
            if (*once || !sql.startsWith(QLatin1String("call contract_upload")) || after != sent) return false;
            *once = true;
            return true;
        };
        upload(p, QStringLiteral("Ann Dube"), file);
        win->db().faults = nullptr;
        const QByteArray expected = bytesOf(sent ? file : before);
        EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), expected);
        EXPECT_EQ(bytesOf(path), expected);
        EXPECT_EQ(shareFiles(), QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")});
        // The message has to follow the real outcome: "is stored" appears when the server had done
        // the work, and not otherwise.
        EXPECT_EQ(p->Status->text().contains(QLatin1String("is stored")), sent) << p->Status->text().toStdString();
    }
}

// Out of reach while the upload's outcome is looked for: both copies stay
// on the share until the next press can tell, and then only the contract
// the database holds is left, under its own name, with no earlier copy aside.
TEST_F(ContractsTest, AnUploadWhoseOutcomeWasUnknownLeavesNoEarlierCopyOnTheShare) {
    auto* p = admin();
    p->ReadMyContract1Click();
    const QString before = pdfFile(QStringLiteral("before.pdf"), "before");
    upload(p, QStringLiteral("Ann Dube"), before);
    const QString path = QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"));
    // The passes build on each other: the first ends with "stored" on file, and that is the
    // earlier contract for the second.
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "it was stored" : "it was not stored");
        const QString file = pdfFile(committed ? QStringLiteral("stored.pdf") : QStringLiteral("lost.pdf"), committed ? "stored" : "lost");
        // The row as it was before this press. It is compared with the new file at the end of the
        // pass, since equal contents would let the final checks hold without any upload.
        const QByteArray held = storedOf(QStringLiteral("Ann Dube"));
        injectCommitFault(win->db(), fault, {QStringLiteral("contract_upload")});
        upload(p, QStringLiteral("Ann Dube"), file);
        win->db().faults = nullptr;
        EXPECT_TRUE(p->Status->text().contains(QLatin1String("may have been stored"))) << p->Status->text().toStdString();
        // The two files are the new copy and the earlier one set aside. Either may prove to be the
        // right one, so neither may go yet.
        EXPECT_EQ(shareFiles().size(), 2) << shareFiles().join(QLatin1Char(' ')).toStdString();   // nothing lost meanwhile

        // The same upload again: looked up first; stored now only when it was not before.
        upload(p, QStringLiteral("Ann Dube"), file);
        // Both presses end with the file on record, but by different ways: a committed upload is
        // only recognised, while one that never arrived is now really stored.
        EXPECT_EQ(p->Status->text().contains(QLatin1String("nothing was stored again")), committed) << p->Status->text().toStdString();
        EXPECT_EQ(storedOf(QStringLiteral("Ann Dube")), bytesOf(file));
        EXPECT_EQ(shareFiles(), QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")});
        EXPECT_EQ(bytesOf(path), bytesOf(file));
        EXPECT_NE(held, bytesOf(file));
    }
}

// A first contract (no earlier copy to set aside) whose outcome stayed
// unknown: its share copy is named in the message, stays while the outcome
// is open, and goes when the next press finds the upload not on file.
TEST_F(ContractsTest, AFirstContractWhoseOutcomeWasUnknownNamesItsCopyAndRemovesItWhenNotOnFile) {
    auto* p = admin();
    p->ReadMyContract1Click();
    const QString ann = QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf"));
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "it was stored" : "it was not stored");
        // Each pass starts without row, folder or old messages. Otherwise the second pass would
        // have an earlier copy to set aside, and last() could pick up an error from the first.
        db().exec(QStringLiteral("delete from contracts"));
        QDir(contracts()).removeRecursively();
        dialogs.errors.clear();
        injectCommitFault(win->db(), fault, {QStringLiteral("contract_upload")});
        upload(p, QStringLiteral("Ann Dube"), pdfFile(QStringLiteral("first.pdf"), "first"));
        win->db().faults = nullptr;
        ASSERT_FALSE(dialogs.errors.isEmpty());
        EXPECT_TRUE(dialogs.errors.last().contains(QDir::toNativeSeparators(ann))) << dialogs.errors.last().toStdString();
        EXPECT_EQ(shareFiles(), QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")});

        // The next press, for another employee: the held upload is looked up first.
        upload(p, QStringLiteral("John Smith"), pdfFile(QStringLiteral("second.pdf"), "second"));
        // If Ann Dube's upload was stored, her copy stays and this press stores nothing for John
        // Smith. If it was not, her copy is removed and his upload goes ahead, so one file is left
        // either way.
        EXPECT_EQ(shareFiles(), committed ? QStringList{databaseName() + QStringLiteral("/Contracts/Ann Dube.pdf")}
                                          : QStringList{databaseName() + QStringLiteral("/Contracts/John Smith.pdf")});
        EXPECT_EQ(count(QStringLiteral("select count(*) from contracts where empname = 'Ann Dube'")), committed ? 1 : 0);
    }
}

// A click on a row of the list picks its employee for View and Upload.
TEST_F(ContractsTest, ARowOfTheListPicksItsEmployee) {
    auto* p = admin();
    p->ReadMyContract1Click();
    const QString file = pdfFile(QStringLiteral("ann.pdf"), "ann's contract");
    upload(p, QStringLiteral("Ann Dube"), file);
    // The upload cleared the choice. Without that, the click on the row could pass without having
    // picked anyone.
    ASSERT_EQ(p->ContractUser->currentIndex(), -1);
    p->ContractGrid->click(1, 1);
    EXPECT_EQ(p->ContractUser->currentText(), QStringLiteral("Ann Dube"));
    p->Button329->click();
    EXPECT_TRUE(win->get<PdfPanel>()->isVisibleTo(win.get())) << p->Status->text().toStdString();
    EXPECT_EQ(auditTexts("Contract found").last(), QStringLiteral("Contract found on server. Ann Dube"));
    win->get<PdfPanel>()->ClosePdfClick();
    // The column comes first and row 0 is the heading, so this is the second employee. The earlier
    // click was in the other column; both pick the row's name.
    p->ContractGrid->click(0, 2);
    EXPECT_EQ(p->ContractUser->currentText(), QStringLiteral("John Smith"));
}

TEST_F(ContractsTest, ShareNamesStayInTheContractsFolderAndNeverMeet) {
    // Chosen to collide or escape if characters were merely dropped: "a/b", "ab" and "A:B" would
    // all become the same name where case is ignored. CON is a reserved device name on Windows,
    // which also strips trailing dots and spaces.
    const char* names[] = {"../../evil", "a/b", "ab", "A:B", "..", "CON", ".hidden", "x\\..\\y", "Ann Dube", "a b. "};
    QStringList seen;
    Session s;
    s.config.set(QStringLiteral("ScansShare"), share_->path());
    // The database name is part of the path as well, so it has to be cleaned like the employee's:
    // "../livedb" must end up as the folder "livedb" inside the share.
    s.databasename = QStringLiteral("../livedb");
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        const QString file = K::shareName(name);
        EXPECT_TRUE(file.endsWith(QLatin1String(".pdf"))) << n;
        EXPECT_FALSE(file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.startsWith(QLatin1Char('.'))) << n;
        // Compared without regard to case, because on a Windows share two names that differ only
        // in case are one file, and one employee's contract would replace another's.
        EXPECT_FALSE(seen.contains(file, Qt::CaseInsensitive)) << n << " meets another name as " << file.toStdString();
        seen << file;
        const QString path = K::sharePath(s, name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(share_->path()).filePath(QStringLiteral("livedb/Contracts"))) << n;
    }
    EXPECT_EQ(K::shareName(QStringLiteral("Ann Dube")), QStringLiteral("Ann Dube.pdf"));
    EXPECT_TRUE(K::sharePath(Session{}, QStringLiteral("Ann Dube")).isEmpty());   // no share set

    // An employee with a hostile name: the copy lands in the contracts folder.
    givenUser(QStringLiteral("../../Boss"), QStringLiteral("Borelo"));
    auto* p = admin();
    p->ReadMyContract1Click();
    upload(p, QStringLiteral("../../Boss"), pdfFile(QStringLiteral("boss.pdf"), "boss"));
    const QStringList files = shareFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(databaseName() + QStringLiteral("/Contracts/"))) << files[0].toStdString();
    // The upload has to use the same naming as shareName(), or a later view would look for the
    // copy under a different name.
    EXPECT_EQ(files[0], databaseName() + QStringLiteral("/Contracts/") + K::shareName(QStringLiteral("../../Boss")));
}

TEST_F(ContractsTest, ViewPrefersTheShareCopyAndAuditsTheEmployeeViewed) {
    auto* p = admin();
    p->ReadMyContract1Click();
    const QString file = pdfFile(QStringLiteral("ann.pdf"), "ann's contract");
    upload(p, QStringLiteral("Ann Dube"), file);
    auto* viewer = win->get<PdfPanel>();

    // Nobody is picked after the upload, so this press only asks for an employee.
    p->Button329Click();
    EXPECT_TRUE(p->Status->text().contains(QLatin1String("Pick the employee")));
    pick(p->ContractUser, QStringLiteral("Ann Dube"));
    p->Button329Click();
    ASSERT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    // The path is kept before closing, since closing the viewer deletes the file and the test then
    // looks for it.
    const QString shown = viewer->src;
    EXPECT_FALSE(shown.startsWith(contracts()));   // a temporary file of its own
    viewer->ClosePdfClick();
    EXPECT_FALSE(QFile::exists(shown));

    // Without the share copy the database's is shown.
    QFile::remove(QDir(contracts()).filePath(QStringLiteral("Ann Dube.pdf")));
    // Ann Dube is still picked: a view leaves the choice alone, unlike an upload.
    p->Button329Click();
    EXPECT_TRUE(viewer->isVisibleTo(win.get()));
    viewer->ClosePdfClick();
    EXPECT_EQ(auditTexts("Contract found"),
              (QStringList{QStringLiteral("Contract found on server. Ann Dube"), QStringLiteral("Contract found in database. Ann Dube")}));

    pick(p->ContractUser, QStringLiteral("John Smith"));
    p->Button329Click();
    EXPECT_TRUE(p->Status->text().contains(QLatin1String("No contract is stored for John Smith")));
}

TEST_F(ContractsTest, EveryUserReadsTheOwnContract) {
    // Right 104 is refused, so the same menu entry opens the user's own contract instead of the
    // administrator's panel. No share is set in this session either, which leaves the database row
    // as the source.
    logIn(QStringLiteral("Borelo"), QStringLiteral("Ann Dube"), {104});
    auto* p = win->get<staff::ContractPanel>();
    p->ReadMyContract1Click();
    EXPECT_TRUE(p->isHidden());   // the administrator's panel is not for her
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QLatin1String("No contract is stored for you")));
    EXPECT_TRUE(auditTexts("Contract").isEmpty());

    // A row alone is not enough: four bytes are not taken for a contract. This case is audited as
    // not found, while a missing row above left no audit entry.
    db().exec(QStringLiteral("insert into contracts (empname, contr) values ('Ann Dube', 'tiny')"));
    p->ReadMyContract1Click();
    EXPECT_EQ(auditTexts("Contract"), QStringList{QStringLiteral("Contract not found on server. Ann Dube")});

    QFile f(pdfFile(QStringLiteral("mine.pdf"), "my own contract"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    db().exec(QStringLiteral("update contracts set contr = ? where empname = 'Ann Dube'"), {f.readAll()});
    p->ReadMyContract1Click();
    auto* viewer = win->get<PdfPanel>();
    EXPECT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(auditTexts("Contract").last(), QStringLiteral("Contract found on server. Ann Dube"));
}

TEST_F(ContractsTest, TheRightIsAskedAgainAtTheClick) {
    auto* p = admin();
    p->ReadMyContract1Click();
    // The right is withdrawn in the store while the panel is already open, so the upload must read
    // it again and not go by what held when the panel was shown.
    storeRights(win->session.userId, {104}, false);
    upload(p, QStringLiteral("Ann Dube"), pdfFile(QStringLiteral("ann.pdf"), "ann"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from contracts")), 0);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QLatin1String("Upload Contracts")));
}

TEST_F(ContractsTest, ThePanelLooksWholeOnEveryScreen) {
    // Long names, and many of them, so that the grid and the pick list are checked when they are
    // full.
    for (int i = 1; i <= 30; ++i) givenUser(QStringLiteral("Staff member number %1 of the branch").arg(i), QStringLiteral("Castry"));
    db().exec(QStringLiteral("insert into contracts (empname, contr) values ('Ann Dube', 'x')"));
    for (const QSize& screen : checkedScreens()) {
        // Set before admin(), so that the window is built for this screen size.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        auto* p = admin();
        p->ReadMyContract1Click();
        win->get<PdfPanel>()->ClosePdfClick();
        pick(p->ContractUser, QStringLiteral("Staff member number 12 of the branch"));
        p->ContractFile->setText(QStringLiteral("/home/someone/contracts/a rather long folder name/staff member number 12.pdf"));
        p->Status->setText(QStringLiteral("The file \"/home/someone/contracts/a rather long folder name/staff member number 12.pdf\" is not a "
                                          "PDF document: only PDF documents are taken."));
        screenshot(p, QStringLiteral("contracts-") + QString::number(screen.width()));
        EXPECT_WHOLE(p);
        // The window has to go before the next size is set, or the next pass would begin with one
        // laid out for the old screen.
        win.reset();
    }
}

}  // namespace
