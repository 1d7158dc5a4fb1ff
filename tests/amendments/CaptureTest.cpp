// Every change type from the branch's capture, signed on the pad, through the
// three head-office votes to the rows the third Accept changes.
#include <QtWidgets/QLabel>

#include "AmendFixture.h"
#include "members/PostPanels.h"
#include "signup/AmendRules.h"
#include "signature/SignWindow.h"

using namespace testing_hvx;

namespace {

// Drives the branch's amendment panel as a clerk would and follows a request to the rows it
// changes. The capture helper fills in a form, presses its button and has the request signed,
// giving back the new id in branchchanges, or 0 when the form is refused. Accepted requests then
// go through applied, which votes them through, after which the tests read the policy, dependant,
// debit-order and movement tables. The panels, the recorded print jobs and the dialogs come from
// the fixture, and within one test the captures build on the rows left by the earlier ones, so
// their order matters.
class CaptureTest : public AmendTest {
protected:
    // Queries again on each call, so a call made after the vote sees the status the vote wrote,
    // while a row kept from before it does not.
    db::Row request(qlonglong id) { return row(QStringLiteral("select * from branchchanges where tranid = ?"), {id}); }
    db::Row dependant(const QString& tranid) { return row(QStringLiteral("select * from afhank where tranid = ?"), {tranid}); }
    // Goes by the row's tranid and not by the policy number, because two policies can share one
    // number, as they do in the cancelled-policy test.
    db::Row policy(const QString& tranid) { return memberRow(tranid); }
    // The match on Description is exact. Where the text has the request id in it, a result of 1
    // means that this very request stored one document and not two.
    int documents(const QString& description) {
        return count(QStringLiteral("select count(*) from imagelibrary34 where Description = ?"), {description});
    }
    // The texts of the last slip printed.
    QStringList lastSlip() { return rec->jobs.empty() ? QStringList() : rec->jobs.back()->texts(); }
    // Must return void, since ASSERT_EQ leaves the function with a plain return. A refusal
    // therefore ends this helper but not the calling test, which goes on to its own checks and
    // fails there too. The notes of the vote are printed with the failure.
    void applied(qlonglong id) {
        const amend::VoteResult r = voteThrough(id);
        ASSERT_EQ(r.refusal, amend::Refusal::None) << r.notes.join(' ').toStdString();
        EXPECT_TRUE(r.applied);
        EXPECT_EQ(request(id).str(u"status"), QStringLiteral("Accepted"));
    }
};

// One policy goes through eight captures in turn. Later steps need the results of earlier ones, so
// a step moved or removed can break the texts and counts expected further down.
TEST_F(CaptureTest, DependantChanges) {
    // In rel, 2 is listed as CHILD and 6 as STUDENT, and a dependant added as SPOUSE is stored as
    // 1. The refusal test counts 3 as a spouse as well.
    const QString thandi = givenDependant({.ini = "Thandi", .rel = 3, .idno = "8501015009088", .gebdat = "1985/1/1"});
    const QString thabo = givenDependant({.ini = "Thabo", .rel = 2, .idno = "1003035009081", .gebdat = "2010/3/3"});
    // Starts out cancelled so that there is someone to re-join near the end of the test.
    const QString sello = givenDependant({.ini = "Sello", .rel = 2, .status = "CANCELLED", .idno = "0805055009083", .gebdat = "2008/5/5"});
    const QString lerato = givenDependant({.ini = "Lerato", .rel = 6, .idno = "0005055009087", .gebdat = "2000/5/5"});
    // Born on 2001/1/1, so 23 in June 2024, and still a plain child. This is the child over 21
    // that narrows the choices to dependant changes; Lerato is 24 but already has relation 6.
    const QString kabelo = givenDependant({.ini = "Kabelo", .rel = 2, .idno = "0101015009084", .gebdat = "2001/1/1"});
    // Belongs to policy 00005555, not to the one under test. Her ID number is what the change
    // without a waiting period has to find there.
    givenDependant({.lidno = "00005555", .ini = "Nomsa", .sur = "Dube", .rel = 2, .idno = "9203035009085", .gebdat = "1992/3/3"});
    atBranch();
    const QString pol = tranid;

    // A child over 21 on the policy: only dependant changes are offered.
    m->Button529->click();
    ASSERT_FALSE(a->isHidden());
    EXPECT_EQ(a->MemNr->text(), QStringLiteral("00001234"));
    EXPECT_EQ(a->MemName->text(), QStringLiteral("Mr TJ Mokoena"));
    EXPECT_EQ(a->MemPaid->text(), QStringLiteral("31/Jul/2024"));
    // Fatal, because the next line reads item 0 and has no sense with an empty list.
    ASSERT_EQ(a->ComboBox233->count(), 1);
    EXPECT_EQ(a->ComboBox233->itemText(0), QStringLiteral("Dependent"));

    // 2: a child, priced "0" while there are fewer than seven.
    const int slipsBefore = int(rec->jobs.size());
    // The two texts choose the kind of change, the lambda fills in the form that follows, and the
    // member pointer names the button that submits it. The lambda holds references to locals,
    // which is sound as capture runs it before returning.
    qlonglong id = capture(QStringLiteral("Dependent"), QStringLiteral("Add dependent"), [&] {
        a->Edit698->setText(QStringLiteral("Palesa"));
        a->Edit699->setText(QStringLiteral("Mokoena"));
        a->Edit700->setText(QStringLiteral("1205055009086"));
        ui::choose(a->ComboBox235, QStringLiteral("CHILD"));
        // The handler is called directly after the choice, so the price checked next does not
        // depend on ui::choose raising a signal.
        a->ComboBox235Change();
        EXPECT_EQ(a->Edit701->text(), QStringLiteral("0"));
        ui::choose(a->ComboBox247, QStringLiteral("Female"));
    }, &AmendPanel::Button531);
    ASSERT_NE(id, 0) << dialogs.errors.join(' ').toStdString() << a->AddWarning->text().toStdString();
    db::Row r = request(id);
    EXPECT_EQ(r.str(u"changetype"), QStringLiteral("2"));
    // The request keeps the form as text in the order of its fields, the price "0" in cv5
    // included. cv6 stays empty for a plain addition; for change 3 it holds the number of the
    // other policy.
    EXPECT_EQ((QStringList{r.str(u"cv1"), r.str(u"cv2"), r.str(u"cv3"), r.str(u"cv4"), r.str(u"cv5"), r.str(u"cv6"), r.str(u"cv7")}),
              (QStringList{"Palesa", "Mokoena", "1205055009086", "CHILD", "0", "", "Female"}));
    // The cover starts on the first of the current month, although the day of capture is the 15th,
    // as the date on the proof of registration further down shows.
    EXPECT_EQ(r.date(u"changedate1"), QDate(2024, 6, 1));
    EXPECT_EQ(r.str(u"status"), QStringLiteral("Waiting"));
    EXPECT_EQ(r.str(u"operator"), QStringLiteral("John Smith"));
    EXPECT_EQ(r.str(u"branch"), QStringLiteral("Borelo"));
    // Ties the request to one policy row, which the number alone could not do when two rows share
    // it.
    EXPECT_EQ(r.str(u"poltranid"), pol);
    // The contact details of the policy are copied onto the request when it is filed, so these
    // values match the member's row and were not typed in the lambda.
    EXPECT_EQ((QStringList{r.str(u"pa1"), r.str(u"pa2"), r.str(u"pa3"), r.str(u"pa4"), r.str(u"telh"), r.str(u"telw"), r.str(u"telc")}),
              (QStringList{"PO Box 12", "5 Oak St", "Borelo", "0181", "0115550001", "0115550002", "0821112222"}));
    // The signed request is kept twice: as a row in the image library and as a PDF in the reports
    // folder, whose name also starts with the policy number.
    EXPECT_EQ(documents(QStringLiteral("Amendment %1 Borelo branch").arg(id)), 1);
    EXPECT_TRUE(QFile::exists(QDir(reports->path()).filePath(QStringLiteral("pol 00001234 Amendment %1 Borelo branch.pdf").arg(id))));
    // Exactly one new job proves that the slip read next belongs to this request and is not left
    // from earlier printing.
    ASSERT_EQ(int(rec->jobs.size()), slipsBefore + 1);
    EXPECT_TRUE(lastSlip().contains(QStringLiteral("Reference Nr : %1").arg(id)));
    EXPECT_TRUE(lastSlip().contains(QStringLiteral("Add dependent")));
    EXPECT_FALSE(a->Button581->isHidden());   // "Upload Docs" once a request is filed
    applied(id);
    // Looked up by first name, as the vote creates the row and its tranid is not known here.
    const db::Row palesa = row(QStringLiteral("select * from afhank where lidno = '00001234' and ini = 'Palesa'"));
    EXPECT_EQ(palesa.toInt(u"verwskap"), 2);
    EXPECT_EQ(palesa.str(u"idno"), QStringLiteral("1205055009086"));
    // No birth date was typed: it is taken from the first six digits of the ID number.
    // 1205055009086 starts with 12, 05, 05, which gives 5 May 2012.
    EXPECT_EQ(palesa.date(u"gebdat"), QDate(2012, 5, 5));
    EXPECT_EQ(palesa.toInt(u"premie"), 0);
    EXPECT_EQ(palesa.date(u"joindate"), QDate(2024, 6, 1));
    EXPECT_EQ(palesa.str(u"status"), QStringLiteral("ACTIVE"));
    EXPECT_EQ(palesa.toInt(u"sex"), 2);

    // 3: a spouse found on another policy joins without a waiting period.
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Add dependent with no waiting period"), [&] {
        a->Edit698->setText(QStringLiteral("Nomsa"));
        a->Edit699->setText(QStringLiteral("Dube"));
        a->Edit700->setText(QStringLiteral("9203035009085"));
        ui::choose(a->ComboBox235, QStringLiteral("SPOUSE"));
        a->ComboBox235Change();
        ui::choose(a->ComboBox247, QStringLiteral("Female"));
    }, &AmendPanel::Button531);
    ASSERT_NE(id, 0) << a->AddWarning->text().toStdString() << a->Label2494->text().toStdString();
    EXPECT_EQ(request(id).str(u"changetype"), QStringLiteral("3"));
    // cv6 names the policy on which the ID number was found, here the one Nomsa was given at the
    // top.
    EXPECT_EQ(request(id).str(u"cv6"), QStringLiteral("00005555"));
    applied(id);
    // The helper returns the first column as a number, so this reads the relation itself. The 1
    // means spouse, not one row.
    EXPECT_EQ(count(QStringLiteral("select verwskap from afhank where lidno = '00001234' and idno = '9203035009085'")), 1);

    // 4: Thabo leaves the policy at the start of the month.
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Cancel dependent"), [&] {
        // The text must match the list entry in full: name, relation and then the tranid. The
        // tranid at the end tells apart dependants with the same name, and it is what the request
        // stores in cv2.
        ui::choose(a->ComboBox241, QStringLiteral("Thabo Mokoena CHILD ") + thabo);
    }, &AmendPanel::Button545);
    ASSERT_NE(id, 0);
    EXPECT_EQ(request(id).str(u"cv2"), thabo);
    applied(id);
    EXPECT_EQ(dependant(thabo).str(u"status"), QStringLiteral("CANCELLED"));
    EXPECT_EQ(dependant(thabo).date(u"statusdate"), QDate(2024, 6, 1));

    // 12: Thandi's first name.
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Update dependent"), [&] {
        ui::choose(a->ComboBox243, QStringLiteral("Thandi Mokoena ") + thandi);
        ui::choose(a->ComboBox245, QStringLiteral("Name"));
        a->ComboBox245Change();
        a->Edit734->setText(QStringLiteral("Thandeka"));
    }, &AmendPanel::Button551);
    ASSERT_NE(id, 0);
    // This form files its document as "Amend" and the id, not "Amendment" as the addition does, so
    // a search for one wording misses the other.
    EXPECT_EQ(documents(QStringLiteral("Amend %1 Borelo branch").arg(id)), 1);
    applied(id);
    EXPECT_EQ(dependant(thandi).str(u"ini"), QStringLiteral("Thandeka"));

    // 14: Kabelo is a student; 17 changes nothing but the request.
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Receive proof of registration, over 21"), [&] {
        ui::choose(a->ComboBox262, QStringLiteral("Kabelo Mokoena CHILD ") + kabelo);
    }, &AmendPanel::Button578);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(request(id).isNull(u"pa1"));   // no contact details with a proof
    // A proof carries the day it was received, the 15th, where the additions and cancellations of
    // this test go back to the first of the month.
    EXPECT_EQ(request(id).date(u"changedate1"), QDate(2024, 6, 15));
    applied(id);
    // The accepted proof of registration turns the child, relation 2, into a student, relation 6.
    EXPECT_EQ(dependant(kabelo).toInt(u"verwskap"), 6);
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Receive proof of disability, over 21"), [&] {
        // The entry now reads STUDENT because the vote just before changed the relation. Captured
        // ahead of that vote, the text would still say CHILD and this choice would find no match.
        ui::choose(a->ComboBox262, QStringLiteral("Kabelo Mokoena STUDENT ") + kabelo);
    }, &AmendPanel::Button578);
    ASSERT_NE(id, 0);
    applied(id);
    EXPECT_EQ(dependant(kabelo).toInt(u"verwskap"), 6);
    EXPECT_EQ(dependant(kabelo).str(u"status"), QStringLiteral("ACTIVE"));

    // 18: Sello re-joins from the start of the month.
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Rejoin dependent"), [&] {
        // Sello can be chosen here only because he is cancelled. The list and the button are the
        // ones the two proofs use; the kind of change decides what the vote does.
        ui::choose(a->ComboBox262, QStringLiteral("Sello Mokoena CHILD ") + sello);
    }, &AmendPanel::Button578);
    ASSERT_NE(id, 0);
    applied(id);
    EXPECT_EQ(dependant(sello).str(u"status"), QStringLiteral("RE-JOINED"));
    EXPECT_EQ(dependant(sello).date(u"statusdate"), QDate(2024, 6, 1));

    // 23: Lerato gets an Express-plan policy of her own, with its first receipt.
    const size_t jobs = rec->jobs.size();
    id = capture(QStringLiteral("Dependent"), QStringLiteral("Move child to express plan"), [&] {
        // Lerato and Kabelo are in the age window; the others are too young or too old.
        EXPECT_EQ(a->ComboBox320->count(), 2);
        ui::choose(a->ComboBox320, QStringLiteral("Lerato Mokoena ") + lerato);
        ui::choose(a->ComboBox321, QStringLiteral("Miss"));
        // Index 6 is the cell number. It comes back as telc on the request and as opmaak on the
        // new policy, the column that the main member's cell change also writes.
        a->express[6]->setText(QStringLiteral("0831234567"));
    }, &AmendPanel::Button642);
    ASSERT_NE(id, 0);
    r = request(id);
    EXPECT_EQ(r.str(u"amountpaid"), QStringLiteral("15"));
    EXPECT_EQ(r.str(u"cv2"), QStringLiteral("Miss"));
    EXPECT_EQ(r.str(u"telc"), QStringLiteral("0831234567"));
    // Both papers are printed at capture, before any vote. The receipt comes second, so it is the
    // last job in the list.
    ASSERT_EQ(rec->jobs.size(), jobs + 2);   // the notification and the receipt
    // The receipt is numbered with her ID number, and the same value is found in KWITNO once the
    // request is accepted.
    EXPECT_TRUE(rec->jobs.back()->texts().contains(QStringLiteral(" Receipt Nr : 0005055009087")));
    applied(id);
    // The new policy number comes from the Head Office counter nextmember, although the policy
    // itself belongs to Borelo. 500 is padded to eight digits, 00000500, and the counter is then
    // expected at 501.
    const db::Row fresh = row(QStringLiteral("select * from lededata where lidno = '00000500'"));
    EXPECT_EQ(fresh.str(u"ini"), QStringLiteral("Lerato"));
    EXPECT_EQ(fresh.str(u"idno"), QStringLiteral("0005055009087"));
    EXPECT_EQ(fresh.toInt(u"lidtipe"), 68);
    EXPECT_EQ(fresh.toInt(u"status"), 3);
    EXPECT_EQ(fresh.date(u"joindat"), QDate(2024, 6, 1));
    // The first payment of 15 covers the month of joining: from 1 June the policy is paid until 30
    // June, and the receipt row must show the same date.
    EXPECT_EQ(fresh.date(u"bettot"), QDate(2024, 6, 30));
    EXPECT_EQ(fresh.str(u"shortname"), QStringLiteral("Miss"));
    EXPECT_EQ(fresh.str(u"opmaak"), QStringLiteral("0831234567"));
    EXPECT_EQ(fresh.str(u"branch"), QStringLiteral("Borelo"));
    EXPECT_EQ(fresh.str(u"recruiter"), QStringLiteral("John Smith"));
    const db::Row receipt = row(QStringLiteral("select * from lidkwit where LIDNO = '00000500'"));
    EXPECT_EQ(receipt.str(u"KWITNO"), QStringLiteral("0005055009087"));
    EXPECT_EQ(receipt.toInt(u"BEDRAG"), 15);
    EXPECT_EQ(receipt.date(u"Bettot"), QDate(2024, 6, 30));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments where TranDescr = 'Dependant join express plan'")), 2);
    // She must leave the old policy in the same step, or she would be covered twice.
    EXPECT_EQ(dependant(lerato).str(u"status"), QStringLiteral("CANCELLED"));
    EXPECT_EQ(count(QStringLiteral("select nextmember from branch where branchname = 'Head Office'")), 501);
    // The list is not emptied during this test, so an error raised at any step above shows up
    // here.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
}

