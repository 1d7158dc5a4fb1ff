// The key register: giving and receiving keys (once, whichever workstation
// gives), the overview grids, the catalogue, the acknowledgements, the
// inventory and the reports.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <atomic>
#include <barrier>
#include <thread>

#include "StaffFixture.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Windows1252.h"
#include "staff/Keys.h"
#include "staff/KeysPanel.h"

using namespace testing_hvx;
namespace K = staff::keys;

namespace {

// Puts keys and issues straight into the tables, so that a test can use dates and returns of its
// choice, then drives KeysPanel through its handlers or calls staff::keys directly. Results are
// read from the grids and from pkeys, where one row is one issue of a key to a holder.
class KeysTest : public StaffTest {
protected:
    void givenKey(const QString& nr, const QString& desc, const QString& branch = QStringLiteral("Borelo")) {
        // The key catalogue is the part of generics with GenGroupID 40: the key's number is in
        // GenericDescriptionAFR and its description in GenericDescriptionENG.
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc) "
                                 "values (40, 0, ?, ?, ?)"),
                  {nr, desc, branch});
    }
    // Without back both dateback and userback are null and the issue is open; with it both are
    // set. The stored keydesc is "Desc " and the number, unlike the catalogue's text, so a check
    // can tell from which of the two a description was taken. Returns the row's tranid.
    qlonglong givenIssue(const QString& holder, const QString& nr, const QDateTime& rec, const QDateTime& back = {}) {
        db().exec(QStringLiteral("insert into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch, dateback, userback) "
                                 "values (?, ?, 'Giver', ?, concat('Desc ', ?), 'Borelo', ?, ?)"),
                  {holder, rec, nr, nr, back.isValid() ? QVariant(back) : QVariant(), back.isValid() ? QVariant(QStringLiteral("Taker")) : QVariant()});
        return qlonglong(db().lastInsertId());
    }
    // An issue is open as long as userback is null; dateback is not looked at.
    qlonglong open(const QString& holder, const QString& nr) {
        return count(QStringLiteral("select count(*) from pkeys where `user` = ? and keyrec = ? and userback is null"), {holder, nr});
    }
    KeysPanel& keys() {
        auto* k = win->get<KeysPanel>();
        k->Keys1Click();
        return *k;
    }
    int row(const ui::StringGrid& g, const QString& first) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(0, r) == first) return r;
        return -1;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // panel as it was.
    void openHolder(KeysPanel& k, const QString& holder) {
        const int r = row(*k.sg64, holder);
        ASSERT_GT(r, 0) << holder.toStdString();
        k.sg64SelectCell(0, r);
        ASSERT_TRUE(k.HolderAdmin->isVisibleTo(win.get()));
    }
    Session session(const QString& name) {
        Session s;
        s.UserName = name;
        return s;
    }
};

