/*
 * Runs two card screens. The membership panel reads the barcode settings and makes the card
 * printer current when it opens, prints one side per press through the cards functions, records
 * each printed front, and puts the earlier printer back when it closes. Its state lies partly in
 * the session (printer choice, barcode text) and partly in previous_ and chosen_, so opening and
 * closing belong together. The representative panel is simpler: it prints what was typed on the
 * printer that is current and records nothing through cards.
 */
#include "signup/CardsPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/Shell.h"
#include "signup/Api.h"
#include "signup/Cards.h"

namespace {

const QString kNoCardPrinter =
    QStringLiteral("No card printer was found: no printer's name holds \"Card\". Cards cannot be printed.");

// The name comes from the policy open in MembersApi, not from the card's own data. Without a
// MembersApi it is empty, and the card's line for it stays blank.
QString longNameOf(const Shell& w) {
    const MembersApi* m = w.get<MembersApi>();
    return m ? m->openPolicy().longName : QString();
}

// Leaves a button enabled again however the handler ends.
struct Reenable {
    QPushButton* b;
    ~Reenable() { b->setEnabled(true); }
};

}  // namespace

// --- membership cards ---

CardPrintPanel::CardPrintPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "CardPrint", 10, 10, 760, 470);
    hide();
    ui::title(this, "Label505", QStringLiteral("Membership Cards"), 16, 10, 12);
    CardGrid = std::make_unique<ui::StringGrid>(this, "CardGrid", 4, 16);
    CardGrid->setGeometry(16, 44, 430, 360);
    const int widths[4] = {90, 130, 100, 80};
    for (int c = 0; c < 4; ++c) CardGrid->setColWidth(c, widths[c]);
    Label507 = ui::label(this, "Label507", QStringLiteral("Requested Cards : 0"), 16, 412, 250, 18);
    RefreshCard = ui::button(this, "RefreshCard", QStringLiteral("Refresh"), 16, 434, 90);
    Button30 = ui::button(this, "Button30", QStringLiteral("Next Card"), 116, 434, 90);

    GroupBox21 = ui::make<QGroupBox>(this, "GroupBox21", QStringLiteral("Print One Card"));
    GroupBox21->setGeometry(466, 44, 276, 170);
    Onecard = ui::captionLeft(GroupBox21, QStringLiteral("Member"), ui::edit(GroupBox21, "Onecard", 90, 30, 120));
    PrintFront = ui::check(GroupBox21, "PrintFront", QStringLiteral("Front"), 90, 62, 80);
    PrintBack = ui::check(GroupBox21, "PrintBack", QStringLiteral("Back"), 170, 62, 80);
    PrintOne = ui::button(GroupBox21, "PrintOne", QStringLiteral("Print"), 90, 94, 90);
    // Covers y 134 to 152, inside CardPrinted's 124 to 164, so the two must not show together.
    // PrintOneClick hides both before it shows either.
    Label788 = ui::label(GroupBox21, "Label788", QStringLiteral("Status not active !"), 12, 134, 250, 18);
    ui::setRed(Label788, true);
    Label788->hide();
    // What the last Print did, in Label788's place.
    CardPrinted = ui::label(GroupBox21, "CardPrinted", QString(), 12, 124, 252, 40);
    CardPrinted->setWordWrap(true);
    ui::setGreen(CardPrinted);
    CardPrinted->hide();

    // Shown as the card screen always had it, without a function.
    GroupBox22 = ui::make<QGroupBox>(this, "GroupBox22", QStringLiteral("Print Multiple Cards"));
    GroupBox22->setGeometry(466, 224, 276, 190);
    CardFrom = ui::captionLeft(GroupBox22, QStringLiteral("From"), ui::edit(GroupBox22, "CardFrom", 60, 28, 80));
    CardTo = ui::captionLeft(GroupBox22, QStringLiteral("To"), ui::edit(GroupBox22, "CardTo", 180, 28, 80));
    PaperCards = ui::check(GroupBox22, "PaperCards", QStringLiteral("Print cards on paper"), 12, 60, 250);
    PlasticCards = ui::check(GroupBox22, "PlasticCards", QStringLiteral("Print cards on plastic"), 12, 84, 250);
    RangeFront = ui::check(GroupBox22, "RangeFront", QStringLiteral("Front"), 30, 108, 80);
    RangeBack = ui::check(GroupBox22, "RangeBack", QStringLiteral("Back"), 120, 108, 80);
    PrintMulti = ui::button(GroupBox22, "PrintMulti", QStringLiteral("Print"), 90, 144, 90);
    // None of these has a handler connected below, so they stay disabled; Mem1Click only clears
    // them.
    for (QWidget* c : std::initializer_list<QWidget*>{CardFrom, CardTo, PaperCards, PlasticCards, RangeFront, RangeBack, PrintMulti})
        c->setEnabled(false);

    CardClose = ui::button(this, "CardClose", QStringLiteral("Close"), 652, 434, 90);

    ui::onClick(RefreshCard, [this] { RefreshCardClick(); });
    ui::onClick(Button30, [this] { Button30Click(); });
    ui::onClick(PrintFront, [this] { PrintFrontClick(); });
    ui::onClick(PrintBack, [this] { PrintBackClick(); });
    ui::onClick(PrintOne, [this] { PrintOneClick(); });
    ui::onClick(CardClose, [this] { CardCloseClick(); });
    // Enter in the number field does the same as the Print button.
    QObject::connect(Onecard, &QLineEdit::returnPressed, Onecard, [this] { PrintOneClick(); });
}

