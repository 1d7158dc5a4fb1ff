/*
 * Holds the rules that turn a cell list's text into SMS lines for nine numbered templates.
 * splitCellLine cuts a line into fields, cellNumber brings the number to one form, and
 * memberWritten, memberLookedUp and companyWord settle the words that differ by template. message
 * joins these with the dates and the result of phoneForms into one line of text. Nothing changes
 * between calls, so the caller has to pass the same template number to each function for a given
 * line.
 */
#include "admin/SmsLines.h"

#include <QtCore/QLocale>

namespace sms {

// The table is built once, on the first call, and shared by reference. A row's position gives its
// template number: index 0 is template 1, and CheckBox45 at index 5 is kDoublePremium, 6. Moving a
// row would part its tick box from its case in message.
const std::array<Template, 9>& templates() {
    static const std::array<Template, 9> t = {{
        {"CheckBox421", "Weekend / Public Holiday", ""},
        {"CheckBox404", "Missed date", ""},
        {"CheckBox329", "New Debit Order", ""},
        {"CheckBox277", "Collection On Wekend", ""},
        {"CheckBox52", "Child over 21", ""},
        {"CheckBox45", "Double Premium, Debit order.", "Sms Export : Double Premium."},
        {"CheckBox43", "Collection Date", "Sms Export : collection date."},
        {"CheckBox44", "Cancelled Pol", "Sms Export : Cancelled Pol."},
        {"CheckBox42", "Arrears", "Sms Export : Arrears."},
    }};
    return t;
}

// For example, "014 555 0100" is reduced to 0145550100, cut to 145550100 and becomes 27145550100,
// the eleven characters cellValid asks for. With asWritten the spaces count too, so the same text
// stays twelve characters long and is not valid. A number that already has eleven digits passes
// unchanged.
QString cellNumber(const QString& raw, bool asWritten) {
    QString n;
    if (asWritten) {
        n = raw;
    } else {
        for (QChar c : raw)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) n += c;
    }
    // The order matters: ten characters become nine here, and the next test then adds the prefix.
    if (n.size() == 10) n.remove(0, 1);
    if (n.size() == 9) n.prepend(QStringLiteral("27"));
    return n;
}

// For template 6, "1234,0145550100,350.00,25/06/2012,x" gives member 1234, the cell number, amount
// 350.00 and date 25/06/2012; the x is dropped. Fields are not trimmed, so spaces around a comma
// stay in them.
std::optional<CellLine> splitCellLine(const QString& line, int templateNo) {
    CellLine l;
    const qsizetype first = line.indexOf(QLatin1Char(','));
    if (first < 0) return std::nullopt;
    l.member = line.left(first);
    if (templateNo != kDoublePremium) {
        // Later commas stay in the cell part, and amount and date remain empty.
        l.cell = line.mid(first + 1);
        return l;
    }
    const qsizetype second = line.indexOf(QLatin1Char(','), first + 1);
    if (second < 0) return std::nullopt;
    const qsizetype third = line.indexOf(QLatin1Char(','), second + 1);
    if (third < 0) return std::nullopt;
    l.cell = line.mid(first + 1, second - first - 1);
    l.amount = line.mid(second + 1, third - second - 1);
    const qsizetype fourth = line.indexOf(QLatin1Char(','), third + 1);
    l.date = fourth < 0 ? line.mid(third + 1) : line.mid(third + 1, fourth - third - 1);
    return l;
}

// A number shorter than ten digits is not refused: left and mid return what there is, so the later
// groups come out short or empty while the spaces remain.
Phone phoneForms(const QString& number) {
    QString d;
    for (QChar c : number)
        if (c.isDigit()) d += c;
    return {d.left(3) + QLatin1Char(' ') + d.mid(3, 3) + QLatin1Char(' ') + d.mid(6), d.left(3) + QLatin1Char(' ') + d.mid(3), d};
}

namespace {
// Pads but never cuts: "1234" becomes "00001234", and a number longer than eight characters keeps
// its full length.
QString eight(const QString& n) { return n.rightJustified(8, QLatin1Char('0')); }
// Day and month get no leading zero, so 1 June 2012 is 1/6/2012. A null date gives 0/0/0.
QString dmy(const QDate& d, QChar sep = QLatin1Char('/')) {
    return QString::number(d.day()) + sep + QString::number(d.month()) + sep + QString::number(d.year());
}
}  // namespace

// Template 7 is the one where the two forms part: a member read as "1234" is written that way but
// looked up as "00001234". Template 4 uses the text as read for both.
QString memberWritten(int t, const QString& asRead) { return t == 4 || t == 7 ? asRead : eight(asRead); }
QString memberLookedUp(int t, const QString& asRead) { return t == 4 ? asRead : eight(asRead); }

