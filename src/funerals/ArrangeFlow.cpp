// The arrangement wizard's moves: opening a new arrangement, page 1's
// "Next >>" with its checks, the moves between the pages and the cancels,
// and loading a saved arrangement into the pages.
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangeRules.h"
#include "funerals/FuneralRecord.h"
#include "funerals/Register.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/UserLists.h"
#include "shell/Shell.h"

namespace {

// Turning red off takes the colour from the application's palette for this kind of widget, so the
// caption goes back to the theme's own colour and not to a fixed black. The palette is a copy, so
// the change shows only once it is set back on the widget.
void paintRed(QWidget* w, bool red) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette(w).color(QPalette::WindowText));
    w->setPalette(p);
}

// A line edit draws what is typed with the Text role and a label draws with WindowText, so the
// body tag needs this helper and cannot use paintRed.
void tagColour(QLineEdit* e, bool red) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    e->setPalette(p);
}

// Both steps are needed: the index drops the chosen entry, and the edit text drops words that were
// typed without choosing one. The entries themselves stay in the list.
void emptyText(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

// Qt selects the first entry when items are added to an empty list, so the index goes back to -1
// afterwards. Without that, a new arrangement would start with the first shroud or coffin already
// chosen.
void refill(QComboBox* c, const QStringList& entries) {
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
}

// The groups the opening reads, in the order of its one statement.
enum ListKind { Shrouds = 1, Programmes, Coffins, Flowers, Places, Plans };

}  // namespace

// The names come from the session's configuration, so this follows the configured user list and
// not a role kept with the user. Arrangements1Click uses it to open the financial authorisation
// field.
bool ViewArrange::administrator() const {
    return userlists::nameListed(w.session.config, userlists::AdministratorUser, w.session.UserName);
}

// The name appended is the one in the claim panel's field handed to the constructor, not FunName
// on page 1. It is joined without a separator, which is why the callers' texts end in a space.
void ViewArrange::audit(const QString& description) {
    audit::write(w.db(), w.session, description + claimDecName_->text());
}

// The constructor calls this after the pages are built, because each connection needs its button
// to exist. Button81 on the travel page shares CancelP1Click, so a cancel there leaves the same
// audit text as one on page 1.
void ViewArrange::wireHandlers() {
    ui::onClick(NewFunButton, [this] { Arrangements1Click(); });
    ui::onClick(CloseArr, [this] { CloseArrClick(); });
    ui::onClick(NextP1, [this] { NextP1Click(); });
    ui::onClick(CancelP1, [this] { CancelP1Click(); });
    ui::onClick(Button81, [this] { CancelP1Click(); });
    ui::onClick(CancelP2, [this] { CancelP2Click(); });
    ui::onClick(CancelP3, [this] { CancelP3Click(); });
    ui::onClick(PrevP2, [this] { PrevP2Click(); });
    ui::onClick(PrevP3, [this] { PrevP3Click(); });
    ui::onClick(FunNext23, [this] { FunNext23Click(); });
    ui::onClick(Funback21, [this] { Funback21Click(); });
    ui::onClick(Button82, [this] { Button82Click(); });
    ui::onClick(PrevPag, [this] { PrevPagClick(); });
    ui::onClick(nextpag2, [this] { nextpag2Click(); });
    ui::onClick(NextP2, [this] { NextP2Click(); });
    ui::onClick(Button382, [this] { Button382Click(); });
    ui::onClick(Button383, [this] { Button383Click(); });
    wirePricing();
}

