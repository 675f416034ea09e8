/*
 * An absent device counts as ready; the result is true only when the actuator and the camera are
 * both ready.
 */
#include "video/initialisation_end.h"

namespace korvane {

bool EndInit(const IORecord& IOWaarden, bool EindsstandBereikt) {
    const bool actuator_ready = !IOWaarden.ActuatorPresent || EindsstandBereikt;
    const bool camera_ready = !IOWaarden.CameraPresent || IOWaarden.CameraActive;
    return actuator_ready && camera_ready;
}

} // namespace korvane
