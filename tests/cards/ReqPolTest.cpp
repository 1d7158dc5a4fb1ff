/*
 * Checks member requests from the date and price rules up to the stored rows and printed slips.
 * The first test calls reqpol functions directly; the others drive ReqPolPanel by filling fields
 * and calling its click and exit handlers. They then read branchchanges and lidkwit from the
 * database and the slip from the print recording. A typical flow opens the panel with openPanel,
 * picks a kind with choose, and compares the outcome through expectOlderRow, values and lastSlip.
 * The expected dates rest on the day of the request being 15 June 2024.
 */
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include "CardsFixture.h"
#include "platform/print/Recording.h"
#include "signup/ReqPol.h"
#include "signup/ReqPolPanel.h"

using namespace testing_hvx;

namespace {

TEST(ReqPolRules, DatesAndMonths) {
    // paidUntil counts whole calendar months. A start on the 1st counts its own month, a later day
    // begins with the next month, so one month from 2 June 2024 ends on 31 July. For 14 months
    // from 15 November 2015, December 2015 is month 1, December 2016 is month 13 and January 2017
    // is month 14. The month is written without a leading zero.
    struct Paid {
        QDate from;
        int months;
        const char* until;
    } paid[] = {
        {QDate(2024, 6, 1), 1, "2024/6/30"},   {QDate(2024, 6, 2), 1, "2024/7/31"},
        {QDate(2015, 11, 15), 14, "2017/1/31"}, {QDate(2024, 1, 1), 2, "2024/2/29"},   // a leap year's February ends on the 29th
        {QDate(2023, 1, 1), 2, "2023/2/28"},    {QDate(2015, 12, 20), 2, "2016/2/29"},
        {QDate(2023, 12, 1), 13, "2024/12/31"}, {QDate(2024, 4, 1), 1, "2024/4/30"},
    };
    for (const Paid& p : paid) EXPECT_EQ(reqpol::paidUntil(p.from, p.months), QString::fromLatin1(p.until)) << p.until;

    // Both functions round to the first of a month but with different limits: rejoinDate keeps the
    // current month up to the 15th, changeDate only up to the 14th. The December cases check that
    // the year moves on as well.
    EXPECT_EQ(reqpol::rejoinDate(QDate(2024, 6, 15)), QDate(2024, 6, 1));
    EXPECT_EQ(reqpol::rejoinDate(QDate(2024, 6, 16)), QDate(2024, 7, 1));
    EXPECT_EQ(reqpol::rejoinDate(QDate(2024, 12, 20)), QDate(2025, 1, 1));
    EXPECT_EQ(reqpol::changeDate(QDate(2024, 6, 14)), QDate(2024, 6, 1));
    EXPECT_EQ(reqpol::changeDate(QDate(2024, 6, 15)), QDate(2024, 7, 1));
    EXPECT_EQ(reqpol::changeDate(QDate(2015, 12, 20)), QDate(2016, 1, 1));

    // The amount must be a whole, positive number of monthly prices: 360 / 120 gives 3, while 250
    // leaves 10 over. Empty, zero, negative and non-numeric text is refused, and so is a price of
    // 0, which cannot be divided by.
    EXPECT_EQ(reqpol::monthsPaid(QStringLiteral("360"), 120), 3);
    EXPECT_EQ(reqpol::monthsPaid(QStringLiteral("9999"), 9999), 1);
    for (const char* refused : {"", "250", "0", "-120", "12a"}) EXPECT_FALSE(reqpol::monthsPaid(QString::fromLatin1(refused), 120)) << refused;
    EXPECT_FALSE(reqpol::monthsPaid(QStringLiteral("120"), 0));
}

// The order is SetUp, then the extra rows a test needs, then openPanel and choose. The helpers
// that read requests and slips look at the newest one, so call them before making the next
// request.
class ReqPolTest : public CardsTest {
protected:
    // Sets up three plans with different prices: Economy has the re-join price 120, Luxury has n/a
    // there but a premium of 150, and Gold has neither. The updates change rows 1 and 2 in place,
    // so the base SetUp has to run first.
    void SetUp() override {
        CardsTest::SetUp();
        db().exec(QStringLiteral("update generics set BranchDesc = 'Economy', GenericDescriptionAFR = '120' where GenGroupID = 33 and GenericID = 1"));
        db().exec(QStringLiteral("update generics set BranchDesc = 'Luxury', GenericDescriptionAFR = 'n/a' where GenGroupID = 33 and GenericID = 2"));
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, BranchDesc) values (33, 3, 'Gold')"));
        givenPremium(1, 2, 0, 150, 10);
    }
    // Reads tranid from the member's lededata row so that expectOlderRow can compare it with the
    // request. A failed ASSERT leaves only this helper, not the test that called it.
    void openPanel(const QString& branch = QStringLiteral("Borelo"), const Member& x = {}) {
        at(branch, x);
        p = win->get<ReqPolPanel>();
        m->ReqChange->click();
        ASSERT_TRUE(p->isVisibleTo(win.get()));
        tranid = value(QStringLiteral("select tranid from lededata where lidno = ?"), {x.lidno});
    }
    QStringList choices() {
        QStringList out;
        for (int i = 0; i < p->ChangesPol->count(); ++i) out << p->ChangesPol->itemText(i);
        return out;
    }
    // findText gives -1 for a kind that is not offered to this member, and the ASSERT then stops
    // before the handler runs without a choice. The handler is called directly, so the form is set
    // up whether or not setting the index triggers it.
    void choose(const QString& kind) {
        p->ChangesPol->setCurrentIndex(p->ChangesPol->findText(kind));
        ASSERT_GE(p->ChangesPol->currentIndex(), 0) << kind.toStdString();
        p->ChangesPolChange();
    }
    int requests() { return count(QStringLiteral("select count(*) from branchchanges")); }
    // Takes the highest tranid as the newest request, which relies on the ids growing with each
    // insert.
    db::Row lastRequest() { return db().query(QStringLiteral("select * from branchchanges order by tranid desc limit 1")).first(); }
    QStringList values(const db::Row& r) {
        QStringList out;
        for (const char16_t* c : {u"cv1", u"cv2", u"cv3", u"cv4"}) out << r.str(c);
        return out;
    }
    // Common to every row of the older forms.
    void expectOlderRow(const db::Row& r, int code) {
        // The code is the kind of request: 1 re-join, 2 plan change, 3 telephone, 4 address, 5 new
        // dependant, 6 cancel a dependant, 7 reactivate one, 8 name or identity number. For all of
        // them branch must stay NULL and MemberTranId must name the member's own record.
        EXPECT_EQ(r.str(u"lidno"), QStringLiteral("00001234"));
        EXPECT_EQ(r.str(u"changetype"), QString::number(code));
        EXPECT_EQ(r.str(u"operator"), QStringLiteral("John Smith"));
        EXPECT_EQ(r.str(u"status"), QStringLiteral("Waiting"));
        EXPECT_EQ(r.str(u"MemberTranId"), tranid);
        EXPECT_TRUE(r.isNull(u"branch"));
        EXPECT_TRUE(r.dateTime(u"datemod").isValid());
    }
    // The lines of the last slip, and that it went out as a request slip.
    QStringList lastSlip() {
        // EXPECT with an early return stands in for ASSERT, which cannot be used in a function
        // that returns a value. Without the return, back() would be called on an empty list.
        EXPECT_FALSE(rec->jobs.empty());
        if (rec->jobs.empty()) return {};
        const print::Recording& r = *rec->jobs.back();
        EXPECT_EQ(r.printer, QStringLiteral("Receipt"));
        const auto texts = r.of(print::Call::Op::Text);
        // Lines stand 60 apart from y 0, so the fifth is at 240. The first four, H1 to H4, use
        // size 15 and the rest size 8.
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].x, 10);
            EXPECT_EQ(texts[i].y, int(i) * 60);
            EXPECT_EQ(texts[i].font.size, i < 4 ? 15 : 8) << i;
        }
        EXPECT_FALSE(rec->raw.empty());   // the cash drawer
        return r.texts();
    }
    // Ten lines open the slip, so index 10, where several mid() calls below begin, is the first
    // line of the request itself.
    static QStringList head() {
        return {"H1", "H2", "H3", "H4", " ", "Branch :  Borelo", "Tel :  011 555", "Cashier :  John Smith", " Member Nr : 00001234",
                " Company : HVX   Policy : Plan A"};
    }
    // Nine lines end the slip, and ref is the tranid of the request. The re-join wording has no
    // space after the colon, so the two variants must be kept apart exactly.
    static QStringList closing(const QString& ref, bool rejoin = false) {
        return {QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 "),
                rejoin ? QStringLiteral("Your Re-Join request has been processed.") : QStringLiteral("Your Policy Change request has been processed."),
                (rejoin ? QStringLiteral("Your reference number is :") : QStringLiteral("Your reference number is : ")) + ref,
                "Thank you for your support.  ", " ", "F", "F", "F", "F"};
    }

    // Null until openPanel fetches it from win, so a test has to open the panel before using it or
    // calling choose.
    ReqPolPanel* p = nullptr;
    // The id of the member's row in lededata, as text; branchchanges has a tranid column too,
    // which is the reference number on the slip.
    QString tranid;
};

