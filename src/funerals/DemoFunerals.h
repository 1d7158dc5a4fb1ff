#pragma once
namespace db { class Connection; }
class StockApi;
namespace funerals {
// Places for transport, a few bodies in the Borelo mortuary, a lowering
// device and arrangements made through the wizard's own saves, so that a new
// arrangement's first page can be walked: a known tag, an unknown one and a
// duplicate.
void seedDemoFunerals(db::Connection& c, StockApi& stock);
}
