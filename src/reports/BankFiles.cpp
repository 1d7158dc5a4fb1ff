/*
 * Writes the debit order file for the bank and the deduction files for the pension agency, and
 * works the agency's answer files back into the members' rows. The answer tools share one path:
 * Input hands over a run of checked lines, the run's members are read together, and the results go
 * to an OutFile. Where rows change, they are saved before the file that tells of them is
 * committed, so that a file does not report a change that failed. Lines that are refused go to the
 * outcome's faults and the run goes on.
 */
#include "reports/BankFiles.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <cmath>
#include <map>
#include <memory>

#include "members/Api.h"
#include "payments/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/ToolInput.h"
#include "shared/ReportFile.h"
#include "shared/Config.h"
#include "shared/Session.h"
#include "shared/Files.h"

namespace bankfiles {

namespace {

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
// The width is a minimum: a longer number is not cut but makes the record longer, which
// pensionerExport catches by its length check.
QString zeros(qlonglong n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }
QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// A file of the exchange with the bank or the agency: Windows-1252 lines
// ended by CR LF, owner-only, put in place whole or not at all.
class OutFile : public files::SaveFile {
public:
    OutFile(const QString& folder, const QString& name) : files::SaveFile(QDir(folder).filePath(name), true) {}
};

// `in (?, ?, ...)` for n values.
QString marks(int n) {
    // marks(3) gives (?,?,?). Zero gives empty brackets, which SQL refuses, so callers need at
    // least one value.
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return QLatin1Char('(') + m.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Rows of a query `... in %1 ...` for the numbers, a thousand a round trip;
// the first row of each member number (by the query's order) is kept.
QHash<QString, db::Row> firstRows(db::Connection& c, const QString& sqlWithIn, const QStringList& numbers) {
    QHash<QString, db::Row> out;
    // Without the duplicates a number falls in one part only, and the parameters stay as few as
    // they can be.
    QStringList unique = numbers;
    unique.removeDuplicates();
    for (qsizetype from = 0; from < unique.size(); from += 1000) {
        const QStringList part = unique.mid(from, 1000);
        db::Params p;
        for (const QString& n : part) p << n;
        // arg fills the lowest place marker left in the text, so the query must arrive here with
        // exactly one still open, the one for the numbers.
        for (const db::Row& r : c.query(sqlWithIn.arg(marks(int(part.size()))), p)) {
            const QString n = r.str(u"lidno");
            // The queries order by lidno and tranid, so the row kept is the member's oldest by
            // tranid; another order would change which policy row the tools work on.
            if (!out.contains(n)) out.insert(n, r);
        }
    }
    return out;
}

// A tool's input file, read a run of lines at a time: the lines taken; the
// lines not blank counted in the outcome, and the refused listed there.
class Input {
public:
    // Matches the thousand of firstRows, so that the members of one run are read in one query.
    static constexpr size_t kRun = 1000;
    // The outcome is held by reference and written to by next(), so it must outlive the Input.
    Input(const QString& folder, const QString& name, int numberFrom, int needed, const Config& cfg, ToolOutcome& o)
        : reader_(files::find(folder, name), files::importLimitMB(cfg)), name_(name), numberFrom_(numberFrom), needed_(needed), o_(o) {}
    // The next lines taken, up to kRun; none after the last.
    std::vector<InLine> next() {
        // Blank and refused lines do not end the loop, so an empty result means the end of the
        // file and not a bad stretch of it; the callers' loops stop on that.
        std::vector<InLine> out;
        QString text;
        // The size is tested first: the other way round, a full run would read one more line and
        // lose it.
        while (out.size() < kRun && reader_.next(text)) {
            InLine l;
            QString why;
            LineKind kind = toolLine(text, reader_.number(), name_, numberFrom_, needed_, &l, &why);
            if (kind == LineKind::Blank) continue;
            ++o_.lines;
            // A line that passed the check but was cut at the reader's limit is refused after all,
            // since its end is lost. One already refused keeps its first reason.
            if (kind == LineKind::Taken && reader_.cut()) {
                kind = LineKind::Refused;
                why = QStringLiteral("%1 line %2: longer than %3 characters").arg(name_).arg(reader_.number()).arg(files::LineReader::kMaxLine);
            }
            if (kind == LineKind::Refused) o_.faults.add(why);
            else out.push_back(std::move(l));
        }
        return out;
    }

private:
    files::LineReader reader_;
    QString name_;
    int numberFrom_, needed_;
    ToolOutcome& o_;
};

// Spaces around the number and leading zeros are accepted, so "070" passes; an empty text or "7.0"
// does not.
bool wholeNumber(const QString& s) {
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

// A subquery for a select list, to be used where lededata has the alias l. The limit keeps it to a
// single value, as a select list needs.
const char* planName =
    "(select g.GenericDescriptionENG from generics g where l.lidtipe = g.GenericID and g.GenGroupID = 33 limit 1) as liddtipe";

}  // namespace

// --- debit orders ---

QString actionDate(const QDate& d) { return QString::number(d.year() - 2000) + two(d.month()) + two(d.day()); }

// Upper and lower case count as the same, but spaces are not trimmed. Any other type gives the
// question marks, and the order is still written.
QString accountType(const QString& tipeRek) {
    const QString t = tipeRek.toUpper();
    if (t == QLatin1String("CHEQUE")) return QStringLiteral("1");
    if (t == QLatin1String("SAVINGS")) return QStringLiteral("2");
    if (t == QLatin1String("TRANSMISSION")) return QStringLiteral("3");
    return QStringLiteral("?????");
}

// The day may be stored with or without its leading zero: for the 5th both "5" and "05" match,
// while for the 15th the two texts are the same.
bool dayMatches(const QString& kere, const QDate& day) {
    return kere == QString::number(day.day()) || kere == two(day.day());
}

// More than a month behind: on 15 March a member paid until 31 January is doubled, one paid until
// 15 February is not. Without a valid date nothing is doubled.
bool doubled(const QDate& paidUntil, const QDate& today) { return paidUntil.isValid() && paidUntil < today.addMonths(-1); }

// Only the length is tested, so an empty slot or a number of another length counts as unused.
bool slotHolds(const QString& secpol) { return secpol.size() == 8; }

// For 12 orders on 5 March 2024 this gives H, the user code, 12, and then 240305 twice.
QString debitHeader(const QString& userCode, int count, const QDate& action) {
    const QString a = actionDate(action);
    return QStringList{QStringLiteral("H"), userCode, QString::number(count), a, a}.join(QLatin1Char(','));
}

// The sequence number starts from 1 in debitExport. The amount is written as it stands, not turned
// into cents as in the agency's records, and the member number comes twice, after the 36 and at
// the end.
QString debitLine(int seq, const DebitLine& l, const QDate& action) {
    return QStringLiteral("T, ") + QStringList{QString::number(seq), l.takkode, accountType(l.tipeRek), l.rekNo, QString::number(l.amount),
                                                actionDate(action), QStringLiteral("36"), l.lidno, l.rekNaam, QStringLiteral(" "),
                                                QStringLiteral(" "), l.lidno}
                                        .join(QLatin1Char(','));
}

// The count and total must be those of the lines written, doubled amounts included; debitExport
// takes both from the finished list.
QString debitFooter(int count, const QDate& action, qlonglong total) {
    const QString a = actionDate(action);
    return QStringList{QStringLiteral("F"), QString::number(count), a, a, QString::number(total)}.join(QLatin1Char(','));
}

// Reads the members and their additional policies in two queries, works out one amount a member in
// memory, and only then writes, because the header already needs the final count.
void debitExport(reports::Context& c) {
    const QDate day = c.in.date("dt259");
    if (!day.isValid()) throw reports::Skip(QStringLiteral("no deduction day given"));
    c.audit(QStringLiteral("Report, Policies : debit order export "));
    const QDate today = sysinfo::today();
    const QTime t = sysinfo::now().time();
    const QString d1 = QString::number(day.day()), d2 = two(day.day());

    // The members in force paying by debit order on the day, with their first debit-order row.
    const db::Result members = c.db.query(
        QStringLiteral("select l.lidno, l.initialpayment, l.bettot, d.Kere, d.Tipe_Rek, d.TakKode, d.Rek_No, d.Rek_Naam from lededata l "
                       "join tbldebitorder d on d.tranid = (select min(t.tranid) from tbldebitorder t where t.lidno = l.lidno) "
                       "where l.status in (3, 8) and l.betmet = 3 and d.Kere in (?, ?) order by l.lidno, l.tranid"),
        {d1, d2});
    // The first additional-policy row of each such member, with each slot's own premium.
    QString slots;
    // Adds two columns for each of the eight slots, such as secpol1 and p1; arg replaces every %1
    // in the text with the slot's number. Each piece begins with a comma because it follows
    // e.mainpol.
    for (int i = 1; i <= 8; ++i)
        slots += QStringLiteral(", e.secpol%1, (select s.initialpayment from lededata s where s.lidno = e.secpol%1 order by s.tranid limit 1) as p%1")
                     .arg(i);
    // The member filter must stay the same as in the query above, or a member would be charged
    // without its additional policies.
    const db::Result extras = c.db.query(
        QStringLiteral("select e.mainpol%1 from extrapol e where e.mainpol in (select l.lidno from lededata l join tbldebitorder d "
                       "on d.tranid = (select min(t.tranid) from tbldebitorder t where t.lidno = l.lidno) "
                       "where l.status in (3, 8) and l.betmet = 3 and d.Kere in (?, ?)) order by e.mainpol, e.tranid")
            .arg(slots),
        {d1, d2});
    // The pointers lead into the rows of extras, which must stay alive and unchanged while this
    // map is used. The first row by tranid wins.
    QHash<QString, const db::Row*> extraOf;
    for (const db::Row& r : extras)
        if (!extraOf.contains(r.str(u"mainpol"))) extraOf.insert(r.str(u"mainpol"), &r);

    std::vector<DebitLine> out;
    QStringList left;
    qlonglong total = 0;
    for (const db::Row& m : members) {
        c.check();
        const QString lidno = m.str(u"lidno");
        // The query has already asked for the two texts; this compares them exactly, whatever the
        // database's own comparison lets through.
        if (!dayMatches(m.str(u"Kere"), day)) continue;
        // A null premium is not taken as zero: the member is left out and named in the notes at
        // the end.
        if (m.isNull(u"initialpayment")) {
            left << QStringLiteral("%1 (no premium)").arg(lidno);
            continue;
        }
        qlonglong amount = m.toInt(u"initialpayment");
        bool skip = false;
        QString missing;
        // A member without an additional-policy row gives a null pointer here and pays only its
        // own premium.
        if (const db::Row* e = extraOf.value(lidno)) {
            for (int i = 1; i <= 8; ++i) {
                const QString sec = e->str(QStringLiteral("secpol%1").arg(i));
                if (!slotHolds(sec)) continue;
                // Linked policies are collected once, by the lowest number: 06100002 with 06100001
                // in a slot is skipped. The numbers are compared as text.
                if (sec < lidno) skip = true;
                const QString p = QStringLiteral("p%1").arg(i);
                // The premium is also null when the slot names a policy that is not on file. One
                // such slot keeps the whole member out, rather than collecting too little.
                if (e->isNull(p)) missing = sec;
                else amount += e->toInt(p);
            }
        }
        if (skip) continue;   // paid with the lower-numbered policy
        if (!missing.isEmpty()) {
            left << QStringLiteral("%1 (additional policy %2 has no premium)").arg(lidno, missing);
            continue;
        }
        // Comes after the additional premiums are added, so they are doubled too: 100 and 50
        // become 300.
        if (doubled(m.date(u"bettot"), today)) amount *= 2;
        out.push_back({lidno, m.str(u"TakKode"), m.str(u"Tipe_Rek"), m.str(u"Rek_No"), m.str(u"Rek_Naam"), amount});
        total += amount;
    }

    // Both files written whole from the final count.
    const QString name = QStringLiteral("debir_export-%1-%2-%3.csv").arg(t.hour()).arg(t.minute()).arg(t.second());
    // The time parts are not padded, so 09:05:07 gives debir_export-9-5-7.csv.
    reports::ReportFile bank(name);
    // The working copy keeps one fixed name and gets the same lines and footer, but no header.
    reports::ReportFile work(QStringLiteral("temp-debit.csv"));
    bank.line(debitHeader(c.session.config.value(QStringLiteral("BankUserCode")), int(out.size()), day));
    for (size_t i = 0; i < out.size(); ++i) {
        const QString l = debitLine(int(i) + 1, out[i], day);
        work.line(l);
        bank.line(l);
    }
    const QString f = debitFooter(int(out.size()), day, total);
    work.line(f);
    bank.line(f);
    c.commit(work);
    c.commit(bank);
    if (!left.isEmpty()) c.notes << QStringLiteral("Not exported, without a premium: %1").arg(left.join(QStringLiteral(", ")));
}

// --- pensioner deductions ---

qlonglong deductionRands(qlonglong premium) { return QString::number(premium).endsWith(QLatin1Char('5')) ? premium - 5 : premium; }

// Tells the start of the deduction and, through setNow, whether the member's stored date has to be
// replaced. 15 April 2012 gives 1 April 2012 and is kept; a date in 2005, or none, gives the first
// of next month. setNow may be null.
QDate startDate(const QDate& firstdate, const QDate& today, bool* setNow) {
    const bool keep = firstdate.isValid() && firstdate.year() >= 2007;
    if (setNow) *setNow = !keep;
    if (keep) return QDate(firstdate.year(), firstdate.month(), 1);
    // addMonths stops at the end of a shorter month, so 31 January leads to February and does not
    // run on into March.
    const QDate next = today.addMonths(1);
    return QDate(next.year(), next.month(), 1);
}

// Both texts are padded or cut to their width: 10 + 8 + 23 + 20 makes 61 characters, the length of
// a deduction record.
QString agencyHeader(const QString& agencyCode, const QString& underwriter, const QDate& today) {
    return agencyCode.leftJustified(10, QLatin1Char(' '), true) + ymd(today) + underwriter.leftJustified(23, QLatin1Char(' '), true) +
           QString(20, QLatin1Char(' '));
}

namespace {
// Zeros are added on the right, and a longer number is not cut; pensionerExport refuses those
// before it builds a record.
QString id13(const QString& idno) { return idno.leftJustified(13, QLatin1Char('0')); }
}

// With a member number of 8 characters the fields add up to 1 + 8 + 13 + 7 + 8 + 6 + 2 + 2 + 8 + 6
// = 61, the length pensionerExport insists on.
QString deductionRecord(const Pensioner& p, qlonglong rands, const QDate& start, const QDate& today) {
    const QDate month = today.addMonths(1);
    // The amount is in cents, so 70 rands is written 0007000. The month is the one after today as
    // year and month: in December 2024 it is 2501.
    return QStringLiteral("D") + p.lidno + id13(p.idno) + zeros(rands * 100, 7) + ymd(start) + QStringLiteral("HVX   ") + two(month.year() % 100) +
           two(month.month()) + p.lidno + QString(6, QLatin1Char(' '));
}

// The same opening fields as a deduction record, closed by four zeros.
QString failedRecord(const Pensioner& p, qlonglong rands, const QDate& start) {
    return QStringLiteral("D") + p.lidno + id13(p.idno) + zeros(rands * 100, 7) + ymd(start) + QStringLiteral("0000");
}

// Also 61 characters: 1 + 15 + 10 + 15 + 20.
QString agencyTrailer(qlonglong cents, int count) {
    return QStringLiteral("T") + zeros(cents, 15) + zeros(count, 10) + QString(15, QLatin1Char('0')) + QString(20, QLatin1Char(' '));
}

// Lets callers of bankfiles, such as seedDemo, use the same folders as the tools.
QString exchangeFolder(const Config& c) { return reports::exchangeFolder(c); }
QString exchangeRoot(const Config& c) { return reports::exchangeRoot(c); }

// Both lists of members go through the one lambda, which sorts each member into the export, the
// over-limit file or the error file. The files are held back until the start dates are saved.
PensionOutcome pensionerExport(db::Connection& c, const Config& cfg, const QDate& today) {
    const QString folder = exchangeFolder(cfg);
    // Ends with the from clause, so each query only adds its own conditions. The failed note is
    // read along with the row, which saves a query for each member.
    const QString cols = QStringLiteral(
        "l.tranid, l.lidno, l.idno, l.betmet, l.initialpayment, l.firstdate, l.status, "
        "exists (select 1 from tblcomments f where f.lidno = l.lidno and f.TranDescr like 'Failed%') as failednote from lededata l ");
    // Members found by their pension notes, then members paying as pensioners.
    const db::Result byNote = c.query(
        QStringLiteral("select %1 where l.lidno in (select n.lidno from tblcomments n where (n.TranDescr like 'Auth%' or n.TranDescr like "
                       "'Pens%') and n.lidno < '5000000') order by l.lidno, l.tranid")
            .arg(cols));
    // The limits of both lists are texts, and 06100002 lies within both: it is below '5000000'
    // because 0 sorts before 5, and above '05000000'. Such a member can be found twice.
    const db::Result byMethod = c.query(QStringLiteral("select %1 where l.lidno > '05000000' and l.betmet = 10 order by l.lidno, l.tranid").arg(cols));

    OutFile out(folder, QStringLiteral("Pens_Out.Txt")), failed(folder, QStringLiteral("Pens_Failed.Txt")),
        fresh(folder, QStringLiteral("Pens_New.Txt")), err(folder, QStringLiteral("pen_err.Txt"));
    out.line(agencyHeader(cfg.value(QStringLiteral("PensionAgencyCode")), cfg.value(QStringLiteral("PensionUnderwriter")), today));

    PensionOutcome o;
    // Sums the full premiums, before deductionRands takes anything off; only the last line of the
    // export shows it.
    qlonglong premiums = 0;
    QSet<QString> seen;   // one record a member, whichever list finds it
    std::vector<members::StartDate> writeBack;
    auto take = [&](const db::Row& r, bool fromNotes) {
        Pensioner p{r.str(u"lidno"), r.str(u"idno"), r.str(u"betmet"), std::nullopt, r.date(u"firstdate")};
        if (seen.contains(p.lidno)) return;
        // Marked before any check, so a member's first row decides: if it is turned away, neither
        // a later policy row nor the second list tries again.
        seen.insert(p.lidno);
        const int status = int(r.toInt(u"status"));
        // Other statuses are passed over without an error line.
        if (r.isNull(u"status") || (status != 3 && status != 8 && status != 9)) return;
        if (!r.isNull(u"initialpayment")) p.premium = r.toInt(u"initialpayment");
        // id13 would let the extra characters through and shift every field after them.
        if (p.idno.size() > 13) {
            err.line(QStringLiteral("%1 , ID number longer than 13 characters: %2").arg(p.lidno, p.idno));
            ++o.errors;
            return;
        }
        if (!p.premium) {
            err.line(QStringLiteral("%1 , no premium").arg(p.lidno));
            ++o.errors;
            return;
        }
        // A premium ending in 5 loses those 5 rands: 75 becomes 70, and 70 stays 70.
        const qlonglong rands = deductionRands(*p.premium);
        bool setNow = false;
        const QDate start = startDate(p.firstdate, today, &setNow);
        const QString rec = deductionRecord(p, rands, start, today);
        // Catches a member number that is not 8 characters long and an amount over seven digits:
        // 100000 rands is 10000000 cents and makes 62 characters.
        if (rec.size() != 61) {
            err.line(QStringLiteral("%1 , the record would be %2 characters, not 61").arg(p.lidno).arg(rec.size()));
            ++o.errors;
            return;
        }
        // A start date before 2007 moves to next month's first: the second list
        // moves it for every pensioner it handles, over the limit or refused by
        // the agency too; the first only for those it exports.
        auto startNow = [&] {
            if (!setNow) return;
            writeBack.push_back({r.str(u"tranid"), start});   // the policy row handled, not the member's others
            fresh.line(QStringLiteral("%1 , %2 , %3").arg(p.lidno, p.idno, ymd(start)));
            ++o.started;
        };
        if (!fromNotes) startNow();
        if (overLimit(rands)) {
            failed.line(failedRecord(p, rands, start));
            ++o.failed;
            return;
        }
        // Only the list by payment method is held back by a failed note. It comes after startNow,
        // so the new start date still counts.
        if (!fromNotes && r.toInt(u"failednote")) return;   // refused by the agency
        if (fromNotes) {
            // Only a remark: the member is still exported, and the error count does not go up.
            if (p.betmet != QLatin1String("1")) err.line(QStringLiteral("%1 , %2").arg(p.lidno, p.betmet));
            startNow();
        }
        out.line(rec);
        ++o.exported;
        // Summed from the reduced amounts, so that the trailer agrees with the records above it.
        o.cents += rands * 100;
        premiums += *p.premium;
    };
    // The notes go first, so a member in both lists is handled by the rules for notes.
    for (const db::Row& r : byNote) take(r, true);
    for (const db::Row& r : byMethod) take(r, false);
    out.line(agencyTrailer(o.cents, o.exported));
    // Plain sums after the trailer, without padding: premiums of 75 and 85 give 15000 cents and
    // 160.
    out.line(QStringLiteral("%1   %2").arg(o.cents).arg(premiums));

    // The start dates are saved before the files are put in place: a failed save leaves no file.
    if (!writeBack.empty())
        db::inSave(c, [&] { members::setStartDates(c, writeBack); });
    // The save can no longer be undone here, so an error in placing a file must tell the operator
    // that the dates have already moved.
    try {
        for (OutFile* f : {&out, &failed, &fresh, &err}) o.files << f->commit();
    } catch (const files::FileError& e) {
        throw files::FileError(
            QStringLiteral("The start dates of %1 pensioners are saved, but %2").arg(o.started).arg(e.message), e.path);
    }
    return o;
}

// --- the agency's answers ---

ToolOutcome failCps(db::Connection& c, const Config& cfg, const QString& operatorName, const QDate& today) {
    const QString folder = exchangeFolder(cfg);
    ToolOutcome o;
    // The number starts at the first character, and ten are needed: eight for the number, the
    // comma, and at least one of the reason. "06100004,Account closed" is posted as "CPS : Account
    // closed".
    Input input(folder, QStringLiteral("fail_imp.csv"), 1, 10, cfg, o);
    OutFile log(folder, QStringLiteral("fail_2.txt"));
    // A line's key: its member and reason on the day. Each run of lines is
    // posted in one save, which first locks the lines' members and then reads
    // the keys recorded as committed (a locking read, whatever the save read
    // before): a re-run, a run after one stopped part way, or a second run at
    // the same time posts no line twice.
    auto keyOf = [](const QString& lidno, const QString& descr) { return lidno + QLatin1Char('\n') + descr; };
    for (std::vector<InLine> in = input.next(); !in.empty(); in = input.next()) {
        QStringList numbers;
        for (const InLine& l : in) numbers << l.lidno;
        numbers.removeDuplicates();
        // Declared outside the save because the log loop after it needs both.
        QHash<QString, db::Row> members;
        QSet<QString> recorded;   // before this save
        std::vector<payments::AgencyRefusal> post;
        db::inSave(c, [&] {
            members = firstRows(c, QStringLiteral("select lidno, bettot from lededata where lidno in %1 order by lidno, tranid for update"), numbers);
            // Both lists start empty on each pass, so that running the body again would not carry
            // over lines from the pass before.
            recorded.clear();
            post.clear();
            db::Params p;
            for (const QString& n : numbers) p << n;
            // The parameters follow the order of the query's marks: the numbers, then midnight
            // today and midnight tomorrow, the second not included.
            p << QDateTime(today, QTime(0, 0)) << QDateTime(today.addDays(1), QTime(0, 0));
            for (const db::Row& r : c.query(QStringLiteral("select LIDNO, DESCR from lidkwit where LIDNO in %1 and DATUM >= ? and DATUM < ? "
                                                           "and KWITNO = '000000' and BETMET = 10 lock in share mode")
                                                .arg(marks(int(numbers.size()))),
                                            p))
                recorded.insert(keyOf(r.str(u"LIDNO"), r.str(u"DESCR")));
            // Kept apart from recorded, which must still show what stood before this save:
            // otherwise the log below would call the lines just posted already recorded.
            QSet<QString> posting;
            for (const InLine& l : in) {
                const QString key = keyOf(l.lidno, QStringLiteral("CPS : ") + l.text.mid(9));
                auto m = members.constFind(l.lidno);
                if (m == members.constEnd() || recorded.contains(key) || posting.contains(key)) continue;
                posting.insert(key);
                // A member without a paid-until date is passed on with an invalid date.
                post.push_back({l.lidno, m->isNull(u"bettot") ? QDate() : m->date(u"bettot"), QStringLiteral("CPS : ") + l.text.mid(9)});
            }
            if (!post.empty()) payments::recordAgencyRefusals(c, post, today, operatorName);
        });
        // The log in the lines' order, once their save stands.
        for (const InLine& l : in) {
            const QString reason = l.text.mid(9);
            const QString descr = QStringLiteral("CPS : ") + reason;
            log.line(l.lidno + QLatin1Char('_') + reason);
            // Such a line was not posted above either; it stays in the log and is also listed as a
            // fault.
            if (!members.contains(l.lidno)) {
                o.faults.add(QStringLiteral("fail_imp.csv line %1: member %2 is not on file").arg(l.number).arg(l.lidno));
                continue;
            }
            const QString key = keyOf(l.lidno, descr);
            // Of two equal lines in one run, the first is counted as done and the second is logged
            // as already recorded, which matches what was posted.
            if (recorded.contains(key)) {
                log.line(QStringLiteral("%1 already recorded today: %2").arg(l.lidno, descr));
                continue;
            }
            recorded.insert(key);   // a later line of the same member and reason
            ++o.done;
        }
    }
    o.output = log.commit();
    return o;
}

// Turns the pension notes of the listed members into failed ones, and gives a member whose number
// starts with 06 a failed note when there is neither kind. Any other member without a pension note
// is passed over.
ToolOutcome pensFailed(db::Connection& c, const Config& cfg, const QString& userName) {
    ToolOutcome o;
    const QString root = exchangeRoot(cfg);
    // The number starts at the second character, so 006100002 stands for member 06100002.
    Input input(root, QStringLiteral("fix_pens_now_fail.csv"), 2, 9, cfg, o);
    OutFile log(root, QStringLiteral("read_pens_fail.csv"));
    for (std::vector<InLine> in = input.next(); !in.empty(); in = input.next()) {
        QStringList numbers;
        for (const InLine& l : in) numbers << l.lidno;
        numbers.removeDuplicates();
        // Read for each run of lines: a member of an earlier run has its failed note by now.
        QHash<QString, QList<qlonglong>> notes;   // pension notes by member
        QSet<QString> hasFailed;
        db::Params p;
        for (const QString& n : numbers) p << n;
        for (const db::Row& r : c.query(QStringLiteral("select tranid, lidno, TranDescr from tblcomments where lidno in %1 and "
                                                       "(TranDescr like 'AUTH%' or TranDescr like 'PENS%' or TranDescr like 'Failed%') order by tranid")
                                            .arg(marks(int(numbers.size()))),
                                        p)) {
            // Case is ignored so that a note is sorted the same way however it was typed; a failed
            // note taken for a pension note would be marked again.
            if (r.str(u"TranDescr").startsWith(QLatin1String("Failed"), Qt::CaseInsensitive)) hasFailed.insert(r.str(u"lidno"));
            else notes[r.str(u"lidno")] << r.toInt(u"tranid");
        }
        // The run of lines is saved in one save; the log follows once it stands.
        QList<qlonglong> marked;
        std::vector<members::Note> added;
        QStringList said;
        int done = 0;
        for (const InLine& l : in) {
            // take removes the notes from the map, so the second listing finds none.
            const QList<qlonglong> mine = notes.take(l.lidno);   // a member listed twice is done once
            const bool note = l.lidno.startsWith(QLatin1String("06")) && mine.isEmpty() && !hasFailed.contains(l.lidno);
            if (mine.isEmpty() && !note) continue;
            marked << mine;
            if (note) added.push_back({l.lidno, QStringLiteral("Failed Pensioner"), QString(), userName});
            // One log line for each note marked, so a member with two notes appears twice; a
            // member given a new note appears as the bare number.
            for (int i = 0; i < mine.size(); ++i) said << QStringLiteral("Update : ") + l.lidno;
            if (note) said << l.lidno;
            // Stops a second listing in this run from adding another note, since the database has
            // not been written yet.
            hasFailed.insert(l.lidno);
            ++done;
        }
        // A run that changes nothing opens no save.
        if (done == 0) continue;
        db::inSave(c, [&] {
            if (!marked.isEmpty()) members::markPensionNotesFailed(c, marked);
            if (!added.empty()) members::addNotes(c, added);
        });
        for (const QString& line : said) log.line(line);
        o.done += done;
    }
    o.output = log.commit();
    return o;
}

// Sets the first date of the listed members to 1 January 2010 where it lies before 2006, and lists
// each one changed. shown may be null; otherwise it follows the work line by line.
ToolOutcome upLede(db::Connection& c, const Config& cfg, const QString& shortDateFormat, UpLedeShow* shown) {
    ToolOutcome o;
    const QString folder = exchangeFolder(cfg);
    Input input(folder, QStringLiteral("pens.txt"), 2, 9, cfg, o);
    // The start dates are saved before the file is put in place: a failed save leaves no file.
    OutFile out(folder, QStringLiteral("New.csv"));
    // The text of the date set further down; the two must be changed together.
    const QString fixed = QStringLiteral("2010/01/01");
    std::vector<members::StartDate> fix;
    QSet<QString> done;
    for (std::vector<InLine> in = input.next(); !in.empty(); in = input.next()) {
        QStringList numbers;
        for (const InLine& l : in) numbers << l.lidno;
        const auto members = firstRows(
            c, QStringLiteral("select tranid, lidno, idno, firstdate, initialpayment, lidtipe, joindat from lededata where lidno in %1 order by lidno, tranid"),
            numbers);
        for (const InLine& l : in) {
            // Told of each line taken, before it is known whether the member is on file.
            if (shown) shown->member(l.lidno);
            auto it = members.constFind(l.lidno);
            if (it == members.constEnd()) continue;
            const QDate first = it->date(u"firstdate");
            if (shown) shown->date(first);
            // A member without a first date is left alone, and so is one from 2006 on. A date in
            // 2004 is changed, once, however often the member is listed.
            if (!first.isValid() || first.year() >= 2006 || done.contains(l.lidno)) continue;
            done.insert(l.lidno);
            fix.push_back({it->str(u"tranid"), QDate(2010, 1, 1)});   // the row listed, not the member's other policy rows
            out.line(QStringList{l.lidno, it->str(u"idno"), it->str(u"initialpayment"), it->date(u"joindat").toString(shortDateFormat), fixed,
                                 it->str(u"lidtipe")}
                         .join(QStringLiteral(" , ")));
            if (shown) shown->set(l.lidno);
        }
    }
    // One save for the whole file, after the last run is read, so the dates change together or not
    // at all.
    if (!fix.empty())
        db::inSave(c, [&] { members::setStartDates(c, fix); });
    o.done = int(fix.size());
    try {
        o.output = out.commit();
    } catch (const files::FileError& e) {
        throw files::FileError(QStringLiteral("The start dates of %1 members are saved, but %2").arg(o.done).arg(e.message), e.path);
    }
    return o;
}

// Adds the ID number and plan name to each member and amount listed. It only reads the database.
ToolOutcome getTipe(db::Connection& c, const Config& cfg) {
    ToolOutcome o;
    const QString folder = exchangeFolder(cfg);
    // Eleven characters: one in front, eight for the number, the comma, and at least one of the
    // amount.
    Input input(folder, QStringLiteral("pol_tipe.csv"), 2, 11, cfg, o);
    OutFile out(folder, QStringLiteral("sendme.csv"));
    for (std::vector<InLine> in = input.next(); !in.empty(); in = input.next()) {
        QStringList numbers;
        for (const InLine& l : in) numbers << l.lidno;
        const auto members = firstRows(
            c, QStringLiteral("select l.lidno, l.idno, %1 from lededata l where l.lidno in %2 order by l.lidno, l.tranid").arg(QLatin1String(planName)),
            numbers);
        for (const InLine& l : in) {
            // From "006100001,00070" this takes 00070, which is written out with its zeros.
            const QString amount = l.text.mid(10, 5);
            if (!wholeNumber(amount)) {
                o.faults.add(QStringLiteral("pol_tipe.csv line %1: the amount \"%2\" is not a number").arg(l.number).arg(amount));
                continue;
            }
            auto it = members.constFind(l.lidno);
            // A member not on file is left out without a fault, so done can be lower than the
            // lines read.
            if (it == members.constEnd()) continue;
            out.line(l.lidno + QLatin1Char(',') + it->str(u"idno") + QStringLiteral(" , ") + amount + QLatin1Char(',') + it->str(u"liddtipe"));
            ++o.done;
        }
    }
    o.output = out.commit();
    return o;
}

// Always cuts, never rounds. From 10 years on there are two decimals, below that three, so the
// text is six characters wide up to 999 years: 29220 days are 80 years, written " 80.00".
QString ageText(const QDate& born, const QDate& today) {
    const double years = double(born.daysTo(today)) / 365.25;
    if (years >= 10) {
        const qlonglong h = qlonglong(std::floor(years * 100));
        return (years < 100 ? QStringLiteral(" ") : QString()) + QString::number(h / 100) + QLatin1Char('.') + two(int(h % 100));
    }
    // A birth date after today counts as zero. A missing one does too, as daysTo gives 0 for an
    // invalid date: both give " 0.000".
    const qlonglong th = qlonglong(std::floor(std::max(years, 0.0) * 1000));
    return QStringLiteral(" %1.%2").arg(th / 1000).arg(th % 1000, 3, 10, QLatin1Char('0'));
}

ToolOutcome sendGre(db::Connection& c, const Config& cfg, const QString& shortDateFormat, const QDate& today) {
    ToolOutcome o;
    const QString folder = exchangeFolder(cfg);
    Input input(folder, QStringLiteral("greta.csv"), 2, 11, cfg, o);
    OutFile out(folder, QStringLiteral("gre_Out.Csv"));
    out.line(QStringLiteral("Ini , Surname, IdNo , Memb No, Memb Type, No Depen, Payment Rec , StatusDate, Age"));
    for (std::vector<InLine> in = input.next(); !in.empty(); in = input.next()) {
        QStringList numbers;
        for (const InLine& l : in) numbers << l.lidno;
        // The three markers are filled in one call, so the "%1" put in for the numbers is not
        // itself replaced and stays open for firstRows. Dependants count only if active or
        // re-joined and joined no later than this year.
        const auto members = firstRows(
            c,
            QStringLiteral("select l.lidno, l.idno, l.ini, l.sur, l.gebdat, l.datadr, %1, (select count(*) from afhank a where a.lidno = l.lidno "
                           "and year(a.joindate) <= %3 and upper(a.Status) in ('ACTIVE', 'RE-JOINED')) as deps from lededata l where l.lidno in %2 "
                           "order by l.lidno, l.tranid")
                .arg(QLatin1String(planName), QStringLiteral("%1"), QString::number(today.year())),
            numbers);
        for (const InLine& l : in) {
            // The amount is three characters here, not five as in getTipe: "006100001,070" gives
            // 070.
            const QString amount = l.text.mid(10, 3);
            if (!wholeNumber(amount)) {
                o.faults.add(QStringLiteral("greta.csv line %1: the amount \"%2\" is not a number").arg(l.number).arg(amount));
                continue;
            }
            auto it = members.constFind(l.lidno);
            if (it == members.constEnd()) continue;
            out.line(QStringList{it->str(u"ini"), it->str(u"sur"), it->str(u"idno"), l.lidno, it->str(u"liddtipe"), it->str(u"deps"), amount,
                                 it->date(u"datadr").toString(shortDateFormat), ageText(it->date(u"gebdat"), today)}
                         .join(QStringLiteral(" , ")));
            ++o.done;
        }
    }
    o.output = out.commit();
    return o;
}

// Lists the members of the four pensioner branches, in status 3, 8 or 9, who have no pension note.
// A failed note counts as a note, so a member given one by pensFailed drops off the list.
ToolOutcome noPensNote(db::Connection& c) {
    ToolOutcome o;
    reports::ReportFile f(QStringLiteral("Pens_Check.csv"));
    f.line(QStringLiteral("Member No. , Branch , Surname , Initials, Status"));
    for (const db::Row& r : c.query(QStringLiteral(
             "select l.lidno, l.branch, l.sur, l.ini, l.status from lededata l where l.branch in ('Borelo Pensioners', 'Davelo Pensioners', "
             "'Gorvik Pensioners', 'Castry Pensioners') and l.status in (3, 8, 9) and not exists (select 1 from tblcomments n where "
             "n.lidno = l.lidno and (n.TranDescr like 'Pens%' or n.TranDescr like 'Auth%' or n.TranDescr like 'Failed%')) order by l.lidno"))) {
        // There is no input file, so lines counts the members found and equals done.
        ++o.lines;
        f.line(QStringList{r.str(u"lidno"), r.str(u"branch"), r.str(u"sur"), r.str(u"ini"), r.str(u"status")}.join(QStringLiteral(" , ")));
        ++o.done;
    }
    o.output = f.commit();
    return o;
}

}  // namespace bankfiles
