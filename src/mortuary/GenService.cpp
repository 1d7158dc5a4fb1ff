// The next service, inspections, and the services and repairs with their parts.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "mortuary/GenPanel.h"
#include "mortuary/GenParts.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/Shell.h"
#include "stock/Api.h"

using namespace mortuary;
using namespace mortuary::genparts;

namespace {
// Bounds the part rows that the form reads, shows and accepts. The queries in Generators.cpp count
// to a literal 10 over the columns part1 to part10 and am1 to am10, so a change here has to be
// made there and in the table too.
constexpr int kPartSlots = 10;
}

// Creates three hidden panels and wires their buttons: the inspection form, the list of services
// and repairs, and the form for one of them. Nothing is read from the database here; the handlers
// below fill a panel when they show it.
void GenPanel::buildService() {
    Panel130 = ui::hiddenPanel(this, "Panel130", 190, 90, 410, 282);
    ui::title(Panel130, "InspTitle", QStringLiteral("Generator Inspection"), 8, 6);
    ui::label(Panel130, "InspCap", QStringLiteral("Indicate generator problems :"), 8, 30);
    Memo3 = ui::make<QPlainTextEdit>(Panel130, "Memo3");
    Memo3->setGeometry(8, 50, 394, 130);
    Edit655 = field(Panel130, "Edit655", QStringLiteral("Fuel at branch"), 110, 190, 80);
    Button322 = ui::button(Panel130, "Button322", QStringLiteral("OK"), 246, 226);
    Button321 = ui::button(Panel130, "Button321", QStringLiteral("Close"), 327, 226);
    InspMsg = ui::label(Panel130, "InspMsg", QString(), 8, 258, 394);
    ui::setRed(InspMsg);
    ui::onClick(Button322, [this] { Button322Click(); });
    ui::onClick(Button321, [this] { w.session.touch(); Panel130->hide(); });

    Panel156 = ui::hiddenPanel(this, "Panel156", 338, 8, 443, 448);
    ui::title(Panel156, "ServListTitle", QStringLiteral("Services and Repairs"), 8, 6);
    sg51 = grid(Panel156, "sg51", {QStringLiteral("id"), QStringLiteral("Date"), QStringLiteral("Who"), QStringLiteral("Return"), QStringLiteral("What")},
                {0, 90, 140, 90, 70}, 8, 30, 427, 376);
    // The id stays in the grid although it is out of sight: sg51SelectCell reads the service's
    // tranid from column 0.
    sg51->hideColumn(0);
    sg51->onSelectCell([this](int c, int r) { sg51SelectCell(c, r); });
    Button495 = ui::button(Panel156, "Button495", QStringLiteral("Service"), 8, 416);
    Button496 = ui::button(Panel156, "Button496", QStringLiteral("Repair"), 89, 416);
    Button494 = ui::button(Panel156, "Button494", QStringLiteral("Close"), 360, 416);
    ui::onClick(Button495, [this] { Button495Click(); });
    ui::onClick(Button496, [this] { Button496Click(); });
    ui::onClick(Button494, [this] { w.session.touch(); Panel156->hide(); });

    QFrame* p = Panel155 = ui::hiddenPanel(this, "Panel155", 110, 16, 570, 460);
    // Holds the tranid of the service on the form. Empty means a new one, since entered() then
    // reads 0 and Button493Click inserts instead of updating.
    Label155Key = hiddenKey(p, "Label155Key");
    // The title is also state: entered() compares its text with "Generator Service" to tell a
    // service from a repair, so a changed wording has to be changed in each of those places.
    Label2337 = ui::title(p, "Label2337", QStringLiteral("Generator Service"), 8, 6);
    dt221 = ui::dateEdit(p, "dt221", 110, 36, 110);
    ui::placeCaptionLeft(p, QStringLiteral("Service Date"), dt221);
    Edit656 = field(p, "Edit656", QStringLiteral("Serviced By"), 110, 62, 220);
    ComboBox207 = ui::combo(p, "ComboBox207", 110, 88, 150);
    ui::placeCaptionLeft(p, QStringLiteral("Loan Generator"), ComboBox207);
    dt222 = ui::dateEdit(p, "dt222", 110, 114, 110);
    ui::placeCaptionLeft(p, QStringLiteral("Return Date"), dt222);
    ui::label(p, "PartsCap", QStringLiteral("Parts Used"), 8, 146);
    ComboBox208 = ui::combo(p, "ComboBox208", 8, 166, 280);
    Edit657 = field(p, "Edit657", QStringLiteral("Amount"), 350, 166, 80);
    Button492 = ui::button(p, "Button492", QStringLiteral("Add"), 440, 164);
    sg48 = grid(p, "sg48", {QStringLiteral("Part"), QStringLiteral("Amount")}, {400, 120}, 8, 196, 554, 200);
    sg48->onSelectCell([this](int c, int r) { sg48SelectCell(c, r); });
    GenServMsg = ui::label(p, "GenServMsg", QString(), 8, 400, 390, 26);
    GenServMsg->setWordWrap(true);
    ui::setRed(GenServMsg);
    Button493 = ui::button(p, "Button493", QStringLiteral("Save"), 406, 428);
    Button491 = ui::button(p, "Button491", QStringLiteral("Cancel"), 487, 428);
    ui::onClick(Button492, [this] { Button492Click(); });
    ui::onClick(Button493, [this] { Button493Click(); });
    ui::onClick(Button491, [this] { w.session.touch(); Panel155->hide(); });
}

