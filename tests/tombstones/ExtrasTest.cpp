// The open order's images, the marketing call list, and the funeral and
// policy views with management's comments.
#include "TombFixture.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>

#include "funerals/Api.h"
#include "funerals/Arrangement.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "support/FileLimit.h"
#include "support/Race.h"
#include "support/Screens.h"
#include "tombstones/Marketing.h"

using namespace testing_hvx;

namespace {

// Calls the tombstone panel's click handlers and compares the widgets, the database rows and the
// newest accesslog entry with what each action should leave. The fixture sends the reports folder
// to a temporary directory, and its helpers write upload files there and insert funerals. Images
// go from a file into stoneimage and back out to a file, while the call list is built from
// funerals and keeps its notes in tombmark. The later tests read policy and funeral data through
// the open order, so openOrder comes before those views. The last test lays the panels out on
// several screen sizes.
class ExtrasTest : public TombTest {
protected:
    void SetUp() override {
        TombTest::SetUp();
        // The old value is kept before it is overwritten, because the environment belongs to the
        // whole process and other tests would otherwise inherit this folder.
        oldReports_ = qgetenv("HVX_REPORTS");
        qputenv("HVX_REPORTS", reports_.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("HVX_REPORTS", oldReports_);
        // Undoes the sizes set by the last test, also when that test stops early.
        sysinfo::setScreenSize({});
        TombTest::TearDown();
    }
    static void openOrder(TombPan& t, qlonglong id) {
        fillRows(*t.StoneGrid, {{QString::number(id), QStringLiteral("x"), {}, {}, {}, {}, {}}});
        // Calls the selection handler directly with column 0 and row 1, the first row under the
        // heading.
        t.StoneGridSelectCell(0, 1);
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = reports_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The QFile closes as it goes out of scope, so the bytes are on disk by the time the
        // caller uses the path.
        return path;
    }
    // The person reporting, the phone number and the branch are the same for every funeral; only
    // what the tests vary is a parameter. The number returned is that of the insert just made, so
    // no other insert may come between the two statements.
    qlonglong givenFuneral(const QString& decid, const QDateTime& death, const QString& stonedesc = QString(),
                           const QString& name = QStringLiteral("Funeral")) {
        db().exec(QStringLiteral("insert into funeral (DecId, DeathDate, StoneDesc, ReportName, ReportRel, ReportPhone, DecName, Branch) "
                                 "values (?, ?, ?, 'Lerato Dube', 'Daughter', '0825550100', ?, 'Borelo')"),
                  {decid, death, stonedesc, name});
        return qlonglong(db().lastInsertId());
    }
    // Sees only the entry with the highest tranid, so it has to be asked right after the action it
    // is meant to prove.
    QString lastAudit() { return one(QStringLiteral("select description from accesslog order by tranid desc limit 1")); }
    QTemporaryDir reports_;
    QByteArray oldReports_;
};

TEST_F(ExtrasTest, AnImageIsStoredWithItsFileAndShown) {
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    openOrder(t, id);
    t.Button225Click();
    EXPECT_FALSE(t.Panel103->isHidden());
    // Cells are addressed column first, then row: this is the key column of the first data row,
    // empty while the order has no images.
    EXPECT_EQ(t.sg33->cell(0, 1), QString());
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone images open."));
    t.Button227Click();
    EXPECT_FALSE(t.Panel104->isHidden());
    auto* said = t.Panel104->findChild<QLabel*>(QStringLiteral("UploadSaid"));
    // Too short, missing, or over the settings' limit: nothing stored, and why.
    const QString big = file(QStringLiteral("big-scan.jpeg"), QByteArray(2 * 1024 * 1024 + 10, 'x'));
    // Brings the limit down to 1 MB, so that the file of 2 MB and 10 bytes is over it.
    win->session.config.set(QStringLiteral("MaxUploadMB"), QStringLiteral("1"));
    struct Case {
        QString desc, path;
        const char* said;
    };
    // Each case is refused for a different reason. The first has a description of four letters and
    // also a file that is too big, yet the message must be about the description, so that check
    // comes first. The second names a file that was never written, and the third fails on its size
    // alone.
    const Case refused[] = {{QStringLiteral("Scan"), big, "more than five"},
                            {QStringLiteral("Front of the stone"), reports_.filePath(QStringLiteral("gone.jpg")), "gone.jpg"},
                            {QStringLiteral("Front of the stone"), big, "big-scan.jpeg"}};
    for (const Case& c : refused) {
        t.ImageDesc->setText(c.desc);
        t.ImageFile->setText(c.path);
        t.Button228Click();
        EXPECT_TRUE(said->text().contains(QString::fromLatin1(c.said))) << said->text().toStdString();
        // The upload panel stays open after a refusal, which is why the next case can fill in the
        // fields without opening it again.
        EXPECT_FALSE(t.Panel104->isHidden());
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from stoneimage")), QStringLiteral("0"));

    // Four bytes that are not plain ASCII and sixteen characters of text make the 20. Had the
    // picture passed through a text conversion on its way, the comparison with image1 would fail.
    const QByteArray picture("\xff\xd8\xff\xe0 a small picture", 20);
    // The answer to the file dialog is queued before Button230Click, which then takes it as the
    // chosen file.
    dialogs.files.push_back(file(QStringLiteral("front.jpeg"), picture));
    t.Button230Click();
    t.ImageDesc->setText(QStringLiteral("Front of the stone"));
    t.Button228Click();
    EXPECT_TRUE(t.Panel104->isHidden());
    const db::Row row = db().query(QStringLiteral("select tranid, imagetype, stoneref, description, image1 from stoneimage")).first();
    // The type is the last three characters of the file name, so front.jpeg gives peg. The file
    // written out further down must end in .jpeg again.
    EXPECT_EQ(row.str(u"imagetype"), QStringLiteral("peg"));
    EXPECT_EQ(row.str(u"stoneref"), QString::number(id));
    EXPECT_EQ(row.bytes(u"image1"), picture);
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone image uploaded : Grace Dube"));
    // A lost answer stores it once and says so.
    t.Button227Click();
    t.ImageDesc->setText(QStringLiteral("Back of the stone"));
    t.ImageFile->setText(file(QStringLiteral("back.png"), QByteArray("png bytes")));
    // The fault is tied to the stoneimage_add step: the row is committed, but the desk does not
    // hear of it. A plain repeat would store the picture twice.
    injectCommitFault(win->db(), CommitFault::Lost, {QStringLiteral("stoneimage_add")});
    t.Button228Click();
    // Taken away at once, so that the reads and saves that follow run normally.
    win->db().faults = nullptr;
    EXPECT_EQ(one(QStringLiteral("select count(*) from stoneimage where description = 'Back of the stone'")), QStringLiteral("1"));
    // The earlier refusals were told on the label, so this is the only dialog message of the test
    // so far.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(t.Panel104->isHidden());
    t.Button225Click();
    // Button225Click has loaded the list again; the front picture, stored first, is in row 1 under
    // its own tranid.
    ASSERT_EQ(t.sg33->cell(0, 1), row.str(u"tranid"));
    EXPECT_EQ(t.sg33->cell(3, 1), QStringLiteral("Front of the stone"));
    // Not a PDF: kept in a file of its own in the reports folder, its path shown.
    t.sg33SelectCell(0, 1);
    const QString shown = t.ImageSaid->text();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Saved as "))) << shown.toStdString();
    // "Saved as " is nine characters long, so the path starts at position 9.
    const QString written = shown.mid(9);
    EXPECT_TRUE(written.endsWith(QStringLiteral(".jpeg")));
    QFile back(written);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), picture);
    // A disk too full for it: said so, and nothing cut is left in the reports folder.
    const QStringList before = QDir(files::reportsFolder()).entryList(QDir::Files | QDir::Hidden);
    {
        // Set low enough that the 20 bytes of the picture cannot be written. The block ends the
        // limit before the folder is listed and the audit rows are read.
        FileSizeLimit limit(8);
        t.sg33SelectCell(0, 1);
    }
    EXPECT_TRUE(t.ImageSaid->text().contains(QStringLiteral("could not be written"))) << t.ImageSaid->text().toStdString();
    EXPECT_TRUE(t.ImageSaid->text().contains(QStringLiteral("File too large"))) << t.ImageSaid->text().toStdString();
    // Hidden files are part of both listings, so a half-written temporary file with a leading dot
    // would show up too.
    EXPECT_EQ(QDir(files::reportsFolder()).entryList(QDir::Files | QDir::Hidden), before);
    t.Button226Click();
    EXPECT_TRUE(t.Panel103->isHidden());
    // Closing the images writes the cancel entry even though two pictures were stored.
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone image upload cancel : Grace Dube"));
}

TEST_F(ExtrasTest, TheCallListsFuneralsSixToEighteenMonthsBack) {
    // Today is 31 March 2026: the bounds are 30 September 2024 and 30 September 2025.
    const QDateTime in(QDate(2025, 1, 10), QTime(8, 0));
    struct Case {
        const char* name;
        QString decid;
        QDateTime death;
        QString stonedesc;
        bool listed;
    };
    // Carries the same identity number as the case "a stone ordered" and is what keeps that
    // funeral off the list.
    givenOrder({{"decid", "6601015800011"}});
    // An order without an identity number must not push the other funerals off the list.
    givenOrder({{"decid", ""}});
    // Both bounds are themselves outside: midnight on 30 September 2024 and on 30 September 2025
    // is not listed. Counting six months back from 31 March lands on the 30th because September
    // has no 31st.
    const Case cases[] = {
        {"inside", QStringLiteral("6501015800010"), in, QString(), true},
        {"on the early bound", QStringLiteral("6501015800012"), QDateTime(QDate(2024, 9, 30), QTime(0, 0)), QString(), false},
        {"on the late bound", QStringLiteral("6501015800013"), QDateTime(QDate(2025, 9, 30), QTime(0, 0)), QString(), false},
        {"too recent", QStringLiteral("6501015800014"), QDateTime(QDate(2026, 1, 1), QTime(8, 0)), QString(), false},
        {"a stone with the funeral", QStringLiteral("6501015800015"), in, QStringLiteral("Granite"), false},
        {"a stone ordered", QStringLiteral("6601015800011"), in, QString(), false},
        {"no identity number", QString(), in, QString(), false},
        {"a second one inside", QStringLiteral("6501015800016"), in.addDays(1), QString(), true},
    };
    // The case's name is stored as the name of the deceased, which the list shows in column 4, so
    // the listed rows can be compared by name.
    for (const Case& c : cases) givenFuneral(c.decid, c.death, c.stonedesc, QString::fromLatin1(c.name));
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Button291Click();
    EXPECT_FALSE(t.Panel120->isHidden());
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone marketing open"));
    QStringList listed;
    for (const Case& c : cases)
        if (c.listed) listed << QString::fromLatin1(c.name);
    EXPECT_EQ(column(*t.sg31, 4), listed);
    // A funeral that has never been chosen has no row in tombmark and shows 0 for its mark.
    EXPECT_EQ(t.sg31->cell(0, 1), QStringLiteral("0"));
    EXPECT_TRUE(t.sg31->columnHidden(0));
    EXPECT_TRUE(t.sg31->columnHidden(7));

    // Chosen twice: one mark.
    t.sg31SelectCell(1, 1);
    const QString mark = t.sg31->cell(0, 1);
    // Choosing the row creates the mark; the second choice has to find it again instead of adding
    // another.
    EXPECT_NE(mark, QStringLiteral("0"));
    t.sg31SelectCell(1, 1);
    EXPECT_EQ(t.sg31->cell(0, 1), mark);
    EXPECT_EQ(one(QStringLiteral("select count(*) from tombmark")), QStringLiteral("1"));
    t.MarkNote->setText(QStringLiteral("No answer"));
    t.Button293Click();
    // Moves the clock from 10:00 to 11:30 between the two notes, so their stamps differ and their
    // order can be checked.
    sysinfo::setNow(QDateTime(QDate(2026, 3, 31), QTime(11, 30)));
    t.sg31SelectCell(1, 1);
    t.MarkNote->setText(QStringLiteral("Call back on Friday"));
    t.Button293Click();
    const QString me = win->session.UserName;
    // The newest note stands on top. Each has a line with the user and the time, then the text,
    // and the earlier note follows unchanged after a line break.
    EXPECT_EQ(one(QStringLiteral("select trancomm from tombmark where tranid = ?"), {mark}),
              me + QStringLiteral(" 31/Mar/2026 11:30:00\nCall back on Friday\n") + me + QStringLiteral(" 31/Mar/2026 10:00:00\nNo answer"));
    // Not to be phoned again, with no note: it leaves the list.
    t.sg31SelectCell(1, 1);
    // Saved without a note on purpose: the tick alone must be enough to take the funeral off the
    // list.
    t.MarkDont->setChecked(true);
    t.Button293Click();
    EXPECT_EQ(column(*t.sg31, 4), QStringList{QStringLiteral("a second one inside")});
    t.Button292Click();
    EXPECT_TRUE(t.Panel120->isHidden());
}

// Every cell of a listed row, hidden keys and dates too, as the lists show them.
TEST_F(ExtrasTest, TheCallListAndTheImagesShowEachRowWhole) {
    const qlonglong funeral = givenFuneral(QStringLiteral("6501015800010"), QDateTime(QDate(2025, 1, 10), QTime(8, 0)), QString(),
                                           QStringLiteral("Thabo Nkosi"));
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}});
    // One insert adds both pictures, so their keys follow each other and the second is checked
    // below as first + 1. The second has no date, to see that its cell stays blank.
    db().exec(QStringLiteral("insert into stoneimage (stoneref, user, description, datemod, imagetype) values "
                             "(?, 'Clerk One', 'Front of the stone', '2026-03-02 14:05:09', 'peg'), (?, 'Clerk Two', 'Undated', null, 'pdf')"),
              {QString::number(id), QString::number(id)});
    const QString first = one(QStringLiteral("select min(tranid) from stoneimage"));
    TombPan& t = open(QStringLiteral("Head Office"));
    t.Button291Click();
    const auto row = [](const ui::StringGrid& g, int r) {
        QStringList cells;
        // Goes by the grid's own number of columns, hidden ones included, so a column added to the
        // list makes the comparison fail.
        for (int c = 0; c < g.colCount(); ++c) cells << g.cell(c, r);
        return cells;
    };
    // The row starts with the mark, still 0, and ends with the funeral's number; these are the two
    // columns the list hides.
    EXPECT_EQ(row(*t.sg31, 1), (QStringList{"0", "Lerato Dube", "Daughter", ui::shortDate(QDate(2025, 1, 10)), "Thabo Nkosi", "Borelo",
                                            "0825550100", QString::number(funeral)}));
    t.Button292Click();
    openOrder(t, id);
    t.Button225Click();
    EXPECT_EQ(row(*t.sg33, 1), (QStringList{first, "Clerk One", ui::shortDate(QDate(2026, 3, 2)) + QStringLiteral(" 14:05:09"), "Front of the stone"}));
    EXPECT_EQ(row(*t.sg33, 2), (QStringList{QString::number(first.toLongLong() + 1), "Clerk Two", QString(), "Undated"}));
}

