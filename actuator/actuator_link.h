#pragma once

#include "actuator/carriage_place.h"
#include "actuator/position_watch.h"
#include "actuator/reply_framer.h"
#include "common/korvane_state.h"
#include "platform/serial_port.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Where a focus distance lies against the stroke the target can travel (less its end margins).
enum class DistanceReach { Reachable, TooShort, TooLong };

// Home positions of the homing sequence, as target locations.
inline constexpr int FirstBackOffTarget = 535210;  // actuator position 2500
inline constexpr int SecondBackOffTarget = 532710; // actuator position 5000

// Status polls in a row without a reply after which the controller counts as gone: three
// seconds at the 50 ms poll.
inline constexpr int SilentControllerPolls = 60;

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
    std::function<void()> controller_silent;  // polls went unanswered for too long
    std::function<void()> controller_answers; // the first reply after silence or a lost line
    // The controller's positions no longer fit its commands (it restarted with its port open):
    // homing runs again and ends at today's target.
    std::function<void()> reference_lost;
    // A stop came to rest short of the move's target, which has become where the carriage is.
    std::function<void()> target_followed;
};

// The conversation with the actuator's stepper controller: commands, status replies,
// input debounce and the homing sequence.
class ActuatorLink {
  public:
    ActuatorLink(KorvaneState& state, SerialPort& port, ActuatorHooks hooks);

    void SendActuatorCommand(char Commando, int Lengte);
    // Moves the target to TargetLocation; refused while a command is being written, while the
    // controller is not answering, while homing runs (a move then would spoil the zero) and
    // while its reported position is not trusted.
    void ActuatorGoto(int Speed);
    void ActuatorStop();
    void ActuatorInit(int Speed);
    // Whether a focus distance in metres lies within the reachable stroke, and if not, on
    // which side; the caller tells the operator.
    DistanceReach EindAfslag(double Distance) const;

    // The receive event: every reply completed by the bytes that arrived is handled, in order.
    void VaComm1RxChar();
    void ConvertInputLogic();

    void Timer5Timer();
    void Timer8Timer();
    void Timer9Timer();

    // The whole homing sequence from its first step: "k", then the fast run to the end stop.
    void StartHoming();
    bool homingInProgress() const {
        return state_.fase == HomingPhase::FirstRun || state_.fase == HomingPhase::SecondRun;
    }
    // The line is gone or the controller stopped answering. A controller that comes back may
    // have been switched off, so its zero is not trusted: the next reply is reported through
    // `controller_answers`, and homing after it ends by returning to today's target.
    void awaitReturn();
    bool answering() const { return answering_; }
    // Complete replies handled since start-up.
    long repliesHandled() const { return replies_handled_; }
    // When the poll that the reply being handled (or the last one) answers was written: the
    // controller reads its position as the poll arrives, so a reply's position is that of this
    // moment more nearly than of the moment the reply is handled, which the line and a busy
    // window thread put off, sometimes past the next poll. Replies answer the polls in order; a
    // poll left without a reply is forgotten once three more are waiting.
    std::chrono::steady_clock::time_point replyPolledAt() const { return reply_polled_at_; }
    // How many counts further from the end stop (actuator counts) the carriage's place is named
    // when reached moving toward infinity, as auto focus names places, than the motor stands
    // now: between 0 and the drive's play (`KorvaneState::DrivePlayCounts`), 0 while the play or
    // the carriage is not known.
    int playCorrectionCounts() const;

  private:
    void handleReply(std::string_view reply);
    void watchPosition(int position_counts);
    void noteAnswer();
    void moveTo(int Speed);
    void sendFirstBackOff();
    void awaitSwitchOpen();

    KorvaneState& state_;
    SerialPort& port_;
    ActuatorHooks hooks_;
    ReplyFramer framer_;
    // A confirmed end stop counts once per arrival: replies still in flight after a reaction
    // must not zero the count again while the actuator is already backing off.
    bool end_stop_armed_ = true;
    bool answering_ = true;
    int unanswered_polls_ = 0;
    long replies_handled_ = 0;
    std::optional<int> resume_target_; // where homing after a return ends
    struct CarriageSeen {
        int position_counts = 0;
        long replies = 0; // replies handled when it was last seen elsewhere
    };
    CarriageSeen back_off_; // while homing waits for the carriage to leave the end stop
    PositionWatch watch_;
    CarriagePlace carriage_; // follows the trusted positions of a homed controller
    std::deque<std::chrono::steady_clock::time_point> polls_unanswered_;
    std::chrono::steady_clock::time_point reply_polled_at_{};
};

} // namespace korvane
