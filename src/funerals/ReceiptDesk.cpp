// The funeral receipt desk: its panel, the three kinds and their slips.
#include "funerals/ReceiptDesk.h"

#include <QtCore/QEvent>
#include <utility>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "funerals/ArrangePricing.h"
#include "funerals/FunReceipt.h"
#include "funerals/FunReceiptPanel.h"
#include "funerals/MemberCredit.h"
#include "mortuary/Api.h"
#include "payments/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shared/Slips.h"
#include "shell/Shell.h"
#include "stock/Api.h"

namespace fr = funerals::funrec;

namespace {

// Takes the cashier from choosing a kind of receipt to a saved receipt and its printed slips. The
// chosen kind shows its own panel, and the print click hands over to the method of that kind,
// which checks the fields, settles an earlier save of unknown outcome, fills a DeskReceipt and has
// it saved together with any member credit. A receipt that stands then goes through one common
// path for slips and credit. Audit rows gather in `pending` along the way: they go in with the
// save, or are written when the click ends. The session's `cardcount` tells a scanned card from a
// typed one.
const QString kFuneral = QStringLiteral("Funeral"), kGoods = QStringLiteral("Coffins / Flower"), kTomb = QStringLiteral("Tombstone");
// What a desk slip that did not print leaves the cashier to do.
const QString kReprint = QStringLiteral("Print it again with \"Re-Print\".");

// The card field's "P" (the card reader's prefix) starts a scan.
class CardKeys : public QObject {
public:
    // The parent owns the filter, so it lives exactly as long as the field it watches.
    CardKeys(QObject* parent, std::function<void()> onP) : QObject(parent), onP_(std::move(onP)) {}
    // The key is watched, not swallowed: the base class returns false, so the character still
    // reaches the field after onP_ has emptied it. Edit753Change then takes that character out
    // again.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            // Qt gives the same key code with and without Shift, so "p" and "P" both count; a
            // space starts a scan as well.
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_P || key == Qt::Key_Space) onP_();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> onP_;
};

QLineEdit* field(QWidget* p, const char* name, const QString& caption, int y, int width = 200) {
    return ui::captionLeft(p, caption, ui::edit(p, name, 150, y, width));
}

QPlainTextEdit* memo(QWidget* p, const char* name, int y) {
    auto* m = ui::make<QPlainTextEdit>(p, name);
    m->setGeometry(150, y, 300, 50);
    return ui::captionLeft(p, QStringLiteral("Comments :"), m);
}

// Spaces around an entry are dropped, so a field holding only spaces counts as empty in the checks
// below.
QString typed(QLineEdit* e) { return e->text().trimmed(); }

}  // namespace

