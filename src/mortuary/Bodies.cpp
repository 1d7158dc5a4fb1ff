#include "mortuary/Bodies.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"

namespace mortuary {

namespace {

const QString Y = QStringLiteral("Y"), N = QStringLiteral("N");

bool linked(const QString& v) { return !v.isEmpty() && v != QLatin1String("N"); }

Body fromRow(const db::Row& r) {
    Body b;
    b.tranid = r.toInt(u"tranid");
    b.bodytag = r.str(u"bodytag");
    b.name = r.str(u"name");
    b.idno = r.str(u"idno");
    b.branch = r.str(u"branch");
    b.inmort = r.str(u"inmort");
    b.locat = r.str(u"locat");
    b.overs = r.str(u"overs");
    b.havefun = r.str(u"havefun");
    b.ismember = r.str(u"ismember");
    b.receiptnr = r.str(u"receiptnr");
    b.transto = r.str(u"transto");
    static const char16_t* slots[] = {u"scan1", u"scan2", u"scan3", u"scan4", u"scan5", u"scan6"};
    for (int k = 0; k < 6; ++k) b.scan[k] = r.dateTime(slots[k]);
    return b;
}

QString json(const QStringList& values) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

}  // namespace

QDate receiptWindow(const QDate& today) {
    const QDate back = today.addMonths(-6);
    return QDate(back.year(), back.month(), 1);
}

QString memberCode(const QString& status) {
    static const std::pair<const char*, const char*> codes[] = {{"3", "YA"}, {"6", "YC"}, {"7", "YD"}, {"8", "YR"}, {"9", "YS"}};
    for (auto [s, code] : codes)
        if (status == QLatin1String(s)) return QString::fromLatin1(code);
    return Y;
}

bool tagFormatOk(const QString& tag) { return tag.size() >= 6 && !tag.at(0).isDigit() && !tag.at(1).isDigit(); }

bool seesAllBranches(const QString& b) { return b == QLatin1String("Head Office") || b == QLatin1String("Finance"); }

bool slotUsed(const QDateTime& t) { return t.isValid() && t.date().year() > 2006; }

QString stamp(const QDateTime& t, int gap) {
    if (!t.isValid()) return {};
    return ui::shortDate(t.date()) + QString(gap, QLatin1Char(' ')) + t.time().toString(QStringLiteral("HH:mm:ss"));
}

QStringList cells(const Body& b, List list) {
    const bool marks = list != List::Opening;
    QStringList c(15);
    c[0] = b.bodytag;
    c[1] = b.name;
    c[2] = b.idno;
    c[3] = b.branch;
    c[4] = b.inmort;
    c[14] = b.overs;
    if (b.hasReceipt) {
        c[10] = b.recnr;
        c[11] = b.amount;
        c[12] = stamp(b.recWhen);
    } else if (marks && b.receiptnr == QLatin1String("99999")) {
        c[10] = QStringLiteral("T");
    }
    c[9] = stamp(b.scan[0]);
    c[5] = b.hasFuneral ? Y : N;
    c[13] = b.hasFuneral ? b.authno : QString();
    auto mark = [&] {
        if (marks && c[10].isEmpty()) c[10] = QStringLiteral("M");
    };
    if (linked(b.havefun)) {
        c[7] = b.havefun;
        mark();
    }
    if (linked(b.ismember)) {
        c[6] = Y;
        c[8] = b.ismember;
        if (b.memberFound) {
            c[6] = memberCode(b.memberStatus);
            mark();
            if (marks && b.memberIdno != b.idno && b.dependantFound) {
                c[6] += b.dependantStatus.left(1);
                mark();
            }
        }
    } else {
        c[6] = N;
    }
    return c;
}

Listed list(db::Connection& c, List which, const QString& branch, const QDate& today) {
    QString where = QStringLiteral("b.inmort in ('Y', 'O')");
    QString order = QStringLiteral("bodytag desc");
    db::Params p{db::sqlDate(receiptWindow(today))};
    if (which == List::NotInMortuary) where = QStringLiteral("b.inmort = 'N'");
    if (!branch.isEmpty()) {
        where += QStringLiteral(" and b.branch = ?");
        p << branch;
        if (which == List::NotInMortuary) order = QStringLiteral("tranid desc");
    }
    p << kListCap + 1;
    // The look-ups of each body run in the server beside the body, found by
    // index; only the bodies shown are looked at.
    const QString sql = QStringLiteral(
        "select x.*, r.recnr, r.amount, r.datemod as recwhen, f.authno, l.status as lstatus, l.idno as lidno_idno, "
        "(select a.status from afhank a where a.lidno = x.ismember and a.idno = x.idno order by a.tranid limit 1) as astatus, "
        "exists(select 1 from afhank a where a.lidno = x.ismember and a.idno = x.idno) as afound "
        "from (select b.*, "
        "(select max(r.tranid) from funrec r where r.mortno = b.bodytag and r.recdate > ?) as rt, "
        "(select min(f.tranid) from funeral f where f.decid = b.idno) as ft, "
        "(select min(l.tranid) from lededata l where l.lidno = b.ismember) as lt "
        "from body b where %1 order by b.%2 limit ?) x "
        "left join funrec r on r.tranid = x.rt "
        "left join funeral f on f.tranid = x.ft "
        "left join lededata l on l.tranid = x.lt "
        "order by x.%2").arg(where, order);
    Listed out;
    for (const db::Row& r : c.query(sql, p)) {
        if (int(out.bodies.size()) == kListCap) {
            out.more = true;
            break;
        }
        Body b = fromRow(r);
        if (!r.isNull(u"rt")) {
            b.hasReceipt = true;
            b.recnr = r.str(u"recnr");
            b.amount = r.str(u"amount");
            b.recWhen = r.dateTime(u"recwhen");
        }
        b.hasFuneral = !r.isNull(u"ft");
        b.authno = r.str(u"authno");
        b.memberFound = !r.isNull(u"lt");
        b.memberStatus = r.str(u"lstatus");
        b.memberIdno = r.str(u"lidno_idno");
        b.dependantFound = r.toInt(u"afound") != 0;
        b.dependantStatus = r.str(u"astatus");
        out.bodies.push_back(std::move(b));
    }
    return out;
}

std::optional<Body> read(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select * from body where tranid = ?"), {tranid});
    if (r.empty()) return std::nullopt;
    return fromRow(r.first());
}

Moved move(db::Connection& c, const Session& s, qlonglong tranid, const QString& tag, bool out, const QString& member) {
    const QString from = out ? Y : N, to = out ? N : Y;
    const QVariant audit = out ? QVariant(QStringLiteral("Body removed : ") + tag) : QVariant();
    Moved m;
    auto take = [&](const db::Row& r) {
        const QString o = r.str(u"outcome");
        m.outcome = o == QLatin1String("done") ? Moved::Done
            : o == QLatin1String("gone")       ? Moved::Gone
            : o == QLatin1String("full")       ? Moved::Full
                                               : Moved::Elsewhere;
        m.slot = int(r.toInt(u"slot"));
        m.at = r.dateTime(u"at");
        m.inmort = r.str(u"inmort");
    };
    auto byKey = [&](const QString& made) {
        // The call commits itself: without its answer, the key says whether it stands.
        const db::Result k = c.query(QStringLiteral("select made from savekeys where savekey = ?"), {made});
        if (k.empty()) return false;
        const std::optional<Body> b = read(c, tranid);
        m.outcome = Moved::Done;
        m.slot = int(k.first().toInt(u"made"));
        if (b && m.slot >= 1 && m.slot <= 6) m.at = b->scan[m.slot - 1];
        return true;
    };
    db::SaveKey key(c);
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        try {
            const db::Result a = c.query(QStringLiteral("call body_move(?, ?, ?, ?, ?, ?, ?, ?)"),
                                         {made, tranid, from, to, s.UserName, member, audit, s.mymac});
            if (a.empty()) {
                if (!byKey(made)) m.outcome = Moved::NoAnswer;
                return m;
            }
            take(a.first());
            return m;
        } catch (const db::Error& e) {
            if (e.isConnectionLost() || e.isNodeCutOff()) {
                if (!key.committed(e)) throw;
                byKey(made);
                return m;
            }
            const db::SaveKey::Next next = key.after(e, attempt, true);
            if (next == db::SaveKey::Stands) {
                byKey(made);
                return m;
            }
            if (next == db::SaveKey::Fails) throw;
        }
    }
}

