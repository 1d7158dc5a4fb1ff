/*
 * Shows the help pages kept in systemhelp as a list, opens a chosen page's picture in a scrolling
 * viewer, and adds or edits pages through a small form. Index1Click fills the list and must run
 * first, since a click on a cell finds its page by the name and description that the grid shows.
 * From there sg78SelectCell leads to the viewer (showPage) or to the form (editPage). The hidden
 * Label1566 carries the page's key from the form's opening to its "OK", where "0" means a new
 * page. What the form was opened with is kept in opened_, so that saving can tell whether the
 * stored row has changed meanwhile.
 */
#include "core/HelpPanel.h"

#include "platform/ui/Ui.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>
#include <algorithm>

#include "platform/db/Db.h"
#include "members/Api.h"
#include "shell/Shell.h"
#include "shell/WelcomePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "shared/Audit.h"
#include "shell/Allow.h"

namespace {

// Height in pixels of one viewer page. The picture's label is nrpages times this high, so 3 pages
// give 2211.
constexpr int kPageHeight = 737;

// A framed panel with a bold heading, placed inside the help panel. The heading is sized again
// after the font change, because bold text is wider than the text it was first measured for.
QFrame* subPanel(QWidget* parent, const char* name, const QString& title, int x, int y, int wd, int h) {
    QFrame* p = ui::panel(parent, name, x, y, wd, h);
    p->setFrameShape(QFrame::Panel);
    p->setAutoFillBackground(true);
    QLabel* t = ui::label(p, "", title, 8, 6);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->adjustSize();
    return p;
}

// Pages and width are whole numbers; anything else counts as 0.
int whole(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The tail of a select: the caller puts the column list before it, ending in a space, and binds
// name and description in that order. Where several pages share both, the one with the lowest
// tranid is taken.
const QString kFind = QStringLiteral("from systemhelp where helpname = ? and helpdesc = ? order by tranid limit 1");

// A page as the edit form changes it; the picture stays as it is.
const edits::Row& pageRow() {
    // Follows the same rule as whole(), so that an edited page stores numbers as a new one does: "
    // 12 " becomes 12, while "abc" or an empty entry becomes 0.
    static const auto number = [](const QString& v) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        return QVariant(ok ? n : 0);
    };
    static const edits::Row r{QStringLiteral("systemhelp"),
                              QStringLiteral("tranid"),
                              {{QStringLiteral("helpname"), QStringLiteral("Name")},
                               {QStringLiteral("helpdesc"), QStringLiteral("Description")},
                               {QStringLiteral("nrpages"), QStringLiteral("Pages"), number},
                               {QStringLiteral("pagesw"), QStringLiteral("Page Width"), number}}};
    return r;
}

}  // namespace

// Builds the list, the viewer and the form once, all hidden. The click handlers later only fill,
// show, raise and hide them.
HelpPanel::HelpPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "ghelp", 4, 4, 789, 509);
    ui::title(this, "ghelpTitle", QStringLiteral("Brenvale Help"), 16, 10, 12);

    sg78 = std::make_unique<ui::StringGrid>(this, "sg78", 2, 2);
    sg78->setGeometry(16, 40, 520, 410);
    sg78->setColWidth(0, 171);
    sg78->setColWidth(1, 320);
    sg78->setRowHeight(18);
    sg78->onSelectCell([this](int c, int r) { sg78SelectCell(c, r); });
    Button148 = ui::button(this, "Button148", QStringLiteral("New"), 16, 465);
    Button146 = ui::button(this, "Button146", QStringLiteral("Close"), 100, 465);
    ui::onClick(Button148, [this] { Button148Click(); });
    ui::onClick(Button146, [this] { Button146Click(); });

    Panel88 = subPanel(this, "Panel88", QStringLiteral("Help Content"), 2, 2, 785, 505);
    Label1563 = ui::label(Panel88, "Label1563", QString(), 8, 30, 760, 18);
    ScrollBox3 = ui::make<QScrollArea>(Panel88, "ScrollBox3");
    ScrollBox3->setGeometry(8, 56, 768, 393);
    // Made without a parent because setWidget below hands the label to the scroll area, which then
    // owns and deletes it.
    Image4 = ui::make<QLabel>(nullptr, "Image4");
    Image4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox3->setWidget(Image4);
    Button154 = ui::button(Panel88, "Button154", QStringLiteral("Close"), 355, 465);
    ui::onClick(Button154, [this] { Button154Click(); });
    Panel88->hide();

    Panel87 = subPanel(this, "Panel87", QStringLiteral("Add Help Content"), 150, 90, 440, 270);
    struct Field { QLineEdit** edit; const char* name; const char* caption; int width; };
    // Each entry points at the member that the loop below sets. Rows are 32 apart from 40 on, so
    // "File :" lands at 104, the height at which Button149 is placed by hand; moving or inserting
    // a row means moving the button too.
    const Field fields[] = {
        {&Edit348, "Edit348", "Name :", 280},    {&Edit349, "Edit349", "Description :", 280},
        {&Edit350, "Edit350", "File :", 250},    {&Edit351, "Edit351", "Pages :", 60},
        {&Edit352, "Edit352", "Page Width :", 60},
    };
    int y = 40;
    for (const Field& fd : fields) {
        ui::label(Panel87, "", QString::fromLatin1(fd.caption), 16, y + 3);
        *fd.edit = ui::edit(Panel87, fd.name, 120, y, fd.width);
        y += 32;
    }
    Button149 = ui::button(Panel87, "Button149", QStringLiteral("?"), 375, 104, 25, 21);
    Label1566 = ui::label(Panel87, "Label1566", QStringLiteral("0"), 16, 210);
    Label1566->hide();
    Button152 = ui::button(Panel87, "Button152", QStringLiteral("OK"), 140, 230);
    Button153 = ui::button(Panel87, "Button153", QStringLiteral("Cancel"), 225, 230);
    ui::onClick(Button149, [this] { Button149Click(); });
    ui::onClick(Button152, [this] { Button152Click(); });
    ui::onClick(Button153, [this] { Button153Click(); });
    Panel87->hide();
    hide();

}

