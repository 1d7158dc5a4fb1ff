/*
 * Drives the coffin catalogue window as an operator would and checks what it shows, stores and
 * caches. The fixture seeds stock at two branches; a test then logs an operator in, opens the
 * window from its menu action and works its widgets through small helpers that share the pointer
 * c. Outcomes are read from the widgets, from the stockpic table through db(), and from the files
 * in the temporary folder. The counters of the window's own connection tell a cached picture from
 * a fetched one, and a refused upload from one that was sent.
 */
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include "StockFixture.h"
#include "shared/Session.h"
#include "stock/Catalogue.h"
#include "stock/CataloguePanel.h"

using namespace testing_hvx;
namespace catalogue = stock::catalogue;

namespace {

// The right to upload goes by this name: admin() logs in with it, and the session handed straight
// to catalogue::upload has no other field set. Under another UserName the upload is refused.
const QString kAdmin = QStringLiteral("Orin Halvest");

// The size is what tells pictures apart later, since shown() reports nothing else: 300x200, 120x90
// and 64x48 are three successive pictures of one item. The format has to agree with the file name
// given at the upload, or the upload is refused.
QByteArray picture(QSize size, const char* format = "JPG") {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

class CatalogueTest : public StockTest {
protected:
    // The rows are picked for the edges of the lists: a stock code in lower case, one item out of
    // use, a code that starts with ST but is no tombstone, the same description at both branches,
    // and one item that only Castry has. The expected lists below depend on these rows and on
    // their order.
    void SetUp() override {
        StockTest::SetUp();
        givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 2);
        givenStock(QStringLiteral("cf002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket"), 1);
        givenStock(QStringLiteral("CFSP7"), QStringLiteral("Borelo"), QStringLiteral("Special Order 7"), 1);
        givenStock(QStringLiteral("ST001"), QStringLiteral("Borelo"), QStringLiteral("Granite Headstone"), 1);
        givenStock(QStringLiteral("STX01"), QStringLiteral("Borelo"), QStringLiteral("Stone Cleaner"), 1);
        givenStock(QStringLiteral("UR001"), QStringLiteral("Borelo"), QStringLiteral("Brass Urn"), 1);
        givenStock(QStringLiteral("CF001"), QStringLiteral("Castry"), QStringLiteral("Pine Casket"), 1);
        givenStock(QStringLiteral("CF003"), QStringLiteral("Castry"), QStringLiteral("Castry Casket"), 1);
        // Out of use, this item is expected to be missing from the "Coffins" list but still
        // present in the administrator's upload list.
        db().exec(QStringLiteral("update stock set canuse = 'NO' where StockCode = 'CFSP7'"));
    }
    // The window has its own database connection, so it is destroyed before the base fixture takes
    // down what it set up.
    void TearDown() override {
        win.reset();
        StockTest::TearDown();
    }
    // Registers the operator first, because the login needs the code and password on file. The
    // check is an EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
    CofCat* openCatalogue(const Operator& o = {}) {
        givenOperator(o);
        win = makeWindow();
        login(*win, o.code, o.password);
        EXPECT_TRUE(win->session.loggedIn);
        c = win->get<CofCat>();
        win->action(QStringLiteral("CoffinCatalogue1"))->trigger();
        return c;
    }
    // Placed at Head Office, where SetUp puts no stock, so whatever the upload list shows this
    // operator must come from other branches.
    static Operator admin() {
        Operator o;
        o.code = QStringLiteral("OHALVEST");
        o.name = kAdmin;
        o.branch = QStringLiteral("Head Office");
        return o;
    }
    // Keeps order and duplicates, so a comparison with its result checks both.
    QStringList entries(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // Setting the index from code does not count as a choice by the user, so the select handler is
    // called by hand. A name that is not in the box gives index -1.
    void category(const QString& name) {
        c->ComboBox171->setCurrentIndex(c->ComboBox171->findText(name));
        c->ComboBox171Select();
    }
    // The file is closed when f goes out of scope, so the bytes are on disk before the caller uses
    // the path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(tmp->path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Stores a picture as the administrator does it on the upload box.
    void upload(const QString& description, const QString& fileName, const QString& path) {
        // This opens the upload box and reads its list again, so it has to come before the item is
        // looked up. An empty description matches no entry and leaves the index at -1; one listed
        // twice takes the first match.
        c->Button393->click();
        c->ComboBox173->setCurrentIndex(c->ComboBox173->findText(description));
        c->Edit597->setText(fileName);
        c->Edit598->setText(path);
        c->Button396->click();
    }
    // Shows an item's picture; the round trips it took (a statement's first
    // prepare on the connection is the connection's, not the view's).
    quint64 view(const QString& description) {
        // A copy, taken before the item is chosen, because choosing it moves the counters. If
        // round trips rise by 3 and prepares by 1, the result is 2.
        const db::Connection::Stats before = win->db().stats();
        c->ComboBox172->setCurrentIndex(c->ComboBox172->findText(description));
        const db::Connection::Stats& after = win->db().stats();
        return (after.roundTrips - after.prepares) - (before.roundTrips - before.prepares);
    }
    // A box without a picture gives an empty size, so a comparison with a real size also proves
    // that something is shown.
    QSize shown() { return c->Image7->pixmap().size(); }

    // Belongs to the window opened last. After win.reset() it must not be used until openCatalogue
    // has set it again.
    CofCat* c = nullptr;
};

TEST_F(CatalogueTest, EachCategoryListsTheOwnBranchsItemsAndTheUploadListEveryBranchs) {
    openCatalogue();
    ASSERT_FALSE(c->isHidden());
    EXPECT_TRUE(c->Panel31->isHidden());
    category(QStringLiteral("Coffins"));
    // The code cf002 counts as a coffin despite its lower case; the item out of use and Castry's
    // own casket are left out.
    EXPECT_EQ(entries(c->ComboBox172), (QStringList{QStringLiteral("Pine Casket"), QStringLiteral("Oak Casket")}));
    category(QStringLiteral("Tombstones"));
    // Stone Cleaner has the code STX01 and stays out, so a match on the letters ST alone would
    // fail here.
    EXPECT_EQ(entries(c->ComboBox172), QStringList{QStringLiteral("Granite Headstone")});
    category(QStringLiteral("Urns"));
    EXPECT_EQ(entries(c->ComboBox172), QStringList{QStringLiteral("Brass Urn")});
    // A typed category that does not exist has to empty the list, which still holds the urn from
    // the step before.
    c->ComboBox171->setCurrentIndex(-1);
    c->ComboBox171->setEditText(QStringLiteral("Vases"));
    c->ComboBox171Select();
    EXPECT_EQ(entries(c->ComboBox172), QStringList());

    // Anyone but the administrator is told so at "Upload".
    c->Button393->click();
    EXPECT_TRUE(c->Panel31->isHidden());
    EXPECT_EQ(c->CatalogueMessage->text(), catalogue::text::kNotAdministrator);
    EXPECT_FALSE(c->CatalogueMessage->isHidden());

    win.reset();
    openCatalogue(admin());
    c->Button393->click();
    EXPECT_FALSE(c->Panel31->isHidden());
    // Seven of the eight seeded rows: Pine Casket appears once for each branch, the item out of
    // use is included, and Stone Cleaner is not.
    EXPECT_EQ(entries(c->ComboBox173),
              (QStringList{QStringLiteral("Pine Casket"), QStringLiteral("Oak Casket"), QStringLiteral("Special Order 7"),
                           QStringLiteral("Pine Casket"), QStringLiteral("Castry Casket"), QStringLiteral("Granite Headstone"),
                           QStringLiteral("Brass Urn")}));
    c->Button395->click();
    EXPECT_TRUE(c->Panel31->isHidden());
}

// The administrator's upload is shown at every branch, cached under the row's
// key whatever name was typed; a later picture replaces a cached one.
TEST_F(CatalogueTest, PicturesAreStoredShownCachedAndReplaced) {
    openCatalogue(admin());
    const QByteArray first = picture({300, 200});
    // Queued as the answer to the file dialog that Button394 opens; the chosen path then lands in
    // Edit598.
    dialogs.files.push_back(file(QStringLiteral("pine photo.jpg"), first));
    c->Button393->click();
    c->Button394->click();
    EXPECT_TRUE(c->Edit598->text().endsWith(QLatin1String("pine photo.jpg")));
    // The typed name climbs out of its folder with both kinds of slash. It is kept in the row as
    // typed, and the checks further down show that it has no part in the path of the cached file.
    upload(QStringLiteral("Pine Casket"), QStringLiteral("..\\..\\evil/../pine.jpg"), c->Edit598->text());
    EXPECT_EQ(c->UploadMessage->text(), QStringLiteral("The picture of Pine Casket is stored."));
    const auto rows = db().query(QStringLiteral("select tranid, stockcode, filname, stpic from stockpic"));
    ASSERT_EQ(rows.size(), 1u);
    // The column stockcode holds the item's description, not its code.
    EXPECT_EQ(rows.first().str(u"stockcode"), QStringLiteral("Pine Casket"));
    EXPECT_EQ(rows.first().str(u"filname"), QStringLiteral("..\\..\\evil/../pine.jpg"));
    EXPECT_EQ(rows.first().bytes(u"stpic"), first);
    const qlonglong firstKey = rows.first().toInt(u"tranid");

    // A cashier at Castry: fetched once, then from the cache with a version check.
    win.reset();
    Operator cashier;
    cashier.branch = QStringLiteral("Castry");
    openCatalogue(cashier);
    category(QStringLiteral("Coffins"));
    // Two round trips when the picture has to be fetched, one when the cached file is still
    // current. The later counts in this test follow the same rule.
    EXPECT_EQ(view(QStringLiteral("Pine Casket")), 2u);
    EXPECT_EQ(shown(), QSize(300, 200));
    const QString cached = catalogue::cacheFile(folder(), firstKey, catalogue::Kind::Jpeg);
    EXPECT_EQ(QFileInfo(cached).fileName(), QStringLiteral("stockpic-%1.jpg").arg(firstKey));
    EXPECT_TRUE(QFile::exists(cached));
    // Clears the choice so that picking the same item again is a change of index; without a change
    // the combo box would not signal and nothing would be looked up.
    c->ComboBox172->setCurrentIndex(-1);
    EXPECT_TRUE(c->Image7->pixmap().isNull());
    EXPECT_EQ(view(QStringLiteral("Pine Casket")), 1u);
    EXPECT_EQ(shown(), QSize(300, 200));
    // Nothing was written under the typed name, here or above.
    QStringList written;
    for (QDirIterator it(tmp->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".jpg"))) written << QDir(tmp->path()).relativeFilePath(f);
    }
    // The iterator promises no order, so the list is sorted; the capital K then comes before the
    // small p.
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("KORVEL6/Catalogue/stockpic-%1.jpg").arg(firstKey), QStringLiteral("pine photo.jpg")}));

    // Reopening keeps the last picture until an item is chosen.
    c->Button392->click();
    EXPECT_TRUE(c->isHidden());
    win->action(QStringLiteral("CoffinCatalogue1"))->trigger();
    EXPECT_EQ(shown(), QSize(300, 200));
    EXPECT_EQ(c->ComboBox172->count(), 0);

    // A second upload: the workstation that cached the first shows the newest.
    const QByteArray second = picture({120, 90}, "BMP");
    // Called directly on the test's connection, so the open window learns of the new picture only
    // from its own version check. An empty result means success, and the ending .BMP is accepted
    // in capitals.
    ASSERT_EQ(catalogue::upload(db(), [] {
                  Session s;
                  s.UserName = kAdmin;
                  return s;
              }(), QStringLiteral("Pine Casket"), QStringLiteral("pine.BMP"), file(QStringLiteral("second.bmp"), second)),
              QString());
    // The item list was empty after reopening, so the category has to be chosen again before an
    // item can be found.
    category(QStringLiteral("Coffins"));
    EXPECT_EQ(view(QStringLiteral("Pine Casket")), 2u);
    EXPECT_EQ(shown(), QSize(120, 90));
    // The stored picture changed under its row: the cache is rewritten.
    const QByteArray third = picture({64, 48}, "BMP");
    // The row keeps its key and only the picture changes, so a check of the key alone would go on
    // showing the 120x90 picture.
    db().exec(QStringLiteral("update stockpic set stpic = ? where stockcode = 'Pine Casket' and filname = 'pine.BMP'"), {third});
    c->ComboBox172->setCurrentIndex(-1);
    EXPECT_EQ(view(QStringLiteral("Pine Casket")), 2u);
    EXPECT_EQ(shown(), QSize(64, 48));
    c->ComboBox172->setCurrentIndex(-1);
    EXPECT_EQ(view(QStringLiteral("Pine Casket")), 1u);

    // An item without a picture shows an empty box and no message.
    EXPECT_EQ(view(QStringLiteral("Castry Casket")), 1u);
    EXPECT_TRUE(c->Image7->pixmap().isNull());
    EXPECT_TRUE(c->CatalogueMessage->isHidden());
    // A stored picture that is not what its name says: an empty box that says why.
    db().exec(QStringLiteral("insert into stockpic (stockcode, filname, stpic) values ('Castry Casket', 'castry.jpg', 'not a picture')"));
    c->ComboBox172->setCurrentIndex(-1);
    // The count is ignored here; only the empty box and its message matter.
    view(QStringLiteral("Castry Casket"));
    EXPECT_TRUE(c->Image7->pixmap().isNull());
    EXPECT_EQ(c->CatalogueMessage->text(), QStringLiteral("The picture of Castry Casket cannot be shown: it is not a JPEG picture."));
    // A typed text that is no entry shows nothing.
    c->ComboBox172->setEditText(QStringLiteral("Pine"));
    EXPECT_TRUE(c->Image7->pixmap().isNull());
}

