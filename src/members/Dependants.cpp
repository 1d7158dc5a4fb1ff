// The Dependants tab: the grid Depen, the dependant dialog and its save.
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDateEdit>

#include "shell/Shows.h"
#include "shell/AdminTrace.h"
#include "shell/Shell.h"
#include "members/Rights.h"
#include "members/MemberEdits.h"
#include "members/MemberRules.h"
#include "members/MembersPanel.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/CodeLists.h"
#include "shared/Files.h"

namespace {


// The statement just run, and a value, for the administrator to read.
void adminTrace(Shell& w, const QString& statement, const QString* value) {
    if (auto* admin = w.get<AdminApi>()) admin->trace(statement, value);
}

bool blank(const QString& t) { return t.isEmpty() || t == QLatin1String(" "); }

// The dialog's edits take no more than their columns hold.
void fitDialog(Shell& w, MembersPanel& m) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ui::fitColumns(w.db().textLengths(QStringLiteral("afhank")), {{m.NewDIni, "ini"}, {m.NewDSur, "sur"}, {m.NewDId, "idno"}});
    });
}
}  // namespace

void MembersPanel::DepentClick() {
    w.session.touch();
    showDependants();
    audit::write(w.db(), w.session, CurrentMem->text(), QStringLiteral("Dependants Viewed."));
}

void MembersPanel::showDependants(const std::vector<db::Row>* given) {
    Depen->hideColumn(10);
    Depen->setHeadings({QStringLiteral("Initials"), QStringLiteral("Surname"), QStringLiteral("BirthDay"), QStringLiteral("Gender"),
                        QStringLiteral("Relationship"), QStringLiteral("Age"), QStringLiteral("Premie"), QStringLiteral("Status"),
                        QStringLiteral("Status Date"), QStringLiteral("?")});
    ui::BusyCursor busy;
    if (!CDepen) {
        loadDependantRows(given);
        CDepen = true;
    }
}

void MembersPanel::loadDependantRows(const std::vector<db::Row>* given) {
    const QString member = CurrentMem->text();
    // A fixed order: other screens address dependants by their grid row.
    const std::vector<db::Row> rows =
        given ? *given : w.db().query(QStringLiteral("select * from afhank where lidno = ? order by tranid"), {member}).rows;
    PanDebit->hide();
    NrDepen->setText(QStringLiteral("0"));
    const QDate today = sysinfo::today();
    int filled = 0, inForce = 0;
    ui::GridBlock list = Depen->block();
    for (const db::Row& r : rows) {
        if (r.str(u"lidno") != member) continue;   // exact text, case and spaces count
        ++filled;
        const QDate birth = r.date(u"gebdat");
        const int rel = int(r.toInt(u"verwskap"));
        const QDate statusDate = r.date(u"statusdate");
        list.addRow({
            r.str(u"ini"),
            r.str(u"sur"),
            birth.isValid() ? birth.toString(ui::kShortDate) : QString(),   // none on file shows empty
            r.toInt(u"sex") == 1 ? QStringLiteral("Male") : QStringLiteral("Female"),
            rel >= 0 && rel < NewDRel->count() ? NewDRel->itemText(rel) : QString(),
            members::ageText(birth, today),
            QString::number(r.toInt(u"premie")),
            r.str(u"status"),
            statusDate.isValid() ? statusDate.toString(ui::kShortDate) : QString(),
            r.str(u"tranid"),
            r.str(u"idno"),
        });
        if (members::dependantInForce(r.str(u"status"))) ++inForce;
    }
    Depen->fill(std::move(list), 7);
    NrDepen->setText(QString::number(filled));
    NrADepen->setText(QString::number(inForce));
}

QString MembersPanel::DepenStamp(int col, int row) const {
    if (col != 7 || row < 1) return {};
    const QString status = Depen->cell(7, row).toUpper();
    const char* file = status == QLatin1String("DECEASED") ? "DECEASED.BMP" : status == QLatin1String("CANCELLED") ? "cANCELLED.BMP" : nullptr;
    if (!file) return {};
    const QString path = files::find(w.session.curdir, QString::fromLatin1(file));
    return QFile::exists(path) ? path : QString();
}

