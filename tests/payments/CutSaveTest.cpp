// The cashier's saves under a cut connection. Cut right after their COMMIT:
// each is told saved and its panel closes, so that no second number is
// taken. Cut with the answer to the COMMIT lost and the server out of reach:
// "may have been saved", the panel stays, and its next press looks the save
// up before anything is saved again.
#include <algorithm>

#include "PaymentsFixture.h"

using namespace testing_hvx;

namespace {

class CutSaveTest : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        cashier();
        db().exec(QStringLiteral("insert into premauth (authno, `user`) values ('123456', 'None'), ('111111', 'None')"));
    }
    int receipts() { return count(QStringLiteral("select count(*) from lidkwit")); }
    void showReceipts() {
        r->CRec = false;
        r->RecClick();
    }
    // The three saves: how each is filled and pressed, and what names it.
    struct Save {
        const char* what;
        std::function<void()> fill, press;
        std::function<bool()> closed;
        const char* commit;   // the statement that commits it
        QString cutAfter;     // what the operator reads after a cut right after its COMMIT
    };
    std::vector<Save> saves() {
        return {
            {"receipt",
             [&] {
                 r->NewRec->click();
                 r->Payment->setText(QStringLiteral("100"));
             },
             [&] { r->SaveRec->click(); }, [&] { return r->isHidden(); }, "call receipt_issue", QStringLiteral("Receipt %1 is saved, but ")},
            {"authorised receipt",
             [&] {
                 r->NewRec->click();
                 r->Payment->setText(QStringLiteral("250"));
                 r->SaveRec->click();
                 ASSERT_FALSE(r->AuthRec->isHidden());
                 r->RecAuthCode->setText(authCode_);
             },
             [&] {
                 // After a failure the panel asks again, from Save.
                 if (r->AuthRec->isHidden()) {
                     r->SaveRec->click();
                     if (r->AuthRec->isHidden()) return;
                     r->RecAuthCode->setText(authCode_);
                 }
                 r->OkAuth->click();
             },
             [&] { return r->isHidden(); }, "COMMIT", QStringLiteral("Receipt %1 is saved, but ")},
            {"cancellation",
             [&] {
                 db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, Operator, Bettot) values "
                                          "('00001234', '55', '2024-06-01 09:00', 100, 'Premium', 1, 'Mary Jones', '2024-05-31')"));
                 showReceipts();
                 r->CancRec->click();
                 ASSERT_EQ(r->SelRec->count(), 1);
                 r->SelRec->setCurrentIndex(0);
                 r->CanSure->setChecked(true);
             },
             [&] { r->OkCan->click(); }, [&] { return r->CanRect->isHidden(); }, "COMMIT",
             QStringLiteral("Receipt 55 is cancelled, but the member was not read again")},
        };
    }
    void reset() {
        db().exec(QStringLiteral("delete from lidkwit"));
        db().exec(QStringLiteral("update premauth set `user` = 'None'"));
        dialogs.errors.clear();
        dialogs.messages.clear();
        r->hide();
        r->CanRect->hide();
        r->AuthRec->hide();
        open(QStringLiteral("00001234"));
        m->Pages->setCurrentWidget(m->Receipts);
    }
    QString authCode_ = QStringLiteral("123456");
};

TEST_F(CutSaveTest, ASaveCutRightAfterItsCommitIsToldSavedAndClosesItsPanel) {
    for (const Save& k : saves()) {
        SCOPED_TRACE(k.what);
        reset();
        k.fill();
        const int rows = receipts(), next = nextRec();
        // The connection goes as the first statement after the save's own is answered.
        enum { Before, Committed, Cut } state = Before;
        win->db().faults = [&](bool after, const QString& sql) {
            if (state == Before && after && sql.startsWith(QLatin1String(k.commit))) state = Committed;
            else if (state == Committed && !after) {
                state = Cut;
                return true;
            }
            return false;
        };
        k.press();
        win->db().faults = nullptr;
        EXPECT_EQ(receipts(), rows + 1);
        const QString number = receiptRows().back().str(u"KWITNO");
        ASSERT_FALSE(dialogs.errors.isEmpty()) << "the cut was never met";
        EXPECT_TRUE(dialogs.errors[0].startsWith(k.cutAfter.contains(QLatin1String("%1")) ? k.cutAfter.arg(number) : k.cutAfter))
            << dialogs.errors[0].toStdString();
        for (const QString& e : dialogs.errors) EXPECT_FALSE(e.contains(QLatin1String("not saved"))) << e.toStdString();
        EXPECT_TRUE(k.closed());
        EXPECT_EQ(nextRec(), std::string(k.what) == "cancellation" ? next : next + 1);
    }
}

