/*
 * Writes the policy movement reports as comma-separated files and holds the tools for working out
 * a policy's plan or status on a past date. History is read backwards: the current value gives way
 * to the Prev of the first movement after the date wanted, in SQL through asAtTable or per row
 * from the text movesAfter builds and MemberMoves reads. A report checks the dates it takes,
 * writes an audit line, streams its query into one or more ReportFiles and commits them last.
 * Positions and CodeTexts spare the long lists a lookup by name or a subselect per row.
 */
#include "reports/PolicyMovements.h"

#include <QtCore/QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <memory>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports {

// Undoes the movements after `at`, newest first, so the value left is the Prev of the earliest one
// after that date. Take a status that went from 3 to 8 on 10 May and from 8 to 6 on 20 May, with 6
// as the current value: as at 15 May it is 8, as at 5 May it is 3, and as at 20 May it is 6,
// because a movement on the day itself has already happened. The list is taken by value because it
// is sorted here.
QString asAt(const QString& current, std::vector<Movement> moves, const QDate& at) {
    std::sort(moves.begin(), moves.end(), [](const Movement& a, const Movement& b) {
        // On one day the higher key is undone first, so the lowest key, the first movement of that
        // day, has the last word.
        return a.date != b.date ? a.date > b.date : a.key > b.key;
    });
    QString value = current;
    for (const Movement& m : moves)
        if (m.date > at) value = m.prev;
    return value;
}

// The same rule as asAt, as a subselect to join on: one row for a member who has a movement of
// this kind after the date, holding the Prev of the first of them. A member without one has no
// row, so the caller must use a left join and fall back on the current value. It holds one date
// parameter, which must be bound at the place where the text lands in the query. The kind also
// goes into the aliases, so the texts for two kinds can stand in one query.
QString asAtTable(const char* kind) {
    const QString k = QString::fromLatin1(kind);
    return QStringLiteral("(select Lidno, Prev from (select Lidno, Prev, row_number() over (partition by Lidno order by BeweegDatum, tranid) rn%1 "
                          "from lidbeweeg where LidBeweegKode = '%1' and BeweegDatum > ?) w%1 where rn%1 = 1)")
        .arg(k);
}

// Gives a subselect for one text column, with one date parameter; `member` is an SQL expression,
// not a value. A member whose plan moved from 3 on 10 May 2024 and whose status moved from 8 on 20
// May comes back as 2:22024-05-10001332024-05-200018, and one without movements as 0: with nothing
// after it. MemberMoves reads exactly this layout, so a change to the fields, their widths or
// their order must be made in both. The order by kind, date and tranid is what lets firstAfter
// stop at its first match.
QString movesAfter(const QString& member) {
    // Each movement as its kind, date, the byte length of Prev in three
    // digits ("---" for NULL) and Prev, after the count of movements: a text
    // cut short by the server's group_concat limit is found, not misread.
    return QStringLiteral("(select concat(count(*), ':', coalesce(group_concat(concat(x.LidBeweegKode, x.BeweegDatum, "
                          "if(x.Prev is null, '---', lpad(length(x.Prev), 3, '0')), coalesce(x.Prev, '')) "
                          "order by x.LidBeweegKode, x.BeweegDatum, x.tranid separator ''), '')) from lidbeweeg x "
                          "where x.Lidno = %1 and x.LidBeweegKode in ('2', '3') and x.BeweegDatum > ?)")
        .arg(member);
}

// Reads the movement that starts at k and moves k to the one after it. The fixed head is 14 bytes:
// one for the kind, ten for the date and three for the length, followed by as many bytes of Prev
// as the length says. False means the text ends too early or the length is no number; k may by
// then stand past the head, so the caller must stop there.
bool MemberMoves::next(QByteArrayView b, qsizetype& k, One& m) {
    if (b.size() - k < 14) return false;
    m.kind = b[k];
    m.date = b.sliced(k + 1, 10);
    const QByteArrayView len = b.sliced(k + 11, 3);
    k += 14;
    // Dashes mark a NULL Prev, which has no bytes to follow. A length of 000 is a different case:
    // it gives a Text field with no bytes.
    if (len[0] == '-' && len[1] == '-' && len[2] == '-') {
        m.prev = {};
        return true;
    }
    // Three digits, as the server pads them: read by hand, as a list reads them for every member.
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    // 012 reads as 0 * 100 + 1 * 10 + 2 = 12. Anything but three digits goes to the general
    // parser, which can also give a negative number; the test below turns that away before it is
    // used as a length.
    bool ok = digit(len[0]) && digit(len[1]) && digit(len[2]);
    qsizetype n = ok ? (len[0] - '0') * 100 + (len[1] - '0') * 10 + (len[2] - '0') : len.toLongLong(&ok);
    if (!ok || n < 0 || b.size() - k < n) return false;
    m.prev = {db::Field::Text, 0, b.sliced(k, n)};
    k += n;
    return true;
}

// Walks the whole text once before keeping it, so that a damaged one stops the list here instead
// of giving a wrong plan or status later. A NULL text, a missing count, a movement that does not
// parse and a count that does not agree all throw the same error.
MemberMoves::MemberMoves(const db::Field& text) {
    const QByteArrayView b = text.bytes;
    const qsizetype colon = b.indexOf(':');
    // Only the server's group_concat limit cuts the text short; the program says so itself.
    const auto broken = [] {
        return db::Error(0, QStringLiteral("A member's plan and status movements came back cut short (longer than the server's "
                                           "group_concat_max_len): the list was not made."));
    };
    // indexOf gives -1 without a colon and 0 when no count stands before it; both are refused.
    if (text.kind == db::Field::Null || colon < 1) throw broken();
    const QByteArrayView counted = b.first(colon);
    // Up to nine digits are added up by hand, which cannot overflow. A longer count goes through
    // toLongLong, which reports a number too large in `ok`.
    bool ok = counted.size() < 10 && std::all_of(counted.begin(), counted.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    qsizetype count = 0;
    if (ok) for (char ch : counted) count = count * 10 + (ch - '0');
    else count = counted.toLongLong(&ok);
    if (!ok) throw broken();
    moves_ = b.sliced(colon + 1);
    qsizetype k = 0, seen = 0;
    for (One m; k < moves_.size(); ++seen)
        if (!next(moves_, k, m)) throw broken();
    // Catches a text cut exactly between two movements, where what is left still parses: a count
    // of 3 followed by two whole movements ends here. A member without movements has a count of 0
    // and passes with nothing walked.
    if (seen != count) throw broken();
}

// Writes the date the way the server writes it in the movement text, so firstAfter can compare
// bytes without parsing a date per movement. An invalid date has its parts set to 0 by Qt and
// becomes 0000-00-00, which lies before any real date.
MemberMoves::Day::Day(const QDate& d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, day);
}

// The first movement of the kind that passes the test is the earliest after `at`, because the text
// comes sorted by date within a kind. With year, month and day padded to fixed widths, byte order
// is date order; a movement on the day itself does not count. An empty optional means there was no
// such movement, while a field that holds NULL means there was one and its Prev was NULL. Callers
// must keep the two apart.
std::optional<db::Field> MemberMoves::firstAfter(char kind, const Day& at) const {
    qsizetype k = 0;
    for (One m; k < moves_.size() && next(moves_, k, m);)
        if (m.kind == kind && std::memcmp(m.date.data(), at.text, 10) > 0) return m.prev;
    return std::nullopt;
}

namespace {
// The decimal number a text begins with, as the server reads a text it
// compares with a number (0 when there is none). strtod alone would also
// read hexadecimal, "inf" and "nan".
double leadingNumber(QByteArrayView b) {
    // Marks off the longest run that forms a decimal number and converts just that run. So 3.5kg
    // gives 3.5, 12e gives 12 and 0x1F gives 0, since the run ends at the x.
    qsizetype k = 0;
    while (k < b.size() && (b[k] == ' ' || b[k] == '\t')) ++k;
    const qsizetype start = k;
    const auto digits = [&] {
        while (k < b.size() && b[k] >= '0' && b[k] <= '9') ++k;
    };
    if (k < b.size() && (b[k] == '-' || b[k] == '+')) ++k;
    digits();
    if (k < b.size() && b[k] == '.') {
        ++k;
        digits();
    }
    // The exponent is taken only when a digit follows the e and its optional sign; otherwise k
    // stays put and the e belongs to the text after the number.
    if (k < b.size() && (b[k] == 'e' || b[k] == 'E')) {
        qsizetype e = k + 1;
        if (e < b.size() && (b[e] == '-' || b[e] == '+')) ++e;
        if (e < b.size() && b[e] >= '0' && b[e] <= '9') {
            k = e;
            digits();
        }
    }
    // strtod needs a terminated string, which the bytes of a field need not be, so the run is
    // copied. An empty run, or a sign alone, converts to 0.
    return std::strtod(std::string(b.data() + start, size_t(k - start)).c_str(), nullptr);
}
}  // namespace

