// The marketing call list "Tombstone Marketing" and its details panel.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Fits.h"
#include "shared/Audit.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "tombstones/Marketing.h"
#include "tombstones/Rights.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

namespace {
namespace R = tombstones::rights;
// The right behind the Marketing button. The handlers for choosing a funeral and adding a note
// name R::Marketing directly, so changing it here alone would split the three checks.
constexpr allow::Right kMarketingRight = R::Marketing;

// An overlay that starts hidden, placed relative to its parent. A child widget lets its parent
// show through by default, hence the filled background.
QFrame* markPanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    ui::initPanel(f, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    f->hide();
    return f;
}
}  // namespace

// Builds the list panel with the details panel as its child, so hiding the list takes the details
// with it. The handlers are connected last, when the widgets they use exist.
void TombPan::buildMarketing() {
    Button291 = ui::button(this, "Button291", QStringLiteral("Marketing"), 450, 262, 90);
    Panel120 = markPanel(this, "Panel120", 4, 36, 785, 474);
    ui::title(Panel120, "Panel120Title", QStringLiteral("Tombstone Marketing"), 10, 6);
    sg31 = std::make_unique<ui::StringGrid>(Panel120, "sg31", 8, 2);
    sg31->setGeometry(8, 34, 769, 400);
    // The first and last entries only keep the array in step with the column numbers: the loop
    // sets columns 1 to 6, and 0 and 7 are hidden.
    const int widths[] = {-1, 130, 80, 90, 170, 90, 100, -1};
    for (int c = 1; c < 7; ++c) sg31->setColWidth(c, widths[c]);
    sg31->setHeadings({QString(), QStringLiteral("Report"), QStringLiteral("Relation"), QStringLiteral("Death Date"), QStringLiteral("Deceased"),
                       QStringLiteral("Branch"), QStringLiteral("Tel"), QString()});
    // The hidden columns carry the keys sg31SelectCell reads: the mark's key in 0 and the
    // funeral's in 7.
    sg31->hideColumn(0);
    sg31->hideColumn(7);
    MarkSaid = ui::make<QLabel>(Panel120, "MarkSaid");
    MarkSaid->setGeometry(8, 440, 580, 24);
    ui::setRed(MarkSaid);
    Button292 = ui::button(Panel120, "Button292", QStringLiteral("Close"), 692, 440, 85);

    Panel121 = markPanel(Panel120, "Panel121", 140, 40, 500, 380);
    ui::title(Panel121, "Panel121Title", QStringLiteral("Marketing Details"), 10, 6);
    ui::label(Panel121, "MarkNoteCaption", QStringLiteral("Add new marketing info :"), 10, 36, 200);
    MarkNote = ui::edit(Panel121, "MarkNote", 10, 56, 480);
    MarkHist = ui::make<QPlainTextEdit>(Panel121, "MarkHist");
    MarkHist->setGeometry(10, 86, 480, 230);
    MarkHist->setReadOnly(true);
    MarkDont = ui::check(Panel121, "MarkDont", QStringLiteral("Do not contact again !"), 10, 326, 220);
    // Hidden storage for the chosen mark's tranid, written when a row is selected and read back
    // when Update is pressed.
    MarkKey = ui::label(Panel121, "MarkKey", QString(), 240, 326, 60);
    MarkKey->hide();
    Button293 = ui::button(Panel121, "Button293", QStringLiteral("Update"), 410, 346, 80);

    ui::onClick(Button291, [this] { Button291Click(); });
    ui::onClick(Button292, [this] { Button292Click(); });
    ui::onClick(Button293, [this] { Button293Click(); });
    sg31->onSelectCell([this](int c, int r) { sg31SelectCell(c, r); });
}

