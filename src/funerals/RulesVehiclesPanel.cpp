// The travel page's rules: the funeral vehicle with its cost, its free
// vehicles and the clash warning, the transport amount, the leg dates, the
// place check, the transfers and the kilometre costs, and the lowering
// devices free at the lowering moment.
#include "funerals/RulesVehiclesPanel.h"
#include "funerals/Reopen.h"

#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/FuneralRecord.h"
#include "funerals/RulesVehicles.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/UserLists.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"

namespace funerals {

namespace {

// Runs a function when the target gains or loses the focus. The type must be FocusIn or FocusOut,
// because a matching event is cast to QFocusEvent. The owner is the parent, so the hook goes when
// the owner does, and the target then no longer calls into it.
class FocusHook : public QObject {
public:
    FocusHook(QWidget* target, QObject* owner, QEvent::Type type, std::function<void()> fn)
        : QObject(owner), type_(type), fn_(std::move(fn)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // A list's own drop-down takes the focus and gives it back: that is
        // neither entering nor leaving the control (a pick would be lost).
        if (e->type() == type_ && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) fn_();
        // False lets the event go on to the widget, which still does its own focus handling.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> fn_;
};

// A list's change rule runs when the operator picks or types, not when code
// picks an entry.
void onPick(QComboBox* c, QObject* owner, const std::function<void()>& fn) {
    // The owner is the receiver, so the connection ends with the owner even if the list lives
    // longer.
    QObject::connect(c, &QComboBox::activated, owner, [fn](int) { fn(); });
    if (c->lineEdit()) QObject::connect(c->lineEdit(), &QLineEdit::textEdited, owner, [fn](const QString&) { fn(); });
}

// Empties a list and keeps its text.
void emptyList(QComboBox* c) {
    // Saved first, because clearing an editable list empties its text as well. It is put back
    // after the index, since setting the index to -1 would wipe it again.
    const QString text = c->currentText();
    c->clear();
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

QString policyFuneral(const Session& s) { return s.installName + QStringLiteral(" Policy"); }

}  // namespace

// Shows the wait panel for as long as this object is in scope. The destructor stops it on every
// way out, an early return or an exception included. Without a panel both ends do nothing.
PleaseWait::PleaseWait(Shell& w) : panel_(w.get<PleaseWaitPanel>()) {
    if (auto* p = static_cast<PleaseWaitPanel*>(panel_)) p->start();
}

PleaseWait::~PleaseWait() {
    if (auto* p = static_cast<PleaseWaitPanel*>(panel_)) p->stop();
}

void onExit(QWidget* target, QObject* owner, std::function<void()> fn) { new FocusHook(target, owner, QEvent::FocusOut, std::move(fn)); }
void onEnter(QWidget* target, QObject* owner, std::function<void()> fn) { new FocusHook(target, owner, QEvent::FocusIn, std::move(fn)); }

// Reads the view's controls while wiring, so the view must be built before this runs. The view is
// the parent and deletes the rules with itself.
PageRules::PageRules(Shell& shell, ViewArrange* view) : QObject(view), w(shell), v(view) {
    setObjectName(QStringLiteral("PageRules"));
    wireTravel();
    wirePage2();
    wireGoods();
}

// Finds the rules by the name the constructor sets, among the view's direct children only. Gives
// null when the view has none, so callers test the result. The name and the parent must both stay
// as they are for this to work.
PageRules* PageRules::of(QObject* view) {
    return dynamic_cast<PageRules*>(view->findChild<QObject*>(QStringLiteral("PageRules"), Qt::FindDirectChildrenOnly));
}

void installPageRules(Shell& w) {
    // The pointer is not kept: the view owns the object, and PageRules::of finds it again.
    w.laterWith<ViewArrange>([&w] { new PageRules(w, w.built<ViewArrange>()); });
    // A reopened arrangement's kilometre costs, once its readings are in.
    reopen::hooks().kilometres = [](ViewArrange& v) {
        if (PageRules* r = PageRules::of(&v)) r->reopenedKilometres();
    };
}

// Only reports the text; the result is true for any text. Callers here ignore it and stop by
// themselves.
bool PageRules::notWhole(const QString& text) {
    dialogs::current().error(QStringLiteral("'%1' is not a valid whole number.").arg(text));
    return true;
}

// Lists react to a pick or typed text, fields only when the operator leaves them, so a half-typed
// number is not reported as wrong.
void PageRules::wireTravel() {
    onPick(v->VehTipe, this, [this] { VehTipeChange(); });
    ui::onClick(v->CheckBox280, [this] { CheckBox280Click(); });
    onPick(v->VehReg, this, [this] { VehRegChange(); });
    onPick(v->ComboBox44, this, [this] { combobox44Change(); });
    // The transport amount is made from all four estimates, so leaving any one of them reckons it
    // again.
    for (QLineEdit* e : {v->Edit188, v->Edit189, v->Edit190, v->Edit191}) onExit(e, this, [this] { Edit191Exit(); });
    onExit(v->MortOut, this, [this] { MortOutExit(); });
    onExit(v->MortToHome, this, [this] { MortToHomeExit(); });
    onExit(v->T2, this, [this] { T2Exit(); });
    onExit(v->ChurchToGrave, this, [this] { ChurchToGraveExit(); });
    onPick(v->ComboBox108, this, [this] { combobox108Change(); });
    const record::Controls& c = v->controls();
    // The position in this array is the row given to TransferExit, whose own arrays must keep the
    // same order: row 0 is Edit566, which ends the row of Edit565 and Edit567.
    const char* ends[] = {"Edit566", "Edit569", "Edit572"};
    for (int row = 0; row < 3; ++row)
        if (QWidget* e = c.find(ends[row])) onExit(e, this, [this, row] { TransferExit(row); });
    onExit(v->KmIn1, this, [this] { KmIn1Exit(); });
    onExit(v->KmIn2, this, [this] { KmIn1Exit(); });
    onExit(v->KmOut1, this, [this] { KmOut1Exit(); });
    onExit(v->KmOut2, this, [this] { KmOut1Exit(); });
    // The "Home To Church" caption sets the leg's end time.
    struct Click : QObject {
        // A label has no click signal, so the release of a mouse button on it stands for one.
        std::function<void()> fn;
        Click(QObject* owner, std::function<void()> f) : QObject(owner), fn(std::move(f)) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) fn();
            return false;
        }
    };
    v->Label224->installEventFilter(new Click(this, [this] { Label224Click(); }));
}

// The church-to-grave leg: its date with the start and end times.
namespace {
struct Span {
    QDateTime start, end;
};
// Both times fall on the one date, so a leg from 23:00 to 01:00 has its end before its start. The
// clash parameters then take the start for both and test the single moment 23:00.
Span churchToGrave(const ViewArrange* v) {
    return {vehicles::moment(v->ChurchToGrave->date(), v->T5->time()), vehicles::moment(v->ChurchToGrave->date(), v->DateTimePicker3->time())};
}
}  // namespace

// Sets the vehicle's cost for the types that have a fixed one, then refreshes what else depends on
// the type: the vehicles on offer and the transport amount. "Own vehicle" and "hired" match in any
// capitals, "Executive" only as written. Other types leave the cost as it stands.
void PageRules::VehTipeChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString type = v->VehTipe->currentText();
        const QString upper = type.toUpper();
        if (upper == QLatin1String("OWN VEHICLE") || upper == QLatin1String("HIRED")) v->VehCost->setText(QStringLiteral("375"));
        else if (type == QLatin1String("Executive")) v->VehCost->setText(QStringLiteral("1500"));
        fillVehicles(v->CheckBox280->isChecked());
        Edit191Exit();
    });
}

