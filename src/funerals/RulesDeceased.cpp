// The deceased's identity number, the body tag and the referring member.
#include "funerals/RulesDeceased.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/ArrangeRules.h"
#include "funerals/RulesPolicy.h"
#include "funerals/RulesVehiclesPanel.h"
#include "mortuary/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace funerals::deceased {

// Turns a plan number into an index of the list PolTipe. Two pairs of numbers share a position, 17
// with 63 and 21 with 61; a number not listed gives none, and the caller then clears the choice.
std::optional<int> planPosition(int lidtipe) {
    switch (lidtipe) {
    case 17: case 63: return 0;
    case 21: case 61: return 1;
    case 26: return 2;
    case 31: return 3;
    case 34: return 4;
    case 39: return 5;
    default: return std::nullopt;
    }
}

// Tests the number, not the list position: 61 shares position 1 with 21 and yet is not counted
// here.
bool executivePlan(int lidtipe) { return lidtipe == 21 || lidtipe == 39; }

// The result is cut, not rounded, and can be a day off the calendar birthday: 2191 days give 8764
// / 1461 = 5, and 2192 give 8768 / 1461 = 6.
int age(const QDate& born, const QDate& today) {
    // A missing birth date is day 0 (30 December 1899), as the system reads it.
    const QDate from = born.isValid() ? born : ui::kFirstDate;
    // Days times 4 over 1461: whole years of 365.25 days, cut as the milliseconds would be.
    return int(from.daysTo(today) * 4 / 1461);
}

// FunIdExit() looks these texts up in ComboBox33 and compares them again to pick a checkbox, so
// the wording has to agree in all of these places. There is no upper limit: a missing birth date
// gives an age over 100 and so "Child 14-21".
QString childType(int years) {
    if (years < 6) return QStringLiteral("Child 0-5");
    if (years <= 13) return QStringLiteral("Child 6-13");
    return QStringLiteral("Child 14-21");
}

// Compared as text, which is why the member query casts the status to char.
bool memberFound(const QString& status) {
    return status == QLatin1String("3") || status == QLatin1String("7") || status == QLatin1String("8") || status == QLatin1String("9");
}

bool dependantFound(const QString& status) {
    const QString s = status.toUpper();
    return s == QLatin1String("ACTIVE") || s == QLatin1String("RE-JOINED") || s == QLatin1String("SUSPENDED") || s == QLatin1String("DECEASED");
}

// This and child() share no number. One that is in neither, such as 5, leaves ComboBox33 without a
// choice in FunIdExit().
bool spouse(int verwskap) { return verwskap == 1 || verwskap == 3 || verwskap == 4; }
bool child(int verwskap) { return verwskap == 2 || verwskap == 6 || verwskap == 7 || verwskap == 8; }

}  // namespace funerals::deceased

namespace funerals {

namespace {

void tagColour(QLineEdit* e, bool red) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    e->setPalette(p);
}

}  // namespace

DeceasedRules::DeceasedRules(Shell& w_, ViewArrange& v_) : QObject(&v_), w(w_), v(v_) {}