bool HelpPanel::isEditor() const {
    return w.session.config.list(QStringLiteral("HelpEditors")).contains(w.session.UserName);
}

// Each opening starts from the list: the rows are read afresh, and a viewer or form left open from
// the last time is hidden.
void HelpPanel::Index1Click() {
    w.session.touch();
    sg78->clearRows();
    Panel87->hide();
    Panel88->hide();
    w.openPanel(this);
    w.guard(__PRETTY_FUNCTION__, [&] {
        sg78->fill(w.db(), QStringLiteral("select helpname, helpdesc from systemhelp order by helpname"), {},
                   {ui::text(QStringLiteral("helpname")), ui::text(QStringLiteral("helpdesc"))});
        ui::pump();
    });
}

// Row 0 holds the headings. For a help editor a click on the description opens the form and one on
// the name opens the viewer; for others both columns open the viewer. A row with an empty
// description opens no viewer.
void HelpPanel::sg78SelectCell(int col, int row) {
    w.session.touch();
    if (row < 1) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (col == 1 && isEditor()) editPage(row);
        else if ((col == 0 || col == 1) && !sg78->cell(1, row).isEmpty()) showPage(row);
    });
}

void HelpPanel::showPage(int row) {
    const QString desc = sg78->cell(1, row);
    const auto rows = w.db().query(QStringLiteral("select nrpages, pagesw, helptext ") + kFind, {sg78->cell(0, row), desc});
    if (rows.empty()) return;
    const db::Row& p = rows.first();
    // A negative count or width becomes 0, and QWIDGETSIZE_MAX is the largest size Qt accepts for
    // a widget. The label takes its size from the stored numbers, not from the picture, so
    // whatever reaches beyond them is cut off.
    const qint64 height = std::clamp<qint64>(p.toInt(u"nrpages") * kPageHeight, 0, QWIDGETSIZE_MAX);
    const qint64 width = std::clamp<qint64>(p.toInt(u"pagesw"), 0, QWIDGETSIZE_MAX);
    Image4->setFixedSize(int(width), int(height));
    Panel88->show();
    Panel88->raise();
    ScrollBox3->horizontalScrollBar()->setValue(0);
    ScrollBox3->verticalScrollBar()->setValue(0);
    Label1563->setText(desc);
    QPixmap pm;
    // The viewer is already open here. On a picture that cannot be decoded it keeps the new title,
    // the previous page's picture is cleared, and no "Help opened" entry is written.
    if (!pm.loadFromData(p.bytes(u"helptext"))) {
        Image4->clear();
        w.report(QStringLiteral("The picture of the help page \"%1\" could not be loaded.").arg(desc));
        return;
    }
    Image4->setPixmap(pm);
    ui::pump();
    audit::write(w.db(), w.session, members::current(w), QStringLiteral("Help opened : ") + desc + QLatin1Char(' '));
}