// Builds every widget once and leaves the desk hidden; PrintReceipt1Click opens it. Panel38,
// Panel39, Panel40 and Panel41 lie on the same spot, so whoever shows one of them must hide the
// others.
RecFune::RecFune(Shell& w) : QFrame(w.client), w(w) {
    ui::initPanel(this, "recfune", 4, 8, 640, 450);
    ui::title(this, nullptr, QStringLiteral("Funeral Receipts"), 10, 8);
    ComboBox46 = ui::captionLeft(this, QStringLiteral("Payment Received For :"), ui::combo(this, "ComboBox46", 170, 40, 180, 21, false));
    ComboBox46->addItems({kFuneral, kGoods, kTomb});

    Panel38 = ui::panel(this, "Panel38", 8, 72, 620, 300);
    Edit245 = field(Panel38, "Edit245", QStringLiteral("Deceased :"), 10);
    Edit246 = field(Panel38, "Edit246", QStringLiteral("Id No :"), 38);
    Edit247 = field(Panel38, "Edit247", QStringLiteral("Mortuary Number :"), 66, 100);
    Label1687 = ui::label(Panel38, "Label1687", QStringLiteral("No such Body !"), 260, 68);
    ui::setRed(Label1687, true);
    Label1687->hide();
    Edit248 = field(Panel38, "Edit248", QStringLiteral("Payer Name :"), 94);
    Edit250 = field(Panel38, "Edit250", QStringLiteral("Contact Tel Nr :"), 122, 120);
    Edit249 = field(Panel38, "Edit249", QStringLiteral("Amount :"), 150, 100);
    richedit6 = memo(Panel38, "richedit6", 178);

    Panel39 = ui::panel(this, "Panel39", 8, 72, 620, 300);
    Edit251 = field(Panel39, "Edit251", QStringLiteral("Payer Name :"), 10);
    Edit417 = field(Panel39, "Edit417", QStringLiteral("Payer Tel Nr :"), 38, 120);
    Edit252 = field(Panel39, "Edit252", QStringLiteral("Id Nr :"), 66);
    Edit253 = field(Panel39, "Edit253", QStringLiteral("Amount :"), 94, 100);
    Edit254 = field(Panel39, "Edit254", QStringLiteral("Stone Nr :"), 122, 100);
    Edit255 = field(Panel39, "Edit255", QStringLiteral("Job Nr :"), 150, 100);
    Edit634 = field(Panel39, "Edit634", QStringLiteral("Deceased Id nr"), 178);
    richedit7 = memo(Panel39, "richedit7", 206);

    Panel40 = ui::panel(this, "Panel40", 8, 72, 620, 300);
    CheckBox538 = ui::check(Panel40, "CheckBox538", QStringLiteral("Scan member card for discount"), 10, 10, 220);
    Edit753 = ui::edit(Panel40, "Edit753", 240, 8, 110);
    Label2606 = ui::label(Panel40, "Label2606", QString(), 360, 10, 200);
    ui::setRed(Label2606, true);
    Edit256 = field(Panel40, "Edit256", QStringLiteral("Payer Name :"), 38);
    Edit257 = field(Panel40, "Edit257", QStringLiteral("Id Nr :"), 66);
    Edit258 = field(Panel40, "Edit258", QStringLiteral("Item Sold :"), 94, 300);
    ComboBox191 = ui::captionLeft(Panel40, QStringLiteral("Coffin :"), ui::combo(Panel40, "ComboBox191", 150, 122, 300));
    Edit259 = field(Panel40, "Edit259", QStringLiteral("Amount Paid :"), 150, 100);
    Edit423 = field(Panel40, "Edit423", QStringLiteral("Mortuary Nr :"), 178, 100);
    ComboBox237 = ui::captionLeft(Panel40, QStringLiteral("Coffin Stock Nr"), ui::combo(Panel40, "ComboBox237", 150, 206, 180));
    Richedit8 = memo(Panel40, "Richedit8", 234);

    Panel41 = ui::panel(this, "Panel41", 8, 72, 620, 160);
    ui::title(Panel41, nullptr, QStringLiteral("Re-Print Receipt"), 10, 8);
    ui::captionAbove(Panel41, QStringLiteral("Select receipt to  re-print :"), 10, 60);
    ComboBox47 = ui::combo(Panel41, "ComboBox47", 10, 60, 400, 21, false);
    Printfunrecre = ui::button(Panel41, "Printfunrecre", QStringLiteral("Print"), 10, 100);
    ClosePanel41 = ui::button(Panel41, "ClosePanel41", QStringLiteral("Cancel"), 100, 100);

    PrintFunRec = ui::button(this, "PrintFunRec", QStringLiteral("Print"), 150, 400);
    CancelPrintFun = ui::button(this, "CancelPrintFun", QStringLiteral("Cancel"), 240, 400);
    Reprintfun = ui::button(this, "Reprintfun", QStringLiteral("Re-Print"), 330, 400);
    // Each panel is hidden on its own account, so that showing the desk later does not bring all
    // four up on top of each other.
    for (QFrame* p : {Panel38, Panel39, Panel40, Panel41}) p->hide();

    // The lists' rules run on the operator's choice, not when code sets them.
    QObject::connect(ComboBox46, &QComboBox::activated, this, [this](int) { combobox46Change(); });
    QObject::connect(ComboBox191, &QComboBox::activated, this, [this](int) { ComboBox191Exit(); });
    QObject::connect(ComboBox237, &QComboBox::activated, this, [this](int) { ComboBox237Change(); });
    // lineEdit() is null for a list that cannot be typed in. textEdited comes only from the
    // operator's typing, so the setEditText calls in this class do not run the rule.
    if (ComboBox237->lineEdit())
        QObject::connect(ComboBox237->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { ComboBox237Change(); });
    ui::onClick(CheckBox538, [this] { CheckBox538Click(); });
    Edit753->installEventFilter(new CardKeys(Edit753, [this] { Edit753KeyDown(); }));
    ui::onChange(Edit753, [this] { Edit753Change(); });
    ui::onClick(PrintFunRec, [this] { PrintFunRecClick(); });
    ui::onClick(CancelPrintFun, [this] { CancelPrintFunClick(); });
    ui::onClick(Reprintfun, [this] { ReprintfunClick(); });
    ui::onClick(Printfunrecre, [this] { PrintfunrecreClick(); });
    ui::onClick(ClosePanel41, [this] { ClosePanel41Click(); });
    hide();
}

