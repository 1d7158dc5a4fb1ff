/*
 * Builds the start panel, a fixed frame with a picture box, a heading, a grid of thirteen buttons
 * and four empty lines of text, and leaves it hidden. The constructor fills the button members
 * through a table; glyphs() pairs these same members with bitmap names, and loadGlyphs() later
 * puts the pictures on them from a folder. A new button therefore needs an entry in both tables.
 */
#include "app/WelcomePanel.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "app/MainWindow.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"

WelcomePanel::WelcomePanel(MainWindow& win) : QFrame(win.client), w(win) {
    setObjectName(QStringLiteral("Welcome"));
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    setGeometry(4, 4, 789, 509);

    Image1 = ui::label(this, "Image1", QString(), 20, 20, 120, 120);
    Image1->setFrameShape(QFrame::Box);
    Label2602 = ui::label(this, "Label2602", QStringLiteral("HVX"), 300, 30);
    QFont big = Label2602->font();
    big.setPointSize(24);
    big.setBold(true);
    Label2602->setFont(big);
    // The label does not grow with its font by itself, so it is sized again once the font is set.
    Label2602->adjustSize();

    // b points at the member itself, so the loop can store each new button in it.
    struct Spec { QPushButton** b; const char* name; const char* caption; };
    const Spec specs[] = {
        {&BitBtn9, "BitBtn9", "Security"},   {&BitBtn1, "BitBtn1", "Members"},     {&GoRepo, "GoRepo", "Reports"},
        {&BitBtn2, "BitBtn2", "Sales"},      {&BitBtn19, "BitBtn19", "Task Manager"}, {&BitBtn5, "BitBtn5", "Tombstones"},
        {&GoFun, "GoFun", "Funerals"},       {&BitBtn16, "BitBtn16", "Bodies"},    {&BitBtn15, "BitBtn15", "Assets"},
        {&GoStock, "GoStock", "Stock"},      {&BitBtn17, "BitBtn17", "Order Req"}, {&BitBtn20, "BitBtn20", "Help"},
        {&BitBtn11, "BitBtn11", "Exit"},
    };
    int i = 0;
    for (const Spec& s : specs) {
        // Five to a row: Bodies, index 7, lands in column 2 of row 1, at x 330 and y 240.
        int col = i % 5, row = i / 5;
        *s.b = ui::button(this, s.name, QString::fromLatin1(s.caption), 40 + col * 145, 170 + row * 70, 130, 56);
        (*s.b)->setIconSize(QSize(32, 32));
        ++i;
    }
    Label2692 = ui::label(this, "Label2692", QString(), 40, 400, 400, 18);
    Label2693 = ui::label(this, "Label2693", QString(), 40, 420, 400, 18);
    Label2694 = ui::label(this, "Label2694", QString(), 40, 440, 400, 18);
    Label2695 = ui::label(this, "Label2695", QString(), 40, 460, 400, 18);
    hide();
}

std::vector<WelcomePanel::Glyph> WelcomePanel::glyphs() const {
    return {{BitBtn9, "secu2.bmp"}, {BitBtn1, "5.bmp"},      {GoRepo, "repo7.bmp"},  {BitBtn2, "sale1.bmp"},
            {BitBtn19, "cal1.bmp"}, {BitBtn5, "tomb3.bmp"},  {GoFun, "gofun.bmp"},   {BitBtn16, "bod2.bmp"},
            {BitBtn15, "asset1.bmp"}, {GoStock, "stock1.bmp"}, {BitBtn17, "ord1.bmp"}, {BitBtn20, "help1.bmp"},
            {BitBtn11, "exit1.bmp"}};
}

void WelcomePanel::loadGlyphs(const QString& folder) {
    for (const Glyph& g : glyphs()) {
        QString path = files::find(folder, QString::fromLatin1(g.file));
        QPixmap pm;
        // The first picture that cannot be loaded ends the loop: buttons before it have their
        // icons, the rest stay as they were.
        if (!pm.load(path)) throw files::FileError(QStringLiteral("Cannot open file \"%1\".").arg(path));
        g.button->setIcon(QIcon(pm));
    }
}
