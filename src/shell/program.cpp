/*
 * Runs the screens in a fixed order around one RunResults, which lives until the tones have been
 * finished.
 */
#include "shell/program.hpp"

#include "shell/main_menu.hpp"
#include "shell/notice_screen.hpp"
#include "shell/run_results.hpp"

namespace zelvoria {

int RunProgram(Console& console) {
    RunResults results;
    console.ClearScreen();
    NoticeScreen(console);
    MainMenu(console, results);
    console.FinishTones();
    return 0;
}

}  // namespace zelvoria
