// The order request panel: its lists, the three views over them and the
// steps taken from them.
#include "stock/OrderPanel.h"

#include <QtCore/QFile>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "stock/OrderParts.h"
#include "stock/Saving.h"
#include "stock/Rules.h"

namespace oreq = stock::orders;
namespace opart = stock::orderparts;

// Builds and runs a panel on which stored order requests are listed, opened and moved on by steps.
// Picking a list button fills SG5 through loadList, and picking a row puts its key in currord,
// reads the order and shows the view that suits the chosen list. The receive, re-assign, issue and
// authorise steps check orderOpen first, and a refusal is written on the view while it stays open.
// After a receive, re-assign or issue that went through, the view closes and the list is read
// again before the result is put on OrderMsg. Changing lists clears currord, so a list button must
// be picked before a row, and a row before a step.
OrderPan::OrderPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "OrderPan", 4, 8, 787, 495);
    hide();
    buildList();
    buildDetail();
    buildReceive();
    buildAssignment();
    buildCapture();
    buildDocuments();
}

// The file named by pdfFile_ is deleted from disk along with the panel. An empty name means there
// is nothing to delete, and the result of the removal is not looked at.
OrderPan::~OrderPan() {
    dropViewFile();
    if (!pdfFile_.isEmpty()) QFile::remove(pdfFile_);
}

void OrderPan::buildList() {
    ui::title(this, "OrderPanTitle", QStringLiteral("Order Requests"), 16, 8, 12);
    auto* box = ui::make<QGroupBox>(this, "OrderFilters", QStringLiteral("Orders"));
    box->setGeometry(8, 40, 200, 200);
    auto* group = new QButtonGroup(this);
    int y = 22;
    // Each entry pairs the address of a member with its object name and caption, so one loop both
    // creates the button and stores the pointer. The captions run down in steps of 24: the first
    // is at 22 and the seventh at 22 + 6 * 24 = 166, which ends at 186 inside the 200 high box.
    for (auto [b, name, caption] : {std::tuple{&RadioButton4, "RadioButton4", "Done by me - Waiting "},
                                    {&RadioButton5, "RadioButton5", "Done by me - Completed"},
                                    {&RadioButton8, "RadioButton8", "Done by me - Received"},
                                    {&RadioButton6, "RadioButton6", "Assigned to me - Waiting"},
                                    {&RadioButton7, "RadioButton7", "Assigned to me - Completed"},
                                    {&RadioButton9, "RadioButton9", "Assigned to me - Received"},
                                    {&RadioButton10, "RadioButton10", "Waiting Authority"}}) {
        *b = ui::make<QRadioButton>(box, name, QString::fromLatin1(caption));
        (*b)->setGeometry(10, y, 182, 20);
        // The group makes the buttons exclusive, which filter() relies on when it takes the first
        // checked one.
        group->addButton(*b);
        y += 24;
    }
    // Qt sends clicked for the user's click but not for setChecked, so code that checks a button
    // must call its handler itself, as BitBtn17Click does. A click on the button already checked
    // also arrives here and reads the list again.
    auto click = [](QRadioButton* b, std::function<void()> fn) { QObject::connect(b, &QRadioButton::clicked, b, [fn] { fn(); }); };
    click(RadioButton4, [this] { RadioButton4Click(); });
    click(RadioButton5, [this] { RadioButton5Click(); });
    click(RadioButton8, [this] { RadioButton8Click(); });
    click(RadioButton6, [this] { RadioButton6Click(); });
    click(RadioButton7, [this] { RadioButton7Click(); });
    click(RadioButton9, [this] { RadioButton9Click(); });
    click(RadioButton10, [this] { RadioButton10Click(); });

    But76 = ui::button(this, "But76", QStringLiteral("New"), 8, 256, 90);
    SG5 = std::make_unique<ui::StringGrid>(this, "SG5", 8, 2);
    SG5->setGeometry(215, 40, 560, 395);
    const int widths[] = {130, 130, 90, 80, 10, 45, 45, 40};
    for (int c = 0; c < 8; ++c) SG5->setColWidth(c, widths[c]);
    // Column 7 carries the key of the order request. It is hidden from the user but still read by
    // SG5SelectCell and showAssignment, so it must stay filled and keep its index.
    SG5->hideColumn(7);
    SG5->onSelectCell([this](int col, int row) { SG5SelectCell(col, row); });
    OrderMsg = opart::messageLabel(this, "OrderMsg", 215, 442, 470, 34);
    But72 = ui::button(this, "But72", QStringLiteral("Close"), 700, 460);
    // "New" from the button starts an order of its own, not one the vehicle screen asked for.
    ui::onClick(But76, [this] {
        fromveh = false;
        vehicleSaved_ = nullptr;
        But76Click();
    });
    ui::onClick(But72, [this] { But72Click(); });
}