// Offers the type's vehicles that are free during the church-to-grave leg; with subTrip the taken
// ones are offered too. The text in the field is kept, so a vehicle already on the arrangement
// stays even when the new list lacks it.
void PageRules::fillVehicles(bool subTrip) {
    emptyList(v->VehReg);
    const Session& s = w.session;
    const bool every = s.headOfficeLike();
    const Span leg = churchToGrave(v);
    // A new arrangement has nothing of its own to leave out, so 0 and an empty mortuary number are
    // passed. A saved one passes both, or its own leg and booking would count as a clash.
    const qlonglong self = v->state.NewFun ? 0 : v->state.FunSel;
    const QString own = v->state.NewFun ? QString() : v->MortNo->text();
    // The statement drops its branch placeholder when every branch is wanted, and the parameters
    // drop an empty branch. The flag and the empty text must therefore go together, or values and
    // placeholders no longer match.
    const db::Result r = w.db().query(vehicles::vehicleListSql(every),
                                      vehicles::vehicleListParams(v->VehTipe->currentText(), every ? QString() : s.UserBranch, leg.start,
                                                                  leg.end, self, own));
    const QString text = v->VehReg->currentText();
    for (const db::Row& row : r)
        if (row.toInt(u"taken") == 0 || subTrip) v->VehReg->addItem(row.str(u"regnr"));
    // Adding the first entry to an empty list selects it. Without this the field would show a
    // vehicle nobody picked.
    v->VehReg->setCurrentIndex(-1);
    v->VehReg->setEditText(text);
}

