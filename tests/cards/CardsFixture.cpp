/*
 * Puts a logged-in operator, an opened member and a known set of printers in place for the card
 * tests, and takes the printing part away again afterwards. The printer list and the chosen
 * printer live in the print module, not in the fixture, so both are set and cleared around each
 * test.
 */
#include "CardsFixture.h"

namespace testing_hvx {

void CardsTest::SetUp() {
    MembersTest::SetUp();
    givenPrinters({QStringLiteral("Receipt"), QStringLiteral("Report")});
    rec = std::make_unique<print::Recorder>(QSize(1000, 700), 300);
}

void CardsTest::TearDown() {
    rec.reset();
    print::forgetChosenPrinter();
    print::setPrinterListForTests(std::nullopt);
    MembersTest::TearDown();
}

void CardsTest::givenPrinters(const QStringList& names) {
    print::forgetChosenPrinter();
    print::setPrinterListForTests(names, QStringLiteral("Receipt"));
}

void CardsTest::at(const QString& branch, const Member& x, const QString& rights) {
    // A member is inserted only when the number has no row yet, so a test that gave its own rows
    // first keeps exactly those.
    if (count(QStringLiteral("select count(*) from lededata where lidno = ?"), {x.lidno}) == 0) givenMember(x);
    Operator o;
    o.branch = branch;
    o.rights = rights;
    loginAs(o);
    Session& s = win->session;
    s.PrintSpaceRec = 60;   // wider than a header line, so every line stands at its pitch
    s.PrintSpaceRep = 30;
    s.RecTline1 = QStringLiteral("H1");
    s.RecTLine2 = QStringLiteral("H2");
    s.RecTLine3 = QStringLiteral("H3");
    s.recTLine4 = QStringLiteral("H4");
    s.RecBLine1 = s.RecBLine2 = s.RecBLine3 = s.RecBLine4 = QStringLiteral("F");
    s.BrTel = QStringLiteral("011 555");
    open(x.lidno);
}

std::vector<db::Row> CardsTest::rows(const QString& sql, const db::Params& p) {
    auto r = db().query(sql, p);
    return {r.begin(), r.end()};
}

QString CardsTest::value(const QString& sql, const db::Params& p) {
    auto r = db().query(sql, p);
    // No row and an empty first column both read as an empty string.
    return r.empty() ? QString() : r.first().value(0).toString();
}

QStringList CardsTest::auditsSince(size_t from) {
    QStringList out;
    const auto all = audits();
    for (size_t i = from; i < all.size(); ++i) out << all[i].description;
    return out;
}

}  // namespace testing_hvx
