// The pages an amendment, its mandate and a post hand-over put on the pad and
// in the signature window.
#include "platform/ui/Ui.h"
#include "signature/AmendDocuments.h"
#include "signature/Documents.h"

namespace signature {

namespace {

using Line = QPair<QString, QString>;

// The member's lines beside the document.
void memberLines(WindowLines& w, const AmendMember& m) {
    // Appends to the list it is given, so the caller's own labels stay in front; both the
    // amendment and the post page end their headers this way. Label4 shows the cell held in
    // AmendMember, not the confirmedCell of an Amendment.
    w << Line{QStringLiteral("Label1"), QStringLiteral("Member : ") + m.lidno} << Line{QStringLiteral("Label2"), QStringLiteral("Name : ") + memberName(m)}
      << Line{QStringLiteral("Label3"), QStringLiteral("ID Nr : ") + m.idNo} << Line{QStringLiteral("Label4"), QStringLiteral("Contact : ") + m.cell};
}

// Writes the labels that are the same for every amendment code. It needs only the input's member,
// user, insurer and date, never the code, so amendmentPage can call it before choosing a case.
// AmendPageInput carries no amendment number, so Label8 is the caption alone.
void windowHeader(WindowLines& w, const AmendPageInput& in) {
    w << Line{QStringLiteral("Label7"), in.insurer + QStringLiteral(" Policy Amendment")}
      << Line{QStringLiteral("Label8"), QStringLiteral("Amendment Nr : ")}
      << Line{QStringLiteral("Label9"), QStringLiteral("Date : ") + dashDate(in.today)}
      << Line{QStringLiteral("Label10"), QStringLiteral("Policy Paid To : ") + dashDate(in.member.paidTo)}
      << Line{QStringLiteral("Label5"), QStringLiteral("Amendment done by : ") + in.user};
    memberLines(w, in.member);
}

// Gives the window text for code 11, with the choice itself as first line. The choice text decides
// which cv slots are read, and the slot differs by choice: a new name is in cv[2], a new surname
// in cv[3], while gender, title and marital status are in cv[1]. The array counts from 0, so cv[2]
// is the column cv3.
QStringList mainMemberBody(const Amendment& a) {
    const QString& k = a.choice;
    // The match is exact, including case and spaces. A choice reworded where it is captured must
    // be reworded here too, or it drops through to the beneficiary lines at the end.
    auto is = [&](const char* t) { return k == QLatin1String(t); };
    if (is("Change main member name")) return {k, QStringLiteral("Member name : ") + a.cv[2]};
    if (is("Change main member surname")) return {k, QStringLiteral("Member surname : ") + a.cv[3]};
    if (is("Change main member id nr")) return {k, QStringLiteral("Member id nr : ") + a.cv[2]};
    if (is("Change main member gender")) return {k, QStringLiteral("Member Gender : ") + a.cv[1]};
    if (is("Change main member title")) return {k, QStringLiteral("Member title : ") + a.cv[1]};
    if (is("Change main member marital status")) return {k, QStringLiteral("Marital status : ") + a.cv[1]};
    if (is("Change main member cell nr"))
        return {k, QStringLiteral("Cell nr : ") + a.cv[2], QStringLiteral("Home Nr") + a.cv[3], QStringLiteral("Work Nr") + a.cv[4]};
    if (is("Change main member postal address"))
        return {k, QStringLiteral("Care off : ") + a.cv[2], QStringLiteral("Box Nr : ") + a.cv[3], QStringLiteral("Town : ") + a.cv[4],
                QStringLiteral("Post code : ") + a.cv[5]};
    // Reached by any choice not matched above, not just by a beneficiary change; a new kind of
    // main member change therefore needs its own test before this return.
    return {k, QStringLiteral("Beneficiary name : ") + a.cv[2], QStringLiteral("Beneficiary id : ") + a.cv[3],
            QStringLiteral("Beneficiary relation : ") + a.cv[4]};
}

// The person who signs for a deceased member or a cancelled policy.
QStringList signerLines(const Amendment& a) {
    // Codes 13 and 15 share this layout: cv[0] to cv[3] describe the person signing, not the
    // member, whose details stand in Label1 to Label4.
    return {QStringLiteral("Amendmend done by : ") + a.cv[0], QStringLiteral("Relation : ") + a.cv[1], QStringLiteral("Id No : ") + a.cv[2],
            QStringLiteral("Cell Nr : ") + a.cv[3]};
}

}  // namespace

// Counts active dependants in one pass, sorting them by relation name rather than by code. The
// total can exceed the sum of the three groups: an active spouse, child and disabled child give a
// total of 3 with Spouse 1, Child 1 and Extra Child 0. An empty list gives zeros throughout.
QString dependantCountLine(const std::vector<ScheduleRow>& all) {
    int total = 0, spouses = 0, children = 0, extra = 0;
    for (const ScheduleRow& r : all) {
        // Upper-casing lets "Active" and "ACTIVE" both count; a row with any other status, or
        // none, is left out of the total as well as the groups.
        if (r.status.toUpper() != QLatin1String("ACTIVE")) continue;
        ++total;
        const QString rel = relationName(r.relation);
        // Whole names are compared, so "CHILD - EXTRA" and "CHILD - DISABLED" do not count as
        // "CHILD". A relation that fits no branch has already been added to the total.
        if (rel == QLatin1String("SPOUSE") || rel == QLatin1String("HUSBAND") || rel == QLatin1String("WIFE")) ++spouses;
        else if (rel == QLatin1String("CHILD")) ++children;
        else if (rel == QLatin1String("CHILD - EXTRA")) ++extra;
    }
    // Each arg fills the lowest marker still open, so the calls must stay in the order total,
    // spouses, children, extra.
    return QStringLiteral("Total Dependents : %1    Spouse : %2  Child : %3  Extra Child : %4").arg(total).arg(spouses).arg(children).arg(extra);
}

// Builds the window and the pad page together. Each case of the switch sets only the title,
// subject and body, and the shared steps after it lay them out; code 23 alone returns early with
// its own pad.
Page amendmentPage(const AmendPageInput& in) {
    const Amendment& a = in.a;
    Page p;
    windowHeader(p.window, in);
    const QString& choice = a.choice;
    // Stays empty for code 9 and for codes without a case, and that emptiness is what later takes
    // the title off the pad.
    QString title;
    int subjectX = 50;
    // The pad shows the chosen amendment unless a case replaces it; adding or cancelling a
    // dependant shows the dependant's name instead.
    QString subject = choice;
    QStringList body;
    const QString date = ui::shortDate(a.date);
    switch (a.code) {
    case 23:
        // The pad shows the title and the change only, with no line to sign on.
        setBody(p.window, QStringLiteral("Please amend my policy as follows : "),
                {choice, a.cv[0], QStringLiteral("I hereby confirm that i am the main member"),
                 QStringLiteral("and that all relevant information supplied by me is correct.")});
        // Placed by hand instead of through pageFrame, and returned at once so that the shared
        // layout below does not overwrite it.
        p.pad = {{50, 330, QStringLiteral("Update dependent")}, {40, 370, choice}};
        return p;
    case 12: {
        title = QStringLiteral("Policy Amendment : Update dependent");
        struct F { const char* field; const char* to; const char* label; bool typed; };
        // The last column tells where the new value is stored: cv[2] for typed fields, cv[3] for
        // relation and gender. With cv[0] "Anna" and cv[1] "Gender", the body reads "Update
        // dependent Anna gender to" and then "new gender : " with cv[3].
        static constexpr F fields[] = {{"Name", " name to", "new name : ", true},
                                       {"Surname", " surname to", "new surname : ", true},
                                       {"ID No", " ID No to", "new ID No : ", true},
                                       {"Relation", " relation to", "new relation : ", false},
                                       {"Gender", " gender to", "new gender : ", false}};
        // The field names differ from one another, so at most one row matches; if cv[1] matches
        // none, the body stays empty.
        for (const F& f : fields)
            if (a.cv[1] == QLatin1String(f.field))
                body = {QStringLiteral("Update dependent ") + a.cv[0] + QLatin1String(f.to),
                        QLatin1String(f.label) + (f.typed ? a.cv[2] : a.cv[3])};
        break;
    }
    case 11:
        title = QStringLiteral("Policy Amendment : Update Main Member");
        body = mainMemberBody(a);
        break;
    case 13:
        title = QStringLiteral("Policy Status Deceased");
        body = QStringList{QStringLiteral("Main member deceased , policy cancelled")} + signerLines(a);
        break;
    case 15:
        title = QStringLiteral("Cancel Policy");
        body = QStringList{QStringLiteral("Cancel Policy")} + signerLines(a);
        break;
    case 6:
        title = QStringLiteral("Policy Amendment : Cash Payments");
        body = {choice};
        break;
    case 7:
    case 10:
        title = a.code == 7 ? QStringLiteral("Policy Amendment : Debit Order") : QStringLiteral("Policy Amendment : Bank details");
        // The slots are not in reading order: the account type is cv[6] and the deduction day
        // cv[5]. The branch code in cv[3] is not shown here but appears on the debit-order
        // mandate, which reads the same slots.
        body = {choice, QStringLiteral("Acc Holder : ") + a.cv[0] + QStringLiteral(" / Bank : ") + a.cv[1],
                QStringLiteral("Branch : ") + a.cv[2] + QStringLiteral(" / Acc Nr : ") + a.cv[4],
                QStringLiteral("Acc Type : ") + a.cv[6] + QStringLiteral(" / Deduction day : ") + a.cv[5], QStringLiteral("Start Date : ") + date};
        break;
    case 8:
        title = QStringLiteral("Policy Amendment : Stop Order");
        body = {choice, QStringLiteral("Employer name 1 : ") + a.cv[0] + QStringLiteral(" / Employer name 2 : ") + a.cv[1],
                QStringLiteral("Payer name : ") + a.cv[2] + QStringLiteral(" / Payer id : ") + a.cv[3], QStringLiteral("Salary nr : ") + a.cv[4],
                QStringLiteral("Start Date : ") + date};
        break;
    case 9:
        // Leaves the title unset on purpose of the layout step below, which drops the title entry
        // for this code.
        body = {choice, QStringLiteral("Start Date : ") + date};
        break;
    case 14:
    case 17:
    case 18:
        title = QStringLiteral("Update dependent");
        // These codes start the pad's subject at 40 rather than 50.
        subjectX = 40;
        body = {choice, a.cv[0]};
        break;
    case 5:
        title = QStringLiteral("Policy Amendment : Change Plan.");
        body = {choice};
        break;
    case 4:
        title = QStringLiteral("Policy Amendment : Cancel dependent.");
        subject = QStringLiteral("Name : ") + a.cv[0];
        // The empty string leaves a blank line before the count. The count follows the statuses in
        // the list as passed in, so the dependant being cancelled is still included while its row
        // says active.
        body = {QStringLiteral("Cancel Dependent : ") + a.cv[0], QString(), dependantCountLine(in.dependants)};
        break;
    case 2:
    case 3:
        title = QStringLiteral("Policy Amendment : Add Dependent.");
        subject = QStringLiteral("Name : ") + a.cv[0] + QLatin1Char(' ') + a.cv[1];
        body = {QStringLiteral("Add Dependent : ") + a.cv[0] + QLatin1Char(' ') + a.cv[1] + QStringLiteral("  Id Nr : ") + a.cv[2],
                QStringLiteral("Relation : ") + a.cv[3] + QStringLiteral("  Join Date : ") + dashDate(a.date) +
                    QStringLiteral("  Premium Increase : ") + a.cv[4],
                dependantCountLine(in.dependants)};
        break;
    default:
        break;
    }
    setBody(p.window, QStringLiteral("Please amend my policy as follows : "), body);
    // The removal below relies on the order in which pageFrame returns its texts, with the title
    // at index 2; a change to that order must be matched there.
    p.pad = pageFrame(title, subject, subjectX);
    // The pensioner page has no title: the line, the prompt and the change only.
    if (title.isEmpty()) p.pad.removeAt(2);
    return p;
}

// Fills the same labels as the amendment header, with Label7 left empty, and puts the item both in
// the window body and on the pad as the subject.
Page postReceivedPage(const PostPageInput& in) {
    Page p;
    p.window << Line{QStringLiteral("Label7"), QString()} << Line{QStringLiteral("Label8"), QStringLiteral("Post Received")}
             << Line{QStringLiteral("Label9"), QStringLiteral("Date : ") + dashDate(in.today)}
             << Line{QStringLiteral("Label10"), QStringLiteral("Policy Paid To : ") + dashDate(in.member.paidTo)}
             << Line{QStringLiteral("Label5"), QStringLiteral("Post given by : ") + in.user};
    memberLines(p.window, in.member);
    setBody(p.window, QStringLiteral("Post received : "), {in.item});
    p.pad = pageFrame(QStringLiteral("Receive Post"), in.item, 40);
    return p;
}

// Uses the premium passed in, not the mandatePremium of the amendment. The cv slots mean what they
// mean on the amendment page of the matching payment change, so both must change together. Only
// the debit order reads the company.
Page amendmentMandatePage(MandateKind kind, const Amendment& a, const AmendMember& m, const QString& premium, const AmendCompany& c) {
    Page p;
    // With a date of 2016-3-1 the stop order says "March 2016" both for the first deduction and
    // for the monthly ones after it.
    const QString month = monthYear(a.date);
    if (kind == MandateKind::Stop) {
        p.window << Line{QStringLiteral("Label7"), QStringLiteral("Stop Order Authority")};
        setBody(p.window, QStringLiteral("Deduction and pay - over authority : funeral insurance"),
                {QStringLiteral("I the undersigned : ") + m.initials + QLatin1Char(' ') + m.surname,
                 QStringLiteral("Identity No ") + m.idNo + QStringLiteral("    Salary Nr ") + a.cv[4],
                 QStringLiteral("hereby autorize the accountant of the department of ") + a.cv[0],
                 QStringLiteral("to deduct R ") + premium + QStringLiteral(" (premium and stamp duty) for the month of ") + month,
                 QStringLiteral("and monthly with effect from ") + month + QStringLiteral(" the premium of R ") + premium,
                 QStringLiteral("Reference number (policy number) ") + m.lidno});
        p.pad = pageFrame(QStringLiteral("Stop Order Authority"), a.choice);
    } else if (kind == MandateKind::Debit) {
        p.window << Line{QStringLiteral("Label7"), QStringLiteral("Debit Order Authority")};
        // The heading and the body lines form one running sentence, so the first body line
        // continues where the premium ends.
        setBody(p.window, QStringLiteral("Hereby authorize ") + c.longName + QStringLiteral(" to deduct an insurance premium of R ") + premium,
                {QStringLiteral("from my bank account in respect of policy number ") + m.lidno,
                 QStringLiteral("Bank ") + a.cv[1] + QStringLiteral("     Branch ") + a.cv[2],
                 QStringLiteral("Account nr ") + a.cv[4] + QStringLiteral("     Account type ") + a.cv[6],
                 QStringLiteral("Branch code ") + a.cv[3] + QStringLiteral("     Account holder ") + a.cv[0],
                 QStringLiteral("Deduction will be done on day ") + a.cv[5] + QStringLiteral(" of each and every month commencing ") +
                     ui::shortDate(a.date)});
        p.pad = pageFrame(QStringLiteral("Debit Order Authority"), a.choice);
    } else {
        // The window keeps the amendment page signed before it.
        p.pad = pageFrame(QStringLiteral("Pensioner Deduction Authority"), a.choice);
    }
    return p;
}

}  // namespace signature
