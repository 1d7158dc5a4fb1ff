// Booking stock in and out, and transfers between branches, on the panels
// laid over the stock list.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "stock/Posting.h"
#include "stock/PanelParts.h"
#include "stock/Saves.h"
#include "stock/Saving.h"
#include "stock/StockPanel.h"

using namespace stock::parts;

// Builds the booking-in panel hidden and connects its buttons. Button2Click opens it, NewSaveClick
// books what the fields hold, and NewCanClick hides it with the typed text left in place.
void StockMain::buildIn() {
    StockIn = ui::hiddenPanel(this, "StockIn", 110, 30, 500, 340);
    QWidget* p = StockIn;
    ui::title(p, "StockInTitle", QStringLiteral("Incoming Stock"), 12, 8, 11);
    InCode = ui::captionLeft(p, QStringLiteral("Stock Nr :"), ui::edit(p, "InCode", 110, 40, 130));
    AmIn = ui::captionLeft(p, QStringLiteral("Quantity"), ui::edit(p, "AmIn", 110, 68, 60));
    InDate = ui::captionLeft(p, QStringLiteral("Date"), ui::dateEdit(p, "InDate", 110, 96, 110));
    Descr = ui::captionLeft(p, QStringLiteral("Description"), ui::edit(p, "Descr", 110, 124, 360));
    StockInBr = ui::captionLeft(p, QStringLiteral("Branch"), list(p, "StockInBr", 110, 152));
    ui::label(p, "StockInItems", QStringLiteral("Enter Stock Numbers Below"), 16, 186);
    // Six boxes in two rows of three, named Edit702 to Edit707. For i = 4 the column is 1 and the
    // row is 1, so Edit706 stands at x = 176, y = 236.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "Edit" + QByteArray::number(702 + i);
        ItemNrs[size_t(i)] = ui::edit(p, name.constData(), 16 + (i % 3) * 160, 208 + (i / 3) * 28, 150);
    }
    Label273 = redLabel(p, "Label273", stock::text::kNotThisBranch, 16, 270);
    NewSave = ui::button(p, "NewSave", QStringLiteral("Save"), 320, 302);
    NewCan = ui::button(p, "NewCan", QStringLiteral("Cancel"), 405, 302);
    ui::onClick(NewSave, [this] { NewSaveClick(); });
    ui::onClick(NewCan, [this] { NewCanClick(); });
}

void StockMain::buildOut() {
    StockOut = ui::hiddenPanel(this, "StockOut", 110, 30, 500, 300);
    QWidget* p = StockOut;
    ui::title(p, "StockOutTitle", QStringLiteral("Outgoing Stock"), 12, 8, 11);
    OutCode = ui::captionLeft(p, QStringLiteral("Stock Nr :"), ui::edit(p, "OutCode", 110, 40, 130));
    AmOut = ui::captionLeft(p, QStringLiteral("Quantity"), ui::edit(p, "AmOut", 110, 68, 60));
    OutDate = ui::captionLeft(p, QStringLiteral("Date"), ui::dateEdit(p, "OutDate", 110, 96, 110));
    DescrOut = ui::captionLeft(p, QStringLiteral("Description"), ui::edit(p, "DescrOut", 110, 124, 360));
    StockOutBr = ui::captionLeft(p, QStringLiteral("Branch"), list(p, "StockOutBr", 110, 152));
    ComboBox270 = ui::captionLeft(p, QStringLiteral("Item Nr"), list(p, "ComboBox270", 110, 180));
    Label275 = redLabel(p, "Label275", stock::text::kNotThisBranch, 16, 222);
    OutSave = ui::button(p, "OutSave", QStringLiteral("Save"), 320, 262);
    OutCan = ui::button(p, "OutCan", QStringLiteral("Cancel"), 405, 262);
    // The list of item numbers depends on both the code and the branch. Leaving the code field and
    // picking a branch therefore both end in OutCodeExit, and whichever is entered last fills the
    // list.
    QObject::connect(OutCode, &QLineEdit::editingFinished, this, [this] { OutCodeExit(); });
    onPick(StockOutBr, [this] { StockOutBrExit(); });
    ui::onClick(OutSave, [this] { OutSaveClick(); });
    ui::onClick(OutCan, [this] { OutCanClick(); });
}

