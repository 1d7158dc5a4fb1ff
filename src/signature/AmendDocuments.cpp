/*
 * Composes the papers of a policy amendment as plain positioned text: the signed document, the
 * mandates for stop and debit orders, the cashier's slip and two smaller papers, the Express-plan
 * receipt and the note for post handed over. An AmendFiling carries all the input. The signed
 * papers collect PlacedText entries in a list, close it with foot() and hand it with the signature
 * to placedDocument(), which gives the PDF. The slip is described by a Slip, turned into numbered
 * lines by slipLines() and put on a canvas later by drawAmendmentSlip(). Heights on the page count
 * upwards from the bottom, while slip lines count downwards from the top.
 */
#include "signature/AmendDocuments.h"

#include <QtCore/QRegularExpression>
#include <optional>
#include <utility>

#include "platform/print/Canvas.h"
#include "platform/ui/Ui.h"
#include "signature/Documents.h"

namespace signature {

// --- shared forms ---

int amendmentCode(const QString& c) {
    // Choices that share a code share a branch in amendmentDocument(), which prints the chosen
    // text where the wording has to differ. The match is exact, case included, so these texts must
    // stay equal to what the chooser offers.
    static const std::pair<const char*, int> codes[] = {
        {"Add dependent", 2},
        {"Add spouse", 2},
        {"Add dependent with no waiting period", 3},
        {"Cancel dependent", 4},
        {"Cancel spouse", 4},
        {"Cancel dependent over 21", 4},
        {"Change plan to economy", 5},
        {"Change plan to luxury", 5},
        {"Change payment method to cash", 6},
        {"Change payment method to debit order", 7},
        {"Change payment method to stop order", 8},
        {"Change payment method to pensioners", 9},
        {"Change bank details", 10},
        {"Change main member name", 11},
        {"Change main member surname", 11},
        {"Change main member id nr", 11},
        {"Change main member gender", 11},
        {"Change main member title", 11},
        {"Change main member marital status", 11},
        {"Change main member cell nr", 11},
        {"Change main member postal address", 11},
        {"Change main member beneficiary", 11},
        {"Update dependent", 12},
        {"Main member deceased", 13},
        {"Receive proof of registration, over 21", 14},
        {"Cancel Policy", 15},
        {"Receive proof of disability, over 21", 17},
        {"Rejoin dependent", 18},
        {"Move child to express plan", 23},
    };
    for (const auto& [text, code] : codes)
        if (c == QLatin1String(text)) return code;
    // Code 0 stands for a text not in the table; amendmentDocument() has no branch for it and
    // throws.
    return 0;
}

// Empty parts keep their blanks: without a title the name starts with a space.
QString memberName(const AmendMember& m) { return m.title + QLatin1Char(' ') + m.initials + QLatin1Char(' ') + m.surname; }

// Codes count from 1, so 1 is SPOUSE and 8 is CHILD - DISABLED. Any other code gives an empty text
// instead of reading outside the table.
QString relationName(int code) {
    static const char* names[] = {"SPOUSE", "CHILD", "WIFE", "HUSBAND", "PARENT", "STUDENT", "CHILD - EXTRA", "CHILD - DISABLED"};
    return code >= 1 && code <= 8 ? QString::fromLatin1(names[code - 1]) : QString();
}

// Up to and including the 15th an amendment counts from the first of the running month, after that
// from the first of the next. 15 March gives 1 March, 16 March gives 1 April, and 16 December
// gives 1 January of the next year, as addMonths carries the year.
QDate effectiveMonth(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    return today.day() <= 15 ? first : first.addMonths(1);
}

// Keeps the digits 0 to 9 in their order and drops the rest, digits of other scripts included:
// "12-3 a4" becomes "1234".
QString digitsOf(const QString& text) {
    QString out;
    for (QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) out += ch;
    return out;
}

// Month and day are not padded, so the fifth of March ends in "-3-5". An invalid date gives an
// empty text, which leaves the caption before it standing alone.
QString dashDate(const QDate& d) {
    return d.isValid() ? QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day()) : QString();
}


