/*
 * Checks the text-message lists and the mailing list, from their text rules up to the panels. The
 * first tests call the rules directly: message wording, cell numbers, company words, and the small
 * condition language that becomes SQL with bound values. The others log an operator in, feed files
 * to the panels or to a pass, and compare the report files, table rows, audit rows and texts on
 * screen. The clock is fixed, because report file names are built from the time and would
 * otherwise change with each run.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "admin/MailConditions.h"
#include "admin/MailingList.h"
#include "admin/SmsExport.h"
#include "admin/SmsLines.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// File names take hour, minute and second without leading zeros, so this time gives
// ExSMS_9_5_7.csv.
const QDateTime kSmsNow(QDate(2024, 6, 12), QTime(9, 5, 7));

// Filled by position, so the order matters. The first three appear in template 4 (1/6, 31/5, 1/7),
// the next three in template 7 (17/6, 14.6, 15/7), then 5/6 in template 8 and 25/Jun in template
// 9.
sms::Dates smsDates() {
    return {QDate(2024, 6, 1), QDate(2024, 5, 31), QDate(2024, 7, 1), QDate(2024, 6, 17),
            QDate(2024, 6, 14), QDate(2024, 7, 15), QDate(2024, 6, 5), QDate(2024, 6, 25)};
}

TEST(SmsLines, EachTemplatesLineExactly) {
    // One number in three groupings. Templates differ in which they print, so changing one form
    // alters only some of the lines below.
    const sms::Phone tel = sms::phoneForms(QStringLiteral("0145550100"));
    EXPECT_EQ(tel.a, QStringLiteral("014 555 0100"));
    EXPECT_EQ(tel.b, QStringLiteral("014 5550100"));
    EXPECT_EQ(tel.c, QStringLiteral("0145550100"));
    // Only template 6 prints the amount and the date from this. The cell in its line comes from
    // the separate cell argument, not from the blank-led one here.
    sms::CellLine six{QStringLiteral("1234"), QStringLiteral(" 0821234567"), QStringLiteral("150"), QStringLiteral("1 July")};
    const QString cell = QStringLiteral("27821234567");
    // The wording is compared character by character, including double blanks, the trailing blank
    // in template 1 and the missing one after "2024" in template 9. The dates in template 2 are
    // fixed text and do not come from smsDates().
    struct { int t; const char* company; const char* line; } cases[] = {
        {1, "VELTO LIFE", "27821234567 , VELTO LIFE  Policy 00001234 IF DEBIT ORDER DEDUCT DATE FALLS ON A WEEKEND OR PUBLIC HOLIDAY THE PREMIUM WILL BE DEDUCTED ON THE PREVIOUS WORKING DAY CONTACT 014 5550100 "},
        {2, "HVX", "27821234567 , HVX  Policy 00001234 Due to vastrilon error the debit order premium will be deducted on 1/6/12 as 25/05/12 deduction was missed. Contact 014 555 0100"},
        {3, "HVX", "27821234567 , HVX 00001234 POL Please note in future should the deduction date fall on a weekend the debit order premiums will be deducted on the working day before collection date Contact Lorna on 014 555 0100"},
        {4, "VELTO", "27821234567,POL 1234 VELTO Collection date 1/6/2024 falls on a weekend debit collection will be 31/5/2024 Next debit order date is 1/7/2024 Contact tel: 014 555 0100"},
        {5, "HVX", "27821234567,POL 00001234 HVX PLEASE NOTE THERE ARE DEPENDANTS OVER 21YRS THEY ARE NOT COVERED CONTACT HVX BRANCHES URGENTLY OR 0145550100."},
        {6, "HVX", "27821234567,POL 00001234 HVX A PREMIUM OF R150 WILL BE DEDUCTED 1 July FOR RDS. PREMIUMS NOT MET WILL LEAD TO POLICY BEING CANCELLED 014 555 0100"},
        {7, "HVX", "27821234567, HVX POL 1234 Due public holiday on 17/6/2024 debit collection will be 14.6.2024. Next debit order date is 15/7/2024. Contact tel: 014 555 0100"},
        {8, "HVX", "27821234567,POL 00001234 HVX REGRET TO INFORM U DUE TO NON PAYMENT YOUR POLICY WAS CANCELLED 5/6/2024 CONTACT YOUR NEAREST BRANCH FOR MORE INFO 014 5550100"},
        {9, "HVX", "27821234567,POL 00001234 HVX PREMIUMS ARE IN ARREARS MUST PAY BY 25/Jun/2024PREMIUMS NOT MET WILL LEAD TO SUSPENSION OR CANCELLATION TEL 0145550100"},
    };
    // memberWritten pads the number to eight digits, 1234 to 00001234, except in templates 4 and
    // 7, which print it as it was given.
    for (const auto& c : cases)
        EXPECT_EQ(sms::message(c.t, cell, sms::memberWritten(c.t, QStringLiteral("1234")), QString::fromLatin1(c.company), smsDates(), tel, six),
                  QString::fromLatin1(c.line))
            << "template " << c.t;

    // Normally blanks and the plus sign go, and a leading 0 or a bare nine-digit number gets 27:
    // 0821234567 and 821234567 both become 27821234567. Seven digits are too few and stay as they
    // are. With asWritten a number containing blanks is kept untouched, but a plain 0821234567 is
    // still converted.
    struct { const char* raw; bool asWritten; const char* cell; } cells[] = {
        {"082 123 4567", false, "27821234567"}, {"+27 82 123 4567", false, "27821234567"}, {"821234567", false, "27821234567"},
        {"1234567", false, "1234567"},          {" 0821234567", true, " 0821234567"},       {"082 123 4567", true, "082 123 4567"},
        {"0821234567", true, "27821234567"},
    };
    for (const auto& c : cells) EXPECT_EQ(sms::cellNumber(QString::fromLatin1(c.raw), c.asWritten), QString::fromLatin1(c.cell)) << c.raw;

    // The number looked up need not be the one printed: template 7 searches for 00001234 but
    // writes 1234, while template 4 uses the short form for both.
    EXPECT_EQ(sms::memberLookedUp(7, QStringLiteral("1234")), QStringLiteral("00001234"));
    EXPECT_EQ(sms::memberLookedUp(4, QStringLiteral("1234")), QStringLiteral("1234"));
    // An unknown policy and organisation 1 both give HVX, whatever the description says.
    // Organisation 2 gives its description, shortened to VELTO in template 4. A policy that is
    // found but has no description gives an empty word in template 3.
    struct { int t; bool found; int orgid; std::optional<QString> descr; const char* word; } words[] = {
        {1, false, 0, std::nullopt, "HVX"}, {1, true, 1, QStringLiteral("TORWEN"), "HVX"}, {2, true, 2, QStringLiteral("VELTO LIFE"), "VELTO LIFE"},
        {3, true, 5, std::nullopt, ""},     {4, true, 2, QStringLiteral("VELTO LIFE"), "VELTO"}, {9, true, 1, QStringLiteral("TORWEN"), "HVX"},
        {5, false, 2, std::nullopt, "HVX"},
    };
    for (const auto& c : words) EXPECT_EQ(sms::companyWord(c.t, c.found, c.orgid, c.descr), QString::fromLatin1(c.word)) << c.t;
    // A line needs a comma, and template 6 needs four fields. Elsewhere everything after the first
    // comma is the cell, so "082,123" stays whole; template 6 takes the fourth field as the date
    // and ignores the fifth.
    EXPECT_FALSE(sms::splitCellLine(QStringLiteral("1234 0821234567"), 1));
    EXPECT_FALSE(sms::splitCellLine(QStringLiteral("1234,0821234567,150"), 6));
    EXPECT_EQ(sms::splitCellLine(QStringLiteral("1234,082,123"), 1)->cell, QStringLiteral("082,123"));
    EXPECT_EQ(sms::splitCellLine(QStringLiteral("1,2,3,4,5"), 6)->date, QStringLiteral("4"));
}

TEST(MailConditions, TheLanguageBindsValuesAndRefusesByName) {
    // Column names match in any letter case and come out in the table's spelling, != becomes <>,
    // and values leave the text as placeholders. In the last row the doubled quotes belong to the
    // string, so x' or '1'='1 is bound as one value and never becomes SQL.
    struct { const char* text; const char* sql; QStringList values; } ok[] = {
        {"", "", {}},
        {"City = 'Borelo'", "`City` = ?", {"Borelo"}},
        {"lastname LIKE \"D%\" and not (zip <> 300 or CITY != 'O''Neil')", "`LastName` like ? and not (`Zip` <> ? or `City` <> ?)", {"D%", "300", "O'Neil"}},
        {"email not like '%@x' or TelCell>='27'", "`EMail` not like ? or `TelCell` >= ?", {"%@x", "27"}},
        {"City = 'x'' or ''1''=''1'", "`City` = ?", {"x' or '1'='1"}},
    };
    for (const auto& c : ok) {
        QString why;
        const auto cond = maillist::parseCondition(QString::fromLatin1(c.text), &why);
        // Stops the test here, because the result is dereferenced on the next lines.
        ASSERT_TRUE(cond) << c.text << ": " << why.toStdString();
        EXPECT_EQ(cond->sql, QString::fromLatin1(c.sql)) << c.text;
        QStringList values;
        for (const QVariant& v : cond->values) values << v.toString();
        EXPECT_EQ(values, c.values) << c.text;
    }
    // The second text is the part that the message must name, so that the operator sees which word
    // was refused. An unquoted word is not taken as a value, and what follows a complete condition
    // must be and/or, not a semicolon or union.
    struct { const char* text; const char* named; } refused[] = {
        {"City = Borelo", "\"Borelo\""},
        {"Town = 'x'", "\"Town\" is not a column"},
        {"City = 'x'; drop table maillist", "\";\""},
        {"sleep(5) = 0", "\"sleep\" is not a column"},
        {"City = 'x' union select 1", "\"union\""},
        {"City = 'x", "no closing quote"},
        {"(City = 'x'", "it ends too early"},
        {"City = 'x' and", "it ends too early"},
        {"City == 'x'", "\"==\""},
        {"City = 1.2.3", "\"1.2.3\" is not a number"},
    };
    for (const auto& c : refused) {
        QString why;
        EXPECT_FALSE(maillist::parseCondition(QString::fromLatin1(c.text), &why)) << c.text;
        EXPECT_TRUE(why.startsWith(QStringLiteral("The condition is not understood: "))) << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.named))) << c.text << " -> " << why.toStdString();
    }
    // A person has eleven fields. Further ones are dropped, here l and m; with only ten fields,
    // that is nine commas, the line is refused.
    EXPECT_EQ(maillist::splitLine(QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l,m")),
              QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}));
    EXPECT_FALSE(maillist::splitLine(QStringLiteral("a,b,c,d,e,f,g,h,i,j")));
}

class SmsMailTest : public AppTest {
protected:
    // Input and output are kept in separate folders, so that listing reportsDir shows only what
    // the program wrote.
    QTemporaryDir files, reportsDir;
    void SetUp() override {
        AppTest::SetUp();
        sysinfo::setNow(kSmsNow);
        qputenv("HVX_REPORTS", reportsDir.path().toUtf8());
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Writes Latin-1 with CRLF after each line, the last included. The file is closed when f goes
    // out of scope, so its content is complete before the caller uses the path.
    QString givenFile(const QString& name, const QStringList& lines) {
        const QString path = QDir(files.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        return path;
    }
    // The closing CRLF leaves an empty last piece, which is removed, so the list has one entry for
    // each line. A missing file fails the test and gives an empty list.
    QStringList report(const QString& name) {
        QFile f(QDir(reportsDir.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
        return l;
    }
    std::unique_ptr<MainWindow> loggedIn() {
        Operator o;
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        return w;
    }
    // Organisation 3 has no description on purpose: 00009999 is a policy that is found but has no
    // company name.
    void givenSmsMembers() {
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (32, 1, 'TORWEN'), (32, 2, 'VELTO LIFE')"));
        db().exec(QStringLiteral("insert into lededata (lidno, orgid) values ('00001234', 2), ('00005678', 1), ('00009999', 3)"));
    }
    // %1 is the plain number, %2 the same with two digits and %3 the city: person 1 is First1 with
    // cell 082123401. The lines have exactly eleven fields, so the import must return n.
    void givenPeople(int n, const QString& city) {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("First%1,Last%1,011,012,0821234%2,1 Road,Box 2,%3,0300,p%1@x.co,80010150090%2")
                         .arg(i)
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(city);
        ASSERT_EQ(maillist::importFile(db(), givenFile(city + QStringLiteral(".csv"), lines)), n);
    }
};

TEST_F(SmsMailTest, PassesWriteTheirListsCompanyWordsAndAuditRows) {
    givenSmsMembers();
    auto w = loggedIn();
    w->action(QStringLiteral("SMS1"))->trigger();
    auto& p = *w->get<SmsExportPanel>();
    EXPECT_EQ(w->frontPanel(), &p);
    // No file has been chosen yet, so the run may neither write a report nor fail; it only says
    // what is needed.
    p.RunSmsClick();
    EXPECT_EQ(p.SmsSaid->text(), QStringLiteral("Nothing run: choose the cell list first (\"File To Export\" is empty)."));
    EXPECT_EQ(QDir(reportsDir.path()).entryList(QDir::Files), QStringList());

    // One line for each outcome: organisations 2, 1 and 3, a policy not on file, a cell that is
    // too short, and a line without a comma. The first four give messages and the last two go to
    // the error file, in both passes.
    p.Edit172->setText(givenFile(QStringLiteral("cells.csv"), {"1234,082 123 4567", "5678,+27 82 123 4567", "9999,0821234567",
                                                               "4321,0821234567", "7777,1234567", "no comma here"}));
    p.CheckBox421->setChecked(true);
    p.CheckBox42->setChecked(true);
    // Becomes "25/Jun/2024" in the arrears text below.
    p.ddt2->setDate(QDate(2024, 6, 25));
    p.RunSmsClick();
    // The later pass of the same second writes its files under _2, and the summary names each pass's own.
    EXPECT_EQ(p.SmsSaid->text(), QStringLiteral("Weekend / Public Holiday: 4 messages in ExSMS_9_5_7.csv, 2 lines in ExSMS_Err_9_5_7.csv\n"
                                                "Arrears: 4 messages in ExSMS_9_5_7_2.csv, 2 lines in ExSMS_Err_9_5_7_2.csv"));
    EXPECT_EQ(report(QStringLiteral("ExSMS_9_5_7.csv")),
              QStringList({"27821234567 , VELTO LIFE  Policy 00001234 IF DEBIT ORDER DEDUCT DATE FALLS ON A WEEKEND OR PUBLIC HOLIDAY THE PREMIUM WILL BE DEDUCTED ON THE PREVIOUS WORKING DAY CONTACT 014 5550100 ",
                           "27821234567 , HVX  Policy 00005678 IF DEBIT ORDER DEDUCT DATE FALLS ON A WEEKEND OR PUBLIC HOLIDAY THE PREMIUM WILL BE DEDUCTED ON THE PREVIOUS WORKING DAY CONTACT 014 5550100 ",
                           "27821234567 ,   Policy 00009999 IF DEBIT ORDER DEDUCT DATE FALLS ON A WEEKEND OR PUBLIC HOLIDAY THE PREMIUM WILL BE DEDUCTED ON THE PREVIOUS WORKING DAY CONTACT 014 5550100 ",
                           "27821234567 , HVX  Policy 00004321 IF DEBIT ORDER DEDUCT DATE FALLS ON A WEEKEND OR PUBLIC HOLIDAY THE PREMIUM WILL BE DEDUCTED ON THE PREVIOUS WORKING DAY CONTACT 014 5550100 "}));
    // An error line is "member , cell". Without a comma the whole line stands as the member and
    // the cell is empty.
    EXPECT_EQ(report(QStringLiteral("ExSMS_Err_9_5_7.csv")), QStringList({"7777 , 1234567", "no comma here , "}));
    const QStringList arrears = report(QStringLiteral("ExSMS_9_5_7_2.csv"));
    ASSERT_EQ(arrears.size(), 4);
    EXPECT_EQ(arrears[0], QStringLiteral("27821234567,POL 00001234 VELTO PREMIUMS ARE IN ARREARS MUST PAY BY 25/Jun/2024PREMIUMS NOT MET WILL LEAD TO SUSPENSION OR CANCELLATION TEL 0145550100"));
    EXPECT_TRUE(arrears[1].contains(QStringLiteral("POL 00005678 HVX PREMIUMS")));
    // Unlike the weekend text, the arrears text falls back to HVX when the description is missing.
    EXPECT_TRUE(arrears[2].contains(QStringLiteral("POL 00009999 HVX PREMIUMS")));
    EXPECT_EQ(report(QStringLiteral("ExSMS_Err_9_5_7_2.csv")).size(), 2);
    const auto rows = audits();
    ASSERT_FALSE(rows.empty());
    // The arrears pass runs second, so its row is the last one. The member is empty because the
    // row stands for a whole list and not for one policy.
    EXPECT_EQ(lastAudit().description, QStringLiteral("Sms Export : Arrears."));
    EXPECT_EQ(lastAudit().member, QString());

    // Reopening unticks Arrears and clears the file.
    p.CloseSMSClick();
    w->action(QStringLiteral("SMS1"))->trigger();
    EXPECT_FALSE(p.CheckBox42->isChecked());
    // The weekend box keeps its tick from the run, so only part of the form is reset; the date
    // field goes back to today.
    EXPECT_TRUE(p.CheckBox421->isChecked());
    EXPECT_EQ(p.Edit172->text(), QString());
    EXPECT_EQ(p.sms5->date(), kSmsNow.date());
}

TEST_F(SmsMailTest, DoublePremiumTakesItsCellAsWritten) {
    givenSmsMembers();
    // The first cell keeps its leading blank and is sent that way; "extra" is ignored. The second
    // keeps its inner blanks, which this template refuses, although other templates would clean
    // the same number. The third has too few fields, so the whole line goes to the error file.
    const QStringList lines = {"1234, 0821234567,150,1 July,extra", "1234,082 123 4567,150,1 July", "1234,0821234567"};
    Session s;
    const sms::PassOutcome o = sms::pass(db(), s, 6, lines, smsDates(), sms::phoneForms(QStringLiteral("0145550100")), kSmsNow);
    EXPECT_EQ(report(QStringLiteral("ExSMS_9_5_7.csv")),
              QStringList({" 0821234567,POL 00001234 VELTO A PREMIUM OF R150 WILL BE DEDUCTED 1 July FOR RDS. PREMIUMS NOT MET WILL LEAD TO POLICY BEING CANCELLED 014 555 0100"}));
    EXPECT_EQ(report(QStringLiteral("ExSMS_Err_9_5_7.csv")), QStringList({"1234 , 082 123 4567", "1234,0821234567 , "}));
    EXPECT_EQ(o.written, 1);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Sms Export : Double Premium."));
}

TEST_F(SmsMailTest, MailingListImportsPreviewsAndRefuses) {
    auto w = loggedIn();
    w->action(QStringLiteral("MailingList1"))->trigger();
    auto& p = *w->get<MailingListPanel>();
    EXPECT_FALSE(p.isHidden());
    EXPECT_TRUE(p.Panel21->isHidden());
    p.ImporClick();
    EXPECT_FALSE(p.Panel21->isHidden());
    // Queues the path that the file dialog will return, so it has to be pushed before
    // GetFileNameClick. Quotes are ordinary characters in this format, fields after the eleventh
    // are dropped and the blank line is skipped.
    dialogs.files.push_back(givenFile(QStringLiteral("people.csv"),
                               {"Jan,\"Quoted\" Dube,011,012,0821,1 Road,Box 2,Borelo,0300,j@x.co,8001015009087,more,fields",
                                "", "Ann,Smith,011,012,0822,2 Road,Box 3,Gorvik,0400,a@x.co,7001015009087"}));
    p.GetFileNameClick();
    p.beginimportClick();
    EXPECT_TRUE(p.Panel21->isHidden());
    EXPECT_EQ(db().query(QStringLiteral("select concat_ws('|', FirstName, LastName, City, IdNo) v from maillist order by tranid")).first().str(u"v"),
              QStringLiteral("Jan|\"Quoted\" Dube|Borelo|8001015009087"));
    // cell() takes the column first: column 1 of row 1 is the first person's last name, column 4
    // of row 2 the second person's cell.
    EXPECT_EQ(p.StringGrid4->cell(1, 1), QStringLiteral("\"Quoted\" Dube"));
    EXPECT_EQ(p.StringGrid4->cell(4, 2), QStringLiteral("0822"));

    // A short line refuses the whole file, named.
    p.ImporClick();
    // The first line is good on its own. The count of 2 below shows that it was not stored either:
    // a file is imported whole or not at all.
    p.Edit192->setText(givenFile(QStringLiteral("short.csv"), {"Ben,Bad,011,012,0823,3 Road,Box 4,Castry,0500,b@x.co,1", "Too,short"}));
    p.beginimportClick();
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.back().contains(QStringLiteral("line 2 of short.csv has fewer than ten commas"))) << dialogs.errors.back().toStdString();
    EXPECT_EQ(db().query(QStringLiteral("select count(*) n from maillist")).first().toInt(u"n"), 2);

    givenPeople(40, QStringLiteral("Davelo"));
    givenPeople(3, QStringLiteral("Fenmar"));
    // The table now holds 2 + 40 + 3 = 45 people. The preview stops at 12, so 40 matches show 12
    // and 3 matches show 3. Rows come in table order, which puts Jan first when there is no
    // condition.
    struct { const char* condition; int shown; const char* first; } previews[] = {
        {"", 12, "Jan"}, {"City = 'Davelo'", 12, "First1"}, {"city like 'fen%'", 3, "First1"}, {"City = 'Nowhere'", 0, ""},
    };
    for (const auto& c : previews) {
        p.Edit187->setText(QString::fromLatin1(c.condition));
        p.ExecClick();
        // The grid keeps 13 rows, a heading and 12 for people, however few match. Rows left over
        // from an earlier preview therefore have to be blanked, which the count of filled first
        // cells checks.
        EXPECT_EQ(p.StringGrid4->rowCount(), 13) << c.condition;
        int shown = 0;
        for (int r = 1; r <= 12; ++r) shown += p.StringGrid4->cell(0, r).isEmpty() ? 0 : 1;
        EXPECT_EQ(shown, c.shown) << c.condition;
        EXPECT_EQ(p.StringGrid4->cell(0, 1), QString::fromLatin1(c.first)) << c.condition;
    }
    // A good preview first, so that there is something on screen for the refused condition to
    // leave standing.
    p.Edit187->setText(QStringLiteral("City = 'Fenmar'"));
    p.ExecClick();
    p.Edit187->setText(QStringLiteral("City = Fenmar"));
    p.ExecClick();
    EXPECT_TRUE(p.MailSaid->text().contains(QStringLiteral("\"Fenmar\""))) << p.MailSaid->text().toStdString();
    EXPECT_EQ(p.StringGrid4->cell(0, 3), QStringLiteral("First3"));   // the preview keeps what it showed
    p.CloseMailClick();
    EXPECT_TRUE(p.isHidden());
}

// The SMS run and the mailing-list import ask their rights when pressed; the
// text messages are head office's, not for an operator held to a branch.
TEST_F(SmsMailTest, TheRunAndTheImportAskWhoMayAtTheClick) {
    givenSmsMembers();
    struct Case {
        const char* what;
        bool sms;
        int right;          // the index taken away after login (-1: none)
        const char* lock;
        const char* refusal;   // none: written
    };
    // The branch only matters for text messages: the import by an operator held to Castry is
    // allowed. A null refusal means that the press must write.
    const Case cases[] = {
        {"SMS without its right", true, 73, "", "You may not make text-message lists: the right \"Export SMS\" is not granted."},
        {"SMS held to a branch", true, -1, "Castry",
         "You may not make text-message lists: it is a head-office file and you are held to branch Castry."},
        {"SMS", true, -1, "", nullptr},
        {"import without its right", false, 72, "", "You may not import into the mailing list: the right \"Mailing List\" is not granted."},
        {"import", false, -1, "Castry", nullptr},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reports and people from the case before are removed, since the checks below count files
        // and rows.
        for (const QString& f : QDir(reportsDir.path()).entryList(QDir::Files)) QFile::remove(QDir(reportsDir.path()).filePath(f));
        db().exec(QStringLiteral("delete from maillist"));
        auto w = loggedIn();
        // Withdrawn in the users row while the operator stays logged in.
        if (c.right >= 0) storeRights(w->session.userId, {c.right}, false);
        db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {QString::fromLatin1(c.lock), w->session.userId});
        // Fills in a valid file under a new name, presses the real button and checks the outcome
        // against refusal. A refused press must leave no trace: no report file, no row in
        // maillist.
        const auto press = [&](const char* refusal) {
            QLabel* said = nullptr;
            if (c.sms) {
                w->action(QStringLiteral("SMS1"))->trigger();
                auto& p = *w->get<SmsExportPanel>();
                p.Edit172->setText(givenFile(QStringLiteral("cells%1.csv").arg(++file), {"1234,082 123 4567"}));
                p.CheckBox42->setChecked(true);
                p.RunSms->click();
                said = p.SmsSaid;
                // Both sides are booleans: the folder is empty exactly when a refusal is expected.
                EXPECT_EQ(QDir(reportsDir.path()).entryList(QDir::Files).isEmpty(), refusal != nullptr);
            } else {
                w->action(QStringLiteral("MailingList1"))->trigger();
                auto& p = *w->get<MailingListPanel>();
                p.ImporClick();
                p.Edit192->setText(
                    givenFile(QStringLiteral("people%1.csv").arg(++file), {"Ann,Smith,011,012,0822,2 Road,Box 3,Gorvik,0400,a@x.co,7001015009087"}));
                p.beginimport->click();
                said = p.MailSaid;
                // One line is imported, so 1 also proves that an earlier refused press in this
                // case stored nothing.
                EXPECT_EQ(db().query(QStringLiteral("select count(*) n from maillist")).first().toInt(u"n"), refusal ? 0 : 1);
            }
            if (refusal) {
                EXPECT_EQ(said->text(), QString::fromLatin1(refusal));
            } else {
                EXPECT_FALSE(said->text().startsWith(QStringLiteral("You may not"))) << said->text().toStdString();
            }
        };
        press(c.refusal);
        // Granted back there, still without a new login: the next press writes.
        if (c.right >= 0) {
            SCOPED_TRACE("granted back");
            storeRights(w->session.userId, {c.right}, true);
            // Uses the same window and session, so a refusal must not be remembered between
            // presses.
            press(nullptr);
        }
    }
}

TEST_F(SmsMailTest, ThePanelsAreWholeOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // The login and the people are inserted again for each screen, so the tables are emptied
        // first.
        clearTables();
        sysinfo::setScreenSize(screen);
        auto w = loggedIn();
        givenPeople(20, QStringLiteral("Davelo"));
        w->action(QStringLiteral("SMS1"))->trigger();
        auto& s = *w->get<SmsExportPanel>();
        s.Edit172->setText(QStringLiteral("/home/user/lists/cells-june.csv"));
        // All boxes ticked and a long result text make the panel as full as it gets in this test.
        for (QCheckBox* b : s.boxes) b->setChecked(true);
        s.SmsSaid->setText(QStringLiteral("Arrears: 10000 messages in ExSMS_9_5_7.csv, 12 lines in ExSMS_Err_9_5_7.csv"));
        EXPECT_WHOLE(&s);
        screenshot(&s, QStringLiteral("smsexport-%1").arg(screen.width()));
        s.CloseSMSClick();
        w->action(QStringLiteral("MailingList1"))->trigger();
        auto& m = *w->get<MailingListPanel>();
        m.raise();
        // Fills the preview from the 20 people, then ImporClick opens the import box, so both are
        // on show when the layout is checked.
        m.ExecClick();
        m.ImporClick();
        m.Edit192->setText(QStringLiteral("/home/user/lists/people.csv"));
        EXPECT_WHOLE(&m);
        screenshot(&m, QStringLiteral("maillist-%1").arg(screen.width()));
    }
}

}  // namespace