// Opens the desk with no kind chosen. Setting the index from code does not emit activated, so
// combobox46Change does not run and the panels and the print button are hidden here by hand. Only
// the funeral fields are cleared: the other two kinds clear theirs when they are chosen, while the
// funeral kind keeps what was typed if the cashier switches away and back.
void RecFune::PrintReceipt1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        PrintFunRec->hide();
        enableControls(true);
        show();
        raise();
        for (QFrame* p : {Panel38, Panel39, Panel40, Panel41}) p->hide();
        ComboBox46->setPlaceholderText(QStringLiteral("Select Here !"));
        ComboBox46->setCurrentIndex(-1);
        for (QLineEdit* e : {Edit245, Edit246, Edit247, Edit248, Edit250, Edit249}) e->clear();
        richedit6->clear();
        audit::write(w.db(), w.session, fr::currentMember(w), QStringLiteral("Funeral Receipt Started."));
    });
}

// While these are off, the buttons take no click, so a second save, a cancel or a reprint cannot
// be started from them during a save.
void RecFune::enableControls(bool on) {
    // The list type is written out because the buttons and the edit have different pointer types
    // and would not deduce to one.
    for (QWidget* c : std::initializer_list<QWidget*>{PrintFunRec, Edit249, CancelPrintFun, Reprintfun}) c->setEnabled(on);
}

void RecFune::combobox46Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Starts well above the limit of 10, so a card number counts as scanned only after a scan
        // has set the count back to 0.
        w.session.cardcount = 100;
        const QString kind = ComboBox46->currentText();
        PrintFunRec->setVisible(kind == kFuneral || kind == kTomb || kind == kGoods);
        Panel41->hide();
        for (QFrame* p : {Panel38, Panel39, Panel40}) p->hide();
        if (kind == kFuneral) {
            Panel38->show();
            Label1687->hide();
        } else if (kind == kTomb) {
            Panel39->show();
            for (QLineEdit* e : {Edit251, Edit417, Edit252, Edit253, Edit254, Edit255, Edit634}) e->clear();
            richedit7->clear();
        } else if (kind == kGoods) {
            // Three or more entries are taken as a list already loaded and are kept as they are;
            // with fewer, the stock is read again each time this kind is chosen.
            if (ComboBox191->count() < 3) {
                ComboBox191->clear();
                const auto rows = w.db().query(
                    QStringLiteral("select description from stock where branch = ? and stockcode like 'Cf%' "
                                   "union all select description from stock where branch = ? and stockcode like 'pr%'"),
                    {w.session.UserBranch, w.session.UserBranch});
                for (const db::Row& r : rows) ComboBox191->addItem(r.str(u"description"));
            }
            Panel40->show();
            // The text needs clearing apart from the index: it may hold the no-stock refusal that
            // goodsKind wrote there, which is not an entry of the list.
            ComboBox191->setCurrentIndex(-1);
            ComboBox191->setEditText(QString());
            ComboBox237->clear();
            ComboBox237->setEditText(QString());
            for (QLineEdit* e : {Edit256, Edit257, Edit258, Edit259, Edit423}) e->clear();
            Richedit8->clear();
            CheckBox538->setChecked(false);
            CheckBox538->show();
            Edit753->hide();
            Label2606->clear();
        }
    });
}