TEST_F(CutSaveTest, AnUnknownOutcomeIsLookedUpAtTheNextPressAndNothingIsSavedTwice) {
    win->db().settings().outcomeWaitMs = 200;
    for (const Save& k : saves()) {
        for (const bool reached : {true, false}) {
            SCOPED_TRACE(std::string(k.what) + (reached ? " committed" : " not committed"));
            reset();
            k.fill();
            const int rows = receipts(), next = nextRec();
            // The answer lost (or the statement never reaching the server),
            // and the key cannot be looked for until the press is over.
            bool cut = false;
            win->db().faults = [&](bool after, const QString& sql) {
                if (sql.startsWith(QLatin1String(k.commit)) && after == reached) return cut = true;
                return cut && !after && sql.contains(QLatin1String("savekeys"));
            };
            k.press();
            win->db().faults = nullptr;
            ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String(" may have been saved: "))) << dialogs.errors[0].toStdString();
            EXPECT_EQ(receipts(), rows + (reached ? 1 : 0));
            EXPECT_FALSE(k.closed());

            // The next press: found, named and nothing saved again; not found, saved once.
            k.press();
            EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(receipts(), rows + 1);
            EXPECT_EQ(nextRec(), std::string(k.what) == "cancellation" ? next : next + 1);
            EXPECT_TRUE(k.closed());
            if (reached) {
                ASSERT_FALSE(dialogs.messages.isEmpty());
                EXPECT_TRUE(dialogs.messages.last().endsWith(QLatin1String(" was saved: it was looked up and found on file. Nothing was saved again.")))
                    << dialogs.messages.last().toStdString();
            }
            if (std::string(k.what) == "receipt" && reached) {
                EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Receipt %1 was saved: it was looked up and found on file. Nothing was saved again.")
                                                       .arg(receiptRows().back().str(u"KWITNO")));
            }
        }
    }
}

// A receipt and its trail are one save: killed before it reaches the server,
// neither is on file; its answer lost or the line cut right after its
// COMMIT, both are.
TEST_F(CutSaveTest, AReceiptsAuditRowsStandOrFallWithIt) {
    struct Trail {
        const char* what;
        QStringList rows;   // the save's own audit rows, by how they begin
        QStringList calls;  // a call that commits inside
    };
    const Trail trails[] = {
        {"receipt", {"Receipt Inserted. ", "Receipt Inserted, member updated.", "Current Printer : ", "Receipt issued done."}, {"receipt_issue"}},
        {"authorised receipt", {"Receipt wrong amount auth #*#"}, {}},
    };
    enum Kill { BeforeIt, AnswerLost, CutAfter };
    for (const Trail& t : trails) {
        const auto save = saves();
        const Save& k = *std::find_if(save.begin(), save.end(), [&](const Save& s) { return std::string(s.what) == t.what; });
        for (const Kill kill : {BeforeIt, AnswerLost, CutAfter}) {
            SCOPED_TRACE(std::string(t.what) + " " + std::to_string(int(kill)));
            reset();
            k.fill();
            const int rows = receipts();
            const size_t audited = audits().size();
            if (kill == CutAfter) {
                QStringList commits;
                for (const QString& c : t.calls) commits << QStringLiteral("call ") + c;
                dropAfterCommit(win->db(), commits);
            } else {
                injectCommitFault(win->db(), kill == BeforeIt ? CommitFault::NotSent : CommitFault::Lost, t.calls);
            }
            k.press();
            win->db().faults = nullptr;
            win->db().ensureConnected();
            const bool stands = kill != BeforeIt;
            EXPECT_EQ(receipts(), rows + (stands ? 1 : 0));
            const QStringList trail = descriptionsSince(audited);
            for (const QString& row : t.rows) {
                const bool there = std::any_of(trail.begin(), trail.end(), [&](const QString& d) { return d.startsWith(row); });
                EXPECT_EQ(there, stands) << row.toStdString() << " in " << trail.join(QLatin1Char('|')).toStdString();
            }
        }
    }
}

}  // namespace
