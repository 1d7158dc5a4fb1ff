/*
 * Runs an arrangement's save as one transaction: save() hands a new arrangement to first() and a
 * reopened one to later(). first() takes the branch's numbers, inserts the row and books the
 * vehicle. later() locks the row, checks rights, lets edits::plan choose the columns to write and
 * then records a new authorisation. Posting comes last because it depends on the authorisation as
 * stored, not as typed. A Refused thrown at any depth leaves the transaction and comes back to the
 * caller as Outcome::refusal.
 */
#include "funerals/ArrangeSave.h"

#include <QtCore/QSet>
#include <algorithm>

#include "funerals/FuneralEdits.h"
#include "funerals/FuneralRecord.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Counters.h"
#include "shared/Session.h"
#include "shared/UserLists.h"
#include "shell/Allow.h"
#include "stock/Api.h"

namespace funerals::saving {

namespace {

// Rights, counted from 0: authorise an arrangement; change it once authorised.
constexpr allow::Right kAuthorise{24, "Authorize Funerals"}, kChangeAuthorised{25, "Edit After Authorize"};

// Leaves the save's transaction without writing anything.
struct Refused {
    // save() copies this into a fresh Outcome, so nothing gathered before the throw reaches the
    // caller.
    Refusal why;
};

bool specialOrder(const QString& coffin) { return coffin.startsWith(QLatin1String("Spe")); }

// Identifiers cannot be bound with a ?, so column names enter the SQL text through here while
// their values stay parameters.
QString quoted(const QString& column) { return QLatin1Char('`') + column + QLatin1Char('`'); }

// The financial authorisation number is Finance's and the administrator's to write.
bool writesFinauth(const Session& s, const QString& column) {
    // Every other column passes for everyone; the branch and the name list matter for finauth
    // alone.
    if (column.compare(QLatin1String("finauth"), Qt::CaseInsensitive) != 0) return true;
    return s.UserBranch == QLatin1String("Finance") || userlists::nameListed(s.config, userlists::AdministratorUser, s.UserName);
}

// The goods as stock lines, in the order they leave stock; the names of the
// lines, for telling which found no stock row.
std::vector<stock::Line> lines(const Input& in, QStringList* names) {
    // Each key is appended together with its line, so names[i] belongs to line i. post() relies on
    // this to tell which good a result is about.
    const Goods& g = in.goods;
    const QString branch = in.funBranch;
    const QString reason = QStringLiteral("Funeral : ") + g.decName + QLatin1Char(' ') + g.lidno;
    std::vector<stock::Line> out;
    // The reference returned points into `out` and can dangle after the next push_back, so a
    // line's extras must be set before another line is added.
    auto add = [&](stock::By by, const QString& key, int quantity, const QString& amount) -> stock::Line& {
        stock::Line l;
        l.by = by;
        l.key = key;
        l.branch = branch;
        // Negative because goods leave: programmes typed as " 50 " give a change of -50, while the
        // journal's amount keeps the text as typed.
        l.change = -quantity;
        l.journal = stock::Journal{};
        l.journal->amount = amount;
        l.journal->reason = reason;
        out.push_back(l);
        *names << key;
        return out.back();
    };
    if (!g.coffin.isEmpty()) {
        stock::Line& l = add(stock::By::Description, g.coffin, 1, QStringLiteral("1"));
        // With a stock number the line names one particular item as well as the description, and
        // post() refuses the save if that item did not move.
        if (!g.coffinItem.isEmpty()) {
            l.item = g.coffinItem;
            l.itemUsed = QStringLiteral("funeral : ") + g.decName;
        }
        // The special-order coffin this funeral uses is offered to no other,
        // whichever of the pages' coffin fields named it.
        if (specialOrder(g.coffin)) l.canuse = QStringLiteral("NO");
    }
    // Programmes need both a description and a quantity; one without the other adds no line.
    if (!g.programmeQuantity.isEmpty() && !g.programmes.isEmpty()) {
        bool whole = false;
        // "50" passes, while "50.5" or "fifty" throws. By then later() may have written columns
        // and an authorisation, and the throw undoes those too.
        const int quantity = g.programmeQuantity.trimmed().toInt(&whole);
        if (!whole) throw Refused{Refusal::ProgrammeQuantity};
        add(stock::By::Description, g.programmes, quantity, g.programmeQuantity);
    }
    // The cross goes by a fixed stock code; the other goods here are looked up by description.
    if (g.cross) add(stock::By::Code, QStringLiteral("W20079"), 1, QStringLiteral("1"));
    for (const QString& d : {g.flowers, g.shroud})
        if (!d.isEmpty()) add(stock::By::Description, d, 1, QStringLiteral("1"));
    if (g.blanket) add(stock::By::Description, QStringLiteral("BLANKETS"), 1, QStringLiteral("1"));
    return out;
}

// The goods leave stock, the device counts a use, and the arrangement is
// marked posted, in the save's transaction.
void post(db::Connection& c, const Session& s, StockApi& stock, const Input& in, Outcome& out) {
    QStringList names;
    const std::vector<stock::Line> ls = lines(in, &names);
    if (!ls.empty()) {
        const std::vector<stock::Posted> done = stock.post(c, s, ls);
        for (size_t i = 0; i < done.size() && i < ls.size(); ++i) {
            if (names[qsizetype(i)].isEmpty()) continue;
            // A good without a stock row is only reported. The others still leave stock and
            // stockdone is still set, so a later save does not try the missing one again.
            if (!done[i].found) out.unposted << names[qsizetype(i)];
            else if (!done[i].itemMoved) throw Refused{Refusal::CoffinItemGone};
        }
    }
    // A text of one or two characters counts as no device, the same limit the page uses before it
    // works out the end of the lowering.
    const QString device = in.goods.lowerDev.size() > 2 ? in.goods.lowerDev : QString();
    // The goods marked taken and the lowering device's use counted on.
    const db::NotAnEditor counted(db::noteditor::Counter);
    // The left join keeps the funeral row in the update when no device matches: a null devid joins
    // nothing, yet stockdone is still set. coalesce lets a device that has no count yet start at
    // 1.
    c.exec(QStringLiteral("update funeral f left join lowerdev d on d.devid = ? "
                          "set f.stockdone = 'Y', d.lastserv = coalesce(d.lastserv, 0) + 1 where f.tranid = ?"),
           {device.isEmpty() ? QVariant() : QVariant(device), in.funSel});
    out.posted = true;
}

// The order is fixed by what each step needs: the insert carries the numbers just taken, and the
// booking carries the mortuary number as its reference. No goods leave stock on this path, even
// when an authorisation number was typed.
Outcome first(db::Connection& c, const Session& s, const Input& in) {
    Outcome out;
    // The counters' rows are written first and read in the same statement.
    const auto mort = counters::take(c, QStringLiteral("mortno"), in.funBranch);
    const auto invoice = counters::take(c, QStringLiteral("funinv"), in.funBranch);
    out.mortNo = mort ? QString::number(*mort) : QStringLiteral("0");
    // A branch without a counter row numbers nothing: "0", as its mortuary number.
    out.invoice = invoice ? QString::number(*invoice) : QStringLiteral("0");

    // The numbers are the ones taken here, whatever page 3 previewed.
    Columns cols;
    // The columns appended below are dropped here first, compared in lower case, so that none
    // stands twice in the insert. Dropping lowerfin also means that it goes in only under the
    // tenant condition further down.
    for (const auto& col : in.columns)
        if (writesFinauth(s, col.first) && !QStringList{QStringLiteral("mortno"), QStringLiteral("invoice"), QStringLiteral("user"), QStringLiteral("lowerfin")}.contains(
                col.first.toLower()))
            cols << col;
    cols << qMakePair(QStringLiteral("MortNo"), QVariant(out.mortNo)) << qMakePair(QStringLiteral("Invoice"), QVariant(out.invoice))
         << qMakePair(QStringLiteral("user"), QVariant(s.UserName));
    if (in.mainTenant && in.lowerfin) cols << qMakePair(QStringLiteral("lowerfin"), QVariant(*in.lowerfin));
    QStringList names, marks;
    db::Params values;
    // The three lists grow in step, so the nth ? receives the nth column's value. datedone stays
    // outside them because the database's clock supplies it.
    for (const auto& [column, value] : cols) {
        names << quoted(column);
        marks << QStringLiteral("?");
        values << value;
    }
    c.exec(QStringLiteral("insert into funeral (") + names.join(QStringLiteral(", ")) + QStringLiteral(", datedone) values (") +
               marks.join(QStringLiteral(", ")) + QStringLiteral(", current_timestamp)"),
           values);
    // Taken before the booking is inserted, since another insert on this connection can replace
    // the id.
    out.tranid = qlonglong(c.lastInsertId());
    // What a later Save compares the pages with: the new row as it reads back.
    std::vector<edits::Field> later;
    QStringList names2;
    // Only the column names are wanted, hence the callback with an empty value. The flags ask for
    // a later save's columns, because the next Save compares exactly those.
    for (const auto& col : columnsFor(false, false, [](const record::Field&) { return QVariant(); })) {
        later.push_back({col.first, col.first});
        names2 << quoted(col.first);
    }
    const db::Result back =
        c.query(QStringLiteral("select %1 from funeral where tranid = ?").arg(names2.join(QStringLiteral(", "))), {out.tranid});
    if (!back.empty()) out.edited.now = edits::valuesOf(back.first(), later);

    // No registration, no booking. The booking is filed under the user's own branch, not the
    // arrangement's, and its reference is "0" where the branch has no mortuary counter.
    if (!in.vehReg.isEmpty())
        c.exec(QStringLiteral("insert into bookings (bookwhat, branch, bookwho, bookwhere, starttime, endtime, bookdate, whatnr, decname, "
                              "decid, bookref) values ('1', ?, ?, 'Funeral', ?, ?, current_timestamp, ?, ?, ?, ?)"),
               {s.UserBranch, s.UserName, in.departure, in.departure, in.vehReg, in.decName, in.decId, out.mortNo});
    return out;
}

// Works in three stages: the pages' columns, a new authorisation, then the goods. With postOnly
// the first two are skipped, and only an authorisation already in the row can lead to a posting.
Outcome later(db::Connection& c, const Session& s, StockApi& stock, const Input& in) {
    Outcome out;
    out.tranid = in.funSel;
    // The lock lasts until the transaction ends, so two saves at once cannot both find stockdone
    // unset and post the same goods twice.
    const db::Result r =
        c.query(QStringLiteral("select authno, stockdone, bnveh, authcan from funeral where tranid = ? for update"), {in.funSel});
    if (r.empty()) throw Refused{Refusal::Gone};
    // Takes the typed number only after the authorisation update has succeeded, so a refused
    // number cannot release goods by itself.
    QString stored = r.first().str(u"authno");
    bool done = r.first().str(u"stockdone") == QLatin1String("Y");
    // A cancelled authorisation posts nothing until a new one is recorded.
    if (r.first().str(u"authcan") == QLatin1String("Y")) done = true;

    if (!in.postOnly) {
        // Finance with a financial number typed writes finauth alone, and passes neither the
        // rights checks nor the authorisation step. Finance without one goes the ordinary way.
        out.financeOnly = s.UserBranch == QLatin1String("Finance") && !in.finauth.isEmpty();
        // Compared with the number the pages were loaded with. Emptying the field counts as a
        // change too; the row then stores an empty number, and nothing is posted for it.
        const bool newAuthorisation = !out.financeOnly && in.authNo != in.loadedAuthNo;
        if (!out.financeOnly) {
            // An empty answer from allow::right means the right is held. The stored row decides
            // whether it is needed: an authno of four characters or more, or a bnveh of three or
            // more.
            if ((stored.size() > 3 || r.first().str(u"bnveh").size() > 2) && !allow::right(s, kChangeAuthorised).isEmpty())
                throw Refused{Refusal::ChangeRight};
            if (newAuthorisation && !allow::right(s, kAuthorise).isEmpty()) throw Refused{Refusal::AuthoriseRight};
        }
        // The columns this save may write: Finance alone writes only its number.
        Columns cols;
        // Names are compared in lower case and the first one wins, so no column is set twice in
        // one update.
        QSet<QString> seen;
        for (const auto& col : in.columns) {
            if (!writesFinauth(s, col.first) || seen.contains(col.first.toLower())) continue;
            if (out.financeOnly && col.first.compare(QLatin1String("finauth"), Qt::CaseInsensitive) != 0) continue;
            seen.insert(col.first.toLower());
            cols << col;
        }
        std::vector<edits::Field> fields;
        QStringList names;
        for (const auto& col : cols) {
            // Without a caption the column's own name stands in, so that a conflict can still name
            // the field.
            fields.push_back({col.first, in.captions.value(col.first, col.first)});
            names << quoted(col.first);
        }
        // Read under the lock, so the values edits::plan compares cannot change before the update.
        // lowerfin comes along under its own alias to be tested by itself below.
        const db::Result now =
            c.query(QStringLiteral("select %1, lowerfin as lowerEnd from funeral where tranid = ? for update").arg(names.join(QStringLiteral(", "))),
                    {in.funSel});
        // Three states meet here: what the pages were filled from, what they hold now and what the
        // row holds now. texts() brings the pages' values to the stored text form, so that the
        // comparison is not upset by differences of type.
        const edits::Plan plan = edits::plan(fields, in.filled.loaded, texts(cols), in.filled.opened, edits::valuesOf(now.first(), fields));
        // Returned rather than thrown, because the operator needs the conflict itself and Refused
        // carries only a reason. No update has run by this point.
        if (plan.conflict.any()) {
            // Nothing of the pages goes in, nor an authorisation or a posting with them.
            out.edited = edits::Saved{edits::Saved::Changed, plan.conflict, {}};
            return out;
        }
        out.edited = edits::Saved{plan.changed ? edits::Saved::Written : edits::Saved::Unchanged, {}, plan.writes};
        // The end of the lowering follows its date, place and estimates: it is
        // written when one of them goes in, or when the row has none yet.
        static const QStringList lowering = {QStringLiteral("LowerDate"), QStringLiteral("LowerPlace"), QStringLiteral("toGraEst"),
                                             QStringLiteral("toShuEst"), QStringLiteral("tohomeest")};
        // For example, a changed LowerPlace rewrites the end, while changed flowers leave an end
        // already stored alone. The names are matched with their case, so they must be spelt as
        // the record's columns are.
        const bool lowerEnd = in.lowerfin && !out.financeOnly &&
                              (now.first().str(u"lowerEnd").isEmpty() ||
                               std::any_of(lowering.begin(), lowering.end(), [&](const QString& k) { return plan.writes.contains(k); }));
        if (!plan.writes.isEmpty() || lowerEnd) {
            QStringList sets;
            db::Params values;
            // Walks cols so that the assignments and the bound values keep the same order; the
            // tranid for the where clause must be bound last.
            for (const auto& [column, value] : cols) {
                if (!plan.writes.contains(column)) continue;
                sets << quoted(column) + QStringLiteral(" = ?");
                values << value;
            }
            // A save that only fills in a missing lowerfin leaves mailagain as it was.
            if (!plan.writes.isEmpty()) sets << QStringLiteral("mailagain = 'Y'");
            if (lowerEnd) {
                sets << QStringLiteral("lowerfin = ?");
                values << *in.lowerfin;
            }
            values << in.funSel;
            // What edits::plan chose under the row's lock, and the lowering's end that follows from it.
            const db::EditorWrite planned;
            c.exec(QStringLiteral("update funeral set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where tranid = ?"), values);
        }
        // The pages' memory keeps each field changed as the row reads it back.
        edits::Values back;
        // The database may hold a value in another form than it was sent. Remembering the sent
        // text could make the next Save see a change nobody made.
        if (!plan.writes.isEmpty()) {
            QStringList written;
            std::vector<edits::Field> read;
            for (const edits::Field& f : fields)
                if (plan.writes.contains(f.key)) {
                    written << quoted(f.key);
                    read.push_back(f);
                }
            const db::Result r = c.query(QStringLiteral("select %1 from funeral where tranid = ?").arg(written.join(QStringLiteral(", "))), {in.funSel});
            if (!r.empty()) back = edits::valuesOf(r.first(), read);
        }
        out.edited.now = edits::after(plan, edits::valuesOf(now.first(), fields), back);
        if (!out.financeOnly) {
            if (newAuthorisation) {
                // Accepted while the coffin stock number names an item of the
                // branch, or when no coffin is named at all.
                const bool noCoffin = in.goods.coffinItem.isEmpty() && in.coffinPage2.isEmpty();
                const db::NotAnEditor step(db::noteditor::StatusStep);
                // The condition sits in the update itself, so n is 0 when the stock number names
                // no item of the branch. The authorisation is then refused, but the columns
                // written above stay. A coffin named on page 2 without a stock number does not
                // count as having no coffin.
                const quint64 n = c.exec(QStringLiteral("update funeral set authby = ?, authdate = current_timestamp, authno = ?, authcan = null "
                                                        "where tranid = ? and (? or exists(select 1 from stockitem "
                                                        "where branch = ? and itemnr = ?))"),
                                         {s.UserName, in.authNo, in.funSel, noCoffin ? 1 : 0, in.funBranch, in.goods.coffinItem});
                if (n > 0) {
                    stored = in.authNo;
                    // Worked out again from stockdone alone: the update cleared authcan, so an
                    // earlier cancellation no longer blocks posting, while goods already taken
                    // stay taken.
                    done = r.first().str(u"stockdone") == QLatin1String("Y");
                }
                else out.authorisationRefused = true;
            }
        }
    }
    // The goods leave stock once, and only for a stored authorisation.
    if (!stored.isEmpty() && !in.authNo.isEmpty() && !done) post(c, s, stock, in, out);
    return out;
}

}  // namespace

// Some texts quote the typed values, so `in` must be the same Input the refused save ran with.
QString refusalText(Refusal r, const Input& in) {
    switch (r) {
    case Refusal::None:
        return {};
    case Refusal::Gone:
        return QStringLiteral("This arrangement is no longer on file: nothing was saved.");
    case Refusal::ChangeRight:
        return QStringLiteral("This arrangement is authorised or its vehicle is booked: changing it needs the right to change an "
                              "arrangement after authorisation. Nothing was saved.");
    case Refusal::AuthoriseRight:
        return QStringLiteral("Auth No %1 needs the right to authorise an arrangement. Nothing was saved.").arg(in.authNo);
    case Refusal::ProgrammeQuantity:
        return QStringLiteral("The programme quantity \"%1\" is not a whole number. Nothing was saved.").arg(in.goods.programmeQuantity);
    case Refusal::CoffinItemGone:
        return QStringLiteral("Coffin Stock Nr %1 is no longer in stock at %2: choose another. Nothing was saved.")
            .arg(in.goods.coffinItem, in.funBranch);
    }
    // Reached only for a value outside the enumeration. Leaving out a default lets the compiler
    // warn when a new reason has no text.
    return {};
}

Columns columnsFor(bool newArrangement, bool cremation, const std::function<QVariant(const record::Field&)>& value) {
    Columns out;
    for (const record::Field& f : record::fields()) {
        // CremationFirst is the mixed case: a first save takes it only for a cremation, a later
        // save takes it regardless. A burial therefore leaves such a column out of the insert but
        // includes it from the second save on.
        const bool take = f.saved == record::Saved::Always || (f.saved == record::Saved::FirstOnly && newArrangement) ||
                          (f.saved == record::Saved::LaterOnly && !newArrangement) ||
                          (f.saved == record::Saved::CremationFirst && (!newArrangement || cremation));
        if (take) out << qMakePair(QString::fromLatin1(f.column), value(f));
    }
    return out;
}

edits::Values texts(const Columns& columns) {
    edits::Values out;
    for (const auto& [column, value] : columns) out.insert(column, edit::stored(value));
    return out;
}

// The cremation flag changes nothing for a later save, so false serves both kinds.
edits::Values laterTexts(const std::function<QVariant(const record::Field&)>& value) { return texts(columnsFor(false, false, value)); }

// The coffin lists count only from a minimum length, 6 characters for ComboBox105 and 5 for
// ComboBox189. "Oak" in the first therefore falls through to the second, and from there to page
// 2's coffin, which is taken at any length.
Goods goodsOf(const std::function<QString(const char* control)>& text, bool upgradeShown) {
    Goods g;
    // The coffin posted: the member upgrade's when shown and named, else the
    // one chosen at the head of page 2, else page 2's.
    if (upgradeShown && text("ComboBox105").size() >= 6) g.coffin = text("ComboBox105");
    else if (text("ComboBox189").size() >= 5) g.coffin = text("ComboBox189");
    else g.coffin = text("Coffin");
    g.coffinItem = text("ComboBox236");
    g.programmes = text("ProgTipe");
    g.programmeQuantity = text("ProgQuan");
    // Any text in either control means a cross; what it says does not matter, since lines() posts
    // a quantity of 1.
    g.cross = !text("CrossAm").isEmpty() || !text("Edit437").isEmpty();
    g.flowers = text("Flower");
    g.shroud = text("Shroud");
    g.blanket = !text("Blanket").isEmpty();
    g.lowerDev = text("LowerDev");
    g.decName = text("FunName");
    g.lidno = text("FunLidno");
    return g;
}

Outcome save(db::Connection& c, const Session& s, StockApi& stock, const Input& in) {
    try {
        // Refused has to pass out of inSave before it is caught, because leaving by exception is
        // what abandons the transaction. A db::Error is not caught here and goes on to the caller.
        return db::inSave(c, [&] { return in.newArrangement ? first(c, s, in) : later(c, s, stock, in); });
    } catch (const Refused& r) {
        Outcome out;
        out.refusal = r.why;
        return out;
    }
}

// For a known device only the count can raise the warning: 29 uses pass, 30 warn, even for a small
// child of a listed plan. An unknown device counts as 0 uses, so there the waiver alone decides.
bool deviceProblem(bool known, int usesSinceService, bool cremation, const QString& policyType, bool smallChild) {
    bool exempt = known || cremation;
    const int uses = known ? usesSinceService : 0;
    static const QStringList plans = {QStringLiteral("Golden"), QStringLiteral("Luxury"), QStringLiteral("Economy"), QStringLiteral("Executive")};
    if (plans.contains(policyType) && smallChild) exempt = true;
    return !cremation && (uses > 29 || !exempt);
}

// Only the first usable estimate counts; they are not added up. With a lowering at 15:30 and
// estimates "", "0" and "45", the end is 45 + 60 = 105 minutes later, 17:15.
std::optional<QDateTime> lowerfin(const QDate& lowerDate, const QTime& lowerTime, const QStringList& estimates) {
    for (const QString& e : estimates) {
        if (e.isEmpty() || e == QLatin1String("0")) continue;
        bool ok = false;
        const int minutes = e.trimmed().toInt(&ok);
        // Text that is not a whole number is passed over like an empty estimate, and does not stop
        // the save.
        if (!ok) continue;
        // addSecs wraps within the day while the date stays: 23:00 with an estimate of 30 gives
        // 00:30 on lowerDate itself.
        const QTime end = QTime(lowerTime.hour(), lowerTime.minute()).addSecs((minutes + 60) * 60);
        return QDateTime(lowerDate, QTime(end.hour(), end.minute()));
    }
    return std::nullopt;
}

}  // namespace funerals::saving
