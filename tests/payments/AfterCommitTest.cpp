// Every payments save beside the cashier's receipts (those are CutSaveTest's),
// with the connection cut as the first statement after its COMMIT (or its
// write outside a transaction, or the call that commits inside) is sent: it
// is told as saved whatever it meets afterwards, and a second press, where
// the panel still offers one, takes no new number and writes no second row.
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "PaymentsFixture.h"
#include "payments/AccountsTab.h"
#include "payments/BankFeesPanel.h"
#include "payments/CutOffPanel.h"
#include "payments/DepositPanel.h"
#include "payments/NameCorrectionPanel.h"
#include "platform/pdf/Pdf.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

class AfterCommitTest : public PaymentsTest {
protected:
    struct Case {
        const char* what;
        std::function<void()> ready;
        std::function<QPushButton*()> save;
        QStringList written;     // what the save writes and the numbers it takes; the first changes
        QStringList commits = {};   // calls that commit inside; none: a COMMIT or a write outside a transaction
        bool again = true;       // false: each press is a new one by design
    };
    void menu(const char* entry) { win->action(QString::fromLatin1(entry))->trigger(); }
    QString state(const QStringList& sqls) {
        QStringList out;
        for (const QString& sql : sqls) out << db().query(sql).first().str(0);
        return out.join(QLatin1Char('|'));
    }
    bool offered(QPushButton* b) { return b->isVisibleTo(win.get()) && b->isEnabled(); }
    // cut: the connection goes right after the save's COMMIT; otherwise the
    // answer to the COMMIT is lost and the server cannot be asked in time.
    void run(const std::vector<Case>& cases, bool cut = true) {
        win->db().settings().outcomeWaitMs = 200;
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            dialogs.errors.clear();
            dialogs.messages.clear();
            k.ready();
            ASSERT_FALSE(HasFatalFailure());
            QPushButton* save = k.save();
            ASSERT_TRUE(offered(save));
            const QString before = state(k.written);
            if (!cut) {
                QStringList calls;
                for (const QString& c : k.commits) calls << c.mid(5);   // "call x": x
                injectCommitFault(win->db(), CommitFault::Unknown, calls);
            } else if (k.commits.isEmpty()) {
                dropAfterSave(win->db());
            } else {
                dropAfterCommit(win->db(), k.commits);
            }
            save->click();
            win->db().faults = nullptr;
            win->db().ensureConnected();   // as the next click's guard does
            const QString saved = state(k.written);
            EXPECT_NE(saved.section(QLatin1Char('|'), 0, 0), before.section(QLatin1Char('|'), 0, 0))
                << "not written: " << dialogs.errors.join(QLatin1Char('|')).toStdString();
            // Nothing it says reads as if it had not been saved.
            for (const QString& e : dialogs.errors + dialogs.messages) {
                EXPECT_FALSE(e.contains(QLatin1String("not saved")) || (cut && e.contains(QLatin1String("may have been")))) << e.toStdString();
                if (e.contains(QLatin1String("connection to the database was lost"))) { EXPECT_TRUE(e.contains(QLatin1String(", but "))) << e.toStdString(); }
            }
            if (!k.again || !offered(save)) continue;
            save->click();
            EXPECT_EQ(state(k.written), saved) << "pressed again: " << (dialogs.errors + dialogs.messages).join(QLatin1Char('|')).toStdString();
        }
    }
    QString slipFile() {
        pdf::Document doc(QStringLiteral("Slip"));
        doc.text(100, 100, QStringLiteral("Deposit slip"));
        EXPECT_TRUE(doc.finish());
        const QString file = dir_.filePath(QStringLiteral("slip.pdf"));
        EXPECT_TRUE(doc.save(file));
        return file;
    }
    // The branch cashier's saves, on a member with a debit order.
    std::vector<Case> branchSaves() {
    cashier();
    db().exec(QStringLiteral("update branch set banklid = 100100, bankleft = 12 where branchname = 'Borelo'"));
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG) values ('00001234', '100100', '2024-06-14 09:00', 200)"));
    db().exec(QStringLiteral("insert into bfauth (authno, `user`) values ('424242', 'None')"));
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No) values ('00001234', 'OLD', '1')"));
    const QString debitKey = db().query(QStringLiteral("select tranid from tbldebitorder")).first().str(u"tranid");
    auto* b = win->get<DepositPanel>();
    auto* c = win->get<CutOffPanel>();
    auto* f = win->get<BankFeesPanel>();
    auto* a = win->get<AccountsTab>();
    auto* u = win->get<NameCorrectionPanel>();
    const auto openDeposit = [=, this] {
        menu("Banking1");
        b->StringGrid16->click(0, 1);
        ASSERT_FALSE(b->Panel181->isHidden());
    };
    return {
        {"deposit",
         [=, this] {
             menu("Banking1");
             b->Button626->click();
             b->Edit778->setText(QStringLiteral("100100"));
             b->Button629->click();
             b->ComboBox311->setCurrentIndex(0);
         },
         [=, this] { return b->Button628; }, {QStringLiteral("select count(*) from banki"), QStringLiteral("select bankleft from branch where branchname = 'Borelo'")}},
        {"deposit notes",
         [=, this] {
             openDeposit();
             b->Button630->click();
             b->Memo34->setPlainText(QStringLiteral("Counted twice"));
         },
         [=, this] { return b->Button630; }, {QStringLiteral("select count(*) from banki where notes like '%Counted twice%'"),
                                        QStringLiteral("select length(notes) from banki")}},
        {"deposit slip",
         [=, this] {
             openDeposit();
             b->Button631->click();
             b->Edit783->setText(slipFile());
         },
         [=, this] { return b->Button633; }, {QStringLiteral("select count(*) from bankimag")}},
        {"deposit status",
         [=, this] {
             openDeposit();
             b->ComboBox309->setCurrentText(QStringLiteral("Done"));
         },
         [=, this] { return b->Button628; }, {QStringLiteral("select count(*) from banki where donewho > ''")}},
        {"debit-order cut-off dates",
         [=, this] {
             menu("Stopdebitorderdates1");
             c->debitDates[3]->setDate(QDate(2024, 6, 20));
         },
         [=, this] { return c->Button652; }, {QStringLiteral("select count(*) from cutdate where whatcut = 'Debit'")}},
        {"stop-order cut-off dates",
         [=, this] {
             menu("Stopdebitorderdates1");
             c->stopDates[0]->setDate(QDate(2024, 6, 30));
         },
         [=, this] { return c->Button653; }, {QStringLiteral("select count(*) from cutdate where whatcut = 'Stop'")}},
        {"account details",
         [=, this] {
             m->Pages->setCurrentWidget(m->Home);
             m->Pages->setCurrentWidget(m->Accounts);
             m->Edit171->setText(QStringLiteral("PP 9"));
         },
         [=, this] { return m->AccSave; }, {QStringLiteral("select count(*) from lededata where paypoint = 'PP 9'")}},
        {"bank-fee receipt",
         [=, this] {
             m->Pages->setCurrentWidget(m->Receipts);
             f->Button300->click();
             f->Edit12->setText(QStringLiteral("424242"));
         },
         [=, this] { return f->Button301; }, {QStringLiteral("select count(*) from lidkwit"), QStringLiteral("select count(*) from bfauth where `user` = 'None'"),
                                        QStringLiteral("select count(*) from authtries")},
         {QStringLiteral("call receipt_issue")}},
        // The panel stays open and each Save records a further fee by design.
        {"bank fee",
         [=, this] {
             a->Button21->click();
             f->FeesAmount->setText(QStringLiteral("25"));
         },
         [=, this] { return f->FeesSave; }, {QStringLiteral("select count(*) from bankfees")}, {}, false},
        // Each press corrects the next row of the list by design.
        {"name correction",
         [=, this] {
             u->startList(QStringLiteral("Debit Orders"));
             u->addRow(QStringLiteral("00001234"), QStringLiteral("NEW 0"), QStringLiteral("OLD"), QStringLiteral("Mokoena"), debitKey);
             u->showList();
         },
         [=, this] { return u->Button22; }, {QStringLiteral("select count(*) from tbldebitorder where Rek_Naam = 'NEW 0'")}, {}, false},
    };
    }

    // Head office's saves: the branches' bank books.
    std::vector<Case> headOfficeSaves() {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenBranches({QStringLiteral("Head Office")});
    cashier(o);
    db().exec(QStringLiteral("update branch set bankleft = 3 where branchname = 'Castry'"));
    auto* b = win->get<DepositPanel>();
    const auto books = [=, this] {
        menu("Banking1");
        b->Button635->click();
        b->ComboBox310->setCurrentText(QStringLiteral("Castry"));
    };
    return {
        {"new bank book", books, [=, this] { return b->Button637; },
         {QStringLiteral("select bankleft from branch where branchname = 'Castry'"),
          QStringLiteral("select count(*) from accesslog where Description like 'Bank book to branch%'")}},
        {"pages left in the bank book",
         [=, this] {
             books();
             b->Edit784->setText(QStringLiteral("20"));
         },
         [=, this] { return b->Button638; },
         {QStringLiteral("select bankleft from branch where branchname = 'Castry'"),
          QStringLiteral("select count(*) from accesslog where Description like 'Bank book update%'")}},
    };
    }

    QTemporaryDir dir_;
};

