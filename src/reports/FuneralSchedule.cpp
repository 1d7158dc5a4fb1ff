/*
 * Produces two funeral reports: a week's transport schedule for one branch, and the weekly returns
 * of funerals. For the schedule, weekRows loads the arrangements once, daySchedule sorts their
 * legs into half-hour slots for each day, and dayFileLines and daySheet turn the same slot texts
 * into a CSV file and a workbook sheet. That text is the contract between them: entry and
 * emptySlot place commas so that daySheet can cut the pieces back into columns. For the returns,
 * weeklyReturns fills a policy sheet, a cash sheet and CSV lines from one query. Both reports fill
 * all their files before committing the first.
 */
#include "reports/FuneralSchedule.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"
#include "shell/Allow.h"

namespace reports::funsched {
namespace {

// One index, the Leg value, serves these three arrays and the start, estimate and positive members
// of Arrangement, so all must keep the same order of legs.
const char* const kLegNames[3] = {"Mortuary To Home", "Home To Church", "Church To Grave"};
const char* const kLegColumns[3] = {"MortToHome", "HomeToChurch", "ChurchToGrave"};
const char* const kEstColumns[3] = {"tohomeest", "toShuEst", "toGraEst"};

// A whole number as the schedule reads an estimate: empty is 0; blanks
// around it are allowed, a fraction or a word is not.
std::optional<qint64> wholeNumber(const QString& text) {
    // The two kinds of "nothing" differ for daySchedule: an empty text gives 0 and the leg is
    // passed over quietly, while "1.5" gives no value and is reported as a fault. " 2 " gives 2.
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

QDateTime at(const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); }

QString joined(const QStringList& values) { return values.join(QStringLiteral(" , ")); }

}  // namespace

const QStringList& slotLabels() {
    // Built once, on first use. Step i lies i times 1800 seconds after 08:00, so index 3 is 09:30
    // and the last, index 18, is 17:00.
    static const QStringList labels = [] {
        QStringList l;
        for (int i = 0; i < 19; ++i) l << QTime(8, 0).addSecs(i * 1800).toString(QStringLiteral("HH:mm"));
        return l;
    }();
    return labels;
}

// Gives the index into slotLabels, or -1 for an invalid time or one before 08:00. 09:45 gives (9 -
// 8) * 2 + 1 = 3, the 09:30 slot. From 17:00 on, all times share slot 18.
int slotOf(const QTime& t) {
    if (!t.isValid() || t.hour() < 8) return -1;
    if (t.hour() >= 17) return 18;
    return (t.hour() - 8) * 2 + (t.minute() >= 30 ? 1 : 0);
}

// Builds exactly 13 comma-separated pieces: nine in the head, the blank shift, then tent, estimate
// and authorisation number. daySheet starts a new row after piece 13, so a value added or dropped
// here must be matched there and in both heading lists.
QString entry(const Arrangement& a, Leg leg) {
    const QTime t = a.start[leg].time();
    const QString time = leg == MortToHome ? QStringLiteral("%1:%2").arg(t.hour()).arg(t.minute()) : ui::longTime(t);
    const QString head = joined({a.bodytag, a.decname, a.coffin, time, a.vehreg, a.fundrv, a.funass, a.travmtoh, a.lowerplace});
    // The length of the text decides, not its value: "50" gives Y, while an empty text or a single
    // "0" leaves the column blank.
    const QString tent = a.tentchaircost.size() >= 2 ? QStringLiteral("Y") : QString();
    // Value 10 (the shift) is always empty and stands between single blanks.
    return head + QStringLiteral(" , , ") + joined({tent, a.estimate[MortToHome], a.authno});
}

QString emptySlot(int slot) {
    // Three blank pieces put the slot's label in the fourth column, under Actual Time, where entry
    // puts its time.
    return QStringLiteral(" ,").repeated(3) + slotLabels().at(slot) + QStringLiteral(" ,").repeated(11);
}

// True when at least one leg with a positive estimate starts on the day, strictly between 00:01
// and 23:59. These are the conditions of the weekRows query, narrowed from the week to a single
// day.
bool selectedOn(const Arrangement& a, const QDate& day) {
    const QDateTime after = at(day, 0, 1), before = at(day, 23, 59);
    for (int l = 0; l < 3; ++l)
        if (a.positive[size_t(l)] && a.start[size_t(l)].isValid() && a.start[size_t(l)] > after && a.start[size_t(l)] < before) return true;
    return false;
}

// Places each leg of the day's arrangements in its slot. Entries that share a slot follow the
// order of rows, which from weekRows is ascending tranid, not the start time.
Day daySchedule(const QString& branch, const QDate& day, const std::vector<Arrangement>& rows) {
    Day d;
    for (int i = 0; i < 19; ++i) d.slots << QString();
    for (const Arrangement& a : rows) {
        // The branch is compared again because the server's comparison is looser than this exact
        // one.
        if (a.branch != branch || a.cancelled || !selectedOn(a, day)) continue;
        for (int l = 0; l < 3; ++l) {
            const QDateTime& s = a.start[size_t(l)];
            const auto est = wholeNumber(a.estimate[size_t(l)]);
            if (!est) {
                // The estimate is checked before the leg's date, so a bad estimate is reported
                // even when that leg runs on another day, and can come back for several days. The
                // four texts go in through one arg call, so a percent sign inside a name is not
                // taken for a place marker.
                d.faults << QStringLiteral("arrangement %1 (body %2, %3): the %4 estimate \"%5\" is not a whole number, so that leg is left out")
                                .arg(a.tranid).arg(a.bodytag, a.decname, QString::fromLatin1(kLegNames[l]), a.estimate[size_t(l)]);
                continue;
            }
            // A zero, negative or empty estimate means no trip for this leg; it is passed over
            // without a fault, as is a leg of another day.
            if (*est < 1 || !s.isValid() || s.date() != day) continue;
            const int slot = slotOf(s.time());
            if (slot < 0) continue;
            QString& line = d.slots[slot];
            // An entry is far longer than five characters, so this is true exactly when the slot
            // already holds one. The comma closes piece 13 of the entry before, which is where
            // daySheet breaks the row.
            if (line.size() > 5) line += QStringLiteral(" ,  ");
            line += entry(a, Leg(l));
        }
    }
    // Labels go in last, because until then an empty string marks a slot that no leg has used.
    for (int i = 0; i < 19; ++i)
        if (d.slots[i].isEmpty()) d.slots[i] = emptySlot(i);
    return d;
}

// Any text of fewer than five characters, the empty one included, is replaced by the fixed branch
// name.
QString reportedBranch(const QString& comboText) { return comboText.size() < 5 ? QStringLiteral("Borelo") : comboText; }

QString weekdayName(const QDate& d) {
    static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Qt numbers the days from 1 for Monday to 7 for Sunday, hence the minus one. An invalid date
    // has day 0, so the caller must pass a valid one.
    return QString::fromLatin1(names[d.dayOfWeek() - 1]);
}

QStringList dayFileLines(const QString& branch, const QDate& day, const QStringList& slots) {
    QStringList lines;
    lines << QStringLiteral("Branch : ,") + branch << QStringLiteral(" , , ")
          << QStringLiteral("Date , ") + ui::shortDate(day) + QStringLiteral(" , , , , ,") + weekdayName(day)
          << joined({"Body No", "Surname", "Coffin", "Actual Time", "Vehicle", "Driver", "Assistant", "Area", "Lowering Machine", "Shift",
                     "Tent", "Distance", "Rec / FFA", "RBP NO", "PR", "FL", "Message"}) + QLatin1Char(' ');
    // Each slot stays one line here, however many entries it holds; only daySheet spreads them
    // over rows.
    lines << slots;
    return lines;
}

std::vector<office::Cell> daySheet(int sheet, const QString& branch, const QString& userBranch, const QDate& day,
                                   const QStringList& slots) {
    std::vector<office::Cell> cells;
    // Callers count rows and columns from 1 and the cells from 0, so put(4, 1, ...) fills row 3,
    // column 0.
    auto put = [&](int row, int col, const QString& text) { cells.push_back({sheet, row - 1, col - 1, text}); };
    put(1, 1, QStringLiteral("Branch : ") + branch);
    put(2, 1, userBranch);
    put(3, 1, QStringLiteral("Date"));
    put(3, 2, ui::shortDate(day));
    put(3, 6, weekdayName(day));
    const QStringList headings = {"Body Nr", "Surname", "Coffin", "Actual Time", "Vehicle", "Driver", "Assistant", "Area", "Lowering Machine",
                                  "Shift", "Tent", "Distance", "Rec / FFA", "RBP No", "PR", "FL", "Message"};
    for (int c = 0; c < headings.size(); ++c) put(4, c + 1, headings[c]);
    int row = 5;
    for (const QString& line : slots) {
        // A piece ends at a comma; a line ending in a comma has no piece after it.
        int col = 1, from = 0;
        while (from < line.size()) {
            const int comma = line.indexOf(QLatin1Char(','), from);
            const QString piece = comma < 0 ? line.mid(from) : line.mid(from, comma - from);
            put(row, col, piece);
            if (comma < 0) break;
            from = comma + 1;
            // Decides whether another entry follows piece 13. An empty slot has only " ," left
            // there, two characters, and runs on into column 14. A further entry has at least 24
            // characters in the separators of its head alone, so it passes the limit of 22 and
            // starts a new row at column 1.
            if (col == 13 && line.size() - from >= 22) {
                ++row;
                col = 1;
            } else {
                ++col;
            }
        }
        // A slot with three entries has used three rows by now, so the slots after it move down.
        ++row;
    }
    return cells;
}

// Reads each arrangement of the branch that has a leg with a positive estimate inside the window.
// Each leg has its own select; the results are merged by tranid and returned in ascending order of
// it.
std::vector<Arrangement> weekRows(db::Connection& c, const QString& branch, const QDate& first, const QDate& last) {
    static const QString cols = QStringLiteral(
        "tranid, Branch, authcan, bodytag, DecName, Coffin, VehReg, fundrv, funass, travmtoh, LowerPlace, TentChairCost, authno, "
        "MortToHome, HomeToChurch, ChurchToGrave, tohomeest, toShuEst, toGraEst, "
        "(tohomeest > 0) as e1, (toShuEst > 0) as e2, (toGraEst > 0) as e3");
    QStringList parts;
    db::Params params;
    const QDateTime from = at(first, 0, 1), until = at(last, 23, 59);
    for (int l = 0; l < 3; ++l) {
        parts << QStringLiteral("(select %1 from funeral where Branch = ? and %2 > ? and %2 < ? and %3 > 0 and authcan is null)")
                     .arg(cols, QString::fromLatin1(kLegColumns[l]), QString::fromLatin1(kEstColumns[l]));
        // One set of three values per select, in the order of its question marks.
        params << branch << from << until;
    }
    const db::Result r = c.query(parts.join(QStringLiteral(" union all ")), params);
    std::map<qint64, Arrangement> byId;
    for (const db::Row& row : r) {
        const qint64 id = row.toInt(u"tranid");
        // An arrangement with several legs in the window comes back once per matching leg, with
        // the same columns each time, so the first row is enough.
        if (byId.count(id)) continue;
        Arrangement a;
        a.tranid = id;
        a.branch = row.str(u"Branch");
        a.cancelled = !row.isNull(u"authcan");
        a.bodytag = row.str(u"bodytag");
        a.decname = row.str(u"DecName");
        a.coffin = row.str(u"Coffin");
        a.vehreg = row.str(u"VehReg");
        a.fundrv = row.str(u"fundrv");
        a.funass = row.str(u"funass");
        a.travmtoh = row.str(u"travmtoh");
        a.lowerplace = row.str(u"LowerPlace");
        a.tentchaircost = row.str(u"TentChairCost");
        a.authno = row.str(u"authno");
        for (int l = 0; l < 3; ++l) {
            a.start[size_t(l)] = row.dateTime(QString::fromLatin1(kLegColumns[l]));
            a.estimate[size_t(l)] = row.str(QString::fromLatin1(kEstColumns[l]));
            // The aliases count from e1 while l counts from 0. The server's own comparison is kept
            // beside the estimate's text because the two can disagree: a text that is no whole
            // number may still count as positive there.
            a.positive[size_t(l)] = row.toInt(QStringLiteral("e%1").arg(l + 1)) != 0;
        }
        byId.emplace(id, std::move(a));
    }
    std::vector<Arrangement> out;
    out.reserve(byId.size());
    for (auto& [id, a] : byId) out.push_back(std::move(a));
    return out;
}

// ---- weekly returns ---------------------------------------------------------

namespace {

enum class Kind { Text, Date, DateTime, Empty };
struct Column {
    const char* heading;   // nullptr: no heading
    const char* source;
    // Plain text is the default, so most table rows need only a heading and a source.
    Kind kind = Kind::Text;
};

// The position in this list is the column on the sheet, so an entry added in the middle moves all
// that follow. The list has 52 entries, indexes 0 to 51, and weeklyReturns writes the repatriation
// amount to column 52 by number; both must change together.
const std::vector<Column>& memberColumns() {
    static const std::vector<Column> c = {
        {"User", "user"}, {"Date Done", "datedone", Kind::DateTime}, {"Member", "LidNo"}, {"Policy Type", "MemType"}, {"Branch", "Branch"},
        {"Body Nr", "bodytag"}, {"Auth No", "authno"}, {"Deceased", "DecName"}, {"Date Death", "DeathDate", Kind::Date},
        {"Amount", "invamount"}, {"Mortuary Nr", "MortNo"}, {"Transport Cost", "TransAmount"}, {"Funeral Veh Cost", "VehCost"},
        {"Vehicle", "VehReg"}, {"Coffin Price", "CofCost"}, {"Coffin Type", "Coffin"}, {"Cremation", "CremFee"},
        {"Tent Chairs", "TentChairCost"}, {"P/A System", "PublicCost"}, {"Toilet", "ToiletCost"}, {"Mortuary Fee", "MortCost"},
        {"Lowering Device", "LowerCost"}, {"Grave Tent", "GraveTentCost"}, {"Programmes", "ProgCost"}, {"Flowers", "FlowerCost"},
        {"Flowers Desc", "FlowerDesc"}, {"Shroud", "Shroud"}, {"Shroud Cost", "ShroudCost"}, {"TombStone", "StoneCost"},
        {"TombStone No", "StoneDesc"}, {"Wooden Cross", "CrossCost"}, {"Body Bag", "BodyBagCost"}, {"Blanket", "BlanketCost"},
        {"Admin Fee", "AdminCost"}, {"Handling Fee", "HandlingCost"}, {"Service Fee", "ServiceCost"}, {"Grocery Money", "GroceryCost"},
        {"Cash For Tent", nullptr, Kind::Empty}, {"Coffin Stand", "CofStandCost"}, {"Vat", "vat"}, {"Commision", "funcomm"},
        {"Auth By", "authby"}, {"Auth Date", "authdate", Kind::DateTime}, {nullptr, nullptr, Kind::Empty},
        {"Booking Vehicle", "bnveh"}, {"Booking Lowering", "bnlow"}, {"Booking Tent", "bntent"}, {"Booking Gazebo", "bngaz"},
        {"Booking High Stands", "bnhig"}, {"Coffin Upgrade", "cofupname"}, {"Coffin Upgrade Amount", "cofupam"},
        {"Upgrade Total", "upgradetot"}};
    return c;
}

// The cash sheet gives each of flowers, flower code, tombstone and tombstone
// number a column of its own; the columns after them move right.
const std::vector<Column>& cashColumns() {
    static const std::vector<Column> c = {
        {"User", "user"}, {"Date Done", "datedone", Kind::DateTime}, {"Member", "LidNo"}, {"Branch", "Branch"}, {"Body Nr", "bodytag"},
        {"Auth No", "Rec1Nr"}, {"Deceased", "DecName"}, {"Date Death", "DeathDate", Kind::Date}, {"Amount", "invamount"},
        {"Mortuary Nr", "MortNo"}, {"Transport Cost", "TransAmount"}, {"Funeral Veh Cost", "VehCost"}, {"Vehicle", "VehReg"},
        {"Coffin Price", "CofCost"}, {"Coffin Type", "Coffin"}, {"Cremation", "CremFee"}, {"Tent Chairs", "TentChairCost"},
        {"P/A System", "PublicCost"}, {"Toilet", "ToiletCost"}, {"Mortuary Fee", "MortCost"}, {"Lowering Device", "LowerCost"},
        {"Grave Tent", "GraveTentCost"}, {"Programmes", "ProgCost"}, {"Flowers", "FlowerCost"}, {"Flowers Code", "FlowerDesc"},
        {"TombStone", "StoneCost"}, {"Tombstone No", nullptr, Kind::Empty}, {"Shroud", "Shroud"}, {"Shroud Cost", "ShroudCost"},
        {"Wooden Cross", "CrossCost"}, {"Body Bag", "BodyBagCost"}, {"Blanket", "BlanketCost"}, {"Telephone", nullptr, Kind::Empty},
        {"Admin Fee", "AdminCost"}, {"Handling Fee", "HandlingCost"}, {"Service Fee", "ServiceCost"}, {"After Hours", "AHOutCost"},
        {"Body Preperation", "PrepareBody"}, {"Coffin Stand", "CofStandCost"}, {"Vat", "vat"}, {"Commision", "funcomm"},
        {"Auth By", "authby"}, {"Auth Date", "authdate", Kind::DateTime}, {nullptr, nullptr, Kind::Empty},
        {nullptr, nullptr, Kind::Empty}, {nullptr, nullptr, Kind::Empty}, {"Booking Vehicle", "bnveh"}, {"Booking Lowering", "bnlow"},
        {"Booking Tent", "bntent"}, {"Booking Gazebo", "bngaz"}, {"Booking High Stands", "bnhig"}, {"Coffin Upgrade", "cofupname"},
        {"Coffin Upgrade Amount", "cofupam"}, {"Upgrade Total", "upgradetot"}};
    return c;
}

// The order must match the heading line that weeklyReturns puts first in policyLines. A null entry
// keeps its place as an empty value, as under Cremation and Telephone, so the later values stay
// under their headings.
const char* const kPolicyFile[34] = {"authno", "DecName", "DeathDate", "invamount", "bodytag", "MortNo", "TransAmount", "VehReg",
                                     "CofCost", "Coffin", nullptr, "TentChairCost", "PublicCost", "ToiletCost", "MortCost",
                                     "LowerCost", "ProgCost", "FlowerCost", "FlowerDesc", "StoneCost", "StoneDesc", "ShroudCost",
                                     "CrossCost", "BodyBagCost", "BlanketCost", nullptr, "AdminCost", "HandlingCost",
                                     "ServiceCost", "AHInCost", "AHOutCost", "PrepareCost", "CofStandCost", "vat"};

QString dateText(const db::Row& r, const char* col, bool withTime) {
    const QDateTime t = r.dateTime(QString::fromLatin1(col));
    // A missing date becomes an empty text, which weeklyReturns then leaves out of the sheet.
    if (!t.isValid()) return {};
    return withTime ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : ui::shortDate(t.date());
}

QString valueOf(const db::Row& r, const Column& c) {
    switch (c.kind) {
    // Must return before the source is read, because Empty columns carry a null source.
    case Kind::Empty: return {};
    case Kind::Date: return dateText(r, c.source, false);
    case Kind::DateTime: return dateText(r, c.source, true);
    case Kind::Text: break;
    }
    return r.str(QString::fromLatin1(c.source));
}

void headings(office::Workbook& b, int sheet, const QString& userBranch, const QString& title, const std::vector<Column>& cols,
              bool repatriation) {
    b.set(sheet, 0, 0, QStringLiteral("Branch : ") + userBranch);
    b.set(sheet, 0, 4, title);
    // A column without a heading is skipped but still counts, so the headings after it keep their
    // positions.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].heading) b.set(sheet, 2, int(i), QString::fromLatin1(cols[i].heading));
    // Goes one past the last listed column, at index 52 for the member list.
    if (repatriation) b.set(sheet, 2, int(cols.size()), QStringLiteral("Repatriation"));
}

}  // namespace

bool allBranches(const QString& userBranch) {
    // Upper-casing makes the match independent of case. A user of one of these branches sees the
    // funerals of all branches.
    const QString u = userBranch.toUpper();
    return u == QLatin1String("FINANCE") || u == QLatin1String("WORKSHOP") || u == QLatin1String("HEAD OFFICE");
}

// Fills both sheets and the CSV lines in one pass over the funerals, ordered by LowerDate. Each
// funeral goes to one sheet only.
Returns weeklyReturns(db::Connection& c, const QString& userBranch, const QString& policyType, const QString& repatriation,
                      const QDate& last) {
    Returns out;
    office::Workbook& b = out.book;
    b.sheets = {QStringLiteral("Sheet1"), QStringLiteral("Sheet2")};
    b.landscape = true;
    headings(b, 0, userBranch, QStringLiteral("Members Weekly Returns"), memberColumns(), true);
    headings(b, 1, userBranch, QStringLiteral("Cash Weekly Returns"), cashColumns(), false);

    const bool all = allBranches(userBranch);
    QString sql = QStringLiteral("select * from funeral where LowerDate < ? and LowerDate > ?");
    // Both limits are strict. For a last day of 8 March the window runs from 00:01 on 1 March to
    // 23:59 on 8 March.
    db::Params params{at(last, 23, 59), at(last.addDays(-7), 0, 1)};
    if (!all) {
        sql += QStringLiteral(" and Branch = ?");
        params << userBranch;
    }
    sql += QStringLiteral(" order by LowerDate, tranid");
    const db::Result r = c.query(sql, params);

    out.policyLines << QStringLiteral(
                           "Auth No , Deceased , Date , Amount , body tag, Mortuary , Transport , Vehicle , Coffin Price , Coffin , "
                           "Cremation , Tent Chairs , P/A System , Toilet , Mortuary Fee , Lowering Device , Programmes , Flowers , "
                           "Flowers Desc , TombStone, TombStone No ,")
                           + QStringLiteral("Shroud , Wooden Cross , Bodybag , Blanket , Telephone , Admin Fee , Handling Fee , "
                                            "Service Fee , After Hours In, After Hours Out , Body Preparation, Coffin Stand , Vat");
    out.memberLines << QStringLiteral("Auth No , Member , Deceased , Date , Amount , Mortuary ,");

    // Each sheet has its own counter, so neither gets gaps from rows that went to the other.
    // Headings stand in row 2 and row 3 stays empty.
    int memberRow = 4, cashRow = 4;
    // The amounts are compared as text, so "12000" without its decimals would not match.
    static const QStringList repatriated = {"17000.00", "12000.00", " 12000.00", " 17000.00"};
    for (const db::Row& row : r) {
        // The server's comparison ignores case and trailing blanks; the branch must match exactly.
        if (!all && row.str(u"Branch") != userBranch) continue;
        // The type must equal policyType exactly; a funeral of any other type goes to the cash
        // sheet and gets no CSV line.
        const bool policy = row.str(u"FunType") == policyType;
        const auto& cols = policy ? memberColumns() : cashColumns();
        const int sheet = policy ? 0 : 1;
        const int rowNo = policy ? memberRow++ : cashRow++;
        for (size_t i = 0; i < cols.size(); ++i) {
            const QString v = valueOf(row, cols[i]);
            if (!v.isEmpty()) b.set(sheet, rowNo, int(i), v);
        }
        if (!policy) continue;
        // Column 52 is the one headings() titled Repatriation, just past the 52 listed columns.
        if (repatriated.contains(row.str(u"invamount"))) b.set(0, rowNo, 52, repatriation);
        QStringList line;
        for (const char* col : kPolicyFile) {
            if (!col) line << QString();
            else if (QLatin1String(col) == QLatin1String("DeathDate")) line << dateText(row, col, false);
            else line << row.str(QString::fromLatin1(col));
        }
        out.policyLines << joined(line);
    }
    return out;
}

// ---- the two reports ----------------------------------------------------------

namespace {

// A workbook put in place is opened for the operator; the summary names it
// among the run's files either way.
void showWorkbook(Context& ctx, const QString& path) {
    // A failed open only adds a note; the file has been committed by then and the run goes on.
    if (!office::open(path))
        ctx.notes << QStringLiteral("workbook %1: written; no spreadsheet program opened it").arg(QDir::toNativeSeparators(path));
}

// Writes the seven days that end on the picked date as seven CSV files and one workbook. The date
// and the operator's right to the branch are settled before the query runs.
void arrangements(Context& ctx) {
    const QDate picked = ctx.in.date("dt77");
    if (!picked.isValid()) throw Skip(QStringLiteral("no date given"));
    const QString typed = ctx.in.text("ComboBox158");
    const QString branch = reportedBranch(typed);
    if (const QString why = allow::branch(ctx.session, branch); !why.isEmpty()) throw Skip(QStringLiteral("%1: %2.").arg(branch, why));
    // When the fallback branch was used, the combo box is changed to show the branch that is
    // really reported.
    if (branch != typed)
        ctx.onControl<QComboBox>("ComboBox158", [branch](QComboBox* c) { c->setEditText(branch); });

    // The whole week first: the workbook is written before any day file.
    const std::vector<Arrangement> rows = weekRows(ctx.db, branch, picked.addDays(-6), picked);
    ctx.check();
    office::Workbook book;
    for (int i = 1; i <= 7; ++i) book.sheets << QStringLiteral("Sheet%1").arg(i);
    book.landscape = false;
    struct DayOut { QString name; QDate day; QStringList lines; };
    std::vector<DayOut> files;
    QStringList faults;
    for (int k = 1; k <= 7; ++k) {
        const QDate d = picked.addDays(-(k - 1));
        // The clock is read anew for each day, so the names may or may not differ, depending on
        // how long a day takes to build.
        const QTime now = sysinfo::now().time();
        const Day day = daySchedule(branch, d, rows);
        // The same bad estimate can be reported for several days of the week; the operator gets it
        // once.
        for (const QString& f : day.faults)
            if (!faults.contains(f)) faults << f;
        files.push_back({fileName(QStringLiteral("Funeral_arrang_"), {now.hour(), now.minute(), now.second()}, QStringLiteral("-"),
                                  QStringLiteral(".csv")),
                         d, dayFileLines(branch, d, day.slots)});
        // The loop runs backwards in time but the sheets run forwards: with 10 March picked, k = 1
        // fills Sheet7 with the 10th and k = 7 fills Sheet1 with the 4th.
        const auto cells = daySheet(7 - k, branch, ctx.session.UserBranch, d, day.slots);
        book.cells.insert(book.cells.end(), cells.begin(), cells.end());
    }
    // Days begun in the same second: the name holds the day written last, an
    // earlier day is kept under the name plus its date.
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (files[j].name == files[i].name) {
                const QDate& d = files[i].day;
                // Dropping four characters removes ".csv", so the date lands before the extension.
                files[i].name = files[i].name.chopped(4) + QStringLiteral("_%1-%2-%3.csv").arg(d.year()).arg(d.month()).arg(d.day());
                break;
            }
    const QString workbookName = fileName(QStringLiteral("Funeral_arrang_"), {picked.year(), picked.month(), picked.day()},
                                          QStringLiteral("-"), QStringLiteral(".xlsx"));

    // Every file is filled before the first is put in place: a workbook that
    // cannot be made or a line the code page refuses leaves none of them.
    // The deceased of the week: the owner reads these alone.
    ReportFile workbook(workbookName);
    workbook.write(office::bytes(book, workbook.path()));
    // The filled files are held here until the commit loop, so a failure on the seventh day comes
    // before the first commit.
    std::vector<std::unique_ptr<ReportFile>> outs;
    for (const DayOut& f : files) {
        ctx.check();
        outs.push_back(std::make_unique<ReportFile>(f.name));
        for (const QString& l : f.lines) outs.back()->line(l);
    }
    for (auto& out : outs) ctx.commit(*out);
    showWorkbook(ctx, ctx.commit(workbook));
    ctx.audit(QStringLiteral("Report, Branch : Funeral arrangements."));
    // Steps the form back a week once the files are committed. After a run for 4 to 10 March it
    // shows 3 March, so the next run joins on without gap or overlap.
    ctx.onControl<QDateEdit>("dt77", [picked](QDateEdit* e) { e->setDate(picked.addDays(-7)); });
    for (const QString& f : faults) ctx.shown(f);
}

void lastWeek(Context& ctx) {
    const QDate last = ctx.in.date("FunDay2");
    if (!last.isValid()) throw Skip(QStringLiteral("no date given"));
    // Shows the operator the first day of the window, the same seven days back that weeklyReturns
    // uses.
    ctx.onControl<QDateEdit>("FunDay3", [last](QDateEdit* e) { e->setDate(last.addDays(-7)); });
    const Session& s = ctx.session;
    // The amount stays text, since it is only copied into the sheet; the fixed value serves when
    // the configuration has no entry.
    const QString repatriation =
        s.config.contains(QStringLiteral("Repatriation")) ? s.config.value(QStringLiteral("Repatriation")) : QStringLiteral("4385.97");
    // A locked operator's returns are its branch's, wherever it works.
    const QString reported = branchLocked(s) ? lockOf(s).branch : s.UserBranch;
    // The install name followed by " Policy" is the funeral type that separates the member sheet
    // from the cash sheet.
    const Returns r = weeklyReturns(ctx.db, reported, s.installName + QStringLiteral(" Policy"), repatriation, last);
    ctx.check();
    const QDate today = sysinfo::today();
    // The deceased, their deaths and policies: the owner reads these alone.
    ReportFile workbook(fileName(QStringLiteral("FuneralLastWeek_"), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".xlsx")));
    workbook.write(office::bytes(r.book, workbook.path()));
    ReportFile policy(fileName(QStringLiteral("FuneralLastWeek_cash"), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".csv")));
    for (const QString& l : r.policyLines) policy.line(l);
    ReportFile member(fileName(QStringLiteral("FuneralLastWeek_Pol"), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".csv")));
    for (const QString& l : r.memberLines) member.line(l);
    // Commits begin only when all three files are filled. The workbook goes last, since its commit
    // yields the path that showWorkbook opens.
    ctx.commit(policy);
    ctx.commit(member);
    showWorkbook(ctx, ctx.commit(workbook));
    ctx.audit(QStringLiteral("Report, Branch : Funeral last week."));
}

}  // namespace

void install() { registerReports({{"CheckBox469", arrangements}, {"FunLastWeek", lastWeek}}); }

}  // namespace reports::funsched
