/*
 * Drives the camera-tools screen. The constructor builds the panel from its layout, looks up its
 * bar and label by name, wires each button to its handler, and then builds the de-squeeze controls
 * and menu. The gain buttons step the stored gain up or down and pass the new value to the capture
 * device. The gain-kind label is shown only when the device reports no hardware gain.
 */
#include "app/camera_tools.h"

#include "app/control_factory.h"
#include "app/screen_host.h"
#include "app/setting_step.h"
#include "app/translations.h"
#include "platform/bar_indicator.h"
#include "platform/capture_device.h"

#include <QLabel>

#include <utility>

namespace korvane {

namespace {

// Each gain click moves the stored gain by this amount, up or down.
constexpr int GainStep = 5;

} // namespace

CameraTools::CameraTools(QWidget& window, ScreenHost& host, KorvaneState& state,
                         CaptureDevice& capture, CameraToolsHooks hooks)
    : host_(host), state_(state), capture_(capture), hooks_(std::move(hooks)) {
    // The named lookups below need this panel to exist first.
    Panel14 = buildScreenPanel(&window, LayoutOf(Screen::CameraTools));
    connectClick(*Panel14, "SpeedButton9", [this] { SpeedButton9Click(); });
    connectClick(*Panel14, "SpeedButton35", [this] { SpeedButton35Click(); });
    connectClick(*Panel14, "SpeedButton31", [this] { SpeedButton31Click(); });
    ProgBar3 = named<BarIndicator>(*Panel14, "ProgBar3");
    GainKindLabel = named<QLabel>(*Panel14, "GainKindLabel");
    GainKindLabel->setWordWrap(true);
    buildDeSqueezeControls(window);
    buildDeSqueezeMenu(window);
    // SpeedButton7 sits on the main tools, so it is looked up in the whole window rather than in
    // Panel14.
    connectClick(window, "SpeedButton7", [this] { SpeedButton7Click(); });
}

void CameraTools::SpeedButton7Click() {
    // Without a camera the screen never opens, and an error screen is shown instead.
    if (!state_.IOWaarden.CameraPresent) {
        host_.showErrorScreen("IDS_108");
        return;
    }
    host_.switchTo(Screen::CameraTools);
}

void CameraTools::SpeedButton9Click() {
    host_.leaveScreen(Screen::CameraTools);
}

void CameraTools::SpeedButton31Click() {
    stepStoredSetting(host_, state_.SetupSettings.Gain, GainStep, *ProgBar3,
                      [this] { capture_.setContrast(state_.SetupSettings.Gain); });
}

void CameraTools::SpeedButton35Click() {
    stepStoredSetting(host_, state_.SetupSettings.Gain, -GainStep, *ProgBar3,
                      [this] { capture_.setContrast(state_.SetupSettings.Gain); });
}

void CameraTools::showGain() {
    ProgBar3->setValue(state_.SetupSettings.Gain);
}

void CameraTools::showGainKind() {
    const bool software = !capture_.hasHardwareGain();
    if (software) {
        // The note stands in the narrow room beside the de-squeeze controls; the whole
        // sentence is its tool tip.
        GainKindLabel->setText(host_.translator().text("SoftwareGainShort"));
        GainKindLabel->setToolTip(host_.translator().text("SoftwareGain"));
    }
    GainKindLabel->setVisible(software);
}

void CameraTools::followGainKind() {
    // Refreshes only when the label disagrees with the device, meaning it is hidden while the gain
    // is software or shown while it is hardware.
    if (GainKindLabel->isHidden() == !capture_.hasHardwareGain()) {
        showGainKind();
    }
}

void CameraTools::showWords() {
    showDeSqueezeAgain();
    // A hidden label is left alone, because showGainKind only sets text when the gain is software.
    if (!GainKindLabel->isHidden()) {
        showGainKind();
    }
}

} // namespace korvane
