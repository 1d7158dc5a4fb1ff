// Every save of the tombstone panel, with the connection cut right after its
// COMMIT (or the call that commits inside) was answered: it is told as saved
// whatever it meets afterwards, and a second press, where the panel still
// offers one, takes no new number and writes no second row. A returned
// stone's decision leaves its audit row only when it stood.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <functional>

#include "TombFixture.h"
#include "platform/print/Printers.h"
#include "shared/Session.h"
#include "support/KeyedPresses.h"
#include "tombstones/StepPanel.h"

using namespace testing_hvx;

namespace {

// Runs the tombstone tests against a fixed printer list and gives them ways to open an order,
// compare what is on file and check that a button can be reached.
class AfterCommitTest : public TombTest {
protected:
    void SetUp() override {
        TombTest::SetUp();
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                      QStringLiteral("Office"));
    }
    void TearDown() override {
        // The list is set through a free function and would outlast this test, so the override is
        // lifted here.
        print::setPrinterListForTests(std::nullopt);
        TombTest::TearDown();
    }
    // Fills the grid with a single row carrying the order's id and clicks it, so the order opens
    // the way an operator opens it, whatever the real list would show. StoneRow confirms that the
    // panel took the id.
    void openByClick(TombPan& t, qlonglong id) {
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        t.StoneGrid->click(0, 1);
        ASSERT_EQ(t.StoneRow, id);
    }
    // What a save wrote and the numbers it took, as one text to compare.
    QString state(const QStringList& sqls, qlonglong id) {
        QStringList out;
        // Each statement is taken by value because replace() edits it in place, and the caller's
        // list is used again for the later readings.
        for (QString sql : sqls) out << one(sql.replace(QStringLiteral(":id"), QString::number(id)));
        // Results keep the order of the statements, for example 4|120, so the first one can be cut
        // off at the bar and checked on its own.
        return out.join(QLatin1Char('|'));
    }
    // A button the operator can reach: shown with its page (a tab is chosen
    // as the operator would choose it), and enabled.
    bool offered(QWidget* b) {
        // Climbs from the button to the top and, wherever a parent is a stack of pages, brings the
        // page on this path to the front. Asking therefore changes what the panel shows.
        // Visibility is then judged relative to the panel, so the window itself need not be on
        // screen.
        for (QWidget* w = b; w && w->parentWidget(); w = w->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget())) pages->setCurrentWidget(w);
        return b->isVisibleTo(win->get<TombPan>()) && b->isEnabled();
    }
};

// Statements that commit by themselves: the saves' procedures.
const QStringList kCommits = {QStringLiteral("call tombstone_new("),    QStringLiteral("call tombstone_update("),
                              QStringLiteral("call tombstone_authorise("), QStringLiteral("call tombstone_receipt("),
                              QStringLiteral("call tombauth_issue("),   QStringLiteral("call stoneimage_add("),
                              QStringLiteral("call tombstone_search(")};

// Opens the steps panel and presses one step, which must bring up ActNow. Nothing is saved yet:
// the cases that use this name StoneNext as their save button, so the fault is armed between the
// choice and the save.
void confirm(TombPan& t, QPushButton* step) {
    t.Button275->click();
    step->click();
    ASSERT_FALSE(t.Panel115->ActNow->isHidden());
}

QString audited(const char* description) {
    // Only %1 is filled in; the last % stays as the wildcard. "Tombstone updated" gives like
    // 'Tombstone updated%', which also counts rows with details after those words.
    return QStringLiteral("select count(*) from accesslog where Description like '%1%'").arg(QString::fromLatin1(description));
}