// Reads a code table into memory in one query, which must name its columns grp, id and text. Since
// the first row of a repeated code stays, the order by of the query decides which text is used. A
// NULL text is stored as an empty optional and so still blocks a later row of the same code.
CodeTexts::CodeTexts(db::Connection& db, const QString& sql, const db::Params& params) {
    for (const db::Row& r : db.query(sql, params)) {
        const quint64 k = key(int(r.toInt(u"grp")), r.toInt(u"id"));
        if (!texts_.contains(k))   // the first row of a repeated code counts
            texts_.insert(k, r.isNull(u"text") ? std::nullopt : std::optional<QString>(r.str(u"text")));
    }
}

// The order by tranid picks the same row as the subselect made by text(), so a list may use either
// way and show the same wording. At least one group is needed: an empty list would leave in () in
// the query, which the server rejects.
CodeTexts CodeTexts::names(db::Connection& db, std::initializer_list<int> groups) {
    QStringList in;
    for (int g : groups) in << QString::number(g);
    return CodeTexts(db, QStringLiteral("select GenGroupID grp, GenericID id, GenericDescriptionENG text from generics "
                                        "where GenGroupID in (%1) order by tranid").arg(in.join(QLatin1Char(','))));
}

// Matches a code as the server would when comparing a text with a number. The text 03 finds 3, a
// text that starts with no number finds id 0, and 3.5 finds nothing. The result is empty both for
// a code that is not held and for one whose text is NULL; NULL codes and other kinds of field give
// the same.
std::optional<QString> CodeTexts::of(int group, const db::Field& code) const {
    qint64 id = 0;
    if (code.kind == db::Field::Int) id = code.i;
    else if (code.kind == db::Field::Text && !code.bytes.empty() && code.bytes.size() <= 9 &&
             std::all_of(code.bytes.begin(), code.bytes.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        // Plain digits, as nearly every code is: the number they read as.
        for (char ch : code.bytes) id = id * 10 + (ch - '0');
    } else if (code.kind == db::Field::Text) {
        const double d = leadingNumber(code.bytes);
        // Ids are whole numbers, so a fraction can match none. The limit also keeps the conversion
        // to qint64 in range, including for the infinity strtod returns on a number such as 1e999.
        if (d != std::floor(d) || std::abs(d) > 2e9) return std::nullopt;
        id = qint64(d);
    } else return std::nullopt;
    const auto it = texts_.constFind(key(group, id));
    return it == texts_.cend() ? std::nullopt : *it;
}

QString CodeTexts::text(int group, const db::Row& r, QStringView column) const {
    const int i = r.columns().find(column);
    if (i < 0) (void)r.str(column);
    return text(group, r.field(i));
}

// Looks the names up on the first row and does nothing on the rows after it. It must run before a
// column is read by position, and one object serves one query, as the positions are kept. They lie
// in the order of the names given, which is why the enum beside each Positions must list its
// columns in that same order.
void Positions::find(const db::Row& r) const {
    if (!at_.empty()) return;
    for (QStringView n : names_) {
        const int i = r.columns().find(n);
        if (i < 0) (void)r.str(n);
        at_.push_back(i);
    }
}

// Adds a column's text to the end of the line without making a string for it in the usual cases.
// NULL adds nothing, so the field stays empty while the caller still writes its separator.
void Positions::append(QString& line, const db::Row& r, int k) const {
    const db::Field f = field(r, k);
    switch (f.kind) {
    case db::Field::Text: case db::Field::Bytes: {
        const QLatin1StringView plain(f.bytes.data(), f.bytes.size());
        // For ASCII bytes Latin-1 and UTF-8 agree, so they can be added as they are. A name with
        // an accent has bytes above 127 and must be decoded as UTF-8, or each such byte would
        // become a character of its own.
        if (QtPrivate::isAscii(plain)) line += plain;
        else line += QString::fromUtf8(f.bytes);
        break;
    }
    case db::Field::Int: {
        // Enough for any qint64: the longest, the lowest negative one, takes 20 characters with
        // its sign.
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, f.i).ptr;
        line += QLatin1StringView(buf, end - buf);
        break;
    }
    case db::Field::Time: line += r.str(at_[size_t(k)]); break;
    case db::Field::Null: break;
    }
}

// A time field gives its date from the parsed stamp, NULL gives an invalid date, and a date that
// arrives in another form is parsed by the row under the column's name.
QDate Positions::date(const db::Row& r, int k) const {
    const db::Field f = r.field(at_[size_t(k)]);
    if (f.kind == db::Field::Time) return r.stamp(f.i).date;
    return f.kind == db::Field::Null ? QDate() : r.date(names_[size_t(k)]);
}

// Gives the date and time as QDateTime would show them in local time, but builds a QDateTime only
// where that can change the parts. NULL and an invalid date both give an empty Stamp, which
// callers recognise by its invalid date.
db::Stamp Positions::local(const db::Row& r, int k) const {
    const db::Field f = r.field(at_[size_t(k)]);
    if (f.kind == db::Field::Null) return {};
    if (f.kind == db::Field::Time) {
        const db::Stamp& st = r.stamp(f.i);
        if (!st.date.isValid()) return {};
        // A local date-time differs from its parts only in a gap of the local
        // clocks: a day whose offset holds from the noon before to the noon after has none.
        const qint64 day = st.date.toJulianDay();
        // Neighbouring rows often share a day, so the last answer is kept beside the table of
        // days. Suppose the offset is 3600 seconds at noon on Saturday and 7200 at noon on Sunday.
        // Saturday compares Friday with Sunday, and Sunday compares Saturday with Monday: both
        // differ and take the slower way below. Monday compares Sunday with Tuesday, finds 7200
        // twice and returns its parts as they are.
        if (day != lastDay_) {
            auto it = steadyDays_.constFind(day);
            if (it == steadyDays_.cend())
                it = steadyDays_.insert(day, QDateTime(st.date.addDays(-1), QTime(12, 0)).offsetFromUtc() ==
                                                 QDateTime(st.date.addDays(1), QTime(12, 0)).offsetFromUtc());
            lastDay_ = day;
            lastSteady_ = *it;
        }
        if (lastSteady_) return st;
    }
    const QDateTime t = r.dateTime(names_[size_t(k)]);
    return t.isValid() ? db::Stamp{t.date(), t.time()} : db::Stamp{};
}

// A missing date gives an empty text here, unlike date() below, which writes ui::kFirstDate in its
// place.
QString Positions::shortDate(const db::Row& r, int k) const {
    const db::Stamp t = local(r, k);
    return t.date.isValid() ? ui::shortDate(t.date) : QString();
}

// Whether there is a time is judged by the date, so midnight on a valid day is still written.
QString Positions::longTime(const db::Row& r, int k) const {
    const db::Stamp t = local(r, k);
    return t.date.isValid() ? ui::longTime(t.time) : QString();
}

// Years are days * 4 / 1461, scaled up before the division so that whole numbers carry the
// decimals and the rest is cut, not rounded. An invalid birth date counts from ui::kFirstDate, and
// a birth after today gives the same age as one equally long ago, through abs. The old form writes
// one decimal for births before 1908: 43000 days * 40 / 1461 = 1177, written as 117.7 after the
// blank.
QString ageText(const QDate& birth, const QDate& today, bool oldForm) {
    const QDate b = birth.isValid() ? birth : ui::kFirstDate;
    const qint64 days = std::abs(b.daysTo(today));
    // 365.25 days are 1461/4: whole numbers keep the cut exact. Written in
    // place: a list writes one for every line.
    char buf[32];
    char* p = buf;
    *p++ = ' ';
    if (oldForm && b.year() < 1908) {
        const qint64 tenths = days * 40 / 1461;
        p = std::to_chars(p, buf + sizeof buf - 2, tenths / 10).ptr;
        *p++ = '.';
        *p++ = char('0' + tenths % 10);
    } else {
        // 7665 days * 400 / 1461 = 2098, written as 20.98. The two decimals are added one by one
        // so that a zero is kept: 1480 days give 405 and are written as 4.05. The three bytes held
        // back from to_chars are for the point and these digits.
        const qint64 hundredths = days * 400 / 1461;
        p = std::to_chars(p, buf + sizeof buf - 3, hundredths / 100).ptr;
        *p++ = '.';
        *p++ = char('0' + hundredths % 100 / 10);
        *p++ = char('0' + hundredths % 10);
    }
    return QString::fromLatin1(buf, p - buf);
}

QDate dayBefore(const QDate& d) { return d.addDays(-1); }

