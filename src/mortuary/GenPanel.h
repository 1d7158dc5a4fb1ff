#pragma once
// The generator panel "Generate": the generator list, one generator's details
// and events, the run panel with its sign-offs, the safety checks, the fuel
// movements, inspections, services and repairs, and the authorisation numbers.
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <memory>

#include "mortuary/Generators.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
namespace ui { class StringGrid; }

class GenPanel : public QFrame {
public:
    explicit GenPanel(Shell& w);
    ~GenPanel() override;

    // --- the list and the authorisation numbers ---
    std::unique_ptr<ui::StringGrid> sg27;
    QPushButton *Button272, *Button486;
    QComboBox* ComboBox206;
    QLineEdit* Edit654;

    // --- details of the picked generator ---
    QFrame* Panel117;
    QLabel *Label117Key, *Label117FuelIn;         // the selected generator, the fuel put in (hidden)
    QLabel *GenFuelBr, *GenRunTime, *GenMinLit, *GenLitHour, *GenLastInsp;
    QLineEdit* Edit329;
    QDateEdit* dt220;
    QPushButton *Button112, *Button285, *Button287, *Button320, *Button489, *Button490, *Button319, *Button283;
    std::unique_ptr<ui::StringGrid> sg44;

    // --- the run panel ---
    QFrame* Panel118;
    QLabel *Label118Key;                          // the selected event (hidden)
    QDateEdit *dt112, *dt114;
    QTimeEdit *dt113, *dt116;
    QLineEdit *Edit507, *Edit650, *Edit652, *Edit653;
    QLabel *Label2297, *Label1824, *Label2298, *Label2299;
    QCheckBox *CheckBox496, *CheckBox497;
    QPushButton *Button284, *Button487, *Button286;

    // --- the safety panel ---
    QFrame* Panel154;
    QPlainTextEdit* SafetyText;
    QCheckBox *CheckBox500, *CheckBox502;
    QLabel *Label2307, *Label2359, *SafetyMsg;
    QPushButton* Button488;

    // --- fuel ---
    QFrame* Panel119;
    QLineEdit *Edit508, *Edit509, *Edit696, *Edit529, *Edit530, *Edit651;
    QDateEdit *dt121, *dt123, *dt136, *dt73;
    QTimeEdit *dt122, *dt124;
    QPushButton *Button288, *Button289, *Button527, *Button323, *Button324, *Button485, *Button325, *Button290;
    QLabel *Label1946, *Label1944, *Label2303, *Label119Key, *FuelMsg;   // Label119Key: the open exchange (hidden)
    QString exchangeQuan_, exchangeNote_;                                // the open exchange's litres and note as shown
    QCheckBox *CheckBox498, *CheckBox499;

    // --- inspection, services and repairs ---
    QFrame* Panel130;
    QPlainTextEdit* Memo3;
    QLineEdit* Edit655;
    QPushButton *Button322, *Button321;
    QLabel* InspMsg;
    QFrame* Panel156;
    std::unique_ptr<ui::StringGrid> sg51;
    QPushButton *Button495, *Button496, *Button494;
    QFrame* Panel155;
    QLabel *Label2337, *Label155Key, *GenServMsg;
    QLabel* NextServMsg;                          // why "Update" saved nothing
    QDateEdit *dt221, *dt222;
    QLineEdit *Edit656, *Edit657;
    QComboBox *ComboBox207, *ComboBox208;
    std::unique_ptr<ui::StringGrid> sg48;
    QPushButton *Button492, *Button493, *Button491;

    // --- handlers ---
    void Messages2Click();
    void sg27SelectCell(int col, int row);
    void Button285Click();
    void dt112Exit();
    void dt113Exit();
    void Button284Click();
    void sg44SelectCell(int col, int row);
    void Button487Click();
    void CheckBox500Click();
    void CheckBox502Click();
    void CheckBox496Click();
    void CheckBox497Click();
    void Button319Click();
    void Button486Click();
    void Button287Click();
    void Button288Click();
    void Button289Click();
    void Button527Click();
    void Button323Click();
    void Button324Click();
    void Button485Click();
    void CheckBox498Click();
    void CheckBox499Click();
    void Button325Click();
    void Button112Click();
    void Button320Click();
    void Button322Click();
    void Button489Click();
    void Button495Click();
    void Button496Click();
    void sg51SelectCell(int col, int row);
    void Button492Click();
    void sg48SelectCell(int col, int row);
    void Button493Click();

    qlonglong selected() const;

private:
    Shell& w;
    // The names seen on the safety boxes of the start being prepared.
    QString seenSauser_, seenSawuser_;
    // What the next service and the service form were filled from.
    edits::Memory nextServ_, service_;

    void buildList();
    void buildDetails();
    void buildRun();
    void buildSafety();
    void buildFuel();
    void buildService();
    void showGenerator(const mortuary::gen::Generator& g);
    void refresh();
    void refresh(const mortuary::gen::Generator& g);
    void fillEvents(qlonglong generator);
    void idlePickers();
    void fuelMove(mortuary::gen::Fuel kind);
    void decision(bool approved);
    void newService(bool repair);
    void fillServices();
    void fillServicePicks();
    mortuary::gen::Service entered() const;
    void fuelMessage(const QString& text);
    // A writing handler asks for the right "Generator" when it runs: false,
    // and why said on `say` (else in a message), when it was withdrawn.
    bool mayChange(QLabel* say = nullptr, QCheckBox* untick = nullptr);
};
