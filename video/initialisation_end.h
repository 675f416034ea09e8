#pragma once

#include "common/records.h"

namespace korvane {

// Start-up's progress ends once every device that is present is ready: an actuator that has
// reached its end stop, a camera that delivers frames. A device that never gets ready keeps it
// running; there is no time limit.
bool EndInit(const IORecord& IOWaarden, bool EindsstandBereikt);

} // namespace korvane
