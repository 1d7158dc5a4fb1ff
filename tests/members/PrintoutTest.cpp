/*
 * Checks the printout of a member's details from the record to the printed page. lines() turns a
 * record, one status per slot, the notes, the operator, the time and a date format into text lines
 * or an error; wrap() breaks long lines, and draw() places them by pitch on a canvas or a print
 * job. Most tests feed these inputs by hand, while PrintoutDbTest fetches the slot statuses and
 * notes from tables. Many expectations go by line index, so a line added to the printout shifts
 * those after it.
 */
#include "platform/print/PageUnits.h"
#include "members/Printout.h"
#include "platform/print/Printers.h"
#include "support/Cups.h"
#include "support/Fixture.h"

using namespace testing_hvx;
using printout::Record;

namespace {

const QString kFmt = QStringLiteral("dd/MMM/yyyy");
// Month, day, hour and minute have one digit, which shows that the heading prints them without
// leading zeros: "2016/3/7" and "9:5".
const QDateTime kNow(QDate(2016, 3, 7), QTime(9, 5, 3));

// A cash payer without dependants, slots or bank details; the tests add what they need. The
// recruit and join dates are a day apart, so mixing them up would show.
Record sample() {
    Record r;
    r.member = QStringLiteral("00001278");
    r.title = QStringLiteral("Mr"), r.initials = QStringLiteral("TJ"), r.surname = QStringLiteral("Mokoena");
    r.id = QStringLiteral("8001015009087"), r.gender = QStringLiteral("Male"), r.language = QStringLiteral("English");
    r.company = QStringLiteral("HVX"), r.policy = QStringLiteral("Plan A"), r.cover = QStringLiteral("5000");
    r.policyDate = QDate(2010, 1, 5), r.status = QStringLiteral("ACTIVE"), r.statusDate = QDate(2010, 2, 1);
    r.email = QStringLiteral("tj@example.org"), r.recruiter = QStringLiteral("Borelo"), r.marriage = QStringLiteral("Married");
    r.age = QStringLiteral("36.18");
    r.physical1 = QStringLiteral("12 Long St"), r.physical2 = QStringLiteral("Borelo"), r.physical3 = QStringLiteral("North"), r.physicalCode = QStringLiteral("0001");
    r.postal1 = QStringLiteral("PO Box 5"), r.postal2 = QStringLiteral("Borelo"), r.postal3 = QStringLiteral("BORELO"), r.postalCode = QStringLiteral("0001");
    r.cell = QStringLiteral("0821234567"), r.home = QStringLiteral("0111"), r.work = QStringLiteral("0222");
    r.recruitDate = QDate(2010, 1, 4), r.joinDate = QDate(2010, 1, 5), r.claimDate = QDate(2010, 7, 5), r.paidTo = QDate(2016, 2, 29);
    r.totalPremium = QStringLiteral("120"), r.payMethod = QStringLiteral("Cash");
    r.benName = QStringLiteral("Mary Mokoena"), r.benId = QStringLiteral("8203030000000"), r.benRel = QStringLiteral("Wife");
    return r;
}

TEST(MemberPrintout, LinesOfAMemberWithDependantsSlotsAndNotes) {
    Record r = sample();
    // The third field, 04/Mar/2010, does not appear in the expected line. The ninth, 05/Jan/2010,
    // ends it, and the tenth is the ID printed behind the name.
    r.dependants = {{QStringLiteral("Thabo"), QStringLiteral("M"), QStringLiteral("04/Mar/2010"), QStringLiteral("Male"), QStringLiteral("CHILD"),
                     QStringLiteral(" 6.008"), QStringLiteral("30"), QStringLiteral("ACTIVE"), QStringLiteral("05/Jan/2010"), QStringLiteral("1003045000000")},
                    {QStringLiteral("Mary Anne"), QStringLiteral("Mokoena-Dlamini"), {}, QStringLiteral("Female"), QStringLiteral("SPOUSE"),
                     QStringLiteral(" 34.01"), QStringLiteral("40"), QStringLiteral("ACTIVE"), {}, {}},
                    {}};   // an empty grid row is not printed
    // Ten slots, 00002000 to 00002009, with premiums of 10 to 100. They add up to 550, which goes
    // into the total checked below.
    for (int i = 1; i <= 10; ++i) r.slots.push_back({QStringLiteral("0000200%1").arg(i - 1), QString::number(10 * i)});
    QStringList status;
    // Statuses run parallel to the slots by index. Index 3 is left empty: its slot is still
    // printed, with nothing after "Status : ".
    for (int i = 0; i < 10; ++i) status << (i == 3 ? QString() : QStringLiteral("ACTIVE"));
    // The comment holds a line break and must come out as two printed lines.
    const std::vector<printout::Note> notes = {{QStringLiteral("John Smith"), QStringLiteral("01/Feb/2016 10:00:00"), QStringLiteral("Call"),
                                                QStringLiteral("Phoned about the card.\r\nWill collect.")}};
    const auto out = printout::lines(r, status, notes, QStringLiteral("John Smith"), kNow, kFmt);
    ASSERT_TRUE(out.error.isEmpty());
    const QStringList& l = out.lines;
    ASSERT_EQ(l.size(), 38);
    EXPECT_EQ(l[1], QStringLiteral("                           Membership Details      2016/3/7    9:5    Operator : John Smith"));
    EXPECT_EQ(l[3], QStringLiteral("   Member : 00001278      Mr TJ Mokoena"));
    EXPECT_EQ(l[6], QStringLiteral("  Policy Date : 05/Jan/2010        Status : ACTIVE        Status Date : 01/Feb/2010"));
    EXPECT_EQ(l[8], QStringLiteral("  Physical Address : 12 Long St   Borelo   North   0001"));
    // The recruit date does not follow kFmt: it is written year first and without leading zeros,
    // like the date in the heading.
    EXPECT_EQ(l[11], QStringLiteral("  Recruiter : Borelo              Recruite date : 2010/1/4"));
    // "Thabo M" is 7 long: 27 blanks; a 13-digit ID one; "Male" two.
    EXPECT_EQ(l[15], QStringLiteral("  Thabo M") + QString(27, QLatin1Char(' ')) + QStringLiteral("1003045000000 ") +
                         QStringLiteral("  Male    CHILD       6.008   30   ACTIVE      05/Jan/2010"));
    // 25 characters and more: no blanks; an empty ID 19.
    EXPECT_TRUE(l[16].startsWith(QStringLiteral("  Mary Anne Mokoena-Dlamini") + QString(19, QLatin1Char(' ')) + QStringLiteral("  Female  SPOUSE")));
    // The blank line comes right after two dependants, so the empty third row took no line.
    EXPECT_EQ(l[17], QStringLiteral("   "));
    EXPECT_EQ(l[18], QStringLiteral("  Join date : 05/Jan/2010        Claim Date : 05/Jul/2010         Premium : 120"));
    EXPECT_EQ(l[19], QStringLiteral("  Additional / Extra Policies"));
    EXPECT_EQ(l[20], QStringLiteral("  Policy : 00002000    Premium : 10    Status : ACTIVE"));
    EXPECT_EQ(l[23], QStringLiteral("  Policy : 00002003    Premium : 40    Status : "));
    EXPECT_EQ(l[29], QStringLiteral("  Policy : 00002009    Premium : 100    Status : ACTIVE"));
    // The member's own 120 plus the 550 of the slots.
    EXPECT_EQ(l[30], QStringLiteral("  Total Premium  : 670"));
    EXPECT_EQ(l[31], QStringLiteral("  Paid to : 29/Feb/2016         Pay method : Cash"));
    EXPECT_EQ(l[32], QStringLiteral("  Beneficiary   Name : Mary Mokoena      ID Nr : 8203030000000      Relation : Wife"));
    // Cash: neither bank nor stop-order lines.
    EXPECT_EQ(l.mid(33), (QStringList{QStringLiteral("  "), QStringLiteral(" Notes : "),
                                      QStringLiteral("  User : John Smith       Date : 01/Feb/2016 10:00:00       Description : Call"),
                                      QStringLiteral("Phoned about the card."), QStringLiteral("Will collect.")}));
}

TEST(MemberPrintout, PayMethodsSlotsAndPremiums) {
    Record r = sample();
    auto l = printout::lines(r, {}, {}, QStringLiteral("x"), kNow, kFmt).lines;
    // No dependants: the heading is followed by the blank line and the join date; no slots, no total.
    EXPECT_EQ(l[14].left(8), QStringLiteral("  Name  "));
    // With no dependants the lines move up: the join date stands at 16 here, against 18 with two
    // dependants above.
    EXPECT_EQ(l[15], QStringLiteral("   "));
    EXPECT_TRUE(l[16].startsWith(QStringLiteral("  Join date")));
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QLatin1String("Additional / Extra Policies")));
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QLatin1String("Total Premium")));

    // The same record is carried through the rest of this test, so the bank fields filled here
    // stay filled.
    r.payMethod = QStringLiteral("Debit Order");
    r.accName = QStringLiteral("TJ Mokoena"), r.bankName = QStringLiteral("First Bank"), r.branchNr = QStringLiteral("250655");
    r.accNr = QStringLiteral("62000000001"), r.accType = QStringLiteral("Cheque"), r.debitStart = QDate(2016, 1, 1), r.bankDay = QStringLiteral("25");
    l = printout::lines(r, {}, {}, QStringLiteral("x"), kNow, kFmt).lines;
    EXPECT_TRUE(l.contains(QStringLiteral("  Debit Order Bank Details")));
    EXPECT_TRUE(l.contains(QStringLiteral("  Account Nr : 62000000001   Account Tipe : Cheque  Start Date : 01/Jan/2016 Day Deduct : 25")));
    EXPECT_FALSE(l.contains(QStringLiteral("  Stop Order Details ")));

    // The bank details are still in the record. That they are not printed shows that payMethod
    // picks the block, not which fields hold text.
    r.payMethod = QStringLiteral("Stop Order");
    r.employer1 = QStringLiteral("Dept of Works"), r.employer2 = QStringLiteral("Borelo"), r.salaryNr = QStringLiteral("S123");
    r.payer = QStringLiteral("TJ Mokoena"), r.payerId = QStringLiteral("8001015009087"), r.stopStart = QDate(2016, 2, 1);
    l = printout::lines(r, {}, {}, QStringLiteral("x"), kNow, kFmt).lines;
    EXPECT_TRUE(l.contains(QStringLiteral("  Employer : Dept of Works  Borelo   Salary Nr : S123")));
    EXPECT_TRUE(l.contains(QStringLiteral("  Payer name : TJ Mokoena   Payer ID : 8001015009087   Start date : 01/Feb/2016")));
    EXPECT_FALSE(l.contains(QStringLiteral("  Debit Order Bank Details")));

    // A premium that is not a whole number prints nothing.
    r.totalPremium = QStringLiteral("12.5");
    // The record has no slots at this point and would print no total, yet its premium is checked
    // all the same. The message quotes the value that was refused.
    EXPECT_TRUE(printout::lines(r, {}, {}, QStringLiteral("x"), kNow, kFmt).error.contains(QLatin1String("\"12.5\" is not a whole number")));
    r.totalPremium = QStringLiteral("120");
    // A slot with an empty premium is refused too, not added as zero. The status list gets one
    // empty element to match the one slot.
    r.slots = {{QStringLiteral("00002000"), QString()}};
    EXPECT_FALSE(printout::lines(r, {QString()}, {}, QStringLiteral("x"), kNow, kFmt).error.isEmpty());
}

