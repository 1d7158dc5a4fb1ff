/*
 * Puts together the start panel from fixed places, names and captions, and keeps the buttons and
 * labels as named members that other code can reach. The constructor builds it all and leaves the
 * panel hidden, with the buttons still without pictures. loadGlyphs() then walks the list from
 * glyphs() and sets an icon on each button, which GlyphButton paints over the caption.
 * applyTenant() replaces the built-in name and shows or hides the logo for the installation.
 * holds() answers from its own list of names, so it works without a panel.
 */
#include "shell/WelcomePanel.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

#include "shell/MainWindow.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Tenant.h"

namespace {

// A push button that draws its glyph above its caption.
class GlyphButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Draws the bevel through the style with text and icon taken out, so that the style does not
    // place them itself, then paints both by hand. With a font 14 pixels high, a 90 by 68 button
    // leaves 82 by 60 inside the margin of 4, and 82 by 44 of that for the glyph.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        p.drawControl(QStyle::CE_PushButtonBevel, opt);
        const QRect r = rect().adjusted(4, 4, -4, -4);
        const int textH = fontMetrics().height();
        // Before loadGlyphs() has run there is no icon, and the button shows its caption alone.
        // The pixmap may come out smaller than the room for it, hence the centring from its own
        // size.
        if (!icon().isNull()) {
            const QSize avail(r.width(), r.height() - textH - 2);
            const QPixmap pm = icon().pixmap(avail.boundedTo(iconSize()), isEnabled() ? QIcon::Normal : QIcon::Disabled);
            p.drawPixmap(r.x() + (r.width() - pm.width()) / 2, r.y() + (avail.height() - pm.height()) / 2, pm);
        }
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(QRect(r.x(), r.bottom() - textH, r.width(), textH + 1), Qt::AlignCenter, text());
    }
};

// The group's logo: drawn here, as no picture ships with the program.
QPixmap logo() {
    QPixmap pm(74, 98);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 128));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 70, 94), 10, 10);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Book Antiqua"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("HVX"));
    return pm;
}

// The size is adjusted after the font is set, because the room the text needs depends on the font.
QLabel* bigName(QWidget* parent, const char* name, const QString& text, int x, int y) {
    QLabel* l = ui::label(parent, name, text, x, y);
    QFont f(QStringLiteral("Book Antiqua"));
    f.setPixelSize(32);
    f.setBold(true);
    l->setFont(f);
    l->adjustSize();
    return l;
}

}  // namespace

