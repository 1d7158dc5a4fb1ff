/*
 * Turns the panel's ticks into the stored checklist, reads that checklist back into ticks, lists
 * the documents still to be handed in, and lays out the slip. The functions keep no state and
 * share one numbering: position p, from 2 to 18, sits at tick index p - 2. Claim type and cause
 * decide which documents count, so the checklist and the outstanding list must apply the same
 * conditions to positions 10, 11 and 17.
 */
#include "funerals/ClaimNotRules.h"

#include "platform/ui/Ui.h"

namespace claimnot {

namespace {
bool cash(const QString& type) { return type == QLatin1String("Cash"); }
bool unnatural(const QString& cause) { return cause.toUpper() == QLatin1String("UNNATURAL CAUSES"); }
// Month and day are not padded: 5 March 2024 gives 2024/3/5.
QString ymd(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); }
}  // namespace

// The result has 18 characters, the first telling whether the type is Funeral. With nothing
// ticked, a Funeral claim and a natural cause, it is 100000000110000010.
QString checklist(const Ticks& ticked, const QString& claimType, const QString& cause) {
    QString out = claimType == QLatin1String("Funeral") ? QStringLiteral("1") : QStringLiteral("0");
    for (int pos = 2; pos <= 18; ++pos) {
        bool one = ticked[size_t(pos - 2)];
        // A document the claim does not need is stored as 1, just like one that was ticked.
        if (!one && (pos == 10 || pos == 17)) one = !cash(claimType);
        if (!one && pos == 11) one = !unnatural(cause);
        out += one ? QLatin1Char('1') : QLatin1Char('0');
    }
    return out;
}

// Position 1 is dropped, and waived documents come back as ticked. Positions past the end of a
// short or empty list read as unticked.
Ticks ticksOf(const QString& list) {
    Ticks t{};
    for (int pos = 2; pos <= 18; ++pos) t[size_t(pos - 2)] = list.size() >= pos && list.at(pos - 1) == QLatin1Char('1');
    return t;
}

// Positions 4, 7, 9 and 12 to 15 are never reported, even when unticked.
QStringList outstanding(const Ticks& t, const QString& claimType, const QString& cause) {
    auto open = [&](int pos) { return !t[size_t(pos - 2)]; };
    QStringList out;
    if (open(2)) out << QStringLiteral("     Claim Notification. ");
    if (open(3)) out << QStringLiteral("     Death Claim Notification.");
    if (open(5)) out << QStringLiteral("     Deceased Proof Of ID.");
    if (open(6)) out << QStringLiteral("     Claimant Proof Of ID.");
    if (open(8)) out << QStringLiteral("     HVX Affidavit. ");
    if (open(10) && cash(claimType)) out << QStringLiteral("     Medical Report.");
    if (open(11) && unnatural(cause)) out << QStringLiteral("     Police Declaration.");
    if (open(16)) out << QStringLiteral("     Death Certificate.");
    if (open(17) && cash(claimType)) out << QStringLiteral("     BI-1663");
    // This adds two entries, so the one item takes two lines on the slip.
    if (open(18) && claimType.toUpper() != QLatin1String("CASH"))
        out << QStringLiteral("    Funeral Arrangements ") << QStringLiteral("         have not been done.");
    return out;
}

// Each pair is a line number and its text; numbers left out, such as 2, 4 and 6, have no entry.
std::vector<std::pair<int, QString>> slipLines(const Slip& s) {
    std::vector<std::pair<int, QString>> l = {
        {1, s.header1}, {3, s.header2}, {5, s.header3}, {7, QStringLiteral(" ")}, {8, QStringLiteral(" ")},
        {9, QStringLiteral("  Your claim has been received : ")},
        {10, QStringLiteral("  ") + ui::shortDate(s.now.date()) + QLatin1Char(' ') + s.now.time().toString(QStringLiteral("HH:mm:ss"))},
        {11, QStringLiteral("  Cashier : ") + s.user},
        {12, QStringLiteral("   Your Reference number : ") + s.reference},
        {13, QStringLiteral("  Policy Nr : ") + s.member},
        {14, QStringLiteral("  Deceased : ")},
        {15, s.deceased},
        {16, QStringLiteral("  Date of death : ") + ymd(s.dateOfDeath)},
        {17, QStringLiteral("  Claim Type : ") + s.claimType},
        {18, QStringLiteral("  ")},
        {19, QStringLiteral("  Claim reported by : ") + s.reporting},
        {20, QStringLiteral("  Claimant : ") + s.claimant},
        {21, QStringLiteral("  ")},
        {22, QStringLiteral("  The following documents")},
        {23, QStringLiteral("          are outstanding :")},
    };
    int line = 24;
    for (const QString& o : s.outstanding) l.push_back({line++, o});
    if (s.outstanding.isEmpty()) l.push_back({24, QStringLiteral("    There are no outstanding documents.")});
    // The footer hangs from L, which is 24 plus the number of entries: two entries fill 24 and 25,
    // L is 26 and the end mark falls on 33. With none, L stays 24, the line of the message itself,
    // and the offsets from 3 upwards keep clear of it.
    const int L = line;
    if (s.claimType.toUpper() != QLatin1String("CASH")) {
        l.push_back({L + 3, QStringLiteral("Tombstones claims must be done")});
        l.push_back({L + 4, QStringLiteral("within 12 months")});
        l.push_back({L + 5, QStringLiteral("from date of approved claim, ")});
        l.push_back({L + 6, QStringLiteral("otherwise additional cost will occur.")});
    }
    l.push_back({L + 7, QStringLiteral("End Page !")});
    l.push_back({L + 10, QStringLiteral("________________________")});
    l.push_back({L + 11, QStringLiteral("Claimant Signature")});
    l.push_back({L + 14, QStringLiteral("%1  %2:%3").arg(ymd(s.now.date())).arg(s.now.time().hour()).arg(s.now.time().minute())});
    l.push_back({L + 16, QStringLiteral(" ")});
    return l;
}

}  // namespace claimnot
