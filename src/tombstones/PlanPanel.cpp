// The open order's workshop plan and its order-request amount, each saved by
// its own page's "Save".
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tombstones/Rights.h"
#include "tombstones/TombPanel.h"

namespace {

namespace R = tombstones::rights;

// Makes a hidden page that lies over the panel's other widgets. It fills its own background, since
// a child widget otherwise lets its parent show through.
QFrame* page(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    ui::initPanel(f, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    f->hide();
    return f;
}

// Expects a valid time, so planOnOpen tests isValid() first and leaves the label empty otherwise.
QString stamp(const QDateTime& t) { return ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")); }

// The order's columns the extra pages edit, as the operator knows them.
const std::vector<edits::Field>& extraFields() {
    // The keys are column names of the tombstone row and must match those in extrasShown();
    // saveExtras picks fields by them. The second text is the name an operator reads.
    static const std::vector<edits::Field> f = {{QStringLiteral("workplan"), QStringLiteral("The workshop plan")},
                                                {QStringLiteral("mancomm"), QStringLiteral("The management comments")},
                                                {QStringLiteral("ordnr"), QStringLiteral("The amount for the order request")},
                                                {QStringLiteral("ordpay"), QStringLiteral("The payer")},
                                                {QStringLiteral("pastord"), QStringLiteral("The Pastel order number")}};
    return f;
}

}  // namespace

// Gives the widgets' present contents, untrimmed, whether stored or not. saveExtras takes from it
// only the keys it was asked to save.
edits::Values TombPan::extrasShown() const {
    return {{QStringLiteral("workplan"), Memo4->toPlainText()},
            {QStringLiteral("mancomm"), MgmtMemo->toPlainText()},
            {QStringLiteral("ordnr"), Edit560->text()},
            {QStringLiteral("ordpay"), ComboBox238->currentText()},
            {QStringLiteral("pastord"), Edit708->text()}};
}

// Saves the named columns of the open order and leaves the others alone, so each page's button
// stores its own entries. `then` holds what must go in together with them, such as a stamp or an
// audit row. A conflict is reported here in `said`; for Gone nothing is shown, and the caller has
// to word that message itself.
edits::Saved TombPan::saveExtras(const QStringList& keys, QLabel* said, const QString& button,
                                 const std::function<void(const edits::Saved&)>& then) {
    // The row starts without fields and receives only those asked for: with the key workplan,
    // mancomm and the rest are not part of the write.
    edits::Row row{QStringLiteral("tombstone"), QStringLiteral("tranid"), {}};
    for (const edits::Field& f : extraFields())
        if (keys.contains(f.key)) row.fields.push_back(f);
    const edits::Values shown = extrasShown();
    edits::Values entered;
    for (const QString& k : keys) entered.insert(k, shown.value(k));
    const qlonglong key = StoneRow;
    // The write and `then` run inside one db::inSave, so the caller's extra statements belong to
    // the same save. `then` also runs for Unchanged, so a caller that wants its statement only
    // after a real change must look at out.written.
    const edits::Saved r = db::inSave(w.db(), [&] {
        // extras_ carries what this panel last knew of the stored values, for edits::write to work
        // against.
        const edits::Saved out = edits::write(w.db(), row, key, entered, extras_);
        if (out.kind == edits::Saved::Written || out.kind == edits::Saved::Unchanged) then(out);
        return out;
    });
    if (r.kind == edits::Saved::Changed) {
        // The entries stay; a second press writes them over what is on file now.
        extras_.told(r.conflict);
        said->setText(r.conflict.text(QStringLiteral("Order %1").arg(key), button));
    } else if (r.kind == edits::Saved::Written) {
        // Hands the entries just stored to extras_, so that the next save starts from them.
        extras_.saved(entered, r.now);
    }
    return r;
}

// Builds both pages and their opening buttons once. StoneDet must already exist, as it is the
// parent of the two buttons.
void TombPan::buildPlan() {
    // With these numbers the buttons sit at x 586 + 124 = 710, and at y 22 + 222 + 8 = 252 and 22
    // + 259 + 8 = 289, one row apart.
    const int x3 = 10 + 3 * 192, row = 37;
    Button332 = ui::button(StoneDet, "Button332", QStringLiteral("Plan"), x3 + 124, 22 + 6 * row + 8, 70);
    Button365 = ui::button(StoneDet, "Button365", QStringLiteral("Order Req"), x3 + 124, 22 + 7 * row + 8, 70);

    // The parent is the whole panel, not StoneDet, so the page is placed in the panel's
    // coordinates.
    Panel133 = page(this, "Panel133", 150, 60, 500, 330);
    ui::title(Panel133, "Panel133Title", QStringLiteral("Workshop Planning"), 12, 8);
    Memo4 = ui::make<QPlainTextEdit>(Panel133, "Memo4");
    Memo4->setGeometry(12, 40, 476, 240);
    Panel133Said = ui::make<QLabel>(Panel133, "Panel133Said");
    Panel133Said->setGeometry(12, 284, 296, 40);
    Panel133Said->setWordWrap(true);
    ui::setRed(Panel133Said);
    Button335 = ui::button(Panel133, "Button335", QStringLiteral("Save"), 316, 292, 80);
    Button333 = ui::button(Panel133, "Button333", QStringLiteral("Close"), 408, 292, 80);

    Panel24 = page(this, "Panel24", 200, 80, 400, 290);
    ui::title(Panel24, "Panel24Title", QStringLiteral("Order Request"), 12, 8);
    ui::label(Panel24, "Label24Amount", QStringLiteral("Amount for order request :"), 12, 46, 170);
    Edit560 = ui::edit(Panel24, "Edit560", 190, 44, 100);
    Button534 = ui::button(Panel24, "Button534", QStringLiteral("Save"), 300, 42, 80);
    Label2279 = ui::label(Panel24, "Label2279", QString(), 12, 72, 376);
    Label2280 = ui::label(Panel24, "Label2280", QString(), 12, 92, 376);
    ComboBox238 = ui::captionLeft(Panel24, QStringLiteral("Payer"), ui::combo(Panel24, "ComboBox238", 190, 116, 100));
    // These texts are what is stored in ordpay, since extrasShown() reads the current text;
    // renaming one would no longer match orders already saved.
    ComboBox238->addItems({QStringLiteral("Branch"), QStringLiteral("Client")});
    ui::label(Panel24, "Label24Pastel", QStringLiteral("Pastel Order nr :"), 12, 148, 170);
    Edit708 = ui::edit(Panel24, "Edit708", 190, 146, 100);
    Label2498 = ui::label(Panel24, "Label2498", QString(), 12, 174, 376);
    Label2499 = ui::label(Panel24, "Label2499", QString(), 12, 194, 376);
    Label24Said = ui::make<QLabel>(Panel24, "Label24Said");
    Label24Said->setGeometry(12, 214, 376, 34);
    Label24Said->setWordWrap(true);
    ui::setRed(Label24Said, true);
    Button366 = ui::button(Panel24, "Button366", QStringLiteral("Print"), 216, 252, 80);
    Button367 = ui::button(Panel24, "Button367", QStringLiteral("Cancel"), 308, 252, 80);

    ui::onClick(Button332, [this] { Button332Click(); });
    // The handlers for Button365, Button366 and Button367 stand with the printouts, although their
    // widgets are made here.
    ui::onClick(Button365, [this] { Button365Click(); });
    ui::onClick(Button333, [this] { Button333Click(); });
    ui::onClick(Button367, [this] { Button367Click(); });
    ui::onClick(Button366, [this] { Button366Click(); });
    ui::onClick(Button335, [this] { Button335Click(); });
    ui::onClick(Button534, [this] { Button534Click(); });
}

// Fills both pages from the row of the order just opened, replacing what was typed for the one
// before. The row must carry the plan and order-request columns together with who saved and
// printed, and when.
void TombPan::planOnOpen(const db::Row& r) {
    Button332->show();
    Button365->show();
    Memo4->setPlainText(r.str(u"workplan"));
    Edit560->setText(r.str(u"ordnr"));
    ui::choose(ComboBox238, r.str(u"ordpay"));
    Label2279->setText(r.str(u"ordwho"));
    // An order whose request was never saved has no valid time here, and its label is emptied so
    // that the previous order's stamp does not stay.
    const QDateTime when = r.dateTime(u"ordwhen");
    Label2280->setText(when.isValid() ? stamp(when) : QString());
    Edit708->setText(r.str(u"pastord"));
    Label2498->setText(r.str(u"pastordwho"));
    const QDateTime printed = r.dateTime(u"pastordwhen");
    Label2499->setText(printed.isValid() ? stamp(printed) : QString());
    Label24Said->clear();
}

// Checks the operator, then the open order, then saves. The page closes only after Written or
// Unchanged; a refusal, a conflict or a missing order leaves it open with the text still in Memo4.
void TombPan::Button335Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // The plan is the workshop's: kept by those the Planning button is shown to, who work on stones.
        const bool planner = s.UserBranch == QLatin1String("Workshop") || s.UserBranch == QLatin1String("Head Office") ||
                             s.UserBranch == QLatin1String("Finance");
        // Three conditions go in together: one of the four rights, a planning branch, and the
        // order's own branch. The refusal is shown on this page, in Panel133Said.
        if (!allow::may(QStringLiteral("save the workshop plan"),
                        {allow::anyRight(s, {R::New, R::Authorise, R::Cut, R::Erect}),
                         allow::party(planner, QStringLiteral("only users of Workshop, Head Office and Finance keep the workshop plan")),
                         allow::branch(s, orderBranch())},
                        Panel133Said))
            return;
        // No order is open, so there is no row to write to.
        if (StoneRow <= 0) return;
        const QString deceased = Deceased->text();
        // The plan's audit row goes with a plan written, never with one that did not go in.
        const edits::Saved r = saveExtras({QStringLiteral("workplan")}, Panel133Said, QStringLiteral("Save"), [&](const edits::Saved& out) {
            // Runs inside the save. An unchanged plan leaves no audit row, because nothing is
            // listed as written.
            if (!out.written.isEmpty()) audit::write(w.db(), s, member(), QStringLiteral("Tombstone workshop plan saved : ") + deceased);
        });
        if (r.kind == edits::Saved::Gone) {
            Panel133Said->setText(QStringLiteral("Order %1 is no longer on file; the plan was not saved.").arg(StoneRow));
            return;
        }
        // saveExtras has already put the conflict in Panel133Said, so it must not be cleared
        // below.
        if (r.kind == edits::Saved::Changed) return;
        Panel133Said->clear();
        Panel133->hide();
    });
}