// Runs the whole type rule, so the cost and the transport amount are written again along with the
// list.
void PageRules::CheckBox280Click() { VehTipeChange(); }

// Shows the clash warning when the picked vehicle is busy during the leg. It asks the database
// again because the list may have been filled before the leg's date or times were changed.
void PageRules::VehRegChange() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString reg = v->VehReg->currentText();
        // With CheckBox280 ticked a taken vehicle is allowed, as in fillVehicles, so there is
        // nothing to warn about.
        if (v->VehReg->currentIndex() < 0 || reg.isEmpty() || v->CheckBox280->isChecked()) {
            v->Label1500->hide();
            return;
        }
        const Span leg = churchToGrave(v);
        const qlonglong self = v->state.NewFun ? 0 : v->state.FunSel;
        const QString own = v->state.NewFun ? QString() : v->MortNo->text();
        // The statement selects one expression without a table, so there is a row to read even
        // when nothing clashes.
        const bool taken = w.db().query(vehicles::vehicleTakenSql(), vehicles::takenParams(reg, leg.start, leg.end, self, own)).first().toInt(u"taken") != 0;
        if (!taken) {
            v->Label1500->hide();
        } else {
            v->Label1500->show();
            v->VehReg->setFocus();
        }
    });
}

// Fills ComboBox45 by the type in ComboBox44, with no clash test: busy vehicles are offered as
// well.
void PageRules::combobox44Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        emptyList(v->ComboBox45);
        const Session& s = w.session;
        const bool every = s.headOfficeLike();
        db::Params p;
        // The branch goes in before the type, in the order of the placeholders in the statement
        // below.
        if (!every) p << s.UserBranch;
        p << v->ComboBox44->currentText();
        const QString text = v->ComboBox45->currentText();
        for (const db::Row& row : w.db().query(QStringLiteral("select regnr from vehicle where ") +
                                                   (every ? QString() : QStringLiteral("branch = ? and ")) +
                                                   QStringLiteral("type = ? and available = 'Y' and funeral = 'Y' order by tranid"),
                                               p))
            v->ComboBox45->addItem(row.str(u"regnr"));
        v->ComboBox45->setCurrentIndex(-1);
        v->ComboBox45->setEditText(text);
    });
}

