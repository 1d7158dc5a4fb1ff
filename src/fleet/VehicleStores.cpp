// Parts ordered for a vehicle and their receipt, warranty repairs, the
// consumables panel with its reports, and the vehicle images and documents.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "fleet/Checks.h"
#include "fleet/PanelParts.h"
#include "fleet/Rules.h"
#include "fleet/Stores.h"
#include "fleet/VehiclePanel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Fits.h"
#include "shared/HeldSave.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"
#include "stock/Api.h"

using namespace fleet::parts;
namespace frules = fleet::rules;

namespace {

// Makes one grid with a column per heading and two rows, the heading row and one blank data row.
// Code further down relies on that shape: a row count of 2 with an empty first cell in row 1 means
// nothing has been listed yet. hidden names a column that carries a key for the click handlers;
// the default of -1 hides none.
std::unique_ptr<ui::StringGrid> storeGrid(QWidget* p, const char* name, const QStringList& heads, const QVector<int>& widths, int x, int y, int w,
                                          int h, int hidden = -1) {
    auto g = std::make_unique<ui::StringGrid>(p, name, int(heads.size()), 2);
    g->setGeometry(x, y, w, h);
    g->setHeadings(heads);
    for (int c = 0; c < widths.size(); ++c) g->setColWidth(c, widths[c]);
    if (hidden >= 0) g->hideColumn(hidden);
    g->widget()->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

}  // namespace

namespace fleet {

// Returns a reference to the one function object kept for the whole run, so a caller can assign
// another opener and later calls use it. Until then a path is turned into a local file URL and
// handed to the desktop. The result is false when the desktop could not open it, which
// sg39SelectCell reports to the user.
std::function<bool(const QString&)>& openExternally() {
    static std::function<bool(const QString&)> open = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return open;
}

// Builds the name from the stem and the time, without leading zeros: stem veh_cons at 09:05:07
// gives veh_cons_9-5-7. uniqueReport then adds the extension and settles clashes.
QString reportFile(const QString& folder, const QString& stem, const QTime& now) {
    return uniqueReport(folder, QStringLiteral("%1_%2-%3-%4").arg(stem).arg(now.hour()).arg(now.minute()).arg(now.second()));
}

QString uniqueReport(const QString& folder, const QString& base) {
    // Two reports of one kind in the same second each keep their own file.
    const QString path = files::freeName(folder, base, QStringLiteral(".csv"));
    // An empty name means no free one was found. Throwing here stops the caller before it writes,
    // so no earlier report is overwritten.
    if (path.isEmpty())
        throw files::FileError(QStringLiteral("The folder \"%1\" holds too many reports named %2.").arg(QDir::toNativeSeparators(folder), base + QStringLiteral(".csv")),
                               folder);
    return path;
}

// Each line goes through markedLine, and the commit comes after the last one. An exception on the
// way leaves the save uncommitted, so callers list a path as written only once this has returned.
void writeReport(const QString& path, const QStringList& lines) {
    files::SaveFile f(path);
    for (const QString& l : lines) f.markedLine(l);
    f.commit();
}

}  // namespace fleet

// Creates the widgets of the parts tab, the warranty tab and the consumables panel and connects
// their buttons. No data is read here: the consumables lists are filled by Button261Click when the
// panel is opened.
void VehiclePan::buildStores() {
    // --- parts ---
    QWidget* p = TabSheet22;
    Edit480 = field(p, "Edit480", QStringLiteral("Part "), 80, 8, 180);
    Edit481 = field(p, "Edit481", QStringLiteral("Quantity"), 80, 36, 60);
    Edit482 = field(p, "Edit482", QStringLiteral("Total Price"), 80, 64, 90);
    Edit483 = field(p, "Edit483", QStringLiteral("Order Nr"), 80, 92, 90);
    Button266 = ui::button(p, "Button266", QStringLiteral("Order Part"), 8, 124, 90);
    // Column 4 has no heading and is hidden. It holds the order request number that sg23SelectCell
    // needs, so the column numbers used there and in Button266Click must stay in step with this
    // list.
    sg23 = storeGrid(p, "sg23",
                     {QStringLiteral("Part"), QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("Order"), QString(),
                      QStringLiteral("Received")},
                     {180, 62, 70, 60, 0, 68}, 280, 8, 480, 275, 4);
    ui::onClick(Button266, [this] { Button266Click(); });
    sg23->onSelectCell([this](int c, int r) { sg23SelectCell(c, r); });
    Panel111 = ui::hiddenPanel(p, "Panel111", 8, 160, 265, 115);
    ui::title(Panel111, "Panel111Title", QStringLiteral("Receive Parts"), 8, 4);
    Label1790 = ui::label(Panel111, "Label1790", QString(), 8, 26);
    ui::label(Panel111, "Panel111Question", QStringLiteral("Has this part been received :"), 8, 46);
    // Never shown: this label only carries the order request number from the clicked row to
    // Button267Click.
    Label1792 = ui::label(Panel111, "Label1792", QString(), 2, 2, 4, 4);
    Label1792->hide();
    Button267 = ui::button(Panel111, "Button267", QStringLiteral("Yes"), 8, 78);
    Button268 = ui::button(Panel111, "Button268", QStringLiteral("No"), 100, 78);
    ui::onClick(Button267, [this] { Button267Click(); });
    ui::onClick(Button268, [this] { Button268Click(); });

    // --- warranty ---
    QWidget* wr = TabSheet23;
    dt57 = dateField(wr, "dt57", QStringLiteral("Date"), 100, 8);
    Edit484 = field(wr, "Edit484", QStringLiteral("Veh Km"), 100, 36, 90);
    Edit485 = field(wr, "Edit485", QStringLiteral("Parts"), 100, 64, 170);
    Edit680 = field(wr, "Edit680", QStringLiteral("IR Nr"), 100, 92, 100);
    Edit681 = field(wr, "Edit681", QStringLiteral("Repaired by"), 100, 120, 150);
    Button271 = ui::button(wr, "Button271", QStringLiteral("Add"), 8, 152);
    sg26 = storeGrid(wr, "sg26",
                     {QStringLiteral("Date"), QStringLiteral("Km"), QStringLiteral("Parts"), QStringLiteral("User"), QStringLiteral("Ir Nr"),
                      QStringLiteral("Repaired By")},
                     {80, 60, 120, 80, 55, 85}, 290, 8, 470, 275);
    ui::onClick(Button271, [this] { Button271Click(); });

    // --- consumables ---
    Panel110 = ui::hiddenPanel(this, "Panel110", 4, 4, 779, 487);
    QWidget* c = Panel110;
    ui::title(c, "Panel110Title", QStringLiteral("Consumables"), 8, 6);
    sg30 = storeGrid(c, "sg30", {QStringLiteral("Description"), QStringLiteral("On Hand"), QStringLiteral("Measure"), QStringLiteral("Branch")},
                     {170, 62, 70, 100}, 8, 30, 420, 450);
    ui::label(c, "OutgoingCaption", QStringLiteral("Outgoing Stock"), 440, 30);
    // The four lists of this panel start empty. Button261Click fills the two vehicle lists from
    // one query and the two stock lists from the rows of sg30.
    ComboBox126 = comboField(c, "ComboBox126", QStringLiteral("Vehicle"), 520, 50, 160, {});
    ComboBox127 = comboField(c, "ComboBox127", QStringLiteral("Stock"), 520, 78, 250, {});
    Edit477 = field(c, "Edit477", QStringLiteral("Amount"), 520, 106, 60);
    Edit479 = field(c, "Edit479", QStringLiteral("Vehicle Km"), 680, 106, 90);
    Button263 = ui::button(c, "Button263", QStringLiteral("Update"), 520, 134);
    ui::label(c, "IncomingCaption", QStringLiteral("Incoming Stock"), 440, 168);
    ComboBox128 = comboField(c, "ComboBox128", QStringLiteral("Stock"), 520, 188, 250, {});
    Edit478 = field(c, "Edit478", QStringLiteral("Amount Receiced"), 560, 216, 60);
    Button264 = ui::button(c, "Button264", QStringLiteral("Update"), 630, 214);
    ui::label(c, "ReportsCaption", QStringLiteral("Reports"), 440, 250);
    CheckBox398 = ui::check(c, "CheckBox398", QStringLiteral("Vehicle"), 440, 272, 80);
    ComboBox129 = comboField(c, "ComboBox129", QString(), 525, 270, 150, {});
    CheckBox399 = ui::check(c, "CheckBox399", QStringLiteral("Stock Movement"), 440, 298, 140);
    CheckBox400 = ui::check(c, "CheckBox400", QStringLiteral("Stock On Hand"), 440, 320, 140);
    // dt40 is the start of the period and dt39 the end; the report code compares them in that
    // order.
    dt40 = dateField(c, "dt40", QStringLiteral("From"), 480, 344);
    dt39 = dateField(c, "dt39", QStringLiteral("To"), 630, 344);
    Button265 = ui::button(c, "Button265", QStringLiteral("Run"), 440, 376);
    ConsMsg = ui::label(c, "ConsMsg", QString(), 440, 406, 330, 44);
    ConsMsg->setWordWrap(true);
    Button262 = ui::button(c, "Button262", QStringLiteral("Close"), 695, 455);
    ui::onClick(Button263, [this] { Button263Click(); });
    ui::onClick(Button264, [this] { Button264Click(); });
    ui::onClick(Button265, [this] { Button265Click(); });
    ui::onClick(Button262, [this] { Button262Click(); });
}

// Creates the images list and the smaller upload panel that lies over it. Both start hidden;
// openImages shows the first and Button208Click the second.
void VehiclePan::buildImages() {
    Panel99 = ui::hiddenPanel(this, "Panel99", 4, 4, 779, 487);
    QWidget* p = Panel99;
    ui::title(p, "Panel99Title", QStringLiteral("Vehicle Images"), 8, 6);
    ComboBox99 = comboField(p, "ComboBox99", QStringLiteral("Registration Nr :"), 120, 30, 150, {}, false);
    ComboBox100 = comboField(p, "ComboBox100", QStringLiteral("Image Type :"), 380, 30, 150, {}, false);
    // The hidden column 0 holds the tranid of each document, the key that sg39SelectCell uses to
    // fetch it.
    sg39 = storeGrid(p, "sg39", {QString(), QStringLiteral("Date"), QStringLiteral("User"), QStringLiteral("Type"), QStringLiteral("Description")},
                     {0, 90, 120, 120, 280}, 8, 60, 640, 420, 0);
    Button208 = ui::button(p, "Button208", QStringLiteral("Upload"), 665, 60, 100);
    Button215 = ui::button(p, "Button215", QStringLiteral("Close"), 695, 455);
    // Both filters run the same handler, since the list depends on the two together. The activated
    // signal comes only from a choice by the user, so the index changes in openImages start no
    // query.
    QObject::connect(ComboBox99, &QComboBox::activated, this, [this](int) { combobox99Change(); });
    QObject::connect(ComboBox100, &QComboBox::activated, this, [this](int) { combobox99Change(); });
    sg39->onSelectCell([this](int c, int r) { sg39SelectCell(c, r); });
    ui::onClick(Button208, [this] { Button208Click(); });
    ui::onClick(Button215, [this] { Button215Click(); });

    Panel97 = ui::hiddenPanel(this, "Panel97", 150, 80, 480, 250);
    QWidget* u = Panel97;
    ui::title(u, "Panel97Title", QStringLiteral("Upload Vehicle Image"), 8, 6);
    Edit404 = field(u, "Edit404", QStringLiteral("File Name :"), 110, 30, 300);
    Button209 = ui::button(u, "Button209", QStringLiteral("?"), 415, 28, 30);
    ComboBox101 = comboField(u, "ComboBox101", QStringLiteral("Registration Nr :"), 110, 58, 150, {}, false);
    // The types are a fixed list and can be set here, while the registrations in ComboBox101 are
    // read again by openImages.
    ComboBox102 = comboField(u, "ComboBox102", QStringLiteral("Type :"), 110, 86, 150, frules::imageTypes(), false);
    Edit405 = field(u, "Edit405", QStringLiteral("Description :"), 110, 114, 300);
    ImgMsg = ui::label(u, "ImgMsg", QString(), 8, 145, 460, 50);
    ImgMsg->setWordWrap(true);
    ui::setRed(ImgMsg);
    Button210 = ui::button(u, "Button210", QStringLiteral("Upload"), 130, 210);
    Button211 = ui::button(u, "Button211", QStringLiteral("Cancel"), 215, 210);
    Button223 = ui::button(u, "Button223", QStringLiteral("Import"), 300, 210);
    ui::onClick(Button209, [this] { Button209Click(); });
    ui::onClick(Button210, [this] { Button210Click(); });
    ui::onClick(Button211, [this] { Button211Click(); });
    ui::onClick(Button223, [this] { Button223Click(); });
}

// --- parts ---

void VehiclePan::Button266Click() {
    // Saves an ordered part for the vehicle on show and, once it is saved, adds it to the grid
    // without reading the table again.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::OrderParts)) return;
        // Too short an entry ends the click without a message: the part and the order number need
        // four characters, the price two and the quantity one.
        if (Edit480->text().size() < 4 || Edit481->text().isEmpty() || Edit482->text().size() < 2 || Edit483->text().size() < 4) return;
        // The values are copied once, so the insert works from this list and not from the live
        // fields. The same list is handed to add together with the button's own entry in added_.
        const QStringList form = {NewReg->text(), Edit480->text(), Edit481->text(), Edit482->text(), Edit483->text()};
        if (fleet::add(w, added_[Button266], QStringLiteral("The part order"), form, [&](db::Connection& c) {
                // A new order starts as not received: partrec is N, with None and 1 January 2001
                // filling the receiver and date until Button269Click sets the real ones.
                fleet::insert(c, "vehpart",
                              {{"vehreg", form[0]}, {"part", form[1]}, {"quan", form[2]}, {"price", form[3]}, {"pord", form[4]},
                               {"partwho", w.session.UserName}, {"partwhen", {}, true}, {"partrec", QStringLiteral("N")},
                               {"partrecwho", QStringLiteral("None")}, {"partrecwhen", QDate(2001, 1, 1)}});
            }) != fleet::Added::Saved)
            return;
        // The hidden order request cell is left blank, because this part was ordered here and not
        // through a request. sg23SelectCell passes over such a row, so clicking it does not open
        // the receipt question.
        addGridRow(*sg23, {Edit480->text(), Edit481->text(), Edit482->text(), Edit483->text(), QString(), QStringLiteral("N")}, {0, 1, 2, 3, 4, 5});
        // Reached only after a save. With any other result the entries stay in the fields.
        for (QLineEdit* e : {Edit480, Edit481, Edit482, Edit483}) e->clear();
    });
}

