// The tombstone panel: orders found by their work queue, head office's view of
// the stone stock, and the order pages where a cash sale is taken, priced and
// saved, or a stored order is changed.
#include "tombstones/TombPanel.h"

#include <QtCore/QEvent>
#include <functional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shell/Allow.h"
#include "shell/Shell.h"
#include "shell/Shows.h"
#include "stock/Api.h"
#include "tombstones/Rights.h"
#include "tombstones/Rules.h"
#include "tombstones/Search.h"
#include "tombstones/StepPanel.h"

namespace T = tombstones;

namespace {

namespace R = tombstones::rights;
// These rights gate single controls: the three authorisation number boxes, Return Stock, the late
// fee box and Button365. Button8Click checks the late fee and the numbers again through
// R::LateFees and R::Authorise, so a changed right has to change in both places.
constexpr allow::Right kAuthRight = R::Authorise;
constexpr allow::Right kReturnRight = R::BackToStock;
constexpr allow::Right kLateFeeRight = R::LateFees;
constexpr allow::Right kPrintOrderRight = R::PrintOrder;
// The limits saveNew puts on wrong no-stock numbers: the third refused one stops them for 15 * 60
// = 900 seconds.
constexpr int kAuthTries = 3, kAuthPauseMinutes = 15;

// A branch town does not see the Not yet claimed queue, and its operators may not change an order
// once it is authorised. The match with UserBranch is exact, letter case included, so a town
// spelled otherwise would lose both rules.
const QStringList kBranchTowns = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Davelo"), QStringLiteral("Fenmar"),
                                  QStringLiteral("Gorvik")};

// Runs fn when the control loses (or takes) the focus: the pages' exit rules.
class FocusHook : public QObject {
public:
    // The hook is a child of the widget it watches, so Qt deletes it along with that widget. That
    // is why onExit and onEnter can drop the pointer they get from new.
    FocusHook(QWidget* target, QEvent::Type type, std::function<void()> fn) : QObject(target), type_(type), fn_(std::move(fn)) {
        target->installEventFilter(this);
    }
    // Returning false passes the event on, so the widget still does its own focus handling. fn_
    // runs before that.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) fn_();
        return false;
    }
private:
    QEvent::Type type_;
    std::function<void()> fn_;
};
// Qt also sends FocusOut when a popup opens or another window takes over, and it comes whether or
// not the text changed. An exit rule hung here must therefore stand being run again on the same
// value.
void onExit(QWidget* target, std::function<void()> fn) { new FocusHook(target, QEvent::FocusOut, std::move(fn)); }
void onEnter(QWidget* target, std::function<void()> fn) { new FocusHook(target, QEvent::FocusIn, std::move(fn)); }

QDate dateOf(const QDateEdit* e) { return e->date(); }

// A QDateEdit cannot hold an invalid date, so ui::kFirstDate stands for "no date". showOrder
// compares with that same day to find the dates an order still lacks.
void setDate(QDateEdit* e, const QDate& d) { e->setDate(d.isValid() ? d : ui::kFirstDate); }

}  // namespace

