// Stock, stocktakes, transfers, order requests and assets. Today it holds the
// other-receipts table that the document requests write; its panels come with it.
class Shell;

namespace stock {

void install(Shell&) {}

}  // namespace stock
