/*
 * Shows the program's own screens and passes control to the editor and the file creator.
 * MainProgram shows the welcome once and then stays in RunMenu, whose actions each call one screen
 * and answer whether the menu is drawn again or left. Drawing and key reading go through the one
 * Console that the caller set up. Nothing here catches an exception, so a ProgramExit thrown below
 * goes straight up to the caller, past the closing screens.
 */
#include "app/main_program.h"

#include "console/frames.h"
#include "console/menu.h"
#include "editor/edit_menu.h"
#include "newfile/create_screen.h"

namespace tw {
namespace {

void ShowWelcome(Console& con) {
    ClearScreen(con);
    SelectTextScreen(con);
    static constexpr MenuLine Lines[] = {
        {2, 30, KeepColour, "Tunewright"},
        {5, 5, 7, "Welcome to the Ondix Tunewright program, which saves you the "},
        {6, 10, 7, "trouble of having to go through a program editor."},
        {7, 6, 7, "It will edit the file JUKEBOX.DAT, which is what contains the "},
        {8, 5, 7, "information that comes up when you run the Jukebox program, which"},
        {9, 8, 7, "was your free gift with the Ondix sound card."},
        {15, 15, 10, "To proceed with the editorial, press any key"},
    };
    DrawMenuLines(con, Lines);
    // Which key it was doesn't matter, so the result is dropped.
    WaitKey(con);
}

constexpr Box MainMenuFrame{7, 20, 40, 9, 11, 1};

// Draws the whole menu from nothing, since the screen called before may have left anything behind.
// It only draws: the keys are handled by the actions in MainProgram.
void DrawMainMenu(Console& con) {
    // Set on each drawing, before the clear, so that the menu doesn't depend on the colours an
    // earlier screen chose.
    SetColor(con, 15, 0);
    ClearScreen(con);
    DrawTitledBox(con, MainMenuFrame);
    // The key letter stands in a field of its own, apart from the rest of its word: "E", then "dit
    // an existing...". Each letter here needs an action under the same letter in MainProgram, so a
    // new entry has to be added in both places.
    static constexpr MenuLine Lines[] = {
        {8, 35, 14, "Main Menu:"},
        {11, 23, KeepColour, "", "E", "dit an existing jukebox data file"},
        {12, 23, KeepColour, "", "C", "reate a new jukebox data file"},
        {13, 23, KeepColour, "", "S", "ort a jukebox data file"},
        {14, 23, KeepColour, "", "Q", "uit"},
    };
    DrawMenuLines(con, Lines);
}

// Shows two pages of text with one key press between them. The last sentence of the first page
// runs on into the second: "If what you send is generous" is finished by "you will receive
// everything". A change to either end has to keep the two fitting together.
void ShowClosingScreens(Console& con) {
    SetColor(con, 15, 0);
    ClearScreen(con);
    static constexpr const char* First[] = {
        "Thank you for using this program!",
        "",
        "It took quite a bit of effort for me to put this program together.",
        "I am not a professional programmer, and am quite amateur. I like ",
        "trying though, and if you have any suggestions, I would greatly ",
        "appreciate hearing them. Also, I am working on a newer version of",
        "this program. Because of the lack of time, I could not put the Sort",
        "function into operation in this version. In the next version, I hope",
        "to include functions such as sorting files by either the filename or",
        "title, and to have the option of creating a new file with all the .SNG",
        "in a directory added to the file list. There may be bugs in this ",
        "version, and I would like to know what they are so that I can correct",
        "them.",
        "",
        "If you get the time, I would appreciate it if you wrote me a letter ",
        "with your opinion about this program and what should be included in",
        "the next version. If you would like to help me to develop the second",
        "version of this, as well as a game and a compression utilities menu,",
        "a donation would be greatly appreciated. If what you send is generous",
    };
    // Nineteen lines and the prompt below make twenty in all. Nothing here splits a page, so added
    // lines have to fit on the same screen.
    for (const char* line : First) PrintLine(con, line);
    SetColor(con, 11);
    PrintLine(con, "Press any key to continue...");
    WaitKey(con);

    // The first page is cleared only after the key, so that it can be read to its end.
    ClearScreen(con);
    SetColor(con, 15);
    static constexpr const char* Second[] = {
        "you will receive everything that I write in the next year, including ",
        "updates. Your support will be greatly appreciated, but if you feel that",
        "you don't want to send anything, you can keep using the program. It is",
        "free, and I am not asking for anything more than what you think that",
        "this is worth. However, suggestions are welcome, about anything, no ",
        "matter whether you donate to me or not. Please send any donations or ",
        "comments to the adress below:",
        "",
    };
    for (const char* line : Second) PrintLine(con, line);
    SetColor(con, 10);
    static constexpr const char* Contact[] = {
        "          Tunewright, the jukebox data file editor",
        "          Please report problems and send ideas through the",
        "          issue tracker of the place you got Tunewright from,",
        "          or give them to whoever passed this copy on to you.",
        "          Thank you!",
    };
    for (const char* line : Contact) PrintLine(con, line);
    PrintLine(con, "");
    SetColor(con, 15);
    PrintLine(con, "Feel free to distribute this program to your friends. Does anyone");
    PrintLine(con, "out there have Timbre Studio? If so, where did you get it?");
    // The last page waits for no key, unlike the other text screens here, so it is put on show
    // outright before the program goes on to end.
    ShowScreen(con);
}

}  // namespace

// Takes no drives because it opens no data file; after the key the menu comes back. Its text sends
// the user to the screens of ShowClosingScreens, so the two belong together.
void SortDataFile(Console& con) {
    ClearScreen(con);
    PrintLine(con, "This function is taking longer than expected to get working,");
    PrintLine(con, "as some difficulties have been encountered. It should be working");
    PrintLine(con, "soon. To get this as soon as it is completed, read the text on ");
    PrintLine(con, "the screen when you exit.");
    PrintLine(con, "");
    PrintLine(con, "Press any key to continue");
    WaitKey(con);
}

// The actions hold `con` and `drives` by reference, so both must last until RunMenu returns.
void MainProgram(Console& con, const DriveMap& drives) {
    ShowWelcome(con);
    // The menu is drawn again after each called screen.
    RunMenu(con, [&] { DrawMainMenu(con); },
            {
                {"E",
                 [&] {
                     EditDataFile(con, drives);
                     return AfterChoice::DrawAgain;
                 }},
                {"C",
                 [&] {
                     CreateDataFile(con, drives);
                     return AfterChoice::DrawAgain;
                 }},
                {"S",
                 [&] {
                     SortDataFile(con);
                     return AfterChoice::DrawAgain;
                 }},
                {"Q",
                 [&] {
                     // The closing screens come before Leave is returned, so they are shown while
                     // the menu is still running, and only for this choice.
                     ShowClosingScreens(con);
                     return AfterChoice::Leave;
                 }},
            });
}

}  // namespace tw
