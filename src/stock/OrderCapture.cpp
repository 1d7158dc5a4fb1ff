// The capture of a new order request, also opened by the vehicle screen for
// a damage record.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "stock/OrderPanel.h"
#include "stock/OrderParts.h"
#include "stock/Saving.h"
#include "stock/Rules.h"
#include "stock/Posting.h"

namespace oreq = stock::orders;
namespace opart = stock::orderparts;

namespace {
// A list's change handler runs when the user picks or types, not when code sets it.
void onUserEdit(QComboBox* c, std::function<void()> fn) {
    // The box is also the context object of the connection, so the handler goes when the box is
    // destroyed.
    QObject::connect(c, &QComboBox::activated, c, [fn](int) { fn(); });
    // A box that is not editable has no line edit, and for it the pick alone counts.
    if (c->lineEdit()) QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [fn](const QString&) { fn(); });
}

// Text counts as picked only when an entry is selected. An editable box that shows typed text
// while its index is -1 gives an empty result here.
QString pickedText(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

// Puts new entries in a box without losing what it shows. Clearing wipes the text, and adding
// entries to an empty box can select the first one, so the index goes back to -1 and the text is
// restored last. A box showing "Select Vehicle" still shows it afterwards.
void fillKeepingText(QComboBox* c, const QStringList& entries) {
    const QString text = c->currentText();
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(text);
}
}  // namespace