void OrderPan::buildDetail() {
    // The detail, receive and assignment views each cover the whole panel inside a margin of 4: 4
    // + 779 + 4 = 787 wide and 4 + 487 + 4 = 495 high. The list beneath is therefore out of reach
    // until the view is hidden.
    Panel30 = ui::hiddenPanel(this, "Panel30", 4, 4, 779, 487);
    QWidget* p = Panel30;
    ui::title(p, "Panel30Title", QStringLiteral("Order Details"), 10, 8, 11);
    Label2158 = opart::dataLabel(p, "Label2158", 160, 12, 120);
    // Each row describes one column of the order lines: heading, left edge, width, the number in
    // the name of its first label, and the member array that takes the labels.
    const struct { const char* heading; int x, w, first; Labels* labels; } columns[] = {
        {"Item", 10, 170, 1079, &detItem}, {"Order", 185, 45, 1089, &detOrder}, {"Send", 235, 45, 1099, &detSend},
        {"Rec", 285, 45, 1109, &detRec},   {"Vehicle", 335, 80, 1155, &detVeh}, {"Veh Km", 420, 60, 1165, &detKm},
        {"Price", 485, 75, 1205, &detPrice}};
    // Slot k of a column is named from first + k and placed 20 lower than the slot before. For the
    // Item column, k = 2 gives Label1081 at y = 60 + 2 * 20 = 100. The heading's own name drops
    // the spaces, so "Veh Km" becomes DetVehKm.
    for (const auto& col : columns) {
        ui::label(p, QByteArray(QByteArray("Det") + col.heading).replace(' ', "").constData(), QString::fromLatin1(col.heading), col.x, 40);
        for (int k = 0; k < oreq::kSlots; ++k)
            (*col.labels)[size_t(k)] = opart::dataLabel(p, ("Label" + QByteArray::number(col.first + k)).constData(), col.x, 60 + k * 20, col.w);
    }
    const struct { const char* caption; const char* name; QLabel** label; } fields[] = {
        {"Authorized By :", "Label1221", &Label1221}, {"Date :", "Label1222", &Label1222},     {"Status :", "Label1124Ord", &Label1124},
        {"Send By :", "Label1129", &Label1129},       {"Send Date :", "Label1130", &Label1130}, {"Received :", "Label1131", &Label1131},
        {"Rec Date :", "Label1132", &Label1132}};
    int y = 40;
    for (const auto& f : fields) {
        ui::label(p, (QByteArray(f.name) + "Caption").constData(), QString::fromLatin1(f.caption), 575, y);
        *f.label = opart::dataLabel(p, f.name, 670, y, 100);
        y += 22;
    }
    ui::label(p, "Panel30Comments", QStringLiteral("Comments"), 10, 268);
    RichEdit3 = ui::make<QPlainTextEdit>(p, "RichEdit3");
    RichEdit3->setGeometry(10, 286, 550, 130);
    CheckBox487 = ui::check(p, "CheckBox487", QStringLiteral("Invoice received"), 575, 286, 150, 20);
    Label2157 = opart::messageLabel(p, "Label2157", 575, 310, 195, 36);
    ui::setColor(Label2157, "black");
    // showDetail only sets the text of this label and never goes through say(), which is what
    // shows and hides the other messages. It is therefore made visible once, here.
    Label2157->show();
    OrdDetMsg = opart::messageLabel(p, "OrdDetMsg", 10, 422, 560, 30);
    OrderImags = ui::button(p, "OrderImags", QStringLiteral("Images"), 10, 455);
    PrintOrd = ui::button(p, "PrintOrd", QStringLiteral("Print"), 95, 455);
    CloseOrdDet = ui::button(p, "CloseOrdDet", QStringLiteral("Close"), 695, 455);
    // The click, not the tick: a view filled by code leaves it alone.
    QObject::connect(CheckBox487, &QCheckBox::clicked, CheckBox487, [this] { CheckBox487Click(); });
    ui::onClick(OrderImags, [this] { OrderImagsClick(); });
    ui::onClick(PrintOrd, [this] { PrintOrdClick(); });
    ui::onClick(CloseOrdDet, [this] { CloseOrdDetClick(); });
}