TEST(MemberPrintout, LinesArePitchedWrappedAndKeptOnThePage) {
    QStringList lines;
    for (int i = 0; i < 8; ++i) lines << QStringLiteral("line %1").arg(i);
    print::RecordingCanvas c;
    // The two numbers are the pitch of the first four lines and the pitch of the lines after them.
    printout::draw(c, lines, 40, 60);
    const auto texts = c.recording().of(print::Call::Op::Text);
    ASSERT_EQ(texts.size(), 8u);
    const int want[] = {0, 40, 80, 120, 240, 300, 360, 420};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(texts[size_t(i)].y, want[i]) << i;
        EXPECT_EQ(texts[size_t(i)].x, 30);
        EXPECT_EQ(texts[size_t(i)].font, (print::Font{.name = QStringLiteral("Arial"), .size = 10}));
    }

    // Past the page's foot the lines go on a second page.
    print::RecordingCanvas small(QSize(4760, 1000), 600);
    // On one page the last of thirty lines would start at 29 x 60 = 1740, far past the height of
    // 1000.
    lines.clear();
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("line %1").arg(i);
    printout::draw(small, lines, 40, 60);
    EXPECT_GT(small.recording().pages(), 1);
    int page = 1;
    for (const auto& t : small.recording().of(print::Call::Op::Text)) {
        // The whole height of the text has to fit above the foot, not just its start.
        EXPECT_LT(t.y + small.textHeight(t.text), 1000) << t.text.toStdString();
        // page starts at 1, so the first page is exempt from this check: its first line stands at
        // 0, not one pitch down.
        if (t.page != page) {
            EXPECT_EQ(t.y, 60) << t.text.toStdString();   // a new page starts one pitch down
        }
        page = t.page;
    }

    // A line wider than the buffer breaks at a space, keeping every word.
    const QString longLine = QStringLiteral("  User : ") + QString(30, QLatin1Char('x')) + QStringLiteral(" Description : ") +
                             QStringLiteral("word ").repeated(40).trimmed();
    // The long line has 253 characters and must break into at least two pieces, which with "short"
    // makes three.
    const QStringList wrapped = printout::wrap({QStringLiteral("short"), longLine});
    ASSERT_GE(wrapped.size(), 3);
    EXPECT_EQ(wrapped[0], QStringLiteral("short"));
    // Joining the pieces with one blank gives back the input exactly, so a break uses up a single
    // space and the two blanks in front are kept.
    EXPECT_EQ(wrapped.mid(1).join(QLatin1Char(' ')), longLine);
}