namespace {

// A lookup text of `generics` for a column expression of the query.
QString text(int group, const QString& expr) {
    // Repeated codes give the row with the lowest tranid, as in CodeTexts. A code without a row
    // gives NULL, so the surrounding query keeps its row.
    return QStringLiteral("(select GenericDescriptionENG from generics where GenGroupID = %1 and GenericID = %2 order by tranid limit 1)")
        .arg(group)
        .arg(expr);
}


// Keeps the field filled when a date is missing, by writing ui::kFirstDate; ymd leaves the field
// empty instead. Swapping one for the other changes what a list shows for a missing date.
QString date(const QDate& d) { return ui::shortDate(d.isValid() ? d : ui::kFirstDate); }
QString ymd(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/M/d")) : QString(); }

// The reports call this before their audit line, so a run without dates ends without being
// recorded as a report made. Just the presence of the dates is checked, not that the first lies
// before the second.
void needDates(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid()) throw Skip(QStringLiteral("no dates given"));
}

QString timeParts(const QString& prefix) {
    // One reading of the clock serves both halves of the name; two readings around midnight could
    // join the old day to the new time.
    const QDateTime n = sysinfo::now();
    return fileName(prefix, {n.date().month(), n.date().day()}, QStringLiteral("_"), QStringLiteral("_")) +
           fileName(QString(), {n.time().hour(), n.time().minute(), n.time().second()}, QStringLiteral("-"), QStringLiteral(".csv"));
}
// The name changes by the day only, so two runs of one report on the same day ask for the same
// file name.
QString monthDay(const QString& prefix) {
    const QDate t = sysinfo::today();
    return fileName(prefix, {t.month(), t.day()}, QStringLiteral("_"), QStringLiteral(".csv"));
}

// A whole number's digits, made on the stack.
struct Number {
    explicit Number(qint64 n) : size(std::to_chars(digits, digits + sizeof digits, n).ptr - digits) {}
    // The view points into the digits of this object. Number(n).view() may therefore be used
    // within one statement, as the lines of the status changes do, but must not be kept; text()
    // makes a copy that can be.
    QLatin1StringView view() const { return QLatin1StringView(digits, size); }
    QString text() const { return QString(view()); }
    char digits[24];
    qsizetype size;
};

// A member number's text as the bytes it is read from, for a table keyed by
// it: where they lie in the row (valid with it), or, for a number or a date,
// its text in `scratch`.
QByteArray memberKey(const db::Row& r, int i, QByteArray& scratch) {
    const db::Field f = r.field(i);
    // fromRawData copies nothing, so the key must be used up before the row goes. In the other
    // case the key shares the text in `scratch`, which the next call replaces.
    if (f.kind == db::Field::Text || f.kind == db::Field::Bytes) return QByteArray::fromRawData(f.bytes.data(), f.bytes.size());
    scratch = r.str(i).toUtf8();
    return scratch;
}

// Values by member number, looked up for each row of a list: a number of up
// to eight bytes is a key of its own (hashing the text cost a list of 8,500
// members a fifth of its run), a longer one its text.
struct ShortKey {
    // Starts at zero because a short key fills just the first bytes: the rest must be equal for
    // equal keys to compare equal. The size keeps a key apart from the same key followed by zero
    // bytes.
    quint64 bytes = 0;
    qsizetype size = 0;
    bool operator==(const ShortKey&) const = default;
};
size_t qHash(const ShortKey& k, size_t seed = 0) { return ::qHash(k.bytes, seed) ^ size_t(k.size); }

template <class T>
class ByMember {
public:
    // Inserting a key again replaces its value. A long key is copied with toByteArray because the
    // table outlives the row the bytes came from; a short one is copied into the ShortKey by pack.
    // Keys match byte for byte, so member numbers that differ in case are different keys.
    void insert(QByteArrayView key, const T& value) {
        if (key.size() <= 8) shorts_.insert(pack(key), value);
        else longs_.insert(key.toByteArray(), value);
    }
    // The value, or T{} for a member not held.
    T value(QByteArrayView key) const {
        if (key.size() <= 8) return shorts_.value(pack(key));
        // The lookup needs the bytes for the length of the call, so they are wrapped without a
        // copy.
        return longs_.value(QByteArray::fromRawData(key.data(), key.size()));
    }
private:
    static ShortKey pack(QByteArrayView key) {
        ShortKey k;
        k.size = key.size();
        // Room for eight bytes, so callers must test the size first, as insert and value do.
        std::memcpy(&k.bytes, key.data(), size_t(key.size()));
        return k;
    }
    QHash<ShortKey, T> shorts_;
    QHash<QByteArray, T> longs_;
};

// Rows of a streamed query, handed on as they arrive.
void each(Context& c, const QString& sql, const db::Params& p, const std::function<void(const db::Row&)>& fn) {
    // check() comes before fn, so a run it ends by throwing stops before the row is written.
    // Progress is told after rows 2000, 4000 and so on; a shorter list reports none. The columns
    // callback is empty because the reports find their columns from the rows.
    quint64 n = 0;
    c.db.stream(sql, p, [](const db::Columns&) {}, [&](const db::Row& r) {
        c.check();
        fn(r);
        if (++n % 2000 == 0) c.progress(QStringLiteral("%1 rows").arg(n));
    });
}

QString inForceStatusText(const QString& code) {
    // Codes outside these four give an empty text. The list below asks with statuses it has
    // already tested, so its lines get one of these words.
    static const QHash<QString, QString> t = {{QStringLiteral("3"), QStringLiteral("ACTIVE")},
                                              {QStringLiteral("4"), QStringLiteral("FULLY PAID UP")},
                                              {QStringLiteral("8"), QStringLiteral("RE-JOINED")},
                                              {QStringLiteral("9"), QStringLiteral("SUSPENDED")}};
    return t.value(code);
}

// In-force list on the To date.
void activePolicies(Context& c) {
    if (branchLocked(c.session)) throw Skip(QStringLiteral("the in-force list is not run for a branch-locked user"));
    const QDate from = c.in.date("ActiveFrom"), to = c.in.date("ActiveTo");
    needDates(from, to);
    // With To before From the later date is From, so a movement taken to be after `after` is also
    // among those the query returned, which all lie after From.
    const QDate after = std::max(from, to);   // movements after From that lie after To
    c.audit(QStringLiteral("Report, Policies : All Active Members."));

    ReportFile f(timeParts(QStringLiteral("AllActive_")));
    // Lines of members in force now without a status movement, and of those
    // cancelled since, end with the paid-until date: it has its heading, and
    // the other lines leave its field empty, so that every line has as many
    // fields as the header.
    f.line(QStringLiteral("Member Nr. , Policy Tipe, Status , Initials, Surname, Id Nr. , Amount Dependants , Organization, Care Of, "
                          "P.O.Box , City, Code, CellPhone, Payment Method, Status Date,Paid Until"));
    const CodeTexts names = CodeTexts::names(c.db, {3, 32, 33});
    // The question marks are bound in the order they stand in the finished text: the one inside
    // movesAfter takes From, the three of the dependant count and the join date take To, and the
    // last takes the fixed date. A condition moved or added here needs its value moved in the call
    // to each().
    const QString sql =
        QStringLiteral("select m.lidno, m.status, m.ini, m.sur, m.idno, m.aantafh, m.pobox, m.street, m.city, m.zip, m.opmaak, m.datadr, m.bettot, "
                       "m.orgid, m.betmet, m.lidtipe, %1 moves, "
                       // Dependants in force on the To date, counted per member
                       // from the index that holds every column the test reads.
                       "(select count(*) from afhank a where a.lidno = m.lidno and a.joindate < ? and "
                       "((binary coalesce(a.status, '') in ('FULLY PAID UP', 'ACTIVE', 'RE-JOINED') and a.statusdate < ?) or "
                       "(binary coalesce(a.status, '') not in ('FULLY PAID UP', 'ACTIVE', 'RE-JOINED') and a.statusdate > ?))) deps "
                       "from lededata m "
                       "where m.joindat < ? and (m.status in (3, 4, 8, 9) or (m.status in (6, 7) and m.datadr > ?))")
            .arg(movesAfter(QStringLiteral("m.lidno")));
    // A million rows: each column's position is found once, not by name in every row.
    enum { Lidno, Status, Ini, Sur, Idno, Aantafh, Pobox, Street, City, Zip, Opmaak, Datadr, Bettot, Orgid, Betmet, Lidtipe, Moves, Deps };
    // The names must stand in the order of the enum above; a name out of place would put another
    // column's value under a heading without any error.
    const Positions at({u"lidno", u"status", u"ini", u"sur", u"idno", u"aantafh", u"pobox", u"street", u"city", u"zip", u"opmaak",
                        u"datadr", u"bettot", u"orgid", u"betmet", u"lidtipe", u"moves", u"deps"});
    QString line;
    // Made once for the whole run, so a row costs byte comparisons and no date formatting.
    const MemberMoves::Day fromDay(from), afterDay(after);
    // Movements after From: a status movement after From is what moves a policy; plan and status on To are read from those after `after`.
    each(c, sql, {from, to, to, to, to, QDate(2008, 6, 1)}, [&](const db::Row& r) {
        at.find(r);
        const MemberMoves moves(at.field(r, Moves));
        const QString now = r.str(at[Status]);
        const bool inForce = now == u"3" || now == u"4" || now == u"8" || now == u"9";
        const bool moved = moves.any('3', fromDay);
        QString status;
        // Without a status movement after From the current status also held on To. A policy with
        // status 3 is then listed as it stands, and one with status 6 is dropped below.
        if (inForce && !moved) status = now;   // kind B
        else {
            if (!moved) return;                 // cancelled or deceased without a movement in the window
            // The status on To starts from the current one, as every as-at does.
            const std::optional<db::Field> late = moves.firstAfter('3', afterDay);
            // Take From 1 May and To 10 May with a policy now on 6. Cancelled from 3 on 20 May, it
            // has a movement after To whose Prev is 3, and is listed as active. Cancelled on 5 May
            // instead, it has none after To, keeps 6 and is dropped.
            status = late ? MemberMoves::text(*late) : now;
            // Narrower than the test for in force above: status 4 reaches the list by the branch
            // without a movement, not by this one.
            if (status != u"3" && status != u"8" && status != u"9") return;
        }
        // Decides two fields of the line: such a policy shows its stored number of dependants and
        // no paid-until date, the others the number counted by the query and the date.
        const bool kindA = inForce && moved;
        const std::optional<db::Field> planMove = moves.firstAfter('2', afterDay);
        // The plan on To is the Prev of the first plan movement after it, or the current plan
        // without one. When the code has no text, the next line writes the code itself, so the
        // field still shows what was stored.
        const std::optional<QString> planText = names.of(33, planMove.value_or(at.field(r, Lidtipe)));
        const QString plan = planText ? *planText : planMove ? MemberMoves::text(*planMove) : r.str(at[Lidtipe]);
        // The line made in one text: the columns added where they lie, without a text of their own.
        line.resize(0);
        // Both helpers end with the separator, so the fields can simply follow one another; the
        // last two, the dates, are added without them.
        const auto column = [&](int k) {
            at.append(line, r, k);
            line += QLatin1String(" , ");
        };
        const auto text = [&](const QString& part) {
            line += part;
            line += QLatin1String(" , ");
        };
        column(Lidno);
        text(plan);
        text(inForceStatusText(status));
        for (int k : {Ini, Sur, Idno}) column(k);
        column(kindA ? Aantafh : Deps);
        text(names.text(32, at.field(r, Orgid)));
        for (int k : {Pobox, Street, City, Zip, Opmaak}) column(k);
        text(names.text(3, at.field(r, Betmet)));
        line += date(at.date(r, Datadr));
        line += QLatin1Char(',');
        if (!kindA) line += date(at.date(r, Bettot));
        f.line(line);
    });
    c.commit(f);
}

// Address list of the policies in force today, with the first stop-order row.
void activeAddresses(Context& c) {
    c.audit(QStringLiteral("Report, Policies : All active policies addresses."));
    ReportFile f(monthDay(QStringLiteral("AllAdd_")));
    f.line(QStringLiteral("Member No, Initials, Surname, Title, Care Off, P.O.Box, City, Zip , Organization, Member Tipe, CellPhone, "
                          "Payment Method, Paid Until, Id Nr , Branch, Cards Printed, Pay Amount, Emp Name 1, Emp Name 2, Sal Nr"));
    // The subselect picks the debit order with the lowest tranid, so further debit orders of a
    // member do not repeat the line. The left join keeps members who have none, with those fields
    // empty.
    QString sql = QStringLiteral(
        "select m.lidno, m.bettot, m.ini, m.sur, m.shortname, m.pobox, m.street, m.city, m.zip, m.idno, m.branch, m.cardsprinted, "
        "m.initialpayment, m.orgid, m.lidtipe, m.opmaak, m.betmet, d.EmpName1, d.EmpName2, d.SalNr, d.Kere "
        "from lededata m left join tbldebitorder d on d.tranid = (select min(x.tranid) from tbldebitorder x where x.lidno = m.lidno) "
        "where m.status in (3, 8, 9)");
    const CodeTexts names = CodeTexts::names(c.db, {3, 32, 33});
    db::Params p;
    if (branchLocked(c.session)) {
        // The plain comparison follows the column's collation and may accept another case; the
        // binary one demands the same bytes. The plain one is kept because it can still use an
        // index on the column. Two question marks mean the branch is bound twice.
        sql += QStringLiteral(" and m.branch = ? and binary m.branch = ?");
        p << lockOf(c.session).branch << lockOf(c.session).branch;
    }
    sql += QStringLiteral(" order by m.lidno, m.tranid");
    // Up to a million rows: each column's position is found once, and the
    // line is made in one text.
    enum { Lidno, Ini, Sur, Shortname, Pobox, Street, City, Zip, Orgid, Lidtipe, Opmaak, Betmet, Bettot, Idno, Branch, Cards, Initial, Emp1,
           Emp2, SalNr, Kere };
    const Positions at({u"lidno", u"ini", u"sur", u"shortname", u"pobox", u"street", u"city", u"zip", u"orgid", u"lidtipe", u"opmaak",
                        u"betmet", u"bettot", u"idno", u"branch", u"cardsprinted", u"initialpayment", u"EmpName1", u"EmpName2", u"SalNr",
                        u"Kere"});
    QString line;
    each(c, sql, p, [&](const db::Row& r) {
        at.find(r);
        line.resize(0);
        // The order of the enum is the order of the fields on the line. Moving an enumerator moves
        // its column, and then the list of names in `at` and the heading have to follow.
        for (int k = Lidno; k <= Kere; ++k) {
            if (k > Lidno) line += QLatin1Char(',');
            switch (k) {
            case Orgid: line += names.text(32, at.field(r, k)); break;
            case Lidtipe: line += names.text(33, at.field(r, k)); break;
            case Betmet: line += names.text(3, at.field(r, k)); break;
            case Bettot: line += date(at.date(r, k)); break;
            default: at.append(line, r, k);
            }
        }
        f.line(line);
    });
    c.commit(f);
}

// Members who joined from From to To, with the plan they joined on.
void newMembers(Context& c) {
    const QDate from = c.in.date("NewMemFrom"), to = c.in.date("NewMemTo");
    needDates(from, to);
    c.audit(QStringLiteral("Report, Policies : New members."));
    // Join dates carry no time: after the day before From at 00:00 and before To at 23:59.
    const QDateTime lo(dayBefore(from), QTime(0, 0)), hi(to, QTime(23, 59));
    // This text goes into the query three times, so its values `wp` must be bound three times as
    // well. Anything added to the condition must be added to `wp` in the same order, as the branch
    // lock does.
    QString window = QStringLiteral("joindat > ? and joindat < ?");
    db::Params wp{lo, hi};
    if (branchLocked(c.session)) {
        window += QStringLiteral(" and branch = ? and binary branch = ?");
        wp << lockOf(c.session).branch << lockOf(c.session).branch;
    }

    ReportFile f(fileName(QStringLiteral("NewMem_"), {sysinfo::now().time().minute(), sysinfo::now().time().second()}, QStringLiteral("_"),
                          QStringLiteral(".csv")));
    f.line(QStringLiteral("Member Nr, Join Date , Initials , Surname , Id Nr. , Amount Dependants , Total Premie , Status , Organization , "
                          "Policy, Care Off, P.O.Box, City, PO Code, CellPhone, Payment Method, Premie, Branch, Recruiter, Age"));
    // m keeps a member's first row within the period, so a number with several rows gives one
    // line. j finds the member's earliest plan movement, whose Prev is the plan held before it,
    // that is, the plan joined on. d counts the dependants who joined before the end of To. The
    // counts and movements are narrowed to the members of the period first, which keeps the joined
    // tables small.
    const QString sql =
        QStringLiteral("select m.lidno, m.idno, m.initialpayment, m.premie, m.branch, m.recruiter, m.joindat, m.ini, m.sur, m.pobox, m.street, "
                       "m.city, m.zip, m.opmaak, m.gebdat, %1 stats, %2 organ, %3 betmeth, %4 memtype, j.Lidno moved, %5 joinedPlan, coalesce(d.n, 0) deps "
                       "from (select *, row_number() over (partition by lidno order by tranid) firstrow from lededata where %6) m "
                       "left join (select Lidno, Prev from (select Lidno, Prev, row_number() over (partition by Lidno order by BeweegDatum, tranid) rnj "
                       "from lidbeweeg where LidBeweegKode = '2' and Lidno in (select lidno from lededata where %6)) wj where rnj = 1) j on j.Lidno = m.lidno "
                       "left join (select lidno, count(*) n from afhank where joindate < ? and lidno in (select lidno from lededata where %6) "
                       "group by lidno) d on d.lidno = m.lidno where m.firstrow = 1 order by m.lidno")
            .arg(text(10, QStringLiteral("m.status")), text(32, QStringLiteral("m.orgid")), text(3, QStringLiteral("m.betmet")),
                 text(33, QStringLiteral("m.lidtipe")), text(33, QStringLiteral("j.Prev")), window);
    const QDate today = sysinfo::today();
    // The values follow the text: the window of m, the window inside j, the end date of the
    // dependant count, then the window inside d.
    each(c, sql, wp + wp + db::Params{hi} + wp, [&](const db::Row& r) {
        // `moved` is the member number from j and so tells whether a plan movement exists. Testing
        // joinedPlan would not do: it is also NULL when the old code has no text, and the current
        // plan would then be shown as the one joined on.
        const QString plan = r.isNull(u"moved") ? r.str(u"memtype") : r.str(u"joinedPlan");
        f.fields({r.str(u"lidno"), date(r.date(u"joindat")), r.str(u"ini"), r.str(u"sur"), r.str(u"idno"),
                  r.str(u"deps"), QString::number(r.toInt(u"initialpayment")), r.str(u"stats"),
                  r.str(u"organ"), plan, r.str(u"pobox"), r.str(u"street"), r.str(u"city"), r.str(u"zip"), r.str(u"opmaak"),
                  r.str(u"betmeth"), r.str(u"premie"), r.str(u"branch"), r.str(u"recruiter"), ageText(r.date(u"gebdat"), today, true)},
                 QStringLiteral(" , "));
    });
    c.commit(f);
}

// Plan changes from From to To, with the dependants before and after.
void planChanges(Context& c) {
    const QDate from = c.in.date("PolChangeFrom"), to = c.in.date("PolChangeTo");
    needDates(from, to);
    c.audit(QStringLiteral("Report, Policies : Policies Changes."));
    // Movement dates carry no time and compare as midnight. With From 1 May, a movement of 30
    // April at 00:00 is not after 30 April 00:01 and stays out, while one of 1 May is let in; To
    // is included up to 23:59.
    const QDateTime lo(dayBefore(from), QTime(0, 1)), hi(to, QTime(23, 59));
    // A dependant counts once, whichever of the three tests it meets.
    // Counted per changed policy through the member's index (one that holds
    // every column the test reads), not as a table of every such member.
    const QString st = QStringLiteral("upper(coalesce(a.status, ''))");
    // This text holds nine question marks and stands in the select list, so its nine values come
    // before the two of the movement window. The sum over no rows is NULL, which coalesce turns
    // into 0 for a policy without dependants.
    const QString deps =
        QStringLiteral("coalesce((select sum(case when (a.statusdate <= ? and (%1 in ('FULLY PAID UP', 'ACTIVE', 'RE-JOINED', 'SUSPENDED') or "
                       "(%1 = 'CANCELLED' and a.statusdate > ?))) "
                       "or (a.statusdate >= ? and a.joindate < ? and %1 = 'CANCELLED' and (a.joindate > ? or a.statusdate > ?)) "
                       "or (a.statusdate > ? and a.statusdate <= ? and a.joindate < ? and %1 = 'CANCELLED') then 1 else 0 end) "
                       "from afhank a where a.lidno = b.Lidno), 0)")
            .arg(st);

    ReportFile f(timeParts(QStringLiteral("polchange_")));
    f.line(QStringLiteral("Member Nr , Initials, Surname, ID Nr. , Amount Dependants , Prev Dependants, Next , Previous , Move Date , User, "
                          "Paid Until,  Payment Method, Care Of, P.O.Box, City, Code, CellPhone, Premium, Prev Premium , Organization "));
    // The re-join test reads status movements only: a plan change to plan
    // code 8 is a plan change like any other.
    QString sql =
        QStringLiteral("select b.Lidno, m.premie, m.ini, m.idno, m.sur, %1 now1, %2 prev1, b.BeweegDatum, b.`User`, b.CurrPrem, b.CurrDep, "
                       "m.branch, m.bettot, m.pobox, m.street, m.city, m.zip, m.opmaak, %3 betmeth, %4 organ, %5 deps "
                       "from lidbeweeg b join lededata m on m.lidno = b.Lidno "
                       "where b.LidBeweegKode = '2' and b.BeweegDatum > ? and b.BeweegDatum < ? and not exists (select 1 from lidbeweeg r "
                       "where r.Lidno = b.Lidno and r.LidBeweegKode = '3' and r.`Now` = '8' and r.BeweegDatum = b.BeweegDatum)")
            .arg(text(33, QStringLiteral("b.`Now`")), text(33, QStringLiteral("b.Prev")), text(3, QStringLiteral("m.betmet")),
                 text(32, QStringLiteral("m.orgid")), deps);
    // The first nine values belong to the dependant count in the order of its tests, and lo and hi
    // to the where clause. The branch values come last, after the text that uses them.
    db::Params p{from, to, to, to, from, to, from, to, to, lo, hi};
    if (branchLocked(c.session)) {
        sql += QStringLiteral(" and m.branch = ? and binary m.branch = ?");
        p << lockOf(c.session).branch << lockOf(c.session).branch;
    }
    // One line per policy row of the member number, as the join gives them.
    sql += QStringLiteral(" order by b.Lidno, b.BeweegDatum, b.tranid, m.tranid");
    enum { Lidno, Ini, Sur, Idno, Deps, CurrDep, Now1, Prev1, Moved, User, Bettot, Betmeth, Pobox, Street, City, Zip, Opmaak, Premie, CurrPrem, Organ };
    const Positions col({u"Lidno", u"ini", u"sur", u"idno", u"deps", u"CurrDep", u"now1", u"prev1", u"BeweegDatum", u"User", u"bettot",
                         u"betmeth", u"pobox", u"street", u"city", u"zip", u"opmaak", u"premie", u"CurrPrem", u"organ"});
    // Each line is made in one text kept between rows: a million-member list makes tens of thousands.
    QString line;
    each(c, sql, p, [&](const db::Row& r) {
        col.find(r);
        const db::Field now = col.field(r, Now1), prev = col.field(r, Prev1);
        const bool texts = now.kind != db::Field::Int && now.kind != db::Field::Time && prev.kind != db::Field::Int && prev.kind != db::Field::Time;
        // A movement whose old and new plan read the same is no change to the reader and gives no
        // line, even if the codes differ. Two texts, or a NULL, can be compared by their bytes; a
        // number or time has its value elsewhere, so those go through r.str.
        if (texts ? now.bytes == prev.bytes : r.str(col[Now1]) == r.str(col[Prev1])) return;
        const QLatin1StringView sep(" , ");
        line.resize(0);
        // Writes a column and the separator after it. The dependant count and the last column are
        // added without it, the one because a shorter separator follows, the other because the
        // line ends there.
        auto put = [&](int k) {
            col.append(line, r, k);
            line += sep;
        };
        for (int k : {Lidno, Ini, Sur, Idno}) put(k);
        col.append(line, r, Deps);
        line += QLatin1StringView(" ,");
        for (int k : {CurrDep, Now1, Prev1}) put(k);
        line += date(col.date(r, Moved));
        line += sep;
        put(User);
        line += date(col.date(r, Bettot));
        line += sep;
        for (int k : {Betmeth, Pobox, Street, City, Zip, Opmaak, Premie, CurrPrem}) put(k);
        col.append(line, r, Organ);
        f.line(line);
    });
    c.commit(f);
}

// Status changes from F to T into four files.
void statusChanges(Context& c) {
    const QDate from = c.in.date("StatDateFrom"), to = c.in.date("StatDateTo");
    needDates(from, to);
    c.audit(QStringLiteral("Report, Policies : Policies changes."));
    const QString st = QStringLiteral("upper(coalesce(status, ''))");
    // Turns a condition into a count. Several of them in one select give all the counts of a
    // member in a single pass over the dependants.
    auto cnt = [](const QString& cond) { return QStringLiteral("sum(case when %1 then 1 else 0 end)").arg(cond); };
    // Used with From and the day after To, so the whole of To is inside without naming a last
    // minute of the day.
    const QString inSet = QStringLiteral("(select Lidno from lidbeweeg where LidBeweegKode = '3' and BeweegDatum >= ? and BeweegDatum < ?)");
    // Counted per member, read into the table as they arrive.
    struct Counts { qint64 n = 0, a = 0, c = 0, r = 0; };
    ByMember<Counts> deps;
    QByteArray text;
    enum { dLidno, dN, dA, dC, dR };
    const Positions dat({u"lidno", u"n", u"a", u"c", u"r"});
    // Runs to its end before the movement query starts, since the lines below look their counts up
    // in `deps`. The eighteen values follow the question marks through the seven counts and then
    // the member set; a test changed in one of the counts moves those behind it.
    c.db.stream(
        QStringLiteral("select lidno, %1 n, %2 + %3 + %4 + %5 a, %6 c, %7 r from afhank where lidno in %8 group by lidno")
            .arg(cnt(QStringLiteral("statusdate <= ?")),
                 cnt(QStringLiteral("statusdate <= ? and %1 in ('FULLY PAID UP', 'ACTIVE', 'RE-JOINED', 'SUSPENDED')").arg(st)),
                 cnt(QStringLiteral("statusdate <= ? and %1 = 'CANCELLED' and statusdate > ?").arg(st)),
                 cnt(QStringLiteral("statusdate >= ? and joindate < ? and %1 = 'CANCELLED' and joindate > ?").arg(st)),
                 cnt(QStringLiteral("statusdate >= ? and joindate < ? and %1 = 'CANCELLED' and statusdate > ?").arg(st)),
                 cnt(QStringLiteral("statusdate >= ? and statusdate <= ? and joindate < ? and %1 = 'CANCELLED'").arg(st)),
                 cnt(QStringLiteral("statusdate >= ? and statusdate <= ? and joindate < ? and %1 = 'RE-JOINED'").arg(st)), inSet),
        {from, from, from, to, to, to, from, to, to, to, from, to, to, from, to, to, from, to.addDays(1)}, {}, [&](const db::Row& r) {
            c.check();
            dat.find(r);
            const QByteArray key = memberKey(r, dat[dLidno], text);
            // The key may point into the row or into `text`; insert keeps its own copy, so both
            // can change with the next row.
            deps.insert(key, {r.toInt(dat[dN]), r.toInt(dat[dA]), r.toInt(dat[dC]), r.toInt(dat[dR])});
        });

    const char* kinds[] = {"All", "cancel_", "rejoin_", "deceased_"};
    // The headings stand in the order of `kinds`, and the numbers in files[0] to files[3] below
    // follow that order too.
    const QString heads[] = {
        QStringLiteral("Member Nr , Initials , Surname , Id Nr. , Amount Dependants , Next , Previous , Movement Date , Care Of , PO Box , "
                       "City, Zip, CellPhone, Organization, Member Tipe, Payment Method, Premium , Branch"),
        QStringLiteral("Member Nr , Initials , Surname , Id Nr. , Not Included , Cancelled Dependants , Next , Previous , Movement Date , "
                       "Care Of , PO Box , City, Zip, CellPhone, Organization, Member Tipe, Payment Method, Premium, Branch"),
        QStringLiteral("Member Nr , Initials , Surname , Id Nr. , Amount Dependants , New Amount Dependants , Next , Previous , Movement Date , "
                       "Care Of , PO Box , City, Zip, CellPhone, Organization, Member Tipe, Payment Method, Premium, Branch"),
        QStringLiteral("Member Nr , Initials , Surname , Id Nr. , Amount Dependants , Cancelled Dependants , Next , Previous , Movement Date , "
                       "Care Of , PO Box , City, Zip, CellPhone, Organization, Member Tipe, Payment Method, Premium , Branch"),
    };
    std::vector<std::unique_ptr<ReportFile>> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(std::make_unique<ReportFile>(monthDay(QStringLiteral("StatChange_") + QString::fromLatin1(kinds[i]))));
        files.back()->line(heads[i]);
    }
    // The plan written down with the movement, if there is one. Adding 0 makes the server read the
    // text as a number: a text such as Status, as the demo rows hold, gives 0, and the policy's
    // current plan is taken.
    const QString recorded = QStringLiteral("(case when b.`Blank` + 0 > 0 then b.`Blank` else m.lidtipe end)");
    // Tests t.Lidno and not t.Prev: a missing row means that no plan movement came after To, while
    // a row with a NULL Prev is a movement whose old plan is unknown and must not turn into the
    // current plan.
    const QString onT = QStringLiteral("(case when t.Lidno is null then m.lidtipe else t.Prev end)");
    QString sql =
        QStringLiteral("select b.Lidno, b.CurrPrem, b.CurrDep, m.ini, m.sur, m.idno, m.pobox, m.city, m.street, m.zip, m.joindat, m.gebdat, "
                       "b.`Now` ThisNow, m.branch, b.Prev ThisPrev, b.BeweegDatum, m.initialpayment, m.opmaak, m.orgid orgtipe, m.betmet BETMETH, "
                       "%1 recorded, %2 planOnT "
                       "from lidbeweeg b join lededata m on m.lidno = b.Lidno left join %3 t on t.Lidno = b.Lidno "
                       "where b.LidBeweegKode = '3' and b.BeweegDatum >= ? and b.BeweegDatum < ?")
            .arg(recorded, onT, asAtTable("2"));
    const CodeTexts names = CodeTexts::names(c.db, {3, 10, 32, 33});
    // The join with asAtTable stands before the where clause, so its To is bound first; From and
    // the day after To bound the movements.
    db::Params p{to, from, to.addDays(1)};
    if (branchLocked(c.session)) {
        sql += QStringLiteral(" and m.branch = ? and binary m.branch = ?");
        p << lockOf(c.session).branch << lockOf(c.session).branch;
    }
    sql += QStringLiteral(" order by b.Lidno, b.BeweegDatum, b.tranid, m.tranid");
    const QDate today = sysinfo::today();
    // Each column's position is found once, not by name in every row.
    enum { cLidno, cCurrPrem, cCurrDep, cThisNow, cIni, cSur, cIdno, cThisPrev, cBeweegDatum, cPobox, cCity, cStreet, cZip, cOpmaak, cOrgtipe,
           cBETMETH, cBranch, cGebdat, cInitialpayment, cPlanOnT, cRecorded, cJoindat };
    const Positions at({u"Lidno", u"CurrPrem", u"CurrDep", u"ThisNow", u"ini", u"sur", u"idno", u"ThisPrev", u"BeweegDatum", u"pobox", u"city",
                        u"street", u"zip", u"opmaak", u"orgtipe", u"BETMETH", u"branch", u"gebdat", u"initialpayment", u"planOnT", u"recorded",
                        u"joindat"});
    // Each row's parts are made once, whichever of its lines they go into,
    // and each line in one reused text.
    const QString sep = QStringLiteral(" , ");
    QString head, mid, tail, stored, line;
    each(c, sql, p, [&](const db::Row& r) {
        at.find(r);
        // `text` is free for reuse here: the table keeps its own keys and the counts come back as
        // a copy.
        const Counts k = deps.value(memberKey(r, at[cLidno], text));
        // The words from the lookup table decide further down which file a movement goes into.
        // Changing the English text of one of these codes in generics would therefore change the
        // files, not just the wording.
        const QString now = names.text(10, at.field(r, cThisNow));
        head.resize(0);
        for (int col : {cLidno, cIni, cSur, cIdno}) {
            if (col != cLidno) head += sep;
            at.append(head, r, col);
        }
        mid.resize(0);
        mid += now;
        mid += sep;
        mid += names.text(10, at.field(r, cThisPrev));
        mid += sep;
        mid += date(at.date(r, cBeweegDatum));
        mid += QLatin1Char(',');
        for (int col : {cPobox, cCity, cStreet, cZip, cOpmaak}) {
            at.append(mid, r, col);
            mid += sep;
        }
        mid += names.text(32, at.field(r, cOrgtipe));
        const QString pay = names.text(3, at.field(r, cBETMETH));
        tail.resize(0);
        at.append(tail, r, cBranch);
        tail += sep;
        tail += ageText(at.date(r, cGebdat), today);
        stored.resize(0);
        at.append(stored, r, cInitialpayment);
        // Joins the prepared parts in the order of the headings: member, counts, movement and
        // address, plan, payment method, premium, branch and age. The number of counts is what
        // differs between the files, so a call must pass as many as its heading has columns for
        // them.
        const auto write = [&](ReportFile& to, std::initializer_list<qint64> counts, const QString& plan, QStringView premium,
                               bool joined = false) {
            line.resize(0);
            line += head;
            for (qint64 n : counts) {
                line += sep;
                line += Number(n).view();
            }
            line += sep;
            line += mid;
            line += sep;
            line += plan;
            line += sep;
            line += pay;
            line += sep;
            line += premium;
            line += sep;
            line += tail;
            if (joined) {
                line += QLatin1Char(',');
                line += date(at.date(r, cJoindat));
            }
            to.line(line);
        };
        const bool rejoined = now == u"RE-JOINED";
        // One of the two plans is looked up: a re-join shows the plan held on To, another movement
        // the plan recorded with it.
        const QString recorded = rejoined ? QString() : names.text(33, at.field(r, cRecorded));
        const QString planOnT = rejoined ? names.text(33, at.field(r, cPlanOnT)) : QString();
        // The file for all changes gets a line for each row; the tests below may add a second line
        // in one of the other files.
        write(*files[0], {k.a}, rejoined ? planOnT : recorded, stored);
        // The policy's count where the movement holds none.
        const auto counted = [&] {
            // Text that is no number reads as 0 and a fraction is cut. A recorded 4 is used as it
            // is; 0, 1 or an empty field falls back on k.c, the cancelled dependants counted for
            // the period.
            const qint64 dep = qint64(r.str(at[cCurrDep]).trimmed().toDouble());
            return dep >= 2 ? dep : k.c;
        };
        if (now == u"CANCELLED") {
            // The same rule for the premium: 150.00 is written as 150, while 0, 1 or an empty
            // field gives way to the policy's initialpayment.
            const qint64 prem = qint64(r.str(at[cCurrPrem]).trimmed().toDouble());
            write(*files[1], {k.n, counted()}, recorded, Number(prem >= 2 ? prem : r.toInt(u"initialpayment")).text(),
                  true);
        } else if (rejoined)
            write(*files[2], {k.r, k.a}, planOnT, stored);
        else if (now == u"DECEASED")
            write(*files[3], {k.a, counted()}, recorded, stored);
    });
    // Committed after the last row has been written, so an error while reading the movements
    // leaves none of the four files committed.
    for (auto& f : files) c.commit(*f);
}