// Defined here and not in the header, because the unique_ptr to StringGrid needs the complete type
// to delete it and the header only declares the class.
CardPrintPanel::~CardPrintPanel() = default;

// With chosen_ empty CardCloseClick restores nothing, so a printer remembered under one login is
// not brought back under the next.
void CardPrintPanel::loginCompleted() {
    previous_ = {};
    chosen_.clear();
}

// Reads the queue afresh each time: on opening, on Refresh and after each recorded front. The
// count in the label is that of the queue, not of the grid's rows, and a request without a valid
// date shows an empty cell.
void CardPrintPanel::fillGrid() {
    const auto queue = cards::waiting(w.db());
    CardGrid->setHeadings({QStringLiteral("Member"), QStringLiteral("Operator"), QStringLiteral("Date"), QStringLiteral("Receipt")});
    ui::GridBlock rows = CardGrid->block();
    for (const cards::Request& q : queue) rows.addRow({q.lidno, q.operatorName, q.date.isValid() ? ui::shortDate(q.date) : QString(), q.receipt});
    CardGrid->fill(std::move(rows), 16);
    Label507->setText(QStringLiteral("Requested Cards : ") + QString::number(queue.size()));
    ui::fitLabel(Label507);
}

// The settings come first: without barset.ini the handler returns before the printer is touched or
// the panel opened. A missing card printer only brings a message; the panel still opens so that
// the queue can be seen, and PrintOneClick looks for the printer again.
void CardPrintPanel::Mem1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        try {
            cards::readBarSettings(s);
        } catch (const files::FileError&) {
            dialogs::message(QStringLiteral("barset.ini was not found in the program folder %1. The card screen needs the "
                                            "barcode's place on the card from it.")
                                 .arg(s.curdir));
            return;
        }
        // The card printer stays current until the panel is closed.
        const printing::Choice before = printing::chosen(s);
        // The choice of before has to be taken ahead of useNamed, which replaces it.
        const QString card = signup::cardPrinter();
        if (card.isEmpty()) {
            dialogs::message(kNoCardPrinter);
        } else if (card != before.printer && printing::useNamed(s, card)) {
            // Remembered only when the printer really changed. Opening the panel again while the
            // card printer is current skips this branch, so previous_ keeps the printer from
            // before the first opening and is not overwritten with the card printer.
            previous_ = before;
            chosen_ = card;
            // CardCloseClick restores only while this is below 100, so the 0 set here lets the
            // restore go ahead.
            s.defaultprinter = 0;
        }
        w.openPanel(this);
        for (QLineEdit* e : {CardFrom, CardTo, Onecard}) e->clear();
        for (QCheckBox* c : {PrintFront, PrintBack, PaperCards, PlasticCards, RangeFront, RangeBack}) c->setChecked(false);
        Label788->hide();
        fillGrid();
    });
}

