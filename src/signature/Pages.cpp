/*
 * Builds the wording of each page to sign, as label texts for the signature window and positioned
 * texts for the pad. newMemberPage picks a page by state and declarationPage by the kind of
 * arrears; both fill the header labels themselves, pass the body through setBody and take the pad
 * texts from pageFrame. Since labels keep their text between signatures, a page clears a label by
 * naming it with an empty text. The body texts are broken into lines by hand, as each entry goes
 * to a label of its own.
 */
#include "signature/Pages.h"

namespace signature {

// The label numbers jump after the fifth line: 5 gives 10 + 5 = 15, while 6 gives 85 + 6 = 91.
QString bodyLabel(int line) {
    return line <= 5 ? QStringLiteral("Label%1").arg(10 + line) : QStringLiteral("Label%1").arg(85 + line);
}

void setBody(WindowLines& w, const QString& heading, const QStringList& body) {
    w.push_back({QStringLiteral("Label6"), heading});
    // value() returns an empty string past the end of the list, so a short body blanks the labels
    // left over from an earlier page. Entries after the twelfth are not shown.
    for (int i = 1; i <= 12; ++i) w.push_back({bodyLabel(i), body.value(i - 1)});
}

// --- the new-member application ---

namespace {

struct NewMemberText {
    const char* state;
    const char* windowTitle;
    const char* padTitle;
    const char* heading;
    QStringList body;
};

// Eleven lines, so setBody blanks the twelfth label.
QStringList applicationBody() {
    return {QStringLiteral("I declare that my family and I are in good health and that none of us,"),
            QStringLiteral("to the best of my knowledge, has an illness that will lead to the event "),
            QStringLiteral("of an early death."),
            QStringLiteral("I declare that all statements given in this application are true."),
            QStringLiteral("Should there be any changes to the original details supplied by you"),
            QStringLiteral("at the time of the application of the policy you must noify us in writing"),
            QStringLiteral("within 30 days of such change occuring."),
            QStringLiteral("I accept that there is a 6 month waiting period for causes of death due"),
            QStringLiteral("to natural illnesses."),
            QStringLiteral("I accept that unnatural / accidental death cover will commence after"),
            QStringLiteral("registration and receipt of the first premium by the HVX Group.")};
}

// Uses the full twelve lines; one more would be dropped by setBody without notice.
QStringList informationBody() {
    return {QStringLiteral("Premiums"),
            QStringLiteral("To be paid monthly before the 7th of each month."),
            QStringLiteral("Are payable monthly in advance and continuously as long as the member"),
            QStringLiteral("or any of his family members enjoy cover under the scheme."),
            QStringLiteral("Any benefits under the scheme can be immediatly cancelled if premiums are"),
            QStringLiteral("in arrears."),
            QStringLiteral("A period of grace of 15 days is permitted for the payment of premiums."),
            QStringLiteral("If the premium is not paid within this period brenvale life limited has"),
            QStringLiteral("the right to, subject to the provisions of the long term insurance act"),
            QStringLiteral("reject claims."),
            QStringLiteral("With all payments clients must obtain an official hvx group electronic"),
            QStringLiteral("receipt for any payment made at branch level.")};
}

// Eight lines; setBody blanks the last four labels.
QStringList clientBody() {
    return {QStringLiteral("I confirm that a contact stage letter, setting out the representatives "),
            QStringLiteral("particulars, has been made available to me."),
            QStringLiteral("I confirm that all required documents were fully completed prior"),
            QStringLiteral("to my signing them."),
            QStringLiteral("The different policy types were shown to me and the principal terms and"),
            QStringLiteral("conditions explained to me."),
            QStringLiteral("I have been informed of my monthly premium cost and penalties"),
            QStringLiteral("of non-payment.")};
}

QStringList complianceBody(const Applicant& a) {
    QStringList b(12);
    b[0] = QStringLiteral("Client objective : Take out funeral cover in order to cover burial costs.");
    b[1] = QStringLiteral("Affordability : Client can afford this policy.");
    // Only the exact answer "No" gives "None"; another answer, an empty one included, shows the
    // details as they were typed.
    b[2] = QStringLiteral("Current product experience : ") +
           (a.otherPolicies == QLatin1String("No") ? QStringLiteral("None") : a.otherDetails);
    b[9] = QStringLiteral("I declare that i have seen the main member");
    b[10] = QStringLiteral("and the member undertood the declaration.");
    b[11] = QStringLiteral("Cashier sign");
    return b;
}

QStringList cashierBody() {
    QStringList b(12);
    // The same words go on the first and the last body line, with ten blank lines between them.
    b[0] = b[11] = QStringLiteral("Cashier sign compliance");
    return b;
}

}  // namespace

// The states match the numbered ones that newMemberStep hands on. The heading is set only for "1";
// on the other pages it stays empty and so clears Label6 when setBody runs.
std::optional<Page> newMemberPage(const QString& state, const Applicant& a) {
    const QString compliance = QStringLiteral("HVX Group Compliance");
    QString windowTitle, padTitle, heading;
    QStringList body;
    if (state == QLatin1String("1")) {
        windowTitle = QStringLiteral("HVX Group Application for membership");
        padTitle = QStringLiteral("New Member");
        heading = QStringLiteral("Declaration");
        body = applicationBody();
    } else if (state == QLatin1String("2")) {
        windowTitle = QStringLiteral("HVX Group Important Information");
        padTitle = compliance;
        body = informationBody();
    } else if (state == QLatin1String("3")) {
        windowTitle = QStringLiteral("HVX Group Client Declaration");
        padTitle = QStringLiteral("New Member");
        body = clientBody();
    } else if (state == QLatin1String("4")) {
        windowTitle = padTitle = compliance;
        body = complianceBody(a);
    } else if (state == QLatin1String("5")) {
        windowTitle = padTitle = compliance;
        body = cashierBody();
    } else {
        // "debit" and "stop" end up here too, as they have no page in this function.
        return std::nullopt;
    }
    // The same name goes on the window and, as the subject, on the pad, so a new-member pad page
    // has four texts.
    const QString name = a.first + QLatin1Char(' ') + a.surname;
    const QDate j = a.joinDate;
    Page p;
    // The header labels are the ones declarationPage names as well, so neither kind of page leaves
    // the other's header standing. The date parts are not padded: 5 March 2024 reads 2024-3-5, and
    // an invalid date reads 0-0-0.
    p.window = {{QStringLiteral("Label7"), windowTitle},
                {QStringLiteral("Label8"), QStringLiteral("New Policy")},
                {QStringLiteral("Label9"), QStringLiteral("Join Date: %1-%2-%3").arg(j.year()).arg(j.month()).arg(j.day())},
                {QStringLiteral("Label10"), QStringLiteral("Policy Plan : ") + a.plan},
                {QStringLiteral("Label5"), QStringLiteral("Premium : ") + a.premium},
                {QStringLiteral("Label1"), QStringLiteral("Member : New")},
                {QStringLiteral("Label2"), QStringLiteral("Name : ") + name},
                {QStringLiteral("Label3"), QStringLiteral("ID Nr : ") + a.idNo},
                {QStringLiteral("Label4"), QStringLiteral("Contact : ") + a.cell}};
    setBody(p.window, heading, body);
    p.pad = pageFrame(padTitle, name);
    return p;
}

// --- the arrears declaration ---

QStringList declarationOpening(const QString& memberNo) {
    // declarationPage reads entries 0 to 2 by index, so the list must keep at least three; each
    // fills one header label.
    return {QStringLiteral("1. Notification is hereby given by the HVX Group Pty(Ltd) with regards to policy number ") +
                memberNo + QStringLiteral(" that"),
            QStringLiteral("premiums for the current month are required to be paid before closure of the 7th business day of each"),
            QStringLiteral("month, or policy benefits will be suspended and the policy may lapse.")};
}

QList<QStringList> declarationParagraphs(const QString& kind) {
    const QStringList late{
        QStringLiteral("In the event that premiums can only be paid between the 8th and last day of the month, notification"),
        QStringLiteral("is given that such premiums must be in advance for the month to follow.")};
    const QStringList twice{
        QStringLiteral("The policy is currently in arrears and requies a double (2X) premium to be paid in order"),
        QStringLiteral("to bring the policy up to date and un-suspend the policy benefits.")};
    const QStringList declares{
        QStringLiteral("The premium payer hereby declares that there is no outstanding claims in regards with un-reported "),
        QStringLiteral("deaths on this policy and the HVX Group places on record that it receives the arrear premium for"),
        QStringLiteral("the sole purpose of bringing the policy contributions up to date for policy benefits to be"),
        QStringLiteral("un-suspended and be made active from the date and time the premium was received.")};
    // The order within the list is the order on the page. Kind "2" is kind "1" with the
    // double-premium paragraph put in front.
    if (kind == QLatin1String("1")) return {late, declares};
    if (kind == QLatin1String("2")) return {twice, late, declares};
    return {};
}

// The window describes the member, while the pad carries the payer's name, as the person who signs
// may be someone else.
Page declarationPage(const Declaration& d) {
    Page p;
    const QStringList opening = declarationOpening(d.memberNo);
    // Label5 is named with an empty text to remove the premium line of a new-member page.
    p.window = {{QStringLiteral("Label7"), kDeclarationTitle},
                {QStringLiteral("Label8"), opening[0]},
                {QStringLiteral("Label9"), opening[1]},
                {QStringLiteral("Label10"), opening[2]},
                {QStringLiteral("Label5"), QString()},
                {QStringLiteral("Label1"), QStringLiteral("Member : ") + d.memberNo},
                {QStringLiteral("Label2"), QStringLiteral("Name : ") + d.initials + QLatin1Char(' ') + d.surname},
                {QStringLiteral("Label3"), QStringLiteral("ID Nr : ") + d.idNo},
                {QStringLiteral("Label4"), QStringLiteral("Contact : ") + d.cell}};
    // The heading and body: the paragraphs' lines, an empty line between paragraphs.
    const QList<QStringList> paragraphs = declarationParagraphs(d.kind);
    // Another kind has no paragraphs; Label6 and the body labels are then not named and keep what
    // they showed.
    if (!paragraphs.isEmpty()) {
        QStringList lines;
        for (const QStringList& para : paragraphs) {
            // The check for an empty list keeps the blank line between paragraphs and off the top.
            // Kind "2" comes to 2 + 1 + 2 + 1 + 4 = 10 lines.
            if (!lines.isEmpty()) lines << QString();
            lines << para;
        }
        // The first line goes to Label6, which leaves 9 body lines for kind "2" and 6 for kind
        // "1", within the twelve that setBody shows.
        const QString heading = lines.takeFirst();
        setBody(p.window, heading, lines);
    }
    p.pad = pageFrame(QStringLiteral("Policy Declaration"), d.payer);
    return p;
}

}  // namespace signature