// Saves the next service note and date against nextServ_, the memory of what the panel showed. A
// missing row or a conflict leaves the panel open with a message; otherwise the panel closes.
void GenPanel::Button112Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (selected() == 0 || !mayChange()) return;
        const edits::Values entered = gen::nextServiceValues(Edit329->text(), dt220->date());
        const edits::Saved r = gen::nextService(w.db(), selected(), entered, nextServ_);
        if (r.kind == edits::Saved::Gone) return NextServMsg->setText(QStringLiteral("This generator is no longer on file: nothing was saved."));
        if (r.kind == edits::Saved::Changed) {
            // The entries stay; a second "Update" writes them over the change told.
            nextServ_.told(r.conflict);
            return NextServMsg->setText(r.conflict.text(QStringLiteral("The next service"), QStringLiteral("Update")));
        }
        // Only a real write renews the memory, with the values entered and those now stored, so
        // that the next save is compared with the right state.
        if (r.kind == edits::Saved::Written) nextServ_.saved(entered, r.now);
        NextServMsg->clear();
        Panel117->hide();
    });
}

void GenPanel::Button320Click() {
    w.session.touch();
    Memo3->clear();
    Edit655->clear();
    InspMsg->clear();
    Panel130->show();
    Panel130->raise();
}

void GenPanel::Button322Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Five characters are refused and six pass. The test comes before mayChange, so a short
        // text is reported first.
        if (Memo3->toPlainText().size() <= 5) return InspMsg->setText(QStringLiteral("Describe the problems in six characters or more."));
        if (selected() == 0 || !mayChange(InspMsg)) return;
        // The fuel goes on as the text typed; it is not read through gen::litres, and no fuel
        // total changes with it.
        gen::inspect(w.db(), w.session, selected(), Memo3->toPlainText(), Edit655->text());
        Panel130->hide();
    });
}

// Reads the selected generator's services afresh. It runs when the list opens and again after a
// save, so the list follows the database and not the form.
void GenPanel::fillServices() {
    ui::GridBlock list = sg51->block();
    for (const gen::ServRow& s : gen::services(w.db(), selected()))
        list.addRow({QString::number(s.tranid), s.date.isValid() ? ui::shortDate(s.date) : QString(), s.by,
                     s.ret.isValid() ? ui::shortDate(s.ret) : QString(), s.what});
    // Rows start at 1 because row 0 holds the headings.
    sg51->fill(std::move(list), 1);
}

void GenPanel::Button489Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (selected() == 0) return;
        Panel156->show();
        Panel156->raise();
        // A form left open from an earlier choice is closed, so it cannot stay beside a list that
        // may belong to another generator.
        Panel155->hide();
        fillServices();
    });
}