// Choosing an item sets its price and offers its free stock numbers. The price is worked out only
// here, so a card scanned afterwards does not change the amount until the item is chosen again.
void RecFune::ComboBox191Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString item = ComboBox191->currentText();
        auto* stock = w.get<StockApi>();
        if (!stock) return;
        const auto row = stock->find(w.db(), {stock::By::Description, item, w.session.UserBranch});
        if (row) {
            // The special price needs all three: the box ticked, a count that shows a scan, and a
            // number of exactly 8 characters.
            const bool card = CheckBox538->isChecked() && w.session.cardcount < 10 && typed(Edit753).size() == 8;
            // The special price is rands with two decimals; the selling price
            // follows the stock's unit rule. Whole rands lose their ".00"; cents
            // that are there stay, so no sale is rung up below its price.
            QString price = card ? row->specsell : funerals::pricing::stockSellPrice(row->code, row->sellPrice);
            // "1250.00" becomes "1250"; "1250.50" is left as it is.
            if (price.endsWith(QLatin1String(".00"))) price.chop(3);
            Edit259->setText(price);
        }
        // The numbers of the item chosen before must go first, or they could be sold under the new
        // item's name.
        ComboBox237->clear();
        ComboBox237->setEditText(QString());
        // A description of three characters or fewer gets no stock numbers offered.
        if (item.size() > 3)
            ComboBox237->addItems(stock->freeItems(w.db(), {stock::By::Description, item, w.session.UserBranch}));
        // Adding entries to an empty combo box makes Qt select the first one. Without this reset,
        // a stock number nobody chose would go on the receipt.
        ComboBox237->setCurrentIndex(-1);
    });
}

// Emptying the stock number also takes the card tick away, and goodsKind passes a card number on
// only while the box is ticked.
void RecFune::ComboBox237Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ComboBox237->currentText().isEmpty()) CheckBox538->setChecked(false);
        else CheckBox538->show();
    });
}

void RecFune::CheckBox538Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (CheckBox538->isChecked()) {
            Edit753->clear();
            Edit753->show();
            // Puts the count over the limit again, so a number typed by hand after ticking is
            // turned away: 20 plus eight changes is 28.
            w.session.cardcount = 20;
            Edit753->setFocus();
        } else {
            Edit753->hide();
            Edit256->setFocus();
        }
    });
}

// Runs for the prefix key before the character arrives, so whatever was left from an earlier try
// is gone and the count starts afresh.
void RecFune::Edit753KeyDown() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Edit753->clear();
        w.session.cardcount = 0;
    });
}

// Counts the changes that leave text in the field. A scan starts at 0, the prefix makes it 1, and
// eight characters one at a time make it 9, just under the limit of 10. One more change reaches 10
// and the number no longer passes as scanned. Clearing the field adds nothing, because an empty
// text is not counted.
void RecFune::Edit753Change() {
    const QString t = Edit753->text();
    if (!t.isEmpty()) ++w.session.cardcount;
    if (t == QLatin1String("P") || t == QLatin1String("p") || t == QLatin1String(" ")) Edit753->clear();
}

// Only closes the desk. A save whose outcome is unknown stays held, and the next print click looks
// it up.
void RecFune::CancelPrintFunClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), w.session, fr::currentMember(w), QStringLiteral("Funeral Receipt cancel."));
        hide();
    });
}

// Sets up the click and leaves the work to the method of the chosen kind. Back and Flush do their
// part in destructors, so they run on every way out, early return or exception. Locals are
// destroyed in reverse order: Flush deals with the audit rows first, and only then do the controls
// come back.
void RecFune::PrintFunRecClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        enableControls(false);
        // The four controls come back whatever happens below.
        struct Back {
            RecFune* d;
            ~Back() { d->enableControls(true); }
        } back{this};
        // Rows left by a click whose save failed go in front of this click's rows, so the trail
        // stays in order.
        pending = std::exchange(unwritten_, {});
        pending << QStringLiteral("Funeral Receipt click save.");
        // Both marks must be reset before a kind's method runs, since Flush judges this click by
        // them.
        tailSaved = false;
        saved_.clear();
        // The rows still pending are written once, however the click ends.
        struct Flush {
            RecFune* d;
            ~Flush() {
                // "Done" goes only with a receipt that stood.
                if (!d->tailSaved && !d->saved_.isEmpty()) d->pending << QStringLiteral("Funeral Receipt Done.");
                // What remains depends on how the click ended. After a refusal these are the steps
                // so far; after a save with the printer on, the print rows and "Done"; after a
                // save with it off, normally nothing. List and mark are emptied before writing, so
                // the next click does not inherit them.
                const QStringList rows = std::exchange(d->pending, {});
                const Failed failed = std::exchange(d->failed_, Failed::No);
                if (rows.isEmpty()) return;
                if (d->saved_.isEmpty() && failed != Failed::No) {
                    // The save failed and the operator was told: no second box.
                    // Its rows went with it if it stood after all (an unknown
                    // outcome); else they wait for the next click's save.
                    if (failed == Failed::NotSaved) d->unwritten_ = rows;
                    return;
                }
                // After a save that stood this says so: it is never "not saved".
                d->w.afterSave(d->saved_.isEmpty() ? QString() : d->saved_ + QStringLiteral(", but its audit entries were not written"),
                               [&] { audit::write(d->w.db(), d->w.session, fr::currentMember(d->w), rows); });
            }
        } flush{this};
        const QString kind = ComboBox46->currentText();
        if (kind == kFuneral) funeralKind();
        else if (kind == kTomb) tombstoneKind();
        else if (kind == kGoods) goodsKind();
    });
}

