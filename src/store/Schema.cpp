/*
 * Turns the table descriptions of Schema.h into creation statements: one shared list for the base
 * tables, and a new short list for whichever extension table is asked for.
 */
#include "store/Schema.h"

namespace {

void AppendTable(std::vector<std::string>& statements, const SchemaTable& table) {
    statements.push_back(std::string("CREATE TABLE IF NOT EXISTS ") + table.name + "(" +
                         table.columns + ")");
    if (table.index != nullptr) {
        statements.emplace_back(table.index);
    }
}

std::vector<std::string> BuildSchemaStatements() {
    std::vector<std::string> statements;
    for (const SchemaTable& table : kSchemaTables) {
        AppendTable(statements, table);
    }
    return statements;
}

} // namespace

const std::vector<std::string>& SchemaStatements() {
    static const std::vector<std::string> statements = BuildSchemaStatements();
    return statements;
}

std::vector<std::string> ExtensionStatements(ExtensionTable table) {
    std::vector<std::string> statements;
    // The enum value is the index into kExtensionTables, so both must keep the same order; at()
    // throws for a value past the end.
    AppendTable(statements, kExtensionTables.at(static_cast<std::size_t>(table)));
    return statements;
}
