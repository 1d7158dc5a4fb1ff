// Branch sign-up, policy amendments and membership cards. Today it holds the
// sign-up table that the new-member form reads; its panels come with it.
class Shell;

namespace signup {

void install(Shell&) {}

}  // namespace signup