// Copies the pending rows and leaves the list itself alone: if the save is refused or fails, they
// are still there for Flush. With the printer on, `afterCredit` and `tail` stay empty, as those
// rows can be told only after printing.
funerals::credit::DeskAudit RecFune::saveAudit(const QStringList& after) {
    funerals::credit::DeskAudit a;
    a.before = pending;
    a.after = after;
    // With nothing to print, nothing comes between the save and the click's
    // last rows: they go with the save.
    if (w.session.PrinterOn != QLatin1String("Y")) {
        a.afterCredit = {QStringLiteral("Receipt issued done.")};
        a.tail = {QStringLiteral("Funeral Receipt Done.")};
    }
    return a;
}

// Call this once the receipt stands and before any printing. The pending rows are in the database
// by then, so keeping them would write them twice, and print rows added earlier would be lost in
// the clearing.
void RecFune::savedWith(const QString& saved) {
    pending.clear();
    // Must be the same test as in saveAudit. If the two differed, "Funeral Receipt Done." would be
    // written twice or not at all.
    tailSaved = w.session.PrinterOn != QLatin1String("Y");
    saved_ = saved + QStringLiteral(" is saved");
}

// A copy by value of what was sent, because the fields on the panel may have changed by the time
// the save is looked up.
struct RecFune::Held {
    fr::DeskReceipt receipt;
    funerals::credit::DeskOutcome attempted;   // no number: the save gave none before it was lost
};

// Defined here, where Held is a complete type, because the unique_ptr to it needs that in order to
// delete it.
RecFune::~RecFune() = default;

// The hold has to hear of the error first; whether it then holds the save decides between Unknown
// and NotSaved, and so what Flush does with the rows. The receipt is kept only for an unknown
// outcome.
void RecFune::failed(const db::Error& e, const QString& what, const fr::DeskReceipt& d, const funerals::credit::DeskOutcome& attempted) {
    hold_.failed(e, what);
    failed_ = hold_.held() ? Failed::Unknown : Failed::NotSaved;
    if (hold_.held()) held_ = std::make_unique<Held>(Held{d, attempted});
}

// True means the click may go on to its own save. The kind methods call this before saving,
// because issuing again while an earlier save may have gone through could put the same payment on
// file twice.
bool RecFune::heldSaveLookedUp() {
    switch (hold_.before(w.db(), ui::entries(this))) {
    case SaveHold::Next::Kept: held_.reset(); return false;
    case SaveHold::Next::Save: held_.reset(); return true;
    case SaveHold::Next::WasSaved: {
        // Found on file: its slips and the member's credit as after a plain save.
        const std::unique_ptr<Held> h = std::move(held_);
        // The held receipt has been moved out, so it is finished at most once. Without a number
        // there is nothing to put on a slip, and the desk just closes.
        if (h && h->attempted.receipt.result == fr::Result::Issued && !h->attempted.receipt.number.isEmpty()) {
            // A plain save sets this in issuedOrTold, which this path does not pass, so it is set
            // here before the slip is made.
            w.session.BrTel = h->attempted.receipt.tel;
            issued(h->receipt, h->attempted);
        }
        hide();
        return false;
    }
    // The held receipt stays for the next lookup. Marking the click NotSaved makes Flush keep its
    // rows for a later save.
    case SaveHold::Next::StillUnknown: failed_ = Failed::NotSaved; return false;
    }
    return false;
}