TEST_F(ExtrasTest, TwoWorkstationsChoosingOneNewFuneralShareOneMark) {
    const auto ws = workstations(2);
    qlonglong got[2] = {0, 0};
    // Both threads read this number during a round, and it is raised only in the check afterwards.
    // The four rounds thus race over funerals 1 to 4, each without a mark when its round begins.
    int funeral = 1;
    // Each thread uses its own workstation and writes only its own element of got, so the two
    // results need no lock.
    raceRounds(
        2, 4, [&](int t, int) { got[t] = tombstones::markOf(*ws[size_t(t)], QString::number(funeral)).tranid; },
        [&](int round) {
            EXPECT_EQ(one(QStringLiteral("select count(*) from tombmark where funid = ?"), {QString::number(funeral)}), QStringLiteral("1"))
                << "round " << round;
            EXPECT_EQ(got[0], got[1]) << "round " << round;
            // Both elements start at 0, so two calls that came back with nothing would also agree;
            // this check rules that out.
            EXPECT_NE(got[0], 0) << "round " << round;
            ++funeral;
        });
}

TEST_F(ExtrasTest, ThePolicyViewShowsTheMemberAndItsDependants) {
    // M1001 is the member on the order. The other two are people with policies of their own, whose
    // idno is also found among the member's dependants.
    db().exec(QStringLiteral("insert into lededata (lidno, sur, ini, idno, status, joindat, datadr) values "
                             "('M1001', 'Dube', 'G', '5001015800080', 3, '2010-01-15', '2015-03-20'), "
                             "('M2002', 'Dube', 'S', '8001015800081', 8, '2011-01-01', '2012-01-01'), "
                             "('M3003', 'Dube', 'P', '8101015800082', 6, '2011-01-01', '2012-01-01')"));
    // Three dependants are on file. Active and Re-Joined both count as active and Cancelled does
    // not, which gives the 3 and the 2 expected below.
    db().exec(QStringLiteral("insert into afhank (lidno, idno, status) values ('M1001', '8001015800081', 'Active'), "
                             "('M1001', '8101015800082', 'Re-Joined'), ('M1001', '12345', 'Cancelled')"));
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"ismemb", "M1001"}});
    const qlonglong none = givenOrder({{"Deceased", "Nobody"}, {"ismemb", "M9999"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    openOrder(t, id);
    t.Button377Click();
    EXPECT_FALSE(t.PolicyInfo->isHidden());
    // The time is counted from joindat to datadr, not to today: 15 January 2010 to 20 March 2015
    // is five years and two months, with the five days left over dropped.
    EXPECT_EQ(t.PolJoin->text(), QStringLiteral("15/Jan/2010 5 Years , 2 Months"));
    EXPECT_EQ(t.PolStatus->text(), QStringLiteral("Active"));
    EXPECT_EQ(t.PolDeps->text(), QStringLiteral("3"));
    EXPECT_EQ(t.PolActive->text(), QStringLiteral("2"));
    // The dependant's identity number leads to policy M2002, shown with its status, surname and
    // initials. M3003 has a matching number too but gets no line, and 12345 belongs to nobody in
    // lededata.
    EXPECT_EQ(t.DepLine[0]->text(), QStringLiteral("M2002 8 Dube S"));
    EXPECT_EQ(t.DepLine[1]->text(), QString());
    EXPECT_FALSE(t.DepCaption[0]->isHidden());
    EXPECT_TRUE(t.DepCaption[1]->isHidden());
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone more info : Grace Dube"));
    // A member not on file leaves nothing of the last one shown.
    t.Button6Click();
    openOrder(t, none);
    t.Button377Click();
    EXPECT_EQ(t.PolStatus->text(), QString());
    // The count must be blank, not 0 and not the 3 of the member shown before.
    EXPECT_EQ(t.PolDeps->text(), QString());
    EXPECT_EQ(t.DepLine[0]->text(), QString());
    // A branch sees no panel; the row is written all the same.
    TombPan& b = open(QStringLiteral("Borelo"));
    openOrder(b, id);
    b.Button377Click();
    EXPECT_TRUE(b.PolicyInfo->isHidden());
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone more info : Grace Dube"));
}

TEST_F(ExtrasTest, ManagementCommentsAreSavedOnlyByTheListedUsers) {
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"mancomm", "old"}});
    // The user who is not listed has to go first: that save is refused, so the second round still
    // finds the text "old" in the memo.
    for (const bool listed : {false, true}) {
        TombPan& t = open(QStringLiteral("Head Office"), QString(141, QLatin1Char('1')),
                          listed ? QStringLiteral("Silas Varnell") : QStringLiteral("Tomb Clerk"));
        openOrder(t, id);
        t.Button428Click();
        EXPECT_EQ(t.MgmtMemo->toPlainText(), QStringLiteral("old"));
        EXPECT_EQ(t.Button430->isHidden(), !listed);
        t.MgmtMemo->setPlainText(QStringLiteral("kept"));
        // Called directly even when the button is hidden, to show that the handler itself refuses
        // and does not rely on the button being out of reach.
        t.Button430Click();
        EXPECT_EQ(one(QStringLiteral("select mancomm from tombstone where tranid = ?"), {id}), listed ? QStringLiteral("kept") : QStringLiteral("old"));
        // The panel closes only after a save; on a refusal it stays open with the reason on
        // MgmtSaid.
        EXPECT_EQ(t.Panel131->isHidden(), listed);
        if (!listed) {
            EXPECT_FALSE(t.MgmtSaid->text().isEmpty());
        }
    }
}

