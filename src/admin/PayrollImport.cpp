#include "admin/PayrollImport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <exception>
#include <optional>

#include "admin/PayrollLines.h"
#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/ReportFile.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace payroll {

namespace {

const QString kPayrollFile = QStringLiteral("pel_Imp.csv");
// Look-ups go to the server, and lines are posted in one save, this many lines at once.
constexpr int kPayrollChunk = 1000;
// Dependant numbers read with the first look-up; a family that reaches the
// last of them has the rest read apart.
constexpr int kPayrollFirstSeqs = 20, kPayrollLastSeq = 99;
// A run not heard of for this long holds its list no more.
constexpr int kPayrollAliveSeconds = 120;
// A run that posts nothing says it is alive this often.
constexpr qint64 kPayrollBeatMs = 30000;

bool keepsStatus(qlonglong status) { return status == 3 || status == 7 || status == 8; }

// The run's own reason to stop (another run took the list over, no receipt
// numbers, an answer short of what it must hold): never the database refusing.
struct PayrollStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString payrollStopReason(std::exception_ptr ep) {
    try {
        std::rethrow_exception(ep);
    } catch (const admin::Cancelled&) {
        return QStringLiteral("cancelled by the operator");
    } catch (const db::Error& e) {
        return db::explain(e).replace(QLatin1Char('\n'), QLatin1Char(' '));
    } catch (const files::FileError& e) {
        return e.message;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown fault");
    }
}

// The run's hold on its list (a payrollimport row).
struct PayrollHold {
    qlonglong id = 0;
    QString token;
    QString kind;
    QDate month;
};

QString payrollHolder(db::Connection& c, qlonglong id) {
    const db::Result r = c.query(QStringLiteral("select runuser, runhost, runsince from payrollimport where tranid = ?"), {id});
    if (r.empty()) return QStringLiteral("another run");
    const QString host = r.first().str(u"runhost");
    return QStringLiteral("%1 on workstation %2, since %3")
        .arg(r.first().str(u"runuser"), host.isEmpty() ? QStringLiteral("(name not known)") : host,
             r.first().dateTime(u"runsince").toString(QStringLiteral("dd/MMM/yyyy 'at' hh:mm")));
}

// Takes the list for this run: refused (the text says why) while another run
// holds it and was heard of lately. An operator runs one import at a time on
// a workstation: their own run there that ended without saying so holds it no more.
std::optional<PayrollHold> holdList(db::Connection& c, const Session& s, const QString& kind, const QDate& month, const QString& path,
                                    QString* refusal) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw files::FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), files::reason(f)), path);
    QCryptographicHash sha(QCryptographicHash::Sha256);
    if (!sha.addData(&f))
        throw files::FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), files::reason(f)), path);
    const QString hash = QString::fromLatin1(sha.result().toHex());
    PayrollHold h{0, QUuid::createUuid().toString(QUuid::Id128), kind, month};
    const QString host = sysinfo::hostName();
    const db::Keyless holding(db::keyless::PayrollListHold);
    try {
        c.exec(QStringLiteral("insert into payrollimport (kind, month, filehash, filename, state, started, `user`, runuser, runhost, runsince, "
                              "runtoken, beat) values (?, ?, ?, ?, 'running', current_timestamp, ?, ?, ?, current_timestamp, ?, current_timestamp)"),
               {kind, month, hash, QDir::toNativeSeparators(path), s.UserName, s.UserName, host, h.token});
        h.id = qlonglong(c.lastInsertId());
        return h;
    } catch (const db::Error& e) {
        if (e.code() != 1062) throw;   // the list was run before
    }
    const db::Result r = c.query(QStringLiteral("select tranid from payrollimport where kind = ? and month = ? and filehash = ?"), {kind, month, hash});
    if (r.empty()) throw PayrollStopped("The payroll list's row could not be found after it was made.");
    h.id = r.first().toInt(u"tranid");
    if (c.exec(QStringLiteral("update payrollimport set state = 'running', runuser = ?, runhost = ?, runsince = current_timestamp, runtoken = ?, "
                              "beat = current_timestamp, filename = ? where tranid = ? and (state <> 'running' or beat is null or "
                              "beat < current_timestamp - interval ? second or (runuser = ? and runhost = ?))"),
               {s.UserName, host, h.token, QDir::toNativeSeparators(path), h.id, kPayrollAliveSeconds, s.UserName, host}) == 1)
        return h;
    *refusal = QStringLiteral("This list is being imported right now by %1. Nothing was imported: wait for that import to end.")
                   .arg(payrollHolder(c, h.id));
    return std::nullopt;
}

