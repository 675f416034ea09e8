#pragma once

#include "common/korvane_state.h"
#include "platform/serial_port.h"

#include <functional>
#include <string>

namespace korvane {

// Home positions of the homing sequence, as target locations.
inline constexpr int FirstBackOffTarget = 535210;  // actuator position 2500
inline constexpr int SecondBackOffTarget = 532710; // actuator position 5000

// What the link needs from the window around it.
struct ActuatorHooks {
    std::function<void()> draw_focus_axis; // after every reply
    std::function<void()> enable_timer8;   // homing step after a confirmed end stop
    std::function<void()> enable_timer9;   // the slow second end-stop run
    std::function<void(bool)>
        set_keypad_enabled; // the focus-distance keypad needs no collimator lens
    std::function<void(int)> show_target_location;
    std::function<void(const std::string& key)>
        show_error;                           // an error box with the message of that key
    std::function<bool()> ask_go_to_infinity; // Yes/No
    std::function<void()> go_to_infinity;
};

// The conversation with the actuator's stepper controller: commands, status replies,
// input debounce and the homing sequence.
class ActuatorLink {
  public:
    ActuatorLink(KorvaneState& state, SerialPort& port, ActuatorHooks hooks);

    void SendActuatorCommand(char Commando, int Lengte);
    void ActuatorGoto(int Speed);
    void ActuatorStop();
    void ActuatorInit(int Speed);
    // Whether a focus distance in metres lies within the reachable stroke.
    bool EindAfslag(double Distance);

    // The receive event: read, filter, parse, debounce.
    void VaComm1RxChar();
    void ConvertInputLogic();

    void Timer5Timer();
    void Timer8Timer();
    void Timer9Timer();

  private:
    void handleReply();

    KorvaneState& state_;
    SerialPort& port_;
    ActuatorHooks hooks_;
    // A confirmed end stop counts once per arrival: replies still in flight after a reaction
    // must not zero the count again while the actuator is already backing off.
    bool end_stop_armed_ = true;
};

} // namespace korvane