TEST_F(AfterCommitTest, EveryBranchSaveThatStoodIsToldSavedAndNotMadeTwice) { run(branchSaves()); }

TEST_F(AfterCommitTest, EveryBranchSaveWhoseOutcomeStayedUnknownIsLookedUpAndNotMadeTwice) { run(branchSaves(), false); }

TEST_F(AfterCommitTest, EveryHeadOfficeSaveThatStoodIsToldSavedAndNotMadeTwice) { run(headOfficeSaves()); }

TEST_F(AfterCommitTest, EveryHeadOfficeSaveWhoseOutcomeStayedUnknownIsLookedUpAndNotMadeTwice) { run(headOfficeSaves(), false); }

// A new bank book adds its pages: one whose outcome stayed unknown is looked
// up at the next press, and its pages are never added twice.
TEST_F(AfterCommitTest, ANewBankBookWhoseOutcomeStayedUnknownIsLookedUpBeforeAnotherIsAdded) {
    Operator o;
    o.branch = QStringLiteral("Head Office");
    givenBranches({QStringLiteral("Head Office")});
    cashier(o);
    win->db().settings().outcomeWaitMs = 200;
    auto* b = win->get<DepositPanel>();
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool reached = fault == CommitFault::Unknown;
        SCOPED_TRACE(reached ? "committed" : "not committed");
        db().exec(QStringLiteral("update branch set bankleft = 3 where branchname = 'Castry'"));
        dialogs.errors.clear();
        dialogs.messages.clear();
        menu("Banking1");
        b->Button635->click();
        b->ComboBox310->setCurrentText(QStringLiteral("Castry"));
        injectCommitFault(win->db(), fault);
        b->Button637->click();
        win->db().faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The bank book of Castry may have been saved"))) << dialogs.errors[0].toStdString();
        EXPECT_EQ(b->ComboBox310->currentText(), QStringLiteral("Castry"));
        EXPECT_EQ(count(QStringLiteral("select bankleft from branch where branchname = 'Castry'")), reached ? 153 : 3);
        // The next press: found, told and nothing added again; not found, added once.
        b->Button637->click();
        EXPECT_EQ(count(QStringLiteral("select bankleft from branch where branchname = 'Castry'")), 153);
        EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog where Description = 'Bank book to branch Castry'")), reached ? 1 : 1);
        if (reached) {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("was saved"))) << dialogs.messages.last().toStdString();
        }
        EXPECT_EQ(b->ComboBox310->currentIndex(), -1);
        db().exec(QStringLiteral("delete from accesslog"));
    }
}