// Lets the list go; a run that cannot say so any more is told from one running by its beat.
void releaseList(db::Connection& c, const PayrollHold& h, bool finished, const QString& log) noexcept {
    const db::Keyless releasing(db::keyless::PayrollListHold);
    try {
        c.exec(QStringLiteral("update payrollimport set state = ?, finished = current_timestamp, runtoken = null, resultfile = ? "
                              "where tranid = ? and runtoken = ?"),
               {finished ? QStringLiteral("done") : QStringLiteral("stopped"), QDir::toNativeSeparators(log), h.id, h.token});
    } catch (...) {
    }
}

// A line's key: the same line of the same kind and month, whichever copy of the list it comes from.
QString lineKey(const PayrollHold& h, const QString& line) {
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(h.kind.toUtf8());
    sha.addData(QByteArrayView("\n"));
    sha.addData(h.month.toString(QStringLiteral("yyyy-MM")).toUtf8());
    sha.addData(QByteArrayView("\n"));
    sha.addData(line.toUtf8());
    return QString::fromLatin1(sha.result().toHex().toUpper());
}

// A line posted already: where its receipt went.
struct PayrollPostedLine {
    QString lidno, kwitno;
    QDateTime posted;
};

// The lines of `keys` posted already, by key.
QHash<QString, PayrollPostedLine> postedLines(db::Connection& c, const QStringList& keys) {
    QHash<QString, PayrollPostedLine> out;
    if (keys.isEmpty()) return out;
    db::Params params;
    for (const QString& k : keys) params << k;
    const QString marks = QStringLiteral("unhex(?),").repeated(keys.size()).chopped(1);
    for (const db::Row& r : c.query(QStringLiteral("select hex(linekey) as k, lidno, kwitno, posted from payrollline where linekey in (%1)").arg(marks),
                                    params))
        out.insert(r.str(u"k"), {r.str(u"lidno"), r.str(u"kwitno"), r.dateTime(u"posted")});
    return out;
}

QString postedText(int line, const PayrollPostedLine& p) {
    return QStringLiteral("Line %1 posted already : receipt %2 for %3 on %4, not posted again")
        .arg(line)
        .arg(p.kwitno, p.lidno, p.posted.toString(QStringLiteral("dd/MMM/yyyy hh:mm")));
}

QString payrollLogName(const QDateTime& t) {
    return reports::fileName(QStringLiteral("Pel_Res_"), {t.time().hour(), t.time().minute(), t.time().second()}, QStringLiteral("_"),
                             QStringLiteral(".csv"));
}

// A run of the list's lines as read, with their numbers (from 1).
struct PayrollLines {
    QStringList text;
    std::vector<int> number;
    std::vector<bool> cut;
};

// A line of the group on its way, and what its save tells the run.
struct PayrollPosting {
    int line = 0;
    QString key, lidno;
    std::function<void(qlonglong policy, const QString& kwitno)> stood;
    std::function<void()> repeated;   // posted by another run meanwhile: what the line's handling assumed is put back
};

// The values of a posting the group's save sends as a payrollstage row.
struct PayrollValues {
    qlonglong tranid = 0;   // 0: the line makes a policy
    bool rejoin = false;
    QString sur, ini;
    int lidtipe = 0;
    QDate gebdat;
    QString idno, sex;
    int initial = 0;
    QString branch, bedrag;
    int groupid = 0;
    bool allRows = false;
};

constexpr int kPayrollStageColumns = 17;

// What a run gives its lines' handling: the list read a run of lines at a
// time, the log, the hold, the outcome and the line reached.
struct PayrollRun {
    files::LineReader& in;
    reports::ReportFile& log;
    const PayrollHold& hold;
    Outcome& out;
    int& reached;
    db::Connection& c;
    const Session& s;
    QDate start, until;
    QElapsedTimer sinceBeat{};
    // The log keeps the first thousand refused lines and counts the rest.
    files::Faults refusals{};
    // The group on its way: the log's entries in line order (a refusal's
    // text, or a line to post), the lines' keys and their payrollstage rows.
    struct Entry {
        QString refusal;
        std::optional<PayrollPosting> post;
    };
    std::vector<Entry> group{};
    QSet<QString> groupKeys{};
    db::Rows stage{kPayrollStageColumns};

