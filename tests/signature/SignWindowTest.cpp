#include <QtCore/QTemporaryDir>
#include <functional>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "platform/pad/ScreenPad.h"
#include "platform/pad/ScriptedPad.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "signature/Flows.h"
#include "signature/SignWindow.h"
#include "support/Fixture.h"

using namespace signature;
using namespace testing_hvx;

namespace {

// Ink (blue over white, partly at the ends) within a few pixels of the point.
bool blueNear(const QImage& img, QPoint p) {
    for (int dy = -1; dy <= 3; ++dy)
        for (int dx = -1; dx <= 3; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!img.rect().contains(q)) continue;
            const QColor c = img.pixelColor(q);
            if (c.blue() > 200 && c.red() < 160 && c.green() < 160) return true;
        }
    return false;
}

int bluePixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).blue() > 200 && img.pixelColor(x, y).red() < 200) ++n;
    return n;
}

class SignWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogs::install(&dialogs);
        pad::install(&pad);
        window = std::make_unique<signature::SignWindow>(session);
    }
    void TearDown() override {
        window.reset();
        pad::install(nullptr);
        dialogs::install(nullptr);
    }
    // A signing that keeps what its OK received.
    Signing signing(const QString& kind = QStringLiteral("test")) {
        Signing s;
        s.kind = kind;
        s.title = QStringLiteral("HVX Group Test");
        s.page = [] {
            Page p;
            p.window = {{QStringLiteral("Label8"), QStringLiteral("First line")}, {QStringLiteral("Label2"), QStringLiteral("Name : A B")}};
            p.pad = pageFrame(QStringLiteral("Test Page"), QStringLiteral("A B"));
            return std::optional<Page>(p);
        };
        s.ok = [this, kind](const Signed& sig) {
            filed << kind;
            last = sig;
        };
        return s;
    }
    void signature() { pad.stroke({{100, 100}, {150, 120}, {200, 100}, {250, 130}}); }

    Session session;
    ScriptedDialogs dialogs;
    pad::ScriptedPad pad;
    std::unique_ptr<signature::SignWindow> window;
    QStringList filed;
    Signed last;
};

TEST_F(SignWindowTest, NoPadAttached) {
    pad.attached = 0;
    EXPECT_FALSE(window->sign_now(signing()));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("No STU devices attached")});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pad.tabletsCreated, 0);
    EXPECT_EQ(window->state(), QStringLiteral("start"));
}

TEST_F(SignWindowTest, SignatureDrawnAndAccepted) {
    session.Nowlogged = 7;
    ASSERT_TRUE(window->sign_now(signing()));
    EXPECT_EQ(session.Nowlogged, 0);
    EXPECT_TRUE(session.writecon);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sign"));
    EXPECT_EQ(window->Label7->text(), QStringLiteral("HVX Group Test"));
    EXPECT_EQ(window->Label8->text(), QStringLiteral("First line"));
    EXPECT_EQ(window->Label2->text(), QStringLiteral("Name : A B"));
    EXPECT_EQ(pad.connects, 1);
    EXPECT_EQ(pad.writes.size(), 1);
    EXPECT_EQ(pad.writes[0].mode, 0);
    EXPECT_EQ(pad.inkingModes, QList<int>{1});
    EXPECT_EQ(window->Image1->picture.size(), QSize(800, 480));
    // The pad shows the page: the signature line is there, the area above it is blank.
    const QImage shown = pad.shown();
    ASSERT_EQ(shown.size(), QSize(800, 480));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(0, 411), QColor(Qt::black));

    signature();
    EXPECT_TRUE(blueNear(window->Image1->picture, {125, 110}));   // the ink mirrored on the window
    EXPECT_EQ(window->PenSamples().size(), 5u);

    pad.press(0);   // OK
    ASSERT_EQ(filed, QStringList{QStringLiteral("test")});
    EXPECT_EQ(last.samples.size(), 5u);
    EXPECT_EQ(last.signature.size(), QSize(800, 384));
    EXPECT_TRUE(blueNear(last.signature, {100, 100}));
    EXPECT_TRUE(blueNear(last.signature, {175, 110}));
    EXPECT_TRUE(blueNear(last.signature, {250, 130}));
    EXPECT_EQ(last.signature.pixelColor(400, 300), QColor(Qt::white));
    EXPECT_EQ(last.signature.pixelColor(100, 200), QColor(Qt::white));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pad.clears, 1);
    EXPECT_TRUE(window->PenSamples().empty());
    EXPECT_EQ(window->state(), QStringLiteral("end"));

    // The pad shows nothing of ours any more: more pen and another OK sign nothing.
    signature();
    pad.press(0);
    EXPECT_EQ(filed.size(), 1);
}