// The rule under test is per holder and key: one open issue for the pair, whatever else is open
// for that key. A refused give leaves the open row as it is, and receiving closes the row so that
// a later give adds a new one.
TEST_F(KeysTest, GivingAKeyTwiceRecordsOneOpenIssueAndSaysWhy) {
    givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
    givenUser(QStringLiteral("Ben Mokoena"), QStringLiteral("Castry"));
    givenKey(QStringLiteral("K1"), QStringLiteral("Front door"));
    logIn();
    KeysPanel& k = keys();
    openHolder(k, QStringLiteral("Ann Dube"));
    for (int round = 0; round < 2; ++round) {
        pick(k.GiveKey, QStringLiteral("K1"));
        k.Button502Click();
    }
    EXPECT_EQ(open(QStringLiteral("Ann Dube"), QStringLiteral("K1")), 1);
    EXPECT_TRUE(k.HolderStatus->text().contains(QStringLiteral("already holds key K1"))) << k.HolderStatus->text().toStdString();
    ASSERT_EQ(rows(*k.HolderGrid).size(), 1u);
    // mid(1) leaves out the first cell. The last one is empty until the key is received back, when
    // it reads Yes.
    EXPECT_EQ(rows(*k.HolderGrid)[0].mid(1), (QStringList{QStringLiteral("K1"), QStringLiteral("Front door"), QStringLiteral("Borelo"), QString()}));
    EXPECT_EQ(one(QStringLiteral("select userrec from pkeys")), QStringLiteral("John Smith"));
    // The register shows the new state at once.
    EXPECT_EQ(k.sg64->cell(2, row(*k.sg64, QStringLiteral("Ann Dube"))), QStringLiteral("K1 Front door"));
    EXPECT_EQ(k.sg65->cell(1, row(*k.sg65, QStringLiteral("K1"))), QStringLiteral("Ann Dube"));

    // Copies of a key: a second holder may hold it too.
    k.Button518Click();
    openHolder(k, QStringLiteral("Ben Mokoena"));
    pick(k.GiveKey, QStringLiteral("K1"));
    k.Button502Click();
    EXPECT_EQ(open(QStringLiteral("Ben Mokoena"), QStringLiteral("K1")), 1);

    // Received back, it can be given again.
    pick(k.ReceiveKey, QStringLiteral("K1"));
    k.Button517Click();
    EXPECT_EQ(open(QStringLiteral("Ben Mokoena"), QStringLiteral("K1")), 0);
    EXPECT_EQ(rows(*k.HolderGrid)[0].value(4), QStringLiteral("Yes"));
    EXPECT_EQ(one(QStringLiteral("select userback from pkeys where `user` = 'Ben Mokoena'")), QStringLiteral("John Smith"));
    pick(k.GiveKey, QStringLiteral("K1"));
    k.Button502Click();
    EXPECT_EQ(open(QStringLiteral("Ben Mokoena"), QStringLiteral("K1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeys where `user` = 'Ben Mokoena'")), 2);
}

// Calls K::give at the same moment on two connections. Whichever comes first is answered Done and
// the other AlreadyHeld, so the counts are 1 and 1 without saying which desk won.
TEST_F(KeysTest, TwoWorkstationsGivingTheSameKeyRecordItOnce) {
    givenKey(QStringLiteral("K7"), QStringLiteral("Safe room"));
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> done{0}, held{0};
        std::vector<std::string> errors(2);
        // Both threads connect before they wait here, so the time a connection takes does not
        // separate the two calls.
        std::barrier start(2);
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                // An exception that leaves a thread function ends the whole program, so it is
                // turned into text. Each thread writes its own slot of errors, which needs no
                // lock, and the slots are read after the join.
                try {
                    auto c = newConnection();
                    const Session s = session(QStringLiteral("Desk %1").arg(t));
                    start.arrive_and_wait();
                    const K::Given g = K::give(*c, s, QStringLiteral("Cleo Nel"), QStringLiteral("K7"));
                    if (g == K::Given::Done) ++done;
                    if (g == K::Given::AlreadyHeld) ++held;
                } catch (const std::exception& e) {
                    errors[size_t(t)] = e.what();
                } catch (...) {
                    errors[size_t(t)] = "unknown exception";
                }
            });
        for (auto& th : threads) th.join();
        for (const std::string& e : errors) EXPECT_EQ(e, std::string()) << "round " << round;
        EXPECT_EQ(done.load(), 1) << "round " << round;
        EXPECT_EQ(held.load(), 1) << "round " << round;
        EXPECT_EQ(open(QStringLiteral("Cleo Nel"), QStringLiteral("K7")), 1) << "round " << round;
        // Closes the issue, so the next round starts with no open one for this holder; the result
        // 1 is the number of issues received.
        EXPECT_EQ(K::receive(db(), session(QStringLiteral("Desk")), QStringLiteral("Cleo Nel"), QStringLiteral("K7")), 1);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeys")), kRounds);
}