// Opens the receipt question for a clicked row, but only for a line that has an order request
// number and is still marked N. Row 0 is the heading.
void VehiclePan::sg23SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg23->cell(4, row).isEmpty() || sg23->cell(5, row) != QLatin1String("N")) return;
    Label1792->setText(sg23->cell(4, row));
    // Reads as quantity X part, so 4 and Brake pads show as "4 X Brake pads".
    Label1790->setText(sg23->cell(1, row) + QStringLiteral(" X ") + sg23->cell(0, row));
    Panel111->show();
    Panel111->raise();
}

void VehiclePan::Button267Click() {
    // The lines of this list are order-request lines: the request itself
    // records their receipt, so "Yes" marks no vehicle part row.
    w.session.touch();
    // Label1792 still holds the number of the row clicked last, as hiding the panel changes no
    // text.
    Panel111->hide();
    dialogs::message(QStringLiteral("This part was ordered with order request %1: record its receipt on the order request.").arg(Label1792->text()));
}

// Answering "No" only closes the question. Nothing is stored, so the line can be clicked again.
void VehiclePan::Button268Click() {
    w.session.touch();
    Panel111->hide();
}

// Shows or hides the list of parts still to be received, for all vehicles together and not just
// the one on show.
void VehiclePan::CheckBox401Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!CheckBox401->isChecked()) {
            sg24->setVisible(false);
            return;
        }
        showLists(sg24->widget());
        // Set after showLists, so the box ends up ticked whatever that call did to it.
        CheckBox401->setChecked(true);
        // Once the list has held rows it is not queried again here. An empty result leaves the
        // flag false, so the next tick of the box looks again.
        if (receiveListFilled_) return;
        const db::Result rows = w.db().query(QStringLiteral("select tranid, vehreg, part, quan from vehpart where partrec = 'N' order by tranid"));
        // The order of these columns is a contract with the handlers below: column 1 is the part
        // name and column 3 the tranid that marks the row as received.
        sg24->fill(rows, {ui::text(QStringLiteral("vehreg")), ui::text(QStringLiteral("part")), ui::text(QStringLiteral("quan")),
                          ui::text(QStringLiteral("tranid"))});
        receiveListFilled_ = !rows.empty();
    });
}

