// The amendment documents, slips, mandates and pad pages, built in memory:
// where each line stands, and the documents read back.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>

#include "AmendFixture.h"
#include "signature/AmendDocuments.h"

using namespace signature;
using testing_hvx::pdfText;

namespace {

// Builds amendment and post filings in memory, passes them to the document, mandate, receipt and
// page builders, and checks what comes back without a database. A filing starts from filing(); the
// test then sets the change's values, date and schedule before it calls a builder, because the
// builders read them all from that one struct. Drawn text is found by its exact wording and
// checked by its y, which counts up from the foot of the page; slip and receipt lines are checked
// by index. Some tests also read the PDF's text back, and one renders the page to count pixels.
AmendFiling filing(int code, const QString& choice) {
    AmendFiling f;
    f.a.code = code;
    f.a.choice = choice;
    f.number = 812;
    f.member = {QStringLiteral("00012345"), QStringLiteral("Mr"), QStringLiteral("TJ"), QStringLiteral("Mokoena"),
                QStringLiteral("8001015009087"), QStringLiteral("0821112222"), QDate(2016, 3, 31), QStringLiteral("Plan A")};
    f.company.insurer = QStringLiteral("Brenvale");
    f.company.insurerNames = QStringLiteral("Brenvale / Velto");
    f.company.longName = QStringLiteral("HVX Group Funerals");
    f.company.headOfficeTel = QStringLiteral("011 555 1234");
    f.company.user = QStringLiteral("John Smith");
    f.company.branch = QStringLiteral("Borelo");
    f.company.header = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4")};
    f.company.deductionCode = QStringLiteral("0047");
    f.company.institutionCode = QStringLiteral("0231");
    f.now = QDateTime(QDate(2016, 3, 5), QTime(9, 5, 3));
    f.signature = QImage(200, 100, QImage::Format_RGB32);
    f.signature.fill(Qt::white);
    return f;
}

// A wife, a child and a disabled child (re-joined).
std::vector<ScheduleRow> family() {
    return {{101, QStringLiteral("Thandi"), QStringLiteral("Mokoena"), QStringLiteral("8501015009088"), 3, QStringLiteral("ACTIVE")},
            {102, QStringLiteral("Thabo"), QStringLiteral("Mokoena"), QStringLiteral("1003035009081"), 2, QStringLiteral("ACTIVE")},
            {103, QStringLiteral("Lindi"), QStringLiteral("Mokoena"), QStringLiteral("0304045009082"), 8, QStringLiteral("RE-JOINED")}};
}

// Compares the whole text, blanks included, and returns the y of the first match. The -1 for text
// that was not drawn doubles as an expected value where a test wants a line to be absent.
int yOf(const SignedDocument& d, const QString& text) {
    for (const PlacedText& t : d.layout)
        if (t.text == text) return t.y;
    return -1;
}

// The y of every schedule row (the family's lines) in order, and of the first closing line.
QList<int> scheduleYs(const SignedDocument& d) {
    // Kept in drawing order, not sorted, so an expected list such as 472, 454, 436 also proves
    // that the rows run down the page. The limit of 540 keeps out header lines that carry a
    // dependant's name, such as the "Add Dependent" line at 660, and the "Signed" test keeps out
    // the signature block.
    QList<int> ys;
    for (const PlacedText& t : d.layout)
        if (t.text.contains(QStringLiteral("Mokoena ")) && t.x == 40 && t.y < 540 && !t.text.startsWith(QStringLiteral("Signed"))) ys << t.y;
    return ys;
}
// Finds the closing by its first line, letter for letter, so a change to the document's wording
// must be made here too. It gives -1 for a document without a schedule.
int closingY(const SignedDocument& d) { return yOf(d, QStringLiteral("It is the policy holder's responsiblity to immediately")); }

TEST(AmendDocuments, CommonLayoutOfAMainMemberChange) {
    AmendFiling f = filing(11, QStringLiteral("Change main member name"));
    // The second value stays empty for a name change; the new first name stands third and the
    // surname fourth.
    f.a.cv = {QStringLiteral("Change main member name"), QString(), QStringLiteral("Sipho"), QStringLiteral("Mokoena")};
    f.a.date = QDate(2016, 4, 1);
    f.schedule = family();
    const SignedDocument d = amendmentDocument(f);

    // Most lines are 18 points apart: the header runs 770, 752, 734, 716 and the foot 46, 28, 10.
    // Two header texts share 770 because they stand side by side.
    EXPECT_EQ(yOf(d, QStringLiteral("Brenvale Policy Amendment")), 800);
    EXPECT_EQ(yOf(d, QStringLiteral("Amendment Nr : 812")), 770);
    EXPECT_EQ(yOf(d, QStringLiteral("Member : 00012345")), 770);
    // Today's date prints without leading zeros, while the effective date further down prints as
    // 01/Apr/2016. The time in the last line is unpadded as well, 9:5:3.
    EXPECT_EQ(yOf(d, QStringLiteral("Date : 2016-3-5")), 752);
    EXPECT_EQ(yOf(d, QStringLiteral("Policy Paid To : 2016-3-31")), 734);
    EXPECT_EQ(yOf(d, QStringLiteral("Contact : 0821112222")), 716);
    EXPECT_EQ(yOf(d, QStringLiteral("Change name to  : Sipho")), 652);
    EXPECT_EQ(yOf(d, QStringLiteral("Date : 01/Apr/2016")), 580);
    EXPECT_EQ(yOf(d, QStringLiteral("Official document")), 508);
    // Relation 8 is named, not left empty.
    EXPECT_EQ(yOf(d, QStringLiteral("Lindi Mokoena CHILD - DISABLED 0304045009082")), 436);
    EXPECT_EQ(scheduleYs(d), (QList<int>{472, 454, 436}));
    // Three lines of 18 below the last schedule row: 436 - 54 = 382.
    EXPECT_EQ(closingY(d), 382);
    EXPECT_EQ(yOf(d, QStringLiteral("Signed at Borelo on this 5 day of March 2016")), 46);
    EXPECT_EQ(yOf(d, QStringLiteral("Signed by : Mr TJ Mokoena")), 28);
    EXPECT_EQ(yOf(d, QStringLiteral("2016-3-5 9:5:3")), 10);
    EXPECT_EQ(d.fileName, QStringLiteral("pol 00012345 Amendment 812 Borelo branch.pdf"));
    EXPECT_EQ(d.description, QStringLiteral("Amendment 812 Borelo branch"));

    // The slip: header, the change, the schedule two lines a dependant, the closing two lines below.
    EXPECT_EQ(d.slip.value(1), QStringLiteral("H1"));
    EXPECT_EQ(d.slip.value(8), QStringLiteral("Amendment notification for Brenvale."));
    EXPECT_EQ(d.slip.value(9), QStringLiteral("Reference Nr : 812"));
    EXPECT_EQ(d.slip.value(12), QStringLiteral("Plan type :Plan A"));
    EXPECT_EQ(d.slip.value(19), QStringLiteral("Update main member details"));
    // The slip names only the month here, although the document of the same filing prints the full
    // date.
    EXPECT_EQ(d.slip.value(21), QStringLiteral("April 2016"));
    EXPECT_EQ(d.slip.value(26), QStringLiteral("to provide a copy at any given stage."));
    EXPECT_EQ(d.slip.mid(31, 6), (QStringList{"Thandi Mokoena", "WIFE 8501015009088", "Thabo Mokoena", "CHILD 1003035009081",
                                              "Lindi Mokoena", "CHILD - DISABLED 0304045009082"}));
    EXPECT_EQ(d.slip.value(38), QStringLiteral("It is the policy holder's"));
    // Counted from the start of the closing, so the offset of 31 holds wherever the schedule ends.
    EXPECT_EQ(d.slip.value(38 + 31), QStringLiteral("HEAD OFFICE 011 555 1234 during"));
    EXPECT_EQ(d.slip.last(), QStringLiteral(" *"));

    // Read back, where runs of blanks come out as one.
    const QString text = pdfText(d.pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Change name to : Sipho"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("unless HVX Group Funerals inform the policy holder")));
}

// The line step and the gap before the closing differ by change, so each case carries its own
// numbers. A plan change steps by 20 and closes 60 below the last row (420 to 360); a dependant
// update steps by 17 and closes 54 below (475 to 421).
TEST(AmendDocuments, EachChangeWalksItsScheduleDownThePage) {
    struct Case {
        int code;
        const char* choice;
        // Holds the schedule row's id; 0 means that no cancellation waits.
        qlonglong pending;          // a dependant whose cancellation waits
        bool none;                  // the member has no dependant on cover
        // Expected y of each schedule row in drawing order, empty when the member has nobody on
        // cover.
        QList<int> rows;
        int closing;
        int noDependents;           // y of "No dependents", -1 when not drawn
    };
    // Adding a dependant gives four rows for a family of three, since the new one is listed too.
    // Cancelling 102 gives two. With nobody on cover, "No dependents" takes the place of the rows
    // and the closing keeps its distance from it: 460 to 400, or 508 to 454.
    const Case cases[] = {
        {5, "Change plan to luxury", 0, false, {460, 440, 420}, 360, -1},
        {5, "Change plan to luxury", 0, true, {}, 400, 460},
        {14, "Receive proof of registration, over 21", 0, false, {461, 442, 423}, 363, -1},
        {14, "Receive proof of registration, over 21", 0, true, {}, 400, 460},
        {2, "Add dependent", 0, false, {500, 480, 460, 440}, 400, -1},
        {18, "Rejoin dependent", 0, false, {480, 460, 440}, 400, -1},
        {4, "Cancel dependent", 102, false, {520, 500}, 440, -1},
        {12, "Update dependent", 0, false, {509, 492, 475}, 421, -1},
        {12, "Update dependent", 0, true, {}, 454, 508},
    };
    for (const Case& c : cases) {
        // The code alone would not tell the failing case, as 5, 14 and 12 each occur with and
        // without dependants.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.code).arg(c.none).toStdString());
        AmendFiling f = filing(c.code, QString::fromLatin1(c.choice));
        // Values of a new dependant, which the add case prints as its first row. Codes 4 and 12
        // read the same slots differently and so replace the list below.
        f.a.cv = {QStringLiteral("Nomsa"), QStringLiteral("Mokoena"), QStringLiteral("9001015009086"), QStringLiteral("SPOUSE"), QStringLiteral("0")};
        // The id in the second slot is that of the row named in pendingCancels, so the request and
        // the waiting cancellation concern the same child.
        if (c.code == 4) f.a.cv = {QStringLiteral("Thabo Mokoena CHILD 102"), QStringLiteral("102")};
        if (c.code == 12) f.a.cv = {QStringLiteral("Thabo Mokoena 102"), QStringLiteral("Gender"), QString(), QStringLiteral("Male")};
        f.a.date = QDate(2016, 4, 1);
        // An empty schedule is what makes the document print "No dependents".
        if (!c.none) f.schedule = family();
        if (c.pending) f.pendingCancels = {c.pending};
        const SignedDocument d = amendmentDocument(f);
        EXPECT_EQ(scheduleYs(d), c.rows);
        EXPECT_EQ(closingY(d), c.closing);
        EXPECT_EQ(yOf(d, QStringLiteral("No dependents")), c.noDependents);
    }
}

// One filing variable serves four changes in turn. Each part calls filing() again, so that a child
// id or a pending cancellation set for one change does not reach the next.
TEST(AmendDocuments, SlipSchedulesLeaveOutWhoIsLeaving) {
    // The Express-plan child is left out with its empty row; the closing starts three lines on.
    AmendFiling f = filing(23, QStringLiteral("Move child to express plan"));
    f.a.cv = {QStringLiteral("Thabo Mokoena 102"), QStringLiteral("Mr")};
    f.a.date = QDate(2016, 4, 1);
    // The same ID number as schedule row 102, the child who moves.
    f.a.childId = QStringLiteral("1003035009081");
    f.a.confirmedCell = QStringLiteral("0829990000");
    f.schedule = family();
    SignedDocument d = amendmentDocument(f);
    // The row id at the end of the chosen text, 102, is cut off for the slip, while the blank
    // before it stays.
    EXPECT_EQ(d.slip.mid(19, 4), (QStringList{"Move child to express plan", "Thabo Mokoena ", "Effective date for amendment :", "01/Apr/2016"}));
    EXPECT_EQ(d.slip.mid(31, 6), (QStringList{"Thandi Mokoena", "WIFE 8501015009088", "", "Lindi Mokoena", "CHILD - DISABLED 0304045009082", ""}));
    EXPECT_EQ(d.slip.value(38), QStringLiteral("It is the policy holder's"));
    EXPECT_EQ(yOf(d, QStringLiteral("I hereby consent that my child, Thabo Mokoena  , ID No : 1003035009081 be removed")), 680);
    // The cell number is the one confirmed for this request, not the 0821112222 on the member's
    // record; the ID number is still the member's.
    EXPECT_EQ(yOf(d, QStringLiteral("Id No : 8001015009087    Cell Nr : 0829990000")), 560);
    EXPECT_EQ(closingY(d), -1);   // no schedule on the document

    // A deceased member's slip lists nobody.
    f = filing(13, QStringLiteral("Main member deceased"));
    // For a death these are the details of the person who reports it: name, relation, ID number
    // and cell number.
    f.a.cv = {QStringLiteral("Nomsa Mokoena"), QStringLiteral("Wife"), QStringLiteral("8501015009088"), QStringLiteral("0827770000")};
    f.a.date = QDate(2016, 3, 1);
    f.schedule = family();
    d = amendmentDocument(f);
    // The filing does hold the family, so this line comes from the kind of change and not from an
    // empty schedule. The closing follows three lines on, 31 + 3 = 34.
    EXPECT_EQ(d.slip.value(31), QStringLiteral("No dependents"));
    EXPECT_EQ(d.slip.value(34), QStringLiteral("It is the policy holder's"));
    // The person reporting the death signs here in place of the member, with the relation beside
    // the name.
    EXPECT_EQ(yOf(d, QStringLiteral("Signed by : Nomsa Mokoena    Relation : Wife")), 620);

    // A new dependant heads both schedules.
    f = filing(2, QStringLiteral("Add spouse"));
    f.a.cv = {QStringLiteral("Nomsa"), QStringLiteral("Mokoena"), QStringLiteral("9001015009086"), QStringLiteral("SPOUSE"), QStringLiteral("0")};
    f.a.date = QDate(2016, 4, 1);
    f.schedule = family();
    d = amendmentDocument(f);
    // The new dependant takes the top row at 500 and prints the relation as it was typed, SPOUSE,
    // where schedule rows print a word for their relation number.
    EXPECT_EQ(yOf(d, QStringLiteral("Nomsa Mokoena SPOUSE 9001015009086")), 500);
    EXPECT_EQ(yOf(d, QStringLiteral("Add Dependent : Nomsa Mokoena  Id Nr : 9001015009086")), 660);
    EXPECT_EQ(d.slip.value(19), QStringLiteral("Add spouse"));
    // An empty line at 33 parts the new dependant from the family, which therefore starts at 34
    // instead of 31.
    EXPECT_EQ(d.slip.mid(31, 4), (QStringList{"Nomsa Mokoena", "SPOUSE 9001015009086", "", "Thandi Mokoena"}));

    // A cancellation leaves the leaving dependant's row empty on the slip.
    f = filing(4, QStringLiteral("Cancel dependent"));
    f.a.cv = {QStringLiteral("Thabo Mokoena CHILD 102"), QStringLiteral("102")};
    f.a.date = QDate(2016, 4, 1);
    f.schedule = family();
    f.pendingCancels = {102};
    d = amendmentDocument(f);
    // One empty line replaces the two of the child who leaves, so the last dependant stands at 34
    // and 35 and not at 35 and 36.
    EXPECT_EQ(d.slip.mid(31, 5), (QStringList{"Thandi Mokoena", "WIFE 8501015009088", "", "Lindi Mokoena", "CHILD - DISABLED 0304045009082"}));
}

TEST(AmendDocuments, DependantUpdateShowsTheNewValue) {
    AmendFiling f = filing(12, QStringLiteral("Update dependent"));
    // The slots are the chosen dependant with its row id, the field, an unused one and the new
    // value. The id at the end, 102, belongs to the second schedule row.
    f.a.cv = {QStringLiteral("Thabo Mokoena 102"), QStringLiteral("Relation"), QString(), QStringLiteral("Wife")};
    f.a.date = QDate(2016, 4, 1);
    f.schedule = family();
    const SignedDocument d = amendmentDocument(f);
    EXPECT_EQ(yOf(d, QStringLiteral("Change dependent Thabo Mokoena 102 relation")), 652);
    EXPECT_EQ(yOf(d, QStringLiteral("to  : Wife")), 634);
    // The schedule already shows the change: row 102 is stored with relation 2, which would print
    // CHILD, but the new value is printed in its place and as typed. The row is the second one,
    // 509 - 17 = 492.
    EXPECT_EQ(yOf(d, QStringLiteral("Thabo Mokoena Wife 1003035009081")), 492);
    // The second dependant's pair of lines starts at 31 + 2 = 33, and carries the new relation as
    // the document does.
    EXPECT_EQ(d.slip.mid(33, 2), (QStringList{"Thabo Mokoena", "Wife 1003035009081"}));
    // This change files under "Amend", where the main member change above files under "Amendment".
    EXPECT_EQ(d.fileName, QStringLiteral("pol 00012345 Amend 812 Borelo branch.pdf"));
}

TEST(AmendDocuments, PaymentChangesAndTheirMandates) {
    AmendFiling f = filing(8, QStringLiteral("Change payment method to stop order"));
    // Read by position: the salary number is the fifth value, the rank the eighth and the pay
    // point the ninth. The two empty ones between must stay, or rank and pay point would move up.
    f.a.cv = {QStringLiteral("Dept of Health"), QStringLiteral("Clinic"), QStringLiteral("T Mokoena"), QStringLiteral("8001015009087"),
              QStringLiteral("SAL77"), QString(), QString(), QStringLiteral("Nurse"), QStringLiteral("Borelo Clinic")};
    f.a.headquarters = QStringLiteral("Pretoria");
    f.a.mandatePremium = QStringLiteral("180");
    f.a.date = QDate(2016, 4, 1);
    f.schedule = family();
    // The amendment itself prints no slip: the mandate's slip follows.
    SignedDocument d = amendmentDocument(f);
    EXPECT_TRUE(d.slip.isEmpty());
    EXPECT_EQ(yOf(d, QStringLiteral("Payer id  : 8001015009087         Salary nr  : SAL77")), 600);
    // A payment change lists the family at the same places as a plan change, 20 points a row from
    // 460 down.
    EXPECT_EQ(scheduleYs(d), (QList<int>{460, 440, 420}));

    // The same filing feeds the amendment and its mandate, so the two documents share number,
    // member and date.
    d = amendmentMandate(MandateKind::Stop, f);
    EXPECT_EQ(yOf(d, QStringLiteral("(b) Rank Nurse      (c) Salary Nr SAL77")), 670);
    EXPECT_EQ(yOf(d, QStringLiteral("(d) Headquarters Pretoria     (e) Pay point Borelo Clinic")), 650);
    // The amount is the mandate premium as text, and the month is that of the effective date, 1
    // April 2016.
    EXPECT_EQ(yOf(d, QStringLiteral("to deduct R 180 (premium and stamp duty) for the month of April 2016")), 580);
    // Both codes come from the company details. They are kept as strings, so the leading zeros of
    // 0047 and 0231 survive.
    EXPECT_EQ(yOf(d, QStringLiteral("salary and to remit it to brenvale life / velto (deduction code 0047)( institution code 0231)")), 530);
    EXPECT_EQ(yOf(d, QStringLiteral("Signed at Borelo on this 5 day of March 2016")), 46);
    // A stop order's file name starts with the member number itself, a debit order's with "pol ".
    EXPECT_EQ(d.fileName, QStringLiteral("00012345 Stop Order 812 Borelo branch.pdf"));
    EXPECT_EQ(d.description, QStringLiteral("Stop Order 812 Borelo branch"));
    EXPECT_EQ(d.slip.mid(19, 3), (QStringList{"Payment method to stop order", "Effective date for amendment :", "April 2016"}));

    f = filing(10, QStringLiteral("Change bank details"));
    // By position: account holder, bank, branch, branch code, account number, deduction day and
    // account type. The sixth value, 15, is the day named in the mandate.
    f.a.cv = {QStringLiteral("T Mokoena"), QStringLiteral("First Bank"), QStringLiteral("Borelo"), QStringLiteral("250655"),
              QStringLiteral("62001234567"), QStringLiteral("15"), QStringLiteral("Cheque")};
    f.a.mandatePremium = QStringLiteral("100");
    f.a.date = QDate(2016, 3, 1);
    d = amendmentMandate(MandateKind::Debit, f);
    // The start date prints day first and without leading zeros, 1-3-2016, unlike the year-first
    // dates of the amendment's header.
    EXPECT_EQ(yOf(d, QStringLiteral("Deduction will be done on day 15 of each and every month commencing on 1-3-2016")), 630);
    EXPECT_EQ(yOf(d, QStringLiteral("I understand that any banking fees incurred by Brenvale / Velto may be recovered ")), 530);
    EXPECT_EQ(d.fileName, QStringLiteral("pol 00012345 Debit Order 812 Borelo branch.pdf"));
    // New bank details use the debit order mandate, so the slip speaks of the payment method even
    // though the request was code 10.
    EXPECT_EQ(d.slip.value(19), QStringLiteral("Payment method to debit order"));
    EXPECT_TRUE(pdfText(d.pdf).contains(QStringLiteral("Account nr 62001234567")));

    // Cash prints its slip at once, with the date itself as the effective date.
    f = filing(6, QStringLiteral("Change payment method to cash"));
    f.a.date = QDate(2016, 4, 1);
    d = amendmentDocument(f);
    EXPECT_EQ(d.slip.mid(19, 3), (QStringList{"Payment method to cash", "Effective date for amendment :", "01/Apr/2016"}));
}

TEST(AmendDocuments, ExpressReceiptIsPaidUntilTheRealMonthEnd) {
    AmendFiling f = filing(23, QStringLiteral("Move child to express plan"));
    f.a.cv = {QStringLiteral("Thabo Mokoena 102"), QStringLiteral("Mr")};
    // February of a leap year: the 1st of February 2024 must be paid until the 29th, which a fixed
    // number of days would miss.
    f.a.date = QDate(2024, 2, 1);
    f.schedule = family();
    const QStringList r = expressReceipt(f, {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")},
                                         QStringLiteral("011 222"));
    EXPECT_EQ(r.value(8), QStringLiteral(" Member Nr : 00012345"));
    // The receipt number is the child's ID number. Only schedule row 102 holds it here, so it is
    // looked up by the id at the end of the chosen text.
    EXPECT_EQ(r.value(10), QStringLiteral(" Receipt Nr : 1003035009081"));
    EXPECT_EQ(r.value(11), QStringLiteral(" Payment Received : R 15"));
    EXPECT_EQ(r.value(15), QStringLiteral("        2024/2/29"));
    // The four footer lines passed in end the receipt, which puts F4 at index 22 of 23.
    EXPECT_EQ(r.last(), QStringLiteral("F4"));
    EXPECT_EQ(r.size(), 23);
}

// A page of a PDF drawn at two pixels a point.
QImage renderPage(const QByteArray& pdf) {
    // QBuffer wants a pointer to a byte array it may change, so the constant input is copied. The
    // buffer is declared before the document and so outlives it, which matters because the
    // document reads from the device.
    QByteArray data = pdf;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buf);
    // An A4 page of 595 by 842 points becomes 1190 by 1684 pixels. Anything but a single page
    // gives a null image, which the caller must test for.
    return doc.pageCount() == 1 ? doc.render(0, QSize(595 * 2, 842 * 2)).convertToFormat(QImage::Format_ARGB32) : QImage();
}

// Pixels of the rectangle (points from the page's top left) that the page shows dark, or blue.
int pixels(const QImage& page, const QRectF& pt, bool blue) {
    // The rectangle is doubled to match renderPage's two pixels a point: a corner at (318, 784) is
    // read from pixel (636, 1568). Right and bottom edges are left out.
    int n = 0;
    for (int y = int(pt.top() * 2); y < int(pt.bottom() * 2); ++y)
        for (int x = int(pt.left() * 2); x < int(pt.right() * 2); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.alpha() < 128) continue;   // the page itself renders transparent
            // The two counts keep apart: pure blue has a lightness of about 127, above the limit
            // of 110, so signature ink is not taken for dark text, and black text has too little
            // blue to pass as ink.
            if (blue ? c.blue() > 150 && c.red() < 100 : c.lightness() < 110) ++n;
        }
    return n;
}

// The signature picture lies over the first line of the signature block:
// only its ink is drawn, so the line still reads, and still shows.
TEST(AmendDocuments, TheSignatureLeavesTheBlockBeneathItReadable) {
    AmendFiling f = filing(11, QStringLiteral("Change main member name"));
    f.a.cv = {QStringLiteral("Change main member name"), QString(), QStringLiteral("Sipho"), QStringLiteral("Mokoena")};
    f.a.date = QDate(2016, 4, 1);
    f.schedule = family();
    f.signature = QImage(400, 280, QImage::Format_RGB888);   // as the pad renders it: ink on white
    f.signature.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is handed to a document.
        QPainter ink(&f.signature);
        ink.setPen(QPen(QColor(0, 0, 255), 8));
        // At half size the 280 pixels of height become 140 points. The line runs from pixel 30 to
        // 50, so it lies 15 to 25 points below the picture's top, within the 30-point strip
        // searched at the end.
        ink.drawLine(40, 30, 360, 50);   // near the picture's top, clear of the block
    }
    const SignedDocument signedDoc = amendmentDocument(f);
    // The second document differs only in having no picture, which makes it the measure for the
    // first.
    f.signature = QImage();
    const SignedDocument bare = amendmentDocument(f);
    const QString line = QStringLiteral("Signed at Borelo on this 5 day of March 2016");
    EXPECT_EQ(yOf(signedDoc, line), 46);
    EXPECT_TRUE(pdfText(signedDoc.pdf).contains(line));

