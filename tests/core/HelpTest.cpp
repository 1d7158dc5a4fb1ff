/*
 * Drives the help panel and the version list through a main window with a database behind it, and
 * compares widgets, stored rows and audit rows after each press. The fixture logs John Smith on,
 * as a help editor or not, and keeps the window's help panel in a raw pointer. Pages reach the
 * systemhelp table through the form or by direct insert, and the list picks them up at the next
 * opening, so tests reopen it before reading cells. The window has to stay alive for as long as
 * the panel pointer is used.
 */
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "core/HelpPanel.h"
#include "core/VersionHistory.h"
#include "core/VersionPanel.h"
#include "shell/WelcomePanel.h"
#include "support/Fixture.h"
#include "support/KeyedPresses.h"

using namespace testing_hvx;

namespace {

class HelpTest : public AppTest {
protected:
    // Call this before touching help, and keep the returned window: help is looked up in it. The
    // branch and operator rows go in first because the login reads them.
    std::unique_ptr<MainWindow> loggedOn(bool editor) {
        givenBranches({QStringLiteral("Borelo")});
        givenOperator({});
        auto w = makeWindow();
        // The entry is the operator's name, not the login code JSMITH1, and it stands second after
        // a comma and a blank, so a match on the whole text would fail.
        if (editor) w->session.config.set(QStringLiteral("HelpEditors"), QStringLiteral("Admin, John Smith"));
        login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
        EXPECT_TRUE(w->session.loggedIn);
        help = w->get<HelpPanel>();
        return w;
    }
    // Writes a white JPEG of the given size. The name is fixed within the test's folder, so a
    // second call in one test overwrites the first picture.
    QString picture(int width, int height) {
        const QString path = QDir(tmp->path()).filePath(QStringLiteral("page.jpg"));
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::white);
        EXPECT_TRUE(img.save(path, "JPG"));
        return path;
    }
    // Goes past the form, so a test can store bytes that are no picture, which the panel then has
    // to cope with. The database gives the tranid.
    void givenPage(const QString& name, const QString& desc, int pages, int width, const QByteArray& bytes) {
        db().exec(QStringLiteral("insert into systemhelp (helpname, helpdesc, nrpages, pagesw, helptext) values (?, ?, ?, ?, ?)"),
                  {name, desc, pages, width, bytes});
    }
    // Page count and width are passed as text so that a test can enter something that is no
    // number. Nothing is saved until Button152 is pressed.
    void fill(const QString& name, const QString& desc, const QString& file, const QString& pages, const QString& width) {
        help->Edit348->setText(name);
        help->Edit349->setText(desc);
        help->Edit350->setText(file);
        help->Edit351->setText(pages);
        help->Edit352->setText(width);
    }
    db::Result pages() { return db().query(QStringLiteral("select * from systemhelp order by tranid")); }

    // Null until loggedOn has run.
    HelpPanel* help = nullptr;
};

TEST_F(HelpTest, APageIsAddedListedShownAndClosed) {
    auto w = loggedOn(false);
    w->welcome->BitBtn20->click();
    EXPECT_EQ(w->frontPanel(), help);
    // With no pages stored the grid still has two rows: pages start at row 1, and an empty list
    // leaves that row blank. cell takes the column first, then the row.
    EXPECT_EQ(help->sg78->rowCount(), 2);
    EXPECT_EQ(help->sg78->cell(1, 1), QString());

    help->Button148->click();
    EXPECT_FALSE(help->Panel87->isHidden());
    // This label carries the tranid of the page being edited; 0 stands for a page not stored yet.
    EXPECT_EQ(help->Label1566->text(), QStringLiteral("0"));
    const QString file = picture(300, 900);
    // Queues the answer for the file dialog that Button149 opens, so it has to come before the
    // click.
    dialogs.files.push_back(file);
    help->Button149->click();
    EXPECT_EQ(help->Edit350->text(), file);
    fill(QStringLiteral("Receipts"), QStringLiteral("Issuing a receipt"), file, QStringLiteral("2"), QStringLiteral("600"));
    help->Button152->click();

    EXPECT_TRUE(help->Panel87->isHidden());
    auto rows = pages();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"helpname"), QStringLiteral("Receipts"));
    EXPECT_EQ(rows[0].toInt(u"nrpages"), 2);
    EXPECT_EQ(rows[0].toInt(u"pagesw"), 600);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The picture is stored byte for byte as it was in the file, not encoded again.
    EXPECT_EQ(rows[0].bytes(u"helptext"), f.readAll());
    EXPECT_EQ(help->sg78->cell(0, 1), QString());   // the list is not refreshed

    // Stored second but expected in row 1, so the list does not follow the order of insertion.
    givenPage(QStringLiteral("Members"), QStringLiteral("Finding a member"), 1, 700, rows[0].bytes(u"helptext"));
    help->Index1Click();
    EXPECT_EQ(help->sg78->rowCount(), 3);
    EXPECT_EQ(help->sg78->cell(0, 1), QStringLiteral("Members"));
    EXPECT_EQ(help->sg78->cell(1, 2), QStringLiteral("Issuing a receipt"));

    // The login has written audit rows of its own, so the new ones are counted from here.
    const int before = int(audits().size());
    help->sg78SelectCell(1, 2);   // not an editor: the description shows the page too
    EXPECT_FALSE(help->Panel88->isHidden());
    EXPECT_EQ(help->Label1563->text(), QStringLiteral("Issuing a receipt"));
    // The area comes from the stored numbers, not from the picture: pagesw gives the width of 600
    // and nrpages 2 gives 2 * 737 = 1474 in height. The pixmap itself keeps its 300 by 900.
    EXPECT_EQ(help->Image4->size(), QSize(600, 2 * 737));
    EXPECT_EQ(help->Image4->pixmap().size(), QSize(300, 900));
    help->Button154->click();
    EXPECT_TRUE(help->Panel88->isHidden());
    const auto a = audits();
    // Opening and closing a page write one audit row each, and the closing row still knows the
    // description of the page that was shown.
    ASSERT_EQ(int(a.size()), before + 2);
    EXPECT_EQ(a[before].description, QStringLiteral("Help opened : Issuing a receipt "));
    EXPECT_EQ(a[before].member, QString());
    EXPECT_EQ(a[before + 1].description, QStringLiteral("Help closed : Issuing a receipt "));

    help->Button146->click();
    EXPECT_TRUE(help->isHidden());
}

