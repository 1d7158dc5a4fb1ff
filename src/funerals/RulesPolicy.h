#pragma once
// Page 1's price rules: the policy type and coffin size fill the goods and
// services with the company's price list, the relationship prices the
// policy's benefit, burial or cremation keeps or drops the cremation fees,
// the funeral type shows the package deal, and a coffin chosen on page 2
// takes its price. The tables are data, one set per tenant; the rules on the
// widgets are PolicyRules below.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "shared/Session.h"

class Shell;
class ViewArrange;
class QCheckBox;
class QComboBox;

namespace funerals::policy {

// A cell: nullptr leaves the field as it is, "" empties it, any other text is
// written as it stands.
using Cell = const char*;

// The coffin sizes in the order the price rule tests them.
enum Size : int { StillBorn = 1, Upto5 = 2, Upto13 = 4, Upto21 = 8, Adult = 16, OverSize = 32 };
inline constexpr std::array<int, 6> kSizeOrder = {StillBorn, Upto5, Upto13, Upto21, Adult, OverSize};

// Vehicle, coffin and fees.
inline constexpr std::array<const char*, 9> kGoodsFields = {"VehCost", "Coffin", "CoffinAm", "AdminAm", "HandAm",
                                                            "BodyBagAm", "ServAm", "Shroud", "ShroudAm"};
// Tent, lowering, programmes and allowances.
inline constexpr std::array<const char*, 9> kAllowanceFields = {"TentAm", "LowerAm", "ProgQuan", "ProgAm", "MortAm",
                                                                "StoneAm", "GraveTentAm", "GrocMonAm", "Edit169"};
// What a change of policy type empties before the tables write (the
// mortuary and grave-tent amounts are kept).
inline constexpr std::array<const char*, 17> kEmptied = {"Edit169", "VehCost", "Coffin",  "CoffinAm", "AdminAm",  "HandAm",
                                                         "BodyBagAm", "ServAm", "TentAm", "LowerAm", "ProgQuan", "ProgAm",
                                                         "StoneAm", "Shroud", "ShroudAm", "GrocMonAm", "GrocMon"};

struct GoodsRow {
    const char* policy;
    int sizes;                   // a mask of Size
    std::array<Cell, 9> cells;   // kGoodsFields
};
struct AllowanceRow {
    const char* policy;
    int sizes;
    std::array<Cell, 9> cells;   // kAllowanceFields
    bool hidesRepatriation;      // Label887 and Edit169 are hidden
};
// The benefit in rands by upper-cased policy type: main member or spouse
// (other payers, pensioners), then child 14-21, 6-13, 0-5 and still born.
struct BenefitRow {
    const char* policy;
    std::array<const char*, 6> values;
};
// Coffin amounts of the page-2 coffin by policy type.
struct CoffinPrice {
    const char* policy;
    const char* coffin;
    const char* amount;
};

struct Tables {
    std::span<const GoodsRow> goods, goodsPensioner;
    std::span<const AllowanceRow> allowances, allowancesPensioner;
    std::span<const BenefitRow> benefits;
    std::span<const CoffinPrice> coffins;
};

// Every tenant prices page 1 by the company's list; only the main tenant
// prices the page-2 coffin.
const Tables& tablesFor(Tenant t);

// "10" is the pensioners' payment method.
bool pensioner(const QString& betmet);

// A member number of two to seven characters filled up with "0" on the left
// to eight; shorter and longer ones as they are.
QString memberNumber(const QString& typed);

using Writes = std::vector<std::pair<QString, QString>>;

struct Priced {
    Writes writes;               // in order, after the emptying
    bool hidesRepatriation = false;
};
// The writes for a policy type and the ticked sizes (a mask of Size), each
// ticked size in kSizeOrder writing its rows, a later one over an earlier.
Priced prices(const Tables& t, const QString& policy, int ticked, bool pensionerTables);

// The benefit for an upper-cased policy type and relationship; none when
// the tables hold neither.
std::optional<QString> benefit(const Tables& t, const QString& policyUpper, const QString& relationUpper, bool pensionerColumn);

// The coffin amount for a policy type and coffin, first match; none without one.
std::optional<QString> coffinPrice(const Tables& t, const QString& policy, const QString& coffin);

}  // namespace funerals::policy

namespace funerals {

class PolicyRules : public QObject {
public:
    PolicyRules(Shell& w, ViewArrange& v);

    void PolTipeChange();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox39Click();
    void combobox33Change();
    void combobox34Change();
    void FunTipeChange();
    void CoffinChange();

    // The goods page's recheck of its amounts that the coffin change runs
    // last (set by the goods page's rules; nothing until they are there).
    std::function<void()> MortAmExit;

    // The funeral type of the installation's policy: "<short name> Policy".
    QString policyFuneral() const;

    // While a caller's step lasts, the payment method it has just read for a
    // member number (its first policy row; empty: no row), so the rules it
    // runs do not read it again.
    struct KnownPayMethod {
        PolicyRules& r;
        KnownPayMethod(PolicyRules& rules, const QString& lidno, std::optional<QString> betmet);
        ~KnownPayMethod();
    };

private:
    Shell& w;
    ViewArrange& v;
    std::optional<std::pair<QString, std::optional<QString>>> known_;
    std::optional<QString> payMethod(const QString& lidno);
    void sizeClick(QCheckBox* box);
    void write(const char* field, const QString& text);
};

// Wires the rules to page 1 and page 2 of the wizard.
void wirePolicyRules(PolicyRules& r, ViewArrange& v);

// A list entry the operator picked or text he typed runs `fn`; a pick or a
// text set by the program does not.
void onUserChange(QComboBox* c, std::function<void()> fn);
// An entry of the list is chosen and the text shows it.
bool itemChosen(const QComboBox* c);

}  // namespace funerals
