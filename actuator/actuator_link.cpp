/*
 * Drives the actuator's stepper controller over the serial port. Commands are written from
 * `KorvaneState::SendString`. Replies arrive through VaComm1RxChar, are cut apart by the framer
 * and parsed into a position and an input word, then go to the position watch, the carriage
 * tracker and a two-count end-stop debounce. Homing is a chain of timer callbacks: StartHoming
 * sends the reset and the fast run; a confirmed end stop zeroes the controller and enables timer
 * 8, which backs off and enables timer 9; timer 9 waits for the switch to open and starts the slow
 * run; a second confirmed end stop brings timer 8 back to back off again and mark the carriage
 * Homed. Timer5Timer polls and counts silence, and a silent controller or a lost reference makes
 * the next homing end at the saved target.
 */
#include "actuator/actuator_link.h"

#include "actuator/reply_parser.h"
#include "actuator/wire_format.h"
#include "common/focus_scale_geometry.h"

#include <algorithm>
#include <stdexcept>

namespace korvane {

namespace {

// Runs a hook only when one was set, so an empty std::function is skipped instead of throwing
// std::bad_function_call.
void call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// Speed codes passed through MoveSpeed: the slow one for the homing back-offs, the fast one for
// the return to a saved target.
constexpr int HomingSpeed = 9;
constexpr int FastMoveSpeed = 10;
// Half a second of polls: a carriage that reports the same position over them has not moved.
constexpr long StandingStillReplies = 10;

} // namespace

ActuatorLink::ActuatorLink(KorvaneState& state, SerialPort& port, ActuatorHooks hooks)
    : state_(state), port_(port), hooks_(std::move(hooks)) {}

// FocusActive is raised for the write, and moveTo refuses to start while it is set. Callers fill
// SendString from slot 1 upward before the call, and Lengte tells how many of those slots belong
// to the command.
void ActuatorLink::SendActuatorCommand(char Commando, int Lengte) {
    state_.FocusActive = true;
    port_.writeText(FormatCommand(Commando, state_.SendString, Lengte));
    state_.FocusActive = false;
}

// Only this public entry refuses during homing; homing's own back-offs call moveTo directly.
void ActuatorLink::ActuatorGoto(int Speed) {
    if (homingInProgress()) {
        return;
    }
    moveTo(Speed);
}

void ActuatorLink::moveTo(int Speed) {
    // A move is not sent while a write is in progress, while no actuator is present, or while the
    // watch has seen a position it cannot explain.
    if (state_.FocusActive || !state_.IOWaarden.ActuatorPresent || !watch_.trusted()) {
        return;
    }
    // Slot 1 holds the target converted to actuator counts and slot 2 the speed; the remaining
    // values are the controller's run parameters, sent unchanged.
    const int values[] = {ActuatorCountsOfTarget(state_.TargetLocation),
                          MoveSpeed(Speed),
                          1200,
                          4000,
                          40000,
                          100000,
                          800,
                          0,
                          1000,
                          1000,
                          50,
                          16};
    // Slots 1 to 12 are filled and slot 0 is left as it is.
    for (std::size_t k = 0; k < std::size(values); ++k) {
        state_.SendString[k + 1] = values[k];
    }
    SendActuatorCommand(CommandMove, static_cast<int>(std::size(values)));
    // The watch is given the same counts as the command, so later replies are judged against what
    // the controller was actually told.
    watch_.moveSent(values[0]);
    if (hooks_.show_target_location) {
        hooks_.show_target_location(state_.TargetLocation);
    }
}

// The three stop parameters go in slots 1 to 3, in the same layout the other commands use.
void ActuatorLink::ActuatorStop() {
    state_.SendString[1] = 1000;
    state_.SendString[2] = 0;
    state_.SendString[3] = 500;
    SendActuatorCommand(CommandStop, 3);
    // The watch only changes to Stopping if it was Moving; a stop sent while idle changes nothing
    // there.
    watch_.stopSent();
}

void ActuatorLink::ActuatorInit(int Speed) {
    // A zero target marks a run toward the end stop: handleReply sends a stop with the end-stop
    // zeroing only while TargetLocation is 0 or less.
    state_.TargetLocation = 0;
    // The velocity, then the controller's own fixed run parameters, sent unchanged: what they
    // mean is the controller's.
    const int values[] = {
        RunVelocity(Speed), 1200, 2000, 40000, 100000, 500, 0, 1000, 1000, 50, 16};
    for (std::size_t k = 0; k < std::size(values); ++k) {
        state_.SendString[k + 1] = values[k];
    }
    SendActuatorCommand(CommandRun, static_cast<int>(std::size(values)));
    // Positions reported during a run say nothing about a move, so the watch waits for the next
    // moveTo.
    watch_.forget();
}

// Works in millimetres: Distance 0.5 becomes D = 500. D is reachable from L + EindMarge up to L +
// SpindleLength - EindMarge, where L is the length of the mount position read now.
DistanceReach ActuatorLink::EindAfslag(double Distance) const {
    const int L = state_.IOWaarden.MODShort ? state_.MODshortLenght : state_.MODLongLenght;
    const double D = Distance * 1000;
    if (L + EindMarge > D) {
        return DistanceReach::TooShort;
    }
    if (D > L + SpindleLength - EindMarge) {
        return DistanceReach::TooLong;
    }
    return DistanceReach::Reachable;
}

// Each reply is handled inside its own try block, so one that throws resets the debounce count and
// the replies after it in the same read are still handled.
void ActuatorLink::VaComm1RxChar() {
    framer_.feed(port_.readBuffered(), [this](std::string_view reply) {
        try {
            handleReply(reply);
        } catch (const std::exception&) {
            state_.AntiDender = 0;
        }
    });
}

// Pairs the reply with the oldest unanswered poll time. Replies that arrive while no poll is
// pending are stamped with the current time.
void ActuatorLink::handleReply(std::string_view reply) {
    ++replies_handled_;
    if (polls_unanswered_.empty()) {
        reply_polled_at_ = std::chrono::steady_clock::now();
    } else {
        reply_polled_at_ = polls_unanswered_.front();
        polls_unanswered_.pop_front();
    }
    // Trailing and leading control characters go first, then every character the reply filter
    // rejects, and only then are the fields located.
    const std::string filtered = clean(TrimReply(reply));
    const ReplyFields fields = ScanReplyFields(filtered);

    const auto position = ParseReplyInteger(fields.position);
    if (position) {
        // PreviousLocation follows every parsable position, whether or not homing has ended.
        state_.PreviousLocation = *position;
    }
    const auto logic = ParseReplyInteger(fields.input);
    // Either field parsing counts as an answer, which clears the silence count.
    if (position || logic) {
        noteAnswer();
    }
    // The watch takes the reply first: a move commanded on it (auto focus's next) starts from
    // this position, not the one before.
    if (position) {
        watchPosition(*position);
    }
    call(hooks_.draw_focus_axis);

    // A reply with no readable input word breaks the debounce run.
    if (!logic) {
        state_.AntiDender = 0;
        return;
    }
    // Debounce: the word must repeat the previous reply's word. With the limit set, the first
    // reply of a new word counts nothing, the second makes AntiDender 1 and the third makes it 2,
    // which confirms the stop. An open switch re-arms the reaction instead.
    if (*logic == state_.PreviousLogic) {
        ConvertInputLogic();
        if (state_.IOWaarden.ActuatorLimit) {
            ++state_.AntiDender;
        } else {
            end_stop_armed_ = true;
        }
        const bool confirmed = state_.AntiDender >= 2;
        if (confirmed) {
            state_.AntiDender = 0;
        }
        // A confirmed stop that is not armed only resets the count, so replies that arrive while
        // backing off cannot zero the controller a second time.
        if (confirmed && end_stop_armed_) {
            end_stop_armed_ = false;
            // Only a run toward the end stop (target 0 or less) is stopped here; a homing back-off
            // is left running.
            if (state_.TargetLocation <= 0) {
                ActuatorStop();
            }
            state_.EindsstandBereikt = true;
            state_.SendString[1] = 0;
            // Zeroes the controller's position with a single value of 0 in slot 1, then forgets
            // the watch, whose positions now count from the new zero.
            SendActuatorCommand(CommandZero, 1);
            watch_.forget();
            call(hooks_.enable_timer8);
        }
    }
    // PreviousLogic is stored last, so the next reply compares against this one; a word that
    // changed does not update the input flags on this reply.
    state_.PreviousLogic = *logic;
}

// Before homing ends, the carriage estimate is dropped and the watch is not fed at all.
void ActuatorLink::watchPosition(int position_counts) {
    // Homing sets the zero; the positions are judged against it once it has ended.
    if (state_.fase != HomingPhase::Homed) {
        carriage_.reset();
        return;
    }
    const PositionWatch::Verdict verdict = watch_.reply(position_counts);
    const int play = state_.DrivePlayCounts.value_or(0);
    // A change in the drive's play resets the carriage, since its old estimate assumed the old
    // play.
    if (play != carriage_.playCounts()) {
        carriage_.setPlayCounts(play);
    }
    // The carriage only follows positions the watch can explain.
    if (watch_.trusted()) {
        carriage_.motorAt(position_counts);
    }
    switch (verdict) {
    case PositionWatch::Verdict::Nothing:
        break;
    case PositionWatch::Verdict::Stopped:
        // The rest position is run back through the same conversion used for moves, so the target
        // shows where the carriage stopped.
        state_.TargetLocation = ActuatorCountsOfTarget(*watch_.restPosition());
        call(hooks_.target_followed);
        break;
    case PositionWatch::Verdict::ReferenceLost:
        // Saves the target first, so the homing that follows ends by returning to it.
        resume_target_ = state_.TargetLocation;
        call(hooks_.reference_lost);
        StartHoming();
        break;
    }
}

// Example: with a play of 40, a motor that moved up to 1000 and then down to 900 leaves the
// carriage at 900. The equivalent is then 940 and the correction is 940 - 900 = 40; after a move
// up the correction is 0.
int ActuatorLink::playCorrectionCounts() const {
    const std::optional<int> equivalent = carriage_.approachedUpEquivalent();
    if (!equivalent) {
        return 0;
    }
    return std::clamp(*equivalent - state_.PreviousLocation, 0, carriage_.playCounts());
}

// The hook fires only when the controller goes from silent to answering, not on every reply.
void ActuatorLink::noteAnswer() {
    unanswered_polls_ = 0;
    if (!answering_) {
        answering_ = true;
        call(hooks_.controller_answers);
    }
}

// Flags are derived from PreviousLogic, which callers set to the word just confirmed; the keypad
// is enabled only when no collimator lens is seen.
void ActuatorLink::ConvertInputLogic() {
    DeriveInputFlags(state_.PreviousLogic, state_.IOWaarden);
    if (hooks_.set_keypad_enabled) {
        hooks_.set_keypad_enabled(!state_.IOWaarden.CollimatorLens);
    }
}

// Poll times are kept in order for handleReply to pair with replies, and only the 4 newest are
// kept.
void ActuatorLink::Timer5Timer() {
    constexpr std::size_t polls_kept = 4;
    polls_unanswered_.push_back(std::chrono::steady_clock::now());
    if (polls_unanswered_.size() > polls_kept) {
        polls_unanswered_.pop_front();
    }
    SendActuatorCommand(CommandPoll, 0);
    // Silence is counted only while the controller is answering. The 61st poll in a row without a
    // reply calls awaitReturn, which clears answering_, so the silent hook fires once per silence.
    if (!answering_ || ++unanswered_polls_ <= SilentControllerPolls) {
        return;
    }
    awaitReturn();
    call(hooks_.controller_silent);
}

void ActuatorLink::awaitReturn() {
    // The target is saved only on the change from answering and homed, so a repeated call cannot
    // overwrite it with a value set while nothing was answering.
    if (answering_ && state_.fase == HomingPhase::Homed) {
        resume_target_ = state_.TargetLocation;
    }
    answering_ = false;
    unanswered_polls_ = 0;
    polls_unanswered_.clear();
    // Drops any partial reply, so bytes from a returning controller are not joined to it.
    framer_.clear();
}

// Arms the end stop and clears the debounce count before the reset, so the first confirmed stop of
// this homing is acted on.
void ActuatorLink::StartHoming() {
    end_stop_armed_ = true;
    state_.AntiDender = 0;
    watch_.forget();
    SendActuatorCommand(CommandReset, 0);
    state_.fase = HomingPhase::FirstRun;
    // When the inputs already show only the end stop, no run is sent. The carriage is already
    // there, and repeated replies confirm the stop directly.
    if (state_.PreviousLogic != InputsOnlyEndStop) {
        ActuatorInit(RunCodeFast);
    }
}

// Only the two run phases have a step; a timer 8 tick in any other phase does nothing.
void ActuatorLink::Timer8Timer() {
    switch (state_.fase) {
    case HomingPhase::FirstRun:
        sendFirstBackOff();
        break;
    case HomingPhase::SecondRun:
        state_.TargetLocation = SecondBackOffTarget;
        moveTo(HomingSpeed);
        // Homing is over before anything is asked: an end stop confirmed while the question
        // is open must not run this step a second time.
        state_.fase = HomingPhase::Homed;
        // A saved target from a lost reference or a silence takes precedence over the question
        // about infinity, and is used once.
        if (resume_target_) {
            state_.TargetLocation = *resume_target_;
            resume_target_.reset();
            moveTo(FastMoveSpeed);
        } else if (state_.IOWaarden.CollimatorLens && hooks_.ask_go_to_infinity &&
                   hooks_.ask_go_to_infinity()) {
            call(hooks_.go_to_infinity);
        }
        break;
    default:
        break;
    }
}

void ActuatorLink::sendFirstBackOff() {
    state_.TargetLocation = FirstBackOffTarget;
    moveTo(HomingSpeed);
    // Records where the carriage stood and how many replies had been handled when the back-off was
    // sent, for awaitSwitchOpen to compare against.
    back_off_ = {state_.PreviousLocation, replies_handled_};
    call(hooks_.enable_timer9);
}

// The debounce count starts fresh for the slow run.
void ActuatorLink::Timer9Timer() {
    state_.AntiDender = 0;
    // The slow run waits until the switch has been seen open: begun before, it would push
    // against an end stop whose arrival is never confirmed, and homing would not end.
    if (!end_stop_armed_) {
        awaitSwitchOpen();
        return;
    }
    state_.fase = HomingPhase::SecondRun;
    if (state_.PreviousLogic != InputsOnlyEndStop) {
        ActuatorInit(RunCodeSlow);
    }
}

// A carriage still standing where it stood, over enough fresh replies, never got the back-off
// (a command lost on the line): it is asked again.
void ActuatorLink::awaitSwitchOpen() {
    // Example: the carriage still at its recorded position after 10 more handled replies gets the
    // back-off again. Any movement restarts the count from the new position; otherwise timer 9 is
    // enabled again to look once more.
    if (state_.PreviousLocation != back_off_.position_counts) {
        back_off_ = {state_.PreviousLocation, replies_handled_};
    } else if (replies_handled_ - back_off_.replies >= StandingStillReplies) {
        sendFirstBackOff();
        return;
    }
    call(hooks_.enable_timer9);
}

} // namespace korvane