namespace {

using Lines = QList<PlacedText>;

// The day is fixed text and the day of `d` is ignored. The callers pass the result of
// effectiveMonth(), which is the first of a month already.
QString firstOfMonth(const QDate& d) { return QStringLiteral("01/%1/%2").arg(d.month()).arg(d.year()); }

// One row of the document's schedule. A relation code outside 1 to 8 leaves two blanks in a row
// between surname and id number.
QString scheduleLine(const ScheduleRow& r) {
    return r.initials + QLatin1Char(' ') + r.surname + QLatin1Char(' ') + relationName(r.relation) + QLatin1Char(' ') + r.idNo;
}

// The dependant a chooser entry names: the record number that ends it.
qlonglong keyOf(const QString& entry) {
    // Walks back from the end while there are digits: for "A B 1042", i goes from 8 to 4 and the
    // result is 1042. Digits earlier in the entry do not count. An entry that does not end in
    // digits gives 0, which then matches no row unless one has the number 0.
    int i = entry.size();
    while (i > 0 && entry.at(i - 1).isDigit()) --i;
    return entry.mid(i).toLongLong();
}

// Four rows in two columns, the first at height 770. With a step of 20 the last is at 710, with 18
// at 716, so the text below has to start under that. The caller supplies what differs between an
// amendment and a post receipt: the first and last left entries and the contact.
void header(Lines& l, const AmendFiling& f, int step, const QString& firstLeft, const QString& lastLeft, const QString& contact) {
    const AmendMember& m = f.member;
    const QString left[] = {firstLeft, QStringLiteral("Date : ") + dashDate(f.now.date()),
                            QStringLiteral("Policy Paid To : ") + dashDate(m.paidTo), lastLeft};
    const QString right[] = {QStringLiteral("Member : ") + m.lidno, QStringLiteral("Name : ") + memberName(m),
                             QStringLiteral("ID Nr : ") + m.idNo, QStringLiteral("Contact : ") + contact};
    for (int i = 0; i < 4; ++i) {
        l.push_back({40, 770 - i * step, left[i]});
        l.push_back({350, 770 - i * step, right[i]});
    }
}

// Adds the title above the common header. The contact is the member's stored cell number;
// postReceivedDocument() passes one of its own and so calls header() directly.
void amendmentHeader(Lines& l, const AmendFiling& f, int step) {
    l.push_back({20, 800, f.company.insurer + QStringLiteral(" Policy Amendment"), 12});
    header(l, f, step, QStringLiteral("Amendment Nr : ") + QString::number(f.number),
           QStringLiteral("Amendment done by : ") + f.company.user, f.member.cell);
}

// "end page.", the signature block and, by the caller, the picture.
void foot(Lines& l, const AmendFiling& f, const QString& signer) {
    // Adds to the list, so it has to run before the list goes to placedDocument(). The signer is
    // the policy holder on amendments and mandates, and the receiver on a post receipt.
    l.push_back({20, 10, QStringLiteral("end page.")});
    // The three entries after this are read without a check, so blockLines() has to return at
    // least three lines.
    const QStringList b = blockLines({f.company.branch, monthYear(f.now.date()), signer}, f.now);
    l.push_back({320, 46, b[0]});
    l.push_back({320, 28, b[1]});
    l.push_back({320, 10, b[2]});
}

// The wording is printed as it stands here, with the company's names and telephone filled in. It
// makes 18 lines; schedule() sets them one step apart, so a line added here makes the page that
// much longer.
QStringList closingLines(const AmendCompany& c) {
    return {QStringLiteral("It is the policy holder's responsiblity to immediately"),
            QStringLiteral("inform ") + c.insurer + QStringLiteral(" Administrators , in writing, if any details of"),
            QStringLiteral("dependents reflect as per the schedule above is incorrect."),
            QStringLiteral("Failure to comply with this requirement might result in"),
            QStringLiteral("invalid claim."),
            QStringLiteral("The policyholder hereby declare by signing this amendment"),
            QStringLiteral("form that the policyholder is the biological parent or "),
            QStringLiteral("the court appointed legal guardian of the child / children"),
            QStringLiteral("stipulated above. If neither then child / children cannot"),
            QStringLiteral("be covered as dependents on this policy. Proof need to be"),
            QStringLiteral("submitted at claim stage."),
            QStringLiteral("Members to regard this amendment policy document as the active"),
            QStringLiteral("and current authorized policy document that is in effect,"),
            QStringLiteral("unless ") + c.longName + QStringLiteral(" inform the policy holder"),
            QStringLiteral(", within 60 days, by means of written or sms communication"),
            QStringLiteral(", that this requested amendment was declined."),
            QStringLiteral("Any queries please contact HEAD OFFICE at ") + c.headOfficeTel,
            QStringLiteral("during 08h00 - 16h00 monday to friday.")};
}

// How the schedule walks down the page.
enum class Walk {
    DrawThenDrop,   // a row at the running position, then one row lower
    RaiseFirst,     // one point higher first, then as DrawThenDrop
    DropFirst,      // one row lower first, then the row; no "No dependents"
};

// `lead` is drawn only with Walk::DropFirst; the other two ways ignore it.
struct Schedule {
    int top = 0;                  // the first notice line
    int step = 20;
    Walk walk = Walk::DrawThenDrop;
    std::optional<QString> lead;  // a row drawn at the first position before the others (a new dependant)
};

// The notices, "Official document", the heading, the dependants and the closing
// paragraphs; none: the member has no dependant on cover at all.
void schedule(Lines& l, const AmendCompany& c, const Schedule& s, const QStringList& rows, bool none) {
    // Takes the rows ready made, so that callers can leave out or change a dependant first. `none`
    // has no effect with Walk::DropFirst.
    const QString notices[] = {QStringLiteral("Please note the above change/s will be done on the effective date"),
                               QStringLiteral("stipulated above. Please save guard this slip as proof. You may be"),
                               QStringLiteral("asked to provide a copy at any given stage."), QStringLiteral("Official document"),
                               QStringLiteral("The amendment policy schedule reflects the following dependents :")};
    // y is the running height. From a top of 560 with a step of 20 the five notices stand at 560
    // down to 480, and y is left at 460 for the first row.
    int y = s.top;
    for (const QString& n : notices) {
        l.push_back({40, y, n});
        y -= s.step;
    }
    // Here the position after the notices belongs to the lead. From a top of 600 the lead stands
    // at 500 and the first row at 480; without a lead, 500 stays empty.
    if (s.walk == Walk::DropFirst) {
        if (s.lead) l.push_back({40, y, *s.lead});
        for (const QString& r : rows) {
            y -= s.step;
            l.push_back({40, y, r});
        }
    } else if (none) {
        l.push_back({40, y, QStringLiteral("No dependents")});
        y -= s.step;
    } else {
        for (const QString& r : rows) {
            // The extra point is added for each row, so rows lie one point closer than the step:
            // with a top of 598 and a step of 18 they stand at 509, 492 and so on, 17 apart.
            if (s.walk == Walk::RaiseFirst) ++y;
            l.push_back({40, y, r});
            y -= s.step;
        }
    }
    // How much room this leaves depends on the walk. After DropFirst y is still on the last row,
    // so one row stays empty before the closing text; after the other walks y is already one step
    // lower, and two stay empty.
    y -= 2 * s.step;
    for (const QString& line : closingLines(c)) {
        l.push_back({40, y, line});
        y -= s.step;
    }
}

// --- the notification slip ---

// One dependant of the slip's schedule; none: left out, which still takes the empty row before it.
using SlipRow = std::optional<std::pair<QString, QString>>;

// The slip is narrower in wording than the document, so what scheduleLine() puts in one row is
// split here into two lines: the name, then relation and id number.
SlipRow slipRow(const ScheduleRow& r) {
    return std::make_pair(r.initials + QLatin1Char(' ') + r.surname, relationName(r.relation) + QLatin1Char(' ') + r.idNo);
}

// What differs between the slips of the various amendments; slipLines() supplies the rest. The
// defaults suit the common case of listing the dependants as they are.
struct Slip {
    // At most four entries: slipLines() adds five notice lines after them, and 19 + 4 + 5 = 28 is
    // where the fixed heading starts. A fifth entry would have the last notice line overwritten.
    QStringList own;              // from line 19: the change line and what follows before the notices
    SlipRow lead;                 // a new dependant, on lines 31 and 32 before the others
    std::vector<SlipRow> rows;
    bool none = false;            // the query found no dependant
    int noneLine = 30;
    int gap = 2;                  // lines between the schedule and the closing paragraphs
    QString planLine;             // in place of the member's plan, when set
};

// Lengthens the list with empty lines up to `at` and then sets that line, replacing what was
// there. This lets slipLines() work with fixed line numbers and leave gaps between them.
void put(QStringList& lines, int at, const QString& text) {
    while (lines.size() <= at) lines << QString();
    lines[at] = text;
}

// Takes the Slip by value because it adds the notice lines to `own`; the caller's copy stays as it
// was.
QStringList slipLines(const AmendFiling& f, Slip s) {
    const AmendCompany& c = f.company;
    QStringList l;
    put(l, 1, c.header.value(0));
    put(l, 3, c.header.value(1));
    put(l, 5, c.header.value(2));
    put(l, 8, QStringLiteral("Amendment notification for ") + c.insurer + QLatin1Char('.'));
    put(l, 9, QStringLiteral("Reference Nr : ") + QString::number(f.number));
    put(l, 10, QStringLiteral("Date : ") + ui::shortDate(f.now.date()));
    put(l, 11, QStringLiteral("Policy number : ") + f.member.lidno);
    put(l, 12, s.planLine.isEmpty() ? QStringLiteral("Plan type :") + f.member.plan : s.planLine);
    put(l, 13, QStringLiteral("Main member initial and surname"));
    put(l, 14, f.member.initials + QLatin1Char(' ') + f.member.surname);
    put(l, 15, QStringLiteral("Cashier : ") + c.user);
    put(l, 17, QStringLiteral("Member request the following changes"));
    put(l, 18, QStringLiteral("to be done on policy :"));
    s.own << QStringLiteral("Please not that the above change/s") << QStringLiteral("will be done on the effective date")
          << QStringLiteral("stipulated above. Please save guard") << QStringLiteral("this slip as proof. You may be asked")
          << QStringLiteral("to provide a copy at any given stage.");
    for (int i = 0; i < s.own.size(); ++i) put(l, 19 + i, s.own[i]);
    put(l, 28, QStringLiteral("Official dependants on cover"));
    put(l, 29, QStringLiteral("schedule document."));
    int n = 30;
    // `none` is tested before the lead and the rows and hides both. A caller with a lead must
    // therefore clear it.
    if (s.none) {
        put(l, s.noneLine, QStringLiteral("No dependents"));
        n = s.noneLine + 1;
    } else {
        if (s.lead) {
            put(l, 31, s.lead->first);
            put(l, 32, s.lead->second);
            n = 33;
        }
        for (const SlipRow& r : s.rows) {
            ++n;
            if (!r) continue;
            put(l, n, r->first);
            put(l, ++n, r->second);
        }
    }
    n += s.gap;
    // Empty entries are the blank lines between paragraphs. The last entry holds a star and so is
    // not empty: it is printed four lines below the last sentence, and the slip reaches that far
    // down.
    const QStringList closing = {
        QStringLiteral("It is the policy holder's"),
        QStringLiteral("responsibility to immediatly inform"),
        c.insurer + QStringLiteral(" administrators, in writing, if"),
        QStringLiteral("any details of dependants reflect as"),
        QStringLiteral("per the schedule above is incorrect."),
        QStringLiteral("Failure to comply with this"),
        QStringLiteral("requirement might result in claims"),
        QStringLiteral("to be invalid."),
        QString(),
        QStringLiteral("The policy holder hereby"),
        QStringLiteral("declare by signing this amendment"),
        QStringLiteral("form that the policyholder is the"),
        QStringLiteral("biological parent or the court"),
        QStringLiteral("appointed legal guardian of the"),
        QStringLiteral("child / children stipulated above."),
        QStringLiteral("If neither then child / children"),
        QStringLiteral("cannot be covered as dependents"),
        QStringLiteral("on this policy. Proof need to be"),
        QStringLiteral("submitted at claim stage."),
        QString(),
        QStringLiteral("Members to regard "),
        QStringLiteral("this amendment policy document as"),
        QStringLiteral("the active and current authorized"),
        QStringLiteral("policy document that is in effect,"),
        QStringLiteral("unless ") + c.longName,
        QStringLiteral("inform the policy holder, within 60"),
        QStringLiteral("days, by means of written or sms"),
        QStringLiteral("communication, that this requested"),
        QStringLiteral("amendment was declined."),
        QString(),
        QStringLiteral("Any queries please contact"),
        QStringLiteral("HEAD OFFICE ") + c.headOfficeTel + QStringLiteral(" during"),
        QStringLiteral("08h00 - 16h00 monday to friday."),
        QString(),
        QStringLiteral("UNDERWRITTEN BY BRENVALE LIFE"),
        QString(),
        QString(),
        QString(),
        QStringLiteral(" *"),
    };
    for (int i = 0; i < closing.size(); ++i) put(l, n + i, closing[i]);
    return l;
}

// Every listed dependant on the slip.
std::vector<SlipRow> slipRows(const std::vector<ScheduleRow>& rows) {
    std::vector<SlipRow> out;
    for (const ScheduleRow& r : rows) out.push_back(slipRow(r));
    return out;
}

// The document's counterpart of slipRows(): the same dependants in the same order, one text each.
QStringList docRows(const std::vector<ScheduleRow>& rows) {
    QStringList out;
    for (const ScheduleRow& r : rows) out << scheduleLine(r);
    return out;
}

QString shortDate(const QDate& d) { return ui::shortDate(d); }

// Policy P1, word "Amendment", number 57 and branch North give "pol P1 Amendment 57 North
// branch.pdf". Policy number and word go in with a single arg() call, so a percent sign with a
// digit in the policy number is not taken for a place to fill with the word.
QString fileName(const AmendFiling& f, const QString& word) {
    return QStringLiteral("pol %1 %2 %3 %4 branch.pdf").arg(f.member.lidno, word).arg(f.number).arg(f.company.branch);
}
QString description(const AmendFiling& f, const QString& word) {
    return QStringLiteral("%1 %2 %3 branch").arg(word).arg(f.number).arg(f.company.branch);
}

const QString kAskAmend = QStringLiteral("Please amend my policy as follows : ");

// The change lines of a main-member change, from the fields as stored.
QStringList mainMemberLines(const Amendment& a) {
    // cv[0] holds the chosen change, and which of the other entries carry the new value depends on
    // it: a name is in cv[2], a surname in cv[3], a title in cv[1]. The longest answer has four
    // lines, which is all the room the caller has. A change not listed gives no lines.
    const QString& kind = a.cv[0];
    auto is = [&](const char* t) { return kind == QLatin1String(t); };
    if (is("Change main member name")) return {QStringLiteral("Change name to  : ") + a.cv[2]};
    if (is("Change main member surname")) return {QStringLiteral("Change surname to  : ") + a.cv[3]};
    if (is("Change main member id nr")) return {QStringLiteral("Change id nr to  : ") + a.cv[2]};
    if (is("Change main member gender")) return {QStringLiteral("Change gender to  : ") + a.cv[1]};
    if (is("Change main member title")) return {QStringLiteral("Change title to  : ") + a.cv[1]};
    if (is("Change main member marital status")) return {QStringLiteral("Change marital status to  : ") + a.cv[1]};
    if (is("Change main member cell nr"))
        return {QStringLiteral("Change cell nr to  : ") + a.cv[2], QStringLiteral("Change home nr to  : ") + a.cv[3],
                QStringLiteral("Change work nr to  : ") + a.cv[4]};
    if (is("Change main member postal address"))
        return {QStringLiteral("Care off  : ") + a.cv[2], QStringLiteral("Box nr  : ") + a.cv[3], QStringLiteral("Town  : ") + a.cv[4],
                QStringLiteral("Post code  : ") + a.cv[5]};
    if (is("Change main member beneficiary"))
        return {QStringLiteral("Beneficiary name  : ") + a.cv[2], QStringLiteral("Beneficiary id  : ") + a.cv[3],
                QStringLiteral("Beneficiary relation  : ") + a.cv[4]};
    return {};
}

// What a dependant update changes, by the field chosen.
struct UpdateField {
    // The text of cv[1] selects the entry, and the comparison is exact.
    const char* field;
    const char* docWord;     // after the entry on the document
    const char* padWord;     // after the entry on the pad's window
    const char* padValue;
    bool typed;              // the new value was typed (cv3), else chosen (cv4)
};
constexpr UpdateField kUpdateFields[] = {
    {"Name", " name", " name to", "new name : ", true},
    {"Surname", " surname", " surname to", "new surname : ", true},
    {"ID No", " ID No", " ID No to", "new ID No : ", true},
    {"Relation", " relation", " relation to", "new relation : ", false},
    {"Gender", " Gender", " gender to", "new gender : ", false},
};
// Null for a field not in the table, so callers check before use. The pointer leads into the
// constant table and stays valid.
const UpdateField* updateField(const QString& f) {
    for (const UpdateField& u : kUpdateFields)
        if (f == QLatin1String(u.field)) return &u;
    return nullptr;
}
// Entries count from 0 here: the typed value, cv3, is cv[2] and the chosen one, cv4, is cv[3]. An
// unknown field is treated as typed.
QString newValue(const Amendment& a) {
    const UpdateField* u = updateField(a.cv[1]);
    return u && !u->typed ? a.cv[3] : a.cv[2];
}

// The dependant being updated, shown with its new value.
ScheduleRow updated(ScheduleRow r, const Amendment& a) {
    // Works on a copy, so the row in the filing keeps its stored values. A new relation is not
    // applied here, because it comes as text while the row holds a code; amendmentDocument() puts
    // that text in itself. A change of gender does not show in the row at all.
    const QString f = a.cv[1], v = newValue(a);
    if (f == QLatin1String("Name")) r.initials = v;
    else if (f == QLatin1String("Surname")) r.surname = v;
    else if (f == QLatin1String("ID No")) r.idNo = v;
    return r;
}

}  // namespace

