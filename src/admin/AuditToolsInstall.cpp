// The System Admin panel's audit-trail, rights and correction buttons.
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <vector>

#include "admin/AuditTools.h"
#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "admin/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace admin {

// Connects the panel's buttons to functions that run against the database and report by returned
// text or by exception. The tools copy what they need from the widgets inside ctx.onWindow, work
// on those copies, and go back through onWindow to show the outcome. Leaving a key field loads the
// value on file into the panel's memory, and the matching tool later writes against that memory,
// so a change made by someone else in between is reported instead of overwritten. Tools that need
// widgets find their panel through a list shared by all windows.
void installPrinterTests(SysadminPanel& panel, Shell& w);

namespace {

// The panels the tools are installed on (one per window), each with its window.
struct AuditHost {
    // Becomes null by itself when the panel is destroyed. The plain shell pointer beside it may be
    // used only while this one is set.
    QPointer<SysadminPanel> panel;
    Shell* shell = nullptr;
};
std::vector<AuditHost>& auditHosts() {
    static std::vector<AuditHost> h;
    return h;
}

// A tool that writes to the database runs only for the system administrators
// the panel is shown to, checked again when it runs.
void requireAuditAdmin(const ToolContext& ctx) {
    // Throws instead of returning a text, so a caller stops at its first line, before any field is
    // read or row written.
    if (!userlists::codeListed(ctx.session.config, userlists::SpecialReportUsers, ctx.session.UserCode))
        throw std::runtime_error("only the system administrators (SpecialReportUsers in hvx.conf) may run it.");
}

// Moves everything below the configured bound, then writes one audit row with the total, not one
// per batch.
QString archiveTool(ToolContext& ctx, int tier) {
    requireAuditAdmin(ctx);
    const char* key = tier == 2 ? "AccessMove2Bound" : "AccessMoveBound";
    bool ok = false;
    const qlonglong bound = ctx.session.config.value(QString::fromLatin1(key)).trimmed().toLongLong(&ok);
    // A missing or empty setting fails the conversion, and zero or a negative number is refused
    // too, so no move starts without a usable bound.
    if (!ok || bound <= 0)
        throw std::runtime_error(QStringLiteral("%1 in hvx.conf is not a record number.").arg(QString::fromLatin1(key)).toStdString());
    // Kept outside the try because the return value is lost when the archive throws. If a run
    // stops after two batches of 5000, this holds 10000 and the audit text ends in ", stopped."
    qint64 moved = 0;
    auto audit = [&](bool complete) {
        if (moved > 0) audit::write(ctx.db, ctx.session, archiveAuditText(tier, moved, complete));
    };
    try {
        archiveAccessLog(ctx.db, tier, bound, kArchiveBatch, [&](const ArchiveProgress& p) {
            // Set before ctx.check, which may throw on Cancel: the batch is committed by now and
            // has to be counted.
            moved = p.moved;
            const QString when = p.last.isValid() ? ui::shortDate(p.last.date()) + QLatin1Char(' ') + ui::longTime(p.last.time()) : QString();
            ctx.status(6, QStringLiteral("%1  record %2, %3 rows moved").arg(when).arg(p.hi).arg(p.moved));
            ctx.check();
        });
    } catch (...) {
        // A failure to write the audit row is swallowed here so that it does not replace the error
        // that stopped the move; the throw below passes on the original one.
        try {
            audit(false);
        } catch (...) {
        }
        throw;
    }
    audit(true);
    const QString target = tier == 2 ? QStringLiteral("accesslogold1") : QStringLiteral("accesslogold");
    return moved == 0 ? QStringLiteral("No audit rows below record %1 to move.").arg(bound)
                      : QStringLiteral("%1 audit rows below record %2 moved to %3.").arg(moved).arg(bound).arg(target);
}

QString rightsTool(ToolContext& ctx) {
    const QStringList lines = rightsReportLines(ctx.db);
    const QString folder = files::reportsFolder();
    files::writeLines(folder, QStringLiteral("secure.csv"), lines);
    // The report is plain lines, so users are counted by the line that stands directly before the
    // first right name. The i + 1 bound protects the look ahead and makes an empty report count 0.
    int users = 0;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i + 1] == rightNames().at(0) && lines[i] != rightNames().at(0)) ++users;
    return QStringLiteral("Rights of %1 users written to %2.").arg(users).arg(QDir(folder).filePath(QStringLiteral("secure.csv")));
}