    void lineRefused(const QString& text) { group.push_back({text, std::nullopt}); }
    // The count of the refused lines not listed, when there are any; before the log is put in place.
    void closeLog() {
        if (const QString more = refusals.more(); !more.isEmpty()) log.line(more);
    }
    // The next run of lines; empty after the last. The group before it is posted first.
    PayrollLines next() {
        post();
        PayrollLines l;
        QString line;
        while (l.text.size() < kPayrollChunk && in.next(line)) {
            l.text << line;
            l.number.push_back(in.number());
            l.cut.push_back(in.cut());
        }
        // A run that posts nothing for a while still holds its list.
        if (sinceBeat.elapsed() > kPayrollBeatMs) {
            if (c.exec(QStringLiteral("update payrollimport set beat = current_timestamp where tranid = ? and runtoken = ?"), {hold.id, hold.token}) != 1)
                throw PayrollStopped(QStringLiteral("another run took this list over: %1").arg(payrollHolder(c, hold.id)).toStdString());
            sinceBeat.restart();
        }
        return l;
    }
    // A line the run is at; true when it is posted already (and says so in the log).
    bool postedAlready(int line, const QString& key, const QHash<QString, PayrollPostedLine>& posted) {
        const auto it = posted.constFind(key);
        if (it == posted.cend()) return false;
        lineRefused(postedText(line, *it));
        ++out.repeated;
        return true;
    }
    // The line of this key waits in the group.
    bool waiting(const QString& key) const { return groupKeys.contains(key); }
    // A line to post with the group.
    void add(PayrollPosting p, const PayrollValues& v) {
        stage << db::Value(hold.id) << db::Value(p.line) << QByteArrayView(QByteArray::fromHex(p.key.toLatin1())) << db::Value(v.tranid)
              << db::Value(v.rejoin ? 1 : 0) << db::Value(p.lidno) << db::Value(v.sur) << db::Value(v.ini) << db::Value(v.lidtipe)
              << db::Value(v.gebdat) << db::Value(v.idno) << db::Value(v.sex) << db::Value(v.initial) << db::Value(v.branch)
              << db::Value(v.bedrag) << db::Value(v.groupid) << db::Value(v.allRows ? 1 : 0);
        groupKeys.insert(p.key);
        group.push_back({QString(), std::move(p)});
    }
    // Posts the group in one save: its rows staged, the call that posts them
    // in line order, the COMMIT. The log then gets the group's entries in
    // line order. A save that does not stand leaves its lines to a run
    // again: the log says the entries before its first line and the run
    // stops at that line.
    void post() {
        std::vector<Entry> entries;
        entries.swap(group);
        db::Rows rows{kPayrollStageColumns};
        std::swap(rows, stage);
        groupKeys.clear();
        const auto first = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.post.has_value(); });
        if (first == entries.end()) {
            for (const Entry& e : entries) logRefusal(e.refusal);
            return;
        }
        db::Result answer;
        try {
            answer = db::inSave(c, [&] {
                c.execRows(QStringLiteral("insert into payrollstage (importid, lineno, linekey, tranid, rejoin, lidno, sur, ini, lidtipe, gebdat, "
                                          "idno, sex, initialpayment, branch, bedrag, groupid, allrows) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           rows);
                db::Result r = c.query(QStringLiteral("call payroll_post_group(?, ?, ?, ?, ?, ?, ?, ?)"),
                                       {hold.id, hold.token, start, s.UserBranch, sysinfo::now(), s.UserName, until, s.mymac});
                if (r.size() != static_cast<size_t>(rows.count()))
                    throw PayrollStopped("the payroll lines' save answered without each line's receipt number.");
                return r;
            });
        } catch (const std::exception& e) {
            for (auto it = entries.begin(); it != first; ++it) logRefusal(it->refusal);
            reached = first->post->line;
            const auto* d = dynamic_cast<const db::Error*>(&e);
            if (d && d->code() == 1644 && d->message() == QLatin1String("hvx payroll no branch"))
                throw PayrollStopped(QStringLiteral("No receipt numbers: the branch \"%1\" of user %2 has no row in the branch list.")
                                         .arg(s.UserBranch, s.UserName)
                                         .toStdString());
            if (d && d->code() == 1644 && d->message() == QLatin1String("hvx payroll taken"))
                throw PayrollStopped(QStringLiteral("another run took this list over: %1").arg(payrollHolder(c, hold.id)).toStdString());
            throw;
        }
        sinceBeat.restart();
        size_t k = 0;
        for (Entry& e : entries) {
            if (!e.post) {
                logRefusal(e.refusal);
                continue;
            }
            const db::Row& r = answer[k++];
            if (r.toInt(u"lineno") != e.post->line) throw PayrollStopped("the payroll lines' save answered for other lines than it was given.");
            if (r.toInt(u"posted") == 1) {
                e.post->stood(r.toInt(u"policy"), r.str(u"kwitno"));
            } else {
                if (e.post->repeated) e.post->repeated();
                logRefusal(postedText(e.post->line, {r.str(u"onlidno"), r.str(u"onkwitno"), r.dateTime(u"onposted")}));
                ++out.repeated;
            }
        }
    }

    // Runs the lines' handling. A stop posts the lines handled before it
    // first, so the log says truly where the run stopped; a group that does
    // not stand is where it stopped.
    template <class F>
    void handle(F&& lines) {
        try {
            lines();
        } catch (...) {
            std::exception_ptr stop = std::current_exception();
            try {
                post();
            } catch (...) {
                stop = std::current_exception();
            }
            std::rethrow_exception(stop);
        }
    }
    void logRefusal(const QString& text) {
        if (refusals.add(text)) log.line(text);
    }
};

