// The quote: two pages, each a job of its own, on the current printer; the
// receipt numbers are the arrangement's own (by its key), none for an
// arrangement not yet saved.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/Confirmation.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shell/Shell.h"

namespace funerals::printouts {

namespace {

// Turns the arrangement panel, as it stands on screen, into a printed quote. The builder reads the
// widgets through the small helpers and fills two lists of rows, each row a number, a text and a
// font; it changes nothing and does no sums, so the amounts are the panel's own text. The click
// handler drives it: it reads the receipt numbers from the database, has both pages built, then
// draws and finishes one page after the other. The audit entry comes last, so it is reached only
// when both pages were finished.
print::Font quoteFont(int size, bool bold = false, bool italic = false) {
    print::Font f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}
QString quoteDate(const QDateEdit* e) { return ui::shortDate(e->date()); }
// Seconds are part of the text, for example 14:05:00. It takes a QTimeEdit, so a time kept in a
// date edit has to be formatted where it is used.
QString quoteTime(const QTimeEdit* e) { return e->time().toString(QStringLiteral("HH:mm:ss")); }
// With no choice made and no text typed this is empty, and the row is printed with its caption
// alone.
QString shown(const QComboBox* e) { return e->currentText(); }

// The boxes are tried in array order and the first ticked one wins: with CheckBox2 and CheckBox4
// both ticked, the quote shows the text of CheckBox2. Changing the order of the array changes that
// choice.
QString quoteCoffinSize(const ViewArrange& v) {
    const QCheckBox* boxes[] = {v.CheckBox1, v.CheckBox2, v.CheckBox3, v.CheckBox4, v.CheckBox5};
    for (const QCheckBox* b : boxes)
        if (b->isChecked()) return b->text();
    return QStringLiteral("Not Selected");
}

}  // namespace

// Returns the pages in the order they are printed. `receipts` holds three numbers or none at all.
// Row numbers are given by hand and some are left out, such as 24 on page one, so a new row in the
// middle needs a free number or a renumbering of those after it.
std::vector<Page> quote(const ViewArrange& v, const House& h, const QStringList& receipts) {
    const print::Font body = quoteFont(10);
    // These differ only in the spaces before the R: 4, 7, 8 and 10, as the names say. The spaces
    // are part of how the printed line is spread out.
    const QString R4 = QStringLiteral("    R : "), R7 = QStringLiteral("       R : "), R8 = QStringLiteral("        R : "),
                  R10 = QStringLiteral("          R : ");
    Page one;
    // Adds a row in the body font. Rows in another font, the heading and the two italic notes on
    // page two, are pushed directly instead.
    auto add = [&](Page& p, int n, const QString& s) { p.push_back({n, s, body}); };
    one.push_back({4, QStringLiteral(" HVX Group  -  QUOTE  -  BRANCH : ") + shown(v.FunBranch), quoteFont(12, true)});
    add(one, 6, h.shortName + QStringLiteral(" :         ") + QStringLiteral(" Auth No : ") + v.AuthNo->text() + QStringLiteral(" Plan : ") +
                    shown(v.PolTipe) + QStringLiteral(" Value : ") + v.FunValue->text());
    // FunRec is a date edit that also carries a time: QDateEdit inherits time() from
    // QDateTimeEdit, but quoteTime does not accept it. The after hours rows on page two do the
    // same.
    add(one, 7, QStringLiteral("Received  Date : ") + quoteDate(v.FunRec) + QStringLiteral("  Time : ") +
                    v.FunRec->time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  Mortuary Number : ") + v.MortNo->text());
    add(one, 8, QStringLiteral("Deceased : ") + v.FunName->text());
    add(one, 9, QStringLiteral("ID : ") + v.FunId->text());
    add(one, 10, QStringLiteral("Coffin Size : ") + quoteCoffinSize(v));
    add(one, 11, QStringLiteral("Gender : ") + shown(v.FunGend) + QStringLiteral("      Cause of death : ") + shown(v.FunCause));
    add(one, 12, QStringLiteral("Date of death : ") + quoteDate(v.DeathDate));
    add(one, 13, QStringLiteral("Address : ") + v.DeathAdres->text());
    add(one, 14, QString(58, QLatin1Char('_')));
    add(one, 15, QStringLiteral("Person reporting death : ") + v.ReportName->text());
    add(one, 16, QStringLiteral("ID Nr : ") + v.ReportId->text() + QStringLiteral("       Relation : ") + v.ReportRel->text());
    add(one, 17, QStringLiteral("Contact address or telephone number :  ") + v.ReportPhone->text());
    add(one, 18, QString(59, QLatin1Char('_')));
    // mid(8) drops the first eight characters of the label and prints the rest: a label of 12
    // characters leaves its last 4, and one of 8 or fewer leaves nothing. A change to the start of
    // that label's text must be matched here and, for Label210, in the next row.
    add(one, 19, QStringLiteral("Incoming km : ") + v.KmIn1->text() + QStringLiteral("    To : ") + v.KmIn2->text() +
                     QStringLiteral("     Total : ") + v.Label207->text().mid(8) + R4 + v.KmInTot->text());
    add(one, 20, QStringLiteral("OutGoing km : ") + v.KmOut1->text() + QStringLiteral("    To : ") + v.KmOut2->text() +
                     QStringLiteral("     Total : ") + v.Label210->text().mid(8) + R4 + v.KmOutTot->text());
    add(one, 21, QStringLiteral("Vehicle to be used : ") + shown(v.VehTipe) + QStringLiteral("    ") + shown(v.VehReg) + R8 + v.VehCost->text());
    // The 3 members, the 100 km and the R 375.00 are fixed text, not taken from the panel; a new
    // tariff has to be typed in here.
    add(one, 22, QStringLiteral("Maximum of 3 family members to go with vehicle ( 100 Km total : R 375.00)."));
    add(one, 23, QStringLiteral("Maximum of 1 family member to go with executive hearse."));
    add(one, 25, QStringLiteral("Coffin :        R : ") + v.CoffinAm->text());
    add(one, 26, QStringLiteral("Name on coffin : ") + v.NameCof->text() + R7 + v.NameCofAm->text());
    add(one, 27, QStringLiteral("Tent and chairs : ") + quoteDate(v.Tent) + R8 + v.TentAm->text());
    add(one, 28, QStringLiteral("Public address system : ") + quoteDate(v.PublicAdd) + R8 + v.PublicAddAm->text());
    add(one, 29, QStringLiteral("Mobile toilet : ") + quoteDate(v.Toilet) + R8 + v.ToiletAm->text());
    add(one, 30, QStringLiteral("Mortuary : ") + v.MortDesc->text() + QStringLiteral("     Date out : ") + quoteDate(v.MortOut) +
                     QStringLiteral("     Time : ") + quoteTime(v.T1));
    add(one, 31, QStringLiteral("Mortuary to home : ") + quoteDate(v.MortToHome));
    add(one, 32, QStringLiteral("Home to church : ") + quoteDate(v.HomeToChurch));
    // Mortuary, home and church rows carry no amount of their own; MortAm is printed once, at the
    // end of this last row of the four.
    add(one, 33, QStringLiteral("Church to grave : ") + quoteDate(v.ChurchToGrave) + R10 + v.MortAm->text());
    add(one, 34, QStringLiteral("Lowering Device : ") + shown(v.LowerDev) + QStringLiteral("       Date : ") + quoteDate(v.LowerDate) +
                     QStringLiteral("       Time : ") + quoteTime(v.T4) + R7 + v.LowerAm->text());
    add(one, 35, QStringLiteral("Grave tent : ") + v.GraveTent->text() + R7 + v.GraveTentAm->text());

    Page two;
    add(two, 5, QStringLiteral("Programs Type : ") + shown(v.ProgTipe) + QStringLiteral("      Quantity : ") + v.ProgQuan->text() + R7 +
                    v.ProgAm->text());
    add(two, 6, QStringLiteral("Flowers :        R : ") + v.FlowerAm->text());
    add(two, 7, QStringLiteral("Tombstone : ") + v.Stone->text() + R7 + v.StoneAm->text());
    two.push_back({8, QStringLiteral("Special note : Client is given 12 months to claim the tombstone."), quoteFont(10, false, true)});
    two.push_back({9, QStringLiteral("Clients wishing to collect tombstones themselves, must do do within 14 days."), quoteFont(10, false, true)});
    add(two, 10, QStringLiteral("Shroud : ") + shown(v.Shroud) + R7 + v.ShroudAm->text());
    add(two, 11, QStringLiteral("Wooden cross : ") + v.Cross->text() + R8 + v.CrossAm->text());
    add(two, 12, QStringLiteral("Body Bag : ") + v.BodyBag->text() + R7 + v.BodyBagAm->text());
    add(two, 13, QStringLiteral("Blanket : ") + v.Blanket->text() + R8 + v.BlanketAm->text());
    add(two, 14, QStringLiteral("Administration Fee : ") + v.Admin->text() + R8 + v.AdminAm->text());
    add(two, 15, QStringLiteral("Handling fee : ") + v.Hand->text() + R8 + v.HandAm->text());
    add(two, 16, QStringLiteral("Service fee : ") + v.Serv->text() + R8 + v.ServAm->text());
    add(two, 17, QStringLiteral("After hours fee : Incoming : ") + quoteDate(v.AhIn) + QStringLiteral("     ") + v.AhIn->time().toString(QStringLiteral("HH:mm:ss")) +
                     R8 + v.AhInAm->text());
    add(two, 18, QStringLiteral("                  Outgoing : ") + quoteDate(v.AhOut) + QStringLiteral("     ") +
                     v.AhOut->time().toString(QStringLiteral("HH:mm:ss")) + R8 + v.AhOutAm->text());
    add(two, 19, QStringLiteral("Optional : Preparation of body : ") + v.BodPrep->text() + R8 + v.BodPrepAm->text());
    add(two, 20, QStringLiteral("Grocery money : ") + v.GrocMon->text() + R8 + v.GrocMonAm->text());
    add(two, 21, QStringLiteral("Coffin stand for : ") + v.CofStand->text() + R8 + v.CofStandAm->text());
    add(two, 22, QStringLiteral("Remarks : "));
    // From here the row number runs on by itself, because the remarks can take any number of rows.
    // Three lines of remarks use 23, 24 and 25, which puts the receipt numbers on 26, the invoice
    // on 27 and the balance on 28.
    int n = 23;
    const QString remarks = v.FunCom->toPlainText();
    // Splitting an empty text still gives one empty line, so without this test a quote with no
    // remarks would lose row 23 to a blank.
    if (!remarks.isEmpty())
        for (const QString& line : remarks.split(QLatin1Char('\n'))) add(two, n++, line);
    // value() gives an empty string past the end of the list, so an arrangement without receipts
    // prints the caption and blanks.
    add(two, n++, QStringLiteral("Receipt Nr : ") + receipts.value(0) + QStringLiteral("   ") + receipts.value(1) + QStringLiteral("   ") +
                      receipts.value(2));
    add(two, n++, QStringLiteral("Invoice Nr : ") + v.InvNo->text());
    add(two, n++, QStringLiteral("Balance : R ") + v.FunBal->text());
    return {one, two};
}

}  // namespace funerals::printouts

// Each early return leaves the whole handler, so a failure on either page skips the audit entry.
// When page two fails, page one has already been finished and is not taken back.
void FunPrintouts::QuoteClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        QStringList receipts;
        // The receipts of this arrangement by its key; an unsaved one has none.
        if (!v.state.NewFun && v.state.FunSel > 0) {
            // When no row is found for the key, the list stays empty and the quote prints as it
            // does for an unsaved arrangement.
            const db::Result r = w.db().query(QStringLiteral("select Rec1Nr, Rec2Nr, Rec3Nr from funeral where tranid = ?"), {v.state.FunSel});
            if (!r.empty()) receipts << r.first().str(u"Rec1Nr") << r.first().str(u"Rec2Nr") << r.first().str(u"Rec3Nr");
        }
        const std::vector<funerals::printouts::Page> pages = funerals::printouts::quote(v, house(), receipts);
        // Read once, before the loop, so both pages go to the same printer and a failure message
        // names the one that was used.
        const QString printer = print::currentPrinter();
        for (const funerals::printouts::Page& page : pages) {
            QString why;
            auto job = printing::startJob(w.session, printer, QStringLiteral("Funeral Quote"), &why);
            if (!job) {
                dialogs::message(QStringLiteral("The quote was not printed: %1").arg(why));
                return;
            }
            funerals::printouts::draw(*job, page, w.session.PrintSpaceRec);
            // A job that started can still fail here, so success is counted per page only after
            // finish().
            if (!job->finish()) {
                dialogs::message(QStringLiteral("The printer \"%1\" did not take the quote.").arg(printer));
                return;
            }
            ui::pump();
        }
        // The claim panel may not be there; the entry is then written without a name.
        ClaimNot* claims = w.get<ClaimNot>();
        audit::write(w.db(), w.session, QStringLiteral("funeral quote printed ") + (claims ? claims->DecName->text() : QString()));
    });
}
