#pragma once
// The arrangements panel and the wizard's pages laid over it: page 1 (the
// deceased, the person reporting, the funeral and policy type), the
// cremation page, the travel page (vehicle, legs, places), page 2 (goods and
// services) and page 3 (totals, upgrades, numbers), with the register's side
// panels whose fields an arrangement fills.
#include <QtWidgets/QFrame>
#include <memory>
#include <utility>
#include <vector>

#include "funerals/Arrangement.h"
#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
namespace funerals::record { class Controls; }
namespace db { class Row; }

class ViewArrange : public QFrame {
public:
    ViewArrange(Shell& w, QLineEdit* claimDecName);
    ~ViewArrange() override;

    funerals::Arrangement state;
    // What the pages of the saved arrangement were filled from (by column).
    edits::Memory filled;
    // The pages' values by column as a later save writes them.
    edits::Values pageValues();
    // The captions of the pages' fields by the column each holds.
    edits::Values captions();

    QPushButton *NewFunButton, *CloseArr;

    // --- FunArr: page 1 ---
    QFrame* FunArr;
    QLabel *Label2066, *Label2003, *Label177, *Label199, *Label202, *Label887, *Label2617, *Label2618;
    QComboBox *FunBranch, *FunGend, *FunCause, *FunTipe, *ComboBox35, *PolTipe, *ComboBox33, *ComboBox34, *ComboBox259;
    QDateEdit *FunRec, *DeathDate;
    QLineEdit *FunId, *FunName, *DeathAdres, *Edit334, *Edit335, *Edit338, *MortNo, *BrClaim;
    QLineEdit *ReportName, *ReportId, *ReportRel, *ReportPhone, *FunLidno, *FunValue, *Edit755, *Edit169;
    QGroupBox* GroupBox1;                    // "Coffin Size"
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox39, *CheckBox47;
    QPushButton *Button3, *NextP1, *CancelP1;

    // --- Panel23: the cremation page ---
    QFrame* Panel23;
    QLineEdit *Edit197, *Edit198, *Edit199, *Edit200, *Edit201, *Edit202, *Edit203, *Edit204;
    QComboBox* ComboBox174;                  // urn
    QPushButton *Funback21, *FunNext23, *Button82;

    // --- Panel19: the travel page ---
    QFrame* Panel19;
    QGroupBox *GroupBox3, *GroupBox2;        // "Funeral Vehicle"; "Travel" (never shown)
    QComboBox *VehTipe, *VehReg, *ComboBox44, *ComboBox45, *TravelInVeh, *TravelOutVeh;
    QLineEdit *VehCost, *KmIn1, *KmIn2, *KmInTot, *KmOut1, *KmOut2, *KmOutTot, *Edit194, *Edit336, *Edit337;
    QLabel *Label207, *Label210, *Label224, *Label1500, *Label1530, *Label1531, *Label1664;
    QCheckBox* CheckBox280;                  // "This is a SubTrip"
    QDateEdit *MortOut, *MortToHome, *dt51, *HomeToChurch, *ChurchToGrave;
    QTimeEdit *T1, *T2, *t8, *dt52, *dt54, *T3, *DateTimePicker2, *T5, *DateTimePicker3;
    QLineEdit *Edit191, *Edit182, *Edit183, *Edit190, *Edit181, *Edit184, *Edit415, *Edit413, *Edit414;
    QLineEdit *Edit189, *Edit179, *Edit185, *Edit188, *Edit180, *Edit186;
    QComboBox *ComboBox108, *ComboBox109, *ComboBox110;   // places for transport
    QFrame* Panel101;                        // tracked kilometres
    QPushButton *Button217, *Button382, *PrevPag, *nextpag2, *Button81;

    // --- FunArrP2: page 2, goods and services ---
    QFrame* FunArrP2;
    QComboBox *ComboBox189, *Coffin, *LowerDev, *ProgTipe, *Flower, *Shroud;
    QLabel* Label2067;
    QLineEdit *CoffinAm, *NameCof, *NameCofAm, *TentAm, *Edit195, *Edit244, *PublicAddAm, *ToiletAm, *MortDesc, *MortAm;
    QLineEdit *LowerAm, *GraveTent, *GraveTentAm, *ProgQuan, *ProgAm, *FlowerAm, *Stone, *StoneAm, *ShroudAm, *Cross, *CrossAm;
    QLineEdit *BodyBag, *BodyBagAm, *Blanket, *BlanketAm, *Admin, *AdminAm, *Hand, *HandAm, *Serv, *ServAm;
    QLineEdit *AhInAm, *AhOutAm, *BodPrep, *BodPrepAm, *GrocMon, *GrocMonAm, *CofStand, *CofStandAm;
    QDateEdit *Tent, *PublicAdd, *Toilet, *LowerDate, *AhIn, *AhOut;
    QTimeEdit *TT, *T4;
    QCheckBox *CheckBox36, *CheckBox37, *CheckBox38, *CheckBox352, *CheckBox353, *CheckBox354;
    QLineEdit *Edit168, *Edit353, *OldCoffinam, *oldcoffinam2;
    QLabel *Label889, *Label890;
    QPushButton *PrevP2, *NextP2, *CancelP2;

