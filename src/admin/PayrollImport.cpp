#include "admin/PayrollImport.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QThread>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <exception>

#include "admin/PayrollLines.h"
#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/ReportFile.h"
#include "shared/Counters.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace payroll {

namespace {

const QString kPayrollFile = QStringLiteral("pel_Imp.csv");
// Look-ups go to the server for this many lines at once.
constexpr int kPayrollChunk = 500;
// Dependant numbers read with the first look-up; a family that reaches the
// last of them has the rest read apart.
constexpr int kPayrollFirstSeqs = 20, kPayrollLastSeq = 99;

bool keepsStatus(qlonglong status) { return status == 3 || status == 7 || status == 8; }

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

struct PayrollPosted {
    QString kwitno;
    qlonglong tranid = 0;
};

// One line's save: the receipt number, then the policy, the receipt and the
// paid-until date in one call; the number is given back when it fails.
PayrollPosted payrollPost(db::Connection& c, const Session& s, const QVariant& tranid, bool rejoin, const QString& lidno,
                          const QString& sur, const QString& ini, int lidtipe, const QDate& gebdat, const QString& idno, const QString& sex,
                          const QDate& start, int initial, const QString& branch, const QString& bedrag, int groupid,
                          const QDate& until, bool allRows) {
    return db::inSave(c, [&] {
        const auto nr = counters::take(c, QStringLiteral("nextrec"), s.UserBranch);
        if (!nr)
            throw db::Error(0, QStringLiteral("No receipt numbers: the branch \"%1\" of user %2 has no row in the branch list.")
                                   .arg(s.UserBranch, s.UserName));
        PayrollPosted p;
        p.kwitno = QString::number(*nr);
        const db::Result r = c.query(
            QStringLiteral("call payroll_post(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {tranid, rejoin ? 1 : 0, lidno, sur, ini, lidtipe, gebdat, idno, sex, start, initial, branch, p.kwitno,
             sysinfo::now(), bedrag, s.UserName, groupid, until, allRows ? 1 : 0});
        p.tranid = r.empty() ? 0 : r.first().toInt(u"tranid");
        return p;
    });
}

QString payrollLogName(const QDateTime& t) {
    return reports::fileName(QStringLiteral("Pel_Res_"), {t.time().hour(), t.time().minute(), t.time().second()}, QStringLiteral("_"),
                             QStringLiteral(".csv"));
}

// Runs the lines, writing the log; a stop writes where and why and puts the log in place.
template <class F>
Outcome payrollRun(const RunOptions& o, F&& each) {
    const QStringList lines = files::readLines(o.folder, kPayrollFile);
    reports::ReportFile log(payrollLogName(o.started.isValid() ? o.started : sysinfo::now()));
    Outcome out;
    int reached = 0;
    try {
        each(lines, log, out, reached);
    } catch (...) {
        const QString why = payrollStopReason(std::current_exception());
        try {
            log.line(QStringLiteral("Stopped at line %1 : %2").arg(reached).arg(why));
            out.log = log.commit();
        } catch (...) {
        }
        throw;
    }
    out.log = log.commit();
    return out;
}

}  // namespace

int schemeCode(const QString& comboText) { return comboText == QLatin1String("Pension") ? 2 : 1; }

Outcome importMembers(db::Connection& c, const Session& s, const RunOptions& o) {
    const int scheme = schemeCode(o.scheme);
    const QDate start = monthStart(o.month), until = paidUntil(o.month), today = sysinfo::today();
    return payrollRun(o, [&](const QStringList& lines, reports::ReportFile& log, Outcome& out, int& reached) {
        for (qsizetype from = 0; from < lines.size(); from += kPayrollChunk) {
            const qsizetype to = std::min(lines.size(), from + kPayrollChunk);
            std::vector<MemberLine> parsed;
            QStringList numbers;
            for (qsizetype j = from; j < to; ++j) {
                parsed.push_back(memberLine(lines[j]));
                if (parsed.back().kind == MemberLine::Valid) numbers << memberNumber(1, parsed.back().employee);
            }
            numbers.removeDuplicates();
            struct Held { qlonglong tranid; qlonglong status; };
            QHash<QString, Held> held;
            if (!numbers.isEmpty()) {
                db::Params params;
                for (const QString& n : numbers) params << n;
                const QString marks = QStringLiteral("?,").repeated(numbers.size()).chopped(1);
                for (const db::Row& r : c.query(QStringLiteral("select tranid, lidno, status from lededata where lidno in (%1) order by tranid").arg(marks), params))
                    if (!held.contains(r.str(u"lidno"))) held.insert(r.str(u"lidno"), {r.toInt(u"tranid"), r.toInt(u"status")});
            }
            for (qsizetype j = from; j < to; ++j) {
                reached = int(j + 1);
                out.lines = reached;
                if (o.onLine) o.onLine(reached);
                const MemberLine& m = parsed[size_t(j - from)];
                if (m.kind == MemberLine::Skip) continue;
                if (m.kind == MemberLine::Refused) {
                    log.line(QStringLiteral("Line %1 refused : %2").arg(reached).arg(m.why));
                    ++out.refused;
                    continue;
                }
                const QString lidno = memberNumber(1, m.employee);
                const auto it = held.constFind(lidno);
                const bool created = it == held.cend();
                const qlonglong status = created ? 3 : it->status;
                QVariant tranid;
                bool rejoin = false;
                QString said;
                if (created) {
                    said = QStringLiteral("Policy Created : ");
                } else {
                    tranid = it->tranid;
                    rejoin = !keepsStatus(status);
                    said = rejoin ? QStringLiteral("Policy updated : ") : QStringLiteral("Policy not updated OK : ");
                }
                const PayrollPosted p = payrollPost(c, s, tranid, rejoin, lidno, m.sur, m.ini, scheme, birthDate(m.idno, today), m.idno,
                                                    m.male ? QStringLiteral("1") : QStringLiteral("2"), start, m.premium, m.branch,
                                                    QStringLiteral("9"), scheme, until, true);
                held.insert(lidno, {p.tranid, rejoin ? 8 : status});
                log.line(said + lidno);
                ++(created ? out.created : rejoin ? out.updated : out.unchanged);
                ++out.receipts;
                if (o.onReceipt) o.onReceipt(QStringLiteral("Receipt %1 : %2 R9").arg(p.kwitno, lidno));
            }
        }
    });
}

