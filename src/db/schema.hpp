// The database schema: the 26 tables of the collections and their indexes, then the ordered steps that bring an
// older file up to date (counted in PRAGMA user_version), all applied by init_db.
#pragma once

#include "db/collections.hpp"
#include "db/connection.hpp"
#include "util/status.hpp"

#include <span>
#include <string_view>

namespace sorvane {

enum class StepKind {
  Batch,      // the tables and indexes of the first version
  AddColumn,  // table.column with its definition, added only when the column is missing
  Statement,  // SQL run as it stands (one statement, or a few separated by semicolons)
};

struct MigrationStep {
  StepKind kind;
  const char* table;
  const char* column;
  const char* sql;  // the column's definition, or the statement
};

// The step that adds table.column to a file made before it, as the column table defines it: a
// column the table does not hold stops the build at the step.
consteval MigrationStep add_column(const char* table, const char* column) {
  return {StepKind::AddColumn, table, column, column_definition(table, column)};
}

// The program's steps, in order; a file at user_version N has had the first N.
std::span<const MigrationStep> migration_steps();

// Runs the steps a file has not had yet, each in a transaction that also records its
// number; the first failure stops here with its message and leaves the file at the
// last step that succeeded. A file already past these steps is left alone.
Status run_migrations(const Connection& db, std::span<const MigrationStep> steps);

// A file whose PRAGMA user_version is past the program's steps was written by a newer
// version (an older one started after an update, or a copy from a newer install): it is
// refused with an Arabic message naming both, to be shown before anything is written.
// Success for a file the program knows (or a new, empty one).
Status refuse_newer_database(const Connection& db, std::string_view program_version);

// Creates what is missing and brings an older file up to date. The caller holds the
// database lock.
Status init_schema(const Connection& db);

}  // namespace sorvane
