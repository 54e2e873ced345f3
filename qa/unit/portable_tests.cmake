# The unit tests of the portable core, the screens and the web edition's parts: the native suite
# runs them, and the web build runs the same sources compiled to WebAssembly in Node. (Paths are
# from qa/.)
set(ZELVORIA_PORTABLE_UNIT_TESTS
  unit/screen_test.cpp
  unit/cp437_test.cpp
  unit/number_format_test.cpp
  unit/clock_and_random_test.cpp
  unit/tone_queue_test.cpp
  unit/held_screens_test.cpp
  unit/console_break_test.cpp
  unit/shell_test.cpp
  unit/reflex_test_test.cpp
  unit/hearing_test_test.cpp
  unit/vision_test_test.cpp
  unit/results_table_test.cpp
  unit/browser_keys_test.cpp
  unit/web_tone_sink_test.cpp
  unit/screen_model_check.cpp
  unit/scripted_user.cpp)