// For an editor the clicked column decides: the name shows the page, the description opens it in
// the form. The page is stored before the login and read when the list is opened.
TEST_F(HelpTest, EditorsEditFromTheDescriptionAndKeepThePicture) {
    givenPage(QStringLiteral("Receipts"), QStringLiteral("Issuing a receipt"), 1, 500, "picture bytes");
    auto w = loggedOn(true);
    help->Index1Click();
    const QString id = pages()[0].str(u"tranid");

    help->sg78SelectCell(0, 1);   // the name column still shows the page
    EXPECT_FALSE(help->Panel88->isHidden());
    // Closes the page again, so that the check after the next click shows that the description did
    // not open it.
    help->Button154Click();

    help->sg78SelectCell(1, 1);
    EXPECT_FALSE(help->Panel87->isHidden());
    EXPECT_TRUE(help->Panel88->isHidden());
    // The form now holds the tranid of the stored page, which makes the OK below an update instead
    // of an insert.
    EXPECT_EQ(help->Label1566->text(), id);
    EXPECT_EQ(help->Edit348->text(), QStringLiteral("Receipts"));
    EXPECT_EQ(help->Edit349->text(), QStringLiteral("Issuing a receipt"));
    EXPECT_EQ(help->Edit351->text(), QStringLiteral("1"));
    EXPECT_EQ(help->Edit352->text(), QStringLiteral("500"));
    // The file box starts blank because the table keeps the picture's bytes, not its path.
    EXPECT_EQ(help->Edit350->text(), QString());

    // A valid picture file is entered on purpose: the bytes checked below must still be the old
    // ones, as an edit changes the texts and numbers alone.
    fill(QStringLiteral("Receipts 2"), QStringLiteral("Receipts and slips"), picture(10, 10), QStringLiteral("3"), QStringLiteral("wide"));
    help->Button152->click();
    EXPECT_TRUE(help->Panel87->isHidden());
    auto rows = pages();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].str(u"helpname"), QStringLiteral("Receipts 2"));
    EXPECT_EQ(rows[0].str(u"helpdesc"), QStringLiteral("Receipts and slips"));
    EXPECT_EQ(rows[0].toInt(u"nrpages"), 3);
    EXPECT_EQ(rows[0].toInt(u"pagesw"), 0);   // not a whole number
    EXPECT_EQ(rows[0].bytes(u"helptext"), QByteArray("picture bytes"));
    EXPECT_EQ(help->sg78->cell(0, 1), QStringLiteral("Receipts"));   // shown after the next opening
}

