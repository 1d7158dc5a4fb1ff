#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QHash>

#include "signature/NewMemberSteps.h"
#include "signature/PadPage.h"
#include "signature/Pages.h"
#include "support/Fixture.h"

using namespace signature;

namespace {

QHash<QString, QString> lines(const Page& p) {
    QHash<QString, QString> h;
    for (const auto& [label, text] : p.window) h.insert(label, text);
    return h;
}

Applicant applicant() {
    Applicant a;
    a.first = QStringLiteral("Lerato");
    a.surname = QStringLiteral("Dube");
    a.idNo = QStringLiteral("9001010000087");
    a.cell = QStringLiteral("0821234567");
    a.joinDate = QDate(2015, 3, 5);
    a.plan = QStringLiteral("HVX Family Economy");
    a.premium = QStringLiteral("R120");
    a.otherPolicies = QStringLiteral("No");
    return a;
}

TEST(NewMemberPages, EveryPageSetsTheCommonLinesAndAllTwelveBodyLines) {
    struct Case {
        const char* state;
        const char* windowTitle;
        const char* padTitle;
        const char* heading;
        int bodyLine;
        const char* bodyText;
    };
    const Case cases[] = {
        {"1", "HVX Group Application for membership", "New Member", "Declaration", 11,
         "registration and receipt of the first premium by the HVX Group."},
        {"2", "HVX Group Important Information", "HVX Group Compliance", "", 12, "receipt for any payment made at branch level."},
        {"3", "HVX Group Client Declaration", "New Member", "", 8, "of non-payment."},
        {"4", "HVX Group Compliance", "HVX Group Compliance", "", 12, "Cashier sign"},
        {"5", "HVX Group Compliance", "HVX Group Compliance", "", 1, "Cashier sign compliance"},
    };
    for (const Case& c : cases) {
        const auto page = newMemberPage(QString::fromLatin1(c.state), applicant());
        ASSERT_TRUE(page) << c.state;
        const auto l = lines(*page);
        EXPECT_EQ(l.size(), 22) << c.state;   // title, 8 common lines, heading, 12 body lines
        EXPECT_EQ(l[QStringLiteral("Label7")], QString::fromLatin1(c.windowTitle));
        EXPECT_EQ(l[QStringLiteral("Label6")], QString::fromLatin1(c.heading));
        EXPECT_EQ(l[bodyLabel(c.bodyLine)], QString::fromLatin1(c.bodyText)) << c.state;
        EXPECT_EQ(l[QStringLiteral("Label8")], QStringLiteral("New Policy"));
        EXPECT_EQ(l[QStringLiteral("Label9")], QStringLiteral("Join Date: 2015-3-5"));
        EXPECT_EQ(l[QStringLiteral("Label10")], QStringLiteral("Policy Plan : HVX Family Economy"));
        EXPECT_EQ(l[QStringLiteral("Label5")], QStringLiteral("Premium : R120"));
        EXPECT_EQ(l[QStringLiteral("Label1")], QStringLiteral("Member : New"));
        EXPECT_EQ(l[QStringLiteral("Label2")], QStringLiteral("Name : Lerato Dube"));
        EXPECT_EQ(l[QStringLiteral("Label3")], QStringLiteral("ID Nr : 9001010000087"));
        EXPECT_EQ(l[QStringLiteral("Label4")], QStringLiteral("Contact : 0821234567"));
        // The applicant's name is on the pad on every page, the cashier's pages too.
        EXPECT_EQ(page->pad, pageFrame(QString::fromLatin1(c.padTitle), QStringLiteral("Lerato Dube")));
    }
    EXPECT_FALSE(newMemberPage(QStringLiteral("debit"), applicant()));
    EXPECT_FALSE(newMemberPage(QStringLiteral("6"), applicant()));
}

TEST(NewMemberPages, ComplianceNamesOtherPolicies) {
    Applicant a = applicant();
    EXPECT_EQ(lines(*newMemberPage(QStringLiteral("4"), a))[bodyLabel(3)], QStringLiteral("Current product experience : None"));
    a.otherPolicies = QStringLiteral("Yes");
    EXPECT_EQ(lines(*newMemberPage(QStringLiteral("4"), a))[bodyLabel(3)], QStringLiteral("Current product experience : "));
    a.otherDetails = QStringLiteral("Old Mutual funeral plan");
    EXPECT_EQ(lines(*newMemberPage(QStringLiteral("4"), a))[bodyLabel(3)],
              QStringLiteral("Current product experience : Old Mutual funeral plan"));
}

TEST(PadFrame, FixedPositionsForEveryPad) {
    const auto f = pageFrame(QStringLiteral("Policy Declaration"), QStringLiteral("Sipho Nkosi"));
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0], (PadText{20, 260, QString(36, QLatin1Char('_'))}));
    EXPECT_EQ(f[1], (PadText{50, 290, QStringLiteral("Please sign on the above line")}));
    EXPECT_EQ(f[2], (PadText{50, 330, QStringLiteral("Policy Declaration")}));
    EXPECT_EQ(f[3], (PadText{40, 370, QStringLiteral("Sipho Nkosi")}));
    EXPECT_EQ(pageFrame(QStringLiteral("Stop Order Authority"), std::nullopt).size(), 3);
    EXPECT_EQ(pageFrame(QStringLiteral("x"), QStringLiteral("y"), 50)[3].x, 50);
}