void MembersPanel::DepenSelectCell(int col, int row) {
    w.session.touch();
    if (sysinfo::screenSize().height() == 600)
        for (QLineEdit* e : {NewDIni, NewDSur, NewDId}) e->resize(e->width(), 16);
    DRow = row;
    if (Depen->cell(0, row).isEmpty()) return;
    Label420->hide();
    DepenPrem = Depen->cell(6, row).toInt();
    shows::enabled(SaveDepen, w.session, members::rights::UpdateDependants, memberShown_);
    NewDe = false;
    Label98->setText(QStringLiteral("Edit Dependant"));
    NewDepen->show();
    NewDepen->raise();
    fitDialog(w, *this);
    NewDIni->setText(Depen->cell(0, row));
    NewDSur->setText(Depen->cell(1, row));
    // An empty birth date is day 0, as on file (it shows empty).
    const QDate birth = QDate::fromString(Depen->cell(2, row), ui::kShortDate);
    NewDBirth->setDate(birth.isValid() ? birth : members::dayZero());
    int rel = 0;
    for (int i = 0; i <= 8 && i < NewDRel->count(); ++i)
        if (NewDRel->itemText(i) == Depen->cell(4, row)) rel = i;
    NewDRel->setCurrentIndex(NewDRel->count() > 0 ? rel : -1);
    NewDGend->setCurrentIndex(Depen->cell(3, row) == QLatin1String("Male") ? 0 : 1);
    NewDStatus->setCurrentIndex(NewDStatus->findText(Depen->cell(7, row)));
    NewDStatus->setEditText(Depen->cell(7, row));
    DCol = col;
    DepenPrefStat = Depen->cell(7, row);
    dependantMemory_.clear();
    dependantKey_ = Depen->cell(9, row);
    w.guard(__PRETTY_FUNCTION__, [&] {
        const members::Editor& e = members::dependantEditor();
        auto q = w.db().query(QStringLiteral("select ini, sur, gebdat, sex, verwskap, idno, status, joindate, statusdate from afhank "
                                             "where tranid = ?"),
                              {dependantKey_});
        if (!q.empty()) {
            // The row as it is now, not as the grid read it: the Save
            // compares with what the dialog showed.
            const db::Row& d = q.first();
            NewDIni->setText(d.str(u"ini"));
            NewDSur->setText(d.str(u"sur"));
            if (d.date(u"gebdat").isValid()) NewDBirth->setDate(d.date(u"gebdat"));
            const int rel = int(d.toInt(u"verwskap"));
            NewDRel->setCurrentIndex(NewDRel->count() == 0 ? -1 : rel >= 0 && rel <= 8 && rel < NewDRel->count() ? rel : 0);
            NewDGend->setCurrentIndex(d.toInt(u"sex") == 1 ? 0 : 1);
            NewDStatus->setCurrentIndex(NewDStatus->findText(d.str(u"status")));
            NewDStatus->setEditText(d.str(u"status"));
            DepenPrefStat = d.str(u"status");
            NewDId->setText(d.str(u"idno"));
            if (d.date(u"statusDate").isValid()) DepStatDate->setDate(d.date(u"statusDate"));
            if (d.date(u"joindate").isValid()) NewDJoin->setDate(d.date(u"joindate"));
            dependantMemory_.fill(edits::valuesOf(d, e.row.fields), e.values(*this));
        }
        audit::write(w.db(), w.session, CurrentMem->text(), QStringLiteral("Dependants selected details."));
    });
    NewDIni->setFocus();
}

void MembersPanel::AddDepenClick() {
    w.session.touch();
    if (sysinfo::screenSize().height() == 600)
        for (QLineEdit* e : {NewDIni, NewDSur, NewDId}) e->resize(e->width(), 16);
    Label420->hide();
    PanAskDepen->hide();
    NewDepen->show();
    NewDepen->raise();
    NewDIni->setFocus();
    Label98->setText(QStringLiteral("Add New Dependant"));
    NewDe = true;
    for (QComboBox* c : {NewDGend, NewDRel, NewDStatus}) c->setCurrentIndex(-1);
    NewDStatus->setEditText(QString());
    for (QLineEdit* e : {NewDId, NewDIni, NewDSur}) e->clear();
    fitDialog(w, *this);
    NewDJoin->setDate(sysinfo::today());
    NewDBirth->setDate(sysinfo::today());
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, CurrentMem->text(), QStringLiteral("Dependants add process started."));
    });
}

void MembersPanel::NoDepenClick() {
    w.session.touch();
    PanAskDepen->hide();
    show();
    raise();
    shows::visible(Button529, w.session, members::rights::PolicyAmend);
}

void MembersPanel::ExitAddDepenClick() {
    w.session.touch();
    NewDepen->hide();
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, CurrentMem->text(), QStringLiteral("Dependants add process cancelled."));
    });
}

void MembersPanel::NewDIDExit() {
    w.session.touch();
    const QString id = NewDId->text();
    if (id.size() <= 5) return;
    if (auto d = members::birthDateFromId(id, sysinfo::today())) NewDBirth->setDate(*d);
}

QString MembersPanel::depenPremiumQuery(int plan, int relationship) const {
    // The statement as the administrator reads it on the system panel.
    return QStringLiteral("select * from tblpremium where groupid = \"%1\" and membertypeid = \"%2\"").arg(plan).arg(relationship);
}