// What the member open on the member screen is (the audit rows' member).
QString auditOpenMember(Shell&) {
    // With no function filled in, the member is empty and the audit row is still written.
    return reach().currentMember ? reach().currentMember() : QString();
}

// The correction rows' values as their rows hold them: a receipt's
// paid-until date (every receipt row of the member and number) and a
// member's credit (every policy row of the member number).
const edits::Row& receiptRow() {
    // Built once and handed out by reference. The converter takes the first ten characters, so
    // "2025-07-01 00:00:00" becomes 1 July 2025. The extra condition needs the receipt number,
    // which callers pass in `more`.
    static const edits::Row r{QStringLiteral("lidkwit"),
                              QStringLiteral("LIDNO"),
                              {{QStringLiteral("Bettot"), QStringLiteral("The paid-until date"),
                                [](const QString& v) { return QVariant(QDate::fromString(v.left(10), Qt::ISODate)); }}},
                              QStringLiteral("and KWITNO = ?")};
    return r;
}
const edits::Row& creditRow() {
    static const edits::Row r{QStringLiteral("lededata"),
                              QStringLiteral("lidno"),
                              {{QStringLiteral("krediet"), QStringLiteral("The credit"), [](const QString& v) { return QVariant(v.trimmed().toInt()); }}}};
    return r;
}
// Both the remembered date and the entered one go through this function, so an untouched date
// compares equal as text.
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
// The keys a correction row was filled for, as one text.
QString keysText(const QString& key, const QVariantList& more) {
    // Receipt 900101 of member 00100005 gives "00100005/900101"; a credit row has no second key
    // and gives "00100005/".
    return QStringList{key, more.isEmpty() ? QString() : more.first().toString()}.join(QLatin1Char('/'));
}

// Fills a correction row from its keys once they are typed: the value on
// file goes into the value field, and the row's Update Now writes only over that.
void loadCorrection(Shell& w, SysadminPanel::Loaded& into, const edits::Row& row, const QString& key, const QVariantList& more,
                    const std::function<QString(const edits::Values&)>& show) {
    // Leaving a key field again without changing it keeps what was typed since.
    if (into.memory.filled && into.key == keysText(key, more)) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The old memory is dropped before reading, so keys without a row leave nothing of the
        // previous keys behind for Update Now to compare with.
        into = {};
        const std::optional<edits::Values> v = edits::read(w.db(), row, key, more);
        if (!v) return;
        into.key = keysText(key, more);
        const QString field = row.fields.front().key;
        // show puts the value into the widget and returns the text the widget then stands for;
        // that text is remembered beside the values read.
        into.memory.fill(*v, {{field, show(*v)}});
    });
}

// A correction row's Update Now for keys whose value was filled in: the value
// written only when changed, and only while the row still holds what was
// filled in; none when the row was not filled for these keys.
std::optional<edits::Saved> writeLoaded(ToolContext& ctx, SysadminPanel::Loaded& loaded, const edits::Row& row, const QString& key,
                                        const QVariantList& more, const QString& value, const std::function<void()>& audit) {
    // A copy taken on the window, so the whole save compares with one state even if the fields are
    // loaded again meanwhile.
    SysadminPanel::Loaded was;
    ctx.onWindow([&] { was = loaded; });
    // An empty result tells the caller that there is nothing to compare with, and the caller then
    // updates directly.
    if (!was.memory.filled || was.key != keysText(key, more)) return std::nullopt;
    const edits::Values entered{{row.fields.front().key, value}};
    const edits::Saved r = db::inSave(ctx.db, [&] {
        const edits::Saved out = edits::write(ctx.db, row, key, entered, was.memory, more);
        // Runs inside the save, so the change and its audit row stand or fall together. An
        // unchanged value writes no audit row.
        if (out.kind == edits::Saved::Written && !out.written.isEmpty()) audit();
        return out;
    });
    // Reached only when the save did not throw. The memory takes over the conflict reported or the
    // values saved, so the next press starts from what is now known to be on file.
    ctx.onWindow([&] {
        if (r.kind == edits::Saved::Changed) loaded.memory.told(r.conflict);
        if (r.kind == edits::Saved::Written) loaded.memory.saved(entered, r.now);
    });
    return r;
}

