// Tunewright: the command line, the real terminal, clock and sound, and the
// one place where every way out of the program ends.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/dosbox_drives.h"
#include "app/main_program.h"
#include "app/playlist_report.h"
#include "app/standard_output.h"
#include "console/console.h"
#include "datafile/disk_image.h"
#include "datafile/emergency_save.h"
#include "editor/edit_menu.h"
#include "platform/nonblocking_write.h"
#include "platform/sound_output.h"
#include "platform/standard_streams.h"
#include "platform/steady_clock.h"
#include "platform/terminal_signals.h"
#include "platform/tty_terminal.h"

int main(int argc, char** argv) {
    tw::Result<tw::CommandLine, tw::CommandLineError> parsed =
        tw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) {
        std::cerr << "tunewright: " << parsed.Error().reason << "\n" << tw::UsageText();
        return 2;
    }
    tw::CommandLine& options = parsed.Value();
    if (options.help) return tw::WriteOutputAndClose(STDOUT_FILENO, tw::HelpText(), 0, std::cerr);
    if (options.version)
        return tw::WriteOutputAndClose(STDOUT_FILENO, tw::VersionText(), 0, std::cerr);
    // The screen is for a terminal: without one it ends before anything is
    // read or written. The commands without the screen run anywhere.
    const bool screen = !options.printDrives && !options.playlist && options.newFrom.empty();
    if (const std::string why = screen ? tw::StreamThatIsNoTerminal() : ""; !why.empty()) {
        std::cerr << "tunewright: " << why << "\n";
        return 1;
    }
    if (options.dosbox && !tw::TakeDosboxDrives(options, std::cerr)) return 2;
    if (tw::UsesDiskImages(options.drives) && !tw::MtoolsFound()) {
        std::cerr << "tunewright: " << tw::MtoolsMissingMessage << "\n";
        return 2;
    }
    if (options.printDrives)
        return tw::WriteOutputAndClose(STDOUT_FILENO, tw::DriveListing(options.drives), 0,
                                       std::cerr);
    // The playlist commands never touch the terminal, so they run in pipes,
    // cron and CI. Their output goes out once the command has done its work:
    // a --fix whose report can't be written has saved the file all the same.
    if (options.playlist) {
        std::ostringstream out;
        const int status =
            options.file == "-"
                ? tw::RunPlaylistCommandOnInput(*options.playlist, std::cin, out, std::cerr)
                : tw::RunPlaylistCommand(*options.playlist, options.file, options.drives, out,
                                         std::cerr);
        return tw::WriteOutputAndClose(STDOUT_FILENO, std::move(out).str(), status, std::cerr);
    }
    if (!options.newFrom.empty()) {
        const int status = tw::RunNewFromCommand(options.newFrom, options.replace, options.file,
                                                 options.drives, std::cerr);
        return tw::WriteOutputAndClose(STDOUT_FILENO, "", status, std::cerr);
    }

    // Before the sound starts its thread, so that signals from outside reach
    // only the terminal's wait for a key.
    tw::HoldTerminalSignals();
    // Declared before the terminal, which keeps a reference to it.
    tw::SteadyClock clock;
    std::unique_ptr<tw::TtyTerminal> terminal;
    tw::Result<std::unique_ptr<tw::Sound>, tw::SoundError> sound =
        tw::OpenSoundOutput(options.sound, [&terminal] {
            if (terminal) terminal->Bell();
        });
    if (!sound.Ok()) {
        std::cerr << "tunewright: " << tw::SoundErrorMessage(sound.Error()) << "\n";
        return 2;
    }
    try {
        tw::Result<std::unique_ptr<tw::TtyTerminal>, tw::TerminalError> opened =
            tw::TtyTerminal::Open(clock, options.asciiFrames);
        if (!opened.Ok()) {
            std::cerr << "tunewright: " << tw::TerminalErrorMessage(opened.Error()) << "\n";
            return 1;
        }
        terminal = std::move(opened.Value());
    } catch (const tw::ProgramExit& e) {
        tw::RaiseWithDefaultAction(e.signal);  // ended from outside before it began
    }
    tw::Console con;
    con.terminal = terminal.get();
    con.clock = &clock;
    con.sound = sound.Value().get();

    // Every way out passes here: the normal end, the error stop, the break
    // key, a signal from outside and the terminal going away.
    std::optional<tw::ProgramExit> exit;
    std::optional<tw::EditedTable> edited;  // handed over by an editing run the end cut short
    try {
        tw::MainProgram(con, options.drives);
    } catch (tw::ExitWithEditedTable& e) {
        exit = static_cast<const tw::ProgramExit&>(e);
        edited = std::move(e.edited);
    } catch (const tw::ProgramExit& e) {
        exit = e;
    }
    // Ended from outside or by the break key: the changes not saved go to a
    // file of their own first.
    tw::EmergencySave saved;
    if (exit && edited && exit->why != tw::ProgramExit::Why::Stopped)
        saved = tw::SaveUnsavedChanges(*edited);
    terminal->Restore(con.row, con.col);
    tw::WriteWithoutBlocking(STDERR_FILENO, tw::EmergencySaveReport(saved), tw::StalledOutput);
    if (exit && exit->why == tw::ProgramExit::Why::Signal) tw::RaiseWithDefaultAction(exit->signal);
    if (exit && exit->why == tw::ProgramExit::Why::TerminalGone) tw::RaiseWithDefaultAction(SIGHUP);
    return exit ? exit->status : 0;
}
