# One bounded fuzz run of the test suite, run by CTest as
#   cmake -DFUZZER=<program> -DWORK=<folder> -DSEEDS=<seed folders separated by "|", or empty> -DRUNS=<n> -DSECONDS=<s> -P smoke_run.cmake
# The work folder is emptied first: what earlier runs found would otherwise pile up there and be
# replayed, ever more of it, by every later run. The seeds run first, then generated inputs until
# RUNS inputs have been tried or SECONDS have passed, whichever comes first.
string(REPLACE "|" ";" seed_folders "${SEEDS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -max_total_time=${SECONDS} -max_len=4096 -timeout=10
          -rss_limit_mb=2048 -seed=1 "${WORK}" ${seed_folders}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