void OrderPan::buildReceive() {
    Panel29 = ui::hiddenPanel(this, "Panel29", 4, 4, 779, 487);
    QWidget* p = Panel29;
    ui::title(p, "Panel29Title", QStringLiteral("Receive Order Items"), 10, 8, 11);
    // As in the detail view, one row per column, but the names come from a stem and count from 1:
    // slot 0 of the first column is RecItem1.
    const struct { const char* heading; int x, w; Labels* labels; const char* stem; } columns[] = {
        {"StockCode", 10, 250, &recItem, "RecItem"}, {"Amount", 270, 60, &recAmount, "RecAmount"},
        {"Issue", 340, 60, &recIssue, "RecIssue"},   {"Vehicle", 410, 90, &recVeh, "RecVeh"}};
    for (const auto& col : columns) {
        ui::label(p, (QByteArray(col.stem) + "Heading").constData(), QString::fromLatin1(col.heading), col.x, 40);
        for (int k = 0; k < oreq::kSlots; ++k)
            (*col.labels)[size_t(k)] = opart::dataLabel(p, (QByteArray(col.stem) + QByteArray::number(k + 1)).constData(), col.x, 63 + k * 24, col.w);
    }
    ui::label(p, "RecReceivedHeading", QStringLiteral("Received"), 510, 40);
    // The boxes share the slot index of the labels beside them, and OkRecOrdClick hands them on in
    // that order. They sit 3 higher than the labels of the same row, 60 against 63 for slot 0.
    for (int k = 0; k < oreq::kSlots; ++k) {
        recBoxes[size_t(k)] = ui::edit(p, ("Edit" + QByteArray::number(222 + k)).constData(), 510, 60 + k * 24, 70);
        // Qt cuts longer text, typed or set by code, to ten characters, so no longer quantity can
        // reach the step.
        recBoxes[size_t(k)]->setMaxLength(10);
    }
    RecOrdMsg = opart::messageLabel(p, "RecOrdMsg", 10, 310, 560, 30);
    iMAG3 = ui::button(p, "iMAG3", QStringLiteral("Images"), 10, 455);
    OkRecOrd = ui::button(p, "OkRecOrd", QStringLiteral("OK"), 610, 455);
    CanRecOrd = ui::button(p, "CanRecOrd", QStringLiteral("Cancel"), 695, 455);
    ui::onClick(iMAG3, [this] { iMAG3Click(); });
    ui::onClick(OkRecOrd, [this] { OkRecOrdClick(); });
    ui::onClick(CanRecOrd, [this] { CanRecOrdClick(); });
}

void OrderPan::buildAssignment() {
    Panel26 = ui::hiddenPanel(this, "Panel26", 4, 4, 779, 487);
    QWidget* p = Panel26;
    ui::title(p, "Panel26Title", QStringLiteral("Order Assignment"), 10, 8, 11);
    Label1010 = opart::dataLabel(p, "Label1010", 180, 12, 90);
    const struct { const char* caption; const char* name; QLabel** label; } fields[] = {
        {"Order From :", "Label1007", &Label1007}, {"Order To :", "Label1008", &Label1008}, {"Date Done :", "Label1009", &Label1009},
        {"Status :", "Label1012", &Label1012},     {"Authorized By :", "Label1225", &Label1225}};
    int y = 40;
    for (const auto& f : fields) {
        ui::label(p, (QByteArray(f.name) + "Caption").constData(), QString::fromLatin1(f.caption), 10, y);
        *f.label = opart::dataLabel(p, f.name, 105, y, 165);
        y += 22;
    }
    // Row 0 holds the headings and the order lines start at row 1. IssOrdClick reads the lines
    // back from this grid by column number, so its column order must match the one used there.
    SG6 = std::make_unique<ui::StringGrid>(p, "SG6", 6, 11);
    SG6->setGeometry(280, 40, 490, 230);
    const int widths[] = {150, 55, 80, 70, 55, 60};
    for (int c = 0; c < 6; ++c) SG6->setColWidth(c, widths[c]);
    SG6->setHeadings({QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("StockCode"), QStringLiteral("Veh Reg"),
                      QStringLiteral("Veh Km"), QStringLiteral("Price")});
    ui::label(p, "Panel26Comments", QStringLiteral("Comments"), 10, 272);
    RichEdit4 = ui::make<QPlainTextEdit>(p, "RichEdit4");
    RichEdit4->setGeometry(10, 290, 380, 120);
    RichEdit4->setReadOnly(true);
    y = 290;
    for (auto [l, name] : {std::pair{&Label2151, "Label2151"}, {&Label2152, "Label2152"}, {&Label2153, "Label2153"},
                           {&Label2154, "Label2154"}, {&Label2155, "Label2155"}, {&Label2156, "Label2156"}}) {
        *l = opart::dataLabel(p, name, 400, y, 370);
        y += 20;
    }
    AssMsg = opart::messageLabel(p, "AssMsg", 10, 418, 560, 30);
    Imag5 = ui::button(p, "Imag5", QStringLiteral("Images"), 10, 455);
    AuthOrdNow = ui::button(p, "AuthOrdNow", QStringLiteral("Authorize"), 440, 455);
    AssOrd = ui::button(p, "AssOrd", QStringLiteral("Re-Assign"), 525, 455);
    IssOrd = ui::button(p, "IssOrd", QStringLiteral("Issue"), 610, 455);
    OrdAss = ui::button(p, "OrdAss", QStringLiteral("Cancel"), 695, 455);
    ui::onClick(Imag5, [this] { Imag5Click(); });
    ui::onClick(AuthOrdNow, [this] { AuthOrdNowClick(); });
    ui::onClick(AssOrd, [this] { AssOrdClick(); });
    ui::onClick(IssOrd, [this] { IssOrdClick(); });
    ui::onClick(OrdAss, [this] { OrdAssClick(); });

    // The parent is the order panel and not Panel26, so this box has a visibility of its own. That
    // is why it is shown and raised separately, and why OkReAssClick hides both panels.
    Panel27 = ui::hiddenPanel(this, "Panel27", 240, 140, 320, 170);
    p = Panel27;
    ui::title(p, "Panel27Title", QStringLiteral("Order Re-Assignment"), 10, 8, 11);
    ui::label(p, "Panel27Caption", QStringLiteral("Re-Assign order to :"), 10, 40);
    ComboBox38 = ui::combo(p, "ComboBox38", 10, 60, 220, 21, false);
    ReAssMsg = opart::messageLabel(p, "ReAssMsg", 10, 90, 300, 30);
    OkReAss = ui::button(p, "OkReAss", QStringLiteral("OK"), 150, 130);
    CanReAss = ui::button(p, "CanReAss", QStringLiteral("Cancel"), 235, 130);
    ui::onClick(OkReAss, [this] { OkReAssClick(); });
    ui::onClick(CanReAss, [this] { CanReAssClick(); });

    // Like Panel27, this is a sibling of Panel26 that lies over it, so the order's details stay
    // open behind it while quantities are typed.
    Panel28 = ui::hiddenPanel(this, "Panel28", 150, 30, 480, 430);
    p = Panel28;
    ui::title(p, "Panel28Title", QStringLiteral("Issue Items"), 10, 8, 11);
    const struct { const char* heading; int x, w; Labels* labels; const char* stem; } columns[] = {
        {"StcokCode", 10, 120, &issCode, "IssCode"}, {"Amount", 140, 60, &issAmount, "IssAmount"}, {"Vehicle", 210, 90, &issVeh, "IssVeh"}};
    for (const auto& col : columns) {
        ui::label(p, (QByteArray(col.stem) + "Heading").constData(), QString::fromLatin1(col.heading), col.x, 36);
        for (int k = 0; k < oreq::kSlots; ++k)
            (*col.labels)[size_t(k)] = opart::dataLabel(p, (QByteArray(col.stem) + QByteArray::number(k + 1)).constData(), col.x, 59 + k * 28, col.w);
    }
    ui::label(p, "IssIssueHeading", QStringLiteral("Issue"), 310, 36);
    // Slot k takes row k + 1 of SG6. The rows are 28 apart, so slot 3 has its box at y = 56 + 3 *
    // 28 = 140.
    for (int k = 0; k < oreq::kSlots; ++k) {
        issBoxes[size_t(k)] = ui::edit(p, ("Edit" + QByteArray::number(212 + k)).constData(), 310, 56 + k * 28, 70);
        issBoxes[size_t(k)]->setMaxLength(10);
    }
    IssueMsg = opart::messageLabel(p, "IssueMsg", 10, 340, 460, 30);
    OkIssue = ui::button(p, "OkIssue", QStringLiteral("Issue"), 310, 390);
    CanIssue = ui::button(p, "CanIssue", QStringLiteral("Cancel"), 395, 390);
    ui::onClick(OkIssue, [this] { OkIssueClick(); });
    ui::onClick(CanIssue, [this] { CanIssueClick(); });
}