// Opens the panel on page 1 and resets the controls before filling the lists. The branch must be
// set before fillLists, which reads the coffins of the branch shown in FunBranch, and emptyFields
// leaves that branch alone.
void ViewArrange::Arrangements1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        FunArr->show();
        FunArr->raise();
        for (QWidget* side : {Panel72, Panel34, Panel20, Panel140}) side->hide();
        if (FunRegister* r = w.get<FunRegister>()) r->FunSaved->hide();

        state.opened();
        w.session.cardcount = 50;

        const Session& s = w.session;
        // The financial authorisation number can be typed by users of the Finance branch and by
        // listed administrators; for others the field is disabled but still shown.
        Edit206->setEnabled(s.UserBranch == QLatin1String("Finance") || administrator());
        FunBranch->setEditText(s.UserBranch);
        FunBranch->setEnabled(s.headOfficeLike() || s.tenant == Tenant::Qrt);

        // These belong to later steps or to certain cases, and an earlier arrangement may have
        // left them showing. Hiding ComboBox259 also matters to NextP1Click, which takes the
        // package route only while that list is not hidden.
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 Label2003, Label2067, Label2617, ComboBox259, Label2618, Edit755, CheckBox352, CheckBox353, CheckBox354, Button353,
                 Button62, DevProb, Panel23, Label1664, Label1500, Edit411})
            hidden->hide();
        AuthNo->setEnabled(false);
        // Nothing of the arrangement before carries over into a new one.
        for (QCheckBox* box : {CheckBox36, CheckBox37, CheckBox354, CheckBox38, CheckBox353, CheckBox352, CheckBox47, CheckBox280, CheckBox61,
                               CheckBox371, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox39, CheckBox441, CheckBox449,
                               CheckBox541, CheckBox542})
            box->setChecked(false);

        emptyFields();

        // A date field cannot be empty in Qt, so today stands in as the starting value. The day is
        // read once, so the dates agree even if midnight passes during the reset.
        const QDate today = sysinfo::today();
        for (QDateEdit* d : {FunRec, DeathDate, Tent, PublicAdd, Toilet, LowerDate, AhIn, AhOut, MortOut, MortToHome, HomeToChurch,
                             ChurchToGrave, dt51})
            d->setDate(today);
        // Midnight is the starting value of these times, as a time field cannot be blank either.
        // The two branch transfer times, dt52 and dt54, get the current time instead, from one
        // reading so that they start equal.
        for (QTimeEdit* t : {T1, T2, t8, T3, DateTimePicker2, T5, DateTimePicker3, TT, T4}) t->setTime(QTime(0, 0));
        const QTime now = sysinfo::now().time();
        dt52->setTime(now);
        dt54->setTime(now);

        FunId->setFocus();
        ui::pump();
        fillLists();
        ui::pump();
    });
}

