#pragma once

#include "common/korvane_state.h"

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace korvane {

class Dialogs;
class PaintBox;

// What the zoom-tracking screen asks of the window it stands in.
struct ZoomTrackHooks {
    std::function<void()> open;                       // shows this screen in the tool strip
    std::function<void()> leave;                      // what its back button leads to
    std::function<void(const char* key)> show_error;  // the error screen with a message
    std::function<void()> type_focal_length;          // the focal-length keypad, modal
    std::function<void()> go_to_infinity;             // the ∞ button's move
    std::function<void()> automatic_gain;             // the graph's automatic gain
    std::function<void(bool shown)> show_focus_scale; // the view takes the focus scale's place
    std::function<void()> draw_graph_soon;            // Timer6 draws the graph once
    std::function<std::string(const char* key)> message_text;
    // The graph moves the target as the fine focus scale does.
    std::function<void(int x)> press_scale;
    std::function<void(int x)> drag_scale;
    std::function<void()> release_scale;
    // The track is done with: closed (completed) or deleted (cancelled) with points not yet
    // kept in the service record.
    std::function<void(bool completed)> track_ended;
};

// Zoom tracking: the tool bar that stores the back-focus offset at each focal length of a zoom
// lens (`Panel18`), and the table-and-graph view that takes the focus scale's place (`Panel19`).
class ZoomTrackScreen {
  public:
    // Builds both panels in `window`, hidden, and wires their buttons and the main tools'
    // `SpeedButton12`, which opens the bar.
    ZoomTrackScreen(QWidget& window, KorvaneState& state, Dialogs& dialogs, ZoomTrackHooks hooks);

    void SpeedButton12Click(); // main tools: opens the bar (not without the actuator)
    void BitBtn12Click();      // back: closes the bar and the view
    void SpeedButton3Click();  // adds a point at a focal length typed on the keypad
    void SpeedButton10Click(); // steps back one point
    void SpeedButton55Click(); // deletes every point, when confirmed
    void SpeedButton43Click(); // the table-and-graph view, on and off

    // The point fields show one point, or nothing.
    void showPoint(std::optional<int> index);
    // Puts the zoom-track graph into its paint box.
    void showGraph();
    // Tells that the track ended, when it has points it was not yet kept with: the bar closed,
    // the points deleted, or the program closed with the bar open.
    void endTrack(bool completed);

  private:
    // Fills the table and has the graph drawn.
    void refreshView();

    KorvaneState& state_;
    Dialogs& dialogs_;
    ZoomTrackHooks hooks_;
    bool track_changed_ = false;         // points added or dropped since the track was last kept
    QWidget* Panel18 = nullptr;          // the bar
    QWidget* Panel19 = nullptr;          // the view
    PaintBox* PaintBox4 = nullptr;       // the graph, 1009 x 122
    QTableWidget* StringGrid1 = nullptr; // the table: number, focal length, offset per point
    QLineEdit* Edit8 = nullptr;          // the point's number
    QLineEdit* Edit9 = nullptr;          // its focal length
    QLineEdit* Edit11 = nullptr;         // its back-focus deviation
};

} // namespace korvane