// Runs the list's lines while holding the list, writing the log; a stop
// writes where and why and puts the log in place.
template <class F>
Outcome payrollRun(db::Connection& c, const Session& s, const RunOptions& o, const QString& kind, F&& each) {
    files::LineReader in(files::find(o.folder, kPayrollFile), files::importLimitMB(s.config));
    Outcome out;
    QString refusal;
    const auto hold = holdList(c, s, kind, monthStart(o.month), in.path(), &refusal);
    if (!hold) {
        out.refusal = refusal;
        return out;
    }
    int reached = 0;
    try {
        reports::ReportFile log(payrollLogName(o.started.isValid() ? o.started : sysinfo::now()));
        PayrollRun run{in, log, *hold, out, reached, c, s, monthStart(o.month), paidUntil(o.month)};
        run.sinceBeat.start();
        try {
            each(run);
        } catch (...) {
            std::exception_ptr stop = std::current_exception();
            const QString why = payrollStopReason(stop);
            if (o.onStopped) o.onStopped(reached);
            try {
                run.closeLog();
                log.line(QStringLiteral("Stopped at line %1 : %2").arg(reached).arg(why));
                out.log = log.commit();
            } catch (...) {
            }
            std::rethrow_exception(stop);
        }
        run.closeLog();
        out.log = log.commit();
    } catch (...) {
        releaseList(c, *hold, false, out.log);
        throw;
    }
    releaseList(c, *hold, true, out.log);
    return out;
}

}  // namespace

int schemeCode(const QString& comboText) { return comboText == QLatin1String("Pension") ? 2 : 1; }