// Tries the guarded write first and falls back to a direct update when the date was not loaded for
// these keys. Refusals come back as ordinary text, and Label818 is shown only after a write.
QString receiptDateTool(ToolContext& ctx, SysadminPanel& p, Shell& w) {
    requireAuditAdmin(ctx);
    QString receipt, member, current;
    QDate day;
    ctx.onWindow([&] {
        receipt = p.Edit137->text();
        member = p.Edit138->text();
        day = p.SysDat1->date();
        current = auditOpenMember(w);
        // Both marks go before the input is checked, so the success of an earlier run does not
        // stay visible beside a refusal.
        p.Label818->hide();
        p.Label824->hide();
        p.Edit8->clear();
    });
    if (const QString why = receiptDateRefusal(member, receipt); !why.isEmpty()) return why;
    auto audit = [&] {
        audit::write(ctx.db, ctx.session, current,
                     QStringLiteral("Updated receipt nr: ") + receipt + QStringLiteral(" ,set date to: ") + ui::shortDate(day) + QStringLiteral(". "));
    };
    const QString notUpdated = QStringLiteral("Not updated: policy %1 has no receipt %2, or it holds that date already.").arg(member, receipt);
    if (const auto r = writeLoaded(ctx, p.receiptLoaded, receiptRow(), member, {receipt}, dayText(day), audit)) {
        if (r->kind == edits::Saved::Changed)
            return r->conflict.text(QStringLiteral("Receipt %1 of policy %2").arg(receipt, member), QStringLiteral("Update Now"));
        // Written with an empty list means the row already held this date, so it gets the same
        // answer as a missing receipt.
        if (r->kind != edits::Saved::Written || r->written.isEmpty()) return notUpdated;
    } else {
        // Keys typed without their date filled in: the date typed is written as it stands.
        const quint64 n = db::inSave(ctx.db, [&] {
            const quint64 changed =
                ctx.db.exec(QStringLiteral("update lidkwit set Bettot = ? where LIDNO = ? and KWITNO = ?"), {day, member, receipt});
            if (changed > 0) audit();
            return changed;
        });
        // A count of 0 stands for no such receipt as well as a date already set, which is why the
        // message names both.
        if (n == 0) return notUpdated;
    }
    ctx.onWindow([&] {
        p.Label818->show();
        p.Label824->hide();
    });
    return QStringLiteral("Receipt %1 of policy %2: paid-until date set to %3.").arg(receipt, member, ui::shortDate(day));
}

// Follows the same path as the receipt tool, with the member number as the only key and Label824
// as the mark of success.
QString memberCreditTool(ToolContext& ctx, SysadminPanel& p, Shell& w) {
    requireAuditAdmin(ctx);
    QString member, credit, current;
    ctx.onWindow([&] {
        member = p.Edit140->text();
        credit = p.Edit141->text();
        current = auditOpenMember(w);
        p.Label818->hide();
        p.Label824->hide();
        p.Edit8->clear();
    });
    if (const QString why = memberCreditRefusal(member, credit); !why.isEmpty()) return why;
    // Used by the direct update and the messages, while the audit text keeps the credit as typed:
    // " 3 " is stored as 3.
    const int value = credit.trimmed().toInt();
    auto audit = [&] {
        audit::write(ctx.db, ctx.session, current, QStringLiteral("Updated Credit for : ") + member + QStringLiteral(" , set to : ") + credit);
    };
    const QString notUpdated = QStringLiteral("Not updated: no member %1, or its credit is %2 already.").arg(member).arg(value);
    if (const auto r = writeLoaded(ctx, p.creditLoaded, creditRow(), member, {}, credit, audit)) {
        if (r->kind == edits::Saved::Changed) return r->conflict.text(QStringLiteral("Member %1").arg(member), QStringLiteral("Update Now"));
        if (r->kind != edits::Saved::Written || r->written.isEmpty()) return notUpdated;
    } else {
        // Every policy row of the member number carries the member's credit.
        const quint64 n = db::inSave(ctx.db, [&] {
            const quint64 changed = ctx.db.exec(QStringLiteral("update lededata set krediet = ? where lidno = ?"), {value, member});
            if (changed > 0) audit();
            return changed;
        });
        if (n == 0) return notUpdated;
    }
    ctx.onWindow([&] { p.Label824->show(); });
    return QStringLiteral("Credit of member %1 set to %2.").arg(member).arg(value);
}