Declaration declaration(const QString& kind) {
    return {QStringLiteral("00012345"), QStringLiteral("TJ"), QStringLiteral("Mokoena"), QStringLiteral("8001015009087"),
            QStringLiteral("0831112222"), kind, QStringLiteral("200"), QStringLiteral("Sipho Nkosi")};
}

TEST(DeclarationPage, VariantsByKindOfArrears) {
    const auto one = lines(declarationPage(declaration(QStringLiteral("1"))));
    EXPECT_EQ(one[QStringLiteral("Label7")], QStringLiteral("HVX Group Policy Declaration"));
    EXPECT_EQ(one[QStringLiteral("Label8")],
              QStringLiteral("1. Notification is hereby given by the HVX Group Pty(Ltd) with regards to policy number 00012345 that"));
    EXPECT_EQ(one[QStringLiteral("Label5")], QString());
    EXPECT_EQ(one[QStringLiteral("Label1")], QStringLiteral("Member : 00012345"));
    EXPECT_EQ(one[QStringLiteral("Label2")], QStringLiteral("Name : TJ Mokoena"));
    EXPECT_EQ(one[QStringLiteral("Label3")], QStringLiteral("ID Nr : 8001015009087"));
    EXPECT_EQ(one[QStringLiteral("Label4")], QStringLiteral("Contact : 0831112222"));
    EXPECT_EQ(one[QStringLiteral("Label6")],
              QStringLiteral("In the event that premiums can only be paid between the 8th and last day of the month, notification"));
    EXPECT_EQ(one[bodyLabel(1)], QStringLiteral("is given that such premiums must be in advance for the month to follow."));
    EXPECT_EQ(one[bodyLabel(2)], QString());
    EXPECT_EQ(one[bodyLabel(3)],
              QStringLiteral("The premium payer hereby declares that there is no outstanding claims in regards with un-reported "));
    EXPECT_EQ(one[bodyLabel(6)], QStringLiteral("un-suspended and be made active from the date and time the premium was received."));
    EXPECT_EQ(one[bodyLabel(7)], QString());

    const auto two = lines(declarationPage(declaration(QStringLiteral("2"))));
    EXPECT_EQ(two[QStringLiteral("Label6")],
              QStringLiteral("The policy is currently in arrears and requies a double (2X) premium to be paid in order"));
    EXPECT_EQ(two[bodyLabel(1)], QStringLiteral("to bring the policy up to date and un-suspend the policy benefits."));
    EXPECT_EQ(two[bodyLabel(3)],
              QStringLiteral("In the event that premiums can only be paid between the 8th and last day of the month, notification"));
    EXPECT_EQ(two[bodyLabel(5)], QString());
    EXPECT_EQ(two[bodyLabel(9)], QStringLiteral("un-suspended and be made active from the date and time the premium was received."));
    EXPECT_EQ(two[bodyLabel(12)], QString());

    // Another kind leaves the heading and body as they were; the pad names the payer, not the member.
    const Page other = declarationPage(declaration(QStringLiteral("3")));
    EXPECT_FALSE(lines(other).contains(QStringLiteral("Label6")));
    EXPECT_FALSE(lines(other).contains(bodyLabel(1)));
    EXPECT_EQ(other.pad, pageFrame(QStringLiteral("Policy Declaration"), QStringLiteral("Sipho Nkosi")));
}

TEST(NewMemberSteps, OneOkMovesOnePage) {
    struct Case {
        const char* state;
        const char* pay;
        const char* file;
        bool document;
        const char* next;
        const char* caption;
        bool hide;
    };
    const Case cases[] = {
        {"1", "Cash", "sign1.bmp", false, "2", "Member sign page 2", false},
        {"2", "Cash", "sign2.bmp", false, "3", "Member sign page 3", false},
        {"3", "Cash", "sign3.bmp", false, "4", "Rep sign page 1", false},
        {"4", "Cash", "sign4.bmp", false, "5", "Rep sign page 2", false},
        {"5", "Cash", "sign5.bmp", true, "done", "", true},
        {"5", "Staff Payment", "sign5.bmp", true, "done", "", true},
        {"5", "Debit Order", "sign5.bmp", true, "debit", "sign debit order", false},
        {"5", "Stop Order", "sign5.bmp", true, "stop", "sign stop order", false},
        {"5", "Pensioners", "sign5.bmp", true, "5", "Rep sign page 2", false},
        {"debit", "Debit Order", "sign6.bmp", true, "done", "", true},
        {"stop", "Stop Order", "", true, "done", "", true},
    };
    for (const Case& c : cases) {
        const NewMemberStep s = newMemberStep(QString::fromLatin1(c.state), QString::fromLatin1(c.pay));
        const QString id = QString::fromLatin1(c.state) + QLatin1Char('/') + QString::fromLatin1(c.pay);
        EXPECT_EQ(s.bitmapFile, QString::fromLatin1(c.file)) << id.toStdString();
        EXPECT_EQ(s.document, c.document) << id.toStdString();
        EXPECT_EQ(s.next, QString::fromLatin1(c.next)) << id.toStdString();
        EXPECT_EQ(s.caption, QString::fromLatin1(c.caption)) << id.toStdString();
        EXPECT_EQ(s.hidePanel, c.hide) << id.toStdString();
    }
    EXPECT_FALSE(isNewMemberState(QStringLiteral("done")));
    EXPECT_TRUE(newMemberStep(QStringLiteral("done"), {}).next.isEmpty());
}

