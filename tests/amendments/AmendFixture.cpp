/*
 * Sets up and drives the amendment tests: it fills the tables, opens a member at a branch, files
 * an amendment through the panel and casts head office's votes on it. A test normally calls
 * atBranch() first, because capture() works on the window and panel it leaves behind. The request
 * number that capture() returns is what voteThrough() takes. The scripted pad and the reports
 * folder are process-wide settings, put in place by SetUp() and undone by TearDown().
 */
#include "AmendFixture.h"

#include <QtCore/QBuffer>
#include <QtPdf/QPdfDocument>

#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void AmendTest::SetUp() {
    PaymentsTest::SetUp();
    reports = std::make_unique<QTemporaryDir>();
    // Read before the variable is overwritten, so that TearDown() can put it back.
    oldReports = qgetenv("HVX_REPORTS");
    qputenv("HVX_REPORTS", reports->path().toLocal8Bit());
    pad::install(&pad);
    db().exec(QStringLiteral("insert into branch (branchname, BranchTel, namend, nextmember) values ('Head Office', '011 555 0000', 70, 500)"));
    db().exec(QStringLiteral("insert into install (LongName, inst_naam, inst_naam2, inst_tel) "
                             "values ('HVX Group Funerals', 'Brenvale', 'Velto', '011 555 1234')"));
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG, GenericDescriptionAFR) "
                             "values (33, 17, 'AA Plan A Economy', '90'), (33, 21, 'BB Plan B Luxury', '150')"));
}

void AmendTest::TearDown() {
    // The installed pad is a member of this fixture, so it is taken out before the fixture is
    // destroyed.
    pad::install(nullptr);
    sysinfo::setNow({});
    if (oldReports.isEmpty()) qunsetenv("HVX_REPORTS");
    else qputenv("HVX_REPORTS", oldReports);
    PaymentsTest::TearDown();
}

Member AmendTest::paidUp(const QString& lidno) {
    Member x;
    x.lidno = lidno;
    x.bettot = QStringLiteral("2024/7/31");
    return x;
}

void AmendTest::atBranch(const Member& x) {
    cashier({}, x);
    // Runs between cashier() and open(): the update needs the member's row to exist, and the panel
    // should see the contact details when the member is opened.
    db().exec(QStringLiteral("update lededata set shortname = 'Mr', opmaak = '0821112222', telh = '0115550001', telw = '0115550002', "
                             "pobox = 'PO Box 12', street = '5 Oak St', city = 'Borelo', zip = '0181' where lidno = ?"),
              {x.lidno});
    open(x.lidno);
    a = win->get<AmendPanel>();
}

// Finds the new request by comparing the highest number before and after: 4 then 5 returns 5,
// while 4 then 4 means nothing was filed and returns 0. A panel that stays hidden also returns 0,
// before fill is called.
qlonglong AmendTest::capture(const QString& type, const QString& choice, const std::function<void()>& fill, QPushButton* AmendPanel::*save) {
    const qlonglong before = lastRequest();
    m->Button529->click();
    if (a->isHidden()) return 0;
    ui::choose(a->ComboBox233, type);
    a->ComboBox233Change();
    ui::choose(a->ComboBox234, choice);
    a->ComboBox234Change();
    a->Button535->click();
    if (fill) fill();
    (a->*save)->click();
    signOnThePad();
    const qlonglong after = lastRequest();
    return after == before ? 0 : after;
}

void AmendTest::signOnThePad() {
    pad.stroke({{100, 100}, {160, 130}, {220, 90}, {300, 140}});
    pad.press(0);
}

qlonglong AmendTest::lastRequest() {
    // An empty table counts as 0, so the first request also shows as a change.
    return db().query(QStringLiteral("select coalesce(max(tranid), 0) as n from branchchanges")).first().toInt(u"n");
}

Session AmendTest::voter(int n) const {
    Session s;
    s.UserName = QStringLiteral("Head Voter %1").arg(n);
    s.UserCode = QStringLiteral("HEADV%1").arg(n);
    s.UserBranch = QStringLiteral("Head Office");
    s.mymac = QStringLiteral("00-11-22-33-44-55");
    return s;
}

// Votes 1 and 2 must be accepted; the result of the third is returned unchecked for the caller to
// judge. Each vote comes from a different operator code, HEADV1 to HEADV3.
amend::VoteResult AmendTest::voteThrough(qlonglong id) {
    for (int n = 1; n <= 2; ++n) {
        const auto r = amend::castVote(db(), voter(n), id, n, true, QStringLiteral("Checked, documents in order"));
        EXPECT_EQ(r.refusal, amend::Refusal::None) << "vote " << n;
    }
    return amend::castVote(db(), voter(3), id, 3, true, QStringLiteral("Checked, documents in order"));
}

db::Row AmendTest::row(const QString& sql, const db::Params& p) {
    auto r = db().query(sql, p);
    EXPECT_FALSE(r.empty()) << sql.toStdString();
    // The expectation above does not stop the test, so an empty result must not reach first().
    return r.empty() ? db::Row() : r.first();
}

std::vector<db::Row> AmendTest::rows(const QString& sql, const db::Params& p) { return db().query(sql, p).rows; }

QString pdfText(const QByteArray& bytes) {
    // QBuffer needs a non-const array that lives as long as the document reads from it. A file
    // that fails to load, or has more than one page, gives an empty text.
    QByteArray data = bytes;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buf);
    return doc.pageCount() == 1 ? doc.getAllText(0).text() : QString();
}

}  // namespace testing_hvx