// A refused form must give 0 and leave its reason on the panel: in AddWarning for additions, in
// Label2483 for the other changes. The last line of the test checks that no request at all was
// filed on the way.
TEST_F(CaptureTest, CaptureRefusals) {
    givenDependant({.ini = "Thandi", .rel = 3, .idno = "8501015009088", .gebdat = "1985/1/1"});
    // Relation 1 next to Thandi's relation 3: both count as spouses, which makes the next one the
    // third.
    givenDependant({.ini = "Grace", .rel = 1, .idno = "8602025009088", .gebdat = "1986/2/2"});
    Member other;
    other.lidno = QStringLiteral("00009999");
    // The same ID number is typed for a new dependant below, so the check finds this member and
    // names policy 00009999.
    other.idno = QStringLiteral("7001015009085");
    givenMember(other);
    atBranch();

    // Two spouses on cover: a third is refused at capture, never stored as "ERR".
    EXPECT_EQ(capture(QStringLiteral("Dependent"), QStringLiteral("Add spouse"), [&] {
        a->Edit698->setText(QStringLiteral("Nomvula"));
        a->Edit699->setText(QStringLiteral("Mokoena"));
        a->Edit700->setText(QStringLiteral("9001015009086"));
        ui::choose(a->ComboBox235, QStringLiteral("SPOUSE"));
        a->ComboBox235Change();
        ui::choose(a->ComboBox247, QStringLiteral("Female"));
    }, &AmendPanel::Button531), 0);
    EXPECT_EQ(a->AddWarning->text(), amend::kSpouseRefused);
    // The price box must stay empty, so that no error mark can be stored as a price.
    EXPECT_TRUE(a->Edit701->text().isEmpty());

    // Someone who is a member already, and someone too old.
    EXPECT_EQ(capture(QStringLiteral("Dependent"), QStringLiteral("Add dependent"), [&] {
        a->Edit698->setText(QStringLiteral("Peter"));
        a->Edit699->setText(QStringLiteral("Mokoena"));
        // Relation and gender are left out on purpose. The warning still names the other policy,
        // which shows that the membership check comes before the checks for a complete form.
        a->Edit700->setText(QStringLiteral("7001015009085"));
    }, &AmendPanel::Button531), 0);
    EXPECT_EQ(a->AddWarning->text(), QStringLiteral("Allready on policy : 00009999"));
    EXPECT_EQ(capture(QStringLiteral("Dependent"), QStringLiteral("Add dependent"), [&] {
        a->Edit698->setText(QStringLiteral("Gogo"));
        a->Edit699->setText(QStringLiteral("Mokoena"));
        // The number starts with 500101, so this child was born on 1 January 1950 and is 74. The
        // ticked student proof does not lift the age limit that far.
        a->Edit700->setText(QStringLiteral("5001015009089"));
        ui::choose(a->ComboBox235, QStringLiteral("CHILD"));
        a->ComboBox235Change();
        a->StudentProof->setChecked(true);
        ui::choose(a->ComboBox247, QStringLiteral("Female"));
    }, &AmendPanel::Button531), 0);
    EXPECT_EQ(a->AddWarning->text(), QStringLiteral("Dependent too old !"));

    // A form that is not complete says what is missing.
    const struct {
        // Each row has a single fault and is otherwise complete, so the reason in why can come
        // from that fault alone: "Ben" has three characters, the second ID number has twelve
        // digits, and an empty relation or gender is one that is not chosen.
        QString name, id, relation, gender, why;
    } incomplete[] = {
        {"Ben", "1205055009086", "CHILD", "Male", "Type the first name and the surname, 4 characters or more each."},
        {"Benny", "120505500908", "CHILD", "Male", "The Id Nr must have 13 digits."},
        {"Benny", "1205055009086", "", "Male", "Choose the relation."},
        {"Benny", "1205055009086", "CHILD", "", "Choose the gender."},
    };
    // Relies on capture starting from an empty form. The third row leaves out the relation right
    // after a row that chose CHILD, and still expects to be told to choose one.
    for (const auto& c : incomplete) {
        EXPECT_EQ(capture(QStringLiteral("Dependent"), QStringLiteral("Add dependent"), [&] {
            a->Edit698->setText(c.name);
            a->Edit699->setText(QStringLiteral("Mokoena"));
            a->Edit700->setText(c.id);
            if (!c.relation.isEmpty()) ui::choose(a->ComboBox235, c.relation);
            a->ComboBox235Change();
            if (!c.gender.isEmpty()) ui::choose(a->ComboBox247, c.gender);
        }, &AmendPanel::Button531), 0) << c.why.toStdString();
        EXPECT_EQ(a->AddWarning->text(), c.why);
    }
    EXPECT_EQ(capture(QStringLiteral("Dependent"), QStringLiteral("Cancel dependent"), [] {}, &AmendPanel::Button545), 0);
    EXPECT_EQ(a->Label2483->text(), QStringLiteral("Choose the dependant to cancel."));

    // A deduction day other than 1, 15 or 25 blocks a debit order.
    EXPECT_EQ(capture(QStringLiteral("Payment Method"), QStringLiteral("Change payment method to debit order"),
                      [&] { a->pay[5]->setText(QStringLiteral("20")); }, &AmendPanel::Button553),
              0);
    EXPECT_EQ(a->Label2483->text(), QStringLiteral("The day to deduct must be 1, 15 or 25."));
    // A filed debit order would put "debit done" here. An empty label shows that the mandate step
    // was not reached.
    EXPECT_TRUE(a->Label2569->text().isEmpty());

    // A policy paid until before today takes no amendment.
    db().exec(QStringLiteral("update lededata set bettot = '2024-05-31' where tranid = ?"), {tranid});
    // The paid-until date was changed directly in the table, so the policy is opened again for the
    // panel to see it.
    open(QStringLiteral("00001234"));
    m->Button529->click();
    EXPECT_EQ(a->Label2483->text(), QStringLiteral("The policy is not paid up to date. Issue a receipt first !"));
    EXPECT_EQ(a->ComboBox233->count(), 0);
    // Zero for the newest request covers the whole test: none of the refusals above left a row
    // behind.
    EXPECT_EQ(lastRequest(), 0);
}

