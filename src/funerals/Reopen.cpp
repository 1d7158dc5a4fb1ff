// Reopening a saved arrangement: two statements (the row, then every list
// it chooses from), then the row written into the pages group by group.
#include "funerals/Reopen.h"

#include <QtCore/QHash>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePanel.h"
#include "funerals/FuneralRecord.h"
#include "funerals/Register.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "shell/Shows.h"

namespace funerals::reopen {

// Puts a saved funeral row back into the arrangement pages. load and loadOfDeceased fetch the row
// and hand it to loadRow, which reads the choice lists with readLists, refills the boxes, then
// writes the columns through Loader::put in a set order, running the page rules held in the shared
// Hooks object between the writes. A column that a rule can change is put after that rule, in
// places for a second time. The hooks are one static object, so a rule has to be set before a
// reopening to take part in it; an empty hook is skipped. loadRow ends by recording the row and
// the filled pages, which a later Save compares with.
Hooks& hooks() {
    static Hooks h;
    return h;
}

namespace {

namespace record = funerals::record;

// One coffin and the actual-coffin texts offered for it. coffinVariants upper-cases what it looks
// up but not this table, so a key with a lower-case letter would not match.
struct Variants {
    const char* coffin;   // upper-cased
    // An initializer_list does not own its array. This works because kVariants is a
    // brace-initialised aggregate at namespace scope, which keeps the arrays alive for the whole
    // run; a Variants filled in by a constructor or by assignment would be left pointing at a dead
    // array.
    std::initializer_list<const char*> items;
};

// The variants are plain texts, not stock rows, and are added after the stock descriptions in the
// actual-coffin box. Two coffins may share the same texts, as the 5FT and 4FT painted coffins do.
const Variants kVariants[] = {
    {"PLAIN DEAL COFFIN - 6FT", {"Chip - 6ft - Scall - Plain - Rope"}},
    {"PAINTED COFFIN - 6FT",
     {"Chip - 6ft - Flat Lid - Shell - Maluti", "Chip - 6ft - Flat Lid - Shell - Wallnut", "Chip - 6ft - Scall - Shell - Kiaat",
      "Chip - 6ft - Scall - Shell - Ironwood"}},
    {"FOIL COFFIN - FLAT LID",
     {"Mdf - Flat Lid - Foil - Ironwood - Cream Handles", "Mdf - Flat Lid - Foil - Kiaat - Cream Handles",
      "Mdf - Flat Lid - Foil - Oak - Cream Handles", "Mdf - Flat Lid - Foil - Wallnut - Cream Handles"}},
    {"FOIL COFFIN - RAISED OPEN FACED",
     {"Mdf - Rof - Foil - Ironwood - Cream Handles", "Mdf - Rof - Foil - Kiaat - Cream Handles", "Mdf - Rof - Foil - Oak - Cream Handles",
      "Mdf - Rof - Foil - Wallnut - Cream Handles"}},
    {"FOIL COFFIN - 3TIER",
     {"Mdf - 3Tier - Foil - Ironwood - Cream Handles", "Mdf - 3Tier - Foil - Kiaat - Cream Handles",
      "Mdf - 3Tier - Foil - Oak - Cream Handles", "Mdf - 3Tier - Foil - Wallnut - Cream Handles"}},
    {"FOIL COFFIN - CRUCIFIX",
     {"Mdf - 3Tier - Foil - Ironwood - Cream Handles", "Mdf - 3Tier - Foil - Kiaat - Cream Handles",
      "Mdf - 3Tier - Foil - Oak - Cream Handles", "Mdf - 3Tier - Foil - Wallnut - Cream Handles"}},
    {"PINE QUATRO COFFIN", {"Quatro - Pine - Fantacy", "Quatro - Pine - Light Stain"}},
    {"DOME CASKET TRANQUILITY",
     {"Casket - Super Dome - Magnificent - Cathederal", "Casket - Dome - Presidential - Tranquility",
      "Casket - Dome - Tranquility - Woven Leather"}},
    {"CASKET - SUPER DOME", {"Casket - Dome - Magnificent - Tranquility"}},
    {"CASKET - DOME", {"Casket - Dome - Excellance - Kiaat", "Casket - Dome - Pine - Light Stain", "Casket - Dome - Polished Pine"}},
    {"CASKET - 3TIER FOIL",
     {"Casket - 4Tier - Ironwood - Rs Bronze Handles", "Casket - 4Tier - Kiaat - Rs Bronze Handles",
      "Casket - 4Tier - Wallnut - Rs Gold Handles"}},
    {"PAINTED COFFIN - O/SIZE", {"Chip - O/Size - Scall - Sandlewood - Shell", "Chip - O/Size - Scall - Maluti - Shell"}},
    {"PAINTED COFFIN - 5FT", {"Scall - 4ft6 - Pine - Light Stain - Shell"}},
    {"PAINTED COFFIN - 4FT", {"Scall - 4ft6 - Pine - Light Stain - Shell"}},
    {"PAINTED COFFIN - 3FT", {"Scall - 3ft - Pine - Light Stain - Shell", "Scall - 3ft - White - Light Stain - Shell"}},
    {"PAINTED COFFIN - 2FT6", {"Scall - 3ft - Pine - Light Stain - Shell", "Scall - 3ft - White - Light Stain - Shell"}},
    {"PAINTED COFFIN - 2FT", {"Scall - 1ft9 - Pine - Light Stain - Shell", "Scall - 1ft9 - White - Light Stain - Shell"}},
    {"CASKET - 6FT PAINTED", {"Casket - Maluti - Rs Gold Handles", "Casket - Sandalwood - Rs Bronze Handles"}},
    {"FOIL RAISED OPEN FACED 6FT (ROF)",
     {"Mdf - Rof - Foil - Kiaat - Cream Handles", "Mdf - Rof - Foil - Ironwood - Cream Handles",
      "Mdf - Rof - Foil - Wallnut - Cream Handles", "Mdf - Rof - Foil - Oak - Cream Handles"}},
};

// The lists of one reading, by kind.
enum Kind { Shrouds = 1, Programmes, Coffins, Flowers, Places, Plans, Actual, Vehicles, OtherAuth, Drivers, Kinds };

// Replaces the entries and leaves nothing chosen. Qt selects the first entry when items go into an
// empty box, so without the reset to -1 a column with no saved value would look as if the first
// entry had been picked.
void refill(QComboBox* c, const QStringList& entries) {
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
}

// The entry equal to the text (the last such), else the text itself; an
// empty text clears the choice.
void chooseOrShow(QComboBox* c, const QString& v) {
    // Dropping the choice first makes the later setCurrentIndex a real change, so Qt signals it
    // even when the same entry was chosen before.
    c->setCurrentIndex(-1);
    if (v.isEmpty()) {
        if (c->isEditable()) c->setEditText(QString());
        return;
    }
    // Walks backwards so that the last of several equal entries wins. The comparison is exact,
    // including case.
    for (int i = c->count() - 1; i >= 0; --i)
        if (c->itemText(i) == v) {
            c->setCurrentIndex(i);
            return;
        }
    // A saved text that is no longer in the list still shows in an editable box. A box that is not
    // editable stays without a choice.
    if (c->isEditable()) c->setEditText(v);
}

// Writes columns of one row into the page controls. It holds references to the row and the panel,
// so it must not outlive the loadRow call that makes it.
class Loader {
public:
    // Indexes the record map by lower-cased column name, because callers spell columns in mixed
    // case, such as toChuOdo1 beside ToChuOdo2. The hash keeps pointers to the map's fields, so
    // those have to stay in place while the Loader is used.
    Loader(Shell& w, ViewArrange& v, const db::Row& row) : w(w), v(v), row(row), c(v.controls()) {
        for (const record::Field& f : record::fields()) byColumn.insert(QString::fromLatin1(f.column).toLower(), &f);
    }