// Empties the texts and choices but keeps the entries of most lists. Dates, times and tick boxes
// are reset by Arrangements1Click, so a control added to a page has to be added here or there, or
// its value carries over into the next arrangement.
void ViewArrange::emptyFields() {
    // Page 1.
    for (QLineEdit* e : {FunId, FunName, DeathAdres, Edit334, Edit335, Edit338, ReportName, ReportId, ReportRel, ReportPhone, FunLidno,
                         MortNo, FunValue, BrClaim, Edit169})
        e->clear();
    // A refused tag of the arrangement before may have left the text red, and clearing a field
    // does not change its colour.
    tagColour(Edit338, false);
    for (QComboBox* c : {FunGend, FunCause, FunTipe, PolTipe, ComboBox33, ComboBox34, ComboBox35}) emptyText(c);
    ComboBox259->setCurrentIndex(-1);
    // The words are edit text with no entry behind them, so the index stays at -1. NextP1Click
    // tests for an index of 0 or more, and so reads this text as no package.
    ComboBox259->setEditText(QStringLiteral("Not a package deal"));
    Edit755->clear();
    Label2066->clear();
    // The cremation page.
    for (QLineEdit* e : {Edit197, Edit198, Edit199, Edit200, Edit201, Edit202, Edit203, Edit204}) e->clear();
    emptyText(ComboBox174);
    // The travel page and the transfers.
    for (QComboBox* c : {VehTipe, VehReg, ComboBox44, ComboBox45, TravelInVeh, TravelOutVeh, ComboBox108, ComboBox109, ComboBox110}) emptyText(c);
    for (QLineEdit* e : {VehCost, KmIn1, KmIn2, KmInTot, KmOut1, KmOut2, KmOutTot, Edit179, Edit180, Edit181, Edit182, Edit183, Edit184,
                         Edit185, Edit186, Edit188, Edit189, Edit190, Edit191, Edit194, Edit336, Edit337, Edit411, Edit413, Edit414, Edit415})
        e->clear();
    const funerals::record::Controls& c = controls();
    // The transfer rows have no members of their own: buildSidePanels names their lists
    // ComboBox163 to ComboBox167 and their fields Edit565 to Edit579, and they are reached here by
    // those names. The null test skips a name that finds no control of that type.
    for (int n = 163; n <= 167; ++n)
        if (auto* box = c.get<QComboBox>(QStringLiteral("ComboBox%1").arg(n).toLatin1().constData())) emptyText(box);
    for (int n = 565; n <= 579; ++n)
        if (auto* e = c.get<QLineEdit>(QStringLiteral("Edit%1").arg(n).toLatin1().constData())) e->clear();
    // Page 2.
    for (QComboBox* box : {Coffin, LowerDev, ProgTipe, Flower, Shroud}) emptyText(box);
    // Here the entries go as well as the text, unlike the lists above, so no choice of the
    // arrangement before is left to pick. ComboBox236 on page 3 is treated the same way.
    ComboBox189->clear();
    emptyText(ComboBox189);
    for (QLineEdit* e : {CoffinAm, NameCof, NameCofAm, TentAm, PublicAddAm, ToiletAm, MortDesc, MortAm, LowerAm, GraveTent, GraveTentAm,
                         ProgQuan, ProgAm, FlowerAm, Stone, StoneAm, ShroudAm, Cross, CrossAm, BodyBag, BodyBagAm, Blanket, BlanketAm,
                         Admin, AdminAm, Hand, HandAm, Serv, ServAm, AhInAm, AhOutAm, BodPrep, BodPrepAm, GrocMon, GrocMonAm,
                         CofStand, CofStandAm, Edit195, Edit244, Edit168, Edit353, OldCoffinam, oldcoffinam2})
        e->clear();
    Label889->clear();
    Label890->clear();
    // Page 3.
    for (QLineEdit* e : {Arrange, InvNo, FunBal, AuthNo, Edit206, Edit406, Edit407, Edit408, Edit409, Edit410, Edit437}) e->clear();
    for (QComboBox* box : {Arrangerel, ComboBox151, ComboBox152, ComboBox105, ComboBox106, ComboBox107, ComboBox112}) emptyText(box);
    ComboBox236->clear();
    emptyText(ComboBox236);
    FunCom->clear();
    RichEdit5->clear();
    // The register's side panels.
    Memo16->clear();
    Memo20->clear();
    for (int n = 549; n <= 553; ++n)
        if (auto* e = c.get<QLineEdit>(QStringLiteral("Edit%1").arg(n).toLatin1().constData())) e->clear();
    for (int n = 9; n <= 13; ++n)
        if (auto* m = c.get<QPlainTextEdit>(QStringLiteral("Memo%1").arg(n).toLatin1().constData())) m->clear();
}

// Every list of the pages, read in one statement for the branch of this
// opening and filled anew, so a list never holds another branch's stock or an
// entry twice.
void ViewArrange::fillLists() {
    // The k column carries the ListKind number, so the union's numbers and the enum must change
    // together. Ordering by s sorts the places by name, because they alone fill it; the other
    // kinds leave it empty and come in tranid order.
    const Session& s = w.session;
    const bool plans = s.installName != QLatin1String("HVX");
    QString sql = QStringLiteral(
        "select 1 as k, '' as s, tranid as o, Description as d from stock where Branch = ? and StockCode like 'SH%' "
        "union all select 2, '', tranid, Description from stock where Branch = ? and StockCode like 'PR%' "
        "union all select 3, '', tranid, Description from stock where Branch = ? and StockCode like 'CF%' and canuse is null "
        "union all select 4, '', tranid, Description from stock where Branch = ? and (StockCode like 'WR%' or StockCode like 'FR%') "
        "union all select 5, GenericDescriptionENG, tranid, GenericDescriptionENG from generics where GenGroupID = 37 ");
    if (plans) sql += QStringLiteral("union all select 6, '', tranid, BranchDesc from generics where GenGroupID = 33 ");
    sql += QStringLiteral("order by k, s, o");
    // The values follow the order of the question marks: shrouds, programmes, coffins, flowers.
    // The third one differs, since coffins are read for the arrangement's branch and the others
    // for the user's.
    const QString branch = s.UserBranch, arrangementBranch = FunBranch->currentText();
    const db::Result r = w.db().query(sql, {branch, branch, arrangementBranch, branch});
    // Seven slots because the kinds run from 1 to 6; slot 0 stays empty.
    QStringList lists[7];
    for (const db::Row& row : r) {
        const int k = int(row.toInt(u"k"));
        const QString d = row.str(u"d");
        // A description held by several stock rows is listed once, at its first place: Oak, Pine,
        // Oak becomes Oak, Pine. The policy plans are exempt and keep repeated names.
        if (k == Plans || !lists[k].contains(d)) lists[k] << d;
    }
    refill(Shroud, lists[Shrouds]);
    refill(ComboBox112, lists[Shrouds]);
    refill(ProgTipe, lists[Programmes]);
    refill(Coffin, QStringList{QStringLiteral("Special Order")} + lists[Coffins]);
    // The member upgrade list starts with a blank entry, so a choice made there can be taken back
    // from the list. The page 2 coffin list has no such entry.
    refill(ComboBox105, QStringList{QString(), QStringLiteral("Special Order")} + lists[Coffins]);
    refill(Flower, lists[Flowers]);
    refill(ComboBox106, lists[Flowers]);
    for (QComboBox* place : {ComboBox108, ComboBox109, ComboBox110}) refill(place, lists[Places]);
    if (plans) refill(PolTipe, lists[Plans]);
}

