#include "definition/definition_on_large_stack.h"

#include <utility>

namespace ozc {

AppDefinition build_definition_on_large_stack(DefinitionBuilder builder, const NativeThreadCalls& calls) {
  // The start package owns the builder and the (empty) asset content: when the
  // join fails this function unwinds while the thread may still be running.
  std::function<AppDefinition()> body = [builder = std::move(builder), content = AssetCatalogContent{}] {
    return builder(content);
  };
  return run_on_large_stack<AppDefinition>(kDefinitionThreadName, std::move(body), calls);
}

AppDefinition build_definition_on_large_stack(std::string console_address) {
  DefinitionBuilder builder = [address = std::move(console_address)](const AssetCatalogContent& content) {
    return build_app_definition(content, DefinitionTexts{.frontend_address = address});
  };
  return build_definition_on_large_stack(std::move(builder), NativeThreadCalls{});
}

}  // namespace ozc
