#include <QtTest/QTest>
#include <functional>

#include "MembersFixture.h"
#include "support/HoldProxy.h"
#include "support/PressCancel.h"
#include "support/Race.h"
#include "support/TwoDesks.h"
#include "shell/WelcomePanel.h"

using namespace testing_hvx;

namespace {

class MemberEditsTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, 3, 'Plan C')"));
        givenPremium(1, 1, 0, 80, 8);
        givenPremium(1, 2, 0, 120, 12);
        givenPremium(1, 3, 0, 150, 15);
    }
    // The member panel of another logged-in workstation, on the Members screen.
    MembersPanel& otherDesk() {
        MainWindow& w = secondDesk();
        w.welcome->BitBtn1->click();
        return *w.get<MembersPanel>();
    }
    // Types the number into Member Nr key by key, over what it held.
    static void type(MembersPanel& p, const QString& number) {
        QTest::keyClick(p.EditFind, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(p.EditFind, number);
    }
    // Chooses a list's entry with the keys, as an operator does.
    static void choose(QComboBox* c, int index) {
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(c, Qt::Key_Down);
    }
    QString one(const QString& sql) { return db().query(sql).first().str(0); }
    // The member's and dependants' rows as they stand, in one text.
    QString onFile() {
        return one(QStringLiteral("select group_concat(concat_ws('|', tranid, lidno, ini, sur, shortname, idno, sex, email, gebdat, "
                                  "orgid, lidtipe, status, datadr, premie, initialpayment, insurercontr, mndagter, grocery, opmaak, "
                                  "physline1, pobox) order by tranid) from lededata")) +
               QLatin1Char('#') +
               one(QStringLiteral("select group_concat(concat_ws('|', tranid, ini, sur, gebdat, status, premie) order by tranid) "
                                  "from afhank"));
    }
    // The audit rows of a save.
    int saveAudits() {
        int n = 0;
        for (const AuditRow& a : audits())
            n += a.description == QLatin1String("Member details updated.") || a.description == QLatin1String("Contact details updated.") ||
                 a.description == QLatin1String("Dependants add / update completed.");
        return n;
    }
    std::vector<db::Row> movements() {
        auto r = db().query(QStringLiteral("select * from lidbeweeg order by tranid"));
        return {r.begin(), r.end()};
    }
};

// A screen that does not show one member whole writes nothing: not after an
// edit of Member Nr, not after a typed opening that was cancelled, not before
// any member was opened. Its writing buttons are off, and a Save pressed all
// the same is refused and says why; a member opened whole is saved again.
TEST_F(MemberEditsTest, NothingIsSavedWithoutAWholeMemberOpen) {
    loginAs();
    givenMember({});
    givenDependant({});
    Member other;
    other.lidno = QStringLiteral("00005678");
    other.sur = QStringLiteral("Dlamini");
    givenMember(other);

    // The window's connection goes through a line that can hang.
    const db::Settings server = serverSettings();
    HoldProxy line(server.host.toStdString(), std::uint16_t(server.port), failTest);
    db::Connection& c = win->db();
    c.settings().host = QStringLiteral("127.0.0.1");
    c.settings().port = line.port();
    c.close();
    c.ensureConnected();

    struct Case {
        const char* how;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"no member opened yet", [] {}},
        {"End and Backspace in Member Nr",
         [&] {
             QTest::keyClick(m->EditFind, Qt::Key_End);
             QTest::keyClick(m->EditFind, Qt::Key_Backspace);
         }},
        {"another number typed key by key, its opening cancelled",
         [&] {
             type(*m, QStringLiteral("0000567"));
             line.hold(true);
             PressCancel cancel(*win);
             QTest::keyClick(m->EditFind, Qt::Key_8);
             line.hold(false);
             EXPECT_EQ(cancel.pressed(), 1);
         }},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        k.act();
        for (QPushButton* b : {m->SaveMem, m->SaveCont, m->AddDep, m->SaveDepen, m->AccSave, m->NewNote, m->SaveNote})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

        const QString before = onFile();
        const int audited = saveAudits();
        dialogs.messages.clear();
        dialogs.errors.clear();
        for (QPushButton* b : {m->SaveMem, m->SaveCont, m->SaveDepen}) {
            // As any path that turned it back on would leave it.
            b->setEnabled(true);
            b->click();
        }
        EXPECT_EQ(onFile(), before);
        EXPECT_TRUE(movements().empty());
        EXPECT_EQ(saveAudits(), audited);
        EXPECT_EQ(dialogs.messages.size(), 3) << dialogs.messages.join(QLatin1Char('|')).toStdString();
        for (const QString& said : dialogs.messages)
            EXPECT_TRUE(said.startsWith(QStringLiteral("No member is open"))) << said.toStdString();

        // The member opened whole again: Save writes.
        type(*m, QStringLiteral("00001234"));
        ASSERT_EQ(m->CurrentMem->text(), QStringLiteral("00001234"));
        EXPECT_TRUE(m->SaveMem->isEnabled());
        const QString surname = QStringLiteral("Mokoena-%1").arg(++n);
        m->Sur->setText(surname);
        m->SaveMem->click();
        EXPECT_EQ(one(QStringLiteral("select sur from lededata where lidno = '00001234'")), surname);
        EXPECT_EQ(one(QStringLiteral("select ini from lededata where lidno = '00001234'")), QStringLiteral("TJ"));
        EXPECT_EQ(one(QStringLiteral("select sur from lededata where lidno = '00005678'")), QStringLiteral("Dlamini"));
        EXPECT_TRUE(movements().empty());
    }
}