// Each pair is a control's name and its new text. The casts give null for a name that finds
// nothing, so such a pair is skipped, as are other kinds of control. A list gets edit text without
// a change of its index, so read the result with currentText.
void ViewArrange::applyWrites(const std::vector<std::pair<QString, QString>>& writes) {
    const funerals::record::Controls& c = controls();
    for (const auto& [name, text] : writes) {
        QWidget* target = c.find(name.toLatin1().constData());
        if (auto* e = qobject_cast<QLineEdit*>(target)) e->setText(text);
        else if (auto* box = qobject_cast<QComboBox*>(target)) box->setEditText(text);
    }
}

// The page is raised over whatever page is open, without hiding that page. Button217 is enabled
// for a saved arrangement and disabled for a new one.
void ViewArrange::showTravelPage() {
    Panel19->show();
    Button217->setEnabled(!state.NewFun);
    for (QWidget* hidden : {static_cast<QWidget*>(Label1530), static_cast<QWidget*>(Label1531), static_cast<QWidget*>(Panel101)}) hidden->hide();
    Panel19->raise();
}

// Gathers the facts it needs in one query, then takes the first case that fits: a duplicate stops
// here, a package deal goes straight to the travel page, a saved arrangement or one already past
// page 2 skips the checks, and the rest are checked. Where it moves on, the next page is the
// cremation page or the travel page, as ComboBox34 says.
void ViewArrange::NextP1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Tenant tenant = w.session.tenant;
        const bool korvel = tenant == Tenant::Korvel6;
        if (korvel || tenant == Tenant::Qrt) {
            namespace presets = funerals::presets;
            const presets::Tables& tables = presets::tablesFor(tenant);
            const bool checks = state.NewFun && !state.page2done;
            // The tag in its stored form: the duplicate check finds a stored
            // arrangement at the first Next, whatever form the tag was typed in.
            const QString tag = funerals::storedTag(Edit338->text(), FunBranch->currentText(), w.session.UserBranch);

            // What this Next needs of the database, in one statement.
            QStringList asks;
            // The values are appended in step with the questions in asks. A question added without
            // its values at the same point would shift the later ones onto the wrong question
            // marks.
            db::Params values;
            if (state.NewFun) {
                // Only rows received after midnight of the window's first day count, and a row
                // whose authcan is filled does not block the tag.
                asks << QStringLiteral("exists(select 1 from funeral where bodytag = ? and DateRec > ? and authcan is null) as dup");
                values << tag << QDateTime(funerals::duplicateWindowStart(sysinfo::today()), QTime(0, 0));
            }
            if (korvel && checks) {
                if (MortuaryApi* m = w.get<MortuaryApi>()) {
                    const MortuaryApi::Query q = m->tagKnownQuery(tag);
                    asks << q.sql + QStringLiteral(" as known");
                    values << q.params;
                } else {
                    // With no mortuary service the column is still returned, so the later read of
                    // known works the same way and gives an unknown tag.
                    asks << QStringLiteral("0 as known");
                }
                // As a subquery in the select list this gives null when the member number has no
                // row, and the outer query still returns its one row with the other facts.
                asks << QStringLiteral("(select betmet from lededata where lidno = ? order by tranid limit 1) as betmet");
                values << FunLidno->text();
            }
            // The row stays empty when nothing was asked, as with a saved arrangement. Each read
            // below sits behind the same conditions as its question, so keep the two in step.
            db::Row facts;
            if (!asks.isEmpty()) facts = w.db().query(QStringLiteral("select ") + asks.join(QStringLiteral(", ")), values).first();

            if (state.NewFun && facts.toInt(u"dup") != 0) {
                Label2003->show();
            } else {
                // This preset depends on the policy alone and is written before the package test,
                // so it applies on both routes.
                if (!korvel && state.NewFun) applyWrites(presets::coffinFor(tables.policyCoffins, PolTipe->currentText()));
                if (!ComboBox259->isHidden() && ComboBox259->currentIndex() >= 0) {
                    // A package deal: its coffin, and on without the checks.
                    if (korvel) applyWrites(presets::coffinFor(tables.packageCoffins, ComboBox259->currentText()));
                    Panel19->show();
                    Panel101->hide();
                    Panel19->raise();
                    Edit169->clear();
                    Label2003->hide();
                } else {
                    Edit169->clear();
                    Label2003->hide();
                    for (QWidget* l : std::initializer_list<QWidget*>{Label202, Label199, Label177, GroupBox1}) paintRed(l, false);
                    // The chosen type is raised to capitals before the comparison, so the table's
                    // upgradeFuneral must be stored in capitals. The policyFuneral comparison
                    // further down is exact in its case.
                    const bool upgrade = FunTipe->currentText().toUpper() == QLatin1String(tables.upgradeFuneral);
                    // These controls are on page 3 but are set here, where the funeral type is
                    // known. The caption of FunBal is not in the list because CaptionFollows shows
                    // and hides it with the field.
                    for (QWidget* u : std::initializer_list<QWidget*>{Label1653, Label1654, Label1655, Label1656, Label1657, Label1658,
                                                                      Label1667, Label1920, Label1926, Label1927, Label1928, Label1929,
                                                                      ComboBox105, ComboBox106, ComboBox107, ComboBox112, Edit406, Edit407,
                                                                      Edit408, Edit409, Edit410, Edit437, CheckBox441, CheckBox449, FunBal})
                        u->setVisible(upgrade);
                    const bool cremation = ComboBox34->currentText() == QLatin1String("Cremation");
                    if (!checks) {
                        if (cremation) {
                            Panel23->show();
                            Panel23->raise();
                            // The urns are read while the list holds fewer than three entries, so
                            // once it holds three or more, later passes save the query.
                            if (ComboBox174->count() < 3) {
                                QStringList urns;
                                for (const db::Row& u : w.db().query(QStringLiteral("select Description from stock where StockCode like 'UR%' "
                                                                                    "order by tranid")))
                                    urns << u.str(u"Description");
                                refill(ComboBox174, urns);
                            }
                        } else {
                            showTravelPage();
                        }
                    } else {
                        // The stored form replaces what was typed, so the field shows the same tag
                        // that the duplicate question used.
                        Edit338->setText(tag);
                        const bool known = !korvel || facts.toInt(u"known") != 0;
                        tagColour(Edit338, !known);
                        // Lengths are counted in characters, spaces included: a phone number of
                        // six is too short and one of seven passes, and a name of four is too
                        // short and one of five passes.
                        const bool shortPhone = ReportPhone->text().size() < 7, shortName = ReportName->text().size() < 5;
                        // One ticked size is enough, and several are accepted as well, since the
                        // boxes do not exclude each other.
                        bool sized = false;
                        for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox39}) sized = sized || b->isChecked();
                        if ((known && shortPhone) || shortName || !sized) {
                            // Each caption takes the result of its own check, so the user sees all
                            // the refusals at once. No page is raised in this branch, which leaves
                            // page 1 in front.
                            paintRed(Label202, shortPhone);
                            paintRed(Label199, shortName);
                            paintRed(GroupBox1, !sized);
                        } else {
                            for (QWidget* l : std::initializer_list<QWidget*>{Label202, Label199, Label177, GroupBox1}) paintRed(l, false);
                            if (cremation) {
                                Panel23->show();
                                Panel23->raise();
                            } else {
                                showTravelPage();
                            }
                        }
                        if (korvel) {
                            // The member's payment method picks the benefit variant; no member row counts as "0".
                            const QString payMethod = facts.isNull(u"betmet") ? QStringLiteral("0") : facts.str(u"betmet");
                            const QString type = FunTipe->currentText();
                            // The preset texts are written whether or not the checks above passed,
                            // and they replace what stands in the fields they name. The lookups go
                            // by the exact texts of the lists, so rewording an entry can cost it
                            // its preset.
                            if (type == QLatin1String(tables.policyFuneral))
                                applyWrites(presets::benefits(tables, PolTipe->currentText(), ComboBox33->currentText(), payMethod));
                            else
                                applyWrites(presets::cashVehicle(tables, type, VehTipe->currentText()));
                        }
                    }
                }
            }
        }
        audit(QStringLiteral("Funeral p1 next "));
    });
}

