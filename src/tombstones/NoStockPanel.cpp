// The two desks of the tombstone panel for stones outside the stock flow:
// "Auth Stock" issues a number that lets a branch sell a stone not in stock,
// "Return Stock" decides the stones returned to the workshop.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "stock/Api.h"
#include "tombstones/NoStock.h"
#include "tombstones/Rights.h"
#include "tombstones/SaveCall.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

namespace {
namespace R = tombstones::rights;

// Makes a bordered overlay, hidden until a handler shows it. The background is filled so that the
// page underneath does not show through.
QFrame* box(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    ui::initPanel(f, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    f->hide();
    return f;
}
}  // namespace

// Builds both desks: Panel102 for issuing numbers, and Panel128 for the returned stones with the
// decision box Panel129 as its child. Connections are made last, once the widgets exist.
void TombPan::buildNoStock() {
    Button221 = ui::button(this, "Button221", QStringLiteral("Auth Stock"), 548, 7, 90);
    Panel102 = box(this, "Panel102", 200, 110, 400, 210);
    ui::title(Panel102, "Panel102Title", QStringLiteral("No Stock Auth"), 12, 8);
    ui::label(Panel102, "Label1923", QStringLiteral("Write your comments to continue :"), 12, 44, 370);
    Edit439 = ui::edit(Panel102, "Edit439", 12, 66, 370);
    Button314 = ui::button(Panel102, "Button314", QStringLiteral("Auth Now"), 12, 98, 90);
    Label1924 = ui::make<QLabel>(Panel102, "Label1924");
    Label1924->setGeometry(12, 130, 376, 40);
    Label1924->setWordWrap(true);
    Button222 = ui::button(Panel102, "Button222", QStringLiteral("Close"), 300, 176, 88);

    Panel128 = box(this, "Panel128", 150, 40, 500, 440);
    ui::title(Panel128, "Panel128Title", QStringLiteral("Returned Stones"), 12, 8);
    ui::label(Panel128, "Label1932", QStringLiteral("Select stone to continue"), 12, 40, 300);
    sg45 = std::make_unique<ui::StringGrid>(Panel128, "sg45", 4, 2);
    sg45->setGeometry(12, 62, 476, 330);
    // Column 0 holds the order's tranid, which sg45SelectCell needs but the operator does not.
    sg45->hideColumn(0);
    sg45->setColWidth(1, 190);
    sg45->setColWidth(2, 90);
    sg45->setColWidth(3, 150);
    Button316 = ui::button(Panel128, "Button316", QStringLiteral("Close"), 400, 404, 88);
    Panel129 = box(Panel128, "Panel129", 50, 110, 400, 200);
    ui::title(Panel129, "Panel129Title", QStringLiteral("Stock Return"), 12, 8);
    Label1933 = ui::label(Panel129, "Label1933", QString(), 12, 40, 80);
    Label1934 = ui::label(Panel129, "Label1934", QString(), 100, 40, 120);
    CheckBox442 = ui::check(Panel129, "CheckBox442", QStringLiteral("This stone can be returned to stock"), 12, 66, 370);
    CheckBox443 = ui::check(Panel129, "CheckBox443", QStringLiteral("This stone can not be returned to stock"), 12, 90, 370);
    Label1935 = ui::make<QLabel>(Panel129, "Label1935");
    Label1935->setGeometry(12, 112, 376, 40);
    Label1935->setWordWrap(true);
    ui::setRed(Label1935, true);
    Button318 = ui::button(Panel129, "Button318", QStringLiteral("Update"), 212, 164, 80);
    Button317 = ui::button(Panel129, "Button317", QStringLiteral("Cancel"), 300, 164, 80);

    ui::onClick(Button221, [this] { Button221Click(); });
    ui::onClick(Button314, [this] { Button314Click(); });
    ui::onClick(Button222, [this] { Button222Click(); });
    ui::onClick(Button316, [this] { Button316Click(); });
    ui::onClick(Button317, [this] { Button317Click(); });
    ui::onClick(Button318, [this] { Button318Click(); });
    ui::onClick(CheckBox442, [this] { CheckBox442Click(); });
    ui::onClick(CheckBox443, [this] { CheckBox443Click(); });
    sg45->onSelectCell([this](int c, int r) { sg45SelectCell(c, r); });
}

// Opens the desk with an empty comment and no number from an earlier issue. The right is not
// checked until Auth Now is pressed.
void TombPan::Button221Click() {
    w.session.touch();
    Edit439->clear();
    Label1924->clear();
    Panel102->show();
    Panel102->raise();
}

// Issues one number per press. An earlier issue with an unknown outcome is settled first, then the
// comment is checked, then the number is drawn and stored, and Label1924 shows the number or the
// reason there is none.
void TombPan::Button314Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("issue a no-stock number"), {allow::right(s, R::Authorise)}, Label1924)) return;
        // The right check was handed this label for its refusal; from here on it carries prompts
        // and the number in black.
        ui::setColor(Label1924, "black");
        const QString what = QStringLiteral("The no-stock authorisation number");
        // A number whose issue stayed unknown is looked up first: when it
        // stands it is the one to give, and no second is drawn.
        const QString held = authKey_;
        // This runs before the comment is checked, so a number still in doubt can be settled even
        // when the comment box is empty. Only Save goes on to a new issue.
        switch (authHold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved: {
            authKey_.clear();
            // The number is fetched by the key copied into held, since the member has just been
            // cleared. This press ends here, and another number takes another press.
            const QString nr = T::madeByKey(w.db(), held).value_or(QString());
            Label1924->setText(QStringLiteral("Please provide branch with auth no : ") + nr);
            return;
        }
        }
        authKey_.clear();
        // A comment of five characters or fewer issues nothing.
        const QString comment = Edit439->text();
        // The text is counted untrimmed: "stone" has five characters and is refused, "stones" has
        // six and passes.
        if (comment.size() <= 5) {
            Label1924->setText(QStringLiteral("Write a comment of more than five characters first."));
            return;
        }
        T::Issued r;
        try {
            // The audit row is built beforehand and handed over, so that it is written by the same
            // call as the number.
            r = T::issueAuth(w.db(), s, comment, audit::row(w.db(), s, member(), QStringLiteral("Tombstone no stock authorized : ") + Deceased->text()));
        } catch (const db::Error& e) {
            // Only an unknown outcome leaves a key to look up on the next press. After a plain
            // failure authKey_ stays empty, as cleared above.
            if (e.outcomeUnknown()) authKey_ = e.saveKey();
            authHold_.failed(e, what);
            return;
        }
        Label1924->setText(QStringLiteral("Please provide branch with auth no : ") + r.number);
        // The number is shown either way; the extra message tells the operator that the answer was
        // lost and the number was found by its key.
        if (r.lost) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("No-stock authorisation number ") + r.number));
    });
}