// Each list is read while it holds fewer than three entries.
void GenPanel::fillServicePicks() {
    db::Connection& c = w.db();
    // The texts are kept aside because adding items to an empty combo box makes Qt select the
    // first one, which would overwrite what the user typed or what the stored service holds.
    const QString loan = ComboBox207->currentText(), part = ComboBox208->currentText();
    if (ComboBox207->count() < 3) ComboBox207->addItems(gen::assetNumbers(c));
    if (ComboBox208->count() < 3) {
        // Without a stock module the part list stays as it is, and a part can still be typed by
        // hand.
        if (StockApi* stock = w.get<StockApi>()) ComboBox208->addItems(stock->descriptionsByCode(c, QStringLiteral("ve")));
    }
    // Index -1 drops any selection before the kept text goes back, so the text stands by itself
    // and not as a picked entry.
    ComboBox207->setCurrentIndex(-1);
    ComboBox207->setEditText(loan);
    ComboBox208->setCurrentIndex(-1);
    ComboBox208->setEditText(part);
}

// Empties the form for a new entry and shows it. Both buttons come here and differ just in the
// title, which later decides what kind is stored.
void GenPanel::newService(bool repair) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label2337->setText(repair ? QStringLiteral("Generator Repair") : QStringLiteral("Generator Service"));
        dt221->setDate(sysinfo::today());
        dt222->setDate(sysinfo::today());
        Edit656->clear();
        Edit657->clear();
        ComboBox207->setEditText(QString());
        ComboBox208->setEditText(QString());
        // Clearing the key together with service_ turns the next Save into an insert; a key left
        // behind would point it at the service opened before.
        Label155Key->clear();
        service_.clear();
        GenServMsg->clear();
        // One row is the heading row alone, so no part of the earlier service remains.
        sg48->setRowCount(1);
        fillServicePicks();
        Panel155->show();
        Panel155->raise();
    });
}

void GenPanel::Button495Click() { newService(false); }
void GenPanel::Button496Click() { newService(true); }

void GenPanel::sg51SelectCell(int col, int row) {
    // The clicked cell must hold text as well as the id, so a click on an empty Return cell opens
    // nothing even when the row has a service.
    if (row < 1 || row >= sg51->rowCount() || sg51->cell(col, row).isEmpty() || sg51->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label155Key->setText(sg51->cell(0, row));
        // The memory is dropped before the reads. If one of them fails, the key is set but nothing
        // is filled, and Button493Click refuses to save.
        service_.clear();
        const auto v = gen::service(w.db(), sg51->cell(0, row).toLongLong());
        // The service is read twice on purpose: v feeds the widgets, while stored holds the column
        // values that a later save is compared with.
        const auto stored = gen::serviceRow(w.db(), sg51->cell(0, row).toLongLong());
        if (!v || !stored) {
            // Nothing of the service shown before stays open to save.
            Panel155->hide();
            return;
        }
        Panel155->show();
        Panel155->raise();
        GenServMsg->clear();
        Label2337->setText(v->repair ? QStringLiteral("Generator Repair") : QStringLiteral("Generator Service"));
        ComboBox208->setEditText(QString());
        ComboBox207->setEditText(v->loan);
        fillServicePicks();
        ComboBox208->setEditText(QString());
        Edit657->clear();
        // A date picker cannot be empty, so kFirstDate stands for no date; entered() turns it back
        // into an invalid date, which is stored as null.
        dt221->setDate(v->date.isValid() ? v->date : ui::kFirstDate);
        Edit656->setText(v->by);
        dt222->setDate(v->ret.isValid() ? v->ret : ui::kFirstDate);
        // Every stored slot shows in its own row; an empty slot between stays an empty row.
        int last = 0;
        // With parts in slots 1 and 3, last becomes 3 and the grid gets three rows, the second one
        // empty. Slots after the last part get no row.
        for (int i = 0; i < kPartSlots; ++i)
            if (!v->parts[i].isEmpty()) last = i + 1;
        ui::GridBlock parts = sg48->block();
        for (int i = 0; i < last; ++i) parts.addRow({v->parts[i], v->parts[i].isEmpty() ? QString() : v->amounts[i]});
        sg48->fill(std::move(parts), 1);
        // This has to come last: entered() reads the widgets, so the memory takes the form as it
        // now shows the service, next to the stored row.
        service_.fill(*stored, gen::values(entered()));
    });
}