// Hides the pages but not the panel itself, and clears nothing. What was typed stays in the
// controls until the next opening empties them.
void ViewArrange::hidePages() {
    for (QWidget* p : {Panel19, Panel23, FunArr, FunArrP2, FunArrP3}) p->hide();
}

void ViewArrange::CancelP1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        hidePages();
        ViewRec->setEnabled(false);
        NewFunButton->setFocus();
        audit(QStringLiteral("Funeral cancel edit p1 "));
    });
}

// Unlike the cancels of pages 1 and 3, this one writes no audit line.
void ViewArrange::CancelP2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        hidePages();
        ViewRec->setEnabled(false);
        NewFunButton->setFocus();
    });
}

void ViewArrange::CancelP3Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        hidePages();
        ViewRec->setEnabled(false);
        NewFunButton->setFocus();
        audit(QStringLiteral("funeral edit cancelled "));
    });
}

// Setting page2done changes what NextP1Click does from now on: the arrangement has passed the
// checks once, so a later Next on page 1 goes on without them. The page itself is set up as
// showTravelPage does it.
void ViewArrange::PrevP2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        FunArrP2->hide();
        Panel101->hide();
        Label1530->hide();
        Label1531->hide();
        Panel19->show();
        Panel19->raise();
        Button217->setEnabled(!state.NewFun);
        state.page2done = true;
        audit(QStringLiteral("Funeral p2 prev "));
    });
}