Outcome importMembers(db::Connection& c, const Session& s, const RunOptions& o) {
    const int scheme = schemeCode(o.scheme);
    const QDate today = sysinfo::today();
    return payrollRun(c, s, o, QStringLiteral("members"), [&](PayrollRun& run) {
        Outcome& out = run.out;
        // A run of lines' policies by number and its lines posted already, kept while its group is posted.
        struct Held { qlonglong tranid; qlonglong status; };   // tranid 0: made by the group on its way
        QHash<QString, Held> held;
        QHash<QString, PayrollPostedLine> posted;
        run.handle([&] {
        for (PayrollLines lines = run.next(); !lines.text.isEmpty(); lines = run.next()) {
            std::vector<MemberLine> parsed;
            QStringList numbers, keys;
            for (qsizetype j = 0; j < lines.text.size(); ++j) {
                parsed.push_back(memberLine(lines.text[j]));
                MemberLine& m = parsed.back();
                if (lines.cut[size_t(j)] && m.kind != MemberLine::Skip) {
                    m.kind = MemberLine::Refused;
                    m.why = QStringLiteral("the line is longer than %1 characters").arg(files::LineReader::kMaxLine);
                }
                if (m.kind == MemberLine::Valid) {
                    numbers << memberNumber(1, m.employee);
                    keys << lineKey(run.hold, lines.text[j]);
                }
            }
            numbers.removeDuplicates();
            held.clear();
            if (!numbers.isEmpty()) {
                db::Params params;
                for (const QString& n : numbers) params << n;
                const QString marks = QStringLiteral("?,").repeated(numbers.size()).chopped(1);
                for (const db::Row& r : c.query(QStringLiteral("select tranid, lidno, status from lededata where lidno in (%1) order by tranid").arg(marks), params))
                    if (!held.contains(r.str(u"lidno"))) held.insert(r.str(u"lidno"), {r.toInt(u"tranid"), r.toInt(u"status")});
            }
            posted = postedLines(c, keys);
            qsizetype k = 0;
            for (qsizetype j = 0; j < lines.text.size(); ++j) {
                run.reached = lines.number[size_t(j)];
                const int reached = run.reached;
                out.lines = reached;
                if (o.onLine) o.onLine(reached);
                const MemberLine& m = parsed[size_t(j)];
                if (m.kind == MemberLine::Skip) continue;
                if (m.kind == MemberLine::Refused) {
                    run.lineRefused(QStringLiteral("Line %1 refused : %2").arg(reached).arg(m.why));
                    ++out.refused;
                    continue;
                }
                const QString key = keys[k++];
                const QString lidno = memberNumber(1, m.employee);
                // A line of a policy the group makes, or the same line again, waits for the group.
                if (run.waiting(key) || (held.contains(lidno) && held.value(lidno).tranid == 0)) run.post();
                if (run.postedAlready(reached, key, posted)) continue;
                const auto it = held.constFind(lidno);
                const bool created = it == held.cend();
                const qlonglong status = created ? 3 : it->status;
                PayrollValues v;
                QString said;
                if (created) {
                    said = QStringLiteral("Policy Created : ");
                } else {
                    v.tranid = it->tranid;
                    v.rejoin = !keepsStatus(status);
                    said = v.rejoin ? QStringLiteral("Policy updated : ") : QStringLiteral("Policy not updated OK : ");
                }
                const std::optional<Held> before = created ? std::nullopt : std::optional<Held>(*it);
                held.insert(lidno, {v.tranid, v.rejoin ? 8 : status});
                v.sur = m.sur;
                v.ini = m.ini;
                v.lidtipe = scheme;
                v.gebdat = birthDate(m.idno, today);
                v.idno = m.idno;
                v.sex = m.male ? QStringLiteral("1") : QStringLiteral("2");
                v.initial = m.premium;
                v.branch = m.branch;
                v.bedrag = QStringLiteral("9");
                v.groupid = scheme;
                v.allRows = true;
                const bool rejoin = v.rejoin;
                PayrollPosting p{reached, key, lidno, {}, {}};
                p.stood = [&, key, lidno, said, created, rejoin, status](qlonglong policy, const QString& kwitno) {
                    posted.insert(key, {lidno, kwitno, sysinfo::now()});
                    held.insert(lidno, {policy, rejoin ? 8 : status});
                    run.log.line(said + lidno);
                    ++(created ? out.created : rejoin ? out.updated : out.unchanged);
                    ++out.receipts;
                    if (o.onReceipt) o.onReceipt(QStringLiteral("Receipt %1 : %2 R9").arg(kwitno, lidno));
                };
                p.repeated = [&held, lidno, before] {
                    if (before) held.insert(lidno, *before);
                    else held.remove(lidno);
                };
                run.add(std::move(p), v);
            }
        }
        });
    });
}