// Keeps the clicked part for the two answers: Label1795 gets its name, used in the audit lines,
// and Label1796 its tranid, used to find the row. A blank tranid marks an empty or already
// received row and is ignored.
void VehiclePan::sg24SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg24->cell(3, row).isEmpty()) return;
    Label1795->setText(sg24->cell(1, row));
    Label1796->setText(sg24->cell(3, row));
    Panel112->show();
    Panel112->raise();
}

// Marks the part chosen in sg24SelectCell as received, with the user and the database's own time.
void VehiclePan::Button269Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        // The update and its audit line are done inside one save, so a receipt is not recorded
        // without the line that tells who did it.
        db::inSave(w.db(), [&] {
            w.db().exec(QStringLiteral("update vehpart set partrec = 'Y', partrecwho = ?, partrecwhen = current_timestamp where tranid = ?"),
                        {w.session.UserName, Label1796->text().toLongLong()});
            audit::write(w.db(), w.session, QStringLiteral("Vehicle part received ") + Label1795->text());
        });
        Panel112->hide();
        // The received row is blanked, not removed, so the other rows keep their places. With its
        // tranid gone, sg24SelectCell takes no further clicks on it.
        for (int r = 1; r < sg24->rowCount(); ++r)
            if (sg24->cell(3, r) == Label1796->text())
                for (int col = 0; col < 4; ++col) sg24->setCell(col, r, QString());
    });
}