void ViewArrange::PrevP3Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        FunArrP3->hide();
        FunArrP2->show();
        FunArrP2->raise();
        audit(QStringLiteral("Funeral p3 prev "));
    });
}

void ViewArrange::FunNext23Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { showTravelPage(); });
}

// Page 1 is raised over the cremation page, which stays shown underneath. The duplicate notice is
// hidden so that an old refusal does not greet the user.
void ViewArrange::Funback21Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        FunArr->show();
        FunArr->raise();
        Label2003->hide();
    });
}

void ViewArrange::Button82Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { hidePages(); });
}

// Goes back the way NextP1Click came. The choice is read again here, so it is the present text of
// ComboBox34 that decides, not the page the user came from.
void ViewArrange::PrevPagClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ComboBox34->currentText() == QLatin1String("Cremation")) {
            Panel23->show();
            Panel23->raise();
        } else {
            Panel19->hide();
            FunArr->show();
            Label2003->hide();
            FunArr->raise();
        }
    });
}

void ViewArrange::CloseArrClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}

// Closing only hides the panel; the transfer readings stay in their fields.
void ViewArrange::Button383Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel72->hide(); });
}

// The body register's entry and every reload of a saved arrangement go
// through the register's reopening.
bool ViewArrange::FunGridSelectCell(qlonglong tranid) {
    // Without a register the answer is false, the same as for a row that does not exist.
    FunRegister* r = w.get<FunRegister>();
    return r && r->openFromBody(tranid);
}

// The balance is cleared before the HVX test, so that happens on each installation, while HVX
// keeps the policy types it has. The query matches the plans part of fillLists, in the same order
// and with repeated names kept.
void ViewArrange::bodyClicked() {
    FunBal->clear();
    if (w.session.installName == QLatin1String("HVX")) return;
    QStringList plans;
    for (const db::Row& r : w.db().query(QStringLiteral("select BranchDesc from generics where GenGroupID = 33 order by tranid")))
        plans << r.str(u"BranchDesc");
    refill(PolTipe, plans);
}
