/*
 * Works out which steps an order row offers, stamps a step with the operator's name and a date,
 * and lays out two paper slips. strip only reads and computes, while take is the write path:
 * authorising goes to a stored procedure, and the other steps run an update built from columnsOf
 * inside one transaction, where a cut also posts stock. A refusal leaves that transaction as an
 * exception, which take turns into an outcome. strip judges the columns in C++ and columnsOf
 * judges them in SQL, so a changed rule has to be looked at in both; the SQL decides what gets
 * stored.
 */
#include "tombstones/Steps.h"

#include <algorithm>
#include <optional>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/print/Canvas.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "stock/Api.h"
#include "tombstones/Rights.h"
#include "tombstones/SaveCall.h"

namespace tombstones {

namespace {

// The comparison is exact, case included, and an empty string does not count as None. Code that
// means both, such as the done flag in strip, tests for both.
bool none(const QString& v) { return v == QLatin1String("None"); }

// The step's columns and the condition under which it is still open.
struct StepColumns {
    // name, date and open are spliced into the SQL as they stand, not bound, so they must stay
    // fixed text from columnsOf.
    const char* name;
    const char* date;
    bool timestamp;       // the date column takes the server's time
    const char* open;     // the step is still to be taken
};
// A null column counts as open through coalesce. The last three steps go by length instead: fewer
// than 6 characters is open, which covers both an empty value and the four letters of None.
StepColumns columnsOf(Step s) {
    switch (s) {
    case Step::Claim: return {"Claimed", "ClaimDate", false, "coalesce(Claimed, 'None') in ('None', '')"};
    case Step::Authorise: return {"AuthName", "AuthDate", false, "coalesce(AuthName, 'None') in ('None', '')"};
    case Step::Cut: return {"StoneCut", "CutDate", false, "coalesce(StoneCut, 'None') in ('None', '')"};
    // Up to 3 characters counts as open because a cut writes 'N' into this column; None has four
    // and needs its own test.
    case Step::Done: return {"Stonedone", "doneDate", false, "(Stonedone = 'None' or char_length(coalesce(Stonedone, '')) <= 3)"};
    case Step::Transport: return {"transname", "transdate", false, "coalesce(transname, 'None') in ('None', '')"};
    case Step::Erect: return {"StoneErect", "ErectedDate", false, "coalesce(StoneErect, 'None') in ('None', '')"};
    case Step::Received: return {"docrecwho", "docrecwhen", true, "char_length(coalesce(docrecwho, '')) < 6"};
    case Step::Return: return {"retname", "retdate", true, "char_length(coalesce(retname, '')) < 6"};
    case Step::Reuse: return {"reusewho", "reusewhen", true, "char_length(coalesce(reusewho, '')) < 6"};
    }
    return {"", "", false, "false"};
}

// The step was taken meanwhile, or the order is gone: the transaction goes back.
struct NotOpen {};
// The cut has no stone to take out: the transaction goes back.
struct NoStone {
    QString why;
};

// Names under 6 characters, None and empty included, come out as None. With an invalid date the
// name is still shown, followed by a bare space.
QString nameAndDate(const db::Row& r, QStringView who, QStringView when) {
    const QString name = r.str(who);
    if (name.size() < 6) return QStringLiteral("None");
    const QDate d = r.date(when);
    return name + QLatin1Char(' ') + (d.isValid() ? ui::shortDate(d) : QString());
}

}  // namespace

QString question(Step s) {
    switch (s) {
    case Step::Claim: return QStringLiteral("Claim this stone now ?");
    case Step::Authorise: return QStringLiteral("Authorize this stone now ?");
    case Step::Cut: return QStringLiteral("This stone has been cut ?");
    case Step::Done: return QStringLiteral("This stone has been completed ?");
    case Step::Transport: return QStringLiteral("This stone has been transported ?");
    case Step::Erect: return QStringLiteral("This stone has been erected / collected ?");
    case Step::Return: return QStringLiteral("This stone has been returned ?");
    case Step::Reuse: return QStringLiteral("This stone has been re-used ?");
    // This step has no question text, so a caller that shows the question has to cope with an
    // empty string.
    case Step::Received: return QString();
    }
    return QString();
}

allow::Right stepRight(Step s) {
    switch (s) {
    case Step::Claim: return rights::New;
    case Step::Authorise: case Step::Received: return rights::Authorise;
    case Step::Cut: return rights::Cut;
    case Step::Done: case Step::Transport: case Step::Erect: case Step::Reuse: return rights::Erect;
    case Step::Return: return rights::ReturnUndelivered;
    }
    return rights::Authorise;
}

// Examples: "123" becomes "ST123", while "s45" and "AT7" stay as they are, since the test ignores
// case. An empty number gives an empty code, which take answers with NoStone.
QString cutStoneCode(const QString& stoneNr) {
    if (stoneNr.isEmpty()) return QString();
    const bool keep = stoneNr.at(0).toUpper() == QLatin1Char('S') || (stoneNr.size() > 1 && stoneNr.at(1).toUpper() == QLatin1Char('T'));
    return keep ? stoneNr : QStringLiteral("ST") + stoneNr;
}

// The whole number must match, in either case: "st046" gives "BA046". The empty result for other
// numbers is skipped by take, which then posts the stone alone.
QString cutBaseCode(const QString& stoneNr) {
    const QString up = stoneNr.toUpper();
    if (up == QLatin1String("ST003")) return QStringLiteral("BA003");
    if (up == QLatin1String("ST046")) return QStringLiteral("BA046");
    return QString();
}

Strip strip(const db::Row& r, const QDate& today) {
    Strip t;
    const QString claimed = r.str(u"Claimed"), auth = r.str(u"AuthName"), cut = r.str(u"StoneCut"), done = r.str(u"Stonedone"),
                  trans = r.str(u"transname"), erect = r.str(u"StoneErect"), doc = r.str(u"docrecwho"), ret = r.str(u"retname"),
                  reuse = r.str(u"reusewho");
    t.claimName = claimed;
    t.authName = auth;
    t.cutName = cut;
    // The 'N' left by a cut is shown as blank, but a stored None has four characters and passes
    // through, so later tests on doneName meet both forms.
    t.doneName = (done == QLatin1String("N") || done.size() <= 3) ? QString() : done;
    t.transName = trans.isEmpty() ? QStringLiteral("None") : trans;
    t.erectName = erect;
    t.docName = nameAndDate(r, u"docrecwho", u"docrecwhen");
    t.retName = nameAndDate(r, u"retname", u"retdate");
    t.reuseName = nameAndDate(r, u"reusewho", u"reusewhen");

    t.claimed = !none(claimed);
    // None has four characters, so a minimum of 5 keeps it from ticking the box, and an empty name
    // as well.
    t.authorised = auth.size() >= 5;
    t.stoneCut = cut.size() >= 5;
    t.stoneDone = done.size() >= 6;
    t.transported = trans.size() >= 5;
    t.erected = erect.size() >= 5;
    t.notCollected = ret.size() >= 6;
    t.reused = reuse.size() >= 6;

    t.claim = none(claimed);
    // Authorising waits for a claim: the claim name needs at least 6 characters, so neither None
    // nor an empty value opens it.
    t.authorise = claimed.size() >= 6 && none(auth);
    t.cut = !none(auth) && none(cut);
    t.done = !none(cut) && (none(t.doneName) || t.doneName.isEmpty());
    t.transport = t.doneName.size() >= 6 || (!none(t.doneName) && none(trans));
    t.erect = !none(trans) && none(erect);
    // Depends on its own column alone, so it is offered whatever the state of the other steps.
    t.received = doc.size() < 6;
    const QDate erectDate = r.date(u"ErectDate");
    // Offered for a transported stone that is not erected once more than six months have passed
    // since ErectDate. With 10 January the first day is 11 July; without a valid date it is never
    // offered.
    t.returnWs = trans.size() >= 6 && erect.size() < 5 && erectDate.isValid() && today > erectDate.addMonths(6);
    t.reuse = ret.size() >= 6 && reuse.size() < 6;
    t.print = !none(auth);
    return t;
}

namespace {

// Authorise in one round trip: the procedure locks the order, takes the
// invoice number when the order has none, stamps and commits.
Taken authorise(db::Connection& c, const Session& s, const StepOrder& o, const QDate& today) {
    // The argument order has to match the procedure's parameters: order, user, date, then the
    // fixed office text.
    const Called r = callSave(c, QStringLiteral("call tombstone_authorise(?, ?, ?, ?, ?)"),
                              {o.tranid, s.UserName, today, QStringLiteral("Head Office")},
                              QStringLiteral("Authorising tombstone order %1").arg(o.tranid));
    Taken t;
    // No answer row is read in this case; the outcome keeps its default, Stamped, and the invoice
    // number comes from the call result.
    if (r.lost) {
        t.invNr = r.made;
        return t;
    }
    const db::Row& a = r.answer.first();
    const QString outcome = a.str(u"outcome");
    // Only "gone" and "taken" change the outcome; other text leaves it at Stamped.
    if (outcome == QLatin1String("gone")) t.outcome = Taken::Gone;
    else if (outcome == QLatin1String("taken")) t.outcome = Taken::Elsewhere;
    t.by = a.str(u"who");
    t.invNr = a.str(u"invnr");
    return t;
}

}  // namespace

Taken take(db::Connection& c, const Session& s, StockApi* stock, Step step, const StepOrder& o, const QDate& today) {
    if (step == Step::Authorise) return authorise(c, s, o, today);
    const StepColumns col = columnsOf(step);
    const QString name = QString::fromLatin1(col.name);
    // The placeholders fix the order of the values: user name, then the date unless the server
    // supplies it, then tranid for the where clause.
    QString stamp = QStringLiteral("`%1` = ?, `%2` = %3").arg(name, QString::fromLatin1(col.date),
                                                             col.timestamp ? QStringLiteral("current_timestamp") : QStringLiteral("?"));
    db::Params p{s.UserName};
    if (!col.timestamp) p << today;
    // Resets the done column to a value that the Done step's condition accepts as open.
    if (step == Step::Cut) stamp += QStringLiteral(", Stonedone = 'N'");
    Taken out;
    try {
        out = db::inSave(c, [&] {
            Taken t;
            // Copied before the guard below, which reuses the name stamp and hides the SQL text.
            // values is a copy too, so tranid is added to a fresh list on each run.
            QString set = stamp;
            db::Params values = p;
            values << o.tranid;
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            // The open condition sits in the update itself, so check and write are one statement.
            // Zero rows means the step was already taken or the order is gone; the handler below
            // finds out which.
            if (c.exec(QStringLiteral("update tombstone set ") + set + QStringLiteral(" where tranid = ? and ") + QString::fromLatin1(col.open),
                       values) == 0)
                throw NotOpen{};
            if (step == Step::Cut) {
                const QString code = cutStoneCode(o.stoneNr.trimmed());
                if (code.isEmpty()) throw NoStone{QStringLiteral("The order has no stone number, so no stone can be taken out of stock for it.")};
                std::vector<stock::Line> lines;
                // The stone goes first and the base second, and the checks after posting rely on
                // that order. "ST003" gives two lines, ST003 and BA003, each with a change of -1.
                for (const QString& k : {code, cutBaseCode(o.stoneNr.trimmed())}) {
                    if (k.isEmpty()) continue;
                    stock::Line l;
                    l.by = stock::By::Code;
                    l.key = k;
                    l.branch = s.UserBranch;
                    l.change = -1;
                    l.journal = stock::Journal{};
                    l.journal->amount = QStringLiteral("-1");
                    l.journal->reason = QStringLiteral("Funeral ") + o.deceased;
                    l.journal->date = today;
                    lines.push_back(l);
                }
                // Returning normally keeps the stamp, so the cut stands with a note. An order
                // without a stone number has already been refused above.
                if (!stock) {
                    t.notes << QStringLiteral("The stock register is not available here, so no stock was taken out.");
                    return t;
                }
                const std::vector<stock::Posted> posted = stock->post(c, s, lines);
                // As the return to stock: the stone must stand in this branch's stock; a missing base is said.
                if (posted.empty() || !posted.front().found)
                    throw NoStone{QStringLiteral("%1 has no stock row at %2, so it cannot be cut here.").arg(code, s.UserBranch)};
                if (posted.size() > 1 && !posted[1].found)
                    t.notes << QStringLiteral("%1 has no stock row at %2, so it was not taken out of stock.").arg(lines[1].key, s.UserBranch);
            }
            return t;
        });
    } catch (const NoStone& n) {
        // The throw came before out was assigned, so it still holds its defaults and no notes from
        // inside the transaction.
        out.outcome = Taken::NoStone;
        out.notes << n.why + QStringLiteral(" Nothing was stored.");
    } catch (const NotOpen&) {
        // Runs after the transaction has ended: no row means the order is gone, otherwise the
        // column names who holds the step.
        const db::Result r = c.query(QStringLiteral("select `") + name + QStringLiteral("` as who from tombstone where tranid = ?"), {o.tranid});
        out.outcome = r.empty() ? Taken::Gone : Taken::Elsewhere;
        if (!r.empty()) out.by = r.first().str(u"who");
    }
    return out;
}

// Row numbers are positions on the paper. Those left out, such as 2, 4 and 19, stay as gaps, and
// each number is used once, so the sort gives one definite order.
std::vector<std::pair<int, QString>> slipRows(bool erection, const Session& s, const SlipOrder& o) {
    std::vector<std::pair<int, QString>> rows = {{1, s.RecTline1}, {3, s.RecTLine2}, {5, s.RecTLine3}};
    for (int r : {7, 8, 10, 13, 17, 18}) rows.push_back({r, QStringLiteral(" ")});
    rows.push_back({9, erection ? QStringLiteral("  Tombstone collection / erection : ") : QStringLiteral("  Tombstone transport : ")});
    rows.push_back({11, QStringLiteral("This tombstone has been   ")});
    // The branch belongs to the transport text only, because + binds tighter than the conditional.
    rows.push_back({12, erection ? QStringLiteral("collected / erected. ") : QStringLiteral("received at branch : ") + o.branch});
    rows.push_back({14, QStringLiteral(" Deceased : ") + o.deceased});
    rows.push_back({15, QStringLiteral(" Stone Nr : ") + o.stoneNr});
    rows.push_back({16, QStringLiteral(" TR Nr : ") + o.trNr});
    rows.push_back({20, QStringLiteral("Date : ___________   Time : __________ ")});
    rows.push_back({21, QStringLiteral("Place : ______________________")});
    rows.push_back({23, o.company + QStringLiteral(" Employee :  __________________")});
    rows.push_back({25, erection ? QStringLiteral("Family member :   __________________") : QStringLiteral("Driver :   __________________")});
    rows.push_back({27, QStringLiteral("*")});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

void drawSlip(print::Canvas& c, bool erection, const Session& s, const SlipOrder& o) {
    print::Font f;
    f.name = QStringLiteral("Arial");
    for (const auto& [row, text] : slipRows(erection, s, o)) {
        // Rows arrive sorted, so the size changes just once, from 22 to 10 after row 5, and the
        // font is set only when it differs.
        f.size = row <= 5 ? 22 : 10;
        if (!(c.font() == f)) c.setFont(f);
        // The row number sets the height: with a spacing of 20, row 3 is drawn at 70 and row 27 at
        // 550.
        c.text(10, row * s.PrintSpaceRec + 10, text);
    }
}

}  // namespace tombstones