void StockMain::buildTransfer() {
    Panel9 = ui::hiddenPanel(this, "Panel9", 100, 25, 540, 345);
    QWidget* p = Panel9;
    ui::title(p, "Panel9Title", QStringLiteral("Transfer Stock"), 12, 8, 11);
    ComboBox25 = ui::captionLeft(p, QStringLiteral("Stock Code :"), list(p, "ComboBox25", 120, 40, 150));
    Label2204 = ui::label(p, "Label2204", QString(), 280, 43);
    ComboBox26 = ui::captionLeft(p, QStringLiteral("From Branch :"), list(p, "ComboBox26", 120, 68));
    ComboBox27 = ui::captionLeft(p, QStringLiteral("To Branch :"), list(p, "ComboBox27", 120, 96));
    Edit167 = ui::captionLeft(p, QStringLiteral("Amount"), ui::edit(p, "Edit167", 120, 124, 50));
    // A transfer moves one numbered item, so the amount is fixed at 1 and cannot be typed.
    // TranStockClick leaves this field alone, so the value set here serves all later transfers
    // too.
    Edit167->setText(QStringLiteral("1"));
    Edit167->setEnabled(false);
    ComboBox269 = ui::captionLeft(p, QStringLiteral("ItemNr"), list(p, "ComboBox269", 120, 152));
    Edit631 = ui::captionLeft(p, QStringLiteral("CT Nr"), ui::edit(p, "Edit631", 120, 180, 140));
    Edit632 = ui::captionLeft(p, QStringLiteral("Purchase Order"), ui::edit(p, "Edit632", 120, 208, 140));
    Edit633 = ui::captionLeft(p, QStringLiteral("Pastel Nr"), ui::edit(p, "Edit633", 120, 236, 140));
    Label882 = redLabel(p, "Label882", stock::text::kStockCodeError, 16, 272);
    TranNow = ui::button(p, "TranNow", QStringLiteral("Transfer"), 360, 306);
    Button79 = ui::button(p, "Button79", QStringLiteral("Cancel"), 445, 306);
    // A new code changes two things: the description beside it and the items that the chosen
    // source branch can send. The second call also empties the old item list, so an item of the
    // previous code cannot stay selected.
    onPick(ComboBox25, [this] {
        ComboBox25Change();
        ComboBox26Exit();
    });
    onPick(ComboBox26, [this] { ComboBox26Exit(); });
    ui::onClick(TranNow, [this] { TranNowClick(); });
    ui::onClick(Button79, [this] { Button79Click(); });
}

// --- booking in ---

void StockMain::Button2Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label273->hide();
        StockIn->show();
        // Only the item numbers are emptied here. Code, quantity, date, description and branch
        // keep what they last held, unlike OutStockClick, which sets its whole panel back.
        for (QLineEdit* e : ItemNrs) e->clear();
        StockIn->raise();
    });
}

void StockMain::NewCanClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { StockIn->hide(); });
}

// Copies the fields into a Booking, then posts it through saving(). A refusal leaves the panel
// open with the reason in Label273; success puts the new quantity in the list and hides the panel.
void StockMain::NewSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label273->hide();
        stock::Booking b;
        b.code = InCode->text();
        b.branch = StockInBr->currentText();
        b.quantity = AmIn->text();
        b.description = Descr->text();
        b.date = InDate->date();
        // One entry goes in per box, blank ones included, so it is for bookIn to deal with empty
        // item numbers.
        for (QLineEdit* e : ItemNrs) b.items << e->text();
        saving(inHold_, QStringLiteral("The incoming stock"), StockIn, [&] {
            const stock::Booked done = stock::bookIn(w.db(), w.session, b);
            // A refusal comes back as text in the result. Returning here skips the two lines
            // below, so the list is left unchanged and the entries stay for correction.
            if (!done.refusal.isEmpty()) return refuse(Label273, done.refusal);
            setOnHand(b.code, b.branch, done.onHand);
            StockIn->hide();
        });
    });
}

// --- booking out ---

void StockMain::OutStockClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label275->hide();
        StockOut->show();
        StockOut->raise();
        OutCode->clear();
        AmOut->setText(QStringLiteral("1"));
        // One numbered item is booked out at a time, so the quantity is held at 1 and the field is
        // locked.
        AmOut->setEnabled(false);
        OutDate->setDate(sysinfo::today());
        DescrOut->clear();
        StockOutBr->setCurrentIndex(-1);
        // The items belong to the code and branch just emptied. OutCodeExit fills the list again
        // once both are entered.
        ComboBox270->clear();
    });
}

// Refills the item list for the current code and branch. The list is emptied before the checks, so
// an incomplete entry leaves no items of an earlier code on offer.
void StockMain::OutCodeExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ComboBox270->clear();
        const QString branch = chosen(StockOutBr);
        // Codes of one or two characters are not looked up: "AB" ends here with an empty list,
        // while "ABC" goes on to the query.
        if (branch.isEmpty() || OutCode->text().size() <= 2) return;
        fillList(ComboBox270, stock::freeItems(w.db(), {stock::By::Code, OutCode->text(), branch}));
    });
}

