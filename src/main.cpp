/*
 * Runs app_main inside process_entry, whose status, 0 or 101 after a failure, becomes the exit
 * code.
 */
#include "app_main.h"
#include "console_address.h"
#include "definition/app_definition.h"
#include "runtime/process_entry.h"
#include "shell/shell.h"

int main() {
  return ozc::process_entry([] { ozc::app_main(ozc::console_address(), ozc::shell_build_and_run); });
}
