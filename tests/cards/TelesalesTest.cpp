/*
 * Checks the telesales call screen at two levels. The first tests call the lookup functions with a
 * seeded database and compare the text and the ok flag they return, and one checks how a voice
 * file is named from a date and time. The panel tests then drive the real screen inside the main
 * window, where typing into a field must show those same answers in a label, and where a call is
 * recorded through a fake sound input. That input and the reports folder are set before the panel
 * opens and reset after each test.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "CardsFixture.h"
#include "platform/sound/Sound.h"
#include "platform/sysinfo/SysInfo.h"
#include "signup/Telesales.h"
#include "signup/TelesalesPanel.h"

using namespace testing_hvx;

namespace {

class TelesalesRules : public MembersTest {};

TEST_F(TelesalesRules, TheNumberPhonedIsLookedUpAtTenCharacters) {
    // The first row has a date to show; the second has none, so a match on it can only answer
    // "Called before". Between them the rows fill the home, cell and work columns, so the cases
    // below find a number in each of the three.
    db().exec(QStringLiteral("insert into telesales (telhome, telcell, telwork, datemod) values "
                             "('0115550001', '0825550001', null, '2024-03-09 14:05:07'), (null, null, '0125550009', null)"));
    // Nine and eleven characters give an empty text and ok false: the number is neither reported
    // as free nor as phoned before. Only a ten-character number that is in no row gives "OK".
    struct Case {
        const char* number;
        const char* text;
        bool ok;
    } cases[] = {
        {"0825550001", "09/Mar/2024", false}, {"0115550001", "09/Mar/2024", false}, {"0125550009", "Called before", false},
        {"0835550001", "OK", true},           {"082555000", "", false},            {"08255500011", "", false},
    };
    for (const Case& c : cases) {
        const auto r = telesales::numberPhoned(db(), QString::fromLatin1(c.number));
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.number;
        EXPECT_EQ(r.ok, c.ok) << c.number;
    }
}

TEST_F(TelesalesRules, TheIdentityNumberNamesTheMemberItBelongsTo) {
    givenMember({});                                                       // 8001015009087
    givenMember(memberWith(3, QStringLiteral("Borelo"), QStringLiteral("00000077"), QStringLiteral("7001015009083")));
    // Thabo carries the same identity number as the member 00001234 but hangs under 00000077. The
    // case for 8001015009087 expects 00001234, so a member's own number must win over a
    // dependant's.
    givenDependant(dependantWith(QStringLiteral("Thabo"), 2, QStringLiteral("ACTIVE"), QStringLiteral("00000077"), QStringLiteral("8001015009087")));   // also a member
    givenDependant(dependantWith(QStringLiteral("Zola"), 2, QStringLiteral("ACTIVE"), QStringLiteral("00000077"), QStringLiteral("1005055800088")));
    // A wrong length is answered with its distance from 13: 12 characters give "1" (one short),
    // none give "13", and 15 give "+2" (two too many). At 13 characters the text is the number of
    // the member found, for Zola that of the member she falls under, or "OK" when nobody has it.
    struct Case {
        const char* id;
        const char* text;
        bool ok;
    } cases[] = {
        {"800101500908", "1", false},      {"", "13", false},
        {"800101500908712", "+2", false},  {"8001015009087", "00001234", false},
        {"1005055800088", "00000077", false}, {"9001015009086", "OK", true},
    };
    for (const Case& c : cases) {
        const auto r = telesales::identityNumber(db(), QString::fromLatin1(c.id));
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.id;
        EXPECT_EQ(r.ok, c.ok) << c.id;
    }
}

TEST(Telesales, TheVoiceFileIsNamedAfterTheMomentWithoutPadding) {
    EXPECT_EQ(telesales::voiceFileName(QDateTime(QDate(2015, 3, 9), QTime(14, 5, 7))), QStringLiteral("2015_3_9_14_5_7.wav"));
    EXPECT_EQ(telesales::voiceFileName(QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0))), QStringLiteral("2024_12_31_0_0_0.wav"));
}


// --- the call screen ---

class ToneInput : public sound::Input {
public:
    bool start(QIODevice* sink, sound::Format& f) override {
        f = {8000, 1, 2, false};
        return sink->write(QByteArray(1600, '\x10')) == 1600;
    }
    void stop() override {}
};

class TelesalesPanelTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        qputenv("HVX_REPORTS", tmp->filePath(QStringLiteral("reports")).toUtf8());
        sound::setInputForTests([] { return std::make_unique<ToneInput>(); });
        at(QStringLiteral("Borelo"));
        t = win->get<TelesalesPanel>();
        win->action(QStringLiteral("eleSales1"))->trigger();
        ASSERT_TRUE(t->isVisibleTo(win.get()));
    }
    // The input factory and the environment variable outlive the fixture, so they are cleared
    // here; otherwise later tests in the same process would record from the tone into a folder of
    // this test.
    void TearDown() override {
        sound::setInputForTests(std::nullopt);
        qunsetenv("HVX_REPORTS");
        CardsTest::TearDown();
    }
    static QColor colour(QWidget* w) { return w->palette().color(QPalette::WindowText); }

    TelesalesPanel* t = nullptr;
};

TEST_F(TelesalesPanelTest, TheChecksTheChecklistAndThePaymentDetails) {
    db().exec(QStringLiteral("insert into telesales (telcell, datemod) values ('0825550001', '2024-03-09 14:05:07')"));
    t->Edit357->setText(QStringLiteral("082555000"));
    EXPECT_EQ(t->Label1586->text(), QString());
    t->Edit357->setText(QStringLiteral("0825550001"));
    EXPECT_EQ(t->Label1586->text(), QStringLiteral("09/Mar/2024"));
    t->Edit357->setText(QStringLiteral("0835550001"));
    EXPECT_EQ(t->Label1586->text(), QStringLiteral("OK"));
    // Kept from the "OK" state so that the refusal below can be checked as a different colour
    // without fixing which one.
    const QColor green = colour(t->Label1586);
    t->Edit367->setText(QStringLiteral("800101500908"));
    EXPECT_EQ(t->Label1592->text(), QStringLiteral("1"));
    EXPECT_NE(colour(t->Label1592), green);
    t->Edit367->setText(QStringLiteral("8001015009087"));
    EXPECT_EQ(t->Label1592->text(), QStringLiteral("00001234"));

    t->checklist[3]->setChecked(true);
    EXPECT_EQ(colour(t->checklist[3]), QColor(Qt::darkGreen));
    EXPECT_EQ(colour(t->checklist[4]), QColor(Qt::red));

    // Both payment methods share one panel and its captions, so it is opened for one and then the
    // other to show that captions and the visibility of Edit371 follow the choice each time.
    t->ComboBox81->setCurrentIndex(t->ComboBox81->findText(QStringLiteral("Stop Order")));
    t->Button190Click();
    ASSERT_TRUE(t->Panel91->isVisibleTo(win.get()));
    EXPECT_EQ(t->detailCaptions[0]->text(), QStringLiteral("Employer 1"));
    EXPECT_FALSE(t->Edit371->isVisibleTo(t));
    t->ComboBox81->setCurrentIndex(t->ComboBox81->findText(QStringLiteral("Debit Order")));
    t->Button190Click();
    EXPECT_EQ(t->detailCaptions[0]->text(), QStringLiteral("Bank Name"));
    EXPECT_EQ(t->detailCaptions[5]->text(), QStringLiteral("Day to deduct"));
    EXPECT_TRUE(t->Edit371->isVisibleTo(t));
    t->Edit368->setText(QStringLiteral("Acc holder"));
    t->Button191Click();
    EXPECT_FALSE(t->Panel91->isVisibleTo(win.get()));
    EXPECT_EQ(t->Edit368->text(), QStringLiteral("Acc holder"));

    // Opening again empties the screen, quietly.
    t->eleSales1Click();
    EXPECT_EQ(t->Edit357->text(), QString());
    EXPECT_EQ(t->Label1586->text(), QString());
    EXPECT_FALSE(t->checklist[3]->isChecked());
    EXPECT_EQ(colour(t->checklist[3]), QColor(Qt::red));
    // The freshly opened screen ends this text with exclamation marks; after a stop or a failed
    // start it is plain "Not Recording".
    EXPECT_EQ(t->Label1606->text(), QStringLiteral("Not Recording !!!"));
}

TEST_F(TelesalesPanelTest, ACallIsRecordedIntoAWaveFileNamedAfterItsStart) {
    // The clock is fixed before the start because the file name is made from it.
    sysinfo::setNow(QDateTime(QDate(2015, 3, 9), QTime(14, 5, 7)));
    t->BitBtn26Click();
    EXPECT_EQ(t->Label1606->text(), QStringLiteral("Recording"));
    const QString file = t->Label1607->text();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/reports/2015_3_9_14_5_7.wav"))) << file.toStdString();
    t->BitBtn26Click();   // a second start is refused, the first goes on
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(t->Label1607->text(), file);
    t->Button189Click();   // closing the screen leaves the recording running
    t->BitBtn27Click();
    EXPECT_EQ(t->Label1606->text(), QStringLiteral("Not Recording"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto wave = sound::readWave(f.readAll());
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->samples.size(), 1600);
    t->BitBtn27Click();
    EXPECT_EQ(dialogs.messages.size(), 2);   // no recording to stop
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("No call is being recorded."));
}

TEST_F(TelesalesPanelTest, ARecordingThatCannotStartSaysSo) {
    // Replaces the tone set in SetUp with a factory that yields no input at all.
    sound::setInputForTests([] { return std::unique_ptr<sound::Input>(); });
    t->BitBtn26Click();
    EXPECT_EQ(t->Label1606->text(), QStringLiteral("Not Recording"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("The call is not being recorded: "))) << dialogs.messages[0].toStdString();
    // A failed start must leave no file behind. The list is also empty when the folder was never
    // made.
    EXPECT_TRUE(QDir(tmp->filePath(QStringLiteral("reports"))).entryList(QDir::Files).isEmpty());
}

}  // namespace
