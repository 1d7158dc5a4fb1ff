#include "admin/Bordereaux.h"


#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <algorithm>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "shared/Config.h"

namespace admin::bordereaux {

const char* const kInForceHeader =
    "Time Stamp , Period start, Period end, Administrator identifier, Insurer Name, Client identifier, Division identifier, Risk identifier, "
    "Sub Scheme Name, Funeral plan option, Policy Number, Policy commencement date,"
    "Policy status, Policy status date, New business indicator, Term of policy, Policy premium, Policy premium payable, Premium frequency, "
    "Principal sum insured, Principal surname, Principal first name, Principal initials,"
    "Principal ID, Principal gender, Principal date of birth, Principal member physical address, Postal code, Principal telephone number, "
    "Spouse indicator, Number of adult dependants, Number of child dependants, Number of extended family,"
    "Spouse surname, Spouse first name, Spouse initials, Spouse ID, Spouse gender, Spouse date of birth, Dependant 1 gender, "
    "Dependant 1 date of birth, Dependant 1 type, Dependant 2 gender, Dependant 2 date of birth,"
    "Dependant 2 type,Dependant 3 gender, Dependant 3 date of birth, Dependant 3 type, Dependant 4 gender, Dependant 4 date of birth, "
    "Dependant 4 type,";

const char* const kClaimsHeader =
    "Timestamp, Period Start, Period End, Admininstrator Identifier , Insurer name , client Identifier, division identifier, risk identifier, "
    "sub scheme name, funeral plan option , policy number, policy commencement date, "
    "claim incident date, claim reported date, claim payment date, policy waiting period, claim status , claim status date , claim amount, "
    "cause of claim, claimant, claimant surname , claimant first name ,"
    "claimant initials, claimant id, claimant gender , claimant date of birth";

const char* const kCodesQuery = "select GenGroupID, GenericID, GenericDescriptionENG from generics where GenGroupID in (32, 33) order by tranid";

QString defaultSums() {
    return QStringLiteral(
        "AA Plan A Economy=12000;BB Plan B Luxury=17000;CC Plan C Pensioner=4500;DD Plan D Old Age=3500;EE Plan E Executive=17000;"
        "GG Plan G Golden=23000;1F Plan A Economy=5000;2F Plan B Luxury=10000;2H Plan B Kelvoy Hous=10000;2I Plan B Bram Tolvey=10000;"
        "3F Plan C Pensioner=3000;3H Plan C Kelvoy Hous=3000;A1 Plan A Economy=5000;AF Family Economy=5000;AF Plan A Economy=5000;"
        "B2 Plan B Luxury=10000;BF Family Luxury=10000;BF Plan B Luxury=10000;C3 Plan C Pensioner=3000;D4 Plan D Old Age=2000;"
        "Economy NM=5000;BF Single Luxury=10000;Economy Single NM=5000;H1 Plan A Kelvoy Hous=5000;H2 Plan B Kelvoy Hous=10000;"
        "I2 Plan B Bram Tolvey=10000;I8 Plan F=10000;IH Plan A Kelvoy Hous=5000;Luxury Fixed=10000;Luxury NM=10000;"
        "Luxury Single NM=10000;Pensioner Single NM=3000;Plan F \u2013 Fixed=10000;Vintage NM=2000");
}

QHash<QString, QString> parseSums(const QString& text) {
    QHash<QString, QString> out;
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.lastIndexOf(QLatin1Char('='));
        if (eq > 0) out.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
    }
    return out;
}