// The saves that wrote without a key: under each fault at their write, what
// is on file and what is told agree, and the next press writes nothing twice.
TEST_F(AfterCommitTest, SavesOnceUnderEachFault) {
    cashier();
    db().exec(QStringLiteral("insert into banki (branch, `user`, banktot) values ('Borelo', 'Ann', '10.00')"));
    auto* b = win->get<DepositPanel>();
    auto* f = win->get<BankFeesPanel>();
    auto* a = win->get<AccountsTab>();
    const auto openDeposit = [=, this] {
        menu("Banking1");
        b->StringGrid16->click(0, 1);
        ASSERT_FALSE(b->Panel181->isHidden());
    };
    pressUnderEachFault(win->db(), dialogs,
                        {{"bank fee",
                          [=] {
                              a->Button21->click();
                              f->FeesAmount->setText(QStringLiteral("25"));
                          },
                          // The panel stays open and each Save records a further fee by design.
                          [=] { return f->FeesSave; }, QStringLiteral("select count(*) from bankfees"), false},
                         {"deposit note",
                          [=] {
                              openDeposit();
                              if (b->Memo34->isHidden()) b->Button630->click();
                              b->Memo34->setPlainText(QStringLiteral("Counted twice"));
                          },
                          [=] { return b->Button630; },
                          QStringLiteral("select (length(notes) - length(replace(notes, 'Counted twice', ''))) div 13 from banki"), true,
                          [=] { b->Memo34->setPlainText(QStringLiteral("Counted three times")); },
                          [=] { return !b->Memo34->isHidden() && b->Memo34->toPlainText() == QLatin1String("Counted three times"); }},
                         {"deposit slip",
                          [=, this] {
                              openDeposit();
                              b->Button631->click();
                              b->Edit783->setText(slipFile());
                          },
                          [=] { return b->Button633; }, QStringLiteral("select count(*) from bankimag")}});
}

}  // namespace