TEST_F(CatalogueTest, AnUploadThatCannotBeStoredStoresNothingAndSaysWhy) {
    openCatalogue(admin());
    const QString jpeg = file(QStringLiteral("ok.jpg"), picture({40, 30}));
    const QString text = file(QStringLiteral("notes.jpg"), QByteArray("these are notes"));
    struct Case { const char* description; const char* name; QString path; QString why; };
    // A name without an ending counts as incomplete, and an ending of another kind is refused. The
    // last two cases set the name against the content: text under a .jpg name, and a real JPEG
    // under a .bmp name. An empty why marks the case where only the start of the message is
    // compared.
    const Case cases[] = {
        {"Pine Casket", "pine", jpeg, catalogue::text::kIncomplete},
        {"", "pine.jpg", jpeg, catalogue::text::kIncomplete},
        {"Pine Casket", "pine.png", jpeg, catalogue::text::kWrongKind},
        {"Pine Casket", "pine.jpg", QDir(tmp->path()).filePath(QStringLiteral("missing.jpg")), {}},
        {"Pine Casket", "pine.jpg", text, QStringLiteral("The file %1 is not a JPEG picture, as the file name pine.jpg says.").arg(text)},
        {"Pine Casket", "pine.bmp", jpeg, QStringLiteral("The file %1 is not a bitmap, as the file name pine.bmp says.").arg(jpeg)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        upload(QString::fromLatin1(k.description), QString::fromLatin1(k.name), k.path);
        EXPECT_FALSE(c->UploadMessage->isHidden());
        if (k.why.isEmpty())
            EXPECT_TRUE(c->UploadMessage->text().startsWith(QStringLiteral("The file %1 cannot be read").arg(k.path)))
                << c->UploadMessage->text().toStdString();
        else
            EXPECT_EQ(c->UploadMessage->text(), k.why);
        EXPECT_EQ(count(QStringLiteral("select count(*) from stockpic")), 0);
        // The box stays open after a refusal, so the entries can be corrected.
        EXPECT_FALSE(c->Panel31->isHidden());
    }
    // A picture the server could not take in one packet is refused before a
    // byte is read or sent, naming both sizes: here the server's own limit,
    // read at login, under a MaxUploadMB raised above it.
    const qint64 packet = db().query(QStringLiteral("select @@max_allowed_packet as p")).first().toInt(u"p");
    EXPECT_EQ(win->session.maxPacket, packet);
    // Puts the configured limit 100 MB above the server's, so the server's is the one that
    // applies. With a packet of 64 MB this sets 164.
    win->session.config.set(QStringLiteral("MaxUploadMB"), QString::number(packet / (1024 * 1024) + 100));
    const QString huge = QDir(tmp->path()).filePath(QStringLiteral("huge.jpg"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One MB over the limit: with a packet of 64 MB the message reads 65.0 MB against 64.0 MB.
        ASSERT_TRUE(f.resize(packet + 1024 * 1024));   // sparse
    }
    const quint64 statements = win->db().stats().statements;
    upload(QStringLiteral("Pine Casket"), QStringLiteral("pine.jpg"), huge);
    EXPECT_EQ(c->UploadMessage->text(), QStringLiteral("%1 is %2 MB: the database server takes at most %3 MB in one piece (max_allowed_packet). "
                                                       "Nothing was uploaded.")
                                            .arg(QDir::toNativeSeparators(huge), QString::number(double(packet) / (1024 * 1024) + 1, 'f', 1),
                                                 QString::number(double(packet) / (1024 * 1024), 'f', 1)));
    EXPECT_EQ(win->db().stats().statements - statements, 1u);   // the upload list of the box, nothing else
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockpic")), 0);
    EXPECT_TRUE(win->db().isOpen());
    QFile::remove(huge);

    // The administrator's check holds at the upload itself.
    win->session.UserName = QStringLiteral("John Smith");
    c->Button396->click();
    EXPECT_EQ(c->UploadMessage->text(), catalogue::text::kNotAdministrator);
    EXPECT_EQ(count(QStringLiteral("select count(*) from stockpic")), 0);
}

// An upload whose outcome is unknown is looked up at the next press: found on
// file it is not stored again; not on file it is stored then, once.
TEST_F(CatalogueTest, AnUploadOfUnknownOutcomeIsLookedUpBeforeItIsStoredAgain) {
    openCatalogue(admin());
    const QString path = file(QStringLiteral("pine.jpg"), picture({40, 30}));
    const QString stored = QStringLiteral("select count(*) from stockpic where stockcode = 'Pine Casket'");
    const struct {
        const char* what;
        CommitFault fault;
        bool onFile;
    } cases[] = {{"answer lost", CommitFault::Unknown, true}, {"never reached the server", CommitFault::UnknownNotSent, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        dialogs.messages.clear();
        // Counted anew for each case because rows stay: the second case starts at 1, is still at 1
        // after the fault, and ends at 2.
        const qlonglong before = db().query(stored).first().value(0).toLongLong();
        injectCommitFault(win->db(), k.fault);
        upload(QStringLiteral("Pine Casket"), QStringLiteral("pine.jpg"), path);
        win->db().faults = nullptr;
        win->db().settings().outcomeWaitMs = 15000;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The picture of Pine Casket may have been saved"))) << dialogs.errors[0].toStdString();
        EXPECT_EQ(db().query(stored).first().value(0).toLongLong(), before + (k.onFile ? 1 : 0));
        // Pressed directly and not through upload(), which would open the box anew and fill it in
        // again. This press has to meet the entries of the unsettled attempt.
        c->Button396->click();
        // Still the one error from the first press; the second adds none.
        EXPECT_EQ(dialogs.errors.size(), 1);
        EXPECT_EQ(db().query(stored).first().value(0).toLongLong(), before + 1);
        if (k.onFile) {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.last(),
                      QStringLiteral("The picture of Pine Casket was saved: it was looked up and found on file. Nothing was saved again."));
        } else {
            EXPECT_EQ(c->UploadMessage->text(), QStringLiteral("The picture of Pine Casket is stored."));
        }
    }
}

}  // namespace