QString memberStatus(const QString& code) {
    // Covers the ended statuses 6 and 7 as well, unlike inForceStatusText, and in mixed case. An
    // unknown code, or a dependant without a policy row, gives an empty field.
    static const QHash<QString, QString> t = {
        {QStringLiteral("3"), QStringLiteral("Active")},   {QStringLiteral("4"), QStringLiteral("Fully Paid Up")},
        {QStringLiteral("6"), QStringLiteral("Cancelled")}, {QStringLiteral("7"), QStringLiteral("Deceased")},
        {QStringLiteral("8"), QStringLiteral("Re-Joined")}, {QStringLiteral("9"), QStringLiteral("Suspended")}};
    return t.value(code);
}

// Dependants whose status changed from S to E, with the policy's count before and after.
void dependantMovement(Context& c) {
    const QDate s = c.in.date("dt241"), e = c.in.date("dt242");
    needDates(s, e);
    c.audit(QStringLiteral("Report, Policies : depen move "));
    const QDate s1 = dayBefore(s), e1 = dayBefore(e);
    // From 23:59 on the day before S to 23:59 on E: for 1 to 31 May that is 30 April 23:59 to 31
    // May 23:59, so a change dated 1 May at 00:00 is inside.
    const QDateTime lo(s1, QTime(23, 59)), hi(e, QTime(23, 59));
    const QString window = QStringLiteral("statusdate > ? and statusdate < ?");
    const QString act = QStringLiteral("status in ('ACTIVE', 'RE-JOINED')"), gone = QStringLiteral("status in ('CANCELLED', 'DECEASED')");
    auto cnt = [](const QString& cond) { return QStringLiteral("sum(case when %1 then 1 else 0 end)").arg(cond); };
    // Four counts per member, for members with a change in the period: a for those in force since
    // before it, b for those who left after it began, c for those who came into force in it, and d
    // for those who joined in it and left at its end or later. The query below adds a + b for the
    // count before and a + c + d for the count after. With a = 3, b = 1, c = 1 and d = 0 the line
    // shows 4 before and 4 after.
    const QString four =
        QStringLiteral("(select lidno, %1 a, %2 b, %3 c, %4 d from afhank where lidno in (select lidno from afhank where %5) group by lidno)")
            .arg(cnt(QStringLiteral("joindate < ? and %1 and statusdate < ?").arg(act)),
                 cnt(QStringLiteral("joindate < ? and %1 and statusdate > ? and statusdate < ?").arg(gone)),
                 cnt(QStringLiteral("joindate < ? and %1 and statusdate < ? and statusdate > ?").arg(act)),
                 cnt(QStringLiteral("joindate < ? and joindate > ? and %1 and statusdate > ?").arg(gone)), window);
    // Thirteen values in the order of the text: two for a, three each for b, c and d, and two for
    // the window that picks the members.
    const db::Params fourParams{QDateTime(s, QTime(0, 0)), QDateTime(s1, QTime(0, 0)), QDateTime(s1, QTime(0, 0)), QDateTime(s1, QTime(0, 0)), hi,
         QDateTime(e, QTime(0, 0)), QDateTime(e, QTime(0, 0)), QDateTime(s1, QTime(0, 0)), QDateTime(e, QTime(0, 0)),
         QDateTime(s, QTime(0, 0)), QDateTime(e1, QTime(0, 0)), lo, hi};

    ReportFile f(fileName(QStringLiteral("dep_move_"), {sysinfo::now().time().minute(), sysinfo::now().time().second()}, QStringLiteral("_"),
                          QStringLiteral(".csv")));
    f.line(QStringLiteral("Member, Name, Surname, Id nr, Prev, Now, Change Date, Organization, Tipe, Premium, Pol Status, Pol Status Date, Premium "));
    // The left joins keep a dependant whose member number has no policy row; its policy fields are
    // then empty. Counts missing from k are read as 0.
    const QString sql =
        QStringLiteral("select a.lidno, a.statusdate, a.premie deppremie, m.ini, m.sur, m.idno, m.initialpayment, m.status, m.datadr, "
                       "%1 organ, %2 plan, coalesce(k.a, 0) + coalesce(k.b, 0) prevCount, coalesce(k.a, 0) + coalesce(k.c, 0) + coalesce(k.d, 0) nowCount "
                       "from afhank a left join lededata m on m.lidno = a.lidno left join %4 k on k.lidno = a.lidno "
                       "where a.%3%5 order by a.lidno, a.tranid, m.tranid");
    db::Params p = fourParams + db::Params{lo, hi};
    // onMember is given `p` to add its own values to, so it must run after the window's values are
    // in and before `p` is used. Its text goes last in the where clause for the same reason.
    const QString locked = lockOf(c.session).onMember(QStringLiteral("a.lidno"), p);
    each(c, sql.arg(text(32, QStringLiteral("m.orgid")), text(33, QStringLiteral("m.lidtipe")), window, four, locked), p, [&](const db::Row& r) {
        f.fields({r.str(u"lidno"), r.str(u"ini"), r.str(u"sur"), r.str(u"idno"), r.str(u"prevCount"), r.str(u"nowCount"),
                  ymd(r.date(u"statusdate")), r.str(u"organ"), r.str(u"plan"), r.str(u"initialpayment"), memberStatus(r.str(u"status")),
                  ymd(r.date(u"datadr")), r.str(u"deppremie")});
    });
    c.commit(f);
}