QString cashierRoleTool(ToolContext& ctx) {
    requireAuditAdmin(ctx);
    // Counting from midnight includes every receipt issued so far today.
    const QStringList named = giveCashierRole(ctx.db, QDateTime(sysinfo::today(), QTime(0, 0)));
    return named.isEmpty() ? QStringLiteral("No branch user who issued receipts today needed the Cashier role.")
                           : QStringLiteral("Cashier role given to: %1.").arg(named.join(QStringLiteral(", ")));
}

QString pensionerBranchTool(ToolContext& ctx) {
    requireAuditAdmin(ctx);
    const QString pensioners = QStringLiteral("Borelo Pensioners");
    // Candidates are chosen and moved in the same save, and the returned list still holds their
    // old branches for the file.
    const std::vector<PensionerMove> moved = db::inSave(ctx.db, [&] {
        std::vector<PensionerMove> cands = pensionerCandidates(ctx.db);
        if (!cands.empty()) {
            // One parameter per row, the policy row's own key, so other policy rows of the same
            // member keep their branch.
            db::Rows keys(1);
            for (const PensionerMove& m : cands) keys << m.tranid;
            ctx.db.execRows(QStringLiteral("update lededata set branch = 'Borelo Pensioners' where tranid = ?"), keys);
        }
        return cands;
    });
    // The file lists what was committed.
    QStringList lines;
    // Each line is the member number and the branch left, for example 00100005,Davelo. With no
    // candidates the file is written without lines.
    for (const PensionerMove& m : moved) lines << m.lidno + QLatin1Char(',') + m.oldBranch;
    // The move is already committed, so a file error is reported in the result text; letting it
    // escape would make the move look failed.
    try {
        files::writeLines(files::reportsFolder(), QStringLiteral("br.csv"), lines);
    } catch (const files::FileError& e) {
        return QStringLiteral("%1 policy rows moved to %2, but br.csv was not written: %3").arg(moved.size()).arg(pensioners, e.message);
    }
    return QStringLiteral("%1 policy rows moved to %2; listed in br.csv.").arg(moved.size()).arg(pensioners);
}

QString bodyTagsTool(ToolContext& ctx, SysadminPanel& p, Shell& w) {
    requireAuditAdmin(ctx);
    QString from, to, text;
    ctx.onWindow([&] {
        from = p.Edit420->text();
        to = p.Edit421->text();
        text = p.Edit422->text();
        p.Edit8->clear();
    });
    // Passing this check means both ends are whole numbers in order, so the conversions further
    // down need no check of their own.
    if (const QString why = bodyRangeRefusal(from, to); !why.isEmpty()) return why;
    if (text.isEmpty()) return QStringLiteral("Not updated: \"Add Thsi\" is empty, no tag would change.");
    (void)w;
    // The function is filled in from outside, and calling an empty std::function would throw a
    // less helpful error.
    if (!reach().appendToTags) throw std::runtime_error("the mortuary is not part of this program.");
    const auto [changed, refusal] = reach().appendToTags(ctx.db, from.trimmed().toLongLong(), to.trimmed().toLongLong(), text);
    if (!refusal.isEmpty()) return refusal;
    return QStringLiteral("\"%1\" added to the tags of %2 bodies from %3 to %4.").arg(text).arg(changed).arg(from.trimmed(), to.trimmed());
}

}  // namespace

