/*
 * Prints one side of a body tag and tells the outcome in the panel's message label. PrintTagClick
 * checks the input, builds the tag from the branch's prefix and the card number, starts a print
 * job and hands it to drawFront or drawBack. The barcode of the back is painted into the member
 * Image5 first and then stretched onto the page, so that image is reused from one tag to the next
 * and has to be whitened before it is painted.
 */
#include "mortuary/TagPrint.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/Shell.h"
#include "signup/Api.h"

namespace mortuary {

namespace {

// Both the branch box and tagPrefix read this list, so a branch added here can be chosen and has
// its prefix at once.
const char* const kTagBranches[][2] = {{"Borelo", "PBO"}, {"Castry", "PCA"}, {"Gorvik", "PGO"}, {"Davelo", "PDA"}, {"Fenmar", "PFE"}};

// The barcode's image as a canvas at a screen's 96 dots per inch: only the
// painter's bars are drawn on it.
class ImageCanvas final : public print::Canvas {
public:
    // Keeps a reference, so the image must outlive the canvas.
    explicit ImageCanvas(QImage& img) : img_(img) {}
    void text(int, int, const QString&) override {}
    void line(int, int, int, int) override {}
    void rect(int, int, int, int) override {}
    void fillRect(int x1, int y1, int x2, int y2, const QColor& c) override {
        QPainter p(&img_);
        // The right and lower edges are exclusive, while a QRect made from two points includes
        // both, hence the minus 1: x from 40 to 42 fills columns 40 and 41.
        p.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), c);
    }
    void image(int, int, int, int, const QImage&) override {}
    void newPage() override {}
    int pageWidth() const override { return img_.width(); }
    int pageHeight() const override { return img_.height(); }
    int resolution() const override { return 96; }
    int textWidth(const QString&) const override { return 0; }
    int textHeight(const QString&) const override { return 0; }
    bool finish() override { return true; }
private:
    QImage& img_;
};

print::Font arial(int size) {
    print::Font f;
    f.name = QStringLiteral("Arial");
    f.size = size;
    return f;
}

}  // namespace

// A branch that is not listed gives an empty prefix, and tagText then returns the padded number
// alone.
QString tagPrefix(const QString& branch) {
    for (const auto& b : kTagBranches)
        if (branch == QLatin1String(b[0])) return QString::fromLatin1(b[1]);
    return {};
}

// Borelo with card "1234" gives "PBO0001234". A card longer than seven characters is kept whole.
QString tagText(const QString& branch, const QString& card) { return tagPrefix(branch) + card.rightJustified(7, QLatin1Char('0')); }

// The picture takes one canvas unit per pixel: 600 by 300 pixels fill 200 to 800 across and 280 to
// 580 down.
void drawFront(print::Canvas& c, const QString& branch, const QString& card, const QImage& picture) {
    c.setFont(arial(14));
    c.text(40, 30, branch);
    c.setFont(arial(26));
    c.text(750, 30, card);
    c.image(200, 280, 200 + picture.width(), 280 + picture.height(), picture);
}

void drawBack(print::Canvas& c, const QString& card, QImage& image5, const QString& tag) {
    c.setFont(arial(26));
    c.text(750, 30, card);
    // The canvas only adds bars, so without this those of the previous tag would remain between
    // the new ones.
    image5.fill(Qt::white);
    ImageCanvas bars(image5);
    // Whatever is painted beyond the edges of the image is cut off by the painter.
    signup::BarCodePaint(tag, bars, 40, 10, 5000, 400, signup::BarAlignment::Left);
    // Stretched into the band from 460 down to 600, upside down: the bars look the same.
    c.image(40, 460, 2200, 600, image5.mirrored(false, true));
}

}  // namespace mortuary

