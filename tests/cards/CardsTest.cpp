/*
 * Drives the card screens by their own buttons and checks the outcome in the recorded drawing
 * calls, the database rows and the audit trail. Members and requests are given first, because
 * opening the screen is what reads the queue, barset.ini and the card printer. A test then types a
 * number, chooses a side and prints. Refusals are judged by the message or label shown and by what
 * stays unwritten. The last test swaps the recorder for a real CUPS queue and reads text and
 * barcode back from the PDFs.
 */
#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>

#include <QtPdf/QPdfDocument>

#include "CardsFixture.h"
#include "Code39.h"
#include "support/Cups.h"
#include "platform/print/Recording.h"
#include "shared/Files.h"
#include "signup/Cards.h"
#include "signup/CardsPanel.h"

using namespace testing_hvx;

namespace {

// Adds to the member fixture what a card needs: card printers, company details, barcode settings
// and pictures. The helpers act on the panel that openCards stores, so openCards has to run before
// printSide.
class CardPanelTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        // Replaces the two printers of the base fixture. Two names contain "Card", which lets a
        // test see that the earlier one in the list is taken.
        givenPrinters({QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office Card"), QStringLiteral("Card Two")});
        givenBranches({QStringLiteral("Hanlow")});
        // The company name stands on the member card and the representative card alike. The two
        // numbers appear only on the representative card; a member card from Borelo prints "tel
        // Borelo" instead.
        db().exec(QStringLiteral("insert into install (LongName, inst_naam, inst_tel, inst_fax) values "
                                 "('Korvel Funerals', 'Brenvale Life', '011 100', '011 200')"));
        // In order: the barcode's left, top, width and height in dots. The bars therefore run from
        // y 40 to 40 + 150 = 190, starting at x 150.
        barset({"150", "40", "6000", "150"});
        // The sizes differ on purpose of the checks: a picture drawn at x 20 ends at 320 when it
        // is card1.BMP and at 340 when it is card2.BMP.
        picture("card1.BMP", 300, 200);
        picture("card2.BMP", 320, 210);
        picture("logo.bmp", 100, 50);
    }
    void barset(const QStringList& lines) { files::writeLines(folder(), QStringLiteral("barset.ini"), lines); }
    QString picture(const char* name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString path = QDir(folder()).filePath(QString::fromLatin1(name));
        img.save(path, "BMP");
        return path;
    }
    // Every request gets the same date, so the date cannot set one apart from another; the tests
    // expect them in the order they were inserted.
    void request(const QString& lidno, const QString& by, const QString& status = QStringLiteral("Waiting"),
                 const QString& receipt = {}) {
        db().exec(QStringLiteral("insert into cardrequest (lidno, Reqdate, operator, status, receiptNr) values (?, '2024-06-01 09:00', ?, ?, ?)"),
                  {lidno, by, status, receipt});
    }
    // Logs in, opens the card screen from its menu entry.
    void openCards(const QString& branch = QStringLiteral("Borelo"), const Member& m = {}) {
        at(branch, m);
        panel = win->get<CardPrintPanel>();
        win->action(QStringLiteral("Mem1"))->trigger();
    }
    // The sides exclude each other, so checking one also clears what an earlier call chose. The
    // number may be typed short: "1234" becomes "00001234" when printing.
    void printSide(const QString& typed, bool front) {
        panel->Onecard->setText(typed);
        (front ? panel->PrintFront : panel->PrintBack)->setChecked(true);
        panel->PrintOneClick();
    }
    int cardsRows() { return count(QStringLiteral("select count(*) from cards")); }
    // One count per policy row of the number, oldest tranid first and joined by commas, so two
    // rows at three cards each read "3,3".
    QString printed(const QString& lidno = QStringLiteral("00001234")) {
        return value(QStringLiteral("select group_concat(cardsprinted order by tranid) from lededata where lidno = ?"), {lidno});
    }
    // A missing text is recorded as a failure and comes back as null; a caller that reads the
    // call's fields has to check it first.
    const print::Call* textAt(const print::Recording& r, const QString& text) {
        const print::Call* c = r.findText(text);
        EXPECT_TRUE(c) << text.toStdString();
        return c;
    }

    // Null until openCards has run; the representative card test works on another panel and leaves
    // it so.
    CardPrintPanel* panel = nullptr;
};

TEST_F(CardPanelTest, OpensOnTheQueueAndTheFirstCardPrinterAndGivesThePrinterBackOnClose) {
    givenMember(memberWith(3, QStringLiteral("Borelo"), QStringLiteral("00000077")));
    // Three requests go in, one of them already Done. That one must appear neither in the grid nor
    // in the count, which leaves two.
    request(QStringLiteral("00000077"), QStringLiteral("Mary Clerk"), QStringLiteral("Waiting"), QStringLiteral("R55"));
    request(QStringLiteral("00001234"), QStringLiteral("Jo Branch"));
    request(QStringLiteral("00000077"), QStringLiteral("Old"), QStringLiteral("Done"));
    openCards();
    ASSERT_TRUE(panel->isVisibleTo(win.get()));
    EXPECT_EQ(panel->CardGrid->rowCount(), 16);
    // Cells are addressed column first, then row, and row 0 holds the headings; the first request
    // is therefore at row 1.
    EXPECT_EQ(panel->CardGrid->cell(0, 0), QStringLiteral("Member"));
    EXPECT_EQ(panel->CardGrid->cell(0, 1), QStringLiteral("00000077"));
    EXPECT_EQ(panel->CardGrid->cell(1, 1), QStringLiteral("Mary Clerk"));
    EXPECT_EQ(panel->CardGrid->cell(2, 1), QStringLiteral("01/Jun/2024"));
    EXPECT_EQ(panel->CardGrid->cell(3, 1), QStringLiteral("R55"));
    EXPECT_EQ(panel->CardGrid->cell(0, 2), QStringLiteral("00001234"));
    EXPECT_EQ(panel->CardGrid->cell(0, 3), QString());
    EXPECT_EQ(panel->Label507->text(), QStringLiteral("Requested Cards : 2"));
    EXPECT_FALSE(panel->GroupBox22->findChild<QWidget*>(QStringLiteral("PrintMulti"))->isEnabled());
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Office Card"));
    EXPECT_EQ(win->session.barw, QStringLiteral("6000"));

    // The button takes the member of the first queued request into the number field and chooses
    // the front.
    panel->Button30Click();
    EXPECT_EQ(panel->Onecard->text(), QStringLiteral("00000077"));
    EXPECT_TRUE(panel->PrintFront->isChecked());
    panel->PrintBack->setChecked(true);   // the two sides exclude each other
    EXPECT_FALSE(panel->PrintFront->isChecked());

    // barset.ini is read once a login.
    barset({"1", "2", "3", "4"});
    panel->CardCloseClick();
    EXPECT_FALSE(panel->isVisibleTo(win.get()));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Receipt"));
    win->action(QStringLiteral("Mem1"))->trigger();
    EXPECT_EQ(win->session.barw, QStringLiteral("6000"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(CardPanelTest, WithoutBarsetIniOrACardPrinterTheOperatorIsTold) {
    // The file has to go before the login opens the screen, since a successful read is kept for
    // the rest of the session.
    QFile::remove(QDir(folder()).filePath(QStringLiteral("barset.ini")));
    openCards();
    EXPECT_FALSE(panel->isVisibleTo(win.get()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("barset.ini was not found")));
    EXPECT_EQ(win->session.barl, QStringLiteral("0"));

    // The next opening tries again; a card printer at neither place is no printer.
    barset({"150", "40", "6000", "150"});
    givenPrinters({QStringLiteral("Receipt"), QStringLiteral("Report")});
    win->action(QStringLiteral("Mem1"))->trigger();
    // A missing card printer does not keep the screen closed, unlike a missing barset.ini. Only
    // the print itself is refused, with a further message and nothing counted.
    EXPECT_TRUE(panel->isVisibleTo(win.get()));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].startsWith(QStringLiteral("No card printer was found")));
    printSide(QStringLiteral("1234"), true);
    EXPECT_TRUE(rec->jobs.empty());
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(cardsRows(), 0);
    EXPECT_EQ(printed(), QStringLiteral("0"));
}

TEST_F(CardPanelTest, AFrontIsPrintedAndCountedOnEveryPolicyRowOfTheNumber) {
    // Keeps the tranid of the first row, because the number alone would match both rows in the
    // update below.
    const QString own = givenMember({});
    givenMember(memberWith(6, QStringLiteral("Castry")));   // a second, cancelled row of the number
    db().exec(QStringLiteral("update lededata set shortname = 'Mr', cardsprinted = 2 where tranid = ?"), {own});
    request(QStringLiteral("00001234"), QStringLiteral("Mary Clerk"));
    request(QStringLiteral("00001234"), QStringLiteral("Second Ask"));
    openCards();
    // Taken after the screen is open, so the audits of the login and the opening stay out of the
    // comparison.
    const size_t before = audits().size();
    printSide(QStringLiteral("1234"), true);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(panel->Onecard->text(), QStringLiteral("00001234"));

    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& card = *rec->jobs[0];
    EXPECT_EQ(card.printer, QStringLiteral("Office Card"));
    EXPECT_TRUE(card.finished);
    const auto images = card.of(print::Call::Op::Image);
    ASSERT_EQ(images.size(), 1u);
    // The background is drawn dot for dot: 300 by 200 from (20, 20) ends at (320, 220). The
    // rectangles only serve to compare both corners at once.
    EXPECT_EQ(QRect(QPoint(images[0].x, images[0].y), QPoint(images[0].x2, images[0].y2)), QRect(QPoint(20, 20), QPoint(320, 220)));
    struct Line {
        const char* text;
        int x, y, size;
        const char* font;
    } lines[] = {
        {"Mr TJ Mokoena", 400, 75, 8, "Arial"},
        {"I.D. No   : 8001015009087", 400, 120, 8, "Arial"},
        {"Membership No   : 00001234", 400, 165, 8, "Arial"},
        {"Inception Date   : 01/Jan/2020", 400, 210, 8, "Arial"},
        {" Tel : tel Borelo", 20, 375, 10, "times"},
        {" Fax : ", 20, 420, 10, "times"},
        {"         Korvel Funerals", 50, 570, 12, "times"},
    };
    // A text that was not found has already failed inside textAt; skipping it lets the remaining
    // lines still be checked.
    for (const Line& l : lines) {
        const print::Call* c = textAt(card, QString::fromLatin1(l.text));
        if (!c) continue;
        EXPECT_EQ(QPoint(c->x, c->y), QPoint(l.x, l.y)) << l.text;
        EXPECT_EQ(c->font.size, l.size) << l.text;
        EXPECT_EQ(c->font.name, QString::fromLatin1(l.font)) << l.text;
        EXPECT_TRUE(c->font.bold) << l.text;
    }

    // The number's count on both rows, the card row, every waiting request done.
    EXPECT_EQ(printed(), QStringLiteral("3,3"));
    auto cards = rows(QStringLiteral("select * from cards"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].str(u"lidno"), QStringLiteral("00001234"));
    EXPECT_EQ(cards[0].str(u"operator"), QStringLiteral("John Smith"));
    EXPECT_EQ(cards[0].str(u"cardNr"), QStringLiteral("3"));
    // Two requests were waiting: the earlier one names the requester, and both are closed by the
    // one card.
    EXPECT_EQ(cards[0].str(u"requester"), QStringLiteral("Mary Clerk"));
    EXPECT_TRUE(cards[0].dateTime(u"Printdate").isValid());
    EXPECT_EQ(count(QStringLiteral("select count(*) from cardrequest where status = 'Waiting'")), 0);
    EXPECT_EQ(panel->Label507->text(), QStringLiteral("Requested Cards : 0"));
    EXPECT_EQ(panel->CardGrid->cell(0, 1), QString());
    EXPECT_TRUE(panel->PrintOne->isEnabled());
    EXPECT_EQ(auditsSince(before),
              (QStringList{"Card print started 1.", "Card print started hvx.", "Card print done.", "Card printed, member updated.",
                           "Card printed, card inserted.", "Card printed, request updated."}));
    EXPECT_EQ(lastAudit().member, QStringLiteral("00001234"));

    // Again within ten minutes: counted again, no second card row.
    printSide(QStringLiteral("00001234"), true);
    EXPECT_EQ(rec->jobs.size(), 2u);
    EXPECT_EQ(printed(), QStringLiteral("4,4"));
    EXPECT_EQ(cardsRows(), 1);
    // The trail ends here because no request is waiting any more, so no request entry follows.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Card printed, card inserted."));

    // An older card row is no duplicate: the next front is recorded, with no requester left.
    db().exec(QStringLiteral("update cards set Printdate = current_timestamp - interval 11 minute"));
    printSide(QStringLiteral("00001234"), true);
    EXPECT_EQ(cardsRows(), 2);
    EXPECT_EQ(value(QStringLiteral("select requester from cards order by tranid desc limit 1")), QStringLiteral("Unknown"));
    // The number counts the fronts printed, not the card rows: the count went 2, 3, 4, 5, while
    // this is only the second row.
    EXPECT_EQ(value(QStringLiteral("select cardNr from cards order by tranid desc limit 1")), QStringLiteral("5"));
}

TEST_F(CardPanelTest, TheBackCarriesTheBarcodeWhereBarsetIniPutsItAndRecordsNothing) {
    request(QStringLiteral("00001234"), QStringLiteral("Mary Clerk"));
    openCards();
    const size_t before = audits().size();
    printSide(QStringLiteral("1234"), false);
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& back = *rec->jobs[0];
    const auto bars = back.of(print::Call::Op::FillRect);
    ASSERT_EQ(bars.size(), 55u);   // P00012345 with start and stop, five bars each
    EXPECT_EQ(bars.front().x, 150);
    EXPECT_EQ(bars.front().y, 40);
    EXPECT_EQ(bars.front().y2, 190);
    // A character takes 3 wide and 7 narrow elements, 3 * 9 + 7 * 3 = 48 dots with its gap. Eleven
    // characters take 528, and the last bar ends 3 dots earlier because the closing gap is light:
    // 150 + 528 - 3 = 675.
    EXPECT_EQ(bars.back().x2, 150 + 11 * 48 - 3);   // 300 dpi: narrow 3, wide 9
    const print::Call* fsp = textAt(back, QStringLiteral("       Authorised Financial Services Provider"));
    ASSERT_TRUE(fsp);
    EXPECT_EQ(QPoint(fsp->x, fsp->y), QPoint(150, 390));
    const print::Call* under = textAt(back, QStringLiteral("Underwritten by BRENVALE"));
    ASSERT_TRUE(under);
    EXPECT_EQ(QPoint(under->x, under->y), QPoint(200, 570));
    EXPECT_EQ(under->font.size, 10);
    const auto logo = back.of(print::Call::Op::Image);
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(QPoint(logo[0].x, logo[0].y), QPoint(200, 460));
    EXPECT_EQ(printed(), QStringLiteral("0"));
    EXPECT_EQ(cardsRows(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from cardrequest where status = 'Waiting'")), 1);
    EXPECT_EQ(auditsSince(before), (QStringList{"Card print started 1.", "Card print started, back1.", "Card print done, back1."}));

    // barset.ini moves the barcode; one too narrow for it, or not a number, prints nothing.
    win->session.barl = QStringLiteral("300");
    printSide(QStringLiteral("1234"), false);
    EXPECT_EQ(rec->jobs.back()->of(print::Call::Op::FillRect).front().x, 300);
    const size_t jobs = rec->jobs.size();
    win->session.barw = QStringLiteral("500");
    printSide(QStringLiteral("1234"), false);
    win->session.barw = QStringLiteral("6k");
    printSide(QStringLiteral("1234"), false);
    // A refused print may still have begun a job, so finished jobs are counted rather than all
    // jobs. Two backs were finished before the refusals, and the number must still be two.
    int finished = 0;
    for (const auto& j : rec->jobs) finished += j->finished ? 1 : 0;
    EXPECT_EQ(finished, int(jobs));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("The barcode of member 00001234 needs 528 dots, and barset.ini gives it 500. Nothing was printed."));
    EXPECT_EQ(dialogs.messages[1], QStringLiteral("Line 3 of barset.ini is not a whole number (\"6k\"). Nothing was printed."));
}

TEST_F(CardPanelTest, AHanlowCardHasItsOwnLayoutAndNoRequester) {
    request(QStringLiteral("00001234"), QStringLiteral("Mary Clerk"));
    // The operator works at Borelo and only the member belongs to Hanlow, which shows that the
    // layout follows the member's branch.
    openCards(QStringLiteral("Borelo"), memberWith(3, QStringLiteral("Hanlow")));
    const size_t before = audits().size();
    printSide(QStringLiteral("1234"), true);
    ASSERT_EQ(rec->jobs.size(), 1u);
    const print::Recording& front = *rec->jobs[0];
    const print::Call* company = textAt(front, QStringLiteral("               QUILLMOOR"));
    ASSERT_TRUE(company);
    EXPECT_EQ(QPoint(company->x, company->y), QPoint(50, 570));
    EXPECT_EQ(textAt(front, QStringLiteral(" TJ Mokoena"))->font.name, QStringLiteral("times"));
    EXPECT_EQ(front.of(print::Call::Op::Image)[0].x2, 20 + 320);   // card2.BMP
    EXPECT_EQ(auditsSince(before), (QStringList{"Card print started 1.", "Card print started hanlow."}));
    auto cards = rows(QStringLiteral("select * from cards"));
    ASSERT_EQ(cards.size(), 1u);
    // The waiting request is still set to Done below, but its requester is not carried into the
    // card row on this layout.
    EXPECT_TRUE(cards[0].isNull(u"requester"));
    EXPECT_EQ(printed(), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from cardrequest where status = 'Done'")), 1);

    printSide(QStringLiteral("1234"), false);
    const print::Recording& back = *rec->jobs.back();
    const print::Call* fsp = textAt(back, QStringLiteral("      Authorised Financial Services Provider"));
    ASSERT_TRUE(fsp);
    EXPECT_EQ(fsp->y, 338);
    EXPECT_EQ(back.of(print::Call::Op::Image)[0].y, 30 * 30 - 20);
    // The first two entries belong to the front printed above; mid(2) leaves those of the back.
    EXPECT_EQ(auditsSince(before).mid(2), (QStringList{"Card print started 1.", "Card print started, back.", "Card print done, back."}));
}

TEST_F(CardPanelTest, NothingIsPrintedForAMemberNotInForceUnknownOrWithoutItsPictures) {
    openCards(QStringLiteral("Borelo"), memberWith(6));
    printSide(QStringLiteral("1234"), true);
    // A member with status 6 is refused by a label on the panel, without a dialog. The label has
    // to disappear again when the next number is tried.
    EXPECT_TRUE(panel->Label788->isVisibleTo(panel));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    printSide(QStringLiteral("99999999"), true);
    EXPECT_FALSE(panel->Label788->isVisibleTo(panel));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("There is no member 99999999. Nothing was printed."));

    // Status 8 passes the check that stopped status 6, so the missing picture is what ends this
    // print. The front does not draw logo.bmp, yet it is refused without it.
    db().exec(QStringLiteral("update lededata set status = 8"));
    QFile::remove(QDir(folder()).filePath(QStringLiteral("logo.bmp")));
    printSide(QStringLiteral("1234"), true);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].contains(QStringLiteral("logo.bmp"))) << dialogs.messages[1].toStdString();

    panel->PrintFront->setChecked(false);
    panel->PrintBack->setChecked(false);
    panel->PrintOneClick();
    EXPECT_EQ(dialogs.messages.size(), 3);

    EXPECT_TRUE(rec->jobs.empty());
    EXPECT_EQ(cardsRows(), 0);
    EXPECT_EQ(printed(), QStringLiteral("0"));
    // Every refusal above came before the second audit entry, so the trail never gets past the
    // first one.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Card print started 1."));
}

TEST_F(CardPanelTest, TheRepresentativeCardPrintsOnTheCurrentPrinter) {
    // Logs in without opening the card screen. No card printer is chosen, so the default printer,
    // Receipt, stays current.
    at(QStringLiteral("Borelo"));
    auto* rep = win->get<RepCardPanel>();
    rep->PrintRepCard1Click();
    ASSERT_TRUE(rep->isVisibleTo(win.get()));
    const QString photo = picture("photo.bmp", 90, 120);
    // Queued as the answer to the file dialog that the next click opens, so it must be there
    // before the click.
    dialogs.files.push_back(photo);
    rep->Button117Click();
    EXPECT_EQ(rep->Edit302->text(), photo);
    rep->Edit300->setText(QStringLiteral("Sipho Dube"));
    rep->Edit301->setText(QStringLiteral("8001015009087"));
    rep->CheckBox80->setChecked(true);
    rep->CheckBox81->setChecked(true);
    const size_t before = audits().size();
    rep->Button119Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    // One click makes two jobs here, the front first and then the back.
    ASSERT_EQ(rec->jobs.size(), 2u);
    const print::Recording& front = *rec->jobs[0];
    EXPECT_EQ(front.printer, QStringLiteral("Receipt"));
    EXPECT_EQ(front.texts(), (QStringList{"Korvel Funerals", "Tel : 011 100", "Fax : 011 200", "Name  : Sipho Dube",
                                          "Id No : 8001015009087", "Qualified FAIS Representetive for Brenvale Life Group"}));
    const auto images = front.of(print::Call::Op::Image);
    ASSERT_EQ(images.size(), 2u);
    // The second picture fills a fixed box of 450 by 300 dots. No picture given here has that size
    // (the photo is 90 by 120), so it is scaled to fit the box.
    EXPECT_EQ(QRect(QPoint(images[1].x, images[1].y), QPoint(images[1].x2, images[1].y2)), QRect(QPoint(650, 140), QPoint(1100, 440)));
    EXPECT_EQ(rec->jobs[1]->texts(), QStringList{QStringLiteral("Authorized Financial Service Provider")});
    EXPECT_EQ(audits().size(), before);

    rep->CheckBox81->setChecked(false);
    rep->CheckBox82->setChecked(true);
    rep->Button119Click();
    // With CheckBox81 cleared this click adds a single job, the front, and CheckBox82 changes its
    // last line. That makes three jobs, and the refused click below leaves it at three.
    EXPECT_EQ(rec->jobs.back()->texts().last(), QStringLiteral("FAIS Representative Under Supervision for Brenvale Life"));
    // The front needs the name and the number.
    rep->Edit301->clear();
    rep->Button119Click();
    EXPECT_EQ(rec->jobs.size(), 3u);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// The characters a printed barcode reads as, scanning one pixel row of its
// picture: dark and light runs, each wide when longer than twice the
// narrowest, nine a character and a light gap after each.
// Ink: an opaque dark pixel (the page itself renders transparent).
bool ink(const QImage& page, int x, int y) {
    const QRgb p = page.pixel(x, y);
    // The alpha test matters: a fully transparent pixel can hold black, and by its grey value
    // alone the empty page would count as ink.
    return qAlpha(p) > 127 && qGray(p) < 128;
}

// Gives an empty string for a row without ink, and a question mark for nine runs that match no
// character.
QString readCode39(const QImage& page, int y) {
    std::vector<int> runs;
    bool dark = false;
    int length = 0;
    for (int x = 0; x < page.width(); ++x) {
        const bool d = ink(page, x, y);
        if (runs.empty() && !dark && !d) continue;   // the margin before the first bar
        if (d == dark) {
            ++length;
        } else {
            // The length is 0 only at the very first bar. No empty run is stored before it, so
            // runs start with a bar and bars keep the even places.
            if (length) runs.push_back(length);
            dark = d;
            length = 1;
        }
    }
    // A light run still open at the end is the right margin and is dropped; a bar that reaches the
    // edge of the picture is kept.
    if (dark && length) runs.push_back(length);
    if (runs.empty()) return {};
    const int narrow = *std::min_element(runs.begin(), runs.end());
    QString out;
    // Ten runs a step: nine elements and the gap. The last character has no gap after it, so
    // eleven characters give 109 runs, and the last step starts at 100 with exactly nine left.
    for (size_t i = 0; i + 9 <= runs.size(); i += 10) {
        QByteArray pattern;
        // With a narrowest run of 3 pixels the limit is 6, so a wide run of about 9 becomes '2'
        // and one widened to 4 by rounding stays '1'.
        for (size_t e = i; e < i + 9; ++e) pattern += runs[e] > 2 * narrow ? '2' : '1';
        QChar ch = QLatin1Char('?');
        // The table leads from character to pattern, so it is searched by value; the comparison is
        // by content, not by pointer.
        for (auto it = testing_hvx::code39().cbegin(); it != testing_hvx::code39().cend(); ++it)
            if (pattern == it.value()) ch = it.key();
        out += ch;
    }
    return out;
}

// The card screen on a real CUPS queue with "Card" in its name: the front's
// lines and the back's barcode read back from the PDFs it writes.
TEST_F(CardPanelTest, ACardThroughARealCardQueueReadsBackFromItsPdf) {
    HVX_NEEDS_CUPS();
    ASSERT_EQ(CupsPdf::get().addQueue(QStringLiteral("Card")), QString());
    // Undoes what SetUp arranged. With the recorder and the fixed printer list gone, jobs go to
    // CUPS and the printers are those the system reports, among them the queue just added.
    rec.reset();
    print::forgetChosenPrinter();
    print::setPrinterListForTests(std::nullopt);
    request(QStringLiteral("00001234"), QStringLiteral("Mary Clerk"));
    openCards();
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Card"));

    printSide(QStringLiteral("1234"), true);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    // The panel says what was printed where.
    EXPECT_TRUE(panel->CardPrinted->isVisibleTo(panel));
    EXPECT_EQ(panel->CardPrinted->text(), QStringLiteral("The front of member 00001234's card was printed on \"Card\"."));
    const QString front = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(front.isEmpty());
    const PdfRead f = readPdf(front);
    EXPECT_EQ(f.pages, 1);
    QStringList lines;
    // Runs of spaces shrink to one, which is why the texts below have single spaces where the
    // recorded card has three before a colon.
    for (const QString& l : f.texts()) lines << l.simplified();
    for (const char* want : {"TJ Mokoena", "I.D. No : 8001015009087", "Membership No : 00001234", "Inception Date : 01/Jan/2020",
                             "Tel : tel Borelo", "Korvel Funerals"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(want))) << want << " in " << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printed(), QStringLiteral("1"));
    EXPECT_EQ(cardsRows(), 1);

    printSide(QStringLiteral("1234"), false);
    const QString back = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(back.isEmpty());
    const PdfRead b = readPdf(back);
    EXPECT_TRUE(b.find(QStringLiteral("Underwritten by BRENVALE")));
    // Modules are fractions of an inch: at 288 pixels an inch a narrow one is
    // three pixels. The first pixel row across many bars is the barcode's.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(back), QPdfDocument::Error::None);
    // A PDF point is 1/72 inch, so four pixels a point make 288 an inch.
    const QImage page = doc.render(0, (doc.pagePointSize(0) * 4).toSize());
    QString read;
    // Looks from the top for the first row with more than 100 changes between ink and page. The
    // barcode's 55 bars give 110. The scan then runs 20 rows lower, inside the bars instead of on
    // their upper edge, and a successful read ends the loop.
    for (int y = 0; y < page.height() / 3 && read.isEmpty(); ++y) {
        int edges = 0;
        for (int x = 1; x < page.width(); ++x) edges += ink(page, x, y) != ink(page, x - 1, y);
        if (edges > 100) read = readCode39(page, y + 20);
    }
    EXPECT_EQ(read, QStringLiteral("*P00001234*"));
    EXPECT_EQ(printed(), QStringLiteral("1"));
    EXPECT_EQ(panel->CardPrinted->text(), QStringLiteral("The back of member 00001234's card was printed on \"Card\"."));

    // A card printer the system cannot print on: the message names it, and no database error is told.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Ghost Card")},
                                  QStringLiteral("Receipt"));
    dialogs.messages.clear();
    printSide(QStringLiteral("1234"), true);
    // The success line of the previous print must not stay up beside the failure, and the count
    // below stays at 1.
    EXPECT_FALSE(panel->CardPrinted->isVisibleTo(panel));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Ghost Card"))) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printed(), QStringLiteral("1"));
    print::setPrinterListForTests(std::nullopt);
}

}  // namespace