// Builds every control first, then the table that ties fields to columns, and connects the signals
// last. The binds_ table copies the widget pointers, so a field must exist before it is listed
// there.
TombPan::TombPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "TombPan", 2, 2, 793, 513);
    hide();
    ui::title(this, "TombTitle", QStringLiteral("TombStones"), 10, 10);
    ComboBox147 = ui::captionLeft(this, QStringLiteral("Branch"), ui::combo(this, "ComboBox147", 170, 9, 150));
    NewStone = ui::button(this, "NewStone", QStringLiteral("Cash Sales"), 340, 7, 90);
    ReturnStock = ui::button(this, "ReturnStock", QStringLiteral("Return Stock"), 440, 7, 100);
    CloseStone = ui::button(this, "CloseStone", QStringLiteral("Close"), 698, 7, 85);

    // Seven columns, in the order of the headings in TombStClick and of the shows list in
    // ShowStoneGrid. Column 0 has to stay the order's tranid, because StoneGridSelectCell reads
    // the key from it.
    StoneGrid = std::make_unique<ui::StringGrid>(this, "StoneGrid", 7, 2);
    StoneGrid->setGeometry(10, 40, 430, 436);
    const int widths[] = {45, 105, 75, 55, 75, 70, 55};
    for (int c = 0; c < 7; ++c) StoneGrid->setColWidth(c, widths[c]);

    // Each entry pairs the address of a member pointer with its object name and caption; the loop
    // below makes the button and stores it through that address.
    const std::pair<QRadioButton**, std::pair<const char*, const char*>> radios[] = {
        {&WaitAuth, {"WaitAuth", "Waiting Authorization"}},        {&WaitCut, {"WaitCut", "Stones to be cut"}},
        {&WaitClaim, {"WaitClaim", "Not yet claimed"}},            {&RadioButton3, {"RadioButton3", "Stones to be done"}},
        {&RadioButton15, {"RadioButton15", "Stones to be transported"}}, {&WaitErect, {"WaitErect", "Stones to be erected"}},
        {&WaitCollect, {"WaitCollect", "Stones to be collected "}}, {&StDone, {"StDone", "Allready Erected"}},
        {&RadioButton16, {"RadioButton16", "Return to workshop."}}, {&RadioButton17, {"RadioButton17", "Back at workshop"}},
    };
    int i = 0;
    for (const auto& [member, text] : radios) {
        auto* r = ui::make<QRadioButton>(this, text.first, QString::fromLatin1(text.second));
        // Qt will not let the checked button of an auto-exclusive group be unchecked by itself,
        // and TombStClick has to clear them all. runQueue keeps at most one checked instead.
        r->setAutoExclusive(false);
        // Two to a line: button 3 falls in the right column at x 450 + 168 = 618 and on the second
        // line at y 40 + 22 = 62.
        r->setGeometry(450 + (i % 2) * 168, 40 + (i / 2) * 22, 166, 20);
        *member = r;
        radios_.push_back(r);
        ++i;
    }
    StoneStock = std::make_unique<ui::StringGrid>(this, "StoneStock", 5, 2);
    StoneStock->setGeometry(450, 292, 333, 184);
    const int sw[] = {50, 55, 65, 55, 150};
    for (int c = 0; c < 5; ++c) StoneStock->setColWidth(c, sw[c]);
    StoneStock->setHeadings({QStringLiteral("Stone"), QStringLiteral("In Stock"), QStringLiteral("To be done"), QStringLiteral("Balance"),
                            QStringLiteral("Description")});
    // Several stones short fill two lines.
    StockWarn = ui::make<QLabel>(this, "StockWarn");
    StockWarn->setGeometry(10, 479, 773, 30);
    StockWarn->setWordWrap(true);
    ui::setRed(StockWarn, true);

    // The order pages lie over the whole panel while an order is on them.
    StonePages = ui::make<QTabWidget>(this, "StonePages");
    StonePages->setGeometry(0, 0, 793, 513);
    StonePages->setProperty("hvxCovers", true);
    StonePages->setProperty("hvxOverlay", true);
    StonePages->setAutoFillBackground(true);
    StonePages->hide();
    StoneDet = ui::page(StonePages, "StoneDet", QStringLiteral("TombStone Details"));
    Panel127 = ui::page(StonePages, "Panel127", QStringLiteral("Items and Wording"));
    MoreWords = ui::page(StonePages, "MoreWords", QStringLiteral("More Words"));

    // Four columns of fields, each captioned above.
    auto x = [](int col) { return 10 + col * 192; };
    // With the x above, column 2 and row 9 give x 10 + 384 = 394 and y 22 + 333 = 355. The helpers
    // below put the box at that point and its caption over it.
    auto y = [](int row) { return 22 + row * 37; };
    auto field = [&](QWidget* p, const char* name, const QString& caption, int col, int row, int width = 175) {
        ui::captionAbove(p, caption, x(col), y(row));
        return ui::edit(p, name, x(col), y(row), width);
    };
    auto list = [&](QWidget* p, const char* name, const QString& caption, int col, int row, const QStringList& items, int width = 175) {
        ui::captionAbove(p, caption, x(col), y(row));
        QComboBox* c = ui::combo(p, name, x(col), y(row), width);
        c->addItems(items);
        // Without this the first item would look chosen, and an order could be saved with a value
        // nobody picked.
        c->setCurrentIndex(-1);
        return c;
    };
    // captionOut hands the label back for the dates that showDates hides, so that the caption goes
    // with its box.
    auto date = [&](QWidget* p, const char* name, const QString& caption, int col, int row, QLabel** captionOut = nullptr) {
        QLabel* l = ui::captionAbove(p, caption, x(col), y(row));
        if (captionOut) *captionOut = l;
        return ui::dateEdit(p, name, x(col), y(row), 110);
    };
    QWidget* d = StoneDet;
    Deceased = field(d, "Deceased", QStringLiteral("Deceased"), 0, 0);
    DecId = field(d, "DecId", QStringLiteral("Deceased Id"), 0, 1);
    BranchClaim = field(d, "BranchClaim", QStringLiteral("Branch Claim Nr"), 0, 2);
    TRNr = field(d, "TRNr", QStringLiteral("TR Nr"), 0, 3);
    BranchRef = field(d, "BranchRef", QStringLiteral("Branch Ref"), 0, 4);
    StoneNr = field(d, "StoneNr", QStringLiteral("Stone Nr"), 0, 5);
    Edit494 = field(d, "Edit494", QStringLiteral("Stone Cost"), 0, 6);
    TombDeath = date(d, "TombDeath", QStringLiteral("Date of Death"), 0, 7);
    // Left empty here; TombStClick fills it from the branch table when the panel is first opened.
    StoneBranch = list(d, "StoneBranch", QStringLiteral("Branch"), 0, 8, {});
    OrderNr = field(d, "OrderNr", QStringLiteral("Order Nr"), 0, 9);
    JobNr = field(d, "JobNr", QStringLiteral("Job Nr"), 0, 10);
    StoneDest = list(d, "StoneDest", QStringLiteral("Destination"), 1, 0, {QStringLiteral("Erection"), QStringLiteral("Branch")});
    Edit501 = field(d, "Edit501", QStringLiteral("Destination Fee"), 1, 1);
    combobox114 = list(d, "combobox114", QStringLiteral("Graveyard"), 1, 2, {QStringLiteral("Municipal"), QStringLiteral("Private")});
    DateFun = date(d, "DateFun", QStringLiteral("Date of Funeral"), 1, 3);
    DateRec = date(d, "DateRec", QStringLiteral("Date Received"), 1, 4);
    GraveClean = list(d, "GraveClean", QStringLiteral("Grave Cleaned by"), 1, 5, {QStringLiteral("Family")});
    GraveCover = list(d, "GraveCover", QStringLiteral("Grave Covered by"), 1, 6,
                      {QStringLiteral("Brick Wall"), QStringLiteral("Concrete"), QStringLiteral("Sand"), QStringLiteral("Stone")});
    dt74 = date(d, "dt74", QStringLiteral("Collection date"), 1, 7, &ColLabel);
    Unveil = date(d, "Unveil", QStringLiteral("UnVeiling Date"), 1, 8);
    ErectDate = date(d, "ErectDate", QStringLiteral("Requested Erection Date"), 1, 9, &ErectLabel);
    ErectAddr = field(d, "ErectAddr", QStringLiteral("Erection Address"), 1, 10);
    ArrangeName = field(d, "ArrangeName", QStringLiteral("Arrangements made by"), 2, 0);
    ArrangeTel = field(d, "ArrangeTel", QStringLiteral("Telephone"), 2, 1);
    Purchaser = field(d, "Purchaser", QStringLiteral("Purchaser: Name"), 2, 2);
    PurTelW = field(d, "PurTelW", QStringLiteral("Telephone W"), 2, 3);
    PurTelH = field(d, "PurTelH", QStringLiteral("Telephone H"), 2, 4);
    PurTelC = field(d, "PurTelC", QStringLiteral("CellPhone"), 2, 5);
    StoneInv = field(d, "StoneInv", QStringLiteral("Invoice Nr"), 2, 6);
    StoneAmount = field(d, "StoneAmount", QStringLiteral("Amount"), 2, 7);
    StoneBal = field(d, "StoneBal", QStringLiteral("Balance"), 2, 8);
    StClaimed = field(d, "StClaimed", QStringLiteral("Claimed"), 3, 0);
    StAuth = field(d, "StAuth", QStringLiteral("Authorised"), 3, 1);
    StCut = field(d, "StCut", QStringLiteral("Cut"), 3, 2);
    StErect = field(d, "StErect", QStringLiteral("Erect / Collect"), 3, 3);
    // The program fills these. StoneAmount is still stored with the order, as InvAmount, but its
    // text comes from totalNow and not from typing.
    for (QLineEdit* e : {StoneInv, StoneAmount, StoneBal, StClaimed, StAuth, StCut, StErect}) e->setReadOnly(true);
    NoStockLabel = ui::label(d, "NoStockLabel", QStringLiteral("This stone is not in stock"), x(3), y(4));
    ui::setRed(NoStockLabel, true);
    AuthHereLabel = ui::captionAbove(d, QStringLiteral("Enter your auth nr here"), x(3), y(5) + 8);
    AuthHereLabel->setObjectName(QStringLiteral("AuthHereLabel"));
    StoneAuth = ui::edit(d, "StoneAuth", x(3), y(5) + 8, 100);
    StoneStockMsg = ui::label(d, "StoneStockMsg", QString(), 10, y(11));
    ui::setRed(StoneStockMsg, true);
    YardSpecial = ui::check(d, "YardSpecial", QStringLiteral("Graveyard might have special requirements"), x(2), y(9) + 2, 290);
    YardInformed = ui::check(d, "YardInformed", QStringLiteral("I have informed the client."), x(2), y(10) + 2, 290);
    StoneSaid = ui::make<QLabel>(d, "StoneSaid");
    StoneSaid->setGeometry(10, y(11) + 18, 400, 30);
    StoneSaid->setWordWrap(true);
    ui::setRed(StoneSaid);
    Button214 = ui::button(d, "Button214", QStringLiteral("Next Page"), 600, y(11) + 10, 85);
    Button6 = ui::button(d, "Button6", QStringLiteral("Cancel"), 692, y(11) + 10, 85);
    Button617 = ui::button(d, "Button617", QStringLiteral("Reset Not Paid"), x(3), y(6) + 8, 120);
    Button580 = ui::button(d, "Button580", QStringLiteral("Clear Amounts"), x(3), y(7) + 8, 120);
    Button275 = ui::button(d, "Button275", QStringLiteral("Action"), x(3), y(8) + 8, 120);

    QWidget* p = Panel127;
    // Puts a combo of 120 and an amount box of 55 side by side in one grid cell. The amount is
    // filled by itemPrice when the combo is left, and can be typed over.
    auto item = [&](const char* combo, const char* amount, const QString& caption, int col, int row, QComboBox** c, QLineEdit** a) {
        ui::captionAbove(p, caption, x(col), y(row));
        *c = ui::combo(p, combo, x(col), y(row), 120);
        *a = ui::edit(p, amount, x(col) + 124, y(row), 55);
    };
    LateFee = field(p, "LateFee", QStringLiteral("Late Fees"), 0, 0, 70);
    item("combobox115", "Edit491", QStringLiteral("Curbings, Sides"), 0, 1, &combobox115, &Edit491);
    item("combobox132", "Edit330", QStringLiteral("Curbings, Bottom"), 0, 2, &combobox132, &Edit330);
    item("combobox133", "Edit524", QStringLiteral("Curbings, Top"), 0, 3, &combobox133, &Edit524);
    item("combobox116", "Edit492", QStringLiteral("Ledger"), 0, 4, &combobox116, &Edit492);
    item("combobox117", "Edit493", QStringLiteral("Base 1 Size"), 0, 5, &combobox117, &Edit493);
    item("combobox134", "Edit525", QStringLiteral("Base 2 Size"), 0, 6, &combobox134, &Edit525);
    Edit495 = field(p, "Edit495", QStringLiteral("Additional Wording R"), 0, 7, 70);
    Edit497 = field(p, "Edit497", QStringLiteral("Additional Transport R"), 0, 8, 70);
    ObsLabel = ui::captionAbove(p, QStringLiteral("Obstruction Removal R"), x(0), y(9));
    Edit498 = ui::edit(p, "Edit498", x(0), y(9), 70);
    Edit499 = field(p, "Edit499", QStringLiteral("Angel, photo , frame R"), 0, 10, 70);
    Edit526 = field(p, "Edit526", QStringLiteral("Additional Work / Items R"), 1, 0, 70);
    AddWork = ui::edit(p, "AddWork", x(1), y(1), 175);
    OdoEst = field(p, "OdoEst", QStringLiteral("Estimate km to grave"), 1, 2, 70);
    RoadLabel = ui::captionAbove(p, QStringLiteral("Road access to grave"), x(1), y(3));
    RoadAcc = ui::edit(p, "RoadAcc", x(1), y(3), 175);
    GpsE = field(p, "GpsE", QStringLiteral("GPS Coordinates: East"), 1, 4);
    GpsS = field(p, "GpsS", QStringLiteral("South"), 1, 5);
    CheckBox402 = ui::check(p, "CheckBox402", QStringLiteral("This is  a Layby"), x(1), y(6) - 6, 150);
    LaybDate1 = date(p, "LaybDate1", QStringLiteral("First Payment"), 1, 7);
    LaybDate2 = date(p, "LaybDate2", QStringLiteral("Last Payment"), 1, 8);
    StoneName = field(p, "StoneName", QStringLiteral("Stone Wording: Name"), 2, 0, 367);
    StoneDate1 = date(p, "StoneDate1", QStringLiteral("Date Of Birth"), 2, 1);
    StoneDate2 = date(p, "StoneDate2", QStringLiteral("Date Of Death"), 3, 1);
    StoneMess = field(p, "StoneMess", QStringLiteral("Message"), 2, 2, 367);
    StoneMess2 = ui::edit(p, "StoneMess2", x(2), y(2) + 24, 367);
    MessLen = ui::label(p, "MessLen", QStringLiteral(" Message Length :"), x(2), y(3) + 12, 200);
    ui::captionAbove(p, QStringLiteral("Tombstone Comments"), x(2), y(4) + 16);
    StoneComment = ui::make<QPlainTextEdit>(p, "StoneComment");
    StoneComment->setGeometry(x(2), y(4) + 16, 367, 110);
    Button8 = ui::button(p, "Button8", QStringLiteral("Save"), 692, y(11) + 10, 85);
    Panel127Said = ui::make<QLabel>(p, "Panel127Said");
    // Under the comments, above Save: where the eye is when Save is pressed.
    Panel127Said->setGeometry(x(2), y(4) + 136, 383, 80);
    Panel127Said->setWordWrap(true);
    ui::setRed(Panel127Said);

    auto words = [&](const char* name, const QString& caption, int row) { return field(MoreWords, name, caption, 0, row, 600); };
    WordBase = words("WordBase", QStringLiteral("Writing on base"), 0);
    WordPill = words("WordPill", QStringLiteral("Writing on pillar"), 1);
    WordLedg = words("WordLedg", QStringLiteral("Wording on ledger"), 2);

    // This one table drives clearPages, showValues and values, so a field added here is cleared,
    // shown and saved together. Names and columns do not always match: TRNr is stored in AuthNo,
    // the Curbings, Bottom pair in ledger2 and ledgeam2, the Base 1 amount in erecam and the
    // destination fee in baseam. Go by the pair, not by the caption. The two graveyard boxes and
    // the layby box are not listed; showValues and values handle them by hand.
    binds_ = {{Deceased, "Deceased"},       {DecId, "decid"},          {BranchClaim, "BranchClaim"},  {TRNr, "AuthNo"},
              {BranchRef, "BranchRef"},     {StoneNr, "StoneNr"},      {Edit494, "stoneam"},          {TombDeath, "DateDeath"},
              {StoneBranch, "Branch"},      {OrderNr, "TombStoneOrder"}, {JobNr, "JobNo"},           {StoneDest, "Destination"},
              {Edit501, "baseam"},          {combobox114, "yard"},     {DateFun, "DateFun"},          {DateRec, "DateRec"},
              {GraveClean, "GraveCleaned"}, {GraveCover, "GraveCover"}, {dt74, "coldate"},           {Unveil, "UnVeilDate"},
              {ErectDate, "ErectDate"},     {ErectAddr, "ErectionAddress"}, {ArrangeName, "ArrangeName"}, {ArrangeTel, "ArrangeContact"},
              {StoneAmount, "InvAmount"},   {Purchaser, "Purchaser"},  {PurTelW, "PurTelW"},          {PurTelH, "PurTelH"},
              {PurTelC, "PurTelC"},         {StoneAuth, "stnostauth"}, {LateFee, "latefee"},          {combobox115, "curb"},
              {Edit491, "curbam"},          {combobox132, "ledger2"},  {Edit330, "ledgeam2"},         {combobox133, "ledger3"},
              {Edit524, "ledgeam3"},        {combobox116, "ledger"},   {Edit492, "ledgeam"},          {combobox117, "bass"},
              {Edit493, "erecam"},          {combobox134, "bass2"},    {Edit525, "baseam2"},          {Edit495, "wordam"},
              {Edit497, "transam"},         {Edit498, "obsam"},        {Edit499, "angam"},            {OdoEst, "odoest"},
              {RoadAcc, "roadacc"},         {Edit526, "addworkam"},    {AddWork, "addwork"},          {GpsE, "gpse"},
              {GpsS, "gpss"},               {LaybDate1, "laybdate1"},  {LaybDate2, "laybdate2"},      {StoneName, "StoneName"},
              {StoneDate1, "StoneDate1"},   {StoneDate2, "StoneDate2"}, {StoneMess, "StoneMess"},    {StoneMess2, "stonemess2"},
              {StoneComment, "Comment"},    {WordBase, "wordbase"},    {WordPill, "wordpill"},        {WordLedg, "wordledg"}};

    // A date the order does not hold shows empty, not as day 0.
    for (const auto& [widget, column] : binds_)
        if (auto* d = qobject_cast<QDateEdit*>(widget)) d->setSpecialValueText(QStringLiteral(" "));

    ui::onClick(NewStone, [this] { NewStoneClick(); });
    ui::onClick(CloseStone, [this] { CloseStoneClick(); });
    ui::onClick(ReturnStock, [this] { Button315Click(); });
    const std::pair<QRadioButton*, void (TombPan::*)()> clicks[] = {
        {WaitAuth, &TombPan::WaitAuthClick},   {WaitCut, &TombPan::WaitCutClick},         {WaitClaim, &TombPan::WaitClaimClick},
        {RadioButton3, &TombPan::RadioButton3Click}, {RadioButton15, &TombPan::RadioButton15Click}, {WaitErect, &TombPan::WaitErectClick},
        {WaitCollect, &TombPan::WaitCollectClick}, {StDone, &TombPan::StDoneClick},       {RadioButton16, &TombPan::RadioButton16Click},
        {RadioButton17, &TombPan::RadioButton17Click}};
    // clicked comes only from the operator, not from setChecked. So runQueue and TombStClick can
    // set the buttons without starting another query.
    for (const auto& [r, fn] : clicks) QObject::connect(r, &QRadioButton::clicked, this, [this, fn] { (this->*fn)(); });
    // activated is sent for a choice by the operator only, so filling the list or setting its text
    // in TombStClick does not rerun a queue.
    QObject::connect(ComboBox147, &QComboBox::activated, this, [this] { ComboBox147Change(); });
    StoneGrid->onSelectCell([this](int c, int r) { StoneGridSelectCell(c, r); });
    ui::onClick(Button214, [this] { Button214Click(); });
    ui::onClick(Button6, [this] { Button6Click(); });
    ui::onClick(Button275, [this] { Button275Click(); });
    ui::onClick(Button617, [this] { Button617Click(); });
    ui::onClick(Button580, [this] { Button580Click(); });
    Panel115 = new StepStrip(w, *this);
    buildReceipts();
    buildNoStock();
    buildPlan();
    buildSearch();
    buildPrintouts();
    buildImages();
    buildMarketing();
    buildViews();
    ui::onClick(Button8, [this] { Button8Click(); });
    onExit(Edit494, [this] { Edit494Exit(); });
    // Leaving one of these boxes adds up the order again. Prices filled in by code do not pass
    // through here, which is one reason why Button8Click takes the total afresh before saving.
    for (QLineEdit* e : {Edit491, Edit330, Edit492, Edit493, Edit525, Edit495, Edit497, Edit498, Edit499, Edit526, Edit501})
        onExit(e, [this] { Edit494Exit(); });
    onEnter(Edit524, [this] { Edit494Exit(); });
    onExit(combobox115, [this] { combobox115Exit(); });
    onExit(combobox132, [this] { combobox132Exit(); });
    onExit(combobox133, [this] { combobox133Exit(); });
    onExit(combobox116, [this] { combobox116Exit(); });
    onExit(combobox117, [this] { combobox117Exit(); });
    onExit(combobox134, [this] { combobox134Exit(); });
    ui::onChange(combobox114, [this] { combobox114Change(); });
    ui::onChange(StoneDest, [this] { StoneDestChange(); });
    onExit(StoneNr, [this] { StoneNrExit(); });
    ui::onChange(StoneMess, [this] { StoneMessChange(); });
    ui::onChange(StoneMess2, [this] { StoneMessChange(); });
    onExit(StoneMess, [this] { StoneMessExit(); });
    ui::onClick(CheckBox402, [this] { CheckBox402Click(); });
    // editingFinished comes on Enter or when the box is left, not from setDate. The three date
    // rules can therefore move each other's dates without calling one another in a circle.
    QObject::connect(Unveil, &QDateEdit::editingFinished, this, [this] { UnveilExit(); });
    QObject::connect(ErectDate, &QDateEdit::editingFinished, this, [this] { ErectDateExit(); });
    QObject::connect(dt74, &QDateEdit::editingFinished, this, [this] { dt74Exit(); });
}