    const QImage page = renderPage(signedDoc.pdf), without = renderPage(bare.pdf);
    // A null page would count no pixels at all, so the comparisons below would say nothing about
    // the signature.
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(without.isNull());
    // The first block line (baseline 46 points up) lies under the picture (40 to 180 points up, 300 to 500 across).
    const QRectF blockLine(318, 842 - 58, 182, 16);
    const int dark = pixels(page, blockLine, false), darkWithout = pixels(without, blockLine, false);
    // The bare page must show real text here; otherwise two empty rectangles would agree and the
    // next check would prove nothing.
    EXPECT_GT(darkWithout, 100);
    // A picture drawn with its white background would hide the letters and bring the count down. A
    // tenth is allowed for small differences in rendering.
    EXPECT_NEAR(dark, darkWithout, darkWithout / 10);
    // The ink is there.
    EXPECT_GT(pixels(page, QRectF(300, 842 - 180, 200, 30), true), 200);
    // Without the picture the same strip has no blue, so the pixels counted just before are the
    // signature's ink.
    EXPECT_EQ(pixels(without, QRectF(300, 842 - 180, 200, 30), true), 0);
}

TEST(AmendDocuments, PostReceivedDocument) {
    PostFiling p;
    p.item = QStringLiteral("1042 Membership Card");
    p.receivedBy = QStringLiteral("Thandi");
    p.relation = QStringLiteral("Wife");
    p.cell = QStringLiteral("0827654321");
    // Member and company do not depend on the code or the choice, so a filing with neither will
    // do.
    p.member = filing(0, {}).member;
    p.company = filing(0, {}).company;
    p.now = QDateTime(QDate(2016, 3, 5), QTime(9, 5, 3));
    p.signature = QImage(100, 50, QImage::Format_RGB32);
    const SignedDocument d = postReceivedDocument(p);
    EXPECT_EQ(yOf(d, QStringLiteral("Brenvale       Tamberlyns Post Received")), 800);
    EXPECT_EQ(yOf(d, QStringLiteral("Received: 1042 Membership Card")), 770);
    // The operator who hands the post over and the receiver's contact number share the line at
    // 710. The number is the one given with the post, not the member's own.
    EXPECT_EQ(yOf(d, QStringLiteral("Post given by : John Smith")), 710);
    EXPECT_EQ(yOf(d, QStringLiteral("Contact : 0827654321")), 710);
    // The receiver signs, here with the relation and again in the foot at 28 without it.
    EXPECT_EQ(yOf(d, QStringLiteral("Signed by : Thandi    Relation : Wife")), 620);
    EXPECT_EQ(yOf(d, QStringLiteral("Signed by : Thandi")), 28);
    EXPECT_EQ(d.fileName, QStringLiteral("pol 00012345 Post Borelo branch.pdf"));
    EXPECT_EQ(d.description, QStringLiteral("Post : 1042 Membership Card"));
    EXPECT_TRUE(pdfText(d.pdf).contains(QStringLiteral("Received: 1042 Membership Card")));
}