// Builds the capture panel and connects its handlers. Captions kept in members, such as
// VehCaption, belong to fields that come and go with the answers, so each must be shown and hidden
// together with its field. The other captions stay up as long as the panel does.
void OrderPan::buildCapture() {
    Panel25 = ui::hiddenPanel(this, "Panel25", 4, 4, 779, 487);
    QWidget* p = Panel25;
    ui::title(p, "Panel25Title", QStringLiteral("New Order Request"), 10, 8, 11);
    ComboBox36 = ui::captionLeft(p, QStringLiteral("Order To :"), ui::combo(p, "ComboBox36", 130, 40, 200, 21, false));
    ComboBox41 = ui::captionLeft(p, QStringLiteral("Category :"), ui::combo(p, "ComboBox41", 130, 68, 200, 21, false));
    ComboBox41->addItems(oreq::kCategories);
    ComboBox41->setPlaceholderText(QStringLiteral("Select Category"));
    Label1152 = opart::dataLabel(p, "Label1152", 340, 71, 90);
    ComboBox37 = ui::captionLeft(p, QStringLiteral("Select Item :"), ui::combo(p, "ComboBox37", 130, 96, 300, 21, false));
    ComboBox42 = ui::combo(p, "ComboBox42", 130, 124, 110);
    VehCaption = ui::placeCaptionLeft(p, QStringLiteral("Vehicle :"), ComboBox42);
    Edit238 = ui::edit(p, "Edit238", 330, 124, 100);
    KmCaption = ui::placeCaptionLeft(p, QStringLiteral("Vehicle Km :"), Edit238);
    Edit239 = ui::edit(p, "Edit239", 130, 152, 300);
    OtherCaption = ui::placeCaptionLeft(p, QStringLiteral("Other Description :"), Edit239);
    Edit207 = ui::captionLeft(p, QStringLiteral("Amount :"), ui::edit(p, "Edit207", 130, 180, 60));
    Edit242 = ui::captionLeft(p, QStringLiteral("Price :"), ui::edit(p, "Edit242", 250, 180, 90));
    AddOrdItem = ui::button(p, "AddOrdItem", QStringLiteral("Add"), 355, 178);
    Edit243 = ui::captionLeft(p, QStringLiteral("Company :"), ui::edit(p, "Edit243", 130, 208, 300));

    auto answer = [&](const char* name, int y) {
        QComboBox* c = ui::combo(p, name, 600, y, 70);
        c->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
        // Adding entries to an empty box can select the first one. Without this line an unanswered
        // question could stand as "No" and be saved as an answer.
        c->setCurrentIndex(-1);
        return c;
    };
    ComboBox180 = ui::captionLeft(p, QStringLiteral("Is this an asset ?"), answer("ComboBox180", 40));
    ComboBox181 = answer("ComboBox181", 68);
    ReplCaption = ui::placeCaptionLeft(p, QStringLiteral("Is this a replacement ?"), ComboBox181);
    Edit424 = ui::edit(p, "Edit424", 600, 96, 150);
    IrCaption = ui::placeCaptionLeft(p, QStringLiteral("IR Nr for replacement"), Edit424);
    Edit603 = ui::edit(p, "Edit603", 600, 124, 150);
    OldCaption = ui::placeCaptionLeft(p, QStringLiteral("Old asset nr"), Edit603);
    Edit602 = ui::edit(p, "Edit602", 600, 152, 150);
    NewCaption = ui::placeCaptionLeft(p, QStringLiteral("New asset nr"), Edit602);
    ComboBox182 = ui::captionLeft(p, QStringLiteral("Stock Available"), answer("ComboBox182", 180));
    Edit604 = ui::edit(p, "Edit604", 600, 208, 150);
    WaitCaption = ui::placeCaptionLeft(p, QStringLiteral("Waiting period"), Edit604);
    DateTimePicker30 = ui::captionLeft(p, QStringLiteral("Quote valid until"), ui::dateEdit(p, "DateTimePicker30", 600, 236, 110));
    Label2160 = opart::dataLabel(p, "Label2160", 440, 266, 330);

    StringGrid5 = std::make_unique<ui::StringGrid>(p, "StringGrid5", 6, 6);
    StringGrid5->setGeometry(10, 244, 420, 166);
    const int widths[] = {110, 50, 100, 60, 45, 50};
    for (int c = 0; c < 6; ++c) StringGrid5->setColWidth(c, widths[c]);
    sg8 = std::make_unique<ui::StringGrid>(p, "sg8", 3, 2);
    sg8->setGeometry(10, 244, 420, 166);
    sg8->setVisible(false);
    ui::label(p, "Panel25Comments", QStringLiteral("Comments"), 440, 290);
    RichEdit2 = ui::make<QPlainTextEdit>(p, "RichEdit2");
    RichEdit2->setGeometry(440, 308, 330, 102);
    OrdCapMsg = opart::messageLabel(p, "OrdCapMsg", 10, 418, 590, 34);
    OkOrd = ui::button(p, "OkOrd", QStringLiteral("&OK"), 610, 455);
    CanOrd = ui::button(p, "CanOrd", QStringLiteral("&Cancel"), 695, 455);

    // What the order's columns hold.
    Edit207->setMaxLength(10);
    Edit242->setMaxLength(17);
    ComboBox42->lineEdit()->setMaxLength(20);
    // lineEdit() is null for a box that is not editable, so these three and ComboBox42 must stay
    // editable for the limits and connections here.
    for (QComboBox* c : {ComboBox180, ComboBox181, ComboBox182}) c->lineEdit()->setMaxLength(10);

    onUserEdit(ComboBox41, [this] { combobox41Change(); });
    onUserEdit(ComboBox37, [this] { combobox37Change(); });
    // This handler queries the database, so it waits until the user leaves the field or presses
    // Enter and does not run at each keystroke.
    QObject::connect(ComboBox42->lineEdit(), &QLineEdit::editingFinished, ComboBox42, [this] { ComboBox42Exit(); });
    onUserEdit(ComboBox180, [this] { ComboBox180Change(); });
    onUserEdit(ComboBox181, [this] { ComboBox181Change(); });
    onUserEdit(ComboBox182, [this] { ComboBox182Change(); });
    ui::onClick(AddOrdItem, [this] { AddOrdItemClick(); });
    ui::onClick(OkOrd, [this] { OkOrdClick(); });
    ui::onClick(CanOrd, [this] { CanOrdClick(); });
}

