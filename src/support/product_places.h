// The places a product's quantities and prices are shown at, as its master record gives them;
// each product read from the stock service once, however many lines name it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "services/lgsar_system.h"

namespace pelmora::support {

struct ProductPlaces {
  int32_t quantity = 2;
  int32_t price = 2;
};

class ProductPlacesCache {
 public:
  ProductPlacesCache(std::shared_ptr<services::StockInfo> stock, std::string props)
      : stock_(std::move(stock)), props_(std::move(props)) {}

  // 2 and 2 for no product (id 0) or one the stock service does not know.
  ProductPlaces Of(int32_t product);

 private:
  std::shared_ptr<services::StockInfo> stock_;
  std::string props_;
  std::map<int32_t, ProductPlaces> known_;
};

}  // namespace pelmora::support