TEST(MemberPrintout, RangesOfMemberNumbers) {
    // Both ends belong to the range. Numbers are filled up with zeros to eight digits, and a
    // longer one, as in the next check, stays as it is.
    EXPECT_EQ(printout::range(QStringLiteral("5"), QStringLiteral("7")),
              (QStringList{QStringLiteral("00000005"), QStringLiteral("00000006"), QStringLiteral("00000007")}));
    EXPECT_EQ(printout::range(QStringLiteral("123456789"), QStringLiteral("123456789")), QStringList{QStringLiteral("123456789")});
    // None of these may give a range: an empty end, a letter, a blank in front, a start after the
    // end, a minus sign. The first element names std::pair so that the type of the list can be
    // deduced; the others can then be plain braces.
    for (auto [from, to] : {std::pair{"", "7"}, {"5", ""}, {"5a", "7"}, {"5", " 7"}, {"8", "7"}, {"-1", "7"}})
        EXPECT_FALSE(printout::range(QString::fromLatin1(from), QString::fromLatin1(to))) << from << " " << to;
}

class PrintoutDbTest : public AppTest {};

TEST_F(PrintoutDbTest, SlotStatusesAndNotesComeFromTheDatabaseInOneQueryEach) {
    // This list starts at 1, so status 3 reads ACTIVE and 5 reads LAPSED.
    givenCodes(10, {QStringLiteral("NEW"), QStringLiteral("PENDING"), QStringLiteral("ACTIVE"), QStringLiteral("FULLY PAID UP"), QStringLiteral("LAPSED")});
    db().exec(QStringLiteral("insert into lededata (lidno, status) values ('00002001', 3), ('00002002', 5)"));
    // The slots are asked in another order than the rows, with an unknown number in the middle.
    // The answer must keep the asked order and an empty place for the unknown one, because lines()
    // matches statuses to slots by index.
    const QStringList st = printout::slotStatuses(db(), {{QStringLiteral("00002002"), QStringLiteral("10")},
                                                         {QStringLiteral("00009999"), QStringLiteral("10")},
                                                         {QStringLiteral("00002001"), QStringLiteral("10")}});
    EXPECT_EQ(st, (QStringList{QStringLiteral("LAPSED"), QString(), QStringLiteral("ACTIVE")}));
    EXPECT_TRUE(printout::slotStatuses(db(), {}).isEmpty());

    // The second row belongs to another member and must be left out.
    db().exec(QStringLiteral("insert into tblcomments (lidno, trandate, trandescr, trancomment, tranuserid) values "
                             "('00001278', '2016-02-01 10:00:00', 'Call', 'Phoned', 'John Smith'), ('00001279', now(), 'x', 'y', 'z')"));
    const auto n = printout::notes(db(), QStringLiteral("00001278"), kFmt);
    ASSERT_EQ(n.size(), 1u);
    // kFmt covers the date alone; notes() adds the time behind it.
    EXPECT_EQ(n[0].date, QStringLiteral("01/Feb/2016 10:00:00"));
    EXPECT_EQ(n[0].comment, QStringLiteral("Phoned"));
}