// Closing is recorded against the order open on the pages, whether or not a number was issued.
void TombPan::Button222Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel102->hide();
        audit::write(w.db(), w.session, member(), QStringLiteral("Tombstone no stock auth closed : ") + Deceased->text());
    });
}

// Reads the undecided stones into the grid. The four entries match its columns, and sg45SelectCell
// takes the key, stone and branch from columns 0, 2 and 3.
void TombPan::fillReturned() {
    static const std::vector<ui::Show> shows = {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("Deceased")),
                                                ui::text(QStringLiteral("StoneNr")), ui::text(QStringLiteral("Branch"))};
    const T::ListQuery q = T::returnedQuery(w.db(), w.session);
    // Has to outlive the fill below, because the list's statement also writes an audit row.
    const db::Keyless trail(db::keyless::AuditTrail);
    sg45->fill(w.db(), q.sql, q.params, shows);
}

void TombPan::Button315Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (!allow::may(QStringLiteral("list the returned stones"), {allow::right(w.session, R::BackToStock)})) return;
        Panel128->show();
        Panel128->raise();
        // Closing the list hides only Panel128, so a decision box left open would reappear with
        // it, still holding the stone chosen before.
        Panel129->hide();
        fillReturned();
    });
}

// Copies the chosen stone into the decision box. Button318Click works from these copies and not
// from the grid's selection.
void TombPan::sg45SelectCell(int, int row) {
    w.session.touch();
    // The key test keeps a blank grid row from opening the box without an order behind it.
    if (row < 1 || row >= sg45->rowCount() || sg45->cell(0, row).isEmpty()) return;
    Label1933->setText(sg45->cell(0, row));
    Label1934->setText(sg45->cell(2, row));
    // Kept for the branch check in Button318Click, as the box itself does not show the branch.
    returnedBranch_ = sg45->cell(3, row);
    Label1935->clear();
    Panel129->show();
    Panel129->raise();
}