void HelpPanel::editPage(int row) {
    const auto rows = w.db().query(QStringLiteral("select tranid, helpname, helpdesc, nrpages, pagesw ") + kFind,
                                   {sg78->cell(0, row), sg78->cell(1, row)});
    const db::Row* p = rows.empty() ? nullptr : &rows.first();
    // No page behind the cell: a blank form whose "OK" changes no row.
    Label1566->setText(p ? p->str(u"tranid") : QStringLiteral("0"));
    Edit348->setText(p ? p->str(u"helpname") : QString());
    Edit349->setText(p ? p->str(u"helpdesc") : QString());
    Edit351->setText(p ? p->str(u"nrpages") : QString());
    Edit352->setText(p ? p->str(u"pagesw") : QString());
    Edit350->clear();
    // The memory takes both the stored values and the texts as the form shows them, so it must be
    // filled after the edits above are set.
    if (p) opened_.fill(edits::valuesOf(*p, pageRow().fields), shownPage());
    else opened_.clear();
    Panel87->show();
    Panel87->raise();
}

// The keys must match the field names in pageRow(). The file entry is left out, since editing does
// not replace the picture.
edits::Values HelpPanel::shownPage() const {
    return {{QStringLiteral("helpname"), Edit348->text()},
            {QStringLiteral("helpdesc"), Edit349->text()},
            {QStringLiteral("nrpages"), Edit351->text()},
            {QStringLiteral("pagesw"), Edit352->text()}};
}

// The "0" sends "OK" down the adding path, which does not read opened_, so that may keep its old
// contents.
void HelpPanel::Button148Click() {
    w.session.touch();
    Label1566->setText(QStringLiteral("0"));
    Panel87->show();
    Panel87->raise();
    Panel88->hide();
    for (QLineEdit* e : {Edit348, Edit349, Edit350, Edit351, Edit352}) e->clear();
}

void HelpPanel::Button149Click() {
    w.session.touch();
    const QString file = dialogs::current().openFile(QStringLiteral("Open"), QString());
    // A cancelled dialog returns an empty name; the path already entered then stays.
    if (!file.isEmpty()) Edit350->setText(file);
}

// Adds a page when the key is "0", otherwise updates the row with that key. Leaving the guarded
// block early keeps the form open with its entries; reaching the end of either path hides it.
void HelpPanel::Button152Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (Label1566->text() == QLatin1String("0")) {
            // Name, description and file are required. Pages and width may stay blank and are then
            // stored as 0.
            if (Edit348->text().isEmpty() || Edit349->text().isEmpty() || Edit350->text().isEmpty()) return;
            // The picture is read first, so a file that cannot be read adds no page.
            QFile f(Edit350->text());
            if (!f.open(QIODevice::ReadOnly)) {
                w.report(QStringLiteral("Cannot open file \"%1\". %2").arg(Edit350->text(), f.errorString()));
                return;
            }
            const QByteArray picture = f.readAll();
            db::inSave(w.db(), [&] {
                w.db().exec(QStringLiteral("insert into systemhelp (helpname, helpdesc, nrpages, pagesw, helptext) values (?, ?, ?, ?, ?)"),
                            {Edit348->text(), Edit349->text(), whole(Edit351), whole(Edit352), picture});
            });
            Panel87->hide();
        } else {
            // Asked again at saving, although sg78SelectCell has already checked isEditor() before
            // opening the form. A refusal leaves the form open.
            if (!allow::may(QStringLiteral("change a help page"),
                            {allow::party(isEditor(), QStringLiteral("only the help editors that HelpEditors in hvx.conf names may"))}))
                return;
            const qlonglong key = Label1566->text().toLongLong();
            const edits::Values entered = shownPage();
            const edits::Saved r = db::inSave(w.db(), [&] { return edits::write(w.db(), pageRow(), key, entered, opened_); });
            switch (r.kind) {
            // Gone and Changed return from the block, so the form stays open; Written and
            // Unchanged go on to hide it.
            case edits::Saved::Gone: dialogs::message(QStringLiteral("This help page is no longer on file; nothing was saved.")); return;
            case edits::Saved::Changed:
                // The entries stay; a second OK writes them over what is on file now.
                opened_.told(r.conflict);
                dialogs::message(r.conflict.text(QStringLiteral("The help page"), QStringLiteral("OK")));
                return;
            case edits::Saved::Written: opened_.saved(entered, r.now); break;
            case edits::Saved::Unchanged: break;
            }
            Panel87->hide();
            ui::pump();
        }
    }, {Panel87, [&] { Panel87->hide(); }});
}

// The entries need no clearing here, as both ways of opening the form set every field anew.
void HelpPanel::Button153Click() {
    w.session.touch();
    Panel87->hide();
}

void HelpPanel::Button154Click() {
    w.session.touch();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Label1563 still holds the description set by showPage, so the opening and closing
        // entries name the same page.
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("Help closed : ") + Label1563->text() + QLatin1Char(' '));
    });
    Panel88->hide();
    ui::pump();
}

// Leaves the viewer and the form as they are; Index1Click hides both at the next opening.
void HelpPanel::Button146Click() {
    w.session.touch();
    w.closePanel(this);
    ui::pump();
}
