// The records of buttons, system buttons, the choice menu, the player's name and the rest of the
// ui in the game's record: the button system with its 16 groups and their followers, the 32
// system-button hooks, the menu, the name the player entered, and UiWork (the pad poll and the
// dialogs' state). Each is reached through its accessor below.
//
// All of them live in the game state, built value-initialised: every plain field is valid when
// zero (the button code sets the style numbers of a group to -1 when it creates the group), and
// the few with a start value of their own (UiWork's) have it written beside them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/neighbour_state.h"
#include "orv/types.h"

namespace layers {
struct ImageRecord;
}

namespace engine {

constexpr uint32_t kButtonsPerGroup = 128;
constexpr uint32_t kSystemButtons = 32;
constexpr uint32_t kSelectSlots = 16;
constexpr uint32_t kSelectTextBytes = 260;

// One script button. Labels are code offsets (from the label table), 0 none.
struct ButtonEntry {
  layers::ImageRecord* lpImage;  // null: no button here
  uint32_t dwClickLabel;
  uint32_t dwHoverLabel;
  uint32_t dwLeaveLabel;
  uint32_t dwReserved;
  uint32_t dwLink;   // btn_link
  uint32_t dwTips;   // btn_set_tips
  uint32_t dwFlags;  // bit 0: disabled (btn_enable)
};
constexpr uint32_t kButtonDisabled = 1;

// Style fields of a group, in their order: skip (1), auto (3), style 2, name (4), record (8
// and 9), second voice (10).
enum ButtonStyleField : uint32_t {
  kStyleSkip,
  kStyleAuto,
  kStyleTwo,
  kStyleName,
  kStyleRecord,
  kStyleVoice2,
  kStyleFields
};

struct ButtonGroup {
  uint32_t bInit;
  uint32_t bSlideEnded;  // btn_slide_begin / btn_slide_end
  uint32_t bLocked;
  uint32_t dwLockLength;  // ms; 0xFFFFFFFF until btn_unlock
  uint32_t dwLockStart;
  int32_t nLastPush, nLastOn, nLastOff;  // last clicked, hovered and left numbers
  OrvHandle hGroup;                      // the platform button group
  ButtonEntry* lpHovered;                // the entry now hovered, null none
  uint32_t dwHoverSound, dwClickSound;   // file references, 0 none (or kButtonSoundEntry0)
  ButtonEntry entries[kButtonsPerGroup];
  layers::ImageRecord* lpHoverImage;
  OrvSpriteInfo hoverInfo;  // the hovered sprite's info when the hover began
  int32_t nStyle[kStyleFields];
  uint32_t dwToggle;
};

// The hooks of the keys, the wheel and the mouse buttons.
struct SystemButton {
  uint32_t bInit;  // the hook has a label
  uint32_t bEnable;
  uint32_t dwHoldMask;  // 0xFFFFFFFF: also fires on held repeat keys
  uint32_t dwLabel;     // code offset, 0 none
};

// A follower: the child image keeps its offset from the parent button's image.
struct ButtonFollow {
  layers::ImageRecord* lpChild;
  uint32_t dwParentImageNo;  // 0 empty
};

// The words the frame procedure and the skip state read come first (ButtonRunWords).
struct ButtonSystem : ButtonRunWords {
  ButtonGroup groups[kButtonGroups];
  // Followers (btn_set_child), indexed by group x 128 + child number; the script reset clears
  // them.
  ButtonFollow follows[kButtonGroups * kButtonsPerGroup];
};

// The choice menu.
struct SelectState {
  uint32_t bVisible;
  uint32_t bLock;  // hover test on rows 0 and 1 of every item
  int32_t nItems;
  int32_t nCursor;  // keyboard cursor, -1 unused since the menu opened
  uint32_t dwGraphic;
  uint32_t dwColorNormal, dwColorHover, dwColorThird;
  uint32_t dwHoverState;  // low half: this frame's value; high half: the previous frame's
  uint32_t dwDecideLabel, dwHoverLabel, dwLeaveLabel;  // code offsets, 0 none
  OrvHandle hImages[kSelectSlots];
  OrvHandle hTexts[kSelectSlots];
  uint32_t dwItemLabels[kSelectSlots];
  int32_t nItemRows[kSelectSlots];
  uint32_t dwItemFlags[kSelectSlots];  // bit 0 shown, bit 1 selectable
  char szItemText[kSelectSlots][kSelectTextBytes];
};

// A name entry box's rectangle and font size, in window pixels.
struct NameBoxPlace {
  int32_t x, y, width, height, font_size;
};

// The open name entry box.
struct NameEditWindow {
  uint32_t hBox;
  uint32_t dwState;  // 1 open, 2 entry accepted
  int32_t nRefWidth, nRefHeight;
  uint32_t dwRefMode;  // 1 full screen, 0 window
  NameBoxPlace given;  // as the script gave it, in screen coordinates
  NameBoxPlace placed;
};

// The player's name (ui/name_entry/name_entry.h) and its entry window; the name itself comes
// first (PlayerNameWords), for the text that shows it.
struct PlayerNameBlock : PlayerNameWords {
  uint32_t bWindow;
  uint32_t nLimit;
  uint32_t dwNameLength;  // bytes of the name (saved with it)
  uint32_t bChanged;      // the player changed the name (saved with it)
  NameEditWindow window;  // the box while bWindow is set
};

// The game-pad poll of the key test (ui/input/async_keys.h): the pad flag (1 at start: 1 when
// the last poll found a pad) and when the last poll found none.
struct PadPollState {
  uint32_t bConnected = 1;
  uint32_t dwLastFailedPoll = 0;
};

// The name-and-line dialog's state (ui/dialogs/dialogs.h), which lasts from one stand_edit to
// the next for the whole run: the limits, the half-width character width (1 or 2) and the
// converted entries.
struct StandEditState {
  int32_t nNameWidth = 0;
  int32_t nLineWidth = 0;
  int32_t nLineCount = 0;
  int32_t nHalfWidth = 2;
  std::string szName;  // at most 63 bytes
  std::string szLine;  // at most 399 bytes
};

// The ui's own state beside its records, which no reset or save touches: the pad poll, the
// name-and-line dialog and the path the last file dialog returned.
struct UiWork {
  PadPollState padPoll;
  StandEditState standEdit;
  std::string fileDialogPath;
};

using SystemButtonTable = SystemButton[kSystemButtons];

ButtonSystem& button_system(VmContext& vm);
const ButtonSystem& button_system(const VmContext& vm);
SystemButtonTable& system_buttons(VmContext& vm);
const SystemButtonTable& system_buttons(const VmContext& vm);
SelectState& select_state(VmContext& vm);
const SelectState& select_state(const VmContext& vm);
PlayerNameBlock& player_name(VmContext& vm);
const PlayerNameBlock& player_name(const VmContext& vm);
UiWork& ui_work(VmContext& vm);

}  // namespace engine
