// What the invoice lines and the invoice header look up in the catalogue: products by code
// with their line data and the suppliers' quantity-break prices (lgsarSystem.StockInfo), and
// the project tasks and resources an invoice may be booked to (tqsTask.TaskInfo,
// tqsResource.ResourceInfo).
#include <cmath>
#include <string>

#include "services/gl_view.h"
#include "services/lgsar_system.h"
#include "services/project.h"
#include "store/sqlite/service_factories.h"

namespace pelmora::store {

namespace {

using platform::RecordsetPtr;

class StockInfoImpl : public services::StockInfo {
 public:
  explicit StockInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}

  // Only a product a line may take: a detail item of the product class that is not deleted.
  // Both sides of the ledger share one catalogue, so the direction narrows nothing.
  int32_t ExistenceCheck(const std::string&, bool, const platform::Variant&,
                         const std::string& code) override {
    return WithSource(services::kStockInfoClass, [&] {
      return ledger_
          ->Scalar(
              "SELECT FItemID FROM t_item WHERE FItemClassID = ? AND FNumber = ? AND "
              "FDetail = 1 AND FDeleted = 0",
              {services::kItemClassProduct, code}, 0)
          .ToInt32();
    });
  }

  // A deleted product still answers: stored lines that name it read their decimals here.
  // Product data the catalogue lacks comes back null, so the window's defaults apply.
  RecordsetPtr GetDetail(const std::string&, int32_t product_id) override {
    return WithSource(services::kStockInfoClass, [&] {
      return ledger_->Query(
          "SELECT i.FItemID, i.FNumber, i.FName, p.FModel, p.FUnitGroupID, p.FUnitID, "
          "p.FQtyDecimal, p.FPriceDecimal, p.FSalePrice, p.FInPrice, p.FTaxRate "
          "FROM t_item i LEFT JOIN t_product p ON p.FItemID = i.FItemID "
          "WHERE i.FItemClassID = ? AND i.FItemID = ?",
          {services::kItemClassProduct, product_id});
    });
  }

  // The price of the break the quantity reaches: the row with the greatest least quantity
  // not above it. A returned quantity (negative) is priced like the same quantity bought.
  double GetiPrise(const std::string&, int32_t product_id, int32_t vendor_id,
                   double quantity) override {
    return WithSource(services::kStockInfoClass, [&] {
      return ledger_
          ->Scalar(
              "SELECT FPrice FROM t_vendor_price WHERE FSupplierID = ? AND FProductID = ? AND "
              "FMinQty <= ? ORDER BY FMinQty DESC LIMIT 1",
              {vendor_id, product_id, std::fabs(quantity)}, 0)
          .ToDouble();
    });
  }

 private:
  LedgerPtr ledger_;
};

// Tasks and resources are two lists of one shape; Table names one of them.
struct ProjectTable {
  const char* source;
  const char* name_by_id;
  const char* by_text;
};

constexpr ProjectTable kTasks = {
    services::kTaskInfoClass, "SELECT FName FROM t_project_task WHERE FTaskID = ?",
    "SELECT FTaskID FROM t_project_task WHERE FDeleted = 0 AND FDetail = 1 AND "
    "(FNumber = ? OR FName = ?) ORDER BY CASE WHEN FNumber = ? THEN 0 ELSE 1 END, FTaskID "
    "LIMIT 1"};
constexpr ProjectTable kResources = {
    services::kResourceInfoClass, "SELECT FName FROM t_project_resource WHERE FResourceID = ?",
    "SELECT FResourceID FROM t_project_resource WHERE FDeleted = 0 AND FDetail = 1 AND "
    "(FNumber = ? OR FName = ?) ORDER BY CASE WHEN FNumber = ? THEN 0 ELSE 1 END, "
    "FResourceID LIMIT 1"};

// The name of an entry (deleted ones too: stored invoices keep naming them), "" when none.
std::string ProjectName(Ledger& ledger, const ProjectTable& table, int32_t id) {
  return WithSource(table.source,
                    [&] { return ledger.Scalar(table.name_by_id, {id}, "").ToString(); });
}

// A detail entry that is not deleted, by number first, else by name; 0 when none.
int32_t ProjectIdOf(Ledger& ledger, const ProjectTable& table, const std::string& text) {
  return WithSource(table.source, [&] {
    return ledger.Scalar(table.by_text, {text, text, text}, 0).ToInt32();
  });
}

class TaskInfoImpl : public services::TaskInfo {
 public:
  explicit TaskInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  std::string GetNameByID(const std::string&, int32_t task_id) override {
    return ProjectName(*ledger_, kTasks, task_id);
  }
  int32_t ExistenceCheck(const std::string&, const std::string& text) override {
    return ProjectIdOf(*ledger_, kTasks, text);
  }

 private:
  LedgerPtr ledger_;
};

class ResourceInfoImpl : public services::ResourceInfo {
 public:
  explicit ResourceInfoImpl(LedgerPtr ledger) : ledger_(std::move(ledger)) {}
  std::string GetNameByID(const std::string&, int32_t resource_id) override {
    return ProjectName(*ledger_, kResources, resource_id);
  }
  int32_t ExistenceCheck(const std::string&, const std::string& text) override {
    return ProjectIdOf(*ledger_, kResources, text);
  }

 private:
  LedgerPtr ledger_;
};

}  // namespace

platform::ObjectPtr MakeStockInfo(LedgerPtr ledger) {
  return std::make_shared<StockInfoImpl>(std::move(ledger));
}
platform::ObjectPtr MakeTaskInfo(LedgerPtr ledger) {
  return std::make_shared<TaskInfoImpl>(std::move(ledger));
}
platform::ObjectPtr MakeResourceInfo(LedgerPtr ledger) {
  return std::make_shared<ResourceInfoImpl>(std::move(ledger));
}

}  // namespace pelmora::store
