#include "members/PremiumTable.h"

#include <QtCore/QRegularExpression>
#include <algorithm>
#include <optional>

#include "platform/db/Db.h"

namespace premiums {

namespace {
QString digitsOnly(QString s) {
    s.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return s;
}

// A whole number typed into a digit mask; blanks between digits are dropped.
bool wholeNumber(const QString& typed, QString* out) {
    QString t = typed;
    t.remove(QLatin1Char(' '));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(t).hasMatch()) return false;
    *out = QString::number(t.toLongLong());
    return true;
}

QString codeSelect(const char* column, int group) {
    return QStringLiteral("(select g.GenericDescriptionENG from generics g where g.GenGroupID = %1 and g.GenericID = p.%2 "
                          "order by g.tranid limit 1)")
        .arg(group)
        .arg(QString::fromLatin1(column));
}

// The code of a list text, looked up in its own list only.
std::optional<int> codeOf(db::Connection& c, int group, const QString& text) {
    auto r = c.query(QStringLiteral("select GenericID from generics where GenGroupID = ? and GenericDescriptionENG = ? "
                                    "order by GenericID limit 1"),
                     {group, text});
    if (r.empty()) return std::nullopt;
    return int(r.first().toInt(u"GenericID"));
}
}  // namespace

QString shownCents(const QString& stored) {
    const QString d = stored.trimmed();
    if (d.isEmpty()) return QStringLiteral("0.00");
    if (d.size() == 1) return QStringLiteral("0.0") + d;
    if (d.size() == 2) return QStringLiteral("0.") + d;
    return d.left(d.size() - 2) + QLatin1Char('.') + d.right(2);
}

QString maskedCents(const QString& shown) {
    QString d = shown;
    d.remove(QLatin1Char('.'));
    d = d.trimmed();
    return d.rightJustified(5, QLatin1Char(' '));
}

QString centsOfMasked(const QString& masked) {
    const int point = masked.indexOf(QLatin1Char('.'));
    QString rands, cents;
    if (point < 0) {
        // No point: the last two digit places are the cents, as the edit holds them.
        const QString all = digitsOnly(masked);
        if (all.isEmpty()) return {};
        return QString::number(all.toLongLong());
    }
    rands = digitsOnly(masked.left(point));
    cents = masked.mid(point + 1).left(2);
    if (rands.isEmpty() && digitsOnly(cents).isEmpty()) return {};
    // A blank cent place inside counts as 0.
    cents.replace(QLatin1Char(' '), QLatin1Char('0'));
    cents = digitsOnly(cents);
    while (cents.size() < 2) cents += QLatin1Char('0');
    return QString::number(rands.toLongLong() * 100 + cents.toInt());
}

std::vector<Line> list(db::Connection& c) {
    std::vector<Line> out;
    const QString sql = QStringLiteral("select ") + codeSelect("OrgID", kCompanies) + QStringLiteral(" as org, ") +
                        codeSelect("GroupID", kPlans) + QStringLiteral(" as plan, ") + codeSelect("MemberTypeID", kMemberTypes) +
                        QStringLiteral(" as mtype, p.PremAgeFrom, p.PremAgeTo, p.PremPremium, p.PremActiveAfterNoM, p.InsurerContr, "
                                       "p.CoverAmount, p.tranid, p.comision, p.OrgID, p.GroupID, p.MemberTypeID from tblpremium p "
                                       "order by p.tranid");
    for (const db::Row& r : c.query(sql))
        out.push_back({r.str(u"org"), r.str(u"plan"), r.str(u"mtype"), r.str(u"PremAgeFrom"), r.str(u"PremAgeTo"),
                       r.str(u"PremPremium"), r.str(u"PremActiveAfterNoM"), shownCents(r.str(u"InsurerContr")),
                       r.str(u"CoverAmount"), r.str(u"tranid"), shownCents(r.str(u"comision")), edits::valuesOf(r, row().fields)});
    return out;
}

QString refusalText(Refusal r, const Entry& e) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::Missing: return QStringLiteral("All fields are required !");
    case Refusal::UnknownCompany: return QStringLiteral("Organization \"%1\" is not on the list of companies.").arg(e.org);
    case Refusal::UnknownPlan: return QStringLiteral("Group \"%1\" is not on the list of policy types.").arg(e.plan);
    case Refusal::UnknownMemberType: return QStringLiteral("Member Tipe \"%1\" is not on the list of member types.").arg(e.memberType);
    case Refusal::NotANumber: return QStringLiteral("Ages, premium and months must be numbers.");
    case Refusal::NotWholeRands: return QStringLiteral("The premium is in whole rands.");
    case Refusal::NotFound: return QStringLiteral("This premium row is no longer on file; nothing was saved.");
    }
    return {};
}

const edits::Row& row() {
    static const edits::Row r{QStringLiteral("tblpremium"),
                              QStringLiteral("tranid"),
                              {{QStringLiteral("OrgID"), QStringLiteral("Organization")},
                               {QStringLiteral("GroupID"), QStringLiteral("Group")},
                               {QStringLiteral("MemberTypeID"), QStringLiteral("Member Tipe")},
                               {QStringLiteral("PremAgeFrom"), QStringLiteral("Age From")},
                               {QStringLiteral("PremAgeTo"), QStringLiteral("Age To")},
                               {QStringLiteral("PremPremium"), QStringLiteral("Premium")},
                               {QStringLiteral("PremActiveAfterNoM"), QStringLiteral("Active After Months")},
                               {QStringLiteral("InsurerContr"), QStringLiteral("Insurer Contribution")},
                               {QStringLiteral("CoverAmount"), QStringLiteral("Cover Amount")},
                               {QStringLiteral("comision"), QStringLiteral("Commission")}}};
    return r;
}

