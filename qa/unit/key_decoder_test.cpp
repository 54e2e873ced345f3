#include "console/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zelvoria {
namespace {

PitInstant AtMs(int ms) { return PitInstant{} + PitDuration::FromNanoseconds(std::int64_t{ms} * 1'000'000); }

std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

KeyText K(int code) { return OrdinaryKey(static_cast<std::uint8_t>(code)); }
KeyText X(int scanCode) { return ExtendedKey(static_cast<std::uint8_t>(scanCode)); }

struct Chunk {
    std::string bytes;
    int ms = 0;  // arrival time
};

struct DecodeCase {
    std::vector<Chunk> chunks;
    std::vector<KeyText> keys;
    bool breakRequested = false;
};

// Feeds the chunks at their times, then lets everything still pending expire.
DecodedInput Decode(const std::vector<Chunk>& chunks) {
    KeyDecoder decoder;
    DecodedInput out;
    for (const Chunk& chunk : chunks) decoder.Feed(BytesOf(chunk.bytes), AtMs(chunk.ms), out);
    decoder.Expire(AtMs(chunks.back().ms + 1000), out);
    EXPECT_FALSE(decoder.PendingDeadline().has_value());
    return out;
}

std::string Printable(const std::vector<Chunk>& chunks) {
    std::string text;
    for (const Chunk& chunk : chunks) {
        for (unsigned char c : chunk.bytes) {
            if (c >= 0x20 && c < 0x7F) text += static_cast<char>(c);
            else text += "\\x" + std::to_string(c);
        }
        text += "@" + std::to_string(chunk.ms) + "ms ";
    }
    return text;
}

void ExpectDecodes(const std::vector<DecodeCase>& cases) {
    for (const DecodeCase& c : cases) {
        const DecodedInput out = Decode(c.chunks);
        EXPECT_EQ(out.keys, c.keys) << Printable(c.chunks);
        EXPECT_EQ(out.breakRequested, c.breakRequested) << Printable(c.chunks);
    }
}

const std::string kEsc = "\x1b";

TEST(KeyDecoder, OrdinaryKeys) {
    ExpectDecodes({
        {{{"a"}}, {K('a')}},
        {{{"Z5 ~"}}, {K('Z'), K('5'), K(' '), K('~')}},
        {{{"\r"}}, {K(13)}},
        {{{"\n"}}, {K(13)}},
        {{{"\x7f"}}, {K(8)}},
        {{{"\b"}}, {K(8)}},
        {{{"\t"}}, {K(9)}},
        {{{"\x01\x1a"}}, {K(1), K(26)}},
        {{{std::string(1, '\0')}}, {X(3)}},                 // Ctrl+@
        {{{"\xc3\xb1\xc3\xa1\xc3\x91"}}, {K(164), K(160), K(165)}},  // ñ á Ñ
        {{{"\xe2\x82\xac"}}, {K('?')}},                     // € has no code but is a key press
        {{{"\xf0\x9f\x98\x80"}}, {K('?')}},
        {{{kEsc}}, {K(27)}},                                // lone Esc
    });
}

TEST(KeyDecoder, BreakByteIsNeverAKey) {
    ExpectDecodes({
        {{{"\x03"}}, {}, true},
        {{{"a\x03" "b"}}, {K('a'), K('b')}, true},
        {{{kEsc + "[\x03" + "A"}}, {X(72)}, true},  // inside a sequence, which goes on
        {{{kEsc + "\x03"}}, {K(27)}, true},
        {{{"\xc3\x03\xb1"}}, {K(164)}, true},
    });
}

TEST(KeyDecoder, FunctionKeys) {
    ExpectDecodes({
        {{{kEsc + "OP" + kEsc + "OQ" + kEsc + "OR" + kEsc + "OS"}}, {X(59), X(60), X(61), X(62)}},
        {{{kEsc + "[11~" + kEsc + "[12~" + kEsc + "[13~" + kEsc + "[14~" + kEsc + "[15~"}},
         {X(59), X(60), X(61), X(62), X(63)}},
        {{{kEsc + "[[A" + kEsc + "[[B" + kEsc + "[[C" + kEsc + "[[D" + kEsc + "[[E"}},
         {X(59), X(60), X(61), X(62), X(63)}},
        {{{kEsc + "[17~" + kEsc + "[18~" + kEsc + "[19~" + kEsc + "[20~" + kEsc + "[21~"}},
         {X(64), X(65), X(66), X(67), X(68)}},
        {{{kEsc + "[23~" + kEsc + "[24~"}}, {X(133), X(134)}},
        // Shift, Ctrl, Alt
        {{{kEsc + "[1;2P" + kEsc + "[1;2S" + kEsc + "[15;2~" + kEsc + "[21;2~"}}, {X(84), X(87), X(88), X(93)}},
        {{{kEsc + "[1;5P" + kEsc + "[1;5Q" + kEsc + "[17;5~" + kEsc + "[21;5~"}}, {X(94), X(95), X(99), X(103)}},
        {{{kEsc + "[1;3P" + kEsc + "[1;3R" + kEsc + "[18;3~" + kEsc + "[20;3~"}}, {X(104), X(106), X(110), X(112)}},
        {{{kEsc + "[23;2~" + kEsc + "[24;2~" + kEsc + "[23;5~" + kEsc + "[24;5~" + kEsc + "[23;3~" + kEsc + "[24;3~"}},
         {X(135), X(136), X(137), X(138), X(139), X(140)}},
        {{{kEsc + "O2P" + kEsc + "O5S"}}, {X(84), X(97)}},  // older xterm puts the modifier after SS3
        {{{kEsc + "[1;7P"}}, {X(94)}},                       // Ctrl+Alt: the Ctrl form
        {{{kEsc + "[11^"}}, {X(94)}},                        // rxvt's Ctrl+F1
    });
}

TEST(KeyDecoder, CursorAndEditingKeys) {
    ExpectDecodes({
        {{{kEsc + "[A" + kEsc + "[B" + kEsc + "[C" + kEsc + "[D" + kEsc + "[H" + kEsc + "[F"}},
         {X(72), X(80), X(77), X(75), X(71), X(79)}},
        {{{kEsc + "OA" + kEsc + "OB" + kEsc + "OC" + kEsc + "OD" + kEsc + "OH" + kEsc + "OF"}},
         {X(72), X(80), X(77), X(75), X(71), X(79)}},
        {{{kEsc + "[1~" + kEsc + "[7~" + kEsc + "[4~" + kEsc + "[8~"}}, {X(71), X(71), X(79), X(79)}},
        {{{kEsc + "[2~" + kEsc + "[3~" + kEsc + "[5~" + kEsc + "[6~"}}, {X(82), X(83), X(73), X(81)}},
        // Ctrl
        {{{kEsc + "[1;5D" + kEsc + "[1;5C" + kEsc + "[1;5F" + kEsc + "[6;5~" + kEsc + "[1;5H"}},
         {X(115), X(116), X(117), X(118), X(119)}},
        {{{kEsc + "[5;5~" + kEsc + "[1;5A" + kEsc + "[1;5B" + kEsc + "[2;5~" + kEsc + "[3;5~"}},
         {X(132), X(141), X(145), X(146), X(147)}},
        // Alt
        {{{kEsc + "[1;3H" + kEsc + "[1;3A" + kEsc + "[5;3~" + kEsc + "[1;3D" + kEsc + "[1;3C"}},
         {X(151), X(152), X(153), X(155), X(157)}},
        {{{kEsc + "[1;3F" + kEsc + "[1;3B" + kEsc + "[6;3~" + kEsc + "[2;3~" + kEsc + "[3;3~"}},
         {X(159), X(160), X(161), X(162), X(163)}},
        // The PC has no Shift form of these keys: the plain key. Meta counts as Alt.
        {{{kEsc + "[1;2A" + kEsc + "[3;2~" + kEsc + "[1;6A" + kEsc + "[1;9A"}}, {X(72), X(83), X(141), X(152)}},
        {{{kEsc + "[a" + kEsc + "Oa" + kEsc + "[5^"}}, {X(72), X(141), X(132)}},  // rxvt's forms
        {{{kEsc + "[Z"}}, {X(15)}},   // Shift+Tab
        {{{kEsc + "OM"}}, {K(13)}},   // keypad Enter
    });
}

TEST(KeyDecoder, AltKeys) {
    const char* letters = "qwertyuiopasdfghjklzxcvbnm";
    const int scanCodes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                             33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (int i = 0; i < 26; ++i) {
        for (char letter : {letters[i], static_cast<char>(letters[i] - 'a' + 'A')}) {
            const std::string bytes = kEsc + letter;
            EXPECT_EQ(Decode({{bytes}}).keys, std::vector<KeyText>{X(scanCodes[i])}) << letter;
        }
    }
    ExpectDecodes({
        {{{kEsc + "1" + kEsc + "5" + kEsc + "9" + kEsc + "0"}}, {X(120), X(124), X(128), X(129)}},
        {{{kEsc + "\r" + kEsc + "\x7f"}}, {X(28), X(14)}},
        {{{kEsc + "O"}}, {X(24)}},  // Alt+Shift+O, told from SS3 by the silence after it
        {{{kEsc + "P"}}, {X(25)}},  // likewise Alt+Shift+P and DCS
        {{{kEsc + "," + kEsc + "\xc3\xb1"}}, {K(','), K(164)}},  // no Alt code: the key itself
        {{{kEsc + kEsc}}, {K(27), K(27)}},
        {{{kEsc + "\t"}}, {K(27), K(9)}},
    });
}

// What one key press sends on a given terminal, and the key text it must give.
struct TerminalKey {
    const char* key;  // the terminal and the keys held, for failure messages
    std::string bytes;
    std::vector<KeyText> keys;
};

// Each press arrives whole in one read, then nothing more: what it gives must not wait for, or
// take, anything after it. A key typed after it is a key of its own.
void ExpectKeys(const std::vector<TerminalKey>& cases) {
    for (const TerminalKey& c : cases) {
        EXPECT_EQ(Decode({{c.bytes}}).keys, c.keys) << c.key << ": " << Printable({{c.bytes}});
        std::vector<KeyText> thenA = c.keys;
        thenA.push_back(K('a'));
        EXPECT_EQ(Decode({{c.bytes, 0}, {"a", 40}}).keys, thenA) << c.key << ", then a";
    }
}

// rxvt sends Alt with a key whose code is a sequence as ESC before that sequence: one key, the
// Alt form the PC gives it, or the key itself where the PC has none.
TEST(KeyDecoder, AnEscBeforeAWholeSequenceIsAltWithThatKey) {
    const KeyText unknown = X(KeyDecoder::kUnknownKeyScanCode);
    ExpectKeys({
        {"urxvt Alt+Up", kEsc + kEsc + "[A", {X(152)}},
        {"urxvt Alt+Down", kEsc + kEsc + "[B", {X(160)}},
        {"urxvt Alt+Right", kEsc + kEsc + "[C", {X(157)}},
        {"urxvt Alt+Left", kEsc + kEsc + "[D", {X(155)}},
        {"urxvt Alt+Home", kEsc + kEsc + "[7~", {X(151)}},
        {"urxvt Alt+End", kEsc + kEsc + "[8~", {X(159)}},
        {"urxvt Alt+Insert", kEsc + kEsc + "[2~", {X(162)}},
        {"urxvt Alt+Delete", kEsc + kEsc + "[3~", {X(163)}},
        {"urxvt Alt+PgUp", kEsc + kEsc + "[5~", {X(153)}},
        {"urxvt Alt+PgDn", kEsc + kEsc + "[6~", {X(161)}},
        {"urxvt Alt+F1", kEsc + kEsc + "[11~", {X(104)}},
        {"urxvt Alt+F2", kEsc + kEsc + "[12~", {X(105)}},
        {"urxvt Alt+F10", kEsc + kEsc + "[21~", {X(113)}},
        {"urxvt Alt+F11", kEsc + kEsc + "[23~", {X(139)}},
        {"urxvt Alt+F12", kEsc + kEsc + "[24~", {X(140)}},
        {"urxvt Alt+Shift+Left", kEsc + kEsc + "[d", {X(155)}},
        {"urxvt Alt+Ctrl+Left", kEsc + kEsc + "Od", {X(115)}},  // the Ctrl form wins, as in xterm's
        {"urxvt Alt+Shift+Home", kEsc + kEsc + "[7$", {X(151)}},
        {"urxvt Alt+Shift+F12", kEsc + kEsc + "[24$", {X(140)}},
        {"urxvt Alt+Ctrl+PgUp", kEsc + kEsc + "[5^", {X(132)}},
        {"urxvt Alt+Ctrl+Shift+Delete", kEsc + kEsc + "[3@", {X(147)}},
        {"urxvt Alt+keypad Enter", kEsc + kEsc + "OM", {X(28)}},  // as Alt+Enter
        {"urxvt Alt+Shift+Tab", kEsc + kEsc + "[Z", {X(15)}},     // the PC has no Alt form
        {"urxvt Alt+keypad 5", kEsc + kEsc + "[E", {X(76)}},
        {"urxvt Alt+Shift+F3", kEsc + kEsc + "[25~", {unknown}},
        {"xterm (meta sends escape) Alt+Ctrl+Left", kEsc + kEsc + "[1;5D", {X(115)}},
        {"xterm (meta sends escape) Alt+F1", kEsc + kEsc + "OP", {X(104)}},
        {"xterm Alt+Left", kEsc + "[1;3D", {X(155)}},
        {"xterm Alt+F2", kEsc + "[1;3Q", {X(105)}},
        {"xterm Alt+Ctrl+Delete", kEsc + "[3;7~", {X(147)}},
        {"st Alt+Left", kEsc + "[1;3D", {X(155)}},
        {"Linux console Alt+F2", kEsc + kEsc + "[[B", {X(105)}},
    });
}

// An ESC that no whole sequence follows is still the Esc key, and what follows it is read as it
// would be without it.
TEST(KeyDecoder, AnEscBeforeAnythingElseIsTheEscKey) {
    ExpectDecodes({
        {{{kEsc + kEsc}}, {K(27), K(27)}},  // xterm's Alt+Esc, or Esc twice
        {{{kEsc + kEsc + kEsc + "[A"}}, {K(27), X(152)}},
        {{{kEsc + kEsc + "a"}}, {K(27), X(30)}},
        {{{kEsc + kEsc + "\t"}}, {K(27), K(27), K(9)}},
        {{{kEsc + kEsc + "]", 0}, {"x", 30}}, {K(27), X(27), K('x')}},
        {{{kEsc + kEsc + "[", 0}}, {K(27), X(26)}},                    // Esc, then Alt+[
        {{{kEsc + kEsc + "O", 0}}, {K(27), X(24)}},                    // Esc, then Alt+Shift+O
        {{{kEsc + kEsc + "[1;", 0}}, {K(27)}},                         // an unfinished sequence
        {{{kEsc + kEsc + "[1\r"}}, {K(27), K(13)}},                    // a broken one
        {{{kEsc + kEsc + "[I"}}, {K(27)}},                             // a focus report
        {{{kEsc + kEsc + "[<0;10;5M"}}, {K(27)}},                      // an SGR mouse report
        {{{kEsc + kEsc + "[M!!!" + "x"}}, {K(27), K('x')}},            // an X10 mouse report
        {{{kEsc + kEsc + "[200~ab" + kEsc + "[201~"}}, {K(27), K('a'), K('b')}},  // a paste
        {{{kEsc, 0}, {kEsc + "[D", 10}}, {X(155)}},                    // the rest soon after
        {{{kEsc, 0}, {kEsc + "[D", 30}}, {K(27), X(75)}},              // Esc, then Left
        {{{kEsc + kEsc, 0}, {"[D", 30}}, {K(27), K(27), K('['), K('D')}},
    });
}

// rxvt marks Shift on editing and function keys with a final '$', Ctrl with '^' and both with
// '@'; st sends Ctrl+Delete as the start of a mouse report. Each is a key, with nothing waiting
// after it.
TEST(KeyDecoder, RxvtModifiedKeysAndStCtrlDeleteAreKeys) {
    const KeyText unknown = X(KeyDecoder::kUnknownKeyScanCode);
    ExpectKeys({
        {"urxvt Shift+Home", kEsc + "[7$", {X(71)}},  // the PC has no Shift forms of these
        {"urxvt Shift+End", kEsc + "[8$", {X(79)}},
        {"urxvt Shift+Insert", kEsc + "[2$", {X(82)}},
        {"urxvt Shift+Delete", kEsc + "[3$", {X(83)}},
        {"urxvt Shift+PgUp", kEsc + "[5$", {X(73)}},
        {"urxvt Shift+PgDn", kEsc + "[6$", {X(81)}},
        {"urxvt Shift+F11", kEsc + "[23$", {X(135)}},
        {"urxvt Shift+F12", kEsc + "[24$", {X(136)}},
        {"urxvt Shift+F13", kEsc + "[25$", {unknown}},
        {"urxvt Ctrl+Home", kEsc + "[7^", {X(119)}},
        {"urxvt Ctrl+End", kEsc + "[8^", {X(117)}},
        {"urxvt Ctrl+Insert", kEsc + "[2^", {X(146)}},
        {"urxvt Ctrl+Delete", kEsc + "[3^", {X(147)}},
        {"urxvt Ctrl+PgUp", kEsc + "[5^", {X(132)}},
        {"urxvt Ctrl+PgDn", kEsc + "[6^", {X(118)}},
        {"urxvt Ctrl+F1", kEsc + "[11^", {X(94)}},
        {"urxvt Ctrl+F10", kEsc + "[21^", {X(103)}},
        {"urxvt Ctrl+F12", kEsc + "[24^", {X(138)}},
        {"urxvt Ctrl+Shift+F3", kEsc + "[25^", {unknown}},
        {"urxvt Ctrl+Shift+Home", kEsc + "[7@", {X(119)}},
        {"urxvt Ctrl+Shift+F12", kEsc + "[24@", {X(138)}},
        {"st Ctrl+Delete", kEsc + "[M", {X(147)}},
        {"st Alt+Ctrl+Delete", kEsc + kEsc + "[M", {X(147)}},
        {"st Shift+Delete", kEsc + "[2K", {unknown}},
    });
    ExpectDecodes({
        {{{kEsc + "[M", 0}, {kEsc + "[M", 30}}, {X(147), X(147)}},  // held down
        {{{kEsc + "[M", 0}, {"!", 10}, {"!!", 20}}, {}},            // a mouse report in pieces
        {{{kEsc + "[M!", 0}, {"!", 30}}, {K('!')}},                 // one cut short is dropped
        {{{kEsc + "[24$" + kEsc + "[7$" + kEsc + "[3$"}}, {X(136), X(71), X(83)}},
        {{{kEsc + "[4;2$y"}}, {}},  // a mode report, which has its parameters before the '$'
    });
}

TEST(KeyDecoder, LoneEscIsToldFromASequenceByTime) {
    ExpectDecodes({
        {{{kEsc, 0}, {"[A", 10}}, {X(72)}},
        {{{kEsc, 0}, {"[A", 30}}, {K(27), K('['), K('A')}},
        {{{kEsc, 0}, {"a", 24}}, {X(30)}},
        {{{kEsc, 0}, {"a", 25}}, {K(27), K('a')}},
        {{{kEsc + "[", 0}, {"1;5", 5}, {"D", 10}}, {X(115)}},  // split across reads
        {{{kEsc + "[1", 0}, {"5~", 20}, {kEsc + "[", 40}, {"6~", 60}}, {X(63), X(81)}},
        {{{"\xc3", 0}, {"\xb1", 1}}, {K(164)}},
        {{{kEsc + "[", 0}}, {X(26)}},      // nothing after the introducer: Alt+[
        {{{kEsc + "[1;", 0}}, {}},         // an unfinished sequence is dropped, never a digit
        {{{kEsc + "[1", 0}, {"~", 30}}, {K('~')}},
    });

    KeyDecoder decoder;
    DecodedInput out;
    decoder.Feed(BytesOf(kEsc), AtMs(100), out);
    ASSERT_EQ(decoder.PendingDeadline(), AtMs(100) + KeyDecoder::kEscapeTimeout);
    decoder.Expire(AtMs(124), out);
    EXPECT_TRUE(out.keys.empty());
    decoder.Expire(*decoder.PendingDeadline(), out);
    EXPECT_EQ(out.keys, std::vector<KeyText>{K(27)});
    EXPECT_FALSE(decoder.PendingDeadline().has_value());
}

TEST(KeyDecoder, UnwantedInputIsDroppedWhole) {
    const std::string overlongParameters(200, '1');
    ExpectDecodes({
        {{{kEsc + "[?1;2c" + kEsc + "[12;40R" + "k"}}, {K('k')}},  // device and cursor reports
        {{{kEsc + "[>0;276;0c" + kEsc + "[I" + kEsc + "[O" + "k"}}, {K('k')}},
        {{{kEsc + "[2 q" + kEsc + "[8;25;80t" + kEsc + "[32;10;5M" + "k"}}, {K('k')}},  // window, urxvt mouse
        {{{kEsc + "]11;rgb:0000/0000/0000\x07" + "a"}}, {K('a')}},        // OSC ended by BEL
        {{{kEsc + "]0;t\xc3\xadtulo 1\x1b\\" + "b"}}, {K('b')}},            // OSC ended by ST
        {{{kEsc + "P1$r0m" + kEsc + "\\" + "c"}}, {K('c')}},               // DCS
        {{{kEsc + "_Gi=1;OK" + kEsc + "\\" + "d"}}, {K('d')}},             // APC
        {{{kEsc + "]unterminated 12", 0}, {"e", 30}}, {K('e')}},
        {{{kEsc + "[M 11" + "x"}}, {K('x')}},                                // X10 mouse, raw digits
        {{{kEsc + "[M#!!" + kEsc + "[M" + kEsc + "[M" + "q"}}, {K('q')}},     // raw bytes can be ESC too
        {{{kEsc + "[M 5", 0}, {"5x", 2}}, {K('x')}},                          // split mouse report
        {{{kEsc + "[<0;10;5M" + kEsc + "[<0;10;5m" + kEsc + "[<64;3;200M"}}, {}},  // SGR mouse
        {{{kEsc + "[<0;12;", 0}, {"5M", 3}}, {}},
        {{{kEsc + "[200~h1\r" + kEsc + "[201~"}}, {K('h'), K('1'), K(13)}},  // bracketed paste
        {{{"\xff\xfe\x80" + std::string("a")}}, {K('a')}},                  // invalid UTF-8
        {{{"\xc3("}}, {K('(')}},
        {{{"\xed\xa0\x80x"}}, {K('x')}},                                     // surrogate
        {{{"\xc0\xb1" + std::string("y")}}, {K('y')}},                      // overlong '1'
        {{{"\xe2\x96", 0}}, {}},                                             // cut short
        {{{"\xe2\x96" + kEsc + "[B"}}, {X(80)}},
        {{{kEsc + "[" + overlongParameters + "A" + "b"}}, {K('b')}},
        {{{kEsc + "[" + std::string(5000, ';') + "z" + "b"}}, {K('b')}},
        {{{kEsc + "O" + overlongParameters + "P" + "b"}}, {K('b')}},
        {{{kEsc + "[1\r"}}, {K(13)}},                                        // a control ends it
        {{{kEsc + "[1" + kEsc + "[A"}}, {X(72)}},
    });
}

// A complete sequence in the form keys take is a key even when no table knows it, so it answers
// a wait for any key; it reads as the extended key no PC key has.
TEST(KeyDecoder, CompleteUnknownSequencesAreKeys) {
    const KeyText unknown = X(KeyDecoder::kUnknownKeyScanCode);
    ExpectDecodes({
        {{{kEsc + "[25~"}}, {unknown}},                  // F13, or Shift+F3 on some terminals
        {{{kEsc + "[99~x"}}, {unknown, K('x')}},
        {{{kEsc + "[1;2;3;4z"}}, {unknown}},
        {{{kEsc + "[27;5;9~"}}, {unknown}},              // a modified key in xterm's long form
        {{{kEsc + "[5A"}}, {unknown}},
        {{{kEsc + "O9z"}}, {unknown}},
        {{{kEsc + "Op" + kEsc + "Oy"}}, {unknown, unknown}},  // keypad digits in a mode never set: keys, not choices
        {{{kEsc + "[[Z"}}, {unknown}},
        {{{kEsc + "[1;99R"}}, {unknown}},                // no modifier value, so no report either
        {{{kEsc + "^", 0}}, {unknown}},                  // Alt+^ and Alt+_: introducers alone
        {{{kEsc + "_", 0}}, {unknown}},
    });
}

TEST(KeyDecoder, KeypadKeysAndLoneIntroducers) {
    ExpectDecodes({
        {{{kEsc + "[E" + kEsc + "OE"}}, {X(76), X(76)}},  // keypad 5, both forms
        {{{kEsc + "[1;5E"}}, {X(143)}},                    // Ctrl with it
        {{{kEsc + "]", 0}, {"x", 30}}, {X(27), K('x')}},   // Alt+], then a key
        {{{kEsc + "[", 0}, {"x", 30}}, {X(26), K('x')}},
        {{{kEsc + "]", 0}, {"x", 10}, {"\x07", 20}}, {}},  // a text sent soon after is no key
    });
}

TEST(KeyDecoder, CarriageReturnAndLineFeedInOneReadAreOneEnter) {
    ExpectDecodes({
        {{{"\r\n"}}, {K(13)}},
        {{{"\r\n\r\n"}}, {K(13), K(13)}},
        {{{"\n\n"}}, {K(13), K(13)}},
        {{{"\r\r"}}, {K(13), K(13)}},
        {{{"\r", 0}, {"\n", 1}}, {K(13), K(13)}},  // two reads: two presses
        {{{kEsc + "[1\r\n"}}, {K(13)}},            // the CR that breaks a sequence off
    });
}

// Bursts of garbage, split at random and arriving at random times, but with no digit byte in
// them, never yield a digit key (a menu choice); and every key has the shape of a key text.
TEST(KeyDecoder, GarbageWithoutDigitsNeverYieldsADigit) {
    using namespace std::string_literals;
    const std::string alphabet = "\x1b\x1b\x1b[[[OOP];;<M~^$?mZ\x07\\ \r\x7f\xc3\xb1\xe2\x96\x80\xff\0ABCDHFPQRSaz"s;
    std::mt19937 random(20240611);
    for (int burst = 0; burst < 2000; ++burst) {
        KeyDecoder decoder;
        DecodedInput out;
        int ms = 0;
        const int length = std::uniform_int_distribution<int>(1, 80)(random);
        std::string chunk;
        for (int i = 0; i < length; ++i) {
            chunk += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
            if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
                decoder.Feed(BytesOf(chunk), AtMs(ms), out);
                chunk.clear();
                ms += std::uniform_int_distribution<int>(0, 40)(random);
            }
        }
        decoder.Feed(BytesOf(chunk), AtMs(ms), out);
        decoder.Expire(AtMs(ms + 100), out);
        for (const KeyText& key : out.keys) {
            ASSERT_TRUE(key.size() == 1 || (key.size() == 2 && key[0] == '\0')) << key;
            if (key.size() == 1) {
                ASSERT_FALSE(key[0] >= '0' && key[0] <= '9') << key;
            }
        }
        EXPECT_FALSE(out.breakRequested);
    }
}

}  // namespace
}  // namespace zelvoria