TEST_F(SignWindowTest, OkWithoutInkDoesNothing) {
    ASSERT_TRUE(window->sign_now(signing()));
    pad.press(0);
    EXPECT_TRUE(filed.isEmpty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SignWindowTest, ClearWritesThePageAgain) {
    ASSERT_TRUE(window->sign_now(signing()));
    pad.press(1);   // nothing to clear: nothing sent
    EXPECT_EQ(pad.writes.size(), 1);
    signature();
    ASSERT_GT(bluePixels(window->Image1->picture), 0);
    pad.press(1);
    EXPECT_EQ(pad.writes.size(), 2);
    EXPECT_EQ(pad.writes[1].data, pad.writes[0].data);
    EXPECT_EQ(bluePixels(window->Image1->picture), 0);
    EXPECT_TRUE(window->PenSamples().empty());
    EXPECT_TRUE(window->isVisible());
    // Signed again after the clear: only the new strokes are filed.
    pad.stroke({{400, 100}, {500, 100}});
    pad.press(0);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(last.samples.size(), 3u);
    EXPECT_FALSE(blueNear(last.signature, {125, 110}));
    EXPECT_TRUE(blueNear(last.signature, {450, 100}));
}

TEST_F(SignWindowTest, CancelFilesNothing) {
    ASSERT_TRUE(window->sign_now(signing()));
    signature();
    pad.press(2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pad.clears, 1);
    EXPECT_TRUE(pad.blank);
    EXPECT_FALSE(window->PenSamples().empty());   // kept until the next page
    // Taps where OK was on the blank pad sign nothing.
    pad.press(0);
    EXPECT_TRUE(filed.isEmpty());
    // The next signature starts on a fresh page without reconnecting.
    ASSERT_TRUE(window->sign_now(signing(QStringLiteral("second"))));
    EXPECT_TRUE(window->PenSamples().empty());
    EXPECT_EQ(pad.tabletsCreated, 1);
    EXPECT_EQ(pad.connects, 1);
    signature();
    pad.press(0);
    EXPECT_EQ(filed, QStringList{QStringLiteral("second")});
}

TEST_F(SignWindowTest, OnlyTheFlowThatStartedTheSigningFiles) {
    ASSERT_TRUE(window->sign_now(signing(QStringLiteral("arrears"))));
    // A second start replaces the page: its OK belongs to the second flow alone.
    ASSERT_TRUE(window->sign_now(signing(QStringLiteral("newmember"))));
    EXPECT_EQ(window->kind(), QStringLiteral("newmember"));
    signature();
    pad.press(0);
    EXPECT_EQ(filed, QStringList{QStringLiteral("newmember")});
}

TEST_F(SignWindowTest, FlowErrorIsShownAndTheOkIsSpent) {
    Signing s = signing();
    s.ok = [](const Signed&) { throw db::Error(1146, QStringLiteral("Table 'qlm.imagelibraryxx' doesn't exist")); };
    ASSERT_TRUE(window->sign_now(s));
    signature();
    pad.press(0);
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("Nothing was filed for this signature: Table 'qlm.imagelibraryxx' doesn't exist")});
    EXPECT_EQ(window->state(), QStringLiteral("end"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SignWindowTest, PadLostIsReconnectedOnTheNextSignature) {
    ASSERT_TRUE(window->sign_now(signing()));
    pad.press(2);
    pad.unplugged = true;
    EXPECT_FALSE(window->sign_now(signing()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("not connected")));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(session.writecon);
    pad.unplugged = false;
    ASSERT_TRUE(window->sign_now(signing()));
    EXPECT_EQ(pad.tabletsCreated, 2);
    EXPECT_EQ(pad.connects, 2);
    // A page that could not be written leaves the window hidden too.
    pad.press(2);
    pad.failOn = QStringLiteral("writeImage");
    EXPECT_FALSE(window->sign_now(signing()));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->sign_now(signing()));
}

TEST_F(SignWindowTest, ButtonsAndColourByProduct) {
    pad.device.idProduct = 0xA2;
    pad.capability = {396, 100, 3960, 1000};
    ASSERT_TRUE(window->sign_now(signing()));
    EXPECT_EQ(window->PadButtons()[0].bounds, (pad::Bounds{297, 0, 396, 34}));
    EXPECT_EQ(window->Image1->picture.size(), QSize(396, 100));
    pad.stroke({{20, 20}, {80, 40}});
    pad.press(0);
    EXPECT_EQ(filed.size(), 1);
    EXPECT_EQ(last.signature.size(), QSize(396, 80));

    pad.device.idProduct = 0xA3;
    pad.capability = {800, 480, 9600, 6000};
    pad.writable = false;
    ASSERT_TRUE(window->sign_now(signing()));
    EXPECT_EQ(pad.writes.last().mode, 2);
    EXPECT_EQ(pad.writes.last().data.size(), 800 * 480 * 2);
    EXPECT_EQ(pad.shown().pixelColor(100, 420).red() / 8, 192 / 8);   // silver buttons
    EXPECT_EQ(pad.connects, 1);   // the same connection serves every later page
}