WelcomePanel::WelcomePanel(MainWindow& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "Welcome", 4, 8, 787, 495);

    Image1 = ui::label(this, "Image1", QString(), 212, 21, 74, 98);
    Image1->setPixmap(logo());
    Label2602 = bigName(this, "Label2602", QStringLiteral("HVX"), 373, 33);
    Label2603 = bigName(this, "Label2603", QStringLiteral("INTRANET"), 319, 72);

    // Each row holds the address of the member to fill, so one loop can create the buttons and
    // store them. The object names here must agree with the list in holds().
    struct ButtonPlace { QPushButton** b; const char* name; const char* caption; int x, y, wd, ht; };
    const ButtonPlace places[] = {
        {&BitBtn9, "BitBtn9", "Security", 389, 136, 90, 68},
        {&BitBtn1, "BitBtn1", "Members", 50, 136, 90, 68},
        {&GoRepo, "GoRepo", "Reports", 220, 136, 90, 68},
        {&BitBtn19, "BitBtn19", "Task Manager", 560, 136, 90, 68},
        {&BitBtn5, "BitBtn5", "Tombstones", 218, 248, 90, 68},
        {&GoFun, "GoFun", "Funerals", 49, 248, 90, 68},
        {&BitBtn16, "BitBtn16", "Bodies", 390, 248, 90, 68},
        {&BitBtn15, "BitBtn15", "Assets", 560, 248, 90, 68},
        {&BitBtn2, "BitBtn2", "Sales", 50, 360, 90, 68},
        {&GoStock, "GoStock", "Stock", 221, 360, 90, 68},
        {&BitBtn17, "BitBtn17", "Order Req", 390, 360, 90, 68},
        {&BitBtn20, "BitBtn20", "Help", 560, 360, 89, 68},
        // Exit stands apart from where the panels' Close buttons lie (their
        // top and bottom right), so a Close that finds its panel gone never quits.
        {&BitBtn11, "BitBtn11", "Exit", 16, 16, 73, 49},
    };
    for (const ButtonPlace& s : places) {
        auto* b = new GlyphButton(QString::fromLatin1(s.caption), this);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setGeometry(s.x, s.y, s.wd, s.ht);
        // The same margins as in paintEvent(): 4 on either side, and 24 in height for the margins
        // and the caption.
        b->setIconSize(QSize(s.wd - 8, s.ht - 24));
        *s.b = b;
        // Members is enabled by the login; the others wait for their subsystem's panel.
        if (b != BitBtn1) MainWindow::markUnwired(b);
    }
    Label2692 = ui::label(this, "Label2692", QString(), 40, 440, 400, 14);
    Label2693 = ui::label(this, "Label2693", QString(), 40, 454, 400, 14);
    Label2694 = ui::label(this, "Label2694", QString(), 40, 468, 200, 14);
    Label2695 = ui::label(this, "Label2695", QString(), 240, 468, 200, 14);
    for (QLabel* l : {Label2692, Label2693, Label2694, Label2695}) l->hide();
    hide();
}

// Reads the button members, so it is of use once the constructor has filled them. A button left
// out here keeps a bare caption.
std::vector<WelcomePanel::Glyph> WelcomePanel::glyphs() const {
    return {{BitBtn9, "secu2.bmp"}, {BitBtn1, "5.bmp"},      {GoRepo, "repo7.bmp"},  {BitBtn2, "sale1.bmp"},
            {BitBtn19, "cal1.bmp"}, {BitBtn5, "tomb3.bmp"},  {GoFun, "gofun.bmp"},   {BitBtn16, "bod2.bmp"},
            {BitBtn15, "asset1.bmp"}, {GoStock, "stock1.bmp"}, {BitBtn17, "ord1.bmp"}, {BitBtn20, "help1.bmp"},
            {BitBtn11, "exit1.bmp"}};
}

// An empty welcomeLabel keeps the text the label has. labelX serves as a switch: zero or more puts
// the label at x 340 at its present height, a negative value leaves it where it is.
void WelcomePanel::applyTenant(const tenant::Settings& t) {
    if (!t.welcomeLabel.isEmpty()) Label2602->setText(t.welcomeLabel);
    if (t.labelX >= 0) {
        Label2602->adjustSize();
        Label2602->move(340, Label2602->y());
    }
    Image1->setVisible(t.logos);
}

// The comparison is exact, upper and lower case included. A button added to the constructor's
// table has to be added here as well.
bool WelcomePanel::holds(const QString& name) {
    for (const char* b : {"BitBtn9", "BitBtn1", "GoRepo", "BitBtn19", "BitBtn5", "GoFun", "BitBtn16", "BitBtn15", "BitBtn2",
                          "GoStock", "BitBtn17", "BitBtn20", "BitBtn11"})
        if (name == QLatin1String(b)) return true;
    return false;
}

// Stops at the first bitmap that does not load. Buttons handled before it keep their new icons, so
// a caller that catches the error has a partly filled panel.
void WelcomePanel::loadGlyphs(const QString& folder) {
    for (const Glyph& g : glyphs()) {
        QString path = files::find(folder, QString::fromLatin1(g.file));
        QPixmap pm;
        if (!pm.load(path)) throw files::FileError(QStringLiteral("Cannot open file \"%1\".").arg(path));
        g.button->setIcon(QIcon(pm));
    }
}
