/*
 * Holds the section title and lead paragraph that the command reference shows for each command
 * list, keyed by the list macro's name as REFERENCE_FAMILY stringises it (for example
 * "WAIT_COMMANDS"). render_reference asks family_text for each family that has at least one built
 * command. It uses the title given here, or builds one from the macro name when the title is null.
 * It writes the paragraph under the heading only when it is non-null and non-empty. Sections
 * follow the order of the command lists, so the order of entries in kFamilies does not change the
 * output. Paragraphs are Markdown and are copied into the document exactly as written, without the
 * escaping that cell() applies to table cells. Their links to script.md anchors, their backtick
 * code spans and their literal angle brackets therefore reach the reader unchanged.
 */
#include <cstring>

#include "cmdref/command_reference.h"

namespace cmdref {

namespace {

// One entry per list of program/command_lists.h; a list without one gets a title from its name.
const FamilyText kFamilies[] = {
    {"LAYER_COMMANDS", "Layers",
     "128 layers (0-127), each holding one picture; a lower layer number lies further back. "
     "A file is a picture's name, `file\"BG01\"` or a string handle (see Files and their "
     "names in [script.md](script.md)), 0x0FFFFFFF for none, which only clears the layer. Every "
     "visible change is queued and appears at the "
     "next `run` or `run_no_wait`, all in the same frame. Layout codes place a picture by "
     "columns and rows of the screen (see [script.md](script.md#3-pictures-and-their-places-"
     "the-layout-codes-of-sp_set)). A face entry (0-7) is a layer bound to the text window, "
     "shown only with it."},
    {"RUN_COMMANDS", "Showing the changes",
     "The queued changes of the layer commands appear together when the script runs them, "
     "under a full-screen transition or without one."},
    {"ANIM_LAYER_COMMANDS", "Layer animations",
     "An `.ani` file animates a layer's picture: its moves, cells and sounds run by themselves "
     "frame by frame until they end, the picture goes or sp_anime_clear ends them."},
    {"SCREEN_EFFECT_COMMANDS", "Screen effects",
     "Effects over the whole screen that run by themselves once started: a shake, a flash of "
     "one colour, falling snow or petals and a raster wave; they are kept with a saved game. "
     "While skipping or with screen effects off, a timed shake and a flash do not run."},
    {"PARTICLE_COMMANDS", "Particle effects",
     "Three effects that turn a layer's picture into particles under the script's hand: it "
     "calls the update with the ms since the start each frame (a loop with wait_frame) until "
     "the end question says 1. Disintegration (sp_particle_*) lets the pixels of a rectangle "
     "fall away; the hole wind (sp_hole_wind_*) burns a growing hole with a wind of sparks; "
     "the particle layer (index 0) scatters its target's pixels as an emit map and a force "
     "map say and brings them back."},
    {"ACTION_COMMANDS", "Actions",
     "Timed animation programs: 16 slots of 60 lines; the lines of a slot play side by side, "
     "each its sections (up to 120) one after another, each section for its own ms. The "
     "section commands add one section to a line (0-59) of the active slot "
     "(set_active_action); action_run, action_sync_run or action_loop_run then play the slot. "
     "A slot argument of -1 names the active slot; an image is a layer or an image number "
     "(see Layer attributes). Easing curves: 0 even, 1 fast last, 2 fast first, 3 sine out; "
     "16-48 the standard in, out and in-out curves by threes (linear, sine, quad, cubic, "
     "quart, quint, expo, circ, back, elastic, bounce); any other number jumps to the end. "
     "The ease window (set_action_ease_window) lets the sections that say so play only a "
     "stretch of their curve."},
    {"MOVIE_COMMANDS", "Movies",
     "A full-screen movie plays over the whole window while the game stands still, and the "
     "script goes on after it; a movie sprite is a movie in a layer, loaded like a picture "
     "(\".mpg\"), placed and released by the layer commands and driven by the msp commands."},
    {"MUSIC_COMMANDS", "Music",
     "Music streams from `.ogg` or `.wav` files on two channels, so that one piece can fade "
     "into the next. A file is a sound's name without its extension: `file\"TUNE\"`, an index "
     "into File.dat (0 is File.dat's first entry, not no file), or a string handle; "
     "0x0FFFFFFF names none, which loads nothing (what the channel held goes as for a file). "
     "Volumes are 0-100; the player's settings keep them in system.dat. While skipping, fades "
     "are 16 times shorter."},
    {"SOUND_COMMANDS", "Sound channels",
     "The platform channel behind a script's sound channel, and its fields, for scripts that "
     "draw a level meter or follow a play position."},
    {"SPECTRUM_COMMANDS", "Spectrum analyser",
     "One analyser that turns the samples at a sound's play cursor into 31 band levels from "
     "20 Hz to 20 kHz: make it, give it a sound handle (sound_ch_to_orv_ch_ex), update it "
     "each frame and read the bands."},
    {"VOICE_COMMANDS", "Voices",
     "Line voices play on slots 0-7, the system voice on slot 8. A voice is a sound file "
     "(`.ogg` or `.wav`) or a mix list (`.mix`) of up to eight voices played together, named as "
     "music files are (0 is File.dat's first entry); 0x0FFFFFFF names none. The "
     "text commands play a line's voice on slot 0, and only when a voice-info record lets it "
     "(set_voice_info; see Voices in [script.md](script.md#2-voices)). voice_play, a voice "
     "played again (text_voice_play, a click in the backlog) and a line voice that loads on "
     "the work thread (text_set_async_voice) play whatever the records say (with "
     "enable_voice_ex_volume(1) a record's volume still applies)."},
    {"BGV_COMMANDS", "Background voices",
     "Voices that murmur behind the scene on slots 0-7, apart from the line voices; one can "
     "be set to pause while a given speaker talks. Files are named as music files are (0 is "
     "File.dat's first entry)."},
    {"SE_COMMANDS", "Sound effects",
     "Sixteen channels (0-15). An effect has a type 0-2, each with its own volume and mute "
     "switch in the player's settings; its file is named as music files are (0 is File.dat's "
     "first entry). Either load an effect once and play it again and again (se_load, se_play), "
     "or load and play it in one step (se_play_ex). While skipping, an effect that does not "
     "loop plays only with flag 8."},
    {"SAVE_COMMANDS", "Saves",
     "Each line of dialogue and each menu takes a snapshot of the whole game; save writes the "
     "snapshot held to slot 0-999 (save%03d.dat in the save folder), and the commands that read "
     "a slot's file also take -1 for continue.dat. History files are snapshots the backlog "
     "jumps back to. A var is a TempMemory cell 0-4095, -1 for none. See "
     "[script.md](script.md#5-save-and-load) and [game-folder.md](game-folder.md)."},
    {"KEY_INPUT_COMMANDS", "Key input",
     "The keys and buttons of this frame as a word of key bits, one bit per key (1 Esc, 2 "
     "Space, 4 Enter, 8 Ctrl, 0x80-0x400 the arrows, 0x800-0x400000 F1-F12, 0x800000 the left "
     "button, 0x1000000 the right; the whole table is in "
     "[testing.md](testing.md#key-bits)). A var is a TempMemory cell 0-4095, -1 for none."},
    {"PLAYER_SETTINGS_COMMANDS", "Player settings",
     "The player's choices that a settings screen changes, kept in system.dat; the date and "
     "time; the mouse cursor. A var is a TempMemory cell 0-4095, -1 for none."},
    {"FONT_COMMANDS", "Fonts",
     "The font that text is drawn in from now on: a system face (0-3) or a bitmap font file "
     "(`bitmap_font_writer` makes one), its size, colours and effect."},
    {"MEMORY_STACK_COMMANDS", "Memory stack and return addresses",
     "A stack of copies of TempMemory cells 0-255, for a subroutine that must not disturb its "
     "caller's cells, and the stack of return addresses that gosub and ret use."},
    {"DIALOG_COMMANDS", "Dialogs",
     "Modal dialogs drawn in the game window: text entry, a message box and a file browser. "
     "They hold the game until the player closes them."},
    {"NAME_ENTRY_COMMANDS", "Player name",
     "The player's name, which a line's text shows with `/n`: an entry box the script opens, "
     "checks each frame and closes, or a name set directly."},
    {"WAIT_COMMANDS", "Waits",
     "A wait stops the script and lets frames go by until its time passes, a click comes or a "
     "skip ends it; the script goes on with the next instruction afterwards."},
    {"DEBUG_COMMANDS", "Debug",
     "Output for the game's developer and probes of the script machine. Most print only in "
     "debug mode; every one takes its arguments all the same."},
    {"STRING_COMMANDS", "Strings",
     "Texts live in 16 string slots of 2,047 bytes (Shift-JIS). `string` hands out the next "
     "slot of the ring; the commands below write into a slot through its handle and read any "
     "text argument from a handle or a `text\"...\"` alike. Commands ending in `f` take a "
     "slot's text upper-cased, as file names are."},
    {"FILE_COMMANDS", "Files",
     "Files and folders of the player's disk, the game's own files (in archives or loose), a "
     "text file to append to, and opening an address or a file with the desktop. A relative "
     "name is taken from the program folder."},
    {"INI_COMMANDS", "INI files",
     "Settings in INI files. Reads look in the save folder, then the program folder; writes go "
     "to the save folder and take a plain file name."},
    {"DATA_FILE_COMMANDS", "Data files",
     "Tables of numbers and texts read from the game's data files: open one, read its numbers "
     "into TempMemory cells in order, and turn a cell that names a text into a string slot."},
    {"ACCESS_FLAG_COMMANDS", "Access flags",
     "Every file the script names has two access flags: bit 0 entered, bit 1 new. A file is a "
     "name (string handle) or an index into File.dat; they are kept with the saves."},
    {"SYSTEM_COMMANDS", "System",
     "Questions about the machine and the game, touch and gestures, clocks, the work thread, "
     "save points and skipping."},
    {"BUTTON_COMMANDS", "Buttons",
     "16 groups of up to 128 buttons. A button is an image whose cell rows base, base + 1 and "
     "base + 2 show it normal, hovered and pressed; a click runs its click label once the click "
     "sound has ended, a hover and a leave run their labels as subroutines. Labels are label "
     "numbers, 0 for none."},
    {"SYSTEM_BUTTON_COMMANDS", "System buttons",
     "32 hooks that call a label on a key, the wheel or a mouse button: 0 right button, 1 and 2 "
     "the wheel, 3 left button or C, 4-15 F1-F12, 16 Esc, 17-20 the arrows, 21-31 every frame. "
     "Any held key other than an arrow keeps them all silent."},
    {"SELECT_COMMANDS", "Choices",
     "A choice menu is one block: `select`, then per item its argument pushes and "
     "`select_item`, then `end_select`, at most 15 items. `select` runs the block itself; "
     "`end_select` waits each frame for the mouse or the arrow keys and jumps to the chosen "
     "item's label. Item flags: bit 0 shown, bit 1 selectable."},
    {"MEMORY_BLOCK_COMMANDS", "Memory blocks",
     "Numbered blocks the script makes: byte buffers read and written at offsets, and "
     "dictionaries of texts under number keys. Reads and writes outside a buffer do nothing."},
    {"MATH_COMMANDS", "Math",
     "Arithmetic beyond the core operations. Fixed-point numbers carry four decimals: 10000 is "
     "1.0."},
    {"THREAD_COMMANDS", "Script thread",
     "A second flow of the script, run every frame before the main script until it ends."},
    {"MESSAGE_COMMANDS", "Script messages",
     "Messages the game posts to the script (menus closing and the like), taken one by one by "
     "the label create_message names."},
    {"TEXT_SETTINGS_COMMANDS", "Text window settings",
     "How the text window shows, reveals, colours and lays out its text. The message speed, "
     "the name colours and, with keep 1, the window's alpha are kept with the player's "
     "settings in system.dat."},
    {"BACKLOG_COMMANDS", "Backlog",
     "The backlog keeps the last 128 lines of dialogue (line 0 the newest) with their speaker, "
     "text, voice and place in the script. The history window shows them: history_begin opens "
     "it, history_update runs each frame while it is open, history_set_pos scrolls it and "
     "history_end closes it. See [script.md](script.md#6-a-title-menu-and-a-backlog)."},
    {"TIPS_COMMANDS", "Tips words",
     "Glossary words marked in a line's text as `<dN>word</d>` (N a key number). While "
     "such a line is drawn each word is recorded (its text and place); the text wait runs "
     "the begin and end labels of tips_set_process as subroutines, which ask about the words."},
    {"TIPS_DICTIONARY_COMMANDS", "Tips dictionary",
     "The glossary behind the tips words: entries read from a CSV data file, each with a key, "
     "a reading and two more columns, and two flags per entry kept in a flag file. It is not "
     "part of a saved game."},
    {"FAVOURITE_COMMANDS", "Favourites",
     "Lines the player keeps with their voice, in a table the script fills, orders and flags "
     "and keeps in a text file at a path it sets; beside it a table of 4,096 numbers for the "
     "script's own lists. Neither is part of a saved game."},
    {"TEXT_LINE_COMMANDS", "Lines of dialogue",
     "A line of dialogue in the text window (text_init first). voice is a sound file or a mix "
     "list, 0x0FFFFFFF for no voice (0 is File.dat's first entry); name and text are texts, "
     "name 0x0FFFFFFF for no speaker; time is the ms over which the text reveals: 0 at the "
     "player's message speed, negative at once. Each line but text_cat takes the automatic save "
     "snapshot. See "
     "[script.md](script.md#1-the-"
     "text-window-and-a-line-of-dialogue)."},
    {"SET_HISTORY_COMMANDS", "Backlog lines",
     "Lines that go into the backlog without a line on screen, and the switch that keeps new "
     "lines out of it."},
    {"TEXT_WINDOW_COMMANDS", "Text window",
     "The one message window: its message and name sprites, the base image behind the text and "
     "three waiting icons (click, skip, auto). Every command but text_init and text_set_priority "
     "refuses to work before text_init."},
    {"SKIP_MODE_COMMANDS", "Skip modes and system queries",
     "Skip mode and auto mode are the player's switches (usually on the text window's system "
     "buttons); skip mode is refused on text not read before unless the player allows skipping "
     "it, and the script then receives message 1. A scene skip or a history skip runs the "
     "script without waiting until it is cancelled; the cancel rebuilds the game from a "
     "snapshot taken where the skip got to. The rest asks about the window and the screen. A "
     "variable is a TempMemory cell 0-4095, -1 for none."},
    {"LAYER_ATTR_COMMANDS", "Layer attributes",
     "One property of a layer or of an image at a time; the change shows in the same frame. "
     "An image is a layer 0-127 or an image number (0x01000000 | n a system image, 0x02000000 "
     "| plane << 20 | n a button or choice image). A getter of an image number that names "
     "nothing answers -1. A var is a TempMemory cell 0-4095, -1 for none."},
    {"IMAGE_OP_COMMANDS", "Image operations",
     "Changes to the pixels of a layer's picture. With a slot 0-7 the change is recorded in "
     "that slot of the layer and made again when a saved game is loaded (slot -1: once, not "
     "recorded). A second command on a slot replaces the first; use another slot to keep both. "
     "Colours are 0xAARRGGBB."},
    {"LAYER_TRANSITION_COMMANDS", "Layer transitions",
     "A layer fades from its picture to a new one, or fades out and is cleared, starting at "
     "the next run (under run at once, under run_no_wait over its own time). While skipping "
     "or with screen effects off the change is made at the next run without a fade."},
    {"PIXEL_COMMANDS", "Layer pixels",
     "Direct access to a layer's pixels, 4 bytes each (blue, green, red, alpha). None of it "
     "is recorded: a loaded game shows the layer's own picture. sp_lock_pixels hands out a "
     "buffer value for the layer; the other commands take it back with byte offsets and do "
     "nothing outside the locked pixels."},
    {"LAYER_EFFECT_COMMANDS", "Layer effects and questions",
     "One-shot pixel effects between layers, how a layer's sprite is drawn, and questions "
     "about it. Nothing here is recorded for a loaded game but the drawing options, which "
     "travel with the sprite's state."},
    {"IMAGE_FILE_COMMANDS", "Image files",
     "A layer's picture written to an image file, or an image file painted into it, by a "
     "path (a relative one is taken from the program folder)."},
    {"LAYER_SHADER_COMMANDS", "Layer shader effects",
     "A raster wave or a radial blur over a layer's picture, at most eight at once; kept with "
     "a saved game and ended with their layer."},
    {"LAYER_TEXT_COMMANDS", "Layer text",
     "Text drawn into layers: sp_text draws one line in the current font and remembers it for "
     "a loaded game; draw_text lays out tagged text with the text window's settings."},
};

}  // namespace

// Searches kFamilies from the start and returns a copy of the first entry whose list name equals
// `list`. If two entries had the same name, the later one would never be returned. The search is
// linear, and render_reference calls it once for each family it shows.
FamilyText family_text(const char* list) {
  for (const FamilyText& f : kFamilies) {
    // strcmp is an exact, case-sensitive byte comparison. `list` must be a non-null C string, as
    // the stringised macro name from make_families always is. A key here must match that name
    // character for character, including the "_COMMANDS" suffix. "Wait_COMMANDS", or a name
    // without the suffix, would never match and would quietly fall through to the default below.
    if (std::strcmp(f.list, list) == 0) return f;
  }
  // No entry: the caller's own pointer is returned as `list`, with a null title and paragraph.
  // render_reference then titles the section with title_from_macro, which drops the "_COMMANDS"
  // suffix, turns underscores into spaces and lower-cases every letter after the first. For
  // example, "FOO_BAR_COMMANDS" becomes "Foo bar". No paragraph is written in that case. Only a
  // null title triggers this fallback: an entry whose title is "" is used as it stands and gives
  // an empty heading.
  return FamilyText{list, nullptr, nullptr};
}

}  // namespace cmdref
