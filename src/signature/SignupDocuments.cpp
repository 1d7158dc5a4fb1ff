#include "signature/SignupDocuments.h"

#include <stdexcept>

#include "platform/pdf/Pdf.h"
#include "platform/ui/Ui.h"
#include "signature/Documents.h"

namespace signature {

namespace {

// The application is laid out in screen units (1/96 inch from the page's
// top-left corner, text by its top-left corner); its pictures in PDF points
// from the bottom-left corner. Ten device units a screen unit.
constexpr int kScale = 10;
constexpr int kDpi = 96 * kScale;
constexpr int kPagePoints = 842;

class Sheet {
public:
    explicit Sheet(print::Canvas& c) : c_(c) { c_.setPenWidth(kScale); }
    void font(int size, bool bold = false, bool underline = false) {
        print::Font f;
        f.size = size;
        f.bold = bold;
        f.underline = underline;
        c_.setFont(f);
    }
    void text(int x, int y, const QString& s) { c_.text(x * kScale, y * kScale, s); }
    void box(int x1, int y1, int x2, int y2) { c_.rect(x1 * kScale, y1 * kScale, x2 * kScale, y2 * kScale); }
    void line(int x1, int y1, int x2, int y2) { c_.line(x1 * kScale, y1 * kScale, x2 * kScale, y2 * kScale); }
    // A picture placed in PDF points from the bottom-left corner.
    void picture(int x, int y, int w, int h, const QImage& img) {
        if (img.isNull()) return;
        auto units = [](double points) { return int(points * 96.0 / 72.0 * kScale + 0.5); };
        const int top = units(kPagePoints - y - h);
        c_.image(units(x), top, units(x) + units(w), top + units(h), img);
    }
    void newPage() { c_.newPage(); }

private:
    print::Canvas& c_;
};

QString slashDate(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); }

QString stampOf(const QDateTime& t) { return ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")); }

QString noBlanks(QString s) { return s.remove(QLatin1Char(' ')); }

const char* const kDeclaration[] = {
    "1. I declare that my family and I are in good health and that none of us, to the best of my knowledge, has an illness that will lead to the event of an early death.",
    "2. I declare that all statements given in this application are true. 3. Should there be any changes to the original details supplied by you at the time of the application of the",
    " policy, you must notify us in writing within 30 days of such change occurring.4. I accept that there is a 6-month waiting period for causes of death",
    "due to natural illnesses.  5. I accept that Unnatural / Accidental Death cover will commence after registration and receipt of the first premium by",
    "HVX Group.  6. I accept that there is a 24-month waiting period from inception date for cause of death resulting from suicide.",
    "7.Should it come to the attention of HVX Group that any of the above information not be accurate, membership under the policy can be cancelled, ",
    "premiums paid will be forfeited and no claims under the scheme will be considered for payment. 8. I accept that if I fail to pay a premium the policy will be cancelled.",
    "9. I accept that the benefits under this policy shall only be paid if HVX Group is notified in writing by the policyholder within two (2) months of the date of death.",
    "10. Children are subject to an age limit between 21-25 years if in full time tertiary education. 11. In case of a death claim, on this policy, I do hereby authorize the medical",
    "practitioner to reveal the cause of death to the Insurance Company to assess the claim.12. HVX Group undertakes to provide the client, on written request, with copies of any",
    "written record or transaction requirement within a reasonable time period.13. Cash payment option: All documents requested by the Insurer needs to be submitted before the",
    "claim can be assessed and processed for payment.",
    "PLEASE NOTE: This Membership Certificate is for the purpose of disclosure to enable you to understand certain important aspects of your funeral cover. This Membership",
    "Certificate shall in no way override your terms and conditions of funeral cover set out in the Master Group Policy. It is your duty to contact HVX Group who should assist",
    "you in determining your rights under the Master Group Policy",
};

void applicationPage(Sheet& s, const ApplicationContent& a) {
    const QString when = stampOf(a.now);
    // The pictures first: the page's texts and lines lie on top of them.
    s.picture(110, 760, 40, 65, a.logo1);
    s.picture(440, 750, 130, 50, a.logo2);
    s.picture(30, 110, 200, 140, a.signatures[0]);
    s.picture(350, 110, 200, 140, a.signatures[3]);
    s.box(20, 20, 770, 140);
    s.font(22, true);
    s.text(230, 40, QStringLiteral("HVX GROUP (PTY) LTD"));
    s.font(8);
    QStringList street;
    for (const QString& t : {a.office.street, a.office.town})
        if (!t.isEmpty()) street << t.toUpper();
    s.text(320, 72, street.join(QStringLiteral(", ")));
    s.text(300, 85, QStringLiteral("TEL ") + a.office.tel + QStringLiteral("    FAX ") + a.office.fax);
    s.font(15, true);
    s.text(260, 100, QStringLiteral("Application for Membership"));
    s.font(8, true);
    s.text(130, 125, QStringLiteral("A COPY OF THIS APPLICATION MUST BE ISSUED TO THE MEMBER AS MEMBERSHIP CERTIFICATE"));
    s.box(20, 138, 770, 158);
    s.font(9, true);
    s.text(100, 140, QStringLiteral("THIS APPLICATION MUST BE COMPLETED IN FULL AND SUBMITTED TO HVX GROUP TO ENSURE COVER"));
    s.box(20, 138, 770, 1100);

    s.font(10, true);
    s.text(30, 155, QStringLiteral("Membership No"));
    s.text(350, 155, QStringLiteral("Inception Date : ") + slashDate(a.join));
    s.text(30, 170, QStringLiteral("Marital Status : ") + a.married);
    s.text(350, 170, QStringLiteral("Age : ") + a.age);
    s.text(550, 170, QStringLiteral("Title : ") + a.title);
    s.box(20, 187, 770, 203);
    s.text(200, 185, QStringLiteral("PLEASE INDICATE THE COVER SELECTED FOR THIS POLICY"));
    s.text(30, 200, QStringLiteral("Policy Type : ") + a.plan);
    s.text(30, 215, QStringLiteral("Payment Method : ") + a.payMethod);

    s.box(20, 232, 770, 248);
    s.text(320, 230, QStringLiteral("DETAILS OF MAIN MEMBER"));
    s.box(20, 246, 770, 309);
    s.text(30, 245, QStringLiteral("Surname : ") + a.surname);
    s.text(350, 245, QStringLiteral("First Names : ") + a.names);
    s.text(30, 260, QStringLiteral("ID No : ") + a.id);
    s.text(350, 260, QStringLiteral("Gender : ") + a.gender);
    s.text(30, 275, QStringLiteral("Address : ") + QStringList{a.careOf, a.box, a.city, a.code}.join(QStringLiteral(" , ")));
    s.text(30, 290, QStringLiteral("Cell : ") + a.cell);
    s.text(200, 290, QStringLiteral("Tel (h) : ") + a.telHome);
    s.text(370, 290, QStringLiteral("Tel (w) : ") + a.telWork);

    s.box(20, 307, 770, 327);
    s.text(280, 306, QStringLiteral("DETAILS OF OTHER INSURED PERSONS"));
    s.box(20, 325, 770, 446);
    s.box(20, 325, 770, 341);
    for (int x : {120, 370, 600, 730}) s.box(20, 325, x, 446);
    s.text(30, 323, QStringLiteral("RELATION"));
    s.text(125, 323, QStringLiteral("SURNAME"));
    s.text(390, 323, QStringLiteral("FIRST NAME"));
    s.text(610, 323, QStringLiteral("ID No"));
    s.text(730, 323, QStringLiteral("M/F"));
    for (size_t n = 0; n < a.dependants.size() && n < 7; ++n) {
        const ApplicationContent::Person& d = a.dependants[n];
        const int y = 323 + 15 * int(n + 1);
        s.text(30, y, d.relation);
        s.text(125, y, d.surname);
        s.text(390, y, d.names);
        s.text(610, y, d.id);
        if (d.gender.size() > 1) s.text(730, y, d.gender.left(1));
    }

    s.box(20, 444, 770, 462);
    s.text(310, 444, QStringLiteral("BENEFICIARY DETAILS"));
    s.box(20, 460, 770, 478);
    s.text(30, 460, QStringLiteral("BENEFICIARY : ") + a.benName);
    s.text(323, 460, QStringLiteral("RELATION : ") + a.benRel);
    s.text(530, 460, QStringLiteral("ID No : ") + a.benId);

    s.box(20, 476, 770, 494);
    s.text(355, 476, QStringLiteral("DECLARATION"));
    s.box(20, 492, 770, 695);
    s.font(7);
    int k = 0;
    for (const char* line : kDeclaration) s.text(30, 492 + 13 * k++, QString::fromLatin1(line));

    s.font(10);
    s.box(20, 693, 770, 709);
    s.text(30, 692, QStringLiteral("Total Premium : ") + a.premium);
    s.text(30, 950, QStringLiteral("Signature Main Member"));
    s.text(30, 965, QStringLiteral("Name : ") + a.names + QLatin1Char(' ') + a.surname);
    s.text(30, 980, QStringLiteral("Date : ") + when);
    s.text(450, 950, QStringLiteral("Signature of Contractor / Accredited Agent"));
    s.text(450, 965, QStringLiteral("I declare that I have seen the Main Member"));
    s.text(450, 980, QStringLiteral("and member understood the declaration"));
    s.text(450, 995, QStringLiteral("Name : ") + a.representative);
    s.text(450, 1010, QStringLiteral("Date : ") + when);
    s.text(270, 1100, QStringLiteral("Authorised Financial Services Provider"));
}

void footer(Sheet& s, int page) {
    s.font(10);
    s.text(270, 1100, QStringLiteral("Authorised Financial Services Provider"));
    s.text(700, 1100, QStringLiteral("Page %1 of 3").arg(page));
}

void recordFirstPage(Sheet& s, const ApplicationContent& a) {
    const QString when = stampOf(a.now);
    const HeadOffice& o = a.office;
    s.picture(60, 660, 100, 125, a.logo1);
    s.font(22, false, true);
    s.text(230, 110, QStringLiteral("HVX GROUP (PTY) LTD"));
    s.font(10);
    const QString block[] = {o.street, o.town, o.box, o.postalTown, o.postalCode, QStringLiteral("Tel nr. ") + noBlanks(o.tel),
                             QStringLiteral("Fax nr. ") + noBlanks(o.fax)};
    for (int i = 0; i < 7; ++i) s.text(660, 165 + 15 * i, block[i]);
    s.text(140, 255, QStringLiteral("Offices at Borelo Davelo Gorvik Castry Fenmar"));
    s.font(12, true, true);
    s.text(300, 320, QStringLiteral("HVX GROUP (PTY) LTD"));
    s.text(180, 340, QStringLiteral("REPRESENTATIVE AND CLIENT COMPLIANCE RECORD"));
    s.font(10, true, true);
    s.text(120, 360, QStringLiteral("(HVX GROUP TAKES ACTION OF AUTHORIZED REPRESENTATIVES IN RENDERING FINANCIAL"));
    s.text(210, 380, QStringLiteral("SERVICES, FAIS ACT AND CODE OF CONDUCT REQUIREMENTS)"));
    s.text(60, 425, QStringLiteral("Compliance Department Contact Details"));
    s.font(10);
    s.text(70, 441, o.box);
    s.text(70, 457, o.postalTown);
    s.text(70, 473, o.postalCode);
    s.text(420, 457, QStringLiteral("Tel: ") + o.tel);
    s.text(420, 473, QStringLiteral("Fax : ") + o.complianceFax);
    s.line(50, 510, 760, 510);
    s.text(70, 537, QStringLiteral("Representative Name : ") + a.representative);
    s.text(70, 553, QStringLiteral("Date : ") + when);
    s.text(440, 537, QStringLiteral("Client Name : ") + a.names + QLatin1Char(' ') + a.surname);
    s.text(440, 553, QStringLiteral("Client ID : ") + a.id);
    s.line(50, 570, 760, 570);

    s.box(50, 620, 770, 640);
    s.font(10, true);
    s.text(320, 620, QStringLiteral("SECTION A : RECORD OF ADVICE"));
    s.font(10);
    s.box(50, 638, 770, 678);
    s.text(70, 640, QStringLiteral("CLIENT OBJECTIVE : To take out funeral cover in order to cover burial costs"));
    s.box(50, 676, 770, 718);
    s.text(70, 678, QStringLiteral("AFFORDIBALITY : Client can afford premium for this policy"));
    s.box(50, 716, 770, 758);
    if (a.otherPolicies == QLatin1String("Yes")) {
        s.text(70, 717, QStringLiteral("CURRENT PRODUCT EXPERIENCE : Yes "));
        s.text(70, 734, a.otherDetails);
    } else {
        s.text(70, 717, QStringLiteral("CURRENT PRODUCT EXPERIENCE : None "));
    }

    s.box(50, 790, 770, 810);
    s.font(10, true);
    s.text(290, 790, QStringLiteral("SECTION B : PRODUCTS (POLICIES) CONSIDERED"));
    s.font(10);
    s.box(50, 808, 770, 920);
    const char* plans[] = {"ECONOMY PLAN      X", "LUXURY PLAN       X", "EXPRESS PLAN      X", "PENSIONER PLAN    X",
                           "OLD AGE PLAN      X"};
    for (int i = 0; i < 5; ++i) {
        QString line = QString::fromLatin1(plans[i]);
        if (!a.considered[size_t(i)]) line = line.left(line.size() - 1).trimmed();
        s.text(70, 810 + 20 * i, line);
    }
    footer(s, 1);
}

// A ticked item of the compliance record: its box, its lines and the mark on its last line.
struct Item {
    int top, bottom;
    std::vector<const char*> lines;   // one every 20 units from the box's top + 2
    bool bold = false;
    bool marked = true;
    int x = 50;
    int first = 2;                    // the first line's distance from the top
};

void items(Sheet& s, const std::vector<Item>& list) {
    for (const Item& it : list) {
        s.box(40, it.top, 770, it.bottom);
        s.font(10, it.bold);
        int y = it.top + it.first;
        for (const char* l : it.lines) {
            s.text(it.x, y, QString::fromLatin1(l));
            y += 20;
        }
        if (it.marked) {
            s.font(10);
            s.text(750, y - 20, QStringLiteral("X"));
        }
    }
    s.font(10);
}

void recordSecondPage(Sheet& s, const ApplicationContent& a) {
    s.picture(30, 100, 180, 120, a.signatures[1]);
    items(s, {
        {50, 70, {"SECTION C : IMPORTANT INFORMATION HIGHLIGHTED TO CLIENT"}, true, false, 130, 0},
        {68, 90, {"PREMIUMS :"}, true, false},
        {88, 130, {"* To be paid monthly before the 7th of each month"}},
        {128, 170, {"* Are payable in advance and continuously as long as the member or any of",
                    "his family member enjoy cover under the scheme"}},
        {168, 210, {"* Any benefits under the scheme can be immediatly cancelled if premiums are in arrears"}},
        {208, 270, {"* A period of grace of 15 days is permitted for the payment of premiums. If the premium is not",
                    "paid within this period Brenvale Life Limited has the right to, subject to the provisions of the",
                    "Long-term Insurance Act reject claims"}},
        {268, 310, {"* With all payments clients must obtain an official HVX Group electronic receipt for any payments",
                    "made at branch level"}},
        {308, 330, {"General :"}, true, false},
        {328, 370, {"1) Only member / spouse eligible for grocery money and tombstone"}},
        {368, 410, {"2) Cash claim option : All documents requested by the Insurer needs to be submitted",
                    "before the claim can be assessed and processed for payment"}},
        {408, 450, {"3) Death claim forms must be completed and forwarded within 60 days from", "date of death"}},
        {448, 490, {"4) Master policy is available at all branches for clients convenience"}},
        {488, 530, {"5) There is no waiting period on accidental deaths", "Suicide has a 24 month waiting period"}},
        {528, 570, {"6) There is a 6 month waiting period from inception date for all natural deaths"}},
        {568, 610, {"7) Funeral benefit for the first 6 children are free, any additional children added will",
                    "be at an additional cost"}},
        {608, 650, {"8) If the policy is reinstated the applicable waiting period will come into effect"}},
        {648, 690, {"9) If the policy plan is upgraded the applicable waiting period will come into effect"}},
        {688, 730, {"10) A newborn child must be added onto the policy within 3 months from birth,",
                    "later than 3 months the normal waiting period applies"}},
        {728, 770, {"11) All claims lodged at branch level must be issued a electronic claim notification receipt",
                    "to verify that an official claim was lodged"}},
        {768, 810, {"12) HVX Group (Pty) Ltd undertakes to provide the client, on written request, with a copy /",
                    "written record of transaction requirement within a reasonable time"}},
        {808, 830, {"13) Members participating in criminal activity are excluded from insurance cover."}},
    });
    s.text(50, 1000, QStringLiteral("MEMBER NAME : ") + a.names);
    s.text(50, 1020, QStringLiteral("MEMBER SURNAME : ") + a.surname);
    s.text(50, 1040, QStringLiteral("MEMBER ID NO : ") + a.id);
    s.text(50, 1060, QStringLiteral("MEMBER SIGNATURE : ") + stampOf(a.now));
    footer(s, 2);
}

void recordThirdPage(Sheet& s, const ApplicationContent& a) {
    const QString when = stampOf(a.now);
    s.picture(30, 105, 200, 140, a.signatures[2]);
    s.picture(350, 105, 200, 140, a.signatures[4]);
    s.box(40, 50, 770, 110);
    s.font(10, true);
    s.text(250, 50, QStringLiteral("SECTION D : CLIENT DECLARATION"));
    s.font(10);
    s.text(50, 70, QStringLiteral("(Please note it is of utmost importance that you read this section carefully"));
    s.text(50, 90, QStringLiteral("and understand it fully. )"));
    s.text(750, 90, QStringLiteral("X"));
    items(s, {
        {108, 150, {"I confirm that a contact stage letter, setting out the representative's", "particulares, has been made available to me."}},
        {148, 190, {"I confirm that all required documents were fully completed proir", "to my signing them."}},
        {188, 270, {"The different policy types were shown to me and the principal", "terms and conditions explained to me.",
                    "I have been informed of my monthly premium costs and", "penalties of non-payment."}},
    });
    s.text(50, 290, QStringLiteral("General comments :"));
    s.text(30, 950, QStringLiteral("Signature Main Member"));
    s.text(30, 965, QStringLiteral("Name : ") + a.names + QLatin1Char(' ') + a.surname);
    s.text(30, 980, QStringLiteral("Date : ") + when);
    s.text(450, 950, QStringLiteral("Signature of Contractor / Accredited Agent"));
    s.text(450, 965, QStringLiteral("Name : ") + a.representative);
    s.text(450, 980, QStringLiteral("Date : ") + when);
    footer(s, 3);
}

}  // namespace

QByteArray applicationDocument(const ApplicationContent& a) {
    pdf::Document doc(QString(), QPageSize(QPageSize::A4), kDpi);
    Sheet s(doc);
    applicationPage(s, a);
    s.newPage();
    recordFirstPage(s, a);
    s.newPage();
    recordSecondPage(s, a);
    s.newPage();
    recordThirdPage(s, a);
    if (!doc.finish()) throw std::runtime_error("The application document could not be written");
    return doc.bytes();
}

QString applicationFileName(const QDateTime& now) {
    const QTime t = now.time();
    return QStringLiteral("newmem%1%2%3.pdf").arg(t.hour()).arg(t.minute()).arg(t.second());
}

// --- the mandates ---

namespace {

QString dayMonthYear(const QDate& d) { return QStringLiteral("%1-%2-%3").arg(d.day()).arg(d.month()).arg(d.year()); }

QByteArray mandate(OnePage p, const QString& branch, const QString& signer, const QDateTime& now, const QImage& signature) {
    p.placed.push_back({20, 10, QStringLiteral("end page.")});
    p.block = SignatureBlock{branch, monthYear(now.date()), signer};
    p.signature = signature;
    p.now = now;
    return onePageDocument(p);
}

}  // namespace

QByteArray debitOrderMandate(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDateTime& now,
                             const QImage& signature) {
    OnePage p;
    p.title = c.longName;
    p.titleX = 80;
    p.body = {QStringLiteral("Debit Order Authority"),
              QStringLiteral("I, ") + v.holder + QString(10, QLatin1Char(' ')) + QStringLiteral("I.d. ") + v.idNo,
              QStringLiteral("Hereby authorize ") + c.longName + QStringLiteral(" to deduct an insurance premium of R ") + v.premium,
              QStringLiteral("from my bank account in respect of policy number ") + v.policyNo,
              QStringLiteral("Bank ") + v.bank + QStringLiteral("     Branch ") + v.bankBranch,
              QStringLiteral("Account nr ") + v.account + QStringLiteral("     Account type ") + v.accountType,
              QStringLiteral("Branch code ") + v.branchCode + QStringLiteral("     Account holder ") + v.holder,
              QStringLiteral("Deduction will be done on day ") + v.day + QStringLiteral(" of each and every month commencing on ") +
                  dayMonthYear(v.date),
              QStringLiteral("In the event that the payment day falls on a saturday, sunday, or public holiday the payment"),
              QStringLiteral("will automatically be the next ordinary business day."),
              QString(),
              QStringLiteral("I understand that my bank will apply charges at their ruling rates for unmet transactions."),
              QStringLiteral("I understand that any banking fees incurred by ") + c.shortNames + QStringLiteral(" may be recovered "),
              QStringLiteral("in the event of unmet transactions."),
              QStringLiteral("I/We agree that although this Authority and Mandate may be cancelled by me/us, such cancellation will not"),
              QStringLiteral("cancel the service agreement. I/We shall not be entitled to any refund of amounts which you have "),
              QStringLiteral("withdrawn while this authority was in force, if such amounts were legally owing to you.")};
    return mandate(std::move(p), branch, v.holder, now, signature);
}

QByteArray stopOrderMandate(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDateTime& now,
                            const QImage& signature) {
    // The month deducted first, as the pad page names it.
    const QString month = monthYear(v.date);
    OnePage p;
    p.title = QStringLiteral("Brenvale Life");
    p.titleX = 100;
    p.placed = {
        {80, 770, QStringLiteral("Administered by ") + c.longName},
        {70, 750, QStringLiteral("Deduction and pay - over authority : funeral insurance")},
        {40, 730, QStringLiteral("For use in respect of funeral insurance by all government departments in the republic of south africa")},
        {40, 710, QStringLiteral("I the undersigned :")},
        {40, 690, QStringLiteral("(a) Full name ") + v.payer},
        {40, 670, QStringLiteral("(b) Rank ") + v.rank + QStringLiteral("      (c) Salary Nr ") + v.salaryNr},
        {40, 650, QStringLiteral("(d) Headquarters ") + v.headquarters + QStringLiteral("     (e) Pay point ") + v.payPoint},
        {40, 630, QStringLiteral("(f) Identity No ") + v.idNo},
        {40, 600, QStringLiteral("hereby autorize the accountant of the department of ") + v.department},
        {40, 580, QStringLiteral("to deduct R ") + v.premium + QStringLiteral(" (premium and stamp duty) for the month of ") + month},
        {40, 560, QStringLiteral("and monthly with effect from ") + month + QStringLiteral(" the premium of R ") + v.premium +
                      QStringLiteral(" from my")},
        {40, 530, remittanceLine(c)},
        {40, 510, QStringLiteral("Reference number (policy number) ") + v.policyNo +
                      QStringLiteral(" from who i have obtained a funeral insurance policy.")},
        {40, 490, QStringLiteral("Should he relevant premium be adjusted by the brenvale life / velto according to the policy i agree that")},
        {40, 470, QStringLiteral("the adjusted premium (including stamp duty) may be deducted from my salary acount, until such time as")},
        {40, 450, QStringLiteral("I or brenvale life / velto cancel this authority in writing or until i substitute it with a new authority")},
    };
    return mandate(std::move(p), branch, v.payerName, now, signature);
}

}  // namespace signature