// Writes a message in green when ok is true and in red otherwise. Empty text hides the label, so
// say(label, QString()) is how a view clears an old message.
void OrderPan::say(QLabel* l, const QString& text, bool ok) {
    if (ok) ui::setGreen(l);
    else ui::setRed(l);
    l->setText(text);
    l->setVisible(!text.isEmpty());
}

// --- opening and the lists ---

void OrderPan::BitBtn17Click() {
    Session& s = w.session;
    s.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Without the right to use orders nothing on the panel has been touched yet, so the
        // refusal leaves the screen as it was. The return leaves only the lambda.
        if (!oreq::mayUseOrders(s))
            return dialogs::message(QStringLiteral("You may not open the order requests (\"New Orders\" or \"Accept Orders\")."));
        w.openPanel(this);
        Panel25->hide();
        for (QWidget* v : std::initializer_list<QWidget*>{(Panel30), Panel29, Panel26, Panel27, Panel28, Panel35, Panel36}) v->hide();
        say(OrderMsg, QString());
        // The list of orders waiting for authority is offered only to a session with the right to
        // authorise.
        shows::visible(RadioButton10, s, oreq::kAuthOrders);
        SG5->hideColumn(7);
        // Checking the button comes first because readList fills the grid only if the list's own
        // button is checked. The handler is then called directly, since setChecked sends no
        // clicked signal.
        RadioButton6->setChecked(true);
        RadioButton6Click();
    });
}