namespace {

QDate bordDate(const Config& conf, const char* key, const QDate& dflt) {
    const QString k = QString::fromLatin1(key);
    if (!conf.contains(k)) return dflt;
    const QDate d = QDate::fromString(conf.value(k).trimmed(), QStringLiteral("yyyy/M/d"));
    return d.isValid() ? d : dflt;
}

QStringList bordTriple(const Config& conf, const char* key, const QStringList& dflt) {
    const QString k = QString::fromLatin1(key);
    if (!conf.contains(k)) return dflt;
    QStringList l = conf.list(k);
    return l.size() == 3 ? l : dflt;
}

QString bordText(const Config& conf, const char* key, const QString& dflt) {
    const QString k = QString::fromLatin1(key);
    return conf.contains(k) ? conf.value(k) : dflt;
}

QString bordGender(const QString& sex) { return sex == u"1" ? QStringLiteral("M") : QStringLiteral("F"); }

bool bordSpouse(const QString& rel) { return rel == u"1" || rel == u"3" || rel == u"4"; }

// A date as the insurer's files write it: year, month and day with no
// separator, "00000000" for none; one calendar reckoning for the three.
void appendEightDigits(QString& out, const QDate& d) {
    if (!d.isValid()) {
        out += QLatin1String("00000000");
        return;
    }
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    out += QString::number(y);
    for (const int two : {m, day}) {
        out += QLatin1Char(char('0' + two / 10));
        out += QLatin1Char(char('0' + two % 10));
    }
}

// Company (32) and plan (33) names; the first row of a code counts.
struct BordCodes {
    QHash<QString, QString> company, plan;
    explicit BordCodes(db::Connection& c) {
        for (const db::Row& r : c.query(QString::fromLatin1(kCodesQuery))) {
            auto& h = r.toInt(u"GenGroupID") == 32 ? company : plan;
            const QString id = r.str(u"GenericID");
            if (!h.contains(id)) h.insert(id, r.str(u"GenericDescriptionENG"));
        }
    }
    QString planName(const QString& code) const {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        const auto it = ok ? plan.find(QString::number(n)) : plan.end();
        return it != plan.end() ? *it : code;
    }
};

// The listed dependants of a policy as the query joins them: "rel|sex|YYYYMMDD" per row, ";" between.
struct BordDependant {
    QString rel, sex, born;
};
std::vector<BordDependant> bordDependants(const QString& joined) {
    std::vector<BordDependant> out;
    for (const QString& one : joined.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = one.split(QLatin1Char('|'));
        out.push_back({p.value(0), p.value(1), p.value(2).isEmpty() ? QStringLiteral("00000000") : p.value(2)});
    }
    return out;
}

// The dependants of the policy `l`, in afhank order, as one text: read per
// member through its index (a table of every member's text, joined, cost
// seconds per hundred thousand policies).
QString bordDependants() {
    return QStringLiteral(
        "(select group_concat(concat_ws('|', coalesce(a.verwskap, ''), coalesce(a.sex, ''), coalesce(date_format(a.gebdat, '%Y%m%d'), '')) "
        "order by a.tranid separator ';') from afhank a "
        "where a.lidno = l.lidno and binary a.status in ('ACTIVE', 'RE-JOINED', 'FULLY PAID UP') and a.joindate < ?)");
}

QString statusWord(const QString& s) {
    if (s == u"3" || s == u"4") return QStringLiteral("A");
    if (s == u"8") return QStringLiteral("R");
    if (s == u"9") return QStringLiteral("SUSPENDED");
    if (s == u"6") return QStringLiteral("C");
    if (s == u"7") return QStringLiteral("D");
    return s;
}

// The columns both in-force statements give, found once per statement.
enum BordCol { Lidno, Status, Lidtipe, Orgid, Joindat, Datadr, Initial, Sur, Ini, Idno, Sex, Gebdat, Deps };
reports::Positions bordColumns() {
    return {u"lidno", u"status", u"lidtipe", u"orgid", u"joindat", u"datadr", u"Initialpayment", u"sur", u"ini", u"idno", u"sex", u"gebdat", u"deps"};
}

class BordRowWriter {
public:
    BordRowWriter(const Settings& s, const BordCodes& codes, reports::ReportFile& f) : s_(s), codes_(codes), f_(f) {}
    // `at`: the positions of the row's columns (BordCol). A million lines a
    // run: each is made in one text, its dates without a calendar per digit.
    void write(const db::Row& r, const reports::Positions& at, const QString& status, const QString& planCode, bool changed) {
        const QString plan = codes_.planName(planCode);
        const QDate joined = at.date(r, Joindat);
        line_.clear();
        bool first = true;
        const auto put = [&](QStringView v) {
            if (!first) line_ += QLatin1Char(',');
            first = false;
            line_ += v;
        };
        const auto putDate = [&](const QDate& d) {
            put(QStringView());
            appendEightDigits(line_, d);
        };
        for (const QString& v : changed ? s_.changedPeriod : s_.period) put(v);
        put(codes_.company.value(r.str(at[Orgid])));
        for (const QString* v : {&s_.insurer, &s_.client, &s_.division, &s_.risk}) put(*v);
        put(u" ");
        put(plan);
        put(r.str(at[Lidno]));
        putDate(joined);
        put(statusWord(status));
        putDate(at.date(r, Datadr));
        put(joined.isValid() && joined >= s_.windowStart ? u"Y" : u"N");
        put(u"999");
        const QString initial = r.str(at[Initial]);
        put(initial);
        put(initial);
        put(u"12");
        const auto sum = s_.sumsInsured.constFind(plan);
        put(sum != s_.sumsInsured.cend() ? QStringView(*sum) : QStringView(u"000000000000000000000000"));
        put(r.str(at[Sur]));
        const QString ini = r.str(at[Ini]);
        put(ini);
        put(ini);
        put(r.str(at[Idno]));
        put(bordGender(r.str(at[Sex])));
        putDate(at.date(r, Gebdat));
        for (int i = 0; i < 3; ++i) put(u" ");
        const auto deps = bordDependants(r.str(at[Deps]));
        const auto spouse = std::find_if(deps.begin(), deps.end(), [](const BordDependant& d) { return bordSpouse(d.rel); });
        const auto adults = std::count_if(deps.begin(), deps.end(), [](const BordDependant& d) { return bordSpouse(d.rel); });
        put(spouse != deps.end() ? u" Y" : u" N");
        put(QString::number(adults));
        put(QString::number(qsizetype(deps.size()) - adults));
        put(u"0");
        for (int i = 0; i < 4; ++i) put(u" ");
        put(spouse != deps.end() ? QLatin1Char(' ') + bordGender(spouse->sex) : QStringLiteral(" U"));
        put(spouse != deps.end() ? spouse->born : QStringLiteral("00000000"));
        for (const BordDependant& d : deps) {
            put(bordGender(d.sex));
            put(d.born);
            put(bordSpouse(d.rel) ? u"A" : u"C");
        }
        f_.line(line_);
        ++rows;
    }
    int rows = 0;

private:
    const Settings& s_;
    const BordCodes& codes_;
    reports::ReportFile& f_;
    QString line_;
};

// Shows the policy examined now and then, not per row: a million rows must not flood the window.
class BordTicker {
public:
    explicit BordTicker(const Progress& p) : p_(p) { t_.start(); }
    void at(const QString& member) {
        last = member;
        if (p_.check) p_.check();
        if (p_.member && t_.elapsed() >= 200) {
            p_.member(member);
            t_.restart();
        }
    }
    void end() {
        if (p_.member && !last.isEmpty()) p_.member(last);
    }
    QString last;

private:
    const Progress& p_;
    QElapsedTimer t_;
};

// A stream left in the middle (Cancel, a file fault) leaves rows unread: the link is dropped, the next run opens another.
template <class F>
void bordStream(db::Connection& c, const QString& sql, const db::Params& params, F&& sink) {
    try {
        c.stream(sql, params, {}, sink);
    } catch (...) {
        c.close();
        throw;
    }
}

}  // namespace

