// A branch's line to its one database server that stops passing bytes, as an
// internet line does when it hangs: the window goes on and its timers fire,
// the cashier hears of it once, and a receipt is said to be saved exactly
// when it is on file.
#include <QtCore/QTimer>

#include "PaymentsFixture.h"
#include "support/HoldProxy.h"
#include "support/Race.h"
#include "support/Ticks.h"

using namespace testing_hvx;

namespace {

class HeldLineTest : public PaymentsTest {
protected:
    // The window's connection goes through the line from here on.
    void throughLine() {
        const db::Settings server = serverSettings();
        line = std::make_unique<HoldProxy>(server.host.toStdString(), std::uint16_t(server.port), failTest);
        db::Connection& c = win->db();
        c.settings().host = QStringLiteral("127.0.0.1");
        c.settings().port = line->port();
        c.settings().timeoutSeconds = 1;
        c.close();
        c.ensureConnected();
    }
    std::unique_ptr<HoldProxy> line;
};

TEST_F(HeldLineTest, TheWindowGoesOnTheCashierIsToldOnceAndEveryAnswerIsTrue) {
    cashier();
    throughLine();
    struct Case {
        const char* name;
        bool answersOnly;   // the server has the receipt; its answer waits on the line
    };
    const Case cases[] = {{"the receipt held on the line", false}, {"its answer held on the line", true}};
    size_t onFile = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.errors.clear();
        dialogs.messages.clear();
        r->NewRec->click();
        r->Payment->setText(QStringLiteral("100"));
        line->hold(true, k.answersOnly);
        // The line comes back while the program looks for the receipt.
        QTimer::singleShot(3000, win.get(), [&] { line->hold(false); });
        Ticks ticks;
        r->SaveRec->click();
        EXPECT_LT(ticks.longest(), 500);
        EXPECT_GT(ticks.count(), 100);
        // A call the line still held when it was given up may reach the
        // server once the line is back: the key written in its stead stops it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const size_t now = receiptRows().size();
        ASSERT_LE(now, onFile + 1);
        const bool saved = now == onFile + 1;
        if (k.answersOnly) {
            EXPECT_TRUE(saved);
        }
        if (saved) {
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(r->isHidden());
            EXPECT_EQ(r->RecNr->text(), QString::number(now));
            ++onFile;
        } else {
            ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            // Said once, with what the program does: the next Save waits for the line.
            EXPECT_TRUE(dialogs.errors[0].startsWith(
                QStringLiteral("The receipt was not saved: the database server does not answer; the program waits until "
                               "127.0.0.1:%1 is back.\n")
                    .arg(line->port())))
                << dialogs.errors[0].toStdString();
            // Saved again, once.
            r->SaveRec->click();
            EXPECT_EQ(dialogs.errors.size(), 1);
            EXPECT_EQ(receiptRows().size(), ++onFile);
        }
        EXPECT_EQ(nextRec(), int(onFile) + 1);
    }
}

}  // namespace