// The overview grids have a fixed width while the data does not: the rest of a person's keys is
// left out of the row but still shown in the holder panel. The setup goes one past each limit,
// with eleven keys for Ann and nine open holders for B1.
TEST_F(KeysTest, TheGridsShowTenKeysAPersonAndEightHoldersAKeyAndTheSpareRowsOnTheMainTenantOnly) {
    givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
    givenUser(QStringLiteral("Old Hand"), QStringLiteral("Borelo"), false);
    const QDateTime t = QDateTime::currentDateTime().addDays(-3);
    for (int i = 1; i <= 11; ++i) {
        givenKey(QStringLiteral("A%1").arg(i), QStringLiteral("Door %1").arg(i));
        givenIssue(QStringLiteral("Ann Dube"), QStringLiteral("A%1").arg(i), t);
    }
    givenKey(QStringLiteral("B1"), QStringLiteral("Gate"));
    for (int i = 1; i <= 9; ++i) givenIssue(QStringLiteral("Holder %1").arg(i), QStringLiteral("B1"), t);
    givenIssue(QStringLiteral("Holder 10"), QStringLiteral("B1"), t, t.addDays(1));   // received back
    logIn();
    KeysPanel& k = keys();
    const int ann = row(*k.sg64, QStringLiteral("Ann Dube"));
    ASSERT_GT(ann, 0);
    // Keys start in column 2, so column 11 is the tenth. It is A10 because the keys stand in the
    // order given; sorted as text, A10 would come right after A1. The text is the issue's own Desc
    // A10, not the catalogue's Door 10.
    EXPECT_EQ(k.sg64->cell(11, ann), QStringLiteral("A10 Desc A10"));
    EXPECT_EQ(row(*k.sg64, QStringLiteral("Old Hand")), -1);
    const int b1 = row(*k.sg65, QStringLiteral("B1"));
    // Holders start in column 1, so column 8 is the eighth and Holder 9 has no place.
    EXPECT_EQ(k.sg65->cell(8, b1), QStringLiteral("Holder 8"));
    EXPECT_GT(row(*k.sg65, QStringLiteral("A11")), 0);
    EXPECT_GT(row(*k.sg64, K::kSpareWorkshop), 0);
    EXPECT_GT(row(*k.sg64, K::kSpareSM), 0);
    EXPECT_EQ(k.sg64->cell(2, row(*k.sg64, K::kSpareSM)), QString());
    // Every key of the holder in the holder panel, the eleventh too.
    openHolder(k, QStringLiteral("Ann Dube"));
    EXPECT_EQ(rows(*k.HolderGrid).size(), 11u);
    EXPECT_EQ(k.ReceiveKey->count(), 11);
    k.CheckBox516->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand. The count stays at
    // eleven because Ann has returned nothing.
    k.CheckBox516Click();
    EXPECT_EQ(rows(*k.HolderGrid).size(), 11u);

    // A spare-key holder works as a person does.
    k.Button518Click();
    openHolder(k, K::kSpareSM);
    pick(k.GiveKey, QStringLiteral("B1"));
    k.Button502Click();
    EXPECT_EQ(open(K::kSpareSM, QStringLiteral("B1")), 1);

    // The window goes before the next log-in, and the panel behind k with it; hence the new
    // reference below.
    win.reset();
    logIn(QStringLiteral("Head Office"), QStringLiteral("Mary Other"), {}, makeFolder(QStringLiteral("MYCOMP")));
    KeysPanel& other = keys();
    EXPECT_EQ(row(*other.sg64, K::kSpareWorkshop), -1);
    EXPECT_EQ(row(*other.sg64, K::kSpareSM), -1);
}