// Turns the checked button into a list filter. RadioButton6 is not tested: it is the fallback, so
// having no button checked also gives ToMeWaiting.
oreq::Filter OrderPan::filter() const {
    if (RadioButton4->isChecked()) return oreq::Filter::MineWaiting;
    if (RadioButton5->isChecked()) return oreq::Filter::MineCompleted;
    if (RadioButton8->isChecked()) return oreq::Filter::MineReceived;
    if (RadioButton7->isChecked()) return oreq::Filter::ToMeCompleted;
    if (RadioButton9->isChecked()) return oreq::Filter::ToMeReceived;
    if (RadioButton10->isChecked()) return oreq::Filter::WaitingAuthority;
    return oreq::Filter::ToMeWaiting;
}

// The path taken by all seven list buttons. It differs from readList in that it also closes the
// open order, so it is not the one to call from a step that still needs currord.
void OrderPan::loadList(oreq::Filter f, QRadioButton* own) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Another list: the order request open from the one before closes.
        closeOrder();
        readList(f, own);
    });
}

// Hides the views and forgets the order together. With currord empty, orderOpen refuses any later
// step, so a step cannot act on an order picked from an earlier list.
void OrderPan::closeOrder() {
    for (QWidget* v : std::initializer_list<QWidget*>{Panel26, Panel27, Panel28, Panel29, Panel30}) v->hide();
    currord.clear();
}

// The gate for the steps that save. When no order is chosen it puts the refusal on the label given
// by the caller and returns false, and the caller must stop there.
bool OrderPan::orderOpen(QLabel* l) {
    if (!currord.isEmpty()) return true;
    say(l, QStringLiteral("No order request is open: choose one in the list first. Nothing was saved."));
    return false;
}

void OrderPan::readList(oreq::Filter f, QRadioButton* own) {
    SG5->setHeadings({QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Date"), QStringLiteral("Status"), QString(),
                      QStringLiteral("Done"), QStringLiteral("Rec"), QString()});
    // The headings are set in any case, but the rows are read only while the list's own button is
    // checked. This keeps the grid from showing one list under another list's button.
    if (!own->isChecked()) return;
    oreq::list(w.db(), w.session, f, *SG5);
}

// Uses readList and not loadList: loadList would clear currord, and the callers still put that key
// in their closing message.
void OrderPan::readStepList(const QString& what) {
    // The list the step was taken from: assigned to me, or waiting authority.
    stock::afterSave(w, what, [&] {
        if (RadioButton6->isChecked()) readList(oreq::Filter::ToMeWaiting, RadioButton6);
        else readList(oreq::Filter::WaitingAuthority, RadioButton10);
    });
}

void OrderPan::RadioButton4Click() { loadList(oreq::Filter::MineWaiting, RadioButton4); }
void OrderPan::RadioButton5Click() { loadList(oreq::Filter::MineCompleted, RadioButton5); }
void OrderPan::RadioButton8Click() { loadList(oreq::Filter::MineReceived, RadioButton8); }
void OrderPan::RadioButton6Click() { loadList(oreq::Filter::ToMeWaiting, RadioButton6); }
void OrderPan::RadioButton7Click() { loadList(oreq::Filter::ToMeCompleted, RadioButton7); }
void OrderPan::RadioButton9Click() { loadList(oreq::Filter::ToMeReceived, RadioButton9); }
void OrderPan::RadioButton10Click() { loadList(oreq::Filter::WaitingAuthority, RadioButton10); }

void OrderPan::SG5SelectCell(int, int row) {
    w.session.touch();
    // Row 0 is the heading row, and an empty first cell marks a row without an order. Both are
    // ignored and leave the open order as it is.
    if (row < 1 || SG5->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        currord = SG5->cell(7, row);
        // Hides every view before the read, so an order that is gone does not leave the previous
        // order's view standing.
        for (QWidget* v : std::initializer_list<QWidget*>{(Panel26), Panel27, Panel28, Panel29, Panel30}) v->hide();
        const auto o = oreq::read(w.db(), order());
        if (!o) {
            // The message takes the key from currord, so it has to be built before currord is
            // cleared. Clearing it then makes the steps refuse until another row is chosen.
            say(OrderMsg, QStringLiteral("Order request %1 no longer exists.").arg(currord));
            currord.clear();
            return;
        }
        // The list decides what can be done with the order. My completed orders can be received,
        // orders waiting for me or for authority can be handled in the assignment view, and the
        // four other lists open the details.
        switch (filter()) {
        case oreq::Filter::MineCompleted: showReceive(*o); break;
        case oreq::Filter::ToMeWaiting:
        case oreq::Filter::WaitingAuthority: showAssignment(*o, row); break;
        default: showDetail(*o); break;
        }
    });
}