// --- the amendment document ---

SignedDocument amendmentDocument(const AmendFiling& f) {
    // The switch writes the part between header and foot and adjusts the slip, which starts out
    // with all dependants listed. A new code needs its branch here as well as its texts in
    // amendmentCode().
    const Amendment& a = f.a;
    const AmendCompany& c = f.company;
    const QDate today = f.now.date();
    const QDate effective = effectiveMonth(today);
    const int code = a.code;
    // Main-member and dependant changes use tighter rows, which lets their text start at 688
    // instead of 680 and gives room for more lines above the schedule.
    const int step = code == 11 || code == 12 ? 18 : 20;
    Lines l;
    amendmentHeader(l, f, step);
    QString word = QStringLiteral("Amendment");
    Slip slip;
    slip.rows = slipRows(f.schedule);
    slip.none = f.schedule.empty();
    const QString effectiveLine = QStringLiteral("Effective date for amendment :");
    bool printsSlip = true;

    switch (code) {
    case 2:
    case 3: {
        l << PlacedText{40, 680, kAskAmend}
          << PlacedText{40, 660, QStringLiteral("Add Dependent : ") + a.cv[0] + QLatin1Char(' ') + a.cv[1] + QStringLiteral("  Id Nr : ") + a.cv[2]}
          << PlacedText{40, 640, QStringLiteral("Relation : ") + a.cv[3] + QStringLiteral("  Join Date : ") + dashDate(a.date) +
                                     QStringLiteral("  Premium Increase : ") + a.cv[4]}
          << PlacedText{40, 620, QStringLiteral("Date : ") + firstOfMonth(effective)};
        // The new dependant is not taken from the schedule but built from the entered values and
        // drawn as the lead at height 500; the dependants in the schedule follow from 480.
        Schedule s{600, 20, Walk::DropFirst, a.cv[0] + QLatin1Char(' ') + a.cv[1] + QLatin1Char(' ') + a.cv[3] + QLatin1Char(' ') + a.cv[2]};
        schedule(l, c, s, docRows(f.schedule), false);
        slip.own = {a.choice, effectiveLine, monthYear(effective)};
        slip.lead = std::make_pair(a.cv[0] + QLatin1Char(' ') + a.cv[1], a.cv[3] + QLatin1Char(' ') + a.cv[2]);
        // Needed for a member's first dependant: the schedule is empty then, and slipLines() would
        // print "No dependents" and pass over the lead.
        slip.none = false;
        break;
    }
    case 18:
        l << PlacedText{40, 680, kAskAmend} << PlacedText{40, 660, QStringLiteral("Rejoin Dependent : ") + a.cv[0]}
          << PlacedText{40, 620, QStringLiteral("Date : ") + firstOfMonth(effective)};
        // The same walk as for a new dependant but without a lead, so the row at height 500 stays
        // empty. An empty schedule shows no "No dependents" on the document, since DropFirst does
        // not look at that flag; the slip does say it.
        schedule(l, c, {600, 20, Walk::DropFirst, std::nullopt}, docRows(f.schedule), false);
        slip.own = {QStringLiteral("Rejoin dependent"), effectiveLine, monthYear(effective)};
        break;
    case 4: {
        l << PlacedText{40, 680, kAskAmend} << PlacedText{40, 660, QStringLiteral("Cancel Dependent : ") + a.cv[0]}
          << PlacedText{40, 640, QStringLiteral("Date : ") + firstOfMonth(effective)};
        // Dependants with a cancellation waiting (this one among them) are not on cover any more.
        std::vector<ScheduleRow> staying;
        // For a cancellation the record number comes by itself in cv[1]; updates and moves to the
        // Express plan take it from the end of cv[0] with keyOf().
        const qlonglong key = a.cv[1].toLongLong();
        slip.rows.clear();
        for (const ScheduleRow& r : f.schedule) {
            const bool out = f.pendingCancels.count(r.tranid) > 0;
            if (!out) staying.push_back(r);
            // The slip also leaves out the dependant with this key, whereas the document goes by
            // pendingCancels alone. The filing must therefore have this cancellation in that set
            // already for the document to drop it.
            slip.rows.push_back(out || r.tranid == key ? SlipRow() : slipRow(r));
        }
        schedule(l, c, {620, 20, Walk::DrawThenDrop, std::nullopt}, docRows(staying), f.schedule.empty());
        slip.own = {a.choice, effectiveLine, monthYear(a.date)};
        break;
    }
    case 5:
        l << PlacedText{40, 680, kAskAmend} << PlacedText{40, 660, a.choice}
          << PlacedText{40, 580, QStringLiteral("Date : ") + shortDate(a.date)};
        schedule(l, c, {560, 20, Walk::DrawThenDrop, std::nullopt}, docRows(f.schedule), f.schedule.empty());
        // Replaces the stored plan on the slip with the one asked for. Any choice other than the
        // luxury text prints Economy.
        slip.planLine = a.choice == QLatin1String("Change plan to luxury") ? QStringLiteral("Plan type : Luxury")
                                                                           : QStringLiteral("Plan type : Economy");
        slip.own = {a.choice, effectiveLine, monthYear(a.date)};
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
        // The payment changes share the schedule from height 560, so none of the branches may
        // write below 580. Codes 7 and 10, the debit order and the bank details, end up in the
        // last branch and print the same fields.
        l << PlacedText{40, 680, kAskAmend} << PlacedText{40, 660, a.choice};
        const QString date = shortDate(a.date);
        if (code == 6) {
            l << PlacedText{40, 640, QStringLiteral("Date : ") + date};
            slip.own = {QStringLiteral("Payment method to cash"), effectiveLine, date};
        } else if (code == 9) {
            l << PlacedText{40, 640, QStringLiteral("Start date  : ") + date};
            slip.own = {QStringLiteral("Payment method to pensioners"), effectiveLine, monthYear(a.date)};
        } else if (code == 8) {
            l << PlacedText{40, 640, QStringLiteral("Employer name 1 : ") + a.cv[0] + QString(10, QLatin1Char(' ')) +
                                         QStringLiteral("Employer name 2 : ") + a.cv[1]}
              << PlacedText{40, 620, QStringLiteral("Payer name  : ") + a.cv[2]}
              << PlacedText{40, 600, QStringLiteral("Payer id  : ") + a.cv[3] + QStringLiteral("         Salary nr  : ") + a.cv[4]}
              << PlacedText{40, 580, QStringLiteral("Start date  : ") + date};
            printsSlip = false;   // with the mandate
        } else {
            l << PlacedText{40, 640, QStringLiteral("Account Holder  : ") + a.cv[0]}
              << PlacedText{40, 620, QStringLiteral("Bank  : ") + a.cv[1] + QStringLiteral(" / Branch : ") + a.cv[2]}
              << PlacedText{40, 600, QStringLiteral("Account nr  : ") + a.cv[4] + QStringLiteral("        Account type : ") + a.cv[6]}
              << PlacedText{40, 580, QStringLiteral("Deduction day  : ") + a.cv[5] + QStringLiteral("      Start date : ") + date};
            printsSlip = false;
        }
        schedule(l, c, {560, 20, Walk::DrawThenDrop, std::nullopt}, docRows(f.schedule), f.schedule.empty());
        break;
    }
    case 11: {
        l << PlacedText{40, 688, kAskAmend} << PlacedText{40, 670, a.cv[0]};
        // The change lines run from 652 in steps of 18, and the date stands at 580. Four lines
        // take 652, 634, 616 and 598; a fifth would land on the date.
        int y = 652;
        for (const QString& line : mainMemberLines(a)) {
            l << PlacedText{40, y, line};
            y -= 18;
        }
        l << PlacedText{40, 580, QStringLiteral("Date : ") + shortDate(a.date)};
        schedule(l, c, {562, 18, Walk::DrawThenDrop, std::nullopt}, docRows(f.schedule), f.schedule.empty());
        slip.own = {QStringLiteral("Update main member details"), effectiveLine, monthYear(a.date)};
        break;
    }
    case 12: {
        const UpdateField* u = updateField(a.cv[1]);
        l << PlacedText{40, 688, kAskAmend} << PlacedText{40, 670, a.choice}
          << PlacedText{40, 652, QStringLiteral("Change dependent ") + a.cv[0] + (u ? QString::fromLatin1(u->docWord) : QString())}
          << PlacedText{40, 634, QStringLiteral("to  : ") + newValue(a)}
          << PlacedText{40, 616, QStringLiteral("Date : ") + shortDate(a.date)};
        // Finds the one row to show with its new value. When no row has this number, all are
        // listed as stored.
        const qlonglong key = keyOf(a.cv[0]);
        QStringList rows;
        slip.rows.clear();
        for (const ScheduleRow& r : f.schedule) {
            if (r.tranid != key) {
                rows << scheduleLine(r);
                slip.rows.push_back(slipRow(r));
                continue;
            }
            const ScheduleRow n = updated(r, a);
            const bool relation = a.cv[1] == QLatin1String("Relation");
            // A new relation is used as the text that was chosen; otherwise the stored code is
            // turned into its name. Both the document row and the slip row are built from this, so
            // they agree.
            const QString rel = relation ? newValue(a) : relationName(r.relation);
            rows << n.initials + QLatin1Char(' ') + n.surname + QLatin1Char(' ') + rel + QLatin1Char(' ') + n.idNo;
            slip.rows.push_back(std::make_pair(n.initials + QLatin1Char(' ') + n.surname, rel + QLatin1Char(' ') + n.idNo));
        }
        schedule(l, c, {598, 18, Walk::RaiseFirst, std::nullopt}, rows, f.schedule.empty());
        slip.own = {QStringLiteral("Update dependent"), effectiveLine, shortDate(a.date)};
        // Changes the word in both the file name and the description, which are made after the
        // switch.
        word = QStringLiteral("Amend");
        break;
    }
    case 13:
    case 15:
        l << PlacedText{40, 680, kAskAmend} << PlacedText{40, 660, a.choice}
          << PlacedText{40, 640, code == 13 ? QStringLiteral("Please change policy status to deceased") : QStringLiteral("Please cancel policy")}
          << PlacedText{40, 620, QStringLiteral("Signed by : ") + a.cv[0] + QStringLiteral("    Relation : ") + a.cv[1]}
          << PlacedText{40, 600, QStringLiteral("Id No : ") + a.cv[2] + QStringLiteral("    Cell Nr : ") + a.cv[3]}
          << PlacedText{40, 580, QStringLiteral("Date : ") + firstOfMonth(effective)};
        slip.own = {code == 13 ? QStringLiteral("Main member deceased") : QStringLiteral("Cancel Policy"), effectiveLine, shortDate(a.date)};
        // The slip lists nobody: the policy ends.
        slip.none = true;
        slip.noneLine = 31;
        break;
    case 14:
    case 17:
        l << PlacedText{40, 680, kAskAmend} << PlacedText{40, 660, a.choice + QLatin1Char(' ') + a.cv[0]};
        schedule(l, c, {560, 20, Walk::RaiseFirst, std::nullopt}, docRows(f.schedule), f.schedule.empty());
        // The slip gives today's month and year, for instance "3/" and the year, and not the month
        // from effectiveMonth().
        slip.own = {a.choice, effectiveLine, QStringLiteral("%1/%2").arg(today.month()).arg(today.year())};
        break;
    case 23: {
        // Takes all digits out of the entry, leaving the name for the consent text and the slip.
        // The record number goes with them, so keyOf() below has to read cv[0] and not `child`.
        const QString child = QString(a.cv[0]).remove(QRegularExpression(QStringLiteral("[0-9]")));
        const AmendMember& m = f.member;
        l << PlacedText{40, 680, QStringLiteral("I hereby consent that my child, ") + child + QStringLiteral(" , ID No : ") + a.childId +
                                     QStringLiteral(" be removed")}
          << PlacedText{40, 660, QStringLiteral("from my policy as dependant and be covered on the Express Plan with his/her own policy number")}
          << PlacedText{40, 640, QStringLiteral("Join Date : ") + firstOfMonth(effective)}
          << PlacedText{40, 620, QStringLiteral("I hereby confirm that i am the main member")}
          << PlacedText{40, 600, QStringLiteral("and that all relevant information supplied by me is correct.")}
          << PlacedText{40, 580, QStringLiteral("Signed by : ") + memberName(m) + QStringLiteral("    Relation : Parent ")}
          << PlacedText{40, 560, QStringLiteral("Id No : ") + m.idNo + QStringLiteral("    Cell Nr : ") + a.confirmedCell};
        const qlonglong key = keyOf(a.cv[0]);
        slip.rows.clear();
        // The child is left out of the slip but still takes one empty line. The document lists no
        // dependants here, only the consent.
        for (const ScheduleRow& r : f.schedule) slip.rows.push_back(r.tranid == key ? SlipRow() : slipRow(r));
        slip.own = {QStringLiteral("Move child to express plan"), child, effectiveLine, shortDate(a.date)};
        slip.gap = 3;
        break;
    }
    default:
        // Reached for a code without a branch, such as 0 for an unknown choice. Nothing has been
        // produced by then, so the caller gets no half-made document.
        throw std::runtime_error("This amendment has no document");
    }
    foot(l, f, memberName(f.member));
    SignedDocument d;
    // The PDF is made from the list as it is now, so text added after this would be missing from
    // it. `layout` keeps the same list beside the PDF.
    d.pdf = placedDocument(l, f.signature, 300, 40, 200, 140);
    d.layout = l;
    d.fileName = fileName(f, word);
    d.description = description(f, word);
    // Codes 7, 8 and 10 get no slip from here; amendmentMandate() makes one for the order it
    // writes.
    if (printsSlip) d.slip = slipLines(f, slip);
    return d;
}

