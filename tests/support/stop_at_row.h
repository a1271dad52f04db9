#pragma once
// A stop asked from inside the work, at the row it counts to: the work on this thread (and on the
// helpers it shares out to) sees the stop at exactly that row, with no clock deciding when.

#include "platform/threads/stop_steps.h"

#include <stop_token>

struct StopAtRow {
    explicit StopAtRow(int at)
        : watch([this, at](platform::StopStep step) {
              if (step == platform::StopStep::Row && ++rows == at)
                  stop.request_stop();
          }) {}

    std::stop_source stop;
    int rows = 0; // the rows the work has looked at its stop in
    const platform::StopStepWatch watch;
};