// Created on first use and returned as a changeable reference, so whoever fills it in and the
// tools that read it share one object.
Reach& reach() {
    static Reach r;
    return r;
}

// Called once per window with that window's panel and shell. Registration is shared by all
// windows, but the host entry and the field connections below are made anew for each panel.
void installAuditTools(SysadminPanel& panel, Shell& w) {
    // The tools are registered once; each run reaches the panel it was started on.
    auto& hosts = auditHosts();
    // Entries of destroyed panels are removed first, so opening and closing windows does not make
    // the list grow.
    hosts.erase(std::remove_if(hosts.begin(), hosts.end(), [](const AuditHost& h) { return h.panel.isNull(); }), hosts.end());
    hosts.push_back({&panel, &w});
    // Wraps a tool that needs widgets. The panel is looked up when the tool runs, by asking which
    // one is running, and the lookup sits in onWindow because it touches panels. If that panel is
    // gone, the tool throws before doing anything.
    auto withPanel = [](QString (*fn)(ToolContext&, SysadminPanel&, Shell&)) {
        return ToolFn([fn](ToolContext& c) {
            AuditHost host;
            c.onWindow([&] {
                for (const AuditHost& h : auditHosts())
                    if (h.panel && h.panel->running()) host = h;
            });
            if (!host.panel || !host.shell) throw std::runtime_error("the System Admin panel is closed.");
            return fn(c, *host.panel, *host.shell);
        });
    };
    const std::pair<const char*, ToolFn> rows[] = {
        {"MoveAccess", [](ToolContext& c) { return archiveTool(c, 1); }},
        {"Button359", [](ToolContext& c) { return archiveTool(c, 2); }},
        {"Button360", rightsTool},
        {"CheckCashier", cashierRoleTool},
        {"Button24", withPanel(receiptDateTool)},
        {"Button39", withPanel(memberCreditTool)},
        {"Button659", pensionerBranchTool},
        {"Button216", withPanel(bodyTagsTool)},
    };
    // A second window finds the names registered already and skips them; withPanel still leads
    // each run to the right panel.
    for (const auto& [name, fn] : rows)
        if (!toolFor(QString::fromLatin1(name))) registerTools({{name, fn}});
    // The correction rows show the value on file once their keys are typed.
    SysadminPanel* p = &panel;
    Shell* shell = &w;
    // Incomplete or refused keys are ignored without a message, since the user may still be typing
    // the other field.
    auto loadReceipt = [p, shell] {
        if (!receiptDateRefusal(p->Edit138->text(), p->Edit137->text()).isEmpty()) return;
        loadCorrection(*shell, p->receiptLoaded, receiptRow(), p->Edit138->text(), {p->Edit137->text()}, [p](const edits::Values& v) {
            // If the date on file cannot be read, SysDat1 keeps its date, and that date is what
            // gets remembered, so memory and widget still agree.
            const QDate d = QDate::fromString(v.value(QStringLiteral("Bettot")).left(10), Qt::ISODate);
            if (d.isValid()) p->SysDat1->setDate(d);
            return dayText(p->SysDat1->date());
        });
    };
    // Either key may be typed last, so both fields trigger the load. The panel is the context
    // object, so Qt drops the connection before the captured pointer goes stale.
    for (QLineEdit* e : {panel.Edit137, panel.Edit138}) QObject::connect(e, &QLineEdit::editingFinished, &panel, loadReceipt);
    QObject::connect(panel.Edit140, &QLineEdit::editingFinished, &panel, [p, shell] {
        // Only a full member number of eight characters, such as 00100005, is looked up.
        if (p->Edit140->text().size() != 8) return;
        loadCorrection(*shell, p->creditLoaded, creditRow(), p->Edit140->text(), {}, [p](const edits::Values& v) {
            p->Edit141->setText(v.value(QStringLiteral("krediet")));
            return p->Edit141->text();
        });
    });
    installPrinterTests(panel, w);
}

}  // namespace admin