void CardPrintPanel::RefreshCardClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { fillGrid(); });
}

// Takes column 0 of row 1, the first row under the headings and so the oldest waiting request as
// of the last fillGrid. Nothing is printed yet. Once that front is printed and recorded its
// request leaves the grid, and the next press brings up the following one.
void CardPrintPanel::Button30Click() {
    w.session.touch();
    Onecard->setText(CardGrid->cell(0, 1));
    PrintFront->setChecked(true);
    PrintBack->setChecked(false);
}

// Ticking one side clears the other, but unticking leaves both empty, which a radio button would
// not allow; PrintOneClick refuses that state.
void CardPrintPanel::PrintFrontClick() {
    if (PrintFront->isChecked()) PrintBack->setChecked(false);
}

void CardPrintPanel::PrintBackClick() {
    if (PrintBack->isChecked()) PrintFront->setChecked(false);
}

// Prints one side of one card. Everything that can be checked without a printer job is checked
// before one is started, and each failure returns with a message or label. The front branch ends
// in its own return, so front and back never go out in the same press.
void CardPrintPanel::PrintOneClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        db::Connection& c = w.db();
        // Logged with the text as typed, ahead of the padding: this entry may say "1234" where the
        // later ones say "00001234".
        audit::write(c, s, Onecard->text(), QStringLiteral("Card print started 1."));
        PrintOne->setEnabled(false);
        // Placed right after the disabling, so each return below, and an exception too, gives the
        // button back.
        Reenable again{PrintOne};
        Label788->hide();
        CardPrinted->hide();
        const QString number = cards::padded(Onecard->text());
        // Written back so the operator sees the number that is really looked up. An empty field
        // shows "00000000".
        Onecard->setText(number);

        const bool front = PrintFront->isChecked(), back = PrintBack->isChecked();
        if (!front && !back) {
            dialogs::message(QStringLiteral("Tick Front or Back: the side of the card to print."));
            return;
        }
        const cards::CardMember m = cards::readMember(c, number);
        if (!m.found) {
            dialogs::message(QStringLiteral("There is no member %1. Nothing was printed.").arg(number));
            return;
        }
        if (!m.inForce) {
            Label788->show();
            return;
        }
        // Asked again at each print, since the printers may have changed since the panel was
        // opened.
        const QString printer = signup::cardPrinter();
        if (printer.isEmpty()) {
            dialogs::message(kNoCardPrinter);
            return;
        }
        cards::Art art;
        try {
            // The back needs only the logo, so card2.BMP is asked for just with a Hanlow front.
            art = cards::loadArt(s.curdir, front && m.hanlow());
        } catch (const files::FileError& e) {
            dialogs::message(e.message + QStringLiteral(" Nothing was printed."));
            return;
        }
        const bool standard = !m.hanlow();
        // The two-argument form of arg fills both places in one pass, so a percent sign in a
        // printer's name is not taken for a placeholder.
        const QString notPrinted =
            QStringLiteral("The card of member %1 was not printed: the printer \"%2\" did not take it.").arg(number, printer);
        auto printed = [&](const char* side) {
            CardPrinted->setText(QStringLiteral("The %1 of member %2's card was printed on \"%3\".")
                                     .arg(QLatin1String(side), number, printer));
            CardPrinted->show();
        };

        if (front) {
            if (!standard) audit::write(c, s, number, QStringLiteral("Card print started hanlow."));
            auto job = printing::startJob(s, printer, QStringLiteral("Membership card ") + number);
            if (!job) return;
            // Must come before drawing, because drawFront gives its positions in these units.
            job->setUnitsPerInch(cards::kCardDpi);
            cards::drawFront(*job, m, art, longNameOf(w));
            if (standard) audit::write(c, s, number, QStringLiteral("Card print started hvx."));
            // A failed finish returns before recordFront, so the count stays as it was and the
            // request keeps waiting for another try.
            if (!job->finish()) {
                dialogs::message(notPrinted);
                return;
            }
            printed("front");
            if (standard) audit::write(c, s, number, QStringLiteral("Card print done."));
            // Comes only after a successful finish, and the grid is filled after it so that the
            // requests just closed disappear. If it throws, the card is already printed and
            // CardPrinted already says so.
            cards::recordFront(c, s, m);
            fillGrid();
            return;
        }

        audit::write(c, s, number, standard ? QStringLiteral("Card print started, back1.") : QStringLiteral("Card print started, back."));
        QString why;
        // Read only for the back: a bad value in barset.ini does not stop a front.
        const auto bar = cards::barSettings(s, &why);
        if (!bar) {
            dialogs::message(why);
            return;
        }
        auto job = printing::startJob(s, printer, QStringLiteral("Membership card back ") + number);
        if (!job) return;
        job->setUnitsPerInch(cards::kCardDpi);
        // The width depends on the resolution of the device, which only an open job can tell, so
        // this check follows startJob. A need of 400 in a width of 400 passes; 401 is refused.
        const int needed = signup::barcodeWidth(cards::barcodeCaption(number), job->resolution());
        if (needed > bar->width) {
            // The unfinished job is dropped.
            dialogs::message(QStringLiteral("The barcode of member %1 needs %2 dots, and barset.ini gives it %3. Nothing was printed.")
                                 .arg(number)
                                 .arg(needed)
                                 .arg(bar->width));
            return;
        }
        cards::drawBack(*job, m, art, *bar, s.PrintSpaceRep);
        if (!job->finish()) {
            dialogs::message(notPrinted);
            return;
        }
        // A back changes neither the count nor the queue, so there is no recordFront and no
        // fillGrid here.
        printed("back");
        audit::write(c, s, number, standard ? QStringLiteral("Card print done, back1.") : QStringLiteral("Card print done, back."));
    });
}

