#include "members/RequestPanels.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "members/CardRequests.h"
#include "members/DocRequests.h"
#include "members/MembersPanel.h"
#include "members/Rights.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Slips.h"
#include "shell/Shell.h"

namespace {
bool printing(const Session& s) { return s.PrinterOn == QLatin1String("Y"); }
QString stamp(const QDateTime& t) {
    return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")) : QString();
}
}  // namespace

// --- membership cards ---

CardRequestPanel::CardRequestPanel(Shell& win, MembersPanel& members) : QFrame(members.Home), w(win), m(members) {
    ui::initPanel(this, "NewCard", 150, 4, 480, 246);
    ui::title(this, "Label506", QStringLiteral("Request New Membership Card"), 10, 6);
    ui::label(this, "", QStringLiteral("Cards allready printed for this member :"), 10, 30);
    NumberCards = ui::label(this, "NumberCards", QStringLiteral("0"), 260, 30, 60, 16);
    st4 = std::make_unique<ui::StringGrid>(this, "st4", 4, 6);
    st4->setGeometry(10, 52, 460, 100);
    const int widths[4] = {60, 150, 115, 115};
    for (int c = 0; c < 4; ++c) st4->setColWidth(c, widths[c]);
    Label510 = ui::label(this, "Label510", QStringLiteral("This member must pay R50 for the replacement card !"), 10, 158, 460, 16);
    Label511 = ui::label(this, "Label511", QStringLiteral("Do you want to continue and request the card ?"), 10, 176, 460, 16);
    Label512 = ui::label(this, "Label512", QStringLiteral("A Card has allready been requested for this member."), 10, 158, 460, 16);
    Label513 = ui::label(this, "Label513", QStringLiteral("You may not request another card !"), 10, 176, 460, 16);
    for (QLabel* l : {Label510, Label512, Label513}) ui::setRed(l, true);
    NoPay = ui::button(this, "NoPay", QStringLiteral("Request"), 110, 210);
    CardPay = ui::button(this, "CardPay", QStringLiteral("Issue Receipt"), 110, 210, 100);
    // Each pair shares its place; the opening shows the one the member's cards call for.
    for (QWidget* c : std::initializer_list<QWidget*>{Label510, Label511, Label512, Label513, NoPay, CardPay}) c->hide();
    CancelCard = ui::button(this, "CancelCard", QStringLiteral("Cancel"), 280, 210);

    Confirmed = ui::hiddenPanel(this, "Confirmed", 90, 60, 300, 110);
    ui::label(Confirmed, "Label514", QStringLiteral("The card request has been sent."), 10, 14);
    ui::label(Confirmed, "Label515", QStringLiteral("Click Close to continue ..."), 10, 36);
    CloseReq = ui::button(Confirmed, "CloseReq", QStringLiteral("Close"), 112, 72);

    RecCard = ui::hiddenPanel(this, "RecCard", 90, 50, 300, 130);
    ui::title(RecCard, "Label516", QStringLiteral("Issue Receipt For Membership Card"), 10, 8);
    CardAmount = ui::captionLeft(RecCard, QStringLiteral("Amount Received"), ui::edit(RecCard, "CardAmount", 130, 44, 80));
    CardAmount->setText(QStringLiteral("50"));
    CardAmount->setEnabled(false);
    Button26 = ui::button(RecCard, "Button26", QStringLiteral("Print"), 60, 90);
    Button25 = ui::button(RecCard, "Button25", QStringLiteral("Cancel"), 165, 90);

    ui::onClick(NoPay, [this] { NoPayClick(); });
    ui::onClick(CardPay, [this] { CardPayClick(); });
    ui::onClick(CancelCard, [this] { CancelCardClick(); });
    ui::onClick(CloseReq, [this] { CloseReqClick(); });
    ui::onClick(Button26, [this] { Button26Click(); });
    ui::onClick(Button25, [this] { Button25Click(); });
    ui::onClick(m.ReqCard, [this] { ReqCardClick(); });
    m.onOpening([this] { hide(); });
    hide();
}

CardRequestPanel::~CardRequestPanel() = default;

void CardRequestPanel::ReqCardClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        st4->setHeadings({QStringLiteral("Card"), QStringLiteral("Print Date"), QStringLiteral("Operator"), QStringLiteral("Requester")});
        const cardrequests::History h = cardrequests::history(w.db(), m.CurrentMem->text());
        ui::GridBlock rows = st4->block();
        for (const auto& r : h.rows) rows.addRow({r.card, r.printDate, r.operatorName, r.requester});
        st4->fill(std::move(rows), 6);
        Confirmed->hide();
        RecCard->hide();
        show();
        raise();
        if (h.printed) NumberCards->setText(QString::number(*h.printed));
        const cardrequests::Offer offer = cardrequests::offer(h, w.session.UserBranch);
        using cardrequests::Offer;
        Label510->setVisible(offer == Offer::Paid);
        Label511->setVisible(offer == Offer::Free || offer == Offer::Paid);
        Label512->setVisible(offer == Offer::Waiting);
        Label513->setVisible(offer == Offer::Waiting);
        NoPay->setVisible(offer == Offer::Free);
        CardPay->setVisible(offer == Offer::Paid);
    });
}