Settings Settings::from(const Config& conf) {
    Settings s;
    s.cutOff = bordDate(conf, "BordereauCutOff", s.cutOff);
    s.windowStart = bordDate(conf, "BordereauWindowStart", s.windowStart);
    s.oldestLeft = bordDate(conf, "BordereauOldestLeft", s.oldestLeft);
    s.period = bordTriple(conf, "BordereauPeriod", s.period);
    s.changedPeriod = bordTriple(conf, "BordereauChangedPeriod", s.changedPeriod);
    s.insurer = bordText(conf, "InsurerName", s.insurer);
    s.client = bordText(conf, "InsurerClient", s.client);
    s.division = bordText(conf, "InsurerDivision", s.division);
    s.risk = bordText(conf, "InsurerRisk", s.risk);
    s.sumsInsured = parseSums(bordText(conf, "BordereauSumsInsured", defaultSums()));
    s.claimsAfter = bordDate(conf, "ClaimsBordereauAfter", s.claimsAfter);
    s.claimsBefore = bordDate(conf, "ClaimsBordereauBefore", s.claimsBefore);
    s.claimsPeriod = bordTriple(conf, "ClaimsBordereauPeriod", s.claimsPeriod);
    return s;
}

QString eightDigits(const QDate& d) {
    QString out;
    appendEightDigits(out, d);
    return out;
}