void MembersPanel::SaveDepenClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        if (saving_) return;
        if (!memberOpenFor(QStringLiteral("the dependant"))) return;
        // 1. Gate: below these lengths nothing is written, and the operator is told why.
        QStringList short_;
        if (NewDIni->text().size() < 4) short_ << QStringLiteral("The name needs at least 4 characters.");
        if (NewDSur->text().size() < 3) short_ << QStringLiteral("The surname needs at least 3 characters.");
        if (NewDRel->currentIndex() < 0) short_ << QStringLiteral("Choose the relationship.");
        if (!short_.isEmpty()) {
            dialogs::message(short_.join(QLatin1Char(' ')));
            return;
        }
        if (!allow::may(QStringLiteral("save dependants"), {allow::right(s, members::rights::UpdateDependants)})) return;
        saving_ = true;
        SaveDepen->setEnabled(false);
        s.touch();
        db::Connection& c = w.db();
        const QString member = CurrentMem->text();
        const QString id = NewDId->text();
        const int plan = codelists::codeOf(PolType);
        const int relationship = NewDRel->currentIndex();
        const QString edited = NewDe ? QString() : Depen->cell(9, DRow);
        const quint64 mark = w.savesStood();
        try {
            std::optional<ui::BusyCursor> busy;
            // 3. Is the identity number in force elsewhere?
            auto idInForce = [&](const QString& number) {
                auto dep = c.query(QStringLiteral("select tranid from afhank where idno = ? and status in ('ACTIVE', 'RE-JOINED') "
                                                  "and tranid <> ? limit 1"),
                                   {number, edited.isEmpty() ? QStringLiteral("0") : edited});
                if (!dep.empty()) return true;
                return !c.query(QStringLiteral("select tranid from lededata where idno = ? and status in (3, 8, 9) limit 1"), {number}).empty();
            };
            bool idInUse = false;
            if (id.size() == 13) {
                busy.emplace();
                idInUse = idInForce(id);
            }

            if (NewDe) {
                const members::Premium p = members::premiumFor(c, plan, relationship);
                adminTrace(w, depenPremiumQuery(plan, relationship), nullptr);
                QStringList missing;
                if (blank(NewDIni->text())) missing << QStringLiteral("Name");
                if (blank(NewDSur->text())) missing << QStringLiteral("Surname");
                if (NewDStatus->currentIndex() < 0 || NewDStatus->currentText() != NewDStatus->itemText(NewDStatus->currentIndex()))
                    missing << QStringLiteral("Status");
                if (!missing.isEmpty()) {
                    dialogs::message(QStringLiteral("Please complete: ") + missing.join(QStringLiteral(", ")));
                    SaveDepen->setEnabled(true);
                    saving_ = false;
                    return;
                }
                if (!idInUse) {
                    int newTotal = 0, newInsurer = 0;
                    // The dependant and the member's premium are written together, from the stored figures.
                    db::inSave(c, [&] {
                        c.exec(QStringLiteral("insert into afhank (lidno, sur, ini, gebdat, verwskap, sex, idno, joinage, premie, insurercontr, "
                                              "status, joindate, StatusDate) values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'ACTIVE', ?, ?)"),
                               {member, NewDSur->text(), NewDIni->text(), db::sqlDate(NewDBirth->date()), relationship,
                                NewDGend->currentIndex() + 1, id, p.premium, p.insurer, db::sqlDate(NewDJoin->date()),
                                db::sqlDate(DepStatDate->date())});
                        if (p.premium > 0) {
                            auto m = c.query(QStringLiteral("select initialpayment, premie, mndagter from lededata where tranid = ? for update"), {cmemb});
                            if (m.empty()) throw db::Error(0, QStringLiteral("The member is no longer on file."));
                            const qlonglong base = m.first().toInt(u"initialpayment") != 0 ? m.first().toInt(u"initialpayment")
                                                                                            : m.first().toInt(u"premie");
                            newTotal = int(base) + p.premium;
                            newInsurer = int(m.first().toInt(u"mndagter")) + p.insurer;
                            const db::NotAnEditor adds(db::noteditor::Counter);
                            c.exec(QStringLiteral("update lededata set initialpayment = ?, mndagter = ? where tranid = ?"),
                                   {newTotal, newInsurer, cmemb});
                        }
                    });
                    // Saved: the form closes before the list is read again, so
                    // that a failed read leaves nothing to save a second time.
                    NewDepen->hide();
                    if (p.premium > 0) {
                        CurrMemInsCont = newInsurer;
                        TotPrem->setText(QString::number(newTotal));
                        AllPremie->setText(QString::number(AllPremie->text().toInt() + p.premium));
                    }
                    CDepen = false;
                    loadDependantRows();
                    CDepen = true;
                }
            } else {
                // 5. Edit: a dependant coming back into force may not take a number in force elsewhere.
                if (!dependantMemory_.filled || dependantKey_ != edited) {
                    dialogs::message(QStringLiteral("This dependant was not read when it was picked, so nothing was saved. Pick it in the list "
                                                    "again, then save."));
                    SaveDepen->setEnabled(true);
                    saving_ = false;
                    return;
                }
                iderrordepen = !members::dependantInForce(DepenPrefStat) && id.size() == 13 && idInForce(id);
                if (iderrordepen) {
                    Label420->show();
                } else {
                    const members::Editor& e = members::dependantEditor();
                    const edits::Values entered = e.values(*this);
                    edits::Saved saved;
                    int change = 0, priced = relationship;
                    std::optional<QString> found;
                    // Only what the operator changed goes in; the premium and the
                    // policy's total follow a changed relationship or status.
                    db::inSave(c, [&] {
                        change = 0;
                        found.reset();
                        saved = edits::write(c, e.row, edited, entered, dependantMemory_);
                        if (saved.kind != edits::Saved::Written) return;
                        if (!saved.written.contains(QStringLiteral("verwskap")) && !saved.written.contains(QStringLiteral("status"))) return;
                        // The premium and the policy's total follow what was written.
                        const db::NotAnEditor follows(db::noteditor::Derived);
                        const db::Row d =
                            c.query(QStringLiteral("select verwskap, status, premie from afhank where tranid = ?"), {edited}).first();
                        priced = int(d.toInt(u"verwskap"));
                        members::Premium p = members::premiumFor(c, plan, priced);
                        found = QString::number(p.premium);
                        if (!members::dependantInForce(d.str(u"status"))) p.premium = p.insurer = 0;
                        c.exec(QStringLiteral("update afhank set premie = ?, insurercontr = ? where tranid = ?"),
                               {p.premium, p.insurer, edited});
                        change = p.premium - int(d.toInt(u"premie"));
                        auto m = c.query(QStringLiteral("select initialpayment, premie from lededata where tranid = ? for update"), {cmemb});
                        if (m.empty()) return;
                        const qlonglong base = m.first().toInt(u"initialpayment") != 0 ? m.first().toInt(u"initialpayment")
                                                                                        : m.first().toInt(u"premie");
                        if (change != 0 && base + change > 0)
                            c.exec(QStringLiteral("update lededata set initialpayment = ? where tranid = ?"), {int(base + change), cmemb});
                    });
                    if (found) adminTrace(w, depenPremiumQuery(plan, priced), &*found);
                    const QString what = QStringLiteral("Dependant %1 %2").arg(dependantMemory_.loaded.value(QStringLiteral("ini")),
                                                                                dependantMemory_.loaded.value(QStringLiteral("sur")));
                    if (!tellSaved(saved, what, dependantMemory_, entered)) {
                        // The dialog stays open with the entries.
                        SaveDepen->setEnabled(true);
                        saving_ = false;
                        return;
                    }
                    // The page's figures move by the change in every case.
                    TotPrem->setText(QString::number(TotPrem->text().toInt() + change));
                    AllPremie->setText(QString::number(AllPremie->text().toInt() + change));
                    NewDepen->hide();
                    CDepen = false;
                    loadDependantRows();
                    CDepen = true;
                }
            }
            // 6, 7.
            busy.reset();
            if (idInUse) Label420->show();
            int inForce = 0, listed = 0;
            for (int row = 1; row < Depen->rowCount(); ++row) {
                if (members::dependantInForce(Depen->cell(7, row))) ++inForce;
                if (!Depen->cell(7, row).isEmpty()) ++listed;
            }
            NrADepen->setText(QString::number(inForce));
            NrDepen->setText(QString::number(listed));
            db::inSave(c, [&] {
                audit::write(c, s, member, QStringLiteral("Dependants add / update completed."));
                // The count of dependants in force, as the list read them, on each policy of the number.
                const db::NotAnEditor count(db::noteditor::Derived);
                c.exec(QStringLiteral("update lededata set aantafh = ? where lidno = ?"), {inForce, member});
            });
            SaveDepen->setEnabled(true);
        } catch (const db::Error& e) {
            // A save not made is offered again; one of unknown outcome is
            // looked up by the guard at the next press.
            if (!w.savedSince(mark)) SaveDepen->setEnabled(true);
            if (e.outcomeUnknown() && !e.saveKey().isEmpty()) {
                saving_ = false;
                throw;
            }
            if (!w.savedSince(mark)) w.report(db::explainSave(e, QStringLiteral("The dependant")));
            else w.reportSince(e, mark, QStringLiteral("The dependant is saved, but the list was not read again"));
        }
        saving_ = false;
    }, {NewDepen, [&] {
        NewDepen->hide();
        CDepen = false;
        loadDependantRows();
        CDepen = true;
    }});
}