void OrderPan::showDetail(const oreq::Order& o) {
    Panel30->show();
    Panel30->raise();
    say(OrdDetMsg, QString());
    // This label is more than display: CheckBox487Click reads the key back from it.
    opart::setData(Label2158, QString::number(o.tranid));
    for (int k = 0; k < oreq::kSlots; ++k) {
        const oreq::Line& l = o.lines[size_t(k)];
        opart::setData(detItem[size_t(k)], l.item);
        // A quantity of exactly "0" is shown as blank, while "10" is shown as it is.
        opart::setData(detOrder[size_t(k)], l.quantity == QLatin1String("0") ? QString() : l.quantity);
        opart::setData(detSend[size_t(k)], l.sent);
        opart::setData(detRec[size_t(k)], l.received);
        opart::setData(detVeh[size_t(k)], l.vehicle);
        opart::setData(detKm[size_t(k)], l.km);
        opart::setData(detPrice[size_t(k)], l.price);
    }
    // The name and time of authorisation are shown only if the order counts as authorised.
    // Otherwise both labels are emptied so nothing remains from the order shown before.
    const bool auth = o.authorised();
    opart::setData(Label1221, auth ? o.authBy : QString());
    opart::setData(Label1222, auth ? opart::plainTime(o.authTime) : QString());
    opart::setData(Label1124, o.status);
    auto by = [](const QString& who) { return who == oreq::kNoBody ? QString() : who; };
    auto when = [](const QDate& d) { return d.isValid() && d != oreq::kNotYet ? ui::shortDate(d) : QString(); };
    opart::setData(Label1129, by(o.compBy));
    opart::setData(Label1130, when(o.compDate));
    opart::setData(Label1131, by(o.recBy));
    opart::setData(Label1132, when(o.recDate));
    RichEdit3->setPlainText(o.comment);
    Label2157->setText(o.invoiceReceived() ? opart::invoiceText(o.invoiceWho, o.invoiceWhen) : QString());
    CheckBox487->setChecked(false);
    // The box can be ticked only by a session with the right to mark invoices and only while no
    // invoice text is shown. It depends on the text set just above, so Label2157 must be filled
    // first.
    CheckBox487->setEnabled(oreq::mayMarkInvoice(w.session) && Label2157->text().isEmpty());
}

void OrderPan::showReceive(const oreq::Order& o) {
    Panel29->show();
    Panel29->raise();
    say(RecOrdMsg, QString());
    for (int k = 0; k < oreq::kSlots; ++k) {
        const oreq::Line& l = o.lines[size_t(k)];
        const size_t i = size_t(k);
        // The vehicle label is not among the controls hidden below, so it is emptied for every
        // slot first. Otherwise an unused slot would keep the vehicle of the order shown before.
        opart::setData(recVeh[i], QString());
        const bool line = !l.item.isEmpty();
        if (line) {
            opart::setData(recItem[i], l.item);
            opart::setData(recAmount[i], l.quantity);
            opart::setData(recIssue[i], l.sent);
            opart::setData(recVeh[i], l.vehicle);
            recBoxes[i]->clear();
        }
        // The visibility set here also serves as data: OkRecOrdClick uses it to tell which slots
        // hold an order line.
        for (QWidget* c : std::initializer_list<QWidget*>{(recItem[i]), recAmount[i], recIssue[i], recBoxes[i]}) c->setVisible(line);
    }
}

void OrderPan::showAssignment(const oreq::Order& o, int row) {
    Panel26->show();
    Panel26->raise();
    say(AssMsg, QString());
    // The heading fields are copied from the selected row of SG5, while the rest of the view comes
    // from the order just read. The row must therefore still be the one the order was read for.
    opart::setData(Label1007, SG5->cell(0, row));
    opart::setData(Label1008, SG5->cell(1, row));
    opart::setData(Label1009, SG5->cell(2, row));
    opart::setData(Label1012, SG5->cell(3, row));
    opart::setData(Label1010, SG5->cell(7, row));
    opart::setData(Label1225, o.authBy);
    // The grid ends before its first line without a description.
    ui::GridBlock lines = SG6->block();
    for (int k = 0; k < oreq::kSlots; ++k) {
        const oreq::Line& l = o.lines[size_t(k)];
        if (l.item.isEmpty()) break;
        lines.addRow({l.item, l.quantity, l.code, l.vehicle, l.km, l.price});
    }
    SG6->fill(std::move(lines));
    RichEdit4->setPlainText(o.comment);
    const bool asset = oreq::yes(o.isAsset);
    opart::setData(Label2151, asset ? QStringLiteral("This is an asset.") : QStringLiteral("This is not an asset."));
    // Replacement is tested before asset, so a replacing order shows its IR number even if it is
    // not marked as an asset. An asset that replaces nothing gets the second text, and anything
    // else a blank.
    opart::setData(Label2152, oreq::yes(o.isReplacement) ? QStringLiteral("This will replace an existing asset. IR : ") + o.irNr
                       : asset               ? QStringLiteral("This will not replace an existing asset.")
                                             : QString());
    // An asset number counts only from four characters on: "123" leaves the label blank and "1234"
    // is shown. The new number below follows the same rule.
    opart::setData(Label2153, o.oldAssetNr.size() >= 4 ? QStringLiteral("Old Asset Nr : ") + o.oldAssetNr : QString());
    opart::setData(Label2154, o.newAssetNr.size() >= 4 ? QStringLiteral("New Asset Nr : ") + o.newAssetNr : QString());
    opart::setData(Label2155, oreq::yes(o.haveStock) ? QStringLiteral("Stock is available.")
                                        : QStringLiteral("Stock is not available. Waiting period : ") + o.stockWait);
    opart::setData(Label2156, QStringLiteral("Quote expire : ") + ui::shortDate(o.quoteValid));
    AssOrd->setEnabled(true);
    // An order can be issued only once it is authorised, so either the issue button is enabled or
    // the authorise button is offered, subject to the session's right. Re-assigning is open in
    // both cases.
    if (o.authorised()) {
        IssOrd->setEnabled(true);
        AuthOrdNow->hide();
    } else {
        IssOrd->setEnabled(false);
        shows::visible(AuthOrdNow, w.session, oreq::kAuthOrders);
        // Sets the enabled state anew for each order, because AuthOrdNowClick disables the button
        // after an authorisation.
        shows::enabled(AuthOrdNow, w.session, oreq::kAuthOrders);
    }
}

