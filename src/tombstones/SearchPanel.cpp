// The search by the deceased's identity number: the order found opens on the
// pages with every field, as from the order grid; an accepted cash-funeral
// claim without an order makes one first.
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Shell.h"
#include "tombstones/Search.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

void TombPan::buildSearch() {
    SearchBox = ui::panel(this, "SearchBox", 450, 156, 333, 100);
    SearchBox->setFrameShape(QFrame::Box);
    ui::label(SearchBox, "SearchCaption", QStringLiteral("Search for stones not yet claimed"), 8, 6, 300);
    ui::label(SearchBox, "SearchIdCaption", QStringLiteral("ID Nr :"), 8, 32, 50);
    Edit441 = ui::edit(SearchBox, "Edit441", 62, 30, 140);
    // Room for more than the 13 characters the search accepts, so a number typed too long is
    // refused rather than silently cut to a different one.
    Edit441->setMaxLength(20);
    Button224 = ui::button(SearchBox, "Button224", QStringLiteral("Search"), 212, 28, 80);
    SearchNotFound = ui::label(SearchBox, "SearchNotFound", QStringLiteral("ID Not Found !"), 8, 56, 120);
    ui::setRed(SearchNotFound, true);
    SearchNotFound->hide();
    SearchSaid = ui::make<QLabel>(SearchBox, "SearchSaid");
    SearchSaid->setGeometry(130, 54, 196, 42);
    SearchSaid->setWordWrap(true);
    ui::setRed(SearchSaid);
    ui::onClick(Button224, [this] { Button224Click(); });
    QObject::connect(Edit441, &QLineEdit::returnPressed, this, [this] { Button224Click(); });
}

// Checks the right, then the length, then searches, then shows. A refused right leaves the open
// order as it is; the other paths without an order to show close it, so the pages never show an
// earlier order beside "ID Not Found !".
void TombPan::Button224Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        SearchSaid->clear();
        const QString id = Edit441->text();
        if (!mayOpen()) {
            SearchSaid->setText(QStringLiteral("Opening an order needs one of the rights \"View Tombstones\" to \"TombStone Receipt\"."));
            return;
        }
        // Only the length is tested here, and a space counts as a character. The procedure is not
        // called on this path, so the not-found audit row is written here, with no member.
        if (id.size() != 13) {
            closeOrder();
            SearchNotFound->show();
            audit::write(w.db(), s, QString(), QStringLiteral("Tombstone search not found : ") + id);
            return;
        }
        fillItemLists();
        const T::Searched r = T::search(w.db(), s, id, sysinfo::today());
        if (r.outcome == T::Searched::BadYear) {
            closeOrder();
            SearchNotFound->show();
            SearchSaid->setText(QStringLiteral("The identity number must begin with the two digits of the year of birth; "
                                               "no order was made from the claim."));
            return;
        }
        // No audit row is written here: search has already handed the not-found text to the
        // procedure.
        if (r.outcome == T::Searched::NotFound || !r.order) {
            closeOrder();
            SearchNotFound->show();
            return;
        }
        SearchNotFound->hide();
        // Said before the order is opened, so the operator knows that it stands even if the
        // opening then fails. This happens only for an order that was made, since a lost answer is
        // reported as Made.
        if (r.lost) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Tombstone order %1").arg(r.tranid)));
        // An order made from the claim stands whatever its opening meets; a
        // second search finds it instead of making another.
        if (r.outcome == T::Searched::Made)
            w.afterSave(QStringLiteral("Tombstone order %1 is made from the claim, but it was not opened").arg(r.tranid),
                        [&] { showOrder(*r.order, true); });
        else
            showOrder(*r.order, true);
    });
}
