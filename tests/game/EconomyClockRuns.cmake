# Several real headless runs of the game on one data folder, days apart on the wall clock (--now):
# the daily bonus comes round, a missed day is not needed, and energy spent on a mission comes
# back as its refill periods pass, also within one run on the virtual clock.
#   cmake -DLONGSHOT=path/to/longshot -DDATA=dir -P EconomyClockRuns.cmake
file(REMOVE_RECURSE "${DATA}")
set(ENV{LONGSHOT_LOG} info)

include(${CMAKE_CURRENT_LIST_DIR}/ClockRunSupport.cmake)

# A fresh install: day 1 of the bonus, a mission's energy spent.
run("first launch"
    "daily bonus: day 1 of 3 offered;daily bonus: day 1 collected;energy: 7/8 after a mission's cost" ""
    --seconds 5)
# 26 hours later: the next day's bonus, and the energy is full again.
run("26 hours later"
    "energy: 8/8 after time away;daily bonus: day 2 of 3 offered;daily bonus: day 2 collected" "day 1 of 3 offered"
    --now +26h --seconds 5)
# Three minutes after that (one two-minute period and more): the bar spent is back, no bonus the
# same day; the bar spent in this run refills within its 130 s of virtual time.
run("three minutes later"
    "energy: 8/8 after time away;probe: no daily bonus on offer;energy: a bar refilled, 8/8;energy: 8/8, next bar in 00:00"
    "offered" --now +1563m --seconds 130)
# Two days missed: the cycle starts again at day 1.
run("two days later" "more than a day missed;daily bonus: day 1 of 3 offered" "day 3 of 3" --now +4d --seconds 4)