void CardRequestPanel::NoPayClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const auto refused = cardrequests::requestFree(w.db(), w.session, m.CurrentMem->text());
        if (refused != cardrequests::Refusal::None) {
            dialogs::message(cardrequests::refusalText(refused, w.session.UserBranch));
            return;
        }
        Confirmed->show();
        Confirmed->raise();
    });
}

void CardRequestPanel::CardPayClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The fee is a receipt: only for those the users row lets issue receipts now.
        if (!allow::right(w.session, members::rights::IssueReceipt).isEmpty()) {
            dialogs::message(cardrequests::refusalText(cardrequests::Refusal::NoRight));
            return;
        }
        RecCard->show();
        RecCard->raise();
    });
}

void CardRequestPanel::Button26Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        const QString member = m.CurrentMem->text();
        const auto paid = cardrequests::requestPaid(w.db(), s, member, CardAmount->text());
        RecCard->hide();
        hide();
        if (paid.refused != cardrequests::Refusal::None) {
            dialogs::message(cardrequests::refusalText(paid.refused, s.UserBranch));
            return;
        }
        if (!printing(s)) return;
        cardrequests::SlipInfo i;
        static_cast<slips::Who&>(i) = slips::who(s, sysinfo::today());
        i.member = member;
        i.company = m.Comp->currentText();
        i.policy = m.PolType->currentText();
        i.number = paid.number;
        i.amount = CardAmount->text();
        i.shortName = s.installName;
        slips::print(s, cardrequests::slipLines(i), slips::Layout::Card, m.Label46->text(),
                     QStringLiteral("Card receipt %1").arg(paid.number));
    });
}

void CardRequestPanel::Button25Click() {
    w.session.touch();
    RecCard->hide();
}

void CardRequestPanel::CancelCardClick() {
    w.session.touch();
    hide();
}

void CardRequestPanel::CloseReqClick() {
    w.session.touch();
    Confirmed->hide();
    hide();
}

// --- document requests at the branch ---

DocRequestTab::DocRequestTab(Shell& win, MembersPanel& members) : w(win), m(members) {
    Button199 = ui::button(m.Home, "Button199", QStringLiteral("Request Policy Docs"), 8, 150, 170);
    QFrame* p = m.Panel93;
    p->setGeometry(200, 30, 380, 140);
    ui::title(p, "Label1622", QStringLiteral("Request Policy Documents"), 10, 6);
    ui::label(p, "Label1623", QStringLiteral("Client must pay R 120 for these policy documents."), 10, 32);
    Edit402 = ui::captionLeft(p, QStringLiteral("Receipt Amount :"), ui::edit(p, "Edit402", 120, 60, 80));
    Button200 = ui::button(p, "Button200", QStringLiteral("OK"), 100, 100);
    Button201 = ui::button(p, "Button201", QStringLiteral("Cancel"), 205, 100);
    ui::onClick(Button199, [this] { Button199Click(); });
    ui::onClick(Button200, [this] { Button200Click(); });
    ui::onClick(Button201, [this] { Button201Click(); });
    QObject::connect(Edit402, &QLineEdit::returnPressed, Edit402, [this] { Button200Click(); });
}

void DocRequestTab::Button199Click() {
    w.session.touch();
    Edit402->clear();
    m.Panel93->show();
    m.Panel93->raise();
    Edit402->setFocus();
}

void DocRequestTab::Button200Click() {
    if (!docrequests::amountAccepted(Edit402->text())) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        const auto taken = docrequests::take(w.db(), s, m.CurrentMem->text());
        m.Panel93->hide();
        if (taken.refused != docrequests::Refusal::None) {
            dialogs::message(docrequests::refusalText(taken.refused, s.UserBranch));
            return;
        }
        if (!printing(s)) return;
        docrequests::SlipInfo i;
        static_cast<slips::Who&>(i) = slips::who(s, sysinfo::today());
        i.number = taken.number;
        slips::print(s, docrequests::slipLines(i), slips::Layout::Document, QString(),
                     QStringLiteral("Document fee receipt %1").arg(taken.number));
    });
}

void DocRequestTab::Button201Click() {
    w.session.touch();
    m.Panel93->hide();
}

// --- document requests at head office ---

