/*
 * Installs the window's two command lists and fills the text entries of the shared neighbour
 * services table with this window's functions, so other subsystems reach the window only through
 * those pointers. Three entries are small lambdas that read the window record directly: its
 * visibility flag, its base image, and a text draw in the window's own style.
 */
#include "engine/neighbours.h"
#include "text/render/text_render.h"
#include "text/window/text_settings_commands.h"
#include "text/window/text_wait.h"
#include "text/window/text_window.h"
#include "text/window/text_window_commands.h"
#include "text/window/text_window_ops.h"

namespace textwindow {
namespace {

void update(engine::VmContext& vm) {
  text_update(vm);
}

}  // namespace

void text_window_attach() {
  engine::command_list_install(text_window_commands);
  engine::command_list_install(text_settings_commands);
  engine::TextSoundServices& t = engine::neighbours.text;
  t.text_window_free = text_window_free;
  t.text_update = update;
  t.text_click_wait_start = text_click_wait_start;
  t.text_wait_end = text_wait_end;
  t.text_window_visible = [](engine::VmContext& vm) { return text_window(vm).bVisible != 0; };
  t.text_line_report = debug_print_current_line;
  t.text_window_base = [](engine::VmContext& vm) { return text_window(vm).lpBase; };
  // Draws tagged text into any sprite with the window's character size, ruby size and colours, and
  // with no reveal state (nullptr). The caller's x and y go to the renderer by pointer, as the
  // window's own nEndX and nEndY do when its message is drawn.
  t.text_draw_in_sprite = [](engine::VmContext& vm, uint32_t sprite, const char* text, int32_t* x,
                             int32_t* y, int32_t width, int32_t height) {
    const engine::TextWindow& tw = text_window(vm);
    textrender::draw_text_tagged(vm, engine::text_settings(vm).render, sprite, text, x, y, width,
                                 height, tw.nCharSize, tw.nRubySize, tw.dwColor, tw.dwShadowColor,
                                 nullptr);
  };
}

}  // namespace textwindow