// Fills the arrangement from an identity number when the field is left. Only a new arrangement
// with exactly 13 characters is looked up, so stored ones are not overwritten. A policy holder
// with an accepted status goes before a dependant.
void DeceasedRules::FunIdExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString id = v.FunId->text();
        if (!v.state.NewFun || id.size() != 13) return;
        PleaseWait wait(w);
        const QString branch = w.session.UserBranch;
        // The first member row, the first dependant row with its policy's
        // plan, and the first body at the branch: one round trip.
        db::Params params{id, id};
        // Without a MortuaryApi the third part is left out. Its marks come last in the text, so
        // its values go behind the two ids.
        QString bodies;
        if (MortuaryApi* m = w.get<MortuaryApi>()) {
            const MortuaryApi::Query q =
                m->bodyByIdQuery(QStringLiteral("select 'b', null, b.bodytag, null, null, null, null, null, null, null, null"), id, branch);
            bodies = QStringLiteral(" union all ") + q.sql;
            params << q.params;
        }
        // The first select names the columns for all parts, so the body tag comes back under
        // lidno. The member and dependant parts yield at most one row each, the one with the
        // lowest tranid.
        const db::Result r = w.db().query(
            QStringLiteral(
                "select 'm' as k, cast(m.status as char) as st, m.lidno, m.ini, m.sur, cast(m.sex as char) as sex, m.lidtipe, "
                "cast(null as date) as gebdat, cast(null as signed) as verwskap, "
                "(select cast(p.betmet as char) from lededata p where p.lidno = m.lidno order by p.tranid limit 1) as betmet, "
                "(select count(*) from lededata p where p.lidno = m.lidno) as policies "
                "from (select * from lededata where idno = ? order by tranid limit 1) m "
                "union all select 'd', a.status, a.lidno, a.ini, a.sur, cast(a.sex as char), "
                "(select l.lidtipe from lededata l where l.lidno = a.lidno order by l.tranid limit 1), a.gebdat, a.verwskap, "
                "(select cast(l.betmet as char) from lededata l where l.lidno = a.lidno order by l.tranid limit 1), "
                "(select count(*) from lededata l where l.lidno = a.lidno) "
                "from (select * from afhank where idno = ? order by tranid limit 1) a") +
                bodies,
            params);
        const db::Row *member = nullptr, *dependant = nullptr, *body = nullptr;
        for (const db::Row& row : r) {
            const QString k = row.str(u"k");
            if (k == QLatin1String("m")) member = &row;
            else if (k == QLatin1String("d")) dependant = &row;
            else body = &row;
        }
        auto common = [&](const db::Row& row) {
            v.FunName->setText(row.str(u"ini") + QLatin1Char(' ') + row.str(u"sur"));
            v.FunGend->setCurrentIndex(row.str(u"sex") == QLatin1String("1") ? 1 : 0);
            v.FunLidno->setText(row.str(u"lidno"));
            v.FunTipe->setCurrentIndex(1);
        };
        auto plan = [&](const db::Row& row) -> int {
            const int lidtipe = row.isNull(u"lidtipe") ? 0 : int(row.toInt(u"lidtipe"));
            v.PolTipe->setCurrentIndex(deceased::planPosition(lidtipe).value_or(-1));
            return lidtipe;
        };
        // The payment method of the policy found, for the price rules this step runs.
        const db::Row* found = member && deceased::memberFound(member->str(u"st"))                   ? member
                               : dependant && deceased::dependantFound(dependant->str(u"st")) ? dependant
                                                                                                : nullptr;
        // Declared out here so that it still stands when combobox33Change() runs below. The count
        // of policies tells a lidno without a policy row, passed as nullopt, from a policy whose
        // betmet is empty.
        std::optional<PolicyRules::KnownPayMethod> known;
        if (found && policy)
            known.emplace(*policy, found->str(u"lidno"),
                          found->toInt(u"policies") > 0 ? std::optional<QString>(found->str(u"betmet")) : std::nullopt);
        bool filled = false;
        if (member && deceased::memberFound(member->str(u"st"))) {
            common(*member);
            // Only the policy holder's own plan sets the vehicle; for a dependant the plan is
            // shown and nothing more.
            if (deceased::executivePlan(plan(*member))) {
                ui::choose(v.VehTipe, QStringLiteral("Executive"));
                v.VehCost->setText(QStringLiteral("450"));
            }
            v.ComboBox33->setCurrentIndex(0);
            v.ComboBox34->setCurrentIndex(0);
            v.CheckBox2->setChecked(true);
            filled = true;
        } else if (dependant && deceased::dependantFound(dependant->str(u"st"))) {
            common(*dependant);
            plan(*dependant);
            const int relation = int(dependant->toInt(u"verwskap"));
            QCheckBox* size = nullptr;
            if (deceased::spouse(relation)) {
                v.ComboBox33->setCurrentIndex(1);
            } else if (deceased::child(relation)) {
                // A child born 3000 days ago gets 12000 / 1461 = 8, so "Child 6-13" and CheckBox4.
                const QString type = deceased::childType(deceased::age(dependant->date(u"gebdat"), sysinfo::today()));
                v.ComboBox33->setCurrentIndex(v.ComboBox33->findText(type));
                size = type == QLatin1String("Child 0-5") ? v.CheckBox5 : type == QLatin1String("Child 6-13") ? v.CheckBox4 : v.CheckBox3;
            } else {
                v.ComboBox33->setCurrentIndex(-1);
            }
            v.ComboBox34->setCurrentIndex(0);
            if (size) size->setChecked(true);
            filled = true;
        }
        if (filled && policy) policy->combobox33Change();
        // The branch and the body tag are filled even when no policy qualified, since they do not
        // depend on one.
        v.FunBranch->setEditText(branch);
        if (body) v.Edit338->setText(body->str(u"lidno"));
    });
}