// The service form as it stands.
gen::Service GenPanel::entered() const {
    gen::Service v;
    v.tranid = Label155Key->text().toLongLong();
    v.repair = Label2337->text() != QLatin1String("Generator Service");
    const QDate d = dt221->date(), r = dt222->date();
    v.date = d == ui::kFirstDate ? QDate() : d;
    v.ret = r == ui::kFirstDate ? QDate() : r;
    v.by = Edit656->text();
    v.loan = ComboBox207->currentText();
    // Slot i comes from grid row i + 1, below the headings. Slots without a row keep their
    // defaults, which is how a removed part is cleared on save.
    for (int i = 0; i < kPartSlots && i + 1 < sg48->rowCount(); ++i) {
        v.parts[size_t(i)] = sg48->cell(0, i + 1);
        v.amounts[size_t(i)] = sg48->cell(1, i + 1);
    }
    return v;
}

void GenPanel::Button492Click() {
    w.session.touch();
    const QString part = ComboBox208->currentText(), amount = Edit657->text();
    if (part.size() <= 1 || amount.isEmpty()) {
        GenServMsg->setText(QStringLiteral("Choose a part (two characters or more) and type its amount first."));
        return;
    }
    // The row for the part: the first empty one, else a new last row.
    int row = 0;
    // An empty row is a free slot between stored parts, so it is used before the grid grows.
    for (int r = 1; r < sg48->rowCount(); ++r)
        if (sg48->cell(0, r).isEmpty()) {
            row = r;
            break;
        }
    // rowCount includes the heading row: ten parts make 11 rows, and 11 > 10 refuses the next one.
    if (row == 0 && sg48->rowCount() > kPartSlots) {
        GenServMsg->setText(QStringLiteral("A service holds ten parts at most: remove one before adding another."));
        return;
    }
    if (row == 0) {
        row = sg48->rowCount();
        sg48->setRowCount(row + 1);
    }
    sg48->setCell(0, row, part);
    sg48->setCell(1, row, amount);
    GenServMsg->clear();
    ComboBox208->setCurrentIndex(-1);
    ComboBox208->setEditText(QString());
    Edit657->clear();
}

// A click on a part takes its row out without asking. The rows below move up, so their parts land
// in lower slots at the next save; nothing is stored until then.
void GenPanel::sg48SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || row >= sg48->rowCount() || sg48->cell(0, row).isEmpty()) return;
    sg48->removeRow(row);
}

// Saves the form in one of two ways: a key updates the opened service against service_, and no key
// inserts a new one for the selected generator. On success the form closes and the list is read
// again.
void GenPanel::Button493Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (selected() == 0 || !mayChange(GenServMsg)) return;
        const gen::Service v = entered();
        if (v.tranid != 0 && !service_.filled)
            return GenServMsg->setText(QStringLiteral("No service is open: choose one in the list first. Nothing was saved."));
        if (v.tranid != 0) {
            // The third argument is the service's tranid here but the generator's in the insert
            // below; the two overloads are told apart by their last parameter.
            const edits::Saved r = gen::saveService(w.db(), w.session, v.tranid, v, service_);
            if (r.kind == edits::Saved::Gone) return GenServMsg->setText(QStringLiteral("This service is no longer on file: nothing was saved."));
            if (r.kind == edits::Saved::Changed) {
                // The entries stay; a second "Save" writes them over the change told.
                service_.told(r.conflict);
                return GenServMsg->setText(r.conflict.text(Label2337->text(), QStringLiteral("Save")));
            }
            if (r.kind == edits::Saved::Written) service_.saved(gen::values(v), r.now);
        } else {
            // The run minutes are taken from the label, from the text after its first colon: "Run:
            // 480" would give 480. Text that is not a number gives 0.
            const QString run = GenRunTime->text().section(QLatin1Char(':'), 1).trimmed();
            gen::saveService(w.db(), w.session, selected(), v, run.toLongLong());
        }
        Panel155->hide();
        fillServices();
    }, {Panel155, [&] {
        Panel155->hide();
        fillServices();
    }});
}
