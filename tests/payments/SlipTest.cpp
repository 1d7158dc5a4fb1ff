/*
 * Checks receipt slips in two stages: first the list of text lines built from the receipt's data,
 * then where and in which font those lines land on a recording canvas. Notices are appended after
 * a fixed body, so the tests find them by index and a line added to the body shifts the indexes
 * that follow. The drawing tests use measured text widths and heights, which lets them prove that
 * lines overlap neither each other nor the company name printed down the side. A last test covers
 * the rule that decides which dependants are named on a slip.
 */
#include <gtest/gtest.h>

#include "payments/Slip.h"
#include "platform/print/Recording.h"
#include "support/Fixture.h"

using namespace receipts;

namespace {

// Builds a complete slip that a test then changes in one or two fields. The branch fills both
// branch fields, and the paid-on text is made from today, so the two cannot disagree. The printing
// flag is left at its default, which is on.
SlipInfo info(const QString& branch = QStringLiteral("Borelo"), const QDate& today = QDate(2024, 6, 15)) {
    SlipInfo s;
    s.header = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4")};
    s.footer = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")};
    s.branch = s.ownBranch = branch;
    s.tel = QStringLiteral("011 555");
    s.cashier = QStringLiteral("John Smith");
    s.member = QStringLiteral("00001234");
    s.company = QStringLiteral("HVX");
    s.policy = QStringLiteral("Plan A");
    s.number = QStringLiteral("17");
    s.amount = QStringLiteral("200");
    s.paidOn = today.toString(QStringLiteral("dd/MMM/yyyy"));
    s.paidUntil = QStringLiteral("2024/7/31");
    s.today = today;
    s.shortName = QStringLiteral("HVX Funerals");
    s.longName = QStringLiteral("HVX Funeral Services");
    return s;
}

// The 23 lines of a standard slip without notices, so index 23 is where the first notice begins.
// The branch is written out, so the list fits a slip of that branch alone.
const QStringList kBody = {
    QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"), QStringLiteral(" "),
    QStringLiteral("Branch :  Castry"), QStringLiteral("Tel :  011 555"), QStringLiteral("Cashier :  John Smith"),
    QStringLiteral(" Member Nr : 00001234"), QStringLiteral(" Company : HVX   Policy : Plan A"), QStringLiteral(" Receipt Nr : 17"),
    QStringLiteral(" Payment Received : R200"), QStringLiteral(" Paid On : 15/Jun/2024"), QStringLiteral(" "),
    QStringLiteral(" Your policy is now paid until : "), QStringLiteral("        2024/7/31"),
    QStringLiteral("                                \u00a4 "), QStringLiteral("Thank you for your support.  "), QStringLiteral(" "),
    QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")};

TEST(Slip, StandardLinesWithTheNoticesThatApply) {
    // Castry in June: no greeting; printing: the company-change note.
    SlipInfo s = info(QStringLiteral("Castry"));
    QStringList lines = standardSlip(s);
    // Six lines of the company-change note follow the 23 of the body.
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines.mid(0, 23), kBody);
    EXPECT_EQ(lines.at(26), QStringLiteral(" Your policy and the terms and conditions"));
    // Switching printing off drops that note, so the notices tested next start right at index 23.
    s.printing = false;
    EXPECT_EQ(standardSlip(s), kBody);

    // A wrong postal address and a child of 22.
    s.postalWrong = true;
    s.over21 = {QStringLiteral(" Sipho Mokoena")};
    lines = standardSlip(s);
    // The address notice takes five lines, 23 to 27. The dependants notice follows it, with its
    // title at 29 and the first name at 33.
    EXPECT_EQ(lines.mid(23, 5), (QStringList{QStringLiteral(" "), QStringLiteral("*   *   *   *   *   *   * "),
                                             QStringLiteral(" We do not have your "), QStringLiteral("correct postal address."),
                                             QStringLiteral("*   *   *   *   *   *   *  ")}));
    EXPECT_EQ(lines.at(29), QStringLiteral("     Important Notice"));
    EXPECT_EQ(lines.at(33), QStringLiteral(" Sipho Mokoena"));
    EXPECT_EQ(lines.last(), QString());

    // Hanlow: Quillmo, no notices.
    SlipInfo h = info(QStringLiteral("Hanlow"));
    // Both conditions are set although neither may show: at this branch the slip stays at the 23
    // lines of the body, and the company line names another company.
    h.postalWrong = true;
    h.over21 = {QStringLiteral(" Sipho Mokoena")};
    lines = standardSlip(h);
    EXPECT_EQ(lines.at(9), QStringLiteral(" Company : Quillmo    Policy : Plan A"));
    EXPECT_EQ(lines.size(), 23);

    // December at a greeting branch: the coming year, never a fixed one.
    lines = standardSlip(info(QStringLiteral("Gorvik"), QDate(2030, 12, 2)));
    // The greeting starts directly after the body. Its year comes from the slip's own date, so
    // December 2030 gives 2031.
    EXPECT_EQ(lines.at(23), QStringLiteral("        HVX wishes you a  "));
    EXPECT_EQ(lines.at(25), QStringLiteral("    and a prosperous 2031."));
}

TEST(Slip, AuthorisedAndCopyLines) {
    // This is the last day of the festive season and already lies in the new year, so the greeting
    // must name 2025 and not 2026.
    SlipInfo s = info(QStringLiteral("Borelo"), QDate(2025, 1, 8));
    s.idWrong = true;
    s.over21 = {QStringLiteral(" Sipho Mokoena")};
    QStringList a = authorisedSlip(s);
    // The sentence with the year stands at 27 here, two lines lower than on the standard slip.
    EXPECT_EQ(a.at(23 + 4), QStringLiteral("    and a prosperous 2025."));
    EXPECT_TRUE(a.contains(QStringLiteral("  correct ID Number.")));
    EXPECT_FALSE(a.contains(QStringLiteral(" Sipho Mokoena")));   // listed only under the dependants alert
    // The names alone are not enough on an authorised slip. This flag has to be set as well, where
    // the standard slip lists them without it.
    s.checkDependants = true;
    a = authorisedSlip(s);
    EXPECT_TRUE(a.contains(QStringLiteral(" Sipho Mokoena")));
    EXPECT_EQ(a.mid(a.size() - 4), (QStringList{QStringLiteral(" "), QStringLiteral("Please visit our offices to"),
                                                QStringLiteral(" correct this information. "), QString()}));

    SlipInfo c = info(QStringLiteral("Hanlow"));
    const QStringList copy = copySlip(c);
    // The copy banner appears twice, and the first one pushes the company line from index 9 to 12.
    // That line also has one space fewer before the policy than on the standard slip, so the texts
    // are not interchangeable.
    EXPECT_EQ(copy.at(6), QStringLiteral(" *****    Receipt Copy    *****"));
    EXPECT_EQ(copy.at(12), QStringLiteral(" Company : Quillmo   Policy : Plan A"));
    EXPECT_EQ(copy.at(22), QStringLiteral(" *****    Receipt Copy    *****"));
    EXPECT_EQ(copy.size(), 28);
}

TEST(Slip, LayoutsOnTheCanvas) {
    QStringList lines;
    // Thirty lines reach past each index that gets a font of its own below.
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("L%1").arg(i);
    lines[20] = QStringLiteral("     Important Notice");
    // A pitch the fonts fit in: every line at its place by the pitch.
    struct Case { Layout layout; std::vector<std::pair<int, int>> rotated; int y2; int y5; int size5; int size20; int size24; };
    // The name runs down the slip for its length: a second copy at 200 would
    // stand on the first, so it starts a line's height below the first's end.
    const print::Font arial;
    const int below = 5 + print::textWidth(arial, print::kUnitsPerInch, QStringLiteral("HVX Funeral Services")) +
                      print::lineHeight(arial, print::kUnitsPerInch);
    // Confirms that the name really is longer than the 200 units the reasoning above relies on; if
    // it were shorter, the second copy would not need to move.
    ASSERT_GT(below, 200);
    const Case cases[] = {
        {Layout::Standard, {{400, 25}}, 2 * 64 + 10, 5 * 64, 8, 13, 8},
        {Layout::Copy, {{400, 5}, {400, below}}, 2 * 64, 5 * 64, 8, 8, 8},
        {Layout::Authorised, {{400, 5}, {400, below}}, 2 * 64 + 10, 5 * 64, 8, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        print::RecordingCanvas canvas;
        canvas.setUnitsPerInch(print::kUnitsPerInch);
        draw(canvas, lines, c.layout, 64, QStringLiteral("HVX Funeral Services"));
        const auto texts = canvas.recording().of(print::Call::Op::Text);
        // The rotated names are drawn before the lines, so line i is found after skipping as many
        // texts as there are names.
        ASSERT_EQ(texts.size(), c.rotated.size() + lines.size());
        for (size_t i = 0; i < c.rotated.size(); ++i) {
            EXPECT_EQ(texts[i].text, QStringLiteral("HVX Funeral Services"));
            EXPECT_EQ(std::make_pair(texts[i].x, texts[i].y), c.rotated[i]);
            // The angle is in tenths of a degree, so 2700 is 270 degrees and the text reads
            // downwards.
            EXPECT_EQ(texts[i].font.escapement, 2700);
        }
        auto line = [&](int i) { return texts[c.rotated.size() + i]; };
        EXPECT_EQ(line(0).font.size, 15);
        EXPECT_EQ(line(0).font.escapement, 0);
        EXPECT_EQ(line(2).y, c.y2);
        EXPECT_EQ(line(5).y, c.y5);
        EXPECT_EQ(line(5).x, 10);
        EXPECT_EQ(line(5).font.size, c.size5);
        EXPECT_EQ(line(20).font.size, c.size20);
        EXPECT_EQ(line(24).font.size, c.size24);
        // On the standard slip the notice title at 20 is set in 13 and the lines around it in 9,
        // while the other layouts keep these three at 8.
        EXPECT_EQ(line(19).font.size, c.layout == Layout::Standard ? 9 : 8);
        EXPECT_EQ(line(21).font.size, c.layout == Layout::Standard ? 9 : 8);
        EXPECT_EQ(line(29).font.size, 8);
    }
    EXPECT_TRUE(opensDrawer(Layout::Standard));
    EXPECT_TRUE(opensDrawer(Layout::Authorised));
    EXPECT_FALSE(opensDrawer(Layout::Copy));
}

TEST(Slip, NoLineOverlapsAnotherOrTheCompanyNameWhateverThePitch) {
    SlipInfo s = info(QStringLiteral("Castry"));
    // A long first line in the large heading font reaches far to the right, towards the name at
    // the side.
    s.header = {QStringLiteral("HVX Funeral Services and Burial Society"), QStringLiteral("Premium Receipt"), QStringLiteral("H3"),
                QStringLiteral("H4")};
    const QStringList lines = standardSlip(s);
    // Zero would put the lines on top of each other if the pitch were followed blindly, so the
    // drawing has to space them by their height instead.
    for (int pitch : {0, 15, 30, 64}) {
        SCOPED_TRACE(pitch);
        print::RecordingCanvas canvas;
        canvas.setUnitsPerInch(print::kUnitsPerInch);
        draw(canvas, lines, Layout::Standard, pitch, QStringLiteral("HVX Funeral Services"));
        const auto texts = canvas.recording().of(print::Call::Op::Text);
        ASSERT_EQ(texts.size(), size_t(lines.size()) + 1);
        const print::Call& name = texts[0];
        // The name is turned, so its line height is its extent across the slip and its text width
        // is its extent down it.
        const int thick = print::lineHeight(name.font, print::kUnitsPerInch);
        const int length = print::textWidth(name.font, print::kUnitsPerInch, name.text);
        for (size_t i = 1; i < texts.size(); ++i) {
            const int top = texts[i].y, bottom = top + print::lineHeight(texts[i].font, print::kUnitsPerInch);
            const int right = texts[i].x + print::textWidth(texts[i].font, print::kUnitsPerInch, texts[i].text);
            // The last line has no successor to compare with.
            if (i + 1 < texts.size()) {
                EXPECT_GE(texts[i + 1].y, bottom) << texts[i].text.toStdString();
            }
            // A line can meet the name only where their vertical ranges cross, so lines wholly
            // above or below it may be as wide as they like. Beside it, a line must end before the
            // name's left edge, which is its x less its thickness.
            if (top < name.y + length && bottom > name.y) {   // beside the name read downwards
                EXPECT_LT(right, name.x - thick) << texts[i].text.toStdString();
            }
        }
        if (pitch == 64) {   // a pitch the fonts fit in is kept
            // With 29 lines the last one stands at 28 * 64 = 1792, which shows that nothing was
            // pushed down.
            EXPECT_EQ(texts.back().y, (lines.size() - 1) * 64);
        }
    }
}

// The age may have a fraction and counts from 22, so 21.9 is not listed. The relation must be
// exactly child, in upper or lower case, and an extra child is left out. Suspended and re-joined
// dependants count like active ones, while a cancelled one is not listed at any age tested here.
TEST(Slip, DependantsNoLongerCoveredAsChildren) {
    struct Case { const char* age; const char* rel; const char* status; bool listed; };
    const Case cases[] = {
        {"22", "Child", "Suspended", true},       {"23.4", "CHILD", "ACTIVE", true},  {"21.9", "CHILD", "ACTIVE", false},
        {"22", "CHILD - EXTRA", "ACTIVE", false}, {"30", "CHILD", "CANCELLED", false}, {"25", "CHILD", "re-joined", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overTwentyOne(QString::fromLatin1(c.age), QString::fromLatin1(c.rel), QString::fromLatin1(c.status)), c.listed)
            << c.age << " " << c.rel;
}

}  // namespace