// Writes only an audit line. The part keeps partrec N and so stays in the list of parts to be
// received.
void VehiclePan::Button270Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel112->hide();
        audit::write(w.db(), w.session, QStringLiteral("Vehicle part not received ") + Label1795->text());
    });
}

// --- warranty ---

void VehiclePan::Button271Click() {
    // Saves a warranty repair for the vehicle on show and adds it to the grid. The order is
    // rights, lengths, column sizes, save, and only then the grid, so a refused claim leaves the
    // screen as it was.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Warranty)) return;
        // Only the kilometres and the parts are required, with at least four characters each: 1200
        // passes, while 950 ends the click without a message.
        if (Edit484->text().size() < 4 || Edit485->text().size() < 4) return;
        // Compares the four typed fields with the vehwar columns they go to before anything is
        // saved, so a text that does not fit is stopped here.
        if (!fits::formFits(w.db(), QStringLiteral("vehwar"),
                            {{Edit484, QStringLiteral("vehkm")}, {Edit485, QStringLiteral("vehpart")}, {Edit680, QStringLiteral("irnr")},
                             {Edit681, QStringLiteral("repby")}},
                            QStringLiteral("The warranty claim")))
            return;
        // The date is read once. The form list carries it as text and the insert uses the date
        // value itself, so both stand for the same day.
        const QDate day = dateOf(dt57);
        const QStringList form = {NewReg->text(), Edit484->text(), fleet::dayText(day), Edit485->text(), Edit680->text(), Edit681->text()};
        if (fleet::add(w, added_[Button271], QStringLiteral("The warranty claim"), form, [&](db::Connection& c) {
                fleet::insert(c, "vehwar",
                              {{"regnr", form[0]}, {"vehkm", form[1]}, {"vehdate", fleet::date(day)}, {"vehpart", form[3]}, {"vehwho", w.session.UserName},
                               {"vehwhen", {}, true}, {"irnr", form[4]}, {"repby", form[5]}});
            }) != fleet::Added::Saved)
            return;
        // Finds the row to write. In an unused grid the count is 2 and row 1 is blank, so row 1 is
        // used. With two claims listed the count is 3, the grid grows to 4 rows and the new claim
        // goes into row 3.
        int row = sg26->rowCount();
        if (row == 2 && sg26->cell(0, 1).isEmpty()) row = 1;
        else sg26->setRowCount(row + 1);
        const QString cells[] = {ui::shortDate(dateOf(dt57)), Edit484->text(), Edit485->text(), w.session.UserName};
        for (int col = 0; col < 4; ++col) sg26->setCell(col, row, cells[col]);
        Edit484->clear();
        Edit485->clear();
    });
}

// --- consumables ---

void VehiclePan::Button261Click() {
    // Opens the consumables panel. The lists are loaded on the first opening and kept, while the
    // entry fields, ticks and dates are reset each time.
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Consumables)) return;
        Panel110->show();
        Panel110->raise();
        ConsMsg->clear();
        // Loads the stock only while the grid is still blank. On later openings the rows are kept,
        // with the on-hand figures that the issue and receipt buttons have written into them
        // since.
        if (sg30->rowCount() == 2 && sg30->cell(0, 1).isEmpty()) {
            ui::GridBlock list = sg30->block();
            for (const fleet::Consumable& c : fleet::consumables(w.db())) list.addRow({c.description, c.onHand, c.measure, c.branch});
            sg30->fill(std::move(list));
        }
        // Fewer than two entries is taken as not yet filled. One query serves both the issue list
        // and the report list.
        if (ComboBox126->count() < 2) {
            for (const db::Row& r : w.db().query(QStringLiteral("select regnr from vehicle order by regnr"))) {
                ComboBox126->addItem(r.str(u"regnr"));
                ComboBox129->addItem(r.str(u"regnr"));
            }
        }
        if (ComboBox127->count() < 2) {
            // The grid has a row per description and branch, so an item held by three branches
            // appears three times there but is offered once here. The branch is not chosen: a
            // movement applies to the user's own.
            QStringList seen;
            for (int r = 1; r < sg30->rowCount(); ++r)
                if (!sg30->cell(0, r).isEmpty() && !seen.contains(sg30->cell(0, r))) seen << sg30->cell(0, r);
            ComboBox127->addItems(seen);
            ComboBox128->addItems(seen);
        }
        // Adding items to an empty combo box makes Qt select the first one. Clearing the index and
        // the text makes the user choose, so no vehicle or stock item is booked by default.
        for (QComboBox* b : {ComboBox126, ComboBox129, ComboBox127, ComboBox128}) {
            b->setCurrentIndex(-1);
            b->setEditText(QString());
        }
        for (QLineEdit* e : {Edit477, Edit478, Edit479}) e->clear();
        for (QCheckBox* b : {CheckBox398, CheckBox399, CheckBox400}) b->setChecked(false);
        // Both dates start on today, and the movement report needs an end after its start, so the
        // user has to change at least one of them to get it.
        dt40->setDate(sysinfo::today());
        dt39->setDate(sysinfo::today());
        audit::write(w.db(), w.session, member(), QStringLiteral("Vehicle consumables opened : "));
    });
}

