// Two workstations on the System Admin panel's correction rows: once a row's
// keys are typed it shows the value on file, and its Update Now writes only
// over that value; a value changed meanwhile at the other desk is told first.
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "admin/SysadminPanel.h"
#include "platform/db/Db.h"
#include "shared/Session.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// Return in a field, as the operator ends typing a key.
void enter(QLineEdit* e) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &press);
}

// One correction row: its keys typed on a desk, its value set, its button and the value on file.
struct Field {
    std::function<void(SysadminPanel&)> keys;
    std::function<void(SysadminPanel&, const QString&)> set;
    const char* button;
    const char* read;
};

const Field kReceiptDate{[](SysadminPanel& p) {
                             p.Edit138->setText(QStringLiteral("12345678"));
                             p.Edit137->setText(QStringLiteral("R100"));
                             enter(p.Edit137);
                         },
                         [](SysadminPanel& p, const QString& v) { p.SysDat1->setDate(QDate::fromString(v, Qt::ISODate)); }, "Button24",
                         "select date_format(Bettot, '%Y-%m-%d') from lidkwit where KWITNO = 'R100'"};
const Field kCredit{[](SysadminPanel& p) {
                        p.Edit140->setText(QStringLiteral("12345678"));
                        enter(p.Edit140);
                    },
                    [](SysadminPanel& p, const QString& v) { p.Edit141->setText(v); }, "Button39",
                    "select group_concat(distinct krediet) from lededata where lidno = '12345678'"};

struct Editor {
    const char* name;
    Field a, b;
    QStringList valuesA;   // A's, then B's and A's again on the same field
    QString valueB;
};

class EditorsTest : public AppTest {
protected:
    SysadminPanel& openAdmin(MainWindow& w) {
        w.session.config.set(QStringLiteral("SpecialReportUsers"), w.session.UserCode);
        auto& p = *w.get<SysadminPanel>();
        p.SystemAdmin1Click();
        return p;
    }
    QString one(const char* sql) { return db().query(QString::fromLatin1(sql)).first().str(0); }
};

TEST_F(EditorsTest, EachDeskKeepsWhatTheOtherSaved) {
    const Editor editors[] = {
        {"receipt's paid-until date", kReceiptDate, kCredit, {"2024-07-31", "2024-08-31", "2024-09-30"}, "40"},
        {"member's credit", kCredit, kReceiptDate, {"50", "60", "70"}, "2024-06-30"},
    };
    Operator a;
    a.code = QStringLiteral("ORIN");
    a.name = QStringLiteral("Orin Admin");
    givenOperator(a);
    auto deskA = makeWindow();
    login(*deskA, a.code, a.password);
    MainWindow& deskB = secondDesk();
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        SysadminPanel& pa = openAdmin(*deskA);
        SysadminPanel& pb = openAdmin(deskB);
        db().exec(QStringLiteral("delete from lidkwit"));
        db().exec(QStringLiteral("delete from lededata"));
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DATUM, Bettot) values ('12345678', 'R100', '150', '2024-06-01', "
                                 "'2024-05-31')"));
        db().exec(QStringLiteral("insert into lededata (lidno, krediet, branch) values ('12345678', 0, 'Borelo'), ('12345678', 0, 'Borelo')"));

        // B changes what A leaves alone, A its own: both stand.
        e.a.keys(pa);
        e.b.keys(pb);
        e.b.set(pb, e.valueB);
        pb.tool(e.b.button)->click();
        e.a.set(pa, e.valuesA[0]);
        pa.tool(e.a.button)->click();
        EXPECT_EQ(one(e.b.read), e.valueB);
        EXPECT_EQ(one(e.a.read), e.valuesA[0]) << pa.Edit6->text().toStdString();

        // Both change the same value: A is told and writes nothing, until A presses again.
        e.a.keys(pa);
        e.a.keys(pb);
        e.a.set(pb, e.valuesA[1]);
        pb.tool(e.a.button)->click();
        ASSERT_EQ(one(e.a.read), e.valuesA[1]);
        const qsizetype audited = audits().size();
        e.a.set(pa, e.valuesA[2]);
        pa.tool(e.a.button)->click();
        EXPECT_TRUE(pa.Edit6->text().contains(QStringLiteral(" is now "))) << pa.Edit6->text().toStdString();
        EXPECT_EQ(one(e.a.read), e.valuesA[1]);
        EXPECT_EQ(qsizetype(audits().size()), audited) << "no audit row for a value that did not go in";
        pa.tool(e.a.button)->click();
        EXPECT_EQ(one(e.a.read), e.valuesA[2]);
        EXPECT_EQ(qsizetype(audits().size()), audited + 1);
    }
}

}  // namespace