// Members carrying any of the seven alert flags, block by block.
void branchAlerts(Context& c) {
    c.audit(QStringLiteral("Report, Policies : alerts "));
    // Indexed by the block number less one, so text and aldate column must keep the same order.
    // Each text starts with the comma that parts it from the date.
    static const char* texts[] = {", Postal address incorrect. ", ", Id number incorrect. ", ", Cellphone number incorrect. ",
                                  ", Contact Head Office. ",       ", Check Dependants. ",     ", Check premium. ",
                                  ", Check notes. "};
    QStringList parts;
    db::Params p;
    const Lock lock = lockOf(c.session);
    // Each pass adds a select and its values together, the date first and then those of the branch
    // lock, so that the joined query and `p` stay in step. A member with three flags set gets
    // three lines, one in each of three blocks. A NULL flag date fails the comparison and gives
    // none.
    for (int k = 1; k <= 7; ++k) {
        p << QDateTime(QDate(2010, 1, 1), QTime(0, 0));
        parts << QStringLiteral("select %1 k, lidno, branch, aldate%1 d, tranid from lededata where aldate%1 > ?").arg(k) +
                     lock.onBranch(QStringLiteral("branch"), p);
    }
    ReportFile f(fileName(QStringLiteral("alerts_"), {sysinfo::now().time().minute(), sysinfo::now().time().second()}, QStringLiteral("_"),
                          QStringLiteral(".csv")));
    f.line(QStringLiteral("Member, Branch, Date, Alert "));
    each(c, parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by k, tranid"), p, [&](const db::Row& r) {
        const int k = int(r.toInt(u"k"));
        f.line(r.str(u"lidno") + QLatin1Char(',') + r.str(u"branch") + QLatin1Char(',') + date(r.date(u"d")) + QString::fromLatin1(texts[k - 1]));
    });
    c.commit(f);
}

