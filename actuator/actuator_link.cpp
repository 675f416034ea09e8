#include "actuator/actuator_link.h"

#include "actuator/reply_parser.h"
#include "actuator/wire_format.h"

#include <stdexcept>

namespace korvane {

namespace {

void call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

} // namespace

ActuatorLink::ActuatorLink(KorvaneState& state, SerialPort& port, ActuatorHooks hooks)
    : state_(state), port_(port), hooks_(std::move(hooks)) {}

void ActuatorLink::SendActuatorCommand(char Commando, int Lengte) {
    state_.FocusActive = true;
    port_.writeText(FormatCommand(Commando, state_.SendString, Lengte));
    state_.FocusActive = false;
}

void ActuatorLink::ActuatorGoto(int Speed) {
    if (state_.FocusActive) {
        return;
    }
    const int values[] = {StrokeCounts - state_.TargetLocation,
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
    for (std::size_t k = 0; k < std::size(values); ++k) {
        state_.SendString[k + 1] = values[k];
    }
    SendActuatorCommand(CommandMove, static_cast<int>(std::size(values)));
    if (hooks_.show_target_location) {
        hooks_.show_target_location(state_.TargetLocation);
    }
}

void ActuatorLink::ActuatorStop() {
    state_.SendString[1] = 1000;
    state_.SendString[2] = 0;
    state_.SendString[3] = 500;
    SendActuatorCommand(CommandStop, 3);
}

void ActuatorLink::ActuatorInit(int Speed) {
    state_.TargetLocation = 0;
    const int values[] = {
        RunVelocity(Speed), 1200, 2000, 40000, 100000, 500, 0, 1000, 1000, 50, 16};
    for (std::size_t k = 0; k < std::size(values); ++k) {
        state_.SendString[k + 1] = values[k];
    }
    SendActuatorCommand(CommandRun, static_cast<int>(std::size(values)));
}

bool ActuatorLink::EindAfslag(double Distance) {
    const int L = state_.IOWaarden.MODShort ? state_.MODshortLenght : state_.MODLongLenght;
    const double D = Distance * 1000;
    bool reachable = true;
    if (L + EindMarge > D) {
        if (hooks_.show_error) {
            hooks_.show_error("IDS_205");
        }
        reachable = false;
    }
    if (D > L + SpindleLength - EindMarge) {
        if (hooks_.show_error) {
            hooks_.show_error("IDS_206");
        }
        reachable = false;
    }
    return reachable;
}

void ActuatorLink::VaComm1RxChar() {
    try {
        handleReply();
    } catch (const std::exception&) {
        state_.AntiDender = 0;
    }
}

void ActuatorLink::handleReply() {
    const std::string filtered = clean(TrimReply(port_.readBuffered()));
    const ReplyFields fields = ScanReplyFields(filtered);

    if (const auto position = ParseReplyInteger(fields.position)) {
        state_.PreviousLocation = *position;
    }
    call(hooks_.draw_focus_axis);

    const auto logic = ParseReplyInteger(fields.input);
    if (!logic) {
        state_.AntiDender = 0;
        return;
    }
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
        if (confirmed && end_stop_armed_) {
            end_stop_armed_ = false;
            if (state_.TargetLocation <= 0) {
                ActuatorStop();
            }
            state_.EindsstandBereikt = true;
            state_.SendString[1] = 0;
            SendActuatorCommand(CommandZero, 1);
            call(hooks_.enable_timer8);
        }
    }
    state_.PreviousLogic = *logic;
}

void ActuatorLink::ConvertInputLogic() {
    DeriveInputFlags(state_.PreviousLogic, state_.IOWaarden);
    if (hooks_.set_keypad_enabled) {
        hooks_.set_keypad_enabled(!state_.IOWaarden.CollimatorLens);
    }
}

void ActuatorLink::Timer5Timer() {
    SendActuatorCommand(CommandPoll, 0);
}

void ActuatorLink::Timer8Timer() {
    switch (state_.fase) {
    case 1:
        state_.TargetLocation = FirstBackOffTarget;
        ActuatorGoto(9);
        call(hooks_.enable_timer9);
        break;
    case 2:
        state_.TargetLocation = SecondBackOffTarget;
        ActuatorGoto(9);
        if (state_.IOWaarden.CollimatorLens && hooks_.ask_go_to_infinity &&
            hooks_.ask_go_to_infinity()) {
            call(hooks_.go_to_infinity);
        }
        state_.fase = 3;
        break;
    default:
        break;
    }
}

void ActuatorLink::Timer9Timer() {
    state_.AntiDender = 0;
    state_.fase = 2;
    if (state_.PreviousLogic != 14) {
        ActuatorInit(1);
    }
}

} // namespace korvane