std::pair<Statement, Statement> inForceStatements(const Settings& s) {
    // Policies joined before the cut-off: in force now, or out of force since the oldest date examined.
    const QString first = QStringLiteral(
        "select l.lidno, l.status, l.lidtipe, l.orgid, l.joindat, l.datadr, l.Initialpayment, l.sur, l.ini, l.idno, l.sex, l.gebdat, "
        "%1 moves, %2 deps from lededata l "
        "where l.joindat < ? and (l.status in (3, 4, 8, 9) or (l.status in (6, 7) and l.datadr > ?)) order by l.tranid")
        .arg(reports::movesAfter(QStringLiteral("l.lidno")), bordDependants());
    Statement one{first, {std::min(s.windowStart, s.cutOff), s.cutOff, s.cutOff, s.oldestLeft}};
    // Policies that left after the cut-off, with their current status and plan.
    const QString left = QStringLiteral(
        "select l.lidno, l.status, l.lidtipe, l.orgid, l.joindat, l.datadr, l.Initialpayment, l.sur, l.ini, l.idno, l.sex, l.gebdat, %1 deps "
        "from lededata l where l.joindat < ? and l.status in (6, 7) and l.datadr > ? order by l.tranid")
        .arg(bordDependants());
    return {one, Statement{left, {s.cutOff, s.cutOff, s.cutOff}}};
}

Statement claimsStatement(const Settings& s) {
    // A claim whose member is gone keeps its row, with the policy's fields empty. In claim-date order, so that
    // the quarter is read by its index.
    const QString sql = QStringLiteral(
        "select c.DateOfDeath, c.ClaimDate, l.lidno, l.aanstdat, "
        "(select GenericDescriptionENG from generics g where g.GenGroupID = 32 and g.GenericID = l.orgid order by g.tranid limit 1) company, "
        "(select GenericDescriptionENG from generics g where g.GenGroupID = 33 and g.GenericID = l.lidtipe order by g.tranid limit 1) plan "
        "from claims c left join lededata l on l.tranid = (select min(x.tranid) from lededata x where x.lidno = c.LidNo) "
        "where c.ClaimDate > ? and c.ClaimDate < ? order by c.ClaimDate, c.tranid");
    return {sql, {s.claimsAfter, s.claimsBefore}};
}