// A pad that fails while the page is signed, by its own error report or by
// being pulled out: the signing ends, the operator is told it was the pad,
// nothing is filed for the page, and the next signature opens the pad afresh.
TEST_F(SignWindowTest, APadThatFailsMidStrokeEndsTheSigningAndSaysSo) {
    struct Failure {
        const char* name;
        std::function<void()> fail;
        const char* says;
    };
    const Failure failures[] = {
        {"error report", [&] { pad.reportError(QStringLiteral("USB report lost")); },
         "The signature pad reported an error (USB report lost)."},
        {"pulled out",
         [&] {
             pad.attached = 0;
             pad.unplugged = true;
             window->watchPad();   // what its timer does every second
         },
         "The signature pad was disconnected."},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        dialogs.messages.clear();
        ASSERT_TRUE(window->sign_now(signing()));
        EXPECT_TRUE(window->watchingPad());
        window->watchPad();   // the pad is there: nothing happens
        EXPECT_TRUE(window->isVisible());
        pad.sample(pad.at({100, 100}, true));   // the pen is down
        pad.sample(pad.at({150, 120}, true));
        f.fail();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->watchingPad());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], QString::fromLatin1(f.says) +
                                           QStringLiteral(" Nothing was saved for this page: check the pad and press the sign button again."));
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_TRUE(window->PenSamples().empty());
        window->PadOkClick();
        EXPECT_TRUE(filed.isEmpty());

        // Back in order, the page is signed anew on a pad opened afresh.
        pad.attached = 1;
        pad.unplugged = false;
        const int tablets = pad.tabletsCreated;
        ASSERT_TRUE(window->sign_now(signing()));
        EXPECT_EQ(pad.tabletsCreated, tablets + 1);
        signature();
        pad.press(0);
        EXPECT_EQ(filed, QStringList{QStringLiteral("test")});
        filed.clear();
    }
}

TEST_F(SignWindowTest, MandatePanelsKeepTheirVisibilityOnlyForTheMandate) {
    window->Panel2->show();
    Signing mandate = signing();
    mandate.keepMandatePanels = true;
    ASSERT_TRUE(window->sign_now(mandate));
    EXPECT_FALSE(window->Panel2->isHidden());
    ASSERT_TRUE(window->sign_now(signing()));
    EXPECT_TRUE(window->Panel2->isHidden());
}

TEST_F(SignWindowTest, WindowLooksWholeWithLongLines) {
    Declaration d{QStringLiteral("00012345"), QStringLiteral("Thandiwe Johanna"), QStringLiteral("Mokoena-Radebe"),
                  QStringLiteral("8001015009087"), QStringLiteral("0831112222"), QStringLiteral("2"), QStringLiteral("400"),
                  QStringLiteral("Sipho Nkosi")};
    for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(screen.width());
    window = std::make_unique<signature::SignWindow>(session);
    sysinfo::setScreenSize(screen);
    ASSERT_TRUE(window->sign_now(declarationSigning(d, {}, {})));
    sysinfo::setScreenSize({});
    signature();
    // Nothing overlaps: the signer block stands right of the lines beside it, every line fits the window.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        EXPECT_LE(l->x() + l->width(), window->width()) << l->objectName().toStdString();
        for (QLabel* other : {window->Label1, window->Label2, window->Label3, window->Label4})
            if (l != other && l->geometry().intersects(other->geometry()))
                ADD_FAILURE() << l->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
        EXPECT_LE(l->y() + l->height(), window->Image1->y()) << l->objectName().toStdString();
    }
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height() - 40);
    // The pad picture is no smaller than a quarter of the pad.
    EXPECT_GE(window->Image1->height(), 480 / 4);
    if (qEnvironmentVariableIsSet("HVX_SCREENSHOTS"))
        window->grab().save(QDir(qEnvironmentVariable("HVX_SCREENSHOTS")).filePath(QStringLiteral("sign-window-%1.png").arg(screen.width())));
    }
}

