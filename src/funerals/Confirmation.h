#pragma once
// The two printouts of the totals page: the family's confirmation of the
// arrangements (two copies on the printer of the login) and the priced
// quote (two pages on the current printer). Both print the pages as they
// stand; each line is (line number, text, font).
#include <QtCore/QString>
#include <memory>
#include <vector>

#include "platform/print/Canvas.h"

class Shell;
class ViewArrange;

namespace funerals::printouts {

struct Line {
    int n;
    QString text;
    print::Font font;
};
using Page = std::vector<Line>;

// The installation's names the printouts carry (set at login).
struct House {
    QString longName, shortName, telephone;
};

Page confirmation(const ViewArrange& v, const House& h);
// Page 1 and page 2 of the quote, with the arrangement's receipt numbers.
std::vector<Page> quote(const ViewArrange& v, const House& h, const QStringList& receipts);

// Draws a page: every line at x = 30, line n at n times the pitch.
void draw(print::Canvas& c, const Page& page, int pitch);

// "Yes" for a grave tent only when its amount is above zero.
bool graveTent(const QString& amount);

}  // namespace funerals::printouts

class FunPrintouts {
public:
    FunPrintouts(Shell& w, ViewArrange& v, std::shared_ptr<funerals::printouts::House> house);
    void Button62Click();
    void QuoteClick();

private:
    Shell& w;
    ViewArrange& v;
    std::shared_ptr<funerals::printouts::House> house_;
    funerals::printouts::House house() const;
};