// Shared by a plain save and by one found on file later. Each kind calls savedWith first, so that
// anything going wrong afterwards is reported as a receipt that is saved; then come the slips, and
// last the member's credit. A tombstone has no credit step.
void RecFune::issued(const fr::DeskReceipt& d, const funerals::credit::DeskOutcome& o) {
    const QString number = o.receipt.number;
    const slips::Who who = slips::who(w.session, sysinfo::today());
    const QTime now = sysinfo::now().time();
    switch (d.kind) {
    case fr::Kind::Funeral:
        savedWith(QStringLiteral("Funeral receipt ") + number);
        printDesk(fr::deskSlip(fr::Kind::Funeral, who, number, d.amount, sysinfo::today(), now, d.payer, d.deceased, w.session.installTel), number,
                  QStringLiteral("Receipt Print Completed."));
        if (o.credit) afterCredit(*o.credit, true);
        break;
    case fr::Kind::Tombstone:
        savedWith(QStringLiteral("Tombstone receipt ") + number);
        printDesk(fr::deskSlip(fr::Kind::Tombstone, who, number, d.amount, sysinfo::today(), now, d.payer, d.stonenr, w.session.installTel),
                  number, QStringLiteral("Receipt Print Completed."));
        break;
    case fr::Kind::Goods:
        savedWith(QStringLiteral("Coffin or flower receipt ") + number);
        // Either flag being false is enough for the message. It names the stock number, or the
        // item when there is none, as can happen with the two programmes. All three texts go in
        // through one arg call, so a "%1" inside an item name is not replaced.
        if (!o.receipt.itemMarked || !o.receipt.stockFound)
            dialogs::current().message(QStringLiteral("Receipt %1 is saved, but %2 was not in stock at %3: the stock was not changed.")
                                           .arg(number, d.itemnr.isEmpty() ? d.cofname : d.itemnr, w.session.UserBranch));
        printDesk(fr::deskSlip(fr::Kind::Goods, who, number, d.amount, sysinfo::today(), now, d.payer, d.item, w.session.installTel), number,
                  QStringLiteral("Receipt Print Completed."));
        if (o.credit) afterCredit(*o.credit, false);
        break;
    }
}

// The slip is kept in lastSlip before the printer is looked at, so it is there even when nothing
// is printed. Two copies are made, each with its own audit row; if the first fails, the second is
// not tried. The desk closes after the first good copy.
void RecFune::printDesk(const QStringList& lines, const QString& number, const QString& auditText) {
    lastSlip = lines;
    if (w.session.PrinterOn != QLatin1String("Y")) return;
    const QString name = fr::longName(w);
    for (int copy = 0; copy < 2; ++copy) {
        if (!fr::printSlip(w, lines, slips::Layout::Funeral, name, false, QStringLiteral("Funeral receipt ") + number, kReprint)) return;
        pending << auditText;
        hide();
    }
}

namespace {

// Refusals of the desk before anything is written.
void refuse(const QString& text) { dialogs::current().error(text); }

QString amountRefusal(const QString& a) {
    return QStringLiteral("\"%1\" is not an amount in rands: no receipt was issued.").arg(a);
}

// Every field of a kind filled, then its amount through the comma rule and
// checked; false once the operator has been told why not.
bool readyToIssue(std::initializer_list<QLineEdit*> fields, const QString& missing, QLineEdit* amount) {
    // The first empty field ends the check, and one message covers all of them. Optional fields,
    // such as the funeral payer's telephone number, are simply left out of the caller's list.
    for (QLineEdit* e : fields)
        if (typed(e).isEmpty()) {
            refuse(missing);
            return false;
        }
    // The changed amount is written back so that the cashier sees it, and because the callers read
    // the field again for the receipt. They must therefore not take the amount before this check.
    amount->setText(fr::commaRule(typed(amount)));
    if (!fr::deskAmount(amount->text())) {
        refuse(amountRefusal(amount->text()));
        return false;
    }
    return true;
}

// After the save: its refusal told, or a lost answer that found it saved
// said; true when the receipt stands.
bool issuedOrTold(Shell& w, fr::Result result, const QString& number, const QString& tel, const QString& what) {
    // A refusal is shown and ends the click. Results that have their own place on the panel must
    // be handled by the caller before it comes here.
    if (result != fr::Result::Issued) {
        refuse(fr::refusalText(result, w.session.UserBranch));
        return false;
    }
    if (w.db().savedAfterLostAnswer()) dialogs::current().message(db::savedAfterLostAnswer(QStringLiteral("%1 %2").arg(what, number)));
    w.session.BrTel = tel;
    return true;
}

}  // namespace