// The policy moves from cash to debit order, gets new bank details, then goes to stop order, back
// to cash and on to pensioners. It is opened again before each captured payment change, so that
// the forms start from what the last vote wrote.
TEST_F(CaptureTest, PlanAndPaymentChanges) {
    Member extra;
    extra.lidno = QStringLiteral("00007777");
    extra.ini = QStringLiteral("Z");
    extra.idno = QStringLiteral("8802025009081");
    givenMember(extra);
    // Links 00007777 to the main policy as an additional one with a premium of 60. From here on it
    // has to follow the main policy's payment method.
    db().exec(QStringLiteral("insert into extrapol (mainpol, secpol1, secpol1premie) values ('00001234', '00007777', '60')"));
    atBranch();
    const QString pol = tranid;

    // 5: the luxury plan from the day after the paid-until date, at the plan's price.
    dialogs.messages.clear();
    qlonglong id = capture(QStringLiteral("Plan"), QStringLiteral("Change plan to luxury"), {}, &AmendPanel::Button554);
    ASSERT_NE(id, 0);
    // Compares the whole list, which works because it was emptied just before: one message and
    // nothing else.
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Amendment request %1 is saved; head office votes on it.").arg(id)});
    // The policy is paid until 31 July 2024, so the new plan starts on 1 August.
    EXPECT_EQ(request(id).date(u"changedate1"), QDate(2024, 8, 1));
    EXPECT_TRUE(lastSlip().contains(QStringLiteral("Plan type : Luxury")));
    applied(id);
    db::Row p = policy(pol);
    EXPECT_EQ(p.toInt(u"lidtipe"), 21);
    EXPECT_EQ(p.toInt(u"initialpayment"), 150);
    EXPECT_EQ(p.date(u"aanstdat"), QDate(2024, 8, 1));
    db::Row mv = row(QStringLiteral("select * from lidbeweeg where Lidno = '00001234'"));
    // The movement row keeps the plan before and after, 1 and 21, and the old premium of 100
    // rather than the new 150. The user is the third voter, whose Accept applied the change.
    EXPECT_EQ((QStringList{mv.str(u"LidBeweegKode"), mv.str(u"Now"), mv.str(u"Prev"), mv.str(u"CurrPrem"), mv.str(u"User")}),
              (QStringList{"2", "21", "1", "100", "Head Voter 3"}));

    // 7: a debit order, then its mandate; the additional policy pays alike.
    open(QStringLiteral("00001234"));
    const QString withExtras = m->extraPolicyTotal();
    // Without this, an empty total would match an empty premium below and the comparison would
    // prove nothing.
    ASSERT_FALSE(withExtras.isEmpty());
    id = capture(QStringLiteral("Payment Method"), QStringLiteral("Change payment method to debit order"), [&] {
        // For a debit order the boxes are, in order, account name, bank, branch, branch code,
        // account number, day to deduct and account type. The stop order uses the same boxes for
        // other things.
        const QStringList v = {"T Mokoena", "First Bank", "Borelo", "250655", "62001234567", "15", "Cheque"};
        for (int i = 0; i < 7; ++i) a->pay[size_t(i)]->setText(v[i]);
    }, &AmendPanel::Button553);
    ASSERT_NE(id, 0);
    // value() gives an empty string for an index outside the list, so a missing message fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), QStringLiteral("Amendment request %1 is saved; head office votes on it. Next the member signs the "
                                                      "mandate: press \"Sign Mandate\".")
                                           .arg(id));
    EXPECT_EQ(request(id).str(u"premium"), withExtras);
    EXPECT_EQ(request(id).date(u"changedate1"), QDate(2024, 8, 1));
    // The label holds the stage of the capture: "debit done" once the request is filed, "all done"
    // after the mandate is signed. Cash has no mandate and shows "cash".
    EXPECT_EQ(a->Label2569->text(), QStringLiteral("debit done"));
    EXPECT_FALSE(a->Button555->isHidden());
    EXPECT_TRUE(a->Button530->isHidden());
    // Counted after the capture, so the one extra job expected below is the slip that follows the
    // signing of the mandate.
    const size_t jobs = rec->jobs.size();
    a->Button555->click();
    signOnThePad();
    EXPECT_EQ(a->Label2569->text(), QStringLiteral("all done"));
    EXPECT_TRUE(a->Button555->isHidden());
    EXPECT_EQ(dialogs.messages.value(dialogs.messages.size() - 1), QStringLiteral("The mandate of amendment request %1 is saved.").arg(id));
    EXPECT_EQ(documents(QStringLiteral("Debit Order %1 Borelo branch").arg(id)), 1);
    ASSERT_EQ(rec->jobs.size(), jobs + 1);
    EXPECT_TRUE(lastSlip().contains(QStringLiteral("Payment method to debit order")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from branchchanges")), 2);   // the mandate files no second request
    applied(id);
    EXPECT_EQ(policy(pol).toInt(u"betmet"), 3);
    // Read through the count helper, but this is the payment method itself: the additional policy
    // gets 3 like the main one.
    EXPECT_EQ(count(QStringLiteral("select betmet from lededata where lidno = '00007777'")), 3);
    db::Row debit = row(QStringLiteral("select * from tbldebitorder where lidno = '00001234'"));
    EXPECT_EQ((QStringList{debit.str(u"Rek_Naam"), debit.str(u"BankName"), debit.str(u"TakKode"), debit.str(u"Rek_No"), debit.str(u"Kere"),
                           debit.str(u"Tipe_Rek")}),
              (QStringList{"T Mokoena", "First Bank", "250655", "62001234567", "15", "Cheque"}));
    // The start date comes from the request, while the day to deduct is kept apart in Kere as 15.
    EXPECT_EQ(debit.date(u"Dat1"), QDate(2024, 8, 1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tbldebitorder where lidno = '00007777'")), 1);

    // 10: new bank details over the same debit-order row.
    open(QStringLiteral("00001234"));
    id = capture(QStringLiteral("Payment Method"), QStringLiteral("Change bank details"), [&] {
        // The form opens with the stored details. Changing the account number alone is therefore
        // enough, and the other boxes are sent as they stand.
        EXPECT_EQ(a->pay[4]->text(), QStringLiteral("62001234567"));
        a->pay[4]->setText(QStringLiteral("62009999999"));
    }, &AmendPanel::Button553);
    ASSERT_NE(id, 0);
    // Bank details quote the policy's own premium, without the additional policies.
    EXPECT_EQ(request(id).str(u"premium"), QString::number(m->openPolicy().totalPremium));
    a->Button555->click();
    signOnThePad();
    applied(id);
    // The row is changed in place. A second row for the same policy would leave two accounts to
    // deduct from.
    EXPECT_EQ(count(QStringLiteral("select count(*) from tbldebitorder where lidno = '00001234'")), 1);
    EXPECT_EQ(row(QStringLiteral("select Rek_No from tbldebitorder where lidno = '00001234'")).str(u"Rek_No"), QStringLiteral("62009999999"));

    // 8: a stop order, with its mandate.
    open(QStringLiteral("00001234"));
    id = capture(QStringLiteral("Payment Method"), QStringLiteral("Change payment method to stop order"), [&] {
        const QStringList v = {"Dept of Health", "Clinic", "T Mokoena", "8001015009087", "SAL77"};
        // The first five boxes now hold the two employer names, the payer's name, the payer's ID
        // number and the salary number. Boxes 5 and 6 are skipped, and the remaining three start
        // at 7, so pay[7] ends up in cv8.
        for (int i = 0; i < 5; ++i) a->pay[size_t(i)]->setText(v[i]);
        a->pay[7]->setText(QStringLiteral("Nurse"));
        a->pay[8]->setText(QStringLiteral("Borelo Clinic"));
        a->pay[9]->setText(QStringLiteral("Pretoria"));
    }, &AmendPanel::Button553);
    ASSERT_NE(id, 0);
    EXPECT_EQ(request(id).str(u"cv8"), QStringLiteral("Nurse"));
    // A stop order starts on the first of the next month, 1 July, and does not wait for the
    // paid-until date of 31 July as the debit order did.
    EXPECT_EQ(request(id).date(u"changedate1"), QDate(2024, 7, 1));
    EXPECT_EQ(a->Label2569->text(), QStringLiteral("stop done"));
    a->Button555->click();
    signOnThePad();
    EXPECT_EQ(documents(QStringLiteral("Stop Order %1 Borelo branch").arg(id)), 1);
    const QString stopFile = QDir(reports->path()).filePath(QStringLiteral("00001234 Stop Order %1 Borelo branch.pdf").arg(id));
    QFile mandate(stopFile);
    ASSERT_TRUE(mandate.open(QIODevice::ReadOnly));
    // Reads the saved file back to check that the last box, Pretoria, reached the printed mandate.
    EXPECT_TRUE(pdfText(mandate.readAll()).contains(QStringLiteral("(d) Headquarters Pretoria")));
    applied(id);
    EXPECT_EQ(policy(pol).toInt(u"betmet"), 6);
    debit = row(QStringLiteral("select * from tbldebitorder where lidno = '00001234'"));
    // Stop orders share the table with debit orders but fill in their own columns for employer,
    // salary number and payer.
    EXPECT_EQ((QStringList{debit.str(u"EmpName1"), debit.str(u"EmpName2"), debit.str(u"SalNr"), debit.str(u"PayerName"), debit.str(u"PayerID")}),
              (QStringList{"Dept of Health", "Clinic", "SAL77", "T Mokoena", "8001015009087"}));
    EXPECT_EQ(debit.date(u"StartStop"), QDate(2024, 7, 1));

    // 6: back to cash, its slip printed at once.
    open(QStringLiteral("00001234"));
    id = capture(QStringLiteral("Payment Method"), QStringLiteral("Change payment method to cash"), {}, &AmendPanel::Button553);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(lastSlip().contains(QStringLiteral("Payment method to cash")));
    EXPECT_EQ(a->Label2569->text(), QStringLiteral("cash"));
    applied(id);
    EXPECT_EQ(policy(pol).toInt(u"betmet"), 1);
    EXPECT_EQ(count(QStringLiteral("select betmet from lededata where lidno = '00007777'")), 1);

    // 9: pensioners, a change head office decides (the branch does not offer it).
    db().exec(QStringLiteral("insert into branchchanges (lidno, poltranid, changetype, changedate1, operator, status, branch) "
                             "values ('00001234', ?, '9', '2024-08-01', 'John Smith', 'Waiting', 'Borelo')"),
              {pol});
    // The request was inserted directly in the table, so its id is fetched as the newest one and
    // it goes through the same votes as a captured request.
    applied(lastRequest());
    EXPECT_EQ(policy(pol).toInt(u"betmet"), 10);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments where TranDescr = 'Pensioner Deduction'")), 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(' ').toStdString();
}

TEST_F(CaptureTest, MainMemberDetails) {
    Member x = paidUp();
    // Sets the first three of the nine flags, which the panel turns into warnings. Two of the
    // cases below expect one of them to be cleared.
    x.flags = QStringLiteral("YYYNNNNNN");
    atBranch(x);
    // The address, ID and cell warnings leave the main member's details only.
    m->Button529->click();
    ASSERT_EQ(a->ComboBox233->count(), 1);
    EXPECT_EQ(a->ComboBox233->itemText(0), QStringLiteral("Main Member Details"));

    struct Case {
        const char* choice;
        // An entry that starts with @ is picked from the list, without the @; other entries go
        // into the text box with the same index.
        QStringList fields;       // the four text fields, or the list's choice first
        // A change may touch more columns than were typed in, such as postdate or newprelidno, and
        // those are listed here too.
        QStringList columns;      // lededata columns and their new values, in pairs
        // The old value as the column stores it, so the gender gives "1" and not "Male". It is
        // empty where nothing was set before, as for the beneficiary.
        const char* prev1;
    };
    // The rows run in order on one policy, and later ones count on earlier ones. The surname case
    // already types "Sipho". The flags start as YYYNNNNNN; the cell change clears the third,
    // giving YYNNNNNNN, and the postal address then clears the first, giving NYNNNNNNN.
    const Case cases[] = {
        {"Change main member name", {"Sipho", "Mokoena"}, {"ini", "Sipho"}, "TJ"},
        {"Change main member surname", {"Sipho", "Dlamini"}, {"sur", "Dlamini"}, "Mokoena"},
        {"Change main member id nr", {"8002025009081"}, {"idno", "8002025009081"}, "8001015009087"},
        {"Change main member gender", {"@Female"}, {"sex", "2"}, "1"},
        {"Change main member title", {"@Mrs"}, {"shortname", "Mrs"}, "Mr"},
        {"Change main member marital status", {"@WIDOWED"}, {"troustat", "3"}, "1"},
        {"Change main member cell nr", {"0839998888", "0114440000", "0114441111"},
         {"opmaak", "0839998888", "telh", "0114440000", "telw", "0114441111", "newprelidno", "YYNNNNNNN"}, "0821112222"},
        {"Change main member postal address", {"PO Box 99", "7 Elm St", "Castry", "0200"},
         {"pobox", "PO Box 99", "street", "7 Elm St", "city", "Castry", "zip", "0200", "postdate", "2024-06-01", "newprelidno", "NYNNNNNNN"},
         "PO Box 12"},
        {"Change main member beneficiary", {"Nomsa", "Dube", "9203035009085", "Wife"},
         {"benefname", "Nomsa Dube", "benefid", "9203035009085", "benefrelation", "Wife", "benefdate", "2024-06-01"}, ""},
    };
    for (const Case& c : cases) {
        // Adds the choice to each failure message in this pass, including those raised inside
        // applied, which could not otherwise be told apart.
        SCOPED_TRACE(c.choice);
        const qlonglong id = capture(QStringLiteral("Main Member Details"), QString::fromLatin1(c.choice), [&] {
            for (int i = 0; i < c.fields.size(); ++i) {
                if (c.fields[i].startsWith(QLatin1Char('@'))) ui::choose(a->ComboBox244, c.fields[i].mid(1));
                else a->main[size_t(i)]->setText(c.fields[i]);
            }
        }, &AmendPanel::Button552);
        ASSERT_NE(id, 0);
        // The text of the choice is stored as the first value, so it must stay the same wherever
        // it is compared.
        EXPECT_EQ(request(id).str(u"cv1"), QString::fromLatin1(c.choice));
        EXPECT_TRUE(lastSlip().contains(QStringLiteral("Update main member details")));
        applied(id);
        const db::Row p = policy(tranid);
        for (int i = 0; i < c.columns.size(); i += 2) {
            const db::Value v = p.value(c.columns[i]);
            // A date column can arrive as a date or as a date with a time. Both are cut to the ISO
            // date, so that 2024-06-01 compares equal without a time behind it.
            const bool date = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
            const QString got = date ? v.toDate().toString(Qt::ISODate) : v.toString();
            EXPECT_EQ(got, c.columns[i + 1]) << c.columns[i].toStdString();
        }
        EXPECT_EQ(request(id).str(u"prev1"), QString::fromLatin1(c.prev1));
    }
}

TEST_F(CaptureTest, DeceasedMemberAndCancelledPolicy) {
    givenDependant({.ini = "Thandi", .rel = 3, .idno = "8501015009088", .gebdat = "1985/1/1"});
    atBranch();
    // Copied before the second policy is added, so pol keeps naming the first one.
    const QString pol = tranid;
    // A second policy under the same number.
    Member second = paidUp();
    // A different plan under the same number. The cancellation must leave this row alone, and the
    // death must end it.
    second.plan = 2;
    const QString other = givenMember(second);
    open(QStringLiteral("00001234"));

    // 15: only the policy the request was made on ends, the day after it is paid until.
    qlonglong id = capture(QStringLiteral("Main Member Details"), QStringLiteral("Cancel Policy"), [&] {
        // The date cannot be chosen for a cancellation. It is worked out from the paid-until date:
        // 31 July gives 1 August.
        EXPECT_FALSE(a->dt226->isEnabled());
        const QStringList v = {"TJ Mokoena", "Self", "8001015009087", "0821112222"};
        for (int i = 0; i < 4; ++i) a->main[size_t(i)]->setText(v[i]);
    }, &AmendPanel::Button552);
    ASSERT_NE(id, 0);
    EXPECT_EQ(request(id).date(u"changedate1"), QDate(2024, 8, 1));
    applied(id);
    EXPECT_EQ(policy(pol).toInt(u"status"), 6);
    EXPECT_EQ(policy(pol).date(u"datadr"), QDate(2024, 8, 1));
    // Still in force with status 3, which proves that the vote went by the request's own policy
    // row and not by the shared number.
    EXPECT_EQ(policy(other).toInt(u"status"), 3);
    db::Row mv = row(QStringLiteral("select * from lidbeweeg where LidBeweegKode = '6'"));
    // For a cancellation, Now and Prev hold the status, 6 after 3, where the plan change stored
    // plans in them. CurrDep is 1 for the single dependant.
    EXPECT_EQ((QStringList{mv.str(u"Now"), mv.str(u"Prev"), mv.str(u"CurrPrem"), mv.str(u"CurrDep")}), (QStringList{"6", "3", "100", "1"}));
    EXPECT_EQ(mv.date(u"BeweegDatum"), QDate(2024, 8, 1));

    // 13: the member died; every policy still in force ends at the request's date.
    open(QStringLiteral("00001234"));
    id = capture(QStringLiteral("Main Member Details"), QStringLiteral("Main member deceased"), [&] {
        const QStringList v = {"Thandi Mokoena", "Wife", "8501015009088", "0827770000"};
        for (int i = 0; i < 4; ++i) a->main[size_t(i)]->setText(v[i]);
        // Here the date is open to choice, and the one set becomes the end date of the policy.
        a->dt226->setDate(QDate(2024, 12, 1));
    }, &AmendPanel::Button552);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(lastSlip().contains(QStringLiteral("Main member deceased")));
    applied(id);
    EXPECT_EQ(policy(other).toInt(u"status"), 7);
    EXPECT_EQ(policy(other).date(u"datadr"), QDate(2024, 12, 1));
    EXPECT_EQ(policy(pol).toInt(u"status"), 6);   // cancelled before: left as it is
    // One row and not two: the policy that was cancelled earlier gets no movement for the death.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidbeweeg where LidBeweegKode = '3'")), 1);
}

// Follows one posted item from the list to the signature pad, then checks the postsend row, the
// stored document and the file in the reports folder.
TEST_F(CaptureTest, PostHandedOverIsSignedFor) {
    atBranch();
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby) "
                             "values ('00001234', 'Borelo', '2024-06-01', 'Head', 'Membership Card', 'Nobody')"));
    // Read straight after the insert, as a later insert on the connection would replace the value.
    const QString ref = QString::number(db().lastInsertId());
    open(QStringLiteral("00001234"));
    auto* post = win->get<MemberPost>();
    post->Label1269Click();
    post->ItemLabelClick(0);
    post->Edit770->setText(QStringLiteral("Thandi"));
    post->Edit771->setText(QStringLiteral("Wife"));
    post->Button369->click();
    auto* sign = win->get<signature::SignWindow>();
    // Fatal, since without the window there is no pad to sign on and the checks below would test
    // nothing.
    ASSERT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->Label8->text(), QStringLiteral("Post Received"));
    signOnThePad();
    const db::Row p = row(QStringLiteral("select * from postsend where tranid = ?"), {ref});
    // The row names the clerk who handed the item over. The person who took it, and the relation,
    // are looked for in the signed document.
    EXPECT_EQ(p.str(u"recby"), QStringLiteral("John Smith"));
    EXPECT_EQ(p.str(u"scanby"), QStringLiteral("System Scan"));
    const db::Row doc = row(QStringLiteral("select * from imagelibrary34 where Description = ?"), {QStringLiteral("Post : ") + ref + " Membership Card"});
    // simplified() turns runs of spaces and line breaks into single spaces, so the text matches
    // however the PDF splits it.
    const QString text = pdfText(doc.bytes(u"ImageBlob")).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Signed by : Thandi Relation : Wife"))) << text.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(reports->path()).filePath(QStringLiteral("pol 00001234 Post Borelo branch.pdf"))));
    EXPECT_TRUE(m->Panel12->isHidden());
}

}  // namespace

