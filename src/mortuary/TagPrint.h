#pragma once
// Body tags (panel "tagprint"): a card printed on the card printer, one side a
// click: the front with the branch, the card number and the picture
// body.BMP, the back with the card number and the tag's Code 39 barcode.
#include <QtGui/QImage>
#include <QtWidgets/QFrame>

class Shell;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace print { class Canvas; }

namespace mortuary {
// The branch's letters of a tag ("Borelo" -> "PBO"); empty for another branch.
QString tagPrefix(const QString& branch);
// The prefix and the card number padded with zeros to seven characters.
QString tagText(const QString& branch, const QString& card);
// The two sides as drawn, in the printer's own pixels.
void drawFront(print::Canvas& c, const QString& branch, const QString& card, const QImage& picture);
void drawBack(print::Canvas& c, const QString& card, QImage& image5, const QString& tag);
}  // namespace mortuary

class TagPrint : public QFrame {
public:
    explicit TagPrint(Shell& w);

    QComboBox* ComboBox39;
    QLineEdit* Edit232;
    QCheckBox *CheckBox53, *CheckBox54;
    QPushButton *PrintTag, *CloseTag;
    QLabel* TagMsg;                // what was printed, or why not
    // The barcode is drawn here and stretched onto the back.
    QImage Image5;

    void Print2Click();
    void PrintTagClick();
    void CheckBox53Click();
    void CheckBox54Click();
    void CloseTagClick();

private:
    Shell& w;
};