// Every case goes through the same loop: prepare the panel, read the state, cut the connection at
// the save, read again, then press once more where that is allowed. The first press must raise the
// leading count by exactly one and the second must change nothing.
TEST_F(AfterCommitTest, EverySaveThatStoodIsToldSavedAndNotMadeTwice) {
    QTemporaryDir files;
    const QString picture = files.filePath(QStringLiteral("front.jpeg"));
    {
        // The inner block closes the file, so its bytes are on disk before the upload case reads
        // it.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The space after \xe0 ends the hex escape; without it the letter a would be read as one
        // more hex digit.
        f.write("\xff\xd8\xff\xe0 a small picture");
    }
    // The authorisation number that the no-stock order types into StoneAuth.
    givenAuth(QStringLiteral("120934"));
    // The order made from a claim finds this row by its DeceasedId, which that case types into
    // Edit441.
    db().exec(QStringLiteral("insert into claims (DeceasedId, cashfuneral, ClaimStatus, DeceasedIni, DeceasedSur, tombnr, ClaimSur, claimtel, "
                             "LidNo, DateOfDeath) values ('6001015800085', '1', 'Accepted', 'Thandi', 'Mokoena', 'ST003', 'Dube', "
                             "'0825550199', 'M1001', '2015-03-07')"));
    // The marketing note case clicks the first data row of sg31, and this funeral is there to fill
    // it.
    db().exec(QStringLiteral("insert into funeral (DecId, DeathDate, StoneDesc, ReportName, ReportRel, ReportPhone, DecName, Branch) "
                             "values ('6501015800010', '2025-01-10 08:00', '', 'Lerato Dube', 'Daughter', '0825550100', 'Call Me', 'Borelo')"));
    // The common starting order. The balance equals the invoiced amount, so nothing has been paid
    // on it yet; each case changes only the columns its save depends on.
    const QHash<QString, QString> payable = {{"Purchaser", "Sipho Mokoena"}, {"PurTelC", "0821234567"}, {"yard", "Private"},
                                             {"roadacc", "Tar road"},        {"obsam", "150"},          {"stoneam", "4500"},
                                             {"InvAmount", "5350"},          {"balance", "5350"},       {"AuthNo", "TR-1"},
                                             {"Branch", "Head Office"},         {"coldate", "2026-04-10"}};
    // Works on a copy, and insert() replaces a column that is already there. with({}) gives the
    // plain payable order, which is not empty and so still creates a row; a bare {} in the table
    // means no order at all.
    const auto with = [&](std::initializer_list<std::pair<const char*, const char*>> more) {
        QHash<QString, QString> o = payable;
        for (const auto& [k, v] : more) o.insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return o;
    };
    // The branch's number counters. Listed after a case's own count, they show a second press that
    // takes another number even when it writes no further row.
    const QString invoices = QStringLiteral("select tombinv from branch where branchname = 'Head Office'");
    const QString receipts = QStringLiteral("select funrec from branch where branchname = 'Head Office'");
    // The first statement of each case must give a whole number, because it is read as one and
    // expected to rise by one. The statements after it are only compared between the first and
    // second press, so they may give text such as a list of stock levels.
    const struct {
        const char* what;
        QHash<QString, QString> order;   // none: a new order
        std::function<void(TombPan&)> ready;
        std::function<QPushButton*(TombPan&)> save;
        QStringList written;   // what the save writes and the numbers it takes (:id the order); the first rises by one
        bool again = true;     // false: each press is a new one by design
    } cases[] = {
        {"new order", {}, [this](TombPan& t) { typeCashSale(t); }, [](TombPan& t) { return t.Button8; },
         {QStringLiteral("select count(*) from tombstone where Deceased = 'Thandi Mokoena'")}},
        {"no-stock order", {},
         [this](TombPan& t) {
             typeCashSale(t, QStringLiteral("12"));
             // Uses up the number entered above; the second statement then shows whether another
             // press changes the count of unused ones.
             t.StoneAuth->setText(QStringLiteral("120934"));
         },
         [](TombPan& t) { return t.Button8; },
         {QStringLiteral("select count(*) from tombstone where stnostauth = '120934'"),
          QStringLiteral("select count(*) from tombauth where used = 'N'")}},
        {"stored order", with({{"AuthName", "Auth Person"}, {"InvNr", "<null>"}}),
         [](TombPan& t) { t.ArrangeName->setText(QStringLiteral("Lerato Mokoena")); }, [](TombPan& t) { return t.Button8; },
         {audited("Tombstone updated"), invoices}},
        {"claim", with({{"Claimed", "None"}}), [](TombPan& t) { confirm(t, t.Panel115->ClaimNow); },
         [](TombPan& t) { return t.Panel115->StoneNext; }, {QStringLiteral("select count(*) from tombstone where Claimed = 'Tobi Varnell'")}},
        {"authorise", with({{"InvNr", "<null>"}}), [](TombPan& t) { confirm(t, t.Panel115->AuthNow); },
         [](TombPan& t) { return t.Panel115->StoneNext; },
         {QStringLiteral("select count(*) from tombstone where AuthName = 'Tobi Varnell'"), invoices}},
        {"cut", with({{"AuthName", "Auth Person"}}), [](TombPan& t) { confirm(t, t.Panel115->CutNow); },
         [](TombPan& t) { return t.Panel115->StoneNext; },
         {QStringLiteral("select count(*) from tombstone where StoneCut = 'Tobi Varnell'"),
          QStringLiteral("select group_concat(OnHand order by StockCode) from stock where Branch = 'Head Office'")}},
        {"documents received", with({}), [](TombPan& t) { t.Button275->click(); }, [](TombPan& t) { return t.Panel115->Button280; },
         {QStringLiteral("select count(*) from tombstone where docrecwho = 'Tobi Varnell'")}},
        {"return to stock", with({{"transname", "Driver Person"}, {"retname", "Return Person"}, {"Deceased", "Back To Stock"}}),
         [](TombPan& t) {
             // The order opened by the loop has to be picked again in the return list, which has
             // its own grid. The row is found by id because its position depends on what earlier
             // cases left behind.
             t.ReturnStock->click();
             for (int r = 1; r < t.sg45->rowCount(); ++r)
                 if (t.sg45->cell(0, r) == QString::number(t.StoneRow)) t.sg45->click(1, r);
             // A click toggles the box, so it is pressed only while unticked.
             if (!t.CheckBox442->isChecked()) t.CheckBox442->click();
         },
         [](TombPan& t) { return t.Button318; },
         {audited("Tombstone back to stock update"),
          QStringLiteral("select group_concat(OnHand order by StockCode) from stock where Branch = 'Head Office'")}},
        {"receipt", with({}),
         [](TombPan& t) {
             t.Button10->click();   // its list is read again after the save
             t.NewTombRec->click();
             t.tombamount->setText(QStringLiteral("100"));
         },
         [](TombPan& t) { return t.TombRecSave; }, {QStringLiteral("select count(*) from funrec"), receipts}},
        {"workshop plan", with({}),
         [](TombPan& t) {
             t.Button332->click();
             t.Memo4->setPlainText(QStringLiteral("Polish on Monday"));
         },
         [](TombPan& t) { return t.Button335; }, {audited("Tombstone workshop plan saved")}},
        {"order request", with({}),
         [](TombPan& t) {
             t.Button365->click();
             t.Edit560->setText(QStringLiteral("2500"));
         },
         [](TombPan& t) { return t.Button534; }, {QStringLiteral("select count(*) from tombstone where ordnr = '2500'")}},
        {"purchase order", with({}),
         [](TombPan& t) {
             t.Button365->click();
             t.Edit560->setText(QStringLiteral("2500"));
             t.Edit708->setText(QStringLiteral("P-17"));
         },
         [](TombPan& t) { return t.Button366; }, {audited("Tombstone order req print")}},
        {"management comments", with({}),
         [](TombPan& t) {
             t.Button428->click();
             t.MgmtMemo->setPlainText(QStringLiteral("Phone the family"));
         },
         [](TombPan& t) { return t.Button430; }, {audited("Tombstone management saved")}},
        {"image upload", with({}),
         [&picture](TombPan& t) {
             // Both buttons lead to the upload page, and the fields are filled only after that.
             // The picture path is captured by reference, which holds because it outlives the
             // table.
             t.Button225->click();
             t.Button227->click();
             t.ImageDesc->setText(QStringLiteral("Front of the stone"));
             t.ImageFile->setText(picture);
         },
         [](TombPan& t) { return t.Button228; }, {QStringLiteral("select count(*) from stoneimage")}},
        {"Reset Not Paid", with({}), [](TombPan&) {}, [](TombPan& t) { return t.Button617; }, {audited("Tombstone reset not paid")}},
        {"Clear Amounts", with({}), [](TombPan&) {}, [](TombPan& t) { return t.Button580; }, {audited("Tombstone amounts cleared")}},
        {"order made from a claim", {},
         [](TombPan& t) { t.Edit441->setText(QStringLiteral("6001015800085")); }, [](TombPan& t) { return t.Button224; },
         {QStringLiteral("select count(*) from tombstone where decid = '6001015800085'")}},
        {"marketing note", {},
         [](TombPan& t) {
             t.Button291->click();
             t.sg31->click(1, 1);
             t.MarkNote->setText(QStringLiteral("Family will phone back"));
         },
         [](TombPan& t) { return t.Button293; },
         {QStringLiteral("select count(*) from tombmark where trancomm like '%Family will phone back%'")}},
        // The page stays open and each press issues a further number by design.
        {"Auth Now", with({}),
         [](TombPan& t) {
             // Marked false in its last field, so the loop stops after the first press and does
             // not expect the count to stay put.
             t.Button221->click();
             t.Edit439->setText(QStringLiteral("Marble book ordered from the quarry"));
         },
         [](TombPan& t) { return t.Button314; }, {QStringLiteral("select count(*) from tombauth")}, false},
    };
    // Tobi Varnell is a senior and a management user as the settings name them.
    TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    win->session.PrinterOn = QStringLiteral("N");
    print::Recorder printed;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // What an earlier case said must not be judged as this one's.
        dialogs.errors.clear();
        dialogs.messages.clear();
        // All cases share one window, so each starts from the same click instead of from the page
        // the last one left open.
        t.TombStClick();
        qlonglong id = 0;
        // For a new order the id stays 0 and no row is clicked; the case's own preparation fills
        // the panel.
        if (!k.order.isEmpty()) {
            id = givenOrder(k.order);
            openByClick(t, id);
        }
        k.ready(t);
        // Asked for after the preparation, which may be what brings the button's page up.
        QPushButton* save = k.save(t);
        ASSERT_TRUE(offered(save));
        // Read after the preparation, so anything that wrote is already counted and the difference
        // belongs to the save alone.
        const QString before = state(k.written, id);
        // Armed at the last moment, so the fault meets the save and not the steps leading to it.
        // The procedures in kCommits are passed along because they commit without a COMMIT of
        // their own.
        dropAfterCommit(win->db(), kCommits);
        save->click();
        // The fault is lifted before the second press, which is meant to run normally.
        win->db().faults = nullptr;
        win->db().ensureConnected();   // as the next click's guard does
        const QString saved = state(k.written, id);
        // With 4|120 before the save, the part ahead of the bar must be 5 afterwards.
        EXPECT_EQ(saved.section(QLatin1Char('|'), 0, 0).toInt(), before.section(QLatin1Char('|'), 0, 0).toInt() + 1) << saved.toStdString();
        // Nothing it says reads as if it had not been saved.
        for (const QString& e : dialogs.errors) {
            // An error is allowed after a save that stood, but it has to be worded as saved,
            // followed by ", but " and what went wrong.
            EXPECT_TRUE(e.contains(QStringLiteral(", but "))) << e.toStdString();
            EXPECT_FALSE(e.contains(QStringLiteral("not saved")) || e.contains(QStringLiteral("may have been"))) << e.toStdString();
        }
        // The first press has been checked by now. The second is left out where each press is a
        // new one, or where the panel has withdrawn or disabled the button, which also prevents a
        // double save.
        if (!k.again || !offered(save)) continue;
        save->click();
        // All parts are compared, so a second row, a further number or a second stock movement
        // each fails here.
        EXPECT_EQ(state(k.written, id), saved) << "pressed again";
    }
}