// Brings the panel back to a blank request. Values set by code do not run the change handlers, so
// the fields that depend on an answer are hidden here explicitly. But76Click fills the lists after
// this.
void OrderPan::resetCapture() {
    for (QLineEdit* e : {Edit242, Edit243, Edit424, Edit603, Edit602, Edit604, Edit207, Edit239, Edit238}) e->clear();
    for (QComboBox* c : {ComboBox180, ComboBox181, ComboBox182}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // The quote is taken as valid for 30 days unless the user changes it: a capture opened on 1
    // March proposes 31 March.
    DateTimePicker30->setDate(sysinfo::today().addDays(30));
    for (QWidget* c : std::initializer_list<QWidget*>{(ComboBox181), ReplCaption, Edit424, IrCaption, Edit603, OldCaption, Edit602, NewCaption,
                       Edit604, WaitCaption})
        c->hide();
    StringGrid5->setHeadings({QStringLiteral("Category"), QStringLiteral("Amount"), QStringLiteral("Description"), QStringLiteral("Vehicle"),
                              QStringLiteral("Km"), QStringLiteral("Price")});
    ComboBox36->setCurrentIndex(-1);
    ComboBox37->setCurrentIndex(-1);
    ComboBox41->setCurrentIndex(-1);
    ComboBox42->setCurrentIndex(-1);
    // This is plain text in the box, not an entry of its list. AddOrdItemClick compares against
    // the same words to keep them out of an order line, so the wording must stay equal in all the
    // places that use it.
    ComboBox42->setEditText(QStringLiteral("Select Vehicle"));
    opart::setData(Label1152, QString());
    opart::setData(Label2160, QString());
    for (QWidget* c : std::initializer_list<QWidget*>{(ComboBox42), VehCaption, Edit238, KmCaption, Edit239, OtherCaption}) c->hide();
    StringGrid5->fill(StringGrid5->block(), 6);
    RichEdit2->clear();
    say(OrdCapMsg, QString());
}

// Replaces the items on offer and leaves none selected, so AddOrdItemClick refuses a line until
// the user has picked one.
void OrderPan::setItems(const QStringList& items) {
    ComboBox37->clear();
    ComboBox37->addItems(items);
    ComboBox37->setCurrentIndex(-1);
}

void OrderPan::But76Click() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!stock::grantedNow(s, oreq::kNewOrders)) {
            // orderForVehicle sets these before it calls here. Dropping them on a refusal keeps a
            // later ordinary capture from being tied to that damage record.
            fromveh = false;
            vehicleSaved_ = nullptr;
            return say(OrderMsg, oreq::text::kNoNewRight);
        }
        for (QWidget* v : std::initializer_list<QWidget*>{(Panel30), Panel29, Panel26, Panel27, Panel28, Panel35, Panel36}) v->hide();
        say(OrderMsg, QString());
        Panel25->show();
        Panel25->raise();
        // The reset comes before the reads below. If one of them fails, the open panel is blank
        // and does not show the previous request.
        resetCapture();
        // Read afresh at every opening: branches, operators and stock added since are offered.
        db::Connection& c = w.db();
        ComboBox36->clear();
        ComboBox36->addItems(oreq::addressees(c));
        ComboBox36->setCurrentIndex(-1);
        // The stock of the user's branch is held in lookup_ while the capture lasts. The category
        // and item handlers filter and search this copy without asking the database again.
        lookup_ = oreq::branchStock(c, s.UserBranch);
        ui::GridBlock choices = sg8->block();
        // "Other" stands for an item that is not in stock. combobox37Change compares this exact
        // text to open the free description field.
        QStringList items = {QStringLiteral("Other")};
        for (const oreq::StockChoice& ch : lookup_) {
            choices.addRow({ch.description, ch.code, QString::number(ch.onHand)});
            items << ch.description;
        }
        sg8->fill(std::move(choices));
        setItems(items);
        // Emptying the list also makes it load again: combobox41Change reads the registrations
        // only while the count is 0.
        ComboBox42->clear();
        ComboBox42->setEditText(QStringLiteral("Select Vehicle"));
    });
}