// The printer goes back only if this panel switched it and it is still the one chosen. With
// "Laser" before and "Card A" chosen, closing returns to "Laser"; if "Inkjet" was picked
// meanwhile, it stays.
void CardPrintPanel::CardCloseClick() {
    Session& s = w.session;
    s.touch();
    // Back to the printer of before, unless a login came between.
    if (s.defaultprinter < 100 && !chosen_.isEmpty() && print::currentPrinter() == chosen_ && !previous_.printer.isEmpty()) {
        // The slips take the printer of before for what they took it for, unless another print chose since.
        if (s.PrinterSetTo == chosen_) printing::restore(s, previous_);
        else printing::useNamed(s, previous_.printer);
    }
    // Forgotten after use, so a later opening that finds the card printer already current, and
    // therefore remembers nothing, does not bring back an old printer on closing.
    chosen_.clear();
    w.closePanel(this);
}

// --- representative cards ---

RepCardPanel::RepCardPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "printrepcard", 10, 10, 470, 260);
    hide();
    ui::title(this, "Label1390", QStringLiteral("Print Representative Card"), 16, 10, 12);
    Edit300 = ui::captionLeft(this, QStringLiteral("Name"), ui::edit(this, "Edit300", 100, 50, 300));
    Edit301 = ui::captionLeft(this, QStringLiteral("Id No"), ui::edit(this, "Edit301", 100, 80, 160));
    Edit302 = ui::captionLeft(this, QStringLiteral("Photo"), ui::edit(this, "Edit302", 100, 110, 300));
    Button117 = ui::button(this, "Button117", QStringLiteral("??"), 408, 109, 40);
    CheckBox80 = ui::check(this, "CheckBox80", QStringLiteral("Card Front"), 100, 144, 120);
    CheckBox81 = ui::check(this, "CheckBox81", QStringLiteral("Card Back"), 230, 144, 120);
    CheckBox82 = ui::check(this, "CheckBox82", QStringLiteral("Under Supervision"), 100, 170, 200);
    Button119 = ui::button(this, "Button119", QStringLiteral("Print"), 100, 212, 90);
    Button118 = ui::button(this, "Button118", QStringLiteral("Close"), 310, 212, 90);
    ui::onClick(Button117, [this] { Button117Click(); });
    ui::onClick(Button118, [this] { Button118Click(); });
    ui::onClick(Button119, [this] { Button119Click(); });
}

