#include "shared/Slips.h"

#include <algorithm>
#include <vector>

#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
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
    if (layout == Layout::Tombstone) layout = Layout::Funeral;
    return layout == Layout::Standard || layout == Layout::Authorised || layout == Layout::Card || layout == Layout::Document ||
           layout == Layout::BankFee || layout == Layout::Plain || layout == Layout::Funeral;
}

void draw(print::Canvas& c, const QStringList& lines, Layout layout, int pitch, const QString& longName) {
    if (layout == Layout::Tombstone) layout = Layout::Funeral;
    const int units = c.resolution();
    // The font size of each band of lines.
    auto bandSize = [layout](int i) {
        if (layout == Layout::Notice) return 10;
        if (i <= 3) return 15;
        if (layout == Layout::Standard && i >= 19 && i <= 22) return 9;
        if (layout == Layout::Authorised && i >= 23 && i <= 26) return 12;
        return 8;
    };
    const int headerOffset = layout == Layout::Standard || layout == Layout::Authorised || layout == Layout::Funeral ? 10 : 0;
    // The document slip spaces its four header lines wider.
    const int headerPitch = layout == Layout::Document ? pitch + 5 : pitch;
    // Each line at its pitch, but never over the line before it: a pitch too
    // small for the font (or none at all) still gives a readable slip.
    struct Placed { int y, size, height, right; };
    std::vector<Placed> placed;
    placed.reserve(size_t(lines.size()));
    int bottom = 0;
    for (int i = 0; i < lines.size(); ++i) {
        int size = bandSize(i);
        if (layout == Layout::Standard && i >= 19 && lines[i] == kImportantNotice) size = 13;
        print::Font f;
        f.size = size;
        const int y = std::max(i <= 3 ? i * headerPitch + headerOffset : i * pitch, bottom);
        const int height = print::lineHeight(f, units);
        placed.push_back({y, size, height, 10 + print::textWidth(f, units, lines[i])});
        bottom = y + height;
    }

    print::Font f;   // Arial 10
    c.setFont(f);
    if (layout != Layout::Notice && layout != Layout::Document && layout != Layout::BankFee && layout != Layout::Plain &&
        !(layout == Layout::Funeral && longName.isEmpty())) {
        print::Font turned = f;
        turned.escapement = 2700;
        // Read downwards, the name fills the column left of its x: it moves
        // right of any line it would cross.
        const int thick = print::lineHeight(f, units), length = print::textWidth(f, units, longName);
        auto column = [&](int top) {
            int x = 400;
            for (const Placed& p : placed)
                if (p.y < top + length && p.y + p.height > top) x = std::max(x, p.right + thick + 4);
            return x;
        };
        c.setFont(turned);
        if (layout == Layout::Standard) {
            c.text(column(25), 25, longName);
        } else {
            c.text(column(5), 5, longName);
            // The second copy starts below the first, however long the name.
            const int second = std::max(200, 5 + length + thick);
            c.text(column(second), second, longName);
        }
        c.setFont(f);
    }
    int size = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (placed[size_t(i)].size != size) {
            size = placed[size_t(i)].size;
            f.size = size;
            c.setFont(f);
        }
        c.text(10, placed[size_t(i)].y, lines[i]);
    }
}

bool print(Session& s, const QStringList& lines, Layout layout, const QString& longName, const QString& what) {
    QString why;
    auto job = printing::startJob(s, printing::Receipt, what, &why);
    if (!job) {
        dialogs::message(QStringLiteral("%1 is saved but was not printed: %2").arg(what, why));
        return false;
    }
    draw(*job, lines, layout, s.PrintSpaceRec, longName);
    if (!job->finish()) {
        dialogs::message(QStringLiteral("%1 is saved but the printer \"Receipt\" did not take the slip.").arg(what));
        return false;
    }
    if (opensDrawer(layout)) print::openCashDrawer();
    return true;
}

}  // namespace slips