// --- the mandates ---

SignedDocument amendmentMandate(MandateKind kind, const AmendFiling& f) {
    // Reads the same cv entries as the payment branches of amendmentDocument(), and their meaning
    // depends on the kind: cv[4] is the salary number for a stop order and the account number for
    // a debit order. The dependants appear on the slip only.
    const Amendment& a = f.a;
    const AmendMember& m = f.member;
    const AmendCompany& c = f.company;
    const QString premium = a.mandatePremium;
    // Taken from the date entered with the amendment, not worked out by effectiveMonth(). The stop
    // order's wording and the slips of both kinds use it.
    const QString month = monthYear(a.date);
    Lines l;
    SignedDocument d;
    Slip slip;
    slip.rows = slipRows(f.schedule);
    slip.none = f.schedule.empty();
    if (kind == MandateKind::Stop) {
        l << PlacedText{100, 800, QStringLiteral("Brenvale Life"), 12}
          << PlacedText{80, 770, QStringLiteral("Administered by ") + c.longName}
          << PlacedText{70, 750, QStringLiteral("Deduction and pay - over authority : funeral insurance")}
          << PlacedText{40, 730, QStringLiteral("For use in respect of funeral insureance by all government departments in the republic of south africa")}
          << PlacedText{40, 710, QStringLiteral("I the undersigned :")}
          << PlacedText{40, 690, QStringLiteral("(a) Full name ") + m.initials + QLatin1Char(' ') + m.surname}
          << PlacedText{40, 670, QStringLiteral("(b) Rank ") + a.cv[7] + QStringLiteral("      (c) Salary Nr ") + a.cv[4]}
          << PlacedText{40, 650, QStringLiteral("(d) Headquarters ") + a.headquarters + QStringLiteral("     (e) Pay point ") + a.cv[8]}
          << PlacedText{40, 630, QStringLiteral("(f) Identity No ") + m.idNo}
          << PlacedText{40, 600, QStringLiteral("hereby autorize the accountant of the department of ") + a.cv[0]}
          << PlacedText{40, 580, QStringLiteral("to deduct R ") + premium + QStringLiteral(" (premium and stamp duty) for the month of ") + month}
          << PlacedText{40, 560, QStringLiteral("and monthly with effect from ") + month + QStringLiteral(" the premium of R ") + premium +
                                     QStringLiteral(" from my")}
          << PlacedText{40, 530, QStringLiteral("salary and to remit it to brenvale life / velto (deduction code ") + c.deductionCode +
                                     QStringLiteral(")( institution code ") + c.institutionCode + QLatin1Char(')')}
          << PlacedText{40, 510, QStringLiteral("Reference number (policy number) ") + m.lidno +
                                     QStringLiteral("from who i have obtained a funeral insurance policy.")}
          << PlacedText{40, 490, QStringLiteral("Should he relevant premium be adjusted by the brenvale life / velto according to the policy i agree that")}
          << PlacedText{40, 470, QStringLiteral("the adjusted premium (including stamp duty) may be deducted from my salary acount, until such time as")}
          << PlacedText{40, 450, QStringLiteral("I or brenvale life / velto cancel this authority in writing or until i substitute it with a new authority")};
        // Built here and not with fileName(), because this name starts with the policy number and
        // has no "pol" before it. The debit order does use fileName().
        d.fileName = QStringLiteral("%1 Stop Order %2 %3 branch.pdf").arg(m.lidno).arg(f.number).arg(c.branch);
        d.description = description(f, QStringLiteral("Stop Order"));
        slip.own = {QStringLiteral("Payment method to stop order"), QStringLiteral("Effective date for amendment :"), month};
    } else {
        // The start date is written day first in the text below, unlike dashDate(), and an invalid
        // date leaves the sentence without one.
        const QDate s = a.date;
        l << PlacedText{80, 800, c.longName, 12} << PlacedText{40, 770, QStringLiteral("Debit Order Authority")}
          << PlacedText{40, 750, QStringLiteral("I, ") + a.cv[0] + QString(10, QLatin1Char(' ')) + QStringLiteral("I.d. ") + m.idNo}
          << PlacedText{40, 730, QStringLiteral("Hereby authorize ") + c.longName + QStringLiteral(" to deduct an insurance premium of R ") + premium}
          << PlacedText{40, 710, QStringLiteral("from my bank account in respect of policy number ") + m.lidno}
          << PlacedText{40, 690, QStringLiteral("Bank ") + a.cv[1] + QStringLiteral("     Branch ") + a.cv[2]}
          << PlacedText{40, 670, QStringLiteral("Account nr ") + a.cv[4] + QStringLiteral("     Account type ") + a.cv[6]}
          << PlacedText{40, 650, QStringLiteral("Branch code ") + a.cv[3] + QStringLiteral("     Account holder ") + a.cv[0]}
          << PlacedText{40, 630, QStringLiteral("Deduction will be done on day ") + a.cv[5] +
                                     QStringLiteral(" of each and every month commencing on ") +
                                     (s.isValid() ? QStringLiteral("%1-%2-%3").arg(s.day()).arg(s.month()).arg(s.year()) : QString())}
          << PlacedText{40, 610, QStringLiteral("In the event that the payment day falls on a saturday, sunday, or public holiday the payment")}
          << PlacedText{40, 590, QStringLiteral("will automatically be the next ordinary business day.")}
          << PlacedText{40, 550, QStringLiteral("I understand that my bank will apply charges at their ruling rates for unmet transactions.")}
          << PlacedText{40, 530, QStringLiteral("I understand that any banking fees incurred by ") + c.insurerNames + QStringLiteral(" may be recovered ")}
          << PlacedText{40, 510, QStringLiteral("in the event of unmet transactions.")}
          << PlacedText{40, 490, QStringLiteral("I/We agree that although this Authority and Mandate may be cancelled by me/us, such cancellation will not")}
          << PlacedText{40, 470, QStringLiteral("cancel the service agreement. I/We shall not be entitled to any refund of amounts which you have ")}
          << PlacedText{40, 450, QStringLiteral("withdrawn while this authority was in force, if such amounts were legally owing to you.")};
        d.fileName = fileName(f, QStringLiteral("Debit Order"));
        d.description = description(f, QStringLiteral("Debit Order"));
        slip.own = {QStringLiteral("Payment method to debit order"), QStringLiteral("Effective date for amendment :"), month};
    }
    foot(l, f, memberName(m));
    d.pdf = placedDocument(l, f.signature, 300, 40, 200, 140);
    d.layout = l;
    d.slip = slipLines(f, slip);
    return d;
}

