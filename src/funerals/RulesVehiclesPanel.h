#pragma once
// The field rules of the travel page, the page-2 step and the goods and
// services page, bound to the arrangement wizard's controls. Built with the
// wizard (installPageRules); the wizard's own "Next >>" of the travel page
// and its "Transfers" button run the step and the list here.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <optional>

class Shell;
class ViewArrange;
class QLabel;
class QWidget;

namespace funerals {

class PageRules : public QObject {
public:
    PageRules(Shell& w, ViewArrange* v);
    // The rules of a wizard (by name: the class has no meta-object of its own).
    static PageRules* of(QObject* view);

    // The programmes' stock notice of page 2 ("No stock").
    QLabel* Label2612 = nullptr;

    // --- the travel page ---
    void VehTipeChange();
    void CheckBox280Click();
    void VehRegChange();
    void combobox44Change();
    void Edit191Exit();        // the transport amount
    void MortOutExit();
    void MortToHomeExit();
    void T2Exit();
    void Label224Click();
    void ChurchToGraveExit();
    void combobox108Change();  // the place check
    void Button382Click();     // the transfers panel and its vehicle lists
    void TransferExit(int row);   // Edit566Exit, Edit569Exit, Edit572Exit: row 0, 1, 2
    void KmIn1Exit();
    void KmOut1Exit();
    void reopenedKilometres();   // both legs' costs, the rate read once
    void t7Exit();             // the lowering devices free at the lowering moment

    // --- page 2's preparation ---
    void nextpag2Click();

    // --- the goods and services page ---
    void CoffinamExit();
    void ShroudExit();
    void ShroudAmExit();
    void FlowerAmChange();
    void FloweramExit();
    void MortAmExit();
    void LowerDevEnter();
    void LowerDevExit();
    void LowerAmExit();
    void CheckBox36Click();
    void CheckBox352Click();
    void CheckBox37Click();
    void CheckBox354Click();
    void CheckBox38Click();
    void CheckBox353Click();
    void Edit168Exit();

    // A coffin price-override user (hvx.conf CoffinPriceUsers).
    bool priceOverride() const;

private:
    Shell& w;
    ViewArrange* v;
    bool flowerBusy_ = false;

    void wireTravel();
    void wirePage2();
    void wireGoods();
    void fillVehicles(bool subTrip);
    // `known`: the rate already read (empty inside: none on file).
    void kmCost(bool incoming, const std::optional<std::optional<QString>>& known = std::nullopt);
    bool kmRateNeeded(bool incoming) const;
    std::optional<QString> kmRate();
    QString devicesBranch(bool arrangementBranch) const;
    void fillDevices(const QString& branch);
    bool notWhole(const QString& text);
    // Commissions, the first (0) or the second (1).
    void payClick(int n);
    void fixedClick(int n);
    void percentClick(int n);
    void enablePay(int n);
};

// Wired when the wizard is built.
void installPageRules(Shell& w);

// The shared please-wait panel in front while a look-up runs; it goes
// whatever the look-up ends in.
class PleaseWait {
public:
    explicit PleaseWait(Shell& w);
    ~PleaseWait();
    PleaseWait(const PleaseWait&) = delete;
    PleaseWait& operator=(const PleaseWait&) = delete;

private:
    QWidget* panel_;
};

// Runs `fn` when `target` loses (exit) or takes (enter) the focus; a list's
// own drop-down opening or closing is neither.
void onExit(QWidget* target, QObject* owner, std::function<void()> fn);
void onEnter(QWidget* target, QObject* owner, std::function<void()> fn);

}  // namespace funerals