// Reads the list for today's span. With opening set, the audit row travels inside the list's own
// statement; a re-read passes an empty string, so that a stored note is not logged as another
// opening.
void TombPan::fillMarketing(bool opening) {
    const QString audit = opening ? audit::row(w.db(), w.session, QString(), QStringLiteral("Tombstone marketing open")) : QString();
    // One entry per grid column, in grid order. Moving one shifts the cells, and with them the
    // keys taken from columns 0 and 7.
    static const std::vector<ui::Show> shows = {ui::text(QStringLiteral("markid")),      ui::text(QStringLiteral("ReportName")),
                                                ui::text(QStringLiteral("ReportRel")),   ui::date(QStringLiteral("DeathDate")),
                                                ui::text(QStringLiteral("DecName")),     ui::text(QStringLiteral("Branch")),
                                                ui::text(QStringLiteral("ReportPhone")), ui::text(QStringLiteral("tranid"))};
    const T::ListQuery q = T::callListQuery(sysinfo::today(), audit);
    // Held until the function returns, so it covers the fill below, which may write the audit row.
    const db::Keyless trail(db::keyless::AuditTrail);
    sg31->fill(w.db(), q.sql, q.params, shows);
}

void TombPan::Button291Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("open the call list"), {allow::right(s, kMarketingRight)}, StockWarn)) return;
        MarkSaid->clear();
        // Hidden explicitly because Qt shows a child again with its parent, and the details of the
        // funeral chosen last would otherwise come back with the list.
        Panel121->hide();
        StockWarn->hide();
        fillMarketing(true);
        Panel120->show();
        Panel120->raise();
    });
}

// Opens the details of the clicked funeral. The row's own mark key is used when it has one;
// otherwise markOf makes or finds the mark from the funeral's key.
void TombPan::sg31SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (row < 1 || row >= sg31->rowCount()) return;
        const QString funid = sg31->cell(7, row);
        if (funid.isEmpty()) return;
        // Choosing a funeral makes its marketing record the first time.
        if (!allow::may(QStringLiteral("open a funeral of the call list"), {allow::right(w.session, R::Marketing)}, MarkSaid)) return;
        MarkNote->clear();
        MarkHist->clear();
        const QString key = sg31->cell(0, row);
        // The query gives 0 while a funeral has no mark. A real key is looked up without an
        // insert, and if that row has gone the next line falls back to markOf.
        T::Mark m = key == QLatin1String("0") || key.isEmpty() ? T::markOf(w.db(), funid) : T::markByKey(w.db(), key.toLongLong());
        if (m.tranid == 0) m = T::markOf(w.db(), funid);   // the mark went meanwhile
        // The key goes back into the grid so that a second click on this row finds the mark
        // directly, without waiting for the list to be read again.
        sg31->setCell(0, row, QString::number(m.tranid));
        MarkKey->setText(QString::number(m.tranid));
        MarkDont->setChecked(false);
        MarkHist->setPlainText(m.history);
        Panel121->show();
        Panel121->raise();
    });
}

void TombPan::Button293Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("add a note to the call list"), {allow::right(s, R::Marketing)}, MarkSaid)) return;
        const qlonglong key = MarkKey->text().toLongLong();
        // Text that is empty or not a number converts to 0, so nothing is written unless a funeral
        // was chosen.
        if (key <= 0) return;
        if (!fits::formFits(w.db(), QStringLiteral("tombmark"), {{MarkNote, QStringLiteral("trancomm"), QStringLiteral("Marketing info")}},
                            QStringLiteral("The note")))
            return;
        const QDateTime now = sysinfo::now();
        // Date and time come from the one reading in now, so a note stored around midnight cannot
        // pair one day's date with the other day's time.
        const QString header = s.UserName + QLatin1Char(' ') + ui::shortDate(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
        // A false answer leaves the panel open with the typed note still in it.
        if (!T::addNote(w.db(), key, header, MarkNote->text(), MarkDont->isChecked())) {
            MarkSaid->setText(QStringLiteral("The funeral's marketing record is no longer on file; the note was not stored."));
            return;
        }
        Panel121->hide();
        // The note already stands at this point, so a failing re-read gets its own message and
        // does not read as a failed save.
        w.afterSave(QStringLiteral("The note is stored, but the call list was not read again"), [&] { fillMarketing(false); });
    }, {Panel121, [&] {
        Panel121->hide();
        fillMarketing(false);
    }});
}

void TombPan::Button292Click() {
    w.session.touch();
    Panel120->hide();
    // Undoes the hiding done by Button291Click when the list was opened.
    StockWarn->show();
}