// Walks one key through the catalogue panel: refused, added, updated, kept while issued, removed.
// Button434 both adds and updates, depending on whether a row of sg65 was clicked first, and
// Button482 removes the key picked in KeyRemove.
TEST_F(KeysTest, TheCatalogueAddsUpdatesAndRemovesOnlyKeysNobodyHolds) {
    logIn();
    KeysPanel& k = keys();
    k.Button427Click();
    k.KeyNr->setText(QStringLiteral("C1"));
    k.KeyDesc->setText(QStringLiteral("Gar"));
    pick(k.KeyBranch, QStringLiteral("Castry"));
    k.Button434Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from generics where GenGroupID = 40")), 0);
    EXPECT_FALSE(k.KeyStatus->text().isEmpty());
    k.KeyDesc->setText(QStringLiteral("Garage door"));
    k.KeyOrig->setText(QStringLiteral("ORIG-9"));
    k.Button434Click();
    EXPECT_EQ(k.KeyStatus->text(), QStringLiteral("Done"));
    // concat_ws skips nulls, so a key stored with a null origkey would give C1|Garage door|Castry
    // and fail the comparison.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', GenericDescriptionAFR, GenericDescriptionENG, BranchDesc, origkey) from generics "
                                 "where GenGroupID = 40")),
              QStringLiteral("C1|Garage door|Castry|ORIG-9"));
    ASSERT_GT(row(*k.sg65, QStringLiteral("C1")), 0);

    k.sg65SelectCell(0, row(*k.sg65, QStringLiteral("C1")));
    EXPECT_EQ(k.Button434->text(), QStringLiteral("Update"));
    EXPECT_EQ(k.KeyDesc->text(), QStringLiteral("Garage door"));
    k.KeyDesc->setText(QStringLiteral("Garage side door"));
    k.Button434Click();
    EXPECT_FALSE(k.KeyAdmin->isVisibleTo(win.get()));
    EXPECT_EQ(one(QStringLiteral("select GenericDescriptionENG from generics where GenGroupID = 40")), QStringLiteral("Garage side door"));

    const qlonglong issue = givenIssue(QStringLiteral("Ann Dube"), QStringLiteral("C1"), QDateTime::currentDateTime());
    k.Button427Click();
    k.Button482Click();
    EXPECT_EQ(k.KeyStatus->text(), QStringLiteral("Not Done !"));
    pick(k.KeyRemove, QStringLiteral("C1"));
    k.Button482Click();
    EXPECT_EQ(k.KeyStatus->text(), QStringLiteral("This key is in use !"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from generics where GenGroupID = 40")), 1);
    db().exec(QStringLiteral("update pkeys set dateback = now(), userback = 'X' where tranid = ?"), {issue});
    pick(k.KeyRemove, QStringLiteral("C1"));
    k.Button482Click();
    EXPECT_EQ(k.KeyStatus->text(), QStringLiteral("Done"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from generics where GenGroupID = 40")), 0);
    // The issue outlives the key: removal takes the catalogue row and leaves the history in pkeys.
    EXPECT_EQ(one(QStringLiteral("select keyrec from pkeys")), QStringLiteral("C1"));
}

// A day runs from its midnight up to, but not including, the next one. The same five moments are
// used for receiving and for returning, so both date columns are held to the same bounds.
TEST_F(KeysTest, TheDaysAcknowledgementsTakeTheWholeDayAndNothingOfTheDaysAround) {
    const QDate today = QDate::currentDate();
    struct Case {
        const char* key;
        QDateTime at;
        bool in;
    };
    // E3 at 23:59:30 would be lost if the day were taken to end at 23:59:00, and E5 at exactly
    // 00:00:00 would slip in if the next midnight were included. E4 lies one second before the
    // day.
    const Case cases[] = {
        {"E1", QDateTime(today, QTime(0, 0, 0)), true},        {"E2", QDateTime(today, QTime(0, 0, 30)), true},
        {"E3", QDateTime(today, QTime(23, 59, 30)), true},     {"E4", QDateTime(today.addDays(-1), QTime(23, 59, 59)), false},
        {"E5", QDateTime(today.addDays(1), QTime(0, 0, 0)), false},
    };
    for (const Case& c : cases) {
        givenIssue(QStringLiteral("Dan Kok"), QString::fromLatin1(c.key), c.at);
        givenIssue(QStringLiteral("Dan Kok"), QStringLiteral("R") + QString::fromLatin1(c.key), c.at.addDays(-5), c.at);
    }
    const K::Day d = K::dayOf(db(), QStringLiteral("Dan Kok"), today);
    QStringList received, returned;
    for (const K::Issue& i : d.received) received << i.keyrec;
    for (const K::Issue& i : d.returned) returned << i.keyrec;
    EXPECT_EQ(received, (QStringList{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")}));
    EXPECT_EQ(returned, (QStringList{QStringLiteral("RE1"), QStringLiteral("RE2"), QStringLiteral("RE3")}));
}

// Button518 closes the holder panel and, with PrintNow ticked, prints the day's received keys and
// then the day's returned keys. The Recorder collects the pages, and each page is a job of its
// own, so jobs outnumber documents.
TEST_F(KeysTest, ClosingWithPrintReceiptPrintsBothDocumentsWithAnAuditRowEach) {
    givenUser(QStringLiteral("Dan Kok"), QStringLiteral("Borelo"));
    const QDateTime now = QDateTime::currentDateTime();
    givenIssue(QStringLiteral("Dan Kok"), QStringLiteral("G1"), now);
    givenIssue(QStringLiteral("Dan Kok"), QStringLiteral("G2"), now.addDays(-40), now);
    logIn();
    win->session.RecTline1 = QStringLiteral("HVX Funerals");
    print::Recorder rec;
    KeysPanel& k = keys();
    openHolder(k, QStringLiteral("Dan Kok"));
    k.Button518Click();   // not ticked: nothing
    EXPECT_TRUE(rec.jobs.empty());
    openHolder(k, QStringLiteral("Dan Kok"));
    k.PrintNow->setChecked(true);
    k.Button518Click();
    // The received document's pages (the procedure runs over several), then the returned one's page.
    ASSERT_GE(rec.jobs.size(), 3u);
    EXPECT_TRUE(rec.jobs[0]->findText(QStringLiteral("Keys Received")));
    EXPECT_TRUE(rec.jobs[0]->findText(QStringLiteral("G1 Desc G1")));
    EXPECT_TRUE(rec.jobs[0]->findText(QStringLiteral("I, Dan Kok acknowledge receipt of")));
    // The returned form is the single last job, so the one before it is the last page of the
    // received document.
    EXPECT_TRUE(rec.jobs[rec.jobs.size() - 2]->findText(QStringLiteral(" Please sign")));
    EXPECT_TRUE(rec.jobs.back()->findText(QStringLiteral("Keys Returned form : Dan Kok")));
    // The return is acknowledged by userback, the person who took the key, not by Dan who held it.
    EXPECT_TRUE(rec.jobs.back()->findText(QStringLiteral("I, Taker acknowledge return of")));
    const print::Call* head = rec.jobs[0]->findText(QStringLiteral("HVX Funerals"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->font.size, 15);
    EXPECT_EQ(head->y, win->session.PrintSpaceRec);
    int printed = 0;
    for (const AuditRow& a : audits()) printed += a.description == QLatin1String("Key rec printed.");
    EXPECT_EQ(printed, 2);
}

TEST_F(KeysTest, SixtyKeysGoOnFiftyFiveLinesAPageAndTheReturnedDocumentPagesToo) {
    logIn();
    Session& s = win->session;
    s.PrintSpaceRec = 40;
    s.installName = QStringLiteral("HVX");
    std::vector<K::Issue> issues;
    for (int i = 1; i <= 60; ++i) {
        K::Issue is;
        is.keyrec = QStringLiteral("K%1").arg(i);
        is.keydesc = QStringLiteral("Door %1").arg(i);
        is.userrec = QStringLiteral("Giver");
        is.userback = QStringLiteral("Taker");
        is.daterec = QDateTime(QDate(2024, 3, 9), QTime(8, 5, 0));
        issues.push_back(is);
    }
    print::Recorder rec;
    QString why;
    ASSERT_TRUE(staff::printPages(s, K::receivedDocument(s, QStringLiteral("Dan Kok"), issues), QStringLiteral("Keys Received"), 0, &why))
        << why.toStdString();
    ASSERT_GE(rec.jobs.size(), 3u);
    // Each page a document of its own, no line beyond 55, the keys in order.
    QStringList keys;
    for (const auto& job : rec.jobs) {
        for (const print::Call& c : job->of(print::Call::Op::Text)) {
            EXPECT_LE(c.y, 55 * 40) << c.text.toStdString();
            EXPECT_GE(c.y, 40);
            EXPECT_EQ(c.x, 10);
            if (c.text.startsWith(QLatin1String("K")) && c.text.contains(QLatin1String(" Door "))) keys << c.text.section(QLatin1Char(' '), 0, 0);
        }
    }
    ASSERT_EQ(keys.size(), 60);
    EXPECT_EQ(keys.first(), QStringLiteral("K1"));
    EXPECT_EQ(keys.last(), QStringLiteral("K60"));
    EXPECT_EQ(rec.jobs[0]->findText(QStringLiteral("K44 Door 44"))->y, 55 * 40);
    EXPECT_EQ(rec.jobs[1]->findText(QStringLiteral("K45 Door 45"))->y, 40);
    EXPECT_EQ(rec.jobs[1]->findText(QStringLiteral("HVX - Operational procedures and "))->y, 18 * 40);
    bool named = false;
    for (const auto& job : rec.jobs) named = named || job->findText(QStringLiteral("control of the HVX intranet system, therefore:"));
    EXPECT_TRUE(named);
    const auto& last = rec.jobs.back();
    const print::Call* date = last->findText(QStringLiteral("Date : 09/Mar/2024 08:05:00"));
    const print::Call* sign = last->findText(QStringLiteral(" Please sign"));
    ASSERT_TRUE(date && sign);
    EXPECT_EQ(sign->y - date->y, 3 * 40);   // the rule two lines on, " Please sign" on the very next

    rec.jobs.clear();
    ASSERT_TRUE(staff::printPages(s, K::returnedDocument(s, QStringLiteral("Dan Kok"), issues), QStringLiteral("Keys Returned"), 0, &why));
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_EQ(rec.jobs[0]->findText(QStringLiteral("K43 Door 43"))->y, 55 * 40);
    EXPECT_EQ(rec.jobs[1]->findText(QStringLiteral("K44 Door 44"))->y, 40);
    EXPECT_EQ(rec.jobs[1]->findText(QStringLiteral("________________________"))->y, (17 + 4) * 40);
}

// Picking a holder fills sg61; a click on a row opens KeyCondition, Button521 takes the condition
// down for that key and Button522 stores all that were checked. Keys without a condition are left
// for a later save on the same day.
TEST_F(KeysTest, TheInventoryStoresTheCheckedKeysAndListsOnlyWhatIsLeftForTheDay) {
    givenUser(QStringLiteral("Eve Zulu"), QStringLiteral("Castry"));
    for (const char* k : {"I1", "I2", "I3"}) {
        givenKey(QString::fromLatin1(k), QStringLiteral("Desk ") + QString::fromLatin1(k));
        givenIssue(QStringLiteral("Eve Zulu"), QString::fromLatin1(k), QDateTime::currentDateTime().addDays(-2));
    }
    logIn();
    KeysPanel& k = keys();
    k.Button519Click();
    pick(k.ComboBox231, QStringLiteral("Eve Zulu"));
    k.ComboBox231Change();
    ASSERT_EQ(rows(*k.sg61).size(), 3u);
    k.sg61SelectCell(0, 1);
    ASSERT_TRUE(k.KeyCondition->isVisibleTo(win.get()));
    pick(k.ComboBox232, QStringLiteral("Key is not present"));
    k.ComboBox232Change();
    EXPECT_TRUE(k.IrNr->isVisibleTo(win.get()));
    k.Button521Click();
    // This condition needs a number in IrNr: the save of the condition is refused until one is
    // given, while K::kGood hides the field.
    EXPECT_EQ(k.CondStatus->text(), QStringLiteral("IR Required to continue"));
    k.IrNr->setText(QStringLiteral("IR-77"));
    k.Button521Click();
    EXPECT_FALSE(k.KeyCondition->isVisibleTo(win.get()));
    // Row 2 is still I2, since a checked key keeps its row until the list is stored.
    k.sg61SelectCell(0, 2);
    pick(k.ComboBox232, K::kGood);
    k.ComboBox232Change();
    EXPECT_FALSE(k.IrNr->isVisibleTo(win.get()));
    k.Button521Click();
    k.Button522Click();
    EXPECT_EQ(rows(*k.sg61).size(), 0u);
    EXPECT_EQ(k.ComboBox231->currentIndex(), -1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeyinf")), 2);
    // user is who did the count and keyhold who has the key. holdbranch is Castry, the holder's
    // branch, though the key itself was catalogued under Borelo.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', `user`, keyhold, holdbranch, key1, key1desc, keycond1, irnr) from pkeyinf where key1 = 'I1'")),
              QStringLiteral("John Smith|Eve Zulu|Castry|I1|Desk I1|Key is not present|IR-77"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from savekeys")), QStringLiteral("1"));

    pick(k.ComboBox231, QStringLiteral("Eve Zulu"));
    k.ComboBox231Change();
    ASSERT_EQ(rows(*k.sg61).size(), 1u);
    EXPECT_EQ(k.sg61->cell(0, 1), QStringLiteral("I3"));
    // Nothing with a condition: nothing stored, and said.
    k.Button522Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeyinf")), 2);
    EXPECT_FALSE(k.InvStatus->text().isEmpty());
}

// The inventory's call commits itself: an answer lost after it is looked up
// by its key, and a panel whose save stayed unknown stores nothing twice.
TEST_F(KeysTest, AnInventoryWhoseAnswerIsLostIsStoredOnce) {
    givenUser(QStringLiteral("Eve Zulu"), QStringLiteral("Castry"));
    for (const char* k : {"I1", "I2"}) {
        givenKey(QString::fromLatin1(k), QStringLiteral("Desk ") + QString::fromLatin1(k));
        givenIssue(QStringLiteral("Eve Zulu"), QString::fromLatin1(k), QDateTime::currentDateTime().addDays(-2));
    }
    // Makes the hook that fails a statement when it returns true; its first argument tells whether
    // the statement has already run. The call fails after it has run, so the rows are stored but
    // the answer is lost. With lookUpToo the query on savekeys fails before it runs, so the caller
    // cannot find out either.
    const auto lose = [](bool lookUpToo) {
        return [lookUpToo](bool after, const QString& sql) {
            if (sql.startsWith(QLatin1String("call key_inventory"))) return after;
            return lookUpToo && !after && sql.startsWith(QLatin1String("select savekey from savekeys"));
        };
    };
    // Answer lost, the key found: stored once, and the count said.
    auto c = newConnection();
    c->faults = lose(false);
    // The lost answer is settled by the lookup, so the caller gets the ordinary result, 1 key
    // stored.
    EXPECT_EQ(K::saveInventory(*c, session(QStringLiteral("Desk")), QStringLiteral("Eve Zulu"), {{QStringLiteral("I1"), K::kGood, {}}}), 1);
    c->faults = nullptr;
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeyinf")), 1);

    // Through the panel, with the server unable to say at first.
    logIn();
    KeysPanel& k = keys();
    k.Button519Click();
    pick(k.ComboBox231, QStringLiteral("Eve Zulu"));
    k.ComboBox231Change();
    ASSERT_EQ(rows(*k.sg61).size(), 1u);
    k.sg61SelectCell(0, 1);
    pick(k.ComboBox232, K::kGood);
    k.Button521Click();
    win->db().settings().outcomeWaitMs = 300;
    win->db().faults = lose(true);
    k.Button522Click();
    win->db().faults = nullptr;
    EXPECT_TRUE(k.InvStatus->text().contains(QLatin1String("may have been stored"))) << k.InvStatus->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeyinf")), 2);
    k.Button522Click();   // looked up: it stands, nothing stored again
    EXPECT_EQ(count(QStringLiteral("select count(*) from pkeyinf")), 2);
    EXPECT_TRUE(k.InvStatus->text().contains(QLatin1String("stored before"))) << k.InvStatus->text().toStdString();
    EXPECT_EQ(rows(*k.sg61).size(), 0u);
}

// Data is set around one past day, so that what was held then differs from what is held now. The
// files are read back as bytes first, to check encoding and line ends, and then as lines.
TEST_F(KeysTest, TheReportsAreWindowsFilesWithACommaInAFieldQuoted) {
    givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
    givenUser(QStringLiteral("Nobody Keys"), QStringLiteral("Castry"), false);
    givenKey(QStringLiteral("R1"), QStringLiteral("Café door, back"));
    givenKey(QStringLiteral("R2"), QStringLiteral("Never given"));
    // R1 is received ten days before this day and returned the day after it; R2 is received two
    // days after it. On the day Ann holds R1 alone, today R2 alone.
    const QDate day = QDate::currentDate().addDays(-3);
    // Held that day and since received back; and given only after that day.
    db().exec(QStringLiteral("insert into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch, dateback, userback) values "
                             "('Ann Dube', ?, 'X', 'R1', 'Café door, back', 'Borelo', ?, 'Y'), "
                             "('Ann Dube', ?, 'X', 'R2', 'Never given', 'Borelo', null, null)"),
              {QDateTime(day.addDays(-10), QTime(9, 0)), QDateTime(day.addDays(1), QTime(9, 0)), QDateTime(day.addDays(2), QTime(9, 0))});
    db().exec(QStringLiteral("insert into pkeyinf (`user`, infdate, keyhold, holdbranch, key1, key1desc, keycond1, irnr) values "
                             "('X', ?, 'Ann Dube', 'Borelo', 'R1', 'Café door, back', 'Key is present and is working', '')"),
              {QDateTime(day, QTime(10, 0))});
    logIn();
    KeysPanel& k = keys();
    k.Button524Click();
    k.ReportPeople->setChecked(true);
    k.ReportKeys->setChecked(true);
    k.ReportInventory->setChecked(true);
    k.ReportDay->setDate(day);
    k.Button526Click();
    EXPECT_EQ(k.ReportStatus->text(), QStringLiteral("Select report, then click run to start"));
    const QStringList files = QDir(reports()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    auto read = [&](const QString& prefix, bool accented = true) {
        for (const QString& f : files)
            if (f.startsWith(prefix)) {
                QFile in(QDir(reports()).filePath(f));
                in.open(QIODevice::ReadOnly);
                const QByteArray bytes = in.readAll();
                EXPECT_TRUE(bytes.endsWith("\r\n"));
                if (accented) {
                    // é is the single byte E9 in Windows-1252; in UTF-8 it would be the two bytes
                    // C3 A9.
                    EXPECT_TRUE(bytes.contains("Caf\xe9")) << prefix.toStdString();
                }
                return win1252::decode(bytes).split(QStringLiteral("\r\n"));
            }
        // ADD_FAILURE lets the test go on, and value(0) on the empty list gives an empty string
        // where an index would be out of range.
        ADD_FAILURE() << "no " << prefix.toStdString();
        return QStringList();
    };
    const QStringList people = read(QStringLiteral("key_people-"));
    EXPECT_EQ(people.value(0), QStringLiteral("Key Nr , Description , Date Rec, Branch , Have Key"));
    // This person was added with false, which keeps a name out of the overview grid but not out of
    // this report.
    EXPECT_TRUE(people.contains(QStringLiteral("Nobody Keys,Castry")));
    EXPECT_TRUE(people.contains(QStringLiteral("R1,\"Café door, back\",%1,Borelo,N").arg(ui::shortDate(day.addDays(-10)))));
    const QStringList keysReport = read(QStringLiteral("key_keys-"));
    EXPECT_TRUE(keysReport.contains(QStringLiteral("R1,\"Café door, back\",Borelo")));
    EXPECT_TRUE(keysReport.contains(QStringLiteral("R2,Never given,Borelo")));
    const QStringList inv = read(QStringLiteral("key_inf-"), false);
    EXPECT_EQ(inv.value(0), QStringLiteral("Key Inventory , ") + db::sqlDate(day));
    // What Ann held that day, not what she holds now.
    EXPECT_TRUE(inv.contains(QStringLiteral("Must have ,R1"))) << inv.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(inv.contains(QStringLiteral("Now have , R1,,,,,,,,,")));

    // A second run in the same second keeps the first files.
    k.ReportKeys->setChecked(false);
    k.ReportInventory->setChecked(false);
    // Fixes the clock so that both runs build the same time, 10-11-12, into the file name. The
    // pattern below ends in a star because the second file must have a name of its own.
    sysinfo::setNow(QDateTime(QDate::currentDate(), QTime(10, 11, 12)));
    k.Button526Click();
    k.Button526Click();
    EXPECT_EQ(QDir(reports()).entryList({QStringLiteral("key_people-10-11-12*.csv")}, QDir::Files).size(), 2);
}

}  // namespace
