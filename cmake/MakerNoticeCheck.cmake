# zelvoria_check_maker_notice(<text>): stops with a fatal error unless <text> is exactly
# ZELVORIA_MAKER_NOTICE_LENGTH characters, each of them one that code page 437 can show.
# Characters are counted in UTF-8, not bytes: the text is read as hex and every byte that is not
# a continuation byte (10xxxxxx) starts a new character. Usable from a project and from cmake -P.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/cp437_upper.cmake)

set(ZELVORIA_MAKER_NOTICE_LENGTH 18)

# Sets <result> to TRUE when the UTF-8 bytes <utf8Hex> of one character are a code page 437 glyph:
# printable ASCII (32 to 126) or one of the 128 upper glyphs. Control codes, broken sequences and
# everything else are refused.
function(_zelvoria_is_cp437_character utf8Hex result)
    set(found FALSE)
    string(LENGTH "${utf8Hex}" hexLength)
    if(hexLength EQUAL 2)
        math(EXPR code "0x${utf8Hex}")
        if(code GREATER_EQUAL 32 AND code LESS_EQUAL 126)
            set(found TRUE)
        endif()
    elseif(utf8Hex IN_LIST ZELVORIA_CP437_UPPER_UTF8)
        set(found TRUE)
    endif()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(zelvoria_check_maker_notice text)
    set(prefix "ZELVORIA_MAKER_NOTICE must be ${ZELVORIA_MAKER_NOTICE_LENGTH} code page 437 characters;")
    string(HEX "${text}" hex)
    string(LENGTH "${hex}" hexLength)

    # Split the bytes into characters: <start byte>:<byte count>:<hex> for each.
    set(characters "")
    set(current "")
    set(start 0)
    set(position 0)
    while(position LESS hexLength)
        string(SUBSTRING "${hex}" ${position} 2 byte)
        math(EXPR value "0x${byte}")
        # A continuation byte extends the character begun before it; a stray one at the very
        # start stands alone and is refused below.
        if(value GREATER_EQUAL 128 AND value LESS 192 AND NOT current STREQUAL "")
            string(APPEND current "${byte}")
        else()
            if(NOT current STREQUAL "")
                list(APPEND characters "${start}:${current}")
            endif()
            math(EXPR start "${position} / 2")
            set(current "${byte}")
        endif()
        math(EXPR position "${position} + 2")
    endwhile()
    if(NOT current STREQUAL "")
        list(APPEND characters "${start}:${current}")
    endif()

    list(LENGTH characters count)
    if(NOT count EQUAL ZELVORIA_MAKER_NOTICE_LENGTH)
        message(FATAL_ERROR "${prefix} \"${text}\" has ${count}")
    endif()

    set(number 0)
    foreach(character IN LISTS characters)
        math(EXPR number "${number} + 1")
        string(REPLACE ":" ";" parts "${character}")
        list(GET parts 0 byteStart)
        list(GET parts 1 utf8Hex)
        _zelvoria_is_cp437_character("${utf8Hex}" ok)
        if(NOT ok)
            string(LENGTH "${utf8Hex}" hexBytes)
            math(EXPR byteCount "${hexBytes} / 2")
            string(SUBSTRING "${text}" ${byteStart} ${byteCount} shown)
            message(FATAL_ERROR "${prefix} \"${text}\" has character ${number} "
                "(\"${shown}\", UTF-8 bytes ${utf8Hex}) outside code page 437")
        endif()
    endforeach()
endfunction()

# The text as the body of a C++ string literal: backslashes and double quotes escaped.
function(zelvoria_cxx_string_body text result)
    string(REPLACE "\\" "\\\\" escaped "${text}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    set(${result} "${escaped}" PARENT_SCOPE)
endfunction()