TombPan::~TombPan() = default;

// Any tombstone right, as the users row holds it at the press.
bool TombPan::mayOpen() { return allow::anyRight(w.session, {R::View, R::New, R::Authorise, R::Cut, R::Erect, R::Receipt}).isEmpty(); }

// ismemb_ comes from the stored row in showValues, or is N for a cash sale, so the result belongs
// to the order last put on the pages.
QString TombPan::member() const { return T::orderMember(ismemb_); }

// The branch as stored, not as the box now reads, so choosing another branch on the page does not
// change whose order it is. Only an order stored without a branch falls back on the box.
// Button8Click tests this branch and the chosen one.
QString TombPan::orderBranch() const { return branch_.trimmed().isEmpty() ? StoneBranch->currentText() : branch_; }

// The text goes to the labels of both pages, so it is seen whichever of them is in front; an empty
// text clears both. With a field given, the tab that holds it is brought forward before it takes
// the focus, so the cursor lands where the operator can see it.
void TombPan::say(const QString& text, QWidget* field) {
    StoneSaid->setText(text);
    Panel127Said->setText(text);
    if (!field) return;
    for (QWidget* page : {StoneDet, Panel127, MoreWords})
        if (page->isAncestorOf(field)) StonePages->setCurrentWidget(page);
    field->setFocus();
}

// ---- the list side ----

