// A branch's line to its one database server that stops passing bytes, as an
// internet line does when it hangs: the window goes on and its timers fire,
// the cashier hears of it once, and a receipt is said to be saved exactly
// when it is on file.
#include <QtCore/QTimer>

#include "PaymentsFixture.h"
#include "support/HoldProxy.h"
#include "support/PressCancel.h"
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
        // The line hangs once the press has read the operator's rights: on
        // the receipt's own call.
        const auto asStored = win->session.storedRights;
        win->session.storedRights = [&, asStored] {
            const StoredRights rights = asStored();
            line->hold(true, k.answersOnly);
            return rights;
        };
        // The line comes back while the program looks for the receipt.
        QTimer::singleShot(3000, win.get(), [&] { line->hold(false); });
        Ticks ticks;
        r->SaveRec->click();
        win->session.storedRights = asStored;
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

// A save the cashier cancels while it waits leaves on the screen only
// receipts on file: the row it put on top goes unless the receipt stands.
// Held by another workstation's row, the save is ended at the server too and
// is not saved; held on the line, which comes back as the program looks for
// the receipt, it stands or not as its key says. Save again issues it once.
TEST_F(HeldLineTest, ACancelledSaveLeavesNoRowThatIsNotOnFile) {
    cashier();
    throughLine();
    receipt(QStringLiteral("100"));
    ASSERT_EQ(receiptRows().size(), 1u);
    // The list's rows that show a receipt, and the receipts on file, newest first.
    const auto listed = [this] {
        QStringList out;
        for (int row = 1; row < r->Recs->rowCount(); ++row)
            if (!r->Recs->cell(0, row).isEmpty() || !r->Recs->cell(2, row).isEmpty()) out << r->Recs->cell(0, row);
        return out;
    };
    const auto onFile = [this] {
        QStringList out;
        for (const db::Row& row : receiptRows()) out.prepend(row.str(u"KWITNO"));
        return out;
    };
    const QString notSaved = QStringLiteral("The receipt was not saved: the wait for the database was cancelled.");
    struct Case {
        const char* what;
        bool heldLine;   // else the member's row held by another workstation
    };
    const Case cases[] = {{"the save waits for the member's row another workstation holds", false},
                          {"the save waits on a held line", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.errors.clear();
        const QStringList before = onFile();
        r->NewRec->click();
        r->Payment->setText(QStringLiteral("100"));
        std::unique_ptr<db::Connection> holder;
        if (k.heldLine) {
            line->hold(true);
        } else {
            holder = newConnection();
            holder->exec(QStringLiteral("start transaction"));
            holder->query(QStringLiteral("select * from lededata where tranid = ? for update"), {tranid});
        }
        int pressed = 0;
        {
            PressCancel cancel(*win, 1);
            // The line comes back once Cancel is pressed.
            QTimer back;
            QObject::connect(&back, &QTimer::timeout, [&] {
                if (cancel.pressed() > 0) line->hold(false);
            });
            back.start(10);
            r->SaveRec->click();
            pressed = cancel.pressed();
        }
        line->hold(false);
        // A call the line held may reach the server once it is back: its key decides.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const bool saved = size_t(onFile().size()) == size_t(before.size()) + 1;
        EXPECT_EQ(pressed, 1);
        if (!k.heldLine) {
            EXPECT_FALSE(saved);
        }
        EXPECT_EQ(listed(), onFile());
        if (saved) {
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(r->isHidden());
        } else {
            EXPECT_EQ(onFile(), before);
            EXPECT_EQ(dialogs.errors, QStringList{notSaved});
            EXPECT_FALSE(r->isHidden());
            EXPECT_TRUE(r->SaveRec->isEnabled());
            holder.reset();   // its transaction ends with its session
            // Saved again: once, and listed as on file.
            r->SaveRec->click();
            EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(onFile().size(), size_t(before.size()) + 1);
            EXPECT_EQ(listed(), onFile());
        }
    }
}

}  // namespace
