# A libFuzzer target's two tests (clang only, MOSSBREW_FUZZ): its seeds replayed, then fuzzed for
# a bounded time. New inputs go to the build tree's corpus, never into the sources.
#
#   mossbrew_fuzz_tests(TARGET NAME SECONDS S MAX_LEN N SEEDS DIR... [REPLAY_ARGS ...] [FUZZ_ARGS ...])
#
# makes NAME.ReplaySeeds and NAME.Fuzz (label fuzz) and builds TARGET with the fuzzer.
if(MOSSBREW_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MOSSBREW_FUZZ needs clang (scripts/build asan)")
endif()

function(mossbrew_fuzz_tests target name)
  cmake_parse_arguments(F "" "SECONDS;MAX_LEN" "SEEDS;REPLAY_ARGS;FUZZ_ARGS" ${ARGN})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name}.ReplaySeeds COMMAND ${target} -runs=0 ${F_REPLAY_ARGS} ${F_SEEDS})
  add_test(NAME ${name}.Fuzz
           COMMAND ${target} -max_total_time=${F_SECONDS} -max_len=${F_MAX_LEN} -timeout=10 -rss_limit_mb=4096
                   ${F_FUZZ_ARGS} -print_final_stats=1 ${work} ${F_SEEDS})
  set_tests_properties(${name}.ReplaySeeds ${name}.Fuzz PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