// Only the text fields are emptied; the three boxes keep their ticks from the last use.
void RepCardPanel::PrintRepCard1Click() {
    w.session.touch();
    w.openPanel(this);
    for (QLineEdit* e : {Edit300, Edit301, Edit302}) e->clear();
}

void RepCardPanel::Button117Click() {
    w.session.touch();
    const QString f = dialogs::current().openFile(QStringLiteral("Photo"), QString());
    // A cancelled dialog gives an empty name and leaves the earlier path in place. The picture
    // itself is not read until Print.
    if (!f.isEmpty()) Edit302->setText(f);
}

void RepCardPanel::Button118Click() {
    w.session.touch();
    w.closePanel(this);
}

// Unlike the membership panel, both sides may be ticked: the front goes first and the back follows
// as a job of its own. A front that fails returns, so its back is not printed either. Name and ID
// number are needed for the front only.
void RepCardPanel::Button119Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const Session& s = w.session;
        const bool front = CheckBox80->isChecked(), back = CheckBox81->isChecked();
        if (!front && !back) {
            dialogs::message(QStringLiteral("Tick Card Front or Card Back: the side of the card to print."));
            return;
        }
        if (front && (Edit300->text().isEmpty() || Edit301->text().isEmpty())) {
            dialogs::message(QStringLiteral("The front of the card needs the name and the ID number."));
            return;
        }
        QImage background, photo;
        // Both pictures are loaded before a job is started, so an unreadable file costs no card.
        if (front) {
            const QString path = files::find(s.curdir, QStringLiteral("card1.bmp"));
            background.load(path);
            if (background.isNull()) {
                dialogs::message(QStringLiteral("Cannot open file \"%1\". Nothing was printed.").arg(path));
                return;
            }
            // The photo is optional: an empty field leaves it null and the drawing below skips it,
            // but a path that cannot be read stops the print.
            if (!Edit302->text().isEmpty() && !photo.load(Edit302->text())) {
                dialogs::message(QStringLiteral("The photo \"%1\" could not be read. Nothing was printed.").arg(Edit302->text()));
                return;
            }
        }
        print::Font f;
        f.name = QStringLiteral("times");
        f.size = 10;
        f.bold = true;
        // This panel prints on whatever printer is current.
        if (front) {
            auto job = print::startJob(QStringLiteral("Representative card"));
            if (!job) return;
            job->setUnitsPerInch(cards::kCardDpi);
            job->image(10, 10, 10 + background.width(), 10 + background.height(), background);
            job->setFont(f);
            job->text(240, 15, longNameOf(w));
            job->text(260, 60, QStringLiteral("Tel : ") + s.installTel);
            // installFax is filled from outside by the callback in installCards and is empty when
            // there is no install row.
            job->text(260, 105, QStringLiteral("Fax : ") + installFax);
            // The photo gets a fixed place of 450 by 300 units, 1.5 by 1 inch, whatever its own
            // size, while the background keeps its pixel size.
            if (!photo.isNull()) job->image(650, 140, 1100, 440, photo);
            job->text(30, 280, QStringLiteral("Name  : ") + Edit300->text());
            job->text(30, 325, QStringLiteral("Id No : ") + Edit301->text());
            job->text(60, 520, CheckBox82->isChecked()
                                   ? QStringLiteral("FAIS Representative Under Supervision for ") + s.installName
                                   : QStringLiteral("Qualified FAIS Representetive for ") + s.installName + QStringLiteral(" Group"));
            if (!job->finish()) {
                dialogs::message(QStringLiteral("The front of the card was not printed."));
                return;
            }
        }
        if (back) {
            auto job = print::startJob(QStringLiteral("Representative card back"));
            if (!job) return;
            job->setUnitsPerInch(cards::kCardDpi);
            job->setFont(f);
            job->text(90, 520, QStringLiteral("Authorized Financial Service Provider"));
            // No return is needed, as nothing follows; a front printed above stays printed even if
            // the back fails.
            if (!job->finish()) dialogs::message(QStringLiteral("The back of the card was not printed."));
        }
    });
}