// Issues stock from the user's branch to a vehicle. The checks come first, then the movement is
// saved, and only after that are the grid, the message and the fields brought up to date.
void VehiclePan::Button263Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Consumables)) return;
        const QString veh = ComboBox126->currentText(), stockName = ComboBox127->currentText();
        // The vehicle and the stock name need four characters each, and the amount and the
        // kilometres must be filled in. Otherwise the click ends without a message.
        if (veh.size() < 4 || stockName.size() < 4 || Edit477->text().isEmpty() || Edit479->text().isEmpty()) return;
        const auto amount = frules::whole(Edit477->text());
        if (!amount) {
            fleet::say(ConsMsg, QStringLiteral("\"Amount\" must be a whole number; nothing was issued."), false);
            return;
        }
        StockApi* api = w.get<StockApi>();
        if (!api) return;
        // The true marks this as an issue. An empty result means the branch does not stock the
        // item; otherwise it is the quantity left after the movement.
        const auto onHand = fleet::moveConsumable(*api, w.db(), w.session, stockName, int(*amount), true, veh, Edit479->text());
        if (!onHand) {
            fleet::say(ConsMsg, QStringLiteral("%1 does not stock \"%2\"; nothing was issued.").arg(w.session.UserBranch, stockName), false);
            return;
        }
        // The description alone is not enough to find the row, since other branches may list the
        // same item with their own quantity. Only the row of the user's branch gets the new
        // figure.
        for (int r = 1; r < sg30->rowCount(); ++r)
            if (sg30->cell(0, r) == stockName && sg30->cell(3, r) == w.session.UserBranch) sg30->setCell(1, r, QString::number(*onHand));
        fleet::say(ConsMsg, QStringLiteral("%1 of \"%2\" issued to %3; %4 left.").arg(*amount).arg(stockName, veh).arg(*onHand), true);
        // The stock has already moved at this point. A failing refresh is therefore reported
        // together with the fact that the issue is saved, so that the user does not enter it a
        // second time.
        fleet::afterSave(w, QStringLiteral("The issue to %1 is saved").arg(veh), QStringLiteral("the vehicle's consumables could not be refreshed"),
                         [&] { refresh(veh, fleet::Consumables); });
        for (QComboBox* b : {ComboBox126, ComboBox127}) {
            b->setCurrentIndex(-1);
            b->setEditText(QString());
        }
        Edit477->clear();
        Edit479->clear();
    });
}

// The counterpart of Button263Click for stock coming in, with the same checks on the name and
// amount but no vehicle or kilometres.
void VehiclePan::Button264Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Consumables)) return;
        const QString stockName = ComboBox128->currentText();
        if (stockName.size() <= 3 || Edit478->text().isEmpty()) return;
        const auto amount = frules::whole(Edit478->text());
        if (!amount) {
            fleet::say(ConsMsg, QStringLiteral("\"Amount Receiced\" must be a whole number; nothing was received."), false);
            return;
        }
        StockApi* api = w.get<StockApi>();
        if (!api) return;
        // The false marks a receipt, and the two empty texts stand in the places of the vehicle
        // and its kilometres. The result has the same meaning as for an issue: empty when the
        // branch does not stock the item, else the new quantity.
        const auto onHand = fleet::moveConsumable(*api, w.db(), w.session, stockName, int(*amount), false, QString(), QString());
        if (!onHand) {
            fleet::say(ConsMsg, QStringLiteral("%1 does not stock \"%2\"; nothing was received.").arg(w.session.UserBranch, stockName), false);
            return;
        }
        for (int r = 1; r < sg30->rowCount(); ++r)
            if (sg30->cell(0, r) == stockName && sg30->cell(3, r) == w.session.UserBranch) sg30->setCell(1, r, QString::number(*onHand));
        fleet::say(ConsMsg, QStringLiteral("%1 of \"%2\" received; %3 on hand.").arg(*amount).arg(stockName).arg(*onHand), true);
        ComboBox128->setCurrentIndex(-1);
        ComboBox128->setEditText(QString());
        Edit478->clear();
    });
}