TEST(AmendPages, WindowLinesAndPadTexts) {
    AmendPageInput in;
    in.member = filing(0, {}).member;
    in.insurer = QStringLiteral("Brenvale");
    in.user = QStringLiteral("John Smith");
    in.today = QDate(2016, 3, 5);
    in.dependants = family();
    // Two extra rows for the count further down: a cancelled child, who must not be counted, and
    // an active dependant of relation 5.
    in.dependants.push_back({104, QStringLiteral("Sello"), QStringLiteral("Mokoena"), QString(), 2, QStringLiteral("CANCELLED")});
    in.dependants.push_back({105, QStringLiteral("Grace"), QStringLiteral("Mokoena"), QString(), 5, QStringLiteral("ACTIVE")});
    in.a.code = 4;
    in.a.choice = QStringLiteral("Cancel dependent");
    in.a.cv = {QStringLiteral("Thabo Mokoena CHILD 102")};
    Page p = amendmentPage(in);
    auto line = [&](const char* label) {
        for (const auto& [name, text] : p.window)
            if (name == QLatin1String(label)) return text;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(line("Label7"), QStringLiteral("Brenvale Policy Amendment"));
    // Nothing in the input gives an amendment number, so the caption ends after the colon.
    EXPECT_EQ(line("Label8"), QStringLiteral("Amendment Nr : "));
    EXPECT_EQ(line("Label9"), QStringLiteral("Date : 2016-3-5"));
    EXPECT_EQ(line("Label2"), QStringLiteral("Name : Mr TJ Mokoena"));
    EXPECT_EQ(line("Label11"), QStringLiteral("Cancel Dependent : Thabo Mokoena CHILD 102"));
    // Active only (the re-joined child and the cancelled one are not counted).
    EXPECT_EQ(line("Label13"), QStringLiteral("Total Dependents : 3    Spouse : 1  Child : 1  Extra Child : 0"));
    EXPECT_EQ(line("Label97"), QString());
    EXPECT_TRUE(p.pad.contains(PadText{50, 330, QStringLiteral("Policy Amendment : Cancel dependent.")}));
    EXPECT_TRUE(p.pad.contains(PadText{50, 370, QStringLiteral("Name : Thabo Mokoena CHILD 102")}));

    // The Express plan shows no line to sign on.
    in.a.code = 23;
    in.a.choice = QStringLiteral("Move child to express plan");
    p = amendmentPage(in);
    // Compares the complete list, so one more text on the pad, such as a line to sign on, would
    // fail.
    EXPECT_EQ(p.pad, (QList<PadText>{{50, 330, QStringLiteral("Update dependent")}, {40, 370, QStringLiteral("Move child to express plan")}}));

    PostPageInput post{QStringLiteral("1042 Membership Card"), in.member, QStringLiteral("John Smith"), QDate(2016, 3, 5)};
    p = postReceivedPage(post);
    // The same label showed the amendment number on the page before; the helper now reads the post
    // page.
    EXPECT_EQ(line("Label8"), QStringLiteral("Post Received"));
    EXPECT_EQ(line("Label5"), QStringLiteral("Post given by : John Smith"));
    EXPECT_EQ(line("Label11"), QStringLiteral("1042 Membership Card"));
    EXPECT_TRUE(p.pad.contains(PadText{50, 330, QStringLiteral("Receive Post")}));
}

}  // namespace