void TombPan::TombStClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!mayOpen()) {
            dialogs::message(QStringLiteral("The tombstones need one of the rights \"View Tombstones\" to \"TombStone Receipt\"."));
            return;
        }
        // tombchst turns true once headOfficeExtras has worked out the stock warning in this
        // session. From then on the text is kept, because it will not be worked out again.
        if (!s.tombchst) StockWarn->clear();
        StonePages->hide();
        hideSteps();
        StoneSaid->clear();
        SearchNotFound->hide();
        SearchSaid->clear();
        for (QWidget* p : {static_cast<QWidget*>(Panel120), static_cast<QWidget*>(Panel103), static_cast<QWidget*>(PolicyInfo),
                           static_cast<QWidget*>(Panel131)})
            p->hide();
        StockWarn->show();
        shows::visible(ReturnStock, s, kReturnRight);
        if (s.headOfficeLike()) {
            ComboBox147->setEnabled(true);
            ComboBox147->setEditText(QStringLiteral("All"));
        } else {
            // An operator outside head office is held to the own branch by this locked filter:
            // every list query of the panel takes its branch from ComboBox147's text.
            ComboBox147->setEnabled(false);
            ComboBox147->setEditText(s.UserBranch);
        }
        WaitClaim->setVisible(!kBranchTowns.contains(s.UserBranch));
        StoneNew = false;
        // No button checked means the opening list, and refillList reads it the same way.
        for (QRadioButton* r : radios_) r->setChecked(false);
        StoneGrid->setHeadings({QStringLiteral("ID"), QStringLiteral("Deceased"), QStringLiteral("Death Date"), QStringLiteral("Stone Nr."),
                                QStringLiteral("Erection Date"), QStringLiteral("Branch"), QStringLiteral("Auth Nr.")});
        // The branch lists first: the filter's text must survive their fill.
        if (StoneBranch->count() < 2) {
            const QString text = ComboBox147->currentText();
            QStringList names;
            // Read only while the list holds fewer than two names, so normally once for the life
            // of the panel. A branch added to the table later is not in the boxes until the panel
            // is built anew.
            for (const db::Row& r : w.db().query(QStringLiteral("select branchname from branch order by branchname"))) names << r.str(u"branchname");
            StoneBranch->clear();
            StoneBranch->addItems(names);
            StoneBranch->setCurrentIndex(-1);
            ComboBox147->clear();
            ComboBox147->addItems(names);
            // clear() also emptied the filter's edit text, and the list query just below reads
            // that text.
            ComboBox147->setEditText(text);
        }
        ShowStoneGrid(T::queueQuery(T::Queue::Opening, ComboBox147->currentText(), sysinfo::today()));
        headOfficeExtras();
        w.openPanel(this);
    });
}

// Two separate extras: the stock grid for Head Office and Workshop at every opening, and the
// shortage warning for head office users once a session. Without the stock subsystem it leaves
// early with tombchst still unset, so the warning is tried again at the next opening.
void TombPan::headOfficeExtras() {
    const Session& s = w.session;
    const bool grid = s.UserBranch == QLatin1String("Head Office") || s.UserBranch == QLatin1String("Workshop");
    const bool warn = s.headOfficeLike() && !s.tombchst;
    StoneStock->setVisible(grid);
    // The figures read the stock subsystem's table.
    if (!w.get<StockApi>()) return;
    // The rows are collected only when the grid is on show; otherwise stockFigures gets a null
    // pointer in their place.
    ui::GridBlock rows = grid ? StoneStock->block() : ui::GridBlock();
    const T::StockFigures f = T::stockFigures(w.db(), warn, grid ? &rows : nullptr);
    if (warn) {
        if (!f.warning.isEmpty()) StockWarn->setText(f.warning);
        // Set even when there was nothing to warn about, so the check is done once and not at
        // every opening.
        w.session.tombchst = true;
    }
    if (grid) StoneStock->fill(std::move(rows));
}

void TombPan::ShowStoneGrid(const T::ListQuery& q) {
    // Streamed into the grid as the server sends it, each distinct date formatted once.
    static const std::vector<ui::Show> shows = {ui::text(QStringLiteral("tranid")),  ui::text(QStringLiteral("Deceased")),
                                                ui::date(QStringLiteral("DateDeath")), ui::text(QStringLiteral("StoneNr")),
                                                ui::date(QStringLiteral("ErectDate")), ui::text(QStringLiteral("Branch")),
                                                ui::text(QStringLiteral("AuthNo"))};
    // The shows list above names one source column for each grid column, from left to right.
    // Moving one means moving its heading and width as well.
    StoneGrid->fill(w.db(), q.sql, q.params, shows);
}

void TombPan::runQueue(T::Queue q, QRadioButton* radio) {
    w.guard("TombPan::runQueue", [&] {
        w.session.touch();
        // The buttons do not exclude one another by themselves, so the other nine are unchecked
        // here.
        for (QRadioButton* r : radios_) r->setChecked(r == radio);
        ShowStoneGrid(T::queueQuery(q, ComboBox147->currentText(), sysinfo::today()));
    });
}

// Runs again the list that is on show, without changing the buttons. It has no guard of its own,
// so a failure goes up to the caller; refillAfter hands it to afterSave for that reason.
void TombPan::refillList() {
    const std::pair<QRadioButton*, T::Queue> queues[] = {
        {WaitAuth, T::Queue::WaitAuth},       {WaitCut, T::Queue::WaitCut},         {WaitClaim, T::Queue::WaitClaim},
        {RadioButton3, T::Queue::ToDo},       {RadioButton15, T::Queue::ToTransport}, {WaitErect, T::Queue::ToErect},
        {WaitCollect, T::Queue::ToCollect},   {StDone, T::Queue::Erected},          {RadioButton16, T::Queue::ReturnToWorkshop},
        {RadioButton17, T::Queue::BackAtWorkshop}};
    // Stands when no button is checked, as after TombStClick.
    T::Queue q = T::Queue::Opening;
    for (const auto& [radio, queue] : queues)
        if (radio->isChecked()) q = queue;
    ShowStoneGrid(T::queueQuery(q, ComboBox147->currentText(), sysinfo::today()));
}

void TombPan::refillAfter(const QString& saved) {
    // By now the save is done, so the text says that first and names only the list as failed. An
    // operator told just of an error might enter the order a second time.
    w.afterSave(saved + QStringLiteral(", but the list was not read again"), [&] { refillList(); });
}

// Each handler ties a button to its queue. refillList holds the same pairs again, so a new queue
// has to go into both, or the list would jump to another queue after a save.
void TombPan::WaitAuthClick() { runQueue(T::Queue::WaitAuth, WaitAuth); }
void TombPan::WaitCutClick() { runQueue(T::Queue::WaitCut, WaitCut); }
void TombPan::WaitClaimClick() { runQueue(T::Queue::WaitClaim, WaitClaim); }
void TombPan::RadioButton3Click() { runQueue(T::Queue::ToDo, RadioButton3); }
void TombPan::RadioButton15Click() { runQueue(T::Queue::ToTransport, RadioButton15); }
void TombPan::WaitErectClick() { runQueue(T::Queue::ToErect, WaitErect); }
void TombPan::WaitCollectClick() { runQueue(T::Queue::ToCollect, WaitCollect); }
void TombPan::StDoneClick() { runQueue(T::Queue::Erected, StDone); }
void TombPan::RadioButton16Click() { runQueue(T::Queue::ReturnToWorkshop, RadioButton16); }
void TombPan::RadioButton17Click() { runQueue(T::Queue::BackAtWorkshop, RadioButton17); }

void TombPan::ComboBox147Change() {
    // The two workshop-return lists keep their rows until clicked again.
    const std::pair<QRadioButton*, void (TombPan::*)()> rerun[] = {
        {WaitAuth, &TombPan::WaitAuthClick},   {WaitCut, &TombPan::WaitCutClick},         {WaitClaim, &TombPan::WaitClaimClick},
        {RadioButton3, &TombPan::RadioButton3Click}, {RadioButton15, &TombPan::RadioButton15Click}, {WaitErect, &TombPan::WaitErectClick},
        {WaitCollect, &TombPan::WaitCollectClick}, {StDone, &TombPan::StDoneClick}};
    for (const auto& [r, fn] : rerun)
        if (r->isChecked()) {
            (this->*fn)();
            // runQueue leaves at most one button checked, so there is nothing more to look for.
            return;
        }
}

void TombPan::CloseStoneClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        // The panel is closed before the audit line is written, so a failed write cannot keep it
        // open.
        w.closePanel(this);
        audit::write(w.db(), w.session, QStringLiteral("Tombstone exit."));
    });
}

// ---- the order pages ----

void TombPan::fillItemLists() {
    auto* stock = w.get<StockApi>();
    if (!stock) return;
    const std::pair<QString, std::vector<QComboBox*>> lists[] = {{QStringLiteral("BA0"), {combobox117, combobox134}},
                                                                 {QStringLiteral("LE0"), {combobox116}},
                                                                 {QStringLiteral("CU0"), {combobox115, combobox132, combobox133}}};
    QStringList wanted;
    // The boxes of a group are filled together, so the first one speaks for all. A group that got
    // fewer than two items is read again next time.
    for (const auto& [prefix, boxes] : lists)
        if (boxes.front()->count() < 2) wanted << prefix;
    if (wanted.isEmpty()) return;
    // The three lists from one read of the stock.
    QHash<QString, QStringList> items;
    // The upper-cased first three characters are the key: a code "ba012" goes under "BA0", and the
    // lookup below finds it whatever case the stock table uses.
    for (const stock::Row& r : stock->rowsByCodePrefixes(w.db(), wanted)) items[r.code.left(3).toUpper()] << r.description;
    for (const auto& [prefix, boxes] : lists) {
        if (!wanted.contains(prefix)) continue;
        for (QComboBox* b : boxes) {
            // clear() would also wipe what stands in the box, so the text is kept and put back
            // after the fill.
            const QString text = b->currentText();
            b->clear();
            b->addItems(items.value(prefix));
            b->setEditText(text);
        }
    }
}

// More than a display matter: saveNew takes a visible StoneAuth to mean that the order needs a
// no-stock number. Showing or hiding these three changes what is demanded at saving.
void TombPan::showNoStock(bool shown) {
    NoStockLabel->setVisible(shown);
    AuthHereLabel->setVisible(shown);
    StoneAuth->setVisible(shown);
}

