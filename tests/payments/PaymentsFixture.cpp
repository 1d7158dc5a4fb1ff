/*
 * Sets up a cashier's desk for the payment tests and gives them short ways to take receipts and
 * read back what was stored. SetUp swaps in a fixed printer list and a recorder, and TearDown
 * undoes both. cashier() must run before receipt() or openSecondPolicy(), since it logs in and
 * sets the receipts panel they use.
 */
#include "PaymentsFixture.h"

#include <QtWidgets/QLabel>

#include "platform/print/Printers.h"

namespace testing_hvx {

void PaymentsTest::SetUp() {
    MembersTest::SetUp();
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Receipt"));
    print::forgetChosenPrinter();
    rec = std::make_unique<print::Recorder>(QSize(576, 3000), 203);
}

void PaymentsTest::TearDown() {
    // Undone in reverse order, with the members' fixture last; a test may already have dropped the
    // recorder itself.
    rec.reset();
    print::forgetChosenPrinter();
    print::setPrinterListForTests(std::nullopt);
    MembersTest::TearDown();
}

void PaymentsTest::cashier(const Operator& o, const Member& x) {
    tranid = givenMember(x);
    loginAs(o);
    r = win->get<ReceiptsPanel>();
    Session& s = win->session;
    s.PrintSpaceRec = 64;   // a pitch the slip's fonts fit in
    s.PrintSpaceRep = 30;
    s.RecTline1 = QStringLiteral("H1");
    s.RecTLine2 = QStringLiteral("H2");
    s.RecTLine3 = QStringLiteral("H3");
    s.recTLine4 = QStringLiteral("H4");
    s.RecBLine1 = QStringLiteral("F1");
    s.RecBLine2 = QStringLiteral("F2");
    s.RecBLine3 = QStringLiteral("F3");
    s.RecBLine4 = QStringLiteral("F4");
    open(x.lidno);
    m->Pages->setCurrentWidget(m->Receipts);
}

void PaymentsTest::receipt(const QString& amount) {
    r->NewRec->click();
    r->Payment->setText(amount);
    r->SaveRecClick();
}

int PaymentsTest::nextRec(const QString& branch) {
    return count(QStringLiteral("select nextrec from branch where branchname = ?"), {branch});
}

std::vector<db::Row> PaymentsTest::receiptRows() {
    auto res = db().query(QStringLiteral("select * from lidkwit order by tranid"));
    return res.rows;
}

// Pass the number of audits counted beforehand to get only the later ones.
QStringList PaymentsTest::descriptionsSince(size_t from) {
    QStringList out;
    auto all = audits();
    for (size_t i = from; i < all.size(); ++i) out << all[i].description;
    return out;
}

QString PaymentsTest::openSecondPolicy(const Member& x) {
    const QString second = givenMember(x);
    m->SearchMemClick();
    m->SearchSur->setText(x.sur);
    m->SearchNowClick();
    // Row 0 is skipped. Both policies share one member number, so the right row is found by the
    // tranid in column 5.
    for (int row = 1; row < m->SearchGrid->rowCount(); ++row)
        if (m->SearchGrid->cell(5, row) == second) m->SearchGridSelectCell(0, row);
    EXPECT_EQ(m->cmemb, second);
    m->Pages->setCurrentWidget(m->Receipts);
    return second;
}

}  // namespace testing_hvx