// Narrows the items to the chosen category and shows the vehicle fields for "Vehicle" alone. All
// optional fields are hidden first, so switching from "Vehicle" to another category removes them.
void OrderPan::combobox41Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        for (QWidget* c : std::initializer_list<QWidget*>{(ComboBox42), VehCaption, Edit238, KmCaption, Edit239, OtherCaption}) c->hide();
        ComboBox37->setCurrentIndex(-1);
        const QString category = pickedText(ComboBox41);
        QStringList items;
        if (category.isEmpty()) {
            for (const oreq::StockChoice& ch : lookup_) items << ch.description;
            setItems(items);
            return;
        }
        items << QStringLiteral("Other");
        for (const oreq::StockChoice& ch : lookup_)
            if (oreq::codeInCategory(ch.code, category)) items << ch.description;
        setItems(items);
        if (category == QLatin1String("Vehicle")) {
            for (QWidget* c : std::initializer_list<QWidget*>{(ComboBox42), VehCaption, Edit238, KmCaption}) c->show();
            // The registrations are read at the first choice of "Vehicle" after an opening and
            // then reused. A registration already typed stays in the box.
            if (ComboBox42->count() == 0) fillKeepingText(ComboBox42, oreq::registrations(w.db()));
        }
    });
}

void OrderPan::combobox37Change() {
    w.session.touch();
    // AddOrdItemClick copies these fields whether they show or not. Text in a field that was
    // already hidden before this pick is therefore emptied here.
    if (Edit239->isHidden()) Edit239->clear();
    if (Edit238->isHidden()) Edit238->clear();
    const QString item = pickedText(ComboBox37);
    const bool other = item == QLatin1String("Other");
    Edit239->setVisible(other);
    OtherCaption->setVisible(other);
    if (item.isEmpty() || other) {
        opart::setData(Label1152, QString());
        return;
    }
    // Several stock rows can share a description, and the list shows descriptions only. The
    // pointer goes into lookup_, which does not change during this call.
    const oreq::StockChoice* found = nullptr;
    for (const oreq::StockChoice& ch : lookup_)
        if (ch.description == item) found = &ch;   // the last row so described
    // Shows the quantity and then the code: 7 on hand of code AB12 reads "7 AB12". A vehicle part
    // that is not in the branch's own stock finds no row and leaves the label blank.
    opart::setData(Label1152, found ? QString::number(found->onHand) + QLatin1Char(' ') + found->code : QString());
}

// Looks up the last replacement of the item on this vehicle, which needs a vehicle and a real
// stock item. It runs when the vehicle field is left, so picking another item does not refresh the
// answer by itself.
void OrderPan::ComboBox42Exit() {
    const QString vehicle = ComboBox42->currentText(), item = ComboBox37->currentText();
    if (vehicle.isEmpty() || item.isEmpty() || item == QLatin1String("Other")) return;
    w.guard(__PRETTY_FUNCTION__, [&] { opart::setData(Label2160, oreq::lastReplaced(w.db(), vehicle, item)); });
}

// The questions depend on each other: a "Yes" here opens the replacement question and the new
// asset number. The IR and old asset numbers are hidden at each change here, and ComboBox181Change
// shows them again once that question is answered.
void OrderPan::ComboBox180Change() {
    w.session.touch();
    const bool asset = oreq::yes(ComboBox180->currentText());
    for (QWidget* c : std::initializer_list<QWidget*>{(ComboBox181), ReplCaption, Edit602, NewCaption}) c->setVisible(asset);
    for (QWidget* c : std::initializer_list<QWidget*>{(Edit424), IrCaption, Edit603, OldCaption}) c->hide();
}

void OrderPan::ComboBox181Change() {
    w.session.touch();
    const bool replacement = oreq::yes(ComboBox181->currentText());
    for (QWidget* c : std::initializer_list<QWidget*>{(Edit424), IrCaption, Edit603, OldCaption}) c->setVisible(replacement);
}

void OrderPan::ComboBox182Change() {
    w.session.touch();
    // Emptied at each change, so a waiting period typed before the answer became "Yes" is not
    // saved with the order.
    Edit604->clear();
    // Whatever yes() does not accept counts as no stock, so an empty or half-typed answer also
    // shows the waiting period.
    const bool wait = !oreq::yes(ComboBox182->currentText());
    Edit604->setVisible(wait);
    WaitCaption->setVisible(wait);
}

