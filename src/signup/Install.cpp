// Branch sign-up, policy amendments and membership cards. Today it holds the
// sign-up table that the new-member form reads, and the policy amendments.
class Shell;

namespace signup {

void installAmendments(Shell& w);

void install(Shell& w) { installAmendments(w); }

}  // namespace signup
