# Tests of the ZELVORIA_MAKER_NOTICE check. Each case runs the build step alone on a text; one
# case configures and builds a fresh tree to prove a bad notice stops the build.

function(_zelvoria_message_regex phrase result)
    string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" escaped "${phrase}")
    set(${result} "${escaped}" PARENT_SCOPE)
endfunction()

# zelvoria_maker_notice_case(NAME <name> TEXT <text> [REJECT <message tail>])
# Without REJECT the text must be accepted; with it the check must fail with the common prefix
# followed by <message tail>.
function(zelvoria_maker_notice_case)
    cmake_parse_arguments(CASE "" "NAME;TEXT;REJECT" "" ${ARGN})
    set(testName maker_notice_${CASE_NAME})
    add_test(NAME ${testName}
        COMMAND zelvoria_maker_notice ${CMAKE_CURRENT_BINARY_DIR}/${testName}.hpp "${CASE_TEXT}")
    set_tests_properties(${testName} PROPERTIES LABELS build)
    if(DEFINED CASE_REJECT)
        _zelvoria_message_regex(
            "ZELVORIA_MAKER_NOTICE must be 18 code page 437 characters; ${CASE_REJECT}" expected)
        set_tests_properties(${testName} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
    endif()
endfunction()

zelvoria_maker_notice_case(NAME accepts_default TEXT "Zelvoria Team 2026")
zelvoria_maker_notice_case(NAME accepts_upper_glyphs TEXT "Año ½ ╔═╗ ñÑ█▓ µß!")
zelvoria_maker_notice_case(NAME accepts_no_break_space TEXT "Zelvoria Team 2026")
zelvoria_maker_notice_case(NAME accepts_quote_and_backslash TEXT "Say \"hi\" \\ ok 2026")
zelvoria_maker_notice_case(NAME rejects_17_characters TEXT "Zelvoria Team 202"
    REJECT "\"Zelvoria Team 202\" has 17")
zelvoria_maker_notice_case(NAME rejects_19_characters TEXT "Zelvoria Team 20266"
    REJECT "\"Zelvoria Team 20266\" has 19")
zelvoria_maker_notice_case(NAME counts_characters_not_bytes TEXT "ñññññññññ"
    REJECT "\"ñññññññññ\" has 9")
zelvoria_maker_notice_case(NAME rejects_euro_sign TEXT "Zelvoria Team 202€"
    REJECT "\"Zelvoria Team 202€\" has character 18 (\"€\", UTF-8 bytes e282ac) outside code page 437")
zelvoria_maker_notice_case(NAME rejects_four_byte_character TEXT "😀elvoria Team 2026"
    REJECT "has character 1 (\"😀\", UTF-8 bytes f09f9880) outside code page 437")
zelvoria_maker_notice_case(NAME rejects_control_code TEXT "Zelvoria\tTeam 2026"
    REJECT "has character 9")

# A fresh tree configured with a bad notice does not build the menu: the build stops at the check.
add_test(NAME maker_notice_stops_the_build
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS sh -c
        "${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_CURRENT_BINARY_DIR}/maker_notice_build -G '${CMAKE_GENERATOR}' -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DZELVORIA_BUILD_QA=OFF '-DZELVORIA_MAKER_NOTICE=Zelvoria Team 202' >/dev/null && ${CMAKE_COMMAND} --build ${CMAKE_CURRENT_BINARY_DIR}/maker_notice_build --target zelvoria_maker_notice_header --parallel 4 2>&1")
_zelvoria_message_regex(
    "ZELVORIA_MAKER_NOTICE must be 18 code page 437 characters; \"Zelvoria Team 202\" has 17"
    buildExpected)
set_tests_properties(maker_notice_stops_the_build PROPERTIES
    LABELS build TIMEOUT 300 PASS_REGULAR_EXPRESSION "${buildExpected}")