// Checks the entry fields and copies them to the first free row of the grid. Nothing is written to
// the database yet; OkOrdClick builds the order from the grid.
void OrderPan::AddOrdItemClick() {
    w.session.touch();
    if (ComboBox42->currentText() == QLatin1String("Select Vehicle")) ComboBox42->setEditText(QString());
    // The price is put in its normal form before it is checked, so the text that passes the check
    // is the text that goes into the line.
    Edit242->setText(oreq::normalisePrice(Edit242->text()));
    QString why;
    // The first failing check gives the message. When all of them pass, the text is empty, and
    // showing it wipes the message of an earlier attempt.
    if (pickedText(ComboBox36).isEmpty()) why = oreq::text::kChooseAddressee;
    else if (pickedText(ComboBox37).isEmpty()) why = oreq::text::kChooseItem;
    else if (!oreq::digitsOnly(Edit207->text())) why = oreq::text::kQuantityDigits;
    else if (!oreq::isAmount(Edit242->text())) why = oreq::text::kPriceNotAmount;
    say(OrdCapMsg, why);
    if (!why.isEmpty()) return;
    // Row 0 holds the headings, so lines start at row 1. In a grid of 6 rows with lines in rows 1
    // to 5, the search stops at 6 and the grid grows to 7 rows.
    int row = 1;
    while (row < StringGrid5->rowCount() && !StringGrid5->cell(0, row).isEmpty()) ++row;
    if (row >= StringGrid5->rowCount()) StringGrid5->setRowCount(row + 1);
    // The order of these cells is shared with the headings in resetCapture and with the column
    // numbers OkOrdClick reads. A change to one of them must be made in all three.
    const QString cells[] = {pickedText(ComboBox37), Edit207->text(), Edit239->text(), ComboBox42->currentText(), Edit238->text(), Edit242->text()};
    for (int c = 0; c < 6; ++c) StringGrid5->setCell(c, row, cells[c]);
    // Item, amount and price are cleared for the next line. Vehicle, kilometres and description
    // stay, so several lines for one vehicle need them typed once.
    ComboBox37->setCurrentIndex(-1);
    Edit207->clear();
    Edit242->clear();
}

void OrderPan::OkOrdClick() {
    w.session.touch();
    // Lines fill the grid from the top, so an empty row 1 means there are none. An entry still in
    // the fields that was not added with AddOrdItem is not part of the order.
    if (StringGrid5->cell(0, 1).isEmpty()) {
        say(OrdCapMsg, oreq::text::kNoLines);
        return;
    }
    // The box can have changed since the lines were added, and the order is saved with what it
    // shows now.
    if (pickedText(ComboBox36).isEmpty()) {
        say(OrdCapMsg, oreq::text::kChooseAddressee);
        return;
    }
    oreq::NewOrder n;
    n.to = pickedText(ComboBox36);
    n.company = Edit243->text();
    n.comment = RichEdit2->toPlainText();
    // The vehicle screen lists a vehicle's orders by this mark.
    n.category = fromveh ? QStringLiteral("Parts") : pickedText(ComboBox41);
    n.isAsset = ComboBox180->currentText();
    n.isReplacement = ComboBox181->currentText();
    n.irNr = Edit424->text();
    n.oldAssetNr = Edit603->text();
    n.newAssetNr = Edit602->text();
    n.haveStock = ComboBox182->currentText();
    n.stockWait = Edit604->text();
    n.date = sysinfo::today();
    n.quoteValid = DateTimePicker30->date();
    // damage_ keeps the number of the last vehicle request, even after that one was cancelled. It
    // counts only while fromveh is set; an ordinary order gets 0.
    n.damage = fromveh ? damage_ : 0;
    for (int r = 1; r < StringGrid5->rowCount(); ++r)
        if (!StringGrid5->cell(0, r).isEmpty())
            n.lines.push_back({StringGrid5->cell(0, r), StringGrid5->cell(1, r), {}, StringGrid5->cell(2, r), StringGrid5->cell(3, r),
                               StringGrid5->cell(4, r), StringGrid5->cell(5, r), {}, {}});
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString what = QStringLiteral("The order request");
        oreq::Created made;
        const stock::Ran ran = stock::save(w, createHold_, what, ui::entries(this), [&] { made = oreq::create(w.db(), w.session, n); });
        if (ran == stock::Ran::NotSaved) return;   // an unknown outcome keeps the capture for the look-up
        // Nothing has been closed or reset at this point, so the user can correct the request and
        // press OK again, still tied to its damage record.
        if (!made.refusal.isEmpty()) {
            say(OrdCapMsg, made.refusal);
            return;
        }
        Panel25->hide();
        // The vehicle state is taken into locals and cleared before afterSave runs, so a capture
        // opened from the callback does not inherit it. A moved-from std::function has no
        // specified content, which is why the member is also set to null.
        const bool vehicle = fromveh;
        auto saved = std::move(vehicleSaved_);
        fromveh = false;
        vehicleSaved_ = nullptr;
        stock::afterSave(w, what, [&] {
            if (vehicle) {
                hide();
                // Found on file by its save key: the damage record it wrote names it.
                if (ran == stock::Ran::WasSaved) {
                    const db::Result r =
                        w.db().query(QStringLiteral("select ordnr, amount, repaired from vehhist where tranid = ?"), {n.damage});
                    // Without the damage record there is no order number to hand back, so neither
                    // the callback nor the refresh below runs.
                    if (r.empty()) return;
                    made.key = r.first().str(u"ordnr").toLongLong();
                    made.amount = r.first().str(u"amount");
                }
                if (saved) saved({made.key, made.amount, n.company});
            }
            BitBtn17Click();
        });
        // The number is known only when this call created the order. If it was found already
        // saved, made.key was not filled by create(), and no number is announced.
        if (ran == stock::Ran::Saved) say(OrderMsg, QStringLiteral("Order request %1 was saved.").arg(made.key), true);
    });
}

