/*
 * Turns rows of the asset table into Asset values and back, saves them and lays out the report.
 * assetOf reads what kColumns selects, columns() gives the values to store, and assetRow()
 * describes the same columns to the edits functions, so a new column has to go into all four.
 * add() and edit() work inside db::inSave; they return expected refusals as text in Saved and let
 * other database errors through to the caller. report() only computes lines, which drawReport then
 * places on the canvas.
 */
#include "stock/Assets.h"

#include "platform/db/Db.h"
#include "platform/print/Canvas.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"

namespace stock::assets {

namespace {

// The space at the end matters: list() and read() append "where" or "order by" directly.
const QString kColumns = QStringLiteral(
    "select TranId, AssetNr, Branch, AssetDesc, SerialNr, Part1, Part2, Part3, Part4, Part5, Part6, Part7, Part1Serial, Part2Serial, "
    "Part3Serial, Part4Serial, Part5Serial, Part6Serial, Part7Serial, AssetComm, asscond, asserv, asservdate, asservcomm from asset ");

// Column names count from 1 and the arrays from 0: part(3) is "Part3" and part(3, "Serial") is
// "Part3Serial", both for index 2.
QString part(int k, const char* tail = "") { return QStringLiteral("Part") + QString::number(k) + QString::fromLatin1(tail); }

Asset assetOf(const db::Row& r) {
    Asset a;
    a.tranid = r.toInt(u"TranId");
    a.nr = r.str(u"AssetNr");
    a.branch = r.str(u"Branch");
    a.description = r.str(u"AssetDesc");
    a.serial = r.str(u"SerialNr");
    for (int k = 1; k <= 7; ++k) {
        a.parts[size_t(k - 1)] = r.str(part(k));
        a.partSerials[size_t(k - 1)] = r.str(part(k, "Serial"));
    }
    a.comments = r.str(u"AssetComm");
    a.condition = r.str(u"asscond");
    // Only a capital "Y" counts as yes; any other text reads as no.
    a.needsService = r.str(u"asserv") == QLatin1String("Y");
    a.serviceDate = r.date(u"asservdate");
    a.serviceComment = r.str(u"asservcomm");
    return a;
}

// The stored columns in the order the insert names them, with their values.
std::vector<std::pair<QString, db::Value>> columns(const Asset& a) {
    // Names and values travel in pairs, so add() can build its column list, marks and parameters
    // in one pass without their order drifting apart. TranId is left out, as the database assigns
    // it.
    std::vector<std::pair<QString, db::Value>> out = {{QStringLiteral("AssetNr"), a.nr}, {QStringLiteral("Branch"), a.branch}};
    for (int k = 1; k <= 7; ++k) out.push_back({part(k), a.parts[size_t(k - 1)]});
    for (int k = 1; k <= 7; ++k) out.push_back({part(k, "Serial"), a.partSerials[size_t(k - 1)]});
    out.push_back({QStringLiteral("AssetComm"), a.comments});
    out.push_back({QStringLiteral("AssetDesc"), a.description});
    out.push_back({QStringLiteral("SerialNr"), a.serial});
    out.push_back({QStringLiteral("asscond"), a.condition});
    out.push_back({QStringLiteral("asserv"), a.needsService ? QStringLiteral("Y") : QStringLiteral("N")});
    // An invalid date goes in as a null value, which values() turns into an empty text.
    out.push_back({QStringLiteral("asservdate"), a.serviceDate.isValid() ? db::Value(a.serviceDate) : db::Value()});
    out.push_back({QStringLiteral("asservcomm"), a.serviceComment});
    return out;
}

// Carries a refusal out of the save in edit(). It is thrown, not returned, so that inSave is left
// by an exception instead of ending as a completed save.
struct Refused {
    QString why;
};

}  // namespace

// "All" is matched exactly, capital included, and anything else is taken as a branch name, so a
// half-typed name lists nothing unless a branch is called that. TranId settles the order among
// equal numbers.
std::vector<Asset> list(db::Connection& c, const QString& filter) {
    std::vector<Asset> out;
    const db::Result rows = filter == QLatin1String("All") ? c.query(kColumns + QStringLiteral("order by AssetNr, TranId"))
                                                           : c.query(kColumns + QStringLiteral("where Branch = ? order by AssetNr, TranId"), {filter});
    out.reserve(rows.size());
    for (const db::Row& r : rows) out.push_back(assetOf(r));
    return out;
}

std::optional<Asset> read(db::Connection& c, qlonglong tranid) {
    const auto rows = c.query(kColumns + QStringLiteral("where TranId = ?"), {tranid});
    if (rows.empty()) return std::nullopt;
    return assetOf(rows.first());
}

// A refused asset comes back with tranid 0 and a reason; a stored one has its new key and no
// reason.
Saved add(db::Connection& c, const Asset& a) {
    Saved out;
    if (a.nr.isEmpty()) {
        out.refusal = text::kNoNumber;
        return out;
    }
    QStringList names, marks;
    db::Params p;
    for (const auto& [name, value] : columns(a)) {
        names << name;
        marks << QStringLiteral("?");
        p << value;
    }
    // The extra value belongs to the mark in "not exists" and must come last: the 23 columns take
    // the first 23 marks, the number looked for is the 24th.
    p << a.nr;
    // Looked for and written in one statement, so two workstations cannot
    // both add the number (the unique key stands behind it); in a save of its
    // own, so a lost answer is looked up rather than told "not saved".
    try {
        // exec gives the number of rows written. 0 means the number was found and nothing went in,
        // so lastInsertId is asked only after a real insert.
        out.tranid = db::inSave(c, [&] {
            return c.exec(QStringLiteral("insert into asset (") + names.join(QStringLiteral(", ")) + QStringLiteral(") select ") +
                              marks.join(QStringLiteral(", ")) + QStringLiteral(" from dual where not exists (select 1 from asset where AssetNr = ?)"),
                          p) == 0
                       ? qlonglong(0)
                       : qlonglong(c.lastInsertId());
        });
    } catch (const db::Error& e) {
        // 1062 is MySQL's duplicate key error, raised when another insert took the number first.
        // tranid is still 0 then, so the line below gives the same refusal as for a number that
        // was found.
        if (e.code() != 1062) throw;
    }
    if (out.tranid == 0) out.refusal = text::kInUse;
    return out;
}

namespace {
// Built at the first call and shared afterwards. The column names must equal the keys of values(),
// since both are compared by name; TranId is the row's key and no field.
const edits::Row& assetRow() {
    static const edits::Row row = [] {
        edits::Row r{QStringLiteral("asset"), QStringLiteral("TranId"), {}};
        auto add = [&](const QString& col, const QString& caption) { r.fields.push_back({col, caption}); };
        add(QStringLiteral("AssetNr"), QStringLiteral("Asset Number"));
        add(QStringLiteral("Branch"), QStringLiteral("Branch"));
        for (int k = 1; k <= 7; ++k) add(part(k), QStringLiteral("Part %1").arg(k));
        for (int k = 1; k <= 7; ++k) add(part(k, "Serial"), QStringLiteral("Part %1 Serial Nr").arg(k));
        add(QStringLiteral("AssetComm"), QStringLiteral("Comments"));
        add(QStringLiteral("AssetDesc"), QStringLiteral("Description"));
        add(QStringLiteral("SerialNr"), QStringLiteral("Serial Nr"));
        add(QStringLiteral("asscond"), QStringLiteral("Condition"));
        add(QStringLiteral("asserv"), QStringLiteral("Needs service"));
        // The one field with a conversion: values are compared as texts, but an empty date text
        // has to be written as null.
        r.fields.push_back({QStringLiteral("asservdate"), QStringLiteral("Service date"),
                            [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }});
        add(QStringLiteral("asservcomm"), QStringLiteral("Service comment"));
        return r;
    }();
    return row;
}
}  // namespace

edits::Values values(const Asset& a) {
    edits::Values v;
    for (const auto& [name, value] : columns(a)) v.insert(name, value.isNull() ? QString() : value.toString());
    // Replaces the text the loop stored for this column. The stored column reads with a time, so
    // the zeros are added; without them the same day would compare as different.
    v.insert(QStringLiteral("asservdate"),
             a.serviceDate.isValid() ? a.serviceDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString());
    return v;
}

// Reads through assetRow(), so its keys are those of values() and the two can be compared field by
// field.
std::optional<edits::Values> stored(db::Connection& c, qlonglong tranid) { return edits::read(c, assetRow(), tranid); }

// Writes an opened asset by comparing three states: the entries, the form as opened and the row as
// loaded, the latter two held in m.
Saved edit(db::Connection& c, const Session& s, const Asset& a, const edits::Memory& m) {
    Saved out;
    // Without a filled memory nothing tells the operator's changes from values that merely stand
    // in the form, so the save is refused.
    if (a.tranid <= 0 || !m.filled) {
        out.refusal = text::kNoAsset;
        return out;
    }
    if (a.nr.isEmpty()) {
        out.refusal = text::kNoNumber;
        return out;
    }
    const edits::Values entered = values(a);
    // The move row names the branch the form showed at opening, which is the one the operator
    // moved the asset from.
    const QString oldBranch = m.opened.value(QStringLiteral("Branch"));
    try {
        // The number is looked up only when it differs from the loaded one, and the asset's own
        // row is left out of that search. The look-up, the update and the move row share one save,
        // so they stand or fall together.
        return db::inSave(c, [&] {
            // A number changed here is one no other asset holds.
            if (entered.value(QStringLiteral("AssetNr")) != m.loaded.value(QStringLiteral("AssetNr")) &&
                !c.query(QStringLiteral("select TranId from asset where AssetNr = ? and TranId <> ?"), {a.nr, a.tranid}).empty())
                throw Refused{text::kInUse};
            Saved r;
            r.tranid = a.tranid;
            r.edit = edits::write(c, assetRow(), a.tranid, entered, m);
            // Thrown so that the save is abandoned; the catch below turns it into a refusal.
            if (r.edit.kind == edits::Saved::Gone) throw Refused{QStringLiteral("This asset no longer exists.")};
            // The move row only for a branch that went in.
            r.moved = r.edit.written.contains(QStringLiteral("Branch"));
            // Opened under branch A and saved under B, the asset gets a row with B as new and A as
            // old. The time is the database's, so the clocks of the workstations do not matter.
            if (r.moved)
                c.exec(QStringLiteral("insert into assetmove (assetnr, branchnew, branchold, movedate, `user`) "
                                      "values (?, ?, ?, current_timestamp, ?)"),
                       {a.nr, a.branch, oldBranch, s.UserName});
            return r;
        });
    } catch (const Refused& r) {
        out.refusal = r.why;
        return out;
    } catch (const db::Error& e) {
        // Another workstation gave an asset the number meanwhile.
        if (e.code() != 1062) throw;
        out.refusal = text::kInUse;
        return out;
    }
}

// --- the report ---

Report report(const std::vector<Asset>& assets) {
    Report r;
    r.fileLines << QStringLiteral("Asset Report.") << QStringLiteral(" ");
    const QString gap(5, QLatin1Char(' '));
    int page = 1, n = 4;
    auto put = [&](int line, bool bold, const QString& t) {
        r.items.push_back({page, line, bold, t});
        r.fileLines << t;
    };
    // Takes pointers, so the texts are not copied into the list. One name is enough to print a
    // line of three; the empty ones leave only their gaps.
    auto filled = [](std::initializer_list<const QString*> ps) {
        for (const QString* p : ps)
            if (!p->isEmpty()) return true;
        return false;
    };
    for (const Asset& a : assets) {
        put(n, true, a.branch + gap + a.nr);
        put(n + 1, false, QStringLiteral("Serial Nr   :   ") + a.serial);
        put(n + 2, false, QStringLiteral("Description :   ") + a.description);
        int i = n + 3;
        const auto& pt = a.parts;
        if (filled({&pt[0], &pt[1], &pt[2]})) put(i++, false, pt[0] + gap + pt[1] + gap + pt[2]);
        if (filled({&pt[3], &pt[4], &pt[5]})) put(i++, false, pt[3] + gap + pt[4] + gap + pt[5]);
        if (!pt[6].isEmpty()) put(i++, false, pt[6]);
        if (!a.comments.isEmpty()) put(i, false, a.comments);
        r.fileLines << QStringLiteral(" ");
        if (i > 60) {
            ++page;
            i = 1;
        }
        n = i + 2;
    }
    // A page break after the last asset starts no page of its own.
    r.pages = r.items.empty() ? 1 : r.items.back().page;
    return r;
}

// The title is drawn once, on the first page. The items must come in rising page order, as
// report() delivers them, because the canvas only moves forward.
void drawReport(print::Canvas& cv, const Report& r, int pitch) {
    print::Font f;
    f.name = QStringLiteral("Arial");
    f.size = 15;
    f.bold = true;
    cv.setFont(f);
    cv.text(10, pitch + 10, QStringLiteral("Asset Report."));
    f.size = 10;
    int page = 1;
    for (const Report::Item& it : r.items) {
        while (page < it.page) {
            cv.newPage();
            ++page;
        }
        f.bold = it.bold;
        cv.setFont(f);
        cv.text(10, it.line * pitch, it.text);
    }
}

// Half an hour past nine gives "asset_9_30.txt". The name carries no day, so it comes back at the
// same minute of another day.
QString reportName(const QTime& now) { return QStringLiteral("asset_%1_%2.txt").arg(now.hour()).arg(now.minute()); }

// The last line gets its line end too.
QByteArray windows1252(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) out += win1252::encode(line) + "\r\n";
    return out;
}

}  // namespace stock::assets