// Ticking one box unticks the other. Unticking does nothing more, so both can be empty, which
// Button318Click treats as undecided. The isChecked test also keeps the two handlers from
// answering each other in a loop.
void TombPan::CheckBox442Click() {
    if (CheckBox442->isChecked()) CheckBox443->setChecked(false);
}

void TombPan::CheckBox443Click() {
    if (CheckBox443->isChecked()) CheckBox442->setChecked(false);
}

// Decides the chosen stone. The order is a tick, the rights, any earlier decision still in doubt,
// and then the save; each step can end the press before the order is touched.
void TombPan::Button318Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        const QString deceased = Deceased->text();
        if (!CheckBox442->isChecked() && !CheckBox443->isChecked()) {
            // Nothing decided: the press is recorded as cancelled, and the box stays.
            Label1935->setText(QStringLiteral("Tick whether the stone can go back to stock."));
            audit::write(w.db(), s, member(), QStringLiteral("Tombstone back to stock cancel : ") + deceased);
            return;
        }
        // Two conditions are passed: the right to put stones back, and the branch of the stone as
        // listed.
        if (!allow::may(QStringLiteral("decide a returned stone"), {allow::right(s, R::BackToStock), allow::branch(s, returnedBranch_)},
                        Label1935))
            return;
        const QString stone = Label1934->text();
        const QString what = QStringLiteral("The decision on returned stone %1").arg(stone);
        // A decision whose outcome stayed unknown is looked up first: when it
        // stands it is this operator's own, told as saved, and not decided again.
        const QString held = returnHold_.what();
        switch (returnHold_.before(w.db(), ui::entries(Panel129))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved:
            Panel129->hide();
            // The message uses held, the earlier decision's description, because the stone chosen
            // now may be a different one. That stone is not decided by this press.
            w.afterSave(held + QStringLiteral(" is saved, but the list was not read again"), [&] { fillReturned(); });
            return;
        }
        // One box is known to be ticked here, so an unticked CheckBox442 means the stone is
        // dumped.
        const bool toStock = CheckBox442->isChecked();
        T::Decided d;
        try {
            d = T::decideReturn(w.db(), s, w.get<StockApi>(), Label1933->text().toLongLong(), toStock, sysinfo::today(), member(), deceased);
        } catch (const db::Error& e) {
            // Handing over the error and the description lets the next press look the decision up
            // and name it if it turns out to be saved.
            returnHold_.failed(e, what);
            return;
        }
        // Done and AlreadyDecided close the box and read the list again, as the stone no longer
        // belongs in it. NoStockRow leaves the box open, so the operator can still choose to dump
        // the stone.
        switch (d.outcome) {
        case T::Decided::Done: {
            if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what));
            Panel129->hide();
            if (!d.notes.isEmpty()) dialogs::message(d.notes.join(QLatin1Char(' ')));
            const QString saved = toStock ? QStringLiteral("Stone %1 is back in stock").arg(stone) : QStringLiteral("Stone %1 is dumped").arg(stone);
            // The decision stands by now, so a failing re-read is reported together with what was
            // saved.
            w.afterSave(saved + QStringLiteral(", but the list was not read again"), [&] { fillReturned(); });
            break;
        }
        case T::Decided::AlreadyDecided: {
            Panel129->hide();
            QString why;
            if (d.where.isEmpty()) why = QStringLiteral("This stone is no longer waiting for a decision; nothing was changed.");
            else if (d.by == s.UserName)
                why = QStringLiteral("This stone was decided already under your name (%1); nothing was changed.").arg(d.where);
            else why = QStringLiteral("This stone was decided already by %1 (%2); nothing was changed.").arg(d.by, d.where);
            dialogs::message(why);
            // Called directly and not through afterSave, because this press saved nothing.
            fillReturned();
            break;
        }
        case T::Decided::NoStockRow:
            // The branch named is the user's own, since that is where decideReturn posts the
            // stone.
            Label1935->setText(QStringLiteral("Stone %1 has no stock row at %2, so it cannot go back to stock; nothing was changed.")
                                   .arg(stone, s.UserBranch));
            break;
        }
    });
}

// Leaves the decision box without deciding: the list stays open, and no audit row is written here.
void TombPan::Button317Click() {
    w.session.touch();
    Panel129->hide();
}

// Closes the list, and with it the decision box inside it, then records the closing against the
// order open on the pages.
void TombPan::Button316Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel128->hide();
        audit::write(w.db(), w.session, member(), QStringLiteral("Tombstone back to stock closed : ") + Deceased->text());
    });
}
