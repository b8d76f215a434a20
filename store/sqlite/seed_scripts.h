// Internal to the demo seed: scripts kept in files of their own. SeedDemoLedger runs them in
// its one unit of work, with the temporary table demo_day present (see seed.cpp).
#pragma once

namespace pelmora::store::demo {

// The trade catalogue behind the invoice windows, run after the master data: purchase
// prices, products of every tax rate (17, 13, 7, 0) and of different decimals, agricultural
// products, freight services, a capacity unit group, suppliers' price lists with quantity
// breaks, and project tasks and resources.
extern const char kTradeCatalogue[];

}  // namespace pelmora::store::demo
