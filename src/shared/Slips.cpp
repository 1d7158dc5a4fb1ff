#include "shared/Slips.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "shared/Printing.h"
#include "shared/Session.h"

namespace slips {

const QString kImportantNotice = QStringLiteral("     Important Notice");

bool festiveSeason(const QDate& today) {
    return (today.month() == 11 && today.day() >= 25) || today.month() == 12 || (today.month() == 1 && today.day() <= 8);
}

int comingYear(const QDate& today) { return today.month() == 1 ? today.year() : today.year() + 1; }

Who who(const Session& s, const QDate& today) {
    return {{s.RecTline1, s.RecTLine2, s.RecTLine3, s.recTLine4}, {s.RecBLine1, s.RecBLine2, s.RecBLine3, s.RecBLine4},
            s.UserBranch, s.BrTel, s.UserName, today};
}

bool opensDrawer(Layout layout) {
    return layout == Layout::Standard || layout == Layout::Authorised || layout == Layout::Card || layout == Layout::Document ||
           layout == Layout::BankFee;
}

void draw(print::Canvas& c, const QStringList& lines, Layout layout, int pitch, const QString& longName) {
    print::Font f;   // Arial 10
    c.setFont(f);
    if (layout != Layout::Notice && layout != Layout::Document && layout != Layout::BankFee) {
        print::Font turned = f;
        turned.escapement = 2700;
        c.setFont(turned);
        if (layout == Layout::Standard) {
            c.text(400, 25, longName);
        } else {
            c.text(400, 5, longName);
            c.text(400, 200, longName);
        }
        c.setFont(f);
    }
    // The font size of each band of lines.
    auto bandSize = [layout](int i) {
        if (layout == Layout::Notice) return 10;
        if (i <= 3) return 15;
        if (layout == Layout::Standard && i >= 19 && i <= 22) return 9;
        if (layout == Layout::Authorised && i >= 23 && i <= 26) return 12;
        return 8;
    };
    const int headerOffset = layout == Layout::Standard || layout == Layout::Authorised ? 10 : 0;
    // The document slip spaces its four header lines wider.
    const int headerPitch = layout == Layout::Document ? pitch + 5 : pitch;
    int size = -1;
    for (int i = 0; i < lines.size(); ++i) {
        int want = bandSize(i);
        if (layout == Layout::Standard && i >= 19 && lines[i] == kImportantNotice) want = 13;
        if (want != size) {
            size = want;
            f.size = size;
            c.setFont(f);
        }
        c.text(10, i <= 3 ? i * headerPitch + headerOffset : i * pitch, lines[i]);
    }
}

bool print(Session& s, const QStringList& lines, Layout layout, const QString& longName, const QString& what) {
    printing::useReceiptPrinter(s);
    auto job = print::startJob(QStringLiteral("Receipt"));
    if (!job) {
        dialogs::message(QStringLiteral("%1 is saved but was not printed.").arg(what));
        return false;
    }
    draw(*job, lines, layout, s.PrintSpaceRec, longName);
    if (!job->finish()) {
        dialogs::message(QStringLiteral("%1 is saved but the printer did not take the slip.").arg(what));
        return false;
    }
    if (opensDrawer(layout)) print::openCashDrawer();
    return true;
}

}  // namespace slips