DocRequestsPanel::DocRequestsPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "Panel94", 60, 50, 680, 400);
    ui::title(this, "Label1624", QStringLiteral("Document Request"), 12, 8);
    RadioButton13 = ui::make<QRadioButton>(this, "RadioButton13", QStringLiteral("Waiting"));
    RadioButton13->setGeometry(250, 8, 100, 20);
    RadioButton14 = ui::make<QRadioButton>(this, "RadioButton14", QStringLiteral("Completed"));
    RadioButton14->setGeometry(360, 8, 110, 20);
    // Neither is chosen at first; each clears the other when clicked.
    for (QRadioButton* r : {RadioButton13, RadioButton14}) r->setAutoExclusive(false);
    sg9 = std::make_unique<ui::StringGrid>(this, "sg9", 7, 2);
    sg9->setGeometry(12, 38, 656, 312);
    const int widths[7] = {-1, 90, 120, 130, 70, 110, 120};
    for (int c = 0; c < 7; ++c) sg9->setColWidth(c, widths[c]);
    sg9->widget()->horizontalHeader()->setStretchLastSection(true);
    Button202 = ui::button(this, "Button202", QStringLiteral("Close"), 302, 362);

    Panel95 = ui::hiddenPanel(this, "Panel95", 190, 120, 300, 110);
    ui::title(Panel95, "Label1625", QStringLiteral("Document Delivery"), 10, 6);
    ui::label(Panel95, "Label1627", QStringLiteral("Has this document been send ?"), 10, 32);
    Label1626 = ui::label(Panel95, "Label1626", QString(), 220, 32, 60, 16);
    Label1626->hide();
    Button203 = ui::button(Panel95, "Button203", QStringLiteral("Yes"), 60, 70);
    Button204 = ui::button(Panel95, "Button204", QStringLiteral("No"), 165, 70);

    connect(RadioButton13, &QRadioButton::clicked, this, [this] { RadioButton13Click(); });
    connect(RadioButton14, &QRadioButton::clicked, this, [this] { RadioButton14Click(); });
    sg9->onSelectCell([this](int c, int r) { sg9SelectCell(c, r); });
    ui::onClick(Button202, [this] { Button202Click(); });
    ui::onClick(Button203, [this] { Button203Click(); });
    ui::onClick(Button204, [this] { Button204Click(); });
    hide();
}

DocRequestsPanel::~DocRequestsPanel() = default;

void DocRequestsPanel::DocumentRequests1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel95->hide();
        sg9->hideColumn(0);
        w.openPanel(this);
        fill();
    });
}

void DocRequestsPanel::fill() {
    ui::StringGrid& g = *sg9;
    g.setHeadings({QStringLiteral("id"), QStringLiteral("Policy"), QStringLiteral("Operator"), QStringLiteral("Date"),
                   QStringLiteral("Status"), QStringLiteral("Done By"), QStringLiteral("Done Date")});
    const bool completed = RadioButton14->isChecked() || !RadioButton13->isChecked();
    // Who sent them shows once the completed ones are chosen.
    const bool sent = RadioButton14->isChecked();
    ui::GridBlock rows = g.block();
    for (const auto& r : docrequests::list(w.db(), completed))
        rows.addRow({QString::number(r.tranid), r.lidno, r.requser, stamp(r.reqdate), r.status, sent ? r.statususer : QString(),
                     sent ? stamp(r.statusdate) : QString()});
    g.fill(std::move(rows));
}

void DocRequestsPanel::RadioButton13Click() {
    RadioButton13->setChecked(true);
    RadioButton14->setChecked(false);
    w.guard(__PRETTY_FUNCTION__, [&] { fill(); });
}

void DocRequestsPanel::RadioButton14Click() {
    RadioButton14->setChecked(true);
    RadioButton13->setChecked(false);
    w.guard(__PRETTY_FUNCTION__, [&] { fill(); });
}

void DocRequestsPanel::sg9SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg9->cell(0, row).isEmpty()) return;
    Label1626->setText(sg9->cell(0, row));
    Panel95->show();
    Panel95->raise();
}

void DocRequestsPanel::Button203Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        docrequests::markDone(w.db(), w.session, Label1626->text().toLongLong());
        Panel95->hide();
        fill();
    });
}

void DocRequestsPanel::Button204Click() {
    w.session.touch();
    Panel95->hide();
}

// Full size on the larger screens: the list takes the room.
void DocRequestsPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    if (!Panel95) return;   // still being built
    sg9->setGeometry(12, 38, width() - 24, height() - 88);
    Button202->move((width() - Button202->width()) / 2, height() - 38);
    Panel95->move((width() - Panel95->width()) / 2, Panel95->y());
}

void DocRequestsPanel::Button202Click() {
    w.session.touch();
    w.closePanel(this);
}