// The printout on the "Report" queue, read back from its PDF: the lines in order, one under the other.
TEST(MemberPrintoutCups, ThePrintedPageHoldsTheLinesInOrder) {
    HVX_NEEDS_CUPS();
    Record r = sample();
    r.dependants = {{QStringLiteral("Thabo"), QStringLiteral("M"), {}, QStringLiteral("Male"), QStringLiteral("CHILD"), QStringLiteral(" 6.008"),
                     QStringLiteral("30"), QStringLiteral("ACTIVE"), {}, {}}};
    // Wrapped before drawing, so that the expected list below is split at the same places as what
    // goes on the page.
    const QStringList lines = printout::wrap(printout::lines(r, {}, {}, QStringLiteral("John Smith"), kNow, kFmt).lines);
    auto job = print::startJob(QStringLiteral("Member printout"), QStringLiteral("Report"));
    ASSERT_TRUE(job);
    print::PageUnits page(*job);
    printout::draw(page, lines, 100, 100);
    ASSERT_TRUE(page.finish());
    // The page draws on this job, so it is finished first; the job is then released before the
    // wait for its PDF.
    job.reset();
    const QString file = CupsPdf::get().waitForPdf();
    ASSERT_FALSE(file.isEmpty());
    const PdfRead pdf = readPdf(file);
    EXPECT_EQ(pdf.pages, 1);
    // Blank lines leave no text to read back. simplified() reduces runs of blanks to one on both
    // sides, so the words and their order are compared, not the spacing of the columns.
    QStringList want;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) want << l.simplified();
    QStringList got;
    for (const QString& l : pdf.texts()) got << l.simplified();
    EXPECT_EQ(got, want);
    // A line may start at most one unit above the bottom of the line before it, which catches
    // overlapping and swapped lines.
    for (size_t i = 1; i < pdf.lines.size(); ++i)
        EXPECT_GT(pdf.lines[i].box.top(), pdf.lines[i - 1].box.bottom() - 1) << pdf.lines[i].text.toStdString();
}

}  // namespace