// Gathers the four legs, the funeral type, the vehicle type and the package, and has
// transportAmount make the amount. One estimate that is not a whole number stops it with a
// message, and Edit194 keeps its old amount.
void PageRules::Edit191Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        if (s.tenant != Tenant::Korvel6 && s.tenant != Tenant::Qrt) return;
        // An empty text is no whole number and would be reported below, so blanks become a typed
        // zero first.
        for (QLineEdit* e : {v->Edit191, v->Edit190, v->Edit189, v->Edit188})
            if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
        vehicles::TransportInput in;
        in.tenant = s.tenant;
        struct From {
            QLineEdit* estimate;
            QDateEdit* date;
            QTimeEdit* time;
            vehicles::Leg* leg;
        };
        // Each estimate goes with the date and start time of its own leg. The start matters for
        // the Qrt tenant, which charges more after hours.
        const From legs[] = {{v->Edit191, v->MortOut, v->T1, &in.toMortuary},
                             {v->Edit190, v->MortToHome, v->T2, &in.mortToHome},
                             {v->Edit189, v->HomeToChurch, v->T3, &in.homeToChurch},
                             {v->Edit188, v->ChurchToGrave, v->T5, &in.churchToGrave}};
        for (const From& f : legs) {
            const auto km = vehicles::wholeNumber(f.estimate->text());
            if (!km) {
                notWhole(f.estimate->text());
                return;
            }
            f.leg->km = *km;
            f.leg->start = vehicles::moment(f.date->date(), f.time->time());
        }
        const QString funeralType = v->FunTipe->currentText();
        in.policyFuneral = funeralType == policyFuneral(s);
        in.cashFuneral = funeralType == QLatin1String("Cash Funeral");
        in.vehicleType = v->VehTipe->currentText();
        const QString package = v->ComboBox259->currentText();
        // isHidden is asked rather than isVisible, because a list on a page not in front is not
        // visible although nobody hid it. A package known only by its text counts on a saved
        // arrangement alone, if it is longer than five characters and not the "no package" text.
        in.package = !v->ComboBox259->isHidden() &&
                     (v->ComboBox259->currentIndex() >= 0 ||
                      (!v->state.NewFun && package.size() > 5 && package != QLatin1String("Not a package deal")));
        // For Qrt, estimates of 0, 120, 10 and 5 km within hours give 300000 cents for three used
        // legs and 20 x 350 for the kilometres over 100: "3070.00". No amount leaves the field as
        // it is.
        if (const auto amount = vehicles::transportAmount(in)) v->Edit194->setText(*amount);
    });
}

// Moves later dates forward, never back: with the 12th here, a LowerDate of the 10th becomes the
// 12th and one of the 14th stays. The list holds every date that MortToHomeExit moves as well, so
// that rule need not run after this one.
void PageRules::MortOutExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QDate floor = v->MortOut->date();
        for (QDateEdit* d : {v->MortToHome, v->ChurchToGrave, v->HomeToChurch, v->dt51, v->LowerDate})
            if (d->date() < floor) d->setDate(floor);
    });
}

void PageRules::MortToHomeExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QDate floor = v->MortToHome->date();
        for (QDateEdit* d : {v->LowerDate, v->ChurchToGrave, v->HomeToChurch, v->dt51})
            if (d->date() < floor) d->setDate(floor);
    });
}

// Unlike the dates, the times are copied outright: a later time already in one of the three fields
// is replaced.
void PageRules::T2Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QTime t = v->T2->time();
        for (QTimeEdit* e : {v->dt52, v->T3, v->T5}) e->setTime(t);
    });
}

void PageRules::Label224Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { v->DateTimePicker2->setTime(QTime(23, 15)); });
}

void PageRules::ChurchToGraveExit() {
    w.guard(__PRETTY_FUNCTION__, [] {});
}