// Runs each ticked report in turn into its own file. They do not depend on one another, and an
// exception in one ends the run, with the earlier files already written.
void VehiclePan::Button265Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Consumables)) return;
        db::Connection& c = w.db();
        const QString folder = files::reportsFolder();
        // The time is taken once, so the files of one run share it: at 14:03:09 they are
        // veh_cons_14-3-9, veh_cons_move_14-3-9 and veh_cons_onhand_14-3-9.
        const QTime now = sysinfo::now().time();
        const QString heading = QStringLiteral("Vehicle , Stock Description , Amount , Date , User , Stock After");
        // Shared by the vehicle and movement reports. The order of the values must match the
        // heading above, and both queries must select all six columns.
        auto moveLine = [](const db::Row& r) {
            return QStringList{r.str(u"vehreg"), r.str(u"Description"), r.str(u"MoveAmount"), ui::shortDate(r.date(u"MoveDate")), r.str(u"User"),
                               r.str(u"stockaft")}
                .join(QLatin1Char(','));
        };
        QStringList written;
        if (CheckBox398->isChecked()) {
            // Without a registration of at least four characters no file is made and the tick
            // stays on.
            if (ComboBox129->currentText().size() >= 4) {
                QStringList lines{heading};
                for (const db::Row& r : c.query(QStringLiteral("select vehreg, Description, MoveAmount, MoveDate, `User`, stockaft from stockmove "
                                                               "where vehreg = ? order by tranid"),
                                                {ComboBox129->currentText()}))
                    lines << moveLine(r);
                const QString path = fleet::reportFile(folder, QStringLiteral("veh_cons"), now);
                fleet::writeReport(path, lines);
                written << path;
                // The box is unticked only once its file is written, so a report that was not made
                // is still ticked for the next run. A query without rows still gives a file,
                // holding just the heading.
                CheckBox398->setChecked(false);
            }
            audit::write(c, w.session, QStringLiteral("Vehicle consumables report vehicle"));
        }
        if (CheckBox399->isChecked()) {
            // The end must be a later day than the start. From 1 March to 2 March runs; 1 March to
            // 1 March writes nothing and leaves the tick on.
            if (dateOf(dt39) > dateOf(dt40)) {
                QStringList lines{heading};
                // Both limits are strict. From 1 to 3 March takes the movements after 00:00 on the
                // 1st and before 23:59 on the 3rd. Only stock codes beginning with ve are
                // included, a condition the vehicle report does not have.
                for (const db::Row& r : c.query(QStringLiteral("select vehreg, Description, MoveAmount, MoveDate, `User`, stockaft from stockmove "
                                                               "where MoveDate > ? and MoveDate < ? and StockCode like 've%' order by MoveDate, tranid"),
                                                {QDateTime(dateOf(dt40), QTime(0, 0)), QDateTime(dateOf(dt39), QTime(23, 59))}))
                    lines << moveLine(r);
                const QString path = fleet::reportFile(folder, QStringLiteral("veh_cons_move"), now);
                fleet::writeReport(path, lines);
                written << path;
                CheckBox399->setChecked(false);
            }
            audit::write(c, w.session, QStringLiteral("Vehicle consumables report stock movement"));
        }
        // Needs neither vehicle nor dates. It writes one line per stock row whose code begins with
        // ve, so an item held by two branches gives two lines, in branch order.
        if (CheckBox400->isChecked()) {
            QStringList lines{QStringLiteral("Stock Description , Amount ")};
            for (const db::Row& r : c.query(QStringLiteral("select Description, OnHand from stock where StockCode like 've%' order by StockCode, Branch")))
                lines << r.str(u"Description") + QLatin1Char(',') + r.str(u"OnHand");
            const QString path = fleet::reportFile(folder, QStringLiteral("veh_cons_onhand"), now);
            fleet::writeReport(path, lines);
            written << path;
            CheckBox400->setChecked(false);
            audit::write(c, w.session, QStringLiteral("Vehicle consumables report on hand"));
        }
        // Names the full path of each file, as the user needs it to find them. An empty list is
        // shown as a failure, for instance when no box was ticked.
        fleet::say(ConsMsg, written.isEmpty() ? QStringLiteral("No report was written.") : QStringLiteral("Written: ") + written.join(QStringLiteral(", ")), !written.isEmpty());
    });
}

// The panel is hidden before the audit line is written, so it is closed even if that write fails.
void VehiclePan::Button262Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel110->hide();
        audit::write(w.db(), w.session, QStringLiteral("Vehicle consumables closed"));
    });
}

// --- images ---

void VehiclePan::Button207Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { openImages(); });
}

// Shows the images panel with no vehicle chosen and the upload panel closed. It serves the opening
// button and also Button210Click, which calls it after an upload so that a new registration list
// is read.
void VehiclePan::openImages() {
    Panel99->show();
    Panel99->raise();
    Panel97->hide();
    sg39->setVisible(true);
    Button208->show();
    ComboBox99->setCurrentIndex(-1);
    ComboBox100->setCurrentIndex(-1);
    sg39->fill(sg39->block());
    // The types do not change while the program runs, so this list is filled once and kept, unlike
    // the registrations below.
    if (ComboBox100->count() == 0) ComboBox100->addItems(QStringList{QStringLiteral("All")} + frules::imageTypes());
    // The registrations are read afresh each time, without repeats.
    ComboBox99->clear();
    ComboBox101->clear();
    // "All" is offered for looking but not in ComboBox101, because an uploaded document must
    // belong to one vehicle.
    ComboBox99->addItem(QStringLiteral("All"));
    for (const db::Row& r : w.db().query(QStringLiteral("select distinct regnr from vehicle where regnr is not null order by regnr"))) {
        ComboBox99->addItem(r.str(u"regnr"));
        ComboBox101->addItem(r.str(u"regnr"));
    }
    // Filling the emptied boxes made Qt select their first entries; this takes that choice away
    // again.
    ComboBox99->setCurrentIndex(-1);
    ComboBox101->setCurrentIndex(-1);
    audit::write(w.db(), w.session, member(), QStringLiteral("Vehicle images opened : "));
}

// Rebuilds the list from the two filters. It needs a choice in both, where "All" counts as one, so
// picking only a registration lists nothing yet.
void VehiclePan::combobox99Change() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        sg39->fill(sg39->block());
        if (ComboBox99->currentIndex() < 0 || ComboBox100->currentIndex() < 0) return;
        const QString reg = ComboBox99->currentText(), type = ComboBox100->currentText();
        const bool allRegs = reg == QLatin1String("All"), allTypes = type == QLatin1String("All");
        // The false asks only for an existing table, whereas the upload passes true to have it
        // made. An empty name means there is nothing to list.
        const QString table = fleet::imageTableFor(w.db(), allRegs ? QStringLiteral("All") : reg, false);
        if (table.isEmpty()) return;
        QString where;
        db::Params p;
        // The conditions and their values are added in the same order, as the question marks are
        // matched by position. Type and registration both chosen give " where itype = ? and vehreg
        // = ?" with the type first; two times "All" gives no condition.
        if (!allTypes) {
            where = QStringLiteral(" where itype = ?");
            p << type;
        }
        if (!allRegs) {
            where += where.isEmpty() ? QStringLiteral(" where vehreg = ?") : QStringLiteral(" and vehreg = ?");
            p << reg;
        }
        const db::Result rows = w.db().query(
            QStringLiteral("select tranid, `user`, description, vehreg, datemod, itype from %1%2 order by tranid").arg(table, where), p);
        // The order follows the headings of sg39, with the tranid in the hidden column 0.
        sg39->fill(rows, {ui::text(QStringLiteral("tranid")), ui::date(QStringLiteral("datemod")), ui::text(QStringLiteral("user")),
                          ui::text(QStringLiteral("itype")), ui::text(QStringLiteral("description"))});
    });
}