// The amount boxes stay open, but Button8 is in the list too, so while the lock is on there is no
// Save to press. NewStoneClick and showOrder set the lock again for each order.
void TombPan::lockIdentity(bool locked) {
    for (QWidget* c : std::initializer_list<QWidget*>{Deceased, StoneNr, BranchClaim, BranchRef, TombDeath, StoneBranch, StoneDest, Purchaser,
                                                      PurTelW, PurTelH, PurTelC, DateFun, DateRec, ErectAddr, ErectDate, GraveClean,
                                                      GraveCover, Unveil, StoneName, StoneDate1, StoneDate2, StoneMess, StoneMess2, Button8})
        c->setEnabled(!locked);
}

// Empties the pages before another order is put on them. The date boxes keep their days, so the
// caller must set each one: showValues does it from the row, NewStoneClick with today's date. It
// also hides the order's buttons, and showOrder brings back those that apply.
void TombPan::clearPages() {
    for (const auto& [widget, column] : binds_) {
        if (auto* e = qobject_cast<QLineEdit*>(widget)) e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(widget)) {
            c->setCurrentIndex(-1);
            // When the index was already -1 the call above changes nothing, and text typed by hand
            // would stay in the box.
            if (c->isEditable()) c->setEditText(QString());
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) m->clear();
    }
    // These are not in binds_, so the loop above does not reach them.
    for (QLineEdit* e : {StoneInv, StoneBal, StClaimed, StAuth, StCut, StErect}) e->clear();
    StoneStockMsg->clear();
    say(QString());
    // markRed only ever turns a date red; this is where the colour goes away again.
    for (QDateEdit* e : {ErectDate, dt74}) e->setStyleSheet(QString());
    ui::setColor(RoadLabel, "black");
    ui::setColor(ObsLabel, "black");
    ui::setColor(MessLen, "black");
    MessLen->setText(QStringLiteral(" Message Length :"));
    hideSteps();
    for (QPushButton* b : {Button275, Button617, Button580, NewTombRec, Button10, Button332, Button365, Button616, Button225}) b->hide();
    TombReceipt->hide();
    StoneRecGrid->setVisible(false);
    Panel133->hide();
    Panel24->hide();
}

void TombPan::hideSteps() {
    Panel115->ActNow->hide();
    Panel115->hide();
    TombReceipt->hide();
    StoneRecGrid->setVisible(false);
}

// An erection shows the erection date, a branch delivery the collection date. With any other text,
// such as none chosen yet, both are hidden.
void TombPan::showDates() {
    const QString dest = StoneDest->currentText();
    const bool erection = dest.compare(QLatin1String("Erection"), Qt::CaseInsensitive) == 0;
    const bool branch = dest.compare(QLatin1String("Branch"), Qt::CaseInsensitive) == 0;
    ErectDate->setVisible(erection);
    ErectLabel->setVisible(erection);
    dt74->setVisible(branch);
    ColLabel->setVisible(branch);
}

// Sets up blank pages for a cash sale. Nothing is stored until Button8Click; StoneNew and a
// StoneRow of 0 mark the order as not yet on file.
void TombPan::NewStoneClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (!allow::may(QStringLiteral("take a cash sale"), {allow::right(s, R::New)})) return;
        showNoStock(false);
        // The lists are filled before the pages are cleared, because the fill puts the old text
        // back into the combos and clearPages then removes it.
        fillItemLists();
        clearPages();
        const QDate today = sysinfo::today();
        for (QDateEdit* e : {TombDeath, DateFun, DateRec, ErectDate, Unveil, dt74, StoneDate1, StoneDate2, LaybDate1}) setDate(e, today);
        // Six months on. Where the month is shorter Qt takes its last day, so 31 August gives the
        // last day of February.
        setDate(LaybDate2, today.addMonths(6));
        CheckBox402->setChecked(false);
        for (QCheckBox* c : {YardSpecial, YardInformed}) {
            // Unticked and hidden; combobox114Change shows them once a municipal graveyard is
            // chosen.
            c->setChecked(false);
            c->hide();
        }
        showDates();
        shows::enabled(LateFee, s, kLateFeeRight);
        // A new order has no authorisation yet, so its numbers stay closed whatever rights the
        // operator has.
        for (QLineEdit* e : {TRNr, OrderNr, JobNr}) e->setEnabled(false);
        lockIdentity(false);
        // Taken after the clearing, so at saving only what was typed since then counts as a change
        // of the guarded fields.
        opened_ = guardedTexts();
        Button8->setEnabled(true);
        StonePages->setTabVisible(StonePages->indexOf(MoreWords), false);
        // A cash sale has no member and no member's stone. Left over from the order shown before,
        // these would be saved as this order's member and would change its stone price.
        ismemb_ = QStringLiteral("N");
        membstone_.clear();
        branch_.clear();
        StoneRow = 0;
        extras_.clear();
        // Sends Button8Click to saveNew and makes StoneNrExit price the stone as a new one.
        StoneNew = true;
        StonePages->show();
        StonePages->raise();
        StonePages->setCurrentWidget(StoneDet);
    });
}

void TombPan::StoneGridSelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        LateFee->clear();
        StoneStockMsg->clear();
        for (QCheckBox* c : {YardSpecial, YardInformed}) c->hide();
        // Row 0 holds the headings. An empty line gives key 0, since toLongLong returns 0 for text
        // that is no number, and is left out just below.
        if (row < 1 || row >= StoneGrid->rowCount()) return;
        const qlonglong key = StoneGrid->cell(0, row).toLongLong();
        if (key <= 0) return;
        if (!mayOpen()) {
            dialogs::message(QStringLiteral("Opening an order needs one of the rights \"View Tombstones\" to \"TombStone Receipt\"."));
            return;
        }
        fillItemLists();
        // The order is read from the database by its key and not taken from the grid, whose rows
        // may be old. No result means it has gone since the list was read.
        const auto r = T::open(w.db(), s, key);
        if (!r) {
            closeOrder();
            dialogs::message(QStringLiteral("Order %1 is no longer on file.").arg(key));
            return;
        }
        showOrder(*r, false);
    });
}

// Leaves no order behind: with StoneRow 0 and StoneNew false, Button8Click has nothing to save and
// returns.
void TombPan::closeOrder() {
    StonePages->hide();
    hideSteps();
    for (QWidget* p : {static_cast<QWidget*>(Panel24), static_cast<QWidget*>(Panel133), static_cast<QWidget*>(Panel131),
                       static_cast<QWidget*>(PolicyInfo), static_cast<QWidget*>(Panel103)})
        p->hide();
    StoneRow = 0;
    StoneNew = false;
    extras_.clear();
}

// Puts a stored order on the pages. searched is false when it comes from the list; when true,
// missing dates are filled in, a late fee may be set and the search's own count of open orders is
// used. The steps depend on their order: clear, show the row, then the defaults on top, and the
// guarded texts noted last.
void TombPan::showOrder(const db::Row& r, bool searched) {
    Session& s = w.session;
    StoneRow = r.toInt(u"tranid");
    StoneNew = false;
    clearPages();
    // Has to come before showValues, which only ever turns the no-stock boxes on.
    showNoStock(false);
    showValues(r);
    if (searched) {
        // An order made from a claim has no dates of its own yet: the search's.
        const QDate today = sysinfo::today();
        const std::pair<QDateEdit*, QDate> defaults[] = {
            {DateRec, today}, {Unveil, today.addDays(31)}, {ErectDate, today.addDays(31)}, {dt74, today.addDays(31)}};
        // Only a date still empty is filled. A date stored with the order is left as it is.
        for (const auto& [edit, day] : defaults)
            if (edit->date() == ui::kFirstDate) setDate(edit, day);
    }
    Panel115->load(r);
    Button275->show();
    Button225->show();
    // An unpaid order not yet authorised, wanted within the month, may lose its claim.
    const QString balance = r.str(u"balance");
    const QDate col = r.date(u"coldate");
    // The limit is open: a collection date 29 days ahead still passes, one 30 days ahead does not,
    // and a past date passes. An empty balance or "0" hides the button.
    Button617->setVisible(senior() && !balance.isEmpty() && balance != QLatin1String("0") && col.isValid() &&
                          col < sysinfo::today().addDays(30) && r.str(u"AuthName") == QLatin1String("None"));
    Button580->setVisible(senior());
    receiptsOnOpen(r);
    planOnOpen(r);
    MgmtMemo->setPlainText(r.str(u"mancomm"));
    {
        // The keys of what the boxes show choose the columns taken from the row, so both maps have
        // the same keys when they go to extras_.
        const edits::Values shown = extrasShown();
        edits::Values stored;
        for (auto it = shown.begin(); it != shown.end(); ++it) stored.insert(it.key(), r.str(it.key()));
        extras_.fill(stored, shown);
    }
    for (QWidget* p : {static_cast<QWidget*>(PolicyInfo), static_cast<QWidget*>(Panel131), static_cast<QWidget*>(Panel133),
                       static_cast<QWidget*>(Panel103)})
        p->hide();
    StonePages->setTabVisible(StonePages->indexOf(MoreWords), true);
    shows::enabled(LateFee, s, kLateFeeRight);
    if (searched) {
        // The fee for an old funeral; an order without one keeps what it holds.
        const QString fee = T::lateFee(StoneNr->text(), T::lateFeeTier(r.date(u"DateFun"), sysinfo::today()));
        if (!fee.isEmpty()) LateFee->setText(fee);
    }
    const QString auth = r.str(u"AuthName");
    // A claim counts from six characters on, so a "None" of four letters is no claim. The
    // authorisation numbers open only between the claim and the authorisation.
    const bool unauthorised = r.str(u"Claimed").size() >= 6 && auth == QLatin1String("None");
    for (QLineEdit* e : {TRNr, OrderNr, JobNr}) shows::enabled(e, s, kAuthRight, unauthorised);
    // A branch town can still open an authorised order, but only to look at it.
    lockIdentity(auth != QLatin1String("None") && kBranchTowns.contains(s.UserBranch));
    if (s.headOfficeLike()) {
        const QString nr = r.str(u"StoneNr");
        auto* stock = w.get<StockApi>();
        // No stock subsystem and an unknown stone number both end as nothing on hand, and so as
        // the first message below.
        const auto row = stock ? stock->find(w.db(), {stock::By::Code, nr, {}}) : std::nullopt;
        const int onHand = row ? row->onHand : 0;
        // The search counts every uncut order of the stone, the grid the authorised ones.
        const qlonglong open = searched && r.has(u"uncutforstone") ? r.toInt(u"uncutforstone") : r.toInt(u"openforstone") + 1;
        // With 2 on hand and an openforstone of 2, open is 2 + 1 = 3 and the stock is too small;
        // with an openforstone of 1 it is 2 and no message appears.
        if (onHand == 0) StoneStockMsg->setText(QStringLiteral("This stone is not in stock !"));
        else if (open > onHand) StoneStockMsg->setText(QStringLiteral("Not enough stock for this stone !"));
    }
    showDates();
    // showDates hides both dates for an order without either destination. The erection date is
    // brought back here, so that such an order still shows one.
    if (StoneDest->currentText().compare(QLatin1String("Branch"), Qt::CaseInsensitive) != 0 &&
        StoneDest->currentText().compare(QLatin1String("Erection"), Qt::CaseInsensitive) != 0) {
        ErectDate->show();
        ErectLabel->show();
    }
    Button616->setVisible(!balance.isEmpty() && balance != QLatin1String("0"));
    shows::visible(Button365, s, kPrintOrderRight);
    if (s.UserBranch == QLatin1String("Workshop") || s.UserBranch == QLatin1String("Head Office") || s.UserBranch == QLatin1String("Finance"))
        Button332->show();
    StonePages->show();
    StonePages->raise();
    StonePages->setCurrentWidget(StoneDet);
    // Last of all, so that the stored numbers and a late fee filled in above are the starting
    // point. Taken earlier, the program's own fee would look like a change by the operator.
    opened_ = guardedTexts();
}