// Saves the amount and the payer, then stamps the order with the user and time. Unlike the plan,
// the page stays open afterwards, so the operator can go on to print.
void TombPan::Button534Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("save the order request"), {allow::right(s, R::PrintOrder), allow::branch(s, orderBranch())},
                        Label24Said))
            return;
        if (StoneRow <= 0) return;
        // Who saved the request and when go with an amount or payer written.
        const edits::Saved r = saveExtras({QStringLiteral("ordnr"), QStringLiteral("ordpay")}, Label24Said, QStringLiteral("Save"),
                                          [&](const edits::Saved& out) {
                                              // Stays alive through the update below it. Inside
                                              // this lambda the name hides the function stamp(),
                                              // which is called again further down.
                                              const db::NotAnEditor stamp(db::noteditor::Stamp);
                                              if (!out.written.isEmpty())
                                                  w.db().exec(QStringLiteral("update tombstone set ordwho = ?, ordwhen = current_timestamp "
                                                                             "where tranid = ?"),
                                                              {s.UserName, StoneRow});
                                          });
        switch (r.kind) {
        case edits::Saved::Gone:
            Label24Said->setText(QStringLiteral("Order %1 is no longer on file; nothing was saved.").arg(StoneRow));
            return;
        // The message from saveExtras stands; a second press of Save writes the entries over it.
        case edits::Saved::Changed: return;
        case edits::Saved::Unchanged:
            Label24Said->setText(QStringLiteral("Nothing was changed: the order request is stored as it was."));
            return;
        case edits::Saved::Written: break;
        }
        Label24Said->clear();
        // Nothing written means the callback did not stamp the row, so the labels keep the earlier
        // user and time.
        if (r.written.isEmpty()) return;
        Label2279->setText(s.UserName);
        // The row holds the database's current_timestamp while the label shows sysinfo::now(), so
        // the two may differ slightly until the order is opened again.
        Label2280->setText(stamp(sysinfo::now()));
    });
}