// Fetches the clicked document and shows it in the way its stored type allows: a PDF or a picture
// in the program's own panels, another known type through the desktop, and the rest only saved to
// disk.
void VehiclePan::sg39SelectCell(int, int row) {
    w.session.touch();
    if (row < 1 || sg39->cell(0, row).isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The table must be the one the list was read from, since the tranid is looked up in it.
        // It is therefore found from the same filter box.
        const QString table = fleet::imageTableFor(w.db(), ComboBox99->currentText(), false);
        if (table.isEmpty()) return;
        const db::Result r = w.db().query(QStringLiteral("select imagetype, description, image1 from %1 where tranid = ?").arg(table),
                                          {sg39->cell(0, row).toLongLong()});
        // The list may be older than the table, so the row can be gone by the time it is clicked.
        if (r.empty()) {
            dialogs::message(QStringLiteral("This document no longer exists."));
            return;
        }
        const QString description = r.first().str(u"description");
        const frules::OpenAs as = frules::openAs(r.first().str(u"imagetype"));
        const QByteArray bytes = r.first().bytes(u"image1");
        if (as.how == frules::Opening::SaveOnly) {
            // Not a document or a picture: kept where the user says, never handed to a program.
            const QString target = dialogs::current().saveFile(QStringLiteral("Save \"%1\"").arg(description), QStringLiteral("All files (*)"));
            // An empty name means the user cancelled. Nothing is written then, and the message
            // says so.
            if (target.isEmpty()) {
                dialogs::message(QStringLiteral("\"%1\" (.%2) is not a document or a picture, so it is not opened; it was not saved either.")
                                     .arg(description, as.extension));
            } else {
                files::saveWhole(target, bytes);
                dialogs::message(QStringLiteral("\"%1\" (.%2) is not a document or a picture, so it is not opened: it was saved as %3.")
                                     .arg(description, as.extension, target));
            }
        } else {
            // The wait panel may not be there, so each use of it is tested.
            auto* wait = w.get<PleaseWaitPanel>();
            if (wait) wait->start();
            // A file of its own each time, in the reports folder, with a known extension only.
            QString path;
            // The wait panel has to be stopped on failure too, or it would stay up over the error.
            // The exception is then passed on unchanged.
            try {
                path = files::saveCopy(files::reportsFolder(), QStringLiteral("tempFile"), QLatin1Char('.') + as.extension, bytes);
            } catch (...) {
                if (wait) wait->stop();
                throw;
            }
            if (wait) wait->stop();
            // Remembered so that Button215Click can delete the copy. It cannot be deleted here,
            // because the viewer or an outside program may still be reading it.
            tempFiles_ << path;
            if (as.how == frules::Opening::Pdf) {
                if (auto* pdf = w.get<PdfPanel>()) pdf->showFile(path);
            } else if (as.how == frules::Opening::Picture) {
                QPixmap pm;
                // The extension alone does not prove that the bytes are a picture; loading
                // decides.
                if (!pm.load(path)) {
                    dialogs::message(QStringLiteral("\"%1\" is not a picture this program can show.").arg(description));
                } else if (auto* v = w.get<ViewImagePanel>()) {
                    // Fits the picture into 722 by 802 while keeping its proportions. One of 1444
                    // by 802 becomes 722 by 401, and a small one of 361 by 401 is enlarged to 722
                    // by 802.
                    v->Image2->setPixmap(pm.scaled(722, 802, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                    v->Label671->setText(path);
                    v->Label687->setText(r.first().str(u"imagetype"));
                    v->Label688->setText(description);
                    w.openPanel(v);
                }
            } else if (!fleet::openExternally()(path)) {
                dialogs::message(QStringLiteral("No program on this workstation opens \"%1\" (.%2).").arg(description, as.extension));
            }
        }
        // Written for each document that was found, also when it was saved or could not be shown.
        // Column 3 is the document type.
        audit::write(w.db(), w.session, member(), QStringLiteral("Vehicle viewed : ") + sg39->cell(3, row));
    });
}

// The fields are emptied on opening, which is why Cancel can simply hide the panel.
void VehiclePan::Button208Click() {
    w.session.touch();
    Panel97->show();
    Panel97->raise();
    Edit404->clear();
    Edit405->clear();
    ImgMsg->clear();
    ComboBox101->setCurrentIndex(-1);
    ComboBox102->setCurrentIndex(-1);
}

void VehiclePan::Button209Click() {
    w.session.touch();
    const QString f = dialogs::current().openFile(QStringLiteral("Upload Vehicle Image"), QStringLiteral("All files (*)"));
    // Cancelling the dialog keeps the name already there. The field can also be typed in, which
    // Button223Click needs for a pattern.
    if (!f.isEmpty()) Edit404->setText(f);
}

// Uploads one file for one vehicle. All checks on the form and the file come before the database
// is touched, and the panel closes only after a save, so a refused upload can be corrected and
// tried again.
void VehiclePan::Button210Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        const QString file = Edit404->text(), reg = ComboBox101->currentText(), type = ComboBox102->currentText();
        if (file.isEmpty() || Edit405->text().isEmpty() || reg.isEmpty() || type.isEmpty()) {
            fleet::say(ImgMsg, QStringLiteral("Fill in the file name, registration, type and description first."), false);
            return;
        }
        // Asked before the file is opened, so a refused file is not read into memory.
        const QString refusal = files::uploadRefusal(file, int(w.session.config.value(QStringLiteral("MaxUploadMB")).toInt()));
        if (!refusal.isEmpty()) return fleet::say(ImgMsg, refusal, false);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) throw files::FileError(QStringLiteral("%1 could not be read: %2").arg(file, f.errorString()), file);
        const QByteArray bytes = f.readAll();
        // Stops an empty document from being stored.
        if (bytes.isEmpty()) return fleet::say(ImgMsg, QStringLiteral("%1 is empty: nothing was uploaded.").arg(file), false);
        const QString description = Edit405->text();
        // Its table is made first: making a table ends a transaction.
        fleet::imageTableFor(w.db(), reg, true);
        // The form identifies the upload by path, registration, type and description; the bytes
        // themselves go only to storeImage.
        const fleet::Added a = fleet::add(w, added_[Button210], QStringLiteral("The document"),
                                          {file, reg, type, description}, [&](db::Connection& c) {
                                              fleet::storeImage(c, w.session, reg, description, type, frules::extension(file), bytes);
                                          });
        // Anything but a plain save leaves the upload panel open with its entries. A kept entry
        // also gets a message of its own.
        if (a == fleet::Added::NotSaved) return;
        if (a == fleet::Added::Kept) return fleet::say(ImgMsg, held::kLaterKept, false);
        Panel97->hide();
        Button207->setText(QStringLiteral("Images"));
        // The document is stored by now, so a failure to reopen the panel is reported as an upload
        // that succeeded, not as a failed one.
        fleet::afterSave(w, QStringLiteral("The document is uploaded"), QStringLiteral("the images panel could not be opened again"), [&] { openImages(); });
    });
}

