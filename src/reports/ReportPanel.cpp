#include "reports/ReportPanel.h"

#include "platform/ui/Ui.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/db/Db.h"
#include "members/Api.h"
#include "shell/Shell.h"
#include "shared/CashRegister.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"

namespace reports {
std::optional<qlonglong> removalAmount(const QString& typed) {
    QString digits;
    for (QChar ch : typed) {
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) break;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits += ch;
    }
    if (digits.isEmpty()) return std::nullopt;
    return digits.toLongLong();
}
}  // namespace reports

namespace {
const int monitorRows = 8;   // the heading and seven cashiers
QString clockText() { return sysinfo::now().time().toString(QStringLiteral("H:m:s")); }
}  // namespace

ReportPanel::ReportPanel(Shell& mw) : QFrame(mw.client), w(mw) {
    ui::initPanel(this, "Report", 0, 0, 797, 517);
    hide();

    ui::label(this, "ReportTitle", QStringLiteral("Select Report"), 16, 8);
    Label364 = ui::label(this, "Label364", QStringLiteral("Select reports, then hit run to start"), 200, 8);
    ui::setGreen(Label364);
    CloseRep = ui::button(this, "CloseRep", QStringLiteral("Close"), 710, 484);
    PageControl1 = ui::make<QTabWidget>(this, "PageControl1");
    PageControl1->setGeometry(8, 32, 781, 446);

    struct Tab { QWidget** page; const char* name; const char* caption; };
    const Tab tabs[] = {
        {&TabPol, "TabPol", "Policies"},   {&TabFin, "TabFin", "Financial"},     {&TabOther, "TabOther", "Other"},
        {&TabBranch, "TabBranch", "Branch"}, {&TabMon, "TabMon", "Monitor"}, {&TabSheet6, "TabSheet6", "Pensioners"},
    };
    for (const Tab& t : tabs) {
        *t.page = new QWidget;
        (*t.page)->setObjectName(QString::fromLatin1(t.name));
        PageControl1->addTab(*t.page, QString::fromLatin1(t.caption));
    }

    QWidget* m = TabMon;
    CashMon = ui::check(m, "CashMon", QStringLiteral("Cashier Monitor"), 16, 16);
    combobox17 = ui::combo(m, "combobox17", 16, 44, 180);
    combobox17->setEditText(QStringLiteral("Select Cashier"));
    AddGrid = ui::button(m, "AddGrid", QStringLiteral("ADD"), 204, 42);
    Button47 = ui::button(m, "Button47", QStringLiteral("ReLoad"), 284, 42);
    ui::label(m, "CashUpCaption", QStringLiteral("Cashed up until receipt nr :"), 16, 76);
    Edit69 = ui::edit(m, "Edit69", 190, 74);
    Button27 = ui::button(m, "Button27", QStringLiteral("OK"), 318, 72);
    ui::label(m, "RemoveCaption", QStringLiteral("Remove money from register :"), 16, 104);
    Edit401 = ui::edit(m, "Edit401", 190, 102);
    Button198 = ui::button(m, "Button198", QStringLiteral("OK"), 318, 100);
    Label722 = ui::label(m, "Label722", QStringLiteral("Time"), 460, 20, 250, 60);
    QFont big = Label722->font();
    big.setPointSize(28);
    Label722->setFont(big);
    Mongrid = new ui::StringGrid(m, "Mongrid", 4, monitorRows);
    Mongrid->setGeometry(16, 140, 600, 190);

    Panel11 = ui::panel(m, "Panel11", 16, 10, 600, 120);
    ui::label(Panel11, "DeniedTitle", QStringLiteral("Access Denied"), 16, 8);
    auto* d1 = ui::label(Panel11, "DeniedText1", QStringLiteral("You may not add this cashier !"), 16, 32);
    auto* d2 = ui::label(Panel11, "DeniedText2",
                         QStringLiteral("Contact your head of department, if you think you have received this message in error."), 16, 56);
    ui::setRed(d1);
    ui::setRed(d2);
    CashDen = ui::button(Panel11, "CashDen", QStringLiteral("Close"), 16, 84);
    Panel11->hide();

    ui::onClick(CloseRep, [this] { CloseRepClick(); });
    ui::onClick(AddGrid, [this] { AddGridClick(); });
    ui::onClick(Button47, [this] { Button47Click(); });
    ui::onClick(Button27, [this] { Button27Click(); });
    ui::onClick(Button198, [this] { Button198Click(); });
    ui::onClick(CashDen, [this] { CashDenClick(); });
    Mongrid->onSelectCell([this](int c, int r) { MongridSelectCell(c, r); });
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

bool ReportPanel::cashierChosen() const { return combobox17->findText(combobox17->currentText()) >= 0; }

void ReportPanel::Reports1Click() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (s.granted(8) || s.granted(38) || s.granted(39) || s.granted(40)) {
            const std::pair<QWidget*, int> rights[] = {{TabPol, 8}, {TabFin, 38}, {TabOther, 39}, {TabBranch, 40}};
            for (const auto& [tab, index] : rights)
                if (!s.granted(index)) PageControl1->setTabEnabled(PageControl1->indexOf(tab), false);
            if (!s.config.list(QStringLiteral("PensionerFileUsers")).contains(s.UserName)) {
                PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet6), false);
                PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
            }
            Edit401->clear();
            w.openPanel(this);
            combobox17->clear();
            for (const db::Row& r : w.db().query(QStringLiteral("select name from users where lidno like '1%' order by tranid")))
                combobox17->addItem(r.str(u"name"));
            PageControl1->setCurrentWidget(s.UserBranch == QLatin1String("Head Office") ? TabPol : TabBranch);
        }
        if (s.tenant == Tenant::Qrt) PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
    });
    ui::pump();
}