// Comments left on alert flags in the period.
void alertsUpdated(Context& c) {
    const QDate from = c.in.date("dt115"), to = c.in.date("dt111");
    needDates(from, to);
    c.audit(QStringLiteral("Report, Policies : Alert updated "));
    const QDateTime n = sysinfo::now();
    ReportFile f(fileName(QStringLiteral("alert_"), {n.date().year(), n.date().month(), n.date().day()}, QStringLiteral("-"), QStringLiteral("_")) +
                 fileName(QString(), {n.time().hour(), n.time().minute(), n.time().second()}, QStringLiteral("-"), QStringLiteral(".csv")));
    f.line(QStringLiteral("Member, User, Date, Alert, Comments"));
    db::Params ap{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59))};
    // Adds the condition for a branch-locked user and its values behind the two dates, which
    // matches its place at the end of the where clause.
    const QString locked = lockOf(c.session).onMember(QStringLiteral("a.lidno"), ap);
    each(c, QStringLiteral("select a.lidno, a.`user`, a.whena, a.what, a.comments from alert a where a.whena > ? and a.whena < ?") + locked +
                QStringLiteral(" order by a.tranid"),
         ap, [&](const db::Row& r) {
             const QDateTime w = r.dateTime(u"whena");
             f.fields({r.str(u"lidno"), r.str(u"user"), date(w.date()) + QLatin1Char(' ') + ui::longTime(w.time()), r.str(u"what"),
                       r.str(u"comments")});
         });
    c.commit(f);
}

