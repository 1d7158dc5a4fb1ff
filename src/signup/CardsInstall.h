#pragma once
class Shell;

namespace signup {
// Membership and representative cards, the tele-sales screen and the older
// change requests on the member panel.
void installCards(Shell& w);
}