// The way back from values: each column goes to its widget by the widget's type. It also loads the
// state that belongs to the order but has no box in binds_: branch_, ismemb_, membstone_, the
// graveyard ticks and the layby mark.
void TombPan::showValues(const db::Row& r) {
    for (const auto& [widget, column] : binds_) {
        const QString col = QString::fromLatin1(column);
        if (auto* d = qobject_cast<QDateEdit*>(widget)) setDate(d, r.date(col));
        else if (auto* e = qobject_cast<QLineEdit*>(widget)) e->setText(r.str(col));
        else if (auto* c = qobject_cast<QComboBox*>(widget)) ui::choose(c, r.str(col));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) m->setPlainText(r.str(col));
    }
    StoneBal->setText(r.str(u"balance"));
    stepFields(r);
    // Kept apart from the StoneBranch box, which the operator may change; orderBranch judges the
    // right to change the order by this one.
    branch_ = r.str(u"Branch");
    const QString osize = r.str(u"osize");
    // osize holds two marks side by side, first the special requirements, then the client
    // informed: "10" ticks only the first. Any character but 0 counts as a tick, and a missing one
    // as none.
    YardSpecial->setChecked(osize.size() > 0 && osize.at(0) != QLatin1Char('0'));
    YardInformed->setChecked(osize.size() > 1 && osize.at(1) != QLatin1Char('0'));
    // An order stored with a no-stock number of six characters or more shows its number again.
    if (r.str(u"stnostauth").size() > 5) showNoStock(true);
    {
        // With the signals blocked, loading the mark cannot set off the layby rule and replace the
        // dates just read from the order.
        const QSignalBlocker b(CheckBox402);
        CheckBox402->setChecked(r.str(u"layb") == QLatin1String("Y"));
    }
    ismemb_ = r.str(u"ismemb");
    membstone_ = r.str(u"membstone");
    MemberNo->setText(ismemb_);
    MemberStone->setText(membstone_);
    // Only the length and its colour are taken here. The wording charge that may come with them is
    // applied by StoneMessChange.
    const T::Inscription i = T::inscription(StoneNr->text(), StoneMess->text(), StoneMess2->text(), StoneName->text());
    MessLen->setText(QStringLiteral("Message Length : %1").arg(i.L));
    ui::setColor(MessLen, i.red ? "red" : "black");
}

// These five are kept out of binds_, so values does not send them with an ordinary save.
void TombPan::stepFields(const db::Row& r) {
    StoneInv->setText(r.str(u"InvNr"));
    StClaimed->setText(r.str(u"Claimed"));
    StAuth->setText(r.str(u"AuthName"));
    StCut->setText(r.str(u"StoneCut"));
    StErect->setText(r.str(u"StoneErect"));
}

// Called after a step is stored: the page takes over the operator's name without reading the order
// again, and then the list is refreshed. Steps not named in the switch change no box but still
// refresh the list.
void TombPan::stepTaken(T::Step step, const QString& invNr) {
    const QString& name = w.session.UserName;
    switch (step) {
    case T::Step::Claim: StClaimed->setText(name); break;
    case T::Step::Authorise:
        StAuth->setText(name);
        StoneInv->setText(invNr);
        // An authorised order keeps its claim, and a branch town may no longer change it.
        Button617->hide();
        // The same rule showOrder applies when opening an authorised order, so the page does not
        // have to be reopened for it to hold.
        lockIdentity(kBranchTowns.contains(w.session.UserBranch));
        break;
    case T::Step::Cut: StCut->setText(name); break;
    case T::Step::Erect: StErect->setText(name); break;
    default: break;
    }
    refillAfter(QStringLiteral("The step on tombstone order %1 is stored").arg(StoneRow));
}

// Collects the pages for T::insert and T::update, keyed by column name. StoneAmount is read as it
// stands, so the total must be put in it before this is called. An empty date goes out as
// ui::kFirstDate.
T::Values TombPan::values() const {
    T::Values v;
    for (const auto& [widget, column] : binds_) {
        const QString col = QString::fromLatin1(column);
        if (auto* d = qobject_cast<QDateEdit*>(widget)) v.insert(col, dateOf(d));
        else if (auto* e = qobject_cast<QLineEdit*>(widget)) v.insert(col, e->text());
        else if (auto* c = qobject_cast<QComboBox*>(widget)) v.insert(col, c->currentText());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) v.insert(col, m->toPlainText());
    }
    // First mark special requirements, second client informed, as showValues reads them: only the
    // first ticked gives "10".
    v.insert(QStringLiteral("osize"), QString(YardSpecial->isChecked() ? QLatin1Char('1') : QLatin1Char('0')) +
                                          (YardInformed->isChecked() ? QLatin1Char('1') : QLatin1Char('0')));
    v.insert(QStringLiteral("layb"), CheckBox402->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    return v;
}

// The amounts that make up the order's total. The captions serve as keys, since totalNow finds a
// refused field by its caption, so no two may be alike. An amount box left out here would be
// stored with the order but missing from its total.
std::vector<std::pair<QString, QLineEdit*>> TombPan::amountFields() const {
    return {{QStringLiteral("Stone Cost"), Edit494},
            {QStringLiteral("Curbings, Sides"), Edit491},
            {QStringLiteral("Ledger"), Edit492},
            {QStringLiteral("Base 1 Size"), Edit493},
            {QStringLiteral("Additional Wording R"), Edit495},
            {QStringLiteral("Additional Transport R"), Edit497},
            {QStringLiteral("Obstruction Removal R"), Edit498},
            {QStringLiteral("Angel, photo , frame R"), Edit499},
            {QStringLiteral("Destination Fee"), Edit501},
            {QStringLiteral("Curbings, Bottom"), Edit330},
            {QStringLiteral("Curbings, Top"), Edit524},
            {QStringLiteral("Base 2 Size"), Edit525},
            {QStringLiteral("Additional Work / Items R"), Edit526},
            {QStringLiteral("Late Fees"), LateFee}};
}

// The total of the amounts as they stand; a refusal names the field (and
// puts the cursor in it when `focus`).
std::optional<qint64> TombPan::totalNow(bool focus) {
    std::vector<std::pair<QString, QString>> fields;
    const auto amounts = amountFields();
    for (const auto& [caption, e] : amounts) fields.emplace_back(caption, e->text());
    // One amount that cannot be used refuses the whole total; t.sum is then empty and badField
    // holds the caption of that box.
    const T::Total t = T::total(fields);
    if (t.sum) return t.sum;
    QLineEdit* bad = nullptr;
    for (const auto& [caption, e] : amounts)
        if (caption == t.badField) bad = e;
    // The text always goes to the labels; the focus is moved only on request, because a box being
    // left must not fight the one being entered.
    say(T::totalRefusal(t), focus ? bad : nullptr);
    return std::nullopt;
}

