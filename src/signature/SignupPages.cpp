/*
 * Turns the captured mandate values into the two pages an applicant signs, and lays out the panels
 * that show the same mandates in the window. A page's window part is a list of pairs, a label name
 * and its text: the headings are written out first, setBody adds the running text, and the stop
 * order then appends the values of its panel. Both pages end their text with the same signing
 * line. The value labels in the panels are found by name, so the names used in the pairs and in
 * the panel layout have to stay equal.
 */
#include "signature/SignupPages.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "platform/ui/Ui.h"
#include "signature/Documents.h"

namespace signature {

// An invalid date gives an empty string, so a mandate without a deduction date still builds, with
// nothing printed after "for the month of".
QString monthYear(const QDate& d) { return d.isValid() ? monthName(d) + QLatin1Char(' ') + QString::number(d.year()) : QString(); }

// stopOrderPage uses this twice, once inside the running text and once as the value of the
// "Remittance" label, so that the page and the panel show the same two codes. The wording
// continues the line before it, which ends in "from my"; keep the two readable as one sentence.
QString remittanceLine(const MandateCompany& c) {
    return QStringLiteral("salary and to remit it to brenvale life / velto (deduction code ") + c.deductionCode +
           QStringLiteral(")(institution code ") + c.institutionCode + QLatin1Char(')');
}

namespace {

// The date is the day of signing, not the first deduction month. The day is printed without
// padding or ordinal, so signing on 5 February 2016 gives "on this 5 day of February 2016".
QString signedLine(const QString& branch, const QDate& today) {
    return QStringLiteral("Signed at ") + branch + QStringLiteral(" on this ") + QString::number(today.day()) +
           QStringLiteral(" day of ") + monthYear(today);
}

}  // namespace

// The first deduction date is reduced to month and year once, and that text is used for both the
// first deduction and the monthly ones after it. The premium is likewise repeated in the text and
// in two panel labels. Values go in as they were captured; nothing is checked or formatted here.
Page stopOrderPage(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDate& today) {
    const QString month = monthYear(v.date);
    Page p;
    // A pair carries text but no position, so the headings are moved to the right with leading
    // spaces. The longest heading gets 15 and the shortest 35; a heading whose length changes
    // needs its count adjusted to stay roughly in the middle.
    p.window = {
        {QStringLiteral("Label7"), QString(35, QLatin1Char(' ')) + QStringLiteral("Brenvale Life")},
        {QStringLiteral("Label8"), QString(23, QLatin1Char(' ')) + QStringLiteral("Administered by ") + c.longName},
        {QStringLiteral("Label9"), QString(15, QLatin1Char(' ')) + QStringLiteral("Deduction and pay - over authority : funeral insurance")},
        {QStringLiteral("Label10"),
         QStringLiteral("For use in respect of funeral insurance by all government departments in the republic of south africa")},
        {QStringLiteral("Label5"), QStringLiteral("(a) Full name      ") + v.payer},
    };
    // The first body line is passed on its own and the others as a list. Sentences run on from one
    // entry to the next: "to deduct R 100 (premium and stamp duty) for the month of ..." is
    // followed by "and monthly with effect from ...". Entries therefore can't be reordered alone,
    // and a comma typed in place of a plus would split one line into two.
    setBody(p.window, QStringLiteral("(b) Rank           ") + v.rank + QStringLiteral("              (c) Salary Nr         ") + v.salaryNr,
            {QStringLiteral("(d) Headquarters  ") + v.headquarters + QStringLiteral("               (e) Pay point       ") + v.payPoint,
             QStringLiteral("(f) Identity No   ") + v.idNo,
             QStringLiteral("hereby authorize the accountant of the department of ") + v.department,
             QStringLiteral("to deduct R ") + v.premium + QStringLiteral(" (premium and stamp duty) for the month of ") + month,
             QStringLiteral("and monthly with effect from ") + month + QStringLiteral(" the premium of R ") + v.premium +
                 QStringLiteral(" from my"),
             remittanceLine(c),
             QStringLiteral("reference number (policy number) ") + v.policyNo +
                 QStringLiteral(" from whom i have obtained a funeral insurance policy."),
             QStringLiteral("Should the relevant premium be adjusted by the brenvale life / velto according to the policy i agree that"),
             QStringLiteral("the adjusted premium (including stamp duty) may be deducted from my salary account, until such time as"),
             QStringLiteral("I or brenvale life / velto cancel this authority in writing or until i substitute it with a new authority"),
             signedLine(branch, today)});
    // The stop-order panel's values.
    p.window << QPair<QString, QString>{QStringLiteral("Label34"), v.department}
             << QPair<QString, QString>{QStringLiteral("Label36"), v.premium}
             << QPair<QString, QString>{QStringLiteral("Label42"), v.premium}
             << QPair<QString, QString>{QStringLiteral("Label38"), month}
             << QPair<QString, QString>{QStringLiteral("Label40"), month}
             << QPair<QString, QString>{QStringLiteral("Remittance"), remittanceLine(c)};
    p.pad = pageFrame(QStringLiteral("Stop Order Authority"), std::nullopt);
    return p;
}

// Fills the same five heading names as the stop order, Label7 to Label10 and Label5, but here the
// last three already carry the opening sentence of the authority. The long company name appears in
// the heading and in the authorization, while the clause on bank fees takes the short insurer
// names.
Page debitOrderPage(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDate& today) {
    Page p;
    p.window = {
        {QStringLiteral("Label7"), QString(16, QLatin1Char(' ')) + c.longName},
        {QStringLiteral("Label8"), QStringLiteral("Debit Order Authority")},
        {QStringLiteral("Label9"), QStringLiteral("I, ") + v.payer + QStringLiteral("    Id ") + v.idNo},
        {QStringLiteral("Label10"), QStringLiteral("hereby authorize ") + c.longName +
                                        QStringLiteral(" to deduct an insurance premium of R ") + v.premium},
        {QStringLiteral("Label5"), QStringLiteral("from my bank account in respect of policy number ") + v.policyNo},
    };
    // The deduction day is printed as captured, while the start date goes through ui::shortDate.
    // With day 15 the line reads "on day 15 of each and every month commencing on" and then the
    // date.
    setBody(p.window, QStringLiteral("Bank : ") + v.bank + QStringLiteral("       Branch : ") + v.bankBranch,
            {QStringLiteral("Account nr : ") + v.account + QStringLiteral("     Account type : ") + v.accountType,
             QStringLiteral("Branch code : ") + v.branchCode + QStringLiteral("     Account Holder : ") + v.holder,
             QStringLiteral("Deductions will be done on day ") + v.day + QStringLiteral(" of each and every month commencing on ") +
                 ui::shortDate(v.date),
             QStringLiteral("In the event that the payment day falls on a saturday, sunday, or public holiday the payment"),
             QStringLiteral("will automatically be the next ordinary business day."),
             QStringLiteral("I understand that my bank will aply charges at their ruling rate for unmet transactions."),
             QStringLiteral("I understand that banking fees incurred by ") + c.shortNames + QStringLiteral(" may be recovered"),
             QStringLiteral("in the event of unmet transactions."),
             QStringLiteral("I / We agree that although this authority and mandate may be cancelled by me / us, such cancellation wil not"),
             QStringLiteral("cancel the service agreement. I / We shall not be entitled to any refund of amounts which you have"),
             QStringLiteral("withdrawn while this authority was in force, if such amounts were legally owing to you."),
             signedLine(branch, today)});
    p.pad = pageFrame(QStringLiteral("Debit Order Authority"), std::nullopt);
    return p;
}

// --- the window's mandate panels ---

namespace {

// One entry of a panel layout. An entry fills either text or name and passes nullptr for the
// other; title may be left out, since it defaults to false.
struct Caption {
    int x, y;
    const char* text;      // a static caption
    const char* name;      // or a value label showing its own name
    bool title = false;
};

void lay(QFrame* panel, std::initializer_list<Caption> items) {
    for (const Caption& c : items) {
        // The name decides: an entry that has one becomes a value label, and its text is ignored.
        // Static captions get an empty object name, so a search by name finds value labels alone.
        // Both strings are read as Latin-1, which limits the characters a caption may hold.
        QLabel* l = c.name ? ui::label(panel, c.name, QString::fromLatin1(c.name), c.x, c.y)
                           : ui::label(panel, "", QString::fromLatin1(c.text), c.x, c.y);
        // The font has to be set before adjustSize below, because the size is worked out from the
        // current font; in the other order the bold title would be cut off.
        if (c.title) {
            QFont f = l->font();
            f.setBold(true);
            f.setPointSize(10);
            l->setFont(f);
        }
        l->adjustSize();
    }
}

}  // namespace

// Coordinates are pixels inside the panel. A value label shares the y of its caption and starts
// where the caption ends: "to deduct R " stands at 10, 220 and its value Label36 at 85, 220. A
// longer caption therefore means moving the value beside it.
void buildMandatePanels(QFrame* stopOrder, QFrame* debitOrder) {
    // Label34, Label36, Label38, Label40, Label42 and Remittance are the names stopOrderPage
    // writes its panel values under, so renaming one means changing both places.
    lay(stopOrder,
        {{304, 5, "Brenvale Life", nullptr, true},
         {248, 27, "Administered by Tamberlyns", nullptr},
         {208, 46, "Deduction and pay - over authority : funeral insurance", nullptr},
         {10, 80, "For use in respect of funeral insureance by all government departments in the republic of south africa", nullptr},
         {10, 100, "I the undersigned :", nullptr},
         {10, 120, "(a) Full name ", nullptr},       {112, 120, nullptr, "Label22"},
         {10, 140, "(b) Rank", nullptr},             {112, 140, nullptr, "Label24"},
         {280, 140, "(c) Salary Nr", nullptr},       {360, 140, nullptr, "Label26"},
         {10, 160, "(d) Headquarters", nullptr},     {120, 160, nullptr, "Label29"},
         {280, 160, "(e) Pay point", nullptr},       {360, 160, nullptr, "Label30"},
         {10, 180, "(f) Identity No", nullptr},      {120, 180, nullptr, "Label32"},
         {10, 200, "hereby autorize the accountant of the department of", nullptr}, {304, 200, nullptr, "Label34"},
         {10, 220, "to deduct R ", nullptr},         {85, 220, nullptr, "Label36"},
         {140, 220, "(premium and stamp duty) for the month of", nullptr}, {370, 220, nullptr, "Label38"},
         {10, 240, "and monthly with effect from ", nullptr}, {160, 240, nullptr, "Label40"},
         {270, 240, "the premium of R ", nullptr},   {363, 240, nullptr, "Label42"},
         {410, 240, "from my", nullptr},
         {10, 260, nullptr, "Remittance"},
         {10, 280, "Reference number (policy number) ", nullptr}, {216, 280, nullptr, "Label46"},
         {303, 280, "from whom i have obtained a funeral insurance policy.", nullptr},
         {10, 300, "Should he relevant premium be adjusted by the brenvale life / velto according to the policy i agree that", nullptr},
         {10, 320, "the adjusted premium (including stamp duty) may be deducted from my salary acount, until such time as", nullptr},
         {10, 340, "I or brenvale life / velto cancel this authority in writing or until i substitute it with a new authority", nullptr},
         {10, 360, "Signed at", nullptr},            {87, 360, nullptr, "Label52"},
         {152, 360, "on this", nullptr},             {190, 360, nullptr, "Label54"},
         {244, 360, "day of", nullptr},              {288, 360, nullptr, "Label56"}});
    // The wording here is fixed text, company names included, while debitOrderPage takes its names
    // from MandateCompany. A change to a clause or a name has to be made in both places for the
    // window and the signed page to agree.
    lay(debitOrder,
        {{270, 24, "Tamberlyn", nullptr, true},
         {10, 50, "Debit Order Authority", nullptr},
         {10, 70, "I,", nullptr},                    {35, 70, nullptr, "Label60"},
         {229, 70, "I.d.", nullptr},                 {270, 70, nullptr, "Label62"},
         {10, 90, "Hereby authorize Tamberlyns to deduct an insurance premium of R ", nullptr}, {400, 90, nullptr, "Label64"},
         {10, 110, "form my bank account in respect of policy number", nullptr}, {260, 110, nullptr, "Label66"},
         {10, 130, "Bank", nullptr},                 {70, 130, nullptr, "Label84"},
         {250, 130, "Branch", nullptr},              {310, 130, nullptr, "Label87"},
         {10, 150, "Account nr", nullptr},           {85, 150, nullptr, "Label85"},
         {250, 150, "Account type", nullptr},        {330, 150, nullptr, "Label88"},
         {10, 170, "Branch Code", nullptr},          {90, 170, nullptr, "Label86"},
         {248, 170, "Account holder", nullptr},      {340, 170, nullptr, "Label90"},
         {10, 190, "Deduction will be done on day", nullptr}, {174, 190, nullptr, "Label73"},
         {233, 190, "of each and every month commencing on", nullptr}, {436, 190, nullptr, "Label75"},
         {10, 210, "In the event that the payment day falls on a sunday, or public holiday the payment day will ", nullptr},
         {10, 230, "automatically be the next ordinary business day.", nullptr},
         {10, 260, "I understand that my bank will apply charges at their ruling rates for unmet transactions.", nullptr},
         {10, 280, "I understand that any banking fees incurred by HVX / Velto may be recovered ", nullptr},
         {10, 300, "in the event of unmet transactions.", nullptr},
         {10, 330, "I/We agree that although this Authority and Mandate may be cancelled by me/us, such cancellation will not ", nullptr},
         {10, 350, "cancel the service agreement. I/We shall not be entitled to any refund of amounts which you have ", nullptr},
         {10, 370, "withdrawn while this authority was in force, if such amounts were legally owing to you.", nullptr}});
}

}  // namespace signature
