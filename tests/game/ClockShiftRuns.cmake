# Real headless runs of the game on one data folder with the wall clock set back, moved a week on
# and taken across the change to summer time: energy and the daily bonus keep their rules.
#   cmake -DLONGSHOT=path/to/longshot -DDATA=dir -P ClockShiftRuns.cmake
file(REMOVE_RECURSE "${DATA}")
set(ENV{LONGSHOT_LOG} info)
# Central Europe moves its clocks on from 02:00 to 03:00 on 2027-03-28 (01:00 UTC).
set(ENV{TZ} Europe/Berlin)
include(${CMAKE_CURRENT_LIST_DIR}/ClockRunSupport.cmake)

# Saturday evening before the change: day 1 of the bonus, a bar spent.
run("first launch" "daily bonus: day 1 collected;probe: pressed play, energy 7/8" ""
    --now 2027-03-27T21:00:00Z --seconds 5)
# The clock set back a day: no bonus, and time away below zero fills nothing.
run("clock back a day" "probe: no daily bonus on offer;probe: pressed play, energy 6/8" "after time away;offered"
    --now 2027-03-26T21:00:00Z --seconds 5)
# 23.5 hours after the bonus in real time, though the local clock moved 24.5 hours: not yet a day.
run("across summer time" "energy: 8/8 after time away;probe: no daily bonus on offer" "offered"
    --now 2027-03-28T20:30:00Z --seconds 5)
# A week on: the bonus cycle starts again at day 1 and the energy is full.
run("a week later" "energy: 8/8 after time away;more than a day missed;daily bonus: day 1 of 3 offered" "day 2 of 3"
    --now 2027-04-03T21:00:00Z --seconds 5)