NewBody registerBody(db::Connection& c, const QString& tag, const QString& name, const QString& idno, const QString& branch,
                     const QDateTime& in, qlonglong* tranid) {
    // One statement: a tag already on file is never registered twice (the
    // unique key on the tag stands behind it).
    qlonglong added = 0;
    try {
        added = db::inSave(c, [&] {
            return c.exec(QStringLiteral("insert into body (name, idno, bodytag, scan1, inmort, branch) "
                                         "select ?, ?, ?, ?, 'Y', ? from dual "
                                         "where not exists (select 1 from body where bodytag = ?)"),
                          {name, idno, tag, QDateTime(in.date(), QTime(in.time().hour(), in.time().minute())), branch, tag}) == 0
                       ? qlonglong(0)
                       : qlonglong(c.lastInsertId());
        });
    } catch (const db::Error& e) {
        if (e.code() != 1062) throw;
    }
    if (added == 0) return NewBody::TagTaken;
    if (tranid) *tranid = added;
    return NewBody::Saved;
}

const edits::Row& details() {
    static const edits::Row row{QStringLiteral("body"), QStringLiteral("tranid"),
                                {{QStringLiteral("name"), QStringLiteral("Name")}, {QStringLiteral("idno"), QStringLiteral("ID Nr")}}};
    return row;
}