// Two workstations on one member: what one saved stays when the other saves
// another field; the same field changed on both is told, not written, and
// written on the second press.
TEST_F(MemberEditsTest, TwoDesksKeepEachOthersChanges) {
    using Set = std::function<void(MembersPanel&, const QString&)>;
    auto text = [](QLineEdit* MembersPanel::*e) -> Set { return [e](MembersPanel& p, const QString& v) { (p.*e)->setText(v); }; };
    auto member = [](MembersPanel& p) { type(p, QStringLiteral("00001234")); };
    // The member and a dependant open on both desks: as first stored for a
    // row's first round, as that round left them for its second.
    int rounds = 0;
    const auto given = [this, &rounds](std::function<void(MembersPanel&)> open) {
        return [this, open, &rounds](MainWindow& a, MainWindow& b) {
            if (rounds++ % 2) {
                open(*a.get<MembersPanel>());
                open(*b.get<MembersPanel>());
                return qlonglong(0);
            }
            for (const char* t : {"lededata", "afhank", "lidbeweeg"}) db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
            givenMember({});
            givenDependant({});
            open(*a.get<MembersPanel>());
            open(*b.get<MembersPanel>());
            return qlonglong(0);
        };
    };
    // A field: typed, saved, read as SQL; this desk's value, the other desk's on it, and this desk's over it.
    const auto field = [this](Set set, QPushButton* MembersPanel::*save, const char* read, const char* one, const char* two = "",
                              const char* three = "", const char* caption = "") {
        return twodesks::Field{[set](MainWindow& w, const QString& v) { set(*w.get<MembersPanel>(), v); },
                               [save](MainWindow& w) { (w.get<MembersPanel>()->*save)->click(); },
                               [this, read](qlonglong) { return this->one(QString::fromLatin1(read)); },
                               QString::fromLatin1(one),
                               QString::fromLatin1(two),
                               QString::fromLatin1(caption),
                               false,
                               QString::fromLatin1(three)};
    };
    const std::vector<twodesks::Editor> editors = {
        {"member: surname, e-mail", given(member),  // #1
         field(text(&MembersPanel::Sur), &MembersPanel::SaveMem, "select sur from lededata", "Mokoena-Dube", "Dube", "Mokoena-Khoza", "Surname"),
         field(text(&MembersPanel::EMail), &MembersPanel::SaveMem, "select email from lededata", "tj@mail.example")},
        {"member: plan, surname", given(member),  // #1
         field([](MembersPanel& p, const QString& v) { choose(p.PolType, v.toInt() - 1); }, &MembersPanel::SaveMem,
               "select cast(lidtipe as char) from lededata", "2", "3", "1", "Policy Type"),
         field(text(&MembersPanel::Sur), &MembersPanel::SaveMem, "select sur from lededata", "Dube")},
        {"contacts: cell phone, address",  // #2
         given([&](MembersPanel& p) {
             member(p);
             p.Pages->setCurrentWidget(p.Contacts);
         }),
         field(text(&MembersPanel::Cell), &MembersPanel::SaveCont, "select opmaak from lededata", "082 555 0101", "083 555 0202", "084 555 0303",
               "Cell Phone"),
         field(text(&MembersPanel::PAdd1), &MembersPanel::SaveCont, "select physline1 from lededata", "12 Main Road")},
        {"dependant: name, birth date",  // #3
         given([&](MembersPanel& p) {
             member(p);
             p.Pages->setCurrentWidget(p.Dependants);
             p.Depen->click(0, 1);
         }),
         field(text(&MembersPanel::NewDIni), &MembersPanel::SaveDepen, "select ini from afhank", "Sipho", "Lesedi", "Karabo", "Name"),
         field([](MembersPanel& p, const QString& v) { p.NewDBirth->setDate(QDate::fromString(v, Qt::ISODate)); }, &MembersPanel::SaveDepen,
               "select cast(gebdat as char) from afhank", "2011-05-06")},
    };
    loginAs();
    MainWindow& b = secondDesk();
    b.welcome->BitBtn1->click();
    twodesks::run({dialogs, *win, b, {}, [this] { return onFile(); }, [this] { return saveAudits(); }}, editors);
}

