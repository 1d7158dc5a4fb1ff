/*
 * Exercises the letter code at three depths: the drawing calls made on a recording canvas, the
 * text of a finished PDF, and a real print job read back through CUPS. One made-up member, a plain
 * logo and a fixed date feed the drawing tests, so expected texts and coordinates can be written
 * out literally. Recorded calls are looked up by exact position, which means that moving a line of
 * a letter breaks a test even when its wording stays. The database tests share a fixture with two
 * branches and a reference counter, and follow a posted letter into its row, the counter, the
 * audit entry and the member's comments.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

#include "members/Letters.h"
#include "platform/print/PageUnits.h"
#include "platform/print/Printers.h"
#include "shared/Config.h"
#include "shared/Session.h"
#include "support/Cups.h"
#include "support/Fixture.h"

using namespace testing_hvx;
using print::Call;

namespace {

// Passed in place of today's date, so that the printed date and the dependants' ages come out the
// same on any day the tests run.
const QDate kLetterDate(2016, 3, 5);

// Values here reappear in the expected texts further down. In the policy text, only the ten
// characters after the leading ten digits reach the amendment letter, as "Gold 12345 Plan"; the
// trailing "X" is not part of what is expected.
printout::Record member() {
    printout::Record r;
    r.member = QStringLiteral("00001278");
    r.title = QStringLiteral("Mrs"), r.initials = QStringLiteral("N"), r.surname = QStringLiteral("Dube");
    r.id = QStringLiteral("8203030000000"), r.gender = QStringLiteral("Female");
    r.policy = QStringLiteral("0123456789Gold 12345  X"), r.status = QStringLiteral("ACTIVE"), r.statusDate = QDate(2015, 11, 9);
    r.postal1 = QStringLiteral("PO Box 77"), r.postal2 = QStringLiteral("Castry"), r.postal3 = QStringLiteral("CASTRY"), r.postalCode = QStringLiteral("0003");
    r.cell = QStringLiteral("0830000000"), r.home = QStringLiteral("011"), r.work = QStringLiteral("012");
    r.benName = QStringLiteral("S Dube"), r.benId = QStringLiteral("8001015009087"), r.benRel = QStringLiteral("Husband");
    r.payMethod = QStringLiteral("Direct Deposit"), r.paidTo = QDate(2016, 2, 29), r.totalPremium = QStringLiteral("150");
    return r;
}

// The 120 by 80 size matters: the welcome letter test expects the image to cover exactly that many
// units.
QImage logo() {
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    return img;
}

// The first text drawn at (x, y); a blank call, and a failure, when there is none.
const Call& at(const print::Recording& r, int x, int y) {
    // Positions must match exactly, and the first call in drawing order wins if two texts share a
    // point. The returned reference points into the recording, so the canvas has to outlive it.
    for (const Call& c : r.calls)
        if (c.op == Call::Op::Text && c.x == x && c.y == y) return c;
    // Static because a reference to it is returned; a plain local would be gone by the time the
    // caller reads it.
    static const Call none;
    // This failure does not stop the test. The caller goes on to compare against the blank call,
    // so one run can report several missing texts.
    ADD_FAILURE() << "no text at " << x << ", " << y;
    return none;
}
// The same search without a failure, for tests that expect a position to be empty.
bool drawnAt(const print::Recording& r, int x, int y) {
    for (const Call& c : r.calls)
        if (c.op == Call::Op::Text && c.x == x && c.y == y) return true;
    return false;
}

// Covers the small text helpers. The short date has no leading zeros, so 5 March 2016 gives
// 5/3/2016.
TEST(Letters, DatesAndWhatWasSent) {
    EXPECT_EQ(letters::longDate(QDate(2016, 3, 5)), QStringLiteral("5 March 2016"));
    EXPECT_EQ(letters::longDate(QDate(2016, 12, 25)), QStringLiteral("25 December 2016"));
    EXPECT_EQ(letters::dmy(QDate(2016, 3, 5)), QStringLiteral("5/3/2016"));
    struct W { bool amend, card, welcome; const char* what; };
    // The rows fix an order of precedence: a welcome names both letter and card even when the card
    // flag is off, a card hides an amendment, and with no flag set the text is empty.
    for (const W& w : {W{true, false, false, "amend letter"}, W{false, true, false, "membership card"},
                       W{false, true, true, "welcome letter and membership card"}, W{true, true, false, "membership card"},
                       W{true, false, true, "welcome letter and membership card"}, W{false, false, false, ""}})
        EXPECT_EQ(letters::whatSent(w.amend, w.card, w.welcome), QString::fromLatin1(w.what));
}

// Draws the letter on a canvas that only records, then checks position, wording and font of
// selected calls.
TEST(Letters, TheWelcomeLetterOnPaper) {
    Config conf;
    conf.set(QStringLiteral("LetterheadPostal"), QStringLiteral("P.O. Box 900|Borelo|0001"));
    conf.set(QStringLiteral("LetterheadSlogan"), QStringLiteral("With you when it matters"));
    const letters::Letterhead head = letters::letterhead(conf);
    print::RecordingCanvas c;
    letters::welcome(c, member(), head, logo(), kLetterDate);
    const print::Recording& r = c.recording();

    const auto img = r.of(Call::Op::Image);
    ASSERT_EQ(img.size(), 1u);
    // QRect counts its last row and column as inside, so a 120 by 80 rectangle at (10, 230) ends
    // at (129, 309). The recorded corner is one past that, (130, 310), hence the adjustment by
    // one.
    EXPECT_EQ(QRect(QPoint(img[0].x, img[0].y), QPoint(img[0].x2, img[0].y2)), QRect(10, 230, 120, 80).adjusted(0, 0, 1, 1));
    struct T { int x, y; const char* text; int size; bool bold; };
    // Leading spaces are part of the expected text, as in the address lines. The number printed
    // after POLICY NUMBER is the member number, not the policy text.
    const T texts[] = {
        {720, 50, "HVX Group", 28, true},
        {950, 280, "HEAD OFFICE", 8, true}, {2810, 920, "FENMAR", 8, true},
        {3670, 280, "ALL BRANCHES", 8, true}, {3670, 440, "P.O. Box 900", 8, true}, {3670, 600, "0001", 8, true},
        {250, 1570, "   Mrs N Dube", 12, false}, {250, 2000, "   0003", 12, false},
        {350, 2110, "5 March 2016", 12, false},
        {300, 2450, "POLICY NUMBER : 00001278", 12, true},
        {300, 2600, "Dear Mrs N Dube", 12, false},
        {300, 3900, "Kindly note that any benefits or cover under your membership is immediately suspended if premiums are in arrears.", 10, true},
        {300, 4900, "With you when it matters", 10, false},
        {2000, 6600, "Authorised Financial Services Provider", 10, false},
    };
    for (const T& t : texts) {
        const Call& call = at(r, t.x, t.y);
        EXPECT_EQ(call.text, QString::fromLatin1(t.text));
        EXPECT_EQ(call.font.name, QStringLiteral("times"));
        EXPECT_EQ(call.font.size, t.size) << t.text;
        EXPECT_EQ(call.font.bold, t.bold) << t.text;
    }
    // Checked apart from the table because its rows carry no underline field.
    EXPECT_TRUE(at(r, 950, 280).font.underline);
    // Head office's six lines and Castry's five.
    EXPECT_TRUE(drawnAt(r, 950, 760));
    EXPECT_TRUE(drawnAt(r, 950, 1310));
    // One 80-unit step below the last Castry line; nothing drawn there shows that the branch's
    // list has ended.
    EXPECT_FALSE(drawnAt(r, 950, 1390));
}

// Goes through a real PDF instead of the recorder, so it tests what a reader can extract:
// metadata, page size and text. The empty configuration means the expected phrases must appear
// without any letterhead settings.
TEST(Letters, TheWelcomePdfReadsBack) {
    const QDateTime now(kLetterDate, QTime(11, 4, 9));
    const QByteArray bytes = letters::welcomePdf(member(), letters::letterhead(Config()), logo(), now);
    // Declared before the document, so it is destroyed after it, and the directory is removed once
    // the document has let go of the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("welc11409.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes; without it the load below could meet an incomplete file.
    f.close();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("Signature File"));
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("Brenvale Signature"));
    // A4 in points, about 595.28 by 841.89, rounded to whole numbers by toSize.
    EXPECT_EQ(doc.pagePointSize(0).toSize(), QSize(595, 842));
    const QString text = doc.getAllText(0).text();
    for (const char* want : {"HVX Group", "POLICY NUMBER : 00001278", "5 March 2016", "Dear Mrs N Dube", "GORVIK", "POSTAL ADDRESS",
                             "Authorised Financial Services Provider", "(death certificate) will be necessary to submit the claim"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want;
    EXPECT_TRUE(bytes.contains("/DCTDecode"));   // the logo as JPEG
}

// The shortest form of the letter: an empty dependants list and a member who pays by direct
// deposit. Its positions are the baseline for the longer letter in the next test.
TEST(Letters, AnAmendmentLetterWithoutDependants) {
    print::RecordingCanvas c;
    letters::amendment(c, letters::Amendment::Group, member(), {}, letters::letterhead(Config()), logo(), QStringLiteral("Change of address"),
                       QStringLiteral("012 345 6789"), kLetterDate);
    const print::Recording& r = c.recording();
    EXPECT_EQ(at(r, 150, 2400).text, QStringLiteral(" REF: Policy No: 00001278 - AMENDMENT: Change of address"));
    EXPECT_TRUE(at(r, 150, 2400).font.bold);
    EXPECT_EQ(at(r, 100, 2600).text, QStringLiteral("We thank you for being a member of HVX Group. After the last changes made to your"));
    EXPECT_EQ(at(r, 370, 3000).text, QStringLiteral("Gold 12345 Plan"));
    EXPECT_EQ(at(r, 3300, 3000).text, QStringLiteral("9/11/2015"));
    // With no dependants, one sentence stands where the first row would be, and the beneficiary
    // line follows 200 units below it.
    EXPECT_EQ(at(r, 100, 3800).text, QStringLiteral(" No dependants on this policy."));
    EXPECT_TRUE(at(r, 100, 4000).text.startsWith(QLatin1String("Beneficiary:")));
    EXPECT_EQ(at(r, 2000, 4100).text, QStringLiteral("29/2/2016"));
    EXPECT_EQ(at(r, 3550, 4100).text, QStringLiteral("R 150"));
    EXPECT_EQ(at(r, 100, 4500).text,
              QStringLiteral("Feel free to contact us on 012 345 6789 if you require any information regarding the above policy."));
    const auto box = r.of(Call::Op::Rect);
    ASSERT_EQ(box.size(), 1u);
    // The bottom edge of the frame depends on the content: 4150 here, just under the payment line
    // at 4100.
    EXPECT_EQ(box[0].y2, 4150);
    EXPECT_EQ(box[0].width, 1);
    EXPECT_EQ(r.of(Call::Op::FillRect)[0].color, QColor(Qt::white));
    EXPECT_EQ(at(r, 720, 50).text, QStringLiteral("HVX Group"));   // the group letterhead
}

// The long form: the other letterhead, three dependant rows and the bank details of a debit order,
// which push the lower part of the letter down.
TEST(Letters, AVeltoAmendmentWithThreeDependantsOnDebitOrder) {
    printout::Record m = member();
    m.payMethod = QStringLiteral("Debit Order");
    m.accName = QStringLiteral("N Dube"), m.bankName = QStringLiteral("First Bank"), m.branchNr = QStringLiteral("250655");
    m.accNr = QStringLiteral("62000000001"), m.accType = QStringLiteral("Savings"), m.bankDay = QStringLiteral("25");
    // The birth dates lie on either side of the letter date to test the age sum. The last entry
    // has neither a birth date nor a status date.
    const std::vector<letters::Dependant> deps = {
        {QStringLiteral("Sipho"), QStringLiteral("Dube"), QStringLiteral("1003045000000"), QStringLiteral("30"), QStringLiteral("ACTIVE"), {2010, 3, 4}, {2015, 1, 1}},
        {QStringLiteral("Lindi"), QStringLiteral("Dube"), {}, QStringLiteral("30"), QStringLiteral("ACTIVE"), {2012, 3, 6}, {}},
        {QStringLiteral("Joe"), QStringLiteral("Dube"), {}, QStringLiteral("0"), QStringLiteral("CANCELLED"), {}, {}},
    };
    print::RecordingCanvas c;
    letters::amendment(c, letters::Amendment::Velto, m, deps, letters::letterhead(Config()), logo(), QStringLiteral("New bank"), QString(), kLetterDate);
    const print::Recording& r = c.recording();
    EXPECT_EQ(at(r, 2020, 100).text, QStringLiteral("VELTO"));
    EXPECT_EQ(at(r, 2020, 100).font.size, 36);
    EXPECT_EQ(at(r, 100, 2600).text, QStringLiteral("We thank you for being a member of Velto / HVX Group. After the last changes made to your"));
    const auto lines = r.of(Call::Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].width, 30);
    EXPECT_EQ(lines[1].width, 10);
    EXPECT_EQ(r.of(Call::Op::Image)[0].x2, 500);
    EXPECT_EQ(at(r, 100, 3800).text, QStringLiteral("Sipho Dube"));
    // Born on 4 March 2010, Sipho turned six the day before the letter. Lindi, born on 6 March
    // 2012, has her birthday a day after it and so is still three, although the years differ by
    // four.
    EXPECT_EQ(at(r, 2670, 3800).text, QStringLiteral("6"));   // whole years on 5 March 2016
    EXPECT_EQ(at(r, 2670, 3900).text, QStringLiteral("3"));
    EXPECT_EQ(at(r, 4050, 3800).text, QStringLiteral("1/1/2015"));
    EXPECT_EQ(at(r, 3440, 4000).text, QStringLiteral("CANCELLED"));
    EXPECT_TRUE(at(r, 100, 3800).font.bold);
    const auto box = r.of(Call::Op::Rect);
    // 600 units lower than in the short letter. The dependant rows account for 200 of these, as
    // the beneficiary line moves from 4000 to 4200.
    EXPECT_EQ(box[0].y2, 4750);
    EXPECT_EQ(box[0].width, 10);
    // The rows stand 100 units apart, so the third is at 4000, and the beneficiary line again
    // comes 200 below the last one.
    EXPECT_TRUE(at(r, 100, 4200).text.startsWith(QLatin1String("Beneficiary:")));
    EXPECT_TRUE(at(r, 100, 4300).text.startsWith(QLatin1String("Pay Method:")));
    EXPECT_EQ(at(r, 650, 4400).text, QStringLiteral("N Dube"));
    EXPECT_EQ(at(r, 3000, 4500).text, QStringLiteral("25"));
    EXPECT_TRUE(at(r, 100, 4800).text.startsWith(QLatin1String("Please notify us")));
    EXPECT_EQ(at(r, 100, 5500).text, QStringLiteral("Administrative Department"));
    EXPECT_EQ(at(r, 1700, 6600).text, QStringLiteral("Authorised Financial Services Provider"));
    EXPECT_FALSE(drawnAt(r, 850, 4400));   // no stop-order lines
}

// Gives each test its own session and two branches, with the Castry counter at a known value.
class PostTest : public AppTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines after it already work on the database.
        AppTest::SetUp();
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        db().exec(QStringLiteral("update branch set nextpostref = 41 where branchname = 'Castry'"));
        // This name is expected back as the sender of the post row and as the user on the comment.
        s.UserName = QStringLiteral("John Smith");
        s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
    }
    Session s;
};

// Covers post that has not been handed over: who sent it, which branch it belongs to and how the
// branch counter moves.
TEST_F(PostTest, ThePostRowTakesTheBranchReference) {
    const auto p = letters::recordPost(db(), s, {QStringLiteral("00001278"), QStringLiteral("Castry"), QStringLiteral("Borelo"),
                                                 QStringLiteral("welcome letter and membership card"), false});
    // The reference is the counter's value before it is raised: 41 goes on the post, and 42 is
    // left for the next one.
    EXPECT_EQ(p.ref, QStringLiteral("41"));
    const auto row = db().query(QStringLiteral("select * from postsend")).first();
    EXPECT_EQ(row.str(u"lidbranch"), QStringLiteral("Castry"));
    EXPECT_EQ(row.str(u"brref"), QStringLiteral("41"));
    EXPECT_EQ(row.str(u"recby"), QStringLiteral("Nobody"));
    EXPECT_EQ(row.str(u"sendby"), QStringLiteral("John Smith"));
    EXPECT_EQ(row.str(u"whatsend"), QStringLiteral("welcome letter and membership card"));
    EXPECT_TRUE(row.dateTime(u"datesend").isValid());
    EXPECT_EQ(db().query(QStringLiteral("select nextpostref from branch where branchname = 'Castry'")).first().toInt(u"nextpostref"), 42);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Post send "));
    EXPECT_EQ(lastAudit().member, QString());
    // No comment is written for the member unless the post is marked as handed over, the last
    // field of the request.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from tblcomments")).first().toInt(u"n"), 0);

    // A branch text under six characters: the recruiter's branch; a branch without a row: no reference.
    EXPECT_EQ(letters::recordPost(db(), s, {QStringLiteral("00001278"), QStringLiteral("Cas"), QStringLiteral("Castry"), QStringLiteral("amend letter"), false}).ref,
              QStringLiteral("42"));
    // "Nowhere" is long enough to be kept as the branch although no such branch exists. The post
    // is still stored, which makes three rows in total, but with an empty reference.
    const auto none = letters::recordPost(db(), s, {QStringLiteral("00001278"), QStringLiteral("Nowhere"), {}, QStringLiteral("amend letter"), false});
    EXPECT_EQ(none.ref, QString());
    EXPECT_EQ(none.branch, QStringLiteral("Nowhere"));
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from postsend")).first().toInt(u"n"), 3);
}

TEST_F(PostTest, PostHandedOverIsStampedAndNoted) {
    // An older row of the member must stay as it was.
    db().exec(QStringLiteral("insert into postsend (lidno, datesend, recby) values ('00001278', '2030-01-01', 'Nobody')"));
    // The row already present is dated 2030, so picking the member's latest post by date would
    // stamp the wrong one. The new row has to be found by its own id.
    const auto p = letters::recordPost(db(), s, {QStringLiteral("00001278"), QStringLiteral("Borelo"), {}, QStringLiteral("membership card"), true});
    const auto row = db().query(QStringLiteral("select * from postsend where tranid = ?"), {p.id}).first();
    EXPECT_EQ(row.str(u"recby"), QStringLiteral("Post send"));
    EXPECT_EQ(row.str(u"recbranch"), QStringLiteral("Head Office"));
    EXPECT_EQ(row.str(u"formback"), QStringLiteral("Post send"));
    EXPECT_EQ(row.str(u"scanby"), QStringLiteral("Post send"));
    EXPECT_TRUE(row.dateTime(u"recdate").isValid() && row.dateTime(u"formbackdate").isValid() && row.dateTime(u"scandate").isValid());
    // Leaving out the new id leaves just the older row, whose recipient must not have changed.
    EXPECT_EQ(db().query(QStringLiteral("select recby from postsend where tranid <> ?"), {p.id}).first().str(u"recby"), QStringLiteral("Nobody"));
    const auto note = db().query(QStringLiteral("select * from tblcomments")).first();
    EXPECT_EQ(note.str(u"lidno"), QStringLiteral("00001278"));
    EXPECT_EQ(note.str(u"trandescr"), QStringLiteral("Post send"));
    // The comment quotes the row id, not the branch reference, so it leads back to the exact post.
    EXPECT_EQ(note.str(u"trancomment"), QStringLiteral("Post %1 send to member.").arg(p.id));
    EXPECT_EQ(note.str(u"tranuserid"), QStringLiteral("John Smith"));
}

// Cancelled dependants are returned along with active ones, and a null birth date does not drop a
// row. The row of number 00001279 must stay out.
TEST_F(PostTest, LetterDependantsAreEveryRowOfTheNumber) {
    db().exec(QStringLiteral("insert into afhank (lidno, ini, sur, idno, gebdat, premie, status, statusdate) values "
                             "('00001278', 'Sipho', 'Dube', '1003045000000', '2010-03-04', 30, 'ACTIVE', '2015-01-01'), "
                             "('00001278', 'Joe', 'Dube', '', null, 0, 'CANCELLED', null), ('00001279', 'X', 'Y', '', null, 0, 'ACTIVE', null)"));
    const auto deps = letters::dependants(db(), QStringLiteral("00001278"));
    ASSERT_EQ(deps.size(), 2u);
    EXPECT_EQ(deps[0].birth, QDate(2010, 3, 4));
    EXPECT_EQ(deps[1].status, QStringLiteral("CANCELLED"));
}

// A letter on the "Report" queue, read back from its PDF.
TEST(LettersCups, TheAmendmentLetterPrintsReadably) {
    HVX_NEEDS_CUPS();
    auto job = print::startJob(QStringLiteral("Amendment letter"), QStringLiteral("Report"));
    ASSERT_TRUE(job);
    // Wraps the job so that the drawing code tested on the recorder can run unchanged on a
    // printer.
    print::PageUnits page(*job);
    letters::amendment(page, letters::Amendment::Group, member(), {}, letters::letterhead(Config()), logo(), QStringLiteral("Change of address"),
                       QStringLiteral("012 345 6789"), kLetterDate);
    ASSERT_TRUE(page.finish());
    // The page draws through the job, so it is finished first; the job is then released before the
    // wait for its PDF begins.
    job.reset();
    const QString file = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(file.isEmpty());
    const PdfRead pdf = readPdf(file);
    EXPECT_EQ(pdf.pages, 1);
    const PdfLine* ref = pdf.find(QStringLiteral("REF: Policy No: 00001278 - AMENDMENT: Change of address"));
    const PdfLine* none = pdf.find(QStringLiteral("No dependants on this policy."));
    const PdfLine* closing = pdf.find(QStringLiteral("Authorised Financial Services Provider"));
    // Each pointer is null when its line was not found, so this must hold before the boxes are
    // read.
    ASSERT_TRUE(ref && none && closing);
    // 600 dots an inch: from y 2400 to 3800 is 168 points, to 6600 504 (the page's margin moves them all alike).
    EXPECT_NEAR(none->box.top() - ref->box.top(), 168, 3);
    EXPECT_NEAR(closing->box.top() - ref->box.top(), 504, 3);
    // On the page, y 2400 is 2400 / 600 * 72 = 288 points. The margin moves the text down, so the
    // line has to sit lower than that.
    EXPECT_GT(ref->box.top(), 288);
    EXPECT_TRUE(pdf.find(QStringLiteral("HVX Group")));
}

}  // namespace