// Compares the mortuary-to-home estimate with the average of earlier trips to the picked place.
// Four trips of 100 km together average 25: an estimate of 20 is too small (20 + 4 < 25), 34 is
// too big (34 - 8 > 25), and 21 to 33 hide the warning.
void PageRules::combobox108Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (v->ComboBox108->currentIndex() < 0) return;
        // Counting without grouping gives one row even when no trip matches, and coalesce turns
        // the missing sum into 0. Trips whose end is not above their start are left out, so they
        // cannot pull the average down.
        const db::Row r = w.db()
                              .query(QStringLiteral("select count(*) as n, coalesce(sum(cast(endkm as signed) - cast(startkm as signed)), 0) as km "
                                                    "from trip where tplace = ? and cast(endkm as signed) > 0 "
                                                    "and cast(endkm as signed) > cast(startkm as signed)"),
                                     {v->ComboBox108->currentText()})
                              .first();
        const qint64 trips = r.toInt(u"n");
        if (trips == 0) {
            v->Label1664->hide();
            return;
        }
        const QString e = v->Edit190->text();
        // An empty estimate is taken as 0 without writing it into the field, which gives "too
        // small" for any place with counted trips.
        const auto estimate = e.isEmpty() ? std::optional<qint64>(0) : vehicles::wholeNumber(e);
        if (!estimate) {
            notWhole(e);
            return;
        }
        const vehicles::PlaceFit fit = vehicles::placeFit(*estimate, trips, r.toInt(u"km"));
        v->Label1664->setText(vehicles::placeText(fit));
        v->Label1664->setVisible(fit != vehicles::PlaceFit::Hidden);
    });
}

void PageRules::Button382Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        v->Panel72->show();
        v->Panel72->raise();
        const record::Controls& c = v->controls();
        QComboBox* lists[5];
        // The five lists are ComboBox163 to ComboBox167, found by name; one that is not found is
        // passed over.
        for (int i = 0; i < 5; ++i) lists[i] = c.get<QComboBox>(QStringLiteral("ComboBox%1").arg(163 + i).toLatin1().constData());
        if (!lists[0] || lists[0]->count() >= 5) return;
        QStringList regs;
        for (const db::Row& r : w.db().query(QStringLiteral("select regnr from vehicle where available = 'Y' or funeral = 'Y' order by tranid")))
            regs << r.str(u"regnr");
        for (QComboBox* l : lists) {
            if (!l) continue;
            const QString text = l->currentText();
            // Adding to an empty list would select its first vehicle, so the former index is put
            // back. The text needs restoring only when no entry was chosen; otherwise setting the
            // index brings it.
            const int index = l->currentIndex();
            l->addItems(regs);
            l->setCurrentIndex(index);
            if (index < 0) l->setEditText(text);
        }
    });
}

// Writes a transfer's distance as end less start: readings of 1200 and 1250 give 50. A missing
// reading empties the distance, while one that is not a whole number is reported and leaves the
// distance alone.
void PageRules::TransferExit(int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // One row is one position in all three arrays: row 1 reads Edit568 and Edit569 and writes
        // Edit570.
        const int start[] = {565, 568, 571}, end[] = {566, 569, 572}, km[] = {567, 570, 573};
        const record::Controls& c = v->controls();
        auto* a = c.get<QLineEdit>(QStringLiteral("Edit%1").arg(start[row]).toLatin1().constData());
        auto* b = c.get<QLineEdit>(QStringLiteral("Edit%1").arg(end[row]).toLatin1().constData());
        auto* k = c.get<QLineEdit>(QStringLiteral("Edit%1").arg(km[row]).toLatin1().constData());
        if (!a || !b || !k) return;
        if (a->text().isEmpty() || b->text().isEmpty()) {
            k->clear();
            return;
        }
        const auto x = vehicles::wholeNumber(a->text()), y = vehicles::wholeNumber(b->text());
        if (!x || !y) {
            notWhole(!x ? a->text() : b->text());
            return;
        }
        k->setText(QString::number(*y - *x));
    });
}

// True in just the case where vehicles::kmCost uses a rate: both readings filled and whole. The
// two tests must agree, or a cost would be left out for want of a rate.
bool PageRules::kmRateNeeded(bool incoming) const {
    QLineEdit* first = incoming ? v->KmIn1 : v->KmOut1;
    QLineEdit* second = incoming ? v->KmIn2 : v->KmOut2;
    return !first->text().isEmpty() && !second->text().isEmpty() && vehicles::wholeNumber(first->text()) &&
           vehicles::wholeNumber(second->text());
}