    // --- FunArrP3: page 3, totals ---
    QFrame* FunArrP3;
    QLineEdit *Arrange, *InvNo, *AuthNo, *Edit206, *FunBal, *Edit411;
    QComboBox *Arrangerel, *ComboBox151, *ComboBox152, *ComboBox236;
    QLabel *Label2493, *Label1650, *Label883, *Label886, *Total;
    QPlainTextEdit *FunCom, *RichEdit5;
    QCheckBox *CheckBox61, *CheckBox371, *CheckBox441, *CheckBox449, *CheckBox541, *CheckBox542;
    // The member upgrade.
    QLabel *Label1653, *Label1654, *Label1655, *Label1656, *Label1657, *Label1658, *Label1667, *Label1920;
    QLabel *Label1926, *Label1927, *Label1928, *Label1929;
    QComboBox *ComboBox105, *ComboBox106, *ComboBox107, *ComboBox112;
    QLineEdit *Edit406, *Edit407, *Edit408, *Edit409, *Edit410, *Edit437;
    QPushButton *ViewRec, *Button353, *Button62, *Button384, *Quote, *FunauthAft, *IssueFunRec;
    QPushButton *SaveFunArr, *PrevP3, *CancelP3;
    QFrame* DevProb;                         // the lowering-device warning
    QPushButton *LowDevOk, *LowDevCan;

    // --- the register's side panels ---
    QFrame *Panel72, *Panel34, *Panel20, *Panel140, *Panel59;
    QPlainTextEdit *Memo16, *Memo20;
    QLabel* Label2065;
    QPushButton* Button383;                  // "Close" of the transfers

    // Page moves.
    void Arrangements1Click();
    void NextP1Click();
    void CancelP1Click();
    void CancelP2Click();
    void CancelP3Click();
    void PrevP2Click();
    void PrevP3Click();
    void FunNext23Click();
    void Funback21Click();
    void Button82Click();
    void PrevPagClick();
    void nextpag2Click();
    void NextP2Click();
    // Page 3: the fields that change an amount run the page-2 step again.
    void CheckBox441Click();
    void CheckBox449Click();
    void combobox105Change();
    void Edit406Exit();
    void AmountExit();                       // Edit407, Edit409, Edit410, Edit437
    void Edit411Exit();
    void CheckBox541Click();                 // the package options price the package again
    void CheckBox542Click();
    // The save, and the lowering-device warning's answers.
    void SaveFunArrClick();
    void LowDevOkClick();
    void LowDevCanClick();
    void CloseArrClick();
    void Button382Click();
    void Button383Click();
    // Loads the saved arrangement `tranid` into the pages; false when there is none.
    bool FunGridSelectCell(qlonglong tranid);
    // A click on the body register's grid: the balance emptied and, outside
    // the "HVX" installation, the policy types read anew.
    void bodyClicked();

    // The fields by name, for the column map.
    const funerals::record::Controls& controls();
    // The administrator user of the stock and funeral side (hvx.conf).
    bool administrator() const;

private:
    Shell& w;
    QLineEdit* claimDecName_;
    std::unique_ptr<funerals::record::Controls> controls_;
    // A save whose outcome stayed unknown, looked up at the next Save, and
    // the arrangement it was of (new, its row, the deceased).
    SaveHold hold_;
    struct Held {
        bool newArrangement = false;
        qlonglong funSel = 0;
        QString name;
    } held_;

    void buildPage1();
    void buildCremation();
    void buildTravel();
    void buildPage2();
    void buildPage3();
    void buildSidePanels();
    void wireHandlers();

    void hidePages();
    void showTravelPage();
    void emptyFields();
    void fillLists();
    void applyWrites(const std::vector<std::pair<QString, QString>>& writes);
    // Pricing and saving (ArrangeTotals.cpp, ArrangeSaving.cpp).
    void wirePricing();
    bool priced(bool package);
    void packagePath();
    void fillInvoiceAndItems(bool invoice, const QString* coffin);
    QString upgradeCoffin() const;
    void audit(const QString& description);
};
