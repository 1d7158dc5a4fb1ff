// Page 1's price and identification rules and the totals page's extras,
// built with the arrangements panel and wired to its fields.
#include "funerals/ArrangePanel.h"
#include "funerals/RulesDeceased.h"
#include "funerals/RulesExtras.h"
#include "funerals/RulesPolicy.h"
#include "funerals/RulesVehiclesPanel.h"
#include "shell/Shell.h"

namespace funerals {

void installPolicyRules(Shell& w) {
    w.laterWith<ViewArrange, PolicyRules, DeceasedRules, ExtrasRules>([&w] {
        ViewArrange* v = w.built<ViewArrange>();
        auto* policy = new PolicyRules(w, *v);
        auto* deceased = new DeceasedRules(w, *v);
        auto* extras = new ExtrasRules(w, *v);
        deceased->policy = policy;
        // The coffin change ends with the goods page's recheck of its amounts.
        policy->MortAmExit = [v] {
            if (PageRules* goods = PageRules::of(v)) goods->MortAmExit();
        };
        wirePolicyRules(*policy, *v);
        wireDeceasedRules(*deceased, *v);
        wireExtrasRules(*extras, *v);
        w.provide(policy);
        w.provide(deceased);
        w.provide(extras);
    });
}

}  // namespace funerals
