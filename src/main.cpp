#include "app_main.h"
#include "definition/app_definition.h"
#include "process_entry.h"
#include "shell/shell.h"

int main() {
  return ozc::process_entry([] { ozc::app_main(ozc::shell_build_and_run); });
}