void TombPan::Edit494Exit() {
    w.session.touch();
    // No focus is asked for, as the operator is just moving to another field.
    const std::optional<qint64> sum = totalNow(false);
    if (!sum) {
        // totalNow has just put the reason in StoneSaid, so it is read from there. StoneAmount
        // keeps the last good total.
        dialogs::error(StoneSaid->text());
        return;
    }
    StoneAmount->setText(QString::number(*sum));
}

// Looks up the price of the chosen item and overwrites the amount, including one typed by hand. An
// empty item costs 0, and so does any item without the stock subsystem. The order's total is not
// touched here.
void TombPan::itemPrice(QComboBox* item, QLineEdit* amount) {
    w.guard("TombPan::itemPrice", [&] {
        w.session.touch();
        const QString text = item->currentText();
        if (text.isEmpty()) {
            amount->setText(QStringLiteral("0"));
            return;
        }
        auto* stock = w.get<StockApi>();
        amount->setText(QString::number(stock ? T::itemRands(w.db(), *stock, text) : 0));
    });
}

void TombPan::combobox115Exit() { itemPrice(combobox115, Edit491); }
void TombPan::combobox132Exit() { itemPrice(combobox132, Edit330); }
void TombPan::combobox133Exit() { itemPrice(combobox133, Edit524); }
void TombPan::combobox116Exit() { itemPrice(combobox116, Edit492); }
void TombPan::combobox117Exit() { itemPrice(combobox117, Edit493); }
void TombPan::combobox134Exit() { itemPrice(combobox134, Edit525); }

// Hiding leaves the ticks as they are. Button8Click asks for them only while the graveyard is
// Municipal.
void TombPan::combobox114Change() {
    const bool municipal = combobox114->currentText() == QLatin1String("Municipal");
    YardSpecial->setVisible(municipal);
    YardInformed->setVisible(municipal);
}

void TombPan::StoneDestChange() {
    w.session.touch();
    const bool erection = StoneDest->currentText().compare(QLatin1String("Erection"), Qt::CaseInsensitive) == 0;
    // Each change of the destination sets the fee anew, 700 for an erection and 0 otherwise, over
    // anything typed there.
    Edit501->setText(erection ? QStringLiteral("700") : QStringLiteral("0"));
    Button8->setEnabled(true);
    showDates();
    // After showDates, so the rule works on the date box that has just come into view.
    erectionRule();
}

// Tidies the stone number and fills in its cost, in two ways. A new order must name a stone from
// the stock list and may call up the no-stock box. A stored order only gets a new cost, and an
// unknown number is left standing without one.
void TombPan::StoneNrExit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (StoneNr->text().trimmed().isEmpty()) return;
        auto* stock = w.get<StockApi>();
        if (!stock) return;
        const QString code = T::stoneCode(StoneNr->text(), StoneNew);
        StoneNr->setText(code);
        if (StoneNew) {
            const T::Stone st = T::stone(w.db(), *stock, code);
            if (!st.found) {
                // The unknown number is removed, so it cannot be saved with the order by mistake;
                // the message still names it.
                StoneNr->clear();
                say(QStringLiteral("Stone %1 is not in the stock list.").arg(code));
                return;
            }
            Edit494->setText(QString::number(st.rands));
            // Once shown for this order the authorisation stays asked for.
            if (st.free <= 0) showNoStock(true);
            return;
        }
        const auto row = stock->find(w.db(), {stock::By::Code, code, {}});
        if (!row) return;
        // A changed stone on a stored order changes its cost, not the whole total.
        qint64 cost = T::sellRands(row->code, row->sellPrice);
        if (ismemb_ == QLatin1String("Y")) {
            // A member who keeps the stone of the own policy pays nothing for it.
            if (membstone_.compare(code, Qt::CaseInsensitive) == 0) cost = 0;
            else {
                const auto own = stock->find(w.db(), {stock::By::Code, membstone_, {}});
                // For another stone, upgradeCost works from the two selling prices. If the
                // member's own stone is not found in the stock, its price goes in as 0.
                cost = T::upgradeCost(cost, own ? T::sellRands(own->code, own->sellPrice) : 0);
            }
        }
        Edit494->setText(QString::number(cost));
        // The cost was set by code and not typed, so the total has to be redone here.
        Edit494Exit();
    });
}

void TombPan::StoneMessChange() {
    // Three characters are taken as the bare number: "123" becomes "ST123". That has five, so the
    // next keystroke does not add the letters again.
    if (StoneNr->text().size() == 3) StoneNr->setText(QStringLiteral("ST") + StoneNr->text());
    const T::Inscription i = T::inscription(StoneNr->text(), StoneMess->text(), StoneMess2->text(), StoneName->text());
    MessLen->setText(QStringLiteral("Message Length : %1").arg(i.L));
    ui::setColor(MessLen, i.red ? "red" : "black");
    // wordCharge is empty when the wording sets no charge, and then the amount in the box stays as
    // it was.
    if (i.wordCharge) Edit495->setText(QString::number(*i.wordCharge));
}

void TombPan::StoneMessExit() {
    if (T::messageTooLong(StoneNr->text(), StoneMess->text(), StoneMess2->text())) {
        MessLen->setText(QStringLiteral("Message too long !"));
        ui::setRed(MessLen);
        // Puts the operator back in the message, so a text that is too long is noticed before
        // moving on.
        StoneMess->setFocus();
    }
}

void TombPan::CheckBox402Click() {
    w.session.touch();
    const bool on = CheckBox402->isChecked();
    Button214->setEnabled(true);
    if (on) {
        // A layby takes its three dates from the last payment, so LaybDate2 should be right before
        // the box is ticked; changing it later does not move them.
        const T::Dates d = T::layby(dateOf(LaybDate2));
        setDate(dt74, d.collect);
        setDate(ErectDate, d.erect);
        setDate(Unveil, d.unveil);
    }
    // The dates are locked while the layby stands. Unticking opens them again but does not bring
    // back the earlier days.
    for (QDateEdit* e : {dt74, ErectDate, Unveil}) e->setEnabled(!on);
}

namespace {
T::Dates datesOf(QDateEdit* unveil, QDateEdit* erect, QDateEdit* collect) {
    T::Dates d;
    d.unveil = unveil->date();
    d.erect = erect->date();
    d.collect = collect->date();
    return d;
}
// There is no way back to black here, so a date once marked stays red until clearPages.
void markRed(QDateEdit* e, bool red) {
    if (red) e->setStyleSheet(QStringLiteral("QDateEdit { color: red; }"));
}
}  // namespace

// Head Office may choose any date. For other branches the rule gets today and all three dates, and
// all three are written back, because a new unveiling date can move the others.
void TombPan::UnveilExit() {
    if (w.session.UserBranch == QLatin1String("Head Office")) return;
    const T::Dates d = T::unveilLeft(sysinfo::today(), datesOf(Unveil, ErectDate, dt74));
    setDate(Unveil, d.unveil);
    setDate(ErectDate, d.erect);
    setDate(dt74, d.collect);
}

// Takes only the erection date and its colour from the result. It runs when that date is left and
// also when the destination changes, since an untouched date can become wrong through the
// destination alone.
void TombPan::erectionRule() {
    if (w.session.UserBranch == QLatin1String("Head Office") || StoneDest->currentText() != QLatin1String("Erection")) return;
    const T::Dates d = T::erectLeft(sysinfo::today(), datesOf(Unveil, ErectDate, dt74));
    setDate(ErectDate, d.erect);
    markRed(ErectDate, d.erectRed);
}

void TombPan::ErectDateExit() { erectionRule(); }

// The counterpart for a collection at the branch. Unlike erectionRule it also writes back the
// erection and unveiling dates.
void TombPan::dt74Exit() {
    if (w.session.UserBranch == QLatin1String("Head Office")) return;
    const T::Dates d = T::collectLeft(sysinfo::today(), datesOf(Unveil, ErectDate, dt74));
    setDate(dt74, d.collect);
    markRed(dt74, d.collectRed);
    setDate(ErectDate, d.erect);
    setDate(Unveil, d.unveil);
}

// ---- save and cancel ----

bool TombPan::valid() {
    // Both labels show what is missing; the first one named takes the cursor.
    QStringList why;
    // Both rules are tested before returning, so one press of Save tells of everything missing on
    // this page.
    QWidget* first = nullptr;
    const bool road = RoadAcc->text().size() >= 2;
    ui::setColor(RoadLabel, road ? "black" : "red");
    if (!road) {
        why << QStringLiteral("Road access to grave needs at least two characters.");
        first = RoadAcc;
    }
    // Counts characters, not value: for an erection "0" is refused, while "00" or "50" passes. Any
    // other destination needs no amount.
    const bool obstruction = StoneDest->currentText().toUpper() != QLatin1String("ERECTION") || Edit498->text().size() >= 2;
    ui::setColor(ObsLabel, obstruction ? "black" : "red");
    if (!obstruction) {
        why << QStringLiteral("Obstruction Removal needs an amount of at least two characters for an erection.");
        if (!first) first = Edit498;
    }
    if (why.isEmpty()) return true;
    say(why.join(QLatin1Char(' ')) + QStringLiteral(" The order was not saved."), first);
    return false;
}

// The order of the four matters: Button8Click takes the first as the late fee and the rest as the
// authorisation numbers.
QStringList TombPan::guardedTexts() const {
    return {LateFee->text(), TRNr->text(), OrderNr->text(), JobNr->text()};
}