edits::Saved rename(db::Connection& c, qlonglong tranid, const edits::Values& entered, const edits::Memory& m) {
    return db::inSave(c, [&] { return edits::write(c, details(), tranid, entered, m); });
}

edits::Saved setBranch(db::Connection& c, qlonglong tranid, const QString& branch, const QString& seen) {
    static const edits::Row row{QStringLiteral("body"), QStringLiteral("tranid"), {{QStringLiteral("branch"), QStringLiteral("Branch")}}};
    const QString key = QStringLiteral("branch");
    edits::Memory m;
    m.fill({{key, seen}}, {{key, seen}});
    return db::inSave(c, [&] { return edits::write(c, row, tranid, {{key, branch}}, m); });
}

Assigned assignPolicy(db::Connection& c, qlonglong tranid, const QString& lidno) {
    if (db::inSave(c, [&] {
            // Typed into a field cleared for it.
            const db::NotAnEditor typedAnew(db::noteditor::Fresh);
            return c.exec(QStringLiteral("update body set ismember = ? where tranid = ? and exists(select 1 from lededata where lidno = ?)"),
                          {lidno, tranid, lidno});
        }) > 0)
        return Assigned::Done;
    return c.query(QStringLiteral("select 1 from lededata where lidno = ? limit 1"), {lidno}).empty() ? Assigned::NoMember : Assigned::Gone;
}

namespace {
std::vector<Choice> choices(db::Connection& c, const QString& sql, const db::Params& p) {
    std::vector<Choice> out;
    for (const db::Row& r : c.query(sql, p)) out.push_back({r.toInt(u"tranid"), r.str(u"bodytag")});
    return out;
}
QDateTime sixtyDaysBack(const QDate& today) { return QDateTime(today.addDays(-60), QTime(0, 0)); }
}  // namespace

std::vector<Choice> transferSources(db::Connection& c, const QString& branch, const QDate& today) {
    return choices(c,
                   QStringLiteral("select tranid, bodytag from body where branch = ? and receiptnr = 'None' and scan1 > ? "
                                  "and name <> 'None' and idno <> 'None' order by tranid"),
                   {branch, sixtyDaysBack(today)});
}