// --- the Express-plan receipt ---

QStringList expressReceipt(const AmendFiling& f, const QStringList& footer, const QString& branchTel) {
    // The receipt number is the id number stored with the child's row. It stays empty when no row
    // carries the record number that ends cv[0].
    const qlonglong key = keyOf(f.a.cv[0]);
    QString receiptNr;
    for (const ScheduleRow& r : f.schedule)
        if (r.tranid == key) receiptNr = r.idNo;
    const QDate join = f.a.date;
    // Paid until the real end of the joining month, 29 February in a leap year.
    const QString until = join.isValid() ? QStringLiteral("%1/%2/%3").arg(join.year()).arg(join.month()).arg(join.daysInMonth()) : QString();
    QStringList l;
    // Reading with value() gives four lines even from a shorter header. drawReceipt() counts on
    // that, as it prints the first four lines large.
    for (int i = 0; i < 4; ++i) l << f.company.header.value(i);
    l << QStringLiteral(" ") << QStringLiteral("Branch :  ") + f.company.branch << QStringLiteral("Tel :  ") + branchTel
      << QStringLiteral("Cashier :  ") + f.company.user << QStringLiteral(" Member Nr : ") + f.member.lidno
      << QStringLiteral(" Company : HVX Group      Policy : Express Plan") << QStringLiteral(" Receipt Nr : ") + receiptNr
      << QStringLiteral(" Payment Received : R 15") << QStringLiteral(" Paid On : ") + ui::shortDate(f.now.date())
      << QStringLiteral(" ") << QStringLiteral(" Your policy is now paid until : ") << QString(8, QLatin1Char(' ')) + until
      << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ") << QStringLiteral("Thank you for your support.  ")
      << QStringLiteral(" ");
    // The footer is filled up to four lines in the same way, so a receipt comes to 23 lines
    // whatever the header and footer hold.
    for (int i = 0; i < 4; ++i) l << footer.value(i);
    return l;
}

