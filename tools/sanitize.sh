#!/bin/sh
# Builds and runs the tests under the sanitizers, each kind in its own build folder:
#   build-asan/  AddressSanitizer and UndefinedBehaviorSanitizer, every test;
#   build-tsan/  ThreadSanitizer, the core, network, sound (the sound library stand-in
#                and its SDL audio device among them) and display tests (the
#                network tests three times, as their races show only now and then);
#                tools/tsan.supp holds what comes from libraries the sanitizer cannot see.
#   sh tools/sanitize.sh [asan|tsan]      (both when none is given)
# Any sanitizer report fails the test it comes from. TF_SANITIZE_JOBS sets the
# parallel build and test jobs (default: the number of processors). It is not
# part of tools/test.sh.
set -eu
cd "$(dirname "$0")/.."
jobs=${TF_SANITIZE_JOBS:-$(nproc)}
kinds=${1:-asan tsan}

# -O1 with line tables: the usual level for sanitizer runs, quicker to build than -O2 -g
# while the reports still name files and lines.
configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELEASE=-O1 -g1 -DNDEBUG" -DTF_UNITY_TESTS=ON -DTF_UNITY_LIBS=ON -DTF_BUILD_BENCHMARKS=OFF "-DTF_SANITIZE=$2"
}

asan() {
  configure build-asan ON
  cmake --build build-asan -j "$jobs"
  # intercept_tls_get_addr=0: LeakSanitizer does not follow __tls_get_addr to note the
  # dynamic thread-local blocks of libraries loaded at run time (the GL driver's code
  # generator has some). With this glibc the noted bounds can be wrong, and the tracer
  # then crashes scanning them at exit ("Tracer caught signal 11"), failing a GL test
  # whose body passed. The flag only takes roots away from the leak check, so it could
  # add a leak report but never hide one (the blocks stay reachable through glibc's own
  # per-thread records, and the tests report none).
  ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"
}

tsan() {
  configure build-tsan thread
  cmake --build build-tsan -j "$jobs" --target viriv_core_tests gn_net_tests gn_services_tests \
    viriv_sound_tests gc_sound_tests gc_display_tests compat_miles_tests
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(pwd)/tools/tsan.supp"
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -j "$jobs" -R '^(core|soundengine|sound|miles|display)\.'
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -j "$jobs" -R '^network\.' --repeat until-fail:3
}

for kind in $kinds; do
  case $kind in
    asan) asan ;;
    tsan) tsan ;;
    *) echo "usage: $0 [asan|tsan]" >&2; exit 2 ;;
  esac
done
echo "sanitizers: no finding ($kinds)"
