#pragma once

#include "app/translations.h"
#include "common/korvane_state.h"

#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QWidget;

namespace korvane {

class ScreenHost;
struct Devices;

// What the information screen asks of the window it stands in.
struct InformationHooks {
    // Every text of the window in `language`, stored under `name`.
    std::function<void(Language language, const char* name)> switch_language;
    std::function<QSize()> picture_size; // the camera picture's size, for the service log
    std::function<void(const std::string& path)> show_file_written;
    // "Play": the drive's play measured by auto focus where the carriage stands.
    std::function<void()> measure_play;
};

// The information screen (`Panel9`): the program's version, the back-focus reference, the
// service log, the drive's play and its measurement, the language (its context menu) and, in
// service mode, the ports and cameras found.
class InformationScreen {
  public:
    // Builds the panel in `window`, hidden, and wires its buttons, its context menu and the main
    // tools' `SpeedButton19`, which opens it.
    InformationScreen(QWidget& window, ScreenHost& host, KorvaneState& state, Devices& devices,
                      InformationHooks hooks);

    void SpeedButton19Click(); // main tools: opens this screen with the version
    void SpeedButton26Click(); // back
    // "LOG": writes the service log Korvane.log into the station folder.
    void Button1Click();
    void English1Click();
    void Chinese1Click();

    // The back-focus reference of the settings, in `Label5`.
    void showBackFocusReference(double reference_mm);
    // The drive's play (`KorvaneState::DrivePlayCounts`) in mm and counts, or that it was not
    // measured, in `PlayLabel`.
    void showDrivePlay();
    // Service mode's lists: the ports found, and the cameras found with the one in use.
    void showPortNames(const std::vector<std::string>& names);
    void showCameraNames(const std::vector<std::string>& names, int chosen);
    std::string cameraName() const;
    void showServiceLists(bool shown);

  private:
    ScreenHost& host_;
    KorvaneState& state_;
    Devices& devices_;
    InformationHooks hooks_;
    QLabel* Label2 = nullptr;                // the version
    QLabel* Label5 = nullptr;                // the back-focus reference
    QLabel* PlayLabel = nullptr;             // the drive's play
    QMenu* PopupMenu1 = nullptr;             // the languages, on a right click
    QComboBox* ComboBox1 = nullptr;          // service mode: the ports found
    QComboBox* cbVideoInputDevice = nullptr; // service mode: the cameras found
};

} // namespace korvane
