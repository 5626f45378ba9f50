// Value types shared by the platform library and the game program: all of them, gathered from
// the headers of each part.
#pragma once

#include "orv/animation_types.h"
#include "orv/base_types.h"
#include "orv/button_types.h"
#include "orv/render_types.h"
#include "orv/sound_types.h"
#include "orv/start_params.h"