// --- the steps ---

void OrderPan::CheckBox487Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The key comes from the label in the detail view and not from currord, so the mark goes
        // to the order whose details are on screen.
        const qlonglong key = opart::dataOf(Label2158).toLongLong();
        const oreq::InvoiceMarked m = oreq::invoiceReceived(w.db(), w.session, key);
        if (!m.refusal.isEmpty()) {
            // The click has already ticked the box. A refusal takes the tick back, and the box
            // stays enabled so the user can try again.
            CheckBox487->setChecked(false);
            say(OrdDetMsg, m.refusal);
            return;
        }
        CheckBox487->setEnabled(false);
        // The line is made from the session's user and the present time without reading the order
        // again. With text in the label and the box disabled, the invoice cannot be marked twice
        // from this view.
        Label2157->setText(opart::invoiceText(w.session.UserName, sysinfo::now()));
        say(OrdDetMsg, QStringLiteral("The invoice of order request %1 is marked received.").arg(key), true);
    });
}

void OrderPan::OkRecOrdClick() {
    w.session.touch();
    if (!orderOpen(RecOrdMsg)) return;
    std::array<QString, oreq::kSlots> received;
    bool refused = false;
    for (int k = 0; k < oreq::kSlots; ++k) {
        QLineEdit* box = recBoxes[size_t(k)];
        // An empty box counts as nothing received and becomes "00". Text that digitsOnly rejects
        // is then cleared, so a visible box that is empty at the test below held a bad entry and
        // refuses the whole step.
        if (box->text().isEmpty()) box->setText(QStringLiteral("00"));
        if (!oreq::digitsOnly(box->text())) box->clear();
        // isVisibleTo asks whether the box would show if Panel29 did, so it reflects the line's
        // own state. Slots without a line cannot cause a refusal.
        if (box->isVisibleTo(Panel29) && box->text().isEmpty()) refused = true;
        received[size_t(k)] = box->text();
    }
    if (refused) {
        say(RecOrdMsg, oreq::text::kReceiveDigits);
        return;
    }
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString why = oreq::receive(w.db(), w.session, order(), received, sysinfo::today());
        if (!why.isEmpty()) {
            say(RecOrdMsg, why);
            return;
        }
        Panel29->hide();
        // The receive view opens only from the list behind RadioButton5, so that button is given
        // as the list's own. currord is left alone and is used in the message below.
        stock::afterSave(w, QStringLiteral("The received quantities"), [&] { readList(filter(), RadioButton5); });
        say(OrderMsg, QStringLiteral("Order request %1: the received quantities were saved.").arg(currord), true);
    });
}

void OrderPan::AssOrdClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel27->show();
        Panel27->raise();
        say(ReAssMsg, QString());
        ComboBox38->clear();
        ComboBox38->addItems(oreq::reassignNames(w.db()));
        // Qt selects the first entry when an empty combo box is filled. Setting -1 undoes that, so
        // OkReAssClick can tell that no name was chosen and the order cannot go to the first name
        // by accident.
        ComboBox38->setCurrentIndex(-1);
    });
}

void OrderPan::OkReAssClick() {
    w.session.touch();
    if (!orderOpen(ReAssMsg)) return;
    const QString to = ComboBox38->currentIndex() < 0 ? QString() : ComboBox38->currentText();
    if (to.isEmpty()) {
        say(ReAssMsg, oreq::text::kChooseReassign);
        return;
    }
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString why = oreq::reassign(w.db(), w.session, order(), to);
        if (!why.isEmpty()) {
            say(ReAssMsg, why);
            return;
        }
        Panel27->hide();
        Panel26->hide();
        readStepList(QStringLiteral("The re-assignment"));
        // Both values go into one arg call, which replaces the markers in a single pass. A name
        // containing a percent marker is therefore not expanded again.
        say(OrderMsg, QStringLiteral("Order request %1 was re-assigned to %2.").arg(currord, to), true);
    });
}