// A's plan or status, as the screen loaded it, is not written back over B's,
// and the movement rows tell only the changes that went in.
TEST_F(MemberEditsTest, MovementRowsFollowOnlyWhatWasWritten) {
    struct Case {
        const char* name;
        QComboBox* MembersPanel::*list;
        const char* column;
        const char* code;   // the movement's
        int b1, b2, a2;     // codes chosen: B's first, then B's and A's on the same field
        int premiums[2];    // the member's after B's first change stood, and at the end
    };
    const Case cases[] = {
        {"plan", &MembersPanel::PolType, "lidtipe", "2", 2, 3, 1, {120, 80}},
        {"status", &MembersPanel::Status, "status", "3", 9, 8, 4, {100, 100}},
    };
    loginAs();
    MembersPanel& a = *m;
    MembersPanel& b = otherDesk();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* t : {"lededata", "afhank", "lidbeweeg"}) db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        const QString tranid = givenMember({});
        const QString column = QString::fromLatin1(k.column);
        auto stored = [&] { return int(memberRow(tranid).toInt(column)); };
        auto said = [&](size_t i, int now, int prev) {
            const auto mv = movements();
            ASSERT_GT(mv.size(), i);
            EXPECT_EQ(mv[i].str(u"LidBeweegKode"), QString::fromLatin1(k.code));
            EXPECT_EQ(mv[i].toInt(u"Now"), now);
            EXPECT_EQ(mv[i].toInt(u"Prev"), prev);
        };
        const int first = stored();

        // B changes it, A the surname: B's stands, one movement row, B's.
        type(a, QStringLiteral("00001234"));
        type(b, QStringLiteral("00001234"));
        choose(b.*k.list, k.b1 - 1);
        b.SaveMem->click();
        a.Sur->setText(QStringLiteral("Mokoena-Dube"));
        a.SaveMem->click();
        EXPECT_EQ(memberRow(tranid).str(u"sur"), QStringLiteral("Mokoena-Dube"));
        EXPECT_EQ(stored(), k.b1);
        EXPECT_EQ(memberRow(tranid).toInt(u"premie"), k.premiums[0]);
        EXPECT_EQ(movements().size(), 1u);
        said(0, k.b1, first);

        // Both change it: A's is refused with no movement row, then goes in over B's.
        type(a, QStringLiteral("00001234"));
        type(b, QStringLiteral("00001234"));
        choose(b.*k.list, k.b2 - 1);
        b.SaveMem->click();
        choose(a.*k.list, k.a2 - 1);
        a.SaveMem->click();
        EXPECT_EQ(stored(), k.b2);
        EXPECT_EQ(movements().size(), 2u);
        a.SaveMem->click();
        EXPECT_EQ(stored(), k.a2);
        EXPECT_EQ(memberRow(tranid).toInt(u"premie"), k.premiums[1]);
        EXPECT_EQ(movements().size(), 3u);
        said(2, k.a2, k.b2);
    }
}

}  // namespace