namespace {
QString rands(const QString& premium) {
    const int point = premium.indexOf(QLatin1Char('.'));
    return digitsOnly(point < 0 ? premium : premium.left(point));
}
QString number(const QString& typed) {
    QString n;
    return wholeNumber(typed, &n) ? n : typed.trimmed();
}
QString code(db::Connection& c, int group, const QString& text) {
    const auto k = codeOf(c, group, text);
    return k ? QString::number(*k) : text;
}
}  // namespace

edits::Values columnsOf(db::Connection& c, const Entry& e) {
    return {{QStringLiteral("OrgID"), code(c, kCompanies, e.org)},
            {QStringLiteral("GroupID"), code(c, kPlans, e.plan)},
            {QStringLiteral("MemberTypeID"), code(c, kMemberTypes, e.memberType)},
            {QStringLiteral("PremAgeFrom"), number(e.ageFrom)},
            {QStringLiteral("PremAgeTo"), number(e.ageTo)},
            {QStringLiteral("PremPremium"), number(rands(e.premium))},
            {QStringLiteral("PremActiveAfterNoM"), number(e.months)},
            {QStringLiteral("InsurerContr"), centsOfMasked(e.insurer)},
            {QStringLiteral("CoverAmount"), e.cover},
            {QStringLiteral("comision"), centsOfMasked(e.commission)}};
}

edits::Memory opened(db::Connection& c, const Line& l, const Entry& shown) {
    edits::Memory m;
    m.fill(l.stored, columnsOf(c, shown));
    return m;
}

Refusal save(db::Connection& c, const Entry& e, const QString& tranid, const edits::Memory& m, edits::Saved* edit) {
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    const QString insurer = centsOfMasked(e.insurer);
    if (blank(e.org) || blank(e.plan) || blank(e.memberType) || blank(e.ageFrom) || blank(e.ageTo) || blank(e.months) ||
        insurer.isEmpty() || blank(e.cover))
        return Refusal::Missing;
    // The premium is whole rands: what stands before the point.
    const int point = e.premium.indexOf(QLatin1Char('.'));
    const QString rands = point < 0 ? e.premium : e.premium.left(point);
    const QString cents = point < 0 ? QString() : digitsOnly(e.premium.mid(point + 1));
    if (digitsOnly(rands).isEmpty()) return Refusal::Missing;
    if (cents.toInt() != 0) return Refusal::NotWholeRands;
    QString ageFrom, ageTo, premium, months;
    if (!wholeNumber(e.ageFrom, &ageFrom) || !wholeNumber(e.ageTo, &ageTo) || !wholeNumber(digitsOnly(rands), &premium) ||
        !wholeNumber(e.months, &months))
        return Refusal::NotANumber;
    const auto org = codeOf(c, kCompanies, e.org);
    if (!org) return Refusal::UnknownCompany;
    const auto plan = codeOf(c, kPlans, e.plan);
    if (!plan) return Refusal::UnknownPlan;
    const auto type = codeOf(c, kMemberTypes, e.memberType);
    if (!type) return Refusal::UnknownMemberType;
    const QString commission = centsOfMasked(e.commission);
    const db::Params values{*org, *plan, *type, ageFrom, ageTo, premium, months, insurer, e.cover, commission};
    if (tranid.isEmpty()) {
        db::inSave(c, [&] {
            c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremAgeFrom, PremAgeTo, PremPremium, "
                                  "PremInitialPremium, PremNoMPaid, PremActiveAfterNoM, InsurerContr, CoverAmount, comision) "
                                  "values (?, ?, ?, ?, ?, ?, '0', '0', ?, ?, ?, ?)"),
                   values);
        });
        return Refusal::None;
    }
    // The values as checked, in the columns' own form.
    edits::Values entered;
    for (size_t i = 0; i < row().fields.size(); ++i) entered.insert(row().fields[i].key, values[qsizetype(i)].toString());
    const edits::Saved out = db::inSave(c, [&] { return edits::write(c, row(), tranid, entered, m); });
    if (edit) *edit = out;
    return out.kind == edits::Saved::Gone ? Refusal::NotFound : Refusal::None;
}

QString planRefusalText(PlanRefusal r, const QString& name) {
    switch (r) {
    case PlanRefusal::None: return {};
    case PlanRefusal::Empty: return QStringLiteral("Type the name of the new policy type.");
    case PlanRefusal::Exists: return QStringLiteral("Policy type \"%1\" already exists.").arg(name);
    }
    return {};
}

NewPlan addPlan(db::Connection& c, const QString& name) {
    NewPlan out;
    if (name.trimmed().isEmpty()) {
        out.refused = PlanRefusal::Empty;
        return out;
    }
    return db::inSave(c, [&] {
        NewPlan n;
        // The group's rows stay locked until the new code is in: two
        // workstations never hand out the same code.
        auto codes = c.query(QStringLiteral("select GenericID, GenericDescriptionENG from generics where GenGroupID = ? for update"),
                             {kPlans});
        int last = 0;
        for (const db::Row& r : codes) {
            if (r.str(u"GenericDescriptionENG").compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                n.refused = PlanRefusal::Exists;
                return n;
            }
            last = std::max(last, int(r.toInt(u"GenericID")));
        }
        n.code = last + 1;
        c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG) "
                              "values (?, ?, '0', ?)"),
               {kPlans, n.code, name.trimmed()});
        return n;
    });
}

}  // namespace premiums