// The value is used as the index into `prefixes` in ageList, so a new kind or another order needs
// the same change there.
enum class AgeList { Over21, Student, Almost21 };

// Children and students by age, up to five dependants of a member per line,
// with the member's latest receipt.
void ageList(Context& c, AgeList which) {
    c.audit(QStringLiteral("Report, Policies : Children older then 21."));
    const QDate today = sysinfo::today();
    // Ages in days as bounds on the birth date; a birth after today is left out.
    QString age;
    db::Params ap;
    if (which == AgeList::Almost21) {
        // Both bounds are exclusive, so this takes ages from 7604 to 7666 days, which ageText
        // writes as 20.81 to 20.98.
        age = QStringLiteral("%1.gebdat > ? and %1.gebdat < ?");
        ap << today.addDays(-7667) << today.addDays(-7603);
    } else {
        age = QStringLiteral("%1.gebdat < ?");
        ap << today.addDays(-7665);
    }
    // The over-21 and student lists share their bound on the birth date and differ in these
    // relation codes; the almost-21 list uses the codes of the first.
    const QString rel = which == AgeList::Student ? QStringLiteral("%1.verwskap = 6") : QStringLiteral("%1.verwskap in (2, 7)");
    const QString cond = age + QStringLiteral(" and ") + rel;
    // The receipt is the one with the latest date, and on equal dates the highest tranid, so the
    // join adds at most one receipt row. The order by member number is needed by the row handler,
    // which takes a new number to mean that the member before is finished.
    const QString sql =
        QStringLiteral("select m.lidno, m.ini, m.sur, a.ini DEPIN, a.sur DEPSUR, a.gebdat DEPGEBDAT, a.status, m.branch, m.lidtipe, m.orgid, "
                       "m.pobox, m.street, m.city, m.zip, m.opmaak, m.betmet, k.KWITNO, k.Operator, k.DATUM "
                       "from afhank a join lededata m on m.lidno = a.lidno "
                       "left join lidkwit k on k.tranid = (select y.tranid from lidkwit y where y.LIDNO = m.lidno order by y.DATUM desc, y.tranid desc limit 1) "
                       "where %1 and m.status in (3, 8) and a.status in ('ACTIVE', 'RE-JOINED', 'SUSPENDED')%2 order by m.lidno, m.tranid, a.tranid");
    // The birth date bounds stand first in the where clause and the branch lock last, so `p`
    // starts as a copy of `ap` and onBranch adds to it.
    db::Params p = ap;
    const QString locked = lockOf(c.session).onBranch(QStringLiteral("m.branch"), p);
    static const char* prefixes[] = {"ChildOlder21_", "StudentOlder25_", "ChildAlmost21_"};
    ReportFile f(monthDay(QString::fromLatin1(prefixes[int(which)])));
    f.line(QStringLiteral("Member No, Initials, Surname, Dependant Initials, Dependant Surname, Dependant DOB, Member Tipe, Organization, "
                          "Care Off, P.O. Box, City, Zip, CellPhone, Age, Payment Method, branch"));
    // Each column's position is found once, not by name in every row.
    enum { aStatus, aLidno, aIni, aSur, aDEPIN, aDEPSUR, aDEPGEBDAT, aLidtipe, aOrgid, aPobox, aStreet, aCity, aZip, aOpmaak, aBetmet, aBranch,
           aKWITNO, aOperator, aDATUM };
    const Positions at({u"status", u"lidno", u"ini", u"sur", u"DEPIN", u"DEPSUR", u"DEPGEBDAT", u"lidtipe", u"orgid", u"pobox", u"street",
                        u"city", u"zip", u"opmaak", u"betmet", u"branch", u"KWITNO", u"Operator", u"DATUM"});
    const CodeTexts names = CodeTexts::names(c.db, {3, 32, 33});
    // One member's rows at a time (its dependants on each of its policy
    // rows): a line starts at each in-force dependant and lists it with up to
    // four of the member's rows after it, which it then uses up. Made as the
    // rows arrive, none of them held: the line open and what it ends with.
    const QString sep = QStringLiteral(" , ");
    QString line, receipt, operatorName;
    QDate paid;
    int listed = 0;   // dependants on the open line; 0: none open
    QByteArray member;
    bool started = false;
    // Ends the open line with the receipt kept from its first row and leaves `listed` at 0, so
    // that the next dependant starts a new one. Without an open line it does nothing, which makes
    // it harmless to call at a change of member and again at the end.
    const auto close = [&] {
        if (!listed) return;
        for (; listed < 5; ++listed) line += sep;
        for (const QString& end : {receipt, operatorName, date(paid)}) {
            line += sep;
            line += end;
        }
        f.line(line);
        listed = 0;
    };
    // Stricter than the query, which also lets SUSPENDED through: such a dependant can follow on
    // an open line but cannot start one. Case is ignored, by comparing in place for plain ASCII
    // and through toUpper for anything else.
    const auto inForce = [&](const db::Row& r) {
        const db::Field st = at.field(r, aStatus);
        if (st.kind == db::Field::Text && QtPrivate::isAscii(QLatin1StringView(st.bytes.data(), st.bytes.size()))) {
            const QLatin1StringView plain(st.bytes.data(), st.bytes.size());
            return plain.compare(QLatin1StringView("ACTIVE"), Qt::CaseInsensitive) == 0 ||
                   plain.compare(QLatin1StringView("RE-JOINED"), Qt::CaseInsensitive) == 0;
        }
        const QString upper = r.str(at[aStatus]).toUpper();
        return upper == u"ACTIVE" || upper == u"RE-JOINED";
    };
    each(c, sql.arg(cond.arg(QStringLiteral("a")), locked),
         p, [&](const db::Row& r) {
             at.find(r);
             const QByteArrayView id = at.field(r, aLidno).bytes;
             // `started` is needed besides the comparison because a first member with an empty
             // number would equal the empty `member`. The number is copied, as the row's bytes do
             // not last until the next row.
             if (!started || id != QByteArrayView(member)) {
                 close();
                 member = id.toByteArray();
                 started = true;
             }
             // The dependant who opens a line gives it the leading columns and age, then falls
             // through to be written again as the first of the five.
             if (!listed) {
                 if (!inForce(r)) return;
                 const QDate born = at.date(r, aDEPGEBDAT);
                 line.resize(0);
                 for (int col : {aLidno, aIni, aSur, aDEPIN, aDEPSUR}) {
                     at.append(line, r, col);
                     line += sep;
                 }
                 line += date(born);
                 line += sep;
                 line += names.text(33, at.field(r, aLidtipe));
                 line += sep;
                 line += names.text(32, at.field(r, aOrgid));
                 for (int col : {aPobox, aStreet, aCity, aZip, aOpmaak}) {
                     line += sep;
                     at.append(line, r, col);
                 }
                 line += sep;
                 line += ageText(born, today);
                 line += sep;
                 line += names.text(3, at.field(r, aBetmet));
                 line += sep;
                 at.append(line, r, aStatus);
                 line += sep;
                 at.append(line, r, aBranch);
                 // Kept as values because the line may be closed on a later row, or after the last
                 // one, when this row is gone.
                 receipt = r.str(at[aKWITNO]);
                 operatorName = r.str(at[aOperator]);
                 paid = at.date(r, aDATUM);
             }
             line += sep;
             at.append(line, r, aDEPIN);
             line += QLatin1Char(' ');
             at.append(line, r, aDEPSUR);
             line += sep;
             line += date(at.date(r, aDEPGEBDAT));
             // The fifth dependant closes the line at once. A member with seven active dependants
             // gets a line of five and a line of two, the sixth opening the second with its own
             // name and age.
             if (++listed == 5) close();
         });
    // No change of member follows the last row, so its line is still open here and would be lost
    // without this call before the commit.
    close();
    c.commit(f);
}

}  // namespace

// Ties box names to report functions. The three age lists share one function, so small lambdas fix
// the kind and leave the single Context argument that a ReportFn takes.
void registerPolicyMovements() {
    // A report a test put in place first stays; a missing one is put back.
    const std::pair<const char*, ReportFn> rows[] = {
        {"ActivePol", activePolicies},
        {"AllAdds", activeAddresses},
        {"NewMem", newMembers},
        {"PolChange", planChanges},
        {"StatChange", statusChanges},
        {"CheckBox543", dependantMovement},
        {"CheckBox464", branchAlerts},
        {"CheckBox64", alertsUpdated},
        {"Button83", [](Context& c) { ageList(c, AgeList::Over21); }},
        {"Button76", [](Context& c) { ageList(c, AgeList::Student); }},
        {"Button84", [](Context& c) { ageList(c, AgeList::Almost21); }},
    };
    // Names are checked one at a time, so calling this again adds just what is not there and does
    // not replace a report already registered.
    for (const auto& [name, fn] : rows)
        if (!reportFor(QString::fromLatin1(name))) registerReports({{name, fn}});
}

}  // namespace reports
