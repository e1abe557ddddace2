#include "store/Schema.h"

namespace {

std::vector<std::string> BuildSchemaStatements() {
    std::vector<std::string> statements;
    for (const SchemaTable& table : kSchemaTables) {
        statements.push_back(std::string("CREATE TABLE IF NOT EXISTS ") + table.name + "(" +
                             table.columns + ")");
        if (table.index != nullptr) {
            statements.emplace_back(table.index);
        }
    }
    return statements;
}

} // namespace

const std::vector<std::string>& SchemaStatements() {
    static const std::vector<std::string> statements = BuildSchemaStatements();
    return statements;
}