namespace {

TEST_F(CaptureTest, FurtherDocumentsAreUploaded) {
    atBranch();
    // The upload button is hidden until a request has been filed, so one has to be captured first.
    // Which change it is has no bearing on the uploads.
    ASSERT_NE(capture(QStringLiteral("Plan"), QStringLiteral("Change plan to luxury"), {}, &AmendPanel::Button554), 0);
    ASSERT_FALSE(a->Button581->isHidden());
    const QString pdf = QDir(reports->path()).filePath(QStringLiteral("proof.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Any bytes serve here, as the test compares them unchanged with the stored image.
    f.write("%PDF-1.4 proof");
    // Closed at once, so that the bytes are on disk before the panel reads the file.
    f.close();
    // Performs one full upload and returns the status text. The path is queued before the buttons
    // are pressed, because the file dialog takes its answer from that list.
    auto upload = [&](const QString& description, const QString& file) {
        a->Button581->click();
        a->Edit760->setText(description);
        dialogs.files.push_back(file);
        a->Button582->click();
        a->Button583->click();
        return a->UploadStatus->text();
    };
    EXPECT_EQ(upload(QStringLiteral("Proof of study"), pdf), QStringLiteral("Done"));
    EXPECT_EQ(upload(QStringLiteral("Proof of study"), pdf), QStringLiteral("Done"));
    EXPECT_EQ(upload(QStringLiteral("Why/what?"), pdf), QStringLiteral("Done"));
    // This path is never written to disk, so the refusal has to come without reading any contents.
    EXPECT_TRUE(upload(QStringLiteral("Proof"), QDir(reports->path()).filePath(QStringLiteral("proof.txt"))).startsWith(QStringLiteral("Choose a JPG")));
    QStringList kept;
    // Leaves out the document that the amendment itself stored, and the order by tranid keeps the
    // rows in the sequence they were uploaded.
    for (const db::Row& r : rows(QStringLiteral("select Description, ImageType, ImageBlob from imagelibrary34 where Description not like 'Amendment%' "
                                                "order by tranid"))) {
        kept << r.str(u"Description");
        EXPECT_EQ(r.bytes(u"ImageBlob"), QByteArray("%PDF-1.4 proof"));
    }
    // A description used before gets a number, so the second "Proof of study" becomes "Proof of
    // study 01". Characters such as / and ? are dropped, which turns "Why/what?" into "Whywhat".
    EXPECT_EQ(kept, (QStringList{"Proof of study", "Proof of study 01", "Whywhat"}));
    int audited = 0;
    // The comparison adds 1 when the entry starts with this text and 0 otherwise, so other audit
    // entries do not count.
    for (const auto& r : audits()) audited += r.description.startsWith(QStringLiteral("Image Uploaded : "));
    EXPECT_EQ(audited, 4);
}

}  // namespace