// --- printing ---

void drawAmendmentSlip(print::Canvas& c, const QStringList& lines, int pitch, const QString& longName) {
    // The long name is drawn twice at x 400 with the turned font, before the lines. Resetting the
    // escapement changes only `f`; the canvas takes it over at the next setFont().
    print::Font f;
    f.escapement = 2700;
    c.setFont(f);
    c.text(400, 5, longName);
    c.text(400, 200, longName);
    f.escapement = 0;
    // Starting at 0 makes the first printed line differ from the wanted size, which forces
    // setFont(). Without that the lines would be drawn with the turned font.
    int size = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        if (const int want = i <= 5 ? 15 : 8; want != size) {
            f.size = size = want;
            c.setFont(f);
        }
        c.text(10, i * pitch, lines[i]);
    }
}

void drawReceipt(print::Canvas& c, const QStringList& lines, int pitch) {
    print::Font f;
    int size = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // The font is set on the first line and again at the fifth, where the size falls from 15
        // to 8. Unlike on the slip, empty lines are passed to the canvas too.
        if (const int want = i <= 3 ? 15 : 8; want != size) {
            f.size = size = want;
            c.setFont(f);
        }
        c.text(10, i * pitch, lines[i]);
    }
}

// --- post handed over ---

SignedDocument postReceivedDocument(const PostFiling& p) {
    // A filing filled just far enough for header() and foot(), which read the member, the company
    // and the time. Its amendment, number and schedule are not set, so functions that need those
    // must not be given it.
    AmendFiling f;
    f.member = p.member;
    f.company = p.company;
    f.now = p.now;
    Lines l;
    l << PlacedText{20, 800, p.company.insurer + QStringLiteral("       Tamberlyns Post Received"), 12};
    // The contact is the number given with the post, not the cell number stored with the member.
    header(l, f, 20, QStringLiteral("Received: ") + p.item, QStringLiteral("Post given by : ") + p.company.user, p.cell);
    l << PlacedText{40, 620, QStringLiteral("Signed by : ") + p.receivedBy + QStringLiteral("    Relation : ") + p.relation};
    foot(l, f, p.receivedBy);
    SignedDocument d;
    d.pdf = placedDocument(l, p.signature, 300, 40, 200, 140);
    d.layout = l;
    // There is no running number in this name, unlike in those from fileName(); policy number and
    // branch make up the rest.
    d.fileName = QStringLiteral("pol %1 Post %2 branch.pdf").arg(p.member.lidno, p.company.branch);
    d.description = QStringLiteral("Post : ") + p.item;
    return d;
}

}  // namespace signature