// Imports the files of a folder that match a pattern, all for one vehicle and one type. It uses
// the upload form, but the file name field holds a pattern and the description is not used.
void VehiclePan::Button223Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!fleet::allowed(w, fleet::rights::Register)) return;
        const QString pattern = Edit404->text(), reg = ComboBox101->currentText(), type = ComboBox102->currentText();
        // Checked at the click: only the administrator imports.
        if (w.session.UserName.isEmpty() || w.session.UserName != w.session.config.value(QStringLiteral("AdminName"))) {
            // A session without a user name is refused as well, so a blank name cannot match a
            // blank administrator setting.
            fleet::say(ImgMsg, QStringLiteral("Only the administrator may import a folder of documents."), false);
            return;
        }
        if (pattern.isEmpty() || reg.isEmpty() || type.isEmpty()) {
            fleet::say(ImgMsg, QStringLiteral("Fill in the file pattern, registration and type first."), false);
            return;
        }
        const QFileInfo fi(pattern);
        const QDir folder = fi.dir();
        const QStringList found = folder.entryList({fi.fileName()}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        struct Doc {
            QString name;
            QByteArray bytes;
        };
        // All files are read before the first one is stored. A file that cannot be opened
        // therefore ends the import with nothing stored, and the save itself waits on no disk
        // reads.
        std::vector<Doc> docs;
        for (const QString& name : found) {
            const QString path = folder.filePath(name);
            const QString refusal = files::uploadRefusal(path, int(w.session.config.value(QStringLiteral("MaxUploadMB")).toInt()));
            // A refused file is left out and the import goes on; only the count at the end shows
            // it.
            if (!refusal.isEmpty()) continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) throw files::FileError(QStringLiteral("%1 could not be read: %2").arg(path, f.errorString()), path);
            QByteArray bytes = f.readAll();
            if (bytes.isEmpty()) continue;   // an empty file is no document
            docs.push_back({name, std::move(bytes)});
        }
        const int stored = int(docs.size());
        if (stored > 0) {
            // The folder's documents go in together: a lost answer is looked up, never imported twice.
            fleet::imageTableFor(w.db(), reg, true);
            // The names found are part of the form, including those left out, so a folder whose
            // matching files have changed gives a different form.
            const QStringList form = QStringList{pattern, reg, type} + found;
            const fleet::Added a = fleet::add(w, added_[Button223], QStringLiteral("The import of %1").arg(pattern), form, [&](db::Connection& c) {
                // The description is the file name without its last extension: invoice.march.pdf
                // is stored as invoice.march with the extension taken separately.
                for (const Doc& d : docs) fleet::storeImage(c, w.session, reg, QFileInfo(d.name).completeBaseName(), type, frules::extension(d.name), d.bytes);
            });
            if (a == fleet::Added::NotSaved) return;
            if (a == fleet::Added::Kept) return fleet::say(ImgMsg, held::kLaterKept, false);
            Edit404->clear();   // imported: the folder is not offered again
        }
        // With five matching files, one empty and one refused, this reads "3 of 5 files imported."
        // When none was stored it is shown as a failure.
        fleet::say(ImgMsg, QStringLiteral("%1 of %2 files imported.").arg(stored).arg(found.size()), stored > 0);
    });
}

void VehiclePan::Button211Click() {
    w.session.touch();
    Panel97->hide();
}

// Closes both panels, as the upload panel is not inside the images panel and would stay on screen.
// The copies made for viewing are deleted here and the list is emptied, so the next opening starts
// with none.
void VehiclePan::Button215Click() {
    w.session.touch();
    Panel99->hide();
    Panel97->hide();
    for (const QString& f : tempFiles_) QFile::remove(f);
    tempFiles_.clear();
}
