/*
 * Works out the fleet's decisions from plain values, without database or screen: odometer
 * corrections, service figures, check dates, image tables and how a stored file is opened. Typed
 * numbers pass through whole, which the odometer and service rules share. Those two report a
 * problem as a ready sentence, and an empty sentence means accepted, so callers must look at it
 * before using the result. Apart from constant lookup tables nothing is kept between calls.
 */
#include "fleet/Rules.h"

#include <QtCore/QHash>
#include <algorithm>

namespace fleet::rules {

QStringList netstarCodes() { return {code::UnitReplaced, code::UnitTested}; }
QStringList batteryCodes() { return {code::BatteryTest, code::BatteryReplaced, code::BatteryWater, code::BatteryCharged}; }
QStringList tyreCodes() { return {code::TyreCheck, code::TyreReplaced, code::TyreRepair, code::WheelAlign, code::WheelBalance}; }

// Covers the five codes of tyreCodes; another code gives an empty text, so a code added there
// needs a line here too.
QString tyreWhat(const QString& c) {
    if (c == code::TyreCheck) return QStringLiteral("Test");
    if (c == code::TyreReplaced) return QStringLiteral("Replace");
    if (c == code::TyreRepair) return QStringLiteral("Repair");
    if (c == code::WheelAlign) return QStringLiteral("Allign");
    if (c == code::WheelBalance) return QStringLiteral("Balance");
    return {};
}

// Reads digits and nothing else: " 00120 " gives 120, while "-5", "1.5" and "1 000" give no value.
// The result is therefore never negative, and 15 digits always fit the type, so the conversion
// cannot overflow.
std::optional<qlonglong> whole(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 15) return std::nullopt;
    // isDigit also accepts digits of other scripts; the second test limits it to 0 to 9.
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 127) return std::nullopt;
    return t.toLongLong();
}

QDate nextCheck(const QDate& done) {
    // addMonths stays within the month: 31 January gives the last day of February. Days 6 and 7
    // are Saturday and Sunday, so a Saturday moves on two days to Monday. An invalid date has day
    // 0 and comes back invalid.
    QDate d = done.addMonths(1);
    while (d.dayOfWeek() >= 6) d = d.addDays(1);
    return d;
}

// Gives the first reason against the new reading, or an empty text. With 120000 on the vehicle,
// 120000 is refused, 120001 to 619999 pass and 620000 is refused.
QString odometerCorrectionRefusal(const QString& loaded, const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QStringLiteral("Type the new odometer reading first.");
    const auto next = whole(typed);
    if (!next) return QStringLiteral("The odometer reading \"%1\" is not a whole number of km.").arg(t);
    if (t.size() < 2) return QStringLiteral("The odometer reading %1 has fewer than two digits.").arg(t);
    const QString on = loaded.trimmed();
    // A vehicle without a reading counts as 1. Text that is no number becomes -1, a value whole
    // cannot return, so it marks the failure clearly.
    const qlonglong was = on.isEmpty() ? 1 : whole(loaded).value_or(-1);
    if (was < 0) return QStringLiteral("The vehicle's reading \"%1\" is not a whole number of km: no reading can be taken above it.").arg(on);
    const QString wasText = on.isEmpty() ? QStringLiteral("none") : on + QStringLiteral(" km");
    if (*next <= was) return QStringLiteral("The odometer reading %1 is not above the vehicle's reading (%2).").arg(t, wasText);
    if (*next - was >= 500000) return QStringLiteral("The odometer reading %1 is 500000 km or more above the vehicle's reading (%2).").arg(t, wasText);
    return {};
}

// Built on the refusal, so the yes or no and the message cannot disagree.
bool odometerCorrection(const QString& loaded, const QString& typed) { return odometerCorrectionRefusal(loaded, typed).isEmpty(); }