// For one tenant only. The tag is first rewritten in its stored form, and that form is looked up;
// it turns red when it is not known or when there is no MortuaryApi to ask.
void DeceasedRules::Edit338Exit() {
    if (w.session.tenant != Tenant::Korvel6) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString tag = storedTag(v.Edit338->text(), v.FunBranch->currentText(), w.session.UserBranch);
        v.Edit338->setText(tag);
        MortuaryApi* m = w.get<MortuaryApi>();
        tagColour(v.Edit338, !m || !m->tagKnown(w.db(), tag));
    });
}

// The referring member's field: no idle reset, only on a new arrangement.
void DeceasedRules::Edit755KeyDown(int key) {
    // The filter runs this before the field takes the key, so the typed character arrives after
    // the clearing; Edit755Change() then removes a lone P or space.
    if (!v.state.NewFun) return;
    if (key == Qt::Key_P) {
        v.Edit755->clear();
        w.session.cardcount = 0;
    }
    if (key == Qt::Key_Space) v.Edit755->clear();
    if (v.ComboBox259->currentIndex() < 0) v.Edit755->clear();
}

void DeceasedRules::Edit755Change() {
    if (!v.state.NewFun) return;
    const QString text = v.Edit755->text();
    // Counts each change that leaves text, against the limit of 9 in Edit755Exit(). After a P the
    // count is 0, the letter itself makes 1 and eight typed digits make 9, which still passes; one
    // correction more does not.
    if (!text.isEmpty()) ++w.session.cardcount;
    if (text == QLatin1String("P") || text == QLatin1String("p") || text == QLatin1String(" ")) v.Edit755->clear();
    if (v.ComboBox259->currentIndex() < 0) v.Edit755->clear();
}

void DeceasedRules::Edit755Exit() {
    if (!v.state.NewFun) return;
    const QString number = v.Edit755->text();
    if (number.isEmpty()) return;
    // The idle counter is put back after the guarded read, whatever that did to it.
    const int idle = w.session.Nowlogged;
    bool accepted = false;
    const bool ran = w.guard(__PRETTY_FUNCTION__, [&] {
        if (number.size() != 8) return;
        const db::Result r = w.db().query(
            QStringLiteral("select cast(betmet as char) as betmet, cast(status as char) as status from lededata where lidno = ? "
                           "order by tranid limit 1"),
            {number});
        if (r.empty()) return;
        const QString status = r.first().str(u"status");
        accepted = (status == QLatin1String("3") || status == QLatin1String("8")) && r.first().str(u"betmet") != QLatin1String("9") &&
                   w.session.cardcount <= 9;
    });
    w.session.Nowlogged = idle;
    // The number stays only when the policy was read and qualifies.
    if (ran && accepted) return;
    // Emptied before it takes the focus back, so leaving it again passes the empty test above and
    // the user is not held here.
    v.Edit755->clear();
    v.FunArr->show();
    v.FunArr->raise();
    v.Edit755->setFocus();
}

// Returns false throughout, so the fields still handle their own events after these rules have
// run.
bool DeceasedRules::eventFilter(QObject* o, QEvent* e) {
    if (o == v.FunId && e->type() == QEvent::FocusOut) FunIdExit();
    else if (o == v.Edit338 && e->type() == QEvent::FocusOut) Edit338Exit();
    else if (o == v.Edit755 && e->type() == QEvent::FocusOut) Edit755Exit();
    else if (o == v.Edit755 && e->type() == QEvent::KeyPress) Edit755KeyDown(static_cast<QKeyEvent*>(e)->key());
    return false;
}

// The change handler keeps r by reference, so r has to live as long as the field can change.
void wireDeceasedRules(DeceasedRules& r, ViewArrange& v) {
    for (QLineEdit* e : {v.FunId, v.Edit338, v.Edit755}) e->installEventFilter(&r);
    ui::onChange(v.Edit755, [&r] { r.Edit755Change(); });
}

}  // namespace funerals
