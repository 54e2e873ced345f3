// Entry point of the web page: the program on the page's canvas and Web Audio, until "0", Ctrl+C
// or an error; then the line under the cleared screen that says so.

#include <exception>
#include <string>

#include "console/console.hpp"
#include "console/run_ended.hpp"
#include "shell/program.hpp"
#include "web/page_audio.hpp"
#include "web/page_bridge.hpp"
#include "web/page_texts.hpp"
#include "web/web_platform.hpp"
#include "web/web_tone_sink.hpp"

int main() {
    using namespace zelvoria;
    std::string endLine(kEndedLine);
    try {
        WebPlatform platform;
        PageAudio audio;
        WebToneSink sound(audio, platform.Clock());
        platform.SetWaitWork(&sound);
        try {
            Console console(platform, sound);
            RunProgram(console);
        } catch (const RunEnded&) {
            // Ctrl+C ends the run where it stands, as on the terminal.
        }
    } catch (const std::exception& error) {
        endLine = std::string(kErrorPrefix) + error.what();
    }
    page::ShowEnd(endLine);
    return 0;
}
