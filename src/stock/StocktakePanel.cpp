/*
 * Shows a branch's stocktake list as rows of a description and a count field, and sends the
 * entered counts to the database. Both menu entries go through openIn, which sets the mode and
 * reads the list; showList then fills the rows or tells why there is no list. Update gathers the
 * filled rows, records them through stock::save and shows the listing that came back from the same
 * call. The mode stays in trial_ from opening to Update, so counts are recorded in the mode their
 * list was opened in.
 */
#include "stock/StocktakePanel.h"

#include <QtGui/QRegularExpressionValidator>
#include <optional>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "stock/Saving.h"
#include "stock/Stocktakes.h"
#include "stock/Rules.h"

namespace st = stock::stocktake;

StocktakePanel::StocktakePanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "stocktake", 4, 8, 787, 495);
    hide();
    Title = ui::title(this, "StocktakeTitle", QStringLiteral("Stocktake"), 16, 6, 12);
    Heading1 = ui::label(this, "StocktakeHeading1", QStringLiteral("Quantity In Stock"), 16, 34);
    Heading2 = ui::label(this, "StocktakeHeading2", QStringLiteral("Description"), 130, 34);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < st::kRows; ++i) {
        const int y = 54 + i * 22;
        const QByteArray name = i == 0 ? QByteArray("Edit471") : QByteArray("Edit") + QByteArray::number(604 + i);
        QLineEdit* e = ui::edit(this, name.constData(), 16, y, 100);
        e->setValidator(digits);
        // Six digits at most keep a count within an int: the largest entry, 999999, still converts
        // in Button419Click.
        e->setMaxLength(6);
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, i] { countExit(i); });
        Counts[size_t(i)] = e;
        const QByteArray label = QByteArray("StocktakeDesc") + QByteArray::number(i + 1);
        Descriptions[size_t(i)] = ui::label(this, label.constData(), QString(), 130, y + 2);
    }
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = QByteArray("DemoMark") + QByteArray::number(i + 1);
        QLabel* l = ui::label(this, name.constData(), QStringLiteral("DEMO !"), 610, 70 + i * 120);
        QFont f = l->font();
        f.setPointSize(24);
        f.setBold(true);
        l->setFont(f);
        ui::setRed(l, true);
        ui::fitText(l);
        l->hide();
        DemoMarks[size_t(i)] = l;
    }
    Button419 = ui::button(this, "Button419", QStringLiteral("Update"), 600, 455);
    Button418 = ui::button(this, "Button418", QStringLiteral("Close"), 695, 455);
    ui::onClick(Button419, [this] { Button419Click(); });
    ui::onClick(Button418, [this] { Button418Click(); });
}

void StocktakePanel::Stocktake1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { openIn(false); });
}

void StocktakePanel::StocktakeDemo1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { openIn(true); });
}

void StocktakePanel::openIn(bool trial) {
    // Set before the list is shown, because showList reads it for the DEMO marks.
    trial_ = trial;
    const Session& s = w.session;
    showList(st::open(w.db(), s.UserName, s.UserBranch, trial, sysinfo::today()));
}

void StocktakePanel::showList(const st::Listing& l) {
    // Without a list the panel is closed, even if it was open before; any state other than
    // NoMarkers gets the Monday text.
    if (l.state != st::State::Listed) {
        w.closePanel(this);
        dialogs::message(l.state == st::State::NoMarkers ? st::noMarkersText(w.session.UserBranch) : st::kMondayText);
        return;
    }
    w.openPanel(this);
    for (QLabel* d : DemoMarks) d->setVisible(trial_);
    for (int i = 0; i < st::kRows; ++i) {
        // A short list leaves blank descriptions that Update skips: with 12 entries, rows 12 to 18
        // stay empty.
        Descriptions[size_t(i)]->setText(i < l.descriptions.size() ? l.descriptions[i] : QString());
        ui::fitText(Descriptions[size_t(i)]);
        Counts[size_t(i)]->clear();
    }
}

void StocktakePanel::countExit(int row) {
    QLineEdit* e = Counts[size_t(row)];
    if (!st::digitsOnly(e->text())) e->clear();
}

void StocktakePanel::Button419Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right as the counts are recorded, not only as the menu showed.
        if (!trial_ && !stock::grantedNow(w.session, st::kStocktakeRight)) return dialogs::message(st::kNoRightText);
        Button419->setEnabled(false);
        // Enables the button again on every way out of the lambda, early returns and exceptions
        // included.
        struct Enable {
            QPushButton* b;
            ~Enable() { b->setEnabled(true); }
        } enable{Button419};
        std::vector<st::Count> counts;
        for (int i = 0; i < st::kRows; ++i) {
            // Checked again here, since text set by code does not emit editingFinished.
            countExit(i);
            const QString description = Descriptions[size_t(i)]->text(), counted = Counts[size_t(i)]->text();
            // A blank count means not counted and is left out, while an entered 0 is sent as 0.
            // Rows with a description shorter than two characters are left out too.
            if (description.size() > 1 && !counted.isEmpty()) counts.push_back({description, counted.toInt()});
        }
        const Session& s = w.session;
        std::optional<st::Listing> listed;
        switch (stock::save(w, hold_, QStringLiteral("The stocktake"), ui::entries(this),
                            [&] { listed = st::record(w.db(), s.UserName, s.UserBranch, trial_, counts, sysinfo::today()); })) {
        case stock::Ran::Saved:
            if (listed) return showList(*listed);
            for (QLineEdit* c : Counts) c->clear();   // they stood: not sent again
            return;
        case stock::Ran::NotSaved: return;   // counts of an unknown outcome stay for the look-up
        case stock::Ran::WasSaved: break;
        }
        // Reached only for WasSaved: the counts are already on file, so the list is read again in
        // the same mode, which empties the fields, instead of sending them twice.
        stock::afterSave(w, QStringLiteral("The stocktake"), [&] { openIn(trial_); });
    });
}

void StocktakePanel::Button418Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}