TEST_F(ExtrasTest, TheFuneralViewHandsTheFuneralToTheWizard) {
    // The funeral and the order share an identity number, and that is the link the view follows;
    // the names on the two differ.
    const qlonglong funeral = givenFuneral(QStringLiteral("5501015800089"), QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"decid", "5501015800089"}});
    TombPan& t = open(QStringLiteral("Head Office"));
    openOrder(t, id);
    t.Button356Click();
    auto* f = win->get<FuneralsApi>();
    ASSERT_NE(f, nullptr);
    // NewFun has to be off, so that the wizard shows the funeral found and does not begin a new
    // one.
    EXPECT_FALSE(f->arrangement().NewFun);
    EXPECT_EQ(f->arrangement().FunSel, funeral);
    EXPECT_EQ(lastAudit(), QStringLiteral("Tombstone funeral viewed : Grace Dube"));
    // An order whose identity number no funeral has: the wizard keeps what it held.
    const qlonglong other = givenOrder({{"Deceased", "Nobody"}, {"decid", ""}});
    openOrder(t, other);
    t.Button356Click();
    EXPECT_EQ(f->arrangement().FunSel, funeral);
    EXPECT_TRUE(t.StoneSaid->text().contains(QStringLiteral("No funeral arrangement")));
}

TEST_F(ExtrasTest, TheExtraPanelsLookWholeOnEveryScreen) {
    for (int i = 0; i < 12; ++i)
        givenFuneral(QStringLiteral("65010158%1").arg(i, 5, 10, QLatin1Char('0')), QDateTime(QDate(2025, 1, 10 + i), QTime(8, 0)));
    const qlonglong id = givenOrder({{"Deceased", "Grace Dube"}, {"balance", "900"}, {"ismemb", "M1"}});
    for (int i = 0; i < 6; ++i)
        db().exec(QStringLiteral("insert into stoneimage (stoneref, user, description, datemod, imagetype) values (?, 'Clerk', 'Scan', now(), 'pdf')"),
                  {QString::number(id)});
    for (const QSize& screen : checkedScreens()) {
        // Set before open(), so that the panel is laid out for this size from the start.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        TombPan& t = open(QStringLiteral("Head Office"));
        // No order made here has this number, so the search ends with its not-found notice, and
        // the layout is checked with that showing.
        t.Edit441->setText(QStringLiteral("123"));
        t.Button224Click();
        EXPECT_WHOLE(&t);
        t.Button291Click();
        // The layout is checked with a row chosen, as an operator would have it when writing a
        // note.
        t.sg31SelectCell(1, 1);
        EXPECT_WHOLE(&t);
        t.Button292Click();
        openOrder(t, id);
        // The order matters: the upload panel is reached from the images view, so that comes just
        // before it. Nothing here closes one view before the next is opened. The lambdas refer to
        // this round's t and must not outlive it.
        const std::pair<const char*, std::function<void()>> views[] = {
            {"order request", [&] { t.Button365Click(); }}, {"images", [&] { t.Button225Click(); }},
            {"upload", [&] { t.Button227Click(); }},        {"policy", [&] { t.Button377Click(); }},
            {"management", [&] { t.Button428Click(); }},    {"more words", [&] { t.Button357Click(); }}};
        for (const auto& [what, show] : views) {
            SCOPED_TRACE(what);
            show();
            screenshot(&t, QStringLiteral("Tomb-%1-%2").arg(QString::fromLatin1(what)).arg(screen.width()));
            EXPECT_WHOLE(&t);
        }
    }
}

}  // namespace