    // The column's value into its field, as the record map says.
    void put(std::initializer_list<const char*> columns) {
        // Columns are written in the order given, and that order matters wherever a control's
        // change runs a rule that alters another control. A column the record map does not know is
        // passed over silently, so a misspelt name shows up only as a control that was not filled.
        for (const char* col : columns) {
            const record::Field* f = byColumn.value(QString::fromLatin1(col).toLower());
            if (!f) continue;
            // A choice box goes through chooseOrShow, so its list must be refilled before the
            // column is put; other forms are left to record::show.
            if (f->form == record::Form::Choice) {
                if (auto* box = c.get<QComboBox>(f->control)) chooseOrShow(box, str(col));
            } else {
                record::show(*f, row, c);
            }
        }
    }
    QString str(const char* col) const { return row.str(QString::fromLatin1(col)); }

    Shell& w;
    ViewArrange& v;
    const db::Row& row;
    const record::Controls& c;
    QHash<QString, const record::Field*> byColumn;
};

// Every list the row chooses from, in one statement.
std::vector<QStringList> readLists(Shell& w, const db::Row& row, bool drivers) {
    const Session& s = w.session;
    // Coffins are read for the arrangement's branch, while shrouds, programmes and flowers come
    // from the operator's branch. The two differ when an operator opens another branch's
    // arrangement.
    const QString rowBranch = row.str(u"Branch"), coffin = row.str(u"Coffin");
    // Each part of the union gives k, the list it belongs to, s, a sort text, o, the tranid, and
    // d, the text shown. With s empty a list comes in tranid order; the places sort by their name
    // and the actual coffins by StockCode.
    QString sql = QStringLiteral(
        "select 1 as k, '' as s, tranid as o, Description as d from stock where Branch = ? and StockCode like 'SH%' "
        "union all select 2, '', tranid, Description from stock where Branch = ? and StockCode like 'PR%' "
        "union all select 3, '', tranid, Description from stock where Branch = ? and StockCode like 'CF%' and canuse is null "
        "union all select 4, '', tranid, Description from stock where Branch = ? and (StockCode like 'WR%' or StockCode like 'FR%') "
        "union all select 5, GenericDescriptionENG, tranid, GenericDescriptionENG from generics where GenGroupID = 37 ");
    // The values are bound by position: operator, operator, row, operator, matching kinds 1 to 4.
    // Each clause added below that has a placeholder must append its value at the same point, or
    // all later ones shift.
    db::Params values{s.UserBranch, s.UserBranch, rowBranch, s.UserBranch};
    if (s.installName != QLatin1String("HVX")) sql += QStringLiteral("union all select 6, '', tranid, BranchDesc from generics where GenGroupID = 33 ");
    // The coffin filter below extends this last select, so nothing may be added to the statement
    // between the two. Unlike kind 3, this list has no canuse test, so it can hold coffins that
    // the ordinary coffin list leaves out.
    sql += QStringLiteral("union all select 7, StockCode, tranid, Description from stock where Branch = ? and StockCode like 'CF%' ");
    values << rowBranch;
    // For PLAIN DEAL COFFIN - 6FT the prefix length is 11, so descriptions starting with "PLAIN
    // DEAL " are read. A text shorter than six characters adds no filter and leaves all the
    // branch's CF stock in the list.
    if (const int n = coffinPrefix(coffin); n > 0) {
        sql += QStringLiteral("and Description like ? ");
        values << db::likeEscape(coffin.left(n)) + QLatin1Char('%');
    }
    sql += QStringLiteral("union all select 8, '', tranid, RegNr from vehicle where Available = 'Y' ");
    // An operator whose branch counts as all branches sees the available vehicles of every branch;
    // for others the branch test joins the vehicle select just added.
    if (!funerals::reg::allBranches(s.UserBranch)) {
        sql += QStringLiteral("and Branch = ? ");
        values << s.UserBranch;
    }
    // Only a cancelled arrangement asks for the deceased's uncancelled ones. loadRow makes the
    // same test before it uses the list.
    if (row.str(u"authcan") == QLatin1String("Y")) {
        sql += QStringLiteral("union all select 9, '', tranid, authno from funeral where DecId = ? and authcan is null ");
        values << row.str(u"DecId");
    }
    // The drivers are left out when the caller already has them in its boxes; their list then
    // comes back empty and must not be used for a refill.
    if (drivers)
        sql += QStringLiteral("union all select 10, '', tranid, name from users where lidno like '1%' and (traini like '01%' or traini like '1%') ");
    sql += QStringLiteral("order by k, s, o");
    // Kinds follows Drivers in the enum and is 11, so k from the query indexes the vector
    // directly. Slot 0 stays empty, and a new kind has to be added before Kinds.
    std::vector<QStringList> lists(Kinds);
    for (const db::Row& r : w.db().query(sql, values)) {
        const int k = int(r.toInt(u"k"));
        const QString d = r.str(u"d");
        // A list holds each entry once; the plans and the drivers are as stored.
        if (k == Plans || k == Drivers || k == OtherAuth || !lists[size_t(k)].contains(d)) lists[size_t(k)] << d;
    }
    return lists;
}

void setShown(std::initializer_list<QWidget*> ws, bool shown) {
    for (QWidget* x : ws) x->setVisible(shown);
}

}  // namespace

// Returns the variants in table order. The whole table is scanned, so a coffin entered twice would
// give the variants of both entries.
QStringList coffinVariants(const QString& coffin) {
    const QString up = coffin.toUpper();
    QStringList out;
    for (const Variants& v : kVariants)
        if (up == QLatin1String(v.coffin))
            for (const char* i : v.items) out << QString::fromLatin1(i);
    return out;
}

// "PINE QUATRO COFFIN" has 18 characters and gives 11, that is "PINE QUATRO"; a text of 6 to 10
// characters gives 6. The result does not exceed the text's length, so left(n) in readLists takes
// exactly n characters.
int coffinPrefix(const QString& coffin) {
    if (coffin.size() > 10) return 11;
    if (coffin.size() >= 6) return 6;
    return 0;
}

bool load(Shell& w, ViewArrange& v, qlonglong tranid) {
    const db::Result found = w.db().query(QStringLiteral("select * from funeral where tranid = ?"), {tranid});
    if (found.empty()) {
        // The pages still show the arrangement before, not the one chosen: they save nothing.
        v.filled.clear();
        // Stays off until loadRow fills the pages from a row and enables it again.
        v.SaveFunArr->setEnabled(false);
        dialogs::current().error(QStringLiteral("Arrangement %1 is not on file: nothing was opened.").arg(tranid));
        return false;
    }
    return loadRow(w, v, found.first());
}

// Both early returns come before loadRow, so the pages are untouched in those cases.
qlonglong loadOfDeceased(Shell& w, ViewArrange& v, const QString& decid) {
    // A blank number stops here, since the query could otherwise match an arrangement that was
    // itself saved with a blank DecId.
    if (decid.trimmed().isEmpty()) return 0;
    const db::Result found = w.db().query(QStringLiteral("select * from funeral where DecId = ? order by tranid limit 1"), {decid});
    if (found.empty()) return 0;
    loadRow(w, v, found.first());
    return found.first().toInt(u"tranid");
}

// Works through the numbered steps in order: lists, reset, columns with their rules, then the
// snapshot for Save. Several steps read back controls that an earlier step wrote, so moving a put
// can change what a later test sees.
bool loadRow(Shell& w, ViewArrange& v, const db::Row& row) {
    const Session& s = w.session;
    // One entry or none in ComboBox151 means the drivers have not been loaded yet. The same test
    // guards the refill below, and the two must agree, or an empty list would replace the drivers.
    const std::vector<QStringList> lists = readLists(w, row, v.ComboBox151->count() < 2);
    Loader l(w, v, row);
    Hooks& h = hooks();

    // Lists of the row's branch and of the operator's, each entry once.
    if (s.installName != QLatin1String("HVX")) refill(v.PolTipe, lists[Plans]);
    refill(v.Shroud, lists[Shrouds]);
    refill(v.ComboBox112, lists[Shrouds]);
    refill(v.ProgTipe, lists[Programmes]);
    // Special Order is not taken from stock, so it is added by hand. ComboBox105 also gets a blank
    // first entry.
    refill(v.Coffin, QStringList{QStringLiteral("Special Order")} + lists[Coffins]);
    refill(v.ComboBox105, QStringList{QString(), QStringLiteral("Special Order")} + lists[Coffins]);
    refill(v.Flower, lists[Flowers]);
    refill(v.ComboBox106, lists[Flowers]);
    for (QComboBox* place : {v.ComboBox108, v.ComboBox109, v.ComboBox110}) refill(place, lists[Places]);
    if (v.ComboBox151->count() < 2) {
        refill(v.ComboBox151, lists[Drivers]);
        refill(v.ComboBox152, lists[Drivers]);
    }

    // The pages start from nothing of the arrangement shown before.
    for (QLineEdit* e : {v.Edit191, v.Edit190, v.Edit189, v.Edit188, v.FunBal, v.Edit169}) e->clear();
    for (QComboBox* box : {v.ComboBox105, v.ComboBox189, v.Coffin}) box->setCurrentIndex(-1);
    v.Label1500->hide();
    v.state.loaded(row.toInt(u"tranid"));
    v.Edit206->setEnabled(s.UserBranch == QLatin1String("Finance") || v.administrator());
    // This sets the starting state. The credit test in step 8 can only switch AuthNo off again, so
    // it has to come later.
    shows::enabled(v.AuthNo, s, 24);
    v.DevProb->hide();
    v.ViewRec->setEnabled(true);
    v.Button62->show();
    v.Button353->show();
    v.Label889->clear();
    v.Label890->clear();
    v.CheckBox61->setChecked(false);

    // 1-3: the fund flags, page 1 up to the funeral type, the referring member.
    l.put({"notent", "nogroc"});
    l.put({"LidNo", "authno"});
    // Copies the control's text, so it must follow the put of authno.
    v.Label1650->setText(v.AuthNo->text());
    l.put({"MortNo", "Branch", "DateRec", "DecName", "DecId", "DecGend", "DeathCause", "DeathDate", "DeathAddress", "decarea", "dectown",
           "FunType"});
    // The count lives in the session and would otherwise carry over from whatever was done before
    // this reopening.
    w.session.cardcount = 0;
    l.put({"membpack"});

    // 4: the tenant's own policy shows the member upgrade, any other funeral the package.
    const bool policy = l.str("FunType") == s.installName + QStringLiteral(" Policy");
    setShown({v.Label1653, v.Label1654, v.Label1655, v.Label1656, v.Label1657, v.Label1658, v.Label1667, v.Label1920, v.Label1926,
              v.Label1927, v.Label1928, v.Label1929, v.ComboBox105, v.ComboBox106, v.ComboBox107, v.ComboBox112, v.Edit406, v.Edit407,
              v.Edit408, v.Edit409, v.Edit410, v.Edit437, v.FunBal, v.CheckBox441, v.CheckBox449},
             policy);
    setShown({v.CheckBox541, v.CheckBox542, v.ComboBox259, v.Label2617, v.Edit755, v.Label2618}, !policy);

    // 5-6: policy, value, the repatriation amount, the person reporting, the funeral vehicle, the quote flag.
    l.put({"MemType", "Value"});
    // Tests the controls rather than the row, so MemType and Value are put first. The value is
    // compared as text: 12000 with Economy gives 4385.97, while 12000.00 would leave the amount
    // empty.
    v.Edit169->setText(v.FunValue->text() == QLatin1String("12000") && v.PolTipe->currentText() == QLatin1String("Economy")
                           ? QStringLiteral("4385.97")
                           : QString());
    l.put({"ReportName", "ReportId", "ReportRel", "ReportPhone", "VehType", "VehReg", "VehCost", "quote"});

    // 7: the commissions' fixed amounts with their boxes; an amount a box's rule empties is written again.
    l.put({"funcomm", "funcomm2"});
    struct Commission { QLineEdit* amount; QCheckBox *pay, *fixed; const char* column; };
    for (const Commission& k : {Commission{v.Edit168, v.CheckBox36, v.CheckBox37, "funcomm"},
                                Commission{v.Edit353, v.CheckBox352, v.CheckBox354, "funcomm2"}}) {
        // The saved amount alone decides both boxes: text in it ticks them, an empty one unticks
        // them.
        const bool on = !k.amount->text().isEmpty();
        for (QCheckBox* b : {k.pay, k.fixed}) {
            const bool was = b->isChecked();
            b->setChecked(on);
            // The rule runs only for a box that really changed, as it would after an operator's
            // click. With both boxes off and an amount saved, it runs twice, once for each box.
            if (was != on && h.commission) h.commission(v, b);
        }
        if (on) setShown({k.pay, k.fixed, k.amount}, true);
        // Taken from the row, not from the control, because the rule may have emptied the control
        // by now.
        k.amount->setText(l.str(k.column));
    }

    // 8: cash or credit and the financial number; a cash funeral on credit
    // is authorised only once Finance has given its number.
    l.put({"credit", "finauth"});
    // All three controls were filled from the row by this point. A cash funeral on credit with an
    // empty Edit206 loses AuthNo; once a number is there, the state set at the start stands.
    if (v.AuthNo->isEnabled() && v.FunTipe->currentText().toUpper() == QLatin1String("CASH FUNERAL") &&
        v.ComboBox35->currentText().toUpper() == QLatin1String("CREDIT") && v.Edit206->text().isEmpty())
        v.AuthNo->setEnabled(false);

    // 9-11: tag, branch transfer, coffin stock number, crew, size, kilometres.
    l.put({"bodytag", "bodtranodo1", "bodtranodo2", "bodtranest", "cofitem", "fundrv", "funass"});
    {
        const qlonglong size = row.toInt(u"CofSize");
        QCheckBox* boxes[] = {v.CheckBox1, v.CheckBox2, v.CheckBox3, v.CheckBox4, v.CheckBox5};
        // All five are cleared before one is ticked, so the size rule does not meet a box left
        // over from the arrangement shown before. Size 3 ticks CheckBox3; a size outside 1 to 5
        // ticks none and runs no rule.
        for (int i = 0; i < 5; ++i) boxes[i]->setChecked(false);
        for (int i = 0; i < 5; ++i)
            if (size == i + 1) {
                boxes[i]->setChecked(true);
                if (h.coffinSize) h.coffinSize(v, boxes[i]);
            }
    }
    l.put({"KmIn1", "KmIn2", "KmInCost", "KmOut1", "KmOut2", "KmOutCost"});

    // 12: page 2's goods with the legs' dates and times among them.
    l.put({"Coffin", "CofCost"});
    // Both keep the saved coffin cost from the row, whatever a rule later does to the cost on the
    // page.
    v.OldCoffinam->setText(l.str("CofCost"));
    v.oldcoffinam2->setText(l.str("CofCost"));
    l.put({"NameCof", "CofNameCost", "TentChair", "tentref", "tentplace", "TentChairCost", "Public", "PublicCost", "MortDesc", "MortCost",
           "MortOut"});
    // Emptied here and refilled in step 15, once the coffin it depends on has settled.
    v.ComboBox189->clear();
    l.put({"Toilet", "ToiletCost"});
    {
        // The state before the put is kept so that the rule runs only when the saved value flips
        // the box.
        const bool was = v.CheckBox280->isChecked();
        l.put({"subtrip"});
        if (was != v.CheckBox280->isChecked() && h.subTrip) h.subTrip(v);
    }
    l.put({"MortToHome", "morttohomeend", "bodtrandt1", "bodtrandt2", "bodtrandt3", "HomeToChurch", "tttimes2", "ChurchToGrave", "tttimes3",
           "LowerPlace", "LowerDate", "LowerCost", "GraveTentDesc", "GraveTentCost", "ProgType", "ProgAmount", "ProgCost", "FlowerDesc",
           "FlowerCost"});
    if (h.flowerAmount) h.flowerAmount(v);
    // FlowerCost is put again because the flower rule has just run and may have worked out a cost
    // of its own.
    l.put({"FlowerCost", "StoneDesc", "StoneCost", "Shroud", "ShroudCost", "Crossy", "CrossCost", "BodyBag", "BodyBagCost", "Blanket",
           "BlanketCost", "AdminFee", "AdminCost", "Handling", "HandlingCost", "Service", "ServiceCost", "AHIn", "AHInCost", "AHOut",
           "AHOutCost", "PrepareBody", "PrepareCost", "Grocery", "GroceryCost", "CofStand", "CofStandCost"});

    // 13: notes, invoice, arranger, the legs' estimates and readings, transport, totals, kind of funeral.
    l.put({"Remarks", "addcomm", "Invoice", "Arrange", "ArrangeRel", "tomortest", "tomortodo1", "tomortodo2", "tohomeest", "tohomeodo1",
           "tohomeodo2", "toShuEst", "toChuOdo1", "ToChuOdo2", "toGraEst", "ToGraOdo1", "ToGraOdo2", "MortHomeVeh", "TransAmount", "gpse",
           "gpsn", "sub", "vat", "cremate", "depen"});

    // 14: the member upgrade, the places, the cremation page, the package.
    l.put({"cofupname", "cofupam", "floupname", "floupam", "famvehname", "famveham", "famvehkm", "shroup", "shroupam", "crosspam", "travmtoh",
           "travhtoh", "travctog", "CremDoc1", "CremDoc2", "CremDoc3", "CremFee", "chapel", "pianist", "Attend", "urn", "membpack"});
    const QString package = l.str("package");
    // A package text of two characters or fewer counts as no package. The wording in the other
    // branch is tested again in step 19, so the two must stay the same.
    if (package.size() > 2) chooseOrShow(v.ComboBox259, package);
    else v.ComboBox259->setEditText(QStringLiteral("Not a package deal"));
    {
        // Both boxes are written before the rule runs, so it sees the saved pair and runs once
        // even when both changed.
        const bool low = v.CheckBox541->isChecked(), ex = v.CheckBox542->isChecked();
        l.put({"puplow", "pupex"});
        if ((low != v.CheckBox541->isChecked() || ex != v.CheckBox542->isChecked()) && h.packageOptions) h.packageOptions(v);
        // The options' rule gives the transfer amount its cents: the saved one stands.
        l.put({"TransAmount"});
    }

    // 15: the actual coffin among the branch's coffins of its kind and its variants.
    const QString coffin = v.Coffin->currentText();
    refill(v.ComboBox189, lists[Actual] + coffinVariants(coffin));
    if (coffin.toUpper() == QLatin1String("PLAIN DEAL COFFIN - 6FT")) v.ComboBox189->setEnabled(true);
    ui::pump();
    // Comes after the refill, which drops the choice; put earlier, the saved actual coffin would
    // be lost.
    l.put({"actcof"});
    v.Label1927->clear();
    v.Label1929->clear();
    l.put({"upgradetot"});

    // 16: management comments, the authorisation cancel, the workshop's bookings.
    l.put({"mancomm"});
    if (l.str("authcan") == QLatin1String("Y")) {
        v.Memo16->setPlainText(l.str("authcanres"));
        // A date that is not valid leaves the date and time blank, and the name is still shown.
        const QDateTime when = row.dateTime(u"authcanwhen");
        v.Label2065->setText(l.str("authcanwho") + QLatin1Char(' ') + (when.isValid() ? ui::shortDate(when.date()) : QString()) +
                             QLatin1Char(' ') + (when.isValid() ? when.time().toString(QStringLiteral("HH:mm:ss")) : QString()));
        // The list is in tranid order, so this names the earliest uncancelled arrangement of the
        // same deceased. With none, value(0) gives an empty text instead of failing.
        v.Label2066->setText(QStringLiteral("This auth cancelled. Please see auth : ") + lists[OtherAuth].value(0));
    } else {
        // Without this, the notes of a cancelled arrangement opened earlier would stay on screen
        // beside this one.
        v.Memo16->clear();
        v.Label2065->clear();
        v.Label2066->clear();
    }
    l.put({"bnveh", "bnlow", "bntent", "bngaz", "bnhig", "bncofst", "bnchu", "bnchair", "bncover", "bnvehcomm", "bnlowcomm", "bntentcomm",
           "bngazcomm", "bnhigcomm", "bncoffcomm", "bnchtrocomm", "bnchaircomm", "bncovcomm", "nogroc"});
    // Gets the row as well as the panel and runs after the bookings are on the page, so it can use
    // both.
    if (h.workshop) h.workshop(v, row);
    v.Panel140->hide();
    v.Panel20->hide();

    // 17: the sleep-out and the total; page 1 in front.
    l.put({"sleepam", "sleepo", "invamount"});
    // The other pages are hidden before the panel opens, so that page 1 is the one in front.
    for (QWidget* p : {v.Panel19, v.Panel23, v.FunArrP2, v.FunArrP3}) p->hide();
    w.openPanel(&v);
    v.FunArr->show();
    v.Label2003->hide();
    v.FunArr->raise();

    // 18: transfers, the workshop's authorisations, a cash funeral's package, the travel vehicles.
    l.put({"transveh1", "transodo1", "transodod1", "transveh2", "transodo2", "transodod2", "transveh3", "transodo3", "transodod3", "exmunveh1",
           "exmunodo1", "exmunodo11", "exmunveh2", "exmunodo2", "exmunodo22", "exmunauth", "ltaauth"});
    if (h.tracked) h.tracked(v, row);
    // Looked up by object name, and findChild gives null where the panel has no such field, hence
    // the test before clearing. The clearing follows the tracked rule, so a value it wrote in
    // these three does not stay.
    for (QLineEdit* km : {v.findChild<QLineEdit*>(QStringLiteral("Edit567")), v.findChild<QLineEdit*>(QStringLiteral("Edit570")),
                          v.findChild<QLineEdit*>(QStringLiteral("Edit573"))})
        if (km) km->clear();
    if (v.FunTipe->currentText().toUpper() == QLatin1String("CASH FUNERAL")) {
        setShown({v.Label2617, v.ComboBox259, v.Label2618, v.Edit755}, true);
        // Puts the saved text in place of the "Not a package deal" wording from step 14, so for a
        // cash funeral without a package the box ends up blank.
        v.ComboBox259->setEditText(package);
        v.Edit755->setText(l.str("membpack"));
    }
    refill(v.TravelInVeh, lists[Vehicles]);
    refill(v.TravelOutVeh, lists[Vehicles]);
    // Written a second time, after the rules and refills since step 5, so that the saved cost is
    // the one left on the page.
    l.put({"VehCost"});
    // The totals page's "Auth Cancel": an authorised arrangement, for Head Office.
    v.Button384->setVisible(!v.AuthNo->text().isEmpty() && s.UserBranch == QLatin1String("Head Office"));

    // 19: the travel page's kilometre rules; a package fixes the coffin.
    if (h.kilometres) h.kilometres(v);
    const QString chosen = v.ComboBox259->currentText();
    // isHidden asks whether the box itself was hidden, not whether it is on screen, so the test
    // holds while its page is not in front. The wording for no package is longer than five
    // characters and so needs its own comparison.
    const bool packageDeal = !v.ComboBox259->isHidden() && chosen.size() > 5 && chosen != QLatin1String("Not a package deal");
    if (packageDeal) v.ComboBox189->show();
    // Set both ways, so an arrangement without a package unlocks a coffin that the one before had
    // locked.
    v.Coffin->setEnabled(!packageDeal);
    ui::pump();
    // What a later Save compares the pages with: the row as read and the pages as filled.
    const edits::Values pages = v.pageValues();
    // The row is read for exactly the keys the pages gave, each key serving as both names of its
    // field, so the two sets can be compared one to one.
    std::vector<edits::Field> columns;
    for (auto it = pages.begin(); it != pages.end(); ++it) columns.push_back({it.key(), it.key()});
    // Has to stay behind every put, rule and pump; a page value changed after this snapshot would
    // look to Save like the operator's own edit.
    v.filled.fill(edits::valuesOf(row, columns), pages);
    v.SaveFunArr->setEnabled(true);
    return true;
}

}  // namespace funerals::reopen