// A returned stone's decision writes its audit row in its own transaction:
// one that did not stand leaves none; one whose outcome stayed unknown is
// looked up at the next press and told as this operator's own save.
TEST_F(AfterCommitTest, AReturnedStonesAuditRowStandsOnlyWithItsDecision) {
    // The stands column is the final outcome. For the unknown case that means after the second
    // press, which must find the first decision and not make another.
    const struct {
        const char* what;
        CommitFault fault;
        bool stands;
    } cases[] = {
        {"answer lost", CommitFault::Lost, true},
        {"never reached the server", CommitFault::NotSent, false},
        {"outcome unknown", CommitFault::Unknown, true},
    };
    TombPan& t = open(QStringLiteral("Head Office"));
    win->session.PrinterOn = QStringLiteral("N");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        // The case's name goes into the deceased's name, so each round can pick out its own audit
        // row.
        const QString deceased = QStringLiteral("Returned %1").arg(QString::fromLatin1(k.what));
        const qlonglong id = givenOrder({{"transname", "Driver Person"}, {"retname", "Return Person"}, {"Deceased", deceased}});
        openByClick(t, id);
        t.ReturnStock->click();
        for (int r = 1; r < t.sg45->rowCount(); ++r)
            if (t.sg45->cell(0, r) == QString::number(id)) t.sg45->click(1, r);
        ASSERT_FALSE(t.Panel129->isHidden());
        if (!t.CheckBox442->isChecked()) t.CheckBox442->click();
        const QString onHand = one(QStringLiteral("select OnHand from stock where StockCode = 'ST003' and Branch = 'Head Office'"));
        // No wildcard follows the name, so the description has to end with it, as in "Tombstone
        // back to stock ...: Returned answer lost".
        const QString rows = QStringLiteral("select count(*) from accesslog where Description like 'Tombstone back to stock %: ") + deceased +
                             QLatin1Char('\'');
        injectCommitFault(win->db(), k.fault);
        t.Button318->click();
        // The fault is lifted and the wait set to 15000 ms before any second press, so that press
        // can look up the outcome on a working connection.
        win->db().faults = nullptr;
        win->db().settings().outcomeWaitMs = 15000;
        if (k.fault == CommitFault::Unknown) {
            // The first press may neither claim the save nor deny it.
            ASSERT_FALSE(dialogs.errors.isEmpty());
            EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("may have been saved"))) << dialogs.errors.last().toStdString();
            // The next press finds it on file: this operator's own, decided once.
            t.Button318->click();
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("was saved"))) << dialogs.messages.last().toStdString();
            // Every message is searched, not just the last, since the operator's own save must at
            // no point be put down to someone else.
            for (const QString& m : dialogs.messages) EXPECT_FALSE(m.contains(QStringLiteral("another workstation"))) << m.toStdString();
        }
        // Null is turned into a visible word, so an undecided stone can be compared as text.
        EXPECT_EQ(one(QStringLiteral("select coalesce(wherestto, '<null>') from tombstone where tranid = ?"), {id}),
                  k.stands ? QStringLiteral("Stock") : QStringLiteral("<null>"));
        EXPECT_EQ(one(rows), k.stands ? QStringLiteral("1") : QStringLiteral("0"));
        // A decision that stood adds one stone, say 4 to 5, even after two presses; one that did
        // not leaves the level alone.
        EXPECT_EQ(one(QStringLiteral("select OnHand from stock where StockCode = 'ST003' and Branch = 'Head Office'")).toInt(),
                  onHand.toInt() + (k.stands ? 1 : 0));
        if (!k.stands) {
            ASSERT_FALSE(dialogs.errors.isEmpty());
            EXPECT_TRUE(dialogs.errors.last().contains(QStringLiteral("not saved"))) << dialogs.errors.last().toStdString();
        }
    }
    // Decided under this operator's name already (a second workstation of
    // theirs): not said to be another workstation's.
    const qlonglong id = givenOrder({{"transname", "Driver Person"}, {"retname", "Return Person"}, {"Deceased", "Twice"}});
    // The stone is listed and chosen while it is still undecided, so the panel goes on holding
    // that older view.
    t.ReturnStock->click();
    for (int r = 1; r < t.sg45->rowCount(); ++r)
        if (t.sg45->cell(0, r) == QString::number(id)) t.sg45->click(1, r);
    // Written straight to the table behind the open panel, as a second workstation would do it,
    // with this operator's name as the decider. It has to come after the row is chosen and before
    // the save.
    db().exec(QStringLiteral("update tombstone set wherestto = 'Dump', wheresttouser = ? where tranid = ?"), {win->session.UserName, id});
    dialogs.messages.clear();
    t.Button318->click();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("This stone was decided already under your name (Dump); nothing was changed."));
    // The refused press must leave no audit row, whatever the text before the name.
    EXPECT_EQ(one(QStringLiteral("select count(*) from accesslog where Description like '%: Twice'")), QStringLiteral("0"));
}