void OrderPan::CanOrdClick() {
    w.session.touch();
    Panel25->hide();
    // The damage record's request ends here: a later capture is an order of its own.
    fromveh = false;
    vehicleSaved_ = nullptr;
}

// Opens the capture for one damage record. True means that the capture was opened, not that an
// order exists: the callback receives the order later, from OkOrdClick, and is dropped if the user
// cancels.
bool OrderPan::orderForVehicle(const QString& regnr, qlonglong damage, std::function<void(const StockApi::VehicleOrder&)> saved) {
    // A return inside the guarded body still counts as a completed run, so a refusal needs a flag
    // of its own to reach the caller.
    bool refused = false;
    const bool ran = w.guard(__PRETTY_FUNCTION__, [&] {
        if (!stock::grantedNow(w.session, oreq::kNewOrders)) {
            refused = true;
            return dialogs::message(oreq::text::kNoNewRight);
        }
        fromveh = true;
        damage_ = damage;
        vehicleSaved_ = std::move(saved);
        w.openPanel(this);
        // This resets the panel and fills its lists, so the category, registration and parts must
        // be set after it; set earlier, they would be wiped.
        But76Click();
        // Setting the index by code does not run combobox41Change, so the vehicle box and its
        // caption are shown explicitly below.
        ComboBox41->setCurrentIndex(ComboBox41->findText(QStringLiteral("Vehicle")));
        ComboBox42->setEditText(regnr);
        ComboBox42->show();
        VehCaption->show();
        QStringList items = {QStringLiteral("Other")};
        for (const oreq::StockChoice& ch : oreq::vehicleParts(w.db())) items << ch.description;
        // Replaces the branch stock that But76Click has just listed. If the user then picks a
        // category, the list is built from the branch stock again.
        setItems(items);
    });
    return ran && !refused;
}

namespace stock {

// Gives false when there is no order panel as well as when the capture was refused or failed to
// open.
bool orderForVehicle(Shell& w, const QString& regnr, qlonglong damage, std::function<void(const StockApi::VehicleOrder&)> saved) {
    OrderPan* p = w.get<OrderPan>();
    return p && p->orderForVehicle(regnr, damage, std::move(saved));
}

}  // namespace stock