Outcome importDependants(db::Connection& c, const Session& s, const RunOptions& o) {
    const QDate start = monthStart(o.month), until = paidUntil(o.month), today = sysinfo::today();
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
    return payrollRun(o, [&](const QStringList& lines, reports::ReportFile& log, Outcome& out, int& reached) {
        for (qsizetype from = 0; from < lines.size(); from += kPayrollChunk) {
            const qsizetype to = std::min(lines.size(), from + kPayrollChunk);
            std::vector<DependantLine> parsed;
            QStringList pads;
            for (qsizetype j = from; j < to; ++j) {
                parsed.push_back(dependantLine(lines[j]));
                if (parsed.back().kind == DependantLine::Valid) pads << paddedEmployee(parsed.back().employee);
            }
            pads.removeDuplicates();
            QHash<QString, Family> families;
            read(families, pads, 1, kPayrollFirstSeqs);
            QStringList large;
            for (auto f = families.cbegin(); f != families.cend(); ++f)
                if (f->contains(kPayrollFirstSeqs)) large << f.key();
            read(families, large, kPayrollFirstSeqs + 1, kPayrollLastSeq);

            for (qsizetype j = from; j < to; ++j) {
                reached = int(j + 1);
                out.lines = reached;
                if (o.onLine) o.onLine(reached);
                const DependantLine& d = parsed[size_t(j - from)];
                if (d.kind == DependantLine::Skip) continue;
                if (d.kind == DependantLine::Refused) {
                    log.line(QStringLiteral("Line %1 refused : %2").arg(reached).arg(d.why));
                    ++out.refused;
                    continue;
                }
                const QString pad = paddedEmployee(d.employee);
                Family& family = families[pad];
                if (!family.contains(1)) {
                    log.line(QStringLiteral("Oops ! Main member not found... ") + pad);
                    ++out.missing;
                    continue;
                }
                int seq = 0;
                const Policy* found = nullptr;
                for (auto q = family.cbegin(); q != family.cend() && !found; ++q) {
                    if (q.key() < 2) continue;
                    for (const Policy& p : *q)
                        if (sameName(p.ini, d.dep.name)) {
                            found = &p;
                            seq = q.key();
                            break;
                        }
                }
                QVariant tranid;
                bool rejoin = false;
                QString said;
                if (found) {
                    tranid = found->tranid;
                    rejoin = !keepsStatus(found->status);
                    said = rejoin ? QStringLiteral("Policy updated : ") : QStringLiteral("Policy OK : ");
                } else {
                    seq = 2;
                    while (seq <= kPayrollLastSeq && family.contains(seq)) ++seq;
                    if (seq > kPayrollLastSeq) {
                        log.line(QStringLiteral("Line %1 refused : the member %2 has every dependant number up to %3 taken")
                                     .arg(reached).arg(memberNumber(1, d.employee)).arg(kPayrollLastSeq));
                        ++out.refused;
                        continue;
                    }
                    said = QStringLiteral("Policy Created : ");
                }
                const QString lidno = memberNumber(seq, d.employee);
                const qlonglong keptStatus = found ? found->status : 3;
                const PayrollPosted p = payrollPost(c, s, tranid, rejoin, lidno, d.sur, d.dep.name, d.plan, d.idReplaced ? kNoBirthDate : birthDate(d.idno, today), d.idno,
                                                    d.dep.female ? QStringLiteral("2") : QStringLiteral("1"), start, d.amountRands, d.branch,
                                                    d.amount, d.plan, until, false);
                if (found) {
                    for (Policy& q : family[seq])
                        if (q.tranid == p.tranid) q.status = rejoin ? 8 : keptStatus;
                } else {
                    family[seq].push_back({p.tranid, d.dep.name, 3});
                }
                log.line(said + lidno);
                ++(found ? (rejoin ? out.updated : out.unchanged) : out.created);
                ++out.receipts;
                if (o.onReceipt) o.onReceipt(QStringLiteral("Receipt %1 : %2 R%3").arg(p.kwitno, lidno, d.amount));
            }
        }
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
            const QString caption = dependants ? QStringLiteral("Imp_Dep") : QStringLiteral("Imp_Pel");
            Outcome out;
            try {
                out = dependants ? importDependants(ctx.db, ctx.session, o) : importMembers(ctx.db, ctx.session, o);
            } catch (...) {
                if (reached > 0) ctx.status(8, QStringLiteral("Stopped at line %1").arg(reached));
                throw;
            }
            QString text = QStringLiteral("%1 : %2 lines, %3 policies created, %4 updated, %5 left as they were, %6 refused")
                               .arg(caption).arg(out.lines).arg(out.created).arg(out.updated).arg(out.unchanged).arg(out.refused);
            if (dependants) text += QStringLiteral(", %1 without a main member").arg(out.missing);
            return text + QStringLiteral("; %1 receipts. Log: %2").arg(out.receipts).arg(out.log);
        };
    };
    admin::registerTools({{"Button111", tool(false)}, {"Button155", tool(true)}});
}

}  // namespace payroll