// The marketing note is prepended: under each fault at its write, what is on
// file and what is told agree, and the next press adds it once.
TEST_F(AfterCommitTest, AMarketingNoteIsAddedOnceUnderEachFault) {
    // Fills the first data row of sg31, which the preparation below clicks.
    db().exec(QStringLiteral("insert into funeral (DecId, DeathDate, StoneDesc, ReportName, ReportRel, ReportPhone, DecName, Branch) "
                             "values ('6501015800010', '2025-01-10 08:00', '', 'Lerato Dube', 'Daughter', '0825550100', 'Call Me', 'Borelo')"));
    TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')), QStringLiteral("Tobi Varnell"));
    // The query counts copies of the note by length. The note has 22 characters, so taking it out
    // shortens the text by 22 for each copy: one copy gives 1, and a note added twice gives 44 div
    // 22, which is 2. Counting rows would miss that, as the note is put in front of text in the
    // same column.
    pressUnderEachFault(win->db(), dialogs,
                        {{"marketing note",
                          [&] {
                              // The preparation starts from the first page and types the note
                              // anew, so it does not depend on what the panel kept from an earlier
                              // press.
                              t.TombStClick();
                              t.Button291->click();
                              t.sg31->click(1, 1);
                              t.MarkNote->setText(QStringLiteral("Family will phone back"));
                          },
                          [&] { return t.Button293; },
                          QStringLiteral("select (length(trancomm) - length(replace(trancomm, 'Family will phone back', ''))) div 22 from tombmark")}});
}

}  // namespace
