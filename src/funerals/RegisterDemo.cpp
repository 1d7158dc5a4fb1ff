// Demo arrangements for the register, made through the wizard's own pricing
// and saves: the periods around today, authorised ones whose goods left
// stock (Head Office may cancel an authorisation), and one whose
// authorisation was cancelled, its goods back in stock.
#include "funerals/DemoArrange.h"

#include <stdexcept>

#include "funerals/ArrangePricing.h"
#include "funerals/ArrangeRules.h"
#include "funerals/ArrangeSave.h"
#include "funerals/AuthCancel.h"
#include "platform/db/Db.h"
#include "shared/Session.h"
#include "stock/Api.h"

namespace funerals {

namespace demo {

namespace {

// A control that was never set reads as empty text, so the rows below need to set only what they
// use.
QString text(const record::Page& p, const char* control) { return p.value(QString::fromLatin1(control)).toString(); }

// A preset replaces what the page already holds for the same control.
void applyPresets(record::Page& p, const presets::Writes& writes) {
    for (const auto& [control, value] : writes) p.insert(control, value);
}

// Page 2's Next: the itemised total with its VAT, or a package deal's price.
void price(record::Page& p) {
    // Reads the amounts from the page and writes the results back to it, so it has to run before
    // input() collects the columns for a save.
    pricing::Result r;
    const QString package = text(p, "ComboBox259");
    // A package with a price of its own needs only Edit194 and the two check boxes; anything else
    // is priced from the page's single amounts.
    if (pricing::packagePrice(package)) {
        r = pricing::packagePricing({{QStringLiteral("Edit194"), text(p, "Edit194")}}, package, p.value(QStringLiteral("CheckBox541")).toBool(),
                                    p.value(QStringLiteral("CheckBox542")).toBool());
    } else {
        pricing::Fields in;
        for (const char* f : pricing::kPageFields) in.insert(QLatin1String(f), text(p, f));
        for (const char* f : pricing::kUpgradeFields) in.insert(QLatin1String(f), text(p, f));
        for (const char* f : {"PolTipe", "FunValue", "Label1927"}) in.insert(QLatin1String(f), text(p, f));
        r = pricing::pagePricing(in, pricing::Options{});
    }
    // Thrown before any result is written, naming the field at fault, so a mistyped demo amount
    // stops the seed instead of being saved as a wrong total.
    if (!r.ok()) throw std::logic_error("A demo arrangement's " + r.notAmount.toStdString() + " holds no amount.");
    for (auto it = r.writes.cbegin(); it != r.writes.cend(); ++it) p.insert(it.key(), it.value());
}

// What Save hands the save, read from the pages as the button reads them.
saving::Input input(const record::Page& p, bool first) {
    // Used for both saves of an arrangement: first is true when arrange() creates the row and
    // false when authorise() saves it again.
    saving::Input in;
    in.newArrangement = first;
    in.mainTenant = true;
    in.funBranch = text(p, "FunBranch");
    // Burial and cremation can store different columns, so the choice on the page is settled
    // before the columns are collected.
    const bool cremation = text(p, "ComboBox34") == QLatin1String("Cremation");
    in.columns = saving::columnsFor(first, cremation, [&](const record::Field& f) { return record::read(f, p); });
    in.vehReg = text(p, "VehReg");
    in.decName = text(p, "FunName");
    in.decId = text(p, "FunId");
    // The date and the time of the church-to-grave leg come from two controls and are joined here,
    // for example the funeral's day with 11:00.
    in.departure = QDateTime(p.value(QStringLiteral("ChurchToGrave")).toDate(), p.value(QStringLiteral("T5")).toTime());
    in.finauth = text(p, "Edit206");
    in.authNo = text(p, "AuthNo");
    // In arrange() both numbers are empty. In authorise() AuthNo already holds the new number
    // while Label1650 is still empty, and that difference is what the save is given to see.
    in.loadedAuthNo = text(p, "Label1650");
    in.coffinPage2 = text(p, "Coffin");
    in.goods = saving::goodsOf([&](const char* control) { return text(p, control); }, false);
    return in;
}

// Any refusal becomes an exception, since the demo has no user to show it to. A refused
// authorisation is not a refusal in this sense: it comes back in the outcome, and authorise()
// deals with it.
saving::Outcome saved(db::Connection& c, const Session& s, StockApi& stock, const saving::Input& in) {
    const saving::Outcome out = saving::save(c, s, stock, in);
    if (out.refusal != saving::Refusal::None) throw std::logic_error(saving::refusalText(out.refusal, in).toStdString());
    return out;
}

}  // namespace

// A session put together without a login. All 145 positions of the rights text are set to 1, so
// the demo's saves are not held up by a missing right. The tenant has to match the one whose
// preset tables arrange() reads.
Session operatorOf(const QString& name, const QString& branch) {
    Session s;
    s.tenant = Tenant::Korvel6;
    s.UserName = name;
    s.UserBranch = branch;
    s.storedRights = [] { return QString(145, QLatin1Char('1')); };
    s.mymac = QStringLiteral("DEMO");
    s.loggedIn = true;
    return s;
}

// Gives every date control today's date, so that none is empty when the columns are read. The seed
// then overwrites the dates it cares about, and the others, such as Tent and Toilet, stay on
// today.
record::Page opened(const QDateTime& now, const QString& branch) {
    record::Page p;
    p.insert(QStringLiteral("FunBranch"), branch);
    for (const char* d : {"FunRec", "DeathDate", "Tent", "PublicAdd", "Toilet", "LowerDate", "AhIn", "AhOut", "MortOut", "MortToHome",
                          "HomeToChurch", "ChurchToGrave", "dt51"})
        p.insert(QLatin1String(d), now.date());
    p.insert(QStringLiteral("dt52"), now.time());
    p.insert(QStringLiteral("dt54"), now.time());
    // With this text the page is priced item by item in price().
    p.insert(QStringLiteral("ComboBox259"), QStringLiteral("Not a package deal"));
    return p;
}

// The order matters: the presets fill in vehicle and coffin values, price() works from the filled
// page, and only then is the page saved. A preset may therefore replace a value the caller has
// set.
qlonglong arrange(db::Connection& c, const Session& s, StockApi& stock, record::Page& p) {
    const presets::Tables& t = presets::tablesFor(Tenant::Korvel6);
    applyPresets(p, presets::cashVehicle(t, text(p, "FunTipe"), text(p, "VehTipe")));
    applyPresets(p, presets::coffinFor(t.packageCoffins, text(p, "ComboBox259")));
    price(p);
    const saving::Outcome out = saved(c, s, stock, input(p, true));
    // The numbers given out by the save go back on the page, so that authorise() reads the
    // arrangement as it was stored.
    p.insert(QStringLiteral("MortNo"), out.mortNo);
    p.insert(QStringLiteral("InvNo"), out.invoice);
    return out.tranid;
}

// Saves the arrangement a second time with an authorisation number and a coffin from stock.
// Returns false, with Label1650 unchanged, when the save refuses the authorisation.
bool authorise(db::Connection& c, const Session& s, StockApi& stock, record::Page& p, qlonglong tranid, const QString& authNo) {
    // The pages as the arrangement was saved, for the save to tell what changed.
    const edits::Values before = saving::texts(input(p, false).columns);
    const QString coffin = input(p, false).goods.coffin;
    // Looks for the coffin in the arrangement's own branch, by its description.
    const QStringList free = stock.freeItems(c, stock::Find{stock::By::Description, coffin, text(p, "FunBranch")});
    // With no free coffin the list is empty and this sets an empty text; the save's outcome then
    // decides whether the arrangement is authorised.
    p.insert(QStringLiteral("ComboBox236"), free.value(0));
    p.insert(QStringLiteral("AuthNo"), authNo);
    price(p);
    saving::Input in = input(p, false);
    // Names the stored row this save belongs to; arrange() leaves it unset for a new one.
    in.funSel = tranid;
    in.filled.fill(before, before);
    if (saved(c, s, stock, in).authorisationRefused) return false;
    // Only after the save stands does the page count the number as the loaded one, as if the
    // arrangement had been reopened.
    p.insert(QStringLiteral("Label1650"), authNo);
    return true;
}

}  // namespace demo

void seedRegisterDemo(db::Connection& c, StockApi& stock) {
    // The first row's deceased marks the demo as present: when found, nothing is added, so a
    // repeated start makes no duplicates.
    if (!c.query(QStringLiteral("select tranid from funeral where DecName = 'Nomsa Khumalo' limit 1")).empty()) return;
    // Read once, so that all rows count their days from the same moment even when the seed runs
    // over midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // days counts from today and is negative for a past funeral. A null authno leaves the
    // arrangement unauthorised, and cancelled takes effect only on a row that was authorised.
    struct Row {
        const char* name; const char* gender; const char* id; const char* branch; int days;
        const char* reporter; const char* relation; const char* authno; bool cancelled;
    };
    // The offsets spread over the register's periods: 1, 2 and 5 days ahead fall in Next Week, 20
    // only in the longer future lists, -3 in Last Week, and -12 in Last Month but not Last Week.
    const Row rows[] = {
        {"Nomsa Khumalo", "Female", "4807160124081", "Borelo", 2, "Sipho Khumalo", "Son", "A1001", false},
        {"Johannes Botha", "Male", "3902105129088", "Borelo", 5, "Anna Botha", "Daughter", nullptr, false},
        {"Lerato Mahlangu", "Female", "6209250381085", "Castry", 1, "Thabo Mahlangu", "Son", nullptr, false},
        {"Andile Zulu", "Male", "5504035771084", "Borelo", -3, "Zanele Zulu", "Daughter", "A0998", true},
        {"Maria Pretorius", "Female", "4411300245086", "Castry", -12, "Johan Pretorius", "Son", "A0990", false},
        {"Samuel Nkosi", "Male", "7108186212084", "Borelo", 20, "Grace Nkosi", "Daughter", nullptr, false},
    };
    const Session cashier = demo::operatorOf(QStringLiteral("Borelo Cashier"), QStringLiteral("Borelo"));
    // Head Office also authorises and cancels for both branches below.
    const Session admin = demo::operatorOf(QStringLiteral("Administrator"), QStringLiteral("Head Office"));
    for (const Row& r : rows) {
        const QString branch = QString::fromLatin1(r.branch);
        // Decides the vehicle, the goods and the operator of the row.
        const bool borelo = branch == QLatin1String("Borelo");
        // The funeral's church-to-grave moment, from which the row's other dates are counted. For
        // days = 2 on 10 June it is 12 June 11:00, with the death on 7 June and FunRec on 8 June.
        const QDateTime grave(now.date().addDays(r.days), QTime(11, 0));
        record::Page p = demo::opened(now, branch);
        auto set = [&p](const char* control, const QVariant& value) { p.insert(QLatin1String(control), value); };
        // The page keeps a leg's date and time in separate controls, so one moment is split over
        // the two.
        auto at = [&set](const char* date, const char* time, const QDateTime& when) {
            set(date, when.date());
            set(time, when.time());
        };
        set("FunRec", grave.date().addDays(-4));
        set("FunName", QString::fromLatin1(r.name));
        set("FunId", QString::fromLatin1(r.id));
        set("FunGend", QString::fromLatin1(r.gender));
        set("FunCause", QStringLiteral("Natural"));
        set("DeathDate", grave.date().addDays(-5));
        set("ReportName", QString::fromLatin1(r.reporter));
        set("ReportRel", QString::fromLatin1(r.relation));
        set("ReportPhone", QStringLiteral("0825550101"));
        set("FunTipe", QStringLiteral("Cash Funeral"));
        set("ComboBox35", QStringLiteral("Cash"));
        set("ComboBox34", QStringLiteral("Funeral"));
        set("CheckBox2", true);
        set("VehTipe", QStringLiteral("Executive"));
        set("VehReg", borelo ? QStringLiteral("HVX 101 GP") : QStringLiteral("HVX 202 GP"));
        // The time controls are not numbered in the order of the legs: ChurchToGrave goes with T5
        // and LowerDate with T4. With the grave leg at 11:00, HomeToChurch is at 10:00 and
        // LowerDate at 12:00.
        at("MortOut", "T1", grave.addDays(-3));
        at("MortToHome", "T2", grave.addDays(-1));
        at("HomeToChurch", "T3", grave.addSecs(-3600));
        // This pair is what input() joins into the departure, so it has to be T5 here.
        at("ChurchToGrave", "T5", grave);
        at("LowerDate", "T4", grave.addSecs(3600));
        // The travel page's kilometre estimates of the three timed legs: the
        // Branch tab's funeral arrangement schedule lists the legs driven.
        set("Edit190", QStringLiteral("12"));
        set("Edit189", QStringLiteral("5"));
        set("Edit188", QStringLiteral("8"));
        // Borelo's goods as its stock holds them; Castry stocks no programmes, crosses or blankets.
        set("Coffin", QStringLiteral("Pine Casket Standard"));
        set("CoffinAm", QStringLiteral("4500.00"));
        set("Shroud", QStringLiteral("Shroud White"));
        set("ShroudAm", QStringLiteral("150.00"));
        // The goods must be ones the branch's stock holds, because authorising takes them out of
        // stock.
        if (borelo) {
            set("ProgTipe", QStringLiteral("Programmes 100 Colour"));
            set("ProgQuan", QStringLiteral("1"));
            set("ProgAm", QStringLiteral("450.00"));
            set("Flower", QStringLiteral("Roses"));
            set("FlowerAm", QStringLiteral("300.00"));
            set("Cross", QStringLiteral("Wooden Cross"));
            set("CrossAm", QStringLiteral("250.00"));
            set("Blanket", QStringLiteral("1"));
            set("BlanketAm", QStringLiteral("80.00"));
        } else {
            set("Flower", QStringLiteral("Wreath Lilies"));
            set("FlowerAm", QStringLiteral("250.00"));
        }
        set("Arrange", QString::fromLatin1(r.reporter));
        set("Arrangerel", QString::fromLatin1(r.relation));
        set("FunCom", QStringLiteral("Service at the family home."));
        // Head Office arranges for Castry, which has no operator of its own in the demo.
        const qlonglong tranid = demo::arrange(c, borelo ? cashier : admin, stock, p);
        // Without a coffin of the branch in stock (a demo without stock) it stays unauthorised.
        if (!r.authno || !demo::authorise(c, admin, stock, p, tranid, QString::fromLatin1(r.authno))) continue;
        // Reached only when the authorisation above went through, so there is always one to
        // cancel.
        if (r.cancelled) {
            const authcancel::Outcome o = authcancel::cancel(c, admin, stock, tranid, QStringLiteral("The family moved the funeral to another group."),
                                                             admin.installName + QStringLiteral(" Policy"));
            // A cancel that does not go through ends the seed, as a refused save does, and the
            // rows after it are not made.
            if (o.result != authcancel::Result::Done) throw std::logic_error(authcancel::text(o).toStdString());
        }
    }
}

}  // namespace funerals
