#include "admin/Bordereaux.h"


#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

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

// Whether a value reads as the one-digit text `code`, as the row's text of it would.
bool bordIs(const db::Field& f, char code) {
    switch (f.kind) {
    case db::Field::Int: return f.i == code - '0';
    case db::Field::Text: case db::Field::Bytes: return f.bytes.size() == 1 && f.bytes[0] == code;
    default: return false;
    }
}

using namespace std::string_view_literals;

std::string_view bordGender(QByteArrayView sex) { return sex.size() == 1 && sex[0] == '1' ? "M"sv : "F"sv; }

bool bordSpouse(QByteArrayView rel) { return rel.size() == 1 && (rel[0] == '1' || rel[0] == '3' || rel[0] == '4'); }

// A date as the insurer's files write it: year, month and day with no
// separator, "00000000" for none; one calendar reckoning for the three.
// Written into `buf` (16 characters).
std::string_view eightDigitsInto(char* buf, const QDate& d) {
    if (!d.isValid()) return "00000000"sv;
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    char* p = std::to_chars(buf, buf + 12, y).ptr;
    for (const int two : {m, day}) {
        *p++ = char('0' + two / 10);
        *p++ = char('0' + two % 10);
    }
    return std::string_view(buf, size_t(p - buf));
}

bool bordAscii(QByteArrayView b) { return QtPrivate::isAscii(QLatin1StringView(b.data(), b.size())); }

// A text every line takes (a setting, a code's name), with its ASCII bytes
// made once where it has no other character.
struct BordPiece {
    QString text;
    std::string ascii;
    bool plain = true;
    BordPiece() = default;
    explicit BordPiece(const QString& t) : text(t) {
        for (const QChar c : t) {
            plain = plain && c.unicode() < 0x80;
            ascii.push_back(char(c.unicode()));
        }
    }
};

// A line made as plain ASCII bytes, as nearly every line is: `fits` goes
// false at the first piece that is not, and the line is then made as text.
struct BordAsciiLine {
    std::string s;
    bool fits = true;
    void start() {
        s.clear();
        fits = true;
    }
    void ascii(std::string_view b) { s.append(b); }
    void utf8(QByteArrayView b) {
        if (bordAscii(b)) s.append(b.data(), size_t(b.size()));
        else fits = false;
    }
    void text(const BordPiece& p) {
        if (p.plain) s.append(p.ascii);
        else fits = false;
    }
    void text(const QString& v) { text(BordPiece(v)); }
};

struct BordTextLine {
    QString s;
    void start() { s.resize(0); }   // keeps its room; clear() would give it back
    void ascii(std::string_view b) { s += QLatin1StringView(b.data(), qsizetype(b.size())); }
    void utf8(QByteArrayView b) {
        if (bordAscii(b)) s += QLatin1StringView(b.data(), b.size());
        else s += QString::fromUtf8(b);
    }
    void text(const BordPiece& p) { s += p.text; }
    void text(const QString& v) { s += v; }
};

// The column `i` as Row::str reads it, added to a line.
template <class Line>
void bordField(Line& out, const db::Row& r, int i) {
    const db::Field f = r.field(i);
    switch (f.kind) {
    case db::Field::Text: case db::Field::Bytes: out.utf8(f.bytes); break;
    case db::Field::Int: {
        char buf[24];
        out.ascii(std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, f.i).ptr - buf)));
        break;
    }
    case db::Field::Time: out.text(r.str(i)); break;
    case db::Field::Null: break;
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

