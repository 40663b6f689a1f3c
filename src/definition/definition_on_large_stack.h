#pragma once
// The application definition, built on the run time's large-stack thread.

#include <functional>
#include <string>

#include "definition/app_definition.h"
#include "runtime/definition_thread.h"

namespace ozc {

using DefinitionBuilder = std::function<AppDefinition(const AssetCatalogContent&)>;

// Runs build_app_definition for `console_address` on the large-stack thread;
// ends the process with status 101 when the builder fails.
AppDefinition build_definition_on_large_stack(std::string console_address);
AppDefinition build_definition_on_large_stack(DefinitionBuilder builder, const NativeThreadCalls& calls);

}  // namespace ozc
