#pragma once
#include <QtWidgets/QFrame>
#include <vector>

class MainWindow;
class QLabel;
class QPushButton;
namespace tenant { struct Settings; }

// The welcome panel shown after login: the logo, the short name and thirteen
// picture buttons (glyph above the caption); four hidden install labels that
// printouts read.
class WelcomePanel : public QFrame {
public:
    explicit WelcomePanel(MainWindow& w);

    QPushButton *BitBtn9, *BitBtn1, *GoRepo, *BitBtn2, *BitBtn19, *BitBtn5, *GoFun, *BitBtn16, *BitBtn15, *GoStock,
        *BitBtn17, *BitBtn20, *BitBtn11;
    QLabel* Image1;
    QLabel* Label2602;   // "HVX"
    QLabel* Label2603;   // "INTRANET"
    QLabel *Label2692, *Label2693, *Label2694, *Label2695;

    struct Glyph { QPushButton* button; const char* file; };
    std::vector<Glyph> glyphs() const;
    // Loads each button's glyph from its bitmap in the program folder; throws
    // files::FileError when one is missing.
    void loadGlyphs(const QString& folder);
    // The installation's name and logo.
    void applyTenant(const tenant::Settings& t);
    // Whether `name` is one of the panel's buttons.
    static bool holds(const QString& name);

private:
    MainWindow& w;
};
