// The confirmation of the arrangements: two identical jobs on the printer in
// use at login, one audit row per copy that printed, written together.
#include "funerals/Confirmation.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Printing.h"
#include "shell/Shell.h"

namespace funerals::printouts {

namespace {

print::Font confirmFont(int size, bool bold = false, bool italic = false) {
    print::Font f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Seconds are printed too, so half past two in the afternoon reads 14:30:00.
QString confirmTime(const QTimeEdit* t) { return t->time().toString(QStringLiteral("HH:mm:ss")); }
QString confirmDate(const QDateEdit* d) { return ui::shortDate(d->date()); }

}  // namespace

bool graveTent(const QString& amount) {
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    return ok && value > 0;
}

void draw(print::Canvas& c, const Page& page, int pitch) {
    for (const Line& l : page) {
        if (!(c.font() == l.font)) c.setFont(l.font);
        c.text(30, l.n * pitch, l.text);
    }
}

Page confirmation(const ViewArrange& v, const House& h) {
    const print::Font body = confirmFont(8);
    Page p;
    auto add = [&](int n, const QString& t) { p.push_back({n, t, body}); };
    p.push_back({4, QStringLiteral(" ") + h.longName, confirmFont(10, true)});
    add(6, QStringLiteral("This is not a receipt."));
    add(7, QStringLiteral("                  Condolences"));
    add(8, QStringLiteral("Please receive herewith condolences"));
    add(9, QStringLiteral("from the ") + h.shortName + QStringLiteral(" group with regards to"));
    add(10, QStringLiteral("the late ") + v.FunName->text());
    add(12, QStringLiteral("Confirmation of Funeral Arrangements."));
    // ComboBox105 wins when its text has at least 6 characters; otherwise the Coffin box is
    // printed, even if that is empty.
    const QString coffin = v.ComboBox105->currentText().size() >= 6 ? v.ComboBox105->currentText() : v.Coffin->currentText();
    add(13, QStringLiteral("Coffin : ") + coffin);
    add(14, QStringLiteral("Vehicle : ") + v.VehTipe->currentText());
    add(15, QStringLiteral("Transport :"));

    int L = 16;
    struct Leg { const QLineEdit* estimate; const char* caption; const QDateEdit* day; const QTimeEdit* at; };
    const Leg legs[] = {{v.Edit190, "To residence :", v.MortToHome, v.T2},
                        {v.Edit189, "To church :", v.HomeToChurch, v.T3},
                        {v.Edit188, "To grave :", v.ChurchToGrave, v.T5}};
    bool any = false;
    for (const Leg& g : legs) {
        const QString e = g.estimate->text();
        // The estimate alone decides whether a leg is printed, not its date or time. Only an empty
        // text or exactly "0" skips it, so "0.00" still prints the leg.
        if (e.isEmpty() || e == QLatin1String("0")) continue;
        add(L++, QString::fromLatin1(g.caption) + confirmDate(g.day) + QLatin1Char(' ') + confirmTime(g.at));
        any = true;
    }
    // With no leg printed L is still 16, so the notice takes that line and the next entry starts
    // on 17.
    if (!any) {
        add(16, QStringLiteral("No transport arrangements"));
        L = 17;
    }
    // Lengths stand in for a real choice here and below: a text of one or two characters counts as
    // no machine.
    if (v.LowerDev->currentText().size() > 2)
        add(L++, QStringLiteral("Lowering machine : ") + confirmDate(v.LowerDate) + QLatin1Char(' ') + confirmTime(v.T4));
    // Printed on every slip, unlike the entries around it, so the customer sees a plain Yes or No.
    add(L++, QStringLiteral("Grave tent and chairs : ") + (graveTent(v.GraveTentAm->text()) ? QStringLiteral("Yes") : QStringLiteral("No")));
    // Needs at least 5 characters, so "None" is left out. It takes two lines, which is why L moves
    // on by 2.
    if (v.ProgTipe->currentText().size() > 4) {
        add(L, QStringLiteral("Program type : ") + v.ProgTipe->currentText());
        add(L + 1, QStringLiteral("    Quantity : ") + v.ProgQuan->text());
        L += 2;
    }
    // Flowers and Shroud each appear twice because two boxes can supply them; when both are
    // filled, both lines print.
    const std::pair<const char*, QString> goods[] = {
        {"Flowers : ", v.Flower->currentText()},    {"Tombstone : ", v.Stone->text()},   {"Shroud : ", v.Shroud->currentText()},
        {"Cross : ", v.Cross->text()},              {"Blanket : ", v.Blanket->text()},   {"Coffin stand : ", v.CofStand->text()},
        {"Flowers : ", v.ComboBox106->currentText()}, {"Shroud : ", v.ComboBox112->currentText()}};
    // Paired with goods by position: an entry prints when its text is longer than its limit.
    // "Roses" has 5 characters against 4 and prints, while "None" does not. A new entry needs its
    // limit here and a higher bound in the loop.
    const int limits[] = {4, 1, 3, 3, 3, 3, 3, 3};
    for (int i = 0; i < 8; ++i)
        if (goods[i].second.size() > limits[i]) add(L++, QString::fromLatin1(goods[i].first) + goods[i].second);
    // Leaves one empty line before the authorisation number.
    ++L;
    add(L++, QStringLiteral("Auth : ") + v.AuthNo->text());
    // Each string is one printed line. Nothing wraps the text later, so a longer sentence has to
    // be split here by hand.
    QStringList conditions{QStringLiteral("Important Notice :"),
                           QStringLiteral("1) Any changes in this funeral arrangements"),
                           QStringLiteral("will be subject to re-submisson and approval"),
                           QStringLiteral("2) Body preperation : Washing and dressing"),
                           QStringLiteral("is performed free of charge - "),
                           QStringLiteral("Clothing to be supplied."),
                           QStringLiteral("3) Any outstanding monies to be paid before"),
                           QStringLiteral("engagement of funeral arrangements."),
                           QStringLiteral("4) Cansellation of funeral arrangements"),
                           QStringLiteral("within 24 hours prior to funeral is subject"),
                           QStringLiteral("to a cancellation fee."),
                           QStringLiteral("5) Complaints : Complainant must receive an"),
                           QStringLiteral("electronic printed complaints ref number"),
                           QStringLiteral("and communication within 24 hours from"),
                           QStringLiteral("head office. Quiries must be directed to"),
                           QStringLiteral(" hr department : ") + h.telephone + QStringLiteral("."),
                           QStringLiteral("6) Arranged times must be adhered to. "),
                           QStringLiteral("Failure might forfeit benefits.")};
    // A funeral on a policy adds the tombstone and claims conditions.
    if (v.FunLidno->text().size() == 8)
        conditions << QStringLiteral("7) Tombstones must be claimed within") << QStringLiteral("12 months from date of death. Late")
                   << QStringLiteral("application fees will be applicable") << QStringLiteral("afterwords. Collection must be done")
                   << QStringLiteral("within 14 days from arranged collection date.") << QStringLiteral("8) Claims received after 10H00 on a thursday")
                   << QStringLiteral("might result in tent and grocery money") << QStringLiteral("to be paid the following week.");
    for (const QString& c : conditions) add(L++, c);
    // A is the last condition line, and the footer hangs from it. With no legs, machine, program
    // or goods, the tent is on 17, Auth on 19 and the 18 conditions on 20 to 37, so A is 37 and
    // the closing star lands on 53. An 8-character member number adds 8 lines and moves the star
    // to 61.
    const int A = L - 1;
    add(A + 1, QStringLiteral("      Thank You"));
    add(A + 2, QStringLiteral("The ") + h.shortName + QStringLiteral(" Group thanks you for your support."));
    // The skipped numbers in the footer are the room for writing above each rule.
    add(A + 4, QStringLiteral(" ") + QString(34, QLatin1Char('_')));
    add(A + 5, QStringLiteral("      Arrangements made by"));
    add(A + 7, QStringLiteral("Date : ") + QString(16, QLatin1Char('_')) + QStringLiteral("  Time : ") + QString(14, QLatin1Char('_')) +
                   QLatin1Char(' '));
    add(A + 9, QString(19, QLatin1Char('_')) + QLatin1Char(' '));
    add(A + 10, QStringLiteral("Customer signature"));
    add(A + 12, QStringLiteral(" ") + QString(25, QLatin1Char('_')));
    add(A + 13, QStringLiteral("  Branch Manager / ") + h.shortName + QStringLiteral(" Employee"));
    add(A + 16, QStringLiteral(" *"));
    return p;
}

}  // namespace funerals::printouts

// The click handlers capture this object, so it must live for as long as the two buttons can be
// clicked.
FunPrintouts::FunPrintouts(Shell& shell, ViewArrange& view, std::shared_ptr<funerals::printouts::House> house)
    : w(shell), v(view), house_(std::move(house)) {
    ui::onClick(v.Button62, [this] { Button62Click(); });
    ui::onClick(v.Quote, [this] { QuoteClick(); });
}

// Works on a copy, leaving the shared House as it was. The short name and telephone come from the
// session at each call; the rest, such as the long name in the heading, comes from the shared one.
funerals::printouts::House FunPrintouts::house() const {
    funerals::printouts::House h = *house_;
    h.shortName = w.session.installName;
    h.telephone = w.session.installTel;
    return h;
}

void FunPrintouts::Button62Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A cancelled authorisation prints nothing.
        if (!v.Label2065->text().isEmpty()) return;
        // Falls back to the current printer when the session's index gives no name.
        QString printer = print::printerAt(w.session.iniprint);
        if (printer.isEmpty()) printer = print::currentPrinter();
        ui::pump();
        // Built once, before the loop, so that both copies come from the same lines even if a
        // field changes between them.
        const funerals::printouts::Page page = funerals::printouts::confirmation(v, house());
        QStringList audits;
        // A failure ends the loop: if the first copy fails the second is not tried, and if the
        // second fails the first still gets its audit row.
        for (int copy = 0; copy < 2; ++copy) {
            QString why;
            auto job = printing::startJob(w.session, printer, QStringLiteral("Funeral Confirmation"), &why);
            if (!job) {
                dialogs::message(QStringLiteral("The confirmation was not printed: %1").arg(why));
                break;
            }
            funerals::printouts::draw(*job, page, w.session.PrintSpaceRec);
            // The audit text is added only after finish reports success, so a job that started but
            // was not taken leaves no trace in the audit.
            if (!job->finish()) {
                dialogs::message(QStringLiteral("The printer \"%1\" did not take the confirmation.").arg(printer));
                break;
            }
            audits << QStringLiteral("Funeral Printed : ") + v.FunId->text();
        }
        // Waits until printing is over, and writes nothing when no copy came out.
        if (!audits.isEmpty()) audit::writeAll(w.db(), w.session, audits);
        ui::pump();
    });
}