Outcome importDependants(db::Connection& c, const Session& s, const RunOptions& o) {
    const QDate today = sysinfo::today();
    struct Policy { qlonglong tranid; QString ini; qlonglong status; };
    // A family's policies by sequence, each number's rows in key order.
    using Family = QMap<int, std::vector<Policy>>;
    auto read = [&c](QHash<QString, Family>& families, const QStringList& pads, int fromSeq, int toSeq) {
        db::Params params;
        for (const QString& pad : pads)
            for (int q = fromSeq; q <= toSeq; ++q) params << sequenceText(q) + pad;
        if (params.isEmpty()) return;
        const QString marks = QStringLiteral("?,").repeated(params.size()).chopped(1);
        for (const db::Row& r : c.query(QStringLiteral("select tranid, lidno, ini, status from lededata where lidno in (%1) order by tranid").arg(marks), params)) {
            const QString lidno = r.str(u"lidno");
            families[lidno.mid(2)][lidno.left(2).toInt()].push_back({r.toInt(u"tranid"), r.str(u"ini"), r.toInt(u"status")});
        }
    };
    auto sameName = [](const QString& a, const QString& b) {
        // As the server compares text: letter case and trailing blanks aside.
        auto cut = [](QString t) {
            while (t.endsWith(QLatin1Char(' '))) t.chop(1);
            return t;
        };
        return cut(a).compare(cut(b), Qt::CaseInsensitive) == 0;
    };
    return payrollRun(c, s, o, QStringLiteral("dependants"), [&](PayrollRun& run) {
        Outcome& out = run.out;
        // A run of lines' families and its lines posted already, kept while its group is posted.
        QHash<QString, Family> families;
        QHash<QString, PayrollPostedLine> posted;
        auto policyOf = [&](const QString& pad, const QString& name, int* seq) -> Policy* {
            Family& family = families[pad];
            for (auto q = family.begin(); q != family.end(); ++q) {
                if (q.key() < 2) continue;
                for (Policy& p : *q)
                    if (sameName(p.ini, name)) {
                        *seq = q.key();
                        return &p;
                    }
            }
            return nullptr;
        };
        run.handle([&] {
        for (PayrollLines lines = run.next(); !lines.text.isEmpty(); lines = run.next()) {
            std::vector<DependantLine> parsed;
            QStringList pads, keys;
            for (qsizetype j = 0; j < lines.text.size(); ++j) {
                parsed.push_back(dependantLine(lines.text[j]));
                DependantLine& d = parsed.back();
                if (lines.cut[size_t(j)] && d.kind != DependantLine::Skip) {
                    d.kind = DependantLine::Refused;
                    d.why = QStringLiteral("the line is longer than %1 characters").arg(files::LineReader::kMaxLine);
                }
                if (d.kind == DependantLine::Valid) {
                    pads << paddedEmployee(d.employee);
                    keys << lineKey(run.hold, lines.text[j]);
                }
            }
            pads.removeDuplicates();
            families.clear();
            read(families, pads, 1, kPayrollFirstSeqs);
            QStringList large;
            for (auto f = families.cbegin(); f != families.cend(); ++f)
                if (f->contains(kPayrollFirstSeqs)) large << f.key();
            read(families, large, kPayrollFirstSeqs + 1, kPayrollLastSeq);
            posted = postedLines(c, keys);

            qsizetype k = 0;
            for (qsizetype j = 0; j < lines.text.size(); ++j) {
                run.reached = lines.number[size_t(j)];
                const int reached = run.reached;
                out.lines = reached;
                if (o.onLine) o.onLine(reached);
                const DependantLine& d = parsed[size_t(j)];
                if (d.kind == DependantLine::Skip) continue;
                if (d.kind == DependantLine::Refused) {
                    run.lineRefused(QStringLiteral("Line %1 refused : %2").arg(reached).arg(d.why));
                    ++out.refused;
                    continue;
                }
                const QString key = keys[k++];
                const QString pad = paddedEmployee(d.employee);
                int seq = 0;
                Policy* found = families.contains(pad) ? policyOf(pad, d.dep.name, &seq) : nullptr;
                // A line of a policy the group makes, or the same line again, waits for the group.
                if (run.waiting(key) || (found && found->tranid == 0)) {
                    run.post();
                    found = policyOf(pad, d.dep.name, &seq);
                }
                if (run.postedAlready(reached, key, posted)) continue;
                Family& family = families[pad];
                if (!family.contains(1)) {
                    run.lineRefused(QStringLiteral("Oops ! Main member not found... ") + pad);
                    ++out.missing;
                    continue;
                }
                PayrollValues v;
                QString said;
                if (found) {
                    v.tranid = found->tranid;
                    v.rejoin = !keepsStatus(found->status);
                    said = v.rejoin ? QStringLiteral("Policy updated : ") : QStringLiteral("Policy OK : ");
                } else {
                    seq = 2;
                    while (seq <= kPayrollLastSeq && family.contains(seq)) ++seq;
                    if (seq > kPayrollLastSeq) {
                        run.lineRefused(QStringLiteral("Line %1 refused : the member %2 has every dependant number up to %3 taken")
                                         .arg(reached).arg(memberNumber(1, d.employee)).arg(kPayrollLastSeq));
                        ++out.refused;
                        continue;
                    }
                    said = QStringLiteral("Policy Created : ");
                }
                const QString lidno = memberNumber(seq, d.employee);
                const qlonglong keptStatus = found ? found->status : 3;
                const bool created = !found, rejoin = v.rejoin;
                const qlonglong tranid = v.tranid;
                // What the line does to its family is assumed at once, for the lines after it in the group.
                if (found) found->status = rejoin ? 8 : keptStatus;
                else family[seq].push_back({0, d.dep.name, 3});
                v.sur = d.sur;
                v.ini = d.dep.name;
                v.lidtipe = d.plan;
                v.gebdat = d.idReplaced ? kNoBirthDate : birthDate(d.idno, today);
                v.idno = d.idno;
                v.sex = d.dep.female ? QStringLiteral("2") : QStringLiteral("1");
                v.initial = d.amountRands;
                v.branch = d.branch;
                v.bedrag = d.amount;
                v.groupid = d.plan;
                v.allRows = false;
                // The policy the line assumed, found again by its number and key (0: made by the group).
                auto assumed = [&families, pad, seq, tranid]() -> std::pair<std::vector<Policy>*, std::vector<Policy>::iterator> {
                    std::vector<Policy>& rows = families[pad][seq];
                    return {&rows, std::find_if(rows.begin(), rows.end(), [&](const Policy& q) { return q.tranid == tranid; })};
                };
                PayrollPosting p{reached, key, lidno, {}, {}};
                p.stood = [&, assumed, key, lidno, said, created, rejoin, amount = d.amount](qlonglong policy, const QString& kwitno) {
                    posted.insert(key, {lidno, kwitno, sysinfo::now()});
                    if (const auto [rows, q] = assumed(); created && q != rows->end()) q->tranid = policy;
                    run.log.line(said + lidno);
                    ++(created ? out.created : rejoin ? out.updated : out.unchanged);
                    ++out.receipts;
                    if (o.onReceipt) o.onReceipt(QStringLiteral("Receipt %1 : %2 R%3").arg(kwitno, lidno, amount));
                };
                p.repeated = [&families, assumed, pad, seq, created, keptStatus] {
                    const auto [rows, q] = assumed();
                    if (q == rows->end()) return;
                    if (!created) {
                        q->status = keptStatus;
                        return;
                    }
                    rows->erase(q);
                    if (rows->empty()) families[pad].remove(seq);
                };
                run.add(std::move(p), v);
            }
        }
        });
    });
}

