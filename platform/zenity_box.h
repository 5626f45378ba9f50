// Message boxes drawn by zenity, the desktop's dialog helper, which draws with the desktop's
// fonts (Japanese among them) on X11 and Wayland alike. It is started as program_start.h starts
// programs, so that asking it never forks the threaded game. The texts are UTF-8, and zenity
// reads them in its locale's character set: where the locale the game was started in is not a
// UTF-8 one (a remote session that sent none, or one the machine lacks), zenity is given a UTF-8
// locale of the machine's (C.UTF-8); a UTF-8 locale of the player's is left as it is.
//
// The buttons show in the box's order, and Return presses the box's default button, which has
// the focus as the box opens: where that is the first button, they are all zenity's extra
// buttons (it focuses the first); otherwise the last two are its Cancel and OK buttons, which
// it focuses as asked, and the rest come before them as extra buttons. An extra button prints
// its label; OK, Cancel and a box closed without a button (Escape, its window's close button)
// are told apart by the exit codes set for them in zenity's environment.
//
// Stateless.
#pragma once

#include <SDL.h>

namespace platform {

enum class ZenityAnswer {
  kChosen,      // a button was chosen, or the box was closed without one (the escape answer)
  kUnanswered,  // the box went without an answer: see `why`; the escape answer is given
  kNotStarted,  // zenity is not on PATH or could not be started: show the box another way
  kFailed,      // zenity failed on its own before it showed the box: show the box another way
};

// Shows `box` (its title, text, icon by its flags, and its buttons in their order, UTF-8),
// `default_index` the index of its default button, and waits for the answer: the buttonid of
// the button chosen, or `escape` for a box closed without one. `ending`, when set, is asked a
// few times a second while the box is up; once it says the program is ending, or the end watch
// (end_signals.h) notes a signal, the box is closed (zenity is ended and waited for) and the
// answer is kUnanswered. So is a zenity that ends by a signal or with an exit code that gives
// no answer (it could not reach the display, or lost it): asking again would ask the player twice.
// A zenity that exits with its own error (255: an option it could not read), which it gives
// before any box shows, is kFailed: the player has not been asked.
ZenityAnswer zenity_box_show(const SDL_MessageBoxData& box, int default_index, int escape,
                             bool (*ending)(), int* chosen, const char** why);

}  // namespace platform