void StockMain::StockOutBrExit() { OutCodeExit(); }

void StockMain::OutCanClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { StockOut->hide(); });
}

// Works as NewSaveClick does, but books one chosen item instead of six typed ones. It has a hold
// of its own, outHold_, apart from those of booking in and transfers.
void StockMain::OutSaveClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label275->hide();
        stock::Booking b;
        b.code = OutCode->text();
        b.branch = StockOutBr->currentText();
        b.quantity = AmOut->text();
        b.description = DescrOut->text();
        b.date = OutDate->date();
        b.item = chosen(ComboBox270);
        saving(outHold_, QStringLiteral("The outgoing stock"), StockOut, [&] {
            const stock::Booked done = stock::bookOut(w.db(), w.session, b);
            if (!done.refusal.isEmpty()) return refuse(Label275, done.refusal);
            setOnHand(b.code, b.branch, done.onHand);
            StockOut->hide();
        });
    });
}

// --- transfers ---

void StockMain::TranStockClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel9->show();
        Panel9->raise();
        // The lists are emptied before the query runs. If the query fails, the panel shows empty
        // lists and no choices from the previous transfer.
        for (QComboBox* c : {ComboBox26, ComboBox27, ComboBox269, ComboBox25}) c->clear();
        for (QLineEdit* e : {Edit631, Edit632, Edit633}) e->clear();
        Label2204->clear();
        // Only codes head office or Borelo stock can be transferred.
        const auto answers = w.db().queryBatch({QStringLiteral("select BranchName from branch"),
                                                QStringLiteral("select StockCode from stock where Branch = 'Head Office' order by StockCode"),
                                                QStringLiteral("select StockCode from stock where Branch = 'Borelo' order by StockCode")});
        // The answers come in the order of the statements above: the branches first, then the two
        // lists of codes. A statement added in between would shift these indexes.
        QStringList branches, codes;
        for (const db::Row& r : answers[0]) branches << r.str(u"BranchName");
        for (const db::Result* codesOf : {&answers[1], &answers[2]})
            for (const db::Row& r : *codesOf) {
                const QString code = r.str(u"StockCode");
                // A code held by both branches is offered once, at its first place. Each query is
                // sorted but the joined list is not: A, C followed by B, C gives A, C, B.
                if (!codes.contains(code)) codes << code;
            }
        fillList(ComboBox26, branches);
        fillList(ComboBox27, branches);
        fillList(ComboBox25, codes);
        Label882->hide();
    });
}

void StockMain::ComboBox25Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString code = chosen(ComboBox25);
        if (code.isEmpty()) {
            Label2204->clear();
            return;
        }
        // The branch is left empty, so the lookup goes by code alone and does not depend on the
        // source branch. A code without a row blanks the description.
        const auto row = stock::find(w.db(), {stock::By::Code, code, {}});
        Label2204->setText(row ? row->description : QString());
    });
}

// Refills the item numbers that can leave the source branch. It runs after a pick of either the
// code or the source branch, and until both are chosen the list stays empty.
void StockMain::ComboBox26Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ComboBox269->clear();
        const QString code = chosen(ComboBox25), from = chosen(ComboBox26);
        if (code.isEmpty() || from.isEmpty()) return;
        fillList(ComboBox269, stock::freeItems(w.db(), {stock::By::Code, code, from}));
    });
}

void StockMain::Button79Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel9->hide(); });
}

void StockMain::TranNowClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Label882->hide();
        // The values are matched to the members of Transfer by position, starting with code,
        // source and destination. They are all texts, so two swapped entries would still compile
        // and would turn the transfer round.
        stock::Transfer t{chosen(ComboBox25), chosen(ComboBox26), chosen(ComboBox27), Edit167->text(), chosen(ComboBox269),
                          Edit631->text(), Edit632->text(), Edit633->text()};
        saving(transferHold_, QStringLiteral("The transfer"), Panel9, [&] {
            const stock::Transferred done = stock::transfer(w.db(), w.session, t, sysinfo::today());
            if (!done.refusal.isEmpty()) return refuse(Label882, done.refusal);
            // A transfer changes the quantity at both ends, so both branches are updated in the
            // list with the figures the posting returned, not with sums worked out here.
            setOnHand(t.code, t.from, done.fromOnHand);
            setOnHand(t.code, t.to, done.toOnHand);
            Panel9->hide();
        });
    });
}
