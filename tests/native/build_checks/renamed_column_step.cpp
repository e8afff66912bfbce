// Built only by the test of the same name in tests/native/CMakeLists.txt, which expects it not to
// build: the step names a column the column table no longer holds under that name.
#include "db/schema.hpp"

extern const sorvane::MigrationStep step;
const sorvane::MigrationStep step = sorvane::add_column("barbers", "fixed_wages");