// The default member is offered the plan change first, while a member with status 6 finds the
// re-join at the front, still with five choices in all. An index of -1 shows that no kind is
// preselected.
TEST_F(ReqPolTest, TheChoicesFollowTheStatus) {
    openPanel();
    EXPECT_EQ(p->Label534->text(), QStringLiteral("00001234"));
    EXPECT_EQ(choices(), (QStringList{"Change Policy Type", "Add / Remove Dependants", "Telephone Number Change", "Address Change",
                                      "Member Name / Id Nr."}));
    EXPECT_EQ(p->ChangesPol->currentIndex(), -1);
    givenMember(memberWith(6, QStringLiteral("Borelo"), QStringLiteral("00000066")));
    open(QStringLiteral("00000066"));
    EXPECT_FALSE(p->isVisibleTo(win.get()));   // another member closes the requests
    m->ReqChange->click();
    EXPECT_EQ(choices().first(), QStringLiteral("Policy Status to RE-JOIN"));
    EXPECT_EQ(choices().size(), 5);
}

TEST_F(ReqPolTest, TelephoneAddressAndNameRequestsWriteTheirRowAndSlip) {
    openPanel();
    choose(QStringLiteral("Telephone Number Change"));
    EXPECT_TRUE(p->UpdateTel->isVisibleTo(win.get()));
    // The home number is left empty on purpose: the slip still prints its Home line, just without
    // a value.
    p->Edit48->setText(QStringLiteral("0821234567"));
    p->Edit49->setText(QStringLiteral("0111234567"));
    p->UpdateTelOkClick();
    db::Row r = lastRequest();
    expectOlderRow(r, 3);
    EXPECT_EQ(values(r), (QStringList{"0821234567", "0111234567", "", ""}));
    EXPECT_EQ(r.date(u"changedate1"), QDate(2024, 6, 15));
    EXPECT_TRUE(r.isNull(u"changedate2"));
    const QString ref = r.str(u"tranid");
    EXPECT_EQ(lastSlip(), (head() + QStringList{" ", " New Telephone Number : ", " CellPhone : 0821234567", " Work : 0111234567",
                                                "  Home : ", "  ", "Changes requested on :15/Jun/2024"} +
                           closing(ref)));
    EXPECT_FALSE(p->UpdateTel->isVisibleTo(win.get()));

    choose(QStringLiteral("Address Change"));
    // A first line of 12345 is refused: Label629 appears and the count stays at the one telephone
    // request. With 12 Main Road in its place the same form goes through, the other fields being
    // kept.
    p->Edit52->setText(QStringLiteral("12345"));
    p->Edit53->setText(QStringLiteral("Box 1"));
    p->Edit54->setText(QStringLiteral("Polokwane Central"));
    p->Edit55->setText(QStringLiteral("0700"));
    p->OkAddClick();
    EXPECT_TRUE(p->Label629->isVisibleTo(p));
    EXPECT_EQ(requests(), 1);
    p->Edit52->setText(QStringLiteral("12 Main Road"));
    p->OkAddClick();
    r = lastRequest();
    expectOlderRow(r, 4);
    EXPECT_EQ(values(r), (QStringList{"12 Main Road", "Box 1", "Polokwane Central", "0700"}));
    EXPECT_EQ(lastSlip().mid(10, 7), (QStringList{" ", " New address details : ", "  12 Main Road", "  Box 1", "  Polokwane Central",
                                                  "  0700", "  "}));

    choose(QStringLiteral("Member Name / Id Nr."));
    EXPECT_EQ(p->nameNow[0]->text(), QStringLiteral("8001015009087"));
    EXPECT_EQ(p->nameNow[3]->text(), QStringLiteral("Mokoena"));
    EXPECT_FALSE(p->OkReqName->isEnabled());
    // Only the last digit differs from the member's own number. By the Luhn sum that number adds
    // up to 40 and this one to 41, and a valid number needs a multiple of ten. OkReqName stays
    // disabled until the exit handler has seen a valid number.
    p->MaskEdit3->setText(QStringLiteral("8001015009088"));
    p->MaskEdit3Exit();
    EXPECT_TRUE(p->Label703->isVisibleTo(p));
    EXPECT_FALSE(p->OkReqName->isEnabled());
    p->MaskEdit3->setText(QStringLiteral("8501015800088"));
    p->MaskEdit3Exit();
    EXPECT_FALSE(p->Label703->isVisibleTo(p));
    ASSERT_TRUE(p->OkReqName->isEnabled());
    p->Edit65->setText(QStringLiteral("Mrs"));
    p->Edit66->setText(QStringLiteral("Thandi"));
    p->Edit67->setText(QStringLiteral("Mokoena-Dube"));
    p->OkReqNameClick();
    r = lastRequest();
    expectOlderRow(r, 8);
    EXPECT_EQ(values(r), (QStringList{"Mrs", "Thandi", "Mokoena-Dube", "8501015800088"}));
    EXPECT_EQ(lastSlip().mid(11, 6), (QStringList{" New Member Details : ", "  Mrs", "  Thandi", "  Mokoena-Dube", "  8501015800088", "  "}));
    EXPECT_TRUE(p->OkReqName->isEnabled());
    // Three accepted forms give three rows and three slips; the refused address and identity
    // number left neither behind.
    EXPECT_EQ(requests(), 3);
    EXPECT_EQ(rec->jobs.size(), 3u);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ReqPolTest, DependantRequestsCancelReactivateAndAdd) {
    // One dependant for each state of the button: active offers Cancel, cancelled offers Active,
    // suspended offers none, and the unused fourth row has none either. They are added before the
    // panel opens. Relation 2 comes out as CHILD and 1 as SPOUSE.
    givenDependant(dependantWith(QStringLiteral("Thabo"), 2, QStringLiteral("ACTIVE")));
    givenDependant(dependantWith(QStringLiteral("Lerato"), 1, QStringLiteral("CANCELLED")));
    givenDependant(dependantWith(QStringLiteral("Sipho"), 2, QStringLiteral("SUSPENDED")));
    openPanel();
    choose(QStringLiteral("Add / Remove Dependants"));
    ASSERT_TRUE(p->ChangeDepen->isVisibleTo(win.get()));
    EXPECT_EQ(p->depRows[0].ini->text(), QStringLiteral("Thabo"));
    EXPECT_EQ(p->depRows[0].button->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(p->depRows[1].button->text(), QStringLiteral("Active"));
    EXPECT_TRUE(p->depRows[1].button->isVisibleTo(p));
    EXPECT_FALSE(p->depRows[2].button->isVisibleTo(p));   // suspended: nothing to ask
    EXPECT_FALSE(p->depRows[3].button->isVisibleTo(p));

    // The caption on the button is also what lands in cv4 and on the slip as the new status.
    // Cancel is stored as request type 6, Active as type 7.
    p->ChangeDepen1Click(0);
    db::Row r = lastRequest();
    expectOlderRow(r, 6);
    EXPECT_EQ(values(r), (QStringList{"Thabo", "Mokoena", "CHILD", "Cancel"}));
    const QString ref = r.str(u"tranid");
    EXPECT_EQ(lastSlip().mid(10, 6), (QStringList{" ", "Dependant changes : ", " Name : Thabo Mokoena", " Relation : CHILD",
                                                  " New Status : Cancel", "Changes requested on :15/Jun/2024"}));
    EXPECT_EQ(p->depRows[0].button->text(), QStringLiteral("Done"));
    // "Done" stores nothing and prints the slip of that request again.
    p->ChangeDepen1Click(0);
    EXPECT_EQ(requests(), 1);
    const QStringList again = lastSlip();
    // Ten head lines and six lines of the request put the start of closing at index 16, so the
    // status is at 14 and the reference at 18.
    EXPECT_EQ(again[14], QStringLiteral(" New Status : Done"));
    EXPECT_EQ(again[18], QStringLiteral("Your reference number is : ") + ref);

    p->ChangeDepen1Click(1);
    r = lastRequest();
    expectOlderRow(r, 7);
    EXPECT_EQ(values(r), (QStringList{"Lerato", "Mokoena", "SPOUSE", "Active"}));

    // A new dependant: the identity number's checks, then the request.
    p->Button45Click();
    ASSERT_TRUE(p->NewBrDepen->isVisibleTo(win.get()));
    // A wrong number shows Label663, an insured one Label662, and either disables OkNewDepen. The
    // member's own number counts as insured, eight digits are wrong, and a six-digit number or an
    // empty field is allowed.
    struct Id {
        const char* id;
        bool wrong, insured;
    } ids[] = {{"8001015009088", true, false}, {"80010150", true, false}, {"8001015009087", false, true},
               {"250101", false, false},        {"", false, false},        {"1005055800088", false, false}};
    for (const Id& i : ids) {
        p->BrNewId->setText(QString::fromLatin1(i.id));
        p->BrNewIdExit();
        EXPECT_EQ(p->Label663->isVisibleTo(p), i.wrong) << i.id;
        EXPECT_EQ(p->Label662->isVisibleTo(p), i.insured) << i.id;
        EXPECT_EQ(p->OkNewDepen->isEnabled(), !i.wrong && !i.insured) << i.id;
    }
    // This date comes from the last entry of the table, whose first six digits 100505 read as 5
    // May 2010, so that entry has to stay last.
    EXPECT_EQ(p->BrNewDob->date(), QDate(2010, 5, 5));
    // A six-digit number is a birth date, its century as everywhere else.
    for (auto [id, birth] : {std::pair{"070101", QDate(2007, 1, 1)}, {"080101", QDate(2008, 1, 1)}, {"250101", QDate(1925, 1, 1)}}) {
        p->BrNewId->setText(QString::fromLatin1(id));
        p->BrNewIdExit();
        EXPECT_EQ(p->BrNewDob->date(), birth) << id;
    }
    // The identity field still holds 250101, the last value of the loop above. The row and slip
    // checked below depend on it, as does the birth date of 1 January 1925.
    p->BrNewName->setText(QStringLiteral("Zola"));
    p->BrNewSur->setText(QStringLiteral("Mokoena"));
    p->OkNewDepenClick();   // no relation chosen
    EXPECT_TRUE(p->Label647->isVisibleTo(p));
    // Still the two requests from Cancel and Active: neither the click on Done nor the form
    // without a relation stored one.
    EXPECT_EQ(requests(), 2);
    p->BrNewDepen->setCurrentIndex(p->BrNewDepen->findText(QStringLiteral("PARENT")));
    p->NewBrJoin->setDate(QDate(2024, 7, 1));
    p->OkNewDepenClick();
    r = lastRequest();
    expectOlderRow(r, 5);
    EXPECT_EQ(values(r), (QStringList{"Zola", "Mokoena", "250101", "PARENT"}));
    // For a new dependant changedate1 is the birth date and changedate2 the joining date. The
    // telephone request instead keeps the day of the request in changedate1 and leaves changedate2
    // NULL.
    EXPECT_EQ(r.date(u"changedate1"), QDate(1925, 1, 1));
    EXPECT_EQ(r.date(u"changedate2"), QDate(2024, 7, 1));
    EXPECT_EQ(lastSlip().mid(10, 5), (QStringList{" ", "Dependant added : ", " Name : Zola Mokoena", " Id No : 250101", "  "}));
    EXPECT_FALSE(p->NewBrDepen->isVisibleTo(win.get()));
}

TEST_F(ReqPolTest, ARejoinTakesTheNextReceiptNumberAndWritesReceiptAndRequest) {
    // A fixed counter makes the receipt number predictable: the re-join must take 5001 and leave
    // 5002 for the next receipt.
    db().exec(QStringLiteral("update branch set nextrec = 5001 where branchname = 'Borelo'"));
    openPanel(QStringLiteral("Borelo"), memberWith(6));
    choose(QStringLiteral("Policy Status to RE-JOIN"));
    EXPECT_EQ(p->ReJoinDate->date(), QDate(2024, 6, 1));
    EXPECT_EQ(p->PolchangeTipe->count(), 3);
    p->OkReJoinClick();
    EXPECT_TRUE(p->Label554->isVisibleTo(p));
    p->PolchangeTipe->setCurrentIndex(p->PolchangeTipe->findText(QStringLiteral("Economy")));
    p->OkReJoinClick();
    ASSERT_TRUE(p->RejoinRec->isVisibleTo(win.get()));
    EXPECT_EQ(p->Label561->text(), QStringLiteral("R120"));
    // At R120 a month, 250 is no whole number of months, so nothing is stored. The 360 entered
    // next pays for three, June to August counted from the re-join date of 1 June, which gives a
    // Bettot of 31 August.
    p->RejoinAmount->setText(QStringLiteral("250"));
    p->OkReJoinRecClick();
    EXPECT_TRUE(p->Label563->isVisibleTo(p));
    EXPECT_EQ(requests(), 0);
    p->RejoinAmount->setText(QStringLiteral("360"));
    p->OkReJoinRecClick();

    auto k = rows(QStringLiteral("select * from lidkwit"));
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].str(u"LIDNO"), QStringLiteral("00001234"));
    EXPECT_EQ(k[0].str(u"KWITNO"), QStringLiteral("5001"));
    EXPECT_EQ(k[0].toInt(u"BEDRAG"), 360);
    // Premium holds the whole amount received, the same as BEDRAG, and not the monthly 120; the
    // number of months is in BETMET.
    EXPECT_EQ(k[0].toInt(u"Premium"), 360);
    EXPECT_EQ(k[0].str(u"DESCR"), QStringLiteral("Re_Joined From Branch"));
    EXPECT_EQ(k[0].toInt(u"BETMET"), 3);
    EXPECT_EQ(k[0].toInt(u"OrgID"), 1);
    EXPECT_EQ(k[0].toInt(u"GroupID"), 1);
    EXPECT_EQ(k[0].toInt(u"InsurerContr"), 0);
    EXPECT_EQ(k[0].date(u"Bettot"), QDate(2024, 8, 31));
    EXPECT_EQ(k[0].str(u"Operator"), QStringLiteral("John Smith"));
    EXPECT_EQ(k[0].str(u"mac"), win->session.mymac);
    EXPECT_EQ(value(QStringLiteral("select nextrec from branch where branchname = 'Borelo'")), QStringLiteral("5002"));
    const db::Row r = lastRequest();
    expectOlderRow(r, 1);
    // cv2 carries the receipt number, which ties the request to its row in lidkwit.
    EXPECT_EQ(values(r), (QStringList{"Economy", "5001", "", ""}));
    EXPECT_EQ(r.date(u"changedate1"), QDate(2024, 6, 1));
    // The member record itself is left as it was.
    EXPECT_EQ(value(QStringLiteral("select status from lededata where lidno = '00001234'")), QStringLiteral("6"));

    EXPECT_EQ(lastSlip(), (head() + QStringList{" Receipt Nr : 5001", " Payment Received : R360", " Paid On : 15/Jun/2024", " ",
                                                " Re-Join Date : 01/Jun/2024", " Your Policy is now paid until : ", "        2024/8/31"} +
                           closing(r.str(u"tranid"), true)));
    ASSERT_TRUE(p->RejoinDone->isVisibleTo(win.get()));
    // Finishing a re-join closes the whole panel, whereas finishing a plan change closes its form
    // and leaves the panel open.
    p->OkDoneReqClick();
    EXPECT_FALSE(p->isVisibleTo(win.get()));
}

