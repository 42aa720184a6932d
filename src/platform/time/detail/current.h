#pragma once
// Where the running engine puts its clock and scheduler, which time::now and
// Component::startRoutine read. Only the engine writes these.

namespace platform::time {
class Clock;
class Scheduler;
}  // namespace platform::time

namespace platform::time::detail {

Clock*& currentClockSlot();
Scheduler*& currentSchedulerSlot();

}  // namespace platform::time::detail
