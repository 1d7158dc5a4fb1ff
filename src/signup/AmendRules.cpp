/*
 * Turns change-type codes, member data and stored requests into the texts, choices, dates and
 * premiums of policy amendments; it reads rows but writes nothing. The name lookups share one
 * table keyed by change type. detail() sorts a request's cv1 to cv9 into captioned rows by type,
 * and noteText() flattens that result into the member note that castVote() stores. Some choice
 * texts are compared word for word when a request is applied, so their wording is part of the
 * contract with Apply.
 */
#include "signup/AmendRules.h"

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "signature/Api.h"

namespace amend {

namespace {

// One change type with its two texts: the wording for the queue list and the wording above the
// detail view.
struct Names {
    int code;
    const char* queue;
    const char* heading;
};
// The codes have gaps (no 16, none from 19 to 22), so the table is searched by code and never
// indexed. The two texts differ for codes 5, 12 and 23.
constexpr Names kNames[] = {
    {2, "Add dependent", "Add dependent"},
    {3, "Add dependent no waiting period", "Add dependent no waiting period"},
    {4, "Cancel dependent", "Cancel dependent"},
    {5, "Change plan", "Change policy plan"},
    {6, "Change payment method to cash", "Change payment method to cash"},
    {7, "Change payment method to debit order", "Change payment method to debit order"},
    {8, "Change payment method to stop order", "Change payment method to stop order"},
    {9, "Change payment method to pensioners", "Change payment method to pensioners"},
    {10, "Change bank details", "Change bank details"},
    {11, "Change main member details", "Change main member details"},
    {12, "Change dependant details", "Change dependent details"},
    {13, "Main member deceased", "Main member deceased"},
    {14, "Receive proof of registration, over 21", "Receive proof of registration, over 21"},
    {15, "Cancel Policy", "Cancel Policy"},
    {17, "Receive proof of disability, over 21", "Receive proof of disability, over 21"},
    {18, "Rejoin dependent", "Rejoin dependent"},
    {23, "Join Express Plan", "Move child to express plan"},
};

// The pointer leads into the static table, so it stays valid; null means the code has no name,
// which both callers turn into an empty string.
const Names* namesOf(int code) {
    for (const Names& n : kNames)
        if (n.code == code) return &n;
    return nullptr;
}

// Exact match, case included: "Wife" is not found in a list that holds "WIFE".
bool in(const QString& s, std::initializer_list<const char*> list) {
    for (const char* t : list)
        if (s == QLatin1String(t)) return true;
    return false;
}

}  // namespace

// Apply::mainMember() compares cv1 with these same texts. A wording changed here alone would match
// no branch there, and the accepted request would then change nothing on the member.
const QStringList kMainMemberChoices = {
    QStringLiteral("Change main member name"),           QStringLiteral("Change main member surname"),
    QStringLiteral("Change main member id nr"),          QStringLiteral("Change main member gender"),
    QStringLiteral("Change main member title"),          QStringLiteral("Change main member marital status"),
    QStringLiteral("Change main member cell nr"),        QStringLiteral("Change main member postal address"),
    QStringLiteral("Change main member beneficiary"),
};

QString queueName(int code) {
    const Names* n = namesOf(code);
    return n ? QString::fromLatin1(n->queue) : QString();
}

QString detailHeading(int code) {
    const Names* n = namesOf(code);
    return n ? QString::fromLatin1(n->heading) : QString();
}

// Requests inserted by fileAmendment() set no MemberTranId, so they do not count as older even
// when their branch is empty.
bool olderForm(const db::Row& r) { return !r.str(u"MemberTranId").isEmpty() && r.str(u"branch").isEmpty(); }

bool castBy(const db::Row& r, int k, const QString& loginCode, const QString& displayName) {
    // A stored code settles the question: when it differs, the display name is not consulted, even
    // if it is the same.
    const QString code = r.str(QStringLiteral("vote%1code").arg(k));
    // Login codes are matched as the login matches them, without regard to case.
    if (!code.isEmpty()) return code.compare(loginCode, Qt::CaseInsensitive) == 0;
    const QString name = r.str(QStringLiteral("vote%1").arg(k));
    return !name.isEmpty() && name == displayName;
}

QString olderName(int code) {
    // Ordered by the older codes 1 to 8, so code 3 reads names[2], "telephone numbers". These
    // codes overlap the newer ones with other meanings.
    static const char* names[] = {"re-join",        "policy type change", "telephone numbers", "postal address",
                                  "add dependant",  "cancel dependant",   "activate dependant", "name and ID number"};
    return code >= 1 && code <= 8 ? QStringLiteral("Older request : ") + QLatin1String(names[code - 1]) : QStringLiteral("Older request");
}

QStringList amendmentTypes(const QStringList& warnings) {
    const QString dependent = QStringLiteral("Dependent"), main = QStringLiteral("Main Member Details");
    // Without warnings all four types are offered. With warnings the list narrows to what they
    // concern, main member first, and is empty when none of the labels below is among them.
    if (warnings.isEmpty()) return {dependent, QStringLiteral("Plan"), QStringLiteral("Payment Method"), main};
    QStringList out;
    auto any = [&](std::initializer_list<const char*> names) {
        for (const QString& w : warnings)
            if (in(w, names)) return true;
        return false;
    };
    // The postal-address, ID-number and cell-number warnings, and the beneficiary's.
    if (any({"Label165", "Label166", "Label167", "Label2619"})) out << main;
    // The dependants' age and ID warnings.
    if (any({"Label2607", "Label2608", "Label2609"})) out << dependent;
    return out;
}

QStringList amendmentChoices(const QString& type, const QString& plan, const QString& payMethod) {
    QStringList c;
    if (type == QLatin1String("Dependent")) {
        // These three plans lose the choices that add, re-join or plainly cancel a dependant: they
        // get 6 entries, where other plans get 11.
        const bool narrow = in(plan, {"CC Plan C Pensioner", "DD Plan D Old Age", "Express Plan"});
        if (!narrow) c << QStringLiteral("Add dependent with no waiting period") << QStringLiteral("Cancel dependent");
        c << QStringLiteral("Cancel dependent over 21") << QStringLiteral("Cancel spouse") << QStringLiteral("Update dependent")
          << QStringLiteral("Receive proof of registration, over 21") << QStringLiteral("Receive proof of disability, over 21");
        if (!narrow) c << QStringLiteral("Rejoin dependent");
        c << QStringLiteral("Move child to express plan");
        if (!narrow) c << QStringLiteral("Add spouse") << QStringLiteral("Add dependent");
    } else if (type == QLatin1String("Plan")) {
        // The member's present plan is not offered again. The old age and pensioner plans are
        // excluded from both lines, so their list stays empty.
        if (!in(plan, {"AA Plan A Economy", "DD Plan D Old Age", "CC Plan C Pensioner"})) c << QStringLiteral("Change plan to economy");
        if (!in(plan, {"BB Plan B Luxury", "DD Plan D Old Age", "CC Plan C Pensioner"})) c << QStringLiteral("Change plan to luxury");
    } else if (type == QLatin1String("Payment Method")) {
        // Upper-cased so the panel's spelling does not matter: "Debit Order" yields cash, stop
        // order and bank details, but not debit order again.
        const QString m = payMethod.toUpper();
        if (m != QLatin1String("CASH")) c << QStringLiteral("Change payment method to cash");
        if (m != QLatin1String("STOP ORDER")) c << QStringLiteral("Change payment method to stop order");
        if (m != QLatin1String("DEBIT ORDER")) c << QStringLiteral("Change payment method to debit order");
        else c << QStringLiteral("Change bank details");
    } else if (type == QLatin1String("Main Member Details")) {
        c << kMainMemberChoices << QStringLiteral("Main member deceased") << QStringLiteral("Cancel Policy");
    }
    return c;
}

QDate startMonth(const QDate& today) { return signature::effectiveMonth(today); }

qlonglong entryKey(const QString& entry) {
    // Walks back over the trailing digits: "CHILD 812" stops after the space and gives 812. An
    // entry without a final digit leaves an empty string, which converts to 0, as does a number
    // too large for the type.
    int i = entry.size();
    while (i > 0 && entry.at(i - 1) >= QLatin1Char('0') && entry.at(i - 1) <= QLatin1Char('9')) --i;
    return entry.mid(i).toLongLong();
}

int birthYear(const QString& idNo, const QDate& today) {
    bool ok = false;
    const int yy = idNo.left(2).toInt(&ok);
    // toInt() also accepts text such as "+5", so both characters are checked as digits. The length
    // test comes first because at() needs an existing position.
    if (!ok || idNo.size() < 2 || !idNo.at(0).isDigit() || !idNo.at(1).isDigit()) return 0;
    // In 2025 the digits 25 give 2025 and 26 gives 1926, so nobody is placed in a future year.
    return yy > today.year() - 2000 ? 1900 + yy : 2000 + yy;
}

QDate birthDate(const QString& idNo, const QDate& today) {
    const int year = birthYear(idNo, today);
    // Six characters are enough here; the rest of the ID number is not checked.
    if (!year || idNo.size() < 6) return {};
    // Impossible dates come out invalid: "850231" asks for 31 February 1985. Letters in the month
    // or day convert to 0, which is invalid too.
    return QDate(year, idNo.mid(2, 2).toInt(), idNo.mid(4, 2).toInt());
}

RelationPremium relationPremium(const QString& relation, int activeChildren, int activeSpouses) {
    // With 6 active children the next one costs "0", with 7 it costs "10". That "10" is more than
    // a price: detail() and Apply::addDependant() read it back from cv5 to tell an extra child
    // from an ordinary one.
    if (relation == QLatin1String("CHILD")) return {activeChildren < 7 ? QStringLiteral("0") : QStringLiteral("10"), false};
    if (in(relation, {"HUSBAND", "WIFE", "SPOUSE"})) {
        // One active spouse still allows another at "0"; with two the premium is empty and the
        // refusal is set.
        if (activeSpouses < kMaxSpouses) return {QStringLiteral("0"), false};
        return {QString(), true};
    }
    // An empty premium without the refusal flag tells the caller that the relation is unknown
    // here, not that the plan forbids it.
    return {};
}

int relationCodeOf(const QString& name) {
    // The first code whose name matches wins, and the comparison is exact.
    for (int code : {8, 6, 5, 4, 1, 7, 2, 3})
        if (name == signature::relationName(code)) return code;
    return 2;
}

Detail detail(const db::Row& r) {
    Detail d;
    const int code = int(r.toInt(u"changetype"));
    auto cv = [&](int n) { return r.str(QStringLiteral("cv%1").arg(n)); };
    // set() counts rows from 0, whereas values() takes the caption numbers from 1: values(3, 5)
    // fills rows 2 to 4 with captions and blank values.
    auto set = [&](int i, const QString& caption, const QString& value) { d.rows[size_t(i)] = {caption, value}; };
    auto values = [&](int from, int to) {
        for (int i = from; i <= to; ++i) set(i - 1, QStringLiteral("Value %1").arg(i), QString());
    };
    d.date = r.date(u"changedate1");
    d.dateCaption = QStringLiteral("Change Date");
    // Must come before the switch, because an older row's code would otherwise select the layout
    // of an unrelated change.
    if (olderForm(r)) {
        d.heading = olderName(code);
        for (int i = 1; i <= 4; ++i) set(i - 1, QStringLiteral("Value %1").arg(i), cv(i));
        d.dateCaption = QStringLiteral("Date");
        return d;
    }
    d.heading = detailHeading(code);
    switch (code) {
    case 23:
        set(0, QStringLiteral("Dependant"), cv(1));
        set(1, QStringLiteral("Title"), cv(2));
        values(3, 5);
        d.dateCaption = QStringLiteral("Date");
        break;
    case 13:
    case 15:
        set(0, QStringLiteral("Signed by"), cv(1));
        set(1, QStringLiteral("Relation"), cv(2));
        set(2, QStringLiteral("ID No"), cv(3));
        set(3, QStringLiteral("Cell Nr"), cv(4));
        values(5, 5);
        d.dateCaption = QStringLiteral("Date");
        // Replaces the changedate1 set above with the time the request was captured.
        d.date = r.date(u"datemod");
        break;
    case 4:
    case 14:
    case 17:
        set(0, QStringLiteral("Dependent"), cv(1));
        values(2, 5);
        d.dateCaption = QStringLiteral("Cancel Date");
        break;
    case 2:
    case 3:
        set(0, QStringLiteral("First Name"), cv(1));
        set(1, QStringLiteral("Last Name"), cv(2));
        set(2, QStringLiteral("Id Nr"), cv(3));
        set(3, QStringLiteral("Relation"), cv(5) == QLatin1String("10") ? QStringLiteral("CHILD - EXTRA") : cv(4));
        set(4, QStringLiteral("Premium"), cv(5));
        // For code 2 this row keeps an empty caption and value, so Gender stays in the last row
        // for both codes.
        if (code == 3) set(5, QStringLiteral("Prev Pol"), cv(6));
        set(6, QStringLiteral("Gender"), cv(7));
        d.dateCaption = QStringLiteral("Join Date");
        break;
    case 18:
        set(0, QStringLiteral("Name"), cv(1));
        d.dateCaption = QStringLiteral("Join Date");
        break;
    case 5:
        set(0, QStringLiteral("Change plan to"), cv(1));
        set(1, QStringLiteral("Value 2"), cv(2));
        set(2, QStringLiteral("Value 3"), cv(3));
        set(3, QStringLiteral("Value 4"), QString());
        set(4, QStringLiteral("Value 5"), cv(5));
        break;
    case 6:
        set(0, QStringLiteral("Change payment method to cash"), cv(1));
        for (int i = 2; i <= 7; ++i) set(i - 1, QStringLiteral("Value %1").arg(i), cv(i));
        break;
    case 7:
    case 10: {
        // Captions follow cv1 to cv7 in order, the same positions that Apply::debitOrder() reads.
        const char* captions[] = {"Account Holder", "Bank Name", "Branch Name", "Branch nr", "Account nr", "Deduction day", "Account type"};
        for (int i = 0; i < 7; ++i) set(i, QLatin1String(captions[i]), cv(i + 1));
        break;
    }
    case 8: {
        const char* captions[] = {"Employer 1", "Employer 2", "Payer Name", "Payer ID", "Salary Nr"};
        // The first five rows take cv1 to cv5; the two after them jump to cv8 and cv9.
        for (int i = 0; i < 5; ++i) set(i, QLatin1String(captions[i]), cv(i + 1));
        set(5, QStringLiteral("Rank"), cv(8));
        set(6, QStringLiteral("Paypoint"), cv(9));
        break;
    }
    case 9:
        for (int i = 1; i <= 3; ++i) set(i - 1, QStringLiteral("Value %1").arg(i), cv(i));
        for (int i = 4; i <= 7; ++i) set(i - 1, QString(), cv(i));
        break;
    case 11:
        set(0, cv(1), cv(2));
        // cv1 serves as the first caption and cv2 as its value, so the rest shift by one: "Value
        // 2" shows cv3 and "Value 4" shows cv5.
        for (int i = 2; i <= 4; ++i) set(i - 1, QStringLiteral("Value %1").arg(i), cv(i + 1));
        set(4, QString(), cv(6));
        d.wideCaption = true;
        break;
    case 12: {
        // Name, Surname and ID No carry their new value in cv3, other details in cv4;
        // Apply::updateDependant() reads them by the same split.
        const QString what = cv(2);
        set(0, what, cv(1));
        set(1, QStringLiteral("New ") + what, in(what, {"Name", "Surname", "ID No"}) ? cv(3) : cv(4));
        values(3, 4);
        break;
    }
    // An unlisted code still returns its date and caption, with empty rows.
    default:
        break;
    }
    return d;
}

QString noteText(const Detail& d, bool accepted, const QString& comments) {
    QStringList parts{d.heading, d.rows[0].value};
    // A rejection leaves out the second row's value. The seventh row is in neither note, and an
    // empty value still adds its separating space.
    if (accepted) parts << d.rows[1].value;
    for (int i : {2, 3, 4, 5}) parts << d.rows[size_t(i)].value;
    parts << ui::shortDate(d.date) << comments;
    return parts.join(QLatin1Char(' '));
}

QString currentPayment(int betmet) {
    // The numbers are the betmet values of lededata; Apply::payment() writes 1, 3, 6 and 10 of
    // them.
    switch (betmet) {
    case 1: return QStringLiteral("Current : Cash");
    case 2: return QStringLiteral("Current : Direct Deposit");
    case 3: return QStringLiteral("Current : Debit Order");
    case 6: return QStringLiteral("Current : Stop Order");
    case 9: return QStringLiteral("Current : Staff");
    case 10: return QStringLiteral("Current : Pensioners");
    default: return {};
    }
}

}  // namespace amend