void OrderPan::IssOrdClick() {
    w.session.touch();
    Panel28->show();
    Panel28->raise();
    say(IssueMsg, QString());
    for (int k = 1; k <= oreq::kSlots; ++k) {
        const size_t i = size_t(k - 1);
        // Slot i matches grid row k = i + 1, as row 0 holds the headings. The row count is checked
        // first because the grid may be shorter than the number of slots.
        const bool line = k < SG6->rowCount() && !SG6->cell(0, k).isEmpty();
        opart::setData(issVeh[i], line ? SG6->cell(3, k) : QString());
        if (line) {
            opart::setData(issCode[i], SG6->cell(2, k));
            opart::setData(issAmount[i], SG6->cell(1, k));
        }
        // Boxes are cleared for unused slots as well, so OkIssueClick passes on empty text for
        // them and not a quantity typed for an earlier order.
        issBoxes[i]->clear();
        for (QWidget* c : std::initializer_list<QWidget*>{(issCode[i]), issAmount[i], issBoxes[i]}) c->setVisible(line);
    }
}

void OrderPan::OkIssueClick() {
    w.session.touch();
    if (!orderOpen(IssueMsg)) return;
    std::array<QString, oreq::kSlots> sent;
    bool refused = false;
    for (int k = 0; k < oreq::kSlots; ++k) {
        QLineEdit* box = issBoxes[size_t(k)];
        // Unlike receiving, an empty box is not filled in here: each visible line needs a typed
        // quantity, and a line with nothing to send needs an explicit zero. Rejected text is
        // cleared, which then counts as missing in the next test.
        if (!box->text().isEmpty() && !oreq::digitsOnly(box->text())) box->clear();
        if (box->isVisibleTo(Panel28) && box->text().isEmpty()) refused = true;
        sent[size_t(k)] = box->text();
    }
    if (refused) {
        say(IssueMsg, oreq::text::kIssueDigits);
        return;
    }
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString why = oreq::issue(w.db(), w.session, order(), sent, sysinfo::today());
        if (!why.isEmpty()) {
            say(IssueMsg, why);
            return;
        }
        // Both panels are closed only after the issue was accepted. On a refusal they stay open
        // with the typed quantities, so the user can correct them.
        Panel28->hide();
        Panel26->hide();
        readStepList(QStringLiteral("The issue"));
        say(OrderMsg, QStringLiteral("Order request %1 was issued.").arg(currord), true);
    });
}

void OrderPan::AuthOrdNowClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!orderOpen(AssMsg)) return;
        oreq::Authorised a;
        // The lambda fills a, which is declared outside so that the refusal and the order number
        // can be read after the save. The result of the save and the refusal are separate: a save
        // that ran can still carry a refusal, tested below.
        switch (stock::save(w, authHold_, QStringLiteral("The authorisation"), ui::entries(this), [&] { a = oreq::authorise(w.db(), w.session, order()); })) {
        case stock::Ran::NotSaved: return;
        // This branch brings the view to the same state as a fresh authorisation, but its message
        // gives no order number.
        case stock::Ran::WasSaved:
            opart::setData(Label1225, w.session.UserName);
            AuthOrdNow->setEnabled(false);
            return say(AssMsg, QStringLiteral("Order request %1 was authorised.").arg(currord), true);
        case stock::Ran::Saved: break;
        }
        if (!a.refusal.isEmpty()) {
            say(AssMsg, a.refusal);
            return;
        }
        opart::setData(Label1225, w.session.UserName);
        // The view stays open after an authorisation, so the button is disabled to stop a second
        // click on the same order.
        AuthOrdNow->setEnabled(false);
        say(AssMsg, QStringLiteral("Order request %1 was authorised as order %2.").arg(currord).arg(a.orderNr), true);
    });
}

void OrderPan::But72Click() {
    w.session.touch();
    // A capture the vehicle screen asked for ends with the panel.
    fromveh = false;
    vehicleSaved_ = nullptr;
    // The panel is only hidden, not destroyed, and the views and currord keep their state.
    // BitBtn17Click puts them back in order at the next opening.
    hide();
}

void OrderPan::CloseOrdDetClick() {
    w.session.touch();
    // Closing a view, here and in the cancel handlers below, saves nothing and leaves currord set.
    // Only closeOrder, or an order that no longer exists, clears it.
    Panel30->hide();
}

void OrderPan::CanRecOrdClick() {
    w.session.touch();
    Panel29->hide();
}

void OrderPan::OrdAssClick() {
    w.session.touch();
    Panel26->hide();
}

void OrderPan::CanReAssClick() {
    w.session.touch();
    // Hides just the small box, so the user is back in the assignment view with the same order
    // open.
    Panel27->hide();
}

void OrderPan::CanIssueClick() {
    w.session.touch();
    // Typed quantities need no clearing here, because IssOrdClick empties the boxes each time it
    // opens the panel.
    Panel28->hide();
}