TEST_F(SignWindowTest, SignedWithTheMouseOnTheOnScreenPad) {
    pad::ScreenPad screen({0xA5, {640, 400}, {}});
    pad::install(&screen);
    ASSERT_TRUE(window->sign_now(signing()));
    QWidget* padWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("ScreenPad")) padWindow = top;
    ASSERT_TRUE(padWindow);
    EXPECT_TRUE(padWindow->isVisible());
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), padWindow->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(padWindow, &e);
    };
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    for (int x = 110; x <= 200; x += 10) mouse(QEvent::MouseMove, {x, 100 + (x % 30)}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {200, 120}, Qt::NoButton);
    const pad::Bounds ok = window->PadButtons()[0].bounds;
    const QPoint centre((ok.Left + ok.Right) / 2, (ok.Top + ok.Bottom) / 2);
    mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre, Qt::NoButton);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(last.signature.size(), QSize(640, 320));
    EXPECT_TRUE(blueNear(last.signature, {150, 100 + 150 % 30}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(padWindow->isVisible());   // cleared: the pad leaves the screen
    window.reset();
    pad::install(&pad);
}

// --- the flows carried here ---

TEST_F(SignWindowTest, NewMemberPagesMoveOnePageAnOk) {
    QTemporaryDir reports;
    QString state = QStringLiteral("1"), caption = QStringLiteral("Member sign page 1");
    QStringList documents;
    bool hidden = false;
    NewMemberHooks h;
    h.applicant = [] {
        Applicant a;
        a.first = QStringLiteral("Lerato");
        a.surname = QStringLiteral("Dube");
        a.joinDate = QDate(2015, 3, 5);
        a.otherPolicies = QStringLiteral("No");
        return a;
    };
    h.state = [&] { return state; };
    h.setState = [&](const QString& s) { state = s; };
    h.caption = [&] { return caption; };
    h.setCaption = [&](const QString& c) { caption = c; };
    h.payMethod = [] { return QStringLiteral("Debit Order"); };
    h.hidePanel = [&] { hidden = true; };
    h.mandatePage = [](const QString& s) {
        Page p;
        p.window = {{QStringLiteral("Label8"), QStringLiteral("Debit Order Authority")}};
        p.pad = pageFrame(QStringLiteral("Debit Order Authority"), std::nullopt);
        return s == QLatin1String("debit") ? std::optional<Page>(p) : std::nullopt;
    };
    bool failOnce = true;
    h.document = [&](const QString& s, const QImage& sig) {
        EXPECT_EQ(caption, QStringLiteral("Please Wait !"));
        EXPECT_EQ(sig.height(), 384);
        if (s == QLatin1String("5") && failOnce) {
            failOnce = false;
            throw std::runtime_error("The application could not be written");
        }
        documents << s;
    };
    h.reportsFolder = reports.path();

    const QStringList captions{QStringLiteral("Member sign page 2"), QStringLiteral("Member sign page 3"),
                               QStringLiteral("Rep sign page 1"), QStringLiteral("Rep sign page 2")};
    for (int page = 1; page <= 4; ++page) {
        ASSERT_TRUE(window->sign_now(newMemberSigning(h)));
        EXPECT_EQ(window->Label7->text(), page == 1 ? QStringLiteral("HVX Group Application for membership")
                                                    : window->Label7->text());
        signature();
        pad.press(0);
        EXPECT_EQ(state, QString::number(page + 1));
        EXPECT_EQ(caption, captions[page - 1]);
        EXPECT_TRUE(QFile::exists(reports.filePath(QStringLiteral("sign%1.bmp").arg(page))));
    }
    EXPECT_TRUE(documents.isEmpty());
    const QImage kept(reports.filePath(QStringLiteral("sign1.bmp")));
    EXPECT_EQ(kept.size(), QSize(800, 384));
    EXPECT_TRUE(blueNear(kept, {125, 110}));

    // Page 5 whose application fails: shown, the page stays to be signed again.
    ASSERT_TRUE(window->sign_now(newMemberSigning(h)));
    signature();
    pad.press(0);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Nothing was filed for this signature: The application could not be written")});
    EXPECT_EQ(state, QStringLiteral("5"));
    EXPECT_EQ(caption, QStringLiteral("Rep sign page 2"));
    ASSERT_TRUE(window->sign_now(newMemberSigning(h)));
    signature();
    pad.press(0);
    EXPECT_EQ(documents, QStringList{QStringLiteral("5")});
    EXPECT_EQ(state, QStringLiteral("debit"));
    EXPECT_EQ(caption, QStringLiteral("sign debit order"));
    EXPECT_FALSE(hidden);

    ASSERT_TRUE(window->sign_now(newMemberSigning(h)));
    EXPECT_EQ(window->Label8->text(), QStringLiteral("Debit Order Authority"));
    signature();
    pad.press(0);
    EXPECT_EQ(documents, (QStringList{QStringLiteral("5"), QStringLiteral("debit")}));
    EXPECT_EQ(state, QStringLiteral("done"));
    EXPECT_EQ(caption, QStringLiteral("sign debit order"));
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(QFile::exists(reports.filePath(QStringLiteral("sign6.bmp"))));
}

}  // namespace