Written writeInForce(db::Connection& c, const Settings& s, const QDate& reference, const Progress& p) {
    const QDateTime now = sysinfo::now();
    const QString name = reports::fileName(QStringLiteral("AllActive_"), {now.date().month(), now.date().day()}, QStringLiteral("_"),
                                           QStringLiteral("_")) +
                         reports::fileName({}, {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("-"),
                                           QStringLiteral(".csv"));
    reports::ReportFile f(name, {}, true);
    f.line(QString::fromLatin1(kInForceHeader));
    const BordCodes codes(c);
    BordRowWriter out(s, codes, f);
    BordTicker tick(p);

    const auto [first, left] = inForceStatements(s);
    // Movements count only after the window's start, so a reference date before it is taken at the start.
    const QDate atRef = std::max(reference, s.windowStart);
    int moveAt = -1;
    const reports::Positions at = bordColumns();
    using Day = reports::MemberMoves::Day;
    const Day windowDay(s.windowStart), cutDay(s.cutOff), refDay(atRef);
    bordStream(c, first.sql, first.params, [&](const db::Row& r) {
        at.find(r);
        if (moveAt < 0) moveAt = r.columns().find(u"moves");
        tick.at(r.str(at[Lidno]));
        const QString now = r.str(at[Status]);
        const bool inForce = now == u"3" || now == u"4" || now == u"8" || now == u"9";
        const reports::MemberMoves moves(r.field(moveAt));
        const bool moved = moves.any('3', windowDay);
        const QString current = r.str(at[Lidtipe]);
        // The value at a date: the Prev of the first movement after it, else the current one.
        auto asAt = [&](char kind, const Day& d, const QString& cur) {
            const std::optional<db::Field> m = moves.firstAfter(kind, d);
            const QString prev = m ? reports::MemberMoves::text(*m) : QString();
            return prev.isEmpty() ? cur : prev;
        };
        if (inForce && !moved) {
            out.write(r, at, now, asAt('2', cutDay, current), false);   // steady in force
        } else if (inForce) {
            // The status on the reference date starts from the current one.
            const QString st = asAt('3', refDay, now);
            if (st == u"3" || st == u"8" || st == u"9") out.write(r, at, st, asAt('2', refDay, current), true);
        } else if (moved) {
            const QString st = asAt('3', cutDay, now);
            if (st == u"3" || st == u"8" || st == u"9") out.write(r, at, st, asAt('2', cutDay, current), false);   // in force at the cut-off
        }
    });

    const reports::Positions leftAt = bordColumns();
    bordStream(c, left.sql, left.params, [&](const db::Row& r) {
        leftAt.find(r);
        if (p.check) p.check();
        out.write(r, leftAt, r.str(leftAt[Status]), r.str(leftAt[Lidtipe]), false);
    });
    tick.end();
    Written w;
    w.path = f.commit();
    w.rows = out.rows;
    w.lastMember = tick.last;
    return w;
}

Written writeClaims(db::Connection& c, const Settings& s, const Progress& p) {
    reports::ReportFile f(QStringLiteral("all_claims.csv"), {}, true);
    f.line(QString::fromLatin1(kClaimsHeader));
    const QString lead = s.claimsPeriod.join(QStringLiteral(", ")) + QStringLiteral(" ,");
    const QString block = QStringLiteral(" , %1 , %2 , %3 , %4 , , ").arg(s.insurer, s.client, s.division, s.risk);
    Written w;
    const Statement claims = claimsStatement(s);
    bordStream(c, claims.sql, claims.params, [&](const db::Row& r) {
        if (p.check) p.check();
        const QDate began = r.date(u"aanstdat");
        f.line(lead + r.str(u"company") + block + r.str(u"plan") + QStringLiteral(" , ") + r.str(u"lidno") + QStringLiteral(" , ") +
               (r.isNull(u"lidno") ? QString() : eightDigits(began)) + QLatin1Char(',') + eightDigits(r.date(u"DateOfDeath")) +
               QLatin1Char(',') + eightDigits(r.date(u"ClaimDate")) + QLatin1Char(','));
        ++w.rows;
    });
    w.path = f.commit();
    return w;
}

}  // namespace admin::bordereaux