// None means the install table has no row; the distance is then shown without a cost.
std::optional<QString> PageRules::kmRate() {
    const db::Result r = w.db().query(QStringLiteral("select Km_Rate from install order by tranid limit 1"));
    if (r.empty()) return std::nullopt;
    return r.first().str(u"Km_Rate");
}

// The two levels of known differ: empty outside means the rate has not been read, empty inside
// means it was read and there is none. With readings of 100 and 150 and a rate of 350 the label
// reads "Total : 50" and the cost is 17500 cents, "175.00".
void PageRules::kmCost(bool incoming, const std::optional<std::optional<QString>>& known) {
    QLineEdit* first = incoming ? v->KmIn1 : v->KmOut1;
    QLineEdit* second = incoming ? v->KmIn2 : v->KmOut2;
    QLabel* label = incoming ? v->Label207 : v->Label210;
    QLineEdit* cost = incoming ? v->KmInTot : v->KmOutTot;
    std::optional<QString> rate;
    // The rate is read only when it is needed.
    if (kmRateNeeded(incoming)) rate = known ? *known : kmRate();
    const vehicles::KmCost out = vehicles::kmCost(first->text(), second->text(), rate);
    // Written before the message, because a bad rate still leaves a right distance to show. A bad
    // reading gives an empty label, and the old one stays.
    if (!out.label.isEmpty()) label->setText(out.label);
    if (!out.notWhole.isNull()) {
        notWhole(out.notWhole);
        return;
    }
    if (out.cost) cost->setText(*out.cost);
}

void PageRules::KmIn1Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] { kmCost(true); });
}

void PageRules::KmOut1Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] { kmCost(false); });
}

void PageRules::reopenedKilometres() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Both legs from one reading of the rate.
        std::optional<std::optional<QString>> rate;
        // When neither leg needs the rate it stays unread, and kmCost will not ask for it either.
        // A missing install row still counts as read, so it is not looked up a second time.
        if (kmRateNeeded(true) || kmRateNeeded(false)) rate = kmRate();
        kmCost(true, rate);
        kmCost(false, rate);
    });
}

// Head office gets an empty branch, which narrows nothing. Others get the branch on the
// arrangement or the operator's own, as the caller asks.
QString PageRules::devicesBranch(bool arrangementBranch) const {
    if (w.session.headOfficeLike()) return {};
    return arrangementBranch ? v->FunBranch->currentText() : w.session.UserBranch;
}

// Offers the lowering devices free at the lowering date and the time in T4. A saved arrangement
// passes its own number so the mortuary can tell it from the others. Without a MortuaryApi the
// list stays empty, but the field keeps its text.
void PageRules::fillDevices(const QString& branch) {
    // The device a reopened arrangement holds stays in the field.
    const QString text = v->LowerDev->currentText();
    v->LowerDev->clear();
    const QDateTime at = vehicles::moment(v->LowerDate->date(), v->T4->time());
    const qlonglong self = v->state.NewFun ? 0 : v->state.FunSel;
    if (MortuaryApi* m = w.get<MortuaryApi>()) v->LowerDev->addItems(m->freeDevices(w.db(), branch, at, self));
    v->LowerDev->setCurrentIndex(-1);
    v->LowerDev->setEditText(text);
}

// Uses the operator's own branch, not the one chosen on the arrangement.
void PageRules::t7Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] { fillDevices(devicesBranch(false)); });
}

}  // namespace funerals

// ViewArrange's "Transfers": the panel, and its vehicle lists on the first opening.
void ViewArrange::Button382Click() {
    // Only passes the click on; a view without its PageRules ignores it.
    if (auto* rules = funerals::PageRules::of(this)) rules->Button382Click();
}
