#pragma once
// Help > Coffin Catalogue: the picture of a coffin, tombstone or urn of the
// branch's stock, and the administrator's upload box for the pictures.
#include <QtWidgets/QFrame>

#include "shared/SaveHold.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CofCat : public QFrame {
public:
    explicit CofCat(Shell& w);

    QLabel *Label2089, *Label2090, *Label2091, *Label2092;
    QComboBox *ComboBox171, *ComboBox172;
    QLabel* Image7;                       // the picture, at its own size from the top left, clipped
    QLabel* CatalogueMessage;             // why no picture shows
    QPushButton *Button392, *Button393;   // "Close", "Upload"

    QFrame* Panel31;                      // the upload box
    QComboBox* ComboBox173;
    QLineEdit *Edit597, *Edit598;
    QPushButton *Button394, *Button395, *Button396;   // "?", "Close", "Upload"
    QLabel* UploadMessage;                // what the upload did, or why not

    void CoffinCatalogue1Click();
    void ComboBox171Select();
    void ComboBox172Change();
    void Button392Click();
    void Button393Click();
    void Button394Click();
    void Button395Click();
    void Button396Click();

private:
    Shell& w;
    // An upload whose outcome stayed unknown is looked up at the next press.
    SaveHold hold_;
    bool filling_ = false;
};
