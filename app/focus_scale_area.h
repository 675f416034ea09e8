#pragma once

#include "app/translations.h"
#include "common/korvane_state.h"
#include "display/focus_scale.h"

#include <QString>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTextEdit;
class QWidget;

namespace korvane {

class ActuatorLink;
class Dialogs;
class PaintBox;
class ScreenHost;

// What the focus-scale area asks of the window beyond its screen host.
struct FocusScaleHooks {
    std::function<void()> stop_auto_focus; // ends a running auto focus before a stop
};

// The focus scale under the camera picture (`Panel2`): the fine scale of one block, the main
// scale of all blocks, the focal length and back-focus offset, the step and stop buttons, the
// move menu with its short-cuts (`PopupMenu2`, the window's context menu) and the offset box's
// shim-signage menu (`PopupMenu4`). It moves the target as the operator asks.
class FocusScaleArea {
  public:
    // Builds the area and both menus in `window` and wires its buttons, its paint boxes and
    // its menu items.
    FocusScaleArea(QWidget& window, ScreenHost& host, KorvaneState& state, ActuatorLink& actuator,
                   Dialogs& dialogs, FocusScaleHooks hooks);

    // Repaints what changed of both scales, the offset box and the focal length.
    void DrawFocusAxis();
    // The focal length in `Edit6`, in a font that fits the box.
    void showFocalLength(const QString& text);
    // Moves the target `StepSize` fine steps down (direction 0) or up.
    void FocusMove(int direction, int StepSize);
    // The target moved by other means than the operator's hand (a stop short of it, auto focus,
    // the focus-scale check): pointer, block, figures and offset follow it.
    void showTargetMoved();
    // Whether a move must be refused now (no actuator, or homing); `tell` names a missing
    // actuator in a message box, for single deliberate actions.
    bool movesRefused(bool tell);
    // The back-focus offset of the target, into the state and `CheckBox2`.
    void CalcOffsetValue();
    // The scales' words in the active language, fetched again only when it changes: the scales
    // are worked out at every status reply.
    const FocusScaleWords& focusScaleWords();
    // The menu's check mark on the stored shim signage.
    void showShimSignage();
    // The date of a recalled lens memory, in `Edit1`.
    void showRecallDate(const QString& date);
    // What the offset box and the focal-length box show now.
    QString offsetShown() const;
    QString focalLengthShown() const;
    // The ∞ button's move: the target to the infinity reference.
    void goToInfinity();

    void SpeedButton27Click(); // short step down
    void SpeedButton39Click(); // middle step down
    void SpeedButton3Click9(); // the handler of BitBtn2, long step down
    void SpeedButton29Click(); // short step up
    void SpeedButton38Click(); // middle step up
    void BitBtn1Click();       // long step up
    void BitBtn3Click();       // stop
    void Left1Click();         // Ctrl+F11, coarse decrease
    void Courseincrease1Click();
    void finedecrease1Click();
    void fineincrease1Click();
    void St1Click(); // Shift+F10, stop
    void PaintBox2MouseDown(int X);
    void PaintBox2MouseMove(int X);
    void PaintBox2MouseUp();
    void PaintBox3MouseDown(int X);
    void Signagelookingfromcamera1Click();
    void Signagelookingtowardscamera1Click();

  private:
    void buildMoveMenu();
    void buildShimSignageMenu();
    void DrawMainFocusAxis(int Block);
    // The offset box: the digit at `small_digit` small and red.
    void showOffset(const QString& text, int small_digit);
    void FocusFineMove();
    // Moves the target to the fine-scale position under X, within the block the press began in.
    void moveToFinePositionAt(int X);
    void chooseShimSignage(int signage);

    QWidget& window_;
    ScreenHost& host_;
    KorvaneState& state_;
    ActuatorLink& actuator_;
    Dialogs& dialogs_;
    FocusScaleHooks hooks_;
    PaintBox* PaintBox2 = nullptr;  // the fine scale: one block, press or drag to move
    PaintBox* PaintBox3 = nullptr;  // the main scale: every block, press one to go there
    QLineEdit* Edit6 = nullptr;     // the focal length
    QLineEdit* Edit1 = nullptr;     // the date of a recalled lens memory
    QTextEdit* RichEdit1 = nullptr; // the back-focus offset
    QCheckBox* CheckBox2 = nullptr; // the offset's figure, hidden
    QMenu* PopupMenu2 = nullptr;    // the move menu, the window's context menu
    QMenu* PopupMenu4 = nullptr;    // shim signage, the offset box's context menu
    QAction* Signagelookingfromcamera1 = nullptr;
    QAction* Signagelookingtowardscamera1 = nullptr;
    // The block a press on the fine scale began in; a drag stays in it.
    int drag_block_ = 1;
    // What the scales and the offset box show now: a status reply (twenty a second) repaints
    // only what changed.
    std::optional<FineScaleContent> shown_fine_scale_;
    std::optional<MainAxisContent> shown_main_axis_;
    QString shown_offset_text_;
    int shown_offset_small_digit_ = -1;
    // The scales' words and the language they were fetched in.
    FocusScaleWords words_;
    std::optional<Language> words_language_;
};

} // namespace korvane
