/*
 * Derives facts about members and their dependants from plain values: identity numbers, dates,
 * status texts and premium rows. Nothing here reads the clock or keeps state between calls; the
 * current day comes in as an argument, so equal inputs give equal answers. Ages travel as text:
 * ageText formats them, and dependantWarnings takes such a text and splits it at the point again.
 * Premium reading is split into statement text and row decoding, so premiumFor can run the
 * statement alone or another query can embed it.
 */
#include "members/MemberRules.h"

#include "platform/db/Db.h"
#include "shared/Config.h"

namespace members {

namespace {
// Accepts ASCII digits only, because digit() subtracts '0' and would give nonsense for digits of
// other scripts. Empty text fails.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}
int digit(const QString& s, int i) { return s.at(i).unicode() - '0'; }

std::optional<QDate> dateFromId(const QString& id, int century) {
    if (id.size() < 6 || !allDigits(id.left(6))) return std::nullopt;
    QDate d(century + id.left(2).toInt(), id.mid(2, 2).toInt(), id.mid(4, 2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Whole days between the two dates, in either direction.
qint64 daysBetween(const QDate& birth, const QDate& today) {
    // A missing birth date becomes day zero, so it shows as an age well over 100 rather than as 0.
    const QDate b = birth.isValid() ? birth : dayZero();
    return std::abs(b.daysTo(today));
}
}  // namespace

// For 123456789012 the digits at even indexes sum to 26; the others form 246802, doubled to
// 493604, whose digits also sum to 26. The total 52 ends in 2, so the check digit is 8.
int idCheckDigit(const QString& first12) {
    if (first12.size() != 12 || !allDigits(first12)) return -1;
    int odd = 0;
    QString even;
    for (int i = 0; i < 12; ++i) {
        if (i % 2 == 0) odd += digit(first12, i);
        else even += first12.at(i);
    }
    // The digits are doubled as one number, so carries run between them before the digits are
    // summed.
    const QString doubled = QString::number(even.toLongLong() * 2);
    int total = odd;
    for (int i = 0; i < doubled.size(); ++i) total += digit(doubled, i);
    const int last = total % 10;
    // A total ending in 0 needs its own case, since 10 - 0 is not a single digit.
    return last == 0 ? 0 : 10 - last;
}

bool idValid(const QString& id) {
    // The length test comes first, so index 12 exists when it is read.
    return id.size() == 13 && allDigits(id) && idCheckDigit(id.left(12)) == digit(id, 12);
}

std::optional<QDate> birthDateFromId(const QString& id, const QDate& today) {
    if (id.size() < 6 || !allDigits(id.left(6))) return std::nullopt;
    // Neither century gives a date: nothing is derived.
    if (!dateFromId(id, 1900) && !dateFromId(id, 2000)) return std::nullopt;
    const int yy = id.left(2).toInt();
    // Only the years are compared, not month and day: in 2024, yy 24 gives 2024 (difference 100)
    // and yy 25 gives 1925 (difference 99).
    const int century = today.year() - (1900 + yy) >= 100 ? 2000 : 1900;
    return dateFromId(id, century);
}

QDate dayZero() { return QDate(1899, 12, 30); }

QString ageText(const QDate& birth, const QDate& today) {
    // Ten-thousandths of a year, truncated: days * 10000 / 365.25.
    const qint64 scaled = daysBetween(birth, today) * 40000 / 1461;
    auto pad = [](qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    if (scaled >= 1000000) {   // 100 years and more: three digits, point, one
        const qint64 tenths = scaled / 1000;
        return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
    }
    if (scaled >= 100000) {    // 10 to 100 years
        const qint64 h = scaled / 100;
        return QLatin1Char(' ') + QString::number(h / 100) + QLatin1Char('.') + pad(h % 100, 2);
    }
    if (scaled >= 10000) {     // 1 to 10 years
        const qint64 t = scaled / 10;
        return QLatin1Char(' ') + QString::number(t / 1000) + QLatin1Char('.') + pad(t % 1000, 3);
    }
    if (scaled >= 1000)        // a tenth of a year to one
        return QStringLiteral(" 0.") + pad(scaled / 10, 3);
    return QStringLiteral(" 0.") + pad(scaled, 4);
}

QString memberAgeText(const QDate& birth, const QDate& today) {
    // The same scaling in hundredths of a year: 16510 days give 4520, hence "45.20".
    const qint64 h = daysBetween(birth, today) * 400 / 1461;
    return QString::number(h / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(h % 100, 2, 10, QLatin1Char('0'));
}

int wholeYears(const QString& ageText) {
    const int dot = ageText.indexOf(QLatin1Char('.'));
    // Trimming drops the leading space ageText writes below 100 years. Text that is no number
    // gives 0.
    return (dot < 0 ? ageText : ageText.left(dot)).trimmed().toInt();
}

bool policyInForce(int status) { return status == 3 || status == 8 || status == 9; }

bool dependantInForce(const QString& status) {
    const QString s = status.toUpper();
    return s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED");
}

StatusRules statusRules(const QString& statusText, const QDate& statusDate, const QDate& today,
                        const QString& userBranch) {
    const QString s = statusText.toUpper();
    const bool cancelled = s == QLatin1String("CANCELLED");
    const bool ended = cancelled || s == QLatin1String("DECEASED");
    StatusRules r;
    // An ended policy stays editable while its status date is today or later; a missing date locks
    // it at once.
    r.editing = !(ended && (!statusDate.isValid() || statusDate < today));
    if (r.editing) r.claims = true;
    // Cancelled overrides the line above, even while editing is open. Deceased with a past date
    // leaves claims unset.
    if (cancelled) r.claims = false;
    const bool suspended = s == QLatin1String("SUSPENDED");
    // The head office branch may receipt under other statuses too, but suspension blocks it as
    // well.
    r.newReceipt = (s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED") ||
                    userBranch == QLatin1String("Head Office")) && !suspended;
    r.cardRequest = s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED") || suspended;
    return r;
}

DependantWarnings dependantWarnings(const std::vector<DependantLine>& rows) {
    DependantWarnings w;
    for (const DependantLine& d : rows) {
        const QString rel = d.relationship.toUpper();
        // Skipped rows get no identity number check either, not just no age check.
        if (!dependantInForce(d.status) || (rel != QLatin1String("CHILD") && rel != QLatin1String("CHILD - EXTRA")))
            continue;
        const QString who = QStringLiteral(" > ") + d.ini + QLatin1Char(' ') + d.sur;
        const int years = wholeYears(d.age);
        if (years > 20) {
            w.showOver21 = true;
            w.over21 += who;
        } else if (years == 20) {
            const int dot = d.age.indexOf(QLatin1Char('.'));
            const QString frac = dot < 0 ? QString() : d.age.mid(dot + 1);
            // This compares text, not numbers: "60" sorts after "6" because it is longer, while
            // "59" sorts before it. The warning therefore starts at 20.60.
            if (frac > QLatin1String("6")) {
                w.showAlmost21 = true;
                w.almost21 += who;
            }
        }
        if (d.idno.size() == 13) {
            const QString four = d.idno.mid(6, 4);
            if (four == QLatin1String("0000") || four == QLatin1String("9999") || d.idno.mid(6, 5) == QLatin1String("11111")) {
                w.showIdWrong = true;
                w.idWrong += who;
            }
        } else {
            w.idWrong += who;
        }
    }
    return w;
}

QString premiumSelect(bool withCompany) {
    // The constant hvx_found marks a real row for premiumFrom. Ordering by tranid makes the choice
    // fixed when several rows match.
    return QStringLiteral("select PremPremium, InsurerContr, CoverAmount, 1 as hvx_found from tblpremium "
                          "where GroupID = ? and MemberTypeID = ?") +
           (withCompany ? QStringLiteral(" and OrgID = ?") : QString()) + QStringLiteral(" order by tranid limit 1");
}

Premium premiumFrom(const db::Row& r) {
    Premium out;
    // Without the marker the defaults stand: found false, amounts 0 and cover "0".
    if (r.toInt(u"hvx_found") != 1) return out;
    out.found = true;
    out.premium = int(r.toInt(u"PremPremium"));
    out.insurer = int(r.toInt(u"InsurerContr"));
    out.cover = r.str(u"CoverAmount");
    return out;
}

Premium premiumFor(db::Connection& c, int plan, int memberType, std::optional<int> company) {
    db::Params p{plan, memberType};
    // Values are bound in placeholder order, and the company is added only when the statement has
    // its third placeholder.
    if (company) p << *company;
    auto r = c.query(premiumSelect(company.has_value()), p);
    return r.empty() ? Premium{} : premiumFrom(r.first());
}

QString postalCodeFor(const QString& town, const Config& conf) {
    for (const QString& pair : conf.list(QStringLiteral("TownPostalCodes"))) {
        const int eq = pair.indexOf(QLatin1Char('='));
        // Entries without "=" or with nothing before it are passed over. The match is
        // case-sensitive and the first one wins; the code stays text, so leading zeros survive.
        if (eq > 0 && pair.left(eq).trimmed() == town) return pair.mid(eq + 1).trimmed();
    }
    return {};
}

}  // namespace members