TEST_F(ReqPolTest, APlanChangeIsPricedFromThePremiumTable) {
    openPanel();
    choose(QStringLiteral("Change Policy Type"));
    // By the changeDate rule 31 May gives 1 June, while the day of the request, 15 June, would
    // give 1 July. The date seen here therefore fits the paid-until date.
    EXPECT_EQ(p->ChDate1->date(), QDate(2024, 6, 1));   // paid until 31 May
    EXPECT_TRUE(p->ChDate1->isReadOnly());
    p->ComboBox14->setCurrentIndex(p->ComboBox14->findText(QStringLiteral("Luxury")));
    p->Button37Click();
    // The 150 is the premium set up for Luxury, whose re-join price is only the text n/a. The 300
    // entered next thus pays two months, June and July, so Bettot is 31 July.
    EXPECT_EQ(p->Label586->text(), QStringLiteral("150"));
    p->MaskEdit1->setText(QStringLiteral("300"));
    p->Button40Click();
    const auto k = rows(QStringLiteral("select * from lidkwit"));
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].str(u"DESCR"), QStringLiteral("Policy Type Change From Branch"));
    EXPECT_EQ(k[0].toInt(u"GroupID"), 1);   // the present plan
    EXPECT_EQ(k[0].date(u"Bettot"), QDate(2024, 7, 31));
    const db::Row r = lastRequest();
    expectOlderRow(r, 2);
    EXPECT_EQ(values(r), (QStringList{"Luxury", k[0].str(u"KWITNO"), "", ""}));
    const QStringList slip = lastSlip();
    // A plan change prints the same receipt lines as a re-join, including the words Re-Join Date,
    // but ends with the policy change wording. Ten head lines, seven receipt lines and the first
    // closing line put that wording at index 18.
    EXPECT_EQ(slip[14], QStringLiteral(" Re-Join Date : 01/Jun/2024"));
    EXPECT_EQ(slip[18], QStringLiteral("Your Policy Change request has been processed."));
    ASSERT_TRUE(p->ChangePolDone->isVisibleTo(win.get()));
    p->Button41Click();
    EXPECT_FALSE(p->ChangePolType->isVisibleTo(win.get()));
    EXPECT_TRUE(p->isVisibleTo(win.get()));

    // A plan without a premium shows 999 and one whose price is no number cannot be receipted.
    choose(QStringLiteral("Change Policy Type"));
    p->ComboBox14->setCurrentIndex(p->ComboBox14->findText(QStringLiteral("Gold")));
    p->Button37Click();
    EXPECT_EQ(p->Label586->text(), QStringLiteral("999"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The price text is shown as it stands, but its value is 0, which monthsPaid refuses. A plan
    // that is not in generics shows 9999 instead.
    EXPECT_EQ(reqpol::rejoinPrice(db(), QStringLiteral("Luxury")).shown, QStringLiteral("n/a"));
    EXPECT_EQ(reqpol::rejoinPrice(db(), QStringLiteral("Luxury")).value, 0);
    EXPECT_EQ(reqpol::rejoinPrice(db(), QStringLiteral("Platinum")).shown, QStringLiteral("9999"));
}

TEST_F(ReqPolTest, APaidRequestWithoutABranchRowIsRefusedAndSlipsFollowPrinterOn) {
    openPanel(QStringLiteral("Nowhere"), memberWith(6));
    choose(QStringLiteral("Policy Status to RE-JOIN"));
    p->PolchangeTipe->setCurrentIndex(0);
    p->OkReJoinClick();
    // The amount has to pass the months check, or the form would stop before it needs a receipt
    // number. This branch has no row and so no nextrec to take one from; the refusal must leave no
    // receipt, request or slip, and keep the form open.
    p->RejoinAmount->setText(QStringLiteral("120"));
    p->OkReJoinRecClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], reqpol::noCounterText(QStringLiteral("Nowhere")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 0);
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(p->RejoinRec->isVisibleTo(win.get()));
    EXPECT_TRUE(rec->jobs.empty());

    // Receipts switched off: the request is stored, nothing printed.
    win->session.PrinterOn = QStringLiteral("N");
    choose(QStringLiteral("Telephone Number Change"));
    // A telephone request takes no receipt number, so it is stored even at a branch without a row,
    // and here with its fields left unfilled.
    p->UpdateTelOkClick();
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(rec->jobs.empty());
}

}  // namespace