// The listed dependants of a policy as the query joins them: "rel|sex|YYYYMMDD" per row, ";" between;
// read where the text lies, into a list kept between rows.
struct BordDependant {
    QByteArrayView rel, sex, born;   // born empty: none
};
void bordDependants(QByteArrayView joined, std::vector<BordDependant>& out) {
    out.clear();
    while (!joined.isEmpty()) {
        const qsizetype semi = joined.indexOf(';');
        const QByteArrayView one = semi < 0 ? joined : joined.first(semi);
        joined = semi < 0 ? QByteArrayView() : joined.sliced(semi + 1);
        if (one.isEmpty()) continue;
        QByteArrayView p[3];
        for (qsizetype from = 0, k = 0; k < 3; ++k) {
            const qsizetype bar = one.indexOf('|', from);
            p[k] = bar < 0 ? one.sliced(from) : one.sliced(from, bar - from);
            if (bar < 0) break;
            from = bar + 1;
        }
        out.push_back({p[0], p[1], p[2]});
    }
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

// The columns both in-force statements give, found once per statement.
enum BordCol { Lidno, Status, Lidtipe, Orgid, Joindat, Datadr, Initial, Sur, Ini, Idno, Sex, Gebdat, Deps };
reports::Positions bordColumns() {
    return {u"lidno", u"status", u"lidtipe", u"orgid", u"joindat", u"datadr", u"Initialpayment", u"sur", u"ini", u"idno", u"sex", u"gebdat", u"deps"};
}

// A status or plan code as a line takes it: a column of the row (its BordCol)
// or the Prev of a movement (col -1), read where it lies.
struct BordValue {
    db::Field f;
    int col = -1;
};

// The status as the file names it; empty where the code itself is written.
std::string_view bordStatusWord(const db::Field& s) {
    if (bordIs(s, '3') || bordIs(s, '4')) return "A"sv;
    if (bordIs(s, '8')) return "R"sv;
    if (bordIs(s, '9')) return "SUSPENDED"sv;
    if (bordIs(s, '6')) return "C"sv;
    if (bordIs(s, '7')) return "D"sv;
    return {};
}

class BordRowWriter {
public:
    BordRowWriter(const Settings& s, const BordCodes& codes, reports::ReportFile& f) : s_(s), codes_(codes), f_(f) {
        for (const QString& v : s.period) period_.emplace_back(v);
        for (const QString& v : s.changedPeriod) changedPeriod_.emplace_back(v);
        for (const QString* v : {&s.insurer, &s.client, &s.division, &s.risk}) insurer_.emplace_back(*v);
    }
    // `at`: the positions of the row's columns (BordCol). A million lines a
    // run: each is made from the fields where they lie, as ASCII bytes
    // unless a piece is not, into a line kept between rows; the code names
    // are looked up once per code.
    void write(const db::Row& r, const reports::Positions& at, const BordValue& status, const BordValue& planCode, bool changed) {
        const Plan& plan = planOf(r, at, planCode);
        const BordPiece& company = companyOf(r, at);
        const db::Field deps = at.field(r, Deps);
        if (deps.kind == db::Field::Text || deps.kind == db::Field::Bytes) bordDependants(deps.bytes, deps_);
        else {
            depsText_ = r.str(at[Deps]).toUtf8();
            bordDependants(depsText_, deps_);
        }
        ascii_.start();
        make(ascii_, r, at, status, plan, company, changed);
        if (ascii_.fits) f_.line(QLatin1StringView(ascii_.s.data(), qsizetype(ascii_.s.size())));
        else {
            text_.start();
            make(text_, r, at, status, plan, company, changed);
            f_.line(text_.s);
        }
        ++rows;
    }
    int rows = 0;

private:
    struct Plan {
        BordPiece name, sum;
    };
    // The last day written in each date column and its digits: rows in
    // file order often share their join and status dates.
    struct DayText {
        qint64 day = 0;
        char text[16];
        size_t size = 0;
    };

    template <class Line>
    void make(Line& out, const db::Row& r, const reports::Positions& at, const BordValue& status, const Plan& plan, const BordPiece& company,
              bool changed) {
        bool first = true;
        const auto next = [&] {
            if (!first) out.ascii(","sv);
            first = false;
        };
        const auto put = [&](const BordPiece& v) {
            next();
            out.text(v);
        };
        const auto putAscii = [&](std::string_view v) {
            next();
            out.ascii(v);
        };
        const auto putCol = [&](int k) {
            next();
            bordField(out, r, at[k]);
        };
        const auto putDate = [&](int k, const QDate& d) {
            DayText& t = days_[size_t(k)];
            if (d.toJulianDay() != t.day || !t.size) {
                t.day = d.toJulianDay();
                const std::string_view v = eightDigitsInto(t.text, d);
                if (v.data() != t.text) std::copy(v.begin(), v.end(), t.text);
                t.size = v.size();
            }
            putAscii(std::string_view(t.text, t.size));
        };
        const auto putNumber = [&](qint64 n) {
            char buf[24];
            putAscii(std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf)));
        };
        const QDate joined = at.date(r, Joindat);
        for (const BordPiece& v : changed ? changedPeriod_ : period_) put(v);
        put(company);
        for (const BordPiece& v : insurer_) put(v);
        putAscii(" "sv);
        put(plan.name);
        putCol(Lidno);
        putDate(0, joined);
        next();
        if (const std::string_view word = bordStatusWord(status.f); !word.empty()) out.ascii(word);
        else if (status.col >= 0) bordField(out, r, at[status.col]);
        else if (status.f.kind == db::Field::Text) out.utf8(status.f.bytes);
        putDate(1, at.date(r, Datadr));
        putAscii(joined.isValid() && joined >= s_.windowStart ? "Y"sv : "N"sv);
        putAscii("999"sv);
        putCol(Initial);
        putCol(Initial);
        putAscii("12"sv);
        put(plan.sum);
        putCol(Sur);
        putCol(Ini);
        putCol(Ini);
        putCol(Idno);
        putAscii(bordIs(at.field(r, Sex), '1') ? "M"sv : "F"sv);
        putDate(2, at.date(r, Gebdat));
        for (int i = 0; i < 3; ++i) putAscii(" "sv);
        const auto spouse = std::find_if(deps_.begin(), deps_.end(), [](const BordDependant& d) { return bordSpouse(d.rel); });
        const auto adults = std::count_if(deps_.begin(), deps_.end(), [](const BordDependant& d) { return bordSpouse(d.rel); });
        const auto putBorn = [&](const BordDependant& d) {
            next();
            if (d.born.isEmpty()) out.ascii("00000000"sv);
            else out.utf8(d.born);
        };
        putAscii(spouse != deps_.end() ? " Y"sv : " N"sv);
        putNumber(adults);
        putNumber(qint64(deps_.size()) - adults);
        putAscii("0"sv);
        for (int i = 0; i < 4; ++i) putAscii(" "sv);
        if (spouse != deps_.end()) {
            putAscii(" "sv);
            out.ascii(bordGender(spouse->sex));
            putBorn(*spouse);
        } else {
            putAscii(" U"sv);
            putAscii("00000000"sv);
        }
        for (const BordDependant& d : deps_) {
            putAscii(bordGender(d.sex));
            putBorn(d);
            putAscii(bordSpouse(d.rel) ? "A"sv : "C"sv);
        }
    }

    // A code's text as the row gives it.
    static QString text(const db::Row& r, const reports::Positions& at, const BordValue& v) {
        return v.col >= 0 ? r.str(at[v.col]) : reports::MemberMoves::text(v.f);
    }
    // A short code's text packed into a key (a number as its digits); none
    // for a date or a longer text, which are looked up each time.
    static std::optional<quint64> key(const db::Field& f) {
        char buf[24];
        QByteArrayView b;
        if (f.kind == db::Field::Int) b = QByteArrayView(buf, std::to_chars(buf, buf + sizeof buf, f.i).ptr - buf);
        else if (f.kind == db::Field::Text || f.kind == db::Field::Bytes) b = f.bytes;
        else if (f.kind != db::Field::Null) return std::nullopt;
        if (b.size() > 7) return std::nullopt;
        quint64 k = quint64(b.size());
        for (qsizetype i = 0; i < b.size(); ++i) k |= quint64(uchar(b[i])) << (8 * (i + 1));
        return k;
    }
    const Plan& planOf(const db::Row& r, const reports::Positions& at, const BordValue& code) {
        const std::optional<quint64> k = key(code.f);
        if (k) {
            const auto it = plans_.constFind(*k);
            if (it != plans_.cend()) return *it;
        }
        const QString name = codes_.planName(text(r, at, code));
        const auto sum = s_.sumsInsured.constFind(name);
        const Plan p{BordPiece(name), BordPiece(sum != s_.sumsInsured.cend() ? *sum : QStringLiteral("000000000000000000000000"))};
        if (k) return *plans_.insert(*k, p);
        otherPlan_ = p;
        return otherPlan_;
    }
    const BordPiece& companyOf(const db::Row& r, const reports::Positions& at) {
        const std::optional<quint64> k = key(at.field(r, Orgid));
        if (k) {
            const auto it = companies_.constFind(*k);
            if (it != companies_.cend()) return *it;
        }
        const BordPiece name(codes_.company.value(r.str(at[Orgid])));
        if (k) return *companies_.insert(*k, name);
        otherCompany_ = name;
        return otherCompany_;
    }

    const Settings& s_;
    const BordCodes& codes_;
    reports::ReportFile& f_;
    BordAsciiLine ascii_;
    BordTextLine text_;
    std::vector<BordDependant> deps_;
    QByteArray depsText_;
    QHash<quint64, Plan> plans_;
    QHash<quint64, BordPiece> companies_;
    Plan otherPlan_;
    BordPiece otherCompany_;
    std::vector<BordPiece> period_, changedPeriod_, insurer_;
    std::array<DayText, 3> days_{};
};