// Checks from the outside in: the right to save, the guarded fields, the boxes that must be
// filled, the two rules in valid, and last the total. Each refusal returns before anything is
// written.
void TombPan::Button8Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // An empty text means allowed. A stored order needs the right for the branch it belongs to
        // and for the branch now chosen, so it can be neither taken from nor handed to a branch
        // the operator may not act for.
        const QString refused =
            StoneNew ? allow::refusal(QStringLiteral("save a new tombstone order"), {allow::right(s, R::New), allow::branch(s, StoneBranch->currentText())})
                     : allow::refusal(QStringLiteral("change this tombstone order"), {allow::anyRight(s, {R::New, R::Authorise}),
                                                                                     allow::branch(s, orderBranch()),
                                                                                     allow::branch(s, StoneBranch->currentText())});
        if (!refused.isEmpty()) {
            say(refused);
            return;
        }
        // A disabled box is convenience: a late fee or an authorisation
        // number typed in anyway needs the right that enables its box.
        const QStringList now = guardedTexts();
        // Compared with what stood there when the pages were opened. A late fee of "150" that is
        // still "150" needs no right; changed to "0" it needs the late fee right.
        const QString feeOrNumbers = allow::refusal(
            QStringLiteral("change the late fee or the authorisation numbers"),
            {now.value(0) != opened_.value(0) ? allow::right(s, R::LateFees) : QString(),
             now.mid(1) != opened_.mid(1) ? allow::right(s, R::Authorise) : QString()});
        if (!feeOrNumbers.isEmpty()) {
            say(feeOrNumbers);
            return;
        }
        // No order is on the pages, for instance after closeOrder.
        if (!StoneNew && StoneRow <= 0) return;
        // The boxes the order cannot go without: each refusal names its field,
        // and a no-stock number excuses none of them.
        const std::pair<bool, std::pair<QWidget*, const char*>> needs[] = {
            {Purchaser->text().size() <= 5, {Purchaser, "The purchaser's name needs more than five characters."}},
            {PurTelC->text().size() <= 9, {PurTelC, "The purchaser's cell phone needs more than nine characters."}},
            {combobox114->currentText().size() <= 5, {combobox114, "Choose the graveyard type."}},
            {combobox114->currentText() == QLatin1String("Municipal") && !(YardSpecial->isChecked() && YardInformed->isChecked()),
             {YardSpecial, "A municipal graveyard needs both boxes ticked: special requirements and the client informed."}},
        };
        // Taken in the order listed, and the first one missing ends the save. The name needs at
        // least six characters, the cell phone at least ten, the graveyard at least six.
        for (const auto& [missing, what] : needs)
            if (missing) {
                say(QString::fromUtf8(what.second) + QStringLiteral(" The order was not saved."), what.first);
                return;
            }
        if (!valid()) return;
        // Every amount again as it stands now: the total stored is the sum of the items stored.
        const std::optional<qint64> sum = totalNow(true);
        if (!sum) {
            // totalNow has already moved the cursor to the bad amount. This adds to its text and
            // gives no field, so the cursor stays there.
            say(StoneSaid->text() + QStringLiteral(" The order was not saved."));
            return;
        }
        // Has to come before saving, because values reads the total to be stored from this box.
        StoneAmount->setText(QString::number(*sum));
        if (StoneNew) saveNew();
        else saveStored();
    });
}

// Stores a cash sale. hold_ is asked first about an earlier save whose outcome was not known, and
// only its answer Save leads to an insert. The pages stay open with their entries on every
// refusal.
void TombPan::saveNew() {
    Session& s = w.session;
    const QString what = QStringLiteral("The tombstone order for ") + Deceased->text();
    // Read before hold_.before is called, so the message further down can name the save that was
    // being held, even if the deceased's name has been changed since.
    const QString held = hold_.what();
    switch (hold_.before(w.db(), ui::entries(StonePages))) {
    case SaveHold::Next::Kept: return;
    case SaveHold::Next::Save: break;
    case SaveHold::Next::StillUnknown: return;
    // The earlier press did store the order. The pages are closed as after a normal save, and
    // nothing is inserted a second time.
    case SaveHold::Next::WasSaved:
        StoneNew = false;
        StonePages->hide();
        hideSteps();
        refillAfter(held + QStringLiteral(" is saved"));
        return;
    }
    T::NewOrder o;
    o.values = values();
    // isVisibleTo asks whether the box would show on its own page. A plain isVisible would be
    // false here, because Save is pressed on another tab and StoneDet is behind it.
    o.noStock = StoneAuth->isVisibleTo(StoneDet);
    // The pause holds only for orders that need a no-stock number; a stone in stock can be sold
    // meanwhile.
    if (o.noStock && authStopped_.isValid() && sysinfo::now() < authStopped_) {
        say(QStringLiteral("Too many wrong authorisation numbers were typed here; numbers are taken again after %1.")
                .arg(authStopped_.time().toString(QStringLiteral("HH:mm"))),
            StoneAuth);
        return;
    }
    o.authNo = StoneAuth->text();
    o.member = member();
    T::Inserted r;
    try {
        r = T::insert(w.db(), s, o);
    } catch (const db::Error& e) {
        // The failure is handed to hold_, which the next press of Save asks before it inserts
        // again. StoneNew and the entries are left as they are.
        hold_.failed(e, what);
        return;
    }
    // A number from the own branch is a matter of rights and not a guess, so it returns before the
    // count of wrong numbers.
    if (r.authOwnBranch) {
        say(QStringLiteral("Authorisation number \"%1\" was issued at your own branch, %2: only an operator with the right \"%3\" may "
                           "use it there. The order was not saved.")
                .arg(StoneAuth->text(), s.UserBranch, QString::fromUtf8(R::Authorise.caption)),
            StoneAuth);
        return;
    }
    if (r.authRefused) {
        QString text = QStringLiteral("Authorisation number \"%1\" is not issued, is withdrawn or was used already; the order was not saved.")
                           .arg(StoneAuth->text());
        // Guessing is stopped for a while (an empty field is no guess); the
        // audit trail never holds the number.
        if (!o.authNo.trimmed().isEmpty() && ++authWrong_ >= kAuthTries) {
            // Counting starts afresh, so after the pause the operator again has three tries.
            authWrong_ = 0;
            // Stopped at 10:00, numbers are taken again from 10:15.
            authStopped_ = sysinfo::now().addSecs(kAuthPauseMinutes * 60);
            audit::write(w.db(), s, o.member, QStringLiteral("Tombstone no stock auth nr refused %1 times, stopped.").arg(kAuthTries));
            text = QStringLiteral("%1 wrong authorisation numbers: numbers are taken again after %2; the order was not saved.")
                       .arg(kAuthTries)
                       .arg(authStopped_.time().toString(QStringLiteral("HH:mm")));
        }
        say(text, StoneAuth);
        return;
    }
    if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Tombstone order %1").arg(r.tranid)));
    // An accepted number ends the run of wrong ones. An order that needed none leaves the count
    // standing.
    if (o.noStock) authWrong_ = 0;
    // It stands: whatever follows, the pages are done with it and a second
    // press makes no second order.
    StoneNew = false;
    StonePages->hide();
    hideSteps();
    refillAfter(QStringLiteral("Tombstone order %1 is saved").arg(r.tranid));
}

// Stores changes to the order in StoneRow, with the same use of hold_ as saveNew. T::update can
// also answer that the order is gone or has been locked in the meantime.
void TombPan::saveStored() {
    Session& s = w.session;
    const QString what = QStringLiteral("Tombstone order %1").arg(StoneRow);
    switch (hold_.before(w.db(), ui::entries(StonePages))) {
    case SaveHold::Next::Kept: return;
    case SaveHold::Next::Save: break;
    case SaveHold::Next::StillUnknown: return;
    case SaveHold::Next::WasSaved:
        StonePages->hide();
        hideSteps();
        refillAfter(what + QStringLiteral(" is saved"));
        return;
    }
    T::StoredOrder o;
    o.tranid = StoneRow;
    o.values = values();
    o.member = member();
    // Passed along so that T::update can refuse a branch town's change to an authorised order. The
    // lock on the page alone would miss an authorisation given elsewhere since the order was
    // opened.
    o.branchTown = kBranchTowns.contains(s.UserBranch);
    T::Updated r;
    try {
        r = T::update(w.db(), s, o);
    } catch (const db::Error& e) {
        hold_.failed(e, what);
        return;
    }
    // Nothing is closed here: the entries stay on the pages with the message.
    if (r.outcome == T::Updated::Gone) {
        say(what + QStringLiteral(" is no longer on file; nothing was saved."));
        return;
    }
    if (r.outcome == T::Updated::Locked) {
        // Brings the page in line with what the update found, and takes Save away with it, so the
        // same refusal is not met again.
        lockIdentity(true);
        say(what + QStringLiteral(" has been authorised; a branch may no longer change it. Nothing was saved."));
        return;
    }
    if (w.db().savedAfterLostAnswer()) dialogs::message(db::savedAfterLostAnswer(what));
    StoneInv->setText(r.invNr);
    StonePages->hide();
    hideSteps();
    refillAfter(what + QStringLiteral(" is saved"));
}

// Leaves the order as it is on file; only an audit line is written. Hiding the pages does not
// empty them, so the deceased's name can still be read for that line.
void TombPan::Button6Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        StonePages->hide();
        hideSteps();
        // Otherwise the panel would go on treating the abandoned cash sale as a new order.
        StoneNew = false;
        audit::write(w.db(), w.session, QStringLiteral("Tombstone cancelled new / edit : ") + Deceased->text());
    });
}