TagPrint::TagPrint(Shell& shell) : QFrame(shell.client), Image5(702, 223, QImage::Format_RGB32), w(shell) {
    ui::initPanel(this, "tagprint", 200, 100, 360, 200);
    hide();
    ui::title(this, "TagTitle", QStringLiteral("Print Body Tag"), 12, 6, 11);
    ComboBox39 = ui::captionLeft(this, QStringLiteral("Branch :"), ui::combo(this, "ComboBox39", 100, 40, 150, 21, false));
    for (const auto& b : mortuary::kTagBranches) ComboBox39->addItem(QString::fromLatin1(b[0]));
    ComboBox39->setCurrentIndex(-1);
    Edit232 = ui::captionLeft(this, QStringLiteral("Card Nr :"), ui::edit(this, "Edit232", 100, 68, 150));
    CheckBox53 = ui::check(this, "CheckBox53", QStringLiteral("Front"), 100, 98, 70);
    CheckBox54 = ui::check(this, "CheckBox54", QStringLiteral("Back"), 180, 98, 70);
    TagMsg = ui::label(this, "TagMsg", QString(), 12, 124, 336, 34);
    TagMsg->setWordWrap(true);
    PrintTag = ui::button(this, "PrintTag", QStringLiteral("Print"), 12, 166);
    CloseTag = ui::button(this, "CloseTag", QStringLiteral("Close"), 273, 166);
    Image5.fill(Qt::white);
    ui::onClick(CheckBox53, [this] { CheckBox53Click(); });
    ui::onClick(CheckBox54, [this] { CheckBox54Click(); });
    ui::onClick(PrintTag, [this] { PrintTagClick(); });
    ui::onClick(CloseTag, [this] { CloseTagClick(); });
}

void TagPrint::Print2Click() {
    w.session.touch();
    w.openPanel(this);
    // Branch and card are emptied for each tag, but the ticks for Front and Back are not reset
    // here.
    ComboBox39->setCurrentIndex(-1);
    Edit232->clear();
    TagMsg->clear();
}

void TagPrint::CheckBox53Click() {
    // Ticking one side clears the other. The other's handler then finds its box unticked and does
    // nothing, so the two do not call each other in a circle. Both can be off, which PrintTagClick
    // refuses.
    if (CheckBox53->isChecked()) CheckBox54->setChecked(false);
}

void TagPrint::CheckBox54Click() {
    if (CheckBox54->isChecked()) CheckBox53->setChecked(false);
}

void TagPrint::CloseTagClick() { w.closePanel(this); }

// Each check returns with its own message before a job is started, so a refused form sends nothing
// to the printer.
void TagPrint::PrintTagClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        auto tell = [&](const QString& t) { TagMsg->setText(t); };
        const QString branch = ComboBox39->currentIndex() >= 0 ? ComboBox39->currentText() : QString();
        const QString card = Edit232->text();
        if (branch.isEmpty() || card.trimmed().isEmpty()) return tell(QStringLiteral("Choose the branch and type the card number: nothing was printed."));
        const bool front = CheckBox53->isChecked(), back = CheckBox54->isChecked();
        if (!front && !back) return tell(QStringLiteral("Tick Front or Back: the side of the tag to print."));
        QImage picture;
        if (front) {
            // The picture is loaded before the job starts, so a missing file costs no card.
            const QString path = files::find(s.curdir, QStringLiteral("body.BMP"));
            if (!QFile::exists(path) || !picture.load(path))
                return tell(QStringLiteral("The picture \"%1\" of the tag's front is missing or unreadable: nothing was printed.").arg(path));
        }
        const QString tag = mortuary::tagText(branch, card);
        // Noted before the job is started, so that the earlier choice can be restored once the tag
        // is done.
        const printing::Choice before = printing::chosen(s);
        const QString printer = printing::printerLike(print::currentPrinter(), print::systemPrinters(), QStringLiteral("Card"));
        QString why;
        auto job = printing::startJob(s, printer, QStringLiteral("Body tag ") + tag, &why);
        if (!job) return tell(why + QStringLiteral(" Nothing was printed."));
        if (front) mortuary::drawFront(*job, branch, card, picture);
        else mortuary::drawBack(*job, card, Image5, tag);
        // The result of finish, and not the drawing, decides which message the operator gets.
        const bool done = job->finish();
        Image5.fill(Qt::white);
        // Back to the printer of before, unless a report printer was chosen for the tags.
        const QString now = print::currentPrinter();
        if (now != before.printer && !now.contains(QLatin1String("Report"))) printing::restore(s, before);
        tell(done ? QStringLiteral("The %1 of tag %2 was printed on \"%3\".").arg(front ? QStringLiteral("front") : QStringLiteral("back"), tag, printer)
                  : QStringLiteral("The printer \"%1\" did not take tag %2: nothing was printed.").arg(printer, tag));
    });
}
