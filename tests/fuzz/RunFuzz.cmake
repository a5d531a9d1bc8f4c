# Builds the profile fuzzer with clang and runs it over the committed cases. Fails on any crash,
# sanitizer report or broken row. Inputs it finds go to the build tree, not to the committed
# corpus.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DCORPUS=... -DSEED=1 -DRUNS=8000 -P RunFuzz.cmake
# The tests run a fixed number of inputs from a fixed seed, so that a run fails or passes the
# same way every time. For a longer search, by time and from a seed of its own:
#   cmake -DSOURCE_DIR=$PWD -DBUILD_DIR=$PWD/build-fuzz -DCORPUS=$PWD/tests/fuzz/corpus \
#         -DRUNS=0 -DSEED=0 -DSECONDS=600 -P tests/fuzz/RunFuzz.cmake
if(NOT DEFINED SEED)
    set(SEED 1)
endif()
if(NOT DEFINED RUNS)
    set(RUNS 8000)
endif()
if(NOT DEFINED SECONDS)
    set(SECONDS 0)
endif()
include(ProcessorCount)
ProcessorCount(jobs)
if(jobs EQUAL 0)
    set(jobs 2)
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/fuzz/target -B ${BUILD_DIR}
            -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DBRINEFALL_SOURCE_DIR=${SOURCE_DIR}
    OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the fuzzer's build could not be configured (is clang installed?)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j ${jobs}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the fuzzer did not build:\n${out}")
endif()

set(found ${BUILD_DIR}/found)
file(REMOVE_RECURSE ${found})
file(MAKE_DIRECTORY ${found})
# Qt's own caches outlive an input, which libFuzzer's per-input leak check would take for leaks.
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
if(NOT DEFINED ENV{QT_QPA_PLATFORM})
    set(ENV{QT_QPA_PLATFORM} offscreen)
endif()
execute_process(
    COMMAND ${BUILD_DIR}/brinefall_profile_fuzzer
            -seed=${SEED} -runs=${RUNS} -max_total_time=${SECONDS}
            -rss_limit_mb=2048 -timeout=20 -max_len=2200000
            -artifact_prefix=${BUILD_DIR}/ -print_final_stats=1
            ${found} ${CORPUS}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE rc)
string(REGEX MATCH "Done [0-9]+ runs in [0-9]+ second\\(s\\)" done "${log}")
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" units "${log}")
file(GLOB added ${found}/*)
list(LENGTH added nAdded)
if(NOT rc EQUAL 0 OR NOT done)
    string(LENGTH "${log}" n)
    if(n GREATER 20000)
        math(EXPR from "${n} - 20000")
        string(SUBSTRING "${log}" ${from} -1 log)
    endif()
    message(FATAL_ERROR "the profile fuzzer failed (exit ${rc}):\n${log}")
endif()
message("profile fuzzer: ${done}; ${units}; ${nAdded} new inputs in ${found}")
