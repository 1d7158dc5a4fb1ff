// Parts, warranty, consumables with their reports, and the vehicle documents.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include "FleetFixture.h"
#include "fleet/Stores.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "shell/SharedPanels.h"

using namespace testing_hvx;

namespace {

// Adds to the fleet fixture a reports folder inside the test's temporary folder, helpers for stock
// rows and files, and a reset of the external opener. The tests drive the panel as a user would,
// by filling boxes and clicking, and then read the database, the grids and the files.
class StoresTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        qputenv("HVX_REPORTS", QDir(tmp->path()).filePath(QStringLiteral("reports")).toUtf8());
    }
    // The tests install openers that hold references to their own local lists. Those lists are
    // gone by now, so the opener is replaced before the base class tears down. The environment
    // variable belongs to the whole process and would otherwise reach later tests.
    void TearDown() override {
        fleet::openExternally() = [](const QString&) { return false; };
        qunsetenv("HVX_REPORTS");
        FleetTest::TearDown();
    }
    void givenStock(const QString& code, const QString& branch, const QString& description, int onHand) {
        db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, stockmeas) values (?, ?, ?, ?, 'Can')"),
                  {code, branch, description, onHand});
    }
    // The query selects OnHand itself, so count serves here to fetch one number, not to count
    // rows.
    int onHand(const QString& description, const QString& branch) {
        return int(count(QStringLiteral("select OnHand from stock where Description = ? and Branch = ?"), {description, branch}));
    }
    // The QFile closes when it goes out of scope, which flushes the bytes before the caller uses
    // the path. Opening does not create folders, so any subfolder in the name must exist already.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(tmp->path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(StoresTest, OrderPartAndWarranty) {
    givenVehicle(QStringLiteral("PART 1"));
    open();
    load(QStringLiteral("PART 1"));
    p->Edit480->setText(QStringLiteral("Fan"));
    p->Edit481->setText(QStringLiteral("2"));
    p->Edit482->setText(QStringLiteral("150"));
    p->Edit483->setText(QStringLiteral("4711"));
    // "Fan" is refused as a part. The other three boxes are not typed again before the second
    // click, so the description is all that changes between refusal and success.
    p->Button266Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehpart")), 0);
    p->Edit480->setText(QStringLiteral("Fan belt X"));
    p->Button266Click();
    const db::Result r = db().query(QStringLiteral("select * from vehpart"));
    ASSERT_EQ(r.size(), 1u);
    // A new order fills the three partrec columns with fixed values, N, None and 1 January 2001,
    // not with nulls. Code reading them must not take that date for a real one.
    EXPECT_EQ(r.first().str(u"partrec"), QStringLiteral("N"));
    EXPECT_EQ(r.first().str(u"partrecwho"), QStringLiteral("None"));
    EXPECT_EQ(r.first().date(u"partrecwhen"), QDate(2001, 1, 1));
    // Cells are addressed as column, then row, and row 0 is the header, so this is the first part
    // listed.
    EXPECT_EQ(p->sg23->cell(5, 1), QStringLiteral("N"));
    EXPECT_EQ(p->Edit480->text(), QString());
    // The row has no key: it asks nothing.
    p->sg23SelectCell(0, 1);
    EXPECT_TRUE(p->Panel111->isHidden());
    p->Edit484->setText(QStringLiteral("45000"));
    p->Edit485->setText(QStringLiteral("Water pump"));
    p->Button271Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehwar where regnr = 'PART 1' and vehkm = '45000'")), 1);
    EXPECT_EQ(p->sg26->cell(2, 1), QStringLiteral("Water pump"));
    // The test typed no name: the click supplies it along with the kilometres and the description.
    EXPECT_EQ(p->sg26->cell(3, 1), QStringLiteral("John Smith"));
}