// A member not on file gets HVX whatever the template. After that, templates 1 to 3 ignore orgid
// and the others ignore description; a missing description gives an empty word, not HVX.
QString companyWord(int t, bool found, qlonglong orgid, const std::optional<QString>& description) {
    const QString hvx = QStringLiteral("HVX");
    if (!found) return hvx;
    if (t <= 3) {
        if (!description) return QString();
        return *description == QLatin1String("TORWEN") ? hvx : *description;
    }
    return orgid == 2 ? QStringLiteral("VELTO") : hvx;
}

// Only template 6 reads line, for its amount and date text, which go in exactly as the list had
// them. An unknown template number gives an empty string.
QString message(int t, const QString& cell, const QString& member, const QString& company, const Dates& d, const Phone& tel,
                const CellLine& line) {
    switch (t) {
    case 1:
        return cell + QStringLiteral(" , ") + company + QStringLiteral(" ") + QStringLiteral(" Policy ") + member +
               QStringLiteral(" IF DEBIT ORDER DEDUCT DATE FALLS ON A WEEKEND OR PUBLIC HOLIDAY THE PREMIUM WILL BE DEDUCTED ON THE "
                              "PREVIOUS WORKING DAY CONTACT ") +
               tel.b + QStringLiteral(" ");
    case 2:
        return cell + QStringLiteral(" , ") + company + QStringLiteral(" ") + QStringLiteral(" Policy ") + member +
               QStringLiteral(" Due to vastrilon error the debit order premium will be deducted on 1/6/12 as 25/05/12 deduction was "
                              "missed. Contact ") +
               tel.a;
    case 3:
        return cell + QStringLiteral(" , ") + company + QStringLiteral(" ") + member +
               QStringLiteral(" POL Please note in future should the deduction date fall on a weekend the debit order premiums will be "
                              "deducted on the working day before collection date Contact Lorna on ") +
               tel.a;
    case 4:
        return cell + QStringLiteral(",") + QStringLiteral("POL ") + member + QStringLiteral(" ") + company +
               QStringLiteral(" Collection date ") + dmy(d.dt58) + QStringLiteral(" falls on a weekend debit collection will be ") +
               dmy(d.dt59) + QStringLiteral(" Next debit order date is ") + dmy(d.dt60) + QStringLiteral(" Contact tel: ") + tel.a;
    case 5:
        return cell + QStringLiteral(",") + QStringLiteral("POL ") + member + QStringLiteral(" ") + company +
               QStringLiteral(" PLEASE NOTE THERE ARE DEPENDANTS OVER 21YRS THEY ARE NOT COVERED CONTACT HVX BRANCHES URGENTLY OR ") +
               tel.c + QStringLiteral(".");
    case 6:
        return cell + QStringLiteral(",") + QStringLiteral("POL ") + member + QStringLiteral(" ") + company +
               QStringLiteral(" A PREMIUM OF R") + line.amount + QStringLiteral(" WILL BE DEDUCTED ") + line.date +
               QStringLiteral(" FOR RDS. PREMIUMS NOT MET WILL LEAD TO POLICY BEING CANCELLED ") + tel.a;
    case 7:
        return cell + QStringLiteral(",") + QStringLiteral(" ") + company + QStringLiteral(" POL ") + member +
               QStringLiteral(" Due public holiday on ") + dmy(d.sms2) + QStringLiteral(" debit collection will be ") +
               dmy(d.sms3, QLatin1Char('.')) + QStringLiteral(". Next debit order date is ") + dmy(d.sms4) +
               QStringLiteral(". Contact tel: ") + tel.a;
    case 8:
        return cell + QStringLiteral(",") + QStringLiteral("POL ") + member + QStringLiteral(" ") + company +
               QStringLiteral(" REGRET TO INFORM U DUE TO NON PAYMENT YOUR POLICY WAS CANCELLED ") + dmy(d.sms5) +
               QStringLiteral(" CONTACT YOUR NEAREST BRANCH FOR MORE INFO ") + tel.b;
    case 9:
        // The C locale keeps the month name in English on any machine, as in 25/May/2012.
        return cell + QStringLiteral(",") + QStringLiteral("POL ") + member + QStringLiteral(" ") + company +
               QStringLiteral(" PREMIUMS ARE IN ARREARS MUST PAY BY ") + QLocale::c().toString(d.ddt2, QStringLiteral("dd/MMM/yyyy")) +
               QStringLiteral("PREMIUMS NOT MET WILL LEAD TO SUSPENSION OR CANCELLATION TEL ") + tel.c;
    default:
        return {};
    }
}

QString errorLine(const QString& member, const QString& cell) { return member + QStringLiteral(" , ") + cell; }

}  // namespace sms
