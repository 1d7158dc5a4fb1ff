/*
 * Gives the staff tests their ground: six branches, three named printers, a temporary reports
 * folder reached through HVX_REPORTS, and a window with an operator logged in. The environment
 * variable belongs to the whole process, so its old value is kept before a test and put back after
 * it. The other helpers add users, run queries, read grids and write small PDF files for the test
 * bodies.
 */
#include "StaffFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "platform/pdf/Pdf.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void StaffTest::SetUp() {
    AppTest::SetUp();
    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Workshop"), QStringLiteral("Borelo"), QStringLiteral("Castry"),
                   QStringLiteral("Finance"), QStringLiteral("Pennard")});
    reports_ = std::make_unique<QTemporaryDir>();
    oldReports_ = qgetenv("HVX_REPORTS");
    qputenv("HVX_REPORTS", reports_->path().toLocal8Bit());
    // The workstation's printers; a Recorder takes what is printed on them.
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report"), QStringLiteral("Office")},
                                  QStringLiteral("Office"));
}

void StaffTest::TearDown() {
    // The window goes first, while the settings it was opened under still hold.
    win.reset();
    print::setPrinterListForTests(std::nullopt);
    if (oldReports_.isEmpty()) qunsetenv("HVX_REPORTS");
    else qputenv("HVX_REPORTS", oldReports_);
    sysinfo::setNow({});
    AppTest::TearDown();
}

// Each call takes the next code, OPER1 and then OPER2, so one test can log in several operators. A
// later call replaces the window, and a reference to the earlier one must not be used after it.
MainWindow& StaffTest::logIn(const QString& branch, const QString& name, std::initializer_list<int> refused, const QString& folder) {
    Operator o;
    o.branch = branch;
    o.name = name;
    o.code = QStringLiteral("OPER%1").arg(++operators_);
    for (int n : refused) o.rights[n] = QLatin1Char('0');
    givenOperator(o);
    win = makeWindow(folder);
    login(*win, o.code, o.password);
    EXPECT_TRUE(win->session.loggedIn);
    return *win;
}

void StaffTest::givenUser(const QString& name, const QString& branch, bool active) {
    db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo) values (?, ?, ?, ?)"),
              {name, name.left(6).toUpper(), branch, active ? QStringLiteral("1111") : QStringLiteral("0111")});
}

qlonglong StaffTest::count(const QString& sql, const db::Params& p) { return db().query(sql, p).first().value(0).toLongLong(); }

QString StaffTest::one(const QString& sql, const db::Params& p) {
    const db::Result r = db().query(sql, p);
    return r.empty() ? QStringLiteral("<none>") : r.first().value(0).toString();
}

void StaffTest::pick(QComboBox* c, const QString& text) {
    // A text missing from the list gives index -1 and clears the choice; an editable box still
    // takes it as typed text.
    c->setCurrentIndex(c->findText(text));
    if (c->isEditable()) c->setEditText(text);
}

// Blank rows are left out, so positions can shift: with grid rows 1 and 3 filled and 2 blank, the
// result holds them at 0 and 1.
std::vector<QStringList> StaffTest::rows(const ui::StringGrid& g) {
    std::vector<QStringList> out;
    for (int r = 1; r < g.rowCount(); ++r) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < g.colCount(); ++c) {
            cells << g.cell(c, r);
            any = any || !cells.last().isEmpty();
        }
        if (any) out.push_back(cells);
    }
    return out;
}

QString StaffTest::pdfFile(const QString& name, const QByteArray& body) {
    const QString path = QDir(tmp->path()).filePath(name);
    pdf::Document d(QString::fromLatin1(body));
    d.text(100, 100, QString::fromLatin1(body));
    d.finish();
    d.save(path);
    return path;
}

}  // namespace testing_hvx