void ReportPanel::CloseRepClick() {
    w.session.touch();
    w.closePanel(this);
}

void ReportPanel::PageControl1Change() {
    w.session.touch();
    if (PageControl1->currentWidget() != TabMon) return;
    CashMon->setChecked(false);
    combobox17->setEditText(QStringLiteral("Select Cashier"));
    Edit69->clear();
    Label722->setText(clockText());
    ui::setRed(Label722);
}

void ReportPanel::AddGridClick() {
    Session& s = w.session;
    s.touch();
    AddGrid->setEnabled(false);
    ui::pump();
    Mongrid->setHeadings({QStringLiteral("Cashier"), QStringLiteral("Branch"), QStringLiteral("Cash"), QStringLiteral("Logged On")});
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString cashier = combobox17->currentText();
        auto found = cashierChosen()
                         ? w.db().query(QStringLiteral("select branch, LoggedOn from users where name = ? order by tranid limit 1"), {cashier})
                         : db::Result{};
        if (!found.empty()) {
            const QString branch = found.first().str(u"branch");
            if (s.UserLock.size() >= 3 && branch != s.UserLock) {
                w.openPanel(Panel11);
                CashDen->setFocus();
                audit::write(w.db(), s, members::current(w), QStringLiteral("Access Denied : Cashier add : ") + cashier + QLatin1Char(' '));
            } else {
                const int last = Mongrid->rowCount() - 1;
                int target = last;
                for (int r = 1; r <= last; ++r)
                    if (Mongrid->cell(1, r).isEmpty()) {
                        target = r;
                        break;
                    }
                if (target == last && !Mongrid->cell(0, last).isEmpty()) {
                    Mongrid->setRowCount(last + 2);
                    target = last + 1;
                }
                Mongrid->setCell(0, target, cashier);
                Mongrid->setCell(1, target, branch);
                Mongrid->setCell(3, target, found.first().str(u"LoggedOn"));
            }
        }
    });
    AddGrid->setEnabled(true);
    ui::pump();
}

void ReportPanel::MongridSelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || Mongrid->cell(0, row).isEmpty()) return;
    // The monitor keeps its least rows with an empty row last.
    const int rows = Mongrid->rowCount();
    Mongrid->removeRow(row);
    if (rows <= monitorRows) Mongrid->setRowCount(rows);
}

void ReportPanel::Button47Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        ui::GridBlock list = Mongrid->block();
        for (int r = 1; r < Mongrid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < Mongrid->colCount(); ++c) cells << Mongrid->cell(c, r);
            if (!cells.value(0).isEmpty()) {
                auto u = w.db().query(QStringLiteral("select loggedon from users where name = ? order by tranid limit 1"), {cells[0]});
                cells[3] = u.empty() ? QString() : u.first().str(u"loggedon");
            }
            list.addRow(cells);
        }
        const int selected = Mongrid->selectedRow();
        Mongrid->fill(std::move(list), Mongrid->rowCount());
        Mongrid->selectRow(selected);
    });
}

void ReportPanel::Button27Click() {
    w.session.touch();
    Button27->setEnabled(false);
    ui::pump();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!Edit69->text().isEmpty() && cashierChosen())
            w.db().exec(QStringLiteral("update users set cashup = ? where name = ?"), {Edit69->text(), combobox17->currentText()});
    });
    Button27->setEnabled(true);
    Edit69->clear();
    combobox17->setEditText(QString());
    ui::pump();
}

void ReportPanel::Button198Click() {
    Session& s = w.session;
    s.touch();
    if (!cashierChosen()) return;
    // Nothing to add without a digit; the field stays for correction.
    std::optional<qlonglong> amount = reports::removalAmount(Edit401->text());
    if (!amount) return;
    const QString cashier = combobox17->currentText();
    try {
        db::inSave(w.db(), [&] {
            auto today = w.db().query(QStringLiteral("select regremove from users where name = ? and regremdate > ? "
                                                     "order by tranid limit 1 for update"),
                                      {cashier, QDateTime(sysinfo::today(), QTime(0, 0))});
            if (!today.empty()) *amount += today.first().toInt(u"regremove");
            w.db().exec(QStringLiteral("update users set regremove = ?, regremdate = ? where name = ?"),
                        {*amount, sysinfo::now(), cashier});
        });
    } catch (const db::Error& e) {
        w.reportError(e);
        return;
    }
    combobox17->setEditText(QString());
    Edit401->clear();
}

void ReportPanel::CashDenClick() {
    w.session.touch();
    Panel11->hide();
    combobox17->setFocus();
}

void ReportPanel::refreshMonitor() {
    if (!CashMon->isChecked()) {
        ui::setRed(Label722);
        ui::pump();
        return;
    }
    ui::pump();
    db::Connection& c = w.db();
    const QDate today = sysinfo::today();
    for (int r = 1; r < Mongrid->rowCount(); ++r) {
        ui::pump();   // an ADD or a removal may run here; the row is read afterwards
        const QString cashier = Mongrid->cell(0, r);
        if (cashier.isEmpty()) continue;
        auto u = c.query(QStringLiteral("select cashup from users where name = ? order by tranid limit 1"), {cashier});
        if (u.empty()) continue;
        const qlonglong cash = cashregister::registerCash(c, cashier, u.first().str(u"cashup"), today);
        Mongrid->setCell(2, r, QStringLiteral("R %1").arg(cash));
        Label722->setText(clockText());
        ui::setGreen(Label722);
    }
    ui::pump();
}