void registerPayrollTools(SysadminPanel* panel) {
    auto tool = [panel](bool dependants) {
        return [panel, dependants](admin::ToolContext& ctx) -> QString {
            RunOptions o;
            ctx.onWindow([&] {
                o.month = panel->Dt20->date();
                o.scheme = panel->ComboBox64->currentText();
            });
            o.folder = reports::exchangeFolder(ctx.session.config);
            o.started = sysinfo::now();
            int reached = 0;
            o.onLine = [&](int n) {
                ctx.check();
                reached = n;
                ctx.status(8, QString::number(n));
            };
            o.onReceipt = [&](const QString& text) {
                if (dependants) ctx.status(6, text);
            };
            o.onStopped = [&](int n) { reached = n; };
            const QString caption = dependants ? QStringLiteral("Imp_Dep") : QStringLiteral("Imp_Pel");
            Outcome out;
            try {
                out = dependants ? importDependants(ctx.db, ctx.session, o) : importMembers(ctx.db, ctx.session, o);
            } catch (...) {
                if (reached > 0) ctx.status(8, QStringLiteral("Stopped at line %1").arg(reached));
                throw;
            }
            if (!out.refusal.isEmpty()) return QStringLiteral("%1: not run: %2").arg(caption, out.refusal);
            QString text = QStringLiteral("%1 : %2 lines, %3 policies created, %4 updated, %5 left as they were, %6 refused")
                               .arg(caption).arg(out.lines).arg(out.created).arg(out.updated).arg(out.unchanged).arg(out.refused);
            if (dependants) text += QStringLiteral(", %1 without a main member").arg(out.missing);
            if (out.repeated > 0) text += QStringLiteral(", %1 posted already").arg(out.repeated);
            return text + QStringLiteral("; %1 receipts. Log: %2").arg(out.receipts).arg(out.log);
        };
    };
    admin::registerTools({{"Button111", tool(false)}, {"Button155", tool(true)}});
}

}  // namespace payroll
