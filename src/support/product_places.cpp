/*
 * Answers a product's quantity and price decimal places from the first row of the stock service's
 * detail record, caching each answer per product id in known_. The defaults of 2 and 2 are cached
 * as well, so a product id of 0 or less, or an unknown product, is asked of the service only once.
 */
#include "support/product_places.h"

#include "platform/variant.h"

namespace pelmora::support {

namespace {

int32_t PlacesOf(const platform::Recordset& rs, std::string_view field) {
  if (!rs.HasField(field)) return 0;
  return platform::NullTo(rs.Field(field), 0).ToInt32();
}

}  // namespace

ProductPlaces ProductPlacesCache::Of(int32_t product) {
  auto found = known_.find(product);
  if (found != known_.end()) return found->second;
  ProductPlaces places;
  platform::RecordsetPtr detail = product > 0 ? stock_->GetDetail(props_, product) : nullptr;
  if (detail && detail->RecordCount() > 0) {
    detail->MoveFirst();
    places = {PlacesOf(*detail, "FQtyDecimal"), PlacesOf(*detail, "FPriceDecimal")};
  }
  return known_.emplace(product, places).first->second;
}

}  // namespace pelmora::support
