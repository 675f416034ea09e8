#pragma once

#include "common/korvane_state.h"
#include "video/desqueeze.h"

#include <functional>

class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace korvane {

class BarIndicator;
class CaptureDevice;
class ScreenHost;

// What the camera tools ask of the window beyond its screen switching.
struct CameraToolsHooks {
    std::function<void(PicturePlacement)> place_picture; // the camera picture's rows in its area
};

// The camera tools (`Panel14`): the camera's gain and the anamorphic de-squeeze of the picture
// (desqueeze_controls.cpp).
class CameraTools {
  public:
    // Builds the panel in `window`, hidden, with the de-squeeze menu and the factor's label over
    // the picture, and wires its buttons and the main tools' `SpeedButton7`, which opens it.
    CameraTools(QWidget& window, ScreenHost& host, KorvaneState& state, CaptureDevice& capture,
                CameraToolsHooks hooks);

    void SpeedButton7Click();  // main tools: opens this screen (not without a camera)
    void SpeedButton9Click();  // back
    void SpeedButton35Click(); // camera gain down
    void SpeedButton31Click(); // camera gain up

    // Anamorphic de-squeeze: the picture at the height of `factor` and `TypeSqueeze` (fit), the
    // factor named over it and on `Button6`.
    void AnaDeSqueze(int factor, int TypeSqueeze);
    void Off1Click();
    void MenuItem1Click();
    void N15Xdesqueeze1Click();
    void N165Xdesqueeze1Click();
    void N185Xdesqueeze1Click();
    void N20Xdesqueeze1Click();
    void RadioGroup1Click(); // the fit: horizontal or vertical
    void PopupMenu3Change(); // the menu's captions changed
    void Button6DropDownClick();

    // The stored camera gain on its bar.
    void showGain();
    // The stored fit checked in `RadioGroup1`.
    void showFit();
    // The de-squeeze last shown, shown again (the picture is back from full screen).
    void showDeSqueezeAgain();
    // The software-gain note follows the kind of gain the camera turned out to have.
    void followGainKind();
    // After a language switch: the de-squeeze and the gain note in the new words.
    void showWords();

  private:
    void buildDeSqueezeControls(QWidget& window);
    void buildDeSqueezeMenu(QWidget& window);
    void chooseDeSqueeze(int code);
    void showGainKind();

    ScreenHost& host_;
    KorvaneState& state_;
    CaptureDevice& capture_;
    CameraToolsHooks hooks_;
    QWidget* Panel14 = nullptr;       // the screen
    BarIndicator* ProgBar3 = nullptr; // the camera gain, 0 to 100
    QLabel* GainKindLabel = nullptr;  // says the gain stretches the picture (no camera gain)
    QToolButton* Button6 = nullptr;   // names the de-squeeze factor and opens its menu
    QGroupBox* RadioGroup1 = nullptr; // the fit of a de-squeezed picture
    QMenu* PopupMenu3 = nullptr;      // the de-squeeze factors
    QLabel* Label6 = nullptr;         // the factor named over the picture
    // The de-squeeze last shown, shown again in the new words after a language switch.
    int shown_squeeze_ = 0;
    int shown_fit_ = 0;
};

} // namespace korvane