std::vector<Choice> transferTargets(db::Connection& c, const QString& branch, const QDate& today) {
    return choices(c, QStringLiteral("select tranid, bodytag from body where branch = ? and scan1 > ? and inmort = 'Y' order by tranid"),
                   {branch, sixtyDaysBack(today)});
}

Transferred transfer(db::Connection& c, qlonglong source, const QString& targetTag) {
    // A body another workstation transferred meanwhile is not transferred twice.
    const quint64 n = db::inSave(c, [&] {
        const db::NotAnEditor step(db::noteditor::StatusStep);
        return c.exec(QStringLiteral("update body set receiptnr = '99999', inmort = 'N', transto = ? "
                                     "where tranid = ? and receiptnr = 'None'"),
                      {targetTag, source});
    });
    return n == 1 ? Transferred::Done : Transferred::AlreadyGone;
}

void checkData(db::Connection& c, std::vector<Link>& links) {
    QStringList ids;
    for (const Link& l : links)
        if (l.wantFuneral || l.wantMember) ids << QString::number(l.tranid);
    if (ids.isEmpty()) return;
    // The newest match of each, by the ID number on file; a body without a
    // known ID number matches nothing.
    const db::Result found = c.query(
        QStringLiteral("select b.tranid, "
                       "(select f.tranid from funeral f where f.decid = b.idno order by f.tranid desc limit 1) as fun, "
                       "coalesce((select l.lidno from lededata l where l.idno = b.idno order by l.tranid desc limit 1), "
                       "(select a.lidno from afhank a where a.idno = b.idno order by a.tranid desc limit 1)) as mem "
                       "from json_table(?, '$[*]' columns (t bigint path '$')) j join body b on b.tranid = j.t "
                       "where b.idno <> '' and b.idno <> 'None'"),
        {json(ids)});
    QHash<qlonglong, std::pair<QString, QString>> by;
    for (const db::Row& r : found) by.insert(r.toInt(u"tranid"), {r.str(u"fun"), r.str(u"mem")});
    QJsonArray writes;
    for (Link& l : links) {
        const auto it = by.constFind(l.tranid);
        if (it == by.constEnd()) continue;
        if (l.wantFuneral) l.funeral = it->first;
        if (l.wantMember) l.member = it->second;
        if (l.funeral.isEmpty() && l.member.isEmpty()) continue;
        writes.append(QJsonArray{QString::number(l.tranid), l.funeral, l.member});
    }
    if (writes.isEmpty()) return;
    db::inSave(c, [&] {
        // The funeral and member found by the ID number, only where the body names none yet.
        const db::NotAnEditor found(db::noteditor::Derived);
        return c.exec(QStringLiteral("update body b join json_table(?, '$[*]' columns (t bigint path '$[0]', f varchar(20) path '$[1]', "
                                     "m varchar(20) path '$[2]')) j on b.tranid = j.t "
                                     "set b.havefun = if(j.f = '', b.havefun, j.f), b.ismember = if(j.m = '', b.ismember, j.m)"),
                      {QString::fromUtf8(QJsonDocument(writes).toJson(QJsonDocument::Compact))});
    });
}

std::vector<Body> search(db::Connection& c, const QString& tag, const QString& surname, const QString& idno) {
    QString where;
    QString value;
    if (!tag.isEmpty()) {
        where = QStringLiteral("bodytag = ?");
        value = tag;
    } else if (!surname.isEmpty()) {
        where = QStringLiteral("name like ?");
        value = db::likeEscape(surname) + QLatin1Char('%');
    } else if (!idno.isEmpty()) {
        where = QStringLiteral("idno like ?");
        value = db::likeEscape(idno) + QLatin1Char('%');
    } else {
        return {};
    }
    std::vector<Body> out;
    for (const db::Row& r : c.query(QStringLiteral("select * from body where ") + where + QStringLiteral(" order by tranid limit 3"), {value}))
        out.push_back(fromRow(r));
    return out;
}

}  // namespace mortuary
