# shellcheck shell=bash
# The sanitizer options every sanitized run of the project's programs uses, sourced by the
# scripts that run them. Leaks are errors; the suppressions beside this file name system
# libraries only, never our code.
sanitizers_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$sanitizers_dir/asan.supp
export LSAN_OPTIONS=suppressions=$sanitizers_dir/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset sanitizers_dir
