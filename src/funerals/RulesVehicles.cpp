#include "funerals/RulesVehicles.h"

#include "funerals/ArrangePricing.h"

namespace funerals::vehicles {

QString amountText(Cents c) { return pricing::rands(c); }

std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

namespace {

// After hours on the second tenant: Friday from 17:00, Saturday before 09:00.
bool afterHours(const QDateTime& at) {
    const int day = at.date().dayOfWeek(), hour = at.time().hour();
    return (day == 5 && hour >= 17) || (day == 6 && hour < 9);
}

std::optional<QString> qrtAmount(const TransportInput& in) {
    const Leg* counted[] = {&in.mortToHome, &in.homeToChurch, &in.churchToGrave};
    int used = 0;
    for (const Leg* l : counted)
        if (l->km > 0) ++used;
    Cents a = used == 3 ? 300000 : used == 2 ? 150000 : 0;
    for (const Leg* l : {&in.toMortuary, &in.mortToHome, &in.homeToChurch, &in.churchToGrave})
        if (l->km > 100) a += (l->km - 100) * 350;
    for (const Leg* l : counted)
        if (l->km > 0 && afterHours(l->start)) a += 50000;
    return a == 0 ? QStringLiteral("0") : amountText(a);
}

std::optional<QString> korvelAmount(const TransportInput& in) {
    const qint64 k = in.toMortuary.km + in.mortToHome.km + in.homeToChurch.km + in.churchToGrave.km;
    const bool p = in.policyFuneral, c = in.cashFuneral;
    std::optional<QString> out;
    if (!((k > 300 && p) || (k > 1 && c))) {
        out = QStringLiteral("0");
    } else if (p && in.vehicleType == QLatin1String("2 X 4")) {
        out = amountText((k - 300) * 650);
    } else if (c && in.vehicleType == QLatin1String("2 X 4")) {
        out = amountText(k * 650);
    } else if (c && in.vehicleType == QLatin1String("Executive")) {
        out = amountText(k <= 200 ? 1500 : (k - 200) * 750 + 1500);
    }
    if (in.package) out = k <= 50 ? QStringLiteral("0") : amountText((k - 50) * 900);
    return out;
}

}  // namespace

std::optional<QString> transportAmount(const TransportInput& in) {
    if (in.tenant == Tenant::Qrt) return qrtAmount(in);
    if (in.tenant == Tenant::Korvel6) return korvelAmount(in);
    return std::nullopt;
}

KmCost kmCost(const QString& first, const QString& second, const std::optional<QString>& rate) {
    KmCost out;
    out.label = QStringLiteral("Total : ");
    if (first.isEmpty() || second.isEmpty()) return out;
    const auto a = wholeNumber(first), b = wholeNumber(second);
    if (!a || !b) {
        out.notWhole = !a ? first : second;
        out.label.clear();
        return out;
    }
    const qint64 d = *b - *a;
    out.label += QString::number(d);
    if (rate) {
        const auto r = wholeNumber(*rate);
        if (!r) {
            out.notWhole = *rate;
            return out;
        }
        out.cost = amountText(d * *r);
    }
    return out;
}

PlaceFit placeFit(qint64 estimate, qint64 trips, qint64 totalKm) {
    if (trips <= 0) return PlaceFit::Hidden;
    const qint64 f = totalKm / trips;   // the average trip to the place
    if (estimate + estimate / 5 < f) return PlaceFit::TooSmall;
    if (estimate - estimate / 4 > f) return PlaceFit::TooBig;
    return PlaceFit::Hidden;
}

QString placeText(PlaceFit f) {
    switch (f) {
    case PlaceFit::TooSmall: return QStringLiteral("Mort to home too small !");
    case PlaceFit::TooBig: return QStringLiteral("Mort to home too big !");
    case PlaceFit::Hidden: break;
    }
    return {};
}

namespace {

// A booking of the vehicle ("1") running at any moment of [S, E], found from
// its end by index; the arrangement's own booking (its mortuary number) does
// not count.
const char* kBookingTaken =
    "exists(select 1 from bookings b where b.bookwhat = '1' and b.whatnr = %1 and b.endtime >= ? and b.starttime <= ? "
    "and (? = '' or b.bookref is null or b.bookref <> ?))";
// Another arrangement's church-to-grave leg with the vehicle overlapping
// [S, E]: a leg lies within its day, so its start is found by index from a
// day before S; a leg whose end is not after its start holds its start.
const char* kLegTaken =
    "exists(select 1 from funeral f where f.VehReg = %1 and f.ChurchToGrave > ? and f.ChurchToGrave <= ? "
    "and greatest(f.ChurchToGrave, coalesce(f.tttimes3, f.ChurchToGrave)) >= ? and f.tranid <> ?)";

QVector<QVariant> overlapParams(const QDateTime& start, const QDateTime& end, qlonglong self, const QString& ownRef) {
    const QDateTime e = end < start ? start : end;
    const QString own = ownRef.isEmpty() ? QStringLiteral("") : ownRef;
    return {start, e, own, own, start.addDays(-1), e, start, self};
}

}  // namespace

QString vehicleTakenSql() {
    return QStringLiteral("select (") + QString::fromLatin1(kBookingTaken).arg(QStringLiteral("?")) + QStringLiteral(" or ") +
           QString::fromLatin1(kLegTaken).arg(QStringLiteral("?")) + QStringLiteral(") as taken");
}

QVector<QVariant> takenParams(const QString& regnr, const QDateTime& start, const QDateTime& end, qlonglong self, const QString& ownRef) {
    QVector<QVariant> p = overlapParams(start, end, self, ownRef);
    p.insert(0, regnr);   // the booking's vehicle
    p.insert(5, regnr);   // the leg's vehicle
    return p;
}

// The vehicles busy during the leg are read once, by the bookings' end and
// the legs' day, and joined to the type's vehicles.
QString vehicleListSql(bool everyBranch) {
    return QStringLiteral(
               "select v.regnr, (busy.r is not null) as taken from vehicle v left join ("
               "select b.whatnr as r from bookings b where b.bookwhat = '1' and b.endtime >= ? and b.starttime <= ? "
               "and (? = '' or b.bookref is null or b.bookref <> ?) "
               "union select f.VehReg from funeral f where f.ChurchToGrave > ? and f.ChurchToGrave <= ? "
               "and greatest(f.ChurchToGrave, coalesce(f.tttimes3, f.ChurchToGrave)) >= ? and f.tranid <> ?) busy on busy.r = v.regnr "
               "where ") +
           (everyBranch ? QString() : QStringLiteral("v.branch = ? and ")) +
           QStringLiteral("v.type = ? and v.available = 'Y' and v.funeral = 'Y' order by v.tranid");
}

QVector<QVariant> vehicleListParams(const QString& type, const QString& branch, const QDateTime& start, const QDateTime& end, qlonglong self,
                                    const QString& ownRef) {
    QVector<QVariant> p = overlapParams(start, end, self, ownRef);
    if (!branch.isEmpty()) p << branch;
    p << type;
    return p;
}

}  // namespace funerals::vehicles