TEST_F(HelpTest, ANewPageNeedsNameDescriptionAndAReadableFile) {
    // An operator who is not an editor is enough here, since adding a page does not ask for that
    // right.
    auto w = loggedOn(false);
    help->Index1Click();
    const QString file = picture(10, 10);
    // report tells whether an error dialog is expected: a missing entry is refused silently, a
    // file that cannot be read is reported.
    struct Case { const char* what; QString name, desc, file; bool report; };
    const Case cases[] = {
        {"no name", QString(), QStringLiteral("d"), file, false},
        {"no description", QStringLiteral("n"), QString(), file, false},
        {"no file", QStringLiteral("n"), QStringLiteral("d"), QString(), false},
        {"unreadable file", QStringLiteral("n"), QStringLiteral("d"), QDir(tmp->path()).filePath(QStringLiteral("none.jpg")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round so that the count below belongs to this case alone.
        dialogs.errors.clear();
        help->Button148Click();
        fill(c.name, c.desc, c.file, QStringLiteral("1"), QStringLiteral("100"));
        help->Button152Click();
        // A refused page leaves the form open, so the operator can correct the entry and press
        // again.
        EXPECT_FALSE(help->Panel87->isHidden());
        EXPECT_TRUE(pages().empty());
        EXPECT_EQ(dialogs.errors.size(), c.report ? 1 : 0);
    }
    help->Button153->click();
    EXPECT_TRUE(help->Panel87->isHidden());
}

TEST_F(HelpTest, EmptyListsAndUnreadablePictures) {
    auto w = loggedOn(true);
    help->Index1Click();
    help->sg78SelectCell(0, 1);   // the blank row shows nothing
    EXPECT_TRUE(help->Panel88->isHidden());
    help->sg78SelectCell(1, 1);   // an editor gets a blank form that changes nothing
    EXPECT_FALSE(help->Panel87->isHidden());
    EXPECT_EQ(help->Label1566->text(), QStringLiteral("0"));
    EXPECT_EQ(help->Edit348->text(), QString());
    // The blank form carries id 0 and no name, so OK is refused like a new page without a name and
    // no row appears.
    help->Button152Click();
    EXPECT_TRUE(pages().empty());

    givenPage(QStringLiteral("Broken"), QStringLiteral("Not a picture"), 1, 100, "not a jpeg");
    help->Index1Click();
    const int before = int(audits().size());
    help->sg78SelectCell(0, 1);
    // The list was never cleared in this test, so a count of one also shows that the blank row and
    // the blank form raised no dialog.
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(help->Panel88->isHidden());
    // The panel opens even though the picture failed, but no "Help opened" row is written for it.
    EXPECT_EQ(int(audits().size()), before);
}

TEST(VersionHistory, ReleasesAreListedNewestFirstWithTheirSpacing) {
    const std::vector<versions::Release> rs = {
        {"1.6.0.2", "18/01/2016", {"a"}},
        {"1.6.0.1", "10/01/2016", {}},
        {"1.6.0.0", "09/01/2016", {"b", "c"}},
    };
    const QString sep(41, QLatin1Char('-'));
    // Two blank lines follow the release that has a note, one follows the release without notes,
    // and none follows the last, which makes 12 lines in all.
    EXPECT_EQ(versions::lines(rs), QStringList({QStringLiteral("Version 1.6.0.2 Release 18/01/2016"), sep, QStringLiteral("a"),
                                                QString(), QString(), QStringLiteral("Version 1.6.0.1 Release 10/01/2016"), sep,
                                                QString(), QStringLiteral("Version 1.6.0.0 Release 09/01/2016"), sep,
                                                QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(HelpTest, VersionInformationShowsTheHistoryAndWritesAnAuditRowEachTime) {
    auto w = loggedOn(false);
    VersionPanel* v = w->get<VersionPanel>();
    const int before = int(audits().size());
    const QStringList expected = versions::lines(versions::releases());
    // Opened twice: the line count below must still be that of one history, so the list is rebuilt
    // and not added to, while the audit trail gains a row for each opening.
    for (int i = 0; i < 2; ++i) v->VersionInformation1Click();
    EXPECT_EQ(w->frontPanel(), v);
    ASSERT_EQ(v->VerList->count(), expected.size());
    EXPECT_EQ(v->VerList->item(0)->text(), QStringLiteral("Version 1.6.0.2 Release 18/01/2016"));
    EXPECT_EQ(v->VerList->item(1)->text(), QString(41, QLatin1Char('-')));
    EXPECT_EQ(v->VerList->item(2)->text(), QStringLiteral("Updated receipt declaration."));
    EXPECT_EQ(v->VerList->item(v->VerList->count() - 1)->text(),
              QStringLiteral("Fixed error when setting focus after receipt issue."));
    const auto a = audits();
    ASSERT_EQ(int(a.size()), before + 2);
    for (int i = before; i < before + 2; ++i) {
        EXPECT_EQ(a[i].description, QStringLiteral("Version info opened."));
        EXPECT_EQ(a[i].member, QString());
    }
    v->Button19->click();
    EXPECT_TRUE(v->isHidden());
}

// A new page, under each fault at its write: told truly, and the next OK
// adds nothing twice.
TEST_F(HelpTest, ANewPageIsAddedOnceUnderEachFault) {
    auto w = loggedOn(false);
    w->welcome->BitBtn20->click();
    const QString file = picture(300, 900);
    // The helper gets a step that brings up a filled form, a function that names the button to
    // press, and a query whose count shows how many pages were stored.
    pressUnderEachFault(w->db(), dialogs,
                        {{"new page",
                          [&] {
                              help->Button148->click();
                              fill(QStringLiteral("Receipts"), QStringLiteral("Issuing a receipt"), file, QStringLiteral("2"), QStringLiteral("600"));
                          },
                          [&] { return help->Button152; }, QStringLiteral("select count(*) from systemhelp")}});
}

}  // namespace
