/*
 * Builds the stock, serial coffins, lowering device and branch counters that an arrangement draws
 * on, and drives the form through its pages. SetUp lays down the rows, arrange fills the form up
 * to page 2, saveFromPageTwo saves it, and reopen brings a saved one back to page 3 with an
 * authorisation number. The remaining helpers read back what was stored. The quantities and
 * counters here are the starting points for the figures expected in the tests.
 */
#include "SaveFixture.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void SaveTest::SetUp() {
    ArrangeTest::SetUp();
    // The clock is fixed so that the dates typed by arrange, 6 July 2024, lie three days ahead
    // whenever the tests run.
    sysinfo::setNow(QDateTime(QDate(2024, 7, 3), QTime(10, 0)));   // a Wednesday morning
    givenStockQty(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Pine Casket"), 5);
    givenStockQty(QStringLiteral("CF002"), QStringLiteral("Borelo"), QStringLiteral("Oak Casket Deluxe"), 2);
    givenStockQty(QStringLiteral("PR001"), QStringLiteral("Borelo"), QStringLiteral("Programmes 100"), 120);
    givenStockQty(QStringLiteral("W20079"), QStringLiteral("Borelo"), QStringLiteral("Wooden Cross"), 3);
    givenStockQty(QStringLiteral("FR001"), QStringLiteral("Borelo"), QStringLiteral("Roses"), 4);
    givenStockQty(QStringLiteral("SH001"), QStringLiteral("Borelo"), QStringLiteral("Shroud White"), 6);
    givenStockQty(QStringLiteral("BL001"), QStringLiteral("Borelo"), QStringLiteral("BLANKETS"), 7);
    // Roses are held by both branches under one code, so a test can tell which branch's stock was
    // reduced.
    givenStockQty(QStringLiteral("FR001"), QStringLiteral("Castry"), QStringLiteral("Roses"), 4);
    for (const char* nr : {"PC-001", "PC-002"})
        db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch) values ('CF001', 'Pine Casket', ?, 'Borelo')"),
                  {QString::fromLatin1(nr)});
    db().exec(QStringLiteral("insert into stockitem (stockcode, description, itemnr, branch) values ('CF002', 'Oak Casket Deluxe', 'OK-001', "
                             "'Borelo')"));
    // With 12 the device raises no warning; the tests that want one raise lastserv to 30 or 40.
    db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv) values ('LD-BO-01', 'Borelo', 12)"));
    // These are the next numbers to be given out: the first save takes 120 and 815 and leaves 121
    // and 816.
    db().exec(QStringLiteral("update branch set mortno = 120, funinv = 815 where branchname = 'Borelo'"));
}

void SaveTest::givenStockQty(const QString& code, const QString& branch, const QString& description, int qty) {
    db().exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand) values (?, ?, ?, ?)"), {code, branch, description, qty});
}

// The costs add up to a known total: vehicle 1500, coffin 1850, mortuary 350 and cross 250 make
// 3950. When a window is already open, o and folder are not used.
void SaveTest::arrange(const Operator& o, const QString& folder) {
    if (!win) open(o, folder);
    else v->Arrangements1Click();
    v->FunName->setText(QStringLiteral("Thandi Mokoena"));
    v->FunId->setText(QStringLiteral("5003120123081"));
    v->FunLidno->setText(QStringLiteral("00001234"));
    v->Edit338->setText(QStringLiteral("Bo0001234"));
    v->ReportName->setText(QStringLiteral("Sipho Mokoena"));
    v->ReportPhone->setText(QStringLiteral("0825550199"));
    v->CheckBox2->setChecked(true);
    v->FunTipe->setEditText(QStringLiteral("Cash Funeral"));
    v->ComboBox34->setEditText(QStringLiteral("Funeral"));
    v->VehTipe->setEditText(QStringLiteral("LDV"));
    v->VehReg->setEditText(QStringLiteral("ABC123GP"));
    v->VehCost->setText(QStringLiteral("1500"));
    v->ChurchToGrave->setDate(QDate(2024, 7, 6));
    v->T5->setTime(QTime(11, 0));
    v->Edit188->setText(QStringLiteral("25"));
    // The coffin is picked from the list, so its stock row must exist before the form opens:
    // findText gives -1 for a missing entry and nothing would be selected.
    v->Coffin->setCurrentIndex(v->Coffin->findText(QStringLiteral("Pine Casket")));
    v->CoffinAm->setText(QStringLiteral("1850"));
    v->MortAm->setText(QStringLiteral("350.00"));
    v->LowerDev->setEditText(QStringLiteral("LD-BO-01"));
    v->LowerDate->setDate(QDate(2024, 7, 6));
    v->T4->setTime(QTime(14, 30));
    v->ProgTipe->setCurrentIndex(v->ProgTipe->findText(QStringLiteral("Programmes 100")));
    v->ProgQuan->setText(QStringLiteral("50"));
    v->Flower->setCurrentIndex(v->Flower->findText(QStringLiteral("Roses")));
    v->Shroud->setCurrentIndex(v->Shroud->findText(QStringLiteral("Shroud White")));
    v->Blanket->setText(QStringLiteral("1"));
    v->CrossAm->setText(QStringLiteral("250"));
    // The pages are switched directly, without page 1's own Next.
    v->FunArr->hide();
    v->FunArrP2->show();
}

// A failed ASSERT leaves this helper only; the calling test runs on.
void SaveTest::saveFromPageTwo() {
    v->NextP2Click();
    ASSERT_FALSE(v->FunArrP3->isHidden());
    v->SaveFunArrClick();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. No row gives 0.
// Tests also call it just for the check that one row exists.
qlonglong SaveTest::onlyFuneral() {
    const db::Result r = db().query(QStringLiteral("select tranid from funeral"));
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? 0 : r.first().toInt(u"tranid");
}

int SaveTest::onHand(const QString& code, const QString& branch) {
    return int(db().query(QStringLiteral("select OnHand from stock where StockCode = ? and Branch = ?"), {code, branch}).first().toInt(u"OnHand"));
}

QString SaveTest::value(const QString& sql, const db::Params& p) {
    const db::Result r = db().query(sql, p);
    return r.empty() ? QStringLiteral("<none>") : r.first().str(u"v");
}

void SaveTest::reopen(qlonglong tranid, const QString& item, const QString& authNo) {
    ASSERT_TRUE(v->FunGridSelectCell(tranid));
    v->FunArr->hide();
    v->FunArrP2->show();
    v->NextP2Click();
    ASSERT_FALSE(v->FunArrP3->isHidden());
    // A number on offer is selected; any other is typed, which lets a test enter one the branch
    // does not hold.
    const int i = v->ComboBox236->findText(item);
    if (i >= 0) v->ComboBox236->setCurrentIndex(i);
    else v->ComboBox236->setEditText(item);
    v->AuthNo->setText(authNo);
}

}  // namespace testing_hvx
