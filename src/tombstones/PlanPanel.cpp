// The open order's workshop plan and its order-request amount, each saved by
// its own page's "Save".
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Shell.h"
#include "tombstones/TombPanel.h"

namespace {

QFrame* page(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    ui::initPanel(f, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    f->hide();
    return f;
}

QString stamp(const QDateTime& t) { return ui::shortDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

void TombPan::buildPlan() {
    const int x3 = 10 + 3 * 192, row = 37;
    StonePlan = ui::button(StoneDet, "StonePlan", QStringLiteral("Plan"), x3 + 124, 22 + 6 * row + 8, 70);
    StoneOrdReq = ui::button(StoneDet, "StoneOrdReq", QStringLiteral("Order Req"), x3 + 124, 22 + 7 * row + 8, 70);

    Panel133 = page(this, "Panel133", 150, 60, 500, 330);
    ui::title(Panel133, "Panel133Title", QStringLiteral("Workshop Planning"), 12, 8);
    Memo4 = ui::make<QPlainTextEdit>(Panel133, "Memo4");
    Memo4->setGeometry(12, 40, 476, 240);
    Button335 = ui::button(Panel133, "Button335", QStringLiteral("Save"), 316, 292, 80);
    PlanClose = ui::button(Panel133, "PlanClose", QStringLiteral("Close"), 408, 292, 80);

    Panel24 = page(this, "Panel24", 200, 100, 400, 200);
    ui::title(Panel24, "Panel24Title", QStringLiteral("Order Request"), 12, 8);
    ui::label(Panel24, "Label24Amount", QStringLiteral("Amount for order request :"), 12, 46, 170);
    Edit560 = ui::edit(Panel24, "Edit560", 190, 44, 100);
    ComboBox238 = ui::captionLeft(Panel24, QStringLiteral("Payer"), ui::combo(Panel24, "ComboBox238", 190, 74, 100));
    ComboBox238->addItems({QStringLiteral("Branch"), QStringLiteral("Client")});
    Label2279 = ui::label(Panel24, "Label2279", QString(), 12, 108, 376);
    Label2280 = ui::label(Panel24, "Label2280", QString(), 12, 130, 376);
    Button534 = ui::button(Panel24, "Button534", QStringLiteral("Save"), 216, 164, 80);
    OrderClose = ui::button(Panel24, "OrderClose", QStringLiteral("Close"), 308, 164, 80);

    ui::onClick(StonePlan, [this] {
        w.session.touch();
        Panel133->show();
        Panel133->raise();
    });
    ui::onClick(StoneOrdReq, [this] {
        w.session.touch();
        Panel24->show();
        Panel24->raise();
    });
    ui::onClick(PlanClose, [this] { Panel133->hide(); });
    ui::onClick(OrderClose, [this] { Panel24->hide(); });
    ui::onClick(Button335, [this] { Button335Click(); });
    ui::onClick(Button534, [this] { Button534Click(); });
}

void TombPan::planOnOpen(const db::Row& r) {
    StonePlan->show();
    StoneOrdReq->show();
    Memo4->setPlainText(r.str(u"workplan"));
    Edit560->setText(r.str(u"ordnr"));
    ui::choose(ComboBox238, r.str(u"ordpay"));
    Label2279->setText(r.str(u"ordwho"));
    const QDateTime when = r.dateTime(u"ordwhen");
    Label2280->setText(when.isValid() ? stamp(when) : QString());
}

void TombPan::Button335Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (StoneRow <= 0) return;
        if (w.db().exec(QStringLiteral("update tombstone set workplan = ? where tranid = ?"), {Memo4->toPlainText(), StoneRow}) == 0) {
            StoneSaid->setText(QStringLiteral("Order %1 is no longer on file; the plan was not saved.").arg(StoneRow));
            return;
        }
        Panel133->hide();
        audit::write(w.db(), w.session, member(), QStringLiteral("Tombstone workshop plan saved : ") + Deceased->text());
    });
}

void TombPan::Button534Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (StoneRow <= 0) return;
        if (w.db().exec(QStringLiteral("update tombstone set ordwho = ?, ordwhen = current_timestamp, ordnr = ?, ordpay = ? where tranid = ?"),
                        {s.UserName, Edit560->text(), ComboBox238->currentText(), StoneRow}) == 0) {
            Label2279->setText(QStringLiteral("Order %1 is no longer on file; nothing was saved.").arg(StoneRow));
            return;
        }
        Label2279->setText(s.UserName);
        Label2280->setText(stamp(sysinfo::now()));
    });
}
