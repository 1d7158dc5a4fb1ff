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
#include "support/TwoDesks.h"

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
    const char* caption;   // as a conflict names it
};

const Field kReceiptDate{[](SysadminPanel& p) {
                             p.Edit138->setText(QStringLiteral("12345678"));
                             p.Edit137->setText(QStringLiteral("R100"));
                             enter(p.Edit137);
                         },
                         [](SysadminPanel& p, const QString& v) { p.SysDat1->setDate(QDate::fromString(v, Qt::ISODate)); }, "Button24",
                         "select date_format(Bettot, '%Y-%m-%d') from lidkwit where KWITNO = 'R100'", "The paid-until date"};
const Field kCredit{[](SysadminPanel& p) {
                        p.Edit140->setText(QStringLiteral("12345678"));
                        enter(p.Edit140);
                    },
                    [](SysadminPanel& p, const QString& v) { p.Edit141->setText(v); }, "Button39",
                    "select group_concat(distinct krediet) from lededata where lidno = '12345678'", "The credit"};

class EditorsTest : public AppTest {
protected:
    SysadminPanel& openAdmin(MainWindow& w) {
        w.session.config.set(QStringLiteral("SpecialReportUsers"), w.session.UserCode);
        auto& p = *w.get<SysadminPanel>();
        p.SystemAdmin1Click();
        return p;
    }
    QString one(const char* sql) { return db().query(QString::fromLatin1(sql)).first().str(0); }
    // A correction row: this desk's value, the other desk's on it, and this desk's over it.
    twodesks::Field field(const Field& f, const char* one, const char* two = "", const char* three = "") {
        return {[f](MainWindow& w, const QString& v) { f.set(*w.get<SysadminPanel>(), v); },
                [f](MainWindow& w) { w.get<SysadminPanel>()->tool(f.button)->click(); }, [this, f](qlonglong) { return this->one(f.read); },
                QString::fromLatin1(one), QString::fromLatin1(two), QString::fromLatin1(f.caption), false, QString::fromLatin1(three)};
    }
};

TEST_F(EditorsTest, EachDeskKeepsWhatTheOtherSaved) {
    Operator a;
    a.code = QStringLiteral("ORIN");
    a.name = QStringLiteral("Orin Admin");
    givenOperator(a);
    auto deskA = makeWindow();
    login(*deskA, a.code, a.password);
    MainWindow& deskB = secondDesk();
    // The receipt and the member as first stored, both rows' keys typed on both desks.
    const auto keyed = [this](MainWindow& da, MainWindow& db) {
        SysadminPanel& pa = openAdmin(da);
        SysadminPanel& pb = openAdmin(db);
        this->db().exec(QStringLiteral("delete from lidkwit"));
        this->db().exec(QStringLiteral("delete from lededata"));
        this->db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DATUM, Bettot) values ('12345678', 'R100', '150', '2024-06-01', "
                                       "'2024-05-31')"));
        this->db().exec(QStringLiteral("insert into lededata (lidno, krediet, branch) values ('12345678', 0, 'Borelo'), ('12345678', 0, 'Borelo')"));
        for (SysadminPanel* p : {&pa, &pb})
            for (const Field* f : {&kReceiptDate, &kCredit}) f->keys(*p);
        return qlonglong(0);
    };
    const std::vector<twodesks::Editor> editors = {
        {"receipt's paid-until date", keyed, field(kReceiptDate, "2024-07-31", "2024-08-31", "2024-09-30"), field(kCredit, "40")},  // #62
        {"member's credit", keyed, field(kCredit, "50", "60", "70"), field(kReceiptDate, "2024-06-30")},                             // #62
    };
    twodesks::run({dialogs, *deskA, deskB, [](MainWindow& w) { return w.get<SysadminPanel>()->Edit6->text(); }, {},
                   [this] { return int(audits().size()); }},
                  editors);
}

}  // namespace