TEST_F(StoresTest, OrderLinesAreNeverMarkedAsVehicleParts) {
    givenVehicle(QStringLiteral("PART 2"));
    db().exec(QStringLiteral("insert into orders (ordcat, Item1, Item1Quan, veh1) values ('Parts', 'Brake pads', '2', 'PART 2')"));
    // The key has to be read before the next insert, which would replace it.
    const qlonglong order = qlonglong(db().lastInsertId());
    // A vehicle part row whose key happens to be the order's.
    db().exec(QStringLiteral("insert into vehpart (tranid, vehreg, part, partrec) values (?, 'PART 9', 'Mirror', 'N')"), {order});
    open();
    load(QStringLiteral("PART 2"));
    p->sg23SelectCell(0, 1);
    // Unlike the row in the test before, an order line does bring up the question, so the click
    // below really reaches the marking code.
    ASSERT_FALSE(p->Panel111->isHidden());
    EXPECT_EQ(p->Label1790->text(), QStringLiteral("2 X Brake pads"));
    p->Button267Click();
    // Had the order's key been used on vehpart, the mirror of PART 9 would have lost its N. The
    // click answers with a single message instead.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehpart where partrec = 'N'")), 1);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(StoresTest, ConsumablesInAndOut) {
    givenVehicle(QStringLiteral("CONS 1"));
    // The same code and description at two branches shows whether a posting touches Head Office
    // alone. Polish is kept only at Borelo, for the refused case further down.
    givenStock(QStringLiteral("ve001"), QStringLiteral("Head Office"), QStringLiteral("Engine oil 5L"), 10);
    givenStock(QStringLiteral("ve001"), QStringLiteral("Borelo"), QStringLiteral("Engine oil 5L"), 4);
    givenStock(QStringLiteral("ve002"), QStringLiteral("Borelo"), QStringLiteral("Polish"), 4);
    open();
    p->Button261Click();
    // Three stock rows and the header make four. The box below offers each description once, so
    // the oil held at two branches counts as one and there are two entries.
    EXPECT_EQ(p->sg30->rowCount(), 4);
    EXPECT_EQ(p->ComboBox127->count(), 2);
    pick(p->ComboBox126, QStringLiteral("CONS 1"));
    pick(p->ComboBox127, QStringLiteral("Engine oil 5L"));
    p->Edit477->setText(QStringLiteral("3"));
    p->Edit479->setText(QStringLiteral("84100"));
    p->Button263Click();
    // 10 - 3 = 7 at Head Office, while Borelo keeps its 4. The journal row below must carry both
    // ends of the same sum, 10 before and 7 after.
    EXPECT_EQ(onHand(QStringLiteral("Engine oil 5L"), QStringLiteral("Head Office")), 7);
    EXPECT_EQ(onHand(QStringLiteral("Engine oil 5L"), QStringLiteral("Borelo")), 4);
    const db::Result m = db().query(QStringLiteral("select * from stockmove"));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m.first().str(u"vehreg"), QStringLiteral("CONS 1"));
    EXPECT_EQ(m.first().str(u"stockbef"), QStringLiteral("10"));
    EXPECT_EQ(m.first().str(u"stockaft"), QStringLiteral("7"));
    EXPECT_EQ(m.first().str(u"vehkm"), QStringLiteral("84100"));
    EXPECT_EQ(m.first().str(u"MoveAmount"), QStringLiteral("3"));
    EXPECT_EQ(p->sg30->cell(1, 1), QStringLiteral("7"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle consumables outgoing stock"));
    // Head Office does not stock polish: nothing moves, the audit row stays.
    pick(p->ComboBox126, QStringLiteral("CONS 1"));
    pick(p->ComboBox127, QStringLiteral("Polish"));
    p->Edit477->setText(QStringLiteral("1"));
    p->Edit479->setText(QStringLiteral("84100"));
    QStringList sent;
    // The hook serves as a recorder here: it notes the start of each statement once, before it
    // runs, and returns false. The list is printed only if the limit on round trips below is
    // broken.
    win->db().faults = [&](bool after, const QString& sql) {
        if (!after) sent << sql.left(60);
        return false;
    };
    // The counter keeps running for the whole connection, so the difference covers this click
    // alone.
    const auto before = win->db().stats().roundTrips;
    p->Button263Click();
    // The right as it stands, then the posting's save.
    EXPECT_LE(win->db().stats().roundTrips - before, 5u) << sent.join(QLatin1Char('\n')).toStdString();
    // The hook refers to the local list and is removed before the window can outlive it.
    win->db().faults = nullptr;
    EXPECT_EQ(onHand(QStringLiteral("Polish"), QStringLiteral("Borelo")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove")), 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle consumables outgoing stock"));
    // Received stock moves on hand with its journal row.
    pick(p->ComboBox128, QStringLiteral("Engine oil 5L"));
    p->Edit478->setText(QStringLiteral("5"));
    p->Button264Click();
    // The 7 left after the first posting plus 5 received make 12, and the journal row must show
    // that same 12 as the stock on hand.
    EXPECT_EQ(onHand(QStringLiteral("Engine oil 5L"), QStringLiteral("Head Office")), 12);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockmove where MoveAmount = '5' and StockOnHand = 12")), 1);
    // A typed amount that is no whole number moves nothing.
    pick(p->ComboBox128, QStringLiteral("Engine oil 5L"));
    p->Edit478->setText(QStringLiteral("two"));
    p->Button264Click();
    EXPECT_EQ(onHand(QStringLiteral("Engine oil 5L"), QStringLiteral("Head Office")), 12);
}

TEST_F(StoresTest, ReportsNeverOverwriteOneAnother) {
    givenVehicle(QStringLiteral("CONS 1"));
    db().exec(QStringLiteral("insert into stockmove (StockCode, Description, MoveAmount, MoveDate, `User`, vehreg, stockaft) values "
                             "('ve001', 'Engine oil', '3', '2015-01-29 10:00', 'Ann', 'CONS 1', 7)"));
    givenStock(QStringLiteral("ve001"), QStringLiteral("Head Office"), QStringLiteral("Engine oil"), 7);
    // The clock stands still, so both runs build their file names from the same 9:05:07, written
    // 9-5-7 without leading zeros. Without a way round a taken name, the second run would write
    // over the first.
    sysinfo::setNow(QDateTime(QDate(2015, 1, 30), QTime(9, 5, 7)));
    open();
    p->Button261Click();
    for (int run = 0; run < 2; ++run) {
        p->CheckBox398->setChecked(true);
        pick(p->ComboBox129, QStringLiteral("CONS 1"));
        p->CheckBox400->setChecked(true);
        p->CheckBox399->setChecked(true);   // same day both ends: no file
        p->Button265Click();
    }
    const QDir reports(files::reportsFolder());
    // Two files of each kind prove that both runs were kept. The pattern wants the time straight
    // after veh_cons_, so it does not count the onhand files as well.
    EXPECT_EQ(reports.entryList({QStringLiteral("veh_cons_9-5-7*.csv")}).size(), 2);
    EXPECT_EQ(reports.entryList({QStringLiteral("veh_cons_onhand_9-5-7*.csv")}).size(), 2);
    EXPECT_EQ(reports.entryList({QStringLiteral("veh_cons_move_*")}).size(), 0);
    // The report that wrote no file leaves its box ticked.
    EXPECT_TRUE(p->CheckBox399->isChecked());
    QFile f(reports.filePath(QStringLiteral("veh_cons_9-5-7.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared, so the spaces around the header's commas, the CRLF line ends and
    // the date without its time are all part of the format. The file without a suffix must exist.
    EXPECT_EQ(f.readAll(), QByteArray("Vehicle , Stock Description , Amount , Date , User , Stock After\r\nCONS 1,Engine oil,3,29/Jan/2015,Ann,7\r\n"));
}

TEST_F(StoresTest, EachDocumentTypeIsStoredAndOpened) {
    // The two registrations cover both ways to a table: digits lead to vehimage123 and the fixed
    // name to vehimage10001.
    givenVehicle(QStringLiteral("ABC 123 GP"));
    givenVehicle(QStringLiteral("hvx zn"));
    QStringList opened;
    fleet::openExternally() = [&](const QString& path) {
        opened << path;
        return true;
    };
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString jpg = QDir(tmp->path()).filePath(QStringLiteral("disk.JPG"));
    // This one has to be a real picture, as the panel shows it itself. The other two uploads carry
    // just a few bytes, and their type is taken from the file name.
    img.save(jpg, "JPG");
    open();
    p->Button207Click();
    struct Up { QString path, reg, type, description; };
    const Up uploads[] = {
        {jpg, QStringLiteral("ABC 123 GP"), QStringLiteral("Licence-Disk"), QStringLiteral("Licence disk 2015")},
        {file(QStringLiteral("sheet.xlsx"), "PK\x03\x04"), QStringLiteral("ABC 123 GP"), QStringLiteral("Reports"), QStringLiteral("Costs")},
        {file(QStringLiteral("logbook.pdf"), QByteArray("%PDF-1.4\n%%EOF\n")), QStringLiteral("hvx zn"), QStringLiteral("Log-Book"),
         QStringLiteral("Logbook")},
    };
    for (const Up& u : uploads) {
        p->Button208Click();
        p->Edit404->setText(u.path);
        pick(p->ComboBox101, u.reg);
        pick(p->ComboBox102, u.type);
        p->Edit405->clear();
        // The refused click must leave the panel open with the path and both choices in place,
        // because only the description is added before the second click.
        p->Button210Click();   // no description: nothing stored
        EXPECT_FALSE(p->Panel97->isHidden());
        p->Edit405->setText(u.description);
        p->Button210Click();
        EXPECT_TRUE(p->Panel97->isHidden());
    }
    // Each document was clicked twice and is stored once: the picture and the sheet make two.
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage123 where vehreg = 'ABC 123 GP'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage123 where imagetype = 'xlsx'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage10001 where imagetype = 'pdf' and length(image1) > 0")), 1);
    // Listing: a registration with every type, then one type.
    pick(p->ComboBox99, QStringLiteral("ABC 123 GP"));
    pick(p->ComboBox100, QStringLiteral("All"));
    // Called once both boxes are set, so that the list answers to the registration and the type
    // together.
    p->combobox99Change();
    ASSERT_EQ(p->sg39->rowCount(), 3);
    EXPECT_EQ(p->sg39->cell(4, 1), QStringLiteral("Licence disk 2015"));
    p->sg39SelectCell(1, 1);
    auto* viewer = win->get<ViewImagePanel>();
    EXPECT_FALSE(viewer->isHidden());
    EXPECT_EQ(viewer->Label687->text(), QStringLiteral("JPG"));
    // The path is copied out of the label because the file is looked for again after the panel has
    // closed.
    const QString shown = viewer->Label671->text();
    EXPECT_TRUE(QFile::exists(shown));
    p->sg39SelectCell(1, 2);
    // One opened file after two selections means the picture stayed in the panel's own viewer and
    // only the sheet went to the external opener.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QLatin1String(".xlsx")));
    // Each viewing gets a file of its own, so opening the sheet does not write over the picture
    // still on show.
    EXPECT_NE(opened.first(), shown);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Vehicle viewed : Reports"));
    pick(p->ComboBox100, QStringLiteral("Reports"));
    p->combobox99Change();
    EXPECT_EQ(p->sg39->rowCount(), 2);
    // Closing the panel removes the files written for viewing.
    p->Button215Click();
    EXPECT_FALSE(QFile::exists(shown));
    EXPECT_FALSE(QFile::exists(opened.first()));
}

TEST_F(StoresTest, WhatIsNoDocumentIsSavedWhereTheUserSaysAndNeverRun) {
    givenVehicle(QStringLiteral("RUN 9 GP"));
    // The registration's image table as an earlier upload leaves it, whichever
    // tests ran before this one in its process.
    db().exec(QStringLiteral("create table if not exists vehimage9 like vehimage"));
    QStringList opened;
    // The opener reports success and keeps the path, so a wrongly opened script would show up in
    // the list.
    fleet::openExternally() = [&](const QString& path) {
        opened << path;
        return true;
    };
    open();
    p->Button207Click();
    // The file name doubles as the description, which is why the messages further down quote
    // "tool.bat" and "run.desktop".
    auto upload = [&](const QString& name, const QByteArray& bytes) {
        p->Button208Click();
        p->Edit404->setText(file(name, bytes));
        pick(p->ComboBox101, QStringLiteral("RUN 9 GP"));
        pick(p->ComboBox102, QStringLiteral("General"));
        p->Edit405->setText(name);
        p->Button210Click();
    };
    // An empty file is refused at upload.
    upload(QStringLiteral("blank.pdf"), QByteArray());
    EXPECT_EQ(p->ImgMsg->text(), QStringLiteral("%1 is empty: nothing was uploaded.").arg(QDir(tmp->path()).filePath(QStringLiteral("blank.pdf"))));
    // The refusal leaves the upload panel open, and the next upload starts from that state.
    EXPECT_FALSE(p->Panel97->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage9")), 0);
    upload(QStringLiteral("tool.bat"), "@echo off\r\ndel /q *.*\r\n");
    upload(QStringLiteral("run.desktop"), "[Desktop Entry]\nExec=sh -c id\n");
    // Written straight into the table to get a row with the three-letter type, which the rules
    // turn into docx.
    db().exec(QStringLiteral("insert into vehimage9 (vehreg, `user`, description, datemod, imagetype, itype, image1) values "
                             "('RUN 9 GP', 'Old', 'Old letter', now(), 'ocx', 'General', 'PK')"));
    pick(p->ComboBox99, QStringLiteral("RUN 9 GP"));
    pick(p->ComboBox100, QStringLiteral("All"));
    p->combobox99Change();
    // The selections below go by row number, so this makes sure that the two scripts come first
    // and the letter third.
    ASSERT_EQ(p->sg39->cell(4, 3), QStringLiteral("Old letter"));
    const QString kept = QDir(tmp->path()).filePath(QStringLiteral("kept.bat"));
    // The answers are used up in order, one for each save dialog: a path for the first script and
    // an empty text, meaning cancelled, for the second.
    dialogs.files = {kept, QString()};
    p->sg39SelectCell(1, 1);   // saved where chosen, its bytes as stored
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    // The file is read without text mode, so a changed line end would be noticed.
    EXPECT_EQ(k.readAll(), QByteArray("@echo off\r\ndel /q *.*\r\n"));
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("\"tool.bat\" (.bat) is not a document or a picture, so it is not opened: it was saved as %1.").arg(kept));
    p->sg39SelectCell(1, 2);   // the save dialog cancelled
    EXPECT_EQ(lastOf(dialogs.messages),
              QStringLiteral("\"run.desktop\" (.desktop) is not a document or a picture, so it is not opened; it was not saved either."));
    EXPECT_TRUE(opened.isEmpty());
    // No copy for viewing may be left behind for a type that is only saved. This is checked before
    // the letter is opened, as that does need a file.
    EXPECT_TRUE(QDir(files::reportsFolder()).entryList({QStringLiteral("tempFile*")}).isEmpty());
    // A document stored with three letters opens as what it is.
    p->sg39SelectCell(1, 3);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QLatin1String(".docx")));
}

TEST_F(StoresTest, ImportIsTheAdministratorsAndReadsOnlyThePatternsFolder) {
    givenVehicle(QStringLiteral("IMP 7"));
    QDir(tmp->path()).mkpath(QStringLiteral("scans/sub"));
    // Only a and b can match. The jpg fails the pattern, and d lies one folder deeper, where a
    // search that went into subfolders would find it.
    for (const char* n : {"scans/a.pdf", "scans/b.pdf", "scans/c.jpg", "scans/sub/d.pdf"}) file(QString::fromLatin1(n), "%PDF-1.4");
    Operator admin = headOffice();
    admin.name = QStringLiteral("Mike Admin");
    // The right to import hangs on the operator's name being the AdminName of the configuration,
    // so the two must be the same text.
    Config::write(folder(), {{QStringLiteral("AdminName"), QStringLiteral("Mike Admin")}});
    open(admin);
    p->Button207Click();
    p->Button208Click();
    // The box that holds a single path for an ordinary upload takes a wildcard pattern here, and a
    // different button reads it.
    p->Edit404->setText(QDir(tmp->path()).filePath(QStringLiteral("scans/*.pdf")));
    pick(p->ComboBox101, QStringLiteral("IMP 7"));
    pick(p->ComboBox102, QStringLiteral("General"));
    p->Button223Click();
    const db::Result r = db().query(QStringLiteral("select description, imagetype from vehimage7 order by description"));
    ASSERT_EQ(r.size(), 2u);
    // No description was typed, so each row takes its file's name without the extension.
    EXPECT_EQ(r[0].str(u"description"), QStringLiteral("a"));
    EXPECT_EQ(r[1].str(u"imagetype"), QStringLiteral("pdf"));
    // Someone else is refused, whatever the panel shows.
    win->session.UserName = QStringLiteral("John Smith");
    p->Button223Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from vehimage7")), 2);
    EXPECT_FALSE(p->ImgMsg->text().isEmpty());
}

}  // namespace
