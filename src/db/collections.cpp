#include "db/collections.hpp"

#include "util/json_text.hpp"

namespace sorvane {

const char* const kCollections[26] = {
    "users",          "barbers",          "service_categories", "services",
    "customers",      "appointments",     "appointment_services", "payments",
    "currencies",     "exchange_rates",   "daily_closings",     "application_settings",
    "expense_categories", "expenses",     "advances",           "advance_installments",
    "activity_log",   "packages",         "package_items",      "debts",
    "payables",       "cash_transactions", "partners",          "attendance",
    "pay_adjustments", "leaves",
};

bool is_allowed_collection(std::string_view name) {
  for (const char* c : kCollections)
    if (name == c) return true;
  return false;
}

Status check_collection(std::string_view name) {
  if (is_allowed_collection(name)) return Status::success();
  return Status::failure("Collection not allowed: " + echoed(name));
}

}  // namespace sorvane
