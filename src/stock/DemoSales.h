#pragma once
namespace db { class Connection; }
namespace stock {
// Barcodes on the demo's stock, an urn and a headstone at Borelo, and
// catalogue pictures, so the demo's sales panel and catalogue can be walked.
// Adds only what is missing.
void seedDemoSales(db::Connection& c);
}
