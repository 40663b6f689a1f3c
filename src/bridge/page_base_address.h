#pragma once
// The address that app-relative pages resolve against, and that tells the
// console's own calls from remote ones.

#include "definition/app_settings.h"
#include "support/url.h"

namespace ozc {

// The app-asset scheme's own base address ("ozc://localhost/"), parsed.
Url app_asset_base_address();

// The frontend's address when the frontend is a remote address, else the
// app-asset scheme's base.
Url page_base_address(const BuildSettings& build);

}  // namespace ozc