// Shows the policy examined now and then, not per row: a million rows must
// not flood the window. The last one is kept as its bytes, made a text only
// when shown.
class BordTicker {
public:
    explicit BordTicker(const Progress& p) : p_(p) { t_.start(); }
    void at(const db::Row& r, int col) {
        const db::Field f = r.field(col);
        bytes_ = f.kind == db::Field::Text || f.kind == db::Field::Bytes;
        if (bytes_) lastBytes_.assign(f.bytes.data(), size_t(f.bytes.size()));
        else lastText_ = r.str(col);
        if (p_.check) p_.check();
        if (p_.member && t_.elapsed() >= 200) {
            p_.member(last());
            t_.restart();
        }
    }
    void end() {
        const QString l = last();
        if (p_.member && !l.isEmpty()) p_.member(l);
    }
    QString last() const { return bytes_ ? QString::fromUtf8(lastBytes_.data(), qsizetype(lastBytes_.size())) : lastText_; }

private:
    const Progress& p_;
    QElapsedTimer t_;
    bool bytes_ = false;
    std::string lastBytes_;
    QString lastText_;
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
    char buf[16];
    return QString::fromLatin1(eightDigitsInto(buf, d));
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
    reports::ReportFile f(name);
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
        tick.at(r, at[Lidno]);
        const BordValue now{at.field(r, Status), Status};
        const auto counts = [](const BordValue& st) { return bordIs(st.f, '3') || bordIs(st.f, '8') || bordIs(st.f, '9'); };
        const bool inForce = counts(now) || bordIs(now.f, '4');
        const reports::MemberMoves moves(r.field(moveAt));
        const bool moved = moves.any('3', windowDay);
        const BordValue current{at.field(r, Lidtipe), Lidtipe};
        // The value at a date: the Prev of the first movement after it (an empty one counts as none), else the current one.
        auto asAt = [&](char kind, const Day& d, const BordValue& cur) {
            const std::optional<db::Field> m = moves.firstAfter(kind, d);
            return m && m->kind == db::Field::Text && !m->bytes.isEmpty() ? BordValue{*m} : cur;
        };
        if (inForce && !moved) {
            out.write(r, at, now, asAt('2', cutDay, current), false);   // steady in force
        } else if (inForce) {
            // The status on the reference date starts from the current one.
            const BordValue st = asAt('3', refDay, now);
            if (counts(st)) out.write(r, at, st, asAt('2', refDay, current), true);
        } else if (moved) {
            const BordValue st = asAt('3', cutDay, now);
            if (counts(st)) out.write(r, at, st, asAt('2', cutDay, current), false);   // in force at the cut-off
        }
    });

    const reports::Positions leftAt = bordColumns();
    bordStream(c, left.sql, left.params, [&](const db::Row& r) {
        leftAt.find(r);
        if (p.check) p.check();
        out.write(r, leftAt, {leftAt.field(r, Status), Status}, {leftAt.field(r, Lidtipe), Lidtipe}, false);
    });
    tick.end();
    Written w;
    w.path = f.commit();
    w.rows = out.rows;
    w.lastMember = tick.last();
    return w;
}

Written writeClaims(db::Connection& c, const Settings& s, const Progress& p) {
    reports::ReportFile f(QStringLiteral("all_claims.csv"));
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