ServiceFigures serviceFigures(const ServiceInput& in) {
    ServiceFigures f;
    // Keeps the first complaint only, though later fields are still read; the user sees the
    // topmost problem.
    auto need = [&](const QString& text, const QString& caption) -> std::optional<qlonglong> {
        const auto v = whole(text);
        if (!v && f.refusal.isEmpty()) f.refusal = QStringLiteral("%1 must be a whole number.").arg(caption);
        return v;
    };
    // Every number is checked before anything is written.
    need(in.serviceOdometer, QStringLiteral("\"OdoMeter\""));
    // Lining and pads are required: a blank is refused here, whereas the fields below may be left
    // blank.
    const auto lining = need(in.lining, QStringLiteral("\"Estimate brake lining mm :\""));
    const auto pads = need(in.pads, QStringLiteral("\"Estimate brake pads km :\""));
    std::optional<qlonglong> interval, next, odo, months;
    if (!in.interval.trimmed().isEmpty()) interval = need(in.interval, QStringLiteral("The service interval \"KM\""));
    if (!in.nextService.trimmed().isEmpty()) next = need(in.nextService, QStringLiteral("\"Next Service :\""));
    if (!in.odometer.trimmed().isEmpty()) odo = need(in.odometer, QStringLiteral("The odometer"));
    const QString m = in.months.trimmed();
    // Blank, 0 and the text Edit532 all count as no months given and are not refused.
    if (!m.isEmpty() && m != QLatin1String("0") && m != QLatin1String("Edit532")) months = need(m, QStringLiteral("\"Months\""));
    // Must stand before the sums: past this point lining and pads surely hold values, and they are
    // dereferenced without a test.
    if (!f.refusal.isEmpty()) return f;
    // Interval 15000 and next service 120000 give 135000; if either is blank the figure is 0.
    f.nextService = interval && next ? *interval + *next : 0;
    f.liningDue = odo ? QString::number(*odo + *lining) : QStringLiteral("0");
    // Odometer 120000 and pads 30000 give "150000"; without an odometer both due figures are "0".
    f.padsDue = odo ? QString::number(*odo + *pads) : QStringLiteral("0");
    f.nextDate = months ? in.planned.addMonths(int(*months)) : QDate(1970, 1, 1);
    return f;
}

void sortServiceList(std::vector<ServiceDue>& rows) {
    // Smallest toNext first; the stable sort leaves equal rows in the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const ServiceDue& a, const ServiceDue& b) { return a.toNext < b.toNext; });
}

QString imageTable(const QString& regnr) {
    static const QHash<QString, QString> fixed = {
        {QStringLiteral("rox zn"), QStringLiteral("10000")},   {QStringLiteral("hvx zn"), QStringLiteral("10001")},
        {QStringLiteral("jt47 zn"), QStringLiteral("10002")},  {QStringLiteral("velto zn"), QStringLiteral("10003")},
        {QStringLiteral("velto1 zn"), QStringLiteral("10004")},
    };
    const QString base = QStringLiteral("vehimage");
    if (regnr == QLatin1String("All")) return base;
    // Looked up before the digits are taken: "jt47 zn" gives vehimage10002 and not vehimage47. The
    // match is exact, case included.
    if (fixed.contains(regnr)) return base + fixed.value(regnr);
    // "AB 12-345" gives vehimage12345. Only 0 to 9 get through, so no other character of the plate
    // reaches the table name, which is 48 characters at most.
    QString digits;
    for (QChar ch : regnr)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
    // A table name holds at most 64 characters.
    return base + digits.left(40);
}

QString extension(const QString& fileName) {
    // Cuts the folders off first, with either kind of slash, so a dot in a folder name does not
    // count: "a.b/scan" has no extension, "scan.tar.gz" has "gz".
    const QString name = fileName.mid(std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

OpenAs openAs(const QString& storedType) {
    const QString t = storedType.trimmed().toLower();
    // Some stored types are just the last three letters of a longer extension; these are completed
    // first. "OCX" becomes "docx" and goes to the desktop.
    static const QHash<QString, QString> whole = {{QStringLiteral("peg"), QStringLiteral("jpeg")}, {QStringLiteral("ocx"), QStringLiteral("docx")},
                                                  {QStringLiteral("lsx"), QStringLiteral("xlsx")}, {QStringLiteral("iff"), QStringLiteral("tiff")}};
    const QString ext = whole.value(t, t);
    if (ext == QLatin1String("pdf")) return {Opening::Pdf, ext};
    static const QStringList shown = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp")};
    if (shown.contains(ext)) return {Opening::Picture, ext};
    static const QStringList documents = {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
                                          QStringLiteral("odt"), QStringLiteral("ods"), QStringLiteral("rtf"),  QStringLiteral("txt"),
                                          QStringLiteral("csv"), QStringLiteral("gif"), QStringLiteral("tif"),  QStringLiteral("tiff")};
    if (documents.contains(ext)) return {Opening::Desktop, ext};
    // An unknown or empty type is not opened, only offered for saving.
    return {Opening::SaveOnly, ext};
}

QStringList imageTypes() {
    return {QStringLiteral("General"),     QStringLiteral("Hire"),      QStringLiteral("Inspection"),      QStringLiteral("Licence-Disk"),
            QStringLiteral("Log-Book"),    QStringLiteral("Netstar"),   QStringLiteral("Reports"),         QStringLiteral("Service-History"),
            QStringLiteral("Tripsheet"),   QStringLiteral("Vehicle-Info")};
}

QString lastTreads(const QStringList& newestFirst) {
    if (newestFirst.isEmpty()) return {};
    QStringList out;
    // Always five values: past the end the last, oldest one is repeated, so "8" and "7" give "8 7
    // 7 7 7".
    for (int i = 0; i < 5; ++i) out << newestFirst.value(std::min<int>(i, int(newestFirst.size()) - 1));
    return out.join(QLatin1Char(' '));
}

}  // namespace fleet::rules