// The mortuary number is turned into a tag with the branch, and the body is looked for inside the
// save, so an unknown body comes back as a result and not from a check beforehand.
void RecFune::funeralKind() {
    const QString tag = fr::bodyTag(w.session.UserBranch, typed(Edit247));
    Label1687->hide();
    if (!readyToIssue({Edit245, Edit246, Edit247, Edit248, Edit249},
                      QStringLiteral("Fill in the deceased, the Id No, the mortuary number, the payer and the amount: no receipt was issued."),
                      Edit249))
        return;
    if (!heldSaveLookedUp()) return;
    pending << QStringLiteral("Funeral Receipt data ok, get next rec.");
    fr::DeskReceipt d;
    d.kind = fr::Kind::Funeral;
    d.payer = typed(Edit248);
    d.amount = Edit249->text();
    d.comments = richedit6->toPlainText();
    d.decid = typed(Edit246);
    d.deceased = typed(Edit245);
    d.mortno = tag;
    d.bodyOnFile = true;   // looked up with the save
    d.bodies = w.get<MortuaryApi>();
    d.payerCont = typed(Edit250);
    // Declared outside the try, because the catch needs what the save had filled into `attempted`
    // before the error.
    funerals::credit::DeskOutcome o, attempted;
    try {
        o = funerals::credit::issueWithCredit(w.db(), w.session, d, w.get<StockApi>(), w.get<PaymentsApi>(), QString(), fr::currentMember(w),
                                              saveAudit({QStringLiteral("Funeral Receipt data ok, have rec nr."),
                                                         QStringLiteral("Funeral Receipt receipt inserted.")}),
                                              &attempted);
    } catch (const db::Error& e) {
        failed(e, QStringLiteral("The funeral receipt of R%1 from %2 for %3").arg(d.amount, d.payer, d.deceased), d, attempted);
        return;
    }
    // Nothing was saved. The red label beside the mortuary number takes the place of a message
    // box, and the pending rows are written when the click ends.
    if (o.receipt.result == fr::Result::NoBody) {
        Label1687->show();
        return;
    }
    if (!issuedOrTold(w, o.receipt.result, o.receipt.number, o.receipt.tel, QStringLiteral("Funeral receipt"))) return;
    issued(d, o);
}

// Neither stock nor payments is passed, as no coffin is sold and no credit is due. The telephone
// number and the deceased's Id nr may stay empty; they go on the receipt as they are.
void RecFune::tombstoneKind() {
    if (!readyToIssue({Edit251, Edit252, Edit253, Edit254, Edit255},
                      QStringLiteral("Fill in the payer, the Id Nr, the amount, the stone number and the job number: no receipt was issued."),
                      Edit253))
        return;
    if (!heldSaveLookedUp()) return;
    pending << QStringLiteral("Funeral Receipt data ok, get rec.");
    fr::DeskReceipt d;
    d.kind = fr::Kind::Tombstone;
    d.payer = typed(Edit251);
    d.amount = Edit253->text();
    d.comments = richedit7->toPlainText();
    d.stonenr = typed(Edit254);
    d.jobnr = typed(Edit255);
    d.stonetel = typed(Edit417);
    d.decid = typed(Edit634);
    funerals::credit::DeskOutcome o, attempted;
    try {
        o = funerals::credit::issueWithCredit(w.db(), w.session, d, nullptr, nullptr, QString(), fr::currentMember(w),
                                              saveAudit({QStringLiteral("Funeral Receipt have rec."),
                                                         QStringLiteral("Funeral Receipt inserted, start print.")}),
                                              &attempted);
    } catch (const db::Error& e) {
        failed(e, QStringLiteral("The tombstone receipt of R%1 from %2 for stone %3").arg(d.amount, d.payer, d.stonenr), d, attempted);
        return;
    }
    if (!issuedOrTold(w, o.receipt.result, o.receipt.number, o.receipt.tel, QStringLiteral("Tombstone receipt"))) return;
    issued(d, o);
}