// --- the page on the pad ---

bool inkedIn(const QImage& img, QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y).lightness() < 100) return true;
    return false;
}

TEST(PadPageImage, ButtonsTextsAndFormatByProduct) {
    const pad::Capability c{800, 480, 9600, 6000};
    const PadPage mono = buildPadPage(0xA5, c, true, pageFrame(QStringLiteral("Policy Declaration"), QStringLiteral("Sipho")));
    if (qEnvironmentVariableIsSet("HVX_SCREENSHOTS")) mono.bitmap.save(QDir(qEnvironmentVariable("HVX_SCREENSHOTS")).filePath(QStringLiteral("pad-page.png")));
    ASSERT_EQ(mono.bitmap.size(), QSize(800, 480));
    EXPECT_EQ(mono.encodingMode, 0);
    EXPECT_FALSE(mono.colour);
    // Outlines of the bottom row: OK's top-left corner and Cancel's bottom-right.
    EXPECT_EQ(mono.bitmap.pixelColor(0, 411), QColor(Qt::black));
    EXPECT_EQ(mono.bitmap.pixelColor(799, 479), QColor(Qt::black));
    EXPECT_EQ(mono.bitmap.pixelColor(100, 420), QColor(Qt::white));
    EXPECT_TRUE(inkedIn(mono.bitmap, QRect(100, 425, 70, 40)));      // "OK" in its button
    EXPECT_TRUE(inkedIn(mono.bitmap, QRect(20, 262, 28, 34)));       // the signature line, left of the prompt
    EXPECT_TRUE(inkedIn(mono.bitmap, QRect(40, 370, 100, 30)));      // the payer
    EXPECT_FALSE(inkedIn(mono.bitmap, QRect(10, 10, 700, 200)));     // nothing above the line
    EXPECT_EQ(mono.imageData, pad::flatten(mono.bitmap, {800, 480}, false));

    const PadPage colour = buildPadPage(0xA3, c, false, {});
    EXPECT_EQ(colour.encodingMode, 2);
    EXPECT_EQ(colour.bitmap.pixelColor(100, 420), QColor(192, 192, 192));   // silver buttons
    EXPECT_EQ(colour.imageData.size(), 800 * 480 * 2);
    EXPECT_EQ(buildPadPage(0xA3, c, true, {}).encodingMode, 18);

    const PadPage column = buildPadPage(0xA2, {396, 100, 2000, 500}, true, pageFrame(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_EQ(column.buttons[2].bounds, (pad::Bounds{297, 67, 396, 100}));
    EXPECT_EQ(column.bitmap.pixelColor(297, 0), QColor(Qt::black));
}

}  // namespace

#include "shared/Config.h"
#include "signature/PadConfig.h"

namespace {

TEST(PadConfig, OnScreenPadOnlyWhenAskedFor) {
    Config c;
    EXPECT_FALSE(screenPadSettings(c));
    c.set(QStringLiteral("SignaturePad"), QStringLiteral("Screen"));
    auto s = screenPadSettings(c);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->screen, QSize(800, 480));
    EXPECT_EQ(s->productId, 0xA5);
    c.set(QStringLiteral("SignaturePadSize"), QStringLiteral("640 x 480"));
    c.set(QStringLiteral("SignaturePadProduct"), QStringLiteral("0xA2"));
    s = screenPadSettings(c);
    EXPECT_EQ(s->screen, QSize(640, 480));
    EXPECT_EQ(s->productId, 0xA2);
    c.set(QStringLiteral("SignaturePadSize"), QStringLiteral("huge"));
    c.set(QStringLiteral("SignaturePadProduct"), QStringLiteral("-3"));
    s = screenPadSettings(c);
    EXPECT_EQ(s->screen, QSize(800, 480));
    EXPECT_EQ(s->productId, 0xA5);
    c.set(QStringLiteral("SignaturePad"), QStringLiteral("usb"));
    EXPECT_FALSE(screenPadSettings(c));
}

}  // namespace
