#pragma once
// The control entries of the stand-in analyser library (tests only; looked up in the loaded library).
#include <cstdint>

#include "instruments/zi/ZiTypes.h"

extern "C" {
// Back to the start state: default nodes, no subscriptions, no queued events, empty call log.
using SimZiResetFn = void (*)();
// The next `times` calls of `function` (its exported name) return `code` and do nothing else.
using SimZiForceResultFn = void (*)(const char* function, std::uint32_t code, std::int32_t times);
// Queues one impedance event for the next polls (delivered while the path is subscribed).
using SimZiQueueImpedanceFn = void (*)(const char* path, const tyrne::TZIImpedanceSample* sample);
// Queues one impedance sample that comes while a poll waits: a poll with a time-out above 0 that finds
// nothing queued gets it (a poll with time-out 0 never does).
using SimZiQueueImpedanceArrivalFn = void (*)(const char* path, const tyrne::TZIImpedanceSample* sample);
// While set (sample not null), every poll that finds nothing else delivers this sample: a queue that never
// runs dry.
using SimZiSetImpedanceStreamFn = void (*)(const char* path, const tyrne::TZIImpedanceSample* sample);
// While on (not 0), a poll with a time-out that finds nothing sleeps that long before it returns, as the
// vendor library does; off after a reset.
using SimZiSetPollsWaitFn = void (*)(std::int32_t on);
// The time-outs of the polls that found nothing, summed since the reset (whether they slept or not).
using SimZiPollWaitedMsFn = std::int64_t (*)();
using SimZiSetNodeStringFn = void (*)(const char* path, const char* utf8);
using SimZiSetNodeIntFn = void (*)(const char* path, std::int64_t value);
// The discovery properties give this JSON text as the value of key (until the reset).
using SimZiSetDiscoveryFieldFn = void (*)(const char* key, const char* jsonValue);
// The calls so far, one line each ("name arg arg"), written up to size - 1 bytes; the full length.
using SimZiClearLogFn = void (*)();
using SimZiCallLogFn = std::uint32_t (*)(char* buffer, std::uint32_t size);
// Connection handles and event buffers not yet released.
using SimZiCountFn = std::int32_t (*)();
}