// The checks run in a fixed order: stock number, card, fields, then an earlier held save. Nothing
// is written until all have passed. A sale may have no item from the list at all; the stock number
// is then not asked for.
void RecFune::goodsKind() {
    const QString item = ComboBox191->currentText(), serial = ComboBox237->currentText();
    const QString noStock = fr::refusalText(fr::Result::NoStock, w.session.UserBranch);
    // The refusal text in the item box serves as the mark of a refusal already shown. Printing
    // again does nothing until another item is chosen or typed.
    if (item == noStock) return;   // told already
    // These two are sold without a stock number. The match is on the exact text, so renaming them
    // in stock would make the desk ask for one.
    const bool programme = item == QLatin1String("Programme - Hands") || item == QLatin1String("Programme - Doves");
    if (!item.isEmpty() && serial.isEmpty() && !programme) {
        // Refused either way; the stock row says which way.
        auto* stock = w.get<StockApi>();
        // Without a stock service there is no row, which counts as no stock. So does a description
        // that differs in any way from the text in the box, or fewer than 1 on hand.
        const auto row = stock ? stock->find(w.db(), {stock::By::Description, item, w.session.UserBranch}) : std::nullopt;
        if (!row || row->description != item || row->onHand < 1)
            ComboBox191->setEditText(noStock);
        else
            refuse(QStringLiteral("Choose the coffin's stock number from \"Coffin Stock Nr\": no receipt was issued."));
        return;
    }
    // Whether the item has stock is told by its sale, inside the save.
    const QString shown = item;
    QString card;
    // With the box unticked the card stays empty and the sale goes ahead without one.
    if (CheckBox538->isChecked()) {
        Label2606->clear();
        card = typed(Edit753);
        // Whether the policy is on file and active is read with the save.
        if (card.size() != 8) {
            Label2606->setText(QStringLiteral("No such policy"));
            return;
        }
        // Eight characters alone are not enough: a full scan counts 9 and passes, while a number
        // typed straight after ticking counts 28 and stops here.
        if (w.session.cardcount >= 10) {
            Label2606->setText(QStringLiteral("Card not scanned"));
            return;
        }
    }
    if (!readyToIssue({Edit256, Edit257, Edit258, Edit259},
                      QStringLiteral("Fill in the payer, the Id Nr, the items sold and the amount paid: no receipt was issued."), Edit259))
        return;
    if (!heldSaveLookedUp()) return;
    pending << QStringLiteral("Funeral Receipt data ok, get rec.");
    fr::DeskReceipt d;
    d.kind = fr::Kind::Goods;
    d.payer = typed(Edit256);
    d.amount = Edit259->text();
    d.comments = Richedit8->toPlainText();
    d.item = typed(Edit258);
    d.mortno = typed(Edit423);
    d.cofname = shown;
    d.itemnr = serial;
    funerals::credit::DeskOutcome o, attempted;
    try {
        o = funerals::credit::issueWithCredit(w.db(), w.session, d, w.get<StockApi>(), w.get<PaymentsApi>(), card, fr::currentMember(w),
                                              saveAudit({QStringLiteral("Funeral Receipt have new rec."),
                                                         QStringLiteral("Funeral Receipt branch updated."),
                                                         QStringLiteral("Funeral Receipt rec inserted.")}),
                                              &attempted);
    } catch (const db::Error& e) {
        failed(e, QStringLiteral("The coffin or flower receipt of R%1 from %2").arg(d.amount, d.payer), d, attempted);
        return;
    }
    // Card refusals appear beside the card field. Nothing was saved, so the cashier can untick the
    // box or scan again and print once more.
    if (o.receipt.result == fr::Result::NoPolicy || o.receipt.result == fr::Result::PolicyInactive) {
        Label2606->setText(fr::refusalText(o.receipt.result, w.session.UserBranch));
        return;
    }
    // Writes the same text that is tested at the top, so the next click on Print stops there.
    if (o.receipt.result == fr::Result::NoStock) {
        ComboBox191->setEditText(noStock);
        return;
    }
    if (!issuedOrTold(w, o.receipt.result, o.receipt.number, o.receipt.tel, QStringLiteral("Coffin or flower receipt"))) return;
    issued(d, o);
}

namespace funerals {

// Registers how to build the desk and what its button does; the click asks the shell for the desk
// and opens it. The layout entries find the panel by name, so "recfune" must stay the same as the
// name given to initPanel in the constructor.
void installReceiptDesk(Shell& w) {
    w.later<RecFune>([&w] { w.provide(new RecFune(w)); });
    w.wire(QStringLiteral("PrintReceipt1"), [&w] { w.get<RecFune>()->PrintReceipt1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("recfune"), false});
    w.layoutRows.largerFont << QStringLiteral("recfune");
}

}  // namespace funerals
